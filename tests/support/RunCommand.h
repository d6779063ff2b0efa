// Runs a shell command and keeps what it printed and how it ended, for the tests that
// check a file with an independent reader or run one of the built programs.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vxtest {

struct CommandRun {
    int status = -1; // as pclose gives it; -1 when the command could not be started
    std::string output;

    // The program's exit code; -1 when it did not start or did not exit normally.
    int exitCode() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

inline CommandRun runCapturing(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

} // namespace vxtest
