// The catalogue files: standard and user catalogue, the first start, damaged and newer
// files, failed saves, and the merge rules of catalogue files and project lists.
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/ScopedRegistry.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

class KatalogSoubory : public kattest::KatalogTest {
protected:
    KatalogSoubory()
    {
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath", os::RegValue::string(os::wideFromPath(instalace)));
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(os::wideFromPath(data)));
        fs::create_directories(instalace / "Vuvuvadaz");
        fs::create_directories(data);
    }

    fs::path standardni() const { return instalace / "Vuvuvadaz" / "Potrubi_std_2026.vxp"; }
    fs::path uzivatelsky() const { return data / "Vuvuvadaz" / "Potrubi_2026.vxp"; }
    fs::path starsi() const { return data / "Vuvuvadaz" / "Potrubi.vxp"; }

    // A catalogue file of one material with profiles at the given DN indices.
    static std::string soubor(const std::wstring& nazev, std::initializer_list<int32_t> dn, float stena = 3.0f)
    {
        CVyxSezMaterialu s;
        CVyxMaterial* m = nullptr;
        s.PridejMaterial(nazev, m);
        for (int32_t i : dn) {
            CVyxProfil* p = nullptr;
            m->PridejProfil(i, &p);
            p->NastavStenu(stena);
        }
        os::Archive ar(os::Archive::Mode::Store);
        s.Serialize(ar, false);
        return ar.memory();
    }

    static void nactiProjekt(CVyxSezMaterialu& s, const std::string& bajty)
    {
        os::Archive ar(os::Archive::Mode::Load, bajty);
        s.Serialize(ar, true);
    }

    vxtest::ScopedRegistry registr;
    vxtest::TempDir slozka;
    fs::path instalace = slozka / "install";
    fs::path data = slozka / "data";
};

} // namespace

TEST_F(KatalogSoubory, FirstStartWritesTheUserCatalogueFromTheStandardOne)
{
    const std::string std = soubor(L"PVC SN 8", {13, 16});
    writeFile(standardni(), std);
    CVyxSezMaterialu s;
    ASSERT_TRUE(s.NactiKatalog(false));
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));
    EXPECT_EQ(uzivatel.zpravy[0].text, L"Bude načten standardní soubor");
    EXPECT_TRUE(s.JeUlozeno());
    EXPECT_EQ(readFile(uzivatelsky()), std);
    EXPECT_TRUE(vxtest::temporaryFiles(uzivatelsky().parent_path()).empty());
    // The next start reads the user file without a word.
    CVyxSezMaterialu t;
    ASSERT_TRUE(t.NactiKatalog(false));
    EXPECT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_NE(t.NajdiMaterial(L"PVC SN 8"), nullptr);
    EXPECT_EQ(t.DejId(t.NajdiMaterial(L"PVC SN 8")), -2);
}

TEST_F(KatalogSoubory, OlderUserFileIsTheFallBack)
{
    fs::create_directories(data / "Vuvuvadaz");
    writeFile(starsi(), soubor(L"Kamenina", {13}));
    CVyxSezMaterialu s;
    ASSERT_TRUE(s.NactiKatalog(false));
    EXPECT_TRUE(uzivatel.zpravy.empty());
    EXPECT_NE(s.NajdiMaterial(L"Kamenina"), nullptr);
    EXPECT_TRUE(s.JeUlozeno());
}

TEST_F(KatalogSoubory, StandardCatalogueLoadsUnsaved)
{
    writeFile(standardni(), soubor(L"PE 100, RC 11", {11}));
    CVyxSezMaterialu s;
    ASSERT_TRUE(s.NactiKatalog(true));
    EXPECT_FALSE(s.JeUlozeno());
    EXPECT_FALSE(fs::exists(uzivatelsky()));
}

TEST_F(KatalogSoubory, MissingFilesAndPathsAreReported)
{
    CVyxSezMaterialu s;
    EXPECT_FALSE(s.NactiKatalog(true));
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(standardni()));
    EXPECT_EQ(uzivatel.zpravy[0].text, L"\nDoporučujeme přeinstalovat programVyxCut pro BricsCad");
    EXPECT_EQ(uzivatel.zpravy[0].ikona, KAT_IKONA_CHYBA);

    // Neither user file nor standard file: two messages, nothing written.
    EXPECT_FALSE(s.NactiKatalog(false));
    EXPECT_EQ(uzivatel.zpravy.size(), 3u);
    EXPECT_FALSE(fs::exists(uzivatelsky()));

    os::Registry::deleteKey(os::Hive::LocalMachine, L"Software\\Pilverando");
    os::Registry::setMachineWritable(true);
    os::Registry::deleteKey(os::Hive::LocalMachine, L"Software\\Pilverando");
    os::Registry::setMachineWritable(false);
    EXPECT_FALSE(s.NactiKatalog(false));
    EXPECT_TRUE(uzivatel.bylo(L"Program vyvolal výjimku||Nelze načíst Install/Data Path z registru Windows"));
}

// A file cut short, a file of zeros as a crash leaves it on some file systems (read alone
// it would be an empty list of the first version with 4,004 bytes unread), and a file with
// bytes after its list are all damaged.
TEST_F(KatalogSoubory, DamagedUserFileChangesNothingAndIsKeptAside)
{
    const std::string cely = soubor(L"Beton", {17, 19, 21});
    const struct {
        const char* co;
        std::string bajty;
    } pripady[] = {
        {"utržený", cely.substr(0, cely.size() - 7)},
        {"nuly", std::string(4096, '\0')},
        {"bajt za seznamem", cely + '\0'},
        // No version any program writes: junk, not a newer file.
        {"bajty 0xFF", std::string(4096, '\xFF')},
        {"náhodné bajty", std::string("\xC3\x17\x8A\x05\xF0\x41\x9E\x22\x6B\xD4\x5D\x90", 12)},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        fs::remove_all(data / "Vuvuvadaz");
        fs::create_directories(data / "Vuvuvadaz");
        const std::string& poskozeny = p.bajty;
        writeFile(uzivatelsky(), poskozeny);
        uzivatel.zpravy.clear();

        CVyxSezMaterialu s;
        CVyxMaterial* m = nullptr;
        s.PridejMaterial(L"Vlastni", m);
        s.NastavUlozeno(true);
        EXPECT_FALSE(s.NactiKatalog(false));
        EXPECT_EQ(uzivatel.texty(), std::vector<std::wstring>{L"Neočekávaná výjimka||Chyba při čtení ze souboru " +
                                                               os::wideFromPath(uzivatelsky()) +
                                                               L"\nDůvod: soubor je poškozený"});
        EXPECT_EQ(s.GetPocet(), 1u);
        EXPECT_EQ(s.NajdiMaterial(L"Beton"), nullptr);
        EXPECT_TRUE(s.JeUlozeno());
        EXPECT_EQ(readFile(uzivatelsky()), poskozeny);

        // The first save keeps the unreadable file beside the new one.
        s.NastavUlozeno(false);
        ASSERT_TRUE(s.UlozKatalog());
        EXPECT_EQ(readFile(os::pathFromUtf8(os::utf8FromPath(uzivatelsky()) + ".poskozeny")), poskozeny);
        CVyxSezMaterialu t;
        ASSERT_TRUE(t.NactiKatalog(false));
        EXPECT_NE(t.NajdiMaterial(L"Vlastni"), nullptr);
    }
}

TEST_F(KatalogSoubory, ImpossibleLengthsAreReadErrors)
{
    fs::create_directories(data / "Vuvuvadaz");
    // The list byte 3, a material record of version 6 up to its name, then the Unicode
    // tag and an 8-byte length.
    auto sDelkou = [](uint64_t delka) {
        std::string b = std::string("\x03\x06\x01\x00", 4) + std::string(4, '\0') +
                        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10);
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<char>((delka >> (8 * i)) & 0xFF));
        return b + "P\0E\0";
    };
    for (uint64_t delka : {uint64_t{1} << 62, uint64_t{1} << 40, uint64_t{3}}) {
        writeFile(uzivatelsky(), sDelkou(delka));
        uzivatel.zpravy.clear();
        CVyxSezMaterialu s;
        EXPECT_FALSE(s.NactiKatalog(false)) << delka;
        ASSERT_EQ(uzivatel.zpravy.size(), 1u) << delka;
        EXPECT_EQ(uzivatel.zpravy[0].titulek + L"|" + uzivatel.zpravy[0].instrukce + uzivatel.zpravy[0].text,
                  L"Neočekávaná výjimka|Chyba při čtení ze souboru " + os::wideFromPath(uzivatelsky()) +
                      L"\nDůvod: soubor je poškozený")
            << delka;
        EXPECT_EQ(s.GetPocet(), 0u);
    }
}

TEST_F(KatalogSoubory, NewerUserFileIsRefused)
{
    fs::create_directories(data / "Vuvuvadaz");
    std::string novejsi = soubor(L"Beton", {17});
    novejsi[0] = 4;
    writeFile(uzivatelsky(), novejsi);
    CVyxSezMaterialu s;
    EXPECT_FALSE(s.NactiKatalog(false));
    EXPECT_TRUE(uzivatel.bylo(
        L"Program vyvolal výjimku||Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program"));
    EXPECT_EQ(s.GetPocet(), 0u);
    EXPECT_EQ(readFile(uzivatelsky()), novejsi);
}

// The disk has no room for the new file: a file system of its own with no free file.
TEST_F(KatalogSoubory, ASaveThatCannotMakeItsNewFileLeavesTheOldOneAndSaysSo)
{
    fs::create_directories(data / "Vuvuvadaz");
    const std::string stary = soubor(L"Stary", {13});
    // Room for the folder and the old file alone.
    const std::string r = vxtest::answerOnASmallFileSystem(data / "Vuvuvadaz", "size=1m,nr_inodes=2", [&] {
        writeFile(uzivatelsky(), stary);
        CVyxSezMaterialu s;
        CVyxMaterial* m = nullptr;
        s.PridejMaterial(L"Novy", m);
        const bool ulozeno = s.UlozKatalog();
        std::string zpravy;
        for (const std::wstring& t : uzivatel.texty())
            zpravy += os::toUtf8(t) + "|";
        return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + zpravy +
               (readFile(uzivatelsky()) == stary ? "starý" : "jiný") + "|" +
               std::to_string(vxtest::temporaryFiles(uzivatelsky().parent_path()).size()) + "|" +
               (s.JeUlozeno() ? "uložený" : "neuložený");
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "neuloženo|VyxCut pro BricsCad|Nelze otevřít soubor:\n" + os::utf8FromPath(uzivatelsky()) +
                     "|Nelze uložit provedené změny\nDůvod: disk je plný|starý|0|neuložený");
}

// The disk fills up while the new file is written: the old file stays and the message
// says why.
TEST_F(KatalogSoubory, ASaveThatFillsTheDiskLeavesTheOldFileAndSaysWhy)
{
    fs::create_directories(data / "Vuvuvadaz");
    const std::string stary = soubor(L"Stary", {13});
    const std::string r = vxtest::answerOnASmallFileSystem(data / "Vuvuvadaz", "size=16k", [&] {
        writeFile(uzivatelsky(), stary);
        CVyxSezMaterialu s;
        for (int i = 0; i < 200; ++i) {
            CVyxMaterial* m = nullptr;
            s.PridejMaterial(L"Materiál číslo " + std::to_wstring(i), m);
        }
        const bool ulozeno = s.UlozKatalog();
        std::string zpravy;
        for (const std::wstring& t : uzivatel.texty())
            zpravy += os::toUtf8(t) + "|";
        return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + zpravy +
               (readFile(uzivatelsky()) == stary ? "starý" : "jiný") + "|" +
               std::to_string(vxtest::temporaryFiles(uzivatelsky().parent_path()).size());
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "neuloženo|Neočekávaná výjimka||Chyba při zápisu do souboru " + os::utf8FromPath(uzivatelsky()) +
                     "\nDůvod: disk je plný|starý|0");
}

// Another container on a shared folder may save the catalogue under this process's number:
// its temporary file is neither written into nor taken for this save's.
TEST_F(KatalogSoubory, ASaveOfAnotherProcessOfTheSameNumberKeepsItsTemporaryFile)
{
    fs::create_directories(data / "Vuvuvadaz");
    fs::path cizi = uzivatelsky();
    cizi += "." + std::to_string(::getpid()) + ".tmp";
    writeFile(cizi, "cizí ukládání");
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"Novy", m);
    ASSERT_TRUE(s.UlozKatalog());
    EXPECT_EQ(readFile(cizi), "cizí ukládání");
    EXPECT_EQ(vxtest::temporaryFiles(uzivatelsky().parent_path()), std::vector<fs::path>{cizi});
    CVyxSezMaterialu t;
    ASSERT_TRUE(t.NactiKatalog(false));
    EXPECT_NE(t.NajdiMaterial(L"Novy"), nullptr);
}

// A user file that is a link to a catalogue kept elsewhere stays a link: the save writes
// the file it names.
TEST_F(KatalogSoubory, ASaveWritesThroughALinkToTheUserFile)
{
    fs::create_directories(data / "Vuvuvadaz");
    const fs::path jinde = os::joinPath(data, L"Sdílené katalogy/Potrubí.vxp");
    fs::create_directories(jinde.parent_path());
    writeFile(jinde, soubor(L"Stary", {13}));
    fs::create_symlink(jinde, uzivatelsky());
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"Novy", m);
    ASSERT_TRUE(s.UlozKatalog());
    EXPECT_TRUE(fs::is_symlink(uzivatelsky()));
    CVyxSezMaterialu t;
    t.CtiSoubor(jinde);
    EXPECT_NE(t.NajdiMaterial(L"Novy"), nullptr);
    EXPECT_TRUE(vxtest::temporaryFiles(jinde.parent_path()).empty());
    EXPECT_TRUE(vxtest::temporaryFiles(uzivatelsky().parent_path()).empty());
}

TEST_F(KatalogSoubory, AFolderInTheFilesPlaceIsRefusedAndStays)
{
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"Novy", m);

    fs::create_directories(uzivatelsky() / "obsah");
    EXPECT_FALSE(s.UlozKatalog());
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));
    EXPECT_EQ(uzivatel.zpravy[0].text, L"Nelze uložit provedené změny\nDůvod: je to složka, ne soubor katalogu");
    EXPECT_TRUE(fs::is_directory(uzivatelsky() / "obsah"));
    EXPECT_TRUE(vxtest::temporaryFiles(uzivatelsky().parent_path()).empty());
    fs::remove_all(uzivatelsky());

    ASSERT_TRUE(s.UlozKatalog());
    EXPECT_TRUE(s.JeUlozeno());
}

TEST_F(KatalogSoubory, SaveCreatesTheFolderOnceAndSkipsAnEmptyCatalogue)
{
    CVyxSezMaterialu prazdny;
    EXPECT_TRUE(prazdny.UlozKatalog());
    EXPECT_FALSE(fs::exists(data / "Vuvuvadaz"));

    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"M", m);
    fs::create_directories(data);
    writeFile(data / "Vuvuvadaz", "soubor, ne složka");
    EXPECT_FALSE(s.UlozKatalog());
    EXPECT_TRUE(uzivatel.bylo(L"Adresář nelze založit"));
    fs::remove(data / "Vuvuvadaz");
    EXPECT_TRUE(s.UlozKatalog());
    EXPECT_TRUE(fs::exists(uzivatelsky()));
}

// The plug-in and the editor program each hold the user catalogue from their own load; a
// save of one must not take away what the other saved meanwhile (a new material, a new
// size), nor bring back what the saving one deleted since its load.
TEST_F(KatalogSoubory, ASaveKeepsWhatAnotherProgramSavedMeanwhile)
{
    fs::create_directories(data / "Vuvuvadaz");
    {
        CVyxSezMaterialu s;
        for (const wchar_t* nazev : {L"Beton", L"Kamenina", L"Litina"}) {
            CVyxMaterial* m = nullptr;
            ASSERT_TRUE(s.PridejMaterial(nazev, m));
            ASSERT_TRUE(m->PridejProfil(13));
            ASSERT_TRUE(m->PridejProfil(17));
        }
        ASSERT_TRUE(s.UlozKatalog());
    }
    CVyxSezMaterialu plugin;
    ASSERT_TRUE(plugin.NactiKatalog(false));
    CVyxSezMaterialu editor;
    ASSERT_TRUE(editor.NactiKatalog(false));

    // The editor program adds a material and a size and saves.
    CVyxMaterial* pe = nullptr;
    ASSERT_TRUE(editor.PridejMaterial(L"PE 100", pe));
    ASSERT_TRUE(pe->PridejProfil(11));
    ASSERT_TRUE(editor.NajdiMaterial(L"Beton")->PridejProfil(19));
    ASSERT_TRUE(editor.UlozKatalog());

    // The plug-in deletes a material and a size, adds its own and saves through a working
    // copy, as its editor does.
    ASSERT_TRUE(plugin.VymazMaterial(L"Kamenina"));
    ASSERT_TRUE(plugin.NajdiMaterial(L"Litina")->VymazProfil(plugin.NajdiMaterial(L"Litina")->NajdiProfil(17)));
    CVyxMaterial* pvc = nullptr;
    ASSERT_TRUE(plugin.PridejMaterial(L"PVC", pvc));
    ASSERT_TRUE(pvc->PridejProfil(13));
    CVyxSezMaterialu kopie;
    kopie = plugin;
    ASSERT_TRUE(kopie.UlozKatalog());
    plugin = kopie;

    CVyxSezMaterialu soubor;
    ASSERT_TRUE(soubor.NactiKatalog(false));
    std::vector<std::wstring> nazvy;
    for (const auto& [nazev, m] : soubor.GetMaterialy())
        nazvy.emplace_back(nazev);
    EXPECT_EQ(nazvy, (std::vector<std::wstring>{L"Beton", L"Litina", L"PE 100", L"PVC"}));
    ASSERT_NE(soubor.NajdiMaterial(L"Beton"), nullptr);
    EXPECT_NE(soubor.NajdiMaterial(L"Beton")->NajdiProfil(19), nullptr);
    ASSERT_NE(soubor.NajdiMaterial(L"Litina"), nullptr);
    EXPECT_EQ(soubor.NajdiMaterial(L"Litina")->GetProfily().size(), 1u);
    // What the plug-in holds is what it wrote, so its next save adds nothing of its own.
    EXPECT_EQ(kattest::uloz(plugin), readFile(uzivatelsky()));
    EXPECT_TRUE(plugin.JeUlozeno());

    // Nobody else saved: the next save is the catalogue as it is.
    ASSERT_TRUE(plugin.NajdiMaterial(L"PVC")->PridejProfil(14));
    ASSERT_TRUE(plugin.UlozKatalog());
    EXPECT_EQ(readFile(uzivatelsky()), kattest::uloz(plugin));
    EXPECT_TRUE(uzivatel.zpravy.empty());
}

TEST_F(KatalogSoubory, CatalogueFileAddsMissingProfilesWithoutAsking)
{
    fs::create_directories(data / "Vuvuvadaz");
    writeFile(uzivatelsky(), soubor(L"M", {13, 14, 20}, 9.0f));
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"M", m);
    m->PridejProfil(13);
    m->PridejProfil(14);
    SMaterialData d = m->DejStrukturu();
    d.m_iPN = 4;
    d.m_iSDR = 0;
    d.m_sVyrobce = L"Můj";
    m->NastavZeStruktury(d);
    ASSERT_TRUE(s.NactiKatalog(false));
    EXPECT_TRUE(uzivatel.zpravy.empty());
    EXPECT_EQ(m->GetProfily().size(), 3u);
    EXPECT_EQ(m->NajdiProfil(13)->GetStena(), 3.0f);   // its own profile stays
    EXPECT_EQ(m->NajdiProfil(20)->GetStena(), 9.0f);
    EXPECT_EQ(m->GetPN(), 4);
    EXPECT_EQ(m->GetVyrobce(), L"Můj");
}

TEST_F(KatalogSoubory, ProjectWithExtraProfilesOnlyTakesThemAndTheSettingsWithoutAsking)
{
    CVyxSezMaterialu projekt;
    CVyxMaterial* pm = nullptr;
    projekt.PridejMaterial(L"M", pm);
    SMaterialData d = pm->DejStrukturu();
    d.m_iPN = 2;
    d.m_iSDR = 4;
    d.m_iTypPopisu = POPIS_DN;
    d.m_dDrsnost = 0.013;
    d.m_sVyrobce = L"Z projektu";
    pm->NastavZeStruktury(d);
    pm->PridejProfil(13);
    pm->PridejProfil(17);
    os::Archive ar(os::Archive::Mode::Store);
    projekt.Serialize(ar, false);

    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"M", m);
    SMaterialData e = m->DejStrukturu();
    e.m_iPN = e.m_iSDR = 0;
    e.m_iTypPopisu = POPIS_DN;
    e.m_sVyrobce = L"Katalog";
    m->NastavZeStruktury(e);
    m->PridejProfil(13);
    nactiProjekt(s, ar.memory());
    EXPECT_TRUE(uzivatel.zpravy.empty());
    EXPECT_EQ(m->GetProfily().size(), 2u);
    EXPECT_EQ(m->GetPN(), 2);
    EXPECT_EQ(m->GetSDR(), 4);
    EXPECT_FLOAT_EQ(m->GetDrsnost(), 0.013f);
    EXPECT_EQ(m->GetVyrobce(), L"Katalog");   // texts never come from a project
    EXPECT_EQ(m->GetId(), 0);
    // The catalogue changed, but the rest of the project may still be refused: the user
    // file waits for the project reader's word, then holds the new profile.
    EXPECT_FALSE(fs::exists(uzivatelsky()));
    ASSERT_TRUE(s.UlozZmenyZProjektu());
    CVyxSezMaterialu t;
    ASSERT_TRUE(t.NactiKatalog(false));
    EXPECT_NE(t.NajdiMaterial(L"M")->NajdiProfil(17), nullptr);
    // Written once: a project list that changes nothing leaves nothing to write.
    fs::remove(uzivatelsky());
    EXPECT_TRUE(s.UlozZmenyZProjektu());
    nactiProjekt(s, ar.memory());
    EXPECT_TRUE(s.UlozZmenyZProjektu());
    EXPECT_FALSE(fs::exists(uzivatelsky()));
}

TEST_F(KatalogSoubory, ConflictingProjectMaterialsAskOnceForAll)
{
    CVyxSezMaterialu projekt, s;
    for (const wchar_t* nazev : {L"A", L"B", L"C"}) {
        CVyxMaterial* m = nullptr;
        CVyxProfil* p = nullptr;
        projekt.PridejMaterial(nazev, m);
        m->PridejProfil(13, &p);
        p->NastavStenu(9.0f);
        m->PridejProfil(14);
        s.PridejMaterial(nazev, m);
        m->PridejProfil(13);
    }
    os::Archive ar(os::Archive::Mode::Store);
    projekt.Serialize(ar, false);

    uzivatel.odpovedi = {ODP_VSEM | TL_ANO};
    nactiProjekt(s, ar.memory());
    ASSERT_EQ(uzivatel.zpravy.size(), 1u);
    const ZpravaKatalogu& z = uzivatel.zpravy[0];
    EXPECT_EQ(z.instrukce, L"Přepsat materiál <A> v obecnémseznamu materiálem z projektu?");
    EXPECT_EQ(z.tlacitka, TL_ANO | TL_NE | TL_ANO_VSEM | TL_NE_VSEM);
    EXPECT_EQ(z.rozsireni, L"\n\nRozdílné profily:\n - Odlišný profil (obecný: 160x3,0 - projekt: 160x9,0)"
                           L"\n - Chybějící profil: 200x3,0");
    for (const wchar_t* nazev : {L"A", L"B", L"C"})
        EXPECT_EQ(s.NajdiMaterial(nazev)->NajdiProfil(13)->GetStena(), 9.0f) << nazev;

    // The next load asks again; "Ne" keeps the catalogue's profile and adds the missing.
    CVyxSezMaterialu u;
    CVyxMaterial* m = nullptr;
    u.PridejMaterial(L"A", m);
    m->PridejProfil(13);
    uzivatel.odpovedi = {TL_NE};
    nactiProjekt(u, ar.memory());
    EXPECT_EQ(uzivatel.zpravy.size(), 2u);
    EXPECT_EQ(m->NajdiProfil(13)->GetStena(), 3.0f);
    EXPECT_NE(m->NajdiProfil(14), nullptr);
    EXPECT_NE(u.NajdiMaterial(L"B"), nullptr);
}
