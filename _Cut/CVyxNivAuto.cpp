/*
 * Carries the automatic grade line's choices between the drawing's stored variables, the selected
 * object and the container's level operations. The choices are loaded over defaults, the selection
 * is resolved to a container with an optional stretch, and the depth is fitted to the container's
 * network kind. The run then hands the chosen slope or depth to the container, which sets the
 * levels itself.
 */
#include "_Cut/CVyxNivAuto.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

namespace {

constexpr const wchar_t* SKUPINA = L"Cut_DlgNivAuto";

} // namespace

void NactiVolbyNivAuto(VolbyNivAuto& volby)
{
    int32_t i = 0;
    // A read that returns false leaves the field as the caller passed it, so defaults survive
    // missing entries.
    if (CtiXRecordInt(L"CelaTrasa", i, SKUPINA))
        volby.celaTrasa = i != 0;
    // A stored id other than the two modes turns into 0, and the run then lays no levels.
    if (CtiXRecordInt(L"Nastavit", i, SKUPINA))
        volby.nastavit = (i == NIVAUTO_SKLON || i == NIVAUTO_HLOUBKA) ? i : 0;
    if (CtiXRecordInt(L"Tereny", i, SKUPINA) && i >= 0 && i <= 3)
        volby.teren = i;
    // Read after "Tereny", so this entry wins when both hold a value from 0 to 3.
    if (CtiXRecordInt(L"TypTerenu", i, SKUPINA) && i >= 0 && i <= 3)
        volby.teren = i;
    if (CtiXRecordInt(L"Smer", i, SKUPINA) && (i == NIVAUTO_OD_POCATKU || i == NIVAUTO_OD_KONCE))
        volby.smer = i;
    double d = 0;
    if (CtiXRecordDouble(L"Kryti", d, SKUPINA))
        volby.hloubka = d;
    if (CtiXRecordDouble(L"Sklon", d, SKUPINA))
        volby.sklon = d;
    if (CtiXRecordInt(L"LastTypSite", i, SKUPINA))
        volby.posledniTypSite = i;
}

void UlozVolbyNivAuto(const VolbyNivAuto& volby, bool naTrase)
{
    if (naTrase)
        ZapisXRecordInt(L"CelaTrasa", volby.celaTrasa ? 1 : 0, SKUPINA);
    ZapisXRecordInt(L"Nastavit", volby.nastavit, SKUPINA);
    ZapisXRecordInt(L"Tereny", volby.teren, SKUPINA);
    ZapisXRecordInt(L"TypTerenu", volby.teren, SKUPINA);
    ZapisXRecordDouble(L"Kryti", volby.hloubka, SKUPINA);
    ZapisXRecordDouble(L"Sklon", volby.sklon, SKUPINA);
    ZapisXRecordInt(L"LastTypSite", volby.posledniTypSite, SKUPINA);
}

KontextNivAuto UrciKontextNivAuto(CVyxObj* objekt)
{
    KontextNivAuto k;
    // Without an object the container stays null, so callers must test it before using it.
    if (!objekt)
        return k;
    if (objekt->JeDruhu(ccCut | ccSit | ccTrasa | ccPripojka))
        k.kontejner = objekt->GetBaseCont();
    else
        k.kontejner = objekt->GetTrasa();
    // A route or one of its break points works on the route's points; a connection, a
    // terrain point or anything else on its container as a whole.
    auto* trasa = dynamic_cast<CVyxTrasa*>(k.kontejner);
    if (!trasa || trasa->GetLomy().empty() || !(objekt->GetDruh() == ccTrasa || objekt->JeDruhu(ccLomBod)))
        return k;
    k.naTrase = true;
    auto* lom = dynamic_cast<CVyxLomBod*>(objekt);
    k.od = lom && objekt->JeDruhu(ccLomBod) ? lom : trasa->PrvniLomBod();
    k.po = trasa->GetPosledniBod();
    return k;
}

double VychoziHloubkaNivelety(CVyxBaseCont& kontejner)
{
    const int32_t* typ = kontejner.GetTypSite();
    const ParametrySite& p = CVyxSit::GetNetworkKindDefaults(typ ? *typ : 0);
    const CVyxProfil* profil = kontejner.GetProfil();
    // The profile's sizes are divided by 1000 to match depths in metres: wall 5 and inner 300 give
    // 0.31, so a minimum of 1.0 becomes 1.155 in mode 1 and 1.31 in mode 2.
    const double vnejsi = profil ? (2.0 * profil->GetStena() + profil->GetVnitrni()) / 1000.0 : 0.0;
    switch (p.typHloubky) {
    case 1: return p.minimalniKryti + vnejsi / 2.0;
    case 2: return p.minimalniKryti + vnejsi;
    default: return p.minimalniKryti;
    }
}

void PripravHloubku(VolbyNivAuto& volby, CVyxBaseCont& kontejner)
{
    const int32_t* typ = kontejner.GetTypSite();
    const int32_t druh = typ ? *typ : 0;
    // A change of network kind replaces even a depth the user typed.
    if (volby.hloubka == -1.0 || volby.posledniTypSite != druh)
        volby.hloubka = VychoziHloubkaNivelety(kontejner);
    volby.posledniTypSite = druh;
}

void ProvedAutoNiveletu(const VolbyNivAuto& volby, int32_t typHloubky, CVyxBaseCont& kontejner, CVyxLomBod* od,
                        CVyxLomBod* po)
{
    ZahajGenerovaniNivelety();
    // The reference must be set before the levels are laid, because a route's depth operation
    // reads it back from its network to decide how much of the pipe diameter to subtract.
    if (auto* sit = dynamic_cast<CVyxBaseSit*>(kontejner.GetSit()); sit && sit->GetTypHloubky() != typHloubky) {
        sit->SetTypHloubky(typHloubky);
        sit->SetModified(ZMENA_HODNOTY);
    }
    // NEZADANO as the height makes a route start from the level its fixed end already has; without
    // one it warns and changes nothing.
    if (volby.nastavit == NIVAUTO_SKLON)
        kontejner.NastavSklonNivelety(volby.sklon, volby.smer == NIVAUTO_OD_POCATKU, NEZADANO, od, po);
    else if (volby.nastavit == NIVAUTO_HLOUBKA)
        kontejner.NastavHloubkuNivelety(volby.hloubka, volby.teren, od, po);
}
