// The world of the crossing benchmarks: registry, host, settings and a project; 100
// streets each way of 50 sections (a grid in the national coordinates, 2,500 m square),
// with random bends, and an existing network of 1,000 scattered segments.
#pragma once

#include "ZakladSveta.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"

#include "ui/Prompter.h"

#include <random>
#include <string>

namespace vxbench {

// Builds a repeatable project for timing the crossing search. The constructor lays out a designed
// network of bent streets point by point through the helper, then scatters an existing network
// over the same square. Both draw from one seeded generator, so changing the number or order of
// draws in the streets also moves the existing segments.
inline CVyxLomBod* lomKrizeni(CVyxTrasa* t, double x, double y)
{
    auto* bod = new CVyxLomBod(cad::Point2d(x, y), t);
    auto& lomy = t->GetLomy();
    if (!lomy.empty()) {
        CVyxLomBod* posledni = lomy.back();
        posledni->SetDalsi(bod);
        bod->SetPredchozi(posledni);
        // Stationing is a running length: each point takes its predecessor's value plus the
        // distance between them, so points must be added in route order.
        bod->SetStaniceni(posledni->GetStaniceni() + VzdalenostBodu(posledni, bod));
    }
    lomy.push_back(bod);
    bod->AktualizujVazby();
    // The predecessor is refreshed again because it has only now gained a next point.
    if (bod->GetPredchozi())
        bod->GetPredchozi()->AktualizujVazby();
    return bod;
}

struct SvetKrizeni : ZakladSveta {
    SvetKrizeni()
    {
        ui::ScriptedPrompter tichy(souhlas);
        const cad::Point2d O(-745000.0, -1045000.0);
        std::mt19937 nahoda(7);
        std::uniform_real_distribution<double> ohyb(-4.0, 4.0), poloha(0.0, 2500.0), smer(-40.0, 40.0);
        sit = new CVyxSit(projekt.get(), L"Voda", SIT_VODA, 0);
        projekt->PridejSit(sit);
        for (int i = 0; i < 100; ++i) {
            auto* vodorovna = new CVyxTrasa(sit, L"V" + std::to_wstring(i), L"v");
            sit->PridejTrasu(vodorovna);
            auto* svisla = new CVyxTrasa(sit, L"S" + std::to_wstring(i), L"s");
            sit->PridejTrasu(svisla);
            for (int j = 0; j <= 50; ++j) {
                // Break points sit at multiples of 50 m, while crossing streets stay 8.5 to 16.5 m
                // past a multiple of 25, so no crossing falls on a break point.
                lomKrizeni(vodorovna, O.x + 50.0 * j, O.y + 25.0 * i + 12.5 + ohyb(nahoda));
                lomKrizeni(svisla, O.x + 25.0 * i + 12.5 + ohyb(nahoda), O.y + 50.0 * j);
            }
        }
        auto* xsit = new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0);
        projekt->PridejXSit(xsit);
        for (int i = 0; i < 1000; ++i) {
            const cad::Point2d a(O.x + poloha(nahoda), O.y + poloha(nahoda));
            // Each offset is at most 40 m, so a segment is under 57 m long and may stick out of
            // the square.
            auto* u = new CVyxXUsek(xsit, a, a + cad::Vector2d(smer(nahoda), smer(nahoda)));
            xsit->VlozUsek(u);
        }
    }
    CVyxSit* sit = nullptr;
};

} // namespace vxbench
