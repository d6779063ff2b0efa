// Sections: the terrain-point set and its walks, geometry and hydraulics, the hand-over of
// terrain points, the consistency check, links, objects and the records.
#include <cstring>   // BodyFixture.h uses std::memcpy

#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

using namespace bodytest;
using vxtest::kVyssiVerze;

namespace {

// Records the points it is called with and accepts the one it waits for.
class Zapis : public CVyxBaseUsek::fceBaseBod {
public:
    explicit Zapis(const CVyxBod* hledany = nullptr, bool vzdy = true) : m_pHledany(hledany), m_bVzdy(vzdy) {}
    bool operator()(CVyxBod* bod) override
    {
        navstivene.push_back(bod);
        if (m_pHledany)
            return bod != m_pHledany;   // as a walk functor: false stops
        return m_bVzdy;
    }
    std::vector<const CVyxBod*> navstivene;

private:
    const CVyxBod* m_pHledany;
    bool m_bVzdy;
};

// For the searches: accepts the one point it waits for.
class Hledej : public CVyxBaseUsek::fceBaseBod {
public:
    explicit Hledej(const CVyxBod* hledany) : m_pHledany(hledany) {}
    bool operator()(CVyxBod* bod) override
    {
        navstivene.push_back(bod);
        return bod == m_pHledany;
    }
    std::vector<const CVyxBod*> navstivene;

private:
    const CVyxBod* m_pHledany;
};

class UsekTest : public BodyTest {
protected:
    // A water main (0,0) - (10,0) - (20,0) unless told otherwise.
    CVyxTrasa* rovna(std::initializer_list<cad::Point2d> body = {{0, 0}, {10, 0}, {20, 0}}, int32_t druh = SIT_VODA,
                     int32_t podtyp = 0)
    {
        return sLomy(trasa(sit(druh, podtyp, L"Síť " + std::to_wstring(++m_nSiti)), L"T"), body);
    }
    int m_nSiti = 0;
    static CVyxUsek* usek(CVyxTrasa* t, std::size_t i) { return bod(t, i)->GetVlastniUsek(); }
    // A terrain point added to the section without the 4 cm rule.
    static CVyxTerBod* vloz(CVyxUsek* u, double x, double y, int32_t typ = TYP_BODU_UZIVATEL)
    {
        auto* b = new CVyxTerBod(cad::Point2d(x, y), u, typ);
        if (!u->VlozBod(b)) {
            delete b;
            return nullptr;
        }
        return b;
    }
    static std::vector<double> xBodu(const CVyxUsek* u)
    {
        std::vector<double> v;
        for (const CVyxTerBod* b : u->GetBody())
            v.push_back(b->GetPoloha().x);
        return v;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// The ordered set

TEST_F(UsekTest, TerrainPointsWithinTheFineToleranceAreOneKey)
{
    CVyxUsek* u = usek(rovna(), 0);
    ASSERT_NE(vloz(u, 5.0, 0), nullptr);
    // Off the axis by more than the terrain map's tolerance, so the point has a record of
    // its own; its distance differs by 0.000005 m: the same key.
    EXPECT_EQ(vloz(u, 5.000005, 0.00003), nullptr);
    EXPECT_NE(vloz(u, 5.00002, 0), nullptr);      // 0.00002 m: another point
    EXPECT_EQ(u->GetPocetBodu(), 2u);
}

// A chain of points each within the tolerance of the next must not depend on the order
// of insertion in a way that breaks the set: whatever is stored stays sorted and apart.
TEST_F(UsekTest, TerrainPointSetStaysOrderedForChainsWithinTheTolerance)
{
    const std::vector<std::vector<double>> poradi = {
        {2.0, 2.000008, 2.000016}, {2.0, 2.000016, 2.000008}, {2.000008, 2.0, 2.000016}, {2.000016, 2.000008, 2.0}};
    for (const auto& xs : poradi) {
        CVyxTrasa* t = rovna();
        CVyxUsek* u = usek(t, 0);
        // Each point has a terrain record of its own (y apart by more than the map's tolerance).
        for (double x : xs)
            vloz(u, x, (x - 2.0) * 4.0);
        std::vector<double> v = xBodu(u);
        for (std::size_t i = 1; i < v.size(); ++i)
            EXPECT_GT(v[i] - v[i - 1], TOLERANCE_BODU_USEKU) << xs[0] << " " << xs[1] << " " << xs[2];
        // Within the tolerance window a later point is found as the present one.
        for (double x : xs)
            EXPECT_EQ(vloz(u, x, (x - 2.0) * 4.0), nullptr);
        projekt->SmazPotomka(t->GetSitTrasy());
    }
}

TEST_F(UsekTest, TerrainPointsAreOrderedByDistanceAndIndexed)
{
    CVyxUsek* u = usek(rovna(), 0);
    CVyxTerBod* c = vloz(u, 7, 0);
    CVyxTerBod* a = vloz(u, 1, 0);
    CVyxTerBod* b = vloz(u, 4, 0);
    EXPECT_EQ(xBodu(u), (std::vector<double>{1, 4, 7}));
    wchar_t buffer[8];
    const std::pair<const CVyxTerBod*, const wchar_t*> cases[] = {{a, L"0"}, {b, L"1"}, {c, L"2"}, {nullptr, L"-1"}};
    for (auto [bod, text] : cases) {
        u->GetIndexBodu(buffer, 8, bod);
        EXPECT_STREQ(buffer, text);
    }
    EXPECT_NE(zpravaVyjimky([&] { u->GetIndexBodu(buffer, 1, a); }).find("Chyba při kopírování řetězce v paměti"),
              std::string::npos);
    EXPECT_EQ(u->NajdiBod(b) - u->GetBody().begin(), 1);
    EXPECT_EQ(u->NajdiBod(nullptr), u->GetBody().end());
}

TEST_F(UsekTest, AddTerrainPointKeepsFourCentimetresApart)
{
    CVyxUsek* u = usek(rovna(), 0);
    CVyxTerBod* prvni = nullptr;
    ASSERT_TRUE(u->PridejTerBod({5, 0}, prvni, TYP_BODU_UZIVATEL, false));
    struct Case { cad::Point2d p; bool pridano; const CVyxTerBod* nalezeny; };
    const Case cases[] = {
        {{5.03, 0}, false, prvni},      // 3 cm: the point already there
        {{0.0, 0.02}, false, nullptr},  // at the start point
        {{10.0, 0}, false, nullptr},    // at the end point
    };
    for (const Case& c : cases) {
        CVyxTerBod* nalezeny = reinterpret_cast<CVyxTerBod*>(1);
        EXPECT_EQ(u->PridejTerBod(c.p, nalezeny, TYP_BODU_UZIVATEL, false), c.pridano) << c.p.x;
        EXPECT_EQ(nalezeny, c.nalezeny) << c.p.x;
    }
    CVyxTerBod* druhy = nullptr;
    EXPECT_TRUE(u->PridejTerBod({5.05, 0}, druhy, TYP_BODU_AUTOMATICKY, false));   // 5 cm: new
    EXPECT_EQ(druhy->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    EXPECT_EQ(druhy->GetParent(), u);
    EXPECT_EQ(u->GetPocetBodu(), 2u);
}

TEST_F(UsekTest, DeletingAPointMarksTheStructure)
{
    CVyxTrasa* t = rovna();
    CVyxUsek* u = usek(t, 0);
    CVyxTerBod* a = vloz(u, 3, 0);
    projekt->ClearModified(0xFFFFFFFF);
    t->ClearModified(0xFFFFFFFF);
    EXPECT_TRUE(u->SmazBod(a));
    EXPECT_EQ(u->GetPocetBodu(), 0u);
    EXPECT_EQ(t->GetZmeny() & 0x101u, 0x101u);
    CVyxTerBod cizi;
    EXPECT_FALSE(u->SmazBod(&cizi));
}

// ---------------------------------------------------------------------------------------
// Walks

TEST_F(UsekTest, WalkVisitsPointsThenTheirSecondPoints)
{
    CVyxUsek* u = usek(rovna(), 0);
    {
        Zapis fce;
        EXPECT_TRUE(u->ProjdiBodyUseku(fce, 0xC0));
        EXPECT_TRUE(fce.navstivene.empty());
    }
    CVyxTerBod* a = vloz(u, 2, 0);
    CVyxTerBod* b = vloz(u, 6, 0);
    CVyxDruhyTerBod* a2 = a->VytvorDruhyTerBod();
    struct Case { uint32_t priznaky; std::vector<const CVyxBod*> poradi; };
    const Case cases[] = {
        {0x40, {a, b}},
        {0x80, {a2}},
        {0xC0, {a, a2, b}},
        {0x00, {}},
    };
    for (const Case& c : cases) {
        Zapis fce;
        EXPECT_TRUE(u->ProjdiBodyUseku(fce, c.priznaky));
        EXPECT_EQ(fce.navstivene, c.poradi) << c.priznaky;
    }
    Zapis stop(nullptr, false);
    EXPECT_FALSE(u->ProjdiBodyUseku(stop, 0xC0));
    EXPECT_EQ(stop.navstivene, (std::vector<const CVyxBod*>{a}));   // a2 is never reached
}

TEST_F(UsekTest, SearchForwardAndBackward)
{
    CVyxUsek* u = usek(rovna(), 0);
    CVyxTerBod* a = vloz(u, 2, 0);
    CVyxTerBod* b = vloz(u, 5, 0);
    CVyxTerBod* c = vloz(u, 8, 0);
    CVyxDruhyTerBod* a2 = a->VytvorDruhyTerBod();
    CVyxDruhyTerBod* b2 = b->VytvorDruhyTerBod();
    struct Case {
        const char* popis;
        bool vpred;
        const CVyxTerBod* od;
        int priznaky;
        const CVyxBod* hledany;
        std::vector<const CVyxBod*> navstivene;
    };
    const Case cases[] = {
        {"forward from the start", true, nullptr, 3, c, {a, a2, b, b2, c}},
        {"forward, first entry's own point skipped", true, a, 2, b, {a2, b}},
        {"forward, first entry's second point skipped", true, a, 1, b2, {a, b, b2}},
        {"forward finds nothing", true, b, 3, nullptr, {b, b2, c}},
        {"backward from the end", false, nullptr, 3, a, {c, b2, b, a2, a}},
        {"backward from b, second points only", false, b, 2, a2, {b2, a2}},
        {"backward from b, points only", false, b, 1, nullptr, {b, a}},
    };
    for (const Case& k : cases) {
        Hledej fce(k.hledany);
        CVyxBod* nalezeny = nullptr;
        const bool vysledek =
            k.vpred ? u->NajdiBodVpred(nalezeny, fce, k.od, k.priznaky) : u->NajdiBodVzad(nalezeny, fce, k.od, k.priznaky);
        EXPECT_EQ(vysledek, k.hledany != nullptr) << k.popis;
        EXPECT_EQ(nalezeny, k.hledany) << k.popis;
        EXPECT_EQ(fce.navstivene, k.navstivene) << k.popis;
    }
}

TEST_F(UsekTest, PointCounter)
{
    // Five break points, seven terrain points: 4 sections of 1 + points, and the last end.
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    const int body[] = {2, 0, 3, 2};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < body[i]; ++k)
            vloz(usek(t, i), 10.0 * i + 1.0 + k, 0);
    FcePocetBodu fce;
    EXPECT_TRUE(t->ProjdiUseky(fce));
    EXPECT_EQ(fce.m_nPocet, 12u);
    // Over the network and the project the same.
    FcePocetBodu site;
    EXPECT_TRUE(t->GetSitTrasy()->ProjdiUseky(site));
    EXPECT_EQ(site.m_nPocet, 12u);
    FcePocetBodu projektu;
    EXPECT_TRUE(projekt->ProjdiUseky(projektu));
    EXPECT_EQ(projektu.m_nPocet, 12u);
}

// ---------------------------------------------------------------------------------------
// Geometry

TEST_F(UsekTest, DirectionLengthRadius)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {10, 5}});
    CVyxUsek* u = usek(t, 0);
    EXPECT_EQ(u->GetSmer(false), cad::Vector2d(10, 0));
    EXPECT_EQ(u->GetSmer(true), cad::Vector2d(-10, 0));
    EXPECT_DOUBLE_EQ(u->GetPolomer(), 0.0);
    EXPECT_DOUBLE_EQ(u->GetDelka(), 10.0);
    EXPECT_DOUBLE_EQ(u->GetUhelUseku(*usek(t, 1)), cad::kPi / 2);
    EXPECT_DOUBLE_EQ(u->GetUhelUseku(*u), 0.0);
    EXPECT_NE(zpravaVyjimky([&] { usek(t, 1)->GetUhelUseku(*usek(rovna(), 0)); })
                  .find("Koncový bod úseku this není totožný s počátečním bodem úseku v parametru"),
              std::string::npos);
    EXPECT_EQ(zpravaVyjimky([&] { u->GetVzdalenostBodu(nullptr); }), "pBod je NULL");
    EXPECT_EQ(zpravaVyjimky([&] { u->InterpolujVBode(nullptr, 0, 1); }), "pBod je NULL");
    CVyxTerBod* p = vloz(u, 2.5, 0);
    EXPECT_DOUBLE_EQ(u->GetVzdalenostBodu(p), 2.5);
    EXPECT_DOUBLE_EQ(u->InterpolujVBode(p, 100, 110), 102.5);
}

TEST_F(UsekTest, PointAtStation)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {10, 5}});
    CVyxUsek* u = usek(t, 1);
    EXPECT_TRUE(u->GetBodNaStaniceni(12.0).isEqualTo({10, 2}));
    EXPECT_TRUE(u->GetBodNaStaniceni(10.0).isEqualTo({10, 0}));
    for (double s : {9.99, 15.01})
        EXPECT_EQ(zpravaVyjimky([&] { u->GetBodNaStaniceni(s); }), "Předané staničení neleží na úseku") << s;
}

TEST_F(UsekTest, SlopeInPerMille)
{
    struct Case { double zacatek; double spadiste; double konec; double delka; double spad; };
    const Case cases[] = {
        {250.00, NEZADANO, 249.70, 30, -10.0},
        {250.00, 249.90, 249.70, 30, -20.0 / 3.0},
        {NEZADANO, NEZADANO, 249.70, 30, NEZADANO},
        {250.00, NEZADANO, NEZADANO, 30, NEZADANO},
    };
    for (const Case& c : cases) {
        CVyxTrasa* t = rovna({{0, 0}, {c.delka, 0}});
        bod(t, 0)->NastavNiveletu(c.zacatek, false, false, true);
        if (c.spadiste != NEZADANO)
            bod(t, 0)->NastavSpadiste(c.spadiste, false, true, true);
        bod(t, 1)->NastavNiveletu(c.konec, false, false, true);
        EXPECT_NEAR(usek(t, 0)->GetSpad(), c.spad, 1e-9) << c.zacatek << " " << c.spadiste << " " << c.konec;
        projekt->SmazPotomka(t->GetSitTrasy());
    }
}

TEST_F(UsekTest, SlopeOfAZeroLengthSectionWarns)
{
    CVyxTrasa* t = rovna({{0, 0}, {0.000001, 0}});
    bod(t, 0)->NastavNiveletu(250, false, false, true);
    bod(t, 1)->NastavNiveletu(249, false, false, true);
    prompter->answer(ui::IdOk, false, L"je nula, nelze spočíst spád. Proveďte regeneraci dat!");
    EXPECT_EQ(usek(t, 0)->GetSpad(), NEZADANO);
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].icon, ui::Icon::Warning);
    const std::wstring jmena = std::wstring(bod(t, 0)->GetName()) + L" - " + bod(t, 1)->GetName();
    EXPECT_NE(prompter->asked()[0].text.find(jmena), std::wstring::npos);
}

TEST_F(UsekTest, GradeLevelAlongTheSection)
{
    CVyxTrasa* t = rovna({{0, 0}, {20, 0}});
    bod(t, 0)->NastavNiveletu(250, false, false, true);
    bod(t, 1)->NastavNiveletu(249, false, false, true);
    CVyxTerBod* p = vloz(usek(t, 0), 5, 0);
    EXPECT_DOUBLE_EQ(usek(t, 0)->GetNiveletaVBode(p), 249.75);
    bod(t, 0)->NastavSpadiste(249.5, false, true, true);
    EXPECT_DOUBLE_EQ(usek(t, 0)->GetNiveletaVBode(p), 249.375);
}

TEST_F(UsekTest, Capacity)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PE", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(5, &p));
    p->NastavRozmery(100.0f, 5.0f);

    CVyxTrasa* voda = bezMaterialu(rovna({{0, 0}, {10, 0}}, SIT_VODA));
    EXPECT_EQ(usek(voda, 0)->GetKapacita(), 0.0);   // no material
    usek(voda, 0)->PriradMaterial(m);
    EXPECT_EQ(usek(voda, 0)->GetKapacita(), 0.0);   // no profile
    usek(voda, 0)->PriradProfil(p);
    EXPECT_NEAR(usek(voda, 0)->GetKapacita(), 0.1 * 0.1 * cad::kPi / 4 * 1.5 * 1000, 1e-4);
    EXPECT_NEAR(usek(voda, 0)->GetKapacita(), 11.78, 0.01);

    CVyxTrasa* plyn = rovna({{0, 0}, {10, 0}}, SIT_PLYN);
    usek(plyn, 0)->PriradMaterial(m);
    usek(plyn, 0)->PriradProfil(p);
    EXPECT_EQ(usek(plyn, 0)->GetKapacita(), 0.0);

    // A gravity sewer without a slope has no capacity rather than a non-number.
    CVyxTrasa* stoka = rovna({{0, 0}, {10, 0}}, SIT_KAN_SPL);
    usek(stoka, 0)->PriradMaterial(m);
    usek(stoka, 0)->PriradProfil(p);
    EXPECT_EQ(usek(stoka, 0)->GetKapacita(), 0.0);
    EXPECT_NEAR(ObjemPotrubi(0.1, 10), 78.5398, 1e-3);
    EXPECT_DOUBLE_EQ(StupneNaRadiany(180), cad::kPi);
}

// ---------------------------------------------------------------------------------------
// Links and defaults

TEST_F(UsekTest, NewSectionTakesTheRouteLinksAndDefaultBedding)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PVC", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(8, &p));
    CVyxTrasa* t = trasa(sit(), L"T");
    t->PriradMaterial(m);
    t->PriradProfil(p);
    sLomy(t, {{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* u = usek(t, 0);
    EXPECT_EQ(u->GetMaterial(), m);
    EXPECT_EQ(u->GetProfil(), p);
    EXPECT_EQ(u->GetTrasa(), t);
    EXPECT_EQ(u->GetLoze(), projekt->GetSeznamLozi().NajdiPodleJmena(L"Pískové lože"));
    EXPECT_EQ(u->GetObsyp(), projekt->GetSeznamObsypu().NajdiPodleJmena(L"Písek"));
    EXPECT_TRUE(u->IsDrzetSpad());
    EXPECT_EQ(u->GetObjekt(), nullptr);
    // Route + two sections: each link registered once.
    EXPECT_EQ(m->DejOdkazy().size(), 3u);
    EXPECT_EQ(p->DejOdkazy().size(), 3u);

    // A copy takes the template's links and records.
    u->SetLoze(projekt->GetSeznamLozi().NajdiPodleJmena(L"Betonová deska"));
    {
        CVyxUsek kopie(t, bod(t, 0), u);
        EXPECT_EQ(kopie.GetLoze(), u->GetLoze());
        EXPECT_EQ(m->DejOdkazy().size(), 4u);
    }
    EXPECT_EQ(m->DejOdkazy().size(), 3u);
    // Deleting the sections releases their links; the route keeps its own.
    bod(t, 0)->SmazUsek();
    bod(t, 1)->SmazUsek();
    EXPECT_EQ(m->DejOdkazy().size(), 1u);
    EXPECT_EQ(p->DejOdkazy().size(), 1u);
}

TEST_F(UsekTest, FillsAMissingMaterialFromTheRoute)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Litina", m));
    for (int dn : {4, 6, 9})
        m->PridejProfil(dn);
    CVyxTrasa* t = trasa(sit(), L"T");
    sLomy(t, {{0, 0}, {10, 0}});
    t->PriradMaterial(m);
    t->PriradProfil(m->NajdiProfil(6));
    CVyxUsek* u = usek(t, 0);
    u->PriradMaterial(nullptr);
    u->PriradProfil(nullptr);
    u->DoplnMaterialZTrasy();
    EXPECT_EQ(u->GetMaterial(), m);
    EXPECT_EQ(u->GetProfil(), m->NajdiProfil(6));
    u->PriradProfil(nullptr);
    u->DoplnMaterialZTrasy();
    EXPECT_EQ(u->GetProfil(), m->NajdiProfil(6));
}

TEST_F(UsekTest, ObjectDefaults)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Beton", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(10, &p));
    p->NastavRozmery(300.0f, 50.0f);
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* u = usek(t, 0);
    u->PriradMaterial(m);
    u->PriradProfil(p);
    {
        CVyxObjekt o(u);
        EXPECT_EQ(o.m_dVrch, 0.0);
        EXPECT_EQ(o.m_dDno, NEZADANO);
        EXPECT_EQ(o.m_dSirka, 1.0);
        EXPECT_EQ(o.m_nPevne, 8);
        EXPECT_TRUE(o.m_strNazev.empty());
    }
    bod(t, 0)->NastavNiveletu(250, false, false, true);
    {
        // The end point has no level yet: nothing to place the top by (not -999.4).
        CVyxObjekt o(u);
        EXPECT_EQ(o.m_dVrch, 0.0);
        EXPECT_EQ(o.m_dDno, NEZADANO);
    }
    // A level so low that the top would lie below zero (a grade line carried down a long
    // stretch): the record could not be read back, so the defaults stay.
    bod(t, 1)->NastavNiveletu(-25429.8, false, false, true);
    {
        CVyxObjekt o(u);
        EXPECT_EQ(o.m_dVrch, 0.0);
        EXPECT_EQ(o.m_dDno, NEZADANO);
    }
    bod(t, 1)->NastavNiveletu(249, false, false, true);
    CVyxObjekt o(u);
    EXPECT_NEAR(o.m_dVrch, 249 + 0.4 + 0.2, 1e-9);
    EXPECT_NEAR(o.m_dDno, o.m_dVrch - 1.5, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Hand-over when a break point moves, and the consistency check

TEST_F(UsekTest, TrimStartAndEndWhenTheBreakPointMoves)
{
    {
        CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
        CVyxUsek* druhy = usek(t, 1);
        for (double x : {11.0, 12.0, 13.0, 15.0})
            vloz(druhy, x, 0);
        druhy->OrizniZacatek({13.0, 0}, bod(t, 1));   // forward: 11 and 12 go, 13 merges
        EXPECT_EQ(xBodu(druhy), (std::vector<double>{15.0}));
        druhy->OrizniZacatek({9.0, 0}, bod(t, 1));    // backward: not this section's business
        EXPECT_EQ(xBodu(druhy), (std::vector<double>{15.0}));
        CVyxUsek* prvni = usek(t, 0);
        for (double x : {2.0, 7.0, 8.0, 9.0})
            vloz(prvni, x, 0);
        prvni->OrizniKonec({7.5, 0}, bod(t, 1));      // backward from the end: 9 and 8 go
        EXPECT_EQ(xBodu(prvni), (std::vector<double>{2.0, 7.0}));
    }
}

TEST_F(UsekTest, SplitPointsBetweenSectionsInLine)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* s = usek(t, 0);
    CVyxUsek* n = usek(t, 1);
    for (double x : {2.0, 8.0})
        vloz(s, x, 0);
    for (double x : {11.0, 12.0, 14.0})
        vloz(n, x, 0);
    s->RozdelBody(n, {12.0, 0}, bod(t, 1));   // forward: 11 moves into S, 12 merges into B
    EXPECT_EQ(xBodu(s), (std::vector<double>{2.0, 8.0, 11.0}));
    EXPECT_EQ(xBodu(n), (std::vector<double>{14.0}));
    EXPECT_EQ(s->GetBody().back()->GetParent(), s);

    CVyxTrasa* t2 = rovna({{0, 0}, {10, 0}, {20, 0}});
    s = usek(t2, 0);
    n = usek(t2, 1);
    for (double x : {2.0, 8.0})
        vloz(s, x, 0);
    vloz(n, 14.0, 0);
    s->RozdelBody(n, {7.0, 0}, bod(t2, 1));   // backward: 8 moves into N
    EXPECT_EQ(xBodu(s), (std::vector<double>{2.0}));
    EXPECT_EQ(xBodu(n), (std::vector<double>{8.0, 14.0}));
    EXPECT_EQ(n->GetBody().front()->GetParent(), n);
}

TEST_F(UsekTest, TakeOverPointsOfAnotherSection)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    vloz(usek(t, 0), 3, 0);
    vloz(usek(t, 1), 13, 0);
    usek(t, 0)->PrevezmiBody(*usek(t, 1));
    EXPECT_EQ(usek(t, 1)->GetPocetBodu(), 0u);
    EXPECT_EQ(xBodu(usek(t, 0)), (std::vector<double>{3, 13}));
    EXPECT_EQ(usek(t, 0)->GetBody().back()->GetParent(), usek(t, 0));
}

TEST_F(UsekTest, CheckMergesEndPointsAndDeletesStrayPoints)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* u = usek(t, 0);
    vloz(u, 3, 0);
    vloz(u, 5, 0.03);     // within the tolerance of the line: stays
    vloz(u, 6, 0.5);      // off the line
    vloz(u, 9.97, 0);     // at the end point: merged
    prompter->answer(ui::IdOk, false, L"bude vymazán");
    u->ZkontrolujBody();
    EXPECT_EQ(xBodu(u), (std::vector<double>{3, 5}));
    ASSERT_EQ(prompter->asked().size(), 1u);
    const ui::Question& q = prompter->asked()[0];
    EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(q.verificationText, L"Již více nezobrazovat");
    EXPECT_NE(q.text.find(L"Na úseku lomu " + std::wstring(bod(t, 0)->GetName()) + L" trasy T byl nalezen bod"),
              std::wstring::npos);
}

TEST_F(UsekTest, CheckOfAVeryShortSectionDeletesEveryPointAndTheBoxSilencesIt)
{
    CVyxTrasa* t = rovna({{0, 0}, {0.03, 0}, {10, 0}});
    CVyxUsek* u = usek(t, 0);
    // Points 1e-2 apart, none at an end within 4 cm... except they all are: put them aside.
    vloz(u, 0.015, 0.5);
    vloz(u, 0.02, 0.6);
    prompter->answer(ui::IdOk, true);   // ticked: the second one is not asked
    u->ZkontrolujBody();
    EXPECT_EQ(u->GetPocetBodu(), 0u);
    EXPECT_EQ(prompter->asked().size(), 1u);
    EXPECT_TRUE(nastaveni.JeOdpoved(11));
}

TEST_F(UsekTest, RemovingAutomaticPoints)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    CVyxUsek* u = usek(t, 0);
    vloz(u, 1, 0, TYP_BODU_UZIVATEL);
    vloz(u, 2, 0, TYP_BODU_AUTOMATICKY);                  // no link, no height: goes
    CVyxTerBod* s = vloz(u, 3, 0, TYP_BODU_AUTOMATICKY);  // interpolated height: stays as a user point
    s->NastavTeren(1, 250.0, TER_INTERPOLACE);
    vloz(u, 4, 0, TYP_BODU_3D);
    u->VymazAutoBody();
    EXPECT_EQ(xBodu(u), (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(s->GetTypBodu(), TYP_BODU_UZIVATEL);
    u->VymazPridaneBody(TYP_BODU_3D);
    EXPECT_EQ(xBodu(u), (std::vector<double>{1, 3}));
}

// An automatic point without links or heights that carries what the user set on it (a
// note, the point out of the bands, fittings, a second terrain point) stays through the
// clean-up, as the user's.
TEST_F(UsekTest, AutomaticPointKeepsWhatTheUserSetOnIt)
{
    const struct {
        const char* co;
        std::function<void(CVyxTerBod*)> nastav;
        bool zustava;
    } pripady[] = {
        {"bare", [](CVyxTerBod*) {}, false},
        {"note", [](CVyxTerBod* b) { b->NastavPopis(L"šoupě"); }, true},
        {"out of the bands", [](CVyxTerBod* b) { b->SetVPasech(false); }, true},
        {"fittings", [](CVyxTerBod* b) { b->VytvorKovani(); }, true},
        {"second terrain point", [](CVyxTerBod* b) { b->VytvorDruhyTerBod()->GetTer()->SetVyska(0, 251.25, TER_UZIVATEL); },
         true},
    };
    double y = 0.0;
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        y += 100.0;
        CVyxTrasa* t = rovna({{0, y}, {10, y}});
        CVyxUsek* u = usek(t, 0);
        CVyxTerBod* b = vloz(u, 5, y, TYP_BODU_AUTOMATICKY);
        ASSERT_NE(b, nullptr);
        p.nastav(b);
        u->VymazAutoBody();
        ASSERT_EQ(u->GetPocetBodu(), p.zustava ? 1u : 0u);
        if (p.zustava) {
            EXPECT_EQ(b->GetTypBodu(), TYP_BODU_UZIVATEL);
        }
    }
}

TEST_F(UsekTest, AutomaticPointKeepsAHeightTheUserTypedOrATerrainGave)
{
    // A joint's point whose connection went: a height typed there (or taken from a 3D
    // terrain) keeps it as a user point, as an interpolated one does; one without any
    // height goes. Only PT is in use, as in many projects.
    const struct {
        int32_t priznak;
        bool zustava;
    } pripady[] = {{TER_UZIVATEL, true}, {TER_3D, true}, {TER_INTERPOLACE, true}, {TER_ZADNA, false}};
    double y = 0.0;
    for (const auto& p : pripady) {
        // Apart from the other cases: points at one place share their terrain record.
        y += 100.0;
        CVyxTrasa* t = rovna({{0, y}, {10, y}});
        CVyxUsek* u = usek(t, 0);
        CVyxTerBod* b = vloz(u, 5, y, TYP_BODU_AUTOMATICKY);
        if (p.priznak != TER_ZADNA)
            b->NastavTeren(0, 251.37, p.priznak);
        // The command that removes the points of 3D terrains clears the automatic ones first.
        u->VymazPridaneBody(TYP_BODU_3D);
        ASSERT_EQ(u->GetPocetBodu(), p.zustava ? 1u : 0u) << p.priznak;
        if (p.zustava) {
            EXPECT_EQ(b->GetTypBodu(), TYP_BODU_UZIVATEL) << p.priznak;
            EXPECT_EQ(b->GetVyskaTerenu(0), 251.37) << p.priznak;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Records

namespace {

// The record of a section without material in the order of the layout.
Zaznam zaznamUseku(uint8_t verze, bool drzet, std::vector<int32_t> indexy, int objekt, int32_t loze, int32_t obsyp)
{
    Zaznam z;
    z.b(5).b(0).b(0).b(1).b(1);   // CVyxBaseUsek v5: no material, not own; CVyxObj v1, flag
    z.b(verze).b(drzet ? 1 : 0).qw(indexy.size());
    for (int32_t i : indexy)
        z.dw(i);
    if (verze >= 2)
        z.b(objekt);
    if (verze >= 3)
        z.dw(loze).dw(obsyp);
    return z;
}

} // namespace

TEST_F(UsekTest, RecordByteForByteAndBack)
{
    CVyxTrasa* t = bezMaterialu(rovna({{0, 0}, {10, 0}}));
    CVyxUsek* u = usek(t, 0);
    CVyxTerBod* a = vloz(u, 2, 0);
    CVyxTerBod* b = vloz(u, 6, 0);
    a->SetIndexUlozeni(7);
    b->SetIndexUlozeni(9);
    u->SetDrzetSpad(false);
    u->SetLoze(projekt->GetSeznamLozi().NajdiPodleJmena(L"Betonová deska"));
    u->SetObsyp(projekt->GetSeznamObsypu().NajdiPodleJmena(L"Bez obsypu"));
    {
        os::Archive ar(os::Archive::Mode::Store);
        SerializujUlozeni(projekt->GetSeznamLozi(), ar);     // gives the ids
        SerializujUlozeni(projekt->GetSeznamObsypu(), ar);
    }
    // Names in order: Betonová deska 1, Pískové lože 2, ...; Bez obsypu 1, Obetonování 2, Písek 3.
    os::Archive ar(os::Archive::Mode::Store);
    u->Serialize(ar);
    EXPECT_EQ(ar.memory(), zaznamUseku(3, false, {7, 9}, 0, 1, 1).data());

    // Read back into a section of a fresh start point, with the points known by index.
    ClearPointIds();
    auto* a2 = new CVyxTerBod();
    auto* b2 = new CVyxTerBod();
    a2->SetTer(a->GetTer());
    b2->SetTer(b->GetTer());
    g_pointIds[7] = a2;
    g_pointIds[9] = b2;
    CVyxUsek nacteny(bod(t, 0));
    os::Archive in(os::Archive::Mode::Load, ar.memory());
    nacteny.Serialize(in);
    ClearPointIds();
    EXPECT_FALSE(nacteny.IsDrzetSpad());
    ASSERT_EQ(nacteny.GetPocetBodu(), 2u);
    EXPECT_EQ(nacteny.GetBody().front(), a2);
    EXPECT_EQ(a2->GetParent(), &nacteny);
    EXPECT_EQ(nacteny.GetLoze(), u->GetLoze());
    EXPECT_EQ(nacteny.GetObsyp(), u->GetObsyp());
    a2->SetIndexUlozeni(7);
    b2->SetIndexUlozeni(9);
    os::Archive znovu(os::Archive::Mode::Store);
    nacteny.Serialize(znovu);
    EXPECT_EQ(znovu.memory(), ar.memory());
}

// Damaged files: two points at one place are both kept (later records may name either),
// a point named twice is taken once.
TEST_F(UsekTest, RecordWithPointsAtOnePlace)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    ClearPointIds();
    auto* a = new CVyxTerBod();
    auto* b = new CVyxTerBod();
    a->SetTer(projekt->GetTer({4, 0}));
    b->SetTer(projekt->GetTer({4, 0}));
    g_pointIds[2] = a;
    g_pointIds[3] = b;
    CVyxUsek u(bod(t, 0));
    const std::string data = zaznamUseku(3, true, {2, 3, 2}, 0, 1, 1).data();
    os::Archive ar(os::Archive::Mode::Load, data);
    u.Serialize(ar);
    ClearPointIds();
    EXPECT_EQ(u.GetPocetBodu(), 2u);
    EXPECT_EQ(a->GetParent(), &u);
    EXPECT_EQ(b->GetParent(), &u);
}

// Two points at one place come back in the order the record lists them, whatever their
// addresses: whether their positions are known while the section is read or only set
// afterwards (as a project's read sets them), and again after the check sorts them.
TEST_F(UsekTest, RecordKeepsTheOrderOfPointsAtOnePlace)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    for (const bool polohaPredem : {true, false}) {
        for (const bool vyssiPrvni : {true, false}) {
            ClearPointIds();
            auto* a = new CVyxTerBod();
            auto* b = new CVyxTerBod();
            CVyxTerBod* prvni = (a > b) == vyssiPrvni ? a : b;
            CVyxTerBod* druhy = prvni == a ? b : a;
            if (polohaPredem) {
                a->SetTer(projekt->GetTer({4, 0}));
                b->SetTer(projekt->GetTer({4, 0}));
            }
            g_pointIds[2] = prvni;
            g_pointIds[3] = druhy;
            CVyxUsek u(bod(t, 0));
            const std::string data = zaznamUseku(3, true, {2, 3}, 0, 1, 1).data();
            os::Archive ar(os::Archive::Mode::Load, data);
            u.Serialize(ar);
            ClearPointIds();
            if (!polohaPredem) {
                a->SetTer(projekt->GetTer({4, 0}));
                b->SetTer(projekt->GetTer({4, 0}));
            }
            u.ZkontrolujBody();
            const std::string pripad = std::string(polohaPredem ? "known" : "set later") +
                                       (vyssiPrvni ? ", higher address first" : ", lower address first");
            ASSERT_EQ(u.GetPocetBodu(), 2u) << pripad;
            EXPECT_EQ(u.GetBody().front(), prvni) << pripad;
            EXPECT_EQ(u.GetBody().back(), druhy) << pripad;
        }
    }
}

TEST_F(UsekTest, OlderRecordsAndUnknownIdsKeepTheDefaults)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    struct Case { const char* popis; std::string data; };
    const Case cases[] = {
        {"version 0", zaznamUseku(0, true, {}, 0, 0, 0).data()},
        {"version 1", zaznamUseku(1, true, {}, 0, 0, 0).data()},
        {"version 2", zaznamUseku(2, true, {}, 0, 0, 0).data()},
        {"version 3, ids unknown", zaznamUseku(3, true, {}, 0, 40, 41).data()},
        {"version 3, ids negative", zaznamUseku(3, true, {}, 0, -1, -5).data()},
    };
    for (const Case& c : cases) {
        CVyxUsek u(bod(t, 0));
        os::Archive ar(os::Archive::Mode::Load, c.data);
        u.Serialize(ar);
        EXPECT_EQ(u.GetLoze()->GetJmeno(), L"Pískové lože") << c.popis;
        EXPECT_EQ(u.GetObsyp()->GetJmeno(), L"Písek") << c.popis;
        EXPECT_EQ(ar.position(), c.data.size()) << c.popis;
    }
}

TEST_F(UsekTest, BadRecords)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    const std::string dobry = zaznamUseku(3, true, {}, 0, 1, 1).data();
    struct Case { const char* popis; std::string data; const char* zprava; };
    const Case cases[] = {
        {"section version 4", zaznamUseku(4, true, {}, 0, 1, 1).data(), kVyssiVerze},
        {"unknown point index", zaznamUseku(3, true, {5}, 0, 1, 1).data(), "Index nenalezen v mapě bodů"},
        {"object version 2", zaznamUseku(3, true, {}, 1, 0, 0).data().substr(0, 16) + std::string(1, '\2'), kVyssiVerze},
        {"truncated", dobry.substr(0, dobry.size() - 3), nullptr},
        {"a break point listed as a terrain point", zaznamUseku(3, true, {3}, 0, 1, 1).data(), nullptr},
        {"huge count", Zaznam().b(5).b(0).b(0).b(1).b(1).b(3).b(1).qw(~0ull).data(), nullptr},
    };
    for (const Case& c : cases) {
        ClearPointIds();
        g_pointIds[3] = bod(t, 1);
        CVyxUsek u(bod(t, 0));
        os::Archive ar(os::Archive::Mode::Load, c.data);
        if (c.zprava) {
            EXPECT_NE(zpravaVyjimky([&] { u.Serialize(ar); }).find(c.zprava), std::string::npos) << c.popis;
        } else {
            EXPECT_THROW(u.Serialize(ar), os::ArchiveError) << c.popis;
        }
    }
}

TEST_F(UsekTest, ObjectRecord)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    CVyxUsek* u = usek(t, 0);
    auto* o = new CVyxObjekt(u);
    o->m_dVrch = 251.5;
    o->m_dDno = 249.0;
    o->m_dSirka = 2.0;
    o->m_dHodnota1 = 1.0;
    o->m_dHodnota2 = 2.0;
    o->m_dHodnota3 = 3.0;
    o->m_strNazev = L"Šachta";
    o->m_nPevne = 0x10C;   // only the low byte is stored
    u->SetObjekt(o);
    os::Archive ar(os::Archive::Mode::Store);
    o->Serialize(ar);
    Zaznam z;
    z.b(1).d(251.5).d(249.0).d(2.0).d(1.0).d(2.0).d(3.0);
    z.b(0xFF).b(0xFE).b(0xFF).b(6);
    for (char16_t c : std::u16string(u"Šachta"))
        z.w(c);
    z.b(0x0C);
    EXPECT_EQ(ar.memory(), z.data());

    CVyxObjekt zpet(nullptr);
    os::Archive in(os::Archive::Mode::Load, ar.memory());
    zpet.Serialize(in);
    EXPECT_EQ(zpet.m_dVrch, 251.5);
    EXPECT_EQ(zpet.m_strNazev, L"Šachta");
    EXPECT_EQ(zpet.m_nPevne, 0x0C);

    // A negative top level and a non-number further value are replaced, with one message;
    // a negative bottom level stays.
    Zaznam spatny;
    spatny.b(0).d(-1.0).d(-2.0).d(1.0).d(std::nan("")).d(0.5).d(-0.0).s("O1").b(8);
    prompter->answer(ui::IdOk, false, L"U objektu O1 byl načteny chybné hodnoty");
    CVyxObjekt oprava(nullptr);
    os::Archive in2(os::Archive::Mode::Load, spatny.data());
    oprava.Serialize(in2);
    EXPECT_EQ(oprava.m_dVrch, 0.0);
    EXPECT_EQ(oprava.m_dDno, -2.0);
    EXPECT_EQ(oprava.m_dHodnota1, 0.0);
    EXPECT_EQ(oprava.m_dHodnota2, 0.5);
    EXPECT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");

    // The section record carries it.
    os::Archive s(os::Archive::Mode::Store);
    u->Serialize(s);
    CVyxUsek nacteny(bod(t, 0));
    os::Archive sin(os::Archive::Mode::Load, s.memory());
    nacteny.Serialize(sin);
    ASSERT_NE(nacteny.GetObjekt(), nullptr);
    EXPECT_EQ(nacteny.GetObjekt()->m_strNazev, L"Šachta");
    EXPECT_EQ(nacteny.GetObjekt()->m_pUsek, &nacteny);
}

TEST_F(UsekTest, ArcSectionRecord)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    CVyxArcUsek oblouk(t, bod(t, 0), nullptr);
    oblouk.SetPolomer(12.5);
    EXPECT_EQ(PretypujObj<CVyxArcUsek>(&oblouk), &oblouk);
    EXPECT_EQ(PretypujObj<CVyxUsek>(&oblouk), nullptr);
    os::Archive ar(os::Archive::Mode::Store);
    oblouk.Serialize(ar);
    const std::string data = ar.memory();
    EXPECT_EQ(data.substr(data.size() - 9), Zaznam().b(1).d(12.5).data());
    CVyxArcUsek zpet(bod(t, 0));
    os::Archive in(os::Archive::Mode::Load, data);
    zpet.Serialize(in);
    EXPECT_EQ(zpet.GetPolomer(), 12.5);
    std::string vyssi = data;
    vyssi[vyssi.size() - 9] = 2;
    CVyxArcUsek odmitnuty(bod(t, 0));
    os::Archive in2(os::Archive::Mode::Load, vyssi);
    EXPECT_NE(zpravaVyjimky([&] { odmitnuty.Serialize(in2); }).find(kVyssiVerze), std::string::npos);
}

TEST_F(UsekTest, ModelInterface)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    CVyxUsek* u = usek(t, 0);
    wchar_t buffer[16];
    EXPECT_NE(zpravaVyjimky([&] { u->GetName(buffer, 16); }).find("CVyxUsek nemá předefinovanou metodu GetName"),
              std::string::npos);
    EXPECT_EQ(u->GetSit(), t->GetSit());
    EXPECT_EQ(u->GetBaseCont(), t);
    EXPECT_EQ(*u->GetTypSite(), SIT_VODA);
    EXPECT_EQ(u->GetTer({0, 0}), bod(t, 0)->GetTer());
    EXPECT_EQ(PretypujObj<CVyxUsek>(u), u);
}

// ---------------------------------------------------------------------------------------
// Label in plan

TEST_F(UsekTest, LabelTextAlongAcrossAndBrokenIntoLines)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PVC", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(8, &p));
    CVyxTrasa* t = trasa(sit(SIT_VODA), L"T");
    t->PriradMaterial(m);
    t->PriradProfil(p);
    sLomy(t, {{0, 0}, {40, 0}});
    bod(t, 0)->NastavNiveletu(250.0, false, false, true);
    bod(t, 1)->NastavNiveletu(249.6, false, false, true);
    const CVyxUsek* u = usek(t, 0);
    const std::wstring P = p->GetPopis();

    // Parts "PVC", "-10‰", "40.0 m" (19 characters joined); the section is 40 m long, so
    // a line must stay within 38.5 (the one-line text) or below it (broken lines).
    constexpr uint32_t MSD = CVyxUsek::POPIS_MATERIAL | CVyxUsek::POPIS_SPAD | CVyxUsek::POPIS_DELKA;
    constexpr uint32_t VSE = MSD | CVyxUsek::POPIS_PROFIL;
    struct Case { uint32_t priznaky; double naZnak; double meritko; std::wstring text; bool zalomeno; bool napric; };
    const Case cases[] = {
        {MSD, 2.0, 1.0, L"PVC - -10‰ - 40.0 m", false, false},
        {MSD, 38.5 / 19.0, 1.0, L"PVC - -10‰ - 40.0 m", false, false},   // exactly the room: still one line
        {MSD, 2.1, 1.0, L"PVC - -10‰ \n40.0 m\n", true, false},
        {MSD, 7.0, 1.0, L"PVC \n-10‰\n", true, false},                     // the length fits on no line
        {MSD, 13.0, 1.0, L" PVC - -10‰ \n 40.0 m ", true, true},
        {MSD, 13.0, 9.0, L" PVC - -10‰ - 40.0 m", false, true},          // 4.5 x 9 leaves no room to wrap
        {CVyxUsek::POPIS_MATERIAL | CVyxUsek::POPIS_DELKA, 13.0, 1.0, L" PVC - 40.0 m", false, true},
        {VSE, 13.0, 1.0, L" PVC - " + P + L" \n -10‰ - 40.0 m ", true, true},
        {CVyxUsek::POPIS_DELKA, 0.1, 1.0, L"40.0 m", false, false},
    };
    for (const Case& c : cases) {
        std::wstring text = L"old";
        bool zalomeno = !c.zalomeno;
        bool napric = !c.napric;
        u->SestavPopis(text, zalomeno, napric, c.priznaky, c.meritko,
                       [&](const std::wstring& s) { return double(s.size()) * c.naZnak; });
        EXPECT_EQ(text, c.text) << c.priznaky << " " << c.naZnak << " " << c.meritko;
        EXPECT_EQ(zalomeno, c.zalomeno) << c.priznaky << " " << c.naZnak;
        EXPECT_EQ(napric, c.napric) << c.priznaky << " " << c.naZnak;
    }
}

TEST(SectionLabel, TextStaysReadable)
{
    // Every direction in steps of 5 degrees, in the world and in a rotated UCS: a text
    // pointing from 140 to 280 degrees of the UCS (both included) is turned by half a
    // turn, every other one keeps its rotation.
    const double pi = cad::kPi;
    for (double osa : {0.0, pi / 6.0, -pi / 3.0})
        for (int stupne = -360; stupne <= 720; stupne += 5) {
            const double rotace = stupne * pi / 180.0;
            const double vysledek = UhelTextu(rotace, osa);
            double vUcs = std::fmod(rotace - osa, 2.0 * pi);
            if (vUcs < 0.0)
                vUcs += 2.0 * pi;
            const double naStupne = std::round(vUcs * 180.0 / pi * 1e6) / 1e6;
            const bool otocit = naStupne >= 140.0 && naStupne <= 280.0;
            EXPECT_NEAR(vysledek, otocit ? rotace - pi : rotace, 1e-9) << stupne << " " << osa;
        }
    struct Case { double rotace; double osa; double vysledek; };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {pi, 0.0, 0.0},                              // east to west reads left to right
        {pi / 2.0, 0.0, pi / 2.0},                   // straight up reads upwards
        {1.5 * pi, 0.0, 0.5 * pi},                   // straight down is turned to read upwards
        {2.136, 0.0, 2.136},                         // 122 degrees: not yet turned
        {2.443460952792061, 0.0, 2.443460952792061 - pi},  // 140 degrees: turned
        {4.886921905584122, 0.0, 4.886921905584122 - pi},  // 280 degrees: turned
        {4.89, 0.0, 4.89},                           // just past 280 degrees: kept
        {pi, pi, pi},
        // A UCS turned by 90 degrees: the negative difference is taken modulo 2 pi first.
        {0.0, pi / 2.0, -pi},                        // -90 is 270 degrees: turned
        {pi / 6.0, pi / 2.0, pi / 6.0},              // -60 is 300 degrees: kept
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(UhelTextu(c.rotace, c.osa), c.vysledek) << c.rotace << " " << c.osa;
}

// A route that keeps what it was asked to show.
class UkazovanaTrasa : public CVyxTrasa {
public:
    using CVyxTrasa::CVyxTrasa;
    void UkazVSituaci(bool zoom, int hodnota) override { ukazano.push_back({zoom, hodnota}); }
    std::vector<std::pair<bool, int>> ukazano;
};

TEST_F(UsekTest, ShowingInPlanPassesTheZoomAndTheValueToTheRoute)
{
    CVyxSit* s = sit(SIT_VODA, 0, L"Ukázky");
    auto* t = new UkazovanaTrasa(s, L"U", L"u");
    s->PridejTrasu(t);
    sLomy(t, {{0, 0}, {10, 0}});
    CVyxBaseUsek* u = usek(t, 0);
    // Through the slot, as the pages call it: the plan highlight's zoom switch and colour.
    for (const auto& [zoom, hodnota] : std::vector<std::pair<bool, int>>{{true, 1}, {false, 70}, {true, -1}})
        u->UkazVSituaci(zoom, hodnota);
    EXPECT_EQ(t->ukazano, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 70}, {true, -1}}));
}

// ---------------------------------------------------------------------------------------
// Links that hang on terrain points

TEST_F(UsekTest, TakingOverAPointAtAPlaceAlreadyTakenKeepsItsCasing)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxTerBod* drzeny = vloz(usek(t, 0), 3, 0);
    // Broken data: the second section holds a point at the same distance from the first
    // section's start, and a casing hangs on it.
    auto* cizi = new CVyxTerBod(cad::Point2d(3, 0.000001), usek(t, 1), TYP_BODU_UZIVATEL);
    ASSERT_TRUE(usek(t, 1)->VlozBod(cizi));
    auto* c = new CVyxChranicka(t, cizi, bod(t, 2));
    cizi->ZaregistrujChranicku(c);
    bod(t, 2)->ZaregistrujChranicku(c);
    t->GetChranicky().push_back(c);
    usek(t, 0)->PrevezmiBody(*usek(t, 1));
    EXPECT_EQ(usek(t, 0)->GetPocetBodu(), 1u);
    EXPECT_EQ(usek(t, 1)->GetPocetBodu(), 0u);
    EXPECT_EQ(c->GetZacatek(), drzeny);
    EXPECT_EQ(drzeny->GetChranicky().count(c), 1u);
}

TEST_F(UsekTest, DeletingATerrainPointTakesItsCasing)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxTerBod* od = vloz(usek(t, 0), 3, 0);
    auto* c = new CVyxChranicka(t, od, bod(t, 2));
    od->ZaregistrujChranicku(c);
    bod(t, 2)->ZaregistrujChranicku(c);
    t->GetChranicky().push_back(c);
    EXPECT_TRUE(usek(t, 0)->SmazBod(od));
    EXPECT_TRUE(t->GetChranicky().empty());
    EXPECT_TRUE(bod(t, 2)->GetChranicky().empty());
}

TEST_F(UsekTest, ConnectionsFollowAChangedGradeLine)
{
    CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 10, 0);
    bod(hlavni, 0)->NastavNiveletu(250.0, false, false, true);
    bod(hlavni, 1)->NastavNiveletu(249.0, false, false, true);
    CVyxPripojka* p = pripojka(s, L"P1");
    ter->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    CVyxLomBod* usti = bod(p, 0);
    usti->NastavSpadiste(251.0, false, true, true);
    ASSERT_DOUBLE_EQ(usti->GetSpadiste(true), 251.0);
    CVyxUsek* u = usek(hlavni, 0);

    // Nothing happens with a missing level or an unchanged grade line.
    u->PosunNapojeniPripojek(NEZADANO, 249.0, 251.0, 250.0);
    u->PosunNapojeniPripojek(250.0, 249.0, 250.0, 249.0);
    EXPECT_DOUBLE_EQ(usti->GetSpadiste(true), 251.0);
    // The line at the joint falls from 249.5 to 248.5: the drop falls with it.
    u->PosunNapojeniPripojek(250.0, 249.0, 249.0, 248.0);
    EXPECT_DOUBLE_EQ(usti->GetSpadiste(true), 250.0);
    // The line rises along the section only at its end: at the joint by half of it.
    u->PosunNapojeniPripojek(249.0, 248.0, 249.0, 249.0);
    EXPECT_DOUBLE_EQ(usti->GetSpadiste(true), 250.5);
    // Without the hold mark the connection is left alone.
    usti->SetDrzetSpadiste(false);
    u->PosunNapojeniPripojek(249.0, 249.0, 252.0, 251.0);
    EXPECT_DOUBLE_EQ(usti->GetSpadiste(true), 250.5);

    // A mouth without a drop (the mark is on by default) keeps having none: the line's
    // change is no drop of -1000 + 1.5.
    usti->SetDrzetSpadiste(true);
    usti->NastavSpadiste(NEZADANO, false, true, true);
    ASSERT_FALSE(usti->MaPriznak(LOM_SPADISTE));
    bod(hlavni, 0)->NastavNiveletu(252.0, false, false, true);
    EXPECT_EQ(usti->GetSpadiste(true), NEZADANO);
    EXPECT_FALSE(usti->MaPriznak(LOM_SPADISTE));
}

TEST_F(UsekTest, RegenerationFillsLinksAndCleansPoints)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Kamenina", m));
    m->PridejProfil(7);
    CVyxTrasa* t = bezMaterialu(rovna({{0, 0}, {10, 0}, {20, 0}}));
    t->PriradMaterial(m);
    t->PriradProfil(m->NajdiProfil(7));
    CVyxUsek* u = usek(t, 0);
    vloz(u, 2, 0, TYP_BODU_AUTOMATICKY);
    CVyxTerBod* svazany = vloz(u, 4, 0, TYP_BODU_UZIVATEL);
    auto* c = new CVyxChranicka(t, svazany, bod(t, 2));
    svazany->ZaregistrujChranicku(c);
    bod(t, 2)->ZaregistrujChranicku(c);
    t->GetChranicky().push_back(c);
    vloz(u, 6, 3, TYP_BODU_UZIVATEL);   // off the section
    prompter->answer(ui::IdOk);
    u->Regeneruj(0x21, bod(t, 0));
    EXPECT_EQ(u->GetMaterial(), m);
    EXPECT_EQ(u->GetProfil(), m->NajdiProfil(7));
    EXPECT_EQ(xBodu(u), (std::vector<double>{4}));
    EXPECT_EQ(svazany->GetTypBodu(), TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY);
}

TEST_F(UsekTest, RemovingTheObjectGivesTheNamesBack)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    int n = 0;
    for (CVyxLomBod* b : t->GetLomy()) {
        b->SetIndex(INDEX_AUTOMATICKY);
        b->Ocisluj(n);
        ++n;
    }
    CVyxUsek* u = usek(t, 1);
    u->SetObjekt(new CVyxObjekt(u));
    bod(t, 1)->SetName(L"O1");
    bod(t, 2)->SetName(L"O2");
    ASSERT_EQ(bod(t, 1)->GetIndex(), INDEX_UZIVATELSKY);
    const std::wstring predpona = t->GetNazevLomu();
    u->ZrusObjekt();
    EXPECT_EQ(u->GetObjekt(), nullptr);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(bod(t, i)->GetJmeno(), predpona + std::to_wstring(i)) << i;
        EXPECT_NE(bod(t, i)->GetIndex(), INDEX_UZIVATELSKY) << i;
    }
}

TEST_F(UsekTest, PointAtTheEndHandsItsConnectionsToTheEndPoint)
{
    CVyxSit* s = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}, {40, 0}});
    CVyxUsek* u = usek(hlavni, 0);
    CVyxTerBod* naKonci = vloz(u, 20, 0, TYP_BODU_AUTOMATICKY);
    CVyxTerBod* uprostred = vloz(u, 10, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p = pripojka(s, L"P1");
    naKonci->PridejPripojku(p);
    CVyxPripojka* q = pripojka(s, L"P2");
    uprostred->PridejPripojku(q);
    u->ZkontrolujBody();
    EXPECT_EQ(xBodu(u), (std::vector<double>{10}));
    EXPECT_EQ(p->GetBodNapojeni(), bod(hlavni, 1));
    EXPECT_EQ(bod(hlavni, 1)->GetPripojky().count(p), 1u);
    // A flag-4 point that still has a connection is kept by the clean-up.
    u->VymazAutoBody();
    EXPECT_EQ(xBodu(u), (std::vector<double>{10}));
    EXPECT_EQ(uprostred->GetTypBodu(), TYP_BODU_AUTOMATICKY);
}

// The start point moved without the sections being told: the next insertion still finds
// its place and the points at one place.
TEST_F(UsekTest, InsertionAfterTheStartMovedKeepsTheOrder)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* u = usek(t, 0);
    for (double x : {2.0, 4.0, 6.0, 8.0})
        vloz(u, x, 0);
    bod(t, 0)->SetTer(projekt->GetTer({9, 0}));   // the start now stands at 9
    EXPECT_EQ(vloz(u, 8.0, 0), nullptr);
    ASSERT_NE(vloz(u, 7.0, 0), nullptr);
    EXPECT_EQ(xBodu(u), (std::vector<double>{8, 7, 6, 4, 2}));
}

// Manning's formula for a gravity sewer, with a material of the standard catalogue.
TEST_F(UsekTest, GravityCapacity)
{
    CVyxSezMaterialu katalog;
    {
        os::Archive ar(std::filesystem::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp",
                       os::Archive::Mode::Load);
        katalog.Serialize(ar, false);
    }
    CVyxMaterial* m = nullptr;
    for (const auto& [nazev, material] : katalog.GetMaterialy())
        if (material->GetDrsnost() > 0.0f && !m)
            m = material;
    ASSERT_NE(m, nullptr);
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(27, &p) || (p = m->NajdiProfil(27)) != nullptr);
    p->NastavRozmery(300.0f, 10.0f);

    CVyxTrasa* t = rovna({{0, 0}, {50, 0}}, SIT_KAN_SPL);
    bod(t, 0)->NastavNiveletu(250.0, false, false, true);
    bod(t, 1)->NastavNiveletu(250.5, false, false, true);   // 10 per mille
    CVyxUsek* u = usek(t, 0);
    u->PriradMaterial(m);
    u->PriradProfil(p);
    const double d = 0.3;
    const double theta = 2.0 * std::acos(1.0 - 2.0 * 0.94);
    const double a = (theta - std::sin(theta)) * d * d / 8.0;
    const double r = (1.0 - std::sin(theta) / theta) * d / 4.0;
    const double q = std::pow(r, 1.0 / 6.0) / m->GetDrsnost() * std::sqrt(r * 0.01) * a * 1000.0;
    EXPECT_NEAR(u->GetKapacita(), q, 1e-9);
    EXPECT_GT(q, 50.0);   // a 300 mm sewer at 10 per mille carries some tens of litres
    // Drawn from its upper end, the same pipe falls towards the route's end: same capacity.
    bod(t, 1)->NastavNiveletu(249.5, false, false, true);
    EXPECT_NEAR(u->GetSpad(), -10.0, 1e-9);
    EXPECT_NEAR(u->GetKapacita(), q, 1e-9);
    u->PriradMaterial(nullptr);
    u->PriradProfil(nullptr);
}

// Written and read back with links into the project's materials: each link is registered
// once, and the reader's links replace nothing twice.
TEST_F(UsekTest, RecordWithMaterialKeepsLinksOnce)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PP", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(11, &p));
    m->SetId(4);
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    CVyxUsek* u = usek(t, 0);
    u->PriradMaterial(m);
    u->PriradProfil(p);
    os::Archive ar(os::Archive::Mode::Store);
    u->Serialize(ar);
    const std::string data = ar.memory();
    ASSERT_GE(data.size(), 8u);
    EXPECT_EQ(data.substr(0, 8), Zaznam().b(5).b(1).dw(projekt->GetMaterialy().DejId(m)).w(11).data());
    {
        CVyxUsek zpet(bod(t, 0));
        os::Archive in(os::Archive::Mode::Load, data);
        zpet.Serialize(in);
        EXPECT_EQ(zpet.GetMaterial(), m);
        EXPECT_EQ(zpet.GetProfil(), p);
        EXPECT_EQ(m->DejOdkazy().size(), 2u);
        EXPECT_EQ(p->DejOdkazy().size(), 2u);
        // Reading again over the same object changes nothing in the reference lists.
        os::Archive in2(os::Archive::Mode::Load, data);
        zpet.Serialize(in2);
        EXPECT_EQ(m->DejOdkazy().size(), 2u);
    }
    EXPECT_EQ(m->DejOdkazy().size(), 1u);
    EXPECT_EQ(p->DejOdkazy().size(), 1u);
}

TEST_F(UsekTest, AddedPointMarksTheRouteAndTheProject)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}});
    t->ClearModified(0xFFFFFFFF);
    projekt->ClearModified(0xFFFFFFFF);
    CVyxTerBod* novy = nullptr;
    ASSERT_TRUE(usek(t, 0)->PridejTerBod({5, 0}, novy, TYP_BODU_UZIVATEL, false));
    EXPECT_EQ(t->GetZmeny() & 0x20u, 0x20u);
    EXPECT_EQ(projekt->GetZmeny() & 0x20u, 0x20u);
    EXPECT_EQ(t->GetZmeny() & 0x100u, 0u);   // no structure change: crossings stay valid
}

// After the start point moved, the check orders the points from its new place.
TEST_F(UsekTest, CheckOrdersFromTheCurrentStart)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxUsek* u = usek(t, 1);
    for (double x : {12.0, 14.0, 16.0})
        vloz(u, x, 0);
    bod(t, 1)->SetTer(projekt->GetTer({17, 0}));   // the start now stands at 17
    for (int i = 0; i < 3; ++i)
        prompter->answer(ui::IdOk, false, L"bude vymazán");
    u->ZkontrolujBody();
    // Every old point lies before the new start, so off the section.
    EXPECT_EQ(u->GetPocetBodu(), 0u);
    EXPECT_EQ(prompter->asked().size(), 3u);
    vloz(u, 19, 0);
    vloz(u, 18, 0);
    EXPECT_EQ(xBodu(u), (std::vector<double>{18, 19}));
}

// A section going away takes its terrain points, and with them the casings anchored there:
// neither the route nor the other end keeps a pointer to them.
TEST_F(UsekTest, DeletingASectionLeavesNoCasingBehind)
{
    CVyxTrasa* t = rovna({{0, 0}, {10, 0}, {20, 0}});
    CVyxTerBod* od = vloz(usek(t, 0), 3, 0);
    vloz(usek(t, 0), 6, 0)->VytvorDruhyTerBod();
    auto* c = new CVyxChranicka(t, od, bod(t, 2));
    od->ZaregistrujChranicku(c);
    bod(t, 2)->ZaregistrujChranicku(c);
    t->GetChranicky().push_back(c);
    auto* objekt = new CVyxObjekt(usek(t, 0));
    usek(t, 0)->SetObjekt(objekt);
    bod(t, 0)->SmazUsek();
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek(), nullptr);
    EXPECT_TRUE(t->GetChranicky().empty());
    EXPECT_TRUE(bod(t, 2)->GetChranicky().empty());
}
