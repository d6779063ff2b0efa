// Fixed tables of pipe sizes: nominal diameters (DN), standard dimension ratios (SDR)
// and pressure classes (PN). Profiles and materials store indices into them.
#pragma once

#include <array>
#include <cstdint>

struct RadekDN {
    const wchar_t* popis;   // "DN 150"
    float dn;               // nominal diameter
    int32_t vychoziVnejsi;  // default outer diameter in mm
};

struct RadekSDR {
    const wchar_t* popis;
    float sdr;
};

struct RadekPN {
    const wchar_t* popis;
    int32_t pn;
};

constexpr int32_t POCET_DN = 28;
constexpr int32_t POCET_SDR = 8;
constexpr int32_t POCET_PN = 7;

// Files written before the DN 225 row existed hold indices of a table one row shorter.
constexpr int32_t DN_VLOZENY_RADEK = 15;

extern const std::array<RadekDN, POCET_DN> TabulkaDN;
extern const std::array<RadekSDR, POCET_SDR> TabulkaSDR;
extern const std::array<RadekPN, POCET_PN> TabulkaPN;

// The look-ups answer 0 for an index outside the table (an unset index is -1).
float DejDN(int32_t index);
float DejVychoziVnejsiPrumer(int32_t index);
float DejSDR(int32_t index);
int32_t DejPN(int32_t index);
// The row whose nominal diameter equals the given one, or -1.
int32_t NajdiIndexDN(float dn);
