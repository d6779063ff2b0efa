// Per-drawing variables and xdata, in the drawing and through a DXF file.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxXRecord.h"

#include "cad/Entities.h"
#include "cad/Objects.h"

#include <algorithm>

namespace stdtest {
namespace {

// Writing and checking are kept apart so that the same values can be checked twice, in the live
// drawing and after it has been read back from a file.
class XRecordTest : public StandardTest {
protected:
    void writeAll()
    {
        // The last argument goes before the name with an underscore, giving Cut_DlgNivAuto_Tereny;
        // with nullptr the name stands alone, as for Poznamka.
        EXPECT_TRUE(ZapisXRecordInt(L"Tereny", -7, L"Cut_DlgNivAuto"));
        EXPECT_TRUE(ZapisXRecordBool(L"Zapnuto", true, L"Test"));
        EXPECT_TRUE(ZapisXRecordText(L"Poznamka", L"Žluťoučký kůň", nullptr));
        EXPECT_TRUE(ZapisXRecordDouble(L"Sklon", 12.5, L"Cut_DlgNivAuto"));
        EXPECT_TRUE(ZapisXRecordBod(L"Bod", cad::Point3d(1.5, -2.25, 3), L"Test"));
    }
    void checkAll()
    {
        int32_t i = 0;
        bool b = false;
        std::wstring t;
        double d = 0;
        cad::Point3d p;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(CtiXRecordInt(L"Tereny", i, L"Cut_DlgNivAuto"));
        EXPECT_EQ(i, -7);
        ASSERT_TRUE(CtiXRecordBool(L"Zapnuto", b, L"Test"));
        EXPECT_TRUE(b);
        ASSERT_TRUE(CtiXRecordText(L"Poznamka", t, nullptr));
        EXPECT_EQ(t, L"Žluťoučký kůň");
        // No prefix is passed, yet the value written under Cut_DlgNivAuto is found: that is the
        // default.
        ASSERT_TRUE(CtiXRecordDouble(L"Sklon", d));
        // 12.5 and the coordinates of the point are exact in binary, so they are compared without
        // a tolerance.
        EXPECT_EQ(d, 12.5);
        ASSERT_TRUE(CtiXRecordBod(L"Bod", p, L"Test"));
        EXPECT_EQ(p, cad::Point3d(1.5, -2.25, 3));
    }
};

TEST_F(XRecordTest, VariablesOfEveryKindRoundTripThroughTheDrawingAndAFile)
{
    writeAll();
    checkAll();
    // Saves the drawing under this path and returns what ezdxf reads from it, the audit result
    // first. The saved file is opened again below.
    const auto lines = ezdxf(temp / "promenne.dxf");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "audit errors=0 fixes=0");
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // Each line gives the full name, then group code and value: 90 for the integer, 70 for the
    // bool, 40 for the double, 1 for the text.
    EXPECT_TRUE(has("xrecord Cut_DlgNivAuto_Tereny|90:-7"));
    EXPECT_TRUE(has("xrecord Test_Zapnuto|70:1"));
    EXPECT_TRUE(has("xrecord Cut_DlgNivAuto_Sklon|40:12.5"));
    EXPECT_TRUE(has("xrecord Poznamka|1:Žluťoučký kůň"));
    if (HasFailure()) {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        ADD_FAILURE() << "ezdxf read:\n" << all;
    }

    host.documents().open(temp / "promenne.dxf");
    checkAll();
}

TEST_F(XRecordTest, MissingWrongKindAndRewrittenVariables)
{
    int32_t i = 42;
    EXPECT_FALSE(CtiXRecordInt(L"Tereny", i, L"Cut_DlgNivAuto"));
    // A missing variable gives false, leaves the caller's value alone and asks the user nothing,
    // so a default can be set before the call.
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(prompter.asked().empty());

    ZapisXRecordInt(L"Tereny", 1, L"Cut_DlgNivAuto");
    ZapisXRecordInt(L"Tereny", 2, L"Cut_DlgNivAuto");
    ASSERT_TRUE(CtiXRecordInt(L"Tereny", i, L"Cut_DlgNivAuto"));
    EXPECT_EQ(i, 2);
    auto* nod = static_cast<const cad::Dictionary*>(db().peek(db().namedObjectsDictionary()));
    auto* vyx = static_cast<const cad::Dictionary*>(db().peek(nod->get(L"VYXUTILS")));
    // Writing the same name twice replaces the value and leaves one entry; the failed read before
    // it added none.
    EXPECT_EQ(vyx->size(), 1u);

    ZapisXRecordText(L"Cislo", L"12", nullptr);
    EXPECT_TRUE(vyx->has(L"Cislo"));
    try {
        // Text is not converted, even when it looks like a number. A wrong kind throws, whereas a
        // missing variable only gives false.
        CtiXRecordInt(L"Cislo", i, nullptr);
        FAIL() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string(e.what()).find("Očekávaný typ proměnné XRecord neodpovídá"), std::string::npos);
    }
}

TEST_F(XRecordTest, XdataIsAppendedReadAndKeptByTheFile)
{
    // Xdata is stored under an application name, which has to be registered in the drawing first.
    ASSERT_TRUE(RegistrujAplikaci());
    const cad::ObjectId car = addLine(db().layerZero());
    cad::Entity* e = nullptr;
    ASSERT_EQ(db().open(car, cad::OpenMode::Write, e), cad::Status::Success);
    int16_t druh = 0;
    int32_t a = 0, b = 0;
    EXPECT_FALSE(CtiXDataInt(e, druh, a, b));
    EXPECT_TRUE(PridejXDataInt(e, 2, 1070));
    EXPECT_TRUE(PridejXDataInt(e, 123456, 1071));
    // The read needs one 1070 and two 1071 values, for druh, a and b; until the second 1071 is
    // there it gives false.
    EXPECT_FALSE(CtiXDataInt(e, druh, a, b));  // 1070, 1071 only
    // 3 * 65536 + 7 = 196615 does not fit in 16 bits: cut to them it would come back as 7.
    EXPECT_TRUE(PridejXDataInt(e, 3 * 65536 + 7, 1071));
    EXPECT_TRUE(PridejXDataText(e, L"štítek"));
    ASSERT_TRUE(CtiXDataInt(e, druh, a, b));
    EXPECT_EQ(druh, 2);
    EXPECT_EQ(a, 123456);
    EXPECT_EQ(b, 3 * 65536 + 7);
    e->close();

    const auto lines = ezdxf(temp / "xdata.dxf");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "audit errors=0 fixes=0");
    bool found = false;
    for (const auto& l : lines)
        if (l.rfind("xdata ", 0) == 0) {
            found = true;
            // The values must stand in the order they were appended, since both 1071 values are
            // told apart only by their place.
            EXPECT_NE(l.find("|1070:2;1071:123456;1071:196615;1000:štítek"), std::string::npos) << l;
        }
    // Without this the test would pass when no xdata line was read at all.
    EXPECT_TRUE(found);
    if (HasFailure()) {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        ADD_FAILURE() << "ezdxf read:\n" << all;
    }

    host.documents().open(temp / "xdata.dxf");
    const auto* ms = static_cast<const cad::BlockTableRecord*>(db().peek(db().modelSpace()));
    // Ids from the old drawing are of no use in the reopened one; the line is found as the only
    // entity of model space.
    ASSERT_EQ(ms->entities().size(), 1u);
    ASSERT_TRUE(CtiXDataInt(db().peek(ms->entities().front()), druh, a, b));
    EXPECT_EQ(b, 3 * 65536 + 7);
}

TEST_F(XRecordTest, DeletingTheDictionaryForgetsTheVariables)
{
    writeAll();
    // The variables are entries of this one dictionary, so they all go with it.
    EXPECT_TRUE(SmazSlovnik(L"VYXUTILS"));
    int32_t i = 0;
    EXPECT_FALSE(CtiXRecordInt(L"Tereny", i, L"Cut_DlgNivAuto"));

    // A variable written afterwards gets a new dictionary; the file holds it alone and
    // reads back with it.
    EXPECT_TRUE(ZapisPredponuDoVykresu(L"AB"));
    const auto lines = ezdxf(temp / "po smazani.dxf");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "audit errors=0 fixes=0");
    // The five variables from writeAll must not reach the file; the one record is the prefix
    // written after the deletion.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("xrecord ", 0) == 0; }),
              1);
    host.documents().open(temp / "po smazani.dxf");
    std::wstring predpona;
    ASSERT_TRUE(CtiPredponuVykresu(predpona));
    EXPECT_EQ(predpona, L"AB");
    EXPECT_FALSE(CtiXRecordInt(L"Tereny", i, L"Cut_DlgNivAuto"));
}

} // namespace
} // namespace stdtest
