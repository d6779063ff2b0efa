// Drawings written by other programs: the forms their files take, what they lack, the
// kinds the database does not model; and the subclass markers of what we write.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include "support/BuildPaths.h"

using namespace cad;
using vxtest::findRecord;
using vxtest::dump;
using vxtest::get;

namespace {

const std::filesystem::path kForeign = VX_SOURCE_DIR + "/tests/cad/fixtures/foreign";

// Reports a failed read through EXPECT, since ASSERT needs a function that returns void and this
// one returns the drawing. A failure therefore does not stop the caller: the pointer may come back
// null, and each test checks it with ASSERT_NE before using it.
std::unique_ptr<Database> readForeign(const char* name)
{
    std::unique_ptr<Database> db;
    std::string error;
    EXPECT_EQ(readDrawing(kForeign / name, db, &error), Status::Success) << name << ": " << error;
    return db;
}

// Takes the drawing from memory under the same terms as readForeign: the parser's own message goes
// into the test output, and the caller must check the result for null.
std::unique_ptr<Database> readText(const std::string& text)
{
    std::unique_ptr<Database> db;
    std::string error;
    EXPECT_EQ(readDrawingFromString(text, db, &error), Status::Success) << error;
    return db;
}

// Live objects of the database by their record name.
std::map<std::string, int> kinds(const Database& db)
{
    std::map<std::string, int> n;
    for (ObjectId id : db.allObjects())
        if (!id.isErased())
            ++n[db.peek(id)->dxfName()];
    return n;
}

// The id must name a block record of this very database, because the result of get is used without
// a check. The list comes back as a copy in the block's order, which the tests rely on when they
// pick entities by index.
std::vector<ObjectId> entitiesOf(const Database& db, ObjectId block)
{
    return get<BlockTableRecord>(db, block)->entities();
}

// The records of a written file: name and tags.
struct Record {
    std::string name;
    // Every group of the record but its opening group 0, which becomes the name. Order and repeats
    // are kept as in the file.
    std::vector<std::pair<int, std::string>> tags;
    // Gathers the values of group 100 in file order, repeats included. A marker written twice
    // therefore shows up twice and makes a comparison with the expected list fail, which a set
    // would hide.
    std::vector<std::string> markers() const
    {
        std::vector<std::string> m;
        for (const auto& [code, value] : tags)
            if (code == 100)
                m.push_back(value);
        return m;
    }
};

// Starts a record at each group 0 and hands the groups that follow to it; groups ahead of the
// first group 0 are dropped. The pairs 0 LINE, 8 0, 10 1.5 give one record LINE with the tags (8,
// "0") and (10, "1.5"). Names and values are copied into strings of their own, as callers often
// pass a temporary text.
std::vector<Record> records(const std::string& text)
{
    std::vector<DxfTag> tags;
    std::string error;
    EXPECT_TRUE(splitDxfTags(text, tags, &error)) << error;
    std::vector<Record> out;
    for (const DxfTag& t : tags) {
        if (t.code == 0)
            out.push_back({std::string(t.value), {}});
        else if (!out.empty())
            out.back().tags.emplace_back(t.code, std::string(t.value));
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- group codes

TEST(DxfTags, LineEndsCommentsAndBlanksGiveTheSameTags)
{
    // The layer name keeps its trailing blank, because blanks in a text value are part of it. The
    // padded record name below must lose its blanks, though, so the two kinds of value are held to
    // different rules. Comments, group 999, leave no tag at all.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "Stěny "}, {10, "1.5"}, {0, "ENDSEC"}, {0, "EOF"}};
    std::string lf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nStěny \n10\n1.5\n0\nENDSEC\n0\nEOF\n";
    // Replaces every occurrence and steps over what it has just put in. That step matters when the
    // new text contains the old: turning LF into CR LF finds the LF of "0\n" at 1, writes two
    // characters and goes on at 3. Searching from 1 again would meet the same LF without end.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = lf;
        for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
            s.replace(p, from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case is a variation of the LF text and must give the very same tags. A pattern passed
    // to replaced has to occur in that text literally; one that does not leaves it unchanged, and
    // the case would then only repeat the LF one. Keep the patterns in step when the base text is
    // edited.
    const Case cases[] = {
        {"LF", lf},
        {"CR LF", replaced("\n", "\r\n")},
        {"CR CR LF", replaced("\n", "\r\r\n")},
        {"CR alone", replaced("\n", "\r")},
        {"byte-order mark", "\xEF\xBB\xBF" + replaced("\n", "\r\n")},
        {"comment first", "999\nwritten by hand\n" + lf},
        {"comment within a record", replaced("10\n1.5\n", "999\nsouřadnice\n10\n1.5\n")},
        {"comment last", lf + "999\nend\n"},
        {"blanks around codes", replaced("0\nLINE\n8\n", "  0  \nLINE\n\t8\r\n")},
        {"padded record name", replaced("0\nLINE\n", "0\nLINE  \n")},
        {"no final line end", lf.substr(0, lf.size() - 1)},
        {"blank lines at the end", lf + "\n\n  \r\n"},
        {"end-of-file mark after the end", lf + "\x1A"},
    };
    for (const Case& c : cases) {
        std::vector<DxfTag> tags;
        std::string error;
        ASSERT_TRUE(splitDxfTags(c.text, tags, &error)) << c.name << ": " << error;
        std::vector<std::pair<int, std::string>> got;
        for (const DxfTag& t : tags)
            got.emplace_back(t.code, std::string(t.value));
        EXPECT_EQ(got, expected) << c.name;
        // Splitting into tags is only the first half, so each variation must also open as a
        // drawing. The LINE carries just a layer and one coordinate and still has to arrive as one
        // entity of the model space.
        std::unique_ptr<Database> db;
        ASSERT_EQ(readDrawingFromString(c.text, db, &error), Status::Success) << c.name << ": " << error;
        EXPECT_EQ(entitiesOf(*db, db->modelSpace()).size(), 1u) << c.name;
    }
}

TEST(DxfTags, PiecesOfAnySizeGiveTheTagsAndLinesOfTheWholeText)
{
    // Pairs read in one pass and pairs that need the careful way, side by side: codes with
    // blanks, signs, leading zeros and ten digits, line ends of every kind within a file,
    // values that are empty or long.
    const std::string long_(300, 'x');
    // The byte-order mark of the third text stands in a literal of its own because a hex escape
    // takes in every hex digit after it: joined up, \xBF and the 0 of the first code would be read
    // as one escape. The second text ends without a line end, and its 300-character value is
    // longer than all but the largest piece tried below.
    const std::string texts[] = {
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n  8\nvrstva\n10\n1.5\n 20\r\n-2.25\r\n30\n\n0\nENDSEC\n0\nEOF\n",
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nTEXT\r\n+1\r\nplus\n0000000010\n5\n 000000040 \n2.5\n1\n" + long_ +
            "\r\r\n999\nkomentář\n0\nENDSEC\n0\nEOF",
        "\xEF\xBB\xBF" "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n\t9\n$X\n1\n\r\n0\nENDSEC\n0\nEOF\n\n\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::vector<DxfTag> whole;
        std::string error;
        ASSERT_TRUE(splitDxfTags(text, whole, &error)) << error;
        // Guards the comparison below: if the splitter gave nothing, an equally empty result from
        // the reader would count as a match.
        ASSERT_GT(whole.size(), 6u);
        // With a piece of 1, each code, value and CR LF pair of more than one character is cut
        // somewhere; the odd sizes move the cuts to other places. 4096 is more than any of the
        // texts, so there the whole text fits in one piece. The stream is built anew for each
        // size, as the reader uses it up.
        for (std::size_t piece : {1, 2, 3, 5, 7, 16, 64, 4096}) {
            SCOPED_TRACE(piece);
            std::istringstream stream(text);
            DxfTagReader reader(stream, piece);
            // Each entry holds the code, the value, the line stored in the tag and the line the
            // reader reports right after giving it. The last two make sure that error messages
            // name the same line whether a file is read whole or in pieces.
            std::vector<std::tuple<int, std::string, std::size_t, std::size_t>> got, expected;
            DxfTag t;
            while (reader.next(t)) {
                got.emplace_back(t.code, std::string(t.value), t.line, reader.line());
                // Called after every tag, and only once the value has been copied into the tuple,
                // so no entry depends on text the reader may still be holding.
                reader.keepFrom(nullptr);
            }
            // The loop ends both at the end of the text and at a malformed pair, since next gives
            // false for either. Only bad tells the two apart.
            EXPECT_FALSE(reader.bad()) << reader.error();
            for (const DxfTag& w : whole)
                expected.emplace_back(w.code, std::string(w.value), w.line, w.line - 1);
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(DxfTags, MalformedPairsNameTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0\nSECTION\nx\nHEADER\n", "chybný kód skupiny na řádku 3"},
        {"0\nSECTION\n2\nHEADER\n\n0\nENDSEC\n", "chybný kód skupiny na řádku 5"},
        {"0\nSECTION\n2", "chybí hodnota na řádku 4"},
        {"0\nSECTION\n2.5\nHEADER\n", "chybný kód skupiny na řádku 3"},
    };
    for (auto [text, message] : cases) {
        std::vector<DxfTag> tags;
        std::string error;
        EXPECT_FALSE(splitDxfTags(text, tags, &error)) << text;
        EXPECT_EQ(error, message) << text;
        std::unique_ptr<Database> db;
        // The drawing reader has to turn the same malformed pair into a status and leave the
        // caller without a drawing, not with one filled up to the bad line.
        EXPECT_EQ(readDrawingFromString(text, db, &error), Status::BadDrawingFile) << text;
        EXPECT_EQ(db, nullptr);
    }
}

// ---------------------------------------------------------------- drawings of other programs

// Every file of fixtures/foreign (ezdxf in every release, and the forms of the wild)
// opens, saves, passes the independent audit with no errors and no fixes, and keeps its
// objects, entities, header variables, layers, blocks and layouts.
TEST(ForeignDrawings, EveryFileOpensSavesCleanAndKeepsItsContent)
{
    // The saved files are read by the Python script after the loop, so their directory has to
    // outlive it.
    vxtest::TempDir dir;
    std::string pairs;
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(kForeign)) {
        if (entry.path().extension() != ".dxf")
            continue;
        std::string name = os::utf8FromPath(entry.path().filename());
        std::unique_ptr<Database> db;
        std::string error;
        // A file that does not open stops the test, since everything after it needs the drawing.
        // The order in which the directory gives its files is not defined, so messages carry the
        // name.
        ASSERT_EQ(readDrawing(entry.path(), db, &error), Status::Success) << name << ": " << error;
        auto out = dir / name;
        ASSERT_EQ(writeDrawing(*db, out), Status::Success) << name;
        // What we wrote reads back to the same text.
        std::string first = writeDrawingToString(*db);
        std::unique_ptr<Database> again;
        ASSERT_EQ(readDrawingFromString(first, again, &error), Status::Success) << name << ": " << error;
        // Compares our writer with itself, not with the source file, whose release, order and
        // formatting may differ. After one write the text must be stable: reading it back and
        // writing again may neither drop, add nor renumber anything.
        EXPECT_EQ(writeDrawingToString(*again), first) << name;
        // Adds the source and the saved file as two neighbouring arguments of the script. The
        // single quotes let paths hold blanks and other characters the shell would act on; a path
        // with an apostrophe would end the quote early.
        pairs += " '" + os::utf8FromPath(entry.path()) + "' '" + os::utf8FromPath(out) + "'";
        saved.push_back(os::utf8FromPath(out));
    }
    // Without a lower bound the test would pass on a directory with no drawings in it, having
    // compared nothing.
    ASSERT_GE(saved.size(), 12u);
    // All pairs go through a single Python run. The error stream is joined to the output, so that
    // a script that breaks off shows its traceback in the failure message.
    std::string report = vxtest::runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_compare.py" + pairs + " 2>&1");
    for (const auto& file : saved) {
        // Both lines are required for each file. A script that stopped halfway would print no loss
        // either, so the check for "lost " below means something only when every file is known to
        // have been audited and compared.
        EXPECT_NE(report.find("audit " + file + " errors=0 fixes=0"), std::string::npos) << file << "\n" << report;
        EXPECT_NE(report.find("checked " + file), std::string::npos) << file << "\n" << report;
    }
    EXPECT_EQ(report.find("lost "), std::string::npos) << report;
}

// Drawings of a third-party parts library (fixtures/librecad): wt3 names its dimension
// style's text style where the handle belongs, tp1 writes a hatch's layer and colour before
// the hatch's entity marker. Both open; hatches are written with their common groups once
// (one entity marker, then the hatch's own), and ezdxf reads what we wrote, audits it
// clean and finds nothing lost.
TEST(ForeignDrawings, LibrecadPartsOpenAndTheirHatchesAreWrittenWhole)
{
    const std::filesystem::path librecad = VX_SOURCE_DIR + "/tests/cad/fixtures/librecad";
    vxtest::TempDir dir;
    std::string pairs;
    for (const char* name : {"wt3.dxf", "tp1.dxf"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Database> db;
        std::string error;
        ASSERT_EQ(readDrawing(librecad / name, db, &error), Status::Success) << error;
        const std::string text = writeDrawingToString(*db);
        // Counted because the marker check sits inside a loop: with no hatch written, the loop
        // would have nothing to object to. Both parts hold exactly one.
        int hatches = 0;
        for (const Record& r : records(text))
            if (r.name == "HATCH") {
                ++hatches;
                // The exact list catches a common part written twice. If the layer and colour that
                // tp1 gives ahead of the entity marker led to a second common block, the list
                // would hold AcDbEntity twice and have three entries.
                EXPECT_EQ(r.markers(), (std::vector<std::string>{"AcDbEntity", "AcDbHatch"}));
            }
        EXPECT_EQ(hatches, 1);
        auto out = dir / name;
        ASSERT_EQ(writeDrawing(*db, out), Status::Success);
        pairs += " '" + os::utf8FromPath(librecad / name) + "' '" + os::utf8FromPath(out) + "'";
    }
    // The drawings of the loop are gone after each pass, so wt3 is read once more to look at its
    // records.
    std::unique_ptr<Database> db;
    ASSERT_EQ(readDrawing(librecad / "wt3.dxf", db), Status::Success);
    const auto* dimStyle = get<DimStyleRecord>(*db, findRecord(*db, db->dimStyleTable(), L"Standard"));
    ASSERT_NE(dimStyle, nullptr);
    // The file gives a name where a handle belongs, yet the style must end up holding the id of
    // the text style record, the same id a lookup by that name gives.
    EXPECT_EQ(dimStyle->id(DimVar::DIMTXSTY), findRecord(*db, db->textStyleTable(), L"Standard"));

    std::string report = vxtest::runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_compare.py" + pairs + " 2>&1");
    for (const char* name : {"wt3.dxf", "tp1.dxf"}) {
        const std::string saved = os::utf8FromPath(dir / name);
        EXPECT_NE(report.find("audit " + saved + " errors=0 fixes=0"), std::string::npos) << report;
        EXPECT_NE(report.find("checked " + saved), std::string::npos) << report;
    }
    EXPECT_EQ(report.find("lost "), std::string::npos) << report;
}

// Older writers split a long text into chunks (group 3, then 1) anywhere, also inside a
// \U+XXXX escape: the chunks are one text.
TEST(ForeignDrawings, LongTextsSplitInsideAnEscapeReadWhole)
{
    // The chunks join to roz\U+043Ce\U+0440y before any escape is decoded. The first cut falls
    // between the hex digits 043 and C, the second between \U and the plus sign, so decoding chunk
    // by chunk would recognise neither escape.
    auto db = readText("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n"
                       "0\nMTEXT\n5\n90\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n10\n0.0\n20\n0.0\n30\n0.0\n40\n2.5\n"
                       "3\nroz\\U+043\n3\nCe\\U\n1\n+0440y\n0\nENDSEC\n0\nEOF\n");
    ASSERT_NE(db, nullptr);
    const auto entities = entitiesOf(*db, db->modelSpace());
    ASSERT_EQ(entities.size(), 1u);
    const auto* text = get<MText>(*db, entities[0]);
    ASSERT_NE(text, nullptr);
    // An escape takes exactly four hex digits. The e after 043C is a hex digit too, but belongs to
    // the text; taking five digits would give another character and lose the letter.
    EXPECT_EQ(text->contents(), L"roz\u043Ce\u0440y");
}

// A file of entities alone is legal: the drawing gets the standard records, layouts and
// dictionaries that a new drawing has, and the layers its entities name.
TEST(ForeignDrawings, AnEntitiesOnlyDrawingGetsTheStandardContent)
{
    // There is no header, no tables and no objects section, so whatever is checked below beyond
    // the four entities was supplied by the reader. STENY and steny name one layer in two
    // spellings, and group 67 with value 1 puts the POINT in paper space.
    auto db = readText("0\nSECTION\n2\nENTITIES\n"
                       "0\nLINE\n8\nSTENY\n62\n1\n10\n0\n20\n0\n11\n10\n21\n5\n"
                       "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n2.5\n"
                       "0\nTEXT\n8\nsteny\n10\n1\n20\n1\n40\n2\n1\nPopis\n"
                       "0\nPOINT\n67\n1\n8\nRAZITKO\n10\n3\n20\n4\n"
                       "0\nENDSEC\n0\nEOF\n");
    ASSERT_NE(db, nullptr);
    const Database& d = *db;
    // Asserted, not just expected, because the lookups further down go through these tables
    // without checking for null.
    for (ObjectId table : {d.layerTable(), d.linetypeTable(), d.textStyleTable(), d.dimStyleTable(), d.blockTable(),
                           d.regAppTable(), d.ucsTable(), d.viewTable(), d.viewportTable()})
        ASSERT_NE(get<SymbolTable>(d, table), nullptr);
    EXPECT_FALSE(d.layerZero().isNull());
    EXPECT_EQ(d.currentLayer(), d.layerZero());
    for (ObjectId id : {d.byBlockLinetype(), d.byLayerLinetype(), d.continuousLinetype()})
        EXPECT_NE(get<LinetypeRecord>(d, id), nullptr);
    EXPECT_EQ(get<TextStyleRecord>(d, d.currentTextStyle())->name(), L"Standard");
    EXPECT_EQ(get<DimStyleRecord>(d, d.currentDimStyle())->name(), L"Standard");
    EXPECT_NE(findRecord(d, d.regAppTable(), L"ACAD"), ObjectId());
    EXPECT_NE(findRecord(d, d.viewportTable(), L"*Active"), ObjectId());
    auto* nod = get<Dictionary>(d, d.namedObjectsDictionary());
    ASSERT_NE(nod, nullptr);
    for (const wchar_t* key : {L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_MLEADERSTYLE", L"ACAD_SCALELIST", L"ACAD_TABLESTYLE"})
        EXPECT_NE(get<Dictionary>(d, nod->get(key)), nullptr) << key;
    EXPECT_NE(get<MultileaderStyle>(d, d.currentMultileaderStyle()), nullptr);
    EXPECT_NE(get<AnnotationScale>(d, d.currentAnnotationScale()), nullptr);
    // Block and layout refer to each other, and both directions are checked together with the
    // layout's owner. A link in one direction only would let a layout open but leave its block
    // without a way back.
    for (ObjectId space : {d.modelSpace(), d.paperSpace()}) {
        auto* block = get<BlockTableRecord>(d, space);
        ASSERT_NE(block, nullptr);
        auto* layout = get<Layout>(d, block->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->blockRecord(), space);
        EXPECT_EQ(layout->ownerId(), d.layoutDictionary());
    }

    // The layers the entities name; a name that differs only in case is the same layer.
    auto* walls = get<LayerRecord>(d, findRecord(d, d.layerTable(), L"STENY"));
    ASSERT_NE(walls, nullptr);
    // The 62 with value 1 in the LINE is the entity's own colour and must not spill over to the
    // layer made for it, which gets colour 7 and the continuous linetype.
    EXPECT_EQ(walls->color(), Color::fromIndex(7));
    EXPECT_EQ(walls->linetype(), d.continuousLinetype());
    // Three of the four entities, in file order, so the indexes 0, 1 and 2 stand for the LINE, the
    // CIRCLE and the TEXT. The POINT is looked for in paper space further down.
    std::vector<ObjectId> model = entitiesOf(d, d.modelSpace());
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(get<Line>(d, model[0])->layer(), walls->id());
    EXPECT_EQ(get<Line>(d, model[0])->color(), Color::fromIndex(1));
    EXPECT_EQ(get<Circle>(d, model[1])->layer(), d.layerZero());
    EXPECT_EQ(get<Text>(d, model[2])->layer(), walls->id());
    EXPECT_EQ(get<Text>(d, model[2])->textStyle(), d.currentTextStyle());
    std::vector<ObjectId> paper = entitiesOf(d, d.paperSpace());
    ASSERT_EQ(paper.size(), 1u);
    EXPECT_EQ(get<PointEntity>(d, paper[0])->layerName(), L"RAZITKO");

    // Handles are unique and the drawing grows on.
    std::set<Handle> handles;
    // Inserting into a set says whether the handle was new, so the first repeated one is reported
    // in hexadecimal, as files spell it.
    for (ObjectId id : d.allObjects())
        EXPECT_TRUE(handles.insert(id.handle()).second) << std::hex << id.handle();
    vxtest::TempDir dir;
    ASSERT_EQ(writeDrawing(d, dir / "jen_entity.dxf"), Status::Success);
    std::string report = vxtest::ezdxfCheck(dir / "jen_entity.dxf");
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
    EXPECT_NE(report.find("layer STENY color=7 linetype=Continuous"), std::string::npos) << report;
}

// Records named by entities are found by their names whatever the names' length or
// letters: the second entity of each pair names, in other case, the layer the first made.
TEST(ForeignDrawings, LongAndNonAsciiNamesFindTheirRecords)
{
    // The first two names are 64 and 65 characters long and the third 300, so that lengths just
    // about 64 and far above it are covered. The last mixes ASCII letters with accented ones,
    // which take more than one byte in UTF-8.
    const std::vector<std::string> names = {std::string(63, 'A') + "b", std::string(64, 'A') + "b",
                                            std::string(300, 'D'), "Popisy_čísla_šachet"};
    // Changes ASCII letters only and leaves the bytes of accented letters alone, so the last name
    // becomes POPISY_číSLA_šACHET. The name of 300 D comes out unchanged, and that pair tests
    // length alone.
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return s;
    };
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    // Each name adds a LINE and then a TEXT, which is why the entities of name i are found at 2 *
    // i and 2 * i + 1 below. The style name STANDARD is in other case on purpose and has to find
    // the style Standard.
    for (const std::string& name : names) {
        text += "0\nLINE\n8\n" + name + "\n10\n0\n20\n0\n11\n1\n21\n1\n";
        text += "0\nTEXT\n8\n" + upper(name) + "\n7\nSTANDARD\n10\n1\n20\n1\n40\n2\n1\nPopis\n";
    }
    text += "0\nENDSEC\n0\nEOF\n";
    auto db = readText(text);
    ASSERT_NE(db, nullptr);
    const Database& d = *db;
    std::vector<ObjectId> model = entitiesOf(d, d.modelSpace());
    ASSERT_EQ(model.size(), 2 * names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring name = os::fromUtf8(names[i]);
        const ObjectId layer = findRecord(d, d.layerTable(), name.c_str());
        ASSERT_NE(layer, ObjectId()) << names[i];
        // The record keeps the spelling of the entity that named it first. The second spelling
        // finds it but does not rename it.
        EXPECT_EQ(get<LayerRecord>(d, layer)->name(), name);
        EXPECT_EQ(get<Line>(d, model[2 * i])->layer(), layer) << names[i];
        EXPECT_EQ(get<Text>(d, model[2 * i + 1])->layer(), layer) << names[i];
        EXPECT_EQ(get<Text>(d, model[2 * i + 1])->textStyle(), d.currentTextStyle());
    }
}

TEST(ForeignDrawings, AFileWithoutSectionsIsRefused)
{
    std::unique_ptr<Database> db;
    std::string error;
    EXPECT_EQ(readDrawingFromString("0\nEOF\n", db, &error), Status::BadDrawingFile);
    EXPECT_EQ(error, "soubor neobsahuje žádné sekce výkresu");
    // An empty text and one holding only a comment are refused like one that has just the end
    // mark: all three are free of malformed pairs, but none has a section to read.
    EXPECT_EQ(readDrawingFromString("", db, &error), Status::BadDrawingFile);
    EXPECT_EQ(readDrawingFromString("999\nonly a comment\n", db, &error), Status::BadDrawingFile);
    EXPECT_EQ(db, nullptr);
}

// A writer that gives objects no owner: entries belong to their dictionary, layouts to
// ACAD_LAYOUT and to their block, extension dictionaries to their holder.
TEST(ForeignDrawings, OwnersOfObjectsAreMadeRight)
{
    auto db = readForeign("ezdxf_R2010_bez_vlastniku.dxf");
    ASSERT_NE(db, nullptr);
    const Database& d = *db;
    // The named-object dictionary is the root of the ownership tree and the one object here that
    // must have no owner. Giving owners to everything that lacks one must therefore leave it out.
    EXPECT_TRUE(d.peek(d.namedObjectsDictionary())->ownerId().isNull());
    std::size_t entries = 0;
    // Goes through all objects instead of following the tree from its root, so a dictionary that
    // nothing leads to is checked as well.
    for (ObjectId id : d.allObjects()) {
        if (auto* dict = get<Dictionary>(d, id))
            for (const auto& [key, entry] : dict->entries()) {
                EXPECT_EQ(d.peek(entry)->ownerId(), id) << "entry " << os::toUtf8(key);
                ++entries;
            }
        if (ObjectId xdict = d.peek(id)->extensionDictionary(); !xdict.isNull()) {
            EXPECT_EQ(d.peek(xdict)->ownerId(), id);
        }
    }
    // Shows that the loop really met entries; with empty dictionaries its checks would not have
    // run.
    EXPECT_GT(entries, 20u);
    auto* layouts = get<Dictionary>(d, d.layoutDictionary());
    ASSERT_EQ(layouts->size(), 3u);  // Model, Layout1, Výkres 2
    for (const auto& [name, id] : layouts->entries()) {
        auto* layout = get<Layout>(d, id);
        auto* block = get<BlockTableRecord>(d, layout->blockRecord());
        ASSERT_NE(block, nullptr) << os::toUtf8(name);
        // The link is followed from the dictionary to the layout, on to its block and back, and
        // has to close on the id it began with.
        EXPECT_EQ(block->layout(), id) << os::toUtf8(name);
    }
}

// Objects and entities of kinds the database does not model keep their groups,
// references and owners; entities keep their common properties usable.
TEST(ForeignDrawings, KindsTheDatabaseDoesNotModelAreKept)
{
    auto db = readForeign("ezdxf_R2007.dxf");
    ASSERT_NE(db, nullptr);
    Database& d = *db;
    // Indexing the map gives 0 for a kind that is absent, so a lost kind fails as a wrong count
    // and does not throw.
    auto n = kinds(d);
    EXPECT_EQ(n["VISUALSTYLE"], 3);
    EXPECT_EQ(n["MATERIAL"], 3);
    EXPECT_EQ(n["MLINESTYLE"], 2);
    EXPECT_EQ(n["ACDBPLACEHOLDER"], 1);
    EXPECT_EQ(n["ACDBDICTIONARYWDFLT"], 1);
    EXPECT_EQ(n["GROUP"], 1);
    EXPECT_GE(n["DICTIONARYVAR"], 2);
    std::map<std::string, int> model;
    for (ObjectId id : entitiesOf(d, d.modelSpace()))
        ++model[d.peek(id)->dxfName()];
    EXPECT_EQ(model["HATCH"], 2);
    EXPECT_EQ(model["DIMENSION"], 2);
    for (const char* kind : {"SPLINE", "XLINE", "RAY", "LEADER", "MTEXT", "ELLIPSE"})
        EXPECT_EQ(model[kind], 1) << kind;

    // The drawing holds two hatches; the layer TEREN picks out the one with the solid fill. The
    // pointer leads to the object in the database itself, so dumping it again after the change
    // below shows the new state.
    const OpaqueEntity* solid = nullptr;
    for (ObjectId id : entitiesOf(d, d.modelSpace()))
        if (auto* e = get<OpaqueEntity>(d, id); e && std::string(e->dxfName()) == "HATCH" && e->layerName() == L"TEREN")
            solid = e;
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color(), Color::fromIndex(2));
    std::string before = dump(d, *solid);
    EXPECT_NE(before.find("SOLID"), std::string::npos);

    // Its layer changes like any entity's; the rest stays as read.
    OpaqueEntity* w = nullptr;
    // Opened for writing through the base class of unmodelled kinds. It must be closed before the
    // object is read again, as every object opened for writing in these tests is.
    ASSERT_EQ(d.open(solid->id(), OpenMode::Write, w), Status::Success);
    EXPECT_EQ(w->setLayer(d.layerZero()), Status::Success);
    // The entity holds its own groups only as they were read, with no geometry that could be
    // moved. Refusing with a status is the rule here; the comparison below proves that the refused
    // call left the groups as they were.
    EXPECT_EQ(w->transformBy(Matrix3d::translation(Vector3d(1, 0, 0))), Status::NotApplicable);
    w->close();
    std::string after = dump(d, *solid);
    // The line breaks on both sides make this match a whole code 8 with the whole value 0. Without
    // the leading one, a code such as 48 would match too.
    EXPECT_NE(after.find("\n8\n0\n"), std::string::npos);
    // Compares from the hatch's own marker to the end. The common part before it has to differ, as
    // it holds the layer just changed.
    EXPECT_EQ(after.substr(after.find("AcDbHatch")), before.substr(before.find("AcDbHatch")));

    // The group names its line by id; the line's extension dictionary holds the xrecord.
    const Line* grouped = nullptr;
    // Follows the group's references, code 340, to the line. A reference to another kind gives
    // null through the cast, so the later assertion fails if the reference was not resolved to a
    // live LINE.
    for (ObjectId id : d.allObjects())
        if (auto* g = get<OpaqueObject>(d, id); g && std::string(g->dxfName()) == "GROUP")
            for (const RawTag& t : g->tags())
                if (t.code == 340)
                    grouped = get<Line>(d, t.reference);
    ASSERT_NE(grouped, nullptr);
    auto* xdict = get<Dictionary>(d, grouped->extensionDictionary());
    ASSERT_NE(xdict, nullptr);
    auto* xrec = get<Xrecord>(d, xdict->get(L"VYX_DATA"));
    ASSERT_NE(xrec, nullptr);
    EXPECT_EQ(xrec->items(), (ItemList{Item::text(1, L"hodnota"), Item::real(40, 2.5)}));

    // Written and read again, every object comes back with the same handle and text.
    std::unique_ptr<Database> back;
    // The strictest part of the test: the text is written after the layer change, read into a
    // second database, and every live object is looked up there by handle.
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(d), back), Status::Success);
    for (ObjectId id : d.allObjects()) {
        if (id.isErased())
            continue;
        ObjectId again = back->idFromHandle(id.handle());
        ASSERT_TRUE(again.isValid()) << d.peek(id)->dxfName() << " " << std::hex << id.handle();
        // Each side is dumped with its own database, because ids belong to the database they came
        // from. Handles are the same on both sides, so equal text also means that references still
        // point to the matching objects.
        EXPECT_EQ(dump(*back, *back->peek(again)), dump(d, *d.peek(id)));
    }
}

TEST(ForeignDrawings, HeaderVariablesAndClassesTravelOn)
{
    auto db = readForeign("ezdxf_R2018.dxf");
    ASSERT_NE(db, nullptr);
    std::string text = writeDrawingToString(*db);
    // The release in the header is the one the writer produces, AC1021, and not that of the R2018
    // source. The other three come from the file and must pass through with the same code and
    // value.
    for (const char* expected : {"\n9\n$LUNITS\n70\n2\n", "\n9\n$LUPREC\n70\n3\n", "\n9\n$INSUNITS\n70\n6\n",
                                 "\n9\n$ACADVER\n1\nAC1021\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The first and the last occurrence being at the same place means there is just one. The
    // writer sets these two variables itself, so copying the file's version along as well would
    // give the header two of each.
    EXPECT_EQ(text.find("$ACADVER"), text.rfind("$ACADVER"));
    EXPECT_EQ(text.find("$HANDSEED"), text.rfind("$HANDSEED"));
    // Classes of the kinds it brought along, once; none for kinds it lacks.
    for (const char* kind : {"VISUALSTYLE", "MATERIAL", "ACDBPLACEHOLDER", "ACDBDICTIONARYWDFLT", "DICTIONARYVAR"}) {
        std::string cls = std::string("0\nCLASS\n1\n") + kind + "\n";
        EXPECT_NE(text.find(cls), std::string::npos) << kind;
        // One class entry per kind, even though the drawing holds several objects of some of them.
        EXPECT_EQ(text.find(cls), text.rfind(cls)) << kind;
    }
    // A drawing of our own gets no other classes than before.
    std::string own = writeDrawingToString(Database());
    EXPECT_EQ(own.find("VISUALSTYLE"), std::string::npos);
}

// Release 12: no subclass markers, no block records, no objects; these files have no
// handles either. It opens with handles assigned.
TEST(ForeignDrawings, Release12OpensWithHandlesAssigned)
{
    // Both files go through the same checks, so the one that comes without any handles must give
    // the same content as the other.
    for (const char* name : {"ezdxf_R12.dxf", "ezdxf_R12_bez_handlu.dxf"}) {
        SCOPED_TRACE(name);
        auto db = readForeign(name);
        ASSERT_NE(db, nullptr);
        const Database& d = *db;
        std::set<Handle> handles;
        for (ObjectId id : d.allObjects()) {
            EXPECT_NE(id.handle(), 0u);
            EXPECT_TRUE(handles.insert(id.handle()).second) << std::hex << id.handle();
        }
        EXPECT_EQ(get<LayerRecord>(d, findRecord(d, d.layerTable(), L"TEREN"))->color(), Color::fromIndex(3));
        auto* block = get<BlockTableRecord>(d, findRecord(d, d.blockTable(), L"SACHTA"));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->entities().size(), 2u);
        // The block holds one entity and then the attribute definition, so index 1 also checks
        // that the order of a block's entities survives.
        auto* def = get<AttributeDefinition>(d, block->entities()[1]);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->tag(), L"OZNS");
        EXPECT_EQ(def->prompt(), L"Označení");
        std::map<std::string, int> model;
        const BlockReference* ref = nullptr;
        for (ObjectId id : entitiesOf(d, d.modelSpace())) {
            ++model[d.peek(id)->dxfName()];
            if (auto* r = get<BlockReference>(d, id))
                ref = r;
        }
        // Comparing the whole map also rules out extras. VERTEX, SEQEND and ATTRIB records follow
        // their POLYLINE or INSERT in the file, and any of them taken for an entity of its own
        // would appear here as an additional key.
        EXPECT_EQ(model, (std::map<std::string, int>{{"3DFACE", 1}, {"ARC", 1}, {"CIRCLE", 1}, {"INSERT", 1},
                                                      {"LINE", 2}, {"POLYLINE", 1}, {"TEXT", 1}}));
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->blockRecord(), block->id());
        EXPECT_EQ(ref->position(), Point3d(20, 20, 0));
        auto* attr = get<Attribute>(d, ref->attributeByTag(L"OZNS"));
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->textString(), L"Š12");
        // This entity names the layer NEDEFINOVANA and has to keep that name after reading instead
        // of falling back to layer 0.
        auto* line = get<Line>(d, entitiesOf(d, d.modelSpace())[1]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->layerName(), L"NEDEFINOVANA");
        EXPECT_EQ(line->endPoint(), Point3d(10, 0, 0));
    }
}

// Release 12 records hold the vertical mode of a text in 73 and of an attribute in 74
// (where 73 is the field length).
TEST(ForeignDrawings, Release12TextsKeepTheirVerticalMode)
{
    // AC1009 marks release 12. The definition gives 73 the value 5, its field length, and 74 the
    // value 3, its vertical mode. The TEXT gives its vertical mode in 73, with the value 2. One
    // rule for both kinds would therefore get one of them wrong.
    auto db = readText("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n"
                       "0\nBLOCK\n8\n0\n2\nZNACKA\n70\n2\n10\n0\n20\n0\n30\n0\n"
                       "0\nATTDEF\n8\n0\n10\n0\n20\n0\n40\n1\n1\n\n3\nVýška\n2\nVYSKA\n70\n0\n73\n5\n72\n1\n74\n3\n"
                       "11\n1\n21\n1\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n"
                       "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nStřed\n72\n1\n73\n2\n11\n5\n21\n5\n"
                       "0\nENDSEC\n0\nEOF\n");
    ASSERT_NE(db, nullptr);
    auto* text = get<Text>(*db, entitiesOf(*db, db->modelSpace())[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->verticalMode(), TextVertMode::Middle);
    EXPECT_EQ(text->alignmentPoint(), Point3d(5, 5, 0));
    auto* block = get<BlockTableRecord>(*db, findRecord(*db, db->blockTable(), L"ZNACKA"));
    ASSERT_NE(block, nullptr);
    auto* def = get<AttributeDefinition>(*db, block->entities()[0]);
    ASSERT_NE(def, nullptr);
    // Mode 3 from group 74 is Top. Had the reader taken group 73, it would have met 5, which is
    // the field length.
    EXPECT_EQ(def->verticalMode(), TextVertMode::Top);
    EXPECT_EQ(def->prompt(), L"Výška");
}

// Records that frame the file, met where they do not belong, and tables of no known kind
// are skipped, not kept.
TEST(ForeignDrawings, RecordsOutOfPlaceAreNotKept)
{
    std::string text = writeDrawingToString(Database());
    const std::string tablesHead = "0\nSECTION\n2\nTABLES\n", objectsHead = "0\nSECTION\n2\nOBJECTS\n";
    std::size_t tables = text.find(tablesHead);
    ASSERT_NE(tables, std::string::npos);
    // The unknown table holds a complete LAYER record. Skipping must cover everything up to
    // ENDTAB; leaving out just the TABLE record itself would let CIZI through into the layer
    // table.
    text.insert(tables + tablesHead.size(), "0\nTABLE\n2\nNEZNAMA\n5\nF000\n70\n1\n0\nLAYER\n5\nF001\n2\nCIZI\n70\n0\n62\n1\n6\nContinuous\n0\nENDTAB\n");
    std::size_t objects = text.find(objectsHead);
    // Searched for after the first insertion, which moves everything behind it; a position taken
    // earlier would point into the middle of another record.
    ASSERT_NE(objects, std::string::npos);
    // Put at the very start of the section, ahead of the root dictionary. A reader that takes the
    // first record of the section for the root would settle on the stray BLOCK.
    text.insert(objects + objectsHead.size(), "0\nBLOCK\n5\nF002\n330\n0\n0\nENDTAB\n5\nF003\n");
    auto db = readText(text);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(findRecord(*db, db->layerTable(), L"CIZI"), ObjectId());
    EXPECT_FALSE(db->idFromHandle(0xF002).isValid());
    // The named-object dictionary after them is still the file's.
    std::unique_ptr<Database> plain;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(Database()), plain), Status::Success);
    // A drawing written by the same code without the strays shows which handle the root should
    // have, so no number has to be fixed here.
    EXPECT_EQ(db->namedObjectsDictionary().handle(), plain->namedObjectsDictionary().handle());
    std::string again = writeDrawingToString(*db);
    EXPECT_EQ(again.find("NEZNAMA"), std::string::npos);
    EXPECT_EQ(again.find("CIZI"), std::string::npos);
}

// Releases before 2007 hold text in their code page (or, from some writers, in UTF-8);
// both read to the same names.
TEST(ForeignDrawings, OlderReleasesAreReadInTheirCodePage)
{
    for (const char* name : {"ezdxf_R2000.dxf", "ezdxf_R2000_cp1250.dxf", "ezdxf_R2004.dxf", "ezdxf_R12.dxf"}) {
        SCOPED_TRACE(name);
        auto db = readForeign(name);
        ASSERT_NE(db, nullptr);
        const Database& d = *db;
        EXPECT_NE(findRecord(d, d.layerTable(), L"Popisy_čísla"), ObjectId());
        // Overwritten by every plain text met, so the last one in model space decides. The
        // isExactly check keeps out kinds derived from Text, which the cast inside get accepts as
        // well.
        bool text = false;
        for (ObjectId id : entitiesOf(d, d.modelSpace()))
            if (auto* t = get<Text>(d, id); t && isExactly<Text>(t))
                text = t->textString() == L"Šachta Š1";
        EXPECT_TRUE(text);
        // The release 12 file has no objects section and so no named layouts; looking for the
        // second sheet makes sense in the later releases only.
        if (std::string(name) != "ezdxf_R12.dxf") {
            EXPECT_TRUE(get<Dictionary>(d, d.layoutDictionary())->has(L"Výkres 2"));
        }
    }
    // UTF-8 in an older release (as some writers do) stays UTF-8.
    std::string utf8 = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nŽluťoučký kůň\n0\nENDSEC\n0\nEOF\n";
    // The header claims code page 1250 while the bytes are UTF-8. Believing the header would turn
    // each accented letter, two bytes long, into two wrong characters, so the bytes must outweigh
    // the declaration.
    auto db = readText(utf8);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(get<Text>(*db, entitiesOf(*db, db->modelSpace())[0])->textString(), L"Žluťoučký kůň");
}

// Entities of paper-space layouts other than the current one live in their block.
TEST(ForeignDrawings, OtherPaperSpaceLayoutsKeepTheirEntities)
{
    auto db = readForeign("ezdxf_R2013.dxf");
    ASSERT_NE(db, nullptr);
    // Looks the sheet up by name each time, since it is used on both the original and the drawing
    // read back, whose ids are not interchangeable. A missing layout gives a null id.
    auto sheetBlock = [](const Database& d) {
        auto* layout = get<Layout>(d, get<Dictionary>(d, d.layoutDictionary())->get(L"Výkres 2"));
        return layout ? layout->blockRecord() : ObjectId();
    };
    ObjectId sheet = sheetBlock(*db);
    ASSERT_NE(sheet, ObjectId());
    // The sheet has to be a block other than the current paper space, or the test would say
    // nothing about the other layouts.
    ASSERT_NE(sheet, db->paperSpace());
    EXPECT_EQ(entitiesOf(*db, sheet).size(), 2u);
    std::string text = writeDrawingToString(*db);
    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(text, back), Status::Success);
    ASSERT_EQ(entitiesOf(*back, sheetBlock(*back)).size(), 2u);
    EXPECT_EQ(get<Circle>(*back, entitiesOf(*back, sheetBlock(*back))[0])->radius(), 20.0);
    // Written in its block, marked as paper space.
    for (const Record& r : records(text))
        if (r.name == "CIRCLE" && std::find(r.tags.begin(), r.tags.end(), std::pair<int, std::string>(40, "20.0")) != r.tags.end()) {
            // The radius 20.0 in group 40 picks the sheet's circle out of all the circles in the
            // file. Group 67 with value 1 is what marks an entity as lying in paper space.
            EXPECT_NE(std::find(r.tags.begin(), r.tags.end(), std::pair<int, std::string>(67, "1")), r.tags.end());
        }
}

// Handles handed out after reading (and while reading, for records without one) never
// take one that a record of the file carries, also when the file's handle seed is low
// and the highest handles are those of block ends or vertices.
TEST(ForeignDrawings, FreshHandlesStayAboveTheFilesHandles)
{
    // Handles are hexadecimal. The seed of 20 is below all the handles given, and the highest,
    // 140, sits on the SEQEND. The LINE in ENTITIES has none and comes right after FF: a reader
    // that counted only the handles met so far would give it 100, which the POLYLINE after it
    // carries. The second VERTEX also needs a new one, before 140 has been read.
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n20\n0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n"
                       "0\nBLOCK\n5\nF0\n8\n0\n2\nZNACKA\n70\n0\n10\n0\n20\n0\n30\n0\n"
                       "0\nLINE\n5\nF1\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                       "0\nENDBLK\n5\nFF\n8\n0\n"
                       "0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n"
                       "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                       "0\nPOLYLINE\n5\n100\n8\n0\n66\n1\n70\n8\n"
                       "0\nVERTEX\n5\n101\n8\n0\n10\n0\n20\n0\n30\n0\n70\n32\n"
                       "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n1\n70\n32\n"
                       "0\nSEQEND\n5\n140\n8\n0\n"
                       "0\nENDSEC\n0\nEOF\n";
    auto db = readText(text);
    ASSERT_NE(db, nullptr);
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(db->open(db->modelSpace(), OpenMode::Write, model), Status::Success);
    auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(5, 5, 0));
    // Appending moves ownership into the database but leaves the new object open. The bare pointer
    // is kept so that it can be closed, here before its block.
    Line* raw = line.get();
    ObjectId added;
    ASSERT_EQ(model->appendEntity(std::move(line), &added), Status::Success);
    raw->close();
    model->close();
    // Above the highest handle in the file, in hexadecimal like the file itself.
    EXPECT_GT(added.handle(), 0x140u);

    std::map<std::string, int> seen;
    // Group 5 holds the handle of most records and 105 that of dimension styles. The header's
    // groups all belong to the SECTION record, so the value of $HANDSEED is counted as well, and
    // it too must differ from every handle in use.
    for (const Record& r : records(writeDrawingToString(*db)))
        for (const auto& [code, value] : r.tags)
            if (code == 5 || code == 105) {
                EXPECT_EQ(++seen[value], 1) << "handle " << value << " of " << r.name << " twice";
            }
    // Uniqueness alone could be had by renumbering everything. These four show that the handles
    // from the file stay, including those of the block end and the end of sequence, which are not
    // entities of a block.
    EXPECT_EQ(seen["F0"], 1);
    EXPECT_EQ(seen["FF"], 1);
    EXPECT_EQ(seen["101"], 1);
    EXPECT_EQ(seen["140"], 1);
}

// The same for a complete file whose handle seed is too low: the vertices and the end of
// sequence of its last polyline carry the highest handles.
TEST(ForeignDrawings, FreshHandlesStayAboveVertexHandlesDespiteALowSeed)
{
    Database db;
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, model), Status::Success);
    auto poly = std::make_unique<Polyline3d>();
    Polyline3d* raw = poly.get();
    model->appendEntity(std::move(poly));
    // Set after appending, while the polyline is still open. The two vertices and the end of
    // sequence are written as records with handles of their own, next to that of the polyline.
    raw->setVertices({MeshVertex{Point3d(0, 0, 0)}, MeshVertex{Point3d(1, 1, 1)}});
    raw->close();
    model->close();
    std::string text = writeDrawingToString(db);
    std::size_t seed = text.find("$HANDSEED\n5\n");
    ASSERT_NE(seed, std::string::npos);
    // Steps over the variable's name and code: nine characters of $HANDSEED, a line break, the 5
    // and another line break make 12. The position is then the first digit of the seed, which is
    // replaced up to the end of its line.
    seed += 12;
    text.replace(seed, text.find('\n', seed) - seed, "1");

    auto back = readText(text);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->open(back->modelSpace(), OpenMode::Write, model), Status::Success);
    // Several lines are added because one might miss the clash. A counter going on from the
    // polyline's own handle would run into its two vertices and the end of sequence one after
    // another.
    for (int i = 0; i < 4; ++i) {
        auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(i, 1, 0));
        Line* l = line.get();
        ASSERT_EQ(model->appendEntity(std::move(line)), Status::Success);
        l->close();
    }
    model->close();
    std::map<std::string, int> seen;
    // Written out again, because vertices and sequence ends show their handles as records of the
    // file, where a clash with the new lines becomes visible.
    for (const Record& r : records(writeDrawingToString(*back)))
        for (const auto& [code, value] : r.tags)
            if (code == 5 || code == 105) {
                EXPECT_EQ(++seen[value], 1) << "handle " << value << " of " << r.name << " twice";
            }
}

// A drawing inserted as a block brings the entities of kinds the database does not
// model; their references to objects the block does not bring become null.
TEST(ForeignDrawings, InsertingAsABlockCopiesKindsTheDatabaseDoesNotModel)
{
    auto source = readForeign("ezdxf_R2007.dxf");
    ASSERT_NE(source, nullptr);
    Database target;
    // The target has anonymous dimension blocks of its own, so the source's get new names.
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(target.open(target.modelSpace(), OpenMode::Write, model), Status::Success);
    for (int i = 0; i < 2; ++i) {
        auto dim = std::make_unique<Dimension>();
        dim->setXLine2Point(Point3d(10, 0, 0));
        Dimension* raw = dim.get();
        ASSERT_EQ(model->appendEntity(std::move(dim)), Status::Success);
        raw->close();
    }
    model->close();
    ObjectId blockId;
    // The source is read only through this call, and everything checked afterwards belongs to the
    // target.
    ASSERT_EQ(insertAsBlock(target, L"CIZI", *source, &blockId), Status::Success);
    std::map<std::string, int> n;
    for (ObjectId id : entitiesOf(target, blockId)) {
        ++n[target.peek(id)->dxfName()];
        // Only kinds kept as raw groups are looked at, since their references sit in plain tags.
        // One that still named the source database would be left without its object once the
        // source is gone; null is accepted for objects the block does not bring.
        if (auto* e = get<OpaqueEntity>(target, id))
            for (const RawTag& t : e->tags())
                if (isReferenceCode(t.code) && !t.reference.isNull()) {
                    EXPECT_EQ(t.reference.database(), &target);
                }
    }
    EXPECT_EQ(n["HATCH"], 2);
    EXPECT_EQ(n["SPLINE"], 1);
    EXPECT_EQ(n["LEADER"], 1);
    EXPECT_EQ(n["DIMENSION"], 2);
    // The radial dimension (kept as read) names its geometry block by its new name.
    for (ObjectId id : entitiesOf(target, blockId))
        if (auto* e = get<OpaqueEntity>(target, id); e && std::string(e->dxfName()) == "DIMENSION") {
            // Takes the first group 2, which in a DIMENSION names the block with its drawn
            // geometry.
            auto name = std::find_if(e->tags().begin(), e->tags().end(), [](const RawTag& t) { return t.code == 2; });
            ASSERT_NE(name, e->tags().end());
            // Two dimensions of the target and two from the source make four, and the radial one
            // ends up with *D4. The name is plain text inside a kept tag, so renaming the block
            // does not reach it by itself; the copy has to rewrite it to match.
            EXPECT_EQ(name->value, "*D4");
            auto* geometry = get<BlockTableRecord>(target, findRecord(target, target.blockTable(), L"*D4"));
            ASSERT_NE(geometry, nullptr);
            EXPECT_FALSE(geometry->entities().empty());
        }
    // The layer comes along because a copied hatch lies on it; the target had no such layer
    // before.
    auto* hatchLayer = get<LayerRecord>(target, findRecord(target, target.layerTable(), L"TEREN"));
    ASSERT_NE(hatchLayer, nullptr);
    vxtest::TempDir dir;
    ASSERT_EQ(writeDrawing(target, dir / "vlozeny_cizi.dxf"), Status::Success);
    std::string report = vxtest::ezdxfCheck(dir / "vlozeny_cizi.dxf");
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
}

// Layouts of a file keep their plot settings; the name and block are the database's.
TEST(ForeignDrawings, LayoutsKeepTheirPlotSettings)
{
    auto db = readForeign("ezdxf_R2007.dxf");
    ASSERT_NE(db, nullptr);
    // Found through the layout dictionary, whose key is the name of the sheet.
    ObjectId id = get<Dictionary>(*db, db->layoutDictionary())->get(L"Výkres 2");
    std::string before = dump(*db, *db->peek(id));
    Layout* layout = nullptr;
    ASSERT_EQ(db->open(id, OpenMode::Write, layout), Status::Success);
    EXPECT_EQ(layout->setTabOrder(7), Status::Success);
    layout->close();
    std::string after = dump(*db, *db->peek(id));
    EXPECT_EQ(after.find("ISO_A3_(420.00_x_297.00_MM)"), std::string::npos);
    // Everything ahead of the layout's own marker, which is where the plot settings are written,
    // must be the same to the character after an edit of the layout part.
    EXPECT_EQ(after.substr(0, after.find("AcDbLayout")), before.substr(0, before.find("AcDbLayout")));
    // The tab order is written in group 71 of the layout part, so the change just made has to show
    // there.
    EXPECT_NE(after.find("\n71\n7\n"), std::string::npos);
}

// ---------------------------------------------------------------- what we write

// The subclass markers of every kind the writer writes, as the DXF reference gives them.
TEST(DxfSubclassMarkers, EveryWrittenKindCarriesTheReferenceMarkers)
{
    using Markers = std::vector<std::string>;
    // Maps each record name to every list of markers it may carry, in order. TEXT has AcDbText
    // twice because DXF puts its vertical mode behind a second marker. A new kind in the writer
    // needs a row here and an example in makeFullDrawing: without the row the test stops at the
    // unknown name, and without the example the count at the end falls short.
    const std::map<std::string, std::vector<Markers>> expected = {
        // entities
        {"LINE", {{"AcDbEntity", "AcDbLine"}}},
        {"POINT", {{"AcDbEntity", "AcDbPoint"}}},
        {"CIRCLE", {{"AcDbEntity", "AcDbCircle"}}},
        {"ARC", {{"AcDbEntity", "AcDbCircle", "AcDbArc"}}},
        {"ELLIPSE", {{"AcDbEntity", "AcDbEllipse"}}},
        {"LWPOLYLINE", {{"AcDbEntity", "AcDbPolyline"}}},
        {"POLYLINE",
         {{"AcDbEntity", "AcDb2dPolyline"}, {"AcDbEntity", "AcDb3dPolyline"}, {"AcDbEntity", "AcDbPolygonMesh"},
          {"AcDbEntity", "AcDbPolyFaceMesh"}}},
        {"VERTEX",
         {{"AcDbEntity", "AcDbVertex", "AcDb2dVertex"},
          {"AcDbEntity", "AcDbVertex", "AcDb3dPolylineVertex"},
          {"AcDbEntity", "AcDbVertex", "AcDbPolygonMeshVertex"},
          {"AcDbEntity", "AcDbVertex", "AcDbPolyFaceMeshVertex"},
          {"AcDbEntity", "AcDbFaceRecord"}}},
        {"SEQEND", {{"AcDbEntity"}}},
        {"3DFACE", {{"AcDbEntity", "AcDbFace"}}},
        {"SOLID", {{"AcDbEntity", "AcDbTrace"}}},
        {"MESH", {{"AcDbEntity", "AcDbSubDMesh"}}},
        {"REGION", {{"AcDbEntity", "AcDbModelerGeometry"}}},
        {"3DSOLID", {{"AcDbEntity", "AcDbModelerGeometry", "AcDb3dSolid"}}},
        {"TEXT", {{"AcDbEntity", "AcDbText", "AcDbText"}}},
        {"MTEXT", {{"AcDbEntity", "AcDbMText"}}},
        {"ATTDEF", {{"AcDbEntity", "AcDbText", "AcDbAttributeDefinition"}}},
        {"ATTRIB", {{"AcDbEntity", "AcDbText", "AcDbAttribute"}}},
        {"INSERT", {{"AcDbEntity", "AcDbBlockReference"}}},
        {"DIMENSION", {{"AcDbEntity", "AcDbDimension", "AcDbAlignedDimension", "AcDbRotatedDimension"}}},
        {"ACAD_TABLE", {{"AcDbEntity", "AcDbBlockReference", "AcDbTable"}}},
        {"MULTILEADER", {{"AcDbEntity", "AcDbMLeader"}}},
        {"BLOCK", {{"AcDbEntity", "AcDbBlockBegin"}}},
        {"ENDBLK", {{"AcDbEntity", "AcDbBlockEnd"}}},
        // tables and their records
        {"TABLE", {{"AcDbSymbolTable"}, {"AcDbSymbolTable", "AcDbDimStyleTable"}}},
        {"VPORT", {{"AcDbSymbolTableRecord", "AcDbViewportTableRecord"}}},
        {"LTYPE", {{"AcDbSymbolTableRecord", "AcDbLinetypeTableRecord"}}},
        {"LAYER", {{"AcDbSymbolTableRecord", "AcDbLayerTableRecord"}}},
        {"STYLE", {{"AcDbSymbolTableRecord", "AcDbTextStyleTableRecord"}}},
        {"VIEW", {{"AcDbSymbolTableRecord", "AcDbViewTableRecord"}}},
        {"UCS", {{"AcDbSymbolTableRecord", "AcDbUCSTableRecord"}}},
        {"APPID", {{"AcDbSymbolTableRecord", "AcDbRegAppTableRecord"}}},
        {"DIMSTYLE", {{"AcDbSymbolTableRecord", "AcDbDimStyleTableRecord"}}},
        {"BLOCK_RECORD", {{"AcDbSymbolTableRecord", "AcDbBlockTableRecord"}}},
        // objects
        {"DICTIONARY", {{"AcDbDictionary"}}},
        {"XRECORD", {{"AcDbXrecord"}}},
        {"LAYOUT", {{"AcDbPlotSettings", "AcDbLayout"}}},
        {"SCALE", {{"AcDbScale"}}},
        {"MLEADERSTYLE", {{"AcDbMLeaderStyle"}}},
        {"TABLESTYLE", {{"AcDbTableStyle"}}},
    };
    auto db = vxtest::makeFullDrawing();
    std::map<std::string, std::set<Markers>> seen;
    // Stays set from the SECTION record whose first group names CLASSES until the next SECTION
    // record. The CLASS entries in between are descriptions without markers and have no row in the
    // table.
    bool inClasses = false;
    for (const Record& r : records(writeDrawingToString(*db))) {
        if (r.name == "SECTION")
            inClasses = !r.tags.empty() && r.tags[0].second == "CLASSES";
        if (r.name == "SECTION" || r.name == "ENDSEC" || r.name == "ENDTAB" || r.name == "EOF" || inClasses)
            continue;
        auto it = expected.find(r.name);
        // Stops at once, as the next lines read through the iterator.
        ASSERT_NE(it, expected.end()) << "a kind the table lacks: " << r.name;
        Markers m = r.markers();
        EXPECT_NE(std::find(it->second.begin(), it->second.end(), m), it->second.end())
            << r.name << " written with " << ::testing::PrintToString(m);
        // Kept as a set of distinct forms, so that the sizes can be compared afterwards. Each form
        // was just checked against its row, so equal numbers mean that every form occurred: all
        // five for VERTEX, for instance, and a single one for LINE.
        seen[r.name].insert(m);
    }
    // The drawing holds every kind, so every row is checked.
    for (const auto& [name, forms] : expected)
        EXPECT_EQ(seen[name].size(), forms.size()) << name;
}

// An attribute definition holds its tag, prompt, flags, vertical mode and lock in its
// own subclass, which readers find by the marker.
TEST(DxfSubclassMarkers, AttributeDefinitionGroupsSitInTheirSubclass)
{
    Database db;
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, model), Status::Success);
    auto def = std::make_unique<AttributeDefinition>();
    def->setTag(L"KOTA");
    def->setPrompt(L"Kóta dna");
    def->setAttributeFlags(8);
    def->setHorizontalMode(TextHorzMode::Center);
    def->setVerticalMode(TextVertMode::Top);
    def->setLockPosition(true);
    AttributeDefinition* raw = def.get();
    model->appendEntity(std::move(def));
    raw->close();
    model->close();
    // The pointer is still good after closing, because the database owns the object and lives to
    // the end of the test.
    std::string text = dump(db, *raw);
    std::size_t sub = text.find("100\nAcDbAttributeDefinition\n");
    ASSERT_NE(sub, std::string::npos);
    // Compared to the last character, as the order counts: group 280 occurs twice, and only its
    // place tells the last one, the lock, from the first. The 74 with value 3 is the vertical mode
    // Top. The horizontal mode set above does not appear, since it belongs to the text part ahead
    // of this marker.
    EXPECT_EQ(text.substr(sub), "100\nAcDbAttributeDefinition\n280\n0\n3\nKóta dna\n2\nKOTA\n70\n8\n74\n3\n280\n1\n");

    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), back), Status::Success);
    // Handles survive the round trip, so the definition is found by the handle it had before.
    auto* again = get<AttributeDefinition>(*back, back->idFromHandle(raw->handle()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tag(), L"KOTA");
    EXPECT_EQ(again->prompt(), L"Kóta dna");
    EXPECT_EQ(again->verticalMode(), TextVertMode::Top);
    EXPECT_TRUE(again->lockPosition());
    EXPECT_EQ(again->attributeFlags(), 8);
}

// A dimension added without a style takes the current one (a file may not name none).
TEST(DxfSubclassMarkers, ADimensionAddedWithoutAStyleTakesTheCurrentOne)
{
    Database db;
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, model), Status::Success);
    auto dim = std::make_unique<Dimension>();
    dim->setXLine2Point(Point3d(10, 0, 0));
    Dimension* raw = dim.get();
    ASSERT_EQ(model->appendEntity(std::move(dim)), Status::Success);
    raw->close();
    model->close();
    // Nothing in the test sets a style, so the id must have been filled in while the dimension was
    // being added.
    EXPECT_EQ(raw->dimensionStyle(), db.currentDimStyle());
    // The file gives the style by name in group 3, so the filled-in id must also reach the written
    // text as Standard.
    EXPECT_NE(dump(db, *raw).find("\n3\nStandard\n"), std::string::npos);
}
