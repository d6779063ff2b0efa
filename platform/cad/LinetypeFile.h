// Linetype files (.lin) and shape files in their text form (.shp).
//
// A .lin file is text: UTF-8 (a byte-order mark is skipped; UTF-16LE with its mark
// and, for files that are not valid UTF-8, code page 1250 are read too). Lines
// starting with ';' are comments. Each linetype is a header line
//     *NAME[,description]
// followed by its pattern line
//     A,dash,dash,...
// where a dash is a length (> 0 drawn, < 0 gap, 0 a dot) and may be followed by one
// complex element that belongs to it:
//     [SHAPENAME,shapefile.shx,params]   a shape of a shape file
//     ["text",STYLE,params]              a text in a text style
// params: S=scale, R=relative rotation, A=absolute rotation, U=upright rotation,
// X=, Y= offsets. Rotations are degrees unless suffixed 'r' (radians) or 'g'
// (grads). A pattern line that ends with ',' continues on the next line.
//
// Names are looked up as a CAD program does: case-insensitively (Czech case
// mapping), accents significant; the first definition of a name wins. A malformed
// definition spoils only itself: other linetypes of the file still load.
//
// Shapes. The stand-in reads no compiled shape files. A shape reference
// "name.shx" is resolved to the text source of the shape file: "name.shp", or
// "name.shx" itself when it holds the text form, found beside the .lin file or in
// the folders the caller gives (see locateShapeFile). The text form is
//     *number,bytes,NAME
//     byte,byte,...,0
// with decimal bytes, hexadecimal ones written with a leading 0 ("014"), and
// parentheses only for grouping; a definition may run over several lines and
// ends with the byte 0.
#pragma once

#include "cad/Geometry.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

enum class LinetypeStatus {
    Ok,
    FileNotFound,      // the .lin (or shape) file does not exist
    ReadError,         // it exists but cannot be read
    NameNotFound,      // the file has no linetype of that name
    Malformed,         // the linetype (or shape file) is there but cannot be read
    ShapeFileNotFound, // a shape dash names a shape file that cannot be found
    ShapeNotFound,     // the shape file has no shape of the name the dash uses
};

const char* linetypeStatusText(LinetypeStatus status);

struct LinetypeDash {
    enum class Kind { Plain, Shape, Text };
    // How the rotation of a shape or text applies: relative to the line, absolute
    // (to the x axis of the coordinate system), or relative but kept readable.
    enum class Rotation { Relative, Absolute, Upright };

    double length = 0.0; // > 0 drawn, < 0 gap, 0 dot
    Kind kind = Kind::Plain;
    std::wstring text;      // Text: the string
    std::wstring textStyle; // Text: the text style's name
    std::wstring shapeName; // Shape: the shape's name in the shape file
    std::wstring shapeFile; // Shape: the shape file as written ("VX_IS.shx")
    int shapeNumber = 0;    // Shape: filled by resolveShapes
    Rotation rotationKind = Rotation::Relative;
    double rotation = 0.0;  // radians
    double scale = 1.0;
    Vector2d offset;

    bool operator==(const LinetypeDash&) const = default;
};

struct LinetypeDefinition {
    std::wstring name;
    std::wstring description;
    std::vector<LinetypeDash> dashes;

    // Sum of the absolute dash lengths.
    double patternLength() const;
    bool hasShapes() const;
    bool hasTexts() const;
};

// One header of the file, well formed or not.
struct LinetypeEntry {
    LinetypeDefinition definition; // name always set; dashes only when ok
    int line = 0;                  // 1-based line of the header
    std::string error;             // empty when the definition is well formed; else why, with the line

    bool ok() const { return error.empty(); }
};

struct LinetypeLookup {
    LinetypeStatus status = LinetypeStatus::NameNotFound;
    const LinetypeEntry* entry = nullptr; // set for Ok and Malformed
    std::string message;                  // for anything but Ok
};

class LinetypeFile {
public:
    // Reads and parses the file: Ok, FileNotFound or ReadError.
    LinetypeStatus load(const std::filesystem::path& path);
    // Parses text held in memory (bytes as they would be in a file).
    void parse(std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }
    // Every header in file order.
    const std::vector<LinetypeEntry>& entries() const { return entries_; }
    // Names of all headers in file order, duplicates included.
    std::vector<std::wstring> names() const;
    // The first definition of the name: Ok, NameNotFound or Malformed.
    LinetypeLookup find(std::wstring_view name) const;

private:
    std::filesystem::path path_;
    std::vector<LinetypeEntry> entries_;
};

// Result of reading one named linetype from a file in one call.
struct LinetypeReadResult {
    LinetypeStatus status = LinetypeStatus::Ok;
    LinetypeDefinition definition; // valid when status is Ok
    std::string message;           // for anything but Ok
};

// Loads the file and looks the name up (no shape resolution).
LinetypeReadResult readLinetype(const std::filesystem::path& linFile, std::wstring_view name);

// Names compare as a CAD program compares symbol names.
bool sameSymbolName(std::wstring_view a, std::wstring_view b);

// ---------------------------------------------------------------- shapes

struct ShapeDefinition {
    int number = 0;
    std::wstring name;
    std::vector<int> bytes; // as written, the closing 0 included (-128 .. 255)
};

class ShapeFile {
public:
    // Reads and parses a shape file in text form: Ok, FileNotFound, ReadError, or
    // Malformed (with message()) for a file that is not valid shape source.
    LinetypeStatus load(const std::filesystem::path& path);
    LinetypeStatus parse(std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }
    const std::string& message() const { return message_; }
    const std::vector<ShapeDefinition>& shapes() const { return shapes_; }
    // By name, case-insensitively; the first of a name wins.
    const ShapeDefinition* find(std::wstring_view name) const;
    const ShapeDefinition* find(int number) const;

    // Bounds of drawing one shape: sub-shapes nest at most MaxSubshapeDepth levels below
    // it, and it takes at most MaxExpansionWork steps (a command carried out, or a point
    // drawn, sub-shapes included).
    static constexpr std::size_t MaxSubshapeDepth = 8;
    static constexpr std::size_t MaxExpansionWork = 100000;

    // The drawn strokes of a shape in shape units, each an open polyline (arcs
    // broken into short chords). Sub-shapes are followed; unknown ones are skipped.
    // A shape that calls itself (directly or through others) or goes past the bounds
    // above draws nothing: the result is empty and *error (when given) says why; it is
    // cleared otherwise.
    std::vector<std::vector<Point2d>> strokes(int number, std::string* error = nullptr) const;

private:
    std::filesystem::path path_;
    std::string message_;
    std::vector<ShapeDefinition> shapes_;
    std::map<int, std::size_t> byNumber_;   // number -> first shape of that number
};

// The text source standing for a shape file reference as a linetype or a text
// style writes it ("VX_IS.shx", "vx_is.SHX", "C:\\...\\VX_IS.shx"). Looks in the
// folders in order (an absolute reference's own folder first) for the base name
// with the extension .shp, then .shx, ignoring letter case; a .shx file counts only
// when it holds the text form. None when nothing is found.
std::optional<std::filesystem::path> locateShapeFile(std::wstring_view reference,
                                                     const std::vector<std::filesystem::path>& folders);

// Sets shapeNumber of each shape dash from the shape file that its reference
// names, loading it through locateShapeFile: Ok, ShapeFileNotFound, Malformed (the
// shape file is not valid), or ShapeNotFound. message tells which.
LinetypeStatus resolveShapes(LinetypeDefinition& definition, const std::vector<std::filesystem::path>& folders,
                             std::string* message = nullptr);

} // namespace cad
