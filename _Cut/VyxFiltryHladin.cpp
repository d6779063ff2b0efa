/*
 * Builds a small tree of layer filters in the current drawing and collects the layers of picked
 * entities. VytvorFiltryHladin reads the drawing's whole filter tree, changes it in memory and
 * writes it back whole, so filters it does not touch travel along. Running it again refreshes the
 * expressions instead of adding doubles.
 */
#include "_Cut/VyxFiltryHladin.h"

#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxPredpony.h"
#include "_Spolecny/CVyxSet.h"
#include "cad/Entity.h"
#include "cad/LayerFilters.h"
#include "host/Host.h"
#include "os/Text.h"

#include <cstdio>

namespace {

// The child of exactly that name (case counts), created when missing; its expression set.
cad::LayerFilter& filtr(cad::LayerFilter& rodic, const std::wstring& nazev)
{
    const std::wstring vyraz = VyrazFiltruHladin(nazev);
    if (cad::LayerFilter* f = rodic.findChild(nazev)) {
        f->expression = vyraz;
        return *f;
    }
    return rodic.addChild(nazev, vyraz);
}

} // namespace

// The name "P_KD" gives NAME=="P_KD*"; the filter of the bare prefix P therefore also covers the
// layers of its children.
std::wstring VyrazFiltruHladin(const std::wstring& nazev) { return L"NAME==\"" + nazev + L"*\""; }

const cad::LayerFilter* NajdiFiltrHladin(const cad::LayerFilter& rodic, const std::wstring& nazev)
{
    for (const cad::LayerFilter& dite : rodic.children) {
        if (dite.name == nazev)
            return &dite;
        // A match below an earlier child wins over a later sibling of the same name; the result
        // points into the caller's tree.
        if (const cad::LayerFilter* f = NajdiFiltrHladin(dite, nazev))
            return f;
    }
    return nullptr;
}

void VytvorFiltryHladin()
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* doc = h ? h->documents().current() : nullptr;
    if (!doc || !doc->hasDatabase())
        return;
    cad::Database& db = doc->database();

    cad::LayerFilterTree strom;
    if (const cad::Status s = cad::readLayerFilters(db, strom); s != cad::Status::Success) {
        TiskniNaPrikazovyRadek(L"\ngetFilters selhalo: " + os::fromUtf8(cad::statusText(s)));
        return;
    }
    const std::wstring p = AktivniPredpony().DejPredponu();
    // This reference lies among the root's children; the loop adds only to rodic's own children,
    // so it stays valid.
    cad::LayerFilter& rodic = filtr(strom.root, p);
    for (const wchar_t* slovo : {L"KD", L"KS", L"VODA", L"PLYN"})
        filtr(rodic, p + L"_" + slovo);

    if (const cad::Status s = cad::writeLayerFilters(db, strom); s != cad::Status::Success) {
        TiskniNaPrikazovyRadek(L"\nsetFilters selhalo: " + os::fromUtf8(cad::statusText(s)));
        return;
    }
    // The report names the prefix whose filters were made, not always "KR".
    TiskniNaPrikazovyRadek(L"\nVytvořen/aktualizován strom filtrů: " + p + L" -> " + p + L"_*.");
}

bool VyberHladinyZEntit(std::set<cad::ObjectId>& hladiny)
{
    hladiny.clear();
    host::SelectionResult r = host::editor().select(host::SelectionMode::Ordinary);
    if (r.status != host::Result::Normal || r.set.empty())
        return false;
    cad::Database& db = PracovniDatabaze();
    for (std::size_t i = 0; i < r.set.length(); ++i) {
        cad::Entity* e = nullptr;
        // An entity that does not open is passed over and the others still count; the layer is
        // read before the close.
        if (db.open(r.set.name(i), cad::OpenMode::Read, e) != cad::Status::Success || !e)
            continue;
        hladiny.insert(e->layer());
        e->close();
    }
    return !hladiny.empty();
}
