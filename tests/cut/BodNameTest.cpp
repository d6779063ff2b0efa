// Break-point names and numbering, and the order numbers that key the plan labels.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include <functional>
#include <set>

using namespace bodytest;

namespace {

std::vector<std::wstring> nazvyLomu(CVyxTrasa* t)
{
    std::vector<std::wstring> v;
    for (const CVyxLomBod* b : t->GetLomy())
        v.push_back(b->GetName());
    return v;
}

} // namespace

TEST(BreakNameNumber, NumberAtTheEnd)
{
    struct Pripad {
        const wchar_t* jmeno;
        const wchar_t* predpona;
        int cislo;
    };
    const Pripad pripady[] = {
        {L"Ša12", L"Ša", 12}, {L"A-3", L"Ša", 3},  {L"Ša", L"Ša", -1},  {L"5A", L"Ša", -1},
        {L"", L"Ša", -1},     {L"12", L"", 12},    {L"Ša1", L"ša", 1},  {L"x007", L"", 7},
        // The prefix itself may end in digits: it is dropped first.
        {L"S15", L"S1", 5},   {L"S1", L"S1", 1},
    };
    for (const Pripad& p : pripady)
        EXPECT_EQ(CisloZeJmena(p.jmeno, p.predpona), p.cislo) << p.jmeno << L" / " << p.predpona;
}

TEST(BreakNameNumber, AutomaticNameFitsElevenUnits)
{
    EXPECT_EQ(FormatujJmenoLomu(L"Ša", 7), L"Ša7");
    EXPECT_EQ(FormatujJmenoLomu(L"ABCDEFGH", 100), L"ABCDEFGH100");
    EXPECT_EQ(zpravaVyjimky([] { FormatujJmenoLomu(L"ABCDEFGHI", 100); }), "Chyba při kopírování řetězce v paměti");
    // A character beyond the basic plane takes two of the eleven units.
    EXPECT_EQ(zpravaVyjimky([] { FormatujJmenoLomu(L"\U0001F600ABCDEFGH", 10); }),
              "Chyba při kopírování řetězce v paměti");
}

class BodName : public BodyTest {};

TEST_F(BodName, RenumberingExamples)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    PrecislujLomy(*a, nullptr);
    EXPECT_EQ(nazvyLomu(a), (std::vector<std::wstring>{L"Ša0", L"Ša1", L"Ša2"}));

    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 10}, {10, 10}, {20, 10}});
    bod(b, 0)->SetName(L"Ša5");
    PrecislujLomy(*b, nullptr);
    EXPECT_EQ(nazvyLomu(b), (std::vector<std::wstring>{L"Ša5", L"Ša6", L"Ša7"}));

    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 20}, {10, 20}, {20, 20}});
    bod(c, 1)->SetName(L"X");
    PrecislujLomy(*c, nullptr);
    EXPECT_EQ(nazvyLomu(c), (std::vector<std::wstring>{L"Ša0", L"X", L"Ša2"}));
    EXPECT_EQ(bod(c, 1)->GetIndex(), INDEX_UZIVATELSKY);

    // A user's name at the start stays his; the numbers go on from it.
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{0, 30}, {10, 30}});
    bod(d, 0)->SetName(L"Vstup");
    PrecislujLomy(*d, nullptr);
    EXPECT_EQ(nazvyLomu(d), (std::vector<std::wstring>{L"Vstup", L"Ša1"}));
}

TEST_F(BodName, CounterAbove999RestartsAt100)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {10, 0}});
    int cislo = 1000;
    EXPECT_EQ(bod(t, 0)->Ocisluj(cislo), 100);
    EXPECT_EQ(bod(t, 0)->GetJmeno(), L"Ša100");
    EXPECT_NE(projekt->GetZmeny() & ZMENA_NAZVY, 0u);
}

TEST_F(BodName, NonsenseIndexIsRepairedWithASuppressibleWarning)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"Stoka A"), {{0, 0}, {10, 0}});
    bod(t, 0)->SetIndex(1234);
    prompter->answer(ui::IdOk, true, L"Index lomu trasy Stoka A je nastaven na nesmyslné číslo");
    int cislo = 4;
    bod(t, 0)->Ocisluj(cislo);
    EXPECT_EQ(bod(t, 0)->GetIndex(), INDEX_AUTOMATICKY);
    EXPECT_EQ(bod(t, 0)->GetJmeno(), L"Ša4");
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].instruction, L"Zřejmá chyba dat - bude nastavena automatická hodnota");
    EXPECT_EQ(prompter->asked()[0].verificationText, L"Již více nezobrazovat");
    EXPECT_TRUE(nastaveni.JeOdpoved(10));

    bod(t, 1)->SetIndex(5000);
    bod(t, 1)->Ocisluj(cislo);
    EXPECT_EQ(bod(t, 1)->GetIndex(), INDEX_AUTOMATICKY);
    EXPECT_EQ(prompter->asked().size(), 1u);
}

TEST_F(BodName, SetName)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxLomBod* b = bod(t, 1);

    b->SetName(L"Šachta 11");
    EXPECT_EQ(b->GetName(), std::wstring(L"Šachta 11"));
    EXPECT_EQ(b->GetIndex(), INDEX_UZIVATELSKY);

    // Too long: refused, the point keeps what it had.
    EXPECT_EQ(zpravaVyjimky([&] { b->SetName(L"Šachta 12345"); }), "Chyba při kopírování řetězce v paměti");
    EXPECT_EQ(b->GetJmeno(), L"Šachta 11");

    prompter->answer(ui::IdYes, false, L"Zadat lomový bod beze jména?");
    b->SetName(L"");
    EXPECT_EQ(b->GetJmeno(), L"");
    EXPECT_EQ(b->GetIndex(), INDEX_UZIVATELSKY);

    prompter->answer(ui::IdNo, false, L"Zadat lomový bod beze jména?");
    b->SetName(L"");
    EXPECT_EQ(b->GetIndex(), INDEX_AUTOMATICKY);
    EXPECT_EQ(nazvyLomu(t), (std::vector<std::wstring>{L"Ša0", L"Ša1", L"Ša2"}));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

TEST_F(BodName, MouthsShowTheNameOfThePointTheyJoin)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B", L"Šb"), {{10, 0}, {10, 10}});
    bod(hlavni, 1)->SetName(L"Ša4");
    bod(vedlejsi, 0)->SetName(L"vlastní");
    bod(hlavni, 1)->PridejOdbocku(bod(vedlejsi, 0));
    EXPECT_EQ(bod(vedlejsi, 0)->GetName(), std::wstring(L"Ša4"));
    EXPECT_EQ(bod(vedlejsi, 0)->GetJmeno(), L"vlastní");

    wchar_t buffer[12];
    bod(vedlejsi, 0)->GetName(buffer, 12);
    EXPECT_EQ(std::wstring(buffer), L"Ša4");
    wchar_t maly[3];
    EXPECT_EQ(zpravaVyjimky([&] { bod(vedlejsi, 0)->GetName(maly, 3); }).rfind(
                  "Nepodařilo se zkopírovat C type řetězec - chyba: ", 0),
              0u);

    // A connection joined at a break point shows that point's name.
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{20, 0}, {25, 5}});
    bod(hlavni, 2)->SetName(L"Ša9");
    bod(hlavni, 2)->PridejPripojku(p);
    bod(p, 0)->AktualizujVazby();
    EXPECT_EQ(bod(p, 0)->GetPriznaky() & LOM_ZACATEK, uint32_t(LOM_USTI_PRIPOJKY));
    EXPECT_EQ(bod(p, 0)->GetName(), std::wstring(L"Ša9"));
}

TEST_F(BodName, CycleOfRecipientsDoesNotHang)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {0, 10}});
    bod(a, 0)->SetName(L"a");
    // Damaged links as a file could hold them: each first point the other's recipient.
    bod(a, 0)->SetRecipient(bod(b, 0));
    bod(b, 0)->SetRecipient(bod(a, 0));
    bod(a, 0)->SetPriznaky(LOM_USTI);
    bod(b, 0)->SetPriznaky(LOM_USTI);
    EXPECT_EQ(bod(a, 0)->GetName(), std::wstring(L"a"));
    EXPECT_EQ(bod(a, 0)->GetNiveleta(true), -1000.0);
    EXPECT_EQ(bod(a, 0)->GetSachta(), nullptr);
    bod(a, 0)->SetRecipient(nullptr);
    bod(b, 0)->SetRecipient(nullptr);
}

TEST_F(BodName, OrderNumbersWrapAndNeverRepeat)
{
    CVyxTrasa* t = trasa(sit(8), L"A");
    t->SetPocitadloLomu(127);
    CVyxLomBod* a = lom(t, 0, 0);
    EXPECT_EQ(a->GetPoradi(), -128);

    // After the 8-bit counter went round, a new point skips the numbers in use.
    t->SetPocitadloLomu(-2);
    CVyxLomBod* b = lom(t, 10, 0);
    EXPECT_EQ(b->GetPoradi(), -1);
    t->SetPocitadloLomu(127);   // the next value is -128, held by a
    CVyxLomBod* c = lom(t, 20, 0);
    EXPECT_EQ(c->GetPoradi(), -127);
    std::set<int16_t> vsechna;
    for (const CVyxLomBod* bod : t->GetLomy())
        vsechna.insert(bod->GetPoradi());
    EXPECT_EQ(vsechna.size(), t->GetLomy().size());

    const uint64_t id = c->GetId();
    EXPECT_EQ(uint16_t(id >> 48), uint16_t(int16_t(-127)));
    EXPECT_EQ(uint16_t((id >> 32) & 0xFFFF), t->GetCisloTrasy());
}

// A renumbering after an earlier one that started at a later point, after a name cleared, or
// beside a point the user named like an automatic one: no two points of the route share a
// name, and the names the user gave stay. A number fixed as one renumbering's start stayed
// through every later one, and the count ran into it.
TEST_F(BodName, NamesNeverRepeatThroughLaterRenumberings)
{
    struct Pripad {
        const char* co;
        std::function<void(CVyxTrasa*)> kroky;
        std::vector<std::wstring> jmena;
    };
    modeltest::FakeHlavniDialog dialog;
    const std::wstring x = L"X";
    dialog.odpovedJmeno = &x;
    const Pripad pripady[] = {
        {"renumbered from the third point, then the second removed",
         [](CVyxTrasa* t) {
             t->PrecislujLomy(bod(t, 2));
             ASSERT_TRUE(t->OdstranLom(bod(t, 1)));
         },
         {L"Ša0", L"Ša1", L"Ša2"}},
        {"a point inserted by stationing named X, then its name cleared",
         [this](CVyxTrasa* t) {
             t->VlozLomNaStaniceni(bod(t, 0), 5.0);
             ASSERT_EQ(bod(t, 1)->GetJmeno(), L"X");
             prompter->answer(ui::IdNo, false, L"Zadat lomový bod beze jména?");
             bod(t, 1)->SetName(L"");
         },
         {L"Ša0", L"Ša1", L"Ša2", L"Ša3", L"Ša4"}},
        {"a point the user named as a later one is named automatically",
         [](CVyxTrasa* t) {
             bod(t, 1)->SetName(L"Ša3");
             t->PrecislujLomy();
         },
         {L"Ša0", L"Ša3", L"Ša2", L"Ša4"}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = sLomy(trasa(sit(1, 0, L"Síť " + std::to_wstring(++n)), L"A"),
                             {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        t->PrecislujLomy();
        p.kroky(t);
        EXPECT_EQ(nazvyLomu(t), p.jmena);
        const std::vector<std::wstring> jmena = nazvyLomu(t);
        EXPECT_EQ(std::set<std::wstring>(jmena.begin(), jmena.end()).size(), jmena.size());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }
}

// A name typed for a point that another point of the route holds as its automatic name: the
// automatic one gives way and the points after it follow; the typed name stays. Both points
// kept the name.
TEST_F(BodName, ATypedNameTakesItsPlaceBeforeAnAutomaticOne)
{
    struct Pripad {
        const char* co;
        std::size_t bod;
        const wchar_t* jmeno;
        std::vector<std::wstring> jmena;
    };
    const Pripad pripady[] = {
        {"the name of a later point", 1, L"Ša3", {L"Ša0", L"Ša3", L"Ša2", L"Ša4"}},
        {"the name of the first point", 3, L"Ša0", {L"Ša1", L"Ša2", L"Ša3", L"Ša0"}},
        {"its own automatic name", 2, L"Ša2", {L"Ša0", L"Ša1", L"Ša2", L"Ša3"}},
        {"a name no point holds", 2, L"Ša9", {L"Ša0", L"Ša1", L"Ša9", L"Ša3"}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = sLomy(trasa(sit(1, 0, L"Síť " + std::to_wstring(++n)), L"A"),
                             {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        t->PrecislujLomy();
        bod(t, p.bod)->SetName(p.jmeno);
        EXPECT_EQ(nazvyLomu(t), p.jmena);
        EXPECT_EQ(bod(t, p.bod)->GetIndex(), INDEX_UZIVATELSKY);
        EXPECT_EQ(prompter->asked().size(), 0u);
    }
}

// Past the counter's 256 values every point still gets a number of its own (the counter
// gave up after 255 tries, and on a 300-point route only 256 keys were distinct), and the
// file keeps it.
TEST_F(BodName, OrderNumbersStayDistinctPastTheCountersValues)
{
    CVyxTrasa* t = trasa(sit(8, 0, L"Síť"), L"A");
    for (int i = 0; i < 300; ++i)
        t->PridejLom(cad::Point2d(10.0 * i, 0.0));
    auto klice = [](CVyxTrasa* trasa) {
        std::set<uint64_t> v;
        for (const CVyxLomBod* bod : trasa->GetLomy())
            v.insert(bod->GetId());
        return v;
    };
    const std::set<uint64_t> pred = klice(t);
    EXPECT_EQ(pred.size(), 300u);

    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* nacteny = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Síť"));
    ASSERT_NE(nacteny, nullptr);
    auto* nova = dynamic_cast<CVyxTrasa*>(nacteny->NajdiPotomka(L"A"));
    ASSERT_NE(nova, nullptr);
    EXPECT_EQ(klice(nova), pred);
    nova->PridejLom(cad::Point2d(3000.0, 0.0));
    EXPECT_EQ(klice(nova).size(), 301u);
}

// A file saved while a join or a split left two points of a route with one number opens
// with a number of its own for the later one: the first keeps its number and its labels.
TEST_F(BodName, AFileWithRepeatedOrderNumbersOpensWithDistinctOnes)
{
    CVyxTrasa* t = sLomy(trasa(sit(8, 0, L"Síť"), L"A"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    bod(t, 2)->SetPoradi(bod(t, 1)->GetPoradi());
    bod(t, 3)->SetPoradi(bod(t, 1)->GetPoradi());
    const int16_t prvni = bod(t, 1)->GetPoradi();

    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* nacteny = dynamic_cast<CVyxSit*>(projekt->NajdiPotomka(L"Síť"));
    ASSERT_NE(nacteny, nullptr);
    auto* nova = dynamic_cast<CVyxTrasa*>(nacteny->NajdiPotomka(L"A"));
    ASSERT_NE(nova, nullptr);
    std::set<int16_t> cisla;
    for (const CVyxLomBod* b : nova->GetLomy())
        cisla.insert(b->GetPoradi());
    EXPECT_EQ(cisla.size(), 4u);
    EXPECT_EQ(bod(nova, 1)->GetPoradi(), prvni);
}
