// The global settings dialog of VyxCut (switches, connection slopes, autosave, default
// unit and surfaces, global layer prefix; the material dialogs and the About box from
// here) and the About box.
#pragma once

#include "_Base/CVyxNastav.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

class CCheckedEdit;
class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxPredpony;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

using SeznamPovrchu = std::set<std::wstring, PorovnaniUtf16>;

// Fills the set from a list text: every ";" ends one item (an empty item too), text after
// the last ";" is dropped; an empty list text means the program's default surfaces.
void NastavPovrchyZRetezce(SeznamPovrchu& povrchy, std::wstring text);

// The filter word of the material editor run from the settings: usage 2 (networks) in the
// low half, every network kind (31) in the high half.
inline constexpr uint64_t FILTR_EDITORU_NASTAVENI = (uint64_t(31) << 32) | 2u;

// VyxCut's help: the page of the context in the help file "VyxCut 2026 - help.chm" of the
// folder "Help", looked for under InstallPath, then CommonInstallPath; a dialog that shares
// its context's page names its section there (the id of its heading). A missing page is
// reported in a box; false then.
bool OtevriNapovedu(int kontext, QWidget* rodic = nullptr, const char* sekce = nullptr);
// A dialog's "?" button (id 1135, never the default), opening the context's page (at the
// section, when given); appended to the row.
QPushButton* PridejTlacitkoNapovedy(QBoxLayout* radek, int kontext, QWidget* dialog, const char* sekce = nullptr);
inline constexpr const wchar_t* SOUBOR_NAPOVEDY = L"VyxCut 2026 - help.chm";

class CVxcDlgNastaveni : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 120 };
    enum : int {
        IDC_ABOUT = 1421,
        IDC_PREDPONA = 1424,
        IDC_PREDPONY_DIALOG = 1423,
        IDC_PREDPONA_VYKRESU = 1433,
        IDC_USEK_OSA = 1425,
        IDC_USEK_PREVYSENI = 1426,
        IDC_SACHTA_DNO = 1427,
        IDC_SACHTA_PREVYSENI = 1428,
        IDC_NASTAVIT_PREVYSENI = 1374,
        IDC_HLOUBKA_KRYTI = 1608,
        IDC_HLOUBKA_OSA = 1609,
        IDC_HLOUBKA_DNO = 1610,
        IDC_JEDNOTKY = 1812,
        IDC_VAROVAT_VYSKY = 1381,
        IDC_ZAROVNAVAT_POPISY = 1382,
        IDC_REGENEROVAT = 1383,
        IDC_KRIZENI_PO_NACTENI = 1386,
        IDC_UCHOPENI = 1388,
        IDC_REZY_PRIPOJEK = 1390,
        IDC_UKLADAT_PRI_ZAVRENI = 1392,
        IDC_KRIZENI_SITI = 1376,
        IDC_KRYTI_SITI = 1429,
        IDC_SKLON0 = 1430,
        IDC_SKLON1 = 1431,
        IDC_SKLON2 = 1432,
        IDC_SPIN_SKLON0 = 1435,
        IDC_SPIN_SKLON1 = 1436,
        IDC_SPIN_SKLON2 = 1437,
        IDC_RESET_SKLONU = 1093,
        IDC_AUTO_UKLADANI = 1401,
        IDC_INTERVAL = 1399,
        IDC_SPIN_INTERVAL = 1400,
        IDC_EDITUJ_MATERIALY = 1091,
        IDC_VYCHOZI_MATERIALY = 1092,
        IDC_POVRCHY = 1906,
        IDC_PRIDEJ_POVRCH = 1907,
        IDC_ODEBER_POVRCH = 1908,
        IDC_RESET_POVRCHU = 1910,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 27;
    static constexpr int MIN_INTERVAL = 1;
    static constexpr int MAX_INTERVAL = 90;

    // The prefix object is the settings object's.
    explicit CVxcDlgNastaveni(CVyxNastav& nastaveni, QWidget* rodic = nullptr);
    ~CVxcDlgNastaveni() override;

    // Filled by the caller before the dialog runs and read back after OK (the fourth
    // slope is not shown).
    std::array<double, 4> m_dSklony{20.0, 10.0, 3.0, 0.0};
    // Autosave interval in minutes: CasUkladani when the dialog opens, the edit's whole
    // number after OK.
    int32_t m_nInterval = 5;

    const SeznamPovrchu& Povrchy() const { return m_Povrchy; }
    const std::wstring& TextPredpony() const { return m_strPredpona; }

    // Empties the surfaces combo, adds the working list in its order and selects the first
    // item beginning with the text (none for an empty text).
    void NaplnPovrchy(const std::wstring& vybrat = {});

    // Handlers of the buttons and edits.
    void OnAbout();
    void OnDialogPredpon();
    void OnZmenaPredpony();
    void OnResetSklonu();
    void OnAutomatickeUkladani();
    void OnZmenaIntervalu();
    void OnEditujMaterialy();
    void OnVychoziMaterialy();
    void OnPridejPovrch();
    void OnOdeberPovrch();
    void OnResetPovrchu();
    void OnNapoveda();

    void onOk() override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    // Enter in the surfaces combo adds the typed surface instead of ending the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler; an exception is shown and the dialog stays as it is.
    void Bezpecne(const std::function<void()>& akce);
    void ZobrazPredponuVykresu();
    void ZobrazSklon(std::size_t i);

    CVyxNastav& m_Nastaveni;
    CVyxPredpony* m_pPredpony;
    std::wstring m_strPredpona;
    SeznamPovrchu m_Povrchy;

    std::array<CDoubleEdit*, 3> m_pSklony{};
    std::array<QString, 3> m_ZobrazeneSklony{}; // each slope's text as shown

    std::array<CVyxDblSpinBtnCtrl*, 3> m_pSpinySklonu{};
    CDoubleEdit* m_pInterval = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinIntervalu = nullptr;
    CCheckedEdit* m_pPredpona = nullptr;
    QLabel* m_pPredponaVykresu = nullptr;
    QComboBox* m_pJednotky = nullptr;
    QComboBox* m_pPovrchy = nullptr;
    QCheckBox* m_pAutoUkladani = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pEditujMaterialy = nullptr;
    QPushButton* m_pVychoziMaterialy = nullptr;
    bool m_bPrepisujeInterval = false;
};

// The build date that the About box shows beside the module's version and build.
inline constexpr const wchar_t* DATUM_SESTAVENI = L"May 19 2026";

class CVxcDlgAboutBox : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 100 };
    enum : int { IDC_PROGRAM = 1668, IDC_VERZE = 1992, IDC_DATUM = 1991, IDC_PRO = 1993, IDC_POPIS = 1669 };
    explicit CVxcDlgAboutBox(QWidget* rodic = nullptr);

protected:
    bool initDialog() override;
};

// The settings dialog as the settings object runs it (registered with
// NastavDialogNastaveni by the plug-in).
bool SpustDlgNastaveni(CVyxNastav& nastaveni, HodnotyDialoguNastaveni& hodnoty, QWidget* rodic);
