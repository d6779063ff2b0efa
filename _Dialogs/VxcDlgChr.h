// The casings page (dialog 1324, "Chráničky"), the tenth tab of the main dialog: the
// routes of the networks chosen in the project tree with the points where casings start
// or end, the casings of the selected route in a list of their own (red when the last
// check found a conflict or none was made), and the selected casing's material, size,
// name and label parts; the commands add a casing by two points on the route, delete and
// show it, check the casings of a route, network or project, and open the material editor.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <memory>
#include <string>

class CVyxChranicka;
class CVyxMatCombo;
class CVyxProfCombo;

class CVxcDlgChr : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 1324 };
    enum : int {
        IDC_SEZNAM = 6002,
        IDC_MISTO_SEZNAMU = 1046,
        IDC_PROVER = 1960,
        IDC_MATERIALY = 1091,
        IDC_MATERIAL = 1065,
        IDC_DIMENZE = 1066,
        IDC_POPISEK_MATERIALU = 1301,
        IDC_POPISEK_DIMENZE = 1302,
        IDC_PRIDEJ = 1359,
        IDC_VYMAZ = 1360,
        IDC_UPRAV = 1961,
        IDC_UKAZ_CHRANICKU = 1959,
        IDC_NAZEV = 1553,
        IDC_EDIT_NAZVU = 1962,
        IDC_POPIS_MATERIAL = 1556,
        IDC_POPIS_DN = 1557,
        IDC_POPIS_DELKA = 1555,
        IDC_KOLIZE = 1965,
        IDC_NAPOVEDA = 1135,
    };

    CVxcDlgChr();
    ~CVxcDlgChr() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // A casing that goes leaves the list too; the casing's edits go with its row.
    void PustObjekt(const CVyxObj* objekt) override;

    const treelist::CTreeListCtrl& SeznamCtrl() const { return m_Seznam; }
    treelist::TreeListWidget* Seznam() const;
    // The casing of the list's selected row, none without one.
    CVyxChranicka* VybranaChranicka() const;
    // The report of a casing's conflicts.
    static std::wstring TextKolizi(CVyxChranicka& chranicka);

protected:
    bool initDialog() override;
    void hideEvent(QHideEvent* event) override;

private:
    treelist::LResult OnNotifySeznamu(treelist::NmHdr& hlavicka);
    void OnSelChanged(CVyxObj* objekt);
    void NaplnSeznam(CVyxTrasa* trasa);
    void OnVyberChranicky(CVyxChranicka* stara, CVyxChranicka* nova);
    void UlozHodnoty(CVyxChranicka* chranicka);
    void PovolChranicku(bool povolit);
    void NaplnMaterial(CVyxChranicka* chranicka);
    void OnPridej();
    void OnVymaz();
    void OnUkaz();
    bool OnUkazUsek(treelist::NmHdr& hlavicka);
    void VyprazdniSeznam();
    void Povol(int id, bool povolit);
    void OnMaterialy();
    void OnProver();
    void OnKolize();
    void OnMaterial();
    void OnDimenze();
    void ObnovStranku(CVyxObj* objekt);
    CVyxChranicka* ChranickaPolozky(unsigned polozka) const;

    std::unique_ptr<treelist::TreeListWidgetSite> m_pMistoSeznamu;
    treelist::CTreeListCtrl m_Seznam;
    CRadkyObjektu m_RadkySeznamu{m_Seznam};
    CVyxProfCombo* m_pDimenze = nullptr;
    CVyxMatCombo* m_pMaterial = nullptr;
    bool m_bVyprazdnuje = false;
};
