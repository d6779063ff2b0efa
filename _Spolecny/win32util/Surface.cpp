/*
 * Keeps a copy of the drawing state beside a ui::DC, so that callers can read it back and the
 * colour, mode and font setters can return the old value for a later restore. Those setters reach
 * the device context only on a change, which works as long as nobody alters the same state on it
 * directly. The clip is the exception and is passed on at every call.
 */
#include "_Spolecny/win32util/Surface.h"

#include <algorithm>

namespace w32u {

const FontObject* DefaultSurfaceFont()
{
    static FontObject f = [] {
        FontObject o;
        o.font = ui::Font{};
        SetFaceName(o.desc, "Arial");
        o.desc.height = o.font.pixelHeight;
        o.desc.weight = 400;
        o.stock = true;
        return o;
    }();
    return &f;
}

Surface::Surface(ui::DC& dc, QPainter* painter) : dc_(dc), painter_(painter), font_(DefaultSurfaceFont())
{
    // The setters skip equal values, so the starting state has to be pushed to the device context
    // once here.
    dc_.selectFont(font_->font);
    dc_.setTextColor(toColor(text_));
    dc_.setBackground(toColor(bk_), true);
}

ColorRef Surface::setTextColor(ColorRef c)
{
    const ColorRef old = text_;
    text_ = c & 0xFFFFFF;
    if (old != text_)
        dc_.setTextColor(toColor(text_));
    return old;
}

ColorRef Surface::setBkColor(ColorRef c)
{
    const ColorRef old = bk_;
    bk_ = c & 0xFFFFFF;
    if (old != bk_)
        dc_.setBackground(toColor(bk_), mode_ == OPAQUE_MODE);
    return old;
}

int Surface::setBkMode(int mode)
{
    const int old = mode_;
    mode_ = mode;
    if (old != mode_)
        dc_.setBackground(toColor(bk_), mode_ == OPAQUE_MODE);
    return old;
}

HFont Surface::selectFont(HFont f)
{
    const HFont old = font_;
    if (f && f != font_) {
        font_ = f;
        dc_.selectFont(f->font);
    }
    return old;
}

TextMetric Surface::metrics() const
{
    if (dynamic_cast<ui::RecordingDC*>(&dc_)) {
        // The recording DC measures a character as a fixed width and the font's height.
        const int h = font_->font.pixelHeight;
        // A height of 13 gives 13 - 13 / 4 = 10 as the second value.
        return {h, h - h / 4, dc_.measureText(L"x").cx};
    }
    return MeasureFont(font_->font);
}

ui::Size Surface::measure(const std::wstring& text) const { return dc_.measureText(text); }

void Surface::setClip(const std::optional<ui::Rect>& r)
{
    clip_ = r;
    dc_.setClip(r ? &*r : nullptr);
}

ui::Rect Surface::clipWithin(const ui::Rect& r) const
{
    auto ordered = [](const ui::Rect& a) {
        return ui::Rect{std::min(a.left, a.right), std::min(a.top, a.bottom), std::max(a.left, a.right),
                        std::max(a.top, a.bottom)};
    };
    ui::Rect c = ordered(r);
    if (clip_) {
        const ui::Rect o = ordered(*clip_);
        c = {std::max(c.left, o.left), std::max(c.top, o.top), std::min(c.right, o.right), std::min(c.bottom, o.bottom)};
    }
    // Rectangles that do not meet cross over here: 0 to 10 against 20 to 30 gives left 20 and
    // right 10. Raising right to 20 leaves an empty width instead of a negative one.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

} // namespace w32u
