// A whole project built in code: a sewer and a water main at real national-grid
// coordinates, routes joined by mouths and branches, connections on both sides of a route,
// terrain heights, materials, bedding and interval lists. The route queries are checked
// over it, and every deletion must leave the catalogue without a link into the model.
#include "CelyProjektFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cstdio>
#include <functional>

using namespace bodytest;

namespace {

class CelyProjektTest : public CelyProjekt {
protected:
    void SetUp() override
    {
        SmazDocasnouGrafiku(true, true);
        ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Kamenina", kamenina));
        ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PE", pe));
        for (int32_t dn : {3, 6, 9})
            kamenina->PridejProfil(dn);
        for (int32_t dn : {5, 8})
            pe->PridejProfil(dn);

        sitStokyAVody();

        // Terrain on A: fixed at both ends, a terrain point inside the second section.
        bod(a, 0)->GetTer()->SetVyska(0, 200.0, TER_UZIVATEL);
        bod(a, 3)->GetTer()->SetVyska(0, 190.0, TER_UZIVATEL);
        terA = terBod(bod(a, 1), O.x + 45, O.y);

        // Bedding: concrete slab under A's middle section.
        deska = PridejUlozeni(projekt->GetSeznamLozi(), L"Betonová deska", 150);
        a->NastavLozeUseku(bod(a, 1), bod(a, 1), deska);

        // Surfaces along A: asphalt from 0, paving from 40; municipality along the whole.
        asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
        dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
        obec = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[2], L"Brno").first;
        a->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
        a->GetSeznamUseku(0).PridejUsek(40.0, dlazba);
        a->GetSeznamUseku(2).GetHranice()[0.0] = obec;
    }
    ~CelyProjektTest() override { SmazDocasnouGrafiku(true, true); }

    // Every holder of a link to the material in the model: networks, routes, sections.
    std::size_t drzitele(const std::function<bool(const CVyxBaseUsek&)>& drzi) const
    {
        std::size_t n = 0;
        for (const auto& [jmeno, s] : projekt->GetPotomci()) {
            n += drzi(*s);
            for (const auto& [nazev, t] : static_cast<CVyxBaseCont*>(s)->GetPotomci()) {
                n += drzi(*t);
                for (CVyxLomBod* l : static_cast<CVyxTrasa*>(t)->GetLomy())
                    if (l->GetVlastniUsek())
                        n += drzi(*l->GetVlastniUsek());
            }
        }
        return n;
    }
    // The registered links of each material and profile match the holders in the model.
    void odkazySouhlasi(const char* kde)
    {
        for (CVyxMaterial* m : {kamenina, pe}) {
            EXPECT_EQ(m->DejOdkazy().size(), drzitele([m](const CVyxBaseUsek& o) { return o.GetMaterial() == m; }))
                << kde << " material";
            for (int32_t dn : {3, 5, 6, 8, 9}) {
                CVyxProfil* p = m->NajdiProfil(dn);
                if (p) {
                    EXPECT_EQ(p->DejOdkazy().size(), drzitele([p](const CVyxBaseUsek& o) { return o.GetProfil() == p; }))
                        << kde << " DN " << dn;
                }
            }
        }
    }
    bool zadnyOdkaz(CVyxMaterial* m)
    {
        bool prazdne = m->DejOdkazy().empty();
        for (int32_t dn : {3, 5, 6, 8, 9})
            if (CVyxProfil* p = m->NajdiProfil(dn))
                prazdne = prazdne && p->DejOdkazy().empty();
        return prazdne;
    }
};

TEST_F(CelyProjektTest, TheProjectIsBuiltAsMeant)
{
    EXPECT_EQ(bod(b, 0)->GetRecipient(), bod(a, 1));
    EXPECT_TRUE(bod(b, 0)->MaPriznak(LOM_USTI));
    EXPECT_TRUE(bod(a, 1)->MaPriznak(LOM_ODBOCKA));
    EXPECT_EQ(bod(c, 0)->GetRecipient(), bod(b, 1));
    ASSERT_NE(pLevo, nullptr);
    ASSERT_NE(pPravo, nullptr);
    ASSERT_NE(pVoda, nullptr);
    EXPECT_EQ(bod(a, 2)->GetPripojky().size(), 2u);
    EXPECT_EQ(pLevo->GetStranuNapojeni(), 1);
    EXPECT_EQ(pPravo->GetStranuNapojeni(), -1);
    EXPECT_EQ(bod(a, 1)->GetVlastniUsek()->GetLoze(), deska);
    EXPECT_NE(bod(a, 0)->GetVlastniUsek()->GetLoze(), deska);
    EXPECT_EQ(bod(b, 0)->GetVlastniUsek()->GetMaterial(), kamenina);
    EXPECT_EQ(bod(pVoda, 0)->GetVlastniUsek()->GetProfil()->GetDN(), 8);
    ASSERT_NE(terA, nullptr);
    odkazySouhlasi("built");
}

// Sections and points by station on every kind of route of the project.
TEST_F(CelyProjektTest, StationsOnEveryRoute)
{
    const double eps = static_cast<double>(1e-5f);
    struct Pripad {
        CVyxTrasa* trasa;
        double s;
        int usek;         // -1: outside the route
        cad::Vector2d bod;  // offset of the point at s
        const char* chyba;  // what BodNaStaniceni throws, or nullptr
    } pripady[] = {
        {a, 0, 0, {0, 0}, nullptr},
        {a, 30, 0, {30, 0}, nullptr},
        {a, 30.5, 1, {30.5, 0}, nullptr},
        {a, 100, 2, {100, 0}, nullptr},
        {a, 100 + eps, 2, {100, 0}, "Předané staničení neleží na úseku"},
        {a, 100.00002, -1, {}, "Předané staničení neleží na úseku"},
        {a, -0.00002, -1, {}, nullptr},
        {b, 20, 0, {30, 20}, nullptr},
        {b, 32.5, 1, {37.5, 30}, nullptr},
        {b, 45, 1, {45, 40}, nullptr},
        {b, 45.005, -1, {}, "Předané staničení neleží na úseku"},
        {b, 45.02, -1, {}, "Predane staniceni je delší než délka trasy"},
        {c, 12.5, 0, {17.5, 20}, nullptr},
        {pPravo, 9, 1, {63, -6}, nullptr},
        {pLevo, 8, 0, {60, 8}, nullptr},
        {r, 60, 1, {40, 70}, nullptr},
    };
    for (const auto& k : pripady) {
        const std::wstring jmeno = k.trasa->GetNazev();
        CVyxTrasa::SeznamLomu::iterator it = k.trasa->GetLomy().end();
        const bool uvnitr = k.trasa->NajdiUsekStaniceni(k.s, it);
        EXPECT_EQ(uvnitr, k.usek >= 0) << jmeno << " " << k.s;
        if (uvnitr && k.usek >= 0) {
            EXPECT_EQ(*it, bod(k.trasa, std::size_t(k.usek))) << jmeno << " " << k.s;
        }
        if (k.chyba) {
            EXPECT_EQ(zpravaVyjimky([&] { k.trasa->BodNaStaniceni(k.s); }), k.chyba) << jmeno << " " << k.s;
        } else if (k.usek >= 0) {
            const cad::Point2d p = k.trasa->BodNaStaniceni(k.s);
            EXPECT_NEAR(p.x, O.x + k.bod.x, 1e-6) << jmeno << " " << k.s;
            EXPECT_NEAR(p.y, O.y + k.bod.y, 1e-6) << jmeno << " " << k.s;
        }
    }
}

// Shared positions: each route answers its own break point there, within the tolerance.
TEST_F(CelyProjektTest, BreakPointsAtSharedPositions)
{
    struct Pripad {
        CVyxTrasa* trasa;
        cad::Vector2d kde;
        CVyxLomBod* ocekavany;
    } pripady[] = {
        {a, {30, 0}, bod(a, 1)},         {b, {30, 0}, bod(b, 0)},
        {b, {30.02, 20.02}, bod(b, 1)},  {c, {30, 20.039}, bod(c, 0)},
        {pLevo, {60, 0.03}, bod(pLevo, 0)}, {pPravo, {60, 0}, bod(pPravo, 0)},
        {a, {60, 0.05}, nullptr},        {r, {30, 0}, nullptr},
        {a, {60.041, 0}, nullptr},
    };
    for (const auto& k : pripady) {
        const cad::Point2d p = O + k.kde;
        auto [misto, nalezeny] = k.trasa->NajdiLomVBode(p);
        EXPECT_EQ(nalezeny, k.ocekavany) << k.trasa->GetNazev() << " " << k.kde.x << "," << k.kde.y;
        CVyxTrasa::SeznamLomu::iterator it;
        EXPECT_EQ(k.trasa->NajdiMistoLomu(p, it), k.ocekavany != nullptr);
        EXPECT_EQ(it == k.trasa->GetLomy().end(), k.ocekavany == nullptr);
        if (k.ocekavany) {
            EXPECT_EQ(*misto, k.ocekavany);
            EXPECT_EQ(*k.trasa->NajdiLom(k.ocekavany), k.ocekavany);
        }
    }
    // A point of another route is in neither list.
    EXPECT_EQ(a->NajdiLom(bod(b, 0)), a->GetLomy().end());
    EXPECT_EQ(a->NajdiLomOdKonce(bod(b, 0)), a->GetLomy().begin());
}

TEST_F(CelyProjektTest, ExtentsAndCoordinatesWithThousands)
{
    struct Pripad {
        CVyxTrasa* trasa;
        cad::Vector2d ld, pn;
    } pripady[] = {
        {a, {-7, -7}, {107, 7}},
        {b, {27.2, -2.8}, {47.8, 42.8}},
        {pPravo, {59.58, -6.42}, {66.42, 0.42}},
    };
    for (const auto& k : pripady) {
        ASSERT_TRUE(k.trasa->PrepocitejRozsah());
        const cad::Point2d ld = k.trasa->GetLevyDolni();
        const cad::Point2d pn = k.trasa->GetPravyHorni();
        EXPECT_NEAR(ld.x, O.x + k.ld.x, 1e-6) << k.trasa->GetNazev();
        EXPECT_NEAR(ld.y, O.y + k.ld.y, 1e-6) << k.trasa->GetNazev();
        EXPECT_NEAR(pn.x, O.x + k.pn.x, 1e-6) << k.trasa->GetNazev();
        EXPECT_NEAR(pn.y, O.y + k.pn.y, 1e-6) << k.trasa->GetNazev();
    }
    // The coordinate tables print the national grid with blanks between the thousands.
    struct Souradnice {
        double hodnota;
        const wchar_t* text;
    } souradnice[] = {
        {bod(b, 2)->GetPoloha().x, L"-744 955.000"},
        {bod(b, 2)->GetPoloha().y, L"-1 044 960.000"},
        {bod(a, 3)->GetStaniceni(), L"100.000"},
        {b->GetKonecneStaniceni() * 1000.0, L"45 000.000"},
    };
    for (const auto& k : souradnice) {
        wchar_t text[40];
        std::swprintf(text, 40, L"%.3f", k.hodnota);
        wchar_t buffer[31];
        OddelTisice(text, buffer);
        EXPECT_EQ(std::wstring(buffer), k.text);
    }
}

TEST_F(CelyProjektTest, RangesOnARouteWithBranchesAndConnections)
{
    // The water material on A's first two sections: links move, the branch and the
    // connections keep theirs; DN 6 has no twin in PE, the next one up is taken.
    a->NastavMaterialUseku(bod(a, 0), bod(a, 1), pe);
    struct Pripad {
        CVyxTrasa* trasa;
        std::size_t usek;
        CVyxMaterial* material;
        int32_t dn;
    } pripady[] = {
        {a, 0, pe, 8}, {a, 1, pe, 8}, {a, 2, kamenina, 6},
        {b, 0, kamenina, 6}, {pLevo, 0, kamenina, 6}, {pPravo, 1, kamenina, 6},
    };
    for (const auto& k : pripady) {
        CVyxUsek* u = bod(k.trasa, k.usek)->GetVlastniUsek();
        EXPECT_EQ(u->GetMaterial(), k.material) << k.trasa->GetNazev() << " " << k.usek;
        ASSERT_NE(u->GetProfil(), nullptr);
        EXPECT_EQ(u->GetProfil()->GetDN(), k.dn) << k.trasa->GetNazev() << " " << k.usek;
    }
    odkazySouhlasi("material range");
    // The route's own size on everything: its profile's number, nearest in each material.
    a->NastavDimenziUseku(nullptr, nullptr, -1);
    EXPECT_EQ(bod(a, 0)->GetVlastniUsek()->GetProfil()->GetDN(), 8);
    EXPECT_EQ(bod(a, 2)->GetVlastniUsek()->GetProfil()->GetDN(), 6);
    odkazySouhlasi("size range");
    // The bedding set before stays on its one section.
    EXPECT_EQ(bod(a, 1)->GetVlastniUsek()->GetLoze(), deska);
    EXPECT_NE(bod(a, 2)->GetVlastniUsek()->GetLoze(), deska);
}

TEST_F(CelyProjektTest, TerrainAlongTheMainRoute)
{
    a->InterpolujTereny(0);
    struct Pripad {
        CVyxBod* bod;
        double vyska;
        int32_t priznak;
    } pripady[] = {
        {bod(a, 0), 200, TER_UZIVATEL},  {bod(a, 1), 197, TER_INTERPOLACE},
        {terA, 195.5, TER_INTERPOLACE},  {bod(a, 2), 194, TER_INTERPOLACE},
        {bod(a, 3), 190, TER_UZIVATEL},
    };
    for (const auto& k : pripady) {
        EXPECT_NEAR(k.bod->GetVyskaTerenu(0), k.vyska, 1e-9);
        EXPECT_EQ(k.bod->GetPriznakTerenu(0), k.priznak);
    }
    // The lowest shown height of a point, and clearing the interpolated ones only.
    EXPECT_NEAR(NejnizsiTeren(*bod(a, 1)->GetTer(), {0, 1}), 197.0, 1e-9);
    a->VymazVyskyTerenu(0, TER_INTERPOLACE);
    EXPECT_EQ(bod(a, 1)->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(terA->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(bod(a, 0)->GetVyskaTerenu(0), 200.0);
}

TEST_F(CelyProjektTest, IntervalBoundariesAlongTheMainRoute)
{
    struct Pripad {
        int pas;
        double s;
        double hranice;   // -1: none
    } pripady[] = {
        {0, 0, 0},        {0, 40, 40},      {0, 39.96, 40},  {0, 40.04, 40},
        {0, 39.9, -1},    {0, 40.06, -1},   {0, 20, -1},     {2, 0.05, 0},
        {2, 50, -1},      {1, 0, 0},   // every list starts with a boundary
    };
    for (const auto& k : pripady) {
        CVyxSeznamUseku& s = a->GetSeznamUseku(k.pas);
        auto it = s.NajdiHranici(k.s);
        if (k.hranice < 0) {
            EXPECT_EQ(it, s.end()) << k.pas << " " << k.s;
        } else {
            ASSERT_NE(it, s.end()) << k.pas << " " << k.s;
            EXPECT_DOUBLE_EQ(it->first, k.hranice) << k.pas << " " << k.s;
        }
    }
    EXPECT_EQ(a->GetSeznamUseku(0).GetHranice().at(40.0), dlazba);
    EXPECT_DOUBLE_EQ(a->GetSeznamUseku(0).KonecUseku(40.0), 100.0);
}

TEST_F(CelyProjektTest, HighlightColourOfEachNetwork)
{
    struct Pripad {
        CVyxTrasa* trasa;
        int barva;
        std::size_t vrcholy;
    } pripady[] = {{a, 5, 4}, {pLevo, 5, 2}, {r, 1, 3}, {pVoda, 1, 2}};
    for (const auto& k : pripady) {
        SmazDocasnouGrafiku(true, true);
        k.trasa->PrepocitejRozsah();
        k.trasa->UkazTrasu(-1, 1);
        ASSERT_EQ(DocasnePolylinie.size(), 1u) << k.trasa->GetNazev();
        EXPECT_EQ(DocasnePolylinie[0].Barva, k.barva) << k.trasa->GetNazev();
        EXPECT_EQ(DocasnePolylinie[0].Body.size(), k.vrcholy) << k.trasa->GetNazev();
        EXPECT_EQ(host.editor().statusText(-1), k.trasa->GetNazev());
    }
}

// Deleting a route, a network and the rest: the catalogue keeps no link into the model
// and no point keeps a link to a deleted one.
TEST_F(CelyProjektTest, DeletingReleasesEveryLink)
{
    ASSERT_FALSE(zadnyOdkaz(kamenina));
    ASSERT_FALSE(zadnyOdkaz(pe));

    // B goes: A's branch point forgets it, C's mouth becomes a free start.
    stoka->SmazPotomka(b);
    EXPECT_TRUE(bod(a, 1)->GetOdbocky().empty());
    EXPECT_FALSE(bod(a, 1)->MaPriznak(LOM_ODBOCKA));
    EXPECT_EQ(bod(c, 0)->GetRecipient(), nullptr);
    EXPECT_TRUE(bod(c, 0)->MaPriznak(LOM_VOLNY_ZACATEK));
    odkazySouhlasi("route deleted");

    // The water network goes: nothing links the water material any more.
    projekt->SmazPotomka(voda);
    EXPECT_TRUE(zadnyOdkaz(pe));
    odkazySouhlasi("network deleted");

    // A goes with its joint point: its connections go with it.
    stoka->SmazPotomka(a);
    EXPECT_EQ(stoka->NajdiPotomka(L"A"), nullptr);
    for (const auto& [nazev, t] : stoka->GetPotomci())
        if (auto* p = dynamic_cast<CVyxPripojka*>(t)) {
            EXPECT_EQ(p->GetBodNapojeni(), nullptr) << nazev;
        }
    odkazySouhlasi("main route deleted");

    projekt->SmazPotomka(stoka);
    EXPECT_TRUE(zadnyOdkaz(kamenina));
    EXPECT_TRUE(projekt->GetPotomci().empty());
}

} // namespace
