// The standard catalogue that the build generates from data/Vuvuvadaz/Potrubi_std_2026.csv.
#include "KatalogProstredi.h"

#include "_Cut/VyxCutDef.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path SOUBOR = fs::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp";

class StandardniKatalog : public kattest::KatalogTest {
protected:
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
    for (const auto& [druh, vychozi] : VychoziVuvuvadazSiti) {
        if (vychozi.material.empty())
            continue;
        CVyxMaterial* m = katalog.NajdiMaterial(vychozi.material);
        ASSERT_NE(m, nullptr) << druh;
        EXPECT_NE(m->NajdiProfil(vychozi.dn), nullptr) << druh;
    }
    EXPECT_NE(katalog.NajdiMaterial(L"PVC SN 8"), nullptr);
    EXPECT_NE(katalog.NajdiMaterial(L"PE 100, RC 11"), nullptr);
    EXPECT_TRUE(uzivatel.zpravy.empty());
}

TEST_F(StandardniKatalog, ValuesAndLabelsOfSampleRows)
{
    const CVyxMaterial* pvc = katalog.NajdiMaterial(L"PVC SN 8");
    const CVyxProfil* p = pvc->NajdiProfil(17);
    EXPECT_FLOAT_EQ(p->GetVnejsi(), 315.0f);
    EXPECT_FLOAT_EQ(p->GetStena(), 9.2f);
    EXPECT_EQ(p->GetPopis(), L"315x9,2");
    EXPECT_EQ(p->GetPopisKratky(), L"d315");
    EXPECT_EQ(pvc->GetNazevVykres(), L"PVC");

    const CVyxMaterial* pe = katalog.NajdiMaterial(L"PE 100, RC 11");
    EXPECT_EQ(pe->GetSDR(), 4);
    EXPECT_EQ(pe->GetPN(), 3);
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
    EXPECT_EQ(ar.memory(), vxtest::readFile(SOUBOR));
}

TEST_F(StandardniKatalog, MatchesItsTable)
{
    vxtest::TempDir tmp;
    const fs::path znovu = tmp / "znovu.vxp";
    const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" \"" + VX_SOURCE_DIR +
                               "/data/Vuvuvadaz/Potrubi_std_2026.csv\" \"" + os::utf8FromPath(znovu) + "\" > /dev/null";
    ASSERT_EQ(std::system(prikaz.c_str()), 0);
    EXPECT_EQ(vxtest::readFile(znovu), vxtest::readFile(SOUBOR));
}

TEST(GeneratorKatalogu, FaultyTableYieldsNoFile)
{
    vxtest::TempDir tmp;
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
        EXPECT_FALSE(fs::exists(tmp / "t.vxp")) << i;
    }
}
