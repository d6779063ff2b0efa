// The route: construction, the break-point list (appending, inserting, links, stations),
// numbering and naming of break points, texts, renaming of the connections at its start,
// the record of every version, and the repair of damaged routes.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "cad/Entities.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace bodytest;

namespace {

std::vector<std::wstring> jmenaLomu(const CVyxTrasa& t)
{
    std::vector<std::wstring> v;
    for (const CVyxLomBod* b : t.GetLomy())
        v.push_back(b->GetJmeno());
    return v;
}

std::vector<double> staniceniLomu(const CVyxTrasa& t)
{
    std::vector<double> v;
    for (const CVyxLomBod* b : t.GetLomy())
        v.push_back(b->GetStaniceni());
    return v;
}

std::string zapisTrasu(CVyxTrasa& t)
{
    os::Archive ar(os::Archive::Mode::Store);
    t.Serialize(ar);
    return ar.memory();
}

std::string zapisKontejnerTrasy(CVyxTrasa& t)
{
    os::Archive ar(os::Archive::Mode::Store);
    t.CVyxBaseCont::Serialize(ar);
    return ar.memory();
}

bool nactiTrasu(CVyxTrasa& t, const std::string& bajty)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    t.Serialize(ar);
    return ar.position() == bajty.size();
}

// The default profile settings of a route made by the connection constructor.
std::string vychoziRez()
{
    return Zaznam().b(7).dw(0x80C98).b(0).dw(500).dw(100).d(0).qw(0).d(0).d(0).dw(0).dw(0).d(-1000).d(-1000).data();
}

// Three interval lists with their start boundary only.
std::string pocatecniSeznamy()
{
    Zaznam z;
    z.b(1);
    for (int i = 0; i < 3; ++i)
        z.b(1).qw(1).d(0.0).s("---");
    return z.data();
}

} // namespace

class Route : public BodyTest {
protected:
    ~Route() override { ClearPointIds(); }

    CVyxTrasa* sBody(CVyxTrasa* t, std::initializer_list<cad::Point2d> body)
    {
        for (const auto& p : body)
            t->PridejLom(p);
        return t;
    }
    CVyxMaterial* material(const std::wstring& nazev, std::initializer_list<int32_t> dn)
    {
        CVyxMaterial* m = nullptr;
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(nazev, m));
        for (int32_t d : dn)
            m->PridejProfil(d);
        return m;
    }
};

TEST_F(Route, ConstructorsTakeTextsNumbersAndLabelType)
{
    CVyxSit* stoky = sit(1, 0, L"Stoky");
    auto* a = new CVyxTrasa(stoky, L"Stoka A", L"Ša", 0, stoky->GetRez(), L"popis", L"");
    stoky->PridejTrasu(a);
    auto* b = new CVyxTrasa(stoky, L"Stoka B", L"Šb", 1, stoky->GetRez(), L"", L"SO 301");
    stoky->PridejTrasu(b);
    EXPECT_EQ(a->GetCisloTrasy(), 1);
    EXPECT_EQ(b->GetCisloTrasy(), 2);
    EXPECT_EQ(a->GetRez().m_uPriznaky & 0x140u, 0x40u) << "description shown, no SO";
    EXPECT_EQ(b->GetRez().m_uPriznaky & 0x140u, 0x100u);
    EXPECT_EQ(a->GetTypPopisu(), 0) << "gravity sewer";
    EXPECT_EQ(b->GetTypPopisu(), 1) << "pressure sewer";
    EXPECT_EQ(b->GetPodtypSite(), 1);
    for (CVyxTrasa* t : {a, b})
        for (int pas = 0; pas < 3; ++pas) {
            ASSERT_EQ(t->GetSeznamUseku(pas).size(), 1u);
            EXPECT_EQ(t->GetSeznamUseku(pas).begin()->first, 0.0);
        }

    CVyxTrasa* c = trasa(stoky, L"Stoka C");
    EXPECT_EQ(c->GetCisloTrasy(), 3);
    EXPECT_EQ(c->GetRez().m_uPriznaky & 0x140u, 0u);
    CVyxTrasa cteni(stoky, ccTrasa);
    EXPECT_FALSE(cteni.IsRezVykreslen()) << "the read's end looks for the profile in the drawing";
    EXPECT_EQ(cteni.GetCisloTrasy(), 0) << "the record supplies the number";
    EXPECT_EQ(cteni.GetSeznamUseku(0).size(), 0u);
}

TEST_F(Route, AppendingLinksStationsAndNames)
{
    CVyxTrasa* t = sBody(trasa(sit(), L"Stoka A", L"Š"), {{0, 0}, {3, 4}, {3, 10}, {0, 10}});
    t->PrecislujLomy();
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š2", L"Š3"}));
    EXPECT_EQ(staniceniLomu(*t), (std::vector<double>{0, 5, 11, 14}));
    CVyxLomBod* predchozi = nullptr;
    for (CVyxLomBod* b : t->GetLomy()) {
        EXPECT_EQ(b->GetPredchozi(), predchozi);
        if (predchozi) {
            EXPECT_EQ(predchozi->GetDalsi(), b);
        }
        EXPECT_EQ(b->MaUsek(), b != t->GetPosledniBod());
        EXPECT_EQ(b->MaPriznak(LOM_KONEC), b == t->GetPosledniBod());
        predchozi = b;
    }
    EXPECT_EQ(zpravaVyjimky([] { CVyxTrasa(nullptr, L"", L"").PrvniLomBod(); }), "Vector je prázdný, nelze vrátit prvek");
    EXPECT_EQ(zpravaVyjimky([] { CVyxTrasa(nullptr, L"", L"").GetPosledniBod(); }), "Vector je prázdný, nelze vrátit prvek");
}

TEST_F(Route, RenumberingFromABreak)
{
    CVyxTrasa* t = sBody(trasa(sit(), L"Stoka A", L"Š"), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    t->PrecislujLomy();
    bod(t, 1)->SetName(L"Š5");
    bod(t, 3)->SetName(L"X");
    t->PrecislujLomy(bod(t, 1));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š5", L"Š6", L"X", L"Š8"}))
        << "a user name keeps its text and uses up a number";

    // A number of 1000 or more is nonsense: warned (until switched off), then the place.
    bod(t, 1)->SetName(L"Š1000");
    prompter->answer(ui::IdOk, true, L"nesmyslné číslo");
    t->PrecislujLomy(bod(t, 1));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1000", L"Š2", L"X", L"Š4"}));
    EXPECT_EQ(prompter->asked().size(), 1u);
    t->PrecislujLomy(bod(t, 1));
    EXPECT_EQ(prompter->asked().size(), 1u) << "the ticked box keeps it quiet";

    t->PrecislujAutomaticky(bod(t, 2));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1000", L"Š0", L"Š1", L"Š2"}));
}

TEST_F(Route, PrefixFromTheRouteName)
{
    auto* pismena = new CVyxSit(projekt.get(), L"Písmena", 1, 0, L"", true);
    projekt->PridejSit(pismena);
    CVyxSit* cisla = sit(1, 0, L"Čísla");
    CVyxSit* tlakova = sit(1, 1, L"Tlaková");
    CVyxSit* voda = sit(8, 0, L"Voda");
    struct Case { CVyxTrasa* t; const wchar_t* predpona; };
    const Case cases[] = {
        {trasa(pismena, L"Stoka A"), L"Ša"},
        {trasa(cisla, L"Stoka A"), L"Ša."},
        {trasa(tlakova, L"Stoka  C"), L"c."},
        {trasa(voda, L"Řad BŘ"), L"bř."},
        {trasa(voda, L"Bez"), L"bez."},
        {pripojka(voda, L"Přípojka 5"), L"5."},
    };
    for (const Case& c : cases) {
        c.t->PridejLom({0, 0});
        c.t->PridejLom({1, 0});
        c.t->NastavNazevLomuPodleTrasy();
        EXPECT_EQ(c.t->GetNazevLomu(), c.predpona) << c.t->GetNazev();
        EXPECT_EQ(bod(c.t, 1)->GetJmeno(), std::wstring(c.predpona) + L"1") << c.t->GetNazev();
    }
}

// A prefix that cannot name every number the renumbering gives (three digits in the eleven
// characters of a break name) is refused: prefix, names and the project stay as they were.
TEST_F(Route, APrefixTooLongForTheBreakNamesIsRefused)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* t = sBody(trasa(s, L"Stoka Prodloužení", L"Ša"), {{0, 0}, {20, 0}, {40, 0}});
    t->PrecislujLomy();
    const std::vector<std::wstring> jmena = jmenaLomu(*t);
    const std::string chyba =
        "Předpona lomů Šprodloužení. je pro trasu Stoka Prodloužení příliš dlouhá: název lomu i s číslem smí "
        "mít nejvýše 11 znaků, předpona tedy nejvýše 8";
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_EQ(zpravaVyjimky([&] { t->NastavNazevLomuPodleTrasy(); }), chyba);
    EXPECT_EQ(t->GetNazevLomu(), L"Ša");
    EXPECT_EQ(jmenaLomu(*t), jmena);
    EXPECT_EQ(projekt->GetZmeny(), 0u);

    struct Case {
        const wchar_t* predpona;
        bool prijata;
    };
    const Case cases[] = {{L"abcdefg1.", false}, {L"abcdefgh", true}, {L"Řá.", true}, {L"abcdefghčř", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CVyxTrasa::PredponaPojmenujeLomy(c.predpona), c.prijata) << os::toUtf8(c.predpona);
        const std::string zprava = zpravaVyjimky([&] { t->NastavNazevLomu(c.predpona); });
        EXPECT_EQ(zprava == "(nothing thrown)", c.prijata) << zprava;
        EXPECT_EQ(t->GetNazevLomu() == c.predpona, c.prijata) << os::toUtf8(c.predpona);
    }
    // The 8 characters name the thousandth point too.
    t->NastavNazevLomu(L"abcdefgh");
    bod(t, 0)->SetName(L"abcdefgh997");
    t->PrecislujLomy();
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"abcdefgh997", L"abcdefgh998", L"abcdefgh999"}));

    // A new route is not made with such a prefix (its hundred and first point could not be
    // named): the network gives no route number for it.
    const int16_t cislo = s->GetPosledniCisloTrasy();
    EXPECT_EQ(zpravaVyjimky([&] { delete new CVyxTrasa(s, L"Řad V1", L"Vodovod1.", 0, s->GetRez(), L"", L""); }),
              "Předpona lomů Vodovod1. je pro trasu Řad V1 příliš dlouhá: název lomu i s číslem smí mít nejvýše 11 "
              "znaků, předpona tedy nejvýše 8");
    EXPECT_EQ(s->GetPosledniCisloTrasy(), cislo);
    auto* v1 = new CVyxTrasa(s, L"Řad V1", L"Vodovod.", 0, s->GetRez(), L"", L"");
    EXPECT_EQ(v1->GetCisloTrasy(), uint16_t(cislo + 1));
    delete v1;
}

// A prefix too long that came from an older file fails the renumbering: the names stay as
// they were, all of them, and a move that lifted terrain points first has them on the route
// again.
TEST_F(Route, ARenumberingThatFailsDropsNothing)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* t = sBody(trasa(s, L"Stoka B", L"Ša"), {{0, 0}, {20, 0}, {40, 0}});
    t->PrecislujLomy();
    // Only a file gives a route such a prefix: its points keep the names they had.
    CVyxTrasa* dlouha = sLomy(trasa(s, L"Stoka C", L"šprodloužení."), {{0, 10}, {20, 10}, {40, 10}});
    std::vector<std::wstring> jmena;
    for (int i = 0; i < 3; ++i) {
        jmena.push_back(L"C" + std::to_wstring(i));
        bod(dlouha, std::size_t(i))->SetName(jmena.back());
        bod(dlouha, std::size_t(i))->SetIndex(INDEX_AUTOMATICKY);
    }
    EXPECT_EQ(zpravaVyjimky([&] { dlouha->PrecislujLomy(); }), "Chyba při kopírování řetězce v paměti");
    EXPECT_EQ(jmenaLomu(*dlouha), jmena);

    CVyxTerBod* ter = terBod(bod(dlouha, 0), 5, 10);
    ASSERT_NE(ter, nullptr);
    ter->GetTer()->SetVyska(0, 251.5, 4);
    EXPECT_EQ(zpravaVyjimky([&] { bod(dlouha, 1)->Posun(cad::Point2d(20, 18)); }),
              "Chyba při kopírování řetězce v paměti");
    EXPECT_EQ(bod(dlouha, 1)->GetPoloha(), cad::Point2d(20, 18));
    EXPECT_EQ(jmenaLomu(*dlouha), jmena);
    std::size_t bodu = 0;
    for (const CVyxLomBod* lom : dlouha->GetLomy())
        if (const CVyxUsek* u = lom->GetVlastniUsek())
            for (const CVyxTerBod* b : u->GetBody()) {
                ++bodu;
                EXPECT_EQ(b->GetTer()->GetVyska(0), 251.5);
            }
    EXPECT_EQ(bodu, 1u) << "the user's terrain point is on the route";

    // A removal shifts the label boundaries behind it before it fails.
    dlouha->GetSeznamUseku(0).PridejUsek(30.0, nullptr);
    const double pred = dlouha->GetKonecneStaniceni();
    EXPECT_EQ(zpravaVyjimky([&] { dlouha->OdstranLom(bod(dlouha, 0)); }), "Chyba při kopírování řetězce v paměti");
    ASSERT_EQ(dlouha->GetLomy().size(), 2u);
    const double zmena = dlouha->GetKonecneStaniceni() - pred;
    ASSERT_LT(zmena, -1.0);
    EXPECT_NEAR(std::prev(dlouha->GetSeznamUseku(0).end())->first, 30.0 + zmena, 1e-9);

    // A join ends with B gone and the change marked.
    CVyxTrasa* e = sLomy(trasa(s, L"Stoka E", L"Še"), {{40, 10}, {60, 10}});
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_EQ(zpravaVyjimky([&] { SpojTrasy(dlouha, e); }), "Chyba při kopírování řetězce v paměti");
    EXPECT_EQ(s->NajdiPotomka(L"Stoka E"), nullptr);
    EXPECT_EQ(dlouha->GetLomy().size(), 3u);
    EXPECT_TRUE(projekt->IsModified());

    // The route with a sound prefix: the prefix generation is refused, the move keeps all.
    CVyxTerBod* ter2 = terBod(bod(t, 0), 5, 0);
    ter2->GetTer()->SetVyska(0, 251.5, 4);
    auto* prodlouzeni = t;
    ASSERT_TRUE(prodlouzeni->SetName(L"Stoka Prodloužení"));
    EXPECT_NE(zpravaVyjimky([&] { prodlouzeni->NastavNazevLomuPodleTrasy(); }), "(nothing thrown)");
    EXPECT_TRUE(bod(t, 1)->Posun(cad::Point2d(20, 8)));
    ASSERT_EQ(bod(t, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    EXPECT_EQ((*bod(t, 0)->GetVlastniUsek()->GetBody().begin())->GetTer()->GetVyska(0), 251.5);
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Ša0", L"Ša1", L"Ša2"}));
}

TEST_F(Route, SettersMarkOnlyChanges)
{
    CVyxTrasa* t = sBody(trasa(sit(), L"A", L"Š"), {{0, 0}, {1, 0}});
    t->PrecislujLomy();
    bod(t, 1)->SetIndex(INDEX_AUTOMATICKY);
    struct Case { std::function<void()> f; uint32_t zmeny; };
    const Case cases[] = {
        {[&] { t->NastavNazevLomu(L"Š"); }, 0},
        {[&] { t->NastavPopis(L""); }, 0},
        {[&] { t->NastavSO(L""); }, 0},
        {[&] { t->NastavNazevLomu(L"K"); }, ZMENA_NAZVY},
        {[&] { t->NastavPopis(L"p"); }, ZMENA_NAZVY},
        {[&] { t->NastavSO(L"SO 1"); }, ZMENA_NAZVY},
    };
    for (const Case& c : cases) {
        projekt->ClearModified(0xFFFFFFFF);
        t->ClearModified(0xFFFFFFFF);
        c.f();
        EXPECT_EQ(t->GetZmeny() & 0xFF, c.zmeny);
    }
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"K0", L"K1"})) << "a new prefix renumbers";
    EXPECT_EQ(t->GetPopis(), L"p");
    EXPECT_EQ(t->GetSO(), L"SO 1");
}

TEST_F(Route, InsertingAfterAPlace)
{
    CVyxTrasa* t = sBody(trasa(sit(8), L"A", L"Š"), {{0, 0}, {10, 0}});
    t->PrecislujLomy();
    EXPECT_EQ(zpravaVyjimky([&] { t->VlozLomZa(t->GetLomy().end(), {5, 0}); }),
              "Pokus o přidání bodu za konec seznamu (pos > size)");

    CVyxLomBod* stary = t->GetPosledniBod();
    auto za = t->VlozLomZa(std::prev(t->GetLomy().end()), {10, 5});
    EXPECT_EQ(*za, t->GetPosledniBod());
    EXPECT_TRUE(stary->MaUsek()) << "the old last point gets a section to the new one";
    EXPECT_FALSE(stary->MaPriznak(LOM_KONEC));
    EXPECT_TRUE((*za)->MaPriznak(LOM_KONEC));
    EXPECT_FALSE((*za)->MaUsek());
    EXPECT_EQ(staniceniLomu(*t), (std::vector<double>{0, 10, 15}));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š2"}));

    // In the middle: the terrain points beyond the new point move into its section.
    CVyxTerBod* pred = terBod(bod(t, 0), 2, 0);
    CVyxTerBod* za6 = terBod(bod(t, 0), 8, 0);
    auto stred = t->VlozLomZa(t->GetLomy().begin(), {5, 0});
    EXPECT_EQ(staniceniLomu(*t), (std::vector<double>{0, 5, 10, 15}));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š2", L"Š3"}));
    EXPECT_EQ(pred->GetParent(), bod(t, 0)->GetVlastniUsek());
    EXPECT_EQ(za6->GetParent(), (*stred)->GetVlastniUsek());
    EXPECT_EQ((*stred)->GetVlastniUsek()->GetKoncovyBod(), bod(t, 2));
}

TEST_F(Route, InsertingOnAConnectionJointTakesTheConnection)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* spoj = terBod(bod(t, 0), 4, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    p->PridejLom({4, 0});
    p->PridejLom({4, 5});
    spoj->PridejPripojku(p);
    auto novy = t->VlozLomZa(t->GetLomy().begin(), {4, 0.01});
    EXPECT_EQ(p->GetBodNapojeni(), *novy);
    EXPECT_EQ((*novy)->GetPripojky().count(p), 1u);
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetPocetBodu(), 0u) << "the terrain point is gone";
}

// A joint found within the tolerance off a section bends it; the terrain points that stood
// near the tolerance off the other side stay on the sections, with their heights.
TEST_F(Route, AJointBesideTheCourseKeepsItsTerrainPointsOnIt)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* blizko = terBod(bod(t, 0), 2, -0.035);
    CVyxTerBod* daleko = terBod(bod(t, 0), 8, -0.035);
    blizko->GetTer()->SetVyska(0, 201.5, TER_UZIVATEL);
    ASSERT_EQ(bod(t, 0)->GetVlastniUsek()->GetPocetBodu(), 2u);
    CVyxLomBod* kloub = nullptr;
    ASSERT_TRUE(s->NajdiLomNaTrase({5, 0.035}, nullptr, kloub));
    ASSERT_EQ(t->GetLomy().size(), 3u);
    EXPECT_EQ(kloub, bod(t, 1));
    std::size_t pocet = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const CVyxUsek* usek = bod(t, i)->GetVlastniUsek();
        const cad::Point2d a = bod(t, i)->GetPoloha(), b = bod(t, i + 1)->GetPoloha();
        for (const CVyxTerBod* ter : usek->GetBody()) {
            ++pocet;
            const cad::Point2d p = ter->GetPoloha();
            const double odchylka = std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / a.distanceTo(b);
            EXPECT_LT(odchylka, TOLERANCE_BODU) << p.x << " " << p.y;
        }
    }
    EXPECT_EQ(pocet, 2u);
    EXPECT_EQ(blizko->GetParent(), bod(t, 0)->GetVlastniUsek());
    EXPECT_EQ(daleko->GetParent(), bod(t, 1)->GetVlastniUsek());
    EXPECT_DOUBLE_EQ(blizko->GetTer()->GetVyska(0), 201.5);
}

TEST_F(Route, InsertingAtAStationAsksForAName)
{
    modeltest::FakeHlavniDialog dialog;
    const std::wstring jmeno = L"N";
    dialog.odpovedJmeno = &jmeno;
    dialog.odpovedZaskrtnuto = true;
    CVyxTrasa* t = sBody(trasa(sit(8), L"A", L"Š"), {{0, 0}, {10, 0}, {20, 0}});
    t->PrecislujLomy();
    auto jmenaDialogu = [&] {
        std::vector<std::wstring> v;
        for (const auto& volani : dialog.volani)
            if (volani.rfind(L"jmeno ", 0) == 0)
                v.push_back(volani);
        return v;
    };
    CVyxLomBod* novy = t->VlozLomNaStaniceni(bod(t, 0), 4.0);
    EXPECT_EQ(novy->GetPoloha(), cad::Point2d(4, 0));
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"N", L"Š1", L"Š2"}));
    EXPECT_EQ(jmenaDialogu(), (std::vector<std::wstring>{L"jmeno Zadej vlastní jméno lomového bodu"}));
    // The ticked box: not asked again in this project.
    t->VlozLomNaStaniceni(bod(t, 2), 15.0);
    EXPECT_EQ(jmenaDialogu().size(), 1u);
    EXPECT_EQ(staniceniLomu(*t), (std::vector<double>{0, 4, 10, 15, 20}));
}

// A point inserted and named behind a point the user named without a number: the names
// after it go on from the nearest numbered point, none repeats an earlier one.
TEST_F(Route, ANamedInsertionBehindAPointWithoutANumber)
{
    modeltest::FakeHlavniDialog dialog;
    const std::wstring jmeno = L"N";
    dialog.odpovedJmeno = &jmeno;
    CVyxTrasa* t = sBody(trasa(sit(8), L"A", L"Š"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    t->PrecislujLomy();
    bod(t, 2)->SetName(L"Vstup");
    t->VlozLomNaStaniceni(bod(t, 2), 25.0);
    EXPECT_EQ(jmenaLomu(*t), (std::vector<std::wstring>{L"Š0", L"Š1", L"Vstup", L"N", L"Š3"}));
}

TEST_F(Route, RenamingTheConnectionsAtTheStart)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"Hlavní"), {{0, 0}, {10, 0}});
    std::vector<CVyxPripojka*> pripojky;
    for (int i = 0; i < 3; ++i) {
        CVyxPripojka* p = pripojka(s, L"Přípojka x" + std::to_wstring(i));
        p->PridejLom({0, 0});
        p->PridejLom({0, double(i + 1)});
        bod(t, 0)->PridejPripojku(p);
        pripojky.push_back(p);
    }
    pripojka(s, L"Přípojka A6");
    host.commandLine().takeNew();
    t->PrejmenujPripojky(-1, L"A", 5);
    EXPECT_NE(host.commandLine().takeNew().find(L"\nBylo přejmenováno 2 přípojek, 1 se nepodařilo přejmenovat"),
              std::wstring::npos);
    std::vector<std::wstring> nazvy;
    for (auto* p : bod(t, 0)->GetPripojky())
        nazvy.push_back(p->GetNazev());
    std::sort(nazvy.begin(), nazvy.end());
    // The one that could not take "Přípojka A6" has its own name back, not a temporary one.
    int puvodni = 0, nove = 0;
    for (const auto& n : nazvy) {
        puvodni += n.rfind(L"Přípojka x", 0) == 0;
        nove += (n == L"Přípojka A5" || n == L"Přípojka A7");
    }
    EXPECT_EQ(puvodni, 1);
    EXPECT_EQ(nove, 2);
}

TEST_F(Route, RecordVersion6ByteForByteAndBack)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"A", L"p"), {{0, 0}, {10, 0}});
    t->SetPriponaBloku(9);
    int32_t citac = 1;
    CVyxBod::SerializujBody cislovani(citac);
    t->ProjdiBody(cislovani, ccLomBod);
    const std::string ocekavano = zapisKontejnerTrasy(*t) + Zaznam()
                                                           .b(6)
                                                           .s("p")
                                                           .s("")
                                                           .dw(0)
                                                           .qw(2)
                                                           .dw(2)
                                                           .dw(3)
                                                           .b(2)
                                                           .w(1)
                                                           .s("")
                                                           .raw(pocatecniSeznamy())
                                                           .dw(9)
                                                           .qw(0)
                                                           .raw(vychoziRez())
                                                           .data();
    EXPECT_EQ(zapisTrasu(*t), ocekavano);

    // Read back with points of the loading form under the same save indices.
    ClearPointIds();
    auto* a = new CVyxLomBod();
    auto* b = new CVyxLomBod();
    g_pointIds[2] = a;
    g_pointIds[3] = b;
    a->SetIndexUlozeni(2);
    b->SetIndexUlozeni(3);
    auto vlastnik = std::make_unique<CVyxTrasa>(s, ccTrasa);
    CVyxTrasa* zpet = vlastnik.get();
    ASSERT_TRUE(nactiTrasu(*zpet, ocekavano));
    ASSERT_EQ(zpet->GetLomy().size(), 2u);
    EXPECT_EQ(zpet->PrvniLomBod(), a);
    EXPECT_EQ(a->GetParent(), zpet);
    EXPECT_EQ(zpet->GetCisloTrasy(), 1);
    EXPECT_EQ(zpet->GetPocitadloLomu(), 2);
    EXPECT_EQ(zpet->GetPriponaBloku(), 9);
    EXPECT_EQ(zapisTrasu(*zpet).substr(zapisKontejnerTrasy(*zpet).size()), ocekavano.substr(zapisKontejnerTrasy(*t).size()));
}

TEST_F(Route, OlderAndDamagedRecords)
{
    CVyxSit* s = sit(8);
    CVyxTrasa vzor(s, L"V", L"");
    const std::string kontejner = zapisKontejnerTrasy(vzor);
    auto body = [](int n) {
        ClearPointIds();
        std::vector<CVyxLomBod*> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(new CVyxLomBod());
            g_pointIds[2 + i] = v.back();
        }
        return v;
    };
    const std::string rezV7 = vychoziRez();

    {   // Version 1: order numbers by index, counter from the count, no SO, no lists.
        auto v = body(3);
        CVyxTrasa r(s, ccTrasa);
        // Points of the loading form stand at station 0: the start boundaries warn.
        for (int i = 0; i < 3; ++i)
            prompter->answer(ui::IdOk, false, L"Nelze přidat úsek kratší než 5 cm");
        ASSERT_TRUE(nactiTrasu(r, kontejner + Zaznam().b(1).s("p").s("d").dw(0).qw(3).dw(2).dw(3).dw(4).raw(rezV7).data()));
        int i = 0;
        for (CVyxLomBod* b : r.GetLomy())
            EXPECT_EQ(b->GetPoradi(), i++);
        EXPECT_EQ(r.GetPocitadloLomu(), 3);
        EXPECT_NE(r.GetCisloTrasy(), 0) << "a number of the network";
        EXPECT_EQ(r.GetSeznamUseku(2).size(), 1u);
        EXPECT_EQ(r.GetPopis(), L"d");
    }
    {   // Version 5: lists and block suffix, no casings.
        body(0);
        CVyxTrasa r(s, ccTrasa);
        ASSERT_TRUE(nactiTrasu(r, kontejner + Zaznam().b(5).s("").s("").dw(1).qw(0).b(200).w(7).s("SO")
                                          .raw(pocatecniSeznamy()).dw(3).raw(rezV7).data()));
        EXPECT_EQ(r.GetPocitadloLomu(), int8_t(200));
        EXPECT_EQ(r.GetCisloTrasy(), 7);
        EXPECT_EQ(r.GetSO(), L"SO");
        EXPECT_EQ(r.GetPriponaBloku(), 3);
        EXPECT_EQ(r.GetPodtypSite(), 1);
    }

    const std::string vyssi = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
    struct Case { const char* co; std::string bajty; std::string zprava; bool sBodem; };
    const Case cases[] = {
        {"newer", Zaznam().b(7).data(), vyssi, false},
        {"into a route with points", Zaznam().b(6).s("").s("").dw(0).qw(0).data(),
         "Nelze serializovat do neprázdného seznamu lomových bodů", true},
        {"unknown save index", Zaznam().b(6).s("").s("").dw(0).qw(1).dw(99).data(), "Index nenalezen v mapě bodů", false},
        {"no point", Zaznam().b(6).s("").s("").dw(0).qw(1).dw(0).data(), "Neočekávaný typ objektu", false},
        {"one point twice", Zaznam().b(6).s("").s("").dw(0).qw(2).dw(2).dw(2).data(), "Neočekávaný typ objektu", false},
    };
    for (const Case& c : cases) {
        body(1);
        CVyxTrasa r(s, ccTrasa);
        if (c.sBodem)
            r.PridejLom({0, 0});
        EXPECT_EQ(zpravaVyjimky([&] { nactiTrasu(r, kontejner + c.bajty); }), c.zprava) << c.co;
        if (g_pointIds.count(2) && !g_pointIds[2]->GetParent())
            delete g_pointIds[2];
    }

    // Every shorter prefix of a valid record ends with the archive's error.
    CVyxTrasa* t = sBody(trasa(s, L"A", L"p"), {{0, 0}, {10, 0}});
    int32_t citac = 1;
    CVyxBod::SerializujBody cislovani(citac);
    t->ProjdiBody(cislovani, ccLomBod);
    const std::string cely = zapisTrasu(*t);
    for (std::size_t n = kontejner.size(); n < cely.size(); n += 3) {
        auto v = body(2);
        CVyxTrasa r(s, ccTrasa);
        EXPECT_THROW(nactiTrasu(r, cely.substr(0, n)), os::ArchiveError) << n;
        for (CVyxLomBod* b : v)
            if (!b->GetParent())
                delete b;
    }
}

TEST_F(Route, RepairRemovesDuplicatesAndRelinks)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* dva = sBody(trasa(s, L"Dva", L"Š"), {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    CVyxLomBod* druhy = bod(dva, 2);
    dva->Regeneruj(0);
    EXPECT_EQ(staniceniLomu(*dva), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(bod(dva, 1), druhy) << "the later one stays";

    CVyxTrasa* tri = sBody(trasa(s, L"Tři", L"Š"), {{0, 0}, {10, 0}, {10, 0}, {10, 0}, {20, 0}});
    CVyxLomBod* posledni = bod(tri, 3);
    tri->Regeneruj(0);
    EXPECT_EQ(tri->GetLomy().size(), 3u);
    EXPECT_EQ(bod(tri, 1), posledni);
    EXPECT_EQ(jmenaLomu(*tri), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š2"}));

    // A route that ends where it starts closes a ring: its start is no duplicate of its
    // end, though one of an inner point is.
    CVyxTrasa* kruh = sBody(trasa(s, L"Kruh", L"Š"), {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    kruh->Regeneruj(0);
    EXPECT_EQ(staniceniLomu(*kruh), (std::vector<double>{0, 10, 20, 20 + std::sqrt(200.0)}));
    // A route that comes back to a place it passed has no duplicate there: only a point at
    // the place of the next one is one.
    CVyxTrasa* osma = sBody(trasa(s, L"Osma", L"Š"), {{0, 0}, {10, 0}, {0, 0}, {0, 10}, {0, 0}});
    osma->Regeneruj(0);
    EXPECT_EQ(staniceniLomu(*osma), (std::vector<double>{0, 10, 20, 30, 40}));

    // A connection begins at its joint: one that comes back there later keeps its start and
    // its first sections (removed, it began at its second point, away from its joint).
    CVyxPripojka* zpet = pripojka(s, L"Zpět");
    sBody(zpet, {{0, 0}, {5, 20}, {0, 0}, {-10, 20}});
    CVyxLomBod* zacatek = bod(zpet, 0);
    zpet->CVyxTrasa::Regeneruj(0);
    ASSERT_EQ(zpet->GetLomy().size(), 4u);
    EXPECT_EQ(bod(zpet, 0), zacatek);
    EXPECT_EQ(bod(zpet, 1)->GetPoloha().x, 5.0);

    // Damaged links: the last point owns a section, a middle one has none.
    CVyxMaterial* m = material(L"Zvláštní", {3, 5});
    CVyxTrasa* t = sBody(trasa(s, L"Poškozená"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    bod(t, 2)->GetVlastniUsek()->PriradMaterial(m);
    bod(t, 1)->SmazUsek();
    bod(t, 3)->VytvorUsek(nullptr);
    bod(t, 3)->SetPriznaky(0);
    t->Regeneruj(0);
    EXPECT_FALSE(bod(t, 3)->MaUsek());
    EXPECT_TRUE(bod(t, 3)->MaPriznak(LOM_KONEC));
    ASSERT_TRUE(bod(t, 1)->MaUsek());
    EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetMaterial(), m) << "settings of the next section";
    EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetKoncovyBod(), bod(t, 2));
}

// A duplicate that is a route's mouth or a branch point hands its links to the kept one:
// the side route stays joined at the same place, also after the file is written and read.
TEST_F(Route, RepairKeepsTheMouthAndTheBranchesOfARemovedDuplicate)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* m = sBody(trasa(s, L"M", L"M"), {{0, -10}, {0, 0}, {0, 10}});
    CVyxTrasa* a = sBody(trasa(s, L"A", L"A"), {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sBody(trasa(s, L"B", L"B"), {{10, 0}, {10, 10}});
    ASSERT_TRUE(bod(m, 1)->PridejOdbocku(bod(a, 0)));
    ASSERT_TRUE(bod(a, 2)->PridejOdbocku(bod(b, 0)));

    auto zkontroluj = [&](const char* kdy) {
        ASSERT_EQ(a->GetLomy().size(), 3u) << kdy;
        CVyxLomBod* usti = bod(a, 0);
        CVyxLomBod* odbocka = bod(a, 1);
        EXPECT_EQ(usti->GetRecipient(), bod(m, 1)) << kdy;
        EXPECT_TRUE(usti->MaPriznak(LOM_USTI)) << kdy;
        EXPECT_FALSE(usti->MaPriznak(LOM_VOLNY_ZACATEK)) << kdy;
        EXPECT_EQ(bod(m, 1)->GetOdbocky(), std::vector<CVyxLomBod*>{usti}) << kdy;
        EXPECT_TRUE(bod(m, 1)->MaPriznak(LOM_ODBOCKA)) << kdy;
        EXPECT_EQ(bod(b, 0)->GetRecipient(), odbocka) << kdy;
        EXPECT_TRUE(bod(b, 0)->MaPriznak(LOM_USTI)) << kdy;
        EXPECT_EQ(odbocka->GetOdbocky(), std::vector<CVyxLomBod*>{bod(b, 0)}) << kdy;
        EXPECT_TRUE(odbocka->MaPriznak(LOM_ODBOCKA)) << kdy;
    };
    // The regeneration an open runs.
    s->RegenerujSit(1);
    zkontroluj("after the repair");
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    s = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Síť"));
    ASSERT_NE(s, nullptr);
    m = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"M"));
    a = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"A"));
    b = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"B"));
    ASSERT_TRUE(m && a && b);
    zkontroluj("written and read");
}

// The terrain points of a removed duplicate's section and of the section before it stay
// where the route as it now runs passes them, with their typed heights and the connections
// joined at them. Where the route comes back to a place it passed, nothing is removed and
// they stay on their own sections. No question, no word on the command line.
TEST_F(Route, RepairKeepsTheTerrainPointsOfARemovedDuplicateOnTheRoute)
{
    struct Case {
        const char* co;
        std::vector<cad::Point2d> body;
        std::size_t usek;   // the break point whose section holds the terrain point
        cad::Point2d ter;
        uint32_t volby;
        std::size_t lomu;   // break points afterwards
        double staniceni;   // the terrain point's station afterwards
    };
    const Case cases[] = {
        {"a duplicate behind the section", {{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 0, {5, 0}, 0, 3, 5},
        {"a duplicate behind the section, points checked", {{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 0, {5, 0}, 0x1, 3, 5},
        {"a duplicate at a bend", {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {20, 0}}, 1, {10, 5}, 0x1, 4, 15},
        {"doubling back", {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {20, 0}}, 1, {10, 5}, 0, 5, 15},
        {"doubling back, points checked", {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {20, 0}}, 1, {10, 5}, 0x1, 5, 15},
        {"passing one place twice", {{0, 0}, {5, 0}, {10, 0}, {5, 0}, {20, 0}}, 1, {7, 0}, 0x1, 5, 7},
    };
    int n = 0;
    for (const Case& c : cases) {
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(n++));
        CVyxTrasa* t = trasa(s, L"A");
        for (const cad::Point2d& p : c.body)
            t->PridejLom(p);
        CVyxTerBod* ter = terBod(bod(t, c.usek), c.ter.x, c.ter.y);
        ter->GetTer()->SetVyska(0, 251.5, TER_UZIVATEL);
        CVyxPripojka* p = pripojka(s, L"Přípojka 1");
        p->PridejLom(c.ter);
        p->PridejLom({c.ter.x - 3, c.ter.y});
        ter->PridejPripojku(p);
        host.commandLine().takeNew();

        ASSERT_EQ(zpravaVyjimky([&] { t->Regeneruj(c.volby); }), "(nothing thrown)") << c.co;
        EXPECT_TRUE(prompter->asked().empty()) << c.co;
        ASSERT_EQ(t->GetLomy().size(), c.lomu) << c.co;
        std::vector<const CVyxTerBod*> zbyle;
        for (CVyxLomBod* b : t->GetLomy())
            if (const CVyxUsek* u = b->GetVlastniUsek())
                for (const CVyxTerBod* tb : u->GetBody())
                    zbyle.push_back(tb);
        ASSERT_EQ(zbyle.size(), 1u) << c.co;
        EXPECT_EQ(zbyle[0], ter) << c.co;
        EXPECT_EQ(ter->GetParent(), bod(t, c.usek)->GetVlastniUsek()) << c.co;
        EXPECT_EQ(ter->GetPoloha(), c.ter) << c.co;
        EXPECT_NEAR(ter->GetStaniceni(), c.staniceni, 1e-9) << c.co;
        EXPECT_EQ(ter->GetVyskaTerenu(0), 251.5) << c.co;
        EXPECT_EQ(s->NajdiPotomka(L"Přípojka 1"), p) << c.co;
        EXPECT_EQ(p->GetBodNapojeni(), ter) << c.co;
        EXPECT_EQ(p->GetLomy().front()->GetPoloha(), c.ter) << c.co;
        EXPECT_EQ(host.commandLine().takeNew().find(L"byly přeneseny na nový průběh úseku"), std::wstring::npos)
            << c.co;
    }
}

// A route that comes back to a break point it passed (the regeneration after an open, and
// "Regenerovat data") keeps that visit: removed as a duplicate of the later one, the route
// ran a diagonal nobody drew, and a casing anchored at the visit moved to the later one.
TEST_F(Route, RepairKeepsAPlaceTheRouteComesBackTo)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"A"), {{0, 0}, {10, 0}, {10, 10}, {20, 0}, {10, 0}});
    CVyxChranicka* ch = t->VytvorChranicku(bod(t, 1), bod(t, 2));
    ASSERT_NE(ch, nullptr);
    const std::vector<CVyxLomBod*> body(t->GetLomy().begin(), t->GetLomy().end());
    s->RegenerujSit(1);
    ASSERT_EQ(s->NajdiPotomka(L"A"), t);
    EXPECT_EQ(std::vector<CVyxLomBod*>(t->GetLomy().begin(), t->GetLomy().end()), body);
    EXPECT_NEAR(t->GetKonecneStaniceni(), 30.0 + std::sqrt(200.0), 1e-9);
    EXPECT_EQ(ch->GetZacatek(), body[1]);
    EXPECT_EQ(ch->GetKonec(), body[2]);
    EXPECT_NEAR(ch->GetStaniceniOd(), 10.0, 1e-9);
    EXPECT_NEAR(ch->GetStaniceniDo(), 20.0, 1e-9);
}

TEST_F(Route, RepairMarksLinkedTerrainPointsAndFillsMaterial)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* uzivatel = terBod(bod(t, 0), 4, 0, TYP_BODU_UZIVATEL);
    CVyxTerBod* volny = terBod(bod(t, 0), 6, 0, TYP_BODU_UZIVATEL);
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    p->PridejLom({4, 0});
    p->PridejLom({4, 5});
    uzivatel->PridejPripojku(p);

    CVyxMaterial* sitovy = material(L"Síťový", {4, 6, 8});
    CVyxMaterial* jiny = material(L"Jiný", {5});
    s->PriradMaterial(sitovy);
    s->PriradProfil(sitovy->NajdiNejblizsiProfil(8));
    t->PriradMaterial(nullptr);
    t->PriradProfil(jiny->NajdiNejblizsiProfil(5));
    t->Regeneruj(0);
    EXPECT_EQ(uzivatel->GetTypBodu(), TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY);
    EXPECT_EQ(volny->GetTypBodu(), TYP_BODU_UZIVATEL);
    EXPECT_EQ(t->GetMaterial(), sitovy);
    ASSERT_NE(t->GetProfil(), nullptr);
    EXPECT_EQ(t->GetProfil()->GetDN(), 6) << "nearest above the old size";
}

// The first connection takes the second's name; the second cannot take its new name (held
// outside the renaming) and would have to go back to the name the first took: each keeps its
// own name instead, and none is left with a temporary one.
TEST_F(Route, RenamingConnectionsKeepsTheOwnNameWhenTheNewOneIsTaken)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"Hlavní"), {{0, 0}, {10, 0}});
    std::vector<CVyxPripojka*> pripojky;
    for (int i = 0; i < 2; ++i) {
        CVyxPripojka* p = pripojka(s, L"Přípojka y" + std::to_wstring(i));
        p->PridejLom({0, 0});
        p->PridejLom({0, double(i + 1)});
        bod(t, 0)->PridejPripojku(p);
        pripojky.push_back(p);
    }
    // In the order of the joint's map: the first becomes A5, the second A6.
    std::sort(pripojky.begin(), pripojky.end(), std::less<CVyxPripojka*>());
    ASSERT_TRUE(pripojky[0]->SetName(L"Přípojka x"));
    ASSERT_TRUE(pripojky[1]->SetName(L"Přípojka A5"));
    pripojka(s, L"Přípojka A6");
    host.commandLine().takeNew();
    t->PrejmenujPripojky(-1, L"A", 5);
    EXPECT_NE(host.commandLine().takeNew().find(L"\nBylo přejmenováno 0 přípojek, 2 se nepodařilo přejmenovat"),
              std::wstring::npos);
    EXPECT_EQ(pripojky[0]->GetNazev(), L"Přípojka x");
    EXPECT_EQ(pripojky[1]->GetNazev(), L"Přípojka A5");
    EXPECT_EQ(s->NajdiPotomka(L"Přípojka A5"), pripojky[1]);
}

// Names that only trade places: every connection first needs a temporary name of its own.
TEST_F(Route, RenamingConnectionsThatSwapNames)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"Hlavní"), {{0, 0}, {10, 0}});
    for (int cislo : {7, 6, 5}) {
        CVyxPripojka* p = pripojka(s, L"Přípojka A" + std::to_wstring(cislo));
        p->PridejLom({0, 0});
        p->PridejLom({0, double(cislo)});
        bod(t, 0)->PridejPripojku(p);
    }
    host.commandLine().takeNew();
    t->PrejmenujPripojky(-1, L"A", 5);
    EXPECT_NE(host.commandLine().takeNew().find(L"\nBylo přejmenováno 3 přípojek, 0 se nepodařilo přejmenovat"),
              std::wstring::npos);
    std::vector<std::wstring> nazvy;
    for (auto* p : bod(t, 0)->GetPripojky())
        nazvy.push_back(p->GetNazev());
    std::sort(nazvy.begin(), nazvy.end());
    EXPECT_EQ(nazvy, (std::vector<std::wstring>{L"Přípojka A5", L"Přípojka A6", L"Přípojka A7"}));
}

// The names a renaming keeps are compared as the network's map compares names ("přípojka
// x2" is "Přípojka X2"): the first connection's new name is the second's old one, the
// second's new name is held by the third, which keeps its own. Compared exactly, the second
// moved aside, could neither take its new name nor go back to its old one (the first had
// it by then) and was left with a temporary name.
TEST_F(Route, RenamingConnectionsComparesTheNamesAsTheMapDoes)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sBody(trasa(s, L"Hlavní"), {{0, 0}, {10, 0}});
    std::vector<CVyxPripojka*> pripojky;
    for (int i = 0; i < 3; ++i) {
        CVyxPripojka* p = pripojka(s, L"Přípojka y" + std::to_wstring(i));
        p->PridejLom({0, 0});
        p->PridejLom({0, double(i + 1)});
        bod(t, 0)->PridejPripojku(p);
        pripojky.push_back(p);
    }
    // In the order of the joint's map: X1, X2 and X3 are their new names.
    std::sort(pripojky.begin(), pripojky.end(), std::less<CVyxPripojka*>());
    const std::vector<std::wstring> puvodni{L"Přípojka A", L"Přípojka X1", L"přípojka x2"};
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(pripojky[i]->SetName(puvodni[i]));
    pripojka(s, L"Přípojka X3");
    host.commandLine().takeNew();
    t->PrejmenujPripojky(-1, L"X", 1);
    EXPECT_NE(host.commandLine().takeNew().find(L"\nBylo přejmenováno 0 přípojek, 3 se nepodařilo přejmenovat"),
              std::wstring::npos);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pripojky[i]->GetNazev(), puvodni[i]) << i;
        EXPECT_EQ(s->NajdiPotomka(puvodni[i]), pripojky[i]) << i;
    }
}

TEST_F(Route, NewConnectionsAndRoutesTakeTheNetworksSOText)
{
    CVyxSit* s = sit(8);
    s->SetSOTras(L"SO 301");
    s->SetSOPripojek(L"SO 302");
    EXPECT_EQ(trasa(s, L"A")->GetSO(), L"SO 301");
    EXPECT_EQ(pripojka(s, L"Přípojka 1")->GetSO(), L"SO 302");
}

TEST_F(Route, CandidatesForPicking)
{
    CVyxTrasa* t = sBody(trasa(sit(8), L"A", L"a."), {{0, 0}, {3, 4}, {3, 10}});
    t->PrecislujLomy();
    CVyxKandidatTrasy zaznam;
    t->SeznamBoduSKrivkou(zaznam);
    ASSERT_EQ(zaznam.kandidati.size(), 3u);
    EXPECT_EQ(zaznam.trasa, t);
    EXPECT_EQ(zaznam.kandidati[1].poloha, cad::Point2d(3, 4));
    EXPECT_EQ(zaznam.kandidati[1].popis, L"a.1 - 5.00");
    EXPECT_EQ(zaznam.kandidati[2].popis, L"a.2 - 11.00");
    EXPECT_EQ(zaznam.kandidati[2].oblouk, 0.0);
    ASSERT_EQ(zaznam.krivka->vertexCount(), 3u);
    EXPECT_EQ(zaznam.krivka->pointAt(2), cad::Point2d(3, 10));
    EXPECT_EQ(zaznam.krivka->vertices()[0].startWidth, -1.0);
}

// A connection that goes away releases its joint: an automatic terrain point that joins
// nothing else leaves the main route; one with a second terrain point becomes the user's.
TEST_F(Route, DeletedConnectionReleasesItsJointTerrainPoint)
{
    struct Case {
        const char* co;
        int32_t typ;
        bool druhyBod;
        bool jinaPripojka;
        bool chranicka;
        bool zustava;
        int32_t typPotom;
    };
    const Case cases[] = {
        {"automatic, nothing else", TYP_BODU_AUTOMATICKY, false, false, false, false, 0},
        {"automatic with a second point", TYP_BODU_AUTOMATICKY, true, false, false, true, TYP_BODU_UZIVATEL},
        {"user point", TYP_BODU_UZIVATEL, false, false, false, true, TYP_BODU_UZIVATEL},
        {"user point marked for its link", TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY, false, false, false, true,
         TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY},
        {"automatic, another connection", TYP_BODU_AUTOMATICKY, false, true, false, true, TYP_BODU_AUTOMATICKY},
        {"automatic, a casing end", TYP_BODU_AUTOMATICKY, false, false, true, true, TYP_BODU_AUTOMATICKY},
    };
    int n = 0;
    for (const Case& c : cases) {
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(n++));
        CVyxTrasa* t = sBody(trasa(s, L"Hlavní"), {{0, 0}, {10, 0}});
        CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
        CVyxTerBod* spoj = terBod(bod(t, 0), 4, 0, c.typ);
        if (c.druhyBod)
            spoj->VytvorDruhyTerBod();
        CVyxChranicka* chranicka = nullptr;
        if (c.chranicka) {
            chranicka = new CVyxChranicka(t, spoj, bod(t, 1));
            spoj->ZaregistrujChranicku(chranicka);
            bod(t, 1)->ZaregistrujChranicku(chranicka);
            t->GetChranicky().push_back(chranicka);
        }
        auto pripoj = [&](const std::wstring& nazev) {
            CVyxPripojka* p = pripojka(s, nazev);
            p->PridejLom({4, 0});
            p->PridejLom({4, 5});
            spoj->PridejPripojku(p);
            return p;
        };
        CVyxPripojka* p = pripoj(L"Přípojka 1");
        if (c.jinaPripojka)
            pripoj(L"Přípojka 2");

        s->SmazPotomka(p);
        ASSERT_EQ(usek->GetPocetBodu(), c.zustava ? 1u : 0u) << c.co;
        if (!c.zustava)
            continue;
        EXPECT_EQ(*usek->GetBody().begin(), spoj) << c.co;
        EXPECT_EQ(spoj->GetTypBodu(), c.typPotom) << c.co;
        EXPECT_EQ(spoj->GetPripojky().size(), c.jinaPripojka ? 1u : 0u) << c.co;
        if (chranicka) {
            EXPECT_EQ(t->GetChranicky().size(), 1u) << c.co;
            EXPECT_EQ(spoj->GetChranicky().count(chranicka), 1u) << c.co;
        }
    }
}

// Label boundaries follow the length: an inserted bend lengthens the stretch to the old
// neighbour, whose boundaries go, and moves the later ones; an insertion on the straight
// line changes no length and keeps every boundary. Repair closes up the same way.
TEST_F(Route, InsertingShiftsTheLabelBoundariesARepairKeepsThem)
{
    auto hranice = [](CVyxTrasa* t) {
        std::vector<double> v;
        for (const auto& [st, polozka] : t->GetSeznamUseku(0))
            v.push_back(st);
        return v;
    };
    auto sHranicemi = [&](const std::wstring& nazev, std::initializer_list<cad::Point2d> body) {
        CVyxTrasa* t = sBody(trasa(sit(8, 0, L"Síť " + nazev), nazev), body);
        for (double st : {5.0, 15.0})
            t->GetSeznamUseku(0).PridejUsek(st, nullptr);
        return t;
    };
    const double ohyb = 2.0 * std::sqrt(50.0) - 10.0;

    CVyxTrasa* rovne = sHranicemi(L"Rovně", {{0, 0}, {10, 0}, {20, 0}});
    rovne->VlozLomZa(rovne->GetLomy().begin(), {3, 0});
    EXPECT_EQ(hranice(rovne), (std::vector<double>{0, 5, 15}));

    // A bend lengthens the first stretch: the boundary in it keeps its share of it, the one
    // behind moves by the change.
    CVyxTrasa* lomena = sHranicemi(L"Ohyb", {{0, 0}, {10, 0}, {20, 0}});
    lomena->VlozLomZa(lomena->GetLomy().begin(), {5, 5});
    ASSERT_EQ(hranice(lomena).size(), 3u);
    EXPECT_EQ(hranice(lomena)[0], 0.0);
    EXPECT_NEAR(hranice(lomena)[1], 5.0 * (10.0 + ohyb) / 10.0, 1e-9);
    EXPECT_NEAR(hranice(lomena)[2], 15.0 + ohyb, 1e-9);

    // The repair removes only a point at the place of the next one, which takes no length:
    // the boundaries stay. A route that comes back to (10, 0) keeps its detour.
    CVyxTrasa* oprava = sHranicemi(L"Oprava", {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {20, 0}});
    oprava->GetSeznamUseku(0).PridejUsek(35.0, nullptr);
    oprava->Regeneruj(0);
    EXPECT_EQ(staniceniLomu(*oprava), (std::vector<double>{0, 10, 20, 30, 40}));
    EXPECT_EQ(hranice(oprava), (std::vector<double>{0, 5, 15, 35}));
    CVyxTrasa* dvojnik = sHranicemi(L"Dvojník", {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    dvojnik->Regeneruj(0);
    EXPECT_EQ(staniceniLomu(*dvojnik), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(hranice(dvojnik), (std::vector<double>{0, 5, 15}));
}
