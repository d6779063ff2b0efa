// The walk: a sequence of steps, each an operation with its own seed, replayed in a fresh
// world with the invariants checked after every step; a failing sequence shrunk by
// dropping steps and printed as a regression test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// The steps of a walk: step i's operation and seed come from the walk's seed and i alone.
std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet);

// Replays the steps in a fresh world and checks after each; the first finding, or none.
Nalez Prehraj(const std::vector<Krok>& kroky);
// The same in a child process, so that a crash is a finding ("[pad]") and not the end of
// the test.
Nalez PrehrajOddelene(const std::vector<Krok>& kroky);

// The shortest sequence found that still fails with the same kind of finding.
std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez);

// The sequence as a test to paste among the regressions.
std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez);

// The finding as a line for the failure message.
std::string Popis(const Nalez& nalez);

} // namespace walk
