// What the points of a route draw themselves into the open profile block: their columns of
// band values, the labels over the terrain (linked routes, connections, fittings, valves,
// crossing networks), the terrain lines, the pipe with manholes and drops, the sections of
// joining pipes, the crossing pipes and the directional-ratio symbols.
#include "_Cut/CVyxRezVykres.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>

using namespace rez;

// A route's last break point lies at the end of the stretch that reaches it, and a change
// at its station changes nothing right of it.
double rez::SRBodu(const CVyxRez& rez, const CVyxBod& bod)
{
    // The cast separates the two cases: a point that is no break point, or a break point with a
    // section of its own, takes the datum valid from its station on. A break point without an own
    // section ends the route, so it takes the datum left of the station.
    const auto* lom = dynamic_cast<const CVyxLomBod*>(&bod);
    return lom && !lom->GetVlastniUsek() ? rez.GetSRVlevo(bod.GetStaniceni()) : rez.GetSR(bod.GetStaniceni());
}

namespace {

// In drawing units. A column moved sideways by less than this is drawn straight, since a kink that
// small would not be visible.
constexpr double TOLERANCE_SLOUPCE = 0.04;

// The result must be shorter than 20 characters. A negative count from swprintf means the text did
// not fit the buffer or could not be converted; both cases throw, so no cut-off number reaches the
// drawing.
std::wstring fmtSloupce(const wchar_t* format, double hodnota)
{
    wchar_t text[64];
    const int n = std::swprintf(text, 64, format, hodnota);
    if (n < 0 || n >= 20)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return text;
}

// A text of the point's column: rotated to read upwards, vertically centred, height 1.9.
void svislyText(cad::BlockTableRecord* blok, double x, double y, const std::wstring& text, int hladina, int vodorovne,
                double vyska = 1.9)
{
    Text(blok, x, y, text, hladina, false, vyska, vodorovne, SVISLE_STRED, SVISLE);
}

// The callers in this file test the definition for null first and leave the symbol out if it is
// missing. The two scales are separate so that a symbol can be mirrored by a negative X scale.
void vlozBlok(cad::BlockTableRecord* blok, cad::ObjectId definice, const cad::Point2d& bod, int hladina,
              double meritkoX, double meritkoY)
{
    ParametryBloku p;
    p.Blok = definice;
    p.Hladina = IdHladiny(hladina);
    p.Vlozeni = {bod.x, bod.y, 0.0};
    p.MeritkoX = meritkoX;
    p.MeritkoY = meritkoY;
    cad::BlockReference* r = nullptr;
    VytvorReferenciBloku(r, p, blok, true, false);
}

// The datum level just left of a change at the station.
double srVlevo(const CVyxRez& rez, double staniceni) { return rez.GetSRVlevo(staniceni); }

// Radians from atan2, so between -π and π. Differences of two such angles have to be normalised,
// which uhelMezi does.
double smer(const CVyxUsek& usek)
{
    const cad::Vector2d v = usek.GetSmer();
    return std::atan2(v.y, v.x);
}

// The counterclockwise turn from one section to the other, in the range from 0 up to but not
// including 2π. Zero means straight on. From 170° to -170° the raw difference is -340°, which
// becomes 20°.
double uhelMezi(const CVyxUsek& od, const CVyxUsek& k)
{
    double uhel = smer(k) - smer(od);
    while (uhel < 0.0)
        uhel += 2.0 * cad::kPi;
    // This is needed even after the first loop: a difference of about -1e-17 plus 2π rounds to 2π
    // itself, and only this step brings it back to 0.
    while (uhel >= 2.0 * cad::kPi)
        uhel -= 2.0 * cad::kPi;
    return uhel;
}

// The level of the pipe leaving the point: the drop level of a break point with a drop (a
// drop mark without a drop level is no drop, as the pipe is drawn).
double odtok(const CVyxBod* bod)
{
    // Both conditions are needed, the mark and a known level. The returned level may still be
    // NEZADANO when the point has none, so callers test it before they compute with it.
    if (const auto* lom = dynamic_cast<const CVyxLomBod*>(bod);
        lom && lom->MaPriznak(LOM_SPADISTE) && lom->GetSpadiste(true) != NEZADANO)
        return lom->GetSpadiste(true);
    return bod->GetNiveleta(true);
}

// Moves the end `a` of the segment a-b towards b by the distance.
cad::Point2d kOkraji(const cad::Point2d& a, const cad::Point2d& b, double o)
{
    // The distance is in drawing units and is measured along the segment, not horizontally. With a
    // at (0, 0), b at (10, 0) and distance 2 the result is (2, 0). A segment of no length has no
    // direction and would divide by zero, so its end stays where it is.
    const cad::Vector2d v = b - a;
    const double d = v.length();
    if (d <= 0.0 || o == 0.0)
        return a;
    return a + v * (o / d);
}

} // namespace

// ---------------------------------------------------------------- band values

void CVyxLomBod::VykresliVPasech(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory)
{
    // A missing point or one without a route gives an empty name. The empty name is still stored
    // and takes a place in the row of labels.
    auto trasaBodu = [](CVyxLomBod* bod) -> std::wstring {
        CVyxTrasa* t = bod ? bod->GetTrasa() : nullptr;
        return t ? t->GetNazev() : std::wstring();
    };
    // The names are only collected here. VykresliPasyLomu writes them over the terrain and empties
    // the list, so for one point this method has to run before that one, or the names miss their
    // label.
    if (MaPriznak(LOM_USTI) && GetRecipient())
        Vazby().nazvyVazeb.push_back(trasaBodu(GetRecipient()));
    for (CVyxLomBod* usti : GetOdbocky())
        Vazby().nazvyVazeb.push_back(trasaBodu(usti));
    // The end of a connection names the route it joins. Each link of the chain, from connection to
    // joined point to that point's route, may be absent, and then no name is added.
    if (MaPriznak(LOM_USTI_PRIPOJKY))
        if (auto* pripojka = dynamic_cast<CVyxPripojka*>(GetTrasa()))
            if (CVyxBod* napojeni = pripojka->GetBodNapojeni())
                if (CVyxTrasa* hlavni = napojeni->GetTrasa())
                    Vazby().nazvyVazeb.push_back(hlavni->GetNazev());
    // The columns themselves are the same for break points and other points, so the base method
    // draws them.
    CVyxBod::VykresliVPasech(blok, rez, kurzory);
}

void CVyxBod::VykresliVPasech(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory)
{
    // The table stands on the datum line under the picture, also where a change lies at
    // station 0.
    const double Y0 = 5.0 * (1 + PasyPod(rez)) + 15.0;
    const double staniceni = GetStaniceni();

    // The drop mark alone reserves the width of a second column. Whether values are written into
    // it depends on the level itself, tested later through maSpad.
    double d = NEZADANO;
    bool siroky = false;
    if (const auto* lom = dynamic_cast<const CVyxLomBod*>(this); lom && lom->MaPriznak(LOM_SPADISTE)) {
        d = lom->GetSpadiste(true);
        siroky = true;
    }

    // Zero stands for a cursor that no column has set yet.
    if (kurzory.x1 == 0.0)
        kurzory.x1 = X(rez, -2.2);
    const double c = X(rez, staniceni);
    // Neighbouring columns keep at least 2.2 units between them: the column stands at its station
    // or 2.2 right of the previous one, whichever is further right. After a column at 100, a point
    // at 101 moves to 102.2, while a point at 150 stays at 150. This relies on points being drawn
    // in order of rising station.
    kurzory.x1 += 2.2;
    if (c >= kurzory.x1)
        kurzory.x1 = c;
    const double q = kurzory.x1;
    const bool posunuty = std::fabs(q - c) >= TOLERANCE_SLOUPCE;

    cad::Point2d A(c, Y0);
    // A shifted column stays tied to its station by a bent line. Below the datum line it slants
    // from c to q over 4 units and drops 1 more to the station text; above, it rises 2 units at c
    // before it slants over to q.
    if (posunuty) {
        Cara(blok, c, Y0, c, Y0 + 2.0, CARY);
        Cara(blok, c, Y0, q, Y0 - 4.0, CARY);
        Cara(blok, q, Y0 - 4.0, q, Y0 - 5.0, CARY);
        A = {c, Y0 + 2.0};
    }
    // From here on B is the top of the column drawn so far and A the place where its next stroke
    // begins. Every row below moves both upwards, so the order of the rows in the code is their
    // order in the drawing.
    cad::Point2d B(q, Y0 + 8.0);
    if (posunuty) {
        Cara(blok, A.x, A.y, q, Y0 + 6.8, CARY);
        Cara(blok, q, Y0 + 6.8, B.x, B.y, CARY);
    } else {
        Cara(blok, A, B, CARY);
    }
    A = B;

    svislyText(blok, q, Y0 - 6.0, fmtSloupce(L"%.2f", staniceni), POPISY_MALE, VPRAVO);

    // Depth rows; a value that needs a missing height or level leaves its cell empty.
    const double r = GetReferencniTeren();
    // The level of the pipe arriving at the point. The level after a drop is held in d and gets
    // its own values in brackets.
    const double L = GetNiveleta(true);
    const bool maHodnoty = r != NEZADANO && L != NEZADANO;
    const bool maSpad = d != NEZADANO;
    // One row is 10 units high: a gap of 6 for the value, then a stroke of 4. Values are written
    // at B.y + 3, the middle of the gap. It is called for an empty cell too, otherwise the rows
    // above would slip down and no longer line up with the other columns.
    auto dalsiPas = [&] {
        A = B + cad::Vector2d(0.0, 6.0);
        B = A + cad::Vector2d(0.0, 4.0);
        Cara(blok, A, B, CARY);
    };
    // Depth of the pipe's bottom under the reference terrain. Terrain 250.00 and level 247.50 give
    // 2.50; a drop level of 246.90 adds (3.10) in the second column, 2.2 to the right.
    if (rez.m_uPriznaky & 0x40000u) {
        if (maHodnoty) {
            svislyText(blok, B.x, B.y + 3.0, fmtSloupce(L"%.2f", r - L), POPISY_MALE, NA_STRED);
            if (maSpad)
                svislyText(blok, B.x + 2.2, B.y + 3.0, fmtSloupce(L"(%.2f)", r - d), POPISY_MALE, NA_STRED);
        }
        dalsiPas();
    }
    if (rez.m_uPriznaky & 0x80000u) {
        const CVyxUsek* usek = GetUsek(true);
        if (maHodnoty && usek && usek->GetLoze()) {
            // The bedding thickness is kept in millimetres and the levels in metres. With 100 mm
            // of bedding a depth of 2.50 becomes 2.60, the depth of the trench.
            const double e = usek->GetLoze()->GetTloustka() / 1000.0;
            svislyText(blok, B.x, B.y + 3.0, fmtSloupce(L"%.2f", r - L + e), POPISY_MALE, NA_STRED);
            if (maSpad)
                svislyText(blok, B.x + 2.2, B.y + 3.0, fmtSloupce(L"(%.2f)", r - d + e), POPISY_MALE, NA_STRED);
        }
        dalsiPas();
    }
    if (rez.m_uPriznaky & 0x100000u) {
        // The section's switch is on unless the user turned the cover of that section off.
        const CVyxUsek* usek = GetUsek(true);
        if (maHodnoty && (!usek || usek->GetPriznak())) {
            // Cover is measured to the top of the pipe, so the outer diameter is taken off the
            // depth: 2.50 with a diameter of 0.30 leaves 2.20.
            const double D = GetVnejsiPrumer();
            svislyText(blok, B.x, B.y + 3.0, fmtSloupce(L"%.2f", r - L - D), POPISY_MALE, NA_STRED);
            if (maSpad)
                svislyText(blok, B.x + 2.2, B.y + 3.0, fmtSloupce(L"(%.2f)", r - d - D), POPISY_MALE, NA_STRED);
        }
        dalsiPas();
    }

    // The level row has no switch of its own. Its 8 units are added below even when the level is
    // missing, which keeps the terrain rows at the same height in all columns.
    if (L != NEZADANO) {
        svislyText(blok, B.x, B.y + 4.0, fmtSloupce(L"%.2f", L), KOTY_NIV, NA_STRED);
        if (maSpad)
            svislyText(blok, B.x + 2.2, B.y + 4.0, fmtSloupce(L"(%.2f)", d), KOTY_NIV, NA_STRED);
    }
    B = B + cad::Vector2d(0.0, 8.0);
    A = B;

    // A terrain row takes 12 units, 4 for the stroke and 8 for the height. Layer numbers outside 0
    // to 3 take no row at all.
    for (int32_t vrstva : ZobrazeneVrstvyTerenu()) {
        if (vrstva < 0 || vrstva > 3)
            continue;
        B = B + cad::Vector2d(0.0, 4.0);
        const double h = m_pTer ? m_pTer->GetVyska(vrstva) : NEZADANO;
        // When a layer has no height here, only B moves on and A stays behind. The stroke of the
        // next layer that has one then runs through the empty row: with A at 100 and one empty
        // row, it reaches from 100 to 116.
        if (m_pTer && m_pTer->GetPriznak(vrstva) != 0 && h != NEZADANO) {
            Cara(blok, A, B, CARY);
            A = B + cad::Vector2d(0.0, 8.0);
            svislyText(blok, B.x, B.y + 4.0, fmtSloupce(L"%.2f", h), POPISY_MALE, NA_STRED);
            // A second terrain point at the same station means that the ground steps there. Its
            // height goes in brackets beside the first and makes the column wide.
            if (m_pDruhyTerBod && m_pDruhyTerBod->GetTer()) {
                const CVyxTer* druhy = m_pDruhyTerBod->GetTer();
                if (druhy->GetPriznak(vrstva) != 0 && druhy->GetVyska(vrstva) != NEZADANO) {
                    svislyText(blok, B.x + 2.2, B.y + 4.0, fmtSloupce(L"(%.2f)", druhy->GetVyska(vrstva)), POPISY_MALE,
                               NA_STRED);
                    siroky = true;
                }
            }
        }
        B = B + cad::Vector2d(0.0, 8.0);
    }

    // The column ends with a line up to the highest terrain. A shifted column first rises 1.2 and
    // slants back, so that the last stroke stands exactly at the station. Without any terrain
    // height the line is left out.
    const double t = m_pTer ? m_pTer->GetMaxVyska() : NEZADANO;
    if (t != NEZADANO) {
        if (posunuty) {
            Cara(blok, A.x, A.y, A.x, A.y + 1.2, CARY);
            Cara(blok, A.x, A.y + 1.2, c, A.y + 6.0, CARY);
            A = {c, A.y + 6.0};
        }
        Cara(blok, A.x, A.y, c, YProSR(rez, t, SRBodu(rez, *this)), CARY);
    }
    // Moves the cursor past the bracketed values. After a wide column at 100 it stands at 102.2,
    // and the next column can start no earlier than 104.4.
    if (siroky)
        kurzory.x1 += 2.2;
}

// ---------------------------------------------------------------- labels over the terrain

void CVyxBod::VykresliPasyLomu(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory)
{
    // A drawing that stops here would leave the names for the next one, which writes them
    // twice.
    struct Vyprazdni {
        CVyxBod& bod;
        // The destructor runs on every way out, including an exception thrown by one of the
        // drawing calls.
        ~Vyprazdni() { bod.ZapomenNazvyVazeb(); }
    } vyprazdni{*this};
    const double Ls = rez.m_iMeritkoX;
    const double staniceni = GetStaniceni();
    // The labels need a foot to start from even without terrain. The pipe level takes its place,
    // and without that the datum itself, so P is computable for every point.
    double t = m_pTer ? m_pTer->GetMaxVyska() : NEZADANO;
    const double sr = SRBodu(rez, *this);
    if (t == NEZADANO)
        t = GetNiveleta(true) != NEZADANO ? GetNiveleta(true) : sr;
    cad::Point2d P(X(rez, staniceni), YProSR(rez, t, sr));

    // 1. Names and connections.
    if (!GetPopis().empty())
        Vazby().nazvyVazeb.push_back(GetPopis());
    const bool maArmaturu = m_pKovani && m_pKovani->m_nArmatura != ARMATURA_NIC;
    // The number of labels that will stand side by side, needed in advance to centre them. The
    // point's own description has already been added to the names above.
    const std::size_t k = CtiVazby().nazvyVazeb.size() + GetPripojky().size() + (maArmaturu ? 1 : 0);
    cad::Point2d kotva = P;
    bool rozlozene = false;
    // Several labels are spread 3.3 apart, centred over the point and raised by 3.3. Three labels
    // start 3.3 left of P and stand at -3.3, 0 and +3.3. A single label stands directly on P and
    // needs no leader.
    if (k > 1) {
        kotva = {P.x - double(k - 1) * 3.3 * 0.5, P.y + 3.3};
        rozlozene = true;
    }
    // Zero again means not set yet. The left limit depends on the horizontal scale: at 1:1000 it
    // is 65 - 4.4 = 60.6.
    if (kurzory.x2 == 0.0)
        kurzory.x2 = 65.0 - 4400.0 / Ls;
    // Labels of the previous points reach over this place, so the whole group starts at the cursor
    // instead. Even a single label is then away from P and gets a leader.
    if (kurzory.x2 > kotva.x) {
        kotva = {kurzory.x2, P.y + 3.3};
        rozlozene = true;
    }
    // Each name moves the anchor by 3.3, and the connections below carry on from where the names
    // end.
    for (const std::wstring& nazev : CtiVazby().nazvyVazeb) {
        if (rozlozene) {
            Cara(blok, P, kotva, CARY);
            Cara(blok, kotva.x, kotva.y, kotva.x, kotva.y + 1.5, CARY);
        }
        Text(blok, kotva.x, kotva.y + 2.0, nazev, POPISY_MALE, false, 2.0, VLEVO, SVISLE_STRED, SVISLE);
        kotva.x += 3.3;
    }
    for (CVyxPripojka* pripojka : GetPripojky()) {
        if (rozlozene)
            Cara(blok, P, kotva, ZNACKY);
        // A negative side mirrors the symbol through its X scale; zero and positive values leave
        // it as it was defined.
        const double strana = pripojka->GetStranuNapojeni() < 0 ? -1.0 : 1.0;
        if (!IdBloku(BLOK_ZNACKA_PRIPOJKY).isNull())
            vlozBlok(blok, IdBloku(BLOK_ZNACKA_PRIPOJKY), kotva, ZNACKY, strana, 1.0);
        std::wstring popis;
        const CVyxUsek* prvni = nullptr;
        // The first section is looked up only if material or profile is switched on, and is then
        // kept for the second use.
        auto prvniUsek = [&] {
            if (!prvni)
                prvni = pripojka->PrvniLomBod()->GetUsek(false);
            return prvni;
        };
        // Each part brings its own separator of three characters, so any combination of switches
        // joins up without special cases. The surplus separator at the end is removed by
        // UberTriZnaky: "A1 - DN150 - " becomes "A1 - DN150".
        if (rez.m_uPriznaky & 0x400u)
            popis += pripojka->GetNazev() + L" - ";
        if ((rez.m_uPriznaky & 0x800u) && !pripojka->GetPopis().empty())
            popis += pripojka->GetPopis() + L" - ";
        if (rez.m_uPriznaky & 0x1000u) {
            const CVyxMaterial* m = prvniUsek()->GetMaterial();
            popis += (m ? m->GetName() : std::wstring()) + L" - ";
        }
        if (rez.m_uPriznaky & 0x2000u) {
            const CVyxProfil* p = prvniUsek()->GetProfil();
            popis += (p ? p->GetPopisKratky() : std::wstring()) + L" - ";
        }
        if (rez.m_uPriznaky & 0x4000u)
            popis += fmtSloupce(L"%.2f", pripojka->GetKonecneStaniceni()) + L"m - ";
        UberTriZnaky(popis);
        Text(blok, kotva.x, kotva.y + 10.0, popis, POPISY_MALE, false, 2.0, VLEVO, SVISLE_STRED, SVISLE);
        kotva.x += 3.3;
    }
    // The anchor is already one step past the last label, so it is the first free place for the
    // next point.
    kurzory.x2 = kotva.x;

    // 2. Fitting. A record without a fitting still leaves room after the point's labels.
    if (m_pKovani) {
        // With no names or connections the cursor may equal P.x. The comparison is strict, so the
        // fitting then stands on the point itself without a leader; otherwise it moves to the free
        // place at the cursor.
        if (maArmaturu) {
            kotva = P;
            if (kurzory.x2 > P.x) {
                kotva = {kurzory.x2, P.y + 3.3};
                Cara(blok, P, kotva, ZNACKY);
            }
            // Kinds above the last known one are drawn as the last one, which keeps the block
            // index in range. Blocks are numbered from BLOK_KOVANI for kind 1, hence the minus
            // one.
            const uint32_t druh = std::min<uint32_t>(m_pKovani->m_nArmatura, ARMATURA_POCH);
            const cad::ObjectId definice = IdBloku(BLOK_KOVANI + int(druh) - 1);
            if (!definice.isNull())
                vlozBlok(blok, definice, kotva, ZNACKY, 1.0, 1.0);
            // The text has to clear the symbol under it: 8.5 for kinds up to ARMATURA_KALNIK, 12.0
            // for those after it.
            const double nad = druh <= ARMATURA_KALNIK ? 8.5 : 12.0;
            Text(blok, kotva.x, kotva.y + nad, m_pKovani->m_strPopis, POPISY_MALE, false, 2.0, VLEVO, SVISLE_STRED,
                 SVISLE);
        }
        kurzory.x2 = kotva.x + 3.3;
        // 3. Valves.
        VykresliSoupata(blok, rez);
    }

    // 4. Crossing networks at the top of the profile.
    if (auto* xis = dynamic_cast<CVyxXis*>(m_pXis)) {
        if (kurzory.x3 == 0.0)
            kurzory.x3 = 65.0 - 4400.0 / Ls;
        // Crossing labels are 2.0 apart, so half the width of m labels is m - 1: three labels
        // start 2 left of the point. The count is unsigned, and without the test for zero the
        // subtraction would wrap to a huge number. Hidden and unlabelled crossings are counted
        // too.
        const std::size_t m = xis->GetKrizeni().size();
        const double mm = m > 0 ? double(m - 1) : 0.0;
        cad::Point2d kotvaK(P.x - mm, rez.GetVyskaFormatu() - 5.0 * (1 + PasyNad(rez)) - 20.0);
        bool posunute = false;
        if (kurzory.x3 > kotvaK.x) {
            kotvaK.x = kurzory.x3;
            posunute = true;
        }
        // The foot of the leader. It climbs 2.2 with each labelled crossing, so the leaders of one
        // point do not all start in the same place.
        cad::Point2d paty = P;
        for (CVyxXis* polozka : xis->GetKrizeni()) {
            const bool navrzena = polozka->JeDruhu(ccXisNew);
            if (navrzena && polozka->IsVRezu())   // the route hides its crossings
                continue;
            CVyxBaseSit* sit = polozka->GetSit();
            // A lasting change of the existing network, saved with the project.
            if (!navrzena && sit && (sit->GetPopisKrizeni() & 0xC0)) {
                // These two bits ask for a route name, which only a crossing of kind ccXisNew can
                // supply. Left set on another network, each would add an empty part with its
                // separator to the label. The network is marked as changed only if a bit was
                // really set, so repeated drawing does not touch it again.
                sit->SetPopisKrizeni(sit->GetPopisKrizeni() & ~0xC0);
                sit->SetModified(ZMENA_HODNOTY);
            }
            const int32_t def = sit ? sit->GetPopisKrizeni() : 0;
            std::wstring popis;
            // The order of these tests is the order of the parts in the label: network, route,
            // short route name, material, profile, short profile. It does not follow the bit
            // values.
            if (def & 0x20)
                popis += (sit ? sit->GetNazev() : std::wstring()) + L" - ";
            const CVyxTrasa* trasa = navrzena ? polozka->GetTrasa() : nullptr;
            if (def & 0x40)
                popis += (trasa ? trasa->GetNazev() : std::wstring()) + L" - ";
            if (def & 0x80)
                popis += (trasa ? PosledniSlovo(trasa->GetNazev()) : std::wstring()) + L" - ";
            if (def & 0x4)
                popis += (polozka->GetMaterial() ? polozka->GetMaterial()->GetName() : std::wstring()) + L" - ";
            if (def & 0x8)
                popis += (polozka->GetProfil() ? polozka->GetProfil()->GetPopis() : std::wstring()) + L" - ";
            if (def & 0x10)
                popis += (polozka->GetProfil() ? polozka->GetProfil()->GetPopisKratky() : std::wstring()) + L" - ";
            UberTriZnaky(popis);
            // A crossing without text draws neither symbol nor leader and does not move the
            // anchor, so it leaves no gap in the row.
            if (!popis.empty()) {
                const int hladina = navrzena ? KRIZENI : KRIZENI_EX;
                Text(blok, kotvaK.x, kotvaK.y, popis, hladina, false, 2.0, VPRAVO, SVISLE_STRED, SVISLE);
                // The text ends at the anchor, so the symbol goes below it by the whole part of
                // the text width plus 10. A text 23.7 wide moves the anchor down by 33.
                const double w = Sirka(popis, 2.0);
                kotvaK.y -= std::floor(w) + 10.0;
                const cad::ObjectId znacka = polozka->GetBlokZnacky();
                if (!znacka.isNull())
                    vlozBlok(blok, znacka, kotvaK, hladina, 1.0, 1.0);
                kotvaK.y -= 2.2;
                paty.y += 2.2;
                // A shifted label needs a bent leader: upright at the point, a slant between 6.6
                // and 3.3 under the anchor, then upright again under the label. A label in its
                // place gets one straight line.
                if (posunute) {
                    Cara(blok, paty.x, paty.y, paty.x, kotvaK.y - 6.6, hladina);
                    Cara(blok, paty.x, kotvaK.y - 6.6, kotvaK.x, kotvaK.y - 3.3, hladina);
                    Cara(blok, kotvaK.x, kotvaK.y - 3.3, kotvaK.x, kotvaK.y, hladina);
                } else {
                    Cara(blok, paty, kotvaK, hladina);
                }
                kotvaK.x += 2.0;
            }
        }
        kurzory.x3 = kotvaK.x;
    }

    // 5. The name list is emptied on leaving.
}

void CVyxBod::VykresliSoupata(cad::BlockTableRecord* blok, CVyxRez& rez)
{
    if (!m_pKovani)
        return;
    // The distance of a valve from its point in metres of station, chosen by scale so that it is
    // the same on paper: 1.3 m at 1:1000 and 0.65 m at 1:500 are both 1.3 units.
    const double a = rez.m_iMeritkoX * 0.0013;
    const double s1 = GetStaniceni();
    auto* lom = dynamic_cast<CVyxLomBod*>(this);
    // Draws one valve as a stroke across the pipe, from 1 unit under its bottom to 1 unit over its
    // top, with the nominal size above. A section without a profile or a place without a level
    // gets no valve.
    auto soupe = [&](const CVyxUsek* usek, double staniceni, double vyska) {
        const CVyxProfil* profil = usek ? usek->GetProfil() : nullptr;
        if (!profil || vyska == NEZADANO)
            return;
        const double D = VnejsiPrumer(profil);
        const cad::Point2d V(X(rez, staniceni), Y(rez, vyska, staniceni));
        // Metres to drawing units in the vertical scale: a pipe of 0.3 m at 1:100 is 3 units high.
        const double nahoru = D * 1000.0 / rez.m_iMeritkoY;
        Cara(blok, V.x, V.y - 1.0, V.x, V.y + nahoru + 1.0, NIV_DNO);
        std::wstring dn;
        // The size is an index into TabulkaDN. One outside the table leaves the text empty instead
        // of reading past its end.
        if (profil->GetDN() >= 0 && profil->GetDN() < int32_t(TabulkaDN.size()))
            dn = TabulkaDN[std::size_t(profil->GetDN())].popis;
        // Every DN becomes Š, so DN150 is written as Š150. The replacement holds no DN itself,
        // which is why searching on from the same position comes to an end.
        for (std::size_t i = dn.find(L"DN"); i != std::wstring::npos; i = dn.find(L"DN", i))
            dn.replace(i, 2, L"Š");
        Text(blok, V.x, V.y + nahoru + 2.0, dn, POPISY_MALE, false, 2.0, VLEVO, SVISLE_STRED, SVISLE);
    };
    // Before the point, on the incoming section.
    const bool prvni = lom && (lom->MaPriznak(LOM_ZACATEK) || !lom->GetPredchozi());
    if (m_pKovani->m_bSoupePred && !prvni) {
        const CVyxUsek* usek = lom ? lom->GetPredchozi()->GetVlastniUsek() : GetUsek(false);
        if (usek && usek->GetLomBod()) {
            const double s0 = usek->GetLomBod()->GetStaniceni();
            // The section starts at the level where the pipe leaves its first point, after a drop
            // if there is one, and ends at the level where it arrives here.
            const double L0 = odtok(usek->GetLomBod());
            const double L1 = GetNiveleta(true);
            // A section shorter than the tolerance has no place for the symbol.
            if (s1 - s0 > TOLERANCE_BODU_USEKU && L0 != NEZADANO && L1 != NEZADANO)
                soupe(usek, s1 - a, L1 + (L0 - L1) * a / (s1 - s0));
        }
    }
    // After the point, on the outgoing section.
    const bool posledni = lom && (lom->MaPriznak(LOM_KONEC) || !lom->GetVlastniUsek());
    if (m_pKovani->m_bSoupeZa && !posledni) {
        const CVyxUsek* usek = lom ? lom->GetVlastniUsek() : GetUsek(false);
        const CVyxLomBod* konec = usek ? usek->GetKoncovyBod() : nullptr;
        if (konec) {
            const double s2 = konec->GetStaniceni();
            const double L2 = konec->GetNiveleta(true);
            // On this side the roles are swapped: the pipe leaves this point after its drop and
            // arrives at the end point's own level.
            const double L1 = odtok(this);
            if (s2 - s1 > TOLERANCE_BODU_USEKU && L2 != NEZADANO && L1 != NEZADANO)
                soupe(usek, s1 + a, L1 + (L2 - L1) * a / (s2 - s1));
        }
    }
}

// ---------------------------------------------------------------- terrain lines and crossings

void CVyxBod::VykresliTerenVRezu(std::array<cad::Point2d, 4>& posledni, cad::BlockTableRecord* blok, CVyxRez& rez)
{
    // The points must be passed from the end of the route to its start. For each layer, posledni
    // holds station and height of the last point drawn, the right end of the next line, and this
    // method moves it on.
    if (!m_pTer)
        return;
    const double a = GetStaniceni();
    for (int32_t i : ZobrazeneVrstvyTerenu()) {
        if (i < 0 || i > 3)
            continue;
        const int hladina = TEREN_PT + i;
        const double h = m_pTer->GetVyska(i);
        // A layer without a height here keeps its previous point, so the next known height is
        // joined to it straight across the gap.
        if (h == NEZADANO)
            continue;
        cad::Point2d& par = posledni[std::size_t(i)];
        // The first known height of a layer has nothing to join to and is only remembered.
        if (par.y == NEZADANO) {
            par = {a, h};
            continue;
        }
        const double Q = par.x, P = par.y;
        double h2 = h;
        bool druhy = false;
        // Where the terrain steps, the second height is the one on the right of the station: the
        // line from the right ends at it, and a vertical stroke then leads to the first height.
        if (m_pDruhyTerBod && m_pDruhyTerBod->GetTer() && m_pDruhyTerBod->GetTer()->GetVyska(i) != NEZADANO) {
            h2 = m_pDruhyTerBod->GetTer()->GetVyska(i);
            druhy = true;
        }
        std::map<double, double> zlomy;
        rez.ZlomySRVUseku(a, Q, zlomy);
        // The map is sorted by station and the line runs from right to left, so the changes of
        // datum are taken backwards.
        for (auto it = zlomy.rbegin(); it != zlomy.rend(); ++it) {
            const double m = it->first;
            // Terrain height at the change, interpolated between the two points. From 250 at
            // station 100 to 248 at station 50, a change at 75 lies at 249.
            const double u = P + (h2 - P) * (Q - m) / (Q - a);
            const bool vBode = std::fabs(m - a) < 0.00001;
            // The line of a change is shared by all layers and reaches the highest of them. The
            // map in rez remembers how high it has been drawn; a higher layer adds only what is
            // missing and records the new height, a lower one adds nothing.
            auto vykresleny = rez.m_VykresleneLomySR.find(m);
            if (vykresleny == rez.m_VykresleneLomySR.end()) {
                rez.VykresliZlomSR(m, u, blok, vBode);
            } else if (vykresleny->second < u) {
                const double xm = X(rez, m);
                const double od = vBode ? YProSR(rez, vykresleny->second, srVlevo(rez, m))
                                        : 5.0 * (4 + PasyPod(rez));
                Cara(blok, xm, od, xm, YProSR(rez, u, srVlevo(rez, m)), CARY);
                rez.NastavVykreslenouSR(m, u);
            }
            // The piece right of the change is drawn in the datum that starts there. The next
            // piece begins at the same height in another datum, which makes the jump in the
            // picture.
            const double sr = rez.GetSR(m);
            Cara(blok, X(rez, par.x), YProSR(rez, par.y, sr), X(rez, m), YProSR(rez, u, sr), hladina);
            par = {m, u};
        }
        const double sr = rez.GetSR(a);
        // First the line to the right-hand height, then the remembered point moves to it, so the
        // line after this block becomes the vertical step at the same station.
        if (druhy) {
            Cara(blok, X(rez, par.x), YProSR(rez, par.y, sr), X(rez, a), YProSR(rez, h2, sr), hladina);
            par = {a, h2};
        }
        Cara(blok, X(rez, par.x), YProSR(rez, par.y, sr), X(rez, a), YProSR(rez, h, sr), hladina);
        par = {a, h};
    }
}

void CVyxBod::VykresliKrizeniVRezu(cad::BlockTableRecord* blok, CVyxRez& rez)
{
    // Calling this for a point without crossings is an error of the caller and throws; it is not
    // treated as an empty list.
    auto* xis = dynamic_cast<CVyxXis*>(m_pXis);
    if (!xis)
        VYX_THROW("Bod nemá křížení");
    const double staniceni = GetStaniceni();
    for (CVyxXis* polozka : xis->GetKrizeni()) {
        const bool navrzena = polozka->JeDruhu(ccXisNew);
        if (navrzena && polozka->IsVRezu())   // the route hides its crossings
            continue;
        // The crossed route is noted before the tests below, so it is recorded even when the
        // crossing itself is not drawn.
        if (navrzena)
            if (CVyxTrasa* jina = polozka->GetTrasa())
                KrizeneTrasyRezu().insert(jina);
        const double D = polozka->GetVnejsiPrumer();
        const double g = polozka->GetVyska(m_pTer);
        const CVyxBaseSit* sit = polozka->GetSit();
        const int32_t def = sit ? sit->GetPopisKrizeni() : 0;
        // A crossing line without a level has no place in the picture.
        if (!(def & 0x100) || !(D > 0.0) || g == NEZADANO)
            continue;
        const int hladina = navrzena ? KRIZENI : KRIZENI_EX;
        const double sr = SRBodu(rez, *this);
        // A round pipe appears as an ellipse because the two scales differ: 0.3 m at 1:1000 and
        // 1:100 is 0.3 wide and 3 high. The level g is the bottom of the pipe, so the centre lies
        // half a diameter above it.
        cad::ObjectId id;
        VytvorElipsu(id, nullptr, {X(rez, staniceni), YProSR(rez, g + D / 2.0, sr), 0.0},
                     D * 1000.0 / rez.m_iMeritkoX, D * 1000.0 / rez.m_iMeritkoY, blok, IdHladiny(hladina));
        if (def & 0x1)
            VlozKacenu({X(rez, staniceni), YProSR(rez, g, sr)}, fmtSloupce(L"%.2f", g), blok, 6.0);
    }
}

// ---------------------------------------------------------------- pipe, manholes, drops

void CVyxLomBod::VykresliLomVRezu(cad::Point3d& dalsi, cad::BlockTableRecord* blok, CVyxRez& rez)
{
    // Leaves dalsi untouched, so the point to the left is joined directly to the last point that
    // had a level.
    if (!HasNiveleta())
        return;
    const double Ls = rez.m_iMeritkoX, Hs = rez.m_iMeritkoY;
    const double P = GetStaniceni();
    // Station, arriving level and manhole diameter of the neighbour on the right, as its own call
    // left them. The points are therefore drawn from the end of the route to its start.
    const double Q = dalsi.x, Ln = dalsi.y, zn = dalsi.z;
    const double L = GetNiveleta(true);
    const bool spadiste = MaPriznak(LOM_SPADISTE) && GetSpadiste(true) != NEZADANO;
    const double d = spadiste ? GetSpadiste(true) : NEZADANO;
    // Lo is the level at which the pipe leaves to the right, Lmin the lower of the two levels, on
    // which the manhole stands.
    const double Lo = spadiste ? d : L;
    const double Lmin = spadiste ? std::min(L, d) : L;
    const double Dp = GetVnejsiPrumer();
    const double prumerSachty = MaSachtu() ? GetPrumerSachty() : 0.0;

    std::map<double, double> zlomy;
    rez.ZlomySRVUseku(P, Q, zlomy);
    // A change at the point's own station breaks nothing of this section: its datum is the
    // one the section starts in.
    zlomy.erase(P);

    CVyxUsek* usek = GetVlastniUsek();
    if (usek && usek->GetObjekt() && !usek->IsTypSite(SIT_OSTATNI)) {
        // A section with an object is drawn as a closed box between two constant levels, top and
        // bottom, instead of a sloping pipe.
        const double T = usek->GetObjekt()->m_dVrch, B = usek->GetObjekt()->m_dDno;
        // The end wall closes the last piece, in that piece's datum: a change at the end's
        // station belongs to the next section.
        const double srKonce = srVlevo(rez, Q);
        Cara(blok, X(rez, Q), YProSR(rez, T, srKonce), X(rez, Q), YProSR(rez, B, srKonce), NIV_VRCH);
        double q = Q;
        for (auto it = zlomy.rbegin(); it != zlomy.rend(); ++it) {
            const double m = it->first, sr = rez.GetSR(m);
            Cara(blok, X(rez, q), YProSR(rez, T, sr), X(rez, m), YProSR(rez, T, sr), NIV_VRCH);
            Cara(blok, X(rez, q), YProSR(rez, B, sr), X(rez, m), YProSR(rez, B, sr), NIV_DNO);
            q = m;
        }
        const double sr = rez.GetSR(P);
        Cara(blok, X(rez, q), YProSR(rez, T, sr), X(rez, P), YProSR(rez, T, sr), NIV_VRCH);
        Cara(blok, X(rez, q), YProSR(rez, B, sr), X(rez, P), YProSR(rez, B, sr), NIV_DNO);
        Cara(blok, X(rez, P), YProSR(rez, T, sr), X(rez, P), YProSR(rez, B, sr), NIV_VRCH);
    } else {
        // The top line is the bottom line lifted by the outer diameter in drawing units, so the
        // two stay parallel.
        const double vrch = Dp * 1000.0 / Hs;
        double q = Q, l = Ln, z = zn;
        for (auto it = zlomy.rbegin(); it != zlomy.rend(); ++it) {
            const double m = it->first, sr = rez.GetSR(m);
            // Level of the pipe's bottom at the change, measured from the right end. With 99 at
            // station 100, 100 at station 0 and a change at 40, it is 99 + 1 × 60 / 100 = 99.6.
            const double am = Ln + (Lo - Ln) * (Q - m) / (Q - P);
            const cad::Point2d a1(X(rez, q), YProSR(rez, l, sr)), a2(X(rez, m), YProSR(rez, am, sr));
            Cara(blok, a1, a2, NIV_DNO);
            const cad::Point2d t1 = a1 + cad::Vector2d(0.0, vrch), t2 = a2 + cad::Vector2d(0.0, vrch);
            // The top line stops at the wall of the neighbour's manhole, half its diameter from
            // the axis: a 1 m manhole at 1:1000 takes 0.5 off.
            Cara(blok, kOkraji(t1, t2, z * 0.5 * 1000.0 / Ls), t2, NIV_VRCH);
            q = m;
            l = am;
            // Only the rightmost piece touches that manhole. Without this, the top line would get
            // a gap at each change of datum.
            z = 0.0;
        }
        const double sr = rez.GetSR(P);
        const cad::Point2d a1(X(rez, q), YProSR(rez, l, sr)), a2(X(rez, P), YProSR(rez, Lo, sr));
        Cara(blok, a1, a2, NIV_DNO);
        // A manhole covers the drop in its own shape. Without one the drop is a plain vertical
        // line between the two levels, left out where the route or connection ends in another
        // pipe.
        if (MaSachtu())
            VykresliSachtuVRezu(blok, rez, {X(rez, P), YProSR(rez, Lmin, sr), 0.0});
        else if (spadiste && !MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
            Cara(blok, X(rez, P), YProSR(rez, d, sr), X(rez, P), YProSR(rez, L, sr), NIV_DNO);
        const cad::Point2d t1 = a1 + cad::Vector2d(0.0, vrch), t2 = a2 + cad::Vector2d(0.0, vrch);
        Cara(blok, kOkraji(t1, t2, z * 0.5 * 1000.0 / Ls), kOkraji(t2, t1, prumerSachty * 0.5 * 1000.0 / Ls),
             NIV_VRCH);
    }
    // Passed to the point on the left. It must be L and not Lo, because the section from the left
    // arrives at the level before the drop.
    dalsi = {P, L, prumerSachty};
    VykresliPrurezyVRezu(blok, rez);
}

void CVyxLomBod::VykresliPrurezyVRezu(cad::BlockTableRecord* blok, CVyxRez& rez)
{
    const double P = GetStaniceni();
    const double sr = SRBodu(rez, *this);
    // A joining pipe is seen end-on at this station, drawn with its bottom on the given level. No
    // diameter or no level means no ellipse.
    auto prurez = [&](double D, double vyska) {
        if (!(D > 0.0) || vyska == NEZADANO)
            return;
        cad::ObjectId id;
        VytvorElipsu(id, nullptr, {X(rez, P), YProSR(rez, vyska + D / 2.0, sr), 0.0}, D * 1000.0 / rez.m_iMeritkoX,
                     D * 1000.0 / rez.m_iMeritkoY, blok, IdHladiny(ODBOCKY));
    };
    if (MaPriznak(LOM_USTI))
        if (CVyxLomBod* recipient = GetRecipient(); recipient && recipient->HasNiveleta()) {
            // The receiving route is shown by the pipe arriving at the joined point, that is the
            // section owned by its predecessor, together with the arriving level. At the first
            // point of that route there is no such pipe, the diameter is 0 and nothing is drawn.
            const CVyxLomBod* pred = recipient->GetPredchozi();
            const double D = pred && pred->GetVlastniUsek() ? pred->GetVlastniUsek()->GetVnejsiPrumer() : 0.0;
            prurez(D, recipient->GetNiveleta(true));
        }
    for (CVyxLomBod* usti : GetOdbocky())
        if (usti && usti->HasNiveleta())
            prurez(usti->GetVnejsiPrumer(), odtok(usti));
    if (MaPriznak(LOM_USTI_PRIPOJKY))
        if (auto* pripojka = dynamic_cast<CVyxPripojka*>(GetTrasa()))
            if (CVyxBod* napojeni = pripojka->GetBodNapojeni())
                prurez(napojeni->GetVnejsiPrumer(), napojeni->GetNiveleta(true));
}

void CVyxLomBod::VykresliSachtuVRezu(cad::BlockTableRecord* blok, CVyxRez& rez, const cad::Point3d& pata)
{
    // The depth is set through a property of the block, which only a dynamic block has; an
    // ordinary one could not be stretched to the manhole's height. This is tested before the
    // diameter, so a wrong block throws in any case.
    const cad::ObjectId definice = IdBloku(BLOK_SACHTA);
    const auto* b = definice.isNull() ? nullptr
                                      : dynamic_cast<const cad::BlockTableRecord*>(definice.database()->peek(definice));
    if (!b || !b->isDynamic())
        VYX_THROW("Blok šachty (vyxc_sachta.dwg) nebyl nalezen v adresáři ...\\_BLOKY\nnebo není dynamický blok - "
                  "porušená instalace VyxCutu");
    const double prumer = MaSachtu() ? GetPrumerSachty() : 0.0;
    if (std::fabs(prumer) < 0.00001)
        return;
    const CVyxSachta* sachta = GetSachta();
    if (!sachta)
        VYX_THROW("Lomový bod nemá šachtu");
    // The cover's height is taken from the terrain of the point that carries the manhole, and from
    // this point's own terrain if the carrier has none.
    const CVyxLomBod* nositel = GetNositelSachty();
    const CVyxTer* ter = nositel && nositel->GetTer() ? nositel->GetTer() : GetTer();
    const double h = sachta->VyskaTerenuPoklopu(ter);
    const double L = GetNiveleta(true);
    // Must agree with the foot that VykresliLomVRezu passes in pata: both use the lower of the
    // arriving and the drop level. If only one were changed, the cover would no longer sit at its
    // height.
    double Lmin = L;
    if (MaPriznak(LOM_SPADISTE) && GetSpadiste(true) != NEZADANO)
        Lmin = std::min(L, GetSpadiste(true));

    ParametryBloku p;
    p.Blok = definice;
    p.Hladina = IdHladiny(SACHTY);
    p.Vlozeni = pata;
    // The width follows the horizontal scale. The height does not come from this scale alone but
    // from the depth property below.
    p.MeritkoX = p.MeritkoY = prumer * 1000.0 / rez.m_iMeritkoX;
    // Without the terrain of its cover the manhole stands as a bare bottom.
    const double hloubka = h != NEZADANO ? (sachta->m_nVyskaNadTerenem / 1000.0 + h - Lmin) * 1000.0 / rez.m_iMeritkoY
                                         : 0.0;
    // The cover's offset from the ground is in millimetres. Ground at 250.00, an offset of 100 mm
    // and a bottom at 247.50 give 2.6 m, which is 26 units at 1:100.
    p.DynVlastnosti.PridejRealne(L"HLOUBKA", hloubka);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, p, blok, true, false);
    // The property belongs to the inserted reference, so it can be set only after the reference
    // exists.
    NastavDynamickeVlastnosti(id, p);
}

// ---------------------------------------------------------------- directional ratios

void CVyxLomBod::VykresliDoSmerovychPomeru(cad::BlockTableRecord* blok, const cad::Point3d& stred)
{
    const cad::ObjectId cary = IdHladiny(CARY);
    double r = 0.0;
    // With a manhole the arrows start at the edge of its circle, 1.4 being half of 2.8; without
    // one they start at the centre.
    if (MaSachtu()) {
        cad::ObjectId id;
        VytvorKruh(id, nullptr, stred, 2.8, blok, cary);
        r = 1.4;
    }
    // The symbol is turned so that the arriving pipe comes from the left, at the angle π. A start
    // point has only the leaving arrow and an end point only the arriving one.
    const bool prvni = MaPriznak(LOM_ZACATEK) || !GetPredchozi();
    const bool posledni = !GetVlastniUsek();
    const CVyxUsek* prichozi = GetPredchozi() ? GetPredchozi()->GetVlastniUsek() : nullptr;
    if (prvni) {
        NakresliSipku(stred, r, 0.0, blok, cary, true, false);
    } else if (posledni) {
        NakresliSipku(stred, r, cad::kPi, blok, cary, false, false);
    } else {
        NakresliSipku(stred, r, cad::kPi, blok, cary, false, false);
        // The turn against the arriving section: 0 goes straight on to the right, a bend of 90° to
        // the left points up.
        const double theta = prichozi ? uhelMezi(*prichozi, *GetVlastniUsek()) : 0.0;
        NakresliSipku(stred, r, theta, blok, cary, true, false);
    }
    // All joining pipes are turned against the same section as the main arrows. At the start there
    // is no arriving pipe, so the leaving one, drawn at 0, is the reference.
    const CVyxUsek* referencni = prvni ? GetVlastniUsek() : prichozi;
    // A pipe whose direction or reference is unknown is drawn at the angle 0. The name goes to the
    // tip of the arrow, which NakresliSipku returns.
    auto pripojena = [&](const CVyxUsek* usek, const std::wstring& nazev) {
        const double uhel = referencni && usek ? uhelMezi(*referencni, *usek) : 0.0;
        const cad::Point3d konec = NakresliSipku(stred, r, uhel, blok, cary, true, false);
        Text(blok, konec.x, konec.y, PosledniSlovo(nazev), CARY, false, 1.6, VLEVO, UCPATI);
    };
    for (CVyxLomBod* usti : GetOdbocky()) {
        if (!usti)
            continue;
        const CVyxTrasa* t = usti->GetTrasa();
        pripojena(usti->GetVlastniUsek(), t ? t->GetNazev() : std::wstring());
    }
    for (CVyxPripojka* pripojka : GetPripojky())
        pripojena(pripojka->PrvniLomBod()->GetVlastniUsek(), pripojka->GetNazev());
}

// ---------------------------------------------------------------- manhole diagram

namespace {

// "route - material, profile - slope‰"; a slope that cannot be computed is left out
// rather than printed as -1000.
std::wstring popisPotrubi(const CVyxUsek* usek, const std::wstring& trasa)
{
    // With no section there is no material, profile or slope to write, so the last word of the
    // route's name stands alone.
    if (!usek)
        return PosledniSlovo(trasa);
    const CVyxMaterial* material = usek->GetMaterial();
    const CVyxProfil* profil = usek->GetProfil();
    const std::wstring m = material ? material->GetName() : std::wstring();
    const std::wstring p = profil ? profil->GetPopis() : std::wstring();
    const double spad = usek->GetSpad();
    if (spad == NEZADANO)
        return FormatujZpravu(L"%ls - %ls, %ls", PosledniSlovo(trasa).c_str(), m.c_str(), p.c_str());
    // The slope is rounded to a whole number, giving a label such as "A1 - PVC, DN300 - 12‰".
    return FormatujZpravu(L"%ls - %ls, %ls - %.f\u2030", PosledniSlovo(trasa).c_str(), m.c_str(), p.c_str(), spad);
}

cad::Point3d polarne(const cad::Point3d& stred, double uhel, double vzdalenost)
{
    return {stred.x + vzdalenost * std::cos(uhel), stred.y + vzdalenost * std::sin(uhel), stred.z};
}

} // namespace

void CVyxLomBod::VykresliSachtoveHodiny(cad::BlockTableRecord* blok, const cad::Point3d& stred)
{
    // Points where a route or connection ends in another get no diagram of their own; the pipes
    // joining a point are drawn in that point's diagram by the loops at the end.
    if (!MaSachtu() || MaPriznak(LOM_USTI) || MaPriznak(LOM_USTI_PRIPOJKY))
        return;
    const cad::Point3d jmeno = polarne(stred, 144.0 * cad::kPi / 180.0, 6.0);
    Text(blok, jmeno.x, jmeno.y, GetName(), POPISY_VELKE, true, 1.0, VLEVO, UCPATI);
    cad::ObjectId id;
    VytvorKruh(id, nullptr, stred, 2.8, blok, IdHladiny(NIV_VRCH));

    const std::wstring nazevTrasy = GetTrasa() ? GetTrasa()->GetNazev() : std::wstring();
    // One pipe of the diagram: arrow, label and level. The label runs along the arrow, turned
    // aside by a small angle so that it does not lie on it; the level is written across, on the
    // same side but further off.
    auto potrubi = [&](double uhel, bool obracene, const std::wstring& popis, double dno) {
        NakresliSipku(stred, 1.4, uhel, blok, IdHladiny(NIV_VRCH), obracene, true);
        const cad::Point3d p = polarne(stred, uhel + cad::kPi / 52.0, 2.5);
        Text(blok, p.x, p.y, popis, POPISY_MALE, false, 0.4, VLEVO, UCPATI, uhel);
        // A missing level leaves the invert unwritten.
        if (dno != NEZADANO) {
            const cad::Point3d q = polarne(stred, uhel + cad::kPi / 13.0, 2.0);
            Text(blok, q.x, q.y, FormatujZpravu(L"%.3f", dno), POPISY_MALE, false, 0.4, VLEVO, UCPATI,
                 uhel + cad::kPi / 2.0);
        }
    };
    const bool prvni = !GetPredchozi();
    const CVyxUsek* prichozi = GetPredchozi() ? GetPredchozi()->GetVlastniUsek() : nullptr;
    const CVyxUsek* vlastni = GetVlastniUsek();
    if (prvni) {
        // The pipe leaves a start with a drop at the drop level; the start's own level
        // above it is no pipe's invert.
        potrubi(0.0, true, popisPotrubi(vlastni, nazevTrasy), odtok(this));
    } else {
        // The arriving pipe shows the point's own level and the leaving one the level after a
        // drop, so a manhole with a drop shows two different values. A last point has no leaving
        // pipe.
        potrubi(cad::kPi, false, popisPotrubi(prichozi, nazevTrasy), GetNiveleta(true));
        if (vlastni)
            potrubi(prichozi ? uhelMezi(*prichozi, *vlastni) : 0.0, true, popisPotrubi(vlastni, nazevTrasy),
                    odtok(this));
    }
    const CVyxUsek* referencni = prvni ? vlastni : prichozi;
    // A joining pipe starts at the first point of its route or connection, so its level here is
    // the one at which it leaves that point, after a drop if there is one.
    auto pripojena = [&](CVyxLomBod* zacatek, const std::wstring& trasa) {
        const CVyxUsek* usek = zacatek->GetVlastniUsek();
        const double uhel = referencni && usek ? uhelMezi(*referencni, *usek) : 0.0;
        potrubi(uhel, true, popisPotrubi(usek, trasa), odtok(zacatek));
    };
    for (CVyxLomBod* usti : GetOdbocky())
        if (usti)
            pripojena(usti, usti->GetTrasa() ? usti->GetTrasa()->GetNazev() : std::wstring());
    for (CVyxPripojka* pripojka : GetPripojky())
        pripojena(pripojka->PrvniLomBod(), pripojka->GetNazev());
}

void CVyxTrasa::VykresliSachtoveHodiny(cad::BlockTableRecord* zaznam, cad::Point3d& bod)
{
    // Only sewer routes have these diagrams. Any other route, or one without a type, returns
    // before bod is moved and takes up no row.
    const int32_t* druh = GetTypSite();
    if (!druh || !JeKanalizace(*druh))
        return;
    cad::Point3d stred = bod;
    for (CVyxLomBod* lom : GetLomy()) {
        lom->VykresliSachtoveHodiny(zaznam, stred);
        // The step is made for every break point, also for one that draws nothing, so a diagram's
        // place in the row matches the order of its point in the route.
        stred.x += 20.0;
    }
    // Leaves the caller's position at the start of the next row. The row itself was drawn with a
    // copy, so the x coordinate is unchanged.
    bod.y -= 20.0;
}

// ---------------------------------------------------------------- manhole in 3D

std::unique_ptr<cad::Solid3d> VytvorSachtu3D(CVyxLomBod& lom)
{
    // Having no manhole is an ordinary case and returns nothing, whereas a manhole that lacks a
    // level or terrain throws. A solid that is created belongs to the caller.
    if (!lom.MaSachtu())
        return nullptr;
    if (!lom.HasNiveleta())
        VYX_THROW("Lom nemá niveletu, nelze vykreslit");
    const CVyxSachta* sachta = lom.GetSachta();
    const CVyxLomBod* nositel = lom.GetNositelSachty();
    // The same choice of terrain as in the profile: the carrier of the manhole first, then the
    // point itself.
    const CVyxTer* ter = nositel && nositel->GetTer() ? nositel->GetTer() : lom.GetTer();
    const double dno = lom.GetNiveleta(true);
    const double teren = sachta->VyskaTerenuPoklopu(ter);
    // Stricter than the profile, which draws a manhole without terrain as a bare bottom: a solid
    // has no top without it.
    if (teren == NEZADANO)
        VYX_THROW("Lom má šachtu a nemá definovaný terén, k němuž je šachta vztažena, nelze vykreslit");
    const double vrch = teren + sachta->m_nVyskaNadTerenem / 1000.0;
    // Top and bottom at the same level would make a cylinder of no height, so no solid is created.
    if (std::fabs(vrch - dno) < 0.00001)
        return nullptr;
    const cad::Point2d p = lom.GetPoloha();
    std::unique_ptr<cad::Solid3d> teleso;
    if (VytvorValec({p.x, p.y, dno}, {p.x, p.y, vrch}, sachta->GetPrumer(), teleso) != 0 || !teleso)
        VYX_THROW("Nelze vytvořit šachtu (chyba ARX)");
    return teleso;
}
