// Proxy graphics: what a program draws of an entity of its own, left in the file for the
// programs that do not know the kind (groups 92 or 160 with the size, then 310 chunks of
// binary data). The data is a list of drawing commands; the geometric ones and the
// property changes are drawn, the rest is skipped. Everything is read within the bounds
// the data gives.
#include "render/Walker.h"

#include "cad/SymbolTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace render::detail {

using cad::Matrix3d;
using cad::Point3d;
using cad::RawTag;
using cad::RawTags;
using cad::Vector3d;

namespace {

// Room for 16777216 bytes. Data that would grow past this comes back empty from binaryAfter, so an
// oversized picture is dropped whole, not cut short.
constexpr std::size_t kMaxProxyBytes = 16u << 20;
// The command count comes from the data itself; drawProxy lowers it to this number, and commands
// after that are left undrawn without an error.
constexpr std::uint32_t kMaxCommands = 100000;

// Gives -1 for a character that is not a hex digit, which makes binaryAfter discard the whole
// data.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The result is a view into the caller's characters, so the string behind it must outlive it.
std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    return v;
}

// The binary data after the size group at `at`: the 310 groups that follow it.
std::vector<unsigned char> binaryAfter(const RawTags& tags, std::size_t at)
{
    // strtod gives 0 for text that is no number, and a declared size of 0 shortens nothing below.
    const double declared = std::strtod(tags[at].value.c_str(), nullptr);
    std::vector<unsigned char> out;
    for (std::size_t i = at + 1; i < tags.size() && tags[i].code == 310; ++i) {
        const std::string_view hex = trimmed(tags[i].value);
        // Digits are taken in pairs within one group; an odd last digit is dropped, so "7F3"
        // yields the single byte 7 * 16 + 15 = 127.
        for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
            const int hi = hexDigit(hex[k]), lo = hexDigit(hex[k + 1]);
            if (hi < 0 || lo < 0 || out.size() >= kMaxProxyBytes)
                return {};
            out.push_back(static_cast<unsigned char>(hi * 16 + lo));
        }
    }
    // The declared size can shorten the data but not lengthen it: 10 declared with 12 bytes found
    // keeps 10, while 20 declared keeps the 12.
    if (declared > 0.0 && declared < double(out.size()))
        out.resize(std::size_t(declared));
    return out;
}

// Little-endian reads within one command.
class Cursor {
public:
    // Holds bare pointers into the caller's buffer, which must stay in place while the cursor is
    // used; end must not lie before begin, since left() turns the difference into an unsigned
    // number.
    Cursor(const unsigned char* begin, const unsigned char* end) : p_(begin), end_(end) {}
    // Once a read fails this stays false, so a command can read its fields in a row and check once
    // at the end. A failed read gives 0, so values mean nothing until this has been checked.
    bool ok() const { return ok_; }
    std::size_t left() const { return std::size_t(end_ - p_); }
    std::uint32_t u32()
    {
        if (left() < 4) {
            ok_ = false;
            return 0;
        }
        // Put together by shifts, so the result does not depend on the byte order of the machine:
        // bytes 01 02 00 00 give 513. The bytes are widened first because shifting a promoted int
        // by 24 could reach its sign bit.
        const std::uint32_t v = std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 |
                                std::uint32_t(p_[3]) << 24;
        p_ += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double real()
    {
        if (left() < 8) {
            ok_ = false;
            return 0.0;
        }
        std::uint64_t bits = 0;
        // Runs from the last byte to the first, which leaves byte 7 in the highest bits.
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | p_[i];
        p_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Besides NaN and infinity, huge values are refused: the square of 1e100 still fits a
        // double, whose limit is near 1.8e308.
        if (!std::isfinite(v) || std::fabs(v) > 1e100) {
            ok_ = false;
            return 0.0;
        }
        return v;
    }
    Point3d point()
    {
        // Separate declarators are evaluated from left to right. As arguments of one constructor
        // call the three reads could run in another order and swap the coordinates.
        const double x = real(), y = real(), z = real();
        return Point3d(x, y, z);
    }
    Vector3d vector() { return point().asVector(); }
    // A count of items of `bytes` each that the command still holds.
    std::uint32_t count(std::size_t bytes)
    {
        // Checked against the bytes left before a caller reserves memory by it: 3 items of 24
        // bytes need 72, so with 70 left the result is 0 and the cursor has failed.
        const std::uint32_t n = u32();
        if (!ok_ || std::size_t(n) * bytes > left()) {
            ok_ = false;
            return 0;
        }
        return n;
    }
    std::vector<Point3d> points(std::uint32_t n)
    {
        // Reserves n points at once, so the caller must have bounded n by the command's size. A
        // failing read ends the loop early and the result may be shorter than n; check ok() before
        // indexing.
        std::vector<Point3d> out;
        out.reserve(n);
        for (std::uint32_t i = 0; i < n && ok_; ++i)
            out.push_back(point());
        return out;
    }
    // A text of single bytes up to its terminating zero (the drawing's code page: the
    // first 256 code points are taken as they are).
    std::wstring narrowText()
    {
        std::wstring s;
        // The end of the command ends the text as well as a zero does, and a missing terminator is
        // no failure.
        while (p_ < end_ && *p_ != 0)
            s += wchar_t(*p_++);
        return s;
    }
    std::wstring wideText()
    {
        std::wstring s;
        // Taken in pairs of bytes, low byte first, so 41 01 becomes 0x0141; a single byte left at
        // the end is ignored.
        while (left() >= 2) {
            const wchar_t c = wchar_t(p_[0] | p_[1] << 8);
            p_ += 2;
            if (c == 0)
                break;
            s += c;
        }
        return s;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    bool ok_ = true;
};

// The circle through three points: false when they are in line.
bool circleThrough(const Point3d& a, const Point3d& b, const Point3d& c, Point3d& centre, double& radius,
                   Vector3d& normal)
{
    const Vector3d ab = b - a, ac = c - a;
    const Vector3d n = ab.cross(ac);
    const double n2 = n.lengthSqrd();
    // The length of n is twice the area of the triangle, so nearly straight triples fail here
    // before the division by n2. Written as a negation so that NaN fails too.
    if (!(n2 > 1e-24))
        return false;
    // The circumcentre seen from a. For (0,0,0), (2,0,0), (0,2,0): n is (0,0,4), n2 is 16, the sum
    // is (32,32,0), and divided by 32 it gives (1,1,0).
    const Vector3d toCentre = (n.cross(ab) * ac.lengthSqrd() + ac.cross(n) * ab.lengthSqrd()) / (2.0 * n2);
    centre = a + toCentre;
    radius = toCentre.length();
    normal = n.normal(cad::Tolerance(0.0));
    return std::isfinite(radius);
}

// Angle of a world direction in the plane of the normal.
double planeAngle(const Vector3d& normal, const Vector3d& direction)
{
    Point3d o;
    Vector3d ax, ay, az;
    // The same matrix is handed to arcPoints by the callers, so angles measured here and points
    // generated there share their zero direction.
    Matrix3d::planeToWorld(normal).getCoordinateSystem(o, ax, ay, az);
    return std::atan2(direction.dot(ay), direction.dot(ax));
}

} // namespace

// Returns whether graphics were found and run; go separately carries whether the walk may
// continue, and is written only when the result is true.
bool Walker::proxyGraphics(const RawTags& tags, const Pen& pen, const Context& ctx, bool& go)
{
    // In the common entity part the size group stands alone; in a proxy entity's own
    // groups it follows the proxy's subclass marker.
    bool entityPart = true;
    for (const RawTag& t : tags)
        if (t.code == 100) {
            entityPart = false;
            break;
        }
    bool afterMarker = entityPart;
    for (std::size_t i = 0; i + 1 < tags.size(); ++i) {
        // Switched at each subclass marker, so a size group in another subclass's section of the
        // same entity is passed over.
        if (tags[i].code == 100)
            afterMarker = trimmed(tags[i].value) == "AcDbProxyEntity";
        // Requiring a 310 group right behind keeps other uses of 92 and 160 from being read as a
        // size; the loop bound makes the look ahead valid.
        if (!afterMarker || (tags[i].code != 92 && tags[i].code != 160) || tags[i + 1].code != 310)
            continue;
        const std::vector<unsigned char> data = binaryAfter(tags, i);
        // Eight bytes hold the two header numbers drawProxy reads first.
        if (data.size() < 8)
            return false;
        go = drawProxy(data, pen, ctx);
        return true;
    }
    return false;
}

// Runs the commands in order, with pen, fill and transform as state that earlier commands set for
// later ones. Malformed data merely ends or skips drawing and still returns true; false means that
// an emit call asked to stop.
bool Walker::drawProxy(const std::vector<unsigned char>& data, const Pen& pen, const Context& ctx)
{
    Cursor head(data.data(), data.data() + data.size());
    const std::uint32_t total = head.u32();
    const std::uint32_t commands = std::min(head.u32(), kMaxCommands);
    // A total below 8 could not even cover the header, so the length of the data is used instead;
    // a total beyond the data is cut to it.
    const std::size_t end = std::min<std::size_t>(data.size(), total >= 8 ? total : data.size());
    std::size_t at = 8;
    Pen current = pen;
    bool fill = false;
    // The identity at the bottom is kept by the pop command, so back() is valid throughout.
    std::vector<Matrix3d> models{Matrix3d()};
    Context here = ctx;
    // Captures by reference, so it uses the fill, pen and transform in force when it is called,
    // not those at its definition.
    auto curve = [&](std::vector<Point3d> pts, bool closed) {
        if (pts.size() < 2)
            return pts.empty() || emitCurve(pts, false, current, here);
        if (closed && fill && pts.size() >= 3)
            return emitFill({pts}, current, here);
        return emitCurve(pts, closed, current, here);
    };
    // Kind 1 closes through the centre, kind 2 by the chord, and other kinds stay open, hence
    // unfilled. The sweep must not be negative here; the callers turn it round first.
    auto arcCurve = [&](const Point3d& c, double r, const Vector3d& n, double start, double sweep, int type) {
        std::vector<Point3d> pts;
        arcPoints(pts, c, r, start, start + sweep, Matrix3d::planeToWorld(n));
        if (type == 1)
            pts.push_back(c);  // a sector: through the centre
        return curve(pts, type == 1 || type == 2);
    };
    for (std::uint32_t k = 0; k < commands && at + 8 <= end; ++k) {
        Cursor h(data.data() + at, data.data() + end);
        const std::uint32_t size = h.u32();
        const std::uint32_t type = h.u32();
        // A size below 8 would not get past the command's own head, and size 0 would stay on the
        // same place. Without a usable size the next command cannot be found, so drawing ends.
        if (size < 8 || size > end - at)
            break;
        // Limited to this command's bytes: a size of 32 leaves 24 after the head. Since at moves
        // on before the command is decoded, unread or unknown content cannot shift the next one.
        Cursor c(data.data() + at + 8, data.data() + at + size);
        at += size;
        bool go = true;
        switch (type) {
        case 2: {  // circle: centre, radius, normal
            const Point3d centre = c.point();
            const double r = c.real();
            const Vector3d n = c.vector();
            if (c.ok() && r > 0.0) {
                std::vector<Point3d> pts;
                arcPoints(pts, centre, r, 0.0, cad::kTwoPi, Matrix3d::planeToWorld(n));
                // A full turn ends on its starting point; the repeated point goes because the
                // closed curve joins the ends itself.
                pts.pop_back();
                go = curve(pts, true);
            }
            break;
        }
        case 3: {  // circle through three points
            const Point3d a = c.point(), b = c.point(), d = c.point();
            Point3d centre;
            double r = 0.0;
            Vector3d n;
            if (c.ok() && circleThrough(a, b, d, centre, r, n)) {
                std::vector<Point3d> pts;
                arcPoints(pts, centre, r, 0.0, cad::kTwoPi, Matrix3d::planeToWorld(n));
                pts.pop_back();
                go = curve(pts, true);
            }
            break;
        }
        case 4: {  // arc: centre, radius, normal, start direction, sweep, kind
            const Point3d centre = c.point();
            const double r = c.real();
            const Vector3d n = c.vector(), from = c.vector();
            double sweep = c.real();
            const int kind = c.i32();
            // The limit of two full turns bounds the number of points an arc can produce.
            if (c.ok() && r > 0.0 && std::fabs(sweep) <= 4.0 * cad::kPi) {
                double start = planeAngle(n, from);
                // A clockwise arc is traced from its other end: start 1.0 with sweep -0.5 becomes
                // start 0.5 with sweep 0.5.
                if (sweep < 0.0) {
                    start += sweep;
                    sweep = -sweep;
                }
                go = arcCurve(centre, r, n, start, sweep, kind);
            }
            break;
        }
        case 5: {  // arc through three points, kind
            const Point3d a = c.point(), b = c.point(), d = c.point();
            const int kind = c.i32();
            Point3d centre;
            double r = 0.0;
            Vector3d n;
            if (c.ok() && circleThrough(a, b, d, centre, r, n)) {
                const double a1 = planeAngle(n, a - centre), a2 = planeAngle(n, b - centre),
                             a3 = planeAngle(n, d - centre);
                auto ccw = [](double from, double to) {
                    // fmod keeps the sign of the difference, so going from 3 to 1 gives -2, lifted
                    // by a full turn to about 4.28.
                    double s = std::fmod(to - from, cad::kTwoPi);
                    return s < 0.0 ? s + cad::kTwoPi : s;
                };
                // The middle point chooses between the two arcs. With angles 0, 90 and 180 degrees
                // it lies within the 180 from the first to the last; otherwise the remaining arc
                // is drawn starting from the last point.
                const double s = ccw(a1, a3);
                if (ccw(a1, a2) <= s)
                    go = arcCurve(centre, r, n, a1, s, kind);
                else
                    go = arcCurve(centre, r, n, a3, cad::kTwoPi - s, kind);
            }
            break;
        }
        case 6:    // polyline
        case 7:    // polygon
        case 37: { // polyline with a normal
            // A point takes 24 bytes, three doubles. What follows the points, such as the normal,
            // is not read.
            const std::uint32_t n = c.count(24);
            const std::vector<Point3d> pts = c.points(n);
            if (c.ok())
                go = curve(pts, type == 7);
            break;
        }
        case 8: {  // mesh: rows, columns, vertices row by row
            const std::uint32_t rows = c.u32(), columns = c.u32();
            // Compared as doubles because the 32-bit product can wrap: 65536 rows of 65536 columns
            // would come out as 0. Once this passes, rows * columns is small enough for the
            // integer product below.
            if (!c.ok() || rows == 0 || columns == 0 || double(rows) * columns * 24.0 > double(c.left()))
                break;
            const std::vector<Point3d> pts = c.points(rows * columns);
            // The check of ok() matters before indexing, as a failed read leaves fewer points than
            // rows * columns. Each vertex draws its edges to the right and below, so a 2 by 3 mesh
            // gives 4 + 3 = 7 lines without repeats.
            for (std::uint32_t i = 0; i < rows && go && c.ok(); ++i)
                for (std::uint32_t j = 0; j < columns && go; ++j) {
                    const Point3d& p = pts[i * columns + j];
                    if (j + 1 < columns)
                        go = emitCurve({p, pts[i * columns + j + 1]}, false, current, here);
                    if (go && i + 1 < rows)
                        go = emitCurve({p, pts[(i + 1) * columns + j]}, false, current, here);
                }
            break;
        }
        case 9: {  // shell: vertices, then faces as a count followed by vertex indices
            const std::uint32_t n = c.count(24);
            const std::vector<Point3d> pts = c.points(n);
            // Counts the numbers in the face list, including the corner counts themselves: one
            // triangle is 3, 0, 1, 2 and makes 4 entries.
            const std::uint32_t entries = c.count(4);
            std::uint32_t used = 0;
            while (c.ok() && used < entries && go) {
                const std::int32_t count = c.i32();
                ++used;
                // The absolute value is taken in 64 bits, since -2147483648 has no positive
                // counterpart in 32. The cut to the remaining entries keeps a face within the
                // list.
                const std::uint32_t corners = std::uint32_t(std::min<std::int64_t>(std::abs(std::int64_t(count)), entries - used));
                std::vector<Point3d> face;
                for (std::uint32_t v = 0; v < corners && c.ok(); ++v, ++used) {
                    const std::uint32_t index = c.u32();
                    // An index outside the vertices is left out and the face is drawn from its
                    // other corners.
                    if (index < pts.size())
                        face.push_back(pts[index]);
                }
                if (face.size() >= 2)
                    go = emitCurve(face, true, current, here);
            }
            break;
        }
        case 10:    // text: position, normal, direction, height, width factor, slant, text
        case 44: {  // the same with a text of UTF-16
            const Point3d position = c.point();
            const Vector3d n = c.vector(), direction = c.vector();
            const double height = c.real(), width = c.real(), oblique = c.real();
            const std::wstring text = type == 10 ? c.narrowText() : c.wideText();
            if (c.ok() && height > 0.0 && !text.empty()) {
                cad::Text t(position, text, height);
                t.setNormal(n.isZeroLength(cad::Tolerance(1e-12)) ? Vector3d::zAxis() : n);
                // Asks the text for its normal, so that the angle is measured in the plane
                // actually set, including the z axis used for a zero normal.
                t.setRotation(planeAngle(t.normal(), direction));
                t.setWidthFactor(width > 0.0 ? width : 1.0);
                // Slants of 1.4 radians, about 80 degrees, or more are drawn upright, since the
                // tangent of the slant grows without bound towards 90.
                t.setOblique(std::fabs(oblique) < 1.4 ? oblique : 0.0);
                t.setTextStyle(db_.currentTextStyle());
                go = textEntity(t, current, here);
            }
            break;
        }
        case 12:    // infinite line through two points
        case 13: {  // ray from the first through the second
            const Point3d a = c.point(), b = c.point();
            if (c.ok() && !(a == b))
                go = emitRay(a, b - a, type == 12, current, here);
            break;
        }
        case 14: {  // colour: 0 by block, 256 by layer (the entity's own here)
            const std::int32_t index = c.i32();
            // Starts again from the entity's own colour, so an index outside 1 to 255 undoes
            // earlier colour commands.
            current.trueColor = pen.trueColor;
            current.rgb = pen.rgb;
            current.aci = index >= 1 && index <= 255 ? index : pen.aci;
            if (index >= 1 && index <= 255)
                current.trueColor = false;
            break;
        }
        case 22:  // fill on or off
            fill = c.i32() != 0;
            break;
        case 24: {  // true colour: the method in the high byte
            // 0xC2FF8000 sets the colour FF8000, and 0xC3000005 sets index 5. Another method, or
            // index 0, returns to the entity's colour.
            const std::uint32_t v = c.u32();
            const std::uint32_t method = v >> 24;
            if (method == 0xC2) {
                current.trueColor = true;
                current.rgb = v & 0xFFFFFF;
            } else if (method == 0xC3 && (v & 0xFF) >= 1) {
                current.trueColor = false;
                current.aci = int(v & 0xFF);
            } else {
                current.trueColor = pen.trueColor;
                current.rgb = pen.rgb;
                current.aci = pen.aci;
            }
            break;
        }
        case 26: {  // lineweight in hundredths of a millimetre
            const std::int32_t w = c.i32();
            current.weight = w >= 0 && w <= 211 ? w : pen.weight;
            break;
        }
        case 34:    // model transform pushed
        case 35: {
            Matrix3d m;
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col)
                    m.m[r][col] = c.real();
            if (models.size() < 64) {
                // A matrix that could not be read, like type 35, repeats the top, so that the pop
                // belonging to it still has an entry of its own to remove.
                models.push_back(c.ok() && type == 34 ? models.back() * m : models.back());
                here.transform = ctx.transform * models.back();
            }
            break;
        }
        case 36:  // and popped
            // A pop without its push is ignored, which protects the identity at the bottom.
            if (models.size() > 1) {
                models.pop_back();
                here.transform = ctx.transform * models.back();
            }
            break;
        default:
            break;
        }
        if (!go)
            return false;
    }
    return true;
}

} // namespace render::detail
