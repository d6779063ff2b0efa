// Bedding and surround lists of a project file (SerializujUlozeni, _Cut/CVyxPodobjekty):
// any bytes load or fail with an archive error or the system's exception. A loaded list is
// written, read into a new list and written the same again.
#include "FuzzSupport.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"

#include <string>

namespace {

std::string store(CVyxSeznamUlozeni& seznam)
{
    os::Archive ar(os::Archive::Mode::Store);
    SerializujUlozeni(seznam, ar);
    return ar.memory();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int32_t druh : {0, 1}) {
        CVyxSeznamUlozeni seznam(druh);
        os::Archive ar(os::Archive::Mode::Load, std::string(vxfuzz::bytes(data, size)));
        try {
            SerializujUlozeni(seznam, ar);
        } catch (const os::ArchiveError&) {
            continue;
        } catch (const CVyxException& e) {
            if (!*e.what())
                vxfuzz::fault("an error without a message");
            continue;
        }
        const std::string prvni = store(seznam);
        CVyxSeznamUlozeni znovu(druh);
        os::Archive in(os::Archive::Mode::Load, prvni);
        SerializujUlozeni(znovu, in);
        if (store(znovu) != prvni)
            vxfuzz::fault("a written list does not read back the same");
    }
    return 0;
}
