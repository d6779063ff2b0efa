// The automatic grade-line dialog (dialog 117, "Automatické generování nivelety"): a constant
// slope or a constant depth below a terrain layer for a route, a stretch of it or every
// route of a network. Its choices are remembered in the drawing.
#pragma once

#include "_Cut/CVyxNivAuto.h"
#include "_Dialogs/NepotvrzeneHodnoty.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class CVyxObj;

class CVxcDlgNivAuto : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 117 };
    enum : int {
        IDC_CELA_TRASA = 1590,
        IDC_POPIS_OD = 1591,
        IDC_OD_LOMU = 1588,
        IDC_POPIS_DO = 1592,
        IDC_DO_LOMU = 1589,
        IDC_SKLON_REZIM = NIVAUTO_SKLON,
        IDC_HLOUBKA_REZIM = NIVAUTO_HLOUBKA,
        IDC_SKLON = 1106,
        IDC_SPIN_SKLON = 1587,
        IDC_PROMILE = 1582,
        IDC_HLOUBKA = 1584,
        IDC_SPIN_HLOUBKA = 1586,
        IDC_METRY = 1583,
        IDC_RAMEC_HLOUBKY = 1607,
        IDC_KRYTI = 1608,      // 1608..1610: cover, axis, invert
        IDC_K_OSE = 1609,
        IDC_KE_DNU = 1610,
        IDC_OD_POCATKU = NIVAUTO_OD_POCATKU,
        IDC_OD_KONCE = NIVAUTO_OD_KONCE,
        IDC_RAMEC_TERENU = 1173,
        IDC_PT = 1600,         // 1600..1603: PT, UT, HTU, fourth terrain
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 14;
    // The grade-line page's help: this dialog's section of it.
    static constexpr const char* SEKCE_NAPOVEDY = "automaticke-generovani-nivelety";

    // Mode word bits.
    static constexpr uint32_t REZIM_SKLON = 0x1;
    static constexpr uint32_t REZIM_HLOUBKA = 0x2;
    static constexpr uint32_t REZIM_TRASA = 0x4;
    static constexpr uint32_t REZIM_USEK = 0x8;

    // For the selected row's object; reads the choices remembered in the drawing.
    explicit CVxcDlgNivAuto(CVyxObj* objekt, QWidget* rodic = nullptr);
    // Writes them back when the dialog ran, also after Cancel.
    ~CVxcDlgNivAuto() override;

    // Runs the dialog; its result (Cancel at once without a container).
    int RunModal();

    const VolbyNivAuto& Volby() const { return m_Volby; }
    uint32_t Rezim() const { return m_uRezim; }
    CVyxBaseCont* Kontejner() const { return m_Kontext.kontejner; }

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    CVxcDlgNivAuto(const KontextNivAuto& kontext, QWidget* rodic);
    void Povol();
    CVyxLomBod* LomNaPozici(int pozice) const;

    VolbyNivAuto m_Volby;
    KontextNivAuto m_Kontext;
    uint32_t m_uRezim = 0;
    int32_t m_nHloubkaK = 0;   // 0 cover, 1 axis, 2 invert
    bool m_bUlozit = false;
    NepotvrzeneHodnoty m_Nepotvrzene;
};
