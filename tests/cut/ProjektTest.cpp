// The project: networks and existing networks by name, terrain records and points, the
// main dialog's view of the saved state, emptying and deleting without dangling links.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Text.h"

#include <cmath>
#include <filesystem>
#include <functional>

using namespace bodytest;

namespace {

class ProjektTest : public BodyTest {
protected:
    CVyxSit* novaSit(const std::wstring& nazev) { return new CVyxSit(projekt.get(), nazev, SIT_VODA, 0); }
    std::vector<std::wstring> nazvySiti() const
    {
        std::vector<std::wstring> v;
        for (const auto& [nazev, s] : projekt->GetPotomci())
            v.push_back(*nazev);
        return v;
    }
    // Reloading the catalogue reports that this world has none installed.
    void bezKatalogu()
    {
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question& q) {
            if (q.title != L"Program vyvolal výjimku")
                throw ui::UnscriptedQuestion(os::toUtf8(q.text));
            return ui::Answer{ui::IdOk, false};
        });
    }
};

} // namespace

TEST(HlavniDialog, EmptyUntilInstalled)
{
    CVyxHlavniDialog& prazdny = HlavniDialog();
    EXPECT_FALSE(prazdny.Existuje());
    EXPECT_FALSE(prazdny.JeViditelny());
    EXPECT_EQ(prazdny.FiltrDruhu(), 0xFFFFFFFFu);
    CVyxTrasa* vybrana = nullptr;
    EXPECT_EQ(zpravaVyjimky([&] { prazdny.VyberTrasu({}, nullptr, vybrana); }),
              "Předaný vektor tras je NULL neb prázdný");
    std::wstring jmeno = L"a";
    bool zaskrtnuto = false;
    EXPECT_FALSE(prazdny.ZadejJmeno(jmeno, L"t", L"l", L"c", zaskrtnuto));
    {
        modeltest::FakeHlavniDialog fake;
        EXPECT_EQ(&HlavniDialog(), &fake);
        EXPECT_TRUE(HlavniDialog().Existuje());
    }
    EXPECT_FALSE(HlavniDialog().Existuje());
}

TEST_F(ProjektTest, PridejSitRefusesOrNumbersTakenNames)
{
    projekt->PridejSit(novaSit(L"Kanalizace"));
    std::unique_ptr<CVyxSit> druha(novaSit(L"Kanalizace"));
    EXPECT_EQ(zpravaVyjimky([&] { projekt->PridejSit(druha.get()); }),
              "Duplicitní prvek - nelze vložit - neočekávaná chyba programu");
    EXPECT_EQ(projekt->GetPocet(), 1);

    projekt->SetRezimSlucovani(true);
    projekt->PridejSit(druha.release());
    projekt->PridejSit(novaSit(L"Kanalizace"));
    EXPECT_EQ(nazvySiti(), (std::vector<std::wstring>{L"Kanalizace", L"Kanalizace_1", L"Kanalizace_1_2"}));
    for (const auto& [nazev, s] : projekt->GetPotomci())
        EXPECT_EQ(s->GetParent(), projekt.get());
    EXPECT_NE(projekt->GetZmeny() & ZMENA_KRIZENI, 0u);
}

TEST_F(ProjektTest, GetTerWithinTheKeyTolerance)
{
    CVyxTer* a = projekt->GetTer(cad::Point2d(100.0, 50.0));
    EXPECT_EQ(projekt->GetTer(cad::Point2d(100.000004, 50.0)), a);
    CVyxTer* b = projekt->GetTer(cad::Point2d(100.00002, 50.0));
    EXPECT_NE(b, a);
    EXPECT_EQ(projekt->GetTereny().size(), 2u);
    EXPECT_EQ(b->GetProjekt(), projekt.get());
}

TEST_F(ProjektTest, CheckElevation)
{
    struct Pripad {
        double vyska;
        bool vysledek;
    };
    for (const Pripad& p : {Pripad{0.0, true}, Pripad{1000.0, true}, Pripad{-0.01, false}, Pripad{1000.01, false}}) {
        SCOPED_TRACE(p.vyska);
        if (!p.vysledek)
            prompter->answer(ui::IdOk, false, L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR");
        EXPECT_EQ(projekt->CheckElevation(p.vyska, nullptr), p.vysledek);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }
    EXPECT_EQ(prompter->asked().size(), 2u);
    EXPECT_EQ(prompter->asked()[0].instruction, L"Podezřelá výška");

    // The ticked box silences the warning for the project.
    prompter->answer(ui::IdOk, true, L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR");
    EXPECT_FALSE(projekt->CheckElevation(-5.0, L"-5,00"));
    EXPECT_NE(prompter->asked().back().expandedInfo.find(
                  L"Zadaná výška: -5,00 m n.m. je menší než 0 nebo větší než 1000 m n.m."),
              std::wstring::npos);
    EXPECT_FALSE(projekt->GetVarovaniVysky());
    EXPECT_FALSE(projekt->CheckElevation(2000.0, nullptr));
    EXPECT_EQ(prompter->asked().size(), 3u);
    projekt->SetVarovaniVysky(true);
    prompter->answer(ui::IdOk, false, L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR");
    EXPECT_FALSE(projekt->CheckElevation(2000.0, nullptr));
    EXPECT_EQ(prompter->asked().size(), 4u);
}

TEST_F(ProjektTest, IsOwnIdAsksTheNetworks)
{
    sit(SIT_VODA, 0, L"A")->SetIdSite(7);
    sit(SIT_VODA, 0, L"B")->SetIdSite(9);
    EXPECT_TRUE(projekt->IsOwnId(0x0000ABCD00000009ull));
    EXPECT_FALSE(projekt->IsOwnId(8));
}

TEST_F(ProjektTest, RefusedOperations)
{
    CVyxCut& p = *projekt;
    CVyxRez rez(nullptr);
    struct Pripad {
        std::function<void()> volani;
        const char* chyba;
    };
    alignas(64) static char prazdne[4096] = {};
    const Pripad pripady[] = {
        {[&] { p.GetSit(); }, "Nelze vrátit parent Sit pro cut"},
        {[&] { p.GetParentSit(); }, "Nelze vrátit parent Sit pro cut"},
        {[&] { p.IsGravitacni(); }, "CVyxCut nemá specifikace typu sítě)"},
        {[&] { p.IsTlakova(); }, "CVyxCut nemá specifikace typu sítě)"},
        {[&] { p.GetMaterial(); }, "CVyxCut nemá materiál)"},
        {[&] { p.GetProfil(); }, "CVyxCut nemá profil)"},
        {[&] { p.PrejmenujPripojky(0, L"", 1); }, "PrejmenujPripojky - Pro celý projekt nelze volat"},
        {[&] { p.NastavHloubkuNivelety(1.0, 0, nullptr, nullptr); },
         "NastavHloubkuNivelety - Pro celý projekt nelze volat"},
        {[&] { p.NastavSklonNivelety(1.0, true, 0.0, nullptr, nullptr); },
         "NastavSklonNIvelety - Pro celý projekt nelze volat"},
        {[&] { p.AutoSR(); }, "AutoSR - Pro celý projekt nelze volat"},
        // An empty project draws no profile and refuses nothing.
        {[&] { p.VykresliRez(0, 0); }, "(nothing thrown)"},
        // An empty project labels nothing and refuses nothing.
        {[&] {
             p.PopisVSituaci(*reinterpret_cast<cad::BlockTableRecord*>(prazdne), *reinterpret_cast<MapyPopisu*>(prazdne),
                             0x7F, ccTrasa);
         },
         "(nothing thrown)"},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(zpravaVyjimky(c.volani), c.chyba);
    EXPECT_EQ(p.GetTrasa(), nullptr);
    EXPECT_EQ(p.GetBaseCont(), &p);
    EXPECT_EQ(p.GetPodtypSite(), 0);
    EXPECT_TRUE(p.IsRozsahZadan());
    EXPECT_TRUE(p.IsPrazdny());
    EXPECT_TRUE(p.SetName(L"Nový"));
    EXPECT_EQ(p.GetNazev(), L"Nový");
}

TEST_F(ProjektTest, NajdiTotozneLomy)
{
    CVyxSit* s = sit();
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10.03, 0}, {10, 10}});
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 10}, {10, 0}, {20, 0}});
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{10, 0}, {10, -10}});
    bod(d, 0)->SetPriznaky(bod(d, 0)->GetPriznaky() | 0x2);   // a mouth
    CVyxPripojka* pr = pripojka(s, L"P");
    sLomy(pr, {{10, 0}, {15, 5}});
    CVyxSit* s2 = sit(SIT_VODA, 0, L"Z");
    CVyxTrasa* e = sLomy(trasa(s2, L"E"), {{10.02, 0.02}, {30, 0}});
    // Another break point of the given point's own route at the place does not count.
    lom(a, 10.0, 0.01);

    std::vector<CVyxLomBod*> nalezene;
    projekt->NajdiTotozneLomy(bod(a, 1), nalezene);
    EXPECT_EQ(nalezene, (std::vector<CVyxLomBod*>{bod(b, 0), bod(c, 1), bod(e, 0)}));
}

TEST_F(ProjektTest, DoplnTerenniBodyUseku)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {100, 0}});
    CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    for (const cad::Point2d& p : {cad::Point2d(0.02, 0.0), cad::Point2d(99.99, 0.01),   // at the ends
                                  cad::Point2d(50, 0.05),                                  // beside it
                                  cad::Point2d(-5, 0), cad::Point2d(105, 0),              // beyond the ends
                                  cad::Point2d(30, 0.03), cad::Point2d(60, 0)})
        projekt->GetTer(p);
    terBod(bod(t, 0), 60.02, 0.0);
    projekt->ClearModified(0xFFFFFFFF);
    projekt->DoplnTerenniBodyUseku(usek);
    std::vector<double> x;
    for (const CVyxTerBod* b : usek->GetBody())
        x.push_back(b->GetPoloha().x);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_DOUBLE_EQ(x[0], 30.0);
    EXPECT_DOUBLE_EQ(x[1], 60.02);
    EXPECT_EQ((*usek->GetBody().begin())->GetTypBodu(), TYP_BODU_UZIVATEL);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_TERBOD, 0u);
}

// Two terrain records closer than the point tolerance are one place on the section: one
// terrain point, at the first of them.
TEST_F(ProjektTest, DoplnTerenniBodyUsekuMakesOnePointForRecordsWithinTheTolerance)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {100, 0}});
    CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    CVyxTer* prvni = projekt->GetTer({30, 0});
    CVyxTer* druhy = projekt->GetTer({30.02, 0});
    ASSERT_NE(prvni, druhy) << "two records";
    projekt->DoplnTerenniBodyUseku(usek);
    ASSERT_EQ(usek->GetPocetBodu(), 1u);
    EXPECT_NEAR((*usek->GetBody().begin())->GetPoloha().x, 30.0, 0.02 + 1e-9);
    // Once more: the point is there, nothing is added.
    projekt->DoplnTerenniBodyUseku(usek);
    EXPECT_EQ(usek->GetPocetBodu(), 1u);
}

// A record the section passes may hold a typed height (an anchor of the route now) and, in
// another layer, a height a route that stood there once derived: the route derives its
// heights again, so the point before the typed height takes its share of the line and the
// derived height, past the route's last typed one in its layer, goes.
TEST_F(ProjektTest, DoplnTerenniBodyUsekuLetsTheRouteDeriveItsHeightsAgain)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {100, 0}});
    CVyxUsek* usek = bod(t, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    bod(t, 0)->GetTer()->SetVyska(0, 100.0, TER_UZIVATEL);
    projekt->GetTer({25, 0});
    CVyxTer* stary = projekt->GetTer({50, 0});
    stary->SetVyska(0, 110.0, TER_UZIVATEL);
    stary->SetVyska(1, 120.0, TER_INTERPOLACE);
    projekt->DoplnTerenniBodyUseku(usek);
    ASSERT_EQ(usek->GetPocetBodu(), 2u);
    const CVyxTerBod* pred = *usek->GetBody().begin();
    const CVyxTerBod* naZaznamu = *std::next(usek->GetBody().begin());
    ASSERT_EQ(naZaznamu->GetTer(), stary);
    EXPECT_DOUBLE_EQ(pred->GetVyskaTerenu(0), 105.0);
    EXPECT_EQ(pred->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_EQ(stary->GetVyska(0), 110.0) << "typed, stays";
    EXPECT_EQ(stary->GetVyska(1), N);
    EXPECT_EQ(stary->GetPriznak(1), TER_ZADNA);
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), N) << "past the last typed height";
}

TEST_F(ProjektTest, ExistingNetworks)
{
    auto* a = new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0);
    projekt->PridejXSit(a);
    EXPECT_EQ(a->GetParent(), projekt.get());
    EXPECT_NE(projekt->GetZmeny() & ZMENA_XSITE, 0u);
    std::unique_ptr<CVyxXSit> dvojnik(new CVyxXSit(projekt.get(), L"plyn", SIT_PLYN, 0));
    EXPECT_EQ(zpravaVyjimky([&] { projekt->PridejXSit(dvojnik.get()); }),
              "Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    auto* b = new CVyxXSit(projekt.get(), L"Voda", SIT_VODA, 0);
    projekt->PridejXSit(b);

    EXPECT_TRUE(projekt->PrejmenujXSit(L"Plyn", a));
    EXPECT_FALSE(projekt->PrejmenujXSit(L"VODA", a));
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_TRUE(projekt->PrejmenujXSit(L"Aplyn", a));
    EXPECT_EQ(a->GetNazev(), L"Aplyn");
    EXPECT_EQ(projekt->GetXSite().begin()->second, a);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_NAZVY, 0u);

    EXPECT_EQ(zpravaVyjimky([&] { projekt->SmazXSit(dvojnik.get()); }), "Pokus o smazání neexistující sítě");
    // A deletion is a change to save (and the crossings with it go stale), the last network's
    // too: the project's file may still hold it, and the other marks stay.
    modeltest::FakeHlavniDialog dialog;
    for (CVyxXSit* x : {a, b}) {
        projekt->ClearModified(0xFFFFFFFF);
        projekt->SetModified(ZMENA_NAZVY);
        dialog.stav.clear();
        projekt->SmazXSit(x);
        EXPECT_EQ(projekt->GetZmeny() & (ZMENA_XSITE | ZMENA_KRIZENI | ZMENA_NAZVY),
                  ZMENA_XSITE | ZMENA_KRIZENI | ZMENA_NAZVY);
        EXPECT_EQ(dialog.stav, L"Neuloženo");
    }
    EXPECT_TRUE(projekt->GetXSite().empty());
}

TEST_F(ProjektTest, StatusPaneFollowsTheChangeFlags)
{
    modeltest::FakeHlavniDialog dialog;
    projekt->SetModified(ZMENA_HODNOTY);
    EXPECT_EQ(dialog.stav, L"Neuloženo");
    EXPECT_EQ(dialog.pocetStavu, 1);
    // Hidden (or without its status bar): the pane is left alone.
    dialog.viditelny = false;
    projekt->SetModified(ZMENA_HODNOTY);
    EXPECT_EQ(dialog.pocetStavu, 1);
    // Binding to the drawing clears the flags, shows "Uloženo" and resets the pages.
    dialog.viditelny = true;
    projekt->InitFromDrawing();
    EXPECT_EQ(dialog.stav, L"Uloženo");
    EXPECT_EQ(dialog.volani.back(), L"reset");
}

TEST_F(ProjektTest, VymazProjektEmptiesEverything)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxSit* s = sit();
    sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    projekt->PridejXSit(new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0));
    PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt");
    projekt->SetVybranyObjekt(s);
    // What a dialog closed before stored, pointing into what goes.
    projekt->SetDialogObjekt(0, s);
    projekt->SetDialogObjekt(1, s);
    nastaveni.ZapamatujOdpoved(10, 0x81);
    bezKatalogu();

    prompter->answer(ui::IdNo, false, L"Uložit rozpracovaný projekt do souboru?");
    projekt->VymazProjekt();
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(projekt->GetPocet(), 0);
    EXPECT_TRUE(projekt->GetXSite().empty());
    EXPECT_EQ(projekt->GetTereny().size(), 0u);
    EXPECT_EQ(projekt->GetTabulkyPopisu()[0].GetPocet(), 0u);
    EXPECT_EQ(projekt->GetSeznamLozi().GetPocet(), 0u);
    EXPECT_EQ(projekt->GetSeznamObsypu().GetPocet(), 0u);
    // The list is the catalogue's again: none is installed here.
    EXPECT_EQ(projekt->GetMaterialy().GetPocet(), 0u);
    EXPECT_EQ(projekt->GetNazev(), L"");
    EXPECT_EQ(projekt->GetCestaVykresu(), L"");
    EXPECT_EQ(projekt->GetZmeny() & CVyxCut::ZMENY_PROJEKTU, 0u);
    EXPECT_EQ(projekt->GetVybranyObjekt(), nullptr);
    EXPECT_EQ(dialog.aktualni[0], projekt.get());
    EXPECT_EQ(dialog.aktualni[1], projekt.get());
    // A dialog opened later takes the project as its current objects too.
    EXPECT_EQ(projekt->GetDialogObjekt(0), projekt.get());
    EXPECT_EQ(projekt->GetDialogObjekt(1), projekt.get());
    EXPECT_FALSE(nastaveni.JeOdpoved(10));
}

TEST_F(ProjektTest, DeletingTheProjectLeavesNoPointers)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxSit* s = sit();
    sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    projekt->PridejXSit(new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0));
    dialog.aktualni[0] = s;
    projekt->ClearModified(0xFFFFFFFF);
    projekt.reset();
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(dialog.aktualni[0], nullptr);
    EXPECT_EQ(dialog.aktualni[1], nullptr);
    bezKatalogu();
    projekt = std::make_unique<CVyxCut>();
    g_pProject = projekt.get();
}

TEST_F(ProjektTest, ProfileLayout)
{
    projekt->SetBodRezu(cad::Point2d(1000, 2000));
    CVyxSit* k = sit(SIT_VODA, 0, L"K");
    CVyxSit* v = sit(SIT_VODA, 0, L"V");
    CVyxTrasa* k1 = sLomy(trasa(k, L"1"), {{0, 0}, {500, 0}});    // 500 m at 1:500 -> 1000
    CVyxTrasa* v1 = sLomy(trasa(v, L"1"), {{0, 0}, {100, 0}});
    CVyxTrasa* v2 = sLomy(trasa(v, L"2"), {{0, 0}, {50, 0}});
    CVyxPripojka* vp = pripojka(v, L"P");
    sLomy(vp, {{0, 0}, {10, 0}});
    v2->GetRez().m_iFormat = 2;   // 568
    k1->GetRez().m_bUmisteniZname = 1;
    k1->GetRez().m_ZakladniBod = cad::Point2d(-1, -1);

    projekt->RozmistiRezy(true);
    // V first (last in name order): its connection row, then its routes; then K, whose
    // placed route stays.
    const double sirka500 = 1000.0 / 500.0;
    EXPECT_EQ(vp->GetRez().m_ZakladniBod, cad::Point2d(1000, 2000));
    EXPECT_EQ(vp->GetRez().m_BodUmisteni, cad::Point2d(1000, 2000));
    EXPECT_EQ(vp->GetRez().m_bUmisteniZname, 1);
    const double radek2 = 2000 + 271 + 10;
    EXPECT_EQ(v1->GetRez().m_ZakladniBod, cad::Point2d(1000, radek2));
    EXPECT_EQ(v2->GetRez().m_ZakladniBod, cad::Point2d(1000 + 100 * sirka500 + 75, radek2));
    EXPECT_EQ(k1->GetRez().m_ZakladniBod, cad::Point2d(-1, -1));
    projekt->RozmistiRezy(false);
    EXPECT_EQ(k1->GetRez().m_ZakladniBod, cad::Point2d(1000, radek2 + 568 + 10));
    // A horizontal scale of 0 does not throw the next profile to infinity.
    v1->GetRez().m_iMeritkoX = 0;
    projekt->RozmistiRezy(false);
    EXPECT_TRUE(std::isfinite(v2->GetRez().m_ZakladniBod.x));
    EXPECT_TRUE(std::isfinite(k1->GetRez().m_ZakladniBod.y));
    // Without the settings' switch nothing moves.
    projekt->SetBodRezu(cad::Point2d(0, 0));
    projekt->BodRezuSite(false);
    EXPECT_EQ(vp->GetRez().m_ZakladniBod, cad::Point2d(1000, 2000));
}

// Rows of a network: the row of connections ends only when there were connections, the
// row of routes always, so a network without routes still leaves a gap of 10.
TEST_F(ProjektTest, ProfileRowsOfNetworksWithoutRoutes)
{
    projekt->SetBodRezu(cad::Point2d(0, 0));
    CVyxSit* a = sit(SIT_VODA, 0, L"A");
    CVyxSit* m = sit(SIT_VODA, 0, L"M");
    sit(SIT_VODA, 0, L"Prázdná");
    CVyxPripojka* z = pripojka(sit(SIT_VODA, 0, L"Z"), L"P");
    sLomy(z, {{0, 0}, {10, 0}});
    CVyxPripojka* mp = pripojka(m, L"P");
    sLomy(mp, {{0, 0}, {10, 0}});
    CVyxTrasa* a1 = sLomy(trasa(a, L"1"), {{0, 0}, {10, 0}});

    projekt->RozmistiRezy(false);
    // Z: its connection row (271 + 10), an empty route row (0 + 10); "Prázdná": an empty
    // route row; M: a connection row and an empty route row; A: its route.
    EXPECT_EQ(z->GetRez().m_ZakladniBod, cad::Point2d(0, 0));
    EXPECT_EQ(mp->GetRez().m_ZakladniBod, cad::Point2d(0, 281 + 10 + 10));
    EXPECT_EQ(a1->GetRez().m_ZakladniBod, cad::Point2d(0, 301 + 281 + 10));
}

TEST_F(ProjektTest, DefaultMaterialOfAKind)
{
    const std::wstring puvodni = *GetVychoziMaterialSite(SIT_VODA);
    NastavVychoziMaterialSite(SIT_VODA, L"Neznámý materiál XY");
    prompter->answer(ui::IdNo, false, L"Neznámý materiál XY");
    CVyxMaterial* m = projekt->DefaultMaterial(SIT_KAN_SPL, 1);   // a pressure sewer: water's
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetName(), L"Neznámý materiál XY");
    EXPECT_EQ(prompter->asked().back().instruction, L"Nenalezen defaultní materiál pro síť, vybrat jiný?");
    // Now it is there: no question.
    EXPECT_EQ(projekt->DefaultMaterial(SIT_VODA, 0), m);
    EXPECT_EQ(prompter->asked().size(), 1u);
    // Warning 14 switched off: added silently.
    NastavVychoziMaterialSite(SIT_VODA, L"Jiný XY");
    nastaveni.ZapamatujOdpoved(14, 0x84);
    ASSERT_NE(projekt->DefaultMaterial(SIT_VODA, 0), nullptr);
    EXPECT_EQ(prompter->asked().size(), 1u);
    NastavVychoziMaterialSite(SIT_VODA, L"");
    EXPECT_EQ(projekt->DefaultMaterial(SIT_VODA, 0), nullptr);
    NastavVychoziMaterialSite(SIT_VODA, puvodni);
}

TEST_F(ProjektTest, BindingToTheDrawingNamesTheProject)
{
    struct Pripad {
        const char* soubor;
        std::wstring cesta, nazev;
    };
    const Pripad pripady[] = {
        {"Site.old.dwg", L"Site.old", L"Site"},
        {"Site.dwg", L"Site", L"Site"},
        {"Stavba", L"Stavba", L"Stavba"},
    };
    const std::filesystem::path slozka = std::filesystem::temp_directory_path() / "vyx-projekt";
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.soubor);
        host.documents().currentDocument().setPath(slozka / p.soubor);
        PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[1], L"stará");
        projekt->SetModified(ZMENA_HODNOTY);
        projekt->InitFromDrawing();
        EXPECT_EQ(projekt->GetNazev(), p.nazev);
        const std::wstring cesta = projekt->GetCestaVykresu();
        ASSERT_GE(cesta.size(), p.cesta.size());
        EXPECT_EQ(cesta.substr(cesta.size() - p.cesta.size()), p.cesta);
        EXPECT_EQ(projekt->GetZmeny() & CVyxCut::ZMENY_PROJEKTU, 0u);
        EXPECT_EQ(projekt->GetTabulkyPopisu()[1].GetPocet(), 0u);
        EXPECT_EQ(projekt->GetSeznamLozi().GetPocet(), 4u);
        EXPECT_EQ(projekt->GetSeznamObsypu().GetPocet(), 3u);
    }
}
