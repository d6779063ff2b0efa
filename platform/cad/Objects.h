// Non-graphical objects: dictionaries, xrecords, layouts, annotation scales,
// multileader styles and table styles.
#pragma once

#include "cad/Object.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cad {

// Maps keys to objects it owns. Keys compare exactly. An erased entry stays until it
// is replaced, so lookups can find erased objects when asked.
class Dictionary : public Object {
    CAD_OBJECT_CLASS(Dictionary, "DICTIONARY")
public:
    Dictionary() = default;

    ObjectId get(std::wstring_view key, bool includeErased = false) const;
    bool has(std::wstring_view key) const { return !get(key).isNull(); }
    // Entries in key order.
    std::vector<std::pair<std::wstring, ObjectId>> entries(bool includeErased = false) const;
    std::size_t size() const;
    // Adds a new object under the key. A live entry of that key is erased and replaced
    // (the replacing behaviour callers want for settings); the dictionary must be open
    // for write and the new object stays open for write until closed. On failure the
    // object is destroyed. Only what the dictionary owns is erased: an entry that names
    // an object of another owner (a damaged file's) is only dropped.
    Status setAt(const std::wstring& key, std::unique_ptr<Object> object, ObjectId* id = nullptr);
    // Erases the entry's object (when the dictionary owns it) and drops the key.
    Status remove(std::wstring_view key);
    // Moves the entry's object to a new key, keeping the object and its id:
    // KeyNotFound when there is no such entry, DuplicateKey when the new key is taken.
    Status rename(std::wstring_view oldKey, const std::wstring& newKey);
    // The key under which the object is kept (empty when not here).
    std::wstring keyOf(ObjectId id) const;

private:
    friend class DxfReader;
    // A live entry that this dictionary owns (its to erase).
    bool owns(ObjectId entry) const;
    std::map<std::wstring, ObjectId, std::less<>> entries_;
};

// A list of typed items kept in a dictionary (settings, per-drawing variables).
class Xrecord : public Object {
    CAD_OBJECT_CLASS(Xrecord, "XRECORD")
public:
    Xrecord() = default;
    explicit Xrecord(ItemList items) : items_(std::move(items)) {}
    const ItemList& items() const { return items_; }
    Status setItems(ItemList items);

private:
    ItemList items_;
};

// A layout: model space or a paper-space sheet, bound to its block record.
class Layout : public Object {
    CAD_OBJECT_CLASS(Layout, "LAYOUT")
public:
    Layout() = default;
    explicit Layout(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& name() const { return name_; }
    Status setName(const std::wstring& name);
    int tabOrder() const { return tabOrder_; }
    Status setTabOrder(int order);
    ObjectId blockRecord() const { return blockRecord_; }
    Status setBlockRecord(ObjectId record);

private:
    std::wstring name_;
    int tabOrder_ = 0;
    ObjectId blockRecord_;
    // The plot settings and layout groups of a read file (paper, limits, viewport, UCS),
    // written again with the name, tab order and block record above.
    bool keptGroups_ = false;
    RawTags plotSettings_;
    RawTags layoutGroups_;
};

// Annotation scale: paper units to drawing units ("1:500" is 1 paper unit to 500).
class AnnotationScale : public Object {
    CAD_OBJECT_CLASS(AnnotationScale, "SCALE")
public:
    AnnotationScale() = default;
    AnnotationScale(std::wstring name, double paperUnits, double drawingUnits)
        : name_(std::move(name)), paper_(paperUnits), drawing_(drawingUnits) {}
    const std::wstring& name() const { return name_; }
    double paperUnits() const { return paper_; }
    double drawingUnits() const { return drawing_; }
    // paper / drawing (1:500 gives 0.002).
    double factor() const { return drawing_ != 0.0 ? paper_ / drawing_ : 0.0; }
    bool isUnitScale() const { return unit_; }
    Status set(const std::wstring& name, double paperUnits, double drawingUnits);

private:
    std::wstring name_ = L"1:1";
    double paper_ = 1.0;
    double drawing_ = 1.0;
    bool unit_ = false;
};

// An object of a kind the database does not model (visual styles, materials, multiline
// styles, dictionary variables, placeholders, ...), read from a file. It keeps its
// groups as read, references as ids, and is written back unchanged, so opening and
// saving a drawing loses none of it.
class OpaqueObject : public Object {
public:
    explicit OpaqueObject(std::string dxfName = "OBJECT") : name_(std::move(dxfName)) {}
    const char* dxfName() const override { return name_.c_str(); }
    std::unique_ptr<Object> clone() const override { return std::make_unique<OpaqueObject>(*this); }
    // The groups after the head (handle, application groups, owner), xdata excluded.
    const RawTags& tags() const { return tags_; }

protected:
    void assignFrom(const Object& other) override { *this = static_cast<const OpaqueObject&>(other); }
    void writeFields(DxfOut& out) const override;
    void readFields(const DxfRecord& record) override;

private:
    std::string name_;
    RawTags tags_;
};

// Raw colour word of styles: ByLayer, ByBlock, index or true colour.
std::int32_t encodeColorWord(Color color);
Color decodeColorWord(std::int32_t word);

class MultileaderStyle : public Object {
    CAD_OBJECT_CLASS(MultileaderStyle, "MLEADERSTYLE")
public:
    MultileaderStyle() = default;

    // The style's name is its key in the multileader-style dictionary.
    std::wstring description;
    int contentType = 2;            // 1 block, 2 mtext
    int leaderLineType = 1;         // 0 invisible, 1 straight, 2 spline
    Color leaderColor = Color::byBlock();
    ObjectId leaderLinetype;        // null: ByBlock
    int leaderLineWeight = -2;
    int maxLeaderPoints = 2;
    bool enableLanding = true;
    double landingGap = 2.0;
    bool enableDogleg = true;
    double doglegLength = 8.0;
    ObjectId arrowBlock;            // null: closed filled
    double arrowSize = 4.0;
    std::wstring defaultText;
    ObjectId textStyle;
    int textLeftAttachment = 1;
    int textRightAttachment = 1;
    int textAngleType = 1;
    int textAlignment = 0;
    Color textColor = Color::byBlock();
    double textHeight = 4.0;
    bool textFrame = false;
    bool textAlwaysLeft = false;
    double alignSpace = 4.0;
    ObjectId block;
    Color blockColor = Color::byBlock();
    double blockScale = 1.0;
    int blockConnectionType = 0;
    double scale = 1.0;
    double breakGap = 3.75;
    int textAttachmentDirection = 0;
    int textBottomAttachment = 9;
    int textTopAttachment = 9;

    // Changes go through the public fields after this check (kept for symmetry with the
    // other objects: the style must be open for write).
    Status checkWritable() { return beginWrite(); }
};

// One cell style of a table style (data, header, title rows).
struct TableCellStyle {
    ObjectId textStyle;
    double textHeight = 2.5;
    int alignment = 4;  // 1 top-left ... 9 bottom-right
    Color textColor = Color::byBlock();
    Color backgroundColor = Color::none();
    bool operator==(const TableCellStyle&) const = default;
};

class TableStyle : public Object {
    CAD_OBJECT_CLASS(TableStyle, "TABLESTYLE")
public:
    enum RowType { Data = 0, Header = 1, Title = 2 };
    TableStyle() = default;

    std::wstring description;
    double horizontalMargin = 1.5;
    double verticalMargin = 1.5;
    bool titleSuppressed = false;
    bool headerSuppressed = false;
    TableCellStyle rows[3];

    Status checkWritable() { return beginWrite(); }
    // One text style for every row type.
    Status setTextStyle(ObjectId style);
};

} // namespace cad
