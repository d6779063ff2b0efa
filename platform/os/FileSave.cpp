#include "os/FileSave.h"

#include "os/Files.h"
#include "os/Paths.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace os {

namespace {

// The file's name in a temporary name is cut so that the whole stays within the 255
// bytes a file name may have: 1 + 120 + 1 + 16 + 1 + 32 + 1 + 64 + 4.
constexpr std::size_t kNameBytes = 120;
constexpr std::size_t kMachineBytes = 64;
constexpr std::size_t kTokenDigits = 16;
constexpr std::size_t kBootDigits = 32;
constexpr auto kAbandonedAfter = std::chrono::hours(24);
const char* const kSuffix = ".tmp";

std::string cutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

bool hexDigits(const std::string& s, std::size_t from, std::size_t count)
{
    if (s.size() < from + count)
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || std::isupper(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

std::string machineName()
{
    char name[256] = {};
    std::string out = ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
    for (char& c : out)
        if (c == '/' || c == '\0')
            c = '_';
    out = cutUtf8(out, kMachineBytes);
    return out.empty() ? "pc" : out;
}

// The running kernel's boot id as 32 hex digits, "" when it cannot be read. Every process
// of one machine's start shares it, whatever namespace or container it runs in, and no
// other start of any machine has it.
const std::string& bootId()
{
    static const std::string id = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string line, digits;
        std::getline(in, line);
        for (char c : line)
            if (c != '-')
                digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return digits.size() == kBootDigits && hexDigits(digits, 0, kBootDigits) ? digits : std::string();
    }();
    return id;
}

std::string randomToken()
{
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) {
        std::random_device device;
        value = (std::uint64_t(device()) << 32) ^ device();
    }
    char text[kTokenDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

fs::path folderOf(const fs::path& file)
{
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// ".<name>." of the temporary files of one file.
std::string temporaryPrefix(const fs::path& target)
{
    return "." + cutUtf8(utf8FromPath(target.filename()), kNameBytes) + ".";
}

// The boot id in a temporary file's name; "" when the name is not one SaveTemporary gives
// to a file of this prefix: "<16 hex>.<32 hex>@<machine>.tmp" after it.
std::string bootOfTemporary(const std::string& name, const std::string& prefix)
{
    const std::size_t suffix = std::strlen(kSuffix);
    const std::size_t fixed = kTokenDigits + 1 + kBootDigits + 1;
    if (name.size() <= prefix.size() + fixed + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return {};
    const std::size_t token = prefix.size(), boot = token + kTokenDigits + 1;
    if (!hexDigits(name, token, kTokenDigits) || name[boot - 1] != '.' || !hexDigits(name, boot, kBootDigits) ||
        name[boot + kBootDigits] != '@')
        return {};
    return name.substr(boot, kBootDigits);
}

// A lock on the whole file, owned by the open file (not the process): it holds across
// threads and forks, and goes when the last descriptor of that open file is closed, by
// whatever ends the process.
int lockWhole(int fd, short type, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the name when it still names the file looked at.
void removeIfStill(const fs::path& p, const struct stat& seen)
{
    struct stat now {};
    if (::lstat(p.c_str(), &now) == 0 && sameFile(now, seen))
        ::unlink(p.c_str());
}

bool olderThanADay(const struct stat& st)
{
    const auto written = std::chrono::system_clock::from_time_t(st.st_mtime);
    return std::chrono::system_clock::now() - written > kAbandonedAfter;
}

// Whether the calling thread may pass the sticky bit of a folder (CAP_FOWNER in its
// effective set).
bool mayPassStickyBit()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// In a folder with the sticky bit only the file's owner, the folder's owner and a process
// that may pass it rename or remove a name, or rename another file over it.
bool stickyRefuses(const struct stat& folder, const struct stat& file)
{
    if (!(folder.st_mode & S_ISVTX))
        return false;
    const uid_t me = ::geteuid();
    return me != folder.st_uid && me != file.st_uid && !mayPassStickyBit();
}

bool stickyRefuses(const fs::path& file)
{
    struct stat folder {}, st {};
    return ::stat(folderOf(file).c_str(), &folder) == 0 && ::lstat(file.c_str(), &st) == 0 &&
           stickyRefuses(folder, st);
}

void removeIfAbandoned(const fs::path& p, const std::string& boot)
{
    struct stat seen {};
    if (::lstat(p.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return;
    // Bits 0: the save has made the file and not yet locked it.
    if ((seen.st_mode & 07777) == 0) {
        if (olderThanADay(seen))
            removeIfStill(p, seen);
        return;
    }
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A read lock is refused while the save holds its write lock.
    const int refused = lockWhole(fd, F_RDLCK, false);
    struct stat st {};
    if (refused == EAGAIN || refused == EACCES || ::fstat(fd, &st) != 0 || !sameFile(st, seen) ||
        (st.st_mode & 07777) == 0) {
        ::close(fd);
        return;
    }
    // A save of this machine's start would hold the lock. Of another machine only an old
    // file is surely abandoned (its lock may not reach here), as is one whose lock cannot be
    // tried at all (a file system without locks).
    const bool thisStart = !refused && !bootId().empty() && boot == bootId();
    if (thisStart || olderThanADay(st))
        removeIfStill(p, st);
    ::close(fd);
}

} // namespace

std::string whyNotReplaceable(const fs::path& target, const std::string& what)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            return {};
        if (e == ENOTDIR)
            return "část cesty " + displayPath(folderOf(target)) + " není složka";
        return failureReason(std::error_code(e, std::generic_category()));
    }
    if (S_ISDIR(st.st_mode))
        return "je to složka, ne " + what;
    // A device or a pipe is never replaced by a file.
    if (!S_ISREG(st.st_mode))
        return "není to obyčejný soubor";
    // The save takes the file's place as writing into it would: only where that may be. A
    // file that nobody may write was marked read-only by its user: root does not pass that.
    if ((st.st_mode & 0222) == 0 ||
        (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)))
        return "soubor je jen pro čtení (chybí oprávnění k zápisu)";
    // The rename into place would be refused after everything was written.
    if (stickyRefuses(target))
        return "soubor patří jinému uživateli a v této sdílené složce jej smí nahradit jen jeho vlastník";
    return {};
}

std::string whyFolderRefusesNames(const fs::path& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return folderFailureReason(errno, folder);
    if (!S_ISDIR(st.st_mode))
        return folderFailureReason(ENOTDIR, folder);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return folderFailureReason(errno, folder);
    return {};
}

std::string whyNotMovable(const fs::path& file)
{
    if (std::string why = whyFolderRefusesNames(folderOf(file)); !why.empty())
        return why;
    if (stickyRefuses(file))
        return "soubor patří jinému uživateli a v této sdílené složce jej smí přejmenovat nebo smazat jen jeho "
               "vlastník";
    return {};
}

std::string folderFailureReason(int error, const fs::path& folder)
{
    const std::string shown = displayPath(folder);
    switch (error) {
    case ENOENT: return "složka " + shown + " neexistuje";
    case ENOTDIR: return shown + " není složka";
    case EACCES:
    case EPERM: return "chybí oprávnění k zápisu do složky " + shown;
    default: return failureReason(std::error_code(error, std::generic_category()));
    }
}

unsigned newFileMode()
{
    // The umask as the kernel reports it; setting and restoring it would race other threads.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return 0666u & ~static_cast<unsigned>(mask);
        }
    }
    return 0600;
}

unsigned temporaryModeFor(const fs::path& target)
{
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 ? 0600u : newFileMode();
}

SaveTemporary::SaveTemporary(const fs::path& target, unsigned mode)
{
    const fs::path folder = folderOf(target);
    const std::string stem = temporaryPrefix(target);
    const std::string machine = "@" + machineName() + kSuffix;
    const std::string boot = bootId().empty() ? std::string(kBootDigits, '0') : bootId();
    auto name = [&] { return folder / pathFromUtf8(stem + randomToken() + "." + boot + machine); };

    // Where the file system can, the file is made without a name, locked and given its
    // permissions, and only then named: no clean-up ever sees it unlocked.
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        lockWhole(unnamed, F_WRLCK, true);
        ::fchmod(unnamed, static_cast<mode_t>(mode));
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = name();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                fd_ = unnamed;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        ::close(unnamed);
    }

    // Else it is made under its name with permission bits 0, which a clean-up takes as a
    // file still being made, and gets them once it is locked.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        path_ = name();
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd_ < 0 && errno != EEXIST) {
            error_ = errno;
            return;
        }
    }
    if (fd_ < 0) {
        error_ = EEXIST;
        return;
    }
    // A clean-up holding its read lock for a moment makes this wait. Without locks on this
    // file system the save goes on: only age then tells its file from an abandoned one.
    lockWhole(fd_, F_WRLCK, true);
    ::fchmod(fd_, static_cast<mode_t>(mode));
}

SaveTemporary::~SaveTemporary()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so no clean-up takes it for abandoned meanwhile.
    if (!placed_)
        ::unlink(path_.c_str());
    ::close(fd_);
}

void removeAbandonedSaves(const fs::path& file)
{
    const fs::path target = linkTarget(file);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8FromPath(it->path().filename());
        const std::string boot = bootOfTemporary(name, prefix);
        if (!boot.empty())
            removeIfAbandoned(it->path(), boot);
    }
}

// ---------------------------------------------------------------------------------------
// Turns of saves at one file

namespace {

constexpr std::chrono::milliseconds kTurnWait{10000};
// How often a waiting save tries the lock again.
constexpr std::chrono::milliseconds kTurnRetry{50};

struct TurnHooks {
    std::mutex mutex;
    LockCall lockCall;
    std::optional<std::chrono::milliseconds> wait;
};

TurnHooks& turnHooks()
{
    static TurnHooks hooks;
    return hooks;
}

int tryWriteLock(int fd)
{
    LockCall call;
    {
        TurnHooks& h = turnHooks();
        std::lock_guard lock(h.mutex);
        call = h.lockCall;
    }
    if (call)
        return call(fd);
    if (const int refused = lockWhole(fd, F_WRLCK, false))
        return refused;
    // Record locks and flocks do not see each other: another program's flock on the file
    // holds off a save as well. A file system that keeps no flocks has the record lock.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return EAGAIN;
        if (errno != EINTR)
            break;
    }
    return 0;
}

// Whether another open file holds a flock on the file `path` names.
bool flockHeld(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Errors by which a file system says it keeps no locks (EINVAL: a kernel without
// open-file locks).
bool locksRefused(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::string firstLine(const fs::path& p)
{
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

// "program <name> (proces <pid>, uživatel <user>)", or as much of it as can be read.
std::string describeProcess(pid_t pid)
{
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const std::string name = firstLine(proc / "comm");
    std::string user;
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        const unsigned long uid = std::strtoul(line.c_str() + 4, nullptr, 10);
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buffer[1024];
        if (::getpwuid_r(static_cast<uid_t>(uid), &pw, buffer, sizeof buffer, &found) == 0 && found)
            user = found->pw_name;
        else
            user = std::to_string(uid);
        break;
    }
    if (name.empty())
        return "proces " + std::to_string(pid);
    std::string text = "program " + name + " (proces " + std::to_string(pid);
    if (!user.empty())
        text += ", uživatel " + user;
    return text + ")";
}

// A process of this machine with an open file of `seen` that holds a lock on it: its
// descriptor's information lists the locks taken through it.
pid_t processWithLockOn(const struct stat& seen)
{
    const pid_t self = ::getpid();
    std::error_code ec;
    for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
        const std::string name = p->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        if (pid == self)
            continue;
        std::error_code fec;
        for (fs::directory_iterator f(p->path() / "fd", fec), fend; !fec && f != fend; f.increment(fec)) {
            struct stat st {};
            if (::stat(f->path().c_str(), &st) != 0 || !sameFile(st, seen))
                continue;
            std::ifstream info(p->path() / "fdinfo" / f->path().filename());
            for (std::string line; std::getline(info, line);)
                if (line.rfind("lock:", 0) == 0)
                    return pid;
        }
    }
    return 0;
}

} // namespace

SaveTurn::~SaveTurn()
{
    if (fd_ >= 0)
        ::close(fd_);
}

SaveTurn::Result SaveTurn::take(const fs::path& file, std::chrono::milliseconds wait)
{
    const fs::path target = linkTarget(file);
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return error_ == ENOENT ? Result::NoFile : Result::Failed;
        }
        const int refused = tryWriteLock(fd_);
        if (refused == EAGAIN || refused == EACCES) {
            if (std::chrono::steady_clock::now() >= until) {
                ::close(fd_);
                fd_ = -1;
                return Result::Busy;
            }
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                kTurnRetry, std::max<std::chrono::steady_clock::duration>(
                                until - std::chrono::steady_clock::now(), std::chrono::milliseconds(1))));
            continue;
        }
        if (refused != 0) {
            error_ = refused;
            if (locksRefused(refused))
                return Result::NoLocks;
            ::close(fd_);
            fd_ = -1;
            return Result::Failed;
        }
        // The save before may have put its file in place meanwhile: the lock is then on its
        // backup, and the file there now is locked instead.
        struct stat locked {}, now {};
        if (::fstat(fd_, &locked) == 0 && ::stat(target.c_str(), &now) == 0 && sameFile(locked, now))
            return Result::Taken;
    }
}

std::chrono::milliseconds saveTurnWait()
{
    TurnHooks& h = turnHooks();
    std::lock_guard lock(h.mutex);
    return h.wait.value_or(kTurnWait);
}

std::string lockHolder(const fs::path& file)
{
    const fs::path target = linkTarget(file);
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    struct stat seen {};
    const bool recordLock = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    const bool held = ::fstat(fd, &seen) == 0 && (recordLock || flockHeld(target));
    ::close(fd);
    if (!held)
        return {};
    if (!recordLock)
        lock.l_pid = 0;
    // A process's own lock names it; an open file's lock is found through the open files.
    const pid_t pid = lock.l_pid > 0 ? lock.l_pid : processWithLockOn(seen);
    return pid > 0 ? describeProcess(pid) : std::string();
}

void setSaveTurnLockCallForTests(LockCall call)
{
    TurnHooks& h = turnHooks();
    std::lock_guard lock(h.mutex);
    h.lockCall = std::move(call);
}

void setSaveTurnWaitForTests(std::optional<std::chrono::milliseconds> wait)
{
    TurnHooks& h = turnHooks();
    std::lock_guard lock(h.mutex);
    h.wait = wait;
}

// ---------------------------------------------------------------------------------------
// Versions of a file and the name operations of saves

std::optional<FileVersion> fileVersion(const fs::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    FileVersion v;
    v.device = static_cast<std::uint64_t>(st.st_dev);
    v.inode = static_cast<std::uint64_t>(st.st_ino);
    v.size = static_cast<std::uint64_t>(st.st_size);
    v.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return v;
}

int NameOperations::link(const fs::path& from, const fs::path& to)
{
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int NameOperations::rename(const fs::path& from, const fs::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int NameOperations::unlink(const fs::path& file)
{
    return ::unlink(file.c_str()) == 0 ? 0 : errno;
}

namespace {

struct NameHooks {
    std::mutex mutex;
    std::shared_ptr<NameOperations> double_;
};

NameHooks& nameHooks()
{
    static NameHooks hooks;
    return hooks;
}

} // namespace

NameOperations& nameOperations()
{
    static NameOperations real;
    NameHooks& h = nameHooks();
    std::lock_guard lock(h.mutex);
    return h.double_ ? *h.double_ : real;
}

void setNameOperationsForTests(std::shared_ptr<NameOperations> operations)
{
    NameHooks& h = nameHooks();
    std::lock_guard lock(h.mutex);
    h.double_ = std::move(operations);
}

} // namespace os
