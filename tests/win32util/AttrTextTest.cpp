// Attributed text: colour and font attributes, runs, underlines, clipping, tab arithmetic
// and the size calculation, on the recording DC (7 pixels a character, the font's height
// as cell height, three quarters of it as ascent).
#include "_Spolecny/win32util/AttrText.h"

#include "QtTestApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace w32u;

namespace {

// The surface keeps working on dc, so dc is declared first and exists before s is built. The
// closing clear() drops whatever building the surface recorded, so a test's log starts with its
// own calls.
struct Recorded {
    ui::RecordingDC dc;
    Surface s{dc};
    Recorded() { dc.clear(); }
};

// Height goes into both the drawing font and its description, so the two agree. Tests pass
// pointers to these objects in their font arrays, so the objects must be locals that outlive the
// drawing calls.
FontObject fontOfHeight(int h)
{
    FontObject f;
    f.font.pixelHeight = h;
    f.desc.height = h;
    return f;
}

std::vector<std::uint8_t> attrs(std::initializer_list<int> a) { return {a.begin(), a.end()}; }
std::vector<std::uint8_t> same(std::size_t n, int a) { return std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(a)); }

} // namespace

// With F the number of text bits, the low F bits index the text colour and the bits above them
// give n, with the background at entry 32 - n. For 0x1F and F = 3 the low bits are 7 and n is 0x1F
// >> 3 = 3, hence entries 7 and 29. Where n is 0 the background keeps its colour.
TEST(AttrColours, TextAndBackgroundBySplit)
{
    const ColorTable& t = DefaultAttrColors();
    struct Case {
        std::uint32_t flags;
        std::uint8_t attr;
        ColorRef text, bk; // what is in effect afterwards
    };
    const ColorRef black = RGBRef(0, 0, 0), white = RGBRef(255, 255, 255);
    const Case cases[] = {
        {AttrSplit(1), 0x13, t[3], t[31]},                 // F = 4: text 3, background entry 32 - 1
        {AttrSplit(0), 0x13, black, white},                // no library bits: nothing changes
        {AttrSplit(2), 0x1F, t[7], t[29]},                 // F = 3: text 7, n = 3
        {AttrSplit(1) | AT_DEFAULT_ENTRY0, 0x00, t[0], white}, // default text colour is entry 0
        {AttrSplit(3), 0x02, t[2], white},                 // F = 2, n = 0
    };
    for (const Case& c : cases) {
        // A fresh surface for each case makes black on white the starting state, so a case
        // expecting no change cannot inherit colours from the one before.
        Recorded r;
        SetAttrTextColor(r.s, c.flags, c.attr, nullptr);
        SetAttrBkColor(r.s, c.flags, c.attr, nullptr);
        EXPECT_EQ(r.s.textColor(), c.text) << std::hex << c.flags << " " << int(c.attr);
        EXPECT_EQ(r.s.bkColor(), c.bk) << std::hex << c.flags << " " << int(c.attr);
    }
    EXPECT_EQ(t[15], RGBRef(255, 128, 128));
    EXPECT_EQ(t[24], RGBRef(0, 0, 0));
}

TEST(AttrDraw, AllZeroAttributesDrawLikeTheSystemCall)
{
    Recorded a, b;
    // Both calls take their rectangle as a modifiable argument, so each gets its own copy and
    // neither can influence the other.
    ui::Rect r1{10, 20, 200, 40}, r2 = r1;
    const std::wstring text = L"Žluťoučký kůň";
    const int h1 = DrawAttrTextW(a.s, text, r1, DT_WORDBREAK | DT_VCENTER, same(text.size(), 0), nullptr, {});
    const int h2 = DrawAttrTextW(b.s, text, r2, DT_WORDBREAK | DT_VCENTER, {}, nullptr, {});
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(a.dc.callsOf(L"drawText"), b.dc.callsOf(L"drawText"));
    ASSERT_EQ(a.dc.callsOf(L"drawText").size(), 1u);
    // The logged 36 is DT_VCENTER (4) with the single-line flag (32): the word-break flag passed
    // in does not reach the drawing call, with or without attributes.
    EXPECT_EQ(a.dc.callsOf(L"drawText")[0], L"drawText 10,20,200,40 \"Žluťoučký kůň\" 36 #000000");
}

TEST(AttrDraw, RunsInTwoFontsKeepOneBaseline)
{
    FontObject small = fontOfHeight(12), big = fontOfHeight(20);
    const HFont fonts[] = {&small, &big};
    Recorded r;
    ui::Rect rect{0, 0, 300, 30};
    // Attribute 0x40 selects fonts[1] and 0 selects fonts[0], so the text falls into three runs of
    // 14 pixels. The result is the height of the tallest font used, not of the last run.
    const int h = DrawAttrTextW(r.s, L"aaBBcc", rect, 0, attrs({0, 0, 0x40, 0x40, 0, 0}), nullptr, fonts);
    EXPECT_EQ(h, 20);
    const auto texts = r.dc.callsOf(L"drawText");
    ASSERT_EQ(texts.size(), 3u);
    // Ascents 9 and 15: the small font moves down by 6, so both baselines are at 15.
    EXPECT_EQ(texts[0], L"drawText 0,6,300,30 \"aa\" 32 #000000");
    EXPECT_EQ(texts[1], L"drawText 14,0,300,30 \"BB\" 32 #000000");
    EXPECT_EQ(texts[2], L"drawText 28,6,300,30 \"cc\" 32 #000000");

    AttrFontMetrics m;
    // The return value is the largest ascent, 15. With DT_BOTTOM the offsets come from descents
    // instead: the small font has 12 - 9 = 3, the big one 20 - 15 = 5, so the small one moves up
    // by 2 to share the baseline.
    EXPECT_EQ(GetAttrFontMetrics(r.s, DT_BOTTOM, attrs({0, 0x40}), fonts, &m), 15);
    EXPECT_EQ(m.offset[0], 3 - 5); // descent 3 against the largest descent 5
    EXPECT_EQ(m.offset[1], 0);
    EXPECT_EQ(m.maxHeight, 20);
}

TEST(AttrDraw, ColourSplitUnderlineAndRestore)
{
    Recorded r;
    // Set before the log is cleared, so the mode found at the end must have been put back by the
    // drawing call and not merely left over from this line.
    r.s.setBkMode(TRANSPARENT_MODE);
    r.dc.clear();
    ui::Rect rect{0, 0, 100, 20};
    // Both attributes have text entry 3 and differ only in the upper bits, 1 and 2, which is
    // enough to split the text into two runs. The second run covers x from 7 to 14, the span of
    // the underline checked below.
    DrawAttrTextW(r.s, L"ab", rect, AttrSplit(1) | AT_UNDERLINE_15, attrs({0x13, 0x23}), nullptr, {});
    const auto& calls = r.dc.calls();
    auto has = [&](const std::wstring& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
    EXPECT_TRUE(has(L"drawText 0,0,100,20 \"a\" 32 #008080")) << "text in entry 3";
    EXPECT_TRUE(has(L"background #FFFF80 opaque")) << "background in entry 31";
    // The underlined run: a one-pixel line below the ascent (10 + 1) in entry 15.
    EXPECT_TRUE(has(L"fillRect 7,11,14,12 #FF8080"));
    EXPECT_EQ(calls.back(), L"background #FFFFFF transparent") << "mode and colour restored";
    EXPECT_EQ(r.s.bkMode(), TRANSPARENT_MODE);
}

TEST(AttrDraw, CentredTextWiderThanTheRectangleIsClipped)
{
    Recorded r;
    ui::Rect rect{0, 0, 20, 13};
    // Six characters take 42 pixels in a width of 20, so centring starts at (20 - 42) / 2 = -11.
    // The text then sticks out on both sides, and the clip has to be set before drawing and
    // removed after it. No split is given, yet attribute 1 still colours the text, unlike in
    // SetAttrTextColor, which changes nothing without one.
    DrawAttrTextW(r.s, L"abcdef", rect, DT_CENTER, same(6, 1), nullptr, {});
    const auto& calls = r.dc.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(r.dc.callsOf(L"clip")[0], L"clip 0,0,20,13");
    EXPECT_EQ(r.dc.callsOf(L"drawText")[0], L"drawText -11,0,20,13 \"abcdef\" 32 #000080");
    EXPECT_EQ(r.dc.callsOf(L"clip").back(), L"clip none");

    // Measuring keeps the top left corner and moves the other two edges: 5 + 21 = 26 and 5 + 13 =
    // 18. The return value is the height alone.
    ui::Rect calc{5, 5, 5, 5};
    EXPECT_EQ(DrawAttrTextW(r.s, L"abc", calc, DT_CALCRECT, same(3, 0), nullptr, {}), 13);
    EXPECT_EQ(calc, (ui::Rect{5, 5, 26, 18}));
}

TEST(AttrTextOut, ClippingStopsAfterTheRunThatReachesTheEdge)
{
    Recorded r;
    const ui::Rect rect{0, 0, 10, 13};
    // The first run ends at 14, past the right edge at 10, so the other two are never output. The
    // returned x is the end of the last run drawn, not the 42 of the whole text.
    const int x = AttrTextOutW(r.s, 0, 0, ETO_CLIPPED, &rect, L"aabbcc", attrs({1, 1, 2, 2, 3, 3}), nullptr, {});
    EXPECT_EQ(x, 14);
    EXPECT_EQ(r.dc.callsOf(L"textOut").size(), 1u);

    Recorded rel;
    const ui::Rect at{100, 50, 400, 80};
    // The position counts from the rectangle's corner: 100 + 3 and 50 + 4. The result is an
    // absolute x, 103 + 7 = 110, and not relative to the rectangle.
    EXPECT_EQ(AttrTextOutW(rel.s, 3, 4, AT_RELATIVE, &at, L"x", attrs({0}), nullptr, {}), 110);
    EXPECT_EQ(rel.dc.callsOf(L"textOut")[0], L"textOut 103,54 \"x\" #000000");
}

TEST(AttrTextOut, NoBreakSpaceJoinsTheRunOnlyInTheNarrowForm)
{
    // "a", a no-break space differing only in text colour, "b".
    const auto a = attrs({1, 2, 1});
    Recorded narrow, wide;
    // The literal is split after \xA0 because a hex escape takes every hex digit that follows, and
    // b is one. The no-break space is drawn in the colour of the run it joins, and since b has the
    // same attribute as a, all three make one call.
    AttrTextOutA(narrow.s, 0, 0, 0, nullptr, std::string("a\xA0" "b"), a, nullptr, {});
    AttrTextOutW(wide.s, 0, 0, 0, nullptr, L"a\u00A0b", a, nullptr, {});
    EXPECT_EQ(narrow.dc.callsOf(L"textOut").size(), 1u);
    EXPECT_EQ(narrow.dc.callsOf(L"textOut")[0], L"textOut 0,0 \"a\u00A0b\" #000080");
    EXPECT_EQ(wide.dc.callsOf(L"textOut").size(), 3u);
}

TEST(AttrTabs, TabStopArithmetic)
{
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<int> tabs;
        int startX, origin, width;
    };
    // A single tab value is an interval that repeats, while a longer list holds separate stops. A
    // negative value puts the end of the following text at the stop: with -60, "bb" runs from 46
    // to 60. Stops count from the origin, but the width counts from startX: 5 + 30 + 7 = 42, less
    // the start at 10, gives 32.
    const Case cases[] = {
        {"no tab", L"abc", {}, 0, 0, 21},
        {"right-aligned default tab", L"\tab", {-40}, 0, 0, 40},
        {"default tab of 8 characters", L"\tab", {}, 0, 0, 56 + 14},
        {"left stop", L"a\tb", {20, 50}, 0, 0, 27},
        {"second stop for two tabs", L"\t\tb", {20, 50, 80}, 0, 0, 57},
        {"right stop", L"a\tbb", {-60, 90}, 0, 0, 60},
        {"left stop before a right one", L"a\tbb", {10, -60, 90}, 0, 0, 24},
        {"passed stops are dropped", L"aaaa\tb\tc", {10, 40, 60, 90}, 0, 0, 67},
        {"origin and start", L"\tb", {30, 60}, 10, 5, 5 + 30 + 7 - 10},
        {"positive default tab", L"aaaaaaaaaa\tb", {30}, 0, 0, 90 + 7},
    };
    for (const Case& c : cases) {
        Recorded r;
        const auto a = same(c.text.size(), 0);
        EXPECT_EQ(GetAttrTabbedTextWidthW(r.s, c.startX, c.text, a, c.tabs, c.origin, {}), c.width) << c.name;
        // Copying character by character is a valid conversion only while the case texts are plain
        // ASCII; an accented letter here would need a real code page conversion.
        std::string narrow(c.text.begin(), c.text.end());
        EXPECT_EQ(GetAttrTabbedTextWidthA(r.s, c.startX, narrow, a, c.tabs, c.origin, {}), c.width) << c.name;
    }
    Recorded r;
    EXPECT_EQ(GetAttrTabbedTextWidthW(r.s, 0, L"", {}, {}, 0, {}), 0);
}

TEST(AttrExtent, FittingAcrossFontRuns)
{
    FontObject f0 = fontOfHeight(12), f1 = fontOfHeight(20);
    const HFont fonts[] = {&f0, &f1};
    Recorded r;
    int fit = 0, parts[6] = {};
    ui::Size size;
    // The limit of 30 admits four characters (28), as the fifth would end at 35. Each entry of
    // parts is the running width up to and including that character, and it carries on across the
    // font change: 21 is the first run plus one character of the second.
    ASSERT_TRUE(GetAttrTextExtentExW(r.s, L"aabbcc", 30, &fit, parts, &size, attrs({0, 0, 0x40, 0x40, 0, 0}), fonts));
    EXPECT_EQ(fit, 4);
    EXPECT_EQ(parts[3], 28);
    EXPECT_EQ(parts[2], 21);
    EXPECT_EQ(size.cx, 42); // every run walked, the one that did not fit too
}

TEST(AttrCalc, SizesAndPlacement)
{
    // Characters are 31 pixels wide here, so centring leaves an odd remainder: (100 - 31) / 2 is
    // cut to 34, and the right edge becomes 34 + 31 = 65.
    ui::RecordingDC dc(31);
    Surface s(dc);
    ui::Rect r{0, 0, 100, 40};
    EXPECT_EQ(CalcTextSizeW(&s, L"x", CT_PLACE | DT_CENTER | DT_SINGLELINE, {&r}), 31);
    EXPECT_EQ(r, (ui::Rect{34, 0, 65, 13}));
    int wh[2] = {};
    // The width is that of the longest line, 2 * 31, and the height that of two lines, 2 * 13.
    // With CT_HEIGHT_TOO the result packs both, width in the low 16 bits and height above; without
    // it only the width is returned.
    EXPECT_EQ(CalcTextSizeW(&s, L"x\nyy", CT_STORE | CT_HEIGHT_TOO, {nullptr, wh}), 62 | (26 << 16));
    EXPECT_EQ(wh[0], 62);
    EXPECT_EQ(wh[1], 26);
    ui::Rect right{0, 0, 100, 13};
    CalcTextSizeW(&s, L"x", CT_PLACE | DT_RIGHT | DT_BOTTOM, {&right});
    EXPECT_EQ(right, (ui::Rect{69, 0, 100, 13}));
}

TEST(AttrDisabled, EmptyRectanglesAlignmentAndPrefixes)
{
    Recorded r;
    // A rectangle without width gives 0, whereas empty text in a usable rectangle still counts as
    // success and gives 1.
    EXPECT_EQ(DrawDisabledTextW(r.s, L"x", ui::Rect{0, 0, 0, 10}, 0), 0);
    EXPECT_EQ(DrawDisabledTextA(r.s, "", ui::Rect{0, 0, 10, 10}, 0), 1);
    r.dc.clear();
    EXPECT_EQ(DrawDisabledTextW(r.s, L"&Uložit", ui::Rect{0, 0, 100, 21}, DT_RIGHT | DT_VCENTER), 1);
    // The text is output twice, and the order matters: the white copy goes first, one pixel right
    // and down, so that the grey copy lies on top and leaves only a light edge showing.
    const auto outs = r.dc.callsOf(L"textOut");
    ASSERT_EQ(outs.size(), 2u);
    // Six visible characters (42 pixels) at 100 - 42 - 1; centred vertically: (21 - 13) / 2.
    EXPECT_EQ(outs[0], L"textOut 58,5 \"Uložit\" #FFFFFF");
    EXPECT_EQ(outs[1], L"textOut 57,4 \"Uložit\" #A0A0A0");
}

TEST(AttrCalcSize, PrefixesTabsAndLineBreaksAsTheFormattedDrawingShowsThem)
{
    // Seven pixels a character, lines 13 high; a tab stop every 8 average characters (56).
    ui::RecordingDC dc(7);
    Surface s(dc);
    struct Case {
        const wchar_t* text;
        std::uint32_t flags;
        int width, height;
    };
    // The "&&" case has seven visible characters, 49 pixels. A tab moves to the next stop: with
    // stops of 3 characters, a ends at 7, the stop is at 21 and b ends at 28. An empty line still
    // counts towards the height, so two breaks in a row give 3 * 13 = 39.
    const Case cases[] = {
        {L"&Ano", DT_SINGLELINE, 21, 13},                 // the prefix is not drawn
        {L"&Ano", DT_SINGLELINE | DT_NOPREFIX, 28, 13},   // unless prefixes are off
        {L"Ulo&&žit&", DT_SINGLELINE, 49, 13},            // "&&" is one, a last "&" none
        {L"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 63, 13}, // b at the first stop
        {L"a\tb", DT_SINGLELINE, 21, 13},                 // a tab not expanded is a character
        {L"a\tb", DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (3u << 8), 28, 13}, // stops of 3 characters
        {L"abcd\r\ne", 0, 28, 26},                        // CR LF is one break
        {L"ab\rcde", 0, 21, 26},                          // a CR alone breaks too
        {L"ab\rcde", DT_SINGLELINE, 42, 13},              // not on a single line
        {L"a\n\nb", 0, 7, 39},
    };
    for (const Case& c : cases) {
        int wh[2] = {};
        EXPECT_EQ(CalcTextSizeW(&s, c.text, c.flags | CT_STORE, {nullptr, wh}), c.width) << std::hex << c.flags;
        EXPECT_EQ(wh[0], c.width);
        EXPECT_EQ(wh[1], c.height) << std::hex << c.flags;
    }
    EXPECT_EQ(CalcTextSizeA(&s, "&Ano", DT_SINGLELINE, {}), 21);
}

namespace {
// Ink (pixels no longer white) of a drawing on a white picture, in the columns from..to.
struct Painted {
    // The drawing runs once, inside the constructor, and the painter is destroyed there too, after
    // the surface and the device that use it. By the time ink() reads the pixels, painting on the
    // image has ended.
    QImage img{300, 30, QImage::Format_ARGB32};
    explicit Painted(const std::function<void(Surface&)>& draw)
    {
        img.fill(Qt::white);
        QPainter p(&img);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        draw(s);
    }
    // The column range is half open and covers the full height, so neighbouring ranges add up
    // without counting a column twice, and an empty range gives 0.
    int ink(int from, int to) const
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = from; x < to; ++x)
                n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
};
} // namespace

// Text drawn with a clipping of its own stays within the clip the caller set, and disabled
// text within the picture of its rectangle's size.
TEST(AttrClip, TextStaysWithinTheCallersClipAndItsRectangle)
{
    const std::wstring w(20, L'W');
    const std::vector<std::uint8_t> a(w.size(), 1);
    // As large as the whole picture, so clipping to this rectangle cuts nothing by itself. Only
    // the caller's clip can stop the text at column 40, and a call that replaced that clip instead
    // of narrowing it would leave ink beyond.
    const ui::Rect wide{0, 0, 300, 30};
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        int inkFrom, inkTo; // where the text shows; nothing shows elsewhere
    };
    const Case cases[] = {
        {"text-out clipped, attributes",
         [&](Surface& s) {
             s.setClip(ui::Rect{0, 0, 40, 30});
             AttrTextOutW(s, 0, 0, ETO_CLIPPED, &wide, w, a, nullptr, {});
         },
         0, 40},
        {"text-out clipped, no attributes",
         [&](Surface& s) {
             // Text without attributes must respect the caller's clip in the same way.
             s.setClip(ui::Rect{0, 0, 40, 30});
             AttrTextOutW(s, 0, 0, ETO_CLIPPED, &wide, w, {}, nullptr, {});
         },
         0, 40},
        {"centred text wider than a rectangle apart from the clip",
         [&](Surface& s) {
             // The clip and the rectangle have no column in common. Their empty intersection has
             // to mean that nothing is drawn, not that clipping is off.
             s.setClip(ui::Rect{0, 0, 40, 30});
             ui::Rect r{150, 0, 170, 30};
             DrawAttrTextW(s, w, r, DT_CENTER, a, nullptr, {});
         },
         0, 0},
        {"centred text wider than a rectangle inside the clip",
         [&](Surface& s) {
             // Here the rectangle is the narrower of the two, so its own edges, 150 and 170, bound
             // the ink.
             s.setClip(ui::Rect{100, 0, 300, 30});
             ui::Rect r{150, 0, 170, 30};
             DrawAttrTextW(s, w, r, DT_CENTER, a, nullptr, {});
         },
         150, 170},
        {"disabled text longer than its rectangle",
         [&](Surface& s) { DrawDisabledTextW(s, w, ui::Rect{0, 0, 30, 30}, 0); }, 0, 31},
    };
    for (const Case& c : cases) {
        const Painted p(c.draw);
        // Ink must be present exactly when the expected range is not empty. For the range 0 to 0
        // the next check then covers the whole picture, which has to stay white.
        EXPECT_EQ(p.ink(c.inkFrom, c.inkTo) > 0, c.inkTo > c.inkFrom) << c.name;
        EXPECT_EQ(p.ink(0, c.inkFrom) + p.ink(c.inkTo, 300), 0) << c.name;
    }
}
