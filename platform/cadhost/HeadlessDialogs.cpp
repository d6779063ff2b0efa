#include "HeadlessDialogs.h"

#include "host/Host.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace cadhost {

namespace {

std::wstring text(const QString& s) { return s.toStdWString(); }

// A part of a scriptable control (a tree's header or in-place editor) is no control of the
// dialog; the pages a tab control holds are dialogs, and their controls are.
bool partOfScriptable(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const ui::Dialog*>(p))
            return false;
        if (dynamic_cast<const ui::ScriptableControl*>(p))
            return true;
    }
    return false;
}

// A control the script sees: it has an id, the dialog does not hide it (a person could not
// use it), and it is no part of another control.
bool listed(const QWidget* w, const ui::Dialog& dialog)
{
    return ui::controlId(w) != 0 && w->isVisibleTo(&dialog) && !partOfScriptable(w);
}

// The listed control with that id, nearest the dialog first (as ui::findControl looks), so
// that a hidden page's control with the same id does not stand in for the shown one.
QWidget* listedControl(const ui::Dialog& dialog, int id)
{
    std::deque<const QWidget*> queue{&dialog};
    while (!queue.empty()) {
        const QWidget* w = queue.front();
        queue.pop_front();
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || !c->isVisibleTo(&dialog))
                continue;
            if (ui::controlId(c) == id && listed(c, dialog))
                return c;
            queue.push_back(c);
        }
    }
    return nullptr;
}

// The dialog's listed controls with their ids, in the order of the widget tree.
std::wstring describe(const ui::Dialog& dialog)
{
    std::wstring out = L"\n[Dialog " + text(dialog.windowTitle()) + L"]";
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!listed(w, dialog))
            continue;
        const std::wstring number = std::to_wstring(ui::controlId(w));
        if (auto* scriptable = dynamic_cast<ui::ScriptableControl*>(w)) {
            out += L"\n  " + number;
            const std::wstring lines = scriptable->scriptDescription();
            for (std::size_t start = 0; start < lines.size();) {
                std::size_t end = lines.find(L'\n', start);
                if (end == std::wstring::npos)
                    end = lines.size();
                out += L"\n    " + lines.substr(start, end - start);
                start = end + 1;
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            out += L"\n  " + number + L" [" + (box->isChecked() ? L"x" : L" ") + L"] " + text(box->text());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            out += L"\n  " + number + L" (" + (radio->isChecked() ? L"*" : L" ") + L") " + text(radio->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A button that shows only an icon is named by what a screen reader would say.
            const QString label = button->text().isEmpty() ? button->accessibleName() : button->text();
            out += L"\n  " + number + L" <" + text(label) + L">";
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            out += L"\n  " + number + L" = " + text(edit->text());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            out += L"\n  " + number + L" " + text(label->text());
        }
    }
    return out;
}

struct Applied {
    std::wstring refusal; // empty: the line was taken
    bool acted = false;   // a button or a scriptable control took it: the dialog may look new
};

// "Prvek 12 odmítl "x": why." (no second full stop after one the reason ends with).
std::wstring refused(const std::wstring& idText, const std::wstring& value, const std::wstring& why)
{
    std::wstring out = L"Prvek " + idText + L" odmítl \"" + value + L"\": " + why;
    if (out.back() != L'.' && out.back() != L'!' && out.back() != L'?')
        out += L'.';
    return out;
}

// The error balloons shown while one line acts: a control or the dialog refused what the
// line did, and a person would read why in the balloon. Everything else goes on to the
// prompter in use. A dialog that the line opened watches its own lines: its balloons are
// not this line's.
class BalloonWatch : public ui::Prompter {
public:
    BalloonWatch() : inner_(ui::prompter()) { ui::setPrompter(this); }
    ~BalloonWatch() override { ui::setPrompter(&inner_); }
    BalloonWatch(const BalloonWatch&) = delete;
    BalloonWatch& operator=(const BalloonWatch&) = delete;

    ui::Answer ask(const ui::Question& q) override { return inner_.ask(q); }
    std::optional<std::filesystem::path> chooseFile(const ui::FileRequest& r) override { return inner_.chooseFile(r); }
    std::optional<int> chooseColourIndex(int current) override { return inner_.chooseColourIndex(current); }
    void noteBalloon(const ui::BalloonNote& note) override
    {
        if (note.icon == 3 && error_.empty()) {
            std::wstring text = note.text;
            for (wchar_t& c : text)
                if (c == L'\n')
                    c = L' ';
            error_ = note.title.empty() ? text : text.empty() ? note.title : note.title + L": " + text;
        }
        // Past the watches of the dialogs around this one, to the prompter that shows it.
        ui::Prompter* p = &inner_;
        while (auto* watch = dynamic_cast<BalloonWatch*>(p))
            p = &watch->inner_;
        p->noteBalloon(note);
    }
    // The first error balloon's title and text, empty when none was shown.
    const std::wstring& error() const { return error_; }

private:
    ui::Prompter& inner_;
    std::wstring error_;
};

// One answer line.
Applied applyLine(ui::Dialog& dialog, const std::wstring& line)
{
    const std::size_t eq = line.find(L'=');
    // "id:=text" types the text and presses Enter, as a person commits a page's edit.
    const bool enter = eq != std::wstring::npos && eq > 0 && line[eq - 1] == L':';
    const std::wstring idText = line.substr(0, enter ? eq - 1 : eq);
    int id = 0;
    try {
        std::size_t used = 0;
        id = std::stoi(idText, &used);
        if (used != idText.size())
            id = 0;
    } catch (const std::exception&) {
        id = 0;
    }
    QWidget* w = id != 0 ? listedControl(dialog, id) : nullptr;
    if (!w || !w->isEnabled())
        return {L"V dialogu není povolený prvek " + idText + L"."};
    if (eq == std::wstring::npos) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button)
            return {L"Prvek " + idText + L" není tlačítko."};
        button->click();
        return {{}, true};
    }
    const std::wstring value = line.substr(eq + 1);
    if (enter) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit || edit->isReadOnly())
            return {L"Prvek " + idText + L" není pole pro psaní."};
        edit->setFocus();
        // Typed over the whole text, as a person selects it and types (a paste: the
        // control judges the text, not each key).
        edit->selectAll();
        edit->insert(QString::fromStdWString(value));
        QKeyEvent stisk(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(edit, &stisk);
        QKeyEvent uvolneni(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(edit, &uvolneni);
        // An edit that keeps a text it judges wrong refused it as well.
        if (auto* checked = dynamic_cast<ui::CheckedInput*>(w))
            if (const std::wstring why = checked->inputRefusal(); !why.empty())
                return {refused(idText, value, why), true};
        return {{}, true};
    }
    if (auto* scriptable = dynamic_cast<ui::ScriptableControl*>(w)) {
        const std::wstring why = scriptable->setScriptValue(value);
        if (!why.empty())
            return {refused(idText, value, why)};
        return {{}, true};
    }
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (box->isChecked() != (value != L"0"))
            box->click(); // as a person would, so the dialog sees the change
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (value != L"0" && !radio->isChecked())
            radio->click();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(QString::fromStdWString(value));
        // A text the edit judges wrong (yellow, a person would see it) is a refused value.
        if (auto* checked = dynamic_cast<ui::CheckedInput*>(w))
            if (const std::wstring why = checked->inputRefusal(); !why.empty())
                return {refused(idText, value, why)};
    } else {
        return {L"Prvek " + idText + L" nepřijímá hodnotu."};
    }
    return {};
}

// What the event loop would run between two of a person's actions: messages the dialog
// posted to itself (a tree's parent posts its page's update after a selection).
void settle() { QCoreApplication::sendPostedEvents(); }

} // namespace

HeadlessDialogs::HeadlessDialogs(host::Host& host)
{
    // Whether a dialog inside the one being answered failed a strict run: the dialogs around
    // it then take no further line (they end as closed without a choice).
    struct Nesting {
        int depth = 0;
        bool failed = false;
    };
    auto nesting = std::make_shared<Nesting>();
    ui::setModalDriver([&host, nesting](ui::Dialog& dialog) {
        if (nesting->depth == 0)
            nesting->failed = false;
        struct Level {
            Nesting& n;
            explicit Level(Nesting& n) : n(n) { ++n.depth; }
            ~Level() { --n.depth; }
        } level(*nesting);
        bool ended = false;
        struct Connection {
            QMetaObject::Connection c;
            ~Connection() { QObject::disconnect(c); }
        } watch{QObject::connect(&dialog, &QDialog::finished, &dialog, [&ended] { ended = true; })};
        settle();
        if (ended)
            return;
        std::wstring shown = describe(dialog);
        host.commandLine().print(shown);
        while (!ended) {
            host::PromptResult<std::wstring> answer;
            try {
                answer = host.editor().getString(L"\nOdpověď do dialogu (id=hodnota, id tlačítka, Enter zavře): ", true);
            } catch (const host::NoScriptedAnswer&) {
                // Nobody is left to answer it: the dialog ends as one closed without a choice
                // (none of its own closing steps run: no question to save), and a strict run fails.
                if (!host.editor().onUnanswered)
                    throw;
                const std::wstring why = L"skript skončil a dialog \"" + text(dialog.windowTitle()) + L"\" zůstal otevřený";
                host.commandLine().print(L"\nSkript skončil, dialog \"" + text(dialog.windowTitle()) + L"\" zůstal otevřený.");
                host.editor().onUnanswered(why);
                nesting->failed = true;
                return;
            }
            if (!answer.ok() || answer.value.empty()) {
                dialog.reject();
                break;
            }
            Applied applied;
            {
                BalloonWatch balloons;
                applied = applyLine(dialog, answer.value);
                if (applied.refusal.empty() && !ended)
                    settle();
                // What the line did was refused where a person would see a balloon say why.
                if (applied.refusal.empty() && !ended && !balloons.error().empty()) {
                    const std::wstring& line = answer.value;
                    const std::size_t eq = line.find(L'=');
                    applied.refusal = eq == std::wstring::npos
                        ? L"Dialog odmítl tlačítko " + line + L": " + balloons.error()
                        : refused(line.substr(0, eq > 0 && line[eq - 1] == L':' ? eq - 1 : eq), line.substr(eq + 1),
                                  balloons.error());
                    if (applied.refusal.back() != L'.' && applied.refusal.back() != L'!' && applied.refusal.back() != L'?')
                        applied.refusal += L'.';
                }
            }
            if (!applied.refusal.empty()) {
                host.commandLine().print(L"\n" + applied.refusal);
                // A strict run stops at this line; later lines must not act on a dialog
                // that is not in the state the script expects.
                if (host.editor().onRefusal) {
                    host.editor().onRefusal(applied.refusal);
                    nesting->failed = true;
                    if (!ended)
                        dialog.reject();
                    break;
                }
                continue;
            }
            // A dialog this line opened failed the run: this one takes no further line.
            if (nesting->failed)
                return;
            if (ended || !applied.acted)
                continue;
            std::wstring now = describe(dialog);
            if (now != shown) {
                host.commandLine().print(now);
                shown = std::move(now);
            }
        }
    });
}

HeadlessDialogs::~HeadlessDialogs() { ui::setModalDriver({}); }

} // namespace cadhost
