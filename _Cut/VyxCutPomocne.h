// Small helpers that many sources of the model share: the command-line print, the point
// tolerance of plan positions, the remembered answers of warnings, the settings' switches
// and the plan point of a 3D point.
#pragma once

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"   // TOLERANCE_BODU

#include "cad/Geometry.h"
#include "host/Host.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Prints on the host's command line; without a host (tests, batch runs) nothing.
inline void TiskniNaPrikazovyRadek(std::wstring_view text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(text);
}

// The settings' point tolerance; fixed at 0.04 drawing units for the plug-in's life.
inline const cad::Tolerance& ToleranceBodu()
{
    static const cad::Tolerance tol(TOLERANCE_BODU, TOLERANCE_BODU);
    return tol;
}

// A warning with a "Již více nezobrazovat" box shows until the user ticks it once.
inline bool VarovaniZapnuto(int32_t cislo)
{
    const CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    return !nastaveni || !nastaveni->JeOdpoved(cislo);
}

inline void VypniVarovani(int32_t cislo, int32_t odpoved)
{
    if (CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance())
        if (!nastaveni->JeOdpoved(cislo))
            nastaveni->ZapamatujOdpoved(cislo, odpoved);
}

// Whether showing an object zooms the view to it.
inline bool ZoomovatNaObjekt() { return g_pSettings && (g_pSettings->Glob_prepinace & PREP_ZOOMUJ) != 0; }

// The loaded settings; drawing without them would read null ids.
inline CVyxNastav& NacteneNastaveni()
{
    if (g_pSettings == nullptr)
        VYX_THROW("Nastavení programu nejsou načtena");
    return *g_pSettings;
}

inline cad::Point2d BodVPlanu(const cad::Point3d& p) { return cad::Point2d(p.x, p.y); }

// A plan point of an entity in a block reference, taken into the drawing's plan.
inline cad::Point2d TransformujDoPlanu(const cad::Matrix3d* m, const cad::Point2d& p, double z = 0.0)
{
    return m ? BodVPlanu(*m * cad::Point3d(p.x, p.y, z)) : p;
}

// A folder path with the separator at its end, once.
inline std::wstring SOddelovacemNaKonci(std::wstring cesta)
{
    constexpr wchar_t oddelovac = std::filesystem::path::preferred_separator;
    if (cesta.empty() || cesta.back() != oddelovac)
        cesta.push_back(oddelovac);
    return cesta;
}
