#include "host/Script.h"

#include "host/Host.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <fstream>
#include <sstream>

namespace host {

std::vector<std::wstring> ScriptRunner::readLines(const std::filesystem::path& file)
{
    // A folder opens for reading and reads as an empty script.
    if (os::isFolder(file))
        throw HostError("the script " + os::displayPath(file) + " is a folder, not a script file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw HostError("the script " + os::displayPath(file) + " cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return splitLines(buffer.str());
}

std::vector<std::wstring> ScriptRunner::splitLines(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(os::fromUtf8(line));
        start = end + 1;
    }
    return lines;
}

void ScriptRunner::runFile(const std::filesystem::path& file) { run(readLines(file)); }

void ScriptRunner::run(const std::vector<std::wstring>& lines)
{
    // The script's lines answer every prompt while it runs.
    ScriptedInput& queue = host_.editor().script();
    struct Restore {
        Editor& editor;
        InputSource* previous;
        ~Restore() { editor.setInput(previous); }
    } restore{host_.editor(), host_.editor().inputSource()};
    host_.editor().setInput(nullptr);

    queue.clear();
    for (const std::wstring& line : lines)
        queue.push(line.empty() ? Answer::enter() : Answer::typed(line));
    const int total = static_cast<int>(lines.size());
    auto lineNumber = [&] { return total - static_cast<int>(queue.size()); };

    while (auto answer = queue.takeLine()) {
        const int at = lineNumber();
        std::wstring line = answer->text;
        std::size_t first = line.find_first_not_of(L" \t");
        if (first == std::wstring::npos || line[first] == L';')
            continue; // blank lines and comments between commands
        line = line.substr(first);
        host_.commandLine().print(L"\nCommand: " + line);
        try {
            if (line[0] == L'(') {
                host_.runLisp(line);
            } else {
                std::size_t end = line.find_last_not_of(L" \t");
                host_.runCommand(line.substr(0, end + 1));
            }
        } catch (const NoScriptedAnswer& e) {
            throw ScriptError(at, std::string("the script ended while a prompt was waiting: ") + e.what());
        } catch (const std::exception& e) {
            throw ScriptError(at, std::string("the command failed: ") + e.what());
        }
    }
}

} // namespace host
