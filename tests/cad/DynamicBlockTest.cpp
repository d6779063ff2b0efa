// Dynamic blocks: the values of a reference change the geometry it shows, in the
// database and in the file.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "support/BuildPaths.h"

using namespace cad;
using vxtest::get;

namespace {

// The base goes in twice, as the default value and as the distance the frame was drawn for, so the
// default moves nothing. Another value moves the points in the frame along dir by the value, taken
// in block units, less the base: with a base of 10, 15 in the block moves them by 5.
DynamicPropertyDefinition stretchOf(const wchar_t* name, double base, Vector3d dir, Point3d lo, Point3d hi)
{
    DynamicPropertyDefinition d;
    d.name = name;
    d.defaultValue = base;
    d.action = DynamicAction::Stretch;
    d.direction = dir;
    d.baseDistance = base;
    d.frameMin = lo;
    d.frameMax = hi;
    return d;
}

// The vector is the line mirrored across, not the way points move: (0, 1, 0) turns x into -x and
// leaves y. Zero is the drawn form and one the mirrored one, both as 16-bit integers, so tests
// have to pass std::int16_t and not a plain int.
DynamicPropertyDefinition flipOf(const wchar_t* name, Vector3d along)
{
    DynamicPropertyDefinition d;
    d.name = name;
    d.type = DynamicPropertyType::Short;
    d.defaultValue = std::int16_t(0);
    d.allowedValues = {std::int16_t(0), std::int16_t(1)};
    d.action = DynamicAction::Flip;
    d.direction = along;
    return d;
}

// Builds blocks, inserts references and reads back what they show, over one database per test. An
// object opened for writing is closed again before a helper returns, so tests can mix these calls
// freely and look at results through peek without opening anything.
class DynamicBlockTest : public ::testing::Test {
protected:
    // The object stays open for writing until the caller closes it. A failed open is recorded but
    // does not stop the test.
    template <class T>
    T* openWrite(ObjectId id)
    {
        T* o = nullptr;
        EXPECT_EQ(db.open(id, OpenMode::Write, o), Status::Success);
        return o;
    }
    // Gives null for an object of another type as well, which lets shown() and the attribute loops
    // use it as a filter on mixed entities.
    template <class T>
    const T* peek(ObjectId id) const
    {
        return dynamic_cast<const T*>(db.peek(id));
    }

    // A block of the given entities and properties.
    ObjectId defineBlock(const wchar_t* name, std::vector<std::unique_ptr<Entity>> entities,
                         std::vector<DynamicPropertyDefinition> props)
    {
        // The record is moved into the table and the entities into the record, so raw pointers are
        // taken first: they are needed afterwards to close each object.
        auto* t = openWrite<SymbolTable>(db.blockTable());
        auto rec = std::make_unique<BlockTableRecord>(name);
        BlockTableRecord* raw = rec.get();
        ObjectId id;
        EXPECT_EQ(t->add(std::move(rec), &id), Status::Success);
        t->close();
        for (auto& e : entities) {
            Entity* p = e.get();
            raw->appendEntity(std::move(e));
            p->close();
        }
        // Set only once the entities are in, because the states of a visibility property name
        // entities by their position in the block, counted from zero.
        EXPECT_EQ(raw->setDynamicProperties(std::move(props)), Status::Success);
        raw->close();
        return id;
    }

    // The manhole: a shaft one wide, 10 high, its top following HLOUBKA.
    ObjectId shaft()
    {
        std::vector<std::unique_ptr<Entity>> e;
        auto p = std::make_unique<Polyline>();
        for (Point2d v : {Point2d(-0.5, 10), Point2d(-0.5, 0), Point2d(0.5, 0), Point2d(0.5, 10)})
            p->addVertex(v);
        e.push_back(std::move(p));
        e.push_back(std::make_unique<Line>(Point3d(-0.5, 10, 0), Point3d(0.5, 10, 0)));
        // The frame spans y from 5 to 11, so it takes in the two top vertices and both ends of the
        // closing line at y = 10, and leaves out the bottom vertices at y = 0. The base of 10 is
        // the height as drawn.
        return defineBlock(L"sachta", std::move(e),
                           {stretchOf(L"HLOUBKA", 10.0, Vector3d(0, 1, 0), Point3d(-1, 5, 0), Point3d(1, 11, 0))});
    }

    // The scale is the same on all axes, which gives a value in drawing units one clear length in
    // the block, and the rotation is in radians. With no value set yet, the reference shows the
    // definition itself.
    ObjectId insert(ObjectId block, Point3d at, double scale = 1.0, double rotation = 0.0)
    {
        auto* ms = openWrite<BlockTableRecord>(db.modelSpace());
        auto ref = std::make_unique<BlockReference>(at, block);
        ref->setScaleFactors(Vector3d(scale, scale, scale));
        ref->setRotation(rotation);
        BlockReference* r = ref.get();
        ObjectId id;
        ms->appendEntity(std::move(ref), &id);
        ms->close();
        r->close();
        return id;
    }

    // The status is handed back unchecked so that a test can expect a refusal; the reference is
    // closed either way.
    Status set(ObjectId ref, const wchar_t* name, const DynamicValue& v)
    {
        auto* r = openWrite<BlockReference>(ref);
        Status s = r->setDynamicProperty(name, v);
        r->close();
        return s;
    }

    // The entities the reference shows, in its block.
    template <class T>
    std::vector<const T*> shown(ObjectId ref) const
    {
        // Goes through the block the reference shows now, which is the definition or an anonymous
        // block, and keeps the order of its entities. Tests rely on that order when they index the
        // result. Attributes belong to the reference and do not turn up here.
        std::vector<const T*> out;
        for (ObjectId id : peek<BlockTableRecord>(peek<BlockReference>(ref)->blockRecord())->entities())
            if (auto* e = peek<T>(id))
                out.push_back(e);
        return out;
    }

    // Each test gets a new fixture and so a new database, which is why tests can expect the first
    // anonymous block to be called *U1.
    Database db;
};

} // namespace

TEST_F(DynamicBlockTest, StretchMovesThePointsInTheFrameByTheDrawingDistance)
{
    const ObjectId block = shaft();
    // Scaled by 2, as a manhole one metre wide at 1:500; 30 is three metres at 1:100.
    const ObjectId ref = insert(block, Point3d(100, 50, 0), 2.0);
    // The value is a length in the drawing: 30 at scale 2 is 15 in the block, 5 more than the base
    // of 10, so points in the frame go up by 5.
    ASSERT_EQ(set(ref, L"HLOUBKA", 30.0), Status::Success);
    const auto* r = peek<BlockReference>(ref);
    const auto* shownBlock = peek<BlockTableRecord>(r->blockRecord());
    ASSERT_NE(r->blockRecord(), block);
    EXPECT_TRUE(shownBlock->isAnonymous());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the number open.
    EXPECT_EQ(shownBlock->name().rfind(L"*U", 0), 0u);
    // The link is checked from both sides: the anonymous block names its definition, and the
    // reference still gives the definition although it shows another block.
    EXPECT_EQ(shownBlock->dynamicDefinition(), block);
    EXPECT_EQ(r->dynamicBlockRecord(), block);
    EXPECT_TRUE(r->isDynamic());
    ASSERT_EQ(r->dynamicProperties().size(), 1u);
    // Reported as it was set, in drawing units, and not as the 15 the block holds.
    EXPECT_EQ(std::get<double>(r->dynamicProperties()[0].value), 30.0);

    auto polys = shown<Polyline>(ref);
    ASSERT_EQ(polys.size(), 1u);
    // The top vertices moved to 15 in the block, 30 in the drawing; the bottom stayed.
    EXPECT_DOUBLE_EQ(polys[0]->pointAt(0).y, 15.0);
    EXPECT_DOUBLE_EQ(polys[0]->pointAt(1).y, 0.0);
    EXPECT_DOUBLE_EQ(polys[0]->pointAt(3).y, 15.0);
    // The vertex (-0.5, 15) scaled by 2 and moved to (100, 50) gives x = 100 - 1 = 99 and y = 50 +
    // 30 = 80, which is 30 above the insertion point.
    const Point3d top = r->blockTransform() * Point3d(polys[0]->pointAt(0).x, polys[0]->pointAt(0).y, 0);
    EXPECT_NEAR(top.y - 50.0, 30.0, 1e-9);
    EXPECT_NEAR(top.x, 99.0, 1e-9);
    auto lines = shown<Line>(ref);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0]->startPoint().y, 15.0);
    EXPECT_DOUBLE_EQ(lines[0]->endPoint().y, 15.0);
    // The definition itself is untouched.
    EXPECT_DOUBLE_EQ(peek<Polyline>(peek<BlockTableRecord>(block)->entities()[0])->pointAt(0).y, 10.0);

    // A later scale keeps the geometry and grows the value with it.
    auto* w = openWrite<BlockReference>(ref);
    // Scaling about the insertion point takes the reference's factor from 2 to 4. The 15 in the
    // block then measures 60 in the drawing, with no need for a new shape.
    w->transformBy(Matrix3d::scaling(2.0, Point3d(100, 50, 0)));
    w->close();
    EXPECT_NEAR(std::get<double>(r->dynamicProperties()[0].value), 60.0, 1e-9);
    // Compares pointers, not coordinates: the very same polyline is still shown, so no other block
    // was made for the new scale.
    EXPECT_EQ(shown<Polyline>(ref)[0], polys[0]);
}

TEST_F(DynamicBlockTest, EqualValuesShareABlockAndStepsLeaveNoneBehind)
{
    const ObjectId block = shaft();
    const ObjectId a = insert(block, Point3d(0, 0, 0), 2.0);
    const ObjectId b = insert(block, Point3d(10, 0, 0), 2.0);
    const ObjectId c = insert(block, Point3d(20, 0, 0), 1.0);
    ASSERT_EQ(set(a, L"HLOUBKA", 30.0), Status::Success);
    ASSERT_EQ(set(b, L"HLOUBKA", 30.0), Status::Success);
    // Blocks are shared by their shape in block units, so a different value at a different scale
    // can land on the same one.
    ASSERT_EQ(set(c, L"HLOUBKA", 15.0), Status::Success);
    // 30 at scale 2 and 15 at scale 1 are both 15 in the block.
    EXPECT_EQ(peek<BlockReference>(a)->blockRecord(), peek<BlockReference>(b)->blockRecord());
    EXPECT_EQ(peek<BlockReference>(a)->blockRecord(), peek<BlockReference>(c)->blockRecord());

    // Changing one value step by step keeps one block per shape that is shown.
    const ObjectId shared = peek<BlockReference>(a)->blockRecord();
    // At scale 1 this is a height of 25 in the block, which no other reference shows, so it needs
    // a block of its own. The next step to 35 leaves that block without a user, while a and b
    // still hold the shared one.
    ASSERT_EQ(set(c, L"HLOUBKA", 25.0), Status::Success);
    const ObjectId step = peek<BlockReference>(c)->blockRecord();
    ASSERT_EQ(set(c, L"HLOUBKA", 35.0), Status::Success);
    EXPECT_TRUE(step.isErased()) << "a block nothing shows any more goes";
    EXPECT_FALSE(shared.isErased());

    // The definition's own values show the definition.
    ASSERT_EQ(set(c, L"HLOUBKA", 10.0), Status::Success);
    // With the base value there is nothing to stretch, so the reference goes back to the
    // definition instead of a copy equal to it. The value must still be reported.
    EXPECT_EQ(peek<BlockReference>(c)->blockRecord(), block);
    EXPECT_EQ(std::get<double>(peek<BlockReference>(c)->dynamicProperties()[0].value), 10.0);

    // A refused value changes nothing.
    EXPECT_EQ(set(a, L"HLOUBKA", std::int16_t(3)), Status::WrongObjectType);
    EXPECT_EQ(peek<BlockReference>(a)->blockRecord(), shared);
}

// A label: a leader along x, a text above it and one below; mirrored across the y axis
// (H) and across the x axis (V).
TEST_F(DynamicBlockTest, FlipsMirrorTheGeometryAndKeepTextsReadable)
{
    std::vector<std::unique_ptr<Entity>> e;
    e.push_back(std::make_unique<Line>(Point3d(2, 0, 0), Point3d(12, 0, 0)));
    auto above = std::make_unique<Text>(Point3d(3, 1, 0), L"NAD", 2.0);
    // The alignment puts the text on the far side of its anchor from the leader: this one rises
    // from y = 1, the other hangs from y = -1. That makes a wrong alignment after a mirror show up
    // as text lying across the leader.
    above->setVerticalMode(TextVertMode::Bottom);
    above->setAnchorPoint(Point3d(3, 1, 0));
    e.push_back(std::move(above));
    auto below = std::make_unique<Text>(Point3d(3, -1, 0), L"POD", 2.0);
    below->setVerticalMode(TextVertMode::Top);
    below->setAnchorPoint(Point3d(3, -1, 0));
    e.push_back(std::move(below));
    const ObjectId block =
        defineBlock(L"popis", std::move(e), {flipOf(L"H", Vector3d(0, 1, 0)), flipOf(L"V", Vector3d(1, 0, 0))});

    // A mirrored text stays upright, so its alignment has to change to cover the mirrored place.
    // NAD starts at x = 3 and runs right; mirrored by H it must end at x = -3, hence Right.
    // Mirrored by V it must hang from y = -1 instead of rising from 1, hence Top.
    struct Case {
        int h, v;
        double lineX;            // far end of the leader
        double aboveY;           // anchor of the upper text
        TextHorzMode hMode;      // both texts
        TextVertMode aboveMode;
    } cases[] = {
        {0, 0, 12, 1, TextHorzMode::Left, TextVertMode::Bottom},
        {1, 0, -12, 1, TextHorzMode::Right, TextVertMode::Bottom},
        {0, 1, 12, -1, TextHorzMode::Left, TextVertMode::Top},
        {1, 1, -12, -1, TextHorzMode::Right, TextVertMode::Top},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "H=" << k.h << " V=" << k.v);
        // Each case has its own reference, so no mirror is carried over from the case before.
        const ObjectId ref = insert(block, Point3d(0, 0, 0));
        ASSERT_EQ(set(ref, L"H", std::int16_t(k.h)), Status::Success);
        ASSERT_EQ(set(ref, L"V", std::int16_t(k.v)), Status::Success);
        auto lines = shown<Line>(ref);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0]->endPoint().x, k.lineX);
        auto texts = shown<Text>(ref);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->textString(), L"NAD");
        EXPECT_NEAR(texts[0]->anchorPoint().y, k.aboveY, 1e-12);
        EXPECT_NEAR(texts[0]->anchorPoint().x, k.h ? -3.0 : 3.0, 1e-12);
        for (const Text* t : texts) {
            // Mirroring the text itself would turn it backwards or upside down; only the anchor
            // and the alignment may change.
            EXPECT_NEAR(t->rotation(), 0.0, 1e-12) << "reads forwards, upright";
            EXPECT_EQ(t->horizontalMode(), k.hMode);
        }
        EXPECT_EQ(texts[0]->verticalMode(), k.aboveMode);
    }

    // Turned round with both mirrors, the label lies where the plain one lies, upright.
    const ObjectId plain = insert(block, Point3d(5, 5, 0), 1.0, kPi);
    const ObjectId turned = insert(block, Point3d(5, 5, 0), 1.0, 0.0);
    ASSERT_EQ(set(turned, L"H", std::int16_t(1)), Status::Success);
    ASSERT_EQ(set(turned, L"V", std::int16_t(1)), Status::Success);
    const Matrix3d mp = peek<BlockReference>(plain)->blockTransform();
    const Matrix3d mt = peek<BlockReference>(turned)->blockTransform();
    const Point3d endPlain = mp * shown<Line>(plain)[0]->endPoint(), endTurned = mt * shown<Line>(turned)[0]->endPoint();
    EXPECT_NEAR(endPlain.distanceTo(endTurned), 0.0, 1e-9);
    const Point3d nadPlain = mp * shown<Text>(plain)[0]->anchorPoint();
    const Point3d nadTurned = mt * shown<Text>(turned)[0]->anchorPoint();
    EXPECT_NEAR(nadPlain.distanceTo(nadTurned), 0.0, 1e-9);
}

TEST_F(DynamicBlockTest, VisibilityShowsTheStateEntitiesAndHidesTheirAttributes)
{
    std::vector<std::unique_ptr<Entity>> e;
    e.push_back(std::make_unique<Line>(Point3d(0, 0, 0), Point3d(2, 0, 0)));
    auto name = std::make_unique<AttributeDefinition>();
    name->setTag(L"OZNS");
    name->setTextString(L"Š1");
    name->setPosition(Point3d(2, 0, 0));
    e.push_back(std::move(name));
    auto level = std::make_unique<AttributeDefinition>();
    level->setTag(L"DNO");
    level->setTextString(L"0.00");
    level->setPosition(Point3d(10, 0, 0));
    e.push_back(std::move(level));
    DynamicPropertyDefinition vis;
    vis.name = L"ZOBRAZENI";
    vis.type = DynamicPropertyType::Text;
    vis.isVisibility = true;
    vis.defaultValue = std::wstring(L"Vše");
    vis.allowedValues = {std::wstring(L"Vše"), std::wstring(L"Číslo"), std::wstring(L"Výšky")};
    vis.action = DynamicAction::Visibility;
    // One list for each allowed value, in the same order, with positions in the block: 0 is the
    // line, 1 is OZNS and 2 is DNO. The line is in all three states, so only the attributes come
    // and go.
    vis.stateEntities = {{0, 1, 2}, {0, 1}, {0, 2}};
    // The frame runs from x = 9 to 11 and holds only the DNO definition at x = 10. OZNS at x = 2
    // and the line stay outside, so D must move one attribute and leave the other.
    const ObjectId block = defineBlock(L"vis", std::move(e), {vis, stretchOf(L"D", 10.0, Vector3d(1, 0, 0),
                                                                             Point3d(9, -1, 0), Point3d(11, 1, 0))});
    const ObjectId ref = insert(block, Point3d(100, 0, 0));
    ObjectId attrs[2];
    {
        auto* r = openWrite<BlockReference>(ref);
        const wchar_t* tags[] = {L"OZNS", L"DNO"};
        int i = 0;
        for (ObjectId d : peek<BlockTableRecord>(block)->entities())
            if (auto* ad = peek<AttributeDefinition>(d)) {
                auto a = std::make_unique<Attribute>();
                // Placed through the reference's transform, so positions are in the drawing: OZNS
                // at x = 102 and DNO at 110. The text is then replaced by the tag, which differs
                // from the definition's text and shows later whether placing the attribute again
                // overwrote it.
                a->setFromDefinition(*ad, r->blockTransform());
                a->setTextString(tags[i]);
                Attribute* raw = a.get();
                r->appendAttribute(std::move(a), &attrs[i++]);
                raw->close();
            }
        r->close();
    }
    struct Case {
        const wchar_t* state;
        std::size_t entities;
        bool nameShown, levelShown;
    } cases[] = {{L"Číslo", 2, true, false}, {L"Výšky", 2, false, true}, {L"Vše", 3, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << k.state);
        ASSERT_EQ(set(ref, L"ZOBRAZENI", std::wstring(k.state)), Status::Success);
        EXPECT_EQ(shown<Entity>(ref).size(), k.entities);
        // The attributes are the reference's own objects, so hiding their definitions in the shown
        // block is not enough; their visibility has to follow the state separately.
        EXPECT_EQ(peek<Attribute>(attrs[0])->isVisible(), k.nameShown);
        EXPECT_EQ(peek<Attribute>(attrs[1])->isVisible(), k.levelShown);
    }
    EXPECT_EQ(peek<BlockReference>(ref)->blockRecord(), block) << "the default state is the definition";
    // The attribute of a stretched definition follows it and keeps its text.
    ASSERT_EQ(set(ref, L"D", 14.0), Status::Success);
    // 14 is 4 more than the base at scale 1, so DNO goes from 110 to 114, and OZNS outside the
    // frame stays at 102.
    EXPECT_NEAR(peek<Attribute>(attrs[1])->position().x, 114.0, 1e-9);
    EXPECT_EQ(peek<Attribute>(attrs[1])->textString(), L"DNO");
    EXPECT_NEAR(peek<Attribute>(attrs[0])->position().x, 102.0, 1e-9);
}

// The file form: the anonymous block carries the link other programs read, the
// definition its parameters; reading restores the link, the values and the geometry.
TEST_F(DynamicBlockTest, FileKeepsTheLinkTheValuesAndTheGeometry)
{
    const ObjectId block = shaft();
    const ObjectId ref = insert(block, Point3d(100, 50, 0), 2.0);
    ASSERT_EQ(set(ref, L"HLOUBKA", 30.0), Status::Success);
    const auto* rep = peek<BlockTableRecord>(peek<BlockReference>(ref)->blockRecord());
    const std::string text = writeDrawingToString(db);

    // The anonymous block's record: the link as "AcDbBlockRepBTag" xdata naming the
    // definition's record by handle, and the values it shows in the stand-in's own xdata.
    char handle[32];
    // Handles stand in the file as upper-case hexadecimal without leading zeros, so the text to
    // look for is made the same way.
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(block.handle()));
    const std::string link = "1001\nAcDbBlockRepBTag\n1070\n1\n1005\n" + std::string(handle) + "\n";
    // The record is found by its handle and not by its name. The line end after the handle keeps a
    // longer handle with the same first digits from matching.
    const std::size_t record = text.find("0\nBLOCK_RECORD\n5\n" + [&] {
        char h[32];
        std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(rep->id().handle()));
        return std::string(h);
    }() + "\n");
    ASSERT_NE(record, std::string::npos);
    // The record ends at the next one or at the end of the table, whichever comes first. A search
    // that finds nothing gives npos, the largest value, so the minimum picks the one that was
    // found. The extra character below keeps the last line end, which the searched texts include.
    const std::size_t next = std::min(text.find("\n0\nBLOCK_RECORD\n", record + 1), text.find("\n0\nENDTAB\n", record + 1));
    const std::string body = text.substr(record, next - record + 1);
    EXPECT_NE(body.find("2\n" + std::string("*U1") + "\n"), std::string::npos) << body;
    EXPECT_NE(body.find(link), std::string::npos) << body;
    // The file holds 15.0, the value in block units, and not the 30 of this reference, because
    // references of other scales may show the same block.
    EXPECT_NE(body.find("1000\nDYNREP\n1002\n{\n1040\n15.0\n1002\n}\n"), std::string::npos) << body;
    EXPECT_NE(text.find("0\nAPPID\n"), std::string::npos);
    // Extended data may only come from applications listed in the APPID table, so the name must be
    // there besides its use in the record.
    EXPECT_NE(text.find("2\nAcDbBlockRepBTag\n"), std::string::npos) << "the application is registered";
    // The definition carries its parameter.
    EXPECT_NE(text.find("1000\nDYNPAR\n1002\n{\n1000\nHLOUBKA\n1070\n1\n"), std::string::npos);

    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(text, back, &error), Status::Success) << error;
    // Handles survive writing and reading, so the reference can be found again by the one it had
    // before.
    const auto* r = get<BlockReference>(*back, back->idFromHandle(ref.handle()));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dynamicBlockRecord().handle(), block.handle());
    EXPECT_EQ(get<BlockTableRecord>(*back, r->dynamicBlockRecord())->name(), L"sachta");
    EXPECT_TRUE(r->isDynamic());
    ASSERT_EQ(r->dynamicProperties().size(), 1u);
    EXPECT_EQ(std::get<double>(r->dynamicProperties()[0].value), 30.0);
    const auto* def = get<BlockTableRecord>(*back, r->dynamicBlockRecord());
    EXPECT_EQ(def->dynamicProperties(), peek<BlockTableRecord>(block)->dynamicProperties());
    const auto* shownBack = get<BlockTableRecord>(*back, r->blockRecord());
    EXPECT_EQ(get<Polyline>(*back, shownBack->entities()[0])->pointAt(0).y, 15.0);
    // Writing the drawing just read must give the same bytes, which also covers whatever the
    // checks above do not look at.
    EXPECT_EQ(writeDrawingToString(*back), text);

    // Equal values after reading find the block that was read.
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(back->open(back->modelSpace(), OpenMode::Write, model), Status::Success);
    auto again = std::make_unique<BlockReference>(Point3d(0, 0, 0), r->dynamicBlockRecord());
    // The scale has to be set before the value: 30 at scale 2 becomes 15 and matches the block
    // from the file, while at scale 1 it would be another shape.
    again->setScaleFactors(Vector3d(2, 2, 2));
    BlockReference* raw = again.get();
    model->appendEntity(std::move(again));
    model->close();
    // The new reference is still open for writing after the append, so the value can be set
    // straight through the raw pointer.
    ASSERT_EQ(raw->setDynamicProperty(L"HLOUBKA", 30.0), Status::Success);
    EXPECT_EQ(raw->blockRecord(), r->blockRecord());
    raw->close();
}

// The independent reader follows the link and measures the shaft in the anonymous block.
TEST_F(DynamicBlockTest, IndependentReaderSeesTheStretchedShaftAndItsDefinition)
{
    const ObjectId block = shaft();
    ASSERT_EQ(set(insert(block, Point3d(100, 50, 0), 2.0), L"HLOUBKA", 30.0), Status::Success);
    // 45 at scale 2 is 22.5 in the block against 15 for the first shaft, so two anonymous blocks
    // come about, numbered in the order the values were set.
    ASSERT_EQ(set(insert(block, Point3d(120, 50, 0), 2.0), L"HLOUBKA", 45.0), Status::Success);
    vxtest::TempDir dir;
    const auto file = dir.path() / "sachty.dxf";
    ASSERT_EQ(writeDrawing(db, file), Status::Success);
    // Error output is joined to the report, so a script that fails to start explains itself in the
    // message of the failed checks.
    const std::string report = vxtest::runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_dynblock.py '" +
                                                  os::utf8FromPath(file) + "' 2>&1");
    EXPECT_NE(report.find("audit errors=0"), std::string::npos) << report;
    EXPECT_NE(report.find("insert *U1 dynamic=sachta at=100,50 height=30.000"), std::string::npos) << report;
    EXPECT_NE(report.find("insert *U2 dynamic=sachta at=120,50 height=45.000"), std::string::npos) << report;
}

// A file that names a stretch for a property whose values are texts: the property works
// as a plain one and setting it changes no geometry.
TEST_F(DynamicBlockTest, AStretchOfATextPropertyFromAFileChangesNothing)
{
    // The returned id is of no use here: the drawing is read back into another database, where the
    // block is looked up by name.
    shaft();
    std::string text = writeDrawingToString(db);
    const std::string real = "1000\nDYNDEF\n1002\n{\n1000\nHLOUBKA\n1070\n1\n1070\n0\n1040\n10.0\n";
    const std::size_t at = text.find(real);
    ASSERT_NE(at, std::string::npos);
    // Swaps the real default 10.0 for the text "x" and changes the number before it, leaving the
    // rest of the definition alone. The stretch is therefore still named when the file is read, as
    // the check of the action confirms.
    text.replace(at, real.size(), "1000\nDYNDEF\n1002\n{\n1000\nHLOUBKA\n1070\n5\n1070\n0\n1000\nx\n");
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(text, back, &error), Status::Success) << error;
    const ObjectId block = get<SymbolTable>(*back, back->blockTable())->find(L"sachta");
    const auto* def = get<BlockTableRecord>(*back, block);
    ASSERT_EQ(def->dynamicProperties().size(), 1u);
    EXPECT_EQ(def->dynamicProperties()[0].action, DynamicAction::Stretch);
    BlockTableRecord* model = nullptr;
    ASSERT_EQ(back->open(back->modelSpace(), OpenMode::Write, model), Status::Success);
    auto ref = std::make_unique<BlockReference>(Point3d(0, 0, 0), block);
    BlockReference* r = ref.get();
    model->appendEntity(std::move(ref));
    model->close();
    // The text is accepted as a value, but no distance can be had from it, so the reference must
    // go on showing the definition.
    EXPECT_EQ(r->setDynamicProperty(L"HLOUBKA", std::wstring(L"y")), Status::Success);
    EXPECT_EQ(r->blockRecord(), block);
    r->close();
}

namespace {

// A label block with a stretch ("D") and visibility states ("ZOBRAZENI"), its two
// attributes at their definitions, inserted twice; each step sets values on both
// references, all in one call or one by one, after the first attribute of the first
// reference was moved by hand.
std::string setTogetherOrInTurn(bool together)
{
    Database d;
    // Both runs get the same fingerprint, because their files are compared byte for byte.
    d.setFingerprintGuid(L"{00000000-0000-0000-0000-000000000066}");
    // ASSERT_EQ needs a function that returns void, which this lambda is. A failure leaves only
    // the lambda and the caller goes on.
    auto open = [&d](ObjectId id, auto*& o) { ASSERT_EQ(d.open(id, OpenMode::Write, o), Status::Success); };
    SymbolTable* t = nullptr;
    open(d.blockTable(), t);
    auto rec = std::make_unique<BlockTableRecord>(L"popis");
    BlockTableRecord* block = rec.get();
    ObjectId blockId;
    EXPECT_EQ(t->add(std::move(rec), &blockId), Status::Success);
    t->close();
    std::vector<std::unique_ptr<Entity>> e;
    e.push_back(std::make_unique<Line>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    // With the frame set below, DNO at x = 10 and the line's far end follow D, while OZNS at x = 2
    // and the line's start stay. OZNS is also in both visibility states, so its place depends on
    // no value.
    for (const auto& [tag, x] : {std::pair{L"OZNS", 2.0}, std::pair{L"DNO", 10.0}}) {
        auto a = std::make_unique<AttributeDefinition>();
        a->setTag(tag);
        a->setTextString(L"?");
        a->setPosition(Point3d(x, 1, 0));
        e.push_back(std::move(a));
    }
    for (auto& entity : e) {
        Entity* p = entity.get();
        block->appendEntity(std::move(entity));
        p->close();
    }
    DynamicPropertyDefinition vis;
    vis.name = L"ZOBRAZENI";
    vis.type = DynamicPropertyType::Text;
    vis.isVisibility = true;
    vis.defaultValue = std::wstring(L"Vše");
    vis.allowedValues = {std::wstring(L"Vše"), std::wstring(L"Číslo")};
    vis.action = DynamicAction::Visibility;
    vis.stateEntities = {{0, 1, 2}, {0, 1}};
    EXPECT_EQ(block->setDynamicProperties(
                  {stretchOf(L"D", 10.0, Vector3d(1, 0, 0), Point3d(9, -1, 0), Point3d(11, 2, 0)), vis}),
              Status::Success);
    block->close();

    ObjectId refs[2], moved;
    for (int k = 0; k < 2; ++k) {
        BlockTableRecord* ms = nullptr;
        open(d.modelSpace(), ms);
        auto ref = std::make_unique<BlockReference>(Point3d(100.0 * k, 0, 0), blockId);
        BlockReference* r = ref.get();
        ms->appendEntity(std::move(ref), &refs[k]);
        ms->close();
        for (ObjectId id : block->entities())
            if (auto* ad = dynamic_cast<const AttributeDefinition*>(d.peek(id))) {
                auto a = std::make_unique<Attribute>();
                a->setFromDefinition(*ad, r->blockTransform());
                a->setTextString(L"Š" + std::to_wstring(k));
                Attribute* raw = a.get();
                ObjectId aid;
                r->appendAttribute(std::move(a), &aid);
                raw->close();
                // Picks the first attribute of the first reference, which is OZNS. The second
                // reference is left as it was placed, so both a moved and an unmoved attribute go
                // through each step.
                if (k == 0 && moved.isNull())
                    moved = aid;
            }
        r->close();
    }

    using Values = std::vector<DynamicPropertyValue>;
    // Each step names both properties, in the order the block defines them. Set in turn, the first
    // step passes through D = 14 with all shown before it hides DNO; one call has to leave the
    // same file. The two zeros compare equal but differ in sign, so going from one to the other
    // must be treated alike in both ways.
    const std::vector<Values> steps = {
        {{L"D", 14.0}, {L"ZOBRAZENI", std::wstring(L"Číslo")}},   // both change: a block in between
        {{L"D", 14.0}, {L"ZOBRAZENI", std::wstring(L"Číslo")}},   // nothing changes, all placed again
        {{L"D", 12.0}, {L"ZOBRAZENI", std::wstring(L"Číslo")}},   // the first changes
        {{L"D", 12.0}, {L"ZOBRAZENI", std::wstring(L"Vše")}},     // the last changes
        {{L"D", std::int16_t(1)}, {L"ZOBRAZENI", std::wstring(L"Vše")}},   // a refused value first
        {{L"D", -0.0}, {L"ZOBRAZENI", std::wstring(L"Vše")}},
        {{L"D", 0.0}, {L"ZOBRAZENI", std::wstring(L"Vše")}},
        {{L"D", 10.0}, {L"ZOBRAZENI", std::wstring(L"Vše")}},     // the definition's own values
    };
    for (const Values& step : steps) {
        Attribute* a = nullptr;
        open(moved, a);
        // Moves the attribute from y = 1 to y = 6 before each step, so that finding it at 1
        // afterwards proves it was placed again in this step and not just left alone.
        a->setPosition(a->position() + Vector3d(0, 5, 0));
        a->close();
        for (ObjectId ref : refs) {
            BlockReference* r = nullptr;
            open(ref, r);
            // Only the first value of a step is ever of the wrong type, so looking at it is enough
            // to know what the joint call must return.
            const bool refused = std::holds_alternative<std::int16_t>(step[0].value);
            if (together) {
                EXPECT_EQ(r->setDynamicProperties(step), refused ? Status::WrongObjectType : Status::Success);
            } else {
                // Statuses are not checked here: in the step with the refused value the first call
                // fails, and the second must still go through.
                for (const DynamicPropertyValue& v : step)
                    r->setDynamicProperty(v.name, v.value);
            }
            r->close();
        }
        // The moved attribute is back at its definition whatever was set.
        EXPECT_NEAR(get<Attribute>(d, moved)->position().y, 1.0, 1e-9);
    }
    return writeDrawingToString(d);
}

} // namespace

// Values set in one call end where the same values set one by one end, to the byte of the
// file: the same blocks made and dropped on the way, the attributes placed again even when
// no value changes.
TEST(DynamicBlockValues, SetTogetherEndAsSetInTurn)
{
    const std::string inTurn = setTogetherOrInTurn(false);
    const std::string together = setTogetherOrInTurn(true);
    // Two empty texts would compare equal, so one is checked to have content.
    EXPECT_FALSE(inTurn.empty());
    // Compared inside EXPECT_TRUE so that a difference does not print two whole drawings.
    EXPECT_TRUE(inTurn == together) << "the files differ";
}
