// The recording device context and the QPainter one.
#include "ui/DC.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Checks two device contexts behind the same drawing interface: one that writes each call down as
// text, and one that paints through QPainter into an image whose pixels are then read. The
// recording one needs no real font, as its text metric is fixed, so its results can be compared
// exactly. The arc tests use both, and also the base class fallback that breaks an arc into lines.
TEST(RecordingDC, WritesDownEveryCallWithItsColours)
{
    ui::RecordingDC dc;
    dc.selectFont(ui::Font{L"Arial", 17, 700});
    dc.setTextColor(ui::rgb(0, 102, 204));
    dc.fillRect({0, 0, 10, 5}, ui::rgb(249, 242, 119));
    dc.moveTo({20, 45});
    dc.lineTo({180, 45});
    dc.textOut({20, 18}, L"Záhlaví");
    dc.drawEdge({0, 0, 10, 5}, ui::Edge::Sunken);
    // Colours are written as red, green, blue in hex, so 0, 102, 204 becomes #0066CC. The text
    // colour is recorded when it is set and again with the text drawn in it.
    const std::vector<std::wstring> expected = {
        L"font Arial 17 700", L"textColor #0066CC", L"fillRect 0,0,10,5 #F9F277", L"moveTo 20,45",
        L"lineTo 180,45", L"textOut 20,18 \"Záhlaví\" #0066CC", L"edge 0,0,10,5 sunken"};
    EXPECT_EQ(dc.calls(), expected);
    EXPECT_EQ(dc.callsOf(L"lineTo").size(), 1u);
}

TEST(RecordingDC, MeasuresWithAFixedMetric)
{
    ui::RecordingDC dc(6);
    dc.selectFont(ui::Font{L"Arial", 13, 400});
    // With 6 pixels for each character, four characters are 24 wide, and the height is the font's
    // 13. In 20 pixels only three whole characters fit (18), and the count stops at the length of
    // the text.
    EXPECT_EQ(dc.measureText(L"abcd"), (ui::Size{24, 13}));
    EXPECT_EQ(dc.fitCount(L"abcdefgh", 20), 3);
    EXPECT_EQ(dc.fitCount(L"ab", 100), 2);
}

TEST(PainterDC, PaintsIntoAnImage)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in an inner block so that painting has ended before the pixels are
        // read. The context is declared after it and so goes first.
        QPainter p(&img);
        ui::PainterDC dc(p);
        dc.fillRect({0, 0, 10, 10}, ui::rgb(200, 200, 0));
        // Only the border is drawn: the pixel at x = 20 is on the left edge and red, the one at x
        // = 25 is inside and stays white.
        dc.frameRect({20, 0, 30, 10}, ui::rgb(255, 0, 0));
        dc.selectPen(ui::Pen{ui::rgb(0, 0, 255)});
        dc.moveTo({0, 15});
        dc.lineTo({39, 15});
        dc.selectFont(ui::Font{L"Arial", 12, 400});
        EXPECT_GT(dc.measureText(L"Žluť").cx, 0);
    }
    EXPECT_EQ(img.pixelColor(5, 5), QColor(200, 200, 0));
    EXPECT_EQ(img.pixelColor(20, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(25, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(30, 15), QColor(0, 0, 255));
}

// An angle arc joins the current position to the arc's start and leaves the position at its
// end, so a following lineTo continues from there.
TEST(AngleArc, JoinsTheCurrentPositionAndEndsAtTheArcsEnd)
{
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ui::PainterDC dc(p);
        dc.selectPen(ui::Pen{ui::rgb(0, 0, 255)});
        dc.moveTo({0, 30});
        // The arc starts at (50,30), goes over the top at (30,10) and ends at (10,30). The joining
        // line from (0,30) to its start therefore crosses (5,30), and the lineTo below runs
        // straight down through (10,45).
        dc.angleArc({30, 30}, 20, 0, 180); // upper half, counter-clockwise
        dc.lineTo({10, 59});
    }
    EXPECT_EQ(img.pixelColor(5, 30), QColor(0, 0, 255)) << "line from the position to the start";
    EXPECT_EQ(img.pixelColor(30, 10), QColor(0, 0, 255)) << "top of the arc";
    EXPECT_EQ(img.pixelColor(30, 50), QColor(Qt::white)) << "lower half not drawn";
    EXPECT_EQ(img.pixelColor(10, 45), QColor(0, 0, 255)) << "next line starts at the arc's end";

    ui::RecordingDC rec;
    rec.moveTo({0, 0});
    // The recording context keeps the arc as one call and does not split it into lines.
    rec.angleArc({20, 20}, 10, 0, 90);
    rec.lineTo({0, 0});
    const std::vector<std::wstring> ocekavane = {L"moveTo 0,0", L"angleArc 20,20 10 0 90", L"lineTo 0,0"};
    EXPECT_EQ(rec.calls(), ocekavane);
}

// A context without its own arcs draws chords of at most 10 degrees.
TEST(AngleArc, DefaultDrawsChords)
{
    struct Tetivy : ui::RecordingDC {
        // Steps past RecordingDC's own arc to the base class version, whose lines then arrive as
        // recorded lineTo calls.
        void angleArc(ui::Point c, int r, double a, double s) override { DC::angleArc(c, r, a, s); }
    } dc;
    dc.angleArc({20, 20}, 10, 0, 90);
    const auto cary = dc.callsOf(L"lineTo");
    // 90 degrees in steps of 10 gives 9 chords, and the line joining the current position to the
    // arc's start makes 10. The last ends at (20,10), above the centre, since y grows downwards.
    ASSERT_EQ(cary.size(), 10u);
    EXPECT_EQ(cary.front(), L"lineTo 30,20");
    EXPECT_EQ(cary.back(), L"lineTo 20,10");
}

} // namespace
