// The command line: everything printed, prompted and echoed, kept as text that tests
// read, and passed on to listeners (the headless host writes it to standard output).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The host's own words on the command line, as Czech CAD users know them.
inline const std::wstring kCommandPrompt = L"Příkaz:";     // waiting for a command
inline const std::wstring kCommandEcho = L"\nPříkaz: ";  // before a line run as a command
inline const std::wstring kErrorPrefix = L"\nChyba: ";
inline const std::wstring kCancelEcho = L"*Storno*";     // a prompt cancelled with Esc

class CommandLine {
public:
    using Listener = std::function<void(std::wstring_view)>;

    void print(std::wstring_view text);
    // A prompt starts a line of its own: a line break goes first when the line printed
    // last holds text (an echoed answer, a message) and the prompt brings none.
    void printPrompt(std::wstring_view prompt);
    // printf with wide format ("%ls" for wide strings, "%i", "%.2f"). The C library
    // formats numbers by the "C" locale, which the host never changes.
    void printf(const wchar_t* format, ...);

    const std::wstring& text() const { return text_; }
    // The text printed since the last call, for tests that check one step.
    std::wstring takeNew();
    void clear();

    int addListener(Listener listener);
    void removeListener(int id);

private:
    std::wstring text_;
    std::size_t taken_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace host
