#include "os/FoldCase.h"
#include "os/Paths.h"
#include "os/Process.h"

#include "os/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>
#include <string>

namespace fs = std::filesystem;

namespace os {

namespace {

// A process can end while its files are read; what could not be read counts as empty.
// (A stream iterator would throw from the middle of the read with "No such process".)
std::string readSmallFile(const fs::path& p)
{
    std::string text;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                text.clear();
            break;
        }
        text.append(buf, std::size_t(n));
        if (text.size() >= 65536)
            break;
    }
    ::close(fd);
    return text;
}

// The names a process answers to: its executable's file name and the name it was started
// under (a link such as "sh" to "dash").
std::vector<std::wstring> namesOf(const fs::path& proc)
{
    std::vector<std::wstring> names;
    std::error_code ec;
    fs::path exe = fs::read_symlink(proc / "exe", ec);
    if (!ec) {
        std::string name = utf8FromPath(exe.filename());
        const std::string deleted = " (deleted)";
        if (name.size() > deleted.size() && name.ends_with(deleted))
            name.resize(name.size() - deleted.size());
        names.push_back(fromUtf8(name));
    }
    std::string cmdline = readSmallFile(proc / "cmdline");
    if (std::size_t nul = cmdline.find('\0'); nul != std::string::npos)
        cmdline.resize(nul);
    if (!cmdline.empty())
        names.push_back(fileNameOf(pathFromUtf8(cmdline)));
    if (names.empty()) {
        std::string comm = readSmallFile(proc / "comm");
        while (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (!comm.empty())
            names.push_back(fromUtf8(comm));
    }
    return names;
}

} // namespace

bool isProcessRunning(std::wstring_view executableName)
{
    if (executableName.empty())
        return false;
    const std::wstring wanted = foldCase(executableName);
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = utf8FromPath(it->path().filename());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const auto& name : namesOf(it->path()))
            if (foldCase(name) == wanted)
                return true;
    }
    return false;
}

} // namespace os
