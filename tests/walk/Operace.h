// The operations of a walk: what the pages and the drawing commands offer a user, each
// choosing its target and arguments among what exists when it runs (by the step's random
// numbers, modulo the current counts), so that a later step still means something when
// earlier ones are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace walk {

class Svet;

enum : uint32_t {
    OP_MAZE = 1,      // deletes what the user made by its nature
    OP_SOUBOR = 2,    // replaces the project with a file's
    OP_ULOZI = 4,     // writes a project file
};

struct Operace {
    const char* nazev;
    void (*proved)(Svet& svet);
    uint32_t druh = 0;
};

const std::vector<Operace>& SeznamOperaci();
// The index of the operation of that name; -1 when there is none.
int NajdiOperaci(const std::string& nazev);
// The marks of change of the project, its networks and routes, as text.
std::string ZnackyZmen(Svet& s);
// Every route with plan labels in the drawing labels itself again: the findings of a drawing
// that throws.
std::vector<std::string> PrekresliPopisy(Svet& s);

} // namespace walk
