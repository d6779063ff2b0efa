// Cells edited as a person edits them: clicks on the real widget put the caret on a cell,
// keys start, commit and leave the edits, the control's record and the parent's notices
// are checked afterwards. Columns of each edit mode: an edit, an editable combo box, a list
// combo box, a cycled value and a check box.
#include "TreeListWidgetFixture.h"

#include "QtTestApp.h"

#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInput.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

namespace treelistwidgettest {
namespace {

enum Column : unsigned { NAME = 0, DEPTH = 1, MATERIAL = 2, KIND = 3, CHECKED = 4 };

class CellEditingTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, QSize(520, 220));
        AddColumn(L"Šachta", 100);
        AddColumn(L"Hloubka", 80);
        AddColumn(L"Materiál", 100);
        AddColumn(L"Druh", 80);
        AddColumn(L"Kontrola", 70);
        SetExStyle(TLX_CELLSELECT | TLX_MULTISELECT);
        SetColumnEdit(DEPTH, 1, TLEF_ENTERMOVES);
        SetColumnEdit(MATERIAL, 2, 0, L"PVC;PE;Beton", L';');
        SetColumnEdit(KIND, 4, 0, L"Revizní;Spojná", L';');
        SetColumnEdit(CHECKED, 6, 0);
        FillRows();
        TreeListResetSearch();
    }

    // Four manholes, as the page shows them.
    void FillRows()
    {
        rows.clear();
        for (const wchar_t* name : {L"Š1", L"Š2", L"Š3", L"Š4"}) {
            const unsigned h = AddItem(name);
            rows.push_back(h);
            SetCellText(h, DEPTH, L"1.50");
            SetCellText(h, MATERIAL, L"Beton");
            SetCellText(h, KIND, L"Revizní");
        }
    }

    void SetColumnEdit(unsigned column, unsigned mode, unsigned flags, const wchar_t* list = nullptr, wchar_t separator = 0)
    {
        const WParam packed = flags | (mode << 8) | (column << 11) | (static_cast<WParam>(separator) << 17);
        tree->Send(TLM_SETCOLUMNEDIT, packed, reinterpret_cast<LParam>(list));
    }
    // A point on the text of a cell (the columns are left-aligned; a click beside a cell's
    // text is none on the cell).
    QPoint CellPoint(unsigned h, unsigned column)
    {
        Rect r;
        r.left = static_cast<int>(h);
        tree->Send(TVM_GETITEMRECT, 0x80u | (column << 24), &r);
        return QPoint(r.left + 8, (r.top + r.bottom) / 2);
    }
    // A click on a cell of the tree as it is on the screen (painted, so that the texts'
    // widths are known); far enough in time from the last one to be no double click.
    void Click(unsigned h, unsigned column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        tree->Viewport()->repaint();
        QTest::mouseClick(tree->Viewport(), Qt::LeftButton, modifiers, CellPoint(h, column), 800);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = tree->Editor() && tree->Editor()->isVisible() ? tree->Editor() : tree->Viewport();
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    // The edit field of the open editor (the combo box's own field for a combo box).
    QLineEdit* Field() const
    {
        QWidget* editor = tree->Editor();
        if (editor == nullptr || !editor->isVisible())
            return nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(editor);
    }
    std::wstring Cell(unsigned h, unsigned column) const
    {
        const TreeListCell* cell = TreeListFindCell(Data(), h, column);
        return cell && cell->pText ? std::wstring(cell->pText) : std::wstring();
    }
    bool Selected(unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, 0) & TVIS_SELECTED) != 0; }
    std::vector<unsigned> SelectedRows()
    {
        std::vector<unsigned> out;
        for (unsigned h : rows)
            if (Selected(h))
                out.push_back(h);
        return out;
    }

    // Characters typed one by one wherever the keyboard is: the tree, or the editor that the
    // first one opened.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QWidget* target = tree->Editor() && tree->Editor()->isVisible() ? tree->Editor() : tree->Viewport();
            if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
                target = combo->lineEdit();
            QTest::keyClick(target, *c);
            QCoreApplication::processEvents();
        }
    }

    std::vector<unsigned> rows;
};

} // namespace

// With a combo box's list open, Enter and Escape end the edit whatever the list does: Enter
// takes the entry the list stands on, Escape leaves the cell as it was. The keys go where a
// person's go, into the open list.
TEST_F(CellEditingTest, EnterAndEscapeInTheOpenListEndTheEdit)
{
    struct Case {
        const char* name;
        unsigned column;
        Qt::Key move;
        bool enter;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {"editable, Enter", MATERIAL, Qt::Key_Up, true, L"PE"},
        {"editable, Escape", MATERIAL, Qt::Key_Up, false, L"Beton"},
        {"list, Enter", KIND, Qt::Key_Down, true, L"Spojná"},
        {"list, Escape", KIND, Qt::Key_Down, false, L"Revizní"},
    };
    SetColumnEdit(KIND, 3, 0, L"Revizní;Spojná", L';');  // a drop-down list instead of cycling
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(rows[0], c.column);
        Key(Qt::Key_Return);
        auto* combo = qobject_cast<QComboBox*>(tree->Editor());
        ASSERT_NE(nullptr, combo);
        Key(Qt::Key_Down);
        ASSERT_TRUE(combo->view()->isVisible()) << "Down opens the list";
        QTest::keyClick(vxtest::keyTarget(), c.move);
        QTest::keyClick(vxtest::keyTarget(), c.enter ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(0u, Data()->uEditItem) << "one key ends the edit";
        EXPECT_FALSE(combo->isVisible());
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(c.stored, Cell(rows[0], c.column));
        SetCellText(rows[0], MATERIAL, L"Beton");
        SetCellText(rows[0], KIND, L"Revizní");
    }
}

// Enter and Ctrl+Enter are keys: the editor they open has its whole text selected, so that
// what is typed next replaces the value, whatever the mouse did before.
TEST_F(CellEditingTest, EnterAndCtrlEnterOpenTheEditorWithTheWholeTextSelected)
{
    struct Case {
        const char* name;
        unsigned column;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const Case cases[] = {
        {"Enter on an edit", DEPTH, Qt::NoModifier, QStringLiteral("1.50")},
        {"Ctrl+Enter on an edit", DEPTH, Qt::ControlModifier, QStringLiteral("1.50")},
        {"Enter on an editable combo box", MATERIAL, Qt::NoModifier, QStringLiteral("Beton")},
        {"Ctrl+Enter on an editable combo box", MATERIAL, Qt::ControlModifier, QStringLiteral("Beton")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(rows[1], c.column);
        ASSERT_EQ(rows[1], Data()->uFocusItem);
        ASSERT_EQ(c.column, Data()->uFocusColumn);
        Key(Qt::Key_Return, c.modifiers);
        QLineEdit* field = Field();
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.text, field->text());
        EXPECT_EQ(c.text, field->selectedText());
        // Typing replaces the value; Escape leaves the cell as it was.
        QTest::keyClicks(field, "2");
        EXPECT_EQ(QStringLiteral("2"), field->text());
        Key(Qt::Key_Escape);
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_EQ(c.text.toStdWString(), Cell(rows[1], c.column));
        Click(rows[3], NAME);  // away, so that the next click on the cell is a first one
    }
}

// Ctrl+Enter on a check-box cell toggles it as a click on its box does.
TEST_F(CellEditingTest, CtrlEnterOnACheckBoxCellTogglesItWithoutPressingABox)
{
    Click(rows[0], CHECKED);
    const TreeListCell* cell = TreeListFindCell(Data(), rows[0], CHECKED);
    const unsigned old = cell ? (cell->uState >> 12) & 0xF : 0;
    codes.clear();
    Key(Qt::Key_Return, Qt::ControlModifier);
    cell = TreeListFindCell(Data(), rows[0], CHECKED);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ((old & 1u) ? 2u : 1u, (cell->uState >> 12) & 0xF);
    EXPECT_EQ(1, Count(TLN_BUTTONCLICK));
}

// Enter that commits a changed value in a column that moves on Enter takes the caret one row
// down as the Down key does: the next row alone is selected, so that a page's group action
// never reaches rows the user typed into one after another.
TEST_F(CellEditingTest, EnterInAMultipleSelectionMovesTheSelectionToTheNextRowAlone)
{
    Click(rows[0], DEPTH);
    Click(rows[1], DEPTH, Qt::ControlModifier);
    ASSERT_EQ((std::vector<unsigned>{rows[0], rows[1]}), SelectedRows());
    ASSERT_EQ(rows[1], Data()->uFocusItem);
    Key(Qt::Key_Return);
    QLineEdit* field = Field();
    ASSERT_NE(nullptr, field);
    QTest::keyClicks(field, "2.75");
    Key(Qt::Key_Return);
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_EQ(L"2.75", Cell(rows[1], DEPTH));
    EXPECT_EQ(rows[2], Data()->uFocusItem);
    EXPECT_EQ(unsigned{DEPTH}, Data()->uFocusColumn);
    EXPECT_EQ((std::vector<unsigned>{rows[2]}), SelectedRows());
    EXPECT_EQ(1u, Data()->uSelectedCount);
}

// Enter on a value left as it was stores nothing and stays on the row, also right after an
// edit of another row that did change its value.
TEST_F(CellEditingTest, EnterOnAnUntouchedValueStaysAfterAnEditThatChangedAnother)
{
    std::vector<Dword> endMasks;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TVN_ENDLABELEDITW)
            endMasks.push_back(reinterpret_cast<NmTvDispInfo&>(record).item.mask);
        return 0;
    };
    Click(rows[0], DEPTH);
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    QTest::keyClicks(Field(), "2.75");
    Key(Qt::Key_Return);
    ASSERT_EQ(rows[1], Data()->uFocusItem);
    ASSERT_EQ(L"2.75", Cell(rows[0], DEPTH));
    endMasks.clear();
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    Key(Qt::Key_Return);
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_EQ(rows[1], Data()->uFocusItem);
    EXPECT_EQ(L"1.50", Cell(rows[1], DEPTH));
    ASSERT_EQ(1u, endMasks.size());
    EXPECT_EQ(0u, endMasks[0] & 0x20000000u) << "reported as changed";
}

// The page changes the tree while a cell is being edited: deleting the edited row, or clearing
// the whole tree, ends the edit as cancelled (the page hears so) and takes the editor away, so
// that nothing typed there lands in a row that gets the deleted row's handle later. Deleting
// another row leaves the edit open.
TEST_F(CellEditingTest, DeletingTheEditedRowEndsTheEdit)
{
    std::vector<Dword> endMasks;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TVN_ENDLABELEDITW)
            endMasks.push_back(reinterpret_cast<NmTvDispInfo&>(record).item.mask);
        return 0;
    };
    struct Case {
        const char* name;
        bool wholeTree;
    } cases[] = {{"the edited row", false}, {"the whole tree", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT));
        FillRows();
        Click(rows[1], DEPTH);
        Key(Qt::Key_Return);
        QLineEdit* field = Field();
        ASSERT_NE(nullptr, field);
        QTest::keyClicks(field, "9.99");
        tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(rows[3]));  // another row: the edit goes on
        ASSERT_EQ(rows[1], Data()->uEditItem);
        ASSERT_TRUE(tree->Editor()->isVisible());
        endMasks.clear();
        const unsigned edited = rows[1];
        tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(c.wholeTree ? TVI_ROOT : edited));
        QCoreApplication::processEvents();
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_FALSE(tree->Editor() && tree->Editor()->isVisible());
        EXPECT_EQ(std::vector<Dword>{0x0100801Cu}, endMasks) << "ended as cancelled";
        // New rows take handles again, the edited row's among them; nothing typed reaches one.
        bool reused = false;
        for (int i = 0; i < 80 && !reused; ++i) {
            const unsigned h = AddItem(L"Š");
            SetCellText(h, DEPTH, L"1.50");
            reused = h == edited;
        }
        ASSERT_TRUE(reused);
        Key(Qt::Key_Return);  // in the editor, if one were still there
        for (unsigned h = 1; h <= Data()->uItemTableSize; ++h)
            EXPECT_NE(L"9.99", Cell(h, DEPTH)) << h;
        if (Data()->uEditItem)
            Key(Qt::Key_Escape);
    }
}

// A column deleted while a cell is edited: the edited column ends the edit as cancelled
// (nothing typed is stored, the caret goes to column 0 of its row); a column before it leaves
// the edit open, and Enter stores the text in the edited cell under its new number.
TEST_F(CellEditingTest, DeletingAColumnWhileACellIsEditedEndsOrKeepsTheEdit)
{
    SetColumnEdit(KIND, 1, 0);
    std::vector<Dword> endMasks;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TVN_ENDLABELEDITW)
            endMasks.push_back(reinterpret_cast<NmTvDispInfo&>(record).item.mask);
        return 0;
    };

    // The edited column goes.
    Click(rows[1], KIND);
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    QTest::keyClicks(Field(), "Soupatkova");
    ASSERT_EQ(unsigned{KIND}, Data()->uEditColumn);
    ASSERT_EQ(1, tree->Send(TLM_DELETECOLUMN, KIND));
    QCoreApplication::processEvents();
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_EQ(nullptr, Field());
    EXPECT_EQ(std::vector<Dword>{0x0100801Cu}, endMasks) << "ended as cancelled";
    EXPECT_EQ(rows[1], Data()->uFocusItem);
    EXPECT_EQ(0u, Data()->uFocusColumn);
    Key(Qt::Key_Return);  // in the editor, if one were still there
    for (unsigned h : rows)
        for (unsigned c = 1; c < Data()->uColumnCount; ++c)
            EXPECT_NE(L"Soupatkova", Cell(h, c)) << h << " " << c;
    if (Data()->uEditItem)
        Key(Qt::Key_Escape);

    // A column before the edited one goes: "Materiál" becomes column 1, the edit goes on.
    SetColumnEdit(MATERIAL, 1, 0);
    Click(rows[2], MATERIAL);
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    QTest::keyClicks(Field(), "PE");
    endMasks.clear();
    ASSERT_EQ(1, tree->Send(TLM_DELETECOLUMN, DEPTH));
    QCoreApplication::processEvents();
    EXPECT_TRUE(endMasks.empty());
    ASSERT_EQ(rows[2], Data()->uEditItem);
    EXPECT_EQ(1u, Data()->uEditColumn);
    ASSERT_NE(nullptr, Field());
    Key(Qt::Key_Return);
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_EQ(L"PE", Cell(rows[2], 1));
    EXPECT_EQ(L"Beton", Cell(rows[1], 1));
    EXPECT_EQ(L"Beton", Cell(rows[3], 1));
}

// A text longer than what an editor lets the user type (2048 characters) is shown whole: Enter
// on it leaves it as it is, and a character taken from its end is taken from the whole text.
TEST_F(CellEditingTest, ATextLongerThanTheEditorsLimitIsEditedWhole)
{
    std::wstring text;
    while (text.size() < 3000)
        text += L"Šachta Š-12, ";
    SetCellText(rows[0], DEPTH, text.c_str());
    Click(rows[0], DEPTH);
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    EXPECT_EQ(text.size(), static_cast<std::size_t>(Field()->text().size()));
    Key(Qt::Key_Return);
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_TRUE(text == Cell(rows[0], DEPTH)) << Cell(rows[0], DEPTH).size() << " characters kept";
    EXPECT_EQ(rows[0], Data()->uFocusItem) << "an untouched value does not move on";
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, Field());
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_TRUE(text.substr(0, text.size() - 1) == Cell(rows[0], DEPTH)) << Cell(rows[0], DEPTH).size() << " characters kept";
}

// The caret moved onto a cell with the keys, no editor open: the first character typed opens
// the editor and is its first character, so that "248.07" typed there is stored whole (and in
// a combo box the letter stands in its field).
TEST_F(CellEditingTest, TheFirstCharacterTypedOnACellIsTheEditorsFirstCharacter)
{
    struct Case {
        const char* name;
        unsigned column;
        const char* typed;
        const wchar_t* stored;
    } cases[] = {
        {"an edit", DEPTH, "248.07", L"248.07"},
        {"an editable combo box", MATERIAL, "PP", L"PP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(rows[0], c.column);
        Key(Qt::Key_Down);
        ASSERT_EQ(rows[1], Data()->uFocusItem);
        ASSERT_EQ(0u, Data()->uEditItem);
        Type(c.typed);
        ASSERT_NE(nullptr, Field());
        EXPECT_EQ(QString::fromWCharArray(c.stored), Field()->text());
        Key(Qt::Key_Return);
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_EQ(c.stored, Cell(rows[1], c.column));
    }
}

// A key held down on a cell arrives as one character with a repeat count: the first one
// opens the editor and every repeat reaches it.
TEST_F(CellEditingTest, AHeldKeyTypesEveryRepeatIntoTheEditorItOpens)
{
    Click(rows[0], DEPTH);
    Key(Qt::Key_Down);
    ASSERT_EQ(0u, Data()->uEditItem);
    tree->Send(WM_CHAR, L'7', 3);
    ASSERT_NE(nullptr, Field());
    EXPECT_EQ(QStringLiteral("777"), Field()->text());
    Key(Qt::Key_Return);
    EXPECT_EQ(L"777", Cell(rows[1], DEPTH));
}

// Ctrl+V, Shift+Insert and WM_PASTE on a cell without an editor open the editor with the
// clipboard's text, and Enter stores it; an open editor does what the clipboard messages sent
// to the control ask (cut, copy, paste, clear).
TEST_F(CellEditingTest, PastingOnACellEditsItWithTheClipboardsText)
{
    struct Case {
        const char* name;
        unsigned row;
        std::function<void()> paste;
        const wchar_t* stored;
    } cases[] = {
        {"Ctrl+V", 0, [this] { Key(Qt::Key_V, Qt::ControlModifier); }, L"3.25"},
        {"Shift+Insert", 1, [this] { Key(Qt::Key_Insert, Qt::ShiftModifier); }, L"3.25"},
        {"WM_PASTE", 2, [this] { tree->Send(WM_PASTE, 0, 0); }, L"3.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("3.25"));
        Click(rows[c.row], DEPTH);
        c.paste();
        ASSERT_NE(nullptr, Field());
        EXPECT_EQ(QStringLiteral("3.25"), Field()->text());
        Key(Qt::Key_Return);
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_EQ(c.stored, Cell(rows[c.row], DEPTH));
    }

    // The clipboard messages reach an open editor.
    Click(rows[3], DEPTH);
    Key(Qt::Key_Return);
    QLineEdit* field = Field();
    ASSERT_NE(nullptr, field);
    field->setSelection(0, 1);  // "1" of "1.50"
    tree->Send(WM_COPY, 0, 0);
    EXPECT_EQ(QStringLiteral("1"), QGuiApplication::clipboard()->text());
    field->setSelection(1, 3);  // ".50"
    tree->Send(WM_CUT, 0, 0);
    EXPECT_EQ(QStringLiteral("1"), field->text());
    EXPECT_EQ(QStringLiteral(".50"), QGuiApplication::clipboard()->text());
    field->setCursorPosition(0);
    tree->Send(WM_PASTE, 0, 0);
    EXPECT_EQ(QStringLiteral(".501"), field->text());
    field->setSelection(0, 1);
    tree->Send(WM_CLEAR, 0, 0);
    EXPECT_EQ(QStringLiteral("501"), field->text());
    Key(Qt::Key_Return);
    EXPECT_EQ(L"501", Cell(rows[3], DEPTH));
}

// With edits on a click, a click that moves the caret to another cell only selects it; a
// second click on the same cell opens its editor. Setting 7's bit 1 lets the first click edit.
TEST_F(CellEditingTest, EditOnClickNeedsTheCellToBeTheCaretAlready)
{
    SetExStyle(TLX_CELLSELECT | TLX_MULTISELECT | TLX_EDITONCLICK);
    Click(rows[0], DEPTH);
    EXPECT_EQ(0u, Data()->uEditItem) << "the click moved the caret";
    Click(rows[1], DEPTH);
    EXPECT_EQ(rows[1], Data()->uFocusItem);
    EXPECT_EQ(0u, Data()->uEditItem) << "the click moved the caret";
    EXPECT_EQ(nullptr, Field());
    Click(rows[1], DEPTH);
    ASSERT_NE(nullptr, Field()) << "a click on the caret cell edits it";
    EXPECT_EQ(rows[1], Data()->uEditItem);
    Key(Qt::Key_Escape);

    tree->Send(TLM_SETTING, TLM_SETTING_SET | 7, 2);
    Click(rows[2], DEPTH);
    ASSERT_NE(nullptr, Field()) << "bit 1: a click that moves the caret edits too";
    EXPECT_EQ(rows[2], Data()->uEditItem);
    Key(Qt::Key_Escape);
}

} // namespace treelistwidgettest
