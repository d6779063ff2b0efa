/*
 * Wraps the system's file calls and meets a failure in one of three ways: an exception, a result
 * the caller tests, or silence where the error would help nobody. documentsFolder works down a
 * chain of sources (environment, user-dirs.dirs, home folder) and makes the folder it settles on;
 * a test override guarded by documentsMutex goes before that chain. When a file is replaced,
 * linkTarget gives the name behind the links, takePermissionsOf carries the access over, and
 * syncFile and syncFolder make first the data and then the names durable.
 */
#include "os/Files.h"

#include "os/Archive.h"
#include "os/Paths.h"

#include <fcntl.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace os {

// Comparing with std::errc conditions matches an errno in the generic and the system category
// alike. "Not a directory" is what "plan.dxf/x" gives when plan.dxf is a regular file.
bool isNotFoundError(const std::error_code& ec)
{
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
           ec == std::errc::filename_too_long;
}

PathKind pathKind(const fs::path& p)
{
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    if (ec) {
        // A missing path sets ec as well, so this test must come before the throw; otherwise
        // asking about a file not yet made would raise an exception.
        if (isNotFoundError(ec))
            return PathKind::NotFound;
        throw fs::filesystem_error("status", p, ec);
    }
    switch (st.type()) {
    case fs::file_type::not_found: return PathKind::NotFound;
    case fs::file_type::regular: return PathKind::Regular;
    case fs::file_type::directory: return PathKind::Directory;
    case fs::file_type::symlink: return PathKind::SymbolicLink;
    default: return PathKind::Other;
    }
}

bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool createFolder(const fs::path& p)
{
    std::error_code ec;
    // A folder already there gives false with ec clear, so only real failures reach the throw.
    bool created = fs::create_directory(p, ec);
    if (ec)
        throw fs::filesystem_error("create_directory", p, ec);
    return created;
}

bool removeFile(const fs::path& p)
{
    std::error_code ec;
    // A symbolic link is removed itself; its target stays.
    bool removed = fs::remove(p, ec);
    if (ec)
        throw fs::filesystem_error("remove", p, ec);
    return removed;
}

void renamePath(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // There is no fallback to copying: a move to another file system fails with EXDEV and throws.
    fs::rename(from, to, ec);
    if (ec)
        throw fs::filesystem_error("rename", from, to, ec);
}

namespace {

std::mutex documentsMutex;
// A flag apart from the optional, because an override of nullopt is itself an answer ("no folder
// can be had") and must differ from no override.
bool documentsOverridden = false;
std::optional<fs::path> documentsOverride;

std::optional<fs::path> homeFolder()
{
    // An empty HOME counts as unset, and the user's entry in the password database is asked
    // instead.
    if (const char* h = std::getenv("HOME"); h && *h)
        return pathFromUtf8(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pathFromUtf8(pw->pw_dir);
    return std::nullopt;
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> fromUserDirs(const fs::path& home)
{
    fs::path config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        config = pathFromUtf8(x);
    else
        config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        std::size_t start = line.find_first_not_of(" \t");
        // Only white space may stand before the key, so a line commented out with # does not
        // match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/jan, the value "$HOME/Dokumenty" loses its first five characters and
        // becomes /home/jan/Dokumenty. No other variable is expanded; a value that is neither this
        // nor absolute is passed over and the search goes on.
        if (value.rfind("$HOME", 0) == 0)
            return pathFromUtf8(utf8FromPath(home) + value.substr(5));
        if (!value.empty() && value.front() == '/')
            return pathFromUtf8(value);
    }
    return std::nullopt;
}

fs::path withSeparator(fs::path p)
{
    // Appending an empty name adds the separator: /home/jan/Documents becomes
    // /home/jan/Documents/. A path that already ends with one has no file name and stays as it is.
    if (p.has_filename())
        p /= "";
    return p;
}

} // namespace

std::optional<fs::path> documentsFolder()
{
    {
        // The lock covers only the look at the override; the environment and the disk are read
        // after it is released.
        std::lock_guard lock(documentsMutex);
        if (documentsOverridden)
            return documentsOverride ? std::optional<fs::path>(withSeparator(*documentsOverride)) : std::nullopt;
    }
    std::optional<fs::path> folder;
    if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d && *d)
        folder = pathFromUtf8(d);
    else if (std::optional<fs::path> home = homeFolder(); !home)
        return std::nullopt;
    else if (auto fromFile = fromUserDirs(*home))
        folder = *fromFile;
    else
        folder = *home / "Documents";
    std::error_code ec;
    // The second is_directory decides, not the error of create_directories, so a folder that
    // another program makes in the meantime still counts.
    if (!fs::is_directory(*folder, ec)) {
        fs::create_directories(*folder, ec);
        if (!fs::is_directory(*folder, ec))
            return std::nullopt;
    }
    return withSeparator(*folder);
}

void setDocumentsFolderForTests(std::optional<fs::path> folder)
{
    std::lock_guard lock(documentsMutex);
    documentsOverridden = true;
    documentsOverride = std::move(folder);
}

void resetDocumentsFolderForTests()
{
    std::lock_guard lock(documentsMutex);
    documentsOverridden = false;
    documentsOverride.reset();
}

void syncFile(const std::filesystem::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(std::error_code(errno, std::generic_category()), p, "open");
    // The errno is kept before close, which may overwrite it. Only an interrupted fsync is
    // repeated; any other error ends the loop and is thrown once the descriptor is closed.
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    if (error)
        throw FileError(std::error_code(error, std::generic_category()), p, "fsync");
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The empty body repeats an interrupted call; success or any other error ends the loop.
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

fs::path linkTarget(const fs::path& p)
{
    // As many links as the kernel follows in one path.
    constexpr int kMaxLinks = 40;
    fs::path at = p;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        // Only the last part of the path is examined; links among its folders are left to the
        // kernel. A name that does not exist is no link either, so it is returned as the target
        // still to be made.
        if (fs::symlink_status(at, ec).type() != fs::file_type::symlink || ec)
            return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec || next.empty())
            return p;
        // A link /a/plan.dxf holding "../b/x.dxf" gives /a/../b/x.dxf. The ".." stays in the path,
        // so the kernel resolves it against the real folders.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return p;
}

bool takePermissionsOf(const fs::path& original, const fs::path& file)
{
    struct stat st {};
    if (::stat(original.c_str(), &st) != 0)
        return false;
    struct stat own {};
    // Owner and group are tried together first; if that is refused and the groups differ, the
    // group alone is tried, -1 leaving the owner unchanged. A refusal of both is accepted and does
    // not affect the result.
    if (::stat(file.c_str(), &own) == 0 && (own.st_uid != st.st_uid || own.st_gid != st.st_gid)) {
        // Before the bits: a change of owner clears the set-id bits.
        if (::chown(file.c_str(), st.st_uid, st.st_gid) != 0 && own.st_gid != st.st_gid &&
            ::chown(file.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Neither: the file stays the saver's own, with the bits below.
        }
    }
    // The mask drops the file type from st_mode and keeps the set-id and sticky bits along with
    // the rwx bits. A refused chmod also answers false.
    return ::chmod(file.c_str(), st.st_mode & 07777) == 0;
}

std::string failureReason(const std::error_code& ec)
{
    // Values are errno numbers only in these two categories; in another the same number may mean
    // something else, so it goes straight to the numbered text at the end.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
        switch (ec.value()) {
        case ENOSPC:
        case EDQUOT: return "disk je plný";
        case ENOENT: return "soubor nebo složka neexistuje";
        case ENOTDIR: return "část cesty není složka";
        case EISDIR: return "je to složka, ne soubor";
        case EACCES:
        case EPERM: return "chybí oprávnění";
        case EROFS: return "disk je jen pro čtení";
        case ENAMETOOLONG: return "název je příliš dlouhý";
        case ELOOP: return "symbolické odkazy vedou dokola";
        case EFBIG: return "soubor je příliš velký";
        case EIO: return "chyba disku";
        case EMFILE:
        case ENFILE: return "otevřeno příliš mnoho souborů";
        case EBUSY:
        case ETXTBSY: return "soubor se právě používá";
        case ENOMEM: return "nedostatek paměti";
        case EXDEV: return "soubor nelze přesunout na jiný disk";
        default: break;
        }
    }
    return "chyba systému " + std::to_string(ec.value());
}

void removeFileQuietly(const std::filesystem::path& p)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link to a regular file is not taken for one and
    // stays.
    if (std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(p, ec);
}

} // namespace os
