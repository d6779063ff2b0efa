#include "cad/Entity.h"

#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "cad/WriteOrReturn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace cad {

Status Entity::setLayer(ObjectId layer)
{
    if (layer.isNull())
        return Status::NullObjectId;
    if (Database* db = database(); db && !dynamic_cast<const LayerRecord*>(db->peek(layer)))
        return Status::WrongObjectType;
    WRITE_OR_RETURN;
    layer_ = layer;
    return Status::Success;
}

Status Entity::setLayer(std::wstring_view name)
{
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    auto* t = static_cast<const SymbolTable*>(db->peek(db->layerTable()));
    ObjectId id = t->find(name);
    if (id.isNull())
        return Status::KeyNotFound;
    return setLayer(id);
}

std::wstring Entity::layerName() const
{
    const Database* db = layer_.database();
    auto* r = db ? dynamic_cast<const LayerRecord*>(db->peek(layer_)) : nullptr;
    return r ? r->name() : std::wstring();
}

Status Entity::setColor(Color c)
{
    WRITE_OR_RETURN;
    color_ = c;
    return Status::Success;
}
Status Entity::setLinetype(ObjectId id)
{
    WRITE_OR_RETURN;
    linetype_ = id;
    return Status::Success;
}
Status Entity::setLineWeight(LineWeight w)
{
    if (!isValidLineWeight(int(w)) || w == LineWeight::Default)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    lineWeight_ = w;
    return Status::Success;
}
Status Entity::setLinetypeScale(double s)
{
    if (s <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    if (hasExtras() || s != 1.0)
        extras().linetypeScale = s;
    return Status::Success;
}
Status Entity::setVisible(bool v)
{
    WRITE_OR_RETURN;
    visible_ = v;
    return Status::Success;
}
Status Entity::setPropertiesByLayer()
{
    WRITE_OR_RETURN;
    color_ = Color::byLayer();
    lineWeight_ = LineWeight::ByLayer;
    if (Database* db = database())
        linetype_ = db->byLayerLinetype();
    else
        linetype_ = ObjectId();
    return Status::Success;
}

void Entity::writeEntityHead(DxfOut& out, const RawTags* kept) const
{
    // Kept groups in the order of the reference: 410 before the layer; the plot style,
    // proxy graphics and the rest after the linetype; the colour-book name after the colour.
    auto writeKept = [&](auto&& which) {
        if (kept)
            for (const RawTag& t : *kept)
                if (which(t.code))
                    writeRawTag(out, t);
    };
    out.text(100, "AcDbEntity");
    if (const Database* db = out.database(); db && ownerId() != db->modelSpace()) {
        // Paper space: the current layout's block or another layout's.
        bool paper = ownerId() == db->paperSpace();
        if (!paper)
            if (const Object* o = db->peek(ownerId()); o && o->recordKind() == RecordKind::TableRecord)
                if (auto* b = dynamic_cast<const BlockTableRecord*>(o); b && b->isLayout())
                    paper = true;
        if (paper)
            out.integer(67, 1);
    }
    writeKept([](int c) { return c == 410; });
    out.recordName(8, layer_);
    const Database* db = out.database();
    if (!linetype_.isNull() && (!db || linetype_ != db->byLayerLinetype()))
        out.recordName(6, linetype_);
    if (!color_.isByLayer())
        out.color(color_);
    if (color_.isTrueColor())
        writeKept([](int c) { return c == 430; });  // a colour-book name belongs to the true colour it came with
    if (lineWeight_ != LineWeight::ByLayer)
        out.integer(370, int(lineWeight_));
    if (const double scale = linetypeScale(); scale != 1.0)
        out.real(48, scale);
    if (!visible_)
        out.integer(60, 1);
    writeKept([](int c) { return c != 410 && c != 430; });
}

void Entity::readEntityHead(const DxfRecord& record)
{
    DxfRecord r = record.subclass("AcDbEntity");
    Database* db = record.database();
    layer_ = r.layerByName(8);
    if (layer_.isNull() && db)
        layer_ = db->layerZero();
    linetype_ = r.has(6) ? r.linetypeByName(6) : ObjectId();
    if (linetype_.isNull() && db)
        linetype_ = db->byLayerLinetype();
    color_ = r.color();
    lineWeight_ = LineWeight(r.integer<int>(370, -1));
    if (const double scale = r.real(48, 1.0); hasExtras() || scale != 1.0)
        extras().linetypeScale = scale;
    visible_ = r.integer(60, 0) == 0;
}

// ---------------------------------------------------------------- helpers

namespace {

// World point to the object coordinates of the plane with this normal, and back.
Point3d toOcs(const Point3d& p, const Vector3d& n)
{
    if (isWorldZ(n))
        return p;
    auto inv = Matrix3d::planeToWorld(n).inverse();
    return inv ? *inv * p : p;
}
Point3d fromOcs(const Point3d& p, const Vector3d& n)
{
    return isWorldZ(n) ? p : Matrix3d::planeToWorld(n) * p;
}

void writeNormal(DxfOut& out, const Vector3d& n)
{
    if (!isWorldZ(n))
        out.point(210, n);
}

} // namespace

// ---------------------------------------------------------------- line, point

void Line::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbLine");
    const LineLook& look = *look_;
    if (look.thickness != 0.0)
        out.real(39, look.thickness);
    out.point(10, startPoint_);
    out.point(11, endPoint_);
    writeNormal(out, look.normal);
}
void Line::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbLine");
    LineLook look;
    look.thickness = r.real(39, 0.0);
    startPoint_ = r.point(10);
    endPoint_ = r.point(11);
    look.normal = r.vector(210, Vector3d::zAxis());
    if (look == LineLook())
        look_.reset();
    else
        look_ = look;
}
Status Line::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    startPoint_ = m * startPoint_;
    endPoint_ = m * endPoint_;
    const Vector3d n = (m * look_->normal).normal();
    if (look_.held() || !(n == look_->normal))
        look_.edit().normal = n;
    return Status::Success;
}

void PointEntity::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbPoint");
    out.point(10, position_);
    writeNormal(out, normal_);
}
void PointEntity::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbPoint");
    position_ = r.point(10);
    normal_ = r.vector(210, Vector3d::zAxis());
}
Status PointEntity::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    position_ = m * position_;
    return Status::Success;
}

// ---------------------------------------------------------------- circle, arc, ellipse

void Circle::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbCircle");
    const CircleLook& look = *look_;
    if (look.thickness != 0.0)
        out.real(39, look.thickness);
    out.point(10, toOcs(center_, look.normal));
    out.real(40, radius_);
    writeNormal(out, look.normal);
}
void Circle::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbCircle");
    CircleLook look;
    look.thickness = r.real(39, 0.0);
    look.normal = r.vector(210, Vector3d::zAxis());
    center_ = fromOcs(r.point(10), look.normal);
    radius_ = r.real(40, 1.0);
    if (look == CircleLook())
        look_.reset();
    else
        look_ = look;
}
Status Circle::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    center_ = m * center_;
    radius_ *= m.scale();
    const Vector3d n = (m * look_->normal).normal();
    if (look_.held() || !(n == look_->normal))
        look_.edit().normal = n;
    return Status::Success;
}

void Arc::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbCircle");
    out.point(10, toOcs(center_, normal_));
    out.real(40, radius_);
    writeNormal(out, normal_);
    out.text(100, "AcDbArc");
    out.real(50, toDegrees(startAngle_));
    out.real(51, toDegrees(endAngle_));
}
void Arc::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbCircle");
    normal_ = r.vector(210, Vector3d::zAxis());
    center_ = fromOcs(r.point(10), normal_);
    radius_ = r.real(40, 1.0);
    DxfRecord a = record.subclass("AcDbArc");
    startAngle_ = toRadians(a.real(50, 0.0));
    endAngle_ = toRadians(a.real(51, 180.0));
}
Status Arc::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    Point3d s = center_ + Vector3d(std::cos(startAngle_), std::sin(startAngle_), 0.0) * radius_;
    center_ = m * center_;
    s = m * s;
    double delta = endAngle_ - startAngle_;
    startAngle_ = (s - center_).toVector2d().angle();
    endAngle_ = startAngle_ + delta;
    radius_ *= m.scale();
    return Status::Success;
}

void Ellipse::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbEllipse");
    out.point(10, center_);
    out.point(11, majorAxis_);
    out.point(210, normal_);
    out.real(40, radiusRatio_);
    out.real(41, startParam_);
    out.real(42, endParam_);
}
void Ellipse::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbEllipse");
    center_ = r.point(10);
    majorAxis_ = r.vector(11, Vector3d::xAxis());
    normal_ = r.vector(210, Vector3d::zAxis());
    radiusRatio_ = r.real(40, 1.0);
    startParam_ = r.real(41, 0.0);
    endParam_ = r.real(42, kTwoPi);
}
Status Ellipse::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    center_ = m * center_;
    majorAxis_ = m * majorAxis_;
    normal_ = (m * normal_).normal();
    return Status::Success;
}

// ---------------------------------------------------------------- lightweight polyline

PolylineVertices Polyline::vertices() const
{
    PolylineVertices v;
    v.reserve(points_.size());
    const auto& widths = look_->widths;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const auto w = i < widths.size() ? widths[i] : std::pair<double, double>(0.0, 0.0);
        v.push_back({points_[i].point, points_[i].bulge, w.first, w.second});
    }
    return v;
}

PolylineVertex Polyline::vertexAt(std::size_t i) const
{
    const Point& p = points_.at(i);
    const auto& widths = look_->widths;
    const auto w = i < widths.size() ? widths[i] : std::pair<double, double>(0.0, 0.0);
    return {p.point, p.bulge, w.first, w.second};
}

Status Polyline::setVertices(const PolylineVertices& vertices)
{
    WRITE_OR_RETURN;
    Points points;
    points.reserve(vertices.size());
    bool wide = false;
    for (const PolylineVertex& v : vertices) {
        points.push_back({v.point, v.bulge});
        wide = wide || v.startWidth != 0.0 || v.endWidth != 0.0;
    }
    points_ = std::move(points);
    if (wide) {
        auto& widths = look_.edit().widths;
        widths.clear();
        widths.reserve(vertices.size());
        for (const PolylineVertex& v : vertices)
            widths.emplace_back(v.startWidth, v.endWidth);
    } else if (look_.held()) {
        look_.edit().widths.clear();
        if (*look_ == PolylineLook())
            look_.reset();
    }
    return Status::Success;
}

Status Polyline::addVertex(const Point2d& p, double bulge)
{
    WRITE_OR_RETURN;
    points_.push_back({p, bulge});
    if (!look_->widths.empty())
        look_.edit().widths.emplace_back(0.0, 0.0);
    return Status::Success;
}

std::size_t Polyline::segmentCount() const
{
    if (points_.size() < 2)
        return 0;
    return closed_ ? points_.size() : points_.size() - 1;
}

Polyline::SegmentType Polyline::segmentType(std::size_t i) const
{
    if (points_.empty())
        return SegmentType::Empty;
    if (points_.size() == 1)
        return SegmentType::Point;
    if (i >= segmentCount())
        return SegmentType::Empty;
    const auto& a = points_[i];
    const auto& b = points_[(i + 1) % points_.size()];
    if (a.point == b.point)
        return SegmentType::Coincident;
    return a.bulge != 0.0 ? SegmentType::Arc : SegmentType::Line;
}

LineSeg2d Polyline::lineSegmentAt(std::size_t i) const
{
    if (points_.empty())
        return {};
    return LineSeg2d(points_.at(i % points_.size()).point, points_.at((i + 1) % points_.size()).point);
}

Point3d Polyline::closestPointTo(const Point3d& p) const
{
    Point2d q(p.x, p.y);
    Point2d best = points_.empty() ? Point2d() : points_[0].point;
    double bestD = q.distanceTo(best);
    for (std::size_t i = 0; i < segmentCount(); ++i) {
        LineSeg2d seg = lineSegmentAt(i);
        double bulge = points_[i].bulge;
        Point2d c;
        if (bulge == 0.0) {
            c = seg.closestPointTo(q);
        } else {
            // Arc through the segment: centre from chord and bulge.
            double theta = 4.0 * std::atan(bulge);
            Vector2d chord = seg.end - seg.start;
            double len = chord.length();
            double radius = len / (2.0 * std::sin(theta / 2.0));
            Point2d mid = seg.midPoint();
            double h = radius * std::cos(theta / 2.0);
            Point2d centre = mid + chord.perpendicular().normal() * h;
            double r = std::fabs(radius);
            double a0 = (seg.start - centre).angle();
            double sweep = theta;
            double aq = (q - centre).angle();
            double rel = bulge > 0 ? normalizeAngle(aq - a0) : normalizeAngle(a0 - aq);
            if (rel <= std::fabs(sweep))
                c = polarPoint(centre, aq, r);
            else
                c = q.distanceTo(seg.start) < q.distanceTo(seg.end) ? seg.start : seg.end;
        }
        double d = q.distanceTo(c);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return Point3d(best.x, best.y, look_->elevation);
}

Status Polyline::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    const double elevation = look_->elevation;
    for (auto& v : points_) {
        Point3d p = m * Point3d(v.point.x, v.point.y, elevation);
        v.point = Point2d(p.x, p.y);
    }
    const double moved = (m * Point3d(0, 0, elevation)).z;
    if (look_.held() || moved != elevation)
        look_.edit().elevation = moved;
    return Status::Success;
}

void Polyline::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbPolyline");
    out.integer(90, static_cast<long long>(points_.size()));
    out.integer(70, closed_ ? 1 : 0);
    const PolylineLook& look = *look_;
    if (look.constantWidth != 0.0)
        out.real(43, look.constantWidth);
    if (look.elevation != 0.0)
        out.real(38, look.elevation);
    // Widths are written for every vertex when any is not 0.
    const auto& widths = look.widths;
    const bool wide = std::any_of(widths.begin(), widths.end(),
                                  [](const std::pair<double, double>& w) { return w.first != 0.0 || w.second != 0.0; });
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Point& v = points_[i];
        out.point2d(10, v.point);
        if (wide) {
            out.real(40, i < widths.size() ? widths[i].first : 0.0);
            out.real(41, i < widths.size() ? widths[i].second : 0.0);
        }
        if (v.bulge != 0.0)
            out.real(42, v.bulge);
    }
    writeNormal(out, look.normal);
}

void Polyline::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbPolyline");
    closed_ = (r.integer(70, 0) & 1) != 0;
    PolylineLook look;
    look.constantWidth = r.real(43, 0.0);
    look.elevation = r.real(38, 0.0);
    look.normal = r.vector(210, Vector3d::zAxis());
    // Room for exactly the vertices the record holds: a drawing holds many polylines.
    std::size_t count = 0;
    bool wide = false;
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        count += t->code == 10;
        wide = wide || ((t->code == 40 || t->code == 41) && DxfRecord::toReal(*t) != 0.0);
    }
    points_ = Points();
    points_.reserve(count);
    if (wide)
        look.widths.reserve(count);
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        switch (t->code) {
        case 10: {
            Point3d p = DxfRecord::pointAt(t, r.end());
            points_.push_back({Point2d(p.x, p.y), 0.0});
            if (wide)
                look.widths.emplace_back(0.0, 0.0);
            break;
        }
        case 40:
            if (wide && !points_.empty())
                look.widths.back().first = DxfRecord::toReal(*t);
            break;
        case 41:
            if (wide && !points_.empty())
                look.widths.back().second = DxfRecord::toReal(*t);
            break;
        case 42:
            if (!points_.empty())
                points_.back().bulge = DxfRecord::toReal(*t);
            break;
        default: break;
        }
    }
    if (look == PolylineLook())
        look_.reset();
    else
        look_ = std::move(look);
}

// ---------------------------------------------------------------- heavy polylines

void VertexPolyline::ensureSubHandles()
{
    Database* db = database();
    if (!db)
        return;
    while (subHandles_.size() < vertices_.size() + faces_.size() + 1)
        subHandles_.push_back(db->newHandle());
}

Status VertexPolyline::setVertices(std::vector<MeshVertex> v)
{
    WRITE_OR_RETURN;
    vertices_ = std::move(v);
    ensureSubHandles();
    return Status::Success;
}
Status VertexPolyline::setClosed(bool c)
{
    WRITE_OR_RETURN;
    closed_ = c;
    return Status::Success;
}
Status VertexPolyline::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    for (auto& v : vertices_)
        v.point = m * v.point;
    return Status::Success;
}
Status Polyline2d::setElevation(double z)
{
    WRITE_OR_RETURN;
    elevation_ = z;
    return Status::Success;
}
Status PolygonMesh::setMesh(int m, int n, std::vector<Point3d> points, bool closedM, bool closedN)
{
    if (m < 2 || n < 2 || points.size() != std::size_t(m) * std::size_t(n))
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    m_ = m;
    n_ = n;
    closed_ = closedM;
    closedN_ = closedN;
    vertices_.clear();
    for (const auto& p : points)
        vertices_.push_back({p});
    ensureSubHandles();
    return Status::Success;
}
Status PolyfaceMesh::setMesh(std::vector<Point3d> points, std::vector<PolyfaceFace> faces)
{
    for (const auto& f : faces)
        for (int i : f)
            if (std::abs(i) > int(points.size()))
                return Status::InvalidInput;
    WRITE_OR_RETURN;
    vertices_.clear();
    for (const auto& p : points)
        vertices_.push_back({p});
    faces_ = std::move(faces);
    ensureSubHandles();
    return Status::Success;
}

void VertexPolyline::writeVertexPolyline(DxfOut& out) const
{
    writeEntityHead(out);
    Kind k = kind();
    const char* sub = k == Kind::Curve2d ? "AcDb2dPolyline"
                      : k == Kind::Curve3d ? "AcDb3dPolyline"
                      : k == Kind::PolygonMesh ? "AcDbPolygonMesh"
                                               : "AcDbPolyFaceMesh";
    out.text(100, sub);
    out.integer(66, 1);
    out.point(10, Point3d(0.0, 0.0, k == Kind::Curve2d ? elevation_ : 0.0));
    int flags = closed_ ? 1 : 0;
    if (k == Kind::Curve3d)
        flags |= 8;
    if (k == Kind::PolygonMesh)
        flags |= 16 | (closedN_ ? 32 : 0);
    if (k == Kind::PolyfaceMesh)
        flags = 64;
    out.integer(70, flags);
    if (k == Kind::PolygonMesh) {
        out.integer(71, m_);
        out.integer(72, n_);
    } else if (k == Kind::PolyfaceMesh) {
        out.integer(71, static_cast<long long>(vertices_.size()));
        out.integer(72, static_cast<long long>(faces_.size()));
    }
    writeNormal(out, normal_);
}

void VertexPolyline::readVertexPolyline(const DxfRecord& record)
{
    readEntityHead(record);
    int flags = record.integer<int>(70, 0);
    closed_ = (flags & 1) != 0;
    closedN_ = (flags & 32) != 0;
    m_ = record.integer<int>(71, 0);
    n_ = record.integer<int>(72, 0);
    elevation_ = record.point(10).z;
    normal_ = record.vector(210, Vector3d::zAxis());
}

void Polyline2d::writeFields(DxfOut& out) const { writeVertexPolyline(out); }
void Polyline2d::readFields(const DxfRecord& r) { readVertexPolyline(r); }
void Polyline3d::writeFields(DxfOut& out) const { writeVertexPolyline(out); }
void Polyline3d::readFields(const DxfRecord& r) { readVertexPolyline(r); }
void PolygonMesh::writeFields(DxfOut& out) const { writeVertexPolyline(out); }
void PolygonMesh::readFields(const DxfRecord& r) { readVertexPolyline(r); }
void PolyfaceMesh::writeFields(DxfOut& out) const { writeVertexPolyline(out); }
void PolyfaceMesh::readFields(const DxfRecord& r) { readVertexPolyline(r); }

// ---------------------------------------------------------------- faces and meshes

Status Face3d::setCorner(int i, const Point3d& p)
{
    if (i < 0 || i > 3)
        return Status::OutOfRange;
    WRITE_OR_RETURN;
    corners_[std::size_t(i)] = p;
    return Status::Success;
}
Status Face3d::setInvisibleEdges(int f)
{
    WRITE_OR_RETURN;
    invisible_ = f & 15;
    return Status::Success;
}
Status Face3d::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    for (auto& c : corners_)
        c = m * c;
    return Status::Success;
}
void Face3d::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbFace");
    for (int i = 0; i < 4; ++i)
        out.point(10 + i, corners_[std::size_t(i)]);
    if (invisible_ != 0)
        out.integer(70, invisible_);
}
void Face3d::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbFace");
    for (int i = 0; i < 4; ++i)
        corners_[std::size_t(i)] = r.point(10 + i, i == 3 ? r.point(12) : Point3d());
    invisible_ = r.integer<int>(70, 0);
}

Status Solid2d::setCorner(int i, const Point3d& p)
{
    if (i < 0 || i > 3)
        return Status::OutOfRange;
    WRITE_OR_RETURN;
    corners_[std::size_t(i)] = p;
    return Status::Success;
}
Status Solid2d::setNormal(const Vector3d& n)
{
    if (n.isZeroLength())
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    normal_ = n;
    return Status::Success;
}
Status Solid2d::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    for (auto& c : corners_)
        c = m * c;
    normal_ = (m * normal_).normal();
    return Status::Success;
}
void Solid2d::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbTrace");
    for (int i = 0; i < 4; ++i)
        out.point(10 + i, toOcs(corners_[std::size_t(i)], normal_));
    writeNormal(out, normal_);
}
void Solid2d::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbTrace");
    normal_ = r.vector(210, Vector3d::zAxis());
    for (int i = 0; i < 4; ++i)
        corners_[std::size_t(i)] = fromOcs(r.point(10 + i, i == 3 ? r.point(12) : Point3d()), normal_);
}

Status SubDMesh::setMesh(std::vector<Point3d> v, MeshFaces f, int level)
{
    for (const auto& face : f)
        for (int i : face)
            if (i < 0 || i >= int(v.size()))
                return Status::InvalidInput;
    WRITE_OR_RETURN;
    vertices_ = std::move(v);
    faces_ = std::move(f);
    level_ = level;
    return Status::Success;
}
Status SubDMesh::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    for (auto& v : vertices_)
        v = m * v;
    return Status::Success;
}
void SubDMesh::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbSubDMesh");
    out.integer(71, 2);
    out.integer(72, 0);
    out.integer(91, level_);
    out.integer(92, static_cast<long long>(vertices_.size()));
    for (const auto& v : vertices_)
        out.point(10, v);
    long long items = 0;
    for (const auto& f : faces_)
        items += 1 + static_cast<long long>(f.size());
    out.integer(93, items);
    for (const auto& f : faces_) {
        out.integer(90, static_cast<long long>(f.size()));
        for (int i : f)
            out.integer(90, i);
    }
    out.integer(94, 0);
    out.integer(95, 0);
    out.integer(90, 0);
}
void SubDMesh::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbSubDMesh");
    level_ = r.integer<int>(91, 0);
    vertices_.clear();
    faces_.clear();
    const DxfTag* t = r.find(92);
    if (!t)
        return;
    // Counts are bounded by the tags that follow them.
    std::size_t nv = DxfRecord::toCount(*t, std::size_t(r.end() - t - 1));
    ++t;
    for (std::size_t i = 0; i < nv && t < r.end() && t->code == 10; ++i) {
        vertices_.push_back(DxfRecord::pointAt(t, r.end()));
        t = DxfRecord::afterPoint(t, r.end());
    }
    if (t >= r.end() || t->code != 93)
        return;
    std::size_t items = DxfRecord::toCount(*t, std::size_t(r.end() - t - 1));
    ++t;
    const DxfTag* stop = t + items;
    while (t < stop && t->code == 90) {
        std::size_t n = DxfRecord::toCount(*t, std::size_t(stop - t - 1));
        ++t;
        std::vector<int> face;
        for (std::size_t i = 0; i < n; ++i, ++t) {
            int index = DxfRecord::toInteger<int>(*t);
            if (index < 0 || std::size_t(index) >= vertices_.size())
                throw DxfReadError(t->line, "roh plochy " + std::to_string(index) + " neukazuje na žádný vrchol sítě");
            face.push_back(index);
        }
        faces_.push_back(std::move(face));
    }
}

// ---------------------------------------------------------------- regions and solids

Status ModelerGeometry::setData(std::vector<std::wstring> lines)
{
    WRITE_OR_RETURN;
    data_ = std::move(lines);
    return Status::Success;
}
Status ModelerGeometry::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    std::wstring line = L"transform";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            line += L" " + std::to_wstring(m.m[r][c]);
    data_.push_back(line);
    return Status::Success;
}
void ModelerGeometry::writeModeler(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbModelerGeometry");
    out.integer(70, 1);
    for (const auto& l : data_)
        out.text(1, l);
}
void ModelerGeometry::readModeler(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbModelerGeometry");
    data_.clear();
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        if (t->code == 1)
            data_.push_back(DxfRecord::decodeText(t->value));
        else if (t->code == 3 && !data_.empty())
            data_.back() += DxfRecord::decodeText(t->value);
    }
}

namespace {
std::wstring num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return std::wstring(buf, buf + std::strlen(buf));
}
} // namespace

Status Region::fromCircle(const Point3d& c, double radius, const Vector3d& n, std::unique_ptr<Region>& out)
{
    if (!(radius > 0.0) || n.isZeroLength())
        return Status::InvalidInput;
    out = std::make_unique<Region>();
    out->data_ = {L"region circle " + num(c.x) + L" " + num(c.y) + L" " + num(c.z) + L" " + num(radius) + L" " +
                  num(n.x) + L" " + num(n.y) + L" " + num(n.z)};
    return Status::Success;
}

bool Region::circle(Point3d& c, double& radius, Vector3d& n) const
{
    if (data_.empty())
        return false;
    double v[7];
    if (std::swscanf(data_[0].c_str(), L"region circle %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                     &v[5], &v[6]) != 7)
        return false;
    c = Point3d(v[0], v[1], v[2]);
    radius = v[3];
    n = Vector3d(v[4], v[5], v[6]);
    return true;
}

Status Solid3d::extrude(const Region& region, const Vector3d& path, double taper)
{
    if (region.data().empty() || path.isZeroLength())
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    data_ = region.data();
    data_.push_back(L"extrude " + num(path.x) + L" " + num(path.y) + L" " + num(path.z) + L" " + num(taper));
    return Status::Success;
}

void Region::writeFields(DxfOut& out) const { writeModeler(out); }
void Region::readFields(const DxfRecord& r) { readModeler(r); }
void Solid3d::writeFields(DxfOut& out) const
{
    writeModeler(out);
    out.text(100, "AcDb3dSolid");
    out.handle(350, 0);
}
void Solid3d::readFields(const DxfRecord& r) { readModeler(r); }

// ---------------------------------------------------------------- entities of other kinds

namespace {
// Groups of the common entity part that Entity itself reads and writes.
bool isCommonEntityCode(int code)
{
    switch (code) {
    case 8: case 6: case 62: case 420: case 370: case 48: case 60: case 67: return true;
    default: return false;
    }
}
} // namespace

void OpaqueEntity::writeFields(DxfOut& out) const
{
    writeEntityHead(out, &entityGroups_);
    writeRawTags(out, tags_);
}

void OpaqueEntity::readFields(const DxfRecord& record)
{
    // The common entity part: the groups before the first subclass marker and those after
    // "100 AcDbEntity" (some programs write the layer and colour before that marker). The
    // head takes its groups from there and writes them again, so only the others are kept.
    const DxfTag* t = record.begin();
    const DxfTag* end = record.end();
    std::vector<DxfTag> common;
    auto takeUpToMarker = [&] {
        for (; t < end && t->code != 100; ++t)
            common.push_back(*t);
    };
    takeUpToMarker();
    auto isEntityMarker = [](std::string_view v) {
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
            v.remove_suffix(1);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
            v.remove_prefix(1);
        return v == "AcDbEntity";
    };
    if (t < end && isEntityMarker(t->value)) {
        ++t;
        takeUpToMarker();
    }
    DxfRecord part(record.database(), common.data(), common.data() + common.size(), record.handleMap());
    readEntityHead(part);
    entityGroups_.clear();
    for (const DxfTag& c : common)
        if (!isCommonEntityCode(c.code) && !isHandleCode(c.code))
            entityGroups_.push_back(readRawTag(record, c));
    tags_ = readRawTags(DxfRecord(record.database(), t, end, record.handleMap()));
}

} // namespace cad
