/*
 * Draws and drives list headers and lists: a header with two text lines and a menu arrow, a list
 * with a marked row and a context menu, and headers with a check box in the first column. Menu
 * choices go out as WM_COMMAND_ with the number kept in the action's data. The check box image is
 * 0 for clear, 1 for checked, 2 for mixed and negative for no box. The check list and its header
 * set each other, and a busy counter keeps the header's own changes to the rows from coming back
 * to it.
 */
#include "_Spolecny/Dialogs/VyxHlavicky.h"

#include "ui/Window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace vxhlavicky;

namespace {

// QRect's right and bottom are the last pixels inside, while ui::Rect's lie one past them. A QRect
// from 0 with width 100 has right() 99 and becomes 100 here.
ui::Rect naRect(const QRect& r) { return ui::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

ui::Font zWidgetu(const QFont& f)
{
    ui::Font p;
    p.face = f.family().toStdWString();
    // pixelSize is -1 for a font given in points; pixelHeight then keeps its default.
    if (f.pixelSize() > 0)
        p.pixelHeight = f.pixelSize();
    // Only bold or not bold survives: a light or medium font comes out as 400.
    p.weight = f.bold() ? 700 : 400;
    return p;
}

// Split line of an item: the upper line lies above it.
int delici(int top, int bottom) { return top + static_cast<int>((bottom - top) / 2.4); }

} // namespace

// ---------------------------------------------------------------------------------------

CDblLineHeaderCtrl::CDblLineHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_pismo(zWidgetu(font()))
{
    // Moves must arrive without a pressed button too, or the arrow could not go flat under the
    // mouse.
    setMouseTracking(true);
    setSectionsClickable(true);
    // A replaceable source of the title font, asked by KresliPolozku only when m_pismo has the
    // face MS Shell Dlg.
    PismoTitulkuIkon = [] { return std::optional<ui::Font>(zWidgetu(QApplication::font())); };
}

void CDblLineHeaderCtrl::NastavMenu(int sloupec, QMenu* menu)
{
    m_menu[sloupec] = menu;
    // The unique connection keeps a menu shared by several columns, or set twice, from sending its
    // command more than once.
    if (menu)
        connect(menu, &QMenu::triggered, this, &CDblLineHeaderCtrl::Prikaz, Qt::UniqueConnection);
}

// Decides only whether the column has an arrow. The menu behind it comes from NastavMenu; without
// one the arrow is drawn but a press opens nothing.
void CDblLineHeaderCtrl::NastavRozdeleni(int sloupec, bool rozdeleno)
{
    if (rozdeleno)
        m_rozdelene.insert(sloupec);
    else
        m_rozdelene.erase(sloupec);
}

int CDblLineHeaderCtrl::GrowHeight()
{
    const int h = height();
    // The header becomes 2.4 times as tall: 25 gives 25 + 35 = 60. The split then lies at 60 / 2.4
    // = 25, so the upper line keeps the old height. Each call grows the header again.
    const int nova = h + static_cast<int>(h * 1.4);
    setFixedHeight(nova);
    return nova;
}

QRect CDblLineHeaderCtrl::ObdelnikSipky(int sloupec) const
{
    // An empty rectangle contains no point, so SloupecSipkou needs no test of its own for it.
    if (!MaRozdeleni(sloupec) || sloupec < 0 || sloupec >= count())
        return {};
    const int right = sectionViewportPosition(sloupec) + sectionSize(sloupec);
    const int split = delici(0, height());
    // Both corners belong to a QRect, hence the - 1 on the right and at the bottom. KresliPolozku
    // places the drawn arrow by the same margin and width; change both together, or presses will
    // miss the picture.
    return QRect(QPoint(right - m_nOkraj - m_nSirkaSipky, split), QPoint(right - m_nOkraj - 1, height() - 1));
}

void CDblLineHeaderCtrl::KresliPolozku(ui::DC& dc, const ui::Rect& r, int sloupec) const
{
    dc.selectPen(ui::Pen{ui::rgb(200, 200, 200), 1, ui::PenStyle::Solid});
    dc.moveTo({r.right - 1, r.top});
    dc.lineTo({r.right - 1, r.bottom});

    std::wstring text;
    unsigned zarovnani = ui::TextLeft;
    if (model()) {
        text = model()->headerData(sloupec, orientation(), Qt::DisplayRole).toString().toStdWString().substr(0, 256);
        const QVariant a = model()->headerData(sloupec, orientation(), Qt::TextAlignmentRole);
        if (a.isValid()) {
            const int f = a.toInt();
            if (f & Qt::AlignRight)
                zarovnani = ui::TextRight;
            else if (f & Qt::AlignHCenter)
                zarovnani = ui::TextCenter;
        }
    }
    // The first line break splits the title: "A", CR, LF, "B" gives horni "A" and dolni "B", the
    // CR being dropped below. Without a break the whole text is the upper line, and further breaks
    // stay in the lower one.
    std::wstring horni = text, dolni;
    if (const auto zlom = text.find(L'\n'); zlom != std::wstring::npos) {
        horni = text.substr(0, zlom);
        dolni = text.substr(zlom + 1);
    }
    if (!horni.empty() && horni.back() == L'\r')
        horni.pop_back();

    const int split = delici(r.top, r.bottom);
    const ui::Rect uvnitr{r.left + m_nOkraj, r.top, r.right - m_nOkraj, r.bottom};
    const ui::Rect nahore{uvnitr.left, uvnitr.top, uvnitr.right, split};
    ui::Rect dole{uvnitr.left, split, uvnitr.right, uvnitr.bottom};
    // The lower line must end before the arrow, which has a margin on either side; the upper line
    // keeps the full width.
    if (MaRozdeleni(sloupec))
        dole.right = r.right - m_nSirkaSipky - 2 * m_nOkraj;

    // If the callback is unset or returns nothing, no text is drawn, but the divider and the arrow
    // still are.
    std::optional<ui::Font> pismo = m_pismo;
    if (m_pismo.face == L"MS Shell Dlg")
        pismo = PismoTitulkuIkon ? PismoTitulkuIkon() : std::nullopt;
    if (pismo) {
        const unsigned flags = zarovnani | ui::TextVCenter | ui::TextSingleLine;
        ui::Font tucne = *pismo;
        tucne.weight = 700;
        dc.selectFont(tucne);
        dc.drawText(nahore, horni, flags);
        dc.selectFont(*pismo);
        dc.drawText(dole, dolni, flags);
    }

    if (MaRozdeleni(sloupec)) {
        // The scroll-down arrow: pushed-out frame normally, flat under the mouse.
        const ui::Rect sipka{r.right - m_nOkraj - m_nSirkaSipky, split + 2, r.right - m_nOkraj, r.bottom};
        if (m_bPlocha)
            dc.frameRect(sipka, ui::rgb(128, 128, 128));
        else
            dc.drawEdge(sipka, ui::Edge::Raised);
        const int cx = (sipka.left + sipka.right) / 2, cy = (sipka.top + sipka.bottom) / 2;
        dc.selectPen(ui::Pen{ui::rgb(0, 0, 0), 1, ui::PenStyle::Solid});
        // Three strokes spanning 7, 5 and 3 pixels, one below the other, form a triangle pointing
        // down.
        for (int i = 0; i < 3; ++i) {
            dc.moveTo({cx - 3 + i, cy - 1 + i});
            dc.lineTo({cx + 4 - i, cy - 1 + i});
        }
    }
}

void CDblLineHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base does not paint here, so the background is filled first. The painter is shared by
    // the sections, and the restore keeps this one's pen and font from reaching the next.
    painter->save();
    painter->fillRect(rect, palette().button());
    ui::PainterDC dc(*painter);
    KresliPolozku(dc, naRect(rect), logicalIndex);
    painter->restore();
}

// Returns -1 past the last section, on a column without an arrow and beside the arrow, so callers
// only test for s >= 0.
int CDblLineHeaderCtrl::SloupecSipkou(QPoint p) const
{
    const int s = logicalIndexAt(p);
    if (s < 0 || !MaRozdeleni(s))
        return -1;
    return ObdelnikSipky(s).contains(p) ? s : -1;
}

void CDblLineHeaderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int s = SloupecSipkou(p);
    m_bPlocha = s >= 0;
    const int pod = logicalIndexAt(p);
    // The section under the mouse is repainted on each move, so that its arrow takes the look
    // m_bPlocha now asks for.
    if (pod >= 0)
        viewport()->update(sectionViewportPosition(pod), 0, sectionSize(pod), height());
    // The arrow lies near the section's right edge, where the base could offer resizing; it is not
    // told of moves over the arrow.
    if (s >= 0)
        return;
    QHeaderView::mouseMoveEvent(event);
}

void CDblLineHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int s = SloupecSipkou(p);
        if (s >= 0) {
            const auto m = m_menu.find(s);
            if (m != m_menu.end() && m->second)
                m->second->popup(event->globalPosition().toPoint());
            // A press on the arrow ends here even without a menu, so it neither clicks the section
            // nor starts a resize.
            return;
        }
        const int pod = logicalIndexAt(p);
        if (pod >= 0 && MaRozdeleni(pod))
            viewport()->update(ObdelnikSipky(pod));
    }
    QHeaderView::mousePressEvent(event);
}

void CDblLineHeaderCtrl::Prikaz(QAction* a)
{
    // The dialog is expected two levels up: the header's parent is the view, and the view's parent
    // the dialog. With either one absent the choice is dropped.
    QWidget* rodic = parentWidget();
    QWidget* dialog = rodic ? rodic->parentWidget() : nullptr;
    if (a && dialog)
        ui::send(dialog, WM_COMMAND_, a->data().toUInt(), 0);
}

// ---------------------------------------------------------------------------------------

CVyxListCtrl::CVyxListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // A click or a key that moves the current row takes the mark along.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { m_oznaceni = QPersistentModelIndex(); });
}

void CVyxListCtrl::NastavKontextoveMenu(QMenu* menu) { m_pMenu = menu; }

// A press beside the rows finds no item and keeps the earlier mark.
void CVyxListCtrl::OznacRadek(QPoint p)
{
    // Only the mark: the current row is the focus row, which the dialog follows (a page shows
    // the current row's details), and the press moves no focus.
    if (QTreeWidgetItem* item = itemAt(p))
        m_oznaceni = QPersistentModelIndex(indexFromItem(item));
}

QTreeWidgetItem* CVyxListCtrl::OznaceniVyberu() const
{
    // A persistent index turns invalid by itself when its row is removed, so the answer falls back
    // to the current row, which is null when there is none.
    if (m_oznaceni.isValid())
        return itemFromIndex(m_oznaceni);
    return currentItem();
}

void CVyxListCtrl::ZobrazKontextoveMenu(QPoint globalni)
{
    if (!m_pMenu || !itemAt(viewport()->mapFromGlobal(globalni)))
        return;
    // The menu that was set is only a container: its first action with a submenu supplies what is
    // shown, and without such an action nothing appears. The unique connection lets the same
    // submenu be shown repeatedly and still send one command per choice.
    for (QAction* a : m_pMenu->actions()) {
        if (QMenu* sub = a->menu()) {
            // Choices go to the dialog as commands.
            connect(sub, &QMenu::triggered, this, &CVyxListCtrl::Prikaz, Qt::UniqueConnection);
            m_pZobrazene = sub;
            sub->popup(globalni);
            return;
        }
    }
}

void CVyxListCtrl::Prikaz(QAction* volba)
{
    if (volba)
        ui::sendToParent(this, WM_COMMAND_, volba->data().toUInt(), 0);
}

void CVyxListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The mark is set before the menu shows, so a command from it can ask OznaceniVyberu for
        // the row. The base does not get the press, so the current row and the selection stay.
        OznacRadek(p);
        ZobrazKontextoveMenu(viewport()->mapToGlobal(p));
        return;
    }
    // The base handles this press as well. If it moves the current row, the mark is cleared and
    // OznaceniVyberu returns that current row instead.
    if (event->button() == Qt::MiddleButton)
        OznacRadek(p);
    QTreeWidget::mousePressEvent(event);
}

void CVyxListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    unsigned kod = 0;
    if (event->button() == Qt::RightButton)
        kod = NM_RDBLCLK;
    else if (event->button() == Qt::MiddleButton)
        kod = TLN_MDBLCLK;
    // A nonzero answer from the parent means it has dealt with the double click. A left one has
    // kod 0 and goes straight to the base.
    if (kod && ui::notifyParent(this, kod) != 0)
        return;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CVyxListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A mouse press already showed the menu; the menu key shows it at the cursor.
    if (event->reason() != QContextMenuEvent::Mouse)
        ZobrazKontextoveMenu(QCursor::pos());
    // Accepted in either case, so that the event does not travel on to the parent.
    event->accept();
}

// ---------------------------------------------------------------------------------------

CCheckHeadCtrl::CCheckHeadCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    connect(this, &QHeaderView::sectionClicked, this, &CCheckHeadCtrl::Klik);
}

void CCheckHeadCtrl::showEvent(QShowEvent* event)
{
    // A view taking the header over makes it clickable only for sorting.
    setSectionsClickable(true);
    QHeaderView::showEvent(event);
}

void CCheckHeadCtrl::Klik(int sloupec) { KlikNaPolozku(sloupec); }

void CCheckHeadCtrl::NastavObraz(int obraz)
{
    m_nObraz = obraz;
    // The box is painted from m_nObraz in paintSection, so a new value shows only after a repaint.
    viewport()->update();
}

int CCheckHeadCtrl::Prepni()
{
    // Only 1 turns to 0. Clear, mixed and a box without an image all turn to 1, so a click on a
    // mixed box checks everything.
    NastavObraz(m_nObraz == 1 ? 0 : 1);
    return m_nObraz;
}

void CCheckHeadCtrl::KresliPolicko(ui::DC& dc, const ui::Rect& polozka, int obraz)
{
    if (obraz < 0 || obraz > 2)
        return;
    // A 20-pixel cell with a 13-pixel box in its middle.
    const int top = polozka.top + (polozka.height() - 13) / 2;
    // In an item 25 pixels high the box starts (25 - 13) / 2 = 6 pixels down. It takes pixels 3 to
    // 15 of the cell's width, which leaves 4 before the text.
    const ui::Rect box{polozka.left + 3, top, polozka.left + 16, top + 13};
    dc.fillRect(box, ui::rgb(255, 255, 255));
    dc.frameRect(box, ui::rgb(0, 0, 0));
    if (obraz == 1) {
        dc.selectPen(ui::Pen{ui::rgb(0, 0, 0), 2, ui::PenStyle::Solid});
        dc.moveTo({box.left + 3, box.top + 6});
        dc.lineTo({box.left + 5, box.top + 9});
        dc.lineTo({box.left + 10, box.top + 3});
    } else if (obraz == 2) {
        dc.fillRect(ui::Rect{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, ui::rgb(0, 0, 0));
    }
}

void CCheckHeadCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Only the first column carries the box, and only once it has an image; the rest is left to
    // the base.
    if (logicalIndex != 0 || m_nObraz < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    // The base draws its section 20 pixels further right, which keeps the cell for KresliPolicko
    // free. Change this together with the box's measures.
    QHeaderView::paintSection(painter, rect.adjusted(20, 0, 0, 0), logicalIndex);
    painter->restore();
    painter->save();
    ui::PainterDC dc(*painter);
    KresliPolicko(dc, naRect(rect), m_nObraz);
    painter->restore();
}

void CCheckListHeadCtrl::KlikNaPolozku(int sloupec)
{
    if (sloupec != 0)
        return;
    const int obraz = Prepni();
    // Each setCheckState below makes the list report a change. Without the counter ZmenaRadku
    // would read the rows halfway through, when they disagree, and turn the box to mixed.
    ++m_nBusy;
    if (auto* list = dynamic_cast<QTreeWidget*>(parentWidget())) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, obraz == 1 ? Qt::Checked : Qt::Unchecked);
    }
    --m_nBusy;
}

void CCheckTreeHeadCtrl::KlikNaPolozku(int sloupec)
{
    if (sloupec != 0)
        return;
    const int obraz = Prepni();
    QWidget* strom = parentWidget();
    // No row is changed here: the tree's parent is notified with the new image, 0 or 1. The record
    // is a local, so the receiver must not keep its address.
    NmHeaderCheck zaznam{strom, ui::controlId(strom), TLN_HEADERCHECK, 0, obraz};
    ++m_nBusy;
    ui::notifyParent(strom, TLN_HEADERCHECK, &zaznam);
    --m_nBusy;
}

// ---------------------------------------------------------------------------------------

CCheckListCtrl::CCheckListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    m_pHlavicka = new CCheckListHeadCtrl(this);
    setHeader(m_pHlavicka);
    connect(this, &QTreeWidget::itemChanged, this, &CCheckListCtrl::ZmenaRadku);
    // Every row has a check box, clear unless it comes with a state.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& rodic, int prvni, int posledni) {
        // Only top-level rows count for the box; a row inserted under another one has a valid
        // parent index.
        if (rodic.isValid())
            return;
        for (int i = prvni; i <= posledni; ++i) {
            QTreeWidgetItem* radek = topLevelItem(i);
            if (radek && !radek->data(0, Qt::CheckStateRole).isValid())
                radek->setCheckState(0, Qt::Unchecked);
        }
        // Rows that brought their own state caused no change in the loop, so the image is worked
        // out once more for all.
        PodleRadku();
    });
    // Rows that come with their state or go change what the rows hold, as a row's click does.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& rodic) {
        // After the last row goes, ObrazRadku gives 0 and the box turns clear.
        if (!rodic.isValid())
            PodleRadku();
    });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { PodleRadku(); });
}

// The rows go with the widget's base after this part of it is gone: their notices must not
// reach it.
CCheckListCtrl::~CCheckListCtrl() { disconnect(model(), nullptr, this, nullptr); }

void CCheckListCtrl::PodleRadku()
{
    // Before the list shows, its box has no image yet; showing gives it one.
    if (!m_pHlavicka->Zaneprazdnen() && m_pHlavicka->Obraz() >= 0)
        m_pHlavicka->NastavObraz(ObrazRadku());
}

void CCheckListCtrl::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // The box shows what the rows hold (clear without rows), also when the list's page is
    // shown again: reset to clear, it would deny rows the user checked.
    m_pHlavicka->NastavObraz(ObrazRadku());
}

int CCheckListCtrl::ObrazRadku() const
{
    const int n = topLevelItemCount();
    if (n == 0)
        return 0;
    // Every row is compared with the first: checked, checked, clear gives 2, three checked give 1
    // and three clear give 0.
    const Qt::CheckState prvni = topLevelItem(0)->checkState(0);
    for (int i = 1; i < n; ++i)
        if (topLevelItem(i)->checkState(0) != prvni)
            return 2;
    return prvni == Qt::Checked ? 1 : 0;
}

void CCheckListCtrl::ZmenaRadku(QTreeWidgetItem*, int sloupec)
{
    // The header's own pass over the rows and changes in other columns leave the image as it is.
    if (m_pHlavicka->Zaneprazdnen() || sloupec != 0 || topLevelItemCount() == 0)
        return;
    m_pHlavicka->NastavObraz(ObrazRadku());
}
