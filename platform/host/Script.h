// Runs a script as a CAD reads one: each line is a command, a LISP call in parentheses,
// or the answer to the prompt of the command that runs. One line is one input; an empty
// line is Enter; a line starting with ";" outside a prompt is a comment.
#pragma once

#include "host/Types.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Host;

// A script that cannot go on: the line and the reason.
class ScriptError : public HostError {
public:
    ScriptError(int line, const std::string& what)
        : HostError("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

class ScriptRunner {
public:
    explicit ScriptRunner(Host& host) : host_(host) {}

    // Throws ScriptError when a command fails with an exception or a prompt finds no
    // line left to answer it. Unknown commands and LISP errors are printed on the
    // command line, and the script goes on, as in a CAD.
    void run(const std::vector<std::wstring>& lines);
    // Reads a UTF-8 file (a byte order mark is skipped; CR LF line ends are accepted).
    void runFile(const std::filesystem::path& file);

    static std::vector<std::wstring> readLines(const std::filesystem::path& file);
    // The lines of a script file's bytes, as readLines gives them.
    static std::vector<std::wstring> splitLines(std::string_view bytes);

private:
    Host& host_;
};

} // namespace host
