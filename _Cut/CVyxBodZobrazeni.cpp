// Showing a point of a route to the user while a dialog works with it: in plan, and in
// the drawn longitudinal profile. Temporary graphics only; the drawing does not change.
#include "_Cut/CVyxBod.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/VyxDraw.h"

#include <algorithm>

namespace {

bool prepinac(int32_t maska) { return g_pSettings && (g_pSettings->Glob_prepinace & maska); }

} // namespace

void CVyxBod::UkazVeVykresu()
{
    const cad::Point2d poloha = GetPoloha();
    ZoomNaBod();
    if (CVyxTrasa* trasa = GetTrasa())
        trasa->UkazTrasu(-1, 1);
    NakresliDocasnyRamecek(poloha, 2);
    // Outside the document window the cursor stays where it is.
    NastavKurzorNaBod(cad::Point3d(poloha.x, poloha.y, 0.0));
}

void CVyxBod::ZvyrazniVRezu(int barva)
{
    CVyxTrasa* trasa = GetTrasa();
    if (!trasa)
        return;
    const CVyxRez& rez = trasa->GetRez();
    // The profile where its block stands: the user may have moved it since it was drawn.
    const cad::Point2d poloha = trasa->PolohaRezu();
    const double s = GetStaniceni();
    const double x = rez.XStaniceni(s, false) + poloha.x;
    // A missing level starts the line at the datum, a missing terrain ends it 8 above its
    // start: at -1000 m it would reach kilometres below the profile and the zoom with it.
    // The datum the profile draws the point in: a change at a route's last point is not
    // the point's.
    const double sr = rez::SRBodu(rez, *this);
    const double niveleta = GetNiveleta(true) != NEZADANO ? GetNiveleta(true) : sr;
    const double teren = GetTer() && GetTer()->GetMaxVyska() != NEZADANO ? GetTer()->GetMaxVyska() : niveleta;
    const cad::Point2d p1(x, rez::YProSR(rez, niveleta, sr) + poloha.y);
    const cad::Point2d p2(x, rez::YProSR(rez, teren, sr) + poloha.y + 8.0);
    if (prepinac(PREP_ZOOMUJ_NA_REZ)) {
        trasa->ZoomNaProfil(poloha);
    } else {
        // The top of the table under the profile, and the line's upper end.
        const cad::Point2d stul(x, rez.VyskaPasu() + 20.0 + poloha.y);
        if (!JeBodVeZobrazeni(stul) || !JeBodVeZobrazeni(p2))
            ZoomOkno(cad::Point2d(std::min(stul.x, p2.x), std::min(stul.y, p2.y)),
                     cad::Point2d(std::max(stul.x, p2.x), std::max(stul.y, p2.y)), true, 1);
    }
    NakresliDocasnouUsecku(p1, p2, barva, 25);
}
