// Terrain layers over a scope (a route or connection, a network, the project): the terrains
// page's copy of one layer into another and its removal of generated points by layer, as
// model functions the page and the operation walk share.
#pragma once

#include <cstdint>
#include <vector>

class CVyxBaseCont;

// The routes and connections of a scope: a route or connection itself, else those of its
// networks whose kind the filter shows.
std::vector<CVyxBaseCont*> TrasyRozsahu(CVyxBaseCont* kontejner, uint32_t filtr);

// "PT->UT", "UT->PT": the heights of layer `zdroj` go to layer `cil` at every point of the
// routes and connections of the scope that the filter shows (`vsechny` false: only where
// `cil` holds no typed height); `cil` is interpolated again on each. The hidden ones keep
// their heights.
void KopirujTerenyRozsahu(CVyxBaseCont& kontejner, int zdroj, int cil, bool vsechny, uint32_t filtr);

// Removes the points generated from a 3D terrain whose only 3D height is the layer's (one
// anchoring a connection, a casing or a crossing stays); every layer then follows what is
// left.
void SmazBodyVrstvy(CVyxBaseCont& kontejner, int vrstva);
