// The manhole dialog (dialog 134, "Parametry revizní šachty"): inner diameter, wall
// thickness and height above terrain of the inspection manhole of a break point, and the
// terrain layer that height refers to. OK writes the values into the record.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class CVyxSachta;

class CVxCDlgSachty : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 134 };
    enum : int {
        IDC_PLASTOVA = 1981,
        IDC_PRAZSKY = 1982,
        IDC_PRUMER = 1976,
        IDC_SPIN_PRUMER = 1978,
        IDC_STENA = 1975,
        IDC_SPIN_STENA = 1979,
        IDC_PREVYSENI = 1977,
        IDC_SPIN_PREVYSENI = 1980,
        IDC_K_TERENU = 1173,
        IDC_PT = 1600,   // radio buttons 1600..1603: terrain layers 0..3
    };
    static constexpr int MIN_PRUMER = 400;

    // The record must exist; the dialog changes it only on OK.
    CVxCDlgSachty(CVyxSachta& sachta, QWidget* rodic = nullptr);
    ~CVxCDlgSachty() override;

    int32_t m_nPrumer;
    int32_t m_nStena;
    int32_t m_nPrevyseni;
    int32_t m_nVrstva;
    int32_t m_nKod;
    bool m_bPrazsky = false;
    bool m_bPlastova = false;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    // The diameter left below the minimum (or unreadable): the message, 400, the focus back.
    bool HlidejPrumer();

    CVyxSachta& m_Sachta;
    bool m_bHlasiPrumer = false; // the box about the diameter is up
};
