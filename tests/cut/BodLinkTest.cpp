// Walking along a route from a point, and the links at a point: route mouths, branches,
// service connections and casings, their derivation, dissolution and deletion.
#include "BodyFixture.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSachta.h"

#include <cmath>
#include <functional>

using namespace bodytest;

namespace {

// Records every point it is shown and accepts the one it waits for (or none).
class Zapisovac : public CVyxBaseUsek::fceBaseBod {
public:
    explicit Zapisovac(const CVyxBod* hledany = nullptr) : m_pHledany(hledany) {}
    bool operator()(CVyxBod* bod) override
    {
        navstivene.push_back(bod);
        return bod == m_pHledany;
    }
    std::vector<CVyxBod*> navstivene;

private:
    const CVyxBod* m_pHledany;
};

} // namespace

class BodWalk : public BodyTest {
protected:
    // A(0) t1(5) t2(10) B(20) t3(25) C(40); B and t2 have second terrain points.
    void SetUp() override
    {
        t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {20, 0}, {40, 0}});
        a = bod(t, 0);
        b = bod(t, 1);
        c = bod(t, 2);
        t2 = terBod(a, 10, 0);
        t1 = terBod(a, 5, 0);
        t3 = terBod(b, 25, 0);
        d2 = t2->VytvorDruhyTerBod();
        db = b->VytvorDruhyTerBod();
    }
    CVyxTrasa* t = nullptr;
    CVyxLomBod *a = nullptr, *b = nullptr, *c = nullptr;
    CVyxTerBod *t1 = nullptr, *t2 = nullptr, *t3 = nullptr;
    CVyxDruhyTerBod *d2 = nullptr, *db = nullptr;
};

TEST_F(BodWalk, ForwardsVisitsInRouteOrder)
{
    Zapisovac z;
    CVyxBod* nalezeny = nullptr;
    EXPECT_FALSE(a->ProjdiVpred(nalezeny, z, PROJDI_OBA));
    EXPECT_EQ(nalezeny, nullptr);
    EXPECT_EQ(z.navstivene, (std::vector<CVyxBod*>{a, t1, t2, d2, b, db, t3, c}));

    Zapisovac najdi(db);
    EXPECT_TRUE(t1->ProjdiVpred(nalezeny, najdi, 0));
    EXPECT_EQ(nalezeny, db);
    EXPECT_EQ(najdi.navstivene, (std::vector<CVyxBod*>{t2, d2, b, db}));
}

TEST_F(BodWalk, BackwardsIsTheExactReverse)
{
    Zapisovac z;
    CVyxBod* nalezeny = nullptr;
    EXPECT_FALSE(c->ProjdiVzad(nalezeny, z, PROJDI_OBA));
    EXPECT_EQ(z.navstivene, (std::vector<CVyxBod*>{c, t3, db, b, d2, t2, t1, a}));

    // From a terrain point of the first section with nothing accepted.
    Zapisovac zpet;
    EXPECT_FALSE(t2->ProjdiVzad(nalezeny, zpet, 0));
    EXPECT_EQ(zpet.navstivene, (std::vector<CVyxBod*>{t1, a}));
}

TEST_F(BodWalk, StartFlagsAndEnds)
{
    CVyxBod* nalezeny = nullptr;
    Zapisovac nic;
    EXPECT_FALSE(c->ProjdiVpred(nalezeny, nic, 0));
    EXPECT_TRUE(nic.navstivene.empty());
    Zapisovac sam(c);
    EXPECT_TRUE(c->ProjdiVpred(nalezeny, sam, PROJDI_BOD));
    EXPECT_EQ(nalezeny, c);

    // Flags 2 on B: its second terrain point, not B itself.
    Zapisovac z2;
    b->ProjdiVpred(nalezeny, z2, PROJDI_DRUHY);
    EXPECT_EQ(z2.navstivene.front(), db);

    // From a second terrain point forwards the owner is never returned.
    Zapisovac zb;
    EXPECT_FALSE(db->ProjdiVpred(nalezeny, zb, PROJDI_OBA));
    EXPECT_EQ(zb.navstivene, (std::vector<CVyxBod*>{db, t3, c}));
    // Backwards with flags 1: itself, then the owner.
    Zapisovac vlastnik(b);
    EXPECT_TRUE(db->ProjdiVzad(nalezeny, vlastnik, PROJDI_BOD));
    EXPECT_EQ(nalezeny, b);
    EXPECT_EQ(vlastnik.navstivene, (std::vector<CVyxBod*>{db, b}));
    Zapisovac zd2;
    EXPECT_FALSE(d2->ProjdiVzad(nalezeny, zd2, 0));
    EXPECT_EQ(zd2.navstivene, (std::vector<CVyxBod*>{t2, t1, a}));
}

TEST_F(BodWalk, InnerPointWithoutSectionStopsForwards)
{
    b->SmazUsek();
    Zapisovac z;
    CVyxBod* nalezeny = nullptr;
    EXPECT_FALSE(a->ProjdiVpred(nalezeny, z, PROJDI_OBA));
    EXPECT_EQ(z.navstivene, (std::vector<CVyxBod*>{a, t1, t2, d2, b, db}));
}

class BodLink : public BodyTest {};

TEST_F(BodLink, BranchesAndMouths)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{10, 0}, {10, -10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    EXPECT_EQ(bod(b, 0)->GetPriznaky(), uint32_t(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(bod(b, 1)->GetPriznaky(), uint32_t(LOM_KONEC));

    EXPECT_TRUE(odbocka->PridejOdbocku(bod(b, 0)));
    EXPECT_FALSE(odbocka->PridejOdbocku(bod(b, 0)));
    EXPECT_TRUE(odbocka->PridejOdbocku(bod(c, 0)));
    EXPECT_EQ(odbocka->GetOdbocky().size(), 2u);
    EXPECT_TRUE(odbocka->MaPriznak(LOM_ODBOCKA));
    EXPECT_EQ(bod(b, 0)->GetPriznaky(), uint32_t(LOM_USTI));
    EXPECT_EQ(bod(b, 0)->GetRecipient(), odbocka);
    EXPECT_TRUE(odbocka->ZkontrolujOdbocky());

    // Derivation keeps both mouths and copies the branch point's level into them.
    odbocka->NastavNiveletu(250.0, false, false, true);
    odbocka->AktualizujVazby();
    EXPECT_EQ(odbocka->GetOdbocky().size(), 2u);

    CVyxPripojka* p = pripojka(s, L"P1");
    odbocka->PridejPripojku(p);
    sLomy(p, {{10, 0}, {15, 5}});
    uint32_t barva = 0;
    EXPECT_EQ(odbocka->GetPopisVazeb(barva), L"B, C, P1");
    EXPECT_EQ(barva, BARVA_TEXTU_OKNA);
    EXPECT_EQ(bod(b, 0)->GetPopisVazeb(barva), L"A");
    EXPECT_EQ(barva, BARVA_VAZBY);
    EXPECT_EQ(bod(p, 0)->GetPopisVazeb(barva), L"A");
    EXPECT_EQ(barva, BARVA_VAZBY);
    EXPECT_EQ(bod(hlavni, 0)->GetPopisVazeb(barva), L"");
    EXPECT_EQ(barva, BARVA_TEXTU_OKNA);
}

TEST_F(BodLink, MouthMovedAwayLosesItsRecipient)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    CVyxLomBod* usti = bod(b, 0);
    odbocka->PridejOdbocku(usti);
    usti->SetPoloha(cad::Point2d(11, 0));
    odbocka->AktualizujVazby();
    EXPECT_FALSE(odbocka->MaPriznak(LOM_ODBOCKA));
    EXPECT_TRUE(odbocka->GetOdbocky().empty());
    EXPECT_EQ(usti->GetRecipient(), nullptr);
    EXPECT_FALSE(usti->MaPriznak(LOM_USTI));
    usti->AktualizujVazby();
    EXPECT_EQ(usti->GetPriznaky(), uint32_t(LOM_VOLNY_ZACATEK));
}

// The mouth's own links brought up to date first keep its recipient (the recipient still
// lists it); the recipient's then let it go, and the first point is a free start. It was
// left with no start flag at all, as an open of such a project left it, and a reversal
// then gave it one.
TEST_F(BodLink, MouthMovedAwayIsAFreeStartWhenItsOwnLinksComeFirst)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    CVyxLomBod* usti = bod(b, 0);
    odbocka->PridejOdbocku(usti);
    usti->SetPoloha(cad::Point2d(11, 0));
    usti->AktualizujVazby();
    ASSERT_EQ(usti->GetRecipient(), odbocka);
    odbocka->AktualizujVazby();
    EXPECT_EQ(usti->GetRecipient(), nullptr);
    EXPECT_EQ(usti->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_VOLNY_ZACATEK));
    EXPECT_TRUE(odbocka->GetOdbocky().empty());
}

TEST_F(BodLink, DerivationLeavesLinksMadeElsewhere)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{20, 0}, {20, 10}});
    CVyxLomBod* a1 = bod(hlavni, 1);
    CVyxLomBod* a2 = bod(hlavni, 2);
    CVyxLomBod* usti = bod(b, 0);

    // B's mouth, joined at A2 now, is still listed at A1: A1 drops it, the link at A2 stays.
    ASSERT_TRUE(a1->PridejOdbocku(usti));
    ASSERT_TRUE(a2->PridejOdbocku(usti));
    a1->AktualizujVazby();
    EXPECT_TRUE(a1->GetOdbocky().empty());
    EXPECT_FALSE(a1->MaPriznak(LOM_ODBOCKA));
    EXPECT_EQ(usti->GetRecipient(), a2);
    EXPECT_TRUE(usti->MaPriznak(LOM_USTI));

    // A connection's first point that names a recipient leaves it: A2 does not take it back.
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{20, 0}, {25, -5}});
    a2->PridejPripojku(p);
    CVyxLomBod* prvni = bod(p, 0);
    ASSERT_TRUE(a2->PridejOdbocku(prvni));
    prvni->AktualizujVazby();
    EXPECT_EQ(prvni->GetRecipient(), nullptr);
    EXPECT_EQ(prvni->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_USTI_PRIPOJKY));
    a2->AktualizujVazby();
    EXPECT_EQ(a2->GetOdbocky(), std::vector<CVyxLomBod*>{usti});
    EXPECT_EQ(prvni->GetRecipient(), nullptr);
}

TEST_F(BodLink, DissolvingAMouth)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{10, 0}, {10, -10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    odbocka->NastavNiveletu(250.0, false, false, true);
    odbocka->GetSachta()->m_nVnitrniPrumer = 1500;
    CVyxLomBod* mb = bod(b, 0);
    CVyxLomBod* mc = bod(c, 0);
    odbocka->PridejOdbocku(mb);
    odbocka->PridejOdbocku(mc);
    // The mouth of B has a drop of its own.
    mb->SetPriznaky(mb->GetPriznaky() | LOM_SPADISTE);
    mb->NastavNiveletu(-1000.0, false, false, true);

    odbocka->ZrusOdbocku(mc);
    EXPECT_EQ(mc->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(mc->GetRecipient(), nullptr);
    EXPECT_EQ(mc->GetNiveleta(true), 250.0);
    ASSERT_NE(mc->GetVlastniSachta(), nullptr);
    EXPECT_EQ(mc->GetVlastniSachta()->m_nVnitrniPrumer, 1500);
    EXPECT_EQ(mc->GetVlastniSachta()->m_pBod, mc);
    EXPECT_TRUE(odbocka->MaPriznak(LOM_ODBOCKA));

    odbocka->ZrusOdbocku(mb);
    EXPECT_FALSE(odbocka->MaPriznak(LOM_ODBOCKA));
}

TEST_F(BodLink, DissolvedMouthWithADropTakesTheDropAsLevel)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    CVyxLomBod* usti = bod(b, 0);
    // Levels set before the link: 250 with a drop at 249.
    usti->NastavNiveletu(250.0, false, false, true);
    usti->NastavSpadiste(249.0, false, true, true);
    ASSERT_TRUE(usti->MaPriznak(LOM_SPADISTE));
    odbocka->PridejOdbocku(usti);
    odbocka->ZrusOdbocku(usti);
    EXPECT_EQ(usti->GetNiveleta(true), 249.0);
    EXPECT_FALSE(usti->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(usti->GetSpadiste(true), -1000.0);
}

TEST_F(BodLink, ConsistencyMessages)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxLomBod* b = bod(hlavni, 0);
    b->SetName(L"Š1");
    // Two faults: mouth without recipient, branch flag without mouths: the last one told.
    b->SetPriznaky(LOM_USTI | LOM_ODBOCKA);
    prompter->answer(ui::IdOk, false, L"Bod Š1 na trase A je označen jako odbočka, ale nemá žádné obočky.");
    EXPECT_FALSE(b->ZkontrolujOdbocky());
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].instruction, L"Nalezena chyba v integritě odboček - SPUSŤTE REGENERACI!!");
    EXPECT_EQ(prompter->asked()[0].verificationText, L"Již více nezobrazovat");
    EXPECT_EQ(prompter->asked()[0].text, L"Bod Š1 na trase A je označen jako odbočka, ale nemá žádné obočky.");

    prompter->answer(ui::IdOk, true);
    b->SetPriznaky(LOM_USTI);
    EXPECT_FALSE(b->ZkontrolujOdbocky());
    EXPECT_TRUE(nastaveni.JeOdpoved(12));
    b->SetPriznaky(LOM_ODBOCKA);
    EXPECT_FALSE(b->ZkontrolujOdbocky());          // silent now
    EXPECT_EQ(prompter->asked().size(), 2u);
    b->SetPriznaky(LOM_VOLNY_ZACATEK);
    EXPECT_TRUE(b->ZkontrolujOdbocky());
}

TEST_F(BodLink, AnglesAtBreaks)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* rovna = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    bool pravy = false;
    EXPECT_NEAR(bod(rovna, 1)->GetUhelLomu(pravy), 0.0, 1e-9);
    EXPECT_TRUE(pravy);
    pravy = true;
    EXPECT_EQ(bod(rovna, 0)->GetUhelLomu(pravy), -1000.0);
    EXPECT_TRUE(pravy);                                       // untouched
    EXPECT_EQ(bod(rovna, 2)->GetUhelLomu(pravy), -1000.0);

    const double u = 120.0 / 180.0 * cad::kPi;
    CVyxTrasa* zpet = sLomy(trasa(s, L"B"), {{0, 10}, {10, 10}, {10 + 10 * std::cos(u), 10 + 10 * std::sin(u)}});
    EXPECT_NEAR(bod(zpet, 1)->GetUhelLomu(pravy), 120.0, 1e-9);
    EXPECT_FALSE(pravy);

    // A mouth joining at a right angle on a gravity sewer.
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"C"), {{10, 0}, {10, 10}});
    bod(rovna, 1)->PridejOdbocku(bod(vedlejsi, 0));
    EXPECT_NEAR(bod(vedlejsi, 0)->GetUhelLomu(pravy), 90.0, 1e-9);
    EXPECT_TRUE(pravy);
}

TEST_F(BodLink, DeletingABranchPointFreesItsMouths)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{20, 0}, {20, 10}});
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{20, 0}, {30, 0}});
    CVyxLomBod* konec = bod(hlavni, 2);
    konec->PridejOdbocku(bod(b, 0));
    konec->PridejOdbocku(bod(c, 0));
    hlavni->GetLomy().pop_back();
    bod(hlavni, 1)->SetDalsi(nullptr);
    delete konec;
    for (CVyxTrasa* t : {b, c}) {
        EXPECT_EQ(bod(t, 0)->GetRecipient(), nullptr);
        EXPECT_EQ(bod(t, 0)->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_VOLNY_ZACATEK));
    }

    // A mouth that goes leaves its recipient's list; the recipient loses the flag with it.
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{10, 0}, {10, 10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    odbocka->PridejOdbocku(bod(d, 0));
    CVyxLomBod* usti = bod(d, 0);
    d->GetLomy().pop_front();
    bod(d, 0)->SetPredchozi(nullptr);
    delete usti;
    EXPECT_TRUE(odbocka->GetOdbocky().empty());
    EXPECT_FALSE(odbocka->MaPriznak(LOM_ODBOCKA));
}

TEST_F(BodLink, DeletingAPointDeletesItsConnectionsAndCasings)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 10, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p = pripojka(s, L"P1");
    ter->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    auto* chranicka = new CVyxChranicka(hlavni, ter, bod(hlavni, 1));
    hlavni->GetChranicky().push_back(chranicka);
    ter->ZaregistrujChranicku(chranicka);
    bod(hlavni, 1)->ZaregistrujChranicku(chranicka);
    EXPECT_FALSE(ter->ZaregistrujChranicku(chranicka));

    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_TRUE(bod(hlavni, 0)->GetVlastniUsek()->SmazBod(ter));
    EXPECT_EQ(s->NajdiPotomka(L"P1"), nullptr);
    EXPECT_TRUE(hlavni->GetChranicky().empty());
    EXPECT_TRUE(bod(hlavni, 1)->GetChranicky().empty());
    EXPECT_NE(projekt->GetZmeny() & ZMENA_HODNOTY, 0u);
}

TEST_F(BodLink, JoiningAConnectionElsewhereReleasesItsFormerPoint)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* prvni = terBod(bod(hlavni, 0), 5, 0, TYP_BODU_UZIVATEL);
    CVyxTerBod* druhy = terBod(bod(hlavni, 0), 10, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p = pripojka(s, L"P1");
    prvni->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    druhy->PridejPripojku(p);
    EXPECT_EQ(p->GetBodNapojeni(), druhy);
    EXPECT_TRUE(prvni->GetPripojky().empty());
    EXPECT_EQ(druhy->GetPripojky().count(p), 1u);

    // The former point goes; the connection joined elsewhere stays.
    EXPECT_TRUE(bod(hlavni, 0)->GetVlastniUsek()->SmazBod(prvni));
    EXPECT_EQ(s->NajdiPotomka(L"P1"), p);
    EXPECT_EQ(p->GetBodNapojeni(), druhy);

    // An automatic point that existed only for the connection goes with it by itself.
    CVyxTerBod* treti = terBod(bod(hlavni, 0), 15, 0, TYP_BODU_AUTOMATICKY);
    treti->PridejPripojku(p);
    EXPECT_EQ(p->GetBodNapojeni(), treti);
    ASSERT_EQ(bod(hlavni, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    EXPECT_EQ(*bod(hlavni, 0)->GetVlastniUsek()->GetBody().begin(), treti);
}

TEST_F(BodLink, TakingOverConnectionsAndCasings)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 10, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p = pripojka(s, L"P1");
    ter->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    // The casing's other end at the route's start: taken over, it keeps its length.
    auto* dobra = new CVyxChranicka(hlavni, bod(hlavni, 0), ter);
    auto* spatna = new CVyxChranicka(hlavni, bod(hlavni, 0), bod(hlavni, 1));
    hlavni->GetChranicky() = {dobra, spatna};
    bod(hlavni, 0)->ZaregistrujChranicku(dobra);
    ter->ZaregistrujChranicku(dobra);
    ter->ZaregistrujChranicku(spatna);

    CVyxLomBod* lom = bod(hlavni, 1);
    prompter->answer(ui::IdOk, false, L"Na trase A nalezena chránička s nekonzistentními parametry, bude vymazána");
    lom->PrevezmiPripojky(ter);
    EXPECT_EQ(p->GetBodNapojeni(), lom);
    EXPECT_EQ(lom->GetPripojky().count(p), 1u);
    EXPECT_TRUE(ter->GetPripojky().empty());
    EXPECT_EQ(dobra->GetKonec(), lom);
    EXPECT_EQ(lom->GetChranicky().count(dobra), 1u);
    EXPECT_TRUE(ter->GetChranicky().empty());
    EXPECT_EQ(hlavni->GetChranicky(), std::vector<CVyxChranicka*>{dobra});
    EXPECT_EQ(prompter->asked().size(), 1u);
}

TEST_F(BodLink, StrayConnectionsAreRepaired)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{3, 0}, {3, 8}});
    CVyxLomBod* lom = bod(hlavni, 0);
    lom->PridejPripojku(p);
    p->SetBodNapojeni(nullptr);
    prompter->answer(ui::IdOk, false, L"Přípojka P1 má nekonzistentní napojovací bod, bod bude upraven, zkontrolujte správnost");
    lom->ZkontrolujPripojky();
    EXPECT_EQ(p->GetBodNapojeni(), lom);
    EXPECT_EQ(bod(p, 0)->GetPoloha(), lom->GetPoloha());
    EXPECT_EQ(bod(p, 0)->GetTer(), lom->GetTer());

    // Listed at two points: the one it does not name lets it go.
    CVyxLomBod* jiny = bod(hlavni, 1);
    jiny->PridejPripojku(p);           // names jiny now
    lom->ZkontrolujPripojky();
    EXPECT_TRUE(lom->GetPripojky().empty());
    EXPECT_EQ(jiny->GetPripojky().count(p), 1u);
    EXPECT_EQ(prompter->asked().size(), 1u);
}

TEST_F(BodLink, ConnectionsAtATerrainPoint)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 10, 0, TYP_BODU_AUTOMATICKY);
    CVyxPripojka* p1 = pripojka(s, L"P1");
    CVyxPripojka* p2 = pripojka(s, L"P2");
    for (CVyxPripojka* p : {p1, p2}) {
        ter->PridejPripojku(p);
        sLomy(p, {{10, 0}, {10, 8}});
    }
    uint32_t barva = 7;
    const std::wstring text = ter->GetPopisVazeb(barva);
    EXPECT_TRUE(text == L"P1, P2" || text == L"P2, P1") << text;
    EXPECT_EQ(barva, 7u);                                   // a terrain point sets no colour

    // Moving the joint moves the first point of every connection joined there.
    ter->PosunPripojky(cad::Point2d(12, 0));
    EXPECT_EQ(bod(p1, 0)->GetPoloha(), cad::Point2d(12, 0));
    EXPECT_EQ(bod(p2, 0)->GetTer(), projekt->NajdiTer(cad::Point2d(12, 0)));

    EXPECT_EQ(zpravaVyjimky([&] { bod(hlavni, 0)->GetStaniceniBodu(nullptr); }), "pBod je NULL");
    EXPECT_DOUBLE_EQ(bod(hlavni, 1)->GetStaniceniBodu(ter), 30.0);

    // A parent given to a break point reaches its section and second terrain point.
    CVyxDruhyTerBod* druhy = bod(hlavni, 0)->VytvorDruhyTerBod();
    bod(hlavni, 0)->SetParent(hlavni);
    EXPECT_EQ(druhy->GetParent(), hlavni);
    EXPECT_EQ(bod(hlavni, 0)->GetVlastniUsek()->GetParent(), hlavni);
}

// The rarely used links and texts of a point live in a part made on first use and kept
// until the point goes: links emptied out of it leave a point that behaves, is written and
// is deleted as one that never had any, and the part serves again when links come back.
TEST_F(BodLink, LinksMadeEmptiedAndMadeAgain)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    CVyxLomBod* usti = bod(vedlejsi, 0);
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{10, 0}, {10, -8}});
    auto zaznam = [](CVyxBod* b) {
        os::Archive ar(os::Archive::Mode::Store);
        b->Serialize(ar);
        return ar.memory();
    };
    const std::string puvodni = zaznam(odbocka);

    for (int kolo = 0; kolo < 2; ++kolo) {
        SCOPED_TRACE(kolo);
        ASSERT_TRUE(odbocka->PridejOdbocku(usti));
        odbocka->PridejPripojku(p);
        odbocka->NastavPopis(L"poznámka");
        auto* chranicka = new CVyxChranicka(hlavni, odbocka, bod(hlavni, 2));
        hlavni->GetChranicky().push_back(chranicka);
        EXPECT_TRUE(odbocka->ZaregistrujChranicku(chranicka));
        EXPECT_EQ(odbocka->GetOdbocky(), std::vector<CVyxLomBod*>{usti});
        EXPECT_EQ(odbocka->GetPripojky().count(p), 1u);
        EXPECT_EQ(odbocka->GetChranicky().count(chranicka), 1u);
        EXPECT_EQ(odbocka->GetPopis(), L"poznámka");
        EXPECT_TRUE(odbocka->MaPriznak(LOM_ODBOCKA));
        EXPECT_EQ(usti->GetRecipient(), odbocka);

        odbocka->ZrusOdbocku(usti);
        odbocka->OdeberPripojku(p);
        p->SetBodNapojeni(nullptr);
        odbocka->OdregistrujChranicku(chranicka);
        hlavni->SmazChranicku(chranicka);
        odbocka->NastavPopis(L"");
        EXPECT_TRUE(odbocka->GetOdbocky().empty());
        EXPECT_TRUE(odbocka->GetPripojky().empty());
        EXPECT_TRUE(odbocka->GetChranicky().empty());
        EXPECT_FALSE(odbocka->MaPriznak(LOM_ODBOCKA));
        EXPECT_EQ(usti->GetRecipient(), nullptr);
        EXPECT_EQ(zaznam(odbocka), puvodni);
    }

    // Made again for the end: the point's own deletion still takes its connection along
    // and frees its mouth.
    ASSERT_TRUE(odbocka->PridejOdbocku(usti));
    odbocka->PridejPripojku(p);
    hlavni->GetLomy().remove(odbocka);
    bod(hlavni, 0)->SetDalsi(bod(hlavni, 1));
    bod(hlavni, 1)->SetPredchozi(bod(hlavni, 0));
    delete odbocka;
    EXPECT_EQ(s->NajdiPotomka(L"P1"), nullptr);
    EXPECT_EQ(usti->GetRecipient(), nullptr);
    EXPECT_TRUE(usti->MaPriznak(LOM_VOLNY_ZACATEK));
}

// The whole project goes at once with every kind of link between its points: branches and
// mouths across routes, connections at break and terrain points, casings, texts. Nothing
// stays registered, and the emptied project builds and deletes again.
TEST_F(BodLink, DeletingTheProjectWithLinksBetweenItsPoints)
{
    for (int kolo = 0; kolo < 2; ++kolo) {
        SCOPED_TRACE(kolo);
        if (kolo > 0) {
            // What an open puts back into the emptied project: materials, bedding records.
            vxtest::PridejVychoziMaterialy(*projekt);
            projekt->DoplnVychoziUlozeni();
        }
        CVyxSit* s = sit(8);
        CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
        CVyxTrasa* dalsi = sLomy(trasa(sit(8, 0, L"Druhá"), L"C"), {{20, 0}, {30, 0}});
        bod(hlavni, 1)->PridejOdbocku(bod(vedlejsi, 0));
        bod(hlavni, 2)->PridejOdbocku(bod(dalsi, 0));     // a mouth from another network
        CVyxTerBod* ter = terBod(bod(hlavni, 0), 5, 0, TYP_BODU_AUTOMATICKY);
        CVyxPripojka* p1 = pripojka(s, L"P1");
        CVyxPripojka* p2 = pripojka(s, L"P2");
        ter->PridejPripojku(p1);
        sLomy(p1, {{5, 0}, {5, 8}});
        bod(hlavni, 1)->PridejPripojku(p2);
        sLomy(p2, {{10, 0}, {12, -8}});
        for (auto [od, po] : {std::pair<CVyxBod*, CVyxBod*>{ter, bod(hlavni, 2)}, {bod(hlavni, 0), bod(hlavni, 1)}}) {
            auto* chranicka = new CVyxChranicka(hlavni, od, po);
            hlavni->GetChranicky().push_back(chranicka);
            od->ZaregistrujChranicku(chranicka);
            po->ZaregistrujChranicku(chranicka);
        }
        bod(hlavni, 0)->NastavPopis(L"začátek");
        ter->NastavPopis(L"terén");
        // Save indices as a save leaves them.
        ClearPointIds();
        int32_t pocitadlo = 1;
        CVyxBod::SerializujBody cislovani(pocitadlo);
        projekt->ProjdiBody(cislovani, ccLomBod | ccTerBod);
        ASSERT_GT(g_pointIds.size(), 8u);

        projekt->ClearModified(0xFFFFFFFF);
        {
            // The emptied project reloads the catalogue, which is not installed here.
            ui::ScriptedPrompter bezKatalogu([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
            projekt->VymazProjekt();
        }
        EXPECT_EQ(projekt->GetPocet(), 0);
        EXPECT_EQ(projekt->GetTereny().size(), 0u);
        EXPECT_TRUE(g_pointIds.begin() == g_pointIds.end());
    }
}

// The main point that side routes flow into goes (its route deleted, or the point removed
// with "Ano" to the question): each side route keeps the level its first pipe started at
// (the main point's level, or its own drop) and the manhole it showed, as when its mouth
// is dissolved; the change is marked for saving.
TEST_F(BodLink, MainPointGoneLeavesItsSideRoutesTheirStart)
{
    struct Zpusob {
        const char* co;
        std::function<void(CVyxTrasa*, CVyxLomBod*)> odeber;
    };
    const Zpusob zpusoby[] = {
        {"main route deleted", [](CVyxTrasa* hlavni, CVyxLomBod*) { hlavni->Smaz(); }},
        {"branch point removed",
         [this](CVyxTrasa* hlavni, CVyxLomBod* odbocka) {
             prompter->answer(ui::IdYes, false,
                              L"Na odstraňovaný bod je odbočkou navázána jiná stoka,\npřesto vymazat bod a zrušit vazbu?");
             ASSERT_TRUE(hlavni->OdstranLom(odbocka));
         }},
    };
    int cislo = 0;
    for (const Zpusob& z : zpusoby) {
        SCOPED_TRACE(z.co);
        CVyxSit* s = sit(1, 0, L"Síť" + std::to_wstring(++cislo));
        CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
        CVyxTrasa* c = sLomy(trasa(s, L"C"), {{10, 0}, {10, -10}});
        CVyxLomBod* odbocka = bod(hlavni, 1);
        CVyxLomBod* mb = bod(b, 0);
        CVyxLomBod* mc = bod(c, 0);
        ASSERT_TRUE(odbocka->PridejOdbocku(mb));
        ASSERT_TRUE(odbocka->PridejOdbocku(mc));
        // Levels set after the link, as the grade-line page sets them: the mouths read them.
        odbocka->NastavNiveletu(250.0, false, false, true);
        odbocka->GetSachta()->m_nVnitrniPrumer = 1500;
        mc->NastavSpadiste(249.5, false, true, true);
        ASSERT_EQ(mb->GetNiveleta(true), 250.0);
        ASSERT_EQ(mc->GetNiveletaOdtoku(true), 249.5);
        ASSERT_EQ(mb->GetSachta()->m_nVnitrniPrumer, 1500);

        projekt->ClearModified(0xFFFFFFFF);
        z.odeber(hlavni, odbocka);
        EXPECT_NE(projekt->GetZmeny() & ZMENA_STRUKTURA, 0u);

        struct Pripad {
            CVyxLomBod* usti;
            double niveleta;
        };
        for (const Pripad& p : {Pripad{mb, 250.0}, Pripad{mc, 249.5}}) {
            SCOPED_TRACE(p.usti->GetTrasa()->GetName());
            EXPECT_EQ(p.usti->GetPriznaky() & (LOM_ZACATEK | LOM_SPADISTE), uint32_t(LOM_VOLNY_ZACATEK));
            EXPECT_EQ(p.usti->GetRecipient(), nullptr);
            EXPECT_EQ(p.usti->GetNiveleta(true), p.niveleta);
            EXPECT_EQ(p.usti->GetNiveletaOdtoku(true), p.niveleta);
            ASSERT_NE(p.usti->GetSachta(), nullptr);
            EXPECT_EQ(p.usti->GetSachta()->m_nVnitrniPrumer, 1500);
            EXPECT_EQ(p.usti->GetSachta()->m_pBod, p.usti);
        }
    }
}
