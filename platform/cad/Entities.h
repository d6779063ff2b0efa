// The entity kinds of the drawing database.
#pragma once

#include "cad/Apart.h"
#include "cad/DimensionLayout.h"
#include "cad/Entity.h"
#include "cad/ObjectArena.h"
#include "cad/PackedText.h"
#include "cad/SymbolTables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cad {

// Getter and checked setter of one property.
#define CAD_PROPERTY(Type, name, Name, init)                                          \
public:                                                                               \
    const Type& name() const { return name##_; }                                      \
    Status set##Name(const Type& value)                                               \
    {                                                                                 \
        if (Status s = beginWrite(); s != Status::Success)                           \
            return s;                                                                 \
        name##_ = value;                                                              \
        return Status::Success;                                                       \
    }                                                                                 \
                                                                                      \
private:                                                                              \
    Type name##_ = init;                                                              \
                                                                                      \
public:

// Getter and checked setter of one property held apart (in `holder`, an Apart<...>): a
// value equal to what the holder reads as while empty is not stored.
#define CAD_PROPERTY_APART(Type, name, Name, holder)                                  \
public:                                                                               \
    const Type& name() const { return holder->name; }                                 \
    Status set##Name(const Type& value)                                               \
    {                                                                                 \
        if (Status s = beginWrite(); s != Status::Success)                           \
            return s;                                                                 \
        if (holder.held() || !(value == holder->name))                                \
            holder.edit().name = value;                                               \
        return Status::Success;                                                       \
    }

// What few lines have: a thickness, an extrusion other than Z.
struct LineLook {
    Vector3d normal = Vector3d::zAxis();
    double thickness = 0.0;
    bool operator==(const LineLook&) const = default;
};

class Line : public Entity {
    CAD_OBJECT_CLASS(Line, "LINE")
    CAD_PROPERTY(Point3d, startPoint, StartPoint, Point3d())
    CAD_PROPERTY(Point3d, endPoint, EndPoint, Point3d())
    CAD_PROPERTY_APART(Vector3d, normal, Normal, look_)
    CAD_PROPERTY_APART(double, thickness, Thickness, look_)
public:
    Line() = default;
    Line(const Point3d& start, const Point3d& end) : startPoint_(start), endPoint_(end) {}
    Status transformBy(const Matrix3d& m) override;

private:
    Apart<LineLook> look_;
};

class PointEntity : public Entity {
    CAD_OBJECT_CLASS(PointEntity, "POINT")
    CAD_PROPERTY(Point3d, position, Position, Point3d())
    CAD_PROPERTY(Vector3d, normal, Normal, Vector3d::zAxis())
public:
    PointEntity() = default;
    explicit PointEntity(const Point3d& p) : position_(p) {}
    Status transformBy(const Matrix3d& m) override;
};

// What few circles have: an extrusion other than Z, a thickness.
struct CircleLook {
    Vector3d normal = Vector3d::zAxis();
    double thickness = 0.0;
    bool operator==(const CircleLook&) const = default;
};

class Circle : public Entity {
    CAD_OBJECT_CLASS(Circle, "CIRCLE")
    CAD_PROPERTY(Point3d, center, Center, Point3d())
    CAD_PROPERTY(double, radius, Radius, 1.0)
    CAD_PROPERTY_APART(Vector3d, normal, Normal, look_)
    CAD_PROPERTY_APART(double, thickness, Thickness, look_)
public:
    Circle() = default;
    Circle(const Point3d& center, double radius, const Vector3d& normal = Vector3d::zAxis())
        : center_(center), radius_(radius)
    {
        if (!(normal == Vector3d::zAxis()))
            look_.edit().normal = normal;
    }
    Status transformBy(const Matrix3d& m) override;

private:
    Apart<CircleLook> look_;
};

// Arc counter-clockwise from startAngle to endAngle (radians, in the plane of normal).
class Arc : public Entity {
    CAD_OBJECT_CLASS(Arc, "ARC")
    CAD_PROPERTY(Point3d, center, Center, Point3d())
    CAD_PROPERTY(double, radius, Radius, 1.0)
    CAD_PROPERTY(double, startAngle, StartAngle, 0.0)
    CAD_PROPERTY(double, endAngle, EndAngle, kPi)
    CAD_PROPERTY(Vector3d, normal, Normal, Vector3d::zAxis())
public:
    Arc() = default;
    Arc(const Point3d& c, double r, double start, double end) : center_(c), radius_(r), startAngle_(start), endAngle_(end) {}
    Status transformBy(const Matrix3d& m) override;
};

class Ellipse : public Entity {
    CAD_OBJECT_CLASS(Ellipse, "ELLIPSE")
    CAD_PROPERTY(Point3d, center, Center, Point3d())
    CAD_PROPERTY(Vector3d, majorAxis, MajorAxis, Vector3d(1.0, 0.0, 0.0))
    CAD_PROPERTY(double, radiusRatio, RadiusRatio, 1.0)
    CAD_PROPERTY(double, startParam, StartParam, 0.0)
    CAD_PROPERTY(double, endParam, EndParam, kTwoPi)
    CAD_PROPERTY(Vector3d, normal, Normal, Vector3d::zAxis())
public:
    Ellipse() = default;
    // Full ellipse.
    Ellipse(const Point3d& center, const Vector3d& normal, const Vector3d& majorAxis, double radiusRatio)
        : center_(center), majorAxis_(majorAxis), radiusRatio_(radiusRatio), normal_(normal) {}
    Status transformBy(const Matrix3d& m) override;
};

// Lightweight polyline: 2D vertices in the plane of normal at an elevation.
struct PolylineVertex {
    Point2d point;
    double bulge = 0.0;  // tan(angle / 4) of the arc to the next vertex; 0 straight
    double startWidth = 0.0;
    double endWidth = 0.0;
    bool operator==(const PolylineVertex&) const = default;
};
using PolylineVertices = std::vector<PolylineVertex>;

// What few lightweight polylines have: an elevation, a constant width, an extrusion other
// than Z, widths of their own at the vertices (one pair a vertex, or none when all are 0).
struct PolylineLook {
    double elevation = 0.0;
    double constantWidth = 0.0;
    Vector3d normal = Vector3d::zAxis();
    std::vector<std::pair<double, double>> widths;
    bool operator==(const PolylineLook&) const = default;
};

class Polyline : public Entity {
    CAD_OBJECT_CLASS(Polyline, "LWPOLYLINE")
    CAD_PROPERTY(bool, closed, Closed, false)
    CAD_PROPERTY_APART(double, elevation, Elevation, look_)
    CAD_PROPERTY_APART(double, constantWidth, ConstantWidth, look_)
    CAD_PROPERTY_APART(Vector3d, normal, Normal, look_)
public:
    enum class SegmentType { Line, Arc, Coincident, Point, Empty };
    Polyline() = default;
    // The vertices with their widths, as a list made for the call.
    PolylineVertices vertices() const;
    Status setVertices(const PolylineVertices& vertices);
    PolylineVertex vertexAt(std::size_t index) const;
    Status addVertex(const Point2d& p, double bulge = 0.0);
    std::size_t vertexCount() const { return points_.size(); }
    bool isClosed() const { return closed_; }
    Point2d pointAt(std::size_t index) const { return points_.at(index).point; }
    // Segment i runs from vertex i to i+1 (to vertex 0 for the closing one).
    SegmentType segmentType(std::size_t index) const;
    std::size_t segmentCount() const;
    LineSeg2d lineSegmentAt(std::size_t index) const;
    // Closest point of the outline (arcs included), at the polyline's elevation.
    Point3d closestPointTo(const Point3d& p) const;
    Status transformBy(const Matrix3d& m) override;

private:
    // A vertex as held: most polylines have no widths, so theirs are held apart.
    struct Point {
        Point2d point;
        double bulge = 0.0;
    };
    using Points = std::vector<Point, detail::ArenaAllocator<Point>>;
    Points points_;
    Apart<PolylineLook> look_;
};

// Vertex of the polylines of the older, heavier kind.
struct MeshVertex {
    Point3d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    bool operator==(const MeshVertex&) const = default;
};
// Face of a polyface mesh: up to four 1-based vertex indices; a negative index hides
// the edge that starts at it; 0 marks an unused corner.
using PolyfaceFace = std::array<int, 4>;

// The heavy polyline kinds: 2D and 3D curves, polygon meshes (M x N vertices) and
// polyface meshes (vertices and faces). One record in the file with vertex records.
class VertexPolyline : public Entity {
public:
    enum class Kind { Curve2d, Curve3d, PolygonMesh, PolyfaceMesh };
    virtual Kind kind() const = 0;
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    Status setVertices(std::vector<MeshVertex> vertices);
    bool isClosed() const { return closed_; }
    Status setClosed(bool closed);
    const Vector3d& normal() const { return normal_; }
    Status transformBy(const Matrix3d& m) override;

protected:
    VertexPolyline() = default;
    void writeVertexPolyline(DxfOut& out) const;
    void readVertexPolyline(const DxfRecord& record);

    std::vector<MeshVertex> vertices_;
    std::vector<PolyfaceFace> faces_;
    bool closed_ = false;
    bool closedN_ = false;
    int m_ = 0;
    int n_ = 0;
    double elevation_ = 0.0;
    Vector3d normal_ = Vector3d::zAxis();

private:
    friend class DxfReader;
    friend class DxfWriter;
    friend class BlockTableRecord;
    std::vector<Handle> subHandles_;

protected:
    // Handles for the vertex and end-of-sequence records, once the polyline is in a database.
    void ensureSubHandles();
};

class Polyline2d : public VertexPolyline {
    CAD_OBJECT_CLASS(Polyline2d, "POLYLINE")
public:
    Kind kind() const override { return Kind::Curve2d; }
    double elevation() const { return elevation_; }
    Status setElevation(double z);
};

class Polyline3d : public VertexPolyline {
    CAD_OBJECT_CLASS(Polyline3d, "POLYLINE")
public:
    Kind kind() const override { return Kind::Curve3d; }
};

class PolygonMesh : public VertexPolyline {
    CAD_OBJECT_CLASS(PolygonMesh, "POLYLINE")
public:
    Kind kind() const override { return Kind::PolygonMesh; }
    int mSize() const { return m_; }
    int nSize() const { return n_; }
    bool isClosedInM() const { return closed_; }
    bool isClosedInN() const { return closedN_; }
    // Vertices row by row: m rows of n vertices.
    Status setMesh(int m, int n, std::vector<Point3d> points, bool closedM = false, bool closedN = false);
    const Point3d& vertexAt(int row, int column) const { return vertices_.at(std::size_t(row) * n_ + column).point; }
};

class PolyfaceMesh : public VertexPolyline {
    CAD_OBJECT_CLASS(PolyfaceMesh, "POLYLINE")
public:
    Kind kind() const override { return Kind::PolyfaceMesh; }
    const std::vector<PolyfaceFace>& faces() const { return faces_; }
    Status setMesh(std::vector<Point3d> points, std::vector<PolyfaceFace> faces);
};

class Face3d : public Entity {
    CAD_OBJECT_CLASS(Face3d, "3DFACE")
public:
    Face3d() = default;
    Face3d(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) : corners_{a, b, c, d} {}
    // Corner 0..3 (a triangle repeats the third).
    const Point3d& corner(int index) const { return corners_.at(index); }
    Status setCorner(int index, const Point3d& p);
    // Bit i hides edge i.
    int invisibleEdges() const { return invisible_; }
    Status setInvisibleEdges(int flags);
    Status transformBy(const Matrix3d& m) override;

private:
    std::array<Point3d, 4> corners_{};
    int invisible_ = 0;
};

// Filled 2D quadrilateral or triangle ("2D solid"). Corners in the file's order: the
// outline runs 0, 1, 3, 2; a triangle repeats corner 2 as corner 3.
class Solid2d : public Entity {
    CAD_OBJECT_CLASS(Solid2d, "SOLID")
public:
    Solid2d() = default;
    Solid2d(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) : corners_{a, b, c, d} {}
    const Point3d& corner(int index) const { return corners_.at(std::size_t(index)); }
    Status setCorner(int index, const Point3d& p);
    const Vector3d& normal() const { return normal_; }
    Status setNormal(const Vector3d& n);
    Status transformBy(const Matrix3d& m) override;

private:
    std::array<Point3d, 4> corners_{};
    Vector3d normal_ = Vector3d::zAxis();
};

// Subdivision mesh: vertices and faces of any vertex count.
using MeshFaces = std::vector<std::vector<int>>;
class SubDMesh : public Entity {
    CAD_OBJECT_CLASS(SubDMesh, "MESH")
public:
    SubDMesh() = default;
    const std::vector<Point3d>& vertices() const { return vertices_; }
    const MeshFaces& faces() const { return faces_; }
    int subdivisionLevel() const { return level_; }
    Status setMesh(std::vector<Point3d> vertices, MeshFaces faces, int level = 0);
    Status transformBy(const Matrix3d& m) override;

private:
    std::vector<Point3d> vertices_;
    MeshFaces faces_;
    int level_ = 0;
};

// Solids and regions keep a textual description of their shape, written to the file
// in the modeler-data groups. The stand-in models the shapes the system makes: a region
// bounded by a circle and the extrusion of a region.
class ModelerGeometry : public Entity {
public:
    const std::vector<std::wstring>& data() const { return data_; }
    Status setData(std::vector<std::wstring> lines);
    Status transformBy(const Matrix3d& m) override;

protected:
    ModelerGeometry() = default;
    void writeModeler(DxfOut& out) const;
    void readModeler(const DxfRecord& record);
    std::vector<std::wstring> data_;
};

class Region : public ModelerGeometry {
    CAD_OBJECT_CLASS(Region, "REGION")
public:
    Region() = default;
    // The region bounded by a circle; InvalidInput for a radius <= 0.
    static Status fromCircle(const Point3d& center, double radius, const Vector3d& normal, std::unique_ptr<Region>& out);
    // Circle boundary of a region made by fromCircle.
    bool circle(Point3d& center, double& radius, Vector3d& normal) const;
};

class Solid3d : public ModelerGeometry {
    CAD_OBJECT_CLASS(Solid3d, "3DSOLID")
public:
    Solid3d() = default;
    // Extrudes a region along a path vector with a taper angle; InvalidInput for an
    // empty region or a zero path.
    Status extrude(const Region& region, const Vector3d& path, double taperAngle = 0.0);
};

// Getter and checked setter of a text property held narrow (see PackedText.h); the getter
// makes the wide text when asked.
#define CAD_PROPERTY_TEXT(name, Name)                                                 \
public:                                                                               \
    std::wstring name() const { return name##_.wide(); }                              \
    Status set##Name(std::wstring_view value)                                         \
    {                                                                                 \
        if (Status s = beginWrite(); s != Status::Success)                           \
            return s;                                                                 \
        name##_ = value;                                                              \
        return Status::Success;                                                       \
    }                                                                                 \
                                                                                      \
private:                                                                              \
    PackedText name##_;                                                               \
                                                                                      \
public:

// What few texts change from its default: slant, width, extrusion, mirroring.
struct TextLook {
    Vector3d normal = Vector3d::zAxis();
    double thickness = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    int generationFlags = 0;
    bool operator==(const TextLook&) const = default;
};

// Horizontal and vertical text modes of the drawing format.
enum class TextHorzMode : std::uint8_t { Left = 0, Center = 1, Right = 2, Aligned = 3, Middle = 4, Fit = 5 };
enum class TextVertMode : std::uint8_t { Base = 0, Bottom = 1, Middle = 2, Top = 3 };

// Single-line text. The position is the insertion point; the alignment point anchors
// every mode except left-on-baseline. aligned and fit use both.
class Text : public Entity {
    CAD_OBJECT_CLASS(Text, "TEXT")
public:
    const Point3d& position() const { return position_; }
    Status setPosition(const Point3d& p);
    const Point3d& alignmentPoint() const { return alignment_.held() ? *alignment_ : position_; }
    Status setAlignmentPoint(const Point3d& p);

private:
    Point3d position_;

public:
    CAD_PROPERTY_TEXT(textString, TextString)
    CAD_PROPERTY(ObjectId, textStyle, TextStyle, ObjectId())
    CAD_PROPERTY(double, height, Height, 2.5)
    CAD_PROPERTY(double, rotation, Rotation, 0.0)
    CAD_PROPERTY_APART(double, widthFactor, WidthFactor, look_)
    CAD_PROPERTY_APART(double, oblique, Oblique, look_)
    CAD_PROPERTY_APART(Vector3d, normal, Normal, look_)
    CAD_PROPERTY_APART(double, thickness, Thickness, look_)
    CAD_PROPERTY_APART(int, generationFlags, GenerationFlags, look_)
public:
    Text() = default;
    Text(const Point3d& position, const std::wstring& text, double height)
        : position_(position), textString_(text), height_(height)
    {
        placeAlignment(Point3d());
    }
    // The point the modes anchor to: the position for left/aligned/fit on the
    // baseline, else the alignment point.
    bool anchorsAtPosition() const;
    Point3d anchorPoint() const { return anchorsAtPosition() ? position_ : alignmentPoint(); }
    // Sets the anchor by the same rule (both points for the position modes).
    Status setAnchorPoint(const Point3d& p);
    Status transformBy(const Matrix3d& m) override;

protected:
    // value: what group 1 holds instead of the text string (the single-line value of a
    // multi-line attribute).
    void writeTextFields(DxfOut& out, bool withSecondSubclass, const std::wstring* value = nullptr) const;
    void readTextFields(const DxfRecord& record);

private:
    // Without checks: the position (the alignment point stays where it is) and the
    // alignment point.
    void placePosition(const Point3d& p);
    void placeAlignment(const Point3d& p);

    Apart<TextLook> look_;
    // Most texts anchor at their position and read it with the same point: held only
    // when it differs.
    Apart<Point3d> alignment_;
    // The modes (one byte each) last, so the small fields of an attribute fill the room
    // behind them.
    CAD_PROPERTY(TextHorzMode, horizontalMode, HorizontalMode, TextHorzMode::Left)
    CAD_PROPERTY(TextVertMode, verticalMode, VerticalMode, TextVertMode::Base)
};

// Multi-line text.
class MText : public Entity {
    CAD_OBJECT_CLASS(MText, "MTEXT")
    CAD_PROPERTY(Point3d, location, Location, Point3d())
    CAD_PROPERTY(std::wstring, contents, Contents, L"")
    CAD_PROPERTY(ObjectId, textStyle, TextStyle, ObjectId())
    CAD_PROPERTY(double, textHeight, TextHeight, 2.5)
    CAD_PROPERTY(double, width, Width, 0.0)
    CAD_PROPERTY(double, definedHeight, DefinedHeight, 0.0)
    CAD_PROPERTY(int, attachment, Attachment, 1)  // 1 top-left .. 9 bottom-right
    CAD_PROPERTY(int, flowDirection, FlowDirection, 1)
    CAD_PROPERTY(Vector3d, direction, Direction, Vector3d::xAxis())
    CAD_PROPERTY(Vector3d, normal, Normal, Vector3d::zAxis())
    CAD_PROPERTY(double, lineSpacingFactor, LineSpacingFactor, 1.0)
public:
    enum Attachment { TopLeft = 1, TopCenter, TopRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft, BottomCenter, BottomRight };
    MText() = default;
    // Angle of the direction in the plane of the normal.
    double rotation() const;
    Status setRotation(double angle);
    // Contents without formatting codes (\P becomes a line break).
    std::wstring plainText() const;
    Status transformBy(const Matrix3d& m) override;
};

// The multi-line form of an attribute or attribute definition, with the annotative
// state and annotation scales (ids of AnnotationScale objects) of its mtext.
struct MultilineText {
    std::wstring contents;
    Point3d location;
    double width = 0.0;
    double definedHeight = 0.0;
    int attachment = 1;
    bool annotative = false;
    std::vector<ObjectId> scales;
    bool operator==(const MultilineText&) const = default;
};

class AttributeDefinition : public Text {
    CAD_OBJECT_CLASS(AttributeDefinition, "ATTDEF")
protected:
    void writeCadSections(DxfOut& out) const override;
    void readCadSection(std::string_view key, const DxfRecord& items) override;

public:
    // The small fields first, behind the text's modes.
    CAD_PROPERTY(bool, lockPosition, LockPosition, false)
private:
    bool multiline_ = false;
    int flags_ = 0;

public:
    CAD_PROPERTY_TEXT(tag, Tag)
    CAD_PROPERTY_TEXT(prompt, Prompt)
public:
    AttributeDefinition() = default;
    // Flag bits: 1 invisible, 2 constant, 4 verify, 8 preset.
    bool isInvisible() const { return (flags_ & 1) != 0; }
    bool isConstant() const { return (flags_ & 2) != 0; }
    int attributeFlags() const { return flags_; }
    Status setAttributeFlags(int flags);
    // The default text is the text string.
    std::wstring defaultText() const { return textString(); }
    bool isMultiline() const { return multiline_; }
    const MultilineText& multilineText() const { return *mtext_; }
    Status setMultilineText(const MultilineText& m);

private:
    Apart<MultilineText> mtext_;  // multi-line attributes are few
};

class Attribute : public Text {
    CAD_OBJECT_CLASS(Attribute, "ATTRIB")
protected:
    void writeCadSections(DxfOut& out) const override;
    void readCadSection(std::string_view key, const DxfRecord& items) override;

public:
    // The small fields first, behind the text's modes.
    CAD_PROPERTY(bool, lockPosition, LockPosition, false)
private:
    bool multiline_ = false;
    int flags_ = 0;

public:
    CAD_PROPERTY_TEXT(tag, Tag)
public:
    Attribute() = default;
    bool isInvisible() const { return (flags_ & 1) != 0; }
    bool isConstant() const { return (flags_ & 2) != 0; }
    int attributeFlags() const { return flags_; }
    Status setAttributeFlags(int flags);
    // Takes tag, flags, text properties and geometry of the definition, transformed by
    // the reference's block transform.
    Status setFromDefinition(const AttributeDefinition& definition, const Matrix3d& blockTransform);
    bool isMultiline() const { return multiline_; }
    const MultilineText& multilineText() const { return *mtext_; }
    // Turns the attribute into its multi-line form with the text string as contents
    // (when m.contents is empty) at the attribute's position.
    Status convertToMultiline(const MultilineText& m = {});
    // Back to the single-line form: the text string stays, the multi-line form goes.
    Status convertToSingleLine();
    Status setMultilineText(const MultilineText& m);
    // The multi-line form as a free-standing mtext (in no database, with the attribute's
    // text style, height and rotation), to be changed and stored back with
    // setMultilineText: annotation scales are added to it as to any object. Null when the
    // attribute is not multi-line.
    std::unique_ptr<MText> multilineTextAsMText() const;
    // Takes contents, location, width, defined height, attachment, annotative state and
    // scales of the mtext.
    Status setMultilineText(const MText& m);
    // The visible text: the multi-line contents or the text string.
    std::wstring displayText() const;

private:
    Apart<MultilineText> mtext_;  // multi-line attributes are few
};

namespace detail {
// A short list of ids: two of them (a label's attributes) without an allocation.
class ShortIdList {
public:
    ShortIdList() = default;
    ShortIdList(const ShortIdList& o) { append(o.begin(), o.end()); }
    ShortIdList& operator=(const ShortIdList& o)
    {
        if (this != &o) {
            clear();
            append(o.begin(), o.end());
        }
        return *this;
    }
    ~ShortIdList() { clear(); }

    const ObjectId* begin() const { return data(); }
    const ObjectId* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(ObjectId id);
    void append(const ObjectId* first, const ObjectId* last);
    // Empty again, the allocation given back.
    void clear();

private:
    static constexpr std::uint32_t kInPlace = 2;
    ObjectId* data() { return capacity_ > kInPlace ? store_.heap : reinterpret_cast<ObjectId*>(store_.local); }
    const ObjectId* data() const
    {
        return capacity_ > kInPlace ? store_.heap : reinterpret_cast<const ObjectId*>(store_.local);
    }
    union Store {
        ObjectId* heap;
        alignas(ObjectId) unsigned char local[kInPlace * sizeof(ObjectId)];
    } store_{};
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInPlace;
};
} // namespace detail

// Value a block reference holds for one property of its dynamic block.
struct DynamicPropertyValue {
    std::wstring name;
    DynamicValue value;
    bool operator==(const DynamicPropertyValue&) const = default;
};

class BlockReference : public Entity {
    CAD_OBJECT_CLASS(BlockReference, "INSERT")
protected:
    void writeCadSections(DxfOut& out) const override;
    void readCadSection(std::string_view key, const DxfRecord& items) override;

public:
    CAD_PROPERTY(ObjectId, blockRecord, BlockRecord, ObjectId())
    CAD_PROPERTY(Point3d, position, Position, Point3d())
    CAD_PROPERTY(double, rotation, Rotation, 0.0)
    CAD_PROPERTY_APART(Vector3d, normal, Normal, look_)
public:
    BlockReference() = default;
    BlockReference(const Point3d& position, ObjectId block) : blockRecord_(block), position_(position) {}
    // X, Y, Z scale factors.
    const Vector3d& scaleFactors() const { return look_->scales; }
    Status setScaleFactors(const Vector3d& scales);
    // Block coordinates to world coordinates (uses the block's origin).
    Matrix3d blockTransform() const;
    Status transformBy(const Matrix3d& m) override;

    // Attributes are objects owned by the reference.
    std::vector<ObjectId> attributes(bool includeErased = false) const;
    // The reference must be in a database and open for write; the attribute stays
    // open for write until closed.
    Status appendAttribute(std::unique_ptr<Attribute> attribute, ObjectId* id = nullptr);
    // First attribute of the tag, compared without case.
    ObjectId attributeByTag(std::wstring_view tag) const;

    // Dynamic-block values, in the definition's property order.
    bool isDynamic() const;
    // Every property of the definition with this reference's value (its default when
    // it holds none).
    std::vector<DynamicPropertyValue> dynamicProperties() const;
    // KeyNotFound for a property the definition does not declare, WrongObjectType for a
    // value of another type, InvalidInput for a value outside the allowed list. The
    // reference then shows the geometry the values ask for: it points at an anonymous
    // block ("*U<n>", shared by references with equal values) that holds the definition's
    // entities stretched, flipped and filtered by visibility state, or at the definition
    // itself when the values change nothing. A stretch value is a drawing distance: the
    // reference's scale along the stretch direction divides it.
    Status setDynamicProperty(std::wstring_view name, const DynamicValue& value);
    // Several values in turn, each as setDynamicProperty sets it (the first failure is
    // returned, the rest still set); the reference ends as after those calls one by one.
    Status setDynamicProperties(std::span<const DynamicPropertyValue> values);
    // The dynamic definition behind the reference: the definition its anonymous block
    // links to, else its own block.
    ObjectId dynamicBlockRecord() const;
    // Forgets the attribute list (of a copy not yet in a database: the attributes are the
    // original's).
    void clearAttributeList();

private:
    friend class DxfReader;
    friend class DxfWriter;
    // Points the reference at the block its values ask for and places its attributes by
    // that block's definitions.
    Status applyDynamicValues();
    // setDynamicProperty without the placement; `changed` when the value held before
    // differs from it.
    Status holdDynamicValue(std::wstring_view name, const DynamicValue& value, bool& changed);
    // A scaled reference's stretch values grow with it (its geometry stays as it is).
    void scaleDynamicValues(double factor);
    // Scales other than 1 unless held.
    void placeScales(const Vector3d& scales);
    detail::ShortIdList attributes_;
    // Few references carry these.
    struct Look {
        Vector3d normal = Vector3d::zAxis();
        Vector3d scales{1.0, 1.0, 1.0};
    };
    Apart<Look> look_;
    Apart<std::vector<DynamicPropertyValue>> dynamicValues_;
    Handle seqendHandle_ = 0;
};

// Linear (rotated) dimension; the other kinds are kept as read.
class Dimension : public Entity {
    CAD_OBJECT_CLASS(Dimension, "DIMENSION")
protected:
    void writeExtraXdata(DxfOut& out) const override;
    bool readExtraXdata(std::wstring_view application, const DxfRecord& items) override;

public:
    CAD_PROPERTY(ObjectId, dimensionStyle, DimensionStyle, ObjectId())
    CAD_PROPERTY(ObjectId, textStyleOverride, TextStyleOverride, ObjectId())  // null: the style's
    CAD_PROPERTY(Point3d, xLine1Point, XLine1Point, Point3d())
    CAD_PROPERTY(Point3d, xLine2Point, XLine2Point, Point3d())
    CAD_PROPERTY(Point3d, dimLinePoint, DimLinePoint, Point3d())
    CAD_PROPERTY(Point3d, textPosition, TextPosition, Point3d())
    CAD_PROPERTY(double, rotation, Rotation, 0.0)
    CAD_PROPERTY(std::wstring, dimensionText, DimensionText, L"")
    CAD_PROPERTY(ObjectId, geometryBlock, GeometryBlock, ObjectId())
public:
    Dimension() = default;
    double measurement() const;
    // Builds the anonymous block with the dimension's lines, arrowheads and text as its
    // dimension style lays them out (done when the dimension is added to a block record).
    Status generateLayout();
    // The dimension as a rotated dimension of the drawing format, and its style with the
    // dimension's own text style.
    DimensionDefinition definition() const;
    DimensionStyleValues styleValues() const;
    Status transformBy(const Matrix3d& m) override;

private:
    friend class DxfReader;
};

class Table : public Entity {
    CAD_OBJECT_CLASS(Table, "ACAD_TABLE")
protected:
    void writeCadSections(DxfOut& out) const override;
    void readCadSection(std::string_view key, const DxfRecord& items) override;

public:
public:
    struct Cell {
        std::wstring text;
        double textHeight = 0.0;  // 0: the style's
        ObjectId textStyle;       // null: the table's
        int alignment = 0;        // 0: the style's; 4 middle-left
        Color contentColor = Color::byBlock();
        Color backgroundColor = Color::none();
        double leftMargin = -1.0; // < 0: the table's
        int mergeWidth = 1;       // columns covered by a merge that starts here
        int mergeHeight = 1;
        bool merged = false;      // covered by a merge that starts elsewhere
        bool operator==(const Cell&) const = default;
    };
    Table() = default;
    CAD_PROPERTY(Point3d, position, Position, Point3d())
    CAD_PROPERTY(ObjectId, tableStyle, TableStyle, ObjectId())
    CAD_PROPERTY(ObjectId, textStyle, TextStyle, ObjectId())
    CAD_PROPERTY(Color, backgroundColor, BackgroundColor, Color::none())
    CAD_PROPERTY(double, horizontalMargin, HorizontalMargin, 1.5)
    CAD_PROPERTY(double, verticalMargin, VerticalMargin, 1.5)
    CAD_PROPERTY(Vector3d, direction, Direction, Vector3d::xAxis())
public:
    int rowCount() const { return static_cast<int>(rowHeights_.size()); }
    int columnCount() const { return static_cast<int>(columnWidths_.size()); }
    Status setSize(int rows, int columns);
    double rowHeight(int row) const { return rowHeights_.at(row); }
    Status setRowHeight(int row, double height);
    double columnWidth(int column) const { return columnWidths_.at(column); }
    Status setColumnWidth(int column, double width);
    const Cell& cell(int row, int column) const;
    // OutOfRange for a cell outside the table.
    Status setCell(int row, int column, const Cell& cell);
    Status setCellText(int row, int column, const std::wstring& text);
    // Merges the range into its top-left cell; InvalidInput when it overlaps a merge.
    Status mergeCells(int topRow, int leftColumn, int bottomRow, int rightColumn);
    bool isMergedCell(int row, int column) const;
    // Builds the table's graphics block (grid and texts) from the cells.
    Status generateLayout();
    ObjectId graphicsBlock() const { return block_; }
    Status transformBy(const Matrix3d& m) override;

private:
    friend class DxfReader;
    std::vector<double> rowHeights_;
    std::vector<double> columnWidths_;
    std::vector<Cell> cells_;
    ObjectId block_;
};

// Multileader with mtext content and straight leader lines.
class Multileader : public Entity {
    CAD_OBJECT_CLASS(Multileader, "MULTILEADER")
public:
    struct LeaderLine {
        std::vector<Point3d> points;  // from the arrow tip towards the landing
        bool operator==(const LeaderLine&) const = default;
    };
    struct Leader {
        Vector3d doglegDirection{1.0, 0.0, 0.0};
        double doglegLength = 0.0;
        Point3d landingPoint;
        std::vector<LeaderLine> lines;
        bool operator==(const Leader&) const = default;
    };
    Multileader() = default;
    CAD_PROPERTY(ObjectId, style, Style, ObjectId())
    CAD_PROPERTY(std::wstring, contents, Contents, L"")
    CAD_PROPERTY(Point3d, textLocation, TextLocation, Point3d())
    CAD_PROPERTY(ObjectId, textStyle, TextStyle, ObjectId())
    CAD_PROPERTY(double, textHeight, TextHeight, 2.5)
    CAD_PROPERTY(double, textWidth, TextWidth, 0.0)
    CAD_PROPERTY(int, textAttachment, TextAttachment, 1)  // mtext attachment 1..9
    CAD_PROPERTY(int, textLeftAttachment, TextLeftAttachment, 1)
    CAD_PROPERTY(int, textRightAttachment, TextRightAttachment, 1)
    CAD_PROPERTY(int, textAlignment, TextAlignment, 0)  // 0 left, 1 center, 2 right
    // The direction the text reads in, in the plane of the drawing.
    CAD_PROPERTY(Vector3d, textDirection, TextDirection, Vector3d::xAxis())
    CAD_PROPERTY(int, blockConnectionType, BlockConnectionType, 0)
    CAD_PROPERTY(double, arrowSize, ArrowSize, 4.0)
    CAD_PROPERTY(double, landingGap, LandingGap, 2.0)
    CAD_PROPERTY(bool, enableDogleg, EnableDogleg, true)
    CAD_PROPERTY(double, scale, Scale, 1.0)
public:
    const std::vector<Leader>& leaders() const { return leaders_; }
    // Adds a leader with one line; returns its index through index.
    Status addLeader(const Leader& leader, int* index = nullptr);
    Status setLeaders(std::vector<Leader> leaders);
    // First vertex of line 0 of leader 0; InvalidInput when there is none.
    Status firstVertex(Point3d& p) const;
    std::wstring plainText() const;
    Status transformBy(const Matrix3d& m) override;

private:
    std::vector<Leader> leaders_;
};

// An entity of a kind the database does not model (hatches, splines, viewports, ...),
// read from a file. Its common properties (layer, colour, linetype, lineweight,
// visibility) are the entity's own and may change; the rest of its groups are kept as
// read and written back unchanged. It cannot be transformed (NotApplicable).
class OpaqueEntity : public Entity {
public:
    explicit OpaqueEntity(std::string dxfName = "ENTITY") : name_(std::move(dxfName)) {}
    const char* dxfName() const override { return name_.c_str(); }
    std::unique_ptr<Object> clone() const override { return std::make_unique<OpaqueEntity>(*this); }
    // The groups after the common entity part, xdata excluded.
    const RawTags& tags() const { return tags_; }
    // The groups of the common entity part the entity does not hold itself (proxy graphics
    // among them).
    const RawTags& entityGroups() const { return entityGroups_; }
    Status transformBy(const Matrix3d&) override { return Status::NotApplicable; }

protected:
    void assignFrom(const Object& other) override { *this = static_cast<const OpaqueEntity&>(other); }
    void writeFields(DxfOut& out) const override;
    void readFields(const DxfRecord& record) override;

private:
    friend class DxfReader;
    std::string name_;
    RawTags entityGroups_;  // groups of the common entity part that Entity does not hold
    RawTags tags_;
};

} // namespace cad
