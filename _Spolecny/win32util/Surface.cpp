#include "_Spolecny/win32util/Surface.h"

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

} // namespace w32u
