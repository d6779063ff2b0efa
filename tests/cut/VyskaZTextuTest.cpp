// Terrain heights from the drawing with scripted answers: typed heights, one picked text,
// two picked texts interpolated to the point by plan distance, and the cancels.
#include "FakeHlavniDialog.h"
#include "ModelFixture.h"
#include "VychoziMaterialy.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/VyxCutObecne.h"
#include "_Spolecny/VyxDraw.h"
#include "cad/Entities.h"

#include <cmath>

using namespace modeltest;

namespace {

// Runs the height questions against a queue of scripted answers and compares the returned heights,
// the printed text and the temporary graphics with what is expected. A test first queues picks,
// points, typed text, Enter or Esc in the order the code will ask for them, then makes the call,
// because the questions are answered from that queue while the call runs. Most tests check
// afterwards that the queue is empty, which shows that the expected number of questions was asked.
// The fixture supplies a water route, whose first break point serves as the target, and helpers
// that put texts into model space.
class VyskaZTextuTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The materials must be in the project before the network and the route are created, so
        // that both find their default without a question.
        vxtest::PridejVychoziMaterialy(*projekt);
        voda = sit(L"Voda", SIT_VODA);
        t = trasa(voda, L"Řad 1");
        t->PridejLom({5, 0});
        t->PridejLom({40, 0});
        // Drops what the setup printed, so the first vystup() of a test holds only that test's
        // output.
        host.commandLine().takeNew();
    }

    host::ScriptedInput& vstup() { return host.editor().script(); }
    // Takes the output away as it reads it: a second call returns only what was printed in
    // between, which lets the table loops compare each case separately.
    std::wstring vystup() { return host.commandLine().takeNew(); }

    // Adds a text with its position at (x, y) to model space and returns its id for vyber(). Both
    // the text and the block record are closed before the return, so nothing stays open when the
    // code under test reads the drawing.
    cad::ObjectId text(const std::wstring& s, double x, double y)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns an id.
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto novy = std::make_unique<cad::Text>(cad::Point3d(x, y, 0), s, 2.0);
        // The plain pointer is taken before the move, since novy is empty afterwards and the text
        // still has to be closed.
        cad::Text* p = novy.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(novy), &id), cad::Status::Success);
        p->close();
        ms->close();
        return id;
    }
    void vyber(cad::ObjectId id) { vstup().pick(id); }
    std::size_t entitModelu()
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Read, ms), cad::Status::Success);
        const std::size_t n = ms->entities().size();
        ms->close();
        return n;
    }

    // The break point at (5, 0); the marker, zoom and rubber band checks rely on that x of 5.
    CVyxLomBod* prvni() { return t->GetLomy().front(); }

    FakeHlavniDialog dialog;
    CVyxSit* voda = nullptr;
    CVyxTrasa* t = nullptr;
};

} // namespace

TEST_F(VyskaZTextuTest, TypedHeights)
{
    struct Pripad {
        std::vector<const wchar_t*> odpovedi;   // nullptr: Enter
        // With 0.0 the prompt shows no default; any other value here appears in angle brackets
        // with three decimals, as 250.0 does in <250.000>.
        double vychozi;
        bool ok;
        std::wstring text;
        // Only the start of the output: the comparison cuts the real output to this length.
        std::wstring vypsano;
    } pripady[] = {
        {{L"12,5"}, 0.0, true, L"12.5", L"\nZadej výšku: "},
        {{L"-.5"}, 0.0, true, L"-.5", L"\nZadej výšku: "},
        {{L"12.5m", L"7"}, 0.0, true, L"7",
         L"\nZadej výšku: 12.5m\nZadaný text není převoditelný na číslo v desetinném formátu, zadej znova\nZadej výšku: "},
        {{nullptr}, 250.0, true, L"250.000", L"\nZadej výšku <250.000>: "},
        {{L"1,5,"}, 250.0, false, L"",
         L"\nZadej výšku <250.000>: 1,5,\nZadaný text není převoditelný na číslo v desetinném formátu, zadej znova"
         L"\nZadej výšku <250.000>: "},
    };
    for (const Pripad& p : pripady) {
        for (const wchar_t* o : p.odpovedi)
            o ? (void)vstup().text(o) : (void)vstup().enter();
        // A rejected answer leads to the same question again, so the failing case needs an Esc
        // after its "1,5," to end the loop.
        if (!p.ok)
            vstup().cancel();
        std::wstring text;
        EXPECT_EQ(ZadejVysku(text, p.vychozi), p.ok) << p.odpovedi.front();
        // A typed height comes back as text with only the comma changed, "12,5" as "12.5" and
        // "-.5" as it is, while Enter gives the default formatted as "250.000".
        EXPECT_EQ(text, p.text);
        const std::wstring v = vystup();
        EXPECT_EQ(v.substr(0, p.vypsano.size()), p.vypsano);
        EXPECT_TRUE(vstup().empty());
        vstup().clear();
    }
}

TEST_F(VyskaZTextuTest, OnePickedText)
{
    // In the one-text mode the height is taken as written: the text lies at (7, 3), away from the
    // break point, and still gives 251.35.
    vyber(text(L"251,35", 7, 3));
    std::wstring vysledek;
    double h = 0;
    ASSERT_TRUE(InterpolujTerenZTextu(vysledek, prvni(), true, h));
    EXPECT_EQ(vysledek, L"251.35");
    EXPECT_DOUBLE_EQ(h, 251.35);
    EXPECT_EQ(dialog.volani.front(), L"editor") << "control goes to the drawing first";

    // A text that is no number gives nothing.
    vyber(text(L"šachta", 8, 3));
    EXPECT_FALSE(InterpolujTerenZTextu(vysledek, prvni(), true, h));
    // A failed call leaves the earlier result in place, so a caller keeps the value it had.
    EXPECT_EQ(vysledek, L"251.35");
    vstup().cancel();
    EXPECT_FALSE(InterpolujTerenZTextu(vysledek, prvni(), true, h));
}

// Before the picks the break point is shown in the drawing: the view on it, its route
// highlighted, a square marker on it and the cursor there, as transient graphics only.
TEST_F(VyskaZTextuTest, ThePointIsShownBeforeThePicks)
{
    for (const bool jedenText : {true, false}) {
        host.graphicsLog().clear();
        // The counts are taken anew in each turn, so the checks ask for exactly one added frame
        // and one added polyline, whatever the lists held before.
        const std::size_t ramecku = DocasneRamecky.size();
        const std::size_t polylinii = DocasnePolylinie.size();
        const std::size_t entit = entitModelu();
        // Esc ends the call at its first question, so whatever is found afterwards was shown
        // without any pick having succeeded.
        vstup().cancel();
        std::wstring vysledek;
        double h = 0;
        EXPECT_FALSE(InterpolujTerenZTextu(vysledek, prvni(), jedenText, h)) << "Esc at the pick";
        ASSERT_EQ(DocasneRamecky.size(), ramecku + 1) << jedenText;
        EXPECT_EQ(DocasneRamecky.back().Stred, cad::Point2d(5, 0));
        EXPECT_EQ(DocasneRamecky.back().Barva, 2);
        EXPECT_EQ(DocasnePolylinie.size(), polylinii + 1) << "the route is highlighted";
        EXPECT_GE(host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::TransientAdd).size(), 2u);
        const auto zoomy = host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::Zoom);
        ASSERT_FALSE(zoomy.empty());
        EXPECT_NEAR(zoomy.back().point->x, 5, 1e-9);
        EXPECT_FALSE(host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::CursorMove).empty())
            << "the cursor is put on the point";
        EXPECT_EQ(entitModelu(), entit) << "nothing is added to the drawing";
        vstup().clear();
    }
}

// The expected height is h1 + (h2 - h1) * d1 / (d1 + d2), with d1 and d2 the distances from the
// target to the two points. For the target (20, 0) they are 20 and 10, which gives 250 + 2 * 20 /
// 30 = 251.33: the result stays between the two heights and is not extended along the line.
TEST_F(VyskaZTextuTest, TwoPickedTextsByPlanDistance)
{
    const cad::ObjectId a = text(L"250.00", 0, 0);
    const cad::ObjectId b = text(L"252,00", 10, 0);
    const cad::ObjectId c = text(L"253.00", 0, 0);
    const cad::ObjectId sJednotkou = text(L"245.30 m n.m.", 0, 0);
    const cad::ObjectId sCarkou = text(L"247,30m", 10, 0);
    const cad::ObjectId slovo = text(L"Šachta Š1", 10, 0);
    struct Pripad {
        const char* co;
        std::function<void()> odpovedi;
        // Queued just before the call. Each picked text is followed by a point question, where
        // Enter keeps the text's own position.
        cad::Point2d cil;
        bool ok;
        double vyska;
    } pripady[] = {
        {"halfway", [&] { vyber(a); vstup().enter(); vyber(b); vstup().enter(); }, {5, 0}, true, 251.0},
        {"beyond the second text: only distances count",
         [&] { vyber(a); vstup().enter(); vyber(b); vstup().enter(); }, {20, 0}, true, 250.0 + 2.0 * 20.0 / 30.0},
        {"a picked point replaces the text's position",
         [&] { vyber(a); vstup().point(5, 0); vyber(b); vstup().enter(); }, {7.5, 0}, true, 251.0},
        {"the same text twice", [&] { vyber(b); vstup().enter(); vyber(b); vstup().enter(); }, {5, 0}, true, 252.0},
        {"texts with a unit give their leading numbers",
         [&] { vyber(sJednotkou); vstup().enter(); vyber(sCarkou); vstup().enter(); }, {5, 0}, true, 246.3},
        {"a first text without a number ends it", [&] { vyber(slovo); vstup().enter(); }, {5, 0}, false, 0.0},
        {"a second text without a number: the first height alone",
         [&] { vyber(a); vstup().enter(); vyber(slovo); vstup().enter(); }, {5, 0}, true, 250.0},
        {"two texts at one spot with different heights give no height",
         [&] { vyber(a); vstup().enter(); vyber(c); vstup().enter(); }, {5, 0}, false, 0.0},
        {"Esc at the second pick: the first height alone",
         [&] { vyber(b); vstup().enter(); vstup().cancel(); }, {5, 0}, true, 252.0},
        {"Esc at the first pick", [&] { vstup().cancel(); }, {5, 0}, false, 0.0},
        {"Esc at the first text's point", [&] { vyber(a); vstup().cancel(); }, {5, 0}, false, 0.0},
        {"Enter at the first pick: both heights typed at picked points",
         [&] {
             // One Enter at the first pick switches both heights to typing: point and number, then
             // point and number again, with no second pick. Halfway between 100 and 110.5 the
             // result is 105.25.
             vstup().enter();
             vstup().point(0, 0).text(L"100");
             vstup().point(0, 10).text(L"110,5");
         },
         {0, 5}, true, 105.25},
        {"a typed height takes the picked point's z as default",
         [&] {
             vstup().enter();
             // Enter accepts the z of 120 here, while the typed 140 below overrides the z of 130,
             // so the middle is 130.
             vstup().point(0, 0, 120.0).enter();
             vstup().point(0, 10, 130.0).text(L"140");
         },
         {0, 5}, true, 130.0},
    };
    for (const Pripad& p : pripady) {
        p.odpovedi();
        const std::optional<double> h = InterpolujZTextu(p.cil);
        EXPECT_EQ(h.has_value(), p.ok) << p.co;
        // Without a height both sides are NEZADANO and agree; a height missing where one is
        // expected fails here without reading an empty optional.
        EXPECT_NEAR(h.value_or(NEZADANO), p.ok ? p.vyska : NEZADANO, 1e-9) << p.co;
        EXPECT_TRUE(vstup().empty()) << p.co;
        vstup().clear();
    }
}

TEST_F(VyskaZTextuTest, PromptsAndMessagesOfTheInterpolation)
{
    const cad::ObjectId a = text(L"250.00", 0, 0);
    const cad::ObjectId c = text(L"253.00", 0, 0);
    vyber(a);
    vstup().enter();
    vyber(c);
    vstup().enter();
    // Two texts at one place with different heights: no height, the text left as it was.
    std::wstring vysledek = L"250.000";
    // Starting values that differ from an empty result, so that the checks after the failed call
    // can show that neither was touched.
    double h = 250.0;
    EXPECT_FALSE(InterpolujTerenZTextu(vysledek, prvni(), false, h));
    EXPECT_EQ(vysledek, L"250.000");
    EXPECT_EQ(h, 250.0);
    const std::wstring v = vystup();
    EXPECT_NE(v.find(L"\nVybraný text je: 250.00, bod: 0.000000, 0.000000"), std::wstring::npos) << v;
    EXPECT_NE(v.find(L"\nVyber bod pro interpolaci <Enter - referenční bod textu>: "), std::wstring::npos) << v;
    EXPECT_NE(v.find(L"Nelze iterpolovat z identických bodů!!"), std::wstring::npos) << v;
    const auto& dotazy = vstup().requests();
    // Guards the indexes below. The questions alternate: 0 and 2 pick the texts, 1 and 3 ask for
    // their points.
    ASSERT_GE(dotazy.size(), 4u);
    EXPECT_NE(dotazy[0].prompt.find(L"Zadej 1. terén k interpolaci - vyber text, mtext, multileader (i v bloku nebo "
                                    L"v referenci), nebo atribut: <Enter - zadat výšku přímo>"),
              std::wstring::npos);
    EXPECT_NE(dotazy[2].prompt.find(L"Zadej 2. terén k interpolaci"), std::wstring::npos);
    // The rubber band starts at the break point.
    ASSERT_TRUE(dotazy[1].basePoint.has_value());
    EXPECT_EQ(dotazy[1].basePoint->x, 5.0);
}

// Texts and numbers of any length reach the prompts, the messages and the result whole:
// a long text in the drawing, a number of 71 digits, a default height from a point far off.
TEST_F(VyskaZTextuTest, LongTextsAndNumbersComeThroughWhole)
{
    const std::wstring velke = L"1" + std::wstring(70, L'0');
    wchar_t tisk[200];
    // 1e70 has no exact double, so its printed digits differ from a 1 with 70 zeros; the expected
    // text is therefore formatted from the double.
    std::swprintf(tisk, 200, L"%.3f", 1e70);
    const std::wstring velkeTisk = tisk;   // 71 digits as the double holds them, ".000"
    const std::wstring dlouhy = velke + L" " + std::wstring(600, L'm');
    vyber(text(dlouhy, 0, 0));
    vstup().enter();
    // Both texts lie at one spot, but their heights are equal, so a height still results, unlike
    // 250 and 253 in the test above.
    vyber(text(velke, 0, 0));
    vstup().enter();
    std::wstring vysledek;
    ASSERT_TRUE(InterpolujZTextu(vysledek, {5, 0}));
    EXPECT_EQ(vysledek, velkeTisk);
    const std::wstring v = vystup();
    EXPECT_NE(v.find(L"\nVybraný text je: " + dlouhy + L", bod: 0.000000, 0.000000"), std::wstring::npos);
    vstup().clear();

    vstup().enter();
    std::wstring zadany;
    EXPECT_TRUE(ZadejVysku(zadany, 1e70));
    EXPECT_EQ(zadany, velkeTisk) << "Enter takes the default";
    ASSERT_FALSE(vstup().requests().empty());
    EXPECT_EQ(vstup().requests().back().prompt, L"\nZadej výšku <" + velkeTisk + L">: ");
}

// The number is an optional sign, digits and one decimal point, after leading spaces, and reading
// stops at the first other character. So "1e3" gives 1 and "0x10" gives 0, and at least one digit
// is required.
TEST(VyskaZCisla, LeadingDecimalNumber)
{
    struct {
        const wchar_t* text;
        std::optional<double> h;
    } pripady[] = {
        {L"251.35", 251.35}, {L"  -3.5 m", -3.5}, {L"+.25", 0.25}, {L"12.", 12.0}, {L"1e3", 1.0},
        {L"abc", std::nullopt}, {L"", std::nullopt}, {L"-", std::nullopt}, {L".", std::nullopt},
        {L"nan", std::nullopt}, {L"inf", std::nullopt}, {L"0x10", 0.0},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(VyskaZCisla(p.text), p.h) << p.text;
    // A picked text: a decimal comma is the decimal mark.
    for (const auto& [text, h] : std::vector<std::pair<const wchar_t*, std::optional<double>>>{
             {L"245,30 m n.m.", 245.3}, {L"-3,5", -3.5}, {L"12.5,7", 12.5}, {L"Š1", std::nullopt}, {L",", std::nullopt}})
        EXPECT_EQ(VyskaZVybranehoTextu(text), h) << text;
    // 400 nines exceed the range of a double and count as no number, whereas a value too small for
    // it becomes 0.0 and still counts as a height.
    EXPECT_EQ(VyskaZCisla(std::wstring(400, L'9')), std::nullopt) << "too large";
    EXPECT_EQ(VyskaZCisla(L"0." + std::wstring(400, L'0') + L"1"), 0.0) << "too small";

    std::wstring s = L"1,25";
    EXPECT_TRUE(NormalizujZadanouVysku(s));
    EXPECT_EQ(s, L"1.25");
    s = std::wstring(300, L'1');
    EXPECT_TRUE(NormalizujZadanouVysku(s));
    // The text is changed in place and cut to 255 characters; the call still returns true for the
    // 300 digits.
    EXPECT_EQ(s.size(), 255u);
}
