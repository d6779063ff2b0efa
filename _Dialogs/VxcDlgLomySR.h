// The datum-line breaks of one route's profile (dialog 123, "Srovnávací rovina"): the base
// level and the breaks (station, jump) edited in place; new breaks are picked on the drawn
// profile. Cancel puts back what the route had when the dialog opened.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <map>
#include <memory>

class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxTrasa;

class CVxcDlgLomySR : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 123 };
    enum : int {
        IDC_TRASA = 1962,
        IDC_ZAKLADNI_SR = 1650,
        IDC_SPIN = 1928,
        IDC_MISTO = 1649,
        IDC_SEZNAM = 6000,
        IDC_PRIDEJ = 1359,
        IDC_VYMAZ = 1360,
        IDC_UKAZ = 1575,
        IDC_NAPOVEDA = 1135,
    };
    // The jump of a new break, in metres.
    static constexpr double SKOK_NOVEHO = 5.0;

    CVxcDlgLomySR(CVyxTrasa* trasa, QWidget* rodic);
    ~CVxcDlgLomySR() override;

    int DoModal() { return runModal(); }
    // One row per break in station order.
    void NaplnSeznam();

    // The text of a row's cell as the list asks for it (0 the station, 1 the jump, 2 the level).
    std::wstring TextBunky(unsigned radek, int sloupec);

    const treelist::CTreeListCtrl& Seznam() const { return m_Seznam; }
    treelist::TreeListWidget* SeznamWidget() const { return m_pMisto ? m_pMisto->Widget() : nullptr; }

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void onOk() override;
    void onCancel() override;

private:
    treelist::LResult OnNotify(treelist::NmHdr& hlavicka);
    treelist::LResult OnEditace(const treelist::NmTvEndEdit& zaznam);
    void OnPridej();
    void OnVymaz();
    void OnUkaz();
    // The break of a row's index (its station and jump) and the level before it.
    bool Lom(std::size_t index, double& staniceni, double& skok, double& predTim) const;

    CVyxTrasa* m_pTrasa;
    std::map<double, double>& m_Lomy;
    double& m_dZakladni;
    const std::map<double, double> m_ZalohaLomu;
    const double m_dZalohaZakladni;
    // Cancelled: a value its edit commits while the dialog closes is not taken.
    bool m_bZruseno = false;
    CDoubleEdit* m_pZakladni = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpin = nullptr;
    // Declared before the list so that it outlives it: the list's window goes through it.
    std::unique_ptr<treelist::TreeListWidgetSite> m_pMisto;
    treelist::CTreeListCtrl m_Seznam;
};
