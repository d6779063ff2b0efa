// Terrain points of a section from the project's 3D terrains.
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxGenerovani3D.h"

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
        // The new point may share the record of another route's point at its place: a
        // height typed there is the user's and stays.
        CVyxTer* ter = novy->GetTer();
        if (ter && !(ter->GetPriznak(vrstva) & TER_UZIVATEL)) {
            if (ter->GetVyska(vrstva) != vyska)
                novy->SetModified(ZMENA_BODU_TERENY);
            ter->SetVyska(vrstva, vyska, vyska != NEZADANO ? TER_3D : 0);
        }
        novy->SetVPasech(false);
    }
}

// The original queries the whole terrain: its grid index gives what a copy cut to the
// section's rectangle would give (the same triangles in the same order), without copying.
void FceGeneruj3dTereny::NastavBod(CVyxBod* bod, int vrstva)
{
    if (!bod || !bod->GetTer())
        return;
    ++m_nPocet;
    const double vyska = m_Teren.VyskaVBode(bod->GetPoloha());
    if (vyska == NEZADANO)
        return;
    if (!m_bPrepsat && (bod->GetPriznakTerenu(vrstva) & TER_UZIVATEL))
        return;
    bod->NastavTeren(vrstva, vyska, TER_3D);
}

bool FceGeneruj3dTereny::operator()(CVyxUsek* usek)
{
    const int vrstva = m_Teren.GetVrstva();
    if (!usek || vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU || m_Teren.GetPocet() == 0)
        return true;
    NastavBod(usek->GetLomBod(), vrstva);
    if (CVyxLomBod* konec = usek->GetKoncovyBod(); konec && !konec->GetDalsi())
        NastavBod(konec, vrstva);
    // Copied first: the walk must not see the points it adds.
    const std::vector<CVyxTerBod*> body(usek->GetBody().begin(), usek->GetBody().end());
    for (CVyxTerBod* bod : body)
        NastavBod(bod, vrstva);
    usek->GenerujBodyZ3DTerenu(m_Teren);
    return true;
}
