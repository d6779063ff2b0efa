// Multi-line attributes and definitions in drawing files: their text as the embedded object
// after the attribute's groups, the single-line value beside it, what comes back, what
// another program and earlier versions of ours wrote, and what an independent reader sees.
#include "DrawingFixture.h"
#include "DxfPairs.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "support/BuildPaths.h"

using namespace cad;
using vxtest::DxfPairs;
using vxtest::get;

namespace {

// The groups of an object's record from its text subclass on.
DxfPairs textGroups(const Database& db, const Object& o)
{
    DxfOut out(&db);
    o.writeDxf(out);
    DxfPairs all = vxtest::dxfPairs(std::string(out.buffer()));
    auto from = std::find(all.begin(), all.end(), std::pair<std::string, std::string>("100", "AcDbText"));
    return DxfPairs(from, all.end());
}

std::string styleName(const Database& db)
{
    const auto* s = dynamic_cast<const SymbolTableRecord*>(db.peek(db.currentTextStyle()));
    return s ? os::toUtf8(s->name()) : std::string();
}

template <class T>
void setUp(T& t, const Database& db, const std::wstring& contents, int attachment, double width)
{
    t.setTag(L"CUT_POPIS_TR");
    t.setPosition(Point3d(10, 20, 0));
    t.setHeight(2.5);
    t.setTextStyle(db.currentTextStyle());
    t.setTextString(contents);
    MultilineText m;
    m.contents = contents;
    m.location = Point3d(10, 20, 0);
    m.attachment = attachment;
    m.width = width;
    t.setMultilineText(m);
}

// A block POPIS with a multi-line definition and a reference to it whose attribute is
// multi-line; the ids of the definition and the attribute.
struct Labelled {
    std::unique_ptr<Database> db = std::make_unique<Database>();
    ObjectId definition, attribute, reference;
};

Labelled labelledDrawing(const std::wstring& contents)
{
    Labelled l;
    Database& db = *l.db;
    SymbolTable* blocks = nullptr;
    EXPECT_EQ(db.open(db.blockTable(), OpenMode::Write, blocks), Status::Success);
    auto block = std::make_unique<BlockTableRecord>(L"POPIS");
    BlockTableRecord* rawBlock = block.get();
    ObjectId blockId;
    EXPECT_EQ(blocks->add(std::move(block), &blockId), Status::Success);
    blocks->close();
    auto def = std::make_unique<AttributeDefinition>();
    setUp(*def, db, L"Materiál\nDN", MText::MiddleCenter, 12.0);
    def->setPrompt(L"Popis úseku");
    AttributeDefinition* rawDef = def.get();
    EXPECT_EQ(rawBlock->appendEntity(std::move(def), &l.definition), Status::Success);
    rawDef->close();
    rawBlock->close();

    BlockTableRecord* ms = nullptr;
    EXPECT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    auto ref = std::make_unique<BlockReference>(Point3d(0, 0, 0), blockId);
    BlockReference* r = ref.get();
    EXPECT_EQ(ms->appendEntity(std::move(ref), &l.reference), Status::Success);
    ms->close();
    auto a = std::make_unique<Attribute>();
    const auto* d = get<AttributeDefinition>(db, l.definition);
    EXPECT_EQ(a->setFromDefinition(*d, r->blockTransform()), Status::Success);
    a->setTextString(contents);
    MultilineText m = d->multilineText();
    m.contents = contents;
    m.attachment = MText::BottomLeft;
    a->setMultilineText(m);
    Attribute* rawAttribute = a.get();
    EXPECT_EQ(r->appendAttribute(std::move(a), &l.attribute), Status::Success);
    rawAttribute->close();
    r->close();
    return l;
}

// The attribute of the first reference in model space.
const Attribute* firstAttribute(const Database& db)
{
    for (ObjectId id : get<BlockTableRecord>(db, db.modelSpace())->entities())
        if (const auto* r = dynamic_cast<const BlockReference*>(db.peek(id)); r && !r->attributes().empty())
            return get<Attribute>(db, r->attributes().front());
    return nullptr;
}
const AttributeDefinition* firstDefinition(const Database& db, const wchar_t* block)
{
    const auto* b = get<BlockTableRecord>(db, vxtest::findRecord(db, db.blockTable(), block));
    if (!b)
        return nullptr;
    for (ObjectId id : b->entities())
        if (const auto* d = dynamic_cast<const AttributeDefinition*>(db.peek(id)))
            return d;
    return nullptr;
}

} // namespace

// The groups as the format has them: the single-line value (group 1) holds the lines
// joined by "\P", no control character; after the attribute's own groups its kind (2, a
// definition 4), the alignment point again, then the embedded mtext: location, height,
// width, defined height, attachment, direction of flow, the text in 250-character chunks
// with "\P" between lines, style, x-axis and line spacing.
TEST(MultilineAttribute, WrittenGroupsAreTheFormatsEmbeddedText)
{
    Database db;
    const std::string style = styleName(db);
    ASSERT_FALSE(style.empty());
    const std::wstring longLine(300, L'x');
    struct Case {
        const char* name;
        bool definition;
        std::wstring contents;
        int attachment;
        double width;
        DxfPairs text;  // groups 3 and 1 of the embedded text
        std::string single;
    };
    const Case cases[] = {
        {"two lines", false, L"Kamenina - DN 300\n30.0 m", 1, 0.0, {{"1", "Kamenina - DN 300\\P30.0 m"}},
         "Kamenina - DN 300\\P30.0 m"},
        {"definition, Czech, \\P kept, caret", true, L"Šachta\\PŠ1\n2^3", 5, 12.5, {{"1", "Šachta\\PŠ1\\P2^ 3"}},
         "Šachta\\PŠ1\\P2^ 3"},
        {"escaped backslash, CRLF", false, L"a\\\\P\r\nb", 7, 0.0, {{"1", "a\\\\P\\Pb"}}, "a\\\\P\\Pb"},
        {"long line in chunks", false, longLine + L"\ny", 1, 0.0,
         {{"3", std::string(250, 'x')}, {"1", std::string(50, 'x') + "\\Py"}}, std::string(300, 'x') + "\\Py"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Text> t;
        if (c.definition) {
            auto d = std::make_unique<AttributeDefinition>();
            setUp(*d, db, c.contents, c.attachment, c.width);
            d->setPrompt(L"Popis");
            t = std::move(d);
        } else {
            auto a = std::make_unique<Attribute>();
            setUp(*a, db, c.contents, c.attachment, c.width);
            t = std::move(a);
        }
        DxfPairs expected = {{"100", "AcDbText"}, {"10", "10.0"}, {"20", "20.0"}, {"30", "0.0"}, {"40", "2.5"},
                             {"1", c.single}, {"7", style}};
        expected.push_back({"100", c.definition ? "AcDbAttributeDefinition" : "AcDbAttribute"});
        expected.push_back({"280", "0"});
        if (c.definition)
            expected.push_back({"3", "Popis"});
        const DxfPairs tail = {{"2", "CUT_POPIS_TR"}, {"70", "0"}, {"71", c.definition ? "4" : "2"}, {"72", "0"},
                               {"11", "10.0"}, {"21", "20.0"}, {"31", "0.0"}, {"101", "Embedded Object"},
                               {"10", "10.0"}, {"20", "20.0"}, {"30", "0.0"}, {"40", "2.5"},
                               {"41", c.width == 0.0 ? "0.0" : "12.5"}, {"46", "0.0"},
                               {"71", std::to_string(c.attachment)}, {"72", "1"}};
        expected.insert(expected.end(), tail.begin(), tail.end());
        expected.insert(expected.end(), c.text.begin(), c.text.end());
        const DxfPairs end = {{"7", style}, {"11", "1.0"}, {"21", "0.0"}, {"31", "0.0"}, {"73", "1"}, {"44", "1.0"}};
        expected.insert(expected.end(), end.begin(), end.end());
        const DxfPairs written = textGroups(db, *t);
        EXPECT_EQ(written, expected) << vxtest::dxfText(written);
        for (const auto& [code, value] : written)
            for (char ch : value)
                EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << "control character in group " << code;
    }
}

// The x-axis of the embedded text follows the rotation, in the world: a label turned by a
// quarter turn points up the y axis.
TEST(MultilineAttribute, TheEmbeddedXAxisFollowsTheRotation)
{
    Database db;
    Attribute a;
    setUp(a, db, L"a\nb", 1, 0.0);
    a.setRotation(kPi / 2.0);
    const DxfPairs written = textGroups(db, a);
    auto embedded = std::find(written.begin(), written.end(), std::pair<std::string, std::string>("101", "Embedded Object"));
    ASSERT_NE(embedded, written.end());
    auto x = std::find_if(embedded, written.end(), [](const auto& p) { return p.first == "11"; });
    ASSERT_GE(std::distance(x, written.end()), 3);
    EXPECT_NEAR(std::stod(x[0].second), 0.0, 1e-12);
    EXPECT_NEAR(std::stod(x[1].second), 1.0, 1e-12);
    EXPECT_EQ(x[2].second, "0.0");
}

// Written and read, a multi-line attribute and definition come back whole: contents with
// their line breaks, location, width, attachment; the single-line value has the same
// lines; the second write is the first.
TEST(MultilineAttribute, WriteReadCompare)
{
    Labelled l = labelledDrawing(L"Kamenina - DN 300\n30.0 m");
    const std::string first = writeDrawingToString(*l.db);
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(first, back, &error), Status::Success) << error;
    const auto* original = get<Attribute>(*l.db, l.attribute);
    const auto* a = get<Attribute>(*back, back->idFromHandle(l.attribute.handle()));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isMultiline());
    EXPECT_EQ(a->multilineText(), original->multilineText());
    EXPECT_EQ(a->displayText(), L"Kamenina - DN 300\n30.0 m");
    EXPECT_EQ(a->textString(), L"Kamenina - DN 300\n30.0 m");
    EXPECT_EQ(a->tag(), L"CUT_POPIS_TR");
    const auto* d = get<AttributeDefinition>(*back, back->idFromHandle(l.definition.handle()));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isMultiline());
    EXPECT_EQ(d->multilineText(), get<AttributeDefinition>(*l.db, l.definition)->multilineText());
    EXPECT_EQ(d->multilineText().attachment, MText::MiddleCenter);
    EXPECT_EQ(d->multilineText().width, 12.0);
    EXPECT_EQ(d->prompt(), L"Popis úseku");
    EXPECT_EQ(writeDrawingToString(*back), first);
    EXPECT_EQ(first.find("^J"), std::string::npos);
    EXPECT_EQ(first.find("1000\nMTEXT"), std::string::npos) << "no private form for a plain multi-line text";
}

// ezdxf, reading our file on its own, finds the embedded text of the attribute and of
// the definition with both lines, and audits the drawing clean.
TEST(MultilineAttribute, IndependentReaderSeesTheEmbeddedText)
{
    Labelled l = labelledDrawing(L"Kamenina - DN 300\n30.0 m");
    vxtest::TempDir dir;
    const auto file = dir / "viceradkovy.dxf";
    ASSERT_EQ(writeDrawing(*l.db, file), Status::Success);
    const std::string report = vxtest::ezdxfCheck(file);
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
    for (const char* expected : {
             "attrib-mtext CUT_POPIS_TR=Kamenina - DN 300|30.0 m\n",
             "attdef-mtext POPIS CUT_POPIS_TR=Materiál|DN\n",
             "insert POPIS CUT_POPIS_TR=Kamenina - DN 300\\P30.0 m\n",
         })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

// A drawing ezdxf wrote: its multi-line attribute and definition become multi-line with
// the embedded text's contents, location, width and attachment; the attribute's own
// groups (vertical mode, tag) are not taken from the embedded text; written again, the
// text stays whole.
TEST(MultilineAttribute, ReadsWhatAnotherProgramWrote)
{
    std::unique_ptr<Database> db;
    std::string error;
    ASSERT_EQ(readDrawing(VX_SOURCE_DIR + "/tests/cad/fixtures/ezdxf_multiline_r2018.dxf", db, &error), Status::Success)
        << error;
    const Attribute* a = firstAttribute(*db);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isMultiline());
    EXPECT_EQ(a->multilineText().contents, L"Kamenina - DN 300\n30.0 m");
    EXPECT_EQ(a->multilineText().location, Point3d(100, 200, 0));
    EXPECT_EQ(a->multilineText().attachment, MText::BottomLeft);
    EXPECT_EQ(a->textString(), L"Kamenina - DN 300");  // ezdxf keeps the first line there
    EXPECT_EQ(a->tag(), L"CUT_POPIS_TR");
    EXPECT_EQ(a->verticalMode(), TextVertMode::Bottom);
    EXPECT_EQ(a->height(), 2.0);
    const AttributeDefinition* d = firstDefinition(*db, L"POPIS_USEKU");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isMultiline());
    EXPECT_EQ(d->multilineText().contents, L"Materiál\nDN 300");
    EXPECT_EQ(d->multilineText().width, 12.0);
    EXPECT_EQ(d->multilineText().attachment, MText::MiddleCenter);
    EXPECT_EQ(d->prompt(), L"Popis úseku");

    std::unique_ptr<Database> again;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(*db), again, &error), Status::Success) << error;
    EXPECT_EQ(firstAttribute(*again)->multilineText(), a->multilineText());
    EXPECT_EQ(firstDefinition(*again, L"POPIS_USEKU")->multilineText(), d->multilineText());
}

// Earlier versions kept the multi-line form in our own section and the lines, joined by a
// newline, in the single-line value: such a file still opens with its multi-line
// attribute, and is written in the format's form from then on.
TEST(MultilineAttribute, ReadsTheFormEarlierVersionsWrote)
{
    Labelled l = labelledDrawing(L"Kamenina - DN 300\n30.0 m");
    DxfPairs pairs = vxtest::dxfPairs(writeDrawingToString(*l.db));
    // Turn the attribute's record into the earlier form.
    auto at = std::find(pairs.begin(), pairs.end(), std::pair<std::string, std::string>("0", "ATTRIB"));
    ASSERT_NE(at, pairs.end());
    auto end = std::find_if(at + 1, pairs.end(), [](const auto& p) { return p.first == "0"; });
    auto kind = std::find(at, end, std::pair<std::string, std::string>("71", "2"));
    ASSERT_NE(kind, end);
    for (auto p = at; p != kind; ++p)
        if (p->first == "1")
            p->second = "Kamenina - DN 300^J30.0 m";
    const DxfPairs old = {{"1001", "VX_CAD"}, {"1000", "MTEXT"}, {"1002", "{"}, {"1000", "Kamenina - DN 300^J30.0 m"},
                          {"1010", "3.0"}, {"1020", "4.0"}, {"1030", "0.0"}, {"1040", "8.0"}, {"1040", "0.0"},
                          {"1070", "4"}, {"1002", "}"}};
    kind = pairs.erase(kind, end);
    pairs.insert(kind, old.begin(), old.end());
    std::unique_ptr<Database> back;
    std::string error;
    ASSERT_EQ(readDrawingFromString(vxtest::dxfText(pairs), back, &error), Status::Success) << error;
    const Attribute* a = firstAttribute(*back);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isMultiline());
    EXPECT_EQ(a->multilineText().contents, L"Kamenina - DN 300\n30.0 m");
    EXPECT_EQ(a->multilineText().location, Point3d(3, 4, 0));
    EXPECT_EQ(a->multilineText().width, 8.0);
    EXPECT_EQ(a->multilineText().attachment, MText::MiddleLeft);
    EXPECT_EQ(a->displayText(), L"Kamenina - DN 300\n30.0 m");

    const std::string rewritten = writeDrawingToString(*back);
    EXPECT_EQ(rewritten.find("^J"), std::string::npos);
    EXPECT_NE(rewritten.find("101\nEmbedded Object\n"), std::string::npos);
}

// The fuzz seed holds each form the reader knows: the attribute's embedded text with its
// scales in our own section, and the definition in the form of earlier versions.
TEST(MultilineAttribute, TheFuzzSeedHoldsEveryForm)
{
    std::unique_ptr<Database> db;
    std::string error;
    ASSERT_EQ(readDrawing(VX_SOURCE_DIR + "/tests/fuzz/corpus/dxf/multiline_attributes.dxf", db, &error), Status::Success)
        << error;
    const Attribute* a = firstAttribute(*db);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->multilineText().contents, L"Kamenina - DN 300\n30.0 m");
    EXPECT_TRUE(a->multilineText().annotative);
    EXPECT_EQ(a->multilineText().scales, std::vector<ObjectId>{db->currentAnnotationScale()});
    const AttributeDefinition* d = firstDefinition(*db, L"POPIS");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isMultiline());
    EXPECT_EQ(d->multilineText().contents, L"Materiál\nDN");
    EXPECT_EQ(d->multilineText().attachment, MText::MiddleCenter);
}
