/*
 * Holds the layer prefix state and passes the drawing, dialog and renaming work to free functions
 * of the same names, called with the object itself. Construction registers the object as the
 * active one and destruction unregisters it.
 */
#include "_Spolecny/CVyxPredpony.h"

#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxRegistry.h"

#include "cad/Database.h"
#include "host/Host.h"

std::wstring CVyxPredpony::NactiGlobalniPredponu()
{
    std::wstring predpona;
    // A stored empty string counts as found, so the default applies only when both reads fail.
    if (::NactiGlobalniPredponu(predpona) || NactiPredponuZNastaveni(predpona))
        return predpona;
    return VYCHOZI_PREDPONA;
}

CVyxPredpony::CVyxPredpony(std::wstring globalniPredpona)
    : m_strGlobalni(std::move(globalniPredpona)), m_strOtisk(DejOtiskVykresu())
{
    NastavAktivniPredpony(this);
}

CVyxPredpony::~CVyxPredpony()
{
    OdregistrujPredpony(this);
}

// The leading :: picks the free function; without it the name would find the member.
std::wstring CVyxPredpony::DejPredponuVykresu() { return ::DejPredponuVykresu(*this); }
std::wstring CVyxPredpony::DejPredponu() { return ::DejPredponu(*this); }
std::optional<std::wstring> CVyxPredpony::ZobrazDialog(const std::wstring* danaGlobalni)
{
    return ::ZobrazDialog(*this, danaGlobalni);
}
void CVyxPredpony::Proved() { ::Proved(*this); }
void CVyxPredpony::NastavPredponuVykresu(const std::wstring& predpona) { ::NastavPredponuVykresu(*this, predpona); }
std::wstring CVyxPredpony::JmenoHladiny(const std::wstring& nazev) { return DejPredponu() + L"_" + nazev; }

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
