/*
 * Holds the pointer to the installed main dialog and the list of observers told when a model
 * object goes. HlavniDialog() falls back to a static empty object, so callers need no null check.
 * OznamZanikObjektu clears the project's own references first, then tells the observers.
 */
#include "_Cut/CVyxHlavniDialog.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxFunkce.h"

#include <algorithm>
#include <vector>

namespace {

class CPrazdnyDialog final : public CVyxHlavniDialog {
public:
    bool Existuje() const override { return false; }
};

CPrazdnyDialog g_prazdny;
CVyxHlavniDialog* g_pHlavniDialog = nullptr;
// Few (the main dialog, a test): a vector walked in order.
std::vector<CVyxPozorovatelZaniku*> g_Pozorovatele;

}  // namespace

bool CVyxHlavniDialog::VyberTrasu(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana)
{
    if (kandidati.empty())
        VYX_THROW("Předaný vektor tras je NULL neb prázdný");
    return OtevriVyberTrasy(kandidati, sit, vybrana);
}

CVyxHlavniDialog& HlavniDialog()
{
    return g_pHlavniDialog ? *g_pHlavniDialog : static_cast<CVyxHlavniDialog&>(g_prazdny);
}

void NastavHlavniDialog(CVyxHlavniDialog* dialog)
{
    g_pHlavniDialog = dialog;
}

void PridejPozorovateleZaniku(CVyxPozorovatelZaniku* pozorovatel)
{
    if (pozorovatel && std::find(g_Pozorovatele.begin(), g_Pozorovatele.end(), pozorovatel) == g_Pozorovatele.end())
        g_Pozorovatele.push_back(pozorovatel);
}

void OdeberPozorovateleZaniku(CVyxPozorovatelZaniku* pozorovatel)
{
    std::erase(g_Pozorovatele, pozorovatel);
}

void OznamZanikObjektu(const CVyxObj* objekt) noexcept
{
    // When the project itself is going, its own references are left alone, since it is already
    // being destroyed.
    if (g_pProject && objekt != g_pProject) {
        if (g_pProject->GetVybranyObjekt() == objekt)
            g_pProject->SetVybranyObjekt(nullptr);
        for (int i = 0; i < 2; ++i)
            if (g_pProject->GetDialogObjekt(i) == objekt)
                g_pProject->SetDialogObjekt(i, nullptr);
    }
    // An observer may register or leave while it is told (a page closing): walk a copy.
    if (g_Pozorovatele.empty())
        return;
    CVyxPozorovatelZaniku* const* zacatek = g_Pozorovatele.data();
    const std::size_t pocet = g_Pozorovatele.size();
    // Nothing is read from the list after this call, so a single observer may remove itself
    // without a copy.
    if (pocet == 1) {
        zacatek[0]->ObjektZanika(objekt);
        return;
    }
    const std::vector<CVyxPozorovatelZaniku*> kopie(zacatek, zacatek + pocet);
    // An observer that left during an earlier call may be gone, so its address is looked up in the
    // live list first. With A, B and C registered, if A removes B, only A and C are told.
    for (CVyxPozorovatelZaniku* p : kopie)
        if (std::find(g_Pozorovatele.begin(), g_Pozorovatele.end(), p) != g_Pozorovatele.end())
            p->ObjektZanika(objekt);
}
