// The drawn profile as the project keeps it: a drawing and "Přenastavit" are changes to
// save, the automatic placement covers no drawn profile (a route without points before it
// counts with length 0, a connection never placed is passed over), a point is shown where
// the user moved the profile to, and a drawing that stops leaves no names of linked routes
// for the next one.
#include "ProfilFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Spolecny/VyxDraw.h"

#include "ui/Prompter.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace proftest;

namespace {

constexpr int ODPOVED_ANO_VSEM = 16;

// The sheet a profile covers from its insertion point: its paper length + 65 wide, the
// format's height high.
struct ListProfilu {
    double x1, y1, x2, y2;
};

ListProfilu listProfilu(CVyxTrasa* t)
{
    const CVyxRez& r = t->GetRez();
    const double delka = t->GetLomy().empty() ? 0.0 : t->GetKonecneStaniceni();
    const double sirka = delka * 1000.0 / r.m_iMeritkoX + 65.0;
    return {r.m_ZakladniBod.x, r.m_ZakladniBod.y, r.m_ZakladniBod.x + sirka, r.m_ZakladniBod.y + r.GetVyskaFormatu()};
}

bool listyKryji(const ListProfilu& a, const ListProfilu& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

std::string popisListu(CVyxTrasa* t)
{
    const ListProfilu l = listProfilu(t);
    return std::to_string(l.x1) + "," + std::to_string(l.y1) + " - " + std::to_string(l.x2) + "," +
           std::to_string(l.y2);
}

void posunReferenci(cad::Database& db, cad::ObjectId id, double x, double y)
{
    cad::BlockReference* r = nullptr;
    ASSERT_EQ(db.open(id, cad::OpenMode::Write, r), cad::Status::Success);
    r->setPosition({x, y, 0});
    r->close();
}

} // namespace

// The block's counter names the drawn block in the project file: a drawing that moves it
// is a change to save, and so is "Přenastavit" (the reference's place becomes the
// insertion point); "Posunout řez" changes the drawing only.
TEST_F(ProfilTest, DrawingAndResettingTheInsertionPointAreChangesToSave)
{
    // The water main's drawing changes nothing else: every level and height is set.
    r->GetRez().m_dSR = 245.0;
    projekt->ClearModified(0xFFFFFFFF);
    nakresli(r, false);
    ASSERT_EQ(r->GetPriponaBloku(), 1);
    EXPECT_NE(projekt->GetZmeny() & 0x7F, 0u) << "closing must offer to save the new counter";

    nakresli(a);

    const cad::ObjectId id = reference(blokRezu(a))[0];
    struct Pripad {
        int tlacitko;
        bool zmena;
    } pripady[] = {{4, false}, {2, true}};
    double x = 60.0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.tlacitko);
        projekt->ClearModified(0xFFFFFFFF);
        posunReferenci(db(), id, x, 1000);
        prompter.answer(p.tlacitko, false, L"Řez není umístěn v přednastaveném bodě");
        cad::BlockReference* ref = nullptr;
        EXPECT_TRUE(a->KontrolujPolohuRezu(ref));
        EXPECT_EQ((projekt->GetZmeny() & 0x7F) != 0, p.zmena);
        x += 10.0;
    }
    EXPECT_TRUE(blizko(a->GetRez().m_ZakladniBod.x, 70.0));
}

// A route without points placed before others in name order counts with length 0, as the
// layout counts it: the network's drawing goes on to the routes after it.
TEST_F(ProfilTest, ARouteWithoutPointsBeforeOthersIsPlacedWithLengthZero)
{
    CVyxTrasa* prazdna = trasa(stoka, L"Stoka AA", {});
    prazdna->GetRez().m_bUmisteniZname = 1;   // laid out once, with length 0
    prazdna->GetRez().m_ZakladniBod = {300, 1000};
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{200, 0}, {260, 0}});
    vysky(bod(c, 0), 248.0, NEZADANO, 250, 250);
    vysky(bod(c, 1), 247.5, NEZADANO, 250, 250);
    for (CVyxTrasa* t : {b, c}) {
        t->GetRez().m_bUmisteniZname = 0;
        t->GetRez().m_bAutomatickeUmisteni = 0;
    }
    prompter.answer(1, false, L"Nelze vykreslit řez Stoka AA");
    prompter.answer(ODPOVED_ANO_VSEM, false, L"Není definován vkládací bod pro řez Stoka B");
    closeModel();
    ZahajVykresleniRezu();
    EXPECT_NO_THROW(stoka->VykresliRez(0, 0));
    EXPECT_TRUE(a->IsRezVykreslen());
    EXPECT_TRUE(b->IsRezVykreslen());
    EXPECT_TRUE(c->IsRezVykreslen());
    // B right of the empty route (0 + 65), C right of B (20 m at 1:500 + 65).
    EXPECT_EQ(b->GetRez().m_ZakladniBod, cad::Point2d(300 + 65, 1000));
    EXPECT_EQ(c->GetRez().m_ZakladniBod, cad::Point2d(365 + 40 + 65, 1000));
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// A network made after the first one was drawn: its connection is never drawn (so never
// placed), and its route at 1:1000 is placed with "Ano všem". No placement puts a profile
// over the drawn one of the first network, nor over each other.
TEST_F(ProfilTest, ASecondNetworksProfilesAreNotPlacedOverADrawnOne)
{
    a->GetRez().m_ZakladniBod = {0, 0};
    nakresli(a);
    ASSERT_TRUE(a->IsRezVykreslen());

    CVyxSit* druha = sit(SIT_VODA, L"Vodovod 2");
    CVyxTrasa* rad = trasa(druha, L"Řad 2", {{0, -100}, {150, -100}});
    vysky(bod(rad, 0), 248.0, NEZADANO, 250, 250);
    vysky(bod(rad, 1), 247.0, NEZADANO, 250, 250);
    std::list<cad::Point2d> body{{1000, 1900}, {1000, 1880}};
    CVyxPripojka* pripojka = druha->PridejPripojku(bod(rad, 0), body);
    ASSERT_NE(pripojka, nullptr);
    ASSERT_EQ(druha->GetPotomci().begin()->second, pripojka) << "the connection comes first in name order";
    pripojka->GetRez().m_uPriznaky |= 0x8000;   // its profile is not drawn
    for (CVyxTrasa* t : {rad, static_cast<CVyxTrasa*>(pripojka)}) {
        t->GetRez().m_iMeritkoX = 1000;
        t->GetRez().m_bUmisteniZname = 0;
        t->GetRez().m_bAutomatickeUmisteni = 0;
    }
    prompter.answer(ODPOVED_ANO_VSEM, false, L"Není definován vkládací bod pro řez Řad 2");
    closeModel();
    ZahajVykresleniRezu();
    druha->VykresliRez(0, 0);
    ASSERT_TRUE(rad->IsRezVykreslen());
    EXPECT_FALSE(pripojka->IsRezVykreslen());
    EXPECT_FALSE(listyKryji(listProfilu(rad), listProfilu(a))) << popisListu(rad) << " over " << popisListu(a);
    if (pripojka->GetRez().m_bUmisteniZname) {
        EXPECT_FALSE(listyKryji(listProfilu(pripojka), listProfilu(a))) << popisListu(pripojka);
        EXPECT_FALSE(listyKryji(listProfilu(pripojka), listProfilu(rad))) << popisListu(pripojka);
    }
    const auto refs = reference(blokRezu(rad));
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(blizko(peek<cad::BlockReference>(refs[0])->position().y, rad->GetRez().m_ZakladniBod.y));

    // A route placed right of another that covers a drawn profile moves up past it.
    CVyxTrasa* dalsi = trasa(druha, L"Řad 3", {{0, -200}, {10, -200}});
    vysky(bod(dalsi, 0), 248.0, NEZADANO, 250, 250);
    vysky(bod(dalsi, 1), 247.0, NEZADANO, 250, 250);
    dalsi->GetRez().m_iMeritkoX = 1000;
    CVyxRez& r2 = rad->GetRez();
    CVyxRez& r3 = dalsi->GetRez();
    r2.m_ZakladniBod = {-150, 0};   // right of it, at x 65, the next profile lies on a's
    prompter.answer(ODPOVED_ANO_VSEM, false, L"Není definován vkládací bod pro řez Řad 3");
    nakresli(dalsi);
    ASSERT_TRUE(dalsi->IsRezVykreslen());
    EXPECT_EQ(r3.m_ZakladniBod, cad::Point2d(65, 271 + 10)) << "10 above a's sheet";
    EXPECT_FALSE(listyKryji(listProfilu(dalsi), listProfilu(a))) << popisListu(dalsi);
}

// "V řezu..." on a break point or a section marks the point in the profile where its block
// stands now, after the user moved it.
TEST_F(ProfilTest, APointIsShownWhereTheMovedProfileStands)
{
    nakresli(a);
    const CVyxRez& rez = a->GetRez();
    ASSERT_EQ(rez.m_ZakladniBod, cad::Point2d(0, 1000));
    const cad::ObjectId id = reference(blokRezu(a))[0];
    posunReferenci(db(), id, 500, 700);
    CVyxLomBod* lom = bod(a, 1);   // station 30, invert 247.85
    const double x = rez.XStaniceni(30.0, false) + 500.0;
    const double y = rez.YVysky(247.85, 30.0, false) + 700.0;
    ASSERT_TRUE(blizko(x, 625.0));
    struct Pripad {
        const char* co;
        std::function<void()> ukaz;
    } pripady[] = {
        {"break point", [&] { lom->ZvyrazniVRezu(2); }},
        {"section", [&] { lom->GetVlastniUsek()->UkazVRezu(true, 2); }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        SmazDocasnouGrafiku(true, true);
        p.ukaz();
        ASSERT_FALSE(host->transients().shown().empty());
        const auto* cara = dynamic_cast<const cad::Line*>(host->transients().shown().back().entity);
        ASSERT_NE(cara, nullptr);
        EXPECT_NEAR(cara->startPoint().x, x, 1e-6);
        EXPECT_NEAR(cara->startPoint().y, y, 1e-6);
        EXPECT_NEAR(cara->endPoint().x, x, 1e-6);
    }
    SmazDocasnouGrafiku(true, true);
}

// A drawing that stops at a point's labels (the connection mark cannot be made) leaves no
// names behind: the next drawing writes the linked route's name once.
TEST_F(ProfilTest, ADrawingThatStopsLeavesNoNamesForTheNext)
{
    std::list<cad::Point2d> body{{1030, 2000}, {1030, 1990}};
    ASSERT_NE(stoka->PridejPripojku(bod(a, 1), body), nullptr);
    a->GetRez().m_uPriznaky = 0x400;
    const cad::ObjectId znacka = g_pSettings->m_idBloku[rez::BLOK_ZNACKA_PRIPOJKY];
    g_pSettings->m_idBloku[rez::BLOK_ZNACKA_PRIPOJKY] = db().layerZero();   // no block
    closeModel();
    ZahajVykresleniRezu();
    EXPECT_EQ(enttest::messageOf([&] { a->VykresliRez(1, 1); }).rfind("Nelze vytvořit referenci bloku", 0), 0u);
    g_pSettings->m_idBloku[rez::BLOK_ZNACKA_PRIPOJKY] = znacka;
    nakresli(a);
    EXPECT_EQ(texty(kusyRezu(a), L"Stoka B").size(), 1u);
    EXPECT_TRUE(bod(a, 1)->GetNazvyVazeb().empty());
}

// The route-name switches an existing network's crossing labels lose in a drawing are a
// lasting change of that network, to save with the project.
TEST_F(ProfilTest, AnExistingNetworksLabelSwitchesClearedByTheDrawingAreMarked)
{
    plyn->SetPopisKrizeni(0xFF);
    projekt->ClearModified(0xFFFFFFFF);
    nakresli(a);
    ASSERT_TRUE(a->IsRezVykreslen());
    EXPECT_EQ(plyn->GetPopisKrizeni() & 0xC0, 0);
    EXPECT_NE(plyn->GetZmeny() & 0x7F, 0u);
}
