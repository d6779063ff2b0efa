// Saving a file in place of another: why a file cannot be replaced, in Czech; the
// temporary file of one save beside it; and the clean-up of what killed saves left.
//
// A temporary file is hidden and named after the file, a random token, this machine's
// start (the kernel's boot id) and the machine's name:
// ".plan.dxf.<16 hex>.<32 hex>@<machine>.tmp". The token makes it the save's own on any
// machine and in any container (process numbers and machine names repeat there); no other
// program names its files so. The save holds a lock on it (an open-file lock) from the
// moment it exists until it is gone or has taken the file's place, so a clean-up tells a
// live save from an abandoned one by the lock, whatever process namespace, container or
// machine it runs in (on a network folder as far as the file system passes locks on).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace os {

// Why a save cannot put a new file in the place of `target` (its symbolic links already
// followed, os::linkTarget), in Czech, or "" when it can: links that go round
// ("symbolické odkazy vedou dokola"), a part of the path that is no folder ("část cesty
// ... není složka"), a folder ("je to složka, ne " + what), a device or pipe ("není to
// obyčejný soubor"), a file this user may not write or that nobody may (marked read-only:
// refused to root as well) ("soubor je jen pro čtení (chybí oprávnění k zápisu)"), another
// user's file in a shared folder with the sticky bit, where only its owner may replace it
// ("soubor patří jinému uživateli ..."). A file that is not there yet can be made: its folder answers
// when the temporary file is made (folderFailureReason).
std::string whyNotReplaceable(const std::filesystem::path& target, const std::string& what);

// Why no name can be made, renamed or removed in `folder`, in Czech, or "" when it can: a
// folder that is missing or no folder, one this user may not write, a read-only disk
// (folderFailureReason).
std::string whyFolderRefusesNames(const std::filesystem::path& folder);

// Why the file `file` (a link is taken as itself) cannot be renamed or removed, in Czech,
// or "" when it can: its folder refuses names (whyFolderRefusesNames), or it is another
// user's file in a shared folder with the sticky bit, where only its owner may move it.
std::string whyNotMovable(const std::filesystem::path& file);

// Why a file or folder could not be made in `folder` (errno of open or mkdir), in Czech:
// "složka ... neexistuje", "... není složka", "chybí oprávnění k zápisu do složky ...",
// else failureReason ("disk je jen pro čtení", "disk je plný", ...).
std::string folderFailureReason(int error, const std::filesystem::path& folder);

// The permission bits a new file gets when a program creates it (0666 less the umask).
unsigned newFileMode();

// The permission bits a save's temporary file for `target` starts with: a new file's where
// there is no file to replace, else the owner's alone until it has the old file's
// permissions (takePermissionsOf), so that a file others may not read is never readable
// through its replacement.
unsigned temporaryModeFor(const std::filesystem::path& target);

// The temporary file of one save, beside the file it is to replace (the rename into place
// must not cross file systems), created exclusively, locked and given `mode` before any
// clean-up can take it for abandoned: made without a name and named once locked where the
// file system can (O_TMPFILE), else named at once with permission bits 0 until the lock is
// held (a clean-up takes such a file as one still being made). Gone with the object unless
// placed() was called; the lock lasts as long.
class SaveTemporary {
public:
    SaveTemporary(const std::filesystem::path& target, unsigned mode);
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    // False when it could not be made; error() is then the errno (folderFailureReason).
    bool made() const { return fd_ >= 0; }
    int error() const { return error_; }
    // Open for reading and writing.
    int descriptor() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // The file has taken the target's name (or another name of its own): it stays.
    void placed() { placed_ = true; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool placed_ = false;
};

// Removes the temporary files that saves of `file` (its links followed) left when their
// program was killed or their machine stopped: a file named as SaveTemporary names them
// that no save holds locked and that this machine wrote since it started, or that nobody
// has written for a day (another machine's save: its lock may not reach here through the
// network folder). A file still being made, a link, a folder and every name of another
// pattern ("plan.dxf.tmp", other programs' files) stay. Reports nothing: what cannot be
// removed stays. Nothing happens when `file` is a folder or no regular file.
void removeAbandonedSaves(const std::filesystem::path& file);

// Saves of one file take turns at what they change beside it (a project's backups) through
// a write lock on the file itself: an open-file lock, held across process namespaces and
// containers of one kernel, going with the process however it ends, and reaching other
// machines where the network file system passes locks on.
class SaveTurn {
public:
    enum class Result {
        Taken,   // this save's turn: the lock is held on the file as it is now
        NoFile,  // there is no file to lock
        NoLocks, // the file system refuses locks (a network mount or FUSE without them)
        Busy,    // another program held a lock on the file for the whole wait
        Failed,  // the file cannot be opened (error())
    };
    SaveTurn() = default;
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

    // Locks `file` (its links followed), waiting at most `wait` while another program holds
    // any lock on it (read or write, of a process, of an open file, or a whole-file lock
    // taken with flock). A file put in its place meanwhile by the save before is locked as
    // it is then.
    Result take(const std::filesystem::path& file, std::chrono::milliseconds wait);
    // The errno of Failed and NoLocks.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// How long a save waits for its turn at a file another program holds locked: saves of this
// system hold it for the moment they rename files, so only a stranger's lock lasts longer.
std::chrono::milliseconds saveTurnWait();

// Who holds a lock on `file` now (a record lock or a flock), in Czech: "program smbd (proces 812, uživatel root)", or
// "proces 812" when no more can be read; "" when nobody does or no process of this machine
// that this user may look at holds it (another machine's lock through a network folder).
std::string lockHolder(const std::filesystem::path& file);

// A version of a file as a save sees it: which file it is (device and inode), its size and
// the time it was last written. Another program's save of the file changes at least one.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The version of `file` now (its links followed); nullopt when there is no such file.
std::optional<FileVersion> fileVersion(const std::filesystem::path& file);

// The name operations by which the saves that keep backups move files (a second name, a
// rename, a removal); each answers 0 or the errno. A test double may stand in for them
// (a file system without second names, a program killed right after one of them).
class NameOperations {
public:
    virtual ~NameOperations() = default;
    virtual int link(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual int unlink(const std::filesystem::path& file);
};

// The operations in use: the real ones unless a test installed a double.
NameOperations& nameOperations();
// Installs a double (null puts the real operations back).
void setNameOperationsForTests(std::shared_ptr<NameOperations> operations);

// Test hooks. The lock call of SaveTurn: tries a write lock on the whole open file `fd`
// (a record lock and a flock) without waiting and answers 0 or the errno (EAGAIN while
// another holds a lock), e.g. a file system that refuses locks (ENOLCK); null puts the
// real call back.
using LockCall = std::function<int(int fd)>;
void setSaveTurnLockCallForTests(LockCall call);
// The wait of saveTurnWait(); nullopt puts the usual one back.
void setSaveTurnWaitForTests(std::optional<std::chrono::milliseconds> wait);

} // namespace os
