// The annotation tables of a project file (SerializujTabulkyPopisu) and the interval lists
// of a route (SerializujSeznamyUseku, _Cut/CVyxPodobjekty), in a project whose tables hold
// a few items. The first byte chooses the record (bit 0) and the switch "K.ú. podle
// pozemku" (bit 1). Any bytes load or fail with an archive error or the system's exception
// with a message. A loaded record is written, read into empty objects and written the same
// again.
#include "FuzzSupport.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <functional>
#include <memory>
#include <string>

namespace {

struct Svet {
    Svet()
    {
        host::HostOptions o;
        o.settingsStore = std::make_unique<host::MemorySettingsStore>();
        hostitel = std::make_unique<host::Host>(std::move(o));
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        auto* sit = new CVyxSit(projekt.get(), L"S", 8, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"T", L"t");
        sit->PridejTrasu(trasa);
    }
    void naplnTabulky()
    {
        CVyxTabulkyPopisu& t = projekt->GetTabulkyPopisu();
        t.Vymaz();
        for (const wchar_t* text : {L"asfalt", L"---", L"Zeleň"})
            PridejPolozkuTabulky(t[0], text);
        PridejPolozkuTabulky(t[1], L"12/3");
        PridejPolozkuTabulky(t[2], L"Brno");
    }
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
    }};
    std::unique_ptr<host::Host> hostitel;
    std::unique_ptr<CVyxCut> projekt;
    CVyxTrasa* trasa = nullptr;
};

Svet* g_svet = nullptr;

std::string zapisTabulky(CVyxTabulkyPopisu& t)
{
    os::Archive ar(os::Archive::Mode::Store);
    SerializujTabulkyPopisu(t, ar);
    return ar.memory();
}

std::string zapisSeznamy(SeznamyUseku& s)
{
    os::Archive ar(os::Archive::Mode::Store);
    SerializujSeznamyUseku(s, ar);
    return ar.memory();
}

bool nacti(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const os::ArchiveError&) {
    } catch (const CVyxException& e) {
        if (!*e.what())
            vxfuzz::fault("an error without a message");
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (!g_svet) {
        vxfuzz::privateRegistry();
        g_svet = new Svet();
    }
    const bool seznamy = data[0] & 1;
    const bool prepinac = (data[0] & 2) != 0;
    const std::string vstup(vxfuzz::bytes(data + 1, size - 1));
    g_svet->naplnTabulky();
    CVyxTabulkyPopisu& tabulky = g_svet->projekt->GetTabulkyPopisu();
    tabulky.bObecPodlePozemku = prepinac;

    if (seznamy) {
        SeznamyUseku s = VytvorSeznamyUseku(g_svet->trasa, false);
        os::Archive ar(os::Archive::Mode::Load, vstup);
        if (!nacti([&] { SerializujSeznamyUseku(s, ar); }))
            return 0;
        const std::string prvni = zapisSeznamy(s);
        SeznamyUseku znovu = VytvorSeznamyUseku(g_svet->trasa, false);
        os::Archive in(os::Archive::Mode::Load, prvni);
        SerializujSeznamyUseku(znovu, in);
        if (zapisSeznamy(znovu) != prvni)
            vxfuzz::fault("written interval lists do not read back the same");
        return 0;
    }

    tabulky.Vymaz();
    os::Archive ar(os::Archive::Mode::Load, vstup);
    if (!nacti([&] { SerializujTabulkyPopisu(tabulky, ar); }))
        return 0;
    const std::string prvni = zapisTabulky(tabulky);
    tabulky.Vymaz();
    os::Archive in(os::Archive::Mode::Load, prvni);
    SerializujTabulkyPopisu(tabulky, in);
    if (zapisTabulky(tabulky) != prvni)
        vxfuzz::fault("written tables do not read back the same");
    return 0;
}
