// A linetype held in memory (name, dashes with their texts and shapes), read from and
// written to a linetype record; and the host's loading of one linetype from a .lin file.
#pragma once

#include "cad/Database.h"
#include "cad/Geometry.h"
#include "cad/SymbolTables.h"

#include <filesystem>
#include <string>
#include <vector>

class CVyxLTStyl {
public:
    struct Carka {
        double delka = 0.0;   // negative for a gap
        std::wstring text;
        int32_t druh = 0;     // 0 plain, 1 with text, 2 with shape
        int32_t cisloTvaru = 0;
        bool ucsOrientace = false;
        cad::Vector2d posun;
        double rotace = 0.0;
        double meritko = 1.0;
        cad::ObjectId styl;
    };

    CVyxLTStyl() = default;
    // Reads the record; CVyxException "\nStyl čáry neotevřen pro čtení..." when it cannot
    // be opened.
    explicit CVyxLTStyl(cad::ObjectId id);
    explicit CVyxLTStyl(const cad::LinetypeRecord* zaznam);

    // Makes the record in the working drawing (or finds the one of that name, which is
    // kept). On success the record is left open for write (a new one) or read (an
    // existing one) for the caller. Failures are printed and give false.
    bool VytvorVDatabazi(cad::LinetypeRecord*& zaznam);
    // Creates and closes; the null id on failure.
    cad::ObjectId Vytvor();
    cad::ObjectId Vytvor(const std::wstring& novyNazev);
    int NastavDoZaznamu(cad::LinetypeRecord* zaznam) const;

    std::wstring m_strNazev;
    int32_t m_nPocetCarek = 0;
    double m_dDelkaVzoru = 0.0;
    std::vector<Carka> m_Carky;
};

CVyxLTStyl::Carka CtiCarku(const cad::LinetypeRecord* zaznam, int index);
// Writes the dash at the index (the record's dash list grows as needed).
int ZapisCarku(const CVyxLTStyl::Carka& carka, int index, cad::LinetypeRecord* zaznam);

// The host's loading of one linetype of a .lin file (cad::loadLinetype), with the host's
// support folders as the places of shape files.
cad::Status NactiTypCaryZeSouboru(cad::Database& db, const std::wstring& nazev, const std::filesystem::path& soubor);
