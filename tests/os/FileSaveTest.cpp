// The temporary file of a save and the clean-up of what killed saves left (a file is
// removed only when it is surely abandoned, by whatever process, container or machine),
// what a save is told before it writes, and the turns of saves at one file.
#include "os/FileSave.h"
#include "os/Paths.h"

#include "support/LockingProcess.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ourBoot()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string line, out;
    std::getline(in, line);
    for (char c : line)
        if (c != '-')
            out += c;
    return out;
}

unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// A lock as a live save holds it, on its own open of the file.
class HeldLock {
public:
    explicit HeldLock(const fs::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CLOEXEC))
    {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ok_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~HeldLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

// Whether a read lock could be had on the file now (no save holds it).
bool unlocked(const fs::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool free = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

class FileSave : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    fs::path folder = vxtest::czechFolder(dir.path());
    fs::path target = os::joinPath(folder, L"Přerov sever.vxc");
};

TEST_F(FileSave, ATemporaryFileIsTheSavesOwnAndLockedAndGoesWithIt)
{
    const std::string boot = ourBoot();
    ASSERT_EQ(boot.size(), 32u);
    fs::path first, placed;
    {
        os::SaveTemporary a(target, 0640);
        os::SaveTemporary b(target, 0640);
        ASSERT_TRUE(a.made()) << a.error();
        ASSERT_TRUE(b.made()) << b.error();
        EXPECT_NE(a.path(), b.path());
        first = a.path();
        const std::string name = os::utf8FromPath(a.path().filename());
        const std::string prefix = ".Přerov sever.vxc.";
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        const std::string rest = name.substr(prefix.size());
        ASSERT_GT(rest.size(), 16u + 1 + 32 + 1 + 4) << name;
        EXPECT_TRUE(std::all_of(rest.begin(), rest.begin() + 16, [](char c) { return std::isxdigit(c); })) << name;
        EXPECT_EQ(rest.substr(16, 1 + 32 + 1), "." + boot + "@") << name;
        EXPECT_EQ(rest.substr(rest.size() - 4), ".tmp");
        EXPECT_EQ(a.path().parent_path(), folder);
        EXPECT_EQ(modeOf(a.path()), 0640u);
        EXPECT_FALSE(unlocked(a.path())) << "a live save's file is locked";
        EXPECT_GT(::write(a.descriptor(), "x", 1), 0);
        b.placed();
        placed = b.path();
    }
    EXPECT_FALSE(fs::exists(first)) << "gone with the save";
    EXPECT_TRUE(fs::exists(placed)) << "placed elsewhere, it stays";
    EXPECT_TRUE(unlocked(placed));

    // A name at the limit of a file name, in Czech: the temporary name stays within it.
    const fs::path longTarget = os::joinPath(folder, std::wstring(120, L'č') + L".dxf");
    os::SaveTemporary longOne(longTarget, 0600);
    ASSERT_TRUE(longOne.made()) << longOne.error();
    EXPECT_LE(os::utf8FromPath(longOne.path().filename()).size(), 255u);

    os::SaveTemporary nowhere(os::joinPath(folder, L"chybí/výkres.dxf"), 0600);
    EXPECT_FALSE(nowhere.made());
    EXPECT_EQ(nowhere.error(), ENOENT);
    EXPECT_EQ(os::folderFailureReason(nowhere.error(), folder / "chybí"),
              "složka " + os::displayPath(folder / "chybí") + " neexistuje");
}

// Which files the clean-up takes: a file of this machine's start that no save holds, and
// one that nobody has written for a day; not a live save's (locked) on any machine, one
// still being made (no permission bits yet), another machine's younger than a day, nor
// anything named otherwise.
TEST_F(FileSave, TheCleanUpRemovesOnlyWhatIsSurelyAbandoned)
{
    const std::string boot = ourBoot();
    const std::string otherBoot = "0123456789abcdef0123456789abcdef";
    ASSERT_NE(boot, otherBoot);
    // A token of its own for each case: "000000000000000" and one digit.
    const std::string token = "000000000000000a";
    auto ours = [&](const std::string& file, const std::string& tok, const std::string& b, const std::string& m) {
        return "." + file + "." + tok + "." + b + "@" + m + ".tmp";
    };
    const std::string self = "Přerov sever.vxc";
    enum Setup { Plain, Locked, BeingMade, Link, Folder };
    struct Case {
        const char* what;
        std::string name;
        Setup setup;
        bool old;
        bool removed;
    } cases[] = {
        {"a killed save here", ours(self, token, boot, "stroj"), Plain, false, true},
        {"a live save here", ours(self, std::string(15, '0') + "1", boot, "stroj"), Locked, false, false},
        {"a live save here, long", ours(self, std::string(15, '0') + "2", boot, "stroj"), Locked, true, false},
        {"being made", ours(self, std::string(15, '0') + "3", boot, "stroj"), BeingMade, false, false},
        {"being made a day ago", ours(self, std::string(15, '0') + "4", boot, "stroj"), BeingMade, true, true},
        {"another machine's", ours(self, token, otherBoot, "jiný.firma.cz"), Plain, false, false},
        {"another machine's, old", ours(self, std::string(15, '0') + "5", otherBoot, "jiný"), Plain, true, true},
        {"another machine's, old, live", ours(self, std::string(15, '0') + "6", otherBoot, "jiný"), Locked, true, false},
        {"a link named so", ours(self, std::string(15, '0') + "7", boot, "stroj"), Link, true, false},
        {"a folder named so", ours(self, std::string(15, '0') + "8", boot, "stroj"), Folder, true, false},
        {"another file's", ours("Jiný.vxc", token, boot, "stroj"), Plain, true, false},
        {"capital hex", ours(self, "000000000000000B", boot, "stroj"), Plain, true, false},
        {"a short token", ours(self, "000000000000000", boot, "stroj"), Plain, true, false},
        {"no machine", "." + self + "." + token + "." + boot + "@.tmp", Plain, true, false},
        {"the user's", self + ".tmp", Plain, true, false},
        {"an earlier pattern", "." + self + ".4242-0@stroj.tmp", Plain, true, false},
        {"another program's", "." + self + ".swp", Plain, true, false},
    };
    const fs::path linked = folder / "cíl odkazu";
    vxtest::writeFile(linked, "cíl");
    std::vector<std::unique_ptr<HeldLock>> locks;
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const Case& c : cases) {
        const fs::path p = folder / os::pathFromUtf8(c.name);
        switch (c.setup) {
        case Link: fs::create_symlink(linked, p); break;
        case Folder: fs::create_directory(p); break;
        default: vxtest::writeFile(p, c.what);
        }
        if (c.setup == BeingMade)
            fs::permissions(p, fs::perms::none);
        if (c.old && c.setup != Link)
            fs::last_write_time(p, twoDaysAgo);
        if (c.setup == Locked) {
            locks.push_back(std::make_unique<HeldLock>(p));
            ASSERT_TRUE(locks.back()->ok()) << c.what;
        }
    }
    // Nothing goes while the file's name is a folder: no saves of it to clean after.
    fs::create_directory(target);
    os::removeAbandonedSaves(target);
    EXPECT_TRUE(fs::exists(folder / os::pathFromUtf8(cases[0].name)));
    fs::remove(target);

    // A new file (none there yet), through a link to its name.
    const fs::path link = os::joinPath(dir.path(), L"odkaz.vxc");
    fs::create_symlink(target, link);
    os::removeAbandonedSaves(link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / os::pathFromUtf8(c.name))), !c.removed);
    }
    EXPECT_EQ(vxtest::readFile(linked), "cíl");
}

// Across processes: a file another process holds stays, and goes once that process has
// ended without removing it (killed).
TEST_F(FileSave, AFileStaysWhileItsSaveLivesInAnotherProcess)
{
    int report[2], release[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(release[1]);
        os::SaveTemporary temporary(target, 0600);
        temporary.placed();  // left behind as a killed save leaves it
        const std::string name = os::utf8FromPath(temporary.path());
        if (::write(report[1], name.data(), name.size()) != ssize_t(name.size()))
            ::_exit(1);
        ::close(report[1]);
        char c;
        while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    std::string name;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        name.append(buffer, std::size_t(n));
    ::close(report[0]);
    ASSERT_FALSE(name.empty());
    const fs::path held = os::pathFromUtf8(name);
    os::removeAbandonedSaves(target);
    EXPECT_TRUE(fs::exists(held)) << "the save still runs";
    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    os::removeAbandonedSaves(target);
    EXPECT_FALSE(fs::exists(held)) << "its process has ended";
}

// What would refuse the rename at the end of a save, or the move of a backup, is told
// before anything is written: a file marked read-only (to root as well), another user's
// file in a shared folder with the sticky bit, a folder that cannot take a name.
TEST_F(FileSave, WhatARenameWouldRefuseIsToldBeforehand)
{
    const std::string readOnly = "soubor je jen pro čtení (chybí oprávnění k zápisu)";
    vxtest::writeFile(target, "projekt");
    fs::permissions(target, fs::perms(0444), fs::perm_options::replace);
    EXPECT_EQ(os::whyNotReplaceable(target, "soubor projektu"), readOnly) << "whoever runs the program";
    fs::permissions(target, fs::perms(0644), fs::perm_options::replace);
    EXPECT_EQ(os::whyNotReplaceable(target, "soubor projektu"), "");
    EXPECT_EQ(os::whyNotMovable(target), "");

    // A folder that cannot take names.
    const fs::path file = folder / "soubor";
    vxtest::writeFile(file, "x");
    EXPECT_EQ(os::whyFolderRefusesNames(file), os::utf8FromPath(file) + " není složka");
    EXPECT_EQ(os::whyFolderRefusesNames(folder / "chybí"), "složka " + os::utf8FromPath(folder / "chybí") + " neexistuje");
    EXPECT_EQ(os::whyNotMovable(file / "x"), os::utf8FromPath(file) + " není složka");
    EXPECT_EQ(os::whyFolderRefusesNames(folder), "");
    if (const std::string why = vxtest::OrdinaryUser::unavailable(); why.empty()) {
        fs::permissions(folder, fs::perms(0555), fs::perm_options::replace);
        {
            vxtest::OrdinaryUser user;
            ASSERT_EQ(user.failure(), "");
            EXPECT_EQ(os::whyFolderRefusesNames(folder),
                      "chybí oprávnění k zápisu do složky " + os::utf8FromPath(folder));
            EXPECT_EQ(os::whyNotMovable(target), "chybí oprávnění k zápisu do složky " + os::utf8FromPath(folder));
        }
        fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
    }

    // A shared folder with the sticky bit: a colleague's file, writable by all, may be
    // written but neither replaced nor moved by another user; one's own may.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file can be made by root only";
    if (const std::string why = vxtest::OrdinaryUser::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const fs::path shared = dir.path() / "sdílená";
    fs::create_directory(shared);
    const fs::path colleagues = shared / "kolegův.vxc";
    const fs::path own = shared / "můj.vxc";
    vxtest::writeFile(colleagues, "kolega");
    vxtest::writeFile(own, "já");
    fs::permissions(colleagues, fs::perms(0666), fs::perm_options::replace);
    ASSERT_EQ(::chown(colleagues.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    fs::permissions(shared, fs::perms(01777), fs::perm_options::replace);
    {
        vxtest::OrdinaryUser user;
        ASSERT_EQ(user.failure(), "");
        EXPECT_EQ(os::whyNotReplaceable(colleagues, "soubor projektu"),
                  "soubor patří jinému uživateli a v této sdílené složce jej smí nahradit jen jeho vlastník");
        EXPECT_EQ(os::whyNotMovable(colleagues),
                  "soubor patří jinému uživateli a v této sdílené složce jej smí přejmenovat nebo smazat jen jeho "
                  "vlastník");
        EXPECT_EQ(os::whyNotReplaceable(own, "soubor projektu"), "");
        EXPECT_EQ(os::whyNotMovable(own), "");
        // What it foretells: the rename is refused.
        const fs::path temporary = shared / "nový";
        vxtest::writeFile(temporary, "nový");
        EXPECT_NE(::rename(temporary.c_str(), colleagues.c_str()), 0);
        EXPECT_EQ(errno, EPERM);
    }
    // As the folder's owner would see it, root passes the sticky bit.
    EXPECT_EQ(os::whyNotReplaceable(colleagues, "soubor projektu"), "");
    fs::permissions(shared, fs::perms(0755), fs::perm_options::replace);
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
}

// A save's turn at a file: taken when nobody holds the file; while another process holds
// any lock on it, the wait ends at its bound and the holder is named.
TEST_F(FileSave, ASaveWaitsForItsTurnOnlyAsLongAsItsBoundAndLearnsWhoHoldsTheFile)
{
    {
        os::SaveTurn turn;
        EXPECT_EQ(turn.take(target, std::chrono::milliseconds(0)), os::SaveTurn::Result::NoFile);
    }
    vxtest::writeFile(target, "projekt");
    {
        os::SaveTurn turn;
        ASSERT_EQ(turn.take(target, std::chrono::milliseconds(0)), os::SaveTurn::Result::Taken);
        os::SaveTurn second;
        EXPECT_EQ(second.take(target, std::chrono::milliseconds(20)), os::SaveTurn::Result::Busy)
            << "one save at a time, also of one process";
    }
    struct Case {
        const char* what;
        int command;
        short type;
    } cases[] = {
        {"a process's read lock", F_SETLK, F_RDLCK},
        {"a process's write lock", F_SETLK, F_WRLCK},
        {"an open file's read lock", F_OFD_SETLK, F_RDLCK},
        {"an open file's write lock", F_OFD_SETLK, F_WRLCK},
        {"a shared flock", vxtest::LockingProcess::Flock, LOCK_SH},
        {"an exclusive flock", vxtest::LockingProcess::Flock, LOCK_EX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::LockingProcess holder(target, c.command, c.type);
        ASSERT_TRUE(holder.locked());
        os::SaveTurn turn;
        EXPECT_EQ(turn.take(target, std::chrono::milliseconds(30)), os::SaveTurn::Result::Busy);
        const std::string said = os::lockHolder(target);
        EXPECT_EQ(said.rfind("program " + vxtest::LockingProcess::programName() + " (proces " + std::to_string(holder.pid()) + ", uživatel ", 0),
                  0u)
            << said;
        holder.end();
        EXPECT_EQ(os::lockHolder(target), "");
        EXPECT_EQ(turn.take(target, std::chrono::milliseconds(0)), os::SaveTurn::Result::Taken);
    }
}

// A file system that keeps no locks is told as such, not taken for a turn.
TEST_F(FileSave, AFileSystemWithoutLocksIsToldApart)
{
    vxtest::writeFile(target, "projekt");
    os::setSaveTurnLockCallForTests([](int) { return ENOLCK; });
    os::SaveTurn turn;
    const os::SaveTurn::Result r = turn.take(target, std::chrono::milliseconds(0));
    os::setSaveTurnLockCallForTests(nullptr);
    EXPECT_EQ(r, os::SaveTurn::Result::NoLocks);
    EXPECT_EQ(turn.error(), ENOLCK);
}

} // namespace
