/*
 * Each prompt becomes text for the print callback and gets a fixed answer without any input being
 * read; the object is registered as the ui prompter from its construction to its destruction.
 */
#include "HeadlessPrompter.h"

namespace cadhost {

HeadlessPrompter::HeadlessPrompter(Print print)
    : print_(std::move(print))
{
    ui::setPrompter(this);
}

HeadlessPrompter::~HeadlessPrompter()
{
    // Registration is by raw pointer, so it is withdrawn before this object goes.
    ui::setPrompter(nullptr);
}

ui::Answer HeadlessPrompter::ask(const ui::Question& q)
{
    std::wstring text = L"\n[" + q.title + L"]";
    if (!q.instruction.empty())
        text += L" " + q.instruction;
    if (!q.text.empty())
        text += L"\n" + q.text;
    const ui::Button* chosen = nullptr;
    for (const ui::Button& b : q.buttons)
        if (b.id == q.defaultButton)
            chosen = &b;
    // A default id that matches no button falls back to the first: buttons 6 and 7 with default 2
    // answer 6. With no buttons the answer is id 0.
    if (!chosen && !q.buttons.empty())
        chosen = &q.buttons.front();
    if (chosen)
        text += L"\n-> " + chosen->caption;
    print_(text);
    return ui::Answer{chosen ? chosen->id : 0, false};
}

std::optional<std::filesystem::path> HeadlessPrompter::chooseFile(const ui::FileRequest& request)
{
    print_(L"\n[" + request.title + L"] -> zrušeno");
    return std::nullopt;
}

// Cancels silently, unlike chooseFile, which prints the title first.
std::optional<int> HeadlessPrompter::chooseColourIndex(int)
{
    return std::nullopt;
}

void HeadlessPrompter::noteBalloon(const ui::BalloonNote& note)
{
    std::wstring text = L"\n[Bublina: " + note.title + L"]";
    if (!note.text.empty())
        text += L"\n" + note.text;
    print_(text);
}

} // namespace cadhost
