// The terrains page (dialog 109, "Terény"), the second tab of the main dialog: the routes
// and connections of the project tree's selection with their break points and, below each
// break point, the terrain points of its section; four columns with the heights of the
// terrain layers PT, UT, HTU and the fourth terrain, coloured by where each height came
// from. The engineer types heights or picks them from drawing texts, adds and deletes
// terrain points, doubles the terrain at a point, copies PT and UT, derives HTU, generates
// heights from a 3D terrain, re-interpolates and clears layers, chooses the shown layers
// and the printed points, and sees the route's terrain lines in the preview under the tree.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

class CVyxNahledTer;
class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
namespace ui {
class SplitButton;
}

class CVxcDlgTer : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 109 };
    enum : int {
        IDC_PRIDEJ = 1359,
        IDC_VYMAZ = 1360,
        IDC_NACTI_3D = 1515,
        IDC_PRICITAT = 1047,
        IDC_KONSTANTA = 1690,
        IDC_SPIN_KONSTANTY = 1691,
        IDC_HTU = 1361,
        IDC_KOPIRUJ = 32788,
        IDC_ZDVOJENY = 1045,
        IDC_NAHLED = 1604,
        IDC_PT = 1040,
        IDC_UT = 1041,
        IDC_HTU_ZOBRAZIT = 1042,
        IDC_CTVRTY = 1043,
        IDC_ZOBRAZIT_VSE = 1190,
        IDC_NAPOVEDA = 1135,
        ID_PT_UT = 32806,
        ID_UT_PT = 32807,
        ID_ZOBRAZIT_VSECHNY_BODY = 32768,
        ID_DOPOCTI = 32776,
        ID_VYMAZ_HODNOTY_3D = 32816,
        ID_VYMAZ_HODNOTY_UZIVATELE = 32815,
        ID_VYMAZ_HODNOTY_VSE = 32814,
        ID_VYMAZ_BODY_3D = 32818,
        ID_VYMAZ_BODY_UZIVATELE = 32817,
    };
    // The columns: 0 name, 1 station, 2-5 the layers, 6 note, 7 links.
    static constexpr int SLOUPEC_VRSTVY = 2;
    static constexpr int SLOUPEC_POPIS = 6;
    static constexpr int SLOUPEC_VAZBY = 7;
    // The added constant's range (its spin's).
    static constexpr int MAX_KONSTANTA = 1900;
    // Above this amount of work (triangles x points) generation shows progress and stops
    // listing every terrain point.
    static constexpr uint64_t VELKA_PRACE = 20000;

    CVxcDlgTer();
    ~CVxcDlgTer() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The preview's route or its marked point that goes empties the preview.
    void PustObjekt(const CVyxObj* objekt) override;

    // Fills the preview with the route's terrain lines; false when there is nothing to draw.
    bool NaplnNahled(CVyxTrasa* trasa);
    // Hides or shows a layer as its check box says; true when it was hidden.
    bool PrepniZobrazeniTerenu(int vrstva);
    // The header's check box: 0 none printed, 1 all printed, 2 mixed.
    void NastavStavHlavicky();
    // The highest height of the shown layers at the point and at its doubled terrain.
    static double MaxVyskaBodu(CVyxBod* bod);

    CVyxNahledTer* Nahled() const { return m_pNahled; }
    CVyxTrasa* TrasaNahledu() const { return m_pTrasaNahledu; }
    CVyxBod* OznacenyBod() const { return m_pOznacenyBod; }
    int StavHlavicky() const { return m_nStavHlavicky; }
    ui::SplitButton* Kopirovani() const { return m_pKopirovani; }

    // The short layer names of the copy questions and the long ones of the messages.
    static const std::array<const wchar_t*, 4> KRATKE_NAZVY;
    static const std::array<const wchar_t*, 4> DLOUHE_NAZVY;
    static const std::array<ui::Color, 4> BARVY_VRSTEV;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    ui::Result OnModelChanged(ui::WParam data, int druh) override;

private:
    void OnSelChanged(CVyxObj* objekt);
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSetInfoStromu(treelist::NmHdr& hlavicka) override;
    treelist::LResult OnToolTip(treelist::NmHdr& hlavicka);
    void OnCheckBox(treelist::NmHdr& hlavicka);
    void OnHeaderCheck();
    void OnZobrazitVse();
    void OnPricitat();
    // False when the value cannot be the constant (negative, too large): nothing changes.
    bool UlozKonstantu(double hodnota);
    void ObnovKonstantu();
    bool OnMezernik();
    // Space in the tree-list or its in-place edit (a filter of the application's events).
    bool FiltrMezerniku(QObject* objekt, QEvent* udalost);
    void Povol(int id, bool povolit);
    void PovolMenu(int id, bool povolit);
    // The cells' text colours of the layers by their origin, then a repaint.
    void PrekresliStrom();
    void ObarviRadek(unsigned polozka, CVyxBod* bod) const;
    // A rebuild of the page's tree, selecting the object in the caret column.
    void Obnov(CVyxObj* objekt);
    int SloupecKurzoru() const;
    void ZapomenNahled();
    void OznacBod(CVyxBod* bod, bool poObnove);
    // The preview resized: its lines (pixels of the size they were made for) made again.
    bool PriZmeneNahledu(QObject* objekt, QEvent* udalost);

    // Commands.
    void OnPridej();
    void OnVymaz();
    void OnZdvojeny();
    void KopirujTereny(int id);
    void OnHtu();
    void OnNacti3d();
    void OnDopocti();
    void VymazHodnoty(int32_t maska);
    void SmazPridaneBody(int32_t typ);
    // The second terrain point of `vlastnik` deleted, its row `polozka` with it.
    void SmazDruhyBod(CVyxBod& vlastnik, unsigned polozka);

    CVyxNahledTer* m_pNahled = nullptr;
    CDoubleEdit* m_pKonstanta = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpin = nullptr;
    ui::SplitButton* m_pKopirovani = nullptr;
    CVyxTrasa* m_pTrasaNahledu = nullptr;
    CVyxBod* m_pOznacenyBod = nullptr;
    int m_nStavHlavicky = 0;
    std::array<int, 4> m_SirkySkrytych{50, 50, 50, 50};
    std::wstring m_strTip;
    bool m_bSynchronizace = false;
    // The user changed the text of the cell edit being finished (the tree-list says so).
    bool m_bBunkaZmenena = false;
    std::unique_ptr<QObject> m_pFiltr;
    // Last: it goes first, before anything it reads.
    std::unique_ptr<QObject> m_pFiltrNahledu;
};
