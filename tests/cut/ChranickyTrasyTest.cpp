// A route's casings: the profile one size up in the start section's material, the
// registration at both points and its failure, the deletion of the route's own casings
// only, and the check that the network and the project forward to every route.
#include "EditaceFixture.h"

#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

using namespace editacetest;

namespace {

class ChranickyTrasy : public EditaceTest {
protected:
    ChranickyTrasy()
    {
        s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
        a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        pvc = projekt->GetMaterialy().NajdiMaterial(L"PVC SN 8");
        projekt->ClearModified(0xFFFFFFFF);
    }

    CVyxSit* s = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxMaterial* pvc = nullptr;
};

} // namespace

TEST_F(ChranickyTrasy, CasingTakesTheSectionsMaterialAndTheNextLargerProfile)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební trouba", m1));
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební chránička", m2));
    for (int32_t dn : {10, 14})
        m1->PridejProfil(dn);
    for (int32_t dn : {16, 17, 19, 27})
        m2->PridejProfil(dn);
    struct Pripad {
        CVyxMaterial* material;
        int32_t usek, chranicka;
    };
    // One size up when it exists, else the next larger, else the largest; 27 looks for 27.
    const Pripad pripady[] = {{m1, 10, 14}, {m1, 14, 14}, {m2, 16, 17}, {m2, 17, 19}, {m2, 19, 27}, {m2, 27, 27}};
    CVyxLomBod* l0 = a->GetLomy().front();
    CVyxUsek* usek = l0->GetVlastniUsek();
    for (const Pripad& p : pripady) {
        usek->PriradMaterial(p.material);
        usek->PriradProfil(p.material->NajdiProfil(p.usek));
        CVyxTerBod* od = terBod(l0, 2, 0, TYP_BODU_AUTOMATICKY);
        CVyxChranicka* ch = a->VytvorChranicku(od, l0->GetDalsi());
        EXPECT_EQ(ch->GetMaterial(), p.material) << p.usek;
        ASSERT_NE(ch->GetProfil(), nullptr);
        EXPECT_EQ(ch->GetProfil()->GetDN(), p.chranicka) << p.usek;
        EXPECT_EQ(ch->GetName(), std::wstring(L"chr."));
        EXPECT_EQ(od->GetChranicky().count(ch), 1u);
        EXPECT_EQ(l0->GetDalsi()->GetChranicky().count(ch), 1u);
        a->VymazChranicku(ch);
        EXPECT_TRUE(a->GetChranicky().empty());
        EXPECT_TRUE(od->GetChranicky().empty());
    }
}

TEST_F(ChranickyTrasy, CasingThatCannotBeRegisteredIsNotKept)
{
    // Both ends at one point: the second registration fails.
    CVyxLomBod* l1 = *std::next(a->GetLomy().begin());
    EXPECT_EQ(zpravaVyjimky([&] { a->VytvorChranicku(l1, l1); }), "Nepodařilo se přidat chráničku k bodům");
    EXPECT_TRUE(a->GetChranicky().empty());
    EXPECT_TRUE(l1->GetChranicky().empty());
}

TEST_F(ChranickyTrasy, DeletingTouchesOnlyTheRoutesOwnCasings)
{
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 5}, {10, 5}});
    CVyxChranicka* cizi = b->VytvorChranicku(b->GetLomy().front(), b->GetLomy().back());
    projekt->ClearModified(0xFFFFFFFF);
    a->VymazChranicku(cizi);
    EXPECT_EQ(b->GetChranicky().size(), 1u);
    EXPECT_EQ(a->GetZmeny() & ZMENA_NEULOZENO, 0u);
    b->VymazChranicku(cizi);
    EXPECT_TRUE(b->GetChranicky().empty());
    EXPECT_NE(b->GetZmeny() & ZMENA_HODNOTY, 0u);
}

TEST_F(ChranickyTrasy, ProjectChecksTheCasingsOfEveryRoute)
{
    // The project's check reaches the route's casings through the network: a covered
    // section whose pipe does not fit fails it, one without a pipe size passes.
    ASSERT_NE(pvc, nullptr);
    CVyxChranicka* ch = a->VytvorChranicku(a->GetLomy().front(), a->GetLomy().back());
    auto profilUseku = [&](CVyxProfil* profil) {
        for (CVyxLomBod* l : a->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek())
                u->PriradProfil(profil);
    };
    profilUseku(nullptr);
    static_cast<CVyxBaseCont*>(projekt.get())->ZkontrolujChranicky();
    EXPECT_TRUE(ch->IsVyhovuje());
    profilUseku(pvc->NajdiProfil(19));
    static_cast<CVyxBaseCont*>(projekt.get())->ZkontrolujChranicky();
    EXPECT_FALSE(ch->IsVyhovuje());
}
