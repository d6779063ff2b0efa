// The grade line of a route: by depth, by slope (along a stretch, through branches,
// between two break points with drops), interpolation, the level range and slope, and the
// automatic datum plane and sheet height.
#include "BodyFixture.h"

#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

using namespace bodytest;

namespace {

class Niveleta : public BodyTest {
protected:
    // Another test may have left a ticked box in the remembered answer.
    Niveleta()
    {
        g_PosledniOdpoved = 0;
        // A missing default material of a new network is added without asking.
        nastaveni.ZapamatujOdpoved(14, 0x84);
    }
    ~Niveleta() override { g_PosledniOdpoved = 0; }

    // A profile of outer diameter 0.315 m (inner 295 mm, wall 10 mm) on every section.
    void profil315(CVyxTrasa* t)
    {
        CVyxMaterial* m = nullptr;
        if (!projekt->GetMaterialy().NajdiMaterial(L"Zkušební", m)) {
            ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
            m->VytvorRaduProfilu(10, 10);
            m->NajdiProfil(10)->NastavRozmery(295.0f, 10.0f);
        }
        for (CVyxLomBod* b : t->GetLomy())
            if (b->MaUsek()) {
                b->GetVlastniUsek()->PriradMaterial(m);
                b->GetVlastniUsek()->PriradProfil(m->NajdiProfil(10));
            }
    }
    // A straight route along x through the given stations.
    CVyxTrasa* rovna(CVyxSit* s, const std::wstring& nazev, std::initializer_list<double> staniceni, double y = 0.0)
    {
        CVyxTrasa* t = trasa(s, nazev);
        for (double x : staniceni)
            lom(t, x, y);
        return t;
    }
    static void urovne(CVyxTrasa* t, std::initializer_list<double> niveleta)
    {
        std::size_t i = 0;
        for (double h : niveleta)
            bod(t, i++)->NastavNiveletu(h, false, false, true);
    }
    static std::vector<double> urovne(CVyxTrasa* t)
    {
        std::vector<double> v;
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(std::round(b->GetNiveleta(true) * 1e6) / 1e6);
        return v;
    }
    static void spadiste(CVyxLomBod* b, double h) { b->NastavSpadiste(h, false, true, true); }
};

// ---------------------------------------------------------------------------------------
// Constant slope along a stretch

TEST_F(Niveleta, SlopeForwardsAndBackwardsAlongTheStretch)
{
    struct Pripad {
        const char* nazev;
        std::vector<double> pred;
        double sklon;
        bool vpred;
        double vyska;
        int od, po;   // indices of the from and to points, -1 none
        std::vector<double> po_operaci;
    };
    const Pripad pripady[] = {
        {"forwards from the start level", {200, N, N}, 5, true, N, -1, -1, {200, 200.25, 200.5}},
        {"backwards from the end level", {N, N, 200.5}, 5, false, N, -1, -1, {200, 200.25, 200.5}},
        {"a given level replaces the start", {190, N, N}, -2, true, 200, -1, -1, {200, 199.9, 199.8}},
        {"a given level sets a missing end", {N, N, N}, 10, false, 201, -1, -1, {200, 200.5, 201}},
        {"only the stretch changes", {199, 200, 150, 150}, 5, true, N, 1, 2, {199, 200, 200.25, 150}},
        {"backwards within the stretch", {199, 150, 200, 150}, 5, false, N, 0, 2, {199.5, 199.75, 200, 150}},
        {"to point before from point: nothing", {200, N, N}, 5, true, N, 2, 0, {200, N, N}},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(++i));
        CVyxTrasa* t = p.pred.size() == 3 ? rovna(s, L"R", {0, 50, 100}) : rovna(s, L"R", {0, 50, 100, 150});
        std::size_t k = 0;
        for (double h : p.pred)
            bod(t, k++)->NastavNiveletu(h, false, false, true);
        t->NastavSklonNivelety(p.sklon, p.vpred, p.vyska, p.od < 0 ? nullptr : bod(t, std::size_t(p.od)),
                               p.po < 0 ? nullptr : bod(t, std::size_t(p.po)));
        EXPECT_EQ(urovne(t), p.po_operaci);
    }
}

TEST_F(Niveleta, SlopeRemovesInnerDropsButTheFixedEndKeepsItsOwn)
{
    CVyxTrasa* t = rovna(sit(8), L"R", {0, 50, 100, 150});
    urovne(t, {200, 199, 198, 197});
    spadiste(bod(t, 0), 199.5);   // the fixed end: the line starts at its drop
    spadiste(bod(t, 1), 198.5);
    ASSERT_TRUE(bod(t, 1)->MaPriznak(LOM_SPADISTE));

    t->NastavSklonNivelety(10, true, N, nullptr, nullptr);
    EXPECT_EQ(urovne(t), (std::vector<double>{200, 200, 200.5, 201}));
    EXPECT_TRUE(bod(t, 0)->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(bod(t, 0)->GetSpadiste(true), 199.5);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(bod(t, i)->MaPriznak(LOM_SPADISTE)) << i;
        EXPECT_EQ(bod(t, i)->GetSpadiste(true), N) << i;
    }
    EXPECT_TRUE(projekt->GetZmeny() & ZMENA_HODNOTY);
}

// Every answer of the warning: Ok shows it again next time, Ok with the ticked box silences
// it (and the other warnings of the grade line) while the remembered answer carries 0x80.
TEST_F(Niveleta, WarningsOfMissingLevelsAndTerrainAreSilencedByTheirBox)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = rovna(s, L"Řad 7", {0, 50, 100});
    prompter->answer(1, false, L"Není zadána niveleta v počátku trasy");
    t->NastavSklonNivelety(5, true, N, nullptr, nullptr);
    prompter->answer(1, false, L"Nelze generovat niveletu pro trasu: Řad 7");
    t->NastavSklonNivelety(5, false, N, nullptr, nullptr);
    prompter->answer(1, true, L"Nejsou zadány terény v koncových bodech trasy");
    t->NastavHloubkuNivelety(1.5, 1, nullptr, nullptr);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(urovne(t), (std::vector<double>{N, N, N}));

    // Ticked: nothing more is asked, nothing changes.
    EXPECT_TRUE(g_PosledniOdpoved & 0x80);
    t->NastavSklonNivelety(5, true, N, nullptr, nullptr);
    t->NastavSklonNivelety(5, false, N, nullptr, nullptr);
    t->NastavHloubkuNivelety(1.5, 1, nullptr, nullptr);
    EXPECT_EQ(urovne(t), (std::vector<double>{N, N, N}));
}

// ---------------------------------------------------------------------------------------
// Depth below a terrain layer

TEST_F(Niveleta, DepthMeasuredByTheNetworksDepthReference)
{
    struct Pripad {
        int32_t reference;
        double niveleta;
    };
    const Pripad pripady[] = {
        {0, 203.185},    // "Krytí": the top is 1.50 below UT
        {1, 203.3425},   // "K ose"
        {2, 203.5},      // "Ke dnu"
        {7, 100.0},      // unknown: unchanged
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.reference);
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(p.reference));
        s->SetTypHloubky(p.reference);
        CVyxTrasa* t = rovna(s, L"R", {0, 50, 100});
        profil315(t);
        for (CVyxLomBod* b : t->GetLomy()) {
            b->NastavTeren(1, 205.0, TER_UZIVATEL);
            b->NastavNiveletu(100.0, false, false, true);
        }
        ASSERT_DOUBLE_EQ(bod(t, 1)->GetMaxVnejsiPrumer(), 0.315);
        t->NastavHloubkuNivelety(1.5, 1, nullptr, nullptr);
        for (CVyxLomBod* b : t->GetLomy())
            EXPECT_NEAR(b->GetNiveleta(true), p.niveleta, 1e-9);
    }
}

TEST_F(Niveleta, DepthLeavesAPointWithoutTerrainUnsetAndKeepsDrops)
{
    CVyxSit* s = sit(8);
    s->SetTypHloubky(2);
    CVyxTrasa* t = rovna(s, L"R", {0, 50, 100, 150});
    bod(t, 0)->NastavTeren(0, 210.0, TER_UZIVATEL);
    bod(t, 2)->NastavTeren(0, 212.0, TER_INTERPOLACE);
    bod(t, 3)->NastavTeren(0, 214.0, TER_UZIVATEL);
    bod(t, 2)->NastavNiveletu(150.0, false, false, true);
    spadiste(bod(t, 2), 149.0);
    // Point 1 has no PT: it stays without a level instead of getting -1000 - depth.
    t->NastavHloubkuNivelety(2.0, 0, nullptr, nullptr);
    EXPECT_EQ(urovne(t), (std::vector<double>{208, N, 210, 212}));
    EXPECT_TRUE(bod(t, 2)->MaPriznak(LOM_SPADISTE));

    // A stretch whose ends have terrain: only its points change.
    t->NastavHloubkuNivelety(3.0, 0, bod(t, 2), bod(t, 3));
    EXPECT_EQ(urovne(t), (std::vector<double>{208, N, 209, 211}));
    // An end of the stretch without terrain (origin flag 0) asks nothing further.
    prompter->answer(1, false, L"Nejsou zadány terény v koncových bodech trasy");
    t->NastavHloubkuNivelety(1.0, 0, bod(t, 1), nullptr);
    EXPECT_EQ(urovne(t), (std::vector<double>{208, N, 209, 211}));
}

// A branch route's first point is a mouth: its level is its main route's, and the point
// asks before changing it there. "Ne" does what the question says: the main route keeps
// its level and the mouth gets a drop at the level asked, from which the branch starts.
TEST_F(Niveleta, DepthAtABranchMouthAsksAboutTheMainRoute)
{
    struct Pripad {
        int odpoved;
        double hlavni;
        bool spadiste;
    };
    const Pripad pripady[] = {{ui::IdYes, 208.0, false}, {ui::IdNo, 205.0, true}};
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.odpoved);
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(++i));
        s->SetTypHloubky(2);
        const double y = 100.0 * i;
        CVyxTrasa* a = rovna(s, L"A", {0, 100}, y);
        CVyxTrasa* b = trasa(s, L"B");
        lom(b, 100, y);
        lom(b, 100, y + 50);
        bod(a, 1)->PridejOdbocku(bod(b, 0));
        bod(a, 1)->NastavNiveletu(205.0, false, false, true);
        bod(b, 0)->NastavTeren(0, 210.0, TER_UZIVATEL);
        bod(b, 1)->NastavTeren(0, 211.0, TER_UZIVATEL);
        prompter->answer(p.odpoved, false, L"Upravit výšku mateřské trasy?");
        b->NastavHloubkuNivelety(2.0, 0, nullptr, nullptr);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(bod(a, 1)->GetNiveleta(true), p.hlavni);
        EXPECT_EQ(bod(b, 0)->GetNiveleta(true), p.hlavni);
        EXPECT_EQ(bod(b, 0)->MaPriznak(LOM_SPADISTE), p.spadiste);
        EXPECT_EQ(bod(b, 0)->GetNiveletaOdtoku(true), 208.0);
        EXPECT_EQ(bod(b, 1)->GetNiveleta(true), 209.0);
    }
}

// ---------------------------------------------------------------------------------------
// Through branches

TEST_F(Niveleta, SlopeThroughBranchesAndRings)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = rovna(s, L"A", {0, 100, 200});
    CVyxTrasa* b = trasa(s, L"B");
    lom(b, 100, 0);
    lom(b, 100, 40);
    CVyxTrasa* c = trasa(s, L"C");
    lom(c, 100, 40);
    lom(c, 130, 40);
    CVyxTrasa* d = trasa(s, L"D");   // joined at the network's start point: upstream, left alone
    lom(d, 0, 0);
    lom(d, 0, -20);
    bod(a, 1)->PridejOdbocku(bod(b, 0));
    bod(b, 1)->PridejOdbocku(bod(c, 0));
    bod(a, 0)->PridejOdbocku(bod(d, 0));
    bod(a, 0)->SetPriznaky(bod(a, 0)->GetPriznaky() | LOM_VOLNY_ZACATEK);
    bod(a, 0)->NastavNiveletu(300.0, false, false, true);
    bod(a, 1)->NastavNiveletu(290.0, false, false, true);
    spadiste(bod(a, 1), 289.0);   // an inner drop goes
    ASSERT_TRUE(bod(a, 1)->MaPriznak(LOM_SPADISTE));

    s->NastavSklonNivelety(-10.0, true, N, nullptr, nullptr);
    EXPECT_EQ(urovne(a), (std::vector<double>{300, 299, 298}));
    EXPECT_FALSE(bod(a, 1)->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(urovne(b), (std::vector<double>{299, 298.6}));
    EXPECT_EQ(urovne(c), (std::vector<double>{298.6, 298.3}));
    EXPECT_EQ(urovne(d), (std::vector<double>{300, N}));

    // A ring: two routes joined to each other's first points. Each is walked once.
    CVyxSit* r = sit(8, 0, L"Kruh");
    CVyxTrasa* e = rovna(r, L"E", {0, 10});
    CVyxTrasa* f = trasa(r, L"F");
    lom(f, 10, 0);
    lom(f, 0, 0);
    bod(e, 1)->PridejOdbocku(bod(f, 0));
    bod(f, 1)->PridejOdbocku(bod(e, 0));
    bod(f, 1)->NastavNiveletu(50.0, false, false, true);
    std::vector<CVyxTrasa*> navstivene;
    e->NastavSklonVcetneOdbocek(navstivene, 100.0, N);
    EXPECT_EQ(navstivene, (std::vector<CVyxTrasa*>{e, f}));
    // E's start is a mouth into F's end and shows its level.
    EXPECT_EQ(urovne(e), (std::vector<double>{52, 51}));
    EXPECT_EQ(urovne(f), (std::vector<double>{51, 52}));
}

TEST_F(Niveleta, LongChainOfBranchesIsWalkedWithoutRecursion)
{
    CVyxSit* s = sit(8);
    const int pocet = 3000;
    std::vector<CVyxTrasa*> trasy;
    for (int i = 0; i < pocet; ++i) {
        CVyxTrasa* t = trasa(s, L"T" + std::to_wstring(i));
        lom(t, i, 0);
        lom(t, i + 1, 0);
        if (!trasy.empty())
            bod(trasy.back(), 1)->PridejOdbocku(bod(t, 0));
        trasy.push_back(t);
    }
    bod(trasy.front(), 0)->NastavNiveletu(0.0, false, false, true);
    std::vector<CVyxTrasa*> navstivene;
    trasy.front()->NastavSklonVcetneOdbocek(navstivene, 1.0, N);
    EXPECT_EQ(navstivene.size(), std::size_t(pocet));
    EXPECT_NEAR(bod(trasy.back(), 1)->GetNiveleta(true), pocet / 1000.0, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Between two break points

TEST_F(Niveleta, SlopeBetweenTwoPointsWithAndWithoutDrop)
{
    struct Pripad {
        const char* nazev;
        bool vzad, spadiste;
        std::vector<double> niveleta;
        std::vector<double> spadiste_po;
    };
    // Points at stations 0, 50, 100, 150 with 200, 199, 198, 197; the stretch is 0..100.
    const Pripad pripady[] = {
        {"forwards", false, false, {200, 200.5, 201, 197}, {N, N, N, N}},
        {"forwards, drop at the far point", false, true, {200, 200.5, 201, 197}, {N, N, 198, N}},
        {"backwards", true, false, {197, 197.5, 198, 197}, {N, N, N, N}},
        {"backwards, drop at the first point", true, true, {200, 197.5, 198, 197}, {197, N, N, N}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxSit* s = sit(8, 0, std::wstring(L"Síť ") + (p.vzad ? L"v" : L"p") + (p.spadiste ? L"s" : L""));
        CVyxTrasa* t = rovna(s, L"R", {0, 50, 100, 150});
        urovne(t, {200, 199, 198, 197});
        spadiste(bod(t, 1), 198.8);
        auto od = t->GetLomy().begin();
        auto za = std::next(od, 3);
        EXPECT_TRUE(t->NastavSklonMeziBody(od, za, 10.0, p.vzad, p.spadiste));
        EXPECT_EQ(urovne(t), p.niveleta);
        std::vector<double> spadiste_po;
        for (CVyxLomBod* b : t->GetLomy())
            spadiste_po.push_back(b->MaPriznak(LOM_SPADISTE) ? b->GetSpadiste(true) : N);
        EXPECT_EQ(spadiste_po, p.spadiste_po);
    }
}

TEST_F(Niveleta, SlopeBetweenPointsNeedsLevelsAtBothEnds)
{
    CVyxTrasa* t = rovna(sit(8), L"R", {0, 50, 100});
    urovne(t, {200, 199, N});
    auto od = t->GetLomy().begin();
    EXPECT_EQ(zpravaVyjimky([&] { t->NastavSklonMeziBody(od, t->GetLomy().end(), 5, false, false); }),
              "Počáteční nebo koncový bod trasy nemá niveletu");
    EXPECT_EQ(urovne(t), (std::vector<double>{200, 199, N}));
    EXPECT_FALSE(t->NastavSklonMeziBody(od, od, 5, false, false));
}

// ---------------------------------------------------------------------------------------
// Interpolation, connections, queries

TEST_F(Niveleta, InterpolationFillsInnerLevelsByStation)
{
    struct Pripad {
        std::vector<double> pred, po;
    };
    const Pripad pripady[] = {
        {{200, N, N, 201}, {200, 200.3, 200.6, 201}},
        {{200, N, 203, N}, {200, N, 203, N}},   // no level at the end: nothing
        {{N, 200, N, 201}, {N, 200, N, 201}},   // none at the start either
        {{200, 201.5, N, 201}, {200, 201.5, 201.285714, 201}},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        CVyxTrasa* t = rovna(sit(8, 0, L"S" + std::to_wstring(++i)), L"R", {0, 30, 60, 100});
        std::size_t k = 0;
        for (double h : p.pred)
            bod(t, k++)->NastavNiveletu(h, false, false, true);
        t->InterpolujNiveletu();
        EXPECT_EQ(urovne(t), p.po) << i;
    }
    // Two break points: nothing to fill.
    CVyxTrasa* t = rovna(sit(8, 0, L"Dva"), L"R", {0, 30});
    urovne(t, {200, 201});
    t->InterpolujNiveletu();
    EXPECT_EQ(urovne(t), (std::vector<double>{200, 201}));
    // Break points picked twice at one place (sections of length 0) divide by no zero.
    CVyxTrasa* nula = rovna(sit(8, 0, L"Nula"), L"R", {0, 30, 30, 30}, 5.0);
    urovne(nula, {200, 201, N, 202});
    nula->InterpolujNiveletu();
    EXPECT_EQ(urovne(nula), (std::vector<double>{200, 201, 201, 202}));
    CVyxTrasa* bod0 = rovna(sit(8, 0, L"Bod"), L"R", {40, 40}, 5.0);
    urovne(bod0, {200, 201});
    EXPECT_EQ(bod0->GetSklon(), N);
}

TEST_F(Niveleta, ConnectionsFollowTheMainRoute)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = rovna(s, L"R", {0, 50, 100});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{50, 0}, {50, 10}});
    bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    bod(hlavni, 1)->PridejPripojku(p);
    // A second connection joined at a terrain point of the first section.
    CVyxTerBod* tb = terBod(bod(hlavni, 0), 25, 0);
    CVyxPripojka* q = pripojka(s, L"Přípojka 2");
    sLomy(q, {{25, 0}, {25, 10}});
    bod(q, 0)->SetPriznaky(bod(q, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    tb->PridejPripojku(q);
    urovne(hlavni, {200, N, 202});

    // The main route's missing level is interpolated first; the connections start there.
    hlavni->RegenerujNiveletyPripojek(true, true);
    EXPECT_NEAR(bod(hlavni, 1)->GetNiveleta(true), 201.0, 1e-9);
    EXPECT_NEAR(bod(p, 0)->GetNiveleta(true), 201.0, 1e-9);
    EXPECT_NE(bod(p, 1)->GetNiveleta(true), N);
    EXPECT_NEAR(bod(q, 0)->GetNiveleta(true), 200.5, 1e-9);
    EXPECT_NE(bod(q, 1)->GetNiveleta(true), N);
}

// A drop that a slope removes changes the main route only: the drops of the connections
// joined on the section stay until the connections are regenerated.
TEST_F(Niveleta, RemovedDropLeavesTheConnectionsOnItsSection)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = rovna(s, L"R", {0, 50, 100});
    urovne(hlavni, {200, 199.5, 198});
    spadiste(bod(hlavni, 1), 199.0);
    CVyxTerBod* tb = terBod(bod(hlavni, 1), 75, 0);
    CVyxPripojka* q = pripojka(s, L"Přípojka 1");
    sLomy(q, {{75, 0}, {75, 10}});
    bod(q, 0)->SetPriznaky(bod(q, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    tb->PridejPripojku(q);
    spadiste(bod(q, 0), 198.7);
    ASSERT_TRUE(bod(q, 0)->MaPriznak(LOM_SPADISTE));
    const double drop = bod(q, 0)->GetSpadiste(true);

    // The stretch ends at the drop's point, whose level stays: only the drop goes.
    hlavni->NastavSklonNivelety(-10.0, true, N, bod(hlavni, 0), bod(hlavni, 1));
    EXPECT_EQ(urovne(hlavni), (std::vector<double>{200, 199.5, 198}));
    EXPECT_FALSE(bod(hlavni, 1)->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(bod(hlavni, 1)->GetSpadiste(true), N);
    EXPECT_EQ(bod(q, 0)->GetSpadiste(true), drop);
}

TEST_F(Niveleta, RangeSlopeAndEndTests)
{
    CVyxTrasa* t = rovna(sit(8), L"R", {0, 50, 100});
    EXPECT_FALSE(t->MaNiveletuVKoncich());
    EXPECT_FALSE(t->MaTerenVKoncich());
    EXPECT_EQ(t->GetSklon(), N);

    urovne(t, {200, 198.5, 199});
    bod(t, 0)->NastavTeren(0, 203.0, TER_UZIVATEL);   // PT at the start
    EXPECT_FALSE(t->MaTerenVKoncich());
    bod(t, 2)->NastavTeren(1, 204.0, TER_UZIVATEL);   // UT at the end
    EXPECT_TRUE(t->MaTerenVKoncich());
    EXPECT_TRUE(t->MaNiveletuVKoncich());
    EXPECT_NEAR(t->GetSklon(), -10.0, 1e-9);
    spadiste(bod(t, 0), 199.5);                        // the slope starts at the drop
    EXPECT_NEAR(t->GetSklon(), -5.0, 1e-9);

    // The highest shown terrain of break and terrain points; the lowest set grade level.
    terBod(bod(t, 0), 25, 0)->NastavTeren(2, 207.5, TER_UZIVATEL);
    double lo = 0, hi = 0;
    t->GetRozsahVysek(lo, hi);
    EXPECT_EQ(lo, 198.5);
    EXPECT_EQ(hi, 207.5);
}

// A level or a terrain height that is not set takes no part in the range, the first
// point's neither: an unset first level must not become the lowest level.
TEST_F(Niveleta, RangeSkipsUnsetValuesFromTheFirstPointOn)
{
    struct Pripad {
        const char* nazev;
        std::vector<double> niveleta;   // per break point, N: not set
        std::vector<double> pt;         // PT per break point, N: not set
        double lo, hi;
    };
    const Pripad pripady[] = {
        {"first point without a level", {N, 198.5, 199}, {N, 203, 204}, 198.5, 204},
        {"only the last has a level", {N, N, 199}, {203, N, N}, 199, 203},
        {"nothing set", {N, N, N}, {N, N, N}, N, N},
        {"all set", {200, 198.5, 199}, {203, 202, 201}, 198.5, 203},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        ++i;
        CVyxTrasa* t = rovna(sit(8, 0, L"S" + std::to_wstring(i)), L"R", {0, 50, 100}, 10.0 * i);
        for (std::size_t k = 0; k < 3; ++k) {
            if (p.niveleta[k] != N)
                bod(t, k)->NastavNiveletu(p.niveleta[k], false, false, true);
            if (p.pt[k] != N)
                bod(t, k)->NastavTeren(0, p.pt[k], TER_UZIVATEL);
        }
        double lo = 0, hi = 0;
        t->GetRozsahVysek(lo, hi);
        EXPECT_EQ(lo, p.lo);
        EXPECT_EQ(hi, p.hi);
    }
}

TEST_F(Niveleta, AutomaticDatumAndSheetHeight)
{
    // Three shown terrain layers (the default set): 36 drawing units of them.
    ASSERT_EQ(ZobrazeneVrstvyTerenu().size(), 3u);
    struct Pripad {
        const char* nazev;
        uint32_t priznaky;
        int meritko;
        double teren;         // the highest terrain
        double zmenaSR;       // datum change at station 0
        double sr;
        int format;
    };
    // Lowest level 198.75 at the end.
    const Pripad pripady[] = {
        {"plain", 0x0, 100, 202.25, 0, 192, 0},            // t = 85 + 67 + 35
        {"grade depth", 0x40000, 100, 202.25, 0, 191, 0},  // margin 70
        {"all depths", 0x1C0000, 100, 202.25, 0, 189, 0},  // margin 90
        {"sheet 394", 0x0, 100, 220, 0, 192, 1},           // t = 364
        {"sheet 568", 0x0, 100, 235, 0, 192, 2},           // t = 514
        {"higher than any sheet", 0x0, 100, 260, 0, 192, 3},
        {"no bands", 0x0, 100, 238, 0, 192, 2},            // t = 544
        {"six bands", 0x3F, 100, 238, 0, 192, 3},          // t = 544 + 30
        {"t = 270 fits 271", 0x0, 50, 204.25, 0, 195, 0},
        {"t = 275 does not", 0x0, 50, 204.5, 0, 195, 1},
        {"datum change at 0", 0x0, 50, 204.5, -1.0, 195, 1},   // t = 85 + 95 + 115
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Own positions, so that no terrain record is shared with another case.
        ++i;
        CVyxTrasa* t = rovna(sit(8, 0, L"S" + std::to_wstring(i)), L"R", {0, 50, 100}, 10.0 * i);
        urovne(t, {200, N, 198.75});
        bod(t, 0)->NastavTeren(1, 201.0, TER_UZIVATEL);
        bod(t, 2)->NastavTeren(0, p.teren, TER_UZIVATEL);
        CVyxRez& rez = t->GetRez();
        rez.m_uPriznaky = p.priznaky;
        rez.m_iMeritkoY = p.meritko;
        if (p.zmenaSR != 0)
            rez.m_LomySR[0.0] = p.zmenaSR;
        EXPECT_TRUE(t->AutoSR());
        EXPECT_EQ(rez.m_dSR, p.sr);
        EXPECT_EQ(rez.m_iFormat, p.format);
    }
}

TEST_F(Niveleta, AutomaticDatumNeedsLevelsTerrainAndAScale)
{
    struct Pripad {
        const char* nazev;
        double niveletaKonec, terenKonec;
        int meritko;
    };
    const Pripad pripady[] = {
        {"no level at the end", N, 201, 100},
        {"no terrain at the end", 199, N, 100},
        {"no vertical scale", 199, 201, 0},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        ++i;
        CVyxTrasa* t = rovna(sit(8, 0, L"S" + std::to_wstring(i)), L"R", {0, 100}, 10.0 * i);
        urovne(t, {200, p.niveletaKonec});
        bod(t, 0)->NastavTeren(1, 201.0, TER_UZIVATEL);
        if (p.terenKonec != N)
            bod(t, 1)->NastavTeren(1, p.terenKonec, TER_UZIVATEL);
        t->GetRez().m_iMeritkoY = p.meritko;
        t->GetRez().m_dSR = 7.0;
        t->GetRez().m_iFormat = 2;
        EXPECT_FALSE(t->AutoSR());
        EXPECT_EQ(t->GetRez().m_dSR, 7.0);
        EXPECT_EQ(t->GetRez().m_iFormat, 2);
    }
}

// A route's first point flowing into the first point of a connection joined at that very
// point reads its level from itself, round and round: the look-up gives no level and ends
// (the regeneration of an opened project asked it and never came back). The look-up runs in
// a child under an alarm, so a look-up without end fails instead of holding the suite.
TEST_F(Niveleta, AChainOfMouthsAndJointsThatComesBackGivesNoLevel)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* r = rovna(s, L"R", {0, 50, 100});
    urovne(r, {200, 199, 198});
    CVyxPripojka* k = pripojka(s, L"Přípojka 1");
    sLomy(k, {{0, 0}, {0, 10}});
    bod(k, 0)->SetPriznaky(bod(k, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    bod(r, 0)->PridejPripojku(k);
    bod(k, 0)->PridejOdbocku(bod(r, 0));
    ASSERT_EQ(bod(r, 0)->GetRecipient(), bod(k, 0));
    ASSERT_EQ(k->GetBodNapojeni(), bod(r, 0));
    // A second route flowing into the loop reads no level either.
    CVyxTrasa* o = sLomy(trasa(s, L"O"), {{0, 0}, {0, -20}});
    bod(r, 0)->PridejOdbocku(bod(o, 0));

    EXPECT_EXIT(
        {
            alarm(20);
            const bool bezUrovne = bod(r, 0)->GetNiveleta(true) == N && bod(k, 0)->GetNiveleta(false) == N &&
                                   bod(o, 0)->GetNiveleta(true) == N && !bod(r, 0)->HasNiveleta();
            std::_Exit(bezUrovne ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The points after the mouth keep their own levels.
    EXPECT_EQ(bod(r, 1)->GetNiveleta(true), 199.0);
}

} // namespace
