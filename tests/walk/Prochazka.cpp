#include "Prochazka.h"

#include "Invarianty.h"
#include "Operace.h"
#include "Svet.h"
#include "Vypis.h"

#include "_Spolecny/CVyxFunkce.h"

#include "os/Text.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace walk {

namespace {

uint64_t Michej(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The walk chooses the file operations less often: they are slow and their use is checked
// after every step anyway.
std::size_t VyberOperaci(uint64_t h)
{
    const auto& seznam = SeznamOperaci();
    std::vector<std::size_t> vahy;
    std::size_t soucet = 0;
    for (const Operace& o : seznam) {
        const std::size_t v = (o.druh & (OP_SOUBOR | OP_ULOZI)) ? 1 : 3;
        vahy.push_back(v);
        soucet += v;
    }
    std::size_t r = std::size_t(h % soucet);
    for (std::size_t i = 0; i < vahy.size(); ++i) {
        if (r < vahy[i])
            return i;
        r -= vahy[i];
    }
    return 0;
}

Nalez Najdi(std::vector<std::string> chyby, std::size_t krok, const std::string& operace)
{
    Nalez n;
    if (chyby.empty())
        return n;
    const std::string& prvni = chyby.front();
    const std::size_t konec = prvni.find(']');
    n.druh = konec == std::string::npos ? "[?]" : prvni.substr(0, konec + 1);
    for (std::size_t i = 0; i < chyby.size() && i < 6; ++i)
        n.text += (i ? "\n" : "") + chyby[i];
    if (chyby.size() > 6)
        n.text += "\n(" + std::to_string(chyby.size() - 6) + " more)";
    n.krok = krok;
    n.operace = operace;
    return n;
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

std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet)
{
    std::vector<Krok> v;
    v.reserve(pocet);
    for (std::size_t i = 0; i < pocet; ++i) {
        const uint64_t h = Michej(Michej(semeno) + i);
        v.push_back({SeznamOperaci()[VyberOperaci(h)].nazev, Michej(h ^ 0x5DEECE66Dull)});
    }
    return v;
}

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
    int roura[2];
    if (pipe(roura) != 0)
        return Prehraj(kroky);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(roura[0]);
        close(roura[1]);
        return Prehraj(kroky);
    }
    if (pid == 0) {
        close(roura[0]);
        Nalez n;
        try {
            n = Prehraj(kroky);
        } catch (const std::exception& e) {
            n.druh = "[vyjimka]";
            n.text = std::string("the walk itself threw: ") + e.what();
        }
        const std::string zprava = n.druh + '\x1F' + std::to_string(n.krok) + '\x1F' + n.operace + '\x1F' + n.text;
        std::size_t zapsano = 0;
        while (zapsano < zprava.size()) {
            const ssize_t w = write(roura[1], zprava.data() + zapsano, zprava.size() - zapsano);
            if (w <= 0)
                break;
            zapsano += std::size_t(w);
        }
        close(roura[1]);
        _exit(0);
    }
    close(roura[1]);
    std::string data;
    char buf[4096];
    for (;;) {
        const ssize_t r = read(roura[0], buf, sizeof buf);
        if (r > 0)
            data.append(buf, std::size_t(r));
        else if (r < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(roura[0]);
    int stav = 0;
    while (waitpid(pid, &stav, 0) < 0 && errno == EINTR) {
    }
    Nalez n;
    if (WIFSIGNALED(stav) || (WIFEXITED(stav) && WEXITSTATUS(stav) != 0) || data.empty()) {
        n.druh = "[pad]";
        n.text = WIFSIGNALED(stav) ? "the replay died of signal " + std::to_string(WTERMSIG(stav))
                                   : "the replay exited with " + std::to_string(WEXITSTATUS(stav));
        return n;
    }
    std::vector<std::string> casti;
    std::size_t od = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t d = data.find('\x1F', od);
        casti.push_back(data.substr(od, d - od));
        od = d + 1;
    }
    n.druh = casti[0];
    n.krok = std::size_t(std::stoull(casti[1]));
    n.operace = casti[2];
    n.text = data.substr(od);
    return n;
}

namespace {

// The finding's first line without names, places and numbers: a shrunk sequence must fail
// the same way, not just with the same kind.
std::string Podpis(const Nalez& n)
{
    std::string prvni = n.text.substr(0, n.text.find('\n'));
    std::string v;
    std::size_t i = 0;
    while (i < prvni.size()) {
        std::size_t j = prvni.find(' ', i);
        if (j == std::string::npos)
            j = prvni.size();
        const std::string slovo = prvni.substr(i, j - i);
        if (slovo.find_first_of("/#0123456789") == std::string::npos)
            v += slovo + ' ';
        i = j + 1;
    }
    return v;
}

} // namespace

std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez)
{
    if (!nalez.Nic() && nalez.druh != "[pad]" && nalez.krok + 1 < kroky.size())
        kroky.resize(nalez.krok + 1);
    auto selze = [&nalez](const std::vector<Krok>& v) {
        const Nalez n = PrehrajOddelene(v);
        return n.druh == nalez.druh && Podpis(n) == Podpis(nalez);
    };
    std::size_t kus = std::max<std::size_t>(1, kroky.size() / 2);
    for (;;) {
        bool zmena = false;
        for (std::size_t i = 0; i < kroky.size();) {
            std::vector<Krok> bez;
            bez.insert(bez.end(), kroky.begin(), kroky.begin() + std::ptrdiff_t(i));
            bez.insert(bez.end(), kroky.begin() + std::ptrdiff_t(std::min(i + kus, kroky.size())), kroky.end());
            if (!bez.empty() && selze(bez)) {
                kroky = std::move(bez);
                zmena = true;
            } else {
                i += kus;
            }
        }
        if (kus == 1 && !zmena)
            break;
        if (!zmena)
            kus = std::max<std::size_t>(1, kus / 2);
    }
    return kroky;
}

std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez)
{
    std::ostringstream s;
    s << "// " << nalez.druh << " after \"" << nalez.operace << "\"\n";
    s << "TEST(WalkRegression, Name)\n{\n    OcekavejBezNalezu({\n";
    for (const Krok& k : kroky) {
        char semeno[32];
        std::snprintf(semeno, sizeof semeno, "0x%016llxull", static_cast<unsigned long long>(k.semeno));
        s << "        {\"" << k.operace << "\", " << semeno << "},\n";
    }
    s << "    });\n}\n";
    return s.str();
}

std::string Popis(const Nalez& nalez)
{
    if (nalez.Nic())
        return "nothing found";
    return "step " + std::to_string(nalez.krok) + " (" + nalez.operace + "): " + nalez.text;
}

} // namespace walk
