/*
 * Pins down the numerical behaviour of the cad geometry types: tolerant comparison, 2D and 3D
 * vectors, transformation matrices, infinite lines, segments, bounded planes and extents. Inputs
 * are small enough to work out by hand, and the tests share just the constants and helpers at the
 * top. Calls without a tolerance argument depend on the global one, so the test that changes it
 * has to put it back. Where a result is optional, it is checked for a value before or while it is
 * unpacked.
 */
#include "cad/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cad;

namespace {

// Slack for single numbers such as angles and lengths. Rounded trigonometry rarely hits the
// expected value exactly: cos(kPi / 2) is about 6e-17, not 0.
constexpr double kGeometryEps = 1e-12;
const Tolerance kSettings(0.04); // the coarse tolerance the system's settings use

// Compares axis by axis with an absolute limit, unlike isEqualTo, which measures distance. EXPECT
// rather than ASSERT lets one run report every axis that is off.
void expectNear(const Point3d& a, const Point3d& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void expectNear(const Vector3d& a, const Vector3d& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void expectNear(const Point2d& a, const Point2d& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

} // namespace

// ---------------------------------------------------------------- tolerance

TEST(Tolerance, GlobalIsUsedWhereNoneIsGiven) {
    EXPECT_EQ(Tolerance::defaultTolerance().equalPoint, 1e-10);
    EXPECT_EQ(Tolerance::defaultTolerance().equalVector, 1e-10);
    // Tests that pass no tolerance read this global value, so it is saved before being changed.
    const Tolerance saved = Tolerance::global();
    // The 5e-6 offsets below lie under this value but far above the default 1e-10, so the same two
    // calls must give opposite answers after each switch.
    Tolerance::setGlobal(Tolerance(9.999999747378752e-6));
    EXPECT_TRUE(Point2d(0, 0).isEqualTo(Point2d(5e-6, 0)));
    EXPECT_EQ(Vector2d(5e-6, 0).normal(), Vector2d(0, 0));
    Tolerance::setGlobal(Tolerance::defaultTolerance());
    EXPECT_FALSE(Point2d(0, 0).isEqualTo(Point2d(5e-6, 0)));
    EXPECT_EQ(Vector2d(5e-6, 0).normal(), Vector2d(1, 0));
    // Reached even when a check above fails, because EXPECT does not leave the test. An ASSERT in
    // between could skip the restore.
    Tolerance::setGlobal(saved);
}

TEST(Tolerance, PointEqualityIsInclusiveAtTheTolerance) {
    EXPECT_TRUE(Point2d(1, 1).isEqualTo(Point2d(1.03, 1.0), kSettings));
    EXPECT_TRUE(Point2d(0, 0).isEqualTo(Point2d(0.03, 0.02), kSettings)); // 0.036
    EXPECT_FALSE(Point2d(0, 0).isEqualTo(Point2d(0.03, 0.03), kSettings)); // 0.042: distance, not per axis
    // The distance equals the limit and still counts, so the comparison has to be "less or equal".
    EXPECT_TRUE(Point3d(0, 0, 0).isEqualTo(Point3d(0, 0, 0.04), kSettings));
    EXPECT_FALSE(Point3d(0, 0, 0).isEqualTo(Point3d(0, 0.03, 0.03), kSettings));
}

// ---------------------------------------------------------------- vectors and angles

TEST(Vector2d, AngleFromXAxisInFullTurn) {
    struct Case { Vector2d v; double angle; };
    // Angles run counterclockwise from 0 up to a full turn, so (0, -1) gives 3 * kPi / 2 where
    // atan2 would give -kPi / 2. The zero vector is defined to give 0.
    const std::vector<Case> cases = {
        {{1, 0}, 0.0},          {{0, 1}, kPi / 2},   {{-1, 0}, kPi},
        {{0, -1}, 3 * kPi / 2}, {{1, -1}, 7 * kPi / 4}, {{0, 0}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.v.angle(), c.angle, kGeometryEps) << c.v.x << "," << c.v.y;
        // The direction between two points must agree with the vector joining them. For the zero
        // vector both points coincide and the angle is again 0.
        EXPECT_NEAR(angleBetweenPoints(Point2d(5, 5), Point2d(5, 5) + c.v), c.angle, kGeometryEps);
    }
}

TEST(Vector2d, AnglesBetweenVectors) {
    // angleTo is the smaller, unsigned angle, while angleToCcw counts counterclockwise from this
    // vector to the argument. From +x to -y that is 90 degrees one way and 270 the other.
    EXPECT_NEAR(Vector2d(1, 0).angleTo(Vector2d(0, -1)), kPi / 2, kGeometryEps);
    EXPECT_NEAR(Vector2d(1, 0).angleToCcw(Vector2d(0, -1)), 3 * kPi / 2, kGeometryEps);
    EXPECT_NEAR(Vector2d(0, 1).angleToCcw(Vector2d(-1, 0)), kPi / 2, kGeometryEps);
}

TEST(Angle, NormalizeBringsAnyTurnIntoRange) {
    struct Case { double in, out; };
    // Whole turns are added or removed until the angle fits: 5 * kPi loses two turns and leaves
    // kPi, and -4 * kPi - 1 gains three and leaves kTwoPi - 1.
    for (const auto& c : std::vector<Case>{{0, 0}, {kTwoPi, 0}, {-kPi / 2, 3 * kPi / 2}, {5 * kPi, kPi},
                                           {-4 * kPi - 1, kTwoPi - 1}}) {
        const double r = normalizeAngle(c.in);
        EXPECT_NEAR(r, c.out, 1e-12) << c.in;
        // The range is half open, so a full turn becomes 0. The near check alone would accept a
        // result a hair below 0, which these bounds rule out.
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, kTwoPi);
    }
}

TEST(Vector2d, PolarPointAndRotation) {
    expectNear(polarPoint(Point2d(1, 2), kPi / 2, 3), Point2d(1, 5));
    expectNear(polarPoint(Point2d(0, 0), kPi, 2), Point2d(-2, 0));
    const Vector2d r = Vector2d(2, 0).rotatedBy(0.55);
    EXPECT_NEAR(r.length(), 2.0, kGeometryEps);
    EXPECT_NEAR(r.angle(), 0.55, kGeometryEps);
    // The offset from the centre (1, 1) is (1, 0). Half a turn makes it (-1, 0), which lands on
    // (0, 1).
    expectNear(Point2d(2, 1).rotatedBy(kPi, Point2d(1, 1)), Point2d(0, 1));
}

TEST(Vector2d, NormalOfShortVectorIsZero) {
    EXPECT_EQ(Vector2d(0, 0).normal(), Vector2d(0, 0));
    // A length of 1e-6 is under the tolerance 1e-5, so the result is the zero vector instead of a
    // unit vector in a direction made mostly of noise. Callers have to expect a normal of length
    // 0.
    EXPECT_EQ(Vector2d(1e-6, 0).normal(Tolerance(1e-5)), Vector2d(0, 0));
    const Vector2d n = Vector2d(3, 4).normal();
    EXPECT_NEAR(n.x, 0.6, kGeometryEps);
    EXPECT_NEAR(n.y, 0.8, kGeometryEps);
    Vector3d v(0, 0, 5);
    EXPECT_EQ(v.normalize(), Vector3d(0, 0, 1));
}

TEST(Vector, DirectionRelationsUseAngleTolerance) {
    // The three expected answers are independent: opposite vectors are parallel without being
    // codirectional, and a zero vector is none of the three.
    struct Case { Vector2d a, b; bool parallel, codirectional, perpendicular; };
    const std::vector<Case> cases = {
        {{1, 0}, {5, 0}, true, true, false},
        {{1, 0}, {-5, 0}, true, false, false},
        {{1, 0}, {1, 0.03}, true, true, false},    // sine 0.03 within 0.04
        {{1, 0}, {1, 0.05}, false, false, false},  // sine 0.05 beyond
        {{100, 0}, {100, 3}, true, true, false},   // length does not matter
        {{1, 0}, {0.03, 1}, false, false, true},
        {{0, 0}, {1, 0}, false, false, false},     // a zero vector has no direction
    };
    for (const auto& c : cases) {
        // The checks below share their lines across all cases, so a failure needs the pair of
        // vectors to be identifiable.
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y);
        EXPECT_EQ(c.a.isParallelTo(c.b, kSettings), c.parallel);
        EXPECT_EQ(c.a.isCodirectionalTo(c.b, kSettings), c.codirectional);
        EXPECT_EQ(c.a.isPerpendicularTo(c.b, kSettings), c.perpendicular);
        // The 3D versions must agree with the 2D ones for the same vectors lifted into space.
        const Vector3d a(c.a), b(c.b);
        EXPECT_EQ(a.isParallelTo(b, kSettings), c.parallel);
        EXPECT_EQ(a.isCodirectionalTo(b, kSettings), c.codirectional);
        EXPECT_EQ(a.isPerpendicularTo(b, kSettings), c.perpendicular);
    }
}

TEST(Vector3d, CrossAngleAndRotation) {
    EXPECT_EQ(Vector3d::xAxis().cross(Vector3d::yAxis()), Vector3d::zAxis());
    // The third argument fixes the side from which the turn is seen. Counterclockwise around +z it
    // is 270 degrees, and around -z the same pair is 90 degrees apart.
    EXPECT_NEAR(Vector3d(1, 0, 0).angleTo(Vector3d(0, -1, 0), Vector3d::zAxis()), 3 * kPi / 2, kGeometryEps);
    EXPECT_NEAR(Vector3d(1, 0, 0).angleTo(Vector3d(0, -1, 0), -Vector3d::zAxis()), kPi / 2, kGeometryEps);
    // The axis has length 7, yet the result keeps length 1: only the direction of the axis
    // matters.
    expectNear(Vector3d(1, 0, 0).rotatedBy(kPi / 2, Vector3d(0, 0, 7)), Vector3d(0, 1, 0));
    // Infinitely many vectors are perpendicular to a given one, so only unit length and a zero dot
    // product are required, not a particular result.
    const Vector3d p = Vector3d(0.3, -2, 5).perpendicular();
    EXPECT_NEAR(p.length(), 1.0, kGeometryEps);
    EXPECT_NEAR(p.dot(Vector3d(0.3, -2, 5)), 0.0, kGeometryEps);
}

// ---------------------------------------------------------------- matrices

TEST(Matrix3d, RotationAboutAxisThroughPoint) {
    const Matrix3d r = Matrix3d::rotation(kPi / 2, Vector3d::zAxis(), Point3d(1, 1, 0));
    // The offset from the centre is (1, 0), a quarter turn makes it (0, 1), and adding the centre
    // back gives (1, 2). The height 5 lies along the axis and stays.
    expectNear(r * Point3d(2, 1, 5), Point3d(1, 2, 5));
    expectNear(r * Vector3d(1, 0, 0), Vector3d(0, 1, 0)); // vectors ignore the centre
}

TEST(Matrix3d, ScalingAndMirroring) {
    // The offset (1, 0, -1) from the centre is doubled to (2, 0, -2) and added back to (1, 1, 1).
    expectNear(Matrix3d::scaling(2, Point3d(1, 1, 1)) * Point3d(2, 1, 0), Point3d(3, 1, -1));
    expectNear(Matrix3d::scaling(Vector3d(-1, 2, 1)) * Point3d(1, 1, 1), Point3d(-1, 2, 1));
    // A point and a normal define the mirror plane x = 5. The normal has length 2 and must not
    // affect the distance: x = 4 is one unit before the plane and ends one unit behind it, at 6.
    const Matrix3d m = Matrix3d::mirroring(Point3d(5, 0, 0), Vector3d(2, 0, 0));
    expectNear(m * Point3d(4, 3, 1), Point3d(6, 3, 1));
    // A reflection keeps volumes but reverses orientation, hence exactly minus one.
    EXPECT_NEAR(m.determinant(), -1.0, kGeometryEps);
    // With a point alone the mirroring goes through that point, so every coordinate c becomes 2 *
    // 1 - c.
    expectNear(Matrix3d::mirroring(Point3d(1, 1, 1)) * Point3d(0, 0, 0), Point3d(2, 2, 2));
}

TEST(Matrix3d, ProductAppliesRightFactorFirst) {
    const Matrix3d t = Matrix3d::translation(Vector3d(10, 0, 0));
    const Matrix3d r = Matrix3d::rotation(kPi / 2, Vector3d::zAxis());
    // Turning first gives (0, 1, 0), and the shift then gives (10, 1, 0). In the other order the
    // shifted point (11, 0, 0) is turned to (0, 11, 0).
    expectNear((t * r) * Point3d(1, 0, 0), Point3d(10, 1, 0));
    expectNear((r * t) * Point3d(1, 0, 0), Point3d(0, 11, 0));
    Matrix3d m = r;
    // Puts t on the left, so it acts after what m already does.
    m.preMultiplyBy(t);
    EXPECT_TRUE(m.isEqualTo(t * r));
}

TEST(Matrix3d, InverseUndoesAndSingularHasNone) {
    // The scale factors differ and one is negative, so the inverse has to cope with stretching and
    // reflection as well as with rotation and shift. Taking the transpose would not do.
    const Matrix3d m = Matrix3d::translation(Vector3d(3, -2, 7)) *
                       Matrix3d::rotation(0.7, Vector3d(1, 2, 3), Point3d(1, 0, 0)) *
                       Matrix3d::scaling(Vector3d(2, 0.5, -3));
    const auto inv = m.inverse();
    ASSERT_TRUE(inv.has_value());
    EXPECT_TRUE((*inv * m).isEqualTo(Matrix3d::identity(), Tolerance(1e-12)));
    expectNear(*inv * (m * Point3d(4, 5, 6)), Point3d(4, 5, 6));

    // A zero factor flattens space onto a plane, which cannot be undone. The tiny scale after it
    // has determinant 1e-12, far below its tolerance 1e-5, yet must still be invertible.
    EXPECT_FALSE(Matrix3d::scaling(Vector3d(1, 0, 1)).inverse().has_value());
    // A tiny uniform scale is not singular: the test is relative.
    EXPECT_TRUE(Matrix3d::scaling(1e-4).inverse(Tolerance(1e-5)).has_value());
}

TEST(Matrix3d, CoordinateSystems) {
    const Matrix3d cs = Matrix3d::coordinateSystem(Point3d(10, 20, 0), Vector3d(0, 1, 0), Vector3d(-1, 0, 0),
                                                   Vector3d(0, 0, 1));
    // Origin plus 1 * x axis plus 2 * y axis plus 3 * z axis: (10 - 2, 20 + 1, 3).
    expectNear(cs * Point3d(1, 2, 3), Point3d(8, 21, 3));
    Point3d o;
    Vector3d x, y, z;
    cs.getCoordinateSystem(o, x, y, z);
    EXPECT_EQ(o, Point3d(10, 20, 0));
    EXPECT_EQ(x, Vector3d(0, 1, 0));
    EXPECT_TRUE(cs.isUniformScaledOrthonormal());
    EXPECT_FALSE(Matrix3d::scaling(Vector3d(1, 2, 1)).isUniformScaledOrthonormal());

    // The first four arguments are the source frame, the last four the target. With the world
    // frame as target this undoes cs, so (8, 21, 3) returns to (1, 2, 3).
    const Matrix3d align = Matrix3d::alignCoordinateSystems(
        Point3d(10, 20, 0), Vector3d(0, 1, 0), Vector3d(-1, 0, 0), Vector3d(0, 0, 1),
        Point3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1));
    expectNear(align * Point3d(8, 21, 3), Point3d(1, 2, 3));
}

TEST(Matrix3d, PlaneToWorldFollowsArbitraryAxisRule) {
    EXPECT_TRUE(Matrix3d::planeToWorld(Vector3d::zAxis()).isEqualTo(Matrix3d::identity()));
    // The mirrored plane of a flipped normal: its x axis points to -x.
    const Matrix3d down = Matrix3d::planeToWorld(Vector3d(0, 0, -2));
    // For a normal close to the z direction the rule takes x from y x normal: (0, 1, 0) x (0, 0,
    // -1) = (-1, 0, 0). The normal's length of 2 must not leak into the axes.
    expectNear(down * Vector3d(1, 0, 0), Vector3d(-1, 0, 0));
    expectNear(down * Vector3d(0, 1, 0), Vector3d(0, 1, 0));
    // A normal away from z takes its x axis from z x normal.
    expectNear(Matrix3d::planeToWorld(Vector3d(1, 0, 0)) * Vector3d(1, 0, 0), Vector3d(0, 1, 0));
}

TEST(Matrix3d, BlockTransformOfReference) {
    // Reference at (100, 50), no rotation, unit scale: a point (1, 2) of the block.
    const Matrix3d plain = Matrix3d::blockTransform(Point3d(), Point3d(100, 50, 0), Vector3d(1, 1, 1), 0.0);
    expectNear(plain * Point3d(1, 2, 0), Point3d(101, 52, 0));

    // The order is: subtract the base point, scale, turn, move to the position. For (2, 1) that is
    // (1, 1), (2, 3), (-3, 2) and finally (97, 52).
    const Matrix3d turned =
        Matrix3d::blockTransform(Point3d(1, 0, 0), Point3d(100, 50, 0), Vector3d(2, 3, 1), kPi / 2);
    expectNear(turned * Point3d(1, 0, 0), Point3d(100, 50, 0)); // base point lands on position
    expectNear(turned * Point3d(2, 1, 0), Point3d(97, 52, 0));  // scaled (2, 3), then turned

    // Negative x and z factors together equal half a turn about y, so the block looks mirrored in
    // plan while its orientation in space is kept.
    const Matrix3d mirrored = Matrix3d::blockTransform(Point3d(), Point3d(0, 0, 0), Vector3d(-1, 1, -1), 0.0);
    expectNear(mirrored * Point3d(3, 4, 0), Point3d(-3, 4, 0));
}

// ---------------------------------------------------------------- 2D lines

TEST(Line2d, IntersectionOfCrossingLines) {
    const Line2d a(Point2d(0, 0), Point2d(10, 10));
    // The type of the second argument decides its meaning: a Vector2d is a direction, a Point2d a
    // second point on the line.
    const Line2d b(Point2d(0, 10), Vector2d(1, -1));
    const auto x = a.intersectWith(b);
    ASSERT_TRUE(x.has_value());
    expectNear(*x, Point2d(5, 5));
    // Intersection lies off both defining points: lines are infinite.
    const auto far = Line2d(Point2d(0, 0), Point2d(1, 0)).intersectWith(Line2d(Point2d(50, 3), Point2d(50, 4)));
    ASSERT_TRUE(far.has_value());
    expectNear(*far, Point2d(50, 0));
}

TEST(Line2d, ParallelLinesHaveNoIntersection) {
    const Line2d a(Point2d(0, 0), Point2d(10, 0));
    EXPECT_FALSE(a.intersectWith(Line2d(Point2d(0, 1), Point2d(10, 1))).has_value());
    // Coinciding lines share endless points, so there is no single one to return.
    EXPECT_FALSE(a.intersectWith(Line2d(Point2d(3, 0), Point2d(-7, 0))).has_value()); // the same line
    // Nearly parallel: within the angle tolerance no crossing, beyond it one.
    EXPECT_FALSE(a.intersectWith(Line2d(Point2d(0, 1), Point2d(10, 1.3)), kSettings).has_value());
    // The directions differ by a sine of about 0.03, which is inside 0.04 but far outside the
    // default tolerance.
    EXPECT_TRUE(a.intersectWith(Line2d(Point2d(0, 1), Point2d(10, 1.3))).has_value());
    // A degenerate line crosses nothing.
    EXPECT_FALSE(a.intersectWith(Line2d(Point2d(1, 1), Point2d(1, 1))).has_value());
}

TEST(Line2d, FootDistanceAndParameter) {
    const Line2d l(Point2d(2, 0), Point2d(6, 0));
    expectNear(l.closestPointTo(Point2d(10, 3)), Point2d(10, 0)); // beyond the end: lines are infinite
    // The parameter is 0 at the first defining point and 1 at the second: (4 - 2) / 4 = 0.5.
    // Before the first point it turns negative.
    EXPECT_NEAR(l.paramOf(Point2d(4, 7)), 0.5, kGeometryEps);
    EXPECT_NEAR(l.paramOf(Point2d(0, 7)), -0.5, kGeometryEps);
    EXPECT_NEAR(l.distanceTo(Point2d(4, -3)), 3.0, kGeometryEps);
    EXPECT_NEAR(l.signedDistanceTo(Point2d(4, 3)), 3.0, kGeometryEps); // left of the direction
    EXPECT_NEAR(l.signedDistanceTo(Point2d(4, -3)), -3.0, kGeometryEps);
    EXPECT_TRUE(l.isOn(Point2d(100, 0.03), kSettings));
    EXPECT_FALSE(l.isOn(Point2d(100, 0.05), kSettings));

    const Line2d slanted(Point2d(0, 0), Vector2d(3, 4));
    // The foot lies at dot / squared length = 15 / 25 = 0.6 of (3, 4). The line below reaches the
    // same point by crossing with the perpendicular.
    expectNear(slanted.closestPointTo(Point2d(5, 0)), Point2d(1.8, 2.4));
    expectNear(slanted.perpendicularThrough(Point2d(5, 0)).intersectWith(slanted).value(), Point2d(1.8, 2.4));
}

TEST(Line2d, Colinearity) {
    const Line2d a(Point2d(0, 0), Point2d(10, 0));
    // The second line runs the opposite way, which does not matter. Both its direction and its
    // offset of 0.01 have to be within the tolerance.
    EXPECT_TRUE(a.isColinearTo(Line2d(Point2d(20, 0.01), Point2d(15, 0.01)), kSettings));
    EXPECT_FALSE(a.isColinearTo(Line2d(Point2d(20, 0.1), Point2d(15, 0.1)), kSettings)); // parallel, apart
    EXPECT_FALSE(a.isColinearTo(Line2d(Point2d(0, 0), Point2d(10, 1)), kSettings));      // crossing
}

TEST(LineSeg2d, IntersectionAndClosestPoint) {
    const LineSeg2d s(Point2d(0, 0), Point2d(10, 0));
    expectNear(s.intersectWith(LineSeg2d(Point2d(4, -1), Point2d(4, 1))).value(), Point2d(4, 0));
    EXPECT_FALSE(s.intersectWith(LineSeg2d(Point2d(4, 1), Point2d(4, 3))).has_value());     // lines cross, segment does not
    // The infinite lines meet within 0.04 of the end of s, but the other segment starts a whole
    // unit above, so the tolerance cannot bridge the gap.
    EXPECT_FALSE(s.intersectWith(LineSeg2d(Point2d(10.03, 1), Point2d(10.03, 5)), kSettings).has_value());
    // Beside the end by less than the tolerance: they touch.
    EXPECT_TRUE(s.intersectWith(LineSeg2d(Point2d(10.03, 0.02), Point2d(10.03, 5)), kSettings).has_value());
    // Feet outside the segment are pulled to the nearer end, so the distance from (13, 4) is
    // measured to (10, 0): a 3-4-5 triangle.
    expectNear(s.closestPointTo(Point2d(-3, 4)), Point2d(0, 0));
    expectNear(s.closestPointTo(Point2d(3, 4)), Point2d(3, 0));
    EXPECT_NEAR(s.distanceTo(Point2d(13, 4)), 5.0, kGeometryEps);
}

// ---------------------------------------------------------------- bounded plane

namespace {
// Vertical ray from far below, as the terrain height query casts it.
Ray3d upFrom(double x, double y) { return Ray3d(Point3d(x, y, -1000.0), Vector3d(0, 0, 1)); }
} // namespace

TEST(BoundedPlane, VerticalRayThroughSlopedTriangleFindsHeight) {
    // Triangle (0,0,10) (10,0,20) (0,10,10): z = 10 + x.
    const BoundedPlane face(Point3d(0, 0, 10), Point3d(10, 0, 20), Point3d(0, 10, 10));
    // The edges from the first corner are (10, 0, 10) and (0, 10, 0). The hit is 0.3 of the first
    // plus 0.4 of the second, which gives the height 10 + 3 = 13.
    const auto hit = face.intersectWith(upFrom(3, 4));
    ASSERT_TRUE(hit.has_value());
    expectNear(*hit, Point3d(3, 4, 13));
    // The parallelogram spans beyond the triangle: (8, 8) is in it.
    EXPECT_TRUE(face.intersectWith(upFrom(8, 8)).has_value());
    // A hit needs both edge fractions between 0 and 1. Here the first is 1.1, and in the next line
    // -0.1, while (8, 8) has 0.8 and 0.8 and passes although their sum exceeds 1.
    EXPECT_FALSE(face.intersectWith(upFrom(11, 5)).has_value());
    EXPECT_FALSE(face.intersectWith(upFrom(-1, 5)).has_value());
}

TEST(BoundedPlane, EdgesCountWithinToleranceAsDistance) {
    // Skewed parallelogram: u = (10, 0), v = (5, 5). Its left edge runs along y = x.
    const BoundedPlane face(Point3d(0, 0, 0), Vector3d(10, 0, 0), Vector3d(5, 5, 0));
    const Tolerance tol(0.1);
    // 0.05 to the left of the edge y = x (perpendicular distance): in.
    const double d = 0.05 / std::sqrt(2.0);
    EXPECT_TRUE(face.intersectWith(upFrom(2 - d, 2 + d), tol).has_value());
    // Three times the step is 0.15 from the edge, beyond 0.1. Its fraction along u is only about
    // -0.02, so comparing fractions with the tolerance would wrongly let it in.
    EXPECT_FALSE(face.intersectWith(upFrom(2 - 3 * d, 2 + 3 * d), tol).has_value());
    EXPECT_TRUE(face.intersectWith(upFrom(5, -0.09), tol).has_value());
    EXPECT_FALSE(face.intersectWith(upFrom(5, -0.11), tol).has_value());
}

TEST(BoundedPlane, ParallelAndBehindGiveNothing) {
    const BoundedPlane vertical(Point3d(0, 0, 0), Point3d(10, 0, 0), Point3d(0, 0, 10));
    // The ray lies within the plane itself, yet no single point can be named. The next check shows
    // that the direction is the cause, not a collapsed shape.
    EXPECT_FALSE(vertical.intersectWith(upFrom(5, 0)).has_value());
    EXPECT_FALSE(vertical.isDegenerate());

    // The ray starts at z = -1000 and goes up, so a face at -2000 is behind its start.
    const BoundedPlane low(Point3d(0, 0, -2000), Point3d(10, 0, -2000), Point3d(0, 10, -2000));
    EXPECT_FALSE(low.intersectWith(upFrom(1, 1)).has_value());                             // behind the ray
    EXPECT_TRUE(low.intersectWith(Line3d(Point3d(1, 1, 0), Vector3d(0, 0, 1))).has_value()); // a line reaches it

    // The three corners are on one line, so the edges span no area and the plane has no normal.
    const BoundedPlane flat(Point3d(0, 0, 0), Point3d(1, 1, 0), Point3d(2, 2, 0));
    EXPECT_TRUE(flat.isDegenerate());
    EXPECT_FALSE(flat.intersectWith(upFrom(1, 1)).has_value());
}

TEST(BoundedPlane, IsOn) {
    const BoundedPlane face(Point3d(0, 0, 0), Point3d(4, 0, 0), Point3d(0, 4, 4));
    // The point is 0.25 of the first edge plus 0.5 of the second. Of the two misses below, one
    // leaves the plane and the other stays in it but has a first fraction of 1.25.
    EXPECT_TRUE(face.isOn(Point3d(1, 2, 2)));
    EXPECT_FALSE(face.isOn(Point3d(1, 2, 2.5)));
    EXPECT_FALSE(face.isOn(Point3d(5, 2, 2)));
}

// ---------------------------------------------------------------- extents

TEST(Extents, GrowAndTransform) {
    Extents2d e;
    EXPECT_TRUE(e.isEmpty());
    EXPECT_FALSE(e.contains(Point2d(0, 0)));
    // The first point must replace the empty state, not join the origin: had (0, 0) been counted,
    // the height would be 5 instead of 2.
    e.addPoint(Point2d(1, 5)).addPoint(Point2d(-2, 3));
    EXPECT_DOUBLE_EQ(e.width(), 3.0);
    EXPECT_DOUBLE_EQ(e.height(), 2.0);
    EXPECT_TRUE(e.contains(Point2d(-2.03, 4), kSettings));

    Extents3d b(Point3d(0, 0, 0), Point3d(2, 1, 1));
    // A quarter turn sends (x, y) to (-y, x), so x now spans -1 to 0 and y spans 0 to 2. The box
    // has to be rebuilt with min below max, as moving the two old corners alone would swap them in
    // x.
    b.transformBy(Matrix3d::rotation(kPi / 2, Vector3d::zAxis()));
    expectNear(b.min, Point3d(-1, 0, 0));
    expectNear(b.max, Point3d(0, 2, 1));
}
