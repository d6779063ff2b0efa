// The layer-filter tree of the command VFI and the layers of a user's selection.
#pragma once

#include "cad/ObjectId.h"

#include <set>
#include <string>

namespace cad { struct LayerFilter; }

// The handler of VFI: under the root of the working drawing's filter tree a filter named
// by the layer prefix P (layers "P*") with the children P_KD, P_KS, P_VODA, P_PLYN
// (layers "P_KD*"...); existing ones (same name, case counts) only get their expression
// again, other filters stay as they are.
void VytvorFiltryHladin();
// The filter expression of a filter name: NAME=="name*".
std::wstring VyrazFiltruHladin(const std::wstring& nazev);
// A nested filter by its exact name (the parent's descendants, depth first); null when none.
const cad::LayerFilter* NajdiFiltrHladin(const cad::LayerFilter& rodic, const std::wstring& nazev);

// The layers of the entities the user selects (each once). True when there is any.
bool VyberHladinyZEntit(std::set<cad::ObjectId>& hladiny);
