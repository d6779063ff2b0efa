#include "_Cut/CVyxRez.h"

#include <array>
#include <bit>

CVyxRez::CVyxRez(CVyxBaseUsek* vlastnik) : m_pVlastnik(vlastnik) {}

CVyxRez::CVyxRez(CVyxBaseUsek* vlastnik, const CVyxRez& vzor)
    : m_uPriznaky(vzor.m_uPriznaky),
      m_iFormat(vzor.m_iFormat),
      m_iMeritkoX(vzor.m_iMeritkoX),
      m_iMeritkoY(vzor.m_iMeritkoY),
      m_dSR(vzor.m_dSR),
      m_pVlastnik(vlastnik)
{
}

int CVyxRez::GetVyskaFormatu() const
{
    static constexpr std::array<int, 4> vysky = {271, 394, 568, 884};
    // A damaged format index draws the smallest sheet rather than reading past the table.
    return (m_iFormat >= 0 && m_iFormat < 4) ? vysky[std::size_t(m_iFormat)] : vysky[0];
}

double CVyxRez::NaMetry(double x) const
{
    return m_iMeritkoX * (x / 1000.0);
}

int CVyxRez::VyskaSkupinyPasu1() const
{
    return 5 * (1 + std::popcount(m_uPriznaky & 0x7u));
}

double CVyxRez::VyskaSkupinyPasu2(bool sZakladem) const
{
    const double vyska = 5.0 * (4 + std::popcount(m_uPriznaky & 0x38u));
    return sZakladem ? vyska + m_ZakladniBod.y : vyska;
}
