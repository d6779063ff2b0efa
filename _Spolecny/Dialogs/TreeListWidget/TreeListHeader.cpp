/*
 * Turns mouse input on a row of column headings into header notifications for the owning control,
 * and paints the row. Item data and display order live in m_store, which is changed by messages
 * through Handle and directly by the mouse code. A left press goes through HitTest: near a divider
 * it may start width tracking, on an item's body it waits to become a click or a drag.
 * Notifications reach the control synchronously, and its answer or its edits to the passed HdItem
 * decide what the header then does. During a notification the control can call back into Handle,
 * so several places test or clear their state around the call.
 */
#include "TreeListHeader.h"

#include "TreeListResources.h"
#include "TreeListWidget.h"

#include "ui/DC.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace treelist {

namespace {

constexpr int kDividerZone = 4;   // pixels either side of a divider that grab it
constexpr int kDragThreshold = 4; // pixels a press must move to drag an item

} // namespace

// The control id set here is the same TL_HEADER_ID that each notification carries as its sender.
// Mouse tracking is needed because the divider cursor has to change while no button is down. The
// opaque attribute tells Qt not to erase the background, so paintEvent must cover the whole widget
// itself, which its first fill does.
TreeListHeader::TreeListHeader(QWidget* parent, TreeListWidget* control, Dword style)
    : QWidget(parent), m_control(control), m_style(style)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ui::setControlId(this, static_cast<int>(TL_HEADER_ID));
}

// Items are stored by index but shown in m_store.order, so the left edge is the sum of the widths
// shown before the item. With widths 100, 60, 40 and order 2, 0, 1, item 0 starts at 40 and item 1
// at 140. A negative width counts as 0. An unknown index gives a null rectangle.
QRect TreeListHeader::ItemRect(int item) const
{
    if (item < 0 || item >= static_cast<int>(m_store.items.size()))
        return QRect();
    int x = 0;
    for (int i : m_store.order) {
        const int w = std::max(0, m_store.items[static_cast<std::size_t>(i)].cxy);
        if (i == item)
            return QRect(x, 0, w, height());
        x += w;
    }
    return QRect();
}

// Positions outside are sorted out first, above and below taking precedence over left. Dividers
// are then tried before item bodies, since the grab zone overlaps the bodies on both sides. The
// returned item is a storage index, not a display position.
HdHitTestInfo TreeListHeader::HitTest(QPoint point) const
{
    HdHitTestInfo info;
    info.pt = Point{point.x(), point.y()};
    if (point.y() < 0) {
        info.flags = HHT_ABOVE;
        return info;
    }
    if (point.y() >= height()) {
        info.flags = HHT_BELOW;
        return info;
    }
    if (point.x() < 0) {
        info.flags = HHT_TOLEFT;
        return info;
    }
    // The divider nearest to the point wins; of dividers at the same place (items of width
    // 0) the later one when the point is right of it, else the earlier one.
    int x = 0;
    int best = -1;
    int bestDistance = kDividerZone + 1;
    for (int i : m_store.order) {
        x += std::max(0, m_store.items[static_cast<std::size_t>(i)].cxy);
        const int distance = std::abs(point.x() - x);
        // With widths 100, 0, 50 the dividers lie at 100, 100 and 150. At x 102 the first two tie
        // at distance 2 and the zero-width item wins, so a hidden column can be pulled open. At x
        // 98 the tie stays with the first item, which is then resized.
        if (distance < bestDistance || (distance == bestDistance && point.x() >= x && best >= 0)) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0 && bestDistance <= kDividerZone) {
        info.iItem = best;
        info.flags = m_store.items[static_cast<std::size_t>(best)].cxy == 0 ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
        return info;
    }
    // Bodies are reached only when no divider is within the zone. Between dividers at 100 and 108,
    // for instance, each point is at most 4 pixels from one of them, so that item has no clickable
    // body.
    x = 0;
    for (int i : m_store.order) {
        const int w = std::max(0, m_store.items[static_cast<std::size_t>(i)].cxy);
        if (point.x() >= x && point.x() < x + w) {
            info.iItem = i;
            info.flags = HHT_ONHEADER;
            return info;
        }
        x += w;
    }
    // With items ending at 160 in a header 300 wide, x 200 is nowhere and x 300 is to the right.
    info.flags = point.x() >= width() ? HHT_TORIGHT : HHT_NOWHERE;
    return info;
}

// Messages with an effect on the mouse state, font or notifications are treated here; the rest go
// to the store, which reports through changed whether a repaint is needed.
LResult TreeListHeader::Handle(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case HDM_SETITEMW: {
        const auto* in = reinterpret_cast<const HdItem*>(lParam);
        // The comparison must come before the store takes the message, because afterwards the old
        // width is gone. The index is tested before it is used to read the item.
        const bool widthChanged = in != nullptr && wParam < m_store.items.size() && (in->mask & HDI_WIDTH) &&
                                  in->cxy != m_store.items[wParam].cxy;
        bool changed = false;
        const LResult result = m_store.Message(message, wParam, lParam, changed);
        if (changed)
            update();
        if (widthChanged) {
            // A header reports a new width at once.
            HdItem values;
            values.mask = HDI_WIDTH;
            values.cxy = m_store.items[wParam].cxy;
            Notify(HDN_ITEMCHANGEDW, static_cast<int>(wParam), 0, &values);
            // The control may have corrected the width (minimum, kept total width).
            if (wParam < m_store.items.size() && m_store.items[wParam].cxy != values.cxy) {
                // The corrected width is written straight into the store, so it does not raise
                // another change notice.
                m_store.items[wParam].cxy = values.cxy;
                update();
            }
        }
        return result;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HdHitTestInfo*>(lParam);
        if (info == nullptr)
            return -1;
        const HdHitTestInfo answer = HitTest(QPoint(info->pt.x, info->pt.y));
        info->flags = answer.flags;
        info->iItem = answer.iItem;
        return answer.iItem;
    }
    case HDM_GETITEMRECT: {
        auto* out = reinterpret_cast<Rect*>(lParam);
        // A zero-width item in a header with some height is not a null rectangle and still
        // succeeds. Right and bottom are built from left plus width and top plus height because
        // QRect::right() is the last pixel inside, while Rect holds the edge just past it.
        const QRect r = ItemRect(static_cast<int>(wParam));
        if (out == nullptr || r.isNull())
            return 0;
        *out = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return 1;
    }
    case WM_SETFONT:
        m_font = static_cast<FontHandle>(wParam);
        update();
        return 0;
    case WM_SYSCOLORCHANGE:
        update();
        return 0;
    // Ends a track, pending click or drag without any notification. The control can send this in
    // the middle of a notice, which is why mouseMoveEvent tests m_trackItem again after
    // HDN_TRACKW.
    case WM_LBUTTONUP:
        m_trackItem = -1;
        m_pressItem = -1;
        m_dragItem = -1;
        return 0;
    case WM_LBUTTONDOWN:
        // Re-posted by the control while it handles a press: taken once the notice returned.
        m_repress = true;
        // Each half is sign-extended, so a point left of or above the header stays negative:
        // 0xFFFB becomes -5, not 65531.
        m_repressPoint = QPoint(static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(lParam))),
                                static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(lParam))));
        return 0;
    default: {
        bool changed = false;
        const LResult result = m_store.Message(message, wParam, lParam, changed);
        if (changed)
            update();
        return result;
    }
    }
}

// The record lives on this stack frame, so its address is valid only until Send returns. The
// values are passed by pointer for both directions: callers read them back to pick up what the
// control changed.
LResult TreeListHeader::Notify(int code, int item, int button, HdItem* values)
{
    NmHeader record;
    record.hdr.hwndFrom = ui::handleOf(this);
    record.hdr.idFrom = TL_HEADER_ID;
    record.hdr.code = code;
    record.iItem = item;
    record.iButton = button;
    record.pitem = values;
    return m_control->Send(WM_NOTIFY, TL_HEADER_ID, &record);
}

LResult TreeListHeader::NotifyPlain(int code)
{
    NmHdr record;
    record.hwndFrom = ui::handleOf(this);
    record.idFrom = TL_HEADER_ID;
    record.code = code;
    return m_control->Send(WM_NOTIFY, TL_HEADER_ID, &record);
}

// Called first in each mouse handler, so that the control already has the current position, in
// viewport coordinates, when a notification arrives. Qt's mapTo requires the viewport to be an
// ancestor of the header.
void TreeListHeader::NoteCursor(QPoint point)
{
    if (QWidget* viewport = m_control->Viewport())
        m_control->SetCursorPosition(mapTo(viewport, point));
}

void TreeListHeader::Press(QPoint point, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const HdHitTestInfo hit = HitTest(point);
    if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        HdItem values;
        values.mask = HDI_WIDTH;
        values.cxy = m_store.items[static_cast<std::size_t>(hit.iItem)].cxy;
        // Cleared before the notice so that only a press posted during this very call is taken up.
        m_repress = false;
        // A nonzero answer refuses the tracking; m_trackItem then stays unset and moves do not
        // resize anything.
        if (Notify(HDN_BEGINTRACKW, hit.iItem, 0, &values) != 0) {
            if (m_repress) {
                m_repress = false;
                const QPoint again = m_repressPoint;
                // Only a press at another divider is taken, so that it cannot repeat itself.
                if (HitTest(again).iItem != hit.iItem)
                    Press(again, button);
            }
            return;
        }
        m_trackItem = hit.iItem;
        // The left edge is kept for the whole track, as the new width is measured from it: with
        // 100 here, a pointer at 180 gives width 80, and one at 60 gives 0.
        m_trackLeft = ItemRect(hit.iItem).left();
        return;
    }
    // Nothing is reported yet. The press becomes a drag once it moves far enough, or a click on
    // release.
    if (hit.flags & HHT_ONHEADER) {
        m_pressItem = hit.iItem;
        m_pressPoint = point;
    }
}

void TreeListHeader::mousePressEvent(QMouseEvent* event)
{
    NoteCursor(event->position().toPoint());
    Press(event->position().toPoint(), event->button());
    event->accept();
}

// The states are tested in order of precedence: a running track, a press that may become a drag, a
// running drag, and last plain hovering, which only sets the cursor.
void TreeListHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    NoteCursor(point);
    if (m_trackItem >= 0) {
        HdItem values;
        values.mask = HDI_WIDTH;
        values.cxy = std::max(0, point.x() - m_trackLeft);
        Notify(HDN_TRACKW, m_trackItem, 0, &values);
        // The control may have altered values.cxy, for example to limit it, so the width is stored
        // only after the notice. The index is tested again because the control may have ended the
        // track or removed items meanwhile.
        if (m_trackItem >= 0 && m_trackItem < static_cast<int>(m_store.items.size()))
            m_store.items[static_cast<std::size_t>(m_trackItem)].cxy = values.cxy;
        update();
        return;
    }
    // The distance is the sum of both axes: 3 pixels across and 2 down make 5 and start a drag, 2
    // and 2 do not.
    if (m_pressItem >= 0 && m_dragItem < 0 && (event->buttons() & Qt::LeftButton) &&
        (point - m_pressPoint).manhattanLength() > kDragThreshold) {
        const int item = m_pressItem;
        // Cleared whatever the control answers, so a refused drag neither asks again on the next
        // move nor ends as a click.
        m_pressItem = -1;
        if (Notify(HDN_BEGINDRAG, item, 0, nullptr) == 0)
            m_dragItem = item;
        return;
    }
    if (m_dragItem >= 0) {
        update();
        return;
    }
    const HdHitTestInfo hit = HitTest(point);
    setCursor((hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

// Gives the display position whose item has its middle right of x. With widths 100 and 60, x 49
// gives 0 and x 50 gives 1. Past the last middle the last position is returned, and an empty
// header gives 0.
int TreeListHeader::DropPosition(int x) const
{
    int left = 0;
    int position = 0;
    for (int i : m_store.order) {
        const int w = std::max(0, m_store.items[static_cast<std::size_t>(i)].cxy);
        if (x < left + w / 2)
            return position;
        left += w;
        ++position;
    }
    return std::max(0, static_cast<int>(m_store.order.size()) - 1);
}

void TreeListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    NoteCursor(point);
    if (event->button() == Qt::RightButton) {
        NotifyPlain(NM_RCLICK);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_trackItem >= 0) {
        const int item = m_trackItem;
        // Tracking is ended before the notice, so anything the control triggers from it finds no
        // track running. The item is held in a local for the rest.
        m_trackItem = -1;
        HdItem values;
        values.mask = HDI_WIDTH;
        values.cxy = std::max(0, point.x() - m_trackLeft);
        Notify(HDN_ENDTRACKW, item, 0, &values);
        if (item < static_cast<int>(m_store.items.size()))
            m_store.items[static_cast<std::size_t>(item)].cxy = values.cxy;
        update();
        return;
    }
    if (m_dragItem >= 0) {
        const int item = m_dragItem;
        m_dragItem = -1;
        HdItem values;
        values.mask = HDI_ORDER;
        values.iOrder = DropPosition(point.x());
        // Zero lets the header reorder the items itself; any other answer leaves the order alone.
        if (Notify(HDN_ENDDRAG, item, 0, &values) == 0 && item < static_cast<int>(m_store.items.size())) {
            m_store.order.erase(std::remove(m_store.order.begin(), m_store.order.end(), item), m_store.order.end());
            // The item has already been taken out, so the position counts among the remaining
            // ones. It is limited to their number, where inserting appends, and a negative one
            // goes to the front.
            const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, values.iOrder)), m_store.order.size());
            m_store.order.insert(m_store.order.begin() + static_cast<long>(at), item);
        }
        update();
        return;
    }
    if (m_pressItem >= 0) {
        const int item = m_pressItem;
        m_pressItem = -1;
        // A release over another item drops the click silently.
        if (HitTest(point).iItem == item)
            Notify(HDN_ITEMCLICKW, item, 0, nullptr);
    }
}

// Qt delivers this in place of the second press. It does not call Press, so no track or click is
// armed and the release that follows has nothing to finish.
void TreeListHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    NoteCursor(point);
    if (event->button() != Qt::LeftButton)
        return;
    const HdHitTestInfo hit = HitTest(point);
    if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
        Notify(HDN_DIVIDERDBLCLICKW, hit.iItem, 0, nullptr);
    else if (hit.flags & HHT_ONHEADER)
        Notify(HDN_ITEMDBLCLICKW, hit.iItem, 0, nullptr);
}

void TreeListHeader::contextMenuEvent(QContextMenuEvent* event)
{
    // The header passes the menu request on to the control, as its default processing does.
    const QPoint global = event->globalPos();
    m_control->Send(WM_CONTEXTMENU, ui::handleOf(this), MakeLParam(global.x(), global.y()));
    event->accept();
}

// Draws one item when the control has not drawn it. Font and pen are set each time, because the
// control may have used the same painter for the item before.
void TreeListHeader::DrawDefaultItem(QPainter& painter, int item, const QRect& rect)
{
    const Item& values = m_store.items[static_cast<std::size_t>(item)];
    const ui::Color face = ui::sysColor(ui::SysColor::ButtonFace);
    painter.fillRect(rect, QColor(face.r, face.g, face.b));
    ui::Font font;
    if (const ui::Font* chosen = TreeListFontOf(m_font))
        font = *chosen;
    painter.setFont(ui::toQFont(font));
    painter.setPen(Qt::black);
    int align = Qt::AlignLeft;
    // The two low bits hold the alignment; the mask keeps other format flags from upsetting the
    // comparison.
    if ((values.fmt & 3) == HDF_RIGHT)
        align = Qt::AlignRight;
    else if ((values.fmt & 3) == HDF_CENTER)
        align = Qt::AlignHCenter;
    // Six pixels are kept free on each side, so an item 100 wide elides its text at 88.
    const QRect textArea = rect.adjusted(6, 0, -6, 0);
    const QString text = QString::fromWCharArray(values.text.c_str(), static_cast<int>(values.text.size()));
    painter.drawText(textArea, align | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);
}

// Follows the custom-draw protocol: one notice for the whole header, then one per visible item if
// the control asked for them. All drawing shares one painter.
void TreeListHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ui::Color face = ui::sysColor(ui::SysColor::ButtonFace);
    painter.fillRect(rect(), QColor(face.r, face.g, face.b));
    ui::PainterDC dc(painter);
    // The handle is the address of the local DC object, so the control may use it only during this
    // paint.
    const auto hdc = reinterpret_cast<std::uintptr_t>(static_cast<ui::DC*>(&dc));

    NmCustomDraw record;
    record.hdr.hwndFrom = ui::handleOf(this);
    record.hdr.idFrom = TL_HEADER_ID;
    record.hdr.code = NM_CUSTOMDRAW;
    record.dwDrawStage = CDDS_PREPAINT;
    record.hdc = hdc;
    record.rc = Rect{0, 0, width(), height()};
    const LResult wanted = m_control->Send(WM_NOTIFY, TL_HEADER_ID, &record);
    for (int item : m_store.order) {
        const QRect area = ItemRect(item);
        if (area.width() <= 0)
            continue;
        LResult answer = CDRF_DODEFAULT;
        if (wanted & CDRF_NOTIFYITEMDRAW) {
            // Copied from the header's record, so the item notice carries the same sender and
            // drawing handle; only stage, item, rectangle and the item's own value differ.
            NmCustomDraw itemRecord = record;
            itemRecord.dwDrawStage = CDDS_ITEMPREPAINT;
            itemRecord.dwItemSpec = static_cast<std::uintptr_t>(item);
            itemRecord.rc = Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
            itemRecord.lItemlParam = m_store.items[static_cast<std::size_t>(item)].lParam;
            answer = m_control->Send(WM_NOTIFY, TL_HEADER_ID, &itemRecord);
        }
        // The skip flag means the control has drawn the item, and default drawing would cover it.
        // Without item notices the answer stays at the default and the header draws.
        if (!(answer & CDRF_SKIPDEFAULT))
            DrawDefaultItem(painter, item, area);
    }
    if (m_dragItem >= 0) {
        // Where the dragged item would land.
        const int position = DropPosition(mapFromGlobal(QCursor::pos()).x());
        int x = 0;
        for (int i = 0; i < position && i < static_cast<int>(m_store.order.size()); ++i)
            x += std::max(0, m_store.items[static_cast<std::size_t>(m_store.order[static_cast<std::size_t>(i)])].cxy);
        painter.fillRect(QRect(x - 1, 0, 2, height()), Qt::blue);
    }
}

} // namespace treelist
