// The drawing of a route's longitudinal profile into its block: what the drawing
// preparation left in the settings object (profile layers, the two text styles, the support
// blocks), the state of one drawing action (the answers to the profile's own questions and
// the routes whose profiles cross the drawn ones), the band cursors the points share, and
// small writers of lines, texts and the height marker into the open profile block.
//
// Block units are millimetres of the printed sheet: x = 65 + station x 1000 / length scale,
// a level h at station s lies at 20 + 5 n + (h - datum at s) x 1000 / height scale.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace cad { class BlockTableRecord; class Solid3d; }
class CVyxBod;
class CVyxLomBod;
class CVyxTrasa;
class CVyxRez;

// Three x cursors handed from point to point of one profile so that the columns of
// neighbouring points do not overlap: band values, labels above the terrain, crossing
// labels at the top. All start at 0.
struct KurzoryPasu {
    double x1 = 0.0;
    double x2 = 0.0;
    double x3 = 0.0;
};

namespace rez {

// The 18 profile layers in the order of the settings object's ids.
enum Hladina : int {
    POPISY_VELKE, POPISY_MALE, KOTY, KOTY_NIV, TABULKY, TABULKY_POPISY, TEREN_PT, TEREN_UT, TEREN_HTU,
    TEREN_4TER, NIV_DNO, NIV_VRCH, KRIZENI, KRIZENI_EX, ODBOCKY, CARY, SACHTY, ZNACKY,
};

// Support blocks by their index in the settings object.
enum Blok : int { BLOK_POPIS_SACHTY, BLOK_POPIS_USEKU, BLOK_SACHTA, BLOK_ZNACKA_PRIPOJKY, BLOK_KACENA, BLOK_KOVANI };

// Text modes of the text creator.
enum : int { VLEVO = 0, NA_STRED = 1, VPRAVO = 2, UPROSTRED = 4 };
enum : int { UCPATI = 0, SVISLE_STRED = 2, NAHORE = 3 };

inline constexpr double SVISLE = 1.5707963267948966;

// Ids of the prepared drawing; without the settings object "Nastavení programu nejsou
// načtena".
cad::ObjectId IdHladiny(int hladina);
cad::ObjectId StylMaly();
cad::ObjectId StylVelky();
cad::ObjectId IdBloku(int index);

void Cara(cad::BlockTableRecord* blok, double x1, double y1, double x2, double y2, int hladina);
inline void Cara(cad::BlockTableRecord* blok, const cad::Point2d& a, const cad::Point2d& b, int hladina)
{
    Cara(blok, a.x, a.y, b.x, b.y, hladina);
}
void Text(cad::BlockTableRecord* blok, double x, double y, const std::wstring& text, int hladina, bool velky,
          double vyska, int horizontalne, int svisle, double rotace = 0.0);
// Width of the text in VX_TXT_MALY at the height.
double Sirka(const std::wstring& text, double vyska);

// How many of the flags 0x8, 0x10, 0x20 are set (the bands under the profile).
int PasyPod(const CVyxRez& rez);
// How many of the flags 0x1, 0x2, 0x4 are set (the bands over the profile).
int PasyNad(const CVyxRez& rez);
// x of a station and y of a level at a station, in the block.
double X(const CVyxRez& rez, double staniceni);
double Y(const CVyxRez& rez, double vyska, double staniceni);
// y of a level against a given datum level.
double YProSR(const CVyxRez& rez, double vyska, double sr);
// The datum level a point is drawn in.
double SRBodu(const CVyxRez& rez, const CVyxBod& bod);

} // namespace rez

// The height marker (block vyxc_kacena): VYSKA the text, POPIS empty, leader on with the
// given length, marker size 5.
void VlozKacenu(const cad::Point2d& bod, const std::wstring& text, cad::BlockTableRecord* zaznam, double delkaOdkazu);

// The routes whose profiles cross the drawn ones; filled by the crossings of points.
std::unordered_set<CVyxTrasa*>& KrizeneTrasyRezu();
// The start of one drawing action: forgets the answers of the profile's own questions and
// empties the crossing-route set. Until the action ends, a ticked "Již více nezobrazovat"
// and "Ano všem" hold for the rest of it, whatever other questions come between.
void ZahajVykresleniRezu();
// The end of the action: its answers and crossing routes are forgotten; a profile drawn
// outside an action asks afresh.
void UkonciVykresleniRezu();

// One drawing action of a command, from its start to the end of the scope.
class VykresleniRezu {
public:
    VykresleniRezu() { ZahajVykresleniRezu(); }
    ~VykresleniRezu() { UkonciVykresleniRezu(); }
    VykresleniRezu(const VykresleniRezu&) = delete;
    VykresleniRezu& operator=(const VykresleniRezu&) = delete;
};

// "VYXC_%llX-%x" of the network id and the route number.
std::wstring ZakladNazvuBlokuRezu(const CVyxTrasa& trasa);
// The drawn block: base + "_" + the counter in lower-case hexadecimal, the base alone for 0.
std::wstring NazevBlokuRezu(const CVyxTrasa& trasa);

// The manhole of a break point as a vertical cylinder from its invert to its cover, not yet
// in a drawing; none without a manhole or when the cover lies at the invert. Throws "Lom
// nemá niveletu, nelze vykreslit" without a level and the terrain message without the
// cover's terrain.
std::unique_ptr<cad::Solid3d> VytvorSachtu3D(CVyxLomBod& bod);
