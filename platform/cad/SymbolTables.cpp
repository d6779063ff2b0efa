/*
 * Keeps the named records of a drawing (layers, linetypes, styles, blocks, views) and converts
 * them to and from DXF group codes. A table stores ids in order and hands the record objects to
 * the database, so lookups by name go through Database::peek. Setters that check their argument do
 * so before they ask for write access, and the field changes last, so a refused call leaves the
 * record as it was. writeFields and readFields of a record must agree on codes; extra xdata and
 * the DYN sections carry what the plain fields do not. Blocks also take in entities, and dimension
 * styles create arrow blocks through the block table when one is missing.
 */
#include "cad/SymbolTables.h"

#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/WriteOrReturn.h"
#include "os/Czech.h"

#include <algorithm>
#include <string_view>
#include <cmath>

namespace cad {

// An empty name passes here, so add and setName test for emptiness themselves. The asterisk is
// accepted in first place and refused later: "*T1" is valid, "A*1" is not.
bool isValidSymbolName(std::wstring_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        wchar_t c = name[i];
        if (c == L'*' && i == 0)
            continue;  // the names the database keeps for itself ("*Model_Space", "*T1")
        if (c < 0x20 || std::wstring_view(L"<>/\\\":;?*|=`").find(c) != std::wstring_view::npos)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- tables

const char* SymbolTable::tableName() const
{
    switch (kind_) {
    case TableKind::Viewport: return "VPORT";
    case TableKind::Linetype: return "LTYPE";
    case TableKind::Layer: return "LAYER";
    case TableKind::TextStyle: return "STYLE";
    case TableKind::View: return "VIEW";
    case TableKind::Ucs: return "UCS";
    case TableKind::RegApp: return "APPID";
    case TableKind::DimStyle: return "DIMSTYLE";
    case TableKind::Block: return "BLOCK_RECORD";
    }
    return "";
}

namespace {
// Folds a name to upper case for the index in find. Names that sameSymbolName treats as equal must
// give the same key here, or a large table would miss a record that a small one finds.
std::wstring nameKey(std::wstring_view name)
{
    std::wstring key(name);
    for (wchar_t& c : key)
        c = os::cz::toUpper(c);
    return key;
}
} // namespace

// Small tables are scanned in order; larger ones first narrow the candidates through an index by
// folded name. Both ways end in the same loop, which confirms the name and sorts out erased
// records. The result is a null id when nothing matches. The index is a cache that this const
// method updates, so searches of one table must not overlap.
ObjectId SymbolTable::find(std::wstring_view name, bool includeErased) const
{
    Database* db = database();
    const std::vector<ObjectId>* candidates = &records_;
    // The index comes into use with the 17th record; erased ones count too, as their ids stay in
    // the list.
    if (db && records_.size() > 16) {
        // The index is dropped when the database's name generation has moved on since it was
        // built, or when the table has become shorter than the part already indexed. Otherwise the
        // old entries stay valid and the loop below adds just the new tail: after one add to a
        // table of 100 records, it indexes one record.
        if (indexGeneration_ != db->recordNameGeneration() || indexed_ > records_.size()) {
            index_.clear();
            indexed_ = 0;
            indexGeneration_ = db->recordNameGeneration();
        }
        for (; indexed_ < records_.size(); ++indexed_)
            if (auto* r = dynamic_cast<const SymbolTableRecord*>(db->peek(records_[indexed_])))
                index_[nameKey(r->name())].push_back(records_[indexed_]);
        auto it = index_.find(nameKey(name));
        // Erased records are indexed as well, so a missing key means no match of either kind.
        if (it == index_.end())
            return ObjectId();
        candidates = &it->second;
    }
    ObjectId erasedMatch;
    for (ObjectId id : *candidates) {
        // Without a database there is nothing to look the ids up in, so r is null for each
        // candidate and the search ends with a null id.
        const auto* r = static_cast<const SymbolTableRecord*>(db ? db->peek(id) : nullptr);
        if (!r || !sameSymbolName(r->name(), name))
            continue;
        // A live record ends the search at once, while an erased one is just remembered. If an
        // erased "A" stands before a live "A" in the list, the live one is returned even with
        // includeErased.
        if (!r->isErased())
            return id;
        if (includeErased && erasedMatch.isNull())
            erasedMatch = id;
    }
    return erasedMatch;
}

// Returns a copy of the ids in table order, so the caller may add or erase records while walking
// through it.
std::vector<ObjectId> SymbolTable::records(bool includeErased) const
{
    std::vector<ObjectId> out;
    out.reserve(records_.size());
    for (ObjectId id : records_)
        if (id.isValid() && (includeErased || !id.isErased()))
            out.push_back(id);
    return out;
}

// Takes ownership of the record; when a check below refuses it, the record is destroyed with the
// parameter. The checks that need no write access come first. A caller that kept a raw pointer
// closes the record itself after success, as setArrow does.
Status SymbolTable::add(std::unique_ptr<SymbolTableRecord> record, ObjectId* id)
{
    if (!record)
        return Status::InvalidInput;
    if (record->tableKind() != kind_)
        return Status::WrongObjectType;
    // The cast relies on the kind check above. A text style marked as a shape file may have an
    // empty name; other records may not.
    bool unnamedShape = kind_ == TableKind::TextStyle && static_cast<TextStyleRecord*>(record.get())->isShapeFile();
    if ((record->name().empty() && !unnamedShape) || !isValidSymbolName(record->name()))
        return Status::InvalidSymbolName;
    // Empty names are not compared, so a table can hold several unnamed shape-file styles.
    if (!record->name().empty() && has(record->name()))
        return Status::DuplicateRecordName;
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // A layer added without a linetype gets the continuous one, so its reference is not left null.
    if (auto* layer = dynamic_cast<LayerRecord*>(record.get()); layer && layer->linetype().isNull())
        layer->setLinetype(db->continuousLinetype());
    // The pointer has to be taken before the move below, which leaves record empty.
    auto* block = dynamic_cast<BlockTableRecord*>(record.get());
    ObjectId newId;
    if (Status s = db->addObject(std::move(record), Object::id(), &newId); s != Status::Success)
        return s;
    // A block needs two handles besides the one of its record. They are drawn after addObject has
    // succeeded, so a record refused there uses up neither.
    if (block) {
        block->beginHandle_ = db->newHandle();
        block->endHandle_ = db->newHandle();
    }
    // The id enters the list last. An addObject that fails leaves the table without an entry for
    // an object that does not exist.
    records_.push_back(newId);
    if (id)
        *id = newId;
    return Status::Success;
}

void SymbolTable::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbSymbolTable");
    long long n = 0;
    // Counts the live records, not the length of the list: five ids with two of them erased give
    // 3.
    for (ObjectId id : records_)
        n += id.isValid() && !id.isErased() ? 1 : 0;
    out.integer(70, n);
    if (kind_ == TableKind::DimStyle) {
        out.text(100, "AcDbDimStyleTable");
        out.integer(71, 0);
    }
}

// There is nothing to keep from the file, since writeFields counts the records anew.
void SymbolTable::readFields(const DxfRecord&) {}

// ---------------------------------------------------------------- records

Status SymbolTableRecord::setName(const std::wstring& name)
{
    // An empty name is refused for shape-file styles too, although add lets them in without one.
    if (!isValidSymbolName(name) || name.empty())
        return Status::InvalidSymbolName;
    // Uniqueness can be checked when the record already belongs to a database and its owner is a
    // table. For a record not yet added, the check falls to SymbolTable::add.
    if (Database* db = database()) {
        if (auto* t = dynamic_cast<const SymbolTable*>(db->peek(ownerId()))) {
            ObjectId other = t->find(name);
            // A match with the record itself is no conflict, which lets a rename change just the
            // case, such as "walls" to "Walls".
            if (!other.isNull() && other != id())
                return Status::DuplicateRecordName;
        }
    }
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    name_ = name;
    // Tells the database that names have changed, which makes find rebuild its index. Without it a
    // large table would keep the record under its old key and miss the new name.
    if (Database* db = database())
        db->recordNamesChanged();
    return Status::Success;
}

Status SymbolTableRecord::setDependent(bool dependent)
{
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // Dependence is bit 16 of the flags written under code 70; the other bits stay as they were.
    flags_ = dependent ? (flags_ | 16) : (flags_ & ~16);
    return Status::Success;
}

// Writes the common start of a record: the two subclass markers, then name and flags. The caller
// passes its own marker, and its fields have to follow this call so that they fall under that
// marker.
void SymbolTableRecord::writeRecordHead(DxfOut& out, const char* subclass) const
{
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, subclass);
    out.text(2, name_);
    out.integer(70, flags_);
}

void SymbolTableRecord::readRecordHead(const DxfRecord& r)
{
    // The name is taken as it stands in the file, without the checks that setName makes.
    name_ = r.text(2);
    flags_ = r.integer<int>(70, 0);
}

// ---- layers

Status LayerRecord::setColor(Color c)
{
    // Entities can defer their colour to the layer, so the layer itself needs a definite one;
    // ByLayer here would refer back to itself.
    if (c.isByLayer() || c.isByBlock() || c.method() == Color::Method::None)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    color_ = c;
    return Status::Success;
}
Status LayerRecord::setLinetype(ObjectId id)
{
    WRITE_OR_RETURN;
    linetype_ = id;
    return Status::Success;
}
Status LayerRecord::setLineWeight(LineWeight w)
{
    // The same rule as for colour: a layer cannot pass the line weight on to a layer or a block.
    if (!isValidLineWeight(int(w)) || w == LineWeight::ByLayer || w == LineWeight::ByBlock)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    lineWeight_ = w;
    return Status::Success;
}
Status LayerRecord::setPlottable(bool p)
{
    WRITE_OR_RETURN;
    plottable_ = p;
    return Status::Success;
}
Status LayerRecord::setLocked(bool on)
{
    WRITE_OR_RETURN;
    // Locked is bit 4 and frozen, in the next setter, bit 1 of the shared flags_. Both are saved
    // by writeRecordHead, so writeFields does not mention them.
    flags_ = on ? (flags_ | 4) : (flags_ & ~4);
    return Status::Success;
}
Status LayerRecord::setFrozen(bool on)
{
    WRITE_OR_RETURN;
    flags_ = on ? (flags_ | 1) : (flags_ & ~1);
    return Status::Success;
}
// Unlike locked and frozen, this state has no bit in flags_. It is a separate field which
// writeFields stores as the sign of the colour number.
Status LayerRecord::setOff(bool on)
{
    WRITE_OR_RETURN;
    off_ = on;
    return Status::Success;
}
Status LayerRecord::setDescription(const std::wstring& d)
{
    WRITE_OR_RETURN;
    description_ = d;
    return Status::Success;
}

void LayerRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbLayerTableRecord");
    // The sign carries the off state: colour 5 is written as 5 on a visible layer and as -5 on one
    // that is off. A true colour follows in 420, beside the index and not instead of it.
    out.integer(62, off_ ? -color_.index() : color_.index());
    if (color_.isTrueColor())
        out.integer(420, color_.rgb());
    out.recordName(6, linetype_);
    // Written just for layers that do not plot. readFields takes a missing 290 as 1, so the
    // plottable state survives without it.
    if (!plottable_)
        out.integer(290, 0);
    out.integer(370, int(lineWeight_));
}

void LayerRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    int ci = r.integer<std::int16_t>(62, 7);
    // The sign is read before the colour is chosen, so a layer with a true colour in 420 still
    // keeps its off state from 62.
    off_ = ci < 0;
    if (r.has(420)) {
        std::int32_t rgb = r.integer<std::int32_t>(420);
        // Unpacks one byte per channel, red highest: 0xFF8000 gives 255, 128, 0.
        color_ = Color::fromRgb(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255));
    } else {
        // Indexes outside 1 to 255 fall back to 7. So -5 reads as an off layer of colour 5, while
        // 0 and 256 both give colour 7.
        int idx = std::abs(ci);
        color_ = Color::fromIndex(idx >= 1 && idx <= 255 ? idx : 7);
    }
    linetype_ = r.linetypeByName(6);
    if (linetype_.isNull() && r.database())
        linetype_ = r.database()->continuousLinetype();  // an undefined linetype draws solid
    plottable_ = r.integer(290, 1) != 0;
    lineWeight_ = LineWeight(r.integer<int>(370, -3));
}

// The description has no group code among the layer's fields and travels as xdata. It is the
// second string, after an empty one, and readExtraXdata counts on that position.
void LayerRecord::writeExtraXdata(DxfOut& out) const
{
    if (description_.empty())
        return;
    out.text(1001, "AcAecLayerStandard");
    out.text(1000, "");
    out.text(1000, description_);
}

// The result tells whether the application name was recognised, not whether a description was
// found. With fewer than two strings the description stays as it was.
bool LayerRecord::readExtraXdata(std::wstring_view app, const DxfRecord& items)
{
    if (app != L"AcAecLayerStandard")
        return false;
    const DxfTag* first = items.find(1000);
    // The search goes on behind the first string; starting from the beginning would find the same
    // tag again.
    const DxfTag* second = first ? items.find(1000, first + 1) : nullptr;
    if (second)
        description_ = DxfRecord::decodeText(second->value);
    return true;
}

// ---- linetypes

Status LinetypeRecord::setDescription(const std::wstring& t)
{
    WRITE_OR_RETURN;
    description_ = t;
    return Status::Success;
}
Status LinetypeRecord::setDashes(std::vector<Dash> d)
{
    WRITE_OR_RETURN;
    dashes_ = std::move(d);
    return Status::Success;
}
// Gaps have negative lengths, so the absolute values are added: 12, -3, 0, -3 make a pattern of
// 18. An empty list gives 0.
double LinetypeRecord::patternLength() const
{
    double sum = 0.0;
    for (const auto& d : dashes_)
        sum += std::fabs(d.length);
    return sum;
}

void LinetypeRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbLinetypeTableRecord");
    out.text(3, description_);
    out.integer(72, 65);
    out.integer(73, static_cast<long long>(dashes_.size()));
    out.real(40, patternLength());
    for (const auto& d : dashes_) {
        out.real(49, d.length);
        // Bit 1 means orientation by the UCS, bit 2 a text and bit 4 a shape. A dash with an
        // oriented text gives 3, a plain one 0.
        int flags = (d.ucsOriented ? 1 : 0) | (!d.text.empty() ? 2 : 0) | (d.shapeNumber != 0 ? 4 : 0);
        out.integer(74, flags);
        // Plain dashes end with codes 49 and 74. The style, scale, rotation and offsets are
        // written just for a dash that carries a text or a shape.
        if (flags & 6) {
            // A text takes precedence over a shape number, so 75 is 0 when both are set.
            // readFields applies the same rule at its end.
            out.integer(75, d.text.empty() ? d.shapeNumber : 0);
            out.reference(340, d.style);
            out.real(46, d.scale);
            out.real(50, d.rotation);
            out.real(44, d.xOffset);
            out.real(45, d.yOffset);
            if (!d.text.empty())
                out.text(9, d.text);
        }
    }
}

void LinetypeRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    description_ = r.text(3);
    dashes_.clear();
    // Limits the search to the linetype's own section. A record without that marker is read as a
    // whole.
    DxfRecord sub = r.subclass("AcDbLinetypeTableRecord");
    if (sub.size() == 0)
        sub = r;
    for (const DxfTag* t = sub.begin(); t < sub.end(); ++t) {
        // Code 49 opens a new dash, and the codes after it describe that dash until the next 49.
        // The order of tags therefore matters, and the count in 73 is not consulted.
        if (t->code == 49) {
            dashes_.emplace_back();
            dashes_.back().length = DxfRecord::toReal(*t);
            continue;
        }
        // Skips what stands before the first dash, such as the count and the total length.
        if (dashes_.empty())
            continue;
        Dash& d = dashes_.back();
        switch (t->code) {
        // Just the orientation bit is taken from 74. Whether the dash has a text or a shape
        // follows from codes 9 and 75.
        case 74: d.ucsOriented = (DxfRecord::toInteger(*t) & 1) != 0; break;
        case 75: d.shapeNumber = DxfRecord::toInteger<int>(*t); break;
        case 340: d.style = r.referenceAt(*t); break;
        case 46: d.scale = DxfRecord::toReal(*t); break;
        case 50: d.rotation = DxfRecord::toReal(*t); break;
        case 44: d.xOffset = DxfRecord::toReal(*t); break;
        case 45: d.yOffset = DxfRecord::toReal(*t); break;
        case 9: d.text = DxfRecord::decodeText(t->value); break;
        default: break;
        }
    }
    // Done after the loop because the text in code 9 may come later than the shape number in 75. A
    // dash leaves here with a text or a shape number, not both.
    for (auto& d : dashes_)
        if (!d.text.empty())
            d.shapeNumber = 0;
}

// ---- text styles

Status TextStyleRecord::setFontFile(const std::wstring& f)
{
    WRITE_OR_RETURN;
    fontFile_ = f;
    return Status::Success;
}
Status TextStyleRecord::setBigFontFile(const std::wstring& f)
{
    WRITE_OR_RETURN;
    bigFontFile_ = f;
    return Status::Success;
}
Status TextStyleRecord::setTypeface(const Typeface& t)
{
    WRITE_OR_RETURN;
    typeface_ = t;
    return Status::Success;
}
Status TextStyleRecord::setShapeFile(bool on)
{
    WRITE_OR_RETURN;
    // Bit 1 marks a shape file, which is what allows SymbolTable::add to accept an empty name.
    flags_ = on ? (flags_ | 1) : (flags_ & ~1);
    return Status::Success;
}
Status TextStyleRecord::setVertical(bool on)
{
    WRITE_OR_RETURN;
    flags_ = on ? (flags_ | 4) : (flags_ & ~4);
    return Status::Success;
}
Status TextStyleRecord::setTextSize(double v)
{
    // Zero is accepted here, while the prior size and the width factor below must be greater than
    // zero.
    if (v < 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    textSize_ = v;
    return Status::Success;
}
Status TextStyleRecord::setPriorSize(double v)
{
    if (v <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    priorSize_ = v;
    return Status::Success;
}
Status TextStyleRecord::setWidthFactor(double v)
{
    if (v <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    widthFactor_ = v;
    return Status::Success;
}
Status TextStyleRecord::setObliquingAngle(double v)
{
    WRITE_OR_RETURN;
    obliquing_ = v;
    return Status::Success;
}
Status TextStyleRecord::setGenerationFlags(int v)
{
    WRITE_OR_RETURN;
    generation_ = v;
    return Status::Success;
}

void TextStyleRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbTextStyleTableRecord");
    out.real(40, textSize_);
    out.real(41, widthFactor_);
    // The angle is held in radians and stored in degrees; readFields converts it back. An angle of
    // pi/12 is written as 15.
    out.real(50, toDegrees(obliquing_));
    out.integer(71, generation_);
    out.real(42, priorSize_);
    out.text(3, fontFile_);
    out.text(4, bigFontFile_);
}

// Missing groups get defaults, for example a width factor of 1. The typeface is not among these
// fields and arrives through readExtraXdata.
void TextStyleRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    textSize_ = r.real(40, 0.0);
    widthFactor_ = r.real(41, 1.0);
    obliquing_ = toRadians(r.real(50, 0.0));
    generation_ = r.integer<int>(71, 0);
    priorSize_ = r.real(42, 2.5);
    fontFile_ = r.text(3);
    bigFontFile_ = r.text(4);
}

void TextStyleRecord::writeExtraXdata(DxfOut& out) const
{
    // An empty typeface name means the style relies on its font files, and then no xdata is
    // written.
    if (typeface_.name.empty())
        return;
    out.text(1001, "ACAD");
    out.text(1000, typeface_.name);
    // Packs the typeface into one number: pitch and family in bits 0 to 7, charset in bits 8 to
    // 15, italic in bit 24 and bold in bit 25. Pitch 34, charset 238 and bold give 0x0200EE22.
    // readExtraXdata takes it apart with the same masks.
    long long flags = (typeface_.pitchAndFamily & 0xFF) | ((typeface_.charset & 0xFF) << 8) |
                      (typeface_.italic ? 0x1000000 : 0) | (typeface_.bold ? 0x2000000 : 0);
    out.integer(1071, flags);
}

bool TextStyleRecord::readExtraXdata(std::wstring_view app, const DxfRecord& items)
{
    // Both the name and the packed number are required before anything is changed, so an
    // incomplete group leaves the typeface as it was.
    if (app != L"ACAD" || !items.has(1000) || !items.has(1071))
        return false;
    typeface_.name = items.text(1000);
    long long f = items.integer(1071);
    typeface_.pitchAndFamily = int(f & 0xFF);
    typeface_.charset = int((f >> 8) & 0xFF);
    typeface_.italic = (f & 0x1000000) != 0;
    typeface_.bold = (f & 0x2000000) != 0;
    return true;
}

// ---- dimension styles

namespace {

// Selects which alternative of DimValue a variable holds, and with it how the variable is checked,
// read and written.
enum class DimKind { Real, Int, Text, Id };
// One row ties a variable to its name, group code, kind and default. The default is a double for
// numbers of both kinds; rows of kind Text and Id do not use it, as defaultValue returns an empty
// string or a null id for them.
struct DimVarInfo {
    DimVar var;
    const char* name;
    int code;
    DimKind kind;
    double def;
};

// Drives the dimension style code below: a new row is enough to give a variable its default and
// have it read and written. The codes must stay unique, as dimVarOfCode returns the first match.
// The order of rows is the order in the file, and the first row also serves as the fallback of
// info.
const DimVarInfo kDimVars[] = {
    {DimVar::DIMPOST, "DIMPOST", 3, DimKind::Text, 0},
    {DimVar::DIMAPOST, "DIMAPOST", 4, DimKind::Text, 0},
    {DimVar::DIMSCALE, "DIMSCALE", 40, DimKind::Real, 1.0},
    {DimVar::DIMASZ, "DIMASZ", 41, DimKind::Real, 2.5},
    {DimVar::DIMEXO, "DIMEXO", 42, DimKind::Real, 0.625},
    {DimVar::DIMDLI, "DIMDLI", 43, DimKind::Real, 3.75},
    {DimVar::DIMEXE, "DIMEXE", 44, DimKind::Real, 1.25},
    {DimVar::DIMRND, "DIMRND", 45, DimKind::Real, 0.0},
    {DimVar::DIMDLE, "DIMDLE", 46, DimKind::Real, 0.0},
    {DimVar::DIMTP, "DIMTP", 47, DimKind::Real, 0.0},
    {DimVar::DIMTM, "DIMTM", 48, DimKind::Real, 0.0},
    {DimVar::DIMFXL, "DIMFXL", 49, DimKind::Real, 1.0},
    {DimVar::DIMTXT, "DIMTXT", 140, DimKind::Real, 2.5},
    {DimVar::DIMCEN, "DIMCEN", 141, DimKind::Real, 2.5},
    {DimVar::DIMTSZ, "DIMTSZ", 142, DimKind::Real, 0.0},
    {DimVar::DIMALTF, "DIMALTF", 143, DimKind::Real, 0.03937007874},
    {DimVar::DIMLFAC, "DIMLFAC", 144, DimKind::Real, 1.0},
    {DimVar::DIMTVP, "DIMTVP", 145, DimKind::Real, 0.0},
    {DimVar::DIMTFAC, "DIMTFAC", 146, DimKind::Real, 1.0},
    {DimVar::DIMGAP, "DIMGAP", 147, DimKind::Real, 0.625},
    {DimVar::DIMTOL, "DIMTOL", 71, DimKind::Int, 0},
    {DimVar::DIMLIM, "DIMLIM", 72, DimKind::Int, 0},
    {DimVar::DIMTIH, "DIMTIH", 73, DimKind::Int, 0},
    {DimVar::DIMTOH, "DIMTOH", 74, DimKind::Int, 0},
    {DimVar::DIMSE1, "DIMSE1", 75, DimKind::Int, 0},
    {DimVar::DIMSE2, "DIMSE2", 76, DimKind::Int, 0},
    {DimVar::DIMTAD, "DIMTAD", 77, DimKind::Int, 1},
    {DimVar::DIMZIN, "DIMZIN", 78, DimKind::Int, 8},
    {DimVar::DIMAZIN, "DIMAZIN", 79, DimKind::Int, 3},
    {DimVar::DIMALT, "DIMALT", 170, DimKind::Int, 0},
    {DimVar::DIMALTD, "DIMALTD", 171, DimKind::Int, 3},
    {DimVar::DIMTOFL, "DIMTOFL", 172, DimKind::Int, 1},
    {DimVar::DIMSAH, "DIMSAH", 173, DimKind::Int, 0},
    {DimVar::DIMTIX, "DIMTIX", 174, DimKind::Int, 0},
    {DimVar::DIMSOXD, "DIMSOXD", 175, DimKind::Int, 0},
    {DimVar::DIMCLRD, "DIMCLRD", 176, DimKind::Int, 0},
    {DimVar::DIMCLRE, "DIMCLRE", 177, DimKind::Int, 0},
    {DimVar::DIMCLRT, "DIMCLRT", 178, DimKind::Int, 0},
    {DimVar::DIMADEC, "DIMADEC", 179, DimKind::Int, 0},
    {DimVar::DIMDEC, "DIMDEC", 271, DimKind::Int, 2},
    {DimVar::DIMTDEC, "DIMTDEC", 272, DimKind::Int, 2},
    {DimVar::DIMALTU, "DIMALTU", 273, DimKind::Int, 2},
    {DimVar::DIMALTTD, "DIMALTTD", 274, DimKind::Int, 3},
    {DimVar::DIMAUNIT, "DIMAUNIT", 275, DimKind::Int, 0},
    {DimVar::DIMFRAC, "DIMFRAC", 276, DimKind::Int, 0},
    {DimVar::DIMLUNIT, "DIMLUNIT", 277, DimKind::Int, 2},
    {DimVar::DIMDSEP, "DIMDSEP", 278, DimKind::Int, 44},
    {DimVar::DIMTMOVE, "DIMTMOVE", 279, DimKind::Int, 0},
    {DimVar::DIMJUST, "DIMJUST", 280, DimKind::Int, 0},
    {DimVar::DIMSD1, "DIMSD1", 281, DimKind::Int, 0},
    {DimVar::DIMSD2, "DIMSD2", 282, DimKind::Int, 0},
    {DimVar::DIMTOLJ, "DIMTOLJ", 283, DimKind::Int, 0},
    {DimVar::DIMTZIN, "DIMTZIN", 284, DimKind::Int, 8},
    {DimVar::DIMALTZ, "DIMALTZ", 285, DimKind::Int, 0},
    {DimVar::DIMALTTZ, "DIMALTTZ", 286, DimKind::Int, 0},
    {DimVar::DIMUPT, "DIMUPT", 288, DimKind::Int, 0},
    {DimVar::DIMATFIT, "DIMATFIT", 289, DimKind::Int, 3},
    {DimVar::DIMFXLON, "DIMFXLON", 290, DimKind::Int, 0},
    {DimVar::DIMTXSTY, "DIMTXSTY", 340, DimKind::Id, 0},
    {DimVar::DIMLDRBLK, "DIMLDRBLK", 341, DimKind::Id, 0},
    {DimVar::DIMBLK, "DIMBLK", 342, DimKind::Id, 0},
    {DimVar::DIMBLK1, "DIMBLK1", 343, DimKind::Id, 0},
    {DimVar::DIMBLK2, "DIMBLK2", 344, DimKind::Id, 0},
    {DimVar::DIMLWD, "DIMLWD", 371, DimKind::Int, -2},
    {DimVar::DIMLWE, "DIMLWE", 372, DimKind::Int, -2},
};

// Returns a reference into the static table, which stays valid for good. A variable without a row
// gets the first row instead of an error.
const DimVarInfo& info(DimVar v)
{
    for (const auto& i : kDimVars)
        if (i.var == v)
            return i;
    return kDimVars[0];
}

DimValue defaultValue(const DimVarInfo& i)
{
    switch (i.kind) {
    case DimKind::Real: return i.def;
    case DimKind::Int: return int(i.def);
    case DimKind::Text: return std::wstring();
    case DimKind::Id: return ObjectId();
    }
    return 0.0;
}

} // namespace

const char* dimVarName(DimVar var) { return info(var).name; }

// Leaves var untouched when the code belongs to no dimension variable, so the caller has to look
// at the result first.
bool dimVarOfCode(int code, DimVar& var)
{
    for (const auto& i : kDimVars)
        if (i.code == code) {
            var = i.var;
            return true;
        }
    return false;
}

DimStyleRecord::DimStyleRecord() = default;
DimStyleRecord::DimStyleRecord(std::wstring name) : SymbolTableRecord(std::move(name)) {}

// values_ holds just what was set or read from a file. The rest comes from the table of defaults,
// so a new style needs no filling in.
DimValue DimStyleRecord::value(DimVar var) const
{
    auto it = values_.find(var);
    return it != values_.end() ? it->second : defaultValue(info(var));
}
// Widens a whole number as well, while integer below does not convert a real: integer(DIMASZ)
// gives 0, not 2. Other kinds give 0.0 here.
double DimStyleRecord::real(DimVar var) const
{
    DimValue v = value(var);
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* i = std::get_if<int>(&v))
        return *i;
    return 0.0;
}
int DimStyleRecord::integer(DimVar var) const
{
    DimValue v = value(var);
    if (auto* i = std::get_if<int>(&v))
        return *i;
    return 0;
}
// A variable of another kind gives an empty string, and id below gives a null id in that case.
std::wstring DimStyleRecord::text(DimVar var) const
{
    DimValue v = value(var);
    auto* s = std::get_if<std::wstring>(&v);
    return s ? *s : std::wstring();
}
ObjectId DimStyleRecord::id(DimVar var) const
{
    DimValue v = value(var);
    auto* s = std::get_if<ObjectId>(&v);
    return s ? *s : ObjectId();
}

Status DimStyleRecord::set(DimVar var, DimValue v)
{
    const DimVarInfo& i = info(var);
    // A whole number is accepted for a real variable and converted before the check, so
    // set(DIMTXT, 3) stores 3.0. The opposite direction is refused.
    if (i.kind == DimKind::Real && std::holds_alternative<int>(v))
        v = double(std::get<int>(v));
    bool fits = (i.kind == DimKind::Real && std::holds_alternative<double>(v)) ||
                (i.kind == DimKind::Int && std::holds_alternative<int>(v)) ||
                (i.kind == DimKind::Text && std::holds_alternative<std::wstring>(v)) ||
                (i.kind == DimKind::Id && std::holds_alternative<ObjectId>(v));
    // writeFields fetches each value with std::get by the kind in the table, which would throw on
    // another alternative. This check keeps values_ in step with the table.
    if (!fits)
        return Status::WrongObjectType;
    WRITE_OR_RETURN;
    values_[var] = std::move(v);
    return Status::Success;
}

namespace {
// Draws the arrow block's geometry: a filled dot or a tick, one unit in size.
void fillArrowBlock(BlockTableRecord& block, const std::wstring& name)
{
    std::wstring upper;
    // Folds ASCII letters and leaves other characters alone, because std::toupper is not defined
    // for values beyond an unsigned char.
    for (wchar_t c : name)
        upper += static_cast<wchar_t>(c < 0x80 ? std::toupper(c) : c);
    std::unique_ptr<Entity> e;
    if (upper == L"_DOT" || upper == L"_DOTSMALL" || upper == L"_DOTBLANK") {
        // Two half circles between (-0.25, 0) and (0.25, 0) form a circle of radius 0.25. The line
        // width of 0.5 spreads from radius 0 to 0.5, which fills a dot of diameter 1.
        auto p = std::make_unique<Polyline>();
        p->addVertex(Point2d(-0.25, 0.0), 1.0);
        p->addVertex(Point2d(0.25, 0.0), 1.0);
        p->setClosed(true);
        p->setConstantWidth(0.5);
        e = std::move(p);
    } else {
        e = std::make_unique<Line>(Point3d(-0.5, -0.5, 0.0), Point3d(0.5, 0.5, 0.0));
    }
    // Set before appendEntity, which would otherwise put the entity on the current layer and give
    // it the ByLayer linetype. With colour, linetype and weight by block, the arrow follows the
    // dimension that uses it.
    e->setLayer(block.database()->layerZero());
    e->setColor(Color::byBlock());
    e->setLinetype(block.database()->byBlockLinetype());
    e->setLineWeight(LineWeight::ByBlock);
    // The unique_ptr is moved away by the next call, yet the entity is still open afterwards and
    // has to be closed through this pointer.
    Entity* raw = e.get();
    block.appendEntity(std::move(e));
    raw->close();
}
} // namespace

// Stores the arrow's block under one of the four arrow variables and creates the block first when
// the drawing has none of that name.
Status DimStyleRecord::setArrow(DimVar var, const std::wstring& arrowName)
{
    // Checked by variable and not by kind, since DIMTXSTY holds an id too but names a text style.
    if (var != DimVar::DIMBLK && var != DimVar::DIMBLK1 && var != DimVar::DIMBLK2 && var != DimVar::DIMLDRBLK)
        return Status::InvalidInput;
    // An empty name clears the arrow to a null id. It needs no block and therefore no database.
    if (arrowName.empty())
        return set(var, ObjectId());
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    // A look without opening is enough when the block exists. The table is opened for write just
    // to add a missing one.
    auto* table = static_cast<const SymbolTable*>(db->peek(db->blockTable()));
    ObjectId block = table->find(arrowName);
    if (block.isNull()) {
        SymbolTable* t = nullptr;
        if (Status s = db->open(db->blockTable(), OpenMode::Write, t); s != Status::Success)
            return s;
        auto record = std::make_unique<BlockTableRecord>(arrowName);
        BlockTableRecord* raw = record.get();
        Status s = t->add(std::move(record), &block);
        // Closed before the status is examined, so the table does not stay open when add fails.
        // add has stored the new id in block by then.
        t->close();
        if (s != Status::Success)
            return s;
        fillArrowBlock(*raw, arrowName);
        raw->close();
    }
    return set(var, block);
}

void DimStyleRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbDimStyleTableRecord");
    // Writes the variables with their defaults filled in, including those that were not set, so
    // the file does not depend on what another reader assumes.
    for (const auto& i : kDimVars) {
        DimValue v = value(i.var);
        switch (i.kind) {
        case DimKind::Real: out.real(i.code, std::get<double>(v)); break;
        case DimKind::Int: out.integer(i.code, std::get<int>(v)); break;
        case DimKind::Text: out.text(i.code, std::get<std::wstring>(v)); break;
        case DimKind::Id:
            // A reference to an object the output does not hold is left out, so that the file has
            // no handle leading nowhere.
            if (out.holds(std::get<ObjectId>(v)))
                out.reference(i.code, std::get<ObjectId>(v));
            break;
        }
    }
}

namespace {
// The text style (340) or arrow block (341-344) of a dimension style. Some programs write
// the record's name where its handle belongs: the name finds the record when its table
// has been read.
ObjectId dimStyleReference(const DxfRecord& r, const DxfTag& t)
{
    Handle h = 0;
    if (DxfRecord::parseHandle(t.value, h))
        return r.resolve(h);
    // Wraps the single tag in a record of its own, so that the lookups by name, which search a
    // record for a code, can be used on it.
    DxfRecord named(r.database(), &t, &t + 1, r.handleMap());
    return t.code == 340 ? named.textStyleByName(340) : named.blockByName(t.code);
}
} // namespace

void DimStyleRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    // Searches the style's own section, where the codes have the meaning given in the table.
    DxfRecord sub = r.subclass("AcDbDimStyleTableRecord");
    for (const auto& i : kDimVars) {
        const DxfTag* t = sub.find(i.code);
        // A variable missing from the file gets no entry in values_, and value then answers with
        // the default.
        if (!t || i.code == 70 || i.code == 2)
            continue;
        switch (i.kind) {
        case DimKind::Real: values_[i.var] = DxfRecord::toReal(*t); break;
        case DimKind::Int: values_[i.var] = DxfRecord::toInteger<int>(*t); break;
        case DimKind::Text: values_[i.var] = DxfRecord::decodeText(t->value); break;
        case DimKind::Id: values_[i.var] = dimStyleReference(r, *t); break;
        }
    }
}

// ---- block records

Status BlockTableRecord::appendEntity(std::unique_ptr<Entity> entity, ObjectId* id)
{
    // Gives the block an entity, fills in its missing properties and completes what needs a
    // database. The block must already be in a database and open for write, or open to beginWrite.
    if (!entity)
        return Status::InvalidInput;
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // Null references are replaced with the drawing's current settings, while values the caller
    // has set stay. This has to happen before addObject, which takes the entity away.
    if (entity->layer_.isNull())
        entity->layer_ = db->currentLayer();
    if (entity->linetype_.isNull())
        entity->linetype_ = db->byLayerLinetype();
    if (auto* t = dynamic_cast<Text*>(entity.get()); t && t->textStyle().isNull())
        t->setTextStyle(db->currentTextStyle());
    if (auto* m = dynamic_cast<MText*>(entity.get()); m && m->textStyle().isNull())
        m->setTextStyle(db->currentTextStyle());
    if (auto* d = dynamic_cast<Dimension*>(entity.get()); d && d->dimensionStyle().isNull())
        d->setDimensionStyle(db->currentDimStyle());
    ObjectId newId;
    // From here on entity is empty and the object belongs to the database, so the steps below
    // reach it by its new id.
    if (Status s = db->addObject(std::move(entity), Object::id(), &newId); s != Status::Success)
        return s;
    entities_.push_back(newId);
    // Handles for the parts of a polyline come from the database, so they can be asked for only
    // once the polyline is in it.
    if (auto* poly = dynamic_cast<VertexPolyline*>(const_cast<Object*>(db->peek(newId))))
        poly->ensureSubHandles();
    // A dimension that already has a geometry block keeps it; one without it gets its picture
    // drawn now.
    if (auto* dim = dynamic_cast<Dimension*>(db->peek(newId) ? const_cast<Object*>(db->peek(newId)) : nullptr);
        dim && dim->geometryBlock().isNull())
        dim->generateLayout();
    if (id)
        *id = newId;
    return Status::Success;
}

// Returns a copy in drawing order. openGeneratedBlock depends on this when it erases the entities
// while walking through the list.
std::vector<ObjectId> BlockTableRecord::entities(bool includeErased) const
{
    std::vector<ObjectId> out;
    out.reserve(entities_.size());
    for (ObjectId id : entities_)
        if (id.isValid() && (includeErased || !id.isErased()))
            out.push_back(id);
    return out;
}

bool BlockTableRecord::hasAttributeDefinitions() const
{
    Database* db = database();
    if (!db)
        return false;
    // The kind's name first: model space asks this of every entity it holds.
    for (ObjectId id : entities_)
        if (const Object* o = db->peek(id); o && std::string_view(o->dxfName()) == AttributeDefinition::kDxfName &&
                                            dynamic_cast<const AttributeDefinition*>(o) && !id.isErased())
            return true;
    return false;
}

Status BlockTableRecord::setOrigin(const Point3d& p)
{
    WRITE_OR_RETURN;
    origin_ = p;
    return Status::Success;
}
Status BlockTableRecord::setDescription(const std::wstring& t)
{
    WRITE_OR_RETURN;
    description_ = t;
    return Status::Success;
}
Status BlockTableRecord::setLayout(ObjectId l)
{
    WRITE_OR_RETURN;
    layout_ = l;
    return Status::Success;
}
// Model space is recognised by name alone, there is no separate flag for it.
bool BlockTableRecord::isModelSpace() const { return sameSymbolName(name_, L"*Model_Space"); }
bool BlockTableRecord::isPaperSpace() const
{
    // "*Paper_Space" has 12 characters, and just those are compared, so further layouts such as
    // "*Paper_Space0" count too.
    return name_.size() >= 12 && sameSymbolName(std::wstring_view(name_).substr(0, 12), L"*Paper_Space");
}
Status BlockTableRecord::setAnonymous(bool on)
{
    WRITE_OR_RETURN;
    // blockFlags_ is separate from the flags_ of the record head. Bit 1 marks an anonymous block
    // and bit 4 an external reference.
    blockFlags_ = on ? (blockFlags_ | 1) : (blockFlags_ & ~1);
    return Status::Success;
}
Status BlockTableRecord::setExternalReference(const std::wstring& path)
{
    WRITE_OR_RETURN;
    xrefPath_ = path;
    // The path and the bit change together: an empty path turns the block back into an ordinary
    // one.
    blockFlags_ = path.empty() ? (blockFlags_ & ~4) : (blockFlags_ | 4);
    return Status::Success;
}
Status BlockTableRecord::setInsertUnits(int u)
{
    WRITE_OR_RETURN;
    units_ = u;
    return Status::Success;
}
Status BlockTableRecord::setExplodable(bool on)
{
    WRITE_OR_RETURN;
    explodable_ = on;
    return Status::Success;
}

namespace {
// True when the variant holds the alternative that belongs to the declared type; no conversion is
// tried, so an int16 does not fit a Real property.
bool valueFits(DynamicPropertyType type, const DynamicValue& v)
{
    switch (type) {
    case DynamicPropertyType::Real: return std::holds_alternative<double>(v);
    case DynamicPropertyType::Short: return std::holds_alternative<std::int16_t>(v);
    case DynamicPropertyType::Text: return std::holds_alternative<std::wstring>(v);
    }
    return false;
}
} // namespace

Status BlockTableRecord::setDynamicProperties(std::vector<DynamicPropertyDefinition> props)
{
    // The whole list is checked before anything changes, so one bad definition leaves the previous
    // properties in place.
    for (const auto& p : props) {
        if (p.name.empty() || !valueFits(p.type, p.defaultValue))
            return Status::InvalidInput;
        if (p.isVisibility && p.type != DynamicPropertyType::Text)
            return Status::InvalidInput;
        for (const auto& a : p.allowedValues)
            if (!valueFits(p.type, a))
                return Status::InvalidInput;
        // Stretching needs a distance, hence a real value, and a direction to move in. Flip below
        // needs just the direction. A vector shorter than 1e-12 counts as having none.
        if (p.action == DynamicAction::Stretch &&
            (p.type != DynamicPropertyType::Real || p.direction.length() < 1e-12))
            return Status::InvalidInput;
        if (p.action == DynamicAction::Flip && p.direction.length() < 1e-12)
            return Status::InvalidInput;
        // The entity lists run parallel to the allowed values, so there can be fewer lists but not
        // more: three values permit up to three.
        if (p.stateEntities.size() > p.allowedValues.size())
            return Status::InvalidInput;
    }
    WRITE_OR_RETURN;
    dynamicProperties_ = std::move(props);
    return Status::Success;
}

// Marks this block as the picture of a dynamic definition with the given values. The values are
// saved just when the output also holds the definition.
Status BlockTableRecord::setDynamicRepresentation(ObjectId definition, std::vector<DynamicValue> applied)
{
    WRITE_OR_RETURN;
    dynamicDefinition_ = definition;
    appliedValues_ = std::move(applied);
    return Status::Success;
}

// Compares exactly, so case matters here, unlike in record names. The pointer leads into the
// vector and is valid until the properties are set or read again.
const DynamicPropertyDefinition* BlockTableRecord::dynamicProperty(std::wstring_view name) const
{
    for (const auto& p : dynamicProperties_)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Does not use writeRecordHead, because code 70 of a block record holds the insert units and not
// the flags.
void BlockTableRecord::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, "AcDbBlockTableRecord");
    out.text(2, name_);
    out.reference(340, layout_);
    out.integer(70, units_);
    out.integer(280, explodable_ ? 1 : 0);
    out.integer(281, 1);
}

void BlockTableRecord::readFields(const DxfRecord& r)
{
    name_ = r.text(2);
    layout_ = r.reference(340);
    units_ = r.integer<int>(70, 0);
    // A missing 280 leaves the block explodable.
    explodable_ = r.integer(280, 1) != 0;
}

// The group code carries the type: 1040 for a real, 1070 for a short, 1000 for a text.
// readDynamicValue chooses the alternative from that code, so no separate type tag is needed.
void writeDynamicValue(DxfOut& out, const DynamicValue& v)
{
    if (auto* d = std::get_if<double>(&v))
        out.real(1040, *d);
    else if (auto* s = std::get_if<std::int16_t>(&v))
        out.integer(1070, *s);
    else
        out.text(1000, std::get<std::wstring>(v));
}

DynamicValue readDynamicValue(const DxfTag& t)
{
    if (t.code == 1040)
        return DxfRecord::toReal(t);
    if (t.code == 1070)
        return DxfRecord::toInteger<std::int16_t>(t);
    return DxfRecord::decodeText(t.value);
}

// A block showing a dynamic definition carries the link other programs know: xdata of
// "AcDbBlockRepBTag" with a version (1) and the handle of the definition's record.
void BlockTableRecord::writeExtraXdata(DxfOut& out) const
{
    // Covers ordinary blocks too, whose definition is null.
    if (!out.holds(dynamicDefinition_))
        return;
    out.text(1001, "AcDbBlockRepBTag");
    out.integer(1070, 1);
    out.reference(1005, dynamicDefinition_);
}

bool BlockTableRecord::readExtraXdata(std::wstring_view app, const DxfRecord& items)
{
    if (app != L"AcDbBlockRepBTag")
        return false;
    if (const DxfTag* t = items.find(1005))
        dynamicDefinition_ = items.referenceAt(*t);
    return true;
}

// Writes up to three sections: the applied values, the property definitions and their actions.
// DYNDEF has to come before DYNPAR, because the reader attaches the actions to properties it
// already knows.
void BlockTableRecord::writeCadSections(DxfOut& out) const
{
    if (!appliedValues_.empty() && out.holds(dynamicDefinition_)) {
        out.text(1000, "DYNREP");
        out.text(1002, "{");
        for (const auto& v : appliedValues_)
            writeDynamicValue(out, v);
        out.text(1002, "}");
    }
    if (dynamicProperties_.empty())
        return;
    // Per property: name, type, visibility flag, default, count of allowed values, values.
    out.text(1000, "DYNDEF");
    out.text(1002, "{");
    for (const auto& p : dynamicProperties_) {
        out.text(1000, p.name);
        out.integer(1070, int(p.type));
        out.integer(1070, p.isVisibility ? 1 : 0);
        writeDynamicValue(out, p.defaultValue);
        // The count lets the reader find where the values end and the next property begins, as
        // nothing else separates them.
        out.integer(1071, static_cast<long long>(p.allowedValues.size()));
        for (const auto& a : p.allowedValues)
            writeDynamicValue(out, a);
    }
    out.text(1002, "}");
    // What the properties do to the geometry: per property with an action, its name, the
    // action, base point, direction, base distance, frame corners, and the entities of
    // each visibility state.
    bool actions = false;
    for (const auto& p : dynamicProperties_)
        actions = actions || p.action != DynamicAction::None;
    if (!actions)
        return;
    out.text(1000, "DYNPAR");
    out.text(1002, "{");
    for (const auto& p : dynamicProperties_) {
        if (p.action == DynamicAction::None)
            continue;
        out.text(1000, p.name);
        out.integer(1070, int(p.action));
        // Thirteen reals in a fixed order. readDynamicParameters picks them up by position as v[0]
        // to v[12], so a change here needs the same change there.
        for (double v : {p.basePoint.x, p.basePoint.y, p.basePoint.z, p.direction.x, p.direction.y, p.direction.z,
                         p.baseDistance, p.frameMin.x, p.frameMin.y, p.frameMin.z, p.frameMax.x, p.frameMax.y,
                         p.frameMax.z})
            out.real(1040, v);
        // The number of states comes first, then for each state its size and its entity numbers.
        // States {0, 2} and {1} are written as 2, 2, 0, 2, 1, 1.
        out.integer(1071, static_cast<long long>(p.stateEntities.size()));
        for (const auto& state : p.stateEntities) {
            out.integer(1071, static_cast<long long>(state.size()));
            for (int i : state)
                out.integer(1071, i);
        }
    }
    out.text(1002, "}");
}

// Takes the section named by key and ignores names it does not know. DYNREP and DYNDEF replace
// what the block held, while DYNPAR adds to the properties from DYNDEF.
void BlockTableRecord::readCadSection(std::string_view key, const DxfRecord& items)
{
    if (key == "DYNREP") {
        appliedValues_.clear();
        for (const DxfTag* t = items.begin(); t < items.end(); ++t)
            appliedValues_.push_back(readDynamicValue(*t));
        return;
    }
    if (key == "DYNPAR") {
        readDynamicParameters(items);
        return;
    }
    if (key != "DYNDEF")
        return;
    dynamicProperties_.clear();
    // A property takes five fixed tags and then its allowed values, so one with three values uses
    // eight. Fewer than five remaining tags end the loop.
    for (const DxfTag* t = items.begin(); t + 4 < items.end();) {
        DynamicPropertyDefinition p;
        p.name = DxfRecord::decodeText(t[0].value);
        p.type = DynamicPropertyType(DxfRecord::toInteger<int>(t[1]));
        p.isVisibility = DxfRecord::toInteger(t[2]) != 0;
        p.defaultValue = readDynamicValue(t[3]);
        long long n = DxfRecord::toInteger(t[4]);
        t += 5;
        // Stops at the end of the section even if the count promises more values.
        for (long long i = 0; i < n && t < items.end(); ++i, ++t)
            p.allowedValues.push_back(readDynamicValue(*t));
        dynamicProperties_.push_back(std::move(p));
    }
}

void BlockTableRecord::readDynamicParameters(const DxfRecord& items)
{
    // A damaged section stops where it no longer fits; what was read stays.
    const DxfTag* t = items.begin();
    const DxfTag* end = items.end();
    // Reads one number of code 1071 and moves past it. Another code, the end of the section, a
    // negative number or one above the limit raises DxfReadError with the line where it is known.
    auto count = [&](long long limit) {
        if (t >= end || t->code != 1071)
            throw DxfReadError(t < end ? t->line : 0, "poškozené parametry dynamického bloku");
        long long n = DxfRecord::toInteger(*t++);
        if (n < 0 || n > limit)
            throw DxfReadError(t[-1].line, "poškozené parametry dynamického bloku");
        return n;
    };
    // A property needs its name, action and 13 reals, which is 15 tags, and at least one more for
    // the number of states.
    while (t + 15 < end) {
        const std::wstring name = DxfRecord::decodeText(t[0].value);
        const int action = DxfRecord::toInteger<int>(t[1]);
        double v[13];
        for (int i = 0; i < 13; ++i)
            v[i] = DxfRecord::toReal(t[2 + i]);
        t += 15;
        // The limit is the number of tags left, since a state takes at least one. A damaged count
        // therefore cannot ask for a huge vector.
        std::vector<std::vector<int>> states(std::size_t(count(end - t)));
        for (auto& state : states) {
            state.resize(std::size_t(count(end - t)));
            // These are entity numbers and not sizes, so they get a wide fixed limit instead of
            // the remaining length.
            for (int& i : state)
                i = int(count(1 << 30));
        }
        // Tags of an unknown property or an action outside 0 to 3 have been consumed by now, so
        // skipping them leaves t at the start of the next property.
        for (auto& p : dynamicProperties_)
            if (p.name == name && action >= 0 && action <= 3) {
                p.action = DynamicAction(action);
                p.basePoint = Point3d(v[0], v[1], v[2]);
                p.direction = Vector3d(v[3], v[4], v[5]);
                p.baseDistance = v[6];
                p.frameMin = Point3d(v[7], v[8], v[9]);
                p.frameMax = Point3d(v[10], v[11], v[12]);
                p.stateEntities = states;
            }
    }
}

// ---- applications, UCSs, views, viewports

void RegAppRecord::writeFields(DxfOut& out) const { writeRecordHead(out, "AcDbRegAppTableRecord"); }
// The record consists of its name and flags alone.
void RegAppRecord::readFields(const DxfRecord& r) { readRecordHead(r); }

Status UcsRecord::set(const Point3d& o, const Vector3d& x, const Vector3d& y)
{
    WRITE_OR_RETURN;
    // The origin and the axes are stored as given, without being normalised or made perpendicular.
    origin_ = o;
    xAxis_ = x;
    yAxis_ = y;
    return Status::Success;
}
void UcsRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbUCSTableRecord");
    out.point(10, origin_);
    out.point(11, xAxis_);
    out.point(12, yAxis_);
    out.integer(79, 0);
    out.real(146, 0.0);
}
void UcsRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    origin_ = r.point(10);
    // Missing axes fall back to the world X and Y directions.
    xAxis_ = r.vector(11, Vector3d::xAxis());
    yAxis_ = r.vector(12, Vector3d::yAxis());
}

Status ViewRecord::set(const Point2d& c, double w, double h)
{
    // Width and height must both be greater than zero; the view is left unchanged otherwise.
    if (w <= 0.0 || h <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    center_ = c;
    width_ = w;
    height_ = h;
    return Status::Success;
}
Status ViewRecord::setDirection(const Vector3d& d, const Point3d& t)
{
    WRITE_OR_RETURN;
    direction_ = d;
    target_ = t;
    return Status::Success;
}
void ViewRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbViewTableRecord");
    out.real(40, height_);
    out.point2d(10, center_);
    out.real(41, width_);
    out.point(11, direction_);
    out.point(12, target_);
    // This and the following codes are constants, because the record keeps just the centre, size,
    // direction and target. readFields does not look at them.
    out.real(42, 50.0);
    out.real(43, 0.0);
    out.real(44, 0.0);
    out.real(50, 0.0);
    out.integer(71, 0);
    out.integer(281, 0);
    out.integer(72, 0);
}
void ViewRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    height_ = r.real(40, 1.0);
    // The centre lies in the plane of the view, so the third coordinate is dropped.
    Point3d c = r.point(10);
    center_ = Point2d(c.x, c.y);
    width_ = r.real(41, 1.0);
    direction_ = r.vector(11, Vector3d::zAxis());
    target_ = r.point(12);
}

Status ViewportRecord::setView(const Point2d& c, double h, double a)
{
    if (h <= 0.0 || a <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    center_ = c;
    height_ = h;
    aspect_ = a;
    return Status::Success;
}
void ViewportRecord::writeFields(DxfOut& out) const
{
    writeRecordHead(out, "AcDbViewportTableRecord");
    // Apart from the centre in 12, the height in 40 and the aspect in 41, the groups written here
    // are constants with no field behind them.
    out.point2d(10, Point2d(0, 0));
    out.point2d(11, Point2d(1, 1));
    out.point2d(12, center_);
    out.point2d(13, Point2d(0, 0));
    out.point2d(14, Point2d(0.5, 0.5));
    out.point2d(15, Point2d(0.5, 0.5));
    out.point(16, Point3d(0, 0, 1));
    out.point(17, Point3d(0, 0, 0));
    out.real(40, height_);
    out.real(41, aspect_);
    out.real(42, 50.0);
    out.real(43, 0.0);
    out.real(44, 0.0);
    out.real(50, 0.0);
    out.real(51, 0.0);
    out.integer(71, 0);
    out.integer(72, 1000);
    out.integer(73, 1);
    out.integer(74, 3);
    out.integer(75, 0);
    out.integer(76, 0);
    out.integer(77, 0);
    out.integer(78, 0);
    out.integer(281, 0);
    out.integer(65, 0);
    out.real(146, 0.0);
}
void ViewportRecord::readFields(const DxfRecord& r)
{
    readRecordHead(r);
    // The centre is in code 12 here, not in 10 as for a view; 10 and 11 hold the corners of the
    // viewport.
    Point3d c = r.point(12);
    center_ = Point2d(c.x, c.y);
    height_ = r.real(40, 1000.0);
    aspect_ = r.real(41, 1.5);
}

// Delivers an empty block open for write, which the caller must close. A live block from blockId
// is emptied and reused, so references to it stay valid; otherwise a new anonymous block is made
// and its id stored in blockId.
Status openGeneratedBlock(Database& db, ObjectId& blockId, std::wstring_view anonymousPrefix,
                          BlockTableRecord*& block)
{
    block = nullptr;
    if (blockId.isValid() && !blockId.isErased()) {
        if (Status s = db.open(blockId, OpenMode::Write, block); s != Status::Success)
            return s;
        for (ObjectId e : block->entities()) {
            Object* o = nullptr;
            // An entity that cannot be opened for write stays in the block, and the remaining ones
            // are still erased.
            if (db.open(e, OpenMode::Write, o) == Status::Success) {
                o->erase();
                o->close();
            }
        }
        return Status::Success;
    }
    SymbolTable* t = nullptr;
    if (Status s = db.open(db.blockTable(), OpenMode::Write, t); s != Status::Success)
        return s;
    const std::wstring prefix(anonymousPrefix);
    // Takes the first free number from 1 up: with "*D1" and "*D3" present and the prefix "*D", the
    // new block is "*D2".
    int n = 1;
    while (t->has(prefix + std::to_wstring(n)))
        ++n;
    auto rec = std::make_unique<BlockTableRecord>(prefix + std::to_wstring(n));
    rec->setAnonymous(true);
    // Kept because add takes the record over. It stays usable after success, when the database
    // holds the object and it is still open.
    BlockTableRecord* created = rec.get();
    Status s = t->add(std::move(rec), &blockId);
    t->close();
    // After a failed add the record may be gone, so block keeps the null set at the start.
    if (s == Status::Success)
        block = created;
    return s;
}

} // namespace cad
