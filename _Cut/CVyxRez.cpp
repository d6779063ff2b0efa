/*
 * Holds the settings of one owner's drawn profile and turns stations and heights into sheet
 * coordinates with them. A height is measured from the datum in force at its station, then raised
 * by the bands whose flag bits are set, so a changed flag shifts the drawing. Placement follows
 * the order of a network's routes: a sheet starts where the stored place of the one before it
 * ends, then moves up past sheets already drawn. Reading converts older records to the present
 * form, a base datum plus steps, which the level queries rely on.
 */
#include "_Cut/CVyxRez.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <vector>

CVyxRez::CVyxRez(CVyxBaseUsek* vlastnik) : m_pVlastnik(vlastnik) {}

// Takes the pattern's flags, format, scales and base datum; its datum steps, drawn levels and
// placement are not carried over.
CVyxRez::CVyxRez(CVyxBaseUsek* vlastnik, const CVyxRez& vzor)
    : m_uPriznaky(vzor.m_uPriznaky),
      m_iFormat(vzor.m_iFormat),
      m_iMeritkoX(vzor.m_iMeritkoX),
      m_iMeritkoY(vzor.m_iMeritkoY),
      m_dSR(vzor.m_dSR),
      m_pVlastnik(vlastnik)
{
}

CVyxSit* CVyxRez::GetSit() const
{
    // Null without an owner, and also when the owner's network is not a CVyxSit, so callers have
    // to test the result.
    return m_pVlastnik ? dynamic_cast<CVyxSit*>(m_pVlastnik->GetSit()) : nullptr;
}

void CVyxRez::KopirujHodnoty(const CVyxRez& zdroj, uint32_t skupiny)
{
    if (&zdroj == this)
        return;
    // The old values are held so that a copy which changes nothing leaves the owner unmodified.
    const uint32_t priznaky = m_uPriznaky;
    const int32_t format = m_iFormat, meritkoX = m_iMeritkoX, meritkoY = m_iMeritkoY;
    const double sr = m_dSR;
    // Bits outside the mask keep their value, which lets groups that share one flag word be copied
    // one at a time.
    auto nahrad = [this, &zdroj](uint32_t maska) { m_uPriznaky = (m_uPriznaky & ~maska) | (zdroj.m_uPriznaky & maska); };
    if (skupiny & KOPIRUJ_MERITKO) {
        m_iMeritkoX = zdroj.m_iMeritkoX;
        m_iMeritkoY = zdroj.m_iMeritkoY;
    }
    // Only the base level is copied; the steps in m_LomySR stay, so the levels after them shift by
    // the same amount.
    if (skupiny & KOPIRUJ_SR)
        m_dSR = zdroj.m_dSR;
    if (skupiny & KOPIRUJ_VYSKU)
        m_iFormat = zdroj.m_iFormat;
    if (skupiny & KOPIRUJ_ZOBRAZENI)
        nahrad(MASKA_ZOBRAZENI);
    if (skupiny & KOPIRUJ_TABULKY)
        nahrad(MASKA_TABULKY);
    if (skupiny & KOPIRUJ_PRIPOJKY)
        nahrad(MASKA_PRIPOJKY);
    // Comes after the groups so that bits just copied are cleared too. It applies even when no
    // group was chosen, and can by itself count as a change.
    if (m_pVlastnik && m_pVlastnik->IsTypSite(0x100))
        m_uPriznaky &= ~MASKA_OSTATNI;
    // A copy is a change of the owner's settings, saved with the project like one made on
    // its own page.
    const bool jine = m_uPriznaky != priznaky || m_iFormat != format || m_iMeritkoX != meritkoX ||
                      m_iMeritkoY != meritkoY || m_dSR != sr;
    if (jine && m_pVlastnik)
        m_pVlastnik->SetModified(ZMENA_HODNOTY | (m_uPriznaky != priznaky ? 0x80u : 0u));
}

// ---------------------------------------------------------------- datum plane

double CVyxRez::GetSR(double staniceni) const
{
    // Adds to the base each step up to and including the station. With base 200 and steps +5 at
    // 100 and -2 at 250, station 99 gives 200, station 100 gives 205 and station 300 gives 203.
    double sr = m_dSR;
    for (const auto& [st, zmena] : m_LomySR) {
        if (st > staniceni)
            break;
        sr += zmena;
    }
    return sr;
}

double CVyxRez::GetSRVlevo(double staniceni) const
{
    // The level just before the station: a step standing exactly there is taken off again. In the
    // example of GetSR, station 100 gives 200 here and 205 there; between steps both agree.
    auto it = m_LomySR.find(staniceni);
    return GetSR(staniceni) - (it != m_LomySR.end() ? it->second : 0.0);
}

bool CVyxRez::MaZlomySRDo(double konec) const
{
    // The map is ordered by station, so the first step alone decides.
    return !m_LomySR.empty() && m_LomySR.begin()->first <= konec;
}

std::pair<double, double> CVyxRez::GetPredchoziZlomSR(double staniceni) const
{
    // The station has to match a stored step exactly. For an unknown station or the first step the
    // answer is station 0 with the base level; otherwise it is the step before, as a change and
    // not as the level reached.
    auto it = m_LomySR.find(staniceni);
    if (it == m_LomySR.end() || it == m_LomySR.begin())
        return {0.0, m_dSR};
    --it;
    return {it->first, it->second};
}

void CVyxRez::ZlomySRVUseku(double od, double po, std::map<double, double>& vysledek) const
{
    // Emptied before the early return, so the caller does not keep the steps of a previous
    // section.
    vysledek.clear();
    if (m_LomySR.empty())
        return;
    // Equal stations (a section of zero length) hold no change; only a reversed walk is wrong.
    if (od > po)
        VYX_THROW("Předchozí staničení při vykreslování řezu je menší, než aktuální, což je blbost neb řez je kreslen "
                  "od konce");
    // The range takes in od but not po, so a step on the border of two adjoining sections is
    // reported once, by the later one. A step without a drawn level yet comes back as NEZADANO.
    for (auto it = m_LomySR.lower_bound(od); it != m_LomySR.end() && it->first < po; ++it) {
        auto vykresleny = m_VykresleneLomySR.find(it->first);
        vysledek.emplace(it->first, vykresleny != m_VykresleneLomySR.end() ? vykresleny->second : NEZADANO);
    }
}

void CVyxRez::NastavVykreslenouSR(double staniceni, double vyska)
{
    // The station must already be a key in the map of drawn levels; an unknown one throws instead
    // of being added.
    auto it = m_VykresleneLomySR.find(staniceni);
    if (it == m_VykresleneLomySR.end())
        VYX_THROW("Nenalezeno srtaničení v mapě vykreslených SR");
    it->second = vyska;
}

// ---------------------------------------------------------------- coordinates

double CVyxRez::DelkaNaPapir(double delka) const { return delka * 1000.0 / m_iMeritkoX; }

// A height of 2.5 at scale 100 gives 25 on paper. The scale is used as stored, so it must not be
// zero.
double CVyxRez::VyskaNaPapir(double vyska) const { return vyska * 1000.0 / m_iMeritkoY; }

// Each of the three bits in 0x38 adds one band of 5, giving 0 to 15.
double CVyxRez::PasyPodRezem() const { return 5.0 * std::popcount(m_uPriznaky & 0x38u); }

double CVyxRez::XStaniceni(double staniceni, bool absolutne) const
{
    // Station 0 lies 65 from the sheet's left edge: station 250 at scale 500 gives 500 + 65 = 565.
    const double x = DelkaNaPapir(staniceni) + 65.0;
    return absolutne ? x + m_ZakladniBod.x : x;
}

double CVyxRez::VyskaPasu() const { return 5.0 + PasyPodRezem(); }

double CVyxRez::YSR(bool absolutne) const
{
    // Must agree with YVysky for a height equal to the datum, where VyskaPasu() + 15 comes to the
    // same 20 plus bands.
    const double y = 20.0 + PasyPodRezem();
    return absolutne ? y + m_ZakladniBod.y : y;
}

double CVyxRez::YVysky(double vyska, double staniceni, bool absolutne) const
{
    // Height 203 over datum 200 at scale 100, with two bands on, gives 30 + 15 + 15 = 60. At a
    // station with a step the level after the step is used.
    const double y = VyskaNaPapir(vyska - GetSR(staniceni)) + VyskaPasu() + 15.0;
    return absolutne ? y + m_ZakladniBod.y : y;
}

// More than a getter: it places the profile anew, stores the point and may mark the owner
// modified. It throws for an owner that is not a route or connection found in its network.
cad::Point2d CVyxRez::GetZakladniBod()
{
    if (!m_pVlastnik || !m_pVlastnik->JeDruhu(ccTrasa | ccPripojka))
        VYX_THROW("Nelze získat základní bod řezu pro síť");
    auto* trasa = dynamic_cast<CVyxTrasa*>(m_pVlastnik);
    CVyxSit* sit = GetSit();
    if (!trasa || !sit)
        VYX_THROW("Trasa nenalezena v mapě tras");
    const auto& potomci = sit->GetPotomci();
    auto it = potomci.find(&trasa->GetNazev());
    if (it == potomci.end() || it->second != trasa)
        VYX_THROW("Trasa nenalezena v mapě tras");
    // Kept for the comparison below, which marks the owner modified only if the placement really
    // changed.
    const cad::Point2d puvodni = m_ZakladniBod;
    const int32_t puvodniAuto = m_bAutomatickeUmisteni, puvodniZname = m_bUmisteniZname;
    if (it == potomci.begin()) {
        CVyxCut* projekt = trasa->DejProjekt();
        if (!projekt)
            VYX_THROW("Trasa nenalezena v mapě tras");
        m_bAutomatickeUmisteni = 1;
        projekt->BodRezuSite(true);
    } else {
        const auto* predchozi = dynamic_cast<const CVyxTrasa*>(std::prev(it)->second);
        if (!predchozi)
            VYX_THROW("Trasa nenalezena v mapě tras");
        // A route without points has a profile of no length, as the layout counts it.
        const CVyxRez& rez = predchozi->GetRez();
        const double delka = predchozi->GetLomy().empty() ? 0.0 : predchozi->GetKonecneStaniceni();
        // The neighbour's stored point is used, not worked out again, so routes should be placed
        // in the order of the map. A neighbour at x 100, 500 long at scale 1000, puts this sheet
        // at 100 + 500 + 65 = 665 in the same row.
        const cad::Point2d zaklad(rez.m_ZakladniBod.x + rez.DelkaProRozmisteni(delka) + 65.0, rez.m_ZakladniBod.y);
        m_bAutomatickeUmisteni = 1;
        m_bUmisteniZname = 1;
        m_ZakladniBod = zaklad;
    }
    // A point taken from a route never placed (its (0, 0)), or a network's row laid out
    // after others were drawn, may lie on a drawn profile.
    m_ZakladniBod = VolneMisto(m_ZakladniBod);
    // The placement is kept in the project file.
    if (m_BodUmisteni != m_ZakladniBod || m_ZakladniBod != puvodni || m_bAutomatickeUmisteni != puvodniAuto ||
        m_bUmisteniZname != puvodniZname)
        m_pVlastnik->SetModified(ZMENA_HODNOTY);
    // Set only after the comparison above, which needs the former value.
    m_BodUmisteni = m_ZakladniBod;
    return m_BodUmisteni;
}

cad::Point2d CVyxRez::RozmerListu() const
{
    // Without a route or points the sheet still has its 65 of width, so it can collide with others
    // in VolneMisto.
    const auto* trasa = dynamic_cast<const CVyxTrasa*>(m_pVlastnik);
    const double delka = trasa && !trasa->GetLomy().empty() ? trasa->GetKonecneStaniceni() : 0.0;
    return {DelkaProRozmisteni(delka) + 65.0, double(GetVyskaFormatu())};
}

cad::Point2d CVyxRez::VolneMisto(cad::Point2d bod) const
{
    const CVyxCut* projekt = m_pVlastnik ? m_pVlastnik->DejProjekt() : nullptr;
    if (!projekt)
        return bod;
    struct List {
        double x1, y1, x2, y2;
    };
    std::vector<List> vykreslene;
    for (const auto& [nazevSite, sit] : projekt->GetPotomci())
        for (const auto& [nazev, potomek] : sit->GetPotomci()) {
            const auto* t = dynamic_cast<const CVyxTrasa*>(potomek);
            // The profile's own sheet is left out, otherwise placing it again would push it off
            // itself.
            if (!t || &t->GetRez() == this || !t->IsRezVykreslen())
                continue;
            const CVyxRez& r = t->GetRez();
            const cad::Point2d rozmer = r.RozmerListu();
            vykreslene.push_back({r.m_ZakladniBod.x, r.m_ZakladniBod.y, r.m_ZakladniBod.x + rozmer.x,
                                  r.m_ZakladniBod.y + rozmer.y});
        }
    const cad::Point2d rozmer = RozmerListu();
    // Each move leaves every sheet it met below: at most one move per drawn sheet.
    for (std::size_t pokus = 0; pokus <= vykreslene.size(); ++pokus) {
        bool kryje = false;
        double nad = bod.y;
        for (const List& l : vykreslene)
            if (bod.x < l.x2 && l.x1 < bod.x + rozmer.x && bod.y < l.y2 && l.y1 < bod.y + rozmer.y) {
                kryje = true;
                // Taking the highest top among the sheets hit clears them all in one move.
                nad = std::max(nad, l.y2);
            }
        if (!kryje)
            break;
        // Only y moves, so the sheet keeps its column. Over a drawn sheet reaching from 0 to 271
        // it lands at 281; another sheet met there is cleared on the next pass.
        bod.y = nad + 10.0;
    }
    return bod;
}

double CVyxRez::DelkaProRozmisteni(double delka) const
{
    // A damaged scale would place every following profile at infinity, and the point is kept.
    return delka * 1000.0 / PlatneMeritko(m_iMeritkoX);
}

// ---------------------------------------------------------------- record

void CVyxRez::Serialize(os::Archive& ar)
{
    // The order of the writes is the file format, and the reading branch must follow it. Drawn
    // levels are not stored.
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeDword(m_uPriznaky);
        ar.writeByte(static_cast<uint8_t>(m_iFormat));
        ar << m_iMeritkoX << m_iMeritkoY << m_dSR;
        ar.writeCount(m_LomySR.size());
        for (const auto& [st, zmena] : m_LomySR)
            ar << st << zmena;
        ar << m_ZakladniBod.x << m_ZakladniBod.y << m_bAutomatickeUmisteni << m_bUmisteniZname;
        ar << m_BodUmisteni.x << m_BodUmisteni.y;
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    // The flag word grew with the versions: one byte up to 2, a word in 3 and 4, a double word
    // since 5. Reading the wrong width would shift all that follows.
    if (verze <= 2)
        m_uPriznaky = ar.readByte();
    else if (verze <= 4)
        m_uPriznaky = ar.readWordUnsigned();
    else
        m_uPriznaky = ar.readDword();
    // Records this old get some display bits from the route itself, so its description and SO must
    // already be loaded when this runs.
    if (verze <= 2 && m_pVlastnik && m_pVlastnik->JeDruhu(ccTrasa | ccPripojka)) {
        if (const auto* trasa = dynamic_cast<const CVyxTrasa*>(m_pVlastnik)) {
            m_uPriznaky = trasa->GetPopis().empty() ? (m_uPriznaky & ~0x40u) : (m_uPriznaky | 0x40u);
            m_uPriznaky = trasa->GetSO().empty() ? (m_uPriznaky & ~0x100u) : (m_uPriznaky | 0x100u);
        }
        m_uPriznaky |= 0x400u | 0x800u;
    }
    if (verze <= 6)
        m_uPriznaky |= 0x40000u;
    m_iFormat = ar.readByte();
    ar >> m_iMeritkoX >> m_iMeritkoY;
    // The profile, its bands, its placement and the picks in it divide by both scales:
    // a damaged one is taken as the profile would take it, so nothing reaches infinity.
    m_iMeritkoX = PlatneMeritko(m_iMeritkoX);
    m_iMeritkoY = PlatneMeritko(m_iMeritkoY);
    // Versions 2 to 5 hold no base level here; it is derived below from their first stored level,
    // if there is one.
    if (verze <= 1 || verze >= 6)
        ar >> m_dSR;
    if (verze >= 1) {
        m_LomySR.clear();
        const uint64_t pocet = ar.readCount();
        for (uint64_t i = 0; i < pocet; ++i) {
            double st = 0.0, zmena = 0.0;
            ar >> st >> zmena;
            // A station that is no number would break the map's order.
            if (!std::isfinite(st))
                VYX_THROW("Chybné staničení zlomu srovnávací roviny v záznamu řezu");
            m_LomySR.emplace(st, zmena);
        }
        if (verze <= 5 && !m_LomySR.empty()) {
            // These versions kept the level of each change, not the step: the first level
            // is the base, every later one steps from the level before it.
            double predchozi = m_LomySR.begin()->second;
            m_dSR = predchozi;
            std::map<double, double> zmeny;
            // Levels 200 at 100, 205 at 250 and 203 at 400 become base 200 with steps +5 at 250
            // and -2 at 400; the first station drops out as a step.
            for (auto it = std::next(m_LomySR.begin()); it != m_LomySR.end(); ++it) {
                zmeny.emplace(it->first, it->second - predchozi);
                predchozi = it->second;
            }
            m_LomySR.swap(zmeny);
        }
    }
    ar >> m_ZakladniBod.x >> m_ZakladniBod.y >> m_bAutomatickeUmisteni >> m_bUmisteniZname;
    if (verze >= 4)
        ar >> m_BodUmisteni.x >> m_BodUmisteni.y;
}

int CVyxRez::GetVyskaFormatu() const
{
    static constexpr std::array<int, 4> vysky = {271, 394, 568, 884};
    // A damaged format index draws the smallest sheet rather than reading past the table.
    return (m_iFormat >= 0 && m_iFormat < 4) ? vysky[std::size_t(m_iFormat)] : vysky[0];
}

double CVyxRez::NaMetry(double x) const
{
    // Reverses DelkaNaPapir: 500 on paper at scale 500 gives 250. The 65 margin and the base point
    // must be taken off beforehand.
    return m_iMeritkoX * (x / 1000.0);
}

int CVyxRez::VyskaSkupinyPasu1() const
{
    // One band is counted even with no bit set, so the result runs from 5 to 20.
    return 5 * (1 + std::popcount(m_uPriznaky & 0x7u));
}

double CVyxRez::VyskaSkupinyPasu2(bool sZakladem) const
{
    // Equals the datum height of YSR: two bits give 5 * 6 = 30, the same as 20 + 10. A change to
    // one has to be made in the other.
    const double vyska = 5.0 * (4 + std::popcount(m_uPriznaky & 0x38u));
    return sZakladem ? vyska + m_ZakladniBod.y : vyska;
}
