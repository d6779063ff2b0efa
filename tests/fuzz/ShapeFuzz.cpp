// Shape files in their text form (.shp): any bytes are a shape file or Malformed with a
// message; the strokes of every shape can be drawn, and shapes are found by name and
// number.
#include "FuzzSupport.h"

#include "cad/LinetypeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cad::ShapeFile file;
    const cad::LinetypeStatus status = file.parse(vxfuzz::bytes(data, size));
    if (status != cad::LinetypeStatus::Ok) {
        if (file.message().empty())
            vxfuzz::fault("a malformed shape file without a message");
        return 0;
    }
    for (const cad::ShapeDefinition& s : file.shapes()) {
        if (!file.find(s.number) || !file.find(s.name))
            vxfuzz::fault("a shape is not found by its own number or name");
        (void)file.strokes(s.number);
    }
    return 0;
}
