// The profile table of the material editor (the right half of CVxDlgMatEdituj).
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEditujProfily.h"

#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Numbers.h"

#include <climits>
#include <cmath>

const wchar_t* const CHYBA_TRUBKA_BEZ_DIRY = L"OD - 2x stěna je menší než 0, trubka nemá díru";
const wchar_t* const CHYBA_PRUMER_NEODPOVIDA_DN = L"Zadaný průměr neodpovídá zadanému DN, nejprve změňte DN";
const wchar_t* const CHYBA_CHYBNY_VSTUP = L"Chybný vstup";

namespace {

// A number cut towards zero into the int range (the conversion of a value outside it is
// undefined); an undefined value gives 0.
int32_t orizniNaCele(double hodnota)
{
    if (std::isnan(hodnota))
        return 0;
    if (hodnota >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (hodnota <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(hodnota);
}

} // namespace

RozmeryProfilu RozmeryProfilu::Z(const CVyxProfil& profil)
{
    RozmeryProfilu r;
    r.vnitrni = profil.GetVnitrni();
    r.stena = profil.GetStena();
    r.sirka = profil.GetSirka();
    return r;
}

bool SousedniDN(int32_t dn, float& predchozi, float& nasledujici)
{
    if (dn < 2 || dn > POCET_DN - 2)
        return false;
    predchozi = DejDN(dn - 1);
    nasledujici = DejDN(dn + 1);
    return true;
}

KontrolaBunkyProfilu KontrolujBunkuProfilu(int32_t dn, const RozmeryProfilu& puvodni, int sloupec, double hodnota)
{
    KontrolaBunkyProfilu k;
    k.rozmery = puvodni;
    float dnp = 0.0f, dnn = 0.0f;
    const bool pravidloDN = SousedniDN(dn, dnp, dnn);
    // The profile stores single precision; the bounds of the DN rule are compared in double.
    auto mimoDN = [&](float prumer) {
        return pravidloDN &&
               (static_cast<double>(prumer) <= 0.9 * dnp || static_cast<double>(prumer) >= 1.1 * dnn);
    };
    RozmeryProfilu& r = k.rozmery;
    switch (sloupec) {
    case SLP_OD: {
        const float vnejsi = static_cast<float>(hodnota);
        const float vnitrni = vnejsi - 2.0f * puvodni.stena;
        // An outer diameter whose inner one would leave the DN makes the neighbour's DN the
        // inner diameter.
        if (mimoDN(vnitrni))
            r.stena = (dnp >= vnitrni ? vnejsi - dnp : vnejsi - dnn) / 2.0f;
        r.vnitrni = vnejsi - 2.0f * r.stena;
        break;
    }
    case SLP_STENA: {
        const float stena = static_cast<float>(hodnota);
        float vnejsi = puvodni.vnitrni + 2.0f * puvodni.stena;
        if (vnejsi - 2.0f * stena <= 0.0f) {
            k.prijato = false;
            k.chyba = CHYBA_TRUBKA_BEZ_DIRY;
            k.rozmery = puvodni;
            return k;
        }
        if (pravidloDN) {
            const float vnitrni = vnejsi - 2.0f * stena;
            if (vnitrni <= dnp)
                vnejsi = dnp + 2.0f * stena;
            else if (vnitrni >= dnn)
                vnejsi = dnn + 2.0f * stena;
        }
        r.stena = stena;
        r.vnitrni = vnejsi - 2.0f * stena;
        break;
    }
    case SLP_ID: {
        const float vnitrni = static_cast<float>(hodnota);
        if (mimoDN(vnitrni)) {
            k.prijato = false;
            k.chyba = CHYBA_PRUMER_NEODPOVIDA_DN;
            return k;
        }
        // The outer diameter stays.
        r.stena = (2.0f * puvodni.stena + puvodni.vnitrni - vnitrni) / 2.0f;
        r.vnitrni = vnitrni;
        break;
    }
    case SLP_SIRKA:
        r.sirka = OrizniNaSirku(hodnota);
        break;
    default:
        break;
    }
    // A number beyond single precision would be stored as infinity.
    if (!std::isfinite(r.vnitrni) || !std::isfinite(r.stena)) {
        k.prijato = false;
        k.chyba = CHYBA_CHYBNY_VSTUP;
        k.rozmery = puvodni;
    }
    return k;
}

RozmeryProfilu PouzijBunkuProfilu(const RozmeryProfilu& puvodni, int sloupec, const std::wstring& text)
{
    RozmeryProfilu r = puvodni;
    switch (sloupec) {
    case SLP_OD:
        r.vnitrni = static_cast<float>(CtiCeleCislo(text)) - 2.0f * puvodni.stena;
        break;
    case SLP_STENA: {
        const float stena = static_cast<float>(CtiDesetinneCislo(text));
        r.vnitrni = 2.0f * puvodni.stena + puvodni.vnitrni - 2.0f * stena;
        r.stena = stena;
        break;
    }
    case SLP_ID: {
        const float vnitrni = static_cast<float>(CtiDesetinneCislo(text));
        r.stena = (2.0f * puvodni.stena + puvodni.vnitrni - vnitrni) / 2.0f;
        r.vnitrni = vnitrni;
        break;
    }
    case SLP_SIRKA:
        r.sirka = static_cast<uint32_t>(CtiCeleCislo(text));
        break;
    default:
        break;
    }
    return r;
}

std::wstring TextBunkyProfilu(const CVyxProfil& profil, int sloupec, bool kruh)
{
    switch (sloupec) {
    case -1:
    case SLP_PROFIL:
        return profil.GetPopis();
    case SLP_OD:
        return os::formatFixed(profil.GetVnejsi(), 0);
    case SLP_STENA:
        return os::formatFixed(profil.GetStena(), 2);
    case SLP_ID:
        return os::formatFixed(profil.GetVnitrni(), 1);
    case SLP_DN: {
        const int32_t dn = profil.GetDN();
        return dn >= 0 && dn < POCET_DN ? std::wstring(TabulkaDN[dn].popis) : std::wstring();
    }
    case SLP_SIRKA:
        // The width is kept as the int the user typed (a negative one included).
        return std::to_wstring(kruh ? orizniNaCele(profil.GetVnitrni()) : static_cast<int32_t>(profil.GetSirka()));
    default:
        return std::wstring();
    }
}

double CtiDesetinneCislo(const std::wstring& text)
{
    double hodnota = 0.0;
    os::parseLeadingDouble(text, hodnota);
    return hodnota;
}

int32_t CtiCeleCislo(const std::wstring& text)
{
    long long hodnota = 0;
    os::parseLeadingInt(text, hodnota);
    if (hodnota > INT32_MAX)
        return INT32_MAX;
    if (hodnota < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(hodnota);
}

uint32_t OrizniNaSirku(double hodnota)
{
    // The int the user typed, kept bit for bit in the unsigned field as the catalogue stores it.
    return static_cast<uint32_t>(orizniNaCele(hodnota));
}
