// The height dialog (dialog 132, "Převod výšky na relativní"): one height of a point as an
// absolute level (m a.s.l.) or relative to a reference height ±0.000, converted while the
// user types. The caller keeps the reference height in the project for the next use.
#pragma once

#include "_Dialogs/NepotvrzeneHodnoty.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <string>

class CVxcDlgVyska : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 132 };
    enum : int {
        IDC_POPIS = 11046,
        IDC_REFERENCE = 1966,
        IDC_SPIN_REFERENCE = 1972,
        IDC_ABSOLUTNI = 1968,
        IDC_SPIN_ABSOLUTNI = 1973,
        IDC_RELATIVNI = 1967,
        IDC_SPIN_RELATIVNI = 1974,
        IDC_POPIS_ABSOLUTNI = 1971,
        IDC_POPIS_RELATIVNI = 1970,
    };

    // The height, the label saying which height it is, whether it may be changed; the
    // reference height starts from the project's remembered one.
    CVxcDlgVyska(double vyska, const std::wstring& popis, bool editovatelna, QWidget* rodic = nullptr);
    ~CVxcDlgVyska() override;

    double m_dReference = 0.0;
    double m_dAbsolutni;
    double m_dRelativni;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    void Zobraz();
    std::wstring m_strPopis;
    bool m_bEditovatelna;
    NepotvrzeneHodnoty m_Nepotvrzene;
};

// Runs the dialog for one height of a point. OK: the height and the project's reference
// height take the dialog's values (the project marked changed when its reference moved);
// true then.
bool ZadejRelativniVysku(QWidget* rodic, double& vyska, const std::wstring& popis, bool editovatelna);
