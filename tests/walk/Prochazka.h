// What every walk shares: a sequence of steps, each an operation with its own seed, replayed
// in a fresh world with the invariants checked after every step (the walk's own replayer);
// the replay in a child process, so that a crash is a finding; a failing sequence shrunk by
// dropping steps and printed as a regression test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace walk {

struct Krok {
    std::string operace;
    uint64_t semeno = 0;
};

struct Nalez {
    std::string druh;       // "[vazby]", ...; empty: nothing found
    std::string text;
    std::size_t krok = 0;   // the index of the step after which it was found
    std::string operace;
    bool Nic() const { return druh.empty(); }
};

// Replays the steps in a fresh world and checks after each; the first finding, or none.
using Prehravac = std::function<Nalez(const std::vector<Krok>&)>;

// The operations a walk chooses from, with their weights.
using VahyOperaci = std::vector<std::pair<std::string, std::size_t>>;

// The steps of a walk: step i's operation and seed come from the walk's seed and i alone.
std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet, const VahyOperaci& operace);

// The findings of a step as one finding: its kind from the first, the first six texts.
Nalez Najdi(std::vector<std::string> chyby, std::size_t krok, const std::string& operace);

// The replay in a child process, so that a crash is a finding ("[pad]") and not the end of
// the test.
Nalez PrehrajOddelene(const std::vector<Krok>& kroky, const Prehravac& prehraj);
// In the child of PrehrajOddelene: the finding goes to the parent at once and the child ends
// there, so that nothing after it (the teardown of a broken state) can turn it into a crash.
// Elsewhere it does nothing.
void NahlasHned(const Nalez& nalez);

// In the child of PrehrajOddelene: a step that with its checks runs past the time limit (a
// derivation that never settles, a check that reopens the project for minutes) is reported
// as "[cas]" with the step and the phase it was in, and the child ends. The limit is 60 s,
// 600 s in the sanitizer build; VYX_WALK_CAS=N sets it (0: none, for a debugger). Elsewhere
// these do nothing.
void HlidejKrok(std::size_t krok, const std::string& operace);
// The part of the step that runs now, for the report (a string that lives on).
void FazeKroku(const char* faze);
void KonecKroku();

// The shortest sequence found that still fails with the same kind of finding.
std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez, const Prehravac& prehraj);

// The sequence as a test to paste among the regressions (`sada`: the test suite's name,
// `funkce`: the helper that replays it).
std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez, const char* sada, const char* funkce);

// The finding as a line for the failure message.
std::string Popis(const Nalez& nalez);

} // namespace walk
