// The steps of the dialog walk: what a person does in the main dialog, each through the real
// widgets (the project tree, the buttons, the tabs, the pages' rows, cells, menus, edits,
// keys to the widget with the focus, "Konec"), choosing its target among what is shown when
// it runs by the step's random numbers, so that a step still means something when earlier
// ones are dropped. Sub-dialogs, questions and picks the step brings are answered by the
// world (SvetDialogu).
#pragma once

#include "Prochazka.h"

#include <cstddef>
#include <string>
#include <vector>

class CVxcDlgMain;

namespace walkdlg {

class SvetDialogu;

struct KrokDialogu {
    const char* nazev;
    void (*proved)(SvetDialogu& svet, CVxcDlgMain& dialog);
    std::size_t vaha;
};

const std::vector<KrokDialogu>& SeznamKroku();
// The index of the step of that name; -1 when there is none.
int NajdiKrok(const std::string& nazev);
// The names and weights, for the choice of the steps of a walk.
const walk::VahyOperaci& VahyKroku();

} // namespace walkdlg
