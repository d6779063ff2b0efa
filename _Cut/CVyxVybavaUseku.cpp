/*
 * Changes the links, objects, manholes and fittings of sections and break points, and leaves the
 * model alone when something it needs is absent. Copies along a route are handed to the route and
 * network-wide changes to the network, while MaterialCeleTrasy walks the sections itself. An
 * object comes about in two ways: VytvorObjektUseku clears the end points and makes the record
 * itself, whereas PotvrdNovyObjekt clears them for a record already made and then names them.
 */
#include "_Cut/CVyxVybavaUseku.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <vector>

namespace {

// Bits 0 to 4 set, 1 + 2 + 4 + 8 + 16 = 31: a mask that lets every kind through.
constexpr uint32_t VSECHNY_DRUHY = 31;

// Section change of links and equipment: what the file keeps of it is unsaved.
constexpr uint32_t ZMENA_USEKU = 8 | ZMENA_HODNOTY;

// A section belongs to the break point at its start, so a point without one falls back to the
// section of its predecessor. Null when neither has one.
CVyxUsek* usekLomu(CVyxLomBod* lom)
{
    if (!lom)
        return nullptr;
    if (CVyxUsek* u = lom->GetVlastniUsek())
        return u;
    CVyxLomBod* predchozi = lom->GetPredchozi();
    return predchozi ? predchozi->GetVlastniUsek() : nullptr;
}

// Accepts null, so callers can pass a neighbour that may not exist: no point or no section counts
// as no object.
bool maObjekt(const CVyxLomBod* lom)
{
    return lom && lom->GetVlastniUsek() && lom->GetVlastniUsek()->GetObjekt();
}

// The drop of an end point of the object goes: the pipe enters the object at one level.
void zrusSpadiste(CVyxLomBod* lom)
{
    if (!lom)
        return;
    // The flag or a stored drop level alone is enough. A point with neither is not marked changed.
    if (lom->MaPriznak(LOM_SPADISTE) || lom->GetSpadiste(true) != NEZADANO) {
        lom->SetModified(ZMENA_BODU_NIVELETA);
        lom->ZrusSpadiste();
    }
    lom->SetPriznaky(lom->GetPriznaky() & ~LOM_SPADISTE);
}

// The material and profile links of a network, its routes and connections and their
// sections: what the network buttons may move.
std::vector<const void*> odkazySite(CVyxSit& sit)
{
    // The pointers are only compared, never followed. Two lists taken before and after a change
    // are equal only when each position holds the same link, so the walk has to keep one order.
    std::vector<const void*> v{sit.GetMaterial(), sit.GetProfil()};
    for (const auto& [nazev, potomek] : sit.GetPotomci()) {
        auto* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        if (!trasa)
            continue;
        v.push_back(trasa->GetMaterial());
        v.push_back(trasa->GetProfil());
        for (CVyxLomBod* lom : trasa->GetLomy())
            if (CVyxUsek* usek = lom->GetVlastniUsek()) {
                v.push_back(usek->GetMaterial());
                v.push_back(usek->GetProfil());
            }
    }
    return v;
}

} // namespace

uint32_t MaskaMaterialuSite(const CVyxBaseSit* sit)
{
    if (!sit)
        return VSECHNY_DRUHY;
    const int32_t* typ = sit->GetTypSite();
    // A missing kind word reads as 0, fails both tests below and gives the mask 0, which is no
    // kind at all.
    const uint32_t druh = typ ? static_cast<uint32_t>(*typ) : 0u;
    if (druh & (SIT_KAN_SPL | SIT_KAN_DEST | SIT_KAN_JEDN))
        return sit->IsTlakova() ? 2u : 1u;
    if (druh & (SIT_ELEKTRO | SIT_SLABO | SIT_KOLEKTOR))
        return VSECHNY_DRUHY;
    // A kind word of 8 that falls in neither group above gives the mask 4.
    return druh >> 1;
}

uint64_t FiltrMaterialu(const CVyxBaseUsek* drzitel, bool filtrovat)
{
    // The upper 32 bits hold the mask of kinds and the lower 32 the usage: 31 and 3 make
    // 0x1F00000003.
    if (!filtrovat)
        return (uint64_t(VSECHNY_DRUHY) << 32) | 3u;
    // The cast is there because GetSit is not const. Without a holder the mask is every kind, but
    // the usage stays 2.
    const CVyxBaseSit* sit = drzitel ? const_cast<CVyxBaseUsek*>(drzitel)->GetSit() : nullptr;
    return (uint64_t(MaskaMaterialuSite(sit)) << 32) | 2u;
}

CVyxUsek* UsekVyberu(CVyxLomBod* lom1, CVyxBod* terBod)
{
    // A given break point decides alone: terBod is not tried even when lom1 leads to no section.
    if (lom1)
        return usekLomu(lom1);
    return terBod ? terBod->GetUsek(false) : nullptr;
}

bool ZmenMaterialAProfil(CVyxBaseUsek& drzitel, CVyxMaterial* material, CVyxProfil* profil)
{
    bool zmena = false;
    if (material && material != drzitel.GetMaterial()) {
        drzitel.PriradMaterial(material);
        zmena = true;
    }
    // Compared after the material was assigned, with whatever profile the holder has by then.
    // Nothing here checks that the profile belongs to the material; that is up to the caller.
    if (profil && profil != drzitel.GetProfil()) {
        drzitel.PriradProfil(profil);
        zmena = true;
    }
    if (zmena)
        drzitel.SetModified(ZMENA_USEKU);
    return zmena;
}

void NastavBezMaterialu(CVyxUsek& usek, bool bezMaterialu)
{
    if (bezMaterialu == usek.IsVlastniMaterial())
        return;
    // The two directions differ: the mark is set by itself, while clearing it also has to give the
    // section its links again.
    if (bezMaterialu)
        usek.SetVlastniMaterial(true);
    else
        usek.ZdedMaterialAProfil();
    usek.SetModified(ZMENA_USEKU);
}

bool JeBezMaterialu(const CVyxUsek& usek) { return usek.IsVlastniMaterial(); }

bool MaterialDoZacatku(CVyxLomBod& lom1)
{
    CVyxTrasa* trasa = lom1.GetTrasa();
    CVyxUsek* usek = lom1.GetVlastniUsek();
    // The section is the source of the copy, so it needs a material, and an object in place of the
    // pipe cannot serve as one.
    if (!trasa || !usek || !usek->GetMaterial() || usek->GetObjekt())
        return false;
    trasa->NastavMaterialUseku(trasa->PrvniLomBod(), &lom1, usek->GetMaterial());
    return true;
}

bool MaterialDoKonce(CVyxLomBod& lom1, CVyxLomBod& lom2)
{
    CVyxTrasa* trasa = lom1.GetTrasa();
    CVyxUsek* usek = lom1.GetVlastniUsek();
    if (!trasa || !usek || !usek->GetMaterial() || usek->GetObjekt())
        return false;
    // The source is still the section of lom1; only the range begins at lom2.
    trasa->NastavMaterialUseku(&lom2, trasa->GetPosledniBod(), usek->GetMaterial());
    return true;
}

bool DimenzeDoZacatku(CVyxLomBod& lom1)
{
    CVyxTrasa* trasa = lom1.GetTrasa();
    CVyxUsek* usek = lom1.GetVlastniUsek();
    if (!trasa || !usek || !usek->GetProfil() || usek->GetObjekt())
        return false;
    // The size goes over as the DN number, because a profile belongs to one material and the other
    // sections may have different ones.
    trasa->NastavDimenziUseku(trasa->PrvniLomBod(), &lom1, usek->GetProfil()->GetDN());
    return true;
}

bool DimenzeDoKonce(CVyxLomBod& lom1, CVyxLomBod& lom2)
{
    CVyxTrasa* trasa = lom1.GetTrasa();
    CVyxUsek* usek = lom1.GetVlastniUsek();
    if (!trasa || !usek || !usek->GetProfil() || usek->GetObjekt())
        return false;
    trasa->NastavDimenziUseku(&lom2, trasa->GetPosledniBod(), usek->GetProfil()->GetDN());
    return true;
}

bool MaterialCeleTrasy(CVyxBaseUsek& cil)
{
    if (cil.JeDruhu(ccSit | ccCut))
        return false;
    CVyxTrasa* trasa = cil.GetTrasa();
    if (!trasa)
        return false;
    CVyxMaterial* material = cil.GetMaterial() ? cil.GetMaterial() : trasa->GetMaterial();
    if (!material)
        return false;
    bool zmena = false;
    for (CVyxLomBod* lom : trasa->GetLomy()) {
        CVyxUsek* usek = lom->GetVlastniUsek();
        if (!usek)
            continue;
        // A section without a profile is looked up as size 1.
        const int32_t dn = usek->GetProfil() ? usek->GetProfil()->GetDN() : 1;
        CVyxProfil* profil = material->NajdiNejblizsiProfil(dn);
        // Sections that already have both links are skipped, so a second run with the same target
        // marks nothing. The function still returns true, since its result does not tell whether a
        // link moved.
        if (usek->GetMaterial() == material && usek->GetProfil() == profil)
            continue;
        usek->PriradMaterial(material);
        usek->PriradProfil(profil);
        zmena = true;
    }
    // The sections' new links are kept only when the project is saved.
    if (zmena)
        trasa->SetModified(ZMENA_HODNOTY);
    return true;
}

bool DimenzeCeleTrasy(CVyxBaseUsek& cil)
{
    if (cil.JeDruhu(ccSit | ccCut))
        return false;
    CVyxTrasa* trasa = cil.GetTrasa();
    if (!trasa || !trasa->GetMaterial())
        return false;
    int32_t dn = cil.GetProfil() ? cil.GetProfil()->GetDN() : -1;
    // A profile whose own DN is -1 is treated like a missing one.
    if (dn == -1)
        dn = trasa->GetProfil() ? trasa->GetProfil()->GetDN() : 1;
    // Two null ends stand for the whole route instead of a stretch of it.
    trasa->NastavDimenziUseku(nullptr, nullptr, dn);
    return true;
}

bool MaterialSite(CVyxBaseUsek& cil, bool pripojky)
{
    auto* sit = dynamic_cast<CVyxSit*>(cil.GetSit());
    if (!sit || !cil.GetMaterial())
        return false;
    // Taken before the change, because only the comparison afterwards shows whether any link
    // moved.
    const std::vector<const void*> pred = odkazySite(*sit);
    sit->NastavMaterial(cil.GetMaterial(), pripojky ? ccPripojka : ccTrasa);
    // Links already as set are no change to save.
    if (odkazySite(*sit) != pred)
        sit->SetModified(ZMENA_HODNOTY);
    return true;
}

bool DimenzeSite(CVyxBaseUsek& cil, bool pripojky)
{
    auto* sit = dynamic_cast<CVyxSit*>(cil.GetSit());
    if (!sit || !cil.GetProfil())
        return false;
    const std::vector<const void*> pred = odkazySite(*sit);
    sit->NastavProfil(cil.GetProfil()->GetDN(), pripojky ? ccPripojka : ccTrasa);
    // Links already as set are no change to save.
    if (odkazySite(*sit) != pred)
        sit->SetModified(ZMENA_HODNOTY);
    return true;
}

const wchar_t* ProcNelzeObjekt(const CVyxUsek& usek)
{
    const CVyxLomBod* start = usek.GetLomBod();
    const CVyxLomBod* konec = usek.GetKoncovyBod();
    // This test also guards the later ones: past it both end points and the point behind konec
    // exist.
    if (!start || !konec || start->MaPriznak(LOM_ZACATEK) || konec->MaPriznak(LOM_KONEC) || !konec->GetDalsi())
        return L"Objekt nelze umístit na první ani na poslední úsek trasy";
    // For the section P2-P3 of a route P1 to P6, the three tests look for an object on P3-P4, then
    // P1-P2, then P4-P5. The first hit gives the message.
    if (maObjekt(konec))
        return L"Objekt nelze umístit bezprostředně před jiný objekt.\n(následující úsek je objekt)";
    if (maObjekt(start->GetPredchozi()))
        return L"Objekt nelze umístit bezprostředně za jiný objekt.\n(předchozí úsek je objekt)";
    if (maObjekt(konec->GetDalsi()))
        return L"Objekt nelze umístit bezprostředně před jiný objekt.\n(následující úsek je objekt)";
    return nullptr;
}

bool DoKrajuUsekuUstiTrasa(const CVyxUsek& usek)
{
    for (const CVyxLomBod* lom : {usek.GetLomBod(), usek.GetKoncovyBod()}) {
        if (!lom)
            continue;
        if (lom->MaPriznak(LOM_ODBOCKA) || !lom->GetOdbocky().empty() || !lom->GetPripojky().empty())
            return true;
    }
    return false;
}

namespace {
// Shared by both ways of making an object. A point is marked only for a manhole that was really
// deleted; zrusSpadiste marks the drop itself.
void UvolniKrajeObjektu(CVyxUsek& usek)
{
    for (CVyxLomBod* lom : {usek.GetLomBod(), usek.GetKoncovyBod()}) {
        if (!lom)
            continue;
        if (lom->SmazSachtu())
            lom->SetModified(ZMENA_HODNOTY);
        zrusSpadiste(lom);
    }
}
} // namespace

void PotvrdNovyObjekt(CVyxUsek& usek)
{
    UvolniKrajeObjektu(usek);
    usek.SetModified(ZMENA_USEKU);
    PojmenujKrajeObjektu(usek);
}

CVyxObjekt* VytvorObjektUseku(CVyxUsek& usek)
{
    // The end points are not named here; PojmenujKrajeObjektu is a separate step.
    UvolniKrajeObjektu(usek);
    usek.SetObjekt(new CVyxObjekt(&usek));
    usek.SetModified(ZMENA_USEKU);
    return usek.GetObjekt();
}

void PojmenujKrajeObjektu(CVyxUsek& usek)
{
    CVyxLomBod* start = usek.GetLomBod();
    CVyxLomBod* konec = usek.GetKoncovyBod();
    if (!start || !konec)
        return;
    start->SetName(L"O1");
    konec->SetName(L"O2");
    start->SetPopisovat(false);
    konec->SetPopisovat(false);
    start->SetModified(ZMENA_BODU_JMENO);
    CVyxLomBod* dalsi = konec->GetDalsi();
    CVyxLomBod* predchozi = start->GetPredchozi();
    // The names are set even when nothing follows the object; only the numbering needs a point
    // behind it.
    if (!dalsi)
        return;
    // With number 4 before the object the point behind it gets 5; with no point before it, -1 + 1
    // gives 0.
    int cislo = (predchozi ? predchozi->CisloVRade() : -1) + 1;
    dalsi->SetIndex(INDEX_AUTOMATICKY);
    dalsi->Ocisluj(cislo);
    if (CVyxTrasa* trasa = usek.GetTrasa())
        trasa->PrecislujLomy(dalsi);
}

bool NastavSachtu(CVyxLomBod& lom, bool sachta)
{
    bool zmena = false;
    if (sachta) {
        // An existing manhole is kept as it is and the result is false, as it is when none could
        // be created.
        if (!lom.MaSachtu())
            zmena = lom.VytvorSachtu() != nullptr;
    } else {
        zmena = lom.SmazSachtu();
    }
    if (zmena)
        lom.SetModified(ZMENA_HODNOTY);
    return zmena;
}

bool SmazArmaturu(CVyxBod& bod)
{
    if (!bod.GetKovani())
        return false;
    bod.SmazKovani();
    bod.SetModified(ZMENA_HODNOTY);
    return true;
}

uint32_t RezimArmatury(const CVyxBod& bod)
{
    const auto* lom = dynamic_cast<const CVyxLomBod*>(&bod);
    if (!lom)
        return 0;
    // The branch bit is added to the returned value only; the point's own flags stay as they are.
    return lom->GetPriznaky() | (lom->GetPripojky().empty() ? 0u : uint32_t(LOM_ODBOCKA));
}
