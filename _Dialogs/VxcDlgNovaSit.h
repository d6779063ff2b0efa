// The new-network dialog (dialog 115, "Zadání parametrů sítě") in which the user sets the
// parameters of a designed network, and its layers dialog (dialog 527, "Hladiny pro popisy
// a geometrii") behind the button "Hladiny...".
//
// The main dialog fills the members before the dialog runs and takes them after OK; the
// three helpers NaplnZeSite, VytvorSit and ZapisDoSite do both for it. The dialog itself
// changes the model only through "Všem..." (the SO text of every route or connection of an
// edited network), which Cancel does not undo.
#pragma once

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCheckedEdit;
class CVyxColorComboBox;
class CVyxCut;
class CVyxSit;
class QLineEdit;
class QPushButton;

class CVxcDlgNovaSit : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 115 };
    enum : int {
        IDC_NAZEV = 1000,
        IDC_SO_TRASY = 1001,
        IDC_SO_PRIPOJKY = 1002,
        IDC_PODTYP0 = 1004,          // 1004-1006
        IDC_DRUH0 = 1010,            // 1010-1018, 1 << (id - 1010)
        IDC_PREDPONA_TRAS = 1021,
        IDC_PREDPONA_PRIPOJEK = 1024,
        IDC_CISLICE = 1038,
        IDC_PISMENA = 1039,
        IDC_SKUPINA_PODTYPU = 1364,
        IDC_KRYTI = 1608,            // 1608-1610: depth mode 0-2
        IDC_K_OSE = 1609,
        IDC_KE_DNU = 1610,
        IDC_KOTY = 1650,
        IDC_POPIS_XIS = 1660,
        IDC_KACENA = 1711,
        IDC_SO_TRASY_VSEM = 1737,
        IDC_SO_PRIPOJKY_VSEM = 1738,
        IDC_POPISEK_NAZVU = 1739,
        IDC_HLADINY = 1986,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int POCET_DRUHU = 9; // Kolektor is not offered
    static constexpr int KONTEXT_NAPOVEDY = 25;
    static constexpr int MAX_NAZEV = 40;
    static constexpr int MAX_PREDPONA_TRAS = 2;
    static constexpr int MAX_PREDPONA_PRIPOJEK = 3;
    static constexpr int MAX_SO = 10;
    static constexpr int POCET_HLADIN = 6;
    // The headers the main dialog gives for a new and for an edited network.
    static constexpr const wchar_t* ZAHLAVI_NOVA = L"Zadej parametry nové sítě";
    static constexpr const wchar_t* ZAHLAVI_UPRAVA = L"Oprav parametry stávající sítě";
    static constexpr const wchar_t* TEXT_ODMITNUTI = L"Název je prázdný nebo síť se zadaným názvem již existuje!!";

    explicit CVxcDlgNovaSit(const std::wstring& zahlavi = ZAHLAVI_NOVA, QWidget* rodic = nullptr);
    ~CVxcDlgNovaSit() override;

    // --- the members the caller sets and takes
    int32_t m_iTypSite = SIT_KAN_SPL;        // kind bit 1 << 0 .. 1 << 8
    std::wstring m_strNazev;                 // at most 40 characters; trimmed by OK
    int32_t m_iCislovani = 0;                // 0 digits, 1 letters
    int32_t m_iPopisKrizeni = CVyxBaseSit::VYCHOZI_POPIS_KRIZENI;  // crossing-label flags
    std::wstring m_strPredponaTras;          // at most 2 characters
    std::wstring m_strPredponaPripojek;      // at most 3 characters
    std::wstring m_strSOTras;                // at most 10 characters
    std::wstring m_strSOPripojek;            // at most 10 characters
    std::array<std::wstring, POCET_HLADIN> m_Hladiny;   // names without the layer prefix
    std::array<int32_t, POCET_HLADIN> m_BarvyHladin{};  // colour indices
    int32_t m_iPodtyp = 0;                   // 0-2
    int32_t m_iTypHloubky = 0;               // 0 cover, 1 axis, 2 invert
    CVyxSit* m_pSit = nullptr;               // the edited network or the new one's model
    bool m_bNova = true;                     // a new network (clear when editing)
    bool m_bNazevUpraven = false;            // the user typed in the name edit; set for editing

    // Stores the network and the flag, sets the name-edited flag when editing, and runs the
    // dialog modally; the dialog's result.
    int Run(CVyxSit* sit, bool nova);

    // --- helpers of the main dialog
    // Fills the members from a network. Editing (nova false): every value the dialog edits,
    // the network becomes the edited one and the name counts as edited. A new network
    // modelled on it (nova true): its name, kind, subtype, the six layers and colours, the
    // depth mode and the crossing-label flags with bit 0x100 added; not its prefixes, its
    // numbering or its SO texts.
    void NaplnZeSite(CVyxSit& sit, bool nova);
    // A new network of the project built from the members (name, kind, subtype, prefixes,
    // numbering, SO texts, the six layers and colours, depth mode, crossing-label flags),
    // ready for CVyxCut::PridejSit; the caller owns it until it is added.
    std::unique_ptr<CVyxSit> VytvorSit(CVyxCut& projekt) const;
    // Writes the members into an edited network: the trimmed name (SetName), the SO texts
    // (each marks 0x10 only when it changed), kind, prefixes, numbering, layers, colours,
    // depth mode and crossing-label flags, the subtype (0x10 when it changed), finally 0x1.
    // False when SetName refused the name; the rest is written all the same.
    bool ZapisDoSite(CVyxSit& sit) const;

    // --- handlers of the controls
    void OnDruhSite(int id);
    void OnZmenaNazvu();
    void OnKacena();
    void OnKoty();
    void OnPopisXis();
    void OnSOTrasVsem();
    void OnSOPripojekVsem();
    void OnHladiny();
    void OnNapoveda();

    // The names and colours of a kind's six layers by default.
    static void VychoziHladiny(const DruhSite& druh, std::array<std::wstring, POCET_HLADIN>& nazvy,
                               std::array<int32_t, POCET_HLADIN>& barvy);

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    // Runs a handler; an exception is shown and the dialog stays as it is.
    void Bezpecne(const std::function<void()>& akce);
    // The SO text of every child of the kind of the edited network.
    void NastavSOVsem(uint32_t druh, int idTextu);

    CCheckedEdit* m_pNazev = nullptr;
};

class CVxcDlgNovaSitHladiny : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 527 };
    enum : int {
        IDC_HLADINA0 = 1280,   // 1280 + i: the name of layer i
        IDC_BARVA0 = 1286,     // 1286 + i: its colour
        IDC_STANDARDNI = 1292,
    };
    static constexpr int POCET_HLADIN = CVxcDlgNovaSit::POCET_HLADIN;

    // The network's kind bit.
    explicit CVxcDlgNovaSitHladiny(int32_t typSite, QWidget* rodic = nullptr);
    ~CVxcDlgNovaSitHladiny() override;

    // Six layer names, without the layer prefix, in the order of the network's layers.
    std::array<std::wstring, POCET_HLADIN> m_Hladiny;
    // The colour lists hold the colours (7 until set).
    void NastavBarvu(int i, int32_t barva);
    int32_t Barva(int i) const;
    CVyxColorComboBox* SeznamBarev(int i) const { return m_pBarvy.at(static_cast<std::size_t>(i)); }

    // 1292: the kind's default names and colours.
    void OnStandardni();

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    int32_t m_iTypSite;
    std::array<CVyxColorComboBox*, POCET_HLADIN> m_pBarvy{};
};
