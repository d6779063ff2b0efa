// The catalogue with its install and data folders under Czech names: loading, the first
// save, the copy of a damaged file, the temporary file; a folder where a catalogue file
// is expected; and the catalogue tool with such folders.
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "support/RunCommand.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include "support/BuildPaths.h"

namespace fs = std::filesystem;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// Both folders lie under one Czech-named root inside a temporary folder, and the registry points
// the catalogue at them. The inherited uzivatel records each box, so the tests can count messages
// as well as read them.
class KatalogCeskeSlozky : public kattest::KatalogTest {
protected:
    KatalogCeskeSlozky()
    {
        // The members are built before this body runs, so both paths are ready here. The values
        // end in a slash, while the KatalogSoubory fixture registers its folders without one;
        // between them the two fixtures cover both forms.
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath",
                                os::RegValue::string(os::wideFromPath(instalace) + L"/"));
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath",
                                os::RegValue::string(os::wideFromPath(data) + L"/"));
        // Only the folders are made. Neither catalogue file exists until a test writes it, so a
        // test that writes just the standard file sees a first start.
        fs::create_directories(instalace / "Vuvuvadaz");
        fs::create_directories(data / "Vuvuvadaz");
    }

    fs::path standardni() const { return instalace / "Vuvuvadaz" / "Potrubi_std_2026.vxp"; }
    fs::path uzivatelsky() const { return data / "Vuvuvadaz" / "Potrubi_2026.vxp"; }

    // Returns the bytes of a one-material catalogue by storing a list into an in-memory archive;
    // no file is touched until a test writes them.
    static std::string soubor(const std::wstring& nazev)
    {
        CVyxSezMaterialu s;
        CVyxMaterial* m = nullptr;
        s.PridejMaterial(nazev, m);
        CVyxProfil* p = nullptr;
        // 13 is an index of the DN table, not a diameter.
        m->PridejProfil(13, &p);
        os::Archive ar(os::Archive::Mode::Store);
        s.Serialize(ar, false);
        return ar.memory();
    }

    vxtest::ScopedRegistry registr;
    vxtest::TempDir slozka;
    // Initialisers run in declaration order: koren needs slozka, and the two paths below need
    // koren, so these lines must not be reordered.
    fs::path koren = vxtest::czechFolder(slozka.path());
    fs::path instalace = os::joinPath(koren, L"Instalace programů");
    fs::path data = os::joinPath(koren, L"Data uživatele");
};

} // namespace

TEST_F(KatalogCeskeSlozky, FirstStartWritesTheUserCatalogueFromTheStandardOne)
{
    const std::string std = soubor(L"PVC SN 8");
    writeFile(standardni(), std);
    CVyxSezMaterialu s;
    ASSERT_TRUE(s.NactiKatalog(false));
    // The one message is about the missing user file; loading the standard file and saving it as
    // the user's add none.
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));
    EXPECT_EQ(readFile(uzivatelsky()), std);
    EXPECT_TRUE(vxtest::temporaryFiles(uzivatelsky().parent_path()).empty());

    CVyxSezMaterialu t;
    ASSERT_TRUE(t.NactiKatalog(false));
    // The recorder is not cleared between the loads, so a count still at one means that the second
    // load was silent.
    EXPECT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_NE(t.NajdiMaterial(L"PVC SN 8"), nullptr);
}

TEST_F(KatalogCeskeSlozky, DamagedUserFileIsKeptAsideBesideIt)
{
    const std::string cely = soubor(L"Beton");
    // Cutting the last 7 bytes makes the record end early.
    const std::string poskozeny = cely.substr(0, cely.size() - 7);
    writeFile(uzivatelsky(), poskozeny);
    CVyxSezMaterialu s;
    EXPECT_FALSE(s.NactiKatalog(false));
    CVyxMaterial* m = nullptr;
    // The failed load leaves the list empty, and UlozKatalog skips an empty list, so without this
    // material nothing would be saved or set aside.
    s.PridejMaterial(L"Vlastní", m);
    ASSERT_TRUE(s.UlozKatalog());
    EXPECT_EQ(readFile(os::pathFromUtf8(os::utf8FromPath(uzivatelsky()) + ".poskozeny")), poskozeny);
}

TEST_F(KatalogCeskeSlozky, CatalogueFileWithACzechNameIsWrittenAndRead)
{
    // The path goes straight to ZapisSoubor and CtiSoubor, so this test does not depend on the
    // registered folders.
    const fs::path file = os::joinPath(koren, L"katalog č. 1.vxp");
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"Kamenina", m);
    s.ZapisSoubor(file);
    CVyxSezMaterialu t;
    t.CtiSoubor(file);
    EXPECT_NE(t.NajdiMaterial(L"Kamenina"), nullptr);
}

TEST_F(KatalogCeskeSlozky, FolderInPlaceOfTheUserCatalogue)
{
    writeFile(standardni(), soubor(L"PVC SN 8"));
    // The inner folder makes the user path a folder that is not empty, and its survival shows at
    // the end that the save removed nothing.
    fs::create_directories(uzivatelsky() / "obsah");
    CVyxSezMaterialu s;
    // Not readable: the standard file is loaded, but it cannot take the folder's place.
    EXPECT_TRUE(s.NactiKatalog(false));
    // At least two are required before indexing; the exact count comes after the first message's
    // checks, so a surplus box does not hide them.
    ASSERT_GE(uzivatel.zpravy.size(), 2u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));
    EXPECT_EQ(uzivatel.zpravy[0].text, L"Bude načten standardní soubor");
    ASSERT_EQ(uzivatel.zpravy.size(), 2u);
    EXPECT_EQ(uzivatel.zpravy[1].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));
    EXPECT_EQ(uzivatel.zpravy[1].text, L"Nelze uložit provedené změny\nDůvod: je to složka, ne soubor katalogu");
    EXPECT_NE(s.NajdiMaterial(L"PVC SN 8"), nullptr);
    EXPECT_TRUE(fs::is_directory(uzivatelsky() / "obsah"));
}

TEST_F(KatalogCeskeSlozky, FolderInPlaceOfTheStandardCatalogue)
{
    // A plain create_directory is enough, as the constructor has already made the parent.
    fs::create_directory(standardni());
    CVyxSezMaterialu s;
    // With true the standard catalogue itself is asked for, so there is no other file to fall back
    // on and the load fails after one message.
    EXPECT_FALSE(s.NactiKatalog(true));
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(standardni()));
    EXPECT_EQ(uzivatel.zpravy[0].text, L"\nDoporučujeme přeinstalovat programVyxCut pro BricsCad");
}

// ---- the tool that builds a catalogue from its table

namespace {

struct Vysledek {
    int kod;
    std::string vystup; // standard output and error
};

Vysledek spust(const fs::path& tabulka, const fs::path& katalog)
{
    // The single quotes keep the spaces in the Czech names from splitting the arguments, so the
    // paths must hold no apostrophe. The redirection stands outside the quotes, which puts error
    // messages into vystup too.
    const std::string prikaz = std::string("\"") + VX_BINARY_DIR + "/bin/generuj_katalog\" '" +
                               os::utf8FromPath(tabulka) + "' '" + os::utf8FromPath(katalog) + "' 2>&1";
    const vxtest::CommandRun beh = vxtest::runCapturing(prikaz);
    return {beh.exitCode(), beh.output};
}

} // namespace

// No fixture is needed, because the tool gets both paths as arguments.
TEST(KatalogNastroj, WorksInCzechFoldersAndRefusesAFolderAsItsTable)
{
    vxtest::TempDir slozka;
    const fs::path koren = vxtest::czechFolder(slozka.path());
    const fs::path tabulka = os::joinPath(koren, L"tabulka potrubí.csv");
    const fs::path katalog = os::joinPath(koren, L"katalog č. 1.vxp");
    fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.csv", tabulka);

    Vysledek v = spust(tabulka, katalog);
    EXPECT_EQ(v.kod, 0) << v.vystup;
    // The expected bytes come from the catalogue in the build folder, which must therefore be
    // built from the same table beforehand.
    EXPECT_EQ(readFile(katalog), readFile(fs::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp"));

    // A new name is needed: katalog exists since the first run, so it could not show that the
    // refused run left no output.
    const fs::path jiny = os::joinPath(koren, L"jiný.vxp");
    v = spust(koren, jiny);
    EXPECT_EQ(v.kod, 1) << v.vystup;
    EXPECT_NE(v.vystup.find(os::utf8FromPath(koren) + ": is a folder, not a table"), std::string::npos) << v.vystup;
    EXPECT_FALSE(fs::exists(jiny));
}
