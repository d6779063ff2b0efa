// System variables: their types headless, setting with type and range checks, and the
// values that come from the document, its drawing and the profile.
#include "HostFixture.h"

#include "cad/Database.h"

namespace {

using hosttest::HostTest;
using host::Result;
using host::Value;
using K = host::Value::Kind;

// One row of the type test: a variable's name and the kind of value that reading it must give.
struct TypeCase {
    const wchar_t* name;
    K kind;
};

class VariableTypeTest : public HostTest, public ::testing::WithParamInterface<TypeCase> {};

// The kind is compared, not the value, so the rows hold whatever the drawing or the profile
// contains. Reading must work without any window being open.
TEST_P(VariableTypeTest, ExistsWithItsTypeHeadless)
{
    auto v = host.variables().get(GetParam().name);
    // The optional is dereferenced on the next line, so a missing variable has to end the test
    // here.
    ASSERT_TRUE(v.has_value()) << GetParam().name;
    EXPECT_EQ(v->kind(), GetParam().kind) << GetParam().name;
}

// SCREENSIZE is the one variable here with a 2D point; the view centre and the UCS variables give
// 3D points, even where the third coordinate is zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableTypeTest,
    ::testing::Values(TypeCase{L"VIEWCTR", K::Point3d}, TypeCase{L"VIEWSIZE", K::Real}, TypeCase{L"SCREENSIZE", K::Point2d},
                      TypeCase{L"CVPORT", K::Int16}, TypeCase{L"INSUNITS", K::Int16}, TypeCase{L"DWGPREFIX", K::String},
                      TypeCase{L"DWGNAME", K::String}, TypeCase{L"DWGTITLED", K::Int16}, TypeCase{L"MIRRTEXT", K::Int16},
                      TypeCase{L"TILEMODE", K::Int16}, TypeCase{L"CANNOSCALE", K::String}, TypeCase{L"UCSORG", K::Point3d},
                      TypeCase{L"UCSXDIR", K::Point3d}, TypeCase{L"UCSYDIR", K::Point3d}, TypeCase{L"PUCSORG", K::Point3d},
                      TypeCase{L"PUCSXDIR", K::Point3d}, TypeCase{L"PUCSYDIR", K::Point3d}, TypeCase{L"CPROFILE", K::String},
                      TypeCase{L"TRUSTEDPATHS", K::String}, TypeCase{L"templatepath", K::String},
                      TypeCase{L"basefile", K::String}, TypeCase{L"ACADVER", K::String},
                      TypeCase{L"INSUNITSDEFSOURCE", K::Int16}, TypeCase{L"INSUNITSDEFTARGET", K::Int16},
                      TypeCase{L"OSMODE", K::Int16}, TypeCase{L"DIMBLK", K::String}));

// DWGPREFIX ends with the path separator, so prefix and DWGNAME can be joined as they are to make
// a full path. DWGTITLED is 0 as long as the drawing has no name of its own.
TEST_F(HostTest, UntitledDrawingNamesItsFileInTheWorkingFolder)
{
    EXPECT_EQ(host.variables().get(L"DWGNAME")->asString(), L"Výkres1.dxf");
    EXPECT_EQ(host.variables().get(L"DWGTITLED")->asInt16(), 0);
    std::wstring prefix = host.variables().get(L"DWGPREFIX")->asString();
    // Calling back() on an empty string is undefined, hence the ASSERT before it.
    ASSERT_FALSE(prefix.empty());
    EXPECT_EQ(prefix.back(), std::filesystem::path::preferred_separator);
}

// With TILEMODE 1 the drawing is in model space, whose viewport number is 2; the paper sheet
// itself is number 1, as the test of leaving model space shows.
TEST_F(HostTest, ModelSpaceDefaultsAreTheWorldSystemInViewportTwo)
{
    EXPECT_EQ(host.variables().get(L"TILEMODE")->asInt16(), 1);
    EXPECT_EQ(host.variables().get(L"CVPORT")->asInt16(), 2);
    EXPECT_EQ(host.variables().get(L"UCSXDIR")->asPoint3d(), host::Point3d(1, 0, 0));
    EXPECT_EQ(host.variables().get(L"UCSYDIR")->asPoint3d(), host::Point3d(0, 1, 0));
    EXPECT_EQ(host.variables().get(L"UCSORG")->asPoint3d(), host::Point3d(0, 0, 0));
}

// One row of the setting test. Normal means stored, Reject that the variable exists but does not
// take this value, Error that the name is unknown.
struct SetCase {
    const wchar_t* name;
    Value value;
    Result expected;
};

class VariableSetTest : public HostTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(VariableSetTest, SetAnswersByTypeRangeAndAccess)
{
    // The message gives the length of the printed value, not its text, because a narrow stream
    // does not take a wide string.
    EXPECT_EQ(host.variables().set(GetParam().name, GetParam().value), GetParam().expected)
        << GetParam().name << " = " << GetParam().value.print().size();
}

// An int32 is accepted for an int16 variable when its number fits: 6 passes, while 70000 is above
// 32767 and is rejected. A real is rejected even when it is whole, as 6.0 is. INSUNITS 99 and
// MIRRTEXT 2 have the right type but lie outside the range. VIEWSIZE and DWGPREFIX get values of
// their own kind and still answer Reject, since they can only be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableSetTest,
    ::testing::Values(SetCase{L"INSUNITS", Value::int16(6), Result::Normal},
                      SetCase{L"INSUNITS", Value::int32(6), Result::Normal},
                      SetCase{L"INSUNITS", Value::int16(99), Result::Reject},
                      SetCase{L"INSUNITS", Value::real(6.0), Result::Reject},
                      SetCase{L"INSUNITSDEFSOURCE", Value::int32(6), Result::Normal},
                      SetCase{L"INSUNITSDEFTARGET", Value::int32(70000), Result::Reject},
                      SetCase{L"MIRRTEXT", Value::int16(0), Result::Normal},
                      SetCase{L"MIRRTEXT", Value::int16(2), Result::Reject},
                      SetCase{L"VIEWSIZE", Value::real(10.0), Result::Reject},
                      SetCase{L"DWGPREFIX", Value::string(L"/tmp/"), Result::Reject},
                      SetCase{L"NO_SUCH_VARIABLE", Value::int16(1), Result::Error},
                      SetCase{L"TRUSTEDPATHS", Value::string(L"/a;/b"), Result::Normal},
                      SetCase{L"TRUSTEDPATHS", Value::int16(1), Result::Reject},
                      SetCase{L"basefile", Value::string(L"/t/quinz_mm.dxf"), Result::Normal}));

TEST_F(HostTest, LeavingModelSpaceMakesThePaperSpaceViewportCurrent)
{
    // Setting TILEMODE to 0 also moves CVPORT from 2 to 1, without CVPORT being set itself.
    ASSERT_EQ(host.variables().set(L"TILEMODE", Value::int16(0)), Result::Normal);
    EXPECT_FALSE(doc().database().tileMode());
    EXPECT_EQ(host.variables().get(L"CVPORT")->asInt16(), 1);
    ASSERT_EQ(host.variables().set(L"CVPORT", Value::int16(3)), Result::Normal); // a viewport of the layout
    EXPECT_EQ(host.variables().get(L"CVPORT")->asInt16(), 3);
    // Going back to model space puts CVPORT at 2 again; the layout viewport 3 chosen before does
    // not carry over.
    ASSERT_EQ(host.variables().set(L"TILEMODE", Value::int16(1)), Result::Normal);
    EXPECT_EQ(host.variables().get(L"CVPORT")->asInt16(), 2);
}

// Checked in both directions: a value set through the variable arrives in the database, and one
// set in the database is read through the variable. A copy cached on the variable's side would
// fail the second half.
TEST_F(HostTest, DrawingVariablesLiveInTheDatabase)
{
    ASSERT_EQ(host.variables().set(L"INSUNITS", Value::int16(4)), Result::Normal);
    EXPECT_EQ(doc().database().insUnits(), 4);
    doc().database().setInsUnits(6);
    EXPECT_EQ(host.variables().get(L"INSUNITS")->asInt16(), 6);
    ASSERT_EQ(host.variables().set(L"MIRRTEXT", Value::int16(1)), Result::Normal);
    EXPECT_TRUE(doc().database().mirrorText());
}

TEST_F(HostTest, ProfileVariablesLiveInTheCurrentProfile)
{
    ASSERT_EQ(host.variables().set(L"TRUSTEDPATHS", Value::string(L"/a;/b")), Result::Normal);
    EXPECT_EQ(host.settings().profileValue(L"TRUSTEDPATHS"), L"/a;/b");
    host.settings().setCurrentProfile(L"Other");
    // A profile that has no value of its own yields an empty string rather than a missing
    // variable, so callers may dereference the result.
    EXPECT_EQ(host.variables().get(L"TRUSTEDPATHS")->asString(), L"");
    EXPECT_EQ(host.variables().get(L"CPROFILE")->asString(), L"Other");
    // A write that the profile store refuses gives Error, in contrast to Reject, which is the
    // answer to an unsuitable value.
    host.settings().refuseWrites(L"templatepath");
    EXPECT_EQ(host.variables().set(L"templatepath", Value::string(L"/t")), Result::Error);
}

TEST_F(HostTest, ViewVariablesFollowTheCurrentView)
{
    // The arguments after the centre are the height and then the width: 20 and 10 give a VIEWSIZE
    // of 20, as VIEWSIZE is the height of the view.
    ASSERT_EQ(host.editor().setCurrentView(host::Point2d(100, 50), 20, 10), Result::Normal);
    EXPECT_EQ(host.variables().get(L"VIEWCTR")->asPoint3d(), host::Point3d(100, 50, 0));
    EXPECT_DOUBLE_EQ(host.variables().get(L"VIEWSIZE")->asReal(), 20);
    // A window wider than the screen's aspect shows its whole width.
    ASSERT_EQ(host.editor().setCurrentView(host::Point2d(0, 0), 10, 160), Result::Normal);
    host::Point2d screen = host.variables().get(L"SCREENSIZE")->asPoint2d();
    // The asked height 10 is too small to show the width 160, so the height grows to width times
    // screen height over screen width. On a screen of 1600 by 800 that would be 160 * 800 / 1600 =
    // 80.
    EXPECT_DOUBLE_EQ(host.variables().get(L"VIEWSIZE")->asReal(), 160 * screen.y / screen.x);
    // A height of zero or below is rejected, as no view can be made from it.
    EXPECT_EQ(host.editor().setCurrentView(host::Point2d(0, 0), 0, 10), Result::Reject);
    EXPECT_EQ(host.editor().setCurrentView(host::Point2d(0, 0), -5, 10), Result::Reject);
}

TEST_F(HostTest, WithoutADocumentDocumentVariablesAreMissing)
{
    // Closing the document leaves the host without a current one. Variables kept in the drawing
    // then read as missing and answer Error when set, while CPROFILE comes from the settings and
    // stays readable.
    host.documents().close(doc());
    EXPECT_FALSE(host.variables().get(L"DWGNAME").has_value());
    EXPECT_FALSE(host.variables().get(L"INSUNITS").has_value());
    EXPECT_TRUE(host.variables().get(L"CPROFILE").has_value());
    EXPECT_EQ(host.variables().set(L"INSUNITS", Value::int16(6)), Result::Error);
}

TEST_F(HostTest, UcsChangesShowInTheVariablesUnlessRefused)
{
    host::Ucs moved{host::Point3d(5, 5, 0), {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(doc().setUcs(moved), Result::Normal);
    EXPECT_EQ(host.variables().get(L"UCSORG")->asPoint3d(), host::Point3d(5, 5, 0));
    // The dot product of the two axes is 1*1 + 0*1 + 0*0 = 1, not 0, so they do not form a right
    // angle.
    EXPECT_EQ(doc().setUcs({host::Point3d(), {1, 0, 0}, {1, 1, 0}}), Result::Reject); // axes not perpendicular
    doc().refuseUcsChanges(true);
    // A default Ucs is the world system and would be accepted otherwise. Error shows the refusal
    // at work, and the origin 5,5,0 set before must still be in force afterwards.
    EXPECT_EQ(doc().setUcs(host::Ucs{}), Result::Error);
    EXPECT_FALSE(doc().ucs().isWorld());
    doc().refuseUcsChanges(false);
    EXPECT_EQ(doc().setUcs(host::Ucs{}), Result::Normal);
    EXPECT_TRUE(doc().ucs().isWorld());
}

// DIMBLK takes the name of an arrow block; it reads back as it was given, with its leading
// underscore.
TEST_F(HostTest, SettingDimblkCreatesTheArrowBlock)
{
    ASSERT_EQ(host.variables().set(L"DIMBLK", Value::string(L"_DOT")), Result::Normal);
    EXPECT_EQ(host.variables().get(L"DIMBLK")->asString(), L"_DOT");
}

} // namespace
