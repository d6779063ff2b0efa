// The existing-networks page (dialog 104, "Stávající sítě"): the existing network chosen in
// the main dialog's tree (which lists existing networks while this page is shown) with its
// name, kind and sub-kind, depth mode, crossing labels, default material, size and depth;
// segments added from the drawing (points, lines, whole layers, blocks and external
// references), the list of its segments and the tree-list of its nodes, the material, size
// and depth of the selected segments, node heights, showing and deleting segments. Every
// change goes straight into the model and marks the network changed.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/StrankyObecne.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCheckedEdit;
class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxListCtrl;
class CVyxMatCombo;
class CVyxMaterial;
class CVyxProfCombo;
class CVyxProfil;
class CVyxXSit;
class CVyxXUsek;
class CVyxXUzel;
class QComboBox;
class QTreeWidgetItem;

class CVxcDlgXisEx : public CVyxTabsDialog {
    Q_OBJECT
public:
    enum { IDD = 104 };
    enum : int {
        IDC_NAZEV = 1000,
        IDC_PODTYP0 = 1004,          // 1004-1006
        IDC_DRUH0 = 1010,            // 1010-1019: kind 1 << (id - 1010)
        IDC_SKUPINA_PODTYPU = 1364,
        IDC_KRYTI = 1608,            // 1608-1610: depth mode 0-2
        IDC_K_OSE = 1609,
        IDC_KE_DNU = 1610,
        IDC_K_PT = 1600,
        IDC_K_UT = 1601,
        IDC_KACENA = 1711,
        IDC_KOTY = 1650,
        IDC_POPIS_KRIZENI = 1660,
        IDC_MATERIAL_USEKU = 1331,
        IDC_DIMENZE_USEKU = 1330,
        IDC_HLOUBKA_USEKU = 1396,
        IDC_SPIN_USEKU = 1620,
        IDC_MATERIAL_SITE = 1065,
        IDC_DIMENZE_SITE = 1066,
        IDC_HLOUBKA_SITE = 1393,
        IDC_SPIN_SITE = 1619,
        IDC_NADPIS_USEKU = 1605,
        IDC_NADPIS_UZLU = 1606,
        IDC_PRIDEJ = 1511,
        IDC_ZDROJ = 1385,
        IDC_VSE_USEKY = 1397,
        IDC_USEKY = 1350,
        IDC_VYBER_USEKY = 1351,
        IDC_VYMAZ = 1360,
        IDC_UKAZ = 1575,
        IDC_ROZDEL = 1352,
        IDC_MISTO_UZLU = 1044,
        IDC_UZLY = 6000,
        IDC_VYSKA_UZLU = 1621,
        IDC_VSE_UZLY = 1398,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr ui::Color BARVA = ui::rgb(231, 253, 233);
    static constexpr const wchar_t* TEXT_BEZ_SITE =
        L"Musíte vybrat stávající síť nebo založit novou síť (ikona sítě vlevo nahoře)";
    // Usage bits 1 and 2, every kind of network.
    static constexpr uint64_t FILTR_MATERIALU = (uint64_t(0x1F) << 32) | 3;

    CVxcDlgXisEx();
    ~CVxcDlgXisEx() override;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    ui::Result onNotification(const ui::Notification& notification) override;
    // The network shown, a segment or a node that goes leaves the page's lists; the node's
    // height edit goes with its row.
    void PustObjekt(const CVyxObj* objekt) override;

    CVyxXSit* AktualniSit() const { return m_pSit; }
    CVyxListCtrl* Useky() const { return m_pUseky; }
    treelist::TreeListWidget* Uzly() const;
    const treelist::CTreeListCtrl& UzlyCtrl() const { return m_Uzly; }
    // The segment and node of a row (none for a row without one).
    static CVyxXUsek* UsekRadku(const QTreeWidgetItem* radek);
    CVyxXUzel* UzelPolozky(unsigned polozka) const;
    // The common values of the selected segments (none / -1000 when they differ).
    CVyxMaterial* SpolecnyMaterial() const { return m_pSpolecnyMaterial; }
    CVyxProfil* SpolecnyProfil() const { return m_pSpolecnyProfil; }
    double SpolecnaHloubka() const { return m_dSpolecnaHloubka; }
    // The notices of the node tree-list.
    treelist::LResult OnNotifyUzlu(treelist::NmHdr& hlavicka);

protected:
    bool initDialog() override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Request 2 and the others that reload: the current object of the main tree.
    void NactiAktualni(const CVxcVyberObjektu* vyber);
    // The page's controls from the network; the lists too when it has segments.
    void NaplnZeSite();
    void VyprazdniSeznamy();
    void VyprazdniVolby();
    void VlozUseky(const std::vector<CVyxXUsek*>& useky);
    void VlozUzly(const std::vector<CVyxXUzel*>& uzly);
    void PrekresliSeznamy();
    void OhlasZobrazeni(bool zobrazena);
    void OhlasSkryti();
    void ZobrazStranku(bool zobrazit);

    void OnPridejZVykresu();
    void OnVyberUseku();
    void OnAktualniUsek(QTreeWidgetItem* radek);
    void OnVyberUzlu(unsigned stary, unsigned novy);
    void OnUpravaVyskyUzlu(treelist::NmHdr& hlavicka);
    void OnNazev(const std::wstring& text);
    void OnHloubkaSite(double hodnota);
    void OnHloubkaUseku(double hodnota);
    void OnVyskaUzlu(double hodnota);
    void OnDimenzeSite();
    void OnDimenzeUseku();
    void OnMaterialSite(CVyxMaterial* material, CVyxProfil* profil);
    void OnMaterialUseku(CVyxMaterial* material, CVyxProfil* profil);
    void OnDruhSite(int id);
    void OnPodtyp(int id);
    void OnVolba(int id);
    void OnPopisKrizeni();
    void OnUkazUsek();
    void OnUkazUzel(unsigned polozka);
    void OnVymazUsek();
    void OnVsechnyUzly();
    void OnGetDispInfoUzlu(treelist::NmHdr& hlavicka);
    std::vector<CVyxXUsek*> VybraneUseky() const;
    QTreeWidgetItem* OznacenyRadek() const;
    // Shows the common material, size and depth of the selection.
    void ZobrazSpolecne();
    void Oznac(uint32_t zmeny);

    CVyxXSit* m_pSit = nullptr;
    CVyxMaterial* m_pSpolecnyMaterial = nullptr;
    CVyxProfil* m_pSpolecnyProfil = nullptr;
    double m_dSpolecnaHloubka = -1000.0;
    bool m_bZaneprazdnen = false;
    bool m_bOhlasovat = true;
    bool m_bOdmitaNazev = false;   // the refusal's box of a name is shown
    int m_nZdroj = 0;

    CCheckedEdit* m_pNazev = nullptr;
    CVyxListCtrl* m_pUseky = nullptr;
    CVyxMatCombo* m_pMaterialUseku = nullptr;
    CVyxProfCombo* m_pDimenzeUseku = nullptr;
    CVyxMatCombo* m_pMaterialSite = nullptr;
    CVyxProfCombo* m_pDimenzeSite = nullptr;
    CDoubleEdit* m_pHloubkaSite = nullptr;
    CDoubleEdit* m_pHloubkaUseku = nullptr;
    CDoubleEdit* m_pVyskaUzlu = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinSite = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinUseku = nullptr;
    QComboBox* m_pZdroj = nullptr;
    // Declared before the tree so that it outlives it: the tree's window goes through it.
    std::unique_ptr<treelist::TreeListWidgetSite> m_pMisto;
    treelist::CTreeListCtrl m_Uzly;
    CRadkyObjektu m_RadkyUzlu{m_Uzly};
    NezmenenaBunka m_NezmenenaBunka;
};
