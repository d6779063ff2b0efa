// What few objects carry is held apart from them (a text's slant and width, a multi-line
// attribute's text), and the objects of a read drawing come from its database's arena:
// values survive the file and copies, and nothing outlives the memory it came from.
#include "DrawingFixture.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/ObjectArena.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cad;
using vxtest::dump;
using vxtest::get;

namespace {

// The only entity of model space.
template <class T>
const T* onlyEntity(const Database& db)
{
    auto* ms = get<BlockTableRecord>(db, db.modelSpace());
    auto ids = ms->entities();
    return ids.size() == 1 ? get<T>(db, ids[0]) : nullptr;
}

ObjectId addToModelSpace(Database& db, std::unique_ptr<Entity> e)
{
    BlockTableRecord* ms = nullptr;
    EXPECT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    Entity* raw = e.get();
    ObjectId id;
    EXPECT_EQ(ms->appendEntity(std::move(e), &id), Status::Success);
    raw->close();
    ms->close();
    return id;
}

} // namespace

TEST(CompactObjects, TextLookSurvivesTheFileAndCopies)
{
    struct Case {
        const char* what;
        std::function<void(Text&)> set;
    };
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
             t.setOblique(0.3);
             t.setOblique(0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        auto text = std::make_unique<Text>(Point3d(10, 20, 0), L"Šachta Š1", 2.5);
        c.set(*text);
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
        EXPECT_EQ(dump(*back, *read), dump(db, *onlyEntity<Text>(db)));

        // A copy has its own values.
        auto copy = Database::detachedCopy(*read);
        auto& t = static_cast<Text&>(*copy);
        EXPECT_EQ(t.oblique(), expected.oblique());
        t.setOblique(0.5);
        t.setWidthFactor(2.0);
        EXPECT_EQ(read->oblique(), expected.oblique());
        EXPECT_EQ(read->widthFactor(), expected.widthFactor());
    }
}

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
    EXPECT_EQ(b.multilineText(), MultilineText());
    EXPECT_TRUE(a.isMultiline());
    EXPECT_EQ(a.multilineText(), m);

    // The assignment a transaction's abort makes brings the form back.
    Database db;
    ObjectId ref;
    {
        auto block = std::make_unique<BlockReference>(Point3d(), ObjectId());
        ref = addToModelSpace(db, std::move(block));
    }
    BlockReference* r = nullptr;
    ASSERT_EQ(db.open(ref, OpenMode::Write, r), Status::Success);
    ObjectId attrId;
    auto attr = std::make_unique<Attribute>(a);
    Attribute* raw = attr.get();
    ASSERT_EQ(r->appendAttribute(std::move(attr), &attrId), Status::Success);
    raw->close();
    r->close();
    ASSERT_EQ(db.startTransaction(), Status::Success);
    Attribute* open = nullptr;
    ASSERT_EQ(db.getObject(attrId, OpenMode::Write, open), Status::Success);
    ASSERT_EQ(open->convertToSingleLine(), Status::Success);
    ASSERT_EQ(db.abortTransaction(), Status::Success);
    const auto* restored = get<Attribute>(db, attrId);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isMultiline());
    EXPECT_EQ(restored->multilineText(), m);
}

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
    damaged.replace(damaged.find("AcDbLine\n10\n") + 12, 1, "x");
    EXPECT_EQ(readDrawingFromString(damaged, bad), Status::BadDrawingFile);
    EXPECT_EQ(detail::ObjectArena::current(), nullptr);

    // A copy of a read object outlives the drawing it came from, and an object made
    // after the read and erased again leaves the drawing whole.
    std::unique_ptr<Object> copy = Database::detachedCopy(*onlyEntity<Line>(*read));
    ObjectId later = addToModelSpace(*read, std::make_unique<Line>(Point3d(1, 1, 0), Point3d(2, 2, 0)));
    Line* l = nullptr;
    ASSERT_EQ(read->open(later, OpenMode::Write, l), Status::Success);
    ASSERT_EQ(l->erase(), Status::Success);
    l->close();
    std::unique_ptr<Database> again;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(*read), again), Status::Success);
    read.reset();
    EXPECT_EQ(static_cast<Line&>(*copy).endPoint(), Point3d(10, 5, 0));
    Database other;
    addToModelSpace(other, std::unique_ptr<Entity>(static_cast<Entity*>(copy.release())));
    EXPECT_NE(onlyEntity<Line>(other), nullptr);
    again.reset();
}
