// The label-format dialog of the material editor: prefix and suffix of a user-defined
// pipe label and whether the label shows the outer or the inner diameter.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <string>

class QLineEdit;
class QRadioButton;

class CVxDlgMatPopis : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 610 };
    enum {
        IDC_VNEJSI = 11015,
        IDC_VNITRNI = 11016,
        IDC_PREFIX = 11061,
        IDC_SUFFIX = 11062,
        IDC_NAPOVEDA_MAT = 11050,
    };
    // Longest prefix or suffix a label takes: the catalogue file keeps five units of each.
    static constexpr int MAX_ZNAKU = 5;

    CVxDlgMatPopis();

    std::wstring m_strPrefix;
    std::wstring m_strSuffix;
    // 0: the label shows the outer diameter, 1: the inner one.
    std::uint8_t m_nVnitrni = 0;

protected:
    void exchangeData(ui::DataExchange& dx) override;

private:
    QLineEdit* m_pPrefix;
    QLineEdit* m_pSuffix;
    QRadioButton* m_pVnejsi;
    QRadioButton* m_pVnitrni;
};
