#include "_Spolecny/CVyxPredpony.h"

#include "_Spolecny/CVyxRegistry.h"

#include "cad/Database.h"
#include "host/Host.h"

std::wstring CVyxPredpony::NactiGlobalniPredponu()
{
    std::wstring predpona;
    if (::NactiGlobalniPredponu(predpona) || NactiPredponuZNastaveni(predpona))
        return predpona;
    return VYCHOZI_PREDPONA;
}

CVyxPredpony::CVyxPredpony(std::wstring globalniPredpona)
    : m_strGlobalni(std::move(globalniPredpona)), m_strOtisk(DejOtiskVykresu())
{
}

void CVyxPredpony::UlozGlobalniPredponu() const
{
    ::UlozGlobalniPredponu(m_strGlobalni);
}

std::wstring DejOtiskVykresu()
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* doc = h ? h->documents().current() : nullptr;
    if (!doc || !doc->hasDatabase())
        return {};
    return doc->database().fingerprintGuid();
}
