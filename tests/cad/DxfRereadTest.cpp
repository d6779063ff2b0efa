// What a read gives is what its written file reads back as: the reader's repairs take
// effect on the first read, so write -> read -> write gives the first text again, and
// the written text refers to no record it does not hold.
#include "DrawingFixture.h"
#include "DxfPairs.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace cad;
using vxtest::findRecord;
using vxtest::get;

namespace {

std::string section(const std::string& name, const std::string& body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

std::string table(const std::string& name, const std::string& handle, const std::string& records)
{
    return "0\nTABLE\n2\n" + name + "\n5\n" + handle + "\n330\n0\n100\nAcDbSymbolTable\n70\n1\n" + records + "0\nENDTAB\n";
}

std::string layer(const std::string& handle, const std::string& name, const std::string& color = "7")
{
    return "0\nLAYER\n5\n" + handle + "\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n" + name +
           "\n70\n0\n62\n" + color + "\n6\nContinuous\n";
}

std::string textStyle(const std::string& handle, const std::string& name)
{
    return "0\nSTYLE\n5\n" + handle + "\n330\n3\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\n" + name +
           "\n70\n0\n40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\narial.ttf\n4\n\n";
}

std::string dictionary(const std::string& handle, const std::string& owner, const std::string& entries = "")
{
    return "0\nDICTIONARY\n5\n" + handle + "\n330\n" + owner + "\n100\nAcDbDictionary\n281\n1\n" + entries;
}

std::string entry(const std::string& key, const std::string& handle) { return "3\n" + key + "\n350\n" + handle + "\n"; }

std::string linetype(const std::string& handle, const std::string& name)
{
    return "0\nLTYPE\n5\n" + handle + "\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n2\n" + name +
           "\n70\n0\n3\n\n72\n65\n73\n0\n40\n0.0\n";
}

// Tables of a small drawing of another program (handles: tables 1 to A, layer 0 10,
// Standard 11 and 27, linetypes 2A, 2B and 14, model space 1F, paper space 1B).
struct Tables {
    std::string layers, styles = textStyle("11", "Standard"), dimStyle, extra;

    std::string text() const
    {
        return section(
            "TABLES",
            table("LTYPE", "5", linetype("2A", "ByBlock") + linetype("2B", "ByLayer") + linetype("14", "Continuous")) +
                table("LAYER", "2", layer("10", "0") + layers) + table("STYLE", "3", styles) +
                table("APPID", "9",
                      "0\nAPPID\n5\n12\n330\n9\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n2\nACAD\n70\n0\n") +
                table("DIMSTYLE", "A",
                      "0\nDIMSTYLE\n105\n27\n330\nA\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n"
                      "2\nStandard\n70\n0\n" + dimStyle) +
                table("BLOCK_RECORD", "1",
                      "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
                      "2\n*Model_Space\n"
                      "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
                      "2\n*Paper_Space\n") +
                extra);
    }
};

const std::string kHeader = section("HEADER", "9\n$ACADVER\n1\nAC1021\n9\n$HANDSEED\n5\n100\n");

std::string lineOnLayer(const std::string& handle, const std::string& layerName, const std::string& xdata = "")
{
    return "0\nLINE\n5\n" + handle + "\n330\n1F\n100\nAcDbEntity\n8\n" + layerName +
           "\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n1.0\n31\n0.0\n" + xdata;
}

// The named-object dictionary C with the groups D and the scale list 40 (scale 41), and
// what a case adds.
std::string objects(const std::string& extraEntries = "", const std::string& extraObjects = "")
{
    return section("OBJECTS", dictionary("C", "0", entry("ACAD_GROUP", "D") + entry("ACAD_SCALELIST", "40") + extraEntries) +
                                  dictionary("D", "C") + dictionary("40", "C", entry("A0", "41")) +
                                  "0\nSCALE\n5\n41\n330\n40\n100\nAcDbScale\n70\n0\n300\n1:1\n140\n1.0\n141\n1.0\n290\n1\n" +
                                  extraObjects);
}

std::string drawing(const Tables& tables, const std::string& entities, const std::string& objectsSection)
{
    return kHeader + tables.text() + section("ENTITIES", entities) + objectsSection + "0\nEOF\n";
}

std::uint64_t hexValue(const std::string& s)
{
    std::uint64_t v = 0;
    for (char c : vxtest::trimmedDxf(s)) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return 0;
        v = v * 16 + std::uint64_t(d);
    }
    return v;
}

// References of the text (owners, pointers, handles in xdata) that name no record of it.
std::vector<std::string> referencesToNothing(const std::string& text)
{
    const vxtest::DxfPairs pairs = vxtest::dxfPairs(text);
    std::set<std::uint64_t> handles;
    std::vector<std::string> references;
    bool header = false, xdata = false;
    std::string record;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [code, value] = pairs[i];
        int c = std::atoi(code.c_str());
        if (c == 0) {
            record = value;
            xdata = false;
        }
        if (c == 2 && i > 0 && pairs[i - 1].second == "SECTION")
            header = value == "HEADER";
        if (c == 1001)
            xdata = true;
        if (!header && (c == 5 || (c == 105 && record == "DIMSTYLE")))
            handles.insert(hexValue(value));
        if ((c >= 330 && c < 370) || (c >= 390 && c < 400) || c == 480 || c == 481 || (c == 1005 && xdata && !header))
            references.push_back(code + " " + value);
    }
    std::vector<std::string> dangling;
    for (const std::string& r : references)
        if (std::uint64_t h = hexValue(r.substr(r.find(' ') + 1)); h != 0 && !handles.count(h))
            dangling.push_back(r);
    return dangling;
}

// The groups of the record with that handle, up to the next record.
std::string recordWithHandle(const std::string& text, const std::string& handle)
{
    const vxtest::DxfPairs pairs = vxtest::dxfPairs(text);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first != "0")
            continue;
        std::size_t end = i + 1;
        while (end < pairs.size() && pairs[end].first != "0")
            ++end;
        if (end > i + 1 && (pairs[i + 1].first == "5" || pairs[i + 1].first == "105") && pairs[i + 1].second == handle)
            return vxtest::dxfText(vxtest::DxfPairs(pairs.begin() + long(i), pairs.begin() + long(end)));
        i = end - 1;
    }
    return {};
}

// The owner (the 330 after the application groups) a record of the text gives.
std::string ownerIn(const std::string& record)
{
    const vxtest::DxfPairs pairs = vxtest::dxfPairs(record);
    bool inGroup = false;
    for (const auto& [code, value] : pairs) {
        if (code == "102")
            inGroup = value != "}";
        else if (code == "330" && !inGroup)
            return value;
        else if (code == "100")
            break;
    }
    return {};
}

ObjectId byName(const Database& db, ObjectId table, const wchar_t* name)
{
    auto* t = get<SymbolTable>(db, table);
    return t ? t->find(name) : ObjectId();
}


struct RereadCase {
    const char* name;
    std::string text;
    std::function<void(const Database& db, const std::string& written)> check;
};

} // namespace

TEST(DxfReread, RepairsTakeEffectOnTheFirstRead)
{
    std::vector<RereadCase> cases;

    // An entry listed again by a copy of its dictionary that repeats the dictionary's handle:
    // the copy gets a fresh handle, nothing reaches it, and the entry's owner is the first.
    cases.push_back(
        {"an object listed by a second copy of its dictionary",
         drawing(Tables(), "",
                 objects(entry("VX_DATA", "50"),
                         dictionary("50", "C", entry("NASTAVENI", "51")) +
                             "0\nXRECORD\n5\n51\n102\n{ACAD_REACTORS\n330\n50\n102\n}\n330\n50\n100\nAcDbXrecord\n"
                             "280\n1\n1\nhodnota\n" +
                             dictionary("50", "C", entry("NASTAVENI", "51")))),
         [](const Database& db, const std::string& written) {
             auto* nod = get<Dictionary>(db, db.namedObjectsDictionary());
             ObjectId data = nod->get(L"VX_DATA");
             ObjectId xrecord = get<Dictionary>(db, data)->get(L"NASTAVENI");
             ASSERT_NE(get<Xrecord>(db, xrecord), nullptr);
             EXPECT_EQ(db.peek(xrecord)->ownerId(), data);
             EXPECT_EQ(ownerIn(recordWithHandle(written, "51")), "50");
         }});
    cases.push_back(
        {"a layout listed by a second copy of the layout dictionary",
         drawing(Tables(), "",
                 objects(entry("ACAD_LAYOUT", "60"),
                         dictionary("60", "C", entry("Model", "61")) +
                             "0\nLAYOUT\n5\n61\n330\n60\n100\nAcDbPlotSettings\n1\n\n100\nAcDbLayout\n1\nModel\n70\n1\n"
                             "71\n0\n330\n1F\n" +
                             dictionary("60", "C", entry("Model", "61")))),
         [](const Database& db, const std::string& written) {
             ObjectId layout = get<Dictionary>(db, db.layoutDictionary())->get(L"Model");
             ASSERT_NE(get<Layout>(db, layout), nullptr);
             EXPECT_EQ(db.peek(layout)->ownerId(), db.layoutDictionary());
             EXPECT_EQ(ownerIn(recordWithHandle(written, "61")), "60");
         }});

    // References to an object that no owner, dictionary or holder reaches: it is not
    // written, so they are written as 0 (or left out) the first time already.
    const std::string unreached = "0\nXRECORD\n5\n70\n330\n0\n100\nAcDbXrecord\n280\n1\n1\nnikdo\n";
    {
        Tables tables;
        tables.dimStyle = "340\n70\n342\n70\n";
        cases.push_back({"a dimension style naming an object nothing reaches", drawing(tables, "", objects("", unreached)),
                         [](const Database& db, const std::string& written) {
                             EXPECT_EQ(recordWithHandle(written, "70"), "");
                             auto* standard = get<DimStyleRecord>(db, byName(db, db.dimStyleTable(), L"Standard"));
                             ASSERT_NE(standard, nullptr);
                             EXPECT_EQ(db.peek(std::get<ObjectId>(standard->value(DimVar::DIMBLK))), nullptr);
                         }});
    }
    cases.push_back({"a header variable naming an object whose owner is out of place",
                     section("HEADER", "9\n$ACADVER\n1\nAC1021\n9\n$HANDSEED\n5\n100\n9\n$VX_ODKAZ\n330\n72\n") +
                         Tables().text() + section("ENTITIES", "") +
                         objects("", "0\nTABLE\n2\nBLOCK_RECORD\n5\n71\n330\n0\n100\nAcDbSymbolTable\n"
                                     "0\nVX_ZAZNAM\n5\n72\n330\n71\n100\nAcDbVxZaznam\n1\nx\n") +
                         "0\nEOF\n",
                     [](const Database& db, const std::string& written) {
                         EXPECT_EQ(db.peek(db.idFromHandle(0x72)), nullptr);
                         EXPECT_EQ(recordWithHandle(written, "72"), "");
                         EXPECT_NE(written.find("9\n$VX_ODKAZ\n330\n0\n"), std::string::npos);
                     }});

    // A block whose link names a layout the file lacks is no layout block: its entities
    // are not marked as paper space.
    {
        std::string text = drawing(Tables(), "", objects());
        const std::string records = "0\nENDTAB\n0\nENDSEC\n";
        const std::string block =
            "0\nBLOCK_RECORD\n5\n73\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\nZNACKA\n340\n77\n";
        text.insert(text.find(records, text.find("2\nBLOCK_RECORD\n")), block);
        text.insert(text.find("0\nSECTION\n2\nENTITIES\n"),
                    section("BLOCKS", "0\nBLOCK\n5\n74\n330\n73\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nZNACKA\n"
                                      "70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n" +
                                          lineOnLayer("75", "0") +
                                          "0\nENDBLK\n5\n76\n330\n73\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n"));
        cases.push_back({"a block linking to a layout the file lacks", text,
                         [](const Database& db, const std::string& written) {
                             auto* block = get<BlockTableRecord>(db, db.idFromHandle(0x73));
                             ASSERT_NE(block, nullptr);
                             EXPECT_FALSE(block->isLayout());
                             EXPECT_EQ(recordWithHandle(written, "75").find("67\n"), std::string::npos);
                         }});
    }

    // A text that names no style, in a drawing whose style table lacks "Standard" and whose
    // header names none: it takes the current style made for it, as the written file does.
    {
        Tables tables;
        tables.styles = textStyle("11", "ROMANS");
        cases.push_back(
            {"a text without a style where the drawing has no current style",
             drawing(tables,
                     "0\nTEXT\n5\n80\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n0.0\n20\n0.0\n30\n0.0\n40\n2.5\n"
                     "1\nŠachta Š1\n100\nAcDbText\n",
                     objects()),
             [](const Database& db, const std::string& written) {
                 auto* text = get<Text>(db, db.idFromHandle(0x80));
                 ASSERT_NE(text, nullptr);
                 auto* style = get<TextStyleRecord>(db, text->textStyle());
                 ASSERT_NE(style, nullptr);
                 EXPECT_EQ(style->name(), L"Standard");
                 EXPECT_NE(recordWithHandle(written, "80").find("7\nStandard\n"), std::string::npos);
             }});
    }

    // Tables after the entities: the repair made the tables and their standard records
    // first; the file's records join those tables, under a free name where the name is
    // taken, and what names them by handle finds them.
    cases.push_back(
        {"tables after the entities, a style named by a multileader style",
         kHeader + section("ENTITIES", lineOnLayer("90", "0")) + Tables().text() +
             objects(entry("ACAD_MLEADERSTYLE", "91"),
                     dictionary("91", "C", entry("Popisy", "92")) +
                         "0\nMLEADERSTYLE\n5\n92\n330\n91\n100\nAcDbMLeaderStyle\n170\n2\n342\n11\n") +
             "0\nEOF\n",
         [](const Database& db, const std::string& written) {
             auto* style = get<MultileaderStyle>(db, get<Dictionary>(db, db.multileaderStyleDictionary())->get(L"Popisy"));
             ASSERT_NE(style, nullptr);
             auto* text = get<TextStyleRecord>(db, style->textStyle);
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->ownerId(), db.textStyleTable());
             EXPECT_EQ(text->name(), L"Standard (2)");
             EXPECT_NE(recordWithHandle(written, "11"), "");
         }});

    // A second table of a kind adds its records to the first; a name the first has
    // already is kept under a free one, and references by name find the first record.
    {
        Tables tables;
        tables.layers = layer("15", "TEREN", "3");
        tables.extra = table("LAYER", "16", layer("17", "teren", "5") + layer("18", "TEREN (2)", "6") + layer("19", "0", "1"));
        cases.push_back({"a second layer table repeating names", drawing(tables, lineOnLayer("93", "TEREN"), objects()),
                         [](const Database& db, const std::string&) {
                             auto name = [&](Handle h) { return get<LayerRecord>(db, db.idFromHandle(h))->name(); };
                             EXPECT_EQ(name(0x15), L"TEREN");
                             EXPECT_EQ(name(0x17), L"teren (2)");
                             EXPECT_EQ(name(0x18), L"TEREN (2) (2)");
                             EXPECT_EQ(name(0x19), L"0 (2)");
                             EXPECT_EQ(get<Line>(db, db.idFromHandle(0x93))->layer(), db.idFromHandle(0x15));
                             EXPECT_EQ(db.layerZero(), db.idFromHandle(0x10));
                         }});
    }

    // A standard key of the named-object dictionary that names a layer: the repair puts a
    // dictionary there and leaves the layer, which its table owns, alone.
    {
        Tables tables;
        tables.layers = layer("15", "Popisy_čísla", "1");
        cases.push_back({"a standard dictionary key naming a layer",
                         drawing(tables, lineOnLayer("94", "Popisy_čísla"), objects(entry("ACAD_TABLESTYLE", "15"))),
                         [](const Database& db, const std::string&) {
                             auto* popisy = get<LayerRecord>(db, db.idFromHandle(0x15));
                             ASSERT_NE(popisy, nullptr);
                             EXPECT_FALSE(popisy->isErased());
                             EXPECT_EQ(byName(db, db.layerTable(), L"Popisy_čísla"), db.idFromHandle(0x15));
                             EXPECT_EQ(get<Line>(db, db.idFromHandle(0x94))->layer(), db.idFromHandle(0x15));
                             EXPECT_NE(get<Dictionary>(db, db.tableStyleDictionary()), nullptr);
                         }});
    }

    // A block reference that names no block is written with an empty name; in a drawing
    // with a nameless block record that name must not find the block (it would contain
    // itself when read back).
    cases.push_back({"a block reference without a name inside a nameless block",
                     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n0\nENDSEC\n"
                     "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n0\nINSERT\n0\nENDSEC\n0\nEOF\n",
                     [](const Database& db, const std::string&) {
                         auto* nameless = get<BlockTableRecord>(db, byName(db, db.blockTable(), L""));
                         ASSERT_NE(nameless, nullptr);
                         for (ObjectId id : nameless->entities()) {
                             if (auto* insert = get<BlockReference>(db, id)) {
                                 EXPECT_TRUE(insert->blockRecord().isNull());
                             }
                         }
                     }});

    // A second OBJECTS section: its first dictionary is no named-object dictionary.
    {
        std::string text = drawing(Tables(), lineOnLayer("95", "0", "1001\nACAD\n1005\n41\n"), objects());
        text.insert(text.rfind("0\nEOF\n"), section("OBJECTS", dictionary("96", "0")));
        cases.push_back({"a second objects section", text, [](const Database& db, const std::string& written) {
                             EXPECT_EQ(db.namedObjectsDictionary(), db.idFromHandle(0xC));
                             EXPECT_NE(recordWithHandle(written, "95").find("1005\n41\n"), std::string::npos);
                         }});
    }

    for (const RereadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> db;
        std::string why;
        ASSERT_EQ(readDrawingFromString(c.text, db, &why), Status::Success) << why;
        const std::string written = writeDrawingToString(*db);
        EXPECT_EQ(referencesToNothing(written), std::vector<std::string>());
        std::unique_ptr<Database> back;
        ASSERT_EQ(readDrawingFromString(written, back, &why), Status::Success) << why;
        EXPECT_EQ(vxtest::firstDifference(written, writeDrawingToString(*back)), "");
        c.check(*db, written);
    }
}
