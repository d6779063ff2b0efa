// The base of the main dialog's tab pages: a child dialog that paints its own background
// colour, offers a normal and a bold font, ignores Enter and turns Esc into closing the
// whole main dialog. The tab control owns the pages and reads their caption, colour,
// enabled flag and widths.
#pragma once

#include "_Base/VyxGlobals.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "ui/DC.h"

#include "_Dialogs/RadkyObjektu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

class CVyxBaseCont;
class CVyxBod;
class CVyxLomBod;
class CVyxObj;
class CVyxTerBod;
class CVyxTrasa;
class QMenu;

namespace treelist {
class TreeListWidget;
struct NmHdr;
struct NmTreeListContextMenu;
} // namespace treelist

class CVyxTabsDialog : public CVxAcDialog {
    Q_OBJECT
public:
    // No parent until the tab control takes the page; no header; help button 1135.
    CVyxTabsDialog(unsigned idSablony, const std::wstring& titulek, ui::Color barva);
    ~CVyxTabsDialog() override;

    const std::wstring& Titulek() const { return m_strTitulek; }
    ui::Color BarvaPozadi() const { return m_Barva; }
    QColor QBarvaPozadi() const { return QColor(m_Barva.r, m_Barva.g, m_Barva.b); }

    // A disabled page's tab cannot be chosen and is painted grey.
    bool JePovolena() const { return m_bPovolena; }
    void SetPovolena(bool povolena) { m_bPovolena = povolena; }
    // The width the user gave the page, in pixels (0: none), kept in the settings.
    int UlozenaSirka() const { return m_nUlozenaSirka; }
    void SetUlozenaSirka(int sirka) { m_nUlozenaSirka = sirka; }
    // The narrowest the page can be laid out.
    virtual int MinimalniSirka() const;
    // The client width of the last resize (0 before the first).
    int PosledniSirka() const { return m_nPosledniSirka; }

    // The column widths of the page's tree list, which the tab control keeps in the
    // settings per tab index (tree pages override both; a plain page has no tree list).
    // Apply: the listed widths go to every column but the last, which takes the rest.
    virtual void ApplyColumnWidths(const SirkySloupcu& /*sirky*/) {}
    // Fills the list with the widths of all columns and returns the column count (0: none).
    virtual int GetColumnWidths(SirkySloupcu& /*sirky*/) const { return 0; }

    // The message font of the system: 0 normal, 1 bold.
    const QFont& Font(int i) const { return m_Fonty[i & 1]; }

    // A model object goes (the main dialog passes on what the model tells it, to every page,
    // hidden ones too): the page lets go of every row and every pointer that holds it, at
    // once and without reading it. A page that keeps objects of its own overrides this and
    // calls its base.
    virtual void PustObjekt(const CVyxObj* /*objekt*/) {}

    // Second terrain points get rows of their own in the page's trees.
    bool m_bZobrazitDruheTerBody = true;

protected:
    bool initDialog() override;
    // Enter never closes a page.
    void onOk() override;
    // Esc closes the main dialog as its "Konec" does.
    void onCancel() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The "?" button of every page: the help topic of the page's tab.
    void OnHelp();
    // Runs a handler of a tree-list notice; a CVyxException it throws is shown in the
    // exception box and the notice is answered 1 (0 otherwise).
    treelist::LResult SOknemVyjimky(const std::function<void()>& akce);

private:
    std::wstring m_strTitulek;
    ui::Color m_Barva;
    bool m_bPovolena = true;
    int m_nUlozenaSirka = 0;
    int m_nPosledniSirka = 0;
    QFont m_Fonty[2];
};

// A page whose centre is a tree-list (control 6000 over the placeholder 1044) of networks,
// routes and their points. It fills the tree from the project through its insert
// operations, rebuilds it whenever the main dialog reports a change, keeps the expanded
// state of the rows in the model objects and offers the common commands: show in plan and
// in profile, pick in the drawing, expand and collapse all. The rows carry their model
// objects and take their texts by callback.
class CVyxTabsTreeDialog : public CVyxTabsDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_STROM = 6000,
        IDC_MISTO_STROMU = 1044,
        IDC_UKAZ = 1575,
        IDC_UKAZ_V_REZU = 1517,
        ID_ROZBALIT_VSE = 32771,
        ID_SBALIT_VSE = 32772,
        ID_VYBER_VE_VYKRESE = 32790,
    };
    // The colour of every tree page.
    static constexpr ui::Color BARVA = ui::rgb(0xE4, 0xEE, 0xF5);
    // The longest text a cell shows: a longer name is cut for display, the model keeps it.
    static constexpr std::size_t MAX_TEXT_BUNKY = 255;

    CVyxTabsTreeDialog(unsigned idSablony, const std::wstring& titulek);
    ~CVyxTabsTreeDialog() override;

    // --- filling the tree; each returns the row it inserted (0: none). `vybrana` receives
    // the row of the current object.
    // A project or network row and what lies below it; filter -1 is the main dialog's.
    virtual unsigned InsertContainer(CVyxBaseCont* kontejner, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni,
                                     int64_t filtr = -1);
    // A route row and its point rows.
    virtual unsigned InsertRoute(CVyxTrasa* trasa, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni);
    // The routes and connections of a set that the main dialog's filter shows.
    virtual void InsertRoutes(const std::unordered_set<CVyxObj*>& objekty, unsigned rodic, unsigned& vybrana,
                              CVyxObj* aktualni);
    // The rows below a break point's row; the number of the section's terrain points.
    virtual int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni);
    // A point's row under the parent, after the given row (0: last); the new row.
    virtual unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za);
    // A terrain point's row under its break point, coloured by where the point came from,
    // with its doubled point below it; `vybrana` becomes the row of `aktualni`.
    void VlozRadekTerBodu(unsigned polozkaBodu, CVyxTerBod* ter, unsigned& vybrana, CVyxObj* aktualni);
    // The page adapts its context menu to the clicked row.
    virtual void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam);

    // --- commands
    // Row 0: the selected one.
    void ShowSelectedInPlan(unsigned polozka = 0);
    void ShowSelectedInProfile(unsigned polozka = 0);
    // A terrain height (layer 0-3) or a level (drop: the drop level) of the selected point
    // from texts picked in the drawing; true when it changed.
    bool SetTerrainFromDrawing(int vrstva);
    bool SetLevelFromDrawing(bool spadiste);
    // Selects the object's row in the focused column and tells the page as a click would.
    void SelectObjectItem(CVyxObj* objekt);
    void ApplyColumnWidths(const SirkySloupcu& sirky) override;
    int GetColumnWidths(SirkySloupcu& sirky) const override;
    // The rows and the roots of the object go; once the command that deleted it is over, the
    // page is rebuilt from the model with the object of its caret row selected (new objects
    // that replaced the old get their rows, the page's values follow the row selected).
    void PustObjekt(const CVyxObj* objekt) override;
    // The kind word of the row's object; row 0 and a row without object throw.
    uint32_t GetItemObject(unsigned polozka, CVyxObj*& objekt) const;
    // The first point row from the given row on (0: the first root row's walk).
    unsigned FindFirstPointItem(unsigned polozka) const;
    // 1575 for routes, connections and points, 1517 when the route has a drawn profile;
    // returns that last condition.
    bool EnableShowButtons(CVyxObj* objekt);
    // The container of a row: the project, network, route or connection itself, for any
    // other object its route. Row 0 and a row without object throw "Nenalezena přidružená
    // data k položce ve stromu sítí, tras a bodů".
    CVyxBaseCont* GetItemContainer(unsigned polozka) const;
    // The container of the selected row; none when no row is selected.
    CVyxBaseCont* GetSelectedContainer() const;
    // The object of a row, none for row 0 or a row without object.
    CVyxObj* ObjektPolozky(unsigned polozka) const;
    // The object of the selected row, or none.
    CVyxObj* VybranyObjekt() const;

    treelist::TreeListWidget* Strom() const;
    const treelist::CTreeListCtrl& StromCtrl() const { return m_Strom; }
    const std::unordered_set<CVyxObj*>& Objekty() const { return m_Objekty; }
    QMenu* KontextoveMenu() const { return m_pMenu.get(); }

    // The column that lists the names linked to a point (double-click jump).
    int m_nSloupecVazeb = 0;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The notices of the tree-list; pages handle theirs and leave the rest to the base.
    virtual treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka);
    // A command of a button or of the context menu.
    virtual void OnPrikaz(int id);

    // The cell texts the tree-list asks for (TVN_GETDISPINFOW) and an in-place edit it
    // commits (TVN_SETDISPINFOW); the base runs them inside the exception box.
    virtual void OnDispInfoStromu(treelist::NmHdr& /*hlavicka*/) {}
    virtual void OnSetInfoStromu(treelist::NmHdr& /*hlavicka*/) {}

protected:
    bool initDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // WWVC_FROM_TAB: the main dialog's report of a change (or a page's own request 4).
    virtual ui::Result OnModelChanged(ui::WParam data, int druh);
    // WWVC_CLEAR_TREES and WWVC_PROJECT_RESET: the rows and the roots go.
    void VymazStrom();
    // Rows or objects of the page went with their objects: the rebuild that PustObjekt
    // posted is still to come (every rebuild of the page clears it).
    bool m_bObnovaPoZaniku = false;
    // The row's state in a column (-1: every column).
    void NastavStav(unsigned polozka, uint32_t stav, uint32_t maska, int sloupec = 0) const;
    // The text colour of one cell (0x00BBGGRR), set while the cell's text is asked for: the
    // control draws the text with it, and redraws the cell only when the colour changed.
    void BarvaBunky(unsigned polozka, int sloupec, uint32_t barva) const;
    // The first column's header shows a check box (images: 0 clear, 1 checked, 2 mixed);
    // a click on it comes to the page as HDN_ITEMCLICKW of item 0.
    void PridejZaskrtavatkoHlavicky() const;
    void NastavObrazHlavicky(int obraz) const;
    void OnRozbalVse(bool rozbalit);
    void OnVyberVeVykrese();
    // The display filter of the main dialog (routes and connections without one).
    static uint32_t Filtr();
    // The double-click jump to a route named in the links column; true when it jumped.
    bool SkocNaVazbu(unsigned polozka, int x);

    // The page's context menu: its first sub-menu is shown, its entries are commands.
    std::unique_ptr<QMenu> m_pMenu;

private:
    void VytvorStrom();
    void RozvrhniSloupce();
    // The rebuild after objects went (WWVC_ROWS_GONE), when it is still due.
    void ObnovPoZaniku();

    // Declared before the tree so that it outlives it: the tree's window goes through it.
    std::unique_ptr<treelist::TreeListWidgetSite> m_pMisto;
    treelist::CTreeListCtrl m_Strom;
    CRadkyObjektu m_Radky{m_Strom};
    std::unordered_set<CVyxObj*> m_Objekty;
    NezmenenaBunka m_NezmenenaBunka;
};

// The tree page with a multiple selection: points of one route, routes of one network.
class CVyxTabsTreeMultiDialog : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    using CVyxTabsTreeDialog::CVyxTabsTreeDialog;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;

protected:
    bool initDialog() override;
};

// The route-kind group 1364 and its options 1004, 1005, 1006 of a dialog, for a network
// kind: with the kind's own captions and shown when the kind defines route kinds, hidden
// otherwise; enabled or disabled by the flag in both cases. Null kind: hidden.
void NastavVolbuDruhuTrasy(QWidget* dialog, const int32_t* druhSite, bool povolit);

// An exception that ended a page command: shown in the exception box; the algorithm may have
// left the data half changed, so the next VC offers the data check first.
void UkazVyjimkuPrikazu(const std::exception& e, QWidget* okno);
