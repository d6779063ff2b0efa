// The plan page (dialog 107, "Situace"): plan labels of break points, sections and whole
// routes of the selected route, network or project, their erasing, the route list as a
// CSV file and the coordinate table of the break points in the drawing or as a CSV file.
// Its options belong to the network of the selected row (the project's for the project row)
// and are saved with the project.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CVyxCut;
class CVyxLomBod;
class QEvent;
class CVyxSit;
class QToolButton;

class CVxcDlgSit : public CVyxTabsTreeMultiDialog {
    Q_OBJECT
public:
    enum { IDD = 107 };
    enum : int {
        IDC_POPIS_LOMY = 1510,
        IDC_POPIS_USEKY = 1514,
        IDC_VYMAZ_LOMY = 1516,
        IDC_VYMAZ_USEKY = 1515,
        IDC_GRAVITACNI = 1004,
        IDC_TLAKOVE = 1005,
        IDC_TRASY = 1052,
        IDC_SOURADNICE = 1512,
        IDC_BILE_POZADI = 1199,
        IDC_KONCOVE_BODY = 1191,
        IDC_VSECHNY_BODY = 1192,
        IDC_NAPOVEDA = 1135,
        // Label options.
        IDC_OZNACENI_LOMU = 1529,
        IDC_TEREN_NIVELETA = 1320,
        IDC_SPADISTE = 1530,
        IDC_MATERIAL = 1329,
        IDC_DN = 1328,
        IDC_DELKA_USEKU = 1542,
        IDC_SPAD_USEKU = 1545,
        // Coordinate-table options.
        IDC_PROHODIT = 1194,
        IDC_TAB_OZNACENI = 1198,
        IDC_TAB_XY = 1195,
        // Commands of the split buttons.
        ID_TABULKA_DO_VYKRESU = 32795,
        ID_TABULKA_DO_CSV = 32796,
        ID_K_TRASAM = 32800,
        ID_TRASY_DO_VYKRESU = 32801,
        ID_TRASY_DO_CSV = 32802,
    };

    CVxcDlgSit();
    ~CVxcDlgSit() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The network or project shown, or the container asked about, that goes is let go.
    void PustObjekt(const CVyxObj* objekt) override;

    // The header's check box: 0 no break point labelled, 1 all, 2 mixed.
    int StavHlavicky() const { return m_nStavHlavicky; }
    void AktualizujZahlavi();

    // The network whose options are shown, or the project's.
    CVyxSit* AktualniSit() const { return m_pSit; }
    CVyxCut* AktualniProjekt() const { return m_pProjekt; }
    // The command a split button repeats.
    int PosledniPrikaz(int idTlacitka) const;
    // The file a CSV export of the container writes: the drawing's folder, the suffix, the
    // project's name and the container's name.
    static std::wstring CestaCsv(const std::wstring& pripona, const std::wstring& nazevKontejneru);

    // The option words shown (loaded from and saved into the network or the project).
    int32_t m_iPopisLomu = 0x7F;
    int32_t m_iSloupceTabulky = 0x47;
    int32_t m_iPopisTras = 0x2F;
    int m_nBodyTabulky = 1;
    int m_nTypPopisu = 0;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    ui::Result OnModelChanged(ui::WParam data, int druh) override;

private:
    void OnSelChanged(CVyxObj* objekt);
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    // The label mark of a break point from its check box, and of all from the header's.
    void OnCheckBox(treelist::NmHdr& hlavicka);
    void OnHeaderCheck();
    // Break points carry their label mark as their check box; other rows none.
    void OznacZaskrtavatka();
    // Every break point of the routes listed in the tree.
    void ProjdiLomy(const std::function<bool(CVyxLomBod*)>& fce) const;
    // Space in a height column: the height from a drawing text.
    bool FiltrMezerniku(QObject* objekt, QEvent* udalost);
    bool OnMezernik(int sloupec);
    void UlozVolby();
    void NactiVolby();
    void PovolPopisy(bool povolit);
    void NastavTypPopisu(int typ);
    void OnVolba(int id);
    void OnTypPopisu();
    void PopisLomyUseky(bool lomy);
    void VymazPopisy(bool lomy);
    void PopisTras();
    void VypisTrasDoCsv();
    void TabulkaDoVykresu();
    void TabulkaDoCsv();
    void SpustPrikazTlacitka(int idTlacitka, int prikaz);
    uint32_t DruhyProPripojky(CVyxBaseCont* kontejner, const wchar_t* otazka, bool& zrusit);

    CVyxSit* m_pSit = nullptr;
    CVyxCut* m_pProjekt = nullptr;
    // The container last asked about its label type.
    CVyxBaseCont* m_pDotazany = nullptr;
    QToolButton* m_pTrasy = nullptr;
    QToolButton* m_pSouradnice = nullptr;
    int m_nPrikazTras = ID_K_TRASAM;
    int m_nPrikazSouradnic = ID_TABULKA_DO_VYKRESU;
    bool m_bNacitam = false;
    int m_nStavHlavicky = 0;
    std::unique_ptr<QObject> m_pFiltr;
};
