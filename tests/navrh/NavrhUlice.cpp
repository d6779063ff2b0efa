// Writes the street of the design session as a DXF drawing: navrh_ulice <file.dxf>.
#include "Ulice.h"

#include "cad/DrawingFile.h"
#include "os/Paths.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "použití: navrh_ulice výkres.dxf\n");
        return 2;
    }
    cad::Database db;
    ulice::nakresli(db);
    if (cad::writeDrawing(db, os::pathFromUtf8(argv[1])) != cad::Status::Success) {
        std::fprintf(stderr, "výkres nelze zapsat: %s\n", argv[1]);
        return 1;
    }
    return 0;
}
