// The HTU-from-another-terrain dialog (dialog 113): the depth of the subgrade below PT or
// UT in millimetres, the terrain it is measured from and whether only unset (or merely
// interpolated) HTU heights or all of them are replaced. The terrains page applies it.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <string>

class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
namespace ui {
class SplitButton;
}

class CVxcDlgHtuZTer : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 113 };
    enum : int {
        IDC_HLOUBKA = 1179,
        IDC_SPIN = 1184,
        IDC_Z_PT = 1600,
        IDC_Z_UT = 1601,
        ID_JEN_NEZADANE = 32780,
        ID_VSECHNY = 32781,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 13;

    explicit CVxcDlgHtuZTer(const std::wstring& zahlavi, QWidget* rodic = nullptr);
    ~CVxcDlgHtuZTer() override;

    int m_nHloubka = 500;  // mm below the source terrain
    int m_nZdroj = 1;      // 0 PT, 1 UT
    uint8_t m_uRezim = 0;  // 0 only unset ones, 1 all

    ui::SplitButton* TlacitkoOk() const { return m_pOk; }

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void keyPressEvent(QKeyEvent* udalost) override;

private:
    void Ukonci(uint8_t rezim);
    CDoubleEdit* m_pHloubka = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpin = nullptr;
    ui::SplitButton* m_pOk = nullptr;
};
