// A piece of work run in a process namespace of its own, as a program in another container
// of the same machine runs: its process numbers are its own, the machine and its files the
// same.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace vxtest {

// The exit code of the waiting process when no namespace of its own can be had (no right
// to make one): the test skips.
inline constexpr int kNoProcessNamespace = 100;

// The lowest process number above 1 that no process has here: in another namespace a
// process may have it, and any check of it here finds none.
inline pid_t freeProcessNumber()
{
    pid_t number = 2;
    while (::kill(number, 0) == 0 || errno != ESRCH)
        ++number;
    return number;
}

// Forks a process that runs `work` in a new process namespace, as the process of number
// `number` there (the namespace's first process makes processes until one has it), and
// returns it (-1 when it cannot be forked); its exit code is what `work` answered.
inline pid_t inOwnProcessNamespace(pid_t number, const std::function<int()>& work)
{
    const pid_t outer = ::fork();
    if (outer != 0)
        return outer;
    auto exitCode = [](pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    };
    if (::unshare(CLONE_NEWPID) != 0)
        ::_exit(kNoProcessNamespace);
    const pid_t first = ::fork();
    if (first < 0)
        ::_exit(kNoProcessNamespace);
    if (first > 0)
        ::_exit(exitCode(first));
    for (;;) {
        const pid_t pid = ::fork();
        if (pid < 0)
            ::_exit(kNoProcessNamespace);
        if (pid == 0)
            ::_exit(::getpid() < number ? 0 : work());
        const int code = exitCode(pid);
        if (pid >= number)
            ::_exit(code);
    }
}

} // namespace vxtest
