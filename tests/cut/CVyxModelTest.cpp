/*
 * Checks the drawing helpers one group at a time: number texts, angles and lines, view and cursor,
 * block and text records, profile layout, created entities, point monitors, and host services.
 * Calculations that need no drawing run as plain tests, while those that touch entities, the view
 * or the host run on a fixture that supplies both a host and a document. Several helpers share
 * state between calls, namely one number buffer, the current view, the cursor and the status text,
 * so the order of calls inside a test matters. Failures are checked by the start of the message or
 * by the whole message, depending on whether details follow it.
 */
#include "ModelFixture.h"

#include "../cad/DrawingFixture.h"
#include "_Cut/CVyxBod.h"   // together with the model helpers in one unit
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxRez.h"
#include "_Spolecny/CVyxFunkce.h"
#include "cad/DrawingFile.h"
#include "host/Editor.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace modeltest;

class ModelHelpers : public frametest::FrameTest {
protected:
    cad::Database& db() { return doc().database(); }
    // Centres the view on x, y; the height comes before the width. A failed assertion here leaves
    // only this helper, so the calling test would still run on with the old view.
    void pohled(double x, double y, double vyska, double sirka)
    {
        ASSERT_EQ(host.editor().setCurrentView({x, y}, vyska, sirka), host::Result::Normal);
    }
};

TEST(ModelGeometry, PointsAndLinesShareThePointTolerance)
{
    // One constant for the points of a route and the drawing's lines: the settings' 4 cm.
    EXPECT_EQ(TOLERANCE_BODU, 0.04);
    // The two offsets lie 1 mm either side of the limit, so rounding cannot decide the result:
    // 0.039 counts as the same point, 0.041 does not.
    EXPECT_TRUE(StejneBody({10.0, 5.0}, {10.0 + 0.039, 5.0}));
    EXPECT_FALSE(StejneBody({10.0, 5.0}, {10.0 + 0.041, 5.0}));
}

TEST(ModelTexts, SharedNumberBuffer)
{
    // The second argument is the value that means "no height"; a height equal to it gives an empty
    // text instead of "-1000.00".
    EXPECT_STREQ(FormatujVysku(-1000.0, -1000.0), L"");
    EXPECT_STREQ(FormatujVysku(231.456, -1000.0), L"231.46");
    // Both calls return the same address, so a returned text lasts only until the next formatting
    // call. Whoever needs it longer must copy it, as the std::wstring further down does.
    const wchar_t* prvni = FormatujCislo(1.5, L"%.1f");
    const wchar_t* druhy = FormatujCislo(2.25, L"%.2f");
    EXPECT_EQ(prvni, druhy);
    EXPECT_STREQ(prvni, L"2.25") << "the first text is overwritten";
    // 19 characters fit with the terminator, 20 do not.
    EXPECT_EQ(std::wstring(FormatujCislo(1e18, L"%.0f")).size(), 19u);
    // The message goes on after the fixed words, so only its beginning is compared. ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        FormatujCislo(1e19, L"%.0f");
        ADD_FAILURE();
    } catch (const CVyxException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Chyba při kopírování řetězce v paměti", 0), 0u);
    }
    EXPECT_STREQ(FormatujCislo(1e19, L"%.0e"), L"1e+19") << "the buffer is usable after a failure";
}

TEST(ModelTexts, WordsAndTails)
{
    // The last word keeps the blank in front of it, and a text without a blank is returned whole.
    // The third column is the text less its last three characters: "Stoka A1" has eight and leaves
    // "Stoka", while "ab" is shorter than three and becomes empty rather than failing.
    struct Case { const wchar_t* text; const wchar_t* slovo; const wchar_t* bezTri; };
    const Case cases[] = {
        {L"Stoka A1", L" A1", L"Stoka"},
        {L"Řad", L"Řad", L""},
        {L"ab", L"ab", L""},
        {L"", L"", L""},
        {L"a b c", L" c", L"a "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosledniSlovo(c.text), c.slovo) << c.text;
        std::wstring t = c.text;
        UberTriZnaky(t);
        EXPECT_EQ(t, c.bezTri) << c.text;
    }
    EXPECT_TRUE(JeNeprazdny(L"x"));
    EXPECT_FALSE(JeNeprazdny(L""));
}

TEST(ModelGeometry, Angles)
{
    const cad::Point2d o{0, 0};
    EXPECT_NEAR(UhelBodu(o, {0, 1}), cad::kPi / 2, 1e-12);
    // Angles run from 0 up to a full turn, so straight down is 270 degrees and not -90.
    EXPECT_NEAR(UhelBodu(o, {0, -1}), 1.5 * cad::kPi, 1e-12);
    EXPECT_NEAR(NaStupne(cad::kPi / 4), 45.0, 1e-12);
    struct Case { double vstup, vystup; };
    // Exactly a full turn is left alone, since only values beyond it are reduced. One turn at most
    // is added or taken: -2π - 1 becomes -1 and stays negative, so callers must not pass angles
    // further out than that.
    const Case cases[] = {{-0.5, cad::kTwoPi - 0.5}, {cad::kTwoPi + 0.5, 0.5}, {cad::kTwoPi, cad::kTwoPi}, {1.0, 1.0},
                          {-cad::kTwoPi - 1.0, -1.0}};   // one step each way only
    for (const Case& c : cases)
        EXPECT_NEAR(NormalizujUhel(c.vstup), c.vystup, 1e-12) << c.vstup;
    EXPECT_TRUE(JeRozdilVetsi(3.0, 1.0, 1.5));
    // The comparison is strict: 3.0 - 1.5 equals the limit 1.5 and does not count as greater.
    EXPECT_FALSE(JeRozdilVetsi(3.0, 1.5, 1.5));
}

TEST_F(ModelHelpers, LinesTurnedAndCompared)
{
    auto cara = [](double x1, double y1, double x2, double y2) { return CVyxLine({x1, y1}, {x2, y2}); };
    // This line runs from the unit circle towards the origin, so its direction is 0.1 plus half a
    // turn, not 0.1.
    const CVyxLine a = cara(std::cos(0.1), std::sin(0.1), 0, 0);
    CVyxLine b = cara(0, 0, std::cos(6.2), std::sin(6.2));
    // The angle is the first line's direction minus the second's, brought into the positive range:
    // 0.1 - 6.2 = -6.1, plus a full turn gives about 0.183.
    EXPECT_NEAR(UhelMeziCarami(cara(0, 0, std::cos(0.1), std::sin(0.1)), b), 0.1 - 6.2 + cad::kTwoPi, 1e-9);
    EXPECT_NEAR(UhelCary(a), 0.1 + cad::kPi, 1e-9);

    CVyxLine c = cara(1, 1, 4, 5);
    // Turning is half a turn about the start: the end lies (3, 4) from (1, 1) and moves to (1 - 3,
    // 1 - 4) = (-2, -3). Reversing afterwards only swaps the two ends, so the line covers the same
    // stretch in the other direction.
    OtocCaru(c);
    EXPECT_EQ(c.m_Zacatek, cad::Point2d(1, 1));
    EXPECT_EQ(c.m_Konec, cad::Point2d(-2, -3));
    ObratCaru(c);
    EXPECT_EQ(c.m_Zacatek, cad::Point2d(-2, -3));
    EXPECT_EQ(c.m_Konec, cad::Point2d(1, 1));
    EXPECT_NEAR(UhelCary(c), UhelBodu({-2, -3}, {1, 1}), 1e-12);

    struct Case { CVyxLine a, b; bool vysledek; const char* co; };
    // Lines must share a stretch of some length, not just a point, and neither their direction nor
    // their order may matter. The last case lies 0.01, or 10 mm, to the side and still counts as
    // collinear, whereas 1 m aside does not.
    const Case cases[] = {
        {cara(0, 0, 10, 0), cara(10, 0, 20, 0), false, "touching end to end"},
        {cara(0, 0, 10, 0), cara(2, 0, 5, 0), true, "inside"},
        {cara(0, 0, 10, 0), cara(15, 0, 5, 0), true, "reversed, overlapping"},
        {cara(0, 0, 10, 0), cara(0, 1, 10, 1), false, "parallel"},
        // A collinear line lying wholly behind A's start shares no stretch with it, however
        // near it lies; one ending at A's start only touches it.
        {cara(0, 0, 10, 0), cara(-5, 0, -1, 0), false, "behind the start, within A's length"},
        {cara(0, 0, 10, 0), cara(-25, 0, -11, 0), false, "behind the start, farther than A's length"},
        {cara(0, 0, 10, 0), cara(-5, 0, 0, 0), false, "ending at A's start"},
        {cara(2, 0, 3, 0), cara(0, 0, 10, 0), true, "A inside B"},
        {cara(5, 0, 15, 0), cara(0, 0, 4, 0), false, "B a gap before A"},
        {cara(0, 0, 10, 0), cara(5, 0.01, 12, 0.01), true, "within 20 mm"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(JsouKolinearniSPrekryvem(k.a, k.b), k.vysledek) << k.co;

    const CVyxLine prazdna;
    EXPECT_EQ(prazdna.m_Zacatek, cad::Point2d());
    EXPECT_EQ(prazdna.m_Konec, cad::Point2d());
    EXPECT_TRUE(prazdna.GetId().isNull());
}

TEST_F(ModelHelpers, LineFromAnEntityOpenForRead)
{
    cad::BlockTableRecord* ms = OtevriModelSpace(&db());
    cad::ObjectId id;
    auto nova = std::make_unique<cad::Line>(cad::Point3d(1, 2, 3), cad::Point3d(4, 5, 6));
    // The plain pointer has to be taken before the move, because appending hands the line over to
    // the drawing.
    cad::Line* pridana = nova.get();
    ASSERT_EQ(ms->appendEntity(std::move(nova), &id), cad::Status::Success);
    // The new line is closed before it is opened again for reading below.
    pridana->close();
    ms->close();
    cad::Line* l = nullptr;
    ASSERT_EQ(db().open(id, cad::OpenMode::Read, l), cad::Status::Success);
    // The constructor takes the ends in plan, dropping z (3 and 6 here), remembers the id and
    // closes the entity. The same pointer therefore cannot build a second line until it is opened
    // again.
    const CVyxLine c(l);
    EXPECT_EQ(c.m_Zacatek, cad::Point2d(1, 2));
    EXPECT_EQ(c.m_Konec, cad::Point2d(4, 5));
    EXPECT_EQ(c.GetId(), id);
    EXPECT_EQ(frametest::messageOf([&] { CVyxLine znovu(l); }), "Nulový ukazatel nebo neotevřeno pro čtení")
        << "closed by the constructor";
    EXPECT_EQ(frametest::messageOf([] { CVyxLine(static_cast<cad::Line*>(nullptr)); }),
              "Nulový ukazatel nebo neotevřeno pro čtení");
}

TEST_F(ModelHelpers, PointsInTheEnlargedView)
{
    pohled(100, 50, 20, 40);
    // The size is read back from the view instead of reusing 20 and 40, so the expected edges
    // follow what the view really shows.
    const cad::Vector2d r = RozmeryPohledu();
    const double dx = 0.525 * r.x, dy = 0.525 * r.y;   // the view enlarged to 1.05 times
    struct Case { double x, y; bool uvnitr; };
    // Half of 1.05 is 0.525, hence dx and dy are the distances from the centre to the enlarged
    // edges. A point exactly on an edge is outside. The last case lies just past the plain view's
    // edge but within the added margin.
    const Case cases[] = {{100, 50, true}, {100 + dx * 0.99, 50 + dy * 0.99, true}, {100 + dx, 50, false},
                          {100 - dx, 50, false}, {100, 50 + dy, false}, {100, 50 - dy * 0.99, true},
                          {100 + r.x / 2 + 0.01, 50, true}};
    for (const Case& c : cases)
        EXPECT_EQ(JeBodVeZobrazeni({c.x, c.y}), c.uvnitr) << c.x << " " << c.y;
}

TEST_F(ModelHelpers, CursorOntoADrawingPoint)
{
    pohled(0, 0, 100, 100);
    EXPECT_TRUE(NastavKurzorNaBod({0, 0, 0}));
    const cad::Point2d stred = host.editor().cursorPosition();
    // Near the upper left corner of a view reaching about 50 units each way, so both screen
    // coordinates must come out smaller than at the centre.
    EXPECT_TRUE(NastavKurzorNaBod({-49, 49, 0}));
    const cad::Point2d roh = host.editor().cursorPosition();
    EXPECT_LT(roh.x, stred.x);
    EXPECT_LT(roh.y, stred.y) << "screen y grows downwards";
    EXPECT_FALSE(NastavKurzorNaBod({0, 500, 0}));
    EXPECT_EQ(host.editor().cursorPosition(), roh) << "an invisible point leaves the cursor";
}

TEST(ModelSwitches, SetAnswersTheNewWordClearTheOld)
{
    int32_t slovo = 0x10;
    // Setting returns 0x10 | 0x3 = 0x13, the word after the change. Clearing bit 0x1 returns 0x13
    // again, the word before it, so after a clear the caller must read the variable itself, now
    // 0x12.
    EXPECT_EQ(NastavPrepinac(slovo, 0x3, true), 0x13);
    EXPECT_EQ(NastavPrepinac(slovo, 0x1, false), 0x13);
    EXPECT_EQ(slovo, 0x12);
}

TEST(ModelRecords, BlockInsertion)
{
    const cad::ObjectId blok;
    // A Y scale of 0 means "same as X", so both become 2.0. An X scale of 0 has nothing to fall
    // back on and throws. The plan point gets z = 0.
    const VlozeniBloku v(blok, cad::Point2d(1, 2), cad::ObjectId(), 0.5, 2.0, 0.0);
    EXPECT_EQ(v.MeritkoX, 2.0);
    EXPECT_EQ(v.MeritkoY, 2.0);
    EXPECT_EQ(v.Vlozeni, cad::Point3d(1, 2, 0));
    EXPECT_EQ(v.Cislo, 1);
    EXPECT_EQ(VlozeniBloku().Cislo, 0);
    EXPECT_EQ(VlozeniBloku().MeritkoY, 1.0);
    EXPECT_EQ(frametest::messageOf([] { VlozeniBloku(cad::ObjectId(), cad::Point2d(), cad::ObjectId(), 0, 0, 1); }),
              "Měřítko bloku nelze nastavit na 0");

    VlozeniBloku w(blok, cad::Point3d(0, 0, 5), cad::ObjectId(), 0, 1, 1);
    // The returned reference is the stored attribute itself, so the mode set through it shows up
    // in the map. Adding the same name again changes nothing and returns the first entry.
    ParametryAtributu& a = w.PridejAtribut(L"NAZEV", L"první", false);
    a.HorizontalniRezim = 1;
    EXPECT_EQ(a.VertikalniRezim, -1);
    EXPECT_EQ(w.PridejAtribut(L"NAZEV", L"druhý", true).Text, L"první");
    EXPECT_EQ(w.Atributy.at(L"NAZEV").HorizontalniRezim, 1);
    // As with attributes, the first value under a name wins: 7.0 does not replace 2.5, and turning
    // the mirroring off does not undo the earlier 1. To change a value, the properties must be
    // cleared first.
    w.PridejDynVlastnost(L"DELKA", 2.5);
    w.PridejDynVlastnost(L"DELKA", 7.0);
    w.NastavZrcadleni(true);
    w.NastavZrcadleni(false);
    w.NastavZobrazeni(L"Šachta");
    EXPECT_EQ(w.DynVlastnosti.at(L"DELKA").Realne, 2.5);
    EXPECT_EQ(w.DynVlastnosti.at(L"ZRC_HORIZ").Druh, DYN_SHORT);
    EXPECT_EQ(w.DynVlastnosti.at(L"ZRC_HORIZ").Cele, 1);
    EXPECT_EQ(w.DynVlastnosti.at(L"ZOBRAZENI").Druh, DYN_TEXT);
    EXPECT_EQ(w.DynVlastnosti.at(L"ZOBRAZENI").Text, L"Šachta");
    const ParametryBloku p = w.DejParametry();
    // Three entries: the length, the mirroring and the display state; the repeated calls added
    // none.
    EXPECT_EQ(p.DynVlastnosti.Vlastnosti.size(), 3u);
    EXPECT_EQ(p.Vlozeni.z, 5.0);
    w.SmazDynVlastnosti();
    EXPECT_TRUE(w.DynVlastnosti.empty());
    w.Vycisti();
    EXPECT_TRUE(w.Atributy.empty());

    const HodnotaDynVlastnosti kratka = DynHodnota(int16_t(3));
    EXPECT_EQ(kratka.Druh, DYN_SHORT);
    EXPECT_EQ(kratka.Realne, 0.0);
    EXPECT_EQ(DynHodnota(1.5).Druh, DYN_REAL);

    const ParametryTextu t = NovyParametryTextu({1, 2, 3}, L"x", cad::ObjectId(), cad::ObjectId(), 2.5, 0.1, 0.8, 5, 3);
    EXPECT_EQ(t.Cislo, 7);
    EXPECT_TRUE(t.Text2.empty() && t.Text3.empty());
    EXPECT_EQ(t.HorizontalniRezim, 5);
}

TEST(ModelRecords, ProfileLayoutNumbers)
{
    CVyxRez r(nullptr);
    const int vysky[] = {271, 394, 568, 884};
    for (int i = 0; i < 4; ++i) {
        r.m_iFormat = i;
        EXPECT_EQ(r.GetVyskaFormatu(), vysky[i]);
    }
    r.m_iMeritkoX = 500;
    // Paper millimetres to metres at 1:500: 20 × 500 / 1000 = 10.
    EXPECT_DOUBLE_EQ(r.NaMetry(20.0), 10.0);
    r.m_uPriznaky = 0x1 | 0x4 | 0x8 | 0x40;
    EXPECT_EQ(r.VyskaSkupinyPasu1(), 15);
    r.m_ZakladniBod = {0, 100};
    // Without the argument the result is a height alone, 25; with it the base point's y is added,
    // 100 + 25 = 125.
    EXPECT_DOUBLE_EQ(r.VyskaSkupinyPasu2(false), 25.0);
    EXPECT_DOUBLE_EQ(r.VyskaSkupinyPasu2(true), 125.0);
    CVyxRez kopie(nullptr, r);
    EXPECT_EQ(kopie.m_uPriznaky, r.m_uPriznaky);
    EXPECT_EQ(kopie.m_ZakladniBod, cad::Point2d()) << "placement is not copied";
    EXPECT_EQ(CVyxRez(nullptr).m_uPriznaky, 0x80DD8u);
}

TEST_F(ModelHelpers, EntitiesPassTheIndependentReader)
{
    cad::BlockTableRecord* ms = OtevriModelSpace(&db());
    cad::ObjectId id;
    cad::Circle* kruh = nullptr;
    // The size passed is the diameter, so 3.0 gives a radius of 1.5.
    VytvorKruh(id, &kruh, {5, 5, 0}, 3.0, ms, cad::ObjectId());
    ASSERT_NE(kruh, nullptr);
    EXPECT_EQ(kruh->radius(), 1.5);

    cad::Ellipse* elipsa = nullptr;
    // The sizes are full widths along x and y, and the larger one becomes the major axis at half
    // its length. 0.5 by 2.0 gives (0, 1, 0) with ratio 0.5 / 2.0 = 0.25; 4.0 by 1.0 puts the axis
    // along x instead.
    VytvorElipsu(id, &elipsa, {0, 0, 0}, 0.5, 2.0, ms, cad::ObjectId());
    ASSERT_NE(elipsa, nullptr);
    EXPECT_EQ(elipsa->majorAxis(), cad::Vector3d(0, 1, 0));
    EXPECT_DOUBLE_EQ(elipsa->radiusRatio(), 0.25);
    VytvorElipsu(id, &elipsa, {0, 0, 0}, 4.0, 1.0, ms, cad::ObjectId());
    EXPECT_EQ(elipsa->majorAxis(), cad::Vector3d(2, 0, 0));

    const cad::ObjectId idTextu = VytvorSvislyText(ms, {10, 10}, L"Šachta Š1", cad::ObjectId(), cad::ObjectId());
    const auto* text = vxtest::get<cad::Text>(db(), idTextu);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->rotation(), 1.5707963267948966);
    // The text is set 2 units above the given point, from y = 10 to 12.
    EXPECT_EQ(text->alignmentPoint(), cad::Point3d(10, 12, 0));

    std::unique_ptr<cad::Solid3d> valec;
    // Coinciding ends or a zero size answer 3 and create no solid; 0 means success. The caller
    // then owns the cylinder until it is moved into model space.
    EXPECT_EQ(VytvorValec({0, 0, 0}, {0, 0, 0}, 1.0, valec), 3);
    EXPECT_EQ(valec, nullptr);
    EXPECT_EQ(VytvorValec({0, 0, 0}, {0, 0, 2}, 0.0, valec), 3);
    EXPECT_EQ(VytvorValec({0, 0, 0}, {0, 0, 2}, 1.0, valec), 0);
    ASSERT_NE(valec, nullptr);
    ASSERT_EQ(ms->appendEntity(std::move(valec)), cad::Status::Success);
    ms->close();

    vxtest::TempDir dir;
    const auto soubor = dir.path() / "pomocne.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    // The report must open with a clean audit, and the text is looked up as well to prove that its
    // Czech letters survived the writing.
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava;
    EXPECT_NE(zprava.find("text Šachta Š1\n"), std::string::npos) << zprava;
}

TEST_F(ModelHelpers, PointMonitorsSnapToTheNearestCandidate)
{
    CVyxPointMonitor m(nullptr, 5);
    EXPECT_EQ(m.GetRezim(), 5);
    EXPECT_TRUE(m.m_Kandidati.empty());
    EXPECT_EQ(frametest::messageOf([&] { m.NajdiNejblizsiBod({0, 0}); }), "Seznam kandidátů je prázdný");
    // Two candidates share one position so that ties can be seen. From (9, 1) both are √2 away and
    // the earlier wins; from (5, 0) the first two are 5 away and again the earlier wins. The order
    // of the list therefore decides.
    m.m_Kandidati = {{{0, 0}, L"Š0 - 0.00"}, {{10, 0}, L"Š1 - 10.00"}, {{10, 0}, L"dvojník"}, {{20, 0}, L"Š2"}};
    EXPECT_EQ(m.NajdiNejblizsiBod({9, 1}).popis, L"Š1 - 10.00") << "the first of equally near ones";
    EXPECT_EQ(m.NajdiNejblizsiBod({5, 0}).popis, L"Š0 - 0.00");

    host::InputPoint vstup;
    // The nearest candidate to (19, 2) is (20, 0), whose label must reach the status line along
    // with the single marker drawn.
    vstup.rawPoint = vstup.computedPoint = {19, 2, 0};
    host::DrawContext kresba;
    m.monitorInputPoint(vstup, kresba);
    EXPECT_EQ(kresba.primitives().size(), 1u);
    EXPECT_EQ(host.editor().statusText(-1), L"Š2");

    CVyxDirectionMonitor smer(nullptr, 3, 4);
    EXPECT_EQ(smer.GetRezim(), 0);
    EXPECT_EQ(smer.m_Zaklad, cad::Point3d(3, 4, 0));
    EXPECT_EQ(smer.m_DruhyBod, cad::Point3d(0, 0, 0));
    smer.m_Kandidati = m.m_Kandidati;
    host::DrawContext kresba2;
    smer.monitorInputPoint(vstup, kresba2);
    EXPECT_EQ(kresba2.primitives().size(), 2u) << "direction and arrow head, no circle";
    // Without a computed point the monitor draws nothing, even though the coordinates are still
    // filled in.
    vstup.pointComputed = false;
    host::DrawContext kresba3;
    smer.monitorInputPoint(vstup, kresba3);
    EXPECT_TRUE(kresba3.primitives().empty());
}

TEST_F(ModelHelpers, HostServices)
{
    ui::ScriptedPrompter prompter;
    // The answer has to be queued before the question is asked.
    prompter.answer(ui::IdNo, false, L"Smazat?");
    EXPECT_EQ(ZobrazZpravu(L"Smazat?", L"VyxCut pro BricsCad", 0x34), ui::IdNo);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(prompter.asked()[0].buttons.size(), 2u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    // Every button set of the type word, and its default button.
    const struct {
        int typ;
        std::vector<int> tlacitka;
        int vychozi;
    } sady[] = {
        {0x12, {ui::IdAbort, ui::IdRetry, ui::IdIgnore}, 0},
        {0x215, {ui::IdRetry, ui::IdCancel}, 0},   // a default past the set: the first
        {0x105, {ui::IdRetry, ui::IdCancel}, ui::IdCancel},
        {0x6, {ui::IdCancel, ui::IdTryAgain, ui::IdContinue}, 0},
        {0x7, {ui::IdOk}, 0},
    };
    for (const auto& s : sady) {
        prompter.answer(s.tlacitka.back());
        EXPECT_EQ(ZobrazZpravu(L"Soubor nelze zapsat", L"VyxCut pro BricsCad", s.typ), s.tlacitka.back());
        std::vector<int> ukazana;
        for (const ui::Button& b : prompter.asked().back().buttons)
            ukazana.push_back(b.id);
        EXPECT_EQ(ukazana, s.tlacitka) << s.typ;
        EXPECT_EQ(prompter.asked().back().defaultButton, s.vychozi) << s.typ;
    }

    // Both values are written in turn, so at least one call must really change the variable,
    // whatever it held before. An unknown name answers false instead of throwing.
    EXPECT_TRUE(NastavSystemovouPromennou(L"MIRRTEXT", 0));
    EXPECT_EQ(host.variables().get(L"MIRRTEXT")->asInteger(), 0);
    EXPECT_TRUE(NastavSystemovouPromennou(L"MIRRTEXT", 1));
    EXPECT_EQ(host.variables().get(L"MIRRTEXT")->asInteger(), 1);
    EXPECT_FALSE(NastavSystemovouPromennou(L"NENI_TAKOVA", 1));

    EXPECT_EQ(frametest::messageOf([] { OtevriModelSpace(nullptr); }).rfind("Nelze otevřít pBlockTableRecord Modelu", 0),
              0u);
    cad::BlockTableRecord* ms = OtevriModelSpace(&db());
    EXPECT_EQ(ms->id(), db().modelSpace());
    ms->close();
}
