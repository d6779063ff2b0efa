// Functors of the drawing walker: the abstract base with its transaction, and the
// concrete ones that move entities between layers, replace styles and linetypes, find
// block references and erase entities.
#pragma once

#include "_Spolecny/CVyxSet.h"

#include "cad/Database.h"
#include "cad/Entity.h"

#include <list>
#include <string>
#include <vector>

namespace CVyxCmd {

class ProjdiDwgFce {
public:
    ProjdiDwgFce();
    // Aborts a transaction that is still open (a walk cut short leaves no change).
    ~ProjdiDwgFce();
    ProjdiDwgFce(const ProjdiDwgFce&) = delete;
    ProjdiDwgFce& operator=(const ProjdiDwgFce&) = delete;

    // 1 changed or found, 0 untouched, -1 could not be handled.
    virtual int operator()(cad::ObjectId idEntity) = 0;

    void ZahajTransakci();
    // The database whose transaction is open; CVyxException "Transkace není zahájena".
    cad::Database* DejTransakci();
    void UkonciTransakci();
    void ZrusTransakci();

    cad::Database* Databaze() const { return m_pDb; }
    int Vnoreni() const { return m_nVnoreni; }
    bool JeTransakce() const { return m_bTransakce; }

protected:
    // Opens the entity for write through the transaction; null when it cannot be had,
    // which includes an entity on a locked layer.
    cad::Entity* OtevriProZapis(cad::ObjectId id);
    cad::Entity* OtevriProCteni(cad::ObjectId id);
    // The entity stands on a locked layer.
    bool NaZamceneHladine(cad::ObjectId id) const;

    bool m_bTransakce = false;
    cad::Database* m_pDb;
    int m_nVnoreni = 0;
};

class ZmenHladinu : public ProjdiDwgFce {
public:
    int operator()(cad::ObjectId idEntity) override;
    const SeznamDvojicId* m_pHladiny = nullptr;

private:
    // The entity or one of its attributes stands on a layer that a pair replaces.
    bool PotrebujeZmenu(cad::ObjectId idEntity);
};

class ZmenTS_DS_MLS : public ProjdiDwgFce {
public:
    ZmenTS_DS_MLS(const SeznamDvojicId* mls, const SeznamDvojicId* ts, const SeznamDvojicId* ds,
                  const SeznamDvojicId* lt)
        : m_pMLS(mls), m_pTS(ts), m_pDS(ds), m_pLT(lt) {}
    int operator()(cad::ObjectId idEntity) override;
    const SeznamDvojicId* m_pMLS;
    const SeznamDvojicId* m_pTS;
    const SeznamDvojicId* m_pDS;
    const SeznamDvojicId* m_pLT;

private:
    // One entity (or attribute) of its own.
    int Zmen(cad::ObjectId idEntity);
    // A pair replaces one of its styles or its linetype.
    bool PotrebujeZmenu(const cad::Object* nahled) const;
};

class CNajdiBlokRefs : public ProjdiDwgFce {
public:
    int operator()(cad::ObjectId idEntity) override;
    std::wstring m_strNazev;          // compared as given: pass it upper-cased
    bool m_bCastNazvu = false;
    cad::ObjectId m_idBloku;
    std::vector<cad::ObjectId>* m_pNalezene = nullptr;
};

class VymazVsechnyEntity : public ProjdiDwgFce {
public:
    int operator()(cad::ObjectId idEntity) override;
};

} // namespace CVyxCmd
