/*
 * Tests how linetype definitions are parsed, looked up and joined with the shapes they refer to.
 * Pattern text goes through LinetypeFile::parse into entries, each holding either a definition or
 * its own error, so one bad linetype leaves its neighbours usable. Lookup by name or by path then
 * turns the outcome into a status with a message. The shape tests parse source text into numbered
 * byte lists and run those through strokes() to get points. Finally, resolveShapes connects both
 * halves by writing shape numbers into a definition's dashes. Tests build their own objects and
 * temporary folders, so they can run in any order.
 */
#include "cad/LinetypeFile.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <vector>

using namespace cad;
using Kind = LinetypeDash::Kind;
using Rotation = LinetypeDash::Rotation;

namespace {

// Parsed rotations are in radians, while the patterns below mostly give degrees; the expected
// values are multiplied by this.
constexpr double kDeg = kPi / 180.0;

// The definition parsed from one linetype "*T" with the given pattern line.
LinetypeEntry parseOne(const std::string& pattern) {
    // The helper returns a value, so it must use EXPECT: a gtest ASSERT leaves with a plain return
    // and compiles only in void functions.
    LinetypeFile file;
    file.parse("*T,test\n" + pattern + "\n");
    EXPECT_EQ(file.entries().size(), 1u);
    // With no entry, a default one is returned, so that the caller goes on to its own checks
    // instead of indexing an empty list.
    return file.entries().empty() ? LinetypeEntry() : file.entries()[0];
}

} // namespace

// ---------------------------------------------------------------- patterns

TEST(LinetypePattern, SimpleDashesGapsAndDots) {
    const LinetypeEntry e = parseOne("A,.5,-.25,0,-.25");
    ASSERT_TRUE(e.ok()) << e.error;
    ASSERT_EQ(e.definition.dashes.size(), 4u);
    EXPECT_EQ(e.definition.dashes[0].length, 0.5);
    EXPECT_EQ(e.definition.dashes[1].length, -0.25);
    EXPECT_EQ(e.definition.dashes[2].length, 0.0);
    // The length sums magnitudes: .5 + .25 + 0 + .25 = 1.0. A signed sum would give 0 here.
    EXPECT_DOUBLE_EQ(e.definition.patternLength(), 1.0);
    EXPECT_FALSE(e.definition.hasShapes());
    EXPECT_FALSE(e.definition.hasTexts());
    for (const auto& d : e.definition.dashes)
        EXPECT_EQ(d.kind, Kind::Plain);
}

TEST(LinetypePattern, TextElementBelongsToThePrecedingDash) {
    // The bracketed element adds no dash of its own. The three numbers make three dashes, and the
    // text is attached to the one before the bracket, -.2.
    const LinetypeEntry e = parseOne(R"(A,.5,-.2,["GAS",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25)");
    ASSERT_TRUE(e.ok()) << e.error;
    ASSERT_EQ(e.definition.dashes.size(), 3u);
    const LinetypeDash& d = e.definition.dashes[1];
    EXPECT_EQ(d.length, -0.2);
    EXPECT_EQ(d.kind, Kind::Text);
    EXPECT_EQ(d.text, L"GAS");
    EXPECT_EQ(d.textStyle, L"STANDARD");
    EXPECT_DOUBLE_EQ(d.scale, 0.1);
    EXPECT_EQ(d.rotationKind, Rotation::Relative);
    EXPECT_EQ(d.rotation, 0.0);
    EXPECT_DOUBLE_EQ(d.offset.x, -0.1);
    EXPECT_DOUBLE_EQ(d.offset.y, -0.05);
    EXPECT_EQ(e.definition.dashes[2].kind, Kind::Plain);
    EXPECT_TRUE(e.definition.hasTexts());
    // The text does not lengthen the pattern: .5 + .2 + .25 = .95.
    EXPECT_DOUBLE_EQ(e.definition.patternLength(), 0.95);
}

TEST(LinetypePattern, ComplexElementParameters) {
    // One row serves both kinds: nameOrText and fileOrStyle are compared with the shape or the
    // text fields, depending on kind.
    struct Case {
        const char* element;
        Kind kind;
        const wchar_t* nameOrText;
        const wchar_t* fileOrStyle;
        Rotation rotationKind;
        double rotation, scale, x, y;
    };
    // Quotes around the first field make the element a text; without them it is a shape. The
    // letters R, A and U choose the rotation kind, and parameter letters may be in either case. An
    // angle without a suffix is in degrees, as with d; r means radians and g gradians, so 100g is
    // a quarter turn, kPi / 2. Parameters left out give relative rotation 0, scale 1 and offset 0.
    // The comma within "Č,Ř" belongs to the text and does not split fields.
    const std::vector<Case> cases = {
        {"[CIRC1,ltypeshp.shx,x=-.1,s=.1]", Kind::Shape, L"CIRC1", L"ltypeshp.shx", Rotation::Relative, 0, 0.1, -0.1, 0},
        {"[BOX,VX_IS.shx]", Kind::Shape, L"BOX", L"VX_IS.shx", Rotation::Relative, 0, 1.0, 0, 0},
        {"[BOX,VX_IS.shx,A=90]", Kind::Shape, L"BOX", L"VX_IS.shx", Rotation::Absolute, 90 * kDeg, 1, 0, 0},
        {"[BOX,VX_IS.shx,U=45d]", Kind::Shape, L"BOX", L"VX_IS.shx", Rotation::Upright, 45 * kDeg, 1, 0, 0},
        {"[BOX,VX_IS.shx,R=1.5r]", Kind::Shape, L"BOX", L"VX_IS.shx", Rotation::Relative, 1.5, 1, 0, 0},
        {"[BOX,VX_IS.shx,R=100g,S=+2]", Kind::Shape, L"BOX", L"VX_IS.shx", Rotation::Relative, kPi / 2, 2, 0, 0},
        {"[ \"SV\" , VX_TXT_MALY , S=1.5 , Y=-0.75 ]", Kind::Text, L"SV", L"VX_TXT_MALY", Rotation::Relative, 0, 1.5, 0,
         -0.75},
        {"[\"Č,Ř\",VX_TXT_MALY,R=-30]", Kind::Text, L"Č,Ř", L"VX_TXT_MALY", Rotation::Relative, -30 * kDeg, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The leading 1 gives the element a dash to belong to, and the closing -1 shows that
        // parsing carries on correctly after the bracket.
        const LinetypeEntry e = parseOne(std::string("A,1,") + c.element + ",-1");
        ASSERT_TRUE(e.ok()) << e.error;
        ASSERT_EQ(e.definition.dashes.size(), 2u);
        const LinetypeDash& d = e.definition.dashes[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(c.kind == Kind::Text ? d.text : d.shapeName, c.nameOrText);
        EXPECT_EQ(c.kind == Kind::Text ? d.textStyle : d.shapeFile, c.fileOrStyle);
        EXPECT_EQ(d.rotationKind, c.rotationKind);
        // Converting degrees or gradians may round differently from the expected product, hence a
        // tolerance instead of equality.
        EXPECT_NEAR(d.rotation, c.rotation, 1e-12);
        EXPECT_DOUBLE_EQ(d.scale, c.scale);
        EXPECT_DOUBLE_EQ(d.offset.x, c.x);
        EXPECT_DOUBLE_EQ(d.offset.y, c.y);
    }
}

TEST(LinetypePattern, MalformedPatternsAreReportedWithTheirLine) {
    // The second member is a fragment the error message must contain, so the wording around it can
    // change without breaking the test.
    struct Case { const char* pattern; const char* why; };
    // The rows cover the alignment field, dash numbers, the place of an element, its parameters,
    // and quotes and brackets. 1e999 is well-formed but exceeds the range of a double, so it
    // counts as a bad length and does not become infinity.
    const std::vector<Case> cases = {
        {"B,1,-1", "alignment"},
        {"1,-1", "alignment"},
        {"A", "no dash"},
        {"A,1,x", "bad dash length"},
        {"A,1,,-1", "empty field"},
        {"A,1,1e999", "bad dash length"},
        {"A,[SH,f.shx],1", "must follow a dash"},
        {"A,1,[SH,f.shx],[S2,f.shx]", "two shape or text"},
        {"A,1,[SH]", "needs a name"},
        {"A,1,[,f.shx]", "needs a name"},
        {"A,1,[SH,f.shx,Q=1]", "unknown parameter"},
        {"A,1,[SH,f.shx,SS=1]", "unknown parameter"},
        {"A,1,[SH,f.shx,S]", "without '='"},
        {"A,1,[SH,f.shx,S=abc]", "bad number"},
        {"A,1,[SH,f.shx,R=9x]", "bad rotation"},
        {"A,1,[\"T,STYLE]", "unbalanced"},
        {"A,1,[SH,f.shx", "unbalanced"},
        {"A,1,SH,f.shx]", "unbalanced"},
        {"A,1,[SH,f.shx]x", "after a closing bracket"},
        {"A,1,[\"T\"x,STYLE]", "not closed"},
        {"A,1,[\"\",STYLE]", "empty text"},
    };
    for (const auto& c : cases) {
        const LinetypeEntry e = parseOne(c.pattern);
        EXPECT_FALSE(e.ok()) << c.pattern;
        EXPECT_NE(e.error.find(c.why), std::string::npos) << c.pattern << " -> " << e.error;
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(e.error.rfind("line 2: ", 0), 0u) << e.error;
        // Dashes read before the error are dropped too: "A,1,x" does not leave its valid 1 behind.
        EXPECT_TRUE(e.definition.dashes.empty());
    }
}

// ---------------------------------------------------------------- files

TEST(LinetypeFileText, HeadersCommentsAndLayout) {
    LinetypeFile file;
    file.parse(";; our linetypes\r\n"
               "\r\n"
               "*TEČKOVANÁ , Tečkovaná . . . , s čárkou\r\n"
               "; a comment between header and pattern\r\n"
               "   A,0,-1\r\n"
               "*SV,Sdělovací vedení ----SV----\r\n"
               "A,5,-1,[\"SV\",VX_TXT_MALY,S=1.5,Y=-0.75],\r\n"
               "  -3\r\n"
               "*BEZVZORU,no pattern follows\r\n"
               "*IZOLACE\r\n"
               "a,1,-0.5\r\n"
               "*\r\n"
               "A,1\r\n"
               "*POSLEDNI,at the end without pattern");
    // Faulty definitions keep their place in the list: the two headers without a pattern and the
    // nameless one are counted beside the three good ones.
    ASSERT_EQ(file.entries().size(), 6u);
    EXPECT_EQ(file.names(), (std::vector<std::wstring>{L"TEČKOVANÁ", L"SV", L"BEZVZORU", L"IZOLACE", L"", L"POSLEDNI"}));

    const LinetypeEntry& dots = file.entries()[0];
    ASSERT_TRUE(dots.ok()) << dots.error;
    // Line numbers count from 1 and include comments and blank lines: a comment and an empty line
    // precede this header.
    EXPECT_EQ(dots.line, 3);
    // The first comma ends the name; later ones stay in the description. Blanks around both parts
    // are trimmed.
    EXPECT_EQ(dots.definition.description, L"Tečkovaná . . . , s čárkou");
    EXPECT_EQ(dots.definition.dashes.size(), 2u);

    const LinetypeEntry& sv = file.entries()[1];
    ASSERT_TRUE(sv.ok()) << sv.error; // continued after the trailing comma
    ASSERT_EQ(sv.definition.dashes.size(), 3u);
    EXPECT_EQ(sv.definition.dashes[1].text, L"SV");
    EXPECT_EQ(sv.definition.dashes[2].length, -3.0);

    // The next header follows at once, so that header ends this definition. The last entry gets
    // the same error from the end of the text.
    EXPECT_NE(file.entries()[2].error.find("no pattern line"), std::string::npos);
    EXPECT_EQ(file.entries()[2].line, 9);
    EXPECT_TRUE(file.entries()[3].ok()) << file.entries()[3].error; // lower-case alignment
    // Its pattern "A,1" is fine; the missing name alone makes the entry an error.
    EXPECT_NE(file.entries()[4].error.find("without a name"), std::string::npos);
    EXPECT_NE(file.entries()[5].error.find("no pattern line"), std::string::npos);
}

TEST(LinetypeFileText, LookupIgnoresCaseButNotAccents) {
    LinetypeFile file;
    // The first two names differ only in letter case and so collide in lookup; their different
    // descriptions show which one was returned.
    file.parse("*TEČKOVANÁ,first\nA,0,-1\n*tečkovaná,second\nA,0,-2\n*VADNÁ\nA,x\n");
    struct Case { const wchar_t* name; LinetypeStatus status; };
    // The name asked for is not trimmed, unlike names in the file, so a trailing blank prevents a
    // match. A definition that exists but is faulty gives Malformed rather than NameNotFound.
    for (const auto& c : std::vector<Case>{{L"TEČKOVANÁ", LinetypeStatus::Ok},
                                           {L"tečkovaná", LinetypeStatus::Ok},
                                           {L"TeČkOvAnÁ", LinetypeStatus::Ok},
                                           {L"TECKOVANA", LinetypeStatus::NameNotFound},
                                           {L"TEČKOVANÁ ", LinetypeStatus::NameNotFound},
                                           {L"vadná", LinetypeStatus::Malformed},
                                           {L"", LinetypeStatus::NameNotFound}}) {
        const LinetypeLookup found = file.find(c.name);
        EXPECT_EQ(found.status, c.status) << os::toUtf8(c.name);
        if (c.status == LinetypeStatus::Ok) {
            ASSERT_NE(found.entry, nullptr);
            EXPECT_EQ(found.entry->definition.description, L"first"); // the first definition wins
        } else {
            EXPECT_FALSE(found.message.empty());
        }
    }
    EXPECT_TRUE(sameSymbolName(L"Čára", L"ČÁRA"));
    EXPECT_FALSE(sameSymbolName(L"Čára", L"Cara"));
}

TEST(LinetypeFileText, EncodingsOfTheFile) {
    // Name and description both hold letters outside ASCII, so a wrongly chosen encoding shows up
    // in the comparisons below.
    const std::string body = "*TEČKOVANÁ,ž\nA,0,-1\n";
    struct Case { const char* what; std::string bytes; };
    // The first and last rows carry no mark, so parse must tell UTF-8 from code page 1250 by the
    // bytes themselves.
    const std::vector<Case> cases = {
        {"utf-8", body},
        {"utf-8 with mark", "\xEF\xBB\xBF" + body},
        {"utf-16le with mark", "\xFF\xFE" + os::toUtf16Le(os::fromUtf8(body))},
        {"code page 1250", os::toCp1250(os::fromUtf8(body))},
    };
    for (const auto& c : cases) {
        LinetypeFile file;
        file.parse(c.bytes);
        const LinetypeLookup found = file.find(L"tečkovaná");
        ASSERT_EQ(found.status, LinetypeStatus::Ok) << c.what;
        EXPECT_EQ(found.entry->definition.name, L"TEČKOVANÁ") << c.what;
        EXPECT_EQ(found.entry->definition.description, L"ž") << c.what;
    }
}

TEST(LinetypeFileText, ReadingByPathGivesDistinctStatuses) {
    vxtest::TempDir dir;
    // The second definition is malformed because its shape element has no dash before it.
    vxtest::writeFile(dir / "VX_zakladni_cary.lin", "*IZOLACE,izolace\nA,2,-1\n*ROZBITÁ\nA,[X,y.shx]\n");
    vxtest::writeFile(dir / "empty.lin", "");
    std::filesystem::create_directory(dir / "folder.lin");
    ASSERT_EQ(::mkfifo((dir / "pipe.lin").c_str(), 0600), 0);   // once blocked the read for ever

    struct Case { std::filesystem::path file; const wchar_t* name; LinetypeStatus status; };
    // An empty file can be read and merely lacks the name, so it gives NameNotFound. A folder or a
    // pipe exists but cannot be read as a file, which is ReadError and not FileNotFound.
    const std::vector<Case> cases = {
        {dir / "VX_zakladni_cary.lin", L"izolace", LinetypeStatus::Ok},
        {dir / "VX_zakladni_cary.lin", L"SV", LinetypeStatus::NameNotFound},
        {dir / "VX_zakladni_cary.lin", L"rozbitá", LinetypeStatus::Malformed},
        {dir / "missing.lin", L"IZOLACE", LinetypeStatus::FileNotFound},
        {dir / "empty.lin", L"IZOLACE", LinetypeStatus::NameNotFound},
        {dir / "folder.lin", L"IZOLACE", LinetypeStatus::ReadError},
        {dir / "pipe.lin", L"IZOLACE", LinetypeStatus::ReadError},
    };
    for (const auto& c : cases) {
        const LinetypeReadResult r = readLinetype(c.file, c.name);
        EXPECT_EQ(r.status, c.status) << c.file << " " << os::toUtf8(c.name) << ": " << r.message;
        // The message is empty exactly when the status is Ok, so a caller may test either one.
        EXPECT_EQ(r.message.empty(), c.status == LinetypeStatus::Ok) << r.message;
    }
    const LinetypeReadResult ok = readLinetype(dir / "VX_zakladni_cary.lin", L"IZOLACE");
    EXPECT_EQ(ok.definition.name, L"IZOLACE");
    EXPECT_DOUBLE_EQ(ok.definition.patternLength(), 3.0);
}

// ---------------------------------------------------------------- shape files

namespace {

// Each header gives the shape's number, its byte count including the closing 0, and its name. A
// leading 0 makes a byte hexadecimal: 010 is 0x10. In such a step the high digit is the length and
// the low digit the direction, with 0, 4, 8 and C pointing east, north, west and south.
// Parentheses only group bytes, so 8,(-2,3),01C,0 counts as five.
const char* kShapes = "; shapes of our linetypes\n"
                      "*1,5,SQUARE\n"
                      "010,014,018,01C,0\n"
                      "*2,5,LIFT ; pen up, then one step east\n"
                      "2,014,1,010,\n"
                      "0\n"
                      "*3,5,SEMI\n"
                      "00C,(2,0,127),0\n"
                      "*4,4,DOUBLE\n"
                      "4,2,010,0\n"
                      "*5,3,SUB\n"
                      "7,1,0\n"
                      "*6,4,VERTONLY\n"
                      "0E,014,010,0\n"
                      "*7,5,MOVE\n"
                      "8,(-2,3),01C,0\n"
                      "*8,4,CIRCLE\n"
                      "00A,(1,000),0\n"
                      "*9,5,VERTMIDDLE\n"
                      "010,0E,014,010,0\n";

ShapeFile shapes() {
    ShapeFile f;
    EXPECT_EQ(f.parse(kShapes), LinetypeStatus::Ok) << f.message();
    return f;
}

void expectStrokes(const std::vector<std::vector<Point2d>>& got, const std::vector<std::vector<Point2d>>& want) {
    // Sizes are asserted before anything is indexed. A failed ASSERT here leaves just this helper;
    // the calling test continues.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << "stroke " << i;
        for (std::size_t k = 0; k < got[i].size(); ++k)
            EXPECT_TRUE(got[i][k].isEqualTo(want[i][k], Tolerance(1e-9)))
                << "stroke " << i << " point " << k << ": " << got[i][k].x << "," << got[i][k].y;
    }
}

} // namespace

TEST(ShapeFileText, HeadersBytesAndLookup) {
    const ShapeFile f = shapes();
    ASSERT_EQ(f.shapes().size(), 9u);
    const ShapeDefinition* square = f.find(L"square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->number, 1);
    // 01C becomes 0x1C, while numbers without a leading 0 are decimal, like the 8 in shape 7
    // below. Bytes are kept as int, so a signed -2 survives.
    EXPECT_EQ(square->bytes, (std::vector<int>{0x10, 0x14, 0x18, 0x1C, 0}));
    EXPECT_EQ(f.find(7)->bytes, (std::vector<int>{8, -2, 3, 0x1C, 0}));
    EXPECT_EQ(f.find(L"LIFT")->bytes.size(), 5u); // over two lines, comment ignored
    EXPECT_EQ(f.find(L"NONE"), nullptr);

    ShapeFile wide;
    EXPECT_EQ(wide.parse("\xFF\xFE" + os::toUtf16Le(os::fromUtf8(kShapes))), LinetypeStatus::Ok) << wide.message();
    EXPECT_EQ(wide.shapes().size(), f.shapes().size());
    EXPECT_EQ(f.find(99), nullptr);
}

TEST(ShapeFileText, MalformedSourceIsRefused) {
    struct Case { std::string text; const char* why; };
    // The declared count and the closing 0 are checked separately: the first row has three bytes
    // instead of four, the second has the right count but no 0. 300 is too large for a byte. The
    // last string needs its explicit length of 17, since a plain literal would end at the embedded
    // zero byte.
    const std::vector<Case> cases = {
        {"*1,4,A\n010,014,0\n", "declares 4"},
        {"*1,3,A\n010,014,018\n", "ending in 0"},
        {"*1,A\n010,0\n", "*number,bytes,NAME"},
        {"*x,2,A\n010,0\n", "bad shape number"},
        {"010,0\n", "before the first header"},
        {"*1,2,A\n0G1,0\n", "bad shape byte"},
        {"*1,2,A\n300,0\n", "bad shape byte"},
        {"; nothing\n", "no shape"},
        {std::string("shape compiled\x1A\x00\x01", 17), "compiled"},
    };
    for (const auto& c : cases) {
        ShapeFile f;
        EXPECT_EQ(f.parse(c.text), LinetypeStatus::Malformed) << c.text;
        EXPECT_NE(f.message().find(c.why), std::string::npos) << c.text << " -> " << f.message();
    }
}

TEST(ShapeFileText, StrokesFollowTheShapeCodes) {
    const ShapeFile f = shapes();
    // Traced: 010 goes to (1,0), 014 to (1,1), 018 to (0,1) and 01C back to (0,0).
    expectStrokes(f.strokes(1), {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}});
    // Code 2 lifts the pen, so the step north to (0,1) leaves no stroke; code 1 lowers it and the
    // step east is drawn from there.
    expectStrokes(f.strokes(2), {{{0, 1}, {1, 1}}});
    // 4,2 multiplies the scale by 2, so the unit step 010 covers two units.
    expectStrokes(f.strokes(4), {{{0, 0}, {2, 0}}});
    expectStrokes(f.strokes(5), f.strokes(1)); // sub-shape
    expectStrokes(f.strokes(6), {{{0, 0}, {1, 0}}}); // the vertical-only step is skipped
    expectStrokes(f.strokes(9), {{{0, 0}, {1, 0}, {2, 0}}});
    // Code 8 takes the next two bytes as an offset, giving (-2,3); 01C then goes one unit down to
    // (-2,2).
    expectStrokes(f.strokes(7), {{{0, 0}, {-2, 3}, {-2, 2}}});
    EXPECT_TRUE(f.strokes(42).empty());

    // Bulge 127: a half circle from (0,0) to (2,0), counter-clockwise: below the chord.
    const auto semi = f.strokes(3);
    ASSERT_EQ(semi.size(), 1u);
    EXPECT_TRUE(semi[0].back().isEqualTo(Point2d(2, 0), Tolerance(1e-9)));
    // The chord is 2 long, so the half circle has its centre at (1,0) and radius 1; chord ends of
    // the approximation must lie on it.
    for (const Point2d& p : semi[0]) {
        EXPECT_NEAR(p.distanceTo(Point2d(1, 0)), 1.0, 1e-9);
        EXPECT_LE(p.y, 1e-9);
    }
    // Octant arc with count 0: a full circle of radius 1 back to the start.
    const auto circle = f.strokes(8);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_TRUE(circle[0].back().isEqualTo(Point2d(0, 0), Tolerance(1e-9)));
    // The arc begins at octant 0, the east side of its circle. With the pen at (0,0), the centre
    // is therefore one radius to the west, at (-1,0).
    for (const Point2d& p : circle[0])
        EXPECT_NEAR(p.distanceTo(Point2d(-1, 0)), 1.0, 1e-9);
}

namespace {

// A shape of the given number whose bytes are `calls` sub-shape calls of `callee`, then 0.
std::string callingShape(int number, int callee, int calls) {
    // The declared size is two bytes for each call plus the closing 0. callingShape(1, 2, 1) gives
    // "*1,3,S1" followed by "7,2,0".
    std::string text = "*" + std::to_string(number) + "," + std::to_string(2 * calls + 1) + ",S" +
                       std::to_string(number) + "\n";
    for (int i = 0; i < calls; ++i)
        text += "7," + std::to_string(callee) + ",";
    return text + "0\n";
}

} // namespace

TEST(ShapeFileText, ShapesThatCallEachOtherEnd) {
    // Two shapes calling each other 600 times each once ran for ever (600^8 calls).
    ShapeFile mutual;
    // Parsing accepts the cycle, since each shape is well-formed by itself; it is strokes() that
    // refuses it.
    ASSERT_EQ(mutual.parse(callingShape(1, 2, 600) + callingShape(2, 1, 600)), LinetypeStatus::Ok)
        << mutual.message();
    std::string error;
    EXPECT_TRUE(mutual.strokes(1, &error).empty());
    EXPECT_EQ(error, "shape 1 calls shape 1 again through its sub-shapes");

    ShapeFile self;
    // A step precedes the recursive call, yet the result must be empty: a failed drawing returns
    // no partial strokes.
    ASSERT_EQ(self.parse("*5,4,SELF\n010,7,5,0\n"), LinetypeStatus::Ok);
    EXPECT_TRUE(self.strokes(5, &error).empty());
    EXPECT_EQ(error, "shape 5 calls shape 5 again through its sub-shapes");

    // A chain of distinct shapes: eight levels below the first are drawn, nine are not.
    std::string chain;
    // Shape n calls n + 1 up to shape 10, which draws one step. Starting at 2 leaves eight levels
    // below, 3 to 10; starting at 1 leaves nine.
    for (int n = 1; n <= 10; ++n)
        chain += n < 10 ? callingShape(n, n + 1, 1) : "*10,2,END\n010,0\n";
    ShapeFile deep;
    ASSERT_EQ(deep.parse(chain), LinetypeStatus::Ok) << deep.message();
    expectStrokes(deep.strokes(2, &error), {{{0, 0}, {1, 0}}});
    // The string still held the message of the previous failure, so this also shows that a
    // successful call clears it.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(deep.strokes(1, &error).empty());
    EXPECT_EQ(error, "shape 1 nests sub-shapes deeper than 8 levels");

    // No cycle, but 300 x 300 calls of a step: the work is bounded.
    ShapeFile wide;
    // The 300 x 300 = 90000 vectors alone would stay under the limit of 100000, so the count must
    // include more than drawn vectors.
    ASSERT_EQ(wide.parse(callingShape(1, 2, 300) + callingShape(2, 3, 300) + "*3,2,STEP\n010,0\n"),
              LinetypeStatus::Ok);
    EXPECT_TRUE(wide.strokes(1, &error).empty());
    EXPECT_EQ(error, "shape 1 takes more than 100000 steps to draw");
    // One level less stays inside the bound and draws all 300 steps.
    const auto drawn = wide.strokes(2, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(drawn.size(), 1u);
    // The start point plus one point for each of the 300 steps, all in a single stroke.
    EXPECT_EQ(drawn[0].size(), 301u);
    EXPECT_TRUE(drawn[0].back().isEqualTo(Point2d(300, 0), Tolerance(1e-9)));
    // Without a place to put the reason, the result is empty all the same.
    EXPECT_TRUE(wide.strokes(1).empty());
}

TEST(ShapeFileText, DamagedNumbersDrawNoUndefinedValues) {
    // Scaling up 255 times in a row makes the pen's scale infinite; arcs then have no
    // angle, and still draw a bounded number of chords.
    std::string bytes;
    // 255 to the power of 300 is about 1e722, far beyond the largest double, near 1e308.
    for (int i = 0; i < 300; ++i)
        bytes += "4,255,";
    bytes += "00A,(1,000),00C,(2,0,127),0";
    ShapeFile f;
    // The 300 scale codes take two bytes each. The other 8 are three for the octant arc, four for
    // the bulge arc and the closing 0.
    ASSERT_EQ(f.parse("*1," + std::to_string(2 * 300 + 8) + ",BIG\n" + bytes + "\n"), LinetypeStatus::Ok)
        << f.message();
    std::string error;
    const auto drawn = f.strokes(1, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].size(), 1u + 32 + 2);   // the start, a circle, a half circle of two chords
    // A byte with two signs is no number (its negation once overflowed).
    ShapeFile signs;
    EXPECT_EQ(signs.parse("*1,2,A\n--2147483648,0\n"), LinetypeStatus::Malformed);
    EXPECT_NE(signs.message().find("bad shape byte"), std::string::npos) << signs.message();
    // The rule against two signs covers the shape number in the header as well.
    EXPECT_EQ(signs.parse("*-+1,2,A\n010,0\n"), LinetypeStatus::Malformed);
}

TEST(ShapeFileText, LocatingTheSourceOfAShapeReference) {
    vxtest::TempDir dir;
    const auto lin = dir / "LIN";
    const auto other = dir / "other";
    std::filesystem::create_directories(lin);
    std::filesystem::create_directories(other);
    vxtest::writeFile(lin / "VX_IS.shx", kShapes);                      // text form under the compiled name
    vxtest::writeFile(other / "vx_is.SHP", kShapes);                    // source, other letter case
    vxtest::writeFile(other / "bin.shx", std::string("bin\x1A\x00\x02", 6)); // compiled: not read
    vxtest::writeFile(lin / "ONLY.shx", kShapes);

    // The first folder wins with its .shx even though the second holds a .SHP source: the order of
    // folders counts before the suffix.
    EXPECT_EQ(locateShapeFile(L"VX_IS.shx", {lin, other}), lin / "VX_IS.shx");
    EXPECT_EQ(locateShapeFile(L"vx_is.shx", {other, lin}), other / "vx_is.SHP"); // .shp first, case ignored
    // The file is there, but its compiled content makes it unusable, so the result is the same as
    // for a missing one.
    EXPECT_EQ(locateShapeFile(L"bin.shx", {other, lin}), std::nullopt);
    EXPECT_EQ(locateShapeFile(L"missing.shx", {lin, other}), std::nullopt);
    EXPECT_EQ(locateShapeFile(L"", {lin}), std::nullopt);
    // An absolute reference looks in its own folder first, then in the given ones.
    EXPECT_EQ(locateShapeFile(os::wideFromPath(other / "VX_IS.shx"), {lin}), other / "vx_is.SHP");
    // The Windows folder does not exist here, so the file name is taken from the end of the path
    // and looked up in the given folder, ignoring case.
    EXPECT_EQ(locateShapeFile(L"C:\\Data\\LIN\\only.SHX", {lin}), lin / "ONLY.shx");
}

TEST(ShapeFileText, ResolvingShapeDashes) {
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "VX_IS.shp", kShapes);
    // Nine bytes are declared but one follows, so parsing this source fails.
    vxtest::writeFile(dir / "BAD.shp", "*1,9,X\n0\n");
    // TITLE has number 0, the same value a dash without a shape carries, so a reference to it must
    // fail even though the name is present.
    vxtest::writeFile(dir / "FONT.shp", "*0,4,TITLE\n10,2,0,0\n*65,2,A\n010,0\n");
    LinetypeFile file;
    // All five patterns parse without error; what differs is the outcome of resolving their
    // references.
    file.parse("*_OK\nA,1,[square,VX_IS.shx],-1,[circle,vx_is.shx,S=2],-1\n"
               "*_NOSHAPE\nA,1,[TRIANGLE,VX_IS.shx],-1\n"
               "*_NOFILE\nA,1,[SQUARE,NIC.shx],-1\n"
               "*_BADFILE\nA,1,[SQUARE,BAD.shx],-1\n"
               "*_TITLE\nA,1,[TITLE,FONT.shx],-1\n");
    struct Case { const wchar_t* name; LinetypeStatus status; };
    for (const auto& c : std::vector<Case>{{L"_OK", LinetypeStatus::Ok},
                                           {L"_NOSHAPE", LinetypeStatus::ShapeNotFound},
                                           {L"_NOFILE", LinetypeStatus::ShapeFileNotFound},
                                           {L"_BADFILE", LinetypeStatus::Malformed},
                                           {L"_TITLE", LinetypeStatus::ShapeNotFound}}) {
        // This is a copy: resolveShapes writes the numbers into the definition it is given, and
        // the parsed file keeps its own entry.
        LinetypeDefinition def = file.find(c.name).entry->definition;
        std::string message;
        EXPECT_EQ(resolveShapes(def, {dir.path()}, &message), c.status) << os::toUtf8(c.name) << ": " << message;
        EXPECT_EQ(message.empty(), c.status == LinetypeStatus::Ok) << message;
        if (c.status == LinetypeStatus::Ok) {
            // Square is shape 1 and circle shape 8 in kShapes, each found despite the lower-case
            // name. The last dash has no element and stays at 0.
            EXPECT_EQ(def.dashes[0].shapeNumber, 1);
            EXPECT_EQ(def.dashes[1].shapeNumber, 8);
            EXPECT_EQ(def.dashes[2].shapeNumber, 0);
        }
    }
}
