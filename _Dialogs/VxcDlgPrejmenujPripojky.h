// The connection renaming dialog (dialog 126, "Přejmenuj přípojky") of the connections
// page: whose connections are renamed (the selected route or the whole network), which of
// them (one connection type or all), the prefix that follows "Přípojka " and the first
// number. OK ("Přejmenovat") leaves the choices in the fields for the page.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <string>

class CVyxBaseCont;
class CVyxSit;
class CVyxTrasa;
class CVyxUpDownCtrl;

class CVxcDlgPrejmenujPripojky : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 126 };
    enum : int {
        IDC_PRO_TRASU = 1641,
        IDC_PRO_SIT = 1642,
        IDC_PRO_SKUPINU = 1646,
        IDC_TYP = 1622,
        IDC_PRO_VSECHNY = 1647,
        IDC_PREDPONA = 1645,
        IDC_PRVNI_CISLO = 1643,
        IDC_SPIN = 1644,
    };
    static constexpr int NEJVYSSI_CISLO = 650;

    explicit CVxcDlgPrejmenujPripojky(QWidget* rodic = nullptr);
    ~CVxcDlgPrejmenujPripojky() override;

    // Stores the target (a route offers both choices, a network only itself) and runs the
    // dialog; the dialog's result.
    virtual int DoModal(CVyxBaseCont* cil);

    // The connection type to rename, -1 for all.
    int m_nDruh = -1;
    int m_nPrvniCislo = 0;
    // The page's "Jen pro vybranou stoku": the route is offered first.
    bool m_bJenTrasa = true;
    // Whose connections: the route or its network, as the user chose.
    CVyxBaseCont* m_pCil = nullptr;
    std::wstring m_strPredpona;

protected:
    bool initDialog() override;
    void onOk() override;

private:
    void PovolTyp();
    // A step of the arrows: the number from the edit, kept in 1..650.
    bool OnKrok(int krok);

    CVyxTrasa* m_pTrasa = nullptr;
    CVyxSit* m_pSit = nullptr;
    CVyxUpDownCtrl* m_pSpin = nullptr;
};
