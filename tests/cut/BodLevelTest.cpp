// Grade levels, drops, cover and depth, the manhole record of a break point, and the
// point slots that read them.
#include "BodyFixture.h"

#include "_Cut/CVyxSachta.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

using namespace bodytest;

class BodLevel : public BodyTest {
protected:
    // A profile of outer diameter 0.4 m (inner 380 mm, wall 10 mm) given to every section
    // of the route.
    void profil400(CVyxTrasa* t)
    {
        CVyxMaterial* m = nullptr;
        if (!projekt->GetMaterialy().NajdiMaterial(L"Zkušební", m)) {
            ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
            m->VytvorRaduProfilu(10, 10);
            m->NajdiProfil(10)->NastavRozmery(380.0f, 10.0f);
        }
        for (CVyxLomBod* b : t->GetLomy())
            if (b->MaUsek()) {
                b->GetVlastniUsek()->PriradMaterial(m);
                b->GetVlastniUsek()->PriradProfil(m->NajdiProfil(10));
            }
    }
};

TEST_F(BodLevel, LevelReferenceConvertsToInvert)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}, {40, 0}});
    profil400(t);
    CVyxLomBod* b = bod(t, 1);
    ASSERT_DOUBLE_EQ(b->GetVnejsiPrumer(), 0.4);

    struct Pripad {
        int32_t reference;
        double zadano;
        double dno;
    };
    const Pripad pripady[] = {{NIVELETA_VRCH, 250.0, 249.6}, {NIVELETA_OSA, 250.0, 249.8}, {NIVELETA_DNO, 250.0, 250.0}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.reference);
        s->SetTypNivelety(p.reference);
        b->NastavNiveletu(-1000.0, false, false, true);
        EXPECT_EQ(b->GetNiveleta(false), -1000.0);
        EXPECT_TRUE(b->NastavNiveletu(p.zadano, false, false, false));
        EXPECT_NEAR(b->GetNiveleta(true), p.dno, 1e-9);
        EXPECT_NEAR(b->GetNiveleta(false), p.zadano, 1e-9);
        EXPECT_TRUE(b->HasNiveleta());
        // The same value again changes nothing.
        EXPECT_FALSE(b->NastavNiveletu(p.zadano, false, false, false));
    }
}

TEST_F(BodLevel, TerrainPointReadsTheSectionLine)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 10, 0);
    ASSERT_NE(ter, nullptr);
    EXPECT_FALSE(ter->HasNiveleta());

    bod(t, 0)->NastavNiveletu(249.0, false, false, true);
    bod(t, 0)->NastavSpadiste(248.0, false, true, true);
    bod(t, 1)->NastavNiveletu(247.0, false, false, true);
    EXPECT_DOUBLE_EQ(ter->GetNiveleta(true), 247.5);
    EXPECT_DOUBLE_EQ(ter->GetStaniceni(), 10.0);
    EXPECT_DOUBLE_EQ(ter->GetVzdalenostOdLomu(), 10.0);
    EXPECT_EQ(ter->GetParentLomBod(), bod(t, 0));

    CVyxDruhyTerBod* druhy = ter->VytvorDruhyTerBod();
    EXPECT_DOUBLE_EQ(druhy->GetNiveleta(true), 247.5);
    EXPECT_EQ(druhy->GetParentLomBod(), bod(t, 0));
}

TEST_F(BodLevel, LevelMissingAtOneEndGivesNoLevel)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0);
    bod(t, 0)->NastavNiveletu(249.0, false, false, true);
    EXPECT_EQ(ter->GetNiveleta(true), -1000.0);
    EXPECT_FALSE(ter->HasNiveleta());
    bod(t, 0)->NastavNiveletu(-1000.0, false, false, true);
    bod(t, 1)->NastavNiveletu(247.0, false, false, true);
    EXPECT_EQ(ter->GetNiveleta(true), -1000.0);
    EXPECT_FALSE(ter->HasNiveleta());
}

TEST_F(BodLevel, Drops)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}, {40, 0}});
    CVyxLomBod* b = bod(t, 1);
    b->NastavNiveletu(250.0, false, false, true);

    b->NastavSpadiste(250.0, false, true, true);              // equal to the level: no drop
    EXPECT_FALSE(b->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(b->GetSpadiste(true), -1000.0);

    b->NastavSpadiste(249.5, false, true, true);
    EXPECT_TRUE(b->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(b->GetSpadiste(true), 249.5);
    EXPECT_EQ(b->GetNiveletaOdtoku(true), 249.5);
    EXPECT_EQ(b->GetNejnizsiNiveleta(), 249.5);

    // The drop keeps its height against the level, both ways.
    b->NastavNiveletu(250.2, false, false, true);
    EXPECT_NEAR(b->GetSpadiste(true), 249.7, 1e-9);
    b->NastavSpadiste(249.6, false, false, true);
    EXPECT_NEAR(b->GetNiveleta(true), 250.1, 1e-9);
    EXPECT_NEAR(b->GetSpadiste(true), 249.6, 1e-9);

    // Kept in place: the drop stays when the level moves.
    b->NastavNiveletu(250.3, false, true, true);
    EXPECT_NEAR(b->GetSpadiste(true), 249.6, 1e-9);

    // Clearing the level makes the drop the level.
    b->NastavNiveletu(-1000.0, false, false, true);
    EXPECT_NEAR(b->GetNiveleta(true), 249.6, 1e-9);
    EXPECT_FALSE(b->MaPriznak(LOM_SPADISTE));
    EXPECT_FALSE(b->IsDrzetSpadiste());

    // No drop at the end point.
    CVyxLomBod* konec = bod(t, 2);
    konec->NastavNiveletu(249.0, false, false, true);
    konec->NastavSpadiste(248.0, false, true, true);
    EXPECT_FALSE(konec->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(konec->GetSpadiste(true), -1000.0);

    // A drop on a point without level becomes its level.
    CVyxLomBod* zacatek = bod(t, 0);
    zacatek->NastavSpadiste(251.0, false, false, true);
    EXPECT_EQ(zacatek->GetNiveleta(true), 251.0);
    EXPECT_FALSE(zacatek->MaPriznak(LOM_SPADISTE));

    projekt->ClearModified(0xFFFFFFFF);
    zacatek->ZrusSpadiste();
    EXPECT_EQ(projekt->GetZmeny(), 0u);
}

TEST_F(BodLevel, MouthLevelAsksToChangeTheMainRoute)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    CVyxLomBod* recipient = bod(hlavni, 1);
    CVyxLomBod* usti = bod(vedlejsi, 0);
    recipient->PridejOdbocku(usti);
    recipient->NastavNiveletu(250.0, false, false, true);
    EXPECT_EQ(usti->GetNiveleta(true), 250.0);

    prompter->answer(ui::IdNo, false, L"Upravit výšku mateřské trasy?");
    EXPECT_FALSE(usti->NastavNiveletu(251.0, false, false, true));
    EXPECT_EQ(recipient->GetNiveleta(true), 250.0);

    prompter->answer(ui::IdYes, false, L"Upravit výšku mateřské trasy?");
    EXPECT_TRUE(usti->NastavNiveletu(251.0, false, false, true));
    EXPECT_EQ(recipient->GetNiveleta(true), 251.0);
    EXPECT_EQ(usti->GetNiveleta(true), 251.0);

    // Within 1e-5 of the recipient's level nothing is asked.
    EXPECT_FALSE(usti->NastavNiveletu(251.000001, false, false, true));
    EXPECT_EQ(prompter->asked().size(), 2u);

    // A mouth without recipient reports the broken link and has no level.
    usti->SetRecipient(nullptr);
    prompter->answer(ui::IdOk, false, L"je označen jako ústí trasy nemá recipient.");
    EXPECT_EQ(usti->GetNiveleta(true), -1000.0);
    usti->SetPriznaky(LOM_VOLNY_ZACATEK);
    recipient->ZrusOdbocky();
}

TEST_F(BodLevel, ConnectionMouths)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 10, 0);
    bod(hlavni, 0)->NastavNiveletu(250.0, false, false, true);
    bod(hlavni, 1)->NastavNiveletu(249.0, false, false, true);

    CVyxPripojka* p = pripojka(s, L"P1");
    ter->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    CVyxLomBod* usti = bod(p, 0);
    EXPECT_EQ(usti->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_USTI_PRIPOJKY));
    EXPECT_DOUBLE_EQ(usti->GetNiveleta(true), 249.5);
    // Joined inside a section: no manhole, and the level cannot be edited here.
    EXPECT_EQ(usti->GetVlastniSachta(), nullptr);
    EXPECT_EQ(usti->VytvorSachtu(), nullptr);
    EXPECT_FALSE(usti->MaSachtu());
    prompter->answer(ui::IdOk, false, L"Nelze editovat výšku napojení přípojky v trase !!!");
    EXPECT_FALSE(usti->NastavNiveletu(252.0, false, false, true));
    EXPECT_EQ(prompter->asked().size(), 1u);

    // A connection mouth whose connection lost its joint point is broken data.
    p->SetBodNapojeni(nullptr);
    EXPECT_EQ(zpravaVyjimky([&] { usti->GetNiveleta(true); }),
              "Nalezena chyba v integritě odbočení přípojek - spusťte regeneraci!!");
    ter->PridejPripojku(p);
}

// A mouth reads its level from the point it joins; its own stored level may never have been
// set. A drop typed there measures its height from the level the mouth reads: "Ano" moves
// the main route with the held drop (no height between them), "Ne" keeps the main route and
// only the drop is new. The typed drop stays either way.
TEST_F(BodLevel, DropTypedAtAMouthWithoutItsOwnLevel)
{
    struct Pripad {
        bool pripojka;
        int odpoved;
        double hlavniPotom;
    };
    const Pripad pripady[] = {
        {true, ui::IdYes, 249.5},
        {true, ui::IdNo, 250.0},
        {false, ui::IdYes, 249.5},
        {false, ui::IdNo, 250.0},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << (p.pripojka ? "connection" : "route") << " mouth, answer " << p.odpoved);
        CVyxSit* s = sit(1, 0, L"Síť " + std::to_wstring(++i));
        CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        CVyxLomBod* sachta = bod(hlavni, 1);
        CVyxLomBod* usti = nullptr;
        if (p.pripojka) {
            CVyxPripojka* c = pripojka(s, L"P1");
            sachta->PridejPripojku(c);
            sLomy(c, {{10, 0}, {10, 8}});
            usti = bod(c, 0);
        } else {
            CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
            sachta->PridejOdbocku(bod(b, 0));
            usti = bod(b, 0);
        }
        sachta->NastavNiveletu(250.0, false, false, true);
        ASSERT_EQ(usti->GetNiveleta(true), 250.0);
        ASSERT_TRUE(usti->IsDrzetSpadiste());

        prompter->answer(p.odpoved, false, L"Upravit výšku mateřské trasy?");
        usti->NastavSpadiste(249.5, false, false, false);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_NEAR(sachta->GetNiveleta(true), p.hlavniPotom, 1e-9);
        EXPECT_NEAR(usti->GetNiveleta(true), p.hlavniPotom, 1e-9);
        EXPECT_TRUE(usti->MaPriznak(LOM_SPADISTE));
        EXPECT_NEAR(usti->GetSpadiste(true), 249.5, 1e-9);
    }
}

// A level changed at a mouth with a held drop: after "Ano" the main route takes the level
// and the drop keeps its height under it. The connections on the mouth route's first
// section follow the drop once.
TEST_F(BodLevel, LevelChangedAtAMouthWithAHeldDrop)
{
    for (bool jePripojka : {true, false}) {
        SCOPED_TRACE(jePripojka ? "connection mouth" : "route mouth");
        CVyxSit* s = sit(1, 0, jePripojka ? L"Přípojky" : L"Trasy");
        CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        CVyxLomBod* sachta = bod(hlavni, 1);
        CVyxLomBod* usti = nullptr;
        CVyxLomBod* naUseku = nullptr;   // the first point of a connection along the mouth's route
        if (jePripojka) {
            CVyxPripojka* c = pripojka(s, L"P1");
            sachta->PridejPripojku(c);
            sLomy(c, {{10, 0}, {10, 8}});
            usti = bod(c, 0);
        } else {
            CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
            sachta->PridejOdbocku(bod(b, 0));
            usti = bod(b, 0);
            bod(b, 1)->NastavNiveletu(249.0, false, false, true);
            CVyxTerBod* ter = terBod(usti, 10, 5);
            CVyxPripojka* c = pripojka(s, L"P2");
            ter->PridejPripojku(c);
            sLomy(c, {{10, 5}, {15, 5}});
            naUseku = bod(c, 0);
        }
        sachta->NastavNiveletu(250.0, false, false, true);
        usti->NastavSpadiste(249.5, false, true, true);
        ASSERT_TRUE(usti->MaPriznak(LOM_SPADISTE));
        ASSERT_TRUE(usti->IsDrzetSpadiste());
        if (naUseku) {
            // On the line from 249.5 to 249.0 at 5 m: 249.25; held 0.25 lower.
            naUseku->NastavSpadiste(249.0, false, true, true);
            ASSERT_TRUE(naUseku->MaPriznak(LOM_SPADISTE));
        }

        prompter->answer(ui::IdYes, false, L"Upravit výšku mateřské trasy?");
        EXPECT_TRUE(usti->NastavNiveletu(250.3, false, false, true));
        EXPECT_NEAR(sachta->GetNiveleta(true), 250.3, 1e-9);
        EXPECT_NEAR(usti->GetNiveleta(true), 250.3, 1e-9);
        EXPECT_TRUE(usti->MaPriznak(LOM_SPADISTE));
        EXPECT_NEAR(usti->GetSpadiste(true), 249.8, 1e-9);
        if (naUseku) {
            // The line at 5 m now 249.4: 0.15 higher.
            EXPECT_NEAR(naUseku->GetSpadiste(true), 249.15, 1e-9);
        }
    }
}

// A held drop typed lower moves the level with it; the connections on the outgoing
// section follow the new line once.
TEST_F(BodLevel, HeldDropLoweredMovesTheConnectionsOnItsSectionOnce)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxLomBod* zacatek = bod(t, 0);
    zacatek->NastavNiveletu(250.0, false, false, true);
    bod(t, 1)->NastavNiveletu(249.0, false, false, true);
    zacatek->NastavSpadiste(249.8, false, true, true);
    ASSERT_TRUE(zacatek->IsDrzetSpadiste());
    CVyxTerBod* ter = terBod(zacatek, 10, 0);
    CVyxPripojka* p = pripojka(s, L"P1");
    ter->PridejPripojku(p);
    sLomy(p, {{10, 0}, {10, 8}});
    CVyxLomBod* usti = bod(p, 0);
    ASSERT_NEAR(usti->GetNiveleta(true), 249.4, 1e-9);
    usti->NastavSpadiste(249.0, false, true, true);
    ASSERT_TRUE(usti->MaPriznak(LOM_SPADISTE));

    zacatek->NastavSpadiste(249.6, false, false, false);
    EXPECT_NEAR(zacatek->GetSpadiste(true), 249.6, 1e-9);
    EXPECT_NEAR(zacatek->GetNiveleta(true), 249.8, 1e-9);
    EXPECT_NEAR(usti->GetNiveleta(true), 249.3, 1e-9);
    EXPECT_NEAR(usti->GetSpadiste(true), 248.9, 1e-9);
}

TEST_F(BodLevel, CoverAndDepth)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* t = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}, {40, 0}});
    profil400(t);
    CVyxLomBod* b = bod(t, 1);
    EXPECT_EQ(b->GetKryti(), -1000.0);
    b->NastavTeren(1, 252.0, 4);
    EXPECT_EQ(b->GetKryti(), -1000.0);
    b->NastavNiveletu(249.6, false, false, true);
    const double ocekavane[] = {2.0, 2.2, 2.4};
    for (int typ = 0; typ < 3; ++typ) {
        s->SetTypHloubky(typ);
        EXPECT_NEAR(b->GetHloubka(), ocekavane[typ], 1e-9) << typ;
        EXPECT_NEAR(b->GetKryti(), 2.0, 1e-9);
    }
    // The "PT" height stands in while "UT" has none.
    b->NastavTeren(1, -1000.0, 0);
    b->NastavTeren(0, 251.0, 4);
    EXPECT_NEAR(b->GetKryti(), 1.0, 1e-9);
}

TEST_F(BodLevel, ManholeRecordOfABreakPoint)
{
    CVyxSit* kanalizace = sit(1, 0, L"K");
    CVyxSit* tlakova = sit(1, 1, L"T");
    CVyxSit* vodovod = sit(8, 0, L"V");
    CVyxTrasa* t = sLomy(trasa(kanalizace, L"A"), {{0, 0}, {20, 0}, {40, 0}});
    EXPECT_NE(bod(t, 0)->GetVlastniSachta(), nullptr);
    EXPECT_EQ(sLomy(trasa(tlakova, L"A"), {{0, 5}})->GetLomy().front()->GetVlastniSachta(), nullptr);
    CVyxTrasa* v = sLomy(trasa(vodovod, L"A"), {{0, 9}, {20, 9}});
    EXPECT_EQ(bod(v, 0)->GetVlastniSachta(), nullptr);
    EXPECT_EQ(zpravaVyjimky([&] { bod(v, 0)->GetVyskaPoklopu(); }), "Lomový bod nemá šachtu");
    EXPECT_EQ(bod(v, 0)->GetPrumerSachty(), 0.0);

    CVyxLomBod* b = bod(t, 1);
    CVyxSachta* sachta = b->GetSachta();
    ASSERT_NE(sachta, nullptr);
    EXPECT_EQ(sachta->m_pBod, b);
    EXPECT_EQ(b->GetVyskaPoklopu(), -1000.0);
    b->NastavTeren(1, 250.40, 4);
    EXPECT_NEAR(b->GetVyskaPoklopu(), 250.40, 1e-9);
    sachta->m_nVyskaNadTerenem = 150;
    EXPECT_NEAR(b->GetVyskaPoklopu(), 250.55, 1e-9);
    sachta->m_nVrstvaTerenu = 0;
    EXPECT_EQ(b->GetVyskaPoklopu(), -1000.0);
    sachta->m_nVrstvaTerenu = 7;                             // damaged: no layer
    EXPECT_EQ(b->GetVyskaPoklopu(), -1000.0);
    EXPECT_DOUBLE_EQ(b->GetPrumerSachty(), 1.0);

    // A route mouth uses the recipient's record.
    CVyxTrasa* vedlejsi = sLomy(trasa(kanalizace, L"B"), {{20, 0}, {20, 10}});
    CVyxLomBod* usti = bod(vedlejsi, 0);
    b->PridejOdbocku(usti);
    EXPECT_EQ(usti->GetSachta(), sachta);
    EXPECT_EQ(usti->VytvorSachtu(), sachta);

    EXPECT_TRUE(b->SmazSachtu());
    EXPECT_FALSE(b->MaSachtu());
    EXPECT_FALSE(usti->MaSachtu());
    EXPECT_FALSE(b->SmazSachtu());
    CVyxSachta* nova = usti->VytvorSachtu();
    EXPECT_EQ(nova, b->GetVlastniSachta());
    EXPECT_EQ(nova->m_nVnitrniPrumer, 1000);
    b->ZrusOdbocky();
}

TEST_F(BodLevel, SlotsOfThePointKinds)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}});
    CVyxLomBod* posledni = bod(t, 1);
    EXPECT_EQ(zpravaVyjimky([&] { posledni->GetUsek(false); }), "Lomový bod nemá úsek");
    EXPECT_EQ(posledni->GetUsek(true), bod(t, 0)->GetVlastniUsek());
    EXPECT_EQ(posledni->GetParentLomBod(), posledni);
    EXPECT_EQ(posledni->GetTrasaBodu(), t);
    EXPECT_EQ(posledni->GetTrasa(), t);

    CVyxTerBod* druhy = terBod(bod(t, 0), 12, 0);
    CVyxTerBod* prvni = terBod(bod(t, 0), 4, 0);
    wchar_t buffer[8];
    prvni->GetName(buffer, 8);
    EXPECT_EQ(std::wstring(buffer), L"0");
    druhy->GetName(buffer, 8);
    EXPECT_EQ(std::wstring(buffer), L"1");
    EXPECT_EQ(zpravaVyjimky([&] { prvni->GetName(); }), "GetName bez parametru nelze pro TerBod");
    EXPECT_EQ(prvni->GetTrasa(), t);
    EXPECT_EQ(prvni->GetSit(), t->GetSit());

    CVyxDruhyTerBod* d = prvni->VytvorDruhyTerBod();
    EXPECT_EQ(std::wstring(d->GetName()), L"---");
    EXPECT_EQ(std::wstring(d->GetPopis()), L"---");
    d->GetName(buffer, 8);
    EXPECT_EQ(std::wstring(buffer), L"---");
    EXPECT_EQ(d->GetTypBodu(), TYP_BODU_UZIVATEL);
    EXPECT_TRUE(d->IsVPasech());
    EXPECT_NE(d->GetTer(), prvni->GetTer());
    EXPECT_EQ(d->GetTer()->GetPoloha(), prvni->GetPoloha());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->GetTer()->GetVyska(i), -1000.0);
    EXPECT_EQ(d->GetUsek(true), bod(t, 0)->GetVlastniUsek());
    EXPECT_EQ(d->GetParent(), prvni->GetParent());
}

TEST_F(BodLevel, SettingATerrainHeight)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}});
    CVyxLomBod* b = bod(t, 0);
    EXPECT_TRUE(b->NastavTeren(0, 250.0, 1));
    EXPECT_EQ(b->GetPriznakTerenu(0), 1);
    projekt->ClearModified(0xFFFFFFFF);
    // The same height with flag 0: flag 4, no change reported.
    EXPECT_FALSE(b->NastavTeren(0, 250.0, 0));
    EXPECT_EQ(b->GetPriznakTerenu(0), 4);
    EXPECT_EQ(projekt->GetZmeny(), 0u);
    EXPECT_TRUE(b->NastavTeren(0, -1000.0, 4));
    EXPECT_EQ(b->GetPriznakTerenu(0), 0);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_TERENY, 0u);
}

TEST_F(BodLevel, SecondTerrainPointOfALonePointMarksTheRoute)
{
    // A route being entered has one point and no section yet.
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}});
    CVyxDruhyTerBod* druhy = bod(t, 0)->VytvorDruhyTerBod();
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_TRUE(druhy->NastavTeren(0, 250.0, TER_UZIVATEL));
    EXPECT_NE(projekt->GetZmeny() & ZMENA_TERENY, 0u);

    // With sections the change reaches the route as through the section.
    CVyxTrasa* u = sLomy(trasa(sit(8, 0, L"S2"), L"B"), {{0, 0}, {10, 0}});
    CVyxTerBod* ter = terBod(bod(u, 0), 5, 0);
    for (CVyxBod* vlastnik : std::initializer_list<CVyxBod*>{bod(u, 0), ter, bod(u, 1)}) {
        CVyxDruhyTerBod* d = vlastnik->VytvorDruhyTerBod();
        projekt->ClearModified(0xFFFFFFFF);
        EXPECT_TRUE(d->NastavTeren(1, 251.0, TER_UZIVATEL));
        EXPECT_NE(projekt->GetZmeny() & ZMENA_TERENY, 0u);
    }
}

TEST_F(BodLevel, TerrainFunctorsAlongTheRoute)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    bod(t, 0)->NastavTeren(0, 100.0, TER_UZIVATEL);
    bod(t, 3)->NastavTeren(0, 130.0, TER_UZIVATEL);
    bod(t, 2)->NastavTeren(0, -5.0, TER_INTERPOLACE);

    CVyxBod* nalezeny = nullptr;
    CVyxBod::fceHasBodSetTeren pevny(0, TER_PEVNA);
    ASSERT_TRUE(bod(t, 1)->ProjdiVpred(nalezeny, pevny, PROJDI_DRUHY));
    EXPECT_EQ(nalezeny, bod(t, 3));
    ASSERT_TRUE(bod(t, 1)->ProjdiVzad(nalezeny, pevny, 0));
    EXPECT_EQ(nalezeny, bod(t, 0));
    // A mask that is not a bit pattern of the flag: equality counts too.
    CVyxBod::fceHasBodSetTeren nula(1, 0);
    EXPECT_TRUE(nula(bod(t, 1)));

    CVyxBod::fceInterpolujTereny interpolace(0, bod(t, 0), bod(t, 3));
    ASSERT_TRUE(bod(t, 0)->ProjdiVpred(nalezeny, interpolace, PROJDI_DRUHY));
    EXPECT_EQ(nalezeny, bod(t, 3));
    EXPECT_EQ(interpolace.m_nPocet, 2);
    EXPECT_DOUBLE_EQ(bod(t, 1)->GetVyskaTerenu(0), 110.0);
    EXPECT_DOUBLE_EQ(bod(t, 2)->GetVyskaTerenu(0), 120.0);
    EXPECT_EQ(bod(t, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);

    // An interpolated height of exactly -1000 is stored without a flag: from 100 at
    // station 0 to -3200 at 30, station 10 gives -1000.
    bod(t, 3)->NastavTeren(0, -3200.0, TER_UZIVATEL);
    CVyxBod::fceInterpolujTereny dolu(0, bod(t, 0), bod(t, 3));
    EXPECT_FALSE(dolu(bod(t, 1)));
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), -1000.0);
    EXPECT_EQ(bod(t, 1)->GetPriznakTerenu(0), TER_ZADNA);
    EXPECT_TRUE(dolu(bod(t, 3)));
}

TEST_F(BodLevel, LevelsFromTheLineAndFromASlope)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0);
    bod(t, 0)->NastavNiveletu(250.0, false, false, true);
    bod(t, 0)->NastavSpadiste(249.0, false, true, true);
    EXPECT_EQ(bod(t, 0)->GetNiveletaSpadiste(ter), -1000.0);
    bod(t, 1)->NastavNiveletu(248.0, false, false, true);
    EXPECT_DOUBLE_EQ(bod(t, 0)->GetNiveletaSpadiste(ter), 248.5);
    EXPECT_DOUBLE_EQ(bod(t, 1)->GetNiveletaZeSklonu(-10.0, true), 248.9);
    EXPECT_DOUBLE_EQ(bod(t, 0)->GetNiveletaZeSklonu(-10.0, false), 248.1);
    EXPECT_EQ(bod(t, 0)->GetNiveletaZeSklonu(-10.0, true), -1000.0);
    EXPECT_EQ(bod(t, 2)->GetNiveletaZeSklonu(-10.0, false), -1000.0);
}

TEST_F(BodLevel, SectionLinksFollowThePoints)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {20, 0}, {40, 0}});
    profil400(t);
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().NajdiMaterial(L"Zkušební", m));
    CVyxProfil* p = m->NajdiProfil(10);
    EXPECT_EQ(p->DejOdkazy().size(), 2u);

    // A point that gets its section again takes the previous section's links, once.
    bod(t, 1)->SmazUsek();
    EXPECT_EQ(p->DejOdkazy().size(), 1u);
    bod(t, 1)->AktualizujVazby();
    ASSERT_TRUE(bod(t, 1)->MaUsek());
    EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetProfil(), p);
    EXPECT_EQ(p->DejOdkazy().size(), 2u);

    // A deleted break point releases its section's links.
    CVyxLomBod* prvni = bod(t, 0);
    t->GetLomy().pop_front();
    bod(t, 0)->SetPredchozi(nullptr);
    delete prvni;
    EXPECT_EQ(p->DejOdkazy().size(), 1u);
    EXPECT_EQ(m->JePouzivan(), true);
}

// A level typed at a mouth in the network's level reference is the level the mouth then
// reads: both are the main point's, converted by the main point's pipe. Converted by the
// mouth's own, thinner pipe, 250.10 typed at a mouth of a 0.4 m main pipe set the main
// route to 250.25 in "top".
TEST_F(BodLevel, ALevelTypedAtAMouthReadsBackAsTyped)
{
    for (bool jePripojka : {false, true}) {
        SCOPED_TRACE(jePripojka ? "connection mouth" : "route mouth");
        CVyxSit* s = sit(1, 0, jePripojka ? L"Přípojky" : L"Trasy");
        s->SetTypNivelety(NIVELETA_VRCH);
        CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        profil400(hlavni);
        CVyxLomBod* sachta = bod(hlavni, 1);
        CVyxLomBod* usti = nullptr;
        if (jePripojka) {
            CVyxPripojka* c = pripojka(s, L"P1");
            sachta->PridejPripojku(c);
            sLomy(c, {{10, 0}, {10, 8}});
            usti = bod(c, 0);
        } else {
            CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
            sachta->PridejOdbocku(bod(b, 0));
            usti = bod(b, 0);
        }
        ASSERT_LT(usti->GetVnejsiPrumer(), 0.3);
        sachta->NastavNiveletu(249.6, false, false, true);
        ASSERT_NEAR(usti->GetNiveleta(false), 250.0, 1e-9);

        const std::size_t otazek = prompter->asked().size();
        prompter->answer(ui::IdYes, false, L"Upravit výšku mateřské trasy?");
        EXPECT_TRUE(usti->NastavNiveletu(250.1, false, false, false));
        EXPECT_NEAR(usti->GetNiveleta(false), 250.1, 1e-9);
        EXPECT_NEAR(sachta->GetNiveleta(true), 249.7, 1e-9);
        // The level as it reads now is no change, and nothing is asked.
        EXPECT_FALSE(usti->NastavNiveletu(250.1, false, false, false));
        EXPECT_EQ(prompter->asked().size(), otazek + 1);
    }
}
