// The rows of one tree-list whose item data are model objects: when an object goes, every
// row that carries it goes at once (CVyxPozorovatelZaniku), quietly, before the object's
// memory is freed, and the caret moves to a row that stays.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"

#include <unordered_map>

namespace treelist {
struct NmHdr;
}

class CRadkyObjektu {
public:
    explicit CRadkyObjektu(const treelist::CTreeListCtrl& strom) : m_Strom(strom) {}
    CRadkyObjektu(const CRadkyObjektu&) = delete;
    CRadkyObjektu& operator=(const CRadkyObjektu&) = delete;

    // Every notice of the tree comes here before its owner sees it: false while rows go for
    // an object that goes (the owner hears nothing of it: a selection notice would make it
    // read the rows' objects, and those may be half destroyed). Rows the owner deletes
    // itself are noted.
    bool Propust(const treelist::NmHdr& hlavicka);

    // Every row that carries the object goes, with the rows below it; the caret that went
    // moves to a row still selected, else (`nahradit`) to the next row beside it, the one
    // before, the parent. A list whose selected row binds edits to its object (what was typed
    // goes to the row losing the selection) moves no caret. True when a row went. The object
    // is only compared, never read.
    bool Pust(const void* objekt, bool nahradit = true);

    // Rows go for an object now.
    bool Pousti() const { return m_nPousti > 0; }

private:
    // Every row's item data, by one walk of the tree.
    void Indexuj();

    const treelist::CTreeListCtrl& m_Strom;
    // Item data to rows. Kept between objects: a bulk deletion walks the tree once. A row the
    // owner deletes makes it stale, a row added changes the count; either way it is built
    // again at the next object. Rows that went with a parent stay listed: a handle is checked
    // before it is used.
    std::unordered_multimap<treelist::LParam, unsigned> m_Index;
    unsigned m_nPocet = 0;
    bool m_bPlatny = false;
    int m_nPousti = 0;
};
