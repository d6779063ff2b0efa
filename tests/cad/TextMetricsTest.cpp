/*
 * Checks text measuring against real font files: which file a requested font resolves to, and then
 * the advance (how far the pen travels) and the ink box measured for a string at a given height,
 * width factor and slant. The tests work through one shared TextMetrics; two also build their own,
 * one over an empty folder and one to be used first by several threads. Expected values are mainly
 * relations between two measurements, while a few are computed from the font units of Liberation
 * Sans. No test needs another to run before it.
 */
#include "cad/TextMetrics.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace cad;

namespace {

// File and typeface name the same family here, so results with these fonts do not depend on which
// of the two decides.
const TextFont kArial(L"arial.ttf", L"Arial");
const TextFont kNarrow(L"ArialN.ttf", L"Arial Narrow"); // what the system's text styles hold

TextMetrics& metrics() { return TextMetrics::shared(); }

} // namespace

TEST(TextMetricsFonts, StyleFontsMapToStandIns) {
    struct Case { TextFont font; const char* file; };
    const std::vector<Case> cases = {
        {TextFont(L"ArialN.ttf", L"Arial Narrow"), "LiberationSansNarrow-Regular.ttf"},
        {TextFont(L"ARIALN.TTF"), "LiberationSansNarrow-Regular.ttf"},
        {TextFont(L"", L"arial narrow"), "LiberationSansNarrow-Regular.ttf"},
        {TextFont(L"arial.ttf"), "LiberationSans-Regular.ttf"},
        {TextFont(L"arialbd.ttf"), "LiberationSans-Bold.ttf"},
        {TextFont(L"arial.ttf", L"", true, true), "LiberationSans-BoldItalic.ttf"},
        {TextFont(L"", L"Arial", false, true), "LiberationSans-Italic.ttf"},
        {TextFont(L"arialnb.ttf"), "LiberationSansNarrow-Bold.ttf"},
        {TextFont(L"times.ttf"), "LiberationSerif-Regular.ttf"},
        {TextFont(L"cour.ttf", L"Courier New"), "LiberationMono-Regular.ttf"},
        {TextFont(L"verdana.ttf"), "DejaVuSans.ttf"},
        {TextFont(L"", L"DejaVu Sans", true, false), "DejaVuSans-Bold.ttf"},
        {TextFont(L"DejaVuSansCondensed.ttf"), "DejaVuSansCondensed.ttf"},
        // The typeface decides over the file when both are known.
        {TextFont(L"arial.ttf", L"Arial Narrow"), "LiberationSansNarrow-Regular.ttf"},
        // Unknown fonts and shape fonts fall back to Liberation Sans.
        {TextFont(L"txt.shx"), "LiberationSans-Regular.ttf"},
        {TextFont(L"C:\\Fonts\\VX_IS.shx"), "LiberationSans-Regular.ttf"},
        {TextFont(L"neznámé.ttf", L"Žádné písmo"), "LiberationSans-Regular.ttf"},
        {TextFont(), "LiberationSans-Regular.ttf"},
    };
    for (const auto& c : cases) {
        // All cases share the one expectation below, so the trace is what tells which font failed.
        SCOPED_TRACE(testing::Message() << "file '" << os::toUtf8(c.font.fontFile) << "' typeface '"
                                        << os::toUtf8(c.font.typeface) << "'");
        // Only the file name is compared, so the fonts may lie in any folder.
        EXPECT_EQ(os::utf8FromPath(metrics().fontFileFor(c.font).filename()), c.file);
    }
}

TEST(TextMetricsFonts, AbsolutePathToExistingFontIsUsed) {
    // Asking by typeface first yields the path of a font that exists on this machine; given back
    // as the font file, the whole path must return unchanged.
    const auto dejavu = metrics().fontFileFor(TextFont(L"", L"DejaVu Serif"));
    EXPECT_EQ(metrics().fontFileFor(TextFont(os::wideFromPath(dejavu))), dejavu);
}

TEST(TextMetricsFonts, FolderWithoutFontsThrows) {
    vxtest::TempDir empty;
    // Construction over an empty folder must succeed, as an exception here would fail the test;
    // the error comes only when a font is asked for.
    TextMetrics local(empty.path());
    EXPECT_THROW(local.fontFileFor(kArial), FontNotFound);
    EXPECT_THROW(local.measure(L"A", kArial, 1.0), FontNotFound);
}

TEST(TextMetrics, HeightIsTheCapitalHeight) {
    for (const TextFont& font : {kArial, kNarrow, TextFont(L"", L"DejaVu Sans"), TextFont(L"timesbd.ttf")}) {
        for (const double h : {1.0, 2.5, 0.18}) {
            // H stands flat on the baseline and has a flat top, so its ink runs exactly from 0 to
            // the text height. The tolerance scales with the height, holding 0.18 as tightly as
            // 2.5.
            const TextExtents e = metrics().measure(L"H", font, h);
            EXPECT_NEAR(e.ink.max.y, h, 1e-9 * h);
            EXPECT_NEAR(e.ink.min.y, 0.0, 1e-9);
        }
    }
    // Liberation Sans: "H" advances 1479 font units, capitals are 1409 units tall.
    EXPECT_NEAR(metrics().measure(L"H", kArial, 1.0).advance, 1479.0 / 1409.0, 1e-12);
    // Two letters at height 2.5 and factor 0.8 give 2 * 2.5 * 0.8 = 4 times 1479/1409, about
    // 4.199: advances simply add up.
    EXPECT_NEAR(metrics().measure(L"HH", kArial, 2.5, 0.8).advance, 2 * 2.5 * 0.8 * 1479.0 / 1409.0, 1e-12);
    // Descenders go below the baseline, accents above the capital height.
    EXPECT_LT(metrics().measure(L"g", kArial, 1.0).ink.min.y, -0.2);
    EXPECT_GT(metrics().measure(L"Č", kArial, 1.0).ink.max.y, 1.1);
}

TEST(TextMetrics, FontMetricsFollowTheCapitalHeight) {
    const FontMetrics m = metrics().fontMetrics(kArial, 2.0);
    EXPECT_EQ(m.capHeight, 2.0);
    // Accented capitals and descenders stay inside the font's ascent and descent.
    const TextExtents e = metrics().measure(L"ŠÁgjy", kArial, 2.0);
    EXPECT_GT(m.ascent, e.ink.max.y);
    // The descent is signed: it is negative, below the baseline, and must lie lower than the ink
    // of g, j and y.
    EXPECT_LT(m.descent, e.ink.min.y);
    EXPECT_LT(e.ink.min.y, 0.0);
    EXPECT_THROW(metrics().fontMetrics(kArial, 0.0), std::invalid_argument);
}

TEST(TextMetrics, WidthScalesWithHeightAndWidthFactor) {
    const TextExtents base = metrics().measure(L"Šachta Š1", kNarrow, 2.0);
    const TextExtents twice = metrics().measure(L"Šachta Š1", kNarrow, 4.0);
    EXPECT_NEAR(twice.inkWidth(), 2.0 * base.inkWidth(), 1e-9);
    EXPECT_NEAR(twice.advance, 2.0 * base.advance, 1e-9);

    // The factor 1.5 stretches only horizontally.
    const TextExtents wide = metrics().measure(L"Šachta Š1", kNarrow, 2.0, 1.5);
    EXPECT_NEAR(wide.inkWidth(), 1.5 * base.inkWidth(), 1e-9);
    EXPECT_NEAR(wide.advance, 1.5 * base.advance, 1e-9);
    EXPECT_NEAR(wide.ink.max.y, base.ink.max.y, 1e-12); // height unchanged
}

TEST(TextMetrics, NarrowFontIsNarrowerAndBoldIsWider) {
    const std::wstring text = L"TEČKOVANÁ 1:500";
    const double arial = metrics().measure(text, kArial, 1.0).advance;
    EXPECT_LT(metrics().measure(text, kNarrow, 1.0).advance, 0.9 * arial);
    EXPECT_GT(metrics().measure(text, TextFont(L"arial.ttf", L"", true), 1.0).advance, arial);
}

TEST(TextMetrics, ObliqueSlantsInkWithoutMovingPen) {
    const double angle = 15.0 * kPi / 180.0;
    const TextExtents upright = metrics().measure(L"H", kArial, 2.0, 0.8);
    // The slant is added after the width factor: the top corner moves by 2.0 * tan(15°), about
    // 0.536, and not by 0.8 times that. The bottom left corner lies on the baseline, where a slant
    // shifts nothing.
    const TextExtents slanted = metrics().measure(L"H", kArial, 2.0, 0.8, angle);
    // The top right corner of H moves right by height * tan(angle).
    EXPECT_NEAR(slanted.ink.max.x, upright.ink.max.x + 2.0 * std::tan(angle), 1e-3);
    EXPECT_NEAR(slanted.ink.min.x, upright.ink.min.x, 1e-3);
    EXPECT_DOUBLE_EQ(slanted.advance, upright.advance);
    // Leaning back, the top left corner becomes the leftmost ink, about 0.536 further left.
    const TextExtents back = metrics().measure(L"H", kArial, 2.0, 0.8, -angle);
    EXPECT_NEAR(back.ink.min.x, upright.ink.min.x - 2.0 * std::tan(angle), 1e-3);
}

TEST(TextMetrics, SpacesCountInAdvanceNotInInk) {
    const TextExtents bare = metrics().measure(L"AB", kArial, 1.0);
    const TextExtents padded = metrics().measure(L"  AB  ", kArial, 1.0);
    EXPECT_NEAR(padded.inkWidth(), bare.inkWidth(), 1e-12);
    // Only the two leading spaces push the ink to the right, but all four lengthen the advance,
    // hence 0.4 here and 0.8 below.
    EXPECT_GT(padded.ink.min.x, bare.ink.min.x + 0.4);
    EXPECT_GT(padded.advance, bare.advance + 0.8);
    EXPECT_NEAR(padded.fullWidth(), padded.advance, 1e-12);

    const TextExtents empty = metrics().measure(L"", kArial, 1.0);
    EXPECT_TRUE(empty.ink.isEmpty());
    EXPECT_EQ(empty.advance, 0.0);
    EXPECT_EQ(empty.inkWidth(), 0.0);
    EXPECT_EQ(empty.fullWidth(), 0.0);
    // Blank text has an empty ink box just like empty text, yet keeps its width, so an empty box
    // does not mean zero width.
    const TextExtents blank = metrics().measure(L"   ", kArial, 1.0);
    EXPECT_TRUE(blank.ink.isEmpty());
    EXPECT_NEAR(blank.fullWidth(), blank.advance, 1e-12);
    EXPECT_GT(blank.advance, 0.0);
}

TEST(TextMetrics, ControlSequencesAreMeasuredRaw) {
    const double raw = metrics().measure(L"45%%d", kArial, 1.0).advance;
    // The code is counted as its three characters and not as the degree sign it stands for, so the
    // parts add up exactly.
    EXPECT_NEAR(raw, metrics().measure(L"45", kArial, 1.0).advance + metrics().measure(L"%%d", kArial, 1.0).advance,
                1e-12);
    EXPECT_GT(raw, metrics().measure(L"45°", kArial, 1.0).advance);
}

TEST(TextMetrics, MissingCharactersComeFromDejaVu) {
    // The diameter sign is not in Liberation Sans; DejaVu Sans has it.
    const TextExtents inArial = metrics().measure(L"\u2300", kArial, 1.0);
    const TextExtents inDejaVu = metrics().measure(L"\u2300", TextFont(L"", L"DejaVu Sans"), 1.0);
    EXPECT_FALSE(inArial.ink.isEmpty());
    // Equal advances show that the borrowed glyph is scaled by the capital height of DejaVu Sans,
    // not by that of the font asked for.
    EXPECT_NEAR(inArial.advance, inDejaVu.advance, 1e-12);
    EXPECT_NEAR(inArial.ink.max.x, inDejaVu.ink.max.x, 1e-12);
    // A character no font has still takes room (the missing-glyph box).
    EXPECT_GT(metrics().measure(L"\U000F0000", kArial, 1.0).advance, 0.0);
}

TEST(TextMetrics, RejectsValuesOutOfRange) {
    struct Case { double height, widthFactor, oblique; };
    // NaN needs its own case because every ordered comparison with it is false. The last angle,
    // -1.5 radians or about -86 degrees, is refused although its tangent is finite, so the limit
    // lies short of a right angle.
    for (const auto& c : std::vector<Case>{{0.0, 1.0, 0.0},
                                           {-1.0, 1.0, 0.0},
                                           {NAN, 1.0, 0.0},
                                           {INFINITY, 1.0, 0.0},
                                           {1.0, 0.0, 0.0},
                                           {1.0, -2.0, 0.0},
                                           {1.0, 1.0, kPi / 2},
                                           {1.0, 1.0, -1.5}}) {
        EXPECT_THROW(metrics().measure(L"A", kArial, c.height, c.widthFactor, c.oblique), std::invalid_argument)
            << c.height << " " << c.widthFactor << " " << c.oblique;
    }
}

TEST(TextMetrics, SameResultsFromManyThreads) {
    const double expected = metrics().measure(L"vyxc_popis_sachty Š12", kNarrow, 2.0).advance;
    // A new instance, since the shared one has already measured with this font on the line above.
    TextMetrics fresh; // faces loaded concurrently
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes to its own element without a lock and nothing
    // is reallocated.
    std::vector<double> results(4, 0.0);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 50; ++k)
                results[i] = fresh.measure(L"vyxc_popis_sachty Š12", kNarrow, 2.0).advance;
        });
    // The results may be read only after every thread has been joined.
    for (auto& t : threads)
        t.join();
    for (const double r : results)
        EXPECT_DOUBLE_EQ(r, expected);
}
