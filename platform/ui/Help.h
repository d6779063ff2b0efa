// Help pages by help file and context id. A help file name maps to a folder of pages
// beside it (the file name without extension), one page per context: "<context>.html".
#pragma once

#include <filesystem>
#include <optional>

namespace ui::help {

struct Request {
    std::filesystem::path file;
    int context = 0;
};

// Opens the page of a context through openUrl: in the program's help window
// (ui/HelpWindow.h) unless a test replaced the opener. False when the page does not
// exist or cannot be opened. Every request is remembered, opened or not.
bool show(const std::filesystem::path& helpFile, int context);
// The page a request maps to.
std::filesystem::path pageOf(const std::filesystem::path& helpFile, int context);
std::optional<Request> lastRequest();
void clearLastRequest();

} // namespace ui::help
