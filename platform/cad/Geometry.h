// Plane and space geometry of the drawing database: points, vectors, tolerances,
// transformation matrices, infinite 2D lines, segments, extents and bounded planes.
//
// Kept light on purpose: nearly every source of the project includes it.
// Angles are radians, counter-clockwise from the positive x axis.
// Nothing here holds state except the global tolerance (see Tolerance::global),
// which is set once at start-up on the UI thread and only read afterwards.
#pragma once

#include <cmath>
#include <optional>
#include <utility>

namespace cad {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// The two distances that decide "equal" in geometric comparisons. equalPoint bounds
// the distance between points that count as one; equalVector bounds the difference
// between vectors and, for unit directions, the sine of the angle that still counts
// as parallel.
struct Tolerance {
    double equalPoint = 1e-10;
    double equalVector = 1e-10;

    constexpr Tolerance() = default;
    constexpr explicit Tolerance(double both) : equalPoint(both), equalVector(both) {}
    constexpr Tolerance(double point, double vector) : equalPoint(point), equalVector(vector) {}

    // The fixed library default (1e-10 for both).
    static constexpr Tolerance defaultTolerance() { return Tolerance(); }
    // The process-wide tolerance used where a caller passes none. Starts as the
    // default. Not synchronised: set it at start-up before other threads read it.
    static const Tolerance& global();
    static void setGlobal(const Tolerance& tol);
};

struct Vector2d;
struct Vector3d;
struct Point3d;
class Matrix3d;

// ---------------------------------------------------------------- 2D

struct Vector2d {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2d() = default;
    constexpr Vector2d(double x_, double y_) : x(x_), y(y_) {}

    static constexpr Vector2d xAxis() { return {1.0, 0.0}; }
    static constexpr Vector2d yAxis() { return {0.0, 1.0}; }

    constexpr Vector2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2d operator-(const Vector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator-() const { return {-x, -y}; }
    constexpr Vector2d operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2d operator/(double s) const { return {x / s, y / s}; }
    Vector2d& operator+=(const Vector2d& v) { x += v.x; y += v.y; return *this; }
    Vector2d& operator-=(const Vector2d& v) { x -= v.x; y -= v.y; return *this; }
    Vector2d& operator*=(double s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2d&) const = default;

    double length() const { return std::hypot(x, y); }
    constexpr double lengthSqrd() const { return x * x + y * y; }
    constexpr double dot(const Vector2d& v) const { return x * v.x + y * v.y; }
    // z of the 3D cross product: positive when v lies counter-clockwise of this.
    constexpr double cross(const Vector2d& v) const { return x * v.y - y * v.x; }

    // Angle from the x axis in [0, 2pi); 0 for the zero vector.
    double angle() const;
    // Unsigned angle between the two vectors in [0, pi].
    double angleTo(const Vector2d& v) const;
    // Angle from this to v counter-clockwise, in [0, 2pi).
    double angleToCcw(const Vector2d& v) const;

    // Unit vector of the same direction; the zero vector when the length is not above
    // tol.equalVector (nothing divides by a near-zero length).
    Vector2d normal(const Tolerance& tol = Tolerance::global()) const;
    Vector2d& normalize(const Tolerance& tol = Tolerance::global()) { return *this = normal(tol); }
    // Rotated by a quarter turn counter-clockwise: (-y, x).
    constexpr Vector2d perpendicular() const { return {-y, x}; }
    Vector2d rotatedBy(double angle) const;
    Vector2d& rotateBy(double angle) { return *this = rotatedBy(angle); }

    bool isZeroLength(const Tolerance& tol = Tolerance::global()) const { return length() <= tol.equalVector; }
    bool isUnitLength(const Tolerance& tol = Tolerance::global()) const { return std::fabs(length() - 1.0) <= tol.equalVector; }
    // |this - v| <= tol.equalVector.
    bool isEqualTo(const Vector2d& v, const Tolerance& tol = Tolerance::global()) const { return (*this - v).length() <= tol.equalVector; }
    // Directions compared as unit vectors; a zero vector is parallel to nothing.
    bool isParallelTo(const Vector2d& v, const Tolerance& tol = Tolerance::global()) const;
    bool isCodirectionalTo(const Vector2d& v, const Tolerance& tol = Tolerance::global()) const;
    bool isPerpendicularTo(const Vector2d& v, const Tolerance& tol = Tolerance::global()) const;
};

constexpr Vector2d operator*(double s, const Vector2d& v) { return v * s; }

struct Point2d {
    double x = 0.0;
    double y = 0.0;

    constexpr Point2d() = default;
    constexpr Point2d(double x_, double y_) : x(x_), y(y_) {}

    static constexpr Point2d origin() { return {}; }

    constexpr Point2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Point2d operator-(const Vector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator-(const Point2d& p) const { return {x - p.x, y - p.y}; }
    Point2d& operator+=(const Vector2d& v) { x += v.x; y += v.y; return *this; }
    Point2d& operator-=(const Vector2d& v) { x -= v.x; y -= v.y; return *this; }
    constexpr bool operator==(const Point2d&) const = default;

    constexpr Vector2d asVector() const { return {x, y}; }
    double distanceTo(const Point2d& p) const { return (*this - p).length(); }
    // |this - p| <= tol.equalPoint. Points apart by more than it along an axis are apart
    // (the distance is never below either difference), which spares most calls the root.
    bool isEqualTo(const Point2d& p, const Tolerance& tol = Tolerance::global()) const
    {
        if (std::fabs(x - p.x) > tol.equalPoint || std::fabs(y - p.y) > tol.equalPoint)
            return false;
        return distanceTo(p) <= tol.equalPoint;
    }
    // Rotated about the given centre.
    Point2d rotatedBy(double angle, const Point2d& centre = Point2d(0.0, 0.0)) const { return centre + (*this - centre).rotatedBy(angle); }
};

// The point at the given angle and distance from base.
inline Point2d polarPoint(const Point2d& base, double angle, double distance) {
    return {base.x + distance * std::cos(angle), base.y + distance * std::sin(angle)};
}
// The angle of the direction from a to b, in [0, 2pi).
inline double angleBetweenPoints(const Point2d& a, const Point2d& b) { return (b - a).angle(); }
// The angle brought into [0, 2pi) (any number of turns).
double normalizeAngle(double angle);

// ---------------------------------------------------------------- 3D

struct Vector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3d() = default;
    constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3d(const Vector2d& v, double z_ = 0.0) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3d xAxis() { return {1.0, 0.0, 0.0}; }
    static constexpr Vector3d yAxis() { return {0.0, 1.0, 0.0}; }
    static constexpr Vector3d zAxis() { return {0.0, 0.0, 1.0}; }

    constexpr Vector3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator-() const { return {-x, -y, -z}; }
    constexpr Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    Vector3d& operator+=(const Vector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3d& operator-=(const Vector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3d&) const = default;

    constexpr Vector2d toVector2d() const { return {x, y}; }
    double length() const { return std::sqrt(lengthSqrd()); }
    constexpr double lengthSqrd() const { return x * x + y * y + z * z; }
    constexpr double dot(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Vector3d cross(const Vector3d& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }

    // Unsigned angle between the two vectors in [0, pi].
    double angleTo(const Vector3d& v) const;
    // Angle from this to v counter-clockwise when seen from the tip of reference
    // (looking down against it), in [0, 2pi).
    double angleTo(const Vector3d& v, const Vector3d& reference) const;

    Vector3d normal(const Tolerance& tol = Tolerance::global()) const;
    Vector3d& normalize(const Tolerance& tol = Tolerance::global()) { return *this = normal(tol); }
    // Some unit vector perpendicular to this (the arbitrary-axis choice of the drawing
    // format); zero for the zero vector.
    Vector3d perpendicular() const;
    // Rotated by the angle about the axis (right hand).
    Vector3d rotatedBy(double angle, const Vector3d& axis) const;
    Vector3d& rotateBy(double angle, const Vector3d& axis) { return *this = rotatedBy(angle, axis); }
    Vector3d& transformBy(const Matrix3d& m);

    bool isZeroLength(const Tolerance& tol = Tolerance::global()) const { return length() <= tol.equalVector; }
    bool isUnitLength(const Tolerance& tol = Tolerance::global()) const { return std::fabs(length() - 1.0) <= tol.equalVector; }
    bool isEqualTo(const Vector3d& v, const Tolerance& tol = Tolerance::global()) const { return (*this - v).length() <= tol.equalVector; }
    bool isParallelTo(const Vector3d& v, const Tolerance& tol = Tolerance::global()) const;
    bool isCodirectionalTo(const Vector3d& v, const Tolerance& tol = Tolerance::global()) const;
    bool isPerpendicularTo(const Vector3d& v, const Tolerance& tol = Tolerance::global()) const;
};

constexpr Vector3d operator*(double s, const Vector3d& v) { return v * s; }

struct Point3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Point3d() = default;
    constexpr Point3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Point3d(const Point2d& p, double z_ = 0.0) : x(p.x), y(p.y), z(z_) {}

    static constexpr Point3d origin() { return {}; }

    constexpr Point3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Point3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator-(const Point3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    Point3d& operator+=(const Vector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Point3d& operator-=(const Vector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr bool operator==(const Point3d&) const = default;

    constexpr Point2d toPoint2d() const { return {x, y}; }
    constexpr Vector3d asVector() const { return {x, y, z}; }
    double distanceTo(const Point3d& p) const { return (*this - p).length(); }
    bool isEqualTo(const Point3d& p, const Tolerance& tol = Tolerance::global()) const { return distanceTo(p) <= tol.equalPoint; }
    Point3d& transformBy(const Matrix3d& m);
};

// ---------------------------------------------------------------- matrices

// Affine transformation of space as a 4 x 4 matrix acting on column vectors:
// p' = M p. Rows 0-2 hold the linear part and the translation in column 3; row 3
// stays (0, 0, 0, 1). a * b applies b first, then a.
class Matrix3d {
public:
    double m[4][4];

    Matrix3d(); // identity

    static Matrix3d identity() { return Matrix3d(); }
    static Matrix3d translation(const Vector3d& v);
    // Rotation by the angle about the axis through the centre (right hand).
    static Matrix3d rotation(double angle, const Vector3d& axis, const Point3d& centre = Point3d());
    // Uniform scaling about the centre.
    static Matrix3d scaling(double factor, const Point3d& centre = Point3d());
    // Scaling by (sx, sy, sz) along the world axes about the centre.
    static Matrix3d scaling(const Vector3d& factors, const Point3d& centre = Point3d());
    // Reflection in the plane through the point with the given normal.
    static Matrix3d mirroring(const Point3d& pointOnPlane, const Vector3d& planeNormal);
    // Reflection through a point (a half turn in every plane through it).
    static Matrix3d mirroring(const Point3d& centre);
    // Maps the local system (origin, xAxis, yAxis, zAxis) to the world: local (1,0,0)
    // goes to origin + xAxis. Axes are taken as given (not normalised).
    static Matrix3d coordinateSystem(const Point3d& origin, const Vector3d& xAxis,
                                     const Vector3d& yAxis, const Vector3d& zAxis);
    // Maps the system "from" onto the system "to".
    static Matrix3d alignCoordinateSystems(const Point3d& fromOrigin, const Vector3d& fromX,
                                           const Vector3d& fromY, const Vector3d& fromZ,
                                           const Point3d& toOrigin, const Vector3d& toX,
                                           const Vector3d& toY, const Vector3d& toZ);
    // Object coordinate system of the drawing format for an extrusion normal: maps
    // coordinates in the plane of the normal (arbitrary-axis rule) to the world.
    static Matrix3d planeToWorld(const Vector3d& normal);
    // Transform of a block reference: block coordinates are taken relative to the
    // block's base point, scaled, rotated by the rotation in the plane of normal
    // (arbitrary-axis rule) and moved to position (a world point).
    static Matrix3d blockTransform(const Point3d& basePoint, const Point3d& position,
                                   const Vector3d& scales, double rotation,
                                   const Vector3d& normal = Vector3d::zAxis());

    Matrix3d operator*(const Matrix3d& b) const;
    Matrix3d& preMultiplyBy(const Matrix3d& left) { return *this = left * *this; }
    Matrix3d& postMultiplyBy(const Matrix3d& right) { return *this = *this * right; }
    Point3d operator*(const Point3d& p) const;
    // Vectors ignore the translation.
    Vector3d operator*(const Vector3d& v) const;
    bool operator==(const Matrix3d& b) const;

    double determinant() const;
    // The inverse; none when the matrix is singular: |det| not above tol.equalVector
    // times the product of the axis-image lengths (so it does not depend on scale).
    std::optional<Matrix3d> inverse(const Tolerance& tol = Tolerance::global()) const;
    bool isSingular(const Tolerance& tol = Tolerance::global()) const;
    bool isEqualTo(const Matrix3d& b, const Tolerance& tol = Tolerance::global()) const;

    Vector3d translationPart() const { return {m[0][3], m[1][3], m[2][3]}; }
    // Images of the world axes and origin.
    void getCoordinateSystem(Point3d& origin, Vector3d& xAxis, Vector3d& yAxis, Vector3d& zAxis) const;
    // Largest length of the axis images (1 for rigid motions, |f| for uniform scaling).
    double scale() const;
    // True when the three axis images are mutually perpendicular and of equal length.
    bool isUniformScaledOrthonormal(const Tolerance& tol = Tolerance::global()) const;
};

// ---------------------------------------------------------------- 2D lines

// Infinite line in the plane, through a point with a direction. The direction is
// kept as given, so parameters count in its length: for a line made from p and q,
// p has parameter 0 and q parameter 1.
class Line2d {
public:
    Line2d() : point_(), direction_(1.0, 0.0) {}
    Line2d(const Point2d& p, const Point2d& q) : point_(p), direction_(q - p) {}
    Line2d(const Point2d& p, const Vector2d& direction) : point_(p), direction_(direction) {}

    Line2d& set(const Point2d& p, const Point2d& q) { point_ = p; direction_ = q - p; return *this; }
    Line2d& set(const Point2d& p, const Vector2d& direction) { point_ = p; direction_ = direction; return *this; }

    const Point2d& pointOnLine() const { return point_; }
    // The direction as stored (its length is the parameter unit).
    const Vector2d& directionVector() const { return direction_; }
    // The unit direction (zero for a degenerate line).
    Vector2d direction() const { return direction_.normal(Tolerance(0.0)); }
    bool isDegenerate(const Tolerance& tol = Tolerance::global()) const { return direction_.isZeroLength(tol); }

    Point2d evalPoint(double param) const { return point_ + direction_ * param; }
    // Parameter of the foot of the perpendicular from p.
    double paramOf(const Point2d& p) const;
    // Foot of the perpendicular from p (the closest point of the line).
    Point2d closestPointTo(const Point2d& p) const { return evalPoint(paramOf(p)); }
    double distanceTo(const Point2d& p) const;
    // Distance with a sign: positive when p lies left of the direction.
    double signedDistanceTo(const Point2d& p) const;
    bool isOn(const Point2d& p, const Tolerance& tol = Tolerance::global()) const { return distanceTo(p) <= tol.equalPoint; }

    // The common point; none for parallel (or degenerate) lines.
    std::optional<Point2d> intersectWith(const Line2d& other, const Tolerance& tol = Tolerance::global()) const;
    bool isParallelTo(const Line2d& other, const Tolerance& tol = Tolerance::global()) const { return direction_.isParallelTo(other.direction_, tol); }
    bool isPerpendicularTo(const Line2d& other, const Tolerance& tol = Tolerance::global()) const { return direction_.isPerpendicularTo(other.direction_, tol); }
    // Parallel and the other's point lies on this line.
    bool isColinearTo(const Line2d& other, const Tolerance& tol = Tolerance::global()) const;
    // Same set of points (direction sense ignored).
    bool isEqualTo(const Line2d& other, const Tolerance& tol = Tolerance::global()) const { return isColinearTo(other, tol); }
    // The line through p perpendicular to this one.
    Line2d perpendicularThrough(const Point2d& p) const { return Line2d(p, direction_.perpendicular()); }
    Line2d& reverse() { direction_ = -direction_; return *this; }

private:
    Point2d point_;
    Vector2d direction_;
};

// Bounded segment from start to end.
struct LineSeg2d {
    Point2d start;
    Point2d end;

    LineSeg2d() = default;
    LineSeg2d(const Point2d& s, const Point2d& e) : start(s), end(e) {}

    double length() const { return start.distanceTo(end); }
    Point2d midPoint() const { return {(start.x + end.x) / 2.0, (start.y + end.y) / 2.0}; }
    Line2d line() const { return Line2d(start, end); }
    // Closest point of the segment (ends included).
    Point2d closestPointTo(const Point2d& p) const;
    double distanceTo(const Point2d& p) const { return closestPointTo(p).distanceTo(p); }
    // Within tol.equalPoint of the segment.
    bool isOn(const Point2d& p, const Tolerance& tol = Tolerance::global()) const { return distanceTo(p) <= tol.equalPoint; }
    // Common point of two segments (ends within tol count); none for parallel ones.
    std::optional<Point2d> intersectWith(const LineSeg2d& other, const Tolerance& tol = Tolerance::global()) const;
};

// ---------------------------------------------------------------- 3D lines and faces

// Infinite line in space.
struct Line3d {
    Point3d point;
    Vector3d direction{0.0, 0.0, 1.0};

    Line3d() = default;
    Line3d(const Point3d& p, const Vector3d& d) : point(p), direction(d) {}
    Line3d(const Point3d& p, const Point3d& q) : point(p), direction(q - p) {}

    Point3d evalPoint(double param) const { return point + direction * param; }
    Point3d closestPointTo(const Point3d& p) const;
    double distanceTo(const Point3d& p) const { return closestPointTo(p).distanceTo(p); }
};

// Half-infinite line from origin along direction.
struct Ray3d {
    Point3d origin;
    Vector3d direction{0.0, 0.0, 1.0};

    Ray3d() = default;
    Ray3d(const Point3d& o, const Vector3d& d) : origin(o), direction(d) {}
};

// Parallelogram in space: the corners origin, origin + u, origin + v, origin + u + v.
class BoundedPlane {
public:
    BoundedPlane() = default;
    // The parallelogram with the given origin whose two neighbouring corners are
    // p1 and p2 (a triangle origin-p1-p2 is its half).
    BoundedPlane(const Point3d& origin, const Point3d& p1, const Point3d& p2)
        : origin_(origin), u_(p1 - origin), v_(p2 - origin) {}
    BoundedPlane(const Point3d& origin, const Vector3d& u, const Vector3d& v) : origin_(origin), u_(u), v_(v) {}

    const Point3d& origin() const { return origin_; }
    const Vector3d& uAxis() const { return u_; }
    const Vector3d& vAxis() const { return v_; }
    // Unit normal u x v; zero for a degenerate (collinear) face.
    Vector3d normal() const { return u_.cross(v_).normal(Tolerance(0.0)); }
    bool isDegenerate(const Tolerance& tol = Tolerance::global()) const;

    // Point of the face where the line crosses it; none when the line runs parallel
    // to the face (or lies in it), or crosses the plane outside the parallelogram by
    // more than tol.equalPoint.
    std::optional<Point3d> intersectWith(const Line3d& line, const Tolerance& tol = Tolerance::global()) const;
    // As above, and the crossing must not lie behind the ray's origin.
    std::optional<Point3d> intersectWith(const Ray3d& ray, const Tolerance& tol = Tolerance::global()) const;
    // Point within tol.equalPoint of the face.
    bool isOn(const Point3d& p, const Tolerance& tol = Tolerance::global()) const;

private:
    // Crossing parameter along the line and the point; none when parallel or outside.
    std::optional<std::pair<double, Point3d>> cross(const Point3d& p, const Vector3d& d, const Tolerance& tol) const;

    Point3d origin_;
    Vector3d u_{1.0, 0.0, 0.0};
    Vector3d v_{0.0, 1.0, 0.0};
};

// ---------------------------------------------------------------- extents

// Axis-aligned box; empty until the first point is added.
struct Extents2d {
    Point2d min{1.0, 1.0};
    Point2d max{-1.0, -1.0};

    Extents2d() = default;
    Extents2d(const Point2d& a, const Point2d& b) { addPoint(a); addPoint(b); }

    bool isEmpty() const { return min.x > max.x || min.y > max.y; }
    Extents2d& addPoint(const Point2d& p);
    Extents2d& addExtents(const Extents2d& e);
    double width() const { return isEmpty() ? 0.0 : max.x - min.x; }
    double height() const { return isEmpty() ? 0.0 : max.y - min.y; }
    bool contains(const Point2d& p, const Tolerance& tol = Tolerance::global()) const;
};

struct Extents3d {
    Point3d min{1.0, 1.0, 1.0};
    Point3d max{-1.0, -1.0, -1.0};

    Extents3d() = default;
    Extents3d(const Point3d& a, const Point3d& b) { addPoint(a); addPoint(b); }

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Extents3d& addPoint(const Point3d& p);
    Extents3d& addExtents(const Extents3d& e);
    // The box of the eight transformed corners.
    Extents3d& transformBy(const Matrix3d& m);
    bool contains(const Point3d& p, const Tolerance& tol = Tolerance::global()) const;
};

} // namespace cad
