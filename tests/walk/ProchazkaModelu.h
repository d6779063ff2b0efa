// The operation walk over the model: its steps and their replay (the world, the operations
// of Operace.cpp, the invariants after every step).
#pragma once

#include "Prochazka.h"

namespace walk {

// The steps of a walk: step i's operation and seed come from the walk's seed and i alone.
std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet);

// Replays the steps in a fresh world and checks after each; the first finding, or none.
Nalez Prehraj(const std::vector<Krok>& kroky);
// The same in a child process.
Nalez PrehrajOddelene(const std::vector<Krok>& kroky);

// The shortest sequence found that still fails with the same kind of finding.
std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez);

// The sequence as a test to paste among the regressions.
std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez);

} // namespace walk
