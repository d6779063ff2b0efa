// The in-place editor of the tree-list (id 3) and its tracking tooltip (id 2).
//
// The editor's window procedure that the control installs stands here as the key, focus,
// text and wheel handling of the two editor widgets: Enter and Escape commit or cancel
// (the editor wants all keys, so a dialog never sees them), the arrow keys may leave the
// editor (TLX_EDITARROWKEYS), a focus loss commits, a text set from outside marks the edit
// as changed. Default processing is the Qt base class's.
#pragma once

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <string>

namespace treelist {

class TreeListWidget;

// The parts the two editor kinds share.
class TreeListEditorBase {
public:
    explicit TreeListEditorBase(TreeListWidget* control) : m_control(control) {}
    virtual ~TreeListEditorBase() = default;
    // An editor message (WM_SETTEXT, WM_GETTEXT, EM_*, CB_*, WM_SETFONT).
    virtual LResult Handle(unsigned message, WParam wParam, LParam lParam) = 0;

protected:
    // WM_COMMAND from the editor (id 3) with a notification code.
    void Command(unsigned code);
    // The arrow-key rules; true when the key was taken (left the editor or dropped a list).
    bool ArrowKey(QWidget* self, unsigned vk, bool shift, bool isCombo, bool comboEditable, QLineEdit* field);
    // After the default processing of a focus loss: an editor still shown drops the edit.
    void AfterFocusLoss(QWidget* self, unsigned code);
    // Tab and Shift+Tab: true when the event is one (taken, whatever it did).
    bool TabKey(QEvent* event);
    LResult TextMessage(unsigned message, WParam wParam, LParam lParam, QString text, bool& handled);

    TreeListWidget* m_control;
};

// The EDIT editor is the program's checked edit, so that a column's input kind and length
// are checked as the user types and when the edit is committed.
class TreeListLineEditor : public CCheckedEdit, public TreeListEditorBase {
    Q_OBJECT
public:
    TreeListLineEditor(QWidget* parent, TreeListWidget* control);
    LResult Handle(unsigned message, WParam wParam, LParam lParam) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TreeListComboEditor : public QComboBox, public TreeListEditorBase {
    Q_OBJECT
public:
    // editable: a combo box with an edit field (ComboEdit), else a drop-down list.
    TreeListComboEditor(QWidget* parent, TreeListWidget* control, bool editable);
    LResult Handle(unsigned message, WParam wParam, LParam lParam) override;
    // Index of the first entry shown in the dropped-down list.
    int TopIndex() const;
    void SetTopIndex(int index);
    // The rectangle the control gives a combo box holds its dropped-down list too: the box
    // itself is one line high at its top, the rest is room for the list.
    void Place(const QRect& withList);
    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Scrolls the open list by whole notches of the wheel; a part of one is kept for the next.
    void ScrollList(int delta);
    int m_wheelRemainder = 0;
};

// The tracking tooltip: a popup at an absolute screen position that shows the text the
// control answers to TTN_GETDISPINFOW, in the font it sets. Mouse input over it goes to
// the control at the same place, so that clicks act on the row below.
class TreeListTipWindow : public QWidget {
    Q_OBJECT
public:
    explicit TreeListTipWindow(TreeListWidget* control);
    LResult Handle(unsigned message, WParam wParam, LParam lParam);
    bool IsTracking() const { return m_active; }
    QString Text() const { return m_text; }
    FontHandle Font() const { return m_font; }
    QPoint Position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Refresh();
    void HandOn(QMouseEvent* event, unsigned message);

    TreeListWidget* m_control;
    QString m_text;
    FontHandle m_font = 0;
    QPoint m_position;
    int m_maxWidth = 0;
    bool m_active = false;
};

// Window text as a wide string.
std::wstring ToWide(const QString& text);
QString FromWide(const wchar_t* text, int length = -1);

} // namespace treelist
