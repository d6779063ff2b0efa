#include "_Cut/CVyxTerenyRozsahu.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Cut/CVyxUsek.h"

#include <unordered_set>

namespace {

// The copy of one layer into another at every point of a scope.
class cDuplikujTereny : public CVyxBaseUsek::fceBaseBod {
public:
    cDuplikujTereny(int zdroj, int cil, bool vse) : m_nZdroj(zdroj), m_nCil(cil), m_bVse(vse) {}
    bool operator()(CVyxBod* bod) override
    {
        if (!bod || !bod->GetTer())
            return true;
        const double vyska = bod->GetVyskaTerenu(m_nZdroj);
        const int32_t puvod = bod->GetPriznakTerenu(m_nZdroj);
        if (vyska == NEZADANO || puvod == TER_ZADNA)
            return true;
        if (!m_bVse && bod->GetVyskaTerenu(m_nCil) != NEZADANO && bod->GetPriznakTerenu(m_nCil) > TER_INTERPOLACE)
            return true;
        const int32_t stary = bod->GetPriznakTerenu(m_nCil);
        const bool vyskaJina = bod->NastavTeren(m_nCil, vyska, puvod);
        // The same height of another origin is a change to save too (the model reports
        // only a height that differs).
        if (!vyskaJina && bod->GetPriznakTerenu(m_nCil) != stary)
            bod->SetModified(ZMENA_BODU_TERENY);
        if (vyskaJina || bod->GetPriznakTerenu(m_nCil) != stary)
            m_Zmenene.insert(bod->GetTer());
        return true;
    }
    // The records whose target height or origin the copy changed.
    std::unordered_set<const CVyxTer*> m_Zmenene;

private:
    int m_nZdroj, m_nCil;
    bool m_bVse;
};

class cSmazBodyVrstvy : public CVyxBaseUsek::fceBaseUsek {
public:
    explicit cSmazBodyVrstvy(int vrstva) : m_nVrstva(vrstva) {}
    bool operator()(CVyxUsek* usek) override
    {
        const std::vector<CVyxTerBod*> body(usek->GetBody().begin(), usek->GetBody().end());
        for (CVyxTerBod* bod : body) {
            if (bod->GetTypBodu() != TYP_BODU_3D || bod->GetDruhyTerBod() || bod->GetPriznakTerenu(m_nVrstva) != TER_3D)
                continue;
            if (!bod->GetPripojky().empty() || !bod->GetChranicky().empty() || bod->GetXis())
                continue;
            bool jina = false;
            for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
                jina = jina || (v != m_nVrstva && bod->GetPriznakTerenu(v) == TER_3D);
            if (!jina)
                usek->SmazBod(bod);
        }
        return true;
    }

private:
    int m_nVrstva;
};

} // namespace

std::vector<CVyxBaseCont*> TrasyRozsahu(CVyxBaseCont* kontejner, uint32_t filtr)
{
    std::vector<CVyxBaseCont*> trasy;
    if (!kontejner)
        return trasy;
    if (kontejner->JeDruhu(ccTrasa | ccPripojka)) {
        trasy.push_back(kontejner);
        return trasy;
    }
    for (const auto& [nazev, potomek] : kontejner->GetPotomci()) {
        if (!potomek)
            continue;
        if (potomek->JeDruhu(ccTrasa | ccPripojka)) {
            if (potomek->GetDruh() & filtr)
                trasy.push_back(potomek);
        } else {
            const std::vector<CVyxBaseCont*> dalsi = TrasyRozsahu(potomek, filtr);
            trasy.insert(trasy.end(), dalsi.begin(), dalsi.end());
        }
    }
    return trasy;
}

void KopirujTerenyRozsahu(CVyxBaseCont& kontejner, int zdroj, int cil, bool vsechny, uint32_t filtr)
{
    for (CVyxBaseCont* trasa : TrasyRozsahu(&kontejner, filtr)) {
        cDuplikujTereny fce(zdroj, cil, vsechny);
        trasa->ProjdiBody(fce, 0xE0);
        // The heights derived from the copied ones follow, also on the routes of other
        // points on the changed records (a connection starting at a joint), and a typed
        // height the copy made an interpolated one anchors no more.
        if (auto* t = dynamic_cast<CVyxTrasa*>(trasa))
            PrepocitejTerenyOd(*t, cil, fce.m_Zmenene);
        else
            trasa->InterpolujTereny(cil);
    }
}

void SmazBodyVrstvy(CVyxBaseCont& kontejner, int vrstva)
{
    cSmazBodyVrstvy smaz(vrstva);
    kontejner.ProjdiUseky(smaz);
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
        kontejner.PrepocitejTereny(v);
}
