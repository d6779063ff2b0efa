// The existing-network record of a project file (CVyxXSit::Serialize with its node and
// segment records, _Cut/CVyxXSite.cpp), read into a network of a project with one numbered
// material. Any bytes load or fail with an archive error or the system's exception with a
// message. A loaded network keeps its invariants (every segment in the lists of its two
// nodes, every node in the map under its point), is written, read into a new network and
// written the same again. The loaded network then joins the project, whose route crosses
// it, and the crossing detection links both sides symmetrically; when the network goes,
// no designed record keeps a link to it.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct Svet : vxfuzz::ModelWorld {
    Svet()
    {
        pridejMaterial();
        // A route zigzagging over the seeds' coordinates and crossing itself.
        auto* sit = new CVyxSit(projekt.get(), L"Voda", SIT_VODA, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"Řad", L"a");
        sit->PridejTrasu(trasa);
        for (const cad::Point2d& p : {cad::Point2d(-1000, -1000), cad::Point2d(1000, 1000), cad::Point2d(1000, -1000),
                                      cad::Point2d(-1000, 1000), cad::Point2d(0, -5), cad::Point2d(0.5, 5)})
            trasa->PridejLom(p);
    }
    CVyxTrasa* trasa = nullptr;
};

Svet* g_svet = nullptr;

std::string zapis(CVyxXSit& sit)
{
    os::Archive ar(os::Archive::Mode::Store);
    sit.Serialize(ar);
    return ar.memory();
}

void zkontroluj(const CVyxXSit& sit)
{
    for (const CVyxXUsek* usek : sit.GetUseky()) {
        const CVyxXUzel* a = usek->GetZacatek();
        const CVyxXUzel* b = usek->GetKonec();
        if (!a || !b || sit.NajdiUzel(a->GetBod()) != a || sit.NajdiUzel(b->GetBod()) != b)
            vxfuzz::fault("a segment's node is not in the map");
        const auto pocet = [&](const CVyxXUzel* n) {
            return std::count(n->GetUseky().begin(), n->GetUseky().end(), usek);
        };
        if (a == b ? pocet(a) != 2 : (pocet(a) != 1 || pocet(b) != 1))
            vxfuzz::fault("a segment does not stand in its nodes' lists");
    }
    for (const auto& [bod, uzel] : sit.GetUzly())
        if (uzel->GetUseky().empty())
            vxfuzz::fault("a node without segments");
}

// Every designed record of the world's route with its partners.
template <class F>
void projdiZaznamy(F&& f)
{
    for (CVyxLomBod* l : g_svet->trasa->GetLomy()) {
        if (auto* x = dynamic_cast<CVyxXis*>(l->GetXis()))
            f(x);
        if (CVyxUsek* u = l->GetVlastniUsek())
            for (CVyxTerBod* t : u->GetBody())
                if (auto* x = dynamic_cast<CVyxXis*>(t->GetXis()))
                    f(x);
    }
}

void krizeni(std::unique_ptr<CVyxXSit> sit)
{
    CVyxXSit* vlozena = sit.get();
    try {
        g_svet->projekt->PridejXSit(vlozena);
    } catch (const CVyxException&) {
        return;
    }
    sit.release();
    g_svet->projekt->GenerujKrizeni(true);
    for (const CVyxXUsek* usek : vlozena->GetUseky()) {
        const auto* x = dynamic_cast<const CVyxXis*>(usek->GetXis());
        if (!x)
            continue;
        for (CVyxXis* g : x->GetKrizeni()) {
            if (!g->JePropojeno(x))
                vxfuzz::fault("a crossing link one way only");
            if (CVyxBod* bod = g->GetBod())
                x->GetVyska(bod->GetTer());
        }
    }
    g_svet->projekt->SmazXSit(vlozena);
    projdiZaznamy([](CVyxXis* x) {
        for (CVyxXis* p : x->GetKrizeni())
            if (!p->GetBod())
                vxfuzz::fault("a link to a deleted existing network");
    });
    g_svet->projekt->ClearModified(0xFFFFFFFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_svet) {
        vxfuzz::privateRegistry();
        g_svet = new Svet();
    }
    auto sit = std::make_unique<CVyxXSit>(g_svet->projekt.get());
    os::Archive ar(os::Archive::Mode::Load, std::string(vxfuzz::bytes(data, size)));
    try {
        sit->Serialize(ar);
    } catch (const os::ArchiveError&) {
        return 0;
    } catch (const CVyxException& e) {
        if (!*e.what())
            vxfuzz::fault("an error without a message");
        return 0;
    }
    zkontroluj(*sit);
    const std::string prvni = zapis(*sit);
    auto znovu = std::make_unique<CVyxXSit>(g_svet->projekt.get());
    os::Archive in(os::Archive::Mode::Load, prvni);
    znovu->Serialize(in);
    zkontroluj(*znovu);
    if (zapis(*znovu) != prvni)
        vxfuzz::fault("a written record does not read back the same");
    krizeni(std::move(sit));
    return 0;
}
