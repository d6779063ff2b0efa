// The in-place editor's own key, text and focus handling: Enter and Escape, the arrow keys
// that leave it, a text set from outside, a focus loss, and the combo box's list.
#include "TreeListWidgetFixture.h"

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QScrollBar>
#include <QWheelEvent>

namespace treelistwidgettest {

namespace {

// Records the keys that reach the control's keyboard handler, then handles them.
std::vector<unsigned> g_keys;
decltype(&TreeListOnKeyDown) g_keyHandler = nullptr;
LResult RecordKey(TreeListData* pData, WParam key, LParam flags)
{
    g_keys.push_back(static_cast<unsigned>(key));
    return g_keyHandler(pData, key, flags);
}

class EditorTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        saved = TreeListHandlerTable();
        g_keys.clear();
        g_keyHandler = saved.OnKeyDown;
        TreeListHandlerTable().OnKeyDown = &RecordKey;
        dialog = std::make_unique<QDialog>();
        dialog->resize(360, 260);
        tree = new TreeListWidget(dialog.get(), WS_CHILD | WS_VISIBLE | TVS_EDITLABELS | TVS_HASBUTTONS, 100);
        tree->setGeometry(10, 10, 300, 200);
        other = new QLineEdit(dialog.get());
        other->setGeometry(10, 220, 100, 20);
        tree->onNotify = [this](NmHdr& record) {
            codes.push_back(record.code);
            return answer ? answer(record) : 0;
        };
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QCoreApplication::processEvents();
        stoka = AddItem(L"Stoka");
        AddItem(L"Řad");
    }
    void TearDown() override
    {
        tree = nullptr;
        dialog.reset();
        TreeListHandlerTable() = saved;
    }
    // Opens the editor on the item; its line edit.
    QLineEdit* Edit(unsigned h)
    {
        tree->Send(TVM_EDITLABELW, 0, static_cast<LParam>(h));
        auto* editor = qobject_cast<QLineEdit*>(tree->Editor());
        return editor;
    }
    std::wstring Text(unsigned h) const
    {
        const TreeListItem* item = Data()->ppItems[h];
        return item && item->pText ? std::wstring(item->pText) : std::wstring();
    }
    // Opens the editor the request asks for on the item (kEditableCombo: an editable combo box
    // filling the cell) and types over its text; its edit field, or null.
    static constexpr Dword kEditableCombo = (1u << 29) | 0x80000000u;
    QLineEdit* EditAndType(Dword request, unsigned h, const char* typed)
    {
        tree->Send(TVM_EDITLABELW, request, static_cast<LParam>(h));
        QWidget* editor = tree->Editor();
        if (editor == nullptr)
            return nullptr;
        auto* field = request ? static_cast<QComboBox*>(editor)->lineEdit() : qobject_cast<QLineEdit*>(editor);
        if (field == nullptr)
            return nullptr;
        field->setFocus();
        QCoreApplication::processEvents();
        field->selectAll();
        QTest::keyClicks(field, typed);
        return field;
    }

    TreeListHandlers saved;
    std::unique_ptr<QDialog> dialog;
    QLineEdit* other = nullptr;
    unsigned stoka = 0;
};

} // namespace

TEST_F(EditorTest, EnterCommitsAndEscapeDiscardsWithoutClosingTheDialog)
{
    QLineEdit* editor = Edit(stoka);
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(QString("Stoka"), editor->text());
    editor->selectAll();
    QTest::keyClicks(editor, "Kanal");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(L"Kanal", Text(stoka));
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(dialog->isVisible());

    editor = Edit(stoka);
    ASSERT_NE(nullptr, editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Jinak");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(L"Kanal", Text(stoka));
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(g_keys.empty());  // the keys stayed in the editor
}

TEST_F(EditorTest, ArrowKeysLeaveTheEditorOnlyAtTheEndsOfItsText)
{
    struct Case {
        const char* name;
        bool arrowStyle;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int caret;
        bool leaves;
        unsigned vk;
        int selectFrom = -1;  // a selection from here to the caret
    };
    const Case cases[] = {
        {"right at the end", true, Qt::Key_Right, {}, 5, true, VK_RIGHT},
        {"right inside", true, Qt::Key_Right, {}, 2, false, 0},
        {"left at the start", true, Qt::Key_Left, {}, 0, true, VK_LEFT},
        {"left inside", true, Qt::Key_Left, {}, 3, false, 0},
        {"up", true, Qt::Key_Up, {}, 2, true, VK_UP},
        {"down", true, Qt::Key_Down, {}, 2, true, VK_DOWN},
        {"right at the end without the style", false, Qt::Key_Right, {}, 5, false, 0},
        {"right at the end with shift", true, Qt::Key_Right, Qt::ShiftModifier, 5, false, 0},
        // A selection ends at the end (or the start) with one of its ends only: the key only
        // lets it go, as the whole text selected when the editor opens.
        {"right with the whole text selected", true, Qt::Key_Right, {}, 5, false, 0, 0},
        {"left with the whole text selected backwards", true, Qt::Key_Left, {}, 0, false, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->Send(TVM_SETEXTENDEDSTYLE, TLX_EDITARROWKEYS, c.arrowStyle ? static_cast<LParam>(TLX_EDITARROWKEYS) : 0);
        g_keys.clear();
        QLineEdit* editor = Edit(stoka);
        ASSERT_NE(nullptr, editor);
        if (c.selectFrom >= 0) {
            editor->setSelection(c.selectFrom, c.caret - c.selectFrom);
            ASSERT_EQ(c.caret, editor->cursorPosition());
        } else {
            editor->deselect();
            editor->setCursorPosition(c.caret);
        }
        QTest::keyClick(editor, c.key, c.modifiers);
        QCoreApplication::processEvents();
        if (c.leaves) {
            EXPECT_EQ(0u, Data()->uEditItem);
            ASSERT_EQ(1u, g_keys.size());
            EXPECT_EQ(c.vk, g_keys[0]);
        } else {
            EXPECT_EQ(stoka, Data()->uEditItem);
            EXPECT_TRUE(g_keys.empty()) << (g_keys.empty() ? 0 : g_keys[0]) << " " << g_keys.size();
            tree->Send(TVM_ENDEDITLABELNOW, 1, 0);
        }
    }
}

// Leaving by an arrow key commits the edit and moves the caret with the key, once: the commit
// is no Enter, whose move to the next row (column flag 0x01) would come on top of it.
TEST_F(EditorTest, AnArrowKeyLeavingAChangedEditMovesTheCaretOnce)
{
    const unsigned rad = Data()->ppItems[stoka]->uNextItem;
    const unsigned pripojka = AddItem(L"Přípojka");
    AddItem(L"Šachta");
    AddColumn(L"Název", 200);
    tree->Send(TLM_SETCOLUMNEDIT, 0x01 | (1u << 8), 0);  // column 0: EDIT, Enter moves down
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_EDITARROWKEYS, static_cast<LParam>(TLX_EDITARROWKEYS));
    struct Case {
        const char* name;
        unsigned from;
        Qt::Key key;
        unsigned to;
    };
    for (const Case& c : {Case{"down", rad, Qt::Key_Down, pripojka}, Case{"up", pripojka, Qt::Key_Up, rad}}) {
        SCOPED_TRACE(c.name);
        QLineEdit* field = EditAndType(0, c.from, "Novy");
        ASSERT_NE(nullptr, field);
        ASSERT_EQ(c.from, Data()->uFocusItem);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(nullptr, focused);
        QTest::keyClick(focused, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_EQ(L"Novy", Text(c.from));
        EXPECT_EQ(c.to, Data()->uFocusItem);
    }
}

TEST_F(EditorTest, TextSetFromOutsideOrTypedMarksTheEditChanged)
{
    QLineEdit* editor = Edit(stoka);
    ASSERT_NE(nullptr, editor);
    ASSERT_EQ(0, Data()->bEditChanged);
    tree->SendToChild(Data()->hEdit, WM_SETTEXT, 0, reinterpret_cast<LParam>(L"Přípojka"));
    EXPECT_EQ(QString::fromUtf8("Přípojka"), editor->text());
    EXPECT_EQ(1, Data()->bEditChanged);
    tree->Send(TVM_ENDEDITLABELNOW, 1, 0);

    editor = Edit(stoka);
    ASSERT_EQ(0, Data()->bEditChanged);
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(1, Data()->bEditChanged);
    wchar_t buffer[16] = {};
    EXPECT_EQ(6, tree->SendToChild(Data()->hEdit, WM_GETTEXT, 16, reinterpret_cast<LParam>(buffer)));
    EXPECT_STREQ(L"Stokax", buffer);
}

TEST_F(EditorTest, LosingTheFocusCommitsTheEdit)
{
    QLineEdit* editor = Edit(stoka);
    ASSERT_NE(nullptr, editor);
    editor->setFocus();
    QCoreApplication::processEvents();
    if (!editor->hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    editor->setText("Potrubi");
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(L"Potrubi", Text(stoka));
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_FALSE(editor->isVisible());
}

// A right click on the editor is the editor's own, as every message the editor does not
// handle itself: the edit stays open with what was typed, the field shows its own menu
// (cut, copy, paste) and the page hears nothing of it. The click goes through the window,
// as a person's does, so that Qt makes the context-menu event of it.
TEST_F(EditorTest, ARightClickOnTheEditorKeepsTheEditAndShowsTheFieldsOwnMenu)
{
    for (const Dword request : {Dword{0}, kEditableCombo}) {
        SCOPED_TRACE(request ? "editable combo box" : "edit");
        QLineEdit* field = EditAndType(request, stoka, "Kanal");
        ASSERT_NE(nullptr, field);
        QWidget* editor = tree->Editor();
        codes.clear();
        const QPoint at = field->mapTo(dialog.get(), field->rect().center());
        QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, menu) << "no menu opened";
        QStringList shown, own;
        for (QAction* action : menu->actions())
            shown << action->text();
        menu->close();
        QCoreApplication::processEvents();
        const std::unique_ptr<QMenu> fields(field->createStandardContextMenu());
        for (QAction* action : fields->actions())
            own << action->text();
        EXPECT_EQ(own, shown) << "not the field's own menu";
        EXPECT_TRUE(codes.empty()) << "the page heard of the click: " << codes.front();
        EXPECT_EQ(stoka, Data()->uEditItem);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(QStringLiteral("Kanal"), field->text());
        EXPECT_EQ(L"Stoka", Text(stoka));
        // The edit goes on where it was: Escape leaves the item as it was.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_EQ(L"Stoka", Text(stoka));
    }
}

// A click on another field of the dialog ends an edit as a focus loss does, whichever editor
// is open: the text is stored and the field clicked keeps the focus, so that what the user
// types next goes there and not into the tree.
TEST_F(EditorTest, AClickOnAnotherFieldCommitsTheEditAndThatFieldKeepsTheFocus)
{
    for (const Dword request : {Dword{0}, kEditableCombo}) {
        SCOPED_TRACE(request ? "editable combo box" : "edit");
        QLineEdit* field = EditAndType(request, stoka, request ? "Potrubi" : "Kanal");
        ASSERT_NE(nullptr, field);
        if (!field->hasFocus())
            GTEST_SKIP() << "the platform gives no keyboard focus";
        QWidget* editor = tree->Editor();
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          other->mapTo(dialog.get(), other->rect().center()));
        QCoreApplication::processEvents();
        EXPECT_EQ(request ? L"Potrubi" : L"Kanal", Text(stoka));
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(other, QApplication::focusWidget());
    }
}

// The owner refuses a value and says why in a message box of its own (a modal window that
// takes the focus while it is up): the edit stays open with the refused text, the editor keeps
// the keyboard afterwards, and a corrected value is stored.
TEST_F(EditorTest, AValueTheOwnerRefusesWithAMessageBoxKeepsTheEditOpen)
{
    int boxes = 0;
    tree->onParentMessage = [&](unsigned message, WParam, LParam lParam) -> LResult {
        if (message != TL_EDIT_CHECK)
            return 0;
        const auto* record = reinterpret_cast<const NmTvEndEdit*>(lParam);
        if (std::wstring(record->item.pszText) != L"Kanal")
            return 0;
        ++boxes;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Chybný vstup"), QStringLiteral("Název je obsazen."),
                        QMessageBox::Ok, dialog.get());
        QTimer::singleShot(50, &box, &QMessageBox::accept);
        box.exec();
        return 1;
    };
    AddColumn(L"Název", 200);
    tree->Send(TLM_SETCOLUMNEDIT, 1u << 8, 0);  // column 0 edited in the checked edit
    QLineEdit* editor = Edit(stoka);
    ASSERT_NE(nullptr, editor);
    editor->setFocus();
    QCoreApplication::processEvents();
    if (!editor->hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    editor->selectAll();
    QTest::keyClicks(editor, "Kanal");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(stoka, Data()->uEditItem);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QStringLiteral("Kanal"), editor->text());
    EXPECT_EQ(L"Stoka", Text(stoka));
    EXPECT_EQ(editor, dialog->focusWidget()) << "the keyboard goes back to the editor";
    QApplication::setActiveWindow(dialog.get());
    editor->selectAll();
    QTest::keyClicks(editor, "Kanalizace");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(L"Kanalizace", Text(stoka));
    EXPECT_EQ(0u, Data()->uEditItem);
    tree->onParentMessage = nullptr;
}

// Positions the control gives and asks its editor are characters of the wide text: a character
// beyond the Basic Multilingual Plane is one of them, though two units for the field.
TEST_F(EditorTest, SelectionPositionsCountCharactersOfTheWideText)
{
    const unsigned h = AddItem(L"\U0001F600abc");
    QLineEdit* editor = Edit(h);
    ASSERT_NE(nullptr, editor);
    const WindowHandle field = Data()->hEdit;
    tree->SendToChild(field, EM_SETSEL, 1, 3);
    EXPECT_EQ(QStringLiteral("ab"), editor->selectedText());
    Dword start = 0, end = 0;
    tree->SendToChild(field, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(3u, end);
    EXPECT_EQ(4, tree->SendToChild(field, EM_LINELENGTH, 0, 0));
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(EditorTest, DownDropsTheComboListAndTheWheelScrollsIt)
{
    const WindowHandle combo = tree->CreateChild(TreeListChild::ComboList, WS_CHILD | WS_VISIBLE, Rect{0, 20, 150, 40}, 3);
    auto* box = qobject_cast<QComboBox*>(tree->ChildWidget(combo));
    ASSERT_NE(nullptr, box);
    box->setMaxVisibleItems(8);
    for (int i = 0; i < 60; ++i) {
        const std::wstring entry = L"DN " + std::to_wstring(100 + i * 50);
        tree->SendToChild(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(entry.c_str()));
    }
    tree->SendToChild(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(0, tree->SendToChild(combo, CB_GETDROPPEDSTATE, 0, 0));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(1, tree->SendToChild(combo, CB_GETDROPPEDSTATE, 0, 0));
    const LResult top = tree->SendToChild(combo, CB_GETTOPINDEX, 0, 0);
    ASSERT_GT(box->view()->verticalScrollBar()->maximum(), 0) << box->view()->height();
    // The open list takes the wheel: one entry a notch.
    QWidget* list = box->view()->viewport();
    QWheelEvent wheel(QPointF(10, 10), QPointF(list->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(top + 2, tree->SendToChild(combo, CB_GETTOPINDEX, 0, 0));
    EXPECT_EQ(0, tree->SendToChild(combo, CB_GETCURSEL, 0, 0));  // the wheel only scrolls the list
    // A touchpad's notch comes in parts: three of 40 scroll one entry.
    for (int i = 0; i < 3; ++i) {
        QWheelEvent part(QPointF(10, 10), QPointF(list->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -40),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &part);
    }
    EXPECT_EQ(top + 3, tree->SendToChild(combo, CB_GETTOPINDEX, 0, 0));
    tree->SendToChild(combo, CB_SHOWDROPDOWN, 0, 0);
    tree->DestroyChild(combo);
}

// Tab in the editor leaves the cell as Tab leaves the control: the value typed is kept, and
// the keyboard goes on to the dialog's next (Shift+Tab: previous) control, where what is typed
// next goes; it does not run on in the same cell.
TEST_F(EditorTest, TabCommitsAndGoesOnToTheNextControl)
{
    const struct {
        const char* name;
        Dword request;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"edit, Tab", 0, Qt::NoModifier},
        {"edit, Shift+Tab", 0, Qt::ShiftModifier},
        {"editable combo box, Tab", kEditableCombo, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other->clear();
        QLineEdit* field = EditAndType(c.request, stoka, "Kanal");
        ASSERT_NE(nullptr, field);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab, c.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(L"Kanal", Text(stoka));
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_FALSE(tree->Editor()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), other);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        EXPECT_EQ(QString("12"), other->text());
        EXPECT_EQ(L"Kanal", Text(stoka));
        TvItem back;
        back.mask = TVIF_TEXT;
        back.hItem = stoka;
        back.pszText = const_cast<wchar_t*>(L"Stoka");
        tree->Send(TVM_SETITEMW, 0, &back);
    }
}

// A value the edit refuses (no whole number) keeps the edit open on Tab, with the keyboard.
TEST_F(EditorTest, TabOnARefusedValueKeepsTheEdit)
{
    AddColumn(L"Hloubka", 120);
    tree->Send(TLM_SETCOLUMNEDIT, 1u << 8, 0);  // column 0 an edit
    tree->Send(TLM_SETCOLUMNINPUT, 0, static_cast<LParam>(KONTROLA_CELE_CISLO));
    QLineEdit* field = EditAndType(0, stoka, "-");
    ASSERT_NE(nullptr, field);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(L"Stoka", Text(stoka));
    EXPECT_EQ(stoka, Data()->uEditItem);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Escape);
}

} // namespace treelistwidgettest
