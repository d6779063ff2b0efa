/*
 * Turns lines of a drawing into segments of an existing network. Three of the ways gather plan
 * lines into a vector, from a selection, from whole layers or from one block, and end in a shared
 * step that merges, adds and reports; picking points skips the vector and adds each stretch at
 * once. Both paths meet in PridejUsek, which tests a line against the segments already present
 * before a new one is made. The network is marked as changed once per command, and only when
 * something was added.
 */
#include "_Cut/CVyxXSiteVykres.h"

#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Merge, add and report: the end the three selection ways share.
bool pridejAOhlas(CVyxXSit& sit, std::vector<CVyxLine>& cary)
{
    SlucKolinearniCary(cary);
    const int pridano = sit.PridejUseky(cary);
    // Nothing added gives the same false as a cancelled selection, and the network keeps its
    // unchanged state.
    if (pridano == 0) {
        TiskniNaPrikazovyRadek(L"\nNebylo nožné přidat úseky");
        return false;
    }
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\nBylo přidáno %i úseků", pridano));
    sit.SetModified(ZMENA_XSITE);
    return true;
}

} // namespace

// ---------------------------------------------------------------- segments from lines

bool CVyxXUsek::PohltiCaru(const CVyxLine& cara) const
{
    // A segment constructed for reading has no nodes yet and covers nothing.
    if (!m_pZacatek || !m_pKonec)
        return false;
    const CVyxLine usek(m_pZacatek->GetBod(), m_pKonec->GetBod());
    const double delka = usek.m_Zacatek.distanceTo(usek.m_Konec);
    // The length test also protects the division below; written negated, it turns away a NaN
    // length too.
    if (!(delka > usek.m_Tol.equalPoint) || !usek.isColinearTo(cara, usek.m_Tol))
        return false;
    // Only a line that shares a stretch with the segment is covered; one that lies before
    // its start or behind its end, or only touches it, is a segment of its own.
    const cad::Vector2d smer = (usek.m_Konec - usek.m_Zacatek) / delka;
    // Signed distance along the segment from its start: 0 at the start, delka at the end, negative
    // before the start.
    const auto parametr = [&](const cad::Point2d& p) {
        const cad::Vector2d v = p - usek.m_Zacatek;
        return v.x * smer.x + v.y * smer.y;
    };
    const double a = parametr(cara.m_Zacatek), b = parametr(cara.m_Konec);
    // The inner min and max make the line's direction irrelevant. With delka 10, a line from 8 to
    // 15 gives 10 - 8 = 2, one from 10 to 15 gives 0, and one from 12 to 15 gives -2.
    const double prekryv = std::min(std::max(a, b), delka) - std::max(std::min(a, b), 0.0);
    return prekryv > usek.m_Tol.equalPoint;
}

bool CVyxXSit::PridejUsek(const CVyxLine& cara)
{
    // An overlap refuses the whole line; nothing is trimmed to the uncovered rest. The whole set
    // is scanned for each line, and this happens before the constructor, which would already
    // create nodes.
    for (CVyxXUsek* usek : m_Useky)
        if (usek->PohltiCaru(cara))
            return false;
    // Both ends at one node would make a segment of one node.
    if (StejnyKlicBodu(cara.m_Zacatek, cara.m_Konec))
        return false;
    // VlozUsek decides the fate of the new segment: when an equal one exists it deletes this one,
    // so the pointer must not be used after the call.
    return VlozUsek(new CVyxXUsek(this, cara.m_Zacatek, cara.m_Konec));
}

// Order matters: a segment added from an earlier line takes part in the test of the later ones, so
// of two overlapping lines the first wins. The refused count covers both overlapped lines and
// lines whose ends fall on one node.
int CVyxXSit::PridejUseky(const std::vector<CVyxLine>& cary)
{
    int pridano = 0, nepridano = 0;
    for (const CVyxLine& cara : cary) {
        if (PridejUsek(cara))
            ++pridano;
        else
            ++nepridano;
    }
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\nPřidáno %i úseků, %i úseků nebylo možno přidat", pridano, nepridano));
    return pridano;
}

// Returns the number of parts appended, 0 for an entity that is passed over, and -1 for one that
// cannot be opened; AddBlockLinesToXSit counts its errors by that sign.
int CVyxXSit::VsechnyCaryVykresu::operator()(cad::ObjectId idEntity)
{
    cad::Database* db = DejTransakci();
    // The type is found by peeking, so entities of other kinds are never opened.
    const cad::Object* nahled = db->peek(idEntity);
    const bool cara = dynamic_cast<const cad::Line*>(nahled) != nullptr;
    const bool polylinie = dynamic_cast<const cad::Polyline*>(nahled) != nullptr;
    if (!cara && !polylinie)
        return 0;
    cad::Entity* e = OtevriProCteni(idEntity);
    if (!e)
        return -1;
    // A null layer list means no filter.
    if (m_pHladiny && std::find(m_pHladiny->begin(), m_pHladiny->end(), e->layer()) == m_pHladiny->end())
        return 0;
    if (auto* l = dynamic_cast<cad::Line*>(e)) {
        // The transformation is applied in space, before the reduction to plan, because a tilted
        // one carries height over into x and y.
        cad::Point3d z = l->startPoint(), k = l->endPoint();
        if (m_pTransformace) {
            z = *m_pTransformace * z;
            k = *m_pTransformace * k;
        }
        m_pCary->emplace_back(BodVPlanu(z), BodVPlanu(k), idEntity);
        return 1;
    }
    auto* p = static_cast<cad::Polyline*>(e);
    const std::size_t n = p->vertexCount();
    int dilu = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // Arc parts are left out, so a curved polyline yields just its straight stretches.
        const auto druh = p->segmentType(j);
        if (druh != cad::Polyline::SegmentType::Line && druh != cad::Polyline::SegmentType::Coincident)
            continue;
        // The modulo leads from the last vertex back to the first: with 4 vertices, j = 3 ends at
        // vertex 0. Whether that closing part counts is decided by segmentType above.
        m_pCary->emplace_back(TransformujDoPlanu(m_pTransformace, p->pointAt(j), p->elevation()),
                              TransformujDoPlanu(m_pTransformace, p->pointAt((j + 1) % n), p->elevation()));
        ++dilu;
    }
    return dilu;
}

// ---------------------------------------------------------------- the four ways

bool PickXSitPoints(CVyxXSit& sit)
{
    // Once two points are given the answer is true even if no segment was added, unlike the
    // selection ways.
    host::Editor& editor = host::editor();
    host::PromptResult<cad::Point3d> r =
        editor.getPoint(L"\nZadej první bod stávající sítě: ", host::InputNoEmpty | host::InputPlan);
    if (!r.ok())
        return false;
    cad::Point3d posledni = r.value;
    r = editor.getPoint(posledni, L"\nZadej druhý bod sítě: ", host::InputNoEmpty | host::InputPlan);
    if (!r.ok())
        return false;
    int pridano = sit.PridejUsek(CVyxLine(BodVPlanu(posledni), BodVPlanu(r.value))) ? 1 : 0;
    posledni = r.value;
    for (;;) {
        // Without InputNoEmpty an empty Enter is accepted as the end. Any result that is not ok
        // stops the loop, and segments added so far stay.
        r = editor.getPoint(posledni, L"Zadej další bod sítě: <Enter - konec>", host::InputPlan);
        if (!r.ok())
            break;
        if (sit.PridejUsek(CVyxLine(BodVPlanu(posledni), BodVPlanu(r.value))))
            ++pridano;
        // Moves on even after a refusal, so a chain can run along an existing segment and continue
        // from its end.
        posledni = r.value;
    }
    if (pridano > 0)
        sit.SetModified(ZMENA_XSITE);
    return true;
}

bool AddSelectedLinesToXSit(CVyxXSit& sit)
{
    host::SelectionResult r = host::editor().select(
        host::SelectionMode::Nested, {L"LWPOLYLINE", L"LINE", L"INSERT"},
        L"\nVyber jednu nebo více propojených tras (úsečky nebo polyline - i z bloku nebo XRefu): ");
    if (r.status != host::Result::Normal || r.set.empty())
        return false;
    // The record takes over the selection set; r.set is not to be used afterwards.
    VyberCar zaznam(std::move(r.set));
    if (zaznam.Nacti() <= 0)
        return false;
    return pridejAOhlas(sit, zaznam.m_Cary);
}

bool AddLayerLinesToXSit(CVyxXSit& sit)
{
    // The selection merely names the layers. The lines themselves come from the later walk, which
    // also reaches entities that were not picked.
    host::SelectionResult r =
        host::editor().select(host::SelectionMode::Ordinary, {L"LWPOLYLINE", L"LINE"}, L"\nVyber úsečky, polyline: ");
    if (r.status != host::Result::Normal)
        return false;
    TiskniNaPrikazovyRadek(L"\nPřidávám entity na hladinách:");
    cad::Database& db = PracovniDatabaze();
    std::vector<cad::ObjectId> hladiny;
    std::wstring seznam;
    for (std::size_t i = 0; i < r.set.length(); ++i) {
        cad::Entity* e = nullptr;
        if (db.open(r.set.name(i), cad::OpenMode::Read, e) != cad::Status::Success) {
            TiskniNaPrikazovyRadek(L"\nNepodařilo se otevřít entitu ke čtení");
            continue;
        }
        // Read before the close, after which e must not be touched.
        const cad::ObjectId hladina = e->layer();
        e->close();
        if (std::find(hladiny.begin(), hladiny.end(), hladina) != hladiny.end())
            continue;
        hladiny.push_back(hladina);
        std::wstring nazev;
        if (const auto* h = dynamic_cast<const cad::LayerRecord*>(db.peek(hladina)))
            nazev = h->name();
        TiskniNaPrikazovyRadek(L"\n" + nazev);
        seznam += L"\n" + nazev;
    }
    r.set.clear();
    if (hladiny.empty())
        return false;
    const uint32_t odpoved = ZpravaTaskDialog(
        nullptr, L"Přidat čáry z vybraných hladin?",
        L"Z vybraných hladin (viz níže) budou do aktuální stávající sítě přidány všechny úsečky a polyline", 0x2 | 0x4,
        false, IKONA_INFORMACE, seznam.c_str(), TITULEK_VYXCUT);
    // Any answer without bit 0x2 leaves the network untouched.
    if (!(odpoved & 0x2))
        return false;
    std::vector<CVyxLine> cary;
    {
        // The walker keeps pointers to both vectors, so they must outlive it.
        CVyxXSit::VsechnyCaryVykresu fce(&hladiny, &cary);
        ProjdiVsechnyBloky(fce, PROJDI_MODEL, true);
    }
    return pridejAOhlas(sit, cary);
}

bool AddBlockLinesToXSit(CVyxXSit& sit)
{
    TiskniNaPrikazovyRadek(L"\nVyber externí referenci nebo referenci bloku: ");
    cad::Database& db = PracovniDatabaze();
    // Only a "no" to the question below repeats the selection; a cancel or an error leaves the
    // function.
    for (;;) {
        host::SelectionResult r = host::editor().select(host::SelectionMode::Single, {L"INSERT"});
        if (r.status != host::Result::Normal || r.set.empty())
            return false;
        const cad::ObjectId id = r.set.name(0);
        r.set.clear();
        cad::Entity* e = nullptr;
        if (db.open(id, cad::OpenMode::Read, e) != cad::Status::Success) {
            TiskniNaPrikazovyRadek(L"\nNepodařilo se otevřít entitu ke čtení");
            return false;
        }
        // The cast below relies on this test.
        if (!cad::isExactly<cad::BlockReference>(e)) {
            TiskniNaPrikazovyRadek(L"\nNeznáma chyba - vybraná entita není refence vloku nebo externí reference");
            e->close();
            return false;
        }
        auto* ref = static_cast<cad::BlockReference*>(e);
        // The record id and the transformation are taken while the reference is open, since both
        // are needed after it is closed.
        const cad::ObjectId idBloku = ref->blockRecord();
        // The lines go where the reference shows them.
        const cad::Matrix3d transformace = ref->blockTransform();
        ref->close();
        cad::BlockTableRecord* blok = nullptr;
        if (db.open(idBloku, cad::OpenMode::Read, blok) != cad::Status::Success) {
            TiskniNaPrikazovyRadek(L"\nNeznáma chyba - nepodařilo se otevřít definici boku v tabulce bloků");
            return false;
        }
        const std::wstring otazka = FormatujZpravu(L"Vybrat všechny entity z bloku / XRefu: %ls?", blok->name().c_str());
        if (ui::messageBox(nullptr, otazka, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes) {
            // The definition has to be closed before another reference is chosen.
            blok->close();
            continue;
        }
        TiskniNaPrikazovyRadek(L"\nPřidávám entity v XRefu / Bloku:");
        std::vector<CVyxLine> cary;
        int celkem = 0, nacteno = 0, chyb = 0;
        {
            CVyxXSit::VsechnyCaryVykresu fce(nullptr, &cary, &transformace);
            // The walker is driven by hand here, so its transaction must be begun and ended around
            // the loop.
            fce.ZahajTransakci();
            for (cad::ObjectId idEntity : blok->entities()) {
                ++celkem;
                // A line, an open polyline of three vertices with straight parts, a circle and a
                // null id give celkem 4, nacteno 1 + 2 = 3 and chyb 1. A nested block reference
                // counts like the circle: its contents are not entered.
                const int v = idEntity.isNull() ? -1 : fce(idEntity);
                if (v < 0)
                    ++chyb;
                else
                    nacteno += v;
            }
            fce.UkonciTransakci();
        }
        // These are parts read before merging, so the number may differ from the count of added
        // segments reported next.
        TiskniNaPrikazovyRadek(FormatujZpravu(
            L"\nNalezeno celkem %i entit (úseček a polyline), načteno %i úseků, %i entit nebylo možno načíst.", celkem,
            nacteno, chyb));
        blok->close();
        return pridejAOhlas(sit, cary);
    }
}

bool PridejXSitZVykresu(CVyxXSit& sit, int zpusob)
{
    switch (zpusob) {
    case PRIDAT_BODY: return PickXSitPoints(sit);
    case PRIDAT_VYBRANE: return AddSelectedLinesToXSit(sit);
    case PRIDAT_HLADINY: return AddLayerLinesToXSit(sit);
    case PRIDAT_BLOK: return AddBlockLinesToXSit(sit);
    default: return false;
    }
}
