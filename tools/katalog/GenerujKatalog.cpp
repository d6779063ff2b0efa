// Builds a catalogue file from a CSV table of materials and their profiles:
//     generuj_katalog <table.csv> <catalogue.vxp>
// The table's format is described at its top and in README.md beside this file. Any fault
// of the table stops the tool with the line number, so a bad table never yields a file.
#include "TabulkaKatalogu.h"

#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generuj_katalog <table.csv> <catalogue.vxp>\n");
        return 2;
    }
    // No one to answer questions during a build: any question is a fault of the table.
    NastavOdpovedniKatalogu([](const ZpravaKatalogu& z) -> uint32_t {
        throw ChybaTabulky("the catalogue asked: " + os::toUtf8(z.instrukce + L" " + z.text));
    });

    const std::filesystem::path tabulka = os::pathFromUtf8(argv[1]);
    // A folder opens for reading and reads as an empty table.
    if (os::isFolder(tabulka)) {
        std::fprintf(stderr, "%s: is a folder, not a table\n", argv[1]);
        return 1;
    }
    std::ifstream vstup(tabulka, std::ios::binary);
    if (!vstup) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream obsah;
    obsah << vstup.rdbuf();
    CVyxSezMaterialu katalog;
    try {
        NactiTabulkuKatalogu(obsah.str(), katalog);
    } catch (const ChybaTabulky& e) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.Radek(), e.what());
        return 1;
    }
    try {
        katalog.ZapisSoubor(os::pathFromUtf8(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    std::printf("%s: %zu materials\n", argv[2], katalog.GetPocet());
    return 0;
}
