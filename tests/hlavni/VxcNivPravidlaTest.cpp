// The rules of the grade-line page without its window: the level reference, the cover, the
// fixations of a section, every group edit with the fixations deciding what stays (the
// model read afterwards), and the picking geometry in the drawn profile.
#include "NiveletaFixture.h"

#include "_Cut/CVyxRez.h"
#include "_Dialogs/VxcNivPravidla.h"

#include <set>
#include <string>

using namespace hlavnitest;

namespace {

class PravidlaNiveletyTest : public NiveletaTest {};

} // namespace

TEST(PravidlaNivelety, LevelReferenceAndDepthMode)
{
    struct Pripad {
        int32_t reference;
        double dno, zobrazeno;
    };
    const Pripad pripady[] = {
        {NIVELETA_VRCH, 250.0, 250.3}, {NIVELETA_OSA, 250.0, 250.15}, {NIVELETA_DNO, 250.0, 250.0},
        {NIVELETA_VRCH, N, N},          {NIVELETA_OSA, N, N},
    };
    for (const Pripad& p : pripady) {
        EXPECT_NEAR(niv::NaReferenci(p.dno, p.reference, 0.3), p.zobrazeno, 1e-9) << p.reference;
        EXPECT_NEAR(niv::ZReference(p.zobrazeno, p.reference, 0.3), p.dno, 1e-9) << p.reference;
    }
    EXPECT_EQ(niv::NazevReference(0), L"vrch");
    EXPECT_EQ(niv::NazevReference(1), L"osa");
    EXPECT_EQ(niv::NazevReference(2), L"dno");
    EXPECT_EQ(niv::NazevReference(-1), L"");
    const std::pair<int32_t, double> pridavky[] = {{0, 0.3}, {1, 0.15}, {2, 0.0}};
    for (auto [typ, d] : pridavky)
        EXPECT_DOUBLE_EQ(niv::PridavekHloubky(typ, 0.3), d);
    EXPECT_EQ(niv::PopisekHloubky(0), L"Krytí:");
    EXPECT_EQ(niv::PopisekHloubky(1), L"Hl. osy:");
    EXPECT_EQ(niv::PopisekHloubky(2), L"Hl. dna:");
    // The terrain a cover refers to.
    struct Teren {
        std::set<int32_t> vrstvy;
        double ut;
        int index;
    };
    const Teren tereny[] = {{{0, 2}, 251.0, 0}, {{1, 2}, N, 1}, {{0, 1}, 251.0, 1}, {{0, 1}, N, 0}};
    for (const Teren& t : tereny)
        EXPECT_EQ(niv::IndexReferencnihoTerenu(t.vrstvy, t.ut), t.index);
}

// When a pair is shown at least two of its three values are fixed, and never all four flags.
TEST(PravidlaNivelety, FixationsOfAShownPairAreNormalised)
{
    using F = niv::Fixace;
    struct Pripad {
        F pred, po;
    };
    const Pripad pripady[] = {
        // level 1, level 2, slope, drop height 1 held
        {{true, true, true, true}, {true, false, true, true}},     // all four: level 2 free
        {{true, true, true, false}, {true, true, true, false}},    // three values, the drop free: kept
        {{false, false, false, false}, {true, false, true, true}}, // nothing fixed
        {{false, false, false, true}, {true, false, true, true}},
        {{true, false, false, false}, {true, false, true, true}},  // one: the slope joins level 1
        {{false, true, false, false}, {true, true, false, true}},  // one: level 1 joins
        {{false, false, true, true}, {true, false, true, true}},
        {{true, true, false, false}, {true, true, false, false}},  // two: kept
        {{false, true, true, true}, {false, true, true, true}},
    };
    for (const Pripad& p : pripady) {
        F f = p.pred;
        const bool zmena = niv::NormalizujFixace(f);
        EXPECT_EQ(f, p.po) << p.pred.niveleta1 << p.pred.niveleta2 << p.pred.spad << p.pred.drzet1;
        EXPECT_EQ(zmena, !(p.pred == p.po));
        EXPECT_GE(f.PocetPevnych(), 2);
        EXPECT_FALSE(f.VsechnyCtyri());
    }
}

// Each fixation check box: the flag takes the box's state and the others follow.
TEST(PravidlaNivelety, FixationCheckBoxes)
{
    using F = niv::Fixace;
    using P = niv::Prepinac;
    struct Pripad {
        F pred;
        P co;
        bool stav;
        F po;
    };
    const Pripad pripady[] = {
        // "NIV:" of the first point
        {{false, true, true, true}, P::Niveleta1, true, {true, false, true, true}},   // all four: level 2 free
        {{true, true, false, true}, P::Niveleta1, false, {false, true, true, true}},  // unchecked: the others fixed
        {{false, true, true, false}, P::Niveleta1, true, {true, true, true, false}},  // drop free: all three
        // "Držet spadiště" of the first point
        {{true, true, true, false}, P::DrzetSpadiste1, true, {true, false, true, true}},
        {{true, false, true, true}, P::DrzetSpadiste1, false, {true, true, true, false}},
        // "NIV:" of the second point
        {{true, false, true, true}, P::Niveleta2, true, {true, true, true, false}},   // all four: drop released
        {{true, true, false, true}, P::Niveleta2, false, {true, false, true, true}},
        // "Spád:" of the section
        {{true, true, false, true}, P::Spad, true, {true, false, true, true}},
        {{true, false, true, true}, P::Spad, false, {true, true, false, true}},        // the last of three unchecked
    };
    for (const Pripad& p : pripady) {
        F f = p.pred;
        niv::Prepni(f, p.co, p.stav);
        EXPECT_EQ(f, p.po) << int(p.co) << " " << p.stav;
        EXPECT_GE(f.PocetPevnych(), 2);
    }
}

// Every group edit under every fixation that decides it: the values of the pair in the
// model afterwards. The pair is the second and third point of "Stoka A" (levels 249.60
// and 249.20, 40 m apart, -10 per mille), pipes of outer diameter 0.3 m, terrain UT
// 252.30 and 251.90.
TEST_F(PravidlaNiveletyTest, GroupEditsKeepTheFixedValuesAndMoveTheFreeOnes)
{
    using P = niv::Pole;
    using V = niv::Vysledek;
    struct Pripad {
        const char* nazev;
        P pole;
        bool n1, n2, spad, d1, d2;
        double spadiste1, spadiste2;    // drops before (N: none)
        int32_t typHloubky;
        double hodnota;
        V vysledek;
        double l1, s1, l2, s2;          // after (N: no drop)
    };
    const Pripad pripady[] = {
        {"level 1, drop held, slope fixed: level 2 keeps the slope", P::Niveleta1, true, false, true, true, true, N, N,
         0, 249.0, V::Zapsano, 249.0, N, 248.6, N},
        {"level 1, drop held, slope free: level 2 stays", P::Niveleta1, true, true, false, true, true, N, N, 0, 249.0,
         V::Zapsano, 249.0, N, 249.2, N},
        {"level 1, drop not held: the section keeps its start, a drop appears", P::Niveleta1, true, false, true, false,
         true, N, N, 0, 249.0, V::Zapsano, 249.0, 249.6, 249.2, N},
        {"level 1 with a held drop: the drop moves, level 2 keeps the slope", P::Niveleta1, true, false, true, true,
         true, 250.0, N, 0, 249.0, V::Zapsano, 249.0, 249.4, 248.6, N},
        {"drop level 1, slope fixed: level 2 follows", P::Spadiste1, true, false, true, false, true, N, N, 0, 250.0,
         V::Zapsano, 249.6, 250.0, 249.6, N},
        {"drop level 1, slope free", P::Spadiste1, true, true, false, false, true, N, N, 0, 250.0, V::Zapsano, 249.6,
         250.0, 249.2, N},
        {"drop depth 1, level and slope fixed", P::HloubkaSpadiste1, true, false, true, false, true, N, N, 0, 0.5,
         V::Zapsano, 249.6, 250.1, 249.7, N},
        {"drop depth 1, level free: the start stays", P::HloubkaSpadiste1, false, true, true, false, true, N, N, 0, 0.5,
         V::Zapsano, 249.1, 249.6, 249.2, N},
        {"level 2, slope fixed, drop 1 held: level 1 follows", P::Niveleta2, false, true, true, true, true, N, N, 0,
         249.0, V::Zapsano, 249.4, N, 249.0, N},
        {"level 2, slope fixed, drop 1 free: the start of the section follows", P::Niveleta2, true, true, true, false,
         true, N, N, 0, 249.0, V::Zapsano, 249.6, 249.4, 249.0, N},
        {"level 2, slope free", P::Niveleta2, true, true, false, true, true, N, N, 0, 249.0, V::Zapsano, 249.6, N,
         249.0, N},
        {"slope, level 2 fixed: the start moves", P::Sklon, false, true, true, true, true, N, N, 0, -5.0, V::Zapsano,
         249.4, N, 249.2, N},
        {"slope, level 2 free: level 2 moves", P::Sklon, true, false, true, true, true, N, N, 0, -5.0, V::Zapsano, 249.6,
         N, 249.4, N},
        {"cover 1, depth mode cover", P::Kryti1, true, false, true, true, true, N, N, 0, 1.5, V::Zapsano, 250.5, N,
         250.1, N},
        {"cover 1, depth mode axis", P::Kryti1, true, false, true, true, true, N, N, 1, 1.5, V::Zapsano, 250.65, N,
         250.25, N},
        {"cover 1, depth mode invert", P::Kryti1, true, false, true, true, true, N, N, 2, 1.5, V::Zapsano, 250.8, N,
         250.4, N},
        {"cover 2, slope free", P::Kryti2, true, true, false, true, true, N, N, 0, 1.0, V::Zapsano, 249.6, N, 250.6, N},
        {"drop level 2, level fixed, drop held", P::Spadiste2, true, true, false, true, true, N, 249.5, 0, 249.8,
         V::Zapsano, 249.6, N, 249.5, 249.8},
        {"drop level 2, level fixed, drop not held: refused", P::Spadiste2, true, true, false, true, false, N, 249.5, 0,
         249.8, V::Odmitnuto, 249.6, N, 249.2, 249.5},
        {"drop level 2, level free: the level keeps the drop height", P::Spadiste2, true, false, true, false, false, N,
         249.5, 0, 249.0, V::Zapsano, 249.6, 249.1, 248.7, 249.0},
        {"drop depth 2", P::HloubkaSpadiste2, true, true, false, true, false, N, N, 0, 0.4, V::Zapsano, 249.6, N, 249.2,
         249.6},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxLomBod* l0 = lom(a, 0);
        CVyxLomBod* l1 = lom(a, 1);
        CVyxLomBod* l2 = lom(a, 2);
        l0->NastavUlozeneVysky(250.0, N);
        l1->NastavUlozeneVysky(249.6, p.spadiste1);
        l2->NastavUlozeneVysky(249.2, p.spadiste2);
        fixace(l1, l2, p.n1, p.n2, p.spad, p.d1, p.d2);
        kan->SetTypHloubky(p.typHloubky);
        projekt().ClearModified(0xFFFFFFFF);

        EXPECT_EQ(niv::Zadej(*l1, *l2, p.pole, p.hodnota), p.vysledek);
        EXPECT_NEAR(l1->GetNiveleta(true), p.l1, 1e-9);
        EXPECT_NEAR(l1->MaPriznak(LOM_SPADISTE) ? l1->GetSpadiste(true) : N, p.s1, 1e-9);
        EXPECT_NEAR(l2->GetNiveleta(true), p.l2, 1e-9);
        EXPECT_NEAR(l2->MaPriznak(LOM_SPADISTE) ? l2->GetSpadiste(true) : N, p.s2, 1e-9);
        // The first point of the route is never touched.
        EXPECT_EQ(l0->GetNiveleta(true), 250.0);
        EXPECT_EQ(projekt().IsModified(), p.vysledek == V::Zapsano);
        if (p.pole == P::Spadiste2) {
            EXPECT_EQ(l2->IsFixNiveleta(), p.n2 || p.vysledek == V::Zapsano);
        }
    }
}

// Nothing to compute from: no terrain for a cover, no level for a drop depth, an empty slope.
TEST_F(PravidlaNiveletyTest, EditsWithoutTheirBaseChangeNothing)
{
    CVyxLomBod* l1 = lom(a, 1);
    CVyxLomBod* l2 = lom(a, 2);
    teren(l1, N, N);
    l2->NastavUlozeneVysky(N, N);
    projekt().ClearModified(0xFFFFFFFF);
    EXPECT_EQ(niv::Zadej(*l1, *l2, niv::Pole::Kryti1, 1.5), niv::Vysledek::Nic);
    EXPECT_EQ(niv::Zadej(*l1, *l2, niv::Pole::HloubkaSpadiste2, 0.5), niv::Vysledek::Nic);
    EXPECT_EQ(niv::Zadej(*l1, *l2, niv::Pole::Sklon, N), niv::Vysledek::Nic);
    EXPECT_EQ(l1->GetNiveleta(true), 249.6);
    EXPECT_EQ(l2->GetNiveleta(true), N);
    EXPECT_FALSE(projekt().IsModified());
}

// A terrain height goes to the layer the edit shows: PT when the settings leave UT out.
TEST_F(PravidlaNiveletyTest, ATerrainHeightLandsInTheLayerShown)
{
    CVyxLomBod* l1 = lom(a, 1);
    CVyxLomBod* l2 = lom(a, 2);
    struct Pripad {
        std::set<int32_t> vrstvy;
        double ut;
        int vrstva;
    };
    const Pripad pripady[] = {{{0, 1, 2}, 252.3, 1}, {{0, 2}, 252.3, 0}, {{0, 1, 2}, N, 0}, {{1, 2}, N, 1}};
    for (const Pripad& p : pripady) {
        g_pSettings->m_ZobrazeneTereny = p.vrstvy;
        teren(l1, 252.0, p.ut);
        projekt().ClearModified(0xFFFFFFFF);
        EXPECT_EQ(niv::Zadej(*l1, *l2, niv::Pole::Teren1, 253.25), niv::Vysledek::Zapsano);
        EXPECT_EQ(l1->GetTer()->GetVyska(p.vrstva), 253.25) << p.vrstva;
        EXPECT_EQ(l1->GetTer()->GetVyska(1 - p.vrstva), p.vrstva == 1 ? 252.0 : p.ut);
        EXPECT_EQ(l1->GetTer()->GetPriznak(p.vrstva), TER_UZIVATEL);
        EXPECT_TRUE(projekt().IsModified());
    }
}

// The fixation flags written by the check boxes are saved with the points: a change marks
// the route, writing the same flags marks nothing.
TEST_F(PravidlaNiveletyTest, FixationChangesMarkTheRoute)
{
    CVyxLomBod* l1 = lom(a, 1);
    CVyxLomBod* l2 = lom(a, 2);
    fixace(l1, l2, true, false, true, true);
    niv::Fixace f = niv::CtiFixace(*l1, *l2);
    EXPECT_FALSE(niv::ZapisFixace(*l1, *l2, f));
    EXPECT_FALSE(projekt().IsModified());
    niv::Prepni(f, niv::Prepinac::Spad, false);
    EXPECT_TRUE(niv::ZapisFixace(*l1, *l2, f));
    EXPECT_TRUE(projekt().IsModified());
    EXPECT_FALSE(l1->GetVlastniUsek()->IsDrzetSpad());
    EXPECT_TRUE(l2->IsFixNiveleta());
}

// Where the edits open: the levels when fixed, the slope when fixed, the drop depths when
// the drop height is free, nothing of the second point's drop at the route's end.
TEST_F(PravidlaNiveletyTest, EditsOpenByTheFixations)
{
    CVyxLomBod* l2 = lom(a, 2);
    CVyxLomBod* l3 = lom(a, 3);
    fixace(l2, l3, true, false, true, false, true);
    niv::Povoleni p = niv::SpocitejPovoleni(l2, l3, true);
    EXPECT_TRUE(p.niveleta1);
    EXPECT_FALSE(p.niveleta2);
    EXPECT_TRUE(p.spad);
    EXPECT_TRUE(p.hloubka1);
    EXPECT_FALSE(p.spadiste2) << "the route's end has no drop";
    EXPECT_FALSE(p.hloubka2);
    EXPECT_FALSE(p.spinHloubky2);
    fixace(lom(a, 1), l2, false, true, true, true, false);
    p = niv::SpocitejPovoleni(lom(a, 1), l2, true);
    EXPECT_FALSE(p.niveleta1);
    EXPECT_TRUE(p.niveleta2);
    EXPECT_FALSE(p.hloubka1);
    EXPECT_TRUE(p.spadiste2);
    EXPECT_TRUE(p.hloubka2);
    // A terrain point: no edit of a level.
    p = niv::SpocitejPovoleni(lom(a, 1), nullptr, false);
    EXPECT_FALSE(p.niveleta1 || p.niveleta2 || p.spadiste1 || p.hloubka1);
}

// The candidates lie where the drawn profile puts the levels and drops; a pick takes the
// nearest, the same pair offers the same slope in either order, and the drop check box
// follows the end picked.
TEST_F(PravidlaNiveletyTest, PickingGeometryInTheProfile)
{
    CVyxRez& rez = a->GetRez();
    rez.m_ZakladniBod = cad::Point2d(100, 1000);
    rez.m_iMeritkoX = 500;
    rez.m_iMeritkoY = 100;
    rez.m_dSR = 245.0;
    rez.m_uPriznaky = 0x8 | 0x20;   // two bands under the picture
    lom(a, 1)->NastavUlozeneVysky(249.6, 250.0);
    const std::vector<niv::Kandidat> k = niv::KandidatiRezu(*a);
    ASSERT_EQ(k.size(), 5u);
    struct Poloha {
        std::size_t bod;
        bool spadiste;
        double x, y;
    };
    // x = 100 + 65 + station * 2, y = 1000 + 20 + 5 * 2 + (level - 245) * 10
    const Poloha polohy[] = {{0, false, 165, 1080}, {1, false, 245, 1076}, {1, true, 245, 1080},
                             {2, false, 325, 1072}, {3, false, 405, 1068}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(k[i].lom, lom(a, polohy[i].bod)) << i;
        EXPECT_EQ(k[i].spadiste, polohy[i].spadiste) << i;
        EXPECT_NEAR(k[i].bod.x, polohy[i].x, 1e-9) << i;
        EXPECT_NEAR(k[i].bod.y, polohy[i].y, 1e-9) << i;
    }
    EXPECT_EQ(k[1].popis, std::wstring(lom(a, 1)->GetName()) + L" - 40.00");
    // The nearest candidate, and of two at one place the first.
    EXPECT_EQ(niv::VyberKandidata(k, cad::Point2d(247, 1077)), 1u);
    EXPECT_EQ(niv::VyberKandidata(k, cad::Point2d(244, 1081)), 2u);
    // Two candidates within the point tolerance: the pick nearer to the second still takes
    // the first.
    std::vector<niv::Kandidat> dvojice = {k[0], k[0], k[3]};
    dvojice[0].bod = cad::Point2d(165.03, 1080);
    dvojice[1].lom = lom(a, 3);
    EXPECT_EQ(niv::VyberKandidata(dvojice, cad::Point2d(164.9, 1080)), 0u);
    std::vector<niv::Kandidat> zbytek = k;
    niv::OdeberLom(zbytek, lom(a, 1));
    EXPECT_EQ(zbytek.size(), 3u);

    // The drop of the second point to the level of the fourth: -15 per mille either way.
    const niv::NavrhSklonu vpred = niv::NavrhniSklon(k[2], k[4], false);
    const niv::NavrhSklonu vzad = niv::NavrhniSklon(k[4], k[2], false);
    EXPECT_FALSE(vpred.vzad);
    EXPECT_TRUE(vzad.vzad);
    EXPECT_NEAR(vpred.sklon, (248.8 - 250.0) / 80 * 1000, 1e-9);
    EXPECT_NEAR(vzad.sklon, vpred.sklon, 1e-12);

    // The drop check box by the end picked second.
    struct Spadiste {
        std::size_t a, b;
        uint32_t priznakyPrvniho;
        bool ulozeny;
        bool povolit, vytvorit;
    };
    const Spadiste pripady[] = {
        {0, 3, LOM_VOLNY_ZACATEK, true, true, true},   // forwards to an inner point: the stored state
        {0, 4, LOM_VOLNY_ZACATEK, true, false, false}, // forwards to the last point: no drop there
        {3, 0, LOM_VOLNY_ZACATEK, true, true, false},  // back to a free start: enabled, off
        {3, 0, LOM_USTI, false, false, true},          // back to a mouth: disabled, on
        {4, 3, LOM_VOLNY_ZACATEK, false, true, false},
    };
    for (const Spadiste& s : pripady) {
        lom(a, 0)->SetPriznaky((lom(a, 0)->GetPriznaky() & ~LOM_ZACATEK) | s.priznakyPrvniho);
        const niv::NavrhSklonu n = niv::NavrhniSklon(k[s.a], k[s.b], s.ulozeny);
        EXPECT_EQ(n.povolitSpadiste, s.povolit) << s.a << "->" << s.b;
        EXPECT_EQ(n.vytvoritSpadiste, s.vytvorit) << s.a << "->" << s.b;
    }
}

// The slope set between the picked candidates: the drop at the earlier end picked by its
// level candidate goes, one picked by its drop candidate stays, and the levels between
// follow; a typed slope within the tolerance keeps the exact one.
TEST_F(PravidlaNiveletyTest, SlopeSetBetweenThePickedPoints)
{
    struct Pripad {
        const char* nazev;
        bool odSpadiste;       // the first point picked by its drop candidate
        bool vzad;
        double zadany;
        double l1, s1, l2, l3;
    };
    const Pripad pripady[] = {
        {"forwards from the drop, the offered slope typed rounded", true, false, -15.02, 249.6, 250.0, 249.4, 248.8},
        {"forwards from the level: the drop goes", false, false, -10.0, 249.6, N, 249.2, 248.8},
        // Without the drop check box the earlier point takes the line's level there.
        {"backwards to the drop", true, true, -15.0, 250.0, N, 249.4, 248.8},
        {"typed slope", true, false, -5.0, 249.6, 250.0, 249.8, 249.6},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        for (std::size_t i = 0; i < 4; ++i)
            lom(a, i)->NastavUlozeneVysky(250.0 - 0.4 * double(i), i == 1 ? 250.0 : N);
        const std::vector<niv::Kandidat> k = niv::KandidatiRezu(*a);
        const niv::Kandidat& od = k[p.odSpadiste ? 2 : 1];
        const niv::Kandidat& po = k[4];
        const niv::NavrhSklonu n = p.vzad ? niv::NavrhniSklon(po, od, false) : niv::NavrhniSklon(od, po, false);
        EXPECT_TRUE(niv::NastavSklon(*a, n, p.zadany, false));
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), p.l1, 1e-9);
        EXPECT_NEAR(lom(a, 1)->MaPriznak(LOM_SPADISTE) ? lom(a, 1)->GetSpadiste(true) : N, p.s1, 1e-9);
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), p.l2, 1e-9);
        EXPECT_NEAR(lom(a, 3)->GetNiveleta(true), p.l3, 1e-9);
        EXPECT_EQ(lom(a, 0)->GetNiveleta(true), 250.0);
    }
}

// The automatic datum and sheet of the profile page: the sheet holds the terrain shown
// above the grade line; with none of the shown layers set it still holds the grade line,
// from its lowest level to its highest, not down to an unset height.
TEST_F(PravidlaNiveletyTest, AutomaticSheetHeightWithTheShownLayers)
{
    struct Pripad {
        std::set<int32_t> vrstvy;
        int format;
    };
    // Levels 250 down to 248.8, terrain up to 252.7 (PT and UT), 1:10: t = 85 + 80 + the
    // height above the lowest level.
    const Pripad pripady[] = {{{0, 1, 2}, 2}, {{2}, 1}, {{3}, 1}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.vrstvy.size());
        g_pSettings->m_ZobrazeneTereny = p.vrstvy;
        CVyxRez& rez = a->GetRez();
        rez.m_uPriznaky = 0;
        rez.m_iMeritkoY = 10;
        rez.m_LomySR.clear();
        rez.m_iFormat = 3;
        EXPECT_TRUE(a->AutoSR());
        EXPECT_EQ(rez.m_dSR, 248.0);
        EXPECT_EQ(rez.m_iFormat, p.format);
    }
}
