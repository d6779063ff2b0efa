// Faults already known and being mended in other branches. While one is listed here, the
// walk keeps away from what meets it, so that it goes on finding the others; each entry
// goes as soon as its mend arrives.
#pragma once

namespace walk::znamo {

// "Přidej..." on a connection's row with a pick on another route reverses the connection
// and joins it to that route as a branch, while the main route still lists it at its old
// joint. The walk adds points to routes only.
inline constexpr bool PRIDEJ_NA_PRIPOJCE = true;

} // namespace walk::znamo
