// The designed network's own record (CVyxSit::SerializeSit, with its children's records),
// the service connection's own record (CVyxPripojka::SerializePripojka) and the casing's
// record (CVyxChranicka::Serialize), read in a project with one numbered material and one
// water network whose route has three points in the point map. The first byte chooses the
// record. Any bytes load or fail with an archive error or the system's
// exception with a message. A loaded record is written, read into a new object and written
// the same again.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <memory>
#include <string>

namespace {

struct Svet : vxfuzz::ModelWorld {
    Svet()
    {
        pridejMaterial();
        sit = new CVyxSit(projekt.get(), L"S", 8, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"Řad 1", L"a");
        sit->PridejTrasu(trasa);
        for (int i = 0; i < 3; ++i) {
            CVyxLomBod* bod = trasa->PridejLom(cad::Point2d(10.0 * i, 0.0));
            bod->SetIndexUlozeni(i + 1);
        }
    }
    // The joint points a connection record may name.
    void naplnMapuBodu()
    {
        ClearPointIds();
        for (CVyxLomBod* bod : trasa->GetLomy())
            g_pointIds[bod->GetIndexUlozeni()] = bod;
    }
    CVyxSit* sit = nullptr;
    CVyxTrasa* trasa = nullptr;
};

Svet* g_svet = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_svet) {
        vxfuzz::privateRegistry();
        g_svet = new Svet();
    }
    if (size == 0)
        return 0;
    const std::string_view vstup = vxfuzz::bytes(data + 1, size - 1);
    g_svet->naplnMapuBodu();
    if (data[0] & 2) {
        vxfuzz::kolo<CVyxChranicka>(
            vstup, [] { return std::make_unique<CVyxChranicka>(g_svet->trasa); },
            [](CVyxChranicka& c, os::Archive& ar) { c.Serialize(ar); });
    } else if (data[0] & 1) {
        vxfuzz::kolo<CVyxSit>(
            vstup, [] { return std::make_unique<CVyxSit>(g_svet->projekt.get()); },
            [](CVyxSit& s, os::Archive& ar) { s.SerializeSit(ar); });
    } else {
        vxfuzz::kolo<CVyxPripojka>(
            vstup, [] { return std::make_unique<CVyxPripojka>(g_svet->sit); },
            [](CVyxPripojka& p, os::Archive& ar) { p.SerializePripojka(ar); });
    }
    ClearPointIds();
    return 0;
}
