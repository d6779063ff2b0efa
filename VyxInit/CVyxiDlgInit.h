// The dialog that asks whether and how to initialise the current CAD profile: the CAD and
// the profile concerned, the four set-up options, and three ways out: "Inicializovat"
// (IDOK), "Zeptat se později" (IDCANCEL) and "V tomto CADU nikdy!" (records the choice,
// IDCANCEL).
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <exception>
#include <string>

class CVyxiDlgInit : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 2 };
    enum {
        IDC_TITULEK = 112,
        IDC_NALEZEN = 102,
        IDC_PRODUKT = 107,
        IDC_OTAZKA = 100,
        IDC_VERZE_POPIS = 106,
        IDC_VERZE = 108,
        IDC_PROFIL_POPIS = 110,
        IDC_PROFIL = 111,
        IDC_ODINSTALACE = 105,
        IDC_PGP = 101,
        IDC_TYPY_CAR = 103,
        IDC_SRAFY = 104,
        IDC_SABLONY = 109,
        IDC_NIKDY = 3,
    };

    // Reads the profile name (CVyxException "Neočekávaný typ resbuf" when it is no text),
    // the host's version text and its product name.
    CVyxiDlgInit();

    // Runs the dialog; a failure of "V tomto CADU nikdy!" ends it and is thrown here.
    int DoModal();

    // Set before the dialog runs, read after "Inicializovat".
    std::uint32_t m_nVolby = 15;
    std::wstring m_strProfil;
    std::wstring m_strVerze;
    std::wstring m_strProdukt;

    bool m_bPgp = false;
    bool m_bTypyCar = false;
    bool m_bSrafy = false;
    bool m_bSablony = false;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    void PriNikdy();
    std::exception_ptr m_Chyba;
};
