/*
 * Maps plan coordinates to device pixels and back from a centre point, a scale and a viewport
 * size. World y grows upwards and device y downwards, so the vertical term changes sign both ways.
 * The scale has to stay positive and finite, because toWorld and panBy divide by it.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace render {

ViewTransform::ViewTransform(const cad::Point2d& centre, double pixelsPerUnit, const QSize& size)
    : centre_(centre), size_(size)
{
    setPixelsPerUnit(pixelsPerUnit);
}

ViewTransform ViewTransform::fitting(const cad::Extents2d& extents, const QSize& size, double margin)
{
    ViewTransform v;
    v.size_ = size;
    v.fit(extents, margin);
    return v;
}

void ViewTransform::setPixelsPerUnit(double pixelsPerUnit)
{
    if (pixelsPerUnit > 0.0 && std::isfinite(pixelsPerUnit))
        scale_ = pixelsPerUnit;
}

QPointF ViewTransform::toDevice(const cad::Point2d& p) const
{
    return {size_.width() / 2.0 + (p.x - centre_.x) * scale_, size_.height() / 2.0 - (p.y - centre_.y) * scale_};
}

cad::Point2d ViewTransform::toWorld(const QPointF& d) const
{
    return {centre_.x + (d.x() - size_.width() / 2.0) / scale_, centre_.y - (d.y() - size_.height() / 2.0) / scale_};
}

cad::Extents2d ViewTransform::visibleArea() const
{
    // The device's bottom left corner gives the minimum and its top right the maximum, because y
    // is flipped.
    return cad::Extents2d(toWorld(QPointF(0, size_.height())), toWorld(QPointF(size_.width(), 0)));
}

void ViewTransform::zoomAbout(const QPointF& device, double factor)
{
    // Written as a negation so that NaN is refused as well as zero and negative factors.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    const cad::Point2d fixed = toWorld(device);
    const double before = scale_;
    setPixelsPerUnit(scale_ * factor);
    if (scale_ == before)
        return;
    // Keep `fixed` under `device`: centre = fixed - (device - middle) / scale.
    centre_.x = fixed.x - (device.x() - size_.width() / 2.0) / scale_;
    centre_.y = fixed.y + (device.y() - size_.height() / 2.0) / scale_;
}

void ViewTransform::panBy(const QPointF& deviceDelta)
{
    centre_.x -= deviceDelta.x() / scale_;
    centre_.y += deviceDelta.y() / scale_;
}

void ViewTransform::fit(const cad::Extents2d& extents, double margin)
{
    cad::Extents2d e = extents;
    if (e.isEmpty())
        e = cad::Extents2d(cad::Point2d(0, 0), cad::Point2d(100, 100));
    margin = std::clamp(margin, 0.0, 0.45);
    const double usableW = std::max(1.0, size_.width() * (1.0 - 2.0 * margin));
    const double usableH = std::max(1.0, size_.height() * (1.0 - 2.0 * margin));
    double w = e.width(), h = e.height();
    // A single point or a flat drawing still gets a finite scale.
    const double span = std::max(w, h);
    // A drawing 100 wide and 0 high gets a height of 1e-7, so the width alone decides the scale; a
    // single point counts as one unit each way.
    const double minSpan = span > 0.0 ? span * 1e-9 : 1.0;
    w = std::max(w, minSpan);
    h = std::max(h, minSpan);
    scale_ = std::min(usableW / w, usableH / h);
    if (!(scale_ > 0.0) || !std::isfinite(scale_))
        scale_ = 1.0;
    centre_ = cad::Point2d((e.min.x + e.max.x) / 2.0, (e.min.y + e.max.y) / 2.0);
}

QTransform ViewTransform::toQTransform() const
{
    // Same mapping as toDevice: with scale 2, centre (10, 5) and size 100 x 80, the offsets are 30
    // and 50, so the centre lands on (50, 40).
    return QTransform(scale_, 0.0, 0.0, -scale_, size_.width() / 2.0 - centre_.x * scale_,
                      size_.height() / 2.0 + centre_.y * scale_);
}

} // namespace render
