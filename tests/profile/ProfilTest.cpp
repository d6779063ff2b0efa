// The longitudinal profile of a route drawn into a prepared drawing and read back: the
// block and its reuse, the header, every band, the picture, the crossings, the questions,
// erasing, and the file written for other programs.
#include "ProfilFixture.h"

#include "../cad/DrawingFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxXis.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxSachta.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/DrawingFile.h"
#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <cwctype>
#include "support/BuildPaths.h"

using namespace proftest;

namespace {

constexpr int ANO = 2, NE = 4, ANO_VSEM = 16, OK_TLACITKO = 1;

// A text exists with the string at the anchor (within 1e-6).
::testing::AssertionResult textNa(const std::vector<Kus>& v, const std::wstring& text, double x, double y,
                                  const std::wstring& hladina = L"")
{
    std::string nalezene;
    for (const Kus& k : v)
        if (k.druh == L"TEXT" && k.text == text) {
            if (blizko(k.a.x, x, 1e-6) && blizko(k.a.y, y, 1e-6) && (hladina.empty() || k.hladina == hladina))
                return ::testing::AssertionSuccess();
            nalezene += " (" + std::to_string(k.a.x) + ", " + std::to_string(k.a.y) + ")";
        }
    return ::testing::AssertionFailure() << "text not at (" << x << ", " << y << "), found at:" << nalezene;
}

bool caraMezi(const std::vector<Kus>& v, const std::wstring& hladina, double x1, double y1, double x2, double y2,
              double tol = 1e-6)
{
    for (const Kus& k : v) {
        if (k.druh != L"LINE" || k.hladina != hladina)
            continue;
        const bool tam = blizko(k.a.x, x1, tol) && blizko(k.a.y, y1, tol) && blizko(k.b.x, x2, tol) &&
                         blizko(k.b.y, y2, tol);
        const bool zpet = blizko(k.b.x, x1, tol) && blizko(k.b.y, y1, tol) && blizko(k.a.x, x2, tol) &&
                          blizko(k.a.y, y2, tol);
        if (tam || zpet)
            return true;
    }
    return false;
}

} // namespace

// The block takes the base name with a counter; drawing again reuses the definition and
// its one reference under the next name; a taken name is skipped in any letter case.
TEST_F(ProfilTest, TheBlockIsNamedAndReusedWhenDrawnAgain)
{
    a->SetCisloTrasy(0x1f);   // a route number with letters, so the base name has a case
    const std::wstring zaklad = ZakladNazvuBlokuRezu(*a);
    wchar_t ocekavany[64];
    std::swprintf(ocekavany, 64, L"VYXC_%X-%x", unsigned(stoka->GetIdSite()), unsigned(a->GetCisloTrasy()));
    EXPECT_EQ(zaklad, ocekavany);

    nakresli(a);
    EXPECT_EQ(a->GetPriponaBloku(), 1);
    EXPECT_TRUE(a->IsRezVykreslen());
    const cad::ObjectId prvni = blokRezu(a);
    ASSERT_FALSE(prvni.isNull());
    EXPECT_EQ(peek<cad::BlockTableRecord>(prvni)->name(), zaklad + L"_1");
    auto refs = reference(prvni);
    ASSERT_EQ(refs.size(), 1u);
    const auto* ref = peek<cad::BlockReference>(refs[0]);
    EXPECT_TRUE(blizko(ref->position().x, 0.0) && blizko(ref->position().y, 1000.0));
    EXPECT_EQ(ref->layer(), db().layerZero());
    const std::size_t pocet = peek<cad::BlockTableRecord>(prvni)->entities().size();
    EXPECT_GT(pocet, 100u);

    // Moved insertion point: same definition and reference, moved, renamed _2, refilled.
    a->GetRez().m_ZakladniBod = {10, 1000};
    nakresli(a);
    EXPECT_EQ(a->GetPriponaBloku(), 2);
    EXPECT_EQ(blokRezu(a), prvni);
    EXPECT_EQ(peek<cad::BlockTableRecord>(prvni)->name(), zaklad + L"_2");
    EXPECT_EQ(reference(prvni), refs);
    EXPECT_TRUE(blizko(peek<cad::BlockReference>(refs[0])->position().x, 10.0));
    EXPECT_EQ(peek<cad::BlockTableRecord>(prvni)->entities().size(), pocet);

    // A block of somebody else named like the next counter, in other letters: the name is
    // taken, so the counter goes on and the profile keeps its content.
    std::wstring jinak = zaklad + L"_3";
    for (wchar_t& c : jinak)
        c = std::towupper(c);
    ASSERT_NE(jinak, zaklad + L"_3");
    const cad::ObjectId cizi = makeBlock(jinak, [](cad::BlockTableRecord*) {});
    closeModel();
    nakresli(a);
    EXPECT_EQ(a->GetPriponaBloku(), 4);
    EXPECT_EQ(blokRezu(a), prvni);
    EXPECT_EQ(peek<cad::BlockTableRecord>(prvni)->name(), zaklad + L"_4");
    EXPECT_EQ(peek<cad::BlockTableRecord>(prvni)->entities().size(), pocet);
    EXPECT_EQ(peek<cad::BlockTableRecord>(cizi)->name(), jinak);
    EXPECT_TRUE(prompter.asked().empty());
}

// Route 1 and route 0x10 of one network: the blocks of one are never those of the other.
TEST_F(ProfilTest, BlocksOfAnotherRouteWithALongerNumberStay)
{
    a->SetCisloTrasy(0x1);
    b->SetCisloTrasy(0x10);
    nakresli(b);
    const cad::ObjectId blokB = blokRezu(b);
    ASSERT_FALSE(blokB.isNull());
    nakresli(a);
    EXPECT_FALSE(peek<cad::BlockTableRecord>(blokB)->isErased());
    EXPECT_EQ(reference(blokB).size(), 1u);
    EXPECT_NE(blokRezu(a), blokB);
}

// A copy placed elsewhere: drawing again keeps the reference at the insertion point and
// asks about the other one; No keeps it, Yes erases it. Two references at the point: one
// goes without asking, the question is still asked.
TEST_F(ProfilTest, CopiesOfTheProfileAreAskedAbout)
{
    nakresli(a);
    const cad::ObjectId def = blokRezu(a);
    auto vloz = [&](double x, double y) {
        ParametryBloku p;
        p.Blok = def;
        p.Hladina = db().layerZero();
        p.Vlozeni = {x, y, 0};
        cad::BlockReference* r = nullptr;
        VytvorReferenciBloku(r, p, model(), true, false);
        closeModel();
    };
    vloz(500, 500);
    prompter.answer(ui::IdNo, false, L"zkopírovaný na více místech");
    nakresli(a);
    EXPECT_EQ(reference(blokRezu(a)).size(), 2u);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");

    prompter.answer(ui::IdYes, false, L"zkopírovaný na více místech");
    nakresli(a);
    auto refs = reference(blokRezu(a));
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(blizko(peek<cad::BlockReference>(refs[0])->position().x, 0.0));

    vloz(0.05, 1000.05);
    prompter.answer(ui::IdNo, false, L"zkopírovaný na více místech");
    nakresli(a);
    EXPECT_EQ(reference(blokRezu(a)).size(), 1u);
    EXPECT_EQ(prompter.asked().size(), 3u);
}

// Header: stamp line, titles, scale, datum line and hectometre marks.
TEST_F(ProfilTest, HeaderTitlesAndHectometres)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10 | 0x100;   // n = 2, no upper band
    a->SetSO(L"SO 301");
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"Řez vykreslen programem VyxCut 2026, www.pilverando.cz", 0, 274, L"VC_tabulky_popisy"));
    EXPECT_TRUE(textNa(v, L"Stoka A", 0, 206, L"VC_popisy_velké"));
    EXPECT_TRUE(textNa(v, L"Stoka", 0, 194, L"VC_popisy_velké"));
    EXPECT_TRUE(textNa(v, L"Stavební objekt: SO 301", 0, 182));
    EXPECT_TRUE(textNa(v, L"M 1 : 500 / 100", 0, 170));
    EXPECT_EQ(texty(v, L"Stoka A")[0].vyska, 7.0);
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 65, 30, 265, 30));
    // Hectometres of a 100 m route: 0 and 100.
    std::vector<Kus> kruhy;
    for (const Kus& k : naHladine(v, L"VC_čáry", L"CIRCLE"))
        if (blizko(k.a.y, 30.0))
            kruhy.push_back(k);
    ASSERT_EQ(kruhy.size(), 2u);
    EXPECT_TRUE(blizko(kruhy[1].a.x, 265.0) && blizko(kruhy[1].vyska, 0.75));
    EXPECT_TRUE(textNa(v, L"0.1", 265, 29));

    // Upper bands 0x1 and 0x4 move the route name 10 down; format "910 mm".
    rez.m_uPriznaky = 0x1 | 0x4;
    rez.m_iFormat = 3;
    nakresli(a);
    v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"Řez vykreslen programem VyxCut 2026, www.pilverando.cz", 0, 887));
    EXPECT_TRUE(textNa(v, L"Stoka A", 0, 884 - 65 - 10));
    EXPECT_TRUE(texty(v, L"Stavební objekt: SO 301").empty());
}

// A datum left at 0.00 would lift the picture far above its bands: the route takes the
// automatic datum under its lowest level and says so; a datum set by the user stays.
TEST_F(ProfilTest, AnUnsetDatumIsChosenAutomatically)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;
    rez.m_dSR = 0.0;
    output();
    nakresli(a);
    double nejnizsi = 0, nejvyssi = 0;
    a->GetRozsahVysek(nejnizsi, nejvyssi);
    EXPECT_GT(rez.m_dSR, nejnizsi - 30.0);
    EXPECT_LT(rez.m_dSR, nejnizsi);
    EXPECT_EQ(rez.m_dSR, std::trunc(rez.m_dSR));
    wchar_t ocekavana[160];
    std::swprintf(ocekavana, 160, L"\nSrovnávací rovina trasy Stoka A nebyla zadána, nastavena automaticky na %.2f m n.m.",
                  rez.m_dSR);
    EXPECT_NE(output().find(ocekavana), std::wstring::npos);
    auto v = kusyRezu(a);
    wchar_t titulek[80];
    std::swprintf(titulek, 80, L"SROVNÁVACÍ ROVINA %.2f m n.m.", rez.m_dSR);
    EXPECT_FALSE(texty(v, titulek).empty());
    // Every line of the picture lies on the sheet: nothing kilometres above the bands.
    for (const Kus& k : v)
        if (k.druh == L"LINE") {
            EXPECT_LE(std::max(k.a.y, k.b.y), rez.GetVyskaFormatu()) << os::toUtf8(k.hladina);
        }

    rez.m_dSR = 245.5;
    nakresli(a);
    EXPECT_EQ(rez.m_dSR, 245.5);
    EXPECT_EQ(output().find(L"Srovnávací rovina trasy"), std::wstring::npos);
}

// Height bands: titles by the flags and every point's column of values.
TEST_F(ProfilTest, HeightBandTitlesAndPointValues)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;   // y0 = 30
    rez.m_dSR = 245.5;
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"SROVNÁVACÍ ROVINA 245.50 m n.m.", 0, 30, L"VC_popisy_malé"));
    EXPECT_TRUE(textNa(v, L"STANIČENÍ [m]", 0, 22));
    EXPECT_TRUE(textNa(v, L"DNO POTRUBÍ (NIV) [m n.m.]", 0, 42, L"VC_kóty_NIV"));
    EXPECT_TRUE(textNa(v, L"PŮVODNÍ TERÉN (PT) [m n.m.]", 0, 54, L"VC_kóty"));
    EXPECT_TRUE(textNa(v, L"UPRAVENÝ TERÉN (UT) [m n.m.]", 0, 66, L"VC_kóty"));
    // The datum's height marker without datum changes.
    bool kacena = false;
    for (const Kus& k : v)
        if (k.druh == L"INSERT" && k.text == L"vyxc_kacena" && blizko(k.a.x, 65) && blizko(k.a.y, 30)) {
            const auto* r = peek<cad::BlockReference>(k.id);
            for (cad::ObjectId at : r->attributes())
                if (const auto* atr = peek<cad::Attribute>(at); atr && atr->tag() == L"VYSKA")
                    kacena = atr->textString() == L"245.50";
        }
    EXPECT_TRUE(kacena);

    // The second break point at station 30: x = 125.
    EXPECT_TRUE(textNa(v, L"30.00", 125, 24));
    EXPECT_TRUE(textNa(v, L"247.85", 125, 42, L"VC_kóty_NIV"));
    EXPECT_TRUE(textNa(v, L"(247.50)", 127.2, 42, L"VC_kóty_NIV"));
    EXPECT_TRUE(textNa(v, L"250.00", 125, 54));
    EXPECT_TRUE(textNa(v, L"250.50", 125, 66)) << "UT interpolated between 251.00 and 250.00";
    // The third break point got its level by interpolation.
    EXPECT_TRUE(textNa(v, L"247.27", 185, 42));
    // The terrain point at station 15.
    EXPECT_TRUE(textNa(v, L"15.00", 95, 24));
    EXPECT_TRUE(textNa(v, L"250.80", 95, 54));
}

// Land bands: the interval lists and the distances between break points.
TEST_F(ProfilTest, LandBandsFromTheIntervalLists)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x1 | 0x4;   // H = 271
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_TRUE(caraMezi(v, L"VC_tabulky", 65, 271, 265, 271));
    EXPECT_TRUE(textNa(v, L"TYP POVRCHU", 0, 268.5, L"VC_tabulky_popisy"));
    EXPECT_TRUE(textNa(v, L"asfalt", 105, 268.5));   // 0-40 m: 80 units from 65
    EXPECT_TRUE(textNa(v, L"dlažba", 205, 268.5));   // 40-100 m
    EXPECT_TRUE(caraMezi(v, L"VC_tabulky", 145, 271, 145, 266));
    EXPECT_TRUE(texty(v, L"POZEMKY PODLE KN").empty());
    EXPECT_TRUE(textNa(v, L"OBEC / K.Ú.", 0, 263.5));
    EXPECT_TRUE(textNa(v, L"Brno", 165, 263.5)) << "one interval across the whole route";
    EXPECT_TRUE(textNa(v, L"VZDÁLENOST LOM. BODŮ", 0, 258.5));
    EXPECT_TRUE(textNa(v, L"40.00", 225, 258.5));
    EXPECT_EQ(texty(v, L"30.00").size(), 3u) << "two distance cells and the station of the second point";
    EXPECT_TRUE(caraMezi(v, L"VC_tabulky", 265, 256, 265, 261)) << "the last cell ends on the last point";
    // Short cell texts get the smaller height when they do not fit.
    EXPECT_EQ(texty(v, L"asfalt")[0].vyska, 2.0);

    // A part picked at the route's end, and one left beyond it, have no cell: the last
    // cell still ends on the end, and their texts stand nowhere.
    STblItem* chodnik = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"chodník").first;
    a->GetSeznamUseku(0).GetHranice()[100.0] = chodnik;
    a->GetSeznamUseku(0).GetHranice()[130.0] = chodnik;
    nakresli(a);
    v = kusyRezu(a);
    EXPECT_TRUE(texty(v, L"chodník").empty());
    EXPECT_TRUE(textNa(v, L"dlažba", 205, 268.5));
    for (const Kus& k : naHladine(v, L"VC_tabulky", L"LINE"))
        EXPECT_LE(std::max(k.a.x, k.b.x), 265.0 + 1e-9);
}

// Section bands: runs of equal pipe, slopes, the capacity by Manning's formula, the
// bedding; a network of kind "Ostatní" has no capacity, flow or bedding band.
TEST_F(ProfilTest, SectionBandsMergeRunsAndComputeTheCapacity)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10 | 0x20000;   // top edge 15
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"PROFIL - MATERIAL - L [m]", 0, 12.5));
    // Sections 1 and 2 are one run of stoneware: 0-60 m, 120 units.
    EXPECT_TRUE(textNa(v, L"60.0", 184, 12.5));
    EXPECT_TRUE(textNa(v, L"Kamenina", 125, 12.5));
    EXPECT_TRUE(textNa(v, L"40.0", 264, 12.5)) << "PVC's run of 80 units holds its texts on one line";
    EXPECT_TRUE(textNa(v, L"PVC", 225, 12.5));
    EXPECT_TRUE(caraMezi(v, L"VC_tabulky", 185, 15, 185, 10));
    // Slopes fall towards the end: -5.0 and -7.6 per mille (from the drop), -19 per mille.
    EXPECT_TRUE(textNa(v, L"SPÁD[‰] - L [m]", 0, 7.5));
    EXPECT_FALSE(texty(v, L"-5.0‰").empty());
    EXPECT_FALSE(texty(v, L"-7.6‰").empty());
    EXPECT_FALSE(texty(v, L"-19.3‰").empty());
    // Falling pipes carry their capacity by the slope's magnitude: the stoneware DN 300 at
    // 5 per mille as much as the rising branch below; never "nan".
    EXPECT_FALSE(texty(v, L"73.6 l/s").empty());
    EXPECT_FALSE(texty(v, L"1.1 m/s").empty());
    for (const Kus& k : v)
        if (k.druh == L"TEXT") {
            EXPECT_EQ(k.text.find(L"nan"), std::wstring::npos);
            const bool hodnota = k.text.find(L" l/s") != std::wstring::npos || k.text.find(L" m/s") != std::wstring::npos;
            if (hodnota && k.text.find(L'[') == std::wstring::npos) {
                EXPECT_EQ(k.text.find(L'-'), std::wstring::npos) << os::toUtf8(k.text);
            }
        }
    EXPECT_TRUE(textNa(v, L"ULOŽENÍ POTRUBÍ - OBSYP", 0, -2.5));

    // Branch B rises 5 per mille over 20 m of DN 300, n = 0.013: 73.6 l/s, 1.1 m/s. Its
    // mouth has the level of the point it flows into (247.85).
    vysky(bod(b, 1), 247.95, NEZADANO, 250.2, 250.4);
    b->GetRez().m_uPriznaky = 0x8 | 0x10;
    nakresli(b);
    auto w = kusyRezu(b);
    EXPECT_TRUE(textNa(w, L"73.6 l/s", 66, 2.5)) << "one line at height 2";
    EXPECT_TRUE(textNa(w, L"1.1 m/s", 104, 2.5));
    EXPECT_TRUE(textNa(w, L"5.0‰", 66, 7.5));
    vysky(bod(b, 1), 247.95, NEZADANO, 250.2, 250.4);

    // "Ostatní": only bands 1 and 2, the top edge still counts 0x10.
    stoka->SetTypSite(SIT_OSTATNI);
    nakresli(b);
    w = kusyRezu(b);
    EXPECT_TRUE(texty(w, L"73.6 l/s").empty());
    EXPECT_TRUE(texty(w, L"KAPACITA Q [l/s] - KAP. RYCHLOST v [m/s]").empty());
    EXPECT_TRUE(textNa(w, L"PROFIL - MATERIAL - L [m]", 0, 12.5));
}

// A section whose material has no roughness has no capacity: no texts in the capacity band
// (its top edge at y 5 on branch B, 20 m: x 65 to 105) and no top line over its cell.
TEST_F(ProfilTest, ASectionWithoutRoughnessHasAnEmptyCapacityCell)
{
    vysky(bod(b, 1), 247.95, NEZADANO, 250.2, 250.4);
    b->GetRez().m_uPriznaky = 0x8 | 0x10;
    for (const float drsnost : {0.013f, 0.0f}) {
        SCOPED_TRACE(drsnost);
        material(L"Kamenina", drsnost, 17, 300.0f, 25.0f);
        nakresli(b);
        const auto w = kusyRezu(b);
        EXPECT_EQ(texty(w, L"73.6 l/s").empty(), drsnost == 0.0f);
        EXPECT_EQ(caraMezi(w, L"VC_tabulky", 65, 5, 105, 5), drsnost > 0.0f);
    }
}

// A section of zero length warns each time bands 2 and 3 compute its slope: when it is
// compared with the run and again when it starts a run; its slope then counts as missing
// and no number is printed for it.
TEST_F(ProfilTest, AZeroLengthSectionWarnsAndPrintsNoSlope)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> body;
        std::size_t nulovy;   // the section whose end is moved onto its start
        uint32_t priznaky;
        int varovani;
    } pripady[] = {
        {"the first section, slope band", {{200, 0}, {210, 0}}, 0, 0x8, 2},
        {"the first section, slope and capacity bands", {{200, 0}, {210, 0}}, 0, 0x8 | 0x10, 4},
        {"a section after another one, slope band", {{200, 0}, {210, 0}, {220, 0}}, 1, 0x8, 2},
        {"no slope or capacity band", {{200, 0}, {210, 0}}, 0, 0x20000, 0},
    };
    int cislo = 0;
    for (const Pripad& p : pripady) {
        CVyxTrasa* c = trasa(stoka, L"Stoka Z" + std::to_wstring(++cislo), {});
        for (const cad::Point2d& bodTrasy : p.body)
            c->PridejLom(cad::Point2d(1000 + bodTrasy.x, 2000 + bodTrasy.y));
        for (std::size_t i = 0; i < p.body.size(); ++i)
            vysky(bod(c, i), 248.0 - 0.1 * double(i), NEZADANO, 250.0, 250.0);
        // The end point moved onto the start without the data being regenerated.
        bod(c, p.nulovy + 1)->SetTer(bod(c, p.nulovy)->GetTer());
        c->GetRez().m_bUmisteniZname = 1;
        c->GetRez().m_uPriznaky = p.priznaky;
        const std::size_t predtim = prompter.asked().size();
        for (int i = 0; i < p.varovani; ++i)
            prompter.answer(ui::IdOk, false, L"je nula, nelze spočíst spád");
        nakresli(c);
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << p.co;
        EXPECT_EQ(prompter.asked().size() - predtim, std::size_t(p.varovani)) << p.co;
        for (const Kus& k : kusyRezu(c))
            if (k.druh == L"TEXT" && k.text.rfind(L"SPÁD", 0) != 0) {
                EXPECT_EQ(k.text.find(L"inf"), std::wstring::npos) << p.co << ": " << os::toUtf8(k.text);
                EXPECT_EQ(k.text.find(L"-1000"), std::wstring::npos) << p.co << ": " << os::toUtf8(k.text);
            }
    }
}

// The slope is printed without decimals when it is at least 10 per mille and with one
// decimal below that, judged by the slope itself before it is rounded.
TEST_F(ProfilTest, TheSlopeLosesItsDecimalOnlyFromTenUp)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka S", {{200, 0}, {220, 0}});
    c->GetRez().m_bUmisteniZname = 1;
    c->GetRez().m_uPriznaky = 0x8;
    const struct {
        double spad;
        const wchar_t* text;
    } pripady[] = {
        {12.34, L"12‰"}, {10.0, L"10‰"}, {9.97, L"10.0‰"}, {9.5, L"9.5‰"}, {-12.34, L"-12.3‰"},
    };
    for (const auto& p : pripady) {
        // Levels whose difference over the 20 m reads back as the slope (a little above
        // it, so that a binary fraction below 10 does not stand for 10).
        vysky(bod(c, 0), 248.0, NEZADANO, 250.0, 250.0);
        vysky(bod(c, 1), 248.0 + (p.spad + 1e-9) * 20.0 / 1000.0, NEZADANO, 250.0, 250.0);
        nakresli(c);
        EXPECT_FALSE(texty(kusyRezu(c), p.text).empty()) << os::toUtf8(p.text);
    }
}

// An object section interrupts every run and shows its name once over the whole lower
// table; the slope, capacity and bedding bands have neither texts nor a top line over it.
TEST_F(ProfilTest, AnObjectSectionHasNoValuesInTheBandsBelowItsName)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10 | 0x20000;   // top edge 15; bands 2, 3 and 5 from y = 10 down to -5
    CVyxUsek* usek = bod(a, 1)->GetVlastniUsek();   // stations 30 to 60: x from 125 to 185
    for (const std::wstring& nazev : {std::wstring(L"Čerpací jímka"), std::wstring()}) {
        auto* objekt = new CVyxObjekt(usek);
        objekt->m_strNazev = nazev;
        usek->SetObjekt(objekt);
        nakresli(a);
        const auto v = kusyRezu(a);
        const std::wstring jmeno = nazev.empty() ? std::wstring(L"Objekt") : nazev;
        EXPECT_TRUE(textNa(v, jmeno, 155, 7.5)) << "centred over the whole lower table";
        EXPECT_TRUE(texty(v, L"-1000.0‰").empty());
        for (const Kus& k : v) {
            const bool podObjektem = k.a.x > 125 + 1e-6 && k.a.x < 185 - 1e-6 && k.a.y < 10 && k.a.y > -5;
            if (k.druh == L"TEXT" && podObjektem && k.text != jmeno) {
                ADD_FAILURE() << "a text in the object's cell: " << os::toUtf8(k.text) << " at " << k.a.x << ", "
                              << k.a.y;
            }
            const bool horni = k.druh == L"LINE" && k.hladina == L"VC_tabulky" && blizko(k.a.y, k.b.y) &&
                               (blizko(k.a.y, 10) || blizko(k.a.y, 5) || blizko(k.a.y, 0));
            if (horni) {
                EXPECT_FALSE(std::min(k.a.x, k.b.x) < 185 - 1e-6 && std::max(k.a.x, k.b.x) > 125 + 1e-6)
                    << "a top line over the object at y " << k.a.y;
            }
        }
        // The runs on both sides keep their values.
        EXPECT_FALSE(texty(v, L"-5.0‰").empty());
        EXPECT_FALSE(texty(v, L"-19.3‰").empty());
    }
}

// An error while the block is filled leaves the block closed with what was drawn so far,
// and the reference where it stood; a route drawn for the first time gets no reference.
TEST_F(ProfilTest, AnErrorWhileTheBlockIsFilledLeavesTheReferenceAlone)
{
    a->GetRez().m_uPriznaky = 0x8;
    nakresli(a);
    const cad::ObjectId def = blokRezu(a);
    const auto refs = reference(def);
    ASSERT_EQ(refs.size(), 1u);
    // The height marker's block gone: the height bands fail after the header is drawn.
    g_pSettings->m_idBloku[rez::BLOK_KACENA] = cad::ObjectId();
    a->GetRez().m_ZakladniBod = {10, 1000};
    closeModel();
    ZahajVykresleniRezu();
    EXPECT_EQ(enttest::messageOf([&] { a->VykresliRez(1, 1); }).rfind("Blok kačeny (vx_kacena.dwg) nebyl nalezen", 0), 0u);
    cad::BlockTableRecord* otevreny = nullptr;
    ASSERT_EQ(db().open(def, cad::OpenMode::Write, otevreny), cad::Status::Success) << "the block is closed";
    otevreny->close();
    EXPECT_FALSE(texty(kusyRezu(a), L"M 1 : 500 / 100").empty()) << "the header drawn before stays";
    EXPECT_EQ(reference(def), refs);
    EXPECT_TRUE(blizko(peek<cad::BlockReference>(refs[0])->position().x, 0.0)) << "the reference is not moved";

    closeModel();
    ZahajVykresleniRezu();
    EXPECT_FALSE(enttest::messageOf([&] { b->VykresliRez(1, 1); }).empty());
    EXPECT_TRUE(reference(blokRezu(b)).empty()) << "no reference of a block that failed";
}

// Break names under the upper table, lowered when they do not fit; the directional
// ratios of a manhole with a branch.
TEST_F(ProfilTest, BreakNumbersAndDirectionalRatios)
{
    a->GetRez().m_uPriznaky = 0;
    nakresli(a);
    auto v = kusyRezu(a);
    const double yb = 271 - 5 - 4;
    EXPECT_TRUE(textNa(v, L"ČÍSLO LOMOVÉHO BODU", 0, yb));
    EXPECT_TRUE(textNa(v, L"SMĚROVÉ POMĚRY", 0, yb - 10));
    EXPECT_TRUE(textNa(v, L"KŘÍŽENÍ", 0, yb - 20));
    EXPECT_TRUE(textNa(v, bod(a, 1)->GetName(), 125, yb));
    // Manhole circles of the directional ratios, radius 1.4, 10 below the names.
    int kruhy = 0;
    for (const Kus& k : naHladine(v, L"VC_čáry", L"CIRCLE"))
        if (blizko(k.a.y, yb - 10) && blizko(k.vyska, 1.4))
            ++kruhy;
    EXPECT_EQ(kruhy, 4);
    // The branch is named by the last word of its route.
    EXPECT_FALSE(texty(v, L" B").empty());

    // Names 3 m apart at 1:500 do not fit: the second is lowered, the third is not.
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{200, 0}, {203, 0}, {206, 0}, {300, 0}});
    for (std::size_t i = 0; i < 4; ++i)
        vysky(bod(c, i), 248.0 - 0.1 * double(i), NEZADANO, 250, 250);
    bod(c, 1)->SetName(L"ŠACHTA1");
    bod(c, 2)->SetName(L"ŠACHTA2");
    c->GetRez().m_bUmisteniZname = 1;
    c->GetRez().m_uPriznaky = 0;
    nakresli(c);
    auto w = kusyRezu(c);
    EXPECT_TRUE(textNa(w, L"ŠACHTA1", 71, yb - 4.5));
    EXPECT_TRUE(textNa(w, L"ŠACHTA2", 77, yb));
}

// The picture: terrain lines, the pipe's invert and top, manholes with their depth, the
// section of the joining branch, the casing and the datum change.
TEST_F(ProfilTest, PictureOfPipeManholesTerrainAndCasing)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;   // level h at y = 30 + (h - 245.5) x 10
    rez.m_dSR = 245.5;
    nakresli(a);
    auto v = kusyRezu(a);
    auto Y = [](double h) { return 30.0 + (h - 245.5) * 10.0; };
    // Invert of the last section: from station 100 back to 60 (level 247.2714).
    const double l2 = 247.85 + (246.5 - 247.85) * 30.0 / 70.0;
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 265, Y(246.5), 185, Y(l2), 1e-6));
    // The second section starts from the drop level.
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 185, Y(l2), 125, Y(247.5), 1e-6));
    // Four manholes, 1 m wide at 1:500 (scale 2), standing on the lowest invert.
    auto sachty = naHladine(v, L"VC_šachty", L"INSERT");
    ASSERT_EQ(sachty.size(), 4u);
    for (const Kus& k : sachty) {
        EXPECT_EQ(k.text, L"vyxc_sachta");
        EXPECT_DOUBLE_EQ(k.vyska, 2.0);
    }
    const auto sachta = std::find_if(sachty.begin(), sachty.end(), [](const Kus& k) { return blizko(k.a.x, 125); });
    ASSERT_NE(sachta, sachty.end());
    EXPECT_TRUE(blizko(sachta->a.y, Y(247.5)));
    const auto* ref = peek<cad::BlockReference>(sachta->id);
    double hloubka = -1;
    for (const auto& d : ref->dynamicProperties())
        if (d.name == L"HLOUBKA")
            hloubka = std::get<double>(d.value);
    EXPECT_NEAR(hloubka, (250.5 - 247.5) * 10.0, 1e-9) << "UT interpolated to 250.50";
    // Terrain: PT from the terrain point at 15 m to the first break point.
    EXPECT_TRUE(caraMezi(v, L"VC_teren_PT", 95, Y(250.8), 65, Y(250.5), 1e-6));
    // The branch's pipe in section at the second break point.
    EXPECT_EQ(naHladine(v, L"VC_odbočky", L"ELLIPSE").size(), 1u);
    // The casing over the third section: two lines, labelled with name, profile and length.
    EXPECT_EQ(naHladine(v, L"VC_niveleta_vrch", L"LINE").size() >= 2u, true);
    bool popis = false;
    for (const Kus& k : v)
        if (k.druh == L"TEXT" && k.text.rfind(L"chr.", 0) == 0)
            popis = k.text.find(L"40.0m") != std::wstring::npos && k.hladina == L"VC_popisy_malé";
    EXPECT_TRUE(popis);
}

// The casing over the third section (stations 60 to 100, x 185 to 265) is two lines, its
// bottom and its top; without a profile it has no height and is one line.
TEST_F(ProfilTest, ACasingWithoutAProfileIsOneLine)
{
    auto carChranicky = [&] {
        std::vector<Kus> v;
        for (const Kus& k : naHladine(kusyRezu(a), L"VC_niveleta_vrch", L"LINE"))
            if ((blizko(k.a.x, 265) && blizko(k.b.x, 185)) || (blizko(k.a.x, 185) && blizko(k.b.x, 265)))
                v.push_back(k);
        return v;
    };
    nakresli(a);
    auto v = carChranicky();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_GT(std::fabs(v[0].a.y - v[1].a.y), 0.1);
    chranicka->PriradProfil(nullptr);
    nakresli(a);
    v = carChranicky();
    EXPECT_EQ(v.size(), 1u);
}

TEST_F(ProfilTest, DatumChangeBreaksTheLinesAndDropsTheDatumMarker)
{
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;
    rez.m_dSR = 245.5;
    rez.m_LomySR[50.0] = 1.0;
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"SROVNÁVACÍ ROVINA [m n.m.]", 0, 30));
    // One height marker, at the change, showing the datum after it.
    std::vector<Kus> kaceny;
    for (const Kus& k : v)
        if (k.druh == L"INSERT" && k.text == L"vyxc_kacena")
            kaceny.push_back(k);
    ASSERT_GE(kaceny.size(), 1u);
    EXPECT_TRUE(blizko(kaceny[0].a.x, 165) && blizko(kaceny[0].a.y, 30));
    // The invert of the second section is drawn in two pieces meeting at station 50.
    int kusyNaZmene = 0;
    for (const Kus& k : naHladine(v, L"VC_niveleta_dno", L"LINE"))
        if (blizko(k.a.x, 165) || blizko(k.b.x, 165))
            ++kusyNaZmene;
    EXPECT_EQ(kusyNaZmene, 2);
    EXPECT_EQ(rez.m_VykresleneLomySR.count(50.0), 1u);
}

// Terrain lines across datum changes (base 245 m, 1 m up at station 45 and 1 m more at 30,
// the middle break point's station; the bands' base line at y = 20, 1:500 and 1:100): the
// change line is drawn by PT and lengthened by a higher UT, from the table's top between
// points and from its drawn height at a point; a lower UT leaves it; UT unset at the middle
// point runs straight past it.
TEST_F(ProfilTest, TerrainLinesAcrossDatumChanges)
{
    struct Pripad {
        const char* co;
        double ut;    // UT at the ends (PT is 250 everywhere)
        bool delsi;   // UT lengthens the change lines
    } pripady[] = {{"UT higher", 251.0, true}, {"UT lower", 248.5, false}};
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = trasa(stoka, L"Stoka T" + std::to_wstring(n++), {{0, 150}, {30, 150}, {60, 150}});
        t->PrepocitejStaniceni();
        vysky(bod(t, 0), 248.0, NEZADANO, 250.0, p.ut);
        vysky(bod(t, 1), 247.8, NEZADANO, 250.0, NEZADANO);
        vysky(bod(t, 2), 247.6, NEZADANO, 250.0, p.ut);
        bod(t, 1)->GetTer()->SetVyska(1, NEZADANO, 0);
        const auto v = nakresliNaMiste(t, 5000 + 500 * n, 0, {{30.0, 1.0}, {45.0, 1.0}});
        const CVyxRez& rez = t->GetRez();
        // y of a level over the datum 245, 246 or 247.
        auto Y = [](double h, double sr) { return 20.0 + (h - sr) * 10.0; };
        // UT in one straight piece from station 60 back to 0 would cross both changes: in
        // three pieces, the last from station 30 to 0 without a vertex at the middle point.
        EXPECT_TRUE(caraMezi(v, L"VC_teren_UT", 125, Y(p.ut, 245), 65, Y(p.ut, 245)));
        // At 45, between points: PT's line from the table's top, UT's lengthening on top.
        EXPECT_EQ(caraMezi(v, L"VC_čáry", 155, 20, 155, Y(p.ut, 246)), p.delsi);
        EXPECT_TRUE(caraMezi(v, L"VC_čáry", 155, 20, 155, Y(250, 246)));
        EXPECT_NEAR(rez.m_VykresleneLomySR.at(45.0), std::max(250.0, p.ut), 1e-9);
        // At 30, the middle point's station: UT's lengthening starts at PT's height.
        EXPECT_EQ(caraMezi(v, L"VC_čáry", 125, Y(250, 245), 125, Y(p.ut, 245)), p.delsi);
        EXPECT_NEAR(rez.m_VykresleneLomySR.at(30.0), std::max(250.0, p.ut), 1e-9);
    }
}

// A section object is a box (top 249, bottom 247.5) over its section, broken at the datum
// changes inside it (1 m up at 10 and at 20 m), each piece level in its own datum; its start
// point gets no manhole.
TEST_F(ProfilTest, ASectionObjectIsABoxAcrossDatumChanges)
{
    CVyxTrasa* t = trasa(stoka, L"Stoka O", {{0, 200}, {30, 200}, {60, 200}});
    t->PrepocitejStaniceni();
    vysky(bod(t, 0), 248.0, NEZADANO, 250.0, 250.0);
    vysky(bod(t, 1), 247.8, NEZADANO, 250.0, 250.0);
    vysky(bod(t, 2), 247.6, NEZADANO, 250.0, 250.0);
    CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
    auto* objekt = new CVyxObjekt(usek);
    objekt->m_dVrch = 249.0;
    objekt->m_dDno = 247.5;
    usek->SetObjekt(objekt);
    const auto v = nakresliNaMiste(t, 7000, 0, {{10.0, 1.0}, {20.0, 1.0}});
    auto Y = [](double h, double sr) { return 20.0 + (h - sr) * 10.0; };
    struct Kus2 {
        double x1, x2, sr;
    } kusy[] = {{125, 105, 247}, {105, 85, 246}, {85, 65, 245}};
    for (const Kus2& k : kusy) {
        EXPECT_TRUE(caraMezi(v, L"VC_niveleta_vrch", k.x1, Y(249, k.sr), k.x2, Y(249, k.sr))) << k.x1;
        EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", k.x1, Y(247.5, k.sr), k.x2, Y(247.5, k.sr))) << k.x1;
    }
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_vrch", 125, Y(249, 247), 125, Y(247.5, 247)));
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_vrch", 65, Y(249, 245), 65, Y(247.5, 245)));
    for (const Kus& k : naHladine(v, L"VC_šachty", L"INSERT"))
        EXPECT_FALSE(blizko(k.a.x, 65)) << "no manhole at the object's start";
    EXPECT_EQ(naHladine(v, L"VC_šachty", L"INSERT").size(), 2u);
}

// A datum change at a break point's own station (route 0/30/60 m, 1 m up at 30, the object
// 249/247.5 on the first section): the object's end wall closes its box in the box's datum,
// the second section starts in the new datum, and no line of the block has no length.
TEST_F(ProfilTest, ADatumChangeAtABreakPointClosesTheObjectInItsOwnDatum)
{
    CVyxTrasa* t = trasa(stoka, L"Stoka Z", {{0, 250}, {30, 250}, {60, 250}});
    t->PrepocitejStaniceni();
    vysky(bod(t, 0), 248.0, NEZADANO, 250.0, 250.5);
    vysky(bod(t, 1), 247.8, NEZADANO, 250.0, 250.5);
    vysky(bod(t, 2), 247.6, NEZADANO, 250.0, 250.5);
    CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
    auto* objekt = new CVyxObjekt(usek);
    objekt->m_dVrch = 249.0;
    objekt->m_dDno = 247.5;
    usek->SetObjekt(objekt);
    const auto v = nakresliNaMiste(t, 7500, 0, {{30.0, 1.0}});
    auto Y = [](double h, double sr) { return 20.0 + (h - sr) * 10.0; };
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_vrch", 125, Y(249, 245), 65, Y(249, 245)));
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 125, Y(247.5, 245), 65, Y(247.5, 245)));
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_vrch", 125, Y(249, 245), 125, Y(247.5, 245))) << "the end wall";
    EXPECT_FALSE(caraMezi(v, L"VC_niveleta_vrch", 125, Y(249, 246), 125, Y(247.5, 246)));
    // The second section's pipe in the datum after the change, in one piece.
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 185, Y(247.6, 246), 125, Y(247.8, 246)));
    auto bezNuloveDelky = [](const std::vector<Kus>& kusy) {
        for (const Kus& k : kusy) {
            if (k.druh == L"LINE") {
                EXPECT_FALSE(k.a.x == k.b.x && k.a.y == k.b.y)
                    << "a line of no length on " << os::toUtf8(k.hladina) << " at x " << k.a.x;
            }
        }
    };
    bezNuloveDelky(v);
    // Changes at the route's first and last stations, a casing over the second section.
    auto* chr = new CVyxChranicka(t, bod(t, 1), bod(t, 2));
    chr->PriradMaterial(kamenina);
    chr->PriradProfil(kamenina->NajdiProfil(17));
    bod(t, 1)->ZaregistrujChranicku(chr);
    bod(t, 2)->ZaregistrujChranicku(chr);
    t->GetChranicky().push_back(chr);
    std::vector<Kus> w;
    ASSERT_EQ(enttest::messageOf([&] { w = nakresliNaMiste(t, 8000, 0, {{0.0, 1.0}, {30.0, 1.0}, {60.0, 1.0}}); }),
              "(nothing thrown)");
    bezNuloveDelky(w);
    EXPECT_TRUE(caraMezi(w, L"VC_niveleta_vrch", 125, Y(249, 246), 65, Y(249, 246))) << "the object above 246";
}

// The messages of the profile picture's points: the manhole block missing or not dynamic,
// a crossing drawn at a point without a crossing record.
TEST_F(ProfilTest, MessagesOfThePointsInThePicture)
{
    CVyxNastav& n = NacteneNastaveni();
    const cad::ObjectId sachta = n.m_idBloku[rez::BLOK_SACHTA];
    const cad::ObjectId prosty = makeBlock(L"prosta_sachta", [](cad::BlockTableRecord*) {});
    const std::string bezBloku = "Blok šachty (vyxc_sachta.dwg) nebyl nalezen v adresáři ...\\_BLOKY\n"
                                 "nebo není dynamický blok - porušená instalace VyxCutu";
    for (const cad::ObjectId nahrada : {cad::ObjectId(), prosty}) {
        n.m_idBloku[rez::BLOK_SACHTA] = nahrada;
        makeBlock(L"SACHTA_" + std::to_wstring(nahrada.isNull()), [&](cad::BlockTableRecord* blok) {
            EXPECT_EQ(enttest::messageOf([&] { bod(a, 0)->VykresliSachtuVRezu(blok, a->GetRez(), {65, 30, 0}); }),
                      bezBloku);
        });
    }
    n.m_idBloku[rez::BLOK_SACHTA] = sachta;
    makeBlock(L"BEZ_KRIZENI", [&](cad::BlockTableRecord* blok) {
        EXPECT_EQ(enttest::messageOf([&] { bod(a, 0)->VykresliKrizeniVRezu(blok, a->GetRez()); }), "Bod nemá křížení");
    });
}

// Crossings: the crossing pipes in the picture, labels at the top, the crossing routes
// redrawn when asked for.
TEST_F(ProfilTest, CrossingsAreDrawnAndCrossingProfilesRedrawn)
{
    ASSERT_NE(bod(a, 0)->GetVlastniUsek(), nullptr);
    nakresli(r);
    ASSERT_EQ(r->GetPriponaBloku(), 1);
    a->GetRez().m_uPriznaky |= 0x200;
    nakresli(a);
    auto v = kusyRezu(a);
    EXPECT_EQ(naHladine(v, L"VC_křížení", L"ELLIPSE").size(), 1u);
    EXPECT_EQ(naHladine(v, L"VC_křížení_ex", L"ELLIPSE").size(), 1u);
    EXPECT_EQ(KrizeneTrasyRezu().count(r), 1u);
    EXPECT_EQ(r->GetPriponaBloku(), 2) << "the crossing route's profile was drawn again";
    EXPECT_FALSE(naHladine(v, L"VC_křížení", L"TEXT").empty());
    // An existing network never shows route names and loses the switches for good.
    EXPECT_EQ(plyn->GetPopisKrizeni() & 0xC0, 0);

    // "Nevykreslovat křížení" on the water main hides it in other profiles.
    r->GetRez().m_uPriznaky |= 0x10000;
    nakresli(a, false);
    v = kusyRezu(a);
    EXPECT_TRUE(naHladine(v, L"VC_křížení", L"ELLIPSE").empty());
    EXPECT_EQ(naHladine(v, L"VC_křížení_ex", L"ELLIPSE").size(), 1u);
}

// A project opened in a drawing: a route whose profile the drawing holds counts as drawn,
// one never drawn in it does not, so drawing the first with its crossing routes redrawn
// makes no block for the second.
TEST_F(ProfilTest, ARouteReadCountsAsDrawnOnlyWhenTheDrawingHoldsItsProfile)
{
    nakresli(a);
    ASSERT_TRUE(a->IsRezVykreslen());
    ASSERT_FALSE(r->IsRezVykreslen());
    ulozANactiZnovu();
    auto* nacteneStoky = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Stoka"));
    auto* nacteneVody = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Voda"));
    ASSERT_TRUE(nacteneStoky && nacteneVody);
    a = dynamic_cast<CVyxTrasa*>(nacteneStoky->NajdiPotomka(L"Stoka A"));
    b = dynamic_cast<CVyxTrasa*>(nacteneStoky->NajdiPotomka(L"Stoka B"));
    r = dynamic_cast<CVyxTrasa*>(nacteneVody->NajdiPotomka(L"Řad 1"));
    ASSERT_TRUE(a && b && r);
    EXPECT_TRUE(a->IsRezVykreslen());
    EXPECT_FALSE(b->IsRezVykreslen());
    EXPECT_FALSE(r->IsRezVykreslen());

    a->GetRez().m_uPriznaky |= 0x200;
    nakresli(a);
    EXPECT_EQ(KrizeneTrasyRezu().count(r), 1u);
    EXPECT_FALSE(r->IsRezVykreslen());
    EXPECT_TRUE(blokRezu(r).isNull()) << "no profile of the water main was drawn";
    EXPECT_EQ(r->GetPriponaBloku(), 0);
}

// A profile erased in this drawing leaves its block behind as an erased record until the
// drawing is saved: a project opened afterwards does not count the route as drawn, and a
// break point inserted at a station does not draw the erased profile again.
TEST_F(ProfilTest, AProfileErasedBeforeTheProjectIsOpenedStaysErased)
{
    nakresli(a);
    const cad::ObjectId blok = blokRezu(a);
    ASSERT_FALSE(blok.isNull());
    a->SmazRez();
    ASSERT_FALSE(a->IsRezVykreslen());
    ASSERT_TRUE(blok.isErased());
    ulozANactiZnovu();
    auto* nacteneStoky = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Stoka"));
    ASSERT_NE(nacteneStoky, nullptr);
    a = dynamic_cast<CVyxTrasa*>(nacteneStoky->NajdiPotomka(L"Stoka A"));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsRezVykreslen());

    a->VlozLomNaStaniceni(bod(a, 0), 5.0);
    EXPECT_FALSE(a->IsRezVykreslen());
    EXPECT_TRUE(blok.isErased()) << "the erased profile was drawn again";
    const auto refs = reference(blok);
    EXPECT_EQ(std::count_if(refs.begin(), refs.end(), [](cad::ObjectId id) { return !id.isErased(); }), 0);
}

// A drawing action of several routes: a route that another's crossings put into the set
// is redrawn after each drawing that redraws crossings, its own drawing too.
TEST_F(ProfilTest, EveryDrawnRouteOfTheCrossingSetIsRedrawn)
{
    nakresli(r);
    nakresli(a);
    a->GetRez().m_uPriznaky |= 0x200;
    r->GetRez().m_uPriznaky |= 0x200;
    const int pa = a->GetPriponaBloku();
    const int pr = r->GetPriponaBloku();
    closeModel();
    ZahajVykresleniRezu();
    a->VykresliRez(1, 0);
    EXPECT_EQ(KrizeneTrasyRezu().count(r), 1u);
    EXPECT_EQ(r->GetPriponaBloku(), pr + 1) << "redrawn as a's crossing route";
    EXPECT_EQ(KrizeneTrasyRezu().count(a), 1u) << "r's crossing with a, drawn again";
    r->VykresliRez(1, 0);
    EXPECT_EQ(r->GetPriponaBloku(), pr + 3) << "drawn, then redrawn as a route of the set";
    EXPECT_EQ(a->GetPriponaBloku(), pa + 2);
}

// A route deleted after a drawing met it leaves the set of crossing routes, whatever deletes
// it (the route itself, its network, the whole project emptied for another one): a later
// drawing that redraws crossings without starting an action of its own would call it.
TEST_F(ProfilTest, ADeletedRouteLeavesTheCrossingRoutes)
{
    struct Pripad {
        const char* co;
        std::function<void()> smaz;
        bool zustavaA;
    };
    const Pripad pripady[] = {
        {"the route deleted", [&] { r->Smaz(); }, true},
        {"its network deleted", [&] { voda->Smaz(); }, true},
        {"the project emptied", [&] {
             ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
             projekt->ClearModified(0xFFFFFFFF);
             projekt->VymazProjekt();
         }, false},
    };
    int cislo = 1;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        if (!r) {
            // A water main crossing A as the fixture's did.
            if (!projekt->NajdiPotomka(L"Voda")) {
                voda = sit(SIT_VODA, L"Voda");
                voda->NastavMaterial(pvc, ccTrasa | ccPripojka);
                voda->NastavProfil(14, ccTrasa | ccPripojka);
            }
            r = trasa(voda, L"Řad " + std::to_wstring(++cislo), {{45, -10}, {45, 10}});
            vysky(bod(r, 0), 248.5, NEZADANO, 250.0, 250.5);
            vysky(bod(r, 1), 248.5, NEZADANO, 250.0, 250.5);
            r->GetRez().m_bUmisteniZname = 1;
            r->GetRez().m_ZakladniBod = cad::Point2d(0, 1400);
            projekt->GenerujKrizeni(true);
        }
        nakresli(r);
        a->GetRez().m_uPriznaky |= 0x200;
        nakresli(a);
        ASSERT_EQ(KrizeneTrasyRezu().count(r), 1u);
        const std::uintptr_t smazana = reinterpret_cast<std::uintptr_t>(r);
        p.smaz();
        r = nullptr;
        for (CVyxTrasa* t : KrizeneTrasyRezu())
            EXPECT_NE(reinterpret_cast<std::uintptr_t>(t), smazana);
        if (p.zustavaA) {
            a->VykresliRez(1, 0);
            EXPECT_TRUE(a->IsRezVykreslen());
        }
    }
}

// The questions: a missing grade level, "Již více nezobrazovat" for the rest of the action,
// the insertion point with "Ano všem" reacting only to its own question.
TEST_F(ProfilTest, QuestionsOfOneDrawingAction)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{200, 0}, {260, 0}});
    CVyxTrasa* d = trasa(stoka, L"Stoka D", {{300, 0}, {360, 0}});
    for (CVyxTrasa* t : {c, d})
        vysky(bod(t, 0), 248.0, NEZADANO, 250, 250);
    prompter.answer(OK_TLACITKO, true, L"Nelze vykreslit řez Stoka C");
    ZahajVykresleniRezu();
    c->VykresliRez(0, 1);
    d->VykresliRez(0, 1);
    ASSERT_EQ(prompter.asked().size(), 1u) << "the tick silences the rest of the action";
    EXPECT_EQ(prompter.asked()[0].text, L"Řez musí mít definovánu niveletu alespoň na počátku a konci řezu");
    EXPECT_FALSE(c->IsRezVykreslen());
    // The next action shows it again.
    prompter.answer(OK_TLACITKO, false, L"Nelze vykreslit řez Stoka D");
    ZahajVykresleniRezu();
    d->VykresliRez(0, 1);
    EXPECT_EQ(prompter.asked().size(), 2u);

    // Insertion point: "Ano všem" places the next route without asking.
    for (CVyxTrasa* t : {c, d}) {
        vysky(bod(t, 1), 247.5, NEZADANO, 250, 250);
        t->GetRez().m_bUmisteniZname = 0;
        t->GetRez().m_bAutomatickeUmisteni = 0;
    }
    prompter.answer(ANO_VSEM, false, L"Není definován vkládací bod pro řez Stoka C");
    ZahajVykresleniRezu();
    c->VykresliRez(0, 1);
    d->VykresliRez(0, 1);
    EXPECT_EQ(prompter.asked().size(), 3u);
    EXPECT_TRUE(c->IsRezVykreslen());
    EXPECT_TRUE(d->IsRezVykreslen());
    EXPECT_TRUE(d->GetRez().m_bAutomatickeUmisteni);

    // "Ano všem" given to another question does not place profiles.
    d->GetRez().m_bUmisteniZname = 0;
    d->GetRez().m_bAutomatickeUmisteni = 0;
    ZahajVykresleniRezu();
    g_PosledniOdpoved = 0x42;
    prompter.answer(NE, false, L"Není definován vkládací bod pro řez Stoka D");
    const int pripona = d->GetPriponaBloku();
    d->VykresliRez(0, 1);
    EXPECT_EQ(prompter.asked().size(), 4u);
    EXPECT_EQ(d->GetPriponaBloku(), pripona) << "refused: nothing drawn";
    (void)ANO;
}

// A route with flag "Nevykreslovat řez" is skipped by the network, drawn on its own.
TEST_F(ProfilTest, NetworkDrawsItsRoutesButTheSkippedOne)
{
    b->GetRez().m_uPriznaky |= 0x8000;
    closeModel();
    ZahajVykresleniRezu();
    stoka->VykresliRez(0, 0);
    EXPECT_TRUE(a->IsRezVykreslen());
    EXPECT_FALSE(b->IsRezVykreslen());
    nakresli(b);
    EXPECT_TRUE(b->IsRezVykreslen());
    ZahajVykresleniRezu();
    projekt->VykresliRez(0, 0);
    EXPECT_TRUE(r->IsRezVykreslen());
}

// Erasing: the definition of the current counter and every reference go, the flag clears;
// drawing again inserts a new reference.
TEST_F(ProfilTest, ErasingTheProfile)
{
    nakresli(a);
    nakresli(a);
    nakresli(a);
    ASSERT_EQ(a->GetPriponaBloku(), 3);
    const cad::ObjectId def = blokRezu(a);
    ParametryBloku p;
    p.Blok = def;
    p.Hladina = db().layerZero();
    p.Vlozeni = {700, 0, 0};
    cad::BlockReference* kopie = nullptr;
    VytvorReferenciBloku(kopie, p, model(), true, false);
    closeModel();
    cad::BlockReference* otevrena = nullptr;
    ASSERT_TRUE(a->OtevriReferenciRezu(otevrena, true));
    a->SmazRez();
    EXPECT_FALSE(a->IsRezVykreslen());
    EXPECT_TRUE(reference(def).empty());
    EXPECT_TRUE(blokRezu(a).isNull());
    EXPECT_FALSE(a->OtevriReferenciRezu(otevrena, true));
    nakresli(a);
    EXPECT_EQ(reference(blokRezu(a)).size(), 1u);
    double nejnizsi = 0, nejvyssi = 0;
    ASSERT_TRUE(a->GetRozsahTerenu(nejnizsi, nejvyssi));
    EXPECT_DOUBLE_EQ(nejnizsi, 249.0);
    EXPECT_DOUBLE_EQ(nejvyssi, 251.0);
}

// The terrain range counts every layer of every point: the first break point's PT stands
// however its UT compares (elsewhere the heights run 249 to 251).
TEST_F(ProfilTest, TheTerrainRangeCountsEveryLayerOfTheFirstPoint)
{
    struct Pripad {
        double pt, ut, nejnizsi, nejvyssi;
    } pripady[] = {{260.0, 250.5, 249.0, 260.0}, {240.0, 250.5, 240.0, 250.8}, {250.5, 240.0, 240.0, 250.8}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.pt);
        vysky(bod(a, 0), 248.0, NEZADANO, p.pt, p.ut);
        double nejnizsi = 0, nejvyssi = 0;
        ASSERT_TRUE(a->GetRozsahTerenu(nejnizsi, nejvyssi));
        EXPECT_DOUBLE_EQ(nejnizsi, p.nejnizsi);
        EXPECT_DOUBLE_EQ(nejvyssi, p.nejvyssi);
    }
}

// Shown in its profile, the route's whole sheet fills the view; a profile erased in the
// drawing behind the program's back is reported and no longer claimed.
TEST_F(ProfilTest, ShowingTheRouteInItsProfile)
{
    nakresli(a);
    const CVyxRez& rez = a->GetRez();
    const double sirka = a->GetKonecneStaniceni() * 1000.0 / rez.m_iMeritkoX + 65.0;
    const double vyska = rez.GetVyskaFormatu();
    // Showing the route in its profile, and the zoom after a drawing: the view asked for
    // is the profile's rectangle, without a margin.
    for (const auto& [co, ukaz] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"shown", [&] { a->UkazVRezu(true, 2); }}, {"zoomed", [&] { a->ZoomujNaRez(); }}}) {
        doc().view().set(cad::Point2d(-5000, -5000), 10.0, 10.0);
        host->graphicsLog().clear();
        ukaz();
        const host::View& v = doc().view();
        EXPECT_NEAR(v.centre().x, rez.m_ZakladniBod.x + sirka / 2, 1e-6) << co;
        EXPECT_NEAR(v.centre().y, rez.m_ZakladniBod.y + vyska / 2, 1e-6) << co;
        EXPECT_GE(v.height(), vyska - 1e-9) << co;
        EXPECT_GE(v.width(), sirka - 1e-9) << co;
        const auto zoomy = host->graphicsLog().eventsOf(host::GraphicsEvent::Kind::Zoom);
        ASSERT_FALSE(zoomy.empty()) << co;
        EXPECT_NEAR(zoomy.back().height, vyska, 1e-9) << co;
        EXPECT_NEAR(zoomy.back().width, sirka, 1e-9) << co;
    }
    EXPECT_TRUE(prompter.asked().empty());

    // A profile the user moved in the drawing is shown where it stands now.
    for (const cad::ObjectId& id : reference(blokRezu(a))) {
        cad::BlockReference* ref = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, ref), cad::Status::Success);
        ref->setPosition({rez.m_ZakladniBod.x + 500.0, rez.m_ZakladniBod.y - 300.0, 0.0});
        ref->close();
    }
    a->UkazVRezu(true, 2);
    EXPECT_NEAR(doc().view().centre().x, rez.m_ZakladniBod.x + 500.0 + sirka / 2, 1e-6);
    EXPECT_NEAR(doc().view().centre().y, rez.m_ZakladniBod.y - 300.0 + vyska / 2, 1e-6);
    EXPECT_TRUE(prompter.asked().empty());

    for (const cad::ObjectId& id : reference(blokRezu(a))) {
        cad::BlockReference* ref = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, ref), cad::Status::Success);
        ref->erase();
        ref->close();
    }
    prompter.answer(ui::IdOk, false, L"Pro trasu není vykreslen řez, nejprve vykreslete řez!");
    a->UkazVRezu(true, 2);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_FALSE(a->IsRezVykreslen());
}

// The drawing written to a file passes ezdxf's audit untouched and reads back whole; it
// stays as an artefact.
TEST_F(ProfilTest, TheDrawnFilePassesTheAuditAndReadsBack)
{
    a->GetRez().m_uPriznaky = 0x1 | 0x4 | 0x8 | 0x10 | 0x20000 | 0x40000 | 0x200;
    a->GetRez().m_dSR = 245.0;
    a->GetRez().m_LomySR[50.0] = 1.0;
    a->SetPopis(L"Splašková stoka podél komunikace");
    nakresli(r);
    nakresli(a);
    nakresli(b);
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
    std::filesystem::create_directories(slozka);
    const auto soubor = slozka / "profil.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);

    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    const auto* t = dynamic_cast<const cad::SymbolTable*>(znovu->peek(znovu->blockTable()));
    const cad::ObjectId id = t->find(NazevBlokuRezu(*a));
    ASSERT_FALSE(id.isNull());
    const auto* blok = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(id));
    EXPECT_EQ(blok->entities().size(), peek<cad::BlockTableRecord>(blokRezu(a))->entities().size());
}

// A depth that needs a missing terrain height leaves its cell empty instead of printing a
// number near 1000.
TEST_F(ProfilTest, ADepthWithoutATerrainHeightLeavesItsCellEmpty)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{200, 0}, {230, 0}, {260, 0}});
    vysky(bod(c, 0), 248.0, NEZADANO, NEZADANO, 250.0);
    vysky(bod(c, 1), 247.9, NEZADANO, NEZADANO, NEZADANO);
    vysky(bod(c, 2), 247.8, NEZADANO, 249.0, NEZADANO);
    c->GetRez().m_bUmisteniZname = 1;
    c->GetRez().m_uPriznaky = 0x40000;   // y0 = 20, depth row at 31
    nakresli(c);
    auto v = kusyRezu(c);
    EXPECT_TRUE(textNa(v, L"HLOUBKA NIVELETY [m]", 0, 31));
    EXPECT_TRUE(textNa(v, L"2.00", 65, 31));
    EXPECT_TRUE(textNa(v, L"1.20", 185, 31));
    for (const Kus& k : v)
        if (k.druh == L"TEXT" && blizko(k.a.x, 125)) {
            EXPECT_FALSE(blizko(k.a.y, 31)) << std::string(k.text.begin(), k.text.end());
            EXPECT_EQ(k.text.find(L"100"), std::wstring::npos);
        }
    // The invert level is still written.
    EXPECT_TRUE(textNa(v, L"247.90", 125, 42));
}

// Labels over the terrain: the linked routes, a connection with its mark and label, a
// fitting with its valves.
TEST_F(ProfilTest, LabelsOverTheTerrain)
{
    std::list<cad::Point2d> body{{1060, 2000}, {1060, 2008}};
    CVyxPripojka* p = stoka->PridejPripojku(bod(a, 2), body);
    ASSERT_NE(p, nullptr);
    CVyxKovani* kovani = bod(a, 3)->VytvorKovani();
    kovani->m_nArmatura = ARMATURA_TRASIRKA;
    kovani->m_bSoupePred = true;
    kovani->m_strPopis = L"Trasírka";
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x400 | 0x4000;   // connection name and length
    nakresli(a);
    auto v = kusyRezu(a);
    // The branch point names route B, alone: at its foot + 2, no leader.
    auto b1 = texty(v, L"Stoka B");
    ASSERT_EQ(b1.size(), 1u);
    EXPECT_TRUE(blizko(b1[0].a.x, 125));
    EXPECT_TRUE(blizko(b1[0].rotace, 1.5707963267948966));
    // The connection: its mark and "name - 8.00m".
    std::vector<Kus> znacky;
    for (const Kus& k : naHladine(v, L"VC_značky", L"INSERT"))
        if (k.text == L"vyxc_znacka_pripojky")
            znacky.push_back(k);
    ASSERT_EQ(znacky.size(), 1u);
    EXPECT_TRUE(blizko(znacky[0].a.x, 185));
    EXPECT_FALSE(texty(v, p->GetNazev() + L" - 8.00m").empty());
    // The fitting at the last point and its valve before the point (DN 200 written as Š 200).
    bool trasirka = false;
    for (const Kus& k : naHladine(v, L"VC_značky", L"INSERT"))
        trasirka = trasirka || k.text == L"vyxc_trasirka";
    EXPECT_TRUE(trasirka);
    EXPECT_FALSE(texty(v, L"Trasírka").empty());
    EXPECT_FALSE(texty(v, L"Š 200").empty());
    // The valve stands 1.3 units (0.65 m at 1:500) before the point on the incoming pipe,
    // from 247.27 at 60 m to 246.50 at 100 m: a line 1 below the invert to 1 above the
    // 210 mm pipe's top, its label 2 above that.
    const double l2 = 247.85 + (246.5 - 247.85) * 30.0 / 70.0;
    const double dno = 246.5 + (l2 - 246.5) * 0.65 / 40.0;
    const double y = 20.0 + (dno - rez.m_dSR) * 10.0;
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 263.7, y - 1.0, 263.7, y + 2.1 + 1.0, 1e-6));
    EXPECT_TRUE(textNa(v, L"Š 200", 263.7, y + 2.1 + 2.0, L"VC_popisy_malé"));
}

// Valves of fittings records of kind 0 (no fitting block, the valves still drawn): at the
// start only the one after it (there is no pipe before), at the drop point the one after it
// leaves from the drop level, at the end none after it. A valve stands 0.65 m (1:500) from
// the point on its pipe: a line from 1 below the invert to 1 above the pipe's top (DN 300
// stoneware, 350 mm outside), "Š 300" 2 above that.
TEST_F(ProfilTest, ValvesBeforeAndAfterThePoints)
{
    for (std::size_t i : {0u, 1u, 3u}) {
        CVyxKovani* k = bod(a, i)->VytvorKovani();
        k->m_nArmatura = ARMATURA_NIC;
        k->m_bSoupePred = i == 0;
        k->m_bSoupeZa = true;
    }
    nakresli(a);
    const auto v = kusyRezu(a);
    const CVyxRez& rez = a->GetRez();
    // The level at 60 m that the drawing interpolates, as the pipe reaches it.
    const double l2 = 247.85 + (246.5 - 247.85) * 30.0 / 70.0;
    struct Soupe {
        const char* co;
        double staniceni, dno;
    } soupata[] = {
        {"after the start", 0.65, 248.0 + (247.85 - 248.0) * 0.65 / 30.0},
        {"after the drop", 30.65, 247.5 + (l2 - 247.5) * 0.65 / 30.0},
    };
    for (const Soupe& s : soupata) {
        SCOPED_TRACE(s.co);
        const double x = 65.0 + s.staniceni * 2.0;
        const double y = rez.YSR(false) + (s.dno - rez.m_dSR) * 10.0;
        EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", x, y - 1.0, x, y + 3.5 + 1.0, 1e-6));
        EXPECT_TRUE(textNa(v, L"Š 300", x, y + 3.5 + 2.0, L"VC_popisy_malé"));
    }
    EXPECT_EQ(texty(v, L"Š 300").size(), 2u) << "none before the start, none after the end";
    EXPECT_TRUE(texty(v, L"Š 200").empty());
}

// Columns of the band values (no lower bands: the base line at y = 20): a point 1 unit
// after another stands 2.2 right of it, with the cranked tick under its station; a drop
// pushes the next column a further 2.2; at 1:2000 the first column stands 1.1 right of its
// station; the invert and the first terrain row climb by the depth rows switched on.
TEST_F(ProfilTest, ColumnsOfTheBandValues)
{
    struct Text {
        const wchar_t* text;
        double x, y;
    };
    struct Pripad {
        const char* co;
        int32_t meritko;
        uint32_t priznaky;
        double spadiste;
        std::vector<Text> texty;
        bool zalomena;   // the cranked tick from the second point's station to its column
    } pripady[] = {
        {"1 unit apart", 1000, 0, NEZADANO,
         {{L"0.00", 65, 14}, {L"1.00", 67.2, 14}, {L"248.00", 65, 32}, {L"247.90", 67.2, 32}, {L"251.00", 65, 44},
          {L"250.90", 67.2, 44}},
         true},
        {"a drop at the first point", 1000, 0, 247.5,
         {{L"(247.50)", 67.2, 32}, {L"1.00", 69.4, 14}, {L"247.90", 69.4, 32}},
         false},
        {"1:2000", 2000, 0, NEZADANO, {{L"0.00", 66.1, 14}, {L"1.00", 68.3, 14}, {L"248.00", 66.1, 32}}, false},
        {"every depth row", 1000, 0x40000 | 0x80000 | 0x100000, NEZADANO,
         {{L"3.00", 65, 31}, {L"248.00", 65, 62}, {L"251.00", 65, 74}, {L"251.00", 65, 86}},
         true},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = trasa(stoka, L"Stoka K" + std::to_wstring(n++), {{0, 100}, {1, 100}, {30, 100}});
        t->PrepocitejStaniceni();
        vysky(bod(t, 0), 248.0, p.spadiste, 251.0, 251.0);
        vysky(bod(t, 1), 247.9, NEZADANO, 250.9, 250.9);
        vysky(bod(t, 2), 247.5, NEZADANO, 250.5, 250.5);
        const auto v = nakresliNaMiste(t, 3000 + 500 * n, p.priznaky, {}, p.meritko);
        for (const Text& x : p.texty)
            EXPECT_TRUE(textNa(v, x.text, x.x, x.y)) << os::toUtf8(x.text);
        EXPECT_EQ(caraMezi(v, L"VC_čáry", 66, 20, 67.2, 16), p.zalomena);
    }
}

// Where the labels over the terrain leave the cursors for the next point: a fittings record
// of any kind pushes the second cursor 3.3 beyond the last label of the point (at the
// branch point: route B and the note spread around x = 125, the last at 126.65); a crossing
// whose label is empty takes no place at the top (the water main crossing at station 45,
// x = 155, labelled with the pipe section only).
TEST_F(ProfilTest, CursorsOfTheLabelsOverTheTerrain)
{
    CVyxLomBod* odbocna = bod(a, 1);
    odbocna->NastavPopis(L"šachta");
    CVyxTerBod* krizeni = nullptr;
    for (CVyxTerBod* t : odbocna->GetVlastniUsek()->GetBody())
        if (t->GetXis())
            krizeni = t;
    ASSERT_NE(krizeni, nullptr);
    ASSERT_NEAR(krizeni->GetStaniceni(), 45.0, 1e-6);

    struct Pripad {
        const char* co;
        uint32_t druh;    // fitting kind; -1 none
        int32_t popisVody;   // the water network's crossing-label switches
        double x2, x3;    // cursors after the branch point and after the crossing point
    } pripady[] = {
        {"no fitting", uint32_t(-1), 0x100 | 0x20, 129.95, 157.0},
        {"fitting of kind 0", ARMATURA_NIC, 0x100, 133.25, 155.0},
        {"a hydrant", ARMATURA_HYDRANT_PODZEMNI, 0x100, 131.6, 155.0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        if (p.druh != uint32_t(-1))
            odbocna->VytvorKovani()->m_nArmatura = p.druh;
        voda->SetPopisKrizeni(p.popisVody);
        KurzoryPasu kurzory;
        makeBlock(L"POPISY_" + std::to_wstring(&p - pripady), [&](cad::BlockTableRecord* blok) {
            odbocna->VykresliVPasech(blok, a->GetRez(), kurzory);
            odbocna->VykresliPasyLomu(blok, a->GetRez(), kurzory);
            EXPECT_NEAR(kurzory.x2, p.x2, 1e-9);
            krizeni->VykresliVPasech(blok, a->GetRez(), kurzory);
            krizeni->VykresliPasyLomu(blok, a->GetRez(), kurzory);
            EXPECT_NEAR(kurzory.x3, p.x3, 1e-9);
        });
    }
}

// A reference moved by the user: "Přenastavit" takes its place, "Posunout řez" moves it
// back, "Zrušit vykreslování" stops.
TEST_F(ProfilTest, AMovedProfileIsAskedAbout)
{
    nakresli(a);
    cad::BlockReference* ref = nullptr;
    EXPECT_TRUE(a->KontrolujPolohuRezu(ref));
    EXPECT_FALSE(ref->isOpen());
    const cad::ObjectId id = reference(blokRezu(a))[0];
    auto posun = [&](double x) {
        cad::BlockReference* r = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, r), cad::Status::Success);
        r->setPosition({x, 1000, 0});
        r->close();
    };
    posun(50);
    prompter.answer(4, false, L"Řez není umístěn v přednastaveném bodě");
    EXPECT_TRUE(a->KontrolujPolohuRezu(ref));
    EXPECT_TRUE(blizko(peek<cad::BlockReference>(id)->position().x, 0));
    posun(60);
    prompter.answer(2, false, L"Řez není umístěn v přednastaveném bodě");
    EXPECT_TRUE(a->KontrolujPolohuRezu(ref));
    EXPECT_TRUE(blizko(a->GetRez().m_ZakladniBod.x, 60));
    posun(70);
    prompter.answer(8, false, L"Řez není umístěn v přednastaveném bodě");
    EXPECT_FALSE(a->KontrolujPolohuRezu(ref));
    EXPECT_EQ(prompter.asked().back().expandedInfo, L"Řez trasy Stoka A, sítě Stoka");
}

// Crossings out of date are found again from scratch before the profile is drawn: no
// complaint about existing links, each crossing drawn once.
TEST_F(ProfilTest, StaleCrossingsAreRegeneratedFromScratch)
{
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->GetZmeny() & ZMENA_KRIZENI);
    output();
    nakresli(a);
    EXPECT_FALSE(projekt->GetZmeny() & ZMENA_KRIZENI);
    EXPECT_EQ(output().find(L"Blíže nespecifikovaná chyba"), std::wstring::npos);
    auto v = kusyRezu(a);
    EXPECT_EQ(naHladine(v, L"VC_křížení", L"ELLIPSE").size(), 1u);
    EXPECT_EQ(naHladine(v, L"VC_křížení_ex", L"ELLIPSE").size(), 1u);
}

// The manhole as a 3D cylinder from the invert (above a drop) to the cover.
TEST_F(ProfilTest, ManholeAsA3DSolid)
{
    auto vyska = [](const cad::Solid3d& t) {
        const std::wstring& posledni = t.data().back();
        double x = 0, y = 0, z = 0;
        std::swscanf(posledni.c_str(), L"extrude %lf %lf %lf", &x, &y, &z);
        return z;
    };
    bod(a, 0)->GetSachta()->m_nVyskaNadTerenem = 150;   // cover on UT 251.00 + 0.15
    auto t = VytvorSachtu3D(*bod(a, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(vyska(*t), 251.15 - 248.0, 1e-9);
    // Above a drop the cylinder still starts at the grade level; UT there from the picture's
    // interpolation is missing before drawing, so the layer of the cover is PT here.
    bod(a, 1)->GetSachta()->m_nVrstvaTerenu = 0;
    t = VytvorSachtu3D(*bod(a, 1));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(vyska(*t), 250.0 - 247.85, 1e-9);
    // The mouth of B in that point: the carrier's record (its cover layer and rise), from
    // the mouth's level, which is the point's it joins.
    bod(a, 1)->GetSachta()->m_nVyskaNadTerenem = 200;
    t = VytvorSachtu3D(*bod(b, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(vyska(*t), 250.2 - 247.85, 1e-9);
    // Cover at the invert: none; no manhole: none; no terrain: the message.
    bod(a, 3)->GetTer()->SetVyska(1, 246.5, TER_UZIVATEL);
    EXPECT_EQ(VytvorSachtu3D(*bod(a, 3)), nullptr);
    EXPECT_EQ(VytvorSachtu3D(*bod(r, 0)), nullptr);
    bod(a, 1)->GetSachta()->m_nVrstvaTerenu = 2;
    EXPECT_EQ(enttest::messageOf([&] { VytvorSachtu3D(*bod(a, 1)); }),
              "Lom má šachtu a nemá definovaný terén, k němuž je šachta vztažena, nelze vykreslit");
    // A layer outside 0 to 3 (a damaged file) has no cover level, in the record and here,
    // whatever the fourth layer holds.
    bod(a, 1)->GetTer()->SetVyska(3, 252.0, TER_UZIVATEL);
    bod(a, 1)->GetSachta()->m_nVrstvaTerenu = 7;
    EXPECT_EQ(bod(a, 1)->GetSachta()->GetVyskaPoklopu(), NEZADANO);
    EXPECT_EQ(enttest::messageOf([&] { VytvorSachtu3D(*bod(a, 1)); }),
              "Lom má šachtu a nemá definovaný terén, k němuž je šachta vztažena, nelze vykreslit");
}

// The manhole in the profile stands to the terrain of its cover's layer; a layer outside
// 0 to 3 (a damaged file) has no cover level, as in the record: a bare bottom.
TEST_F(ProfilTest, AManholeOfALayerOutsideTheFourHasNoCoverInTheProfile)
{
    auto hloubka = [&](int vrstva) {
        bod(a, 0)->GetSachta()->m_nVrstvaTerenu = vrstva;
        bod(a, 0)->GetTer()->SetVyska(3, 253.0, TER_UZIVATEL);
        double h = -1.0;
        makeBlock(L"SACHTA_V" + std::to_wstring(vrstva), [&](cad::BlockTableRecord* blok) {
            bod(a, 0)->VykresliSachtuVRezu(blok, a->GetRez(), {65, 30, 0});
            for (cad::ObjectId id : blok->entities())
                if (const auto* r = peek<cad::BlockReference>(id))
                    for (const cad::DynamicPropertyValue& d : r->dynamicProperties())
                        if (d.name == L"HLOUBKA")
                            h = std::get<double>(d.value);
        });
        return h;
    };
    const double Hs = a->GetRez().m_iMeritkoY;
    EXPECT_NEAR(hloubka(3), (253.0 - 248.0) * 1000.0 / Hs, 1e-9);
    EXPECT_NEAR(hloubka(1), (251.0 - 248.0) * 1000.0 / Hs, 1e-9);
    EXPECT_EQ(hloubka(7), 0.0);
}

// Two break points at one place (a section of zero length, left for the data regeneration)
// do not stop the picture when the profile has a datum change: the stretch between them holds
// no change, and the pipe and the terrain run on across it.
TEST_F(ProfilTest, TwoPointsAtOnePlaceDrawAcrossADatumChange)
{
    CVyxTrasa* t = trasa(stoka, L"Stoka D", {{0, 150}, {30, 150}, {30, 150}, {60, 150}});
    t->PrepocitejStaniceni();
    vysky(bod(t, 0), 248.0, NEZADANO, 250.0, 250.0);
    vysky(bod(t, 1), 247.8, NEZADANO, 250.0, 250.0);
    vysky(bod(t, 2), 247.8, NEZADANO, 250.0, 250.0);
    vysky(bod(t, 3), 247.6, NEZADANO, 250.0, 250.0);
    std::vector<Kus> v;
    ASSERT_EQ(enttest::messageOf([&] { v = nakresliNaMiste(t, 9000, 0, {{45.0, 1.0}}); }), "(nothing thrown)");
    auto Y = [](double h, double sr) { return 20.0 + (h - sr) * 10.0; };
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 185, Y(247.6, 246), 155, Y(247.7, 246)));
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 155, Y(247.7, 245), 125, Y(247.8, 245)));
    EXPECT_TRUE(caraMezi(v, L"VC_niveleta_dno", 125, Y(247.8, 245), 65, Y(248.0, 245)));
    EXPECT_TRUE(caraMezi(v, L"VC_teren_UT", 125, Y(250, 245), 65, Y(250, 245)));
}

// The designed water main crossing A at station 45: its pipe's section with the profile's
// switch 0x100, its height marker with 0x1 as well; a pipe without a profile (diameter 0)
// or without a level draws neither.
TEST_F(ProfilTest, ACrossingPipeNeedsItsSwitchADiameterAndALevel)
{
    struct Pripad {
        const char* co;
        int32_t popis;
        bool bezProfilu, bezUrovne;
        std::size_t elips, kacen;
    } pripady[] = {
        {"section and marker", 0x101, false, false, 1, 1},
        {"section only", 0x100, false, false, 1, 0},
        {"marker switch alone", 0x1, false, false, 0, 0},
        {"diameter 0", 0x101, true, false, 0, 0},
        {"no level", 0x101, false, true, 0, 0},
    };
    double x = 0.0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        voda->SetPopisKrizeni(p.popis);
        CVyxUsek* usek = bod(r, 0)->GetVlastniUsek();
        usek->PriradProfil(p.bezProfilu ? nullptr : pvc->NajdiProfil(14));
        const double uroven = p.bezUrovne ? NEZADANO : 248.5;
        vysky(bod(r, 0), uroven, NEZADANO, 250.0, 250.5);
        vysky(bod(r, 1), uroven, NEZADANO, 250.0, 250.5);
        nakresli(a);
        const auto v = kusyRezu(a);
        const auto elipsy = naHladine(v, L"VC_křížení", L"ELLIPSE");
        EXPECT_EQ(elipsy.size(), p.elips);
        if (!elipsy.empty())
            x = elipsy[0].a.x;
        std::size_t kacen = 0;
        for (const Kus& k : v)
            if (k.druh == L"INSERT" && k.text.find(L"kacena") != std::wstring::npos && blizko(k.a.x, x, 1e-6))
                ++kacen;
        EXPECT_EQ(kacen, p.kacen);
    }
}

// A project file whose route has scales of 0 (a damaged record): opened, the route's
// profile is drawn where it belongs, every point of it finite.
TEST_F(ProfilTest, AProjectFileWithAScaleOf0DrawsAFiniteProfile)
{
    a->GetRez().m_iMeritkoX = 0;
    a->GetRez().m_iMeritkoY = 0;
    a->GetRez().m_dSR = 245.0;
    const std::filesystem::path soubor = temp.path() / "Měřítko 0.vxc";
    {
        os::Archive ar(soubor, os::Archive::Mode::Store);
        projekt->Serialize(ar);
        ar.close();
    }
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        projekt = std::make_unique<CVyxCut>();
    }
    g_pProject = projekt.get();
    {
        os::Archive ar(soubor, os::Archive::Mode::Load);
        projekt->Serialize(ar);
    }
    CVyxTrasa* nactena = nullptr;
    for (const auto& [nazev, sit] : projekt->GetPotomci())
        for (const auto& [jmeno, potomek] : sit->GetPotomci())
            if (potomek->GetNazev() == L"Stoka A")
                nactena = dynamic_cast<CVyxTrasa*>(potomek);
    ASSERT_NE(nactena, nullptr);
    EXPECT_EQ(nactena->GetRez().m_iMeritkoX, 1000);
    EXPECT_EQ(nactena->GetRez().m_iMeritkoY, 1000);

    nakresli(nactena);
    const auto v = kusyRezu(nactena);
    ASSERT_GT(v.size(), 50u);
    for (const Kus& k : v)
        for (const cad::Point3d& p : {k.a, k.b})
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e4 && std::fabs(p.y) < 1e4)
                << os::toUtf8(k.druh) << " on " << os::toUtf8(k.hladina) << " at (" << p.x << ", " << p.y << ")";
    // 100 m at 1:1000: the picture ends 100 drawing units right of its 65 of captions.
    EXPECT_FALSE(naHladine(v, L"VC_čáry", L"LINE").empty());
    double nejdal = 0.0;
    for (const Kus& k : v)
        if (k.druh == L"LINE")
            nejdal = std::max({nejdal, k.a.x, k.b.x});
    EXPECT_NEAR(nejdal, 165.0, 1e-6);
    const auto refs = reference(blokRezu(nactena));
    ASSERT_EQ(refs.size(), 1u);
    const cad::Point3d vlozeni = peek<cad::BlockReference>(refs[0])->position();
    EXPECT_TRUE(blizko(vlozeni.x, 0.0) && blizko(vlozeni.y, 1000.0));
}

// The profile placed a second time on a sheet (paper space) by the user: erasing the drawn
// profile takes its references in model space and keeps the block the sheet still shows,
// so a saved and opened drawing has the sheet's reference with its block.
TEST_F(ProfilTest, ErasingTheProfileKeepsTheBlockASheetStillShows)
{
    nakresli(a);
    const cad::ObjectId blok = blokRezu(a);
    ASSERT_FALSE(blok.isNull());
    const std::wstring nazev = peek<cad::BlockTableRecord>(blok)->name();
    cad::BlockTableRecord* list = nullptr;
    ASSERT_EQ(db().open(db().paperSpace(), cad::OpenMode::Write, list), cad::Status::Success);
    auto ref = std::make_unique<cad::BlockReference>(cad::Point3d(10, 10, 0), blok);
    cad::BlockReference* p = ref.get();
    cad::ObjectId naListu;
    ASSERT_EQ(list->appendEntity(std::move(ref), &naListu), cad::Status::Success);
    p->close();
    list->close();
    closeModel();

    output();
    a->SmazRez();
    EXPECT_NE(output().find(L"\nBlok řezu '" + nazev + L"' nebyl vymazán, je vložen ještě 1× mimo modelový prostor"),
              std::wstring::npos);
    EXPECT_TRUE(reference(blok).empty()) << "the model space's reference goes";
    EXPECT_FALSE(a->IsRezVykreslen());
    EXPECT_FALSE(blok.isErased());
    EXPECT_FALSE(naListu.isErased());

    const std::filesystem::path soubor = temp.path() / "list.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    const auto* ps = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(znovu->paperSpace()));
    ASSERT_NE(ps, nullptr);
    int nalezeno = 0;
    for (cad::ObjectId id : ps->entities())
        if (const auto* r = dynamic_cast<const cad::BlockReference*>(znovu->peek(id))) {
            const auto* b = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(r->blockRecord()));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->name(), nazev);
            EXPECT_GT(b->entities().size(), 50u);
            ++nalezeno;
        }
    EXPECT_EQ(nalezeno, 1);
}

// Another definition of the route's profile (an older copy) placed by the user on a sheet:
// drawing the profile again erases only what no reference shows. With a copy of it in model
// space as well, "Ano" to the question takes that copy; without one the drawing asks nothing.
// Either way the sheet keeps its block, also in the drawing saved and read back.
TEST_F(ProfilTest, DrawingAgainKeepsAnOlderProfileASheetStillShows)
{
    for (const bool kopieVModelu : {true, false}) {
        SCOPED_TRACE(kopieVModelu ? "a copy in model space too" : "on the sheet alone");
        nakresli(a);
        const std::wstring nazev = ZakladNazvuBlokuRezu(*a) + (kopieVModelu ? L"_kopie" : L"_stary");
        const cad::ObjectId stary = makeBlock(nazev, [](cad::BlockTableRecord* b) {
            cad::Line* l = nullptr;
            VytvorUsecku(l, {0, 0, 0}, {100, 50, 0}, b, cad::ObjectId());
        });
        auto vloz = [&](cad::ObjectId prostor, double x, double y) {
            cad::BlockTableRecord* zaznam = nullptr;
            EXPECT_EQ(db().open(prostor, cad::OpenMode::Write, zaznam), cad::Status::Success);
            auto ref = std::make_unique<cad::BlockReference>(cad::Point3d(x, y, 0), stary);
            cad::BlockReference* p = ref.get();
            cad::ObjectId id;
            EXPECT_EQ(zaznam->appendEntity(std::move(ref), &id), cad::Status::Success);
            p->close();
            zaznam->close();
            return id;
        };
        const cad::ObjectId naListu = vloz(db().paperSpace(), 10, 10);
        cad::ObjectId vModelu;
        if (kopieVModelu) {
            vModelu = vloz(db().modelSpace(), 500, 500);
            prompter.answer(ui::IdYes, false, L"zkopírovaný na více místech");
        }
        const std::size_t otazek = prompter.asked().size();
        nakresli(a);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(prompter.asked().size(), otazek + (kopieVModelu ? 1u : 0u));
        EXPECT_EQ(vModelu.isErased(), kopieVModelu) << "the copy in model space goes with Ano";
        EXPECT_FALSE(stary.isErased()) << "the sheet still shows it";
        EXPECT_FALSE(naListu.isErased());
        EXPECT_EQ(reference(blokRezu(a)).size(), 1u) << "the profile's own reference stays";

        const std::filesystem::path soubor = temp.path() / (kopieVModelu ? "kopie.dxf" : "stary.dxf");
        ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
        std::unique_ptr<cad::Database> znovu;
        ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
        const auto* ps = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(znovu->paperSpace()));
        ASSERT_NE(ps, nullptr);
        int nalezeno = 0;
        for (cad::ObjectId id : ps->entities())
            if (const auto* r = dynamic_cast<const cad::BlockReference*>(znovu->peek(id))) {
                const auto* b = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(r->blockRecord()));
                EXPECT_NE(b, nullptr) << "a reference on the sheet without its block";
                nalezeno += b && b->name() == nazev;
            }
        EXPECT_EQ(nalezeno, 1);
    }
}

// The datum title and the height marker count only the changes along the route (A is
// 100 m long): a change beyond the end, set there or left there when the route was split at
// 60 m, changes no datum the profile shows; one at the end is a change along the route.
TEST_F(ProfilTest, OnlyDatumChangesAlongTheRouteCount)
{
    struct Pripad {
        const char* co;
        double staniceni;
        bool rozdelit;
        bool bezZmen;   // the title with the datum and the marker at the start
    };
    const Pripad pripady[] = {
        {"at the end", 100.0, false, false},
        {"set beyond the end", 120.0, false, true},
        {"handed to the new route by a split", 80.0, true, true},
    };
    double y = 8000;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxRez& rez = a->GetRez();
        rez.m_LomySR = {{p.staniceni, 1.0}};
        if (p.rozdelit) {
            ASSERT_NE(a->RozdelTrasu(bod(a, 2), true), nullptr);
            ASSERT_DOUBLE_EQ(a->GetKonecneStaniceni(), 60.0);
            ASSERT_TRUE(rez.m_LomySR.empty());
        }
        const std::vector<Kus> v = nakresliNaMiste(a, y, 0, rez.m_LomySR);
        y += 1000;
        // The height markers on the datum line (the crossings have theirs at their levels):
        // without changes the one at the start, with the change at the end its own there.
        std::vector<double> naRovine;
        for (const Kus& k : v)
            if (k.druh == L"INSERT" && k.text == L"vyxc_kacena" && blizko(k.a.y, 20))
                naRovine.push_back(k.a.x);
        EXPECT_TRUE(textNa(v, p.bezZmen ? L"SROVNÁVACÍ ROVINA 245.00 m n.m." : L"SROVNÁVACÍ ROVINA [m n.m.]", 0, 20));
        EXPECT_EQ(naRovine, std::vector<double>{p.bezZmen ? 65.0 : 265.0});
    }
}

// A casing with the same point at both ends (as files saved before keep it) has no length:
// the profile draws nothing of it, with or without a datum change on the route, and a
// network's drawing goes on to its other routes.
TEST_F(ProfilTest, ACasingOfNoLengthDrawsNothing)
{
    bod(a, 2)->OdregistrujChranicku(chranicka);
    chranicka->SetZacatek(bod(a, 3));
    double y = 8000;
    for (const bool zmena : {false, true}) {
        SCOPED_TRACE(zmena ? "with a datum change" : "without a datum change");
        std::map<double, double> zmeny;
        if (zmena)
            zmeny[50.0] = 1.0;
        std::vector<Kus> v;
        EXPECT_EQ(enttest::messageOf([&] { v = nakresliNaMiste(a, y, 0, zmeny); }), "(nothing thrown)");
        y += 1000;
        ASSERT_TRUE(a->IsRezVykreslen());
        for (const Kus& k : v)
            EXPECT_FALSE(k.druh == L"TEXT" && k.text.rfind(L"chr.", 0) == 0) << os::toUtf8(k.text);
        for (const Kus& k : naHladine(v, L"VC_niveleta_vrch", L"LINE"))
            EXPECT_FALSE(blizko(k.a.x, 265) && blizko(k.b.x, 265)) << "nothing at the casing's point";
    }
    const int pripona = b->GetPriponaBloku();
    closeModel();
    ZahajVykresleniRezu();
    a->GetRez().m_LomySR[50.0] = 1.0;
    EXPECT_EQ(enttest::messageOf([&] { stoka->VykresliRez(0, 0); }), "(nothing thrown)");
    EXPECT_EQ(b->GetPriponaBloku(), pripona + 1) << "B after A was drawn too";
}

// An interval list without a boundary at the start (read from an older file, or one with a
// boundary before the start): every cell still stands between its own stations, the
// stretch before the first boundary being one without a text, so the band ends on the
// route's end (A: 100 m at 1:500, x 65 to 265; H 271).
TEST_F(ProfilTest, LandBandCellsStandOnTheirStationsWhenTheListLacksItsStart)
{
    struct Pripad {
        const char* co;
        std::map<double, STblItem*> hranice;
        std::vector<std::pair<std::wstring, double>> texty;   // text and its centre x
    };
    const Pripad pripady[] = {
        {"no boundary at 0", {{40.0, dlazba}}, {{L"---", 105.0}, {L"dlažba", 205.0}}},
        {"the first boundary before 0", {{-10.0, asfalt}, {40.0, dlazba}}, {{L"asfalt", 105.0}, {L"dlažba", 205.0}}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        auto& hranice = a->GetSeznamUseku(0).GetHranice();
        hranice.clear();
        for (const auto& [staniceni, polozka] : p.hranice)
            hranice.emplace(staniceni, polozka);
        a->GetRez().m_uPriznaky = 0x1;
        nakresli(a);
        const auto v = kusyRezu(a);
        for (const auto& [text, x] : p.texty)
            EXPECT_TRUE(textNa(v, text, x, 268.5)) << os::toUtf8(text);
        // The band's left border, the divider at 40 m and the one on the route's end.
        std::vector<double> svisle;
        for (const Kus& k : naHladine(v, L"VC_tabulky", L"LINE"))
            if (blizko(k.a.x, k.b.x) && std::min(k.a.y, k.b.y) > 265.9 && std::max(k.a.y, k.b.y) < 271.1)
                svisle.push_back(k.a.x);
        std::sort(svisle.begin(), svisle.end());
        EXPECT_EQ(svisle, (std::vector<double>{65.0, 145.0, 265.0}));
    }
}

// A drop mark whose drop level is missing (a file's) is no drop: the section slopes from
// the point's invert, as the picture draws its pipe, and its slope is printed. A has
// 247.85 at 30 m, 246.5 at 100 m and the level at 60 m interpolated: both sections after
// 30 m fall 19.3 per mille, one run from x 125 (the slope band under the top edge at 10).
TEST_F(ProfilTest, ADropMarkWithoutItsLevelSlopesFromTheInvert)
{
    vysky(bod(a, 1), 247.85, NEZADANO, 250.0, NEZADANO);
    bod(a, 1)->SetPriznaky(bod(a, 1)->GetPriznaky() | LOM_SPADISTE);
    ASSERT_TRUE(bod(a, 1)->MaPriznak(LOM_SPADISTE));
    ASSERT_EQ(bod(a, 1)->GetSpadiste(true), NEZADANO);
    a->GetRez().m_uPriznaky = 0x8;
    nakresli(a);
    const auto v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"-5.0‰", 66, 2.5));
    EXPECT_TRUE(textNa(v, L"-19.3‰", 126, 2.5));
    EXPECT_TRUE(textNa(v, L"70.0", 264, 2.5));
    EXPECT_TRUE(caraMezi(v, L"VC_tabulky", 65, 10, 265, 10)) << "the top line over every cell";
}

// A branch's mouth marked with a drop that has no level leaves at the level it reads, as
// the branch's own pipe is drawn: the main route's profile shows that pipe in section at the
// point it joins, once with the mark and once without.
TEST_F(ProfilTest, ABranchMouthsDropMarkWithoutItsLevelStillShowsItsPipe)
{
    CVyxLomBod* usti = bod(b, 0);
    ASSERT_TRUE(usti->MaPriznak(LOM_USTI));
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;   // level h at y = 30 + (h - 245.5) x 10
    rez.m_dSR = 245.5;
    const double D = usti->GetVnejsiPrumer();
    ASSERT_GT(D, 0.0);
    for (bool znacka : {false, true}) {
        usti->SetPriznaky(znacka ? usti->GetPriznaky() | LOM_SPADISTE : usti->GetPriznaky() & ~LOM_SPADISTE);
        ASSERT_EQ(usti->GetSpadiste(true), NEZADANO);
        nakresli(a);
        const auto elipsy = naHladine(kusyRezu(a), L"VC_odbočky", L"ELLIPSE");
        ASSERT_EQ(elipsy.size(), 1u) << "drop mark " << znacka;
        EXPECT_TRUE(blizko(elipsy[0].a.x, 125.0)) << "drop mark " << znacka;
        EXPECT_TRUE(blizko(elipsy[0].a.y, 30.0 + (247.85 + D / 2.0 - 245.5) * 10.0)) << "drop mark " << znacka;
    }
}

// A straight route of 300 m in seven equal sections sums its stationing a hair short of
// 300: its end still gets the hectometre mark, as a route measured exactly 300 m does.
TEST_F(ProfilTest, TheHectometreMarkOnTheEndOfARouteSummedAHairShort)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka H", {});
    for (int i = 0; i <= 7; ++i)
        c->PridejLom(cad::Point2d(1000 + i * 300.0 / 7 * 0.6, 2000 + i * 300.0 / 7 * 0.8));
    ASSERT_LT(c->GetKonecneStaniceni(), 300.0);
    ASSERT_NEAR(c->GetKonecneStaniceni(), 300.0, 1e-9);
    vysky(bod(c, 0), 248.0, NEZADANO, 250.0, 250.0);
    vysky(bod(c, 7), 247.0, NEZADANO, 250.0, 250.0);
    const auto v = nakresliNaMiste(c, 8000, 0);
    std::vector<double> kruhy;
    for (const Kus& k : naHladine(v, L"VC_čáry", L"CIRCLE"))
        if (blizko(k.a.y, 20.0))
            kruhy.push_back(k.a.x);
    EXPECT_EQ(kruhy.size(), 4u);
    EXPECT_TRUE(textNa(v, L"0.3", 665, 19));
}

// Drawn, split, reversed and joined again, each route drawn after each step: every route
// has its one block with its one reference, whose tables and datum line end on the
// route's end, and the land band follows the interval lists the steps hand on (asphalt
// 0-40 m, paving on).
TEST_F(ProfilTest, ProfilesDrawnAgainAfterASplitAReversalAndAJoin)
{
    a->GetRez().m_uPriznaky = 0x1;
    auto jedenBlok = [&](CVyxTrasa* t, double delka) {
        const cad::ObjectId blok = blokRezu(t);
        EXPECT_FALSE(blok.isNull());
        EXPECT_EQ(reference(blok).size(), 1u);
        const auto v = kusy(blok);
        double nejdal = 0.0;
        for (const Kus& k : v)
            if (k.druh == L"LINE" && (k.hladina == L"VC_tabulky" || k.hladina == L"VC_niveleta_dno"))
                nejdal = std::max({nejdal, k.a.x, k.b.x});
        EXPECT_NEAR(nejdal, 65.0 + delka * 2.0, 1e-6);
        return v;
    };
    nakresli(a);
    CVyxTrasa* nova = a->RozdelTrasu(bod(a, 2), true);
    ASSERT_NE(nova, nullptr);
    nova->GetRez().m_bUmisteniZname = 1;
    nova->GetRez().m_ZakladniBod = cad::Point2d(0, 3000);
    nova->GetRez().m_uPriznaky = 0x1;
    nakresli(a);
    nakresli(nova);
    {
        SCOPED_TRACE("split");
        EXPECT_NE(NazevBlokuRezu(*nova), NazevBlokuRezu(*a));
        const auto v = jedenBlok(a, 60.0);
        EXPECT_TRUE(textNa(v, L"asfalt", 105, 268.5));
        EXPECT_TRUE(textNa(v, L"dlažba", 165, 268.5));
        EXPECT_TRUE(textNa(jedenBlok(nova, 40.0), L"dlažba", 105, 268.5));
    }
    // Its start leaves A's end point: the branch goes.
    prompter.answer(ui::IdNo, false, L"Obracená stoka");
    ASSERT_TRUE(nova->ObratStoku());
    const cad::ObjectId blokNove = blokRezu(nova);
    nakresli(nova);
    {
        SCOPED_TRACE("reversal");
        EXPECT_EQ(blokRezu(nova), blokNove);
        EXPECT_TRUE(textNa(jedenBlok(nova, 40.0), L"dlažba", 105, 268.5));
    }
    ASSERT_TRUE(SpojTrasy(a, nova));
    nakresli(a);
    {
        SCOPED_TRACE("join");
        const auto v = jedenBlok(a, 100.0);
        EXPECT_TRUE(textNa(v, L"asfalt", 105, 268.5));
        EXPECT_TRUE(textNa(v, L"dlažba", 205, 268.5));
        EXPECT_EQ(texty(v, L"dlažba").size(), 1u);
    }
}

// Czech letters in every header text, the names at their length limits, through a saved
// drawing: the block read back holds the same texts.
TEST_F(ProfilTest, HeaderTextsWithCzechLettersReadBackFromTheSavedDrawing)
{
    const std::wstring nazevTrasy = L"Žluťoučká stoka Ř-ěščřžýáíéúůň";   // 30 characters
    ASSERT_EQ(nazevTrasy.size(), 30u);
    const std::wstring nazevSite = L"Kanalizace Čáslav - Příkopy Ěáíéů ďťňóúŮ";   // 40 characters
    ASSERT_EQ(nazevSite.size(), 40u);
    ASSERT_TRUE(projekt->PrejmenujPotomka(nazevSite, stoka));
    ASSERT_TRUE(stoka->PrejmenujPotomka(nazevTrasy, a));
    a->SetPopis(L"Popis: příliš žluťoučký kůň úpěl ďábelské ódy!!!!");
    a->SetSO(L"SO 301 - Ústí nad Labem");
    a->GetRez().m_uPriznaky = 0x40 | 0x100 | 0x1;
    nakresli(a);
    std::vector<std::wstring> texty_;
    for (const Kus& k : kusyRezu(a))
        if (k.druh == L"TEXT")
            texty_.push_back(k.text);
    ASSERT_NE(std::find(texty_.begin(), texty_.end(), nazevTrasy), texty_.end());
    ASSERT_NE(std::find(texty_.begin(), texty_.end(), nazevSite), texty_.end());

    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
    std::filesystem::create_directories(slozka);
    const auto soubor = slozka / "profil_hlavička.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    const auto* t = dynamic_cast<const cad::SymbolTable*>(znovu->peek(znovu->blockTable()));
    const auto* blok = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(t->find(NazevBlokuRezu(*a))));
    ASSERT_NE(blok, nullptr);
    std::vector<std::wstring> precteno;
    for (cad::ObjectId id : blok->entities())
        if (const auto* text = dynamic_cast<const cad::Text*>(znovu->peek(id)))
            precteno.push_back(text->textString());
    EXPECT_EQ(precteno, texty_);
}

// "Ne" to the placement question draws nothing and changes nothing: neither the datum left
// at 0.00 nor the level of A's third point that the drawing would fill in, and the project
// has nothing new to save.
TEST_F(ProfilTest, ARefusedPlacementLeavesTheRouteAsItWas)
{
    CVyxRez& rez = a->GetRez();
    rez.m_bUmisteniZname = 0;
    rez.m_bAutomatickeUmisteni = 0;
    rez.m_dSR = 0.0;
    ASSERT_EQ(bod(a, 2)->GetNiveleta(true), NEZADANO);
    projekt->ClearModified(0xFFFFFFFF);
    output();
    prompter.answer(NE, false, L"Není definován vkládací bod pro řez Stoka A");
    nakresli(a);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_FALSE(a->IsRezVykreslen());
    EXPECT_TRUE(blokRezu(a).isNull());
    EXPECT_EQ(rez.m_dSR, 0.0);
    EXPECT_EQ(bod(a, 2)->GetNiveleta(true), NEZADANO);
    EXPECT_EQ(output().find(L"Srovnávací rovina"), std::wstring::npos);
    EXPECT_EQ(projekt->GetZmeny(), 0u);
}

// Heights missing everywhere they may be (no terrain at the inner points, a terrain point
// without heights, a drop mark without its level) with every band switched on: no text of
// the profile carries -1000 or a number computed from it.
TEST_F(ProfilTest, MissingHeightsPrintNoNumberInAnyBand)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka M", {{200, 0}, {230, 0}, {260, 0}, {290, 0}});
    c->NastavMaterialUseku(nullptr, nullptr, kamenina);
    c->NastavDimenziUseku(nullptr, nullptr, 17);
    vysky(bod(c, 0), 248.0, NEZADANO, 250.0, 250.5);
    vysky(bod(c, 1), 247.8, NEZADANO, NEZADANO, NEZADANO);
    vysky(bod(c, 2), NEZADANO, NEZADANO, NEZADANO, NEZADANO);
    vysky(bod(c, 3), 247.4, NEZADANO, 249.5, NEZADANO);
    bod(c, 1)->SetPriznaky(bod(c, 1)->GetPriznaky() | LOM_SPADISTE);
    CVyxTerBod* ter = nullptr;
    bod(c, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(1215, 2000), ter, TYP_BODU_UZIVATEL, false);
    ASSERT_NE(ter, nullptr);
    c->GetSeznamUseku(1).GetHranice()[0.0] = nullptr;
    const auto v = nakresliNaMiste(c, 9000, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x20000 |
                                               0x40000 | 0x80000 | 0x100000);
    int cisel = 0;
    for (const Kus& k : v) {
        if (k.druh != L"TEXT" || k.text.rfind(L"M 1 :", 0) == 0 || k.text.rfind(L"Řez vykreslen", 0) == 0)
            continue;
        const std::string text = os::toUtf8(k.text);
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        for (std::size_t i = 0; i < text.size();) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            std::size_t konec = 0;
            const double cislo = std::stod(text.substr(i), &konec);
            ++cisel;
            EXPECT_LT(cislo, 900.0) << text;
            i += konec;
        }
    }
    EXPECT_GT(cisel, 20);
}

// A casing label asks for parts its casing does not have (no material, no profile): the
// missing parts add nothing, so the label never starts or runs with an empty " - " part.
TEST_F(ProfilTest, ACasingLabelLeavesOutTheMaterialAndProfileItLacks)
{
    const int32_t vse = CVyxChranicka::POPIS_MATERIAL | CVyxChranicka::POPIS_PROFIL | CVyxChranicka::POPIS_DELKA;
    chranicka->SetName(L"");
    const std::wstring profil = kamenina->NajdiProfil(17)->GetPopis();
    struct Pripad {
        CVyxMaterial* material;
        bool sProfilem;
        std::wstring popis;
    } pripady[] = {
        {kamenina, true, L"Kamenina - " + profil + L" - 40.0m"},
        {nullptr, true, profil + L" - 40.0m"},
        {kamenina, false, L"Kamenina - 40.0m"},
        {nullptr, false, L"40.0m"},
    };
    double y = 9500;
    for (const Pripad& p : pripady) {
        chranicka->PriradMaterial(p.material);
        chranicka->PriradProfil(p.sProfilem ? kamenina->NajdiProfil(17) : nullptr);
        chranicka->SetFormatPopisu(vse);
        const auto v = nakresliNaMiste(a, y, 0);
        y += 1000;
        std::vector<std::wstring> popisy;
        for (const Kus& k : naHladine(v, L"VC_popisy_malé", L"TEXT"))
            if (k.text.find(L"40.0m") != std::wstring::npos)
                popisy.push_back(k.text);
        EXPECT_EQ(popisy, std::vector<std::wstring>{p.popis}) << os::toUtf8(p.popis);
    }
}

// The casing over A's last section goes to the new route when A is split at its start and
// comes back with the join: A's profile draws it again, once, over the same stretch, with
// both its ends on A's points.
TEST_F(ProfilTest, ACasingComesBackIntoTheProfileAfterASplitAndAJoin)
{
    chranicka->SetName(L"");
    chranicka->SetFormatPopisu(CVyxChranicka::POPIS_DELKA);
    CVyxTrasa* nova = a->RozdelTrasu(bod(a, 2), true);
    ASSERT_NE(nova, nullptr);
    ASSERT_TRUE(SpojTrasy(a, nova));
    ASSERT_EQ(a->GetChranicky().size(), 1u);
    CVyxChranicka* c = a->GetChranicky().front();
    EXPECT_EQ(c->GetZacatek()->GetTrasa(), a);
    EXPECT_EQ(c->GetKonec()->GetTrasa(), a);
    const auto v = nakresliNaMiste(a, 9500, 0);
    EXPECT_EQ(texty(v, L"40.0m").size(), 1u);
    int cary = 0;
    for (const Kus& k : naHladine(v, L"VC_niveleta_vrch", L"LINE"))
        cary += (blizko(k.a.x, 265) && blizko(k.b.x, 185)) || (blizko(k.a.x, 185) && blizko(k.b.x, 265));
    EXPECT_EQ(cary, 2) << "the casing's bottom and top";
}

// A split at a point with a datum change leaves the change at the old route's end, and a
// reversal then brings it to the start. At the end nothing lies right of the change: the
// last manhole stands on the pipe that reaches it and the band's line climbs to the terrain
// drawn there, both in the datum the route arrives in. At the start the band table stays on
// the datum line under the picture, its titles and values together.
TEST_F(ProfilTest, ADatumChangeLeftAtAnEndBySplitAndReversalMovesNothingOffItsPlace)
{
    vysky(bod(a, 2), 247.3, NEZADANO, 249.5, 250.0);
    bod(a, 2)->NastavPopis(L"konec");
    CVyxRez& rez = a->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;   // the band table's base line at y = 30
    rez.m_dSR = 245.5;
    rez.m_LomySR = {{60.0, 1.0}};
    ASSERT_NE(a->RozdelTrasu(bod(a, 2), true), nullptr);
    ASSERT_DOUBLE_EQ(a->GetKonecneStaniceni(), 60.0);
    ASSERT_EQ(rez.m_LomySR, (std::map<double, double>{{60.0, 1.0}}));
    auto Y = [](double h) { return 30.0 + (h - 245.5) * 10.0; };   // the datum the pipe arrives in
    auto konciNa = [](const std::vector<Kus>& v, const std::wstring& hladina, double x, double y) {
        for (const Kus& k : naHladine(v, hladina, L"LINE"))
            if ((blizko(k.a.x, x) && blizko(k.a.y, y)) || (blizko(k.b.x, x) && blizko(k.b.y, y)))
                return true;
        return false;
    };

    nakresli(a);
    auto v = kusyRezu(a);
    ASSERT_TRUE(konciNa(v, L"VC_niveleta_dno", 185, Y(247.3))) << "the pipe reaches the end";
    std::vector<double> pata;
    for (const Kus& k : naHladine(v, L"VC_šachty", L"INSERT"))
        if (blizko(k.a.x, 185))
            pata.push_back(k.a.y);
    EXPECT_EQ(pata.size(), 1u);
    for (double y : pata)
        EXPECT_NEAR(y, Y(247.3), 1e-6) << "the last manhole on the pipe's end";
    ASSERT_TRUE(konciNa(v, L"VC_teren_UT", 185, Y(250.0)));
    EXPECT_TRUE(konciNa(v, L"VC_čáry", 185, Y(250.0))) << "the band's line up to the terrain at the end";
    EXPECT_FALSE(konciNa(v, L"VC_čáry", 185, Y(250.0) - 10.0)) << "nothing hangs from the datum right of it";
    // The note and the name of the route split off spread over the terrain there.
    EXPECT_TRUE(textNa(v, L"konec", 186.65, Y(250.0) + 3.3 + 2.0)) << "the note hangs from the terrain";
    EXPECT_TRUE(textNa(v, L"0.00", 65, 24));

    a->ObratStoku();
    ASSERT_EQ(rez.m_LomySR.count(0.0), 1u) << "the change came to the start";
    nakresli(a);
    v = kusyRezu(a);
    EXPECT_TRUE(textNa(v, L"STANIČENÍ [m]", 0, 22));
    EXPECT_TRUE(textNa(v, L"0.00", 65, 24));
    EXPECT_TRUE(textNa(v, L"60.00", 185, 24));
    EXPECT_TRUE(textNa(v, L"247.30", 65, 42)) << "the invert row of the first point";
}
