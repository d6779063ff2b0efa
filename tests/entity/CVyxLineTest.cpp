// The 2D segment type: tolerance by drawing units, point-on-segment tests, contours.
#include "EntityFixture.h"

#include "_Spolecny/CVyxLine.h"

namespace enttest {
namespace {

using cad::Point2d;

// Tests plane segments and the contour reader built on them, in a drawing database supplied by the
// fixture. A segment takes its tolerance from the database's units when it is constructed, so
// tests that change the units do so at a chosen moment. The free functions get their tolerance as
// an argument, except the point comparison, which is called without one. The contour test fills
// the model, picks the entities into a selection and checks which become segments and under which
// elevation.
class Segments : public EntityTest {};

struct UnitCase {
    int units;
    double tolerance;
};
class UnitTolerance : public EntityTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitTolerance, TwentyMillimetresInDrawingUnits)
{
    // The units must be set before the segment is built, because its constructor gets no database
    // and reads the tolerance at that moment.
    db().setInsUnits(GetParam().units);
    // The margin is smaller than the spacing of doubles near 20, so for that value the result must
    // match exactly.
    EXPECT_NEAR(TolerancePodleJednotek(db()), GetParam().tolerance, 1e-15);
    const CVyxLine l(Point2d(0, 0), Point2d(1, 0));
    EXPECT_NEAR(l.m_Tol.equalPoint, GetParam().tolerance, 1e-15);
    EXPECT_NEAR(l.m_Tol.equalVector, GetParam().tolerance, 1e-15);
}

// Each expected value is 20 mm divided by the unit's length: 20 / 25.4 = 0.787 for inches, 20 /
// 1000 = 0.02 for metres. Code 0, a drawing without units, gives the same 20 as millimetres.
INSTANTIATE_TEST_SUITE_P(Units, UnitTolerance,
                         ::testing::Values(UnitCase{1, 0.7874015748031497}, UnitCase{2, 0.06561679790026247},
                                           UnitCase{4, 20.0}, UnitCase{5, 2.0}, UnitCase{6, 0.02},
                                           UnitCase{7, 0.00002}, UnitCase{10, 0.021872265966754158},
                                           UnitCase{14, 0.2}, UnitCase{0, 20.0}));

TEST_F(Segments, AnUnknownUnitHasNoConversion)
{
    db().setInsUnits(99);
    EXPECT_EQ(messageOf([] { CVyxLine(Point2d(0, 0), Point2d(1, 0)); }), "Nelze získat přepočet jednotek");
}

TEST_F(Segments, SegmentsKeepWhatTheyStandForAndCopyAsTheyAre)
{
    const int model = 7;
    CVyxLine a(Point2d(0, 0), Point2d(4, 3), &model);
    const CVyxLine b = CVyxLine::CVyxLine3d(cad::Point3d(0, 0, 5), cad::Point3d(4, 3, 9), db().layerZero());
    // The units change after the first segment is built and before it is copied. A copy that
    // worked out its tolerance anew would get 20 instead of 0.02.
    db().setInsUnits(4);
    const CVyxLine c = a;
    EXPECT_EQ(c.GetObjekt(), &model);
    EXPECT_EQ(c.m_Tol.equalPoint, 0.02) << "a copy keeps the tolerance";
    EXPECT_EQ(b.GetId(), db().layerZero());
    EXPECT_EQ(b.m_Konec, Point2d(4, 3));
    // The parameter is a fraction of the segment, not a length: 1.0 gives the end although the
    // segment is 5 long.
    EXPECT_EQ(a.evalPoint(1.0), Point2d(4, 3));
}

TEST_F(Segments, PointsOnSegments)
{
    const cad::Tolerance t(0.02);
    const Point2d a(0, 0), b(10, 0);
    EXPECT_TRUE(JeBodNaUsecce(a, b, Point2d(5, 0.01), false, t));
    EXPECT_FALSE(JeBodNaUsecce(a, b, Point2d(5, 0.03), false, t));
    // The flag decides whether the ends count. The point is 0.01 past the end, within the
    // tolerance of 0.02, so it is refused here and accepted with true.
    EXPECT_FALSE(JeBodNaUsecce(a, b, Point2d(10.01, 0), false, t)) << "within the tolerance of an end";
    EXPECT_TRUE(JeBodNaUsecce(a, b, Point2d(10.01, 0), true, t));
    EXPECT_FALSE(JeBodNaUsecce(a, b, Point2d(10.05, 0), true, t)) << "beyond an end";
    EXPECT_TRUE(JeBodNaUsecce(a, a, Point2d(0.01, 0), true, t)) << "a zero-length segment at its end";
    EXPECT_FALSE(JeBodNaUsecce(a, a, Point2d(1, 0), true, t));

    Point2d foot;
    EXPECT_TRUE(PataNaUsecce(a, b, Point2d(3, 4), foot, t));
    EXPECT_EQ(foot, Point2d(3, 0));
    // The foot would be (12, 0), beyond the end at 10, so there is none on the segment.
    EXPECT_FALSE(PataNaUsecce(a, b, Point2d(12, 4), foot, t));
    EXPECT_DOUBLE_EQ(OrientovanaVzdalenost(a, b, Point2d(3, 4), t), 4.0);
    // The distance is measured to the endless line, so a point past the end still has one. It is
    // positive to the left of the direction from a to b and negative to the right.
    EXPECT_DOUBLE_EQ(OrientovanaVzdalenost(a, b, Point2d(12, -4), t), -4.0);
    // A length of 0.01 is below the tolerance and counts as zero, since such a segment has no
    // usable direction.
    EXPECT_EQ(messageOf([&] { OrientovanaVzdalenost(a, Point2d(0.01, 0), Point2d(1, 1), t); }),
              "Úsečka má nulovou délku");
    EXPECT_EQ(messageOf([&] { PataNaUsecce(a, a, Point2d(1, 1), foot, t); }), "Úsečka má nulovou délku");

    EXPECT_TRUE(StejneBody(Point2d(1, 1), Point2d(1.03, 1)));
    EXPECT_FALSE(StejneBody(Point2d(1, 1), Point2d(1.05, 1)));
    EXPECT_DOUBLE_EQ(Vzdalenost2d(Point2d(0, 0), Point2d(3, 4)), 5.0);
}

TEST_F(Segments, ContoursAreLevelSegmentsGroupedByElevation)
{
    host::SelectionSet set;
    auto add = [&](std::unique_ptr<cad::Entity> e) {
        // The plain pointer is taken before ownership moves to the model, because the entity still
        // has to be closed afterwards.
        cad::Entity* p = e.get();
        cad::ObjectId id;
        model()->appendEntity(std::move(e), &id);
        p->close();
        set.add(host::PickedEntity{id, id, {}, {}, 0});
        return id;
    };
    add(std::make_unique<cad::Line>(cad::Point3d(0, 0, 100.0), cad::Point3d(10, 0, 100.5)));   // sloping
    const cad::ObjectId level =
        add(std::make_unique<cad::Line>(cad::Point3d(0, 5, 100.0), cad::Point3d(10, 5, 100.01)));
    add(std::make_unique<cad::Line>(cad::Point3d(1, 1, 7), cad::Point3d(1.01, 1, 7)));          // too short
    // 21 mm long, but a point in plan (15 mm), nearly level (15 mm).
    add(std::make_unique<cad::Line>(cad::Point3d(2, 2, 50), cad::Point3d(2.015, 2, 50.015)));
    auto square = std::make_unique<cad::Polyline>();
    for (Point2d p : {Point2d(0, 0), Point2d(4, 0), Point2d(4, 4), Point2d(0, 4)})
        square->addVertex(p);
    square->setClosed(true);
    square->setElevation(101.0);
    add(std::move(square));
    closeModel();

    CVyxVrstevnice contours(set);
    // Five segments are kept: the one level line and the four sides of the closed square.
    EXPECT_EQ(contours.Nacti(), 5);
    EXPECT_TRUE(contours.m_Vyber.empty()) << "the selection is freed";
    // The count is checked before indexing, because indexing a map adds a missing key. The sloping
    // line also starts at 100.0, so a single segment here shows that it was left out.
    ASSERT_EQ(contours.m_Usecky.count(100.0), 1u);
    ASSERT_EQ(contours.m_Usecky[100.0].size(), 1u);
    EXPECT_EQ(contours.m_Usecky[100.0][0].GetId(), level);
    EXPECT_EQ(contours.m_Usecky[101.0].size(), 4u);
    EXPECT_EQ(contours.m_Usecky.count(7.0), 0u);
    EXPECT_EQ(contours.m_Usecky.count(50.0), 0u);
    EXPECT_TRUE(contours.m_Dalsi.empty());

    host::SelectionSet empty;
    CVyxVrstevnice none;
    EXPECT_EQ(NactiVrstevniceZVyberu(empty, none), 0);
    EXPECT_TRUE(none.m_Usecky.empty());
}

} // namespace
} // namespace enttest
