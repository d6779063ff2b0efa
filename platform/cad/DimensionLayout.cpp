/*
 * Turns a dimension's definition points and style variables into drawable pieces: lines, arcs,
 * arrows and one label, all in world coordinates. Style values are looked up through the overrides
 * first, scaled once when the layouter is built, and then used in the dimension's own plane, where
 * all the geometry is done in 2D. One method per dimension kind places the label and adds the
 * lines and arrows. The label's middle, width and angle are kept as shared state, so a kind must
 * place its label before it sizes a line by it. The last step cuts dimension lines and arcs where
 * they would run through the label.
 */
#include "cad/DimensionLayout.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cad {

// ---------------------------------------------------------------- style values

void DimensionStyleValues::readOverrides(const ItemList& items)
{
    // "DSTYLE" "{" (1070 code, value)... "}"; other applications' sections may follow.
    std::size_t i = 0;
    while (i < items.size() && !(items[i].code == 1000 && items[i].asText() == L"DSTYLE"))
        ++i;
    // When no section is found, i already equals the size and this loop does not run. The opening
    // brace needs no test of its own: it is not a 1070 item, so it is skipped like any other stray
    // item.
    for (i += 1; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.code == 1002 && it.asText() == L"}")
            break;
        if (it.code != 1070 || i + 1 >= items.size())
            continue;
        DimVar var;
        // The value is consumed before the code is looked up, so an unknown code still takes its
        // value with it. Otherwise an integer value, itself a 1070 item, would be read as the next
        // code and every later pair would be shifted by one.
        const Item& v = items[++i];
        if (!dimVarOfCode(int(it.asInteger()), var))
            continue;
        switch (v.kind()) {
        case Item::Kind::Real: set(var, v.asReal()); break;
        // The clamp comes before the cast because the stored integer has 64 bits and need not fit
        // an int.
        case Item::Kind::Integer: set(var, int(std::clamp<std::int64_t>(v.asInteger(), -1000000, 1000000))); break;
        case Item::Kind::Text: set(var, v.asText()); break;
        case Item::Kind::Reference: set(var, v.asReference()); break;
        default: break;
        }
    }
}

// Looks in the overrides, then the style, then a default-constructed style record, so a variable
// has a value even when no style is attached. The typed getters below all go through here.
DimValue DimensionStyleValues::value(DimVar var) const
{
    auto it = overrides_.find(var);
    if (it != overrides_.end())
        return it->second;
    return style_ ? style_->value(var) : DimStyleRecord().value(var);
}

// Accepts an integer as well as a real, since either kind may have been stored for a variable. Any
// other kind, NaN or infinity gives 0, so callers can calculate with the result without testing
// it.
double DimensionStyleValues::real(DimVar var) const
{
    const DimValue v = value(var);
    double d = 0.0;
    if (auto* r = std::get_if<double>(&v))
        d = *r;
    else if (auto* i = std::get_if<int>(&v))
        d = *i;
    return std::isfinite(d) ? d : 0.0;
}

int DimensionStyleValues::integer(DimVar var) const
{
    const DimValue v = value(var);
    if (auto* i = std::get_if<int>(&v))
        return *i;
    // A real is cut towards zero, so 2.9 becomes 2. The clamp keeps the cast within the range of
    // int.
    if (auto* r = std::get_if<double>(&v); r && std::isfinite(*r))
        return int(std::clamp(*r, -1e6, 1e6));
    return 0;
}

// A value of another kind gives an empty string; numbers are not converted to text.
std::wstring DimensionStyleValues::text(DimVar var) const
{
    const DimValue v = value(var);
    auto* s = std::get_if<std::wstring>(&v);
    return s ? *s : std::wstring();
}

ObjectId DimensionStyleValues::id(DimVar var) const
{
    const DimValue v = value(var);
    auto* s = std::get_if<ObjectId>(&v);
    return s ? *s : ObjectId();
}

// The factor applied to all style lengths. Zero, negative and huge values fall back to 1, because
// a factor of 0 would shrink text, arrows and gaps to nothing.
double DimensionStyleValues::scale() const
{
    const double s = real(DimVar::DIMSCALE);
    return s > 0.0 && s < 1e9 ? s : 1.0;
}

// ---------------------------------------------------------------- values

namespace {

// Writes v with a fixed number of decimals, then strips zeros and swaps the separator. With four
// decimals 0.5 starts as "0.5000", noTrailing makes it "0.5" and noLeading ".5". The separator is
// replaced last because both stripping steps search for '.'.
std::wstring formatNumber(double v, int decimals, wchar_t separator, bool noLeading, bool noTrailing)
{
    decimals = std::clamp(decimals, 0, 8);
    // The limit also bounds the buffer: a sign, 16 digits, the point and 8 decimals make 26
    // characters, well inside 64.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        v = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Rounding can leave a sign on a zero: -0.001 with two decimals prints as "-0.00". A string
    // without any digit from 1 to 9 is such a zero.
    if (s.find_first_of("123456789") == std::string::npos && !s.empty() && s[0] == '-')
        s.erase(0, 1);  // no "-0"
    const std::size_t dot = s.find('.');
    if (noTrailing && dot != std::string::npos) {
        // Runs only when there is a point, which also stops the loop. That is why "100" keeps its
        // zeros, while "0.0000" becomes "0." and then "0".
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // The point is looked up again because the step above may have removed it. A plain "0"
    // therefore stays and is not reduced to nothing.
    if (noLeading && s.find('.') != std::string::npos) {
        const std::size_t at = s[0] == '-' ? 1 : 0;
        if (s.compare(at, 2, "0.") == 0)
            s.erase(at, 1);
    }
    std::wstring out;
    for (char c : s)
        out += c == '.' ? separator : wchar_t(c);
    return out;
}

} // namespace

// Takes an angle in radians or a length in drawing units and drops the sign of either. Angles get
// their unit mark here, with degrees marked by the code "%%d", so a right angle reads "90%%d".
// Lengths go through the factor, the rounding step and the DIMPOST pattern, in that order.
std::wstring formatDimensionValue(double value, bool angle, const DimensionStyleValues& style)
{
    int separator = style.integer(DimVar::DIMDSEP);
    if (separator <= 32 || separator > 0xFFFF)
        separator = '.';
    if (angle) {
        int decimals = style.integer(DimVar::DIMADEC);
        // A negative DIMADEC means that angles share the decimals of lengths.
        if (decimals < 0)
            decimals = style.integer(DimVar::DIMDEC);
        const int zin = style.integer(DimVar::DIMAZIN);
        const double degrees = std::fabs(value) * 180.0 / kPi;
        switch (style.integer(DimVar::DIMAUNIT)) {
        case 2:
            // A full circle is 400 here, so 90 degrees gives 100. Bits 1 and 2 of DIMAZIN drop
            // leading and trailing zeros; for lengths the same choices are bits 4 and 8 of DIMZIN.
            return formatNumber(degrees * 400.0 / 360.0, decimals, wchar_t(separator), zin & 1, zin & 2) + L"g";
        case 3: return formatNumber(std::fabs(value), decimals, wchar_t(separator), zin & 1, zin & 2) + L"r";
        default: return formatNumber(degrees, decimals, wchar_t(separator), zin & 1, zin & 2) + L"%%d";
        }
    }
    // Only the size of DIMLFAC counts. Zero would turn every length into 0, so it is replaced by
    // 1.
    double factor = std::fabs(style.real(DimVar::DIMLFAC));
    if (!(factor > 0.0))
        factor = 1.0;
    double v = std::fabs(value) * factor;
    const double round = style.real(DimVar::DIMRND);
    // Rounds to the nearest multiple of the step: 1.13 with a step of 0.25 gives 4.52 steps,
    // rounded to 5, hence 1.25. This comes after the factor, so the step applies to the number
    // shown and not to the drawn length.
    if (round > 0.0 && v / round < 1e12)
        v = std::round(v / round) * round;
    const int zin = style.integer(DimVar::DIMZIN);
    std::wstring number = formatNumber(v, style.integer(DimVar::DIMDEC), wchar_t(separator), zin & 4, zin & 8);
    const std::wstring post = style.text(DimVar::DIMPOST);
    // "about <> mm" puts the number in place of the marker. A pattern without a marker is a plain
    // suffix, so "mm" turns 12 into "12mm".
    const std::size_t at = post.find(L"<>");
    if (at != std::wstring::npos)
        return post.substr(0, at) + number + post.substr(at + 2);
    return number + post;
}

// ---------------------------------------------------------------- graphics

std::array<Point3d, 3> DimensionGraphics::arrowTriangle(const Arrow& a) const
{
    // The base lies one size behind the tip and reaches a sixth of the size to each side, so the
    // triangle is three times as long as it is wide. The direction must have length 1, which holds
    // for arrows made by the layouter.
    const Vector3d back = -a.direction * a.size;
    const Vector3d side = normal.cross(a.direction) * (a.size / 6.0);
    return {a.tip, a.tip + back + side, a.tip + back - side};
}

std::array<Point3d, 2> DimensionGraphics::tickStroke(const Arrow& a) const
{
    // At 45 degrees through the tip, reaching half the size along the line each way.
    const Vector3d half = (a.direction + normal.cross(a.direction)) * (a.size / 2.0);
    return {a.tip - half, a.tip + half};
}

Matrix3d DimensionGraphics::arrowTransform(const Arrow& a) const
{
    // Places an arrow block with its origin on the tip and its x axis along the arrow. One block
    // unit becomes the arrow size on all three axes, so a block drawn one unit long comes out
    // exactly as long as the arrow.
    const Vector3d y = normal.cross(a.direction);
    return Matrix3d::coordinateSystem(a.tip, a.direction * a.size, y * a.size, normal * a.size);
}

namespace {

constexpr double kHalfPi = kPi / 2.0;

// The dimension's plane: world points to plane coordinates and back.
struct Plane {
    // The declaration order matters: toPlane is computed from toWorld, and members are initialised
    // in the order they are declared.
    Matrix3d toWorld, toPlane;
    // The height of the plane along its normal, taken from the given point. of() drops this
    // coordinate and at() puts it back, so 2D results return to the level of the dimension.
    double z = 0.0;
    Plane(const Vector3d& normal, const Point3d& onPlane)
        : toWorld(Matrix3d::planeToWorld(normal)), toPlane(toWorld.inverse().value_or(Matrix3d()))
    {
        z = (toPlane * onPlane).z;
    }
    Point2d of(const Point3d& world) const { return (toPlane * world).toPoint2d(); }
    Point3d at(const Point2d& p) const { return toWorld * Point3d(p.x, p.y, z); }
    // For directions: both the height and any translation in the matrix are left out.
    Vector3d dir(const Vector2d& v) const { return toWorld * Vector3d(v.x, v.y, 0.0); }
};

// Coincident points have no direction. The fallback keeps NaN out of the geometry that is built on
// the result.
Vector2d unit(const Vector2d& v, const Vector2d& fallback = Vector2d(1.0, 0.0))
{
    const double l = v.length();
    return l > 1e-12 && std::isfinite(l) ? v / l : fallback;
}

Vector2d polar(double angle) { return Vector2d(std::cos(angle), std::sin(angle)); }

double angleOf(const Vector2d& v) { return std::atan2(v.y, v.x); }

// Counter-clockwise sweep from a to b in [0, 2 pi).
double ccwSweep(double a, double b)
{
    // fmod keeps the sign of its first argument, hence the correction. From 350 to 10 degrees the
    // difference is -340, which becomes a sweep of 20.
    double s = std::fmod(b - a, kTwoPi);
    if (s < 0.0)
        s += kTwoPi;
    return s;
}

// A text direction that reads from left to right or from the bottom up.
double readable(double angle)
{
    // The result lies above -90 and up to 90 degrees: 135 becomes -45, and -90 becomes 90. The
    // small tolerances make a vertical line read upwards even when rounding puts its angle
    // slightly to either side.
    angle = std::remainder(angle, kTwoPi);
    if (angle > kHalfPi + 1e-9)
        angle -= kPi;
    else if (angle <= -kHalfPi + 1e-9)
        angle += kPi;
    return angle;
}

// The label as the dimension shows it: its own text with "<>" standing for the value.
std::wstring labelText(const std::wstring& own, const std::wstring& measured)
{
    if (own.empty())
        return measured;
    // A single space is the way to ask for no text at all, whereas an empty string asks for the
    // measured value.
    if (own == L" ")
        return {};
    std::wstring s = own;
    // Only the first marker is replaced. An own text without a marker hides the measured value
    // completely.
    const std::size_t at = s.find(L"<>");
    if (at != std::wstring::npos)
        s.replace(at, 2, measured);
    // Dimension texts carry mtext formatting; the label is one line.
    MText plain;
    plain.setContents(s);
    s = plain.plainText();
    std::replace(s.begin(), s.end(), L'\n', L' ');
    return s;
}

// Width of the label in its text style (codes as their characters).
double labelWidth(const Database& db, std::wstring text, ObjectId style, double height)
{
    // Each three-character code is drawn as one character, so it has to be measured as one. The
    // text is a copy; the label itself keeps its codes.
    for (const auto& [code, ch] : {std::pair{L"%%c", L'\u2300'}, {L"%%d", L'\u00B0'}, {L"%%p", L'\u00B1'}}) {
        for (std::size_t at = 0; (at = text.find(code, at)) != std::wstring::npos;)
            text.replace(at, 3, 1, ch);
    }
    double widthFactor = 1.0;
    TextFont font;
    if (const auto* s = dynamic_cast<const TextStyleRecord*>(db.peek(style))) {
        font = TextFont(s->fontFile(), s->typeface().name, s->typeface().bold, s->typeface().italic);
        if (s->widthFactor() > 0.0 && s->widthFactor() < 100.0)
            widthFactor = s->widthFactor();
    }
    try {
        return TextMetrics::shared().measure(text, font, height, widthFactor).fullWidth();
    } catch (const std::exception&) {
        // A rough width of 0.7 of the height per character if measuring fails. Five characters of
        // height 2 count as 7, so the layout still leaves room for the text.
        return 0.7 * height * widthFactor * double(text.size());
    }
}

class DimensionLayouter {
public:
    // Reads all style values once and scales the lengths. The database, definition and style are
    // held by reference and must outlive the layouter.
    DimensionLayouter(const Database& db, const DimensionDefinition& d, const DimensionStyleValues& st)
        : db_(db), d_(d), st_(st), plane_(normalOf(d), d.defPoint)
    {
        g_.normal = normalOf(d);
        const double s = st.scale();
        auto length = [&](DimVar v) {
            const double x = st.real(v) * s;
            // An unusable length becomes 0, which switches off the feature that depends on it
            // instead of spoiling the coordinates.
            return std::isfinite(x) && std::fabs(x) < 1e9 ? x : 0.0;
        };
        asz_ = std::max(0.0, length(DimVar::DIMASZ));
        tsz_ = std::max(0.0, length(DimVar::DIMTSZ));
        exo_ = length(DimVar::DIMEXO);
        exe_ = length(DimVar::DIMEXE);
        dle_ = length(DimVar::DIMDLE);
        gap_ = std::fabs(length(DimVar::DIMGAP));
        height_ = std::max(0.0, length(DimVar::DIMTXT));
        textStyle_ = st.id(DimVar::DIMTXSTY);
        if (!dynamic_cast<const TextStyleRecord*>(db.peek(textStyle_)))
            textStyle_ = db.currentTextStyle();
        // A text style with a fixed height overrides DIMTXT, and that height is taken as it
        // stands, without the dimension scale.
        if (const auto* ts = dynamic_cast<const TextStyleRecord*>(db.peek(textStyle_));
            ts && ts->textSize() > 0.0 && ts->textSize() < 1e9)
            height_ = ts->textSize();
        const bool separate = st.integer(DimVar::DIMSAH) != 0;
        blocks_[0] = arrowBlock(separate ? DimVar::DIMBLK1 : DimVar::DIMBLK);
        blocks_[1] = arrowBlock(separate ? DimVar::DIMBLK2 : DimVar::DIMBLK);
        g_.dimensionLineColor = st.integer(DimVar::DIMCLRD);
        g_.extensionLineColor = st.integer(DimVar::DIMCLRE);
        g_.textColor = st.integer(DimVar::DIMCLRT);
    }

    DimensionGraphics run()
    {
        switch (d_.kind) {
        case DimensionKind::Rotated:
        case DimensionKind::Aligned: linear(); break;
        case DimensionKind::Angular: angular2Line(); break;
        case DimensionKind::Angular3Point: angular3Point(); break;
        case DimensionKind::Diameter: diameter(); break;
        case DimensionKind::Radius: radius(); break;
        case DimensionKind::Ordinate: ordinate(); break;
        case DimensionKind::ArcLength: arcLength(); break;
        }
        // Has to come last: it needs the final label position as well as every line and arc.
        clipToLabel();
        // Moves the result out, so a layouter can run only once.
        return std::move(g_);
    }

private:
    static Vector3d normalOf(const DimensionDefinition& d)
    {
        // A zero or non-finite normal gives the z axis, so there is a usable plane in any case.
        // The function is static because the constructor calls it while the members are still
        // being initialised.
        const Vector3d n = d.normal.normal(Tolerance(0.0));
        return n.isZeroLength(Tolerance(1e-12)) || !std::isfinite(n.x + n.y + n.z) ? Vector3d::zAxis() : n;
    }

    ObjectId arrowBlock(DimVar var) const
    {
        // An id that does not lead to a block record becomes a null id, so a stored arrow block is
        // known to have existed at layout time.
        const ObjectId id = st_.id(var);
        return dynamic_cast<const BlockTableRecord*>(db_.peek(id)) ? id : ObjectId();
    }

    // For points whose coordinates are already given in the dimension's plane, such as the text
    // middle. World points must go through plane_.of() instead; mixing the two misplaces them as
    // soon as the normal is not the z axis.
    Point2d ocs(const Point3d& p) const { return Point2d(p.x, p.y); }

    void line(const Point2d& a, const Point2d& b, DimensionGraphics::Part part = DimensionGraphics::Part::DimensionLine)
    {
        if (a.distanceTo(b) > 1e-12)
            g_.lines.push_back({plane_.at(a), plane_.at(b), part});
    }

    void arc(const Point2d& centre, double r, double start, double sweep)
    {
        // Only the centre is lifted into the world. The angles stay plane angles, measured from
        // the plane's x axis.
        if (r > 1e-12 && sweep > 1e-12)
            g_.arcs.push_back({plane_.at(centre), r, start, start + sweep});
    }

    // which: 0 the first end, 1 the second (arrow blocks of their own with DIMSAH).
    void arrow(const Point2d& tip, const Vector2d& direction, int which)
    {
        DimensionGraphics::Arrow a;
        a.tip = plane_.at(tip);
        a.direction = plane_.dir(unit(direction));
        // A tick size above 0 wins over any arrow block and brings its own size.
        if (tsz_ > 0.0) {
            a.tick = true;
            a.size = tsz_;
        } else {
            a.size = asz_;
            a.block = blocks_[which];
        }
        if (a.size > 0.0)
            g_.arrows.push_back(a);
    }

    // An extension line from a point of the object to a point of the dimension line.
    void extension(const Point2d& from, const Point2d& to, bool suppressed)
    {
        if (suppressed)
            return;
        const double len = from.distanceTo(to);
        if (len <= 1e-12)
            return;
        const Vector2d u = (to - from) / len;
        // With a length of 10, an offset of 0.6 and an overshoot of 1.25, the line runs from 0.6
        // to 11.25. If the offset reached past that end, the line would be drawn backwards, so it
        // is left out.
        if (exo_ < len + exe_)
            line(from + u * exo_, to + u * exe_, DimensionGraphics::Part::ExtensionLine);
    }

    // An extension line along the ray from the centre through `at` to the radius r.
    void radialExtension(const Point2d& centre, const Point2d& at, double r, bool suppressed)
    {
        if (suppressed)
            return;
        // The dimension arc may lie outside or inside the measured point, and offset and overshoot
        // change sign with it. For a point at 5, an offset of 0.5 and an overshoot of 1, an arc at
        // 8 gives a line from 5.5 to 9; a point at 8 with an arc at 5 gives 7.5 to 4.
        const double t = at.distanceTo(centre);
        const Vector2d w = unit(at - centre);
        if (r > t + 1e-12)
            line(centre + w * (t + exo_), centre + w * (r + exe_), DimensionGraphics::Part::ExtensionLine);
        else if (r < t - 1e-12)
            line(centre + w * (t - exo_), centre + w * (r - exe_), DimensionGraphics::Part::ExtensionLine);
    }

    // The label with the measured value; its default middle and direction.
    void label(const std::wstring& measured, const Point2d& defaultMiddle, double direction)
    {
        const std::wstring text = labelText(d_.text, measured);
        // Without a label, g_.label stays empty. The reach is then 0, and placeBeyond and
        // clipToLabel do nothing.
        if (text.empty() || !(height_ > 0.0))
            return;
        DimensionGraphics::Label l;
        l.text = text;
        l.height = height_;
        l.textStyle = textStyle_;
        l.rotation = direction + (std::isfinite(d_.textRotation) ? d_.textRotation : 0.0);
        // A text position stored with the dimension takes precedence over the computed default.
        labelMiddle_ = d_.hasTextMiddle ? ocs(d_.textMiddle) : defaultMiddle;
        l.middle = plane_.at(labelMiddle_);
        labelWidth_ = labelWidth(db_, text, textStyle_, height_);
        labelAngle_ = l.rotation;
        g_.label = l;
    }

    // Half the label and its gap: where a text set on a line's continuation begins.
    double labelReach() const { return g_.label ? labelWidth_ / 2.0 + gap_ : 0.0; }

    // A default middle that depends on the label's width: beyond `end` along u.
    void placeBeyond(const Point2d& end, const Vector2d& u)
    {
        // Works as a second step after label(), because the width is known only then. A stored
        // text position is left alone.
        if (!g_.label || d_.hasTextMiddle)
            return;
        labelMiddle_ = end + u * labelReach();
        g_.label->middle = plane_.at(labelMiddle_);
    }

    // Above the line (DIMTAD) or on it.
    Point2d besideLine(const Point2d& at, double textDirection) const
    {
        if (st_.integer(DimVar::DIMTAD) == 0)
            return at;
        // The middle is moved by the gap and half the text height, so the lower edge of the text
        // clears the line by the gap.
        return at + polar(textDirection + kHalfPi) * (gap_ + height_ / 2.0);
    }

    void linear()
    {
        const Point2d p1 = plane_.of(d_.point13), p2 = plane_.of(d_.point14), on = plane_.of(d_.defPoint);
        Vector2d dir = d_.kind == DimensionKind::Rotated ? polar(d_.rotation) : unit(p2 - p1);
        if (!std::isfinite(dir.x + dir.y))
            dir = Vector2d(1.0, 0.0);
        // Projects both points onto the line through the definition point. With points (0,0) and
        // (4,3), a line at (4,5) and rotation 0, the ends are (0,5) and (4,5) and the value is 4.
        // An aligned dimension of the same points measures 5.
        const Point2d a = on + dir * (p1 - on).dot(dir), b = on + dir * (p2 - on).dot(dir);
        extension(p1, a, st_.integer(DimVar::DIMSE1) != 0);
        extension(p2, b, st_.integer(DimVar::DIMSE2) != 0);
        const double length = a.distanceTo(b);
        const Vector2d u = length > 1e-12 ? (b - a) / length : dir;
        const double direction = readable(angleOf(u));
        label(formatDimensionValue(length, false, st_), besideLine(a + (b - a) * 0.5, direction), direction);
        if (tsz_ > 0.0) {
            line(a - u * dle_, b + u * dle_);
            arrow(a, -u, 0);
            arrow(b, u, 1);
        } else if (length >= 2.5 * asz_) {
            line(a, b);
            arrow(a, -u, 0);
            arrow(b, u, 1);
        } else {
            // No room between the extension lines: the arrows point in from outside.
            line(a - u * (2.0 * asz_), b + u * (2.0 * asz_));
            arrow(a, u, 0);
            arrow(b, -u, 1);
        }
    }

    // The arc of an angle at c from angle `start` sweeping `sweep`, at radius r, with its
    // arrows and label.
    void angleArc(const Point2d& c, double r, double start, double sweep, double measured, bool isAngle,
                  const std::wstring& prefix)
    {
        // The label sits at the middle of the sweep and runs along the tangent there; at the top
        // of a circle, 90 degrees, it is horizontal. The measured value is passed separately from
        // the sweep because an arc length shows a length although it is drawn the same way.
        const double mid = start + sweep / 2.0;
        const double direction = readable(mid - kHalfPi);
        const Point2d onArc = c + polar(mid) * r;
        Point2d middle = onArc;
        if (st_.integer(DimVar::DIMTAD) != 0)
            middle = c + polar(mid) * (r + gap_ + height_ / 2.0);
        label(prefix + formatDimensionValue(measured, isAngle, st_), middle, direction);
        arc(c, r, start, sweep);
        const Point2d s = c + polar(start) * r, e = c + polar(start + sweep) * r;
        // Tangents pointing away from the arc's middle at each end.
        const Vector2d outS(std::sin(start), -std::cos(start));
        const Vector2d outE(-std::sin(start + sweep), std::cos(start + sweep));
        // The length of the arc, r times the sweep, decides whether both arrows fit inside, with
        // the same limit as for a straight dimension line.
        if (tsz_ > 0.0 || r * sweep >= 2.5 * asz_) {
            arrow(s, outS, 0);
            arrow(e, outE, 1);
        } else {
            arrow(s, -outS, 0);
            arrow(e, -outE, 1);
        }
    }

    void angular2Line()
    {
        const Point2d a1 = plane_.of(d_.point13), a2 = plane_.of(d_.point14);
        const Point2d b1 = plane_.of(d_.defPoint), b2 = plane_.of(d_.point15);
        const Point2d at = ocs(d_.point16);
        const auto vertex = Line2d(a1, a2 - a1).intersectWith(Line2d(b1, b2 - b1), Tolerance(1e-12));
        // Parallel lines have no vertex and so no arc; only a label with the value 0 is placed at
        // the arc point.
        if (!vertex) {
            label(formatDimensionValue(0.0, true, st_), at, 0.0);
            return;
        }
        const Point2d c = *vertex;
        const double r = at.distanceTo(c);
        const double u1 = angleOf(a2 - a1), u2 = angleOf(b2 - b1);
        const double target = angleOf(at - c);
        // Of the four angles the two lines make, the one that holds the arc point.
        double start = u1, sweep = 0.0;
        for (double s1 : {0.0, kPi})
            for (double s2 : {0.0, kPi})
                for (int order = 0; order < 2; ++order) {
                    const double from = order ? u2 + s2 : u1 + s1;
                    const double to = order ? u1 + s1 : u2 + s2;
                    const double sw = ccwSweep(from, to);
                    // Tries every pair of directions both ways round and drops sweeps over 180
                    // degrees. For lines at 0 and 60 degrees and an arc point at 90, the range
                    // from 0 to 60 misses it, while the one from 60 to 180 holds it, so the arc
                    // starts at 60 and sweeps 120.
                    if (sw > 0.0 && sw <= kPi && ccwSweep(from, target) <= sw) {
                        start = from;
                        sweep = sw;
                    }
                }
        // Extension lines from the nearer end of each line to the arc.
        auto reach = [&](const Point2d& p, const Point2d& q, double angle) {
            const Vector2d w = polar(angle);
            // Both ends of the line are measured along the ray from the vertex. If the line covers
            // 2 to 6, an arc at 9 needs an extension from 6 outwards, an arc at 4 crosses the line
            // itself and needs none. Ends behind the vertex are cut off at 0.
            const double tp = (p - c).dot(w), tq = (q - c).dot(w);
            const double lo = std::max(0.0, std::min(tp, tq)), hi = std::max(tp, tq);
            if (r > hi + 1e-12)
                line(c + w * (hi + exo_), c + w * (r + exe_), DimensionGraphics::Part::ExtensionLine);
            else if (r < lo - 1e-12)
                line(c + w * (lo - exo_), c + w * (r - exe_), DimensionGraphics::Part::ExtensionLine);
        };
        // Which line bounds which end: the start angle runs along one of them.
        const bool startOnFirst = std::fabs(std::remainder(start - u1, kPi)) < 1e-9;
        reach(startOnFirst ? a1 : b1, startOnFirst ? a2 : b2, start);
        reach(startOnFirst ? b1 : a1, startOnFirst ? b2 : a2, start + sweep);
        angleArc(c, r, start, sweep, sweep, true, L"");
    }

    // The arc at c through `through` from the ray to e1 to the ray to e2, the way that
    // holds `through`.
    void threePointArc(const Point2d& c, const Point2d& e1, const Point2d& e2, const Point2d& through,
                       double& start, double& sweep) const
    {
        // With the rays at 0 and 90 degrees, a point at 45 gives a start of 0 and a sweep of 90. A
        // point at 200 lies outside that range, so the arc starts at 90 and sweeps the other 270.
        // Unlike the two-line case, the sweep may exceed 180 degrees.
        const double a1 = angleOf(e1 - c), a2 = angleOf(e2 - c);
        const double s = ccwSweep(a1, a2);
        if (ccwSweep(a1, angleOf(through - c)) <= s) {
            start = a1;
            sweep = s;
        } else {
            start = a2;
            sweep = kTwoPi - s;
        }
    }

    void angular3Point()
    {
        const Point2d c = plane_.of(d_.point15), e1 = plane_.of(d_.point13), e2 = plane_.of(d_.point14);
        const Point2d at = plane_.of(d_.defPoint);
        double start = 0.0, sweep = 0.0;
        threePointArc(c, e1, e2, at, start, sweep);
        const double r = at.distanceTo(c);
        radialExtension(c, e1, r, st_.integer(DimVar::DIMSE1) != 0);
        radialExtension(c, e2, r, st_.integer(DimVar::DIMSE2) != 0);
        angleArc(c, r, start, sweep, sweep, true, L"");
    }

    void arcLength()
    {
        const Point2d c = plane_.of(d_.point15), e1 = plane_.of(d_.point13), e2 = plane_.of(d_.point14);
        Point2d at = plane_.of(d_.defPoint);
        // A definition point on the centre gives neither a radius nor a side, so the text position
        // takes over both roles.
        if (at.distanceTo(c) <= 1e-12 && d_.hasTextMiddle)
            at = ocs(d_.textMiddle);
        double start = 0.0, sweep = 0.0;
        threePointArc(c, e1, e2, at, start, sweep);
        const double r = at.distanceTo(c);
        radialExtension(c, e1, r, st_.integer(DimVar::DIMSE1) != 0);
        radialExtension(c, e2, r, st_.integer(DimVar::DIMSE2) != 0);
        // The arc symbol before the length.
        angleArc(c, r, start, sweep, e1.distanceTo(c) * sweep, false, L"\u25E0");
    }

    void diameter()
    {
        const Point2d near = plane_.of(d_.point15), far = plane_.of(d_.defPoint);
        const Point2d c = near + (far - near) * 0.5;
        const double r = near.distanceTo(c);
        const Vector2d u = unit(near - far);
        const double direction = readable(angleOf(u));
        label(L"%%c" + formatDimensionValue(2.0 * r, false, st_), c, direction);
        // The label comes first because its position decides how far the line runs. Without a
        // label the centre stands in, which leads to the plain line across the circle.
        const Point2d m = g_.label ? labelMiddle_ : c;
        arrow(near, u, 0);
        arrow(far, -u, 1);
        if (m.distanceTo(c) <= r) {
            line(far, near);
            return;
        }
        // The text outside: the line goes on from the circle to it.
        const bool beyondNear = (m - c).dot(u) >= 0.0;
        const Point2d from = beyondNear ? far : near;
        const Point2d edge = beyondNear ? near : far;
        const Vector2d out = beyondNear ? u : -u;
        // The line stops half a label and a gap before the text middle. With radius 10, the text
        // 30 from the centre and a reach of 5, it goes 15 past the edge. A text too close to the
        // circle gives 0 instead of a line running back.
        const double t = std::max((m - edge).dot(out) - labelReach(), 0.0);
        line(from, edge + out * t);
    }

    void radius()
    {
        const Point2d c = plane_.of(d_.defPoint), p = plane_.of(d_.point15);
        const double r = p.distanceTo(c);
        const Vector2d u = unit(p - c);
        const double direction = readable(angleOf(u));
        label(L"R" + formatDimensionValue(r, false, st_), p, direction);
        // The point on the arc was only a provisional middle. The text now starts two arrow sizes
        // outside the arc, which leaves room for the arrow and a tail of the same length.
        placeBeyond(p + u * (2.0 * asz_), u);
        // Without a label a point halfway along the radius is used, so the line runs from the
        // centre to the arc.
        const Point2d m = g_.label ? labelMiddle_ : c + u * (r / 2.0);
        if (m.distanceTo(c) <= r) {
            line(c, p);
            arrow(p, u, 0);
            return;
        }
        // The text outside: from the text to the arc, the arrow pointing in at the arc.
        const double t = std::max((m - p).dot(u) - labelReach(), 2.0 * asz_);
        line(p, p + u * t);
        arrow(p, -u, 0);
    }

    void ordinate()
    {
        const Point2d origin = plane_.of(d_.defPoint), feature = plane_.of(d_.point13), end = plane_.of(d_.point14);
        // An X ordinate runs its leader up or down from the feature, a Y ordinate sideways.
        const bool x = d_.ordinateX;
        const double along = x ? end.y - feature.y : end.x - feature.x;
        // The leader runs towards its end point on either side of the feature. This sign affects
        // only the drawing; the value loses its own sign when it is formatted.
        const double sign = along < 0.0 ? -1.0 : 1.0;
        const Vector2d axis = x ? Vector2d(0.0, sign) : Vector2d(sign, 0.0);
        const double value = x ? feature.x - origin.x : feature.y - origin.y;
        const double direction = x ? kHalfPi : 0.0;
        label(formatDimensionValue(value, false, st_), end, direction);
        placeBeyond(end, axis);
        const Point2d start = feature + axis * exo_;
        const double across = x ? end.x - feature.x : end.y - feature.y;
        const double k = std::fabs(along);
        if (std::fabs(across) < 1e-9 || k <= exo_) {
            line(start, end);
        } else {
            // A jog in the middle third.
            const Point2d j1 = feature + axis * (k / 3.0);
            const Point2d j2 = j1 + axis * (k / 3.0) + (x ? Vector2d(across, 0.0) : Vector2d(0.0, across));
            line(start, j1);
            line(j1, j2);
            line(j2, end);
        }
    }

    // The dimension line stops short of the text instead of running through it.
    void clipToLabel()
    {
        if (!g_.label)
            return;
        const Vector2d t = polar(labelAngle_), n = t.perpendicular();
        // The box is slightly lower than the distance used to set text above a line. With a gap of
        // 0.6 and a height of 2.5, the line is 1.85 from the middle and the box ends at 1.79, so
        // such a line is not cut.
        const double hw = labelWidth_ / 2.0 + gap_, hh = height_ / 2.0 + 0.9 * gap_;
        auto inside = [&](const Point2d& p) {
            const Vector2d q = p - labelMiddle_;
            return std::fabs(q.dot(t)) < hw && std::fabs(q.dot(n)) < hh;
        };
        std::vector<DimensionGraphics::Line> lines;
        for (const auto& l : g_.lines) {
            // Extension lines pass through uncut and keep their place in the order.
            if (l.part != DimensionGraphics::Part::DimensionLine) {
                lines.push_back(l);
                continue;
            }
            const Point2d a = plane_.of(l.start), b = plane_.of(l.end);
            // Liang-Barsky in the label's box.
            const Vector2d qa = a - labelMiddle_, ab = b - a;
            // One entry for each side of the box. For a line from -10 to 10 through a box of half
            // width 4, the first two sides give t0 = 0.3 and t1 = 0.7, so the pieces from -10 to
            // -4 and from 4 to 10 remain.
            const double p[4] = {-ab.dot(t), ab.dot(t), -ab.dot(n), ab.dot(n)};
            const double q[4] = {hw + qa.dot(t), hw - qa.dot(t), hh + qa.dot(n), hh - qa.dot(n)};
            double t0 = 0.0, t1 = 1.0;
            bool hit = true;
            for (int k = 0; k < 4 && hit; ++k) {
                // A line parallel to this side either lies within it over its whole length or
                // misses the box. Testing it separately also avoids dividing by zero.
                if (p[k] == 0.0)
                    hit = q[k] > 0.0;
                else if (p[k] < 0.0)
                    t0 = std::max(t0, q[k] / p[k]);
                else
                    t1 = std::min(t1, q[k] / p[k]);
                hit = hit && t0 < t1;
            }
            if (!hit) {
                lines.push_back(l);
                continue;
            }
            if (t0 > 1e-9)
                lines.push_back({plane_.at(a), plane_.at(a + ab * t0), l.part});
            if (t1 < 1.0 - 1e-9)
                lines.push_back({plane_.at(a + ab * t1), plane_.at(b), l.part});
        }
        g_.lines = std::move(lines);
        std::vector<DimensionGraphics::ArcPiece> arcs;
        for (const auto& a : g_.arcs) {
            const Point2d c = plane_.of(a.centre);
            // Arcs are sampled about every half degree instead of being intersected exactly, so a
            // cut may be off by up to one step.
            const int steps = std::clamp(int(std::ceil((a.endAngle - a.startAngle) / (kPi / 360.0))), 8, 1440);
            double runStart = a.startAngle;
            bool running = !inside(c + polar(a.startAngle) * a.radius);
            for (int k = 1; k <= steps; ++k) {
                const double angle = a.startAngle + (a.endAngle - a.startAngle) * k / steps;
                const bool out = !inside(c + polar(angle) * a.radius);
                // Tracks runs of samples outside the box: a run opens at the first sample outside
                // and is stored when a sample falls inside. A run still open at the end is closed
                // after the loop.
                if (out && !running) {
                    runStart = angle;
                    running = true;
                } else if (!out && running) {
                    arcs.push_back({a.centre, a.radius, runStart, angle});
                    running = false;
                }
            }
            if (running && a.endAngle > runStart)
                arcs.push_back({a.centre, a.radius, runStart, a.endAngle});
        }
        g_.arcs = std::move(arcs);
    }

    const Database& db_;
    const DimensionDefinition& d_;
    const DimensionStyleValues& st_;
    // Must be initialised before any geometry is added, since every helper converts through it.
    Plane plane_;
    DimensionGraphics g_;
    double asz_ = 0.0, tsz_ = 0.0, exo_ = 0.0, exe_ = 0.0, dle_ = 0.0, gap_ = 0.0, height_ = 0.0;
    ObjectId textStyle_;
    ObjectId blocks_[2];
    // Set by label() together with the width and the angle, and meaningful only while g_.label
    // holds a value.
    Point2d labelMiddle_;
    double labelWidth_ = 0.0, labelAngle_ = 0.0;
};

} // namespace

DimensionGraphics layoutDimension(const Database& db, const DimensionDefinition& dimension,
                                  const DimensionStyleValues& style)
{
    return DimensionLayouter(db, dimension, style).run();
}

} // namespace cad
