/*
 * Makes a random sequence of weighted operations from a seed, replays a sequence in a forked child
 * so that a crash, a throw or a step that hangs becomes a finding, and shrinks a failing sequence
 * to a shorter one that fails alike. The child answers with one record through a pipe; the parent
 * reads it to the end, then weighs it against the exit status. The pipe's write end, kept in a
 * global, also tells child from parent: the step watchdog and the immediate report do nothing
 * while it is -1. Within a step the watchdog is armed first, told of each phase, then disarmed.
 */
#include "Prochazka.h"

#include "support/TempDir.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace walk {

namespace {

// The SplitMix64 step: close inputs such as x and x + 1 give unrelated numbers. Unsigned
// wraparound is part of the arithmetic.
uint64_t Michej(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Walks the weights until the remainder falls inside one. With weights 3, 0, 2 and h % 5 == 3, the
// first leaves 0, the second cannot hold it, and index 2 is chosen; a zero weight is never drawn
// while the sum is positive.
std::size_t VyberOperaci(uint64_t h, const VahyOperaci& operace)
{
    std::size_t soucet = 0;
    for (const auto& [nazev, vaha] : operace)
        soucet += vaha;
    if (soucet == 0)
        return 0;
    std::size_t r = std::size_t(h % soucet);
    for (std::size_t i = 0; i < operace.size(); ++i) {
        if (r < operace[i].second)
            return i;
        r -= operace[i].second;
    }
    return 0;
}

// The pipe to the parent while this process is the child of a replay; -1 otherwise.
int g_nRouraKRodici = -1;

// The text goes last because the parent splits at the first three separators only; the kind and
// the operation's name must not contain 0x1F.
std::string Zprava(const Nalez& n)
{
    return n.druh + '\x1F' + std::to_string(n.krok) + '\x1F' + n.operace + '\x1F' + n.text;
}

// A pipe may take only part of the data, so the rest is written in further rounds; an error other
// than an interruption gives up.
void Zapis(int fd, const std::string& zprava)
{
    std::size_t zapsano = 0;
    while (zapsano < zprava.size()) {
        const ssize_t w = write(fd, zprava.data() + zapsano, zprava.size() - zapsano);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        zapsano += std::size_t(w);
    }
}

// The watchdog's report, made before the step so that the signal handler only writes it.
char g_ZpravaCasu[512];
std::size_t g_nZpravaCasu = 0;
// Only the pointer is kept, so the text must outlive the step; string literals do.
const char* volatile g_pFaze = "";

// Works on a raw pointer and length with write alone, since it runs inside a signal handler.
void ZapisBezpecne(int fd, const char* data, std::size_t delka)
{
    std::size_t zapsano = 0;
    while (zapsano < delka) {
        const ssize_t w = write(fd, data + zapsano, delka - zapsano);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        zapsano += std::size_t(w);
    }
}

extern "C" void PriVyprseniCasu(int)
{
    const int fd = g_nRouraKRodici;
    if (fd >= 0) {
        ZapisBezpecne(fd, g_ZpravaCasu, g_nZpravaCasu);
        const char* faze = g_pFaze;
        ZapisBezpecne(fd, faze, std::strlen(faze));
        close(fd);
    }
    // The folders go as the child's always do; should the step have stopped inside the
    // allocator, the second alarm ends the child and the parent still has the report.
    std::signal(SIGALRM, SIG_DFL);
    alarm(10);
    vxtest::removeOwnTempDirs();
    _exit(0);
}

unsigned LimitKroku()
{
#if defined(VYX_WALK_SANITIZED)
    unsigned limit = 600;
#else
    unsigned limit = 60;
#endif
    // The variable replaces the built-in limit; 0, or text that does not start with a number,
    // turns the watchdog off.
    if (const char* v = std::getenv("VYX_WALK_CAS"); v && *v)
        limit = unsigned(std::strtoul(v, nullptr, 10));
    return limit;
}

} // namespace

void HlidejKrok(std::size_t krok, const std::string& operace)
{
    if (g_nRouraKRodici < 0)
        return;
    const unsigned limit = LimitKroku();
    if (limit == 0)
        return;
    const int n = std::snprintf(g_ZpravaCasu, sizeof g_ZpravaCasu,
                                "[cas]\x1F%zu\x1F%s\x1F[cas] the step with its checks did not end within %u s, in ",
                                krok, operace.c_str(), limit);
    // snprintf returns the length it wanted, which can exceed the buffer; at most 511 characters
    // are sent.
    g_nZpravaCasu = n < 0 ? 0 : std::min(std::size_t(n), sizeof g_ZpravaCasu - 1);
    g_pFaze = "the operation";
    struct sigaction sa {};
    sa.sa_handler = PriVyprseniCasu;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, nullptr);
    // Armed last, when handler and report are ready. A new alarm replaces the pending one, so each
    // step gets the whole limit.
    alarm(limit);
}

void FazeKroku(const char* faze) { g_pFaze = faze; }

void KonecKroku()
{
    if (g_nRouraKRodici >= 0)
        alarm(0);
}

// Each step depends only on the seed, its index and the weights, so a longer walk begins with the
// same steps as a shorter one. The list must not be empty when steps are asked for.
std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet, const VahyOperaci& operace)
{
    std::vector<Krok> v;
    v.reserve(pocet);
    for (std::size_t i = 0; i < pocet; ++i) {
        const uint64_t h = Michej(Michej(semeno) + i);
        // The step's own number is mixed again, because h modulo the weights' sum is already tied
        // to the operation chosen.
        v.push_back({operace[VyberOperaci(h, operace)].first, Michej(h ^ 0x5DEECE66Dull)});
    }
    return v;
}

Nalez Najdi(std::vector<std::string> chyby, std::size_t krok, const std::string& operace)
{
    Nalez n;
    if (chyby.empty())
        return n;
    const std::string& prvni = chyby.front();
    const std::size_t konec = prvni.find(']');
    // The kind is the bracketed prefix: "[x] text" gives "[x]".
    n.druh = konec == std::string::npos ? "[?]" : prvni.substr(0, konec + 1);
    for (std::size_t i = 0; i < chyby.size() && i < 6; ++i)
        n.text += (i ? "\n" : "") + chyby[i];
    if (chyby.size() > 6)
        n.text += "\n(" + std::to_string(chyby.size() - 6) + " more)";
    n.krok = krok;
    n.operace = operace;
    return n;
}

// In the child this does not return: the process ends without unwinding, so the walk's destructors
// do not run.
void NahlasHned(const Nalez& nalez)
{
    if (g_nRouraKRodici < 0 || nalez.Nic())
        return;
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    Zapis(g_nRouraKRodici, Zprava(nalez));
    close(g_nRouraKRodici);
    vxtest::removeOwnTempDirs();
    _exit(0);
}

// When the pipe or the fork cannot be had, the replay runs in this process, where a crash is not
// contained.
Nalez PrehrajOddelene(const std::vector<Krok>& kroky, const Prehravac& prehraj)
{
    int roura[2];
    if (pipe(roura) != 0)
        return prehraj(kroky);
    // Output still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(roura[0]);
        close(roura[1]);
        return prehraj(kroky);
    }
    if (pid == 0) {
        close(roura[0]);
        g_nRouraKRodici = roura[1];
        Nalez n;
        try {
            n = prehraj(kroky);
        } catch (const std::exception& e) {
            n.druh = "[vyjimka]";
            n.text = std::string("the walk itself threw: ") + e.what();
        }
        std::fflush(nullptr);
        Zapis(roura[1], Zprava(n));
        close(roura[1]);
        vxtest::removeOwnTempDirs();
        _exit(0);
    }
    // While the parent held its own write end, the read below would never see the end of the data.
    close(roura[1]);
    std::string data;
    char buf[4096];
    // Reading comes before waitpid: a child blocked on a full pipe could not exit.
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
    // A step past its time limit is reported before the child ends, however it ends.
    const bool cas = data.rfind("[cas]\x1F", 0) == 0 && std::count(data.begin(), data.end(), '\x1F') >= 3;
    // A replay that finds nothing still sends its separators, so empty data means the child ended
    // without reporting, even with status 0.
    if (!cas && (WIFSIGNALED(stav) || (WIFEXITED(stav) && WEXITSTATUS(stav) != 0) || data.empty())) {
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
    // "[x] row 12 differs" becomes "[x] row differs ". Deaths of signals 6 and 11 therefore look
    // alike, while time limits passed in different phases do not.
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

std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez, const Prehravac& prehraj)
{
    // A "[pad]" finding carries no step, so its sequence cannot be cut beforehand.
    if (!nalez.Nic() && nalez.druh != "[pad]" && nalez.krok + 1 < kroky.size())
        kroky.resize(nalez.krok + 1);
    // A candidate that fails the same way at an earlier step is cut after it, as the walk's
    // sequence is: the steps after it were replayed in every later candidate for nothing.
    auto selze = [&](std::vector<Krok>& v) {
        const Nalez n = PrehrajOddelene(v, prehraj);
        if (n.druh != nalez.druh || Podpis(n) != Podpis(nalez))
            return false;
        if (n.druh != "[pad]" && n.krok + 1 < v.size())
            v.resize(n.krok + 1);
        return true;
    };
    std::size_t kus = std::max<std::size_t>(1, kroky.size() / 2);
    for (;;) {
        bool zmena = false;
        // After a removal i stays, since the next piece has moved into its place.
        for (std::size_t i = 0; i < kroky.size();) {
            std::vector<Krok> bez;
            bez.insert(bez.end(), kroky.begin(), kroky.begin() + std::ptrdiff_t(i));
            bez.insert(bez.end(), kroky.begin() + std::ptrdiff_t(std::min(i + kus, kroky.size())), kroky.end());
            // The empty sequence is not tried, so at least one step remains.
            if (!bez.empty() && selze(bez)) {
                kroky = std::move(bez);
                zmena = true;
            } else {
                i += kus;
            }
        }
        // Ends only after a pass of single steps removed nothing; a size that still removes
        // something is repeated. Eight steps start with pieces of 4, then 2, then 1.
        if (kus == 1 && !zmena)
            break;
        if (!zmena)
            kus = std::max<std::size_t>(1, kus / 2);
    }
    return kroky;
}

std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez, const char* sada, const char* funkce)
{
    std::ostringstream s;
    s << "// " << nalez.druh << " after \"" << nalez.operace << "\"\n";
    s << "TEST(" << sada << ", Name)\n{\n    " << funkce << "({\n";
    for (const Krok& k : kroky) {
        char semeno[32];
        // All 64 bits are printed, so the pasted test replays the same choices.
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
    // Steps count from 0, which is why the shrinking keeps krok + 1 of them.
    return "step " + std::to_string(nalez.krok) + " (" + nalez.operace + "): " + nalez.text;
}

} // namespace walk
