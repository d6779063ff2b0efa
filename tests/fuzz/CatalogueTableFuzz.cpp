// The table of the standard pipe catalogue (CSV): any bytes are a catalogue or a fault of
// the table with its line. A catalogue made from a table is written, read back and
// written the same again.
#include "FuzzSupport.h"

#include "TabulkaKatalogu.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Archive.h"

#include <string>

namespace {

std::string store(CVyxSezMaterialu& katalog)
{
    os::Archive ar(os::Archive::Mode::Store);
    katalog.Serialize(ar, false);
    return ar.memory();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxfuzz::privateRegistry();
    // As in the generator: a question of the catalogue is a fault of the table.
    NastavOdpovedniKatalogu([](const ZpravaKatalogu&) -> uint32_t { throw ChybaTabulky("the catalogue asked"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVyxSezMaterialu katalog;
    try {
        NactiTabulkuKatalogu(vxfuzz::bytes(data, size), katalog);
    } catch (const ChybaTabulky& e) {
        if (e.what()[0] == '\0')
            vxfuzz::fault("a fault of the table without a reason");
        return 0;
    }
    const std::string written = store(katalog);
    CVyxSezMaterialu again;
    try {
        os::Archive ar(os::Archive::Mode::Load, written);
        again.Serialize(ar, false);
    } catch (const std::exception& e) {
        vxfuzz::fault(std::string("a catalogue made from a table does not read back: ") + e.what());
    }
    if (store(again) != written)
        vxfuzz::fault("a catalogue made from a table is written differently after reading");
    return 0;
}
