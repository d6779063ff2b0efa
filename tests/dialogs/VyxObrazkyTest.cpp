// The line-and-circle picture and the terrain preview, checked on the recording device
// context; one test paints the real widgets offscreen.
#include "_Spolecny/Dialogs/VyxObrazky.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the drawing code of two widgets by comparing the text log of a recording device context
// with the expected pens, moves and lines. Each fixture sizes its widget first, so the expected
// pixels can be worked out by hand from the control's size and a 5-pixel margin. Entities or a
// height range go in, a paint call turns them into logged calls, and the tests compare that log,
// mostly without the frame. The last test grabs real widgets into images and samples single pixels
// instead.
constexpr ui::Color kCerna = ui::rgb(0, 0, 0);
constexpr ui::Color kCervena = ui::rgb(255, 0, 0);
constexpr ui::Color kModra = ui::rgb(0, 0, 255);

std::vector<std::wstring> Kresleni(const ui::RecordingDC& dc)
{
    // Everything after the frame of the client area.
    std::vector<std::wstring> v;
    bool poRamu = false;
    for (const auto& c : dc.calls()) {
        // The flag is tested before it is set, so the rectangle call itself is left out, as are
        // the frame's pen and brush before it. The black pen selected after the frame stays in the
        // result.
        if (poRamu)
            v.push_back(c);
        if (c.rfind(L"rectangle ", 0) == 0)
            poRamu = true;
    }
    return v;
}

// A picture of the fittings dialog's size: 210 x 110 pixels.
struct Obrazek : ::testing::Test {
    CVyxImage img;
    ui::RecordingDC dc;
    void SetUp() override
    {
        img.resize(210, 110);
        // The scales are computed here from the current size, so the resize must come first;
        // without this call both stay at 1.0.
        img.PreSubclassWindow();
    }
};

TEST_F(Obrazek, ScalesComeFromTheClientSizeOnlyWhenSubclassed)
{
    CVyxImage cerstvy;
    cerstvy.resize(210, 110);
    EXPECT_EQ(cerstvy.m_dMeritkoX, 1.0);
    EXPECT_EQ(cerstvy.m_dMeritkoY, 1.0);
    // The margin of 5 on both sides is taken off and the rest spread over 1000 units: (210 - 10) /
    // 1000 = 0.2 across and (110 - 10) / 1000 = 0.1 down.
    EXPECT_DOUBLE_EQ(img.m_dMeritkoX, 0.2);
    EXPECT_DOUBLE_EQ(img.m_dMeritkoY, 0.1);
}

TEST_F(Obrazek, LinesAndCirclesAreConvertedWhenAdded)
{
    // Each coordinate is scaled and moved by the margin: x 500 gives 500 * 0.2 + 5 = 105, y 740
    // gives 740 * 0.1 + 5 = 79.
    img.PridejUsecku(0, 740, 500, 740, kCerna, 1);
    img.PridejUsecku(ui::Point{1000, 0}, ui::Point{0, 1000}, kCerna, 1);
    img.PridejKruznici(ui::Point{100, 200}, 45, kModra);
    // Without a centre point the x coordinate is 500, the middle of the 1000 units, so the centre
    // becomes (105, 35).
    img.PridejKruznici(300, 45, kModra); // on the vertical axis
    ASSERT_EQ(img.m_Entity.size(), 4u);
    img.Vykresli(dc);
    const std::vector<std::wstring> ocekavane = {
        L"pen #000000 1 0",
        L"moveTo 5,79", L"lineTo 105,79",
        L"moveTo 205,5", L"lineTo 5,105",
        L"pen #0000FF 2 0", // circles are 2 wide; radius by the x scale only: 9, not 4
        L"moveTo 34,25", L"angleArc 25,25 9 0 360",
        L"pen #0000FF 2 0", L"moveTo 114,35", L"angleArc 105,35 9 0 360",
    };
    EXPECT_EQ(Kresleni(dc), ocekavane);
}

TEST_F(Obrazek, FrameIsBlackOnWhiteOverTheWholeClientArea)
{
    img.Vykresli(dc);
    // The second black pen is selected even for an empty picture; it is the pen that black
    // entities of width 1 rely on.
    const std::vector<std::wstring> ocekavane = {L"pen #000000 1 0", L"brush #FFFFFF", L"rectangle 0,0,210,110",
                                                 L"pen #000000 1 0"};
    EXPECT_EQ(dc.calls(), ocekavane);
}

// Which pen each entity is drawn with: a black 1-wide entity keeps the pen in use.
TEST_F(Obrazek, PenChangesOnlyForEntitiesThatAreNotBlackOfWidthOne)
{
    struct Pripad {
        const char* jmeno;
        std::vector<std::pair<ui::Color, int>> entity;
        std::vector<std::wstring> pera; // pens selected after the frame
    };
    const Pripad pripady[] = {
        {"all black", {{kCerna, 1}, {kCerna, 1}}, {L"pen #000000 1 0"}},
        {"black after red 2 stays red 2", {{kCervena, 2}, {kCerna, 1}}, {L"pen #000000 1 0", L"pen #FF0000 2 0"}},
        {"black of width 3", {{kCerna, 3}}, {L"pen #000000 1 0", L"pen #000000 3 0"}},
        {"red of width 1", {{kCervena, 1}, {kModra, 1}}, {L"pen #000000 1 0", L"pen #FF0000 1 0", L"pen #0000FF 1 0"}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        // The picture is shared by all cases, so the entities of the previous case must go first.
        img.Smaz();
        for (const auto& [barva, sirka] : p.entity)
            img.PridejUsecku(0, 0, 1000, 1000, barva, sirka);
        ui::RecordingDC rec;
        img.Vykresli(rec);
        std::vector<std::wstring> pera;
        for (const auto& c : Kresleni(rec))
            if (c.rfind(L"pen ", 0) == 0)
                pera.push_back(c);
        EXPECT_EQ(pera, p.pera);
        // Counting the lines shows that an entity which selects no pen is still drawn.
        EXPECT_EQ(rec.callsOf(L"lineTo").size(), p.entity.size());
    }
}

TEST_F(Obrazek, SmazEmptiesThePicture)
{
    img.PridejUsecku(0, 0, 10, 10, kCervena, 2);
    img.PridejKruznici(500, 45, kCervena);
    img.Smaz();
    EXPECT_TRUE(img.m_Entity.empty());
    img.Vykresli(dc);
    EXPECT_EQ(Kresleni(dc), std::vector<std::wstring>{L"pen #000000 1 0"});
}

// A terrain preview of 410 x 210 pixels over 100 m, heights 200..210 m.
struct Nahled : ::testing::Test {
    CVyxNahledTer ter;
    ui::RecordingDC dc;
    void SetUp() override
    {
        ter.resize(410, 210);
        // The result is the height difference, 210 - 200 = 10.
        EXPECT_DOUBLE_EQ(ter.NastavRozsah(100.0, 200.0, 210.0), 10.0);
    }
};

TEST_F(Nahled, ScaleAndConversionFillTheUpperPartOfTheControl)
{
    EXPECT_EQ(ter.m_nZaklad, 205);
    EXPECT_DOUBLE_EQ(ter.m_dMeritkoX, 4.0);
    // Heights use only 0.7 of the drawable height: 0.7 * (210 - 10) / 10 = 14 pixels per metre,
    // while the length uses the full width, (410 - 10) / 100 = 4.
    EXPECT_DOUBLE_EQ(ter.m_dMeritkoY, 14.0);
    struct Pripad {
        double s, h;
        ui::Point p;
    } const pripady[] = {
        {0, 200, {5, 148}},    // the minimum at 0.7 x baseline + 5
        {100, 210, {405, 8}},  // the maximum near the top
        {50, 205, {205, 78}},
        {12.9, 200.05, {56, 147}}, // both truncated, not rounded
    };
    // For the last case x is 12.9 * 4 + 5 = 56.6, cut to 56, and y is 0.7 * 205 + 5 - 0.05 * 14 =
    // 147.8, cut to 147.
    for (const auto& p : pripady) {
        SCOPED_TRACE(std::to_string(p.s) + " " + std::to_string(p.h));
        EXPECT_EQ(ter.Preved(p.s, p.h), p.p);
    }
}

TEST_F(Nahled, PaintsPolylinesThenMarksThenTheMarkerOnce)
{
    // The third value of a point asks for a mark, a black line from the point down to the baseline
    // at 205. Marks follow after all the polylines, so no polyline covers them.
    ter.m_Lomene.push_back({{{5, 148, false}, {205, 78, true}, {405, 8, false}}, kCervena});
    ter.m_Lomene.push_back({{}, kModra}); // no points: skipped
    ter.m_Lomene.push_back({{{5, 100, true}, {405, 100, false}}, kModra});
    ter.m_pZnacka = std::make_unique<CVyxNahledTer::Znacka>(CVyxNahledTer::Znacka{105, 60, kModra, 3});
    ter.Vykresli(dc);
    const std::vector<std::wstring> ocekavane = {
        L"pen #FF0000 1 0", L"moveTo 5,148", L"lineTo 205,78", L"lineTo 405,8",
        L"pen #0000FF 1 0", L"moveTo 5,100", L"lineTo 405,100",
        L"pen #000000 1 0", L"moveTo 205,78", L"lineTo 205,205", L"moveTo 5,100", L"lineTo 5,205",
        L"pen #0000FF 3 0", L"moveTo 105,60", L"lineTo 105,205",
    };
    EXPECT_EQ(Kresleni(dc), ocekavane);
    // Painting releases the marker, which is why the second paint below cannot draw it again.
    EXPECT_EQ(ter.m_pZnacka, nullptr);

    ui::RecordingDC znovu;
    ter.Vykresli(znovu);
    // The width belongs to the searched text, because the blue polyline is still drawn at each
    // paint with a pen of width 1.
    EXPECT_TRUE(znovu.callsOf(L"pen #0000FF 3").empty()) << "the marker is drawn at one paint only";
}

TEST_F(Nahled, VerticalLineIsDrawnAtTheNextPaintOnly)
{
    ter.KresliSvislici(50, 205, kCervena, 2);
    // The height -1000 stands for "none given", so the line starts at y 148, the pixel of the
    // minimum height 200.
    ter.KresliSvislici(25, -1000, kModra, 1); // no height: the minimum
    ter.Vykresli(dc);
    const std::vector<std::wstring> ocekavane = {
        L"pen #000000 1 0",
        L"pen #FF0000 2 0", L"moveTo 205,78", L"lineTo 205,205",
        L"pen #0000FF 1 0", L"moveTo 105,148", L"lineTo 105,205",
    };
    EXPECT_EQ(Kresleni(dc), ocekavane);
    ui::RecordingDC znovu;
    ter.Vykresli(znovu);
    EXPECT_TRUE(znovu.callsOf(L"lineTo").empty());
}

// Equal minimum and maximum or a zero length give an infinite scale; the pixels must
// still be defined (no undefined float-to-int conversion) and stay near the control.
TEST_F(Nahled, InfiniteScaleGivesBoundedPixels)
{
    EXPECT_DOUBLE_EQ(ter.NastavRozsah(0.0, 200.0, 200.0), 0.0);
    EXPECT_TRUE(std::isinf(ter.m_dMeritkoY));
    EXPECT_TRUE(std::isinf(ter.m_dMeritkoX));
    // The pairs cover the different bad products: 0 times infinity is not a number, while 10 and 1
    // give plus infinity and a height below the minimum gives the opposite sign.
    for (const auto& [s, h] : std::vector<std::pair<double, double>>{{0, 200}, {10, 201}, {10, 199}}) {
        const ui::Point p = ter.Preved(s, h);
        // The limit is one million pixels plus the margin of 5.
        EXPECT_LE(std::abs(p.x), 1000005);
        EXPECT_LE(std::abs(p.y), 1000005);
    }
    ter.KresliSvislici(10, -1000, kCervena, 1);
    ter.Vykresli(dc);
    EXPECT_EQ(dc.callsOf(L"lineTo").size(), 1u);
}

TEST(VyxObrazkyWidget, RealWidgetsPaintOffscreen)
{
    CVyxImage img;
    img.resize(210, 110);
    img.PreSubclassWindow();
    img.PridejUsecku(0, 740, 500, 740, ui::rgb(255, 0, 0), 3);
    // The single coordinate is the height on the vertical axis: 500 * 0.1 + 5 = 55; the radius is
    // 300 * 0.2 = 60.
    img.PridejKruznici(500, 300, ui::rgb(0, 0, 255)); // centre (105, 55), radius 60
    const QImage a = img.grab().toImage();
    ASSERT_EQ(a.size(), QSize(210, 110));
    EXPECT_EQ(a.pixelColor(0, 50), QColor(0, 0, 0)) << "frame";
    // This point is 45 pixels right of and below the centre, about 63.6 away, so it lies just
    // outside the circle of radius 60.
    EXPECT_EQ(a.pixelColor(150, 100), QColor(255, 255, 255)) << "background";
    EXPECT_EQ(a.pixelColor(20, 79), QColor(255, 0, 0)) << "line";
    EXPECT_EQ(a.pixelColor(105 + 60, 55), QColor(0, 0, 255)) << "circle's right point";

    CVyxNahledTer ter;
    ter.resize(410, 210);
    ter.NastavRozsah(100, 200, 210);
    ter.m_pZnacka = std::make_unique<CVyxNahledTer::Znacka>(CVyxNahledTer::Znacka{105, 60, ui::rgb(0, 128, 0), 1});
    const QImage b = ter.grab().toImage();
    // The marker runs from y 60 down to the baseline at 205, so y 150 lies on it. This grab must
    // be the first paint, since it uses the marker up.
    EXPECT_EQ(b.pixelColor(105, 150), QColor(0, 128, 0)) << "marker";
    const QImage c = ter.grab().toImage();
    EXPECT_EQ(c.pixelColor(105, 150), QColor(255, 255, 255)) << "marker gone at the next paint";
}

} // namespace
