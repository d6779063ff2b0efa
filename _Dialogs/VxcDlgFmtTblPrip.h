// The connections-table format dialog (dialog 124): which columns the connections table
// has. The page's "Formát..." opens it over the page's choice; OK takes the ticked boxes.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class CVxcDlgFmtTblPrip : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 124 };
    enum : int {
        IDC_POPIS = 1630,
        IDC_DELKA = 1631,
        IDC_SPAD = 1632,
        IDC_NIVELETA_NAPOJENI = 1633,
        IDC_NIVELETA_HLAVNI = 1634,
        IDC_NIVELETA_KONCE = 1635,
        IDC_MATERIAL = 1636,
        IDC_DIMENZE = 1637,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 22;
    // One bit per check box: the box's id minus 1630.
    static uint32_t Bit(int id) { return 1u << (id - IDC_POPIS); }

    explicit CVxcDlgFmtTblPrip(uint32_t sloupce, QWidget* rodic = nullptr);
    ~CVxcDlgFmtTblPrip() override;

    uint32_t m_uSloupce = 0;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;

private:
    void OnNapoveda();
};
