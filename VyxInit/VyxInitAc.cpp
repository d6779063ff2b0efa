/*
 * Reads host variables as text: both getters share one helper, which throws CVyxException when the
 * variable is missing or is not a string.
 */
#include "VyxInit/VyxInitAc.h"

#include "_Spolecny/CVyxFunkce.h"

#include "host/Host.h"

namespace {

std::wstring CtiText(const wchar_t* nazev)
{
    std::optional<host::Value> hodnota = host::variables().get(nazev);
    if (!hodnota || hodnota->kind() != host::Value::Kind::String)
        throw CVyxException("Neočekávaný typ resbuf", __LINE__, __FILE__);
    return hodnota->asString();
}

} // namespace

std::wstring CtiAktualniProfil() { return CtiText(L"CPROFILE"); }

std::wstring CtiVerziCadu() { return CtiText(L"ACADVER"); }
