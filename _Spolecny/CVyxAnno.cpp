/*
 * Makes drawing objects annotative and maintains the drawing's list of annotation scales.
 * PridejMeritko turns the annotative state on through NastavAnotativni before it attaches a scale;
 * PridejAktualniMeritko and PridejVsechnaMeritka pass scales to it. ZalozMeritka and OdeberMeritka
 * change the list itself. An object that belongs to a database must come open for write; when that
 * or its type is refused, it is closed before the exception, so the caller must not close it
 * again.
 */
#include "_Spolecny/CVyxAnno.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

// The objects that carry an annotative state: texts, attributes, block definitions and
// references, dimensions, multileaders and their styles.
bool MuzeBytAnotativni(const cad::Object* o)
{
    return dynamic_cast<const cad::Text*>(o) || dynamic_cast<const cad::MText*>(o) ||
           dynamic_cast<const cad::AttributeDefinition*>(o) || dynamic_cast<const cad::Attribute*>(o) ||
           dynamic_cast<const cad::BlockReference*>(o) || dynamic_cast<const cad::BlockTableRecord*>(o) ||
           dynamic_cast<const cad::Dimension*>(o) || dynamic_cast<const cad::Multileader*>(o) ||
           dynamic_cast<const cad::TextStyleRecord*>(o) || dynamic_cast<const cad::DimStyleRecord*>(o) ||
           dynamic_cast<const cad::MultileaderStyle*>(o);
}

} // namespace

bool NastavAnotativni(cad::Object* objekt, bool anotativni)
{
    if (!objekt)
        VYX_THROW("Objekt je null");
    // An object outside any database has no open state to check or end, so the write test and the
    // close apply to database objects only.
    if (!objekt->isWriteEnabled() && objekt->database()) {
        objekt->close();
        VYX_THROW("Objekt není otevřen pro zápis!!");
    }
    if (!MuzeBytAnotativni(objekt)) {
        if (objekt->database())
            objekt->close();
        VYX_THROW("Nepodařilo se otevřít AcDbAnnotativeObjectPE");
    }
    // Nothing is written when the state already matches.
    if (objekt->isAnnotative() == anotativni)
        return true;
    // A failure here gives false and leaves the object open, unlike the refusals above.
    return objekt->setAnnotative(anotativni) == cad::Status::Success;
}

bool NastavAnotativniId(cad::ObjectId id)
{
    cad::Object* o = nullptr;
    // The order of the tests matters: open is called through id.database(), which must be known to
    // exist.
    if (id.isNull() || !id.database() || id.database()->open(id, cad::OpenMode::Write, o) != cad::Status::Success)
        VYX_THROW("Objekt nelze otevřít pro zápis (nastavení annotative)");
    // A refusal closes the object itself.
    const bool ok = NastavAnotativni(o, true);
    // The object was opened here, so it is closed here whether the setting succeeded or not.
    o->close();
    return ok;
}

bool PridejMeritko(cad::Object* objekt, cad::ObjectId meritko)
{
    if (!objekt)
        VYX_THROW("Entita je null");
    if (!objekt->isWriteEnabled() && objekt->database()) {
        objekt->close();
        VYX_THROW("Entita není otevřena pro zápis!!");
    }
    // The annotative state comes before the scale and stays set when a later step returns false, a
    // null scale included.
    if (!NastavAnotativni(objekt, true))
        VYX_THROW("Objekt není možné nastavit jako annotative");
    if (meritko.isNull())
        return false;
    // Asked before the addition, so that a scale the object already had gives false even if
    // addScaleContext reports success. PridejVsechnaMeritka relies on this for its count.
    const bool mel = objekt->hasScaleContext(meritko);
    if (objekt->addScaleContext(meritko) != cad::Status::Success)
        return false;
    return !mel && objekt->hasScaleContext(meritko);
}

bool PridejAktualniMeritko(cad::Object* objekt, cad::Database* db)
{
    // A null database gives false and leaves the object untouched.
    if (!db)
        return false;
    return PridejMeritko(objekt, db->currentAnnotationScale());
}

namespace {
// Names and ids are copied out and the dictionary is closed before the return, so callers can open
// it for write. A list that cannot be opened gives an empty result, and entries that are no
// AnnotationScale are skipped. The name is the scale's own, not its dictionary key.
std::vector<std::pair<std::wstring, cad::ObjectId>> Meritka(cad::Database& db)
{
    std::vector<std::pair<std::wstring, cad::ObjectId>> vysledek;
    cad::Dictionary* d = nullptr;
    if (db.open(db.scaleListDictionary(), cad::OpenMode::Read, d) != cad::Status::Success)
        return vysledek;
    for (const auto& [klic, id] : d->entries())
        if (const auto* m = dynamic_cast<const cad::AnnotationScale*>(db.peek(id)))
            vysledek.emplace_back(m->name(), id);
    d->close();
    return vysledek;
}
} // namespace

int PridejVsechnaMeritka(cad::Object* objekt, cad::Database* db)
{
    // A null object gives 0 here, although PridejMeritko throws for it.
    if (!objekt)
        return 0;
    if (!db)
        db = objekt->database();
    if (!db || db->scaleListDictionary().isNull())
        return 0;
    int pocet = 0;
    // Only new scales count: with five in the list and two of them already on the object, the
    // result is 3 when every addition succeeds.
    for (const auto& [nazev, id] : Meritka(*db))
        if (PridejMeritko(objekt, id))
            ++pocet;
    return pocet;
}

void OdeberMeritka(cad::Database* db)
{
    if (!db)
        VYX_THROW("Předaný ukazatel na databazi (pDb) je null");
    if (db->scaleListDictionary().isNull())
        VYX_THROW("Nelze získat ukazatel na contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)");
    // A scale that the drawing still uses stays.
    std::vector<cad::ObjectId> pouzite{db->currentAnnotationScale()};
    // Scales of all objects that are not erased are collected. An id may be entered repeatedly,
    // which does not affect the lookup below.
    for (cad::ObjectId id : db->allObjects()) {
        const cad::Object* o = db->peek(id);
        if (o && !o->isErased())
            for (cad::ObjectId s : o->scaleContexts())
                pouzite.push_back(s);
    }
    cad::Dictionary* d = nullptr;
    // A list that cannot be opened stays as it is, and the caller gets no error.
    if (db->open(db->scaleListDictionary(), cad::OpenMode::Write, d) != cad::Status::Success)
        return;
    for (const auto& [klic, id] : d->entries())
        if (std::find(pouzite.begin(), pouzite.end(), id) == pouzite.end())
            d->remove(klic);
    d->close();
}

void NaplnSeznamMeritek(SeznamMeritek& seznam, int jednotky)
{
    seznam.Meritka.clear();
    // The key is the number of drawing units for one paper unit. One paper millimetre at 1:100
    // covers 100 mm, which is 0.1 in a drawing in metres and 100 in one in millimetres.
    if (jednotky == 6) {
        seznam.Meritka = {{0.1, L"1:100m"}, {0.15, L"1:150m"}, {0.2, L"1:200m"}, {0.25, L"1:250m"},
                          {0.5, L"1:500m"}, {1.0, L"1:1000m"}, {2.0, L"1:2000m"}};
    } else {
        seznam.Meritka = {{5, L"1:5"},   {10, L"1:10"},   {20, L"1:20"},   {25, L"1:25"},  {50, L"1:50"},
                          {75, L"1:75"}, {100, L"1:100"}, {150, L"1:150"}, {200, L"1:200"}};
    }
}

void ZalozMeritka(SeznamMeritek& seznam, int jednotky)
{
    NaplnSeznamMeritek(seznam, jednotky);
    cad::Database& db = PracovniDatabaze();
    if (db.scaleListDictionary().isNull())
        VYX_THROW("Nelze získat ukazatel na contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)");
    // Read before the dictionary is opened for write, because Meritka opens and closes the same
    // dictionary. Scales added by the loop below are missing from it, which does no harm as the
    // names within a list differ.
    const auto existujici = Meritka(db);
    cad::Dictionary* d = nullptr;
    if (db.open(db.scaleListDictionary(), cad::OpenMode::Write, d) != cad::Status::Success)
        VYX_THROW("Nelze získat ukazatel na objectContextManager");
    for (const auto& [jednotkyVykresu, nazev] : seznam.Meritka) {
        cad::ObjectId nalezene;
        // The search runs to the end, so of several scales with this name the last one is taken.
        for (const auto& [n, id] : existujici)
            if (n == nazev)
                nalezene = id;
        if (!nalezene.isNull()) {
            cad::AnnotationScale* m = nullptr;
            if (db.open(nalezene, cad::OpenMode::Write, m) != cad::Status::Success) {
                d->close();
                VYX_THROW("Nalezený ObjectContext není AnnotationScale");
            }
            // The existing scale gets the listed ratio in place and keeps its id, so references to
            // it stay valid.
            m->set(nazev, 1.0, jednotkyVykresu);
            m->close();
            continue;
        }
        // Keys of the scale list are free; a new one follows the existing numbering.
        std::wstring klic;
        // The search starts at the number of entries and takes the first free key: with A0, A1 and
        // A3 stored it starts at A3, finds it taken and gives A4.
        for (int i = static_cast<int>(d->size());; ++i) {
            wchar_t buf[16];
            std::swprintf(buf, 16, L"A%d", i);
            if (d->get(buf, true).isNull()) {
                klic = buf;
                break;
            }
        }
        auto nove = std::make_unique<cad::AnnotationScale>(nazev, 1.0, jednotkyVykresu);
        // The unique_ptr is handed over to setAt, so a plain pointer is kept to close the new
        // scale afterwards.
        cad::AnnotationScale* p = nove.get();
        if (d->setAt(klic, std::move(nove)) != cad::Status::Success) {
            d->close();
            VYX_THROW("Nelze založit nové měřítko");
        }
        p->close();
    }
    d->close();
}

int NastavAnotativniPodleBloku(cad::Object* reference, bool& anotativni)
{
    anotativni = false;
    auto* ref = dynamic_cast<cad::BlockReference*>(reference);
    // The cast gives null for a null pointer and for an object of another class alike, so 20
    // covers both.
    if (!ref)
        return 20;
    cad::Database* db = ref->database();
    cad::BlockTableRecord* blok = nullptr;
    if (!db || db->open(ref->blockRecord(), cad::OpenMode::Read, blok) != cad::Status::Success)
        return 2;
    const bool anot = blok->isAnnotative();
    // The flag is copied out first, so the definition can be closed before any of the returns
    // below.
    blok->close();
    if (!anot)
        return 2;
    return NastavAnotativni(ref, anotativni) ? 0 : 2;
}
