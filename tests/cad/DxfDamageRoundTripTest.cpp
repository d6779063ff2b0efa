// Damaged records that a drawing file may hold: what is read from them is written in a form
// that reads back and is written the same again, with each handle once.
#include "DxfPairs.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace cad;

namespace {

// The text with `records` put before the end of the section that `section` names.
std::string intoSection(const std::string& text, const std::string& section, const std::string& records)
{
    // The leading newline ties the match to whole lines, so group code 2 must stand on a line of
    // its own with the section name on the next.
    const std::size_t start = text.find("\n2\n" + section + "\n");
    // If the section is not found, this search starts at npos and gives npos too, so the test
    // below covers both failures and the text comes back unchanged.
    const std::size_t end = text.find("\n0\nENDSEC\n", start);
    if (start == std::string::npos || end == std::string::npos)
        return text;
    // The cut falls just after the newline before "0\nENDSEC". The added records therefore start
    // on a fresh line, and they must end with a newline themselves or ENDSEC would join their last
    // value.
    return text.substr(0, end + 1) + records + text.substr(end + 1);
}

// The text without the LTYPE record of that name.
std::string withoutLinetype(const std::string& text, const std::string& name)
{
    const vxtest::DxfPairs pairs = vxtest::dxfPairs(text);
    vxtest::DxfPairs out;
    // The loop has no step of its own: i moves from one record's group 0 to the next, so a record
    // is copied or dropped as a whole.
    for (std::size_t i = 0; i < pairs.size();) {
        std::size_t next = i + 1;
        while (next < pairs.size() && pairs[next].first != "0")
            ++next;
        bool drop = pairs[i].first == "0" && pairs[i].second == "LTYPE";
        if (drop) {
            drop = false;
            // The name is compared inside LTYPE records alone. A layer that refers to the same
            // linetype stays, which leaves its reference without a target.
            for (std::size_t k = i; k < next; ++k)
                drop = drop || (pairs[k].first == "2" && pairs[k].second == name);
        }
        if (!drop)
            out.insert(out.end(), pairs.begin() + static_cast<long>(i), pairs.begin() + static_cast<long>(next));
        i = next;
    }
    return vxtest::dxfText(out);
}

// The groups of the first record of that kind, up to the next record.
std::string recordOf(const std::string& text, const std::string& kind)
{
    const vxtest::DxfPairs pairs = vxtest::dxfPairs(text);
    vxtest::DxfPairs out;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].first == "0" && pairs[i].second == kind) {
            // The group 0 pair is kept as well, so the result begins with the record's kind. If no
            // record matches, out stays empty.
            out.push_back(pairs[i]);
            for (++i; i < pairs.size() && pairs[i].first != "0"; ++i)
                out.push_back(pairs[i]);
            break;
        }
    return vxtest::dxfText(out);
}

// How many groups of that code the text holds.
std::size_t countCodes(const std::string& text, const std::string& code)
{
    std::size_t n = 0;
    // Codes are compared as whole texts, so a count of "5" does not take in "105".
    for (const auto& [c, v] : vxtest::dxfPairs(text))
        n += c == code ? 1 : 0;
    return n;
}

// How many groups have that value.
std::size_t countValues(const std::string& text, const std::string& value)
{
    std::size_t n = 0;
    for (const auto& [c, v] : vxtest::dxfPairs(text))
        n += v == value ? 1 : 0;
    return n;
}

// damage turns the sound base text into the damaged one. check gets the text written after the
// first read, and the database that read produced.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    std::function<void(const std::string& written, const Database& db)> check;
};

} // namespace

TEST(DxfDamage, DamagedRecordsAreWrittenInAFormThatReadsBackTheSame)
{
    const std::string base = writeDrawingToString(Database());
    const DamageCase cases[] = {
        {"a handle group in the body of a kept entity",
         [](const std::string& t) {
             // The second group 5 comes after the AcDbWipeout marker and holds 1F, the same value
             // as the owner in group 330. Written back, it would give the record two handle
             // groups, so the check expects one.
             return intoSection(t, "ENTITIES",
                                "0\nWIPEOUT\n5\nFF01\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbWipeout\n5\n1F\n10\n0.0\n");
         },
         [](const std::string& w, const Database&) {
             EXPECT_EQ(countCodes(recordOf(w, "WIPEOUT"), "5"), 1u) << recordOf(w, "WIPEOUT");
         }},
        {"a handle group among an application's data",
         [](const std::string& t) {
             // Groups 5 and 9 stand between the application's 1000 and 1070 groups. The check
             // expects both gone and the two neighbours now adjacent, with the rest of the
             // application data intact.
             return intoSection(t, "ENTITIES",
                                "0\nLINE\n5\nFF02\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n"
                                "11\n1.0\n21\n1.0\n31\n0.0\n1001\nACAD\n1000\nx\n5\n1F\n9\n$X\n1070\n3\n");
         },
         [](const std::string& w, const Database&) {
             EXPECT_EQ(countValues(w, "$X"), 0u);
             EXPECT_NE(w.find("1001\nACAD\n1000\nx\n1070\n3\n"), std::string::npos);
         }},
        {"a layer's linetype missing, and Continuous too",
         [](const std::string& t) { return withoutLinetype(t, "Continuous"); },
         [](const std::string&, const Database& db) {
             // This case looks at the database instead of the text: layer zero's linetype must
             // resolve to a record even though the input had none by that name.
             auto* zero = dynamic_cast<const LayerRecord*>(db.peek(db.layerZero()));
             ASSERT_NE(zero, nullptr);
             auto* lt = dynamic_cast<const LinetypeRecord*>(db.peek(zero->linetype()));
             ASSERT_NE(lt, nullptr);
             EXPECT_EQ(lt->name(), L"Continuous");
         }},
        {"a kept entity whose common groups come before any subclass marker",
         [](const std::string& t) {
             // There is no AcDbEntity marker here. Layer and colour must not come out twice, once
             // as common groups and once among the kept data.
             return intoSection(t, "ENTITIES", "0\nWIPEOUT\n5\nFF03\n8\n0\n62\n3\n100\nAcDbWipeout\n10\n0.0\n");
         },
         [](const std::string& w, const Database&) {
             EXPECT_EQ(countCodes(recordOf(w, "WIPEOUT"), "8"), 1u) << recordOf(w, "WIPEOUT");
             EXPECT_EQ(countCodes(recordOf(w, "WIPEOUT"), "62"), 1u) << recordOf(w, "WIPEOUT");
         }},
        {"a kind name with a NUL character",
         [](const std::string& t) {
             // The NUL is added as a character because inside the literal it would end the text
             // when converted to a string.
             return intoSection(t, "ENTITIES",
                                std::string("0\n") + '\0' + "WIPEOUT\n5\nFF04\n100\nAcDbEntity\n8\n0\n");
         },
         [](const std::string& w, const Database&) {
             EXPECT_EQ(w.find("FF04"), std::string::npos);
             EXPECT_EQ(w.find("\n0\n\n"), std::string::npos);
         }},
        {"a kind name with a caret",
         [](const std::string& t) {
             // A caret can introduce a control character in DXF text, so the kind name must come
             // back exactly as it was read.
             return intoSection(t, "ENTITIES", "0\nWIPE^OUT\n5\nFF07\n100\nAcDbEntity\n8\n0\n100\nAcDbWipeout\n10\n0.0\n");
         },
         [](const std::string& w, const Database&) { EXPECT_NE(w.find("0\nWIPE^OUT\n5\nFF07\n"), std::string::npos); }},
        {"a dimension style among the entities",
         [](const std::string& t) {
             // The handle is in group 105, as dimension styles have it. The check looks for FF05
             // anywhere in the output, so the record may not survive in another section either.
             return intoSection(t, "ENTITIES",
                                "0\nDIMSTYLE\n105\nFF05\n100\nAcDbEntity\n8\n0\n100\nAcDbSymbolTableRecord\n"
                                "100\nAcDbDimStyleTableRecord\n2\nX\n70\n0\n");
         },
         [](const std::string& w, const Database&) { EXPECT_EQ(w.find("FF05"), std::string::npos); }},
        {"a dimension style among the objects",
         [](const std::string& t) {
             return intoSection(t, "OBJECTS",
                                "0\nDIMSTYLE\n105\nFF06\n330\nC\n100\nAcDbSymbolTableRecord\n"
                                "100\nAcDbDimStyleTableRecord\n2\nX\n70\n0\n");
         },
         [](const std::string& w, const Database&) { EXPECT_EQ(w.find("FF06"), std::string::npos); }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> db;
        std::string why;
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the one that failed.
        ASSERT_EQ(readDrawingFromString(c.damage(base), db, &why), Status::Success) << why;
        const std::string written = writeDrawingToString(*db);
        std::unique_ptr<Database> back;
        ASSERT_EQ(readDrawingFromString(written, back, &why), Status::Success) << why;
        // The comparison is with the first written text, not the damaged input, since the first
        // read may drop groups or records.
        EXPECT_EQ(writeDrawingToString(*back), written);
        c.check(written, *db);
    }
}
