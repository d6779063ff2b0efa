// Help pages in the program's own help window: the shipped Czech page, links between
// pages with back and forward, a missing page, and a window that a modal dialog does not
// block.
#include "QtTestApp.h"
#include "support/TempDir.h"
#include "ui/Dialog.h"
#include "ui/Help.h"
#include "ui/HelpWindow.h"

#include "os/Paths.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include "support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

// Checks the help window with real pages on disk: this helper writes small UTF-8 pages into a
// temporary folder, ui::help::show opens one by its context number, and the tests then use the
// window's browser and buttons as a reader would. Where show() leads depends on the URL opener: an
// empty one selects the built-in window, an installed one receives the URL instead. The window is
// reached through ui::help::window() and can outlast a test, so a test must not assume that none
// exists at its start.
void writePage(const fs::path& page, const std::string& title, const std::string& body)
{
    std::ofstream(page, std::ios::binary) << "<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\"><title>"
                                          << title << "</title></head><body>" << body << "</body></html>";
}

// Counts the times Qt tells the help window that a modal window blocks it.
class BlockWatch : public QObject {
public:
    int blocked = 0;

protected:
    // Installed on the application, so it sees events for each object in the main thread. It
    // returns false on both paths and so only watches; nothing is held back from its receiver.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::WindowBlocked)
            return false;
        // The event can reach either the widget or the native window behind it, so the title is
        // taken from whichever it is. One blocking may be counted twice, which does no harm as the
        // test asks for zero.
        QString title;
        if (auto* w = qobject_cast<QWidget*>(o))
            title = w->windowTitle();
        else if (auto* w = qobject_cast<QWindow*>(o))
            title = w->title();
        // The title prefix picks out the help window, so that blocking of other windows is not
        // counted.
        if (title.startsWith(QStringLiteral("Nápověda")))
            ++blocked;
        return false;
    }
};

TEST(HelpWindow, ShowsTheShippedCzechPageWithoutAnyProgramForHtml)
{
    ui::setUrlOpener({}); // the default, as in the program
    const fs::path file = fs::path(VX_BINARY_DIR) / "data" / "Help" / "VyxCut 2026 - help.chm";
    ASSERT_TRUE(ui::help::show(file, 27));
    ui::help::HelpWindow* w = ui::help::window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentPage(), ui::help::pageOf(file, 27));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda - VyxCut – Globální nastavení"));
    const QString text = w->browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Předpona pro hladiny globální"))) << text.left(200).toStdString();
    // toPlainText drops markup that was understood, so a visible tag would mean the HTML had been
    // loaded as plain text.
    EXPECT_FALSE(text.contains(QStringLiteral("<h1>"))) << "shown as a page, not as its source";
    // Saving an image does not create folders, so the path has to exist first.
    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/ui"));
    EXPECT_TRUE(w->grab().save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/ui/napoveda_okno.png")));
    w->close();
}

TEST(HelpWindow, FollowsLinksBetweenPagesAndGoesBackAndForward)
{
    vxtest::TempDir dir;
    // The folder carries the .chm's name without the extension. Its accents and space also have to
    // survive the trip from path to URL and back.
    const fs::path folder = os::joinPath(dir.path(), L"Nápověda sítí");
    fs::create_directories(folder);
    const fs::path file = os::joinPath(dir.path(), L"Nápověda sítí.chm");
    // The link is relative, so it resolves only if the browser knows the folder of the page it is
    // showing.
    writePage(ui::help::pageOf(file, 10), "Úvod", "<h1>Úvod</h1><p>Viz <a href=\"11.html\">Trasy a šachty</a>.</p>");
    writePage(ui::help::pageOf(file, 11), "Trasy a šachty", "<h1>Trasy a šachty</h1><p>Šachta Š1.</p>");
    ui::setUrlOpener({});
    ASSERT_TRUE(ui::help::show(file, 10));
    ui::help::HelpWindow* w = ui::help::window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda - Úvod"));

    // Tab goes to the link, Enter follows it, as a person reads with the keyboard.
    w->browser()->setFocus();
    QTest::keyClick(w->browser(), Qt::Key_Tab);
    QTest::keyClick(w->browser(), Qt::Key_Return);
    EXPECT_EQ(w->currentPage(), ui::help::pageOf(file, 11));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda - Trasy a šachty"));
    // Asserted before the click, since a disabled button would ignore it and the page check below
    // would fail for a less obvious reason.
    ASSERT_TRUE(w->backButton()->isEnabled());
    QTest::mouseClick(w->backButton(), Qt::LeftButton);
    EXPECT_EQ(w->currentPage(), ui::help::pageOf(file, 10));
    ASSERT_TRUE(w->forwardButton()->isEnabled());
    QTest::mouseClick(w->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(w->currentPage(), ui::help::pageOf(file, 11));

    // A page that is not there opens nothing and leaves the window as it was.
    EXPECT_FALSE(ui::help::show(file, 99));
    // Page 11 was reached by going forward, and the failed request for 99 must not move away from
    // it.
    EXPECT_EQ(w->currentPage(), ui::help::pageOf(file, 11));
    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST(HelpWindow, AModalDialogDoesNotBlockTheHelpItAskedFor)
{
    vxtest::TempDir dir;
    const fs::path file = os::joinPath(dir.path(), L"Nápověda.chm");
    fs::create_directories(os::joinPath(dir.path(), L"Nápověda"));
    writePage(ui::help::pageOf(file, 34), "Nová síť", "<p>Zadání parametrů sítě.</p>");
    ui::setUrlOpener({});
    ui::Dialog dialog(100);
    BlockWatch watch;
    bool shown = false, visible = false, closedByClick = false;
    // Queued before runModal, so the help is asked for while the dialog's modal loop is running,
    // as when a person presses a help button in it.
    QTimer::singleShot(0, &dialog, [&] {
        // Qt tells a window shown while a modal one is up whether that one blocks it.
        qApp->installEventFilter(&watch);
        shown = ui::help::show(file, 34);
        // Lets the events caused by showing the window arrive while the filter is still in place;
        // removing it straight after show() could miss a late one.
        QApplication::processEvents();
        qApp->removeEventFilter(&watch);
        ui::help::HelpWindow* w = ui::help::window();
        if (!w) {
            // The dialog must be ended on this path too, or runModal would not return. The cancel
            // result then fails the check on it below.
            dialog.endDialog(ui::ResultCancel);
            return;
        }
        visible = w->isVisible();
        // Closes the help while the dialog is still running, which shows that its button works
        // during a modal run.
        QTest::mouseClick(w->closeButton(), Qt::LeftButton);
        closedByClick = !w->isVisible();
        dialog.endDialog(ui::ResultOk);
    });
    EXPECT_EQ(dialog.runModal(), ui::ResultOk);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visible);
    EXPECT_EQ(watch.blocked, 0) << "the dialog blocks its own help";
    EXPECT_TRUE(closedByClick);
}

TEST(HelpWindow, AnOpenerATestInstallsStillTakesTheUrl)
{
    vxtest::TempDir dir;
    const fs::path file = os::joinPath(dir.path(), L"Nápověda.chm");
    fs::create_directories(os::joinPath(dir.path(), L"Nápověda"));
    writePage(ui::help::pageOf(file, 5), "Katalog", "<p>Katalog potrubí.</p>");
    std::vector<std::wstring> opened;
    ui::setUrlOpener([&](const std::wstring& url) {
        opened.push_back(url);
        return true;
    });
    // The window may be left over from an earlier test or not exist at all, so its visibility is
    // noted here and compared afterwards instead of being expected to be absent.
    ui::help::HelpWindow* before = ui::help::window();
    const bool wasVisible = before && before->isVisible();
    EXPECT_TRUE(ui::help::show(file, 5));
    // The installed opener refers to the local list, so it is taken out as soon as the request is
    // done.
    ui::setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    // Turning the URL back into a local path undoes its escaping, so the accented names can be
    // compared with the page's real path, both as UTF-8.
    EXPECT_EQ(QUrl(QString::fromStdWString(opened[0])).toLocalFile().toStdString(),
              os::utf8FromPath(ui::help::pageOf(file, 5)));
    EXPECT_EQ(ui::help::window() && ui::help::window()->isVisible(), wasVisible) << "no window of ours";
}

} // namespace
