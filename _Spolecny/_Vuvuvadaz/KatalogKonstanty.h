// What the material records and the catalogue list share inside the catalogue: the end
// mark of a list of records, the error of a record written by a newer version, and the
// ids under which the answers to the catalogue's two remembered questions are kept.
#pragma once

#include <cstdint>

inline constexpr const char* VYSSI_VERZE = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
inline constexpr uint8_t KONEC_SEZNAMU = 0xFF;
inline constexpr int32_t ZPRAVA_CHYBNA_HODNOTA = 1;
inline constexpr int32_t ZPRAVA_PREPSAT_MATERIAL = 2;
