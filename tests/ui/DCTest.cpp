// The recording device context and the QPainter one.
#include "ui/DC.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(dc.measureText(L"abcd"), (ui::Size{24, 13}));
    EXPECT_EQ(dc.fitCount(L"abcdefgh", 20), 3);
    EXPECT_EQ(dc.fitCount(L"ab", 100), 2);
}

TEST(PainterDC, PaintsIntoAnImage)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ui::PainterDC dc(p);
        dc.fillRect({0, 0, 10, 10}, ui::rgb(200, 200, 0));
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

} // namespace
