// The rules of the grade-line page that need no window: levels shown in a network's level
// reference, the cover allowance of its depth mode, which terrain a cover refers to, the
// fixations of a section (two of its three values always fixed), the group edits written
// into the model keeping the fixed values and moving the free ones, and the geometry of
// picking in the drawn profile (candidates, the picked pair, the slope offered).
#pragma once

#include "cad/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CVyxBod;
class CVyxLomBod;
class CVyxTrasa;

namespace niv {

// --- level reference and depth mode

// The invert shown in the reference (0 top, 1 axis, 2 invert) of a pipe of that outer
// diameter; -1000 stays -1000.
double NaReferenci(double dno, int32_t reference, double vnejsiPrumer);
// A value typed in the reference back to the stored invert.
double ZReference(double hodnota, int32_t reference, double vnejsiPrumer);
// "vrch", "osa", "dno"; empty for any other value (the project row).
std::wstring NazevReference(int32_t reference);
// What the depth mode adds between a cover or depth and the invert: the outer diameter for
// the cover (0), half of it for the axis (1), nothing for the invert (2).
double PridavekHloubky(int32_t typHloubky, double vnejsiPrumer);
// The label of the cover edits by the depth mode: "Krytí:", "Hl. osy:", "Hl. dna:".
std::wstring PopisekHloubky(int32_t typHloubky);
// The terrain layer a cover refers to (0 PT, 1 UT) by the used layers and the point's UT
// height.
int IndexReferencnihoTerenu(const std::set<int32_t>& pouziteVrstvy, double vyskaUT);
int IndexReferencnihoTerenu(const CVyxLomBod& bod);

// --- the section between the two break points of a pair

// Where the section leaving the point starts: its drop level with a drop, else its level.
double StartUseku(const CVyxLomBod& bod);
// Plan length of the point's own section (0 without one).
double DelkaUseku(const CVyxLomBod& bod);
// The slope of the point's own section in per mille; -1000 when a level is missing or the
// section has no length (no message).
double SpadUseku(const CVyxLomBod& bod);
// The end level that gives the slope from the section's start, and the start level that
// gives it back from the end level.
double KoncovaUrovenZeSpadu(const CVyxLomBod& bod, double sklon);
double UrovenZeSpadu(const CVyxLomBod& bod, double sklon);

// --- fixations

// The four flags of a pair: the levels of both points, the slope of the section and the
// held drop height of the first point.
struct Fixace {
    bool niveleta1 = false;
    bool niveleta2 = false;
    bool spad = false;
    bool drzet1 = false;
    bool operator==(const Fixace&) const = default;
    bool VsechnyCtyri() const { return niveleta1 && niveleta2 && spad && drzet1; }
    int PocetPevnych() const { return int(niveleta1) + int(niveleta2) + int(spad); }
};

// Brings the flags of a pair shown to at least two fixed of the three values and not all
// four; true when something changed.
bool NormalizujFixace(Fixace& f);

// The check boxes that change fixations.
enum class Prepinac { Niveleta1, DrzetSpadiste1, Niveleta2, Spad };
// The flag takes the check state; the others follow so that the pair stays solvable.
void Prepni(Fixace& f, Prepinac co, bool zaskrtnuto);

Fixace CtiFixace(const CVyxLomBod& lom1, const CVyxLomBod& lom2);
// The flags the page shows for a pair: the stored ones brought to the rule above. Showing
// writes nothing; the pair takes them with the first change the user makes to it.
Fixace ZobrazeneFixace(const CVyxLomBod& lom1, const CVyxLomBod& lom2);
// Writes the flags into the points and the section; the route is marked changed when one
// of them differs. True then.
bool ZapisFixace(CVyxLomBod& lom1, CVyxLomBod& lom2, const Fixace& f);
// Writes the flags without marking anything (for a change about to be made, or put back).
void NastavFixace(CVyxLomBod& lom1, CVyxLomBod& lom2, const Fixace& f);

// Which group edits take input, by the fixations shown and the points' kinds.
struct Povoleni {
    bool niveleta1 = false, kryti1 = false;        // 1211, 1212 and its spin
    bool niveleta2 = false, kryti2 = false;        // 1260, 1261 and its spin
    bool spad = false;                             // 1106 and its spin
    bool spadiste1 = false, hloubka1 = false, spinHloubky1 = false;   // 1215, 1218, 1221
    bool spadiste2 = false, hloubka2 = false, spinHloubky2 = false;   // 1267, 1268, 1262
};
// `lom2` may be none (a terrain point selected: nothing but the terrain edit opens).
Povoleni SpocitejPovoleni(const CVyxLomBod* lom1, const CVyxLomBod* lom2, bool lomVybran);

// --- the group edits

enum class Pole {
    Niveleta1, Teren1, Kryti1, Spadiste1, HloubkaSpadiste1,
    Niveleta2, Teren2, Kryti2, Spadiste2, HloubkaSpadiste2,
    Sklon,
};
enum class Vysledek {
    Zapsano,      // written (the model may still have refused inside its own questions)
    Nic,          // nothing to do (no terrain for a cover, no level for a drop depth)
    Odmitnuto,    // the fixations forbid it: "Nelze změnit, změňte fixaci nivelety nebo spadiště"
};
// Writes the value typed in a group edit into the pair, keeping the fixed values and
// moving the free ones. Levels are stored inverts (-1000: no value). A terrain height goes
// to the layer the edit shows (ZadejTeren).
Vysledek Zadej(CVyxLomBod& lom1, CVyxLomBod& lom2, Pole pole, double hodnota);
// A terrain height typed into the point's layer as typing it into the layer's cell does:
// it becomes the user's and the interpolated heights beside it follow; an emptied one
// comes from the loaded 3D terrains, else from the neighbours. True when it changed.
bool ZadejTeren(CVyxBod& bod, int vrstva, double hodnota);

// --- picking in the drawn profile

// A place of the grade line offered for picking: a break point's level, or its drop level.
struct Kandidat {
    cad::Point2d bod;
    CVyxLomBod* lom = nullptr;
    bool spadiste = false;
    double vyska = -1000.0;     // the stored level it stands for
    std::wstring popis;
};
// The candidates of the route in the order of its break points, where the drawn profile
// places them (levels without a value are left out).
std::vector<Kandidat> KandidatiRezu(CVyxTrasa& trasa);
// The index of the candidate a pick takes: the nearest one, then the first in list order at
// its place (point tolerance); the list must not be empty.
std::size_t VyberKandidata(const std::vector<Kandidat>& kandidati, const cad::Point2d& pick);
// Takes both candidates of the break point out of the list.
void OdeberLom(std::vector<Kandidat>& kandidati, const CVyxLomBod* lom);

// The slope offered after two picks and the drop check box of the slope dialog.
struct NavrhSklonu {
    Kandidat a, b;                 // in the order picked
    bool vzad = false;             // b lies before a along the route
    double sklon = -1000.0;        // along the stationing
    bool povolitSpadiste = true;
    bool vytvoritSpadiste = false;
};
NavrhSklonu NavrhniSklon(const Kandidat& a, const Kandidat& b, bool ulozenyStav);
// The stretch gets the slope: drops at its ends follow the picked candidates, then the
// route's levels between the two points are recomputed; the given slope is used when it
// differs from the offered one by more than the vector tolerance. True when it was set.
bool NastavSklon(CVyxTrasa& trasa, const NavrhSklonu& navrh, double zadany, bool spadiste);

} // namespace niv
