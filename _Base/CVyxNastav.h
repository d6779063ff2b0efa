// The settings object of the plug-in: one instance from start-up to unload, reached
// through g_pSettings. Read from the registry when it is created; Uloz writes it back
// (the unload calls it, and the destructor does when nobody did).
#pragma once

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxPredpony.h"

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CProgressWindow;
class CVyxNastav;
class QWidget;

// What the settings dialog takes from its caller and hands back after OK: the three
// slopes shown (the fourth is hidden) and the autosave interval in minutes.
struct HodnotyDialoguNastaveni {
    std::array<double, 4> sklony{20.0, 10.0, 3.0, 0.0};
    int32_t casUkladani = 5;
};
// Runs the settings dialog modally over the settings object; true after OK. The dialog
// lives above this library: the plug-in registers it at start-up (null: none).
using SpousteniDialoguNastaveni = bool (*)(CVyxNastav& nastaveni, HodnotyDialoguNastaveni& hodnoty, QWidget* rodic);
void NastavDialogNastaveni(SpousteniDialoguNastaveni spusteni);

// Bits of Glob_prepinace.
enum : int32_t {
    PREP_ZOOMUJ = 0x1,
    PREP_FILTRUJ_MATERIALY = 0x2,
    PREP_VSECHNY_BODY = 0x4,
    PREP_UCHOPENI = 0x8,
    PREP_ZAROVNAVAT_POPISY = 0x40,
    PREP_REGENEROVAT_PO_NACTENI = 0x80,
    PREP_KRIZENI_PO_NACTENI = 0x100,
    PREP_VAROVAT_VYSKY = 0x200,
    PREP_REZY_PRIPOJEK_POD = 0x400,
    PREP_ZOOMUJ_NA_REZ = 0x800,
    PREP_UKLADAT_PRI_ZAVRENI = 0x1000,
    PREP_AUTOMATICKE_UKLADANI = 0x2000,
    PREP_BILE_POZADI = 0x4000,
};
inline constexpr int32_t VYCHOZI_PREPINACE = 1410;

// Surfaces ordered by their UTF-16 units, as the registry text lists them.
struct PorovnaniUtf16 {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// The state of one tab page of the main dialog: a value the page keeps and the widths of
// its tree list's columns.
struct StavDialogu {
    int32_t hodnota = 0;
    SirkySloupcu sirky;
};

struct ObdelnikOkna {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // The frame's thickness above and below the client area when the rectangle was taken: a
    // window made anew knows its frame only once it shows.
    int32_t ramNahore = 0, ramDole = 0;
};

class CVyxNastav : public CVyxBaseNastav {
public:
    // Throws CVyxException when an instance exists already.
    CVyxNastav();
    // Writes the registry unless Uloz did (failures then go to the command line).
    ~CVyxNastav();

    // Writes every stored setting and the global layer prefix. Every value is tried; the
    // first failure is thrown afterwards as CVyxException.
    void Uloz();

    // Saves the working locale (a second save replaces the first); ObnovLocale puts the
    // saved one back and forgets it, and does nothing when none is saved.
    void UlozLocale();
    void ObnovLocale();

    // Splits at ";": every ";" ends one surface, text after the last one is dropped.
    void NastavPovrchyZRetezce(const std::wstring& text);
    std::wstring PovrchyJakoRetezec() const;

    // Default service-connection slope in per mille of a network kind and subtype (a
    // sewer of a pressure subtype counts as water).
    float VychoziSklonPripojky(int32_t druh, int32_t podtyp) const;

    bool JePrepinac(int32_t bit) const { return (Glob_prepinace & bit) != 0; }

    // The settings dialog over this object with the slopes and the autosave interval
    // copied in; OK sets NASTAVENO and takes them back. False after Cancel and when no
    // dialog is registered.
    bool SpustDialog(QWidget* rodic = nullptr);

    bool NASTAVENO = false;
    std::map<int32_t, ParametrySite> m_Faktory;         // per-kind factors, not stored
    std::array<float, 4> m_Sklony{20.0f, 10.0f, 3.0f, 0.0f}; // Sklon0..2 and a fourth 0
    std::unique_ptr<CProgressWindow> m_pPrubeh;         // progress of a long operation
    cad::Tolerance m_Tol{0.04, 0.04};                   // plan positions of points
    std::array<cad::ObjectId, 2> m_idTextovychStylu;   // VX_TXT_MALY, VX_TXT_VELKY
    std::array<cad::ObjectId, 18> m_idHladinProfilu;
    std::array<cad::ObjectId, 2> m_idHladinDalsich;
    std::array<cad::ObjectId, 4> m_idHladinSite;
    int32_t TypJednotek = 0;    // 0 "mm", 1 " m", 2 " cm"
    int32_t CasUkladani = 5;    // minutes
    std::array<cad::ObjectId, 12> m_idBloku;
    double m_dMeritkoPopisu = 1.0;
    std::optional<std::string> m_UlozenyLocale;
    int32_t Glob_prepinace = VYCHOZI_PREPINACE;
    uint8_t m_nPriznakDat = 1;
    std::optional<ObdelnikOkna> m_RectHlavnihoDialogu;  // not stored
    // The columns of the connections table chosen with "Formát..." (the page's bits); not
    // stored: they hold while the module is loaded, past the page rebuilt at every VC.
    std::optional<uint32_t> m_SloupceTabulkyPripojek;
    std::array<StavDialogu, POCET_STRANEK_DIALOGU> m_StavyDialogu;
    std::set<int32_t> m_ZobrazeneTereny{0, 1, 2};       // 0 PT, 1 UT, 2 HTU, 3 4.Ter
    int32_t m_nAktualniStranka = 0;
    CVyxPredpony m_Predpony;
    int32_t TypHloubky = 0;
    std::set<std::wstring, PorovnaniUtf16> m_Povrchy;

    static constexpr const wchar_t* VYCHOZI_POVRCHY =
        L"Chodník - asfalt;Chodník - dlažba;Komunikace - asfalt;Nezp. komunikace;Zatravňovací dlažba;Zeleň;";

private:
    void Nacti();
    bool m_bUlozeno = false;
};

// Object snaps while the user picks, only while switch 0x8 is on: NastavOsmode sets
// OSMODE, ObnovOsmode sets it back to the remembered value (0). True when the host took it.
bool NastavOsmode(int16_t hodnota);
bool ObnovOsmode();
