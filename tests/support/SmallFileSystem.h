// A piece of work run in a child process with a mount namespace of its own (gone with the
// child): where the disk is small (a tmpfs mounted over a folder, as a full disk shows
// itself to a save), or where a file is a mount point (a rename over it is refused). The
// work answers a line of text that the test compares.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace vxtest {

// What `work` answered in a child process with a mount namespace of its own (mounts made
// there are gone with the child), or "skip|<why>" when it cannot have one (no right to make
// a mount namespace): the test then skips. `mounts` runs first and answers "" or why the
// mounts it makes failed.
inline std::string answerInAMountNamespace(const std::function<std::string()>& mounts,
                                           const std::function<std::string()>& work)
{
    int report[2];
    if (::pipe(report) != 0)
        return "skip|" + std::string(std::strerror(errno));
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        auto say = [&](const std::string& line) {
            const ssize_t w = ::write(report[1], line.data(), line.size());
            ::_exit(w == ssize_t(line.size()) ? 0 : 1);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            say("skip|" + std::string(std::strerror(errno)));
        if (const std::string why = mounts(); !why.empty())
            say("skip|" + why);
        // Nothing of the work may leave the child: the test's process goes on alone.
        try {
            say(work());
        } catch (const std::exception& e) {
            say(std::string("exception|") + e.what());
        } catch (...) {
            say("exception|");
        }
    }
    ::close(report[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(n));
    ::close(report[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    else
        answer = "skip|no child process: " + std::string(std::strerror(errno));
    return answer;
}

// What `work` answered in a child process that sees `folder` as an empty tmpfs mounted with
// `options` ("size=256k", "nr_inodes=2"), or "skip|<why>" when no file system of its own
// can be had there (no right to make a mount namespace): the test then skips.
inline std::string answerOnASmallFileSystem(const std::filesystem::path& folder, const std::string& options,
                                            const std::function<std::string()>& work)
{
    return answerInAMountNamespace(
        [&] {
            return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0 ? std::string()
                                                                                       : std::strerror(errno);
        },
        work);
}

} // namespace vxtest
