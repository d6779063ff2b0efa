// The automatic grade line: a constant slope or a constant depth below a terrain layer for a
// route, a stretch of it or every route of a network, and the choices the dialog remembers
// in the drawing (group "Cut_DlgNivAuto" of the per-drawing variables).
#pragma once

#include <cstdint>

class CVyxBaseCont;
class CVyxLomBod;
class CVyxObj;

// The dialog's button ids that the stored choices name.
enum : int32_t {
    NIVAUTO_SKLON = 1593,      // "Nastav konst. spád"
    NIVAUTO_HLOUBKA = 1594,    // "Nastav konst. hloubku"
    NIVAUTO_OD_POCATKU = 1596, // "Od počátku"
    NIVAUTO_OD_KONCE = 1597,   // "Od konce"
};

struct VolbyNivAuto {
    bool celaTrasa = true;
    int32_t nastavit = NIVAUTO_SKLON;   // 0 neither
    int32_t teren = 1;                  // 0 PT, 1 UT, 2 HTU, 3 fourth terrain
    int32_t smer = NIVAUTO_OD_POCATKU;
    double hloubka = -1.0;              // m; -1 computes the kind's default
    double sklon = 20.0;                // per mille
    int32_t posledniTypSite = 0;        // the kind the depth was computed for
};

// Reads the remembered choices of the working drawing over the defaults.
void NactiVolbyNivAuto(VolbyNivAuto& volby);
// Writes them back; the whole-route switch only when the dialog ran on a route. The
// direction is read from the drawing but never written: each run starts from the one the
// drawing holds, from the start when it holds none.
void UlozVolbyNivAuto(const VolbyNivAuto& volby, bool naTrase);

// What the dialog works on for the selected object: the container (a route for a break
// point or a route, else the object itself) and, on a route, its first and last break
// points (the from point is a selected break point itself).
struct KontextNivAuto {
    CVyxBaseCont* kontejner = nullptr;
    CVyxLomBod* od = nullptr;
    CVyxLomBod* po = nullptr;
    bool naTrase = false;
};
KontextNivAuto UrciKontextNivAuto(CVyxObj* objekt);

// The depths the dialog takes (m below the terrain), those its spin button covers: a
// negative depth puts the pipe above the ground, and none of the networks lies deeper.
constexpr double MIN_HLOUBKA_NIVELETY = 0.0;
constexpr double MAX_HLOUBKA_NIVELETY = 10.0;
inline bool JePlatnaHloubkaNivelety(double hloubka)
{
    return hloubka >= MIN_HLOUBKA_NIVELETY && hloubka <= MAX_HLOUBKA_NIVELETY;
}

// The kind's minimum depth plus 0, half the outer diameter or the outer diameter of the
// container's profile for the kind's depth mode 0, 1, 2. A kind missing from the table
// throws "Nenalezena síť v mapě sítí, regenerujte".
double VychoziHloubkaNivelety(CVyxBaseCont& kontejner);
// The remembered depth for this container: computed afresh when none is stored or it was
// stored for another network kind; the kind is remembered.
void PripravHloubku(VolbyNivAuto& volby, CVyxBaseCont& kontejner);

// Applies the choices: the container's network takes the depth reference (0 cover, 1 axis,
// 2 invert; marked changed when it differs); then the constant slope or depth over the
// stretch (a route: from..po, both none for the whole route) or over every route of a
// network. Questions of the model operations are asked afresh for this run.
void ProvedAutoNiveletu(const VolbyNivAuto& volby, int32_t typHloubky, CVyxBaseCont& kontejner, CVyxLomBod* od,
                        CVyxLomBod* po);

// Starts a run of grade-line operations: the remembered answers of their questions are
// forgotten, so a warning silenced in an earlier run is shown again.
void ZahajGenerovaniNivelety();
