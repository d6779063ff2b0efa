/*
 * Draws a space of a drawing with a QPainter, measures it, finds entities under a point or in a
 * window, and writes pictures as PNG. The work runs through one mechanism: a Walker goes through
 * the entities and hands flattened geometry to a sink, which paints it, gathers a box or passes it
 * to a visitor. Painting and measuring may take a shortcut through a SpaceIndex when it is
 * complete and within the entity limit. Saving chains reading, fitting the view to the extents,
 * painting and replacing the target file, with the first failure reported through the optional
 * error text.
 */
#include "render/Renderer.h"

#include "render/DrawingText.h"
#include "render/SpaceIndex.h"
#include "render/Walker.h"

#include "cad/DrawingFile.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <string>
#include <system_error>
#include <unordered_map>

namespace render {

using detail::Path;
using detail::Pen;
using detail::Point2d;
using detail::TextRun;
using detail::textCorners;

// ---------------------------------------------------------------- colours

QColor aciColor(int index)
{
    // The first nine and the greys are fixed; 10..249 run through 24 hues in 10 shades each.
    static const QColor base[10] = {QColor(0, 0, 0),     QColor(255, 0, 0),   QColor(255, 255, 0), QColor(0, 255, 0),
                                    QColor(0, 255, 255), QColor(0, 0, 255),   QColor(255, 0, 255), QColor(255, 255, 255),
                                    QColor(128, 128, 128), QColor(192, 192, 192)};
    // An index outside the table is shown as white instead of reading past the arrays.
    if (index < 0 || index > 255)
        return base[7];
    if (index < 10)
        return base[index];
    if (index >= 250) {
        static const int greys[6] = {51, 91, 132, 173, 214, 255};
        const int g = greys[index - 250];
        return QColor(g, g, g);
    }
    // The integer division drops the shade: index 35 gives 25 / 10 = 2 and a hue of 30 degrees,
    // then shade 5 picks value 0.6 at half saturation.
    const int hue = ((index - 10) / 10) * 15;  // degrees
    const int shade = (index - 10) % 10;       // even: full colour, odd: half saturation
    static const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    const double v = values[shade / 2];
    const double s = (shade % 2) ? 0.5 : 1.0;
    return QColor::fromHsvF(hue / 360.0, s, v);
}

QColor drawnColor(int index, const QColor& background)
{
    // An invalid background counts as dark.
    const bool light = background.isValid() && background.lightness() > 128;
    // These two indices follow the background, black on light and white on dark, so that they stay
    // visible; the others keep their fixed colour.
    if (index == 7 || index == 255)
        return light ? QColor(0, 0, 0) : QColor(255, 255, 255);
    return aciColor(index);
}

namespace {

QColor defaultBackground(const cad::Database& db, cad::ObjectId space)
{
    // Model space gets a dark ground and layouts a white sheet. A null id counts as model space,
    // as it does in renderFrame.
    return (space.isNull() || space == db.modelSpace()) ? QColor(33, 40, 48) : QColor(255, 255, 255);
}

QColor penColor(const Pen& pen, const QColor& background)
{
    if (pen.trueColor) {
        // The colour is packed as red, green, blue from the high byte down: 0xFF8000 gives 255,
        // 128, 0.
        const QColor c(int((pen.rgb >> 16) & 255), int((pen.rgb >> 8) & 255), int(pen.rgb & 255));
        // Pure white or black that would vanish on the background takes its contrast.
        if ((c == QColor(255, 255, 255) || c == QColor(0, 0, 0)) && c.lightness() == background.lightness())
            return drawnColor(7, background);
        return c;
    }
    return drawnColor(pen.aci, background);
}

// ---------------------------------------------------------------- painting

// Cap height in pixels below which glyphs are copied from pictures of them.
constexpr double kGlyphPicturesUpTo = 64.0;

// Paints what the walker reports, in device pixels. It keeps references to the painter, drawing,
// view and options, which must outlive it. The pen last set is remembered to save repeated
// changes, so a method that changes the painter's pen must either restore it or clear
// currentPenValid_.
class PainterSink : public detail::Sink {
public:
    PainterSink(QPainter& painter, const cad::Database& db, const ViewTransform& view, const RenderOptions& options,
                const QColor& background)
        : p_(painter), db_(db), view_(view), options_(options), background_(background)
    {
        // The margin is 64 pixels on each side, so a width of 800 covers -64 to 864. renderFrame
        // selects entities with 65; widening this one alone would lose entities at the edge.
        const QSize s = view.size();
        // Generous margin so thick lines at the edge still show.
        device_ = QRectF(-64, -64, s.width() + 128, s.height() + 128);
        worldToDevice_ = view.toQTransform();
    }

    // Counts what passed the visibility tests, and is read after the walk for the statistics.
    std::size_t primitives = 0;

    bool curve(const std::vector<Point2d>& points, bool closed, const Pen& pen, const Path& path) override
    {
        // A member so that its memory is reused from curve to curve; dashed and drawClipped read
        // the points from here.
        pts_.clear();
        // The box starts inside out. A curve without points, or with nothing but NaN, leaves it so
        // and is dropped by the test below, which is why the code after it may use the first
        // point.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const auto& pt : points) {
            const QPointF d = view_.toDevice(pt);
            pts_.push_back(d);
            minX = std::min(minX, d.x());
            maxX = std::max(maxX, d.x());
            minY = std::min(minY, d.y());
            maxY = std::max(maxY, d.y());
        }
        if (maxX < device_.left() || minX > device_.right() || maxY < device_.top() || minY > device_.bottom())
            return true;
        ++primitives;
        setPen(pen, path);
        if (!(std::max({-minX, maxX, -minY, maxY}) < kFar)) {
            // Far beyond the device (deep zoom): the painter's fixed point would overflow, so
            // each segment is cut to the device first.
            drawClipped(closed);
            return true;
        }
        // A shape under half a pixel both ways becomes a dot, so that small details do not vanish.
        if (pts_.size() == 1 || (maxX - minX < 0.5 && maxY - minY < 0.5)) {
            p_.drawPoint(pts_.front());
            return true;
        }
        // A refusal means the pattern is too fine or repeats too often, and the curve is then
        // drawn solid below.
        if (pen.linetype && dashed(pen, closed))
            return true;
        if (closed)
            p_.drawPolygon(pts_.data(), int(pts_.size()));
        else
            p_.drawPolyline(pts_.data(), int(pts_.size()));
        return true;
    }

    bool fill(const std::vector<std::vector<Point2d>>& rings, const Pen& pen, const Path& path) override
    {
        QPainterPath outline;
        // With the odd-even rule, a ring inside another one cuts a hole whichever way either of
        // them runs.
        outline.setFillRule(Qt::OddEvenFill);
        for (const auto& ring : rings) {
            QPolygonF poly;
            for (const auto& pt : ring)
                poly << view_.toDevice(pt);
            outline.addPolygon(poly);
            outline.closeSubpath();
        }
        const QRectF bounds = outline.boundingRect();
        if (!bounds.intersects(device_))
            return true;
        // Same limit as for curves, but a fill must stay a closed area, so it is intersected with
        // the device instead of being cut edge by edge.
        if (!(std::max({-bounds.left(), bounds.right(), -bounds.top(), bounds.bottom()}) < kFar)) {
            QPainterPath device;
            device.addRect(device_);
            outline = outline.intersected(device);
        }
        ++primitives;
        const QColor c = colorFor(pen, path);
        p_.setBrush(c);
        // A hairline in the same colour keeps very thin fills visible.
        p_.setPen(QPen(c, 1.0));
        p_.drawPath(outline);
        p_.setBrush(Qt::NoBrush);
        // The pen was set directly, so the remembered one no longer matches the painter; without
        // this the next curve could be drawn with the hairline.
        currentPenValid_ = false;
        return true;
    }

    bool text(const TextRun& run, const Pen& pen, const Path& path) override
    {
        // Qt applies the left factor first: text to world, then world to device. The rectangle
        // below begins at run.bottom because y points up in text space.
        const QTransform toDevice = run.toWorld * worldToDevice_;
        const QRectF box = toDevice.mapRect(QRectF(run.left, run.bottom, run.right - run.left, run.top - run.bottom));
        // A text reaching the far limit in width or height is left out whole.
        if (!box.intersects(device_) || !(std::max(box.width(), box.height()) < kFar))
            return true;
        ++primitives;
        const QColor c = colorFor(pen, path);
        // Cap height on the device: texts too small to read are drawn as their baseline box.
        const double pixels = run.height * std::sqrt(std::fabs(toDevice.determinant())) /
                              std::max(1e-9, std::sqrt(run.widthFactor));
        if (pixels < 3.0) {
            const QPolygonF poly = toDevice.map(QPolygonF(QRectF(run.left, 0.0, run.right - run.left, run.height * 0.6)));
            p_.setPen(QPen(c, 1.0));
            // From 1 to 3 pixels the box gets a dotted filling that looks like grey text; below 1
            // pixel its outline alone is enough.
            p_.setBrush(pixels < 1.0 ? Qt::NoBrush : QBrush(c, Qt::Dense5Pattern));
            p_.drawPolygon(poly);
            p_.setBrush(Qt::NoBrush);
            currentPenValid_ = false;
            return true;
        }
        // Texts of the usual sizes are copied glyph by glyph from pictures kept for them;
        // larger ones, which would make large pictures used seldom, are filled.
        if (pixels < kGlyphPicturesUpTo &&
            detail::fillTextGlyphs(p_, run.text, run.font, run.height, run.widthFactor, run.oblique, toDevice, c)) {
            // Reached only when the glyphs were drawn; if fillTextGlyphs declines, control goes on
            // to the filled outline.
            currentPenValid_ = false;
            return true;
        }
        // The outline is mapped to the device here: the painter flattens and fills a path
        // under a transform several times slower than the same path in device pixels.
        const QPainterPath outline = toDevice.map(outlineFor(run));
        p_.setPen(Qt::NoPen);
        p_.setBrush(c);
        p_.drawPath(outline);
        p_.setBrush(Qt::NoBrush);
        currentPenValid_ = false;
        return true;
    }

    bool point(const Point2d& pt, const Pen& pen, const Path& path) override
    {
        const QPointF d = view_.toDevice(pt);
        if (!device_.contains(d))
            return true;
        ++primitives;
        setPen(pen, path);
        // The current pen is put back after the dot, so the remembered pen stays valid and needs
        // no reset here.
        const QPen old = p_.pen();
        QPen dot = old;
        // The dot is one pixel wider than a line of the same pen and at least 2 pixels, to stand
        // out from lines through it.
        dot.setWidthF(std::max(2.0, old.widthF() + 1.0));
        dot.setCapStyle(Qt::RoundCap);
        p_.setPen(dot);
        p_.drawPoint(d);
        p_.setPen(old);
        return true;
    }

    bool ray(const Point2d& base, const cad::Vector2d& direction, bool bothWays, const Pen& pen,
             const Path& path) override
    {
        // The part of the line inside the device, with the margin.
        const QRectF device = device_;
        const QPointF b = view_.toDevice(base);
        const double scale = view_.pixelsPerUnit();
        // The sign of y is turned because it grows upwards in the drawing and downwards on the
        // device.
        const double dx = direction.x * scale, dy = -direction.y * scale;
        // t counts lengths of the direction from the base point; a ray starts at 0, while a line
        // in both directions is open at both ends until the edges bound it.
        double t0 = bothWays ? -INFINITY : 0.0, t1 = INFINITY;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {b.x() - device.left(), device.right() - b.x(), b.y() - device.top(),
                             device.bottom() - b.y()};
        for (int k = 0; k < 4; ++k) {
            // Parallel to this pair of edges: the line is either outside for its whole length or
            // not limited by this edge.
            if (p[k] == 0.0) {
                if (q[k] < 0.0)
                    return true;
            } else if (p[k] < 0.0) {
                t0 = std::max(t0, q[k] / p[k]);
            } else {
                // For example a base at x 100 with dx 2 reaches a right edge at 864 after (864 -
                // 100) / 2 = 382.
                t1 = std::min(t1, q[k] / p[k]);
            }
        }
        // A zero direction leaves the ends infinite and draws nothing, and so does a line that
        // misses the device.
        if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1))
            return true;
        // Dashes keep their places along the line however it is cut: the pattern starts
        // at the base point.
        if (pen.linetype) {
            const double pattern = pen.linetype->patternLength() * pen.linetypeScale;
            // Moves the start back to a whole number of patterns: with a pattern of 10, 37 becomes
            // 30 and -37 becomes -40. This counts in t, so it fits a direction of unit length.
            // Beyond 1e12 patterns rounding would leave the phase without meaning.
            if (pattern > 0.0 && std::isfinite(pattern) && std::fabs(t0) / pattern < 1e12)
                t0 = std::floor(t0 / pattern) * pattern;
        }
        // Goes on as an ordinary curve, so that dashes, highlighting and the far limit apply to it
        // too.
        return curve({base + direction * t0, base + direction * t1}, false, pen, path);
    }

    void pushClip(const std::vector<Point2d>& polygon) override
    {
        // Paired with the restore in popClip; calls must nest, since the painter keeps its states
        // on a stack.
        p_.save();
        QPolygonF poly;
        for (const auto& pt : polygon)
            poly << view_.toDevice(pt);
        // The corners are rounded to whole pixels. Intersecting keeps a nested clip within the one
        // around it and within the frame.
        p_.setClipRegion(QRegion(poly.toPolygon()), Qt::IntersectClip);
        currentPenValid_ = false;
    }
    void popClip() override
    {
        p_.restore();
        // The restore also brings back the pen from the time of pushClip, which the remembered
        // values do not know.
        currentPenValid_ = false;
    }

private:
    // In device pixels. At this distance curves are cut, fills are intersected with the device and
    // texts are left out.
    static constexpr double kFar = 1e6;

    void drawClipped(bool closed)
    {
        // Needs at least one point, as n - 1 would wrap at zero; curve has already returned for an
        // empty list.
        const std::size_t n = pts_.size();
        const std::size_t segments = closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            QPointF a = pts_[i], b = pts_[(i + 1) % n];
            // One bad point costs the segments that touch it; the rest of the curve is still
            // drawn.
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
                continue;
            // The visible part of the segment as fractions of its length, narrowed by the four
            // edges in turn. From x -1064 with dx 2000, the left edge at -64 is met at -1000 /
            // -2000 = 0.5.
            double t0 = 0.0, t1 = 1.0;
            const double dx = b.x() - a.x(), dy = b.y() - a.y();
            const double p[4] = {-dx, dx, -dy, dy};
            const double q[4] = {a.x() - device_.left(), device_.right() - a.x(), a.y() - device_.top(),
                                 device_.bottom() - a.y()};
            bool inside = true;
            for (int k = 0; k < 4 && inside; ++k) {
                if (p[k] == 0.0) {
                    inside = q[k] >= 0.0;
                } else {
                    const double t = q[k] / p[k];
                    if (p[k] < 0.0)
                        t0 = std::max(t0, t);
                    else
                        t1 = std::min(t1, t);
                    inside = t0 <= t1;
                }
            }
            if (inside)
                p_.drawLine(QPointF(a.x() + dx * t0, a.y() + dy * t0), QPointF(a.x() + dx * t1, a.y() + dy * t1));
        }
    }

    bool highlighted(const Path& path) const
    {
        // Paths run from the innermost entity outwards, as report searches them, so the last id is
        // the outermost one. Highlighting a block reference therefore marks everything drawn
        // within it.
        return !options_.highlighted.empty() && !path.empty() && options_.highlighted.count(path.back()) != 0;
    }

    QColor colorFor(const Pen& pen, const Path& path) const
    {
        return highlighted(path) ? options_.highlightColor : penColor(pen, background_);
    }

    double widthFor(const Pen& pen) const
    {
        if (!options_.showLineweights)
            return 1.0;
        // Weights are in hundredths of a millimetre: 50 at 4 pixels per millimetre gives 2 pixels.
        // Thin ones are kept at 1 pixel.
        const double px = pen.weight / 100.0 * options_.pixelsPerMillimetre;
        return std::max(1.0, std::round(px));
    }

    void setPen(const Pen& pen, const Path& path)
    {
        const bool hl = highlighted(path);
        const QColor c = hl ? options_.highlightColor : penColor(pen, background_);
        const double w = widthFor(pen);
        // Consecutive curves often share a pen, and setting it again would cost time. Whatever
        // affects the pen's look must take part in this comparison.
        if (currentPenValid_ && c == currentColor_ && w == currentWidth_ && hl == currentHighlight_)
            return;
        QPen qp(c, w);
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        // The highlight stays recognisable by its dashes even on an entity that already has the
        // highlight colour.
        if (hl)
            qp.setStyle(Qt::DashLine);
        p_.setPen(qp);
        p_.setBrush(Qt::NoBrush);
        currentColor_ = c;
        currentWidth_ = w;
        currentHighlight_ = hl;
        currentPenValid_ = true;
    }

    // Draws the curve in the pen's dash pattern; false when the pattern is too fine to show,
    // so the caller draws it solid.
    bool dashed(const Pen& pen, bool closed)
    {
        const auto& dashes = pen.linetype->dashes();
        const double unit = pen.linetypeScale * view_.pixelsPerUnit();
        const double patternPx = pen.linetype->patternLength() * unit;
        // Repeats under 4 pixels would blur into a line anyway; the negated form sends NaN the
        // same way.
        if (!(patternPx >= 4.0) || !std::isfinite(patternPx))
            return false;
        // A copy, as closing adds a point: the last edge must be walked as well, so that the
        // pattern runs on round the whole ring.
        std::vector<QPointF> pts = pts_;
        if (closed)
            pts.push_back(pts.front());
        double total = 0.0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            total += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
        // Bounds the work on a long curve: more than 20000 repeats are drawn solid.
        if (total / patternPx > 20000.0)
            return false;
        // Walk the pattern along the curve: dashes drawn, gaps skipped, dots as points,
        // texts and shapes of complex linetypes at their dash.
        std::size_t seg = 1;
        double segStart = 0.0;  // distance at pts[seg-1]
        // Moves seg and segStart forward and leaves them there, so the next call goes on from the
        // same segment and the curve is not measured from its beginning for each dash.
        auto pointAt = [&](double at, double* angle) {
            while (seg + 1 < pts.size() &&
                   segStart + std::hypot(pts[seg].x() - pts[seg - 1].x(), pts[seg].y() - pts[seg - 1].y()) < at) {
                segStart += std::hypot(pts[seg].x() - pts[seg - 1].x(), pts[seg].y() - pts[seg - 1].y());
                ++seg;
            }
            const QPointF a = pts[seg - 1], b = pts[seg];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            // A segment of zero length gives fraction 0 and avoids the division; the clamp keeps
            // the result on the segment despite rounding.
            const double f = len > 0.0 ? std::clamp((at - segStart) / len, 0.0, 1.0) : 0.0;
            // The angle is counter-clockwise as seen on the screen, hence the turned sign of y;
            // drawLinetypeText turns it back for the painter.
            if (angle)
                *angle = std::atan2(-(b.y() - a.y()), b.x() - a.x());
            return QPointF(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f);
        };
        double at = 0.0;
        std::size_t k = 0;
        while (at < total) {
            const auto& d = dashes[k];
            const double len = std::fabs(d.length) * unit;
            // A positive length is a dash, zero a dot and a negative one a gap. Lengths 10, -5, 0,
            // -5 at 2 pixels per unit draw from 0 to 20, leave a gap to 30, put a dot there and go
            // on at 40.
            if (d.length > 0.0) {
                // The dash, through the corners it passes.
                QPolygonF piece;
                const std::size_t firstSeg = seg;
                (void)firstSeg;
                piece << pointAt(at, nullptr);
                // The last dash is cut where the curve ends.
                const double end = std::min(total, at + len);
                // Looks ahead with its own counters, because seg must stay at the dash's start
                // until pointAt moves it to the end.
                double cursor = segStart;
                std::size_t s = seg;
                while (s < pts.size()) {
                    const double l = std::hypot(pts[s].x() - pts[s - 1].x(), pts[s].y() - pts[s - 1].y());
                    if (cursor + l >= end)
                        break;
                    // Corners strictly within the dash are added, so that it bends with the curve:
                    // a dash from 10 to 20 over a corner at 15 gets three points.
                    if (cursor + l > at)
                        piece << pts[s];
                    cursor += l;
                    ++s;
                }
                piece << pointAt(end, nullptr);
                p_.drawPolyline(piece);
            } else if (d.length == 0.0) {
                p_.drawPoint(pointAt(at, nullptr));
            }
            if (!d.text.empty() && d.scale > 0.0) {
                double angle = 0.0;
                // Asking for the angle too lets the text follow the line at this place; a dash
                // that is ucsOriented uses its own rotation alone.
                const QPointF where = pointAt(std::min(total, at), &angle);
                drawLinetypeText(d, where, d.ucsOriented ? d.rotation : angle + d.rotation, unit);
            }
            // Gaps advance as well, by the absolute length taken above.
            at += len;
            k = (k + 1) % dashes.size();
        }
        return true;
    }

    void drawLinetypeText(const cad::LinetypeRecord::Dash& d, const QPointF& where, double angle, double unit)
    {
        // Under 3 pixels the text is left out, the same limit below which ordinary text is reduced
        // to a box.
        const double height = d.scale * unit;  // device pixels
        if (height < 3.0)
            return;
        const cad::TextFont font = detail::Walker::fontOf(db_, d.style);
        const QPainterPath outline = detail::textOutline(d.text, font, 1.0, 1.0, 0.0);
        // Text space (y up, height 1) to the device at the dash, rotated along the line.
        QTransform t;
        // QTransform applies the step written last first: the outline is scaled, shifted by the
        // offsets, rotated and then moved to the dash. The offsets thus run along and across the
        // line, and reordering the steps would turn them.
        t.translate(where.x(), where.y());
        t.rotateRadians(-angle);
        t.translate(d.xOffset * unit, -d.yOffset * unit);
        t.scale(height, -height);
        p_.save();
        // Replaces the painter's transform instead of adding to it, as t already leads to device
        // pixels; the surrounding save and restore undo this.
        p_.setTransform(t, false);
        p_.setPen(Qt::NoPen);
        p_.setBrush(p_.pen().color().isValid() ? currentColor_ : QColor(Qt::white));
        p_.drawPath(outline);
        p_.restore();
    }

    // Keeps outlines so that a repeated text is shaped once. The reference stays valid until a
    // later call empties the cache, so use it at once and do not store it.
    const QPainterPath& outlineFor(const TextRun& run)
    {
        Key key{run.text, run.font.fontFile, run.font.typeface, run.font.bold, run.font.italic, run.height,
                run.widthFactor, run.oblique};
        auto it = outlines_.find(key);
        if (it != outlines_.end())
            return it->second;
        // Emptied whole above 4096 entries; this bounds memory without tracking which outlines are
        // still in use.
        if (outlines_.size() > 4096)
            outlines_.clear();
        return outlines_
            .emplace(std::move(key),
                     detail::textOutline(run.text, run.font, run.height, run.widthFactor, run.oblique))
            .first->second;
    }

    // Holds the values that tell outlines apart. A further property that changes the shape must be
    // added both here and in the comparison, or different texts would share one outline.
    struct Key {
        std::wstring text, file, face;
        bool bold, italic;
        double height, widthFactor, oblique;
        // std::map needs a strict order, and comparing the tied members one after another gives
        // it.
        bool operator<(const Key& o) const
        {
            return std::tie(text, file, face, bold, italic, height, widthFactor, oblique) <
                   std::tie(o.text, o.file, o.face, o.bold, o.italic, o.height, o.widthFactor, o.oblique);
        }
    };

    QPainter& p_;
    const cad::Database& db_;
    const ViewTransform& view_;
    const RenderOptions& options_;
    QColor background_;
    QRectF device_;
    QTransform worldToDevice_;
    std::vector<QPointF> pts_;
    std::map<Key, QPainterPath> outlines_;
    bool currentPenValid_ = false;
    QColor currentColor_;
    double currentWidth_ = 0.0;
    bool currentHighlight_ = false;
};

// ---------------------------------------------------------------- measuring and hits

class ExtentsSink : public detail::Sink {
public:
    // Stays as constructed when nothing is drawn, so the caller has to expect extents without a
    // point.
    cad::Extents2d extents;
    bool curve(const std::vector<Point2d>& points, bool, const Pen&, const Path&) override
    {
        for (const auto& p : points)
            add(p);
        return true;
    }
    bool fill(const std::vector<std::vector<Point2d>>& rings, const Pen&, const Path&) override
    {
        for (const auto& r : rings)
            for (const auto& p : r)
                add(p);
        return true;
    }
    bool text(const TextRun& run, const Pen&, const Path&) override
    {
        // The corners are added one by one, so a rotated text widens the box by its real outline.
        for (const auto& p : textCorners(run))
            add(p);
        return true;
    }
    bool point(const Point2d& p, const Pen&, const Path&) override
    {
        add(p);
        return true;
    }

private:
    void add(const Point2d& p)
    {
        // One infinite or NaN coordinate would spoil the whole box, so such a point is left out.
        if (std::isfinite(p.x) && std::isfinite(p.y))
            extents.addPoint(p);
    }
};

// Turns the reported geometry into GeometryItem values and passes them to a visitor, whose answer
// goes back to the walker. Rings, pieces and insertion points wait in members until report copies
// them into the item.
class GeometrySink : public detail::Sink {
public:
    // Infinite lines are cut to run well past the area (both ways from their base point
    // alike, so the middle of a cut line is its base point).
    // With pieces, curves tell what they are made of (walkGeometry: snaps); hit tests
    // need only the drawn points.
    GeometrySink(std::function<bool(const GeometryItem&)> visitor, const cad::Extents2d& area, bool pieces = false)
        : visitor_(std::move(visitor)), area_(area), wantsPieces_(pieces)
    {
    }
    cad::Extents2d rayArea() const override { return area_; }
    bool curve(const std::vector<Point2d>& points, bool closed, const Pen& pen, const Path& path) override
    {
        return report(GeometryItem::Kind::Curve, points, closed, pen, path);
    }
    bool wantsPieces() const override { return wantsPieces_; }
    bool shapedCurve(const std::vector<Point2d>& points, bool closed, const std::vector<GeometryItem::Piece>& pieces,
                     const Pen& pen, const Path& path) override
    {
        // Points at the caller's list during this one report; cleared afterwards so that the next
        // item cannot pick up foreign or vanished pieces.
        pieces_ = &pieces;
        const bool go = report(GeometryItem::Kind::Curve, points, closed, pen, path);
        pieces_ = nullptr;
        return go;
    }
    bool fill(const std::vector<std::vector<Point2d>>& rings, const Pen& pen, const Path& path) override
    {
        if (rings.empty())
            return true;
        // The first ring becomes the item's points and the others travel beside it. They are
        // cleared after the report, or the next curve would carry them as its own.
        otherRings_.assign(rings.begin() + 1, rings.end());
        const bool go = report(GeometryItem::Kind::Fill, rings.front(), true, pen, path);
        otherRings_.clear();
        return go;
    }
    bool text(const TextRun& run, const Pen& pen, const Path& path) override
    {
        // A text is its closed frame here, so hitTest accepts a click between the letters too.
        return report(GeometryItem::Kind::Text, textCorners(run), true, pen, path);
    }
    bool point(const Point2d& p, const Pen& pen, const Path& path) override
    {
        return report(GeometryItem::Kind::Point, {p}, false, pen, path);
    }
    // Stored under the innermost id, and must arrive before the geometry that is to carry it; a
    // second point for the same id replaces the first.
    void insertion(const Point2d& p, const Path& path) override { insertions_[path.empty() ? cad::ObjectId() : path.front()] = p; }

private:
    bool report(GeometryItem::Kind kind, const std::vector<Point2d>& pts, bool closed, const Pen& pen, const Path& path)
    {
        // The item owns copies of the geometry, so a visitor may keep it after the walk has moved
        // on.
        GeometryItem item;
        item.kind = kind;
        item.points = pts;
        item.otherRings = otherRings_;
        if (pieces_)
            item.pieces = *pieces_;
        item.closed = closed;
        item.path = path;
        item.colorIndex = pen.aci;
        item.trueColor = pen.trueColor;
        item.rgb = pen.rgb;
        item.lineWeightMm = pen.weight / 100.0;
        // The insertion point of the innermost entity, or of the closest reference that has one.
        for (const auto& id : path) {
            auto it = insertions_.find(id);
            if (it != insertions_.end()) {
                item.hasInsertion = true;
                item.insertion = it->second;
                break;
            }
        }
        return visitor_(item);
    }
    std::function<bool(const GeometryItem&)> visitor_;
    cad::Extents2d area_;
    std::unordered_map<cad::ObjectId, Point2d> insertions_;
    std::vector<std::vector<Point2d>> otherRings_;
    bool wantsPieces_ = false;
    const std::vector<GeometryItem::Piece>* pieces_ = nullptr;
};

bool pointInRing(const Point2d& p, const std::vector<Point2d>& ring)
{
    bool inside = false;
    // For an empty ring the index j wraps, but the loop body does not run. j trails i by one, so
    // the first pass takes the closing edge.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point2d& a = ring[i];
        const Point2d& b = ring[j];
        // Counts the edges crossed to the right of p; an odd number means inside. Testing one end
        // with > and the other with its opposite counts a shared corner once and passes over level
        // edges, so the division is not by zero. In a square from 0 to 4, the point (1,1) crosses
        // the edge at x 4 alone.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Does the segment touch the box (Liang-Barsky)?
bool segmentTouchesBox(const Point2d& a, const Point2d& b, const cad::Extents2d& box)
{
    // The part of the segment within the box as fractions of its length. Equal ends still count,
    // so touching a corner or an edge is enough.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // Also covers a segment of zero length, which thereby becomes a test of a single point.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return false;
        }
    }
    return true;
}

bool contains(const cad::Extents2d& box, const Point2d& p)
{
    // Points on the border count as inside.
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

} // namespace

namespace {

// A frame; with `makeIndex` false an index is used only when one is kept already.
RenderStats renderFrame(QPainter& painter, const cad::Database& db, const ViewTransform& view,
                        const RenderOptions& options, bool makeIndex)
{
    RenderStats stats;
    // A null space in the options stands for model space.
    const cad::ObjectId space = options.space.isNull() ? db.modelSpace() : options.space;
    const QColor background = options.background.isValid() ? options.background : defaultBackground(db, space);
    // Hint, clip and whatever the sink sets are undone by the restore below, so the caller's
    // painter comes back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, options.antialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), view.size()), Qt::IntersectClip);
    if (options.fillBackground)
        painter.fillRect(QRect(QPoint(0, 0), view.size()), background);
    PainterSink sink(painter, db, view, options, background);
    // Chords within a quarter pixel of their arcs.
    detail::Walker walker(db, sink, 0.25 / view.pixelsPerUnit());
    walker.setLimit(options.maxEntities);
    // A large space walks only what may show: the entities whose boxes meet the view with
    // the margin the sink draws into (thick lines at the edge), a pixel more for rounding.
    // The index stands for the walk only where the whole walk stays within the limit.
    const auto index = makeIndex ? detail::SpaceIndex::of(db, space) : detail::SpaceIndex::kept(db, space);
    if (index && index->complete() && index->drawn() <= options.maxEntities) {
        cad::Extents2d area = view.visibleArea();
        // One pixel more than the sink's own margin of 64: at 2 pixels per unit it is 32.5 units.
        const double margin = 65.0 / view.pixelsPerUnit();
        area.min = area.min - cad::Vector2d(margin, margin);
        area.max = area.max + cad::Vector2d(margin, margin);
        walker.walkSpaceEntities(space, index->inArea(area));
    } else {
        walker.walkSpace(space);
    }
    painter.restore();
    stats.entities = walker.entitiesVisited();
    stats.primitives = sink.primitives;
    return stats;
}

// The extents; with `makeIndex` false an index gives them only when one is kept already.
cad::Extents2d extentsOf(const cad::Database& db, cad::ObjectId space, std::size_t maxEntities, bool makeIndex)
{
    // A large space's index measured it with the same walk (and a frame uses it next).
    const auto index = makeIndex ? detail::SpaceIndex::of(db, space) : detail::SpaceIndex::kept(db, space);
    // Under these conditions the limited walk would not have stopped early, so the stored box can
    // stand in for it.
    if (index && index->complete() && index->drawn() <= maxEntities)
        return index->extents();
    ExtentsSink sink;
    // Coarse chords are enough for a box (within a few percent of a radius).
    detail::Walker walker(db, sink, 1e-3);
    walker.setLimit(maxEntities);
    walker.walkSpace(space);
    return sink.extents;
}

} // namespace

// May build an index on the way, which pays off when the same drawing is drawn again, as in
// panning and zooming.
RenderStats render(QPainter& painter, const cad::Database& db, const ViewTransform& view,
                   const RenderOptions& options)
{
    return renderFrame(painter, db, view, options, true);
}

// Draws a single entity over what the painter already holds: it neither fills the background nor
// sets a clip. The background colour is still worked out, because colours that depend on contrast
// need it.
RenderStats renderEntity(QPainter& painter, const cad::Database& db, const cad::Entity& entity,
                         const ViewTransform& view, const RenderOptions& options)
{
    RenderStats stats;
    const cad::ObjectId space = options.space.isNull() ? db.modelSpace() : options.space;
    const QColor background = options.background.isValid() ? options.background : defaultBackground(db, space);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, options.antialiasing);
    PainterSink sink(painter, db, view, options, background);
    detail::Walker walker(db, sink, 0.25 / view.pixelsPerUnit());
    walker.setLimit(options.maxEntities);
    walker.walkEntity(entity);
    painter.restore();
    stats.entities = walker.entitiesVisited();
    stats.primitives = sink.primitives;
    return stats;
}

QImage renderToImage(const cad::Database& db, const ViewTransform& view, const RenderOptions& options)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the options may leave the background unfilled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(painter, db, view, options);
    // The painter has to let go of the image before it is handed out.
    painter.end();
    return image;
}

// ---------------------------------------------------------------- spaces

namespace {

struct LayoutEntry {
    std::wstring name;
    int order = 0;
    cad::ObjectId block;
};

// The layouts by tab order, gathered without opening them for writing. A missing dictionary gives
// an empty list, and entries that are not layouts are skipped.
std::vector<LayoutEntry> layouts(const cad::Database& db)
{
    std::vector<LayoutEntry> out;
    const auto* dict = cad::objectCast<cad::Dictionary>(db.peek(db.layoutDictionary()));
    if (!dict)
        return out;
    for (const auto& [key, id] : dict->entries()) {
        const auto* layout = cad::objectCast<cad::Layout>(db.peek(id));
        if (!layout)
            continue;
        out.push_back({layout->name(), layout->tabOrder(), layout->blockRecord()});
    }
    // A stable sort keeps the dictionary's order among equal tab numbers, so the list does not
    // vary between calls.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    return out;
}

} // namespace

// An empty name means the model. The result is null when no layout of that name has a block, and
// callers must check it, because the drawing functions would read null as model space.
cad::ObjectId layoutSpace(const cad::Database& db, std::wstring_view layoutName)
{
    if (layoutName.empty() || cad::sameSymbolName(layoutName, L"Model"))
        return db.modelSpace();
    for (const auto& l : layouts(db))
        if (cad::sameSymbolName(l.name, layoutName) && !l.block.isNull())
            return l.block;
    return {};
}

std::vector<std::wstring> layoutNames(const cad::Database& db)
{
    // The model comes first whatever its tab order, and its own layout entry is left out below so
    // that it does not appear twice.
    std::vector<std::wstring> out{L"Model"};
    for (const auto& l : layouts(db))
        if (!cad::sameSymbolName(l.name, L"Model"))
            out.push_back(l.name);
    return out;
}

// ---------------------------------------------------------------- geometry

void walkGeometry(const cad::Database& db, cad::ObjectId space, const std::function<bool(const GeometryItem&)>& visitor)
{
    // Measured before the walk, as the extents serve twice: infinite lines are cut by them, and
    // the fineness of the chords follows from their size.
    const cad::Extents2d ext = drawingExtents(db, space);
    GeometrySink sink(visitor, ext, true);
    // At least 1, so an empty or tiny drawing still gets a usable tolerance; a drawing 500 units
    // wide is flattened to 0.05.
    const double size = std::max({ext.width(), ext.height(), 1.0});
    detail::Walker walker(db, sink, size * 1e-4);
    walker.walkSpace(space);
}

// Lets an index be made, unlike renderExtents, which measures for a single picture.
cad::Extents2d drawingExtents(const cad::Database& db, cad::ObjectId space, std::size_t maxEntities)
{
    return extentsOf(db, space, maxEntities, true);
}

std::vector<Hit> hitTest(const cad::Database& db, cad::ObjectId space, const cad::Point2d& point, double tolerance)
{
    // One hit per innermost entity, however many curves it is made of.
    std::unordered_map<cad::ObjectId, Hit> best;
    GeometrySink sink([&](const GeometryItem& item) {
        // Larger than a sensible tolerance, so an item without usable points is not hit.
        double d = 1e300;
        const auto& pts = item.points;
        switch (item.kind) {
        case GeometryItem::Kind::Point: d = point.distanceTo(pts.front()); break;
        case GeometryItem::Kind::Fill:
        case GeometryItem::Kind::Text: {
            // Inside by the odd-even rule over all rings.
            bool inside = pts.size() >= 3 && pointInRing(point, pts);
            for (const auto& ring : item.otherRings)
                if (ring.size() >= 3 && pointInRing(point, ring))
                    inside = !inside;
            // Inside counts as distance 0; outside, the case falls through to the edges, so a
            // click just beside the border still hits.
            if (inside) {
                d = 0.0;
                break;
            }
        }
            [[fallthrough]];
        case GeometryItem::Kind::Curve: {
            auto edges = [&](const std::vector<Point2d>& ring) {
                // A ring of one point has no edges, so its distance is measured to the point.
                if (ring.size() == 1)
                    d = std::min(d, point.distanceTo(ring.front()));
                for (std::size_t i = 1; i < ring.size(); ++i)
                    d = std::min(d, detail::segmentDistance(point, ring[i - 1], ring[i]));
                if (item.closed && ring.size() > 2)
                    d = std::min(d, detail::segmentDistance(point, ring.back(), ring.front()));
            };
            edges(pts);
            for (const auto& ring : item.otherRings)
                edges(ring);
            break;
        }
        }
        if (d <= tolerance) {
            // The first report sets the path, and later pieces of the same entity can only lower
            // the distance.
            auto [it, added] = best.try_emplace(item.innermost(), Hit{item.path, d});
            if (!added && d < it->second.distance)
                it->second.distance = d;
        }
        // Goes on after a hit, since the nearest entity may come later in the walk.
        return true;
    }, cad::Extents2d(point - cad::Vector2d(tolerance, tolerance), point + cad::Vector2d(tolerance, tolerance)));
    // Chords follow the arcs to a tenth of the tolerance, so flattening hardly affects what is
    // hit; the lower bound keeps a zero tolerance from asking for endless points.
    detail::Walker walker(db, sink, std::max(tolerance * 0.1, 1e-9));
    walker.walkSpace(space);
    std::vector<Hit> out;
    for (auto& [id, hit] : best)
        out.push_back(std::move(hit));
    // The map has no order of its own. Equal distances are settled by the innermost id, so
    // repeated clicks give the same list; the comparison needs paths that are not empty.
    std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.path.front() < b.path.front();
    });
    return out;
}

std::vector<cad::ObjectId> entitiesInWindow(const cad::Database& db, cad::ObjectId space, const cad::Extents2d& window,
                                            bool crossing)
{
    // Gathered over the pieces of one top-level entity: allInside can only be lost and touches
    // only gained, so the order of the pieces does not matter.
    struct State {
        bool allInside = true;
        bool touches = false;
    };
    // Keeps the order of the walk for the result, which the unordered map would lose.
    std::vector<cad::ObjectId> order;
    std::unordered_map<cad::ObjectId, State> states;
    GeometrySink sink([&](const GeometryItem& item) {
        // Keyed by the outermost entity, so a block reference is chosen or left as a whole.
        const cad::ObjectId top = item.topLevel();
        auto [it, added] = states.try_emplace(top);
        if (added)
            order.push_back(top);
        State& s = it->second;
        auto ring = [&](const std::vector<Point2d>& pts) {
            // For a plain window the points suffice: a box is convex, so an edge between two
            // points inside it cannot leave it.
            for (const auto& p : pts) {
                if (contains(window, p))
                    s.touches = true;
                else
                    s.allInside = false;
            }
            // Finds a line that passes through the window with both ends outside; skipped once a
            // touch is known.
            if (crossing && !s.touches) {
                for (std::size_t i = 1; i < pts.size() && !s.touches; ++i)
                    s.touches = segmentTouchesBox(pts[i - 1], pts[i], window);
                if (!s.touches && item.closed && pts.size() > 2)
                    s.touches = segmentTouchesBox(pts.back(), pts.front(), window);
            }
        };
        ring(item.points);
        for (const auto& r : item.otherRings)
            ring(r);
        // A crossing window wholly inside a fill or a text box touches it.
        if (crossing && !s.touches && item.kind != GeometryItem::Kind::Curve && item.points.size() > 2) {
            // No edge meets the window at this stage, so it lies wholly inside or wholly outside
            // each ring and one corner speaks for all of it. The other rings turn the answer
            // round, so a window within a hole does not touch.
            bool inside = pointInRing(window.min, item.points);
            for (const auto& r : item.otherRings)
                if (r.size() > 2 && pointInRing(window.min, r))
                    inside = !inside;
            s.touches = inside;
        }
        return true;
    }, window);
    // The fineness follows the window, as a small one needs finer chords; the lower bound covers a
    // window drawn as a single point.
    const double size = std::max({window.width(), window.height(), 1e-6});
    detail::Walker walker(db, sink, size * 1e-3);
    walker.walkSpace(space);
    std::vector<cad::ObjectId> out;
    for (const auto& id : order) {
        const State& s = states[id];
        if (crossing ? s.touches : s.allInside)
            out.push_back(id);
    }
    return out;
}

// ---------------------------------------------------------------- files

QImage renderExtents(const cad::Database& db, const ImageRequest& request, std::string* error)
{
    const cad::ObjectId space = layoutSpace(db, request.layout);
    // Must be caught here, since renderFrame would take a null space for the model and draw the
    // wrong sheet.
    if (space.isNull()) {
        if (error)
            *error = "výkres nemá rozvržení " + os::toUtf8(request.layout);
        return {};
    }
    // Checked before memory is taken: the largest picture, 16384 each way at 4 bytes a pixel,
    // already needs 1 GiB.
    if (!(request.size.width() > 0 && request.size.height() > 0 && request.size.width() <= 16384 &&
          request.size.height() <= 16384)) {
        if (error)
            *error = "velikost obrázku musí být v obou směrech 1 až 16384 pixelů";
        return {};
    }
    // One picture: an index kept for the drawing serves, none is made (its walk would cost
    // more than the walks it spares here).
    const ViewTransform view = ViewTransform::fitting(extentsOf(db, space, RenderOptions().maxEntities, false), request.size);
    // The entity limit stays at its default, the same one the extents were measured with, so the
    // view fits what is drawn.
    RenderOptions options;
    options.space = space;
    options.background = request.background;
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderFrame(painter, db, view, options, false);
    painter.end();
    return image;
}

bool savePng(const QImage& image, const std::filesystem::path& png, std::string* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so a picture that cannot be encoded leaves the disk untouched.
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        if (error)
            *error = "obrázek nelze zakódovat do PNG";
        return false;
    }
    // Written beside the file a symbolic link names (the link stays) under a temporary name
    // of this save alone (a fixed name could be the user's own file), then renamed over it:
    // a failure leaves no half picture.
    const std::filesystem::path target = os::linkTarget(png);
    if (const std::string why = os::whyNotReplaceable(target, "obrázek PNG"); !why.empty()) {
        if (error)
            *error = "nelze zapsat " + os::displayPath(png) + ": " + why;
        return false;
    }
    os::SaveTemporary temporary(target, os::temporaryModeFor(target));
    // The reason is looked up with the folder in hand, since creating a new file depends on the
    // folder and not on the target.
    if (!temporary.made()) {
        if (error)
            *error = "nelze zapsat " + os::displayPath(png) + ": " +
                     os::folderFailureReason(temporary.error(), target.parent_path());
        return false;
    }
    // Done before the rename, so the finished file does not first appear under its name with other
    // permissions.
    os::takePermissionsOf(target, temporary.path());
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        // write may take fewer bytes than offered, so the loop moves on by what it reports until
        // nothing is left.
        const ssize_t n = ::write(temporary.descriptor(), data, left);
        // A signal interrupted the call before anything was written; this is no failure and the
        // same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written sets no errno, so it is reported as a full disk; going on could
        // repeat for ever.
        if (n <= 0) {
            if (error)
                *error = "nelze zapsat " + os::displayPath(png) + ": " +
                         os::failureReason(std::error_code(n < 0 ? errno : ENOSPC, std::generic_category()));
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // POSIX rename replaces the target in one step, so another program sees either the old picture
    // or the whole new one.
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        if (error)
            *error = "nelze zapsat " + os::displayPath(png) + ": " +
                     os::failureReason(std::error_code(errno, std::generic_category()));
        return false;
    }
    // Told only after the rename has succeeded, when the temporary name no longer exists.
    temporary.placed();
    return true;
}

bool renderToFile(const cad::Database& db, const std::filesystem::path& png, const ImageRequest& request,
                  std::string* error)
{
    const QImage image = renderExtents(db, request, error);
    // A null image means renderExtents has already filled in the error, so saving is not tried and
    // cannot overwrite that message.
    return !image.isNull() && savePng(image, png, error);
}

bool renderDrawingFile(const std::filesystem::path& drawing, const std::filesystem::path& png,
                       const ImageRequest& request, std::string* error)
{
    std::unique_ptr<cad::Database> db;
    std::string why;
    // The pointer is checked besides the status, because it is dereferenced below. The drawing
    // belongs to this function and lives until the picture has been saved.
    if (cad::readDrawing(drawing, db, &why) != cad::Status::Success || !db) {
        if (error)
            *error = "nelze načíst " + os::displayPath(drawing) + ": " + why;
        return false;
    }
    return renderToFile(*db, png, request, error);
}

} // namespace render
