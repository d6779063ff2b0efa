// The plan of routes: lines and manhole circles, 3D pipes and manholes, the labels at
// break points and sections and the route labels, found again by their tags, rewritten
// in place after model changes and erased by owner. The drawing of the profile fixture:
// sewer A (four points, gravity) with branch B, water main "Řad 1" (pressure), so that A
// and "Řad 1" both carry route number 1 in their own networks.
#include "ProfilFixture.h"
#include "KrabiceTextu.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/PopisySituace.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxTrans.h"
#include "_Spolecny/CVyxXRecord.h"

#include "../cad/DrawingFixture.h"
#include "cad/Annotation.h"
#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include "support/BuildPaths.h"

using namespace proftest;

namespace {

struct Stitek {
    int16_t druh = 0;
    uint64_t klic = 0;
    cad::ObjectId id;
};

// Kind letters of model-space entities in drawing order.
std::wstring Druh(const cad::Entity* e)
{
    if (dynamic_cast<const cad::Circle*>(e))
        return L"C";
    if (dynamic_cast<const cad::Line*>(e))
        return L"L";
    if (dynamic_cast<const cad::Solid3d*>(e))
        return L"S";
    return L"?";
}

} // namespace

class SituaceTest : public ProfilTest {
protected:
    SituaceTest()
    {
        // A's second point carries a larger manhole and terrain, the third a level, so
        // that the 3D model of A can be made whole.
        bod(a, 1)->GetSachta()->m_nVnitrniPrumer = 1500;
        bod(a, 1)->GetTer()->SetVyska(1, 250.5, TER_UZIVATEL);
        for (CVyxTrasa* t : {a, b, r})
            t->PrecislujLomy();
    }

    std::vector<cad::ObjectId> entity()
    {
        closeModel();
        return peek<cad::BlockTableRecord>(db().modelSpace())->entities();
    }
    std::wstring hladina(cad::ObjectId id)
    {
        const auto* e = peek<cad::Entity>(id);
        const auto* l = e ? peek<cad::LayerRecord>(e->layer()) : nullptr;
        return l ? l->name() : L"";
    }
    std::vector<Stitek> stitky()
    {
        std::vector<Stitek> v;
        for (cad::ObjectId id : entity()) {
            Stitek s;
            s.id = id;
            if (CtiOznaceniPopisu(peek<cad::Object>(id), s.druh, s.klic))
                v.push_back(s);
        }
        return v;
    }
    std::vector<Stitek> stitky(int16_t druh, uint64_t klic)
    {
        std::vector<Stitek> v;
        for (const Stitek& s : stitky())
            if (s.druh == druh && s.klic == klic)
                v.push_back(s);
        return v;
    }
    std::wstring atribut(cad::ObjectId reference, const wchar_t* tag)
    {
        const auto* r = peek<cad::BlockReference>(reference);
        const auto* at = r ? peek<cad::Attribute>(r->attributeByTag(tag)) : nullptr;
        if (!at)
            return L"<none>";
        return at->isMultiline() ? at->multilineText().contents : at->textString();
    }
    std::wstring obsah(cad::ObjectId id)
    {
        if (const auto* m = peek<cad::MText>(id))
            return m->contents();
        if (const auto* l = peek<cad::Multileader>(id))
            return l->contents();
        return L"<none>";
    }
    void popis(CVyxBaseCont& co, int32_t lomy, int32_t trasy, uint32_t maska = ccTrasa | ccPripojka)
    {
        closeModel();
        PopisSituaci(co, lomy, trasy, maska);
    }
    static uint64_t klicTrasy(CVyxTrasa* t) { return t->KlicPopisuTrasy(); }

    struct Trasa {
        CVyxTrasa* t;
        double smer;
        bool zatacka;
    };
    // Routes of three points 40 apart in eight directions, straight and turning left by 90
    // degrees, 300 apart from each other, named by the prefix and a number, with heights.
    std::vector<Trasa> trasyVeSmerech(CVyxSit* s, const std::wstring& predpona)
    {
        std::vector<Trasa> trasy;
        int n = 0;
        for (int stupne = 0; stupne < 360; stupne += 45)
            for (bool zatacka : {false, true}) {
                const double f = stupne * cad::kPi / 180.0;
                const cad::Vector2d d(std::cos(f), std::sin(f));
                const cad::Vector2d d2 = zatacka ? d.rotatedBy(cad::kPi / 2.0) : d;
                const cad::Point2d p0(300.0 * (n % 4), 300.0 * (n / 4) + 500.0);
                const cad::Point2d p1 = p0 + d * 40.0, p2 = p1 + d2 * 40.0;
                CVyxTrasa* t = trasa(s, predpona + std::to_wstring(n++), {p0, p1, p2});
                for (std::size_t i = 0; i < 3; ++i)
                    vysky(bod(t, i), 248.0, NEZADANO, 251.0, 251.0);
                t->PrecislujLomy();
                trasy.push_back({t, double(stupne), zatacka});
            }
        return trasy;
    }
};

// ---------------------------------------------------------------------------------------
// Plan and 3D geometry

// Per point its circle and then the line that ends at it; a mouth shows the manhole that
// carries it; lines at z = 0 on the network's route layer.
TEST_F(SituaceTest, PlanDrawsCirclesAndLinesInRouteOrder)
{
    ASSERT_TRUE(VykresliSituaci(*a, false));
    const auto v = entity();
    std::wstring poradi;
    for (cad::ObjectId id : v)
        poradi += Druh(peek<cad::Entity>(id));
    EXPECT_EQ(poradi, L"CCLCLCL");
    const double polomery[] = {0.5, 0.75, 0.5, 0.5};
    int kruh = 0, cara = 0;
    for (cad::ObjectId id : v) {
        EXPECT_EQ(hladina(id), L"XY_" + stoka->GetHladina(0)) << "every entity on the route layer";
        EXPECT_EQ(peek<cad::Entity>(id)->color().index(), 256);
        if (const auto* c = peek<cad::Circle>(id)) {
            EXPECT_DOUBLE_EQ(c->radius(), polomery[kruh]);
            EXPECT_EQ(c->center(), cad::Point3d(bod(a, kruh)->GetPoloha().x, 2000, 0));
            ++kruh;
        } else if (const auto* l = peek<cad::Line>(id)) {
            EXPECT_EQ(l->startPoint(), cad::Point3d(bod(a, cara)->GetPoloha().x, 2000, 0));
            EXPECT_EQ(l->endPoint(), cad::Point3d(bod(a, cara + 1)->GetPoloha().x, 2000, 0));
            ++cara;
        }
    }
    EXPECT_EQ(cara, 3);

    // B's first point is a mouth at A's second point: the circle there is A's 1.5 m manhole.
    ASSERT_TRUE(VykresliSituaci(*b, false));
    const auto w = entity();
    const auto* c = peek<cad::Circle>(w.at(v.size()));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->radius(), 0.75);
}

// A service connection draws on the connection layer, a route of its network on the route
// layer; a network draws all its children; points without manholes give lines alone.
TEST_F(SituaceTest, ConnectionsDrawOnTheirOwnLayer)
{
    std::list<cad::Point2d> body{{1060, 2000}, {1060, 2015}};
    CVyxPripojka* p = stoka->PridejPripojku(bod(a, 2), body);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(VykresliSituaci(*voda, false));
    auto v = entity();
    ASSERT_EQ(v.size(), 1u) << "a water main without manholes: one line";
    EXPECT_EQ(hladina(v[0]), L"XY_" + voda->GetHladina(0));

    ASSERT_TRUE(VykresliSituaci(*p, false));
    v = entity();
    std::size_t naPripojce = 0;
    for (cad::ObjectId id : v)
        naPripojce += hladina(id) == L"XY_" + stoka->GetHladina(1);
    EXPECT_GE(naPripojce, 2u);
    EXPECT_NE(stoka->GetHladina(0), stoka->GetHladina(1));
}

namespace {
// The circle and the path of a cylinder solid.
bool Valec(const cad::Solid3d* s, cad::Point3d& stred, double& polomer, cad::Vector3d& osa)
{
    if (!s || s->data().size() < 2)
        return false;
    cad::Region r;
    std::vector<std::wstring> kruh(s->data().begin(), s->data().end() - 1);
    r.setData(kruh);
    cad::Vector3d normala;
    if (!r.circle(stred, polomer, normala))
        return false;
    return std::swscanf(s->data().back().c_str(), L"extrude %lf %lf %lf", &osa.x, &osa.y, &osa.z) == 3;
}
} // namespace

// Pipes lie on the invert (raised by half the outer diameter), from a drop when the start
// point has one; manholes stand at their points.
TEST_F(SituaceTest, ThreeDPipesStartAtTheDropAndLieOnTheInvert)
{
    vysky(bod(a, 2), 247.2, NEZADANO, 249.5, 250.0);
    ASSERT_TRUE(VykresliSituaci(*a, true));
    const auto v = entity();
    std::wstring poradi;
    for (cad::ObjectId id : v)
        poradi += Druh(peek<cad::Entity>(id));
    EXPECT_EQ(poradi, L"SSSSSSS");
    // The second pipe (from A1 with its drop at 247.50 to A2 at 247.20), DN 300 stoneware
    // with 25 mm walls: outer diameter 0.35.
    cad::Point3d stred;
    double polomer = 0;
    cad::Vector3d osa;
    ASSERT_TRUE(Valec(peek<cad::Solid3d>(v.at(4)), stred, polomer, osa));
    EXPECT_NEAR(polomer, 0.175, 1e-9);
    EXPECT_NEAR(stred.x, 1030, 1e-9);
    EXPECT_NEAR(stred.z, 247.5 + 0.175, 1e-9);
    EXPECT_NEAR(osa.x, 30, 1e-9);
    EXPECT_NEAR(stred.z + osa.z, 247.2 + 0.175, 1e-9);
    // The third pipe ends in PVC DN 200 (5 mm walls): 0.21 across.
    ASSERT_TRUE(Valec(peek<cad::Solid3d>(v.at(6)), stred, polomer, osa));
    EXPECT_NEAR(polomer, 0.105, 1e-9);
}

// A drop mark without a drop level is no drop: the pipe leaves the point at its invert, as
// the profile draws it, and the drawing goes on.
TEST_F(SituaceTest, ThreeDPipeLeavesADropMarkWithoutLevelAtTheInvert)
{
    vysky(bod(a, 2), 247.2, NEZADANO, 249.5, 250.0);
    bod(a, 1)->NastavUlozeneVysky(247.85, NEZADANO);
    bod(a, 1)->SetPriznaky(bod(a, 1)->GetPriznaky() | LOM_SPADISTE);
    ASSERT_EQ(bod(a, 1)->GetSpadiste(true), NEZADANO);
    ASSERT_TRUE(VykresliSituaci(*a, true));
    const auto v = entity();
    ASSERT_EQ(v.size(), 7u);
    cad::Point3d stred;
    double polomer = 0;
    cad::Vector3d osa;
    ASSERT_TRUE(Valec(peek<cad::Solid3d>(v.at(4)), stred, polomer, osa));
    EXPECT_NEAR(stred.z, 247.85 + 0.175, 1e-9);
}

// A later point without a level stops the drawing; what came before stays in the caller's
// transaction. A first point without a level adds nothing.
TEST_F(SituaceTest, ThreeDStopsAtAPointWithoutLevel)
{
    closeModel();
    {
        CVyxTrans t;
        ASSERT_TRUE(t.Start());
        try {
            a->Vykresli3D(t);
            ADD_FAILURE() << "no exception";
        } catch (const CVyxException& e) {
            EXPECT_NE(std::string(e.what()).find("Lom nemá niveletu, nelze vykreslit"), std::string::npos);
        }
        EXPECT_EQ(peek<cad::BlockTableRecord>(db().modelSpace())->entities().size(), 3u)
            << "two manholes and the first pipe";
        t.Abort();
    }
    EXPECT_TRUE(entity().empty());

    vysky(bod(a, 0), NEZADANO, NEZADANO, 250.5, 251.0);
    CVyxTrans t;
    ASSERT_TRUE(t.Start());
    EXPECT_THROW(a->Vykresli3D(t), CVyxException);
    EXPECT_EQ(peek<cad::BlockTableRecord>(db().modelSpace())->entities().size(), 0u);
    EXPECT_THROW(CVyxTrans druha, CVyxException) << "one transaction at a time";
}

// An entity the drawing refuses (here: no model space held open) is reported on the
// command line with the reason and stops the drawing.
TEST_F(SituaceTest, ARefusedEntityIsReportedAndStopsTheDrawing)
{
    closeModel();
    output();
    CVyxTrans t;
    try {
        a->VykresliSituaci(t);
        ADD_FAILURE() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string(e.what()).find("Nelze přidat entitu do výkresu"), std::string::npos);
    }
    EXPECT_NE(output().find(L"\nChyba při přidávání entity do výkresu: "), std::wstring::npos);
    EXPECT_TRUE(entity().empty());
}

// ---------------------------------------------------------------------------------------
// Labels

// The route label's text for route-list flags; A is 100 m long, two materials, DN 200 and
// DN 300.
TEST_F(SituaceTest, RouteLabelTextFollowsTheFlags)
{
    a->SetPopis(L"podél komunikace");
    a->SetSO(L"SO 301");
    struct Pripad {
        int32_t flags;
        const wchar_t* text;
    } pripady[] = {
        {0, L" A"},
        {0x1, L"Stoka A"},
        {0x1 | 0x2, L"Stoka A - 100.0 m"},
        {0x1 | 0x4, L"Stoka A - Kamenina,PVC"},
        {0x1 | 0x8, L"Stoka A - DN 200,DN 300"},
        {0x1 | 0x10 | 0x80, L"Stoka A - podél komunikace - SO 301"},
        {0x2 | 0x4 | 0x8, L" A - Kamenina,PVC - DN 200,DN 300 - 100.0 m"},
    };
    for (const Pripad& p : pripady) {
        CVyxUsek* kotva = nullptr;
        double odsazeni = -1;
        EXPECT_EQ(a->SestavPopisTrasy(p.flags, kotva, odsazeni), p.text) << std::hex << p.flags;
        // Half of 100 m lies in the second section (30-60 m), 20 m from its start.
        EXPECT_EQ(kotva, bod(a, 1)->GetVlastniUsek());
        EXPECT_DOUBLE_EQ(odsazeni, 20.0);
    }
    CVyxUsek* kotva = nullptr;
    double odsazeni = 0;
    EXPECT_EQ(r->SestavPopisTrasy(0x1 | 0x2, kotva, odsazeni), L"Řad 1 - 20.0 m");
}

// The multileader text of a pressure-style route's break point.
TEST_F(SituaceTest, MultileaderTextGroupsTheChainage)
{
    CVyxTrasa* t = trasa(voda, L"Řad 2", {{0, 50}, {5, 50}, {128.456, 50}});
    CVyxLomBod* druhy = bod(t, 1);
    druhy->NastavPopis(L"šoupě");
    const std::wstring jmeno = druhy->GetName();
    EXPECT_EQ(druhy->TextPopisuLomu(2), L"km 0.005 00 ");
    EXPECT_EQ(bod(t, 2)->TextPopisuLomu(2), L"km 0.128 46 ");
    EXPECT_EQ(druhy->TextPopisuLomu(1 | 2 | 4), jmeno + L" - km 0.005 00 - šoupě ");
    EXPECT_EQ(druhy->TextPopisuLomu(1), jmeno + L" ");
    EXPECT_EQ(druhy->TextPopisuLomu(0), L"");
}

// Directions of break labels: a straight pass-through labels across the route; a bend
// along its bisector into the bend, and the bend is wide when the outside angle is near pi.
TEST_F(SituaceTest, BreakLabelDirection)
{
    CVyxTrasa* t = trasa(stoka, L"Stoka D", {{0, 100}, {10, 100}, {20, 100}, {20, 110}});
    cad::Vector2d u;
    bool siroky = false;
    bod(t, 1)->SmerPopisuLomu(u, siroky);
    EXPECT_NEAR(std::fabs(u.y), 1.0, 1e-9);
    EXPECT_NEAR(u.x, 0.0, 1e-9);
    EXPECT_TRUE(siroky);
    bod(t, 2)->SmerPopisuLomu(u, siroky);   // turning left by 90 degrees
    EXPECT_NEAR(u.x, -std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(u.y, std::sqrt(0.5), 1e-9);
    EXPECT_FALSE(siroky);
    bod(t, 0)->SmerPopisuLomu(u, siroky);   // the start: the ray goes on backwards
    EXPECT_NEAR(std::fabs(u.y), 1.0, 1e-9);
}

// Break labels read upright in every direction: for straight routes and routes turning
// left, in eight directions, at the start, middle and end points, the label reaches out
// of the bend (away from u), every text of it reads at an angle in (-90, 90] degrees,
// the name sits by the point and the cover level above the invert as they are read.
TEST_F(SituaceTest, BreakLabelsReadUprightInEveryDirection)
{
    const std::vector<Trasa> trasy = trasyVeSmerech(stoka, L"Stoka S");
    popis(*stoka, 0x1 | 0x2, 0);

    const char* mista[] = {"start", "middle", "end"};
    for (const Trasa& tr : trasy)
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "route at " << tr.smer << " deg" << (tr.zatacka ? " turning" : "")
                                              << ", " << mista[i] << " point");
            CVyxLomBod* b = bod(tr.t, i);
            const auto s = stitky(POPIS_LOMU_BLOK, b->GetId());
            ASSERT_EQ(s.size(), 1u);
            const auto* r = peek<cad::BlockReference>(s[0].id);
            const cad::Matrix3d m = r->blockTransform();
            // Every text the label shows, the attributes and the block's own.
            // Upright as every plan label reads: not pointing from 140 to 280 degrees.
            auto citelny = [](double uhel) { return JeTextCitelny(uhel); };
            EXPECT_TRUE(citelny(r->rotation())) << "rotation " << r->rotation() * 180.0 / cad::kPi;
            cad::Point3d poklop, dno, jmeno;
            for (cad::ObjectId a : r->attributes()) {
                const auto* at = peek<cad::Attribute>(a);
                EXPECT_TRUE(citelny(at->rotation())) << os::toUtf8(at->tag());
                if (at->tag() == L"POKLOP")
                    poklop = at->anchorPoint();
                else if (at->tag() == L"DNO")
                    dno = at->anchorPoint();
                else if (at->tag() == L"OZNS")
                    jmeno = at->anchorPoint();
            }
            for (cad::ObjectId e : peek<cad::BlockTableRecord>(r->blockRecord())->entities()) {
                if (const auto* t = peek<cad::Text>(e)) {
                    EXPECT_TRUE(citelny(r->rotation() + t->rotation()));
                }
            }
            // Reaches away from u; the tick line's far end lies that way.
            cad::Vector2d u;
            bool siroky = false;
            b->SmerPopisuLomu(u, siroky);
            const cad::Point2d p = b->GetPoloha();
            double dosah = 0.0;
            for (cad::ObjectId e : peek<cad::BlockTableRecord>(r->blockRecord())->entities())
                if (const auto* l = peek<cad::Line>(e)) {
                    const cad::Point3d konec = m * l->endPoint();
                    dosah = std::max(dosah, (cad::Point2d(konec.x, konec.y) - p).dot(-u));
                }
            double vzdalenost = 0.0;
            for (const cad::DynamicPropertyValue& d : r->dynamicProperties())
                if (d.name == L"VZDALENOST")
                    vzdalenost = std::get<double>(d.value);
            EXPECT_GT(vzdalenost, 2.5);
            EXPECT_NEAR(dosah, vzdalenost + 12.0, 1e-6) << "the levels' line beyond VZDALENOST";
            const cad::Vector2d podel = (cad::Point2d(poklop.x, poklop.y) - p);
            EXPECT_GT(podel.dot(-u), (cad::Point2d(jmeno.x, jmeno.y) - p).dot(-u)) << "the name by the point";
            // As read: the cover above the invert.
            const cad::Vector2d nahoru = cad::Vector2d(1.0, 0.0).rotatedBy(r->rotation() + cad::kPi / 2.0);
            EXPECT_GT((cad::Point2d(poklop.x, poklop.y) - cad::Point2d(dno.x, dno.y)).dot(nahoru), 0.5);
        }
}

// Labels are drawn once with their tags; a second run rewrites them in place and adds
// nothing; the user's moves and rotations stay.
TEST_F(SituaceTest, RelabellingUpdatesInPlaceWithoutDuplicates)
{
    popis(*stoka, 0x7 | 0x8 | 0x20, 0x1 | 0x2);
    const auto prvni = stitky();
    // A: 4 break blocks, 3 section labels, 1 route label; B: its mouth has none, so 1
    // break, 1 section, 1 route label.
    int lomy = 0, useky = 0, trasy = 0;
    for (const Stitek& s : prvni) {
        lomy += s.druh == POPIS_LOMU_BLOK;
        useky += s.druh == POPIS_USEKU;
        trasy += s.druh == POPIS_TRASY;
    }
    EXPECT_EQ(lomy, 5);
    EXPECT_EQ(useky, 4);
    EXPECT_EQ(trasy, 2);
    ASSERT_EQ(stitky(POPIS_TRASY, klicTrasy(a)).size(), 1u);
    const cad::ObjectId popisA = stitky(POPIS_TRASY, klicTrasy(a))[0].id;
    EXPECT_EQ(obsah(popisA), L"Stoka A - 100.0 m");
    const auto* m = peek<cad::MText>(popisA);
    // The second section (30-60 m) holds the middle: 20 m along it, 2 to the left.
    EXPECT_NEAR(m->location().x, 1050, 1e-9);
    EXPECT_NEAR(m->location().y, 2002, 1e-9);
    EXPECT_EQ(m->attachment(), cad::MText::BottomCenter);
    EXPECT_EQ(hladina(popisA), L"XY_" + stoka->GetHladina(4));

    const uint64_t klic0 = bod(a, 0)->GetId();
    ASSERT_EQ(stitky(POPIS_LOMU_BLOK, klic0).size(), 1u);
    const cad::ObjectId lom0 = stitky(POPIS_LOMU_BLOK, klic0)[0].id;
    EXPECT_EQ(atribut(lom0, L"OZNS"), bod(a, 0)->GetName());
    EXPECT_EQ(atribut(lom0, L"DNO"), L"248.00");
    EXPECT_EQ(atribut(lom0, L"POKLOP"), L"251.00");
    EXPECT_EQ(atribut(stitky(POPIS_LOMU_BLOK, bod(a, 1)->GetId())[0].id, L"DNO"), L"247.85(247.50)");
    EXPECT_EQ(hladina(lom0), L"XY_" + stoka->GetHladina(2));
    // A straight pass-through: across the route, the bend wide, no mirror; both numbers
    // and heights shown, the levels beyond the name's width.
    std::map<std::wstring, cad::DynamicPropertyValue> vlastnosti;
    for (const cad::DynamicPropertyValue& d : peek<cad::BlockReference>(lom0)->dynamicProperties())
        vlastnosti.emplace(d.name, d);
    ASSERT_EQ(vlastnosti.count(L"ZOBRAZENI") + vlastnosti.count(L"ZRC_HORIZ") + vlastnosti.count(L"VZDALENOST"), 3u);
    EXPECT_EQ(std::get<std::wstring>(vlastnosti.at(L"ZOBRAZENI").value), L"Číslo,výšky");
    EXPECT_EQ(std::get<int16_t>(vlastnosti.at(L"ZRC_HORIZ").value), 0);
    EXPECT_GT(std::get<double>(vlastnosti.at(L"VZDALENOST").value), 2.5);
    EXPECT_NEAR(std::fabs(peek<cad::BlockReference>(lom0)->rotation() - cad::kPi), cad::kPi / 2.0, 1e-9);
    const cad::ObjectId usek0 = stitky(POPIS_USEKU, klic0)[0].id;
    EXPECT_EQ(atribut(usek0, L"CUT_POPIS_TR"), L"Kamenina - 30.0 m");
    EXPECT_EQ(hladina(usek0), L"XY_" + stoka->GetHladina(3));

    // The user moves and turns the route label.
    {
        cad::MText* w = nullptr;
        ASSERT_EQ(db().open(popisA, cad::OpenMode::Write, w), cad::Status::Success);
        w->setLocation({900, 1900, 0});
        w->setRotation(1.0);
        w->close();
    }
    popis(*stoka, 0x7 | 0x8 | 0x20, 0x1 | 0x2);
    const auto druhy = stitky();
    EXPECT_EQ(druhy.size(), prvni.size());
    for (std::size_t i = 0; i < druhy.size(); ++i)
        EXPECT_EQ(druhy[i].id, prvni[i].id);
    EXPECT_EQ(peek<cad::MText>(popisA)->location(), cad::Point3d(900, 1900, 0));
    EXPECT_NEAR(peek<cad::MText>(popisA)->rotation(), 1.0, 1e-12);
}

// After a moved point, a renamed route and a changed material the next labelling shows
// the new values in the labels that are there.
TEST_F(SituaceTest, LabelsFollowModelChanges)
{
    const int32_t lomy = 0x7, useky = 0x8 | 0x20, trasy = 0x1 | 0x2 | 0x4;
    popis(*stoka, lomy | useky, trasy);
    const uint64_t klic0 = bod(a, 0)->GetId(), klic3 = bod(a, 3)->GetId();
    const cad::ObjectId usek0 = stitky(POPIS_USEKU, klic0)[0].id;
    const cad::ObjectId popisA = stitky(POPIS_TRASY, klicTrasy(a))[0].id;
    EXPECT_EQ(atribut(usek0, L"CUT_POPIS_TR"), L"Kamenina - 30.0 m");
    EXPECT_EQ(obsah(popisA), L"Stoka A - Kamenina,PVC - 100.0 m");

    bod(a, 3)->ProvedPosun({1110, 2000});
    a->NastavMaterialUseku(bod(a, 0), bod(a, 0), pvc);
    ASSERT_TRUE(stoka->PrejmenujPotomka(L"Stoka A1", a));
    bod(a, 3)->NastavUlozeneVysky(246.0, NEZADANO);
    popis(*stoka, lomy | useky, trasy);

    EXPECT_EQ(stitky(POPIS_USEKU, klic0).size(), 1u);
    EXPECT_EQ(atribut(usek0, L"CUT_POPIS_TR"), L"PVC - 30.0 m");
    EXPECT_EQ(atribut(stitky(POPIS_USEKU, bod(a, 2)->GetId())[0].id, L"CUT_POPIS_TR"), L"PVC - 50.0 m");
    EXPECT_EQ(obsah(popisA), L"Stoka A1 - Kamenina,PVC - 110.0 m");
    EXPECT_EQ(atribut(stitky(POPIS_LOMU_BLOK, klic3)[0].id, L"DNO"), L"246.00");
    EXPECT_EQ(stitky(POPIS_TRASY, klicTrasy(a)).size(), 1u);
}

// Sections keep their labels through a reversal. A section label is keyed by its
// section's start point, and a reversal hands every section to its other end: relabelled,
// each section's text went to its neighbour's label (the 40 m section's label read
// "Kamenina - 30.0 m") and the new start got a second label for its section.
TEST_F(SituaceTest, SectionsKeepTheirLabelsThroughAReversal)
{
    popis(*a, 0x8 | 0x20, -1);
    auto popisyUseku = [&] {
        std::map<cad::ObjectId, std::wstring> v;
        for (const Stitek& st : stitky())
            if (st.druh == POPIS_USEKU && a->IsOwnId(st.klic))
                v[st.id] = atribut(st.id, L"CUT_POPIS_TR");
        return v;
    };
    const auto pred = popisyUseku();
    ASSERT_EQ(pred.size(), 3u);
    const cad::ObjectId pvc40 = stitky(POPIS_USEKU, bod(a, 2)->GetId()).at(0).id;
    ASSERT_EQ(pred.at(pvc40), L"PVC - 40.0 m");

    ASSERT_TRUE(a->ObratStoku());
    popis(*a, 0x8 | 0x20, -1);
    EXPECT_EQ(popisyUseku(), pred);
    // The 40 m section starts at the old end now, and its label went with it.
    const auto naZacatku = stitky(POPIS_USEKU, bod(a, 0)->GetId());
    ASSERT_EQ(naZacatku.size(), 1u);
    EXPECT_EQ(naZacatku[0].id, pvc40);
    // Reversed back, each label is its section's again.
    ASSERT_TRUE(a->ObratStoku());
    popis(*a, 0x8 | 0x20, -1);
    EXPECT_EQ(popisyUseku(), pred);
    const auto zpet = stitky(POPIS_USEKU, bod(a, 2)->GetId());
    ASSERT_EQ(zpet.size(), 1u);
    EXPECT_EQ(zpet[0].id, pvc40);
}

// Points that move into another route keep their labels and get none of another point:
// joined, the points of C kept C's order numbers, which A's points hold too, so the label
// at A's second point read C's point's name and C's points got no labels of their own;
// split off again, they go on with the same labels. A section keeps its label when it
// passes to the joint or to the new route's start.
TEST_F(SituaceTest, PointsMovedByAJoinOrASplitKeepTheirOwnLabels)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{100, 0}, {130, 0}, {160, 0}});
    const int32_t priznaky = 0x1 | 0x8 | 0x20;
    popis(*stoka, priznaky, -1);
    auto lomy = [&](CVyxTrasa* t) {
        std::vector<cad::ObjectId> v;
        for (CVyxLomBod* b : t->GetLomy())
            for (const Stitek& st : stitky(POPIS_LOMU_BLOK, b->GetId()))
                v.push_back(st.id);
        return v;
    };
    auto useky = [&](CVyxTrasa* t) {
        std::vector<cad::ObjectId> v;
        for (CVyxLomBod* b : t->GetLomy())
            for (const Stitek& st : stitky(POPIS_USEKU, b->GetId()))
                v.push_back(st.id);
        return v;
    };
    // Every point of the route has one label, with its own name.
    auto ocekavejVlastni = [&](CVyxTrasa* t) {
        for (CVyxLomBod* b : t->GetLomy()) {
            if (b->MaPriznak(LOM_USTI))
                continue;
            const auto s = stitky(POPIS_LOMU_BLOK, b->GetId());
            ASSERT_EQ(s.size(), 1u) << b->GetName();
            EXPECT_EQ(atribut(s[0].id, L"OZNS"), b->GetName());
        }
    };
    const std::vector<cad::ObjectId> lomyA = lomy(a), lomyC = lomy(c), usekyA = useky(a), usekyC = useky(c);
    ASSERT_EQ(lomyC.size(), 3u);
    ASSERT_EQ(usekyC.size(), 2u);
    const std::size_t pocet = stitky().size();

    ASSERT_TRUE(SpojTrasy(a, c));
    ASSERT_EQ(a->GetLomy().size(), 6u);
    popis(*stoka, priznaky, -1);
    ocekavejVlastni(a);
    // A's labels, then those of C's points after its first, which the joint replaced.
    std::vector<cad::ObjectId> ocekavane = lomyA;
    ocekavane.insert(ocekavane.end(), lomyC.begin() + 1, lomyC.end());
    EXPECT_EQ(lomy(a), ocekavane);
    ocekavane = usekyA;
    ocekavane.insert(ocekavane.end(), usekyC.begin(), usekyC.end());
    EXPECT_EQ(useky(a), ocekavane);
    EXPECT_EQ(stitky().size(), pocet) << "no label was added";

    CVyxTrasa* n = a->RozdelTrasu(bod(a, 3), true);
    ASSERT_NE(n, nullptr);
    popis(*stoka, priznaky, -1);
    ocekavejVlastni(a);
    ocekavejVlastni(n);
    EXPECT_EQ(lomy(a), lomyA);
    EXPECT_EQ(useky(a), usekyA);
    EXPECT_EQ(lomy(n), std::vector<cad::ObjectId>(lomyC.begin() + 1, lomyC.end()));
    EXPECT_EQ(useky(n), usekyC);
    EXPECT_EQ(stitky().size(), pocet);
}

// The route label of a route taken into another by a join goes with the route: kept, it
// went on reading "Stoka C - 60.0 m" beside the joined route's own label, and neither a
// relabelling nor the eraser ever touches it again.
TEST_F(SituaceTest, AJoinLeavesOneRouteLabel)
{
    CVyxTrasa* c = trasa(stoka, L"Stoka C", {{100, 0}, {130, 0}, {160, 0}});
    popis(*stoka, 0, 0x1 | 0x2);
    const uint64_t klicC = klicTrasy(c);
    ASSERT_EQ(stitky(POPIS_TRASY, klicC).size(), 1u);
    ASSERT_EQ(stitky(POPIS_TRASY, klicTrasy(a)).size(), 1u);
    const cad::ObjectId popisA = stitky(POPIS_TRASY, klicTrasy(a))[0].id;

    ASSERT_TRUE(SpojTrasy(a, c));
    EXPECT_TRUE(stitky(POPIS_TRASY, klicC).empty());
    popis(*stoka, 0, 0x1 | 0x2);
    std::vector<std::wstring> texty;
    for (const Stitek& s : stitky())
        if (s.druh == POPIS_TRASY && stoka->IsOwnId(s.klic))
            texty.push_back(obsah(s.id));
    const std::wstring spojena = std::wstring(a->GetName()) + L" - " + FormatujZpravu(L"%.1f", a->GetKonecneStaniceni()) + L" m";
    // A's label rewritten in place, and one route label a route of the network.
    EXPECT_EQ(obsah(popisA), spojena);
    EXPECT_EQ(texty.size(), std::size_t(stoka->GetPocet()));
}

// Labels the user erased in the drawing are drawn anew at the next labelling, once each;
// the others are rewritten in place.
TEST_F(SituaceTest, LabelsErasedInTheDrawingAreDrawnAgainOnce)
{
    const int32_t lomy = 0x1 | 0x2 | 0x8 | 0x20, trasy = 0x1 | 0x2;
    popis(*a, lomy, trasy);
    const uint64_t klic1 = bod(a, 1)->GetId();
    const auto pred = stitky();
    const cad::ObjectId smazane[] = {stitky(POPIS_LOMU_BLOK, klic1).at(0).id, stitky(POPIS_USEKU, klic1).at(0).id,
                                     stitky(POPIS_TRASY, klicTrasy(a)).at(0).id};
    for (cad::ObjectId id : smazane) {
        cad::Entity* e = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, e), cad::Status::Success);
        ASSERT_EQ(e->erase(), cad::Status::Success);
        e->close();
    }
    popis(*a, lomy, trasy);
    std::size_t zive = 0;
    for (const Stitek& st : stitky())
        zive += !st.id.isErased();
    EXPECT_EQ(zive, pred.size());
    for (const auto& [druh, klic] : {std::pair{POPIS_LOMU_BLOK, klic1}, std::pair{POPIS_USEKU, klic1},
                                     std::pair{POPIS_TRASY, klicTrasy(a)}}) {
        std::vector<cad::ObjectId> nove;
        for (const Stitek& st : stitky(druh, klic))
            if (!st.id.isErased())
                nove.push_back(st.id);
        ASSERT_EQ(nove.size(), 1u) << druh;
        EXPECT_EQ(std::count(std::begin(smazane), std::end(smazane), nove[0]), 0) << druh;
    }
    EXPECT_EQ(obsah(stitky(POPIS_TRASY, klicTrasy(a)).back().id), L"Stoka A - 100.0 m");
    EXPECT_EQ(atribut(stitky(POPIS_USEKU, klic1).back().id, L"CUT_POPIS_TR"), L"Kamenina - 30.0 m");
    // The labels left alone are the same entities.
    for (const Stitek& st : pred) {
        if (std::count(std::begin(smazane), std::end(smazane), st.id) == 0) {
            EXPECT_FALSE(st.id.isErased());
        }
    }
}

// A point removed and another inserted after labelling: relabelled, every point of the
// route has one break label with its own name and every section one label.
TEST_F(SituaceTest, ARemovedAndAnInsertedPointLeaveOneLabelAPoint)
{
    const int32_t priznaky = 0x1 | 0x2 | 0x8 | 0x20;
    popis(*a, priznaky, -1);
    CVyxLomBod* odebrany = bod(a, 2);
    // As the removal command does with the point picked.
    ASSERT_TRUE(odebrany->Odstran());
    a->SmazLom(odebrany);
    ASSERT_EQ(a->GetLomy().size(), 3u);
    popis(*a, priznaky, -1);
    ASSERT_NE(a->VlozLomNaStaniceni(bod(a, 0), 10.0), nullptr);
    a->PrecislujLomy();
    ASSERT_EQ(a->GetLomy().size(), 4u);
    popis(*a, priznaky, -1);
    for (CVyxLomBod* b : a->GetLomy()) {
        SCOPED_TRACE(os::toUtf8(b->GetName()));
        std::vector<cad::ObjectId> lomy, useky;
        for (const Stitek& st : stitky(POPIS_LOMU_BLOK, b->GetId()))
            if (!st.id.isErased())
                lomy.push_back(st.id);
        for (const Stitek& st : stitky(POPIS_USEKU, b->GetId()))
            if (!st.id.isErased())
                useky.push_back(st.id);
        ASSERT_EQ(lomy.size(), 1u);
        EXPECT_EQ(atribut(lomy[0], L"OZNS"), b->GetName());
        EXPECT_EQ(useky.size(), b->GetVlastniUsek() ? 1u : 0u);
    }
}

// A break point without a level (A's third) or without a terrain height shows an empty
// text where the label would print the "not set" value -1000.00; a drop shows only with
// switch 4.
TEST_F(SituaceTest, UnsetHeightsLeaveTheirLabelTextsEmpty)
{
    bod(a, 0)->GetTer()->SetVyska(0, NEZADANO, 0);
    bod(a, 0)->GetTer()->SetVyska(1, NEZADANO, 0);
    popis(*a, 0x1 | 0x2, -1);
    const cad::ObjectId tretiho = stitky(POPIS_LOMU_BLOK, bod(a, 2)->GetId()).at(0).id;
    EXPECT_EQ(atribut(tretiho, L"DNO"), L"");
    EXPECT_EQ(atribut(tretiho, L"POKLOP"), L"250.00");
    const cad::ObjectId prvniho = stitky(POPIS_LOMU_BLOK, bod(a, 0)->GetId()).at(0).id;
    EXPECT_EQ(atribut(prvniho, L"POKLOP"), L"");
    EXPECT_EQ(atribut(prvniho, L"DNO"), L"248.00");
    EXPECT_EQ(atribut(stitky(POPIS_LOMU_BLOK, bod(a, 1)->GetId()).at(0).id, L"DNO"), L"247.85");

    vysky(bod(a, 2), 247.2, NEZADANO, 249.5, 250.0);
    popis(*a, 0x1 | 0x2 | 0x4, -1);
    EXPECT_EQ(atribut(tretiho, L"DNO"), L"247.20");
    EXPECT_EQ(atribut(stitky(POPIS_LOMU_BLOK, bod(a, 1)->GetId()).at(0).id, L"DNO"), L"247.85(247.50)");
}

// A section too short for its text stands across it, left-aligned and centred on the
// section's middle; a longer one that cannot hold the text on one line gets a multi-line
// attribute along it.
TEST_F(SituaceTest, SectionLabelsStandAcrossOrWrap)
{
    CVyxTrasa* e = trasa(stoka, L"Stoka E", {{0, 200}, {4, 200}, {4, 212}});
    popis(*e, 0x8 | 0x10 | 0x20, -1);
    const cad::ObjectId kratky = stitky(POPIS_USEKU, bod(e, 0)->GetId()).at(0).id;
    const auto* r = peek<cad::BlockReference>(kratky);
    EXPECT_NEAR(r->rotation(), cad::kPi / 2.0, 1e-12);
    EXPECT_EQ(r->position(), cad::Point3d(1002, 2200, 0));
    const auto* at = peek<cad::Attribute>(r->attributeByTag(L"CUT_POPIS_TR"));
    ASSERT_NE(at, nullptr);
    const CVyxUsek* u = bod(e, 0)->GetVlastniUsek();
    EXPECT_EQ(at->textString(), L" " + u->GetMaterial()->GetName() + L" - " + u->GetProfil()->GetPopis() + L" - 4.0 m");
    EXPECT_FALSE(at->isMultiline());
    EXPECT_EQ(at->horizontalMode(), cad::TextHorzMode::Left);
    EXPECT_EQ(at->verticalMode(), cad::TextVertMode::Middle);
    EXPECT_EQ(at->anchorPoint(), cad::Point3d(1002, 2200, 0)) << "on the section's middle";

    const cad::ObjectId delsi = stitky(POPIS_USEKU, bod(e, 1)->GetId()).at(0).id;
    const auto* zalomeny = peek<cad::Attribute>(peek<cad::BlockReference>(delsi)->attributeByTag(L"CUT_POPIS_TR"));
    ASSERT_NE(zalomeny, nullptr);
    EXPECT_TRUE(zalomeny->isMultiline());
    EXPECT_NE(atribut(delsi, L"CUT_POPIS_TR").find(u->GetMaterial()->GetName()), std::wstring::npos);
}

// A street of 40 m sections labelled with material, size, slope and length at the
// drawing's annotation scale 1:500m: the letters are 2 x 0.5 = 1 m high, and each label is
// drawn in the small label style that its width was measured in, so that it stays within
// its section and the labels of neighbouring sections do not run into each other.
TEST_F(SituaceTest, SectionLabelsFollowTheAnnotationScaleAndStayWithinTheirSections)
{
    cad::ObjectId meritko;
    ASSERT_EQ(cad::addAnnotationScale(db(), L"1:500m", 1.0, 0.5, &meritko), cad::Status::Success);
    ASSERT_EQ(db().setCurrentAnnotationScale(meritko), cad::Status::Success);
    CVyxTrasa* ulice = trasa(stoka, L"Stoka U", {{0, 300}, {40, 300}, {80, 300}, {120, 300}, {160, 300}});
    for (std::size_t i = 0; i < 5; ++i)
        vysky(bod(ulice, i), 245.0 - 0.94 * double(i), -1000, 248.0, 248.0);
    popis(*ulice, 0x8 | 0x10 | 0x20 | 0x40, -1);
    ASSERT_NE(g_pSettings, nullptr);
    const cad::ObjectId maly = g_pSettings->m_idTextovychStylu[0];
    ASSERT_FALSE(maly.isNull());
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto* r = peek<cad::BlockReference>(stitky(POPIS_USEKU, bod(ulice, i)->GetId()).at(0).id);
        const auto* at = peek<cad::Attribute>(r->attributeByTag(L"CUT_POPIS_TR"));
        ASSERT_NE(at, nullptr);
        EXPECT_FALSE(at->isMultiline()) << "one line fits 40 m at 1 m letters";
        EXPECT_NEAR(at->height(), 1.0, 1e-9) << "an attribute holds its height in drawing units";
        EXPECT_EQ(at->textStyle(), maly);
        const double sirka = SirkaTextu(at->textString(), at->height(), at->textStyle());
        EXPECT_LE(sirka, 40.0 - 1.5) << os::toUtf8(at->textString());
        EXPECT_NE(at->textString().find(L"‰"), std::wstring::npos);
    }
}

// A section too short for its label on one line gets a two-line multi-line attribute. In
// the written drawing its lines are the format's embedded text, which reads back whole
// and which the independent reader sees with both lines; no newline sits in the file.
// Relabelled once the section is long enough for one line, the label is single-line again.
TEST_F(SituaceTest, AWrappedSectionLabelIsWrittenAsAMultilineAttribute)
{
    CVyxTrasa* e = trasa(stoka, L"Stoka E", {{0, 200}, {12, 200}});
    ASSERT_TRUE(VykresliSituaci(*e, false));
    popis(*e, 0x8 | 0x10 | 0x20, -1);
    const cad::ObjectId id = stitky(POPIS_USEKU, bod(e, 0)->GetId()).at(0).id;
    const auto* at = peek<cad::Attribute>(peek<cad::BlockReference>(id)->attributeByTag(L"CUT_POPIS_TR"));
    ASSERT_NE(at, nullptr);
    ASSERT_TRUE(at->isMultiline());
    const CVyxUsek* u = bod(e, 0)->GetVlastniUsek();
    const std::wstring text = at->multilineText().contents;
    const std::wstring prvni = u->GetMaterial()->GetName() + L" - " + u->GetProfil()->GetPopis();
    ASSERT_EQ(text, L" " + prvni + L" \n 12.0 m ");

    vxtest::TempDir dir;
    const auto soubor = dir / "popis.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    EXPECT_EQ(vxtest::readFile(soubor).find("^J"), std::string::npos);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    const auto* r = dynamic_cast<const cad::BlockReference*>(znovu->peek(znovu->idFromHandle(id.handle())));
    ASSERT_NE(r, nullptr);
    const auto* zpet = dynamic_cast<const cad::Attribute*>(znovu->peek(r->attributeByTag(L"CUT_POPIS_TR")));
    ASSERT_NE(zpet, nullptr);
    EXPECT_TRUE(zpet->isMultiline());
    EXPECT_EQ(zpet->multilineText(), at->multilineText());
    EXPECT_EQ(zpet->displayText(), text);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    EXPECT_NE(zprava.find("attrib-mtext CUT_POPIS_TR= " + os::toUtf8(prvni) + " | 12.0 m \n"), std::string::npos)
        << zprava.substr(0, 3000);

    // What was read draws as two lines, one beside the other across the section, and
    // stays as a picture.
    std::vector<cad::Point2d> radky;
    render::walkGeometry(*znovu, znovu->modelSpace(), [&](const render::GeometryItem& g) {
        if (g.kind == render::GeometryItem::Kind::Text && g.innermost() == zpet->id())
            radky.push_back(g.points.at(0));
        return true;
    });
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_NEAR(radky[0].y, radky[1].y, 1e-6) << "the label stands across the section";
    EXPECT_GT(std::abs(radky[0].x - radky[1].x), at->height());
    // The two lines lie one on each side of the point the label stands on, as the single
    // line it replaces is centred there: not both to one side of it.
    EXPECT_EQ(zpet->multilineText().attachment, int(cad::MText::MiddleLeft));
    const cad::Point3d kotva = zpet->multilineText().location;
    EXPECT_NEAR(kotva.y, 2200.0, 1e-9);
    EXPECT_NEAR(kotva.x, 1006.0, 1e-9) << "at the section's middle";
    EXPECT_LT(std::min(radky[0].x, radky[1].x), kotva.x);
    EXPECT_GT(std::max(radky[0].x, radky[1].x), kotva.x);
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    std::filesystem::create_directories(slozka);
    render::ImageRequest obraz;
    obraz.size = QSize(900, 900);
    std::string chyba;
    EXPECT_TRUE(render::renderToFile(*znovu, slozka / "popis_useku_dvouradkovy.png", obraz, &chyba)) << chyba;

    bod(e, 1)->ProvedPosun({1060, 2200});
    popis(*e, 0x8 | 0x10 | 0x20, -1);
    ASSERT_EQ(stitky(POPIS_USEKU, bod(e, 0)->GetId()).size(), 1u);
    at = peek<cad::Attribute>(peek<cad::BlockReference>(id)->attributeByTag(L"CUT_POPIS_TR"));
    ASSERT_NE(at, nullptr);
    EXPECT_FALSE(at->isMultiline());
    EXPECT_EQ(at->displayText(), prvni + L" - 60.0 m");
}

// Pressure-style routes label break points with multileaders, found among the multileader
// labels; a point whose label switch is turned off loses its label on the next run.
TEST_F(SituaceTest, PressureRoutesUseMultileadersAndDropSwitchedOffLabels)
{
    popis(*voda, 0x1 | 0x2, -1);
    const uint64_t klic = bod(r, 1)->GetId();
    ASSERT_EQ(stitky(POPIS_LOMU_MLEADER, klic).size(), 1u);
    const cad::ObjectId id = stitky(POPIS_LOMU_MLEADER, klic)[0].id;
    const auto* m = peek<cad::Multileader>(id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contents(), std::wstring(bod(r, 1)->GetName()) + L" - km 0.020 00 ");
    ASSERT_EQ(m->leaders().size(), 1u);
    EXPECT_EQ(m->leaders()[0].lines.at(0).points.at(0), cad::Point3d(1045, 2010, 0));
    EXPECT_EQ(hladina(id), L"XY_" + voda->GetHladina(2));
    EXPECT_TRUE(g_pSettings->Glob_prepinace & 0x40);

    bod(r, 1)->SetPopisovat(false);
    popis(*voda, 0x1 | 0x2, -1);
    EXPECT_TRUE(stitky(POPIS_LOMU_MLEADER, klic).empty());
    EXPECT_EQ(stitky(POPIS_LOMU_MLEADER, bod(r, 0)->GetId()).size(), 1u);
}

// A pressure main's break labels read along their label direction, upright, the text
// beyond its landing; the direction goes into the file, reads back and is what the
// independent reader sees. Mains in eight directions, straight and turning left.
TEST_F(SituaceTest, PressureLabelsTurnAlongTheirDirection)
{
    std::vector<CVyxTrasa*> trasy;
    for (const Trasa& t : trasyVeSmerech(voda, L"Řad S"))
        trasy.push_back(t.t);
    popis(*voda, 0x1 | 0x2, 0);

    // The boxes of the texts as the renderer lays them out.
    auto krabice = plantest::KrabiceTextu(db());
    std::map<cad::ObjectId, cad::Vector3d> smery;
    for (CVyxTrasa* t : trasy)
        for (std::size_t i = 0; i < 3; ++i) {
            CVyxLomBod* b = bod(t, i);
            SCOPED_TRACE(os::toUtf8(t->GetNazev()) + " point " + std::to_string(i));
            const auto s = stitky(POPIS_LOMU_MLEADER, b->GetId());
            ASSERT_EQ(s.size(), 1u);
            const auto* m = peek<cad::Multileader>(s[0].id);
            cad::Vector2d u;
            bool siroky = false;
            b->SmerPopisuLomu(u, siroky);
            const cad::Vector2d d = m->textDirection().toVector2d();
            EXPECT_NEAR(std::fabs(d.x * u.x + d.y * u.y), 1.0, 1e-9) << "along the label";
            EXPECT_TRUE(JeTextCitelny(d.angle())) << "upright: " << d.angle() * 180.0 / cad::kPi;
            // The text's middle lies farther from the point than the landing.
            const auto& body = krabice[s[0].id];
            ASSERT_FALSE(body.empty());
            cad::Vector2d stred(0.0, 0.0);
            for (const cad::Point2d& q : body)
                stred += q - cad::Point2d(0.0, 0.0);
            stred = stred / double(body.size());
            const cad::Point2d p = b->GetPoloha();
            const cad::Point3d l = m->leaders().at(0).landingPoint;
            EXPECT_GT((cad::Point2d(stred.x, stred.y) - p).length(), (cad::Point2d(l.x, l.y) - p).length());
            smery[s[0].id] = m->textDirection();
        }

    vxtest::TempDir slozka;
    const auto soubor = slozka / "tlakove.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    std::size_t precteno = 0;
    for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(znovu->modelSpace()))->entities()) {
        const auto* m = dynamic_cast<const cad::Multileader*>(znovu->peek(id));
        int16_t druh = 0;
        uint64_t klic = 0;
        if (!m || !CtiOznaceniPopisu(m, druh, klic))
            continue;
        for (const auto& [puvodni, smer] : smery)
            if (peek<cad::Multileader>(puvodni)->contents() == m->contents() &&
                peek<cad::Multileader>(puvodni)->textLocation() == m->textLocation()) {
                EXPECT_NEAR((m->textDirection() - smer).length(), 0.0, 1e-12);
                ++precteno;
            }
    }
    EXPECT_EQ(precteno, smery.size());
    // A main going north-east: its middle point's label across it, reading to the south-east.
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    EXPECT_NE(zprava.find("mleader " + os::toUtf8(bod(trasy[2], 1)->GetName()) +
                          " - km 0.040 00  direction=0.7071,-0.7071 rotation=5.4978"),
              std::string::npos)
        << zprava;
}

// Neighbouring break labels read the same way, upright, also where their directions pass
// the vertical: a main running east with slight bends (its labels near 90 and 270 degrees),
// one running at 10 degrees (near 100 and 280), in both label styles. Only a label that
// cannot read upright the other way turns.
TEST_F(SituaceTest, NeighbouringBreakLabelsReadTheSameWay)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> body;
    } pripady[] = {
        {"east", {{0, 0}, {110, 6}, {150, 4}, {190, 2}, {300, -14}}},
        {"at 10 degrees", {{0, 0}, {98.5, 17.4}, {138.0, 22.8}, {177.3, 30.3}, {276.0, 47.0}}},
    };
    int n = 0;
    for (const Pripad& p : pripady)
        for (CVyxSit* s : {voda, stoka}) {
            SCOPED_TRACE(std::string(p.co) + (s == voda ? " pressure" : " gravity"));
            CVyxTrasa* t = trasa(s, L"Sousedé " + std::to_wstring(n), {});
            for (const cad::Point2d& q : p.body)
                t->PridejLom(cad::Point2d(1000 + q.x, 1200 - 100 * n + q.y));
            ++n;
            t->PrepocitejStaniceni();
            t->PrecislujLomy();
            popis(*s, 0x1 | 0x2, 0);
            std::vector<cad::Vector2d> smery;
            for (std::size_t i = 0; i < p.body.size(); ++i) {
                CVyxLomBod* b = bod(t, i);
                const bool tlakova = t->GetTypPopisu() == 1;
                const auto st = stitky(tlakova ? POPIS_LOMU_MLEADER : POPIS_LOMU_BLOK, b->GetId());
                ASSERT_EQ(st.size(), 1u) << i;
                cad::Vector2d d;
                if (tlakova) {
                    d = peek<cad::Multileader>(st[0].id)->textDirection().toVector2d();
                } else {
                    // The block's texts read along its x axis.
                    const double uhel = peek<cad::BlockReference>(st[0].id)->rotation();
                    d = cad::Vector2d(std::cos(uhel), std::sin(uhel));
                }
                EXPECT_TRUE(JeTextCitelny(std::atan2(d.y, d.x))) << i << ": " << std::atan2(d.y, d.x) * 180.0 / cad::kPi;
                smery.push_back(d);
            }
            for (std::size_t i = 1; i < smery.size(); ++i)
                EXPECT_GT(smery[i].dot(smery[i - 1]), 0.0)
                    << "labels " << i - 1 << " and " << i << " read " << std::atan2(smery[i - 1].y, smery[i - 1].x) * 180.0 / cad::kPi
                    << " and " << std::atan2(smery[i].y, smery[i].x) * 180.0 / cad::kPi;
        }
}

// Degenerate routes get their break labels with finite places and directions, in both
// styles: a route of two points, one with two points at one place, one that doubles back.
TEST_F(SituaceTest, DegenerateRoutesGetFiniteBreakLabels)
{
    struct Pripad {
        const wchar_t* nazev;
        std::initializer_list<cad::Point2d> body;
    } pripady[] = {
        {L"dva body", {{0, 300}, {10, 300}}},
        {L"dvojitý bod", {{0, 320}, {10, 320}, {10, 320}, {20, 320}}},
        {L"zpět", {{0, 340}, {10, 340}, {5, 340}}},
    };
    std::vector<CVyxTrasa*> trasy;
    for (const Pripad& p : pripady)
        for (CVyxSit* s : {stoka, voda}) {
            CVyxTrasa* t = trasa(s, p.nazev, p.body);
            EXPECT_EQ(t->GetLomy().size(), p.body.size());
            for (CVyxLomBod* b : t->GetLomy())
                vysky(b, 248.0, NEZADANO, 251.0, 251.0);
            t->PrecislujLomy();
            trasy.push_back(t);
        }
    popis(*stoka, 0x1 | 0x2, 0);
    popis(*voda, 0x1 | 0x2, 0);
    auto konecny = [](const cad::Point3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    for (CVyxTrasa* t : trasy)
        for (CVyxLomBod* b : t->GetLomy()) {
            SCOPED_TRACE(os::toUtf8(t->GetNazev()) + " " + os::toUtf8(b->GetName()));
            const bool tlakova = t->GetTypPopisu() == 1;
            const auto s = stitky(tlakova ? POPIS_LOMU_MLEADER : POPIS_LOMU_BLOK, b->GetId());
            ASSERT_EQ(s.size(), 1u);
            if (tlakova) {
                const auto* m = peek<cad::Multileader>(s[0].id);
                EXPECT_TRUE(konecny(m->textLocation()));
                EXPECT_NEAR(m->textDirection().length(), 1.0, 1e-9);
                EXPECT_TRUE(konecny(m->leaders().at(0).landingPoint));
            } else {
                const auto* r = peek<cad::BlockReference>(s[0].id);
                EXPECT_TRUE(std::isfinite(r->rotation()));
                EXPECT_TRUE(konecny(r->position()));
            }
        }
}

// Without the label block, or with a plain block in its place, a gravity route's labelling
// stops at its first break point with the message and leaves nothing half-made.
TEST_F(SituaceTest, ALabelBlockMissingOrNotDynamicStopsTheLabelling)
{
    CVyxNastav& n = NacteneNastaveni();
    const cad::ObjectId plny = n.m_idBloku[rez::BLOK_POPIS_SACHTY];
    const cad::ObjectId prosty = makeBlock(L"prosty_popis", [](cad::BlockTableRecord*) {});
    for (const cad::ObjectId nahrada : {cad::ObjectId(), prosty}) {
        closeModel();
        const std::size_t pred = entity().size();
        n.m_idBloku[rez::BLOK_POPIS_SACHTY] = nahrada;
        cad::BlockTableRecord* model = nullptr;
        ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, model), cad::Status::Success);
        CSirkyTextu sirky;
        EXPECT_EQ(enttest::messageOf([&] { bod(a, 0)->VytvorPopisLomu(model, 0x1 | 0x2, sirky); }),
                  "Blok popisu šachty (vcut_popis_sachty.dwg) nebyl nalezen v adresáři ...\\_BLOKY\n"
                  "nebo není dynamický blok - porušená instalace utilit");
        model->close();
        EXPECT_EQ(entity().size(), pred);
    }
    n.m_idBloku[rez::BLOK_POPIS_SACHTY] = plny;
}

// A section with an object gets no section label but still counts for the route label.
TEST_F(SituaceTest, ASectionWithAnObjectHasNoLabel)
{
    bod(a, 1)->GetVlastniUsek()->SetObjekt(new CVyxObjekt(bod(a, 1)->GetVlastniUsek()));
    popis(*a, 0x8 | 0x20, 0x1 | 0x2);
    EXPECT_TRUE(stitky(POPIS_USEKU, bod(a, 1)->GetId()).empty());
    EXPECT_EQ(stitky(POPIS_USEKU, bod(a, 0)->GetId()).size(), 1u);
    EXPECT_EQ(obsah(stitky(POPIS_TRASY, klicTrasy(a))[0].id), L"Stoka A - 100.0 m");
}

// Erasing one network's labels, or one route's, leaves those of the same-numbered route
// of the other network; route labels are never erased by the eraser.
TEST_F(SituaceTest, ErasingByOwnerLeavesTheOtherNetworksSameNumberedRoute)
{
    ASSERT_EQ(a->GetCisloTrasy(), r->GetCisloTrasy());
    popis(*stoka, 0x7 | 0x8 | 0x20, 0x1);
    popis(*voda, 0x7 | 0x8 | 0x20, 0x1);
    const auto vse = stitky();
    auto pocet = [&](const CVyxTrasa* t, int16_t druh) {
        int n = 0;
        for (const Stitek& s : stitky())
            n += s.druh == druh && t->IsOwnId(s.klic);
        return n;
    };
    const int lomyR = pocet(r, POPIS_LOMU_MLEADER), usekyR = pocet(r, POPIS_USEKU);
    EXPECT_EQ(lomyR, 2);
    EXPECT_EQ(usekyR, 1);

    closeModel();
    EXPECT_EQ(VymazPopisySituace(*a, 0x7), 4);
    EXPECT_EQ(pocet(a, POPIS_LOMU_BLOK), 0);
    EXPECT_EQ(pocet(a, POPIS_USEKU), 3) << "section labels stay under the break-label mask";
    EXPECT_EQ(pocet(r, POPIS_LOMU_MLEADER), lomyR);

    EXPECT_EQ(VymazPopisySituace(*stoka, 0x7 | 0x78), 5);   // A's 3 sections, B's break and section
    EXPECT_EQ(pocet(r, POPIS_LOMU_MLEADER), lomyR);
    EXPECT_EQ(pocet(r, POPIS_USEKU), usekyR);
    EXPECT_EQ(pocet(a, POPIS_TRASY), 1);
    EXPECT_EQ(pocet(r, POPIS_TRASY), 1);

    EXPECT_EQ(VymazPopisySituace(*r, 0x78), 1);
    EXPECT_EQ(pocet(r, POPIS_LOMU_MLEADER), lomyR);
    EXPECT_EQ(pocet(r, POPIS_USEKU), 0);
    // Multileader break labels go like label blocks; the route label stays.
    EXPECT_EQ(VymazPopisySituace(*voda, 0x1), lomyR);
    EXPECT_EQ(pocet(r, POPIS_LOMU_MLEADER), 0);
    EXPECT_EQ(pocet(r, POPIS_TRASY), 1);
    EXPECT_EQ(VymazPopisySituace(*voda, 0x7F), 0);
}

// A drawing whose prefix differs from the global one: labelling the project asks about the
// prefix once for the label layers of both networks, and Cancel keeps the drawing's.
TEST_F(SituaceTest, LabellingTheProjectAsksAboutThePrefixOnce)
{
    ZapisPredponuDoVykresu(L"AB");
    int dotazu = 0;
    NastavSpousteniDialoguPredpony([&](VolbyDialoguPredpony&) {
        ++dotazu;
        return false;
    });
    popis(*projekt, 0x7 | 0x8 | 0x20, -1);
    NastavSpousteniDialoguPredpony({});
    EXPECT_EQ(dotazu, 1);
    for (int i : {0, 1})
        EXPECT_EQ(peek<cad::LayerRecord>(NacteneNastaveni().m_idHladinSite[std::size_t(i)])->name().rfind(L"AB_", 0), 0u)
            << i;
}

// The finder: tags read from xdata, broken tags ignored, a copy met later left alone; the
// first found is the one relabelling rewrites.
TEST_F(SituaceTest, FinderReadsOnlyWholeTagsAndKeepsTheFirstCopy)
{
    RegistrujAplikaci();
    const uint64_t klic = KlicPopisu(7, 3, 2);
    auto text = [&](const cad::ItemList& xdata) {
        cad::BlockTableRecord* ms = model();
        auto t = std::make_unique<cad::MText>();
        cad::MText* p = t.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(t), &id), cad::Status::Success);
        if (!xdata.empty())
            p->setXdata(VYXU_APLIKACE, xdata);
        p->close();
        return id;
    };
    const cad::ObjectId prvni = text({cad::Item::integer(1070, int16_t(8)), cad::Item::integer(1071, 7),
                                      cad::Item::integer(1071, HorniPolovinaKlice(klic))});
    text({cad::Item::integer(1070, int16_t(8)), cad::Item::integer(1071, 7),
          cad::Item::integer(1071, HorniPolovinaKlice(klic))});
    text({cad::Item::integer(1070, int16_t(4)), cad::Item::integer(1071, 7), cad::Item::integer(1070, int16_t(1))});
    text({cad::Item::integer(1070, int16_t(16)), cad::Item::integer(1071, 7), cad::Item::integer(1071, 1)});
    text({});
    closeModel();
    MapyPopisu mapy;
    VyxCut::CNajdiBlokyPopisu najdi(&mapy);
    EXPECT_EQ(ProjdiVsechnyBloky(najdi, PROJDI_MODEL, false), 2);
    ASSERT_EQ(mapy.trasy.size(), 1u);
    EXPECT_EQ(mapy.trasy.begin()->first, klic);
    EXPECT_EQ(mapy.trasy.begin()->second, prvni);
    EXPECT_TRUE(mapy.useky.empty());
    EXPECT_TRUE(mapy.lomyBloky.empty());
}

// The tag is exactly three items behind what the entity held: 1070 kind, 1071 network id,
// 1071 order x 65536 + route number.
TEST_F(SituaceTest, TagItemsFollowTheLayout)
{
    popis(*a, 0x8 | 0x20, -1);
    const auto s = stitky(POPIS_USEKU, bod(a, 2)->GetId());
    ASSERT_EQ(s.size(), 1u);
    const cad::ItemList x = peek<cad::Object>(s[0].id)->xdata(VYXU_APLIKACE);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0].code, 1070);
    EXPECT_EQ(x[0].asInteger(), 4);
    EXPECT_EQ(x[1].code, 1071);
    EXPECT_EQ(uint32_t(x[1].asInteger()), uint32_t(stoka->GetIdSite()));
    EXPECT_EQ(x[2].code, 1071);
    EXPECT_EQ(uint32_t(x[2].asInteger()), uint32_t(uint16_t(bod(a, 2)->GetPoradi())) * 65536u + a->GetCisloTrasy());
}

// ---------------------------------------------------------------------------------------
// Files

// The plan and the 3D model written to DXF pass the independent reader's audit untouched
// and stay as artefacts.
TEST_F(SituaceTest, PlanAnd3DDrawingsPassTheAudit)
{
    vysky(bod(a, 2), 247.2, NEZADANO, 249.5, 250.0);
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    std::filesystem::create_directories(slozka);

    ASSERT_TRUE(VykresliSituaci(*stoka, false));
    ASSERT_TRUE(VykresliSituaci(*voda, false));
    popis(*stoka, 0x7 | 0x8 | 0x20, 0x1 | 0x2 | 0x4);
    popis(*voda, 0x7 | 0x8 | 0x20, 0x1 | 0x2);
    const auto plan = slozka / "situace.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), plan), cad::Status::Success);
    std::string zprava = vxtest::ezdxfCheck(plan);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(plan, znovu), cad::Status::Success);
    std::size_t sTagem = 0;
    for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(znovu->modelSpace()))->entities()) {
        int16_t druh = 0;
        uint64_t klic = 0;
        sTagem += CtiOznaceniPopisu(znovu->peek(id), druh, klic);
    }
    EXPECT_EQ(sTagem, stitky().size());

    ASSERT_TRUE(VykresliSituaci(*a, true));
    const auto model = slozka / "model3d.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), model), cad::Status::Success);
    zprava = vxtest::ezdxfCheck(model);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
}

// A network in 3D: the junction's manhole is one solid, drawn by A's point that carries it,
// not again for B's mouth joined there.
TEST_F(SituaceTest, ThreeDDrawsAJunctionsManholeOnce)
{
    vysky(bod(a, 2), 247.2, NEZADANO, 249.5, 250.0);
    ASSERT_TRUE(VykresliSituaci(*stoka, true));
    int uzlu = 0;
    for (cad::ObjectId id : entity()) {
        cad::Point3d stred;
        double polomer = 0;
        cad::Vector3d osa;
        if (!Valec(peek<cad::Solid3d>(id), stred, polomer, osa))
            continue;
        if (blizko(stred.x, 1030) && blizko(stred.y, 2000) && blizko(osa.x, 0) && blizko(osa.y, 0)) {
            ++uzlu;
            EXPECT_NEAR(polomer, 0.75, 1e-9) << "A's manhole of 1.5 m";
            EXPECT_NEAR(stred.z, 247.85, 1e-9) << "from A's invert";
        }
    }
    EXPECT_EQ(uzlu, 1);
}

// Switching a route's label style and labelling again leaves one label at each point, of
// the new style; a point's label switched off then leaves none of either style.
TEST_F(SituaceTest, ASwitchedLabelStyleLeavesOneLabelAPoint)
{
    struct Pripad {
        const char* co;
        CVyxTrasa* trasa;
        CVyxSit* sit;
        int8_t novy;
    };
    const Pripad pripady[] = {
        {"gravity to pressure", a, stoka, 1},
        {"pressure to gravity", r, voda, 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        p.trasa->SetTypPopisu(p.novy == 1 ? 0 : 1);
        popis(*p.sit, 0x1 | 0x2, -1);
        p.trasa->SetTypPopisu(p.novy);
        popis(*p.sit, 0x1 | 0x2, -1);
        const int16_t novy = p.novy == 1 ? POPIS_LOMU_MLEADER : POPIS_LOMU_BLOK;
        const int16_t stary = p.novy == 1 ? POPIS_LOMU_BLOK : POPIS_LOMU_MLEADER;
        for (CVyxLomBod* l : p.trasa->GetLomy()) {
            EXPECT_EQ(stitky(novy, l->GetId()).size(), 1u) << os::toUtf8(l->GetName());
            EXPECT_TRUE(stitky(stary, l->GetId()).empty()) << os::toUtf8(l->GetName());
        }
        CVyxLomBod* vypnuty = bod(p.trasa, 0);
        vypnuty->SetPopisovat(false);
        popis(*p.sit, 0x1 | 0x2, -1);
        EXPECT_TRUE(stitky(novy, vypnuty->GetId()).empty());
        EXPECT_TRUE(stitky(stary, vypnuty->GetId()).empty());
        vypnuty->SetPopisovat(true);
    }
}

// A point that became a route mouth after it was labelled loses its label at the next
// labelling (the recipient's label stands there), in either label style.
TEST_F(SituaceTest, APointThatBecameAMouthLosesItsLabel)
{
    for (const int8_t styl : {int8_t(0), int8_t(1)}) {
        SCOPED_TRACE(styl == 1 ? "pressure" : "gravity");
        const int16_t druh = styl == 1 ? POPIS_LOMU_MLEADER : POPIS_LOMU_BLOK;
        CVyxTrasa* c = trasa(stoka, styl == 1 ? L"Stoka D" : L"Stoka C", {{60, 0}, {60, 30}});
        c->PrecislujLomy();
        c->SetTypPopisu(styl);
        vysky(bod(c, 0), 248.0, NEZADANO, 250.0, 250.5);
        vysky(bod(c, 1), 248.3, NEZADANO, 250.0, 250.5);
        popis(*c, 0x1 | 0x2, -1);
        ASSERT_EQ(stitky(druh, bod(c, 0)->GetId()).size(), 1u);
        ASSERT_TRUE(bod(a, 2)->PridejOdbocku(bod(c, 0)));
        ASSERT_TRUE(bod(c, 0)->MaPriznak(LOM_USTI));
        popis(*c, 0x1 | 0x2, -1);
        EXPECT_TRUE(stitky(druh, bod(c, 0)->GetId()).empty());
        EXPECT_EQ(stitky(druh, bod(c, 1)->GetId()).size(), 1u);
    }
}

// A point moved after it was labelled takes its label along at the next labelling: the
// label block stands on the point, and the multileader's arrow points at it, its text moved
// by as much.
TEST_F(SituaceTest, AMovedPointTakesItsLabelAlong)
{
    struct Pripad {
        const char* co;
        CVyxTrasa* trasa;
        std::size_t bod;
        cad::Point2d kam;
        int16_t druh;
    };
    const Pripad pripady[] = {
        {"label block", a, 3, {1110, 2005}, POPIS_LOMU_BLOK},
        {"multileader", r, 1, {1050, 2015}, POPIS_LOMU_MLEADER},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxLomBod* l = bod(p.trasa, p.bod);
        popis(*p.trasa, 0x1 | 0x2, -1);
        ASSERT_EQ(stitky(p.druh, l->GetId()).size(), 1u);
        const cad::ObjectId id = stitky(p.druh, l->GetId())[0].id;
        const cad::Point2d odkud = l->GetPoloha();
        cad::Point3d text;
        std::vector<cad::Point3d> atributy;
        if (const auto* m = peek<cad::Multileader>(id))
            text = m->textLocation();
        if (const auto* r = peek<cad::BlockReference>(id))
            for (cad::ObjectId at : r->attributes())
                atributy.push_back(peek<cad::Attribute>(at)->position());
        l->ProvedPosun(p.kam);
        const cad::Vector3d posun(p.kam.x - odkud.x, p.kam.y - odkud.y, 0);
        popis(*p.trasa, 0x1 | 0x2, -1);
        ASSERT_EQ(stitky(p.druh, l->GetId()).size(), 1u);
        EXPECT_EQ(stitky(p.druh, l->GetId())[0].id, id) << "the label itself, not a new one";
        const cad::Point3d tam(p.kam.x, p.kam.y, 0);
        if (const auto* r = peek<cad::BlockReference>(id)) {
            EXPECT_TRUE(r->position().isEqualTo(tam));
            const std::vector<cad::ObjectId> po = r->attributes();
            ASSERT_EQ(po.size(), atributy.size());
            ASSERT_FALSE(po.empty());
            for (std::size_t i = 0; i < po.size(); ++i)
                EXPECT_TRUE(peek<cad::Attribute>(po[i])->position().isEqualTo(atributy[i] + posun)) << "its texts along";
        } else {
            const auto* m = peek<cad::Multileader>(id);
            ASSERT_NE(m, nullptr);
            cad::Point3d sipka;
            ASSERT_EQ(m->firstVertex(sipka), cad::Status::Success);
            EXPECT_TRUE(sipka.isEqualTo(tam));
            EXPECT_TRUE(m->textLocation().isEqualTo(text + posun));
        }
    }
}
