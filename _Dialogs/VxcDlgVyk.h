// The quantity-report page (dialog 110, "Výkazy"): the excavation and manhole reports of
// the selected route, network or project as CSV files, the manhole depth scales drawn
// into the drawing, and the bedding and surround of sections, singly or along the sewer.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <string>

class CVyxUlozeni;
class CVyxUsek;
class QComboBox;

class CVxcDlgVyk : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 110 };
    enum : int {
        IDC_VYKOPY_CSV = 1611,
        IDC_SACHTY_CSV = 1614,
        IDC_HODINY = 1612,
        IDC_PT = 1600,   // 1600..1603: the terrain layer of the excavations
        IDC_LOZE = 1998,
        IDC_OBSYP = 1999,
        IDC_LOZE_ZPET = 2000,
        IDC_LOZE_VPRED = 2001,
        IDC_OBSYP_ZPET = 2002,
        IDC_OBSYP_VPRED = 2003,
        IDC_HROMADNE = 2004,
        IDC_TLOUSTKA = 2005,
        IDC_NAPOVEDA = 1135,
    };

    CVxcDlgVyk();
    ~CVxcDlgVyk() override;

    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

    // The section of the selected row: a break point's own (the last point's: the one
    // before it), a terrain point's; none for containers.
    CVyxUsek* GetVybranyUsek() const;
    // The bedding and surround lists into the combos.
    void NaplnUlozeni();

protected:
    bool initDialog() override;

private:
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void ZobrazUsek();
    void OnUlozeni(bool loze);
    void PodelStoky(bool loze, bool vpred);
    void Vykaz(bool sachty);
    void SachtoveHodiny();

    QComboBox* m_pLoze = nullptr;
    QComboBox* m_pObsyp = nullptr;
};
