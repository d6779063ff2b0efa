// The *.cut import (_Cut/OrdevoImport.cpp): the bytes are a file, parsed line by line
// (code page 1250) and imported into a project that holds a network of its own with a
// route whose terrain records carry heights. Any bytes import or fail with the system's
// exception with a message; a failed import leaves the project's networks and terrain
// records exactly as they were; a successful one adds the two networks.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/OrdevoImport.h"
#include "_Spolecny/CVyxFunkce.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Svet : vxfuzz::ModelWorld {
    // The project as the file meets it: one network, one route on the file's usual
    // coordinates, heights on its terrain records.
    void priprav()
    {
        projekt->ClearModified(0xFFFFFFFF);
        projekt->VymazProjekt();
        projekt->DoplnVychoziUlozeni();
        auto* sit = new CVyxSit(projekt.get(), L"Vlastní", SIT_VODA, 0);
        projekt->PridejSit(sit);
        auto* trasa = new CVyxTrasa(sit, L"1", L"a");
        sit->PridejTrasu(trasa);
        trasa->PridejLom(cad::Point2d(0.0, 0.0));
        trasa->PridejLom(cad::Point2d(30.0, 0.0));
        trasa->GetLomy().front()->GetTer()->SetVyska(0, 250.0, TER_UZIVATEL);
        trasa->GetLomy().back()->GetTer()->SetVyska(1, 249.0, TER_3D);
    }

    using Tereny = std::vector<std::tuple<double, double, std::vector<double>>>;
    Tereny tereny() const
    {
        Tereny vysledek;
        for (const auto& [poloha, ter] : projekt->GetTereny()) {
            std::vector<double> v;
            for (int i = 0; i < POCET_VRSTEV_TERENU; ++i) {
                v.push_back(ter->GetVyska(i));
                v.push_back(ter->GetPriznak(i));
            }
            vysledek.emplace_back(poloha.x, poloha.y, v);
        }
        return vysledek;
    }
};

Svet* g_svet = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_svet) {
        vxfuzz::privateRegistry();
        g_svet = new Svet();
    }
    Svet& svet = *g_svet;
    svet.priprav();
    RadkyCut radky;
    try {
        radky = RozeberCut(vxfuzz::bytes(data, size));
    } catch (const CVyxException& e) {
        if (!*e.what())
            vxfuzz::fault("an error without a message");
        return 0;
    }
    const Svet::Tereny predtim = svet.tereny();
    const int64_t siti = svet.projekt->GetPocet();
    try {
        ImportujCutSVyjimkou(*svet.projekt, radky);
    } catch (const CVyxException& e) {
        if (!*e.what())
            vxfuzz::fault("an error without a message");
        if (svet.projekt->GetPocet() != siti)
            vxfuzz::fault("a failed import left a network in the project");
        if (svet.tereny() != predtim)
            vxfuzz::fault("a failed import changed the terrain records");
        return 0;
    }
    if (svet.projekt->GetPocet() != siti + 2)
        vxfuzz::fault("an import did not add its two networks");
    return 0;
}
