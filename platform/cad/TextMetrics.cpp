/*
 * Turns a text style's font request into a font file on disk, loads that file with FreeType and
 * adds up unscaled glyph boxes and advances to get extents in drawing units. A request passes from
 * name matching to a file path, then to a loaded face, then to glyphs read on first use. Measuring
 * and font metrics share the same caches of faces and glyphs and lock a mutex before touching
 * them. Finding a file only reads the font folder and takes no lock.
 */
#include "cad/TextMetrics.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace cad {

namespace {

// The numeric values index the table in familyFiles, so the order here and the order of its rows
// must match. DejaVuSansMono must stay last, because resolve uses it as the end of its loop over
// the families.
enum class Family { Sans, SansNarrow, Serif, Mono, DejaVuSans, DejaVuSansCondensed, DejaVuSerif, DejaVuSansMono };

struct Style {
    bool bold = false;
    bool italic = false;
};

struct FamilyFiles {
    const char* folder;    // "liberation" or "dejavu"
    const char* files[4];  // regular, bold, italic, bold italic
};

const FamilyFiles& familyFiles(Family f) {
    static const FamilyFiles table[] = {
        {"liberation", {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                        "LiberationSans-BoldItalic.ttf"}},
        {"liberation", {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf",
                        "LiberationSansNarrow-Italic.ttf", "LiberationSansNarrow-BoldItalic.ttf"}},
        {"liberation", {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
                        "LiberationSerif-BoldItalic.ttf"}},
        {"liberation", {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
                        "LiberationMono-BoldItalic.ttf"}},
        {"dejavu", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"dejavu", {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
                    "DejaVuSansCondensed-BoldOblique.ttf"}},
        {"dejavu", {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
        {"dejavu", {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                    "DejaVuSansMono-BoldOblique.ttf"}},
    };
    return table[static_cast<int>(f)];
}

// Links a lower-case name to a family. The style matters only for entries of kFiles, where the
// file name itself can mean bold or italic; for typefaces resolve reads just the family and takes
// the style from the font's flags.
struct Known {
    const char* name;
    Family family;
    Style style;
};

// Typefaces, lower case.
const Known kTypefaces[] = {
    {"arial", Family::Sans, {}},
    {"helvetica", Family::Sans, {}},
    {"liberation sans", Family::Sans, {}},
    {"arial narrow", Family::SansNarrow, {}},
    {"liberation sans narrow", Family::SansNarrow, {}},
    {"times new roman", Family::Serif, {}},
    {"times", Family::Serif, {}},
    {"liberation serif", Family::Serif, {}},
    {"courier new", Family::Mono, {}},
    {"courier", Family::Mono, {}},
    {"liberation mono", Family::Mono, {}},
    {"verdana", Family::DejaVuSans, {}},
    {"dejavu sans", Family::DejaVuSans, {}},
    {"dejavu sans condensed", Family::DejaVuSansCondensed, {}},
    {"dejavu serif", Family::DejaVuSerif, {}},
    {"dejavu sans mono", Family::DejaVuSansMono, {}},
};

// Font file names without extension, lower case.
const Known kFiles[] = {
    {"arial", Family::Sans, {}},          {"arialbd", Family::Sans, {true, false}},
    {"ariali", Family::Sans, {false, true}}, {"arialbi", Family::Sans, {true, true}},
    {"arialn", Family::SansNarrow, {}},   {"arialnb", Family::SansNarrow, {true, false}},
    {"arialni", Family::SansNarrow, {false, true}}, {"arialnbi", Family::SansNarrow, {true, true}},
    {"times", Family::Serif, {}},         {"timesbd", Family::Serif, {true, false}},
    {"timesi", Family::Serif, {false, true}}, {"timesbi", Family::Serif, {true, true}},
    {"cour", Family::Mono, {}},           {"courbd", Family::Mono, {true, false}},
    {"couri", Family::Mono, {false, true}}, {"courbi", Family::Mono, {true, true}},
    {"verdana", Family::DejaVuSans, {}},  {"verdanab", Family::DejaVuSans, {true, false}},
    {"verdanai", Family::DejaVuSans, {false, true}}, {"verdanaz", Family::DejaVuSans, {true, true}},
};

// Lowers A to Z and trims spaces and tabs at both ends; text of blanks alone becomes empty. Bytes
// of non-ASCII UTF-8 characters lie outside A to Z and pass unchanged, so the text stays valid.
std::string lowerAscii(std::string out) {
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const auto first = out.find_first_not_of(" \t");
    const auto last = out.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

std::string lowerAscii(std::wstring_view text) { return lowerAscii(os::toUtf8(text)); }

// Last part of a path written with either separator (styles may hold Windows paths).
std::string baseName(const std::string& path) {
    // "C:\Fonts\arialbd.ttf" gives "arialbd.ttf"; a path that ends in a separator gives an empty
    // name.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Returns the extension with its dot and in lower case: "ArialN.TTF" gives ".ttf", a name without
// a dot gives an empty string.
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot));
}

bool isFontFile(const std::string& name) {
    const std::string ext = extensionOf(name);
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Bounds of a glyph in font units.
struct Glyph {
    bool present = false; // the face has the character
    long advance = 0;
    bool hasInk = false;
    FT_BBox box{};
};

// Owns one FreeType face together with the glyphs read from it so far. It must be destroyed before
// the FT_Library that created it.
struct Face {
    FT_Face face = nullptr;
    double capHeight = 0.0; // font units
    std::unordered_map<char32_t, Glyph> glyphs;

    ~Face() {
        if (face)
            FT_Done_Face(face);
    }
};

// Loads the glyph into the face's single glyph slot, replacing what was there, and tells whether
// it is an outline. The outline is in font units and stays usable only until the next load on the
// same face.
bool loadOutline(FT_Face face, FT_UInt index) {
    return FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// Copies advance and box out of the glyph slot, so the result outlives later loads. A glyph that
// fails to load comes back as not present, which callers treat like a missing character. A space
// is present and has an advance, but no points and therefore no ink.
Glyph readGlyph(FT_Face face, FT_UInt index) {
    Glyph g;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return g;
    g.present = true;
    g.advance = face->glyph->metrics.horiAdvance;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
        g.hasInk = FT_Outline_Get_BBox(&face->glyph->outline, &g.box) == 0;
    }
    return g;
}

// Height of the capitals in font units, the divisor for all scaling, so it has to be above zero.
// It tries the font's declared value, then the measured top of "H", then a share of the em: 2048
// units per em give 1433.6.
double capHeightOf(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The sCapHeight field exists only from version 2 of the OS/2 table on, and a font may leave
    // it at zero.
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        return os2->sCapHeight;
    const FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (h != 0) {
        const Glyph g = readGlyph(face, h);
        if (g.hasInk && g.box.yMax > 0)
            return static_cast<double>(g.box.yMax);
    }
    return 0.7 * face->units_per_EM;
}

} // namespace

// Spans from the leftmost to the rightmost of baseline start, pen end and ink. With the pen at 10
// and ink from -1 to 9 the width is 11; with ink from 0.5 to 12 it is 12. Without ink only the
// advance counts.
double TextExtents::fullWidth() const {
    const double right = ink.isEmpty() ? advance : std::max(advance, ink.max.x);
    const double left = ink.isEmpty() ? 0.0 : std::min(0.0, ink.min.x);
    return std::max(0.0, right - left);
}

struct TextMetrics::Impl {
    std::filesystem::path folder;
    std::mutex mutex;
    FT_Library library = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Face>> faces; // by file path

    ~Impl() {
        // Members are destroyed after this body has run, so the faces are released by hand first:
        // FT_Done_FreeType would otherwise leave them pointing into a closed library.
        faces.clear();
        if (library)
            FT_Done_FreeType(library);
    }

    // Tries the sub-folder, the same name with "2" added (as in "liberation2"), then the font
    // folder itself. File system errors go into ec and count as not found; an empty path means
    // that no place has the file.
    std::filesystem::path locate(const char* subFolder, const char* file) const {
        std::error_code ec;
        const std::string sub = subFolder;
        for (const std::filesystem::path& dir :
             {folder / sub, folder / (sub + "2"), folder}) {
            const auto p = dir / file;
            if (std::filesystem::is_regular_file(p, ec))
                return p;
        }
        return {};
    }

    std::filesystem::path locate(Family family, Style style) const {
        const FamilyFiles& ff = familyFiles(family);
        // Index into the files array: regular 0, bold 1, italic 2, bold italic 3. When the wanted
        // variant is not installed, the regular file of the same family is used.
        const int variant = (style.bold ? 1 : 0) + (style.italic ? 2 : 0);
        auto p = locate(ff.folder, ff.files[variant]);
        if (p.empty() && variant != 0)
            p = locate(ff.folder, ff.files[0]);
        return p;
    }

    // Last resort for a style: Liberation Sans, then DejaVu Sans, each in the wanted variant and
    // then in regular. It never returns an empty path; it throws when none of these files exists.
    std::filesystem::path fallback(Style style) const {
        auto p = locate(Family::Sans, style);
        if (p.empty())
            p = locate(Family::DejaVuSans, style);
        if (p.empty())
            throw FontNotFound("no Liberation Sans or DejaVu Sans font under " + os::displayPath(folder));
        return p;
    }

    std::filesystem::path resolve(const TextFont& font) const {
        Style style{font.bold, font.italic};
        const std::string fileText = os::toUtf8(font.fontFile);
        const std::filesystem::path file = os::pathFromWide(font.fontFile);
        std::error_code ec;
        if (file.is_absolute() && isFontFile(fileText) && std::filesystem::is_regular_file(file, ec))
            return file;

        const std::string typeface = lowerAscii(font.typeface);
        for (const Known& k : kTypefaces)
            if (typeface == k.name) {
                auto p = locate(k.family, style);
                return p.empty() ? fallback(style) : p;
            }

        const std::string fileName = lowerAscii(baseName(fileText));
        // Both lengths agree because fileName is already trimmed and lowered: "arialbd.ttf" loses
        // 4 characters and leaves "arialbd".
        const std::string stem = fileName.substr(0, fileName.size() - extensionOf(fileName).size());
        if (isFontFile(fileName)) {
            for (const Known& k : kFiles)
                if (stem == k.name) {
                    // Flags and file name add up: "arialbd.ttf" with the italic flag set gives
                    // bold italic.
                    const Style s{style.bold || k.style.bold, style.italic || k.style.italic};
                    auto p = locate(k.family, s);
                    return p.empty() ? fallback(s) : p;
                }
            // One of the stand-in fonts named by its own file name.
            for (int f = 0; f <= static_cast<int>(Family::DejaVuSansMono); ++f) {
                const FamilyFiles& ff = familyFiles(static_cast<Family>(f));
                for (const char* name : ff.files)
                    if (lowerAscii(std::string(name)) == fileName) {
                        // The name already states the exact variant, so the bold and italic flags
                        // are not applied here. If the file is not installed, the search ends in
                        // the fallback.
                        auto p = locate(ff.folder, name);
                        if (!p.empty())
                            return p;
                    }
            }
        }
        return fallback(style);
    }

    // Returns the cached face for the path or opens it, starting FreeType on first use. The result
    // is null when the file cannot be opened as a font; such failures are not cached. The faces
    // map owns the result, and since entries are not removed before destruction, the plain
    // pointers kept elsewhere stay valid. The caller holds the mutex.
    Face* load(const std::filesystem::path& path) {
        // FreeType takes the file system's bytes.
        const std::string key = os::utf8FromPath(path);
        if (auto it = faces.find(key); it != faces.end())
            return it->second.get();
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            throw FontNotFound("FreeType cannot be initialised");
        }
        auto face = std::make_unique<Face>();
        if (FT_New_Face(library, key.c_str(), 0, &face->face) != 0) {
            // Keeps ~Face from releasing a face that was never opened.
            face->face = nullptr;
            return nullptr;
        }
        face->capHeight = capHeightOf(face->face);
        return faces.emplace(key, std::move(face)).first->second.get();
    }

    // The face standing in for the style's font; its fallback when that file fails.
    // Resolved once per font: resolving asks the file system, and texts are measured by
    // the thousand (labels, profiles).
    Face* loadFor(const TextFont& font) {
        // Texts mostly come in runs of one font.
        if (lastFace && font.bold == lastFont.bold && font.italic == lastFont.italic &&
            font.fontFile == lastFont.fontFile && font.typeface == lastFont.typeface)
            return lastFace;
        Face* face = resolveFace(font);
        lastFont = font;
        lastFace = face;
        return face;
    }
    TextFont lastFont;
    Face* lastFace = nullptr;

    // Second cache behind the last-font check, so that switching between a few fonts does not
    // search the disk again. Returns a face or throws, never null.
    Face* resolveFace(const TextFont& font) {
        std::wstring key = font.fontFile;
        // The line breaks keep the parts apart, so that file "ab" with typeface "c" and file "a"
        // with typeface "bc" get different keys.
        key += L'\n';
        key += font.typeface;
        key += font.bold ? L"\nb" : L"\n";
        key += font.italic ? L"i" : L"";
        if (auto it = resolvedFaces.find(key); it != resolvedFaces.end())
            return it->second;
        Face* face = load(resolve(font));
        if (!face)
            face = load(fallback(Style{font.bold, font.italic}));
        if (!face)
            throw FontNotFound("no font file could be loaded for the text style");
        resolvedFaces.emplace(std::move(key), face);
        return face;
    }
    std::unordered_map<std::wstring, Face*> resolvedFaces; // by font file, typeface and style

    // Looks a character up in the face's cache, reading it on first use. Missing characters are
    // stored too, as not present, and so are looked up once. The reference stays valid while more
    // glyphs are added, because unordered_map does not move its elements; measure relies on this.
    const Glyph& glyph(Face& face, char32_t c) {
        auto it = face.glyphs.find(c);
        if (it != face.glyphs.end())
            return it->second;
        const FT_UInt index = FT_Get_Char_Index(face.face, c);
        Glyph g;
        if (index != 0)
            g = readGlyph(face.face, index);
        return face.glyphs.emplace(c, g).first->second;
    }
};

TextMetrics::TextMetrics(std::filesystem::path fontFolder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(fontFolder);
}

TextMetrics::~TextMetrics() = default;

TextMetrics& TextMetrics::shared() {
    // Built on the first call, so the font folder is fixed then; later changes of the environment
    // variable do not reach this instance.
    static TextMetrics instance;
    return instance;
}

std::filesystem::path TextMetrics::defaultFontFolder() {
    if (const char* dir = std::getenv("VX_FONT_DIR"); dir && *dir)
        return os::pathFromUtf8(dir);
    return "/usr/share/fonts/truetype";
}

std::filesystem::path TextMetrics::fontFileFor(const TextFont& font) const { return impl_->resolve(font); }

FontMetrics TextMetrics::fontMetrics(const TextFont& font, double height) {
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(height > 0.0) || !std::isfinite(height))
        throw std::invalid_argument("text height must be greater than 0");
    std::lock_guard lock(impl_->mutex);
    Face* face = impl_->loadFor(font);
    // Drawing units per font unit. With capitals of 1400 units and a height of 3.5 it is 0.0025,
    // so an ascender of 1800 gives 4.5 and a descender of -400 gives -1.
    const double s = height / face->capHeight;
    FontMetrics m;
    m.capHeight = height;
    m.ascent = face->face->ascender * s;
    m.descent = face->face->descender * s;
    return m;
}

// Walks the text once, moving a pen by each glyph's advance and adding each inked box to the
// result. Arguments are checked before the lock is taken and before a font is loaded, so bad
// values throw even when no font is installed.
TextExtents TextMetrics::measure(std::wstring_view text, const TextFont& font, double height, double widthFactor,
                                 double obliqueAngle) {
    if (!(height > 0.0) || !std::isfinite(height))
        throw std::invalid_argument("text height must be greater than 0");
    if (!(widthFactor > 0.0) || !std::isfinite(widthFactor))
        throw std::invalid_argument("width factor must be greater than 0");
    constexpr double maxOblique = 85.0 * kPi / 180.0;
    if (!(std::fabs(obliqueAngle) < maxOblique))
        throw std::invalid_argument("obliquing angle must lie within 85 degrees of upright");

    std::lock_guard lock(impl_->mutex);
    const Style style{font.bold, font.italic};
    Face* face = impl_->loadFor(font);
    Face* spare = nullptr; // DejaVu Sans for characters the face lacks
    // Lets the search for the spare font run at most once per call, and only when the text has a
    // character the main face lacks.
    bool spareTried = false;

    const double shear = std::tan(obliqueAngle);
    TextExtents result;
    double pen = 0.0; // drawing units before the width factor
    for (const wchar_t wc : text) {
        const char32_t c = static_cast<char32_t>(wc);
        Face* used = face;
        const Glyph* g = &impl_->glyph(*face, c);
        if (!g->present) {
            if (!spareTried) {
                spareTried = true;
                if (auto p = impl_->locate(Family::DejaVuSans, style); !p.empty())
                    spare = impl_->load(p);
            }
            if (spare && spare != face) {
                const Glyph& sg = impl_->glyph(*spare, c);
                if (sg.present) {
                    used = spare;
                    g = &sg;
                }
            }
        }
        Glyph notdef;
        // Neither face has the character, so glyph 0 of the main face is measured. In this case
        // used is still face, which keeps the scale below matched to that glyph.
        if (!g->present) {
            notdef = readGlyph(face->face, 0); // the face's box for missing characters
            g = &notdef;
        }
        // Taken from the face that supplied the glyph, so that capitals from the spare font come
        // out at the same height as those of the main one.
        const double s = height / used->capHeight;
        if (g->hasInk) {
            FT_BBox box = g->box;
            // Slanting changes which point of the outline lies farthest left or right, so the
            // upright box cannot simply be shifted. The outline is loaded again, slanted and
            // measured; if it cannot be loaded, the upright box is kept.
            if (shear != 0.0) {
                const FT_UInt index = used == face && g == &notdef ? 0 : FT_Get_Char_Index(used->face, c);
                if (loadOutline(used->face, index)) {
                    // The matrix is in 16.16 fixed point, where 0x10000 is 1. The slant is divided
                    // by the width factor because x is multiplied by it afterwards: at 45 degrees
                    // and factor 0.5 the entry is 2, so a point 100 units up moves 200 units,
                    // halved again to 100. Thus the width factor leaves the angle unchanged.
                    FT_Matrix m{0x10000, static_cast<FT_Fixed>(std::lround(shear / widthFactor * 65536.0)), 0,
                                0x10000};
                    FT_Outline_Transform(&used->face->glyph->outline, &m);
                    FT_Outline_Get_BBox(&used->face->glyph->outline, &box);
                }
            }
            const double x0 = pen + box.xMin * s;
            const double x1 = pen + box.xMax * s;
            result.ink.addPoint(Point2d(x0 * widthFactor, box.yMin * s));
            result.ink.addPoint(Point2d(x1 * widthFactor, box.yMax * s));
        }
        // Uses the upright advance, so slanted glyphs keep their spacing. Glyphs without ink, such
        // as spaces, move the pen as well.
        pen += g->advance * s;
    }
    result.advance = pen * widthFactor;
    return result;
}

} // namespace cad
