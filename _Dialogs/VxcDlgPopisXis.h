// The crossing-label dialog (dialog 128, "Definice popisu křížení"): nine check boxes over a
// copy of a network's word of crossing-label flags. The new-network dialog and the
// existing-networks page open it with their button "....".
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

// The bits of the crossing-label word of designed and existing networks; other bits pass
// through the dialog unchanged.
enum : int32_t {
    POPIS_XIS_KACENA = 0x1,             // the crossing's level as a height label
    POPIS_XIS_KOTY = 0x2,               // a dimension between the crossing networks
    POPIS_XIS_MATERIAL = 0x4,
    POPIS_XIS_DIMENZE = 0x8,            // excludes POPIS_XIS_KRATKA_DIMENZE when ticked
    POPIS_XIS_KRATKA_DIMENZE = 0x10,
    POPIS_XIS_NAZEV_SITE = 0x20,
    POPIS_XIS_NAZEV_TRASY = 0x40,       // excludes POPIS_XIS_KRATKY_NAZEV_TRASY when ticked
    POPIS_XIS_KRATKY_NAZEV_TRASY = 0x80,
    POPIS_XIS_POTRUBI_V_REZU = 0x100,   // the crossing pipe's cross-section (an ellipse)
};

class CVxcDlgPopisXis : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 128 };
    enum : int {
        IDC_KACENA = 1711,
        IDC_KOTY = 1650,
        IDC_MATERIAL = 1556,
        IDC_DIMENZE = 1557,
        IDC_KRATKA_DIMENZE = 1661,
        IDC_NAZEV_SITE = 1662,
        IDC_NAZEV_TRASY = 1663,
        IDC_KRATKY_NAZEV_TRASY = 1666,
        IDC_POTRUBI_V_REZU = 1667,
    };

    // The word to edit, where OK writes it, and whether the two route-name boxes are
    // hidden (an existing network has no routes).
    CVxcDlgPopisXis(int32_t priznaky, int32_t* cil, bool skrytVolbyTras, QWidget* rodic = nullptr);

    // The word as the dialog holds it (the caller's copy until OK).
    int32_t m_iPriznaky;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    // Ticking one box of an exclusive pair clears the other; unticking touches nothing.
    void OnDvojice(int id, bool zaskrtnuto, int druhy);

    int32_t* m_pCil;
    bool m_bSkrytVolbyTras;
};
