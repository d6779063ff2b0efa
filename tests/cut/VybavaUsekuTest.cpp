// What the grade-line page's equipment commands do to the model: material and size links of
// a section, along the route and over a network, the no-material mark, objects in place of
// sections with their refusals and names, manholes and fittings, and the automatic grade
// line by slope and by depth with its memory in the drawing.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxNivAuto.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace bodytest;

namespace {

class Vybava : public BodyTest {
protected:
    Vybava()
    {
        g_PosledniOdpoved = 0;
        // A missing default material of a new network is added without asking.
        nastaveni.ZapamatujOdpoved(14, 0x84);
        CVyxSezMaterialu& k = projekt->GetMaterialy();
        EXPECT_TRUE(k.PridejMaterial(L"Kamenina", kamenina));
        for (int32_t dn : {15, 17})
            kamenina->PridejProfil(dn);
        pvc = k.NajdiMaterial(L"PVC SN 8", pvc) ? pvc : nullptr;
        EXPECT_NE(pvc, nullptr);
    }
    ~Vybava() override { g_PosledniOdpoved = 0; }

    CVyxTrasa* rovna(CVyxSit* s, const std::wstring& nazev, std::initializer_list<double> staniceni)
    {
        CVyxTrasa* t = trasa(s, nazev);
        for (double x : staniceni)
            lom(t, x, 0.0);
        t->PrecislujLomy(nullptr);
        return t;
    }
    // Material and size number of every section, "-" for a section without.
    static std::vector<std::wstring> useky(CVyxTrasa* t)
    {
        std::vector<std::wstring> v;
        for (CVyxLomBod* b : t->GetLomy()) {
            const CVyxUsek* u = b->GetVlastniUsek();
            if (!u)
                continue;
            v.push_back((u->GetMaterial() ? u->GetMaterial()->GetName() : L"-") + L"/" +
                        (u->GetProfil() ? std::to_wstring(u->GetProfil()->GetDN()) : L"-"));
        }
        return v;
    }
    static void nastav(CVyxUsek* u, CVyxMaterial* m, int32_t dn)
    {
        u->PriradMaterial(m);
        u->PriradProfil(m->NajdiProfil(dn));
    }
    static std::vector<double> urovne(CVyxTrasa* t)
    {
        std::vector<double> v;
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(std::round(b->GetNiveleta(true) * 1e6) / 1e6);
        return v;
    }
    void neulozeno() { projekt->ClearModified(0xFFFFFFFF); }
    bool zmeneno() const { return projekt->IsModified(); }

    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pvc = nullptr;
};

// ---------------------------------------------------------------------------------------
// Material filter

TEST_F(Vybava, MaterialMaskOfEveryNetworkKind)
{
    struct Pripad {
        int32_t druh, podtyp;
        uint32_t maska;
    };
    const Pripad pripady[] = {
        {SIT_KAN_SPL, 0, 1}, {SIT_KAN_DEST, 0, 1}, {SIT_KAN_JEDN, 0, 1}, {SIT_KAN_SPL, 1, 2},
        {SIT_VODA, 0, 4},    {SIT_PLYN, 0, 8},     {SIT_TEPLO, 0, 16},   {SIT_ELEKTRO, 0, 31},
        {SIT_SLABO, 0, 31},  {SIT_KOLEKTOR, 0, 31}, {SIT_OSTATNI, 0, 128},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.druh * 10 + p.podtyp);
        CVyxSit* s = sit(p.druh, p.podtyp, L"S" + std::to_wstring(p.druh) + L"_" + std::to_wstring(p.podtyp));
        EXPECT_EQ(MaskaMaterialuSite(s), p.maska);
        CVyxTrasa* t = rovna(s, L"T", {0, 10});
        CVyxUsek* u = bod(t, 0)->GetVlastniUsek();
        EXPECT_EQ(FiltrMaterialu(u, true), (uint64_t(p.maska) << 32) | 2u);
        EXPECT_EQ(FiltrMaterialu(u, false), (uint64_t(31) << 32) | 3u);
    }
    EXPECT_EQ(MaskaMaterialuSite(nullptr), 31u);
}

// ---------------------------------------------------------------------------------------
// One section, along the route, the whole route, the network

TEST_F(Vybava, AChosenMaterialOrProfileMovesTheLinksAndMarksTheProject)
{
    CVyxTrasa* t = rovna(sit(), L"A", {0, 30, 60});
    CVyxUsek* u = bod(t, 0)->GetVlastniUsek();
    neulozeno();
    EXPECT_FALSE(ZmenMaterialAProfil(*u, u->GetMaterial(), u->GetProfil()));
    EXPECT_FALSE(zmeneno());
    EXPECT_TRUE(ZmenMaterialAProfil(*u, kamenina, kamenina->NajdiProfil(17)));
    EXPECT_TRUE(zmeneno());
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Kamenina/17", L"PVC SN 8/16"}));
    // Only a profile: the material stays.
    EXPECT_TRUE(ZmenMaterialAProfil(*u, nullptr, kamenina->NajdiProfil(15)));
    EXPECT_EQ(useky(t)[0], L"Kamenina/15");
    EXPECT_EQ(UsekVyberu(bod(t, 0), nullptr), u);
    EXPECT_EQ(UsekVyberu(bod(t, 2), nullptr), bod(t, 1)->GetVlastniUsek()) << "the last point: the incoming section";
}

TEST_F(Vybava, CopyingMaterialAndSizeTowardsTheStartAndTheEnd)
{
    struct Pripad {
        const char* nazev;
        std::size_t lom1;
        bool (*akce)(CVyxTrasa*, std::size_t);
        std::vector<std::wstring> po;
    };
    const Pripad pripady[] = {
        {"material << at the second section", 1,
         [](CVyxTrasa* t, std::size_t i) { return MaterialDoZacatku(*bod(t, i)); },
         {L"Kamenina/17", L"Kamenina/17", L"PVC SN 8/19", L"PVC SN 8/16"}},
        {"material >> from the second section", 1,
         [](CVyxTrasa* t, std::size_t i) { return MaterialDoKonce(*bod(t, i), *bod(t, i + 1)); },
         {L"PVC SN 8/16", L"Kamenina/17", L"Kamenina/17", L"Kamenina/17"}},
        {"size << in each section's material", 2,
         [](CVyxTrasa* t, std::size_t i) { return DimenzeDoZacatku(*bod(t, i)); },
         {L"PVC SN 8/19", L"Kamenina/17", L"PVC SN 8/19", L"PVC SN 8/16"}},
        {"size >> ", 1, [](CVyxTrasa* t, std::size_t i) { return DimenzeDoKonce(*bod(t, i), *bod(t, i + 1)); },
         {L"PVC SN 8/16", L"Kamenina/17", L"PVC SN 8/17", L"PVC SN 8/17"}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxTrasa* t = rovna(sit(SIT_KAN_SPL, 0, std::wstring(L"S") + std::to_wstring(&p - pripady)), L"A",
                             {0, 10, 20, 30, 40});
        nastav(bod(t, 1)->GetVlastniUsek(), kamenina, 17);
        nastav(bod(t, 2)->GetVlastniUsek(), pvc, 19);
        nastav(bod(t, 3)->GetVlastniUsek(), pvc, 16);
        neulozeno();
        EXPECT_TRUE(p.akce(t, p.lom1));
        EXPECT_EQ(useky(t), p.po);
        EXPECT_TRUE(zmeneno());
    }
}

TEST_F(Vybava, BulkChangeOfARouteKeepsEachSizeAsCloselyAsTheMaterialAllows)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20, 30});
    nastav(bod(t, 0)->GetVlastniUsek(), pvc, 16);
    nastav(bod(t, 1)->GetVlastniUsek(), pvc, 17);
    nastav(bod(t, 2)->GetVlastniUsek(), pvc, 19);
    // Target a section that took "Kamenina": 16 becomes the next larger 17, 19 the largest.
    CVyxUsek* cil = bod(t, 1)->GetVlastniUsek();
    cil->PriradMaterial(kamenina);
    cil->PriradProfil(kamenina->NajdiProfil(15));
    neulozeno();
    EXPECT_TRUE(MaterialCeleTrasy(*cil));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Kamenina/17", L"Kamenina/15", L"Kamenina/17"}));
    EXPECT_TRUE(zmeneno()) << "the sections' new links must reach the file";
    // The size of the target for the whole route, each section in its own material.
    nastav(bod(t, 2)->GetVlastniUsek(), pvc, 19);
    EXPECT_TRUE(DimenzeCeleTrasy(*cil));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Kamenina/15", L"Kamenina/15", L"PVC SN 8/16"}));
    // A network target has no route.
    EXPECT_FALSE(MaterialCeleTrasy(*s));
    EXPECT_FALSE(DimenzeCeleTrasy(*s));
}

TEST_F(Vybava, NetworkButtonsChangeOnlyRoutesOrOnlyConnections)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20});
    CVyxPripojka* p = pripojka(s, L"P1");
    bod(t, 1)->PridejPripojku(p);
    lom(p, 10, 0);
    lom(p, 10, 8);
    s->PriradMaterial(kamenina);
    s->PriradProfil(kamenina->NajdiProfil(15));
    neulozeno();
    // Each keeps its size as closely as the material allows: 16 becomes 17.
    ASSERT_TRUE(MaterialSite(*s, true));
    EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"Kamenina/17"}));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"PVC SN 8/16", L"PVC SN 8/16"}));
    EXPECT_TRUE(zmeneno());
    ASSERT_TRUE(MaterialSite(*s, false));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Kamenina/17", L"Kamenina/17"}));
    s->PriradProfil(kamenina->NajdiProfil(15));
    neulozeno();
    ASSERT_TRUE(DimenzeSite(*s, false));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Kamenina/15", L"Kamenina/15"}));
    EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"Kamenina/17"}));
    EXPECT_TRUE(zmeneno());
}

// A bulk button that finds every link as it would set it changes nothing: the project
// stays saved (the bulk dialog has no Cancel; pressing a button twice must not look like a
// change).
TEST_F(Vybava, BulkButtonsRepeatedLeaveTheProjectSaved)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20});
    CVyxPripojka* p = pripojka(s, L"P1");
    bod(t, 1)->PridejPripojku(p);
    lom(p, 10, 0);
    lom(p, 10, 8);
    s->PriradMaterial(kamenina);
    s->PriradProfil(kamenina->NajdiProfil(15));
    const struct {
        const char* tlacitko;
        bool (*zmen)(CVyxBaseUsek&);
        bool naTrase;
    } pripady[] = {
        {"material of the route", [](CVyxBaseUsek& c) { return MaterialCeleTrasy(c); }, true},
        {"size of the route", [](CVyxBaseUsek& c) { return DimenzeCeleTrasy(c); }, true},
        {"material of all routes", [](CVyxBaseUsek& c) { return MaterialSite(c, false); }, false},
        {"material of all connections", [](CVyxBaseUsek& c) { return MaterialSite(c, true); }, false},
        {"size of all routes", [](CVyxBaseUsek& c) { return DimenzeSite(c, false); }, false},
        {"size of all connections", [](CVyxBaseUsek& c) { return DimenzeSite(c, true); }, false},
    };
    for (const auto& pr : pripady) {
        CVyxBaseUsek& cil = pr.naTrase ? static_cast<CVyxBaseUsek&>(*t) : static_cast<CVyxBaseUsek&>(*s);
        ASSERT_TRUE(pr.zmen(cil)) << pr.tlacitko;
        neulozeno();
        ASSERT_TRUE(pr.zmen(cil)) << pr.tlacitko;
        EXPECT_FALSE(zmeneno()) << pr.tlacitko << ": nothing moved, nothing to save";
    }
}

TEST_F(Vybava, NoMaterialMarkAndItsInheritanceWhenCleared)
{
    CVyxTrasa* t = rovna(sit(), L"A", {0, 10, 20});
    CVyxUsek* u = bod(t, 0)->GetVlastniUsek();
    nastav(u, kamenina, 17);
    neulozeno();
    NastavBezMaterialu(*u, true);
    EXPECT_TRUE(JeBezMaterialu(*u));
    EXPECT_TRUE(zmeneno());
    neulozeno();
    NastavBezMaterialu(*u, true);
    EXPECT_FALSE(zmeneno()) << "no change, no mark";
    u->PriradMaterial(nullptr);
    u->PriradProfil(nullptr);
    NastavBezMaterialu(*u, false);
    EXPECT_FALSE(JeBezMaterialu(*u));
    EXPECT_EQ(useky(t)[0], L"PVC SN 8/16") << "taken from the route";
}

// ---------------------------------------------------------------------------------------
// Objects

TEST_F(Vybava, WhereAnObjectMayNotStand)
{
    const wchar_t* kraj = L"Objekt nelze umístit na první ani na poslední úsek trasy";
    const wchar_t* pred = L"Objekt nelze umístit bezprostředně před jiný objekt.\n(následující úsek je objekt)";
    const wchar_t* za = L"Objekt nelze umístit bezprostředně za jiný objekt.\n(předchozí úsek je objekt)";
    struct Pripad {
        std::size_t usek;
        std::vector<std::size_t> objekty;
        const wchar_t* zprava;
    };
    const Pripad pripady[] = {
        {0, {}, kraj},    {5, {}, kraj}, {2, {}, nullptr}, {2, {3}, pred},
        {3, {2}, za},     {1, {3}, pred}, {1, {4}, nullptr}, {2, {2}, nullptr},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(n);
        CVyxTrasa* t = rovna(sit(SIT_KAN_SPL, 0, L"O" + std::to_wstring(n++)), L"A", {0, 10, 20, 30, 40, 50, 60});
        for (std::size_t i : p.objekty)
            bod(t, i)->GetVlastniUsek()->SetObjekt(new CVyxObjekt(bod(t, i)->GetVlastniUsek()));
        const wchar_t* proc = ProcNelzeObjekt(*bod(t, p.usek)->GetVlastniUsek());
        EXPECT_EQ(proc ? std::wstring(proc) : std::wstring(L"(smí)"), p.zprava ? p.zprava : L"(smí)");
    }
}

TEST_F(Vybava, ANewObjectDropsManholesAndDropsThenNamesItsEnds)
{
    CVyxTrasa* t = rovna(sit(), L"A", {0, 10, 20, 30, 40});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(200.0 - b->GetStaniceni() / 100.0, false, false, true);
    bod(t, 2)->NastavSpadiste(198.5, false, true, true);
    ASSERT_TRUE(bod(t, 1)->MaSachtu()) << "a sewer point gets a manhole";
    ASSERT_TRUE(bod(t, 2)->MaPriznak(LOM_SPADISTE));
    CVyxUsek* u = bod(t, 1)->GetVlastniUsek();
    EXPECT_FALSE(DoKrajuUsekuUstiTrasa(*u));
    neulozeno();
    CVyxObjekt* o = VytvorObjektUseku(*u);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(zmeneno());
    EXPECT_FALSE(bod(t, 1)->MaSachtu());
    EXPECT_FALSE(bod(t, 2)->MaSachtu());
    EXPECT_FALSE(bod(t, 2)->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(bod(t, 2)->GetSpadiste(true), N);
    EXPECT_TRUE(bod(t, 3)->MaSachtu()) << "other points keep theirs";
    // Default levels: the top 0.2 above the end point's pipe top, 1.5 high.
    EXPECT_NEAR(o->m_dVrch, bod(t, 2)->GetNiveleta(true) + u->GetVnejsiPrumer() + 0.2, 1e-9);
    EXPECT_NEAR(o->m_dVrch - o->m_dDno, 1.5, 1e-9);

    auto jmena = [&] {
        std::vector<std::wstring> v;
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(b->GetName());
        return v;
    };
    const std::vector<std::wstring> puvodni = jmena();
    const int prvni = bod(t, 0)->CisloZeJmena();
    PojmenujKrajeObjektu(*u);
    const std::vector<std::wstring> s = jmena();
    EXPECT_EQ(s[0], puvodni[0]);
    EXPECT_EQ(s[1], L"O1");
    EXPECT_EQ(s[2], L"O2");
    // Behind the object the numbers go on from the point before it.
    EXPECT_EQ(bod(t, 3)->CisloZeJmena(), prvni + 1);
    EXPECT_EQ(bod(t, 4)->CisloZeJmena(), prvni + 2);
    EXPECT_FALSE(bod(t, 1)->IsPopisovat());
    EXPECT_FALSE(bod(t, 2)->IsPopisovat());

    // Removed again: the end points are numbered as before.
    u->ZrusObjekt();
    EXPECT_EQ(jmena(), puvodni);
    EXPECT_EQ(u->GetObjekt(), nullptr);
}

// Before an object stands a point the user named without a number: the numbers behind the
// object, and those of its ends when it goes, go on from the nearest numbered point before
// it, the named points between counting as the renumbering counts them. No name twice.
TEST_F(Vybava, ObjectEndsAfterAPointNamedWithoutANumber)
{
    struct Pripad {
        std::size_t pojmenovany;   // the point named "Vstup"
        std::size_t usek;          // the section of the object
        std::vector<std::wstring> sObjektem;
        std::vector<std::wstring> bezObjektu;
    };
    const Pripad pripady[] = {
        {2, 3, {L"Ša0", L"Ša1", L"Vstup", L"O1", L"O2", L"Ša3"}, {L"Ša0", L"Ša1", L"Vstup", L"Ša3", L"Ša4", L"Ša5"}},
        {0, 1, {L"Vstup", L"O1", L"O2", L"Ša1", L"Ša2", L"Ša3"}, {L"Vstup", L"Ša1", L"Ša2", L"Ša3", L"Ša4", L"Ša5"}},
        {1, 3, {L"Ša0", L"Vstup", L"Ša2", L"O1", L"O2", L"Ša3"}, {L"Ša0", L"Vstup", L"Ša2", L"Ša3", L"Ša4", L"Ša5"}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(n);
        CVyxTrasa* t = rovna(sit(SIT_KAN_SPL, 0, L"V" + std::to_wstring(n++)), L"A", {0, 10, 20, 30, 40, 50});
        bod(t, p.pojmenovany)->SetName(L"Vstup");
        auto jmena = [&] {
            std::vector<std::wstring> v;
            for (CVyxLomBod* b : t->GetLomy())
                v.push_back(b->GetName());
            return v;
        };
        CVyxUsek* u = bod(t, p.usek)->GetVlastniUsek();
        ASSERT_NE(VytvorObjektUseku(*u), nullptr);
        PojmenujKrajeObjektu(*u);
        EXPECT_EQ(jmena(), p.sObjektem);
        u->ZrusObjekt();
        EXPECT_EQ(jmena(), p.bezObjektu);
        // What a renumbering from the start gives.
        t->PrecislujLomy(nullptr);
        EXPECT_EQ(jmena(), p.bezObjektu);
    }
}

// After the object the user names a point with a name the count gives one of its ends when
// the object goes: the ends are numbered past it, the user's name stays his alone.
TEST_F(Vybava, ObjectEndsNumberedAgainSkipANameTheUserGaveAfterThem)
{
    struct Pripad {
        std::wstring jmeno;   // the last point's name, given after the object
        std::vector<std::wstring> sObjektem;
        std::vector<std::wstring> bezObjektu;
    };
    const Pripad pripady[] = {
        // The point behind the object held "Ša2": it gives way, and the start does not take it.
        {L"Ša2", {L"Ša0", L"Ša1", L"O1", L"O2", L"Ša3", L"Ša2"}, {L"Ša0", L"Ša1", L"Ša3", L"Ša4", L"Ša5", L"Ša2"}},
        {L"Ša3", {L"Ša0", L"Ša1", L"O1", L"O2", L"Ša2", L"Ša3"}, {L"Ša0", L"Ša1", L"Ša2", L"Ša4", L"Ša5", L"Ša3"}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(n);
        CVyxTrasa* t = rovna(sit(SIT_KAN_SPL, 0, L"U" + std::to_wstring(n++)), L"A", {0, 10, 20, 30, 40, 50});
        auto jmena = [&] {
            std::vector<std::wstring> v;
            for (CVyxLomBod* b : t->GetLomy())
                v.push_back(b->GetName());
            return v;
        };
        CVyxUsek* u = bod(t, 2)->GetVlastniUsek();
        ASSERT_NE(VytvorObjektUseku(*u), nullptr);
        PojmenujKrajeObjektu(*u);
        bod(t, 5)->SetName(p.jmeno);
        EXPECT_EQ(jmena(), p.sObjektem);
        u->ZrusObjekt();
        EXPECT_EQ(jmena(), p.bezObjektu);
    }
}

TEST_F(Vybava, AConnectionOrBranchAtAnEndPointIsAMouth)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20, 30});
    CVyxPripojka* p = pripojka(s, L"P1");
    bod(t, 2)->PridejPripojku(p);
    lom(p, 20, 0);
    lom(p, 20, 8);
    EXPECT_TRUE(DoKrajuUsekuUstiTrasa(*bod(t, 1)->GetVlastniUsek()));
    EXPECT_FALSE(DoKrajuUsekuUstiTrasa(*bod(t, 0)->GetVlastniUsek()));
}

// ---------------------------------------------------------------------------------------
// Manholes and fittings

TEST_F(Vybava, ManholeAndFittingChangesMarkTheProject)
{
    CVyxTrasa* t = rovna(sit(SIT_VODA), L"A", {0, 10, 20});
    CVyxLomBod* b = bod(t, 1);
    ASSERT_FALSE(b->MaSachtu());
    neulozeno();
    EXPECT_TRUE(NastavSachtu(*b, true));
    EXPECT_TRUE(zmeneno());
    EXPECT_EQ(b->GetSachta()->m_nVnitrniPrumer, 1000);
    neulozeno();
    EXPECT_FALSE(NastavSachtu(*b, true));
    EXPECT_FALSE(zmeneno());
    EXPECT_TRUE(NastavSachtu(*b, false));
    EXPECT_FALSE(b->MaSachtu());
    EXPECT_TRUE(zmeneno());

    b->VytvorKovani()->m_nArmatura = ARMATURA_HYDRANT_NADZEMNI;
    neulozeno();
    EXPECT_TRUE(SmazArmaturu(*b));
    EXPECT_EQ(b->GetKovani(), nullptr);
    EXPECT_TRUE(zmeneno());
    EXPECT_FALSE(SmazArmaturu(*b));
}

TEST_F(Vybava, FittingsModeOfPoints)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20});
    CVyxPripojka* p = pripojka(s, L"P1");
    bod(t, 1)->PridejPripojku(p);
    lom(p, 10, 0);
    lom(p, 10, 8);
    EXPECT_EQ(RezimArmatury(*bod(t, 0)), uint32_t(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(RezimArmatury(*bod(t, 1)), uint32_t(LOM_ODBOCKA));
    EXPECT_EQ(RezimArmatury(*bod(t, 2)), uint32_t(LOM_KONEC));
    CVyxTerBod* tb = terBod(bod(t, 0), 5, 0);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(RezimArmatury(*tb), 0u);
}

// ---------------------------------------------------------------------------------------
// Automatic grade line

TEST_F(Vybava, DefaultDepthByTheKindsMinimumAndDepthMode)
{
    struct Pripad {
        int32_t druh;
        double hloubka;
    };
    // Sewers: cover 0.80; water 1.30 to the axis; "Ostatní" 1.00 to the invert. The
    // profile: inner 295, wall 10 mm.
    const Pripad pripady[] = {{SIT_KAN_SPL, 0.8}, {SIT_VODA, 1.3 + 0.1575}, {SIT_OSTATNI, 1.0 + 0.315}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.druh);
        CVyxSit* s = sit(p.druh, 0, L"H" + std::to_wstring(p.druh));
        CVyxTrasa* t = rovna(s, L"A", {0, 10});
        kamenina->NajdiProfil(15)->NastavRozmery(295.0f, 10.0f);
        t->PriradMaterial(kamenina);
        t->PriradProfil(kamenina->NajdiProfil(15));
        EXPECT_NEAR(VychoziHloubkaNivelety(*t), p.hloubka, 1e-6);

        VolbyNivAuto v;
        PripravHloubku(v, *t);
        EXPECT_NEAR(v.hloubka, p.hloubka, 1e-6);
        EXPECT_EQ(v.posledniTypSite, p.druh);
        // Kept for the same kind, computed afresh for another.
        v.hloubka = 2.5;
        PripravHloubku(v, *t);
        EXPECT_EQ(v.hloubka, 2.5);
        v.posledniTypSite = SIT_PLYN;
        PripravHloubku(v, *t);
        EXPECT_NEAR(v.hloubka, p.hloubka, 1e-6);
    }
    CVyxSit* cizi = sit(SIT_VODA, 0, L"Cizí");
    cizi->SetTypSite(0x4000);
    EXPECT_EQ(zpravaVyjimky([&] { VychoziHloubkaNivelety(*cizi); }), "Nenalezena síť v mapě sítí, regenerujte");
}

TEST_F(Vybava, ChoicesAreRememberedInTheDrawing)
{
    VolbyNivAuto v;
    NactiVolbyNivAuto(v);
    EXPECT_TRUE(v.celaTrasa);
    EXPECT_EQ(v.nastavit, NIVAUTO_SKLON);
    EXPECT_EQ(v.teren, 1);
    EXPECT_EQ(v.sklon, 20.0);
    EXPECT_EQ(v.hloubka, -1.0);

    VolbyNivAuto z;
    z.celaTrasa = false;
    z.nastavit = NIVAUTO_HLOUBKA;
    z.teren = 2;
    z.smer = NIVAUTO_OD_KONCE;
    z.hloubka = 1.75;
    z.sklon = -3.5;
    z.posledniTypSite = SIT_VODA;
    UlozVolbyNivAuto(z, false);
    VolbyNivAuto c;
    NactiVolbyNivAuto(c);
    EXPECT_TRUE(c.celaTrasa) << "the whole-route switch is kept only from a route";
    EXPECT_EQ(c.nastavit, NIVAUTO_HLOUBKA);
    EXPECT_EQ(c.teren, 2);
    EXPECT_EQ(c.smer, NIVAUTO_OD_POCATKU) << "the direction is read, never written";
    EXPECT_EQ(c.hloubka, 1.75);
    EXPECT_EQ(c.sklon, -3.5);
    EXPECT_EQ(c.posledniTypSite, SIT_VODA);
    UlozVolbyNivAuto(z, true);
    NactiVolbyNivAuto(c);
    EXPECT_FALSE(c.celaTrasa);

    // Stored as the drawing's integers and reals of the group.
    int32_t i = 0;
    double d = 0;
    EXPECT_TRUE(CtiXRecordInt(L"Nastavit", i, L"Cut_DlgNivAuto"));
    EXPECT_EQ(i, NIVAUTO_HLOUBKA);
    EXPECT_TRUE(CtiXRecordInt(L"TypTerenu", i, L"Cut_DlgNivAuto"));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(CtiXRecordDouble(L"Kryti", d, L"Cut_DlgNivAuto"));
    EXPECT_EQ(d, 1.75);
    EXPECT_FALSE(CtiXRecordInt(L"Smer", i, L"Cut_DlgNivAuto"));
    // The first drawing's stored "Krytí" id selects no mode.
    ZapisXRecordInt(L"Nastavit", 1608, L"Cut_DlgNivAuto");
    NactiVolbyNivAuto(c);
    EXPECT_EQ(c.nastavit, 0);
    // A direction the drawing holds is read, and writing the choices leaves it.
    ZapisXRecordInt(L"Smer", NIVAUTO_OD_KONCE, L"Cut_DlgNivAuto");
    c.smer = NIVAUTO_OD_POCATKU;
    UlozVolbyNivAuto(c, true);
    NactiVolbyNivAuto(c);
    EXPECT_EQ(c.smer, NIVAUTO_OD_KONCE);
}

TEST_F(Vybava, ContextOfTheSelectedRow)
{
    CVyxSit* s = sit();
    CVyxTrasa* t = rovna(s, L"A", {0, 10, 20});
    KontextNivAuto k = UrciKontextNivAuto(bod(t, 1));
    EXPECT_EQ(k.kontejner, t);
    EXPECT_TRUE(k.naTrase);
    EXPECT_EQ(k.od, bod(t, 1));
    EXPECT_EQ(k.po, bod(t, 2));
    k = UrciKontextNivAuto(t);
    EXPECT_EQ(k.od, bod(t, 0));
    k = UrciKontextNivAuto(s);
    EXPECT_EQ(k.kontejner, s);
    EXPECT_FALSE(k.naTrase);
    EXPECT_EQ(k.od, nullptr);
    // A terrain point works on its whole route, not in the route's mode.
    CVyxTerBod* tb = terBod(bod(t, 0), 5, 0);
    k = UrciKontextNivAuto(tb);
    EXPECT_EQ(k.kontejner, t);
    EXPECT_FALSE(k.naTrase);
    EXPECT_EQ(k.od, nullptr);
}

TEST_F(Vybava, AutomaticGradeLineBySlopeAndDepthForRouteStretchAndNetwork)
{
    struct Pripad {
        const char* nazev;
        int32_t nastavit;
        int32_t smer;
        std::size_t od, po;   // 9: none
        bool sit;
        std::vector<double> po_;
    };
    // Levels before: 200, 199, 198, 197, 196 at 0, 100, ... 400; UT 202 everywhere; the
    // profile's outer diameter 0.315; depth 1.5 measured to the invert.
    const Pripad pripady[] = {
        {"slope whole route forwards", NIVAUTO_SKLON, NIVAUTO_OD_POCATKU, 9, 9, false, {200, 199, 198, 197, 196}},
        {"slope whole route backwards", NIVAUTO_SKLON, NIVAUTO_OD_KONCE, 9, 9, false, {200, 199, 198, 197, 196}},
        {"slope stretch", NIVAUTO_SKLON, NIVAUTO_OD_POCATKU, 1, 3, false, {200, 199, 200, 201, 196}},
        {"slope stretch backwards", NIVAUTO_SKLON, NIVAUTO_OD_KONCE, 1, 3, false, {200, 195, 196, 197, 196}},
        {"depth whole route", NIVAUTO_HLOUBKA, NIVAUTO_OD_POCATKU, 0, 4, false, {200.5, 200.5, 200.5, 200.5, 200.5}},
        {"depth stretch", NIVAUTO_HLOUBKA, NIVAUTO_OD_POCATKU, 1, 2, false, {200, 200.5, 200.5, 197, 196}},
        {"depth network", NIVAUTO_HLOUBKA, NIVAUTO_OD_POCATKU, 9, 9, true, {200.5, 200.5, 200.5, 200.5, 200.5}},
        {"slope network", NIVAUTO_SKLON, NIVAUTO_OD_POCATKU, 9, 9, true, {200, 201, 202, 203, 204}},
        {"neither", 0, NIVAUTO_OD_POCATKU, 9, 9, false, {200, 199, 198, 197, 196}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxSit* s = sit(SIT_VODA, 0, L"N" + std::to_wstring(n++));
        CVyxTrasa* t = rovna(s, L"A", {0, 100, 200, 300, 400});
        std::size_t i = 0;
        for (CVyxLomBod* b : t->GetLomy()) {
            b->NastavTeren(1, 202.0, TER_UZIVATEL);
            b->NastavNiveletu(200.0 - double(i++), false, false, true);
        }
        VolbyNivAuto v;
        v.nastavit = p.nastavit;
        v.smer = p.smer;
        v.sklon = 10.0;
        v.hloubka = 1.5;
        v.teren = 1;
        // "slope whole route": the slope of the existing route is unchanged only when it is
        // -10 per mille; the cases of the whole route use it.
        if (std::string(p.nazev).find("whole") != std::string::npos)
            v.sklon = -10.0;
        neulozeno();
        CVyxLomBod* od = p.od == 9 ? nullptr : bod(t, p.od);
        CVyxLomBod* po = p.po == 9 ? nullptr : bod(t, p.po);
        ProvedAutoNiveletu(v, 2, p.sit ? static_cast<CVyxBaseCont&>(*s) : static_cast<CVyxBaseCont&>(*t), od, po);
        EXPECT_EQ(urovne(t), p.po_);
        EXPECT_EQ(s->GetTypHloubky(), 2) << "the depth reference is the network's from now on";
        EXPECT_TRUE(zmeneno());
    }
}

// A box ticked in another question does not silence the grade-line warning; one ticked in
// the warning silences it for the rest of the run, and a new run asks again.
TEST_F(Vybava, GradeLineWarningsKeepTheirOwnRememberedAnswer)
{
    CVyxSit* s = sit(SIT_VODA);
    CVyxTrasa* t = rovna(s, L"Řad 7", {0, 50, 100});
    ZahajGenerovaniNivelety();
    g_PosledniOdpoved = 0x81;   // another question's ticked box
    prompter->answer(1, true, L"Nelze generovat niveletu pro trasu: Řad 7");
    t->NastavSklonNivelety(5, true, N, nullptr, nullptr);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(prompter->asked().size(), 1u);
    // The same run: silent.
    t->NastavSklonNivelety(5, false, N, nullptr, nullptr);
    t->NastavHloubkuNivelety(1.5, 1, nullptr, nullptr);
    EXPECT_EQ(prompter->asked().size(), 1u);
    // A new run of the automatic grade line asks again.
    VolbyNivAuto v;
    v.nastavit = NIVAUTO_SKLON;
    prompter->answer(1, false, L"Není zadána niveleta v počátku trasy");
    ProvedAutoNiveletu(v, 0, *t, nullptr, nullptr);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(prompter->asked().size(), 2u);
    EXPECT_EQ(urovne(t), (std::vector<double>{N, N, N}));
}

} // namespace
