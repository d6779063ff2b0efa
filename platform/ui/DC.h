// The device context that the system's painting code draws through. PainterDC paints
// with a QPainter; RecordingDC writes every call down (with a fixed text metric) so tests
// can check what was painted without pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace ui {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
constexpr Color rgb(int r, int g, int b)
{
    return Color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    int cx = 0, cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
// Right and bottom are exclusive.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
    std::wstring face = L"Arial";
    int pixelHeight = 13;  // cell height in pixels
    int weight = 400;      // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
};

enum class PenStyle { Solid, Dot, AlternatePixels, None };
struct Pen {
    Color color;
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

enum class Edge { Raised, Sunken };

// Text flags; combine with |.
enum TextFlags : unsigned {
    TextLeft = 0, TextCenter = 1, TextRight = 2,
    TextTop = 0, TextVCenter = 4, TextBottom = 8,
    TextSingleLine = 0x20, TextEndEllipsis = 0x8000, TextNoClip = 0x100,
};

class DC {
public:
    virtual ~DC() = default;
    virtual void selectFont(const Font& font) = 0;
    virtual void selectPen(const Pen& pen) = 0;
    virtual void selectBrush(const Color* color) = 0; // null: no fill
    virtual void setTextColor(Color c) = 0;
    virtual void setBackground(Color c, bool opaque) = 0;
    virtual void fillRect(const Rect& r, Color c) = 0;
    virtual void frameRect(const Rect& r, Color c) = 0;
    virtual void drawEdge(const Rect& r, Edge edge) = 0;
    virtual void rectangle(const Rect& r) = 0; // pen outline, brush fill
    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;
    virtual void textOut(Point topLeft, const std::wstring& text) = 0;
    virtual void drawText(const Rect& r, const std::wstring& text, unsigned flags) = 0;
    virtual Size measureText(const std::wstring& text) = 0;
    // How many leading characters fit into `width` pixels.
    virtual int fitCount(const std::wstring& text, int width);
    virtual void drawIcon(const Rect& r, int iconId) = 0;
    virtual void setClip(const Rect* r) = 0; // null: no clip
    // A line from the current position to the arc's start, then the arc counter-clockwise
    // (degrees, 0 at three o'clock); the current position ends at the arc's end.
    virtual void angleArc(Point centre, int radius, double startDeg, double sweepDeg);
};

class PainterDC : public DC {
public:
    explicit PainterDC(QPainter& painter);
    ~PainterDC() override;
    void selectFont(const Font& font) override;
    void selectPen(const Pen& pen) override;
    void selectBrush(const Color* color) override;
    void setTextColor(Color c) override;
    void setBackground(Color c, bool opaque) override;
    void fillRect(const Rect& r, Color c) override;
    void frameRect(const Rect& r, Color c) override;
    void drawEdge(const Rect& r, Edge edge) override;
    void rectangle(const Rect& r) override;
    void moveTo(Point p) override;
    void lineTo(Point p) override;
    void textOut(Point topLeft, const std::wstring& text) override;
    void drawText(const Rect& r, const std::wstring& text, unsigned flags) override;
    Size measureText(const std::wstring& text) override;
    void drawIcon(const Rect& r, int iconId) override;
    void setClip(const Rect* r) override;
    void angleArc(Point centre, int radius, double startDeg, double sweepDeg) override;

private:
    struct State;
    QPainter& painter_;
    std::unique_ptr<State> state_;
};

// Records each call as one line of text, for example
//   "fillRect 0,0,10,10 #F9F277" or "textOut 20,18 \"Záhlaví\" #0066CC".
// Text is measured as `charWidth` pixels a character and the font's height.
class RecordingDC : public DC {
public:
    explicit RecordingDC(int charWidth = 7) : charWidth_(charWidth) {}
    void selectFont(const Font& font) override;
    void selectPen(const Pen& pen) override;
    void selectBrush(const Color* color) override;
    void setTextColor(Color c) override;
    void setBackground(Color c, bool opaque) override;
    void fillRect(const Rect& r, Color c) override;
    void frameRect(const Rect& r, Color c) override;
    void drawEdge(const Rect& r, Edge edge) override;
    void rectangle(const Rect& r) override;
    void moveTo(Point p) override;
    void lineTo(Point p) override;
    void textOut(Point topLeft, const std::wstring& text) override;
    void drawText(const Rect& r, const std::wstring& text, unsigned flags) override;
    Size measureText(const std::wstring& text) override;
    void drawIcon(const Rect& r, int iconId) override;
    void setClip(const Rect* r) override;
    void angleArc(Point centre, int radius, double startDeg, double sweepDeg) override;

    const std::vector<std::wstring>& calls() const { return calls_; }
    // Lines that start with `prefix`.
    std::vector<std::wstring> callsOf(const std::wstring& prefix) const;
    void clear() { calls_.clear(); }
    const Font& font() const { return font_; }

private:
    void add(std::wstring s) { calls_.push_back(std::move(s)); }
    int charWidth_;
    Font font_;
    Color text_;
    Point pos_;
    std::vector<std::wstring> calls_;
};

std::wstring toString(Color c);  // "#RRGGBB"
std::wstring toString(const Rect& r); // "l,t,r,b"

} // namespace ui
