#include "Invarianty.h"

#include "Svet.h"
#include "Vypis.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Archive.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace walk {

namespace {

std::string U(const std::wstring& s) { return os::toUtf8(s); }

// A value computed from one that is not set lies near -1000 without being -1000; one that
// is not finite is no value at all.
bool Spatna(double v) { return !std::isfinite(v) || BlizkoNezadano(v); }

std::string Cislo(double v)
{
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

class Kontrola {
public:
    Kontrola(const CVyxCut& projekt, const std::set<double>* urovne)
        : m_Projekt(const_cast<CVyxCut&>(projekt)), m_Mista(NajdiMista(projekt)), m_pUrovne(urovne)
    {
    }

    std::vector<std::string> Proved()
    {
        Materialy();
        UrovneNaPrimce();
        // Label keys start with the network's id: two networks of one id share every key.
        std::map<int32_t, std::wstring> idSiti;
        for (const auto& [klic, potomek] : m_Projekt.GetPotomci())
            if (auto* s = dynamic_cast<CVyxSit*>(potomek))
                if (auto [it, novy] = idSiti.emplace(s->GetIdSite(), s->GetNazev()); !novy)
                    Chyba("[klice]", "networks " + U(it->second) + " and " + U(s->GetNazev()) + " share the id " +
                                         std::to_string(s->GetIdSite()));
        for (const auto& [klic, potomek] : m_Projekt.GetPotomci()) {
            if (!klic || *klic != potomek->GetNazev())
                Chyba("[nazvy]", "the network map's key is not the network's name: " + U(potomek->GetNazev()));
            if (potomek->GetParent() != &m_Projekt)
                Chyba("[vazby]", "network " + U(potomek->GetNazev()) + " has another parent");
            if (auto* s = dynamic_cast<CVyxSit*>(potomek))
                Sit(*s);
            else
                Chyba("[vazby]", "a child of the project is no network: " + U(potomek->GetNazev()));
        }
        for (const auto& [klic, x] : m_Projekt.GetXSite())
            XSit(*x);
        for (int i = 0; i < 2; ++i)
            if (!m_Mista.Drzi(m_Projekt.GetDialogObjekt(i)))
                Chyba("[vazby]", "the project's dialog object " + std::to_string(i) + " is not in the project");
        if (!m_Mista.Drzi(m_Projekt.GetVybranyObjekt()))
            Chyba("[vazby]", "the project's selected object is not in the project");
        Tabulky();
        return std::move(m_Chyby);
    }

private:
    void Chyba(const char* druh, const std::string& text) { m_Chyby.push_back(std::string(druh) + " " + text); }
    std::string J(const void* o) const { return U(m_Mista.Jmeno(o)); }

    // A level near -1000 is a value when a slope step laid it from values (the walk keeps
    // those), or when it lies by station on the line between the nearest levels of its route
    // that are values, as the interpolation puts it. A level carried from -1000 is neither.
    void UrovneNaPrimce()
    {
        for (const auto& [klic, sit] : m_Projekt.GetPotomci())
            for (const auto& [klic2, potomek] : sit->GetPotomci())
                if (auto* t = dynamic_cast<CVyxTrasa*>(potomek)) {
                    const std::vector<CVyxLomBod*> lomy(t->GetLomy().begin(), t->GetLomy().end());
                    for (std::size_t i = 0; i < lomy.size(); ++i) {
                        const double v = lomy[i]->GetUlozenaNiveleta();
                        if (v != NEZADANO && Spatna(v) && !JeHodnotou(v) && NaPrimceHodnot(lomy, i))
                            m_NaPrimce.insert(lomy[i]);
                    }
                }
    }
    bool JeHodnotou(double v) const
    {
        return v != NEZADANO && std::isfinite(v) && (!Spatna(v) || (m_pUrovne && m_pUrovne->count(v)));
    }
    bool NaPrimceHodnot(const std::vector<CVyxLomBod*>& lomy, std::size_t i) const
    {
        const auto hodnota = [&](std::size_t j) { return JeHodnotou(lomy[j]->GetNiveleta(true)); };
        std::size_t p = i;
        while (p > 0 && !hodnota(p - 1))
            --p;
        std::size_t n = i + 1;
        while (n < lomy.size() && !hodnota(n))
            ++n;
        if (p == 0 || n == lomy.size())
            return false;
        const CVyxLomBod* b = lomy[p - 1];
        const CVyxLomBod* e = lomy[n];
        const double delka = e->GetStaniceni() - b->GetStaniceni();
        if (!(delka > 0.0))
            return false;
        const double v = b->GetNiveleta(true) + (e->GetNiveleta(true) - b->GetNiveleta(true)) *
                                                    (lomy[i]->GetStaniceni() - b->GetStaniceni()) / delka;
        return std::abs(v - lomy[i]->GetUlozenaNiveleta()) < 1e-6;
    }

    // Every holder of a material or a profile names one of the project's list, and every
    // link the list keeps leads back to a holder of that material.
    void Materialy()
    {
        for (const auto& [nazev, m] : m_Projekt.GetMaterialy().GetMaterialy()) {
            m_Materialy.insert(m);
            for (CVyxMaterial** odkaz : m->DejOdkazy())
                if (!odkaz || *odkaz != m)
                    Chyba("[vazby]", "material " + U(m->GetName()) + " keeps a link to a holder of another material");
            for (const auto& [dn, vlastni] : m->GetProfily()) {
                CVyxProfil* profil = vlastni.get();
                m_Profily.insert(profil);
                for (CVyxProfil** odkaz : profil->DejOdkazy())
                    if (!odkaz || *odkaz != profil)
                        Chyba("[vazby]", "profile " + U(m->GetName()) + " DN " + std::to_string(profil->GetDN()) +
                                             " keeps a link to a holder of another profile");
            }
        }
    }
    void Drzitel(const CVyxBaseUsek& u, const std::string& kdo)
    {
        if (u.GetMaterial() && !m_Materialy.count(u.GetMaterial()))
            Chyba("[vazby]", kdo + " has a material the project does not hold");
        if (u.GetProfil() && !m_Profily.count(u.GetProfil()))
            Chyba("[vazby]", kdo + " has a profile the project does not hold");
    }

    void Hodnota(double v, const std::string& co)
    {
        if (Spatna(v))
            Chyba("[nezadano]", co + " is " + Cislo(v));
    }

    // A second terrain point keeps a record of its own at its owner's position; every other
    // point stands on one of the project's records.
    void TerenBodu(const CVyxBod& b, const std::string& kdo, const CVyxBod* vlastnik = nullptr)
    {
        const CVyxTer* t = b.GetTer();
        if (!t) {
            Chyba("[vazby]", kdo + " has no terrain record");
            return;
        }
        if (vlastnik) {
            if (!vlastnik->GetTer() || t->GetPoloha().distanceTo(vlastnik->GetPoloha()) > 1e-9)
                Chyba("[geometrie]", kdo + "'s record is not at its owner's position");
        } else if (!m_Projekt.GetTereny().Najdi(t->GetPoloha()) || m_Projekt.NajdiTer(t->GetPoloha()) != t) {
            // A record the map does not hold is freed with nobody's knowledge.
            bool nalezen = false;
            for (const auto& [p, z] : m_Projekt.GetTereny())
                nalezen = nalezen || z.get() == t;
            if (!nalezen)
                Chyba("[vazby]", kdo + " stands on a terrain record the project does not hold");
        }
        for (int v = 0; v < POCET_VRSTEV_TERENU; ++v) {
            Hodnota(t->GetVyska(v), kdo + " terrain layer " + std::to_string(v));
            if ((t->GetPriznak(v) == 0) != (t->GetVyska(v) == NEZADANO))
                Chyba("[nezadano]", kdo + " terrain layer " + std::to_string(v) + " has the flag " +
                                        std::to_string(t->GetPriznak(v)) + " with the height " + Cislo(t->GetVyska(v)));
        }
    }

    // Links of a point that any point may have: connections, casings, crossing, second
    // terrain point.
    void VazbyBodu(CVyxBod& b, const std::string& kdo)
    {
        TerenBodu(b, kdo);
        for (CVyxPripojka* p : b.GetPripojky()) {
            if (!m_Mista.Drzi(p))
                Chyba("[vazby]", kdo + " lists a connection that is not in the project");
            else if (p->GetBodNapojeni() != &b)
                Chyba("[vazby]", kdo + " lists connection " + J(p) + " joined at " + J(p->GetBodNapojeni()));
        }
        for (CVyxChranicka* ch : b.GetChranicky()) {
            if (!m_Mista.Drzi(ch))
                Chyba("[vazby]", kdo + " lists a casing that is not in the project");
            else if (ch->GetZacatek() != &b && ch->GetKonec() != &b)
                Chyba("[vazby]", kdo + " lists casing " + J(ch) + " that neither starts nor ends there");
        }
        if (CVyxObj* x = b.GetXis()) {
            auto* xis = dynamic_cast<CVyxXis*>(x);
            if (!xis || xis->GetVlastnik() != &b)
                Chyba("[vazby]", kdo + " has a crossing record of another owner");
            else
                for (CVyxXis* jiny : xis->GetKrizeni())
                    if (!m_Mista.Drzi(jiny))
                        Chyba("[vazby]", kdo + " crosses a record that is not in the project");
                    else if (!jiny->JePropojeno(xis))
                        Chyba("[vazby]", kdo + " crosses " + J(jiny) + ", which does not cross it back");
        }
        if (CVyxDruhyTerBod* d = b.GetDruhyTerBod()) {
            if (d->GetVlastnik() != &b)
                Chyba("[vazby]", kdo + " has a second terrain point of another owner");
            TerenBodu(*d, kdo + "+2", &b);
        }
    }

    // What keys a point within its route is never shared: the names the numbering gives
    // (labels and the profile read them) and the order numbers that key plan labels (a
    // section's label by its start point's).
    void KliceTrasy(CVyxTrasa& t, const std::string& kdo)
    {
        std::map<std::wstring, const CVyxLomBod*> jmena;
        std::map<int16_t, const CVyxLomBod*> poradi;
        for (CVyxLomBod* b : t.GetLomy()) {
            if (!b->GetJmeno().empty())
                if (auto [it, novy] = jmena.emplace(b->GetJmeno(), b);
                    !novy && !(it->second->GetIndex() == INDEX_UZIVATELSKY && b->GetIndex() == INDEX_UZIVATELSKY))
                    Chyba("[klice]", J(it->second) + " and " + J(b) + " of " + kdo + " are both named " + U(b->GetJmeno()));
            if (auto [it, novy] = poradi.emplace(b->GetPoradi(), b); !novy)
                Chyba("[klice]", J(it->second) + " and " + J(b) + " of " + kdo + " share the order number " +
                                     std::to_string(b->GetPoradi()) + " that keys their labels");
        }
    }

    void Sit(CVyxSit& s)
    {
        const std::string sit = U(s.GetNazev());
        Drzitel(s, sit);
        for (const auto& [klic, potomek] : s.GetPotomci()) {
            if (!klic || *klic != potomek->GetNazev())
                Chyba("[nazvy]", "the route map's key is not the route's name: " + U(potomek->GetNazev()));
            if (potomek->GetParent() != &s)
                Chyba("[vazby]", "route " + U(potomek->GetNazev()) + " has another parent than its network");
            auto* t = dynamic_cast<CVyxTrasa*>(potomek);
            if (!t) {
                Chyba("[vazby]", "a child of network " + sit + " is no route");
                continue;
            }
            Trasa(*t);
        }
        // A route's number keys its labels within the network.
        std::map<uint16_t, std::wstring> cisla;
        for (const auto& [klic, potomek] : s.GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                if (auto [it, novy] = cisla.emplace(t->GetCisloTrasy(), t->GetNazev()); !novy)
                    Chyba("[klice]", "routes " + U(it->second) + " and " + U(t->GetNazev()) + " of network " + sit +
                                         " share the number " + std::to_string(t->GetCisloTrasy()));
        // The map keeps its children in the natural order of their names.
        const CVyxBaseCont* predchozi = nullptr;
        for (const auto& [klic, potomek] : s.GetPotomci()) {
            if (predchozi && PorovnejNazvy(predchozi->GetNazev(), potomek->GetNazev()) >= 0)
                Chyba("[nazvy]", "routes " + U(predchozi->GetNazev()) + " and " + U(potomek->GetNazev()) +
                                     " of network " + sit + " are out of order or equal");
            predchozi = potomek;
        }
    }

    void Trasa(CVyxTrasa& t)
    {
        const std::string kdo = J(&t);
        Drzitel(t, kdo);
        auto& lomy = t.GetLomy();
        if (lomy.size() < 2)
            Chyba("[geometrie]", kdo + " has " + std::to_string(lomy.size()) + " break points");
        CVyxLomBod* predchozi = nullptr;
        std::size_t i = 0;
        for (CVyxLomBod* b : lomy) {
            const std::string jmeno = J(b);
            if (b->GetParent() != &t)
                Chyba("[vazby]", jmeno + " has another parent than its route");
            if (b->GetPredchozi() != predchozi || (predchozi && predchozi->GetDalsi() != b))
                Chyba("[vazby]", jmeno + " is not linked to the point before it");
            if (predchozi) {
                const double delka = predchozi->GetPoloha().distanceTo(b->GetPoloha());
                // On purpose: removing the point where a route turns back to a place it
                // passed leaves its two neighbours there, a section of no length; the
                // removal has no check for it, the model reads such a section's terrain
                // at its start, and the data repair drops the duplicate.
                const bool naMiste = delka == 0.0 && b->GetStaniceni() == predchozi->GetStaniceni();
                if (!naMiste && !(b->GetStaniceni() > predchozi->GetStaniceni()))
                    Chyba("[geometrie]", jmeno + " does not ascend in station: " + Cislo(predchozi->GetStaniceni()) +
                                             " then " + Cislo(b->GetStaniceni()));
                if (!(delka > 0.0)) {
                    if (!naMiste)
                        Chyba("[geometrie]", "the section before " + jmeno + " has no length");
                } else if (std::abs(b->GetStaniceni() - predchozi->GetStaniceni() - delka) > 1e-6)
                    Chyba("[geometrie]", jmeno + " has station " + Cislo(b->GetStaniceni()) + " after " +
                                             Cislo(predchozi->GetStaniceni()) + " and a section of " + Cislo(delka));
            } else if (std::abs(b->GetStaniceni()) > 1e-9) {
                Chyba("[geometrie]", jmeno + " starts the route at station " + Cislo(b->GetStaniceni()));
            }
            Lom(t, *b, jmeno, i + 1 == lomy.size());
            predchozi = b;
            ++i;
        }
        KliceTrasy(t, kdo);
        if (auto* p = dynamic_cast<CVyxPripojka*>(&t)) {
            CVyxBod* j = p->GetBodNapojeni();
            if (!j)
                Chyba("[vazby]", kdo + " has no joint");
            else if (!m_Mista.Drzi(j))
                Chyba("[vazby]", kdo + " is joined at a point that is not in the project");
            else {
                if (!j->GetPripojky().count(p))
                    Chyba("[vazby]", kdo + " is joined at " + J(j) + ", which does not list it");
                if (!lomy.empty() && lomy.front()->GetPoloha().distanceTo(j->GetPoloha()) > TOLERANCE_BODU)
                    Chyba("[geometrie]", kdo + " starts away from its joint " + J(j));
                if (j->GetTrasa() == &t)
                    Chyba("[vazby]", kdo + " is joined at its own point");
            }
        }
        for (CVyxChranicka* ch : t.GetChranicky()) {
            const std::string c = J(ch);
            Drzitel(*ch, c);
            if (ch->GetParent() != &t)
                Chyba("[vazby]", c + " has another parent than its route");
            for (CVyxBod* konec : {ch->GetZacatek(), ch->GetKonec()}) {
                if (!konec || !m_Mista.Drzi(konec))
                    Chyba("[vazby]", c + " ends at a point that is not in the project");
                else if (konec->GetTrasa() != &t)
                    Chyba("[vazby]", c + " ends at " + J(konec) + " of another route");
                else if (!konec->GetChranicky().count(ch))
                    Chyba("[vazby]", c + " ends at " + J(konec) + ", which does not list it");
            }
            // A casing runs from its lower station to its higher one, over some length.
            if (ch->GetZacatek() && ch->GetKonec() && ch->GetZacatek()->GetTrasa() == &t &&
                ch->GetKonec()->GetTrasa() == &t && !(ch->GetDelka() > 0.0))
                Chyba("[chranicky]", c + " runs from " + Cislo(ch->GetStaniceniOd()) + " to " +
                                         Cislo(ch->GetStaniceniDo()));
        }
        // Interval lists: never empty, each item one of its table's.
        for (int pas = 0; pas < 3; ++pas) {
            const CVyxSeznamUseku& seznam = t.GetSeznamUseku(pas);
            if (seznam.size() == 0)
                Chyba("[popisy]", kdo + " band " + std::to_string(pas) + " has no boundary");
            if (seznam.GetTrasa() != &t)
                Chyba("[vazby]", kdo + " band " + std::to_string(pas) + " belongs to another route");
            for (const auto& [st, polozka] : seznam) {
                Hodnota(st, kdo + " boundary");
                if (st < -MensiStaniceni::TOLERANCE)
                    Chyba("[popisy]", kdo + " band " + std::to_string(pas) + " has a boundary at " + Cislo(st));
                // A boundary past the route's end labels nothing the profile draws.
                if (!t.GetLomy().empty() && st > t.GetKonecneStaniceni() + MensiStaniceni::TOLERANCE)
                    Chyba("[popisy]", kdo + " band " + std::to_string(pas) + " has a boundary at " + Cislo(st) +
                                          " past the end " + Cislo(t.GetKonecneStaniceni()));
                if (polozka && !m_Polozky[pas].count(polozka))
                    Chyba("[vazby]", kdo + " band " + std::to_string(pas) + " names an item not in its table");
            }
        }
        Hodnota(t.GetRez().m_dSR, kdo + " datum");
        for (const auto& [st, v] : t.GetRez().m_LomySR)
            Hodnota(v, kdo + " datum change");
    }

    void Lom(CVyxTrasa& t, CVyxLomBod& b, const std::string& kdo, bool posledni)
    {
        VazbyBodu(b, kdo);
        if (!m_NaPrimce.count(&b) && !(m_pUrovne && m_pUrovne->count(b.GetUlozenaNiveleta())))
            Hodnota(b.GetUlozenaNiveleta(), kdo + " level");
        Hodnota(b.GetSpadiste(true), kdo + " drop");
        if (CVyxLomBod* r = b.GetRecipient()) {
            if (!m_Mista.Drzi(r))
                Chyba("[vazby]", kdo + " flows into a point that is not in the project");
            else {
                const auto& o = r->GetOdbocky();
                if (std::find(o.begin(), o.end(), &b) == o.end())
                    Chyba("[vazby]", kdo + " flows into " + J(r) + ", which does not list it as a branch");
                if (r->GetTrasa() == &t)
                    Chyba("[vazby]", kdo + " flows into its own route");
                if (r->GetPoloha().distanceTo(b.GetPoloha()) > TOLERANCE_BODU)
                    Chyba("[geometrie]", kdo + " flows into " + J(r) + " away from it");
            }
            if (!b.IsPrvni())
                Chyba("[vazby]", kdo + " flows into " + J(r) + " but does not start its route");
            if (!b.MaPriznak(LOM_USTI))
                Chyba("[vazby]", kdo + " flows into " + J(r) + " but is not flagged a mouth");
        } else if (b.MaPriznak(LOM_USTI)) {
            // The main dialog's check of branches stops at it ("... nemá recipient").
            Chyba("[vazby]", kdo + " is flagged a mouth and flows into nothing");
        }
        // A mouth reads its level along its recipients and, from a connection's first point,
        // its joint: that chain ends at a point with a level of its own.
        if (b.MaPriznak(LOM_USTI) || b.MaPriznak(LOM_USTI_PRIPOJKY)) {
            std::set<const CVyxLomBod*> cestou{&b};
            for (const CVyxLomBod* c = &b; c;) {
                const CVyxLomBod* dalsi = nullptr;
                if (c->MaPriznak(LOM_USTI))
                    dalsi = c->GetRecipient();
                else if (c->MaPriznak(LOM_USTI_PRIPOJKY))
                    if (const auto* p = dynamic_cast<const CVyxPripojka*>(const_cast<CVyxLomBod*>(c)->GetTrasa()))
                        if (CVyxBod* j = p->GetBodNapojeni(); j && j->JeDruhu(ccLomBod))
                            dalsi = static_cast<const CVyxLomBod*>(j);
                if (dalsi && !cestou.insert(dalsi).second) {
                    Chyba("[vazby]", kdo + " reads its level along mouths and joints that come back to " + J(dalsi));
                    break;
                }
                c = dalsi;
            }
        }
        for (CVyxLomBod* o : b.GetOdbocky()) {
            if (!m_Mista.Drzi(o))
                Chyba("[vazby]", kdo + " lists a branch that is not in the project");
            else if (o->GetRecipient() != &b)
                Chyba("[vazby]", kdo + " lists branch " + J(o) + ", which flows into " + J(o->GetRecipient()));
        }
        CVyxUsek* u = b.GetVlastniUsek();
        if (posledni) {
            if (u)
                Chyba("[vazby]", kdo + " ends the route and owns a section");
            // No pipe leaves the end point: a drop there is a level no pipe has.
            if (t.GetLomy().size() > 1 && (b.GetSpadiste(true) != NEZADANO || b.MaPriznak(LOM_SPADISTE)))
                Chyba("[spadiste]", kdo + " ends the route with a drop " + Cislo(b.GetSpadiste(true)));
            return;
        }
        if (!u) {
            Chyba("[vazby]", kdo + " has no section to the next point");
            return;
        }
        Drzitel(*u, kdo + " section");
        if (u->GetLomBod() != &b || u->GetKoncovyBod() != b.GetDalsi())
            Chyba("[vazby]", kdo + " owns a section from " + J(u->GetLomBod()) + " to " + J(u->GetKoncovyBod()));
        if (u->GetParent() != &t)
            Chyba("[vazby]", kdo + " owns a section of another parent");
        if (u->GetLoze() && u->GetLoze()->GetSeznam() != &m_Projekt.GetSeznamLozi())
            Chyba("[vazby]", kdo + " section's bedding is not the project's");
        if (u->GetObsyp() && u->GetObsyp()->GetSeznam() != &m_Projekt.GetSeznamObsypu())
            Chyba("[vazby]", kdo + " section's surround is not the project's");
        if (const CVyxObjekt* o = u->GetObjekt()) {
            if (o->m_pUsek != u)
                Chyba("[vazby]", kdo + " section's object belongs to another section");
            Hodnota(o->m_dVrch, kdo + " object top");
            Hodnota(o->m_dDno, kdo + " object invert");
        }
        const cad::Point2d a = b.GetPoloha();
        const cad::Point2d z = b.GetDalsi() ? b.GetDalsi()->GetPoloha() : a;
        const double delka = a.distanceTo(z);
        double posledniVzdalenost = -1.0;
        std::size_t k = 0;
        for (CVyxTerBod* tb : u->GetBody()) {
            const std::string ter = kdo + ".t" + std::to_string(k++);
            if (tb->GetParent() != u)
                Chyba("[vazby]", ter + " has another parent than its section");
            VazbyBodu(*tb, ter);
            const cad::Point2d p = tb->GetPoloha();
            const cad::Vector2d smer = z - a;
            const double podel = delka > 0 ? (p - a).dot(smer) / delka : 0.0;
            const double mimo = delka > 0 ? std::abs((p - a).x * smer.y - (p - a).y * smer.x) / delka : p.distanceTo(a);
            if (mimo > TOLERANCE_BODU)
                Chyba("[geometrie]", ter + " lies " + Cislo(mimo) + " m off its section");
            if (podel < -TOLERANCE_BODU || podel > delka + TOLERANCE_BODU)
                Chyba("[geometrie]", ter + " lies outside its section, " + Cislo(podel) + " m along " + Cislo(delka));
            const double vzdalenost = a.distanceTo(p);
            if (vzdalenost < posledniVzdalenost)
                Chyba("[geometrie]", ter + " stands before the terrain point ahead of it");
            posledniVzdalenost = vzdalenost;
        }
    }

    void XSit(CVyxXSit& x)
    {
        const std::string kdo = "xsit " + U(x.GetNazev());
        Drzitel(x, kdo);
        for (CVyxXUsek* u : x.GetUseky()) {
            Drzitel(*u, kdo + " segment");
            if (!u->GetZacatek() || !u->GetKonec()) {
                Chyba("[vazby]", kdo + " has a segment without a node");
                continue;
            }
            Hodnota(u->GetZacatek()->GetVyska(), kdo + " node height");
            Hodnota(u->GetKonec()->GetVyska(), kdo + " node height");
            Hodnota(u->GetHloubka(), kdo + " segment depth");
            auto* xis = dynamic_cast<CVyxXis*>(u->GetXis());
            if (!xis)
                continue;
            const bool uzly = u->GetZacatek()->GetVyska() != NEZADANO && u->GetKonec()->GetVyska() != NEZADANO;
            for (CVyxXis* jiny : xis->GetKrizeni()) {
                if (!m_Mista.Drzi(jiny))
                    Chyba("[vazby]", kdo + " crosses a record that is not in the project");
                else if (!jiny->JePropojeno(xis))
                    Chyba("[vazby]", kdo + " crosses " + J(jiny) + ", which does not cross it back");
                else if (auto* bod = dynamic_cast<CVyxBod*>(jiny->GetVlastnik()); bod && bod->GetTer()) {
                    // The segment's level where a route crosses it: from its nodes' heights,
                    // else from the terrain and its depth; without both there is none.
                    const double v = xis->GetVyska(bod->GetTer());
                    Hodnota(v, kdo + " level at the crossing with " + J(bod));
                    if (!uzly && u->GetHloubka() == NEZADANO && v != NEZADANO)
                        Chyba("[nezadano]", kdo + " segment without node heights and depth has the level " + Cislo(v) +
                                                " at the crossing with " + J(bod));
                }
            }
        }
    }

    void Tabulky()
    {
        const CVyxTabulkyPopisu& tab = m_Projekt.GetTabulkyPopisu();
        for (const auto& [text, polozka] : tab[1].GetPolozky())
            if (auto* poz = dynamic_cast<const STblPozItem*>(polozka.get()))
                if (poz->GetObec() && !m_Polozky[2].count(poz->GetObec()))
                    Chyba("[vazby]", "parcel " + U(poz->GetText()) + " lies in a municipality not in its table");
    }

public:
    void PripravPolozky()
    {
        const CVyxTabulkyPopisu& tab = m_Projekt.GetTabulkyPopisu();
        for (int i = 0; i < 3; ++i)
            for (const auto& [text, polozka] : tab[std::size_t(i)].GetPolozky())
                m_Polozky[i].insert(polozka.get());
    }

private:
    CVyxCut& m_Projekt;
    MistaObjektu m_Mista;
    std::set<const CVyxMaterial*> m_Materialy;
    std::set<const CVyxProfil*> m_Profily;
    std::set<const STblItem*> m_Polozky[3];
    std::vector<std::string> m_Chyby;
    const std::set<double>* m_pUrovne;
    std::set<const CVyxLomBod*> m_NaPrimce;
};

// How many points stand on each terrain record (second terrain points included).
std::map<const CVyxTer*, int> UzivateleZaznamu(const CVyxCut& projekt)
{
    std::map<const CVyxTer*, int> uzivatele;
    const auto zapocti = [&uzivatele](CVyxBod& b) {
        ++uzivatele[b.GetTer()];
        if (CVyxDruhyTerBod* d = b.GetDruhyTerBod())
            ++uzivatele[d->GetTer()];
    };
    for (const auto& [klic, sit] : projekt.GetPotomci())
        for (const auto& [klic2, potomek] : sit->GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                for (CVyxLomBod* b : t->GetLomy()) {
                    zapocti(*b);
                    if (CVyxUsek* u = b->GetVlastniUsek())
                        for (CVyxTerBod* tb : u->GetBody())
                            zapocti(*tb);
                }
    return uzivatele;
}

// The points of a route in the interpolation's order: each break point, its second terrain
// point, then its section's terrain points, each followed by its second terrain point.
std::vector<CVyxBod*> BodyVPoradi(CVyxTrasa& t)
{
    std::vector<CVyxBod*> body;
    const auto pridej = [&body](CVyxBod* b) {
        body.push_back(b);
        if (CVyxDruhyTerBod* d = b->GetDruhyTerBod())
            body.push_back(d);
    };
    for (CVyxLomBod* b : t.GetLomy()) {
        pridej(b);
        if (CVyxUsek* u = b->GetVlastniUsek())
            for (CVyxTerBod* tb : u->GetBody())
                pridej(tb);
    }
    return body;
}

// The interpolated heights of a layer between `od` and `po` (indices into the route's
// points) lie on the line between the typed (or 3D) heights nearest before and after each,
// by station, as the interpolation puts them. Before the first typed height the route's
// first height anchors, also an interpolated one (a branch's start on a main route's
// interpolated point). A record another point shares is left out (its height is another
// route's interpolation as well).
void ZkontrolujUsekInterpolace(CVyxTrasa& t, const std::vector<CVyxBod*>& body, int v, std::size_t od, std::size_t po,
                               std::map<const CVyxTer*, int>& uzivatele, const MistaObjektu& mista,
                               std::vector<std::string>& chyby)
{
    const auto pevny = [&](std::size_t i) {
        const CVyxTer* ter = body[i]->GetTer();
        return ter && (ter->GetPriznak(v) & TER_PEVNA) && ter->GetVyska(v) != NEZADANO;
    };
    std::size_t prvni = 0;
    while (prvni < body.size() && !(body[prvni]->GetTer() && body[prvni]->GetTer()->GetVyska(v) != NEZADANO &&
                                    (body[prvni]->GetTer()->GetPriznak(v) & (TER_PEVNA | TER_INTERPOLACE))))
        ++prvni;
    // The route's rule for ends: its first break point with an interpolated height anchors
    // what follows it up to the first typed height; past the last typed height nothing is
    // derived.
    const bool prvniLomKotvi = !body.empty() && body[0]->GetTer() &&
                               body[0]->GetTer()->GetPriznak(v) == TER_INTERPOLACE &&
                               body[0]->GetTer()->GetVyska(v) != NEZADANO;
    for (std::size_t i = od; i < po && i < body.size(); ++i) {
        const CVyxTer* ter = body[i]->GetTer();
        if (!ter || ter->GetPriznak(v) != TER_INTERPOLACE || uzivatele[ter] > 1 || (i == 0 && prvniLomKotvi))
            continue;
        std::size_t a = i, b = i + 1;
        while (a > 0 && !pevny(a - 1))
            --a;
        while (b < body.size() && !pevny(b))
            ++b;
        const std::string co = U(mista.Jmeno(body[i])) + " of " + U(t.GetNazev()) + " layer " + std::to_string(v) +
                               " interpolated " + Cislo(ter->GetVyska(v));
        if (a == 0 && prvni < i && (uzivatele[body[prvni]->GetTer()] > 1 || (prvni == 0 && prvniLomKotvi)))
            a = prvni + 1;
        if (a == 0 || b == body.size()) {
            chyby.push_back("[interpolace] " + co + " has no typed height " + (a == 0 ? "before" : "after") + " it");
            continue;
        }
        const CVyxBod* pa = body[a - 1];
        const CVyxBod* pb = body[b];
        const double sa = pa->GetStaniceni(), sb = pb->GetStaniceni();
        const double ha = pa->GetTer()->GetVyska(v), hb = pb->GetTer()->GetVyska(v);
        const double ocekavana = sb != sa ? ha + (hb - ha) * (body[i]->GetStaniceni() - sa) / (sb - sa) : ha;
        if (std::abs(ocekavana - ter->GetVyska(v)) > 1e-6)
            chyby.push_back("[interpolace] " + co + ", between " + Cislo(ha) + " at " + Cislo(sa) + " and " + Cislo(hb) +
                            " at " + Cislo(sb) + " it is " + Cislo(ocekavana));
    }
}

// The project's stream as a save writes it; empty for a project a save refuses.
std::string Obraz(CVyxCut& projekt)
{
    if (projekt.GetPotomci().empty())
        return {};
    os::Archive ar(os::Archive::Mode::Store);
    projekt.Serialize(ar);
    return ar.memory();
}

std::string CtiSoubor(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A project of its own, read from the bytes as an open reads a file, while the walk's
// project waits; nothing is asked of the walk's random answers.
class CtenyProjekt {
public:
    explicit CtenyProjekt(Svet& svet) : m_Svet(svet)
    {
        if (svet.m_bCteniBezDialogu) {
            m_pDialog = &HlavniDialog();
            NastavHlavniDialog(nullptr);
            if (m_pDialog == &HlavniDialog())
                m_pDialog = nullptr;
        }
        m_pPuvodni = g_pProject;
        ui::ScriptedPrompter tichy([](const ui::Question& q) {
            return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
        });
        m_pProjekt = std::make_unique<CVyxCut>();
    }
    ~CtenyProjekt()
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        g_pProject = m_pProjekt.get();
        m_pProjekt->ClearModified(0xFFFFFFFF);
        m_pProjekt->GetTereny3d().SetZmeneno(false);
        m_pProjekt.reset();
        g_pProject = m_pPuvodni;
        m_Svet.Host().commandLine().takeNew();
        if (m_Svet.m_bCteniBezDialogu)
            NastavHlavniDialog(m_pDialog);
    }
    // The read's failure, or empty. `opravit` false: the read alone, without the regeneration
    // and the crossings that the settings run after an open.
    std::string Nacti(const std::string& data, bool opravit = true)
    {
        std::string chyba;
        g_pProject = m_pProjekt.get();
        const int32_t prepinace = g_pSettings ? g_pSettings->Glob_prepinace : 0;
        if (g_pSettings && !opravit)
            g_pSettings->Glob_prepinace &= ~(PREP_REGENEROVAT_PO_NACTENI | PREP_KRIZENI_PO_NACTENI);
        {
            ui::ScriptedPrompter tichy([this](const ui::Question& q) {
                m_Otazky.push_back(q.title + L"|" + q.instruction + L"|" + q.text);
                return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
            });
            try {
                m_pProjekt->VymazProjekt();
                m_Otazky.clear();
                m_pProjekt->SetRezimSlucovani(false);
                os::Archive ar(os::Archive::Mode::Load, data);
                m_pProjekt->Serialize(ar);
            } catch (const std::exception& e) {
                chyba = e.what();
            } catch (...) {
                chyba = "an exception that is no std::exception";
            }
        }
        if (g_pSettings)
            g_pSettings->Glob_prepinace = prepinace;
        g_pProject = m_pPuvodni;
        return chyba;
    }
    CVyxCut& Projekt() { return *m_pProjekt; }
    const std::vector<std::wstring>& Otazky() const { return m_Otazky; }
    // The bytes the project read writes, as its next save does.
    std::string Zapis()
    {
        g_pProject = m_pProjekt.get();
        std::string data;
        try {
            data = Obraz(*m_pProjekt);
        } catch (...) {
            g_pProject = m_pPuvodni;
            throw;
        }
        g_pProject = m_pPuvodni;
        return data;
    }

private:
    Svet& m_Svet;
    CVyxHlavniDialog* m_pDialog = nullptr;
    CVyxCut* m_pPuvodni = nullptr;
    std::unique_ptr<CVyxCut> m_pProjekt;
    std::vector<std::wstring> m_Otazky;
};

// The project's 3D-terrain file as a save of the project leaves it: changed terrains are
// written after the project file. The walk's file and marks are put back when it goes, so
// that the check saves nothing for the walk.
class TerenyJakoPoUlozeni {
public:
    explicit TerenyJakoPoUlozeni(CVyxCut& projekt) : m_Projekt(projekt)
    {
        Ter3D::Tereny3d& tereny = projekt.GetTereny3d();
        if (!tereny.IsZmeneno())
            return;
        try {
            // A link stays: the save writes the file it names.
            m_Soubor = os::linkTarget(tereny.DejSoubor(false));
        } catch (const std::exception&) {
            return;
        }
        std::error_code ec;
        m_bByl = std::filesystem::is_regular_file(m_Soubor, ec);
        // What is no file there (a folder the walk made) refuses the save: nothing to put back.
        if (!m_bByl && std::filesystem::exists(std::filesystem::symlink_status(m_Soubor, ec)))
            return;
        if (m_bByl)
            m_Obsah = CtiSoubor(m_Soubor);
        m_bZmeny = (projekt.GetZmeny() & Ter3D::ZMENA_3D_TERENU) != 0;
        m_bUlozeno = true;
        ui::ScriptedPrompter tichy([](const ui::Question& q) {
            return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
        });
        tereny.UlozSoubor(true);
    }
    ~TerenyJakoPoUlozeni()
    {
        if (!m_bUlozeno)
            return;
        std::error_code ec;
        if (m_bByl) {
            std::ofstream f(m_Soubor, std::ios::binary | std::ios::trunc);
            f << m_Obsah;
        } else {
            std::filesystem::remove(m_Soubor, ec);
        }
        m_Projekt.GetTereny3d().SetZmeneno(true);
        if (m_bZmeny)
            m_Projekt.SetModified(Ter3D::ZMENA_3D_TERENU);
    }
    // The opened project with its terrains read from their file, as their first use after
    // the open reads them when the open did not.
    CVyxCut& Nacti(CVyxCut& otevreny) const
    {
        if (m_Projekt.GetTereny3d().IsNacteno() && !otevreny.GetTereny3d().IsNacteno()) {
            ui::ScriptedPrompter tichy([](const ui::Question& q) {
                return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
            });
            CVyxCut* puvodni = g_pProject;
            g_pProject = &otevreny;
            // The open takes the folder of the file it opens: the project's own.
            otevreny.SetDatovyAdresar(m_Projekt.GetDatovyAdresar());
            otevreny.GetTereny3d().NactiSoubor(true);
            g_pProject = puvodni;
        }
        return otevreny;
    }

private:
    CVyxCut& m_Projekt;
    std::filesystem::path m_Soubor;
    std::string m_Obsah;
    bool m_bByl = false;
    bool m_bZmeny = false;
    bool m_bUlozeno = false;
};

} // namespace

std::string Pocty::Ubylo(const Pocty& pred) const
{
    std::string s;
    auto pridej = [&s](const char* co, std::size_t p, std::size_t n) {
        if (n < p)
            s += std::string(s.empty() ? "" : ", ") + co + " " + std::to_string(p) + " -> " + std::to_string(n);
    };
    pridej("typed heights", pred.vysky, vysky);
    pridej("notes", pred.poznamky, poznamky);
    pridej("connections", pred.pripojky, pripojky);
    pridej("casings", pred.chranicky, chranicky);
    pridej("interval boundaries", pred.hranice, hranice);
    pridej("fittings", pred.kovani, kovani);
    return s;
}

Pocty Spocitej(const CVyxCut& projektC, const void* bez)
{
    auto& projekt = const_cast<CVyxCut&>(projektC);
    Pocty p;
    std::set<std::pair<const CVyxTer*, int>> vysky;
    const CVyxTer* bezTeren = nullptr;
    // Typed heights belong to their place: every record counts, used or not (a moved point
    // leaves its place's heights there; only the regeneration removes records no point uses).
    for (const auto& [poloha, t] : projekt.GetTereny())
        for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
            if ((t->GetPriznak(v) & TER_UZIVATEL) && t->GetVyska(v) != NEZADANO)
                vysky.insert({t.get(), v});
    // A fitting counts once, a gate valve once where it lies on a pipe (not before a
    // route's start or after its end): two points that merge keep both valves in one record.
    auto kovani = [](const CVyxBod& b, bool pred, bool za) {
        const CVyxKovani* k = b.GetKovani();
        if (!k)
            return std::size_t(0);
        return std::size_t(k->m_nArmatura != ARMATURA_NIC) + std::size_t(k->m_bSoupePred && pred) +
               std::size_t(k->m_bSoupeZa && za);
    };
    auto bod = [&](CVyxBod& b) {
        p.poznamky += &b != bez && !b.GetPopis().empty();
        const auto* lom = b.JeDruhu(ccLomBod) ? static_cast<const CVyxLomBod*>(&b) : nullptr;
        if (&b != bez)
            p.kovani += kovani(b, !lom || lom->GetPredchozi(), !lom || lom->GetVlastniUsek());
        // A point deleted takes its second terrain point along.
        if (CVyxDruhyTerBod* d = b.GetDruhyTerBod(); d && d != bez && &b != bez) {
            if (const CVyxTer* t = d->GetTer())
                for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
                    if ((t->GetPriznak(v) & TER_UZIVATEL) && t->GetVyska(v) != NEZADANO)
                        vysky.insert({t, v});
            p.kovani += kovani(*d, true, true);
        } else if (d) {
            bezTeren = d->GetTer();
        }
    };
    for (const auto& [n, s] : projekt.GetPotomci())
        for (const auto& [m, potomek] : s->GetPotomci()) {
            auto* t = dynamic_cast<CVyxTrasa*>(potomek);
            if (!t || t == bez)
                continue;
            p.pripojky += t->GetDruh() == ccPripojka;
            p.chranicky += t->GetChranicky().size();
            for (int pas = 0; pas < 3; ++pas)
                p.hranice += t->GetSeznamUseku(pas).size();
            for (CVyxLomBod* b : t->GetLomy()) {
                bod(*b);
                if (CVyxUsek* u = b->GetVlastniUsek())
                    for (CVyxTerBod* tb : u->GetBody())
                        bod(*tb);
            }
        }
    if (bezTeren)
        std::erase_if(vysky, [bezTeren](const auto& v) { return v.first == bezTeren; });
    p.vysky = vysky.size();
    return p;
}

bool BlizkoNezadano(double v) { return v != NEZADANO && v > -1100.0 && v < -900.0; }

std::vector<std::string> ZkontrolujModel(const CVyxCut& projekt, const std::set<double>* naSklonu)
{
    Kontrola k(projekt, naSklonu);
    k.PripravPolozky();
    return k.Proved();
}

bool Prisne() { return std::getenv("VYX_WALK_PRISNE") != nullptr; }

std::vector<std::string> ZkontrolujInterpolaci(const CVyxCut& projektC, const std::vector<ZmenaTerenu>& zmeny)
{
    std::vector<std::string> chyby;
    if (zmeny.empty())
        return chyby;
    auto& projekt = const_cast<CVyxCut&>(projektC);
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(projekt);
    const MistaObjektu mista = NajdiMista(projekt);
    for (const auto& [klic, sit] : projekt.GetPotomci())
        for (const auto& [klic2, potomek] : sit->GetPotomci()) {
            auto* t = dynamic_cast<CVyxTrasa*>(potomek);
            if (!t)
                continue;
            const std::vector<CVyxBod*> body = BodyVPoradi(*t);
            for (const ZmenaTerenu& z : zmeny) {
                if (z.vrstva < 0 || z.vrstva >= POCET_VRSTEV_TERENU)
                    continue;
                if (z.trasa == t) {
                    ZkontrolujUsekInterpolace(*t, body, z.vrstva, 0, body.size(), uzivatele, mista, chyby);
                    continue;
                }
                // What the changed height anchored: the stretch between the typed heights
                // nearest before and after each point on its record.
                for (std::size_t i = 0; i < body.size(); ++i) {
                    if (!z.zaznam || body[i]->GetTer() != z.zaznam)
                        continue;
                    std::size_t a = i, b = i + 1;
                    const auto pevny = [&](std::size_t k) {
                        const CVyxTer* ter = body[k]->GetTer();
                        return ter && (ter->GetPriznak(z.vrstva) & TER_PEVNA) && ter->GetVyska(z.vrstva) != NEZADANO;
                    };
                    while (a > 0 && !pevny(a - 1))
                        --a;
                    while (b < body.size() && !pevny(b))
                        ++b;
                    ZkontrolujUsekInterpolace(*t, body, z.vrstva, a, b, uzivatele, mista, chyby);
                }
            }
        }
    return chyby;
}

// The points of a route without a height of a layer between two anchors of its route there
// (its typed heights, and its first break point's interpolated one), each with the layer.
std::vector<std::pair<CVyxBod*, int>> BodyBezVysky(CVyxTrasa& t)
{
    std::vector<std::pair<CVyxBod*, int>> bez;
    const std::vector<CVyxBod*> body = BodyVPoradi(t);
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v) {
        std::size_t kotva = body.size(), posledni = body.size();
        for (std::size_t i = 0; i < body.size(); ++i) {
            const CVyxTer* ter = body[i]->GetTer();
            if (!ter || ter->GetVyska(v) == NEZADANO)
                continue;
            const bool pevna = ter->GetPriznak(v) & TER_PEVNA;
            if (kotva == body.size() && (pevna || (i == 0 && ter->GetPriznak(v) == TER_INTERPOLACE)))
                kotva = i;
            if (pevna)
                posledni = i;
        }
        if (kotva == body.size() || posledni == body.size())
            continue;
        for (std::size_t i = kotva + 1; i < posledni; ++i)
            if (const CVyxTer* ter = body[i]->GetTer(); ter && ter->GetVyska(v) == NEZADANO)
                bez.emplace_back(body[i], v);
    }
    return bez;
}

// No point of a route lacks a height of a layer between the route's anchors there: the
// interpolation gives every point between two of them a height.
std::vector<std::string> ZkontrolujMezery(const CVyxCut& projektC)
{
    std::vector<std::string> chyby;
    auto& projekt = const_cast<CVyxCut&>(projektC);
    const MistaObjektu mista = NajdiMista(projekt);
    for (const auto& [klic, sit] : projekt.GetPotomci())
        for (const auto& [klic2, potomek] : sit->GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                for (const auto& [bod, v] : BodyBezVysky(*t))
                    // A second terrain point is made with no heights (the page shows an
                    // empty row to type in) and takes the height there from its route's
                    // next pass.
                    if (!bod->JeDruhu(ccDruhyTerBod))
                        chyby.push_back("[interpolace] " + U(mista.Jmeno(bod)) + " of " + U(t->GetNazev()) +
                                        " has no height in layer " + std::to_string(v) +
                                        " between the heights of its route");
    return chyby;
}

bool MimoInterpolaci(CVyxTrasa& t)
{
    if (!BodyBezVysky(t).empty())
        return true;
    CVyxCut* projekt = t.DejProjekt();
    if (!projekt)
        return false;
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(*projekt);
    const MistaObjektu mista = NajdiMista(*projekt);
    const std::vector<CVyxBod*> body = BodyVPoradi(t);
    std::vector<std::string> chyby;
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
        ZkontrolujUsekInterpolace(t, body, v, 0, body.size(), uzivatele, mista, chyby);
    return !chyby.empty();
}

bool MimoInterpolaciNaKoncich(CVyxTrasa& t)
{
    CVyxCut* projekt = t.DejProjekt();
    if (!projekt)
        return false;
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(*projekt);
    const MistaObjektu mista = NajdiMista(*projekt);
    const std::vector<CVyxBod*> body = BodyVPoradi(t);
    std::vector<std::string> chyby;
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v) {
        const auto pevny = [&](std::size_t i) {
            const CVyxTer* ter = body[i]->GetTer();
            return ter && (ter->GetPriznak(v) & TER_PEVNA) && ter->GetVyska(v) != NEZADANO;
        };
        std::size_t prvni = body.size(), posledni = body.size();
        for (std::size_t i = 0; i < body.size(); ++i)
            if (pevny(i)) {
                if (prvni == body.size())
                    prvni = i;
                posledni = i;
            }
        if (prvni == body.size()) {
            ZkontrolujUsekInterpolace(t, body, v, 0, body.size(), uzivatele, mista, chyby);
            continue;
        }
        ZkontrolujUsekInterpolace(t, body, v, 0, prvni, uzivatele, mista, chyby);
        ZkontrolujUsekInterpolace(t, body, v, posledni + 1, body.size(), uzivatele, mista, chyby);
        // A first point's derived height gives every point up to the first typed one a height.
        const CVyxTer* zacatek = body.empty() ? nullptr : body[0]->GetTer();
        if (zacatek && zacatek->GetPriznak(v) == TER_INTERPOLACE && zacatek->GetVyska(v) != NEZADANO)
            for (std::size_t i = 1; i < prvni; ++i)
                if (const CVyxTer* ter = body[i]->GetTer(); ter && ter->GetVyska(v) == NEZADANO)
                    return true;
    }
    return !chyby.empty();
}

std::vector<std::pair<CVyxDruhyTerBod*, int>> DruheBodyVMezereSdilenychBodu(CVyxTrasa& t)
{
    std::vector<std::pair<CVyxDruhyTerBod*, int>> mezery;
    CVyxCut* projekt = t.DejProjekt();
    if (!projekt)
        return mezery;
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(*projekt);
    for (const auto& [bod, v] : BodyBezVysky(t))
        if (auto* druhy = dynamic_cast<CVyxDruhyTerBod*>(bod))
            if (const CVyxBod* vlastnik = druhy->GetVlastnik(); vlastnik && uzivatele[vlastnik->GetTer()] > 1)
                mezery.emplace_back(druhy, v);
    return mezery;
}

std::vector<std::string> ZkontrolujInterpolaciBodu(CVyxTrasa& t, const CVyxBod* bod, int vrstva)
{
    std::vector<std::string> chyby;
    CVyxCut* projekt = t.DejProjekt();
    if (!projekt)
        return chyby;
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(*projekt);
    const MistaObjektu mista = NajdiMista(*projekt);
    const std::vector<CVyxBod*> body = BodyVPoradi(t);
    const auto i = std::size_t(std::find(body.begin(), body.end(), bod) - body.begin());
    if (i < body.size())
        ZkontrolujUsekInterpolace(t, body, vrstva, i, i + 1, uzivatele, mista, chyby);
    return chyby;
}

bool VolnaOdvozenaVyskaZacatku(CVyxTrasa& t)
{
    CVyxCut* projekt = t.DejProjekt();
    CVyxLomBod* prvni = t.PrvniLomBod();
    const CVyxTer* ter = prvni ? prvni->GetTer() : nullptr;
    if (!projekt || !ter)
        return false;
    std::map<const CVyxTer*, int> uzivatele = UzivateleZaznamu(*projekt);
    if (uzivatele[ter] > 1)
        return false;
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
        if (ter->GetPriznak(v) == TER_INTERPOLACE && ter->GetVyska(v) != NEZADANO)
            return true;
    return false;
}

std::string ZkontrolujVystup(const std::wstring& text)
{
    // Numbers as the reports write them: a decimal comma or point, an optional sign.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'-' || (i > 0 && std::iswdigit(text[i - 1])))
            continue;
        std::size_t k = i + 1;
        std::wstring cislo;
        for (; k < text.size() && (std::iswdigit(text[k]) || text[k] == L',' || text[k] == L'.'); ++k)
            cislo += text[k] == L',' ? L'.' : text[k];
        if (cislo.empty() || !std::iswdigit(cislo[0]))
            continue;
        const double v = -std::wcstod(cislo.c_str(), nullptr);
        if (v <= -900.0 && v >= -1100.0) {
            const std::size_t od = i > 60 ? i - 60 : 0;
            return "[nezadano] a report writes " + os::toUtf8(text.substr(i, k - i)) + ": ..." +
                   os::toUtf8(text.substr(od, std::min<std::size_t>(120, text.size() - od)));
        }
    }
    return {};
}

std::vector<std::string> ZkontrolujZapis(Svet& svet)
{
    std::vector<std::string> chyby;
    CVyxCut& projekt = svet.Projekt();
    if (projekt.GetPotomci().empty())
        return chyby;
    std::string data;
    try {
        data = Obraz(projekt);
    } catch (const std::exception& e) {
        chyby.push_back(std::string("[soubor] the save's stream throws: ") + e.what());
        return chyby;
    }
    // The read alone gives back what was written.
    std::vector<std::wstring> pred = Vypis(projekt, false, true);
    {
        // The save writes the changed 3D terrains to their own file, which the open (or the
        // terrains' first use after it) reads back.
        const TerenyJakoPoUlozeni tereny(projekt);
        CtenyProjekt cteny(svet);
        if (const std::string chyba = cteny.Nacti(data, false); !chyba.empty()) {
            chyby.push_back("[soubor] the saved stream does not open: " + chyba);
            return chyby;
        }
        std::vector<std::wstring> po = Vypis(tereny.Nacti(cteny.Projekt()), false);
        if (!projekt.GetTereny3d().IsNacteno()) {
            // Not loaded in this run: the terrains wait in their file, which no save touches.
            const auto teren = [](const std::wstring& r) { return r.starts_with(L"teren3d "); };
            std::erase_if(pred, teren);
            std::erase_if(po, teren);
        }
        if (pred != po)
            chyby.push_back("[soubor] a save and an open give another model:\n" + Rozdil(pred, po, "saved ", "opened"));
        // Saved again, the project opened writes the bytes it was read from.
        if (chyby.empty())
            if (const std::string znovu = cteny.Zapis(); znovu != data)
                chyby.push_back("[soubor] the opened project writes other bytes: " + std::to_string(data.size()) +
                                " read, " + std::to_string(znovu.size()) + " written");
    }
    // The open as the user's settings run it (the regeneration and the crossings after the
    // read) leaves a whole model.
    if (chyby.empty()) {
        CtenyProjekt cteny(svet);
        if (const std::string chyba = cteny.Nacti(data, true); !chyba.empty()) {
            chyby.push_back("[soubor] the saved stream does not open with the regeneration: " + chyba);
            return chyby;
        }
        for (const std::string& c : ZkontrolujModel(cteny.Projekt(), &svet.m_UrovneNaSklonu))
            chyby.push_back(c + " (in the project opened from the saved stream)");
        // VYX_WALK_LOG=2 shows the reopened project of a finding too.
        if (const char* log = std::getenv("VYX_WALK_LOG"); log && std::string(log) == "2" && !chyby.empty())
            for (const std::wstring& r : Vypis(cteny.Projekt(), false))
                std::printf("    reopened: %s\n", os::toUtf8(r).c_str());
    }
    return chyby;
}

namespace {

// Whether the project holds what the file holds; otherwise why not.
std::string RozdilOdSouboru(Svet& svet, const std::filesystem::path& soubor)
{
    CVyxCut& projekt = svet.Projekt();
    const std::string vSouboru = CtiSoubor(soubor);
    if (Obraz(projekt) == vSouboru)
        return {};
    // The file read alone gives what the project held when it was saved; an open that
    // repaired what it read leaves the project as the open with the repairs gives it.
    // The 3D terrains of a saved project are in their own file beside it, read as the open
    // (or their first use after it) reads them.
    const TerenyJakoPoUlozeni tereny(projekt);
    const std::vector<std::wstring> nyni = Vypis(projekt, false, true);
    std::vector<std::wstring> vSouboruRadky;
    {
        CtenyProjekt cteny(svet);
        if (const std::string chyba = cteny.Nacti(vSouboru, false); !chyba.empty())
            return "[soubor] the project's file does not open: " + chyba;
        vSouboruRadky = Vypis(tereny.Nacti(cteny.Projekt()), false);
    }
    if (nyni == vSouboruRadky)
        return {};
    std::string opravenyRozdil;
    {
        // The repairs are those of the open, run with the switches it met: a switch turned
        // since changes what the next open does, not what this one did.
        constexpr int32_t OPRAVY = PREP_REGENEROVAT_PO_NACTENI | PREP_KRIZENI_PO_NACTENI;
        const int32_t nyni = g_pSettings ? g_pSettings->Glob_prepinace : 0;
        if (g_pSettings && svet.m_nPrepinaceOtevreni >= 0)
            g_pSettings->Glob_prepinace = (nyni & ~OPRAVY) | (svet.m_nPrepinaceOtevreni & OPRAVY);
        CtenyProjekt cteny(svet);
        const bool otevreno = cteny.Nacti(vSouboru, true).empty();
        std::vector<std::wstring> opraveny, projektNyni;
        if (otevreno) {
            opraveny = Vypis(tereny.Nacti(cteny.Projekt()), false);
            projektNyni = Vypis(projekt, false);
        }
        if (g_pSettings)
            g_pSettings->Glob_prepinace = nyni;
        if (otevreno && opraveny == projektNyni)
            return {};
        // Both differences: the one of the open with its repairs tells what an open gives now.
        if (otevreno)
            opravenyRozdil = "and from the file opened with its repairs at " +
                             Rozdil(projektNyni, opraveny, "project", "opened ");
    }
    return "[znacky] the project counts as saved but differs from its file " +
           os::toUtf8(os::wideFromPath(soubor.filename())) + ":\n" + Rozdil(nyni, vSouboruRadky, "project", "file   ") +
           opravenyRozdil;
}

} // namespace

std::vector<std::string> ZkontrolujZnacky(Svet& svet)
{
    std::vector<std::string> chyby;
    CVyxCut& projekt = svet.Projekt();
    if (projekt.IsModified() || projekt.GetPotomci().empty())
        return chyby;
    std::filesystem::path soubor;
    try {
        soubor = os::pathFromWide(projekt.DejSouborProjektu());
    } catch (const std::exception&) {
        return chyby;
    }
    std::error_code ec;
    if (!std::filesystem::exists(soubor, ec))
        return chyby;
    std::string chyba = RozdilOdSouboru(svet, soubor);
    // On purpose: a file opened under another name than the project's, the user keeping the
    // project's name, leaves the project saved as that file holds it; its next save goes
    // under its own name (the open's question says so), over what is there.
    const std::filesystem::path& otevreny = svet.m_Otevreny;
    if (!chyba.empty() && !otevreny.empty() && os::wideFromPath(otevreny.stem()) != projekt.GetNazev() &&
        std::filesystem::exists(otevreny, ec) && RozdilOdSouboru(svet, otevreny).empty())
        chyba.clear();
    if (!chyba.empty())
        chyby.push_back(chyba);
    return chyby;
}

std::vector<std::string> ZkontrolujSoubor(Svet& svet, const std::filesystem::path& soubor)
{
    std::vector<std::string> chyby;
    CtenyProjekt cteny(svet);
    if (const std::string chyba = cteny.Nacti(CtiSoubor(soubor)); !chyba.empty())
        chyby.push_back("[soubor] a saved file does not open: " + os::toUtf8(os::wideFromPath(soubor)) + ": " + chyba);
    return chyby;
}

} // namespace walk
