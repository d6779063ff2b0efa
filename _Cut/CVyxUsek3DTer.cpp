// Terrain points of a section from the project's 3D terrains.
#include "_Cut/CVyxUsek.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"

#include <algorithm>
#include <vector>

void CVyxUsek::GenerujBodyZ3DTerenu(Ter3D::Base3dTer& teren)
{
    const int vrstva = teren.GetVrstva();
    if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    const cad::Point2d a = GetPocatek(), b = GetKonec();
    Ter3D::KontejnerRezu rez;
    teren.RezTerenem(a, b, rez);
    // The container has no order: the points go in along the section.
    std::vector<std::pair<cad::Point2d, double>> body(rez.begin(), rez.end());
    std::sort(body.begin(), body.end(), [&](const auto& p, const auto& q) {
        return p.first.distanceTo(a) < q.first.distanceTo(a);
    });
    for (const auto& [poloha, vyska] : body) {
        CVyxTerBod* novy = nullptr;
        if (!PridejTerBod(poloha, novy, TYP_BODU_3D, false) || !novy)
            continue;
        if (CVyxTer* ter = novy->GetTer()) {
            if (ter->GetVyska(vrstva) != vyska)
                novy->SetModified(ZMENA_BODU_TERENY);
            ter->SetVyska(vrstva, vyska, vyska != NEZADANO ? TER_3D : 0);
        }
        novy->SetVPasech(false);
    }
}
