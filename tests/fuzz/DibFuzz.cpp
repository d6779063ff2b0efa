// Bitmaps from outside: packed DIBs, icon and cursor images, icon groups and PNG icons
// (LoadDib, DibFromPngIcon). The first four bytes are the load flags. Any input gives a
// bitmap or a failure with an error code; a loaded bitmap is written as a bitmap file,
// read back and written the same.
#include "FuzzSupport.h"

#include "_Spolecny/win32util/Dib.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t flags = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    std::span<const std::uint8_t> body(data + 4, size - 4);
    w32u::DibModule module;
    // An icon group may name images 1 and 2: both are the body itself.
    module.resources[{w32u::RT_ICON, 1}] = std::vector<std::uint8_t>(body.begin(), body.end());
    module.resources[{w32u::RT_CURSOR, 2}] = std::vector<std::uint8_t>(body.begin(), body.end());
    w32u::SetLastErrorValue(0);
    w32u::DibPtr dib = (flags & 0x800000u) ? w32u::DibFromPngIcon(w32u::DibContext{}, body, flags, flags & 1)
                                           : w32u::LoadDib(w32u::DibContext{}, body, flags, &module);
    if (!dib) {
        if (w32u::GetLastErrorValue() == 0)
            vxfuzz::fault("a refused bitmap without an error code");
        return 0;
    }
    const std::vector<std::uint8_t> file = w32u::DibFileBytes(*dib);
    if (file.empty())
        return 0;
    w32u::DibPtr back = w32u::LoadDib(w32u::DibContext{}, std::span(file).subspan(14), 0);
    if (!back)
        vxfuzz::fault("a written bitmap does not read back");
    if (w32u::DibFileBytes(*back) != file)
        vxfuzz::fault("a bitmap read back is written differently");
    return 0;
}
