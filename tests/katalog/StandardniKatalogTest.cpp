// The standard catalogue that the build generates from data/Vuvuvadaz/Potrubi_std_2026.csv.
#include "KatalogProstredi.h"

#include "_Base/VyxCutDef.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

// Tests the generated catalogue file from two sides. Tests on the fixture load the file anew for
// each test and check its materials, labels and bytes, one of them by running the generator again
// on the source table. The GeneratorKatalogu tests need no catalogue from the build: they write
// small tables to a temporary directory, run bin/generuj_katalog through the shell and judge it by
// exit status, output file and error text. The build must therefore have made both the catalogue
// and the generator before these tests run.
const fs::path SOUBOR = fs::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp";

class StandardniKatalog : public kattest::KatalogTest {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use katalog without
    // checking that the file was there.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(SOUBOR)) << SOUBOR;
        katalog.CtiSoubor(SOUBOR);
    }
    CVyxSezMaterialu katalog;
};

} // namespace

TEST_F(StandardniKatalog, HoldsTheDefaultMaterialOfEveryNetworkKind)
{
    // A kind with an empty material name has no default to look up and is passed over. The
    // assertion on m ends the whole test at the first missing material, because m is dereferenced
    // right after it.
    for (const auto& [druh, vychozi] : VychoziVuvuvadazSiti) {
        if (vychozi.material.empty())
            continue;
        CVyxMaterial* m = katalog.NajdiMaterial(vychozi.material);
        ASSERT_NE(m, nullptr) << druh;
        EXPECT_NE(m->NajdiProfil(vychozi.dn), nullptr) << druh;
    }
    EXPECT_NE(katalog.NajdiMaterial(L"PVC SN 8"), nullptr);
    EXPECT_NE(katalog.NajdiMaterial(L"PE 100, RC 11"), nullptr);
    // The load in SetUp ran before this point, so the check covers it as well as the lookups.
    EXPECT_TRUE(uzivatel.zpravy.empty());
}

TEST_F(StandardniKatalog, ValuesAndLabelsOfSampleRows)
{
    const CVyxMaterial* pvc = katalog.NajdiMaterial(L"PVC SN 8");
    // 17 is the index of a DN row, not a diameter; the concrete pipe below uses the same index and
    // reads DN 300. Here the label is the outer diameter and the wall: 296.6 inside plus twice 9.2
    // gives 315, hence "315x9,2".
    const CVyxProfil* p = pvc->NajdiProfil(17);
    EXPECT_FLOAT_EQ(p->GetVnejsi(), 315.0f);
    EXPECT_FLOAT_EQ(p->GetStena(), 9.2f);
    EXPECT_EQ(p->GetPopis(), L"315x9,2");
    EXPECT_EQ(p->GetPopisKratky(), L"d315");
    EXPECT_EQ(pvc->GetNazevVykres(), L"PVC");

    const CVyxMaterial* pe = katalog.NajdiMaterial(L"PE 100, RC 11");
    EXPECT_EQ(pe->GetSDR(), 4);
    EXPECT_EQ(pe->GetPN(), 3);
    // A whole wall keeps its decimal, so 10 reads "10,0".
    EXPECT_EQ(pe->NajdiProfil(11)->GetPopis(), L"110x10,0");

    const CVyxMaterial* beton = katalog.NajdiMaterial(L"Beton");
    EXPECT_EQ(beton->NajdiProfil(17)->GetPopis(), L"DN 300");
    EXPECT_FLOAT_EQ(beton->NajdiProfil(17)->GetVnitrni(), 300.0f);

    for (const auto& [nazev, m] : katalog.GetMaterialy()) {
        EXPECT_FALSE(m->GetProfily().empty()) << nazev.size();
        for (const auto& [dn, profil] : m->GetProfily())
            EXPECT_GT(profil->GetVnitrni(), 0.0f);
    }
}

TEST_F(StandardniKatalog, WritesBackTheSameBytes)
{
    os::Archive ar(os::Archive::Mode::Store);
    katalog.Serialize(ar, false);
    // Equality holds only if the generator lists the materials in the order of their names, the
    // order in which a catalogue is written.
    EXPECT_EQ(ar.memory(), vxtest::readFile(SOUBOR));
}

TEST_F(StandardniKatalog, MatchesItsTable)
{
    vxtest::TempDir tmp;
    const fs::path znovu = tmp / "znovu.vxp";
    // The paths are quoted so that a directory with spaces stays one argument in the shell.
    const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" \"" + VX_SOURCE_DIR +
                               "/data/Vuvuvadaz/Potrubi_std_2026.csv\" \"" + os::utf8FromPath(znovu) + "\" > /dev/null";
    ASSERT_EQ(std::system(prikaz.c_str()), 0);
    // Fails when the built file is older than its table or when two runs on one table differ.
    EXPECT_EQ(vxtest::readFile(znovu), vxtest::readFile(SOUBOR));
}

TEST(GeneratorKatalogu, FaultyTableYieldsNoFile)
{
    vxtest::TempDir tmp;
    // Each table has a single fault. The second gives DN 150 twice in one material, with walls 5
    // and 6.
    const char* const tabulky[] = {
        "M;A;;;;1;;;0;0.01;3;1;0;0;0\nP;175;180;5;0;;\n",        // no DN 175 row
        "M;A;;;;1;;;0;0.01;3;1;0;0;0\nP;150;160;5;0;;\nP;150;160;6;0;;\n",
        "P;150;160;5;0;;\n",                                       // profile before material
    };
    for (std::size_t i = 0; i < std::size(tabulky); ++i) {
        vxtest::writeFile(tmp / "t.csv", tabulky[i]);
        const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" \"" +
                                   os::utf8FromPath(tmp / "t.csv") + "\" \"" + os::utf8FromPath(tmp / "t.vxp") + "\" 2> /dev/null";
        EXPECT_NE(std::system(prikaz.c_str()), 0) << i;
        // The exit status alone would not show a partly written output left behind.
        EXPECT_FALSE(fs::exists(tmp / "t.vxp")) << i;
    }
}

TEST(GeneratorKatalogu, NumbersOutsideTheirFieldsAreRefusedWithTheLine)
{
    vxtest::TempDir tmp;
    const std::string m = "# table\nM;A;;;;1;;;0;0.01;3;1;0;0;0\n";
    struct Pripad {
        std::string tabulka;
        const char* zprava;   // after "t.csv:"
    };
    // The wording depends on how far a value gets. 1e39 fits a double but not a float and is out
    // of range; 1e400 exceeds even a double and counts as not a number, like inf and nan. A finite
    // DN such as 1e300 fails later, when no row matches it.
    const Pripad pripady[] = {
        // A width of 1e19 was converted to an integer beyond its range.
        {m + "P;150;160;5;1e19;;\n", "3: out of range in the column width: 1e19 (0 to 4294967295)"},
        {m + "P;150;160;5;4294967296;;\n", "3: out of range in the column width"},
        {m + "P;150;160;5;-1;;\n", "3: out of range in the column width: -1"},
        {m + "P;150;160;5;2.5;;\n", "3: not a whole number in the column width"},
        {m + "P;150;160;5;nan;;\n", "3: not a number in the column width: nan"},
        {m + "P;150;inf;5;0;;\n", "3: not a number in the column outer diameter: inf"},
        {m + "P;150;1e39;5;0;;\n", "3: out of range in the column outer diameter"},
        {m + "P;150;1e400;5;0;;\n", "3: not a number in the column outer diameter"},
        {m + "P;150;160;-5;0;;\n", "3: out of range in the column wall: -5"},
        {m + "P;150;160;NaN;0;;\n", "3: not a number in the column wall"},
        {m + "P;1e300;160;5;0;;\n", "3: no DN row 1e300"},
        {m + "P;-inf;160;5;0;;\n", "3: not a number in the column DN"},
        {"M;A;;;;1e10;;;0;0.01;3;1;0;0;0\n", "1: out of range in the column label kind"},
        {"M;A;;;;1;;;0;-0.01;3;1;0;0;0\n", "1: out of range in the column roughness: -0.01"},
        {"M;A;;;;1;;;0;nan;3;1;0;0;0\n", "1: not a number in the column roughness"},
        {"M;A;;;;1;;;0;1e300;3;1;0;0;0\n", "1: out of range in the column roughness"},
        {"M;A;;;;1;;;0;0.01;3;1;-3e9;0;0\n", "1: out of range in the column PN"},
        {"M;A;;;;1;;;0;0.01;3;1;0;1e300;0\n", "1: out of range in the column SDR"},
        {"M;A;;;;1;;;0;0.01;3;1;0;inf;0\n", "1: not a number in the column SDR"},
        {"M;A;;;;1;;;0;0.01;3;1;0;0;4e9\n", "1: out of range in the column shape"},
        {"M;A;;;;1;;;9e99;0.01;3;1;0;0;0\n", "1: out of range in the column inner diameter"},
    };
    for (const Pripad& p : pripady) {
        vxtest::writeFile(tmp / "t.csv", p.tabulka);
        // The redirection empties chyba.txt on every run, so the text read below belongs to the
        // current table.
        const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" \"" +
                                   os::utf8FromPath(tmp / "t.csv") + "\" \"" + os::utf8FromPath(tmp / "t.vxp") + "\" 2> \"" +
                                   os::utf8FromPath(tmp / "chyba.txt") + "\"";
        EXPECT_NE(std::system(prikaz.c_str()), 0) << p.tabulka;
        EXPECT_FALSE(fs::exists(tmp / "t.vxp")) << p.tabulka;
        const std::string chyba = vxtest::readFile(tmp / "chyba.txt");
        // The search starts at the file name because the directory before it changes from run to
        // run. Most cases give only the beginning of the message.
        EXPECT_NE(chyba.find("t.csv:" + std::string(p.zprava)), std::string::npos) << chyba;
    }
    // The largest whole width and a small roughness still make a file.
    vxtest::writeFile(tmp / "t.csv", "M;A;;;;1;;;0;0;3;1;0;0;0\nP;150;160;5;4294967295;;\n");
    const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" \"" +
                               os::utf8FromPath(tmp / "t.csv") + "\" \"" + os::utf8FromPath(tmp / "t.vxp") + "\" > /dev/null";
    ASSERT_EQ(std::system(prikaz.c_str()), 0);
    CVyxSezMaterialu s;
    s.CtiSoubor(tmp / "t.vxp");
    ASSERT_NE(s.NajdiMaterial(L"A"), nullptr);
    ASSERT_NE(s.NajdiMaterial(L"A")->NajdiProfil(13), nullptr);
    // The exact value shows that the width never passes through a float, which would round
    // 4294967295 up to 4294967296, the width refused above.
    EXPECT_EQ(s.NajdiMaterial(L"A")->NajdiProfil(13)->GetSirka(), 4294967295u);
}
