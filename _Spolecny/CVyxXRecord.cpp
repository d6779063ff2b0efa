/*
 * Stores values and item lists as records in a dictionary under the drawing's named objects, and
 * attaches extended data to single objects. The typed writers wrap one value in a one-item list
 * and hand it to ZapisXRecord; the typed readers go through PrvniPolozka, which insists on the
 * group code the writer used. KlicXRecord builds the key for both sides, so a value is found only
 * under the same name and group. Extended data grows item by item through PridejXData, under the
 * application name that RegistrujAplikaci enters in the drawing.
 */
#include "_Spolecny/CVyxXRecord.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"

#include <memory>

namespace {

// The chain of the key, or false on any failure (no message).
bool CtiRetez(const std::wstring& klic, cad::ItemList& rb)
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* doc = h ? h->documents().current() : nullptr;
    if (!doc || !doc->hasDatabase())
        return false;
    cad::Database& db = doc->database();
    cad::Dictionary* nod = nullptr;
    if (db.open(db.namedObjectsDictionary(), cad::OpenMode::Read, nod) != cad::Status::Success)
        return false;
    cad::Dictionary* vyx = nullptr;
    cad::Status s = db.open(nod->get(_VYXU_XREC_NAME), cad::OpenMode::Read, vyx);
    // Closed before the status is tested, so the parent dictionary does not stay open on either
    // path; the same holds for vyx below.
    nod->close();
    if (s != cad::Status::Success)
        return false;
    cad::Xrecord* x = nullptr;
    s = db.open(vyx->get(klic), cad::OpenMode::Read, x);
    vyx->close();
    if (s != cad::Status::Success)
        return false;
    rb = x->items();
    x->close();
    // An empty record counts as not found, which lets PrvniPolozka take the front item without a
    // check of its own.
    return !rb.empty();
}

// The first item of the variable when it is of the kind; throws when it is of another.
bool PrvniPolozka(const wchar_t* nazev, const wchar_t* skupina, int kod, cad::Item& polozka)
{
    cad::ItemList rb;
    if (!CtiRetez(KlicXRecord(nazev, skupina), rb))
        return false;
    // A missing variable is an ordinary false, but one stored under another code throws: a value
    // written by ZapisXRecordDouble (40) and read by CtiXRecordInt (90) ends here. The typed
    // readers do not catch it.
    if (rb.front().code != kod)
        VYX_THROW("Očekávaný typ proměnné XRecord neodpovídá");
    polozka = rb.front();
    return true;
}

bool ZapisJednu(const wchar_t* nazev, const wchar_t* skupina, cad::Item polozka)
{
    cad::ItemList rb{std::move(polozka)};
    return ZapisXRecord(KlicXRecord(nazev, skupina), std::move(rb));
}

} // namespace

// Name "A" in group "G" gives "G_A", and a null group gives just "A". An empty group still adds
// the underscore, giving "_A".
std::wstring KlicXRecord(const wchar_t* nazev, const wchar_t* skupina)
{
    std::wstring klic;
    if (skupina) {
        klic = skupina;
        klic += L"_";
    }
    klic += nazev ? nazev : L"";
    return klic;
}

bool ZapisXRecord(const std::wstring& klic, cad::ItemList&& rb)
{
    // The list is taken over before anything can fail, so the caller's items are gone even when
    // false is returned.
    cad::ItemList data = std::move(rb);
    try {
        cad::Database& db = PracovniDatabaze();
        cad::Dictionary* nod = nullptr;
        if (db.open(db.namedObjectsDictionary(), cad::OpenMode::Write, nod) != cad::Status::Success)
            VYX_THROW("Nepodařilo se otevřít AcDbDictionary");
        cad::Dictionary* vyx = nullptr;
        cad::ObjectId idVyx = nod->get(_VYXU_XREC_NAME);
        if (idVyx.isNull() || db.open(idVyx, cad::OpenMode::Write, vyx) != cad::Status::Success) {
            auto novy = std::make_unique<cad::Dictionary>();
            // Ownership goes to the parent dictionary in setAt, so the raw pointer is kept to go
            // on working with the new object. The same is done for the record below.
            cad::Dictionary* pNovy = novy.get();
            if (nod->setAt(_VYXU_XREC_NAME, std::move(novy)) != cad::Status::Success) {
                nod->close();
                VYX_THROW("Nepodařilo se vytvořit XRecord v AcDbDictionary");
            }
            vyx = pNovy;
        }
        nod->close();
        auto xrec = std::make_unique<cad::Xrecord>();
        cad::Xrecord* pX = xrec.get();
        if (vyx->setAt(klic, std::move(xrec)) != cad::Status::Success) {
            vyx->close();
            VYX_THROW("Nepodařilo se vytvořit záznam XRecord v AcDbDictionary");
        }
        vyx->close();
        // A refused item list only gives false, while the failures thrown above are also shown to
        // the user.
        const bool ok = pX->setItems(std::move(data)) == cad::Status::Success;
        pX->close();
        return ok;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    return false;
}

// The group codes here (90, 70, 1, 40, 10) must stay equal to those the matching readers pass to
// PrvniPolozka, or reading a stored value throws.
bool ZapisXRecordInt(const wchar_t* n, int32_t h, const wchar_t* s) { return ZapisJednu(n, s, cad::Item::integer(90, h)); }
bool ZapisXRecordBool(const wchar_t* n, bool h, const wchar_t* s) { return ZapisJednu(n, s, cad::Item::integer(70, h ? 1 : 0)); }
bool ZapisXRecordText(const wchar_t* n, const std::wstring& h, const wchar_t* s) { return ZapisJednu(n, s, cad::Item::text(1, h)); }
bool ZapisXRecordDouble(const wchar_t* n, double h, const wchar_t* s) { return ZapisJednu(n, s, cad::Item::real(40, h)); }
bool ZapisXRecordBod(const wchar_t* n, const cad::Point3d& h, const wchar_t* s) { return ZapisJednu(n, s, cad::Item::point(10, h)); }

bool CtiXRecord(const std::wstring& klic, cad::ItemList& rb)
{
    return CtiRetez(klic, rb);
}

bool CtiXRecordData(const wchar_t* nazev, cad::ItemList& rb, const wchar_t* skupina)
{
    return CtiRetez(KlicXRecord(nazev, skupina), rb);
}

bool CtiXRecordInt(const wchar_t* nazev, int32_t& hodnota, const wchar_t* skupina)
{
    cad::Item p;
    if (!PrvniPolozka(nazev, skupina, 90, p))
        return false;
    // Reached only when the value was found, so hodnota keeps the caller's default otherwise; the
    // other typed readers work the same way.
    hodnota = static_cast<int32_t>(p.asInteger());
    return true;
}

bool CtiXRecordBool(const wchar_t* nazev, bool& hodnota, const wchar_t* skupina)
{
    cad::Item p;
    if (!PrvniPolozka(nazev, skupina, 70, p))
        return false;
    hodnota = static_cast<int16_t>(p.asInteger()) != 0;
    return true;
}

bool CtiXRecordText(const wchar_t* nazev, std::wstring& hodnota, const wchar_t* skupina)
{
    cad::Item p;
    if (!PrvniPolozka(nazev, skupina, 1, p))
        return false;
    hodnota = p.asText();
    return true;
}

bool CtiXRecordDouble(const wchar_t* nazev, double& hodnota)
{
    // Without a group the value is looked up under "Cut_DlgNivAuto_" followed by the name, so it
    // must have been written with that group.
    return CtiXRecordDouble(nazev, hodnota, L"Cut_DlgNivAuto");
}

bool CtiXRecordDouble(const wchar_t* nazev, double& hodnota, const wchar_t* skupina)
{
    cad::Item p;
    if (!PrvniPolozka(nazev, skupina, 40, p))
        return false;
    hodnota = p.asReal();
    return true;
}

bool CtiXRecordBod(const wchar_t* nazev, cad::Point3d& hodnota, const wchar_t* skupina)
{
    cad::Item p;
    if (!PrvniPolozka(nazev, skupina, 10, p))
        return false;
    hodnota = p.asPoint();
    return true;
}

bool CtiPredponuVykresu(std::wstring& predpona)
{
    // Name and group must stay the same as in ZapisPredponuDoVykresu, or the stored prefix is no
    // longer found.
    return CtiXRecordText(XREC_PREDPONA, predpona, XREC_SKUPINA_PILVERANDO);
}

bool ZapisPredponuDoVykresu(const std::wstring& predpona)
{
    return ZapisXRecordText(XREC_PREDPONA, predpona, XREC_SKUPINA_PILVERANDO);
}

// Erases the entry of that name from the named objects. When there is none, an empty dictionary is
// first put under the name and then erased, so a missing entry can still end in true.
bool SmazSlovnik(const std::wstring& nazev)
{
    try {
        cad::Database& db = PracovniDatabaze();
        cad::Dictionary* nod = nullptr;
        if (db.open(db.namedObjectsDictionary(), cad::OpenMode::Write, nod) != cad::Status::Success)
            VYX_THROW("Nepodařilo se otevřít AcDbDictionary");
        cad::Object* o = nullptr;
        cad::ObjectId id = nod->get(nazev);
        if (id.isNull() || db.open(id, cad::OpenMode::Write, o) != cad::Status::Success) {
            auto novy = std::make_unique<cad::Dictionary>();
            cad::Object* pNovy = novy.get();
            if (nod->setAt(nazev, std::move(novy)) != cad::Status::Success) {
                nod->close();
                VYX_THROW("Nepodařilo se vytvořit XRecord v AcDbDictionary");
            }
            o = pNovy;
        }
        nod->close();
        const bool ok = o->erase() == cad::Status::Success;
        o->close();
        return ok;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    return false;
}

int PridejRetezecRb(const wchar_t* text, cad::ItemList& rb, int kodSkupiny)
{
    // A null text is stored as an empty one, because a string cannot be built from a null pointer.
    rb.push_back(cad::Item::text(kodSkupiny, text ? text : L""));
    return 0;
}

void PridejRealRb(double hodnota, cad::ItemList& rb, int kodSkupiny)
{
    rb.push_back(cad::Item::real(kodSkupiny, hodnota));
}

namespace {
bool PridejXData(cad::Object* objekt, cad::Item polozka)
{
    if (!objekt)
        return false;
    // The stand-in keeps an application's items without its 1001 name item.
    cad::ItemList rb = objekt->xdata(VYXU_APLIKACE);
    // The existing items are read, extended and written back as one list, so the new item lands
    // behind them and the order of calls is the order of the data.
    rb.push_back(std::move(polozka));
    return objekt->setXdata(VYXU_APLIKACE, std::move(rb)) == cad::Status::Success;
}
} // namespace

bool PridejXDataText(cad::Object* objekt, const std::wstring& text)
{
    return PridejXData(objekt, cad::Item::text(1000, text));
}

bool PridejXDataInt(cad::Object* objekt, int32_t hodnota, int kodSkupiny)
{
    // Group 1070 holds a 16-bit number, so a larger value loses its upper bits: 70000 would be
    // stored as 4464. Wider values belong under 1071.
    if (kodSkupiny == 1070)
        return PridejXData(objekt, cad::Item::integer(1070, static_cast<int16_t>(hodnota)));
    return PridejXData(objekt, cad::Item::integer(kodSkupiny, hodnota));
}

// Looks for a 1070 item followed directly by two 1071 items: in 1000, 1070 = 2, 1071 = 15, 1071 =
// 30 it gives druh 2, prvni 15 and druhy 30. The first 1070 decides; if its two followers do not
// fit, the search stops and the outputs stay unchanged. PridejXDataInt must therefore be called in
// that order.
bool CtiXDataInt(const cad::Object* objekt, int16_t& druh, int32_t& prvni, int32_t& druhy)
{
    if (!objekt)
        return false;
    const cad::ItemList rb = objekt->xdata(VYXU_APLIKACE);
    for (std::size_t i = 0; i < rb.size(); ++i) {
        if (rb[i].code != 1070)
            continue;
        if (i + 2 >= rb.size() || rb[i + 1].code != 1071 || rb[i + 2].code != 1071)
            return false;
        druh = static_cast<int16_t>(rb[i].asInteger());
        prvni = static_cast<int32_t>(rb[i + 1].asInteger());
        druhy = static_cast<int32_t>(rb[i + 2].asInteger());
        return true;
    }
    return false;
}

bool RegistrujAplikaci()
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* t = nullptr;
    if (db.open(db.regAppTable(), cad::OpenMode::Write, t) != cad::Status::Success)
        return false;
    // A name already in the table counts as success, so repeated calls add nothing.
    bool ok = t->has(VYXU_APLIKACE);
    if (!ok) {
        auto app = std::make_unique<cad::RegAppRecord>(VYXU_APLIKACE);
        cad::RegAppRecord* p = app.get();
        ok = t->add(std::move(app)) == cad::Status::Success;
        // The record was handed over to the table, so p may be used only when the table accepted
        // it.
        if (ok)
            p->close();
    }
    t->close();
    return ok;
}
