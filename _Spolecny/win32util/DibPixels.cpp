// Pixel operations on device-independent bitmaps.
#include "_Spolecny/win32util/Dib.h"

#include <algorithm>
#include <cstring>

namespace w32u {

namespace {

// Puts blue in the low byte and the fourth byte on top, so a pixel reads as 0xAARRGGBB. That byte
// is cast first because shifting an int by 24 would run into the sign bit.
std::uint32_t px32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
// memcpy asks for no alignment of p. The bytes land in the order px32 reads them on a
// little-endian host.
void set32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Calls f(pointer to pixel) for every pixel of a 24- or 32-bit DIB.
template <class F> void eachPixel(Dib& d, int bytes, F f)
{
    // The step between rows is the stored row length, which may be more than width * bytes. Rows
    // go in storage order and f gets no coordinates, so it suits work that does not depend on
    // position.
    const int rl = d.rowLength();
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            f(d.bits.data() + static_cast<std::size_t>(y) * rl + static_cast<std::size_t>(x) * bytes);
}

// A top byte of exactly 0x80 marks the low byte as a colour table index: 0x80000005 means entry 5,
// not a shade of red.
bool indexMode(ColorRef c) { return (c >> 24) == 0x80; }

// An index-mode colour is returned as it is, without a look at the table size. Other colours are
// searched for with the top byte ignored; of duplicate entries the first one wins, and -1 means
// the colour is not in the table.
int tableIndexOf(const Dib& d, ColorRef colour)
{
    if (indexMode(colour))
        return colour & 0xFF;
    // ColorRef has red in its low byte and the table has blue there, hence the swap before
    // comparing.
    const std::uint32_t want = swapRB(colour) & 0xFFFFFF;
    for (std::size_t i = 0; i < d.table.size(); ++i)
        if ((d.table[i] & 0xFFFFFF) == want)
            return static_cast<int>(i);
    return -1;
}

// rowUp counts rows as they are stored, from the start of the bits. The leftmost pixel sits in the
// highest bits of a byte: with 4 bits and x = 3, perByte is 2, the byte is 1 and the shift 0, so
// the low nibble is read. The depth must be 1, 2, 4 or 8.
int getIndex(const Dib& d, int x, int rowUp)
{
    const int bc = d.header.bitCount;
    const std::uint8_t* p = d.bits.data() + static_cast<std::size_t>(rowUp) * d.rowLength();
    const int perByte = 8 / bc, shift = 8 - bc * (x % perByte + 1);
    return (p[x / perByte] >> shift) & ((1 << bc) - 1);
}
void setIndex(Dib& d, int x, int rowUp, int idx)
{
    const int bc = d.header.bitCount;
    std::uint8_t* p = d.bits.data() + static_cast<std::size_t>(rowUp) * d.rowLength();
    const int perByte = 8 / bc, shift = 8 - bc * (x % perByte + 1);
    // The mask covers just this pixel's bits, so its neighbours in the byte survive. With 4 bits
    // and an even x it is 0xF0. An index too large for the depth loses its high bits.
    const int m = ((1 << bc) - 1) << shift;
    p[x / perByte] = static_cast<std::uint8_t>((p[x / perByte] & ~m) | ((idx << shift) & m));
}

// Rows that may be walked: a compressed DIB's data is no rows of pixels.
bool usable(const Dib& d) { return d.pixelsUsable(); }

} // namespace

// The values are constants, so the result does not follow the desktop's settings. An unknown index
// gives black, which a caller cannot tell from a real black such as ColorMenuText.
ColorRef GetSysColorValue(int index)
{
    switch (index) {
    case ColorMenu: return RGBRef(240, 240, 240);
    case ColorWindow: return RGBRef(255, 255, 255);
    case ColorMenuText: return RGBRef(0, 0, 0);
    case ColorHighlight: return RGBRef(0, 120, 215);
    case ColorHighlightText: return RGBRef(255, 255, 255);
    case ColorButtonFace: return RGBRef(240, 240, 240);
    case ColorButtonShadow: return RGBRef(160, 160, 160);
    case ColorGrayText: return RGBRef(109, 109, 109);
    case ColorButtonText: return RGBRef(0, 0, 0);
    case ColorButtonHighlight: return RGBRef(255, 255, 255);
    case ColorLight3D: return RGBRef(227, 227, 227);
    case ColorMenuBar: return RGBRef(240, 240, 240);
    default: return RGBRef(0, 0, 0);
    }
}

// The comparison takes in the top byte, so a grey carrying flags or alpha there comes back
// unchanged. Callers mask it off first.
ColorRef SysColorForGrey(ColorRef colour)
{
    switch (colour) {
    case 0x808080: return GetSysColorValue(ColorButtonShadow);
    case 0xC0C0C0: return GetSysColorValue(ColorButtonFace);
    case 0xDFDFDF: return GetSysColorValue(ColorLight3D);
    default: return colour;
    }
}

// With a colour table just the entries change. The pixels hold indexes and are not read, so this
// branch returns before the usable() test that the direct-colour depths need.
int ReplaceStandardGreys(Dib& d)
{
    const int bc = d.header.bitCount;
    // The fourth byte is cleared so that the exact match in SysColorForGrey can succeed. The
    // result is swapped back to blue-first order.
    auto mapPixel = [](std::uint32_t bgr) { return swapRB(SysColorForGrey(swapRB(bgr & 0xFFFFFF))); };
    if (bc >= 1 && bc <= 8) {
        for (auto& e : d.table)
            e = (e & 0xFF000000u) | mapPixel(e);
        return 1;
    }
    if ((bc != 24 && bc != 32) || !plainOrBitfields(d.header) || !usable(d))
        return 0;
    // Three bytes are written at both depths, so the fourth byte of a 32-bit pixel keeps its
    // value.
    eachPixel(d, bc / 8, [&](std::uint8_t* p) {
        const std::uint32_t v = mapPixel(p[0] | (p[1] << 8) | (p[2] << 16));
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
    });
    return 1;
}

// Recolours the bitmap towards tint by the brightness of each old colour, leaving pixels or
// entries equal to key alone. Returns 0 with nothing changed when the depth has no branch here or
// the pixels cannot be walked.
int TintDib(Dib& d, ColorRef tint, ColorRef key)
{
    const std::uint32_t k = swapRB(key);
    auto tinted = [&](std::uint32_t old) {
        const int b = old & 0xFF, g = (old >> 8) & 0xFF, r = (old >> 16) & 0xFF;
        // The weights add up to 257, so white gives 65535 / 256 = 255 and L stays within 0 to 255.
        const int L = (128 * b + 85 * g + 44 * r) / 256;
        // Dark pixels scale the tint down, to three quarters at L = 0; light ones move it towards
        // white. A tint channel of 100 becomes 100 * 192 / 256 = 75 for black and 100 + 156 * 15 /
        // 64 = 136 for white. At L = 192 the factor is 256 / 256, so the two formulas meet without
        // a step.
        auto ch = [&](int c) {
            if (L > 192) {
                const int t = (L - 192) / 4;
                return c + (256 - c) * t / 64;
            }
            return c * (L / 3 + 192) / 256;
        };
        return static_cast<std::uint32_t>(std::min(255, ch(BlueOf(tint))) | (std::min(255, ch(GreenOf(tint))) << 8)
                                          | (std::min(255, ch(RedOf(tint))) << 16));
    };
    const int bc = d.header.bitCount;
    if (bc >= 1 && bc <= 8) {
        // The key is compared with the whole entry, top byte included. tinted() fills just the low
        // three bytes, so the entry's own top byte is put back.
        for (auto& e : d.table)
            if (e != k)
                e = (e & 0xFF000000u) | tinted(e);
        return 1;
    }
    if (!usable(d))
        return 0;
    if (bc == 32) {
        eachPixel(d, 4, [&](std::uint8_t* p) {
            const std::uint32_t v = px32(p);
            // The key must match in all four bytes here. Bit 31 of the key additionally spares
            // pixels whose alpha is 0, whatever their colour.
            if (v == k || ((key & 0x80000000u) && p[3] == 0))
                return;
            set32(p, (v & 0xFF000000u) | tinted(v));
        });
        return 1;
    }
    if (bc == 24) {
        eachPixel(d, 3, [&](std::uint8_t* p) {
            const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // A 24-bit pixel has no fourth byte, so the key's top byte is dropped before
            // comparing.
            if (v == (k & 0xFFFFFF))
                return;
            const std::uint32_t t = tinted(v);
            p[0] = t & 0xFF;
            p[1] = (t >> 8) & 0xFF;
            p[2] = (t >> 16) & 0xFF;
        });
        return 1;
    }
    return 0;
}

// The top byte of from carries flags: the index mark for bitmaps with a table, and for 32 bits the
// switches read below. The return value tells whether the format could be handled, not whether the
// colour was found.
int ReplaceDibColor(Dib& d, ColorRef from, ColorRef to)
{
    // Equal colours return before the format is looked at, and then no alpha byte is changed
    // either.
    if (from == to)
        return 1;
    const int bc = d.header.bitCount;
    const std::uint32_t f = swapRB(from), t = swapRB(to);
    if (bc >= 1 && bc <= 8) {
        // An index picks one entry, and one beyond the table changes nothing but still counts as
        // success. A plain colour replaces each entry equal to it in all 32 bits, duplicates
        // included.
        if (indexMode(from)) {
            if ((from & 0xFF) < d.table.size())
                d.table[from & 0xFF] = t;
        } else {
            for (auto& e : d.table)
                if (e == f)
                    e = t;
        }
        return 1;
    }
    if (!plainOrBitfields(d.header) || !usable(d))
        return 0;
    if (bc == 32) {
        // With bit 31 set in from nothing is replaced, so together with CLR_OPAQUE_OTHERS the pass
        // just makes the pixels opaque.
        const bool opaqueOthers = from & CLR_OPAQUE_OTHERS;
        const bool replace = !(from & 0x80000000u);
        eachPixel(d, 4, [&](std::uint8_t* p) {
            const std::uint32_t v = px32(p);
            // The match ignores alpha, but the replacement writes all four bytes, so the pixel
            // takes its alpha from t.
            if (replace && (v & 0xFFFFFF) == (f & 0xFFFFFF))
                set32(p, t);
            else if (opaqueOthers)
                p[3] = 255;
        });
        return 1;
    }
    if (bc == 24) {
        eachPixel(d, 3, [&](std::uint8_t* p) {
            if ((p[0] | (p[1] << 8) | (p[2] << 16)) == static_cast<int>(f & 0xFFFFFF)) {
                p[0] = t & 0xFF;
                p[1] = (t >> 8) & 0xFF;
                p[2] = (t >> 16) & 0xFF;
            }
        });
        return 1;
    }
    return 0;
}

// Flattens the pixels onto a solid colour according to their alpha. The alpha bytes are not raised
// to 255: partly covered pixels keep theirs.
int CompositeDibOnColor(Dib& d, ColorRef colour)
{
    if (d.header.bitCount != 32 || !plainOrBitfields(d.header) || !usable(d))
        return 0;
    const std::uint32_t c = swapRB(colour) & 0xFFFFFF;
    eachPixel(d, 4, [&](std::uint8_t* p) {
        const int a = p[3];
        if (a == 255)
            return;
        // c has a zero top byte, so a fully transparent pixel takes the colour and stays at alpha
        // 0.
        if (a == 0) {
            set32(p, c);
            return;
        }
        // Multiplying by 257 / 65536 stands in for a division by 255. With a pixel value of 200, a
        // colour value of 100 and alpha 128 the sum is 25600 + 12700 = 38300, which gives 150. The
        // largest product still fits an int.
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<std::uint8_t>((p[i] * a + int((c >> (8 * i)) & 0xFF) * (255 - a)) * 257 / 65536);
    });
    return 1;
}

// Paints colour where the mask has a 1. The mask must have the row padding of a 1-bit DIB and the
// same stored row order as the target; a mask that is too short is refused before anything is
// written.
int ApplyDibMask(Dib& d, std::span<const std::uint8_t> mask, ColorRef colour)
{
    if (!usable(d))
        return 0;
    const int mrl = DibRowLength(d.width(), 1);
    if (mask.size() < static_cast<std::size_t>(mrl) * d.height())
        return 0;
    // The high bit is the leftmost pixel: x = 10 is byte 1 shifted right by 5.
    auto isSet = [&](int x, int rowUp) { return (mask[static_cast<std::size_t>(rowUp) * mrl + x / 8] >> (7 - x % 8)) & 1; };
    const int bc = d.header.bitCount;
    const int rl = d.rowLength();
    if (bc == 32 || bc == 24) {
        const std::uint32_t c = swapRB(colour);
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) {
                std::uint8_t* p = d.bits.data() + static_cast<std::size_t>(y) * rl + static_cast<std::size_t>(x) * (bc / 8);
                const bool set = isSet(x, y);
                if (bc == 24) {
                    if (set) {
                        p[0] = c & 0xFF;
                        p[1] = (c >> 8) & 0xFF;
                        p[2] = (c >> 16) & 0xFF;
                    }
                } else if (colour & CLR_OPAQUE_OTHERS) {
                    // Here the mask becomes transparency: set pixels get the colour with alpha 0,
                    // the rest keep their colour and get alpha 255.
                    if (set)
                        set32(p, c & 0xFFFFFF);
                    else
                        p[3] = 255;
                } else if (set) {
                    set32(p, c);
                }
            }
        return 1;
    }
    if (bc == 8 || bc == 4 || bc == 1) {
        // The colour is resolved once, before the loop, so a colour missing from the table returns
        // 0 with the bitmap untouched.
        const int idx = tableIndexOf(d, colour);
        if (idx < 0)
            return 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x)
                if (isSet(x, y))
                    setIndex(d, x, y, idx);
        return 1;
    }
    return 0;
}

namespace {
// A 32-bit view of a source: the DIB itself or a converted copy.
const Dib* as32(const Dib& src, DibPtr& holder)
{
    if (!src.pixelsUsable())
        return nullptr;
    // Returning the source itself matters to the callers: they compare the pointer with the target
    // to find out that both are one bitmap.
    if (src.header.bitCount == 32 && plainOrBitfields(src.header))
        return &src;
    // The holder owns the converted copy, so it must outlive the returned pointer. If loading
    // fails the result is null.
    holder = LoadDib(DibContext{}, PackDib(src), LD_CONVERT | LoadBits(0));
    // A source without an alpha byte of its own is opaque: converted with alpha 0 it would
    // blend as nothing.
    if (holder)
        for (std::size_t i = 3; i < holder->bits.size(); i += 4)
            holder->bits[i] = 255;
    return holder.get();
}
// Both ends are accepted, 1 and 65536.
bool sizeOk(int v) { return v >= 1 && v <= 65536; }
// A 32-bit copy of an area (inside the DIB) of a 32-bit DIB.
DibPtr areaOf(const Dib& d, int x, int y, int width, int height)
{
    // Checks nothing itself, so the caller must have clipped the area first. The size fields are
    // replaced before rowLength() is asked, because the row length follows from the new width. The
    // copy's pixel (0, 0) is the area's corner, so callers reset their source offsets.
    auto copy = std::make_unique<Dib>();
    copy->header = d.header;
    copy->header.width = width;
    copy->header.height = height;
    const std::size_t bytes = static_cast<std::size_t>(copy->rowLength()) * static_cast<std::size_t>(height);
    copy->header.sizeImage = static_cast<std::uint32_t>(bytes);
    copy->bits.resize(bytes);
    for (int r = 0; r < height; ++r)
        std::memcpy(copy->rowFromTop(r), d.rowFromTop(y + r) + static_cast<std::size_t>(x) * 4, static_cast<std::size_t>(width) * 4);
    return copy;
}
} // namespace

// Blends an area of source over target by the source's alpha and leaves the target's alpha bytes
// as they were. A start point outside either bitmap returns 0, while an area that runs over an
// edge is cut.
int AlphaBlendDib(Dib& target, int x, int y, const Dib& source, int sx, int sy, int width, int height)
{
    if (target.header.bitCount != 32 || !usable(target) || !sizeOk(target.width()) || !sizeOk(target.height())
        || !sizeOk(source.width()) || !sizeOk(source.height()) || !sizeOk(width) || !sizeOk(height) || x < 0 || y < 0
        || x >= target.width() || y >= target.height() || sx < 0 || sy < 0 || sx >= source.width()
        || sy >= source.height())
        return 0;
    DibPtr copy;
    const Dib* src = as32(source, copy);
    if (!src)
        return 0;
    // The smallest of the three limits wins: with a target 100 wide, x = 90 and a width of 32, ten
    // columns are drawn.
    const int w = std::min({width, target.width() - x, src->width() - sx});
    const int h = std::min({height, target.height() - y, src->height() - sy});
    // Within one bitmap a blended pixel may be one still to be read: read a copy.
    if (src == &target) {
        copy = areaOf(target, sx, sy, w, h);
        src = copy.get();
        sx = sy = 0;
    }
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* s = src->rowFromTop(sy + r) + static_cast<std::size_t>(sx) * 4;
        std::uint8_t* t = target.rowFromTop(y + r) + static_cast<std::size_t>(x) * 4;
        for (int c = 0; c < w; ++c, s += 4, t += 4) {
            const int a = s[3];
            if (a == 0)
                continue;
            if (a == 255) {
                t[0] = s[0];
                t[1] = s[1];
                t[2] = s[2];
                continue;
            }
            // The weights o and 257 - o add up to 257. For a = 128, a source of 200 and a target
            // of 100 the sum is 129 * 200 + 128 * 100 = 38600, which gives 150. Two values of 255
            // give 65535 / 256 = 255, so the byte cannot overflow.
            const int o = a + 1;
            for (int i = 0; i < 3; ++i)
                t[i] = static_cast<std::uint8_t>((o * s[i] + (257 - o) * t[i]) / 256);
        }
    }
    return 1;
}

namespace {
// The ratio of source to target size, kept as a fraction so that the stretch runs in whole
// numbers.
struct Scale {
    long long s, d;
};
Scale scaleOf(long long s, long long d)
{
    // Enlarging maps last pixel to last pixel, so both sizes lose one. From 2 to 5 the ratio is 1
    // / 4, and target index 4 lands on 4 * 256 / 4 = 256, the start of source pixel 1.
    if (d > s) {
        --s;
        --d;
    }
    while (s > 0 && d > 0 && s % 2 == 0 && d % 2 == 0) {
        s /= 2;
        d /= 2;
    }
    // Large sizes are halved until the product is below 2^23, at some cost in precision: 8000 to
    // 3001 becomes 4000 to 1500.
    while (d * s >= (1LL << 23)) {
        s /= 2;
        d /= 2;
    }
    // d is a divisor in spanOf and must not be 0.
    if (d < 1)
        d = 1;
    return {s, d};
}
// Source spans (in 1/256 pixel) and their pieces for target index i.
template <class F> void spanOf(long long i, Scale sc, long long limit, F piece, long long* from, long long* to)
{
    const long long C = i * 256 * sc.s / sc.d;
    // A span is at least one source pixel wide, which makes enlarging mix neighbours. With the
    // ratio 1 / 4, i = 1 and two source pixels, it runs from 64 to 320: pixel 0 weighs 192 and
    // pixel 1 weighs 64.
    long long F_ = std::max((i + 1) * 256 * sc.s / sc.d, C + 256);
    F_ = std::min(F_, limit);
    // The start stays below the limit, so the span is never empty and callers may divide by its
    // length.
    const long long C2 = std::min(C, limit - 1);
    *from = C2;
    *to = F_;
    // Cuts the span at pixel borders. The weights handed to piece add up to the span's length.
    for (long long r = C2 >> 8; r <= (F_ - 1) >> 8; ++r) {
        const long long w = std::min(F_, (r + 1) * 256) - std::max(C2, r * 256);
        if (w > 0)
            piece(static_cast<int>(r), w);
    }
}
} // namespace

// Scales by averaging source spans, first down the rows into column sums, then across them. It
// overwrites the target area, alpha included, and does not blend.
int StretchDibArea(Dib& target, const Dib& source, int sx, int sy, int sw, int sh, int tx, int ty, int tw, int th)
{
    if (target.header.bitCount != 32 || !usable(target) || !sizeOk(target.width()) || !sizeOk(target.height())
        || !sizeOk(source.width()) || !sizeOk(source.height()) || sx < 0 || sy < 0 || sx >= source.width()
        || sy >= source.height() || tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height() || sw <= 0
        || sh <= 0 || tw <= 0 || th <= 0)
        return 0;
    DibPtr copy;
    const Dib* src = as32(source, copy);
    if (!src)
        return 0;
    // The ratio comes from the clipped sizes: 100 source pixels asked to fill 200 with room for
    // 150 are squeezed into 150, not cut off.
    sw = std::min(sw, src->width() - sx);
    sh = std::min(sh, src->height() - sy);
    tw = std::min(tw, target.width() - tx);
    th = std::min(th, target.height() - ty);
    // Within one bitmap the target may cover source pixels not read yet: read a copy.
    if (src == &target) {
        copy = areaOf(target, sx, sy, sw, sh);
        src = copy.get();
        sx = sy = 0;
    }
    auto spx = [&](int c, int r) { return src->rowFromTop(sy + r) + static_cast<std::size_t>(sx + c) * 4; };
    // Equal sizes are copied byte for byte, alpha as it stands. Source and target rows cannot
    // overlap here because of the copy made above.
    if (sw == tw && sh == th) {
        for (int r = 0; r < th; ++r)
            std::memcpy(target.rowFromTop(ty + r) + static_cast<std::size_t>(tx) * 4, spx(0, r), static_cast<std::size_t>(tw) * 4);
        return 1;
    }
    // If the whole source area has alpha 0, the byte is taken to be unused: the pixels count as
    // opaque and the scaled result gets alpha 255.
    bool anyAlpha = false;
    for (int r = 0; r < sh && !anyAlpha; ++r)
        for (int c = 0; c < sw && !anyAlpha; ++c)
            anyAlpha = spx(c, r)[3] != 0;
    const Scale sxs = scaleOf(sw, tw), sys = scaleOf(sh, th);
    // Sums for one source column: ch[0] to ch[2] hold colour, ch[3] alpha, and w the weight of the
    // pixels that are not fully transparent.
    struct Acc {
        long long ch[4];
        long long w;
    };
    std::vector<Acc> cols(static_cast<std::size_t>(sw));
    for (int i = 0; i < th; ++i) {
        std::fill(cols.begin(), cols.end(), Acc{{0, 0, 0, 0}, 0});
        long long C = 0, F = 0;
        spanOf(i, sys, static_cast<long long>(sh) * 256, [&](int r, long long w) {
            for (int c = 0; c < sw; ++c) {
                const std::uint8_t* p = spx(c, r);
                const int a = anyAlpha ? p[3] : 255;
                cols[c].ch[3] += a * w;
                // A fully transparent pixel adds to neither colour nor w, so its hidden colour
                // does not bleed into the edges. Its share still lowers the alpha through the span
                // length.
                if (a == 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    cols[c].ch[k] += p[k] * w;
                cols[c].w += w;
            }
        }, &C, &F);
        for (auto& col : cols) {
            // Brings colour back to a scale of 256: two rows of value 100 give 51200 with w = 512,
            // and so 25600. A column with w = 0 has no colour to scale.
            if (col.w != 0 && col.w != 256)
                for (int k = 0; k < 3; ++k)
                    col.ch[k] = col.ch[k] * 256 / col.w;
            // Alpha is divided by the full span, transparent pixels included, unlike colour.
            col.ch[3] = col.ch[3] * 256 / (F - C);
        }
        std::uint8_t* out = target.rowFromTop(ty + i) + static_cast<std::size_t>(tx) * 4;
        for (int j = 0; j < tw; ++j) {
            long long sum[4] = {0, 0, 0, 0}, wsum = 0, c0 = 0, c1 = 0;
            spanOf(j, sxs, static_cast<long long>(sw) * 256, [&](int c, long long w) {
                sum[3] += cols[c].ch[3] * w;
                // A column without visible pixels is left out of the colour average here too,
                // after its alpha was counted.
                if (cols[c].w == 0)
                    return;
                for (int k = 0; k < 3; ++k)
                    sum[k] += cols[c].ch[k] * w;
                wsum += w;
            }, &c0, &c1);
            for (int k = 0; k < 3; ++k) {
                long long v = sum[k];
                if (wsum != 0 && wsum != 256)
                    v = v * 256 / wsum;
                // Both passes leave a factor of 256, hence 65536. Where nothing visible was found
                // the sums are 0, so the pixel comes out black with alpha 0.
                out[j * 4 + k] = static_cast<std::uint8_t>(std::clamp<long long>(v / 65536, 0, 255));
            }
            long long a = sum[3];
            if (c1 - c0 != 256)
                a = a * 256 / (c1 - c0);
            out[j * 4 + 3] = static_cast<std::uint8_t>(std::clamp<long long>(a / 65536, 0, 255));
        }
    }
    return 1;
}

// Softens an area with a 3 x 3 average that strongly favours the centre, on all four bytes of a
// pixel. The area is cut to the bitmap.
int SmoothDib(Dib& d, int x, int y, int width, int height)
{
    if (d.header.bitCount != 32 || !usable(d) || x < 0 || y < 0 || x >= d.width() || y >= d.height() || width <= 0
        || height <= 0)
        return 0;
    const int w = std::min(width, d.width() - x), h = std::min(height, d.height() - y);
    // The buffer holds the original values with a border of one pixel, so smoothed results are not
    // read again as neighbours. The border repeats the area's own edge, not the pixels outside it.
    const int bw = w + 2;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(bw) * (h + 2) * 4);
    for (int r = -1; r <= h; ++r)
        for (int c = -1; c <= w; ++c) {
            const int rr = std::clamp(r, 0, h - 1), cc = std::clamp(c, 0, w - 1);
            std::memcpy(&buf[(static_cast<std::size_t>(r + 1) * bw + (c + 1)) * 4], d.rowFromTop(y + rr) + static_cast<std::size_t>(x + cc) * 4, 4);
        }
    auto at = [&](int r, int c, int k) { return int(buf[(static_cast<std::size_t>(r + 1) * bw + (c + 1)) * 4 + k]); };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            std::uint8_t* p = d.rowFromTop(y + r) + static_cast<std::size_t>(x + c) * 4;
            for (int k = 0; k < 4; ++k) {
                const int direct = at(r - 1, c, k) + at(r + 1, c, k) + at(r, c - 1, k) + at(r, c + 1, k);
                const int diag = at(r - 1, c - 1, k) + at(r - 1, c + 1, k) + at(r + 1, c - 1, k) + at(r + 1, c + 1, k);
                // The weights are 52 for the centre, 2 for each direct neighbour and 1 for each
                // diagonal: 52 + 8 + 4 = 64. A lone 255 among zeros becomes 207, with 7 beside it
                // and 3 at the corners.
                p[k] = static_cast<std::uint8_t>((2 * (26 * at(r, c, k) + direct) + diag) / 64);
            }
        }
    return 1;
}

// Sets the pixel at (x, y), y counted from the top. At 32 bits and in bitmaps with a table, the
// pixel above changes too if it held the same old value; at 24 bits just the one pixel is written.
int SetDibPixel(Dib& d, std::uint32_t value, int x, int y)
{
    if (!usable(d) || x < 0 || y < 0 || x >= d.width() || y >= d.height())
        return 0;
    const int bc = d.header.bitCount;
    // getIndex and setIndex count stored rows from the bottom: in a bitmap 10 high, y = 0 is row
    // 9, and the row above is up + 1.
    const int up = d.height() - 1 - y;
    const bool hasAbove = y > 0;
    if (bc == 32) {
        std::uint8_t* p = d.rowFromTop(y) + static_cast<std::size_t>(x) * 4;
        // The old value must be read before the write, as the pixel above is compared with it.
        const std::uint32_t old = px32(p);
        set32(p, value);
        if (hasAbove) {
            std::uint8_t* a = d.rowFromTop(y - 1) + static_cast<std::size_t>(x) * 4;
            if (px32(a) == old)
                set32(a, value);
        }
        return 1;
    }
    if (bc == 24) {
        std::uint8_t* p = d.rowFromTop(y) + static_cast<std::size_t>(x) * 3;
        p[0] = value & 0xFF;
        p[1] = (value >> 8) & 0xFF;
        p[2] = (value >> 16) & 0xFF;
        return 1;
    }
    if (bc >= 1 && bc <= 8) {
        int idx = tableIndexOf(d, value);
        // A colour that is not in the table falls back to entry 0 instead of failing.
        if (idx < 0)
            idx = 0;
        const int old = getIndex(d, x, up);
        setIndex(d, x, up, idx);
        if (hasAbove && getIndex(d, x, up + 1) == old)
            setIndex(d, x, up + 1, idx);
        return 1;
    }
    return 0;
}

} // namespace w32u
