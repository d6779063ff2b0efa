// Device-independent bitmaps: creation, the loader (packed DIBs, icon images, icon groups,
// PNG), the bitmap-file writer byte for byte, and every pixel operation on small images
// with exact pixel values.
#include "_Spolecny/win32util/Dib.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

using namespace w32u;

namespace {

// Packed DIB bytes: 40-byte header, table, rows (bottom-up, as given).
std::vector<std::uint8_t> packed(int w, int h, int bits, std::vector<std::uint32_t> table,
                                 std::vector<std::uint8_t> rows, std::uint32_t sizeImage = 0, std::uint32_t compression = 0)
{
    Dib d;
    d.header.width = w;
    d.header.height = h;
    d.header.bitCount = static_cast<std::uint16_t>(bits);
    d.header.compression = compression;
    d.header.sizeImage = sizeImage;
    d.header.clrUsed = static_cast<std::uint32_t>(table.size() < (1u << (bits <= 8 ? bits : 0)) ? table.size() : 0);
    d.table = std::move(table);
    d.bits = std::move(rows);
    return PackDib(d);
}

DibPtr dib32(int w, int h, std::vector<std::uint32_t> topDownBGRA)
{
    DibPtr d = CreateDib(DibContext{}, w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(d->rowFromTop(y) + x * 4, &topDownBGRA[y * w + x], 4);
    return d;
}

std::uint32_t px(const Dib& d, int x, int y) { return DibPixelBGRA(d, x, y); }

std::vector<std::uint8_t> readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path scratch(const std::string& name)
{
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util";
    std::filesystem::create_directories(dir);
    return dir / os::pathFromUtf8(name);
}

} // namespace

TEST(DibCreate, SizesTablesAndErrors)
{
    DibContext ctx;
    DibPtr d = CreateDib(ctx, 3, 2, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->header.bitCount, 32);
    EXPECT_EQ(d->rowLength(), 12);
    EXPECT_EQ(d->bits.size(), 24u);
    EXPECT_EQ(d->bits[3], 0); // alpha stays 0 without bit 30

    DibPtr opaque = CreateDib(ctx, 2, 1, 1u << 30);
    EXPECT_EQ(px(*opaque, 1, 0), 0xFF000000u);

    DibPtr mono = CreateDib(ctx, 9, 1, 1);
    EXPECT_EQ(mono->rowLength(), 4);
    ASSERT_EQ(mono->table.size(), 2u);
    EXPECT_EQ(mono->table[1], 0xFFFFFFu); // last entry white below 4 bits

    DibPtr four = CreateDib(ctx, 1, 1, 4);
    ASSERT_EQ(four->table.size(), 16u);
    EXPECT_EQ(four->table[1], 0x000080u); // (0, 0, 128): blue in the low byte
    EXPECT_EQ(four->table[7], 0xC0C0C0u);
    EXPECT_EQ(four->table[12], 0xFF0000u); // red

    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {65536, 1}, {1, 70000}}) {
        SetLastErrorValue(0);
        EXPECT_FALSE(CreateDib(ctx, w, h, 32));
        EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter) << w << "x" << h;
    }
    EXPECT_EQ(DibRowLength(3, 15), DibRowLength(3, 16));
}

TEST(DibCreate, FreeDibOfNoObjectFails)
{
    DibPtr none;
    SetLastErrorValue(0);
    EXPECT_EQ(FreeDib(none), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    DibPtr d = CreateDib(DibContext{}, 1, 1, 32);
    EXPECT_EQ(FreeDib(d), 1);
    EXPECT_FALSE(d);
}

TEST(DibLoad, SixteenColoursTo32BitsWithCornerTransparency)
{
    // 2 x 2, 4 bits: top row indices 1, 2; bottom row 2, 1 (rows stored bottom-up).
    const std::vector<std::uint32_t> table{0x000000, 0x0000FF /*red*/, 0x00FF00 /*green*/};
    const auto data = packed(2, 2, 4, table, {0x21, 0, 0, 0, 0x12, 0, 0, 0});
    DibContext ctx;
    ctx.background = RGBRef(10, 20, 30);
    DibPtr d = LoadDib(ctx, data, LD_CONVERT | LoadBits(0) | LD_TRANSP_CORNER);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->header.bitCount, 32);
    // The top-left red becomes the background with alpha 0; the others get alpha 255.
    EXPECT_EQ(px(*d, 0, 0), 0x000A141Eu);
    EXPECT_EQ(px(*d, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(px(*d, 0, 1), 0xFF00FF00u);
    EXPECT_EQ(px(*d, 1, 1), 0x000A141Eu);
}

TEST(DibLoad, WithoutChangesIsACopyOfTheData)
{
    const auto data = packed(1, 1, 24, {}, {1, 2, 3, 0});
    DibPtr d = LoadDib(DibContext{}, data, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->header.bitCount, 24);
    EXPECT_EQ(px(*d, 0, 0), 0x030201u);
    EXPECT_EQ(d->bits, std::vector<std::uint8_t>({1, 2, 3, 0}));
}

TEST(DibLoad, RefusesWhatIsNoDib)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::uint32_t error;
    };
    auto withHeader = [](auto edit) {
        auto d = packed(1, 1, 32, {}, {0, 0, 0, 0});
        edit(d);
        return d;
    };
    const Case cases[] = {
        {"too short", std::vector<std::uint8_t>(39, 0), ErrInvalidParameter},
        {"a header and 3 bytes of an uncompressed row", withHeader([](auto& d) { d.resize(43); }), ErrBadFormat},
        {"header size 39", withHeader([](auto& d) { d[0] = 39; }), ErrBadFormat},
        {"width 0", withHeader([](auto& d) { d[4] = 0; }), ErrBadFormat},
        {"top-down", withHeader([](auto& d) { d[8] = 0xFF, d[9] = 0xFF, d[10] = 0xFF, d[11] = 0xFF; }), ErrBadFormat},
        {"33 bits", withHeader([](auto& d) { d[14] = 33; }), ErrBadFormat},
        {"pixels missing", withHeader([](auto& d) { d.resize(42); d.resize(44); d[4] = 5; }), ErrBadFormat},
    };
    for (const Case& c : cases) {
        SetLastErrorValue(0);
        EXPECT_FALSE(LoadDib(DibContext{}, c.data, 0)) << c.name;
        EXPECT_EQ(GetLastErrorValue(), c.error) << c.name;
    }
}

TEST(DibLoad, IconImageIsHalvedAndItsMaskApplied)
{
    // 2 x 2 icon image, 32 bits: colour rows then the 1-bit mask (left column masked).
    std::vector<std::uint8_t> rows;
    for (std::uint32_t v : {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu})
        for (int i = 0; i < 4; ++i)
            rows.push_back((v >> (8 * i)) & 0xFF);
    for (int r = 0; r < 2; ++r)
        rows.insert(rows.end(), {0x80, 0, 0, 0});
    const auto data = packed(2, 4, 32, {}, rows, 16 + 8);
    DibContext ctx;
    ctx.background = RGBRef(1, 2, 3);
    DibPtr d = LoadDib(ctx, data, LD_KIND_ICON | LD_TRANSP_MASK | LD_CONVERT | LoadBits(0));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->height(), 2);
    EXPECT_EQ(px(*d, 0, 1), 0x00010203u); // masked: background, alpha 0 (top byte of the colour)
    EXPECT_EQ(px(*d, 1, 1), 0xFF445566u);
    EXPECT_EQ(px(*d, 0, 0), 0x00010203u);
    EXPECT_EQ(px(*d, 1, 0), 0xFFAABBCCu);
}

namespace {
std::vector<std::uint8_t> group(std::vector<std::array<int, 4>> entries) // w, h, bits, id
{
    std::vector<std::uint8_t> g{0, 0, 1, 0, static_cast<std::uint8_t>(entries.size()), 0};
    for (auto [w, h, bits, id] : entries) {
        std::vector<std::uint8_t> e(14, 0);
        e[0] = static_cast<std::uint8_t>(w);
        e[1] = static_cast<std::uint8_t>(h);
        e[6] = static_cast<std::uint8_t>(bits);
        e[12] = static_cast<std::uint8_t>(id);
        g.insert(g.end(), e.begin(), e.end());
    }
    return g;
}
// A w x h icon image of one colour whose id shows in its first pixel.
std::vector<std::uint8_t> iconImage(int w, int h, int bits, std::uint8_t mark)
{
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(DibRowLength(w, bits)) * h, 0);
    std::vector<std::uint32_t> table;
    if (bits <= 8) {
        table.assign(1u << bits, 0);
        table[1] = mark;
        rows[(h - 1) * DibRowLength(w, bits)] = bits == 8 ? 1 : bits == 1 ? 0x80 : 0x10;
    } else {
        rows[(h - 1) * DibRowLength(w, bits)] = mark;
    }
    const std::size_t colour = rows.size();
    rows.resize(rows.size() + static_cast<std::size_t>(DibRowLength(w, 1)) * h, 0);
    return packed(w, 2 * h, bits, table, rows, static_cast<std::uint32_t>(colour + rows.size() - colour));
}
} // namespace

TEST(DibLoad, IconGroupChoosesByIndexAndBySize)
{
    DibModule m;
    m.resources[{RT_ICON, 1}] = iconImage(32, 32, 8, 0x11);
    m.resources[{RT_ICON, 2}] = iconImage(32, 32, 32, 0x22);
    m.resources[{RT_ICON, 3}] = iconImage(16, 16, 32, 0x33);
    m.resources[{RT_ICON, 4}] = iconImage(48, 48, 32, 0x44);
    const auto g = group({{32, 32, 8, 1}, {32, 32, 32, 2}, {16, 16, 32, 3}});
    const auto g2 = group({{16, 16, 32, 3}, {48, 48, 32, 4}});
    DibContext ctx;
    auto firstByte = [](const DibPtr& d) { return DibPixelBGRA(*d, 0, 0) & 0xFF; };

    DibPtr bySize = LoadDib(ctx, g, LD_KIND_GROUP | LD_BY_SIZE | LoadBits(31) | 0x2020, &m);
    ASSERT_TRUE(bySize);
    EXPECT_EQ(bySize->header.bitCount, 32);
    EXPECT_EQ(firstByte(bySize), 0x22u);

    DibPtr largest = LoadDib(ctx, g2, LD_KIND_GROUP | LD_BY_SIZE | LoadBits(31) | LD_LARGEST, &m);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->width(), 48);

    DibPtr only8 = LoadDib(ctx, g, LD_KIND_GROUP | LD_BY_SIZE | LoadBits(8) | 0x2020, &m);
    ASSERT_TRUE(only8);
    EXPECT_EQ(only8->header.bitCount, 8);

    DibPtr byIndex = LoadDib(ctx, g, LD_KIND_GROUP | 2, &m);
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(byIndex->width(), 16);

    SetLastErrorValue(0);
    EXPECT_FALSE(LoadDib(ctx, g, LD_KIND_GROUP | 5, &m));
    EXPECT_EQ(GetLastErrorValue(), ErrNotFound);
    SetLastErrorValue(0);
    EXPECT_FALSE(LoadDib(ctx, g, LD_KIND_GROUP | LD_BY_SIZE | LoadBits(31) | 0x4040, &m));
    EXPECT_EQ(GetLastErrorValue(), ErrNotFound);

    // Through the resource entry: the group type gives the kind.
    m.resources[{RT_GROUP_ICON, 7}] = g2;
    DibPtr res = LoadDibResourceW(ctx, m, 7, RT_GROUP_ICON, LD_BY_SIZE | LoadBits(31) | LD_LARGEST);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->width(), 48);
}

// Resources named by text: the narrow name is code page 1250, as every narrow text, so a
// Czech name finds the same resource in both forms.
TEST(DibLoad, ResourceByNameInBothForms)
{
    DibModule m;
    m.named[{RT_BITMAP, L"Šipka vpravo"}] = packed(1, 1, 24, {}, {1, 2, 3, 0});
    m.named[{RT_BITMAP, L"Sipka"}] = packed(1, 1, 24, {}, {4, 5, 6, 0});
    const DibContext ctx;
    struct Case {
        std::wstring name;
        std::uint32_t firstPixel; // 0: not found
    };
    const Case cases[] = {{L"Šipka vpravo", 0x030201}, {L"Sipka", 0x060504}, {L"Šipka", 0}};
    for (const Case& c : cases) {
        for (int narrow = 0; narrow < 2; ++narrow) {
            SetLastErrorValue(0);
            DibPtr d = narrow ? LoadDibResourceA(ctx, m, os::toCp1250(c.name), RT_BITMAP, 0)
                              : LoadDibResourceW(ctx, m, c.name, RT_BITMAP, 0);
            EXPECT_EQ(d ? DibPixelBGRA(*d, 0, 0) : 0u, c.firstPixel) << os::toUtf8(c.name) << " narrow " << narrow;
            EXPECT_EQ(GetLastErrorValue(), d ? 0u : std::uint32_t(ErrNotFound)) << os::toUtf8(c.name);
        }
    }
}

TEST(DibLoad, CursorImageAfterItsHotSpotKeepsItsKindAndFlags)
{
    DibModule m;
    auto cursor = [](std::vector<std::uint8_t> image) {
        image.insert(image.begin(), {3, 0, 5, 0}); // hot spot (3, 5)
        return image;
    };
    m.resources[{RT_CURSOR, 1}] = cursor(iconImage(2, 2, 32, 0x55));
    m.resources[{RT_CURSOR, 2}] = cursor(iconImage(2, 2, 1, 0x66));
    const DibContext ctx;
    for (int id : {1, 2}) {
        // Colour rows of half the height and the mask after them; the 32 bits asked for.
        DibPtr d = LoadDibResourceW(ctx, m, id, RT_CURSOR, LD_CONVERT | LoadBits(0));
        ASSERT_TRUE(d) << id;
        EXPECT_EQ(d->height(), 2) << id;
        EXPECT_EQ(d->header.bitCount, 32) << id;
        EXPECT_EQ(DibPixelBGRA(*d, 0, 0) & 0xFF, id == 1 ? 0x55u : 0x66u) << id;
    }
    DibPtr direct = LoadDib(ctx, m.resources[{RT_CURSOR, 2}], LD_KIND_CURSOR);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->height(), 2);
    EXPECT_EQ(direct->header.bitCount, 1);

    // The hot spot is skipped once: two of them are no cursor.
    SetLastErrorValue(0);
    EXPECT_FALSE(LoadDib(ctx, cursor(cursor(iconImage(2, 2, 32, 0x55))), LD_KIND_CURSOR));
    EXPECT_EQ(GetLastErrorValue(), ErrBadFormat);
}

TEST(DibCreate, RowsBeyondThirtyTwoBitsAreRefused)
{
    const DibContext ctx;
    // 32768 x 32768 x 4 bytes is 2^32: the size would wrap to 0.
    SetLastErrorValue(0);
    EXPECT_FALSE(CreateDib(ctx, 32768, 32768, 32));
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidData);
    DibPtr under = CreateDib(ctx, 32768, 32768, 1);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->bits.size(), 4096u * 32768u);
    under.reset();

    // A 1-bit bitmap of that size converted to 32 bits cannot be made either.
    const std::size_t row = 4096, rows = 32768;
    std::vector<std::uint8_t> data = packed(1, 1, 1, {0, 0xFFFFFF}, {});
    data[4] = 0, data[5] = 0x80; // width 32768
    data[8] = 0, data[9] = 0x80; // height 32768
    data.resize(data.size() + row * rows, 0xAA);
    SetLastErrorValue(0);
    EXPECT_FALSE(LoadDib(ctx, data, LD_CONVERT | LoadBits(0)));
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidData);
}

TEST(DibLoad, PngIconHeaderAndPixels)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 255));
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());

    DibContext ctx;
    ctx.background = RGBRef(200, 100, 50);
    DibPtr header = DibFromPngIcon(ctx, data, 0, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->header.compression, BI_PNG);
    EXPECT_EQ(header->header.width, 3);
    EXPECT_EQ(header->header.sizeImage, data.size());
    EXPECT_FALSE(header->hasBits());

    DibPtr full = DibFromPngIcon(ctx, data, LD_TRANSP_MASK, true);
    ASSERT_TRUE(full);
    EXPECT_EQ(px(*full, 0, 0), 0x00C86432u); // masked pixel in the background colour
    EXPECT_EQ(px(*full, 2, 1), 0xFF0A141Eu);

    // Corner and text colour transparency reach the load: the key colour becomes the background.
    QImage klic(2, 2, QImage::Format_ARGB32);
    klic.fill(qRgba(0, 255, 0, 255));
    klic.setPixel(0, 0, qRgba(255, 0, 0, 255));
    klic.setPixel(1, 1, qRgba(255, 0, 0, 255));
    QByteArray klicBytes;
    QBuffer klicBuf(&klicBytes);
    klicBuf.open(QIODevice::WriteOnly);
    klic.save(&klicBuf, "PNG");
    const std::vector<std::uint8_t> klicData(klicBytes.begin(), klicBytes.end());
    ctx.textColor = RGBRef(255, 0, 0);
    for (std::uint32_t rezim : {LD_TRANSP_CORNER, LD_TRANSP_TEXT}) {
        SCOPED_TRACE(rezim);
        DibPtr d = DibFromPngIcon(ctx, klicData, rezim, true);
        ASSERT_TRUE(d);
        EXPECT_EQ(px(*d, 0, 0) & 0xFFFFFFu, 0xC86432u);
        EXPECT_EQ(px(*d, 1, 1) & 0xFFFFFFu, 0xC86432u);
        EXPECT_EQ(px(*d, 1, 0), 0xFF00FF00u);
    }

    std::vector<std::uint8_t> cut(data.begin(), data.begin() + 20);
    SetLastErrorValue(0);
    EXPECT_FALSE(DibFromPngIcon(ctx, cut, 0, true));
    EXPECT_EQ(GetLastErrorValue(), ErrBadFormat);
}

TEST(DibFile, WrittenByteForByteAndReadBack)
{
    DibPtr d = CreateDib(DibContext{}, 2, 1, 8);
    d->bits[0] = 12; // red
    d->bits[1] = 9;  // blue
    const auto path = scratch("dvě-barvy.bmp");
    std::filesystem::remove(path);
    ASSERT_EQ(SaveDibFileW(*d, path, false), 1);
    const auto bytes = readFile(path);
    const std::size_t headerPart = 40 + 256 * 4;
    ASSERT_EQ(bytes.size(), 14 + headerPart + 4);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    auto u32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 14 + headerPart);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(bytes[14 + headerPart], 12);
    EXPECT_EQ(bytes[14 + headerPart + 1], 9);
    // An existing file is kept without the overwrite switch.
    SetLastErrorValue(0);
    EXPECT_EQ(SaveDibFileW(*d, path, false), 0);
    EXPECT_EQ(readFile(path), bytes);
    // Qt's reader sees the same picture; our loader reads the packed part back the same.
    QImage back(QString::fromStdString(os::utf8FromPath(path)));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(1, 0), qRgb(0, 0, 255));
    DibPtr again = LoadDib(DibContext{}, std::span(bytes).subspan(14), 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(DibFileBytes(*again), bytes);
    DibPtr viaQt = LoadDibFileW(DibContext{}, path, 0);
    ASSERT_TRUE(viaQt);
    EXPECT_EQ(px(*viaQt, 0, 0) & 0xFFFFFF, 0xFF0000u);
}

// Picture files: a bitmap file whose rows are missing is damaged, not a picture of what
// its header claims (a few bytes made a picture of 16130 x 1026); a picture of another kind
// than BMP, ICO or PNG is none the library reads.
TEST(DibFile, PictureFilesDamagedOrOfAnotherKind)
{
    auto bmp = [](std::int32_t w, std::int32_t h, std::size_t rows) {
        std::vector<std::uint8_t> v{'B', 'M'};
        auto put = [&](std::uint32_t x, int n) {
            for (int i = 0; i < n; ++i)
                v.push_back(i < 4 ? static_cast<std::uint8_t>(x >> (8 * i)) : 0);
        };
        const std::uint32_t rowBytes = static_cast<std::uint32_t>(DibRowLength(w, 24) * std::abs(h));
        put(54 + rowBytes, 4), put(0, 4), put(54, 4);
        put(40, 4), put(static_cast<std::uint32_t>(w), 4), put(static_cast<std::uint32_t>(h), 4), put(1, 2), put(24, 2);
        put(0, 4), put(rowBytes, 4), put(0, 16);
        v.resize(v.size() + rows, 0x7F);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width; // 0: refused as a bad format
    };
    const std::string xpm = "/* XPM */\nstatic char *x[] = {\"2 1 1 1\", \"a c #FF0000\", \"aa\"};\n";
    const Case cases[] = {
        {"whole rows", bmp(3, 2, 24), 3},
        {"whole rows, top-down", bmp(3, -2, 24), 3},
        {"rows missing", bmp(16130, 1026, 6), 0},
        {"the last row short", bmp(3, 2, 20), 0},
        {"an X pixmap", {xpm.begin(), xpm.end()}, 0},
    };
    const auto path = scratch("obrázek z disku");
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        SetLastErrorValue(0);
        DibPtr d = LoadDibFileW(DibContext{}, path, 0);
        EXPECT_EQ(d ? d->width() : 0, c.width) << c.name;
        EXPECT_EQ(GetLastErrorValue(), d ? 0u : std::uint32_t(ErrBadFormat)) << c.name;
    }
    std::filesystem::remove(path);
}

// A bitmap saved under a narrow (UTF-8) and a wide name: the same bytes, laid out as the
// 24-bit picture it is, read back by Qt; its size asked in both forms.
TEST(DibFile, BitmapSavedUnderBothNamesAndItsSize)
{
    QImage obraz(3, 2, QImage::Format_RGB888);
    obraz.fill(qRgb(10, 20, 30));
    obraz.setPixel(0, 0, qRgb(255, 0, 0));
    obraz.setPixel(2, 1, qRgb(0, 0, 255));
    const auto wide = scratch("šířka.bmp"), narrow = scratch("úzký název.bmp");
    std::filesystem::remove(wide);
    std::filesystem::remove(narrow);
    ASSERT_EQ(SaveBitmapFileW(obraz, wide, false), 1);
    ASSERT_EQ(SaveBitmapFileA(obraz, os::utf8FromPath(narrow), false), 1);
    const auto bytes = readFile(narrow);
    EXPECT_EQ(readFile(wide), bytes);
    // 14 + 40 bytes of headers, no table, two rows of 3 x 3 bytes padded to 12.
    ASSERT_EQ(bytes.size(), 14u + 40u + 24u);
    auto u32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(bytes[28] | bytes[29] << 8, 24);
    // Rows bottom-up, blue green red: the bottom row ends with its blue pixel, the top row
    // starts with its red one.
    EXPECT_EQ(bytes[54 + 6], 255);
    EXPECT_EQ(bytes[54 + 12 + 2], 255);
    QImage zpet(QString::fromStdString(os::utf8FromPath(narrow)));
    ASSERT_FALSE(zpet.isNull());
    EXPECT_EQ(zpet.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(zpet.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(zpet.pixel(1, 0), qRgb(10, 20, 30));
    // Not replaced without the overwrite switch.
    SetLastErrorValue(0);
    EXPECT_EQ(SaveBitmapFileA(QImage(1, 1, QImage::Format_RGB32), os::utf8FromPath(narrow), false), 0);
    EXPECT_EQ(readFile(narrow), bytes);

    QSize velikost;
    int bity = 0, sirka = 0, vyska = 0, bityKratce = 0;
    EXPECT_EQ(GetBitmapSizeEx(obraz, &velikost, &bity), 1);
    EXPECT_EQ(velikost, QSize(3, 2));
    EXPECT_EQ(bity, 24);
    EXPECT_EQ(GetBitmapSize(obraz, &sirka, &vyska, &bityKratce), 1);
    EXPECT_EQ(QSize(sirka, vyska), velikost);
    EXPECT_EQ(bityKratce, bity);
    EXPECT_EQ(GetBitmapSizeEx(QImage(), &velikost, &bity), 0);
    EXPECT_EQ(velikost, QSize(0, 0));
    EXPECT_EQ(bity, 0);
    EXPECT_EQ(GetBitmapSizeEx(obraz, nullptr, nullptr), 1);
}

TEST(DibFile, CompressedImageLengthFromTheHeaderAndFailedWrites)
{
    Dib d;
    d.header.width = 4;
    d.header.height = 4;
    d.header.bitCount = 32;
    d.header.compression = BI_PNG;
    d.header.sizeImage = 5;
    d.bits = {1, 2, 3, 4, 5};
    const auto bytes = DibFileBytes(d);
    ASSERT_EQ(bytes.size(), 14u + 40 + 5);
    EXPECT_EQ(bytes.back(), 5);
    // A file that cannot be made is a failure, not a success; a device is never replaced.
    DibPtr small = CreateDib(DibContext{}, 1, 1, 32);
    EXPECT_EQ(SaveDibFileW(*small, scratch("chybí") / "obrázek.bmp", true), 0);
    EXPECT_EQ(SaveDibFileW(*small, "/dev/null", true), 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    Dib empty;
    EXPECT_EQ(SaveDibFileW(empty, scratch("prázdný.bmp"), true), 0);

    // A file its user marked read-only is not replaced, even when overwriting is asked.
    const auto locked = scratch("jen pro čtení.bmp");
    std::filesystem::remove(locked);
    std::ofstream(locked, std::ios::binary) << "původní";
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    SetLastErrorValue(0);
    EXPECT_EQ(SaveDibFileW(*small, locked, true), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrAccessDenied);
    const auto kept = readFile(locked);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "původní");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    std::filesystem::remove(locked);
}

// A bitmap saved over a symbolic link writes the file the link names (the link stays), and
// files of the user's named as a save's temporary file once was ("<name>.tmp~", beside the
// link and beside the file) are never taken for the save's own.
TEST(DibFile, ASaveWritesThroughALinkAndLeavesTheUsersFilesAlone)
{
    DibPtr d = CreateDib(DibContext{}, 1, 1, 32);
    const auto real = scratch("skutečný obrázek.bmp");
    const auto link = scratch("odkaz na obrázek.bmp");
    const std::vector<std::filesystem::path> users = {scratch("skutečný obrázek.bmp.tmp~"),
                                                      scratch("odkaz na obrázek.bmp.tmp~")};
    for (const auto& p : {real, link, users[0], users[1]})
        std::filesystem::remove(p);
    auto writeFile = [](const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    };
    writeFile(real, "starý");
    std::filesystem::permissions(real, std::filesystem::perms(0640), std::filesystem::perm_options::replace);
    const std::string kept = "soubor uživatele";
    for (const auto& p : users)
        writeFile(p, kept);
    std::filesystem::create_symlink(real, link);
    ASSERT_EQ(SaveDibFileW(*d, link, true), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), DibFileBytes(*d));
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
    // Saved by its own name as well.
    ASSERT_EQ(SaveDibFileW(*d, real, true), 1);
    EXPECT_EQ(readFile(real), DibFileBytes(*d));
    for (const auto& p : users) {
        ASSERT_TRUE(std::filesystem::exists(p)) << p;
        EXPECT_EQ(readFile(p), std::vector<std::uint8_t>(kept.begin(), kept.end())) << p;
    }
    // No temporary file of the saves stays.
    for (const auto& entry : std::filesystem::directory_iterator(real.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(".skutečný obrázek.bmp.", 0), 0u) << entry.path();
}

// A bitmap made from a DIB: as it is, or through the loader when load flags ask for a
// change; a DIB that cannot become one gives none with an error code.
TEST(DibBitmap, BitmapFromDibAsItIsOrThroughTheLoader)
{
    DibContext ctx;
    ctx.background = RGBRef(1, 2, 3);
    DibPtr rgb = CreateDib(ctx, 2, 1, 24);
    rgb->bits = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}; // left (48, 32, 16), right (96, 80, 64)
    const QImage plain = BitmapFromDib(ctx, *rgb, 0);
    ASSERT_EQ(plain.size(), QSize(2, 1));
    EXPECT_EQ(plain.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(plain.pixel(1, 0), qRgb(0x60, 0x50, 0x40));
    const QImage cornerGone = BitmapFromDib(ctx, *rgb, LD_TRANSP_CORNER);
    ASSERT_EQ(cornerGone.size(), QSize(2, 1));
    EXPECT_EQ(cornerGone.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFFu) << "the corner's colour becomes the background";
    EXPECT_EQ(cornerGone.pixel(1, 0) & 0xFFFFFF, qRgb(0x60, 0x50, 0x40) & 0xFFFFFFu);

    struct Case {
        const char* name;
        std::function<void(Dib&)> spoil;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"no width", [](Dib& d) { d.header.width = 0; }, ErrBadFormat},
        {"top-down", [](Dib& d) { d.header.height = -1; }, ErrBadFormat},
        {"more than 32 bits", [](Dib& d) { d.header.bitCount = 48; }, ErrBadFormat},
        {"compressed without an image size", [](Dib& d) { d.header.compression = BI_RLE8; d.header.sizeImage = 0; }, ErrBadFormat},
        {"no pixels", [](Dib& d) { d.bits.clear(); }, ErrInvalidData},
        {"rows shorter than the header says", [](Dib& d) { d.bits.resize(4); }, ErrInvalidData},
    };
    for (const Case& c : cases) {
        DibPtr d = CreateDib(ctx, 2, 1, 24);
        c.spoil(*d);
        SetLastErrorValue(0);
        EXPECT_TRUE(BitmapFromDib(ctx, *d, 0).isNull()) << c.name;
        EXPECT_EQ(GetLastErrorValue(), c.error) << c.name;
    }
}

TEST(DibRect, CopyIsCutToTheSource)
{
    DibPtr src = dib32(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    DibPtr dst = CreateDib(DibContext{}, 3, 3, 32);
    ASSERT_EQ(CopyDibRectInto(*src, 1, 1, 5, 5, dst.get()), 1);
    EXPECT_EQ(px(*dst, 0, 0), 5u);
    EXPECT_EQ(px(*dst, 1, 0), 6u);
    EXPECT_EQ(px(*dst, 0, 1), 8u);
    EXPECT_EQ(px(*dst, 1, 1), 9u);
    EXPECT_EQ(px(*dst, 2, 2), 0u);
    EXPECT_EQ(CopyDibRectInto(*src, 3, 0, 1, 1, dst.get()), 0);
    EXPECT_EQ(CopyDibRectInto(*src, 0, 0, 70000, 1, dst.get()), 0);
    EXPECT_EQ(GetDibCornerColor(*src), 0x00010000u); // blue 1 -> colour value blue byte
}

TEST(DibPixels, TintTable)
{
    struct Case {
        std::uint32_t oldBGR;
        ColorRef tint;
        std::uint32_t wantBGR;
    };
    const Case cases[] = {
        {0xFFFFFF, RGBRef(0, 0, 255), 0x3C3CFF},   // white: t = 15, red/green 60
        {0x000000, RGBRef(200, 100, 40), 0x964B1E}, // black: tint x 192 / 256
        {0x808080, RGBRef(0, 0, 255), 0x0000E9},   // L = 128: k = 234
    };
    for (const Case& c : cases) {
        DibPtr d = dib32(1, 1, {c.oldBGR | 0x7F000000u});
        ASSERT_EQ(TintDib(*d, c.tint, 0x12345678), 1);
        EXPECT_EQ(px(*d, 0, 0), c.wantBGR | 0x7F000000u) << std::hex << c.oldBGR;
    }
    DibPtr keyed = dib32(2, 1, {0x00123456u, 0xFF000000u});
    TintDib(*keyed, RGBRef(0, 0, 255), 0x80000000u); // alpha 0 stays with key bit 31
    EXPECT_EQ(px(*keyed, 0, 0), 0x00123456u);
    EXPECT_NE(px(*keyed, 1, 0), 0xFF000000u);
}

TEST(DibPixels, ReplaceCompositeMaskAndGreys)
{
    DibPtr d = dib32(3, 1, {0x11FF0000u, 0x2200FF00u, 0x33FF0000u});
    ASSERT_EQ(ReplaceDibColor(*d, RGBRef(255, 0, 0) | CLR_OPAQUE_OTHERS, RGBRef(1, 2, 3)), 1);
    EXPECT_EQ(px(*d, 0, 0), 0x00010203u);
    EXPECT_EQ(px(*d, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(px(*d, 2, 0), 0x00010203u);

    DibPtr pal = CreateDib(DibContext{}, 1, 1, 8);
    ReplaceDibColor(*pal, IndexColor(3), RGBRef(9, 8, 7));
    EXPECT_EQ(pal->table[3], 0x090807u);

    DibPtr c = dib32(3, 1, {0xFF102030u, 0x00102030u, 0x80FF0000u});
    ASSERT_EQ(CompositeDibOnColor(*c, RGBRef(0, 0, 0)), 1);
    EXPECT_EQ(px(*c, 0, 0), 0xFF102030u);
    EXPECT_EQ(px(*c, 1, 0), 0x00000000u);
    EXPECT_EQ(px(*c, 2, 0), 0x807F0000u); // 255 x 128 x 257 / 65536 = 127.99

    DibPtr m = dib32(2, 1, {0x11111111u, 0x22222222u});
    const std::vector<std::uint8_t> mask{0x40, 0, 0, 0}; // second pixel
    ASSERT_EQ(ApplyDibMask(*m, mask, RGBRef(0xAA, 0xBB, 0xCC) | CLR_OPAQUE_OTHERS), 1);
    EXPECT_EQ(px(*m, 0, 0), 0xFF111111u);
    EXPECT_EQ(px(*m, 1, 0), 0x00AABBCCu);
    EXPECT_EQ(ApplyDibMask(*m, std::vector<std::uint8_t>{0x40}, 0), 0); // mask too short

    DibPtr g = dib32(3, 1, {0x40808080u, 0x40C0C0C0u, 0x40DFDFDFu});
    ASSERT_EQ(ReplaceStandardGreys(*g), 1);
    EXPECT_EQ(px(*g, 0, 0), 0x40A0A0A0u);
    EXPECT_EQ(px(*g, 1, 0), 0x40F0F0F0u);
    EXPECT_EQ(px(*g, 2, 0), 0x40E3E3E3u);
    DibPtr sixteen = CreateDib(DibContext{}, 1, 1, 16);
    EXPECT_EQ(ReplaceStandardGreys(*sixteen), 0);
}

TEST(DibPixels, AlphaBlend)
{
    DibPtr t = dib32(3, 1, {0x10000000u, 0x10000000u, 0x10000000u});
    DibPtr s = dib32(3, 1, {0x00FFFFFFu, 0xFF405060u, 0x7FFFFFFFu});
    ASSERT_EQ(AlphaBlendDib(*t, 0, 0, *s, 0, 0, 3, 1), 1);
    EXPECT_EQ(px(*t, 0, 0), 0x10000000u);
    EXPECT_EQ(px(*t, 1, 0), 0x10405060u); // target alpha kept
    EXPECT_EQ(px(*t, 2, 0), 0x107F7F7Fu); // o = 128: 128 x 255 / 256
    EXPECT_EQ(AlphaBlendDib(*t, 3, 0, *s, 0, 0, 1, 1), 0);
    DibPtr t24 = CreateDib(DibContext{}, 1, 1, 24);
    EXPECT_EQ(AlphaBlendDib(*t24, 0, 0, *s, 0, 0, 1, 1), 0);
}

// A source of another bit count has no alpha byte of its own: it blends as opaque.
TEST(DibPixels, SourcesWithoutAlphaBlendOpaque)
{
    DibPtr rgb = CreateDib(DibContext{}, 1, 1, 24);
    rgb->bits = {0x10, 0x20, 0x30, 0};
    DibPtr pal = CreateDib(DibContext{}, 1, 1, 8);
    pal->bits = {12, 0, 0, 0}; // entry 12: red
    DibPtr hi = CreateDib(DibContext{}, 1, 1, 16);
    hi->bits = {0x1F, 0, 0, 0}; // 5-5-5: full blue
    struct Case {
        const char* name;
        const Dib* source;
        std::uint32_t want;
    };
    const Case cases[] = {{"24 bits", rgb.get(), 0x40302010u}, {"8 bits", pal.get(), 0x40FF0000u},
                          {"16 bits", hi.get(), 0x400000FFu}};
    for (const Case& c : cases) {
        DibPtr t = dib32(2, 1, {0x40000000u, 0x40000000u});
        ASSERT_EQ(AlphaBlendDib(*t, 1, 0, *c.source, 0, 0, 1, 1), 1) << c.name;
        EXPECT_EQ(px(*t, 1, 0), c.want) << c.name << ": the colour, the target's alpha kept";
        EXPECT_EQ(px(*t, 0, 0), 0x40000000u) << c.name;
        DibPtr s = CreateDib(DibContext{}, 2, 1, 32);
        ASSERT_EQ(StretchDibArea(*s, *c.source, 0, 0, 1, 1, 0, 0, 2, 1), 1) << c.name;
        EXPECT_EQ(px(*s, 0, 0), c.want | 0xFF000000u) << c.name;
        EXPECT_EQ(px(*s, 1, 0), c.want | 0xFF000000u) << c.name;
    }
}

TEST(DibPixels, StretchAveragesAreas)
{
    DibPtr s = dib32(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    DibPtr t = CreateDib(DibContext{}, 4, 1, 32);
    ASSERT_EQ(StretchDibArea(*t, *s, 0, 0, 2, 1, 0, 0, 4, 1), 1);
    EXPECT_EQ(px(*t, 0, 0), 0xFF000000u);
    EXPECT_EQ(px(*t, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(px(*t, 1, 0), 0xFF545454u); // 171 / 256 black, 85 / 256 white
    EXPECT_EQ(px(*t, 2, 0), 0xFFA9A9A9u); // 86 / 256 black, 170 / 256 white

    DibPtr big = dib32(4, 2, {0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u,
                              0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u});
    DibPtr small = CreateDib(DibContext{}, 2, 1, 32);
    ASSERT_EQ(StretchDibArea(*small, *big, 0, 0, 4, 2, 0, 0, 2, 1), 1);
    EXPECT_EQ(px(*small, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(px(*small, 1, 0), 0xFF00FF00u);

    // Without any alpha every pixel counts as opaque.
    DibPtr noAlpha = dib32(2, 1, {0x00102030u, 0x00102030u});
    DibPtr one = CreateDib(DibContext{}, 1, 1, 32);
    ASSERT_EQ(StretchDibArea(*one, *noAlpha, 0, 0, 2, 1, 0, 0, 1, 1), 1);
    EXPECT_EQ(px(*one, 0, 0), 0xFF102030u);
    EXPECT_EQ(StretchDibArea(*one, *noAlpha, 0, 0, 0, 1, 0, 0, 1, 1), 0);
}

TEST(DibPixels, AreasWithinOneBitmapOverlapping)
{
    // A column 1, 2, 3, 4 (blue), one row down within the same bitmap: 1, 1, 2, 3 and 4 below.
    auto column = [] { return dib32(1, 5, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000000u}); };
    auto blues = [](const Dib& d) {
        std::vector<std::uint32_t> v;
        for (int y = 0; y < d.height(); ++y)
            v.push_back(DibPixelBGRA(d, 0, y) & 0xFF);
        return v;
    };
    DibPtr down = column();
    ASSERT_EQ(StretchDibArea(*down, *down, 0, 0, 1, 4, 0, 1, 1, 4), 1);
    EXPECT_EQ(blues(*down), (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
    DibPtr up = column();
    ASSERT_EQ(StretchDibArea(*up, *up, 0, 1, 1, 4, 0, 0, 1, 4), 1);
    EXPECT_EQ(blues(*up), (std::vector<std::uint32_t>{2, 3, 4, 0, 0}));
    // Along a row, and scaled: the source is read as it was.
    DibPtr row = dib32(4, 1, {0xFF000010u, 0xFF000020u, 0xFF000030u, 0xFF000040u});
    ASSERT_EQ(StretchDibArea(*row, *row, 0, 0, 3, 1, 1, 0, 3, 1), 1);
    EXPECT_EQ(px(*row, 1, 0), 0xFF000010u);
    EXPECT_EQ(px(*row, 3, 0), 0xFF000030u);
    DibPtr taller = dib32(1, 4, {0xFF000000u, 0xFF0000FFu, 0xFF000000u, 0xFF000000u});
    ASSERT_EQ(StretchDibArea(*taller, *taller, 0, 0, 1, 2, 0, 1, 1, 3), 1);
    EXPECT_EQ(blues(*taller), (std::vector<std::uint32_t>{0, 0, 0x7F, 0xFF}));
    // Blending an area over itself one row down.
    DibPtr blend = column();
    ASSERT_EQ(AlphaBlendDib(*blend, 0, 1, *blend, 0, 0, 1, 4), 1);
    EXPECT_EQ(blues(*blend), (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
    // Drawing a bitmap into itself one row down and one column right.
    DibPtr drawn = column();
    ASSERT_EQ(DrawDibInto(*drawn, 0, 1, drawn.get()), 1);
    EXPECT_EQ(blues(*drawn), (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
    DibPtr across = dib32(4, 1, {0xFF000010u, 0xFF000020u, 0xFF000030u, 0xFF000040u});
    ASSERT_EQ(DrawDibInto(*across, 1, 0, across.get()), 1);
    EXPECT_EQ(px(*across, 1, 0), 0xFF000010u);
    EXPECT_EQ(px(*across, 3, 0), 0xFF000030u);
}

TEST(DibPixels, SmoothAndSetPixel)
{
    DibPtr u = dib32(3, 3, std::vector<std::uint32_t>(9, 0x80402010u));
    ASSERT_EQ(SmoothDib(*u, 0, 0, 3, 3), 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(px(*u, i % 3, i / 3), 0x80402010u);

    DibPtr spot = dib32(3, 3, {0, 0, 0, 0, 0x40404040u, 0, 0, 0, 0});
    SmoothDib(*spot, 0, 0, 3, 3);
    EXPECT_EQ(px(*spot, 1, 1), 0x34343434u); // 52 x 64 / 64
    EXPECT_EQ(px(*spot, 0, 1), 0x02020202u); // direct neighbour: 2 x 64 / 64
    EXPECT_EQ(px(*spot, 0, 0), 0x01010101u); // diagonal: 64 / 64

    // The pixel above takes the value too when it held the same one; the top row alone.
    DibPtr col = dib32(1, 3, {7, 7, 7});
    ASSERT_EQ(SetDibPixel(*col, 0x99, 0, 2), 1);
    EXPECT_EQ(px(*col, 0, 2), 0x99u);
    EXPECT_EQ(px(*col, 0, 1), 0x99u);
    EXPECT_EQ(px(*col, 0, 0), 7u);
    ASSERT_EQ(SetDibPixel(*col, 0x55, 0, 0), 1);
    EXPECT_EQ(px(*col, 0, 0), 0x55u);
    EXPECT_EQ(px(*col, 0, 1), 0x99u);

    DibPtr pal = CreateDib(DibContext{}, 2, 2, 4);
    ASSERT_EQ(SetDibPixel(*pal, RGBRef(255, 0, 0), 1, 1), 1);
    EXPECT_EQ(px(*pal, 1, 1) & 0xFFFFFF, 0xFF0000u) << "red";
    EXPECT_EQ(px(*pal, 1, 0) & 0xFFFFFF, 0xFF0000u) << "black above took it too";
    EXPECT_EQ(px(*pal, 0, 1) & 0xFFFFFF, 0u);
    ASSERT_EQ(SetDibPixel(*pal, IndexColor(9), 0, 0), 1);
    EXPECT_EQ(px(*pal, 0, 0) & 0xFFFFFF, 0x0000FFu); // entry 9: blue
}

namespace {
// A DIB as the loader keeps a compressed one: its header and the data as they came.
DibPtr compressed(int w, int h, int bits, std::uint32_t compression, std::vector<std::uint8_t> data,
                  std::vector<std::uint32_t> table = {})
{
    const auto size = static_cast<std::uint32_t>(data.size());
    return LoadDib(DibContext{}, packed(w, h, bits, std::move(table), std::move(data), size, compression), 0);
}
} // namespace

TEST(DibCompressed, NoOperationWalksCompressedDataAsPixels)
{
    // A 2000 x 2000 PNG-compressed DIB of 8 bytes, an RLE8 one of 4 bytes with a palette, and
    // plain rows shorter than the header says: every operation that walks pixels refuses
    // them and changes nothing.
    std::vector<DibPtr> dibs;
    dibs.push_back(compressed(2000, 2000, 32, BI_PNG, {0x89, 'P', 'N', 'G', 1, 2, 3, 4}));
    dibs.push_back(compressed(300, 200, 8, BI_RLE8, {2, 7, 0, 1}, std::vector<std::uint32_t>(256, 0x808080)));
    dibs.push_back(compressed(640, 480, 24, BI_JPEG, {0xFF, 0xD8, 0xFF, 0xD9}));
    DibPtr shortRows = CreateDib(DibContext{}, 64, 64, 32);
    shortRows->bits.resize(16);
    dibs.push_back(std::move(shortRows));
    DibPtr plain = dib32(4, 4, std::vector<std::uint32_t>(16, 0xFF102030u));
    const std::vector<std::uint8_t> mask(static_cast<std::size_t>(DibRowLength(2000, 1)) * 2000, 0xFF);
    const std::uint32_t kept[] = {BI_PNG, BI_RLE8, BI_JPEG, BI_RGB};
    for (std::size_t i = 0; i < dibs.size(); ++i) {
        ASSERT_NE(dibs[i], nullptr) << i;
        EXPECT_EQ(dibs[i]->header.compression, kept[i]) << "kept as it came";
    }
    for (DibPtr& d : dibs) {
        SCOPED_TRACE(d->header.compression);
        const std::vector<std::uint8_t> before = d->bits;
        EXPECT_EQ(GetDibCornerColor(*d), 0x80000000u);
        EXPECT_EQ(DibPixelBGRA(*d, 1, 1), 0u);
        EXPECT_EQ(DrawDibInto(*d, 0, 0, plain.get()), 0);
        EXPECT_EQ(DrawDibInto(*plain, 0, 0, d.get()), 0);
        EXPECT_EQ(CopyDibRectInto(*d, 0, 0, 4, 4, plain.get()), 0);
        EXPECT_EQ(CopyDibRectInto(*plain, 0, 0, 4, 4, d.get()), 0);
        if (d->header.bitCount > 8) {
            EXPECT_EQ(TintDib(*d, RGBRef(0, 0, 255), 0), 0);
        }
        EXPECT_EQ(ApplyDibMask(*d, mask, RGBRef(255, 0, 0) | CLR_OPAQUE_OTHERS), 0);
        EXPECT_EQ(SetDibPixel(*d, 0xFF0000FFu, 5, 5), 0);
        EXPECT_EQ(SmoothDib(*d, 0, 0, 50, 50), 0);
        EXPECT_EQ(AlphaBlendDib(*d, 0, 0, *plain, 0, 0, 4, 4), 0);
        EXPECT_EQ(AlphaBlendDib(*plain, 0, 0, *d, 0, 0, 4, 4), 0);
        EXPECT_EQ(StretchDibArea(*d, *plain, 0, 0, 4, 4, 0, 0, 100, 100), 0);
        EXPECT_EQ(StretchDibArea(*plain, *d, 0, 0, 100, 100, 0, 0, 4, 4), 0);
        EXPECT_EQ(CompositeDibOnColor(*d, RGBRef(0, 0, 0)), 0);
        EXPECT_EQ(GetDibBitmap(d.get()), nullptr);
        EXPECT_EQ(GetLastErrorValue(), ErrInvalidData);
        EXPECT_EQ(GetDibMemoryDC(d.get()), nullptr);
        EXPECT_TRUE(DibToImage(*d).isNull());
        EXPECT_EQ(d->bits, before);
    }
    EXPECT_EQ(px(*plain, 3, 3), 0xFF102030u);
    // The palette of an RLE8 DIB is no pixel data: tinting it is allowed.
    EXPECT_EQ(TintDib(*dibs[1], RGBRef(0, 0, 255), 0), 1);
}

TEST(DibMemoryDC, DrawsIntoThePixelsAtOnceAndKeepsPixelsSetBetweenDrawings)
{
    for (int bits : {32, 24, 8}) {
        SCOPED_TRACE(bits);
        DibPtr d = CreateDib(DibContext{}, 8, 4, static_cast<std::uint32_t>(bits));
        ui::DC* dc = GetDibMemoryDC(d.get());
        ASSERT_NE(dc, nullptr);
        dc->fillRect({0, 0, 2, 2}, ui::rgb(255, 0, 0));
        // In the pixels and in a saved file before the context is released.
        EXPECT_EQ(px(*d, 1, 1) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(px(*d, 2, 2) & 0xFFFFFF, 0u);
        const std::vector<std::uint8_t> file = DibFileBytes(*d);
        DibPtr saved = LoadDib(DibContext{}, std::span(file).subspan(14), 0);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(px(*saved, 0, 0) & 0xFFFFFF, 0xFF0000u);
        // A pixel set between two drawings stays.
        ASSERT_EQ(SetDibPixel(*d, bits == 8 ? IndexColor(9) : 0x0000FFu, 5, 0), 1);
        dc->fillRect({6, 2, 8, 4}, ui::rgb(0, 255, 0));
        EXPECT_EQ(px(*d, 5, 0) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(px(*d, 7, 3) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(px(*d, 0, 0) & 0xFFFFFF, 0xFF0000u);
        ASSERT_EQ(ReleaseDibDC(d.get()), 1);
        EXPECT_EQ(px(*d, 5, 0) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(px(*d, 7, 3) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(ReleaseDibDC(d.get()), 0);
    }
}

TEST(DibMemoryDC, EachDibAnswersItsOwnBitmap)
{
    DibPtr red = dib32(2, 1, {0xFFFF0000u, 0xFFFF0000u});
    DibPtr green = dib32(2, 1, {0xFF00FF00u, 0xFF00FF00u});
    const QImage* a = GetDibBitmap(red.get());
    const QImage* b = GetDibBitmap(green.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->pixel(0, 0), 0xFF00FF00u);
    // The same bitmap again, up to date with the pixels; a drawing shows in it at once.
    SetDibPixel(*red, 0xFF0000FFu, 1, 0);
    EXPECT_EQ(GetDibBitmap(red.get()), a);
    EXPECT_EQ(a->pixel(1, 0), 0xFF0000FFu);
    GetDibMemoryDC(red.get())->fillRect({0, 0, 1, 1}, ui::rgb(1, 2, 3));
    EXPECT_EQ(a->pixel(0, 0), 0xFF010203u);
    EXPECT_EQ(b->pixel(0, 0), 0xFF00FF00u);
}
