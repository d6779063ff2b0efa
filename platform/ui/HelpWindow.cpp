/*
 * Shows local help pages in one window with back, forward and close buttons. The free showPage
 * checks the page, creates the window or moves it under the active modal dialog, has the window's
 * own showPage load the page, and brings the window to the front. The browser's signals keep the
 * buttons and the title in step, also when the user follows a link. The guarded pointer to the
 * window becomes null when Qt deletes the window with its owner, and the next page then makes a
 * new one.
 */
#include "ui/HelpWindow.h"

#include "os/Paths.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <fstream>
#include <system_error>

namespace ui::help {

namespace {

QPointer<HelpWindow> g_window;

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(os::utf8FromPath(p)); }

// A regular file may still refuse to open, so it is opened as a trial too.
bool readable(const std::filesystem::path& page)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(page, ec) && std::ifstream(page, std::ios::binary).good();
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    browser_ = new QTextBrowser(this);
    // Pages link to each other; links to the web go to the desktop's browser.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    back_ = new QPushButton(QStringLiteral("< Zpět"), this);
    forward_ = new QPushButton(QStringLiteral("Vpřed >"), this);
    close_ = new QPushButton(QStringLiteral("Zavřít"), this);
    for (QPushButton* b : {back_, forward_, close_})
        b->setAutoDefault(false);
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { updateTitle(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    resize(760, 620);
    updateTitle();
}

bool HelpWindow::showPage(const std::filesystem::path& page, const QString& section)
{
    if (!readable(page))
        return false;
    QUrl url = QUrl::fromLocalFile(qpath(page));
    if (!section.isEmpty())
        url.setFragment(section);
    // The comparison includes the fragment, so another section of the same page goes through
    // setSource.
    if (browser_->source() == url)
        browser_->reload();
    else
        browser_->setSource(url);
    // Its heading at the top, also when only the section of the page shown changed.
    if (!section.isEmpty())
        browser_->scrollToAnchor(section);
    updateTitle();
    return true;
}

// Empty until a page has been shown, as an empty URL is not a local file.
std::filesystem::path HelpWindow::currentPage() const
{
    const QUrl url = browser_->source();
    return url.isLocalFile() ? os::pathFromUtf8(url.toLocalFile().toStdString()) : std::filesystem::path();
}

void HelpWindow::updateTitle()
{
    const QString title = browser_->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Nápověda") : QStringLiteral("Nápověda - ") + title);
}

HelpWindow* window() { return g_window.data(); }

bool showPage(const std::filesystem::path& page, const QString& section)
{
    // Checked before the window is touched, so an unreadable page neither creates nor moves it.
    if (!readable(page))
        return false;
    // A window of the modal dialog that asked stays usable beside it; the help window
    // goes with that dialog.
    QWidget* owner = QApplication::activeModalWidget();
    if (!g_window) {
        g_window = new HelpWindow(owner);
    } else if (g_window->parentWidget() != owner) {
        // Changing the parent hides the window and may move it, so its geometry is put back here
        // and show follows below. Qt::Window is passed again because without it the help would
        // become an area inside the dialog.
        const QRect where = g_window->geometry();
        g_window->setParent(owner, Qt::Window);
        g_window->setGeometry(where);
    }
    HelpWindow* w = g_window.data();
    if (!w->showPage(page, section))
        return false;
    w->show();
    // A window shown for the first time lays its page out only now.
    if (!section.isEmpty())
        w->browser()->scrollToAnchor(section);
    w->raise();
    w->activateWindow();
    return true;
}

} // namespace ui::help
