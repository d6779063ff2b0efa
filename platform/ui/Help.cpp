/*
 * Turns a help file and a context number into a page on disk and opens it through openUrl, keeping
 * the latest request in a process-wide variable.
 */
#include "ui/Help.h"

#include "ui/Dialog.h"

#include "os/Paths.h"

#include <QUrl>

namespace ui::help {

namespace {
std::optional<Request> g_last;
}

std::filesystem::path pageOf(const std::filesystem::path& helpFile, int context)
{
    // For "app/manual.chm" and context 12 the page is "app/manual/12.html".
    std::filesystem::path folder = helpFile;
    folder.replace_extension();
    return folder / (std::to_string(context) + ".html");
}

bool show(const std::filesystem::path& helpFile, int context, const std::string& section)
{
    g_last = Request{helpFile, context, section};
    const auto page = pageOf(helpFile, context);
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as missing and does not throw.
    if (!std::filesystem::is_regular_file(page, ec))
        return false;
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(os::utf8FromPath(page)));
    if (!section.empty())
        url.setFragment(QString::fromStdString(section));
    return openUrl(url.toString().toStdWString());
}

std::optional<Request> lastRequest() { return g_last; }
void clearLastRequest() { g_last.reset(); }

} // namespace ui::help
