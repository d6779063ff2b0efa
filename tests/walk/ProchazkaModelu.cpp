#include "ProchazkaModelu.h"

#include "Invarianty.h"
#include "Operace.h"
#include "Svet.h"
#include "Vypis.h"

#include "_Spolecny/CVyxFunkce.h"

#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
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
        svet.ZacniKrok(kroky[i].semeno);
        const Pocty pred = Spocitej(svet.Projekt());
        const std::size_t ulozeno = svet.Ulozene().size();
        std::vector<std::string> chyby;
        if (std::string v = ProvedKrok(svet, o); !v.empty())
            chyby.push_back(v);
        const Slova& slova = svet.SlovaKroku();
        if (std::getenv("VYX_WALK_LOG")) {
            std::printf("--- step %zu %s: %s\n", i, o.nazev, os::toUtf8(slova.radek).c_str());
            for (const std::wstring& q : slova.otazky)
                std::printf("    ? %s\n", os::toUtf8(q).c_str());
            if (std::string(std::getenv("VYX_WALK_LOG")) == "2")
                for (const std::wstring& r : Vypis(svet.Projekt(), true))
                    std::printf("    %s\n", os::toUtf8(r).c_str());
        }
        for (std::string& c : svet.m_Nalezy)
            chyby.push_back(std::move(c));
        for (std::string& c : ZkontrolujModel(svet.Projekt(), &svet.m_UrovneNaSklonu))
            chyby.push_back(std::move(c));
        for (std::string& c : ZkontrolujInterpolaci(svet.Projekt(), svet.m_ZmenyTerenu))
            chyby.push_back(std::move(c));
        if (std::string c = ZkontrolujVystup(svet.m_Vystup); !c.empty())
            chyby.push_back(std::move(c));
        if (!(o.druh & (OP_MAZE | OP_SOUBOR))) {
            const std::string ubylo = Spocitej(svet.Projekt()).Ubylo(pred);
            if (!ubylo.empty() && slova.Zadne())
                chyby.push_back("[beze slova] " + std::string(o.nazev) + " lost without a word: " + ubylo);
        }
        if (chyby.empty())
            for (std::string& c : ZkontrolujZapis(svet))
                chyby.push_back(std::move(c));
        if (chyby.empty())
            for (std::string& c : ZkontrolujZnacky(svet))
                chyby.push_back(std::move(c));
        if (chyby.empty() && svet.Ulozene().size() > ulozeno)
            for (std::string& c : ZkontrolujSoubor(svet, svet.Ulozene().back()))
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
