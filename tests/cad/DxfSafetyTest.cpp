// Drawing files that are damaged, hostile or merely unusual: every one reads into a
// database whose ids hold together, or gives BadDrawingFile with a message naming the
// place; none crashes, hangs or allocates without bound.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace cad;
using vxtest::findRecord;
using vxtest::get;

namespace {

// A small drawing as another program might write it: the tables a drawing needs, model
// and paper space, and what a test adds to the tables, entities and objects.
struct DrawingText {
    // Every piece of text here is a run of line pairs, a group code and then its value, and ends
    // with a newline, because text() joins the pieces without separators. Tests append to this one
    // with +=, so the version stays the first variable.
    std::string header = "9\n$ACADVER\n1\nAC1021\n";
    bool layersBeforeLinetypes = false;
    std::string linetypes;     // records after Continuous
    std::string layers;        // records after layer 0
    // Turning this off also leaves out dimStyleGroups, which text() writes only inside the
    // DIMSTYLE table.
    bool withStyleTables = true;  // STYLE, APPID and DIMSTYLE
    std::string dimStyleGroups;  // groups of the dimension style Standard after its flags
    std::string blockRecords;  // records after the two spaces
    std::string blocks;        // BLOCK ... ENDBLK after the two spaces
    std::string entities;
    bool withObjects = true;
    std::string objects = standardObjects();

    // The root dictionary C holds the group dictionary D and the scale list 40, and the list holds
    // scale 41 (1:1) and scale 42 (1:500). Extra entries land inside the root dictionary, extra
    // objects after the last scale, so an entry can name by handle an object that comes later in
    // the text.
    static std::string standardObjects(const std::string& extraEntries = "", const std::string& extraObjects = "")
    {
        return "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n"
               "3\nACAD_GROUP\n350\nD\n3\nACAD_SCALELIST\n350\n40\n" +
               extraEntries +
               "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n281\n1\n"
               "0\nDICTIONARY\n5\n40\n330\nC\n100\nAcDbDictionary\n281\n1\n3\nA0\n350\n41\n3\nA1\n350\n42\n"
               "0\nSCALE\n5\n41\n330\n40\n100\nAcDbScale\n70\n0\n300\n1:1\n140\n1.0\n141\n1.0\n290\n1\n"
               "0\nSCALE\n5\n42\n330\n40\n100\nAcDbScale\n70\n0\n300\n1:500\n140\n1.0\n141\n500.0\n290\n0\n" +
               extraObjects;
    }

    // Joins the sections in the order HEADER, TABLES, BLOCKS, ENTITIES, OBJECTS. The fixed records
    // use low hexadecimal handles such as 1F for model space, 10 for layer 0 and 40 to 42 for the
    // scales, so what a test adds needs handles that are not taken here, unless a clash is what it
    // wants.
    std::string text() const
    {
        // Group 5 gives a record's handle and 330 its owner's, so Continuous (14) is owned by the
        // table whose handle is 5. Whatever a test adds to linetypes lands before ENDTAB and is
        // read as part of this table.
        std::string ltype = "0\nTABLE\n2\nLTYPE\n5\n5\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                            "0\nLTYPE\n5\n14\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n"
                            "2\nContinuous\n70\n0\n3\nSolid line\n72\n65\n73\n0\n40\n0.0\n" +
                            linetypes + "0\nENDTAB\n";
        std::string layer = "0\nTABLE\n2\nLAYER\n5\n2\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                            "0\nLAYER\n5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n"
                            "2\n0\n70\n0\n62\n7\n6\nContinuous\n" +
                            layers + "0\nENDTAB\n";
        std::string t = "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nTABLES\n";
        // Layers name their linetype by text in group 6, so with the layers first those names
        // point at records that come later in the file.
        t += layersBeforeLinetypes ? layer + ltype : ltype + layer;
        // A dimension style carries its handle in group 105 instead of 5. The test's groups follow
        // the flags, as the last groups of the style Standard.
        if (withStyleTables)
            t += "0\nTABLE\n2\nSTYLE\n5\n3\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                 "0\nSTYLE\n5\n11\n330\n3\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n"
                 "2\nStandard\n70\n0\n40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\narial.ttf\n4\n\n0\nENDTAB\n"
                 "0\nTABLE\n2\nAPPID\n5\n9\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                 "0\nAPPID\n5\n12\n330\n9\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n2\nACAD\n70\n0\n"
                 "0\nENDTAB\n"
                 "0\nTABLE\n2\nDIMSTYLE\n5\nA\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                 "0\nDIMSTYLE\n105\n27\n330\nA\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n"
                 "2\nStandard\n70\n0\n" + dimStyleGroups + "0\nENDTAB\n";
        // Model space is record 1F and paper space 1B. Entities name 1F in group 330 to say that
        // they lie in model space.
        t += "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n2\n"
             "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
             "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n" +
             blockRecords + "0\nENDTAB\n0\nENDSEC\n";
        // Each BLOCK and ENDBLK names its block record as owner in group 330, which ties the
        // contents in this section to the record in the table above. Added blocks therefore need a
        // matching record in blockRecords.
        t += "0\nSECTION\n2\nBLOCKS\n"
             "0\nBLOCK\n5\n20\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n*Model_Space\n70\n0\n"
             "10\n0.0\n20\n0.0\n30\n0.0\n3\n*Model_Space\n1\n\n"
             "0\nENDBLK\n5\n21\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n"
             "0\nBLOCK\n5\n1C\n330\n1B\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n*Paper_Space\n70\n0\n"
             "10\n0.0\n20\n0.0\n30\n0.0\n3\n*Paper_Space\n1\n\n"
             "0\nENDBLK\n5\n1D\n330\n1B\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n" +
             blocks + "0\nENDSEC\n";
        t += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n";
        if (withObjects)
            t += "0\nSECTION\n2\nOBJECTS\n" + objects + "0\nENDSEC\n";
        return t + "0\nEOF\n";
    }
};

// A line in model space; the colour and end x are the test's to spoil.
std::string colouredLine(const std::string& handle, const std::string& color = "1", const std::string& endX = "10.0")
{
    // The number and order of these groups matter beyond this function: the test of malformed
    // numbers finds the colour 8 lines and the end x 18 lines below the handle. A group added or
    // moved here shifts those lines.
    return "0\nLINE\n5\n" + handle + "\n330\n1F\n100\nAcDbEntity\n8\n0\n62\n" + color +
           "\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n" + endX + "\n21\n5.0\n31\n0.0\n";
}

// The 1-based line of the first occurrence of a line holding exactly this text.
std::size_t lineOf(const std::string& text, const std::string& value)
{
    // The newline on both sides makes the whole line match, so "33" is not found inside "330". The
    // very first line of the text cannot match, as no newline precedes it. Group codes and values
    // are not told apart.
    std::size_t pos = text.find("\n" + value + "\n");
    // Lines count from 1, so 0 can only mean that the value is absent.
    if (pos == std::string::npos)
        return 0;
    // The match starts at the newline that ends the line before, so the newlines up to and
    // including it count the lines above. In "0\nLINE\n" the value LINE matches at index 1, one
    // newline is counted, and the result is 2.
    return std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos) + 1, '\n')) + 1;
}

struct ReadResult {
    // Has no initial value; it means something only once read() has filled the struct.
    Status status;
    std::string error;
    std::unique_ptr<Database> db;
};

// Returns all three results together, so a test can check the message and the absence of a
// database after a failure as well as the status.
ReadResult read(const std::string& text)
{
    ReadResult r;
    r.status = readDrawingFromString(text, r.db, &r.error);
    return r;
}

// Every id the database keeps is unset or names a live object of its kind in it.
void expectIdsHoldTogether(const Database& db)
{
    // These nine tables must exist even when the file had no such table, as must layer 0, the
    // current layer and model space below. For the other ids being unset is also acceptable.
    for (ObjectId t : {db.viewportTable(), db.linetypeTable(), db.layerTable(), db.textStyleTable(), db.viewTable(),
                       db.ucsTable(), db.regAppTable(), db.dimStyleTable(), db.blockTable()})
        EXPECT_NE(get<SymbolTable>(db, t), nullptr);
    EXPECT_NE(get<LayerRecord>(db, db.layerZero()), nullptr);
    EXPECT_NE(get<LayerRecord>(db, db.currentLayer()), nullptr);
    EXPECT_NE(get<BlockTableRecord>(db, db.modelSpace()), nullptr);
    // An id passes when it is null, or when it belongs to this very database and the caller found
    // an object of the expected type behind it. The database check catches an id that still points
    // into some other database.
    auto unsetOr = [&](ObjectId id, bool fits) { EXPECT_TRUE(id.isNull() || (id.database() == &db && fits)); };
    unsetOr(db.namedObjectsDictionary(), get<Dictionary>(db, db.namedObjectsDictionary()) != nullptr);
    unsetOr(db.currentAnnotationScale(), get<AnnotationScale>(db, db.currentAnnotationScale()) != nullptr);
    unsetOr(db.currentMultileaderStyle(), get<MultileaderStyle>(db, db.currentMultileaderStyle()) != nullptr);
    unsetOr(db.currentTextStyle(), get<TextStyleRecord>(db, db.currentTextStyle()) != nullptr);
    unsetOr(db.paperSpace(), get<BlockTableRecord>(db, db.paperSpace()) != nullptr);
    for (ObjectId lt : {db.byLayerLinetype(), db.byBlockLinetype(), db.continuousLinetype()})
        unsetOr(lt, get<LinetypeRecord>(db, lt) != nullptr);
    // Each layer's linetype is checked too, as this reference is resolved from a name and can be
    // left dangling when the tables come in an unusual order.
    for (ObjectId l : get<SymbolTable>(db, db.layerTable())->records())
        unsetOr(get<LayerRecord>(db, l)->linetype(), get<LinetypeRecord>(db, get<LayerRecord>(db, l)->linetype()) != nullptr);
}

// Reads, checks the ids, writes, and reads what was written.
void expectReadsAndRoundTrips(const std::string& text)
{
    // The ASSERT lines end only this helper, not the test that called it, so a loop over cases
    // goes on to the next one after a failure.
    ReadResult r = read(text);
    ASSERT_EQ(r.status, Status::Success) << r.error;
    expectIdsHoldTogether(*r.db);
    std::string written = writeDrawingToString(*r.db);
    ReadResult again = read(written);
    ASSERT_EQ(again.status, Status::Success) << again.error;
    expectIdsHoldTogether(*again.db);
    // The second writing is compared with the first, not with the original text, because the input
    // may lack parts that the writer adds. Equal texts mean that reading back lost and changed
    // nothing that gets written.
    EXPECT_EQ(writeDrawingToString(*again.db), written);
}

// Objects whose class name is an equal text at another address than the class's own
// literal (as happens when the linker does not merge equal literals).
struct TableNamedElsewhere : SymbolTable {
    using SymbolTable::SymbolTable;
    const char* dxfName() const override { return name; }
    // A modifiable array is an object of its own, so its address differs from that of any literal
    // with the same text. Code that compared the pointers would take the two names for different
    // classes.
    static inline char name[] = "TABLE";
};
struct DimStyleNamedElsewhere : DimStyleRecord {
    using DimStyleRecord::DimStyleRecord;
    const char* dxfName() const override { return name; }
    static inline char name[] = "DIMSTYLE";
};
struct ReferenceNamedElsewhere : BlockReference {
    using BlockReference::BlockReference;
    const char* dxfName() const override { return name; }
    static inline char name[] = "INSERT";
};

} // namespace

// ---------------------------------------------------------------- names compared as texts

TEST(DxfWriterNames, ClassNamesCompareAsTextsNotAddresses)
{
    Database db;
    {
        TableNamedElsewhere table(TableKind::Layer);
        DxfOut out(&db);
        table.writeDxf(out);
        // rfind with start 0 can match only at index 0, so this asks whether the buffer begins
        // with the text. Group 2 with the kind of table has to follow directly after the name
        // TABLE.
        EXPECT_EQ(out.buffer().rfind("0\nTABLE\n2\nLAYER\n", 0), 0u) << out.buffer();
    }
    {
        DimStyleNamedElsewhere style(L"VX");
        DxfOut out(&db);
        style.writeDxf(out);
        // The special handle group 105 shows that the writer recognised the class by its name; an
        // ordinary record would have group 5 here.
        EXPECT_EQ(out.buffer().rfind("0\nDIMSTYLE\n105\n", 0), 0u) << out.buffer();
    }
    // A reference with an attribute: the attribute and the end of sequence follow it.
    ObjectId block;
    {
        // The block needs to exist first, as the reference below is constructed with its id.
        SymbolTable* t = nullptr;
        ASSERT_EQ(db.open(db.blockTable(), OpenMode::Write, t), Status::Success);
        auto rec = std::make_unique<BlockTableRecord>(L"ZNACKA");
        // add() takes over the unique_ptr, so the plain pointer is kept beforehand in order to
        // close the record afterwards.
        BlockTableRecord* raw = rec.get();
        ASSERT_EQ(t->add(std::move(rec), &block), Status::Success);
        raw->close();
        t->close();
    }
    BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    auto ref = std::make_unique<ReferenceNamedElsewhere>(Point3d(1, 2, 0), block);
    ReferenceNamedElsewhere* rawRef = ref.get();
    ASSERT_EQ(ms->appendEntity(std::move(ref)), Status::Success);
    ms->close();
    // The attribute is appended once the reference is in model space. Attribute and reference are
    // both closed before the whole database is written.
    auto attr = std::make_unique<Attribute>();
    attr->setTag(L"CISLO");
    attr->setTextString(L"7");
    Attribute* rawAttr = attr.get();
    ASSERT_EQ(rawRef->appendAttribute(std::move(attr)), Status::Success);
    rawAttr->close();
    rawRef->close();
    std::string text = writeDrawingToString(db);
    // The attribute and the SEQEND are searched from this position on, so one standing earlier in
    // the text would not satisfy the checks.
    std::size_t insert = text.find("0\nINSERT\n");
    ASSERT_NE(insert, std::string::npos);
    EXPECT_NE(text.find("0\nATTRIB\n", insert), std::string::npos);
    EXPECT_NE(text.find("0\nSEQEND\n", insert), std::string::npos);
}

// ---------------------------------------------------------------- ids after a read

TEST(DxfReadIds, DrawingsLackingOptionalPartsReadWriteAndReadBack)
{
    // Every case goes through the same path: one line is added to the drawing, and it must then
    // read with sound ids, write, and read back to the same text.
    struct Case {
        const char* what;
        DrawingText drawing;
    };
    std::vector<Case> cases;
    cases.push_back({"complete", DrawingText()});
    {
        DrawingText d;
        d.withObjects = false;
        cases.push_back({"no OBJECTS section", d});
    }
    {
        DrawingText d;
        // The root dictionary is there but empty, so the groups and the scale list are both
        // missing and there is no scale to make current.
        d.objects = "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n";
        cases.push_back({"no scale list", d});
    }
    {
        DrawingText d;
        // The scale list has only 1:1 and 1:500 and no leader style exists, so neither name leads
        // to a record. The ids must come out unset or valid, and the read must still succeed.
        d.header += "9\n$CANNOSCALE\n1\n1:999\n9\n$CMLEADERSTYLE\n2\nNeni\n";
        cases.push_back({"header names records the drawing lacks", d});
    }
    {
        DrawingText d;
        d.withStyleTables = false;
        cases.push_back({"no STYLE, APPID and DIMSTYLE tables", d});
    }
    {
        DrawingText d;
        d.layersBeforeLinetypes = true;
        cases.push_back({"layers before linetypes", d});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const, so the line is added to a copy. Its handle 100 is not used by the
        // fixed records.
        DrawingText d = c.drawing;
        d.entities += colouredLine("100");
        expectReadsAndRoundTrips(d.text());
    }
}

// The standard list holds 1:1 and 1:500. A header that asks for 1:999 must give 1:1, not an unset
// scale and not an error.
TEST(DxfReadIds, ScaleTheHeaderNamesButTheListLacksFallsBackToTheList)
{
    DrawingText d;
    d.header += "9\n$CANNOSCALE\n1\n1:999\n";
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    auto* scale = get<AnnotationScale>(*r.db, r.db->currentAnnotationScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->name(), L"1:1");

    // The counterpart: a name that is in the list must win. Without it, a reader that ignored the
    // header and took 1:1 every time would pass.
    DrawingText named;
    named.header += "9\n$CANNOSCALE\n1\n1:500\n";
    r = read(named.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    ASSERT_NE(get<AnnotationScale>(*r.db, r.db->currentAnnotationScale()), nullptr);
    EXPECT_EQ(get<AnnotationScale>(*r.db, r.db->currentAnnotationScale())->name(), L"1:500");
}

// With the layers first, none of their linetype names can be looked up at the moment the layer is
// read, so the names must be kept until the linetypes are known. One layer names a dashed type,
// one a type that does not exist, and layer 0 names Continuous.
TEST(DxfReadIds, LayersReadBeforeTheirLinetypesKeepThem)
{
    DrawingText d;
    d.layersBeforeLinetypes = true;
    // The pattern has two elements, a dash of 1.0 and a gap of -1.0, which agree with the total
    // length of 2.0 in group 40.
    d.linetypes = "0\nLTYPE\n5\n15\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n"
                  "2\nCARKOVANA\n70\n0\n3\n_ _ _\n72\n65\n73\n2\n40\n2.0\n49\n1.0\n74\n0\n49\n-1.0\n74\n0\n";
    d.layers = "0\nLAYER\n5\n16\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n"
               "2\nVC_KANAL\n70\n0\n62\n3\n6\nCARKOVANA\n"
               "0\nLAYER\n5\n17\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n"
               "2\nBEZ_TYPU\n70\n0\n62\n4\n6\nNENI\n";
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    const Database& db = *r.db;
    auto* layers = get<SymbolTable>(db, db.layerTable());
    auto* kanal = get<LayerRecord>(db, layers->find(L"VC_KANAL"));
    ASSERT_NE(kanal, nullptr);
    ASSERT_NE(get<LinetypeRecord>(db, kanal->linetype()), nullptr);
    EXPECT_EQ(get<LinetypeRecord>(db, kanal->linetype())->name(), L"CARKOVANA");
    // An unknown linetype draws solid, as when the tables come in the usual order.
    auto* bez = get<LayerRecord>(db, layers->find(L"BEZ_TYPU"));
    ASSERT_NE(get<LinetypeRecord>(db, bez->linetype()), nullptr);
    EXPECT_EQ(get<LinetypeRecord>(db, bez->linetype())->name(), L"Continuous");
    // Layer 0 itself was read before Continuous here, so it depends on the late lookup as well.
    EXPECT_EQ(get<LinetypeRecord>(db, get<LayerRecord>(db, db.layerZero())->linetype())->name(), L"Continuous");
}

// ---------------------------------------------------------------- structure

// A dictionary entry that names a record, or a dictionary on its own path, is a damaged
// reference: the entry goes, the dictionaries and their other entries stay, and what is
// written reads back the same.
TEST(DxfReadStructure, DictionaryEntriesThatLoopOrNameRecordsAreDropped)
{
    // The entries go into the root dictionary C. Handle C is that dictionary itself, 10 is layer 0
    // and 90 is the line added to each drawing, so the targets exist but are of the wrong kind or
    // lie on the entry's own path.
    struct Case {
        const char* what;
        std::string entries;  // of the named-object dictionary
        std::string objects;
        // Null when the bad entry is not in the root dictionary. With two dictionaries that
        // contain each other, the root's entry VNEJSI is sound and the bad one lies deeper, so it
        // is checked after the loop.
        const wchar_t* dropped;
        const wchar_t* kept;  // an entry of the named-object dictionary that stays
    };
    const Case cases[] = {
        {"named-object dictionary contains itself", "3\nSAMA\n350\nC\n", "", L"SAMA", L"ACAD_GROUP"},
        {"two dictionaries contain each other", "3\nVNEJSI\n350\n50\n",
         "0\nDICTIONARY\n5\n50\n330\nC\n100\nAcDbDictionary\n281\n1\n3\nVNITRNI\n350\n51\n"
         "0\nDICTIONARY\n5\n51\n330\n50\n100\nAcDbDictionary\n281\n1\n3\nZPET\n350\n50\n",
         nullptr, L"VNEJSI"},
        {"dictionary entry names a layer", "3\nVRSTVA\n350\n10\n", "", L"VRSTVA", L"ACAD_GROUP"},
        {"dictionary entry names a line", "3\nCARA\n350\n90\n", "", L"CARA", L"ACAD_GROUP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingText d;
        d.entities = colouredLine("90");
        d.objects = DrawingText::standardObjects(c.entries, c.objects);
        ReadResult r = read(d.text());
        ASSERT_EQ(r.status, Status::Success) << r.error;
        expectIdsHoldTogether(*r.db);
        const auto* root = get<Dictionary>(*r.db, r.db->namedObjectsDictionary());
        ASSERT_NE(root, nullptr);
        if (c.dropped) {
            EXPECT_TRUE(root->get(c.dropped).isNull());
        }
        EXPECT_FALSE(root->get(c.kept).isNull());
        // Dropping an entry that names the line must not take the line itself out of model space.
        EXPECT_EQ(get<BlockTableRecord>(*r.db, r.db->modelSpace())->entities().size(), 1u);
        const std::string written = writeDrawingToString(*r.db);
        ReadResult again = read(written);
        ASSERT_EQ(again.status, Status::Success) << again.error;
        EXPECT_EQ(writeDrawingToString(*again.db), written);
    }
    // The loop is broken where it closes: the inner dictionary stays, without the entry back.
    DrawingText d;
    // Uses the second case by its index, so the order of the cases matters. The path is C to 50 to
    // 51 and back to 50, and the entry ZPET in 51 is the one that closes it.
    d.objects = DrawingText::standardObjects(cases[1].entries, cases[1].objects);
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    const auto* outer = get<Dictionary>(*r.db, get<Dictionary>(*r.db, r.db->namedObjectsDictionary())->get(L"VNEJSI"));
    ASSERT_NE(outer, nullptr);
    const auto* inner = get<Dictionary>(*r.db, outer->get(L"VNITRNI"));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->get(L"ZPET").isNull());
}

// Unlike a bad dictionary entry, which is dropped, these faults make the whole read fail: the
// message must name the cause and no database may come back.
TEST(DxfReadStructure, DrawingsWhoseTablesOrBlocksLoopOrMixKindsAreRefused)
{
    struct Case {
        const char* what;
        DrawingText drawing;
        const char* message;
    };
    std::vector<Case> cases;
    {
        DrawingText d;
        // The record is well formed in itself; only the table that holds it is wrong. It lands in
        // BLOCK_RECORD because text() puts blockRecords before that table's ENDTAB.
        d.blockRecords = "0\nLAYER\n5\n60\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nCIZI\n70\n0\n";
        cases.push_back({"layer in the block table", d, "záznam LAYER v tabulce BLOCK_RECORD"});
    }
    {
        DrawingText d;
        d.layers = "0\nBLOCK_RECORD\n5\n61\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\nBLOK\n";
        cases.push_back({"block record in the layer table", d, "záznam BLOCK_RECORD v tabulce LAYER"});
    }
    // Adds a block that holds a single insert. The handle is a prefix: "70" makes the record 70,
    // the BLOCK 70A, the INSERT 70B and the ENDBLK 70C, so blocks with different prefixes do not
    // clash. The insert names its block by text in group 2.
    auto blockWithInsert = [](DrawingText& d, const std::string& handle, const std::string& name,
                              const std::string& inserted) {
        d.blockRecords += "0\nBLOCK_RECORD\n5\n" + handle + "\n330\n1\n100\nAcDbSymbolTableRecord\n100\n"
                          "AcDbBlockTableRecord\n2\n" + name + "\n";
        d.blocks += "0\nBLOCK\n5\n" + handle + "A\n330\n" + handle + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" +
                    name + "\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n"
                    "0\nINSERT\n5\n" + handle + "B\n330\n" + handle + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" +
                    inserted + "\n10\n0.0\n20\n0.0\n30\n0.0\n"
                    "0\nENDBLK\n5\n" + handle + "C\n330\n" + handle + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
    };
    {
        DrawingText d;
        blockWithInsert(d, "70", "SAM", "SAM");
        cases.push_back({"block inserts itself", d, "obsahuje sám sebe"});
    }
    {
        DrawingText d;
        // TAM inserts SEM before the contents of SEM have been read. The loop closes only with the
        // second block, so looking at each block alone as it is read would not find it.
        blockWithInsert(d, "70", "TAM", "SEM");
        blockWithInsert(d, "80", "SEM", "TAM");
        cases.push_back({"two blocks insert each other", d, "obsahuje sám sebe"});
    }
    {
        DrawingText d;
        // No user block is involved: the insert lies in model space (owner 1F) and names model
        // space.
        d.entities = "0\nINSERT\n5\n90\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n*Model_Space\n"
                     "10\n0.0\n20\n0.0\n30\n0.0\n";
        cases.push_back({"model space inserts itself", d, "obsahuje sám sebe"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = read(c.drawing.text());
        EXPECT_EQ(r.status, Status::BadDrawingFile);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // A refused drawing must not leave a partly filled database with the caller.
        EXPECT_EQ(r.db, nullptr);
    }
}

// Three tables are squeezed into the place of one: the block table, a second LAYER table, and a
// table of the unknown kind NEZNAMA. The layer DRUHA must join the first layer table, while
// ZTRACENA must vanish with its unknown table although it is a proper layer record.
TEST(DxfReadStructure, SecondTableOfAKindAddsToTheFirstAndUnknownTablesAreDropped)
{
    DrawingText d;
    // The text begins with ENDTAB to close the BLOCK_RECORD table early and ends without one,
    // because text() adds the ENDTAB that closes the last table.
    d.blockRecords = "0\nENDTAB\n0\nTABLE\n2\nLAYER\n5\n62\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
                     "0\nLAYER\n5\n63\n330\n62\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nDRUHA\n70\n0\n62\n2\n"
                     "0\nENDTAB\n0\nTABLE\n2\nNEZNAMA\n5\n64\n330\n0\n70\n1\n"
                     "0\nLAYER\n5\n65\n330\n64\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nZTRACENA\n70\n0\n";
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    auto* layers = get<SymbolTable>(*r.db, r.db->layerTable());
    EXPECT_FALSE(layers->find(L"DRUHA").isNull());
    EXPECT_TRUE(layers->find(L"ZTRACENA").isNull());
    expectReadsAndRoundTrips(d.text());
}

// The layer without a handle is read long before the XRECORD that owns handle 15. If the layer
// simply got a free low number, it could take 15 and the dictionary entry would lead to the wrong
// object. The seed 1000 in the header tells where unused handles begin.
TEST(DxfReadStructure, RecordsWithoutHandlesDoNotTakeHandlesUsedLater)
{
    DrawingText d;
    d.header += "9\n$HANDSEED\n5\n1000\n";
    d.layers = "0\nLAYER\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nBEZ_OZNACENI\n70\n0\n62\n1\n";
    d.objects = DrawingText::standardObjects("3\nVX_NASTAVENI\n350\n15\n",
                                             "0\nXRECORD\n5\n15\n330\nC\n100\nAcDbXrecord\n280\n1\n1\nhodnota\n");
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    auto* nod = get<Dictionary>(*r.db, r.db->namedObjectsDictionary());
    auto* xr = get<Xrecord>(*r.db, nod->get(L"VX_NASTAVENI"));
    ASSERT_NE(xr, nullptr);
    EXPECT_EQ(xr->handle(), Handle(0x15));
    // Handles are hexadecimal, so the seed text 1000 is 0x1000. The layer must get its handle from
    // there upwards.
    EXPECT_GE(get<SymbolTable>(*r.db, r.db->layerTable())->find(L"BEZ_OZNACENI").handle(), Handle(0x1000));
}

// A file cut short after a whole record is refused naming the section and the last line:
// what followed is lost, and a drawing opened from the rest would lose it for good when
// saved. Inside a section the ENDSEC is missing; between sections (after each of the six)
// the end marker EOF.
TEST(DxfReadStructure, AFileCutShortAnywhereIsRefused)
{
    const std::string text = writeDrawingToString(*vxtest::makeFullDrawing());
    // The marker has six characters with its newlines. The scan below relies on the text being
    // whole pairs of lines up to this end.
    ASSERT_EQ(text.compare(text.size() - 6, 6, "0\nEOF\n"), 0);
    struct Pair {
        std::size_t at;
        std::string code, value;
    };
    std::vector<Pair> pairs;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t codeEnd = text.find('\n', at), valueEnd = text.find('\n', codeEnd + 1);
        pairs.push_back({at, text.substr(at, codeEnd - at), text.substr(codeEnd + 1, valueEnd - codeEnd - 1)});
        at = valueEnd + 1;
    }
    std::string section;  // the section open at a record's start, empty between sections
    std::string ended;    // the last section ended
    std::vector<std::string> between;
    bool named = true;
    std::size_t inside = 0;
    // Stops at the first failing cut, since the same fault would probably show again at hundreds
    // of others.
    for (std::size_t i = 0; i < pairs.size() && !HasFailure(); ++i) {
        const Pair& p = pairs[i];
        // Only a group 0 starts a record and is a place to cut. Of the other groups just one
        // matters: the first group 2 after SECTION, which holds the section's name.
        if (p.code != "0") {
            if (!named && p.code == "2")
                section = p.value, named = true;
            continue;
        }
        if (i > 0) {
            SCOPED_TRACE("cut at line " + std::to_string(2 * i + 1));
            const std::string cut = text.substr(0, p.at);
            std::unique_ptr<Database> db;
            std::string error;
            EXPECT_EQ(readDrawingFromString(cut, db, &error), Status::BadDrawingFile);
            EXPECT_FALSE(db);
            const std::string end = "soubor končí na řádku " + std::to_string(2 * i);
            if (section.empty()) {
                EXPECT_EQ(error, end + " za sekcí " + ended + " (chybí EOF), výkres není celý");
                between.push_back(ended);
            } else if (error.rfind("soubor končí", 0) == 0) {
                EXPECT_EQ(error, end + " uprostřed sekce " + section + " (chybí ENDSEC), výkres není celý");
                ++inside;
            } else {
                // A record whose parts the cut took (a mesh's vertices) is damaged already.
                EXPECT_NE(error.find("na řádku"), std::string::npos) << error;
            }
        }
        // The state changes only after the check, so a cut right before ENDSEC still counts as
        // inside the section, and a cut right before the next SECTION or EOF counts as between
        // sections.
        if (p.value == "ENDSEC")
            ended = section, section.clear();
        if (p.value == "SECTION")
            named = false;
    }
    // Guards the loop itself: without a lower limit the test would pass even if hardly any cut had
    // fallen inside a section.
    EXPECT_GT(inside, 100u);
    EXPECT_EQ(between, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
    std::unique_ptr<Database> whole;
    // The uncut text must read, so the refusals above come from the cutting and not from the
    // drawing.
    EXPECT_EQ(readDrawingFromString(text, whole), Status::Success);
}

// The text entity names the style Standard, which this file does not define. The insert must still
// bring both entities over, and the target must hold together when written and read back.
TEST(InsertBlock, DrawingWithoutStyleTablesBecomesABlock)
{
    vxtest::TempDir dir;
    DrawingText d;
    d.withStyleTables = false;
    d.entities = colouredLine("100") +
                 "0\nTEXT\n5\n101\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n0.0\n20\n0.0\n30\n0.0\n40\n2.5\n"
                 "1\nPOPIS\n7\nStandard\n100\nAcDbText\n";
    // Spaces and accented letters in the name also take the path through the file functions.
    auto file = os::joinPath(dir.path(), std::wstring(L"výkres bez stylů") + kDrawingExtension);
    vxtest::writeFile(file, d.text());
    Database target;
    ObjectId block;
    ASSERT_EQ(insertBlockFromFile(target, L"BEZ_STYLU", file, &block), Status::Success);
    auto* b = get<BlockTableRecord>(target, block);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->entities().size(), 2u);
    expectReadsAndRoundTrips(writeDrawingToString(target));
}

TEST(InsertBlock, SourceWhoseBlockContainsItselfIsRefused)
{
    // The looping block is built in memory, because a file that holds one is already refused by
    // the reader and would never get as far as insertAsBlock.
    Database source;
    ObjectId loop;
    {
        SymbolTable* t = nullptr;
        ASSERT_EQ(source.open(source.blockTable(), OpenMode::Write, t), Status::Success);
        auto rec = std::make_unique<BlockTableRecord>(L"SMYCKA");
        BlockTableRecord* raw = rec.get();
        // The id comes back from add() and is then used for a reference inside the same block,
        // which makes the block contain itself.
        ASSERT_EQ(t->add(std::move(rec), &loop), Status::Success);
        t->close();
        ASSERT_EQ(raw->appendEntity(std::make_unique<BlockReference>(Point3d(), loop)), Status::Success);
        raw->close();
    }
    Database target;
    EXPECT_EQ(insertAsBlock(target, L"SMYCKA", source), Status::InvalidInput);
    // The refusal must leave the target as it was, without an empty or half copied block under the
    // name.
    EXPECT_FALSE(get<SymbolTable>(target, target.blockTable())->has(L"SMYCKA"));
}

// ---------------------------------------------------------------- sizes taken from the file

TEST(DxfReadBounds, CountsLargerThanTheFileAreErrorsNotAllocationsOrLoops)
{
    // The row count goes in group 91 and the column count in 92, independent of the cells that
    // follow, so the counts can promise far more than the file holds.
    auto table = [](const std::string& rows, const std::string& cols, const std::string& cells) {
        return "0\nACAD_TABLE\n5\n200\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n10\n0.0\n20\n0.0\n30\n0.0\n"
               "100\nAcDbTable\n280\n0\n11\n1.0\n21\n0.0\n31\n0.0\n90\n22\n91\n" +
               rows + "\n92\n" + cols + "\n93\n0\n94\n0\n95\n0\n96\n0\n" + cells;
    };
    // Width and height are the merge sizes in groups 175 and 176. Two sizes of 2000000000 each fit
    // in 32 bits, but their product of 4 * 10^18 does not. In the overlap case the first cell
    // covers the whole 2 by 2 table and the second claims two of the same cells again.
    auto cell = [](const std::string& width, const std::string& height) {
        return "171\n1\n172\n0\n173\n1\n174\n0\n175\n" + width + "\n176\n" + height + "\n91\n0\n178\n0\n145\n0.0\n170\n4\n"
               "140\n2.5\n7\n\n1\nA\n";
    };
    // Three vertices are always present, whatever count is given. The face list is flat: a corner
    // count and then that many vertex indexes from 0, so 3, 0, 1, 2 is one triangle of 4 items,
    // and index 33 is beyond the last vertex, 2.
    auto mesh = [](const std::string& vertices, const std::string& faceItems, const std::string& faces) {
        return "0\nMESH\n5\n300\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n" + vertices +
               "\n10\n0.0\n20\n0.0\n30\n0.0\n10\n1.0\n20\n0.0\n30\n0.0\n10\n0.0\n20\n1.0\n30\n0.0\n93\n" + faceItems +
               "\n" + faces + "94\n0\n95\n0\n90\n0\n";
    };
    // Face corners count vertices from 1, and a minus sign only marks an edge as invisible. With
    // one vertex, -1 is therefore valid and used in the good drawing below, while -9 means vertex
    // 9, which does not exist.
    auto polyface = [](const std::string& corner) {
        return "0\nPOLYLINE\n5\n400\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyFaceMesh\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
               "70\n64\n71\n1\n72\n1\n"
               "0\nVERTEX\n5\n401\n330\n400\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n"
               "10\n0.0\n20\n0.0\n30\n0.0\n70\n192\n"
               "0\nVERTEX\n5\n402\n330\n400\n100\nAcDbEntity\n8\n0\n100\nAcDbFaceRecord\n10\n0.0\n20\n0.0\n30\n0.0\n"
               "70\n128\n71\n1\n72\n" + corner + "\n73\n1\n"
               "0\nSEQEND\n5\n403\n330\n400\n100\nAcDbEntity\n8\n0\n";
    };
    // A polygon mesh of m by n with the given number of vertices.
    auto polygonMesh = [](const std::string& m, const std::string& n, int vertices) {
        std::string text = "0\nPOLYLINE\n5\n500\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbPolygonMesh\n66\n1\n"
                           "10\n0.0\n20\n0.0\n30\n0.0\n70\n16\n71\n" + m + "\n72\n" + n + "\n";
        for (int i = 0; i < vertices; ++i)
            text += "0\nVERTEX\n5\n" + std::to_string(510 + i) + "\n330\n500\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n"
                    "100\nAcDbPolygonMeshVertex\n10\n" + std::to_string(i) + ".0\n20\n0.0\n30\n0.0\n70\n64\n";
        return text + "0\nSEQEND\n5\n5FF\n330\n500\n100\nAcDbEntity\n8\n0\n";
    };
    struct Case {
        const char* what;
        std::string entities;
        // Empty where the message is not tied to one particular line; then only its wording is
        // checked.
        std::string badValue;  // the line the message names holds this
        const char* message;
    };
    const Case cases[] = {
        {"table of 40000 by 40000 cells", table("40000", "40000", cell("1", "1")), "40000", "nevejde"},
        {"negative row count", table("-2", "1", cell("1", "1")), "-2", "nevejde"},
        {"cell merged 2000000000 by 2000000000", table("1", "1", cell("2000000000", "2000000000")), "2000000000",
         "sahá mimo tabulku"},
        {"merges that overlap", table("2", "2", cell("2", "2") + cell("1", "2") + cell("1", "1") + cell("1", "1")), "",
         "překrývají"},
        {"mesh of 10^18 vertices", mesh("1000000000000000000", "4", "90\n3\n90\n0\n90\n1\n90\n2\n"),
         "1000000000000000000", "nevejde"},
        {"mesh face list of 10^18 items", mesh("3", "1000000000000000000", "90\n3\n90\n0\n90\n1\n90\n2\n"),
         "1000000000000000000", "nevejde"},
        {"mesh face of 10^18 corners", mesh("3", "4", "90\n1000000000000000000\n90\n0\n90\n1\n90\n2\n"),
         "1000000000000000000", "nevejde"},
        {"mesh face naming a missing vertex", mesh("3", "4", "90\n3\n90\n0\n90\n1\n90\n33\n"), "33", "neukazuje na žádný vrchol"},
        {"polyface face naming a missing vertex", polyface("-9"), "-9", "neukazuje na žádný vrchol"},
        {"polygon mesh of 3 by 3 with 4 vertices", polygonMesh("3", "3", 4), "", "počtem vrcholů 4"},
        {"polygon mesh of 0 by 2 with no vertices", polygonMesh("0", "2", 0), "", "počtem vrcholů 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingText d;
        d.entities = c.entities;
        std::string text = d.text();
        // Building the text is outside the measured time. Five seconds is generous for such small
        // files and is exceeded only by a loop that follows the false count.
        auto start = std::chrono::steady_clock::now();
        ReadResult r;
        // An allocation of the promised size would typically throw, and this turns it into a plain
        // failure of the case.
        ASSERT_NO_THROW(r = read(text));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(r.status, Status::BadDrawingFile);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        if (!c.badValue.empty()) {
            EXPECT_NE(r.error.find("na řádku " + std::to_string(lineOf(text, c.badValue))), std::string::npos) << r.error;
        }
    }
    // Within bounds the same records read.
    DrawingText fine;
    // The same builders with counts that match their contents, so the refusals above are due to
    // the values alone. The handles of the four entities do not overlap, so they fit in one
    // drawing. The cell merged 2 by 1 covers its right neighbour, which claims only itself and so
    // causes no overlap.
    fine.entities = table("2", "2", cell("2", "1") + cell("1", "1") + cell("1", "1") + cell("1", "1")) +
                    mesh("3", "4", "90\n3\n90\n0\n90\n1\n90\n2\n") + polyface("-1") + polygonMesh("2", "2", 4);
    expectReadsAndRoundTrips(fine.text());
}

TEST(DxfReadBounds, FileAboveTheSizeLimitIsRefusedBeforeItIsRead)
{
    // A sparse file: no disk taken, and never read.
    vxtest::TempDir dir;
    auto file = os::joinPath(dir.path(), std::wstring(L"obří výkres") + kDrawingExtension);
    // The file must exist before it can be resized. The few bytes written are a proper beginning,
    // so the contents give no other reason to refuse it.
    vxtest::writeFile(file, "0\nSECTION\n");
    std::error_code ec;
    // One byte more than 4 GiB, 4294967297 in all. The error code version keeps a file system that
    // cannot hold such a file from throwing; the assertion below reports it instead.
    std::filesystem::resize_file(file, (std::uintmax_t(1) << 32) + 1, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::unique_ptr<Database> db;
    std::string error;
    EXPECT_EQ(readDrawing(file, db, &error), Status::BadDrawingFile);
    EXPECT_NE(error.find("příliš velký"), std::string::npos) << error;
    EXPECT_EQ(db, nullptr);
}

// The handle 3FFFFFF is 67108863 in decimal. An array indexed by handle with 8 bytes a slot would
// take 512 MiB for this one line, so the limit of 16 MiB below tells such a store from one that
// grows with the number of objects.
TEST(DxfReadBounds, LoneLargeHandleAllocatesInProportionToTheFile)
{
    DrawingText d;
    d.entities = colouredLine("3FFFFFF");
    std::string text = d.text();
    auto held = [] {
        // Large blocks are mapped separately and appear only in hblkhd, smaller ones in uordblks,
        // so the sum is needed to see a big array.
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    // Taken after the text is built, so the text is not part of the difference. The database in r
    // is still alive at the second measurement and is what gets counted.
    std::size_t before = held();
    ReadResult r = read(text);
    [[maybe_unused]] std::size_t grown = held() - before;
    ASSERT_EQ(r.status, Status::Success) << r.error;
    EXPECT_EQ(r.db->idFromHandle(0x3FFFFFF).isValid(), true);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator is not the one mallinfo2 sees
    EXPECT_LT(grown, std::size_t(16) << 20) << "bytes held after reading " << text.size() << " bytes";
#endif
    // New objects get handles above it, and handles near the top are refused.
    EXPECT_GT(r.db->handleSeed(), Handle(0x3FFFFFF));
    // The first value is one above the largest handle allowed, the second is the largest 64-bit
    // number, and the third has 17 digits and no longer fits in 64 bits.
    for (const char* handle : {"4000000000000000", "FFFFFFFFFFFFFFFF", "1FFFFFFFFFFFFFFFF"}) {
        SCOPED_TRACE(handle);
        DrawingText big;
        big.entities = colouredLine(handle);
        ReadResult bad = read(big.text());
        EXPECT_EQ(bad.status, Status::BadDrawingFile);
        EXPECT_NE(bad.error.find("identifikátor objektu mimo rozsah"), std::string::npos) << bad.error;
    }
    DrawingText seed;
    // The seed is held to the same limit, as new handles are given out from it and would soon run
    // past the top.
    seed.header += "9\n$HANDSEED\n5\nFFFFFFFFFFFFFFFF\n";
    EXPECT_EQ(read(seed.text()).status, Status::BadDrawingFile);
}

// ---------------------------------------------------------------- numbers

TEST(DxfReadNumbers, MalformedOrOutOfRangeValuesAreErrorsNamingTheirLine)
{
    struct Case {
        const char* color;
        const char* endX;
        const char* message;
    };
    // Each row spoils just one of the two values. "Not a number" and "out of range" are different
    // messages: 12abc is the first kind, while 300 is a whole number but beyond the colour
    // indexes, which end at 256. The texts nan and inf are accepted by strtod, so they need a
    // check of their own.
    const Case cases[] = {
        {".1e300", "10.0", "není celé číslo"},
        {"1e300", "10.0", "není celé číslo"},
        {"12abc", "10.0", "není celé číslo"},
        {"-9223372036854775808", "10.0", "mimo rozsah"},
        {"99999999999999999999", "10.0", "mimo rozsah"},
        {"40000", "10.0", "mimo rozsah"},
        {"300", "10.0", "mimo rozsah"},
        {"", "10.0", "není celé číslo"},
        {"+-3", "10.0", "není celé číslo"},
        {"0x10", "10.0", "není celé číslo"},
        {"1", "1.5x", "není číslo"},
        {"1", "nan", "mimo rozsah"},
        {"1", "inf", "mimo rozsah"},
        {"1", "1e999", "mimo rozsah"},
        {"1", "", "není číslo"},
        {"1", "1,5", "není číslo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.color) + " / " + c.endX);
        DrawingText d;
        // A sound line comes first, so the message must point at the second line's value and not
        // merely at the first LINE in the file.
        d.entities = colouredLine("100") + colouredLine("101", c.color, c.endX);
        std::string text = d.text();
        // The value's line: the colour or the end x of the second line (lines after its handle).
        std::size_t lineNo = lineOf(text, "101") + (std::string(c.color) == "1" ? 18 : 8);
        ReadResult r = read(text);
        EXPECT_EQ(r.status, Status::BadDrawingFile);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("na řádku " + std::to_string(lineNo)), std::string::npos) << r.error;
    }
}

// The forms that must not be mistaken for damage: blanks around the value, a plus sign, an
// exponent, and a point with no digit before or after it. The checks below follow the order of the
// four lines.
TEST(DxfReadNumbers, BlanksSignsAndUsualFormsAreAccepted)
{
    DrawingText d;
    d.entities = colouredLine("100", "  +3 ", " -1.5e2 ") + colouredLine("101", "\t256", "+.25") + colouredLine("102", "-7", "5.") +
                 colouredLine("103", "0", "1e-320");
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    const auto* ms = get<BlockTableRecord>(*r.db, r.db->modelSpace());
    std::vector<const Line*> lines;
    for (ObjectId id : ms->entities())
        lines.push_back(get<Line>(*r.db, id));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->color(), Color::fromIndex(3));
    EXPECT_DOUBLE_EQ(lines[0]->endPoint().x, -150.0);
    // 256 and 0 are not real colours but mean by layer and by block; -7 reads as colour 7, so the
    // sign is dropped.
    EXPECT_TRUE(lines[1]->color().isByLayer());
    EXPECT_DOUBLE_EQ(lines[1]->endPoint().x, 0.25);
    EXPECT_EQ(lines[2]->color(), Color::fromIndex(7));
    EXPECT_DOUBLE_EQ(lines[2]->endPoint().x, 5.0);
    EXPECT_TRUE(lines[3]->color().isByBlock());
    // 1e-320 is below the smallest normal double of about 2.2e-308. Either a tiny positive number
    // or zero will do, but the value must not be refused as out of range the way 1e999 is.
    EXPECT_GE(lines[3]->endPoint().x, 0.0);
    EXPECT_LT(lines[3]->endPoint().x, 1e-300);
}

// Every decimal, short or long, signed or not, reads as the very double the C library
// makes of it: the short forms take a quicker way that must agree bit for bit.
TEST(DxfReadNumbers, DecimalsReadAsTheLibraryReadsThem)
{
    // Chosen around the limits of a quick conversion: both signs of zero, 15 against 16 digits,
    // and values that need careful rounding. From 2^52 on, neighbouring doubles are 1 apart, so
    // 4503599627370497.5 lies exactly between two of them and must round to the even one,
    // 4503599627370498.
    std::vector<std::string> values = {"0",         "-0",       "0.0",          "-0.0",
                                       "1.",        "745012.5", "-745012.125",  "0.1",
                                       "0.3",       "2.675",    "999999999999999", "9999999999999999",
                                       "0.000000000000001", "0.0000000000000001", "123456789012.345",
                                       "1234567890123.456", "4503599627370497.5", "1e5", "-2.5E-3", "+7.25"};
    // A fixed start value gives the same sequence on every run, so a failing value can be found
    // again.
    std::uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // One to 18 digits, so the values fall on both sides of 2^53, which has 16 digits and is
        // where whole numbers stop being exact in a double.
        const int digits = 1 + int(next() % 18);
        std::string v = next() % 2 ? "-" : "";
        std::string number;
        for (int k = 0; k < digits; ++k)
            number += char('0' + next() % 10);
        // The position runs from 0 to the number of digits, and at either end no point is
        // inserted. The digits 12345 with position 2 give 12.345, with position 0 or 5 they stay a
        // whole number.
        const std::size_t point = next() % (number.size() + 1);
        if (point < number.size() && point > 0)
            number.insert(point, ".");
        values.push_back(v + number);
    }
    for (const std::string& v : values) {
        const DxfTag tag{10, v};
        const double expected = std::strtod(v.c_str(), nullptr);
        const double got = DxfRecord::toReal(tag);
        // Compares the bytes because == takes 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << v << " gave " << got;
    }
}

// Blanks around the digits and leading zeros are allowed, so the limit applies to the value and
// not to the length of the text. Signs, a 0x prefix and blanks between digits are refused,
// although library functions such as strtoull accept some of them.
TEST(DxfReadNumbers, HandlesAreHexadecimalDigitsUpToTheLargestAFileMayHold)
{
    const struct {
        const char* text;
        bool ok;
        Handle handle;
    } cases[] = {
        {"0", true, 0},
        {"1A", true, 0x1A},
        {"  ff\t", true, 0xFF},
        {"00000000000000000000002B", true, 0x2B},  // leading zeros beyond 16 digits
        {"3FFFFFFFFFFFFFFF", true, kMaxFileHandle},
        {"4000000000000000", false, 0},
        {"FFFFFFFFFFFFFFFF", false, 0},
        {"10000000000000000", false, 0},  // 17 digits
        {"", false, 0},
        {"  ", false, 0},
        {"1G", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"1 2", false, 0},
        {"0x1A", false, 0},
    };
    for (const auto& c : cases) {
        // A recognisable value that no row expects. After a refusal it must still be there, so
        // callers can rely on parseHandle leaving their variable alone when it returns false.
        Handle h = 12345;
        EXPECT_EQ(DxfRecord::parseHandle(c.text, h), c.ok) << c.text;
        EXPECT_EQ(h, c.ok ? c.handle : Handle(12345)) << c.text;
    }
}

// A record's own handle and the header values are not optional the way references are, so bad ones
// fail the whole read. The units value 4294967296 is 2^32, which would turn into 0 if it were
// simply cut to 32 bits.
TEST(DxfReadNumbers, MalformedHandlesAndHeaderValuesAreErrors)
{
    struct Case {
        const char* what;
        std::string header;
        std::string entities;
        const char* message;
    };
    const Case cases[] = {
        {"handle with a stray letter", "", colouredLine("10G"), "není identifikátor objektu"},
        {"empty handle", "", colouredLine(""), "není identifikátor objektu"},
        {"units in words", "9\n$INSUNITS\n70\nmm\n", "", "není celé číslo"},
        {"units beyond an int", "9\n$INSUNITS\n70\n4294967296\n", "", "mimo rozsah"},
        {"scale not finite", "9\n$LTSCALE\n40\ninf\n", "", "mimo rozsah"},
        {"seed not hexadecimal", "9\n$HANDSEED\n5\n-1\n", "", "není identifikátor objektu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingText d;
        d.header += c.header;
        d.entities = c.entities;
        ReadResult r = read(d.text());
        EXPECT_EQ(r.status, Status::BadDrawingFile);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("na řádku "), std::string::npos) << r.error;
    }
}

// ---------------------------------------------------------------- references

// A reference group whose value is no handle (some programs write a name there) or a
// handle beyond the range is a damaged reference: the record stays, the reference is
// dropped (or found by name where the group means a named record), and the drawing
// reads, writes, and reads back to the same text.
TEST(DxfReadReferences, ReferencesThatAreNoHandleAreDroppedAndTheRecordsKept)
{
    // The line is split in two so that a case can put its own owner, reactor or dictionary groups
    // between the handle and the entity data, which is where they belong.
    const std::string lineHead = "0\nLINE\n5\n90\n";
    const std::string lineBody = "100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n1.0\n31\n0.0\n";
    struct Case {
        const char* what;
        std::string entities;
        std::string dimStyleGroups;
        std::string extraEntries;  // of the named-object dictionary
        // One where the case adds an entity. It stays in model space even when its owner group is
        // useless, because a damaged reference must not cost the entity itself.
        std::size_t entitiesKept;
    };
    const Case cases[] = {
        {"owner of a line", lineHead + "330\nvlastnik\n" + lineBody, "", "", 1},
        {"owner beyond the handle range", lineHead + "330\n1FFFFFFFFFFFFFFFFF\n" + lineBody, "", "", 1},
        {"reactor", lineHead + "102\n{ACAD_REACTORS\n330\nnekdo\n102\n}\n330\n1F\n" + lineBody, "", "", 1},
        {"extension dictionary", lineHead + "102\n{ACAD_XDICTIONARY\n360\nslovnik\n102\n}\n330\n1F\n" + lineBody, "",
         "", 1},
        {"handle in xdata", lineHead + "330\n1F\n" + lineBody + "1001\nACAD\n1005\nnekdo\n", "", "", 1},
        {"boundary of a hatch",
         "0\nHATCH\n5\n90\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0.0\n20\n0.0\n30\n0.0\n"
         "210\n0.0\n220\n0.0\n230\n1.0\n2\nSOLID\n70\n1\n71\n1\n91\n1\n92\n1\n93\n1\n72\n1\n"
         "10\n0.0\n20\n0.0\n11\n1.0\n21\n0.0\n97\n1\n330\nhranice\n75\n0\n76\n1\n98\n0\n",
         "", "", 1},
        {"text style of a dimension style by name", "", "340\nStandard\n", "", 0},
        {"arrow block of a dimension style left empty", "", "341\n\n342\n\n", "", 0},
        {"dictionary entry", "", "", "3\nCIZI\n350\nnekdo\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingText d;
        d.entities = c.entities;
        d.dimStyleGroups = c.dimStyleGroups;
        d.objects = DrawingText::standardObjects(c.extraEntries);
        ReadResult r = read(d.text());
        ASSERT_EQ(r.status, Status::Success) << r.error;
        expectIdsHoldTogether(*r.db);
        EXPECT_EQ(get<BlockTableRecord>(*r.db, r.db->modelSpace())->entities().size(), c.entitiesKept);
        const std::string written = writeDrawingToString(*r.db);
        // The damaged values must not reach the output. The words are searched as whole lines, so
        // the same letters inside another value do not count.
        for (const char* bad : {"\nvlastnik\n", "\nnekdo\n", "\nslovnik\n", "\nhranice\n", "1FFFFFFFFFFFFFFFFF"})
            EXPECT_EQ(written.find(bad), std::string::npos) << bad;
        ReadResult again = read(written);
        ASSERT_EQ(again.status, Status::Success) << again.error;
        EXPECT_EQ(writeDrawingToString(*again.db), written);
    }
    // The name finds the text style the group means.
    DrawingText d;
    // Group 340 should hold the handle of the text style. Here it holds the name Standard, and the
    // dimension style must end up with the id of that very record, not just with some valid one.
    d.dimStyleGroups = "340\nStandard\n";
    ReadResult r = read(d.text());
    ASSERT_EQ(r.status, Status::Success) << r.error;
    const auto* dimStyle = get<DimStyleRecord>(*r.db, findRecord(*r.db, r.db->dimStyleTable(), L"Standard"));
    ASSERT_NE(dimStyle, nullptr);
    EXPECT_EQ(dimStyle->id(DimVar::DIMTXSTY), findRecord(*r.db, r.db->textStyleTable(), L"Standard"));
}

// ---------------------------------------------------------------- time

TEST(DxfReadTime, ManyLayersAndEntitiesReadInTimeInProportion)
{
    // n layers and n lines, each line on another layer: reading must not compare every
    // name with every record.
    auto drawing = [](int n) {
        // Layers and lines grow together, so a search through all layers for each line would take
        // n * n steps. The lines write the layer names in small letters and in reverse order, so
        // the lookup has to ignore case and cannot profit from the layers' order.
        DrawingText d;
        d.header += "9\n$HANDSEED\n5\n1000\n";  // the records without handles get theirs above it
        for (int i = 0; i < n; ++i)
            d.layers += "0\nLAYER\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nVRSTVA_" + std::to_string(i) +
                        "\n70\n0\n62\n7\n6\nContinuous\n";
        for (int i = 0; i < n; ++i)
            d.entities += "0\nLINE\n100\nAcDbEntity\n8\nvrstva_" + std::to_string(n - 1 - i) +
                          "\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n1.0\n31\n0.0\n";
        return d.text();
    };
    auto fastest = [](const std::string& text) {
        double best = 1e9;
        // The best of three runs counts, as other work on the machine can only make a run slower.
        // The time is taken while r is still alive, so freeing the database is not included.
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            ReadResult r = read(text);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            EXPECT_EQ(r.status, Status::Success) << r.error;
        }
        return best;
    };
    double small = fastest(drawing(4000));
    double large = fastest(drawing(16000));
    // Four times the input takes about 4 times as long when the time is in proportion and about 16
    // times when it is quadratic. The limit of 10 lies between the two and leaves room for noise.
    EXPECT_LT(large, 10 * small) << small << " s for 4000, " << large << " s for 16000";
}
