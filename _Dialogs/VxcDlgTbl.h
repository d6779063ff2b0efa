// The tables page (dialog 1323, "Tabulky"), the eleventh tab of the main dialog: the routes
// of the networks chosen in the project tree with their points, and below them the three
// interval lists of the selected route (surface types, land parcels, municipalities and
// cadastral areas) that the profile prints above its data table. A part's text is chosen
// from or typed into the list's drop-down; parts are added by picks on the route, deleted
// and shown in the plan; "Edit....." edits the project's annotation tables themselves.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CVyxTabulkaPopisu;
class CVyxSeznamUseku;

// A choice list of a drop-down cell: copies of the texts, and the null-ended array of
// pointers to them that the tree-list keeps while it offers them.
struct NabidkaTextu {
    std::vector<std::wstring> texty;
    std::vector<const wchar_t*> ukazatele{nullptr};

    const wchar_t* const* Pole() const { return ukazatele.data(); }
};

// Fills the choice list with the texts of the table's items in the table's order; returns
// the array.
const wchar_t* const* VytvorNabidkuTextu(const CVyxTabulkaPopisu& tabulka, NabidkaTextu& nabidka);

class CVxcDlgTbl : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 1323 };
    enum : int {
        IDC_POVRCHY = 951,   // 951..953: the lists of interval lists 0..2
        IDC_MISTO_POVRCHU = 1820,   // 1820..1822: their placeholders
        IDC_OBEC_PODLE_POZEMKU = 1900,
        IDC_EDIT = 1127,
        IDC_PRIDEJ = 1651,   // 1651..1653
        IDC_VYMAZ = 1654,    // 1654..1656
        IDC_UKAZ_USEK = 1657,   // 1657..1659
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int POCET_SEZNAMU = 3;
    // The three "Trasy", "Přípojky", "Projekt" buttons under each list (no action).
    static constexpr int kTlacitkaProVsechny[POCET_SEZNAMU][3] = {
        {1830, 1833, 1836}, {1832, 1834, 1837}, {1831, 1835, 1838}};
    // A part without an item.
    static constexpr const wchar_t* BEZ_TEXTU = L"---";

    CVxcDlgTbl();
    ~CVxcDlgTbl() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The route of the lists that goes empties them (their rows are its parts).
    void PustObjekt(const CVyxObj* objekt) override;

    // The route of the selected row of the upper tree; none for a project or network row.
    CVyxTrasa* AktualniTrasa() const { return m_pTrasa; }
    const treelist::CTreeListCtrl& SeznamCtrl(int index) const { return m_Seznamy[std::size_t(index)]; }
    treelist::TreeListWidget* Seznam(int index) const;
    // The texts a list's drop-down offers.
    const std::vector<std::wstring>& Nabidka(int index) const { return m_Nabidky[std::size_t(index)].texty; }
    // The text of a cell of a part list as the list asks for it (0: the station).
    std::wstring TextBunky(int index, unsigned radek, int sloupec);

    // Every choice list built again from the project's tables and handed to its list.
    void ObnovNabidky();
    void NaplnSeznamyUseku();
    void NaplnSeznamUseku(int index);
    // Every control on or off; the tree stays on, the municipality controls off while
    // the municipality follows the parcel.
    void PovolOvladace(bool povolit);

protected:
    bool initDialog() override;
    void hideEvent(QHideEvent* event) override;
    ui::Result OnModelChanged(ui::WParam data, int druh) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    treelist::LResult OnNotifySeznamu(int index, treelist::NmHdr& hlavicka);
    treelist::LResult OnTextCasti(int index, const treelist::NmTvDispInfo& zaznam);
    void ObnovNabidku(int index);
    // The station of a row when it still names a part of the current route's list (of the
    // list given).
    bool StaniceniRadku(int index, unsigned radek, double& staniceni) const;
    bool StaniceniRadku(const CVyxSeznamUseku* seznam, int index, unsigned radek, double& staniceni) const;
    CVyxSeznamUseku* SeznamTrasy(int index) const;
    // The list whose parts the rows show: the current route's, or the last one's while a
    // row without a route is selected (the rows stay, read only).
    const CVyxSeznamUseku* ZobrazenySeznam(int index) const;
    void OnSelChanged(CVyxObj* objekt);
    void OnPridej(int index);
    void OnVymaz(int index);
    void OnUkaz(int index, unsigned radek);
    void OnUkazPodKurzorem(int index, treelist::NmHdr& hlavicka);
    void OnObecPodlePozemku();
    void OnEdit();
    // The route and the rows that point into its lists go (the route may be about to).
    void ZapomenTrasu();
    void ZobrazPrepinac();
    void Povol(int id, bool povolit);
    void RozvrhniSeznam(int index);

    std::array<std::unique_ptr<treelist::TreeListWidgetSite>, POCET_SEZNAMU> m_pMistaSeznamu;
    std::array<treelist::CTreeListCtrl, POCET_SEZNAMU> m_Seznamy;
    std::array<NabidkaTextu, POCET_SEZNAMU> m_Nabidky;
    CVyxTrasa* m_pTrasa = nullptr;
    // The route whose parts the lists hold; it goes with the rows.
    CVyxTrasa* m_pTrasaSeznamu = nullptr;
};
