// A small dialog for the headless answers (tests/cadhost and the script fuzz target): every
// kind of control a script answers, a control the dialog hides, a disabled one, a tree-list
// whose parent refuses one item and posts itself a message after every selection, a
// stand-in tab control (a ui::ScriptableControl whose pages are dialogs), and a number edit
// that judges its text (a ui::CheckedInput) and whose value the dialog checks on OK.
#pragma once

#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "ui/Dialog.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cwchar>
#include <map>
#include <string>

namespace headlesstest {

// Two tabs "A" and "B", each a page (a dialog) with a check box of its own (201, 202);
// a value is a tab's caption. Its search field (7001) is a part of it, no dialog control.
class FakeTabs : public QWidget, public ui::ScriptableControl {
public:
    FakeTabs(QWidget* parent, int id) : QWidget(parent)
    {
        ui::setControlId(this, id);
        ui::setControlId(new QLineEdit(this), 7001);
        for (int i = 0; i < 2; ++i) {
            pages[i] = new ui::Dialog(300 + i, this);
            pages[i]->setWindowFlags(Qt::Widget);
            ui::setControlId(new QCheckBox(i == 0 ? "Na stránce A" : "Na stránce B", pages[i]), 201 + i);
        }
        show(0);
    }
    std::wstring scriptDescription() const override
    {
        return current == 0 ? L"A [current]\nB" : L"A\nB [current]";
    }
    std::wstring setScriptValue(const std::wstring& value) override
    {
        if (value != L"A" && value != L"B")
            return L"no tab " + value;
        show(value == L"A" ? 0 : 1);
        return {};
    }

private:
    void show(int index)
    {
        current = index;
        pages[index]->setVisible(true);
        pages[1 - index]->setVisible(false);
    }
    ui::Dialog* pages[2] = {};
    int current = 0;
};

// Whole numbers only. Enter on a text that is none shows the last number again with an
// error balloon, as the system's number edits do.
class NumberEdit : public QLineEdit, public ui::CheckedInput {
public:
    NumberEdit(QWidget* parent, int id) : QLineEdit(QStringLiteral("7"), parent), shown(QStringLiteral("7"))
    {
        ui::setControlId(this, id);
    }
    std::wstring inputRefusal() override { return number() ? std::wstring() : kWhy; }
    bool number() const
    {
        bool ok = false;
        text().toInt(&ok);
        return ok;
    }
    static void refuse(QWidget* at, const wchar_t* why)
    {
        ui::prompter().noteBalloon(ui::BalloonNote{L"Chybný vstup", why, 3, at});
    }
    static constexpr const wchar_t* kWhy = L"Zadejte celé číslo";

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return && !number()) {
            setText(shown);
            refuse(this, kWhy);
            return;
        }
        if (e->key() == Qt::Key_Return)
            shown = text();
        QLineEdit::keyPressEvent(e);
    }

private:
    QString shown;
};

class TestDialog : public ui::Dialog {
public:
    static constexpr unsigned kShowSelection = 0x8001;

    explicit TestDialog(QWidget* parent = nullptr) : ui::Dialog(500, parent)
    {
        setWindowTitle(parent ? "Vnořená zkouška" : "Zkouška");
        ui::setControlId(new QCheckBox("Kontrola", this), 101);
        ui::setControlId(new QRadioButton("Jedna", this), 102);
        ui::setControlId(new QRadioButton("Dvě", this), 103);
        auto* hidden = new QCheckBox("Skrytá", this);
        ui::setControlId(hidden, 105);
        hidden->hide();
        ui::setControlId(new QLineEdit(this), 112);
        auto* disabled = new QLineEdit(this);
        ui::setControlId(disabled, 113);
        disabled->setEnabled(false);
        label = new QLabel("Vybráno:", this);
        ui::setControlId(label, 120);
        number = new NumberEdit(this, 114);

        using namespace treelist;
        tree = new TreeListWidget(this, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 6001);
        tree->Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
        const unsigned projekt = add(L"Projekt", TVI_ROOT);
        const unsigned kanalizace = add(L"Kanalizace", projekt);
        add(L"Stoka A", kanalizace, true);
        add(L"Stoka B", kanalizace);
        refused = add(L"Zakázaná", kanalizace);
        add(L"Řad 1", add(L"Vodovod", projekt));
        tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(projekt));

        new FakeTabs(this, 7000);

        const std::pair<int, const char*> buttons[] = {
            {1, "OK"}, {2, "Zrušit"}, {3, "Ukaž skrytou"}, {4, "Vnořený"}};
        for (const auto& [id, text] : buttons) {
            auto* b = new QPushButton(text, this);
            ui::setControlId(b, id);
            connect(b, &QPushButton::clicked, this, [this, id = id, hidden] {
                if (id == 3)
                    hidden->show();
                else if (id == 4)
                    nestedResult = TestDialog(this).runModal(); // a dialog of the same kind inside
                else if (id == 1 && number->number() && number->text().toInt() > 100)
                    NumberEdit::refuse(number, L"Nejvýše 100"); // OK refused, the dialog stays
                else
                    endDialog(id);
            });
        }
    }

    ui::Result onNotification(const ui::Notification& n) override
    {
        using namespace treelist;
        auto& header = *static_cast<NmHdr*>(n.data);
        if (n.id != 6001)
            return 0;
        if (header.code == TVN_GETDISPINFOW) {
            auto& info = reinterpret_cast<NmTvDispInfo&>(header);
            const std::wstring& text = names[static_cast<unsigned>(info.item.hItem)];
            if (info.item.mask & TVIF_TEXT)
                std::wcsncpy(info.item.pszText, text.c_str(), static_cast<std::size_t>(info.item.cchTextMax));
        } else if (header.code == TVN_SELCHANGINGW) {
            return reinterpret_cast<NmTreeView&>(header).itemNew.hItem == refused ? 1 : 0;
        } else if (header.code == TVN_SELCHANGEDW) {
            selected = static_cast<unsigned>(reinterpret_cast<NmTreeView&>(header).itemNew.hItem);
            ui::post(this, kShowSelection);
        }
        return 0;
    }
    ui::Result onMessage(unsigned message, ui::WParam, ui::LParam) override
    {
        if (message == kShowSelection)
            label->setText(QString::fromStdWString(L"Vybráno: " + names[selected]));
        return 0;
    }

    treelist::TreeListWidget* tree = nullptr;
    QLabel* label = nullptr;
    NumberEdit* number = nullptr;
    int nestedResult = -1; // of the dialog button 4 opened, -1 before
    unsigned selected = 0;
    unsigned refused = 0;
    std::map<unsigned, std::wstring> names;

private:
    // An item under parent; a callback item's text comes from the dialog when asked.
    unsigned add(const wchar_t* text, unsigned parent, bool callback = false)
    {
        treelist::TvInsert insert;
        insert.hParent = parent;
        insert.hInsertAfter = treelist::TVI_LAST;
        insert.item.mask = treelist::TVIF_TEXT;
        insert.item.pszText = callback ? treelist::LPSTR_TEXTCALLBACKW : const_cast<wchar_t*>(text);
        const auto h = static_cast<unsigned>(tree->Send(treelist::TVM_INSERTITEMW, 0, &insert));
        names[h] = text;
        return h;
    }
};

} // namespace headlesstest
