// The calculations page (dialog 111, "Průtoky a výpočty"), the last tab of the main
// dialog: the networks, routes and break points chosen in the project tree with the
// terrain points where service connections join, under the figures of each point (station,
// terrain UT, grade level, slope, DN, flow, capacity, description, links). The page builds
// the rows and makes the selected row's object the current one; its figures are the
// model's own (the section's slope and capacity), it changes nothing.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <string>

class CVxcDlgCalc : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 111 };
    enum : int {
        IDC_NAPOVEDA = 1135,
    };
    // The columns after the tree column "Bod".
    enum Sloupec : int {
        STANICENI = 1,
        TEREN_UT = 2,
        NIVELETA = 3,
        SKLON = 4,
        DN = 5,
        PRUTOK = 6,
        KAPACITA = 7,
        POPIS = 8,
        POZNAMKA = 9,
    };

    CVxcDlgCalc();
    ~CVxcDlgCalc() override;

    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;

    // The text of a cell of an object's row (column 0 the name).
    static std::wstring TextBunky(CVyxObj* objekt, int sloupec);

protected:
    bool initDialog() override;
};
