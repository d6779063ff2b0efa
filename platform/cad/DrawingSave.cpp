// Saving a drawing file: the file changes in one step, from the old drawing whole to the
// new one whole and on the disk, whatever else saves it at the same time.
//
// Where the stray files go: a save writes a hidden temporary file of its own beside the
// drawing (os::SaveTemporary), and removes it whenever it fails. Only a save that is
// killed, or a machine that stops, leaves one; the next save of the drawing and its next
// open in the host take it away (os::removeAbandonedSaves), never a file that a live save
// holds. The drawing's own folder is the place because the rename into place must not
// cross file systems.
#include "cad/DrawingFile.h"

#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace cad {

namespace {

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

} // namespace

Status writeDrawing(const Database& db, const fs::path& file, std::string* error)
{
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return Status::FileAccessError;
    };
    const fs::path target = os::linkTarget(file);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (std::string why = os::whyNotReplaceable(target, "soubor výkresu"); !why.empty())
        return fail(std::move(why));
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;

    os::removeAbandonedSaves(target);

    // A file of this save alone; until it has the old file's permissions only its owner may
    // read it.
    os::SaveTemporary temporary(target, os::temporaryModeFor(target));
    if (!temporary.made())
        return fail(os::folderFailureReason(temporary.error(), folder));
    if (exists)
        os::takePermissionsOf(target, temporary.path());
    const int fd = temporary.descriptor();

    FileSink sink(fd);
    std::ostream out(&sink);
    // What fails reaches the caller; the half-written file goes with `temporary`.
    writeDrawing(db, out);
    int failure = sink.error();
    if (!failure && !out)
        failure = EIO;
    // On the disk before it takes the old file's name: a power cut then leaves the old
    // drawing or the new one, never an empty file.
    if (!failure)
        failure = syncDescriptor(fd);
    if (failure)
        return fail(reason(failure));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        return fail(reason(errno));
    temporary.placed();
    syncFolder(folder);
    return Status::Success;
}

} // namespace cad
