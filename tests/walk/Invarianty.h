// What must hold in every state of the model, checked after every step of a walk. Each
// finding starts with its kind in brackets ("[vazby] ..."); a shrunk sequence must fail
// with the same kind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CVyxBod;
class CVyxCut;
class CVyxDruhyTerBod;
class CVyxTer;
class CVyxTrasa;

namespace walk {

class Svet;

// What the user made, counted: an operation that deletes nothing keeps each of them, or
// says why one went.
struct Pocty {
    std::size_t vysky = 0;      // typed terrain heights of the points' records
    std::size_t poznamky = 0;   // notes of points
    std::size_t pripojky = 0;
    std::size_t chranicky = 0;
    std::size_t hranice = 0;    // boundaries of the interval lists
    std::size_t kovani = 0;     // fittings and the gate valves on pipes
    // The kinds that went down from `pred` to this, comma-separated; empty when none did.
    std::string Ubylo(const Pocty& pred) const;
};

// `bez`: what the project would hold without one thing: a route (all it holds; its places'
// heights stay), a point (its note, fitting and second terrain point; its place's heights
// stay), or a second terrain point (its heights and fitting).
Pocty Spocitej(const CVyxCut& projekt, const void* bez = nullptr);

// Near -1000 without being it: what a value computed from one that is not set looks like.
bool BlizkoNezadano(double v);

// Links, geometry and values that are not set: the findings, empty when all holds.
// A level near -1000 passes when it is one of `naSklonu` (levels a slope laid from values)
// or lies on the line between the nearest levels of its route that are values.
std::vector<std::string> ZkontrolujModel(const CVyxCut& projekt, const std::set<double>* naSklonu = nullptr);

// A typed terrain height that an operation changed: at a record (every point on it), or
// over a whole route's layer.
struct ZmenaTerenu {
    const CVyxTer* zaznam = nullptr;
    const CVyxTrasa* trasa = nullptr;
    int vrstva = 0;
};

// The interpolated heights that the changed typed heights anchor lie between their
// current typed neighbours (the cases still open only with VYX_WALK_PRISNE).
std::vector<std::string> ZkontrolujInterpolaci(const CVyxCut& projekt, const std::vector<ZmenaTerenu>& zmeny);

// VYX_WALK_PRISNE set: the checks that still find faults of the model on the current code
// run as well (README, "Open findings").
bool Prisne();

// No point of a route is without a height between two anchors of its route (with
// VYX_WALK_PRISNE, after every step).
std::vector<std::string> ZkontrolujMezery(const CVyxCut& projekt);

// Whether the route's derived heights differ from what its interpolation gives: a point (a
// second terrain point too) without a height between two anchors of its route, or an
// interpolated height off the line between its anchors or without an anchor on a side.
bool MimoInterpolaci(CVyxTrasa& t);

// Whether the route's derived heights before its first typed height or after its last one
// differ from what its interpolation gives there (a height off the line from the first
// point's derived one, one without an anchor on a side, a point without a height after an
// anchoring first point).
bool MimoInterpolaciNaKoncich(CVyxTrasa& t);

// The second terrain points of the route, on points whose records another point shares,
// without a height in a layer between two anchors of their route, each with the layer: a
// reversal keeps those records' heights and derives the second terrain point where it then
// lies.
std::vector<std::pair<CVyxDruhyTerBod*, int>> DruheBodyVMezereSdilenychBodu(CVyxTrasa& t);

// What is wrong with the point's interpolated height of the layer: off the line between
// the anchors of its route around it, or without an anchor on a side. Empty when nothing.
std::vector<std::string> ZkontrolujInterpolaciBodu(CVyxTrasa& t, const CVyxBod* bod, int vrstva);

// Whether the route's first break point holds a derived height (interpolated, not typed) in
// some layer on a record no other point stands on: nothing derives it there any more (the
// route it came from went), and it anchors the stretch up to the first typed height.
bool VolnaOdvozenaVyskaZacatku(CVyxTrasa& t);

// A report never writes a value that is not set (-1000), nor one computed from it.
std::string ZkontrolujVystup(const std::wstring& text);

// The project written and read back into a project of its own (as a save and an open):
// the same model, field by field, apart from what the open repairs on purpose.
std::vector<std::string> ZkontrolujZapis(Svet& svet);

// A project that counts as saved holds what its file holds.
std::vector<std::string> ZkontrolujZnacky(Svet& svet);

// A saved file opens.
std::vector<std::string> ZkontrolujSoubor(Svet& svet, const std::filesystem::path& soubor);

} // namespace walk
