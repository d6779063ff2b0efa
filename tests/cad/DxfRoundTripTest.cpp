// Drawing files: write, read and write again; the independent reader's view; a
// drawing written by another program.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/LinetypeLoading.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include "support/BuildPaths.h"

using namespace cad;
using vxtest::findRecord;
using vxtest::dump;
using vxtest::get;

namespace {

} // namespace

// Compares the drawing in two ways: object by object through dump, so that a difference is pinned
// to one object, and then as the whole text of the file.
TEST(DxfRoundTrip, FullDrawingSurvivesWriteReadWriteObjectByObject)
{
    auto db = vxtest::makeFullDrawing();
    std::string first = writeDrawingToString(*db);
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(first, back, &error), Status::Success) << error;

    // Every object written comes back with the same handle and the same content.
    std::size_t compared = 0;
    // The loop walks the objects of the drawing read back, so an object that reading made up fails
    // the handle lookup. An object lost in reading is never visited here; the comparison of the
    // two texts at the end is what can show it.
    for (ObjectId id : back->allObjects()) {
        const Object* again = back->peek(id);
        // An ObjectId is tied to its own database, so the two drawings are matched by handle,
        // which the file carries.
        ObjectId original = db->idFromHandle(id.handle());
        ASSERT_TRUE(original.isValid()) << "object " << again->dxfName() << " " << std::hex << id.handle()
                                        << " was not in the original";
        EXPECT_EQ(dump(*back, *again), dump(*db, *db->peek(original)));
        ++compared;
    }
    // Keeps the test from passing on a drawing that came back empty or nearly so, where the loop
    // would have had little to compare.
    EXPECT_GT(compared, 60u);
    // The texts must be equal to the last character, so the writer has to give the same object
    // order and the same number format for the same content, whether that was built in memory or
    // read from a file.
    EXPECT_EQ(writeDrawingToString(*back), first);
}

// Checks the values through the typed accessors against literals, which also catches a value that
// dump would show wrongly for both drawings. The literals repeat what makeFullDrawing puts in, so
// a change to the fixture has to be repeated here.
TEST(DxfRoundTrip, ValuesComeBackTyped)
{
    auto db = vxtest::makeFullDrawing();
    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(*db), back), Status::Success);
    const Database& d = *back;

    EXPECT_EQ(d.insUnits(), 6);
    EXPECT_EQ(d.fingerprintGuid(), db->fingerprintGuid());
    EXPECT_EQ(get<LayerRecord>(d, d.currentLayer())->name(), L"VC_teren_4TER");
    auto* scale = get<AnnotationScale>(d, d.currentAnnotationScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->name(), L"1:500");
    // The factor of 1:500 is 1/500 = 0.002, and its reciprocal may differ from 500 in the last
    // bits, hence the comparison with a tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(1.0 / scale->factor(), 500.0);

    // The name is asked for in other letter case than the VC_teren_4TER above, so this also checks
    // that the lookup ignores case.
    auto* terrain = get<LayerRecord>(d, findRecord(d, d.layerTable(), L"vc_TEREN_4ter"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->description(), L"VYXU_4_Terén");
    EXPECT_EQ(terrain->lineWeight(), LineWeight::W035);
    // The layer refers to its linetype by id, and that id has to lead to a record in the drawing
    // that was read, so it is resolved in d.
    EXPECT_EQ(get<LinetypeRecord>(d, terrain->linetype())->name(), L"TEČKOVANÁ");
    auto* netisk = get<LayerRecord>(d, findRecord(d, d.layerTable(), L"netisk"));
    EXPECT_FALSE(netisk->isPlottable());
    EXPECT_TRUE(netisk->isLocked());
    EXPECT_EQ(netisk->color(), Color::fromRgb(242, 42, 38));

    // Dash 1 carries a text and dash 2 a shape, and each has its own style reference. The dash
    // count is asserted first because the lines below index into the array.
    auto* izolace = get<LinetypeRecord>(d, findRecord(d, d.linetypeTable(), L"IZOLACE"));
    ASSERT_EQ(izolace->dashCount(), 3);
    EXPECT_EQ(izolace->dashes()[1].text, L"IZ");
    EXPECT_EQ(get<TextStyleRecord>(d, izolace->dashes()[1].style)->name(), L"VX_TXT_MALY");
    EXPECT_EQ(izolace->dashes()[2].shapeNumber, 132);
    // A shape number has meaning only within the shape file its style names, so the style must
    // come back marked as a shape file and not as an ordinary text style.
    EXPECT_TRUE(get<TextStyleRecord>(d, izolace->dashes()[2].style)->isShapeFile());
    EXPECT_TRUE(izolace->dashes()[2].ucsOriented);

    auto* small = get<TextStyleRecord>(d, findRecord(d, d.textStyleTable(), L"VX_TXT_MALY"));
    EXPECT_EQ(small->typeface().name, L"Arial Narrow");
    EXPECT_EQ(small->typeface().charset, 1);
    EXPECT_TRUE(small->isAnnotative());
    EXPECT_NEAR(small->obliquingAngle(), 0.2, 1e-12);

    auto* dim = get<DimStyleRecord>(d, findRecord(d, d.dimStyleTable(), L"VX_KOTY"));
    EXPECT_EQ(dim->real(DimVar::DIMLFAC), 1000.0);
    EXPECT_EQ(dim->text(DimVar::DIMPOST), L"<> mm");
    EXPECT_EQ(dim->integer(DimVar::DIMFXLENON), 1);
    EXPECT_EQ(get<BlockTableRecord>(d, dim->id(DimVar::DIMBLK))->name(), L"_OBLIQUE");
    // The dimension style must point at the very record found by name above, not at a second style
    // with the same content.
    EXPECT_EQ(dim->id(DimVar::DIMTXSTY), small->id());

    auto* block = get<BlockTableRecord>(d, findRecord(d, d.blockTable(), L"vyxc_popis_sachty"));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isDynamic());
    EXPECT_TRUE(block->isAnnotative());
    EXPECT_TRUE(block->hasAttributeDefinitions());
    // The order of the properties matters: index 2 is the visibility property here, and the values
    // of the block reference are checked further down by the same positions.
    ASSERT_EQ(block->dynamicProperties().size(), 3u);
    EXPECT_TRUE(block->dynamicProperties()[2].isVisibility);
    EXPECT_EQ(block->dynamicProperties()[2].allowedValues.size(), 3u);

    // Counts the model space entities by DXF name and remembers the last entity of three classes.
    // The counts checked after the loop show that there is one of each, so the last is also the
    // only one.
    std::map<std::string, int> kinds;
    const BlockReference* ref = nullptr;
    const Multileader* leader = nullptr;
    const Table* table = nullptr;
    for (ObjectId id : get<BlockTableRecord>(d, d.modelSpace())->entities()) {
        const Object* o = d.peek(id);
        ++kinds[o->dxfName()];
        if (auto* r = dynamic_cast<const BlockReference*>(o))
            ref = r;
        if (auto* m = dynamic_cast<const Multileader*>(o))
            leader = m;
        if (auto* t = dynamic_cast<const Table*>(o))
            table = t;
        // These checks run only if a line is met; the later demand for exactly one LINE makes sure
        // they did not get skipped.
        if (auto* l = dynamic_cast<const Line*>(o)) {
            ItemList x = l->xdata(L"VYXUTILS");
            ASSERT_EQ(x.size(), 4u);
            EXPECT_EQ(x[0].asInteger(), 8);
            EXPECT_EQ(x[1].asInteger(), 123456789);
            EXPECT_EQ(x[3].asText(), L"Trasa č. 1");
        }
    }
    // Indexing the map adds a missing kind with a count of 0, so a lost entity fails with its name
    // in the message. Exact counts also catch an entity that came back twice.
    for (const char* kind : {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "3DFACE", "SOLID", "MESH", "REGION",
                             "3DSOLID", "TEXT", "MTEXT", "INSERT", "DIMENSION", "ACAD_TABLE", "MULTILEADER"})
        EXPECT_EQ(kinds[kind], 1) << kind;
    // In DXF, 2D and 3D polylines, polygon meshes and polyface meshes share the name POLYLINE, so
    // this number is a sum over different classes.
    EXPECT_EQ(kinds["POLYLINE"], 4);

    ASSERT_NE(ref, nullptr);
    auto props = ref->dynamicProperties();
    ASSERT_EQ(props.size(), 3u);
    // std::get throws if the variant holds another type, so these lines check the type as well as
    // the value: an integer that came back as a double would fail even though the number were
    // equal.
    EXPECT_EQ(std::get<double>(props[0].value), 12.5);
    EXPECT_EQ(std::get<std::int16_t>(props[1].value), 1);
    EXPECT_EQ(std::get<std::wstring>(props[2].value), L"Výšky");
    // The negative factor is a mirrored insert; its sign has to survive, not just its size.
    EXPECT_EQ(ref->scaleFactors().x, -1.0);
    auto* ozns = get<Attribute>(d, ref->attributeByTag(L"ozns"));
    ASSERT_NE(ozns, nullptr);
    EXPECT_EQ(ozns->textString(), L"Š12");
    auto* poklop = get<Attribute>(d, ref->attributeByTag(L"POKLOP"));
    ASSERT_NE(poklop, nullptr);
    EXPECT_TRUE(poklop->isMultiline());
    EXPECT_EQ(poklop->displayText(), L"245,30");

    ASSERT_NE(leader, nullptr);
    Point3d tip;
    ASSERT_EQ(leader->firstVertex(tip), Status::Success);
    EXPECT_EQ(tip, Point3d(20, 20, 0));
    EXPECT_EQ(leader->plainText(), L"Š1\ndno 240,10");

    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    // Cell (0, 0) has a merge width of 2 and so spans columns 0 and 1; cell (0, 1) is the one it
    // covers and must report itself as merged.
    EXPECT_TRUE(table->isMergedCell(0, 1));
    EXPECT_EQ(table->cell(0, 0).mergeWidth, 2);
    EXPECT_EQ(table->cell(1, 0).leftMargin, 1.0);
    EXPECT_EQ(table->backgroundColor(), Color::fromRgb(255, 255, 255));
    EXPECT_EQ(table->columnWidth(0), 40.0);

    auto* vars = get<Dictionary>(d, get<Dictionary>(d, d.namedObjectsDictionary())->get(L"VYXUTILS"));
    ASSERT_NE(vars, nullptr);
    auto* prefix = get<Xrecord>(d, vars->get(L"PILVERANDO_PREDPONA"));
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->items(), ItemList{Item::text(1, L"ŽĎ")});
    auto* real = get<Xrecord>(d, vars->get(L"Cut_Real"));
    EXPECT_EQ(real->items()[1].asPoint(), Point3d(1, 2, 3));
    auto* nested = get<Dictionary>(d, vars->get(L"Vnoreny"));
    auto* link = get<Xrecord>(d, nested->get(L"Odkaz"));
    // The reference stored in the xrecord must resolve within the drawing read back and lead to a
    // line there. The way to it goes through a dictionary nested in another, so that nesting is
    // checked too.
    EXPECT_TRUE(dynamic_cast<const Line*>(d.peek(link->items()[0].asReference())));
}

// An error made alike by our writer and our reader would cancel out in a round trip. Here another
// library, ezdxf, reads the file and describes what it found.
TEST(DxfRoundTrip, IndependentReaderAuditsCleanAndReadsTheSame)
{
    vxtest::TempDir dir;
    auto db = vxtest::makeFullDrawing();
    auto file = dir / "plna.dxf";
    ASSERT_EQ(writeDrawing(*db, file), Status::Success);
    std::string report = vxtest::ezdxfCheck(file);
    // Zero fixes is demanded beside zero errors, so a file that the auditor had to repair does not
    // pass either.
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
    // Each string is searched for anywhere in the report, so the order of its lines does not
    // matter, and an entry may stop short, as the one ending in "color=" does, where the value is
    // left open.
    for (const char* expected : {
             "layer VC_teren_4TER color=3 linetype=TEČKOVANÁ",
             "layer netisk color=",
             "text Šachta Š1 – příčka žluťoučká",
             "insert vyxc_popis_sachty OZNS=Š12 POKLOP=245,30",
             "xdata LINE VYXUTILS 8;123456789;7;Trasa č. 1",
             "xrecord PILVERANDO_PREDPONA ŽĎ",
             "xrecord Cut_DlgNivAuto_Sklon 25",
         })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

// The input is a fixed file, so the reader cannot lean on habits it shares with our writer, such
// as the order of groups.
TEST(DxfRoundTrip, ReadsADrawingWrittenByAnotherProgram)
{
    std::unique_ptr<Database> db;
    std::string error;
    ASSERT_EQ(readDrawing(VX_SOURCE_DIR + "/tests/cad/fixtures/ezdxf_r2007.dxf", db, &error), Status::Success) << error;
    const Database& d = *db;
    auto* teren = get<LayerRecord>(d, findRecord(d, d.layerTable(), L"TEREN"));
    ASSERT_NE(teren, nullptr);
    EXPECT_EQ(teren->color(), Color::fromIndex(3));
    EXPECT_NE(findRecord(d, d.layerTable(), L"Popisy_čísla"), ObjectId());

    // The pointers below are borrowed from db and stay usable only as long as it lives.
    std::vector<const Face3d*> faces;
    const PolyfaceMesh* mesh = nullptr;
    const Text* text = nullptr;
    const Polyline* lw = nullptr;
    const Polyline2d* p2 = nullptr;
    const Polyline3d* p3 = nullptr;
    for (ObjectId id : get<BlockTableRecord>(d, d.modelSpace())->entities()) {
        const Object* o = d.peek(id);
        if (auto* f = dynamic_cast<const Face3d*>(o))
            faces.push_back(f);
        // Polyface meshes, 2D and 3D polylines have the same DXF name, so the class of the object
        // is what shows that the reader told them apart.
        if (auto* m = dynamic_cast<const PolyfaceMesh*>(o))
            mesh = m;
        if (auto* t = dynamic_cast<const Text*>(o))
            text = t;
        if (auto* l = dynamic_cast<const Polyline*>(o))
            lw = l;
        if (auto* l = dynamic_cast<const Polyline2d*>(o))
            p2 = l;
        if (auto* l = dynamic_cast<const Polyline3d*>(o))
            p3 = l;
    }
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]->corner(2), Point3d(10, 10, 2));
    EXPECT_EQ(faces[1]->corner(3), Point3d(10, 10, 2));  // a triangle repeats its third corner
    EXPECT_EQ(faces[0]->layerName(), L"TEREN");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices().size(), 5u);  // the writer merged the shared corners
    ASSERT_EQ(mesh->faces().size(), 2u);
    // In a polyface 0 stands for an absent corner, so this face must have all of its corners. The
    // sign is not checked, since DXF uses a negative number for a corner whose edge is hidden.
    for (int i : mesh->faces()[1])
        EXPECT_NE(i, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textString(), L"Šachta Š1");
    EXPECT_EQ(text->position(), Point3d(5, 6, 0));
    EXPECT_EQ(text->layerName(), L"Popisy_čísla");
    ASSERT_NE(lw, nullptr);
    EXPECT_TRUE(lw->isClosed());
    ASSERT_EQ(lw->vertexCount(), 3u);
    EXPECT_EQ(lw->vertices()[1].bulge, 0.5);
    // A bulge belongs to the segment that starts at its vertex, so the one at vertex 1 curves
    // segment 1. It is the tangent of a quarter of the arc's angle: 0.5 gives 4 · atan(0.5), about
    // 106 degrees.
    EXPECT_EQ(lw->segmentType(1), Polyline::SegmentType::Arc);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->vertices().size(), 3u);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->vertices()[2].point, Point3d(6, 0, 3));

    // And what we make of it passes the audit too.
    vxtest::TempDir dir;
    ASSERT_EQ(writeDrawing(d, dir / "znovu.dxf"), Status::Success);
    std::string report = vxtest::ezdxfCheck(dir / "znovu.dxf");
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
}

// Every kind of drawing the stand-in writes, audited by the independent reader in one run.
TEST(DxfRoundTrip, EveryWrittenDrawingPassesTheIndependentAudit)
{
    vxtest::TempDir dir;
    // The files are only collected here and audited in the loop at the end, so dir has to outlive
    // that loop.
    std::vector<std::filesystem::path> files;
    // An ASSERT inside the lambda leaves the lambda and not the test. The path is stored before
    // writing, so files.back() always names the latest drawing saved.
    auto save = [&](const Database& db, const char* name) {
        files.push_back(dir / name);
        ASSERT_EQ(writeDrawing(db, files.back()), Status::Success);
    };
    // A database with nothing added must already give a complete drawing.
    Database empty;
    save(empty, "prazdny.dxf");

    // A drawing with a block read from a block file, loaded linetypes, erased records and
    // objects, and a paper-space entity.
    auto full = vxtest::makeFullDrawing();
    save(*full, "blok.dxf");
    Database db;
    // files.back() is still blok.dxf at this point, so the insertion has to come before the next
    // save.
    ASSERT_EQ(insertBlockFromFile(db, L"vyxc_blok", files.back()), Status::Success);
    // The block brought its text style along; the linetypes' text dashes use it.
    ASSERT_NE(findRecord(db, db.textStyleTable(), L"VX_TXT_MALY"), ObjectId());
    // A linetype named IZOLACE is in the table by now, so loading it is refused as a duplicate,
    // while _ZNACKA is new and loads.
    ASSERT_EQ(loadLinetype(db, VX_SOURCE_DIR + "/tests/cad/fixtures/lin/VX_test.lin", L"IZOLACE"), Status::DuplicateRecordName);
    ASSERT_EQ(loadLinetype(db, VX_SOURCE_DIR + "/tests/cad/fixtures/lin/VX_test.lin", L"_ZNACKA"), Status::Success);
    BlockTableRecord* paper = nullptr;
    ASSERT_EQ(db.open(db.paperSpace(), OpenMode::Write, paper), Status::Success);
    auto text = std::make_unique<Text>(Point3d(1, 1, 0), L"Rohové razítko", 3.0);
    // appendEntity takes over ownership, so a raw pointer is kept to close the entity afterwards;
    // it stays open after being appended.
    Text* rawText = text.get();
    paper->appendEntity(std::move(text));
    rawText->close();
    // The circle is appended and then erased, so that the drawing is written from a database that
    // holds an erased entity.
    auto gone = std::make_unique<Circle>(Point3d(1, 1, 0), 1.0);
    Circle* rawGone = gone.get();
    paper->appendEntity(std::move(gone));
    rawGone->erase();
    rawGone->close();
    paper->close();
    save(db, "vlozeny.dxf");

    for (const auto& f : files) {
        std::string report = vxtest::ezdxfCheck(f);
        EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << f << "\n" << report;
    }
}

// The mtext of a multi-line attribute carries its own annotative state and scales; a
// multi-line attribute without them is written as before.
TEST(DxfRoundTrip, TheMtextOfAMultilineAttributeKeepsItsScales)
{
    Database db;
    // The current scale of a new database serves as the one scale given to the mtext, so the test
    // needs no scale of its own.
    const ObjectId scale = db.currentAnnotationScale();
    ASSERT_FALSE(scale.isNull());
    SymbolTable* blocks = nullptr;
    ASSERT_EQ(db.open(db.blockTable(), OpenMode::Write, blocks), Status::Success);
    auto label = std::make_unique<BlockTableRecord>(L"POPIS");
    BlockTableRecord* rawLabel = label.get();
    ObjectId block;
    // The block has to be in the table first, because the reference below is built from the id
    // that add hands back.
    ASSERT_EQ(blocks->add(std::move(label), &block), Status::Success);
    rawLabel->close();
    blocks->close();
    BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    auto ref = std::make_unique<BlockReference>(Point3d(0, 0, 0), block);
    BlockReference* r = ref.get();
    ASSERT_EQ(ms->appendEntity(std::move(ref)), Status::Success);
    ms->close();
    // Two attributes that start out alike apart from the tag: S will get the scales, and BEZ stays
    // without them for comparison. The reference owns both, and these pointers only borrow them.
    std::vector<Attribute*> attributes;
    for (const wchar_t* tag : {L"S", L"BEZ"}) {
        auto a = std::make_unique<Attribute>();
        a->setTag(tag);
        // The doubled backslash puts \P into the text, the mtext code for a new paragraph, so the
        // content is "DN 300" and "PVC" on two lines.
        a->setTextString(L"DN 300\\PPVC");
        a->setHeight(2.5);
        attributes.push_back(a.get());
        ASSERT_EQ(r->appendAttribute(std::move(a)), Status::Success);
    }
    Attribute* scaled = attributes[0];
    EXPECT_EQ(scaled->multilineTextAsMText(), nullptr) << "not multi-line yet";
    ASSERT_EQ(scaled->convertToMultiline(), Status::Success);
    ASSERT_EQ(attributes[1]->convertToMultiline(), Status::Success);
    // The mtext comes as an object owned by the caller. It is changed on its own, and
    // setMultilineText then hands the result back to the attribute.
    std::unique_ptr<MText> m = scaled->multilineTextAsMText();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contents(), scaled->multilineText().contents);
    EXPECT_EQ(m->textHeight(), 2.5);
    ASSERT_EQ(m->setAnnotative(true), Status::Success);
    ASSERT_EQ(m->addScaleContext(scale), Status::Success);
    ASSERT_EQ(scaled->setMultilineText(*m), Status::Success);
    EXPECT_TRUE(scaled->multilineText().annotative);
    EXPECT_EQ(scaled->multilineText().scales, std::vector<ObjectId>{scale});
    EXPECT_EQ(scaled->multilineTextAsMText()->scaleContexts(), std::vector<ObjectId>{scale});
    const std::string plainDump = dump(db, *attributes[1]);
    // 1005 is the DXF group code for a handle in extended data; its absence shows that the
    // attribute without scales refers to none there. The dump is kept for the comparison after
    // reading.
    EXPECT_EQ(plainDump.find("1005"), std::string::npos) << plainDump;
    // The attributes are closed before the reference that owns them, and everything is closed
    // before the drawing is written.
    for (Attribute* a : attributes)
        a->close();
    r->close();

    vxtest::TempDir dir;
    const auto file = dir / "mtext.dxf";
    ASSERT_EQ(writeDrawing(db, file), Status::Success);
    std::string report = vxtest::ezdxfCheck(file);
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawing(file, back, &error), Status::Success) << error;
    const auto* again = get<BlockReference>(*back, back->idFromHandle(r->handle()));
    ASSERT_NE(again, nullptr);
    const auto* s = get<Attribute>(*back, again->attributeByTag(L"S"));
    const auto* bez = get<Attribute>(*back, again->attributeByTag(L"BEZ"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(bez, nullptr);
    EXPECT_TRUE(s->multilineText().annotative);
    ASSERT_EQ(s->multilineText().scales.size(), 1u);
    // Ids from db mean nothing in back, so the scale is compared with the current scale of the
    // drawing read, not with the variable scale.
    EXPECT_EQ(s->multilineText().scales[0], back->currentAnnotationScale());
    EXPECT_TRUE(bez->isMultiline());
    EXPECT_FALSE(bez->multilineText().annotative);
    EXPECT_TRUE(bez->multilineText().scales.empty());
    // The attribute without scales must look the same after the trip as before it, so reading may
    // not add an annotative state or an empty scale list that the dump would show.
    EXPECT_EQ(dump(*back, *bez), plainDump);
}

// A multileader's text direction goes into the file as the context's direction and
// rotation and comes back; a file with the rotation alone gives the direction from it; a
// turn of the entity turns it.
TEST(DxfRoundTrip, AMultileaderKeepsItsTextDirection)
{
    Database db;
    BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    auto leader = std::make_unique<Multileader>();
    Multileader* m = leader.get();
    ASSERT_EQ(ms->appendEntity(std::move(leader)), Status::Success);
    ms->close();
    ASSERT_EQ(m->setContents(L"Š1 - km 0.020 00"), Status::Success);
    ASSERT_EQ(m->setTextLocation(Point3d(10, 20, 0)), Status::Success);
    // The direction points straight down, a rotation of -90 degrees, so a lost sign or swapped
    // axes would show in the result.
    ASSERT_EQ(m->setTextDirection(Vector3d(0, -1, 0)), Status::Success);
    m->close();

    const std::string text = writeDrawingToString(db);
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(text, back, &error), Status::Success) << error;
    const auto* again = get<Multileader>(*back, back->idFromHandle(m->handle()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->textDirection(), Vector3d(0, -1, 0));

    // Without the direction's groups the rotation (radians) gives it.
    const std::size_t kontext = text.find("CONTEXT_DATA{");
    // The search below starts at this position, because the same group codes may stand for
    // something else earlier in the file.
    ASSERT_NE(kontext, std::string::npos);
    std::string bezSmeru = text;
    // Cuts out a group code together with its value. With "\n13\n0\n23\n" the erasure takes
    // "\n13\n0" and leaves the newline that closed the value, which the next pattern needs as its
    // first character. The newlines around the code keep 13 from matching within 113.
    for (const char* kod : {"\n13\n", "\n23\n", "\n33\n"}) {
        const std::size_t i = bezSmeru.find(kod, kontext);
        ASSERT_NE(i, std::string::npos) << kod;
        const std::size_t konecHodnoty = bezSmeru.find('\n', i + std::strlen(kod));
        bezSmeru.erase(i, konecHodnoty - i);
    }
    ASSERT_EQ(readDrawingFromString(bezSmeru, back, &error), Status::Success) << error;
    // Reading has put a new database into back, so the leader must be looked up again; the earlier
    // pointer belonged to the old one.
    again = get<Multileader>(*back, back->idFromHandle(m->handle()));
    ASSERT_NE(again, nullptr);
    // The direction is now computed from an angle, and the cosine of -90 degrees is not exactly 0
    // in floating point, hence the tolerance.
    EXPECT_NEAR(again->textDirection().x, 0.0, 1e-9);
    EXPECT_NEAR(again->textDirection().y, -1.0, 1e-9);

    Multileader* w = nullptr;
    ASSERT_EQ(back->open(again->id(), OpenMode::Write, w), Status::Success);
    // A quarter turn anticlockwise takes (x, y) to (-y, x), so (0, -1) becomes (1, 0).
    ASSERT_EQ(w->transformBy(Matrix3d::rotation(kPi / 2.0, Vector3d::zAxis())), Status::Success);
    EXPECT_NEAR(w->textDirection().x, 1.0, 1e-9);
    EXPECT_NEAR(w->textDirection().y, 0.0, 1e-9);
    w->close();
}

TEST(DxfRoundTrip, UnreadableFilesGiveStatuses)
{
    std::unique_ptr<Database> db;
    EXPECT_EQ(readDrawing("/nonexistent/x.dxf", db), Status::FileNotFound);
    // Well-formed groups are not enough: a file that ends without a single section is refused.
    EXPECT_EQ(readDrawingFromString("0\nEOF\n", db), Status::BadDrawingFile);
    // The text breaks off after group code 10, which has no value.
    EXPECT_EQ(readDrawingFromString("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n", db), Status::BadDrawingFile);
    // The first line of each pair must be a numeric group code, which "hello" is not.
    EXPECT_EQ(readDrawingFromString("hello\nworld\n", db), Status::BadDrawingFile);
    // One check after all four calls: none of the failed reads may leave a partly read drawing
    // behind.
    EXPECT_EQ(db, nullptr);
}
