// The catalogue links a section's record names, set alike by the record's careful read and
// by its direct read from the bytes at hand.
#pragma once

#include <cstdint>

class CVyxBaseUsek;

// With a material, the record names it by its id in the project's catalogue (-1: none) and
// its profile by DN index; a record without one clears both links.
void PriradOdkazyZeZaznamu(CVyxBaseUsek& usek, bool sMaterialem, int32_t cislo, int32_t dn);
