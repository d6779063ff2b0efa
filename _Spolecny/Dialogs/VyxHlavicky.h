// Small header and list controls that the pages put on their tree-list controls and list
// views: a header drawing every caption on two lines (the first bold) with optional split
// buttons, a list passing right clicks, context menus and double clicks to its dialog, and
// headers whose first caption is a check box checking or clearing all rows.
#pragma once

#include "ui/DC.h"

#include <QHeaderView>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>


namespace vxhlavicky {

constexpr unsigned WM_COMMAND_ = 0x0111;
constexpr unsigned TLN_HEADERCHECK = 0x83F0;
constexpr unsigned TLN_MDBLCLK = 0x83F4;
constexpr unsigned NM_RDBLCLK = static_cast<unsigned>(-6);

// The record sent with a header-check notification; button holds the new image.
struct NmHeaderCheck {
    QWidget* from = nullptr;
    int id = 0;
    unsigned code = 0;
    int item = 0;
    int button = 0;
};

} // namespace vxhlavicky

class CDblLineHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CDblLineHeaderCtrl(QWidget* parent = nullptr);

    // Column menus belong to the owner; commands chosen in them go to the parent's parent.
    void NastavMenu(int sloupec, QMenu* menu);
    void NastavRozdeleni(int sloupec, bool rozdeleno);
    bool MaRozdeleni(int sloupec) const { return m_rozdelene.count(sloupec) != 0; }
    void NastavPismo(const ui::Font& pismo) { m_pismo = pismo; }
    // The system's icon-title font; nullopt when it cannot be read.
    std::function<std::optional<ui::Font>()> PismoTitulkuIkon;

    int GrowHeight();
    bool SipkaPlocha() const { return m_bPlocha; }
    int SirkaSipky() const { return m_nSirkaSipky; }
    int Okraj() const { return m_nOkraj; }

    // Header coordinates of a column's arrow, from the split line to the bottom; empty when
    // the column has no split button.
    QRect ObdelnikSipky(int sloupec) const;
    // Draws one column's item into the rectangle (header coordinates).
    void KresliPolozku(ui::DC& dc, const ui::Rect& r, int sloupec) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int SloupecSipkou(QPoint p) const; // -1 when not over an arrow
    void Prikaz(QAction* a);

    // Guarded: an owner may delete a menu, and the next click on its arrow finds none.
    std::map<int, QPointer<QMenu>> m_menu;
    std::set<int> m_rozdelene;
    int m_nSirkaSipky = 16;
    int m_nOkraj = 3;
    bool m_bPlocha = false;
    ui::Font m_pismo;
};

class CVyxListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CVyxListCtrl(QWidget* parent = nullptr);
    // Not owned; its first sub-menu is shown on a row.
    void NastavKontextoveMenu(QMenu* menu);
    // The sub-menu shown last (null: none yet).
    QMenu* ZobrazeneMenu() const { return m_pZobrazene; }
    void ZobrazKontextoveMenu(QPoint globalni);
    // The selection mark: the row a right or middle press marked since the current row last
    // changed, else the current row (null: none).
    QTreeWidgetItem* OznaceniVyberu() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OznacRadek(QPoint p);
    void Prikaz(QAction* volba);
    QMenu* m_pMenu = nullptr;
    QMenu* m_pZobrazene = nullptr;
    QPersistentModelIndex m_oznaceni;
};

class CCheckHeadCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CCheckHeadCtrl(QWidget* parent = nullptr);
    // Image of column 0: -1 none, 0 clear, 1 checked, 2 partly checked.
    int Obraz() const { return m_nObraz; }
    void NastavObraz(int obraz);
    bool Zaneprazdnen() const { return m_nBusy != 0; }
    // Draws the box of an image at the left of the item rectangle.
    static void KresliPolicko(ui::DC& dc, const ui::Rect& polozka, int obraz);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void showEvent(QShowEvent* event) override;
    virtual void KlikNaPolozku(int sloupec) = 0;
    int Prepni(); // toggles column 0's image, returns the new one
    int m_nBusy = 0;

private:
    void Klik(int sloupec);
    int m_nObraz = -1;
};

class CCheckListHeadCtrl : public CCheckHeadCtrl {
    Q_OBJECT
public:
    using CCheckHeadCtrl::CCheckHeadCtrl;

protected:
    void KlikNaPolozku(int sloupec) override;
};

class CCheckTreeHeadCtrl : public CCheckHeadCtrl {
    Q_OBJECT
public:
    using CCheckHeadCtrl::CCheckHeadCtrl;

protected:
    void KlikNaPolozku(int sloupec) override;
};

class CCheckListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCheckListCtrl(QWidget* parent = nullptr);
    ~CCheckListCtrl() override;
    CCheckListHeadCtrl* Hlavicka() const { return m_pHlavicka; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ZmenaRadku(QTreeWidgetItem* item, int sloupec);
    // The header's box after rows came or went.
    void PodleRadku();
    // The header's image for the rows: 0 all clear (or none), 1 all checked, 2 mixed.
    int ObrazRadku() const;
    CCheckListHeadCtrl* m_pHlavicka;
};
