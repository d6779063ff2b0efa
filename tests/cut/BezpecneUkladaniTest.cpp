// A save never costs the user his project file: a process killed in the middle of a save,
// a disk that fills up and a folder that cannot be written all leave the project file
// whole (the old one or the new one) and the backups as they were or shifted whole.
#include "SouborProjektuFixture.h"

#include "os/FileSave.h"
#include "os/Text.h"
#include "support/LockingProcess.h"
#include "support/OrdinaryUser.h"
#include "support/ProcessNamespace.h"
#include "support/SmallFileSystem.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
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

// A save killed on the way leaves its temporary file (hidden, the save's own); the next
// save removes it. Files of the user and of other programs named after the project file
// stay, and so does the file of a save still running (here: held by this process).
TEST_F(BezpecneUkladaniTest, OnlyTheTemporaryFileOfAKilledSaveGoesWithTheNextSave)
{
    maly();
    const pid_t mrtvy = ::fork();
    if (mrtvy == 0) {
        os::SaveTemporary docasny(soubor(), 0600);
        docasny.placed();  // as a kill leaves it
        ::_exit(docasny.made() && ::write(docasny.descriptor(), "useknutý", 8) == 8 ? 0 : 1);
    }
    ASSERT_GT(mrtvy, 0);
    int stav = 0;
    ::waitpid(mrtvy, &stav, 0);
    ASSERT_TRUE(WIFEXITED(stav) && WEXITSTATUS(stav) == 0);
    ASSERT_EQ(docasne().size(), 1u);
    const fs::path zabity = docasne()[0];
    const os::SaveTemporary bezici(soubor(), 0600);
    const std::wstring cislo = std::to_wstring(mrtvy);
    const std::vector<std::wstring> cizi = {L"Přerov sever.vxc.tmp", L"Přerov sever.vxc." + cislo + L".tmp",
                                            L".Přerov sever.vxc.swp", L"jiný.vxc." + cislo + L".tmp"};
    for (const std::wstring& jmeno : cizi)
        zapis(os::joinPath(slozka, jmeno), "cizí");
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_FALSE(fs::exists(zabity));
    EXPECT_TRUE(fs::exists(bezici.path()));
    for (const std::wstring& jmeno : cizi)
        EXPECT_EQ(cti(os::joinPath(slozka, jmeno)), "cizí") << os::toUtf8(jmeno);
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

// The disk fills up while the new file is written: nothing else has been touched yet, and
// the message says why. A small file system of its own in a child process (a mount
// namespace of its own, gone with the child).
TEST_F(BezpecneUkladaniTest, AFullDiskLeavesTheProjectFileAndTheBackupsAsTheyWereAndSaysSo)
{
    velky(1, 20, 50);
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string puvodni = cti(soubor());
    ASSERT_GT(puvodni.size(), 8192u);
    projekt->SetModified(ZMENA_STRUKTURA);
    // Room for the project file and the backups, and half of the new file.
    const std::size_t stranek = (puvodni.size() + 4095) / 4096;
    const std::string velikost = "size=" + std::to_string((stranek + 8 + stranek / 2) * 4096);
    const std::string r = vxtest::answerOnASmallFileSystem(slozka, velikost, [&] {
        vychoziStav(puvodni);
        prompter->answer(ui::IdOk, false, L"Nelze zapsat soubor");
        const bool ulozeno = projekt->SaveToFile(true);
        std::string zalohy;
        for (int n = 1; n <= 7; ++n)
            zalohy += fs::exists(zaloha(n)) && cti(zaloha(n)) == zalohaPuvodni(n) ? "+" : "-";
        return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + os::toUtf8(posledni()) + "|" +
               (cti(soubor()) == puvodni ? "starý" : "jiný") + "|" + zalohy + "|" + std::to_string(docasne().size()) +
               "|" + (projekt->IsModified() ? "změněný" : "nezměněný");
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "neuloženo|Neočekávaná výjimka||Nelze zapsat soubor " + os::utf8FromPath(soubor()) +
                     "\nDůvod: disk je plný|starý|++++++-|0|změněný");
}

// Without the right to write: a folder where neither the backup folder nor the new file can
// be made, and a project file that is read-only. Each says why, and nothing moves.
TEST_F(BezpecneUkladaniTest, WithoutTheRightToWriteEverythingStaysAsItWasAndTheMessageSaysWhy)
{
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    maly();
    const std::wstring nelze = L"Soubor je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " +
                               os::wideFromPath(soubor()) +
                               L"\nZkontrolujte, zda výkres není uložen v chráněné cestě\nDůvod: ";
    const std::wstring bezPrava = L"chybí oprávnění k zápisu do složky " + os::wideFromPath(slozka);

    // No backup folder yet: it cannot be made.
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        JenProCteni zamceno(slozka);
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(prompter->asked().back().text, nelze + bezPrava);
    EXPECT_TRUE(fs::is_empty(slozka));

    // With a project file and backups: the new file cannot be made beside them.
    vychoziStav("předchozí");
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        JenProCteni zamceno(slozka);
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(prompter->asked().back().instruction, L"Nelze otevřít soubor pro zápis");
    EXPECT_EQ(prompter->asked().back().text, nelze + bezPrava);
    EXPECT_EQ(cti(soubor()), "předchozí");
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(cti(zaloha(n)), zalohaPuvodni(n));
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());

    // A read-only project file in a folder that can be written.
    fs::permissions(soubor(), fs::perms(0444), fs::perm_options::replace);
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        vxtest::OrdinaryUser uzivatel;
        ASSERT_EQ(uzivatel.failure(), "");
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    EXPECT_EQ(prompter->asked().back().text, nelze + L"soubor je jen pro čtení (chybí oprávnění k zápisu)");
    EXPECT_EQ(cti(soubor()), "předchozí");
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(cti(zaloha(n)), zalohaPuvodni(n));
    EXPECT_TRUE(docasne().empty());
}

// What is in the project file's place or on its way refuses the save before a backup moves,
// with the reason after the message of a file that cannot be written.
TEST_F(BezpecneUkladaniTest, WhatRefusesASaveDoesSoBeforeABackupMovesAndSaysWhy)
{
    maly();
    const fs::path kruh = os::joinPath(slozka, L"kruh.vxc");
    const fs::path soubory = os::joinPath(tmp.path(), L"soubor místo složky");
    const fs::path chybi = os::joinPath(tmp.path(), L"chybí");
    struct Pripad {
        const char* co;
        std::function<void()> priprav;
        std::wstring duvod;
        std::wstring datovaSlozka;  // another data folder than slozka
        fs::file_type zustava;      // what stays in the project file's place in slozka
    } pripady[] = {
        {"a folder", [&] { fs::create_directories(soubor()); zapis(soubor() / "uvnitř", "x"); },
         L"je to složka, ne soubor projektu", L"", fs::file_type::directory},
        {"a loop of links", [&] { fs::create_symlink(kruh, soubor()); fs::create_symlink(soubor(), kruh); },
         L"symbolické odkazy vedou dokola", L"", fs::file_type::symlink},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(soubor().c_str(), 0600), 0); }, L"není to obyčejný soubor", L"",
         fs::file_type::fifo},
        {"a data folder that is a file", [&] { zapis(soubory, "soubor"); },
         L"část cesty " + os::wideFromPath(soubory) + L" není složka", os::wideFromPath(soubory),
         fs::file_type::not_found},
        {"a data folder in a missing folder", [] {}, L"složka " + os::wideFromPath(chybi) + L" neexistuje",
         os::wideFromPath(chybi / "data"), fs::file_type::not_found},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        vychoziStav("předchozí");
        fs::remove(soubor());
        fs::remove(kruh);
        p.priprav();
        if (!p.datovaSlozka.empty())
            projekt->SetDatovyAdresar(p.datovaSlozka + L"/");
        const std::size_t otazek = prompter->asked().size();
        prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
        EXPECT_FALSE(projekt->SaveToFile(false));
        ASSERT_EQ(prompter->asked().size(), otazek + 1);
        const ui::Question& q = prompter->asked().back();
        EXPECT_EQ(q.kind, ui::Question::Kind::TaskDialog);
        EXPECT_EQ(q.instruction, L"Nelze otevřít soubor pro zápis");
        EXPECT_EQ(q.text, L"Soubor je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " +
                              projekt->DejSouborProjektu() +
                              L"\nZkontrolujte, zda výkres není uložen v chráněné cestě\nDůvod: " + p.duvod);
        EXPECT_EQ(q.verificationText, L"Již více nezobrazovat");
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(cti(zaloha(n)), zalohaPuvodni(n)) << n;
        EXPECT_FALSE(fs::exists(zaloha(7)));
        EXPECT_TRUE(docasne().empty());
        EXPECT_TRUE(projekt->IsModified());
        projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
        EXPECT_EQ(fs::symlink_status(soubor()).type(), p.zustava);
        std::error_code ec;
        fs::remove_all(soubor(), ec);
    }
}

// The project file and its six backups, each as it is now ("" for none, 7 for a seventh).
std::vector<std::string> stav(const fs::path& soubor, const std::function<fs::path(int)>& zaloha)
{
    std::vector<std::string> v = {fs::exists(soubor) ? vxtest::readFile(soubor) : ""};
    for (int n = 1; n <= 7; ++n)
        v.push_back(fs::exists(zaloha(n)) ? vxtest::readFile(zaloha(n)) : "");
    return v;
}

// A shared project folder with the sticky bit (mode 1777): a colleague's project file (mode
// 666) with six backups. Another user may write the file but not rename over it: the save
// is refused before anything moves, with the reason, and every file stays as it was.
TEST_F(BezpecneUkladaniTest, AColleaguesFileInASharedStickyFolderIsRefusedBeforeABackupMoves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file can be made by root only";
    if (const std::string proc = nelzeZamknout(); !proc.empty())
        GTEST_SKIP() << proc;
    maly();
    vychoziStav("kolegův projekt");
    const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
    ASSERT_EQ(::chown(soubor().c_str(), 65534, 65534), 0);
    fs::permissions(soubor(), fs::perms(0666), fs::perm_options::replace);
    ASSERT_EQ(::chown(slozka.c_str(), 65534, 65534), 0);
    fs::permissions(slozka, fs::perms(01777), fs::perm_options::replace);
    prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor pro zápis");
    {
        vxtest::OrdinaryUser uzivatel;
        ASSERT_EQ(uzivatel.failure(), "");
        EXPECT_FALSE(projekt->SaveToFile(false));
    }
    ASSERT_EQ(::chown(slozka.c_str(), 0, 0), 0);
    fs::permissions(slozka, fs::perms(0755), fs::perm_options::replace);
    EXPECT_EQ(prompter->asked().back().text,
              L"Soubor je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " +
                  os::wideFromPath(soubor()) +
                  L"\nZkontrolujte, zda výkres není uložen v chráněné cestě\nDůvod: soubor patří jinému uživateli a "
                  L"v této sdílené složce jej smí nahradit jen jeho vlastník");
    EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    struct stat st {};
    ASSERT_EQ(::stat(soubor().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << "the colleague's file is the colleague's";
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());
}

// The rename at the end, or the move of a backup, fails where nothing foretold it (here the
// file is a mount point, which no rename replaces): the backups moved so far go back, the
// oldest included, and the message says why.
TEST_F(BezpecneUkladaniTest, AMoveThatFailsAfterTheChecksPutsTheBackupsBack)
{
    maly();
    struct Pripad {
        const char* co;
        std::function<fs::path()> pripojeny;
        std::function<std::wstring()> zprava;
    } pripady[] = {
        {"the final rename", [&] { return soubor(); },
         [&] {
             return L"Nelze otevřít soubor pro zápis Soubor je otevřen jiným uživatelem nebo umístění neumožňuje "
                    L"zápis\nSoubor: " +
                    os::wideFromPath(soubor()) +
                    L"\nZkontrolujte, zda výkres není uložen v chráněné cestě\nDůvod: soubor se právě používá";
         }},
        {"the move of backup 3", [&] { return zaloha(3); },
         [&] {
             return L" Nelze přejmenovat záložní soubor " + os::wideFromPath(zaloha(3)) +
                    L"\nDůvod: soubor se právě používá";
         }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        vychoziStav("předchozí");
        const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
        const fs::path zdroj = tmp.path() / "připojený";
        zapis(zdroj, vxtest::readFile(p.pripojeny()));
        const std::string r = vxtest::answerInAMountNamespace(
            [&] {
                return ::mount(zdroj.c_str(), p.pripojeny().c_str(), nullptr, MS_BIND, nullptr) == 0
                           ? std::string()
                           : std::string(std::strerror(errno));
            },
            [&] {
                prompter->answer(ui::IdOk);
                const bool ulozeno = projekt->SaveToFile(false);
                const ui::Question& q = prompter->asked().back();
                const bool stejne = stav(soubor(), [&](int n) { return zaloha(n); }) == pred;
                return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + os::toUtf8(q.instruction + L" " + q.text) +
                       "|" + (stejne ? "vše jak bylo" : "změněno") + "|" + std::to_string(docasne().size());
            });
        if (r.rfind("skip|", 0) == 0)
            GTEST_SKIP() << "no mount of its own: " << r.substr(5);
        EXPECT_EQ(r, "neuloženo|" + os::toUtf8(p.zprava()) + "|vše jak bylo|0");
        EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    }
}

// Where backup 1 cannot be a second name of the project file (here the backup folder lies
// on another mount), it is a copy of the old file, readable by those who may read the
// project file and by no one else.
TEST_F(BezpecneUkladaniTest, ABackupCopiedWhereNoSecondNameCanBeMadeKeepsThePermissions)
{
    maly();
    vychoziStav("předchozí");
    fs::permissions(soubor(), fs::perms(0600), fs::perm_options::replace);
    const fs::path jinde = tmp.path() / "zálohy jinde";
    fs::create_directories(jinde);
    const std::string r = vxtest::answerInAMountNamespace(
        [&] {
            return ::mount(jinde.c_str(), bak().c_str(), nullptr, MS_BIND, nullptr) == 0 ? std::string()
                                                                                        : std::string(std::strerror(errno));
        },
        [&] {
            const bool ulozeno = projekt->SaveToFile(false);
            struct stat st {};
            ::stat(zaloha(1).c_str(), &st);
            char mode[8];
            std::snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 07777));
            return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + cti(zaloha(1)) + "|" + mode + "|" +
                   (cti(soubor()) == obraz() ? "nový" : "jiný") + "|" + std::to_string(docasne().size());
        });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no mount of its own: " << r.substr(5);
    EXPECT_EQ(r, "uloženo|předchozí|600|nový|0");
}

// A backup folder that cannot take a backup: the save is refused before anything changes,
// the previous version stays the project file, and the message says why.
TEST_F(BezpecneUkladaniTest, ABackupFolderThatCannotTakeABackupRefusesTheSave)
{
    maly();
    const std::wstring bakText = os::wideFromPath(bak());
    const std::wstring bezPrava = L"\nDůvod: chybí oprávnění k zápisu do složky " + bakText;
    struct Pripad {
        const char* co;
        int zaloh;         // backups there before
        bool jenProCteni;  // the folder may not be written
        bool souborBak;    // a file named BAK in the folder's place
        std::wstring zprava;
    } pripady[] = {
        {"a file named BAK", 0, false, true,
         L"Nelze přejmenovat, BAK nebude vytvořen\nDůvod: " + bakText + L" není složka\nProjekt nebyl uložen."},
        {"a read-only empty folder", 0, true, false,
         L"Nelze přejmenovat, BAK nebude vytvořen" + bezPrava + L"\nProjekt nebyl uložen."},
        {"a read-only folder with two backups", 2, true, false,
         L"Nelze přejmenovat záložní soubor " + os::wideFromPath(zaloha(2)) + bezPrava},
        {"a read-only folder with six backups", 6, true, false, L"Nelze smazat" + os::wideFromPath(zaloha(6)) + bezPrava},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        if (p.jenProCteni && !nelzeZamknout().empty())
            continue;
        std::error_code ec;
        fs::remove_all(bak(), ec);
        zapis(soubor(), "předchozí");
        if (p.souborBak) {
            zapis(bak(), "soubor uživatele");
        } else {
            fs::create_directory(bak());
            for (int n = 1; n <= p.zaloh; ++n)
                zapis(zaloha(n), zalohaPuvodni(n));
        }
        const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
        projekt->SetModified(ZMENA_STRUKTURA);
        prompter->answer(ui::IdOk, false, p.zprava);
        if (p.jenProCteni) {
            JenProCteni zamceno(bak());
            EXPECT_FALSE(projekt->SaveToFile(false));
        } else {
            EXPECT_FALSE(projekt->SaveToFile(false));
        }
        EXPECT_EQ(posledni(), L"VyxCut pro BricsCad||" + p.zprava);
        EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
        EXPECT_TRUE(docasne().empty());
        EXPECT_TRUE(projekt->IsModified());
        if (p.souborBak) {
            EXPECT_EQ(cti(bak()), "soubor uživatele");
        }
    }
    std::error_code ec;
    fs::remove(bak(), ec);
}

// Holds the test hooks of the saves' turns for one test.
struct HakyZamku {
    ~HakyZamku()
    {
        os::setSaveTurnLockCallForTests(nullptr);
        os::setSaveTurnWaitForTests(std::nullopt);
    }
};

// While another program holds a lock on the project file (a file server's daemon for its
// client, an editor), a save waits only its bound, then names the holder; the user tries
// again, saves elsewhere or gives up, and nothing saved changes meanwhile.
TEST_F(BezpecneUkladaniTest, ALockOfAnotherProgramEndsTheWaitAndTheUserChoosesWhatNext)
{
    HakyZamku haky;
    os::setSaveTurnWaitForTests(std::chrono::milliseconds(30));
    maly();
    vychoziStav("předchozí");
    const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
    auto drzitel = std::make_unique<vxtest::LockingProcess>(soubor(), F_SETLK, F_RDLCK);
    ASSERT_TRUE(drzitel->locked());
    const std::wstring kdo = L"Zámek drží: program " + os::fromUtf8(vxtest::LockingProcess::programName()) +
                             L" (proces " + std::to_wstring(drzitel->pid()) + L", uživatel ";
    const std::wstring zacatek =
        L"Soubor projektu " + os::wideFromPath(soubor()) + L" je zamčen jiným programem, projekt nebyl uložen.\n";

    // Given up: nothing moved.
    prompter->answer(ui::IdCancel, false, kdo);
    EXPECT_FALSE(projekt->SaveToFile(false));
    const ui::Question q = prompter->asked().back();
    EXPECT_EQ(q.text.rfind(zacatek + kdo, 0), 0u) << os::toUtf8(q.text);
    EXPECT_NE(q.text.find(L"\nUložené soubory zůstaly beze změny. Zkusit uložit znovu, nebo uložit projekt jinam?"),
              std::wstring::npos);
    ASSERT_EQ(q.buttons.size(), 3u);
    EXPECT_EQ(q.buttons[0].caption, L"Znovu");
    EXPECT_EQ(q.buttons[1].caption, L"Uložit jinam");
    EXPECT_EQ(q.buttons[2].caption, L"Zrušit");
    EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    EXPECT_TRUE(docasne().empty());
    EXPECT_TRUE(projekt->IsModified());

    // Again, once the other program has let the file go: saved, the chain shifted.
    {
        prompter.reset();
        int otazek = 0;
        prompter = std::make_unique<ui::ScriptedPrompter>([&](const ui::Question& otazka) {
            ++otazek;
            EXPECT_NE(otazka.text.find(kdo), std::wstring::npos);
            drzitel->end();
            return ui::Answer{otazka.buttons.at(0).id, false};
        });
        EXPECT_TRUE(projekt->SaveToFile(false));
        EXPECT_EQ(otazek, 1);
    }
    EXPECT_EQ(cti(soubor()), obraz());
    EXPECT_EQ(cti(zaloha(1)), "předchozí");

    // Elsewhere: saved under the chosen name, the project file as it was.
    vychoziStav("předchozí");
    projekt->SetModified(ZMENA_STRUKTURA);
    drzitel = std::make_unique<vxtest::LockingProcess>(soubor(), F_OFD_SETLK, F_WRLCK);
    ASSERT_TRUE(drzitel->locked());
    const fs::path jinam = os::joinPath(tmp.path(), L"Jinam/Přerov jih.vxc");
    fs::create_directories(jinam.parent_path());
    prompter.reset();
    prompter = std::make_unique<ui::ScriptedPrompter>();
    prompter->answer(11, false, L"Zámek drží: program ").chooseFile(jinam);
    const fs::path puvodni = soubor();
    EXPECT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(projekt->GetNazev(), L"Přerov jih");
    EXPECT_EQ(cti(jinam), obraz()) << "the file holds the project under the name it took";
    EXPECT_EQ(cti(puvodni), "předchozí");
    EXPECT_FALSE(projekt->IsModified());
}

// On a file system that keeps no locks (a network mount or FUSE without them) two saves
// at once are not kept apart: the user is told before the first save of the file and
// decides; "Ne", the default, changes nothing. "Ano" still replaces only a version this
// program read or wrote.
TEST_F(BezpecneUkladaniTest, WithoutLocksTheUserIsToldBeforeTheSave)
{
    HakyZamku haky;
    int pokusu = 0;
    os::setSaveTurnLockCallForTests([&](int) {
        ++pokusu;
        return ENOLCK;
    });
    maly();
    vychoziStav("předchozí");
    const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
    const std::wstring otazka = L"Soubor projektu " + os::wideFromPath(soubor()) +
                                L" nelze zamknout, úložiště zámky nepodporuje.\nUkládá-li tento projekt zároveň "
                                L"jiný uživatel, může se jedna z uložených verzí ztratit.\nPřesto uložit?";
    prompter->answer(ui::IdNo, false, otazka);
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_GT(pokusu, 0) << "the lock was tried";
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad||" + otazka);
    EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    EXPECT_TRUE(docasne().empty());

    EXPECT_EQ(prompter->asked().back().defaultButton, ui::IdNo);

    // The file there was never read or written by this program: not replaced.
    prompter->answer(ui::IdYes, false, otazka).answer(ui::IdCancel, false, L" tento program nenačetl ani neuložil");
    EXPECT_FALSE(projekt->SaveToFile(false));
    EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    EXPECT_TRUE(docasne().empty());

    // Told once: once this program wrote the file, its next saves go on, and the version
    // there becomes backup 1.
    fs::remove(soubor());
    EXPECT_TRUE(projekt->SaveToFile(false));
    const std::string prvni = cti(soubor());
    EXPECT_EQ(prvni, obraz());
    const std::size_t otazek = prompter->asked().size();
    projekt->SetModified(ZMENA_STRUKTURA);
    EXPECT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(prompter->asked().size(), otazek);
    EXPECT_EQ(cti(zaloha(1)), prvni);
    EXPECT_EQ(cti(zaloha(2)), zalohaPuvodni(1));
}

// A project file marked read-only is not replaced, whoever saves it: root as well, as the
// terrain file beside it.
TEST_F(BezpecneUkladaniTest, AProjectFileMarkedReadOnlyIsRefusedToRootAsWell)
{
    maly();
    vychoziStav("předchozí");
    const auto pred = stav(soubor(), [&](int n) { return zaloha(n); });
    fs::permissions(soubor(), fs::perms(0444), fs::perm_options::replace);
    prompter->answer(ui::IdOk, false, L"Důvod: soubor je jen pro čtení (chybí oprávnění k zápisu)");
    EXPECT_FALSE(projekt->SaveToFile(false));
    fs::permissions(soubor(), fs::perms(0644), fs::perm_options::replace);
    EXPECT_EQ(stav(soubor(), [&](int n) { return zaloha(n); }), pred);
    EXPECT_TRUE(projekt->IsModified());
}

int pocetKol()
{
    if (const char* s = std::getenv("VYX_POCET_KOL_DVOU_ULOZENI"))
        return std::max(1, std::atoi(s));
    return 12;
}

// Two saves of one project at the same moment from two containers of one machine (process
// namespaces of their own, the same process number in each, one machine name), round
// after round: each is saved and says so, or says why not; the project file and its
// backups hold every version they should, each once: the last saved, the first saved as
// backup 1, then the project file and the backups from before.
TEST_F(BezpecneUkladaniTest, TwoSavesFromTwoContainersAtOnceKeepTheChainWhole)
{
    velky(1, 10, 50);
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string puvodni = cti(soubor());
    CVyxSit* stoka = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Stoka 0"));
    ASSERT_NE(stoka, nullptr);
    const pid_t cislo = vxtest::freeProcessNumber();
    int ulozeno = 0;
    const int kol = pocetKol();
    for (int kolo = 0; kolo < kol && !HasFailure(); ++kolo) {
        const std::string kde = "round " + std::to_string(kolo);
        vychoziStav(puvodni);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t deti[2];
        for (int k = 0; k < 2; ++k) {
            const fs::path obrazSoubor = tmp.path() / ("obraz" + std::to_string(k));
            const fs::path zpravaSoubor = tmp.path() / ("zprava" + std::to_string(k));
            fs::remove(zpravaSoubor);
            deti[k] = vxtest::inOwnProcessNamespace(cislo, [&, k, obrazSoubor, zpravaSoubor] {
                ::close(start[1]);
                ui::ScriptedPrompter odpovedi([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
                sLomy(trasa(stoka, L"Kontejner " + std::to_wstring(k)), {{5.0 * k, 5}, {6, 6}});
                zapis(obrazSoubor, obraz());
                char c;
                while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
                }
                const bool ok = projekt->SaveToFile(false);
                std::string zprava = ok ? "uloženo" : "neuloženo";
                for (const ui::Question& q : odpovedi.asked())
                    zprava += "|" + os::toUtf8(q.title + L": " + q.instruction + L" " + q.text);
                zapis(zpravaSoubor, zprava);
                return 0;
            });
            ASSERT_GT(deti[k], 0);
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "ab", 2), 2);  // both go
        ::close(start[1]);
        bool skip = false;
        for (pid_t d : deti) {
            int stav = 0;
            ::waitpid(d, &stav, 0);
            skip |= WIFEXITED(stav) && WEXITSTATUS(stav) == vxtest::kNoProcessNamespace;
        }
        if (skip)
            GTEST_SKIP() << "no process namespace of its own";

        std::string obrazy[2];
        std::vector<std::string> ulozene;
        for (int k = 0; k < 2; ++k) {
            obrazy[k] = cti(tmp.path() / ("obraz" + std::to_string(k)));
            const std::string zprava = cti(tmp.path() / ("zprava" + std::to_string(k)));
            SCOPED_TRACE(kde + ", save " + std::to_string(k) + ": " + zprava);
            if (zprava == "uloženo") {
                ulozene.push_back(obrazy[k]);
                continue;
            }
            EXPECT_EQ(zprava.rfind("neuloženo|", 0), 0u) << "neither saved nor told why";
            EXPECT_EQ(zprava.find("Neočekávaná výjimka"), std::string::npos);
        }
        ASSERT_NE(obrazy[0], obrazy[1]);
        ulozeno += int(ulozene.size());
        // The chain as the saves that succeeded left it, one after the other.
        std::vector<std::string> ocekavany = {puvodni};
        for (int n = 1; n <= 6; ++n)
            ocekavany.push_back(zalohaPuvodni(n));
        const std::string posledni = cti(soubor());
        if (ulozene.size() == 2 && posledni == ulozene[0])
            std::swap(ulozene[0], ulozene[1]);
        for (const std::string& u : ulozene)
            ocekavany.insert(ocekavany.begin(), u);
        ocekavany.resize(7);
        std::vector<std::string> retez = {posledni};
        for (int n = 1; n <= 7; ++n)
            retez.push_back(fs::exists(zaloha(n)) ? cti(zaloha(n)) : "");
        ocekavany.push_back("");
        EXPECT_TRUE(retez == ocekavany) << kde << ": the project file and backups are not the versions saved";
        EXPECT_TRUE(docasne().empty()) << kde;
    }
    std::printf("%d rounds of two saves at once: %d saved\n", kol, ulozeno);
    EXPECT_GT(ulozeno, kol);
}

// A save cut short after the project file became backup 1 but before the new file took
// its place leaves backup 1 as a second name of the project file; one cut short among the
// shifts leaves a hole in the chain; one refused at its end (the rename over another user's
// file in a shared folder) leaves the chain as it was. The next saves keep every version
// there was, each once, and the oldest goes only when the chain is full.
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
        // Refused before anything moved: the chain as it was.
        neuspesnePrejmenovani();
        if (HasFatalFailure())
            return;
        ocekavane = {"soubor 6", "soubor 5", "soubor 4", "soubor 3", "soubor 2", "soubor 1"};
    } else {
        // Killed after backups 6 and 5 moved: a hole at 4, the oldest already gone.
        fs::remove(zaloha(6));
        fs::rename(zaloha(5), zaloha(6));
        fs::rename(zaloha(4), zaloha(5));
        ocekavane = {"soubor 6", "soubor 5", "soubor 4", "", "soubor 3", "soubor 2"};
    }
    ocekavane.push_back("");
    ASSERT_EQ(zalohy(), ocekavane) << "the interrupted save as simulated";
    if (jak == Preruseni::ZabitiPoPropojeni) {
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
