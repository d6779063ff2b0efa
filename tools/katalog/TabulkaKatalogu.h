// The table of the standard pipe catalogue (UTF-8 CSV; its format is in README.md beside
// this file) read into a catalogue.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class CVyxSezMaterialu;

// A fault of the table, with its 1-based line.
class ChybaTabulky : public std::runtime_error {
public:
    explicit ChybaTabulky(const std::string& co, int radek = 0) : std::runtime_error(co), m_iRadek(radek) {}
    int Radek() const { return m_iRadek; }

private:
    int m_iRadek;
};

// Reads the whole table into an empty catalogue and checks that every material has
// profiles. Throws ChybaTabulky at the first fault; the catalogue then holds what was read
// before it. The catalogue's questions go to its answerer (VyxKatalogZpravy.h), which the
// caller sets.
void NactiTabulkuKatalogu(std::string_view text, CVyxSezMaterialu& katalog);
