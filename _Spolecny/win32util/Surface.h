// The device context the library draws through: a ui::DC with the state the library saves
// and restores (text and background colours, background mode, font, clip), and an
// optional QPainter for anti-aliased drawing.
#pragma once

#include "_Spolecny/win32util/Fonts.h"

#include <optional>
#include <string>

class QPainter;

namespace w32u {

constexpr int TRANSPARENT_MODE = 1, OPAQUE_MODE = 2;

class Surface {
public:
    explicit Surface(ui::DC& dc, QPainter* painter = nullptr);
    ui::DC& dc() { return dc_; }
    QPainter* painter() { return painter_; }

    ColorRef textColor() const { return text_; }
    ColorRef bkColor() const { return bk_; }
    int bkMode() const { return mode_; }
    ColorRef setTextColor(ColorRef c);
    ColorRef setBkColor(ColorRef c);
    int setBkMode(int mode);

    HFont font() const { return font_; }
    HFont selectFont(HFont f); // returns the previous font; null keeps the current one
    TextMetric metrics() const;
    ui::Size measure(const std::wstring& text) const;

    const std::optional<ui::Rect>& clip() const { return clip_; }
    void setClip(const std::optional<ui::Rect>& r);
    // The clip in effect narrowed to a rectangle (its corners put in order, as a region is
    // made of them); empty where the two do not meet.
    ui::Rect clipWithin(const ui::Rect& r) const;

    void fill(const ui::Rect& r, ColorRef c) { dc_.fillRect(r, toColor(c)); }

private:
    ui::DC& dc_;
    QPainter* painter_;
    ColorRef text_ = RGBRef(0, 0, 0);
    ColorRef bk_ = RGBRef(255, 255, 255);
    int mode_ = OPAQUE_MODE;
    HFont font_ = nullptr;
    std::optional<ui::Rect> clip_;
};

// The font a surface uses when nothing was selected.
const FontObject* DefaultSurfaceFont();

} // namespace w32u
