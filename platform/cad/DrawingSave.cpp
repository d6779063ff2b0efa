// Saving a drawing file: the file changes in one step, from the old drawing whole to the
// new one whole and on the disk, whatever else saves it at the same time.
//
// Where the stray files go: a save writes a hidden temporary file of its own beside the
// drawing (".<name>.<process>-<n>@<machine>.tmp", created exclusively, so two saves never
// share one), and removes it whenever it fails. Only a save that is killed, or a machine
// that stops, leaves one; the next save of the drawing and its next open in the host take
// it away (removeAbandonedSaves). The drawing's own folder is the place because the rename
// into place must not cross file systems.
#include "cad/DrawingFile.h"

#include "os/Files.h"
#include "os/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace cad {

namespace {

// The drawing's name in a temporary name is cut so that the whole stays within the 255
// bytes a file name may have.
constexpr std::size_t kNameBytes = 150;
constexpr std::size_t kMachineBytes = 64;
constexpr auto kAbandonedAfter = std::chrono::hours(24);

std::string cutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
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

fs::path folderOf(const fs::path& file)
{
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// ".<name>." of the temporary files of one drawing.
std::string temporaryPrefix(const fs::path& target)
{
    return "." + cutUtf8(os::utf8FromPath(target.filename()), kNameBytes) + ".";
}

fs::path temporaryFile(const fs::path& target, unsigned long n)
{
    return folderOf(target) / os::pathFromUtf8(temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                               std::to_string(n) + "@" + machineName() + ".tmp");
}

bool digits(const std::string& s)
{
    return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The file's bytes straight to its descriptor, remembering the first error (errno).
class FileSink : public std::streambuf {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    int error() const { return error_; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::streamsize done = 0;
        while (done < n && !error_) {
            const ssize_t w = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno != EINTR)
                    error_ = errno;
                continue;
            }
            if (w == 0)
                error_ = ENOSPC;
            done += w;
        }
        return done;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    int fd_;
    int error_ = 0;
};

int syncDescriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Makes the rename durable. Some file systems cannot sync a folder; the name is then as
// safe as it can get.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncDescriptor(fd);
    ::close(fd);
}

std::string reason(int error)
{
    return os::failureReason(std::error_code(error, std::generic_category()));
}

// Why the temporary file could not be made in the folder.
std::string folderReason(int error, const fs::path& folder)
{
    const std::string shown = os::displayPath(folder);
    switch (error) {
    case ENOENT: return "složka " + shown + " neexistuje";
    case ENOTDIR: return shown + " není složka";
    case EACCES:
    case EPERM: return "chybí oprávnění k zápisu do složky " + shown;
    default: return reason(error);
    }
}

} // namespace

void removeAbandonedSaves(const fs::path& file)
{
    const fs::path target = os::linkTarget(file);
    // Only a drawing, or a name where one is to be, has saves.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    fs::path earlier = target;
    earlier += ".tmp";
    os::removeFileQuietly(earlier);

    const std::string prefix = temporaryPrefix(target);
    const std::string suffix = ".tmp";
    const std::string machine = machineName();
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = os::utf8FromPath(it->path().filename());
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // "<process>-<n>@<machine>"
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const std::size_t dash = middle.find('-'), at = middle.find('@');
        if (dash == std::string::npos || at == std::string::npos || at < dash || !digits(middle.substr(0, dash)) ||
            !digits(middle.substr(dash + 1, at - dash - 1)))
            continue;
        const long long process = std::stoll(middle.substr(0, dash));
        bool abandoned = false;
        if (middle.substr(at + 1) == machine && process != ::getpid())
            abandoned = process > 0x3fffffff || (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH);
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        if (!timeError && now - written > kAbandonedAfter)
            abandoned = true;
        if (abandoned)
            os::removeFileQuietly(it->path());
    }
}

Status writeDrawing(const Database& db, const fs::path& file, std::string* error)
{
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return Status::FileAccessError;
    };
    const fs::path target = os::linkTarget(file);
    const fs::path folder = folderOf(target);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno == ENOTDIR ? "část cesty " + os::displayPath(folder) + " není složka" : reason(errno));
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return fail("je to složka, ne soubor výkresu");
        // A device or a pipe is never replaced by a file.
        if (!S_ISREG(old.st_mode))
            return fail("není to obyčejný soubor");
        // The save takes the file's place as writing into it would: only where that may be.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
            return fail("soubor je jen pro čtení (chybí oprávnění k zápisu)");
    }

    removeAbandonedSaves(target);

    // A file of this save alone; until it has the old file's permissions only its owner may
    // read it.
    static std::atomic<unsigned long> saves{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryFile(target, saves++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno == EROFS ? reason(errno) : folderReason(errno, folder));
    }
    if (fd < 0)
        return fail("dočasný soubor nelze vytvořit");
    if (exists)
        os::takePermissionsOf(target, temporary);

    FileSink sink(fd);
    std::ostream out(&sink);
    try {
        writeDrawing(db, out);
    } catch (...) {
        // What failed reaches the caller; the half-written file does not stay behind.
        ::close(fd);
        os::removeFileQuietly(temporary);
        throw;
    }
    int failure = sink.error();
    if (!failure && !out)
        failure = EIO;
    // On the disk before it takes the old file's name: a power cut then leaves the old
    // drawing or the new one, never an empty file.
    if (!failure)
        failure = syncDescriptor(fd);
    if (::close(fd) != 0 && !failure && errno != EINTR)
        failure = errno;
    if (failure) {
        os::removeFileQuietly(temporary);
        return fail(reason(failure));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int e = errno;
        os::removeFileQuietly(temporary);
        return fail(reason(e));
    }
    syncFolder(folder);
    return Status::Success;
}

} // namespace cad
