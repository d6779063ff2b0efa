// Small helpers the route's queries share with the drawing code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

class CVyxBod;
class CVyxTer;
class CVyxTrasa;

// Copies a number text with a blank between groups of three digits, counted back from the
// separator ("." or ",") in the integer part and on from it in the decimals: "-1234567.8912"
// gives "-1 234 567.891 2". The buffer holds at least 31 characters; a text that would need
// more than 29 throws "Překročena velikost předaného bufferu".
void OddelTisice(const wchar_t* text, wchar_t* buffer);

// The lowest height among the shown terrain layers that is set; -1000 when none is.
double NejnizsiTeren(const CVyxTer& teren, const std::set<int32_t>& zobrazene);
double NejnizsiTeren(const CVyxTer& teren);
double NejnizsiTeren(const CVyxBod* bod);

// The route's pass over a terrain layer (`CVyxTrasa::PrepocitejTereny`), when the caller
// changed the layer on these records itself first: the routes of the other points on them
// (a connection starting at a joint, a mouth) follow too. `odvozene`: records whose derived
// height the caller changed, which anchor only the routes starting on them.
void PrepocitejTerenyOd(CVyxTrasa& trasa, int vrstva, const std::unordered_set<const CVyxTer*>& zmenene,
                        const std::unordered_set<const CVyxTer*>& odvozene = {});
// The passes of many routes over a layer as one: the routes they anchor follow once for all
// of them (route by route, each would take the routes on its records again).
void PrepocitejTerenyTras(const std::vector<CVyxTrasa*>& trasy, int vrstva);

// The terrain records the route's points stand on, sorted.
std::vector<CVyxTer*> ZaznamyTrasy(CVyxTrasa& trasa);
// The routes that stay on a record the route's points left since `pred` (its records then)
// derive their heights anew: those the route derived there are theirs no more.
void NasledujOpustene(CVyxTrasa& trasa, const std::vector<CVyxTer*>& pred);
