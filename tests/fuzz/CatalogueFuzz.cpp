// Pipe catalogues (*.vxp, the list record of materials and profiles): any bytes load or
// fail with an archive error or the system's exception, and leave the catalogue as it
// was. A loaded catalogue is written, read into a new one, and written the same again.
// The bytes are also read as the list record of a project file (used-only form).
#include "FuzzSupport.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Archive.h"

#include <string>

namespace {

// Loads; false when the catalogue refused the bytes as it documents.
bool load(CVyxSezMaterialu& katalog, const std::string& bytes, bool jenPouzite)
{
    os::Archive ar(os::Archive::Mode::Load, bytes);
    try {
        katalog.Serialize(ar, jenPouzite);
        return true;
    } catch (const os::ArchiveError&) {
    } catch (const CVyxException&) {
    }
    if (katalog.GetPocet() != 0)
        vxfuzz::fault("a failed load changed the catalogue");
    return false;
}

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
    // Questions about damaged values are answered as a user would: OK.
    NastavOdpovedniKatalogu([](const ZpravaKatalogu&) -> uint32_t { return TL_OK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(vxfuzz::bytes(data, size));
    {
        CVyxSezMaterialu katalog;
        if (load(katalog, bytes, false)) {
            const std::string written = store(katalog);
            CVyxSezMaterialu again;
            if (!load(again, written, false))
                vxfuzz::fault("a written catalogue does not load");
            if (store(again) != written)
                vxfuzz::fault("a catalogue read back is written differently");
        }
    }
    CVyxSezMaterialu projekt;
    load(projekt, bytes, true);
    return 0;
}
