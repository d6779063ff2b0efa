// Saves a small drawing to the file given, as a program saves one, for the tests that
// watch a save from outside (tests/cad/DxfSaveTest.cpp). Prints why a save failed.
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "použití: dxf_ulozeni VYKRES\n");
        return 2;
    }
    cad::Database db;
    cad::BlockTableRecord* ms = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, ms) != cad::Status::Success)
        return 3;
    for (int i = 0; i < 100; ++i) {
        auto line = std::make_unique<cad::Line>(cad::Point3d(i, 0, 0), cad::Point3d(i, 10, 0));
        cad::Line* raw = line.get();
        ms->appendEntity(std::move(line));
        raw->close();
    }
    ms->close();
    std::string why;
    if (cad::writeDrawing(db, os::pathFromUtf8(argv[1]), &why) != cad::Status::Success) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}
