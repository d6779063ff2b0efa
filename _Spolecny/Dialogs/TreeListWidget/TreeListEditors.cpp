#include "TreeListEditors.h"

#include "TreeListResources.h"
#include "TreeListWidget.h"

#include "_Spolecny/Dialogs/TreeList/TreeListInternal.h"

#include "ui/QtText.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cwchar>

namespace treelist {

std::wstring ToWide(const QString& text)
{
    return text.toStdWString();
}

QString FromWide(const wchar_t* text, int length)
{
    if (text == nullptr)
        return QString();
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    return QString::fromWCharArray(text, length);
}

namespace {

// The lParam of the key messages an editor re-posts when an arrow key leaves it.
constexpr LParam kLeaveKeyFlags = 0x500001;

void ApplyFont(QWidget* widget, WParam font)
{
    if (const ui::Font* chosen = TreeListFontOf(static_cast<FontHandle>(font)))
        widget->setFont(ui::toQFont(*chosen));
}

bool IsTabKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// EM_SETSEL / CB_SETEDITSEL on a line edit: start -1 removes the selection, end -1 means
// the end of the text; the caret goes to the end given. Positions are characters of the
// wide text, the field's are UTF-16 units.
void SetSelection(QLineEdit* field, int start, int end)
{
    const QString text = field->text();
    const int length = static_cast<int>(ui::wideLength(text));
    if (start < 0) {
        field->deselect();
        return;
    }
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    const auto from = static_cast<int>(ui::qtPosition(text, static_cast<std::size_t>(start)));
    const auto to = static_cast<int>(ui::qtPosition(text, static_cast<std::size_t>(end)));
    field->setSelection(from, to - from);
}

Dword GetSelection(QLineEdit* field)
{
    int start = field->cursorPosition();
    int end = start;
    if (field->hasSelectedText()) {
        start = field->selectionStart();
        end = field->selectionEnd();
    }
    const QString text = field->text();
    start = static_cast<int>(ui::wideIndex(text, start));
    end = static_cast<int>(ui::wideIndex(text, end));
    return static_cast<Dword>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
}

// A character the control passes on (WM_CHAR): typed into the field as a key that types it,
// so that the field's own checks see it.
void TypeCharacter(QWidget* field, WParam character)
{
    const QString text(QChar(static_cast<char16_t>(character)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR on an edit field; false for other messages.
bool ClipboardMessage(QLineEdit* field, unsigned message)
{
    switch (message) {
    case WM_CUT:
        field->cut();
        return true;
    case WM_COPY:
        field->copy();
        return true;
    case WM_PASTE:
        // The checked edit judges pasted text as typed text.
        if (auto* checked = dynamic_cast<CCheckedEdit*>(field))
            checked->VlozZeSchranky();
        else
            field->paste();
        return true;
    case WM_CLEAR:
        if (field->hasSelectedText())
            field->del();
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Shared editor behaviour
// ---------------------------------------------------------------------------------------
void TreeListEditorBase::Command(unsigned code)
{
    m_control->Send(WM_COMMAND, MakeWParam(TL_EDIT_ID, code), static_cast<LParam>(0));
}

bool TreeListEditorBase::ArrowKey(QWidget* self, unsigned vk, bool shift, bool isCombo, bool comboEditable,
                                  QLineEdit* field)
{
    auto* combo = isCombo ? static_cast<QComboBox*>(self) : nullptr;
    auto dropDown = [&] {
        if (combo && !combo->view()->isVisible())
            combo->showPopup();
        return true;
    };
    const TreeListData* data = m_control->Data();
    const bool arrowKeys = data && (data->dwExStyle & TLX_EDITARROWKEYS);
    if (!arrowKeys || shift) {
        if (vk == VK_DOWN && combo && !combo->view()->isVisible())
            return dropDown();
        return false;
    }
    bool leave = false;
    switch (vk) {
    case VK_LEFT:
        // Both ends of the selection at the start: a selection that reaches it is let go first.
        if (combo && !comboEditable)
            return false;
        leave = field && field->cursorPosition() == 0 && !field->hasSelectedText();
        break;
    case VK_RIGHT: {
        // Both ends at the end: the whole text selected as the editor opens is no such case.
        if (combo && !comboEditable)
            return false;
        const int length = field ? static_cast<int>(field->text().size()) : 0;
        leave = field && field->cursorPosition() == length && !field->hasSelectedText();
        break;
    }
    case VK_UP:
        if (combo)
            return false;
        leave = true;
        break;
    case VK_DOWN:
        if (combo)
            return dropDown();
        leave = true;
        break;
    default:
        return false;
    }
    if (!leave)
        return false;
    m_control->PostToSelf(WM_COMMAND, MakeWParam(TL_EDIT_ID, TLE_LEAVE), 0);
    m_control->PostToSelf(WM_KEYDOWN, vk, kLeaveKeyFlags);
    m_control->PostToSelf(WM_KEYUP, vk, kLeaveKeyFlags);
    return true;
}

bool TreeListEditorBase::TabKey(QEvent* event)
{
    if (!IsTabKey(event))
        return false;
    event->accept();
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() != QEvent::KeyPress || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    // Tab leaves the cell as it leaves the control: the edit commits as an arrow that leaves it
    // commits, and the keyboard goes on to the dialog's next (Shift: previous) control. Kept
    // in the editor, what the user typed next for the next field went into the same cell,
    // after its value. A refused value keeps the edit open, as it does for the arrow.
    Command(TLE_LEAVE);
    const TreeListData* data = m_control->Data();
    if (data == nullptr || data->uEditItem != 0)
        return true;
    QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(m_control->Viewport(), &onward);
    return true;
}

void TreeListEditorBase::AfterFocusLoss(QWidget* self, unsigned code)
{
    Command(code);
    if (self->isVisible()) {
        if (TreeListData* data = m_control->Data()) {
            TreeListLockGuard guard(data);
            data->uEditItem = 0;
        }
        self->hide();
    }
}

LResult TreeListEditorBase::TextMessage(unsigned message, WParam wParam, LParam lParam, QString text, bool& handled)
{
    handled = true;
    switch (message) {
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (buffer == nullptr || wParam == 0)
            return 0;
        const std::wstring wide = ToWide(text);
        const std::size_t n = std::min<std::size_t>(wide.size(), wParam - 1);
        std::wmemcpy(buffer, wide.data(), n);
        buffer[n] = 0;
        return static_cast<LResult>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(ToWide(text).size());
    default:
        handled = false;
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Line editor
// ---------------------------------------------------------------------------------------
TreeListLineEditor::TreeListLineEditor(QWidget* parent, TreeListWidget* control)
    : CCheckedEdit(KONTROLA_ZADNA, parent), TreeListEditorBase(control)
{
    ui::setControlId(this, static_cast<int>(TL_EDIT_ID));
    setFrame(true);
    connect(this, &QLineEdit::textEdited, this, [this] { Command(EN_CHANGE); });
}

LResult TreeListLineEditor::Handle(unsigned message, WParam wParam, LParam lParam)
{
    bool handled = false;
    const LResult result = TextMessage(message, wParam, lParam, text(), handled);
    if (handled)
        return result;
    switch (message) {
    case WM_SETTEXT: {
        // The limit is what the user may type; a longer text set from outside stays whole.
        const QString text = FromWide(reinterpret_cast<const wchar_t*>(lParam));
        if (text.size() > maxLength())
            setMaxLength(static_cast<int>(text.size()));
        setText(text);
        Command(TLE_TEXTSET);
        return 1;
    }
    case EM_SETSEL:
        SetSelection(this, static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam));
        return 1;
    case EM_GETSEL: {
        const Dword both = GetSelection(this);
        if (auto* start = reinterpret_cast<Dword*>(wParam))
            *start = both & 0xFFFF;
        if (auto* end = reinterpret_cast<Dword*>(lParam))
            *end = both >> 16;
        return static_cast<LResult>(both);
    }
    case EM_LIMITTEXT:
        setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WParam>(wParam, 32767)));
        return 1;
    case EM_LINELENGTH:
        return static_cast<LResult>(ui::wideLength(text()));
    case WM_SETFONT:
        ApplyFont(this, wParam);
        return 0;
    case WM_CHAR:
        TypeCharacter(this, wParam);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        ClipboardMessage(this, message);
        return 0;
    default:
        return 0;
    }
}

bool TreeListLineEditor::event(QEvent* event)
{
    // Tab is the editor's before the dialog's: it ends the edit, then goes on.
    if (TabKey(event))
        return true;
    return CCheckedEdit::event(event);
}

void TreeListLineEditor::keyPressEvent(QKeyEvent* event)
{
    const unsigned vk = TreeListWidget::VirtualKey(event->key(), event->modifiers());
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
        Command(vk == VK_RETURN ? TLE_COMMIT : TLE_CANCEL);
        event->accept();
        return;
    }
    if (vk >= VK_LEFT && vk <= VK_DOWN &&
        ArrowKey(this, vk, (event->modifiers() & Qt::ShiftModifier) != 0, false, false, this)) {
        event->accept();
        return;
    }
    CCheckedEdit::keyPressEvent(event);
    // The editor wants all keys: none goes on to the control or the dialog.
    event->accept();
}

void TreeListLineEditor::keyReleaseEvent(QKeyEvent* event)
{
    CCheckedEdit::keyReleaseEvent(event);
    event->accept();
}

void TreeListLineEditor::focusOutEvent(QFocusEvent* event)
{
    CCheckedEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    AfterFocusLoss(this, EN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------
// Combo editor
// ---------------------------------------------------------------------------------------
TreeListComboEditor::TreeListComboEditor(QWidget* parent, TreeListWidget* control, bool editable)
    : QComboBox(parent), TreeListEditorBase(control)
{
    ui::setControlId(this, static_cast<int>(TL_EDIT_ID));
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { Command(CBN_SELCHANGE); });
    if (QLineEdit* field = lineEdit())
        connect(field, &QLineEdit::textEdited, this, [this] { Command(CBN_EDITCHANGE); });
    // While the list is open the wheel reaches only the list (the popup takes it).
    view()->viewport()->installEventFilter(this);
    // So do the keys: Enter and Escape must end the edit, not only close the list; Enter in
    // an open list with no entry under it (see showPopup) chooses nothing.
    view()->installEventFilter(this);
}

bool TreeListComboEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const unsigned vk = TreeListWidget::VirtualKey(key->key(), key->modifiers());
        if (vk == VK_RETURN || vk == VK_ESCAPE) {
            // The list takes the key before any shortcut of the dialog sees it.
            if (event->type() == QEvent::ShortcutOverride) {
                key->accept();
                return true;
            }
            // Enter takes the entry the list stands on, as a click on it would (none when the
            // cell's text is none of its entries); both end the edit whatever the list does.
            const QModelIndex current = view()->currentIndex();
            const bool take = vk == VK_RETURN && current.isValid() && (current.flags() & Qt::ItemIsEnabled) &&
                current.row() != currentIndex();
            hidePopup();
            if (take) {
                setCurrentIndex(current.row());
                Command(CBN_SELCHANGE);
            }
            Command(vk == VK_RETURN ? TLE_COMMIT : TLE_CANCEL);
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::Wheel && watched == view()->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        ScrollList(wheel->angleDelta().y());
        wheel->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TreeListComboEditor::ScrollList(int delta)
{
    // A touchpad sends a notch in small parts; a turn the other way starts afresh.
    if ((delta < 0 && m_wheelRemainder > 0) || (delta > 0 && m_wheelRemainder < 0))
        m_wheelRemainder = 0;
    const int total = m_wheelRemainder + delta;
    m_wheelRemainder = total % 120;
    if (total / 120 != 0)
        SetTopIndex(TopIndex() - total / 120);
}

int TreeListComboEditor::TopIndex() const
{
    QAbstractItemView* list = view();
    if (list->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        return list->verticalScrollBar()->value();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TreeListComboEditor::SetTopIndex(int index)
{
    QAbstractItemView* list = view();
    index = std::clamp(index, 0, std::max(0, count() - 1));
    if (list->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        list->verticalScrollBar()->setValue(index);
        return;
    }
    if (count() > 0)
        list->scrollTo(model()->index(index, modelColumn()), QAbstractItemView::PositionAtTop);
}

void TreeListComboEditor::Place(const QRect& withList)
{
    const int field = std::max(sizeHint().height(), fontMetrics().height() + 4);
    const int row = std::max(1, view()->sizeHintForRow(0) > 0 ? view()->sizeHintForRow(0) : fontMetrics().height() + 2);
    if (withList.height() > field)
        setMaxVisibleItems(std::max(1, (withList.height() - field) / row));
    setGeometry(QRect(withList.topLeft(), QSize(withList.width(), std::min(field, std::max(withList.height(), 1)))));
}

LResult TreeListComboEditor::Handle(unsigned message, WParam wParam, LParam lParam)
{
    bool handled = false;
    const LResult result = TextMessage(message, wParam, lParam, currentText(), handled);
    if (handled)
        return result;
    switch (message) {
    case WM_SETTEXT: {
        const QString text = FromWide(reinterpret_cast<const wchar_t*>(lParam));
        if (QLineEdit* field = lineEdit(); field && text.size() > field->maxLength())
            field->setMaxLength(static_cast<int>(text.size()));
        if (isEditable()) {
            setEditText(text);
        } else {
            setCurrentIndex(findText(text, Qt::MatchFixedString));
            // A text none of the entries has stays in sight, with no entry chosen.
            setPlaceholderText(currentIndex() < 0 ? text : QString());
        }
        Command(TLE_TEXTSET);
        return 1;
    }
    case CB_ADDSTRING: {
        // Strings added leave a list's selection as it was, none included: Qt makes the first
        // entry of an empty list the current one, which Enter would then take as chosen.
        const int predtim = currentIndex();
        addItem(FromWide(reinterpret_cast<const wchar_t*>(lParam)));
        if (predtim < 0 && !isEditable() && currentIndex() >= 0) {
            const QSignalBlocker blok(this);
            setCurrentIndex(-1);
        }
        return count() - 1;
    }
    case CB_RESETCONTENT:
        clear();
        return 1;
    case CB_GETCOUNT:
        return count();
    case CB_SETCURSEL:
        setCurrentIndex(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        // A chosen entry's text stands selected in the field, so typing replaces it.
        if (currentIndex() >= 0 && lineEdit())
            lineEdit()->selectAll();
        return currentIndex();
    case CB_GETCURSEL:
        return currentIndex();
    case CB_SHOWDROPDOWN:
        if (wParam)
            showPopup();
        else
            hidePopup();
        return 1;
    case CB_GETDROPPEDSTATE:
        return view()->isVisible() ? 1 : 0;
    case CB_FINDSTRINGEXACT: {
        const QString text = FromWide(reinterpret_cast<const wchar_t*>(lParam));
        const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        for (int i = std::max(0, start + 1); i < count(); ++i)
            if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
                return i;
        for (int i = 0; i <= start && i < count(); ++i)
            if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    case CB_GETTOPINDEX:
        return TopIndex();
    case CB_SETTOPINDEX:
        SetTopIndex(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        return 0;
    case CB_LIMITTEXT:
        if (lineEdit())
            lineEdit()->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WParam>(wParam, 32767)));
        return 1;
    case CB_SETEDITSEL:
        if (lineEdit())
            SetSelection(lineEdit(), static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(lParam))),
                         static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(lParam))));
        return 1;
    case CB_GETEDITSEL:
        return lineEdit() ? static_cast<LResult>(GetSelection(lineEdit())) : 0;
    case EM_LINELENGTH:
        return static_cast<LResult>(ui::wideLength(currentText()));
    case WM_SETFONT:
        ApplyFont(this, wParam);
        return 0;
    case WM_CHAR:
        // The edit field takes it; a drop-down list looks for an entry that starts with it.
        TypeCharacter(lineEdit() ? static_cast<QWidget*>(lineEdit()) : this, wParam);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        if (lineEdit())
            ClipboardMessage(lineEdit(), message);
        return 0;
    default:
        return 0;
    }
}

bool TreeListComboEditor::event(QEvent* event)
{
    if (TabKey(event))
        return true;
    return QComboBox::event(event);
}

void TreeListComboEditor::keyPressEvent(QKeyEvent* event)
{
    const unsigned vk = TreeListWidget::VirtualKey(event->key(), event->modifiers());
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
        if (view()->isVisible())
            hidePopup();
        Command(vk == VK_RETURN ? TLE_COMMIT : TLE_CANCEL);
        event->accept();
        return;
    }
    if (vk >= VK_LEFT && vk <= VK_DOWN &&
        ArrowKey(this, vk, (event->modifiers() & Qt::ShiftModifier) != 0, true, isEditable(), lineEdit())) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    event->accept();
}

void TreeListComboEditor::showPopup()
{
    QComboBox::showPopup();
    // No entry chosen: none is under the cursor either (the list would offer its first).
    if (currentIndex() < 0 && view()->selectionModel())
        view()->selectionModel()->clearCurrentIndex();
}

void TreeListComboEditor::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    event->accept();
}

void TreeListComboEditor::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus for a while: that is no end of the edit.
    if (event->reason() == Qt::PopupFocusReason || view()->isVisible())
        return;
    AfterFocusLoss(this, CBN_KILLFOCUS);
}

void TreeListComboEditor::wheelEvent(QWheelEvent* event)
{
    if (view()->isVisible()) {
        ScrollList(event->angleDelta().y());
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

// ---------------------------------------------------------------------------------------
// Tooltip window
// ---------------------------------------------------------------------------------------
namespace {
constexpr int kTipMarginX = 3;
constexpr int kTipMarginY = 1;
} // namespace

TreeListTipWindow::TreeListTipWindow(TreeListWidget* control)
    : QWidget(control, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_control(control)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    ui::setControlId(this, static_cast<int>(TL_TOOLTIP_ID));
}

LResult TreeListTipWindow::Handle(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case TTM_ADDTOOLW:
        return 1;
    case TTM_SETMAXTIPWIDTH: {
        const int previous = m_maxWidth;
        m_maxWidth = static_cast<int>(static_cast<std::intptr_t>(lParam));
        return previous;
    }
    case TTM_TRACKPOSITION:
        m_position = QPoint(static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(lParam))),
                            static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(lParam))));
        move(m_position);
        return 0;
    case TTM_TRACKACTIVATE:
        m_active = wParam != 0;
        if (m_active)
            Refresh();
        else
            hide();
        return 0;
    case TTM_UPDATE:
        if (m_active)
            Refresh();
        return 0;
    case WM_SETFONT:
        m_font = static_cast<FontHandle>(wParam);
        return 0;
    default:
        return 0;
    }
}

void TreeListTipWindow::Refresh()
{
    // The tool's text is asked for by callback each time the tip is shown.
    NmTtDispInfo record;
    record.hdr.hwndFrom = ui::handleOf(this);
    record.hdr.idFrom = m_control->Handle();
    record.hdr.code = TTN_GETDISPINFOW;
    m_control->Send(WM_NOTIFY, TL_TOOLTIP_ID, &record);
    m_text = record.lpszText ? FromWide(record.lpszText) : FromWide(record.szText);
    ui::Font font;
    if (const ui::Font* chosen = TreeListFontOf(m_font))
        font = *chosen;
    setFont(ui::toQFont(font));
    const QFontMetrics metrics(font.face.empty() ? this->font() : ui::toQFont(font));
    int width = metrics.horizontalAdvance(m_text) + 2 * kTipMarginX;
    if (m_maxWidth > 0)
        width = std::min(width, m_maxWidth);
    resize(width, metrics.height() + 2 * kTipMarginY);
    move(m_position);
    if (m_text.isEmpty())
        hide();
    else
        show();
    update();
}

void TreeListTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ui::Color back = ui::sysColor(ui::SysColor::InfoBackground);
    painter.fillRect(rect(), QColor(back.r, back.g, back.b));
    painter.setPen(QColor(0x76, 0x76, 0x76));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(rect().adjusted(kTipMarginX, kTipMarginY, -kTipMarginX, -kTipMarginY),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void TreeListTipWindow::HandOn(QMouseEvent* event, unsigned message)
{
    QWidget* viewport = m_control->Viewport();
    const QPoint client = viewport->mapFromGlobal(event->globalPosition().toPoint());
    m_control->MouseAt(message, client, event->buttons(), event->modifiers());
    event->accept();
}

void TreeListTipWindow::mousePressEvent(QMouseEvent* event)
{
    const unsigned message = event->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                             : event->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                   : WM_LBUTTONDOWN;
    HandOn(event, message);
}

void TreeListTipWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const unsigned message = event->button() == Qt::RightButton    ? WM_RBUTTONUP
                             : event->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                                   : WM_LBUTTONUP;
    HandOn(event, message);
}

void TreeListTipWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const unsigned message = event->button() == Qt::RightButton    ? WM_RBUTTONDBLCLK
                             : event->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK
                                                                   : WM_LBUTTONDBLCLK;
    HandOn(event, message);
}

void TreeListTipWindow::mouseMoveEvent(QMouseEvent* event)
{
    HandOn(event, WM_MOUSEMOVE);
}

void TreeListTipWindow::leaveEvent(QEvent*)
{
    m_control->ToolTipLeave();
}

void TreeListTipWindow::wheelEvent(QWheelEvent* event)
{
    QWidget* viewport = m_control->Viewport();
    const QPoint client = viewport->mapFromGlobal(event->globalPosition().toPoint());
    m_control->MouseAt(WM_MOUSEWHEEL, client, event->buttons(), event->modifiers(), event->angleDelta().y());
    event->accept();
}

} // namespace treelist
