/*
 * Gives dialogs their data exchange, their modal run and a few services around them. A dialog's
 * data goes through updateData, which builds a DataExchange and hands it to exchangeData; one list
 * of calls there serves both loading and saving, and the first refused value turns the calls after
 * it into no-ops. A dialog must be initialised before it is used, so runModal and showEvent both
 * go through ensureInitialized. The modal driver, the main frame and the URL opener are
 * process-wide settings that replace the default behaviour while they are set.
 */
#include "ui/Dialog.h"
#include "ui/HelpWindow.h"
#include "ui/ModalDriver.h"

#include "os/Numbers.h"
#include "os/Paths.h"
#include "ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QUrl>

#include <cstdint>

namespace ui {

// ---- DataExchange ----

QWidget* DataExchange::control(int id) { return findControl(root_, id); }

// The box returns only once it is answered, so the focus is set after it and the user lands in the
// control to correct.
void DataExchange::fail(QWidget* w, const std::wstring& message)
{
    failed_ = true;
    // A box is never untitled.
    messageBox(root_, message, L"Chybný vstup", Buttons::Ok, Icon::Warning);
    if (w)
        w->setFocus();
}

namespace {
// A null control, or one of none of these kinds, reads as an empty string.
QString getText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return {};
}

// Takes the same kinds of control as getText and leaves others alone. A LinkLabel keeps its rich
// text, since its link is markup.
void setText(QWidget* w, const QString& s)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(s);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(s);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        // The system's texts are plain: a name holding "<...>" is no markup.
        if (!qobject_cast<LinkLabel*>(l))
            l->setTextFormat(Qt::PlainText);
        l->setText(s);
    }
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo that is not editable can only select an entry: a text missing from the list
        // gives index -1, which clears the selection.
        if (c->isEditable())
            c->setEditText(s);
        else
            c->setCurrentIndex(c->findText(s));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(s);
}
} // namespace

// On saving, value changes only when the text passes, so a refused entry leaves the variable as it
// was.
void DataExchange::text(int id, std::wstring& value, int maxChars)
{
    QWidget* w = control(id);
    if (!w || failed_)
        return;
    if (!saving_) {
        // The limit goes in before the text, and QLineEdit cuts what exceeds it: a value that is
        // too long shows shortened.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && maxChars > 0)
            e->setMaxLength(maxChars);
        setText(w, QString::fromStdWString(value));
        return;
    }
    const std::wstring s = getText(w).toStdWString();
    // Controls other than line edits got no limit on loading, so the length is checked here. It
    // counts wchar_t units: with a maximum of 10, a text of 10 is stored and one of 11 refused.
    if (maxChars > 0 && static_cast<int>(s.size()) > maxChars) {
        fail(w, L"Zadejte nejvýše " + std::to_wstring(maxChars) + L" znaků.");
        return;
    }
    value = s;
}

void DataExchange::number(int id, int& value)
{
    QWidget* w = control(id);
    if (!w || failed_)
        return;
    if (!saving_) {
        setText(w, QString::number(value));
        return;
    }
    // Blanks around the number are dropped first, because a reading that stops before the end of
    // the string fails the size comparison.
    const std::wstring s = getText(w).trimmed().toStdWString();
    long long v = 0;
    // The whole-number reading stops at the int's limits: a number beyond them is refused,
    // not taken as the limit.
    double mez = 0;
    // The tests stop at the first that holds, so v and mez are compared only after their parser
    // has run. For 3000000000 the first reading may give 2147483647, which passes, but the double
    // stays above INT32_MAX and the entry is refused.
    if (s.empty() || os::parseLeadingInt(s, v) != s.size() || v < INT32_MIN || v > INT32_MAX ||
        os::parseLeadingDouble(s, mez) != s.size() || mez < INT32_MIN || mez > INT32_MAX) {
        fail(w, L"Zadejte celé číslo.");
        return;
    }
    value = static_cast<int>(v);
}

// The decimals shape the loaded text only; saving stores the number as it stands in the control. A
// value of 1.23456 loaded with two decimals and saved untouched therefore becomes 1.23.
void DataExchange::number(int id, double& value, int decimals)
{
    QWidget* w = control(id);
    if (!w || failed_)
        return;
    if (!saving_) {
        setText(w, QString::fromStdWString(os::formatFixed(value, decimals)));
        return;
    }
    const std::wstring s = getText(w).trimmed().toStdWString();
    double v = 0;
    if (s.empty() || os::parseLeadingDouble(s, v) != s.size()) {
        fail(w, L"Zadejte číslo.");
        return;
    }
    value = v;
}

void DataExchange::check(int id, bool& value)
{
    auto* b = qobject_cast<QAbstractButton*>(control(id));
    if (!b || failed_)
        return;
    if (saving_)
        value = b->isChecked();
    else
        b->setChecked(value);
}

// Only a QCheckBox has a third state, hence a narrower cast than in the bool form.
void DataExchange::check(int id, int& value)
{
    auto* b = qobject_cast<QCheckBox*>(control(id));
    if (!b || failed_)
        return;
    if (saving_) {
        value = b->checkState() == Qt::Checked ? 1 : b->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        // The box is made tristate only when it starts in the third state, so that the user can
        // click back to it.
        if (value == 2)
            b->setTristate(true);
        b->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

// The group ends at the first id without a radio button: ids 100 to 102 followed by a label at 103
// give the indexes 0 to 2. A radio button of another group at the very next id would be counted
// in.
void DataExchange::radio(int firstId, int& index)
{
    if (failed_)
        return;
    std::vector<QAbstractButton*> group;
    for (int id = firstId;; ++id) {
        auto* r = qobject_cast<QRadioButton*>(control(id));
        if (!r)
            break;
        group.push_back(r);
    }
    if (saving_) {
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                index = static_cast<int>(i);
    } else {
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i]->setChecked(static_cast<int>(i) == index);
    }
}

// A combo without a selection saves as -1, and loading -1 clears the selection, so that state
// survives a round trip.
void DataExchange::comboIndex(int id, int& index)
{
    auto* c = qobject_cast<QComboBox*>(control(id));
    if (!c || failed_)
        return;
    if (saving_)
        index = c->currentIndex();
    else
        c->setCurrentIndex(index);
}

// ---- Dialog ----

Dialog::Dialog(unsigned templateId, QWidget* parent) : QDialog(parent), templateId_(templateId)
{
    setControlId(this, static_cast<int>(templateId));
}

Dialog::~Dialog() = default;

namespace {
// The local static is built at its first use, so installing a driver does not depend on the order
// of static initialisation.
ModalDriver& modalDriver()
{
    static ModalDriver driver;
    return driver;
}
} // namespace

void setModalDriver(ModalDriver driver) { modalDriver() = std::move(driver); }
bool hasModalDriver() { return static_cast<bool>(modalDriver()); }

int Dialog::runModal()
{
    if (modalDriver()) {
        ensureInitialized();
        setResult(ResultCancel);
        // QDialog::done emits finished, so the flag tells whether the driver ended the dialog,
        // whatever the result. The lambda refers to this local and must be disconnected on both
        // ways out, or a later finish would write to a dead variable.
        bool ended = false;
        QMetaObject::Connection c = connect(this, &QDialog::finished, this, [&ended] { ended = true; });
        try {
            modalDriver()(*this);
        } catch (...) {
            disconnect(c);
            throw;
        }
        disconnect(c);
        // Calls done directly, past onCancel, so an override of onCancel cannot keep the dialog
        // open.
        if (!ended)
            done(ResultCancel);
        return result();
    }
    // An event loop of our own rather than exec(): hiding a dialog during exec() ends
    // it, and a dialog hidden for work in the drawing must stay modal.
    ensureInitialized();
    // Preset so that a loop ended without the dialog finishing, as when the application quits,
    // returns ResultCancel and not the result of an earlier run.
    setResult(ResultCancel);
    // Must come before show, since a change of modality has no effect on a window already visible.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void Dialog::endDialog(int result) { done(result); }

// The flag is set before initDialog runs, so a call that comes back here from within it does not
// start a second initialisation.
void Dialog::ensureInitialized()
{
    if (initialized_)
        return;
    initialized_ = true;
    initDialog();
}

// Each accepted value goes straight into its variable. A save that fails leaves the variables
// exchanged before the refused one already changed.
bool Dialog::updateData(bool save)
{
    DataExchange dx(this, save);
    exchangeData(dx);
    return !dx.failed();
}

Result Dialog::onMessage(unsigned, WParam, LParam) { return 0; }

// An override that wants its controls loaded must call this one or updateData(false) itself.
// ensureInitialized does not look at the returned value.
bool Dialog::initDialog()
{
    updateData(false);
    return true;
}

// A refused value keeps the dialog open, with the control focused by fail.
void Dialog::onOk()
{
    if (updateData(true))
        endDialog(ResultOk);
}

// Closing the window by its frame arrives here too, as QDialog's close event calls reject.
void Dialog::onCancel() { endDialog(ResultCancel); }

void Dialog::showEvent(QShowEvent* event)
{
    ensureInitialized();
    QDialog::showEvent(event);
}

// ---- LinkLabel ----

LinkLabel::LinkLabel(const QString& html, QWidget* parent) : QLabel(html, parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, QLabel reports a click through linkActivated and opens nothing itself.
    setOpenExternalLinks(false);
}

// ---- dialog units ----

namespace {

// a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits, as two ints can overflow 32. Half the divisor is added away
    // from zero before the truncating division: 7 * 6 / 4 is (42 + 2) / 4 = 11 for 10.5, and -42
    // gives -11. The divisor must be positive.
    const long long p = static_cast<long long>(a) * b;
    const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<int>(q);
}

QFontMetrics metricsOf(const QWidget* window)
{
    return window ? window->fontMetrics() : QFontMetrics(QApplication::font());
}

} // namespace

int dialogUnitsToPixelsX(const QWidget* window, int units)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // A width of 338 gives 338 / 26 = 13, then (13 + 1) / 2 = 7 as the base; 10 units are then 70
    // / 4 = 17.5, rounded to 18 pixels.
    const int base = (metricsOf(window).horizontalAdvance(letters) / 26 + 1) / 2;
    return mulDiv(units, base, 4);
}

int dialogUnitsToPixelsY(const QWidget* window, int units) { return mulDiv(units, metricsOf(window).height(), 8); }

// ---- MainFrame, URLs ----

namespace {
// Not owned: the frame must stay alive until another one or null is set.
MainFrame* g_frame = nullptr;
std::function<bool(const std::wstring&)> g_opener;
} // namespace

MainFrame& mainFrame()
{
    static MainFrame fallback;
    return g_frame ? *g_frame : fallback;
}
void setMainFrame(MainFrame* frame) { g_frame = frame; }

bool openUrl(const std::wstring& url)
{
    // An installed opener gets each URL, help pages included, before any sorting by kind.
    if (g_opener)
        return g_opener(url);
    // Help pages and other local HTML show in our own help window: a machine need not
    // have a program that opens HTML.
    const QUrl u(QString::fromStdWString(url));
    // The suffix decides, whatever its letter case. The fragment is passed apart because
    // toLocalFile leaves it out.
    if (u.isLocalFile()) {
        const QString suffix = QFileInfo(u.toLocalFile()).suffix().toLower();
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
            return help::showPage(os::pathFromUtf8(u.toLocalFile().toStdString()), u.fragment());
    }
    return QDesktopServices::openUrl(u);
}
void setUrlOpener(std::function<bool(const std::wstring&)> opener) { g_opener = std::move(opener); }

} // namespace ui
