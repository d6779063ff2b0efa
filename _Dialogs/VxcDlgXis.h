// The crossings page (dialog 103, "Křížení"): for every route the main dialog's filter
// shows, the places along each section where it crosses another designed route or an
// existing network, with the levels and sizes of both pipes side by side. A crossing whose
// vertical clearance is 0.1 m or less is painted red. The invert level of a break point is
// typed in its cell; "Generuj křížení..." regenerates every crossing of the project; a
// double-click on a crossing with a designed route selects that route in the main tree.
// The page keeps no data of its own: every row points to a model object and every text is
// read from the model when the row is painted.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <cstdint>

class CVyxBod;
class CVyxXis;

class CVxcDlgXis : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 103 };
    enum : int {
        IDC_GENERUJ = 1352,
        IDC_NAPOVEDA = 1135,
    };
    // The columns after the tree column "Bod".
    enum : int {
        SL_STANICENI = 1,
        SL_PT = 2,
        SL_UT = 3,
        SL_NIVELETA = 4,
        SL_KRIZENI = 5,
        SL_DIMENZE = 6,
        SL_POPIS = 7,
    };
    // Colours as the tree-list takes them (0x00BBGGRR).
    static constexpr uint32_t POZADI_BODU_KRIZENI = 0xE6FEE6;      // RGB(230, 254, 230)
    static constexpr uint32_t POZADI_NAVRHOVANE = 0xCDEBFF;        // RGB(255, 235, 205)
    static constexpr uint32_t POZADI_STAVAJICI = 0xFACE87;         // RGB(135, 206, 250)
    static constexpr uint32_t TEXT_KOLIZE = 0x0000FF;              // RGB(255, 0, 0)
    static constexpr uint32_t TEXT_NORMALNI = 0x000000;
    static constexpr uint32_t TEXT_INTERPOLOVANY = 0xC8C8C8;       // RGB(200, 200, 200)
    // The smallest vertical clearance between two crossing pipes that is not a collision.
    static constexpr double MIN_ODSTUP = 0.1;

    CVxcDlgXis();
    ~CVxcDlgXis() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;

    // Red when the vertical clearance between the point's pipe and the crossing pipe is
    // 0.1 m or less; the row's colour is undecided (false) while either level is missing.
    static bool Kolize(const CVyxBod& bod, const CVyxXis& krizeni, bool& kolize);
    // "Generuj křížení...": every crossing of the project anew, then the page rebuilt.
    void OnGenerujKrizeni();

protected:
    bool initDialog() override;

private:
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSetInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSelChanged(treelist::NmHdr& hlavicka);
    // True when the double-click selected the crossing route in the main tree.
    bool OnDblClk();
    // The text colour of a crossing row, decided from its own and its parent's levels.
    void ObarviKrizeni(unsigned polozka, const CVyxBod& bod, const CVyxXis& krizeni) const;
};
