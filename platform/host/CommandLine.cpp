/*
 * Collects output in text_ and passes each piece on to the listeners; printPrompt and printf build
 * their text and end in print, while taken_ marks how far takeNew has read.
 */
#include "host/CommandLine.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace host {

void CommandLine::print(std::wstring_view text)
{
    text_.append(text);
    for (auto& [id, listener] : listeners_)
        listener(text);
}

void CommandLine::printPrompt(std::wstring_view prompt)
{
    if (prompt.empty())
        return;
    // After "abc" the prompt "Bod:" goes out with a line break in front, joined into one string so
    // that listeners get a single piece.
    if (prompt.front() != L'\n' && !text_.empty() && text_.back() != L'\n') {
        std::wstring line;
        line.reserve(prompt.size() + 1);
        line += L'\n';
        line += prompt;
        print(line);
        return;
    }
    print(prompt);
}

void CommandLine::printf(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(512);
    for (;;) {
        va_list args;
        // A va_list is used up by one vswprintf, so each try starts it anew.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0) {
            print(std::wstring_view(buffer.data(), static_cast<std::size_t>(n)));
            return;
        }
        if (buffer.size() >= (1u << 20)) { // a bad format, not a long text
            print(L"<format error>");
            return;
        }
        // vswprintf does not tell the size it needs, so the buffer grows by guess: 512, 2048, 8192
        // and on to 2097152, the last try before the error text.
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring CommandLine::takeNew()
{
    std::wstring out = text_.substr(taken_);
    taken_ = text_.size();
    return out;
}

void CommandLine::clear()
{
    text_.clear();
    // Must go back with the text, or the next substr in takeNew would start past the end and
    // throw.
    taken_ = 0;
}

int CommandLine::addListener(Listener listener)
{
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void CommandLine::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace host
