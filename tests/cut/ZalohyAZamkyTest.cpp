// Saves where the usual protection is missing or refused: another program's lock (and the
// save elsewhere it leads to, also as the program ends), a file system without second names
// (a stick's FAT) and one without locks. Every version that was saved stays in a file, and
// the edits of this run are never left in memory alone.
#include "SouborProjektuFixture.h"

#include "os/FileSave.h"
#include "os/Text.h"
#include "support/LockingProcess.h"
#include "support/SmallFileSystem.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace souborytest;

namespace {

// Puts the test hooks of the saves back when a test ends.
struct Haky {
    ~Haky()
    {
        os::setSaveTurnLockCallForTests(nullptr);
        os::setSaveTurnWaitForTests(std::nullopt);
        os::setNameOperationsForTests(nullptr);
    }
};

// The name operations of a file system without second names (FAT): link() is refused.
// `poOperaci` runs after each rename or link that succeeded, with its target.
class BezDruhychJmen : public os::NameOperations {
public:
    explicit BezDruhychJmen(bool druheJmeno = false) : m_DruheJmeno(druheJmeno) {}
    int link(const fs::path& z, const fs::path& na) override
    {
        if (!m_DruheJmeno)
            return EPERM;
        const int r = os::NameOperations::link(z, na);
        if (r == 0 && poOperaci)
            poOperaci(na);
        return r;
    }
    int rename(const fs::path& z, const fs::path& na) override
    {
        const int r = os::NameOperations::rename(z, na);
        if (r == 0 && poOperaci)
            poOperaci(na);
        return r;
    }
    std::function<void(const fs::path&)> poOperaci;

private:
    bool m_DruheJmeno;
};

class ZalohyTest : public SouborTest {
protected:
    // The backups from 1 on, "" where there is none.
    std::vector<std::string> zalohy() const
    {
        std::vector<std::string> v;
        for (int n = 1; n <= 7; ++n)
            v.push_back(fs::exists(zaloha(n)) ? cti(zaloha(n)) : "");
        return v;
    }
    // The project file "soubor 7" with backups "soubor 6" (1) to "soubor 1" (6).
    void retez()
    {
        maly();
        for (int k = 1; k <= 6; ++k) {
            zapis(soubor(), "soubor " + std::to_string(k));
            projekt->SetModified(ZMENA_STRUKTURA);
            ASSERT_TRUE(projekt->SaveToFile(false)) << k;
        }
        zapis(soubor(), "soubor 7");
        ASSERT_EQ(zalohy(), (std::vector<std::string>{"soubor 6", "soubor 5", "soubor 4", "soubor 3", "soubor 2",
                                                      "soubor 1", ""}));
    }
    // Hidden files left in the backup folder (a backup set aside, a copy being made).
    std::vector<fs::path> skryteVZalohach() const
    {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(bak()))
            if (os::utf8FromPath(e.path().filename()).rfind(".", 0) == 0)
                v.push_back(e.path());
        return v;
    }
};

// Forks a child that runs `prace` and ends; true when it ended with 0 (a save killed by a
// test double ends so right after the operation it waited for).
bool vDiteti(const std::function<int()>& prace)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int kod = 3;
        try {
            kod = prace();
        } catch (...) {
            kod = 2;
        }
        ::_exit(kod);
    }
    if (pid < 0)
        return false;
    int stav = 0;
    while (::waitpid(pid, &stav, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(stav) && WEXITSTATUS(stav) == 0;
}

// ---------------------------------------------------------------------------------------
// Another program's lock

// While another program holds the project file locked, "Uložit jinam" proposes a free name
// beside the project (Enter saves there) and never takes the locked file: chosen by hand,
// it is refused and the dialog comes again. A file saved over there keeps its backups as
// the project file keeps its own.
TEST_F(ZalohyTest, SavingElsewhereAfterALockNeverReplacesTheLockedFile)
{
    Haky haky;
    os::setSaveTurnWaitForTests(std::chrono::milliseconds(30));
    maly();
    zapis(soubor(), "předchozí");
    const fs::path zamceny = soubor();
    const std::vector<std::string> pred = {cti(zamceny)};
    vxtest::LockingProcess drzitel(zamceny, F_OFD_SETLK, F_WRLCK);
    ASSERT_TRUE(drzitel.locked());

    // Enter on what the file dialog proposes.
    prompter->answer(11, false, L"je zamčen jiným programem").acceptProposedFile();
    EXPECT_TRUE(projekt->SaveToFile(false));
    ASSERT_EQ(prompter->fileRequests().size(), 1u);
    EXPECT_EQ(prompter->fileRequests()[0].fileName, L"Přerov sever (2)");
    EXPECT_EQ(prompter->fileRequests()[0].folder, slozka / "");
    EXPECT_EQ(cti(zamceny), "předchozí") << "the locked file was saved over";
    EXPECT_FALSE(fs::exists(os::joinPath(bak(), L"Přerov sever_bak1.vxc")));
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever (2)");
    // The file holds the project under the name it took.
    EXPECT_EQ(cti(os::joinPath(slozka, L"Přerov sever (2).vxc")), obraz());
    EXPECT_FALSE(projekt->IsModified());

    // The locked file chosen by hand is refused; another project's file saved over is kept
    // as its backup 1.
    projekt->SetName(L"Přerov sever");
    projekt->SetModified(ZMENA_STRUKTURA);
    const fs::path cizi = os::joinPath(slozka, L"Jiný projekt.vxc");
    zapis(cizi, "jiný projekt");
    prompter->answer(11, false, L"je zamčen jiným programem")
        .chooseFile(zamceny)
        .answer(ui::IdOk, false, L"nelze projekt uložit")
        .chooseFile(cizi);
    EXPECT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(prompter->fileRequests().back().fileName, L"Přerov sever (3)") << "(2) is taken now";
    EXPECT_EQ(cti(zamceny), "předchozí");
    EXPECT_EQ(cti(os::joinPath(bak(), L"Jiný projekt_bak1.vxc")), "jiný projekt");
    EXPECT_EQ(projekt->GetNazev(), L"Jiný projekt");
    EXPECT_EQ(cti(cizi), obraz());
}

// As the program ends, giving up the save of a locked project file would leave the edits
// in memory alone: "Uložit jinam" is the default there, and when the user still gives up,
// the project goes to a free name beside its file and the user learns which.
TEST_F(ZalohyTest, AtTheEndALockedProjectFileLeavesTheEditsInAFileBesideIt)
{
    Haky haky;
    os::setSaveTurnWaitForTests(std::chrono::milliseconds(30));
    maly();
    zapis(soubor(), "předchozí");
    const fs::path zamceny = soubor();
    // The copy is the project, naming in its second spare string the file it belongs to.
    projekt->m_strRezerva2 = std::wstring(CVyxCut::ZNACKA_OBNOVY) + os::wideFromPath(zamceny);
    const std::string ulozeny = obraz();
    projekt->m_strRezerva2.clear();
    vxtest::LockingProcess drzitel(zamceny, F_OFD_SETLK, F_WRLCK);
    ASSERT_TRUE(drzitel.locked());

    prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?")
        .answer(ui::IdCancel, false, L"je zamčen jiným programem")
        .answer(ui::IdOk, false, L"Rozpracovaný projekt je uložen do souboru");
    projekt->NabidniUlozeni(false);
    ASSERT_GE(prompter->asked().size(), 3u);
    EXPECT_EQ(prompter->asked()[1].defaultButton, 11) << "saving elsewhere is the default as the program ends";
    const fs::path obnova = os::joinPath(slozka, L"Přerov sever (2).vxc");
    EXPECT_EQ(prompter->asked()[2].text, L"Projekt nebyl uložen do souboru " + os::wideFromPath(zamceny) +
                                             L".\nRozpracovaný projekt je uložen do souboru " +
                                             os::wideFromPath(obnova) + L".");
    EXPECT_EQ(cti(obnova), ulozeny);
    EXPECT_EQ(cti(zamceny), "předchozí");
    EXPECT_TRUE(docasne().empty());

    // In the middle of the work giving up stays the default: the edits are still in memory.
    projekt->SetModified(ZMENA_STRUKTURA);
    prompter->answer(ui::IdCancel, false, L"je zamčen jiným programem");
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(prompter->asked().back().defaultButton, ui::IdCancel);
}

// Another program's flock on the project file holds a save off as its record lock does.
TEST_F(ZalohyTest, AFlockOfAnotherProgramHoldsTheSaveOff)
{
    Haky haky;
    os::setSaveTurnWaitForTests(std::chrono::milliseconds(30));
    maly();
    zapis(soubor(), "předchozí");
    for (short druh : {short(LOCK_SH), short(LOCK_EX)}) {
        SCOPED_TRACE(druh == LOCK_SH ? "shared" : "exclusive");
        projekt->SetModified(ZMENA_STRUKTURA);
        vxtest::LockingProcess drzitel(soubor(), vxtest::LockingProcess::Flock, druh);
        ASSERT_TRUE(drzitel.locked());
        prompter->answer(ui::IdCancel, false,
                         L"Zámek drží: program " + os::fromUtf8(vxtest::LockingProcess::programName()) +
                             L" (proces " + std::to_wstring(drzitel.pid()));
        EXPECT_FALSE(projekt->SaveToFile(false));
        EXPECT_EQ(cti(soubor()), "předchozí");
        EXPECT_FALSE(fs::exists(zaloha(1)));
    }
    // Let go, the file is saved as always.
    EXPECT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(cti(zaloha(1)), "předchozí");
}

// ---------------------------------------------------------------------------------------
// The chain of backups

// The oldest backup steps aside while the chain shifts and goes once the save succeeded:
// nothing of it is left in the backup folder.
TEST_F(ZalohyTest, TheOldestBackupSetAsideGoesOnceTheSaveSucceeded)
{
    retez();
    if (HasFatalFailure())
        return;
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(zalohy(), (std::vector<std::string>{"soubor 7", "soubor 6", "soubor 5", "soubor 4", "soubor 3",
                                                  "soubor 2", ""}));
    EXPECT_TRUE(skryteVZalohach().empty()) << os::utf8FromPath(skryteVZalohach().front());
    EXPECT_TRUE(docasne().empty());
}

// Where the file system has no second names (a stick's FAT), backup 1 is a copy made under
// a temporary name and named once whole. A save killed right after the copy took its name
// leaves the project file's version a second time; the next save knows it for the project
// file's (same size, time and bytes) and keeps that version once. After three such kills
// the chain holds each version once, the newest first.
TEST_F(ZalohyTest, WithoutSecondNamesAKillAfterTheCopyLeavesNoVersionTwice)
{
    Haky haky;
    auto fat = std::make_shared<BezDruhychJmen>();
    os::setNameOperationsForTests(fat);
    retez();
    if (HasFatalFailure())
        return;
    for (int k = 7; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const fs::path prvni = zaloha(1);
        projekt->SetModified(ZMENA_STRUKTURA);
        const bool zabit = vDiteti([&] {
            fat->poOperaci = [&](const fs::path& cil) {
                if (cil == prvni)
                    ::_exit(0);
            };
            projekt->SaveToFile(false);
            return 1;
        });
        ASSERT_TRUE(zabit) << "the save was not killed after its copy became backup 1";
        ASSERT_EQ(cti(zaloha(1)), "soubor " + std::to_string(k)) << "the copy as the kill left it";
        ASSERT_EQ(cti(soubor()), "soubor " + std::to_string(k));

        ASSERT_TRUE(projekt->SaveToFile(false));
        EXPECT_EQ(cti(soubor()), obraz());
        zapis(soubor(), "soubor " + std::to_string(k + 1));
    }
    EXPECT_EQ(zalohy(), (std::vector<std::string>{"soubor 9", "soubor 8", "soubor 7", "soubor 6", "soubor 5",
                                                  "soubor 4", ""}));
    EXPECT_TRUE(skryteVZalohach().empty());
    // A backup copied where there are no second names shows when its version was saved.
    struct stat a {}, b {};
    ASSERT_EQ(::stat(soubor().c_str(), &a), 0);
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    ASSERT_EQ(::stat(zaloha(1).c_str(), &b), 0);
    EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
    EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec);
}

// ---------------------------------------------------------------------------------------
// A file system without locks

// Without locks two saves of one project are not kept apart. One save (the user's) is
// paused right after it linked backup 1 while another program's save of the same project
// runs whole; the paused save then finds a version it has not seen in the project file,
// replaces nothing, says so and offers to save elsewhere. Every saved version is in a file.
TEST_F(ZalohyTest, WithoutLocksAPausedSaveDoesNotReplaceAVersionItHasNotSeen)
{
    Haky haky;
    os::setSaveTurnLockCallForTests([](int) { return ENOLCK; });
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false)) << "the first save makes the file, nothing is asked";
    const std::string prvni = cti(soubor());

    auto pauza = std::make_shared<BezDruhychJmen>(true);
    os::setNameOperationsForTests(pauza);
    const fs::path prvniZaloha = zaloha(1);
    const fs::path jinyObraz = tmp.path() / "obraz jiného programu";
    bool pozastaveno = false;
    pauza->poOperaci = [&](const fs::path& cil) {
        if (cil != prvniZaloha || pozastaveno)
            return;
        pozastaveno = true;
        // The other program: the same project with an edit of its own, saved whole; what it
        // was asked goes to a file for the report.
        const fs::path otazkyJineho = tmp.path() / "otázky jiného programu";
        const bool ulozeno = vDiteti([&] {
            sLomy(trasa(static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Kanalizace")), L"Jiný"), {{5, 5}, {6, 6}});
            zapis(jinyObraz, obraz());
            const std::size_t pred = prompter->asked().size();
            bool ok = false;
            std::string zprava;
            try {
                ok = projekt->SaveToFile(false);
            } catch (const std::exception& e) {
                zprava = e.what();
            }
            for (std::size_t i = pred; i < prompter->asked().size(); ++i)
                zprava += "|" + prompter->asked()[i].describe();
            zapis(otazkyJineho, zprava);
            return ok ? 0 : 1;
        });
        EXPECT_TRUE(ulozeno) << "the other program's save: " << cti(otazkyJineho);
    };
    sLomy(trasa(static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Kanalizace")), L"Můj"), {{7, 7}, {8, 8}});
    const std::string muj = obraz();
    const std::wstring otazka = L"Soubor projektu " + os::wideFromPath(soubor()) +
                                L" nelze zamknout, úložiště zámky nepodporuje.";
    prompter->answer(ui::IdYes, false, otazka)
        .answer(ui::IdCancel, false,
                L"Soubor projektu " + os::wideFromPath(soubor()) +
                    L" mezitím uložil jiný program (úložiště zámky nepodporuje).\nProjekt nebyl uložen, aby se verze "
                    L"jiného programu neztratila. Uložit projekt jinam?");
    EXPECT_FALSE(projekt->SaveToFile(false));
    ASSERT_TRUE(pozastaveno);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(prompter->asked()[0].defaultButton, ui::IdNo) << "saving without a lock is not the default";
    EXPECT_EQ(prompter->asked()[1].buttons.front().caption, L"Uložit jinam");
    const std::string jiny = cti(jinyObraz);
    EXPECT_EQ(cti(soubor()), jiny) << "the other program's version was replaced";
    EXPECT_EQ(cti(zaloha(1)), prvni);
    EXPECT_NE(jiny, muj);
    EXPECT_TRUE(projekt->IsModified()) << "the user's edits are still to be saved";
    EXPECT_TRUE(docasne().empty());
}

// Without locks a save replaces only the version this program last read or wrote: a file
// another program wrote since (or one never read) is left as it is. The answer to the
// question is kept for the file on its file system; another file system mounted there is
// asked about again.
TEST_F(ZalohyTest, WithoutLocksOnlyAVersionThisProgramSawIsReplaced)
{
    Haky haky;
    os::setSaveTurnLockCallForTests([](int) { return ENOLCK; });
    maly();
    zapis(soubor(), "nikdy nenačtený");
    prompter->answer(ui::IdYes, false, L"úložiště zámky nepodporuje.\nUkládá")
        .answer(ui::IdCancel, false, L" tento program nenačetl ani neuložil (úložiště zámky nepodporuje).");
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(cti(soubor()), "nikdy nenačtený");
    EXPECT_FALSE(fs::exists(zaloha(1)));

    // Opened, the file is the one seen: it is replaced and kept as backup 1, and asked about
    // no more.
    prompter->chooseFile(soubor()).answer(ui::IdNo, false, L"Uložit rozpracovaný projekt do souboru?");
    vxtest::writeFile(soubor(), obraz());
    const std::string otevreny = cti(soubor());
    ASSERT_TRUE(projekt->LoadFromFile(false));
    projekt->SetModified(ZMENA_STRUKTURA);
    const std::size_t otazek = prompter->asked().size();
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(prompter->asked().size(), otazek);
    EXPECT_EQ(cti(zaloha(1)), otevreny);

    // Saved by this program, it is seen as well; written by another one since, it is not.
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    zapis(soubor(), "jiný program");
    prompter->answer(ui::IdCancel, false, L" mezitím uložil jiný program");
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(cti(soubor()), "jiný program");

    // Another file system mounted over the folder: asked again.
    const std::string r = vxtest::answerOnASmallFileSystem(slozka, "size=4m", [&] {
        zapis(soubor(), "na jiném disku");
        prompter->answer(ui::IdNo, false, L"úložiště zámky nepodporuje.\nUkládá");
        const bool ulozeno = projekt->SaveToFile(false);
        return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + cti(soubor()) + "|" +
               std::to_string(prompter->pendingAnswers());
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "neuloženo|na jiném disku|0");
}

} // namespace
