#include "ProchazkaModelu.h"

#include "Invarianty.h"
#include "Operace.h"
#include "Svet.h"
#include "Vypis.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include "os/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

namespace walk {

namespace {

// The walk chooses the file operations less often: they are slow and their use is checked
// after every step anyway.
const VahyOperaci& Vahy()
{
    static const VahyOperaci vahy = [] {
        VahyOperaci v;
        for (const Operace& o : SeznamOperaci())
            v.emplace_back(o.nazev, (o.druh & (OP_SOUBOR | OP_ULOZI)) ? 1 : 3);
        return v;
    }();
    return vahy;
}

// Texts of exceptions that tell of a fault of the model or the code, never of the user's
// input: reaching the user, they are findings.
bool VnitrniText(const std::string& text)
{
    static const char* const vnitrni[] = {
        "blbost", "je NULL", "neočekávaná chyba programu", "Neočekávaný typ objektu", "Porušená struktura seznamu",
        "nehomogenita", "Nesoulad v datech", "Nenalezen vybraný bod v trase", "Trasa nenalezena v mapě tras",
        "Pokus o ", "Vector je prázdný", "Úsek nemá", "Chyba při kopírování", "Překročena velikost",
        "Neznámá odvozená třída", "nelze - síť nemá projekt", "Neočekávané volání", "je irelenvantní",
    };
    for (const char* v : vnitrni)
        if (text.find(v) != std::string::npos)
            return true;
    return false;
}

// What the pages do with an exception of an operation: the box shows it; the walk keeps
// its text as the step's word, unless the text tells of an internal fault.
std::string ProvedKrok(Svet& svet, const Operace& o)
{
    try {
        o.proved(svet);
    } catch (const CVyxException& e) {
        if (VnitrniText(e.what()))
            return std::string("[vyjimka] ") + o.nazev + " showed the user an internal text: " + e.what();
        svet.m_Slova.otazky.push_back(L"výjimka|" + os::fromUtf8(e.what()));
    } catch (const CVyxEasyExcept& e) {
        svet.m_Slova.otazky.push_back(std::wstring(L"výjimka|") + e.GetText());
    } catch (const std::exception& e) {
        return std::string("[vyjimka] ") + o.nazev + " threw " + typeid(e).name() + ": " + e.what();
    } catch (...) {
        return std::string("[vyjimka] ") + o.nazev + " threw something unknown";
    }
    return {};
}

// The datum plane at every break point of every route, before a step that moves, inserts
// or removes break points: at a point that keeps its place, the datum stays what it was (a
// datum change keeps its place between the break points around it), and no change lies
// beyond the route's ends.
struct RovinaBodu {
    CVyxLomBod* bod;
    cad::Point2d poloha;
    double sr;
    double srPred;   // the datum of the stretch that leads to the point
};
struct RovinaTrasy {
    std::wstring nazev;
    std::vector<RovinaBodu> body;
    std::size_t zaKoncem = 0;
    bool nezadana = false;   // no datum given: 0.00 and no change up to the end
};
using Roviny = std::map<CVyxTrasa*, RovinaTrasy>;

bool PosouvaLomy(const std::string& operace)
{
    static const std::set<std::string> posouvaji = {"posun uzlu", "posun bodu", "vymaz lom", "vloz lom",
                                                    "vloz lom stanicenim", "regenerace"};
    return posouvaji.count(operace) > 0;
}

// Datum changes beyond the route's end apply nowhere (a reversal leaves them there): a
// move or removal that changes the datum of a stretch adds none.
std::size_t ZmenZaKoncem(CVyxTrasa& t)
{
    const auto& zlomy = t.GetRez().m_LomySR;
    const double konec = t.IsPrazdny() ? 0.0 : t.GetKonecneStaniceni();
    return std::size_t(std::count_if(zlomy.begin(), zlomy.end(),
                                     [konec](const auto& z) { return z.first > konec + 1e-4 || z.first < -1e-4; }));
}

// Steps that are more than one command of the user (a reversal done twice, a split joined
// back, a cancel with its own check), or one that repeats over points or routes (the
// removal picks point after point; a network's profiles ask route by route): a question
// cancelled there stops only that one.
bool JednaZmena(const std::string& operace)
{
    static const std::set<std::string> vice = {"obrat trasu", "rozdel a spoj", "zrus", "vytvor odbocku", "vymaz lom",
                                               "rez", "popisy a zmena"};
    return vice.count(operace) > 0;
}

Roviny ZapisRoviny(Svet& s)
{
    Roviny r;
    for (CVyxTrasa* t : s.Trasy()) {
        RovinaTrasy& rt = r[t];
        rt.nazev = t->GetNazev();
        for (CVyxLomBod* b : t->GetLomy()) {
            const CVyxRez& rez = t->GetRez();
            const auto zde = rez.m_LomySR.find(b->GetStaniceni());
            const double sr = rez.GetSR(b->GetStaniceni());
            rt.body.push_back({b, b->GetPoloha(), sr, sr - (zde != rez.m_LomySR.end() ? zde->second : 0.0)});
        }
        rt.zaKoncem = ZmenZaKoncem(*t);
        rt.nezadana = !t->IsPrazdny() && t->GetRez().m_dSR == 0.0 &&
                      !t->GetRez().MaZlomySRDo(t->GetKonecneStaniceni());
    }
    return r;
}

std::vector<std::string> ZkontrolujRoviny(Svet& s, const Roviny& pred, const char* operace)
{
    std::vector<std::string> chyby;
    for (CVyxTrasa* t : s.Trasy()) {
        const auto& lomy = t->GetLomy();
        if (lomy.empty())
            continue;
        const std::string nazev = os::toUtf8(t->GetNazev());
        auto it = pred.find(t);
        if (it == pred.end() || it->second.nazev != t->GetNazev() || it->second.body.empty())
            continue;
        const RovinaTrasy& rt = it->second;
        // A route the step reversed (the regeneration turns a route against its flow): a
        // change at a break point holds from the point on in the route's direction, so the
        // datum at the point is the one of the stretch that led to it before.
        std::vector<std::size_t> poradi;
        for (const RovinaBodu& b : rt.body)
            if (auto kde = std::find(lomy.begin(), lomy.end(), b.bod); kde != lomy.end())
                poradi.push_back(std::size_t(std::distance(lomy.begin(), kde)));
        const bool obracena = poradi.size() >= 2 && poradi.front() > poradi.back();
        // On purpose: a profile drawn again by the step gives a route without a datum the
        // automatic one, and says so; the datum was 0.00 everywhere and is that base now.
        const bool automaticka =
            rt.nezadana && s.SlovaKroku().Obsahuje(L"Srovnávací rovina trasy " + rt.nazev + L" nebyla zadána, nastavena automaticky na");
        if (ZmenZaKoncem(*t) > rt.zaKoncem)
            chyby.push_back("[srovnavaci rovina] " + std::string(operace) + " left a datum change of route " + nazev +
                            " outside its stations 0 - " + std::to_string(t->GetKonecneStaniceni()));
        for (const RovinaBodu& b : rt.body) {
            if (std::find(lomy.begin(), lomy.end(), b.bod) == lomy.end() || b.bod->GetPoloha().distanceTo(b.poloha) > 1e-9)
                continue;
            // A point that became an end takes the changes of the end stretch that went.
            if ((b.bod == lomy.front() && rt.body.front().bod != b.bod) ||
                (b.bod == lomy.back() && rt.body.back().bod != b.bod))
                continue;
            // A point whose section has no length (a removal left the route turning back
            // there) shares its station with the next point: one station has one datum, that
            // of the stretch after it.
            const CVyxLomBod* dalsi = b.bod->GetDalsi();
            if (dalsi && std::abs(dalsi->GetStaniceni() - b.bod->GetStaniceni()) < 1e-6)
                continue;
            const double sr = t->GetRez().GetSR(b.bod->GetStaniceni());
            const double bylo = automaticka ? t->GetRez().m_dSR : obracena ? b.srPred : b.sr;
            if (std::abs(sr - bylo) > 1e-6)
                chyby.push_back("[srovnavaci rovina] " + std::string(operace) + " changed the datum at break point " +
                                os::toUtf8(b.bod->GetJmeno()) + " of route " + nazev + ", which kept its place, from " +
                                std::to_string(bylo) + " to " + std::to_string(sr));
        }
    }
    return chyby;
}

// VYX_WALK_REZY=N: after every N-th step every profile drawn is drawn again (long runs; the
// suite's seeds run without it, a redraw of every profile after each step would double
// their time).
bool PrekreslitRezy(std::size_t krok)
{
    static const unsigned long kazdy = [] {
        const char* v = std::getenv("VYX_WALK_REZY");
        return v && *v ? std::strtoul(v, nullptr, 0) : 0ul;
    }();
    return kazdy > 0 && (krok + 1) % kazdy == 0;
}

// What a drawn profile never holds: a text that prints a value not set (or no number at
// all), or a place that is no number. (Places far off the sheet are no finding: a route
// the walk drew kilometres long has levels laid along it to match.)
std::vector<std::string> ZkontrolujObsahRezu(const CVyxTrasa& t)
{
    std::vector<std::string> chyby;
    cad::Database& db = PracovniDatabaze();
    const auto* tabulka = dynamic_cast<const cad::SymbolTable*>(db.peek(db.blockTable()));
    const auto* blok =
        tabulka ? dynamic_cast<const cad::BlockTableRecord*>(db.peek(tabulka->find(NazevBlokuRezu(t)))) : nullptr;
    if (!blok)
        return chyby;
    const std::string nazev = os::toUtf8(t.GetNazev());
    auto misto = [&](const cad::Point3d& p, const char* co) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            chyby.push_back("[rez] the profile of " + nazev + " has a " + co + " at (" + std::to_string(p.x) + ", " +
                            std::to_string(p.y) + ")");
    };
    for (cad::ObjectId id : blok->entities()) {
        const auto* e = dynamic_cast<const cad::Entity*>(db.peek(id));
        if (const auto* text = dynamic_cast<const cad::Text*>(e)) {
            const std::string s = os::toUtf8(text->textString());
            // A number printed from no number reads "nan" or "inf" as a word of its own.
            bool zadneCislo = false;
            std::string slovo;
            for (std::size_t i = 0; i <= s.size(); ++i) {
                const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
                if (std::isalpha(c)) {
                    slovo += char(std::tolower(c));
                    continue;
                }
                zadneCislo = zadneCislo || slovo == "nan" || slovo == "inf";
                slovo.clear();
            }
            if (s.find("-1000") != std::string::npos || zadneCislo)
                chyby.push_back("[rez] the profile of " + nazev + " prints \"" + s + "\"");
            misto(text->anchorPoint(), "text");
        } else if (const auto* l = dynamic_cast<const cad::Line*>(e)) {
            misto(l->startPoint(), "line");
            misto(l->endPoint(), "line");
        } else if (const auto* c = dynamic_cast<const cad::Circle*>(e)) {
            misto(c->center(), "circle");
        } else if (const auto* el = dynamic_cast<const cad::Ellipse*>(e)) {
            misto(el->center(), "ellipse");
        } else if (const auto* r = dynamic_cast<const cad::BlockReference*>(e)) {
            misto(r->position(), "block");
        }
        if (chyby.size() > 3)
            break;
    }
    return chyby;
}

std::vector<std::string> PrekresliRezy(Svet& s)
{
    std::vector<std::string> chyby;
    for (CVyxTrasa* t : s.Trasy()) {
        if (!t->IsRezVykreslen())
            continue;
        const std::string nazev = os::toUtf8(t->GetNazev());
        try {
            t->VykresliRez(1, 1);
            for (std::string& c : ZkontrolujObsahRezu(*t))
                chyby.push_back(std::move(c));
        } catch (const CVyxException& e) {
            chyby.push_back("[rez] the profile of " + nazev + " drawn again threw: " + e.what());
        } catch (const CVyxEasyExcept& e) {
            chyby.push_back("[rez] the profile of " + nazev + " drawn again threw: " + os::toUtf8(e.GetText()));
        } catch (const std::exception& e) {
            chyby.push_back("[rez] the profile of " + nazev + " drawn again threw " + typeid(e).name() + ": " + e.what());
        }
    }
    return chyby;
}

} // namespace

std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet) { return KrokyProchazky(semeno, pocet, Vahy()); }

Nalez Prehraj(const std::vector<Krok>& kroky)
{
    Svet svet;
    svet.PostavProjekt();
    if (Nalez n = Najdi(ZkontrolujModel(svet.Projekt()), 0, "start"); !n.Nic())
        return n;
    for (std::size_t i = 0; i < kroky.size(); ++i) {
        const int index = NajdiOperaci(kroky[i].operace);
        if (index < 0)
            return Najdi({"[?] unknown operation " + kroky[i].operace}, i, kroky[i].operace);
        const Operace& o = SeznamOperaci()[std::size_t(index)];
        HlidejKrok(i, o.nazev);
        struct Hlidka {
            ~Hlidka() { KonecKroku(); }
        } hlidka;
        svet.ZacniKrok(kroky[i].semeno);
        const Pocty pred = Spocitej(svet.Projekt());
        const std::size_t ulozeno = svet.Ulozene().size();
        std::vector<std::string> chyby;
        const Roviny roviny = PosouvaLomy(o.nazev) ? ZapisRoviny(svet) : Roviny{};
        // A question cancelled: from there on the command changes nothing, the marks included.
        const bool hlidatZruseni = !JednaZmena(o.nazev) && !(o.druh & (OP_SOUBOR | OP_ULOZI));
        std::vector<std::wstring> modelPred;
        std::string znackyPred;
        svet.m_PriZruseni = [&] {
            if (hlidatZruseni) {
                modelPred = Vypis(svet.Projekt(), false);
                znackyPred = ZnackyZmen(svet);
            }
        };
        if (std::string v = ProvedKrok(svet, o); !v.empty())
            chyby.push_back(v);
        if (PosouvaLomy(o.nazev))
            for (std::string& c : ZkontrolujRoviny(svet, roviny, o.nazev))
                chyby.push_back(std::move(c));
        svet.m_PriZruseni = nullptr;
        if (hlidatZruseni && !svet.m_Zruseno.empty()) {
            const std::string otazka = os::toUtf8(svet.m_Zruseno.front());
            const std::vector<std::wstring> modelPo = Vypis(svet.Projekt(), false);
            if (modelPo != modelPred)
                chyby.push_back("[zruseni] " + std::string(o.nazev) + " cancelled at \"" + otazka +
                                "\" changed the model: " + Rozdil(modelPred, modelPo, "before", "after"));
            else if (ZnackyZmen(svet) != znackyPred)
                chyby.push_back("[zruseni] " + std::string(o.nazev) + " cancelled at \"" + otazka +
                                "\" changed the marks from " + znackyPred + " to " + ZnackyZmen(svet));
        }
        const Slova& slova = svet.SlovaKroku();
        if (std::getenv("VYX_WALK_LOG")) {
            std::printf("--- step %zu %s: %s\n", i, o.nazev, os::toUtf8(slova.radek).c_str());
            for (const std::wstring& q : slova.otazky)
                std::printf("    ? %s\n", os::toUtf8(q).c_str());
            if (std::string(std::getenv("VYX_WALK_LOG")) == "2")
                for (const std::wstring& r : Vypis(svet.Projekt(), true))
                    std::printf("    %s\n", os::toUtf8(r).c_str());
        }
        FazeKroku("the checks of the model");
        for (std::string& c : svet.m_Nalezy)
            chyby.push_back(std::move(c));
        for (std::string& c : ZkontrolujModel(svet.Projekt(), &svet.m_UrovneNaSklonu))
            chyby.push_back(std::move(c));
        for (std::string& c : ZkontrolujInterpolaci(svet.Projekt(), svet.m_ZmenyTerenu))
            chyby.push_back(std::move(c));
        if (Prisne())
            for (std::string& c : ZkontrolujMezery(svet.Projekt()))
                chyby.push_back(std::move(c));
        if (std::string c = ZkontrolujVystup(svet.m_Vystup); !c.empty())
            chyby.push_back(std::move(c));
        if (!(o.druh & (OP_MAZE | OP_SOUBOR))) {
            const std::string ubylo = Spocitej(svet.Projekt()).Ubylo(pred);
            if (!ubylo.empty() && slova.Zadne())
                chyby.push_back("[beze slova] " + std::string(o.nazev) + " lost without a word: " + ubylo);
        }
        FazeKroku("the check of the project saved and opened again");
        if (chyby.empty())
            for (std::string& c : ZkontrolujZapis(svet))
                chyby.push_back(std::move(c));
        FazeKroku("the checks of the marks and of the saved file");
        if (chyby.empty())
            for (std::string& c : ZkontrolujZnacky(svet))
                chyby.push_back(std::move(c));
        if (chyby.empty() && svet.Ulozene().size() > ulozeno)
            for (std::string& c : ZkontrolujSoubor(svet, svet.Ulozene().back()))
                chyby.push_back(std::move(c));
        FazeKroku("the profiles and labels drawn again");
        if (chyby.empty() && PrekreslitRezy(i))
            for (std::string& c : PrekresliRezy(svet))
                chyby.push_back(std::move(c));
        if (chyby.empty() && PrekreslitRezy(i))
            for (std::string& c : PrekresliPopisy(svet))
                chyby.push_back(std::move(c));
        if (Nalez n = Najdi(std::move(chyby), i, o.nazev); !n.Nic())
            return n;
    }
    return {};
}

Nalez PrehrajOddelene(const std::vector<Krok>& kroky)
{
    return PrehrajOddelene(kroky, [](const std::vector<Krok>& k) { return Prehraj(k); });
}

std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez)
{
    return Zkrat(std::move(kroky), nalez, [](const std::vector<Krok>& k) { return Prehraj(k); });
}

std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez)
{
    return JakoTest(kroky, nalez, "WalkRegression", "OcekavejBezNalezu");
}

} // namespace walk
