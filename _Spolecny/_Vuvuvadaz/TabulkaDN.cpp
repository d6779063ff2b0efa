/*
 * Holds the rows behind the size indices that profiles and materials store, and turns an index
 * into its number or a diameter back into its index. A row's position is the stored value, so
 * inserting or moving a row changes the meaning of saved indices. That happened with DN 225 at
 * index 15, which DN_VLOZENY_RADEK marks.
 */
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

const std::array<RadekDN, POCET_DN> TabulkaDN = {{
    {L"DN 8", 8.0f, 10},      {L"DN 10", 10.0f, 16},    {L"DN 12", 12.0f, 18},
    {L"DN 15", 15.0f, 20},    {L"DN 20", 20.0f, 25},    {L"DN 25", 25.0f, 32},
    {L"DN 32", 32.0f, 40},    {L"DN 40", 40.0f, 50},    {L"DN 50", 50.0f, 63},
    {L"DN 65", 65.0f, 75},    {L"DN 80", 80.0f, 90},    {L"DN 100", 100.0f, 110},
    {L"DN 125", 125.0f, 125}, {L"DN 150", 150.0f, 160}, {L"DN 200", 200.0f, 200},
    {L"DN 225", 225.0f, 225}, {L"DN 250", 250.0f, 250}, {L"DN 300", 300.0f, 315},
    {L"DN 350", 350.0f, 350}, {L"DN 400", 400.0f, 400}, {L"DN 450", 450.0f, 450},
    {L"DN 500", 500.0f, 500}, {L"DN 600", 600.0f, 600}, {L"DN 700", 700.0f, 700},
    {L"DN 800", 800.0f, 800}, {L"DN 900", 900.0f, 900}, {L"DN 1000", 1000.0f, 1000},
    {L"DN 1200", 1200.0f, 1200},
}};

// Row 0 is the "---" entry with value 0, so DejSDR gives the same 0 for it as for an index outside
// the table.
const std::array<RadekSDR, POCET_SDR> TabulkaSDR = {{
    {L"---", 0.0f},   {L"SDr 6", 6.0f},       {L"SDr 7.4", 7.4f}, {L"SDr 9", 9.0f},
    {L"SDr 11", 11.0f}, {L"SDr 13.6", 13.6f}, {L"SDr 17", 17.0f}, {L"SDr 17.6", 17.6f},
}};

const std::array<RadekPN, POCET_PN> TabulkaPN = {{
    {L"---", 0}, {L"PN 6", 6}, {L"PN 10", 10}, {L"PN 16", 16}, {L"PN 25", 25}, {L"PN 40", 40}, {L"PN 63", 63},
}};

float DejDN(int32_t index)
{
    return index >= 0 && index < POCET_DN ? TabulkaDN[index].dn : 0.0f;
}

float DejVychoziVnejsiPrumer(int32_t index)
{
    return index >= 0 && index < POCET_DN ? static_cast<float>(TabulkaDN[index].vychoziVnejsi) : 0.0f;
}

float DejSDR(int32_t index)
{
    return index >= 0 && index < POCET_SDR ? TabulkaSDR[index].sdr : 0.0f;
}

int32_t DejPN(int32_t index)
{
    return index >= 0 && index < POCET_PN ? TabulkaPN[index].pn : 0;
}

int32_t NajdiIndexDN(float dn)
{
    // Exact float comparison works because the diameters are whole numbers that a float holds
    // exactly; 150.5 matches no row and gives -1.
    for (int32_t i = 0; i < POCET_DN; ++i)
        if (TabulkaDN[i].dn == dn)
            return i;
    return -1;
}
