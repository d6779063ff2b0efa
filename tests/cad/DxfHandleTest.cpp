// Handles of a written drawing: each is given once and lies below the header's handle seed,
// also when the drawing was read from a file that lacks some of them or repeats one.
#include "DrawingFixture.h"
#include "DxfPairs.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace cad;

namespace {

using Pairs = vxtest::DxfPairs;

std::string trimmed(const std::string& s) { return vxtest::trimmedDxf(s); }
Pairs pairsOf(const std::string& text) { return vxtest::dxfPairs(text); }
std::string textOf(const Pairs& pairs) { return vxtest::dxfText(pairs); }

unsigned long long hex(const std::string& s)
{
    const std::string t = trimmed(s);
    unsigned long long v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v, 16);
    return v;
}

// Every handle given twice or at or above the handle seed, as "record handle" texts.
std::vector<std::string> handleFaults(const std::string& text)
{
    const Pairs pairs = pairsOf(text);
    unsigned long long seed = 0;
    std::vector<std::pair<std::string, unsigned long long>> handles;
    std::string section, record;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [code, value] = pairs[i];
        if (code == "0") {
            record = trimmed(value);
            if (record == "SECTION" && i + 1 < pairs.size())
                section = trimmed(pairs[i + 1].second);
        } else if (section == "HEADER") {
            if (code == "9" && trimmed(value) == "$HANDSEED" && i + 1 < pairs.size())
                seed = hex(pairs[i + 1].second);
        } else if (code == "5" || (code == "105" && record == "DIMSTYLE")) {
            handles.emplace_back(record, hex(value));
        }
    }
    std::vector<std::string> faults;
    std::set<unsigned long long> seen;
    for (const auto& [rec, h] : handles)
        if (!seen.insert(h).second || h >= seed)
            faults.push_back(rec + " " + std::to_string(h) + (h >= seed ? " (seed " + std::to_string(seed) + ")" : ""));
    return faults;
}

// Changes to a written drawing, each making one kind of record lack or repeat its handle.
Pairs dropHandleAfter(Pairs p, const char* name)
{
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (p[i].first == "0" && trimmed(p[i].second) == name && p[i + 1].first == "5")
            p.erase(p.begin() + static_cast<long>(i) + 1);
    return p;
}

Pairs dropRecords(const Pairs& p, const char* name)
{
    Pairs out;
    bool skipping = false;
    for (const auto& pr : p) {
        if (pr.first == "0")
            skipping = trimmed(pr.second) == name;
        if (!skipping)
            out.push_back(pr);
    }
    return out;
}

// BLOCK and ENDBLK records take the handle of the first layer.
Pairs blocksRepeatALayerHandle(Pairs p)
{
    std::string layer;
    for (std::size_t i = 0; i + 1 < p.size() && layer.empty(); ++i)
        if (p[i].first == "0" && trimmed(p[i].second) == "LAYER" && p[i + 1].first == "5")
            layer = p[i + 1].second;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (p[i].first == "0" && (trimmed(p[i].second) == "BLOCK" || trimmed(p[i].second) == "ENDBLK") &&
            p[i + 1].first == "5")
            p[i + 1].second = layer;
    return p;
}

struct HandleCase {
    const char* name;
    std::function<Pairs(const Pairs&)> change;
};

} // namespace

TEST(DxfHandles, AWrittenDrawingGivesEachHandleOnceBelowTheSeed)
{
    const std::string written = writeDrawingToString(*vxtest::makeFullDrawing());
    ASSERT_EQ(handleFaults(written), std::vector<std::string>());

    const HandleCase cases[] = {
        {"BLOCK and ENDBLK without handles",
         [](const Pairs& p) { return dropHandleAfter(dropHandleAfter(p, "BLOCK"), "ENDBLK"); }},
        {"no BLOCK and ENDBLK records", [](const Pairs& p) { return dropRecords(dropRecords(p, "BLOCK"), "ENDBLK"); }},
        {"BLOCK and ENDBLK repeat a layer's handle", blocksRepeatALayerHandle},
        {"SEQEND without handles", [](const Pairs& p) { return dropHandleAfter(p, "SEQEND"); }},
        {"no SEQEND records", [](const Pairs& p) { return dropRecords(p, "SEQEND"); }},
        {"VERTEX without handles", [](const Pairs& p) { return dropHandleAfter(p, "VERTEX"); }},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> db;
        std::string why;
        ASSERT_EQ(readDrawingFromString(textOf(c.change(pairsOf(written))), db, &why), Status::Success) << why;
        const std::string again = writeDrawingToString(*db);
        EXPECT_EQ(handleFaults(again), std::vector<std::string>());
        // What was written reads back and is written the same.
        std::unique_ptr<Database> back;
        ASSERT_EQ(readDrawingFromString(again, back, &why), Status::Success) << why;
        EXPECT_EQ(writeDrawingToString(*back), again);
    }
}

// Handle groups (5, 105) in the data of an xrecord are damage: kept as items they would be
// written again and give the record they name a second copy of its handle.
TEST(DxfHandles, HandleGroupsInAnXrecordsDataAreNotWrittenAgain)
{
    // The LAYER table has the handle 2C; the xrecord 83 repeats it among its data.
    const auto drawing = [](const std::string& xrecordBody) {
        return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2C\n0\nENDTAB\n0\nENDSEC\n"
               "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n3\nCut_Real\n350\n83\n"
               "0\nXRECORD\n5\n83\n330\nC\n" +
               xrecordBody + "0\nENDSEC\n0\nEOF\n";
    };
    struct DataCase {
        const char* name;
        std::string body;
        std::vector<int> codesKept;
    };
    const DataCase cases[] = {
        {"without a subclass marker", "40\n0.125\n5\n2C\n", {40}},
        {"after the subclass marker", "100\nAcDbXrecord\n280\n1\n1\nhodnota\n5\n2C\n90\n3\n", {1, 90}},
        {"as the first data group", "100\nAcDbXrecord\n280\n1\n5\n2C\n40\n0.5\n", {40}},
        {"the dimension style's handle code", "100\nAcDbXrecord\n280\n1\n105\n2C\n1\nx\n", {1}},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> db;
        std::string why;
        ASSERT_EQ(readDrawingFromString(drawing(c.body), db, &why), Status::Success) << why;
        auto* xrecord = dynamic_cast<const Xrecord*>(db->peek(db->idFromHandle(0x83)));
        ASSERT_NE(xrecord, nullptr);
        std::vector<int> codes;
        for (const Item& it : xrecord->items())
            codes.push_back(it.code);
        EXPECT_EQ(codes, c.codesKept);
        const std::string written = writeDrawingToString(*db);
        EXPECT_EQ(handleFaults(written), std::vector<std::string>());
        EXPECT_EQ(written.find("105\n2C\n"), std::string::npos);
        std::unique_ptr<Database> back;
        ASSERT_EQ(readDrawingFromString(written, back, &why), Status::Success) << why;
        EXPECT_EQ(writeDrawingToString(*back), written);
    }
}
