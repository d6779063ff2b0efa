// Linetype files (.lin): any bytes parse into headers, each well formed or with its
// error; every name is found again, and the definitions answer their questions.
#include "FuzzSupport.h"

#include "cad/LinetypeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cad::LinetypeFile file;
    file.parse(vxfuzz::bytes(data, size));
    for (const cad::LinetypeEntry& e : file.entries()) {
        if (!e.ok() && e.error.empty())
            vxfuzz::fault("a malformed linetype without a reason");
        const cad::LinetypeLookup found = file.find(e.definition.name);
        if (found.status == cad::LinetypeStatus::NameNotFound)
            vxfuzz::fault("a linetype header is not found by its own name");
        if (found.status != cad::LinetypeStatus::Ok && found.message.empty())
            vxfuzz::fault("a failed lookup without a message");
        if (e.ok()) {
            (void)e.definition.patternLength();
            (void)e.definition.hasShapes();
            (void)e.definition.hasTexts();
        }
    }
    (void)file.names();
    return 0;
}
