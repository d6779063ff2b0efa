// The header child of the tree-list (id 1): items with width, format, text and image in a
// display order, answering the header messages (HDM_*) and telling the control what the
// user does with notices (HDN_*, NM_RCLICK, NM_CUSTOMDRAW) as a header control does:
// dragging a divider tracks the width (begin, track, end), a double click on a divider
// asks for the optimal width, a click or double click on an item is passed on, dragging
// an item moves it in the display order when the control allows it.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"
#include "_Spolecny/Dialogs/TreeList/TreeListHeaderItems.h"

#include <QWidget>

#include <string>
#include <vector>

namespace treelist {

class TreeListWidget;

class TreeListHeader : public QWidget {
    Q_OBJECT
public:
    using Item = TreeListHeaderItems::Item;

    TreeListHeader(QWidget* parent, TreeListWidget* control, Dword style);

    // A header message (HDM_*, WM_SETFONT, WM_SYSCOLORCHANGE, and the mouse messages the
    // control re-posts to it).
    LResult Handle(unsigned message, WParam wParam, LParam lParam);

    const std::vector<Item>& Items() const { return m_store.items; }
    const std::vector<int>& Order() const { return m_store.order; }
    // Left and right edge of an item in header coordinates (display order); -1 when none.
    QRect ItemRect(int item) const;
    // Hit test as HDM_HITTEST answers it.
    HdHitTestInfo HitTest(QPoint point) const;
    FontHandle Font() const { return m_font; }
    ImageListHandle ImageList() const { return m_store.imageList; }
    // The item being dragged (-1: none) and where it would land.
    int DraggedItem() const { return m_dragItem; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LResult Notify(int code, int item, int button, HdItem* values);
    LResult NotifyPlain(int code);
    void Press(QPoint point, Qt::MouseButton button);
    int DropPosition(int x) const;
    void DrawDefaultItem(class QPainter& painter, int item, const QRect& rect);
    void NoteCursor(QPoint point);

    TreeListWidget* m_control;
    Dword m_style;
    TreeListHeaderItems m_store;  // items, display order, image list
    FontHandle m_font = 0;

    // Mouse state
    int m_trackItem = -1;     // divider being dragged
    int m_trackLeft = 0;
    int m_pressItem = -1;     // item pressed (click or drag)
    QPoint m_pressPoint;
    int m_dragItem = -1;
    bool m_repress = false;   // the control asked for the press again elsewhere
    QPoint m_repressPoint;
};

} // namespace treelist
