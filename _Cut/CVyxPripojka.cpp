#include "_Cut/CVyxPripojka.h"

#include "_Cut/CVyxBod.h"

CVyxPripojka::CVyxPripojka(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu)
    : CVyxTrasa(sit, nazev, predponaLomu, ccPripojka)
{
}

CVyxPripojka::CVyxPripojka(CVyxSit* sit) : CVyxTrasa(sit, ccPripojka) {}

CVyxPripojka::~CVyxPripojka()
{
    // The joint point must not keep a connection that is going away.
    if (m_pBodNapojeni)
        m_pBodNapojeni->OdeberPripojku(this);
    m_pBodNapojeni = nullptr;
}
