// Runs a script as a CAD reads one: each line is a command, a LISP call in parentheses,
// or the answer to the prompt of the command that runs. One line is one input; an empty
// line is Enter; a line starting with ";" outside a prompt is a comment; a line "^C" is
// Esc (it cancels the prompt that reads it).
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
        : HostError("řádek " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

class ScriptRunner {
public:
    // A strict runner (the host program's --script) stops at the first line that fails:
    // an unknown command, a LISP error, an answer a prompt or a dialog refused, a command
    // cancelled without the script asking for it, a command whose dialog the script's end
    // left open. A lenient one prints those and goes on, as a CAD does with a script typed
    // in.
    explicit ScriptRunner(Host& host, bool strict = false) : host_(host), strict_(strict) {}

    // Throws ScriptError when a command fails with an exception or a prompt finds no
    // line left to answer it, and in a strict run on the failures above.
    void run(const std::vector<std::wstring>& lines);
    // Reads a UTF-8 file (a byte order mark is skipped; CR LF line ends are accepted).
    void runFile(const std::filesystem::path& file);

    static std::vector<std::wstring> readLines(const std::filesystem::path& file);
    // The lines of a script file's bytes, as readLines gives them.
    static std::vector<std::wstring> splitLines(std::string_view bytes);

private:
    Host& host_;
    bool strict_ = false;
};

} // namespace host
