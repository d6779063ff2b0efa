// The model's base records of a project file: the terrain record (CVyxTer::Serialize) and
// the pipe-like and container records (CVyxBaseUsek / CVyxBaseCont, read into a route of a
// water network in a project with one numbered material). The first byte chooses the
// record. Any bytes load or fail with an archive error, the system's exception with a
// message, or (terrain) the plain-text error of a newer file. A loaded record is written,
// read into a new object and written the same again.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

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
    }
    CVyxSit* sit = nullptr;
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
    if (data[0] & 1) {
        vxfuzz::kolo<CVyxTrasa>(
            vstup, [] { return std::make_unique<CVyxTrasa>(g_svet->sit, ccTrasa); },
            [](CVyxTrasa& t, os::Archive& ar) { t.Serialize(ar); }, true);
    } else {
        vxfuzz::kolo<CVyxTer>(
            vstup, [] { return std::make_unique<CVyxTer>(); }, [](CVyxTer& t, os::Archive& ar) { t.Serialize(ar); },
            true);
        // A record that loaded goes into a map and is found there again.
        os::Archive ar(os::Archive::Mode::Load, std::string(vstup));
        auto ter = std::make_unique<CVyxTer>();
        try {
            ter->Serialize(ar);
        } catch (...) {
            return 0;
        }
        MapaTerenu mapa;
        CVyxTer* vlozeny = mapa.Vloz(ter);
        if (mapa.Najdi(vlozeny->GetPoloha()) != vlozeny)
            vxfuzz::fault("a stored terrain record is not found at its position");
    }
    return 0;
}
