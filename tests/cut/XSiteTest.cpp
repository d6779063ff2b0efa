// Existing networks: nodes and segments keyed by plan points, heights of the pipe, the
// consistency step, the refusals and the three records.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>

using namespace bodytest;

namespace {

// Fixture for existing networks. Records are put together byte by byte in zahlavi, uzel and
// usekZaznam, so the reading tests do not lean on the code's own writer, while zapis and nacti run
// the real Serialize over an archive in memory.
class XSiteTest : public BodyTest {
protected:
    // The records here are about the networks' own fields: without the kinds' default
    // materials in the list, a network read from a record without material keeps none.
    XSiteTest()
    {
        projekt->GetMaterialy().VymazMaterial(L"PVC SN 8");
        projekt->GetMaterialy().VymazMaterial(L"PE 100, RC 11");
    }
    // A network read from nothing: no material, kind and flags as set here.
    std::unique_ptr<CVyxXSit> xsit(int32_t druh = 8)
    {
        auto s = std::make_unique<CVyxXSit>(projekt.get());
        s->SetTypSite(druh);
        return s;
    }
    static CVyxXUsek* usek(CVyxXSit& s, cad::Point2d a, cad::Point2d b)
    {
        // The segment is handed over as a raw pointer. When VlozUsek refuses it the result is
        // null, which lets a test check the refusal, and the segment must not be used any more.
        auto* u = new CVyxXUsek(&s, a, b);
        return s.VlozUsek(u) ? u : nullptr;
    }
    static std::string zapis(CVyxXSit& s)
    {
        os::Archive ar(os::Archive::Mode::Store);
        s.Serialize(ar);
        return ar.memory();
    }
    std::unique_ptr<CVyxXSit> nacti(const std::string& data)
    {
        // When Serialize throws, the exception goes on to the caller and the unique_ptr destroys
        // the half-read network, a path the tests of damaged records go through many times.
        auto s = std::make_unique<CVyxXSit>(projekt.get());
        os::Archive ar(os::Archive::Mode::Load, data);
        s->Serialize(ar);
        return s;
    }
    // The container part of a network without material, named "X".
    static Zaznam zahlavi()
    {
        Zaznam z;
        z.b(5).b(0).b(0).b(1).b(1);        // CVyxBaseUsek: no material, own flag, CVyxObj
        z.b(4).s("X").b(1).b(0xFF);        // CVyxBaseCont: name, expanded, label kind unset
        return z;
    }
    static Zaznam uzel(uint8_t verze, double x, double y, double h, std::initializer_list<int32_t> useky)
    {
        Zaznam z;
        z.b(1).b(1).b(verze).d(x).d(y);
        // A version 1 node has one more byte between point and height. A reader that did not skip
        // it would take the height, the count and everything after them one byte too early.
        if (verze == 1)
            z.b(0x5A);
        // The count takes eight bytes and each index four. Indexes count from 1 in the order in
        // which the segments stand in the record.
        z.d(h).qw(useky.size());
        for (int32_t i : useky)
            z.dw(i);
        return z;
    }
    static Zaznam usekZaznam(int32_t a, int32_t b, double hloubka, uint8_t typ)
    {
        Zaznam z;
        // The first five bytes are the base part without a material, the sixth is the segment's
        // own version. The two node indexes count from 1, like the segment indexes in a node.
        z.b(5).b(0).b(0).b(1).b(1).b(1).dw(a).dw(b).d(hloubka).b(typ);
        return z;
    }
};

TEST_F(XSiteTest, SegmentsMeetingAtOnePointShareANode)
{
    auto s = xsit();
    CVyxXUsek* a = usek(*s, {0, 0}, {10.0001, 5});
    CVyxXUsek* b = usek(*s, {10.0004, 5.0002}, {20, 0});
    ASSERT_TRUE(a && b);
    // Both middle points round to (10.000, 5.000), so four segment ends give three nodes.
    EXPECT_EQ(s->GetUzly().size(), 3u);
    EXPECT_EQ(a->GetKonec(), b->GetZacatek());
    EXPECT_EQ(a->GetKonec()->GetUseky(), (CVyxXUzel::SeznamUseku{a, b}));
}

// Keys within the tolerance but on two sides of a rounding boundary are two nodes, and
// keys that round alike are one, whatever the bucket count (equal keys hash equally).
TEST_F(XSiteTest, NodeKeysAreEqualExactlyWhenTheyRoundAlike)
{
    // Rounding decides, not distance: 1.0004 and 1.0006 are 0.0002 apart but become 1.000 and
    // 1.001, while 1.0006 and 1.0014 are 0.0008 apart and both become 1.001.
    struct Pripad {
        cad::Point2d a, b;
        bool jeden;
    } pripady[] = {
        {{1.0004, 2}, {1.0006, 2}, false},
        {{1.0006, 2}, {1.0014, 2}, true},
        {{-0.0004, 0}, {0.0004, 0}, true},   // -0.0 and 0.0 are one key
        {{5, 7.0004}, {5, 7.0005}, false},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(StejnyKlicBodu(p.a, p.b), p.jeden) << p.a.x << "," << p.a.y;
        // Only equal keys must hash alike; different keys may share a hash, so nothing is asked of
        // them.
        if (p.jeden) {
            EXPECT_EQ(HashBodu2d(p.a), HashBodu2d(p.b));
        }
        auto s = xsit();
        // The far ends differ, so they always add two nodes, and the total is 3 or 4 depending on
        // whether the near ends are one key.
        usek(*s, p.a, {50, 50});
        usek(*s, p.b, {60, 50});
        for (std::size_t kose : {1u, 7u, 1000u}) {
            // Rebuilds the map with another number of buckets. With few, unequal keys meet in one
            // bucket and only the comparison keeps them apart; with many, equal keys would part if
            // their hashes differed.
            CVyxXSit::MapaUzlu mapa(s->GetUzly().begin(), s->GetUzly().end(), kose);
            EXPECT_EQ(mapa.size(), p.jeden ? 3u : 4u);
        }
        EXPECT_EQ(s->GetUzly().size(), p.jeden ? 3u : 4u);
    }
}

TEST_F(XSiteTest, HashIsFnv1aOfTheRoundedCoordinates)
{
    // The two zeros compare equal but differ in their sign bit, so the sign has to go before the
    // bytes are hashed.
    EXPECT_EQ(HashDouble(-0.0), HashDouble(0.0));
    // FNV-1a of eight zero bytes
    uint64_t h = 0xcbf29ce484222325ull;
    // FNV-1a first xors in a byte and then multiplies; xor with zero changes nothing, so only the
    // eight multiplications are left.
    for (int i = 0; i < 8; ++i)
        h *= 0x100000001b3ull;
    EXPECT_EQ(HashDouble(0.0), h);
    // 1.23449 is rounded to 1.234 before hashing. The two coordinate hashes are joined by xor, so
    // (a, b) and (b, a) hash alike and the key comparison has to tell them apart.
    EXPECT_EQ(HashBodu2d({1.23449, 0.0}), HashDouble(1.234) ^ HashDouble(0.0));
    // Halves round away from zero, so the result is -2.001 and not -2.000.
    EXPECT_EQ(ZaokrouhliNaTisiciny(-2.0005), -2.001);
}

TEST_F(XSiteTest, ASegmentBetweenTheSamePointsIsStoredOnce)
{
    auto s = xsit();
    ASSERT_TRUE(usek(*s, {0, 0}, {10, 0}));
    EXPECT_FALSE(usek(*s, {0, 0}, {10, 0}));
    // The same pair of nodes in the other direction, once rounded, is still the same segment.
    EXPECT_FALSE(usek(*s, {10.0002, 0}, {0, 0.0001}));
    EXPECT_EQ(s->GetUseky().size(), 1u);
    EXPECT_EQ(s->GetUzly().size(), 2u);
    // A refused segment must leave no entry behind in the nodes it would have used.
    for (auto& [bod, u] : s->GetUzly())
        EXPECT_EQ(u->GetUseky().size(), 1u);
    // A new segment that brought a new node takes it away again.
    ASSERT_TRUE(usek(*s, {10, 0}, {20, 0}));
    EXPECT_EQ(s->GetUzly().size(), 3u);
}

TEST_F(XSiteTest, DeletingTheLastSegmentAtANodeDeletesTheNode)
{
    auto s = xsit();
    CVyxXUsek* a = usek(*s, {0, 0}, {10, 0});
    usek(*s, {10, 0}, {20, 0});
    s->SmazUsek(a);
    EXPECT_EQ(s->GetUseky().size(), 1u);
    // The node at (0, 0) lost its only segment and went with it; the one at (10, 0) stays for the
    // second segment.
    EXPECT_EQ(s->GetUzly().size(), 2u);
    EXPECT_EQ(s->NajdiUzel({0, 0}), nullptr);
    ASSERT_NE(s->NajdiUzel({10, 0}), nullptr);
    EXPECT_EQ(s->NajdiUzel({10, 0})->GetUseky().size(), 1u);
    // A node that still has a segment refuses to be deleted, as the segment would keep pointing to
    // it.
    EXPECT_EQ(zpravaVyjimky([&] { s->SmazUzel(s->NajdiUzel({10, 0})); }), "Chyba při mazání uzlu");
}

TEST_F(XSiteTest, ALoopSegmentStandsTwiceInItsNode)
{
    auto s = xsit();
    CVyxXUsek* a = usek(*s, {0, 0}, {0.0001, 0});
    ASSERT_TRUE(a);
    EXPECT_EQ(s->GetUzly().size(), 1u);
    // Both ends round to (0, 0), and the node holds one entry for each end. Removing the segment
    // has to take out both, or the node would not become empty and would stay.
    EXPECT_EQ(a->GetZacatek()->GetUseky().size(), 2u);
    s->SmazUsek(a);
    EXPECT_TRUE(s->GetUzly().empty());
}

TEST_F(XSiteTest, RemovingASegmentANodeDoesNotListFails)
{
    auto s = xsit();
    CVyxXUsek* a = usek(*s, {0, 0}, {10, 0});
    CVyxXUsek* b = usek(*s, {20, 0}, {30, 0});
    // Segment b belongs to other nodes. The call must report that instead of passing over it,
    // because it means that nodes and segments no longer agree.
    EXPECT_EQ(zpravaVyjimky([&] { a->GetZacatek()->OdeberUsek(b); }),
              "Pokus o vymazání neexistujícího úseku z odkazů uzlu");
}

TEST_F(XSiteTest, EmptyWhenTheSetOrTheMapIsEmpty)
{
    auto s = xsit();
    EXPECT_TRUE(s->IsPrazdny());
    usek(*s, {0, 0}, {1, 0});
    EXPECT_FALSE(s->IsPrazdny());
}

TEST_F(XSiteTest, HeightOfThePipe)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Test XS", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(14, &p));
    p->NastavRozmery(400.0f, 20.0f);
    auto s = xsit();
    // Material, profile and depth are set before the segment is made, because a new segment takes
    // them from its network at that moment.
    s->PriradMaterial(m);
    s->PriradProfil(p);
    s->SetHloubka(1.5);
    CVyxXUsek* u = usek(*s, {0, 0}, {10, 0});
    ASSERT_EQ(u->GetProfil(), p);

    CVyxTer teren(projekt.get(), {4, 0});
    teren.SetVyska(0, 200.0, 4);
    // The outer diameter is 400 + 2 * 20 = 440 mm, or 0.44 m. Type 0 takes off all of it, type 1
    // half, type 2 nothing, which gives 198.06, 198.28 and 198.5. Type 3 has no meaning and gives
    // -1000, the mark for no height.
    struct Pripad {
        int32_t typ;
        double ocekavano;
    } pripady[] = {{0, 200.0 - 1.5 - 0.44}, {1, 200.0 - 1.5 - 0.22}, {2, 200.0 - 1.5}, {3, -1000.0}};
    for (const auto& c : pripady) {
        u->SetTypHloubky(c.typ);
        EXPECT_NEAR(u->GetVyska(teren), c.ocekavano, 1e-9) << c.typ;
    }
    // One node height alone is not enough; both ignore the terrain.
    u->GetZacatek()->SetVyska(100.0);
    u->SetTypHloubky(2);
    EXPECT_NEAR(u->GetVyska(teren), 198.5, 1e-9);
    u->GetKonec()->SetVyska(110.0);
    // The point lies 4 of 10 along the segment, so 100 + 0.4 * 10 = 104; depth and pipe size play
    // no part.
    EXPECT_NEAR(u->GetVyska(teren), 104.0, 1e-9);
}

TEST_F(XSiteTest, HeightFromTheFirstSetLayerOrNone)
{
    auto s = xsit();
    s->SetVrstvaTerenu(1);
    CVyxXUsek* u = usek(*s, {0, 0}, {10, 0});
    u->SetTypHloubky(2);
    u->SetHloubka(1.0);
    CVyxTer teren(projekt.get(), {4, 0});
    teren.SetVyska(2, 150.0, 4);
    teren.SetVyska(3, 160.0, 4);
    // The network's layer 1 is not set yet, so the first set one, layer 2, stands in: 150 - 1 =
    // 149. Once layer 1 has a height it wins, although it was set last: 120 - 1 = 119.
    EXPECT_DOUBLE_EQ(u->GetVyska(teren), 149.0);
    teren.SetVyska(1, 120.0, 4);
    EXPECT_DOUBLE_EQ(u->GetVyska(teren), 119.0);
    CVyxTer prazdny(projekt.get(), {4, 0});
    // Takes away earlier output, so that the text compared below can only come from the next call.
    host.commandLine().takeNew();
    EXPECT_EQ(u->GetVyska(prazdny), -1000.0);
    EXPECT_EQ(host.commandLine().takeNew(), L"Nelze spočíst výšku stávající sítě - není definován terén");
}

TEST_F(XSiteTest, Interpolation)
{
    // The share is the distance to the first point over the sum of both distances: 2.5 / 10 gives
    // 12.5, and (5, 5) is equally far from both ends, which gives 15. Points closer than the
    // tolerance 1e-5 have no direction: equal heights are returned as they are, different ones
    // give -1000.
    struct Pripad {
        cad::Point2d p1;
        double h1;
        cad::Point2d p2;
        double h2;
        cad::Point2d p;
        double ocekavano;
    } pripady[] = {
        {{0, 0}, 10, {10, 0}, 20, {0, 0}, 10},
        {{0, 0}, 10, {10, 0}, 20, {2.5, 0}, 12.5},
        {{0, 0}, 10, {10, 0}, 20, {5, 5}, 15},   // off the line: by the two distances
        {{3, 3}, 7, {3, 3}, 7, {9, 9}, 7},
        {{3, 3}, 7, {3, 3.000001}, 8, {9, 9}, -1000},
    };
    for (const auto& c : pripady)
        EXPECT_NEAR(InterpolujVysku(c.p1, c.h1, c.p2, c.h2, c.p, 1e-5), c.ocekavano, 1e-9);
    host.commandLine().takeNew();
    InterpolujVysku({1, 1}, 1, {1, 1}, 2, {0, 0}, 1e-5);
    EXPECT_EQ(host.commandLine().takeNew(), L"Nelze iterpolovat z identických bodů!!");
}

TEST_F(XSiteTest, ANetworkWithoutKindBecomesWaterEvenWhenTheWarningIsOff)
{
    for (bool vypnuto : {false, true}) {
        auto s = xsit(0);
        s->SetPriznaky(0x1F1);
        if (vypnuto) {
            // With a remembered answer no question is asked, so none is queued here; the kind must
            // be set all the same.
            nastaveni.ZapamatujOdpoved(13, 0x81);
        } else {
            prompter->answer(ui::IdOk, false, L"Stávající síť X nemá nastaven typ, bude implicitně nastaven typ VODOVOD");
            s->ZmenNazev(L"X");
        }
        s->ZkontrolujTypSite();
        EXPECT_EQ(*s->GetTypSite(), 8);
        // Going from 0x1F1 to 0x131 clears the bits 0x40 and 0x80 and leaves the others as they
        // were.
        EXPECT_EQ(s->GetPriznaky(), 0x131);
        // In the first round this proves that the warning was really shown, since its queued
        // answer has been used up.
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }
}

TEST_F(XSiteTest, SlotsWithoutMeaningRefuse)
{
    auto s = xsit();
    CVyxXUsek* u = usek(*s, {0, 0}, {1, 0});
    CVyxXUzel* n = u->GetZacatek();
    // The refusals never look at their arguments.
    alignas(64) static char prazdne[4096] = {};
    auto& volby = *reinterpret_cast<VolbyVystupu*>(prazdne);
    auto& souhrn = *reinterpret_cast<SouhrnDelek*>(prazdne);
    auto& proud = *reinterpret_cast<std::wostream*>(prazdne);
    auto& rez = *reinterpret_cast<CVyxRez*>(prazdne);
    struct Pripad {
        std::function<void()> volani;
        const char* text;
    } pripady[] = {
        {[&] { s->GetSit(); }, "GetSit pro CVyxXSit nelze"},
        {[&] { u->GetSit(); }, "GetSit pro CVyxXUsek nelze"},
        {[&] { n->GetSit(); }, "GetSit pro CVyxUzel nelze"},
        {[&] { u->GetTrasa(); }, "CVyxXUsek nemá parent Trasu"},
        {[&] { n->GetTrasa(); }, "CVyxUzel nemá parent Trasu"},
        {[&] { wchar_t b[8]; u->GetName(b, 8); }, "CVyxXUsek nemá předefinovanou metodu GetName"},
        {[&] { wchar_t b[8]; n->GetName(b, 8); }, "CVyxXUzel nemá předefinovanou metodu GetName"},
        {[&] { static_cast<const CVyxObj*>(u)->GetName(); }, "Objekt nemá předefinovnaou metodu GetName"},
        {[&] { s->GetTer({0, 0}); }, "GetTer pro CVyxXSit nelze"},
        {[&] { u->GetTer({0, 0}); }, "GetTer pro CVyxXUsek nelze"},
        {[&] { s->UkazVRezu(false, 0); }, "UkazVRezu pro CVyxXSit nelze"},
        {[&] { u->UkazVRezu(false, 0); }, "UkazVRezu pro CVyxXUsek nelze"},
        {[&] { s->VykresliRez(0, 0); }, "Nelze vykreslit stávající síť"},
        {[&] {
             s->PopisVSituaci(*reinterpret_cast<cad::BlockTableRecord*>(prazdne), *reinterpret_cast<MapyPopisu*>(prazdne), 0, 0);
         },
         "PopisVSituaci pro CVyxXSit nelze"},
        {[&] { s->SouradniceDoAcadu(volby, *reinterpret_cast<CVyxTabulka*>(prazdne)); },
         "SouradniceDoAcadu pro CVyxXSit nelze"},
        {[&] { s->SouradniceDoCsv(volby, proud); }, "SouradniceDoCsv pro CVyxXSit nelze"},
        {[&] { s->TrasyDoCsv(volby, proud, souhrn, false); }, "TrasyDoCsv pro CVyxXSit nelze"},
        {[&] { s->VykopyDoCsv(volby, proud, false); }, "VykopyDoCsv pro CVyxXSit nelze"},
        {[&] { s->SachtyDoCsv(volby, proud, false); }, "SachtyDoCsv pro CVyxXSit nelze"},
        {[&] { s->RegenerujNiveletyPripojek(false, false); }, "RegenerujNiveletyPripojek pro CVyxXSit nelze"},
        {[&] { s->PrejmenujPripojky(0, L"", 0); }, "PrejmenujPripojky - Pro XSit nelze volat"},
        {[&] { s->IsOwnId(0); }, "IsOwnId pro CVyxXSit nelze"},
        {[&] { s->NastavHodnotyRezu(rez, 0); }, "NastavHodnotyRezu pro CVyxXSit nelze"},
        {[&] { s->NastavHloubkuNivelety(0, 0, nullptr, nullptr); }, "NastavHloubkuNivelety pro CVyxXSit nelze"},
        {[&] { s->NastavSklonNivelety(0, false, 0, nullptr, nullptr); }, "NastavSklonNivelety pro CVyxXSit nelze"},
        {[&] { s->AutoSR(); }, "AutoSR pro CVyxXSit nelze"},
    };
    for (const auto& c : pripady)
        EXPECT_EQ(zpravaVyjimky(c.volani), c.text);
    // The network itself returns null here, while its segments and nodes throw for the same
    // question.
    EXPECT_EQ(s->GetTrasa(), nullptr);
    EXPECT_EQ(u->GetBaseCont(), s.get());
    EXPECT_EQ(n->GetBaseCont(), s.get());
    EXPECT_EQ(u->GetParent(), s.get());
    EXPECT_EQ(n->GetParent(), s.get());
}

TEST_F(XSiteTest, SegmentsAnswerForTheirNetwork)
{
    // Water answers no to both questions, so neither answer may be taken as the opposite of the
    // other.
    struct Pripad {
        int32_t druh, podtyp;
        bool gravitacni, tlakova;
    } pripady[] = {{1, 0, true, false}, {4, 2, false, true}, {8, 0, false, false}};
    for (const auto& c : pripady) {
        auto s = xsit(c.druh);
        s->SetPodtypSite(c.podtyp);
        CVyxXUsek* u = usek(*s, {0, 0}, {1, 0});
        EXPECT_EQ(*u->GetTypSite(), c.druh);
        EXPECT_EQ(u->GetPodtypSite(), c.podtyp);
        EXPECT_EQ(u->IsGravitacni(), c.gravitacni);
        EXPECT_EQ(u->IsTlakova(), c.tlakova);
        EXPECT_EQ(s->IsGravitacni(), c.gravitacni);
    }
}

TEST_F(XSiteTest, RecordByteForByte)
{
    auto s = xsit(16);
    s->ZmenNazev(L"X");
    s->SetPodtypSite(1);
    s->SetTypHloubky(1);
    s->SetHloubka(1.25);
    s->SetVrstvaTerenu(1);
    s->SetPriznaky(0x131);
    CVyxXUsek* u = usek(*s, {1, 2}, {3, 4});
    u->SetHloubka(0.75);
    u->SetTypHloubky(2);
    u->GetKonec()->SetVyska(250.5);

    // The segment count stands before the node count, although the nodes themselves come first.
    // The indexes in nodes and segments follow the written order, so a fixed order is what makes
    // the bytes repeatable.
    Zaznam z = zahlavi();
    z.b(5).qw(1).qw(2);
    // Nodes in plan order (x, then y), segments by their end points.
    z.raw(uzel(2, 1, 2, -1000.0, {1}).data());
    z.raw(uzel(2, 3, 4, 250.5, {1}).data());
    z.raw(usekZaznam(1, 2, 0.75, 2).data());
    // The tail holds kind, subtype, depth type, the GetTypNivelety value, depth, terrain layer and
    // flags. The 2 was not set above; it is the value a network starts with.
    z.w(16).dw(1).b(1).b(2).d(1.25).b(1).w(0x131);
    const std::string zapsano = zapis(*s);
    EXPECT_EQ(zapsano, z.data());

    auto znovu = nacti(zapsano);
    EXPECT_EQ(znovu->GetNazev(), L"X");
    EXPECT_EQ(*znovu->GetTypSite(), 16);
    EXPECT_EQ(znovu->GetPodtypSite(), 1);
    EXPECT_EQ(znovu->GetTypHloubky(), 1);
    EXPECT_EQ(znovu->GetHloubka(), 1.25);
    EXPECT_EQ(znovu->GetVrstvaTerenu(), 1);
    ASSERT_EQ(znovu->GetUseky().size(), 1u);
    const CVyxXUsek* v = *znovu->GetUseky().begin();
    EXPECT_EQ(v->GetZacatek()->GetBod(), cad::Point2d(1, 2));
    EXPECT_EQ(v->GetKonec()->GetBod(), cad::Point2d(3, 4));
    EXPECT_EQ(v->GetKonec()->GetVyska(), 250.5);
    EXPECT_EQ(v->GetHloubka(), 0.75);
    EXPECT_EQ(v->GetTypHloubky(), 2);
    // Writing the loaded network again must give the same bytes, which shows that loading loses
    // nothing the record holds.
    EXPECT_EQ(zapis(*znovu), zapsano);
}

// Older tails: the fields a version lacks keep the reading defaults; a one-byte flags
// value with 0x1 or 0x2 gets 0x100.
TEST_F(XSiteTest, OlderNetworkRecords)
{
    // Version 2 adds flags of one byte, version 3 widens the kind from one byte to two, and
    // version 4 adds the GetTypNivelety value. So versions 0 and 1 keep the default flags 0x131,
    // while the byte 0x2 becomes 0x2 + 0x100 = 0x102.
    struct Pripad {
        uint8_t verze;
        int32_t priznaky, typNivelety;
    } pripady[] = {{0, 0x131, 2}, {1, 0x131, 2}, {2, 0x102, 2}, {3, 0x102, 2}, {4, 0x102, 1}};
    for (const auto& c : pripady) {
        Zaznam z = zahlavi();
        z.b(c.verze).qw(2).qw(3);
        // One record mixes node versions 1 and 2, so each node has to be read by its own version
        // byte and not by that of the network.
        z.raw(uzel(1, 0, 0, 5.0, {1}).data());
        z.raw(uzel(2, 10, 0, -1000.0, {1, 2}).data());
        z.raw(uzel(2, 10, 10, -1000.0, {2}).data());
        z.raw(usekZaznam(1, 2, 1.0, 0).data());
        z.raw(usekZaznam(2, 3, 1.0, 1).data());
        if (c.verze >= 3)
            z.w(8);
        else
            z.b(8);
        z.dw(0).b(2);
        if (c.verze >= 4)
            z.b(1);
        z.d(1.5).b(0);
        if (c.verze >= 2)
            z.b(0x2);
        auto s = nacti(z.data());
        EXPECT_EQ(*s->GetTypSite(), 8) << int(c.verze);
        EXPECT_EQ(s->GetTypHloubky(), 2);
        EXPECT_EQ(s->GetTypNivelety(), c.typNivelety);
        EXPECT_EQ(s->GetHloubka(), 1.5);
        EXPECT_EQ(s->GetPriznaky(), c.priznaky) << int(c.verze);
        EXPECT_EQ(s->GetUseky().size(), 2u);
        EXPECT_EQ(s->GetUzly().size(), 3u);
        ASSERT_NE(s->NajdiUzel({0, 0}), nullptr);
        EXPECT_EQ(s->NajdiUzel({0, 0})->GetVyska(), 5.0);   // the byte of version 1 skipped
        EXPECT_EQ(s->NajdiUzel({10, 0})->GetUseky().size(), 2u);
    }
}

TEST_F(XSiteTest, DamagedRecordsFailClearly)
{
    // The counts are passed apart from the contents, segments first, so that a record can claim
    // more than it holds.
    auto zaznam = [](uint8_t verze, Zaznam uzly, Zaznam useky, uint64_t nS, uint64_t nN) {
        Zaznam z = zahlavi();
        z.b(verze).qw(nS).qw(nN).raw(uzly.data()).raw(useky.data());
        z.w(8).dw(0).b(0).b(2).d(1.0).b(0).w(0x131);
        return z.data();
    };
    const Zaznam dvaUzly = Zaznam().raw(uzel(2, 0, 0, -1000, {1}).data()).raw(uzel(2, 1, 0, -1000, {1}).data());
    const Zaznam jedenUsek = usekZaznam(1, 2, 1.0, 0);
    const std::string dobry = zaznam(5, dvaUzly, jedenUsek, 1, 2);
    // The undamaged record has to load first, so that each failure below comes from the one thing
    // changed in it.
    ASSERT_NO_THROW(nacti(dobry));
    // In order: a version too high for the network, a node and a segment; a segment that names
    // node 3 of 2; a node that names segment 2 of 1; and a node that does not list the segment
    // ending in it.
    struct Pripad {
        std::string data;
        const char* text;
    } pripady[] = {
        {zaznam(6, dvaUzly, jedenUsek, 1, 2), TEXT_VYSSI_VERZE},
        {zaznam(5, Zaznam().raw(uzel(3, 0, 0, 0, {}).data()), {}, 0, 1), TEXT_VYSSI_VERZE},
        {zaznam(5, dvaUzly, Zaznam().b(5).b(0).b(0).b(1).b(1).b(2), 1, 2), TEXT_VYSSI_VERZE},
        {zaznam(5, dvaUzly, usekZaznam(1, 3, 1.0, 0), 1, 2), "Index při serializaci nenalezen v mapě uzlů"},
        {zaznam(5, Zaznam().raw(uzel(2, 0, 0, -1000, {1}).data()).raw(uzel(2, 1, 0, -1000, {2}).data()), jedenUsek,
                1, 2),
         "Index při serializaci nenalezen v mapě úseků"},
        {zaznam(5, Zaznam().raw(uzel(2, 0, 0, -1000, {1}).data()).raw(uzel(2, 1, 0, -1000, {}).data()), jedenUsek,
                1, 2),
         "Nekonzistentní odkazy uzlů stávající sítě"},
    };
    for (const auto& c : pripady)
        EXPECT_EQ(zpravaVyjimky([&] { nacti(c.data); }), c.text);
    // Every truncation is the archive's end of file, and nothing leaks or dangles.
    for (std::size_t n = 0; n < dobry.size(); ++n)
        EXPECT_THROW(nacti(dobry.substr(0, n)), os::ArchiveError) << n;
    // A count far beyond the data ends at the data's end, not in an allocation.
    const std::string mnoho = zaznam(5, dvaUzly, {}, 1, uint64_t(1) << 30);
    // The tail is 2 + 4 + 1 + 1 + 8 + 1 + 2 = 19 bytes. Without it the data ends right after the
    // two nodes, and reading the third of the claimed 2^30 must meet the end.
    EXPECT_THROW(nacti(mnoho.substr(0, mnoho.size() - 19)), os::ArchiveError);
}

// Two node records at one point (a damaged file) become one node; an equal second
// segment is dropped.
TEST_F(XSiteTest, DuplicatesOfADamagedFileMerge)
{
    Zaznam z = zahlavi();
    z.b(5).qw(2).qw(3);
    z.raw(uzel(2, 0, 0, -1000, {1, 2}).data());
    z.raw(uzel(2, 5, 0, -1000, {1}).data());
    // 5.0001 rounds to 5.000, so this third record falls on the second node. Index 3 must still
    // lead to the merged node, which makes the second segment a repeat of the first, and its entry
    // has to leave the node at (0, 0) too.
    z.raw(uzel(2, 5.0001, 0, -1000, {2}).data());
    z.raw(usekZaznam(1, 2, 1.0, 0).data());
    z.raw(usekZaznam(1, 3, 1.0, 0).data());
    z.w(8).dw(0).b(0).b(2).d(1.0).b(0).w(0x131);
    auto s = nacti(z.data());
    EXPECT_EQ(s->GetUseky().size(), 1u);
    EXPECT_EQ(s->GetUzly().size(), 2u);
    for (auto& [bod, n] : s->GetUzly())
        EXPECT_EQ(n->GetUseky().size(), 1u);
}

} // namespace

namespace {

class XSiteZoomTest : public XSiteTest {
protected:
    const host::View& pohled() { return host.documents().currentDocument().view(); }
};

TEST_F(XSiteZoomTest, ZoomToASegmentDoesNotDependOnItsDirection)
{
    auto s = xsit();
    CVyxXUsek* tam = usek(*s, {100, 20}, {40, 60});
    tam->ZoomNaUsek(5);
    // Centre and height are kept as values, because the next zoom changes the view that pohled
    // returns.
    const cad::Point3d stred = pohled().centre();
    const double vyska = pohled().height();
    // The centre is ((100 + 40) / 2, (20 + 60) / 2), and the height is 60 - 20 plus the margin of
    // 5 on both sides, so 50.
    EXPECT_EQ(stred, cad::Point3d(70, 40, 0));
    EXPECT_DOUBLE_EQ(vyska, 40 + 2 * 5);
    auto s2 = xsit();
    CVyxXUsek* zpet = usek(*s2, {40, 60}, {100, 20});
    zpet->ZoomNaUsek(5);
    EXPECT_EQ(pohled().centre(), stred);
    EXPECT_DOUBLE_EQ(pohled().height(), vyska);
}

TEST_F(XSiteZoomTest, ABadZoomWindowLeavesTheView)
{
    // A valid window first, to have a known view that the refused calls must leave alone.
    ZoomOknoSOkrajem({10, 10}, {30, 20}, 0);
    const cad::Point3d stred = pohled().centre();
    // Equal corners make a window without size, at the origin or elsewhere, and the margin of 3
    // does not make it valid. Each round has to use up its own warning.
    for (auto rohy : {std::pair{cad::Point2d(0, 0), cad::Point2d(0, 0)}, std::pair{cad::Point2d(5, 5), cad::Point2d(5, 5)}}) {
        prompter->answer(ui::IdOk, false, L"Chybně nastavené zoomovací údaje");
        ZoomOknoSOkrajem(rohy.first, rohy.second, 3);
        EXPECT_EQ(pohled().centre(), stred);
    }
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

TEST_F(XSiteZoomTest, ShowingANodeAndASegmentMarksThem)
{
    auto s = xsit();
    CVyxXUsek* u = usek(*s, {0, 0}, {50, 0});
    // The lists of temporary graphics are shared, so leftovers of other tests must go before the
    // sizes are compared; the same call at the end clears up for the next test.
    SmazDocasnouGrafiku(true, true);
    u->UkazVSituaci(false, 3);
    ASSERT_EQ(DocasneUsecky.size(), 1u);
    EXPECT_EQ(DocasneUsecky[0].Barva, 3);
    EXPECT_EQ(DocasneUsecky[0].Tloustka, 50);
    u->GetKonec()->UkazUzel(2);
    ASSERT_EQ(DocasneRamecky.size(), 1u);
    EXPECT_EQ(DocasneRamecky[0].Stred, cad::Point2d(50, 0));
    EXPECT_EQ(pohled().centre(), cad::Point3d(50, 0, 0));
    SmazDocasnouGrafiku(true, true);
}

} // namespace

namespace {

TEST_F(XSiteTest, ANewNetworkTakesTheDefaultsOfItsKind)
{
    // A pressure sewer keeps its kind's depth defaults, as a designed one does, and takes
    // the material of a water main.
    struct Pripad {
        int32_t druh, podtyp, druhMaterialu;
    };
    for (const Pripad& c : {Pripad{1, 0, 1}, Pripad{8, 0, 8}, Pripad{16, 0, 16}, Pripad{1, 1, 8}}) {
        const int32_t druh = c.druh;
        CVyxXSit s(projekt.get(), L"N", druh, c.podtyp);
        const ParametrySite& p = DejParametrySite(druh);
        EXPECT_EQ(s.GetTypHloubky(), p.typHloubky) << druh;
        EXPECT_DOUBLE_EQ(s.GetHloubka(), double(p.minimalniKryti)) << druh;
        EXPECT_EQ(s.GetTypNivelety(), 2);
        EXPECT_EQ(s.GetPriznaky(), 0x131);
        EXPECT_EQ(s.GetVrstvaTerenu(), 0);
        EXPECT_TRUE(s.IsPrazdny());
        const VychoziMaterialSite& m = DejVychoziMaterial(c.druhMaterialu);
        // The fixture removed the usual default materials, so the search may give null. The
        // network must then have no material either, and the profile is checked only when one was
        // found.
        CVyxMaterial* material = projekt->GetMaterialy().NajdiMaterial(m.material);
        EXPECT_EQ(s.GetMaterial(), material) << druh;
        if (material) {
            ASSERT_NE(s.GetProfil(), nullptr);
            EXPECT_EQ(s.GetProfil(), material->NajdiNejblizsiProfil(m.dn));
        }
    }
    // A new segment takes the network's material, profile and depth.
    CVyxXSit s(projekt.get(), L"N", 8, 0);
    CVyxXUsek* u = usek(s, {0, 0}, {1, 1});
    EXPECT_EQ(u->GetMaterial(), s.GetMaterial());
    EXPECT_EQ(u->GetProfil(), s.GetProfil());
    EXPECT_EQ(u->GetHloubka(), s.GetHloubka());
    // The depth type is not taken from the network: water measures to the axis by default, yet a
    // new segment starts with 0.
    EXPECT_EQ(u->GetTypHloubky(), 0);
}

} // namespace

namespace {

TEST_F(XSiteTest, RenameAndDeleteThroughTheProject)
{
    auto* a = new CVyxXSit(projekt.get(), L"A", 8, 0);
    // The project takes the network over as a raw pointer, so the test does not delete it; it goes
    // through Smaz further down.
    projekt->PridejXSit(a);
    auto* b = new CVyxXSit(projekt.get(), L"B", 8, 0);
    projekt->PridejXSit(b);
    usek(*a, {0, 0}, {1, 0});
    // Adding the networks may have left marks, so they are cleared to show what the rename sets by
    // itself.
    projekt->ClearModified(0xFFFFFFFF);
    // The network's own name is no clash, although the map already holds it; "b" below is refused
    // because B has it, whatever the case of the letters.
    EXPECT_TRUE(a->SetName(L"A"));
    EXPECT_FALSE(a->SetName(L"b"));   // names compare as the map does
    EXPECT_EQ(a->GetNazev(), L"A");
    EXPECT_TRUE(a->SetName(L"C"));
    EXPECT_EQ(projekt->GetZmeny() & ZMENA_NAZVY, uint32_t(ZMENA_NAZVY));
    // The name is the map's key, so a rename has to move the entry: C must be found and A must be
    // gone.
    ASSERT_EQ(projekt->GetXSite().count(std::wstring_view(L"C")), 1u);
    EXPECT_EQ(projekt->GetXSite().count(std::wstring_view(L"A")), 0u);

    b->Smaz();
    EXPECT_EQ(projekt->GetXSite().size(), 1u);
    a->Smaz();   // the segments and nodes go with it; no designed network is left either
    EXPECT_TRUE(projekt->GetXSite().empty());
    // The emptied project keeps its marks: its file may still hold the networks.
    EXPECT_EQ(projekt->GetZmeny() & 0x2FF, uint32_t(ZMENA_NAZVY | ZMENA_XSITE));

    // It knows the project but was never added to it, so Smaz has nothing to remove and must
    // refuse.
    CVyxXSit cizi(projekt.get(), L"D", 8, 0);
    EXPECT_EQ(zpravaVyjimky([&] { cizi.Smaz(); }), "Pokus o smazání neexistující sítě");
}

} // namespace

namespace {

// A network without a kind whose material lacks the file's size still saves.
TEST_F(XSiteTest, AMaterialWithoutProfileSavesForANetworkWithoutKind)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Bez profilu", m));
    m->SetId(9);
    // Kind 0 stands in no kind table, and lookups of an unknown kind throw, so saving must not ask
    // for the default size of this network's kind.
    auto s = xsit(0);
    s->ZmenNazev(L"X");
    s->PriradMaterial(m);
    // Without this the test would not reach the case it is about: a material with no profile
    // chosen.
    ASSERT_EQ(s->GetProfil(), nullptr);
    std::string zapsano;
    ASSERT_NO_THROW(zapsano = zapis(*s));
    auto znovu = nacti(zapsano);
    EXPECT_EQ(znovu->GetMaterial(), m);
    EXPECT_EQ(zapis(*znovu), zapsano);
}

} // namespace

namespace {

// The network's kind defaults come after its segments in the record; segments without a
// material take them too, so a saved network reads back the same.
TEST_F(XSiteTest, SegmentsWithoutMaterialTakeTheDefaultsTheNetworkGetsOnLoad)
{
    const std::wstring puvodni = DejVychoziMaterial(8).material;
    CVyxMaterial* material = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Voda XS", material));
    // The material gets a profile of the default size, so that loading can find a profile along
    // with the material.
    ASSERT_TRUE(material->PridejProfil(DejVychoziMaterial(8).dn));
    NastavVychoziMaterial(8, L"Voda XS");
    // Puts the shared table back on the way out, even when an ASSERT ends the test early. The old
    // name was copied above, before it was replaced.
    struct Vrat {
        std::wstring nazev;
        ~Vrat() { NastavVychoziMaterial(8, nazev); }
    } vrat{puvodni};
    Zaznam z = zahlavi();
    z.b(5).qw(1).qw(2);
    z.raw(uzel(2, 0, 0, -1000, {1}).data()).raw(uzel(2, 1, 0, -1000, {1}).data());
    // Neither the network's head nor this segment names a material, and the kind that decides the
    // default is read only in the tail. So the segment has to be given its material after the
    // whole record has been read.
    z.raw(usekZaznam(1, 2, 1.0, 0).data());
    z.w(8).dw(0).b(0).b(2).d(1.0).b(0).w(0x131);
    auto s = nacti(z.data());
    EXPECT_EQ(s->GetMaterial(), material);
    ASSERT_EQ(s->GetUseky().size(), 1u);
    EXPECT_EQ((*s->GetUseky().begin())->GetMaterial(), material);
    EXPECT_EQ((*s->GetUseky().begin())->GetProfil(), s->GetProfil());
    // The first save now holds the materials outright; reading and saving it once more must change
    // nothing.
    const std::string prvni = zapis(*s);
    EXPECT_EQ(zapis(*nacti(prvni)), prvni);
}

} // namespace
