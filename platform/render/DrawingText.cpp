/*
 * Measures, wraps, outlines and paints text from FreeType glyph outlines kept in font units. Each
 * text function except the code expansion reaches the fonts through one shared store, which
 * resolves a font to a face and a spare, and one walk over the characters that hands out glyph,
 * scale and pen position. Measuring, outlining and painting therefore place the glyphs alike. The
 * store's mutex must be held around every use of it, since its own methods do not lock. Painting
 * also keeps finished glyph pictures per thread, keyed by the address of the stored glyph, so
 * stored glyphs must stay where they are.
 */
#include "render/DrawingText.h"

#include "os/Paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace render::detail {

namespace {

// Glyph outlines in font units, read unscaled and unhinted as the metrics read them.
struct Glyph {
    // False when the face has no glyph for the character or it could not be loaded. The walk over
    // the text then turns to the spare face.
    bool present = false;
    double advance = 0.0;
    QPainterPath outline;
    QRectF box;  // of the outline, font units (empty: no ink)
};

// Owns the FreeType face and releases it once, so it is held by pointer and not copied. The map
// does not move its elements as it grows, and nothing erases them, so references and addresses of
// glyphs stay valid.
struct Face {
    FT_Face face = nullptr;
    double capHeight = 1.0;
    std::unordered_map<char32_t, Glyph> glyphs;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// The cap height as the metrics take it: OS/2 cap height, else the top of "H".
double capHeightOf(FT_Face face)
{
    // The field exists only from table version 2 on. The result divides the text height, so a zero
    // entry is passed over for the next source; the last resort is 0.7 of the em, 1433.6 for 2048
    // units.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        return os2->sCapHeight;
    const FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (h != 0 && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        FT_BBox box;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Outline_Get_BBox(&face->glyph->outline, &box) == 0 &&
            box.yMax > 0)
            return static_cast<double>(box.yMax);
    }
    return 0.7 * face->units_per_EM;
}

// FreeType announces the start of a contour but not its end, so the previous one is closed here
// and the last one after the decomposition. In all four callbacks, returning 0 lets the
// decomposition go on.
int moveTo(const FT_Vector* to, void* user)
{
    auto* p = static_cast<QPainterPath*>(user);
    p->closeSubpath();
    p->moveTo(to->x, to->y);
    return 0;
}
int lineTo(const FT_Vector* to, void* user)
{
    static_cast<QPainterPath*>(user)->lineTo(to->x, to->y);
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    static_cast<QPainterPath*>(user)->quadTo(c->x, c->y, to->x, to->y);
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<QPainterPath*>(user)->cubicTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    return 0;
}

class Fonts {
public:
    static Fonts& shared()
    {
        static Fonts instance;
        return instance;
    }
    ~Fonts()
    {
        // The faces go first: FT_Done_FreeType destroys the faces still open in the library, and
        // releasing them afterwards would touch freed memory.
        faces_.clear();
        if (library_)
            FT_Done_FreeType(library_);
    }

    // Taken by the text functions for their whole run, since the glyph references they work with
    // come from the maps. It is not recursive, so code holding it must not call measureText.
    std::mutex mutex;

    // The face standing in for the style's font and the spare face for characters it
    // lacks, resolved once per font (resolving looks at the file system).
    struct Resolved {
        Face* face = nullptr;
        Face* spare = nullptr;
    };
    Resolved resolve(const cad::TextFont& font)
    {
        // Line breaks keep the fields apart, so different fonts do not run together into one key.
        // A bold Arial gives "arial.ttf", "Arial" and "b" on three lines.
        const std::wstring key = font.fontFile + L'\n' + font.typeface + (font.bold ? L"\nb" : L"\n") +
                                 (font.italic ? L"i" : L"");
        auto it = resolved_.find(key);
        if (it != resolved_.end())
            return it->second;
        Resolved r;
        // A throw from any lookup ends the search with whatever was found so far. The spare's file
        // is looked up first, so a failure there leaves both faces null.
        try {
            auto& metrics = cad::TextMetrics::shared();
            const auto spareFile =
                metrics.fontFileFor(cad::TextFont(L"DejaVuSans.ttf", L"DejaVu Sans", font.bold, font.italic));
            r.face = face(metrics.fontFileFor(font));
            r.spare = face(spareFile);
            if (!r.face)
                r.face = face(metrics.fontFileFor(cad::TextFont(L"arial.ttf", L"Arial", font.bold, font.italic)));
        } catch (const std::exception&) {
        }
        // Failures are kept too: a font without a usable face stays so until the program ends,
        // even if the file turns up later.
        return resolved_.emplace(key, r).first->second;
    }

    // Opens a file once and shares the face between all fonts that resolve to it, which is why
    // face and spare can be the same pointer.
    Face* face(const std::filesystem::path& file)
    {
        const std::string key = os::utf8FromPath(file);
        auto it = faces_.find(key);
        if (it != faces_.end())
            return it->second.get();
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return nullptr;
        }
        auto f = std::make_unique<Face>();
        if (FT_New_Face(library_, key.c_str(), 0, &f->face) != 0) {
            f->face = nullptr;
            // A null entry remembers the file that would not open, so it is not tried again. A
            // library that failed to start is not remembered here.
            faces_.emplace(key, nullptr);
            return nullptr;
        }
        f->capHeight = capHeightOf(f->face);
        return faces_.emplace(key, std::move(f)).first->second.get();
    }

    const Glyph& glyph(Face& face, char32_t c)
    {
        auto it = face.glyphs.find(c);
        if (it != face.glyphs.end())
            return it->second;
        // Characters the face lacks are stored as well, marked not present, so the face is asked
        // once. U+0000 accepts glyph 0 and thus does not go to the spare face.
        return face.glyphs.emplace(c, read(face, FT_Get_Char_Index(face.face, c), c == 0)).first->second;
    }

    const Glyph& notdef(Face& face)
    {
        // Kept under a private-use key no text carries.
        constexpr char32_t key = 0x10FFFF;
        auto it = face.glyphs.find(key);
        if (it != face.glyphs.end())
            return it->second;
        return face.glyphs.emplace(key, read(face, 0, true)).first->second;
    }

private:
    // Copies everything out of the face's glyph slot, because the next load overwrites it. Index 0
    // is the font's box for missing characters and counts as a glyph only when allowed. A space
    // comes back present, with an advance but no outline.
    Glyph read(Face& face, FT_UInt index, bool allowNotdef)
    {
        Glyph g;
        if ((index == 0 && !allowNotdef) ||
            FT_Load_Glyph(face.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return g;
        g.present = true;
        g.advance = static_cast<double>(face.face->glyph->metrics.horiAdvance);
        if (face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
            FT_Outline_Decompose(&face.face->glyph->outline, &funcs, &g.outline);
            // Closes the last contour, which no further moveTo will close.
            g.outline.closeSubpath();
            g.outline.setFillRule(face.face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL ? Qt::OddEvenFill
                                                                                               : Qt::WindingFill);
            if (face.face->glyph->outline.n_points > 0)
                g.box = g.outline.boundingRect();
        }
        return g;
    }

    FT_Library library_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
    std::unordered_map<std::wstring, Resolved> resolved_;
};

// Calls f(glyph, face, pen) for each character as the metrics place it: the face's glyph,
// else the spare face's, else the face's box for missing characters.
template <class F>
bool eachGlyph(Fonts& fonts, const cad::TextFont& font, const std::wstring& text, double height, F&& f)
{
    const Fonts::Resolved r = fonts.resolve(font);
    if (!r.face)
        return false;
    // The walk returns false without calling f when there is no face. Callers multiply the pen by
    // the width factor themselves.
    double pen = 0.0;  // drawing units before the width factor
    for (wchar_t wc : text) {
        const char32_t c = static_cast<char32_t>(wc);
        Face* used = r.face;
        const Glyph* g = &fonts.glyph(*r.face, c);
        // When both names led to the same file, a second look in the same face could find nothing
        // new.
        if (!g->present && r.spare && r.spare != r.face) {
            const Glyph& sg = fonts.glyph(*r.spare, c);
            if (sg.present) {
                used = r.spare;
                g = &sg;
            }
        }
        if (!g->present) {
            used = r.face;
            g = &fonts.notdef(*r.face);
        }
        // The scale comes from the face that supplied the glyph, so capitals of both faces get the
        // same height. With height 3.5 and cap height 1400 it is 0.0025, and an advance of 1000
        // units moves the pen by 2.5.
        const double s = height / used->capHeight;
        f(*g, s, pen);
        pen += g->advance * s;
    }
    return true;
}

} // namespace

TextBox measureText(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                    double oblique)
{
    // The database's measure, from the same glyphs: pen advances, the ink box (slanted
    // when oblique), the font's descent; all at the height over the cap height.
    TextBox box;
    Fonts& fonts = Fonts::shared();
    std::lock_guard lock(fonts.mutex);
    const double shear = std::tan(oblique);
    double inkLeft = 0.0, inkRight = 0.0, advance = 0.0;
    bool ink = false;
    const bool found = eachGlyph(fonts, font, text, height, [&](const Glyph& g, double s, double pen) {
        // Overwritten for every glyph, so after the walk it holds the end of the last one.
        advance = pen + g.advance * s;
        // Glyphs without width, such as a space, add no ink. One with width but no height still
        // counts.
        if (g.box.isEmpty() && g.box.width() <= 0.0)
            return;
        QRectF b = g.box;
        // The slant is divided by the width factor because the edges are multiplied by it below,
        // which leaves the slant independent of it, as in textOutline. With factor 0.5 and slant
        // 0.2, a point 1000 units up at scale 0.0025 shifts by 0.4 * 1000 * 0.0025 * 0.5 = 0.5.
        // The outline is mapped, not the box, whose slanted corners could reach past the ink. An
        // oblique text needs a width factor other than zero.
        if (shear != 0.0)
            b = QTransform(1.0, 0.0, shear / widthFactor, 1.0, 0.0, 0.0).map(g.outline).boundingRect();
        const double x0 = (pen + b.left() * s) * widthFactor;
        const double x1 = (pen + b.right() * s) * widthFactor;
        inkLeft = ink ? std::min(inkLeft, x0) : x0;
        inkRight = ink ? std::max(inkRight, x1) : x1;
        ink = true;
    });
    // Ten characters at height 3.5 and factor 1 get a box 21 wide, reaching from -0.7 to 3.5.
    if (!found) {
        // No fonts at all: a box of the usual proportions keeps the layout going.
        box.right = 0.6 * height * widthFactor * double(text.size());
        box.bottom = -0.2 * height;
        box.top = height;
        return box;
    }
    advance *= widthFactor;
    const Fonts::Resolved r = fonts.resolve(font);
    // The box spans at least from the starting pen to the final one and grows where ink sticks out
    // on either side. Trailing spaces therefore count in the width.
    box.left = ink ? std::min(0.0, inkLeft) : 0.0;
    box.right = ink ? std::max(advance, inkRight) : advance;
    // FreeType gives the descender as a negative number, so the bottom lies below the baseline. It
    // comes from the main face even when characters were taken from the spare.
    box.bottom = r.face->face->descender * (height / r.face->capHeight);
    box.top = height;
    return box;
}

// Replaces the signs for degree, diameter, plus-minus and percent, and drops the underline and
// overline switches: "50%%d" becomes "50°". An unknown code such as "%%065" and a "%%" at the very
// end stay as typed.
std::wstring expandTextCodes(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size() && text[i + 1] == L'%') {
            const wchar_t k = text[i + 2];
            switch (k) {
            // Each continue belongs to the for loop. Together with its own step, i += 2 passes the
            // three characters of the code.
            case L'd': case L'D': out += L'\u00B0'; i += 2; continue;
            case L'c': case L'C': out += L'\u2300'; i += 2; continue;
            case L'p': case L'P': out += L'\u00B1'; i += 2; continue;
            case L'%': out += L'%'; i += 2; continue;
            case L'u': case L'U': case L'o': case L'O': i += 2; continue;
            default: break;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits at line breaks, then fills each paragraph's lines word by word. The result has at least
// one line, an empty one for empty text. No lock is taken here because measureText takes it for
// each trial.
std::vector<std::wstring> wrapLines(const std::wstring& text, const cad::TextFont& font, double height,
                                    double widthFactor, double oblique, double width)
{
    std::vector<std::wstring> paragraphs;
    std::wstring current;
    for (wchar_t c : text) {
        if (c == L'\n') {
            paragraphs.push_back(current);
            current.clear();
        } else if (c != L'\r') {
            current += c;
        }
    }
    paragraphs.push_back(current);
    // Written as a negation so that a NaN width, like zero or a negative one, means no wrapping.
    if (!(width > 0.0))
        return paragraphs;
    std::vector<std::wstring> lines;
    for (const auto& p : paragraphs) {
        std::wstring line;
        std::size_t i = 0;
        // Running up to and including the end gives an empty paragraph its one empty line and a
        // trailing space its empty last word. It still stops, because i moves past the end after
        // the last word.
        while (i <= p.size()) {
            std::size_t j = p.find(L' ', i);
            if (j == std::wstring::npos)
                j = p.size();
            const std::wstring word = p.substr(i, j - i);
            const std::wstring tried = line.empty() ? word : line + L" " + word;
            const TextBox b = measureText(tried, font, height, widthFactor, oblique);
            // A word goes onto an empty line whatever its width, so one wider than the limit gets
            // a line of its own and is not split.
            if (!line.empty() && b.right - b.left > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            i = j + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// The path is in text space with y upwards, as in the font, its origin at the first pen position
// on the baseline. Without a usable face it is empty.
QPainterPath textOutline(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                         double oblique)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    Fonts& fonts = Fonts::shared();
    std::lock_guard lock(fonts.mutex);
    const double shear = std::tan(oblique);
    eachGlyph(fonts, font, text, height, [&](const Glyph& g, double s, double pen) {
        if (g.outline.isEmpty())
            return;
        // Font units to text space: scale, slant right, width factor, moved to the pen.
        const QTransform t(s * widthFactor, 0.0, s * shear, s, pen * widthFactor, 0.0);
        out.addPath(t.map(g.outline));
    });
    return out;
}

namespace {

// A glyph's picture: where the glyph's place (its origin rounded down to the pixel) puts
// the picture's top left, and the picture in its colour.
struct GlyphPicture {
    QPoint offset;
    QImage image;
};

// The matrix leaves out the shift, so the same letter elsewhere in the text or on a later frame
// finds its picture again. The glyph is identified by address, and the doubles must match exactly.
struct GlyphKey {
    const Glyph* glyph;
    double m11, m12, m21, m22;  // font units to device pixels
    int phaseX, phaseY;         // the place's fraction of a pixel, in quarters
    QRgb colour;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const
    {
        std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(k.glyph));
        // A multiplication carries bits only upwards, and round doubles such as 0.5 differ only in
        // their high bits. Adding the shifted old value brings those down to where they affect the
        // low bits as well.
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ULL + (h >> 29); };
        for (double d : {k.m11, k.m12, k.m21, k.m22}) {
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            mix(bits);
        }
        mix(std::uint64_t(k.phaseX) << 8 | std::uint64_t(k.phaseY));
        mix(k.colour);
        return std::size_t(h);
    }
};

// Kept per thread (frames are drawn on one), dropped whole when their pixels have grown
// past a budget (zooming step by step makes new sizes all the time).
struct GlyphPictures {
    std::unordered_map<GlyphKey, GlyphPicture, GlyphKeyHash> pictures;
    // Approximate size of the kept pictures, reset together with the map.
    std::size_t bytes = 0;
};

constexpr std::size_t kGlyphPictureBudget = std::size_t(32) << 20;

// The budget is checked only here, at the start of a paint call. One call may overshoot it, but no
// picture disappears while that call is using it.
GlyphPictures& glyphPictures()
{
    thread_local GlyphPictures kept;
    if (kept.bytes > kGlyphPictureBudget) {
        kept.pictures.clear();
        kept.bytes = 0;
    }
    return kept;
}

GlyphPicture makeGlyphPicture(const Glyph& g, const QTransform& linear, double fractionX, double fractionY,
                              const QColor& colour)
{
    GlyphPicture picture;
    const QTransform placed(linear.m11(), linear.m12(), linear.m21(), linear.m22(), fractionX, fractionY);
    const QRectF r = placed.map(g.outline).boundingRect();
    // A glyph that covers no area at this scale gives a null image. The caller keeps that too and
    // skips the drawing.
    if (r.isEmpty())
        return picture;
    // A pixel to spare round the ink for the edges' shading.
    const int left = int(std::floor(r.left())) - 1, top = int(std::floor(r.top())) - 1;
    // Ink from 2.3 to 7.6 gives left = 1 and width = 8 - 1 + 1 = 8, so pixels 1 to 8 are covered
    // with one spare on each side.
    const int width = int(std::ceil(r.right())) - left + 1, height = int(std::ceil(r.bottom())) - top + 1;
    picture.offset = QPoint(left, top);
    picture.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    QPainter q(&picture.image);
    q.setRenderHint(QPainter::Antialiasing, true);
    q.setPen(Qt::NoPen);
    q.setBrush(colour);
    // Same placement as above, moved so that the picture's top left pixel becomes its origin.
    const QTransform toPicture(linear.m11(), linear.m12(), linear.m21(), linear.m22(), fractionX - left, fractionY - top);
    q.drawPath(toPicture.map(g.outline));
    return picture;
}

} // namespace

// Paints each glyph as a picture at whole device pixels, making it only when no kept one matches.
// The positions given to the painter are already device pixels, so a transform set on it would
// come on top. False means no face was found and nothing was painted.
bool fillTextGlyphs(QPainter& painter, const std::wstring& text, const cad::TextFont& font, double height,
                    double widthFactor, double oblique, const QTransform& toDevice, const QColor& colour)
{
    Fonts& fonts = Fonts::shared();
    std::lock_guard lock(fonts.mutex);
    GlyphPictures& kept = glyphPictures();
    const double shear = std::tan(oblique);
    const QRgb rgba = colour.rgba();
    return eachGlyph(fonts, font, text, height, [&](const Glyph& g, double s, double pen) {
        if (g.outline.isEmpty())
            return;
        // Font units to text space as in the outline, then to the device.
        const QTransform glyph = QTransform(s * widthFactor, 0.0, s * shear, s, pen * widthFactor, 0.0) * toDevice;
        // Places are rounded to quarter pixels, which limits a size and colour to 16 pictures per
        // glyph and the error to an eighth of a pixel. 10.3 becomes 10 and phase 1. Floor keeps
        // the fraction positive left of zero: -0.3 becomes -1 and phase 3.
        double wholeX = std::floor(glyph.dx()), wholeY = std::floor(glyph.dy());
        int phaseX = int(std::lround((glyph.dx() - wholeX) * 4.0)), phaseY = int(std::lround((glyph.dy() - wholeY) * 4.0));
        // A fraction of 0.875 or more rounds up to a full pixel: 10.9 gives phase 4, which is
        // phase 0 of pixel 11.
        if (phaseX == 4) {
            phaseX = 0;
            wholeX += 1.0;
        }
        if (phaseY == 4) {
            phaseY = 0;
            wholeY += 1.0;
        }
        const GlyphKey key{&g, glyph.m11(), glyph.m12(), glyph.m21(), glyph.m22(), phaseX, phaseY, rgba};
        auto it = kept.pictures.find(key);
        if (it == kept.pictures.end()) {
            // The picture is made from the rounded fraction, not the exact one, so it suits every
            // later place that yields the same key.
            it = kept.pictures.emplace(key, makeGlyphPicture(g, glyph, phaseX / 4.0, phaseY / 4.0, colour)).first;
            kept.bytes += sizeof(GlyphPicture) + std::size_t(it->second.image.sizeInBytes());
        }
        if (!it->second.image.isNull())
            painter.drawImage(QPointF(wholeX + it->second.offset.x(), wholeY + it->second.offset.y()), it->second.image);
    });
}

} // namespace render::detail
