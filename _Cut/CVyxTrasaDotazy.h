// Small helpers the route's queries share with the drawing code.
#pragma once

#include <cstddef>
#include <set>
#include <cstdint>

class CVyxBod;
class CVyxTer;

// Copies a number text with a blank between groups of three digits, counted back from the
// separator ("." or ",") in the integer part and on from it in the decimals: "-1234567.8912"
// gives "-1 234 567.891 2". The buffer holds at least 31 characters; a text that would need
// more than 29 throws "Překročena velikost předaného bufferu".
void OddelTisice(const wchar_t* text, wchar_t* buffer);

// The lowest height among the shown terrain layers that is set; -1000 when none is.
double NejnizsiTeren(const CVyxTer& teren, const std::set<int32_t>& zobrazene);
double NejnizsiTeren(const CVyxTer& teren);
double NejnizsiTeren(const CVyxBod* bod);
