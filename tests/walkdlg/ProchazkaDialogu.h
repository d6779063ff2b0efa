// The dialog walk: its steps replayed in a fresh world with VC open, the checks after every
// step, the replay in a child process, the shrinking and the regression printout.
#pragma once

#include "Prochazka.h"

#include <cstdint>
#include <string>
#include <vector>

namespace treelist {
class TreeListWidget;
}

namespace walkdlg {

// Whether a painted text shows a value not set as a number: a number of its own (not part of
// a word or of a longer number) whose whole part is -1000 or -999.
bool UkazujeNezadane(const std::wstring& text);
// The first text the tree-list paints now that shows a value not set, or nothing; a text
// cut with "..." is judged by its cell's full text.
std::wstring NezadaneVSeznamu(treelist::TreeListWidget* t);

// The steps of a walk: step i's kind and seed come from the walk's seed and i alone.
std::vector<walk::Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet);

// Replays the steps (VC opened on the project of the start, opened again after each step
// that ended it) and checks after each; the first finding, or none. Needs a process of its
// own (it makes the QApplication): use PrehrajOddelene.
walk::Nalez Prehraj(const std::vector<walk::Krok>& kroky);
// The same in a child process: a crash is a finding.
walk::Nalez PrehrajOddelene(const std::vector<walk::Krok>& kroky);

std::vector<walk::Krok> Zkrat(std::vector<walk::Krok> kroky, const walk::Nalez& nalez);
std::string JakoTest(const std::vector<walk::Krok>& kroky, const walk::Nalez& nalez);

} // namespace walkdlg
