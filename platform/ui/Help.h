// Help pages by help file and context id. A help file name maps to a folder of pages
// beside it (the file name without extension), one page per context: "<context>.html".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ui::help {

struct Request {
    std::filesystem::path file;
    int context = 0;
    std::string section;
};

// Opens the page of a context through openUrl: in the program's help window
// (ui/HelpWindow.h) unless a test replaced the opener. A section (the id of a heading on
// the page) opens the page there, as for a dialog that shares its context's page; empty,
// the page opens at its top. False when the page does not exist or cannot be opened.
// Every request is remembered, opened or not.
bool show(const std::filesystem::path& helpFile, int context, const std::string& section = {});
// The page a request maps to.
std::filesystem::path pageOf(const std::filesystem::path& helpFile, int context);
std::optional<Request> lastRequest();
void clearLastRequest();

} // namespace ui::help
