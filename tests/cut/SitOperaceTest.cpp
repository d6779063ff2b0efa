// Operations of the designed network over its children: the profile-settings transfer,
// the automatic datum, linking route starts to the routes they lie on, and regeneration.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>

using namespace bodytest;

namespace {

// A route whose automatic datum succeeds or fails as told and records the call.
class TrasaSR : public CVyxTrasa {
public:
    TrasaSR(CVyxSit* sit, const std::wstring& nazev, bool uspeje, std::vector<std::wstring>& volani)
        : CVyxTrasa(sit, nazev, L"a"), m_bUspeje(uspeje), m_Volani(volani)
    {
    }
    bool AutoSR() override
    {
        m_Volani.push_back(GetNazev());
        return m_bUspeje;
    }

private:
    bool m_bUspeje;
    std::vector<std::wstring>& m_Volani;
};

class SitOperaceTest : public BodyTest {
protected:
    SitOperaceTest() { nastaveni.ZapamatujOdpoved(14, 0x84); }
};

TEST_F(SitOperaceTest, AutomaticDatumStopsAtTheFirstFailure)
{
    struct Pripad {
        std::vector<bool> uspechy;
        bool vysledek;
        std::vector<std::wstring> volani;
    };
    const Pripad pripady[] = {
        {{true, false, true}, false, {L"R1", L"R2"}},
        {{true, true, true}, true, {L"R1", L"R2", L"R3"}},
        {{false, true, true}, false, {L"R1"}},
        {{}, true, {}},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        CVyxSit* s = sit(SIT_VODA, 0, L"Voda " + std::to_wstring(++i));
        std::vector<std::wstring> volani;
        for (std::size_t k = 0; k < p.uspechy.size(); ++k)
            s->PridejTrasu(new TrasaSR(s, L"R" + std::to_wstring(k + 1), p.uspechy[k], volani));
        EXPECT_EQ(s->AutoSR(), p.vysledek) << i;
        EXPECT_EQ(volani, p.volani) << i;
    }
}

TEST_F(SitOperaceTest, ProfileSettingsGoToTheRoutesOnlyAfterYes)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1");
    CVyxRez zdroj(nullptr);
    zdroj.m_iMeritkoX = 1000;

    prompter->answer(4, false, L"Přenastavit vybrané hodnoty řezu po všechny trasy sítě?");
    s->NastavHodnotyRezu(zdroj, CVyxRez::KOPIRUJ_MERITKO);
    EXPECT_EQ(s->GetRez().m_iMeritkoX, 1000);
    EXPECT_EQ(t->GetRez().m_iMeritkoX, 500);

    prompter->answer(2, false, L"Přenastavit vybrané hodnoty řezu po všechny trasy sítě?");
    s->NastavHodnotyRezu(zdroj, CVyxRez::KOPIRUJ_MERITKO);
    EXPECT_EQ(t->GetRez().m_iMeritkoX, 1000);

    // Without children nothing is asked.
    CVyxSit* prazdna = sit(SIT_VODA, 0, L"Prázdná");
    prazdna->NastavHodnotyRezu(zdroj, CVyxRez::KOPIRUJ_MERITKO);
    EXPECT_EQ(prazdna->GetRez().m_iMeritkoX, 1000);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

TEST_F(SitOperaceTest, BreakPointOfAnotherRouteAtAPoint)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Řad 2"), {{10, 0}, {10, 10}});
    struct Pripad {
        cad::Point2d bod;
        bool nalezen;
        std::size_t lomuHlavni;   // break points of the main route afterwards
    };
    const Pripad pripady[] = {
        {{10, 0.01}, true, 3},    // an existing break point within the tolerance
        {{5, 0}, true, 4},        // on a section: a break point is inserted
        {{5, 1}, false, 4},       // beside the section
        {{25, 0}, false, 4},      // past the end
        {{-1, 0}, false, 4},      // before the start
    };
    for (const Pripad& p : pripady) {
        CVyxLomBod* lom = nullptr;
        EXPECT_EQ(s->NajdiLomNaTrase(p.bod, vedlejsi, lom), p.nalezen) << p.bod.x << " " << p.bod.y;
        EXPECT_EQ(hlavni->GetLomy().size(), p.lomuHlavni) << p.bod.x << " " << p.bod.y;
        if (p.nalezen) {
            ASSERT_NE(lom, nullptr);
            EXPECT_EQ(lom->GetTrasa(), hlavni);
        }
    }
    // The own route is not searched.
    CVyxLomBod* lom = nullptr;
    EXPECT_FALSE(s->NajdiLomNaTrase({10, 10}, vedlejsi, lom));
}

// A point found within the tolerance beside a section bends it there: the section's terrain
// points follow the bend. Left on the old line, the one just past the new point lay 0.065 m
// off the new section.
TEST_F(SitOperaceTest, BreakPointInsertedBesideASectionCarriesItsTerrainPoints)
{
    CVyxSit* s = sit(SIT_KAN_SPL);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Stoka A"), {{0, 0}, {100, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Stoka B"), {{50, -0.035}, {50, 20}});
    CVyxLomBod* zacatek = hlavni->GetLomy().front();
    terBod(zacatek, 20, 0);
    terBod(zacatek, 50.05, 0.03);
    CVyxLomBod* lom = nullptr;
    ASSERT_TRUE(s->NajdiLomNaTrase({50, -0.035}, vedlejsi, lom));
    ASSERT_EQ(hlavni->GetLomy().size(), 3u);
    std::size_t bodu = 0;
    for (CVyxLomBod* b = zacatek; b && b->GetDalsi(); b = b->GetDalsi()) {
        const cad::Point2d a = b->GetPoloha();
        const cad::Vector2d smer = b->GetDalsi()->GetPoloha() - a;
        for (const CVyxTerBod* ter : b->GetVlastniUsek()->GetBody()) {
            ++bodu;
            EXPECT_LE(std::fabs(smer.cross(ter->GetPoloha() - a)) / smer.length(), TOLERANCE_BODU)
                << ter->GetPoloha().x << "," << ter->GetPoloha().y;
        }
    }
    EXPECT_EQ(bodu, 2u);
}

TEST_F(SitOperaceTest, RegenerationLinksRouteStartsToTheRoutesTheyLieOn)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"Řad 2"), {{10, 0}, {10, 10}});
    s->RegenerujSit(0x4);
    ASSERT_EQ(hlavni->GetLomy().size(), 3u);
    CVyxLomBod* m = bod(hlavni, 1);
    CVyxLomBod* p = bod(vedlejsi, 0);
    EXPECT_TRUE(m->MaPriznak(LOM_ODBOCKA));
    EXPECT_EQ(p->GetRecipient(), m);
    EXPECT_TRUE(p->MaPriznak(LOM_USTI));
    EXPECT_FALSE(p->MaPriznak(LOM_VOLNY_ZACATEK));
    // A second regeneration links nothing twice.
    s->RegenerujSit(0x4);
    EXPECT_EQ(m->GetOdbocky().size(), 1u);
    EXPECT_EQ(hlavni->GetLomy().size(), 3u);
}

// A route the repair leaves with one point goes, and with its point the connection joined
// there: the walk over the children must not reach that connection afterwards (it sorts
// after "A" and before "Z"), and the command line names it either way.
TEST_F(SitOperaceTest, RegenerationDeletingAShortRouteNamesTheConnectionThatWentWithIt)
{
    struct Pripad {
        const wchar_t* kratka;   // the route of two points at one place
        const wchar_t* jina;
    };
    for (const Pripad& p : {Pripad{L"A", L"Z"}, Pripad{L"Z", L"A"}}) {
        CVyxSit* s = sit(1, 0, std::wstring(L"Splašková ") + p.kratka);
        CVyxTrasa* kratka = sLomy(trasa(s, p.kratka), {{0, 0}, {0, 0}});
        sLomy(trasa(s, p.jina), {{50, 0}, {80, 0}});
        std::list<cad::Point2d> body{{0, 0}, {0, 10}};
        CVyxPripojka* pripojka = s->PridejPripojku(kratka->GetLomy().back(), body);
        ASSERT_NE(pripojka, nullptr);
        const std::wstring nazevPripojky = pripojka->GetNazev();
        host.commandLine().clear();

        s->RegenerujSit(0x14);

        EXPECT_EQ(s->NajdiPotomka(p.kratka), nullptr) << p.kratka;
        EXPECT_NE(s->NajdiPotomka(p.jina), nullptr) << p.kratka;
        EXPECT_EQ(s->NajdiPotomka(nazevPripojky), nullptr) << p.kratka;
        EXPECT_EQ(s->GetPotomci().size(), 1u) << p.kratka;
        EXPECT_NE(host.commandLine().text().find(nazevPripojky), std::wstring::npos)
            << p.kratka << ": " << host.commandLine().text();
    }
}

// A route that keeps its two points but loses a terrain point off its section, and with it
// the connection joined there: the command line names the connection and the route it was
// joined to, and does not say that route was deleted.
TEST_F(SitOperaceTest, RegenerationNamesAConnectionThatWentWithAPointOffItsSection)
{
    for (const wchar_t* nazevTrasy : {L"A", L"Z"}) {
        SCOPED_TRACE(os::toUtf8(nazevTrasy));
        CVyxSit* s = sit(1, 0, std::wstring(L"Splašková ") + nazevTrasy);
        CVyxTrasa* t = sLomy(trasa(s, nazevTrasy), {{0, 0}, {20, 0}});
        CVyxTerBod* mimo = terBod(t->GetLomy().front(), 10, 0);
        std::list<cad::Point2d> body{{10, 0}, {10, 10}};
        CVyxPripojka* pripojka = s->PridejPripojku(mimo, body);
        ASSERT_NE(pripojka, nullptr);
        const std::wstring nazevPripojky = pripojka->GetNazev();
        // The point stands 3 m off the section, as a damaged file gives it.
        mimo->GetTer()->SetPoloha(cad::Point2d(10, 3));
        host.commandLine().clear();
        prompter->answer(ui::IdOk, false, L"Bod neleží na úseku");

        s->RegenerujSit(0x1);

        EXPECT_EQ(s->NajdiPotomka(nazevTrasy), t);
        EXPECT_EQ(t->GetLomy().size(), 2u);
        EXPECT_EQ(s->NajdiPotomka(nazevPripojky), nullptr);
        const std::wstring radek = host.commandLine().text();
        EXPECT_EQ(radek.find(L"neměla dva různé lomové body"), std::wstring::npos) << os::toUtf8(radek);
        EXPECT_NE(radek.find(L"\nPři opravě trasy " + std::wstring(nazevTrasy) +
                             L" byla vymazána napojená přípojka: " + nazevPripojky),
                  std::wstring::npos)
            << os::toUtf8(radek);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }
}

TEST_F(SitOperaceTest, DepthAndConnectionLevelsReachEveryChild)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {20, 0}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{0, 0}, {0, 12}});
    bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    bod(hlavni, 0)->PridejPripojku(p);
    bod(hlavni, 0)->NastavNiveletu(250.0, false, false, true);
    s->RegenerujNiveletyPripojek(false, false);
    const double sklon = SklonyPripojek[std::size_t(DejParametrySite(SIT_VODA).tridaSklonu)];
    EXPECT_NEAR(bod(p, 1)->GetNiveleta(true), 250.0 + 12 * sklon / 1000.0, 1e-6);
}

TEST_F(SitOperaceTest, GradeLineBySlopeNeedsAStartWithALevel)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* t = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {20, 0}});
    CVyxLomBod* prvni = bod(t, 0);
    prvni->SetPriznaky(prvni->GetPriznaky() & ~LOM_VOLNY_ZACATEK);
    EXPECT_EQ(zpravaVyjimky([&] { s->NastavSklonNivelety(5.0, true, NEZADANO, nullptr, nullptr); }),
              "Nenalezen počátek sítě");
    EXPECT_EQ(bod(t, 1)->GetNiveleta(true), NEZADANO);

    prvni->SetPriznaky(prvni->GetPriznaky() | LOM_VOLNY_ZACATEK);
    prompter->answer(1, false, L"Nelze generovat niveletu pro trasu: Řad 1");
    s->NastavSklonNivelety(5.0, true, NEZADANO, nullptr, nullptr);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(bod(t, 1)->GetNiveleta(true), NEZADANO);

    trasa(s, L"Prázdná");   // before "Řad 1" in name order
    EXPECT_EQ(zpravaVyjimky([&] { s->NastavSklonNivelety(5.0, true, NEZADANO, nullptr, nullptr); }),
              "Vector je prázdný, nelze vrátit prvek");
}

TEST_F(SitOperaceTest, PipeSizeForTheChildrenAndTheirSections)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
    for (int32_t dn : {5, 8, 12})
        m->PridejProfil(dn);
    CVyxTrasa* t = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {10, 0}, {20, 0}});
    s->NastavMaterial(m, ccTrasa);
    EXPECT_EQ(s->GetMaterial(), m);
    EXPECT_EQ(t->GetMaterial(), m);
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetMaterial(), m);

    struct Pripad {
        int32_t dn;
        int32_t usek;   // size number the sections end with
    };
    const Pripad pripady[] = {{8, 8}, {6, 8}, {13, 12}, {1, 5}};
    for (const Pripad& p : pripady) {
        s->NastavProfil(p.dn, ccTrasa);
        ASSERT_NE(bod(t, 0)->GetVlastniUsek()->GetProfil(), nullptr) << p.dn;
        EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetProfil()->GetDN(), p.usek) << p.dn;
        EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetProfil()->GetDN(), p.usek) << p.dn;
    }
    // -1 changes nothing; a mask without routes neither.
    s->NastavProfil(-1, ccTrasa);
    s->NastavProfil(12, ccPripojka);
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetProfil()->GetDN(), 5);
}

// A child of another material than the network's takes the size within its own: given the
// network material's profile, it read back from the file with another size.
TEST_F(SitOperaceTest, PipeSizeOfAChildOfItsOwnMaterialStaysInIt)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxMaterial* m = nullptr;
    CVyxMaterial* vlastni = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Vlastní", vlastni));
    for (int32_t dn : {5, 8, 12})
        m->PridejProfil(dn);
    for (int32_t dn : {10, 20})
        vlastni->PridejProfil(dn);
    CVyxTrasa* t = sLomy(trasa(s, L"Řad 1"), {{0, 0}, {10, 0}});
    CVyxTrasa* jina = sLomy(trasa(s, L"Řad 2"), {{0, 5}, {10, 5}});
    s->NastavMaterial(m, ccTrasa);
    t->PriradMaterial(vlastni);
    t->PriradProfil(vlastni->NajdiNejblizsiProfil(20));

    s->NastavProfil(5, ccTrasa);

    ASSERT_NE(t->GetProfil(), nullptr);
    EXPECT_EQ(t->GetProfil()->GetMaterial(), vlastni);
    EXPECT_EQ(t->GetProfil()->GetDN(), 10);
    ASSERT_NE(jina->GetProfil(), nullptr);
    EXPECT_EQ(jina->GetProfil()->GetMaterial(), m);
    EXPECT_EQ(jina->GetProfil()->GetDN(), 5);
}

TEST_F(SitOperaceTest, DeletedNetworkLeavesNoLinkInTheCatalogue)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
    m->PridejProfil(5);
    auto s = std::make_unique<CVyxSit>(projekt.get(), L"Voda", SIT_VODA, 0);
    CVyxTrasa* t = new CVyxTrasa(s.get(), L"Řad 1", L"a");
    s->PridejTrasu(t);
    sLomy(t, {{0, 0}, {10, 0}, {20, 0}});
    CVyxPripojka* p = new CVyxPripojka(s.get(), L"Přípojka 1", L"p");
    s->PridejTrasu(p);
    sLomy(p, {{10, 0}, {10, 5}});
    bod(t, 1)->PridejPripojku(p);
    s->NastavMaterial(m, ccTrasa | ccPripojka);
    EXPECT_TRUE(m->NajdiProfil(5)->JePouzivan());
    s.reset();
    EXPECT_FALSE(m->NajdiProfil(5)->JePouzivan());
}

} // namespace
