// The existing-network record of a project file (CVyxXSit::Serialize with its node and
// segment records, _Cut/CVyxXSite.cpp), read into a network of a project with one numbered
// material. Any bytes load or fail with an archive error or the system's exception with a
// message. A loaded network keeps its invariants (every segment in the lists of its two
// nodes, every node in the map under its point), is written, read into a new network and
// written the same again.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/VyxGlobals.h"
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
    }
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
    return 0;
}
