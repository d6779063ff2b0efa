// The in-place editor's own key, text and focus handling: Enter and Escape, the arrow keys
// that leave it, a text set from outside, a focus loss, and the combo box's list.
#include "TreeListWidgetFixture.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->Send(TVM_SETEXTENDEDSTYLE, TLX_EDITARROWKEYS, c.arrowStyle ? static_cast<LParam>(TLX_EDITARROWKEYS) : 0);
        g_keys.clear();
        QLineEdit* editor = Edit(stoka);
        ASSERT_NE(nullptr, editor);
        editor->deselect();
        editor->setCursorPosition(c.caret);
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

// A right click on the editor is a right click on the control: the edit ends committed,
// as with a click elsewhere, and the control's own context menu is asked for at the row,
// not the edit field's cut-and-paste menu.
TEST_F(EditorTest, ARightClickOnTheEditorEndsTheEditAndAsksForTheControlsMenu)
{
    for (const char* name : {"Kanal", "Stoka B"}) {
        SCOPED_TRACE(name);
        QLineEdit* editor = Edit(stoka);
        ASSERT_NE(nullptr, editor);
        editor->setFocus();
        QCoreApplication::processEvents();
        editor->selectAll();
        QTest::keyClicks(editor, name);
        codes.clear();
        NmTreeListContextMenu menu{};
        answer = [&](NmHdr& record) -> LResult {
            if (record.code == TLN_CONTEXTMENU)
                menu = reinterpret_cast<NmTreeListContextMenu&>(record);
            return record.code == TLN_CONTEXTMENU ? 1 : 0;
        };
        // A field menu would wait in its own loop: closed, if one comes.
        bool fieldMenu = false;
        QTimer::singleShot(200, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                fieldMenu = true;
                popup->close();
            }
        });
        const QPoint at = editor->rect().center();
        const QPoint onTheRow = editor->mapTo(tree->Viewport(), at);
        QTest::mouseClick(editor, Qt::RightButton, Qt::NoModifier, at);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answer = nullptr;
        EXPECT_EQ(QString::fromLatin1(name).toStdWString(), Text(stoka));
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(fieldMenu) << "the edit field's own menu opened";
        EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<int>(TLN_RCLICK)), codes.end());
        ASSERT_NE(std::find(codes.begin(), codes.end(), static_cast<int>(TLN_CONTEXTMENU)), codes.end());
        EXPECT_EQ(stoka, menu.hItem);
        EXPECT_EQ(0u, menu.bKeyboard);
        EXPECT_EQ(tree->Viewport()->mapToGlobal(onTheRow).x(), menu.pt.x);
        EXPECT_EQ(tree->Viewport()->mapToGlobal(onTheRow).y(), menu.pt.y);
    }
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
    tree->SendToChild(combo, CB_SHOWDROPDOWN, 0, 0);
    tree->DestroyChild(combo);
}

} // namespace treelistwidgettest
