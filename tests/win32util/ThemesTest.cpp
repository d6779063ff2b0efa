// Themed and classic drawing of control parts: classic drawing on the recording DC, and a
// sheet of every part, themed and classic, saved as a picture (artifacts/win32util).
#include "_Spolecny/win32util/Themes.h"

#include "QtTestApp.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include "support/BuildPaths.h"

using namespace w32u;

namespace {
// Checks how control parts are drawn, by comparing the calls that a RecordingDC logs as text or
// the pixels that a painter leaves on a QImage. Two things choose the look: the switch
// SetThemesAvailableForTests and the TD_CLASSIC bit of a single call. This fixture turns the
// switch off before each of its tests and on again afterwards, so that tests expecting themes do
// not inherit the classic setting. The log grows until dc.clear(), so the tests clear it between
// drawings. dc is declared before s because s is built on it.
struct Classic : ::testing::Test {
    void SetUp() override { SetThemesAvailableForTests(false); }
    void TearDown() override { SetThemesAvailableForTests(true); }
    ui::RecordingDC dc;
    Surface s{dc};
};
} // namespace

TEST_F(Classic, FrameEdgesAndFill)
{
    dc.clear();
    // The numbers are left, top, width and height, then the state: 10 + 30 = 40 and 20 + 5 = 25
    // are the outer right and bottom. The shadow lines stop one pixel short, at 39 and 24, which
    // leaves the top right and bottom left corners to the white lines. The whole list is compared,
    // so the order of the calls matters too.
    Draw3DFrame(s, 10, 20, 30, 5, 3);
    EXPECT_EQ(dc.calls(), (std::vector<std::wstring>{
                              L"fillRect 11,21,39,24 #F0F0F0", // inside in the button face
                              L"fillRect 10,20,39,21 #A0A0A0", // sunken: shadow top and left
                              L"fillRect 10,20,11,24 #A0A0A0",
                              L"fillRect 10,24,40,25 #FFFFFF", // white bottom and right
                              L"fillRect 39,20,40,24 #FFFFFF",
                          }));
    dc.clear();
    // A width of 0 gives no calls at all, not even the fill, although the height is 5.
    Draw3DFrame(s, 0, 0, 0, 5, 3);
    EXPECT_TRUE(dc.calls().empty());
}

TEST_F(Classic, WithoutThemesEverythingIsClassic)
{
    // The buffers start with an x so that the test can see them emptied when there is no theme
    // name. A buffer of one character has room for the terminating zero only, and a size of 0 must
    // also just return false.
    wchar_t name[16] = L"x";
    EXPECT_FALSE(GetThemeNameW(name, 16));
    EXPECT_STREQ(name, L"");
    char one[1] = {'x'};
    EXPECT_FALSE(GetThemeNameA(one, 1));
    EXPECT_EQ(one[0], 0);
    EXPECT_FALSE(GetThemeNameA(one, 0));

    dc.clear();
    // With no theme the button part becomes a white fill with a sunken edge on top, both over the
    // full rectangle.
    DrawThemePart(s, TC_BUTTON, {0, 0, 20, 10}, 1, 0);
    EXPECT_EQ(dc.calls(), (std::vector<std::wstring>{L"fillRect 0,0,20,10 #FFFFFF", L"edge 0,0,20,10 sunken"}));
    EXPECT_EQ(GetMenuColor(5), GetSysColorValue(ColorMenu));
    EXPECT_EQ(GetMenuColor(4), GetSysColorValue(ColorMenu));
    EXPECT_EQ(GetKernelVersion(), 0x000A0000u);
}

TEST_F(Classic, CheckBoxStates)
{
    // State 9 (mixed) maps to the first of the eight: unchecked and normal, like state 1.
    auto draw = [&](std::uint32_t state) {
        // Each call starts with an empty log and returns a copy of it, because the lambda returns
        // by value. That makes draw(9) and draw(1) two separate lists that can be compared.
        dc.clear();
        DrawCheckBox(s, nullptr, {0, 0, 40, 13}, state, 0);
        return dc.calls();
    };
    EXPECT_EQ(draw(9), draw(1));
    EXPECT_NE(draw(5), draw(1));
    const auto checked = draw(5);
    // The box is a square of 13 pixels at the left of the rectangle, and its fill is the first
    // call. Inactive state 8 differs here already, with the button face in place of white.
    EXPECT_EQ(checked.front(), L"fillRect 0,0,13,13 #FFFFFF");
    EXPECT_EQ(draw(8).front(), L"fillRect 0,0,13,13 #F0F0F0") << "checked and inactive";

    dc.clear();
    // The gap travels in the same flags as the state. The text starts at 13 + 6 = 19, the box
    // width plus the gap; with no gap given it starts at 16, as NarrowTextsAreCodePageTexts shows.
    DrawCheckBox(s, L"Zobrazit kóty", {0, 0, 120, 21}, 1 | TextGap(6), 0);
    const auto texts = dc.callsOf(L"drawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"drawText 19,0,120,21 \"Zobrazit kóty\" 36 #000000") << "text after the box and the gap";
    dc.clear();
    DrawCheckBox(s, L"Vypnuto", {0, 0, 120, 21}, 4, 0);
    EXPECT_EQ(dc.callsOf(L"textOut").size(), 2u) << "inactive text is drawn disabled";
    ui::Size size;
    EXPECT_TRUE(GetCheckSize(1, &size));
    EXPECT_FALSE(GetCheckSize(2, &size));
}

TEST_F(Classic, PushButtonAndGlyphs)
{
    dc.clear();
    // The last argument insets the drawing on all four sides: 2 turns 0,0,80,24 into 2,2,78,22.
    // The fill has to come first and the edge last, or the fill would cover the edge.
    DrawPushButton(s, L"OK", {0, 0, 80, 24}, 3, 2);
    EXPECT_EQ(dc.calls().front(), L"fillRect 2,2,78,22 #F0F0F0");
    EXPECT_EQ(dc.calls().back(), L"edge 2,2,78,22 sunken");
    dc.clear();
    DrawPushButton(s, L"OK", {0, 0, 80, 24}, 2, 0);
    EXPECT_EQ(dc.callsOf(L"drawText")[0], L"drawText 0,0,80,24 \"OK\" 37 #7F7F7F") << "hot: the average colour";

    dc.clear();
    // The glyph's kind sits above its state, which takes the low four bits. Kind 0 is the tree
    // box, kind 1 the menu marks and kind 2 the arrow.
    DrawGlyph(s, {0, 0, 9, 9}, (0u << 4) | 1);
    EXPECT_EQ(dc.callsOf(L"fillRect").size(), 3u) << "closed: white box, both bars";
    dc.clear();
    DrawGlyph(s, {0, 0, 9, 9}, (0u << 4) | 2);
    EXPECT_EQ(dc.callsOf(L"fillRect").size(), 2u) << "open: the horizontal bar only";
    dc.clear();
    DrawGlyph(s, {0, 0, 12, 12}, (1u << 4) | 3);
    // In a rectangle of 12 by 12 the bullet is the middle 4 by 4 square, 4 pixels from each side.
    EXPECT_EQ(dc.callsOf(L"fillRect").back(), L"fillRect 4,4,8,8 #000000") << "bullet in the menu text colour";
    dc.clear();
    DrawGlyph(s, {0, 0, 12, 12}, (1u << 4) | 2);
    EXPECT_EQ(dc.callsOf(L"pen")[0], L"pen #6D6D6D 1 0") << "check mark in grey";
    dc.clear();
    DrawDropButton(s, {0, 0, 16, 20}, 3, 0);
    // Call 0 is skipped: the frame is logged in the order of Draw3DFrame, the inside first and
    // then the shadow at the top. That line ends at 16 - 1 = 15.
    EXPECT_EQ(dc.calls()[1], L"fillRect 0,0,15,1 #A0A0A0") << "pressed: sunken frame";
}

TEST(Themes, PictureOfAllParts)
{
    SetThemesAvailableForTests(true);
    QImage img(360, 150, QImage::Format_ARGB32);
    img.fill(QColor(240, 240, 240));
    {
        // The painter lives in this inner block so that it is finished before the image is saved
        // below.
        QPainter p(&img);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        s.setBkColor(GetSysColorValue(ColorButtonFace));
        for (int classic = 0; classic < 2; ++classic) {
            const std::uint32_t c = classic ? TD_CLASSIC : 0;
            // The themed row starts at 5 and the classic row at 80. The lowest part of the second
            // row ends at 80 + 55 + 12 = 147, just inside the image height of 150.
            const int y = 5 + classic * 75;
            DrawPushButton(s, L"Uložit", {5, y, 85, y + 26}, 1 | c, 0);
            DrawPushButton(s, L"Stisknuto", {90, y, 170, y + 26}, 3 | c, 0);
            DrawCheckBox(s, L"Zaškrtnuto", {175, y, 275, y + 20}, 5 | c, 0);
            DrawRadioButton(s, L"Volba", {280, y, 355, y + 20}, 5 | c, 0);
            DrawGlyph(s, {5, y + 35, 14, y + 44}, 1 | c);
            DrawGlyph(s, {20, y + 35, 29, y + 44}, 2 | c);
            DrawDropButton(s, {40, y + 30, 57, y + 50}, 1 | c, 0);
            DrawMenuItem(s, L"Položka nabídky", {65, y + 30, 200, y + 50}, 2 | TD_BACKGROUND | c, nullptr, -3);
            DrawMenuItem(s, L"Nedostupná", {205, y + 30, 350, y + 50}, 3 | TD_BACKGROUND | c, nullptr, -1);
            Draw3DFrame(s, 5, y + 55, 120, 12, 2);
        }
    }
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util";
    // The folder is made first, since QImage::save does not create missing folders.
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(img.save(QString::fromStdString((dir / "Themes.png").string())));
    wchar_t name[32];
    EXPECT_TRUE(GetThemeNameW(name, 32));
    ui::Size size;
    ASSERT_TRUE(GetCheckSize(0, &size));
    EXPECT_GT(size.cx, 0);
}

namespace {
// What a drawing gives on a picture of the button face.
template <class F> QImage picture(int width, int height, F draw)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    ui::PainterDC dc(p);
    Surface s(dc, &p);
    draw(s);
    // Painting ends explicitly, because the local painter would otherwise stay active until after
    // the return value is formed.
    p.end();
    return img;
}
} // namespace

// A themed check box has unchecked, checked and mixed states (1 to 4, 5 to 8, 9 to 12);
// classic drawing has no mixed box and draws state 9 unchecked.
TEST(Themes, MixedCheckBoxStates)
{
    SetThemesAvailableForTests(true);
    auto box = [](std::uint32_t flags) {
        // No text is passed, so a difference between two pictures can come only from the box.
        return picture(20, 20, [&](Surface& s) { DrawCheckBox(s, nullptr, {2, 2, 18, 18}, flags, 0); });
    };
    EXPECT_NE(box(9), box(1));
    EXPECT_NE(box(9), box(5));
    // Themes are still on here, so the bit alone must bring the classic drawing, where state 9
    // looks like state 1.
    EXPECT_EQ(box(9 | TD_CLASSIC), box(1 | TD_CLASSIC));
}

// A menu item's image list is a strip of square cells: the index draws its cell, -1 only
// measures the first one; either way the text starts after the image and 4 pixels.
TEST(Themes, MenuItemImageListCells)
{
    SetThemesAvailableForTests(true);
    // The strip holds two cells of 16 by 16, cell 0 red and cell 1 blue. Index 1 must therefore
    // show blue, and red would mean the wrong cell.
    QImage list(32, 16, QImage::Format_ARGB32);
    list.fill(QColor(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            list.setPixel(x, y, qRgb(0, 0, 255));
    for (int index : {1, -1}) {
        SCOPED_TRACE(index);
        const QImage img = picture(200, 24, [&](Surface& s) {
            DrawMenuItem(s, nullptr, {0, 0, 200, 24}, 1 | TD_CLASSIC, &list, index);
        });
        EXPECT_EQ(img.pixel(10, 12), index == 1 ? qRgb(0, 0, 255) : qRgb(240, 240, 240));
        // x = 25 lies past the first 16 pixels but within the strip's 32, so it would be coloured
        // if the whole strip were drawn.
        EXPECT_EQ(img.pixel(25, 12), qRgb(240, 240, 240)) << "one cell only";
        ui::RecordingDC rec;
        Surface s(rec);
        DrawMenuItem(s, L"Otevřít", {0, 0, 200, 24}, 1 | TD_CLASSIC, &list, index);
        ASSERT_EQ(rec.callsOf(L"drawText").size(), 1u);
        // rfind with position 0 tests for a prefix, which leaves text, alignment and colour out of
        // the comparison. The text starts at 16 + 4 = 20 for both indexes.
        EXPECT_EQ(rec.callsOf(L"drawText")[0].rfind(L"drawText 20,0,200,24", 0), 0u) << rec.callsOf(L"drawText")[0];
    }
}

TEST_F(Classic, NarrowTextsAreCodePageTexts)
{
    dc.clear();
    DrawPushButton(s, "Ulo\x9Eit", {0, 0, 80, 24}, 1 | TD_NARROW, 0);
    EXPECT_EQ(dc.callsOf(L"drawText").at(0), L"drawText 0,0,80,24 \"Uložit\" 37 #000000");
    dc.clear();
    // The literal is split because the a after \x8A is itself a hexadecimal digit and would be
    // read as part of the escape.
    DrawCheckBox(s, "\x8A" "achta", {0, 0, 120, 21}, 1 | TD_NARROW, 0);
    EXPECT_EQ(dc.callsOf(L"drawText").at(0), L"drawText 16,0,120,21 \"Šachta\" 36 #000000");
    dc.clear();
    DrawMenuItem(s, "Zav\xF8\xEDt", {0, 0, 200, 24}, 1 | TD_NARROW, nullptr, -5);
    // Here the expected alignment number is 37, whereas the themed menu item in
    // ThemedButtonBandMenuAlignmentAndNarrowCaption gives 36 for state 1 without alignment bits.
    EXPECT_EQ(dc.callsOf(L"drawText").at(0), L"drawText 0,0,200,24 \"Zavřít\" 37 #000000");
    // Without the bit the same parts take wide text.
    dc.clear();
    DrawRadioButton(s, L"Voda", {0, 0, 120, 21}, 1, 0);
    EXPECT_EQ(dc.callsOf(L"drawText").at(0), L"drawText 16,0,120,21 \"Voda\" 36 #000000");
}

TEST_F(Classic, TreeGlyphBarsRunToTheRightAndBottomEdgeLessOne)
{
    dc.clear();
    DrawGlyph(s, {0, 0, 9, 9}, (0u << 4) | 1);
    // Both bars are 2 pixels thick and run from 2 to 9 - 1 = 8; the second is the first with x and
    // y exchanged.
    EXPECT_EQ(dc.callsOf(L"fillRect"), (std::vector<std::wstring>{L"fillRect 0,0,9,9 #FFFFFF", L"fillRect 2,3,8,5 #808080",
                                                                   L"fillRect 3,2,5,8 #808080"}));
}

TEST(Themes, ThemedButtonBandMenuAlignmentAndNarrowCaption)
{
    // Themed parts draw their figures through the painter and their texts and fills through
    // the device context, which records them here.
    SetThemesAvailableForTests(true);
    QImage img(240, 60, QImage::Format_ARGB32);
    QPainter p(&img);
    ui::RecordingDC dc;
    Surface s(dc, &p);

    // With bit 9 only the 2-pixel band inside the edge that the drawing rectangle leaves out.
    DrawPushButton(s, L"OK", {0, 0, 40, 30}, 1 | TD_BACKGROUND, 5);
    // The band is as wide as the inset but at most 2 pixels: inset 5 gives 2, inset 1 gives 1 and
    // inset 0 gives no fill. Top and bottom take the full width and the sides only the height
    // between them, so no pixel is filled twice.
    EXPECT_EQ(dc.callsOf(L"fillRect"), (std::vector<std::wstring>{L"fillRect 0,0,40,2 #F0F0F0", L"fillRect 0,28,40,30 #F0F0F0",
                                                                   L"fillRect 0,2,2,28 #F0F0F0", L"fillRect 38,2,40,28 #F0F0F0"}));
    dc.clear();
    DrawPushButton(s, L"OK", {0, 0, 40, 30}, 1 | TD_BACKGROUND, 1);
    EXPECT_EQ(dc.callsOf(L"fillRect"), (std::vector<std::wstring>{L"fillRect 0,0,40,1 #F0F0F0", L"fillRect 0,29,40,30 #F0F0F0",
                                                                   L"fillRect 0,1,1,29 #F0F0F0", L"fillRect 39,1,40,29 #F0F0F0"}));
    dc.clear();
    DrawPushButton(s, L"OK", {0, 0, 40, 30}, 1 | TD_BACKGROUND, 0);
    EXPECT_TRUE(dc.callsOf(L"fillRect").empty());

    // A narrow caption: at most 64 characters.
    dc.clear();
    const std::string dlouhy(70, 'x');
    DrawPushButton(s, dlouhy.c_str(), {0, 0, 240, 30}, 1 | TD_NARROW, 0);
    const auto texts = dc.callsOf(L"drawText");
    ASSERT_EQ(texts.size(), 1u);
    // The quotes on both sides make this an exact length: with 65 characters the closing quote
    // would not follow the 64th.
    EXPECT_NE(texts[0].find(L"\"" + std::wstring(64, L'x') + L"\""), std::wstring::npos) << texts[0];

    // The menu item's text: left at the gap (none: at the left edge), centred or right.
    struct Case {
        std::uint32_t flags;
        std::wstring call;
    };
    // The last number before the colour carries the alignment: 36 left, 37 centred, 38 right. Only
    // the gap moves the left edge, 10 + 12 = 22; centred and right texts keep the whole rectangle.
    const Case cases[] = {
        {1, L"drawText 10,0,200,24 \"Otevřít\" 36 #000000"},
        {1 | TextGap(12), L"drawText 22,0,200,24 \"Otevřít\" 36 #000000"},
        {1 | TD_MENU_CENTRE, L"drawText 10,0,200,24 \"Otevřít\" 37 #000000"},
        {1 | TD_MENU_RIGHT, L"drawText 10,0,200,24 \"Otevřít\" 38 #000000"},
    };
    for (const Case& c : cases) {
        dc.clear();
        DrawMenuItem(s, L"Otevřít", {10, 0, 200, 24}, c.flags, nullptr, -5);
        EXPECT_EQ(dc.callsOf(L"drawText").at(0), c.call) << std::hex << c.flags;
    }
}

// The check mark, bullet and arrow keep to their rectangle, as a character drawn into it
// does: a pressed arrow to the rectangle moved one pixel right and down; a rectangle of no
// size shows nothing.
TEST(Themes, GlyphFiguresStayInTheirRectangle)
{
    // Counts the pixels that are not white on one side of the rectangle, inside or outside. Right
    // and bottom are exclusive, so an empty rectangle has no inside and the outside count covers
    // the whole image.
    auto ink = [](const QImage& img, const ui::Rect& r, bool inside) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                n += in == inside && img.pixel(x, y) != qRgb(255, 255, 255);
            }
        return n;
    };
    // Small marks rectangles so tight that a figure may or may not leave a pixel; for them only
    // the outside is checked.
    enum Inside { Shows, Nothing, Small };
    const std::pair<ui::Rect, Inside> rects[] = {{{10, 10, 24, 30}, Shows},
                                                 {{10, 10, 13, 13}, Small},
                                                 {{10, 10, 14, 30}, Small},
                                                 {{10, 10, 10, 10}, Nothing}};
    for (const auto& entry : rects)
        for (std::uint32_t kind : {1u, 2u})
            for (std::uint32_t state = 1; state <= 6; ++state) {
                const ui::Rect r = entry.first;
                const Inside inside = entry.second;
                SCOPED_TRACE(testing::Message() << "kind " << kind << " state " << state << " width " << r.width());
                const QImage img = [&] {
                    QImage i(40, 40, QImage::Format_ARGB32);
                    i.fill(Qt::white);
                    QPainter p(&i);
                    ui::PainterDC dc(p);
                    Surface s(dc, &p);
                    DrawGlyph(s, r, (kind << 4) | state | TD_CLASSIC);
                    return i;
                }();
                const bool pressed = kind == 2 && (state == 3 || state == 5 || state == 6);
                // Pressed, {10, 10, 24, 30} becomes {11, 11, 25, 31}, so any ink left in column 10
                // or row 10 counts as outside.
                const ui::Rect area = pressed ? ui::Rect{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1} : r;
                EXPECT_EQ(ink(img, area, false), 0);
                // Kind 1 has figures for states 1 to 4 only.
                if (inside != Small) {
                    EXPECT_EQ(ink(img, area, true) > 0, inside == Shows && (kind == 2 || state <= 4));
                }
            }
}
