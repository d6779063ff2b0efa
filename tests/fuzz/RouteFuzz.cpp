// The route's records of the project file: the route record (_Cut/CVyxTrasa, with its
// interval lists, casings and profile settings) and the profile settings record
// (_Cut/CVyxRez) alone. Any bytes load or fail with an archive error or the system's
// exception with a message. The first byte chooses: even the profile settings of a route,
// odd a route read into a water network, with four break points of the loading form under
// the save indices 2 to 5 (those the record does not take are freed after it).
// A loaded record is written, read again and written the same; profile settings read hold
// scales of at least 1.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct Svet : vxfuzz::ModelWorld {
    Svet()
    {
        sit = new CVyxSit(projekt.get(), L"S", 8, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"A", L"a.");
        sit->PridejTrasu(trasa);
    }
    CVyxSit* sit = nullptr;
    CVyxTrasa* trasa = nullptr;
};

Svet* g_svet = nullptr;

void zkontrolujZpravu(const char* text)
{
    if (!text || !*text)
        vxfuzz::fault("an exception without a message");
}

template <class F>
bool nacti(const std::string& data, F&& f)
{
    os::Archive ar(os::Archive::Mode::Load, data);
    try {
        f(ar);
        return true;
    } catch (const os::ArchiveError&) {
    } catch (const CVyxException& e) {
        zkontrolujZpravu(e.what());
    }
    return false;
}

template <class F>
std::string zapis(F&& f)
{
    os::Archive ar(os::Archive::Mode::Store);
    f(ar);
    return ar.memory();
}

// Four break points of the loading form under the save indices 2-5; what a route does not
// take is freed after the route.
struct Body {
    Body()
    {
        ClearPointIds();
        for (int32_t i = 2; i <= 5; ++i) {
            auto* bod = new CVyxLomBod();
            bod->SetIndexUlozeni(i);
            g_pointIds[i] = bod;
            body.push_back(bod);
        }
    }
    // Before the route goes: the points it did not take.
    std::vector<CVyxLomBod*> volne() const
    {
        std::vector<CVyxLomBod*> v;
        for (CVyxLomBod* bod : body)
            if (!bod->GetParent())
                v.push_back(bod);
        return v;
    }
    std::vector<CVyxLomBod*> body;
};

std::string jednaTrasa(const std::string& data, bool& nacteno)
{
    Body body;
    std::string zapsano;
    std::vector<CVyxLomBod*> volne;
    {
        CVyxTrasa trasa(g_svet->sit, ccTrasa);
        nacteno = nacti(data, [&](os::Archive& ar) { trasa.Serialize(ar); });
        if (nacteno)
            zapsano = zapis([&](os::Archive& ar) { trasa.Serialize(ar); });
        volne = body.volne();
    }
    for (CVyxLomBod* bod : volne)
        delete bod;
    ClearPointIds();
    return zapsano;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxfuzz::privateRegistry();
    static Svet svet;
    g_svet = &svet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_svet)
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size == 0)
        return 0;
    const bool trasa = (data[0] & 1) != 0;
    const std::string bytes(vxfuzz::bytes(data + 1, size - 1));
    if (!trasa) {
        CVyxRez rez(g_svet->trasa);
        if (!nacti(bytes, [&](os::Archive& ar) { rez.Serialize(ar); }))
            return 0;
        // The profile divides by both scales.
        if (rez.m_iMeritkoX < 1 || rez.m_iMeritkoY < 1)
            vxfuzz::fault("profile settings read with a scale below 1");
        const std::string zapsano = zapis([&](os::Archive& ar) { rez.Serialize(ar); });
        CVyxRez znovu(g_svet->trasa);
        if (!nacti(zapsano, [&](os::Archive& ar) { znovu.Serialize(ar); }))
            vxfuzz::fault("written profile settings do not load");
        if (zapis([&](os::Archive& ar) { znovu.Serialize(ar); }) != zapsano)
            vxfuzz::fault("profile settings read back are written differently");
        return 0;
    }
    bool nacteno = false;
    const std::string zapsano = jednaTrasa(bytes, nacteno);
    if (!nacteno)
        return 0;
    bool znovu = false;
    if (jednaTrasa(zapsano, znovu) != zapsano || !znovu)
        vxfuzz::fault("a route record read back is written differently");
    return 0;
}
