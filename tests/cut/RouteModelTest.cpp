// The route as the container of points, sections, casings and connections: the walks in
// route order and the teardown of a whole project.
#include <cstring>

#include "BodyFixture.h"

#include "_Cut/CVyxPodobjekty.h"

#include <gtest/gtest.h>

using namespace bodytest;

namespace {

struct Zaznamnik : CVyxBaseUsek::fceBaseBod {
    std::vector<const CVyxBod*> body;
    std::size_t stop = 1000;
    bool operator()(CVyxBod* bod) override
    {
        body.push_back(bod);
        return body.size() < stop;
    }
};

struct UsekyZaznamnik : CVyxBaseUsek::fceBaseUsek {
    std::vector<const CVyxUsek*> useky;
    bool operator()(CVyxUsek* usek) override
    {
        useky.push_back(usek);
        return true;
    }
};

} // namespace

class RouteModel : public BodyTest {};

TEST_F(RouteModel, WalksFollowRouteAndNameOrder)
{
    CVyxSit* s2 = sit(8, 0, L"Síť 2");
    CVyxSit* s1 = sit(8, 0, L"Síť 1");
    CVyxTrasa* b = sLomy(trasa(s1, L"B"), {{0, 100}, {10, 100}});
    CVyxTrasa* a = sLomy(trasa(s1, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* c = sLomy(trasa(s2, L"C"), {{0, 200}, {10, 200}});
    CVyxTerBod* t1 = terBod(bod(a, 0), 5, 0);
    CVyxTerBod* t2 = terBod(bod(a, 1), 15, 0);
    CVyxDruhyTerBod* d1 = t1->VytvorDruhyTerBod();
    CVyxDruhyTerBod* dLom = bod(a, 1)->VytvorDruhyTerBod();

    struct Case { uint32_t navstevy; std::vector<const CVyxBod*> body; };
    const Case cases[] = {
        {0x20, {bod(a, 0), bod(a, 1), bod(a, 2), bod(b, 0), bod(b, 1), bod(c, 0), bod(c, 1)}},
        {0x60, {bod(a, 0), t1, bod(a, 1), t2, bod(a, 2), bod(b, 0), bod(b, 1), bod(c, 0), bod(c, 1)}},
        {0xE0, {bod(a, 0), t1, d1, bod(a, 1), dLom, t2, bod(a, 2), bod(b, 0), bod(b, 1), bod(c, 0), bod(c, 1)}},
        {0x40, {t1, t2}},
        {0x80, {d1, dLom}},
    };
    for (const Case& k : cases) {
        Zaznamnik z;
        EXPECT_TRUE(projekt->ProjdiBody(z, k.navstevy)) << std::hex << k.navstevy;
        EXPECT_EQ(z.body, k.body) << std::hex << k.navstevy;
    }

    Zaznamnik tri;
    tri.stop = 3;
    EXPECT_FALSE(projekt->ProjdiBody(tri, 0x60));
    EXPECT_EQ(tri.body, (std::vector<const CVyxBod*>{bod(a, 0), t1, bod(a, 1)}));

    UsekyZaznamnik u;
    EXPECT_TRUE(s1->ProjdiUseky(u));
    EXPECT_EQ(u.useky, (std::vector<const CVyxUsek*>{bod(a, 0)->GetVlastniUsek(), bod(a, 1)->GetVlastniUsek(), bod(b, 0)->GetVlastniUsek()}));
}

// A project whose routes carry casings and connections joined at their points goes
// without leaving links behind (the sanitizer build checks the memory).
TEST_F(RouteModel, TeardownWithCasingsAndConnections)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Test M", m));
    m->PridejProfil(11);
    CVyxSit* s = sit(8, 0, L"Síť");
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    a->PriradMaterial(m);
    a->PriradProfil(m->NajdiProfil(11));
    auto* ch = new CVyxChranicka(a, bod(a, 0), bod(a, 2));
    a->GetChranicky().push_back(ch);
    bod(a, 0)->ZaregistrujChranicku(ch);
    bod(a, 2)->ZaregistrujChranicku(ch);

    // Connections named before and after the route: either may go first.
    for (const wchar_t* n : {L"0 první", L"Z poslední"}) {
        CVyxPripojka* p = pripojka(s, n);
        lom(p, 10, 0);
        lom(p, 10, 10);
        p->SetBodNapojeni(bod(a, 1));
        bod(a, 1)->PridejPripojku(p);
    }
    EXPECT_EQ(s->GetPocet(), 3);

    // Deleting the casing through the route: once, and the points forget it.
    CVyxChranicka* druha = new CVyxChranicka(a, bod(a, 1), bod(a, 2));
    a->GetChranicky().push_back(druha);
    bod(a, 1)->ZaregistrujChranicku(druha);
    bod(a, 2)->ZaregistrujChranicku(druha);
    a->SmazChranicku(druha);
    a->SmazChranicku(druha);   // not in the list any more: nothing happens
    EXPECT_EQ(a->GetChranicky().size(), 1u);
    EXPECT_EQ(bod(a, 1)->GetChranicky().count(druha), 0u);

    // Deleting one connection: the joint point lets it go.
    CVyxPripojka* prvni = static_cast<CVyxPripojka*>(s->NajdiPotomka(L"0 první"));
    s->SmazPotomka(prvni);
    EXPECT_EQ(bod(a, 1)->GetPripojky().size(), 1u);

    s->Smaz();   // the network, its route, casing and last connection
    EXPECT_EQ(projekt->GetPocet(), 0);
    EXPECT_FALSE(m->JePouzivan());
    EXPECT_FALSE(m->NajdiProfil(11)->JePouzivan()) << "the sections' and the route's links are gone";
}

TEST_F(RouteModel, DowncastOfPointsSectionsAndCasings)
{
    CVyxTrasa* a = sLomy(trasa(sit(8, 0, L"Síť"), L"A"), {{0, 0}, {10, 0}});
    CVyxLomBod* lom = bod(a, 0);
    CVyxTerBod* ter = terBod(lom, 5, 0);
    CVyxDruhyTerBod* druhy = ter->VytvorDruhyTerBod();
    CVyxUsek* usek = lom->GetVlastniUsek();
    CVyxChranicka ch(a, bod(a, 0), bod(a, 1));

    CVyxObj* obj = lom;
    EXPECT_EQ(PretypujObj<CVyxLomBod>(obj), lom);
    EXPECT_EQ(PretypujObj<CVyxTerBod>(obj), nullptr);
    obj = ter;
    EXPECT_EQ(PretypujObj<CVyxTerBod>(obj), ter);
    obj = druhy;
    EXPECT_EQ(PretypujObj<CVyxDruhyTerBod>(obj), druhy);
    EXPECT_EQ(PretypujObj<CVyxTerBod>(obj), nullptr) << "the kind chooses the second terrain point";
    obj = usek;
    EXPECT_EQ(PretypujObj<CVyxUsek>(obj), usek);
    EXPECT_EQ(PretypujObj<CVyxArcUsek>(obj), nullptr);
    obj = &ch;
    EXPECT_EQ(PretypujObj<CVyxChranicka>(obj), &ch);
}
