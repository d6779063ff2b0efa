/*
 * Runs script text against the host's editor. Each line becomes one answer in the editor's
 * scripted queue; a loop takes a line from it to start a LISP call or a command, and the prompts
 * of that command draw on the same queue, so the loop resumes after whatever they used. Line
 * numbers in errors come from the count of answers left. The editor's input source and callbacks
 * are replaced for the run and put back on every way out, exceptions included.
 */
#include "host/Script.h"

#include "host/Host.h"
#include "host/Value.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace host {

std::vector<std::wstring> ScriptRunner::readLines(const std::filesystem::path& file)
{
    // A folder opens for reading and reads as an empty script.
    if (os::isFolder(file))
        throw HostError("skript " + os::displayPath(file) + " je složka, ne soubor skriptu");
    // Binary mode keeps CR LF pairs as they are; splitLines drops the CR.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw HostError("skript " + os::displayPath(file) + " nelze přečíst");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return splitLines(buffer.str());
}

// A final line end adds no extra line, but empty lines in between stay, because each one means
// Enter: "A\r\n\nB\n" gives A, an empty line and B.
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
    Editor& editor = host_.editor();
    // The strict callbacks below refer to local variables of this call, so they must not stay in
    // the editor after it ends.
    struct Restore {
        Editor& editor;
        InputSource* previous;
        std::function<void(const std::wstring&)> onRefusal;
        std::function<void(const std::wstring&)> onUnanswered;
        ~Restore()
        {
            editor.setInput(previous);
            editor.onRefusal = std::move(onRefusal);
            editor.onUnanswered = std::move(onUnanswered);
        }
    } restore{editor, editor.inputSource(), editor.onRefusal, editor.onUnanswered};
    editor.setInput(nullptr);

    // Line numbers are worked out from the queue's size, so answers left from before must go
    // first.
    queue.clear();
    for (const std::wstring& line : lines) {
        if (line == L"^C")
            queue.push(Answer::cancel());
        else
            queue.push(line.empty() ? Answer::enter() : Answer::typed(line));
    }
    const int total = static_cast<int>(lines.size());
    // The number of the line taken last: with 5 lines and 3 still queued it is 5 - 3 = 2.
    auto lineNumber = [&] { return total - static_cast<int>(queue.size()); };

    // The first refused answer of a strict run, with its line.
    int refusedLine = 0;
    std::wstring refusal;
    // What the script's end left unanswered, named at the line of the command that asked.
    int commandLine = 0;
    int unansweredLine = 0;
    std::wstring unanswered;
    // The callbacks only record the first message, and the loop throws it once the command
    // returns. Zero means nothing is recorded, as lines count from 1.
    if (strict_) {
        editor.onRefusal = [&](const std::wstring& message) {
            if (refusedLine == 0) {
                refusedLine = lineNumber();
                refusal = message;
            }
        };
        editor.onUnanswered = [&](const std::wstring& message) {
            if (unansweredLine == 0) {
                // The script has run out here, so lineNumber() would name its last line and not
                // the command that asked.
                unansweredLine = commandLine;
                unanswered = message;
            }
        };
    } else {
        editor.onUnanswered = nullptr;
    }

    while (auto answer = queue.takeLine()) {
        const int at = lineNumber();
        if (answer->kind == Answer::Kind::Cancel)
            continue; // Esc between commands does nothing
        std::wstring line = answer->text;
        std::size_t first = line.find_first_not_of(L" \t");
        if (first == std::wstring::npos || line[first] == L';')
            continue; // blank lines and comments between commands
        line = line.substr(first);
        host_.commandLine().print(kCommandEcho + line);
        commandLine = at;
        const int cancelsBefore = editor.unrequestedCancels();
        // ScriptError and NoScriptedAnswer are std::exception too, so their handlers must come
        // first; otherwise a ScriptError would be wrapped again with a second line prefix.
        try {
            if (line[0] == L'(') {
                if (strict_)
                    host_.runLispChecked(line);
                else
                    host_.runLisp(line);
            } else {
                std::size_t end = line.find_last_not_of(L" \t");
                const std::wstring name = line.substr(0, end + 1);
                if (!host_.runCommand(name) && strict_)
                    throw ScriptError(at, "neznámý příkaz \"" + os::toUtf8(name) + "\"");
            }
        } catch (const ScriptError&) {
            throw;
        } catch (const NoScriptedAnswer& e) {
            throw ScriptError(at, std::string("skript skončil, když čekala výzva: ") + e.what());
        } catch (const LispSyntaxError& e) {
            throw ScriptError(at, std::string("chyba LISPu: ") + e.what());
        } catch (const LispError& e) {
            throw ScriptError(at, std::string("chyba LISPu: ") + e.what());
        } catch (const std::exception& e) {
            throw ScriptError(at, std::string("příkaz selhal: ") + e.what());
        }
        if (refusedLine != 0)
            throw ScriptError(refusedLine, "odpověď byla odmítnuta: " + os::toUtf8(refusal));
        if (unansweredLine != 0)
            throw ScriptError(unansweredLine, os::toUtf8(unanswered));
        // Comparing with the count taken before the command leaves out cancels from earlier ones.
        if (strict_ && editor.unrequestedCancels() != cancelsBefore)
            throw ScriptError(at, "příkaz byl zrušen, a skript to nežádal");
    }
}

} // namespace host
