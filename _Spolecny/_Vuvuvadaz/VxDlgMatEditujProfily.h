// The profile table of the material editor: what a cell shows and how an edited cell is
// checked against the DN table and stored. The dialog's handlers (members of
// CVxDlgMatEdituj, VxDlgMatEditujProfily.cpp) build on these; they need no window.
#pragma once

#include <cstdint>
#include <string>

class CVyxProfil;

// Columns of the table.
enum SloupecProfilu : int {
    SLP_PROFIL = 0,   // the label; the tree list asks for it with column -1
    SLP_OD = 1,
    SLP_STENA = 2,
    SLP_ID = 3,       // inner diameter, the inside height for other shapes than the circle
    SLP_DN = 4,
    SLP_SIRKA = 5,
    SLP_POCET = 6,
};

// The values of a profile that the table edits (the outer diameter is not stored).
struct RozmeryProfilu {
    float vnitrni = 0.0f;
    float stena = 0.0f;
    uint32_t sirka = 0;

    float Vnejsi() const { return vnitrni + 2.0f * stena; }
    static RozmeryProfilu Z(const CVyxProfil& profil);
};

// The answer of the cell check: refused with the error text, or the values to store.
struct KontrolaBunkyProfilu {
    bool prijato = true;
    std::wstring chyba;
    RozmeryProfilu rozmery;
};

extern const wchar_t* const CHYBA_TRUBKA_BEZ_DIRY;   // wall too thick for the outer diameter
extern const wchar_t* const CHYBA_PRUMER_NEODPOVIDA_DN;
extern const wchar_t* const CHYBA_CHYBNY_VSTUP;         // a value beyond single precision

// The nominal diameters of the rows before and after a DN index; only rows 2 to 26 have
// the DN rule (false for the others).
bool SousedniDN(int32_t dn, float& predchozi, float& nasledujici);

// The check of a value typed into column 1, 2, 3 or 5 of a profile of the DN index, with
// the profile's values before the edit. Other columns are accepted unchanged. A refusal
// keeps the values before the edit.
KontrolaBunkyProfilu KontrolujBunkuProfilu(int32_t dn, const RozmeryProfilu& puvodni, int sloupec, double hodnota);

// The commit of an edited text into column 1, 2, 3 or 5 (after a successful check, which
// has already stored its values: the commit then leaves them).
RozmeryProfilu PouzijBunkuProfilu(const RozmeryProfilu& puvodni, int sloupec, const std::wstring& text);

// A cell's text as the table shows it; column -1 is the label.
std::wstring TextBunkyProfilu(const CVyxProfil& profil, int sloupec, bool kruh);

// The texts read as the edits write them ('.' as the decimal point, no locale); a text
// that is no number reads as 0. Whole numbers saturate at the int range.
double CtiDesetinneCislo(const std::wstring& text);
int32_t CtiCeleCislo(const std::wstring& text);
// A number cut towards zero to an int (saturated; undefined gives 0) and kept bit for bit
// in the unsigned width, as the table shows it again ("%i").
uint32_t OrizniNaSirku(double hodnota);
