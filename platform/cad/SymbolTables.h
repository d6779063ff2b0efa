// Symbol tables and their records: layers, linetypes, text styles, dimension styles,
// block records, registered applications, UCSs, views and viewports.
#pragma once

#include "cad/Object.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace cad {

class Entity;
class SymbolTableRecord;

// Which table: also the record name in the drawing format.
enum class TableKind { Viewport, Linetype, Layer, TextStyle, View, Ucs, RegApp, DimStyle, Block };

// Names compare without regard to case (Czech case mapping), as the drawing format
// treats them.
bool sameSymbolName(std::wstring_view a, std::wstring_view b);
// A name a record may carry: not empty (except the unnamed shape style), none of
// < > / \ " : ; ? * | = ` and no control characters.
bool isValidSymbolName(std::wstring_view name);

class SymbolTable : public Object {
    CAD_OBJECT_CLASS(SymbolTable, "TABLE")
public:
    explicit SymbolTable(TableKind kind = TableKind::Layer) : kind_(kind) {}
    TableKind kind() const { return kind_; }
    RecordKind recordKind() const override { return RecordKind::Table; }
    // "LAYER", "LTYPE", ...
    const char* tableName() const;

    // The first record of that name; erased records only when asked (a live record wins).
    ObjectId find(std::wstring_view name, bool includeErased = false) const;
    bool has(std::wstring_view name) const { return !find(name).isNull(); }
    // Records in the order they were added.
    std::vector<ObjectId> records(bool includeErased = false) const;
    // Every record id as held, without a copy: erased and dead ones too, for the caller to
    // pass over (isValid, isErased) as records() does.
    const std::vector<ObjectId>& heldRecords() const { return records_; }
    // Adds a record; DuplicateRecordName when a live record has the name, InvalidSymbolName
    // for a name the format cannot hold, WrongObjectType for a record of another table. The
    // table must be open for write; the new record stays open for write until closed.
    // On failure the record is destroyed.
    Status add(std::unique_ptr<SymbolTableRecord> record, ObjectId* id = nullptr);

private:
    friend class DxfReader;
    TableKind kind_;
    std::vector<ObjectId> records_;
    // Records by upper-cased name, in table order, so that reading a drawing of many
    // records is not quadratic. Built as records join; rebuilt when names may have changed.
    mutable std::unordered_map<std::wstring, std::vector<ObjectId>> index_;
    mutable std::size_t indexed_ = 0;
    mutable std::uint64_t indexGeneration_ = 0;
};

class SymbolTableRecord : public Object {
public:
    const std::wstring& name() const { return name_; }
    // Renames; DuplicateRecordName when another live record of the table has the name.
    Status setName(const std::wstring& name);
    // Dependent on an external reference ("xref|name").
    bool isDependent() const { return (flags_ & 16) != 0; }
    Status setDependent(bool dependent);
    virtual TableKind tableKind() const = 0;
    RecordKind recordKind() const override { return RecordKind::TableRecord; }

protected:
    friend class DxfReader;
    SymbolTableRecord() = default;
    explicit SymbolTableRecord(std::wstring name) : name_(std::move(name)) {}
    void writeRecordHead(DxfOut& out, const char* subclass) const;
    void readRecordHead(const DxfRecord& record);

    std::wstring name_;
    int flags_ = 0;  // group 70 bits above the class's own
};

class LayerRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(LayerRecord, "LAYER")
protected:
    void writeExtraXdata(DxfOut& out) const override;
    bool readExtraXdata(std::wstring_view application, const DxfRecord& items) override;

public:
public:
    LayerRecord() = default;
    explicit LayerRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::Layer; }

    Color color() const { return color_; }
    Status setColor(Color color);
    ObjectId linetype() const { return linetype_; }
    Status setLinetype(ObjectId linetype);
    LineWeight lineWeight() const { return lineWeight_; }
    Status setLineWeight(LineWeight weight);
    bool isPlottable() const { return plottable_; }
    Status setPlottable(bool plottable);
    bool isLocked() const { return (flags_ & 4) != 0; }
    Status setLocked(bool locked);
    bool isFrozen() const { return (flags_ & 1) != 0; }
    Status setFrozen(bool frozen);
    bool isOff() const { return off_; }
    Status setOff(bool off);
    const std::wstring& description() const { return description_; }
    Status setDescription(const std::wstring& description);

private:
    Color color_ = Color::fromIndex(7);
    ObjectId linetype_;
    LineWeight lineWeight_ = LineWeight::Default;
    bool plottable_ = true;
    bool off_ = false;
    std::wstring description_;
};

class LinetypeRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(LinetypeRecord, "LTYPE")
public:
    LinetypeRecord() = default;
    explicit LinetypeRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::Linetype; }

    // One element of a linetype pattern: a dash (length > 0), a gap (< 0) or a dot (0),
    // optionally carrying a shape or a text drawn at it.
    struct Dash {
        double length = 0.0;
        int shapeNumber = 0;       // shape of the style's shape file; 0 none
        std::wstring text;         // text drawn with the style; empty none
        ObjectId style;            // text style (shape file or font) of the shape or text
        bool ucsOriented = false;  // rotation absolute (true) or along the line
        double xOffset = 0.0;
        double yOffset = 0.0;
        double rotation = 0.0;     // radians
        double scale = 1.0;
        bool operator==(const Dash&) const = default;
        // A plain dash, gap or dot of that length.
        static Dash plain(double length)
        {
            Dash d;
            d.length = length;
            return d;
        }
    };

    const std::wstring& description() const { return description_; }
    Status setDescription(const std::wstring& text);
    const std::vector<Dash>& dashes() const { return dashes_; }
    int dashCount() const { return static_cast<int>(dashes_.size()); }
    Status setDashes(std::vector<Dash> dashes);
    // Sum of the absolute dash lengths.
    double patternLength() const;

private:
    std::wstring description_;
    std::vector<Dash> dashes_;
};

// Font description kept beside the font file name.
struct Typeface {
    std::wstring name;  // empty: the style uses its font file only
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
    bool operator==(const Typeface&) const = default;
};

class TextStyleRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(TextStyleRecord, "STYLE")
protected:
    void writeExtraXdata(DxfOut& out) const override;
    bool readExtraXdata(std::wstring_view application, const DxfRecord& items) override;

public:
public:
    TextStyleRecord() = default;
    explicit TextStyleRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::TextStyle; }

    const std::wstring& fontFile() const { return fontFile_; }
    Status setFontFile(const std::wstring& file);
    const std::wstring& bigFontFile() const { return bigFontFile_; }
    Status setBigFontFile(const std::wstring& file);
    const Typeface& typeface() const { return typeface_; }
    Status setTypeface(const Typeface& typeface);
    // A style that stands for a shape file (linetype shapes), not for text.
    bool isShapeFile() const { return (flags_ & 1) != 0; }
    Status setShapeFile(bool shapeFile);
    bool isVertical() const { return (flags_ & 4) != 0; }
    Status setVertical(bool vertical);
    double textSize() const { return textSize_; }  // 0 = not fixed
    Status setTextSize(double size);
    double priorSize() const { return priorSize_; }
    Status setPriorSize(double size);
    double widthFactor() const { return widthFactor_; }
    Status setWidthFactor(double factor);
    double obliquingAngle() const { return obliquing_; }  // radians
    Status setObliquingAngle(double angle);
    // Generation flags: 2 backward, 4 upside down.
    int generationFlags() const { return generation_; }
    Status setGenerationFlags(int flags);

private:
    std::wstring fontFile_ = L"txt";
    std::wstring bigFontFile_;
    Typeface typeface_;
    double textSize_ = 0.0;
    double priorSize_ = 2.5;
    double widthFactor_ = 1.0;
    double obliquing_ = 0.0;
    int generation_ = 0;
};

// Dimension variables a style can set, each with its group code in the file.
enum class DimVar {
    DIMSCALE, DIMASZ, DIMEXO, DIMDLI, DIMEXE, DIMRND, DIMDLE, DIMTP, DIMTM, DIMTXT, DIMCEN, DIMTSZ,
    DIMALTF, DIMLFAC, DIMTVP, DIMTFAC, DIMGAP, DIMFXL,
    DIMTOL, DIMLIM, DIMTIH, DIMTOH, DIMSE1, DIMSE2, DIMTAD, DIMZIN, DIMAZIN, DIMALT, DIMALTD,
    DIMTOFL, DIMSAH, DIMTIX, DIMSOXD, DIMCLRD, DIMCLRE, DIMCLRT, DIMADEC, DIMDEC, DIMTDEC,
    DIMALTU, DIMALTTD, DIMAUNIT, DIMFRAC, DIMLUNIT, DIMDSEP, DIMTMOVE, DIMJUST, DIMSD1, DIMSD2,
    DIMTOLJ, DIMTZIN, DIMALTZ, DIMALTTZ, DIMUPT, DIMATFIT, DIMFXLON, DIMLWD, DIMLWE,
    DIMPOST, DIMAPOST,
    DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2,
    DIMFXLENON = DIMFXLON,  // the fixed-extension-length switch under its longer name
};
// Values: reals, integers (colours as indices, 0 ByBlock, 256 ByLayer), texts, or ids
// (text style for DIMTXSTY, block records for the arrow variables).
using DimValue = std::variant<double, int, std::wstring, ObjectId>;
const char* dimVarName(DimVar var);
// The variable a dimension style writes with this group code; false for none.
bool dimVarOfCode(int code, DimVar& var);

class DimStyleRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(DimStyleRecord, "DIMSTYLE")
public:
    DimStyleRecord();
    explicit DimStyleRecord(std::wstring name);
    TableKind tableKind() const override { return TableKind::DimStyle; }

    DimValue value(DimVar var) const;
    double real(DimVar var) const;
    int integer(DimVar var) const;
    std::wstring text(DimVar var) const;
    ObjectId id(DimVar var) const;
    // WrongObjectType when the value's type does not fit the variable.
    Status set(DimVar var, DimValue value);
    // Sets an arrow variable (DIMBLK, DIMBLK1, DIMBLK2, DIMLDRBLK) by the arrow's name
    // ("_DOT", "_OBLIQUE", ...), creating the arrow block in the database when missing.
    // An empty name restores the default closed filled arrow.
    Status setArrow(DimVar var, const std::wstring& arrowName);

private:
    std::map<DimVar, DimValue> values_;
};

// Declared property of a dynamic block definition.
enum class DynamicPropertyType { Real = 1, Short = 3, Text = 5 };
enum class DynamicAction { None = 0, Stretch = 1, Flip = 2, Visibility = 3 };
using DynamicValue = std::variant<double, std::int16_t, std::wstring>;
struct DynamicPropertyDefinition {
    std::wstring name;
    DynamicPropertyType type = DynamicPropertyType::Real;
    DynamicValue defaultValue = 0.0;
    // The values allowed (empty: any); for a visibility property, its states.
    std::vector<DynamicValue> allowedValues;
    bool isVisibility = false;
    // What the value does to the block's geometry (block coordinates).
    DynamicAction action = DynamicAction::None;
    // Stretch: the value is the distance from basePoint along direction; the definition's
    // geometry shows baseDistance; points inside the frame move by the difference.
    // Flip: basePoint and direction give the flip line; a value other than 0 mirrors.
    Point3d basePoint{};
    Vector3d direction = Vector3d::xAxis();
    double baseDistance = 0.0;
    Point3d frameMin{}, frameMax{};
    // Visibility: per allowed value, the indexes (drawing order) of the entities shown;
    // none given shows every entity.
    std::vector<std::vector<int>> stateEntities{};
    bool operator==(const DynamicPropertyDefinition&) const = default;
};

class BlockTableRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(BlockTableRecord, "BLOCK_RECORD")
protected:
    void writeCadSections(DxfOut& out) const override;
    void readCadSection(std::string_view key, const DxfRecord& items) override;
    void writeExtraXdata(DxfOut& out) const override;
    bool readExtraXdata(std::wstring_view application, const DxfRecord& items) override;
    void readDynamicParameters(const DxfRecord& items);

public:
    BlockTableRecord() = default;
    explicit BlockTableRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::Block; }

    // Adds an entity: it takes the database's current layer, ByLayer colour, linetype
    // and lineweight where it has none. The record must be open for write; the entity
    // stays open for write until closed. On failure the entity is destroyed.
    Status appendEntity(std::unique_ptr<Entity> entity, ObjectId* id = nullptr);
    // Entities in drawing order.
    std::vector<ObjectId> entities(bool includeErased = false) const;
    std::size_t entityCount() const { return entities_.size(); }
    // The ids as held, without a copy: erased ones and ids of dropped objects included.
    const std::vector<ObjectId>& entityIds() const { return entities_; }
    bool hasAttributeDefinitions() const;

    const Point3d& origin() const { return origin_; }
    Status setOrigin(const Point3d& origin);
    const std::wstring& description() const { return description_; }
    Status setDescription(const std::wstring& text);
    // "*Model_Space" and "*Paper_Space*" blocks belong to layouts (a link to a layout that
    // is not there, as a damaged file gives, makes no layout block).
    bool isLayout() const { return layout_.isValid() && !layout_.isErased(); }
    ObjectId layout() const { return layout_; }
    Status setLayout(ObjectId layout);
    bool isModelSpace() const;
    bool isPaperSpace() const;
    // A name starting with "*" whose block the database may rename freely.
    bool isAnonymous() const { return (blockFlags_ & 1) != 0; }
    Status setAnonymous(bool anonymous);
    bool isExternalReference() const { return (blockFlags_ & 4) != 0; }
    const std::wstring& externalPath() const { return xrefPath_; }
    Status setExternalReference(const std::wstring& path);  // empty: not an xref
    int insertUnits() const { return units_; }
    Status setInsertUnits(int units);
    bool isExplodable() const { return explodable_; }
    Status setExplodable(bool explodable);

    // Dynamic blocks: the definition declares named properties; references hold values.
    bool isDynamic() const { return !dynamicProperties_.empty(); }
    const std::vector<DynamicPropertyDefinition>& dynamicProperties() const { return dynamicProperties_; }
    Status setDynamicProperties(std::vector<DynamicPropertyDefinition> properties);
    const DynamicPropertyDefinition* dynamicProperty(std::wstring_view name) const;
    // An anonymous block that shows a dynamic definition with some values applied links
    // back to the definition (null for any other block) and keeps the applied values.
    ObjectId dynamicDefinition() const { return dynamicDefinition_; }
    const std::vector<DynamicValue>& appliedValues() const { return appliedValues_; }
    Status setDynamicRepresentation(ObjectId definition, std::vector<DynamicValue> applied);

private:
    friend class DxfReader;
    friend class DxfWriter;
    friend class SymbolTable;
    std::vector<ObjectId> entities_;
    Point3d origin_;
    std::wstring description_;
    ObjectId layout_;
    int blockFlags_ = 0;
    std::wstring xrefPath_;
    int units_ = 0;
    bool explodable_ = true;
    std::vector<DynamicPropertyDefinition> dynamicProperties_;
    ObjectId dynamicDefinition_;
    std::vector<DynamicValue> appliedValues_;
    Handle beginHandle_ = 0;  // the BLOCK and ENDBLK records of the file
    Handle endHandle_ = 0;
};

class RegAppRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(RegAppRecord, "APPID")
public:
    RegAppRecord() = default;
    explicit RegAppRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::RegApp; }
};

class UcsRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(UcsRecord, "UCS")
public:
    UcsRecord() = default;
    explicit UcsRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::Ucs; }
    const Point3d& origin() const { return origin_; }
    const Vector3d& xAxis() const { return xAxis_; }
    const Vector3d& yAxis() const { return yAxis_; }
    Status set(const Point3d& origin, const Vector3d& xAxis, const Vector3d& yAxis);

private:
    Point3d origin_;
    Vector3d xAxis_ = Vector3d::xAxis();
    Vector3d yAxis_ = Vector3d::yAxis();
};

class ViewRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(ViewRecord, "VIEW")
public:
    ViewRecord() = default;
    explicit ViewRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::View; }
    const Point2d& center() const { return center_; }
    double height() const { return height_; }
    double width() const { return width_; }
    const Vector3d& direction() const { return direction_; }
    const Point3d& target() const { return target_; }
    Status set(const Point2d& center, double width, double height);
    Status setDirection(const Vector3d& direction, const Point3d& target);

private:
    Point2d center_;
    double height_ = 1.0;
    double width_ = 1.0;
    Vector3d direction_ = Vector3d::zAxis();
    Point3d target_;
};

// The viewport configuration records ("*Active").
class ViewportRecord : public SymbolTableRecord {
    CAD_OBJECT_CLASS(ViewportRecord, "VPORT")
public:
    ViewportRecord() = default;
    explicit ViewportRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}
    TableKind tableKind() const override { return TableKind::Viewport; }
    const Point2d& center() const { return center_; }
    double height() const { return height_; }
    double aspectRatio() const { return aspect_; }
    Status setView(const Point2d& center, double height, double aspectRatio);

private:
    Point2d center_;
    double height_ = 1000.0;
    double aspect_ = 1.5;
};

// The block that holds an entity's generated graphics (tables, dimensions): the existing
// one is opened for write and emptied; without one, an anonymous block named prefix + n
// ("*T1", "*D2") is created and its id stored in blockId. The block is left open for write.
Status openGeneratedBlock(Database& db, ObjectId& blockId, std::wstring_view anonymousPrefix,
                          BlockTableRecord*& block);

} // namespace cad
