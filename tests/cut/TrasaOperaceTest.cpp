// Reversing, splitting and joining routes, and linking route ends to the routes they lie
// on: flags, links, sections, terrain layers, numbering, stations, interval lists, datum
// changes, casings, connections and the questions asked on the way.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSachta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

using namespace bodytest;

namespace {

class TrasaOperaceTest : public BodyTest {
protected:
    CVyxSit* stoky() { return sit(SIT_KAN_SPL, 0, L"Kanalizace"); }

    STblItem* polozka(int tabulka, const wchar_t* text)
    {
        return PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[std::size_t(tabulka)], text).first;
    }
    static std::vector<std::pair<double, std::wstring>> hranice(CVyxTrasa* t, int pas)
    {
        std::vector<std::pair<double, std::wstring>> v;
        for (const auto& [st, p] : t->GetSeznamUseku(pas))
            v.emplace_back(st, p ? p->GetText() : L"-");
        return v;
    }
    static std::vector<cad::Point2d> polohy(CVyxTrasa* t)
    {
        std::vector<cad::Point2d> v;
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(b->GetPoloha());
        return v;
    }
    // Every link of the route agrees with its list: neighbours, sections and their parent,
    // the end flag only at the end, start flags only at the start.
    static void ocekavejKonzistentni(CVyxTrasa* t)
    {
        const auto& lomy = t->GetLomy();
        std::size_t i = 0;
        for (auto it = lomy.begin(); it != lomy.end(); ++it, ++i) {
            CVyxLomBod* b = *it;
            const bool prvni = it == lomy.begin();
            const bool posledni = std::next(it) == lomy.end();
            EXPECT_EQ(b->GetTrasa(), t) << i;
            EXPECT_EQ(b->GetPredchozi(), prvni ? nullptr : *std::prev(it)) << i;
            EXPECT_EQ(b->GetDalsi(), posledni ? nullptr : *std::next(it)) << i;
            EXPECT_EQ(b->MaPriznak(LOM_KONEC), posledni) << i;
            if (!prvni) {
                EXPECT_FALSE(b->MaPriznak(LOM_ZACATEK)) << i;
            }
            if (posledni) {
                EXPECT_FALSE(b->MaUsek()) << i;
            } else {
                ASSERT_TRUE(b->MaUsek()) << i;
                EXPECT_EQ(b->GetVlastniUsek()->GetLomBod(), b) << i;
                EXPECT_EQ(b->GetVlastniUsek()->GetTrasa(), t) << i;
                EXPECT_NEAR(b->GetDalsi()->GetStaniceni(), b->GetStaniceni() + VzdalenostBodu(b, b->GetDalsi()), 1e-9);
            }
        }
        if (!lomy.empty()) {
            EXPECT_EQ(lomy.front()->GetStaniceni(), 0.0);
        }
    }
    // A casing between two points of the route, registered with both.
    static CVyxChranicka* chranicka(CVyxTrasa* t, CVyxBod* od, CVyxBod* po)
    {
        auto* c = new CVyxChranicka(t, od, po);
        od->ZaregistrujChranicku(c);
        po->ZaregistrujChranicku(c);
        t->GetChranicky().push_back(c);
        return c;
    }

    const std::wstring otazkaObratit = L".\nobrátit i stoku ";
    const std::wstring otazkaRozdelit = L".\nrozdělit a obrátit i stoku ";
};

// ---------------------------------------------------------------- reversing

TEST_F(TrasaOperaceTest, ReversingAFreeRouteTurnsEverythingThatHasADirection)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {30, 0}, {70, 0}, {100, 0}});
    CVyxLomBod* a = bod(t, 0);
    CVyxLomBod* b = bod(t, 1);
    CVyxLomBod* c = bod(t, 2);
    CVyxLomBod* d = bod(t, 3);
    a->NastavNiveletu(200.0, false, false, true);
    c->NastavNiveletu(201.0, false, false, true);
    c->NastavSpadiste(201.5, false, true, true);
    CVyxTerBod* t40 = terBod(b, 40, 0);
    CVyxTerBod* t60 = terBod(b, 60, 0);
    STblItem* asfalt = polozka(0, L"asfalt");
    STblItem* dlazba = polozka(0, L"dlažba");
    STblItem* trava = polozka(0, L"tráva");
    t->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    t->GetSeznamUseku(0).PridejUsek(30.0, dlazba);
    t->GetSeznamUseku(0).PridejUsek(70.0, trava);
    t->GetRez().m_dSR = 200.0;
    t->GetRez().m_LomySR = {{30.0, 5.0}};
    CVyxChranicka* ch = chranicka(t, b, c);
    // Terrain layers of the point and its second terrain point.
    b->NastavTeren(0, 250.0, TER_UZIVATEL);
    CVyxBod* druhy = b->VytvorDruhyTerBod();
    druhy->NastavTeren(0, 251.0, TER_INTERPOLACE);
    druhy->NastavTeren(1, 260.0, TER_UZIVATEL);
    druhy->GetTer()->SetVyska(2, 255.0, 0);   // a height without its flag
    // A typed height at the end keeps the derived one between typed heights both ways.
    d->NastavTeren(0, 249.0, TER_UZIVATEL);

    const double srPred[2] = {t->GetRez().GetSR(90.0), t->GetRez().GetSR(20.0)};
    ASSERT_TRUE(t->ObratStoku());

    EXPECT_EQ(t->GetLomy(), (CVyxTrasa::SeznamLomu{d, c, b, a}));
    ocekavejKonzistentni(t);
    EXPECT_TRUE(d->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_FALSE(a->MaPriznak(LOM_ZACATEK));
    EXPECT_DOUBLE_EQ(c->GetStaniceni(), 30.0);
    EXPECT_DOUBLE_EQ(a->GetStaniceni(), 100.0);
    // The section from 30 to 70 belongs to the point at 70 now, its terrain points sorted
    // from there.
    ASSERT_TRUE(c->MaUsek());
    const SadaTerBodu& sada = c->GetVlastniUsek()->GetBody();
    ASSERT_EQ(sada.size(), 2u);
    EXPECT_EQ(sada.front(), t60);
    EXPECT_EQ(sada.back(), t40);
    // Names follow the new order.
    EXPECT_EQ(d->GetJmeno(), L"Ša0");
    EXPECT_EQ(a->GetJmeno(), L"Ša3");
    // Levels stay with their points; at the drop point the pipe from 30 to 70, which
    // ended at the level, now starts there: level and drop change places.
    EXPECT_EQ(a->GetNiveleta(true), 200.0);
    EXPECT_EQ(c->GetUlozenaNiveleta(), 201.5);
    EXPECT_EQ(c->GetSpadiste(true), 201.0);
    // Intervals: the items that started at 0, 30 and 70 start at 70, 30 and 0.
    EXPECT_EQ(hranice(t, 0), (std::vector<std::pair<double, std::wstring>>{
                                 {0.0, L"tráva"}, {30.0, L"dlažba"}, {70.0, L"asfalt"}}));
    EXPECT_EQ(hranice(t, 1), (std::vector<std::pair<double, std::wstring>>{{0.0, L"-"}}));
    // Every place keeps its datum: station 10 now is station 90 before.
    EXPECT_DOUBLE_EQ(t->GetRez().GetSR(10.0), srPred[0]);
    EXPECT_DOUBLE_EQ(t->GetRez().GetSR(80.0), srPred[1]);
    EXPECT_DOUBLE_EQ(t->GetRez().m_dSR, 205.0);
    EXPECT_EQ(t->GetRez().m_LomySR, (std::map<double, double>{{70.0, -5.0}}));
    // The casing runs from its lower station again.
    EXPECT_EQ(ch->GetZacatek(), c);
    EXPECT_EQ(ch->GetKonec(), b);
    EXPECT_DOUBLE_EQ(ch->GetDelka(), 40.0);
    // Terrain layers changed places with the second terrain point's.
    EXPECT_EQ(b->GetVyskaTerenu(0), 251.0);
    EXPECT_EQ(b->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_EQ(druhy->GetVyskaTerenu(0), 250.0);
    EXPECT_EQ(druhy->GetPriznakTerenu(0), TER_UZIVATEL);
    EXPECT_EQ(b->GetVyskaTerenu(1), 260.0);
    EXPECT_EQ(druhy->GetVyskaTerenu(1), NEZADANO);
    EXPECT_EQ(druhy->GetPriznakTerenu(1), TER_ZADNA);
    EXPECT_EQ(b->GetVyskaTerenu(2), 255.0);
    EXPECT_EQ(b->GetPriznakTerenu(2), TER_UZIVATEL);

    // Twice reversed is the route as it was.
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(t->GetLomy(), (CVyxTrasa::SeznamLomu{a, b, c, d}));
    ocekavejKonzistentni(t);
    EXPECT_EQ(hranice(t, 0), (std::vector<std::pair<double, std::wstring>>{
                                 {0.0, L"asfalt"}, {30.0, L"dlažba"}, {70.0, L"tráva"}}));
    EXPECT_DOUBLE_EQ(t->GetRez().GetSR(20.0), srPred[1]);
    EXPECT_DOUBLE_EQ(t->GetRez().GetSR(90.0), srPred[0]);
    EXPECT_EQ(b->GetVyskaTerenu(0), 250.0);
}

// Every pipe keeps the levels at its two ends. At a point with a drop the incoming pipe
// ends at the level and the outgoing one starts at the drop; reversed, the two pipes
// change sides, and kept with the point the pipe (30,0)-(70,0) had 201.0 at the drop
// point before and 201.5 after. At the ends: the pipe from a start with a drop ends at
// that drop, and the new start leaves at the level the pipe ended at. A side route or a
// connection joined where the level changes reads the level: its pipe keeps its start.
TEST_F(TrasaOperaceTest, ReversingKeepsTheLevelsOfEveryPipe)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {30, 0}, {70, 0}, {100, 0}});
    CVyxTrasa* naZacatku = sLomy(trasa(s, L"Stoka B"), {{0, 0}, {0, -30}});
    CVyxTrasa* uSpadiste = sLomy(trasa(s, L"Stoka C"), {{70, 0}, {70, 30}});
    CVyxPripojka* pripojkaSpadiste = pripojka(s, L"Přípojka 1");
    sLomy(pripojkaSpadiste, {{70, 0}, {80, 10}});
    ASSERT_TRUE(bod(t, 0)->PridejOdbocku(bod(naZacatku, 0)));
    ASSERT_TRUE(bod(t, 2)->PridejOdbocku(bod(uSpadiste, 0)));
    bod(t, 2)->PridejPripojku(pripojkaSpadiste);
    ASSERT_EQ(pripojkaSpadiste->GetBodNapojeni(), bod(t, 2));
    // A drop at the start, as a split leaves one at the new route's start.
    bod(t, 0)->NastavUlozeneVysky(200.0, 199.7);
    bod(t, 1)->NastavUlozeneVysky(200.5, NEZADANO);
    bod(t, 2)->NastavUlozeneVysky(201.0, 201.5);
    bod(t, 3)->NastavUlozeneVysky(202.0, NEZADANO);
    for (CVyxTrasa* jina : {naZacatku, uSpadiste, static_cast<CVyxTrasa*>(pripojkaSpadiste)})
        bod(jina, 1)->NastavUlozeneVysky(203.0, NEZADANO);
    ASSERT_TRUE(bod(t, 0)->MaPriznak(LOM_SPADISTE));
    ASSERT_TRUE(bod(t, 2)->MaPriznak(LOM_SPADISTE));
    struct Trubka {
        cad::Point2d od, po;
        double zacatek, konec;
        bool operator==(const Trubka& o) const
        {
            return stejne(od, o.od) && stejne(po, o.po) && zacatek == o.zacatek && konec == o.konec;
        }
    };
    // Each pipe from its lower end to its upper one, in the route's order.
    auto trubky = [](CVyxTrasa* trasa) {
        std::vector<Trubka> v;
        for (CVyxLomBod* b : trasa->GetLomy())
            if (CVyxLomBod* dalsi = b->GetDalsi())
                v.push_back({b->GetPoloha(), dalsi->GetPoloha(), b->GetNiveletaOdtoku(true), dalsi->GetNiveleta(true)});
        return v;
    };
    auto obracene = [](std::vector<Trubka> v) {
        std::reverse(v.begin(), v.end());
        for (Trubka& t : v) {
            std::swap(t.od, t.po);
            std::swap(t.zacatek, t.konec);
        }
        return v;
    };
    const std::vector<Trubka> pred = trubky(t);
    std::vector<Trubka> jine;
    for (CVyxTrasa* jina : {naZacatku, uSpadiste, static_cast<CVyxTrasa*>(pripojkaSpadiste)})
        jine.push_back(trubky(jina).at(0));
    auto stejneJine = [&] {
        return trubky(naZacatku).at(0) == jine[0] && trubky(uSpadiste).at(0) == jine[1] &&
               trubky(pripojkaSpadiste).at(0) == jine[2];
    };

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_TRUE(trubky(t) == obracene(pred));
    EXPECT_TRUE(stejneJine());
    EXPECT_FALSE(t->GetPosledniBod()->MaPriznak(LOM_SPADISTE)) << "a route's end has no drop";
    EXPECT_EQ(t->GetPosledniBod()->GetSpadiste(true), NEZADANO);
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_TRUE(trubky(t) == pred);
    EXPECT_TRUE(stejneJine());
}

// A branch and a connection start at an inner point with a drop, their starts without drops
// of their own: the first reversal gives each the point's old level as its drop, so its
// pipe still starts there. Reversed back, that drop is the point's level again and goes;
// kept, the mouths held the swapped levels of the first reversal. A start without a level
// of its own (it reads the point's) keeps none: given the point's new level, it held a
// level after two reversals that it never had.
TEST_F(TrasaOperaceTest, ReversingTwiceGivesTheMouthsAtADropTheirLevelsBack)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {30, 0}, {70, 0}, {100, 0}});
    CVyxTrasa* odbocka = sLomy(trasa(s, L"Stoka C"), {{70, 0}, {70, 30}});
    CVyxTrasa* odbockaBez = sLomy(trasa(s, L"Stoka D"), {{70, 0}, {70, -30}});
    CVyxPripojka* pripojka1 = pripojka(s, L"Přípojka 1");
    sLomy(pripojka1, {{70, 0}, {80, 10}});
    CVyxPripojka* pripojka2 = pripojka(s, L"Přípojka 2");
    sLomy(pripojka2, {{70, 0}, {90, 10}});
    ASSERT_TRUE(bod(t, 2)->PridejOdbocku(bod(odbocka, 0)));
    ASSERT_TRUE(bod(t, 2)->PridejOdbocku(bod(odbockaBez, 0)));
    bod(t, 2)->PridejPripojku(pripojka1);
    bod(t, 2)->PridejPripojku(pripojka2);
    bod(t, 0)->NastavUlozeneVysky(247.0, NEZADANO);
    bod(t, 2)->NastavUlozeneVysky(247.8, 247.4);
    bod(t, 3)->NastavUlozeneVysky(248.5, NEZADANO);
    for (CVyxTrasa* jina : {odbocka, static_cast<CVyxTrasa*>(pripojka1)})
        bod(jina, 0)->NastavUlozeneVysky(247.8, NEZADANO);
    for (CVyxTrasa* jina : {odbockaBez, static_cast<CVyxTrasa*>(pripojka2)})
        bod(jina, 0)->NastavUlozeneVysky(NEZADANO, NEZADANO);
    struct Vysky {
        double niveleta, spadiste;
        bool priznak;
        bool operator==(const Vysky&) const = default;
    };
    auto vysky = [](CVyxLomBod* b) {
        return Vysky{b->GetUlozenaNiveleta(), b->GetSpadiste(true), b->MaPriznak(LOM_SPADISTE)};
    };
    const std::vector<CVyxTrasa*> jine{odbocka, pripojka1, odbockaBez, pripojka2};
    std::vector<Vysky> pred;
    for (CVyxTrasa* jina : jine)
        pred.push_back(vysky(bod(jina, 0)));
    ASSERT_TRUE(t->ObratStoku());
    for (CVyxTrasa* jina : jine)
        EXPECT_EQ(bod(jina, 0)->GetNiveletaOdtoku(true), 247.8) << jina->GetNazev();
    ASSERT_TRUE(t->ObratStoku());
    for (std::size_t i = 0; i < jine.size(); ++i) {
        const Vysky po = vysky(bod(jine[i], 0));
        EXPECT_TRUE(po == pred[i]) << jine[i]->GetNazev() << ": level " << po.niveleta << ", drop " << po.spadiste;
    }
}

// A reversal exchanges the heights of a point with those of its second terrain point at
// every point, the new end included (skipped there, the ends of a route reversed twice
// had their heights the other way round). A place another point shares keeps its heights
// (another route's start there stays as it was), and the point's second terrain point
// keeps its own.
TEST_F(TrasaOperaceTest, ReversingTwiceGivesBackTheTerrainAndChangesNoOtherRoute)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* jina = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {50, 40}});
    ASSERT_EQ(bod(jina, 0)->GetTer(), bod(t, 1)->GetTer());
    const std::vector<CVyxLomBod*> body(t->GetLomy().begin(), t->GetLomy().end());
    const double typ[3][2] = {{250.0, 251.0}, {248.0, 249.0}, {252.0, 253.0}};
    for (int i = 0; i < 3; ++i) {
        body[std::size_t(i)]->NastavTeren(0, typ[i][0], TER_UZIVATEL);
        body[std::size_t(i)]->VytvorDruhyTerBod()->NastavTeren(0, typ[i][1], TER_UZIVATEL);
    }
    auto vysky = [&body] {
        std::vector<std::pair<double, double>> v;
        for (CVyxLomBod* b : body)
            v.emplace_back(b->GetVyskaTerenu(0), b->GetDruhyTerBod()->GetVyskaTerenu(0));
        return v;
    };
    const auto pred = vysky();
    t->PrecislujLomy(nullptr);
    host.commandLine().clear();

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(vysky(), (std::vector<std::pair<double, double>>{{251.0, 250.0}, {248.0, 249.0}, {253.0, 252.0}}));
    EXPECT_EQ(bod(jina, 0)->GetVyskaTerenu(0), 248.0);
    EXPECT_EQ(host.commandLine().text(), L"\nObrácení trasy Stoka A: výšky terénu se s druhým terénním bodem "
                                         L"nevyměnily v místech, která sdílí i jiné body: Ša1.");
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(vysky(), pred);
    EXPECT_EQ(bod(jina, 0)->GetVyskaTerenu(0), 248.0);
}

// A second terrain point whose point stands on a shared record keeps its heights, but it
// now lies on the other stretch of its point: what it derived there is derived afresh. Past
// the last typed height after the first reversal it has none; back between two typed
// heights after the second it has its derived height again.
TEST_F(TrasaOperaceTest, ReversingDerivesTheSecondTerrainPointOfASharedPlaceOnItsNewStretch)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* jina = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {50, 40}});
    ASSERT_EQ(bod(jina, 0)->GetTer(), bod(t, 1)->GetTer());
    CVyxLomBod* sdileny = bod(t, 1);
    sdileny->NastavTeren(0, 248.0, TER_UZIVATEL);
    CVyxBod* druhy = sdileny->VytvorDruhyTerBod();
    bod(t, 2)->NastavTeren(0, 252.0, TER_UZIVATEL);
    t->PrepocitejTereny(0);
    using Teren = std::pair<double, int32_t>;
    const auto teren = [druhy] { return Teren{druhy->GetVyskaTerenu(0), druhy->GetPriznakTerenu(0)}; };
    ASSERT_EQ(teren(), (Teren{248.0, TER_INTERPOLACE}));

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(teren(), (Teren{NEZADANO, TER_ZADNA}));
    EXPECT_EQ(sdileny->GetVyskaTerenu(0), 248.0);
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(teren(), (Teren{248.0, TER_INTERPOLACE}));
    EXPECT_EQ(sdileny->GetPriznakTerenu(0), TER_UZIVATEL);
    EXPECT_EQ(bod(jina, 0)->GetVyskaTerenu(0), 248.0);
}

// A route's end records shared with other routes hold heights those routes derive. The
// start's anchors the stretch up to the first typed height; reversed, it stands past the
// last typed one, where nothing is derived: what it derived goes, and the new start's
// derived height anchors the stretch up to the first typed one. Reversed twice, the route
// has its heights again, and the other routes' records keep theirs throughout.
TEST_F(TrasaOperaceTest, ReversingDerivesTheHeightsAtTheEndsAsTheInterpolationDoes)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{0, -20}, {0, 0}, {0, 20}});
    CVyxTrasa* c = sLomy(trasa(s, L"Stoka C"), {{100, -20}, {100, 0}, {100, 20}});
    ASSERT_EQ(bod(b, 1)->GetTer(), bod(t, 0)->GetTer());
    ASSERT_EQ(bod(c, 1)->GetTer(), bod(t, 2)->GetTer());
    CVyxTerBod* t25 = terBod(bod(t, 0), 25, 0);
    CVyxTerBod* t75 = terBod(bod(t, 1), 75, 0);
    bod(t, 0)->NastavTeren(0, 250.0, TER_INTERPOLACE);
    bod(t, 1)->NastavTeren(0, 251.0, TER_UZIVATEL);
    bod(t, 2)->NastavTeren(0, 253.0, TER_INTERPOLACE);
    t->InterpolujTereny(0);
    ASSERT_EQ(t25->GetPriznakTerenu(0), TER_INTERPOLACE);
    ASSERT_DOUBLE_EQ(t25->GetVyskaTerenu(0), 250.5);
    ASSERT_EQ(t75->GetVyskaTerenu(0), NEZADANO);

    struct Vyska {
        double vyska;
        int32_t priznak;
        bool operator==(const Vyska&) const = default;
    };
    const auto vysky = [&] {
        std::vector<Vyska> v;
        for (const CVyxBod* x : std::initializer_list<const CVyxBod*>{t25, t75, bod(b, 1), bod(c, 1), bod(t, 1)})
            v.push_back({x->GetVyskaTerenu(0), x->GetPriznakTerenu(0)});
        return v;
    };
    const std::vector<Vyska> pred = vysky();
    ASSERT_TRUE(t->ObratStoku());
    ASSERT_EQ(t->GetLomy().front()->GetTer(), bod(c, 1)->GetTer());
    EXPECT_EQ(t25->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(t25->GetPriznakTerenu(0), TER_ZADNA);
    EXPECT_EQ(t75->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_DOUBLE_EQ(t75->GetVyskaTerenu(0), 252.0);
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), 251.0);
    EXPECT_EQ(bod(b, 1)->GetVyskaTerenu(0), 250.0);
    EXPECT_EQ(bod(b, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_EQ(bod(c, 1)->GetVyskaTerenu(0), 253.0);
    EXPECT_EQ(bod(c, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_TRUE(vysky() == pred) << "t25 " << t25->GetVyskaTerenu(0) << ", t75 " << t75->GetVyskaTerenu(0);
}

// A last stretch shorter than 5 cm meets the one before it at the new start: the one
// before stays (with the warning) and takes station 0. A hair after 0, the list had no
// start, and removing the first point then emptied it: the removal threw, and so did the
// open's repair of a file holding such a route.
TEST_F(TrasaOperaceTest, ReversingKeepsTheStartBoundaryWhenTheLastStretchIsShort)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka K"), {{0, 0}, {50, 0}, {100, 0}});
    STblItem* asfalt = polozka(0, L"asfalt");
    STblItem* dlazba = polozka(0, L"dlažba");
    STblItem* trava = polozka(0, L"tráva");
    t->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    t->GetSeznamUseku(0).GetHranice().emplace(60.0, dlazba);
    t->GetSeznamUseku(0).GetHranice().emplace(99.97, trava);

    prompter->answer(ui::IdOk, false, L"Nelze přidat úsek kratší než 5 cm");
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(hranice(t, 0), (std::vector<std::pair<double, std::wstring>>{{0.0, L"dlažba"}, {40.0, L"asfalt"}}));
    EXPECT_EQ(hranice(t, 1), (std::vector<std::pair<double, std::wstring>>{{0.0, L"-"}}));

    // The first 50 m go; what remains lay under "asfalt" (from 40 on), which now labels it
    // from the start.
    ASSERT_TRUE(t->OdstranLom(bod(t, 0)));
    EXPECT_EQ(hranice(t, 0), (std::vector<std::pair<double, std::wstring>>{{0.0, L"asfalt"}}));
}

// A boundary a little beyond the end (the route shortened under it, as a merge of
// coincident records does) labels nothing: mirrored, it falls before the start.
TEST_F(TrasaOperaceTest, ReversingABoundaryBeyondTheEndStartsNothingBeforeTheStart)
{
    CVyxTrasa* t = sLomy(trasa(stoky(), L"Stoka A"), {{0, 0}, {60, 0}, {100, 0}});
    STblItem* asfalt = polozka(0, L"asfalt");
    STblItem* dlazba = polozka(0, L"dlažba");
    STblItem* trava = polozka(0, L"tráva");
    auto& h = t->GetSeznamUseku(0).GetHranice();
    h[0.0] = asfalt;
    h[60.0] = dlazba;
    h[100.07] = trava;
    // The item beyond the end meets the one that ran to the end at the new start.
    prompter->answer(ui::IdOk, false, L"Nelze přidat úsek kratší než 5 cm");

    ASSERT_TRUE(t->ObratStoku());

    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(hranice(t, 0), (std::vector<std::pair<double, std::wstring>>{{0.0, L"dlažba"}, {40.0, L"asfalt"}}));
}

TEST_F(TrasaOperaceTest, ReversingRefusesInconsistentBranchLinksAtTheEnd)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxLomBod* konec = bod(t, 2);
    konec->SetPriznaky(konec->GetPriznaky() | LOM_ODBOCKA);   // a branch point without branches
    prompter->answer(ui::IdOk, false, L"označen jako odbočka");
    EXPECT_FALSE(t->ObratStoku());
    EXPECT_EQ(t->GetLomy().back(), konec);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// The sewer T flows into the last point R of the sewer B.
TEST_F(TrasaOperaceTest, ReversingASewerThatFlowsIntoTheEndOfAnother)
{
    for (const bool ano : {false, true}) {
        SCOPED_TRACE(ano);
        CVyxSit* s = sit(SIT_KAN_SPL, 0, ano ? L"Ano" : L"Ne");
        CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{0, 0}, {50, 0}});
        CVyxTrasa* t = sLomy(trasa(s, L"Stoka T"), {{50, 0}, {50, 40}});
        CVyxLomBod* r = bod(b, 1);
        CVyxLomBod* usti = bod(t, 0);
        r->NastavNiveletu(180.0, false, false, true);
        r->PridejOdbocku(usti);
        ASSERT_TRUE(usti->MaPriznak(LOM_USTI));

        prompter->answer(ano ? ui::IdYes : ui::IdNo, false,
                         L"Obracená stoka Stoka T je zaústěna do stoky Stoka B" + otazkaObratit +
                             L"Stoka B?\nNE - odbočka bude zrušena.");
        ASSERT_TRUE(t->ObratStoku());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(prompter->asked().back().title, L"VyxCut pro BricsCad");
        ocekavejKonzistentni(t);
        ocekavejKonzistentni(b);
        EXPECT_EQ(t->GetPosledniBod(), usti);
        EXPECT_FALSE(usti->MaPriznak(LOM_ZACATEK));
        EXPECT_EQ(usti->GetRecipient(), nullptr);
        // The old mouth stores the level it showed.
        EXPECT_EQ(usti->GetUlozenaNiveleta(), 180.0);
        if (!ano) {
            EXPECT_EQ(b->GetPosledniBod(), r);
            EXPECT_TRUE(r->GetOdbocky().empty());
            EXPECT_FALSE(r->MaPriznak(LOM_ODBOCKA));
            EXPECT_TRUE(usti->GetOdbocky().empty());
        } else {
            // B is turned too and now flows into the reversed sewer.
            EXPECT_EQ(b->PrvniLomBod(), r);
            EXPECT_TRUE(r->MaPriznak(LOM_USTI));
            EXPECT_FALSE(r->MaPriznak(LOM_VOLNY_ZACATEK));
            EXPECT_EQ(r->GetRecipient(), usti);
            EXPECT_EQ(usti->GetOdbocky(), std::vector<CVyxLomBod*>{r});
            EXPECT_TRUE(usti->MaPriznak(LOM_ODBOCKA));
            EXPECT_TRUE(r->GetOdbocky().empty());
        }
    }
}

// The sewer T flows into an inner point R of the sewer B.
TEST_F(TrasaOperaceTest, ReversingASewerThatFlowsIntoAnInnerPointOfAnother)
{
    for (const bool ano : {false, true}) {
        SCOPED_TRACE(ano);
        CVyxSit* s = sit(SIT_KAN_SPL, 0, ano ? L"Ano" : L"Ne");
        CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{0, 0}, {50, 0}, {100, 0}});
        CVyxTrasa* t = sLomy(trasa(s, L"Stoka T"), {{50, 0}, {50, 40}});
        CVyxLomBod* r = bod(b, 1);
        CVyxLomBod* usti = bod(t, 0);
        r->PridejOdbocku(usti);

        prompter->answer(ano ? ui::IdYes : ui::IdNo, false,
                         L"Obracená stoka Stoka T je zaústěna do stoky Stoka B" + otazkaRozdelit +
                             L"Stoka B?\nNE - odbočka bude zrušena.");
        if (ano)
            prompter->answer(ui::IdOk, false, L"Byla vytvořena nová trasa Stoka 1 rozdělení trasy Stoka B");
        ASSERT_TRUE(t->ObratStoku());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        ocekavejKonzistentni(t);
        ocekavejKonzistentni(b);
        if (!ano) {
            EXPECT_EQ(s->GetPocet(), 2);
            EXPECT_EQ(b->GetLomy().size(), 3u);
            EXPECT_TRUE(r->GetOdbocky().empty());
            continue;
        }
        EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Information);
        ASSERT_EQ(s->GetPocet(), 3);
        auto* n = dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(L"Stoka 1"));
        ASSERT_NE(n, nullptr);
        ocekavejKonzistentni(n);
        // B, cut at R, is turned: both parts flow into the reversed sewer's last point.
        EXPECT_EQ(polohy(b), (std::vector<cad::Point2d>{{50, 0}, {0, 0}}));
        EXPECT_EQ(polohy(n), (std::vector<cad::Point2d>{{50, 0}, {100, 0}}));
        EXPECT_EQ(b->PrvniLomBod(), r);
        EXPECT_EQ(usti->GetOdbocky(), (std::vector<CVyxLomBod*>{n->PrvniLomBod(), r}));
        for (CVyxLomBod* p : usti->GetOdbocky()) {
            EXPECT_EQ(p->GetRecipient(), usti);
            EXPECT_TRUE(p->MaPriznak(LOM_USTI));
        }
        EXPECT_TRUE(r->GetOdbocky().empty());
        EXPECT_FALSE(r->MaPriznak(LOM_ODBOCKA));
    }
}

TEST_F(TrasaOperaceTest, ReversingAlongARingAsksAboutEachRouteOnce)
{
    // T flows into B's end and B into T's end: turning T turns B, whose old start then
    // flows into a route already turned, and nothing more is asked.
    CVyxSit* s = stoky();
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{0, 0}, {50, 0}});
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka T"), {{50, 0}, {0, 0}});
    bod(b, 1)->PridejOdbocku(bod(t, 0));
    bod(t, 1)->PridejOdbocku(bod(b, 0));
    prompter->answer(ui::IdYes, false, L"Stoka B?");
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    ocekavejKonzistentni(t);
    ocekavejKonzistentni(b);

    // A sewer that flows into an inner point of itself: nothing to ask, the link goes.
    CVyxTrasa* smycka = sLomy(trasa(s, L"Stoka S"), {{0, 100}, {50, 100}, {50, 150}, {0, 100.001}});
    bod(smycka, 1)->PridejOdbocku(bod(smycka, 0));
    ASSERT_TRUE(smycka->ObratStoku());
    ocekavejKonzistentni(smycka);
    EXPECT_TRUE(bod(smycka, 2)->GetOdbocky().empty());
    EXPECT_EQ(bod(smycka, 3)->GetRecipient(), nullptr);
}

TEST_F(TrasaOperaceTest, ReversingAlongARingKeepsTheSplitOffPartAsItIs)
{
    // T flows into B's inner point, B into C's end and C into B's end: turning T splits B;
    // the chain comes round to B's downstream part, which is to be joined at T's end as it
    // runs. Turned by C, its first point stood elsewhere, still flowing into C.
    CVyxSit* s = stoky();
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka T"), {{50, 0}, {50, 40}});
    CVyxTrasa* c = sLomy(trasa(s, L"Stoka C"), {{100, 0}, {100, -50}, {0, -50}, {0, 0}});
    bod(b, 1)->PridejOdbocku(bod(t, 0));
    bod(c, 3)->PridejOdbocku(bod(b, 0));
    bod(b, 2)->PridejOdbocku(bod(c, 0));
    ui::ScriptedPrompter ano([](const ui::Question&) { return ui::Answer{ui::IdYes, false}; });
    ASSERT_TRUE(t->ObratStoku());
    ASSERT_EQ(s->GetPocet(), 4);
    auto* n = dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(L"Stoka 1"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(polohy(n), (std::vector<cad::Point2d>{{50, 0}, {100, 0}}));
    EXPECT_EQ(n->PrvniLomBod()->GetRecipient(), t->GetPosledniBod());
    for (CVyxTrasa* r : {b, t, c, n}) {
        ocekavejKonzistentni(r);
        for (CVyxLomBod* p : r->GetLomy()) {
            if (CVyxLomBod* recipient = p->GetRecipient()) {
                const auto& odbocky = recipient->GetOdbocky();
                EXPECT_NE(std::find(odbocky.begin(), odbocky.end(), p), odbocky.end()) << p->GetJmeno();
                EXPECT_TRUE(stejne(p->GetPoloha(), recipient->GetPoloha())) << p->GetJmeno();
            }
            for (CVyxLomBod* usti : p->GetOdbocky())
                EXPECT_EQ(usti->GetRecipient(), p) << p->GetJmeno();
        }
    }
}

TEST_F(TrasaOperaceTest, ReversingADeepChainOfMouthsTerminates)
{
    // Route i starts at the end of route i+1: turning the first turns them all.
    constexpr int POCET = 1500;
    CVyxSit* s = stoky();
    std::vector<CVyxTrasa*> trasy;
    for (int i = 0; i < POCET; ++i) {
        wchar_t nazev[16];
        std::swprintf(nazev, 16, L"Stoka %05d", i);
        trasy.push_back(sLomy(trasa(s, nazev), {{double(i + 1), 0}, {double(i), 0}}));
    }
    for (int i = 0; i + 1 < POCET; ++i)
        bod(trasy[std::size_t(i + 1)], 1)->PridejOdbocku(bod(trasy[std::size_t(i)], 0));
    int otazek = 0;
    ui::ScriptedPrompter ano([&](const ui::Question&) {
        ++otazek;
        return ui::Answer{ui::IdYes, false};
    });
    ASSERT_TRUE(trasy[0]->ObratStoku());
    EXPECT_EQ(otazek, POCET - 1);
    for (int i = 0; i < POCET; ++i) {
        CVyxTrasa* t = trasy[std::size_t(i)];
        ASSERT_EQ(t->PrvniLomBod()->GetPoloha().x, double(i)) << i;
        // Each flows into the end of the route before it now.
        EXPECT_EQ(t->PrvniLomBod()->GetRecipient(), i > 0 ? trasy[std::size_t(i - 1)]->GetPosledniBod() : nullptr)
            << i;
    }
    ocekavejKonzistentni(trasy[POCET / 2]);
}

// ---------------------------------------------------------------- splitting

TEST_F(TrasaOperaceTest, SplittingAtAGivenPoint)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {40, 0}, {100, 0}});
    t->NastavPopis(L"Hlavní");
    t->NastavSO(L"SO 301");
    CVyxLomBod* a = bod(t, 0);
    CVyxLomBod* r = bod(t, 1);
    CVyxLomBod* c = bod(t, 2);
    r->NastavNiveletu(201.0, false, false, true);
    r->NastavSpadiste(201.8, false, true, true);
    ASSERT_TRUE(r->MaPriznak(LOM_SPADISTE));
    CVyxTerBod* t70 = terBod(r, 70, 0);
    CVyxUsek* usekR = r->GetVlastniUsek();
    STblItem* asfalt = polozka(0, L"asfalt");
    t->GetSeznamUseku(0).PridejUsek(20.0, asfalt);
    t->GetSeznamUseku(0).PridejUsek(60.0, polozka(0, L"dlažba"));
    t->GetSeznamUseku(1).PridejUsek(10.0, polozka(1, L"parcela 1"));
    t->GetSeznamUseku(1).PridejUsek(40.0, polozka(1, L"parcela 2"));
    // Casings: one before the split, one after it (from the split point), one across it.
    CVyxChranicka* pred = chranicka(t, a, r);
    CVyxChranicka* za = chranicka(t, r, t70);
    CVyxChranicka* pres = chranicka(t, a, c);
    pres->SetName(L"ocel");

    CVyxTrasa* n = t->RozdelTrasu(r, true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetNazev(), L"Stoka 1");
    EXPECT_EQ(n->GetPopis(), L"Hlavní");
    EXPECT_EQ(n->GetSO(), L"SO 301");
    EXPECT_EQ(s->NajdiPotomka(L"Stoka 1"), n);
    ocekavejKonzistentni(t);
    ocekavejKonzistentni(n);
    EXPECT_EQ(t->GetLomy(), (CVyxTrasa::SeznamLomu{a, r}));
    ASSERT_EQ(n->GetLomy().size(), 2u);
    CVyxLomBod* q = n->PrvniLomBod();
    EXPECT_EQ(n->GetPosledniBod(), c);
    EXPECT_TRUE(q->GetPoloha().isEqualTo(r->GetPoloha()));
    // The new start flows into the split point, which is the old route's end.
    EXPECT_EQ(q->GetRecipient(), r);
    EXPECT_TRUE(q->MaPriznak(LOM_USTI));
    EXPECT_EQ(r->GetOdbocky(), std::vector<CVyxLomBod*>{q});
    EXPECT_TRUE(r->MaPriznak(LOM_KONEC));
    EXPECT_TRUE(r->MaPriznak(LOM_ODBOCKA));
    // The section that began at the split point begins at the new start, with its terrain.
    EXPECT_EQ(q->GetVlastniUsek(), usekR);
    EXPECT_EQ(t70->GetTrasa(), n);
    EXPECT_DOUBLE_EQ(c->GetStaniceni(), 60.0);
    // The drop moved to the new start; the split point has none.
    EXPECT_EQ(q->GetUlozenaNiveleta(), 201.0);
    EXPECT_EQ(q->GetSpadiste(true), 201.8);
    EXPECT_TRUE(q->MaPriznak(LOM_SPADISTE));
    EXPECT_FALSE(r->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(r->GetSpadiste(true), NEZADANO);
    // The boundaries from the split point (40) on label the new route, which starts with
    // the item in force there; a boundary at the split point labels its start.
    using Hranice = std::vector<std::pair<double, std::wstring>>;
    EXPECT_EQ(hranice(t, 0), (Hranice{{0.0, L"-"}, {20.0, L"asfalt"}}));
    EXPECT_EQ(hranice(n, 0), (Hranice{{0.0, L"asfalt"}, {20.0, L"dlažba"}}));
    EXPECT_EQ(hranice(t, 1), (Hranice{{0.0, L"-"}, {10.0, L"parcela 1"}}));
    EXPECT_EQ(hranice(n, 1), (Hranice{{0.0, L"parcela 2"}}));
    EXPECT_EQ(hranice(t, 2), (Hranice{{0.0, L"-"}}));
    EXPECT_EQ(hranice(n, 2), (Hranice{{0.0, L"-"}}));
    // Casings follow the route their ends lie on; the one across the split is cut there.
    EXPECT_EQ(t->GetChranicky(), (std::vector<CVyxChranicka*>{pred, pres}));
    EXPECT_EQ(pres->GetZacatek(), a);
    EXPECT_EQ(pres->GetKonec(), r);
    ASSERT_EQ(n->GetChranicky().size(), 2u);
    EXPECT_EQ(n->GetChranicky()[0], za);
    EXPECT_EQ(za->GetZacatek(), q);
    EXPECT_EQ(za->GetKonec(), t70);
    EXPECT_EQ(za->GetTrasa(), n);
    CVyxChranicka* dil = n->GetChranicky()[1];
    EXPECT_EQ(dil->GetZacatek(), q);
    EXPECT_EQ(dil->GetKonec(), c);
    EXPECT_EQ(std::wstring(dil->GetName()), L"ocel");
    EXPECT_TRUE(q->GetChranicky().count(za) && q->GetChranicky().count(dil));
    EXPECT_TRUE(r->GetChranicky().count(pres) && !r->GetChranicky().count(za));
    EXPECT_TRUE(c->GetChranicky().count(dil) && !c->GetChranicky().count(pres));
    EXPECT_DOUBLE_EQ(dil->GetDelka(), 60.0);
}

TEST_F(TrasaOperaceTest, SplittingRefusals)
{
    CVyxSit* s = stoky();
    CVyxTrasa* kratka = sLomy(trasa(s, L"Stoka K"), {{0, 0}, {10, 0}});
    prompter->answer(ui::IdOk, false, L"Rozdělit lze trasu se třemi a více lomy");
    EXPECT_EQ(kratka->RozdelTrasu(bod(kratka, 1), true), nullptr);
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Information);

    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(zpravaVyjimky([&] { t->RozdelTrasu(nullptr, true); }), "Nelze rozdělit trasu, bod k rosělění je NULL");
    // Only an inner point of the route divides it.
    for (CVyxLomBod* b : {bod(t, 0), bod(t, 2), bod(kratka, 0)})
        EXPECT_EQ(t->RozdelTrasu(b, true), nullptr);
    EXPECT_EQ(t->GetLomy().size(), 3u);
    EXPECT_EQ(s->GetPocet(), 2);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

TEST_F(TrasaOperaceTest, SplittingAtAPickedNode)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    auto& vstup = host.editor().script();
    // Esc picks nothing; a pick near the first point snaps to the nearest inner point.
    vstup.cancel();
    EXPECT_EQ(t->RozdelTrasu(nullptr, false), nullptr);
    vstup.point(1, 1);
    CVyxTrasa* n = t->RozdelTrasu(nullptr, false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(polohy(t), (std::vector<cad::Point2d>{{0, 0}, {10, 0}}));
    EXPECT_EQ(polohy(n), (std::vector<cad::Point2d>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_TRUE(vstup.empty());
}

// ---------------------------------------------------------------- joining

// Terrain heights derived across the split point: past the old route's last typed height
// nothing is derived, the new route's first point anchors what follows it, and the join
// derives the stretch through the joint again. A typed height at the split point bounds
// the stretches already: nothing changes.
TEST_F(TrasaOperaceTest, SplittingAndJoiningBackDeriveTheTerrainAcrossTheSplitPoint)
{
    struct Pripad {
        double typovana;                 // at the split point, NEZADANO for none
        double poRozdeleni[5];           // layer 0 at 0, 20, 40 (old route), 40, 60 (new)
        double poSpojeni[4];             // at 0, 20, 40, 60
    };
    const Pripad pripady[] = {
        {NEZADANO, {250.0, NEZADANO, 254.0, 254.0, 256.0}, {250.0, 252.0, 254.0, 256.0}},
        {253.0, {250.0, 251.5, 253.0, 253.0, 255.5}, {250.0, 251.5, 253.0, 255.5}},
    };
    CVyxSit* s = stoky();
    int cislo = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.typovana);
        CVyxTrasa* t = sLomy(trasa(s, L"Stoka " + std::to_wstring(++cislo)), {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}});
        bod(t, 0)->NastavTeren(0, 250.0, TER_UZIVATEL);
        bod(t, 4)->NastavTeren(0, 258.0, TER_UZIVATEL);
        if (p.typovana != NEZADANO)
            bod(t, 2)->NastavTeren(0, p.typovana, TER_UZIVATEL);
        t->PrepocitejTereny(0);
        CVyxLomBod* r = bod(t, 2);

        CVyxTrasa* n = t->RozdelTrasu(r, true);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(t->GetLomy().size(), 3u);
        ASSERT_EQ(n->GetLomy().size(), 3u);
        const CVyxBod* poRozdeleni[5] = {bod(t, 0), bod(t, 1), bod(t, 2), bod(n, 0), bod(n, 1)};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(poRozdeleni[i]->GetVyskaTerenu(0), p.poRozdeleni[i], 1e-9) << i;
        EXPECT_EQ(bod(t, 1)->GetPriznakTerenu(0), p.typovana == NEZADANO ? TER_ZADNA : TER_INTERPOLACE);

        ASSERT_TRUE(SpojTrasy(t, n));
        ASSERT_EQ(t->GetLomy().size(), 5u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(bod(t, i)->GetVyskaTerenu(0), p.poSpojeni[i], 1e-9) << i;
        EXPECT_EQ(bod(t, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
    }
}

TEST_F(TrasaOperaceTest, JoiningCarriesPointsLinksIntervalsAndCasings)
{
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{50, 0}, {80, 0}, {100, 0}});
    CVyxTrasa* c = sLomy(trasa(s, L"Stoka C", L"Šc"), {{50, 0}, {50, 30}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{50, 0}, {60, 10}});
    CVyxLomBod* pb = bod(a, 1);
    CVyxLomBod* q = bod(b, 0);
    q->PridejPripojku(p);
    bod(c, 0)->NastavNiveletu(189.0, false, false, true);
    bod(c, 0)->NastavSpadiste(190.0, false, true, true);
    q->PridejOdbocku(bod(c, 0));
    q->NastavNiveletu(185.0, false, false, true);
    q->NastavSpadiste(185.5, false, true, true);
    STblItem* asfalt = polozka(0, L"asfalt");
    STblItem* dlazba = polozka(0, L"dlažba");
    a->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    b->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    b->GetSeznamUseku(0).PridejUsek(20.0, dlazba);
    b->GetSeznamUseku(1).PridejUsek(10.0, polozka(1, L"123/4"));
    CVyxChranicka* ch = chranicka(b, q, bod(b, 1));
    CVyxUsek* usekQ = q->GetVlastniUsek();
    CVyxLomBod* b1 = bod(b, 1);

    ASSERT_TRUE(SpojTrasy(a, b));
    EXPECT_EQ(s->NajdiPotomka(L"Stoka B"), nullptr);
    ocekavejKonzistentni(a);
    EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {50, 0}, {80, 0}, {100, 0}}));
    EXPECT_EQ(pb->GetVlastniUsek(), usekQ);
    EXPECT_EQ(usekQ->GetTrasa(), a);
    EXPECT_DOUBLE_EQ(a->GetKonecneStaniceni(), 100.0);
    // The common point takes the drop, the branch and the connection of B's start.
    EXPECT_EQ(pb->GetSpadiste(true), 185.5);
    EXPECT_EQ(bod(c, 0)->GetRecipient(), pb);
    EXPECT_EQ(bod(c, 0)->GetSpadiste(true), 190.0);
    EXPECT_EQ(pb->GetOdbocky(), std::vector<CVyxLomBod*>{bod(c, 0)});
    EXPECT_EQ(p->GetBodNapojeni(), pb);
    EXPECT_EQ(pb->GetPripojky().count(p), 1u);
    // B's names are renumbered with A's prefix.
    EXPECT_EQ(b1->GetJmeno(), L"Ša2");
    // Intervals continue: the same item at the joint is not repeated.
    EXPECT_EQ(hranice(a, 0), (std::vector<std::pair<double, std::wstring>>{{0.0, L"asfalt"}, {70.0, L"dlažba"}}));
    EXPECT_EQ(hranice(a, 1),
              (std::vector<std::pair<double, std::wstring>>{{0.0, L"-"}, {60.0, L"123/4"}}));
    // B's casing is A's and its end at B's start is the common point.
    EXPECT_EQ(a->GetChranicky(), std::vector<CVyxChranicka*>{ch});
    EXPECT_EQ(ch->GetTrasa(), a);
    EXPECT_EQ(ch->GetZacatek(), pb);
    EXPECT_DOUBLE_EQ(ch->GetDelka(), 30.0);
}

// A's last stretch shorter than 5 cm (a boundary picked at its very end): B's first item
// labels B's first stretch from the joint on, as a reversal lets the longer stretch win.
TEST_F(TrasaOperaceTest, JoiningAfterAShortLastStretchKeepsTheFirstItemOfB)
{
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{50, 0}, {80, 0}, {100, 0}});
    STblItem* asfalt = polozka(0, L"asfalt");
    STblItem* dlazba = polozka(0, L"dlažba");
    STblItem* trava = polozka(0, L"tráva");
    auto& h = a->GetSeznamUseku(0).GetHranice();
    h[0.0] = asfalt;
    h.emplace(49.97, trava);
    b->GetSeznamUseku(0).GetHranice()[0.0] = dlazba;
    b->GetSeznamUseku(0).PridejUsek(20.0, asfalt);

    ASSERT_TRUE(SpojTrasy(a, b));
    EXPECT_EQ(prompter->asked().size(), 0u);
    EXPECT_EQ(hranice(a, 0), (std::vector<std::pair<double, std::wstring>>{
                                 {0.0, L"asfalt"}, {50.0, L"dlažba"}, {70.0, L"asfalt"}}));
}

// B's first point lies 2 cm from A's last one: the joint stands on a terrain record of its
// own, as routes drawn by hand meet.
TEST_F(TrasaOperaceTest, JoiningHandsWhatTheUserMadeAtBsStartToTheJoint)
{
    // A water main: its break points have no manhole until the user gives them one.
    CVyxSit* s = sit(SIT_VODA, 0, L"Vodovod");
    CVyxTrasa* a = sLomy(trasa(s, L"Řad A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Řad B", L"Vb"), {{50.02, 0}, {80, 0}, {100, 0}});
    CVyxLomBod* p = bod(a, 1);
    CVyxLomBod* q = bod(b, 0);
    ASSERT_NE(p->GetTer(), q->GetTer());
    ASSERT_EQ(p->GetVlastniSachta(), nullptr);
    q->VytvorSachtu()->m_nVnitrniPrumer = 1200;
    q->VytvorKovani()->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    q->NastavPopis(L"vstup");
    q->NastavTeren(0, 251.3, TER_UZIVATEL);
    q->NastavTeren(1, 250.8, TER_INTERPOLACE);
    q->VytvorDruhyTerBod()->NastavTeren(1, 249.9, TER_UZIVATEL);
    q->NastavNiveletu(185.0, false, false, true);
    host.commandLine().clear();

    ASSERT_TRUE(SpojTrasy(a, b));
    ocekavejKonzistentni(a);
    ASSERT_EQ(a->GetLomy().size(), 4u);
    ASSERT_NE(p->GetVlastniSachta(), nullptr);
    EXPECT_EQ(p->GetVlastniSachta()->m_nVnitrniPrumer, 1200);
    EXPECT_EQ(p->GetVlastniSachta()->m_pBod, p);
    ASSERT_NE(p->GetKovani(), nullptr);
    EXPECT_EQ(p->GetKovani()->m_nArmatura, uint32_t(ARMATURA_HYDRANT_PODZEMNI));
    EXPECT_EQ(p->GetPopis(), L"vstup");
    // The typed height goes to the joint's record, the interpolated one does not.
    EXPECT_DOUBLE_EQ(p->GetVyskaTerenu(0), 251.3);
    EXPECT_EQ(p->GetPriznakTerenu(0), TER_UZIVATEL);
    EXPECT_NE(p->GetPriznakTerenu(1), TER_UZIVATEL);
    ASSERT_NE(p->GetDruhyTerBod(), nullptr);
    EXPECT_EQ(p->GetDruhyTerBod()->GetVlastnik(), p);
    EXPECT_EQ(p->GetDruhyTerBod()->GetParent(), a);
    EXPECT_DOUBLE_EQ(p->GetDruhyTerBod()->GetVyskaTerenu(1), 249.9);
    EXPECT_EQ(p->GetUlozenaNiveleta(), 185.0) << "the joint had no level";
    EXPECT_EQ(host.commandLine().text(), L"") << "nothing was dropped";

    // Saved and opened again: all of it is the joint's.
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* vodovod = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Vodovod"));
    ASSERT_NE(vodovod, nullptr);
    auto* nova = dynamic_cast<CVyxTrasa*>(vodovod->NajdiPotomka(L"Řad A"));
    ASSERT_NE(nova, nullptr);
    ASSERT_EQ(nova->GetLomy().size(), 4u);
    CVyxLomBod* spoj = bod(nova, 1);
    ASSERT_NE(spoj->GetVlastniSachta(), nullptr);
    EXPECT_EQ(spoj->GetVlastniSachta()->m_nVnitrniPrumer, 1200);
    ASSERT_NE(spoj->GetKovani(), nullptr);
    EXPECT_EQ(spoj->GetKovani()->m_nArmatura, uint32_t(ARMATURA_HYDRANT_PODZEMNI));
    EXPECT_EQ(spoj->GetPopis(), L"vstup");
    EXPECT_DOUBLE_EQ(spoj->GetVyskaTerenu(0), 251.3);
    ASSERT_NE(spoj->GetDruhyTerBod(), nullptr);
    EXPECT_DOUBLE_EQ(spoj->GetDruhyTerBod()->GetVyskaTerenu(1), 249.9);
    EXPECT_EQ(spoj->GetUlozenaNiveleta(), 185.0);
}

TEST_F(TrasaOperaceTest, JoiningKeepsTheJointsOwnAndNamesWhatItDropped)
{
    // A sewer: every break point has a manhole of its own.
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{50.02, 0}, {80, 0}, {100, 0}});
    CVyxLomBod* p = bod(a, 1);
    CVyxLomBod* q = bod(b, 0);
    ASSERT_NE(p->GetVlastniSachta(), nullptr);
    p->VytvorKovani()->m_nArmatura = ARMATURA_VZDUSNIK;
    p->NastavPopis(L"šachta Š1");
    p->NastavTeren(0, 251.0, TER_UZIVATEL);
    p->NastavNiveletu(185.2, false, false, true);
    q->VytvorSachtu()->m_nVnitrniPrumer = 1200;
    q->VytvorKovani()->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    q->NastavPopis(L"vstup");
    q->NastavTeren(0, 251.3, TER_UZIVATEL);
    q->NastavTeren(1, 250.5, TER_UZIVATEL);   // a layer the joint lacks: taken
    q->NastavNiveletu(185.0, false, false, true);
    q->NastavSpadiste(184.8, false, true, true);
    host.commandLine().clear();

    ASSERT_TRUE(SpojTrasy(a, b));
    ASSERT_NE(p->GetVlastniSachta(), nullptr);
    EXPECT_EQ(p->GetVlastniSachta()->m_nVnitrniPrumer, 1000);
    EXPECT_EQ(p->GetKovani()->m_nArmatura, uint32_t(ARMATURA_VZDUSNIK));
    EXPECT_EQ(p->GetPopis(), L"šachta Š1");
    EXPECT_DOUBLE_EQ(p->GetVyskaTerenu(0), 251.0);
    EXPECT_DOUBLE_EQ(p->GetVyskaTerenu(1), 250.5);
    EXPECT_EQ(p->GetPriznakTerenu(1), TER_UZIVATEL);
    // The joint keeps its level and takes B's drop, as the join always did.
    EXPECT_EQ(p->GetUlozenaNiveleta(), 185.2);
    EXPECT_EQ(p->GetSpadiste(true), 184.8);
    EXPECT_EQ(host.commandLine().text(),
              L"\nSpojení tras Stoka A a Stoka B: společný bod Ša1 si ponechal své vlastní údaje; tyto údaje "
              L"počátečního bodu trasy Stoka B byly zrušeny: niveleta 185.00, šachta, výška terénu PT 251.30, "
              L"popis \u201Evstup\u201C, armatura.");

    // The same values at both: nothing to name.
    CVyxTrasa* c = sLomy(trasa(s, L"Stoka C", L"Šc"), {{100.02, 0}, {120, 0}});
    bod(c, 0)->NastavPopis(L"konec");
    bod(a, 3)->NastavPopis(L"konec");
    host.commandLine().clear();
    ASSERT_TRUE(SpojTrasy(a, c));
    EXPECT_EQ(host.commandLine().text(), L"");
}

// A flows into the end of B, which starts at A's end: joined, the route closes a ring and
// would flow into itself. The mouth link goes, with a word on the command line.
TEST_F(TrasaOperaceTest, JoiningARouteToTheOneItFlowsIntoDropsTheMouthLink)
{
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{50, 0}, {50, 30}, {0, 0}});
    CVyxLomBod* usti = bod(a, 0);
    ASSERT_TRUE(bod(b, 2)->PridejOdbocku(usti));
    host.commandLine().clear();

    ASSERT_TRUE(SpojTrasy(a, b));
    ASSERT_EQ(a->GetLomy().size(), 4u);
    EXPECT_EQ(usti->GetRecipient(), nullptr);
    EXPECT_FALSE(usti->MaPriznak(LOM_USTI));
    for (const CVyxLomBod* lom : a->GetLomy())
        EXPECT_TRUE(lom->GetOdbocky().empty());
    EXPECT_EQ(host.commandLine().text(),
              L"\nSpojení tras Stoka A a Stoka B: trasa Stoka A ústila do spojované trasy, vazba ústí byla zrušena.");
}

TEST_F(TrasaOperaceTest, JoiningTurnsOrSwapsRoutesDrawnAgainstEachOther)
{
    struct Pripad {
        const wchar_t* jmeno;
        std::vector<cad::Point2d> b;
        const wchar_t* zbyva;          // the route that remains
        std::vector<cad::Point2d> vysledek;
    };
    const Pripad pripady[] = {
        {L"navazuje", {{50, 0}, {100, 0}}, L"Stoka A", {{0, 0}, {50, 0}, {100, 0}}},
        {L"konce k sobě", {{100, 0}, {50, 0}}, L"Stoka A", {{0, 0}, {50, 0}, {100, 0}}},
        {L"začátky k sobě", {{0, 0}, {-50, 0}}, L"Stoka B", {{-50, 0}, {0, 0}, {50, 0}}},
        {L"B před A", {{-50, 0}, {0, 0}}, L"Stoka B", {{-50, 0}, {0, 0}, {50, 0}}},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Síť " + std::to_wstring(++i));
        CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
        CVyxTrasa* b = trasa(s, L"Stoka B");
        for (const auto& pt : p.b)
            lom(b, pt.x, pt.y);
        ASSERT_TRUE(SpojTrasy(a, b));
        ASSERT_EQ(s->GetPocet(), 1);
        auto* zbyva = dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(p.zbyva));
        ASSERT_NE(zbyva, nullptr);
        EXPECT_EQ(polohy(zbyva), p.vysledek);
        ocekavejKonzistentni(zbyva);
    }

    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{60, 0}, {100, 0}});
    prompter->answer(ui::IdOk, false, L"Nestandardní chyba při spojování stok - proveďte regeneraci dat");
    EXPECT_FALSE(SpojTrasy(a, b));
    EXPECT_EQ(s->GetPocet(), 2);
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Warning);
}

TEST_F(TrasaOperaceTest, ChoosingTheRouteToJoinInThePicker)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* osamela = sLomy(trasa(s, L"Stoka X"), {{500, 0}, {600, 0}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{50, 0}, {60, 10}});

    // Nothing shares an end (the connection does not count): a warning, no picker.
    prompter->answer(ui::IdOk, false,
                     L"Trasa nemá společný koncový bod s jinou trasou této sítě\nNení s čím spojovat");
    EXPECT_FALSE(osamela->VyberASpojTrasy());
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Warning);
    EXPECT_TRUE(dialog.volani.empty());

    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {100, 0}});
    // A service connection that ends where the routes meet joins nothing: no picker, no
    // question, the routes stay.
    EXPECT_FALSE(p->VyberASpojTrasy());
    EXPECT_TRUE(dialog.volani.empty());
    EXPECT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(s->GetPocet(), 4);
    // Cancel: nothing joined.
    EXPECT_FALSE(a->VyberASpojTrasy());
    EXPECT_EQ(dialog.volani, std::vector<std::wstring>{L"vyber trasy"});
    EXPECT_EQ(s->GetPocet(), 4);
    // OK with the chosen route.
    dialog.odpovedTrasa = b;
    EXPECT_TRUE(a->VyberASpojTrasy());
    EXPECT_EQ(s->GetPocet(), 3);
    EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {50, 0}, {100, 0}}));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// ---------------------------------------------------------------- what follows the points

// A gate valve lies on a pipe: "before" a point on the incoming one, "after" it on the
// outgoing one. A reversal turns which is which at every point (left as they were, each
// valve was drawn on the other pipe); a split hands the split point's valve after it to
// the new route's start, where that pipe now starts (the split point is an end, and the
// valve was drawn nowhere); a join gives the joint the valve after the second route's
// start beside its own before it.
TEST_F(TrasaOperaceTest, GateValvesStayOnTheirPipes)
{
    CVyxSit* s = sit(SIT_VODA, 0, L"Vodovod");
    CVyxTrasa* t = sLomy(trasa(s, L"Řad A"), {{0, 0}, {40, 0}, {100, 0}});
    CVyxLomBod* a = bod(t, 0);
    CVyxLomBod* m = bod(t, 1);
    CVyxLomBod* c = bod(t, 2);
    CVyxTerBod* t70 = terBod(m, 70, 0);
    auto nastav = [](CVyxBod* b, bool pred, bool za) {
        CVyxKovani* k = b->VytvorKovani();
        k->m_bSoupePred = pred;
        k->m_bSoupeZa = za;
    };
    // The valves of a point: "P" before it, "Z" after it.
    auto soupata = [](const CVyxBod* b) {
        const CVyxKovani* k = b->GetKovani();
        return std::wstring(k && k->m_bSoupePred ? L"P" : L"") + (k && k->m_bSoupeZa ? L"Z" : L"");
    };
    nastav(a, false, true);
    nastav(m, true, false);
    m->GetKovani()->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    nastav(t70, false, true);
    nastav(c, true, false);

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(soupata(a), L"P");
    EXPECT_EQ(soupata(m), L"Z");
    EXPECT_EQ(soupata(t70), L"P");
    EXPECT_EQ(soupata(c), L"Z");
    EXPECT_EQ(m->GetKovani()->m_nArmatura, uint32_t(ARMATURA_HYDRANT_PODZEMNI));
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(soupata(a), L"Z");
    EXPECT_EQ(soupata(m), L"P");

    // Split at the hydrant with a valve on either side.
    m->GetKovani()->m_bSoupeZa = true;
    CVyxTrasa* n = t->RozdelTrasu(m, true);
    ASSERT_NE(n, nullptr);
    CVyxLomBod* q = n->PrvniLomBod();
    EXPECT_EQ(soupata(m), L"P");
    EXPECT_EQ(soupata(q), L"Z");
    EXPECT_EQ(m->GetKovani()->m_nArmatura, uint32_t(ARMATURA_HYDRANT_PODZEMNI));
    EXPECT_EQ(soupata(t70), L"Z");

    // Joined again: the joint has both, and its hydrant; nothing was dropped.
    m->GetKovani()->m_bSoupeZa = false;
    q->VytvorKovani()->m_bSoupeZa = true;
    host.commandLine().clear();
    ASSERT_TRUE(SpojTrasy(t, n));
    ASSERT_EQ(t->GetLomy().size(), 3u);
    EXPECT_EQ(bod(t, 1), m);
    EXPECT_EQ(soupata(m), L"PZ");
    EXPECT_EQ(m->GetKovani()->m_nArmatura, uint32_t(ARMATURA_HYDRANT_PODZEMNI));
    EXPECT_EQ(host.commandLine().text(), L"");
}

// Points that move into another route take order numbers no point of it holds: the plan
// labels of a route are keyed by them, and two points of one number shared one label
// (joined: B's points kept B's numbers beside A's; split after a reversal: the part split
// off kept numbers that run against the new route's counter).
TEST_F(TrasaOperaceTest, PointsMovedIntoARouteTakeOrderNumbersNoneOfItsPointsHolds)
{
    auto poradi = [](CVyxTrasa* trasa) {
        std::vector<int16_t> v;
        for (const CVyxLomBod* b : trasa->GetLomy())
            v.push_back(b->GetPoradi());
        return v;
    };
    auto ruzna = [&poradi](CVyxTrasa* trasa) {
        const std::vector<int16_t> v = poradi(trasa);
        return std::set<int16_t>(v.begin(), v.end()).size() == v.size();
    };
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{50, 0}, {80, 0}, {100, 0}});
    ASSERT_TRUE(SpojTrasy(a, b));
    ASSERT_EQ(a->GetLomy().size(), 4u);
    EXPECT_TRUE(ruzna(a)) << testing::PrintToString(poradi(a));

    CVyxTrasa* c = sLomy(trasa(s, L"Stoka C", L"Šc"), {{0, 50}, {20, 50}, {40, 50}, {60, 50}});
    ASSERT_TRUE(c->ObratStoku());
    CVyxTrasa* n = c->RozdelTrasu(bod(c, 1), true);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->GetLomy().size(), 3u);
    EXPECT_TRUE(ruzna(n)) << testing::PrintToString(poradi(n));
    EXPECT_TRUE(ruzna(c)) << testing::PrintToString(poradi(c));
    // Points added later still take numbers of their own.
    for (int i = 0; i < 3; ++i) {
        n->PridejLom(cad::Point2d(-20.0 * (i + 1), 50));
        a->PridejLom(cad::Point2d(100.0 + 20.0 * (i + 1), 0));
    }
    EXPECT_TRUE(ruzna(n)) << testing::PrintToString(poradi(n));
    EXPECT_TRUE(ruzna(a)) << testing::PrintToString(poradi(a));
}

// The names the user gave the points stay through a split and the join back, and through a
// reversal; the automatic names are numbered afresh around them. The join named every point
// from the one before the joint on automatically, the reversal the first and the last point.
TEST_F(TrasaOperaceTest, TheNamesTheUserGaveStayThroughSplitJoinAndReversal)
{
    auto jmena = [](CVyxTrasa* trasa) {
        std::vector<std::wstring> v;
        for (const CVyxLomBod* b : trasa->GetLomy())
            v.push_back(b->GetJmeno());
        return v;
    };
    const std::vector<std::wstring> puvodni = {L"Vstup", L"X", L"Ša2", L"Y", L"Konec"};
    struct Pripad {
        const char* co;
        std::function<void(CVyxTrasa*)> kroky;
        std::vector<std::wstring> jmena;
    };
    const Pripad pripady[] = {
        {"split at a point named automatically, joined back",
         [](CVyxTrasa* t) {
             CVyxTrasa* n = t->RozdelTrasu(bod(t, 2), true);
             ASSERT_NE(n, nullptr);
             ASSERT_TRUE(SpojTrasy(t, n));
         },
         puvodni},
        {"split at a point the user named, joined back",
         [](CVyxTrasa* t) {
             CVyxTrasa* n = t->RozdelTrasu(bod(t, 1), true);
             ASSERT_NE(n, nullptr);
             ASSERT_TRUE(SpojTrasy(t, n));
         },
         puvodni},
        {"reversed", [](CVyxTrasa* t) { ASSERT_TRUE(t->ObratStoku()); },
         {L"Konec", L"Y", L"Ša2", L"X", L"Vstup"}},
        {"reversed twice",
         [](CVyxTrasa* t) {
             ASSERT_TRUE(t->ObratStoku());
             ASSERT_TRUE(t->ObratStoku());
         },
         puvodni},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Kanalizace " + std::to_wstring(++n));
        CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}});
        t->PrecislujLomy();
        bod(t, 0)->SetName(L"Vstup");
        bod(t, 1)->SetName(L"X");
        bod(t, 3)->SetName(L"Y");
        bod(t, 4)->SetName(L"Konec");
        ASSERT_EQ(jmena(t), puvodni);
        p.kroky(t);
        EXPECT_EQ(jmena(t), p.jmena);
        for (CVyxLomBod* b : t->GetLomy())
            EXPECT_EQ(b->GetIndex() == INDEX_UZIVATELSKY, b->GetJmeno() != L"Ša2") << b->GetJmeno();
    }
}

// ---------------------------------------------------------------- linking route ends

TEST_F(TrasaOperaceTest, RouteEndsOnOtherRoutesBecomeTheirMouths)
{
    CVyxSit* s = stoky();
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {100, 0}});
    // Drawn towards the main sewer: its end lies on it and it is turned to start there.
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka B"), {{40, 50}, {40, 0}});
    CVyxLomBod* konec = bod(vedlejsi, 1);
    s->UpravVyskuNapojeni();
    ASSERT_EQ(hlavni->GetLomy().size(), 3u);
    CVyxLomBod* m = bod(hlavni, 1);
    EXPECT_EQ(vedlejsi->PrvniLomBod(), konec);
    EXPECT_EQ(konec->GetRecipient(), m);
    EXPECT_TRUE(konec->MaPriznak(LOM_USTI));
    EXPECT_FALSE(konec->MaPriznak(LOM_VOLNY_ZACATEK | LOM_KONEC));
    EXPECT_EQ(m->GetOdbocky(), std::vector<CVyxLomBod*>{konec});
    ocekavejKonzistentni(vedlejsi);
    ocekavejKonzistentni(hlavni);
    // Again: nothing new.
    s->UpravVyskuNapojeni();
    EXPECT_EQ(m->GetOdbocky().size(), 1u);
    EXPECT_EQ(vedlejsi->PrvniLomBod(), konec);
}

// A route drawn later through a junction: the mouth that flows there already keeps its
// recipient. Linked to the new route's point as well, it flowed into that point while the
// first recipient still listed it as its branch.
TEST_F(TrasaOperaceTest, AMouthKeepsItsRecipientWhenAnotherRouteRunsThroughIt)
{
    CVyxSit* s = stoky();
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka M"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka N"), {{50, 0}, {50, 40}});
    s->UpravVyskuNapojeni();
    CVyxLomBod* m = bod(hlavni, 1);
    CVyxLomBod* usti = vedlejsi->PrvniLomBod();
    ASSERT_EQ(usti->GetRecipient(), m);
    // Sorted before the main route, the new route is met first at the junction.
    CVyxTrasa* nova = sLomy(trasa(s, L"Stoka C"), {{20, -30}, {80, 30}});
    s->UpravVyskuNapojeni();
    EXPECT_EQ(usti->GetRecipient(), m);
    EXPECT_EQ(m->GetOdbocky(), std::vector<CVyxLomBod*>{usti});
    for (CVyxLomBod* b : nova->GetLomy())
        EXPECT_TRUE(b->GetOdbocky().empty()) << "the new route lists no branch";
    ocekavejKonzistentni(vedlejsi);
    ocekavejKonzistentni(hlavni);
    ocekavejKonzistentni(nova);
}

// A sewer ended 3 cm past its last break and a new route started between the two, in
// either order of their names: linked into the sewer's second point after the sewer had been
// turned to flow into its start, the new route flowed back into the sewer that flows into it,
// and merged into one place by the open's regeneration, the two mouths read their levels from
// each other. No route flows, through the mouths below it, back into itself.
TEST_F(TrasaOperaceTest, NoRouteIsLinkedIntoARouteThatFlowsIntoIt)
{
    // The routes below t, along the mouths, up to t itself should it come back.
    const auto poProudu = [](CVyxTrasa* t) {
        std::vector<CVyxTrasa*> cesta;
        for (CVyxTrasa* u = t; cesta.size() < 10;) {
            CVyxLomBod* r = u->PrvniLomBod()->GetRecipient();
            if (!r)
                break;
            u = r->GetTrasa();
            cesta.push_back(u);
            if (u == t)
                break;
        }
        return cesta;
    };
    for (const wchar_t* nazevNove : {L"Stoka N", L"Stoka A"}) {
        const std::string kdo(nazevNove, nazevNove + std::wcslen(nazevNove));
        CVyxSit* s = sit(SIT_KAN_SPL, 0, std::wstring(L"Kanalizace ") + nazevNove);
        CVyxTrasa* b = sLomy(trasa(s, L"Stoka B"), {{40, 0}, {40, 30}, {39.996, 29.97}});
        CVyxTrasa* n = sLomy(trasa(s, nazevNove), {{39.9975, 29.9814}, {66, -14}});
        for (int kolikrat = 0; kolikrat < 2; ++kolikrat) {
            s->UpravVyskuNapojeni();
            for (CVyxTrasa* t : {b, n}) {
                const auto cesta = poProudu(t);
                EXPECT_EQ(std::count(cesta.begin(), cesta.end(), t), 0) << kdo << " " << kolikrat;
            }
            ocekavejKonzistentni(b);
            ocekavejKonzistentni(n);
        }
        // One of the two flows into the other, at the place where both begin.
        const bool bDoNove = b->PrvniLomBod()->GetRecipient() != nullptr;
        CVyxTrasa* prijemce = bDoNove ? n : b;
        CVyxLomBod* usti = (bDoNove ? b : n)->PrvniLomBod();
        ASSERT_NE(usti->GetRecipient(), nullptr) << kdo;
        EXPECT_EQ(usti->GetRecipient()->GetTrasa(), prijemce) << kdo;
        EXPECT_EQ(prijemce->PrvniLomBod()->GetRecipient(), nullptr) << kdo;
        EXPECT_FALSE(prijemce->PrvniLomBod()->MaPriznak(LOM_USTI)) << kdo;
    }
}

TEST_F(TrasaOperaceTest, RouteEndsAdoptTheJunctionLevel)
{
    // A new mouth shows the junction's level without a question.
    {
        CVyxSit* s = stoky();
        CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
        CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {50, 40}});
        bod(hlavni, 1)->NastavNiveletu(250.0, false, false, true);
        bod(vedlejsi, 0)->NastavNiveletu(249.0, false, false, true);
        s->UpravVyskuNapojeni();
        EXPECT_EQ(bod(vedlejsi, 0)->GetNiveleta(true), 250.0);
        EXPECT_TRUE(prompter->asked().empty());
    }
    // An end listed at the junction without being its mouth takes the level itself.
    {
        CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Druhá");
        CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
        CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {50, 40}});
        CVyxLomBod* m = bod(hlavni, 1);
        CVyxLomBod* p = bod(vedlejsi, 0);
        m->NastavNiveletu(250.0, false, false, true);
        p->NastavNiveletu(249.0, false, false, true);
        p->NastavSpadiste(249.5, false, true, true);
        m->PridejOdbocku(p);
        p->SetRecipient(nullptr);
        p->SetPriznaky((p->GetPriznaky() & ~LOM_USTI) | LOM_VOLNY_ZACATEK);
        s->UpravVyskuNapojeni();
        EXPECT_EQ(p->GetUlozenaNiveleta(), 250.0);
        EXPECT_EQ(p->GetSpadiste(true), 249.5);
        EXPECT_TRUE(prompter->asked().empty());
    }
    // An end that flows into another point than the junction: the question, both ways.
    for (const bool ano : {false, true}) {
        SCOPED_TRACE(ano);
        CVyxSit* s = sit(SIT_KAN_SPL, 0, ano ? L"Ano" : L"Ne");
        CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {50, 0}, {100, 0}});
        CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka B"), {{50, 0}, {50, 40}});
        CVyxTrasa* treti = sLomy(trasa(s, L"Stoka C"), {{50, -40}, {50, 0}});
        CVyxLomBod* m = bod(hlavni, 1);
        CVyxLomBod* j = bod(treti, 1);
        CVyxLomBod* p = bod(vedlejsi, 0);
        m->NastavNiveletu(250.0, false, false, true);
        j->NastavNiveletu(248.0, false, false, true);
        p->NastavNiveletu(247.0, false, false, true);
        m->PridejOdbocku(p);
        j->PridejOdbocku(p);
        ASSERT_EQ(p->GetRecipient(), j);
        prompter->answer(ano ? ui::IdYes : ui::IdNo, false,
                         L"Upravit výšku mateřské trasy?\n(v opačném případě bude založeno spadiště nebo "
                         L"upraveno převýšení odbočky)");
        s->UpravVyskuNapojeni();
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(j->GetUlozenaNiveleta(), ano ? 250.0 : 248.0);
        EXPECT_EQ(m->GetNiveleta(true), 250.0);
    }
}

} // namespace

// The datum changes beyond the split point go with the points after it, stations counted
// from the new start; the new route starts from the datum in force at the split point (a
// change there included). Joined back, the route has the plane it had. The second part
// started from the network's datum and its changes stayed beyond the first part's end.
TEST_F(TrasaOperaceTest, SplitAndJoinCarryTheDatumChanges)
{
    struct Pripad {
        const char* co;
        std::map<double, double> zlomy;
        double zakladNove;
        std::map<double, double> zlomyPrvni, zlomyNove;
    };
    // Points at stations 0, 40, 100, 130; split at 40.
    const Pripad pripady[] = {
        {"changes on both sides", {{20.0, 1.0}, {100.0, -2.0}, {115.0, 0.5}}, 251.0, {{20.0, 1.0}}, {{60.0, -2.0}, {75.0, 0.5}}},
        {"a change at the split point", {{40.0, 3.0}, {100.0, -2.0}}, 253.0, {{40.0, 3.0}}, {{60.0, -2.0}}},
        {"changes only after it", {{70.0, 1.5}}, 250.0, {}, {{30.0, 1.5}}},
    };
    CVyxSit* site = stoky();
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = sLomy(trasa(site, L"Stoka R" + std::to_wstring(++i)), {{0, 0}, {40, 0}, {100, 0}, {130, 0}});
        t->GetRez().m_dSR = 250.0;
        t->GetRez().m_LomySR = p.zlomy;
        std::vector<double> puvodni;
        for (CVyxLomBod* b : t->GetLomy())
            puvodni.push_back(t->GetRez().GetSR(b->GetStaniceni()));

        CVyxTrasa* n = t->RozdelTrasu(bod(t, 1), true);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(t->GetRez().m_LomySR, p.zlomyPrvni);
        EXPECT_EQ(n->GetRez().m_dSR, p.zakladNove);
        EXPECT_EQ(n->GetRez().m_LomySR, p.zlomyNove);

        ASSERT_TRUE(SpojTrasy(t, n));
        std::vector<double> zpet;
        for (CVyxLomBod* b : t->GetLomy())
            zpet.push_back(t->GetRez().GetSR(b->GetStaniceni()));
        EXPECT_EQ(zpet, puvodni);
        EXPECT_EQ(t->GetRez().m_dSR, 250.0);
        EXPECT_EQ(t->GetRez().m_LomySR, p.zlomy);
    }
}

// A datum change at a route's end (a split leaves the one at its point there) or at its
// start: reversed, every stretch keeps its datum and each end reads the datum of the stretch
// that led to it; reversed again, the route has its changes back. The change at the end
// stayed at the end, now the old start, which read the datum after it.
TEST_F(TrasaOperaceTest, AReversalKeepsTheDatumOfAChangeAtAnEnd)
{
    struct Pripad {
        const char* co;
        std::map<double, double> zlomy;
        double zacatek, usek, konec;   // the datum at 0, at 20 and at 40 once reversed
    };
    // Points at stations 0 and 40, the base 250.
    const Pripad pripady[] = {
        {"a change at the end", {{40.0, 3.0}}, 250.0, 250.0, 250.0},
        {"a change at the start", {{0.0, 3.0}}, 253.0, 253.0, 250.0},
        {"changes at both ends and inside", {{0.0, 1.0}, {10.0, 2.0}, {40.0, 4.0}}, 253.0, 253.0, 250.0},
    };
    CVyxSit* site = stoky();
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = sLomy(trasa(site, L"Stoka O" + std::to_wstring(++i)), {{0, 0}, {40, 0}});
        t->GetRez().m_dSR = 250.0;
        t->GetRez().m_LomySR = p.zlomy;
        ASSERT_TRUE(t->ObratStoku());
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(0.0), p.zacatek);
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(20.0), p.usek);
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(40.0), p.konec);
        ASSERT_TRUE(t->ObratStoku());
        EXPECT_EQ(t->GetRez().m_dSR, 250.0);
        EXPECT_EQ(t->GetRez().m_LomySR, p.zlomy);
    }
}

// A datum change at a break point stays exactly at the point's station when the stations
// are counted anew (a stretch before it changes length, a point inserted in line, a
// reversal): the profile finds a point's change by its station, and one that drifted by a
// rounding left the point drawn with the datum before the change.
TEST_F(TrasaOperaceTest, DatumChangesAtBreakPointsStayAtThePointsStations)
{
    struct Pripad {
        const char* co;
        std::function<bool(CVyxTrasa*)> krok;
    };
    const Pripad pripady[] = {
        {"a bend moved", [](CVyxTrasa* d) { return bod(d, 1)->Posun(cad::Point2d(4.13, 2.37)); }},
        {"a point inserted in line",
         [](CVyxTrasa* d) {
             return d->VlozLomZa(d->NajdiMisto(bod(d, 0)), cad::Point2d(3.7 * 0.37, 1.9 * 0.37)) != d->GetLomy().end();
         }},
        {"a bend removed", [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 1)); }},
        {"reversed", [](CVyxTrasa* d) { return d->ObratStoku(); }},
    };
    CVyxSit* site = stoky();
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* d = sLomy(trasa(site, L"Stoka P" + std::to_wstring(++i)),
                             {{0, 0}, {3.7, 1.9}, {7.3, -2.6}, {11.1, 0.7}, {17.9, 3.3}, {23.45, -1.15}, {29.03, 0.61}});
        std::vector<CVyxLomBod*> sezmenou;
        double zmena = 0.5;
        for (std::size_t k : {2u, 3u, 4u, 5u}) {
            sezmenou.push_back(bod(d, k));
            d->GetRez().m_LomySR[bod(d, k)->GetStaniceni()] = (zmena += 0.25);
        }
        ASSERT_TRUE(p.krok(d));
        std::set<double> stanice;
        for (CVyxLomBod* b : sezmenou)
            stanice.insert(b->GetStaniceni());
        std::set<double> klice;
        for (const auto& [st, z] : d->GetRez().m_LomySR)
            klice.insert(st);
        EXPECT_EQ(klice, stanice);
    }
}

// A datum change at a route's last point steps the datum of that point's column only (a
// split leaves one at the old route's end, where the new route starts from the datum after
// it). Reversed, every pipe and the old start keep the datum they had: kept at its station,
// the change stepped the datum at the old start's column, which never had one.
TEST_F(TrasaOperaceTest, ReversingKeepsTheDatumAtTheOldStartWhenTheEndHasAChange)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> body;
        std::map<double, double> zlomy;
        bool rozdelit;   // split at the second point first, the old route reversed
    };
    const Pripad pripady[] = {
        {"a change at the end point", {{0, 0}, {30, 0}, {70, 0}, {100, 0}}, {{30.0, 5.0}, {100.0, 2.0}}, false},
        {"the old route of a split at a change", {{0, 0}, {40, 0}, {100, 0}}, {{40.0, 3.0}}, true},
    };
    CVyxSit* site = stoky();
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = trasa(site, L"Stoka D" + std::to_wstring(++i));
        for (const cad::Point2d& b : p.body)
            t->PridejLom(b);
        t->GetRez().m_dSR = 200.0;
        t->GetRez().m_LomySR = p.zlomy;
        if (p.rozdelit) {
            ASSERT_NE(t->RozdelTrasu(bod(t, 1), true), nullptr);
        }
        // The datum of every pipe (at its middle) and of the start's column.
        auto datumy = [](CVyxTrasa* d) {
            std::map<const CVyxLomBod*, double> v;
            for (CVyxLomBod* b : d->GetLomy())
                if (CVyxLomBod* dalsi = b->GetDalsi())
                    v[b] = d->GetRez().GetSR((b->GetStaniceni() + dalsi->GetStaniceni()) / 2.0);
            return v;
        };
        CVyxLomBod* start = t->PrvniLomBod();
        const double srStartu = t->GetRez().GetSR(0.0);
        const auto pred = datumy(t);
        const auto lomy = t->GetLomy();

        ASSERT_TRUE(t->ObratStoku());
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(start->GetStaniceni()), srStartu) << "the old start's column";
        std::map<const CVyxLomBod*, double> po;
        for (CVyxLomBod* b : t->GetLomy())
            if (CVyxLomBod* dalsi = b->GetDalsi())
                po[dalsi] = t->GetRez().GetSR((b->GetStaniceni() + dalsi->GetStaniceni()) / 2.0);
        EXPECT_EQ(po, pred) << "every pipe, keyed by its old start";
        // The new start's column has no change of its own: it reads its pipe's datum.
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(0.0), po[bod(t, 1)]);

        ASSERT_TRUE(t->ObratStoku());
        EXPECT_EQ(t->GetLomy(), lomy);
        EXPECT_DOUBLE_EQ(t->GetRez().GetSR(0.0), srStartu);
        EXPECT_EQ(datumy(t), pred);
    }
}

// The route split off carries the description and the SO text of the route it came from,
// and its profile's header shows them as a new route's does (the network's settings show
// both): made with empty texts and given them afterwards, its header showed neither.
TEST_F(TrasaOperaceTest, SplittingShowsTheTextsInTheNewRoutesProfileHeader)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {40, 0}, {100, 0}});
    t->NastavPopis(L"Hlavní");
    t->NastavSO(L"SO 301");
    t->GetRez().m_uPriznaky |= 0x40u | 0x100u;
    ASSERT_TRUE(s->GetRez().m_uPriznaky & 0x40u);
    ASSERT_TRUE(s->GetRez().m_uPriznaky & 0x100u);

    CVyxTrasa* n = t->RozdelTrasu(bod(t, 1), true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetPopis(), L"Hlavní");
    EXPECT_EQ(n->GetSO(), L"SO 301");
    EXPECT_EQ(n->GetRez().m_uPriznaky & (0x40u | 0x100u), 0x40u | 0x100u);
    EXPECT_EQ(t->GetRez().m_uPriznaky & (0x40u | 0x100u), 0x40u | 0x100u);
}

// A route split at a point and joined back is the route it was, also once written and
// read: the split point is an inner point again, no branch point, with its drop; the
// sections keep their bedding; the mouth the split made is gone.
TEST_F(TrasaOperaceTest, SplitAndJoinBackGiveTheRouteAgainThroughTheFile)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {40, 0}, {70, 10}, {100, 0}});
    CVyxLomBod* r = bod(t, 1);
    r->NastavNiveletu(201.0, false, false, true);
    r->NastavSpadiste(201.8, false, true, true);
    bod(t, 2)->NastavNiveletu(200.5, false, false, true);
    CVyxUlozeni* beton = PridejUlozeni(projekt->GetSeznamLozi(), L"Betonové lože", 150);
    r->GetVlastniUsek()->SetLoze(beton);
    const std::vector<std::wstring> jmena = {L"Ša0", L"Ša1", L"Ša2", L"Ša3"};

    CVyxTrasa* n = t->RozdelTrasu(r, true);
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(SpojTrasy(t, n));
    auto zkontroluj = [&](CVyxTrasa* a, const char* kdy) {
        SCOPED_TRACE(kdy);
        ocekavejKonzistentni(a);
        EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {40, 0}, {70, 10}, {100, 0}}));
        std::vector<std::wstring> v;
        for (CVyxLomBod* b : a->GetLomy())
            v.push_back(b->GetJmeno());
        EXPECT_EQ(v, jmena);
        CVyxLomBod* p = bod(a, 1);
        EXPECT_TRUE(p->GetOdbocky().empty());
        EXPECT_FALSE(p->MaPriznak(LOM_ODBOCKA));
        EXPECT_EQ(p->GetUlozenaNiveleta(), 201.0);
        EXPECT_EQ(p->GetSpadiste(true), 201.8);
        EXPECT_TRUE(p->MaPriznak(LOM_SPADISTE));
        ASSERT_TRUE(p->MaUsek());
        EXPECT_EQ(std::wstring(p->GetVlastniUsek()->GetLoze()->GetJmeno()), L"Betonové lože");
        EXPECT_EQ(s->GetPocet(), 1);
    };
    zkontroluj(t, "joined");
    EXPECT_TRUE(projekt->MaNeulozeneZmeny());
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    s = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Kanalizace"));
    ASSERT_NE(s, nullptr);
    auto* zpet = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"Stoka A"));
    ASSERT_NE(zpet, nullptr);
    zkontroluj(zpet, "written and read");
}

// Two routes with profile settings of their own joined, the second drawn against the first
// (turned before the join): A keeps its settings, and every pipe of both keeps the datum it
// was drawn against, B's by a change at the joint where B's datum differs from A's there.
TEST_F(TrasaOperaceTest, JoiningKeepsTheDatumOfEveryPipeOfBothRoutes)
{
    CVyxSit* s = stoky();
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {30, 0}, {50, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Stoka B", L"Šb"), {{100, 0}, {80, 0}, {50, 0}});
    a->GetRez().m_dSR = 200.0;
    a->GetRez().m_LomySR = {{30.0, 2.0}};
    a->GetRez().m_iMeritkoX = 1000;
    b->GetRez().m_dSR = 190.0;
    b->GetRez().m_LomySR = {{20.0, 4.0}};
    b->GetRez().m_iMeritkoX = 250;
    // The datum of each pipe by the places of its ends.
    auto datumy = [](CVyxTrasa* t) {
        std::map<std::pair<double, double>, double> v;
        for (CVyxLomBod* p : t->GetLomy())
            if (CVyxLomBod* d = p->GetDalsi())
                v[std::minmax(p->GetPoloha().x, d->GetPoloha().x)] =
                    t->GetRez().GetSR((p->GetStaniceni() + d->GetStaniceni()) / 2.0);
        return v;
    };
    auto pred = datumy(a);
    pred.merge(datumy(b));

    ASSERT_TRUE(SpojTrasy(a, b));
    ocekavejKonzistentni(a);
    EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {30, 0}, {50, 0}, {80, 0}, {100, 0}}));
    EXPECT_EQ(datumy(a), pred);
    EXPECT_EQ(a->GetRez().m_iMeritkoX, 1000);
    EXPECT_DOUBLE_EQ(a->GetRez().m_dSR, 200.0);
}

// What a section carries goes with the section, whichever point starts it: bedding,
// surround, the slope mark and an object stay on the pipe between the same two points
// through a reversal and back, and through the file.
TEST_F(TrasaOperaceTest, ReversingKeepsWhatEachSectionCarries)
{
    CVyxSit* s = stoky();
    CVyxTrasa* t = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {30, 0}, {60, 10}, {100, 0}});
    CVyxUlozeni* beton = PridejUlozeni(projekt->GetSeznamLozi(), L"Betonové lože", 150);
    CVyxUlozeni* sterk = PridejUlozeni(projekt->GetSeznamObsypu(), L"Štěrk", 300);
    CVyxUsek* prostredni = bod(t, 1)->GetVlastniUsek();
    prostredni->SetLoze(beton);
    prostredni->SetObsyp(sterk);
    prostredni->SetDrzetSpad(false);
    auto* objekt = new CVyxObjekt(prostredni);
    objekt->m_strNazev = L"Šachta ČOV";
    objekt->m_dVrch = 199.5;
    prostredni->SetObjekt(objekt);
    // Each pipe by the places of its two ends.
    auto useky = [](CVyxTrasa* d) {
        std::map<std::pair<double, double>, std::wstring> v;
        for (CVyxLomBod* b : d->GetLomy())
            if (CVyxUsek* u = b->GetVlastniUsek()) {
                const CVyxObjekt* o = u->GetObjekt();
                v[std::minmax(b->GetPoloha().x, b->GetDalsi()->GetPoloha().x)] =
                    std::wstring(u->GetLoze()->GetJmeno()) + L"|" + u->GetObsyp()->GetJmeno() + L"|" +
                    (u->IsDrzetSpad() ? L"drží" : L"-") + L"|" +
                    (o ? o->m_strNazev + L" " + std::to_wstring(o->m_dVrch) : L"");
            }
        return v;
    };
    const auto pred = useky(t);
    ASSERT_EQ(pred.at({30.0, 60.0}), L"Betonové lože|Štěrk|-|Šachta ČOV 199.500000");

    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(useky(t), pred) << "reversed";
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    s = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Kanalizace"));
    ASSERT_NE(s, nullptr);
    t = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"Stoka A"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(useky(t), pred) << "reversed, written and read";
    ASSERT_TRUE(t->ObratStoku());
    EXPECT_EQ(useky(t), pred) << "reversed back";
}
