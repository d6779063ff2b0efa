#include "Operace.h"

#include "Invarianty.h"
#include "Svet.h"
#include "Vypis.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxNivAuto.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTerenyRozsahu.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXSiteVykres.h"
#include "_Cut/OrdevoImport.h"
#include "_Cut/PopisySituace.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Document.h"
#include "host/Editor.h"
#include "host/Input.h"
#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <cmath>
#include <cwctype>
#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace walk {

namespace {

template <class T>
T* Vyber(Svet& s, const std::vector<T*>& v)
{
    return v.empty() ? nullptr : s.N().Vyber(v);
}

CVyxTrasa* Trasa(Svet& s, bool sPripojkami = true) { return Vyber(s, s.Trasy(sPripojkami)); }
CVyxSit* Sit(Svet& s) { return Vyber(s, s.Site()); }

CVyxLomBod* LomTrasy(Svet& s, CVyxTrasa* t)
{
    if (!t || t->GetLomy().empty())
        return nullptr;
    std::vector<CVyxLomBod*> v(t->GetLomy().begin(), t->GetLomy().end());
    return s.N().Vyber(v);
}

// A point of the route (a break point or a terrain point of one of its sections).
CVyxBod* BodTrasy(Svet& s, CVyxTrasa* t)
{
    if (!t)
        return nullptr;
    std::vector<CVyxBod*> v;
    for (CVyxLomBod* b : t->GetLomy()) {
        v.push_back(b);
        if (CVyxUsek* u = b->GetVlastniUsek())
            for (CVyxTerBod* tb : u->GetBody())
                v.push_back(tb);
    }
    return Vyber(s, v);
}

// The listing of each route (its line and its points' lines), keyed by network and name.
std::map<std::wstring, std::wstring> RadkyTras(Svet& s)
{
    std::map<std::wstring, std::wstring> trasy;
    std::wstring sit, klic;
    for (const std::wstring& r : Vypis(s.Projekt(), false)) {
        if (r.rfind(L"sit ", 0) == 0) {
            sit = r.substr(4, r.find(L" druh") - 4);
            klic.clear();
            continue;
        }
        if (r.rfind(L"  trasa ", 0) == 0 || r.rfind(L"  pripojka ", 0) == 0) {
            const std::size_t od = r.find(L' ', 2) + 1;
            klic = sit + L"/" + r.substr(od, r.find(L" predpona:") - od);
        } else if (r.rfind(L"    ", 0) != 0) {
            klic.clear();
        }
        if (!klic.empty())
            trasy[klic] += r + L"\n";
    }
    return trasy;
}

std::wstring KlicTrasy(CVyxTrasa* t)
{
    auto* sit = t ? t->GetSit() : nullptr;
    return (sit ? sit->GetNazev() : L"") + L"/" + (t ? t->GetNazev() : L"");
}

// The routes linked to `t` through branches, mouths and connections, one after another.
std::set<std::wstring> PropojeneTrasy(const std::vector<CVyxTrasa*>& vychozi)
{
    std::set<CVyxTrasa*> hotove;
    std::vector<CVyxTrasa*> fronta(vychozi.begin(), vychozi.end());
    while (!fronta.empty()) {
        CVyxTrasa* t = fronta.back();
        fronta.pop_back();
        if (!t || !hotove.insert(t).second)
            continue;
        if (auto* p = dynamic_cast<CVyxPripojka*>(t))
            if (CVyxBod* j = p->GetBodNapojeni())
                fronta.push_back(j->GetTrasa());
        const auto bod = [&fronta](CVyxBod& b) {
            for (CVyxPripojka* p : b.GetPripojky())
                fronta.push_back(p);
        };
        for (CVyxLomBod* b : t->GetLomy()) {
            bod(*b);
            if (b->GetRecipient())
                fronta.push_back(b->GetRecipient()->GetTrasa());
            for (CVyxLomBod* o : b->GetOdbocky())
                fronta.push_back(o->GetTrasa());
            if (CVyxUsek* u = b->GetVlastniUsek())
                for (CVyxTerBod* tb : u->GetBody())
                    bod(*tb);
        }
    }
    std::set<std::wstring> klice;
    for (CVyxTrasa* t : hotove)
        klice.insert(KlicTrasy(t));
    return klice;
}

// An operation on some routes changes no route that is not linked to them, field by field
// (the terrain records at their places included).
class HlidacOstatnich {
public:
    HlidacOstatnich(Svet& s, const std::vector<CVyxTrasa*>& cil)
        : m_Svet(s), m_Propojene(PropojeneTrasy(cil)), m_Pred(RadkyTras(s))
    {
    }
    void Zkontroluj(const char* operace)
    {
        const std::map<std::wstring, std::wstring> po = RadkyTras(m_Svet);
        for (const auto& [klic, radky] : m_Pred) {
            if (m_Propojene.count(klic))
                continue;
            auto it = po.find(klic);
            if (it == po.end())
                m_Svet.m_Nalezy.push_back(std::string("[jina trasa] ") + operace + " removed route " + os::toUtf8(klic) +
                                          ", which is not linked to its target");
            else if (it->second != radky)
                m_Svet.m_Nalezy.push_back(
                    std::string("[jina trasa] ") + operace + " changed route " + os::toUtf8(klic) +
                    ", which is not linked to its target: " +
                    Rozdil(Radky(radky), Radky(it->second), "before", "after"));
        }
    }

private:
    static std::vector<std::wstring> Radky(const std::wstring& text)
    {
        std::vector<std::wstring> v;
        std::size_t od = 0;
        for (std::size_t k; (k = text.find(L'\n', od)) != std::wstring::npos; od = k + 1)
            v.push_back(text.substr(od, k - od));
        return v;
    }
    Svet& m_Svet;
    std::set<std::wstring> m_Propojene;
    std::map<std::wstring, std::wstring> m_Pred;
};

// The marks of change of the project, its networks and routes.
std::string Znacky(Svet& s)
{
    std::string z = std::to_string(s.Projekt().GetZmeny()) + (s.Projekt().GetTereny3d().IsZmeneno() ? "+3d" : "");
    for (const auto& [klic, sit] : s.Projekt().GetPotomci()) {
        z += " " + os::toUtf8(sit->GetNazev()) + ":" + std::to_string(sit->GetZmeny());
        for (const auto& [klic2, t] : sit->GetPotomci())
            z += " " + os::toUtf8(t->GetNazev()) + ":" + std::to_string(t->GetZmeny());
    }
    return z;
}

CVyxBod* NejakyBod(Svet& s) { return BodTrasy(s, Trasa(s)); }

std::wstring NovyNazev(Svet& s, const wchar_t* zaklad)
{
    static const std::vector<std::wstring> pripony = {L" A", L" B", L" Nová", L" 2", L" 10", L"", L" Prodloužení",
                                                      L" dlouhý název, který se nevejde", L" Ž"};
    return zaklad + s.N().Vyber(pripony);
}

CVyxMaterial* Material(Svet& s)
{
    const auto& m = s.Projekt().GetMaterialy().GetMaterialy();
    if (m.empty())
        return nullptr;
    auto it = m.begin();
    std::advance(it, s.N().Index(m.size()));
    return it->second;
}

double Uroven(Svet& s, double kolem)
{
    static const std::vector<double> pevne = {NEZADANO, 245.0, 247.35, 248.0, 250.25, 251.5};
    if (kolem != NEZADANO && s.N().Mince(0.5))
        return kolem + s.N().Vyber(std::vector<double>{-0.5, -0.2, -0.01, 0.0, 0.05, 0.3, 1.0});
    return s.N().Vyber(pevne);
}

// ---------------------------------------------------------------------------------------
// Break and terrain points

void PosunUzlu(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    CVyxLomBod* b = LomTrasy(s, t);
    CVyxVEditoru editor(0, false);
    t->PosunUzel(b);
}

void PosunBodu(Svet& s)
{
    // A typed position: along the line to a neighbour (the length of nothing changes when
    // the point lies between two in line) or off it.
    CVyxLomBod* b = LomTrasy(s, Trasa(s));
    // A connection's first point moves with its joint ("Posuň" on it moves the joint).
    if (!b || (b->GetTrasa() && b->GetTrasa()->JeDruhu(ccPripojka) && b->IsPrvni()))
        return;
    const cad::Point2d p = b->GetPoloha();
    cad::Point2d cil = p;
    CVyxLomBod* soused = s.N().Mince() ? b->GetDalsi() : b->GetPredchozi();
    if (soused && s.N().Mince(0.7)) {
        const double t = s.N().Vyber(std::vector<double>{0.1, 0.25, 0.5, 0.9, 1.0, -0.2});
        cil = p + (soused->GetPoloha() - p) * t;
    } else {
        cil = p + cad::Vector2d(s.N().Cislo(-6.0, 6.0), s.N().Cislo(-6.0, 6.0));
    }
    CVyxVEditoru editor(0, false);
    b->Posun(cil);
}

void VlozLom(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->IsPrazdny())
        return;
    CVyxVEditoru editor(0, false);
    t->VlozLom(LomTrasy(s, t));
}

void VlozLomNaStaniceni(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->GetLomy().size() < 2)
        return;
    CVyxLomBod* posledni = nullptr;
    CVyxVEditoru editor(0, false);
    t->VlozLomStanicenim(posledni);
}

void VymazLom(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    CVyxLomBod* b = LomTrasy(s, t);
    if (b && t->JeDruhu(ccPripojka) && b->IsPrvni())
        b = nullptr;
    CVyxVEditoru editor(0, false);
    t->VymazLom(b);
}

void VlozTerenniBod(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->IsPrazdny())
        return;
    CVyxBod* start = s.N().Mince() ? LomTrasy(s, t) : nullptr;
    CVyxBod* posledni = nullptr;
    CVyxVEditoru editor(0, false);
    t->VlozTerenniBod(start, posledni);
}

// The terrains page's "Vymaž" on a terrain point: one that anchors a connection, a casing
// or a crossing stays.
void VymazTerenniBod(Svet& s)
{
    std::vector<CVyxTerBod*> body = s.TerBody();
    CVyxTerBod* ter = Vyber(s, body);
    if (!ter)
        return;
    if (s.N().Mince(0.3) && ter->GetDruhyTerBod()) {
        ter->SmazDruhyTerBod();
        return;
    }
    if (!ter->GetPripojky().empty() || !ter->GetChranicky().empty() || ter->GetXis())
        return;
    CVyxLomBod* lom = ter->GetParentLomBod();
    CVyxTrasa* trasa = lom ? lom->GetTrasa() : nullptr;
    CVyxUsek* usek = lom ? lom->GetVlastniUsek() : nullptr;
    if (!usek)
        return;
    // As the terrain page deletes it: the heights it anchored follow what is left.
    if (usek->SmazBod(ter) && trasa)
        for (int v = 0; v < 4; ++v)
            trasa->PrepocitejTereny(v);
}

void SmazDruhyTerenniBod(Svet& s)
{
    std::vector<CVyxBod*> v;
    for (CVyxLomBod* b : s.Lomy())
        if (b->GetDruhyTerBod())
            v.push_back(b);
    for (CVyxTerBod* b : s.TerBody())
        if (b->GetDruhyTerBod())
            v.push_back(b);
    if (CVyxBod* b = Vyber(s, v))
        b->SmazDruhyTerBod();
}

void DruhyTerenniBod(Svet& s)
{
    CVyxBod* b = NejakyBod(s);
    if (!b)
        return;
    auto* lom = dynamic_cast<CVyxLomBod*>(b);
    if (lom && (lom->IsPrvni() || lom->IsPosledni()))
        return;
    // Its height typed in its row, as the page does (the route's heights follow it).
    if (CVyxDruhyTerBod* d = b->VytvorDruhyTerBod()) {
        const int vrstva = int(s.N().Index(2));
        const double vyska = s.N().Cislo(248.0, 252.0);
        d->NastavTerenZTextu(vrstva, std::to_wstring(vyska), TER_UZIVATEL, 0);
    }
}

// ---------------------------------------------------------------------------------------
// Routes

// The datum in force at each break point of a route, read at the point's station.
std::map<CVyxLomBod*, double> RovinaLomu(CVyxTrasa* t)
{
    std::map<CVyxLomBod*, double> r;
    for (CVyxLomBod* b : t->GetLomy())
        r[b] = t->GetRez().GetSR(b->GetStaniceni());
    return r;
}

// A split or a join moves points between routes: each keeps the datum it had, on whichever
// route it is now.
void ZkontrolujRovinuLomu(Svet& s, const std::map<CVyxLomBod*, double>& pred, std::vector<CVyxTrasa*> trasy,
                          const char* operace)
{
    for (CVyxTrasa* t : trasy) {
        if (!t)
            continue;
        for (CVyxLomBod* b : t->GetLomy()) {
            auto it = pred.find(b);
            if (it == pred.end())
                continue;
            const double sr = t->GetRez().GetSR(b->GetStaniceni());
            if (std::abs(sr - it->second) > 1e-6)
                s.m_Nalezy.push_back("[srovnavaci rovina] " + std::string(operace) + " changed the datum at break point " +
                                     os::toUtf8(b->GetJmeno()) + ", now of route " + os::toUtf8(t->GetNazev()) +
                                     ", from " + std::to_string(it->second) + " to " + std::to_string(sr));
        }
    }
}

void RozdelTrasu(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    if (!t)
        return;
    HlidacOstatnich hlidac(s, {t});
    const std::map<CVyxLomBod*, double> rovina = RovinaLomu(t);
    CVyxVEditoru editor(0, false);
    CVyxTrasa* druha = s.N().Mince() ? t->RozdelTrasu(LomTrasy(s, t), true) : t->RozdelTrasu(LomTrasy(s, t), false);
    hlidac.Zkontroluj("rozdel trasu");
    ZkontrolujRovinuLomu(s, rovina, {t, druha}, "rozdel trasu");
}

// On purpose: a datum change at station 0 is in force from the start, as the base is, and
// a reversal makes it part of the base (the datum at every station stays). A route's listing
// takes such a change into its base.
std::wstring ZmenaNaZacatkuVZakladu(const std::wstring& radek)
{
    static const std::wregex zaklad(L",SR([^,]+),");
    static const std::wregex naZacatku(L" zlom0=([^ ]+)");
    std::wsmatch z, n;
    if (!std::regex_search(radek, n, naZacatku) || !std::regex_search(radek, z, zaklad) || z.str(1) == L"-")
        return radek;
    wchar_t b[64];
    std::swprintf(b, 64, L",SR%.10g,", std::wcstod(z.str(1).c_str(), nullptr) + std::wcstod(n.str(1).c_str(), nullptr));
    return std::regex_replace(std::regex_replace(radek, naZacatku, L""), zaklad, b);
}

// On purpose: a mouth (of a side route or a connection) reads the level of the point it
// flows into, and a mouth dissolved takes that point's level; the level it stores is a copy
// nothing reads, which the reversal of the route it flows into rewrites when it hands the
// mouth the old level as its drop. A mouth's line leaves its stored level out (its drop
// stays, and the level it reads is that point's own line).
std::wstring BezUlozeneNiveletyUsti(const std::wstring& radek)
{
    static const std::wregex lom(L"^ *lom .* priznaky([0-9]+) .* recipient:([^ ]+) ");
    static const std::wregex niveleta(L" niv[^ ]+ ");
    std::wsmatch m;
    if (!std::regex_search(radek, m, lom))
        return radek;
    const unsigned long priznaky = std::wcstoul(m.str(1).c_str(), nullptr, 10);
    if (!((priznaky & LOM_USTI) && m.str(2) != L"-") && !(priznaky & LOM_USTI_PRIPOJKY))
        return radek;
    return std::regex_replace(radek, niveleta, L" niv* ", std::regex_constants::format_first_only);
}

// The same lines but for numbers that differ by at most `odchylka`.
bool StejneAzNaZaokrouhleni(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b, double odchylka)
{
    if (a.size() != b.size())
        return false;
    static const std::wregex cislo(L"-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?");
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (std::regex_replace(a[i], cislo, L"#") != std::regex_replace(b[i], cislo, L"#"))
            return false;
        std::wsregex_iterator x(a[i].begin(), a[i].end(), cislo), y(b[i].begin(), b[i].end(), cislo), konec;
        for (; x != konec && y != konec; ++x, ++y)
            if (std::abs(std::wcstod(x->str().c_str(), nullptr) - std::wcstod(y->str().c_str(), nullptr)) > odchylka)
                return false;
    }
    return true;
}

// A reversal changes no route it is not linked to; reversed twice without a question, the
// model is what it was.
void ObratTrasu(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    if (!t)
        return;
    const bool dvakrat = s.N().Mince(0.4);
    // On purpose: the reversal numbers the route afresh from its new start, also a point
    // whose number an earlier renumbering fixed (the naming rule of _Cut/README.md): where
    // one is, the names and indexes of the route's points are left out.
    bool pevneCislo = false;
    for (CVyxLomBod* b : t->GetLomy())
        if (b->GetIndex() > 0 || (b->GetIndex() == 0 && b != t->GetLomy().front()))
            pevneCislo = true;
    // Automatic names are numbered afresh as well: only the names the user gave must stay.
    // The numbering from the new start gives an automatic first point the index 0 its
    // number has (index -1 and 0 both number a point by the count), as a split's does:
    // the first point's index -1 is taken for 0.
    const std::wstring radekLomu = L"    lom " + KlicTrasy(t) + L"#";
    const auto bezCisel = [&](std::vector<std::wstring> radky) {
        static const std::wregex jmeno(L"(#[0-9]+) .*? index-?[0-9]+ ");
        static const std::wregex prvni(L"^#0 .*? index(-1|0) ");
        static const std::wregex automaticke(L"(#[0-9]+) .*? (index-1 )");
        for (std::wstring& r : radky) {
            if (r.rfind(radekLomu, 0) == 0) {
                if (pevneCislo) {
                    r = std::regex_replace(r, jmeno, L"$1 ");
                } else {
                    const std::size_t mriz = radekLomu.size() - 1;
                    r = r.substr(0, mriz) + std::regex_replace(r.substr(mriz), prvni, L"#0 index0 ");
                    r = std::regex_replace(r, automaticke, L"$1 $2");
                }
            }
            r = BezUlozeneNiveletyUsti(ZmenaNaZacatkuVZakladu(r));
        }
        return radky;
    };
    // On purpose: a first point flowing into another route's first point loses its mouth
    // link (a route's end is no mouth, and nothing is asked), which a second reversal does
    // not give back.
    const bool usti = t->PrvniLomBod() && t->PrvniLomBod()->MaPriznak(LOM_USTI);
    // On purpose (_Cut/README.md, reversing): a start's own level above its drop, which no
    // pipe of the route reads, goes with the drop when the start becomes the end (the side
    // routes joined there keep their start as their own drop), and a second reversal does
    // not give it back: such a route is left alone.
    const bool spadisteNaZacatku = t->PrvniLomBod() && t->PrvniLomBod()->MaPriznak(LOM_SPADISTE);
    // On purpose (_Cut/README.md, reversing): a start's derived height that no other point
    // shares anchors the stretch up to the first typed height; at the end it lies past the
    // last typed one, where nothing is derived, and goes with what it derived, which a
    // second reversal does not give back: such a route is left alone.
    // Likewise, a route whose derived heights at its ends are not what its interpolation
    // gives there (left by operations the interpolation checks name) comes back with those
    // stretches derived afresh.
    const bool konceOdvozene = VolnaOdvozenaVyskaZacatku(*t) || MimoInterpolaciNaKoncich(*t);
    // On purpose (_Cut/README.md, reversing): a second terrain point without a height in a
    // layer between two anchors (made so, it waits for its route's next pass) on a point
    // whose record another point shares: the reversal keeps that record's heights and
    // derives the second terrain point where it then lies. The height it so takes there is
    // left out of the comparison; any other one is compared.
    const std::vector<std::pair<CVyxDruhyTerBod*, int>> mezery = DruheBodyVMezereSdilenychBodu(*t);
    const std::vector<std::wstring> pred = bezCisel(Vypis(s.Projekt(), false));
    HlidacOstatnich hlidac(s, {t});
    const std::size_t otazek = s.m_Slova.otazky.size();
    const bool obraceno = t->ObratStoku();
    hlidac.Zkontroluj("obrat trasu");
    if (!dvakrat || !obraceno || s.m_Slova.otazky.size() != otazek)
        return;
    if (!t->ObratStoku() || s.m_Slova.otazky.size() != otazek)
        return;
    struct Vyska {
        CVyxTer* ter;
        int vrstva;
        double vyska;
    };
    std::vector<Vyska> odvozene;
    for (const auto& [druhy, v] : mezery)
        if (CVyxTer* ter = druhy->GetTer(); ter && ter->GetPriznak(v) == TER_INTERPOLACE) {
            odvozene.push_back({ter, v, ter->GetVyska(v)});
            ter->SetVyska(v, NEZADANO, TER_ZADNA);
        }
    const std::vector<std::wstring> po = bezCisel(Vypis(s.Projekt(), false));
    for (const Vyska& o : odvozene)
        o.ter->SetVyska(o.vrstva, o.vyska, TER_INTERPOLACE);
    for (const auto& [druhy, v] : mezery)
        for (const std::string& chyba : ZkontrolujInterpolaciBodu(*t, druhy, v))
            s.m_Nalezy.push_back("[obraceni] " + os::toUtf8(KlicTrasy(t)) +
                                 " reversed twice derived a second terrain point's height off its line: " + chyba);
    // A station comes back as L - (L - s): on a route thousands of kilometres long that is
    // a few nanometres off, the rounding of numbers that size, not a change.
    const double zaokrouhleni = 8.0 * std::numeric_limits<double>::epsilon() *
                                std::max(1.0, std::abs(t->GetKonecneStaniceni()));
    if (po != pred && !usti && !spadisteNaZacatku && !konceOdvozene && !StejneAzNaZaokrouhleni(pred, po, zaokrouhleni))
        s.m_Nalezy.push_back("[obraceni] " + os::toUtf8(KlicTrasy(t)) + " reversed twice is not what it was: " +
                             Rozdil(pred, po, "before", "after"));
}

// On purpose: a split moves the casings after its point to the new route, and the join
// puts them after the route's own: the route's list keeps every casing, not their order,
// which nothing shows or keys. The casings' lines are compared sorted, and a point's
// reference to a casing without its place in the list.
std::wstring BezPoradiChranicek(const std::wstring& text)
{
    static const std::wregex misto(L"!ch[0-9]+");
    std::vector<std::wstring> radky;
    std::wstringstream vstup(std::regex_replace(text, misto, L"!ch"));
    for (std::wstring radek; std::getline(vstup, radek);)
        radky.push_back(radek);
    const auto jeChranicka = [](const std::wstring& r) { return r.rfind(L"    chranicka ", 0) == 0; };
    std::vector<std::wstring> chranicky;
    for (const std::wstring& r : radky)
        if (jeChranicka(r))
            chranicky.push_back(r);
    std::sort(chranicky.begin(), chranicky.end());
    std::wstring vysledek;
    std::size_t i = 0;
    for (const std::wstring& r : radky)
        vysledek += (jeChranicka(r) ? chranicky[i++] : r) + L"\n";
    return vysledek;
}

// A route split at an inner break point and joined back is the route it was.
void RozdelASpoj(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    if (!t || t->GetLomy().size() < 3)
        return;
    std::vector<CVyxLomBod*> vnitrni(std::next(t->GetLomy().begin()), std::prev(t->GetLomy().end()));
    CVyxLomBod* b = s.N().Vyber(vnitrni);
    // On purpose: the join lets the joined route's first interval continue the route's last
    // one of the same item, so a boundary at the split point between two intervals of one
    // item goes (nothing shown changes).
    for (int pas = 0; pas < 3; ++pas) {
        const STblItem* predchozi = nullptr;
        for (const auto& [st, polozka] : t->GetSeznamUseku(pas)) {
            if (std::abs(st - b->GetStaniceni()) < 0.01 && polozka == predchozi)
                return;
            // A boundary less than 5 cm from the split point would leave a part a stretch
            // shorter than any label at the point: the split puts it on the split point,
            // also one a few millimetres off it.
            if (std::abs(st - b->GetStaniceni()) > 1e-6 && std::abs(st - b->GetStaniceni()) < 0.05)
                return;
            predchozi = polozka;
        }
    }
    // On purpose: the join keeps the casings as they are, and two casings meeting at the
    // joint may be two the user drew; one the split cut at its point stays two.
    for (CVyxChranicka* ch : t->GetChranicky()) {
        const double od = ch->GetZacatek()->GetStaniceni(), po = ch->GetKonec()->GetStaniceni();
        if (std::min(od, po) < b->GetStaniceni() && b->GetStaniceni() < std::max(od, po))
            return;
    }
    // On purpose: the split and the join renumber the route from its start, also a point
    // whose number an earlier renumbering fixed as its start (the naming rule of
    // _Cut/README.md), so where such a point is, the names and indexes are left out.
    bool pevneCislo = false;
    for (CVyxLomBod* lom : t->GetLomy())
        if (lom != t->GetLomy().front() && lom->GetIndex() >= 0)
            pevneCislo = true;
    // On purpose: the split and the join number the route afresh from its start's number,
    // also one in a name the user typed at the start ("Š7" numbers the route on from 7),
    // and a name the user gave up since is free for the count again: typing a name
    // renumbers nothing, so the automatic names (index -1) are left out as the reversal's
    // check leaves them (the user's stay, and [klice] keeps the names distinct).
    // On purpose: the join derives the heights through the joint between the anchors on
    // either side, as the interpolation does: a route whose derived heights are not what
    // its interpolation gives (a point without a height between two anchors, a height off
    // their line or left past the last typed one, by operations the interpolation checks
    // name) comes back with that stretch derived afresh.
    if (MimoInterpolaci(*t))
        return;
    const std::wstring klic = KlicTrasy(t);
    // On purpose: the points that join the route again take order numbers none of its
    // points holds, and its counter goes on.
    const auto bezPoradi = [pevneCislo](std::wstring text) {
        static const std::wregex poradi(L" (poradi|pocitadlo)[0-9-]+");
        static const std::wregex jmeno(L"(#[0-9]+) .*? index-?[0-9]+ ");
        // A split renumbers the route from its start, which gives the first point the
        // index 0 its automatic number has.
        static const std::wregex prvni(L"(#0 .*? )index-1 ");
        static const std::wregex automaticke(L"(#[0-9]+) .*? (index-1 )");
        text = std::regex_replace(std::regex_replace(text, poradi, L""), prvni, L"$1index0 ");
        text = BezPoradiChranicek(text);
        if (pevneCislo)
            return std::regex_replace(text, jmeno, L"$1 ");
        return std::regex_replace(text, automaticke, L"$1 $2");
    };
    const std::wstring pred = bezPoradi(RadkyTras(s)[klic]);
    HlidacOstatnich hlidac(s, {t});
    const std::size_t otazek = s.m_Slova.otazky.size();
    CVyxVEditoru editor(0, false);
    const std::map<CVyxLomBod*, double> rovina = RovinaLomu(t);
    CVyxTrasa* druha = t->RozdelTrasu(b, true);
    if (!druha || s.m_Slova.otazky.size() != otazek)
        return;
    ZkontrolujRovinuLomu(s, rovina, {t, druha}, "rozdel a spoj (split)");
    if (!SpojTrasy(t, druha) || s.m_Slova.otazky.size() != otazek)
        return;
    hlidac.Zkontroluj("rozdel a spoj");
    ZkontrolujRovinuLomu(s, rovina, {t}, "rozdel a spoj");
    const std::wstring po = bezPoradi(RadkyTras(s)[klic]);
    if (po != pred)
        s.m_Nalezy.push_back("[rozdeleni] " + os::toUtf8(klic) + " split at " + os::toUtf8(b->GetJmeno()) +
                             " and joined back is not what it was:\n" + os::toUtf8(pred) + "----\n" + os::toUtf8(po));
}

void SpojTrasy(Svet& s)
{
    if (CVyxTrasa* t = Trasa(s, false))
        t->VyberASpojTrasy();
}

void OpravSit(Svet& s)
{
    if (CVyxSit* sit = Sit(s))
        sit->RegenerujSit(uint32_t(s.N().Index(256)));
}

// "Vložit novou trasu" and "Zadej body": a route that gets no point goes again, with its
// name and number given back to the network.
void NovaTrasa(Svet& s)
{
    CVyxSit* sit = Sit(s);
    if (!sit)
        return;
    const int32_t citac = sit->GetCitacTras();
    const int16_t cislo = sit->GetPosledniCisloTrasy();
    std::wstring nazev, predpona;
    sit->NovyNazevTrasy(nazev, predpona, false);
    if (s.N().Mince(0.3))
        nazev = NovyNazev(s, L"Stoka");
    if (s.N().Mince(0.2))
        predpona = s.N().Vyber(std::vector<std::wstring>{L"Š", L"abcdefg1", L"P.", L"X"});
    // The dialog refuses an empty name or prefix and a name the network holds.
    if (nazev.empty() || predpona.empty() || sit->NajdiPotomka(nazev))
        return;
    // As the page: a route given up leaves the marks as they were.
    const uint32_t zmenySite = sit->GetZmeny();
    const uint32_t zmenyProjektu = s.Projekt().GetZmeny();
    const auto vratZmeny = [](CVyxBaseCont& k, uint32_t zmeny) {
        if (const uint32_t chybi = zmeny & ~k.GetZmeny())
            k.SetModified(chybi);
        k.ClearModified(k.GetZmeny() & ~zmeny);
    };
    sit->DalsiNazevTrasy(true);
    auto* trasa = new CVyxTrasa(sit, nazev, predpona, sit->GetPodtypSite(), sit->GetRez(), L"", L"");
    try {
        sit->PridejTrasu(trasa);
    } catch (...) {
        delete trasa;
        throw;
    }
    trasa->GetRez().m_bAutomatickeUmisteni = s.N().Mince(0.7);
    {
        CVyxVEditoru editor(0, false);
        trasa->ZadejNovouTrasu();
    }
    if (trasa->IsPrazdny()) {
        sit->SmazPotomka(trasa);
        sit->SetCitacTras(citac);
        sit->SetPosledniCisloTrasy(cislo);
        vratZmeny(*sit, zmenySite);
        vratZmeny(s.Projekt(), zmenyProjektu);
        return;
    }
    if (sit->GetPocet() > 1)
        sit->UpravVyskuNapojeni();
}

void PridejBodyTrasy(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    ZadejBodyVeVykresu(*t);
}

void PrejmenujTrasu(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    std::wstring nazev = NovyNazev(s, t->JeDruhu(ccPripojka) ? L"Přípojka" : L"Stoka");
    if (s.N().Mince(0.2)) {
        // A name another route holds.
        if (CVyxTrasa* jina = Trasa(s))
            nazev = jina->GetNazev();
    }
    t->SetName(nazev);
}

void SmazTrasu(Svet& s)
{
    if (CVyxTrasa* t = Trasa(s))
        t->Smaz();
}

// ---------------------------------------------------------------------------------------
// Networks

void NovaSit(Svet& s)
{
    static const std::vector<std::pair<int32_t, int32_t>> druhy = {
        {SIT_KAN_SPL, 0}, {SIT_KAN_SPL, 1}, {SIT_KAN_DEST, 0}, {SIT_VODA, 0}, {SIT_PLYN, 0}, {SIT_ELEKTRO, 0}};
    const auto [druh, podtyp] = s.N().Vyber(druhy);
    const std::wstring nazev = NovyNazev(s, L"Síť");
    // The new-network dialog refuses a name taken.
    if (s.Projekt().GetPotomci().find(std::wstring_view(nazev)) != s.Projekt().GetPotomci().end())
        return;
    auto sit = std::make_unique<CVyxSit>(&s.Projekt(), nazev, druh, podtyp, L"Trasa ", s.N().Mince(), L"P");
    s.Projekt().PridejSit(sit.get());
    // The new-network dialog fills in the kind's layers.
    sit.release()->DoplnHladinyPopisu();
}

void PrejmenujSit(Svet& s)
{
    if (CVyxSit* sit = Sit(s))
        sit->SetName(s.N().Mince(0.2) && Sit(s) ? Sit(s)->GetNazev() : NovyNazev(s, L"Síť"));
}

void SmazSit(Svet& s)
{
    if (CVyxSit* sit = Sit(s))
        sit->Smaz();
}

// ---------------------------------------------------------------------------------------
// Connections

void ZadejPripojku(Svet& s)
{
    CVyxSit* sit = Sit(s);
    if (!sit)
        return;
    CVyxLomBod* pocatek = s.N().Mince() ? LomTrasy(s, Trasa(s, false)) : nullptr;
    CVyxVEditoru editor(0, false);
    sit->ZadejPripojku(pocatek);
}

void PridejPripojku(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    CVyxBod* napojeni = BodTrasy(s, t);
    if (!napojeni)
        return;
    auto* sit = dynamic_cast<CVyxSit*>(t->GetSit());
    if (!sit)
        return;
    const cad::Point2d a = napojeni->GetPoloha();
    std::list<cad::Point2d> body{a, a + cad::Vector2d(s.N().Cislo(-12, 12), s.N().Cislo(3, 12))};
    if (s.N().Mince())
        body.push_back(body.back() + cad::Vector2d(s.N().Cislo(2, 8), 0));
    sit->PridejPripojku(napojeni, body);
}

void PosunNapojeni(Svet& s)
{
    if (CVyxPripojka* p = Vyber(s, s.Pripojky())) {
        CVyxVEditoru editor(0, false);
        p->PosunNapojeni();
    }
}

void SmazPripojku(Svet& s)
{
    if (CVyxPripojka* p = Vyber(s, s.Pripojky()))
        if (CVyxSit* sit = p->GetSitTrasy())
            sit->SmazPotomka(p);
}

void PrejmenujPripojky(Svet& s)
{
    if (CVyxSit* sit = Sit(s))
        sit->PrejmenujPripojky(int8_t(s.N().Index(3)), s.N().Vyber(std::vector<std::wstring>{L"", L"K", L"Přípojka "}),
                               int32_t(s.N().Index(4)));
}

void NiveletyPripojek(Svet& s)
{
    CVyxBaseCont* k = s.N().Mince(0.3) ? static_cast<CVyxBaseCont*>(Sit(s)) : Trasa(s);
    if (k)
        k->RegenerujNiveletyPripojek(true, s.N().Mince());
}

// ---------------------------------------------------------------------------------------
// Casings, objects, equipment

void PridejChranicku(Svet& s)
{
    if (CVyxTrasa* t = Trasa(s)) {
        CVyxVEditoru editor(0, false);
        t->PridejChranicku();
    }
}

void SmazChranicku(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (t && !t->GetChranicky().empty())
        t->VymazChranicku(s.N().Vyber(t->GetChranicky()));
}

void ZkontrolujChranicky(Svet& s)
{
    if (CVyxTrasa* t = Trasa(s))
        t->ZkontrolujChranicky();
}

void Objekt(Svet& s)
{
    CVyxUsek* u = Vyber(s, s.Useky());
    if (!u)
        return;
    if (u->GetObjekt()) {
        u->ZrusObjekt();
        return;
    }
    if (ProcNelzeObjekt(*u))
        return;
    if (CVyxObjekt* o = VytvorObjektUseku(*u)) {
        (void)o;
        PojmenujKrajeObjektu(*u);
    }
}

void Sachta(Svet& s)
{
    if (CVyxLomBod* b = LomTrasy(s, Trasa(s)))
        NastavSachtu(*b, s.N().Mince());
}

void Armatura(Svet& s)
{
    CVyxBod* b = NejakyBod(s);
    if (!b)
        return;
    if (s.N().Mince(0.3)) {
        SmazArmaturu(*b);
        return;
    }
    if (CVyxKovani* k = b->VytvorKovani()) {
        k->m_nArmatura = uint32_t(s.N().Index(8));
        k->m_bSoupePred = s.N().Mince();
        k->m_bSoupeZa = s.N().Mince();
        k->m_strPopis = s.N().Mince() ? L"H2" : L"";
        b->SetModified(ZMENA_BODU_NIVELETA);
    }
}

void Poznamka(Svet& s)
{
    if (CVyxBod* b = NejakyBod(s))
        b->NastavPopis(s.N().Vyber(std::vector<std::wstring>{L"", L"pozor kabel", L"šachta ve vozovce"}));
}

void MaterialUseku(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->GetLomy().size() < 2)
        return;
    CVyxLomBod* od = s.N().Mince(0.2) ? nullptr : LomTrasy(s, t);
    CVyxLomBod* po = s.N().Mince(0.2) ? nullptr : LomTrasy(s, t);
    switch (s.N().Index(6)) {
    case 0:
        t->NastavMaterialUseku(od, po, Material(s));
        break;
    case 1:
        t->NastavDimenziUseku(od, po, s.N().Vyber(std::vector<int32_t>{5, 8, 14, 16, 17, 19, 300}));
        break;
    case 2:
        if (od && od->GetDalsi())
            MaterialDoKonce(*od, *od->GetDalsi());
        break;
    case 3:
        if (od)
            DimenzeDoZacatku(*od);
        break;
    case 4:
        if (CVyxSit* sit = t->GetSitTrasy())
            sit->NastavMaterial(Material(s), s.N().Mince() ? ccTrasa : (ccTrasa | ccPripojka));
        break;
    default:
        if (CVyxSit* sit = t->GetSitTrasy())
            sit->NastavProfil(s.N().Vyber(std::vector<int32_t>{5, 8, 16, 17}), ccTrasa | ccPripojka);
        break;
    }
}

void Loze(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    const auto& z = s.Projekt().GetSeznamLozi().GetZaznamy();
    CVyxUlozeni* loze = nullptr;
    if (!z.empty()) {
        auto it = z.begin();
        std::advance(it, s.N().Index(z.size()));
        loze = it->second.get();
    }
    t->NastavLozeUseku(LomTrasy(s, t), LomTrasy(s, t), loze);
}

// ---------------------------------------------------------------------------------------
// Levels and heights

void Niveleta(Svet& s)
{
    CVyxLomBod* b = LomTrasy(s, Trasa(s));
    if (!b)
        return;
    b->NastavNiveletu(Uroven(s, b->GetNiveleta(true)), s.N().Mince(0.3), s.N().Mince(), s.N().Mince());
}

void Spadiste(Svet& s)
{
    CVyxLomBod* b = LomTrasy(s, Trasa(s));
    if (!b)
        return;
    switch (s.N().Index(4)) {
    case 0:
        b->ZrusSpadiste();
        break;
    case 1:
        b->SetDrzetSpadiste(!b->IsDrzetSpadiste());
        b->SetModified(ZMENA_BODU_NIVELETA);
        break;
    default:
        b->NastavSpadiste(Uroven(s, b->GetNiveleta(true)), s.N().Mince(0.3), s.N().Mince(), s.N().Mince());
        break;
    }
}

void Teren(Svet& s)
{
    CVyxBod* b = NejakyBod(s);
    if (!b)
        return;
    static const std::vector<std::wstring> texty = {L"", L"250.4", L"12.5", L"251", L"249.995", L"0"};
    const int vrstva = int(s.N().Index(4));
    s.m_ZmenyTerenu.push_back({b->GetTer(), nullptr, vrstva});
    b->NastavTerenZTextu(vrstva, s.N().Vyber(texty), 4, 0);
}

void InterpolujTereny(Svet& s)
{
    if (CVyxTrasa* t = Trasa(s))
        t->InterpolujVsechnyTereny();
}

// A slope along sections of tens of kilometres takes a level from values to near -1000.
// The walk lays the slope again from each point's neighbour on the side it was laid from
// (a mouth reads its recipient's level) and keeps the levels near -1000 that it gives
// where the neighbour's level is a value: the check of values not set lets those pass.
// Laid from the wrong side, a level carried from -1000 would pass from the points laid
// after it.
static void ZapisUrovneNaSklonu(Svet& s, double sklon, bool vpred)
{
    const auto hodnota = [&s](double v) {
        return v != NEZADANO && std::isfinite(v) && (!BlizkoNezadano(v) || s.m_UrovneNaSklonu.count(v));
    };
    for (bool dalsi = true; dalsi;) {
        dalsi = false;
        for (CVyxTrasa* t : s.Trasy()) {
            std::vector<CVyxLomBod*> lomy(t->GetLomy().begin(), t->GetLomy().end());
            if (!vpred)
                std::reverse(lomy.begin(), lomy.end());
            for (std::size_t i = 1; i < lomy.size(); ++i) {
                const double v = lomy[i]->GetUlozenaNiveleta();
                if (!BlizkoNezadano(v) || s.m_UrovneNaSklonu.count(v))
                    continue;
                const double zaklad = vpred ? lomy[i - 1]->GetNiveletaOdtoku(true) : lomy[i - 1]->GetNiveleta(true);
                const double delta = lomy[i]->GetPoloha().distanceTo(lomy[i - 1]->GetPoloha()) * sklon / 1000.0;
                if (hodnota(zaklad) && std::abs(v - (vpred ? zaklad + delta : zaklad - delta)) < 1e-6) {
                    s.m_UrovneNaSklonu.insert(v);
                    dalsi = true;
                }
            }
        }
    }
}

void Sklon(Svet& s)
{
    CVyxBaseCont* k = s.N().Mince(0.2) ? static_cast<CVyxBaseCont*>(Sit(s)) : Trasa(s);
    if (!k)
        return;
    auto* t = dynamic_cast<CVyxTrasa*>(k);
    CVyxBod* od = t && s.N().Mince() ? LomTrasy(s, t) : nullptr;
    CVyxBod* po = t && s.N().Mince() ? LomTrasy(s, t) : nullptr;
    if (s.N().Mince()) {
        double sklon = 0.0;
        bool vpred = true;
        k->NastavSklonNivelety(sklon = s.N().Vyber(std::vector<double>{-20, -5, 0, 3, 10}), vpred = s.N().Mince(),
                               Uroven(s, NEZADANO), od, po);
        // A network lays its slope forwards along each route.
        ZapisUrovneNaSklonu(s, sklon, vpred || !t);
    } else
        k->NastavHloubkuNivelety(s.N().Vyber(std::vector<double>{0.8, 1.5, 2.4, 12.0}), int(s.N().Index(2)), od, po);
}

void AutoNiveleta(Svet& s)
{
    CVyxBaseCont* k = s.N().Mince(0.3) ? static_cast<CVyxBaseCont*>(Sit(s)) : Trasa(s);
    if (!k)
        return;
    VolbyNivAuto v;
    v.nastavit = s.N().Mince() ? NIVAUTO_SKLON : NIVAUTO_HLOUBKA;
    v.smer = s.N().Mince() ? NIVAUTO_OD_POCATKU : NIVAUTO_OD_KONCE;
    v.teren = int32_t(s.N().Index(2));
    v.hloubka = s.N().Vyber(std::vector<double>{1.2, 2.4});
    v.sklon = s.N().Vyber(std::vector<double>{5, 20});
    auto* t = dynamic_cast<CVyxTrasa*>(k);
    CVyxLomBod* od = t && s.N().Mince() ? LomTrasy(s, t) : nullptr;
    CVyxLomBod* po = od ? LomTrasy(s, t) : nullptr;
    ZahajGenerovaniNivelety();
    ProvedAutoNiveletu(v, int32_t(s.N().Index(3)), *k, od, po);
    if (v.nastavit == NIVAUTO_SKLON)
        ZapisUrovneNaSklonu(s, v.sklon, v.smer == NIVAUTO_OD_POCATKU || !t);
}

// ---------------------------------------------------------------------------------------
// Project-wide

void Regenerace(Svet& s) { s.Projekt().RegenerujData(int(s.N().Index(256))); }

void Krizeni(Svet& s) { s.Projekt().GenerujKrizeni(s.N().Mince(0.7)); }

void Rez(Svet& s)
{
    if (s.N().Mince(0.15)) {
        if (CVyxTrasa* t = Trasa(s))
            t->SmazRez();
        return;
    }
    CVyxBaseCont* k = nullptr;
    switch (s.N().Index(5)) {
    case 0:
        k = &s.Projekt();
        break;
    case 1:
        k = Sit(s);
        break;
    default:
        k = Trasa(s);
        break;
    }
    if (k)
        k->VykresliRez(1, 1);
}

void Situace(Svet& s)
{
    CVyxBaseCont* k = s.N().Mince(0.3) ? static_cast<CVyxBaseCont*>(Sit(s)) : Trasa(s);
    if (!k)
        return;
    switch (s.N().Index(3)) {
    case 0:
        VykresliSituaci(*k, s.N().Mince(0.2));
        break;
    case 1:
        PopisSituaci(*k, int32_t(s.N().Index(128)), s.N().Mince() ? -1 : 47, ccTrasa | ccPripojka);
        break;
    default:
        VymazPopisySituace(*k, 0x7F);
        break;
    }
}

void Predpony(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    switch (s.N().Index(4)) {
    case 0:
        t->NastavNazevLomuPodleTrasy();
        break;
    case 1:
        t->NastavNazevLomu(s.N().Vyber(std::vector<std::wstring>{L"Š", L"Ša", L"abcdefg1", L"x.", L"Š10."}));
        break;
    case 2: {
        int cislo = 0;
        for (CVyxLomBod* lom : t->GetLomy()) {
            lom->SetIndex(INDEX_AUTOMATICKY);
            lom->Ocisluj(cislo);
            ++cislo;
        }
        t->SetModified(ZMENA_NAZVY);
        break;
    }
    default:
        t->PrecislujLomy(s.N().Mince() ? LomTrasy(s, t) : nullptr);
        t->SetModified(ZMENA_NAZVY);
        break;
    }
}

void JmenoLomu(Svet& s)
{
    CVyxLomBod* b = LomTrasy(s, Trasa(s));
    if (!b)
        return;
    b->SetName(s.N().Vyber(std::vector<std::wstring>{L"", L"Vstup", L"Š7", L"A1"}));
    b->SetModified(ZMENA_BODU_JMENO);
}

void Rozhrani(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->GetLomy().size() < 2)
        return;
    CVyxVEditoru editor(0, false);
    t->VlozRozhraniPopisu(int(s.N().Index(3)), s.N().Cislo(0.0, t->GetKonecneStaniceni()));
}

void Teren3D(Svet& s)
{
    CVyxUsek* u = Vyber(s, s.Useky());
    const auto& tereny = s.Projekt().GetTereny3d().GetTereny();
    if (!u || tereny.empty())
        return;
    u->GenerujBodyZ3DTerenu(*tereny.begin()->second);
}

void DoplnTerenniBody(Svet& s)
{
    if (CVyxUsek* u = Vyber(s, s.Useky()))
        s.Projekt().DoplnTerenniBodyUseku(u);
}

// ---------------------------------------------------------------------------------------
// Files

void Uloz(Svet& s)
{
    if (s.Projekt().SaveToFile(true))
        s.Ulozene().push_back(os::pathFromWide(s.Projekt().DejSouborProjektu()));
}

void UlozJako(Svet& s)
{
    if (s.Projekt().GetPotomci().empty())
        return;
    if (s.Projekt().SaveAs())
        s.Ulozene().push_back(os::pathFromWide(s.Projekt().DejSouborProjektu()));
}

void Otevri(Svet& s)
{
    // "Otevřít" asks to save changes first (the step's answer); the model offers the rest
    // for saving as it empties the project, and a cancelled file dialog keeps them.
    if (s.Projekt().MaNeulozeneZmeny() && s.N().Mince(0.3))
        Uloz(s);
    if (s.Projekt().LoadFromFile(false)) {
        s.m_Otevreny = s.m_Vybrany;
        s.m_nPrepinaceOtevreni = g_pSettings ? g_pSettings->Glob_prepinace : 0;
    }
}

// A merge or an import of the walk's own files adds the project to itself: repeated, it
// doubles the project each time, copies over copies, whose crossings every check then
// reads pair by pair; a long run's seed took over half an hour. Past 1000 break points
// (the start has about 30) the step does nothing.
static bool PrilisVelky(Svet& s)
{
    std::size_t lomu = 0;
    for (CVyxTrasa* t : s.Trasy())
        lomu += t->GetLomy().size();
    return lomu > 1000;
}

void Sluc(Svet& s)
{
    if (!PrilisVelky(s))
        s.Projekt().LoadFromFile(true);
}

void Import(Svet& s)
{
    if (!PrilisVelky(s))
        NactiCutSoubor(s.Projekt());
}

// ---------------------------------------------------------------------------------------
// Branches (the routes page's "Vytvořit odbočku" and "Zrušit odbočku")

void VytvorOdbocku(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    CVyxLomBod* p = LomTrasy(s, t);
    if (!p || p->GetRecipient())
        return;
    std::vector<CVyxLomBod*> nalezene;
    s.Projekt().NajdiTotozneLomy(p, nalezene);
    std::vector<CVyxTrasa*> kandidati;
    for (CVyxLomBod* l : nalezene) {
        const auto& odbocky = p->GetOdbocky();
        if (std::find(odbocky.begin(), odbocky.end(), l) != odbocky.end())
            continue;
        if (CVyxTrasa* k = l->GetTrasa(); k && std::find(kandidati.begin(), kandidati.end(), k) == kandidati.end())
            kandidati.push_back(k);
    }
    if (kandidati.empty())
        return;
    CVyxTrasa* r = kandidati.front();
    if (kandidati.size() > 1 && !HlavniDialog().VyberTrasu(kandidati, dynamic_cast<CVyxSit*>(p->GetSit()), r))
        return;
    CVyxLomBod* q = nullptr;
    for (CVyxLomBod* l : nalezene)
        if (l->GetTrasa() == r) {
            q = l;
            break;
        }
    if (!q)
        return;
    const bool pPrvni = p->MaPriznak(LOM_ZACATEK) || p->IsPrvni();
    const bool qPrvni = q->MaPriznak(LOM_ZACATEK) || q->IsPrvni();
    CVyxLomBod* recipient = nullptr;
    if (pPrvni && qPrvni) {
        recipient = s.N().Mince() ? p : q;
    } else if (pPrvni) {
        recipient = q;
    } else if (!qPrvni) {
        if (q != r->GetPosledniBod() || !s.N().Mince() || !r->ObratStoku())
            return;
        q = r->NajdiLomVBode(p->GetPoloha()).second;
        if (!q)
            return;
        recipient = p;
    } else {
        recipient = p;
    }
    CVyxLomBod* usti = recipient == p ? q : p;
    recipient->PridejOdbocku(usti);
    usti->NastavNiveletu(NEZADANO, false, false, true);
    usti->PredejOdbocky(*recipient);
    recipient->SetModified(ZMENA_BODU_GEOMETRIE);
    usti->SetModified(ZMENA_BODU_GEOMETRIE);
}

void ZrusOdbocku(Svet& s)
{
    CVyxLomBod* bod = LomTrasy(s, Trasa(s, false));
    if (!bod)
        return;
    CVyxTrasa* trasa = bod->GetTrasa();
    CVyxLomBod* prvni = trasa && !trasa->IsPrazdny() ? trasa->PrvniLomBod() : nullptr;
    if (prvni && prvni->GetRecipient() && s.N().Mince()) {
        CVyxLomBod* recipient = prvni->GetRecipient();
        recipient->ZrusOdbocku(prvni);
        recipient->SetModified(ZMENA_BODU_GEOMETRIE);
        prvni->SetModified(ZMENA_BODU_GEOMETRIE);
        return;
    }
    const std::vector<CVyxLomBod*> odbocky = bod->GetOdbocky();
    if (odbocky.empty())
        return;
    if (odbocky.size() == 1) {
        bod->ZrusOdbocky();
    } else {
        CVyxLomBod* vybrana = s.N().Vyber(odbocky);
        if (!vybrana)
            return;
        bod->ZrusOdbocku(vybrana);
        if (vybrana->GetTrasa())
            vybrana->GetTrasa()->SetModified(ZMENA_STRUKTURA);
    }
    bod->SetModified(ZMENA_BODU_GEOMETRIE);
}

// ---------------------------------------------------------------------------------------
// Existing networks

bool stejne(const cad::Point2d& a, const cad::Point2d& b) { return a.distanceTo(b) < 1e-9; }

CVyxXSit* XSit(Svet& s)
{
    std::vector<CVyxXSit*> v;
    for (const auto& [nazev, x] : s.Projekt().GetXSite())
        v.push_back(x);
    return Vyber(s, v);
}

void XUsek(Svet& s)
{
    CVyxXSit* x = XSit(s);
    if (!x || s.N().Mince(0.2)) {
        const std::wstring nazev = NovyNazev(s, L"Plyn");
        // The new-network dialog refuses a name taken.
        for (const auto& [klic, jina] : s.Projekt().GetXSite())
            if (jina->GetNazev() == nazev)
                return;
        auto nova = std::make_unique<CVyxXSit>(&s.Projekt(), nazev, SIT_PLYN, 0);
        s.Projekt().PridejXSit(nova.get());
        x = nova.release();
    }
    // A segment between two interesting places: it may cross designed sections.
    CVyxBod* u1 = s.N().Mince() ? NejakyBod(s) : nullptr;
    const cad::Point2d a = u1 ? u1->GetPoloha()
                              : cad::Point2d(-745000.0 + s.N().Cislo(-20, 180), -1045000.0 + s.N().Cislo(-40, 110));
    const cad::Point2d b = a + cad::Vector2d(s.N().Cislo(-30, 30), s.N().Cislo(-30, 30));
    // As the existing networks page adds what the user drew, then its heights.
    const double vyskaA = s.N().Cislo(247, 251);
    const double vyskaB = s.N().Mince(0.2) ? NEZADANO : s.N().Cislo(247, 251);
    std::vector<CVyxLine> cary{CVyxLine(a, b)};
    if (x->PridejUseky(cary) == 0)
        return;
    for (CVyxXUsek* u : x->GetUseky())
        if (u->GetZacatek() && u->GetKonec() && stejne(u->GetZacatek()->GetBod(), a) && stejne(u->GetKonec()->GetBod(), b)) {
            u->GetZacatek()->SetVyska(vyskaA);
            u->GetKonec()->SetVyska(vyskaB);
        }
    x->SetModified(ZMENA_XSITE);
}

void SmazXSit(Svet& s)
{
    if (CVyxXSit* x = XSit(s))
        s.Projekt().SmazXSit(x);
}

void PrejmenujXSit(Svet& s)
{
    if (CVyxXSit* x = XSit(s))
        s.Projekt().PrejmenujXSit(NovyNazev(s, L"Plyn"), x);
}

// ---------------------------------------------------------------------------------------
// Outputs: the reports of the pages, into memory; the walk reads them for values not set.

// An excavation area sums trapezoids of depth terrain - invert + 0.1. Where a typed
// terrain height lies below the grade line (the walk types 0 and 12.5) a depth is negative
// and the area may be any negative number, near -1000 too, of heights and levels all set.
// Such a route's negative area is left out of the check for values not set.
static bool MuzeMitZapornyVykop(const CVyxTrasa& t, int vrstva)
{
    double nejnizsiTeren = 1e300;
    double nejvyssiDno = -1e300;
    const auto teren = [&](const CVyxBod& b) {
        if (b.GetVyskaTerenu(vrstva) != NEZADANO)
            nejnizsiTeren = std::min(nejnizsiTeren, b.GetVyskaTerenu(vrstva));
    };
    for (double n : t.DoplnenaNiveleta(true))
        if (n != NEZADANO)
            nejvyssiDno = std::max(nejvyssiDno, n);
    for (const CVyxLomBod* lom : t.GetLomy()) {
        teren(*lom);
        if (const CVyxDruhyTerBod* druhy = lom->GetDruhyTerBod())
            teren(*druhy);
        if (lom->GetSpadiste(true) != NEZADANO)
            nejvyssiDno = std::max(nejvyssiDno, lom->GetSpadiste(true));
        if (const CVyxUsek* usek = lom->GetVlastniUsek())
            for (const CVyxTerBod* b : usek->GetBody())
                teren(*b);
    }
    return nejnizsiTeren - nejvyssiDno + 0.1 < 0.0;
}

static std::wstring BezZapornychVykopu(Svet& s, const CVyxBaseCont* k, int vrstva, const std::wstring& vykopy)
{
    if (vrstva < 0 || vrstva > 3)
        return vykopy;
    std::vector<std::wstring> zacatky;
    for (CVyxTrasa* t : s.Trasy())
        if ((k == t || k == t->GetParent() || k == &s.Projekt()) && MuzeMitZapornyVykop(*t, vrstva))
            zacatky.push_back(CsvText(t->GetNazev()) + L";-");
    std::wistringstream vstup(vykopy);
    std::wstring vysledek;
    for (std::wstring radek; std::getline(vstup, radek);) {
        for (const std::wstring& zacatek : zacatky)
            if (radek.rfind(zacatek, 0) == 0) {
                radek.erase(zacatek.size() - 1, radek.find(L';', zacatek.size()) - (zacatek.size() - 1));
                break;
            }
        vysledek += radek + L"\n";
    }
    return vysledek;
}

void Vystupy(Svet& s)
{
    CVyxBaseCont* k = nullptr;
    switch (s.N().Index(3)) {
    case 0:
        k = &s.Projekt();
        break;
    case 1:
        k = Sit(s);
        break;
    default:
        k = Trasa(s);
        break;
    }
    if (!k)
        return;
    VolbyVystupu volby;
    volby.priznaky = int32_t(s.N().Index(256));
    std::wostringstream trasy, vykopy, sachty;
    SouhrnDelek souhrn;
    k->TrasyDoCsv(volby, trasy, souhrn, true);
    k->VykopyDoCsv(volby, vykopy, true);
    k->SachtyDoCsv(volby, sachty, true);
    s.m_Vystup = trasy.str() + L"\n" + BezZapornychVykopu(s, k, volby.priznaky, vykopy.str()) + L"\n" + sachty.str();
}

void NovyProjekt(Svet& s)
{
    s.Projekt().ClearModified(ZMENA_PRAZDNY);
    s.Projekt().GetTereny3d().SetZmeneno(false);
    s.Projekt().VymazProjekt();
    s.Projekt().InitFromDrawing();
    s.m_Otevreny.clear();
    s.m_nPrepinaceOtevreni = -1;
}

// A command whose prompt is cancelled (Esc) before it has what it needs changes nothing:
// the model and the marks are what they were.
void Zrus(Svet& s)
{
    struct Prikaz {
        const char* nazev;
        void (*proved)(Svet&);
        int odpovedi; // prompts answered before the Esc
    };
    static const std::vector<Prikaz> prikazy = {
        {"posun uzlu", PosunUzlu, 0},         {"vloz lom", VlozLom, 0},
        {"vloz lom stanicenim", VlozLomNaStaniceni, 0}, {"nova trasa", NovaTrasa, 0},
        {"pridej body trasy", PridejBodyTrasy, 0}, {"zadej pripojku", ZadejPripojku, 0},
        {"pridej chranicku", PridejChranicku, 1}, {"posun napojeni", PosunNapojeni, 0},
    };
    const Prikaz& p = s.N().Vyber(prikazy);
    const int odpovedi = int(s.N().Index(std::size_t(p.odpovedi) + 1));
    const std::vector<std::wstring> pred = Vypis(s.Projekt(), false);
    const std::string znacky = Znacky(s);
    s.Rozpocet(odpovedi);
    p.proved(s);
    const std::vector<std::wstring> po = Vypis(s.Projekt(), false);
    const std::string prefix = std::string("[zruseni] ") + p.nazev + " cancelled after " + std::to_string(odpovedi) +
                               " answers ";
    if (po != pred)
        s.m_Nalezy.push_back(prefix + "changed the model: " + Rozdil(pred, po, "before", "after"));
    else if (Znacky(s) != znacky)
        s.m_Nalezy.push_back(prefix + "changed the marks from " + znacky + " to " + Znacky(s));
}

// ---------------------------------------------------------------------------------------
// Routes that come back to a place of their own: picks that snap onto an earlier point of
// the route, and routes built from drawn lines with a loop behind a fork or a closed ring;
// then what a user does next with such a route.

// The pipes of the project as drawn (points within the point tolerance are one) and its
// casings with their lengths: a repair may reverse, split or join routes, put a break point
// in line and move a point onto a record within the tolerance; it draws no pipe nobody drew,
// takes none away, and keeps the length under casings.
struct Kus {
    std::string druh;
    cad::Point2d a, b;
    double delka = 0.0;
    std::wstring sit, trasa; // whose piece
};

std::vector<Kus> CestyTras(Svet& s)
{
    std::vector<Kus> kusy;
    for (CVyxTrasa* t : s.Trasy()) {
        const std::wstring sit = t->GetSit() ? t->GetSit()->GetName() : L"", trasa = t->GetName();
        const CVyxLomBod* predchozi = nullptr;
        for (const CVyxLomBod* b : t->GetLomy()) {
            if (predchozi && predchozi->GetPoloha().distanceTo(b->GetPoloha()) > TOLERANCE_BODU)
                kusy.push_back({"pipe", predchozi->GetPoloha(), b->GetPoloha(), 0.0, sit, trasa});
            predchozi = b;
        }
        for (const CVyxChranicka* ch : t->GetChranicky())
            if (ch->GetZacatek() && ch->GetKonec())
                kusy.push_back(
                    {"casing", ch->GetZacatek()->GetPoloha(), ch->GetKonec()->GetPoloha(), ch->GetDelka(), sit, trasa});
    }
    return kusy;
}

// The distance of a place from a piece's line between its ends.
double OdKusu(const Kus& k, const cad::Point2d& p)
{
    const cad::Vector2d v = k.b - k.a;
    const double d2 = v.x * v.x + v.y * v.y;
    double t = d2 > 0 ? ((p.x - k.a.x) * v.x + (p.y - k.a.y) * v.y) / d2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return p.distanceTo(k.a + v * t);
}

// The pipes of `kusy` not covered by those of `jine` (its ends and three places between
// them each on one of them): a pipe split by a break point in line is the same pipe.
std::vector<Kus> Nepokryte(const std::vector<Kus>& kusy, const std::vector<Kus>& jine, double tol)
{
    std::vector<Kus> v;
    for (const Kus& k : kusy) {
        if (k.druh != "pipe")
            continue;
        bool kryta = true;
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const cad::Point2d p = k.a + (k.b - k.a) * t;
            bool na = false;
            for (const Kus& j : jine)
                if (j.druh == "pipe" && OdKusu(j, p) <= tol) {
                    na = true;
                    break;
                }
            kryta = kryta && na;
        }
        if (!kryta)
            v.push_back(k);
    }
    return v;
}

// The routes of no length the command line since `radek` says the regeneration deleted, each
// with a connection it names as gone with it.
std::vector<std::pair<std::wstring, std::wstring>> PripojkySmazaneSTrasou(Svet& s, std::size_t radek)
{
    static const std::wstring zacatek = L"\nTrasa ",
                              stred = L" neměla dva různé lomové body a byla vymazána; s ní byla vymazána "
                                      L"napojená přípojka: ";
    const std::wstring& text = s.SlovaKroku().radek;
    std::vector<std::pair<std::wstring, std::wstring>> v;
    for (std::size_t i = text.find(stred, radek); i != std::wstring::npos; i = text.find(stred, i + 1)) {
        const std::size_t z = text.rfind(zacatek, i);
        if (z == std::wstring::npos || z < radek)
            continue;
        const std::size_t p = i + stred.size();
        const std::size_t konec = text.find(L'\n', p);
        v.emplace_back(text.substr(z + zacatek.size(), i - z - zacatek.size()),
                       text.substr(p, konec == std::wstring::npos ? std::wstring::npos : konec - p));
    }
    return v;
}

void ZkontrolujCesty(Svet& s, const std::vector<Kus>& pred, std::size_t radek, const char* operace)
{
    // Points the repair asked the user to place anew moved by the user's word.
    if (s.SlovaKroku().radek.find(L"novou polohu", radek) != std::wstring::npos)
        return;
    const std::vector<Kus> po = CestyTras(s);
    const double tol = 2 * TOLERANCE_BODU;
    std::vector<Kus> ubylo = Nepokryte(pred, po, tol);
    const std::vector<Kus> pribylo = Nepokryte(po, pred, tol);
    // A route of no length goes with the regeneration, and the connections joined on it
    // with it, each named on the command line (`_Cut/README.md`): such a connection's pipes
    // may go where the named route drew none and the connection is gone.
    const std::vector<std::pair<std::wstring, std::wstring>> sTrasou = PripojkySmazaneSTrasou(s, radek);
    const auto jenSTrasou = [&](const Kus& k) {
        for (const auto& [trasa, pripojka] : sTrasou) {
            if (k.trasa != pripojka)
                continue;
            const auto v = [&](const std::vector<Kus>& kusy, const std::wstring& nazev) {
                return std::any_of(kusy.begin(), kusy.end(), [&](const Kus& j) {
                    return j.druh == "pipe" && j.sit == k.sit && j.trasa == nazev;
                });
            };
            if (!v(pred, trasa) && !v(po, pripojka))
                return true;
        }
        return false;
    };
    ubylo.erase(std::remove_if(ubylo.begin(), ubylo.end(), jenSTrasou), ubylo.end());
    double chranickyPred = 0.0, chranickyPo = 0.0;
    std::size_t chranicek = 0;
    for (const Kus& k : pred) {
        chranickyPred += k.delka;
        chranicek += k.druh == "casing";
    }
    for (const Kus& k : po)
        chranickyPo += k.delka;
    // Each casing's ends may move onto a record within the point tolerance: the casings
    // together may change by that much for each of them.
    const double tolChranicek = tol * double(std::max<std::size_t>(chranicek, 1));
    if (ubylo.empty() && pribylo.empty() && std::abs(chranickyPred - chranickyPo) <= tolChranicek)
        return;
    const auto text = [](const Kus& k) {
        char t[160];
        std::snprintf(t, sizeof t, "%s (%.3f %.3f)-(%.3f %.3f)", k.druh.c_str(), k.a.x, k.a.y, k.b.x, k.b.y);
        return std::string(t);
    };
    std::string zprava = std::string("[cesta] ") + operace + " changed what the routes draw:";
    for (const Kus& k : ubylo)
        zprava += "\n  - " + text(k);
    for (const Kus& k : pribylo)
        zprava += "\n  + " + text(k);
    if (std::abs(chranickyPred - chranickyPo) > tolChranicek)
        zprava += "\n  casings " + std::to_string(chranickyPred) + " m, now " + std::to_string(chranickyPo) + " m";
    s.m_Nalezy.push_back(zprava);
}

// What a user does next with the routes just made: the repair of their network (which keeps
// their paths), the regeneration of the data, their profile drawn, a reversal.
void PoNavratu(Svet& s, const std::vector<CVyxTrasa*>& nove)
{
    CVyxTrasa* t = Vyber(s, nove);
    if (!t)
        return;
    switch (s.N().Index(5)) {
    case 0:
        if (auto* sit = dynamic_cast<CVyxSit*>(t->GetSit())) {
            const auto pred = CestyTras(s);
            const std::size_t radek = s.SlovaKroku().radek.size();
            sit->RegenerujSit(uint32_t(s.N().Index(256)));
            ZkontrolujCesty(s, pred, radek, "oprav sit");
        }
        break;
    case 1: {
        const auto pred = CestyTras(s);
        const std::size_t radek = s.SlovaKroku().radek.size();
        s.Projekt().RegenerujData(int(s.N().Index(256)));
        ZkontrolujCesty(s, pred, radek, "regenerace");
        break;
    }
    case 2:
        t->VykresliRez(1, 1);
        break;
    case 3:
        // A connection is not reversed: it starts at its joint.
        if (!t->JeDruhu(ccPripojka))
            t->ObratStoku();
        break;
    default:
        break;
    }
}

std::vector<CVyxTrasa*> NoveTrasy(Svet& s, const std::vector<CVyxTrasa*>& pred)
{
    std::vector<CVyxTrasa*> nove;
    for (CVyxTrasa* t : s.Trasy())
        if (std::find(pred.begin(), pred.end(), t) == pred.end())
            nove.push_back(t);
    return nove;
}

// A new route, or points added to one, with picks that may snap onto an earlier point of
// the route.
void TrasaSNavratem(Svet& s)
{
    const std::vector<CVyxTrasa*> pred = s.Trasy();
    CVyxTrasa* cil = nullptr;
    s.m_bNavraty = true;
    if (s.N().Mince()) {
        NovaTrasa(s);
    } else if ((cil = Trasa(s))) {
        for (const CVyxLomBod* b : cil->GetLomy())
            s.m_Navraty.push_back(b->GetPoloha());
        ZadejBodyVeVykresu(*cil);
    }
    s.m_bNavraty = false;
    std::vector<CVyxTrasa*> nove = NoveTrasy(s, pred);
    const std::vector<CVyxTrasa*> ted = s.Trasy();
    if (cil && std::find(ted.begin(), ted.end(), cil) != ted.end())
        nove.push_back(cil);
    PoNavratu(s, nove);
}

// "Vyber....": routes from drawn lines, a loop behind a fork or a closed ring (with a tail
// or without), the starts and forks picked by the step's random numbers.
void VyberTrasy(Svet& s)
{
    CVyxSit* sit = Sit(s);
    if (!sit)
        return;
    CVyxBod* kolem = s.N().Mince() ? NejakyBod(s) : nullptr;
    const cad::Point2d o = kolem ? kolem->GetPoloha() : cad::Point2d(s.N().Cislo(-20, 180), s.N().Cislo(-40, 110));
    const double m = s.N().Vyber(std::vector<double>{1.0, 0.5, 3.0});
    const auto P = [&](double x, double y) { return o + cad::Vector2d(x * m, y * m); };
    const cad::Point2d a = P(0, 0), b = P(20, 0), c = P(35, 10), d = P(35, -10), e = P(20, 25);
    std::vector<CVyxLine> cary;
    switch (s.N().Index(4)) {
    case 0: // a loop behind a fork
        cary = {CVyxLine(a, b), CVyxLine(b, c), CVyxLine(c, d), CVyxLine(d, b)};
        break;
    case 1: // a closed ring
        cary = {CVyxLine(a, b), CVyxLine(b, c), CVyxLine(c, a)};
        break;
    case 2: // a loop behind a fork with a second way out
        cary = {CVyxLine(a, b), CVyxLine(b, c), CVyxLine(c, d), CVyxLine(d, b), CVyxLine(b, e)};
        break;
    default: // a ring with a tail
        cary = {CVyxLine(b, c), CVyxLine(c, d), CVyxLine(d, b), CVyxLine(a, b)};
        break;
    }
    if (s.N().Mince(0.3))
        std::reverse(cary.begin(), cary.end());
    const std::vector<CVyxTrasa*> pred = s.Trasy();
    {
        CVyxVEditoru editor(0, false);
        CVyxAutoTrasa vyber;
        // The first route takes the name the new-route dialog proposes, as the page does.
        std::wstring nazev, predpona;
        sit->NovyNazevTrasy(nazev, predpona, false);
        if (!nazev.empty() && !predpona.empty() && !sit->NajdiPotomka(nazev))
            vyber.m_Prvni = CVyxAutoTrasa::PrvniTrasa{nazev, predpona, L"", L"", sit->GetPodtypSite()};
        vyber.m_Zaznam.m_Cary = cary;
        vyber.TrasyZCar(*sit);
    }
    if (sit->GetPocet() > 1)
        sit->UpravVyskuNapojeni();
    PoNavratu(s, NoveTrasy(s, pred));
}

// ---------------------------------------------------------------------------------------
// Existing networks as a user makes them on their page: the network's "Hloubka dna:"
// typed (the page offers it to the segments) or emptied, segments picked in the drawing
// (they take the network's depth), node heights typed or not, crossings generated.
void XSitZVykresu(Svet& s)
{
    CVyxXSit* x = XSit(s);
    if (!x || s.N().Mince(0.3)) {
        const std::wstring nazev = NovyNazev(s, L"Voda");
        for (const auto& [klic, jina] : s.Projekt().GetXSite())
            if (jina->GetNazev() == nazev)
                return;
        auto nova = std::make_unique<CVyxXSit>(&s.Projekt(), nazev, SIT_VODA, 0);
        s.Projekt().PridejXSit(nova.get());
        x = nova.release();
    }
    if (s.N().Mince(0.6)) {
        const double hloubka = s.N().Vyber(std::vector<double>{NEZADANO, NEZADANO, 0.8, 1.6});
        // As the page's "Hloubka dna:": an emptied field is no depth to give the segments.
        if (hloubka != x->GetHloubka()) {
            x->SetModified(ZMENA_HODNOTY);
            x->SetHloubka(hloubka);
            if (hloubka != NEZADANO && s.N().Mince())
                for (CVyxXUsek* u : x->GetUseky())
                    if (u->GetHloubka() != hloubka) {
                        u->SetHloubka(hloubka);
                        u->SetModified(ZMENA_HODNOTY);
                    }
        }
    }
    {
        CVyxVEditoru editor(0, false);
        // As the page's "Přidat": the network's depth mode is its segments' too.
        if (PridejXSitZVykresu(*x, PRIDAT_BODY))
            for (CVyxXUsek* u : x->GetUseky())
                if (u->GetTypHloubky() != x->GetTypHloubky()) {
                    u->SetTypHloubky(x->GetTypHloubky());
                    x->SetModified(ZMENA_HODNOTY);
                }
    }
    // As the page's node height: typed, it marks the network changed.
    for (const auto& [bod, uzel] : x->GetUzly())
        if (uzel && uzel->GetVyska() == NEZADANO && s.N().Mince(0.2)) {
            uzel->SetVyska(s.N().Cislo(246, 251));
            x->SetModified(ZMENA_HODNOTY);
        }
    if (s.N().Mince(0.6))
        s.Projekt().GenerujKrizeni(s.N().Mince(0.7));
}

// An existing segment deleted on the existing networks page ("Vymaž"): its crossing record
// goes with it, and a node left without segments too.
void SmazXUsek(Svet& s)
{
    CVyxXSit* x = XSit(s);
    if (!x || x->GetUseky().empty())
        return;
    std::vector<CVyxXUsek*> useky(x->GetUseky().begin(), x->GetUseky().end());
    std::sort(useky.begin(), useky.end(), [](const CVyxXUsek* a, const CVyxXUsek* b) {
        const auto klic = [](const CVyxXUsek* u) {
            return std::tuple(u->GetZacatek()->GetBod().x, u->GetZacatek()->GetBod().y, u->GetKonec()->GetBod().x,
                              u->GetKonec()->GetBod().y);
        };
        return klic(a) < klic(b);
    });
    CVyxXUsek* u = Vyber(s, useky);
    if (u->GetXis() && s.Projekt().GetVybranyObjekt() == u->GetXis())
        s.Projekt().SetVybranyObjekt(x);
    x->SmazUsek(u);
}

// The existing networks page's buttons: the depth mode (its segments' too), the terrain
// layer the depth is measured from, the kind and its sub-kind; then maybe crossings.
void VolbyXSite(Svet& s)
{
    CVyxXSit* x = XSit(s);
    if (!x)
        return;
    bool zmena = false;
    switch (s.N().Index(3)) {
    case 0: {
        const int32_t typ = int32_t(s.N().Index(3));
        zmena = x->GetTypHloubky() != typ;
        x->SetTypHloubky(typ);
        for (CVyxXUsek* u : x->GetUseky())
            if (u->GetTypHloubky() != typ) {
                u->SetTypHloubky(typ);
                zmena = true;
            }
        break;
    }
    case 1: {
        const int32_t vrstva = int32_t(s.N().Index(2));
        zmena = x->GetVrstvaTerenu() != vrstva;
        x->SetVrstvaTerenu(vrstva);
        break;
    }
    default: {
        const int32_t druh = int32_t(1) << s.N().Index(10);
        const int32_t podtyp = int32_t(s.N().Index(3));
        const int32_t* stary = x->GetTypSite();
        zmena = (stary ? *stary : 0) != druh || x->GetPodtypSite() != podtyp;
        x->SetTypSite(druh);
        x->SetPodtypSite(podtyp);
        break;
    }
    }
    // As the page: a change marks the network.
    if (zmena)
        x->SetModified(ZMENA_HODNOTY);
    if (s.N().Mince(0.4))
        s.Projekt().GenerujKrizeni(s.N().Mince(0.7));
}

// ---------------------------------------------------------------------------------------
// The terrains page's commands, through the model functions its handlers call, the
// questions through the prompter.

// Every point of a route with its own terrain record: break points, terrain points, and
// their second terrain points.
std::vector<CVyxBod*> BodyTrasy(CVyxBaseCont* k)
{
    std::vector<CVyxBod*> body;
    auto* t = dynamic_cast<CVyxTrasa*>(k);
    if (!t)
        return body;
    const auto pridej = [&body](CVyxBod* b) {
        body.push_back(b);
        if (CVyxDruhyTerBod* d = b->GetDruhyTerBod())
            body.push_back(d);
    };
    for (CVyxLomBod* b : t->GetLomy()) {
        pridej(b);
        if (CVyxUsek* u = b->GetVlastniUsek())
            for (CVyxTerBod* tb : u->GetBody())
                pridej(tb);
    }
    return body;
}

int OtazkaStranky(const std::wstring& hlavni, const std::wstring& text, std::vector<ui::Button> tlacitka)
{
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.title = TITULEK_VYXCUT;
    q.instruction = hlavni;
    q.text = text;
    q.icon = ui::Icon::Warning;
    q.buttons = std::move(tlacitka);
    return ui::prompter().ask(q).button;
}

CVyxBaseCont* RozsahStranky(Svet& s)
{
    switch (s.N().Index(3)) {
    case 0:
        return &s.Projekt();
    case 1:
        return Sit(s);
    default:
        return Trasa(s);
    }
}

// "PT->UT" / "UT->PT" over a route, a network or the project: the routes and connections
// the filter hides keep every fixed height (a terrain record a shown point shares
// excepted); their derived heights follow the anchors they share with the shown ones.
void KopirujVrstvu(Svet& s)
{
    CVyxBaseCont* k = RozsahStranky(s);
    if (!k)
        return;
    const uint32_t filtr = s.N().Vyber(std::vector<uint32_t>{ccTrasa, ccPripojka, ccTrasa | ccPripojka});
    const int zdroj = int(s.N().Index(2));
    const int odpoved = OtazkaStranky(zdroj == 0 ? L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?"
                                                 : L"Nastavit hodnoty PT z UT pro všechny nebo jen pro nezadané?",
                                      L"", {{2, L"Všechny"}, {4, L"Jen nezadané"}, {8, L"Zrušit"}});
    if (odpoved != 2 && odpoved != 4)
        return;
    const std::vector<CVyxBaseCont*> viditelne = TrasyRozsahu(k, filtr);
    std::set<const CVyxTer*> sdilene;
    for (CVyxBaseCont* t : viditelne)
        for (CVyxBod* b : BodyTrasy(t))
            sdilene.insert(b->GetTer());
    const auto vysky = [](const CVyxTer& ter) {
        std::string v;
        for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
            if (ter.GetPriznak(i) & TER_PEVNA)
                v += " " + std::to_string(i) + ":" + std::to_string(ter.GetVyska(i)) + "/" + std::to_string(ter.GetPriznak(i));
        return v;
    };
    std::map<const CVyxTer*, std::pair<std::string, std::string>> skryte;
    for (CVyxTrasa* t : s.Trasy())
        if (std::find(viditelne.begin(), viditelne.end(), t) == viditelne.end())
            for (CVyxBod* b : BodyTrasy(t))
                if (b->GetTer() && !sdilene.count(b->GetTer()))
                    skryte[b->GetTer()] = {os::toUtf8(KlicTrasy(t)) + " at " + std::to_string(b->GetStaniceni()),
                                           vysky(*b->GetTer())};
    KopirujTerenyRozsahu(*k, zdroj, 1 - zdroj, odpoved == 2, filtr);
    for (const auto& [ter, pred] : skryte)
        if (vysky(*ter) != pred.second) {
            s.m_Nalezy.push_back("[filtr] copying layer " + std::to_string(zdroj) + " over " +
                                 os::toUtf8(k->GetNazev()) + " with filter " + std::to_string(filtr) +
                                 " changed the hidden point " + pred.first + " from" + pred.second + " to" +
                                 vysky(*ter));
            break;
        }
}

// The interpolated heights of routes' layers lie between their typed neighbours, checked
// only on a route that held so before the command. An open finding (`VYX_WALK_PRISNE`):
// where an anchor's record is shared with another route, the heights that route derived
// from it stay.
class HlidacInterpolace {
public:
    HlidacInterpolace(Svet& s, const std::vector<CVyxBaseCont*>& trasy, std::vector<int> vrstvy) : m_Svet(s)
    {
        if (!Prisne())
            return;
        for (CVyxBaseCont* k : trasy)
            if (auto* t = dynamic_cast<CVyxTrasa*>(k))
                for (int v : vrstvy)
                    if (ZkontrolujInterpolaci(s.Projekt(), {{nullptr, t, v}}).empty())
                        m_Zmeny.push_back({nullptr, t, v});
    }
    void Zkontroluj(const char* operace)
    {
        // A route the command took away is checked no more.
        const std::vector<CVyxTrasa*> trasy = m_Svet.Trasy();
        std::vector<ZmenaTerenu> zmeny;
        for (const ZmenaTerenu& z : m_Zmeny)
            if (std::find(trasy.begin(), trasy.end(), z.trasa) != trasy.end())
                zmeny.push_back(z);
        for (const std::string& chyba : ZkontrolujInterpolaci(m_Svet.Projekt(), zmeny))
            m_Svet.m_Nalezy.push_back(chyba + " (after " + operace + ")");
    }

private:
    Svet& m_Svet;
    std::vector<ZmenaTerenu> m_Zmeny;
};

// "Vymaž hodnoty…": the typed, 3D or all heights of a layer of a route, after its question.
void VymazHodnotyVrstvy(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t)
        return;
    const int vrstva = int(s.N().Index(POCET_VRSTEV_TERENU));
    const int32_t maska = s.N().Vyber(std::vector<int32_t>{TER_3D, TER_UZIVATEL, 7});
    if (ui::messageBox(nullptr, L"Opravdu vymazat všechny zadané hodnoty výšek pro aktuální trasu: " + t->GetNazev() + L"?",
                       TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
        return;
    HlidacInterpolace hlidac(s, {t}, {vrstva});
    t->VymazVyskyTerenu(vrstva, maska);
    hlidac.Zkontroluj("vymaz hodnoty");
}

// "Vymaž ter. body…": the points the user added, or those generated from a 3D terrain (of
// every layer or of the cursor's), after the question with each of its answers.
void VymazTerenniBodyStranky(Svet& s)
{
    CVyxBaseCont* k = RozsahStranky(s);
    if (!k)
        return;
    std::vector<CVyxBaseCont*> trasy = TrasyRozsahu(k, ccTrasa | ccPripojka);
    HlidacInterpolace hlidac(s, trasy, {0, 1, 2, 3});
    if (s.N().Mince()) {
        if (OtazkaStranky(L"Vymazat přidané terénní body?",
                          L"Opravdu vymazat všechny uživatelsky přidané body pro aktuální trasu: " + k->GetNazev() + L"? ",
                          {{2, L"Ano"}, {8, L"Ne"}}) != 2)
            return;
        k->VymazPridaneBody(TYP_BODU_UZIVATEL);
    } else if (s.N().Mince()) {
        const int vrstva = int(s.N().Index(POCET_VRSTEV_TERENU));
        const int odpoved = OtazkaStranky(L"Vymazat přidané terénní body?",
                                          L"Vymazat všechny body přidané automaticky při načítání 3D terénu pro aktuální "
                                          L"trasu: " + k->GetNazev() + L" a aktuální terén, či pro všechny terény?",
                                          {{2, L"Všechny"}, {4, L"Terén"}, {8, L"Zrušit"}});
        if (odpoved == 2)
            k->VymazPridaneBody(TYP_BODU_3D);
        else if (odpoved == 4)
            SmazBodyVrstvy(*k, vrstva);
        else
            return;
    } else {
        if (OtazkaStranky(L"Vymazat přidané terénní body?",
                          L"Vymazat všechny body přidané automaticky při načítání 3D terénu pro aktuální trasu: " +
                              k->GetNazev() + L" a pro všechny terény?",
                          {{2, L"Ano"}, {8, L"Ne"}}) != 2)
            return;
        k->VymazPridaneBody(TYP_BODU_3D);
    }
    hlidac.Zkontroluj("vymaz ter. body");
}

// "Načíst…" in the 3D terrain dialog: a terrain file the user picks (another one the walk
// wrote, or the project's own). Terrains read from another file are a change to save.
void Nacti3DTeren(Svet& s)
{
    const fs::path jiny = os::joinPath(s.Slozka(), L"Jiné terény.vxt");
    std::error_code ec;
    if (!fs::exists(jiny, ec)) {
        Ter3D::Tereny3d jine(nullptr);
        std::unique_ptr<Ter3D::Base3dTer> zaklad = Ter3D::VytvorTeren(0, &jine, L"Zaměření 2027");
        if (auto* teren = Ter3D::PretypujNaTeren3d(zaklad.get())) {
            teren->SetVrstva(1);
            const auto v = [](double x, double y) { return cad::Point3d(x, y, 250.0 + 0.01 * x); };
            teren->PridejTrojuhelnik(v(-100, -100), v(300, -100), v(300, 200));
            teren->PridejTrojuhelnik(v(-100, -100), v(300, 200), v(-100, 200));
            jine.Vloz(zaklad);
        }
        os::Archive ar(jiny, os::Archive::Mode::Store);
        jine.Serialize(ar);
        ar.close();
    }
    Ter3D::Tereny3d& tereny = s.Projekt().GetTereny3d();
    if (!tereny.NactiSoubor(false) || tereny.JeSouborProjektu(s.m_Vybrany))
        return;
    if (!s.Projekt().MaNeulozeneZmeny())
        s.m_Nalezy.push_back("[znacky] terrains read from " + os::toUtf8(os::wideFromPath(s.m_Vybrany.filename())) +
                             " leave the project counted as saved");
}

void TerenyStranky(Svet& s)
{
    if (s.N().Mince(0.7))
        KopirujVrstvu(s);
    else
        Nacti3DTeren(s);
}

void VymazTerenyStranky(Svet& s)
{
    if (s.N().Mince())
        VymazHodnotyVrstvy(s);
    else
        VymazTerenniBodyStranky(s);
}

// ---------------------------------------------------------------------------------------
// Break-point names and the datum plane, as the routes page and the datum breaks dialog
// take them

// The routes page's "Přečísluj lomy od" on a selected row (a break point, or the route
// itself): asked first, as the page asks.
void PrecislujOd(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->IsPrazdny())
        return;
    CVyxLomBod* od = s.N().Mince(0.8) ? LomTrasy(s, t) : nullptr;
    if (ui::messageBox(nullptr,
                       L"Opravdu přečíslovat lomy do základního nastavení?\n(uživatelsky přejmenované lomy budou "
                       L"ztraceny)",
                       TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
        return;
    t->PrecislujLomy(od);
    t->SetModified(ZMENA_NAZVY);
}

// A break point's name typed in the routes page's name cell (a mouth's is its
// recipient's): a name another point of the route holds, one the count gives a point of it,
// or one of the user's; or emptied, which asks whether the point goes without a name.
void PojmenujLom(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    CVyxLomBod* lom = LomTrasy(s, t);
    if (!lom)
        return;
    if (lom->MaPriznak(LOM_USTI) && lom->GetRecipient())
        lom = lom->GetRecipient();
    CVyxTrasa* trasa = lom->GetTrasa();
    if (!trasa)
        return;
    std::wstring jmeno;
    switch (s.N().Index(4)) {
    case 0:
        break;
    case 1:
        if (CVyxLomBod* jiny = LomTrasy(s, trasa))
            jmeno = jiny->GetJmeno();
        break;
    case 2:
        jmeno = FormatujJmenoLomu(trasa->GetNazevLomu(), int(s.N().Index(trasa->GetLomy().size() + 2)));
        break;
    default:
        jmeno = s.N().Vyber(std::vector<std::wstring>{L"Vstup", L"Š7", L"A1"});
        break;
    }
    // The cell refuses a name longer than a break name holds; one the point has as its own
    // changes nothing.
    if (os::toUtf16(jmeno).size() > MAX_JMENO_LOMU ||
        (jmeno == lom->GetJmeno() && lom->GetIndex() == INDEX_UZIVATELSKY))
        return;
    lom->SetName(jmeno);
    lom->SetModified(ZMENA_BODU_JMENO);
}

// The datum breaks dialog left with OK: a break added where the pick in the profile snaps
// (a break point's or a terrain point's station, or between), a step or the base changed,
// a break deleted. A station that holds a break already is refused.
void SrovnavaciRovina(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->GetLomy().size() < 2)
        return;
    CVyxRez& rez = t->GetRez();
    const std::map<double, double> puvodni = rez.m_LomySR;
    const double zaklad = rez.m_dSR;
    const std::vector<double> skoky{-2.0, -0.5, 0.25, 1.0, 3.0};
    switch (s.N().Index(5)) {
    case 0:
    case 1: {
        CVyxBod* b = BodTrasy(s, t);
        const double st = b && s.N().Mince(0.7) ? b->GetStaniceni() : s.N().Cislo(0.0, t->GetKonecneStaniceni());
        if (rez.m_LomySR.count(st))
            return;
        rez.m_LomySR[st] = s.N().Vyber(skoky);
        break;
    }
    case 2:
        if (!rez.m_LomySR.empty()) {
            auto it = rez.m_LomySR.begin();
            std::advance(it, std::ptrdiff_t(s.N().Index(rez.m_LomySR.size())));
            it->second = s.N().Vyber(skoky);
        }
        break;
    case 3:
        if (!rez.m_LomySR.empty()) {
            auto it = rez.m_LomySR.begin();
            std::advance(it, std::ptrdiff_t(s.N().Index(rez.m_LomySR.size())));
            rez.m_LomySR.erase(it);
        }
        break;
    default:
        rez.m_dSR = s.N().Vyber(std::vector<double>{238.0, 240.0, 243.5});
        break;
    }
    if (rez.m_LomySR != puvodni || rez.m_dSR != zaklad)
        t->SetModified(ZMENA_HODNOTY);
}

// ---------------------------------------------------------------------------------------
// Plan labels drawn, then a reversal, a split, a join or a split joined back, and drawn
// again: every label the drawing held is still its own point's or section's (found by its
// key), each point and section has one, no route label is left of a route the change took
// away, and the drawing again throws nothing.

struct PopisVeVykresu {
    cad::ObjectId id;
    int16_t druh = 0;
    uint64_t klic = 0;
};

std::vector<PopisVeVykresu> PopisyVeVykresu(Svet& s)
{
    std::vector<PopisVeVykresu> v;
    host::Document* dokument = s.Host().documents().current();
    if (!dokument || !dokument->hasDatabase())
        return v;
    cad::Database& db = dokument->database();
    const auto* model = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    if (!model)
        return v;
    for (cad::ObjectId id : model->entityIds()) {
        const cad::Object* o = db.peek(id);
        PopisVeVykresu p{id};
        if (id.isErased() || !VyxCut::JeDruhPopisu(o) || !CtiOznaceniPopisu(o, p.druh, p.klic))
            continue;
        if (p.druh == POPIS_LOMU_BLOK || p.druh == POPIS_LOMU_MLEADER || p.druh == POPIS_USEKU)
            v.push_back(p);
    }
    return v;
}

std::map<uint64_t, CVyxLomBod*> LomyPodleKlice(Svet& s)
{
    std::map<uint64_t, CVyxLomBod*> m;
    for (CVyxLomBod* b : s.Lomy())
        m.emplace(b->GetId(), b);
    return m;
}

// What a label stands for: a break point, or a section by the places of its two ends.
struct Popsane {
    CVyxLomBod* bod = nullptr;
    cad::Point2d od, po;
};

bool StejnyUsek(CVyxLomBod* zacatek, const Popsane& p)
{
    CVyxUsek* u = zacatek ? zacatek->GetVlastniUsek() : nullptr;
    CVyxLomBod* konec = u ? u->GetKoncovyBod() : nullptr;
    if (!konec)
        return false;
    const cad::Point2d a = zacatek->GetPoloha(), b = konec->GetPoloha();
    return (a.distanceTo(p.od) < 1e-9 && b.distanceTo(p.po) < 1e-9) ||
           (a.distanceTo(p.po) < 1e-9 && b.distanceTo(p.od) < 1e-9);
}

void PopisyAZmena(Svet& s)
{
    CVyxTrasa* t = Trasa(s, false);
    auto* sit = t ? dynamic_cast<CVyxSit*>(t->GetSit()) : nullptr;
    if (!sit || t->GetLomy().size() < 2)
        return;
    const int32_t priznaky = int32_t(1 + s.N().Index(7)) | int32_t((1 + s.N().Index(15)) << 3);
    const uint32_t maska = ccTrasa | ccPripojka;
    const std::size_t zruseno = s.m_Zruseno.size();
    // A route that starts where this one ends, for a join: labelled as well.
    CVyxTrasa* naKonci = nullptr;
    for (CVyxTrasa* r : s.Trasy(false))
        if (r != t && r->GetSit() == sit && !r->GetLomy().empty() &&
            r->GetLomy().front()->GetPoloha().distanceTo(t->GetLomy().back()->GetPoloha()) < 1e-9)
            naKonci = r;
    PopisSituaci(*t, priznaky, 0x1 | 0x2, maska);
    if (naKonci)
        PopisSituaci(*naKonci, priznaky, 0x1 | 0x2, maska);
    if (s.m_Zruseno.size() != zruseno)
        return;
    // The route labels of the two routes: after the change each stands for a route that is
    // still there.
    std::set<uint64_t> klicePopisuTras{t->KlicPopisuTrasy()};
    if (naKonci)
        klicePopisuTras.insert(naKonci->KlicPopisuTrasy());
    std::map<cad::ObjectId, Popsane> pred;
    {
        const std::map<uint64_t, CVyxLomBod*> lomy = LomyPodleKlice(s);
        for (const PopisVeVykresu& p : PopisyVeVykresu(s)) {
            auto it = lomy.find(p.klic);
            if (it == lomy.end() || it->second->GetSit() != sit)
                continue;
            Popsane co;
            if (p.druh == POPIS_USEKU) {
                CVyxUsek* u = it->second->GetVlastniUsek();
                if (!u || !u->GetKoncovyBod() || u->GetObjekt())
                    continue;
                co.od = it->second->GetPoloha();
                co.po = u->GetKoncovyBod()->GetPoloha();
            } else {
                co.bod = it->second;
            }
            pred.emplace(p.id, co);
        }
    }

    // The join may take this route into the other one: its name is kept before.
    const std::string nazev = os::toUtf8(KlicTrasy(t));
    static const char* const zmeny[] = {"reversal", "split", "join", "split and join back"};
    const std::size_t zmena = s.N().Index(4);
    CVyxTrasa* druha = nullptr;
    {
        CVyxVEditoru editor(0, false);
        switch (zmena) {
        case 0:
            if (!t->ObratStoku())
                return;
            break;
        case 2:
            // A join with the route that starts where this one ends, else as the user picks
            // (which may take this route into the other: the whole network is labelled again).
            if (!(naKonci ? SpojTrasy(t, naKonci) : t->VyberASpojTrasy()))
                return;
            if (!naKonci)
                t = nullptr;
            break;
        default: {
            if (t->GetLomy().size() < 3)
                return;
            std::vector<CVyxLomBod*> vnitrni(std::next(t->GetLomy().begin()), std::prev(t->GetLomy().end()));
            druha = t->RozdelTrasu(s.N().Vyber(vnitrni), true);
            if (!druha || (zmena == 3 && !SpojTrasy(t, druha)))
                return;
            if (zmena == 3)
                druha = nullptr;
            break;
        }
        }
    }
    const std::string kdo = std::string("[popisy situace] after a ") + zmeny[zmena] + " of " + nazev;
    try {
        if (!t)
            PopisSituaci(*sit, priznaky, -1, maska);
        for (CVyxTrasa* r : {t, druha})
            if (r)
                PopisSituaci(*r, priznaky, -1, maska);
    } catch (const CVyxException& e) {
        s.m_Nalezy.push_back(kdo + " the labels drawn again threw: " + e.what());
        return;
    } catch (const CVyxEasyExcept& e) {
        s.m_Nalezy.push_back(kdo + " the labels drawn again threw: " + os::toUtf8(e.GetText()));
        return;
    }
    if (s.m_Zruseno.size() != zruseno)
        return;

    {
        std::set<uint64_t> trasy;
        for (CVyxTrasa* r : s.Trasy())
            trasy.insert(r->KlicPopisuTrasy());
        host::Document* dokument = s.Host().documents().current();
        cad::Database* db = dokument && dokument->hasDatabase() ? &dokument->database() : nullptr;
        const auto* model = db ? dynamic_cast<const cad::BlockTableRecord*>(db->peek(db->modelSpace())) : nullptr;
        for (cad::ObjectId id : model ? model->entityIds() : std::vector<cad::ObjectId>()) {
            int16_t druh = 0;
            uint64_t klic = 0;
            if (!id.isErased() && VyxCut::JeDruhPopisu(db->peek(id)) && CtiOznaceniPopisu(db->peek(id), druh, klic) &&
                druh == POPIS_TRASY && klicePopisuTras.count(klic) && !trasy.count(klic))
                s.m_Nalezy.push_back(kdo + " a route label is left of a route that is gone");
        }
    }
    const std::map<uint64_t, CVyxLomBod*> lomy = LomyPodleKlice(s);
    const std::vector<CVyxLomBod*> vsechny = s.Lomy();
    const std::set<CVyxLomBod*> zive(vsechny.begin(), vsechny.end());
    std::map<std::pair<bool, uint64_t>, int> klice;
    for (const PopisVeVykresu& p : PopisyVeVykresu(s)) {
        const bool usek = p.druh == POPIS_USEKU;
        auto it = lomy.find(p.klic);
        CVyxLomBod* ted = it == lomy.end() ? nullptr : it->second;
        if (ted && ted->GetSit() == sit && ++klice[{usek, p.klic}] == 2)
            s.m_Nalezy.push_back(kdo + " two " + (usek ? "section" : "break") + " labels are keyed to " +
                                 os::toUtf8(ted->GetJmeno()) + " of " + os::toUtf8(KlicTrasy(ted->GetTrasa())));
        auto drive = pred.find(p.id);
        if (drive == pred.end())
            continue;
        const Popsane& co = drive->second;
        if (!usek && zive.count(co.bod) && co.bod->IsPopisovat() && !co.bod->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY) &&
            ted != co.bod)
            s.m_Nalezy.push_back(kdo + " the label of break point " + os::toUtf8(co.bod->GetJmeno()) + " of " +
                                 os::toUtf8(KlicTrasy(co.bod->GetTrasa())) + " is keyed to " +
                                 (ted ? os::toUtf8(ted->GetJmeno()) + " of " + os::toUtf8(KlicTrasy(ted->GetTrasa()))
                                      : std::string("no point")));
        if (usek && !StejnyUsek(ted, co)) {
            // Only where the section is still there, with nothing on it that takes its label.
            bool existuje = false;
            for (CVyxTrasa* r : s.Trasy())
                for (CVyxLomBod* b : r->GetLomy())
                    if (StejnyUsek(b, co) && !b->GetVlastniUsek()->GetObjekt())
                        existuje = true;
            if (existuje)
                s.m_Nalezy.push_back(kdo + " the label of the section " + std::to_string(co.od.x) + "," +
                                     std::to_string(co.od.y) + " - " + std::to_string(co.po.x) + "," +
                                     std::to_string(co.po.y) + " is keyed to " +
                                     (ted ? "the section of " + os::toUtf8(ted->GetJmeno()) : std::string("no section")));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Deletions as their own steps: a deletion takes its target and what goes with it; every
// other typed height, note, fitting, connection, casing or boundary stays, or the command
// line or a question names it.

// Typed heights of the records points stand on (a point's own and its second terrain
// point's), those of `bez` and `bez2` (a route or a point) left out: a record no point shows
// any more is a height the user no longer sees.
std::size_t VyskyNaBodech(Svet& s, const void* bez, const void* bez2 = nullptr)
{
    std::set<std::pair<const CVyxTer*, int>> vysky;
    const auto zaznam = [&vysky](const CVyxTer* t) {
        if (t)
            for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
                if ((t->GetPriznak(v) & TER_UZIVATEL) && t->GetVyska(v) != NEZADANO)
                    vysky.insert({t, v});
    };
    const auto bod = [&](CVyxBod& b) {
        if (&b == bez || &b == bez2)
            return;
        zaznam(b.GetTer());
        if (CVyxDruhyTerBod* d = b.GetDruhyTerBod())
            zaznam(d->GetTer());
    };
    for (CVyxTrasa* t : s.Trasy()) {
        if (t == bez || t == bez2)
            continue;
        for (CVyxLomBod* b : t->GetLomy()) {
            bod(*b);
            if (CVyxUsek* u = b->GetVlastniUsek())
                for (CVyxTerBod* tb : u->GetBody())
                    bod(*tb);
        }
    }
    return vysky.size();
}

// A deletion's words name what went: a kind lost passes only when the command line or a
// question of the deletion names it (a word about something else, such as terrain points
// laid onto a new course, says nothing of a casing that went).
class HlidacMazani {
public:
    // `trasa`: the route of a point deleted, whose questions may take the connections
    // joined on it.
    HlidacMazani(Svet& s, const void* cil, CVyxTrasa* trasa = nullptr)
        : m_Svet(s), m_Pocty(Spocitej(s.Projekt(), cil)), m_Vysky(VyskyNaBodech(s, cil)),
          m_Radek(s.SlovaKroku().radek.size()), m_Otazky(s.m_Slova.otazky.size())
    {
        // What each connection holds: a deletion that names the connections it takes
        // takes what they hold as well. The heights a connection shows are counted with the
        // target gone: its joint's record, which the deleted point shares, goes with both.
        const Pocty vse = trasa ? Spocitej(s.Projekt()) : Pocty{};
        for (CVyxPripojka* p : s.Pripojky()) {
            if (!trasa || !p->GetBodNapojeni() || p->GetBodNapojeni()->GetTrasa() != trasa)
                continue;
            const Pocty bez = Spocitej(s.Projekt(), p);
            m_Pripojky[KlicTrasy(p)] = {vse.vysky - bez.vysky,         vse.poznamky - bez.poznamky,
                                        vse.pripojky - bez.pripojky,   vse.chranicky - bez.chranicky,
                                        vse.hranice - bez.hranice,     vse.kovani - bez.kovani,
                                        m_Vysky - VyskyNaBodech(s, cil, p)};
        }
    }
    void Zkontroluj(const char* operace, const std::string& cil)
    {
        const Slova& slova = m_Svet.SlovaKroku();
        std::wstring text = slova.radek.substr(std::min(m_Radek, slova.radek.size()));
        for (std::size_t i = m_Otazky; i < slova.otazky.size(); ++i)
            text += L"\n" + slova.otazky[i];
        for (wchar_t& c : text)
            c = wchar_t(std::towlower(wint_t(c)));
        const auto nazvano = [&text](std::initializer_list<const wchar_t*> slova) {
            return std::any_of(slova.begin(), slova.end(),
                               [&text](const wchar_t* w) { return text.find(w) != std::wstring::npos; });
        };
        const Pocty po = Spocitej(m_Svet.Projekt());
        if (nazvano({L"přípojk"})) {
            std::set<std::wstring> zustaly;
            for (CVyxPripojka* p : m_Svet.Pripojky())
                zustaly.insert(KlicTrasy(p));
            for (const auto& [klic, drzi] : m_Pripojky)
                if (!zustaly.count(klic)) {
                    const auto odecti = [](std::size_t& pred, std::size_t kolik) { pred -= std::min(pred, kolik); };
                    odecti(m_Pocty.vysky, drzi[0]);
                    odecti(m_Pocty.poznamky, drzi[1]);
                    odecti(m_Pocty.pripojky, drzi[2]);
                    odecti(m_Pocty.chranicky, drzi[3]);
                    odecti(m_Pocty.hranice, drzi[4]);
                    odecti(m_Pocty.kovani, drzi[5]);
                    odecti(m_Vysky, drzi[6]);
                }
        }
        std::string ubylo;
        const auto pridej = [&ubylo](const char* co, std::size_t pred, std::size_t ted, bool slovo) {
            if (ted < pred && !slovo)
                ubylo += (ubylo.empty() ? "" : ", ") + std::string(co) + " " + std::to_string(pred) + " -> " +
                         std::to_string(ted);
        };
        const bool vysky = nazvano({L"výšk", L"terén"});
        pridej("typed heights", m_Pocty.vysky, po.vysky, vysky);
        pridej("typed heights on points", m_Vysky, VyskyNaBodech(m_Svet, nullptr), vysky);
        pridej("notes", m_Pocty.poznamky - std::min(m_Pocty.poznamky, m_nPoznamkyCile), po.poznamky,
               nazvano({L"poznámk", L"popis"}));
        pridej("connections", m_Pocty.pripojky, po.pripojky, nazvano({L"přípojk"}));
        pridej("casings", m_Pocty.chranicky, po.chranicky, nazvano({L"chráničk"}));
        pridej("interval boundaries", m_Pocty.hranice - std::min(m_Pocty.hranice, m_nHraniceCile), po.hranice,
               nazvano({L"rozhraní"}));
        pridej("fittings", m_Pocty.kovani - std::min(m_Pocty.kovani, m_nKovaniCile), po.kovani,
               nazvano({L"armatur", L"šoup", L"kování"}));
        if (!ubylo.empty())
            m_Svet.m_Nalezy.push_back("[beze slova] " + std::string(operace) + " deleting " + cil +
                                      " lost without a word of it: " + ubylo);
    }

    // Interval boundaries and gate valves that go with the target (those of a route end's
    // section).
    std::size_t m_nHraniceCile = 0;
    std::size_t m_nKovaniCile = 0;
    // Notes that become one with a note alike on the point they merge into.
    std::size_t m_nPoznamkyCile = 0;

private:
    Svet& m_Svet;
    Pocty m_Pocty;
    std::size_t m_Vysky;
    std::size_t m_Radek, m_Otazky;
    std::map<std::wstring, std::array<std::size_t, 7>> m_Pripojky;
};

// The editor's picks at the places given, then Esc: a command that asks for a point of a
// route takes the one the step chose. Questions still go to the step's prompter.
class VybranaMista : public host::InputSource {
public:
    VybranaMista(Svet& s, std::vector<cad::Point2d> mista)
        : m_Editor(s.Host().editor()), m_pPredchozi(m_Editor.inputSource()), m_Mista(std::move(mista))
    {
        m_Editor.setInput(this);
    }
    ~VybranaMista() override { m_Editor.setInput(m_pPredchozi); }
    VybranaMista(const VybranaMista&) = delete;
    VybranaMista& operator=(const VybranaMista&) = delete;
    std::optional<host::Answer> next(const host::InputRequest& r) override
    {
        using K = host::InputRequest::Kind;
        if (m_Mista.empty() || (r.kind != K::Point && r.kind != K::Corner))
            return host::Answer::cancel();
        const cad::Point2d p = m_Mista.front();
        m_Mista.erase(m_Mista.begin());
        return host::Answer::at(cad::Point3d(p.x, p.y, 0.0));
    }

private:
    host::Editor& m_Editor;
    host::InputSource* m_pPredchozi;
    std::vector<cad::Point2d> m_Mista;
};

// The user's data on a connection's joint, as the points page sets them: a note, a
// fitting, a typed height.
void UdajeNaNapojeni(Svet& s, CVyxPripojka& p)
{
    CVyxBod* j = p.GetBodNapojeni();
    if (!j)
        return;
    if (s.N().Mince(0.5))
        j->NastavPopis(L"odbočka do domu");
    if (s.N().Mince(0.4))
        if (CVyxKovani* k = j->VytvorKovani()) {
            k->m_nArmatura = uint32_t(1 + s.N().Index(7));
            j->SetModified(ZMENA_BODU_NIVELETA);
        }
    if (s.N().Mince(0.4)) {
        const int vrstva = int(s.N().Index(POCET_VRSTEV_TERENU));
        const CVyxTer* ter = j->GetTer();
        const double vyska = ter ? ter->GetVyska(vrstva) : NEZADANO;
        const int32_t priznak = ter ? ter->GetPriznak(vrstva) : TER_ZADNA;
        j->NastavTerenZTextu(vrstva, L"250.4", 4, 0);
        // Only a height that changed anchors anything anew: the same value typed again
        // fixes it and derives nothing.
        if (ter && (ter->GetVyska(vrstva) != vyska || ter->GetPriznak(vrstva) != priznak))
            s.m_ZmenyTerenu.push_back({ter, nullptr, vrstva});
    }
}

// A connection deleted on its page, its joint holding the user's data.
void SmazPripojkuSUdaji(Svet& s)
{
    CVyxPripojka* p = Vyber(s, s.Pripojky());
    CVyxSit* sit = p ? p->GetSitTrasy() : nullptr;
    if (!sit)
        return;
    UdajeNaNapojeni(s, *p);
    HlidacMazani hlidac(s, p);
    const std::string cil = os::toUtf8(KlicTrasy(p));
    sit->SmazPotomka(p);
    hlidac.Zkontroluj("smaz pripojku s udaji", "connection " + cil);
}

// A connection's joint moved in the drawing, the old joint holding the user's data.
void PosunNapojeniSUdaji(Svet& s)
{
    CVyxPripojka* p = Vyber(s, s.Pripojky());
    if (!p)
        return;
    UdajeNaNapojeni(s, *p);
    HlidacMazani hlidac(s, nullptr);
    bool posunuto = false;
    {
        CVyxVEditoru editor(0, false);
        posunuto = p->PosunNapojeni();
    }
    // The connection's first point stands on the new joint's record: its heights derive
    // from the anchors it has there now, in every layer.
    if (posunuto)
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            s.m_ZmenyTerenu.push_back({nullptr, p, vrstva});
    hlidac.Zkontroluj("posun napojeni s udaji", "nothing");
}

// The terrain points of the sections that go merge into the break point `do`: it keeps its
// note and takes the first of theirs where it has none, and a note alike with the one it
// holds then becomes that one (a differing one the command line names). The notes that so
// become one: those of the texts met more than once.
std::size_t StejnePoznamky(const CVyxBod* dobod, std::initializer_list<const CVyxUsek*> useky)
{
    std::vector<std::wstring> texty;
    if (dobod && !dobod->GetPopis().empty())
        texty.push_back(dobod->GetPopis());
    for (const CVyxUsek* usek : useky)
        if (usek)
            for (const CVyxTerBod* tb : usek->GetBody())
                if (!tb->GetPopis().empty())
                    texty.push_back(tb->GetPopis());
    const std::size_t vsechny = texty.size();
    std::sort(texty.begin(), texty.end());
    texty.erase(std::unique(texty.begin(), texty.end()), texty.end());
    return vsechny - texty.size();
}

// The fittings that become one where a route's end `konec` goes and its section's terrain
// points merge into the neighbour that becomes the end: gate valves on one side of a point
// become one, a fitting alike with the one the neighbour holds (its own or one taken from
// an earlier terrain point) becomes one with it, and a valve beside the new end where no
// pipe is left lies on none. A fitting unlike the neighbour's is dropped only with a word.
std::size_t SlouceneKovani(const CVyxLomBod* konec, const CVyxUsek* usek)
{
    const bool posledni = konec->GetPredchozi() != nullptr;
    const CVyxLomBod* soused = posledni ? konec->GetPredchozi() : konec->GetDalsi();
    if (!soused)
        return 0;
    auto pocet = [](const CVyxKovani& k, bool pred, bool za) {
        return std::size_t(k.m_nArmatura != ARMATURA_NIC) + std::size_t(k.m_bSoupePred && pred) +
               std::size_t(k.m_bSoupeZa && za);
    };
    CVyxKovani stav;
    std::size_t pred = 0;
    if (const CVyxKovani* k = soused->GetKovani()) {
        stav = *k;
        pred = pocet(*k, soused->GetPredchozi() != nullptr, soused->GetVlastniUsek() != nullptr);
    }
    std::size_t slovem = 0;
    if (usek)
        for (const CVyxTerBod* tb : usek->GetBody()) {
            const CVyxKovani* k = tb->GetKovani();
            if (!k)
                continue;
            pred += pocet(*k, true, true);
            stav.m_bSoupePred = stav.m_bSoupePred || k->m_bSoupePred;
            stav.m_bSoupeZa = stav.m_bSoupeZa || k->m_bSoupeZa;
            if (stav.m_nArmatura == ARMATURA_NIC && stav.m_strPopis.empty()) {
                stav.m_nArmatura = k->m_nArmatura;
                stav.m_strPopis = k->m_strPopis;
            } else if ((k->m_nArmatura != ARMATURA_NIC || !k->m_strPopis.empty()) &&
                       (k->m_nArmatura != stav.m_nArmatura || k->m_strPopis != stav.m_strPopis)) {
                slovem += k->m_nArmatura != ARMATURA_NIC;
            }
        }
    // Afterwards the neighbour has a pipe before it only when it is not the new start, and
    // one after it only when it is not the new end.
    const std::size_t po = pocet(stav, posledni && soused->GetPredchozi(), !posledni && soused->GetVlastniUsek());
    return pred - std::min(pred, po + slovem);
}

// The fittings that become one where an inner break point goes: the terrain points of the
// sections around it are laid onto the course from the previous point to the next one, and
// one laid at a break point or at another terrain point merges into it by the rule of any
// merge (gate valves OR-ed on each side, a valve where no pipe lies on none, a fitting alike
// with the keeping point's one with it; an unlike one goes only with a word). Known after
// the removal: the points that went are those no section holds any more, each merged into
// the point nearest to where it was laid.
class KovaniVnitrnihoLomu {
public:
    explicit KovaniVnitrnihoLomu(const CVyxLomBod* b) : m_pPredchozi(b->GetPredchozi()), m_pDalsi(b->GetDalsi())
    {
        if (!m_pPredchozi || !m_pDalsi)
            return;
        const cad::Point2d a = m_pPredchozi->GetPoloha(), stred = b->GetPoloha(), c = m_pDalsi->GetPoloha();
        m_dDelka = a.distanceTo(stred) + stred.distanceTo(c);
        for (const CVyxBod* bod : {static_cast<const CVyxBod*>(m_pPredchozi), static_cast<const CVyxBod*>(m_pDalsi)})
            if (const CVyxKovani* k = bod->GetKovani())
                m_Pred[bod] = *k;
        const auto zvedni = [this](const CVyxUsek* usek, const cad::Point2d& pocatek, double od) {
            if (usek)
                for (const CVyxTerBod* tb : usek->GetBody())
                    if (const CVyxKovani* k = tb->GetKovani()) {
                        m_Pred[tb] = *k;
                        m_Body.push_back({tb, od + pocatek.distanceTo(tb->GetPoloha()), tb->GetPoloha()});
                    }
        };
        zvedni(m_pPredchozi->GetVlastniUsek(), a, 0.0);
        zvedni(b->GetVlastniUsek(), stred, a.distanceTo(stred));
    }

    std::size_t Sloucene() const
    {
        if (!m_pPredchozi || !m_pDalsi || m_Body.empty())
            return 0;
        // The points there now: the two break points and the terrain points of the section
        // between them.
        std::vector<const CVyxBod*> ted{m_pPredchozi, m_pDalsi};
        if (const CVyxUsek* usek = m_pPredchozi->GetVlastniUsek())
            for (const CVyxTerBod* tb : usek->GetBody())
                ted.push_back(tb);
        const cad::Point2d a = m_pPredchozi->GetPoloha(), c = m_pDalsi->GetPoloha();
        const double delka = a.distanceTo(c);
        const double tol = ToleranceBodu().equalPoint;
        std::map<const CVyxBod*, std::vector<const Bod*>> skupiny;
        for (const Bod& bod : m_Body) {
            if (std::find(ted.begin(), ted.end(), bod.bod) != ted.end() && bod.bod->GetKovani())
                continue;
            // Where it was laid: where it stood when that lies on the new course, else at its
            // share of the old one.
            cad::Point2d poloha = bod.poloha;
            const cad::Vector2d ac = c - a, ap = bod.poloha - a;
            const bool naPrimce = delka > tol && std::fabs(ac.cross(ap)) <= tol * delka && ac.dot(ap) >= 0.0 &&
                                  ac.dot(ap) <= delka * delka;
            if (!naPrimce)
                poloha = a + ac * (m_dDelka > 0.0 ? std::clamp(bod.staniceni / m_dDelka, 0.0, 1.0) : 0.0);
            const CVyxBod* kam = *std::min_element(ted.begin(), ted.end(), [&poloha](const CVyxBod* x, const CVyxBod* y) {
                return x->GetPoloha().distanceTo(poloha) < y->GetPoloha().distanceTo(poloha);
            });
            skupiny[kam].push_back(&bod);
        }
        const auto pocet = [](const CVyxKovani& k, bool pred, bool za) {
            return std::size_t(k.m_nArmatura != ARMATURA_NIC) + std::size_t(k.m_bSoupePred && pred) +
                   std::size_t(k.m_bSoupeZa && za);
        };
        std::size_t sloucene = 0;
        for (auto& [kam, body] : skupiny) {
            std::stable_sort(body.begin(), body.end(), [](const Bod* x, const Bod* y) { return x->staniceni < y->staniceni; });
            const auto* lom = kam->JeDruhu(ccLomBod) ? static_cast<const CVyxLomBod*>(kam) : nullptr;
            const bool pred = !lom || lom->GetPredchozi(), za = !lom || lom->GetVlastniUsek();
            CVyxKovani stav;
            if (auto it = m_Pred.find(kam); it != m_Pred.end())
                stav = it->second;
            std::size_t puvodne = pocet(stav, pred, za), slovem = 0;
            for (const Bod* bod : body) {
                const CVyxKovani& k = m_Pred.at(bod->bod);
                puvodne += pocet(k, true, true);
                stav.m_bSoupePred = stav.m_bSoupePred || k.m_bSoupePred;
                stav.m_bSoupeZa = stav.m_bSoupeZa || k.m_bSoupeZa;
                if (stav.m_nArmatura == ARMATURA_NIC && stav.m_strPopis.empty()) {
                    stav.m_nArmatura = k.m_nArmatura;
                    stav.m_strPopis = k.m_strPopis;
                } else if ((k.m_nArmatura != ARMATURA_NIC || !k.m_strPopis.empty()) &&
                           (k.m_nArmatura != stav.m_nArmatura || k.m_strPopis != stav.m_strPopis)) {
                    slovem += k.m_nArmatura != ARMATURA_NIC;
                }
            }
            sloucene += puvodne - std::min(puvodne, pocet(stav, pred, za) + slovem);
        }
        return sloucene;
    }

private:
    struct Bod {
        const CVyxBod* bod;   // compared only: it may be gone
        double staniceni;
        cad::Point2d poloha;
    };
    const CVyxLomBod* m_pPredchozi;
    const CVyxLomBod* m_pDalsi;
    double m_dDelka = 0.0;
    std::vector<Bod> m_Body;
    std::map<const CVyxBod*, CVyxKovani> m_Pred;
};

// A break point removed with "Vymaž uzel", picked in the drawing.
void VymazLomVybrany(Svet& s, CVyxLomBod* b, const char* operace)
{
    CVyxTrasa* t = b ? b->GetTrasa() : nullptr;
    if (!t || t->GetLomy().size() <= 2 || (t->JeDruhu(ccPripojka) && b->IsPrvni()))
        return;
    // The pick at a place the route passes more than once takes the first point there.
    for (CVyxLomBod* l : t->GetLomy())
        if (!(t->JeDruhu(ccPripojka) && l->IsPrvni()) && StejneBody(l->GetPoloha(), b->GetPoloha())) {
            b = l;
            break;
        }
    const std::string cil = "break point " + os::toUtf8(b->GetJmeno()) + " of " + os::toUtf8(KlicTrasy(t));
    HlidacMazani hlidac(s, b, t);
    // An end's section goes with it, and with it the boundaries inside that section.
    if (!b->GetPredchozi() || !b->GetDalsi()) {
        const double od = b->GetPredchozi() ? b->GetPredchozi()->GetStaniceni() : -1.0;
        const double po = b->GetDalsi() ? b->GetDalsi()->GetStaniceni() : t->GetKonecneStaniceni() + 1.0;
        for (int pas = 0; pas < 3; ++pas)
            for (const auto& [st, polozka] : t->GetSeznamUseku(pas))
                hlidac.m_nHraniceCile += st > od + 1e-6 && st < po - 1e-6;
        // The section's terrain points merge into the neighbour that becomes the end, with
        // the fittings they carry.
        const CVyxUsek* usek = b->GetPredchozi() ? b->GetPredchozi()->GetVlastniUsek() : b->GetVlastniUsek();
        hlidac.m_nKovaniCile = SlouceneKovani(b, usek);
        // Their notes merge into the new end's (seeds 7330037 and 7340087 of 300-step runs).
        hlidac.m_nPoznamkyCile = StejnePoznamky(b->GetPredchozi() ? b->GetPredchozi() : b->GetDalsi(), {usek});
    } else if (b->GetPredchozi()->GetPoloha().distanceTo(b->GetDalsi()->GetPoloha()) <=
               MensiStaniceni::TOLERANCE) {
        // On purpose: where the route came back to the previous point's place, the stretch
        // between the neighbours goes (no length is left of it), and the boundaries inside
        // it with it, as those of an end's section.
        const double od = b->GetPredchozi()->GetStaniceni(), po = b->GetDalsi()->GetStaniceni();
        for (int pas = 0; pas < 3; ++pas)
            for (const auto& [st, polozka] : t->GetSeznamUseku(pas))
                hlidac.m_nHraniceCile += st > od + 1e-5 && st < po - 1e-5;
        // The terrain points of both sections merge into the previous point there.
        hlidac.m_nPoznamkyCile = StejnePoznamky(b->GetPredchozi(), {b->GetPredchozi()->GetVlastniUsek(), b->GetVlastniUsek()});
    }
    std::optional<KovaniVnitrnihoLomu> vnitrni;
    if (b->GetPredchozi() && b->GetDalsi())
        vnitrni.emplace(b);
    {
        VybranaMista mista(s, {b->GetPoloha()});
        CVyxVEditoru editor(0, false);
        CVyxLomBod* uzel = b;
        t->VymazLom(uzel);
    }
    // Seed 7600011 of a 400-step run: a terrain point with a fitting and gate valves laid at
    // the route's first point merged into it, its valve before it on no pipe.
    if (vnitrni)
        hlidac.m_nKovaniCile = vnitrni->Sloucene();
    hlidac.Zkontroluj(operace, cil);
}

// A route's first or last point removed.
void VymazKrajniLom(Svet& s)
{
    CVyxTrasa* t = Trasa(s);
    if (!t || t->GetLomy().empty())
        return;
    Nahoda& n = s.N();
    const bool prvni = !t->JeDruhu(ccPripojka) && n.Mince();
    CVyxLomBod* b = prvni ? t->GetLomy().front() : t->GetLomy().back();
    // Now and then fittings first, on the end's section's terrain points and on the
    // neighbour that becomes the end, of few kinds so that alike ones meet.
    if (CVyxLomBod* soused = prvni ? b->GetDalsi() : b->GetPredchozi(); soused && n.Mince(0.3)) {
        auto osad = [&n](CVyxBod* bod) {
            CVyxKovani* k = bod->VytvorKovani();
            k->m_nArmatura = uint32_t(n.Vyber(std::vector<int>{ARMATURA_NIC, ARMATURA_VZDUSNIK, ARMATURA_KALNIK}));
            k->m_bSoupePred = n.Mince();
            k->m_bSoupeZa = n.Mince();
            bod->SetModified(ZMENA_BODU_NIVELETA);
        };
        if (n.Mince())
            osad(soused);
        if (CVyxUsek* usek = prvni ? b->GetVlastniUsek() : soused->GetVlastniUsek())
            for (CVyxTerBod* tb : usek->GetBody())
                if (n.Mince(0.7))
                    osad(tb);
    }
    VymazLomVybrany(s, b, "vymaz krajni lom");
}

// A break point removed where a casing starts or ends.
void VymazLomChranicky(Svet& s)
{
    std::vector<CVyxLomBod*> konce;
    for (CVyxTrasa* t : s.Trasy())
        for (CVyxChranicka* ch : t->GetChranicky())
            for (CVyxBod* b : {ch->GetZacatek(), ch->GetKonec()})
                if (b && b->JeDruhu(ccLomBod))
                    konce.push_back(static_cast<CVyxLomBod*>(b));
    if (CVyxLomBod* b = Vyber(s, konce))
        VymazLomVybrany(s, b, "vymaz lom chranicky");
}

} // namespace

std::string ZnackyZmen(Svet& s) { return Znacky(s); }

std::vector<std::string> PrekresliPopisy(Svet& s)
{
    std::vector<std::string> chyby;
    const std::map<uint64_t, CVyxLomBod*> lomy = LomyPodleKlice(s);
    std::set<CVyxTrasa*> popsane;
    for (const PopisVeVykresu& p : PopisyVeVykresu(s))
        if (auto it = lomy.find(p.klic); it != lomy.end())
            popsane.insert(it->second->GetTrasa());
    for (CVyxTrasa* t : s.Trasy()) {
        if (!popsane.count(t))
            continue;
        const std::string nazev = os::toUtf8(KlicTrasy(t));
        try {
            PopisSituaci(*t, 0x7F, -1, ccTrasa | ccPripojka);
        } catch (const CVyxException& e) {
            chyby.push_back("[rez] the plan labels of " + nazev + " drawn again threw: " + e.what());
        } catch (const CVyxEasyExcept& e) {
            chyby.push_back("[rez] the plan labels of " + nazev + " drawn again threw: " + os::toUtf8(e.GetText()));
        }
    }
    // No label prints a value that is not set: "-1000.00" on a plan reads as a level.
    host::Document* dokument = s.Host().documents().current();
    if (chyby.empty() && dokument && dokument->hasDatabase()) {
        cad::Database& db = dokument->database();
        for (const PopisVeVykresu& p : PopisyVeVykresu(s)) {
            std::vector<std::wstring> texty;
            if (const auto* m = dynamic_cast<const cad::Multileader*>(db.peek(p.id)))
                texty.push_back(m->contents());
            if (const auto* r = dynamic_cast<const cad::BlockReference*>(db.peek(p.id)))
                for (const wchar_t* tag : {L"OZNS", L"POKLOP", L"DNO", L"CUT_POPIS_TR"})
                    if (const auto* a = dynamic_cast<const cad::Attribute*>(db.peek(r->attributeByTag(tag))))
                        texty.push_back(a->textString());
            for (const std::wstring& text : texty)
                if (text.find(L"-1000") != std::wstring::npos)
                    chyby.push_back("[rez] a plan label prints \"" + os::toUtf8(text) + "\"");
        }
    }
    return chyby;
}

const std::vector<Operace>& SeznamOperaci()
{
    static const std::vector<Operace> seznam = {
        {"posun uzlu", PosunUzlu},
        {"posun bodu", PosunBodu},
        {"vloz lom", VlozLom},
        {"vloz lom stanicenim", VlozLomNaStaniceni},
        {"vymaz lom", VymazLom, OP_MAZE},
        {"vloz terenni bod", VlozTerenniBod},
        {"vymaz terenni bod", VymazTerenniBod, OP_MAZE},
        {"druhy terenni bod", DruhyTerenniBod},
        {"smaz druhy terenni bod", SmazDruhyTerenniBod, OP_MAZE},
        {"rozdel trasu", RozdelTrasu},
        {"obrat trasu", ObratTrasu},
        {"rozdel a spoj", RozdelASpoj},
        {"zrus", Zrus},
        {"spoj trasy", SpojTrasy},
        {"oprav sit", OpravSit, OP_MAZE},
        {"nova trasa", NovaTrasa},
        {"pridej body trasy", PridejBodyTrasy},
        {"prejmenuj trasu", PrejmenujTrasu},
        {"smaz trasu", SmazTrasu, OP_MAZE},
        {"nova sit", NovaSit},
        {"prejmenuj sit", PrejmenujSit},
        {"smaz sit", SmazSit, OP_MAZE},
        {"zadej pripojku", ZadejPripojku},
        {"pridej pripojku", PridejPripojku},
        {"posun napojeni", PosunNapojeni},
        {"smaz pripojku", SmazPripojku, OP_MAZE},
        {"prejmenuj pripojky", PrejmenujPripojky},
        {"nivelety pripojek", NiveletyPripojek},
        {"pridej chranicku", PridejChranicku},
        {"smaz chranicku", SmazChranicku, OP_MAZE},
        {"zkontroluj chranicky", ZkontrolujChranicky},
        {"objekt", Objekt},
        {"sachta", Sachta},
        {"armatura", Armatura, OP_MAZE},
        {"poznamka", Poznamka, OP_MAZE},
        {"material", MaterialUseku},
        {"loze", Loze},
        {"niveleta", Niveleta},
        {"spadiste", Spadiste},
        {"teren", Teren, OP_MAZE},
        {"interpoluj tereny", InterpolujTereny},
        {"sklon", Sklon},
        {"auto niveleta", AutoNiveleta},
        {"regenerace", Regenerace, OP_MAZE},
        {"krizeni", Krizeni},
        {"rez", Rez},
        {"situace", Situace},
        {"predpony", Predpony},
        {"jmeno lomu", JmenoLomu},
        {"rozhrani", Rozhrani},
        {"teren 3d", Teren3D},
        {"dopln terenni body", DoplnTerenniBody},
        {"uloz", Uloz, OP_ULOZI},
        {"uloz jako", UlozJako, OP_ULOZI},
        {"otevri", Otevri, OP_SOUBOR},
        {"sluc", Sluc},
        {"import", Import},
        {"vytvor odbocku", VytvorOdbocku},
        {"zrus odbocku", ZrusOdbocku},
        {"xusek", XUsek},
        {"smaz xsit", SmazXSit, OP_MAZE},
        {"prejmenuj xsit", PrejmenujXSit},
        {"vystupy", Vystupy},
        {"novy projekt", NovyProjekt, OP_SOUBOR},
        {"trasa s navratem", TrasaSNavratem, OP_MAZE},
        {"vyber trasy", VyberTrasy, OP_MAZE},
        {"xsit z vykresu", XSitZVykresu},
        {"tereny stranky", TerenyStranky},
        {"vymaz tereny stranky", VymazTerenyStranky, OP_MAZE},
        {"precisluj od", PrecislujOd},
        {"pojmenuj lom", PojmenujLom},
        {"srovnavaci rovina", SrovnavaciRovina},
        {"popisy a zmena", PopisyAZmena},
        {"smaz pripojku s udaji", SmazPripojkuSUdaji, OP_MAZE},
        {"posun napojeni s udaji", PosunNapojeniSUdaji},
        {"vymaz krajni lom", VymazKrajniLom, OP_MAZE},
        {"vymaz lom chranicky", VymazLomChranicky, OP_MAZE},
        {"smaz xusek", SmazXUsek, OP_MAZE},
        {"volby xsite", VolbyXSite},
    };
    return seznam;
}

int NajdiOperaci(const std::string& nazev)
{
    const auto& s = SeznamOperaci();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (nazev == s[i].nazev)
            return int(i);
    return -1;
}

} // namespace walk
