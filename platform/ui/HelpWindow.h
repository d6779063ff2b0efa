// The program's own help window: shows the help pages (local HTML files) in a text
// browser, follows their links, goes back and forward. Help then works on every machine,
// with or without a program that opens HTML. One window serves the whole program.
#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>

class QPushButton;
class QTextBrowser;

namespace ui::help {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page, at the heading of the id `section` when one is given; false when it
    // is not a file that can be read.
    bool showPage(const std::filesystem::path& page, const QString& section = {});
    std::filesystem::path currentPage() const;

    QTextBrowser* browser() const { return browser_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* forwardButton() const { return forward_; }
    QPushButton* closeButton() const { return close_; }

private:
    void updateTitle();

    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
    QPushButton* close_;
};

// The help window, made at the first page; null before it or after it was destroyed.
HelpWindow* window();
// Shows a page in the help window (at the heading of `section` when one is given), above
// the dialog that asked for it (a modal dialog would block a window of its own). False when
// the page cannot be read.
bool showPage(const std::filesystem::path& page, const QString& section = {});

} // namespace ui::help
