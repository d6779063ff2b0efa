// Device-independent bitmaps: the library's DIB object, its creation, the loader of packed
// DIBs, icon and cursor images and icon groups (PNG images too), the bitmap-file writer and
// a few queries; and the pixel operations on them.
//
// A DIB object is a typed, owned object (never recognised by probing memory): the prefix
// (bitmap, pixels, memory device context, marker), the 40-byte information header with its
// colour table, and the pixel rows, bottom-up, padded to 32 bits.
// Bitmap "handles" of this platform are QImages.
#pragma once

#include "_Spolecny/win32util/Win32Util.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace w32u {

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5;

struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// Row length in bytes: bit count (15 counted as 16) x width, padded to 32 bits.
int DibRowLength(int width, int bitCount);
// Entries of the colour table of a header (1-8 bits: palette; 16/32 bit fields: 3 masks).
int DibTableEntries(const BitmapInfoHeader& h);
// Pixels stored as they are (BI_RGB or BI_BITFIELDS), not compressed.
inline bool plainOrBitfields(const BitmapInfoHeader& h) { return h.compression == BI_RGB || h.compression == BI_BITFIELDS; }

class Dib {
public:
    static constexpr std::uint32_t kMarker = 0x12345678;
    Dib();
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib();

    BitmapInfoHeader header;
    std::vector<std::uint32_t> table;  // blue, green, red, reserved; or the 3 masks
    std::vector<std::uint8_t> bits;    // empty: a header-only object
    std::uint32_t marker = kMarker;

    bool hasBits() const { return !bits.empty(); }
    int width() const { return header.width; }
    int height() const { return header.height; }
    int rowLength() const { return DibRowLength(header.width, header.bitCount); }
    // Row y counted from the top.
    std::uint8_t* rowFromTop(int y) { return bits.data() + static_cast<std::size_t>(header.height - 1 - y) * rowLength(); }
    const std::uint8_t* rowFromTop(int y) const { return bits.data() + static_cast<std::size_t>(header.height - 1 - y) * rowLength(); }

    // Rows that can be read and written pixel by pixel: not compressed, a bit count the rows
    // know, and every byte of width x height at hand. A compressed DIB keeps its data as it
    // came; nothing walks it as pixels.
    bool pixelsUsable() const;

    // The DIB's own bitmap: a 32-bit picture of its pixels, top-down, brought up to date with
    // them at each request (null when the pixels are not usable). One per DIB.
    const QImage* bitmap();
    // The memory device context, made on first request, with the DIB's own bitmap selected:
    // each drawing goes into the pixels as it is made, and pixels changed between two
    // drawings are drawn over, not lost. Null when the pixels are not usable.
    ui::DC* memoryDC();
    void releaseMemoryDC();
    bool hasMemoryDC() const;

private:
    struct Canvas;
    class CanvasDC;
    // The bitmap takes changed pixels; false when the DIB cannot be drawn (any more).
    bool bitmapFromPixels();
    // Pixels the drawing changed go into the rows (in the DIB's own format).
    void pixelsFromBitmap();
    std::unique_ptr<Canvas> surface_;
};
using DibPtr = std::unique_ptr<Dib>;

// What the loader takes from "the device context" and from the system.
struct DibContext {
    ColorRef background = RGBRef(255, 255, 255);
    ColorRef textColor = RGBRef(0, 0, 0);
    int screenBits = 32;
};

// A module's resources for the loader (icon groups name their images by id).
struct DibModule {
    std::map<std::pair<int, int>, std::vector<std::uint8_t>> resources; // (type, id) -> data
    std::map<std::pair<int, std::wstring>, std::vector<std::uint8_t>> named; // (type, name) -> data
};
enum ResourceType { RT_CURSOR = 1, RT_BITMAP = 2, RT_ICON = 3, RT_GROUP_CURSOR = 12, RT_GROUP_ICON = 14 };

// Load flags.
constexpr std::uint32_t LD_INDEX_MASK = 0xFFFF, LD_LARGEST = 0xFFFF, LD_BITS_SHIFT = 16,
                        LD_KIND_SHIFT = 21, LD_KIND_ICON = 1u << 21, LD_KIND_CURSOR = 2u << 21,
                        LD_KIND_GROUP = 3u << 21, LD_TRANSP_CORNER = 1u << 24, LD_TRANSP_TEXT = 2u << 24,
                        LD_TRANSP_MASK = 3u << 24, LD_SYSCOLORS = 1u << 27, LD_COMPOSITE = 1u << 28,
                        LD_NEW = 1u << 29, LD_CONVERT = 1u << 30, LD_BY_SIZE = 1u << 31;
constexpr std::uint32_t LoadBits(int bits) { return static_cast<std::uint32_t>(bits & 31) << 16; }

// ---- object basics ----
bool IsDib(const Dib* dib);
int FreeDib(DibPtr& dib);
// The DIB's own bitmap (see Dib::bitmap); null with error 13 without usable pixels.
const QImage* GetDibBitmap(Dib* dib);
std::uint8_t* GetDibBits(Dib* dib);
std::uint8_t* GetDibBitsAndDC(Dib* dib, ui::DC** dc);
ui::DC* GetDibMemoryDC(Dib* dib);
int ReleaseDibDC(Dib* dib);
// Both need usable pixels on both sides; 0 otherwise.
int DrawDibInto(const Dib& src, int x, int y, Dib* target);
int CopyDibRectInto(const Dib& src, int x, int y, int width, int height, Dib* target);

// ---- creation ----
DibPtr CreateDib(const DibContext& ctx, int width, int height, std::uint32_t bitFlags);
DibPtr DibFromBitmap(const DibContext& ctx, const QImage& bitmap, bool withPixels);
DibPtr DibFromBitmapRect(const DibContext& ctx, const QImage& bitmap, int x, int y, int width, int height, int bitCount);
// An icon: its colour image and its 1-bit mask (set bits: transparent), same size.
DibPtr DibFromIcon(const DibContext& ctx, const QImage& color, const QImage& mask, bool withPixels, ColorRef colour);
QImage BitmapFromDib(const DibContext& ctx, const Dib& dib, std::uint32_t loadFlags);

// ---- loading ----
// Packed DIBs, icon and cursor images and groups (kind in the flags). Always a new object.
DibPtr LoadDib(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags,
               const DibModule* module = nullptr);
DibPtr LoadDibResourceW(const DibContext& ctx, const DibModule& module, int id, int type, std::uint32_t flags);
DibPtr LoadDibResourceW(const DibContext& ctx, const DibModule& module, const std::wstring& name, int type,
                        std::uint32_t flags);
DibPtr LoadDibResourceA(const DibContext& ctx, const DibModule& module, const std::string& name, int type,
                        std::uint32_t flags);
DibPtr DibFromPngIcon(const DibContext& ctx, std::span<const std::uint8_t> data, std::uint32_t flags, bool withPixels);
// A picture file (BMP, ICO, PNG) read through Qt's image readers, as a 32-bit DIB.
DibPtr LoadDibFileW(const DibContext& ctx, const std::filesystem::path& file, std::uint32_t flags);

// ---- files and queries ----
int SaveDibFileW(const Dib& dib, const std::filesystem::path& file, bool overwrite);
int SaveDibFileA(const Dib& dib, const std::string& fileUtf8, bool overwrite);
int SaveBitmapFileW(const QImage& bitmap, const std::filesystem::path& file, bool overwrite);
// The same with the file name in UTF-8, as SaveDibFileA.
int SaveBitmapFileA(const QImage& bitmap, const std::string& fileUtf8, bool overwrite);
// The whole file a DIB is saved as ("BM" header, information header, table, pixels).
std::vector<std::uint8_t> DibFileBytes(const Dib& dib);
// A packed DIB (header, table, pixels) as it lies in memory and in resources.
std::vector<std::uint8_t> PackDib(const Dib& dib);
// The top-left pixel's colour; 0x80000000 for other bit counts and for compressed pixels.
ColorRef GetDibCornerColor(const Dib& dib);
int GetBitmapHeader(const QImage& bitmap, BitmapInfoHeader* out);
int GetBitmapSize(const QImage& bitmap, int* width, int* height, int* bitCount);
// Width and height as one size; 1, or 0 with the outs zeroed.
int GetBitmapSizeEx(const QImage& bitmap, QSize* size, int* bitCount);

// ---- pixel operations ----
// Each returns 0 without change for pixels that are not usable (a compressed DIB, rows
// shorter than the header says); the colour-table work of 1 to 8 bits needs no pixels.
constexpr std::uint32_t CLR_INDEX = 0x80000000u, CLR_OPAQUE_OTHERS = 0x40000000u;
constexpr ColorRef IndexColor(int index) { return CLR_INDEX | static_cast<std::uint32_t>(index & 0xFF); }
ColorRef SysColorForGrey(ColorRef colour);
int ReplaceStandardGreys(Dib& dib);
int TintDib(Dib& dib, ColorRef tint, ColorRef key);
int ReplaceDibColor(Dib& dib, ColorRef from, ColorRef to);
int CompositeDibOnColor(Dib& dib, ColorRef colour);
// mask: 1-bit rows padded to 32 bits, bottom-up, of the DIB's size.
int ApplyDibMask(Dib& dib, std::span<const std::uint8_t> mask, ColorRef colour);
int AlphaBlendDib(Dib& target, int x, int y, const Dib& source, int sx, int sy, int width, int height);
int StretchDibArea(Dib& target, const Dib& source, int sx, int sy, int sw, int sh, int tx, int ty, int tw, int th);
int SmoothDib(Dib& dib, int x, int y, int width, int height);
int SetDibPixel(Dib& dib, std::uint32_t value, int x, int y);

// Pixel of a DIB as blue, green, red, alpha (32-bit little-endian word); x, y from the top.
// 0 outside the DIB or for pixels that are not usable (compressed).
std::uint32_t DibPixelBGRA(const Dib& dib, int x, int y);
// The DIB as a 32-bit QImage (alpha as stored); a null image for pixels that are not usable.
QImage DibToImage(const Dib& dib);

} // namespace w32u
