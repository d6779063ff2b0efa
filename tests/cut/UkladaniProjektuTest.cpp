// Saving the project with its six backups, saving under a chosen name, opening and
// merging project files, the backup folder, the drawing-folder test and the terrain
// records that a load adds.
#include "SouborProjektuFixture.h"

#include "FakeHlavniDialog.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTer.h"
#include "os/Archive.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

using namespace souborytest;

namespace {

class UkladaniTest : public SouborTest {};

// A saved file damaged after its last value with the sum made to hold again (a byte before
// the mark): the reader takes everything up to the mark and fails there.
std::string poskozenyZaPoslednimUdajem(const std::string& dobry)
{
    const std::size_t paticka = CVyxCut::ZNACKA_SOUCTU.size() + 4;
    std::string s = dobry.substr(0, dobry.size() - paticka) + '\0' + std::string(CVyxCut::ZNACKA_SOUCTU);
    const uint32_t soucet = os::crc32(0, s);
    return s + std::string{char(soucet), char(soucet >> 8), char(soucet >> 16), char(soucet >> 24)};
}

// ---------------------------------------------------------------------------------------
// Saving with backups

TEST_F(UkladaniTest, FirstSaveMakesTheBackupFolderAndWritesTheFileWithoutABackup)
{
    modeltest::FakeHlavniDialog dialog;
    maly();
    ASSERT_TRUE(projekt->IsModified());
    ASSERT_TRUE(projekt->GetZmeny() & 0x100);
    ASSERT_TRUE(projekt->SaveToFile(true));
    EXPECT_TRUE(projekt->GetZmeny() & 0x100) << "stale crossings stay stale";
    EXPECT_EQ(cti(soubor()), obraz());
    EXPECT_TRUE(fs::is_directory(bak()));
    EXPECT_TRUE(fs::is_empty(bak()));
    EXPECT_TRUE(docasne().empty());
    EXPECT_FALSE(projekt->IsModified());
    EXPECT_EQ(dialog.stav, L"Uloženo");
    EXPECT_NE(std::find(dialog.volani.begin(), dialog.volani.end(), L"progress"), dialog.volani.end());
    EXPECT_EQ(bezKroku(dialog.volani).back(), L"konec progress");
    EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(soubor()));
    EXPECT_TRUE(prompter->asked().empty());
}

TEST_F(UkladaniTest, TheOldBackupFolderOfAnEarlierVersionBecomesTheBackupFolder)
{
    maly();
    const fs::path stara = slozka / "!Vxc_bak";
    fs::create_directories(stara);
    zapis(stara / "stará záloha.vxc", "x");
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_FALSE(fs::exists(stara));
    EXPECT_EQ(cti(os::joinPath(bak(), L"stará záloha.vxc")), "x");
    EXPECT_EQ(projekt->BackupPath(), os::wideFromPath(bak()) + L"/Přerov sever_bak");
}

// Each save makes the file as it was backup 1 and shifts the others; the sixth is dropped.
TEST_F(UkladaniTest, EightSavesKeepTheLastSixFilesAsBackupsNewestFirst)
{
    maly();
    for (int k = 1; k <= 8; ++k) {
        if (fs::exists(soubor()))
            zapis(soubor(), "soubor " + std::to_string(k));
        ASSERT_TRUE(projekt->SaveToFile(false)) << k;
    }
    EXPECT_EQ(cti(soubor()), obraz());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(cti(zaloha(n)), "soubor " + std::to_string(9 - n)) << n;
    EXPECT_FALSE(fs::exists(zaloha(7)));
    std::size_t souboru = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(bak()))
        ++souboru;
    EXPECT_EQ(souboru, 6u);
    EXPECT_TRUE(docasne().empty());
}

TEST_F(UkladaniTest, AnEmptyProjectIsNotSavedAndSaysSoOnlyWhenAsked)
{
    prompter->answer(ui::IdOk, false, L"Není co ukládat, projekt je ouplně prázdný");
    EXPECT_FALSE(projekt->SaveToFile(true));
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(prompter->asked().size(), 1u);
    EXPECT_TRUE(fs::is_empty(slozka));
}

// Existing networks alone make no readable file: refused before the folder is touched,
// with the stream's own message, and the project file stays as it was.
TEST_F(UkladaniTest, ExistingNetworksAloneAreRefusedBeforeAnyFileIsTouched)
{
    zapis(soubor(), "předchozí projekt");
    projekt->PridejXSit(new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0));
    for (int i = 0; i < 2; ++i)
        prompter->answer(ui::IdOk, false, L"Nejsou zadána žádná data, není co ukládat");
    EXPECT_FALSE(projekt->SaveToFile(true));
    EXPECT_EQ(prompter->asked().back().title, L"Program vyvolal výjimku");
    EXPECT_FALSE(projekt->SaveAs());
    EXPECT_TRUE(prompter->fileRequests().empty());
    EXPECT_EQ(cti(soubor()), "předchozí projekt");
    EXPECT_FALSE(fs::exists(bak()));
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());
}

// A backup that cannot be deleted or moved stops the save before the project file is
// touched; the new file is not left lying about.
TEST_F(UkladaniTest, ABackupThatCannotBeDeletedStopsTheSave)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string ulozeny = cti(soubor());
    for (int n = 1; n <= 5; ++n)
        zapis(zaloha(n), "záloha " + std::to_string(n));
    fs::create_directories(zaloha(6));
    zapis(zaloha(6) / "obsah", "x");
    prompter->answer(ui::IdOk, false, L"Nelze smazat");
    projekt->SetModified(ZMENA_STRUKTURA);
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad||Nelze smazat" + os::wideFromPath(zaloha(6)) +
                              L"\nDůvod: je to složka, ne záložní soubor");
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Error);
    EXPECT_EQ(cti(soubor()), ulozeny);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(cti(zaloha(n)), "záloha " + std::to_string(n));
    EXPECT_EQ(cti(zaloha(6) / "obsah"), "x");
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());
}

TEST_F(UkladaniTest, ABackupThatCannotBeMovedStopsTheSaveBeforeAnythingMoves)
{
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string ulozeny = cti(soubor());
    for (int n = 1; n <= 3; ++n)
        zapis(zaloha(n), "záloha " + std::to_string(n));
    prompter->answer(ui::IdOk, false, L"Nelze přejmenovat záložní soubor");
    {
        JenProCteni zamceno(bak());
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad||Nelze přejmenovat záložní soubor " + os::wideFromPath(zaloha(3)) +
                              L"\nDůvod: chybí oprávnění k zápisu do složky " + os::wideFromPath(bak()));
    EXPECT_EQ(cti(soubor()), ulozeny);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(cti(zaloha(n)), "záloha " + std::to_string(n));
    EXPECT_TRUE(docasne().empty());
}

// ---------------------------------------------------------------------------------------
// Saving under a chosen name

TEST_F(UkladaniTest, SaveAsAsksForAFileWritesItAndTakesItsNameAndFolder)
{
    modeltest::FakeHlavniDialog dialog;
    maly();
    const fs::path jinam = os::joinPath(tmp.path(), L"Jiná složka č. 2");
    fs::create_directories(jinam);
    const fs::path zvoleny = os::joinPath(jinam, L"Nový název.vxc");
    prompter->chooseFile(zvoleny);
    ASSERT_TRUE(projekt->SaveAs());
    ASSERT_EQ(prompter->fileRequests().size(), 1u);
    const ui::FileRequest& r = prompter->fileRequests()[0];
    EXPECT_EQ(r.mode, ui::FileRequest::Mode::Save);
    EXPECT_EQ(r.title, L"Zadej soubor pro uložení projektu sítě");
    EXPECT_EQ(r.typeName, L"Soubor projektu sítě");
    EXPECT_EQ(r.pattern, L"*.vxc");
    EXPECT_EQ(r.fileName, L"Přerov sever");
    EXPECT_EQ(r.folder, slozka / "");
    EXPECT_EQ(projekt->GetNazev(), L"Nový název");
    EXPECT_EQ(projekt->GetDatovyAdresar(), os::wideFromPath(jinam) + L"/");
    // The file holds the project as it stands, under the name it took.
    EXPECT_EQ(cti(zvoleny), obraz());
    EXPECT_FALSE(fs::exists(bak())) << "save-as makes no backups";
    EXPECT_FALSE(fs::exists(os::joinPath(jinam, L"BAK")));
    EXPECT_FALSE(projekt->IsModified());
    EXPECT_EQ(dialog.stav, L"Uloženo");
    EXPECT_TRUE(docasne().empty());
    // The next save goes to the new place.
    EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(zvoleny));
}

// The project saved under a chosen name counts as saved: its file holds the name too, so
// opening the file asks nothing about a name that differs and gives back that project.
TEST_F(UkladaniTest, SaveAsWritesTheNameTheProjectTakes)
{
    maly();
    const fs::path zvoleny = os::joinPath(slozka, L"Kopie projektu.vxc");
    prompter->chooseFile(zvoleny);
    ASSERT_TRUE(projekt->SaveAs());
    EXPECT_EQ(projekt->GetNazev(), L"Kopie projektu");
    EXPECT_FALSE(projekt->IsModified());
    const std::string ulozeny = cti(zvoleny);
    EXPECT_EQ(ulozeny, obraz());

    prompter->chooseFile(zvoleny);
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(projekt->GetNazev(), L"Kopie projektu");
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(posledni(), L"(nic)") << "no question about a name that differs";
}

TEST_F(UkladaniTest, SaveAsCancelledWritesNothing)
{
    maly();
    prompter->cancelFile();
    EXPECT_FALSE(projekt->SaveAs());
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever");
    EXPECT_TRUE(fs::is_empty(slozka));
    EXPECT_TRUE(projekt->IsModified());
}

TEST_F(UkladaniTest, SaveAsIntoAFolderThatCannotBeWrittenKeepsTheFileThere)
{
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    maly();
    const fs::path jinam = os::joinPath(tmp.path(), L"Zamčená");
    fs::create_directories(jinam);
    const fs::path zvoleny = os::joinPath(jinam, L"Cíl.vxc");
    zapis(zvoleny, "původní");
    prompter->chooseFile(zvoleny);
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        JenProCteni zamceno(jinam);
        EXPECT_FALSE(projekt->SaveAs());
    }
    const ui::Question& q = prompter->asked().back();
    EXPECT_EQ(q.text, L"Soubor je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " +
                          os::wideFromPath(jinam) + L"/Cíl.vxc\nDůvod: chybí oprávnění k zápisu do složky " +
                          os::wideFromPath(jinam));
    EXPECT_TRUE(q.verificationText.empty());
    EXPECT_EQ(cti(zvoleny), "původní");
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever");
    EXPECT_EQ(projekt->GetDatovyAdresar(), os::wideFromPath(slozka) + L"/");
}

// ---------------------------------------------------------------------------------------
// Opening

TEST_F(UkladaniTest, OpeningReadsTheFileIntoAnEmptiedProjectAndTakesItsFolder)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const fs::path jinam = os::joinPath(tmp.path(), L"Otevřené");
    fs::create_directories(jinam);
    const fs::path kopie = os::joinPath(jinam, L"Přerov sever.vxc");
    fs::copy_file(soubor(), kopie);
    sit(SIT_VODA, 0, L"Voda");
    projekt->ClearModified(0xFFFFFFFF);

    modeltest::FakeHlavniDialog dialog;
    prompter->chooseFile(kopie);
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(prompter->fileRequests()[0].mode, ui::FileRequest::Mode::Open);
    EXPECT_EQ(prompter->fileRequests()[0].folder, slozka / "");
    EXPECT_FALSE(projekt->IsRezimSlucovani());
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever");
    EXPECT_EQ(projekt->GetDatovyAdresar(), os::wideFromPath(jinam) + L"/");
    ASSERT_EQ(projekt->GetPocet(), 1) << "the network added before the open is gone";
    const auto* kanalizace = projekt->NajdiPotomka(L"Kanalizace");
    ASSERT_NE(kanalizace, nullptr);
    const auto* a = dynamic_cast<const CVyxTrasa*>(kanalizace->NajdiPotomka(L"A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetLomy().size(), 2u);
    EXPECT_FALSE(projekt->IsModified());
    EXPECT_EQ(dialog.stav, L"Uloženo");
    const std::vector<std::wstring> ocekavana{L"progress", L"vymaz stromy", L"aktualni", L"konec progress", L"reset"};
    EXPECT_EQ(bezKroku(dialog.volani), ocekavana);
    EXPECT_EQ(dialog.volani[1], L"krok 50");
}

// The project's own file opened while it holds unsaved edits: "Ano" to the question as the
// project empties saves them into that file, and the open reads what the save wrote, not
// the version the file held when it was chosen.
TEST_F(UkladaniTest, OpeningTheProjectsOwnFileAfterSavingItsEditsReadsThem)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    sit(SIT_VODA, 0, L"Voda");
    ASSERT_TRUE(projekt->MaNeulozeneZmeny());

    prompter->chooseFile(soubor());
    prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?");
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(projekt->GetPocet(), 2) << "the network added before the open was saved and is read back";
    EXPECT_NE(projekt->NajdiPotomka(L"Voda"), nullptr);
    EXPECT_FALSE(projekt->IsModified());
}

// The file Site.vxc holds the project Area: asked; "Ne" keeps Area, and the next save
// writes Area.vxc into the folder of Site.vxc. "Ano" takes the file's name, which the file
// does not hold yet: the project is not saved, so closing offers to save the new name.
TEST_F(UkladaniTest, AFileNamedOtherwiseThanItsProjectAsksWhichNameToKeep)
{
    projekt->SetName(L"Area");
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const fs::path jinam = os::joinPath(tmp.path(), L"Jinde");
    fs::create_directories(jinam);
    const fs::path site = os::joinPath(jinam, L"Site.vxc");
    fs::copy_file(slozka / "Area.vxc", site);

    struct Pripad {
        int odpoved;
        const wchar_t* nazev;
    };
    for (const Pripad& p : {Pripad{ui::IdNo, L"Area"}, Pripad{ui::IdYes, L"Site"}}) {
        prompter->chooseFile(site);
        prompter->answer(p.odpoved == ui::IdYes ? 0x2 : 0x4, false, L"neodpovídá názvu projektu");
        ASSERT_TRUE(projekt->LoadFromFile(false));
        const ui::Question& q = prompter->asked().back();
        EXPECT_EQ(q.instruction, L"Název datového souboru neodpovídá názvu projektu, upravit název projektu?");
        EXPECT_EQ(q.text, L"Název datového souboru: Site, neodpovídá názvu projektu: Area.\nV případě uložení bude "
                          L"projekt uložen pod názevm projektu!!!");
        EXPECT_EQ(projekt->GetNazev(), p.nazev);
        EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(jinam) + L"/" + p.nazev + L".vxc");
        EXPECT_EQ(projekt->MaNeulozeneZmeny(), p.odpoved == ui::IdYes);
    }
    projekt->SetName(L"Area");
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_TRUE(fs::exists(os::joinPath(jinam, L"Area.vxc")));
}

TEST_F(UkladaniTest, AFileThatCannotBeOpenedLeavesTheProjectAsItWas)
{
    maly();
    const fs::path chybi = os::joinPath(slozka, L"Není.vxc");
    const fs::path slozkaJakoSoubor = os::joinPath(slozka, L"Složka.vxc");
    fs::create_directories(slozkaJakoSoubor);
    for (const fs::path& p : {chybi, slozkaJakoSoubor}) {
        prompter->chooseFile(p);
        prompter->answer(ui::IdOk, false, L"Soubor:");
        EXPECT_FALSE(projekt->LoadFromFile(false));
        const ui::Question& q = prompter->asked().back();
        EXPECT_EQ(q.instruction, L"Nelze otevřít soubor pro čtení");
        EXPECT_EQ(q.text, L"Soubor:" + os::wideFromPath(p));
        EXPECT_EQ(projekt->GetPocet(), 1);
        EXPECT_FALSE(projekt->IsUkladaniPozastaveno());
    }
}

TEST_F(UkladaniTest, OpeningCancelledChangesNothing)
{
    maly();
    prompter->cancelFile();
    EXPECT_FALSE(projekt->LoadFromFile(true));
    EXPECT_TRUE(projekt->IsRezimSlucovani());
    EXPECT_EQ(projekt->GetPocet(), 1);
}

struct PoskozenyPripad {
    const char* jmeno;
    std::string bajty;
    const wchar_t* titulek;
    const wchar_t* text;   // part of the text
};

// A damaged file: the project read so far stays to be seen, but nothing writes it over
// the file it came from until the user saves, opens or starts a project himself.
TEST_F(UkladaniTest, AFailedOpenShowsWhyAndSuspendsSavingWithoutAsking)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string dobry = cti(soubor());
    fs::remove(soubor());
    // A later program's file: a record version above this reader's, the file ending with
    // its checksum, which holds.
    auto sSouctem = [](const std::string& data, uint32_t odchylka = 0) {
        const std::string s = data + std::string(CVyxCut::ZNACKA_SOUCTU);
        const uint32_t soucet = os::crc32(0, s) ^ odchylka;
        return s + std::string{char(soucet), char(soucet >> 8), char(soucet >> 16), char(soucet >> 24)};
    };
    // One bit flipped in the first record's version byte: a version "above" the reader's,
    // but the checksum does not hold.
    std::string bit = dobry;
    bit[0] = char(bit[0] ^ 0x08);
    ASSERT_GT(uint8_t(bit[0]), uint8_t(dobry[0]));
    const PoskozenyPripad pripady[] = {
        {"nulová délka", "", L"Nedefinovaná výjimka", L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka"},
        {"utržený", dobry.substr(0, dobry.size() / 2), L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
        {"vyšší verze", sSouctem(std::string(1, '\x06')), L"Program vyvolal výjimku", L"vyšší verzí programu"},
        {"jeden bit", bit, L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
        {"vyšší verze bez součtu", std::string(1, '\x06'), L"Nedefinovaná výjimka",
         L"poškozený soubor nebo nulová délka"},
        {"vyšší verze se špatným součtem", sSouctem(std::string(1, '\x06'), 1), L"Nedefinovaná výjimka",
         L"poškozený soubor nebo nulová délka"},
        // No version any program writes: junk, not a newer file.
        {"bajty 0xFF", std::string(4096, '\xFF'), L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
        {"náhodné bajty", std::string("\xC3\x17\x8A\x05\xF0\x41\x9E\x22\x6B\xD4\x5D\x90", 12),
         L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
        // What a crash leaves on some file systems: read alone, an empty project of the first
        // versions with 4,004 bytes unread.
        {"nuly", std::string(4096, '\0'), L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
        {"bajt za projektem", dobry + '\0', L"Nedefinovaná výjimka", L"poškozený soubor nebo nulová délka"},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        const fs::path poskozeny = os::joinPath(slozka, L"Přerov sever.vxc");
        zapis(poskozeny, p.bajty);
        prompter->chooseFile(poskozeny);
        prompter->answer(ui::IdOk, false, p.text);
        projekt->ClearModified(0xFFFFFFFF);
        EXPECT_FALSE(projekt->LoadFromFile(false));
        EXPECT_EQ(prompter->asked().back().title, p.titulek);
        EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Error);
        if (p.bajty.empty() || p.bajty[0] == 0) {
            EXPECT_EQ(projekt->GetPocet(), 0) << "the project was emptied before reading";
        }
        EXPECT_TRUE(projekt->IsUkladaniPozastaveno());
        // New routes still find their bedding and surround.
        EXPECT_EQ(projekt->GetSeznamLozi().GetPocet(), 4u);
        EXPECT_EQ(projekt->GetSeznamObsypu().GetPocet(), 3u);

        // The autosave and the save without asking leave the file alone, also when the
        // partial project carries the file's name.
        projekt->SetName(L"Přerov sever");
        if (!projekt->NajdiPotomka(L"Kanalizace"))
            maly();
        EXPECT_FALSE(projekt->UlozitBezDotazu());
        EXPECT_EQ(cti(poskozeny), p.bajty);
        EXPECT_FALSE(fs::exists(bak()) && !fs::is_empty(bak()));

        // The user's own save asks first: "Ne", the default, leaves the file and the
        // suspension; "Ano" is his word.
        prompter->answer(ui::IdNo, false, L"přepsán neúplnými daty");
        EXPECT_FALSE(projekt->SaveToFile(true));
        EXPECT_EQ(prompter->asked().back().defaultButton, ui::IdNo);
        EXPECT_EQ(prompter->asked().back().text,
                  L"Projekt nebyl ze souboru načten celý, soubor je poškozený.\nUložením bude soubor projektu " +
                      os::wideFromPath(poskozeny) + L" přepsán neúplnými daty.\nPřesto uložit?");
        EXPECT_EQ(cti(poskozeny), p.bajty);
        EXPECT_TRUE(projekt->IsUkladaniPozastaveno());
        prompter->answer(ui::IdYes, false, L"přepsán neúplnými daty");
        ASSERT_TRUE(projekt->SaveToFile(true));
        EXPECT_FALSE(projekt->IsUkladaniPozastaveno());
        EXPECT_EQ(cti(zaloha(1)), p.bajty);
        projekt->SetModified(ZMENA_STRUKTURA);
        EXPECT_TRUE(projekt->UlozitBezDotazu());
        fs::remove_all(bak());
        projekt->VymazProjekt();
    }
}

// A parcel of any area, saved with "K.ú. podle pozemku" on or off, opens again with the
// whole project. An area whose low bytes are FF FE FF (-257, 16776959) saved with the switch
// off was read as a municipality's text, the read ran past the record and the project could
// not be opened.
TEST_F(UkladaniTest, AParcelOfAnyAreaOpensAgainWithTheWholeProject)
{
    maly();
    const int32_t plochy[] = {0, -257, 16776959, 0x7FFFFEFF, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()};
    for (bool prepinac : {false, true})
        for (int32_t vymera : plochy) {
            SCOPED_TRACE(std::to_string(vymera) + (prepinac ? " switch on" : " switch off"));
            CVyxTabulkyPopisu& tabulky = projekt->GetTabulkyPopisu();
            tabulky.bObecPodlePozemku = prepinac;
            STblItem* obec = PridejPolozkuTabulky(tabulky[2], L"Bochoř").first;
            auto* p = static_cast<STblPozItem*>(PridejPolozkuTabulky(tabulky[1], L"1301").first);
            p->SetObec(obec);
            p->SetVymera(vymera);
            p->SetDruhPozemku(5);
            projekt->SetModified(ZMENA_STRUKTURA);
            ASSERT_TRUE(projekt->SaveToFile(false));

            prompter->chooseFile(soubor());
            ASSERT_TRUE(projekt->LoadFromFile(false)) << os::toUtf8(posledni());
            EXPECT_NE(projekt->NajdiPotomka(L"Kanalizace"), nullptr);
            const CVyxTabulkyPopisu& nactene = projekt->GetTabulkyPopisu();
            EXPECT_EQ(nactene.bObecPodlePozemku, prepinac);
            auto* zpet = dynamic_cast<STblPozItem*>(nactene[1].Najdi(L"1301"));
            ASSERT_NE(zpet, nullptr);
            EXPECT_EQ(zpet->GetVymera(), vymera);
            EXPECT_EQ(zpet->GetDruhPozemku(), 5);
            EXPECT_EQ(zpet->GetObec(), nactene[2].Najdi(L"Bochoř")) << "the link stays whatever the switch";
            EXPECT_EQ(nactene[2].GetPocet(), 1u);
        }
}

// After a failed open the partial project is left changed, so that closing asks. The
// answer "Ano" to the quit question (its default) still asks before the damaged file is
// overwritten; a save into another file the user chose is his word and ends the suspension.
TEST_F(UkladaniTest, AfterAFailedOpenClosingDoesNotOverwriteTheDamagedFileUnasked)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const fs::path otevreny = soubor();
    const std::string dobry = cti(otevreny);
    // Damaged after the last values: the networks are read, the file is not.
    const std::string poskozeny = poskozenyZaPoslednimUdajem(dobry);
    zapis(otevreny, poskozeny);
    prompter->chooseFile(otevreny);
    prompter->answer(ui::IdOk, false, L"poškozený soubor");
    ASSERT_FALSE(projekt->LoadFromFile(false));
    ASSERT_NE(projekt->NajdiPotomka(L"Kanalizace"), nullptr);
    ASSERT_TRUE(projekt->MaNeulozeneZmeny());

    // The quit question and the one after a critical error.
    for (const bool kriticka : {false, true}) {
        SCOPED_TRACE(kriticka);
        prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?");
        prompter->answer(ui::IdNo, false, L"přepsán neúplnými daty");
        projekt->NabidniUlozeni(kriticka);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(cti(otevreny), poskozeny);
        EXPECT_TRUE(projekt->IsUkladaniPozastaveno());
        projekt->SetModified(ZMENA_STRUKTURA);
    }

    // Saved elsewhere: no question, the damaged file stays, saving is the user's again.
    const fs::path jinam = os::joinPath(slozka, L"Obnovený.vxc");
    prompter->chooseFile(jinam);
    ASSERT_TRUE(projekt->SaveAs());
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(cti(otevreny), poskozeny);
    EXPECT_TRUE(fs::exists(jinam));
    EXPECT_FALSE(projekt->IsUkladaniPozastaveno());
    projekt->SetModified(ZMENA_STRUKTURA);
    EXPECT_TRUE(projekt->UlozitBezDotazu());
}

// A project whose material differs from the user's catalogue asks whether the catalogue
// takes it. The answer changes the user's catalogue file only once the whole project has
// been read: a refused open writes no file.
TEST_F(UkladaniTest, TheCatalogueTakesAProjectsMaterialOnlyFromAFileReadWhole)
{
    maly();
    CVyxProfil* profil = nullptr;
    for (const auto& [nazev, material] : projekt->GetMaterialy().GetMaterialy())
        for (const auto& [dn, p] : material->GetProfily())
            if (!profil && p->JePouzivan())
                profil = p.get();
    ASSERT_NE(profil, nullptr);
    profil->NastavStenu(profil->GetStena() + 5.0f);
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string dobry = cti(soubor());
    const fs::path uzivatelsky = os::joinPath(os::pathFromWide(katalog.data), L"Vuvuvadaz/Potrubi_2026.vxp");
    const std::string puvodni = cti(uzivatelsky);

    // A file refused at its sum is refused before its materials are merged: no question.
    const struct {
        const char* co;
        std::string bajty;
        bool otevreno;
        bool dotaz;
    } pripady[] = {
        {"utržený", dobry.substr(0, dobry.size() - 4), false, false},
        {"bajt za projektem", dobry + '\0', false, false},
        {"poškozený za posledním údajem", poskozenyZaPoslednimUdajem(dobry), false, true},
        {"celý", dobry, true, true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        zapis(soubor(), p.bajty);
        projekt->ClearModified(0xFFFFFFFF);
        prompter->chooseFile(soubor());
        if (p.dotaz)
            prompter->answer(0x2, false, L"Přepsat materiál");
        if (!p.otevreno)
            prompter->answer(ui::IdOk, false, L"poškozený soubor");
        EXPECT_EQ(projekt->LoadFromFile(false), p.otevreno);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(cti(uzivatelsky) != puvodni, p.otevreno);
    }
}

// Memory running out while a file is read is no damaged file: it is shown as the exception
// it is.
TEST_F(UkladaniTest, OutOfMemoryWhileOpeningIsShownAsTheException)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    modeltest::FakeHlavniDialog dialog;
    // The bar's first step comes before the read, the second inside it.
    dialog.priKroku = [&] {
        if (dialog.kroku == 2)
            throw std::bad_alloc();
    };
    prompter->chooseFile(soubor());
    prompter->answer(ui::IdOk, false, L"bad_alloc");
    EXPECT_FALSE(projekt->LoadFromFile(false));
    ASSERT_FALSE(prompter->asked().empty());
    EXPECT_EQ(prompter->asked().back().title, L"Program vyvolal výjimku");
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Error);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(projekt->IsUkladaniPozastaveno());
}

TEST_F(UkladaniTest, StartingOrOpeningAProjectEndsTheSuspension)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const fs::path ulozeny = soubor();
    const fs::path prazdny = os::joinPath(slozka, L"prázdný.vxc");
    zapis(prazdny, "");

    auto neuspesne = [&] {
        prompter->chooseFile(prazdny);
        prompter->answer(ui::IdOk);
        ASSERT_FALSE(projekt->LoadFromFile(false));
        ASSERT_TRUE(projekt->IsUkladaniPozastaveno());
    };
    neuspesne();
    projekt->InitFromDrawing();
    EXPECT_FALSE(projekt->IsUkladaniPozastaveno()) << "a new project";

    neuspesne();
    prompter->chooseFile(ulozeny);
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_FALSE(projekt->IsUkladaniPozastaveno()) << "a project opened";

    prompter->chooseFile(prazdny);
    prompter->answer(ui::IdOk);
    EXPECT_FALSE(projekt->LoadFromFile(true));
    EXPECT_FALSE(projekt->IsUkladaniPozastaveno()) << "a failed merge leaves the project whole";
    neuspesne();
    prompter->chooseFile(prazdny);
    prompter->answer(ui::IdOk);
    EXPECT_FALSE(projekt->LoadFromFile(true));
    EXPECT_TRUE(projekt->IsUkladaniPozastaveno()) << "a partial project stays partial";
}

// ---------------------------------------------------------------------------------------
// Merging

// A merge adds the data only: the project keeps its name, its own values and its folder,
// so the next save goes to its own file, not over the merged one.
TEST_F(UkladaniTest, MergingKeepsTheProjectsOwnNameValuesAndFolder)
{
    projekt->SetName(L"Cizí");
    maly(L"Kanalizace");
    projekt->SetVyskaZTI(245.5);
    projekt->SetPricitani(true, 200);
    projekt->SetBodRezu(cad::Point2d(10, 20));
    projekt->m_iUlozena5 = 7;
    const fs::path jinam = os::joinPath(tmp.path(), L"Cizí projekt");
    fs::create_directories(jinam);
    projekt->SetDatovyAdresar(os::wideFromPath(jinam) + L"/");
    ASSERT_TRUE(projekt->SaveToFile(false));
    const fs::path cizi = os::joinPath(jinam, L"Cizí.vxc");

    projekt->VymazProjekt();
    projekt->InitFromDrawing();
    projekt->SetName(L"Vlastní");
    projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    maly(L"Kanalizace");
    projekt->SetVyskaZTI(0.0);
    projekt->SetPricitani(false, 0);
    projekt->SetBodRezu(cad::Point2d(0, 0));
    projekt->m_iUlozena5 = 100;
    projekt->ClearModified(0xFFFFFFFF);

    modeltest::FakeHlavniDialog dialog;
    prompter->chooseFile(cizi);
    ASSERT_TRUE(projekt->LoadFromFile(true));
    EXPECT_TRUE(projekt->IsRezimSlucovani());
    EXPECT_EQ(projekt->GetNazev(), L"Vlastní");
    EXPECT_EQ(projekt->GetDatovyAdresar(), os::wideFromPath(slozka) + L"/");
    EXPECT_EQ(projekt->GetVyskaZTI(), 0.0);
    EXPECT_FALSE(projekt->GetPricitat());
    EXPECT_EQ(projekt->GetBodRezu().x, 0.0);
    EXPECT_EQ(projekt->m_iUlozena5, 100);
    EXPECT_EQ(std::find(dialog.volani.begin(), dialog.volani.end(), L"vymaz stromy"), dialog.volani.end());
    EXPECT_EQ(dialog.volani.back(), L"reset");
    EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(slozka) + L"/Vlastní.vxc");
}

// The merged networks arrive under numbered names and mark the project changed.
TEST_F(UkladaniTest, MergingAddsTheNetworksOfTheFile)
{
    maly(L"Kanalizace");
    ASSERT_TRUE(projekt->SaveToFile(false));
    projekt->ClearModified(0xFFFFFFFF);
    prompter->chooseFile(soubor());
    ASSERT_TRUE(projekt->LoadFromFile(true));
    EXPECT_NE(projekt->NajdiPotomka(L"Kanalizace"), nullptr);
    EXPECT_NE(projekt->NajdiPotomka(L"Kanalizace_1"), nullptr);
    EXPECT_TRUE(projekt->IsModified());
}

// ---------------------------------------------------------------------------------------
// Terrain records

struct TerenPripad {
    const char* jmeno;
    int32_t priznakTam, priznakPrichozi;
    double vyskaPrichozi;
    double vyska;   // layer 0 afterwards
    int32_t priznak;
};

TEST_F(UkladaniTest, ARecordArrivingAtATakenPositionIsMergedByTheStrongerOrigin)
{
    const TerenPripad pripady[] = {
        {"entered beats interpolated", TER_INTERPOLACE, TER_UZIVATEL, 222.0, 222.0, TER_UZIVATEL},
        {"interpolated loses to 3D", TER_3D, TER_INTERPOLACE, 222.0, 111.0, TER_3D},
        {"equal origins keep the record there", TER_UZIVATEL, TER_UZIVATEL, 222.0, 111.0, TER_UZIVATEL},
        {"a stronger origin without a height clears it", TER_INTERPOLACE, TER_UZIVATEL, -1000.0, -1000.0, 0},
    };
    const cad::Point2d p(-745000.5, -1045000.25);
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.jmeno);
        projekt->GetTereny().Vymaz();
        nastaveni.m_Odpovedi.clear();
        CVyxTer* tam = projekt->GetTer(p);
        tam->SetVyska(0, 111.0, c.priznakTam);
        auto prichozi = std::make_unique<CVyxTer>(nullptr, cad::Point2d(p.x + 5e-6, p.y - 5e-6));
        prichozi->SetVyska(0, c.vyskaPrichozi, c.priznakPrichozi);
        prichozi->SetVyska(2, 300.0, TER_UZIVATEL);
        prompter->answer(0x1, true, L"stejné souřadnici");
        EXPECT_FALSE(projekt->PridejTer(prichozi, false));
        ASSERT_NE(prichozi, nullptr) << "the caller lets it go";
        EXPECT_EQ(tam->GetVyska(0), c.vyska);
        EXPECT_EQ(tam->GetPriznak(0), c.priznak);
        EXPECT_EQ(tam->GetVyska(2), 300.0);
        EXPECT_EQ(projekt->GetTereny().size(), 1u);
        const ui::Question& q = prompter->asked().back();
        EXPECT_EQ(q.instruction, L"Pokus o vložení duplicitního terénního bodu - neočekávaná chyba programu");
        EXPECT_EQ(q.icon, ui::Icon::Error);
        // The ticked box keeps the warning away from then on.
        auto dalsi = std::make_unique<CVyxTer>(nullptr, p);
        EXPECT_FALSE(projekt->PridejTer(dalsi, false));
    }
}

TEST_F(UkladaniTest, InMergeModeTheRecordThereStaysAndNothingIsAsked)
{
    const cad::Point2d p(100.0, 200.0);
    CVyxTer* tam = projekt->GetTer(p);
    tam->SetVyska(0, 111.0, TER_INTERPOLACE);
    auto prichozi = std::make_unique<CVyxTer>(nullptr, p);
    prichozi->SetVyska(0, 222.0, TER_UZIVATEL);
    EXPECT_FALSE(projekt->PridejTer(prichozi, true));
    EXPECT_EQ(tam->GetVyska(0), 111.0);
    EXPECT_TRUE(prompter->asked().empty());

    auto novy = std::make_unique<CVyxTer>(nullptr, cad::Point2d(101.0, 200.0));
    CVyxTer* vlozeny = novy.get();
    EXPECT_TRUE(projekt->PridejTer(novy, true));
    EXPECT_EQ(novy, nullptr);
    EXPECT_EQ(vlozeny->GetProjekt(), projekt.get());
    EXPECT_EQ(projekt->NajdiTer(cad::Point2d(101.0, 200.0)), vlozeny);
}

// A merged file's route ending where the project's route has a point: the project's
// record there stays and keeps its heights, and takes the file's heights only in the layers
// where it has none, so that what the file's points stood on is not lost.
TEST_F(UkladaniTest, AMergeFillsOnlyTheLayersTheProjectsRecordLacks)
{
    CVyxSit* s = maly(L"Kanalizace");
    CVyxTer* konec = bod(static_cast<CVyxTrasa*>(s->NajdiPotomka(L"A")), 1)->GetTer();
    konec->SetVyska(0, 250.3, TER_UZIVATEL);
    konec->SetVyska(1, 248.0, TER_UZIVATEL);
    ASSERT_TRUE(projekt->SaveToFile(false));
    // The project's own state at that point: no surface height, another invert height.
    konec->SetVyska(0, -1000.0, 0);
    konec->SetVyska(1, 240.0, TER_INTERPOLACE);

    prompter->chooseFile(soubor());
    ASSERT_TRUE(projekt->LoadFromFile(true));
    const auto* prisla = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Kanalizace_1"));
    ASSERT_NE(prisla, nullptr);
    CVyxBod* jejiKonec = bod(static_cast<CVyxTrasa*>(prisla->NajdiPotomka(L"A")), 1);
    EXPECT_EQ(jejiKonec->GetTer(), konec) << "the file's point stands on the project's record";
    EXPECT_EQ(konec->GetVyska(0), 250.3);
    EXPECT_EQ(konec->GetPriznak(0), TER_UZIVATEL);
    EXPECT_EQ(konec->GetVyska(1), 240.0) << "a height the project has stays";
    EXPECT_EQ(konec->GetPriznak(1), TER_INTERPOLACE);
    EXPECT_EQ(konec->GetVyska(2), -1000.0);
    EXPECT_EQ(konec->GetPriznak(2), 0);
}

// ---------------------------------------------------------------------------------------
// The drawing's folder

TEST_F(UkladaniTest, TheDrawingFolderTestWritesAndRemovesItsFile)
{
    EXPECT_EQ(projekt->TestWritable(), os::wideFromPath(slozka) + L"/");
    EXPECT_FALSE(fs::exists(slozka / "__arx_write_test.tmp"));

    host.documents().currentDocument().setPath(os::joinPath(tmp.path(), L"Neexistuje/v.dxf"), false);
    EXPECT_EQ(projekt->TestWritable(), L"") << "a drawing never saved";
    host.documents().currentDocument().setPath(os::joinPath(tmp.path(), L"Neexistuje/v.dxf"), true);
    EXPECT_EQ(bodytest::zpravaVyjimky([&] { projekt->TestWritable(); }),
              "Výkres je uložen v adresářové cestě, která není určena pro čtení");
}

TEST_F(UkladaniTest, ADrawingFolderThatCannotBeWrittenIsRefusedForASavedDrawing)
{
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    JenProCteni zamceno(slozka);
    EXPECT_EQ(bodytest::zpravaVyjimky([&] { projekt->TestWritable(); }),
              "Výkres je uložen v adresářové cestě, která není určena pro čtení");
}

} // namespace
