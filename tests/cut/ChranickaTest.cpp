// Casings: the check of pipe fit and bends, stations, the model interface and the record.
#include <cstring>   // BodyFixture.h uses std::memcpy

#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <list>
#include <string>
#include <vector>

using namespace bodytest;
using vxtest::kVyssiVerze;

namespace {

class ChranickaTest : public BodyTest {
protected:
    ChranickaTest()
    {
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Ocel", ocel));
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PE", pe));
        ocel->PridejProfil(12, &chranicka300);
        chranicka300->NastavRozmery(300.0f, 8.0f);
        pe->PridejProfil(9, &potrubi);
        potrubi->NastavRozmery(250.0f, 15.0f);
    }

    CVyxTrasa* trasaZ(std::initializer_list<cad::Point2d> body)
    {
        CVyxTrasa* t = sLomy(trasa(sit(SIT_VODA, 0, L"Síť " + std::to_wstring(++m_nSiti)), L"T"), body);
        for (CVyxLomBod* b : t->GetLomy())
            if (CVyxUsek* u = b->GetVlastniUsek()) {
                u->PriradMaterial(pe);
                u->PriradProfil(potrubi);
            }
        return t;
    }
    // A casing of the steel profile between two points, registered as the route does it.
    CVyxChranicka* chranicka(CVyxTrasa* t, CVyxBod* od, CVyxBod* po)
    {
        auto* c = new CVyxChranicka(t, od, po);
        c->PriradMaterial(ocel);
        c->PriradProfil(chranicka300);
        od->ZaregistrujChranicku(c);
        po->ZaregistrujChranicku(c);
        t->GetChranicky().push_back(c);
        return c;
    }
    static CVyxTerBod* naUseku(CVyxLomBod* lom, double x, double y)
    {
        auto* b = new CVyxTerBod(cad::Point2d(x, y), lom->GetVlastniUsek(), TYP_BODU_UZIVATEL);
        EXPECT_TRUE(lom->GetVlastniUsek()->VlozBod(b));
        return b;
    }

    CVyxMaterial* ocel = nullptr;
    CVyxMaterial* pe = nullptr;
    CVyxProfil* chranicka300 = nullptr;
    CVyxProfil* potrubi = nullptr;
    int m_nSiti = 0;
};

} // namespace

TEST_F(ChranickaTest, Defaults)
{
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
    t->PriradMaterial(pe);
    t->PriradProfil(potrubi);
    CVyxChranicka c(t, bod(t, 0), bod(t, 2));
    EXPECT_EQ(c.GetDruh(), ccChranicka);
    EXPECT_STREQ(c.GetName(), L"chr.");
    EXPECT_EQ(c.GetFormatPopisu(), 74);
    EXPECT_FALSE(c.IsVyhovuje());
    EXPECT_TRUE(c.IsChybna());
    EXPECT_EQ(c.GetMaterial(), pe);      // the route's links
    EXPECT_EQ(c.GetProfil(), potrubi);
    EXPECT_EQ(c.GetTrasa(), t);
    EXPECT_EQ(c.GetBaseCont(), t);
    EXPECT_EQ(*c.GetTypSite(), SIT_VODA);
    EXPECT_DOUBLE_EQ(c.GetDelka(), 20.0);
    struct Case { double s; bool uvnitr; };
    for (Case k : {Case{-0.02, true}, Case{-0.021, false}, Case{20.02, true}, Case{20.03, false}, Case{7, true}})
        EXPECT_EQ(c.ObsahujeStaniceni(k.s), k.uvnitr) << k.s;
    EXPECT_NE(zpravaVyjimky([&] { c.GetTer({0, 0}); }).find("Neočekávané volání GetTer z CVyxChranicka"), std::string::npos);
    EXPECT_NE(zpravaVyjimky([&] { c.UkazVRezu(true, 2); }), "(nothing thrown)");
    wchar_t buffer[5];
    c.GetName(buffer, 5);
    EXPECT_STREQ(buffer, L"chr.");
    EXPECT_NE(zpravaVyjimky([&] { c.GetName(buffer, 4); }).find("Nepodařilo se zkopírovat C type řetězec - chyba: "),
              std::string::npos);
    EXPECT_EQ(PretypujObj<CVyxChranicka>(&c), &c);
}

// The pipe's outer diameter against the casing's inner diameter less 20 mm.
TEST_F(ChranickaTest, PipeFit)
{
    struct Case { float stena; bool vyhovuje; };
    for (Case k : {Case{15.0f, true}, Case{16.0f, false}}) {
        potrubi->NastavRozmery(250.0f, k.stena);
        CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        CVyxChranicka* c = chranicka(t, bod(t, 1), bod(t, 2));
        EXPECT_EQ(c->Zkontroluj(), k.vyhovuje) << k.stena;
        EXPECT_EQ(c->IsVyhovuje(), k.vyhovuje);
        EXPECT_EQ(c->IsChybna(), !k.vyhovuje);
        EXPECT_TRUE(c->GetLomy().empty());
        if (k.vyhovuje) {
            EXPECT_TRUE(c->GetMaleUseky().empty());
        } else {
            EXPECT_EQ(c->GetMaleUseky(), (std::vector<CVyxUsek*>{bod(t, 1)->GetVlastniUsek()}));
        }
    }
}

// Only a section that the casing covers by more than 5 cm is tested for its pipe.
TEST_F(ChranickaTest, ShortOverlapIsNotTested)
{
    potrubi->NastavRozmery(400.0f, 20.0f);   // never fits
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
    bod(t, 1)->GetVlastniUsek()->PriradProfil(nullptr);
    pe->PridejProfil(4, nullptr);
    bod(t, 1)->GetVlastniUsek()->PriradProfil(pe->NajdiProfil(4));
    pe->NajdiProfil(4)->NastavRozmery(100.0f, 5.0f);
    CVyxTerBod* od = naUseku(bod(t, 0), 9.96, 0);   // the last 4 cm of the first section
    CVyxChranicka* c = chranicka(t, od, bod(t, 2));
    EXPECT_TRUE(c->Zkontroluj());
    CVyxTerBod* od2 = naUseku(bod(t, 0), 9.94, 0);   // 6 cm: tested
    CVyxChranicka* c2 = chranicka(t, od2, bod(t, 2));
    EXPECT_FALSE(c2->Zkontroluj());
    EXPECT_EQ(c2->GetMaleUseky(), (std::vector<CVyxUsek*>{bod(t, 0)->GetVlastniUsek()}));
}

TEST_F(ChranickaTest, BendsInside)
{
    struct Case {
        const char* popis;
        std::vector<cad::Point2d> body;
        double doX;            // the casing ends at a terrain point of the first section at this x
        bool vyhovuje;
    };
    const Case cases[] = {
        {"turn 0.015 m beyond the end", {{0, 0}, {10, 0}, {15, 5}}, 9.985, false},
        {"turn 0.025 m beyond the end", {{0, 0}, {10, 0}, {15, 5}}, 9.975, true},
        {"straight", {{0, 0}, {10, 0}, {20, 0}}, 9.985, true},
        // The route doubles back on itself: its two directions are parallel, yet it turns.
        {"doubling back 0.015 m beyond the end", {{0, 0}, {10, 0}, {5, 0}}, 9.985, false},
    };
    for (const Case& k : cases) {
        CVyxTrasa* t = trasa(sit(SIT_VODA, 0, L"S" + std::to_wstring(++m_nSiti)), L"T");
        for (const auto& p : k.body)
            lom(t, p.x, p.y);
        for (CVyxLomBod* b : t->GetLomy())
            if (CVyxUsek* u = b->GetVlastniUsek())
                u->PriradProfil(potrubi);
        CVyxTerBod* od = naUseku(bod(t, 0), 2, 0);
        CVyxTerBod* po = naUseku(bod(t, 0), k.doX, 0);
        CVyxChranicka* c = chranicka(t, od, po);
        EXPECT_EQ(c->Zkontroluj(), k.vyhovuje) << k.popis;
        if (!k.vyhovuje) {
            EXPECT_EQ(c->GetLomy(), (std::vector<CVyxLomBod*>{bod(t, 1)})) << k.popis;
        }
    }
}

TEST_F(ChranickaTest, VerticalBendBySlopeDifference)
{
    struct Case { double konec; bool vyhovuje; };
    // 12.0 per mille into the point; out of it 12.4 passes, 12.5 and 12.6 fail, 0 fails.
    // Without a level at the end there is no slope out of it to compare: no bend.
    for (Case k : {Case{100.244, true}, Case{100.245, false}, Case{100.246, false}, Case{100.12, false},
                   Case{NEZADANO, true}}) {
        CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
        bod(t, 0)->NastavNiveletu(100.0, false, false, true);
        bod(t, 1)->NastavNiveletu(100.12, false, false, true);
        bod(t, 2)->NastavNiveletu(k.konec, false, false, true);
        CVyxChranicka* c = chranicka(t, bod(t, 0), bod(t, 2));
        EXPECT_EQ(c->Zkontroluj(), k.vyhovuje) << k.konec;
        // The first and the last point are never bends.
        for (CVyxLomBod* l : c->GetLomy())
            EXPECT_EQ(l, bod(t, 1));
    }
}

TEST_F(ChranickaTest, OnlyTheFirstConflictIsListed)
{
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {15, 5}});
    bod(t, 0)->GetVlastniUsek()->PriradProfil(nullptr);
    pe->PridejProfil(20, nullptr);
    pe->NajdiProfil(20)->NastavRozmery(500.0f, 10.0f);
    bod(t, 0)->GetVlastniUsek()->PriradProfil(pe->NajdiProfil(20));
    CVyxChranicka* c = chranicka(t, bod(t, 0), bod(t, 2));
    EXPECT_FALSE(c->Zkontroluj());
    EXPECT_EQ(c->GetMaleUseky().size(), 1u);
    EXPECT_TRUE(c->GetLomy().empty());
    // A second check starts from empty lists.
    bod(t, 0)->GetVlastniUsek()->PriradProfil(potrubi);
    EXPECT_FALSE(c->Zkontroluj());
    EXPECT_TRUE(c->GetMaleUseky().empty());
    EXPECT_EQ(c->GetLomy().size(), 1u);
}

TEST_F(ChranickaTest, DeletingTheCasingLeavesBothPoints)
{
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
    auto* c = new CVyxChranicka(t, bod(t, 0), bod(t, 2));
    bod(t, 0)->ZaregistrujChranicku(c);
    bod(t, 2)->ZaregistrujChranicku(c);
    c->PriradMaterial(ocel);
    c->PriradProfil(chranicka300);
    const std::size_t odkazy = ocel->DejOdkazy().size();
    delete c;
    EXPECT_TRUE(bod(t, 0)->GetChranicky().empty());
    EXPECT_TRUE(bod(t, 2)->GetChranicky().empty());
    EXPECT_EQ(ocel->DejOdkazy().size(), odkazy - 1);
    EXPECT_TRUE(chranicka300->DejOdkazy().empty());
}

// ---------------------------------------------------------------------------------------
// Record

namespace {

Zaznam zaznamChranicky(uint8_t verze, int32_t od, int32_t po, int format, const std::string& nazev)
{
    Zaznam z;
    z.b(5).b(0).b(0).b(1).b(1);   // CVyxBaseUsek v5 without material, CVyxObj v1
    z.b(verze).dw(od).dw(po).b(format).s(nazev);
    return z;
}

} // namespace

TEST_F(ChranickaTest, RecordByteForByteAndBack)
{
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
    CVyxChranicka c(t, bod(t, 0), bod(t, 2));
    // The casing's own fields: without the material it took from the route.
    c.PriradProfil(nullptr);
    c.PriradMaterial(nullptr);
    c.SetName(L"chr. 1");
    c.SetFormatPopisu(0x14A);   // only the low byte is stored
    bod(t, 0)->SetIndexUlozeni(2);
    bod(t, 2)->SetIndexUlozeni(4);
    os::Archive ar(os::Archive::Mode::Store);
    c.Serialize(ar);
    EXPECT_EQ(ar.memory(), zaznamChranicky(1, 2, 4, 0x4A, "chr. 1").data());

    ClearPointIds();
    g_pointIds[2] = bod(t, 0);
    g_pointIds[4] = bod(t, 2);
    {
        CVyxChranicka zpet(t);
        os::Archive in(os::Archive::Mode::Load, ar.memory());
        zpet.Serialize(in);
        EXPECT_EQ(zpet.GetZacatek(), bod(t, 0));
        EXPECT_EQ(zpet.GetKonec(), bod(t, 2));
        EXPECT_EQ(zpet.GetFormatPopisu(), 74);
        EXPECT_STREQ(zpet.GetName(), L"chr. 1");
        EXPECT_EQ(bod(t, 0)->GetChranicky().count(&zpet), 1u);
        EXPECT_EQ(bod(t, 2)->GetChranicky().count(&zpet), 1u);
        // Read without a material, the casing has no profile: it stays unchecked.
        EXPECT_FALSE(zpet.IsVyhovuje());
        EXPECT_TRUE(zpet.GetMaleUseky().empty());
        os::Archive znovu(os::Archive::Mode::Store);
        zpet.Serialize(znovu);
        EXPECT_EQ(znovu.memory(), zaznamChranicky(1, 2, 4, 0x4A, "chr. 1").data());
    }
    EXPECT_TRUE(bod(t, 0)->GetChranicky().empty());

    // Version 0 is read as well; a newer one is refused; a cut record ends in an error.
    {
        CVyxChranicka v0(t);
        os::Archive in(os::Archive::Mode::Load, zaznamChranicky(0, 2, 4, 74, "a").data());
        v0.Serialize(in);
        EXPECT_STREQ(v0.GetName(), L"a");
    }
    {
        CVyxChranicka v2(t);
        os::Archive in(os::Archive::Mode::Load, zaznamChranicky(2, 2, 4, 74, "a").data());
        EXPECT_NE(zpravaVyjimky([&] { v2.Serialize(in); }).find(kVyssiVerze), std::string::npos);
    }
    {
        const std::string cely = zaznamChranicky(1, 2, 4, 74, "abc").data();
        CVyxChranicka kratky(t);
        os::Archive in(os::Archive::Mode::Load, cely.substr(0, cely.size() - 2));
        EXPECT_THROW(kratky.Serialize(in), os::ArchiveError);
        EXPECT_TRUE(bod(t, 0)->GetChranicky().empty());
    }
    {
        CVyxChranicka neznamy(t);
        os::Archive in(os::Archive::Mode::Load, zaznamChranicky(1, 2, 9, 74, "a").data());
        EXPECT_NE(zpravaVyjimky([&] { neznamy.Serialize(in); }).find("Index nenalezen v mapě bodů"), std::string::npos);
    }
    ClearPointIds();
}

// A casing read with its profile checks itself at once; one whose covered section lacks a
// profile is left unchecked instead of being tested against nothing.
TEST_F(ChranickaTest, LoadedCasingIsCheckedOnlyWithItsProfiles)
{
    ocel->SetId(3);
    CVyxTrasa* t = trasaZ({{0, 0}, {10, 0}, {20, 0}});
    ClearPointIds();
    g_pointIds[2] = bod(t, 0);
    g_pointIds[4] = bod(t, 2);
    // Base part with the steel material (number 3) and size number 12.
    Zaznam z;
    z.b(5).b(1).dw(3).w(12).b(0).b(1).b(1).b(1).dw(2).dw(4).b(74).s("c");
    struct Case { const char* popis; bool profilUseku; bool vyhovuje; };
    const Case cases[] = {
        {"every profile there: checked", true, true},
        {"a covered section without profile: not checked", false, false},
    };
    for (const Case& k : cases) {
        bod(t, 1)->GetVlastniUsek()->PriradProfil(k.profilUseku ? potrubi : nullptr);
        CVyxChranicka c(t);
        os::Archive in(os::Archive::Mode::Load, z.data());
        c.Serialize(in);
        EXPECT_EQ(c.GetProfil(), chranicka300) << k.popis;
        EXPECT_EQ(c.MaProfily(), k.profilUseku) << k.popis;
        EXPECT_EQ(c.IsVyhovuje(), k.vyhovuje) << k.popis;
        EXPECT_TRUE(c.GetMaleUseky().empty()) << k.popis;
    }
    ClearPointIds();
}

// A casing over a straight connection's first break point: its check reads the slope of the
// first section, whose level comes from the connection's joint. The connection's record
// names the joint after its casings, so the check must wait for it: checked at once, the
// read threw "Nalezena chyba v integritě odbočení přípojek" and the saved file never opened.
TEST_F(ChranickaTest, ACasingOnAConnectionSurvivesTheFile)
{
    // Numbered, the materials travel with the file.
    ocel->SetId(9001);
    pe->SetId(9002);
    CVyxTrasa* t = trasaZ({{0, 0}, {40, 0}});
    auto* s = static_cast<CVyxSit*>(t->GetSit());
    std::list<cad::Point2d> body{{20, 0}, {20, 10}, {20, 20}};
    CVyxTerBod* napojeni = nullptr;
    bod(t, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), napojeni, TYP_BODU_AUTOMATICKY, true);
    ASSERT_NE(napojeni, nullptr);
    CVyxPripojka* p = s->PridejPripojku(napojeni, body);
    ASSERT_NE(p, nullptr);
    for (CVyxLomBod* b : p->GetLomy())
        if (CVyxUsek* u = b->GetVlastniUsek()) {
            u->PriradMaterial(pe);
            u->PriradProfil(potrubi);
        }
    // Levels given afterwards: the first point has no drop and takes the joint's level.
    bod(t, 0)->NastavUlozeneVysky(250.0, N);
    bod(t, 1)->NastavUlozeneVysky(249.6, N);
    bod(p, 2)->NastavUlozeneVysky(250.5, N);
    chranicka(p, bod(p, 0), bod(p, 2));
    ASSERT_TRUE(p->GetChranicky().front()->Zkontroluj());
    const std::wstring nazevSite = s->GetNazev();
    const std::wstring nazev = p->GetNazev();

    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
    ASSERT_NE(sit, nullptr);
    auto* zpet = dynamic_cast<CVyxPripojka*>(sit->NajdiPotomka(nazev));
    ASSERT_NE(zpet, nullptr);
    ASSERT_EQ(zpet->GetChranicky().size(), 1u);
    EXPECT_NE(zpet->GetBodNapojeni(), nullptr);
    EXPECT_TRUE(zpet->GetChranicky().front()->IsVyhovuje()) << "checked once the joint is read";
}
