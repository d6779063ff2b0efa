// Terrain records shared by the points of several routes at one place (a mouth, a crossing
// route's break point on another's terrain point, a route back at its own start), and the
// second terrain points' own records, through a save and an open.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"

#include <string>
#include <vector>

using namespace bodytest;

namespace {

CVyxTrasa* najdiTrasu(CVyxCut& projekt, const std::wstring& sit, const std::wstring& nazev)
{
    auto* s = dynamic_cast<CVyxSit*>(projekt.NajdiPotomka(sit));
    return s ? dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(nazev)) : nullptr;
}

} // namespace

class SdilenyTeren : public BodyTest {};

TEST_F(SdilenyTeren, PointsAtOnePlaceShareOneRecordAfterTheOpen)
{
    CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Stoka");
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {30, 0}, {60, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{30, 0}, {30, 20}});
    ASSERT_TRUE(bod(a, 1)->PridejOdbocku(bod(b, 0)));
    // D's break point stands on A's terrain point; C comes back to its own start.
    CVyxTerBod* t15 = terBod(bod(a, 0), 15, 0);
    ASSERT_NE(t15, nullptr);
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{15, -10}, {15, 0}, {15, 10}});
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{100, 0}, {120, 0}, {120, 20}, {100, 0}});
    ASSERT_EQ(bod(d, 1)->GetTer(), t15->GetTer());
    ASSERT_EQ(bod(c, 3)->GetTer(), bod(c, 0)->GetTer());
    bod(a, 1)->NastavTeren(0, 251.0, TER_UZIVATEL);
    t15->NastavTeren(1, 250.5, TER_UZIVATEL);
    bod(c, 0)->NastavTeren(0, 249.0, TER_UZIVATEL);
    // Second terrain points keep records of their own at the same places.
    bod(a, 1)->VytvorDruhyTerBod()->GetTer()->SetVyska(0, 248.75, TER_UZIVATEL);
    t15->VytvorDruhyTerBod()->GetTer()->SetVyska(1, 247.5, TER_UZIVATEL);
    // A break point with a second terrain point moved aside: its record goes along.
    CVyxTrasa* e = sLomy(trasa(s, L"E"), {{0, 100}, {20, 100}, {40, 100}});
    bod(e, 1)->VytvorDruhyTerBod()->GetTer()->SetVyska(0, 246.0, TER_UZIVATEL);
    ASSERT_TRUE(bod(e, 1)->Posun(cad::Point2d(20, 105)));
    ASSERT_TRUE(prompter->asked().empty());
    const std::size_t zaznamu = projekt->GetTereny().size();

    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    EXPECT_EQ(projekt->GetTereny().size(), zaznamu);
    a = najdiTrasu(*projekt, L"Stoka", L"A");
    b = najdiTrasu(*projekt, L"Stoka", L"B");
    c = najdiTrasu(*projekt, L"Stoka", L"C");
    d = najdiTrasu(*projekt, L"Stoka", L"D");
    e = najdiTrasu(*projekt, L"Stoka", L"E");
    ASSERT_TRUE(a && b && c && d && e);
    ASSERT_EQ(bod(a, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    CVyxTerBod* t = *bod(a, 0)->GetVlastniUsek()->GetBody().begin();

    // One record per place, the project's, whichever route's point asks.
    EXPECT_EQ(bod(b, 0)->GetTer(), bod(a, 1)->GetTer());
    EXPECT_EQ(bod(a, 1)->GetTer(), projekt->NajdiTer(cad::Point2d(30, 0)));
    EXPECT_EQ(bod(d, 1)->GetTer(), t->GetTer());
    EXPECT_EQ(bod(c, 3)->GetTer(), bod(c, 0)->GetTer());
    EXPECT_EQ(bod(b, 0)->GetVyskaTerenu(0), 251.0);
    EXPECT_EQ(bod(d, 1)->GetVyskaTerenu(1), 250.5);
    EXPECT_EQ(bod(c, 3)->GetVyskaTerenu(0), 249.0);
    // A change at one point is seen at the others.
    bod(b, 0)->NastavTeren(0, 252.0, TER_UZIVATEL);
    EXPECT_EQ(bod(a, 1)->GetVyskaTerenu(0), 252.0);

    // The second terrain points' records stay their own, at their owners' places.
    for (CVyxBod* vlastnik : std::vector<CVyxBod*>{bod(a, 1), t, bod(e, 1)}) {
        const CVyxDruhyTerBod* druhy = vlastnik->GetDruhyTerBod();
        ASSERT_NE(druhy, nullptr);
        EXPECT_NE(druhy->GetTer(), vlastnik->GetTer());
        EXPECT_TRUE(stejne(druhy->GetPoloha(), vlastnik->GetPoloha()));
        EXPECT_EQ(projekt->NajdiTer(druhy->GetPoloha()), vlastnik->GetTer());
    }
    EXPECT_EQ(bod(a, 1)->GetDruhyTerBod()->GetVyskaTerenu(0), 248.75);
    EXPECT_EQ(t->GetDruhyTerBod()->GetVyskaTerenu(1), 247.5);
    EXPECT_EQ(bod(e, 1)->GetDruhyTerBod()->GetVyskaTerenu(0), 246.0);
    EXPECT_TRUE(stejne(bod(e, 1)->GetPoloha(), {20, 105}));
}
