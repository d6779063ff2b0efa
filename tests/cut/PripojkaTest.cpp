// Service connections: the record, the side on which they leave the main route, the grade
// line from the joint, adding through the network and the repair of the first point.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"

#include <gtest/gtest.h>

using namespace bodytest;

namespace {

class PripojkaTest : public BodyTest {
protected:
    static std::string zapis(CVyxPripojka& p)
    {
        os::Archive ar(os::Archive::Mode::Store);
        p.SerializePripojka(ar);
        return ar.memory();
    }
    static void cti(CVyxPripojka& p, const std::string& data)
    {
        os::Archive ar(os::Archive::Mode::Load, data);
        p.SerializePripojka(ar);
    }
    // A profile of the outer diameter in millimetres (wall 10) in a test material.
    CVyxProfil* profil(int32_t dn, float vnejsi)
    {
        CVyxMaterial* m = nullptr;
        if (!projekt->GetMaterialy().NajdiMaterial(L"Zkušební", m)) {
            EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební", m));
            m->VytvorRaduProfilu(1, 20);
        }
        CVyxProfil* p = m->NajdiProfil(dn);
        p->NastavRozmery(vnejsi - 20.0f, 10.0f);
        return p;
    }
    static void nastavProfil(CVyxTrasa* t, CVyxProfil* p)
    {
        for (CVyxLomBod* b : t->GetLomy())
            if (b->GetVlastniUsek()) {
                b->GetVlastniUsek()->PriradMaterial(p->GetMaterial());
                b->GetVlastniUsek()->PriradProfil(p);
            }
    }
    // A water main running east with a connection joined at its middle break point.
    void hlavniSPripojkou(std::initializer_list<cad::Point2d> body, const std::wstring& nazevSite = L"Voda")
    {
        s = sit(SIT_VODA, 0, nazevSite);
        hlavni = sLomy(trasa(s, L"Řad 1", L"a"), {{0, 0}, {10, 0}, {20, 0}});
        p = pripojka(s, L"Přípojka 1");
        sLomy(p, body);
        bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
        bod(hlavni, 1)->PridejPripojku(p);
    }
    double sklonPripojek() const
    {
        return SklonyPripojek[std::size_t(DejParametrySite(SIT_VODA).tridaSklonu)];
    }

    CVyxSit* s = nullptr;
    CVyxTrasa* hlavni = nullptr;
    CVyxPripojka* p = nullptr;
};

TEST_F(PripojkaTest, RecordByteForByteAndBack)
{
    hlavniSPripojkou({{10, 0}, {10, 5}});
    bod(hlavni, 1)->SetIndexUlozeni(7);
    EXPECT_EQ(zapis(*p), Zaznam().b(2).dw(7).dw(0).data());

    ClearPointIds();
    g_pointIds[7] = bod(hlavni, 1);
    CVyxPripojka* nova = pripojka(s, L"Přípojka 2");
    nova->SetFix(false);
    cti(*nova, Zaznam().b(2).dw(7).dw(0x55).data());
    EXPECT_EQ(nova->GetBodNapojeni(), bod(hlavni, 1));
    EXPECT_TRUE(bod(hlavni, 1)->GetPripojky().count(nova));
    EXPECT_EQ(nova->GetPriznaky(), 0x55u);
    EXPECT_TRUE(nova->IsFix());
    EXPECT_EQ(zapis(*nova), Zaznam().b(2).dw(7).dw(0x55).data());

    // Version 1 has no flag word; no joint is index 0.
    CVyxPripojka* stara = pripojka(s, L"Přípojka 3");
    cti(*stara, Zaznam().b(1).dw(0).data());
    EXPECT_EQ(stara->GetBodNapojeni(), nullptr);
    EXPECT_EQ(stara->GetPriznaky(), 0u);
    ClearPointIds();
}

TEST_F(PripojkaTest, BadRecordsAreRefused)
{
    hlavniSPripojkou({{10, 0}, {10, 5}});
    struct Pripad {
        std::string data;
        std::string zprava;
    };
    const Pripad pripady[] = {
        {Zaznam().b(3).dw(0).dw(0).data(), TEXT_VYSSI_VERZE},
        {Zaznam().b(2).dw(99).dw(0).data(), "Index nenalezen v mapě bodů"},
    };
    ClearPointIds();
    for (const Pripad& pr : pripady) {
        CVyxPripojka* nova = pripojka(s, L"Přípojka X");
        EXPECT_EQ(zpravaVyjimky([&] { cti(*nova, pr.data); }), pr.zprava);
        s->SmazPotomka(nova);
    }
    const std::string cely = Zaznam().b(2).dw(0).dw(0).data();
    for (std::size_t n = 0; n < cely.size(); ++n) {
        CVyxPripojka* nova = pripojka(s, L"Přípojka Y");
        EXPECT_THROW(cti(*nova, cely.substr(0, n)), std::exception) << n;
        s->SmazPotomka(nova);
    }
    EXPECT_EQ(zpravaVyjimky([&] { VytvorPotomkaSite(s, 8); }),
              "Chybné určení trasy - očekáváme ccTrasa nebo ccPripojka");
}

TEST_F(PripojkaTest, SideOfTheMainRoute)
{
    struct Pripad {
        cad::Point2d dalsi;
        int strana;
    };
    const Pripad pripady[] = {
        {{10, 5}, 1},     // north of a route running east: left
        {{10, -5}, -1},   // south: right
        {{15, 3}, 1},
        {{5, -3}, -1},
        {{20, 0}, -1},    // straight on
        {{0, 0}, -1},     // straight back
    };
    int i = 0;
    for (const Pripad& pr : pripady) {
        hlavniSPripojkou({{10, 0}, pr.dalsi}, L"Voda " + std::to_wstring(++i));
        EXPECT_EQ(p->GetStranuNapojeni(), pr.strana) << pr.dalsi.x << " " << pr.dalsi.y;
    }
    // At the start point the main direction runs to the next point; at a terrain point
    // along its section.
    hlavniSPripojkou({{0, 0}, {0, 5}}, L"Voda 0");
    bod(hlavni, 0)->PridejPripojku(p);
    EXPECT_EQ(p->GetStranuNapojeni(), 1);
    CVyxTerBod* ter = terBod(bod(hlavni, 1), 15, 0);
    ter->PridejPripojku(p);
    EXPECT_EQ(p->GetStranuNapojeni(), 1);
}

TEST_F(PripojkaTest, JointWithoutLevelLeavesTheLevels)
{
    hlavniSPripojkou({{10, 0}, {10, 6}, {10, 12}});
    bod(p, 2)->NastavNiveletu(251.0, false, false, true);
    // The first point held its drop: the hold it loses is saved with it, so the project
    // counts as changed (unmarked, a save was never asked for).
    bod(p, 0)->SetDrzetSpadiste(true);
    projekt->ClearModified(0xFFFFFFFF);
    p->RegenerujNiveletuPripojky(true);
    EXPECT_FALSE(bod(p, 0)->IsDrzetSpadiste());
    EXPECT_TRUE(projekt->IsModified());
    EXPECT_DOUBLE_EQ(bod(p, 2)->GetNiveleta(true), 251.0);
    EXPECT_EQ(bod(p, 1)->GetNiveleta(true), NEZADANO);
    // Nothing to change, nothing marked.
    projekt->ClearModified(0xFFFFFFFF);
    p->RegenerujNiveletuPripojky(true);
    EXPECT_FALSE(projekt->IsModified());
}

TEST_F(PripojkaTest, GradeLineFromTheJoint)
{
    hlavniSPripojkou({{10, 0}, {10, 6}, {10, 12}});
    nastavProfil(hlavni, profil(10, 400.0f));
    nastavProfil(p, profil(5, 160.0f));
    bod(hlavni, 1)->NastavNiveletu(250.0, false, false, true);
    bod(p, 1)->NastavNiveletu(260.0, false, false, true);
    p->RegenerujNiveletuPripojky(false);
    // Both pipe axes meet: the drop is half the difference of the outer diameters above.
    EXPECT_TRUE(bod(p, 0)->MaPriznak(LOM_SPADISTE));
    EXPECT_NEAR(bod(p, 0)->GetSpadiste(true), 250.12, 1e-6);
    EXPECT_TRUE(bod(p, 0)->IsDrzetSpadiste());
    EXPECT_NEAR(bod(p, 2)->GetNiveleta(true), 250.12 + 12 * sklonPripojek() / 1000.0, 1e-6);
    EXPECT_DOUBLE_EQ(bod(p, 1)->GetNiveleta(true), 260.0);   // inner levels stay without "all"

    // With all levels the inner points lie on the line from the first to the last point.
    p->RegenerujNiveletuPripojky(true);
    EXPECT_NEAR(bod(p, 1)->GetNiveleta(true), 250.12 + 6 * sklonPripojek() / 1000.0, 1e-6);
}

TEST_F(PripojkaTest, EqualDiametersGiveNoDrop)
{
    hlavniSPripojkou({{10, 0}, {10, 12}});
    bod(hlavni, 1)->NastavNiveletu(250.0, false, false, true);
    p->RegenerujNiveletuPripojky(false);
    EXPECT_FALSE(bod(p, 0)->MaPriznak(LOM_SPADISTE));
    EXPECT_NEAR(bod(p, 1)->GetNiveleta(true), 250.0 + 12 * sklonPripojek() / 1000.0, 1e-6);
}

TEST_F(PripojkaTest, NetworkAddsAConnectionAtAJoint)
{
    hlavniSPripojkou({{10, 0}, {10, 5}});
    std::list<cad::Point2d> body{{20, 0}, {20, 4}, {24, 4}};
    CVyxPripojka* nova = s->PridejPripojku(bod(hlavni, 2), body);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(nova->GetNazev(), L"Přípojka 2");
    EXPECT_EQ(s->NajdiPotomka(L"Přípojka 2"), nova);
    EXPECT_EQ(s->GetCitacPripojek(), 3);
    EXPECT_EQ(nova->GetBodNapojeni(), bod(hlavni, 2));
    EXPECT_TRUE(bod(hlavni, 2)->GetPripojky().count(nova));
    ASSERT_EQ(nova->GetLomy().size(), 3u);
    EXPECT_TRUE(bod(nova, 0)->MaPriznak(LOM_USTI_PRIPOJKY));
    EXPECT_TRUE(bod(nova, 2)->MaPriznak(LOM_KONEC));
    EXPECT_DOUBLE_EQ(bod(nova, 2)->GetStaniceni(), 8.0);
}

TEST_F(PripojkaTest, RepairPutsTheFirstPointOnTheJoint)
{
    hlavniSPripojkou({{10.5, 0.5}, {10, 5}});
    prompter->answer(ui::IdOk, true, L"Počáteční bod přípojky Přípojka 1 nesedí s napojovacím bodem na trase");
    p->Regeneruj(0);
    EXPECT_TRUE(bod(p, 0)->GetPoloha().isEqualTo(cad::Point2d(10, 0)));
    // The ticked box switches the warning off: the next repair moves without asking.
    bod(p, 0)->SetPoloha(cad::Point2d(9, 1));
    p->Regeneruj(0);
    EXPECT_TRUE(bod(p, 0)->GetPoloha().isEqualTo(cad::Point2d(10, 0)));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);

    // A centimetre off: too little to move, but the point takes the joint's own record.
    bod(p, 0)->SetPoloha(cad::Point2d(10.01, 0));
    ASSERT_NE(bod(p, 0)->GetTer(), bod(hlavni, 1)->GetTer());
    p->Regeneruj(0);
    EXPECT_EQ(bod(p, 0)->GetTer(), bod(hlavni, 1)->GetTer());
    EXPECT_DOUBLE_EQ(bod(p, 1)->GetStaniceni(), 5.0);
}

TEST_F(PripojkaTest, RenameThroughTheNetwork)
{
    hlavniSPripojkou({{10, 0}, {10, 5}});
    EXPECT_TRUE(p->Prejmenuj(L"K", 4));
    EXPECT_EQ(s->NajdiPotomka(L"Přípojka K4"), p);
    pripojka(s, L"Přípojka K5");
    EXPECT_FALSE(p->Prejmenuj(L"K", 5));
    EXPECT_EQ(p->GetNazev(), L"Přípojka K4");
}

} // namespace
