// What a dimension shows: its dimension line or arc, extension lines, arrowheads and text,
// worked out from its definition points and its dimension style. The dimension blocks the
// database generates and the renderer (for dimensions read without such a block) both draw
// from it, so a dimension looks the same either way.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "cad/SymbolTables.h"
#include "cad/Values.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cad {

class Database;

// The dimension kinds of the drawing format (group 70 of a dimension; the arc length
// dimension is a record of its own).
enum class DimensionKind { Rotated, Aligned, Angular, Diameter, Radius, Angular3Point, Ordinate, ArcLength };

// A dimension as its record defines it. Points in world coordinates unless said otherwise.
struct DimensionDefinition {
    DimensionKind kind = DimensionKind::Rotated;
    Point3d defPoint;        // group 10
    Point3d textMiddle;      // group 11, in the dimension's plane
    bool hasTextMiddle = false;
    Point3d point13, point14, point15;
    Point3d point16;         // group 16, in the dimension's plane
    double rotation = 0.0;      // group 50 of a rotated dimension, radians
    double textRotation = 0.0;  // group 53: the text turned from its default direction, radians
    bool ordinateX = false;     // bit 64 of group 70
    std::wstring text;          // group 1: "" or "<>" the measurement, " " no text
    Vector3d normal = Vector3d::zAxis();
};

// A dimension style with the overrides of one dimension.
class DimensionStyleValues {
public:
    explicit DimensionStyleValues(const DimStyleRecord* style = nullptr) : style_(style) {}
    void set(DimVar var, DimValue value) { overrides_[var] = std::move(value); }
    // The overrides a dimension keeps in its "ACAD" xdata: "DSTYLE", "{", pairs of a group
    // code (1070) and its value, "}". Unknown codes and values of the wrong kind are skipped.
    void readOverrides(const ItemList& acadXdata);

    double real(DimVar var) const;
    int integer(DimVar var) const;
    std::wstring text(DimVar var) const;
    ObjectId id(DimVar var) const;
    // DIMSCALE; 0 or less (fit to the layout) reads as 1.
    double scale() const;

private:
    DimValue value(DimVar var) const;
    const DimStyleRecord* style_;
    std::map<DimVar, DimValue> overrides_;
};

struct DimensionGraphics {
    enum class Part { DimensionLine, ExtensionLine };
    struct Line {
        Point3d start, end;
        Part part = Part::DimensionLine;
    };
    // A piece of a dimension arc, counter-clockwise in the dimension's plane (angles of
    // Matrix3d::planeToWorld(normal)); the centre in world coordinates.
    struct ArcPiece {
        Point3d centre;
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
    };
    // An arrowhead whose tip is at `tip` and which points along `direction` (in the plane).
    // A null block draws the closed filled arrow; tick draws an oblique stroke instead.
    struct Arrow {
        Point3d tip;
        Vector3d direction;
        double size = 0.0;
        ObjectId block;
        bool tick = false;
    };
    // Text centred on `middle` (cap height), turned by `rotation` in the plane; may hold
    // the codes %%c, %%d and %%p.
    struct Label {
        std::wstring text;
        Point3d middle;
        double height = 0.0;
        double rotation = 0.0;
        ObjectId textStyle;
    };

    Vector3d normal = Vector3d::zAxis();
    std::vector<Line> lines;
    std::vector<ArcPiece> arcs;
    std::vector<Arrow> arrows;
    std::optional<Label> label;
    // Colours of the parts: 0 ByBlock, 256 ByLayer, else a palette index.
    int dimensionLineColor = 0, extensionLineColor = 0, textColor = 0;

    // The corners of a closed filled arrow: tip first.
    std::array<Point3d, 3> arrowTriangle(const Arrow& arrow) const;
    // The two ends of a tick.
    std::array<Point3d, 2> tickStroke(const Arrow& arrow) const;
    // Arrow block coordinates (one unit, tip at the origin, pointing along x) to world.
    Matrix3d arrowTransform(const Arrow& arrow) const;
};

// The graphics of the dimension with the style. Degenerate definitions give what can be
// drawn of them (at least the text).
DimensionGraphics layoutDimension(const Database& db, const DimensionDefinition& dimension,
                                  const DimensionStyleValues& style);

// A measured value as the style shows it: DIMLFAC, DIMRND, DIMDEC, DIMDSEP, DIMZIN and
// DIMPOST for lengths; DIMADEC and DIMAZIN with a degree sign (%%d) for angles (radians in).
std::wstring formatDimensionValue(double value, bool angle, const DimensionStyleValues& style);

} // namespace cad
