// The project file as a whole (CVyxCut::Serialize in _Cut/CVyxCutSoubor.cpp, with every
// record it holds). The first byte's bit 0 chooses a merge into a project that holds a
// network and an existing network of its own; the rest is the file. A file that ends with
// its checksum gets the sum of its bytes as they came, so that the mutations reach the
// records behind the check; bit 1 leaves the sum as it came, for the check itself. Any bytes load or
// fail with an archive error, the system's exception with a message, or a terrain
// record's plain-text error. A loaded project is written and read back twice; the
// second and the third write agree.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"
#include "ui/Prompter.h"

#include <memory>
#include <string>

namespace {

struct Svet : vxfuzz::ModelWorld {
    Svet() { pridejMaterial(); }

    // The project as after opening nothing: no networks, records or tables.
    void vyprazdni()
    {
        projekt->ClearModified(0xFFFFFFFF);
        projekt->VymazProjekt();
        projekt->DoplnVychoziUlozeni();
        pridejMaterial();
        ClearPointIds();
    }
    // What a merge meets: a network and an existing network of the names a file has most
    // often.
    void naplnProMerge()
    {
        auto* sit = new CVyxSit(projekt.get(), L"S", 8, 0);
        projekt->PridejSit(sit);
        auto* trasa = new CVyxTrasa(sit, L"Řad 1", L"a");
        sit->PridejTrasu(trasa);
        trasa->PridejLom(cad::Point2d(0.0, 0.0));
        trasa->PridejLom(cad::Point2d(10.0, 0.0));
        auto* xsit = new CVyxXSit(projekt.get(), L"X", 8, 0);
        projekt->PridejXSit(xsit);
        xsit->VlozUsek(new CVyxXUsek(xsit, cad::Point2d(0.0, 5.0), cad::Point2d(10.0, 5.0)));
    }
    std::string zapis()
    {
        os::Archive ar(os::Archive::Mode::Store);
        projekt->Serialize(ar);
        return ar.memory();
    }
    // False when the read failed as the reader may fail.
    bool nacti(std::string_view data, bool slucovani)
    {
        projekt->SetRezimSlucovani(slucovani);
        os::Archive ar(os::Archive::Mode::Load, std::string(data));
        try {
            projekt->Serialize(ar);
        } catch (const os::ArchiveError&) {
            return false;
        } catch (const CVyxException& e) {
            if (!*e.what())
                vxfuzz::fault("an error without a message");
            return false;
        } catch (const CVyxEasyExcept& e) {
            if (!*e.GetText())
                vxfuzz::fault("an error without a message");
            return false;
        }
        return true;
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
    if (size == 0)
        return 0;
    // The warnings of this input are answered and forgotten with it: the world's prompter
    // keeps every question and would grow over a long run.
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
    }};
    const bool slucovani = (data[0] & 1) != 0;
    std::string soubor(vxfuzz::bytes(data + 1, size - 1));
    if ((data[0] & 2) == 0)
        vxfuzz::sPlatnymSouctem(soubor);
    g_svet->vyprazdni();
    if (slucovani)
        g_svet->naplnProMerge();
    const bool nacteno = g_svet->nacti(soubor, slucovani);
    // Whatever was read stays a model that can be written or refused whole.
    std::string prvni;
    try {
        prvni = g_svet->zapis();
    } catch (const CVyxException& e) {
        // Only a project without a designed network is refused.
        if (nacteno && !g_svet->projekt->GetPotomci().empty())
            vxfuzz::fault("a loaded project cannot be written");
        (void)e;
        g_svet->vyprazdni();
        return 0;
    }
    if (nacteno) {
        // The first read completes defaults (the kind's material of an existing network,
        // label layers) that the bytes did not hold: from the second write on, every
        // write must read back the same.
        std::string druhy;
        for (int kolo = 0; kolo < 2; ++kolo) {
            g_svet->vyprazdni();
            if (!g_svet->nacti(kolo == 0 ? prvni : druhy, false))
                vxfuzz::fault("a written project does not read back");
            const std::string zapsany = g_svet->zapis();
            if (kolo == 1 && zapsany != druhy)
                vxfuzz::fault("a written project does not read back the same");
            druhy = zapsany;
        }
    }
    g_svet->vyprazdni();
    return 0;
}
