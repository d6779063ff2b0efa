/*
 * Holds the arithmetic and rules for editing the grade line between two neighbouring breaks of a
 * route: levels, drops, cover, slope, terrain and fixations. A section starts at the first break's
 * drop, or at its level when it has none, and ends at the second break's level; the slope helpers
 * and Zadej rest on this. Zadej writes one typed value and moves other heights to keep what is
 * fixed. For picking in the drawn profile, KandidatiRezu lists points, VyberKandidata chooses one,
 * NavrhniSklon proposes a slope and NastavSklon applies it. NEZADANO stands for a missing height
 * or slope, and the slope helpers pass it on instead of calculating with it.
 */
#include "_Dialogs/VxcNivPravidla.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxLine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace niv {

namespace {

// The settings' vector tolerance: a slope typed within it is the offered one.
constexpr double kToleranceVektoru = 0.04;

// Setting a level or a drop as the page does: no interpolation, stored inverts.
void nastavNiveletu(CVyxLomBod& bod, double hodnota) { bod.NastavNiveletu(hodnota, false, false, true); }
// The edits of a drop's height pass true for niveletaNaMiste, because they measure the drop from a
// level that is already settled.
void nastavSpadiste(CVyxLomBod& bod, double hodnota, bool niveletaNaMiste = false)
{
    bod.NastavSpadiste(hodnota, false, niveletaNaMiste, true);
}

double referencniTeren(const CVyxLomBod& bod)
{
    const CVyxTer* ter = bod.GetTer();
    if (!ter)
        return NEZADANO;
    return ter->GetVyska(IndexReferencnihoTerenu(bod));
}

double pridavek(const CVyxLomBod& bod)
{
    // Without a network the depth type counts as 0, so the whole outer diameter is added.
    const CVyxBaseSit* sit = const_cast<CVyxLomBod&>(bod).GetSit();
    // The same diameter as the cover the page shows, so that a typed cover reads back.
    return PridavekHloubky(sit ? sit->GetTypHloubky() : 0, bod.GetMaxVnejsiPrumer());
}

} // namespace

// ---------------------------------------------------------------------------------------
// Level reference and depth mode

double NaReferenci(double dno, int32_t reference, double vnejsiPrumer)
{
    // The missing mark is returned untouched, since adding a diameter would turn it into an
    // ordinary-looking height. For an invert of 200.00 and a diameter of 0.30 the top is 200.30
    // and the axis 200.15.
    if (dno == NEZADANO)
        return NEZADANO;
    if (reference == NIVELETA_VRCH)
        return dno + vnejsiPrumer;
    if (reference == NIVELETA_OSA)
        return dno + 0.5 * vnejsiPrumer;
    return dno;
}

// The exact inverse of NaReferenci; a change to one needs the same change in the other, or a level
// shown and typed back would shift.
double ZReference(double hodnota, int32_t reference, double vnejsiPrumer)
{
    if (hodnota == NEZADANO)
        return NEZADANO;
    if (reference == NIVELETA_VRCH)
        return hodnota - vnejsiPrumer;
    if (reference == NIVELETA_OSA)
        return hodnota - 0.5 * vnejsiPrumer;
    return hodnota;
}

std::wstring NazevReference(int32_t reference)
{
    switch (reference) {
    case NIVELETA_VRCH: return L"vrch";
    case NIVELETA_OSA: return L"osa";
    case NIVELETA_DNO: return L"dno";
    default: return std::wstring();
    }
}

// Gives the part of the diameter that lies between the depth the user types and the invert: half
// for a depth to the axis, nothing for a depth to the invert, the whole for cover over the top.
double PridavekHloubky(int32_t typHloubky, double vnejsiPrumer)
{
    if (typHloubky == 1)
        return 0.5 * vnejsiPrumer;
    if (typHloubky == 2)
        return 0.0;
    return vnejsiPrumer;
}

std::wstring PopisekHloubky(int32_t typHloubky)
{
    if (typHloubky == 1)
        return L"Hl. osy:";
    if (typHloubky == 2)
        return L"Hl. dna:";
    return L"Krytí:";
}

int IndexReferencnihoTerenu(const std::set<int32_t>& pouziteVrstvy, double vyskaUT)
{
    // Index 0 is the answer when layer 1 is not in use, even if layer 0 is not either. With both
    // in use, layer 1 wins as long as it has a height.
    if (!pouziteVrstvy.count(1))
        return 0;
    if (!pouziteVrstvy.count(0))
        return 1;
    return vyskaUT != NEZADANO ? 1 : 0;
}

int IndexReferencnihoTerenu(const CVyxLomBod& bod)
{
    const CVyxTer* ter = bod.GetTer();
    return IndexReferencnihoTerenu(ZobrazeneVrstvyTerenu(), ter ? ter->GetVyska(1) : NEZADANO);
}

// ---------------------------------------------------------------------------------------
// The section

double StartUseku(const CVyxLomBod& bod)
{
    return bod.MaPriznak(LOM_SPADISTE) ? bod.GetSpadiste(true) : bod.GetNiveleta(true);
}

// The length is 0 when the break has no section of its own or no break after it. SpadUseku then
// gives no slope, while the two level helpers return the known end unchanged.
double DelkaUseku(const CVyxLomBod& bod)
{
    const CVyxUsek* usek = bod.GetVlastniUsek();
    return usek && bod.GetDalsi() ? usek->GetDelka() : 0.0;
}

double SpadUseku(const CVyxLomBod& bod)
{
    const double delka = DelkaUseku(bod);
    const CVyxLomBod* dalsi = bod.GetDalsi();
    const double start = StartUseku(bod);
    // The negated comparison also turns away a length that is not a number, and it keeps the
    // division below from a near-zero length.
    if (!dalsi || !(delka > TOLERANCE_BODU_USEKU) || start == NEZADANO || dalsi->GetNiveleta(true) == NEZADANO)
        return NEZADANO;
    // The slope is in per mille and negative when falling: from 200.00 down to 199.50 over 50 m it
    // is -10.
    return (dalsi->GetNiveleta(true) - start) / delka * 1000.0;
}

// Follows the slope forward from the start: 200.00 at -10 per mille over 50 m gives 199.50.
double KoncovaUrovenZeSpadu(const CVyxLomBod& bod, double sklon)
{
    const double start = StartUseku(bod);
    if (start == NEZADANO || sklon == NEZADANO)
        return NEZADANO;
    return start + sklon * DelkaUseku(bod) / 1000.0;
}

// Goes the other way, from the end back to the start the section needs: 199.50 at -10 per mille
// over 50 m gives 200.00.
double UrovenZeSpadu(const CVyxLomBod& bod, double sklon)
{
    const CVyxLomBod* dalsi = bod.GetDalsi();
    const double konec = dalsi ? dalsi->GetNiveleta(true) : NEZADANO;
    if (konec == NEZADANO || sklon == NEZADANO)
        return NEZADANO;
    return konec - sklon * DelkaUseku(bod) / 1000.0;
}

// ---------------------------------------------------------------------------------------
// Fixations

bool NormalizujFixace(Fixace& f)
{
    // The copy lets the result tell whether anything had to be corrected. Four fixed values would
    // contradict each other, because the first level, the drop height and the slope already
    // determine the second level.
    const Fixace puvodni = f;
    if (f.VsechnyCtyri())
        f.niveleta2 = false;
    if (f.PocetPevnych() == 0) {
        f.niveleta1 = true;
        f.drzet1 = true;
    }
    // Reached with one fixed value, as the block above has just set two when there were none. The
    // slope alone becomes slope, level 1 and held drop, and level 1 alone ends as the same three.
    if (f.PocetPevnych() < 2) {
        if (f.niveleta1)
            f.spad = true;
        else
            f.niveleta1 = true;
        f.drzet1 = true;
    }
    return !(f == puvodni);
}

// Applies one tick box and then settles the others. When the click fixes the fourth value, another
// one has to give way; otherwise further values are fixed so that the pair stays determined.
// Clearing level 1, for example, fixes the slope and level 2, from which the start can be worked
// out.
void Prepni(Fixace& f, Prepinac co, bool zaskrtnuto)
{
    switch (co) {
    case Prepinac::Niveleta1:
        f.niveleta1 = zaskrtnuto;
        if (f.VsechnyCtyri()) {
            f.niveleta2 = false;
        } else {
            f.spad = true;
            f.niveleta2 = true;
        }
        break;
    case Prepinac::DrzetSpadiste1:
        f.drzet1 = zaskrtnuto;
        if (f.VsechnyCtyri()) {
            f.niveleta2 = false;
        } else {
            f.spad = true;
            f.niveleta1 = true;
            f.niveleta2 = true;
        }
        break;
    case Prepinac::Niveleta2:
        f.niveleta2 = zaskrtnuto;
        // Elsewhere level 2 is the value that yields, but here the user has just fixed it, so the
        // held drop yields instead.
        if (f.VsechnyCtyri()) {
            f.drzet1 = false;
        } else {
            f.spad = true;
            f.niveleta1 = true;
        }
        break;
    case Prepinac::Spad:
        f.spad = zaskrtnuto;
        if (f.VsechnyCtyri()) {
            f.niveleta2 = false;
        } else {
            f.niveleta1 = true;
            f.niveleta2 = true;
        }
        break;
    }
}

// The four flags live on three objects: the two breaks and the section that belongs to the first.
// Without that section the slope reads as not held.
Fixace CtiFixace(const CVyxLomBod& lom1, const CVyxLomBod& lom2)
{
    Fixace f;
    f.niveleta1 = lom1.IsFixNiveleta();
    f.niveleta2 = lom2.IsFixNiveleta();
    f.drzet1 = lom1.IsDrzetSpadiste();
    f.spad = lom1.GetVlastniUsek() ? lom1.GetVlastniUsek()->IsDrzetSpad() : false;
    return f;
}

bool ZapisFixace(CVyxLomBod& lom1, CVyxLomBod& lom2, const Fixace& f)
{
    // Comparing first keeps an unchanged set of flags from marking the route as modified.
    const Fixace puvodni = CtiFixace(lom1, lom2);
    if (puvodni == f)
        return false;
    NastavFixace(lom1, lom2, f);
    // The flags are saved with the points: a change alone must be offered for saving.
    lom1.SetModified(ZMENA_BODU_NIVELETA);
    return true;
}

// Corrects a copy only, so showing a pair does not alter its stored flags.
Fixace ZobrazeneFixace(const CVyxLomBod& lom1, const CVyxLomBod& lom2)
{
    Fixace f = CtiFixace(lom1, lom2);
    NormalizujFixace(f);
    return f;
}

void NastavFixace(CVyxLomBod& lom1, CVyxLomBod& lom2, const Fixace& f)
{
    lom1.SetFixNiveleta(f.niveleta1);
    lom2.SetFixNiveleta(f.niveleta2);
    lom1.SetDrzetSpadiste(f.drzet1);
    if (CVyxUsek* usek = lom1.GetVlastniUsek())
        usek->SetDrzetSpad(f.spad);
}

// Either break may be null. A pair goes by the corrected fixations, while a first break on its own
// goes by its stored flags, as there is no second level to balance them.
Povoleni SpocitejPovoleni(const CVyxLomBod* lom1, const CVyxLomBod* lom2, bool lomVybran)
{
    Povoleni p;
    const bool konec2 = lom2 && lom2->MaPriznak(LOM_KONEC);
    // A pair edits by the fixations it shows.
    Fixace f;
    if (lom1 && lom2) {
        f = ZobrazeneFixace(*lom1, *lom2);
    } else if (lom1) {
        f.niveleta1 = lom1->IsFixNiveleta();
        f.drzet1 = lom1->IsDrzetSpadiste();
        f.spad = lom1->GetVlastniUsek() && lom1->GetVlastniUsek()->IsDrzetSpad();
    }
    p.niveleta1 = p.kryti1 = lomVybran && lom1 && f.niveleta1;
    p.niveleta2 = p.kryti2 = lomVybran && lom2 && f.niveleta2;
    // Of the permissions set here, the slope alone does not depend on lomVybran.
    p.spad = lom1 && f.spad;
    p.spadiste1 = lomVybran;
    // A held drop locks its height against typing, while the spin below stays enabled.
    p.hloubka1 = lomVybran && lom1 && !f.drzet1;
    p.spinHloubky1 = lomVybran;
    p.spadiste2 = lomVybran && lom2 && !konec2;
    // The end break of a route has its drop fields closed, whatever its flags say.
    p.hloubka2 = lomVybran && lom2 && !lom2->IsDrzetSpadiste() && !konec2;
    p.spinHloubky2 = lomVybran && lom2 && !konec2;
    return p;
}

// ---------------------------------------------------------------------------------------
// Group edits

Vysledek Zadej(CVyxLomBod& lom1, CVyxLomBod& lom2, Pole pole, double v)
{
    const bool spadPevny = lom1.GetVlastniUsek() && lom1.GetVlastniUsek()->IsDrzetSpad();
    switch (pole) {
    case Pole::Niveleta1:
        if (lom1.IsDrzetSpadiste()) {
            // The slope has to be read before the level moves. With a start of 200.00, an end of
            // 199.50 and 50 m it is -10; if level 1 then takes the start to 201.00, the second
            // level is set to 200.50.
            const double s = SpadUseku(lom1);
            nastavNiveletu(lom1, v);
            if (spadPevny && s != NEZADANO && StartUseku(lom1) != NEZADANO)
                nastavNiveletu(lom2, KoncovaUrovenZeSpadu(lom1, s));
        } else {
            // The section keeps its start: the difference becomes the drop.
            const double start = StartUseku(lom1);
            // With the start at 200.00, typing a level of 199.70 leaves the section where it was
            // and gives a drop 0.30 high.
            nastavNiveletu(lom1, v);
            if (start != NEZADANO)
                nastavSpadiste(lom1, start);
        }
        return Vysledek::Zapsano;

    case Pole::Teren1:
    case Pole::Teren2: {
        CVyxLomBod& bod = pole == Pole::Teren1 ? lom1 : lom2;
        // The layer the edit shows takes the height.
        ZadejTeren(bod, IndexReferencnihoTerenu(bod), v);
        return Vysledek::Zapsano;
    }

    case Pole::Kryti1: {
        const double teren = referencniTeren(lom1);
        if (teren == NEZADANO || v == NEZADANO)
            return Vysledek::Nic;
        // Converts the cover to an invert and goes through the level edit, so the same holding
        // rules apply. Terrain 203.00, cover 1.20 and diameter 0.30 with depth type 0 give 201.50.
        return Zadej(lom1, lom2, Pole::Niveleta1, teren - v - pridavek(lom1));
    }

    case Pole::Spadiste1: {
        const double s = SpadUseku(lom1);
        nastavSpadiste(lom1, v);
        // A held slope carries the second level along with the new start; otherwise the second
        // level stays and the slope changes.
        if (spadPevny && s != NEZADANO && StartUseku(lom1) != NEZADANO)
            nastavNiveletu(lom2, KoncovaUrovenZeSpadu(lom1, s));
        return Vysledek::Zapsano;
    }

    case Pole::HloubkaSpadiste1: {
        const double start = StartUseku(lom1);
        if (start == NEZADANO || lom1.GetNiveleta(true) == NEZADANO)
            return Vysledek::Nic;
        // A fixed level stays and the drop is placed v above it, moving the start of the section.
        // With a free level the start stays and the level goes v below it: a start of 200.50 and a
        // height of 0.50 give 200.00.
        if (lom1.IsFixNiveleta()) {
            const double s = SpadUseku(lom1);
            nastavSpadiste(lom1, lom1.GetNiveleta(true) + v, true);
            if (spadPevny && s != NEZADANO)
                nastavNiveletu(lom2, KoncovaUrovenZeSpadu(lom1, s));
        } else {
            nastavNiveletu(lom1, start - v);
            nastavSpadiste(lom1, start, true);
        }
        return Vysledek::Zapsano;
    }

    case Pole::Niveleta2:
        if (spadPevny) {
            const double s = SpadUseku(lom1);
            nastavNiveletu(lom2, v);
            // The slope is kept by moving the start of the section, so the first break receives a
            // drop at the calculated height.
            if (s != NEZADANO && lom2.GetNiveleta(true) != NEZADANO)
                nastavSpadiste(lom1, UrovenZeSpadu(lom1, s));
        } else {
            nastavNiveletu(lom2, v);
        }
        return Vysledek::Zapsano;

    case Pole::Kryti2: {
        const double teren = referencniTeren(lom2);
        if (teren == NEZADANO || v == NEZADANO)
            return Vysledek::Nic;
        return Zadej(lom1, lom2, Pole::Niveleta2, teren - v - pridavek(lom2));
    }

    case Pole::Sklon:
        if (v == NEZADANO)
            return Vysledek::Nic;
        // The end that is not fixed moves: with level 2 fixed the start is calculated back from
        // it, otherwise level 2 is calculated from the start.
        if (lom2.IsFixNiveleta()) {
            if (lom2.GetNiveleta(true) == NEZADANO)
                return Vysledek::Nic;
            nastavSpadiste(lom1, UrovenZeSpadu(lom1, v));
        } else {
            if (StartUseku(lom1) == NEZADANO)
                return Vysledek::Nic;
            nastavNiveletu(lom2, KoncovaUrovenZeSpadu(lom1, v));
        }
        return Vysledek::Zapsano;

    case Pole::Spadiste2: {
        // A fixed level together with a drop that is not held leaves nothing here that may move,
        // so the edit is refused before anything is written.
        if (lom2.IsFixNiveleta() && !lom2.IsDrzetSpadiste())
            return Vysledek::Odmitnuto;
        // The slope before anything moves: a held drop takes the level with it at once,
        // and a slope read after that is no longer the one the user fixed.
        const double s = spadPevny ? SpadUseku(lom1) : NEZADANO;
        const auto drzSpad = [&] {
            if (s != NEZADANO && lom2.GetNiveleta(true) != NEZADANO)
                nastavSpadiste(lom1, UrovenZeSpadu(lom1, s));
        };
        if (lom2.IsFixNiveleta()) {
            nastavSpadiste(lom2, v);
            drzSpad();
            return Vysledek::Zapsano;
        }
        const double niveleta = lom2.GetNiveleta(true);
        // The level follows the drop at its old distance. A drop of 200.80 over a level of 200.30
        // gives 0.50, so typing 201.00 puts the level at 200.50. A break without a drop uses 0,
        // which brings the level to the typed height.
        const double vyska =
            lom2.MaPriznak(LOM_SPADISTE) && niveleta != NEZADANO ? lom2.GetSpadiste(true) - niveleta : 0.0;
        lom2.SetFixNiveleta(false);
        nastavSpadiste(lom2, v);
        if (v != NEZADANO) {
            nastavNiveletu(lom2, v - vyska);
            drzSpad();
        }
        // The level ends up fixed on this path, even when the drop was emptied.
        lom2.SetFixNiveleta(true);
        return Vysledek::Zapsano;
    }

    case Pole::HloubkaSpadiste2: {
        const double niveleta = lom2.GetNiveleta(true);
        if (niveleta == NEZADANO)
            return Vysledek::Nic;
        nastavSpadiste(lom2, niveleta + v, true);
        return Vysledek::Zapsano;
    }
    }
    return Vysledek::Nic;
}

// Writes one terrain layer of a point and returns whether anything changed. The origin is stored
// with the height: a typed value belongs to the user, while an emptied one is filled from the 3D
// terrain or, failing that, by interpolation.
bool ZadejTeren(CVyxBod& bod, int vrstva, double v)
{
    CVyxTer* ter = bod.GetTer();
    if (!ter || vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return false;
    const double stara = ter->GetVyska(vrstva);
    const int32_t staryPuvod = ter->GetPriznak(vrstva);
    const int32_t puvod = v == NEZADANO ? TER_ZADNA : TER_UZIVATEL;
    // The same height retyped becomes the user's, as in the cell.
    if (stara == v && staryPuvod == puvod)
        return false;
    ter->SetVyska(vrstva, v, puvod);
    if (v != NEZADANO) {
        // The new height is now an anchor, so the heights interpolated around it are worked out
        // again.
        bod.InterpolateTerrainAround(vrstva);
    } else {
        // The terrain's own project comes first and the global one is a fallback; if neither
        // exists, or no 3D terrain is loaded, interpolation is left.
        CVyxCut* projekt = ter->GetProjekt() ? ter->GetProjekt() : g_pProject;
        if (projekt && projekt->GetTereny3d().IsNacteno()) {
            const double z3d = projekt->GetTereny3d().VyskaVrstvy(vrstva, ter->GetPoloha());
            if (z3d != NEZADANO)
                ter->SetVyska(vrstva, z3d, TER_3D);
        }
        if (ter->GetVyska(vrstva) == NEZADANO)
            bod.InterpolujTeren(vrstva);
        // Emptied where it followed its neighbours already: nothing changed.
        if (ter->GetVyska(vrstva) == stara && ter->GetPriznak(vrstva) == staryPuvod)
            return false;
        // What the emptied height anchored follows.
        bod.PrepocitejOkoliTerenu(vrstva);
    }
    bod.SetModified(ZMENA_BODU_TERENY);
    return true;
}

// ---------------------------------------------------------------------------------------
// Picking in the drawn profile

std::vector<Kandidat> KandidatiRezu(CVyxTrasa& trasa)
{
    // The level of a break is added before its drop, and the breaks keep their order along the
    // route. VyberKandidata uses this order to settle ties.
    std::vector<Kandidat> v;
    const CVyxRez& rez = trasa.GetRez();
    for (CVyxLomBod* lom : trasa.GetLomy()) {
        const double st = lom->GetStaniceni();
        const double x = rez.XStaniceni(st, true);
        const std::wstring popis = FormatujZpravu(L"%ls - %.2f", lom->GetName(), st);
        const double niveleta = lom->GetNiveleta(true);
        if (niveleta != NEZADANO)
            v.push_back({cad::Point2d(x, rez.YVysky(niveleta, st, true)), lom, false, niveleta, popis});
        const double spadiste = lom->GetSpadiste(true);
        if (lom->MaPriznak(LOM_SPADISTE) && spadiste != NEZADANO)
            v.push_back({cad::Point2d(x, rez.YVysky(spadiste, st, true)), lom, true, spadiste, popis});
    }
    return v;
}

// Takes the nearest candidate, then returns the first one in the list that lies within
// TOLERANCE_BODU of it. Where a level and a drop of one break coincide, the level is chosen
// whichever of them measured closer.
std::size_t VyberKandidata(const std::vector<Kandidat>& kandidati, const cad::Point2d& pick)
{
    std::size_t nejblizsi = 0;
    double nejmensi = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < kandidati.size(); ++i) {
        const double d = kandidati[i].bod.distanceTo(pick);
        if (d < nejmensi) {
            nejmensi = d;
            nejblizsi = i;
        }
    }
    // An empty list ends here with std::out_of_range, so the caller must have at least one
    // candidate.
    const cad::Point2d misto = kandidati.at(nejblizsi).bod;
    for (std::size_t i = 0; i < kandidati.size(); ++i)
        if (kandidati[i].bod.distanceTo(misto) <= TOLERANCE_BODU)
            return i;
    return nejblizsi;
}

// A break can have two candidates, its level and its drop; both go, so the next pick cannot land
// on the same break.
void OdeberLom(std::vector<Kandidat>& kandidati, const CVyxLomBod* lom)
{
    kandidati.erase(std::remove_if(kandidati.begin(), kandidati.end(), [lom](const Kandidat& k) { return k.lom == lom; }),
                    kandidati.end());
}

NavrhSklonu NavrhniSklon(const Kandidat& a, const Kandidat& b, bool ulozenyStav)
{
    NavrhSklonu n;
    n.a = a;
    n.b = b;
    const double stA = a.lom->GetStaniceni();
    const double stB = b.lom->GetStaniceni();
    CVyxTrasa* trasa = a.lom->GetTrasa();
    // Two breaks at the same station cannot be ordered by distance, so their order in the route
    // decides the direction. Their slope stays unset, because the station difference is zero.
    if (trasa && stA == stB) {
        const auto& lomy = trasa->GetLomy();
        n.vzad = std::distance(lomy.begin(), std::find(lomy.begin(), lomy.end(), b.lom)) <
                 std::distance(lomy.begin(), std::find(lomy.begin(), lomy.end(), a.lom));
    } else {
        n.vzad = stB < stA;
    }
    const double zA = a.vyska;
    const double zB = b.vyska;
    // Both differences carry their sign, so the slope follows the route whichever point was picked
    // first. From 199.50 at station 50 back to 200.00 at station 0 it is 0.50 / -50 * 1000 = -10.
    n.sklon = (zA == NEZADANO || zB == NEZADANO || stB == stA) ? NEZADANO : (zB - zA) / (stB - stA) * 1000.0;

    const bool prvni = b.lom->IsPrvni();
    const bool posledni = b.lom->IsPosledni();
    const bool volnyZacatek = b.lom->MaPriznak(LOM_VOLNY_ZACATEK);
    // A drop at b is ruled out where the route does not continue past it: at the first break when
    // going backwards, unless it has a free start, and at the last break when going forwards.
    n.povolitSpadiste = !((prvni && n.vzad && !volnyZacatek) || (posledni && !n.vzad));
    // The saved choice is the starting point and the cases below override it. The free start is
    // tested after the mouth, so it wins when both apply.
    n.vytvoritSpadiste = ulozenyStav;
    if (n.vzad && prvni && b.lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
        n.vytvoritSpadiste = true;
    if (n.vzad && prvni && volnyZacatek)
        n.vytvoritSpadiste = false;
    if (!n.vzad && posledni)
        n.vytvoritSpadiste = false;
    return n;
}

bool NastavSklon(CVyxTrasa& trasa, const NavrhSklonu& navrh, double zadany, bool spadiste)
{
    CVyxLomBod* a = navrh.a.lom;
    CVyxLomBod* b = navrh.b.lom;
    // Makes the drop's height the level and then removes the drop. The level must be set first,
    // while the drop's height can still be read.
    auto naSpadiste = [](CVyxLomBod* bod) {
        const double d = bod->GetSpadiste(true);
        if (bod->MaPriznak(LOM_SPADISTE) && d != NEZADANO)
            bod->NastavNiveletu(d, false, true, true);
        bod->ZrusSpadiste();
    };
    // A section ends at a level and starts at a drop if there is one. The later point, if picked
    // on its drop, therefore gets its level moved there, and the earlier point, if picked on its
    // level, loses its drop. The branch below does the same with a and b exchanged.
    if (navrh.vzad) {
        if (navrh.a.spadiste)
            naSpadiste(a);
        if (!navrh.b.spadiste)
            b->ZrusSpadiste();
    } else {
        if (!navrh.a.spadiste)
            a->ZrusSpadiste();
        if (navrh.b.spadiste)
            naSpadiste(b);
    }
    // An offered slope of 12.345 may be shown rounded, and typing 12.35 differs by 0.005, so the
    // exact 12.345 is used. Typing 12.40 differs by 0.055 and is taken as a new value.
    const double sklon = std::fabs(zadany - navrh.sklon) > kToleranceVektoru ? zadany : navrh.sklon;
    CVyxLomBod* drivejsi = navrh.vzad ? b : a;
    CVyxLomBod* pozdejsi = navrh.vzad ? a : b;
    CVyxTrasa::Misto od = trasa.NajdiLom(drivejsi);
    CVyxTrasa::Misto po = trasa.NajdiLom(pozdejsi);
    // Both positions must be real before std::next is applied, as stepping past the end is
    // undefined.
    if (od == trasa.GetLomy().end() || po == trasa.GetLomy().end())
        return false;
    // The range is half open, so the position after the later break is passed to include that
    // break.
    return trasa.NastavSklonMeziBody(od, std::next(po), sklon, navrh.vzad, spadiste);
}

} // namespace niv
