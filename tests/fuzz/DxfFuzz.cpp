// DXF drawings: any text reads into a database or fails with a message; a drawing that
// was read is written, and what was written reads back and writes the same text again.
#include "FuzzSupport.h"

#include "cad/DrawingFile.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(vxfuzz::bytes(data, size));
    std::unique_ptr<cad::Database> db;
    std::string why;
    if (cad::readDrawingFromString(text, db, &why) != cad::Status::Success) {
        if (why.empty())
            vxfuzz::fault("a drawing was refused without a reason");
        return 0;
    }
    const std::string written = cad::writeDrawingToString(*db);
    std::unique_ptr<cad::Database> again;
    why.clear();
    if (cad::readDrawingFromString(written, again, &why) != cad::Status::Success)
        vxfuzz::fault("a drawing written by the stand-in does not read back: " + why);
    if (cad::writeDrawingToString(*again) != written)
        vxfuzz::fault("a drawing read back is written differently");
    return 0;
}
