/*
 * Keeps bitmaps as a header, a colour table and bottom-up raw rows, and creates, loads, converts,
 * draws into and saves them. Resources, PNG data and files are turned into such rows and pass
 * through one finishing step, which converts them pixel by pixel with readRaw and writeRaw and
 * then applies greys, transparency and compositing. The raw rows are the master copy: the 32-bit
 * picture behind a memory context is brought up to date from them before a drawing call and
 * written back after it. A failed load or creation returns null and leaves a code in a per-thread
 * error value.
 */
#include "_Spolecny/win32util/Dib.h"

#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/DC.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace w32u {

namespace {
// One value per thread. Success does not clear it, so it means something only right after a call
// that reported failure.
thread_local std::uint32_t g_lastError = 0;

// Returns 0 so that an int function can record the code and leave in one statement; functions
// returning pointers call it and then return null themselves.
std::uint32_t fail(std::uint32_t code)
{
    g_lastError = code;
    return 0;
}

// Little-endian read without a bounds check: the caller must know that at + 1 lies inside the
// data.
std::uint16_t rd16(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t rd32(std::span<const std::uint8_t> d, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, because a byte of 128 or more shifted
    // by 24 would not fit a signed int.
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
// Low byte first, whatever the machine's own order: 0x0102 is stored as 02 01.
void put16(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back((x >> (8 * i)) & 0xFF);
}

// The depths readRaw and writeRaw can handle. 15 is not among them, although DibRowLength accepts
// it and counts it as 16.
bool validBitCount(int b) { return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32; }

// The stand-in's system palette: the 16 standard colours first, then a colour cube and greys.
std::uint32_t systemPaletteEntry(int i)
{
    // Each row is red, green, blue. The lambda below packs them with blue in the low byte, the
    // layout of table entries and of readRaw's result: {0, 0, 128} becomes 0x000080.
    static const std::uint8_t std16[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                              {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                              {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                              {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    auto q = [](int r, int g, int b) { return static_cast<std::uint32_t>(b | (g << 8) | (r << 16)); };
    if (i < 16)
        return q(std16[i][0], std16[i][1], std16[i][2]);
    // Entries 16 to 231 are a cube of six levels per channel, 51 apart. Entry 52 gives k = 36, so
    // red 51, green 0 and blue 0.
    if (i < 16 + 216) {
        const int k = i - 16;
        return q(k / 36 * 51, k / 6 % 6 * 51, k % 6 * 51);
    }
    // Entries 232 to 255 are greys from 8 to 238 in steps of 10.
    const int g = (i - 232) * 10 + 8;
    return q(g, g, g);
}

// A full table for 1, 4 or 8 bits, filled from the start of the system palette.
std::vector<std::uint32_t> makeTable(int bitCount)
{
    const int n = 1 << bitCount;
    std::vector<std::uint32_t> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = systemPaletteEntry(i);
    // With one bit the second entry would be the palette's dark blue; it is made white so that a
    // two-colour DIB is black and white.
    if (bitCount < 4)
        t[n - 1] = 0xFFFFFF;
    return t;
}

// Position of the lowest set bit, or 32 for an empty mask. Callers test for a zero mask first,
// since shifting a 32-bit value by 32 is undefined.
int lowBit(std::uint32_t m)
{
    int s = 0;
    while (s < 32 && !(m & (1u << s)))
        ++s;
    return s;
}
// Stretches a masked field to 0..255, rounding down. With mask 0x7C00 and value 0x4000 the field
// is 16 of 31, giving 16 * 255 / 31 = 131.
int channel(std::uint32_t v, std::uint32_t mask)
{
    if (!mask)
        return 0;
    const int s = lowBit(mask);
    const std::uint32_t max = mask >> s;
    return static_cast<int>(((v & mask) >> s) * 255 / max);
}

struct Masks {
    std::uint32_t r, g, b;
};
// Bit-field DIBs carry their channel masks in the first three table entries. Plain 16-bit pixels
// are five bits per channel with red on top, and the rest use one byte per channel.
Masks masksOf(const BitmapInfoHeader& h, const std::vector<std::uint32_t>& table)
{
    if (h.compression == BI_BITFIELDS && table.size() >= 3)
        return {table[0], table[1], table[2]};
    if (h.bitCount == 16)
        return {0x7C00, 0x3E0, 0x1F};
    return {0xFF0000, 0xFF00, 0xFF};
}

// Pixel (x, row counted bottom-up) of raw rows as blue, green, red, alpha; alpha is 0 for
// every source but a plain 32-bit one, as the system's drawing leaves it.
std::uint32_t readRaw(const BitmapInfoHeader& h, const std::vector<std::uint32_t>& table, const std::uint8_t* rows,
                      int x, int rowUp)
{
    // Nothing is range checked here: x, rowUp and the length of the rows must have been verified
    // by the caller, as Dib::pixelsUsable or the loader's size checks do.
    const std::uint8_t* p = rows + static_cast<std::size_t>(rowUp) * DibRowLength(h.width, h.bitCount);
    const int bc = h.bitCount;
    if (bc <= 8) {
        const int perByte = 8 / bc;
        // The leftmost pixel sits in the highest bits of its byte. For 4 bits, x = 0 gives shift 4
        // and x = 1 gives shift 0.
        const int shift = 8 - bc * (x % perByte + 1);
        const int idx = (p[x / perByte] >> shift) & ((1 << bc) - 1);
        // A table may be shorter than the depth allows, so an index past its end reads as black.
        // Dropping the entry's fourth byte keeps alpha at 0.
        return idx < static_cast<int>(table.size()) ? (table[idx] & 0xFFFFFF) : 0;
    }
    if (bc == 24)
        return p[x * 3] | (p[x * 3 + 1] << 8) | (p[x * 3 + 2] << 16);
    // 32-bit pixels with bit fields go through the masks like 16-bit ones, because their channels
    // need not lie on the usual bytes.
    if (bc == 16 || (bc == 32 && h.compression == BI_BITFIELDS)) {
        const std::uint32_t v = bc == 16 ? static_cast<std::uint32_t>(p[x * 2] | (p[x * 2 + 1] << 8))
                                         : (p[x * 4] | (p[x * 4 + 1] << 8) | (p[x * 4 + 2] << 16)
                                            | (static_cast<std::uint32_t>(p[x * 4 + 3]) << 24));
        const Masks m = masksOf(h, table);
        return static_cast<std::uint32_t>(channel(v, m.b) | (channel(v, m.g) << 8) | (channel(v, m.r) << 16));
    }
    // The one case that returns an alpha byte taken from the source.
    if (bc == 32)
        return p[x * 4] | (p[x * 4 + 1] << 8) | (p[x * 4 + 2] << 16) | (static_cast<std::uint32_t>(p[x * 4 + 3]) << 24);
    return 0;
}

// Linear search for the smallest squared distance over the three channels. On a tie the lower
// index wins, and an empty table gives 0. It runs for every pixel written to a DIB of up to 8
// bits, so large conversions to a palette are slow.
int nearestIndex(const std::vector<std::uint32_t>& table, std::uint32_t bgr)
{
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int db = int(table[i] & 0xFF) - int(bgr & 0xFF), dg = int((table[i] >> 8) & 0xFF) - int((bgr >> 8) & 0xFF),
                  dr = int((table[i] >> 16) & 0xFF) - int((bgr >> 16) & 0xFF);
        const long d = long(db) * db + long(dg) * dg + long(dr) * dr;
        if (bestD < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    return best;
}

// Counterpart of readRaw, with the same duty on the caller to check position and row length first.
// The colour is fitted to what the DIB's depth and table can hold, so reading the pixel back may
// give a different value.
void writeRaw(Dib& dib, int x, int rowUp, std::uint32_t bgra)
{
    std::uint8_t* p = dib.bits.data() + static_cast<std::size_t>(rowUp) * dib.rowLength();
    const int bc = dib.header.bitCount;
    if (bc <= 8) {
        const int perByte = 8 / bc;
        const int shift = 8 - bc * (x % perByte + 1);
        const int idx = nearestIndex(dib.table, bgra & 0xFFFFFF);
        // Several pixels share a byte, so only this pixel's bits are replaced. For 4 bits and x =
        // 0 the mask is 0xF0 and the right-hand neighbour in the low half survives.
        const int m = ((1 << bc) - 1) << shift;
        p[x / perByte] = static_cast<std::uint8_t>((p[x / perByte] & ~m) | ((idx << shift) & m));
    } else if (bc == 16) {
        const Masks m = masksOf(dib.header, dib.table);
        auto enc = [](int v, std::uint32_t mask) -> std::uint32_t {
            // A channel without bits (a zero mask) takes nothing.
            if (!mask)
                return 0;
            const int s = lowBit(mask);
            // Adding 127 rounds to the nearest level. With a five-bit mask 128 becomes (128 * 31 +
            // 127) / 255 = 16, which channel() later reads back as 131.
            return ((static_cast<std::uint32_t>(v) * (mask >> s) + 127) / 255) << s;
        };
        const std::uint32_t v = enc((bgra >> 16) & 0xFF, m.r) | enc((bgra >> 8) & 0xFF, m.g) | enc(bgra & 0xFF, m.b);
        p[x * 2] = v & 0xFF;
        p[x * 2 + 1] = (v >> 8) & 0xFF;
    } else if (bc == 24) {
        p[x * 3] = bgra & 0xFF;
        p[x * 3 + 1] = (bgra >> 8) & 0xFF;
        p[x * 3 + 2] = (bgra >> 16) & 0xFF;
    } else if (bc == 32) {
        // All four bytes are stored, alpha included; the narrower depths drop it.
        std::memcpy(p + x * 4, &bgra, 4);
    }
}

// The rows of a DIB of this size in bytes, as its header holds them (32 bits). A DIB whose
// rows do not fit there cannot be made: the size would wrap and the rows be too short.
bool imageSize(int width, int height, int bitCount, std::uint32_t& size)
{
    // Computed in 64 bits: 40000 by 40000 at 32 bits needs 6,400,000,000 bytes, more than the
    // 32-bit limit of 4,294,967,295, and is refused.
    const std::uint64_t bytes = static_cast<std::uint64_t>(DibRowLength(width, bitCount)) * static_cast<std::uint64_t>(height);
    if (bytes > 0xFFFFFFFFu)
        return false;
    size = static_cast<std::uint32_t>(bytes);
    return true;
}

// Zeroed rows of the header's image size; false (error 13) when they cannot be had.
bool allocRows(Dib& d)
{
    try {
        // sizeImage must be set already; both callers fill it through imageSize first.
        d.bits.assign(d.header.sizeImage, 0);
    } catch (const std::bad_alloc&) {
        d.bits.clear();
        fail(ErrInvalidData);
        return false;
    }
    return true;
}

// None (error 13) when the DIB cannot be made.
DibPtr newDib(int width, int height, int bitCount, bool withBits)
{
    // Width, height and depth are not validated here; the callers have to reject bad ones
    // beforehand.
    auto d = std::make_unique<Dib>();
    d->header.width = width;
    d->header.height = height;
    d->header.bitCount = static_cast<std::uint16_t>(bitCount);
    if (!imageSize(width, height, bitCount, d->header.sizeImage)) {
        fail(ErrInvalidData);
        return nullptr;
    }
    // An indexed DIB gets a full default table at once, because writeRaw looks its colours up
    // there.
    if (bitCount <= 8)
        d->table = makeTable(bitCount);
    // Without bits the DIB is a header with its image size filled in, which is enough for size
    // queries.
    if (withBits && !allocRows(*d))
        return nullptr;
    return d;
}

// Depth codes: 0 stands for 32 bits and 31 for the screen's depth. Other values pass through
// unchanged, so callers check the result with validBitCount.
int resolveBits(int bits, const DibContext& ctx)
{
    if (bits == 0)
        return 32;
    if (bits == 31)
        return ctx.screenBits;
    return bits;
}

// Parses a DIB header; false when it is none.
bool parseHeader(std::span<const std::uint8_t> d, BitmapInfoHeader& h)
{
    if (d.size() < 40)
        return false;
    h.size = rd32(d, 0);
    h.width = static_cast<std::int32_t>(rd32(d, 4));
    h.height = static_cast<std::int32_t>(rd32(d, 8));
    h.planes = rd16(d, 12);
    h.bitCount = rd16(d, 14);
    h.compression = rd32(d, 16);
    h.sizeImage = rd32(d, 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(rd32(d, 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(rd32(d, 28));
    h.clrUsed = rd32(d, 32);
    h.clrImportant = rd32(d, 36);
    // Negative heights, which mark top-down rows, are refused, so the code that follows may count
    // rows from the bottom. A bit count of 0 is let through and dealt with in loadPacked.
    if (h.size < 40 || h.size > 124 || h.width < 1 || h.width > 65535 || h.height < 1 || h.height > 65535
        || h.bitCount > 32)
        return false;
    return true;
}

DibPtr loadGroup(const DibContext& ctx, std::span<const std::uint8_t> d, std::uint32_t flags, const DibModule* module);

} // namespace

std::uint32_t GetLastErrorValue() { return g_lastError; }
void SetLastErrorValue(std::uint32_t code) { g_lastError = code; }

// Rows are padded to whole 32-bit units. Ten pixels at 24 bits are 240 bits; (240 + 31) / 32 = 8
// units, so 32 bytes.
int DibRowLength(int width, int bitCount)
{
    const int bc = bitCount == 15 ? 16 : bitCount;
    return static_cast<int>((static_cast<long long>(bc) * width + 31) / 32 * 4);
}

int DibTableEntries(const BitmapInfoHeader& h)
{
    if (h.bitCount >= 1 && h.bitCount <= 8) {
        const std::uint32_t full = 1u << h.bitCount;
        // A used count of 0, or one not below the full size, means the full table: at 8 bits 16
        // gives 16 entries, while 0 and 300 both give 256.
        return static_cast<int>(h.clrUsed && h.clrUsed < full ? h.clrUsed : full);
    }
    // The three channel masks are stored where a colour table would be and are counted as its
    // entries.
    if ((h.bitCount == 16 || h.bitCount == 32) && h.compression == BI_BITFIELDS)
        return 3;
    return 0;
}

// ---- the DIB's own bitmap and its memory device context ----

// The bitmap is a top-down 32-bit picture; "seen" holds the rows as the picture last
// matched them, so a change made to the rows in between is taken into the picture first.
struct Dib::Canvas {
    // Members are destroyed in reverse order, so the contexts and the painter go before the image
    // they draw on. Keep the image declared first.
    QImage image;
    std::vector<std::uint8_t> seen;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<ui::PainterDC> painterDC;
    std::unique_ptr<CanvasDC> dc;
};

// Draws through a painter on the DIB's bitmap; around every drawing call the bitmap takes
// the rows' changes and the rows take the drawing.
class Dib::CanvasDC : public ui::DC {
public:
    // Both references must outlive this object. Selecting tools, moving, clipping and measuring
    // change no pixels and go straight to the inner context; calls that paint go through draw().
    CanvasDC(Dib& dib, ui::DC& inner) : dib_(dib), inner_(inner) {}
    void selectFont(const ui::Font& font) override { inner_.selectFont(font); }
    void selectPen(const ui::Pen& pen) override { inner_.selectPen(pen); }
    void selectBrush(const ui::Color* color) override { inner_.selectBrush(color); }
    void setTextColor(ui::Color c) override { inner_.setTextColor(c); }
    void setBackground(ui::Color c, bool opaque) override { inner_.setBackground(c, opaque); }
    void fillRect(const ui::Rect& r, ui::Color c) override { draw([&] { inner_.fillRect(r, c); }); }
    void frameRect(const ui::Rect& r, ui::Color c) override { draw([&] { inner_.frameRect(r, c); }); }
    void drawEdge(const ui::Rect& r, ui::Edge edge) override { draw([&] { inner_.drawEdge(r, edge); }); }
    void rectangle(const ui::Rect& r) override { draw([&] { inner_.rectangle(r); }); }
    void moveTo(ui::Point p) override { inner_.moveTo(p); }
    void lineTo(ui::Point p) override { draw([&] { inner_.lineTo(p); }); }
    void textOut(ui::Point topLeft, const std::wstring& text) override { draw([&] { inner_.textOut(topLeft, text); }); }
    void drawText(const ui::Rect& r, const std::wstring& text, unsigned flags) override
    {
        draw([&] { inner_.drawText(r, text, flags); });
    }
    ui::Size measureText(const std::wstring& text) override { return inner_.measureText(text); }
    int fitCount(const std::wstring& text, int width) override { return inner_.fitCount(text, width); }
    void drawIcon(const ui::Rect& r, int iconId) override { draw([&] { inner_.drawIcon(r, iconId); }); }
    void setClip(const ui::Rect* r) override { inner_.setClip(r); }
    void angleArc(ui::Point centre, int radius, double startDeg, double sweepDeg) override
    {
        draw([&] { inner_.angleArc(centre, radius, startDeg, sweepDeg); });
    }

private:
    // Each painting call compares or copies the whole picture twice, whatever the size of the
    // shape. In return, code reading the raw rows sees the result as soon as the call returns.
    template <class F> void draw(F f)
    {
        // A DIB whose header or rows were changed to another size (or compressed) since
        // the context was made is not drawn into.
        if (!dib_.bitmapFromPixels())
            return;
        f();
        dib_.pixelsFromBitmap();
    }
    Dib& dib_;
    ui::DC& inner_;
};

Dib::Dib() = default;

Dib::~Dib()
{
    // The painter has to end before the image under it is destroyed.
    releaseMemoryDC();
    surface_.reset();
    marker = 0;
}

// Header, table and rows can be changed from outside, so this is asked again before pixels are
// touched. It demands a known depth, no compression and enough bytes for all rows; extra bytes at
// the end are allowed.
bool Dib::pixelsUsable() const
{
    const BitmapInfoHeader& h = header;
    if (!hasBits() || h.width < 1 || h.width > 65535 || h.height < 1 || h.height > 65535
        || !validBitCount(h.bitCount) || !plainOrBitfields(h))
        return false;
    return bits.size() >= static_cast<std::size_t>(rowLength()) * static_cast<std::size_t>(h.height);
}

namespace {
// A pixel as the bitmap shows it: opaque unless the DIB has an alpha byte of its own.
std::uint32_t shownPixel(const Dib& dib, int x, int rowUp)
{
    std::uint32_t v = readRaw(dib.header, dib.table, dib.bits.data(), x, rowUp);
    // Only a plain 32-bit DIB can show transparent pixels; an alpha byte of 0 there stays 0.
    if (dib.header.bitCount != 32 || dib.header.compression != BI_RGB)
        v |= 0xFF000000u;
    return v;
}
} // namespace

// Brings the picture up to date with the raw rows. False means that the rows cannot be used or
// that the picture cannot follow a change of size.
bool Dib::bitmapFromPixels()
{
    if (!pixelsUsable())
        return false;
    if (!surface_)
        surface_ = std::make_unique<Canvas>();
    Canvas& s = *surface_;
    const QSize size(header.width, header.height);
    if (s.image.size() != size) {
        // An open painter still works on the old image, so the image cannot be replaced until
        // releaseMemoryDC has run.
        if (s.painter)
            return false;
        s.image = QImage(size, QImage::Format_ARGB32);
        // A new image holds no pixels yet; forgetting the remembered rows forces the full copy
        // below.
        s.seen.clear();
    }
    const std::size_t used = static_cast<std::size_t>(rowLength()) * header.height;
    // The rows are unchanged since the last match, so the picture is current and the costly pixel
    // loop is skipped.
    if (s.seen.size() == used && std::memcmp(s.seen.data(), bits.data(), used) == 0)
        return true;
    for (int y = 0; y < header.height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(s.image.scanLine(y));
        for (int x = 0; x < header.width; ++x)
            line[x] = shownPixel(*this, x, header.height - 1 - y);
    }
    s.seen.assign(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

// Writes the picture's changes back to the rows. It does nothing if the header no longer fits the
// picture, so rows of another size are left alone.
void Dib::pixelsFromBitmap()
{
    if (!surface_ || !pixelsUsable() || surface_->image.size() != QSize(header.width, header.height))
        return;
    Canvas& s = *surface_;
    for (int y = 0; y < header.height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(s.image.scanLine(y));
        const int up = header.height - 1 - y;
        for (int x = 0; x < header.width; ++x) {
            // A pixel that still looks the same is not rewritten. This spares the palette search,
            // and it keeps the original index where two table entries have the same colour.
            if (line[x] == shownPixel(*this, x, up))
                continue;
            writeRaw(*this, x, up, line[x]);
            // What the rows hold: a palette or 16 bits keep the nearest colour they have.
            line[x] = shownPixel(*this, x, up);
        }
    }
    // The rows now match the picture; remembering them keeps the next bitmapFromPixels from
    // copying everything again.
    const std::size_t used = static_cast<std::size_t>(rowLength()) * header.height;
    s.seen.assign(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(used));
}

// The picture belongs to the Dib and must not be kept beyond it. Rows changed later appear in it
// after the next call that synchronises the two.
const QImage* Dib::bitmap()
{
    if (!bitmapFromPixels())
        return nullptr;
    return &surface_->image;
}

// The same context is returned until releaseMemoryDC, and the Dib owns it. The picture has to
// exist before the painter, and each object made here refers to the one before it.
ui::DC* Dib::memoryDC()
{
    if (surface_ && surface_->dc)
        return surface_->dc.get();
    if (!bitmapFromPixels())
        return nullptr;
    Canvas& s = *surface_;
    s.painter = std::make_unique<QPainter>(&s.image);
    s.painterDC = std::make_unique<ui::PainterDC>(*s.painter);
    s.dc = std::make_unique<CanvasDC>(*this, *s.painterDC);
    return s.dc.get();
}

bool Dib::hasMemoryDC() const { return surface_ && surface_->dc; }

// Takes the objects apart in the reverse of the order memoryDC made them. The picture itself
// stays, so bitmap() keeps working, and with the painter gone the picture can change size again.
void Dib::releaseMemoryDC()
{
    if (!hasMemoryDC())
        return;
    Canvas& s = *surface_;
    s.dc.reset();
    s.painterDC.reset();
    s.painter->end();
    s.painter.reset();
}

// Here y counts from the top. A position outside the DIB, or a DIB without usable pixels, gives 0,
// which cannot be told from a black pixel with alpha 0.
std::uint32_t DibPixelBGRA(const Dib& dib, int x, int y)
{
    if (x < 0 || y < 0 || x >= dib.header.width || y >= dib.header.height || !dib.pixelsUsable())
        return 0;
    return readRaw(dib.header, dib.table, dib.bits.data(), x, dib.header.height - 1 - y);
}

// An independent copy: unlike Dib::bitmap it neither creates nor touches the Dib's own picture.
// The result is null when the pixels cannot be used.
QImage DibToImage(const Dib& dib)
{
    if (!dib.pixelsUsable())
        return {};
    QImage img(dib.width(), dib.height(), QImage::Format_ARGB32);
    for (int y = 0; y < dib.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < dib.width(); ++x)
            line[x] = shownPixel(dib, x, dib.height() - 1 - y);
    }
    return img;
}

// ---- object basics ----

bool IsDib(const Dib* dib) { return dib && dib->marker == Dib::kMarker; }

// On success the caller's pointer becomes null as well. A null pointer is reported as an invalid
// parameter.
int FreeDib(DibPtr& dib)
{
    if (!IsDib(dib.get()))
        return fail(ErrInvalidParameter);
    dib.reset();
    return 1;
}

const QImage* GetDibBitmap(Dib* dib)
{
    const QImage* image = IsDib(dib) ? dib->bitmap() : nullptr;
    if (!image)
        fail(ErrInvalidData);
    return image;
}

// The pointer leads straight into the row storage. Writes through it are noticed at the next
// drawing or bitmap call, which compares the rows with those last seen.
std::uint8_t* GetDibBits(Dib* dib)
{
    if (!IsDib(dib) || !dib->hasBits()) {
        fail(ErrInvalidData);
        return nullptr;
    }
    return dib->bits.data();
}

std::uint8_t* GetDibBitsAndDC(Dib* dib, ui::DC** dc)
{
    // Cleared first, so that the caller finds null in it after a failure.
    if (dc)
        *dc = nullptr;
    if (!IsDib(dib) || !dib->hasBits()) {
        fail(ErrInvalidData);
        return nullptr;
    }
    // A context that cannot be made leaves null here while the rows are still returned, so callers
    // must test both results.
    if (dc)
        *dc = dib->memoryDC();
    return dib->bits.data();
}

ui::DC* GetDibMemoryDC(Dib* dib)
{
    ui::DC* dc = IsDib(dib) ? dib->memoryDC() : nullptr;
    if (!dc)
        fail(ErrInvalidData);
    return dc;
}

// Releasing when no context exists counts as a failure, unlike the method underneath, which simply
// returns.
int ReleaseDibDC(Dib* dib)
{
    if (!IsDib(dib) || !dib->hasMemoryDC())
        return fail(ErrInvalidData);
    dib->releaseMemoryDC();
    return 1;
}

// Copies into the target's top-left corner. Failure returns 0 without setting an error code; a
// width or height of 0 succeeds and copies nothing.
int CopyDibRectInto(const Dib& src, int x, int y, int width, int height, Dib* target)
{
    if (!IsDib(target) || !target->pixelsUsable() || !src.pixelsUsable() || width > 65535 || width < 0 || height < 0
        || x < 0 || y < 0 || x >= src.width() || y >= src.height())
        return 0;
    // The smallest of the three limits wins: width 20 at x = 90 in a source 100 wide, with a
    // target 50 wide, copies 10 columns.
    const int w = std::min({width, src.width() - x, target->width()});
    const int h = std::min({height, src.height() - y, target->height()});
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            writeRaw(*target, col, target->height() - 1 - row, DibPixelBGRA(src, x + col, y + row));
    return 1;
}

// Unlike CopyDibRectInto, x and y are a place in the target and may be negative. Source pixels
// replace target pixels without blending.
int DrawDibInto(const Dib& src, int x, int y, Dib* target)
{
    if (!IsDib(target) || !target->pixelsUsable() || !src.pixelsUsable())
        return 0;
    // Drawn into itself, a pixel written may be one still to be read: read a copy.
    Dib copy;
    const Dib* from = &src;
    if (from == target) {
        copy.header = src.header;
        copy.table = src.table;
        copy.bits = src.bits;
        from = &copy;
    }
    for (int row = 0; row < src.height(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target->height())
            continue;
        for (int col = 0; col < src.width(); ++col) {
            // With x = -2 source columns 0 and 1 fall outside and column 2 lands in target column
            // 0.
            const int tx = x + col;
            if (tx >= 0 && tx < target->width())
                writeRaw(*target, tx, target->height() - 1 - ty, DibPixelBGRA(*from, col, row));
        }
    }
    return 1;
}

// ---- creation ----

DibPtr CreateDib(const DibContext& ctx, int width, int height, std::uint32_t bitFlags)
{
    // The low byte holds the depth. Bits 24 and 25 set together ask for the screen's depth
    // instead, and bit 30 asks for opaque pixels in a 32-bit DIB.
    int bits = static_cast<int>(bitFlags & 0xFF);
    if ((bitFlags & (3u << 24)) == (3u << 24))
        bits = 31;
    bits = resolveBits(bits, ctx);
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || !validBitCount(bits)) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    DibPtr d = newDib(width, height, bits, true);
    if (!d)
        return nullptr;
    // Fresh rows are zero, which means fully transparent at 32 bits. Such rows have no padding, so
    // every fourth byte starting at 3 is an alpha byte.
    if (bits == 32 && (bitFlags & (1u << 30)))
        for (std::size_t i = 3; i < d->bits.size(); i += 4)
            d->bits[i] = 255;
    return d;
}

DibPtr DibFromBitmap(const DibContext&, const QImage& bitmap, bool withPixels)
{
    if (bitmap.isNull()) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    if (bitmap.width() > 65535 || bitmap.height() > 65535) {
        fail(ErrInvalidData);
        return nullptr;
    }
    // The depth follows the image's own format, so indexed images keep their indices; formats not
    // named here become 32-bit.
    int bits = 32;
    switch (bitmap.format()) {
    case QImage::Format_Mono: case QImage::Format_MonoLSB: bits = 1; break;
    case QImage::Format_Indexed8: bits = 8; break;
    case QImage::Format_RGB16: bits = 16; break;
    case QImage::Format_RGB888: case QImage::Format_BGR888: bits = 24; break;
    default: bits = 32; break;
    }
    DibPtr d = newDib(bitmap.width(), bitmap.height(), bits, withPixels);
    if (!d)
        return nullptr;
    // These pixels have six green bits. Without the masks they would be read as the plain 16-bit
    // layout with five.
    if (bits == 16) {
        d->header.compression = BI_BITFIELDS;
        d->table = {0xF800, 0x07E0, 0x001F};
    }
    // Header-only use: an indexed DIB loses its default table, as its colours were not read from
    // the image, while the 16-bit masks stay.
    if (!withPixels) {
        if (bits <= 8)
            d->table.clear();
        return d;
    }
    if (bits <= 8) {
        // Only colours that fit the table are taken. An image without a colour table leaves the
        // default one in place.
        const QList<QRgb> ct = bitmap.colorTable();
        for (int i = 0; i < std::min<int>(ct.size(), static_cast<int>(d->table.size())); ++i)
            d->table[i] = ct[i] & 0xFFFFFF;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                // Indices are copied as they are instead of being matched by colour, so equal
                // entries remain distinct. Reading them through pixelIndex also covers both bit
                // orders of one-bit images, and setting single bits works because the rows start
                // as zero.
                const int idx = bitmap.pixelIndex(x, y);
                std::uint8_t* p = d->rowFromTop(y);
                if (bits == 8)
                    p[x] = static_cast<std::uint8_t>(idx);
                else if (idx)
                    p[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        return d;
    }
    const QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            writeRaw(*d, x, d->height() - 1 - y, line[x]);
    }
    return d;
}

DibPtr DibFromBitmapRect(const DibContext& ctx, const QImage& bitmap, int x, int y, int width, int height, int bitCount)
{
    // The whole image is converted first and the part is cut out of it, so memory for both is
    // needed for a while.
    DibPtr whole = DibFromBitmap(ctx, bitmap, true);
    if (!whole)
        return nullptr;
    // A negative depth means the image's own.
    if (bitCount < 0)
        bitCount = whole->header.bitCount;
    DibPtr part = CreateDib(ctx, width, height, static_cast<std::uint32_t>(bitCount));
    if (!part)
        return nullptr;
    // Must come before the copy, since writeRaw looks colours up in the target's table. With the
    // same table they are found exactly; with the default one they would move to the nearest
    // entry.
    if (bitCount == whole->header.bitCount && bitCount <= 8)
        part->table = whole->table;
    if (!CopyDibRectInto(*whole, x, y, width, height, part.get())) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    return part;
}

DibPtr DibFromIcon(const DibContext& ctx, const QImage& color, const QImage& mask, bool withPixels, ColorRef colour)
{
    DibPtr d = DibFromBitmap(ctx, color, withPixels);
    // Without pixels there is nothing to mask, so the header alone is returned.
    if (!d || !withPixels)
        return d;
    // A mask of another size is ignored and the picture is returned unmasked.
    if (!mask.isNull() && mask.size() == color.size()) {
        const int rl = DibRowLength(d->width(), 1);
        // One bit per pixel in bottom-up rows, padded like those of a DIB: width 48 takes 8 bytes
        // a row. Mask pixels with a grey of 128 or more set their bit.
        std::vector<std::uint8_t> m(static_cast<std::size_t>(rl) * d->height(), 0);
        const QImage mono = mask.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < d->height(); ++y)
            for (int x = 0; x < d->width(); ++x)
                if (qGray(mono.pixel(x, y)) >= 128)
                    m[static_cast<std::size_t>(d->height() - 1 - y) * rl + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        ApplyDibMask(*d, m, colour);
    }
    return d;
}

// ---- loading ----

namespace {

// Conversion and post-processing shared by the packed-DIB and PNG paths.
DibPtr finishLoad(const DibContext& ctx, const BitmapInfoHeader& src, const std::vector<std::uint32_t>& srcTable,
                  const std::uint8_t* rows, const std::uint8_t* maskRows, bool icon, std::uint32_t flags)
{
    const int fullHeight = src.height;
    // An icon's header counts colour rows and mask rows together: 32 by 64 describes a picture of
    // 32 by 32.
    const int height = icon ? fullHeight / 2 : fullHeight;
    int target = src.bitCount;
    bool convert = false;
    // An explicit depth in bits 16 to 20 comes first. Otherwise a request for transparency, greys
    // or compositing, or LD_NEW, takes the screen's depth, and with none of them the source depth
    // is kept.
    if (flags & LD_CONVERT) {
        target = resolveBits(static_cast<int>((flags >> 16) & 31), ctx);
        convert = target != src.bitCount;
    } else if (flags & (LD_TRANSP_MASK | LD_SYSCOLORS | LD_COMPOSITE | LD_NEW)) {
        target = ctx.screenBits;
        convert = target != src.bitCount;
    }
    if (!validBitCount(target)) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    // Compressed rows are not decoded here, so they can be neither converted nor cut to half
    // height.
    if (!plainOrBitfields(src) && (convert || icon)) {
        fail(ErrBadFormat);
        return nullptr;
    }
    auto d = std::make_unique<Dib>();
    d->header = src;
    d->header.size = 40;
    d->header.height = height;
    // Compressed data is carried over untouched with its table, and the function ends before any
    // of the pixel work. The caller must have checked that sizeImage bytes are present.
    if (!plainOrBitfields(src)) {
        d->table = srcTable;
        d->bits.assign(rows, rows + src.sizeImage);
        return d;
    }
    // After a conversion the rows are plain and the table is a full default one, so the source's
    // compression and used-colour count no longer apply.
    if (convert) {
        d->header.bitCount = static_cast<std::uint16_t>(target);
        d->header.compression = BI_RGB;
        d->header.clrUsed = 0;
        d->table = target <= 8 ? makeTable(target) : std::vector<std::uint32_t>{};
    } else {
        d->table = srcTable;
    }
    // The source's stored size is not relied on, as it may count an icon's mask too; it is worked
    // out again for the final depth and height.
    if (!imageSize(d->header.width, height, d->header.bitCount, d->header.sizeImage)) {
        fail(ErrInvalidData);
        return nullptr;
    }
    if (!allocRows(*d))
        return nullptr;
    if (!convert) {
        // Depth and width are unchanged, so source and target rows have the same length and can be
        // copied in one block.
        std::memcpy(d->bits.data(), rows, d->bits.size());
    } else {
        // Both sides count rows from the bottom, so y needs no flipping.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < src.width; ++x)
                writeRaw(*d, x, y, readRaw(src, srcTable, rows, x, y));
    }
    // post-processing
    if (flags & LD_SYSCOLORS)
        ReplaceStandardGreys(*d);
    // A two-bit field: corner colour, text colour, or both bits set for the mask. It is handled
    // after the greys and before compositing, and each step sees the result of the one before.
    const std::uint32_t transp = flags & LD_TRANSP_MASK;
    const ColorRef bk = ctx.background & 0xFFFFFF;
    if (transp == LD_TRANSP_CORNER || transp == LD_TRANSP_TEXT) {
        ColorRef from;
        if (transp == LD_TRANSP_TEXT)
            from = ctx.textColor & 0xFFFFFF;
        else if (d->header.bitCount <= 8)
            from = IndexColor(d->rowFromTop(0)[0] >> (8 - d->header.bitCount));
        else
            from = GetDibCornerColor(*d) & 0xFFFFFF;
        // Pixels converted from a palette have alpha 0 throughout, so the replacement is told by
        // this extra flag that the source had no alpha of its own.
        if (d->header.bitCount == 32 && src.bitCount <= 8)
            from |= CLR_OPAQUE_OTHERS;
        ReplaceDibColor(*d, from, bk);
    } else if (transp == LD_TRANSP_MASK && maskRows) {
        ApplyDibMask(*d, std::span<const std::uint8_t>(maskRows, static_cast<std::size_t>(DibRowLength(src.width, 1)) * height), bk);
    }
    // Only 32-bit pixels carry an alpha to blend with, so other depths skip this step.
    if ((flags & LD_COMPOSITE) && d->header.bitCount == 32)
        CompositeDibOnColor(*d, bk);
    return d;
}

DibPtr loadPacked(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags, const DibModule* module,
                  bool afterHotSpot = false)
{
    // Shorter than a header is no data; what follows the header is checked against it.
    if (data.size() < 40) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    // 0 is a plain bitmap, 1 an icon image and 2 a cursor image, matching kindOfType. Groups, kind
    // 3, are sent to loadGroup by LoadDib.
    const std::uint32_t kind = (flags >> LD_KIND_SHIFT) & 3;
    BitmapInfoHeader h;
    if (!parseHeader(data, h)) {
        // A cursor image: its hot spot comes first. Tried once, the kind and the caller's flags kept.
        if (kind == 2 && !afterHotSpot)
            return loadPacked(ctx, data.subspan(4), flags, module, true);
        fail(ErrBadFormat);
        return nullptr;
    }
    // A header with no depth is treated as 32-bit from here on.
    if (h.bitCount == 0)
        h.bitCount = 32;
    // An unusual depth passes only when the rows are compressed, because those are kept without
    // being read.
    if (!validBitCount(h.bitCount) && plainOrBitfields(h)) {
        fail(ErrBadFormat);
        return nullptr;
    }
    // The table starts right after the header, whose length is the one it states. With 40 bytes
    // and a full 8-bit table the pixels begin at 40 + 256 * 4 = 1064.
    const std::size_t entries = static_cast<std::size_t>(DibTableEntries(h));
    const std::size_t tableAt = h.size;
    const std::size_t pixelsAt = tableAt + entries * 4;
    if (pixelsAt > data.size()) {
        fail(ErrBadFormat);
        return nullptr;
    }
    std::vector<std::uint32_t> table(entries);
    for (std::size_t i = 0; i < entries; ++i)
        table[i] = rd32(data, tableAt + i * 4);
    // Counted for the header's full height, which for an icon is twice the visible one.
    const std::size_t colourSize = static_cast<std::size_t>(DibRowLength(h.width, h.bitCount)) * h.height;
    bool icon = false;
    const std::uint8_t* maskRows = nullptr;
    // Plain rows are measured from the dimensions; for compressed ones the header's own figure is
    // the only measure.
    const std::size_t need = plainOrBitfields(h) ? colourSize : h.sizeImage;
    if (need == 0 || pixelsAt + need > data.size()) {
        // An icon image holds its colour rows for half the height, then the mask.
        if (!(kind != 0 && h.compression == BI_RGB && h.height % 2 == 0)) {
            fail(ErrBadFormat);
            return nullptr;
        }
    }
    if (kind != 0 && h.compression == BI_RGB) {
        const std::size_t maskSize = static_cast<std::size_t>(DibRowLength(h.width, 1)) * h.height;
        // An icon's stored size covers half the colour rows plus half the mask rows, hence the
        // doubling. For 32 by 64 at 8 bits: 2048 + 256 = 2 * 1152.
        if (h.height % 2 == 0 && colourSize + maskSize == 2ull * h.sizeImage) {
            icon = true;
            if (pixelsAt + colourSize / 2 + maskSize / 2 > data.size()) {
                fail(ErrBadFormat);
                return nullptr;
            }
            // The mask starts after the visible half of the colour rows.
            maskRows = data.data() + pixelsAt + colourSize / 2;
        } else if (pixelsAt + colourSize > data.size()) {
            fail(ErrBadFormat);
            return nullptr;
        } else if (pixelsAt + colourSize + maskSize <= data.size()) {
            // The height was not doubled, yet enough data follows for a mask; without it maskRows
            // stays null and the mask step is skipped.
            maskRows = data.data() + pixelsAt + colourSize;
        }
    }
    const std::uint8_t* rows = data.data() + pixelsAt;
    return finishLoad(ctx, h, table, rows, maskRows, icon, flags);
}

// Gives the image kind that LoadDib expects in the flags; types not listed count as plain bitmaps.
int kindOfType(int type)
{
    switch (type) {
    case RT_CURSOR: return 2;
    case RT_ICON: return 1;
    case RT_GROUP_CURSOR: case RT_GROUP_ICON: return 3;
    default: return 0;
    }
}

bool isPng(std::span<const std::uint8_t> d)
{
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return d.size() >= 8 && std::memcmp(d.data(), sig, 8) == 0;
}

DibPtr loadImageData(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags, const DibModule* module)
{
    if (isPng(data))
        return DibFromPngIcon(ctx, data, flags, true);
    return LoadDib(ctx, data, flags, module);
}

// Picks one entry of an icon or cursor directory and loads the image it names from the module. The
// directory is a 6-byte head followed by 14-byte entries.
DibPtr loadGroup(const DibContext& ctx, std::span<const std::uint8_t> d, std::uint32_t flags, const DibModule* module)
{
    if (d.size() < 6) {
        fail(ErrBadFormat);
        return nullptr;
    }
    const int type = rd16(d, 2), count = rd16(d, 4);
    // The length test covers every entry, so the reads in the lambda below stay inside the data:
    // three entries need 6 + 42 = 48 bytes.
    if (rd16(d, 0) != 0 || (type != 1 && type != 2) || count > 32 || d.size() < 6 + 14u * count) {
        fail(ErrBadFormat);
        return nullptr;
    }
    struct Entry {
        int w, h, bits, id;
    };
    // Icon entries store width and height in one byte each, cursor entries in two. A bit count of
    // 0 is taken as 1.
    auto entry = [&](int i) {
        const std::size_t at = 6 + 14u * i;
        Entry e{};
        if (type == 1) {
            e.w = d[at];
            e.h = d[at + 1];
        } else {
            e.w = rd16(d, at);
            e.h = rd16(d, at + 2);
        }
        e.bits = rd16(d, at + 6);
        if (!e.bits)
            e.bits = 1;
        e.id = rd16(d, at + 12);
        return e;
    };
    int chosen = -1;
    // Without LD_BY_SIZE the low 16 bits are the entry's position in the directory; one past the
    // end ends as not found.
    if (!(flags & LD_BY_SIZE)) {
        const int idx = static_cast<int>(flags & 0xFFFF);
        if (idx < count)
            chosen = idx;
    } else {
        // The depth field doubles as a filter: 1 to 28 match that depth exactly, 0 matches 32, and
        // 29 to 31 accept any.
        const int filter = static_cast<int>((flags >> 16) & 31);
        // Codes 29 and 30 must not reach the conversion as depths. The first becomes 0, which
        // resolves to 32 bits; the second drops the explicit conversion. 31 stays and later means
        // the screen's depth.
        if (filter == 29)
            flags &= ~(31u << 16);
        else if (filter == 30)
            flags &= ~LD_CONVERT;
        const int wantBits = filter == 0 ? 32 : filter;
        const std::uint32_t want = flags & 0xFFFF;
        long bestArea = -1;
        int bestBits = 0;
        for (int i = 0; i < count; ++i) {
            const Entry e = entry(i);
            if (filter < 29 && e.bits != wantBits)
                continue;
            if (want == LD_LARGEST) {
                // A size byte of 0 stands for 256, so such an entry counts as 65536 pixels and
                // beats 48 by 48. Between equal areas the deeper one wins.
                const long area = long(e.w ? e.w : 256) * (e.h ? e.h : 256);
                if (area > bestArea || (area == bestArea && e.bits > bestBits)) {
                    chosen = i;
                    bestArea = area;
                    bestBits = e.bits;
                }
            } else if ((e.h & 0xFF) == int((want >> 8) & 0xFF) && (e.w & 0xFF) == int(want & 0xFF)) {
                // The wanted width is in the low byte and the height in the next, so 0x2010 asks
                // for 16 by 32. Of several matches the deepest is taken, and the later one if
                // depths are equal.
                if (chosen < 0 || e.bits >= bestBits) {
                    chosen = i;
                    bestBits = e.bits;
                }
            }
        }
    }
    if (chosen < 0) {
        fail(ErrNotFound);
        return nullptr;
    }
    // The directory holds only ids, so without a module the images cannot be found.
    if (!module) {
        fail(ErrNotFound);
        return nullptr;
    }
    const int imageType = type == 1 ? RT_ICON : RT_CURSOR;
    auto it = module->resources.find({imageType, entry(chosen).id});
    if (it == module->resources.end()) {
        fail(ErrNotFound);
        return nullptr;
    }
    // The low 16 bits and LD_BY_SIZE have served to choose the entry and are cleared; the kind
    // changes from group to single image.
    const std::uint32_t imageFlags = (flags & ~(3u << LD_KIND_SHIFT) & ~LD_BY_SIZE & ~0xFFFFu)
        | (static_cast<std::uint32_t>(kindOfType(imageType)) << LD_KIND_SHIFT);
    // No module is passed on: the kind is now 1 or 2, so the load cannot lead back into a group.
    return loadImageData(ctx, it->second, imageFlags, nullptr);
}

} // namespace

DibPtr LoadDib(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags, const DibModule* module)
{
    if (data.empty()) {
        fail(ErrInvalidParameter);
        return nullptr;
    }
    // Kind 3 is a directory and needs the module to find its images; the other kinds hold the
    // picture itself.
    if (((flags >> LD_KIND_SHIFT) & 3) == 3)
        return loadGroup(ctx, data, flags, module);
    return loadPacked(ctx, data, flags, module);
}

namespace {
// A found resource's data: the resource type decides the kind of image, PNG icons go their own way.
template <class Mapa, class Klic>
DibPtr loadResource(const DibContext& ctx, const DibModule& module, const Mapa& mapa, const Klic& klic, int type,
                    std::uint32_t flags)
{
    auto it = mapa.find(klic);
    if (it == mapa.end()) {
        fail(ErrNotFound);
        return nullptr;
    }
    // The predefined types settle the kind and override the caller's bits. For other types the
    // caller's choice stands.
    if (type < 16)
        flags = (flags & ~(3u << LD_KIND_SHIFT)) | (static_cast<std::uint32_t>(kindOfType(type)) << LD_KIND_SHIFT);
    // Checked before LoadDib, which would read the PNG signature as a bitmap header.
    if (isPng(it->second))
        return DibFromPngIcon(ctx, it->second, flags, true);
    return LoadDib(ctx, it->second, flags, &module);
}
} // namespace

DibPtr LoadDibResourceW(const DibContext& ctx, const DibModule& module, int id, int type, std::uint32_t flags)
{
    return loadResource(ctx, module, module.resources, std::make_pair(type, id), type, flags);
}

DibPtr LoadDibResourceW(const DibContext& ctx, const DibModule& module, const std::wstring& name, int type,
                        std::uint32_t flags)
{
    return loadResource(ctx, module, module.named, std::make_pair(type, name), type, flags);
}

DibPtr LoadDibResourceA(const DibContext& ctx, const DibModule& module, const std::string& name, int type,
                        std::uint32_t flags)
{
    // A narrow name is code page 1250 text, as every narrow text of the library.
    return LoadDibResourceW(ctx, module, os::fromCp1250(name), type, flags);
}

DibPtr DibFromPngIcon(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags, bool withPixels)
{
    static const std::uint8_t ihdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The first 24 bytes are the signature, the head of the IHDR chunk with its fixed length of
    // 13, and width and height. Once they are checked, the size can be read without decoding.
    if (data.size() < 24 || !isPng(data) || std::memcmp(data.data() + 8, ihdr, 8) != 0) {
        fail(ErrBadFormat);
        return nullptr;
    }
    // PNG numbers are stored high byte first, unlike those of bitmaps, so rd32 cannot be used.
    auto be32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w < 1 || w > 65535 || h < 1 || h > 65535) {
        fail(ErrBadFormat);
        return nullptr;
    }
    // Describes the PNG without decoding it: the compression field says PNG and the image size is
    // that of the whole data.
    if (!withPixels) {
        auto d = std::make_unique<Dib>();
        d->header.width = static_cast<std::int32_t>(w);
        d->header.height = static_cast<std::int32_t>(h);
        d->header.bitCount = 32;
        d->header.compression = BI_PNG;
        d->header.sizeImage = static_cast<std::uint32_t>(data.size());
        return d;
    }
    // Tested before decoding to bound the memory used: 4096 by 4096 is exactly the limit and
    // passes, one row more does not.
    if (std::uint64_t(w) * h > 16u * 1024 * 1024) {
        fail(ErrInvalidData);
        return nullptr;
    }
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buf(&bytes);
    QImageReader reader(&buf, "png");
    QImage img = reader.read();
    // The buffers below are sized from the header's width and height, so a decoded image of
    // another size would not fit them.
    if (img.isNull() || img.width() != int(w) || img.height() != int(h)) {
        fail(ErrInvalidData);
        return nullptr;
    }
    img = img.convertToFormat(QImage::Format_ARGB32);
    BitmapInfoHeader src;
    src.width = static_cast<std::int32_t>(w);
    src.height = static_cast<std::int32_t>(h);
    src.bitCount = 32;
    // The picture is rebuilt as bottom-up 32-bit rows, the form finishLoad takes, with a one-bit
    // mask marking the fully transparent pixels.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(DibRowLength(src.width, 1)) * h, 0);
    for (int y = 0; y < int(h); ++y) {
        const int up = int(h) - 1 - y;
        std::memcpy(rows.data() + static_cast<std::size_t>(up) * w * 4, img.constScanLine(y), w * 4);
        const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < int(w); ++x)
            if ((line[x] >> 24) == 0)
                mask[static_cast<std::size_t>(up) * DibRowLength(src.width, 1) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    const bool maskMode = (flags & LD_TRANSP_MASK) == LD_TRANSP_MASK;
    // Only the mask mode is applied here, after the load; corner and text colour are the load's.
    const std::uint32_t laden = maskMode ? (flags & ~LD_TRANSP_MASK) : flags;
    // LD_NEW makes the result take the screen's depth unless the flags name another. No mask rows
    // are passed, so the mask has to be applied afterwards.
    DibPtr d = finishLoad(ctx, src, {}, rows.data(), nullptr, false, laden | LD_NEW);
    if (d && maskMode)
        ApplyDibMask(*d, mask, ctx.background & 0xFFFFFF);
    return d;
}

namespace {
// A bitmap file of plain rows holds them all: a reader that makes up the missing ones
// would turn a few damaged bytes into a picture of any size the header claims.
bool bitmapFileRowsPresent(const std::filesystem::path& file, QSize size)
{
    std::ifstream in(file, std::ios::binary);
    // 34 bytes reach just past the compression field. A shorter file gives a shorter span, and the
    // length tests below go by that.
    std::array<std::uint8_t, 34> h{};
    in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()));
    const std::span<const std::uint8_t> d(h.data(), static_cast<std::size_t>(in.gcount()));
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return true; // not a bitmap file: its reader decides
    // The rows of the picture as the reader sees it (a top-down one's height as its count of
    // rows), at the header's bit count.
    const std::uint32_t offset = rd32(d, 10), infoSize = rd32(d, 14);
    // The old 12-byte info header has its bit count at offset 24; longer ones have it at 28 and
    // the compression at 30.
    int bits = rd16(d, 24);
    if (infoSize != 12) {
        if (d.size() < 34)
            return false;
        bits = rd16(d, 28);
        // Run-length rows may be shorter than the picture; any other kind is taken as rows.
        const std::uint32_t compression = rd32(d, 30);
        if (compression == BI_RLE8 || compression == BI_RLE4)
            return true;
    }
    // Keeps a damaged bit count from distorting the estimate: 0 counts as 1 and anything above 32
    // as 32.
    bits = std::clamp(bits, 1, 32);
    std::error_code ec;
    const std::uintmax_t have = std::filesystem::file_size(file, ec);
    const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(size.width())),
                        height = static_cast<std::uint64_t>(std::llabs(size.height()));
    // For 100 by 50 at 24 bits a row takes 300 bytes, so with an offset of 54 the file needs at
    // least 15054.
    const std::uint64_t need = offset + (static_cast<std::uint64_t>(bits) * width + 31) / 32 * 4 * height;
    return !ec && have >= need;
}
} // namespace

DibPtr LoadDibFileW(const DibContext& ctx, const std::filesystem::path& file, std::uint32_t flags)
{
    QImageReader reader(QString::fromStdString(os::utf8FromPath(file)));
    // The kinds of picture the library reads; a bitmap file with its rows missing is damaged.
    const QByteArray kind = reader.format();
    const QSize size = reader.size();
    if ((kind != "bmp" && kind != "ico" && kind != "png")
        || (kind == "bmp" && !bitmapFileRowsPresent(file, size))) {
        fail(ErrBadFormat);
        return nullptr;
    }
    // Checked before reading, so that a header claiming a huge picture does not get it decoded.
    if (size.isValid() && (size.width() > 65535 || size.height() > 65535)) {
        fail(ErrBadFormat);
        return nullptr;
    }
    QImage img = reader.read();
    if (img.isNull()) {
        fail(ErrBadFormat);
        return nullptr;
    }
    // Whatever the file's depth, the DIB made from it is 32-bit; another depth has to be asked for
    // through the flags.
    img = img.convertToFormat(QImage::Format_ARGB32);
    DibPtr d = DibFromBitmap(ctx, img, true);
    if (!d)
        return nullptr;
    if (!flags)
        return d;
    // Flags are honoured by packing the DIB and sending it through the normal load. The kind bits
    // are cleared so that it is read as a plain bitmap, not as an icon with a mask.
    const std::vector<std::uint8_t> packed = PackDib(*d);
    return LoadDib(ctx, packed, flags & ~(3u << LD_KIND_SHIFT));
}

// ---- files and queries ----

std::vector<std::uint8_t> PackDib(const Dib& dib)
{
    // The layout is the one loadPacked reads: header, table, rows. The header is written as 40
    // bytes whatever size the DIB's own header states, and the table follows directly.
    std::vector<std::uint8_t> v;
    const BitmapInfoHeader& h = dib.header;
    put32(v, 40);
    put32(v, static_cast<std::uint32_t>(h.width));
    put32(v, static_cast<std::uint32_t>(h.height));
    put16(v, h.planes);
    put16(v, h.bitCount);
    put32(v, h.compression);
    put32(v, h.sizeImage);
    put32(v, static_cast<std::uint32_t>(h.xPelsPerMeter));
    put32(v, static_cast<std::uint32_t>(h.yPelsPerMeter));
    put32(v, h.clrUsed);
    put32(v, h.clrImportant);
    // A table shorter than the header implies is written as far as it goes; DibFileBytes refuses
    // such a DIB beforehand.
    const int entries = std::min<int>(DibTableEntries(h), static_cast<int>(dib.table.size()));
    for (int i = 0; i < entries; ++i)
        put32(v, dib.table[i]);
    v.insert(v.end(), dib.bits.begin(), dib.bits.end());
    return v;
}

std::vector<std::uint8_t> DibFileBytes(const Dib& dib)
{
    const BitmapInfoHeader& h = dib.header;
    if (h.width < 1 || h.width > 65535 || h.height < 1 || h.height > 65535)
        return {};
    // Plain rows are measured from the dimensions, so a stale sizeImage does not matter for them.
    // An empty result tells the caller that the DIB cannot be saved.
    const std::size_t image = plainOrBitfields(h) ? static_cast<std::size_t>(dib.rowLength()) * h.height : h.sizeImage;
    if (image == 0 || dib.bits.size() < image)
        return {};
    const int entries = DibTableEntries(h);
    if (static_cast<int>(dib.table.size()) < entries)
        return {};
    // The pixel offset in the file head depends on this. A full 8-bit table gives 40 + 1024 =
    // 1064, so the rows start at 1078.
    const std::uint32_t headerPart = 40 + 4u * entries;
    std::vector<std::uint8_t> v{'B', 'M'};
    put32(v, static_cast<std::uint32_t>(14 + headerPart + image));
    put16(v, 0);
    put16(v, 0);
    put32(v, 14 + headerPart);
    std::vector<std::uint8_t> packed = PackDib(dib);
    // Only header and table are taken from the packed form. The rows are added separately, cut to
    // the exact image size, since the DIB may hold extra bytes.
    v.insert(v.end(), packed.begin(), packed.begin() + headerPart);
    v.insert(v.end(), dib.bits.begin(), dib.bits.begin() + static_cast<std::ptrdiff_t>(image));
    return v;
}

int SaveDibFileW(const Dib& dib, const std::filesystem::path& file, bool overwrite)
{
    // The bytes are built before the disk is touched, so a DIB that cannot be saved has no effect
    // on an existing file.
    const std::vector<std::uint8_t> bytes = DibFileBytes(dib);
    if (bytes.empty())
        return fail(ErrInvalidParameter);
    // Written where writing into the file would write: the file a symbolic link names (the
    // link stays a link).
    const std::filesystem::path target = os::linkTarget(file);
    std::error_code ec;
    const auto st = std::filesystem::status(target, ec);
    const bool exists = std::filesystem::exists(st);
    if (exists) {
        if (!overwrite)
            return fail(80); // file exists
        if (!std::filesystem::is_regular_file(st))
            return fail(ErrAccessDenied); // never a device or a folder
        // Only where writing into the file may be: a file marked read-only stays.
        if (!os::whyNotReplaceable(target, "obrázek").empty())
            return fail(ErrAccessDenied);
    }
    // A file of this save alone beside the target (a fixed name could be the user's own
    // file), with the old file's permissions, renamed over it: a failed write leaves the
    // old file.
    os::SaveTemporary tmp(target, os::temporaryModeFor(target));
    if (!tmp.made())
        return fail(tmp.error() == ENOSPC || tmp.error() == EDQUOT ? 112u : std::uint32_t(ErrAccessDenied));
    // Done before the rename, so the new file does not appear under its name with other
    // permissions.
    if (exists)
        os::takePermissionsOf(target, tmp.path());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data or be interrupted by a signal, so the loop goes on
        // from what was really written.
        const ssize_t n = ::write(tmp.descriptor(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(112); // disk full
        done += static_cast<std::size_t>(n);
    }
    // The temporary file lies beside the target, so the rename replaces the old file in one step.
    if (::rename(tmp.path().c_str(), target.c_str()) != 0)
        return fail(ErrAccessDenied);
    // Called only once the file has its final name; the failing exits above leave without it.
    tmp.placed();
    return 1;
}

// The narrow name is UTF-8 here, unlike the code page 1250 names of resources.
int SaveDibFileA(const Dib& dib, const std::string& fileUtf8, bool overwrite)
{
    return SaveDibFileW(dib, os::pathFromUtf8(fileUtf8), overwrite);
}

int SaveBitmapFileW(const QImage& bitmap, const std::filesystem::path& file, bool overwrite)
{
    DibPtr d = DibFromBitmap(DibContext{}, bitmap, true);
    // If the conversion fails, its error code is already set and 0 is returned.
    return d ? SaveDibFileW(*d, file, overwrite) : 0;
}

int SaveBitmapFileA(const QImage& bitmap, const std::string& fileUtf8, bool overwrite)
{
    return SaveBitmapFileW(bitmap, os::pathFromUtf8(fileUtf8), overwrite);
}

// The top-left pixel, with red and blue swapped from the row order into that of a ColorRef.
// 0x80000000 means that no colour could be read; 16-bit DIBs get it too.
ColorRef GetDibCornerColor(const Dib& dib)
{
    if (!dib.pixelsUsable())
        return 0x80000000u;
    const std::uint8_t* p = dib.rowFromTop(0);
    const int bc = dib.header.bitCount;
    if (bc == 32)
        return swapRB(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    if (bc == 24)
        return swapRB(p[0] | (p[1] << 8) | (p[2] << 16));
    if (bc >= 1 && bc <= 8) {
        // The first pixel is in the highest bits of the first byte: 0x80 in a one-bit DIB gives
        // index 1.
        const int idx = p[0] >> (8 - bc);
        return idx < static_cast<int>(dib.table.size()) ? swapRB(dib.table[idx]) : 0x80000000u;
    }
    return 0x80000000u;
}

int GetBitmapHeader(const QImage& bitmap, BitmapInfoHeader* out)
{
    if (!out)
        return 0;
    *out = BitmapInfoHeader{};
    // Only the header is wanted, so no rows are allocated; the empty context serves because
    // DibFromBitmap does not use it.
    DibPtr d = DibFromBitmap(DibContext{}, bitmap, false);
    if (!d) {
        *out = BitmapInfoHeader{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return 0;
    }
    *out = d->header;
    return 1;
}

int GetBitmapSize(const QImage& bitmap, int* width, int* height, int* bitCount)
{
    // Each output pointer may be null. On failure the others receive 0.
    BitmapInfoHeader h;
    const int ok = GetBitmapHeader(bitmap, &h);
    if (width)
        *width = ok ? h.width : 0;
    if (height)
        *height = ok ? h.height : 0;
    if (bitCount)
        *bitCount = ok ? h.bitCount : 0;
    return ok;
}

int GetBitmapSizeEx(const QImage& bitmap, QSize* size, int* bitCount)
{
    int width = 0, height = 0;
    const int ok = GetBitmapSize(bitmap, &width, &height, bitCount);
    if (size)
        *size = QSize(width, height);
    return ok;
}

QImage BitmapFromDib(const DibContext& ctx, const Dib& dib, std::uint32_t loadFlags)
{
    const BitmapInfoHeader& h = dib.header;
    // A compressed DIB must state its data size, since it cannot be worked out from the
    // dimensions.
    if (h.width < 1 || h.width > 65535 || h.height < 1 || h.height > 65535 || h.bitCount > 32
        || (!plainOrBitfields(h) && !h.sizeImage)) {
        fail(ErrBadFormat);
        return {};
    }
    if (loadFlags & (LD_CONVERT | LD_TRANSP_MASK | LD_SYSCOLORS | LD_COMPOSITE)) {
        // The picture will be 32-bit in any case, so a requested depth of 31 is kept and any other
        // is replaced by 0, which resolves to 32.
        if (loadFlags & LD_CONVERT)
            loadFlags = (loadFlags & ~(31u << 16)) | (((loadFlags >> 16) & 31) == 31 ? LoadBits(31) : LoadBits(0));
        // Works on a packed copy, so the caller's DIB is not changed. The kind bits are cleared to
        // have it read as a plain bitmap.
        DibPtr conv = LoadDib(ctx, PackDib(dib), (loadFlags | LD_NEW) & ~(3u << LD_KIND_SHIFT));
        return conv ? DibToImage(*conv) : QImage{};
    }
    QImage image = DibToImage(dib);
    // Pixels missing, cut short or compressed: no bitmap, and the failure says so.
    if (image.isNull())
        fail(ErrInvalidData);
    return image;
}

} // namespace w32u
