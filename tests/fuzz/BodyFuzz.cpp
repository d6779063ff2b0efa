// Point records of the project file (_Cut/CVyxBod, CVyxLomBod, CVyxTerBod with the second
// terrain point, the fittings, manhole and section records they embed): any bytes load or
// fail with an archive error or the system's exception (CVyxEasyExcept for a terrain record
// of a newer program), never anything else. The first byte chooses the point class (even:
// break point, odd: terrain point); the rest is the record, read in a project whose one
// route has the break points of save indices 2 and 3.
// A loaded point is written, read into a new point and written the same again.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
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
        auto* sit = new CVyxSit(projekt.get(), L"S", 1, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"A", L"Ša");
        sit->PridejTrasu(trasa);
        for (double x : {0.0, 10.0}) {
            auto* bod = new CVyxLomBod(cad::Point2d(x, 0.0), trasa);
            if (!trasa->GetLomy().empty()) {
                trasa->GetLomy().back()->SetDalsi(bod);
                bod->SetPredchozi(trasa->GetLomy().back());
            }
            trasa->GetLomy().push_back(bod);
        }
        for (CVyxLomBod* bod : trasa->GetLomy())
            bod->AktualizujVazby();
    }
    CVyxTrasa* trasa = nullptr;
};

Svet* g_svet = nullptr;

// The fixed points only: a record must not take over a point of the route.
void cislujBody()
{
    ClearPointIds();
    int32_t pocitadlo = 1;
    CVyxBod::SerializujBody fce(pocitadlo);
    for (CVyxLomBod* bod : g_svet->trasa->GetLomy())
        fce(bod);
}

std::unique_ptr<CVyxBod> novy(bool terenni)
{
    if (terenni)
        return std::make_unique<CVyxTerBod>();
    return std::make_unique<CVyxLomBod>();
}

bool nacti(CVyxBod& bod, const std::string& data)
{
    os::Archive ar(os::Archive::Mode::Load, data);
    try {
        bod.Serialize(ar);
        return true;
    } catch (const os::ArchiveError&) {
    } catch (const CVyxException& e) {
        if (std::string(e.what()).empty())
            vxfuzz::fault("an exception without a message");
    } catch (const CVyxEasyExcept& e) {
        // A terrain record of a newer program (more than four layers).
        if (!e.GetText() || !*e.GetText())
            vxfuzz::fault("an exception without a message");
    }
    return false;
}

std::string zapis(CVyxBod& bod)
{
    os::Archive ar(os::Archive::Mode::Store);
    bod.Serialize(ar);
    return ar.memory();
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
    const bool terenni = (data[0] & 1) != 0;
    const std::string bytes(vxfuzz::bytes(data + 1, size - 1));
    cislujBody();
    std::unique_ptr<CVyxBod> bod = novy(terenni);
    if (!nacti(*bod, bytes))
        return 0;
    const std::string zapsano = zapis(*bod);
    std::unique_ptr<CVyxBod> znovu = novy(terenni);
    if (!nacti(*znovu, zapsano))
        vxfuzz::fault("a written point record does not load");
    if (zapis(*znovu) != zapsano)
        vxfuzz::fault("a point record read back is written differently");
    return 0;
}
