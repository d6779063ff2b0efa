/*
 * Makes the single settings object reachable through a static pointer and keeps the user's answers
 * in a map by message number.
 */
#include "_Spolecny/CVyxBaseNastav.h"

#include "_Spolecny/CVyxFunkce.h"

CVyxBaseNastav* CVyxBaseNastav::s_pInstance = nullptr;

CVyxBaseNastav::CVyxBaseNastav()
{
    if (s_pInstance)
        VYX_THROW("CVyxBaseNastav: Pouze jedna instance třídy je povolena.");
    s_pInstance = this;
}

CVyxBaseNastav::~CVyxBaseNastav()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CVyxBaseNastav* CVyxBaseNastav::Instance()
{
    return s_pInstance;
}

bool CVyxBaseNastav::JeOdpoved(int32_t zprava) const
{
    // A remembered answer of 0 counts as present here, while DejOdpoved alone cannot tell it from
    // a missing one.
    return m_Odpovedi.count(zprava) != 0;
}

int32_t CVyxBaseNastav::DejOdpoved(int32_t zprava) const
{
    auto it = m_Odpovedi.find(zprava);
    return it == m_Odpovedi.end() ? 0 : it->second;
}

void CVyxBaseNastav::ZapamatujOdpoved(int32_t zprava, int32_t odpoved)
{
    m_Odpovedi[zprava] = odpoved;
}

void CVyxBaseNastav::ZapomenOdpoved(int32_t zprava)
{
    m_Odpovedi.erase(zprava);
}
