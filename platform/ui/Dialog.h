// Dialog plumbing: a QDialog that keeps the template id the system gives it, finds its
// controls by id, takes numbered messages (send) and exchanges control values with
// variables at the moments its code asks for (updateData).
#pragma once

#include "ui/Window.h"

#include <QDialog>
#include <QLabel>

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Moves values between controls (found by id) and variables. Loading writes the
// variables into the controls; saving reads the controls into the variables and stops
// at the first value that does not fit (failed()).
class DataExchange {
public:
    DataExchange(QWidget* root, bool saving) : root_(root), saving_(saving) {}
    bool saving() const { return saving_; }
    bool failed() const { return failed_; }

    // Line edits, plain text edits, labels, editable combos. A maximum length (> 0) is
    // checked on saving with a message box; the control gets the focus back.
    void text(int id, std::wstring& value, int maxChars = -1);
    void number(int id, int& value);
    // Decimal text with '.' and the given number of decimals.
    void number(int id, double& value, int decimals);
    void check(int id, bool& value);
    void check(int id, int& value); // 0, 1, 2 (third state)
    // A group of radio buttons with consecutive ids from firstId: the index of the
    // checked one, -1 for none.
    void radio(int firstId, int& index);
    void comboIndex(int id, int& index);

private:
    QWidget* control(int id);
    void fail(QWidget* w, const std::wstring& message);
    QWidget* root_;
    bool saving_;
    bool failed_ = false;
};

// Standard dialog results.
enum DialogResult { ResultOk = 1, ResultCancel = 2 };

class Dialog : public QDialog, public MessageTarget {
    Q_OBJECT
public:
    explicit Dialog(unsigned templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    unsigned templateId() const { return templateId_; }
    QWidget* control(int id) const { return findControl(this, id); }
    template <class T>
    T* control(int id) const { return findControl<T>(this, id); }

    // Runs modally; the result is the value given to endDialog (ResultCancel when closed).
    int runModal();
    void endDialog(int result);
    // Initialises the dialog (once) without showing it; showing does it too.
    void ensureInitialized();
    bool initialized() const { return initialized_; }

    // save: controls to variables (false when a value did not fit); else the reverse.
    bool updateData(bool save);

    Result onMessage(unsigned message, WParam wParam, LParam lParam) override;

    // The OK and Cancel buttons, Enter and Esc.
    void accept() override { onOk(); }
    void reject() override { onCancel(); }

protected:
    // Called once before the dialog is first shown; loads the data (updateData(false)).
    virtual bool initDialog();
    virtual void exchangeData(DataExchange&) {}
    // OK: saves the data and ends with ResultOk; Cancel ends with ResultCancel.
    virtual void onOk();
    virtual void onCancel();

    void showEvent(QShowEvent* event) override;

private:
    unsigned templateId_;
    bool initialized_ = false;
};

// A label that shows a hyperlink; the dialog base decides what a click does.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& html, QWidget* parent = nullptr);
};

// The host's main window as the dialogs see it around an excursion into the drawing.
// The host installs its own; the default only keeps the state.
class MainFrame {
public:
    virtual ~MainFrame() = default;
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    virtual void takeFocus() {}
    // Opens and closes the excursion with the document manager.
    virtual void beginExcursion() {}
    virtual void endExcursion() {}

private:
    bool enabled_ = false;
};
MainFrame& mainFrame();
void setMainFrame(MainFrame* frame); // null: the default one

// Dialog units of a window's font in pixels, as the system converts a dialog template:
// the horizontal base unit is the average width of the 52 letters A-Z a-z (rounded), the
// vertical one the font's height; x = units * base / 4 and y = units * base / 8, rounded.
// A null window uses the application's font.
int dialogUnitsToPixelsX(const QWidget* window, int units);
int dialogUnitsToPixelsY(const QWidget* window, int units);

// Opens a URL: a local HTML page in the program's help window (ui/HelpWindow.h), any
// other with the desktop; replaceable for tests. Returns false on failure.
bool openUrl(const std::wstring& url);
void setUrlOpener(std::function<bool(const std::wstring&)> opener); // empty: the default

} // namespace ui
