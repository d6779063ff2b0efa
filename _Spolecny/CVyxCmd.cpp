/*
 * Lets a drawing walk handle entities one id at a time, under a transaction that the functor
 * itself holds and counts. The walk calls ZahajTransakci, then the functor with each id, then
 * UkonciTransakci; transactional openings in between go through DejTransakci, which throws while
 * nothing is open. The functors that replace layers, styles or linetypes first peek at the entity
 * and open it for write only when a pair of ids replaces something on it. Writes ask
 * NaZamceneHladine first, so a locked layer keeps its entities.
 */
#include "_Spolecny/CVyxCmd.h"

#include "_Spolecny/CVyxFunkce.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"

namespace CVyxCmd {

// The database is taken once, here: the functor stays with it even if another drawing becomes the
// working one later.
ProjdiDwgFce::ProjdiDwgFce() : m_pDb(&PracovniDatabaze()) {}

ProjdiDwgFce::~ProjdiDwgFce()
{
    if (m_bTransakce)
        ZrusTransakci();
}

// Levels nest: only the first call starts a transaction in the database, later ones just raise the
// count, so a walk over one block can run inside a walk over many. Each call needs its own
// UkonciTransakci.
void ProjdiDwgFce::ZahajTransakci()
{
    if (!m_bTransakce && m_pDb->startTransaction() == cad::Status::Success)
        m_bTransakce = true;
    ++m_nVnoreni;
}

cad::Database* ProjdiDwgFce::DejTransakci()
{
    if (!m_bTransakce)
        VYX_THROW("Transkace není zahájena");
    return m_pDb;
}

void ProjdiDwgFce::UkonciTransakci()
{
    --m_nVnoreni;
    // Only the outermost end commits. After two starts the count goes 2, 1, 0: the first end
    // leaves the transaction open, the second closes it.
    if (m_nVnoreni < 1 && m_bTransakce) {
        m_pDb->endTransaction();
        m_bTransakce = false;
        m_nVnoreni = 0;
    }
}

// Drops all levels at once, whatever the count. The levels that were open must not be ended
// afterwards, or the count would fall below zero.
void ProjdiDwgFce::ZrusTransakci()
{
    if (m_bTransakce)
        m_pDb->abortTransaction();
    m_bTransakce = false;
    m_nVnoreni = 0;
}

cad::Entity* ProjdiDwgFce::OtevriProCteni(cad::ObjectId id)
{
    cad::Entity* e = nullptr;
    if (DejTransakci()->getObject(id, cad::OpenMode::Read, e) != cad::Status::Success)
        return nullptr;
    return e;
}

// Peeks through m_pDb, so it needs no open transaction. An id that shows no entity, or a layer id
// that shows no layer record, counts as not locked.
bool ProjdiDwgFce::NaZamceneHladine(cad::ObjectId id) const
{
    if (const auto* e = dynamic_cast<const cad::Entity*>(m_pDb->peek(id)))
        if (const auto* h = dynamic_cast<const cad::LayerRecord*>(m_pDb->peek(e->layer())); h && h->isLocked())
            return true;
    return false;
}

cad::Entity* ProjdiDwgFce::OtevriProZapis(cad::ObjectId id)
{
    // Fetched before the lock test, so that a call without a transaction throws instead of
    // answering null.
    cad::Database* db = DejTransakci();
    // The host refuses to change an entity on a locked layer.
    if (NaZamceneHladine(id))
        return nullptr;
    cad::Entity* e = nullptr;
    if (db->getObject(id, cad::OpenMode::Write, e) != cad::Status::Success)
        return nullptr;
    return e;
}

namespace {
// The new id of the first pair whose old id is the current one (null: no pair).
cad::ObjectId Nahrada(const SeznamDvojicId* dvojice, cad::ObjectId soucasne)
{
    // A null list means that nothing of that kind is to be replaced.
    if (dvojice)
        for (const auto& [stare, nove] : *dvojice)
            if (stare == soucasne)
                return nove;
    return {};
}
} // namespace

int ZmenHladinu::operator()(cad::ObjectId idEntity)
{
    // An entity whose layer (and its attributes' layers) stays needs no change: one on a
    // locked layer is no entity that could not be changed.
    if (!PotrebujeZmenu(idEntity))
        return 0;
    cad::Entity* e = OtevriProZapis(idEntity);
    if (!e)
        return -1;
    // A refused setLayer leaves 0; -1 is kept for an entity that could not be opened.
    int vysledek = 0;
    if (cad::ObjectId nova = Nahrada(m_pHladiny, e->layer()); !nova.isNull())
        vysledek = e->setLayer(nova) == cad::Status::Success ? 1 : 0;
    // A reference's attributes are no entities of the block record and the walk never
    // meets them: each follows the pair of its own layer, whether the reference moved or
    // not, or it would stand on the old layer when that is erased.
    if (auto* reference = dynamic_cast<cad::BlockReference*>(e))
        for (cad::ObjectId idAtributu : reference->attributes()) {
            // Peeked first, so an attribute whose layer has no pair is not opened for write.
            const auto* atribut = dynamic_cast<const cad::Entity*>(DejTransakci()->peek(idAtributu));
            if (!atribut)
                continue;
            const cad::ObjectId nova = Nahrada(m_pHladiny, atribut->layer());
            if (nova.isNull())
                continue;
            cad::Entity* zapis = OtevriProZapis(idAtributu);
            if (zapis && zapis->setLayer(nova) == cad::Status::Success)
                vysledek = 1;
        }
    return vysledek;
}

bool ZmenHladinu::PotrebujeZmenu(cad::ObjectId idEntity)
{
    cad::Database* db = DejTransakci();
    const auto* e = dynamic_cast<const cad::Entity*>(db->peek(idEntity));
    // An id that shows no entity counts as needing a change: the caller then tries to open it, and
    // a failure is reported as -1 instead of passing as untouched.
    if (!e)
        return true;
    if (!Nahrada(m_pHladiny, e->layer()).isNull())
        return true;
    if (const auto* reference = dynamic_cast<const cad::BlockReference*>(e))
        for (cad::ObjectId idAtributu : reference->attributes())
            if (const auto* a = dynamic_cast<const cad::Entity*>(db->peek(idAtributu));
                a && !Nahrada(m_pHladiny, a->layer()).isNull())
                return true;
    return false;
}

// A -1 from the reference itself outlasts its attributes, while one replaced attribute raises 0 to
// 1.
int ZmenTS_DS_MLS::operator()(cad::ObjectId idEntity)
{
    int vysledek = Zmen(idEntity);
    // A reference's attributes are no entities of the block record and the walk never
    // meets them: their text styles and linetypes are replaced here, or they would keep
    // the old records that are erased after the walk.
    if (const auto* reference = dynamic_cast<const cad::BlockReference*>(DejTransakci()->peek(idEntity)))
        for (cad::ObjectId idAtributu : reference->attributes())
            if (Zmen(idAtributu) == 1 && vysledek != -1)
                vysledek = 1;
    return vysledek;
}

int ZmenTS_DS_MLS::Zmen(cad::ObjectId idEntity)
{
    const cad::Object* nahled = DejTransakci()->peek(idEntity);
    // Nothing of it replaced: no change, also on a locked layer.
    if (!PotrebujeZmenu(nahled))
        return 0;
    cad::Entity* e = nullptr;
    int vysledek = 0;
    // The opening waits until a branch needs it and is not repeated once it succeeds: the linetype
    // step reuses the entity that a style branch has opened.
    auto otevri = [&]() -> bool {
        if (!e)
            e = OtevriProZapis(idEntity);
        return e != nullptr;
    };
    // A style without a pair leaves vysledek alone, so a 1 from the text style survives when the
    // multileader style stays.
    auto nahrad = [&](const SeznamDvojicId* dvojice, cad::ObjectId soucasne, auto nastav) {
        cad::ObjectId nove = Nahrada(dvojice, soucasne);
        if (!nove.isNull())
            vysledek = nastav(nove) == cad::Status::Success ? 1 : 0;
    };
    if (dynamic_cast<const cad::Multileader*>(nahled)) {
        if (!otevri())
            return -1;
        // The static_cast holds because the peeked object of the same id has just passed the
        // dynamic_cast.
        auto* m = static_cast<cad::Multileader*>(e);
        nahrad(m_pTS, m->textStyle(), [m](cad::ObjectId id) { return m->setTextStyle(id); });
        nahrad(m_pMLS, m->style(), [m](cad::ObjectId id) { return m->setStyle(id); });
    } else if (dynamic_cast<const cad::Attribute*>(nahled)) {
        if (!otevri())
            return -1;
        auto* a = static_cast<cad::Attribute*>(e);
        nahrad(m_pTS, a->textStyle(), [a](cad::ObjectId id) { return a->setTextStyle(id); });
    } else if (dynamic_cast<const cad::MText*>(nahled)) {
        if (!otevri())
            return -1;
        auto* t = static_cast<cad::MText*>(e);
        nahrad(m_pTS, t->textStyle(), [t](cad::ObjectId id) { return t->setTextStyle(id); });
    } else if (dynamic_cast<const cad::Dimension*>(nahled)) {
        if (!otevri())
            return -1;
        auto* d = static_cast<cad::Dimension*>(e);
        nahrad(m_pTS, d->textStyleOverride(), [d](cad::ObjectId id) { return d->setTextStyleOverride(id); });
        nahrad(m_pDS, d->dimensionStyle(), [d](cad::ObjectId id) { return d->setDimensionStyle(id); });
    }
    const auto* entita = dynamic_cast<const cad::Entity*>(nahled);
    if (entita) {
        // The linetype belongs to cad::Entity itself, so this step follows for all the kinds above
        // and is the only one for an entity without such styles, for example a line.
        cad::ObjectId novy = Nahrada(m_pLT, entita->linetype());
        if (!novy.isNull()) {
            if (!otevri())
                return -1;
            return e->setLinetype(novy) == cad::Status::Success ? 1 : 0;
        }
    }
    return vysledek;
}

// Must test the same properties against the same lists as Zmen: one replaced there but not tested
// here would keep its old record, because Zmen returns 0 before reaching it. A null object gives
// false.
bool ZmenTS_DS_MLS::PotrebujeZmenu(const cad::Object* nahled) const
{
    auto nahrazuje = [](const SeznamDvojicId* dvojice, cad::ObjectId soucasne) {
        return !Nahrada(dvojice, soucasne).isNull();
    };
    if (const auto* m = dynamic_cast<const cad::Multileader*>(nahled)) {
        if (nahrazuje(m_pTS, m->textStyle()) || nahrazuje(m_pMLS, m->style()))
            return true;
    } else if (const auto* a = dynamic_cast<const cad::Attribute*>(nahled)) {
        if (nahrazuje(m_pTS, a->textStyle()))
            return true;
    } else if (const auto* t = dynamic_cast<const cad::MText*>(nahled)) {
        if (nahrazuje(m_pTS, t->textStyle()))
            return true;
    } else if (const auto* d = dynamic_cast<const cad::Dimension*>(nahled)) {
        if (nahrazuje(m_pTS, d->textStyleOverride()) || nahrazuje(m_pDS, d->dimensionStyle()))
            return true;
    }
    const auto* entita = dynamic_cast<const cad::Entity*>(nahled);
    return entita && nahrazuje(m_pLT, entita->linetype());
}

int CNajdiBlokRefs::operator()(cad::ObjectId idEntity)
{
    cad::Database* db = DejTransakci();
    if (!dynamic_cast<const cad::BlockReference*>(db->peek(idEntity)))
        return 0;
    cad::BlockReference* ref = nullptr;
    if (db->getObject(idEntity, cad::OpenMode::Read, ref) != cad::Status::Success)
        return -1;
    // A set id takes precedence and the name is then ignored. Either of the reference's two
    // records may be the wanted one.
    if (!m_idBloku.isNull()) {
        if (ref->blockRecord() != m_idBloku && ref->dynamicBlockRecord() != m_idBloku)
            return 0;
        if (m_pNalezene)
            m_pNalezene->push_back(idEntity);
        return 1;
    }
    cad::BlockTableRecord* blok = nullptr;
    if (cad::Status s = db->getObject(ref->dynamicBlockRecord(), cad::OpenMode::Read, blok); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze otevřít definici bloku pro čtení", static_cast<int>(s));
    std::wstring nazev = blok->name();
    NaVelkaPismena(nazev);
    // With m_strNazev "OKNO", a block "Okno_1" matches only when m_bCastNazvu is set, a block
    // "okno" in both modes.
    const bool shoda = m_bCastNazvu ? nazev.find(m_strNazev) != std::wstring::npos : nazev == m_strNazev;
    if (!shoda)
        return 0;
    if (m_pNalezene)
        m_pNalezene->push_back(idEntity);
    return 1;
}

// Tries the transaction first, then a direct opening in the database for an entity that the
// transaction did not yield or that was not erased through it.
int VymazVsechnyEntity::operator()(cad::ObjectId idEntity)
{
    if (cad::Entity* e = OtevriProZapis(idEntity); e && e->erase() == cad::Status::Success)
        return 1;
    // The user's lock holds: the direct opening below would get past it.
    if (NaZamceneHladine(idEntity))
        return -1;
    cad::Object* o = nullptr;
    if (m_pDb->open(idEntity, cad::OpenMode::Write, o) != cad::Status::Success)
        return -1;
    const bool ok = o->erase() == cad::Status::Success;
    // Opened outside the transaction, so it is closed by hand, also when the erase was refused.
    o->close();
    return ok ? 1 : -1;
}

} // namespace CVyxCmd
