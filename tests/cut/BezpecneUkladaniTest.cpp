// A save never costs the user his project file: a process killed in the middle of a save,
// a disk that fills up and a folder that cannot be written all leave the project file
// whole (the old one or the new one) and the backups as they were or shifted whole.
#include "SouborProjektuFixture.h"

#include "support/OrdinaryUser.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

using namespace souborytest;

namespace {

class BezpecneUkladaniTest : public SouborTest {
protected:
    // Networks of routes with many break points, so that a save takes a while.
    void velky(int siti, int tras, int bodu)
    {
        for (int s = 0; s < siti; ++s) {
            CVyxSit* n = sit(SIT_KAN_SPL, 0, L"Stoka " + std::to_wstring(s));
            for (int t = 0; t < tras; ++t) {
                CVyxTrasa* tr = trasa(n, L"T" + std::to_wstring(t));
                for (int b = 0; b < bodu; ++b)
                    lom(tr, 1000.0 * s + 10.0 * b, 20.0 * t + (b % 2));
            }
        }
    }
    std::string zalohaPuvodni(int n) const { return "záloha " + std::to_string(n); }
    // The project file and six backups as they are before every save of the test.
    void vychoziStav(const std::string& puvodni)
    {
        // Removed first: a kill between the two steps of a save leaves backup 1 and the
        // project file as two names of one file, which writing in place would change both.
        for (const auto& p : docasne())
            fs::remove(p);
        fs::remove(soubor());
        zapis(soubor(), puvodni);
        fs::create_directories(bak());
        for (int n = 1; n <= 7; ++n)
            fs::remove(zaloha(n));
        for (int n = 1; n <= 6; ++n)
            zapis(zaloha(n), zalohaPuvodni(n));
    }
    // The backups are each a whole earlier file, shifted or not: every earlier backup
    // but the sixth is at its number or the next, the old project file only at 1.
    void zalohyCele(const std::string& puvodni, bool novy, const std::string& kde)
    {
        std::vector<std::string> obsah(8);
        for (int n = 1; n <= 7; ++n)
            if (fs::exists(zaloha(n)))
                obsah[n] = cti(zaloha(n));
        EXPECT_FALSE(fs::exists(zaloha(7))) << kde;
        for (int n = 1; n <= 6; ++n) {
            if (!fs::exists(zaloha(n)))
                continue;
            const bool znama = obsah[n] == puvodni || obsah[n] == zalohaPuvodni(n) ||
                               (n > 1 && obsah[n] == zalohaPuvodni(n - 1));
            EXPECT_TRUE(znama) << kde << ": backup " << n << " holds something else";
            if (obsah[n] == puvodni) {
                EXPECT_EQ(n, 1) << kde;
            }
        }
        for (int n = 1; n <= 5; ++n) {
            const int kolikrat =
                (obsah[n] == zalohaPuvodni(n)) + (!obsah[n + 1].empty() && obsah[n + 1] == zalohaPuvodni(n));
            EXPECT_EQ(kolikrat, 1) << kde << ": backup " << n << " lost or doubled";
        }
        if (novy) {
            EXPECT_EQ(obsah[1], puvodni) << kde << ": the new file came before the old one was kept";
        }
    }
};

// Forks a child that saves the project and ends; the parent kills it after the delay (or
// lets it end when the delay is negative). True when the child ended on its own and well.
bool ulozVDitetiAZabij(CVyxCut& projekt, std::chrono::microseconds zpozdeni)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int kod = 3;
        try {
            kod = projekt.SaveToFile(false) ? 0 : 1;
        } catch (...) {
            kod = 2;
        }
        ::_exit(kod);
    }
    if (pid < 0)
        return false;
    if (zpozdeni.count() >= 0) {
        std::this_thread::sleep_for(zpozdeni);
        ::kill(pid, SIGKILL);
    }
    int stav = 0;
    while (::waitpid(pid, &stav, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(stav) && WEXITSTATUS(stav) == 0;
}

int pocetPreruseni()
{
    if (const char* s = std::getenv("VYX_POCET_PRERUSENI"))
        return std::max(200, std::atoi(s));
    return 200;
}

TEST_F(BezpecneUkladaniTest, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFileWholeAndTheBackups)
{
    velky(2, 20, 50);
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string puvodni = cti(soubor());
    sLomy(trasa(static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Stoka 0")), L"Nová"), {{5, 5}, {6, 6}});
    const std::string novy = obraz();
    ASSERT_NE(puvodni, novy);

    // How long a whole save takes in a child, fork included.
    std::vector<std::chrono::microseconds> trvani;
    for (int i = 0; i < 3; ++i) {
        vychoziStav(puvodni);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(ulozVDitetiAZabij(*projekt, std::chrono::microseconds(-1)));
        trvani.push_back(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
        ASSERT_EQ(cti(soubor()), novy);
        zalohyCele(puvodni, true, "whole save");
    }
    std::sort(trvani.begin(), trvani.end());
    const auto celkem = trvani[1];

    std::mt19937 nahoda(20261213);
    std::uniform_int_distribution<long> rozdeleni(0, celkem.count() * 5 / 4);
    int stary = 0, nove = 0, dokonceno = 0;
    const int pocet = pocetPreruseni();
    for (int i = 0; i < pocet; ++i) {
        vychoziStav(puvodni);
        const std::chrono::microseconds zpozdeni(rozdeleni(nahoda));
        const bool skoncil = ulozVDitetiAZabij(*projekt, zpozdeni);
        const std::string kde = "kill " + std::to_string(i) + " after " + std::to_string(zpozdeni.count()) + " us";
        const std::string ted = cti(soubor());
        ASSERT_TRUE(ted == puvodni || ted == novy) << kde << ": the project file is neither the old nor the new one ("
                                                   << ted.size() << " bytes)";
        zalohyCele(puvodni, ted == novy, kde);
        if (HasFailure())
            break;
        stary += ted == puvodni;
        nove += ted == novy;
        dokonceno += skoncil;
        if (skoncil) {
            EXPECT_EQ(ted, novy) << kde;
        }
    }
    RecordProperty("stary", stary);
    RecordProperty("novy", nove);
    std::printf("%d kills over %lld us: %d left the old file, %d the new one, %d saves ended first\n", pocet,
                static_cast<long long>(celkem.count()), stary, nove, dokonceno);
    EXPECT_GT(stary, 0) << "no kill landed before the new file took the place of the old one";
}

// A save cut short leaves its temporary file; the next save removes it, but not the one
// of a process that is still running.
TEST_F(BezpecneUkladaniTest, TheTemporaryFileOfASaveCutShortGoesWithTheNextSave)
{
    maly();
    const pid_t mrtvy = ::fork();
    if (mrtvy == 0)
        ::_exit(0);
    ASSERT_GT(mrtvy, 0);
    ::waitpid(mrtvy, nullptr, 0);
    auto docasny = [&](pid_t pid) {
        fs::path p = soubor();
        p += "." + std::to_string(pid) + ".tmp";
        return p;
    };
    zapis(docasny(mrtvy), "useknutý");
    zapis(docasny(::getppid()), "rozepsaný");
    zapis(os::joinPath(slozka, L"jiný.vxc." + std::to_wstring(mrtvy) + L".tmp"), "cizí");
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_FALSE(fs::exists(docasny(mrtvy)));
    EXPECT_TRUE(fs::exists(docasny(::getppid())));
    EXPECT_TRUE(fs::exists(os::joinPath(slozka, L"jiný.vxc." + std::to_wstring(mrtvy) + L".tmp")));
}

// A save writes into the project file as far as the user sees: the file keeps its
// permissions (a project only its owner may read stays so), and a project file that is a
// symbolic link is saved through it, the link kept and the old version backed up.
TEST_F(BezpecneUkladaniTest, TheProjectFileKeepsItsPermissionsAndASymbolicLinkStays)
{
    maly();
    for (unsigned mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        zapis(soubor(), "starý projekt");
        fs::permissions(soubor(), fs::perms(mode), fs::perm_options::replace);
        projekt->SetModified(ZMENA_STRUKTURA);
        ASSERT_TRUE(projekt->SaveToFile(false));
        EXPECT_EQ(fs::status(soubor()).permissions(), fs::perms(mode));
        EXPECT_EQ(cti(soubor()), obraz());
    }

    const fs::path jinde = os::joinPath(tmp.path(), L"sdílené projekty");
    fs::create_directories(jinde);
    const fs::path cil = os::joinPath(jinde, L"skutečný.vxc");
    zapis(cil, "starý projekt");
    fs::permissions(cil, fs::perms(0600), fs::perm_options::replace);
    fs::remove(soubor());
    fs::create_symlink(cil, soubor());
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_TRUE(fs::is_symlink(soubor()));
    EXPECT_EQ(fs::read_symlink(soubor()), cil);
    EXPECT_EQ(cti(cil), obraz());
    EXPECT_EQ(fs::status(cil).permissions(), fs::perms(0600));
    EXPECT_EQ(cti(zaloha(1)), "starý projekt");
    EXPECT_FALSE(fs::is_symlink(zaloha(1)));
    EXPECT_TRUE(docasne().empty());
}

// The disk fills up while the new file is written: nothing else has been touched yet.
TEST_F(BezpecneUkladaniTest, AFullDiskLeavesTheProjectFileAndTheBackupsAsTheyWere)
{
    velky(1, 20, 50);
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string puvodni = cti(soubor());
    vychoziStav(puvodni);
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_GT(puvodni.size(), 8192u);

    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor");
    {
        rlimit stary{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &stary), 0);
        rlimit maly = stary;
        maly.rlim_cur = puvodni.size() / 2;
        auto* predchozi = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &maly), 0);
        const bool ulozeno = projekt->SaveToFile(true);
        ::setrlimit(RLIMIT_FSIZE, &stary);
        ::signal(SIGXFSZ, predchozi);
        EXPECT_FALSE(ulozeno);
    }
    EXPECT_EQ(posledni(), L"Neočekávaná výjimka||Nelze otevřít soubor");
    EXPECT_EQ(cti(soubor()), puvodni);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(cti(zaloha(n)), zalohaPuvodni(n));
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());

    // With room again the save goes through.
    ASSERT_TRUE(projekt->SaveToFile(true));
    EXPECT_EQ(cti(soubor()), obraz());
    EXPECT_EQ(cti(zaloha(1)), puvodni);
}

TEST_F(BezpecneUkladaniTest, AFolderThatCannotBeWrittenLeavesEverythingAsItWas)
{
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    maly();

    // No backup folder yet: it cannot be made.
    prompter->answer(ui::IdOk);
    {
        JenProCteni zamceno(slozka);
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(prompter->asked().back().title, L"Program vyvolal výjimku");
    EXPECT_TRUE(fs::is_empty(slozka));

    // With a project file and backups: the new file cannot be made beside them.
    vychoziStav("předchozí");
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        JenProCteni zamceno(slozka);
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(prompter->asked().back().instruction, L"Nelze otevřít soubor pro zápis");
    EXPECT_EQ(cti(soubor()), "předchozí");
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(cti(zaloha(n)), zalohaPuvodni(n));
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());
}

// A save cut short after the project file became backup 1 but before the new file took
// its place leaves backup 1 as a second name of the project file; one cut short among the
// shifts leaves a hole in the chain. The next saves keep every version there was, each
// once, and the oldest goes only when the chain is full.
// How the save before was cut short.
enum class Preruseni { ZabitiPoPropojeni, NezdarenePrejmenovani, DiraVRetezu };

class PreruseneUlozeniTest : public BezpecneUkladaniTest, public ::testing::WithParamInterface<Preruseni> {
protected:
    // The project file "soubor 7" with backups "soubor 6" (1) to "soubor 1" (6).
    void retez()
    {
        maly();
        for (int k = 1; k <= 6; ++k) {
            zapis(soubor(), "soubor " + std::to_string(k));
            ASSERT_TRUE(projekt->SaveToFile(false)) << k;
        }
        zapis(soubor(), "soubor 7");
        for (int n = 1; n <= 6; ++n)
            ASSERT_EQ(cti(zaloha(n)), "soubor " + std::to_string(7 - n));
    }
    // The backups from 1 on, "" where there is none.
    std::vector<std::string> zalohy() const
    {
        std::vector<std::string> v;
        for (int n = 1; n <= 7; ++n)
            v.push_back(fs::exists(zaloha(n)) ? cti(zaloha(n)) : "");
        return v;
    }
    // A save that stops after backup 1 was linked: the new file cannot replace the project
    // file, which belongs to another user in a folder with the sticky bit.
    void neuspesnePrejmenovani()
    {
        ::chown(soubor().c_str(), 65534, 65534);
        fs::permissions(soubor(), fs::perms(0666));
        ::chown(slozka.c_str(), 65534, 65534);
        fs::permissions(slozka, fs::perms(01777));
        prompter->answer(ui::IdOk, false, L"umístění neumožňuje zápis");
        {
            vxtest::OrdinaryUser uzivatel;
            ASSERT_EQ(uzivatel.failure(), "");
            EXPECT_FALSE(projekt->SaveToFile(false));
        }
        ::chown(slozka.c_str(), 0, 0);
        fs::permissions(slozka, fs::perms(0755));
        ::chown(soubor().c_str(), 0, 0);
        EXPECT_EQ(prompter->asked().back().instruction, L"Nelze otevřít soubor pro zápis");
    }
};

TEST_P(PreruseneUlozeniTest, TheNextSavesKeepEveryVersionOnce)
{
    const Preruseni jak = GetParam();
    if (jak == Preruseni::NezdarenePrejmenovani && !nelzeZamknout().empty())
        GTEST_SKIP() << nelzeZamknout();
    retez();
    if (HasFatalFailure())
        return;

    std::vector<std::string> ocekavane;
    if (jak == Preruseni::ZabitiPoPropojeni) {
        // As the kill leaves it: the backups shifted, the project file linked as backup 1.
        fs::remove(zaloha(6));
        for (int n = 5; n >= 1; --n)
            fs::rename(zaloha(n), zaloha(n + 1));
        fs::create_hard_link(soubor(), zaloha(1));
        ocekavane = {"soubor 7", "soubor 6", "soubor 5", "soubor 4", "soubor 3", "soubor 2"};
    } else if (jak == Preruseni::NezdarenePrejmenovani) {
        neuspesnePrejmenovani();
        if (HasFatalFailure())
            return;
        ocekavane = {"soubor 7", "soubor 6", "soubor 5", "soubor 4", "soubor 3", "soubor 2"};
    } else {
        // Killed after backups 6 and 5 moved: a hole at 4, the oldest already gone.
        fs::remove(zaloha(6));
        fs::rename(zaloha(5), zaloha(6));
        fs::rename(zaloha(4), zaloha(5));
        ocekavane = {"soubor 6", "soubor 5", "soubor 4", "", "soubor 3", "soubor 2"};
    }
    ocekavane.push_back("");
    ASSERT_EQ(zalohy(), ocekavane) << "the interrupted save as simulated";
    if (jak != Preruseni::DiraVRetezu) {
        ASSERT_TRUE(fs::equivalent(zaloha(1), soubor())) << "backup 1 is the project file under a second name";
    }
    EXPECT_EQ(cti(soubor()), "soubor 7");

    // The next save: the project file as it was is backup 1, once, and no version is lost.
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(cti(soubor()), obraz());
    EXPECT_EQ(zalohy(),
              (std::vector<std::string>{"soubor 7", "soubor 6", "soubor 5", "soubor 4", "soubor 3", "soubor 2", ""}));
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(fs::equivalent(zaloha(n), soubor())) << n;

    // And the one after shifts the chain as always.
    zapis(soubor(), "soubor 8");
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(zalohy(),
              (std::vector<std::string>{"soubor 8", "soubor 7", "soubor 6", "soubor 5", "soubor 4", "soubor 3", ""}));
    EXPECT_TRUE(docasne().empty());
}

std::string jmenoPripadu(const ::testing::TestParamInfo<Preruseni>& info)
{
    static const char* const jmena[] = {"KillAfterTheLink", "FailedFinalRename", "HoleInTheChain"};
    return jmena[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Preruseni, PreruseneUlozeniTest,
                         ::testing::Values(Preruseni::ZabitiPoPropojeni, Preruseni::NezdarenePrejmenovani,
                                           Preruseni::DiraVRetezu),
                         jmenoPripadu);

} // namespace
