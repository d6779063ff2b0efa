// Preloaded into a program (LD_PRELOAD), writes a line to the file $VX_SYNC_LOG for every
// fsync, fdatasync and rename of the program, in the order they happen, before passing
// the call on: "fsync <file>", "rename <from> <to> <file>", where <file> is the file's
// device and inode ("2049:1234"): a file may have been made without a name and named
// later, and its descriptor then tells no name. A test reads from it whether a save put
// its file on the disk before the file took its name.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void note(const std::string& line)
{
    const char* log = std::getenv("VX_SYNC_LOG");
    if (!log || !*log)
        return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    const ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;
    ::close(fd);
}

std::string identity(const struct stat& st)
{
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::string fileOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? identity(st) : std::string("?");
}

std::string fileAt(const char* path)
{
    struct stat st {};
    return ::lstat(path, &st) == 0 ? identity(st) : std::string("?");
}

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    note("fsync " + fileOf(fd));
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    note("fsync " + fileOf(fd));
    return real(fd);
}

int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    note(std::string("rename ") + from + " " + to + " " + fileAt(from));
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    note(std::string("rename ") + from + " " + to + " " + fileAt(from));
    return real(fromDir, from, toDir, to);
}

} // extern "C"
