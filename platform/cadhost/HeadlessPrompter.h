// The prompter of a headless run: nobody is there to click, so every message box is
// printed on the command line with its buttons and answered with its default button;
// file and colour prompts are cancelled. A script thus runs to its end instead of
// waiting on a window that cannot be shown. Balloons are printed too, since nobody sees
// them: a refusal says why.
#pragma once

#include "ui/Prompter.h"

#include <functional>
#include <string_view>

namespace cadhost {

class HeadlessPrompter : public ui::Prompter {
public:
    using Print = std::function<void(std::wstring_view)>;
    explicit HeadlessPrompter(Print print);
    ~HeadlessPrompter() override;

    ui::Answer ask(const ui::Question& question) override;
    std::optional<std::filesystem::path> chooseFile(const ui::FileRequest& request) override;
    std::optional<int> chooseColourIndex(int current) override;
    void noteBalloon(const ui::BalloonNote& note) override;

private:
    Print print_;
};

} // namespace cadhost
