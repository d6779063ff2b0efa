/*
 * Works out the longer vector, matrix, line, face and box calculations of the cad types. Direction
 * tests reduce both operands to unit vectors, so tolerances act on angles and not on lengths.
 * Matrix factories fill in an identity matrix, and larger transforms are products of simpler ones,
 * applied right to left. Intersections solve for a parameter, evaluate the point there and return
 * nothing on a miss or a degenerate input. The shared state is one global tolerance; internal
 * normalising passes a zero tolerance instead, so that short but nonzero vectors keep their
 * direction.
 */
#include "cad/Geometry.h"

#include <algorithm>

namespace cad {

namespace {
// Constant-initialised through the constexpr constructor, so static initialisers in other sources
// already see 1e-10 for both distances.
Tolerance g_globalTolerance;

// Unit vectors of the two, or nothing when either is zero.
bool units(const Vector2d& a, const Vector2d& b, Vector2d& ua, Vector2d& ub) {
    const double la = a.length();
    const double lb = b.length();
    // Exact zero is the only rejection, and ua and ub then stay untouched. Callers must test the
    // result before using them, which the && chains below do.
    if (la == 0.0 || lb == 0.0)
        return false;
    ua = a / la;
    ub = b / lb;
    return true;
}

bool units(const Vector3d& a, const Vector3d& b, Vector3d& ua, Vector3d& ub) {
    const double la = a.length();
    const double lb = b.length();
    if (la == 0.0 || lb == 0.0)
        return false;
    ua = a / la;
    ub = b / lb;
    return true;
}

// Axis of the object coordinate system of the drawing format for a normal.
Vector3d arbitraryXAxis(const Vector3d& n) {
    // For a normal near the z axis, z cross n would nearly vanish, so y is crossed instead. The
    // limit is compared with components, so n must already be a unit vector. Example: (0,0,1)
    // takes the y branch and gives (1,0,0); (1,0,0) takes the z branch and gives (0,1,0).
    constexpr double limit = 1.0 / 64.0;
    Vector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? Vector3d::yAxis().cross(n)
                                                                       : Vector3d::zAxis().cross(n);
    // The cross product of two unit vectors is as long as the sine of their angle, here possibly
    // as short as 1/64, so it has to be normalised.
    return ax.normal(Tolerance(0.0));
}
} // namespace

// Returns a reference to the shared object, so a caller that keeps it sees later setGlobal
// changes.
const Tolerance& Tolerance::global() { return g_globalTolerance; }
void Tolerance::setGlobal(const Tolerance& tol) { g_globalTolerance = tol; }

double normalizeAngle(double angle) {
    // fmod keeps the sign of its input: -pi/2 stays -pi/2 and becomes 3pi/2 once a turn is added.
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    // A tiny negative such as -1e-20 plus 2pi rounds to 2pi itself, which would break the
    // half-open range.
    if (a >= kTwoPi)
        a = 0.0;
    return a;
}

// ---------------------------------------------------------------- Vector2d

double Vector2d::angle() const {
    // Tested explicitly because atan2 of a zero y and a negative zero x returns pi, not 0.
    if (x == 0.0 && y == 0.0)
        return 0.0;
    return normalizeAngle(std::atan2(y, x));
}

// Sine and cosine both carry the product of the lengths, so nothing needs normalising. Unlike acos
// of the dot product, this stays accurate near 0 and pi.
double Vector2d::angleTo(const Vector2d& v) const { return std::atan2(std::fabs(cross(v)), dot(v)); }

// Keeps the sign that angleTo drops: from (1,0) to (0,-2) the cross is -2 and the dot 0, giving
// 3pi/2 here and pi/2 there.
double Vector2d::angleToCcw(const Vector2d& v) const { return normalizeAngle(std::atan2(cross(v), dot(v))); }

Vector2d Vector2d::normal(const Tolerance& tol) const {
    const double len = length();
    if (len <= tol.equalVector || len == 0.0)
        return {};
    return *this / len;
}

Vector2d Vector2d::rotatedBy(double angle) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

bool Vector2d::isParallelTo(const Vector2d& v, const Tolerance& tol) const {
    Vector2d a, b;
    // The cross product of unit vectors is the sine of their angle, so opposite directions count
    // as parallel too; isCodirectionalTo excludes them by the sign of the dot product.
    return units(*this, v, a, b) && std::fabs(a.cross(b)) <= tol.equalVector;
}

bool Vector2d::isCodirectionalTo(const Vector2d& v, const Tolerance& tol) const {
    Vector2d a, b;
    return units(*this, v, a, b) && std::fabs(a.cross(b)) <= tol.equalVector && a.dot(b) > 0.0;
}

bool Vector2d::isPerpendicularTo(const Vector2d& v, const Tolerance& tol) const {
    Vector2d a, b;
    return units(*this, v, a, b) && std::fabs(a.dot(b)) <= tol.equalVector;
}

// ---------------------------------------------------------------- Vector3d

double Vector3d::angleTo(const Vector3d& v) const { return std::atan2(cross(v).length(), dot(v)); }

double Vector3d::angleTo(const Vector3d& v, const Vector3d& reference) const {
    const Vector3d r = reference.normal(Tolerance(0.0));
    // Removes the parts along the reference, so the angle is measured in the plane perpendicular
    // to it. From x to y this gives pi/2 about +z and 3pi/2 about -z.
    const Vector3d a = *this - r * dot(r);
    const Vector3d b = v - r * v.dot(r);
    return normalizeAngle(std::atan2(a.cross(b).dot(r), a.dot(b)));
}

Vector3d Vector3d::normal(const Tolerance& tol) const {
    const double len = length();
    if (len <= tol.equalVector || len == 0.0)
        return {};
    return *this / len;
}

Vector3d Vector3d::perpendicular() const {
    // Normalised first because arbitraryXAxis compares components with a limit meant for unit
    // vectors; a short vector would otherwise take the wrong branch.
    const Vector3d n = normal(Tolerance(0.0));
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
        return {};
    return arbitraryXAxis(n);
}

Vector3d Vector3d::rotatedBy(double angle, const Vector3d& axis) const {
    return Matrix3d::rotation(angle, axis) * *this;
}

Vector3d& Vector3d::transformBy(const Matrix3d& m) { return *this = m * *this; }

bool Vector3d::isParallelTo(const Vector3d& v, const Tolerance& tol) const {
    Vector3d a, b;
    return units(*this, v, a, b) && a.cross(b).length() <= tol.equalVector;
}

bool Vector3d::isCodirectionalTo(const Vector3d& v, const Tolerance& tol) const {
    Vector3d a, b;
    return units(*this, v, a, b) && a.cross(b).length() <= tol.equalVector && a.dot(b) > 0.0;
}

bool Vector3d::isPerpendicularTo(const Vector3d& v, const Tolerance& tol) const {
    Vector3d a, b;
    return units(*this, v, a, b) && std::fabs(a.dot(b)) <= tol.equalVector;
}

// Picks the point product, so the translation applies, unlike in Vector3d::transformBy.
Point3d& Point3d::transformBy(const Matrix3d& m) { return *this = m * *this; }

// ---------------------------------------------------------------- Matrix3d

Matrix3d::Matrix3d() {
    // The factories below write only the entries they change and rely on row 3 starting out as (0,
    // 0, 0, 1).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}

Matrix3d Matrix3d::translation(const Vector3d& v) {
    Matrix3d t;
    t.m[0][3] = v.x;
    t.m[1][3] = v.y;
    t.m[2][3] = v.z;
    return t;
}

Matrix3d Matrix3d::rotation(double angle, const Vector3d& axis, const Point3d& centre) {
    const Vector3d k = axis.normal(Tolerance(0.0));
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    Matrix3d r;
    // Rodrigues' formula: c times the identity, plus t times k k^T, plus s times the cross-product
    // matrix of k. It holds only for a unit k. A quarter turn about z has c = 0 and s = t = 1, so
    // m[1][0] = 1 and x goes to y.
    r.m[0][0] = c + k.x * k.x * t;
    r.m[0][1] = k.x * k.y * t - k.z * s;
    r.m[0][2] = k.x * k.z * t + k.y * s;
    r.m[1][0] = k.y * k.x * t + k.z * s;
    r.m[1][1] = c + k.y * k.y * t;
    r.m[1][2] = k.y * k.z * t - k.x * s;
    r.m[2][0] = k.z * k.x * t - k.y * s;
    r.m[2][1] = k.z * k.y * t + k.x * s;
    r.m[2][2] = c + k.z * k.z * t;
    // Chosen so that the centre maps to itself. For a quarter turn about z at (1,0,0), the rotated
    // centre is (0,1,0) and the shift is (1,-1,0), which brings it back.
    const Vector3d shift = centre.asVector() - r * centre.asVector();
    r.m[0][3] = shift.x;
    r.m[1][3] = shift.y;
    r.m[2][3] = shift.z;
    return r;
}

Matrix3d Matrix3d::scaling(double factor, const Point3d& centre) {
    return scaling(Vector3d(factor, factor, factor), centre);
}

Matrix3d Matrix3d::scaling(const Vector3d& f, const Point3d& centre) {
    Matrix3d s;
    s.m[0][0] = f.x;
    s.m[1][1] = f.y;
    s.m[2][2] = f.z;
    // Keeps the centre fixed: with centre 10 and factor 3 the shift is -20, so 10 stays 10 and 11
    // goes to 13.
    s.m[0][3] = centre.x * (1.0 - f.x);
    s.m[1][3] = centre.y * (1.0 - f.y);
    s.m[2][3] = centre.z * (1.0 - f.z);
    return s;
}

Matrix3d Matrix3d::mirroring(const Point3d& pointOnPlane, const Vector3d& planeNormal) {
    const Vector3d n = planeNormal.normal(Tolerance(0.0));
    const double nn[3] = {n.x, n.y, n.z};
    Matrix3d r;
    // Subtracts twice the component along n. Since n enters twice in both the linear part and the
    // shift, n and -n give the same mirror.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] -= 2.0 * nn[i] * nn[j];
    // Twice the signed distance from the origin to the plane along n. For the plane x = 5 it is
    // 10, so x = 2 goes to -2 + 10 = 8.
    const double d = 2.0 * n.dot(pointOnPlane.asVector());
    r.m[0][3] = d * n.x;
    r.m[1][3] = d * n.y;
    r.m[2][3] = d * n.z;
    return r;
}

Matrix3d Matrix3d::mirroring(const Point3d& centre) {
    Matrix3d r;
    // Gives p' = 2 * centre - p. The determinant is -1, so handedness flips.
    for (int i = 0; i < 3; ++i)
        r.m[i][i] = -1.0;
    r.m[0][3] = 2.0 * centre.x;
    r.m[1][3] = 2.0 * centre.y;
    r.m[2][3] = 2.0 * centre.z;
    return r;
}

Matrix3d Matrix3d::coordinateSystem(const Point3d& origin, const Vector3d& xAxis, const Vector3d& yAxis,
                                    const Vector3d& zAxis) {
    Matrix3d r;
    const Vector3d axes[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
    }
    r.m[0][3] = origin.x;
    r.m[1][3] = origin.y;
    r.m[2][3] = origin.z;
    return r;
}

Matrix3d Matrix3d::alignCoordinateSystems(const Point3d& fromOrigin, const Vector3d& fromX, const Vector3d& fromY,
                                          const Vector3d& fromZ, const Point3d& toOrigin, const Vector3d& toX,
                                          const Vector3d& toY, const Vector3d& toZ) {
    // Zero tolerance refuses only a determinant of exactly zero. In that case the identity takes
    // the place of the inverse and the result is the plain "to" system.
    const auto from = coordinateSystem(fromOrigin, fromX, fromY, fromZ).inverse(Tolerance(0.0));
    return coordinateSystem(toOrigin, toX, toY, toZ) * from.value_or(Matrix3d());
}

Matrix3d Matrix3d::planeToWorld(const Vector3d& normal) {
    const Vector3d n = normal.normal(Tolerance(0.0));
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
        return Matrix3d();
    const Vector3d ax = arbitraryXAxis(n);
    // Already of unit length, because n and ax are perpendicular unit vectors. For n = (0,0,-1),
    // ax is (-1,0,0) and ay is (0,1,0), so drawings on a downward normal appear with x reversed.
    const Vector3d ay = n.cross(ax);
    return coordinateSystem(Point3d(), ax, ay, n);
}

Matrix3d Matrix3d::blockTransform(const Point3d& basePoint, const Point3d& position, const Vector3d& scales,
                                  double rotation, const Vector3d& normal) {
    // Read from right to left. With base (1,0,0), scale 2, a quarter turn and position (10,0,0),
    // the point (2,0,0) becomes (1,0,0), (2,0,0), (0,2,0) and then (10,2,0). Scaling must come
    // before the rotation, or unequal scales would act along the wrong axes.
    return translation(position.asVector()) * planeToWorld(normal) * Matrix3d::rotation(rotation, Vector3d::zAxis()) *
           scaling(scales) * translation(-basePoint.asVector());
}

Matrix3d Matrix3d::operator*(const Matrix3d& b) const {
    // A separate result keeps both operands intact while they are read.
    Matrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Point3d Matrix3d::operator*(const Point3d& p) const {
    // No division by a fourth coordinate is needed, because row 3 stays (0, 0, 0, 1).
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3d Matrix3d::operator*(const Vector3d& v) const {
    // Right for directions and differences of points. A plane normal sent through an unequal
    // scaling this way generally stops being perpendicular to its plane.
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

bool Matrix3d::operator==(const Matrix3d& b) const {
    // Exact comparison; use isEqualTo for matrices that come from different calculations.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != b.m[i][j])
                return false;
    return true;
}

double Matrix3d::determinant() const {
    // Row 3 is (0, 0, 0, 1), so the determinant is that of the linear part.
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3d::isSingular(const Tolerance& tol) const {
    double product = 1.0;
    for (int c = 0; c < 3; ++c)
        product *= std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    // The determinant is at most the product of the column lengths, so their ratio measures how
    // flat the axes are, whatever the scale. A uniform scaling by 1e-5 has determinant 1e-15, but
    // the product is 1e-15 too, so it still inverts. A zero column makes both sides 0 and counts
    // as singular.
    return std::fabs(determinant()) <= tol.equalVector * product;
}

std::optional<Matrix3d> Matrix3d::inverse(const Tolerance& tol) const {
    if (isSingular(tol))
        return std::nullopt;
    const double det = determinant();
    Matrix3d r;
    // Transposed cofactors over the determinant.
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    // Undoing p' = A p + t gives p = A^-1 p' - A^-1 t, so the linear part of r must be complete
    // first. Example: 2x + 6 inverts to 0.5x - 3.
    const Vector3d t = -(r * translationPart());
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

bool Matrix3d::isEqualTo(const Matrix3d& b, const Tolerance& tol) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - b.m[i][j]) > tol.equalVector)
                return false;
    // Vector3d::isEqualTo reads equalVector, so the point tolerance is passed on as both values;
    // translations are compared as distances between points.
    return translationPart().isEqualTo(b.translationPart(), Tolerance(tol.equalPoint));
}

void Matrix3d::getCoordinateSystem(Point3d& origin, Vector3d& xAxis, Vector3d& yAxis, Vector3d& zAxis) const {
    origin = Point3d(m[0][3], m[1][3], m[2][3]);
    xAxis = Vector3d(m[0][0], m[1][0], m[2][0]);
    yAxis = Vector3d(m[0][1], m[1][1], m[2][1]);
    zAxis = Vector3d(m[0][2], m[1][2], m[2][2]);
}

double Matrix3d::scale() const {
    Point3d o;
    Vector3d x, y, z;
    getCoordinateSystem(o, x, y, z);
    return std::max({x.length(), y.length(), z.length()});
}

bool Matrix3d::isUniformScaledOrthonormal(const Tolerance& tol) const {
    Point3d o;
    Vector3d x, y, z;
    getCoordinateSystem(o, x, y, z);
    const double lx = x.length();
    if (lx <= tol.equalVector)
        return false;
    // Makes the length comparison relative to the matrix scale. Handedness is not tested, so
    // mirrored matrices pass too.
    const double rel = tol.equalVector * lx;
    return std::fabs(y.length() - lx) <= rel && std::fabs(z.length() - lx) <= rel && x.isPerpendicularTo(y, tol) &&
           x.isPerpendicularTo(z, tol) && y.isPerpendicularTo(z, tol);
}

// ---------------------------------------------------------------- Line2d

double Line2d::paramOf(const Point2d& p) const {
    const double dd = direction_.lengthSqrd();
    if (dd == 0.0)
        return 0.0;
    // Dividing by the squared length yields units of the direction: from (0,0) to (4,0), the point
    // (3,5) gives 12 / 16 = 0.75.
    return (p - point_).dot(direction_) / dd;
}

double Line2d::distanceTo(const Point2d& p) const { return std::fabs(signedDistanceTo(p)); }

double Line2d::signedDistanceTo(const Point2d& p) const {
    const double len = direction_.length();
    if (len == 0.0)
        return point_.distanceTo(p);
    // The cross product is length times height: for direction (2,0) from the origin and p = (5,3)
    // it is 6, and 6 / 2 = 3.
    return direction_.cross(p - point_) / len;
}

std::optional<Point2d> Line2d::intersectWith(const Line2d& other, const Tolerance& tol) const {
    // Zero directions need their own test, because isParallelTo answers false for them.
    if (direction_.isZeroLength(Tolerance(0.0)) || other.direction_.isZeroLength(Tolerance(0.0)) ||
        isParallelTo(other, tol))
        return std::nullopt;
    const double denom = direction_.cross(other.direction_);
    // Very short directions can pass the unit-vector test and still have a product that underflows
    // to zero.
    if (denom == 0.0)
        return std::nullopt;
    // Crossing the equation of the two lines with the other direction removes the other parameter.
    // For (0,0) along (2,0) and (1,-1) along (0,1), t = 1 / 2 and the point is (1,0).
    const double t = (other.point_ - point_).cross(other.direction_) / denom;
    return evalPoint(t);
}

bool Line2d::isColinearTo(const Line2d& other, const Tolerance& tol) const {
    return isParallelTo(other, tol) && isOn(other.point_, tol);
}

// ---------------------------------------------------------------- LineSeg2d

Point2d LineSeg2d::closestPointTo(const Point2d& p) const {
    const Vector2d d = end - start;
    const double dd = d.lengthSqrd();
    if (dd == 0.0)
        return start;
    // Clamping moves a foot that falls beyond an end onto that end.
    const double t = std::clamp((p - start).dot(d) / dd, 0.0, 1.0);
    return start + d * t;
}

std::optional<Point2d> LineSeg2d::intersectWith(const LineSeg2d& other, const Tolerance& tol) const {
    const auto x = line().intersectWith(other.line(), tol);
    // The lines are infinite, so the crossing is checked against both segments; it may lie up to
    // tol.equalPoint past an end.
    if (!x || !isOn(*x, tol) || !other.isOn(*x, tol))
        return std::nullopt;
    return x;
}

// ---------------------------------------------------------------- Line3d

Point3d Line3d::closestPointTo(const Point3d& p) const {
    const double dd = direction.lengthSqrd();
    if (dd == 0.0)
        return point;
    return evalPoint((p - point).dot(direction) / dd);
}

// ---------------------------------------------------------------- BoundedPlane

bool BoundedPlane::isDegenerate(const Tolerance& tol) const {
    // The zero-length tests come first because a zero edge is parallel to nothing.
    return u_.isZeroLength(tol) || v_.isZeroLength(tol) || u_.isParallelTo(v_, tol);
}

std::optional<std::pair<double, Point3d>> BoundedPlane::cross(const Point3d& p, const Vector3d& d,
                                                              const Tolerance& tol) const {
    const Vector3d n = u_.cross(v_);
    const double area = n.length();
    const double dl = d.length();
    if (area == 0.0 || dl == 0.0)
        return std::nullopt;
    // Equals area times the line's length times the sine of its angle to the face, which makes the
    // test below independent of size.
    const double denom = n.dot(d);
    // Parallel when the line's direction makes (nearly) no angle with the face.
    if (std::fabs(denom) <= tol.equalVector * area * dl)
        return std::nullopt;
    const double t = n.dot(origin_ - p) / denom;
    const Point3d x = p + d * t;
    // Coordinates of x in (u, v); the tolerance is a distance from the edges.
    const Vector3d w = x - origin_;
    // Solves w = a*u + b*v through dot products with u and v, so the edges need not be
    // perpendicular. For u = (4,0,0), v = (0,2,0) and w = (1,1,0), det is 64, a = 16 / 64 = 0.25
    // and b = 32 / 64 = 0.5.
    const double uu = u_.dot(u_), uv = u_.dot(v_), vv = v_.dot(v_);
    const double wu = w.dot(u_), wv = w.dot(v_);
    const double det = uu * vv - uv * uv;
    const double a = (vv * wu - uv * wv) / det;
    const double b = (uu * wv - uv * wu) / det;
    // Turns a distance into a parameter step: a grows by 1 over the height area / |v|. With edges
    // 4 and 2 the area is 8, so ea is tol.equalPoint / 4.
    const double ea = tol.equalPoint * std::sqrt(vv) / area;
    const double eb = tol.equalPoint * std::sqrt(uu) / area;
    if (a < -ea || a > 1.0 + ea || b < -eb || b > 1.0 + eb)
        return std::nullopt;
    return std::make_pair(t, x);
}

std::optional<Point3d> BoundedPlane::intersectWith(const Line3d& line, const Tolerance& tol) const {
    const auto hit = cross(line.point, line.direction, tol);
    if (!hit)
        return std::nullopt;
    return hit->second;
}

std::optional<Point3d> BoundedPlane::intersectWith(const Ray3d& ray, const Tolerance& tol) const {
    const auto hit = cross(ray.origin, ray.direction, tol);
    // The parameter counts in lengths of the direction, so it is scaled to a distance before
    // comparing; a crossing up to tol.equalPoint behind the origin still counts.
    if (!hit || hit->first * ray.direction.length() < -tol.equalPoint)
        return std::nullopt;
    return hit->second;
}

bool BoundedPlane::isOn(const Point3d& p, const Tolerance& tol) const {
    const Vector3d n = normal();
    if (n.isZeroLength(Tolerance(0.0)))
        return false;
    if (std::fabs(n.dot(p - origin_)) > tol.equalPoint)
        return false;
    // Sends a line through p along the normal, which meets the plane at the foot of p, and so
    // reuses the edge test of cross.
    return cross(p + n, -n, tol).has_value();
}

// ---------------------------------------------------------------- extents

Extents2d& Extents2d::addPoint(const Point2d& p) {
    // The first point must replace the box, because the empty state uses 1 and -1 and not
    // infinities. Merging (5,5) into it would leave min at (1,1).
    if (isEmpty()) {
        min = max = p;
    } else {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
    }
    return *this;
}

Extents2d& Extents2d::addExtents(const Extents2d& e) {
    // The corners of an empty box are only markers and would be added as real points.
    if (!e.isEmpty()) {
        addPoint(e.min);
        addPoint(e.max);
    }
    return *this;
}

bool Extents2d::contains(const Point2d& p, const Tolerance& tol) const {
    const double t = tol.equalPoint;
    return !isEmpty() && p.x >= min.x - t && p.x <= max.x + t && p.y >= min.y - t && p.y <= max.y + t;
}

Extents3d& Extents3d::addPoint(const Point3d& p) {
    if (isEmpty()) {
        min = max = p;
    } else {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
    }
    return *this;
}

Extents3d& Extents3d::addExtents(const Extents3d& e) {
    if (!e.isEmpty()) {
        addPoint(e.min);
        addPoint(e.max);
    }
    return *this;
}

Extents3d& Extents3d::transformBy(const Matrix3d& m) {
    if (isEmpty())
        return *this;
    // Saved before the reset, since addPoint rebuilds min and max from empty.
    const Point3d lo = min, hi = max;
    *this = Extents3d();
    // The bits of i select the corner: i = 5 takes hi.x, lo.y and hi.z. Boxes grow under rotation:
    // a unit square turned by 45 degrees gets width 1.414, and turned back gets 2. Combine
    // matrices first instead of calling this repeatedly.
    for (int i = 0; i < 8; ++i)
        addPoint(m * Point3d(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    return *this;
}

bool Extents3d::contains(const Point3d& p, const Tolerance& tol) const {
    const double t = tol.equalPoint;
    // The empty test is needed because a tolerance of 1 or more would make the marker corners
    // admit points.
    return !isEmpty() && p.x >= min.x - t && p.x <= max.x + t && p.y >= min.y - t && p.y <= max.y + t &&
           p.z >= min.z - t && p.z <= max.z + t;
}

} // namespace cad
