// The fittings dialog (dialog 125): the fitting at one point of a route (a hydrant, an air
// valve, a drain valve, a marker post, a blow-off, "Poch"), gate valves before and after
// the point and a short description, with a schematic picture of the point. OK writes the
// working copy into the point's record (created when missing, dropped when it keeps
// nothing); Cancel changes nothing.
#pragma once

#include "_Cut/CVyxKovani.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class CVyxBod;
class CVyxImage;

class CVxcDlgArmatury : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 125 };
    enum : int {
        IDC_NIC = 1782,          // radio buttons 1782..1789: kinds 0..7
        IDC_SOUPE_PRED = 1780,
        IDC_SOUPE_ZA = 1781,
        IDC_OBRAZEK = 1779,
        IDC_POPIS = 1767,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 14;
    // The grade-line page's help: this dialog's section of it.
    static constexpr const char* SEKCE_NAPOVEDY = "armatury";

    // The point mode (a break point's flags, 0x10 with joined connections; 0 for a terrain
    // point, see RezimArmatury) and the point whose record OK writes.
    CVxcDlgArmatury(uint32_t rezim, CVyxBod& bod, QWidget* rodic = nullptr);
    ~CVxcDlgArmatury() override;

    const CVyxKovani& Kopie() const { return m_Kopie; }
    const CVyxImage* Obrazek() const { return m_pObrazek; }

    // The default description of a kind ("HP 80", ...).
    static const wchar_t* VychoziPopis(uint32_t druh);

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    void PrekresliObrazek();

    uint32_t m_uRezim;
    CVyxBod& m_Bod;
    CVyxKovani m_Kopie;
    int m_iDruh = 0;
    CVyxImage* m_pObrazek = nullptr;
};
