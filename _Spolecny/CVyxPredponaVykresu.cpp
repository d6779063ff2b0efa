/*
 * Decides which prefix layer names get and brings the drawing's layers and stored prefix into line
 * with that decision. A request reads the drawing's prefix and compares it with the global one;
 * only when they differ are the remembered choices applied or the dialog shown, and either may
 * rename layers and write to the drawing. The prefix object in use, the nesting depth of outputs
 * and the last answer are module-wide state. A registered prefix object is not owned here, so it
 * must be deregistered before it is destroyed.
 */
#include "_Spolecny/CVyxPredponaVykresu.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/CVyxXRecord.h"

#include "cad/SymbolTables.h"
#include "host/Host.h"

#include <memory>

namespace {

CVyxPredpony* g_pAktivni = nullptr;

// The answer kept for the output under way (JednaOtazkaNaPredponu): which prefix object
// asked, in which drawing, between which two prefixes, and the prefix it gave.
struct OdpovedVystupu {
    // Compared for identity only, never followed.
    const CVyxPredpony* predpony = nullptr;
    std::wstring otisk, vykresu, globalni, predpona;
};
// Depth of the nested outputs; an answer is stored only while it is above 0.
int g_nVystupu = 0;
std::optional<OdpovedVystupu> g_Odpoved;

std::function<bool(VolbyDialoguPredpony&)>& Spousteni()
{
    // Created on first use, so it can be set or read regardless of the order in which other
    // globals are initialised.
    static std::function<bool(VolbyDialoguPredpony&)> f;
    return f;
}

bool Spust(VolbyDialoguPredpony& volby)
{
    if (Spousteni())
        return Spousteni()(volby);
    return SpustDialogPredpony(volby);
}

// Renames the layers from the drawing's prefix (and the other prefixes) to the target
// and re-sets the drawing's prefix, as the remembered choices say.
void ProvedZ(CVyxPredpony& p, const std::wstring& zdroj)
{
    // The source is a parameter because the dialog may already have changed m_strVykresu. With
    // source A, target B and other prefixes B and C, A and C are renamed to B and B itself is
    // skipped.
    const std::wstring cil = p.m_bPouzitGlobalni ? p.m_strGlobalni : p.m_strVykresu;
    if (p.m_bPrejmenovatHladiny) {
        if (zdroj != cil)
            PrejmenujPredponuHladin(zdroj, cil);
        if (p.m_bIDalsiPredpony)
            for (const std::wstring& dalsi : p.m_DalsiPredpony)
                if (dalsi != cil)
                    PrejmenujPredponuHladin(dalsi, cil);
    }
    if (p.m_bPrenastavitVykres)
        NastavPredponuVykresu(p, cil);
}

enum class VysledekDialogu { Ok, Zruseno, Pouzito };

// Pouzito means that the remembered choices were applied without a dialog. The document lock is
// taken first because the renaming and the writing of the prefix happen in here too.
VysledekDialogu Zobraz(CVyxPredpony& p, const std::wstring* danaGlobalni, std::wstring& globalni)
{
    host::Document& doc = host::currentDocument();
    auto zamek = doc.lock();

    VolbyDialoguPredpony v;
    v.vykresu = DejPredponuVykresu(p);
    // Kept before the dialog can edit the field, as the layers still carry this prefix.
    const std::wstring puvodniVykresu = v.vykresu;
    v.globalni = danaGlobalni ? *danaGlobalni : p.m_strGlobalni;
    v.danaGlobalni = danaGlobalni != nullptr;
    v.pouzitGlobalni = p.m_bPouzitGlobalni;
    v.prenastavit = p.m_bPrenastavitVykres;
    v.prejmenovat = p.m_bPrejmenovatHladiny;
    v.iDalsi = p.m_bIDalsiPredpony;
    if (danaGlobalni) {
        // A call with a given prefix must show the dialog, so a remembered wish not to be asked is
        // dropped.
        p.m_bNeptat = false;
        v.neptat = false;
    } else {
        v.neptat = p.m_bNeptat;
        if (p.m_bNeptat) {
            Proved(p);
            return VysledekDialogu::Pouzito;
        }
    }
    SeberDalsiPredpony(v.globalni, v.vykresu, v.dalsi);

    // Cancel keeps everything as it is: its tool tip promises the drawing's prefix
    // without renaming or merging.
    if (!Spust(v))
        return VysledekDialogu::Zruseno;

    // The choices go into p before ProvedZ, which takes its target and switches from there.
    p.m_bNeptat = v.neptat;
    p.m_bPouzitGlobalni = v.pouzitGlobalni;
    p.m_bPrenastavitVykres = v.prenastavit;
    p.m_bPrejmenovatHladiny = v.prejmenovat;
    p.m_bIDalsiPredpony = v.iDalsi;
    p.m_DalsiPredpony = v.dalsi;
    p.m_strVykresu = v.vykresu;
    p.m_strGlobalni = v.globalni;
    // The layers carry the prefix the drawing had, whatever the field says now.
    ProvedZ(p, puvodniVykresu);
    // Re-set: the drawing keeps the prefix its layers now carry; else the field's text.
    const std::wstring ulozit = p.m_bPrenastavitVykres ? (p.m_bPouzitGlobalni ? v.globalni : v.vykresu) : v.vykresu;
    // An empty prefix is not stored. With drawing A, global B and the global one chosen, B is
    // stored when the drawing is to be re-set, otherwise the field's text A.
    if (!ulozit.empty()) {
        p.m_strVykresu = ulozit;
        p.m_strOtisk = DejOtiskVykresu();
        ZapisPredponuDoVykresu(ulozit);
    }
    p.m_strGlobalni = v.globalni;
    globalni = v.globalni;
    return VysledekDialogu::Ok;
}

} // namespace

CVyxPredpony& AktivniPredpony()
{
    if (g_pAktivni)
        return *g_pAktivni;
    // The fallback is built once and reads the global prefix at that moment; it stays alive while
    // another object is registered.
    static std::unique_ptr<CVyxPredpony> modulova;
    if (!modulova)
        modulova = std::make_unique<CVyxPredpony>(CVyxPredpony::NactiGlobalniPredponu());
    return *modulova;
}

void NastavAktivniPredpony(CVyxPredpony* predpony)
{
    g_pAktivni = predpony;
}

void OdregistrujPredpony(const CVyxPredpony* predpony)
{
    // The comparison keeps an object that is going away from removing a different one registered
    // since.
    if (g_pAktivni == predpony)
        g_pAktivni = nullptr;
}

std::wstring DejPredponuVykresu(CVyxPredpony& p)
{
    std::wstring predpona;
    if (CtiPredponuVykresu(predpona)) {
        p.m_strVykresu = predpona;
    } else {
        p.m_strVykresu = p.m_strGlobalni;
        ZapisPredponuDoVykresu(p.m_strVykresu);
    }
    p.m_strOtisk = DejOtiskVykresu();
    return p.m_strVykresu;
}

void NastavPredponuVykresu(CVyxPredpony& p, const std::wstring& predpona)
{
    // The prefix alone is not enough to skip the write: after a switch to another drawing it may
    // match the remembered one although that drawing holds something else.
    if (p.m_strVykresu == predpona && JeStejnyOtisk(p.m_strOtisk))
        return;
    p.m_strOtisk = DejOtiskVykresu();
    p.m_strVykresu = predpona;
    ZapisPredponuDoVykresu(predpona);
}

void Proved(CVyxPredpony& p)
{
    // Renames from the remembered m_strVykresu, so DejPredponuVykresu has to run first for the
    // current drawing, as both callers here do.
    ProvedZ(p, p.m_strVykresu);
}

std::optional<std::wstring> ZobrazDialog(CVyxPredpony& p, const std::wstring* danaGlobalni)
{
    std::wstring globalni;
    if (Zobraz(p, danaGlobalni, globalni) == VysledekDialogu::Ok)
        return globalni;
    return std::nullopt;
}

namespace {

// After Cancel the drawing's own prefix is used; otherwise the choice is read from p, which the
// dialog may just have changed.
std::wstring DejPredponuBezPameti(CVyxPredpony& p, const std::wstring& vykresu)
{
    if (p.m_bNeptat) {
        Proved(p);
    } else {
        std::wstring globalni;
        if (Zobraz(p, nullptr, globalni) == VysledekDialogu::Zruseno)
            return vykresu;
    }
    return p.m_bPouzitGlobalni ? p.m_strGlobalni : p.m_strVykresu;
}

} // namespace

std::wstring DejPredponu(CVyxPredpony& p)
{
    const std::wstring vykresu = DejPredponuVykresu(p);
    if (vykresu == p.m_strGlobalni)
        return p.m_strGlobalni;
    // Outside an output no answer is kept, so each call with differing prefixes may ask again.
    if (g_nVystupu == 0)
        return DejPredponuBezPameti(p, vykresu);
    const OdpovedVystupu* o = g_Odpoved ? &*g_Odpoved : nullptr;
    // The answer holds only for the same object, drawing and pair of prefixes. After Cancel with
    // drawing A and global B, the next name finds A and B again and gets A without a dialog.
    if (o && o->predpony == &p && o->vykresu == vykresu && o->globalni == p.m_strGlobalni && JeStejnyOtisk(o->otisk))
        return o->predpona;
    const std::wstring predpona = DejPredponuBezPameti(p, vykresu);
    // Kept under the prefixes as the answer left them (OK may change both).
    std::wstring vykresuPotom;
    // Read directly, because DejPredponuVykresu would write into a drawing that has no prefix. The
    // global one stands in, as that is what the next request would find.
    if (!CtiPredponuVykresu(vykresuPotom))
        vykresuPotom = p.m_strGlobalni;
    g_Odpoved = OdpovedVystupu{&p, DejOtiskVykresu(), vykresuPotom, p.m_strGlobalni, predpona};
    return predpona;
}

JednaOtazkaNaPredponu::JednaOtazkaNaPredponu()
{
    // Only the outermost object clears the answer: going from depth 0 to 1 drops an old one, going
    // from 1 to 2 keeps it for the inner output.
    if (g_nVystupu++ == 0)
        g_Odpoved.reset();
}

JednaOtazkaNaPredponu::~JednaOtazkaNaPredponu()
{
    if (--g_nVystupu == 0)
        g_Odpoved.reset();
}

std::wstring DejPredponuHladin()
{
    return DejPredponu(AktivniPredpony());
}

std::wstring JmenoHladiny(const std::wstring& nazev)
{
    // Asking for a name can show the dialog and rename layers; hold a JednaOtazkaNaPredponu while
    // building several names.
    return DejPredponuHladin() + L"_" + nazev;
}

bool JeStejnyOtisk(const std::wstring& otisk)
{
    return otisk == DejOtiskVykresu();
}

void SeberDalsiPredpony(const std::wstring& globalni, const std::wstring& vykresu, std::set<std::wstring>& dalsi)
{
    // Cleared before the early return, so the caller never keeps prefixes from an earlier call.
    dalsi.clear();
    std::set<std::wstring> standardni;
    if (SeznamHladinStandardu(standardni) == 0)
        return;
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.layerTable(), cad::OpenMode::Read, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít LayerStyle table for reading");
    for (cad::ObjectId id : tabulka->records()) {
        const auto* h = dynamic_cast<const cad::LayerRecord*>(db.peek(id));
        if (!h || h->isDependent())
            continue;
        const std::wstring& nazev = h->name();
        // The split is at the first underscore: A_B_C gives prefix A and counts only if B_C is a
        // standard name. Names without an underscore, or starting with one, have no prefix.
        const std::size_t i = nazev.find(L'_');
        if (i == std::wstring::npos || i == 0)
            continue;
        const std::wstring predpona = nazev.substr(0, i);
        if (standardni.count(nazev.substr(i + 1)) && predpona != globalni && predpona != vykresu)
            dalsi.insert(predpona);
    }
    tabulka->close();
}

void NastavSpousteniDialoguPredpony(std::function<bool(VolbyDialoguPredpony&)> spusteni)
{
    Spousteni() = std::move(spusteni);
}
