// The setting-out table's column flags and the small helpers of the route's table and
// report lines (CVyxTrasaVystupy.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

class CVyxTabulka;
struct RadekTabulky;

// Column flags of the setting-out table (the same bits choose the CSV fields).
enum : int32_t {
    SOUR_PROHODIT = 0x1,   // with SOUR_XY: |y|, |x| (the national grid's quadrant)
    SOUR_NAZEV = 0x2,
    SOUR_XY = 0x4,
    SOUR_PT = 0x8,
    SOUR_UT = 0x10,
    SOUR_HTU = 0x20,
    SOUR_NIVELETA = 0x40,
    SOUR_STANICENI = 0x80,
    SOUR_VSECHNY_BODY = 0x10000,  // else the first and the last break point only
};

// The short name of a route: from its last blank (included) to the end; the whole name
// without a blank.
std::wstring KratkyNazev(const std::wstring& nazev);
// A number as a stream writes it by default (six significant digits), decimal comma.
std::wstring CisloProudu(double hodnota);
// A new row of the table with at least that many empty cells (code 4).
RadekTabulky& RadekSBunkami(CVyxTabulka& tabulka, std::size_t pocet);
// Cell i of the row: the number printed with the format, grouped in thousands (code 4);
// throws "Překročena velikost předaného bufferu" when it does not fit.
void NastavCisloBunky(RadekTabulky& radek, std::size_t index, double hodnota, const wchar_t* format);
// The terrain layer's name in the excavation report.
const wchar_t* NazevVrstvyVykopu(int vrstva);

// What the plan page sets up around the setting-out table: the title "Tabulka souřadnic"
// and the columns of the flags (header, width, code 4), in the table's order.
void PripravTabulkuSouradnic(CVyxTabulka& tabulka, int32_t sloupce);
// The CSV's header line of the flags ("OznLomu;X;Y;Staničení;PT;UT;HTU;Niveleta;").
void HlavickaSouradnicDoCsv(int32_t sloupce, std::wostream& proud);
