// Bitmaps from outside: packed DIBs, icon and cursor images, icon groups and PNG icons
// (LoadDib, DibFromPngIcon), and picture files (LoadDibFileW: the body written as a file;
// flag bits 21 to 23 all set choose it). The first four bytes are the load flags. Any input gives a
// bitmap or a failure with an error code; a loaded bitmap is written as a bitmap file,
// read back and written the same. Then every pixel operation runs on what was loaded (a
// compressed bitmap is kept as it came): none may read or write past its data.
#include "FuzzSupport.h"

#include "_Spolecny/win32util/Dib.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void pixelOperations(w32u::Dib& dib)
{
    using namespace w32u;
    // Whole-picture walks only over pictures of a size a test may walk often.
    if (std::int64_t(dib.header.width) * dib.header.height > (std::int64_t(1) << 22))
        return;
    DibPtr small = CreateDib(DibContext{}, 3, 2, 32);
    GetDibCornerColor(dib);
    DrawDibInto(dib, -1, 1, small.get());
    DrawDibInto(*small, 1, 1, &dib);
    CopyDibRectInto(dib, 0, 0, 3, 2, small.get());
    CopyDibRectInto(*small, 0, 0, 3, 2, &dib);
    AlphaBlendDib(*small, 0, 0, dib, 0, 0, 3, 2);
    AlphaBlendDib(dib, 0, 0, *small, 0, 0, 3, 2);
    StretchDibArea(*small, dib, 0, 0, 7, 5, 0, 0, 3, 2);
    StretchDibArea(dib, *small, 0, 0, 3, 2, 0, 0, 7, 5);
    SmoothDib(dib, 0, 0, 4, 4);
    SetDibPixel(dib, 0xFF0000FFu, dib.header.width - 1, dib.header.height - 1);
    const std::vector<std::uint8_t> mask(
        static_cast<std::size_t>(DibRowLength(dib.header.width, 1)) * static_cast<std::size_t>(dib.header.height), 0x55);
    ApplyDibMask(dib, mask, RGBRef(1, 2, 3) | CLR_OPAQUE_OTHERS);
    TintDib(dib, RGBRef(0, 0, 255), 0);
    ReplaceDibColor(dib, RGBRef(1, 2, 3), RGBRef(4, 5, 6));
    ReplaceStandardGreys(dib);
    CompositeDibOnColor(dib, RGBRef(7, 8, 9));
    if (ui::DC* dc = GetDibMemoryDC(&dib)) {
        dc->fillRect({0, 0, 2, 2}, ui::rgb(10, 20, 30));
        ReleaseDibDC(&dib);
    }
    DibToImage(dib);
}

} // namespace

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
    w32u::DibPtr dib;
    if ((flags & 0xE00000u) == 0xE00000u) {
        // A picture file: one file of this process, rewritten for every input.
        static const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("vyx-dibfuzz-" + std::to_string(::getpid()));
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        }
        dib = w32u::LoadDibFileW(w32u::DibContext{}, file, flags & ~0xE00000u);
        std::error_code ec;
        std::filesystem::remove(file, ec);
    } else if (flags & 0x800000u) {
        dib = w32u::DibFromPngIcon(w32u::DibContext{}, body, flags, flags & 1);
    } else {
        dib = w32u::LoadDib(w32u::DibContext{}, body, flags, &module);
    }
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
    pixelOperations(*dib);
    return 0;
}
