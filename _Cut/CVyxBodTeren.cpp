// Terrain heights at the points of a route: a height is fixed (typed by the user or taken
// from a 3D terrain) or derived, interpolated by station between the nearest fixed points
// of its layer.
#include "_Cut/CVyxBod.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool JePevna(const CVyxBod* bod, int vrstva) { return (bod->GetPriznakTerenu(vrstva) & TER_PEVNA) != 0; }

// The route's first break point when its height of the layer is an interpolated one (an
// anchor of last resort behind a point); none otherwise.
CVyxLomBod* PrvniInterpolovany(CVyxBod* bod, int vrstva)
{
    CVyxTrasa* trasa = bod->GetTrasa();
    if (!trasa || trasa->GetLomy().empty())
        return nullptr;
    CVyxLomBod* prvni = trasa->GetLomy().front();
    return prvni && (prvni->GetPriznakTerenu(vrstva) & TER_INTERPOLACE) ? prvni : nullptr;
}

// Stores an interpolated height (flag 0 for exactly -1000), marking the point when the
// height differs.
void UlozInterpolaci(CVyxBod* bod, int vrstva, double vyska)
{
    CVyxTer* ter = bod->GetTer();
    if (!ter)
        return;
    const int32_t priznak = vyska == NEZADANO ? TER_ZADNA : TER_INTERPOLACE;
    const double stara = ter->GetVyska(vrstva);
    ter->SetVyska(vrstva, vyska, priznak);
    if (stara != vyska)
        bod->SetModified(ZMENA_BODU_TERENY);
}

bool PlatnaVrstva(int vrstva) { return vrstva >= 0 && vrstva < POCET_VRSTEV_TERENU; }

// Collects the derived heights of a walk up to the next fixed point (which stops it), or
// up to the route's first break point while it anchors with an interpolated height.
class SberOdvozenych : public CVyxBaseUsek::fceBaseBod {
public:
    SberOdvozenych(int vrstva, const CVyxBod* kotva) : m_nVrstva(vrstva), m_pKotva(kotva) {}
    bool operator()(CVyxBod* bod) override
    {
        if (JePevna(bod, m_nVrstva) || bod == m_pKotva)
            return true;
        if (bod->GetPriznakTerenu(m_nVrstva) & TER_INTERPOLACE)
            m_Body.push_back(bod);
        return false;
    }
    std::vector<CVyxBod*> m_Body;

private:
    int m_nVrstva;
    const CVyxBod* m_pKotva;
};

// Counts, for the records of the derived heights about to go, the points outside that list
// standing on them (a record is shared by every point at its place).
class CiziUzivateleZaznamu : public CVyxBaseUsek::fceBaseBod {
public:
    CiziUzivateleZaznamu(const std::unordered_set<const CVyxBod*>& vlastni,
                         std::unordered_map<const CVyxTer*, int>& pocty)
        : m_Vlastni(vlastni), m_Pocty(pocty)
    {
    }
    bool operator()(CVyxBod* bod) override
    {
        auto it = m_Pocty.find(bod->GetTer());
        if (it != m_Pocty.end() && !m_Vlastni.count(bod))
            ++it->second;
        return true;
    }

private:
    const std::unordered_set<const CVyxBod*>& m_Vlastni;
    std::unordered_map<const CVyxTer*, int>& m_Pocty;
};

} // namespace

void VymazOdvozeneVysky(const std::vector<CVyxBod*>& body, int vrstva,
                        const std::map<CVyxTer*, std::vector<CVyxBod*>>* odkazy)
{
    if (body.empty() || !PlatnaVrstva(vrstva))
        return;
    std::unordered_set<const CVyxBod*> vlastni(body.begin(), body.end());
    std::unordered_map<const CVyxTer*, int> pocty;
    CVyxCut* projekt = nullptr;
    for (CVyxBod* bod : body)
        if (CVyxTer* ter = bod->GetTer()) {
            pocty.emplace(ter, 0);
            if (!projekt)
                projekt = ter->GetProjekt();
        }
    if (!projekt)
        projekt = g_pProject;
    // Another point standing on the record may derive its height rightly from anchors of
    // its own route: the record keeps it.
    if (odkazy) {
        for (auto& [ter, pocet] : pocty)
            if (auto it = odkazy->find(const_cast<CVyxTer*>(ter)); it != odkazy->end())
                for (const CVyxBod* bod : it->second)
                    if (!vlastni.count(bod))
                        ++pocet;
    } else if (projekt) {
        CiziUzivateleZaznamu pocitej(vlastni, pocty);
        projekt->ProjdiBody(pocitej, ccLomBod | ccTerBod | ccDruhyTerBod);
    }
    for (CVyxBod* bod : body) {
        CVyxTer* ter = bod->GetTer();
        if (!ter || !(ter->GetPriznak(vrstva) & TER_INTERPOLACE) || (ter->GetPriznak(vrstva) & TER_PEVNA))
            continue;
        if (pocty[ter] > 0)
            continue;
        const bool mela = ter->GetVyska(vrstva) != NEZADANO;
        ter->SetVyska(vrstva, NEZADANO, TER_ZADNA);
        if (mela)
            bod->SetModified(ZMENA_BODU_TERENY);
    }
}

void CVyxBod::PrepocitejOkoliTerenu(int vrstva)
{
    if (!PlatnaVrstva(vrstva) || !m_pTer)
        return;
    // A height here lies on the line between the anchors (or is one): both stretches
    // follow it.
    if (m_pTer->GetVyska(vrstva) != NEZADANO) {
        InterpolateTerrainAround(vrstva);
        return;
    }
    // None here: the heights derived through this point up to the fixed points on either
    // side have an anchor on one side only.
    SberOdvozenych sber(vrstva, PrvniInterpolovany(this, vrstva));
    CVyxBod* konec = nullptr;
    ProjdiVpred(konec, sber, PROJDI_DRUHY);
    ProjdiVzad(konec, sber, 0);
    VymazOdvozeneVysky(sber.m_Body, vrstva);
}

bool CVyxBod::InterpolateTerrainAround(int vrstva)
{
    if (!PlatnaVrstva(vrstva))
        return false;
    fceHasBodSetTeren pevny(vrstva, TER_PEVNA);
    // A route coming back to its start, an interpolated anchor, meets the start's record
    // inside a stretch: it keeps the height the stretch from the start took its line from.
    CVyxLomBod* prvni = PrvniInterpolovany(this, vrstva);
    CVyxTer* kotva = prvni && prvni != this ? prvni->GetTer() : nullptr;
    const double vyskaKotvy = kotva ? kotva->GetVyska(vrstva) : NEZADANO;
    const int32_t priznakKotvy = kotva ? kotva->GetPriznak(vrstva) : TER_ZADNA;
    const auto vratKotvu = [&] {
        if (kotva && (kotva->GetVyska(vrstva) != vyskaKotvy || kotva->GetPriznak(vrstva) != priznakKotvy))
            kotva->SetVyska(vrstva, vyskaKotvy, priznakKotvy);
    };

    bool vpredu = false;
    CVyxBod* b = nullptr;
    if (ProjdiVpred(b, pevny, PROJDI_DRUHY)) {
        fceInterpolujTereny interpolace(vrstva, this, b);
        CVyxBod* konec = nullptr;
        ProjdiVpred(konec, interpolace, PROJDI_DRUHY);
        vpredu = interpolace.m_nPocet > 0;
        vratKotvu();
    }

    CVyxBod* a = nullptr;
    if (!ProjdiVzad(a, pevny, 0)) {
        a = prvni;
        if (!a || a == this)
            return vpredu;
    }
    fceInterpolujTereny interpolace(vrstva, a, this);
    CVyxBod* konec = nullptr;
    const bool zastavena = ProjdiVzad(konec, interpolace, 0);
    vratKotvu();
    return vpredu || zastavena || interpolace.m_nPocet > 0;
}

void CVyxBod::InterpolujTeren(int vrstva)
{
    if (!PlatnaVrstva(vrstva) || !m_pTer || JePevna(this, vrstva))
        return;
    fceHasBodSetTeren pevny(vrstva, TER_PEVNA);
    CVyxBod* b = nullptr;
    if (!ProjdiVpred(b, pevny, PROJDI_DRUHY))
        return;
    CVyxBod* a = nullptr;
    if (!ProjdiVzad(a, pevny, 0)) {
        a = PrvniInterpolovany(this, vrstva);
        if (!a)
            return;
    }
    const double stA = a->GetStaniceni();
    const double hA = a->GetVyskaTerenu(vrstva);
    const double delka = b->GetStaniceni() - stA;
    // Two anchors at one station: the nearer one's height, no division by zero.
    const double vyska =
        delka != 0.0 ? (GetStaniceni() - stA) * (b->GetVyskaTerenu(vrstva) - hA) / delka + hA : hA;
    UlozInterpolaci(this, vrstva, vyska);

    if (m_pDruhyTerBod && !JePevna(m_pDruhyTerBod, vrstva))
        UlozInterpolaci(m_pDruhyTerBod, vrstva, vyska);
    if (JeDruhu(ccDruhyTerBod)) {
        CVyxBod* vlastnik = static_cast<CVyxDruhyTerBod*>(this)->GetVlastnik();
        if (vlastnik && !JePevna(vlastnik, vrstva))
            UlozInterpolaci(vlastnik, vrstva, vyska);
    }
}

void CVyxBod::InterpolujTerenyBodu()
{
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        if (!JePevna(this, vrstva))
            InterpolujTeren(vrstva);
}

bool CVyxBod::NastavTerenZTextu(int vrstva, const std::wstring& text, int32_t priznak, int zakladniVyska)
{
    if (!PlatnaVrstva(vrstva) || !m_pTer)
        return false;
    const double stara = m_pTer->GetVyska(vrstva);
    const int32_t staryPuvod = m_pTer->GetPriznak(vrstva);
    // The route's heights as they were: the interpolation around the point below derives
    // them before the route's pass, which then sees no change on them.
    struct Vysky : CVyxBaseUsek::fceBaseBod {
        int vrstva = 0;
        std::vector<std::pair<CVyxTer*, double>> pred;
        bool operator()(CVyxBod* bod) override
        {
            if (CVyxTer* ter = bod->GetTer())
                pred.emplace_back(ter, ter->GetVyska(vrstva));
            return true;
        }
    } vysky;
    vysky.vrstva = vrstva;
    if (CVyxTrasa* trasa = GetTrasa())
        trasa->ProjdiBody(vysky, ccLomBod | ccTerBod | ccDruhyTerBod);
    bool zmena = m_pTer->NastavVyskuZTextu(vrstva, text, priznak, zakladniVyska);
    if (zmena && m_pTer->GetPriznak(vrstva) == TER_UZIVATEL)
        zmena = InterpolateTerrainAround(vrstva) || zmena;
    // A cleared height comes from the 3D terrains when they are loaded, else from the
    // neighbours.
    CVyxCut* projekt = m_pTer->GetProjekt() ? m_pTer->GetProjekt() : g_pProject;
    if (m_pTer->GetVyska(vrstva) == NEZADANO && projekt && projekt->GetTereny3d().IsNacteno()) {
        const double vyska = projekt->GetTereny3d().VyskaVrstvy(vrstva, m_pTer->GetPoloha());
        if (vyska != NEZADANO)
            m_pTer->SetVyska(vrstva, vyska, TER_3D);
    }
    if (m_pTer->GetVyska(vrstva) == NEZADANO)
        InterpolujTeren(vrstva);
    // A typed height that went (or came from a 3D terrain instead): what it anchored follows.
    // A user height set here has re-interpolated its neighbourhood already.
    if ((m_pTer->GetVyska(vrstva) != stara || m_pTer->GetPriznak(vrstva) != staryPuvod) &&
        m_pTer->GetPriznak(vrstva) != TER_UZIVATEL)
        PrepocitejOkoliTerenu(vrstva);
    // The route's heights follow its anchors as they are now, also past the stretches
    // around this point: heights left derived where no typed height stands on a side (from
    // a crossed route deleted since, or an anchor that went) go.
    // A value typed as shown only fixes it.
    // The routes starting on the heights derived so follow them.
    if (m_pTer->GetVyska(vrstva) != stara)
        if (CVyxTrasa* trasa = GetTrasa()) {
            std::unordered_set<const CVyxTer*> odvozene;
            for (const auto& [ter, vyska] : vysky.pred)
                if (ter != m_pTer && ter->GetVyska(vrstva) != vyska)
                    odvozene.insert(ter);
            PrepocitejTerenyOd(*trasa, vrstva, {}, odvozene);
        }
    // Every other point on this record (a connection's first point and its joint, a mouth and
    // its recipient, a crossing, coincident points of other routes, the route's own second
    // visit) anchors its own route's heights with it.
    if (m_pTer->GetVyska(vrstva) != stara || m_pTer->GetPriznak(vrstva) != staryPuvod) {
        CVyxCut::MapaOdkazuTer odkazy;
        if (projekt) {
            CVyxCut::PridejOdkazyKTer pridej(odkazy);
            projekt->ProjdiBody(pridej, ccLomBod | ccTerBod | ccDruhyTerBod);
        }
        std::unordered_set<CVyxTrasa*> trasy;
        if (auto it = odkazy.find(m_pTer); it != odkazy.end())
            for (CVyxBod* b : it->second)
                if (b && b != this && b->GetTer() == m_pTer)
                    if (CVyxTrasa* t = b->GetTrasa(); t && trasy.insert(t).second)
                        t->PrepocitejTereny(vrstva);
    }
    SetModified(zmena ? ZMENA_BODU_TERENY : 0u);
    return zmena;
}

void CVyxBod::SmazDruhyTerBod()
{
    if (!m_pDruhyTerBod)
        return;
    delete m_pDruhyTerBod;
    m_pDruhyTerBod = nullptr;
    SetModified(ZMENA_BODU_POLOHA);
    // The heights it anchored follow what is left.
    if (CVyxTrasa* trasa = GetTrasa())
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            trasa->PrepocitejTereny(vrstva);
}

void CVyxBod::SmazTeren(int vrstva, int32_t maska)
{
    if (!PlatnaVrstva(vrstva))
        return;
    for (CVyxBod* bod : {static_cast<CVyxBod*>(this), static_cast<CVyxBod*>(m_pDruhyTerBod)}) {
        CVyxTer* ter = bod ? bod->GetTer() : nullptr;
        if (!ter || !(ter->GetPriznak(vrstva) & maska))
            continue;
        const bool mela = ter->GetVyska(vrstva) != NEZADANO;
        ter->SetVyska(vrstva, NEZADANO, TER_ZADNA);
        if (mela)
            bod->SetModified(ZMENA_BODU_TERENY);
    }
}
