// What few objects carry is held apart from them (a text's slant and width, a multi-line
// attribute's text), and the objects of a read drawing come from its database's arena:
// values survive the file and copies, and nothing outlives the memory it came from.
#include "DrawingFixture.h"
#include "bench/LabelBlock.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/ObjectArena.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>

using namespace cad;
using vxtest::dump;
using vxtest::get;

namespace {

// The only entity of model space.
template <class T>
const T* onlyEntity(const Database& db)
{
    // Returns null when model space holds no entity or more than one, and also when the one entity
    // is not a T. The circle and polyline test relies on the latter to tell its cases apart.
    auto* ms = get<BlockTableRecord>(db, db.modelSpace());
    auto ids = ms->entities();
    return ids.size() == 1 ? get<T>(db, ids[0]) : nullptr;
}

// Takes over the entity, appends it to model space and returns its id. It uses EXPECT because
// ASSERT returns without a value, which a function with a result cannot do.
ObjectId addToModelSpace(Database& db, std::unique_ptr<Entity> e)
{
    BlockTableRecord* ms = nullptr;
    EXPECT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    // The plain pointer is taken before the move empties the unique_ptr. The appended entity is
    // still open and is closed through it, so that later calls can open it again.
    Entity* raw = e.get();
    ObjectId id;
    EXPECT_EQ(ms->appendEntity(std::move(e), &id), Status::Success);
    raw->close();
    ms->close();
    return id;
}

} // namespace

// Each case changes other values of a text, writes the drawing, reads it back and compares value
// by value. It then alters a copy and looks at the one it was copied from.
TEST(CompactObjects, TextLookSurvivesTheFileAndCopies)
{
    struct Case {
        const char* what;
        std::function<void(Text&)> set;
    };
    // The first case changes nothing, the next ones change one value each, and "vse" changes all
    // five together. So a value lost alone and values that disturb each other both show up under
    // the name of the case.
    const Case cases[] = {
        {"vychozi", [](Text&) {}},
        {"sirka", [](Text& t) { t.setWidthFactor(0.8); }},
        {"sklon", [](Text& t) { t.setOblique(0.2); }},
        {"tloustka", [](Text& t) { t.setThickness(1.5); }},
        {"normala", [](Text& t) { t.setNormal(Vector3d(0, 0, -1)); }},
        {"zrcadleni", [](Text& t) { t.setGenerationFlags(2); }},
        {"vse", [](Text& t) {
             t.setWidthFactor(0.7);
             t.setOblique(-0.1);
             t.setThickness(0.25);
             t.setNormal(Vector3d(0, 1, 0));
             t.setGenerationFlags(4);
         }},
        // Set back to the defaults: reads as a text that never changed them.
        {"zpet", [](Text& t) {
             // The slant goes to 0.3 and back to 0.0. Afterwards the text has to give the same
             // answers as one whose slant was never touched.
             t.setOblique(0.3);
             t.setOblique(0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        auto text = std::make_unique<Text>(Point3d(10, 20, 0), L"Šachta Š1", 2.5);
        c.set(*text);
        // The expected values are copied out first, because the text itself is handed to the
        // drawing on the next line.
        const Text expected = *text;
        addToModelSpace(db, std::move(text));

        std::unique_ptr<Database> back;
        std::string error;
        ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), back, &error), Status::Success) << error;
        const Text* read = onlyEntity<Text>(*back);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->widthFactor(), expected.widthFactor());
        EXPECT_EQ(read->oblique(), expected.oblique());
        EXPECT_EQ(read->thickness(), expected.thickness());
        EXPECT_EQ(read->normal(), expected.normal());
        EXPECT_EQ(read->generationFlags(), expected.generationFlags());
        // The dumps compare the two texts as a whole, which also catches differences in values not
        // listed above.
        EXPECT_EQ(dump(*back, *read), dump(db, *onlyEntity<Text>(db)));

        // A copy has its own values.
        auto copy = Database::detachedCopy(*read);
        auto& t = static_cast<Text&>(*copy);
        EXPECT_EQ(t.oblique(), expected.oblique());
        // If the copy shared its separately held values with the text it came from, these two
        // writes would change the text in the read drawing as well. The checks below would then
        // fail.
        t.setOblique(0.5);
        t.setWidthFactor(2.0);
        EXPECT_EQ(read->oblique(), expected.oblique());
        EXPECT_EQ(read->widthFactor(), expected.widthFactor());
    }
}

// Follows the multi-line form through a clone, a conversion of the clone, a copy construction and
// an aborted transaction. Converting one attribute must not reach another.
TEST(CompactObjects, MultilineTextOfACopiedAttributeIsItsOwn)
{
    Attribute a;
    a.setTag(L"OZNS");
    MultilineText m;
    m.contents = L"Š1\nDN 300";
    m.width = 12.0;
    ASSERT_EQ(a.setMultilineText(m), Status::Success);

    auto copy = a.clone();
    auto& b = static_cast<Attribute&>(*copy);
    ASSERT_TRUE(b.isMultiline());
    EXPECT_EQ(b.multilineText(), m);
    ASSERT_EQ(b.convertToSingleLine(), Status::Success);
    EXPECT_FALSE(b.isMultiline());
    // After the conversion the text reads as a default-made MultilineText, not as the old
    // contents, while the attribute it was cloned from still holds its own.
    EXPECT_EQ(b.multilineText(), MultilineText());
    EXPECT_TRUE(a.isMultiline());
    EXPECT_EQ(a.multilineText(), m);

    // The assignment a transaction's abort makes brings the form back.
    Database db;
    ObjectId ref;
    {
        // The reference has a null block id. It is there only to own the attribute, and it is
        // never written to a file in this test.
        auto block = std::make_unique<BlockReference>(Point3d(), ObjectId());
        ref = addToModelSpace(db, std::move(block));
    }
    BlockReference* r = nullptr;
    ASSERT_EQ(db.open(ref, OpenMode::Write, r), Status::Success);
    ObjectId attrId;
    // Copy construction leaves "a" untouched, so it can still serve for comparison: "m" is what
    // the restored attribute must hold in the end.
    auto attr = std::make_unique<Attribute>(a);
    Attribute* raw = attr.get();
    ASSERT_EQ(r->appendAttribute(std::move(attr), &attrId), Status::Success);
    // Attribute and reference are both closed before the transaction starts, so that getObject can
    // open the attribute for writing afresh.
    raw->close();
    r->close();
    ASSERT_EQ(db.startTransaction(), Status::Success);
    Attribute* open = nullptr;
    ASSERT_EQ(db.getObject(attrId, OpenMode::Write, open), Status::Success);
    // The conversion drops the multi-line text inside the transaction. The abort therefore has to
    // bring back the separately held part as well as the plain fields.
    ASSERT_EQ(open->convertToSingleLine(), Status::Success);
    ASSERT_EQ(db.abortTransaction(), Status::Success);
    // The attribute is looked up again after the abort instead of going on with the pointer that
    // the transaction handed out.
    const auto* restored = get<Attribute>(db, attrId);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isMultiline());
    EXPECT_EQ(restored->multilineText(), m);
}

// Checks that no arena stays current once a read has ended, well or badly, and that objects from a
// read, copies of them and objects made later can be destroyed in differing orders.
TEST(CompactObjects, NothingComesFromAnArenaAfterARead)
{
    Database db;
    addToModelSpace(db, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(10, 5, 0)));
    const std::string text = writeDrawingToString(db);

    std::unique_ptr<Database> read;
    ASSERT_EQ(readDrawingFromString(text, read), Status::Success);
    EXPECT_EQ(detail::ObjectArena::current(), nullptr);
    // A read that fails half way leaves no arena behind either.
    std::unique_ptr<Database> bad;
    std::string damaged = text;
    // The searched text is 12 characters long: 8 for the marker, 1 for its line end, 2 for the
    // group code and 1 more line end. Offset 12 is thus the first character of the start point's
    // x, which stops being a number. The search depends on the writer putting group 10, without
    // padding, right after the marker.
    damaged.replace(damaged.find("AcDbLine\n10\n") + 12, 1, "x");
    EXPECT_EQ(readDrawingFromString(damaged, bad), Status::BadDrawingFile);
    EXPECT_EQ(detail::ObjectArena::current(), nullptr);

    // A copy of a read object outlives the drawing it came from, and an object made
    // after the read and erased again leaves the drawing whole.
    std::unique_ptr<Object> copy = Database::detachedCopy(*onlyEntity<Line>(*read));
    // This line is made after the read, so it does not come from the arena, yet it joins a drawing
    // whose other objects do. The drawing has to cope with both kinds when it is written and
    // destroyed.
    ObjectId later = addToModelSpace(*read, std::make_unique<Line>(Point3d(1, 1, 0), Point3d(2, 2, 0)));
    Line* l = nullptr;
    ASSERT_EQ(read->open(later, OpenMode::Write, l), Status::Success);
    ASSERT_EQ(l->erase(), Status::Success);
    l->close();
    std::unique_ptr<Database> again;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(*read), again), Status::Success);
    // Destroying the drawing releases its arena while the copy is still alive. The end point read
    // next would come from freed memory if the copy still leaned on it.
    read.reset();
    EXPECT_EQ(static_cast<Line&>(*copy).endPoint(), Point3d(10, 5, 0));
    Database other;
    // A unique_ptr to Object does not convert to one to Entity, so the pointer is released, cast
    // and wrapped again in one expression. From there the other drawing owns the copy.
    addToModelSpace(other, std::unique_ptr<Entity>(static_cast<Entity*>(copy.release())));
    EXPECT_NE(onlyEntity<Line>(other), nullptr);
    again.reset();
}

// A read polyline's vertices come from the drawing's arena: its copies hold their own, and
// one that grows after the read moves them to the heap, the drawing whole either way.
TEST(CompactObjects, VerticesOfAReadPolylineLiveAsLongAsTheirPolyline)
{
    Database db;
    auto made = std::make_unique<Polyline>();
    // Quarters and halves are exact in binary, so the points can be compared for equality later.
    // Only the vertex at index 2 has a bulge, which shows up any shift in the order.
    for (int i = 0; i < 5; ++i)
        made->addVertex(Point2d(-745000.25 + i, -1045000.5 - i), i == 2 ? 0.25 : 0.0);
    addToModelSpace(db, std::move(made));
    std::unique_ptr<Database> read;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), read), Status::Success);
    const auto* readLine = onlyEntity<Polyline>(*read);
    ASSERT_NE(readLine, nullptr);
    // Copied before the original grows, so the copy must still have 5 vertices when the original
    // has 105.
    std::unique_ptr<Object> copy = Database::detachedCopy(*readLine);

    Polyline* grown = nullptr;
    ASSERT_EQ(read->open(readLine->id(), OpenMode::Write, grown), Status::Success);
    // Growing the polyline by 100 vertices goes far beyond the 5 it was read with, so the storage
    // laid out by the read cannot hold them.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown->addVertex(Point2d(i, i)), Status::Success);
    grown->close();
    std::unique_ptr<Database> again;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(*read), again), Status::Success);
    EXPECT_EQ(onlyEntity<Polyline>(*again)->vertexCount(), 105u);
    // The drawing goes first and the copy is examined afterwards. This order is what proves that
    // the vertices of the copy are its own.
    read.reset();

    const auto& kept = static_cast<const Polyline&>(*copy);
    ASSERT_EQ(kept.vertexCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kept.pointAt(i), Point2d(-745000.25 + double(i), -1045000.5 - double(i)));
        EXPECT_EQ(kept.vertexAt(i).bulge, i == 2 ? 0.25 : 0.0);
    }
}

// Packs each text, unpacks it and compares, then does the same after copy, self-assignment, move
// and a new value.
TEST(CompactObjects, NarrowTextGivesBackEveryWideText)
{
    // The lengths noted below count UTF-8 bytes: "Šachta Š123456" has 14 characters, and its two
    // letters Š take 2 bytes each, which makes 16. The cases of 23 and 24 bytes lie on both sides
    // of the limit for text held in the value. The large code values need a wchar_t of 32 bits.
    const std::wstring cases[] = {
        L"",
        L"A",
        L"245,36",
        L"Šachta Š123456",                       // 16 bytes: held in the value
        L"abcdefghijklmnopqrstuvw",              // 23 bytes: the most held in the value
        L"abcdefghijklmnopqrstuvwx",             // 24 bytes: one allocation
        L"Žluťoučký kůň úpěl ďábelské ódy a dál",
        std::wstring(L"a\0b", 3),                // a zero inside
        std::wstring(1, wchar_t(0xD800)),        // a lone surrogate
        std::wstring(1, wchar_t(0x10FFFF)),
        std::wstring(1, wchar_t(0x110000)),      // past Unicode
        std::wstring(1, wchar_t(0x7FFFFFFF)),
        std::wstring(1, wchar_t(-1)),
        L"x" + std::wstring(1, wchar_t(0x3FFFFFF)) + L"y" + std::wstring(1, wchar_t(0x4000000)),
    };
    for (const std::wstring& w : cases) {
        SCOPED_TRACE(os::toUtf8(w));
        PackedText p(w);
        EXPECT_EQ(p.wide(), w);
        EXPECT_TRUE(p == std::wstring_view(w));
        EXPECT_EQ(p.empty(), w.empty());
        // One more character at the end must make the comparison fail, so a comparison that
        // stopped at the shorter length would be caught.
        EXPECT_FALSE(p == std::wstring_view(w + L"!"));

        PackedText copy = p;
        EXPECT_EQ(copy, p);
        const PackedText& same = copy;
        copy = same;  // assigning itself keeps it
        EXPECT_EQ(copy.wide(), w);
        // A moved-from text is expected to be empty, which is a stricter promise than the valid
        // but unspecified state of a moved-from standard string.
        PackedText moved = std::move(copy);
        EXPECT_EQ(moved.wide(), w);
        EXPECT_TRUE(copy.empty());
        // Replacing the value here must leave "p" alone, even though this storage descends from a
        // copy of it.
        moved = L"jiný";
        EXPECT_EQ(moved.wide(), L"jiný");
        EXPECT_EQ(p.wide(), w);

        // Written as the wide text is written.
        DxfOut narrow(nullptr), wide(nullptr);
        // Both writers get the same group code and have no database, so any difference between the
        // buffers comes from how the text is encoded.
        narrow.text(1, p);
        wide.text(1, std::wstring_view(w));
        EXPECT_EQ(narrow.buffer(), wide.buffer());
    }
}

// Holds no expected strings of its own. The narrow reader has to give what decodeText and the wide
// reader give, for escapes and for malformed bytes alike. A change to how such input is decoded
// must therefore be made in both readers.
TEST(CompactObjects, NarrowTextReadsAFileValueAsTheWideReaderDoes)
{
    const std::string values[] = {
        "",
        "Šachta Š1",
        "245,3",
        "^J a ^^ caret",
        "^ na začátku",
        "\\U+0160achta",
        "nedokončené \xC3",
        "zbytečně dlouhé \xC0\xAF",
        "náhradní \xED\xA0\x80",
        "za Unicode \xF4\x90\x80\x80",
        "čtyři bajty \xF0\x9F\x98\x80",
        "osamělé \x80 pokračování",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        const DxfTag tag{1, v, 1};
        // The record is a half-open range of tags, first and one past the last, so a single tag on
        // the stack can stand for a whole record.
        DxfRecord r(nullptr, &tag, &tag + 1);
        // The text starts with other contents, so a reader that adds to them or leaves them in
        // place is noticed, above all for the empty value.
        PackedText p(L"předchozí");
        r.text(1, p);
        EXPECT_EQ(p.wide(), DxfRecord::decodeText(v));
        EXPECT_EQ(p.wide(), r.text(1));
    }
    // A missing group leaves the text empty.
    const DxfTag other{2, "OZNS", 1};
    PackedText p(L"předchozí");
    // The record has only group 2. Asking for group 1 must empty the text instead of keeping what
    // it held before.
    DxfRecord(nullptr, &other, &other + 1).text(1, p);
    EXPECT_TRUE(p.empty());
}

// Writes lines and block references with and without a thickness or a turned normal, and expects a
// second write after reading to give the same text.
TEST(CompactObjects, LineAndReferenceValuesHeldApartSurviveTheFile)
{
    struct Case {
        const char* what;
        // The factory takes the block id as a parameter because the reference must point to a
        // definition in the drawing made for that very case.
        std::function<std::unique_ptr<Entity>(ObjectId block)> make;
    };
    auto line = [] { return std::make_unique<Line>(Point3d(0, 0, 0), Point3d(10, 5, 0)); };
    const Case cases[] = {
        {"cara", [&](ObjectId) { return line(); }},
        {"cara s tloustkou", [&](ObjectId) {
             auto l = line();
             l->setThickness(2.5);
             return l;
         }},
        {"cara obracena", [&](ObjectId) {
             auto l = line();
             l->setNormal(Vector3d(0, 0, -1));
             return l;
         }},
        {"blok", [](ObjectId block) { return std::make_unique<BlockReference>(Point3d(5, 5, 0), block); }},
        {"blok obraceny", [](ObjectId block) {
             auto r = std::make_unique<BlockReference>(Point3d(5, 5, 0), block);
             r->setNormal(Vector3d(0, 0, -1));
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database one;
        // The label block is added for the lines too, although they ignore its id. It must put
        // nothing into model space itself, or onlyEntity would return null.
        addToModelSpace(one, c.make(vxbench::labelBlock(one)));
        const std::string text = writeDrawingToString(one);
        std::unique_ptr<Database> back;
        std::string error;
        ASSERT_EQ(readDrawingFromString(text, back, &error), Status::Success) << error;
        EXPECT_EQ(writeDrawingToString(*back), text);
        const Entity* read = onlyEntity<Entity>(*back);
        ASSERT_NE(read, nullptr);
        // The type of the entity read back picks the checks. If it is not a line, it has to be a
        // block reference, or the ASSERT in the other branch ends the test.
        if (auto* l = dynamic_cast<const Line*>(read)) {
            const Line* made = onlyEntity<Line>(one);
            EXPECT_EQ(l->thickness(), made->thickness());
            EXPECT_EQ(l->normal(), made->normal());
            // A copy turned over has its own normal; the original keeps its.
            auto copy = Database::detachedCopy(*l);
            ASSERT_EQ(static_cast<Line&>(*copy).transformBy(Matrix3d::rotation(kPi, Vector3d::xAxis())),
                      Status::Success);
            // Half a turn about the x axis changes the sign of z, so a normal with z = 1 ends at
            // -1 and the turned case goes from -1 to 1. The tolerance is there because the sine of
            // kPi is not exactly 0 in floating point.
            EXPECT_NEAR(static_cast<Line&>(*copy).normal().z, -made->normal().z, 1e-12);
            EXPECT_EQ(l->normal(), made->normal());
        } else {
            auto* r = dynamic_cast<const BlockReference*>(read);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->normal(), onlyEntity<BlockReference>(one)->normal());
        }
    }
}

// A circle's thickness and extrusion, a polyline's elevation, constant width and extrusion
// are held apart: set, read from the file, copied and transformed they are as before, and a
// plain one reads back without them.
TEST(CompactObjects, CircleAndPolylineValuesHeldApartSurviveTheFile)
{
    // Three vertices with a bulge on the middle one. Each call makes a new polyline, so the cases
    // can change theirs freely.
    auto route = [] {
        auto p = std::make_unique<Polyline>();
        p->addVertex(Point2d(-745000.12, -1045000.5));
        p->addVertex(Point2d(-744987.77, -1044996.79), 0.25);
        p->addVertex(Point2d(-744975.42, -1045000.5));
        return p;
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<Entity>()> make;
    } cases[] = {
        {"kruznice", [] { return std::make_unique<Circle>(Point3d(-745000.5, -1045000.25, 0), 0.6); }},
        {"kruznice s tloustkou", [] {
             auto c = std::make_unique<Circle>(Point3d(1, 2, 3), 0.6);
             c->setThickness(1.25);
             return c;
         }},
        {"kruznice obracena", [] { return std::make_unique<Circle>(Point3d(1, 2, 3), 0.6, Vector3d(0, 0, -1)); }},
        {"lomena", [&] { return route(); }},
        {"lomena vyvysena a siroka", [&] {
             auto p = route();
             p->setElevation(245.3);
             p->setConstantWidth(0.5);
             return p;
         }},
        {"lomena obracena", [&] {
             auto p = route();
             p->setNormal(Vector3d(0, 0, -1));
             return p;
         }},
        {"lomena se sirkami vrcholu", [&] {
             auto p = route();
             // vertices() hands out a list to edit and setVertices puts it back. The widths only
             // take effect with that second call.
             PolylineVertices v = p->vertices();
             v[0].startWidth = 0.5;
             v[1].endWidth = -1.0;
             p->setVertices(v);
             // A vertex added later has no width of its own.
             p->addVertex(Point2d(-744963.07, -1044996.79));
             return p;
         }},
        {"lomena s nulovymi sirkami", [&] {
             // A width is set and then taken back to 0. The polyline must afterwards be written
             // without vertex widths, just like one that never had them.
             auto p = route();
             PolylineVertices v = p->vertices();
             v[0].startWidth = 0.5;
             p->setVertices(v);
             v[0].startWidth = 0.0;
             p->setVertices(v);
             return p;
         }},
    };
    // The widths of one vertex are written for every vertex when any is not 0, else for none.
    auto widthGroups = [](const std::string& text) {
        // Counts the lines that read 40 once leading blanks are removed, with or without a
        // carriage return at the end. It does not tell codes from values, nor one object from
        // another, so its result means something only in comparison with another drawing.
        std::size_t n = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            line.erase(0, line.find_first_not_of(' '));
            n += line == "40" || line == "40\r";
        }
        return n;
    };
    // The count for a drawing with a plain route serves as the base. It stands for everything in
    // the file that reads 40 without being a vertex width.
    std::size_t plainWidths = 0;
    {
        Database plain;
        addToModelSpace(plain, route());
        plainWidths = widthGroups(writeDrawingToString(plain));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database one;
        addToModelSpace(one, c.make());
        const std::string text = writeDrawingToString(one);
        std::unique_ptr<Database> back;
        std::string error;
        ASSERT_EQ(readDrawingFromString(text, back, &error), Status::Success) << error;
        EXPECT_EQ(writeDrawingToString(*back), text);
        // onlyEntity gives null for a polyline, so this condition also chooses between the circle
        // checks and the polyline checks.
        if (auto* made = onlyEntity<Circle>(one)) {
            const Circle* read = onlyEntity<Circle>(*back);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->center(), made->center());
            EXPECT_EQ(read->thickness(), made->thickness());
            EXPECT_EQ(read->normal(), made->normal());
            // A copy turned over has its own normal; the one read keeps its.
            auto copy = Database::detachedCopy(*read);
            ASSERT_EQ(static_cast<Circle&>(*copy).transformBy(Matrix3d::rotation(kPi, Vector3d::xAxis())), Status::Success);
            EXPECT_NEAR(static_cast<Circle&>(*copy).normal().z, -made->normal().z, 1e-12);
            EXPECT_EQ(read->normal(), made->normal());
        } else {
            const Polyline* p = onlyEntity<Polyline>(one);
            const Polyline* read = onlyEntity<Polyline>(*back);
            ASSERT_NE(p, nullptr);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->vertices(), p->vertices());
            const PolylineVertices vertices = p->vertices();
            // Whether widths are expected is worked out from the polyline in memory, not from the
            // text. The test is "not 0", so the negative end width counts as well.
            const bool wide = std::any_of(vertices.begin(), vertices.end(),
                                          [](const PolylineVertex& v) { return v.startWidth != 0.0 || v.endWidth != 0.0; });
            // One group 40 per vertex is expected on top of the base. The case with vertex widths
            // has 3 + 1 = 4 vertices, so it must show 4 more. The case with widths reset to 0 must
            // show none.
            EXPECT_EQ(widthGroups(text), plainWidths + (wide ? p->vertexCount() : 0));
            // Asks for the vertices one at a time as well, since the comparison above only went
            // through the whole list.
            for (std::size_t i = 0; i < p->vertexCount(); ++i)
                EXPECT_EQ(read->vertexAt(i), vertices[i]);
            EXPECT_EQ(read->elevation(), p->elevation());
            EXPECT_EQ(read->constantWidth(), p->constantWidth());
            EXPECT_EQ(read->normal(), p->normal());
            // Moved up, a copy takes its own elevation.
            auto copy = Database::detachedCopy(*read);
            ASSERT_EQ(static_cast<Polyline&>(*copy).transformBy(Matrix3d::translation(Vector3d(0, 0, 2))), Status::Success);
            EXPECT_DOUBLE_EQ(static_cast<Polyline&>(*copy).elevation(), p->elevation() + 2.0);
            EXPECT_EQ(read->elevation(), p->elevation());
        }
    }
}

// Checks that an id leads to its own drawing from the id alone, through the object and through the
// handle, and that the other drawing turns it down.
TEST(CompactObjects, EveryIdKnowsItsDrawingAcrossManyObjects)
{
    // More objects than one block of slots holds, in two drawings made side by side.
    Database a, b;
    std::vector<ObjectId> inA, inB;
    // The two drawings grow in turn: "a" gets 6000 lines, and "b" gets one for every even i, 3000
    // in all. Their allocations are thus interleaved and not made one after the other.
    for (int i = 0; i < 6000; ++i) {
        inA.push_back(addToModelSpace(a, std::make_unique<Line>(Point3d(i, 0, 0), Point3d(i, 1, 0))));
        if (i % 2 == 0)
            inB.push_back(addToModelSpace(b, std::make_unique<Line>(Point3d(0, i, 0), Point3d(1, i, 0))));
    }
    for (std::size_t i = 0; i < inA.size(); ++i) {
        ASSERT_EQ(inA[i].database(), &a) << i;
        ASSERT_EQ(get<Line>(a, inA[i])->database(), &a) << i;
        ASSERT_EQ(a.peek(inA[i])->handle(), inA[i].handle());
        // For an id of another drawing peek answers null, while open, in the loop below, names the
        // reason with WrongDatabase.
        ASSERT_EQ(b.peek(inA[i]), nullptr) << i;
    }
    for (std::size_t i = 0; i < inB.size(); ++i) {
        ASSERT_EQ(inB[i].database(), &b) << i;
        Object* o = nullptr;
        ASSERT_EQ(a.open(inB[i], OpenMode::Read, o), Status::WrongDatabase) << i;
    }
    EXPECT_EQ(a.idFromHandle(inA.back().handle()), inA.back());

    // The same after a drawing of them is read back.
    std::unique_ptr<Database> read;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(a), read), Status::Success);
    auto* ms = get<BlockTableRecord>(*read, read->modelSpace());
    const auto ids = ms->entities();
    ASSERT_EQ(ids.size(), inA.size());
    for (ObjectId id : ids)
        ASSERT_EQ(id.database(), read.get());
}

// Runs each sequence of steps on a fresh text and compares both points bit by bit, then repeats
// the check on a copy and after a trip through the file.
TEST(CompactObjects, AlignmentPointReadsAsBeforeWhereverThePositionGoes)
{
    // The alignment point is held only where it differs from the position: every step must
    // leave both points where a text holding both would have them.
    struct Case {
        const char* what;
        std::function<void(Text&)> step;
        Point3d position, alignment;
    };
    const Point3d p(10, 20, 0), q(30, 20, 0);
    // A text nobody has aligned answers the origin as its alignment point, not its position. The
    // first case fixes this.
    const Case cases[] = {
        {"novy", [](Text&) {}, p, Point3d()},
        {"zarovnani na poloze", [&](Text& t) { t.setAlignmentPoint(p); }, p, p},
        {"poloha se posune, zarovnani zustane", [&](Text& t) {
             // Both points are equal at first, then the position leaves. The alignment point has
             // to be stored at that moment, or it would follow the position to q.
             t.setAlignmentPoint(p);
             t.setPosition(q);
         }, q, p},
        {"poloha zpet na zarovnani", [&](Text& t) {
             // The position first meets the alignment point at q and then goes back to p. What was
             // dropped while they were equal must be there again as q.
             t.setAlignmentPoint(q);
             t.setPosition(q);
             t.setPosition(p);
         }, p, q},
        {"zaporna nula neni nula", [&](Text& t) {
             // Zero and negative zero are equal under ==, so deciding with == whether the points
             // differ would lose the sign here.
             t.setPosition(Point3d(0, 0, 0));
             t.setAlignmentPoint(Point3d(-0.0, 0, 0));
         }, Point3d(0, 0, 0), Point3d(-0.0, 0, 0)},
        {"kotva na stred", [&](Text& t) {
             // With the text centred, the anchor point is the alignment point: it goes to q and
             // the position stays at p.
             t.setHorizontalMode(TextHorzMode::Center);
             t.setAnchorPoint(q);
         }, p, q},
        {"posun", [&](Text& t) {
             // A shift by (1, 2) has to move both points, though they are equal: (10, 20) becomes
             // (11, 22) for each.
             t.setAlignmentPoint(p);
             t.transformBy(Matrix3d::translation(Vector3d(1, 2, 0)));
         }, Point3d(11, 22, 0), Point3d(11, 22, 0)},
        {"posun obou ruznych", [&](Text& t) {
             t.setAlignmentPoint(q);
             t.transformBy(Matrix3d::translation(Vector3d(1, 2, 0)));
         }, Point3d(11, 22, 0), Point3d(31, 22, 0)},
    };
    // Compares the raw bits of the coordinates, because == on doubles would let the negative zero
    // case pass with the wrong sign.
    auto bits = [](const Point3d& a) {
        return std::array<std::uint64_t, 3>{std::bit_cast<std::uint64_t>(a.x), std::bit_cast<std::uint64_t>(a.y),
                                            std::bit_cast<std::uint64_t>(a.z)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = std::make_unique<Text>(p, L"Šachta Š1", 2.5);
        c.step(*text);
        EXPECT_EQ(bits(text->position()), bits(c.position));
        EXPECT_EQ(bits(text->alignmentPoint()), bits(c.alignment));
        const std::unique_ptr<Object> copy = Database::detachedCopy(*text);
        EXPECT_EQ(bits(static_cast<const Text&>(*copy).alignmentPoint()), bits(c.alignment));

        // Through the file: a mode that writes the alignment point gives it back as it was.
        text->setHorizontalMode(TextHorzMode::Right);
        Database db;
        addToModelSpace(db, std::move(text));
        const std::string written = writeDrawingToString(db);
        std::unique_ptr<Database> back;
        std::string error;
        ASSERT_EQ(readDrawingFromString(written, back, &error), Status::Success) << error;
        const Text* read = onlyEntity<Text>(*back);
        ASSERT_NE(read, nullptr);
        // (The file has no negative zero.)
        EXPECT_EQ(read->position(), c.position);
        EXPECT_EQ(read->alignmentPoint(), c.alignment);
        // Writing what was read gives the same text, so the two points have not been swapped or
        // filled in from each other on the way.
        EXPECT_EQ(writeDrawingToString(*back), written);
    }
    // A left text without an alignment point in the file anchors both at its position.
    Database db;
    // In memory such a text answers the origin, as the first case shows. After a read it answers
    // its position q, so the trip through the file does change this value.
    addToModelSpace(db, std::make_unique<Text>(q, L"vlevo", 2.5));
    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), back), Status::Success);
    EXPECT_EQ(onlyEntity<Text>(*back)->alignmentPoint(), q);
}

// Goes through several list lengths, from none to 7, and through scales left at their defaults or
// changed. It checks the reference in memory, in a copy and after reading.
TEST(CompactObjects, ReferencesKeepAnyNumberOfAttributesAndTheirLinetypeScale)
{
    for (int count : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(count);
        Database db;
        const ObjectId block = vxbench::labelBlock(db);
        auto made = std::make_unique<BlockReference>(Point3d(5, 5, 0), block);
        // The drawing takes over the reference, but the object stays where it is, so the pointer
        // remains usable. The helper has closed it, which is why it is opened again for writing.
        BlockReference* ref = made.get();
        addToModelSpace(db, std::move(made));
        ASSERT_EQ(db.open(ref->id(), OpenMode::Write, ref), Status::Success);
        // Without attributes the scale factors stay at (1, 1, 1). The other counts get (2, 3, 1),
        // and the check after reading makes the same distinction.
        if (count > 0) {
            ASSERT_EQ(ref->setScaleFactors(Vector3d(2, 3, 1)), Status::Success);
        }
        // The scale is 0.5, 1.5, 2.5 and 7.5 for the counts 0, 1, 2 and 7, and exactly 1.0 for 3,
        // so a plain scale also occurs beside a list of attributes.
        ASSERT_EQ(ref->setLinetypeScale(count == 3 ? 1.0 : 0.5 + count), Status::Success);
        std::vector<ObjectId> attributes;
        for (int i = 0; i < count; ++i) {
            auto a = std::make_unique<Attribute>();
            a->setTag(L"A" + std::to_wstring(i));
            a->setTextString(std::to_wstring(i));
            Attribute* raw = a.get();
            ObjectId id;
            ASSERT_EQ(ref->appendAttribute(std::move(a), &id), Status::Success);
            // Each attribute is closed right after it is appended, and the reference only after
            // the last one, since it must stay open for writing during the loop.
            raw->close();
            attributes.push_back(id);
        }
        ref->close();
        EXPECT_EQ(get<BlockReference>(db, ref->id())->attributes(), attributes);

        // A copy lists the same attributes and forgets them on its own.
        auto copy = Database::detachedCopy(*get<BlockReference>(db, ref->id()));
        // The copy lists the same ids, so it refers to the attributes in the drawing and has none
        // of its own. Clearing its list forgets them without erasing them.
        EXPECT_EQ(static_cast<BlockReference&>(*copy).attributes(), attributes);
        static_cast<BlockReference&>(*copy).clearAttributeList();
        EXPECT_TRUE(static_cast<BlockReference&>(*copy).attributes().empty());
        EXPECT_EQ(get<BlockReference>(db, ref->id())->attributes(), attributes);

        const std::string written = writeDrawingToString(db);
        std::unique_ptr<Database> back;
        std::string error;
        ASSERT_EQ(readDrawingFromString(written, back, &error), Status::Success) << error;
        const auto* read = onlyEntity<BlockReference>(*back);
        ASSERT_NE(read, nullptr);
        const auto ids = read->attributes();
        // The size is asserted first, because the loop below indexes the list up to count.
        ASSERT_EQ(ids.size(), std::size_t(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(get<Attribute>(*back, ids[std::size_t(i)])->tag(), L"A" + std::to_wstring(i));
        EXPECT_EQ(read->linetypeScale(), count == 3 ? 1.0 : 0.5 + count);
        EXPECT_EQ(read->scaleFactors(), count > 0 ? Vector3d(2, 3, 1) : Vector3d(1, 1, 1));
        EXPECT_EQ(writeDrawingToString(*back), written);
    }
}

TEST(CompactObjects, IdsOfADrawingLargerThanItsFirstSlotsKeepTheirDrawing)
{
    // Past the slots a small drawing takes from the heap, across several larger runs.
    Database a;
    Database b;
    // Made before "a" grows. At the end it shows that the many slots taken for "a" have not
    // changed which drawing this id belongs to.
    const ObjectId inB = addToModelSpace(b, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
    std::vector<ObjectId> ids;
    // Model space stays open for the whole loop here, whereas addToModelSpace would open and close
    // it for every one of the 200,000 lines.
    BlockTableRecord* ms = nullptr;
    ASSERT_EQ(a.open(a.modelSpace(), OpenMode::Write, ms), Status::Success);
    for (int i = 0; i < 200000; ++i) {
        // The index goes into x, so the check below can tell that an id leads to its own line and
        // not merely to some line of the drawing.
        auto line = std::make_unique<Line>(Point3d(i, 0, 0), Point3d(i, 1, 0));
        Entity* raw = line.get();
        ObjectId id;
        ASSERT_EQ(ms->appendEntity(std::move(line), &id), Status::Success);
        raw->close();
        ids.push_back(id);
    }
    ms->close();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(ids[i].database(), &a) << i;
        ASSERT_EQ(a.idFromHandle(ids[i].handle()), ids[i]) << i;
        ASSERT_EQ(get<Line>(a, ids[i])->startPoint().x, double(i)) << i;
    }
    EXPECT_EQ(inB.database(), &b);
    EXPECT_EQ(b.idFromHandle(inB.handle()), inB);

    std::unique_ptr<Database> read;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(a), read), Status::Success);
    const auto readIds = get<BlockTableRecord>(*read, read->modelSpace())->entities();
    ASSERT_EQ(readIds.size(), ids.size());
    // Samples every 997th id. The last one sampled is 200 * 997 = 199,400, so the final id, at
    // index 199,999, is checked separately after the loop.
    for (std::size_t i = 0; i < readIds.size(); i += 997)
        ASSERT_EQ(readIds[i].database(), read.get()) << i;
    EXPECT_EQ(readIds.back().database(), read.get());

    // The read took the run after its last one ahead; what is added afterwards goes there
    // and beyond (a run holds about 87,000 slots).
    ASSERT_EQ(read->open(read->modelSpace(), OpenMode::Write, ms), Status::Success);
    std::vector<ObjectId> added;
    for (int i = 0; i < 100000; ++i) {
        auto line = std::make_unique<Line>(Point3d(i, 2, 0), Point3d(i, 3, 0));
        Entity* raw = line.get();
        ObjectId id;
        ASSERT_EQ(ms->appendEntity(std::move(line), &id), Status::Success);
        raw->close();
        added.push_back(id);
    }
    ms->close();
    // Steps of 101 end at index 99,990. The last line, whose x is 99,999, is checked on its own
    // below.
    for (std::size_t i = 0; i < added.size(); i += 101) {
        ASSERT_EQ(added[i].database(), read.get()) << i;
        ASSERT_EQ(read->idFromHandle(added[i].handle()), added[i]) << i;
    }
    EXPECT_EQ(get<Line>(*read, added.back())->startPoint().x, 99999.0);
}
