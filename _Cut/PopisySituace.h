// What the plan page does around the plan drawing and the plan labels of a network, a
// route or a service connection: the network's plan layers, the one transaction of the
// geometry, the preparation of the labelling (mirrored text off, the tag application, the
// labels found in model space, the drawing scale) and the erasing of labels.
#pragma once

#include <cstdint>
#include <span>

class CVyxBaseCont;
class CVyxSit;

// The geometry layers of routes and connections (network layers 0 and 1: continuous, the
// network's colours) into the settings.
void ZajistiHladinySituace(CVyxSit& sit);

// The lines and circles (or with `trojrozmerne` the pipes and manholes) of the container's
// routes in one transaction, committed at the end and aborted on an exception (which goes
// on). False when the transaction could not start.
bool VykresliSituaci(CVyxBaseCont& co, bool trojrozmerne);

// Break and section labels of the label switches (0 none), then the route labels of the
// route-list flags (-1 none), for the children of the kind mask when `co` is a network.
void PopisSituaci(CVyxBaseCont& co, int32_t priznakyPopisu, int32_t nastaveniTras, uint32_t maska);
// The route labels of networks, routes or connections with the route-list options of each
// one's network (for a network, of its children of the kind mask), after one walk of model
// space for the labels already drawn; null entries are skipped.
void PopisTrasySituace(std::span<CVyxBaseCont* const> kontejnery, uint32_t maska);

// Erases the break labels (mask 0x1-0x4) and section labels (0x8-0x40) that the owner
// claims; the number erased.
int VymazPopisySituace(const CVyxBaseCont& vlastnik, int32_t maska);
