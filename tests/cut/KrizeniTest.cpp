// Crossing detection over small projects: designed routes crossing each other and existing
// networks, the records they get and at which points, repeated runs with and without
// deleting first, and the grid search against the plain comparison of every pair.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace bodytest;

namespace {

using Hledani = CVyxCut::HledaniKrizeni;

const wchar_t* const CHYBA_ODKAZU = L"\nBlíže nespecifikovaná chyba při generování odkazů křížení";

class KrizeniTest : public BodyTest, public ::testing::WithParamInterface<Hledani> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PE", pe));
        ASSERT_TRUE(pe->PridejProfil(10, &p160));
        ASSERT_TRUE(pe->PridejProfil(14, &p400));
        p160->NastavRozmery(140.0f, 10.0f);   // 0.16 m outside
        p400->NastavRozmery(360.0f, 20.0f);   // 0.40 m outside
        host.commandLine().takeNew();
    }

    int generuj(bool smazat) { return projekt->GenerujKrizeni(smazat, GetParam()); }

    // A route of break points at the given positions, levels and one profile.
    CVyxTrasa* cesta(CVyxSit* s, const std::wstring& nazev, std::initializer_list<cad::Point2d> body,
                     std::initializer_list<double> urovne = {}, CVyxProfil* profil = nullptr)
    {
        CVyxTrasa* t = sLomy(trasa(s, nazev), body);
        auto u = urovne.begin();
        for (CVyxLomBod* l : t->GetLomy()) {
            if (u != urovne.end())
                l->NastavNiveletu(*u++, false, false, true);
            if (profil && l->GetVlastniUsek()) {
                l->GetVlastniUsek()->PriradMaterial(pe);
                l->GetVlastniUsek()->PriradProfil(profil);
            }
        }
        return t;
    }
    CVyxXSit* xsit(const std::wstring& nazev, int32_t druh = SIT_PLYN)
    {
        auto* s = new CVyxXSit(projekt.get(), nazev, druh, 0);
        projekt->PridejXSit(s);
        return s;
    }
    static CVyxXUsek* xusek(CVyxXSit* s, cad::Point2d a, cad::Point2d b)
    {
        auto* u = new CVyxXUsek(s, a, b);
        return s->VlozUsek(u) ? u : nullptr;
    }

    static std::vector<CVyxTerBod*> terBody(CVyxLomBod* l)
    {
        const auto& body = l->GetVlastniUsek()->GetBody();
        return std::vector<CVyxTerBod*>(body.begin(), body.end());
    }
    static CVyxXis* xis(CVyxBod* b) { return dynamic_cast<CVyxXis*>(b->GetXis()); }

    // Every designed record with its partners, described by position and owner, sorted:
    // two runs with equal descriptions made equal records and links.
    std::vector<std::string> popis()
    {
        std::vector<std::string> vysledek;
        auto polozka = [](CVyxXis* x) {
            char text[160];
            if (CVyxBod* b = x->GetBod())
                std::snprintf(text, sizeof text, "N %ls %.6f %.6f", x->GetName(), b->GetPoloha().x, b->GetPoloha().y);
            else {
                auto* e = static_cast<CVyxXisEx*>(x);
                const cad::Point2d a = e->GetUsek()->GetZacatek()->GetBod(), k = e->GetUsek()->GetKonec()->GetBod();
                std::snprintf(text, sizeof text, "E %ls %.6f %.6f %.6f %.6f", x->GetName(), a.x, a.y, k.x, k.y);
            }
            return std::string(text);
        };
        for (const auto& [jmeno, s] : projekt->GetPotomci())
            for (const auto& [nazev, t] : s->GetPotomci())
                for (CVyxLomBod* l : static_cast<CVyxTrasa*>(t)->GetLomy()) {
                    std::vector<CVyxBod*> body{l};
                    if (l->GetVlastniUsek())
                        for (CVyxTerBod* tb : l->GetVlastniUsek()->GetBody())
                            body.push_back(tb);
                    for (CVyxBod* b : body) {
                        CVyxXis* x = xis(b);
                        if (!x)
                            continue;
                        std::vector<std::string> partneri;
                        for (CVyxXis* p : x->GetKrizeni())
                            partneri.push_back(polozka(p));
                        std::sort(partneri.begin(), partneri.end());
                        std::string radek = polozka(x) + " :";
                        for (const auto& p : partneri)
                            radek += " | " + p;
                        vysledek.push_back(radek);
                    }
                }
        std::sort(vysledek.begin(), vysledek.end());
        return vysledek;
    }

    CVyxMaterial* pe = nullptr;
    CVyxProfil* p160 = nullptr;
    CVyxProfil* p400 = nullptr;
};

TEST_P(KrizeniTest, TwoRoutesCrossingMidwayGetALinkedTerrainPointEach)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxSit* stoka = sit(SIT_KAN_SPL, 0, L"Stoka");
    CVyxTrasa* r = cesta(voda, L"Řad 1", {{0, 0}, {10, 0}}, {200.0, 201.0}, p160);
    CVyxTrasa* s = cesta(stoka, L"Stoka A", {{4, -5}, {4, 5}}, {190.0, 189.0}, p400);
    bod(r, 0)->GetTer()->SetVyska(0, 205.0, TER_UZIVATEL);

    EXPECT_EQ(generuj(false), 1);
    EXPECT_EQ(host.commandLine().takeNew(), L"");
    auto tr = terBody(bod(r, 0));
    auto ts = terBody(bod(s, 0));
    ASSERT_EQ(tr.size(), 1u);
    ASSERT_EQ(ts.size(), 1u);
    for (CVyxTerBod* t : {tr[0], ts[0]}) {
        EXPECT_TRUE(t->GetPoloha().isEqualTo({4, 0}, cad::Tolerance(1e-9)));
        EXPECT_EQ(t->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    }
    CVyxXis* xr = xis(tr[0]);
    CVyxXis* xs = xis(ts[0]);
    ASSERT_TRUE(xr && xs);
    EXPECT_EQ(xr->GetKrizeni(), (CVyxXis::SadaKrizeni{xs}));
    EXPECT_EQ(xs->GetKrizeni(), (CVyxXis::SadaKrizeni{xr}));
    EXPECT_EQ(xis(bod(r, 0)), nullptr) << "the ends get no record";

    // What the water main's profile shows of the sewer there, and the other way round.
    EXPECT_NEAR(xs->GetVyska(tr[0]->GetTer()), 189.5, 1e-9);
    EXPECT_NEAR(xs->GetVnejsiPrumer(), 0.40, 1e-6);
    EXPECT_NEAR(xr->GetVyska(ts[0]->GetTer()), 200.4, 1e-9);
    EXPECT_NEAR(xr->GetVnejsiPrumer(), 0.16, 1e-6);
    EXPECT_STREQ(xs->GetName(), L"Stoka A");
    EXPECT_EQ(xs->GetSit(), stoka);
    EXPECT_EQ(projekt->GetZmeny() & ZMENA_KRIZENI, 0u);
}

TEST_P(KrizeniTest, ThreeRoutesThroughOnePointMakeOneGroup)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    cesta(voda, L"A", {{-5, 0}, {5, 0}});
    cesta(voda, L"B", {{0, -5}, {0, 5}});
    cesta(voda, L"C", {{-5, -5}, {5, 5}});
    EXPECT_EQ(generuj(false), 1);
    std::vector<CVyxXis*> zaznamy;
    for (const auto& [nazev, t] : voda->GetPotomci()) {
        auto body = terBody(bod(static_cast<CVyxTrasa*>(t), 0));
        ASSERT_EQ(body.size(), 1u) << "one point on each route";
        zaznamy.push_back(xis(body[0]));
    }
    for (CVyxXis* x : zaznamy) {
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->GetKrizeni().size(), 2u);
        for (CVyxXis* y : zaznamy)
            EXPECT_EQ(x->JePropojeno(y), x != y);
    }
}

TEST_P(KrizeniTest, WhichPointsCrossAndWhichDoNot)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    // Main route through (10, 0), its branch starting at that break point.
    CVyxTrasa* hlavni = cesta(voda, L"Hlavní", {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* odbocka = cesta(voda, L"Odbočka", {{10, 0}, {10, 10}});
    // A route crossing the main route exactly at its break point (20, 0).
    CVyxTrasa* pres = cesta(voda, L"Přes lom", {{20, -5}, {20, 5}});
    EXPECT_EQ(generuj(false), 1);
    EXPECT_EQ(xis(bod(odbocka, 0)), nullptr) << "a branch does not cross its main route";
    ASSERT_NE(xis(bod(hlavni, 2)), nullptr);
    EXPECT_TRUE(terBody(bod(hlavni, 1)).empty()) << "the break point's record is used";
    auto tp = terBody(bod(pres, 0));
    ASSERT_EQ(tp.size(), 1u);
    EXPECT_EQ(xis(bod(hlavni, 2))->GetKrizeni(), (CVyxXis::SadaKrizeni{xis(tp[0])}));
    EXPECT_EQ(xis(bod(hlavni, 1)), nullptr) << "consecutive sections do not cross";
}

TEST_P(KrizeniTest, AConnectionDoesNotCrossItsMainRouteAtItsJoint)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* hlavni = cesta(voda, L"Hlavní", {{0, 0}, {20, 0}});
    CVyxTrasa* jina = cesta(voda, L"Jiná", {{0, 6}, {20, 6}});
    CVyxTerBod* napojeni = terBod(bod(hlavni, 0), 8, 0);
    ASSERT_NE(napojeni, nullptr);
    std::list<cad::Point2d> body{{8, 0}, {8, 10}};
    CVyxPripojka* p = voda->PridejPripojku(napojeni, body);
    ASSERT_NE(p, nullptr);

    EXPECT_EQ(generuj(false), 1) << "only the crossing with the other route";
    EXPECT_EQ(xis(napojeni), nullptr);
    EXPECT_EQ(terBody(bod(hlavni, 0)).size(), 1u);
    auto tj = terBody(bod(jina, 0));
    ASSERT_EQ(tj.size(), 1u);
    EXPECT_TRUE(tj[0]->GetPoloha().isEqualTo({8, 6}, cad::Tolerance(1e-9)));
    CVyxXis* xj = xis(tj[0]);
    ASSERT_EQ(xj->GetKrizeni().size(), 1u);
    EXPECT_EQ((*xj->GetKrizeni().begin())->GetBaseCont(), p);
}

TEST_P(KrizeniTest, RunsWithAndWithoutDeletingFirst)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* a = cesta(voda, L"A", {{0, 0}, {10, 0}, {20, 0}});
    cesta(voda, L"B", {{4, -5}, {4, 5}});
    cesta(voda, L"C", {{15, -5}, {15, 5}});
    CVyxXSit* plyn = xsit(L"Plyn");
    xusek(plyn, {8, -3}, {8, 3});

    EXPECT_EQ(generuj(true), 3);
    const auto prvni = popis();
    ASSERT_EQ(prvni.size(), 5u) << "three records on A, one on B and on C";
    EXPECT_EQ(generuj(true), 3);
    EXPECT_EQ(popis(), prvni) << "delete first twice: the same records and links";
    EXPECT_EQ(terBody(bod(a, 0)).size(), 2u) << "the old points went, new ones came at the same places";
    EXPECT_EQ(projekt->GetZmeny() & ZMENA_KRIZENI, 0u) << "the fresh crossings are not stale";

    host.commandLine().takeNew();
    EXPECT_EQ(generuj(false), 2) << "the crossing points still count, the existing link is not new";
    EXPECT_EQ(popis(), prvni) << "nothing changes";
    EXPECT_EQ(host.commandLine().takeNew(), std::wstring(CHYBA_ODKAZU) + CHYBA_ODKAZU)
        << "once per crossing point";

    // Records of points that are gone leave no link behind (the sanitizer watches).
    voda->SmazPotomka(a);
    for (CVyxXUsek* u : plyn->GetUseky())
        EXPECT_TRUE(static_cast<CVyxXis*>(u->GetXis())->GetKrizeni().empty());
    EXPECT_EQ(generuj(true), 0);
    projekt->SmazXSit(plyn);
    EXPECT_EQ(generuj(false), 0);
}

// What the user set on a crossing point (a note, the point out of the bands) survives a
// run that deletes first; a bare crossing point is still made anew, and one whose crossing
// went stays when it carries a note. The cleanup of automatic points keeps it as the user's.
TEST_P(KrizeniTest, ANoteOnACrossingPointSurvivesDeletingFirst)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* a = cesta(voda, L"A", {{0, 0}, {20, 0}});
    CVyxTrasa* b = cesta(voda, L"B", {{4, -5}, {4, 5}});
    cesta(voda, L"C", {{15, -5}, {15, 5}});
    ASSERT_EQ(generuj(true), 2);
    auto body = terBody(bod(a, 0));
    ASSERT_EQ(body.size(), 2u);
    CVyxTerBod* sPoznamkou = body[0];
    ASSERT_TRUE(sPoznamkou->GetPoloha().isEqualTo({4, 0}, cad::Tolerance(1e-9)));
    sPoznamkou->NastavPopis(L"šoupě");
    sPoznamkou->SetVPasech(false);
    terBody(bod(b, 0))[0]->SetVPasech(false);

    ASSERT_EQ(generuj(true), 2);
    body = terBody(bod(a, 0));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], sPoznamkou) << "the point with the note is found at its place again";
    EXPECT_EQ(body[0]->GetPopis(), L"šoupě");
    EXPECT_FALSE(body[0]->IsVPasech());
    EXPECT_FALSE(terBody(bod(b, 0))[0]->IsVPasech()) << "the switch alone keeps the point too";
    ASSERT_NE(xis(body[0]), nullptr);
    EXPECT_EQ(xis(body[0])->GetKrizeni(), (CVyxXis::SadaKrizeni{xis(terBody(bod(b, 0))[0])}));
    EXPECT_TRUE(body[1]->IsVPasech());

    // B moves away: its crossing goes, the point with the note stays (without a record).
    voda->SmazPotomka(b);
    ASSERT_EQ(generuj(true), 1);
    body = terBody(bod(a, 0));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], sPoznamkou);
    EXPECT_EQ(xis(sPoznamkou), nullptr);
    // The cleanup of automatic points that serve nothing keeps it, now as the user's.
    bod(a, 0)->GetVlastniUsek()->VymazAutoBody();
    body = terBody(bod(a, 0));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], sPoznamkou);
    EXPECT_EQ(sPoznamkou->GetTypBodu(), TYP_BODU_UZIVATEL);
}

TEST_P(KrizeniTest, ACrossingNextToABreakPointTakesTheRecordThere)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxSit* stoka = sit(SIT_KAN_SPL, 0, L"Stoka");
    CVyxTrasa* r = cesta(voda, L"Řad", {{0, 0}, {30, 0}, {30, 40}});
    CVyxTrasa* s = cesta(stoka, L"Stoka", {{25, 0.040001}, {35, 0.040001}});
    // A terrain record exactly the point tolerance past the break point (30, 0), as another
    // route's point leaves one; the crossing at (30, 0.040001) is that record's place, a
    // hair beyond the point tolerance of the break point.
    CVyxTer* vedle = projekt->GetTer({30.0, 0.04});
    ASSERT_NE(vedle, nullptr);

    EXPECT_EQ(generuj(false), 1);
    // A point added there would stand at the record, within the tolerance of the break
    // point: the crossing is the break point's, as the next open's check makes it.
    EXPECT_TRUE(terBody(bod(r, 1)).empty());
    auto ts = terBody(bod(s, 0));
    ASSERT_EQ(ts.size(), 1u);
    ASSERT_NE(xis(bod(r, 1)), nullptr);
    EXPECT_EQ(xis(bod(r, 1))->GetKrizeni(), (CVyxXis::SadaKrizeni{xis(ts[0])}));

    // Saved and opened, the sections keep their points.
    const auto body = [&] { return std::pair(terBody(bod(r, 1)).size(), terBody(bod(s, 0)).size()); };
    const auto pred = body();
    EXPECT_TRUE(znovuNacti().empty());
    auto* v = projekt->NajdiPotomka(L"Voda");
    auto* k = projekt->NajdiPotomka(L"Stoka");
    ASSERT_TRUE(v && k);
    r = dynamic_cast<CVyxTrasa*>(v->NajdiPotomka(L"Řad"));
    s = dynamic_cast<CVyxTrasa*>(k->NajdiPotomka(L"Stoka"));
    ASSERT_TRUE(r && s);
    EXPECT_EQ(body(), pred);
}

TEST_P(KrizeniTest, ExistingNetworkCrossings)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* r = cesta(voda, L"Řad", {{0, 0}, {10, 0}, {20, 0}}, {200.0, 199.0, 198.0}, p160);
    CVyxXSit* plyn = xsit(L"Plyn");
    plyn->SetVrstvaTerenu(0);
    // Two segments meeting at a node on the route, a third crossing the route midway.
    CVyxXUsek* s1 = xusek(plyn, {5, -5}, {5, 0});
    CVyxXUsek* s2 = xusek(plyn, {5, 0}, {5, 5});
    CVyxXUsek* s3 = xusek(plyn, {15, -5}, {15, 5});
    ASSERT_TRUE(s1 && s2 && s3);
    s1->GetKonec()->SetVyska(196.0);
    s1->GetZacatek()->SetVyska(197.0);
    s2->GetKonec()->SetVyska(195.0);
    s3->PriradProfil(p400);
    s3->SetTypHloubky(1);
    s3->SetHloubka(1.2);

    EXPECT_EQ(generuj(false), 2) << "no designed crossings: only the two new links";
    auto t0 = terBody(bod(r, 0));
    auto t1 = terBody(bod(r, 1));
    ASSERT_EQ(t0.size(), 1u);
    ASSERT_EQ(t1.size(), 1u);
    EXPECT_EQ(t0[0]->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    CVyxXis* g0 = xis(t0[0]);
    CVyxXis* g1 = xis(t1[0]);
    ASSERT_EQ(g0->GetKrizeni().size(), 1u) << "a crossing at a shared node is linked once";
    CVyxXis* x = *g0->GetKrizeni().begin();
    EXPECT_TRUE(x == s1->GetXis() || x == s2->GetXis());
    EXPECT_EQ(x->GetKrizeni(), (CVyxXis::SadaKrizeni{g0}));
    EXPECT_NEAR(x->GetVyska(t0[0]->GetTer()), 196.0, 1e-9) << "the node's height";

    // The other crossing: level from the terrain, the depth to the axis and the pipe.
    ASSERT_EQ(g1->GetKrizeni(), (CVyxXis::SadaKrizeni{static_cast<CVyxXis*>(s3->GetXis())}));
    t1[0]->GetTer()->SetVyska(0, 250.0, TER_UZIVATEL);
    EXPECT_NEAR(static_cast<CVyxXis*>(s3->GetXis())->GetVyska(t1[0]->GetTer()), 250.0 - 1.2 - 0.20, 1e-6);
    EXPECT_NEAR(static_cast<CVyxXis*>(s3->GetXis())->GetVnejsiPrumer(), 0.40, 1e-6);
    EXPECT_NEAR(g1->GetVyska(nullptr), 198.5, 1e-9);

    // Deleting the existing network leaves the designed records without partners.
    projekt->SmazXSit(plyn);
    EXPECT_TRUE(g0->GetKrizeni().empty());
    EXPECT_TRUE(g1->GetKrizeni().empty());
}

// Segments deleted on the existing networks page after the crossings were made: their
// records leave the designed points, the crossings count stale, and the next generation
// that deletes first takes the points that only served them; the crossing at a node that
// another segment still reaches is made again on that segment.
TEST_P(KrizeniTest, SegmentsDeletedAfterTheCrossingsLeaveNothingBehind)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* r = cesta(voda, L"Řad", {{0, 0}, {20, 0}});
    CVyxXSit* plyn = xsit(L"Plyn");
    CVyxXUsek* s1 = xusek(plyn, {5, -5}, {5, 0});
    CVyxXUsek* s2 = xusek(plyn, {5, 0}, {5, 5});
    CVyxXUsek* s3 = xusek(plyn, {15, -5}, {15, 5});
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(generuj(true), 2);
    ASSERT_EQ(terBody(bod(r, 0)).size(), 2u);
    ASSERT_TRUE((s1->GetXis() != nullptr) != (s2->GetXis() != nullptr)) << "the node's crossing is recorded once";
    projekt->ClearModified(0xFFFFFFFF);

    CVyxXUsek* uUzlu = s1->GetXis() ? s1 : s2;
    CVyxXUsek* zbyly = uUzlu == s1 ? s2 : s1;
    plyn->SmazUsek(s3);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_KRIZENI, 0u);
    EXPECT_TRUE(projekt->IsModified());
    plyn->SmazUsek(uUzlu);
    ASSERT_NE(plyn->NajdiUzel({5, 0}), nullptr);
    for (CVyxTerBod* t : terBody(bod(r, 0))) {
        ASSERT_NE(xis(t), nullptr);
        EXPECT_TRUE(xis(t)->GetKrizeni().empty());
    }

    EXPECT_EQ(generuj(true), 1);
    const auto t = terBody(bod(r, 0));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->GetPoloha(), cad::Point2d(5, 0));
    ASSERT_NE(zbyly->GetXis(), nullptr);
    EXPECT_EQ(static_cast<CVyxXis*>(zbyly->GetXis())->GetKrizeni(), (CVyxXis::SadaKrizeni{xis(t[0])}));
}

TEST_P(KrizeniTest, AProjectWithoutExistingNetworksCountsDesignedCrossingsOnly)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    cesta(voda, L"Dlouhá", {{0, 0}, {30, 0}});
    for (int i = 0; i < 3; ++i)
        cesta(voda, L"Příčná " + std::to_wstring(i), {{5.0 + 10 * i, -5}, {5.0 + 10 * i, 5}});
    EXPECT_EQ(generuj(false), 3);
    CVyxXSit* prazdna = xsit(L"Prázdná");
    (void)prazdna;
    EXPECT_EQ(generuj(true), 3);
}

TEST_P(KrizeniTest, FarFromTheOriginDiagonalsStillCross)
{
    // National-grid coordinates: the intersections are computed there too.
    const cad::Point2d O(-745123.456, -1045987.654);
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxXSit* plyn = xsit(L"Plyn");
    int ocekavano = 0;
    for (int i = 0; i < 20; ++i) {
        const double k = 0.37 + 0.113 * i;
        cesta(voda, L"D" + std::to_wstring(i), {O + cad::Vector2d(0, 3.1 * i), O + cad::Vector2d(97.3, 3.1 * i + 41.7 * k)});
        xusek(plyn, O + cad::Vector2d(60.0 + i, -50.3), O + cad::Vector2d(40.0 + 1.7 * i, 180.9));
        ocekavano += 20;
    }
    EXPECT_EQ(generuj(false), ocekavano) << "each of 20 routes crosses each of 20 segments";
}

INSTANTIATE_TEST_SUITE_P(Hledani, KrizeniTest, ::testing::Values(Hledani::Mrizka, Hledani::VsechnyDvojice),
                         [](const auto& info) {
                             return std::string(info.param == Hledani::Mrizka ? "Grid" : "AllPairs");
                         });

// The grid must find exactly what the plain comparison finds.
// Two copies of a route at the same places (a merge's) share the crossing record another
// route made; the crossed route goes, and the crossings are generated afresh: the copy's
// added point goes, the route's own stays for its second terrain point. The record held the
// copy's interpolation (120); the route alone there derives its own again (110, its second
// terrain point's typed height at that station).
TEST_P(KrizeniTest, ARouteLeftAloneOnACrossingRecordDerivesItsHeightAgain)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxSit* kopie = sit(SIT_VODA, 0, L"Voda_1");
    CVyxTrasa* a = cesta(voda, L"A", {{0, 0}, {20, 0}});
    CVyxTrasa* a2 = cesta(kopie, L"A", {{0, 0}, {20, 0}});
    CVyxTrasa* b = cesta(voda, L"B", {{4, -5}, {4, 5}});
    ASSERT_EQ(generuj(true), 1);
    ASSERT_EQ(terBody(bod(a, 0)).size(), 1u);
    ASSERT_EQ(terBody(bod(a2, 0)).size(), 1u);
    CVyxTerBod* krizeni = terBody(bod(a, 0))[0];
    ASSERT_EQ(terBody(bod(a2, 0))[0]->GetTer(), krizeni->GetTer());
    bod(a, 0)->NastavTeren(0, 100, TER_UZIVATEL);
    bod(a, 1)->NastavTeren(0, 200, TER_UZIVATEL);
    krizeni->VytvorDruhyTerBod()->NastavTeren(0, 110, TER_UZIVATEL);
    a->PrepocitejTereny(0);
    EXPECT_DOUBLE_EQ(krizeni->GetVyskaTerenu(0), 110.0);
    voda->SmazPotomka(b);
    // The copy derives the shared record its own way, without a second terrain point.
    a2->PrepocitejTereny(0);
    ASSERT_DOUBLE_EQ(krizeni->GetVyskaTerenu(0), 120.0);

    generuj(true);
    ASSERT_EQ(terBody(bod(a, 0)).size(), 1u);
    ASSERT_EQ(terBody(bod(a, 0))[0], krizeni);
    ASSERT_TRUE(terBody(bod(a2, 0)).empty()) << "the copy's added point went";
    EXPECT_DOUBLE_EQ(krizeni->GetVyskaTerenu(0), 110.0);
    EXPECT_EQ(krizeni->GetPriznakTerenu(0), TER_INTERPOLACE);
}

class KrizeniShodaTest : public KrizeniTest {};

TEST_F(KrizeniShodaTest, GridAndAllPairsAgreeOnARandomProject)
{
    std::mt19937 nahoda(20261213);
    std::uniform_real_distribution<double> poloha(0.0, 200.0), krok(-30.0, 30.0);
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxSit* plyn = sit(SIT_PLYN, 0, L"Plyn");
    for (int i = 0; i < 40; ++i) {
        CVyxTrasa* t = trasa(i % 2 ? voda : plyn, L"T" + std::to_wstring(i));
        cad::Point2d p(poloha(nahoda), poloha(nahoda));
        for (int j = 0; j < 6; ++j) {
            lom(t, p.x, p.y);
            p += cad::Vector2d(krok(nahoda), krok(nahoda));
        }
    }
    // Some routes through a common point and along the grid's cell edges.
    for (int i = 0; i < 4; ++i)
        sLomy(trasa(voda, L"Hvězda " + std::to_wstring(i)), {{100.0 - 50 * std::cos(i), 100.0 - 50 * std::sin(i)},
                                                              {100.0 + 50 * std::cos(i), 100.0 + 50 * std::sin(i)}});
    CVyxXSit* x = xsit(L"Stávající");
    for (int i = 0; i < 60; ++i) {
        cad::Point2d a(poloha(nahoda), poloha(nahoda));
        xusek(x, a, a + cad::Vector2d(krok(nahoda), krok(nahoda)));
    }
    xusek(x, {100, 100}, {100, 150});
    xusek(x, {100, 100}, {150, 100});

    const int mrizkou = projekt->GenerujKrizeni(true, Hledani::Mrizka);
    const auto popisMrizkou = popis();
    const int vsemi = projekt->GenerujKrizeni(true, Hledani::VsechnyDvojice);
    EXPECT_GT(mrizkou, 50);
    EXPECT_EQ(mrizkou, vsemi);
    EXPECT_EQ(popisMrizkou, popis());
}

TEST_F(KrizeniShodaTest, ALargeGridOfRoutes)
{
    // 40 routes each way, 20 sections each: 1600 sections, 1600 crossings, none at a
    // break point.
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    for (int i = 0; i < 40; ++i) {
        CVyxTrasa* vodorovna = trasa(voda, L"V" + std::to_wstring(i));
        CVyxTrasa* svisla = trasa(voda, L"S" + std::to_wstring(i));
        for (int j = 0; j <= 20; ++j) {
            lom(vodorovna, 2.0 * j, i + 0.5);
            lom(svisla, i + 0.5, 2.0 * j);
        }
    }
    EXPECT_EQ(projekt->GenerujKrizeni(false, Hledani::Mrizka), 1600);
    std::size_t body = 0;
    for (const auto& [nazev, t] : voda->GetPotomci())
        for (CVyxLomBod* l : static_cast<CVyxTrasa*>(t)->GetLomy())
            if (l->GetVlastniUsek())
                body += l->GetVlastniUsek()->GetPocetBodu();
    EXPECT_EQ(body, 3200u);
}

} // namespace

// A route that passes one place twice crosses itself there: one record on each of its two
// sections, linked with each other. Reversed, split at a point between the two passes and
// joined again, it keeps one crossing, and the points of the old runs do not stay behind.
TEST_P(KrizeniTest, ARouteThatPassesOnePlaceTwiceCrossesItselfThroughItsEdits)
{
    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* t = cesta(voda, L"Smyčka", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}});
    const cad::Point2d misto(10, 0);
    // The records of every route of the network and the terrain points of all sections.
    const auto zkontroluj = [&](const char* krok) {
        SCOPED_TRACE(krok);
        std::vector<CVyxXis*> zaznamy;
        std::size_t terBodu = 0;
        for (const auto& [nazev, potomek] : voda->GetPotomci())
            for (CVyxLomBod* l : static_cast<CVyxTrasa*>(potomek)->GetLomy()) {
                EXPECT_EQ(xis(l), nullptr) << "no break point stands at the crossing";
                if (!l->GetVlastniUsek())
                    continue;
                for (CVyxTerBod* tb : terBody(l)) {
                    ++terBodu;
                    EXPECT_TRUE(tb->GetPoloha().isEqualTo(misto, cad::Tolerance(1e-9)));
                    if (CVyxXis* x = xis(tb))
                        zaznamy.push_back(x);
                }
            }
        EXPECT_EQ(terBodu, 2u);
        ASSERT_EQ(zaznamy.size(), 2u);
        EXPECT_NE(zaznamy[0]->GetBod()->GetParent(), zaznamy[1]->GetBod()->GetParent()) << "one on each pass";
        EXPECT_EQ(zaznamy[0]->GetKrizeni(), (CVyxXis::SadaKrizeni{zaznamy[1]}));
        EXPECT_EQ(zaznamy[1]->GetKrizeni(), (CVyxXis::SadaKrizeni{zaznamy[0]}));
    };

    EXPECT_EQ(generuj(true), 1);
    zkontroluj("made");
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(generuj(true), 1);
    zkontroluj("reversed");
    CVyxTrasa* druha = t->RozdelTrasu(bod(t, 2), true);
    ASSERT_NE(druha, nullptr);
    EXPECT_EQ(generuj(true), 1);
    zkontroluj("split");
    ASSERT_TRUE(SpojTrasy(t, druha));
    EXPECT_EQ(voda->GetPotomci().size(), 1u);
    EXPECT_EQ(generuj(true), 1);
    zkontroluj("joined");
}
