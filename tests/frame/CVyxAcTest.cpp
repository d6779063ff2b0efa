/*
 * Exercises free functions that ask the CAD host about the current drawing, and a few that deal
 * with locales and folders. The drawing tests put the fixture's document or database into a known
 * state, call a function that gets no drawing as an argument, and compare its answer or the text
 * of its exception, taken through messageOf. As the state sits in the current document, the order
 * of changes inside a test matters. The locale and folder tests need no drawing and use plain
 * TEST, with temporary folders where files are written.
 */
#include "FrameFixture.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxSet.h"
#include "support/TempDir.h"

#include "cad/Database.h"
#include "cad/Objects.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "os/Files.h"
#include "os/Paths.h"

using namespace frametest;

namespace {

class CVyxAcTest : public FrameTest {
protected:
    // Asks doc() at each call instead of keeping a reference, so the fixture holds nothing that
    // could outlive a closed drawing.
    cad::Database& db() { return doc().database(); }
};

// Two failures are told apart by their text: a variable that cannot be read at all, and one that
// is read but holds another type than the reader wants.
const std::string kNeznama = "Neznámá chyba při čtení systémové proměné";
const std::string kTyp = "Neočekávaný typ při čtení systémové proměné";

} // namespace

TEST_F(CVyxAcTest, SystemVariablesAreReadWithTypedErrors)
{
    vxtest::TempDir dir;
    // The path decides both answers below: the prefix is the folder with a closing slash, without
    // the file name, and DWGTITLED turns 1 for a named drawing.
    doc().setPath(dir / "Site.dxf", true);
    EXPECT_EQ(CtiSystemovouPromennouText(L"DWGPREFIX"), os::wideFromPath(dir.path()) + L"/");
    EXPECT_EQ(CtiSystemovouPromennou(L"DWGTITLED"), 1);
    // The variable exists, as the line above read it as a number, so the text reader must complain
    // about the type and not about an unknown name.
    EXPECT_EQ(messageOf([] { CtiSystemovouPromennouText(L"DWGTITLED"); }), kTyp);
    EXPECT_EQ(messageOf([] { CtiSystemovouPromennou(L"VIEWSIZE"); }), kTyp);
    EXPECT_EQ(messageOf([] { CtiSystemovouPromennou(L"NOSUCHVAR"); }), kNeznama);
    EXPECT_EQ(messageOf([] { CtiSystemovouPromennouText(L"NOSUCHVAR"); }), kNeznama);
    // Closing must stay the last step, because every read above needs the open drawing. DWGPREFIX
    // was readable before, so the failure now comes from the missing document alone.
    host.documents().close(doc());
    EXPECT_EQ(messageOf([] { CtiSystemovouPromennouText(L"DWGPREFIX"); }), kNeznama) << "no drawing to ask";
}

TEST_F(CVyxAcTest, ModelSpaceAndThePlanUcsOfTheSpaceEdited)
{
    EXPECT_TRUE(JeModelovyProstor());
    EXPECT_TRUE(JeUcs2D());
    db().setTileMode(false);
    // With tile mode off the viewport number decides: 1 is the paper of the layout, 2 is a
    // viewport looking into model space.
    doc().view().setViewportNumber(1);
    EXPECT_FALSE(JeModelovyProstor());
    doc().view().setViewportNumber(2);
    EXPECT_TRUE(JeModelovyProstor()) << "a model-space viewport of a layout";

    // Rotated about x: the model-space UCS leaves the plan, the paper-space one is asked
    // only in paper space.
    const double a = 0.3;
    // The y axis gets a z part of sin(0.3), about 0.296, far beyond rounding, while x stays in the
    // plan. One tilted axis is enough for the answer no.
    db().setModelSpaceUcs({cad::Point3d(), cad::Vector3d(1, 0, 0), cad::Vector3d(0, std::cos(a), std::sin(a))});
    EXPECT_FALSE(JeUcs2D());
    doc().view().setViewportNumber(1);
    EXPECT_TRUE(JeUcs2D());
    // The axes are those of the plan again; just the origin is lifted by 1 in z. A UCS parallel to
    // the plan but above it therefore does not count as 2D either.
    db().setPaperSpaceUcs({cad::Point3d(0, 0, 1), cad::Vector3d(1, 0, 0), cad::Vector3d(0, 1, 0)});
    EXPECT_FALSE(JeUcs2D());
}

TEST_F(CVyxAcTest, UcsDisplacementInWorldCoordinates)
{
    // The UCS x axis is world y and its y axis is world -x. The vector (2, 3, 4) becomes 2*(0,1,0)
    // + 3*(-1,0,0) + 4*(0,0,1) = (-3, 2, 4); the origin (100, 200, 0) must not be added, since a
    // displacement has no place.
    db().setModelSpaceUcs({cad::Point3d(100, 200, 0), cad::Vector3d(0, 1, 0), cad::Vector3d(-1, 0, 0)});
    const cad::Vector3d v = UcsNaWcsVektor(cad::Vector3d(2, 3, 4));
    EXPECT_TRUE(v.isEqualTo(cad::Vector3d(-3, 2, 4), cad::Tolerance(1e-12))) << v.x << " " << v.y << " " << v.z;

    cad::Matrix3d m;
    // The return value tells whether there is a move: a zero distance gives 5000 with an identity
    // matrix, a real one gives 5100 with a translation in m. Callers need to look at the code as
    // well as the matrix.
    EXPECT_EQ(PosunPodelOsyXUcs(0.0, m), 5000);
    EXPECT_TRUE(m == cad::Matrix3d::identity());
    EXPECT_EQ(PosunPodelOsyXUcs(5.0, m), 5100);
    // Along the UCS's x axis, whatever its origin.
    EXPECT_TRUE((m * cad::Point3d(1, 1, 1)).isEqualTo(cad::Point3d(1, 6, 1), cad::Tolerance(1e-12)));

    // Both axes point along x, so their cross product is zero and no z axis can be formed. The
    // conversion has to throw rather than return a vector from a collapsed frame.
    db().setModelSpaceUcs({cad::Point3d(), cad::Vector3d(1, 0, 0), cad::Vector3d(2, 0, 0)});
    EXPECT_EQ(messageOf([] { UcsNaWcsVektor(cad::Vector3d(1, 0, 0)); }), "Nelze převést UCS->WCS (vector)");
}

TEST_F(CVyxAcTest, TextWidthGrowsWithTheHeight)
{
    const cad::ObjectId style = db().currentTextStyle();
    const double w = SirkaTextu(L"Šachta Š1 %%d", 2.5, style);
    EXPECT_GT(w, 0.0);
    // Width is proportional to height: from 2.5 to 5.0 the factor is exactly 2. The small
    // tolerance leaves room for rounding.
    EXPECT_NEAR(SirkaTextu(L"Šachta Š1 %%d", 5.0, style), 2 * w, 1e-9);
    EXPECT_LT(SirkaTextu(L"Šachta Š1 °", 2.5, style), w) << "control sequences are measured raw";
    const std::string chyba = "IdTextStyle nemůže být NULL, výška nemůže být 0 nebo záporná";
    EXPECT_EQ(messageOf([&] { SirkaTextu(L"x", 0.0, style); }), chyba);
    EXPECT_EQ(messageOf([&] { SirkaTextu(L"x", -1.0, style); }), chyba);
    EXPECT_EQ(messageOf([&] { SirkaTextu(L"x", 1.0, cad::ObjectId()); }), chyba);
    // The host's status is the exception's code.
    EXPECT_EQ(messageOf([&] { SirkaTextu(L"x", 1.0, db().layerZero()); }),
              "Nelze načíst textový styl - " + std::to_string(static_cast<int>(cad::Status::WrongObjectType)));
}

// The widths kept for one labelling are the widths measured, apart for each style and
// height; what cannot be measured fails every time, not only the first.
TEST_F(CVyxAcTest, TextWidthsKeptAreTheWidthsMeasured)
{
    const cad::ObjectId style = db().currentTextStyle();
    // The lambda is called on the spot, so the filled definition is passed as a temporary. The
    // width factor 2.0 makes this style differ measurably from the current one, which the ratio
    // check further down relies on.
    const cad::ObjectId other = VytvorTextovyStyl([] {
        DefiniceTextovehoStylu d;
        d.Nazev = L"VX_SIROKY";
        d.SirkovyFaktor = 2.0;
        return d;
    }());
    ASSERT_FALSE(other.isNull());
    CSirkyTextu sirky;
    // The first three cases share the text and change the height, then the style: widths kept by
    // text alone would return the first one for all three. The longer text begins like the first,
    // so matching a prefix would also show up.
    const struct {
        const wchar_t* text;
        double vyska;
        cad::ObjectId styl;
    } cases[] = {{L"PVC SN 8", 2.0, style}, {L"PVC SN 8", 3.0, style}, {L"PVC SN 8", 2.0, other},
                 {L"PVC SN 8 - 250x3,0", 2.0, style}, {L"", 2.0, style}, {L"Š1", 2.0, style}};
    // The first round fills sirky, the second asks for the same combinations again. The comparison
    // is exact, because a kept width must be the very double that measuring gives.
    for (int kolo = 0; kolo < 2; ++kolo)
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "round " << kolo << " height " << c.vyska);
            EXPECT_EQ(sirky.Sirka(c.text, c.vyska, c.styl), SirkaTextu(c.text, c.vyska, c.styl));
        }
    EXPECT_NEAR(sirky.Sirka(L"PVC SN 8", 2.0, other), 2.0 * sirky.Sirka(L"PVC SN 8", 2.0, style), 1e-9);
    const std::string chyba = "IdTextStyle nemůže být NULL, výška nemůže být 0 nebo záporná";
    // The repeat matters: a failed first call must not leave an entry that the second call would
    // return as a width.
    for (int kolo = 0; kolo < 2; ++kolo) {
        EXPECT_EQ(messageOf([&] { sirky.Sirka(L"x", 0.0, style); }), chyba);
        EXPECT_EQ(messageOf([&] { sirky.Sirka(L"x", 1.0, cad::ObjectId()); }), chyba);
    }
}

TEST_F(CVyxAcTest, DrawingScaleOfTheAnnotationScaleInModelSpaceOnly)
{
    EXPECT_DOUBLE_EQ(MeritkoVykresu(), 1.0);
    cad::Dictionary* scales = nullptr;
    ASSERT_EQ(db().open(db().scaleListDictionary(), cad::OpenMode::Write, scales), cad::Status::Success);
    cad::ObjectId id;
    auto scale = std::make_unique<cad::AnnotationScale>(L"1:100", 1.0, 100.0);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards and
    // the object still has to be closed through it.
    cad::AnnotationScale* raw = scale.get();
    ASSERT_EQ(scales->setAt(L"A9", std::move(scale), &id), cad::Status::Success);
    // Both objects are closed before the scale is made current and read, so neither is still open
    // for writing at that time.
    raw->close();
    scales->close();
    ASSERT_EQ(db().setCurrentAnnotationScale(id), cad::Status::Success);
    // The scale was made of 1.0 and 100.0, and the drawing scale is their ratio, 100 / 1 = 100.
    EXPECT_DOUBLE_EQ(MeritkoVykresu(), 100.0);
    db().setTileMode(false);
    EXPECT_DOUBLE_EQ(MeritkoVykresu(), 1.0) << "a layout is current";
}

TEST_F(CVyxAcTest, GlobalToleranceIsTheSinglePrecisionValue)
{
    // This is 1e-5 stored as a float and widened to double. The comparison is exact, so a
    // tolerance set from the double 1e-5 would fail here.
    EXPECT_EQ(g_Tol.equalPoint, 9.999999747378752e-6);
    EXPECT_EQ(InicializujTolerance().equalVector, 9.999999747378752e-6);
    // The two distances lie on either side of the tolerance: 0.000005 is below about 0.00001,
    // 0.00002 is above it.
    EXPECT_TRUE(cad::Point3d(0, 0, 0).isEqualTo(cad::Point3d(0.000005, 0, 0), g_Tol));
    EXPECT_FALSE(cad::Point3d(0, 0, 0).isEqualTo(cad::Point3d(0.00002, 0, 0), g_Tol));
}

TEST(WorkingLocale, KnownNamesAndTheBadName)
{
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(VytvorLocale("Czech_Czechia.1250")).decimal_point(), ',');
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(VytvorLocale("cs-CZ")).decimal_point(), ',');
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(VytvorLocale("en_us.utf8")).decimal_point(), '.');
    EXPECT_EQ(messageOf([] { NastavPracovniLocale("Klingon_Qo'noS.1250"); }), "bad locale name");
    // A rejected name must leave the working locale as it was.
    EXPECT_EQ(JmenoPracovnihoLocale(), "C");
    std::wostringstream text;
    text.imbue(VytvorLocale("Czech_Czechia.1250"));
    text << 12345.5;
    // The comma comes from the locale, but the thousands are not grouped: 12345.5 is written
    // without a separator after the 12.
    EXPECT_EQ(text.str(), L"12345,5");
}

TEST(WritableFolder, OnlyAnExistingFolderThatTakesAFile)
{
    vxtest::TempDir dir;
    std::filesystem::create_directory(dir / "real");
    vxtest::writeFile(dir / "file", "x");
    // The link leads to the writable folder, so its refusal below is due to the link itself and
    // not to the target.
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    EXPECT_TRUE(JeAdresarZapisovatelny(dir / "real"));
    EXPECT_FALSE(std::filesystem::exists(dir / "real" / TESTOVACI_SOUBOR)) << "the test file is removed";
    EXPECT_FALSE(JeAdresarZapisovatelny(""));
    EXPECT_FALSE(JeAdresarZapisovatelny(dir / "missing"));
    EXPECT_FALSE(JeAdresarZapisovatelny(dir / "file"));
    EXPECT_FALSE(JeAdresarZapisovatelny(dir / "link"));
}

TEST(WritableFolder, AUsersFileOfTheTestNameOrALinkInItsPlaceIsLeftAlone)
{
    vxtest::TempDir dir;
    std::filesystem::create_directory(dir / "vlastní");
    std::filesystem::create_directory(dir / "odkaz");
    vxtest::writeFile(dir / "vlastní" / TESTOVACI_SOUBOR, "data uživatele");
    vxtest::writeFile(dir / "cíl.txt", "obsah cíle");
    // If the write test opened this name and followed the link, it would overwrite cíl.txt, whose
    // content is checked at the end.
    std::filesystem::create_symlink(dir / "cíl.txt", dir / "odkaz" / TESTOVACI_SOUBOR);

    for (const char* slozka : {"vlastní", "odkaz"}) {
        SCOPED_TRACE(slozka);
        // The occupied name must not turn the answer into no: the folder takes files, so both
        // functions say yes while leaving the existing entry untouched.
        EXPECT_TRUE(JeAdresarZapisovatelny(dir / slozka));
        EXPECT_TRUE(ZkusZapsatDoAdresare(dir / slozka));
        int polozek = 0;
        for ([[maybe_unused]] const auto& p : std::filesystem::directory_iterator(dir / slozka))
            ++polozek;
        EXPECT_EQ(polozek, 1) << "no test file stays beside the user's";
    }
    EXPECT_EQ(vxtest::readFile(dir / "vlastní" / TESTOVACI_SOUBOR), "data uživatele");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "odkaz" / TESTOVACI_SOUBOR));
    EXPECT_EQ(vxtest::readFile(dir / "cíl.txt"), "obsah cíle");
}

TEST(DocumentsFolder, FollowedByASeparatorOrAnError)
{
    os::setDocumentsFolderForTests(std::filesystem::path("/home/u/Dokumenty"));
    EXPECT_EQ(DejAdresarDokumentu(), L"/home/u/Dokumenty/");
    os::setDocumentsFolderForTests(std::nullopt);
    EXPECT_EQ(messageOf([] { DejAdresarDokumentu(); }), "Nelze získat windows documents path");
    // The replaced folder is not tied to an object of this test, so it has to be put back by hand
    // or later tests would see it.
    os::resetDocumentsFolderForTests();
}
