// The DN range dialog of the material editor: a first and a last row of the DN table,
// both included.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <string>
#include <vector>

class QComboBox;

class CVxDlgGetDN : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 611 };
    enum {
        IDC_DO_DN = 11045,
        IDC_NAPOVEDA_MAT = 11050,
        IDC_OD_DN = 11057,
    };

    // popisyDN: the labels of the DN table's rows, in table order ("DN 8" .. "DN 1200").
    CVxDlgGetDN(QWidget* rodic, std::vector<std::wstring> popisyDN);

    // OK: a last row before the first one is refused and the dialog stays open.
    void onOk() override;

    QComboBox* m_pOd;
    QComboBox* m_pDo;
    int m_nOd = 0;
    int m_nDo = 27;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;

private:
    std::vector<std::wstring> m_PopisyDN;
};
