// The layer prefix: the global prefix of the maker's products and the prefix that the
// current drawing was drawn with, with the choices of the prefix dialog remembered for as
// long as the settings object lives. The settings object holds one.
#pragma once

#include <optional>
#include <set>
#include <string>

class CVyxPredpony {
public:
    // The global prefix as it is read at start: PREDPONA of "Software\Pilverando\Common",
    // else of "Software\Pilverando\VyxCut\Nastaveni", else "QU".
    static std::wstring NactiGlobalniPredponu();
    static constexpr const wchar_t* VYCHOZI_PREDPONA = L"QU";

    // Drawing prefix empty; the fingerprint of the current drawing (empty without one).
    explicit CVyxPredpony(std::wstring globalniPredpona);
    // The last object made is the one the layer names use (the settings object's);
    // destroying it falls back to a module-wide one.
    ~CVyxPredpony();
    CVyxPredpony(const CVyxPredpony&) = delete;
    CVyxPredpony& operator=(const CVyxPredpony&) = delete;

    // The drawing's prefix (a drawing without one takes the global prefix, written into it).
    std::wstring DejPredponuVykresu();
    // The prefix to use now: asks with the dialog when the drawing's prefix differs from
    // the global one (or applies the remembered choices); Cancel keeps the drawing's.
    std::wstring DejPredponu();
    // The global prefix after OK; nothing after Cancel or when the remembered choices
    // were applied. danaGlobalni: opened from the settings dialog with its own prefix.
    std::optional<std::wstring> ZobrazDialog(const std::wstring* danaGlobalni = nullptr);
    // Applies the remembered choices: renames the layers, re-sets the drawing's prefix.
    void Proved();
    void NastavPredponuVykresu(const std::wstring& predpona);
    // DejPredponu() + "_" + name.
    std::wstring JmenoHladiny(const std::wstring& nazev);

    // Writes the global prefix to PREDPONA of "Software\Pilverando\Common"; throws
    // CVyxException when the registry refuses. The settings object calls it when it
    // stores itself at unload.
    void UlozGlobalniPredponu() const;

    std::wstring m_strGlobalni;    // global prefix
    std::wstring m_strVykresu;     // prefix read from or written to the current drawing
    std::wstring m_strOtisk;       // fingerprint GUID of the drawing whose prefix is held
    bool m_bNeptat = false;        // apply the remembered choices without the dialog
    bool m_bPouzitGlobalni = true; // the prefix to use: global (true) or the drawing's
    bool m_bPrenastavitVykres = true;
    bool m_bPrejmenovatHladiny = true;
    bool m_bIDalsiPredpony = false;
    std::set<std::wstring> m_DalsiPredpony; // other layer families found in the drawing
};

// The fingerprint GUID of the current drawing, empty when no drawing is open.
std::wstring DejOtiskVykresu();
