// The layer prefix: the global prefix of the maker's products and the prefix that the
// current drawing was drawn with, with the choices of the prefix dialog remembered for as
// long as the settings object lives. The settings object holds one.
#pragma once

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
