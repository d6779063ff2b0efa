// The routes page (dialog 102, "Trasy"), the first tab of the main dialog: the routes and
// service connections of the networks chosen in the project tree with their break points,
// the fields of the route (name, description, SO, break-name prefix, flow type) edited in
// an edit mode, and the commands that change a route's geometry in the drawing (add,
// move, insert, delete points, split, arc), reverse, join, branch, rename and renumber its
// break points, and draw the plan geometry in 2D or 3D. Every change is the model's own
// operation; the page chooses the object, hands over to the drawing and reports the change.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include "ui/Prompter.h"

#include <string>

class CCheckedEdit;

class CVxcDlgTrs : public CVyxTabsTreeMultiDialog {
    Q_OBJECT
public:
    enum { IDD = 102 };
    enum : int {
        IDC_EDIT = 1037,
        IDC_SIT = 1000,
        IDC_NAZEV = 1009,
        IDC_POSLEDNI_SLOVO = 1674,
        IDC_POPIS = 1007,
        IDC_PREDPONA = 1675,
        IDC_SO = 1008,
        IDC_PRECISLUJ = 1031,
        IDC_VYKRESLI_2D = 1987,
        IDC_VYKRESLI_3D = 1988,
        IDC_DRUH_TRASY = 1364,
        IDC_GRAVITACNI = 1004,
        IDC_TLAKOVA = 1005,
        IDC_PODTLAKOVA = 1006,
        IDC_POSUN = 1022,
        IDC_PRIDEJ = 1359,
        IDC_VLOZ = 1028,
        IDC_VYMAZ = 1360,
        IDC_ROZDEL = 1130,
        IDC_OBLOUK = 1132,
        IDC_NAPOVEDA = 1135,
        ID_VYTVOR_ODBOCKU = 32774,
        ID_ZRUS_ODBOCKU = 32773,
        ID_OBRAT = 32770,
        ID_SPOJ = 32825,
        ID_RESETUJ_JMENA = 32786,
        ID_GENERUJ_PREDPONY = 32785,
    };
    static constexpr int MAX_NAZEV = 30;
    static constexpr int MAX_PREDPONA = 8;
    static constexpr int MAX_POPIS = 50;
    static constexpr int MAX_SO = 10;

    CVxcDlgTrs();
    ~CVxcDlgTrs() override;

    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The edited route that goes ends the edit mode: its edits go with it.
    void PustObjekt(const CVyxObj* objekt) override;

    // The route being edited, none outside the edit mode.
    CVyxTrasa* UpravovanaTrasa() const { return m_pTrasa; }

    // The field values (read from the controls by updateData).
    std::wstring m_strSit, m_strNazev, m_strPosledniSlovo, m_strPopis, m_strPredpona, m_strSO;
    int m_nTypProudeni = 0;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    ui::Result OnModelChanged(ui::WParam data, int druh) override;

private:
    void ShowNoRoute(bool zobrazitEdit);
    void SetEditMode(bool zapnout, CVyxTrasa* trasa);
    void LoadRouteFields(CVyxObj* objekt);
    bool IsRouteChanged();
    // A field the user has not typed into since the edit mode began follows a change made
    // elsewhere meanwhile (a rename in the project tree): saving the fields must not turn
    // it back.
    void SrovnejSModelem();
    void OnSelChanged(CVyxObj* objekt);
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSetInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnEdit();
    // Saving the edited fields; false when the name check refused them.
    bool UlozUpravy();
    void KonecUprav();
    void OnRenumber();
    ui::Result OnQueryLeave();
    void OnAddPoints();
    void OnMovePoint();
    void OnInsertPoint();
    void OnDeletePoint();
    void OnSplit();
    void OnAddArc();
    void OnReverse();
    void OnJoin();
    void OnCreateBranch();
    void OnCancelBranch();
    void OnResetBreakNames();
    void OnGenerateBreakPrefixes();
    void OnDraw(bool trojrozmerne);
    // Request 5 to the main dialog; the object becomes the current one and is selected again.
    // Every tree, the hidden pages' too, lets go of its rows before a command may delete points.
    void PustStromy();
    void ZmenaModelu(CVyxObj* objekt);
    void PovolPrikazy(bool povolit);
    void Povol(int id, bool povolit);
    void Zobraz(int id, bool zobrazit);
    void PrekresliStrom();
    int Otazka(const std::wstring& text, ui::Buttons tlacitka = ui::Buttons::YesNo);
    void Varovani(const std::wstring& text);

    CVyxTrasa* m_pTrasa = nullptr;
    // The route's texts as the edit mode's fields last took them from the route.
    struct TextyTrasy {
        std::wstring nazev, popis, so, predpona;
    } m_Puvodni;
    CCheckedEdit* m_pNazev = nullptr;
    CCheckedEdit* m_pPredpona = nullptr;
};

// The flow type of a route (0 gravity, 1 pressure, 2 vacuum): a change marks the route's
// names changed.
void NastavTypProudeni(CVyxTrasa& trasa, int32_t typ);
