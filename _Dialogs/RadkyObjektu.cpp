/*
 * Deletes from a tree-list the rows whose item data equal a given object pointer, without the
 * owner hearing of it. Pust finds the rows in an index that Indexuj builds by walking the tree,
 * and rebuilds it only when it is stale or the row count differs. Propust has to see the tree's
 * notifications first: it silences those sent while Pust deletes, and marks the index stale for
 * deletions made by others.
 */
#include "_Dialogs/RadkyObjektu.h"

#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"

#include <vector>

using namespace treelist;

bool CRadkyObjektu::Propust(const NmHdr& hlavicka)
{
    // Deletions made by Pust leave here, before the stale mark, so its own work does not cost a
    // new walk.
    if (m_nPousti > 0)
        return false;
    if (hlavicka.code == TVN_DELETEITEMW)
        m_bPlatny = false;
    return true;
}

void CRadkyObjektu::Indexuj()
{
    m_Index.clear();
    unsigned p = m_Strom.GetRootItem();
    // Goes to the first child, else the next sibling, else climbs until some ancestor has a
    // sibling. Climbing past a top-level row makes p zero, which ends both loops.
    while (p != 0) {
        m_Index.emplace(m_Strom.SendMessage(TLM_GETITEMDATA, 0, p), p);
        unsigned dalsi = m_Strom.GetChildItem(p);
        while (dalsi == 0 && p != 0) {
            dalsi = m_Strom.GetNextSiblingItem(p);
            if (dalsi == 0)
                p = m_Strom.GetParentItem(p);
        }
        p = dalsi;
    }
    m_nPocet = m_Strom.GetCount();
    m_bPlatny = true;
}

bool CRadkyObjektu::Pust(const void* objekt, bool nahradit)
{
    if (!objekt || !m_Strom.GetSafeHwnd())
        return false;
    const unsigned pocet = m_Strom.GetCount();
    if (pocet == 0) {
        // The common case of a bulk deletion: the trees were emptied first.
        if (!m_Index.empty())
            m_Index.clear();
        m_nPocet = 0;
        m_bPlatny = true;
        return false;
    }
    if (!m_bPlatny || pocet != m_nPocet)
        Indexuj();
    const auto klic = reinterpret_cast<LParam>(objekt);
    const auto [od, po] = m_Index.equal_range(klic);
    if (od == po)
        return false;
    // The handles are copied out because the erase below invalidates the iterators.
    std::vector<unsigned> radky;
    for (auto it = od; it != po; ++it)
        radky.push_back(it->second);
    m_Index.erase(klic);

    // Counts up for the length of this scope and down on every way out, an exception included, so
    // the tree cannot stay silenced.
    struct Pousteni {
        int& n;
        explicit Pousteni(int& pocitadlo) : n(pocitadlo) { ++n; }
        ~Pousteni() { --n; }
    } pousteni(m_nPousti);
    bool odesel = false;
    for (unsigned radek : radky) {
        // Gone with a parent row meanwhile, or the handle given to another row.
        if (m_Strom.SendMessage(TLM_GETITEMDATA, 0, radek) != klic)
            continue;
        unsigned nahrada = 0;
        const unsigned kurzor = m_Strom.GetSelectedItem();
        bool kurzorOdchazi = false;
        // The caret may stand on the row itself or anywhere below it; both go with the row, so the
        // search climbs from the caret.
        for (unsigned p = kurzor; p != 0; p = m_Strom.GetParentItem(p))
            if (p == radek) {
                kurzorOdchazi = true;
                break;
            }
        if (kurzorOdchazi) {
            // Chosen before the deletion, since a deleted row can no longer be asked for its
            // neighbours.
            nahrada = m_Strom.GetNextSiblingItem(radek);
            if (nahrada == 0)
                nahrada = m_Strom.GetNextItem(radek, TVGN_PREVIOUS);
            if (nahrada == 0)
                nahrada = m_Strom.GetParentItem(radek);
        }
        // Read while the row still exists, so that the caret lands in the same column of its new
        // row.
        const auto sloupec = static_cast<WParam>(m_Strom.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
        m_Strom.DeleteItem(radek);
        odesel = true;
        if (kurzorOdchazi && m_Strom.GetSelectedItem() == 0) {
            // Rows still selected keep the selection; else the row beside takes it.
            const unsigned vybrana = m_Strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED);
            const unsigned nova = vybrana != 0 ? vybrana : nahradit ? nahrada : 0u;
            if (nova != 0)
                m_Strom.SendMessage(TLM_SELECTCELL, sloupec, nova);
        }
    }
    // Noting the new count keeps the index valid for the next object, even when rows below went
    // too.
    m_nPocet = m_Strom.GetCount();
    return odesel;
}
