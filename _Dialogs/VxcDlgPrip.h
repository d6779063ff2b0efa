// The service-connections page (dialog 105, "Přípojky"), the fifth tab of the main
// dialog: the connections of the networks chosen in the project tree, hung under the main
// routes they join (or flat under their network), the heights of the selected connection
// at its joint and at its end, and the commands that add connections (from drawn lines or
// picked points), delete, find, rename and renumber them, set their grade lines from the
// main route, draw their profiles, label them in plan and write the connections table.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <functional>
#include <ostream>
#include <string>

class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxMatCombo;
class CVyxProfCombo;
class CVyxPripojka;
class CVyxSit;
class QComboBox;
namespace ui { class SplitButton; }

class CVxcDlgPrip : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 105 };
    enum : int {
        IDC_SKUPINA = 1997,
        IDC_DELKA = 1107,
        IDC_SPAD = 1106,
        IDC_SPIN_SPADU = 1587,
        IDC_MATERIAL = 1065,
        IDC_DIMENZE = 1066,
        IDC_SIT = 1000,
        IDC_POPIS_SITUACE = 1931,
        IDC_ZTI = 1966,
        IDC_POPISEK_TERENU_NAPOJENI = 1629,
        IDC_TEREN_NAPOJENI = 1210,
        IDC_KRYTI_NAPOJENI = 1212,
        IDC_SPIN_KRYTI_NAPOJENI = 1222,
        IDC_NIVELETA_NAPOJENI = 1211,
        IDC_NIVELETA_STOKY = 1520,
        IDC_PREVYSENI = 1521,
        IDC_OSA_DO_OSY = 1565,
        IDC_FIX = 1638,
        IDC_AUTO = 1639,
        IDC_POPISEK_TERENU_KONCE = 1628,
        IDC_TEREN_KONCE = 1259,
        IDC_KRYTI_KONCE = 1261,
        IDC_SPIN_KRYTI_KONCE = 1263,
        IDC_NIVELETA_KONCE = 1260,
        IDC_TYP = 1622,
        IDC_VYBER = 1625,
        IDC_ZADEJ_BODY = 1626,
        IDC_VYMAZ = 1360,
        IDC_VYBER_VE_VYKRESE = 1373,
        IDC_GENERUJ = 1563,
        IDC_VYKRESLI_REZ = 1363,
        IDC_EXPORT = 1564,
        IDC_FORMAT = 1568,
        IDC_PREJMENUJ = 1566,
        IDC_JEN_STOKA = 1627,
        IDC_PRECISLUJ = 1031,
        IDC_NAPOVEDA = 1135,
        ID_DO_CSV = 32791,
        ID_DO_DWG = 32792,
        ID_RELATIVNI_VYSKA = 32823,
    };
    // The connections table's columns, in their order.
    static constexpr const wchar_t* HLAVICKA_CSV = L"Název přípojky;Materiál;Dimenze;Popis;Délka;UT;Dno;Hloubka";

    CVxcDlgPrip();
    ~CVxcDlgPrip() override;

    unsigned InsertContainer(CVyxBaseCont* kontejner, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni,
                             int64_t filtr = -1) override;
    unsigned InsertRoute(CVyxTrasa* trasa, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni) override;
    void InsertRoutes(const std::unordered_set<CVyxObj*>& objekty, unsigned rodic, unsigned& vybrana,
                      CVyxObj* aktualni) override;
    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

    // The columns of the connections table, one bit per box of the format dialog; at
    // first material, size, description, length and the end's heights.
    static constexpr uint32_t VYCHOZI_SLOUPCE = 0xE3;
    // The connections table of the network into the file: the header, then one line per
    // connection in the network's order; a value that is not set leaves its cell empty.
    static void TabulkaDoCsv(CVyxSit& sit, std::wostream& proud, uint32_t sloupce = VYCHOZI_SLOUPCE);
    // The columns chosen with "Formát..." while the module is loaded, else the default.
    static uint32_t SloupceTabulky();

    // The height dialog of "Relativní výška": the value (in and out), the ±0.00 level (in
    // and out), the caption and whether the value may change; true after OK. The height
    // dialog by default; tests put their own answer here.
    using DialogVysky = std::function<bool(QWidget* rodic, double& hodnota, double& nula, const std::wstring& titulek,
                                           bool upravitelna)>;
    static DialogVysky& DejDialogVysky();
    // The file the last export wrote (empty before one).
    const std::wstring& PosledniCsv() const { return m_strPosledniCsv; }
    // The main dialog's display filter remembered while the page is shown.
    uint32_t UlozenyFiltr() const { return m_uUlozenyFiltr; }

protected:
    bool initDialog() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* udalost) override;

private:
    void OnSelChanged(CVyxObj* objekt);
    void AktualizujOvladace(CVyxObj* objekt);
    void ZobrazUdajePripojky(CVyxObj* objekt);
    void NaplnTypy(CVyxPripojka* pripojka);
    void NaplnMaterial(CVyxPripojka* pripojka);
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSetInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnVyber();
    void OnZadejBody();
    void OnVymaz();
    void OnVyberVeVykrese();
    void OnGeneruj();
    void OnVykresliRez();
    void OnPopisDoSituace();
    void OnExport(int prikaz);
    void OnFormat();
    void OnPrejmenuj();
    void OnOsaDoOsy();
    void OnFix();
    void PrecislujPripojky();
    void OnRelativniVyska();
    void OnMaterial();
    void OnDimenze();
    void ExportujCsv();
    // Space in the tree: the height of the focused cell from texts in the drawing.
    bool OnMezernik();
    // Request 5 to the main dialog: the object becomes the current container and the trees
    // are rebuilt (the page rebuilds itself without a main dialog).
    void ObnovStrom(CVyxObj* objekt);
    void PrekresliStrom();
    void Povol(int id, bool povolit);
    void NastavText(int id, const std::wstring& text);
    CVyxPripojka* VybranaPripojka() const;

    uint32_t m_uUlozenyFiltr = 20;
    bool m_bFiltrUlozen = false;
    QComboBox* m_pTyp = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinKrytiNapojeni = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinSpadu = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinKrytiKonce = nullptr;
    CDoubleEdit* m_pKrytiNapojeni = nullptr;
    CDoubleEdit* m_pSpad = nullptr;
    CDoubleEdit* m_pKrytiKonce = nullptr;
    CDoubleEdit* m_pZti = nullptr;
    ui::SplitButton* m_pExport = nullptr;
    int m_nExport = ID_DO_CSV;
    CVyxProfCombo* m_pDimenze = nullptr;
    CVyxMatCombo* m_pMaterial = nullptr;
    std::wstring m_strPosledniCsv;
};
