#include "HeadlessDialogs.h"

#include "host/Host.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace cadhost {

namespace {

std::wstring text(const QString& s) { return s.toStdWString(); }

// The dialog's controls with ids, in the order of the widget tree.
void describe(host::Host& host, ui::Dialog& dialog)
{
    std::wstring out = L"\n[Dialog " + text(dialog.windowTitle()) + L"]";
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        const int id = ui::controlId(w);
        if (id == 0)
            continue;
        const std::wstring number = std::to_wstring(id);
        if (auto* box = qobject_cast<QCheckBox*>(w))
            out += L"\n  " + number + L" [" + (box->isChecked() ? L"x" : L" ") + L"] " + text(box->text());
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            out += L"\n  " + number + L" (" + (radio->isChecked() ? L"*" : L" ") + L") " + text(radio->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out += L"\n  " + number + L" <" + text(button->text()) + L">";
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            out += L"\n  " + number + L" = " + text(edit->text());
        else if (auto* label = qobject_cast<QLabel*>(w))
            out += L"\n  " + number + L" " + text(label->text());
    }
    host.commandLine().print(out);
}

// One answer line; true when it ended the dialog.
bool apply(host::Host& host, ui::Dialog& dialog, const std::wstring& line, const bool& ended)
{
    const std::size_t eq = line.find(L'=');
    const std::wstring idText = line.substr(0, eq);
    int id = 0;
    try {
        std::size_t used = 0;
        id = std::stoi(idText, &used);
        if (used != idText.size())
            id = 0;
    } catch (const std::exception&) {
        id = 0;
    }
    QWidget* w = id != 0 ? dialog.control(id) : nullptr;
    if (!w || !w->isEnabled()) {
        host.commandLine().print(L"\nNo enabled control " + idText + L" in this dialog.");
        return false;
    }
    if (eq == std::wstring::npos) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button) {
            host.commandLine().print(L"\nControl " + idText + L" is not a button.");
            return false;
        }
        button->click();
        return ended;
    }
    const std::wstring value = line.substr(eq + 1);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (box->isChecked() != (value != L"0"))
            box->click(); // as a person would, so the dialog sees the change
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (value != L"0" && !radio->isChecked())
            radio->click();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(QString::fromStdWString(value));
    } else {
        host.commandLine().print(L"\nControl " + idText + L" takes no value.");
    }
    return false;
}

} // namespace

HeadlessDialogs::HeadlessDialogs(host::Host& host)
{
    ui::setModalDriver([&host](ui::Dialog& dialog) {
        bool ended = false;
        const QMetaObject::Connection c =
            QObject::connect(&dialog, &QDialog::finished, &dialog, [&ended] { ended = true; });
        describe(host, dialog);
        while (!ended) {
            auto answer = host.editor().getString(L"\nDialog answer (id=value, button id, Enter closes): ", true);
            if (!answer.ok() || answer.value.empty()) {
                dialog.reject();
                break;
            }
            if (apply(host, dialog, answer.value, ended))
                break;
        }
        QObject::disconnect(c);
    });
}

HeadlessDialogs::~HeadlessDialogs() { ui::setModalDriver({}); }

} // namespace cadhost
