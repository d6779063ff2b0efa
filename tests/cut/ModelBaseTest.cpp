#include "ModelFixture.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "host/Editor.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <set>
#include <vector>

using namespace modeltest;

namespace {

// A pipe-like object that is not a container, as a section is: everything comes from the
// owner.
class Kus : public CVyxBaseUsek {
public:
    explicit Kus(CVyxBaseUsek* parent, uint32_t druh = ccUsek) : CVyxBaseUsek(parent, druh) {}
    using CVyxObj::GetBaseCont;
    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    using CVyxObj::GetName;
    CVyxBaseSit* GetSit() override { return GetParent()->GetSit(); }
    CVyxTrasa* GetTrasa() override { return GetParent()->GetTrasa(); }
    CVyxBaseCont* GetBaseCont() override { return GetParent()->GetBaseCont(); }
    void GetName(wchar_t*, std::size_t) const override {}
    CVyxTer* GetTer(const cad::Point2d& p) override { return GetParent()->GetTer(p); }
    const int32_t* GetTypSite() const override { return GetParent()->GetTypSite(); }
    int32_t GetPodtypSite() const override { return GetParent()->GetPodtypSite(); }
    void UkazVSituaci(bool, int) override {}
    void UkazVRezu(bool, int) override {}
    bool IsGravitacni() const override { return false; }
    bool IsTlakova() const override { return false; }
};

// A route whose points are its name's letters: the walk's order and stop are the
// container's business.
class PismennaTrasa : public CVyxTrasa {
public:
    PismennaTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predpona)
        : CVyxTrasa(sit, nazev, predpona)
    {
    }
    bool ProjdiBody(fceBaseBod& fce, uint32_t navstevy) override
    {
        s_navstevy.push_back(navstevy);
        for (wchar_t c : GetNazev()) {
            s_navstivene.push_back(c);
            if (!fce(nullptr))
                return false;
        }
        return true;
    }
    static inline std::wstring s_navstivene;
    static inline std::vector<uint32_t> s_navstevy;
};

struct Pocitadlo : CVyxBaseUsek::fceBaseBod {
    int volani = 0;
    int stop = 1000;
    bool operator()(CVyxBod*) override { return ++volani < stop; }
};

std::vector<std::wstring> jmenaPotomku(const CVyxBaseCont& c)
{
    std::vector<std::wstring> v;
    for (const auto& [nazev, potomek] : c.GetPotomci())
        v.push_back(*nazev);
    return v;
}

} // namespace

class ModelBase : public ModelTest {};

TEST_F(ModelBase, DowncastFollowsTheKindWord)
{
    CVyxSit* s = sit(L"Vodovod");
    CVyxTrasa* t = trasa(s, L"Řad A");
    auto* p = new CVyxPripojka(s, L"Přípojka 1", L"");
    s->PridejTrasu(p);

    EXPECT_EQ(PretypujObj<CVyxCut>(projekt.get()), projekt.get());
    EXPECT_EQ(PretypujObj<CVyxSit>(s), s);
    EXPECT_EQ(PretypujObj<CVyxTrasa>(t), t);
    EXPECT_EQ(PretypujObj<CVyxPripojka>(p), p);
    // A connection's kind chooses the connection class, not its route base.
    EXPECT_EQ(PretypujObj<CVyxTrasa>(p), nullptr);
    EXPECT_EQ(PretypujObj<CVyxSit>(t), nullptr);

    // A kind bit that names another class than the object's: the checked cast gives none.
    CVyxTrasa falesna(s, ccSit);
    EXPECT_EQ(PretypujObj<CVyxSit>(&falesna), nullptr);
    EXPECT_EQ(PretypujObj<CVyxTrasa>(&falesna), nullptr);

    CVyxTrasa bezDruhu(s, 0);
    EXPECT_EQ(messageOf([&] { PretypujObj<CVyxTrasa>(&bezDruhu); }), "Neznámá odvozená třída z CVyxObj");

    // The first bit in the fixed order decides (0x10 before 0x8, 0x4000 before 0x20).
    struct Case { uint32_t druh; uint32_t trida; };
    const Case cases[] = {{0x18, ccPripojka}, {0x4020, ccArcUsek}, {0x2000, ccChranicka}, {0x1001, ccCut},
                          {0x300, ccXisNew}, {0x80, ccDruhyTerBod}};
    for (const Case& c : cases) {
        Kus k(t, c.druh);
        EXPECT_EQ(TridaObjektu(&k), c.trida) << std::hex << c.druh;
    }
}

TEST_F(ModelBase, ChildrenInNaturalNameOrder)
{
    CVyxSit* s = sit(L"Síť");
    for (const wchar_t* n : {L"A10", L"A2", L"a3", L"B1", L"A1"})
        trasa(s, n);
    EXPECT_EQ(jmenaPotomku(*s), (std::vector<std::wstring>{L"A1", L"A2", L"a3", L"A10", L"B1"}));
    EXPECT_EQ(s->GetPocet(), 5);
    EXPECT_EQ(s->NajdiPotomka(L"b1"), s->NajdiPotomka(L"B1"));
    EXPECT_NE(s->NajdiPotomka(L"B1"), nullptr);
}

TEST_F(ModelBase, RenamingAChild)
{
    CVyxSit* s = sit(L"Síť");
    CVyxTrasa* a = trasa(s, L"Abc");
    CVyxTrasa* b = trasa(s, L"B");
    projekt->ClearModified(0xFFFFFFFF);
    s->ClearModified(0xFFFFFFFF);

    struct Case {
        const wchar_t* nazev;
        bool vysledek;
        const wchar_t* jmenoPo;
        uint32_t zmeny;
    };
    const Case cases[] = {
        {L"Abc", true, L"Abc", 0},       // its own name: nothing changes
        {L"B", false, L"Abc", 0},        // another child's name
        {L"b", false, L"Abc", 0},        // differs only in case: the same key
        {L"ABC", true, L"ABC", 0x010},   // its own name in other case: a rename
        {L"C2", true, L"C2", 0x010},
    };
    for (const Case& c : cases) {
        s->ClearModified(0xFFFFFFFF);
        projekt->ClearModified(0xFFFFFFFF);
        EXPECT_EQ(a->SetName(c.nazev), c.vysledek) << c.nazev;
        EXPECT_EQ(a->GetNazev(), c.jmenoPo) << c.nazev;
        EXPECT_EQ(b->GetNazev(), L"B");
        EXPECT_EQ(s->GetZmeny(), c.zmeny) << c.nazev;
        EXPECT_EQ(projekt->GetZmeny(), c.zmeny) << c.nazev;
        EXPECT_EQ(s->NajdiPotomka(c.jmenoPo), a) << c.nazev;
        EXPECT_EQ(s->GetPocet(), 2);
    }
    EXPECT_EQ(s->NajdiPotomka(L"Abc"), nullptr);
    EXPECT_EQ(jmenaPotomku(*s), (std::vector<std::wstring>{L"B", L"C2"}));
    // A route of this network that is not inserted yet takes a free name directly.
    CVyxTrasa novy(s, L"Nová", L"");
    EXPECT_FALSE(novy.SetName(L"B"));
    EXPECT_TRUE(novy.SetName(L"D"));
    EXPECT_EQ(novy.GetNazev(), L"D");
    EXPECT_EQ(s->GetPocet(), 2);
    // The project takes its name itself.
    EXPECT_TRUE(projekt->SetName(L"Stavba"));
    EXPECT_STREQ(projekt->GetName(), L"Stavba");
}

TEST_F(ModelBase, AddingAndDeletingChildren)
{
    CVyxSit* s = sit(L"Síť");
    CVyxTrasa* a = trasa(s, L"A");
    EXPECT_EQ(a->GetParent(), s);
    EXPECT_EQ(a->GetSit(), s);
    EXPECT_EQ(a->GetBaseCont(), a);

    // A taken name: nothing inserted, the child stays the caller's with its parent.
    CVyxSit* jina = sit(L"Jiná");
    auto dvojnik = std::make_unique<CVyxTrasa>(jina, L"a", L"");
    EXPECT_EQ(messageOf([&] { s->PridejTrasu(dvojnik.get()); }),
              "Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    EXPECT_EQ(dvojnik->GetParent(), jina);
    EXPECT_EQ(s->GetPocet(), 1);

    // Deleting an unknown child changes nothing.
    EXPECT_EQ(messageOf([&] { s->SmazPotomka(dvojnik.get()); }), "Pokus o smazání neexistující trasy");
    EXPECT_EQ(s->GetPocet(), 1);

    CVyxTrasa* b = trasa(s, L"B");
    s->SetModified(0x2 | 0x200 | 0x400);
    s->ClearModified(0x100);
    projekt->ClearModified(0xFFFFFFFF);
    s->SmazPotomka(a);
    EXPECT_NE(s->GetZmeny() & ZMENA_STRUKTURA, 0u) << "a child is left: the deletion is a change";
    projekt->ClearModified(0xFFFFFFFF);
    b->Smaz();   // through the parent
    EXPECT_EQ(s->GetPocet(), 0);
    EXPECT_EQ(s->GetZmeny(), 0x500u) << "the emptied network forgets 0x2FF only (0x100 and 0x400 stay)";
    // The project's file still holds the deleted routes: the project is changed.
    EXPECT_EQ(projekt->GetZmeny(), 0x101u);
}

// Deleting a route, a connection or a network changes the project: a project saved before
// counts as changed afterwards, so closing it asks to save, and the deletion is not lost.
// The project's last network too: its file still holds it, and the project keeps what else
// was changed (a name, the 3D terrains).
TEST_F(ModelBase, DeletingAChildMarksTheProjectChanged)
{
    CVyxSit* s = sit(L"Síť");
    CVyxTrasa* a = trasa(s, L"A");
    trasa(s, L"B");
    CVyxSit* druha = sit(L"Druhá");
    trasa(druha, L"C");
    const std::function<void()> mazani[] = {
        [&] { a->Smaz(); },
        [&] { s->SmazPotomka(s->NajdiPotomka(L"B")); },
        [&] { druha->Smaz(); },
        [&] { s->Smaz(); },
    };
    for (const auto& smaz : mazani) {
        projekt->ClearModified(0xFFFFFFFF);
        projekt->SetModified(ZMENA_NAZVY | ZMENA_TERENY3D);
        smaz();
        EXPECT_TRUE(projekt->IsModified());
        EXPECT_EQ(projekt->GetZmeny() & (ZMENA_STRUKTURA | ZMENA_NAZVY | ZMENA_TERENY3D),
                  ZMENA_STRUKTURA | ZMENA_NAZVY | ZMENA_TERENY3D);
    }
    EXPECT_TRUE(projekt->GetPotomci().empty());

    // Taken out rather than deleted, the last network leaves the project changed as well.
    std::unique_ptr<CVyxSit> vyjmuta(sit(L"Vyjmutá"));
    projekt->ClearModified(0xFFFFFFFF);
    ASSERT_TRUE(projekt->VyjmiPotomka(vyjmuta.get()));
    EXPECT_TRUE(projekt->GetPotomci().empty());
    EXPECT_NE(projekt->GetZmeny() & ZMENA_STRUKTURA, 0u);
}

TEST_F(ModelBase, ChangeFlagsTravelUpToTheProject)
{
    CVyxSit* s = sit(L"Síť");
    CVyxTrasa* t = trasa(s, L"A");
    Kus usek(t);
    struct Case { uint32_t zmeny; uint32_t ocekavane; };
    const Case cases[] = {{0x001, 0x101}, {0x004, 0x004}, {0x040, 0x140}, {0x020, 0x020}, {0x200, 0x200}};
    for (const Case& c : cases) {
        for (CVyxBaseCont* o : std::initializer_list<CVyxBaseCont*>{projekt.get(), s, t})
            o->ClearModified(0xFFFFFFFF);
        EXPECT_TRUE(usek.SetModified(c.zmeny));   // a non-container passes them on unchanged
        EXPECT_EQ(t->GetZmeny(), c.ocekavane) << std::hex << c.zmeny;
        EXPECT_EQ(s->GetZmeny(), c.ocekavane) << std::hex << c.zmeny;
        EXPECT_EQ(projekt->GetZmeny(), c.ocekavane) << std::hex << c.zmeny;
        EXPECT_EQ(projekt->IsModified(), (c.ocekavane & 0x7F) != 0);
    }
    EXPECT_FALSE(t->SetModified(0));
}

TEST_F(ModelBase, WalkingPointsInNameOrderStopsAtFalse)
{
    CVyxSit* s2 = sit(L"Síť 2");
    CVyxSit* s1 = sit(L"Síť 1");
    trasa<PismennaTrasa>(s2, L"yz");
    trasa<PismennaTrasa>(s1, L"b2");
    trasa<PismennaTrasa>(s1, L"a1");
    PismennaTrasa::s_navstivene.clear();
    PismennaTrasa::s_navstevy.clear();

    Pocitadlo vse;
    EXPECT_TRUE(projekt->ProjdiBody(vse, 0x20));
    EXPECT_EQ(PismennaTrasa::s_navstivene, L"a1b2yz");
    EXPECT_EQ(PismennaTrasa::s_navstevy, (std::vector<uint32_t>{0x20, 0x20, 0x20}));

    PismennaTrasa::s_navstivene.clear();
    Pocitadlo tri;
    tri.stop = 3;
    EXPECT_FALSE(projekt->ProjdiBody(tri, 0x60));
    EXPECT_EQ(tri.volani, 3);
    EXPECT_EQ(PismennaTrasa::s_navstivene, L"a1b");

    CVyxSit* prazdna = sit(L"Prázdná");
    Pocitadlo nic;
    EXPECT_TRUE(prazdna->ProjdiBody(nic, 0x20));
    EXPECT_EQ(nic.volani, 0);
}

TEST_F(ModelBase, NamesIntoBuffers)
{
    CVyxSit* s = sit(L"Řad");
    wchar_t buf[4];
    s->GetName(buf, 4);
    EXPECT_STREQ(buf, L"Řad");
    // The message carries the copy routine's error code (ERANGE).
    EXPECT_EQ(messageOf([&] { s->GetName(buf, 3); }), "Nepodařilo se zkopírovat C type řetězec - chyba:  - 34");
    Kus k(s);
    EXPECT_EQ(messageOf([&] { static_cast<CVyxObj&>(k).GetName(); }), "Objekt nemá předefinovnaou metodu GetName");
}

TEST_F(ModelBase, ObjectIdentity)
{
    DejZdrojIdSite().cas = [] { return POCATEK_ID_SITE + 1000; };
    DejZdrojIdSite().nahodne = [] { return 7; };
    CVyxSit* s = sit(L"Síť");
    EXPECT_EQ(s->GetIdSite(), 1007);
    // 32-bit arithmetic: far in the future the id wraps instead of failing.
    DejZdrojIdSite().cas = [] { return POCATEK_ID_SITE + 0xFFFFFFFFll; };
    DejZdrojIdSite().nahodne = [] { return 2; };
    EXPECT_EQ(NoveIdSite(), 1);
    DejZdrojIdSite() = ZdrojIdSite{[] { return int64_t(0); }, [] { return 0; }};
    EXPECT_EQ(NoveIdSite(), int32_t(uint32_t(-POCATEK_ID_SITE)));

    s->SetIdSite(-5);
    CVyxTrasa* a = trasa(s, L"A");
    CVyxTrasa* b = trasa(s, L"B");
    EXPECT_EQ(a->GetCisloTrasy(), 1);
    EXPECT_EQ(b->GetCisloTrasy(), 2);
    EXPECT_EQ(b->GetId(), IdObjektu(-5, 2));
    EXPECT_EQ(b->GetId(), 0x00000002FFFFFFFBull);

    EXPECT_TRUE(s->IsOwnId(IdObjektu(-5, 77)));
    EXPECT_FALSE(s->IsOwnId(IdObjektu(5, 1)));
    EXPECT_FALSE(b->IsOwnId(IdObjektu(123, 2)));       // route 2 of another network
    EXPECT_FALSE(b->IsOwnId(IdObjektu(-5, 1)));
    EXPECT_TRUE(b->IsOwnId(IdObjektu(-5, 2, 0xFFFF)));  // label bits do not matter
    EXPECT_TRUE(projekt->IsOwnId(IdObjektu(-5, 9)));
    EXPECT_FALSE(projekt->IsOwnId(IdObjektu(6, 9)));
}

TEST_F(ModelBase, BreakPointCounterWrapsAsASignedByte)
{
    CVyxTrasa* t = trasa(sit(L"Síť"), L"A");
    t->SetPocitadloLomu(126);
    EXPECT_EQ(t->DalsiPocitadloLomu(), 127);
    EXPECT_EQ(t->DalsiPocitadloLomu(), -128);
    EXPECT_EQ(t->DalsiPocitadloLomu(), -127);
}

TEST_F(ModelBase, ProjectAndNetworkRefusals)
{
    CVyxSit* s = sit(L"Síť");
    struct Case { std::function<void()> f; const char* text; };
    const Case cases[] = {
        {[&] { projekt->GetSit(); }, "Nelze vrátit parent Sit pro cut"},
        {[&] { projekt->GetParentSit(); }, "Nelze vrátit parent Sit pro cut"},
        {[&] { projekt->IsGravitacni(); }, "CVyxCut nemá specifikace typu sítě)"},
        {[&] { projekt->GetMaterial(); }, "CVyxCut nemá materiál)"},
        {[&] { projekt->GetProfil(); }, "CVyxCut nemá profil)"},
        {[&] { projekt->PrejmenujPripojky(0, L"", 1); }, "PrejmenujPripojky - Pro celý projekt nelze volat"},
        {[&] { projekt->NastavSklonNivelety(0, true, 0, nullptr, nullptr); },
         "NastavSklonNIvelety - Pro celý projekt nelze volat"},
        {[&] { projekt->AutoSR(); }, "AutoSR - Pro celý projekt nelze volat"},
        {[&] { trasa(s, L"T")->NepodporovanaOperace(); }, "Pro CVyxTrasa je irelenvantní"},
        {[&] { s->GetTrasa() ? void() : throw CVyxException("none", 0, ""); }, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.f), c.text);
    EXPECT_FALSE(projekt->PopisTrasyVSituaci(0));
    EXPECT_EQ(projekt->GetTrasa(), nullptr);
    EXPECT_EQ(projekt->GetBaseCont(), projekt.get());
    EXPECT_EQ(projekt->GetTypSite(), nullptr);
    EXPECT_EQ(projekt->GetPodtypSite(), 0);
    EXPECT_TRUE(projekt->IsRozsahZadan());
}

TEST_F(ModelBase, GravityAndPressureByKindAndSubtype)
{
    struct Case { int32_t druh; int32_t podtyp; bool gravitacni; bool tlakova; int8_t popis; };
    const Case cases[] = {
        {SIT_KAN_SPL, 0, true, false, 0}, {SIT_KAN_DEST, 1, false, true, 1},
        {SIT_KAN_JEDN, 2, false, true, 1}, {SIT_VODA, 0, false, false, 1}, {SIT_PLYN, 1, false, false, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        CVyxSit* s = sit(L"S" + std::to_wstring(i++), c.druh, c.podtyp);
        CVyxTrasa* t = trasa(s, L"T");
        EXPECT_EQ(s->IsGravitacni(), c.gravitacni);
        EXPECT_EQ(s->IsTlakova(), c.tlakova);
        EXPECT_EQ(t->IsGravitacni(), c.gravitacni);
        EXPECT_EQ(t->IsTlakova(), c.tlakova);
        EXPECT_EQ(*t->GetTypSite(), c.druh);
        EXPECT_EQ(t->GetPodtypSite(), c.podtyp);
        EXPECT_EQ(t->GetTypPopisu(), c.popis);
    }
}

// ---------------------------------------------------------------- material and profile links

TEST_F(ModelBase, LinksAreRegisteredOncePerHolder)
{
    CVyxMaterial* a = material(L"Test A", {5, 11});
    CVyxMaterial* b = material(L"Test B", {11});
    CVyxSit* s = sit(L"Síť");
    auto k = std::make_unique<Kus>(s);

    auto pocet = [](const CVyxMaterial* m) { return m->DejOdkazy().size(); };
    k->PriradMaterial(a);
    k->PriradMaterial(a);   // unchanged: nothing registered twice
    EXPECT_EQ(pocet(a), 1u);
    k->PriradMaterial(b);
    EXPECT_EQ(pocet(a), 0u);
    EXPECT_EQ(pocet(b), 1u);
    k->PriradProfil(b->NajdiProfil(11));
    EXPECT_TRUE(b->NajdiProfil(11)->JePouzivan());
    k->PriradProfil(a->NajdiProfil(5));
    EXPECT_FALSE(b->NajdiProfil(11)->JePouzivan());
    EXPECT_EQ(a->NajdiProfil(5)->DejOdkazy().size(), 1u);

    k.reset();   // the destructor releases both
    EXPECT_EQ(pocet(b), 0u);
    EXPECT_FALSE(a->NajdiProfil(5)->JePouzivan());

    // A registration the catalogue refuses leaves the old link in place and registered.
    CVyxMaterial* clen = nullptr;
    CVyxBaseUsek::PriradMaterial(clen, a);
    b->PridejOdkaz(&clen);   // a stray registration, as a corrupted list would hold
    EXPECT_EQ(messageOf([&] { CVyxBaseUsek::PriradMaterial(clen, b); }),
              "Předaný odkaz již existuje v seznamu odkazů");
    EXPECT_EQ(clen, a);
    EXPECT_EQ(pocet(a), 1u);
    b->OdeberOdkaz(&clen);
    CVyxBaseUsek::PriradMaterial(clen, nullptr);
    EXPECT_EQ(pocet(a), 0u);
    EXPECT_EQ(pocet(b), 0u);
}

// Holders come and go in any order, beside a holder that keeps no place of its own: after
// every step each register lists exactly the holders that point at its material or
// profile, each once. A register copied and changed behind the holders' backs still lets
// each of them go once the holders are pointed at the copy.
TEST_F(ModelBase, RegistersFollowHoldersInAnyOrder)
{
    CVyxMaterial* a = material(L"Test A", {5});
    CVyxMaterial* b = material(L"Test B", {5});
    CVyxSit* s = sit(L"Síť");
    // Only the pieces below hold links: the copy of the catalogue further on redirects
    // every holder it lists.
    s->PriradProfil(nullptr);
    s->PriradMaterial(nullptr);
    // Each register's entries point at it, no two are alike, and there are as many as
    // holders that hold it.
    auto sedi = [](const auto* cil, const auto& odkazy, std::size_t drzitelu) {
        std::set<const void*> ruzne;
        for (const auto* odkaz : odkazy) {
            if (*odkaz != cil)
                return false;
            ruzne.insert(odkaz);
        }
        return ruzne.size() == odkazy.size() && odkazy.size() == drzitelu;
    };
    const std::vector<std::vector<int>> poradi = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 5, 0, 3, 1, 4}, {3, 0, 4, 1, 5, 2},
    };
    for (const auto& p : poradi) {
        SCOPED_TRACE(::testing::PrintToString(p));
        std::vector<std::unique_ptr<Kus>> kusy;
        CVyxMaterial* cizi = nullptr;
        for (int i = 0; i < 6; ++i) {
            if (i == 3)
                cizi = a->PridejOdkaz(&cizi);
            kusy.push_back(std::make_unique<Kus>(s));
            kusy.back()->PriradMaterial(a);
            kusy.back()->PriradProfil(a->NajdiProfil(5));
        }
        std::size_t naA = 6, naB = 0;
        for (std::size_t krok = 0; krok < p.size(); ++krok) {
            Kus& k = *kusy[std::size_t(p[krok])];
            // Half of them move to the other material, the rest let go.
            if (krok % 2 == 0) {
                k.PriradMaterial(b);
                k.PriradProfil(b->NajdiProfil(5));
                ++naB;
            } else {
                k.PriradProfil(nullptr);
                k.PriradMaterial(nullptr);
            }
            --naA;
            EXPECT_TRUE(sedi(a, a->DejOdkazy(), naA + 1)) << "step " << krok;
            EXPECT_TRUE(sedi(a->NajdiProfil(5), a->NajdiProfil(5)->DejOdkazy(), naA)) << "step " << krok;
            EXPECT_TRUE(sedi(b, b->DejOdkazy(), naB)) << "step " << krok;
            EXPECT_TRUE(sedi(b->NajdiProfil(5), b->NajdiProfil(5)->DejOdkazy(), naB)) << "step " << krok;
        }
        a->OdeberOdkaz(&cizi);
        kusy.clear();
        EXPECT_FALSE(a->JePouzivan());
        EXPECT_FALSE(b->JePouzivan());
        EXPECT_FALSE(b->NajdiProfil(5)->JePouzivan());
    }

    // A copy of the catalogue, then the original's register changes: the holders' places
    // no longer match the copy's order until they are pointed at it.
    std::vector<std::unique_ptr<Kus>> kusy;
    for (int i = 0; i < 5; ++i) {
        kusy.push_back(std::make_unique<Kus>(s));
        kusy.back()->PriradMaterial(a);
        kusy.back()->PriradProfil(a->NajdiProfil(5));
    }
    CVyxSezMaterialu kopie;
    kopie = projekt->GetMaterialy();
    kusy[1]->PriradMaterial(b);
    kusy[1]->PriradMaterial(a);
    kusy[0]->PriradProfil(nullptr);
    kusy[0]->PriradProfil(a->NajdiProfil(5));
    kopie.ObnovOdkazy();
    projekt->GetMaterialy().VymazOdkazy();
    CVyxMaterial* ka = kopie.NajdiMaterial(L"Test A");
    ASSERT_NE(ka, a);
    for (const auto& k : kusy) {
        EXPECT_EQ(k->GetMaterial(), ka);
        EXPECT_EQ(k->GetProfil(), ka->NajdiProfil(5));
    }
    for (int i : {3, 0, 4, 2, 1}) {
        kusy[std::size_t(i)]->PriradProfil(nullptr);
        kusy[std::size_t(i)]->PriradMaterial(nullptr);
    }
    EXPECT_FALSE(ka->JePouzivan());
    EXPECT_FALSE(ka->NajdiProfil(5)->JePouzivan());
}

// A section with its own material (profiles 11 and 14) but no profile, in a route whose
// profile is 16: the route's size number, re-selected in the section's material.
TEST_F(ModelBase, InheritingMaterialAndProfile)
{
    CVyxMaterial* vlastni = material(L"Test vlastní", {11, 14});
    CVyxMaterial* trasovy = material(L"Test trasa", {16});
    CVyxTrasa* t = trasa(sit(L"Síť"), L"A");
    t->PriradMaterial(trasovy);
    t->PriradProfil(trasovy->NajdiProfil(16));
    Kus u(t);
    u.PriradMaterial(vlastni);
    u.SetVlastniMaterial(true);
    u.ZdedMaterialAProfil();
    EXPECT_FALSE(u.IsVlastniMaterial());
    EXPECT_EQ(u.GetMaterial(), vlastni);
    EXPECT_EQ(u.GetProfil(), vlastni->NajdiProfil(14));
    EXPECT_EQ(trasovy->NajdiProfil(16)->DejOdkazy().size(), 1u) << "only the route holds it now";
    EXPECT_EQ(vlastni->NajdiProfil(14)->DejOdkazy().size(), 1u);

    // Nothing of its own: both from the nearest owner that has them.
    Kus prazdny(t);
    prazdny.ZdedMaterialAProfil();
    EXPECT_EQ(prazdny.GetMaterial(), trasovy);
    EXPECT_EQ(prazdny.GetProfil(), trasovy->NajdiProfil(16));

    // A profile between the material's sizes: the next larger one.
    CVyxMaterial* stupne = material(L"Test stupně", {12, 18});
    Kus mezi(t);
    mezi.PriradMaterial(stupne);
    mezi.ZdedMaterialAProfil();
    EXPECT_EQ(mezi.GetProfil(), stupne->NajdiProfil(18));

    // No owner has anything: nothing.
    CVyxSit* holaSit = sit(L"Holá");
    holaSit->PriradProfil(nullptr);
    holaSit->PriradMaterial(nullptr);
    CVyxTrasa* hola = trasa(holaSit, L"B");
    hola->PriradProfil(nullptr);
    hola->PriradMaterial(nullptr);
    Kus nic(hola);
    nic.ZdedMaterialAProfil();
    EXPECT_EQ(nic.GetMaterial(), nullptr);
    EXPECT_EQ(nic.GetProfil(), nullptr);
}

// ---------------------------------------------------------------- records

namespace {
std::string zapisObjekt(CVyxObj& o)
{
    return zapis([&](os::Archive& ar) { o.Serialize(ar); });
}
// Reads the bytes into the object; true when all of them were used.
bool nactiObjekt(CVyxObj& o, const std::string& bajty)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    o.Serialize(ar);
    return ar.position() == bajty.size();
}
// The container part of a route's record alone (the route adds its own after it).
std::string zapisKontejner(CVyxBaseCont& o)
{
    return zapis([&](os::Archive& ar) { o.CVyxBaseCont::Serialize(ar); });
}
bool nactiKontejner(CVyxBaseCont& o, const std::string& bajty)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    o.CVyxBaseCont::Serialize(ar);
    return ar.position() == bajty.size();
}
} // namespace

TEST_F(ModelBase, PipeRecordWrittenByteForByte)
{
    CVyxMaterial* m = material(L"Test R", {11, 14}, 7);
    CVyxMaterial samotny(nullptr, L"Mimo seznam", FILTR_VSE, POPIS_D_X_T);
    samotny.PridejProfil(3);
    CVyxSit* voda = sit(L"Voda", SIT_VODA);
    CVyxSit* tlakova = sit(L"Tlaková", SIT_KAN_SPL, 1);
    CVyxSit* gravitacni = sit(L"Gravitační", SIT_KAN_SPL, 0);

    struct Case {
        const char* co;
        CVyxBaseUsek* rodic;
        CVyxMaterial* material;
        int32_t dn;   // -1: no profile
        bool vlastni;
        bool priznak;
        std::string bajty;
    };
    const Case cases[] = {
        {"material and profile", voda, m, 14, true, true, Bajty().u8(5).b(1).i32(7).i16(14).b(1).u8(1).b(1)},
        {"no material", voda, nullptr, -1, false, false, Bajty().u8(5).b(0).b(0).u8(1).b(0)},
        {"no profile: the kind's default", voda, m, -1, false, true, Bajty().u8(5).b(1).i32(7).i16(11).b(0).u8(1).b(1)},
        {"pressure sewer: water's", tlakova, m, -1, false, true, Bajty().u8(5).b(1).i32(7).i16(11).b(0).u8(1).b(1)},
        {"gravity sewer: its own", gravitacni, m, -1, false, true, Bajty().u8(5).b(1).i32(7).i16(16).b(0).u8(1).b(1)},
        {"not in its list: -1", voda, &samotny, 3, false, true, Bajty().u8(5).b(1).i32(-1).i16(3).b(0).u8(1).b(1)},
    };
    for (const Case& c : cases) {
        Kus k(c.rodic);
        k.PriradMaterial(c.material);
        if (c.dn >= 0)
            k.PriradProfil(c.material->NajdiProfil(c.dn));
        k.SetVlastniMaterial(c.vlastni);
        k.SetPriznak(c.priznak);
        EXPECT_EQ(zapisObjekt(k), c.bajty) << c.co;

        // Read back into a fresh object: the same links, flag and own-material flag.
        Kus zpet(c.rodic);
        EXPECT_TRUE(nactiObjekt(zpet, c.bajty)) << c.co;
        if (c.material == m) {
            EXPECT_EQ(zpet.GetMaterial(), m) << c.co;
            EXPECT_EQ(zpet.GetProfil(), m->NajdiProfil(c.dn >= 0 ? c.dn : int32_t(c.bajty[6]))) << c.co;
        } else {
            EXPECT_EQ(zpet.GetMaterial(), nullptr) << c.co;
        }
        EXPECT_EQ(zpet.IsVlastniMaterial(), c.vlastni) << c.co;
        EXPECT_EQ(zpet.GetPriznak(), c.priznak) << c.co;
        EXPECT_EQ(zapisObjekt(zpet), c.material == &samotny ? Bajty().u8(5).b(0).b(0).u8(1).b(1).str() : c.bajty)
            << c.co;
    }
}

TEST_F(ModelBase, PipeRecordOfEveryVersion)
{
    CVyxMaterial* m = material(L"Test R", {11, 14}, 7);
    CVyxMaterial* jiny = material(L"Test J", {2}, 8);
    CVyxSit* s = sit(L"Voda");
    struct Case {
        const char* co;
        std::string bajty;
        CVyxMaterial* material;
        int32_t dn;
        bool vlastni;
        bool priznak;
    };
    const Case cases[] = {
        {"v5", Bajty().u8(5).b(1).i32(7).i16(14).b(1).u8(1).b(0), m, 14, true, false},
        {"v4: no own-material flag", Bajty().u8(4).b(1).i32(7).i16(11).u8(1).b(0), m, 11, false, false},
        {"v3", Bajty().u8(3).b(1).i32(7).i16(14).u8(1).b(0), m, 14, false, false},
        {"v2: two discarded booleans, no object record", Bajty().u8(2).b(1).i32(7).i16(14).b(1).b(1), m, 14, false, true},
        {"v1: nothing follows", Bajty().u8(1).b(0), nullptr, -1, false, true},
        {"a profile the material lacks", Bajty().u8(5).b(1).i32(7).i16(20).b(0).u8(1).b(1), m, -1, false, true},
        {"no material", Bajty().u8(5).b(0).b(0).u8(1).b(1), nullptr, -1, false, true},
        {"material -1 clears the material", Bajty().u8(5).b(1).i32(-1).i16(14).b(0).u8(1).b(1), nullptr, 2, false, true},
    };
    for (const Case& c : cases) {
        Kus k(s);
        // What was there before: a link that each version replaces or keeps.
        k.PriradMaterial(jiny);
        k.PriradProfil(jiny->NajdiProfil(2));
        EXPECT_TRUE(nactiObjekt(k, c.bajty)) << c.co;
        EXPECT_EQ(k.GetMaterial(), c.material) << c.co;
        CVyxProfil* profil = c.dn < 0 ? nullptr : (c.material ? c.material : jiny)->NajdiProfil(c.dn);
        EXPECT_EQ(k.GetProfil(), profil) << c.co;
        EXPECT_EQ(k.IsVlastniMaterial(), c.vlastni) << c.co;
        EXPECT_EQ(k.GetPriznak(), c.priznak) << c.co;
    }

    // An unknown material number: the material goes, the profile link stays as it was.
    Kus k(s);
    k.PriradMaterial(jiny);
    k.PriradProfil(jiny->NajdiProfil(2));
    EXPECT_TRUE(nactiObjekt(k, Bajty().u8(5).b(1).i32(99).i16(14).b(0).u8(1).b(1)));
    EXPECT_EQ(k.GetMaterial(), nullptr);
    EXPECT_EQ(k.GetProfil(), jiny->NajdiProfil(2));
    EXPECT_EQ(jiny->DejOdkazy().size(), 0u);
    EXPECT_EQ(jiny->NajdiProfil(2)->DejOdkazy().size(), 1u);
}

TEST_F(ModelBase, NewerOrTruncatedRecordsAreRefused)
{
    CVyxSit* s = sit(L"Voda");
    const std::string vyssi = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
    struct Case { const char* co; std::function<void(os::Archive&)> f; std::string bajty; };
    Kus k(s);
    CVyxTrasa t(nullptr, L"T", L"");
    const Case cases[] = {
        {"pipe v6", [&](os::Archive& ar) { k.Serialize(ar); }, Bajty().u8(6).b(0).b(0).u8(1).b(1)},
        {"object v2", [&](os::Archive& ar) { k.Serialize(ar); }, Bajty().u8(5).b(0).b(0).u8(2).b(1)},
        {"container v5", [&](os::Archive& ar) { t.Serialize(ar); },
         Bajty().u8(5).b(0).b(0).u8(1).b(1).u8(5).str(u"T").b(1).u8(0)},
    };
    for (const Case& c : cases) {
        os::Archive ar(os::Archive::Mode::Load, c.bajty);
        EXPECT_EQ(messageOf([&] { c.f(ar); }), vyssi) << c.co;
    }
    // Every shorter prefix of a valid record fails with the archive's end-of-file error.
    const std::string cely = Bajty().u8(5).b(0).b(0).u8(1).b(1).u8(4).str(u"Trasa").b(1).u8(0);
    for (std::size_t n = 0; n < cely.size(); ++n) {
        CVyxTrasa r(nullptr, L"", L"");
        os::Archive ar(os::Archive::Mode::Load, cely.substr(0, n));
        EXPECT_THROW(r.Serialize(ar), os::ArchiveError) << n;
    }
}

TEST_F(ModelBase, ContainerRecordOfEveryVersion)
{
    CVyxSit* s = sit(L"Voda");
    CVyxTrasa* t = trasa(s, L"Řad 1");
    t->SetRozbaleny(false);
    t->SetTypPopisu(1);
    t->PriradMaterial(nullptr);   // the record without links
    t->PriradProfil(nullptr);
    const std::string zaklad = Bajty().u8(5).b(0).b(0).u8(1).b(1);
    EXPECT_EQ(zapisKontejner(*t), Bajty().add(zaklad).u8(4).str(u"Řad 1").b(0).u8(1).str());
    t->SetTypPopisu(-1);
    EXPECT_EQ(zapisKontejner(*t), Bajty().add(zaklad).u8(4).str(u"Řad 1").b(0).u8(255).str());

    struct Case { const char* co; std::string cont; const wchar_t* nazev; bool rozbaleny; int8_t popis; };
    const Case cases[] = {
        {"v4", Bajty().u8(4).str(u"A").b(0).u8(0), L"A", false, 0},
        {"v3: no label type", Bajty().u8(3).str(u"B").b(0), L"B", false, -1},
        {"v2: no expanded flag", Bajty().u8(2).str(u"C"), L"C", true, -1},
        {"v1", Bajty().u8(1).str(u"D"), L"D", true, -1},
    };
    for (const Case& c : cases) {
        CVyxTrasa r(s, ccTrasa);
        r.SetRozbaleny(true);
        r.SetTypPopisu(1);
        EXPECT_TRUE(nactiKontejner(r, zaklad + c.cont)) << c.co;
        EXPECT_EQ(r.GetNazev(), c.nazev) << c.co;
        EXPECT_EQ(r.IsRozbaleny(), c.rozbaleny) << c.co;
        EXPECT_EQ(r.GetTypPopisu(), c.popis) << c.co;
    }
    // The project keeps its own label type from an older record.
    projekt->SetTypPopisu(1);
    EXPECT_TRUE(nactiKontejner(*projekt, zaklad + Bajty().u8(3).str(u"P").b(1).str()));
    EXPECT_EQ(projekt->GetTypPopisu(), 1);
    EXPECT_STREQ(projekt->GetName(), L"P");
}

TEST_F(ModelBase, ExtentsInTheView)
{
    CVyxSit* s = sit(L"Síť");
    ASSERT_EQ(host.editor().setCurrentView({50, 50}, 100, 100), host::Result::Normal);
    struct Case { cad::Point2d ld, ph; bool zadan; };
    const Case cases[] = {
        {{0, 0}, {0, 0}, true},           // the default extents: the origin is in this view
        {{10, 10}, {90, 90}, true},
        {{10, 10}, {900, 90}, false},
        {{-900, 10}, {90, 90}, false},
    };
    for (const Case& c : cases) {
        s->SetRozsah(c.ld, c.ph);
        EXPECT_EQ(s->IsRozsahZadan(), c.zadan) << c.ph.x;
    }
    s->SetRozsah({10, 10}, {30, 20});
    s->Zoomuj(0);
    EXPECT_TRUE(s->IsRozsahZadan());
    EXPECT_TRUE(JeBodVeZobrazeni({20, 15}));
}

TEST_F(ModelBase, NewRoutesTakeTheirNetworksSettings)
{
    CVyxSit* s = sit(L"Tlaková", SIT_KAN_SPL, 1);
    s->GetRez().m_uPriznaky = 0x1234;
    s->GetRez().m_iMeritkoX = 1000;
    s->GetRez().m_ZakladniBod = {5, 5};
    CVyxTrasa* a = trasa(s, L"A");
    auto* p = new CVyxPripojka(s, L"P", L"p");
    s->PridejTrasu(p);
    CVyxTrasa cteni(s, ccTrasa);

    EXPECT_EQ(a->GetCisloTrasy(), 1);
    EXPECT_EQ(p->GetCisloTrasy(), 2);
    EXPECT_EQ(cteni.GetCisloTrasy(), 0) << "a route being read takes its number from the record";
    EXPECT_EQ(s->GetPosledniCisloTrasy(), 2);
    for (const CVyxTrasa* t : {a, static_cast<CVyxTrasa*>(p), &cteni}) {
        EXPECT_EQ(t->GetPodtypSite(), 1);
        EXPECT_EQ(t->GetRez().m_uPriznaky, 0x1234u);
        EXPECT_EQ(t->GetRez().m_iMeritkoX, 1000);
        EXPECT_EQ(t->GetRez().m_ZakladniBod, cad::Point2d()) << "the placement stays the route's own";
        EXPECT_EQ(t->GetRez().GetVlastnik(), t);
        EXPECT_EQ(t->GetTypPopisu(), 1) << "a pressure sewer labels as pressure";
    }
    EXPECT_FALSE(a->IsRezVykreslen());
    EXPECT_FALSE(cteni.IsRezVykreslen());
    EXPECT_EQ(p->GetDruh(), ccPripojka);
    EXPECT_EQ(p->GetNazevLomu(), L"p");
    EXPECT_EQ(messageOf([&] { cteni.PrvniLomBod(); }), "Vector je prázdný, nelze vrátit prvek");
    EXPECT_EQ(messageOf([&] { cteni.GetPosledniBod(); }), "Vector je prázdný, nelze vrátit prvek");
    EXPECT_TRUE(cteni.IsPrazdny());
    EXPECT_TRUE(s->IsPrazdny());
    EXPECT_TRUE(projekt->IsPrazdny());
}

TEST_F(ModelBase, BoundProjectHasTheDefaultBeddingLists)
{
    struct Row { const wchar_t* jmeno; int32_t tloustka; };
    const Row loze[] = {{L"Betonová deska", 150}, {L"Pískové lože", 100}, {L"Štěrk, bet. deska", 350},
                        {L"Štěrk, geot., písek", 300}};
    const Row obsyp[] = {{L"Bez obsypu", 0}, {L"Obetonování", 200}, {L"Písek", 200}};
    EXPECT_EQ(projekt->GetSeznamLozi().GetPocet(), 4u);
    EXPECT_EQ(projekt->GetSeznamObsypu().GetPocet(), 3u);
    for (const Row& r : loze)
        EXPECT_EQ(projekt->GetSeznamLozi().NajdiPodleJmena(r.jmeno)->GetTloustka(), r.tloustka) << r.jmeno;
    for (const Row& r : obsyp)
        EXPECT_EQ(projekt->GetSeznamObsypu().NajdiPodleJmena(r.jmeno)->GetTloustka(), r.tloustka) << r.jmeno;
    // Binding again keeps what is there.
    projekt->GetSeznamLozi().NajdiPodleJmena(L"Pískové lože")->SetTloustka(120);
    projekt->InitFromDrawing();
    EXPECT_EQ(projekt->GetSeznamLozi().GetPocet(), 4u);
    EXPECT_EQ(projekt->GetSeznamLozi().NajdiPodleJmena(L"Pískové lože")->GetTloustka(), 120);
}

// Releasing a link the catalogue does not know (a corrupted list) reports the catalogue's
// error and keeps the member as it was, also when the new value is none.
TEST_F(ModelBase, ReleasingAnUnknownLinkKeepsTheMember)
{
    CVyxMaterial* a = material(L"Test A", {5});
    CVyxMaterial* b = material(L"Test B", {5});
    struct Case { CVyxMaterial* novy; };
    for (const Case& c : {Case{nullptr}, Case{b}}) {
        CVyxMaterial* clen = nullptr;
        CVyxBaseUsek::PriradMaterial(clen, a);
        a->OdeberOdkaz(&clen);   // lost behind the holder's back
        EXPECT_EQ(messageOf([&] { CVyxBaseUsek::PriradMaterial(clen, c.novy); }), "Počet ukazatelů je 0");
        EXPECT_EQ(clen, a);
        EXPECT_EQ(b->DejOdkazy().size(), 0u) << "the new link is not left registered";
        clen = nullptr;
    }
    CVyxProfil* p = a->NajdiProfil(5);
    CVyxProfil* clen = nullptr;
    CVyxBaseUsek::PriradProfil(clen, p);
    p->OdeberOdkaz(&clen);
    EXPECT_EQ(messageOf([&] { CVyxBaseUsek::PriradProfil(clen, nullptr); }), "Počet ukazatelů je 0");
    EXPECT_EQ(clen, p);
}

// A record read into a container that its parent already holds keeps the parent's map in
// order; a name another child has is refused.
TEST_F(ModelBase, ReadingANameIntoAHeldChild)
{
    CVyxSit* s = sit(L"Síť");
    CVyxTrasa* a = trasa(s, L"A");
    trasa(s, L"B");
    const std::string zaklad = Bajty().u8(5).b(0).b(0).u8(1).b(1);
    EXPECT_TRUE(nactiKontejner(*a, zaklad + Bajty().u8(4).str(u"C").b(1).u8(0).str()));
    EXPECT_EQ(s->NajdiPotomka(L"C"), a);
    EXPECT_EQ(s->NajdiPotomka(L"A"), nullptr);
    EXPECT_EQ(jmenaPotomku(*s), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_EQ(messageOf([&] { nactiKontejner(*a, zaklad + Bajty().u8(4).str(u"b").b(1).u8(0).str()); }),
              "Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    EXPECT_EQ(a->GetNazev(), L"C");
}
