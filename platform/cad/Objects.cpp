/*
 * Implements the non-graphical objects: their editing calls and the DXF groups between an object's
 * head and its xdata. Object::writeDxf and Object::readDxf call the writeFields and readFields
 * here, so each pair must agree on codes, order and defaults. Editing calls check their arguments,
 * then ask for write access, and only then change members; reading fills members directly. Layouts
 * and opaque objects also keep raw groups, so data that has no member here can be written again.
 */
#include "cad/Objects.h"

#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/SymbolTables.h"
#include "cad/WriteOrReturn.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace cad {

// ---------------------------------------------------------------- dictionary

ObjectId Dictionary::get(std::wstring_view key, bool includeErased) const
{
    // The map's transparent comparison lets a string view be looked up without building a string.
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.isValid())
        return ObjectId();
    if (it->second.isErased() && !includeErased)
        return ObjectId();
    return it->second;
}

// Asking for erased entries still leaves out ids with no object behind them, which a damaged file
// can bring.
std::vector<std::pair<std::wstring, ObjectId>> Dictionary::entries(bool includeErased) const
{
    std::vector<std::pair<std::wstring, ObjectId>> out;
    for (const auto& [k, id] : entries_)
        if (id.isValid() && (includeErased || !id.isErased()))
            out.emplace_back(k, id);
    return out;
}

// Counts live entries only, so it can be lower than the number of keys stored.
std::size_t Dictionary::size() const { return entries().size(); }

bool Dictionary::owns(ObjectId entry) const
{
    // The order matters: peek is dereferenced only after the id is known to be live and of this
    // database. An entry whose object names another owner gives false, which keeps setAt and
    // remove from erasing it.
    return entry.isValid() && !entry.isErased() && entry.database() == database() &&
           database()->peek(entry)->ownerId() == id();
}

// The arguments, the database and write access are checked before anything changes. The new object
// gets this dictionary as its owner, so a later setAt or remove recognises it as its own to erase.
Status Dictionary::setAt(const std::wstring& key, std::unique_ptr<Object> object, ObjectId* id)
{
    if (key.empty() || !object)
        return Status::InvalidInput;
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    auto it = entries_.find(key);
    if (it != entries_.end() && owns(it->second)) {
        Object* old = nullptr;
        if (Status s = db->open(it->second, OpenMode::Write, old); s != Status::Success)
            return s;
        // The old object is closed again at once; its entry stays in the map until the new id
        // replaces it.
        old->erase();
        old->close();
    }
    ObjectId newId;
    // Object::id() is qualified because the parameter id hides the member function.
    if (Status s = db->addObject(std::move(object), Object::id(), &newId); s != Status::Success)
        return s;
    entries_[key] = newId;
    if (id)
        *id = newId;
    return Status::Success;
}

// An unknown key is reported before write access is asked for. An entry whose object is already
// erased still counts as found: there is nothing more to erase, and just the key goes.
Status Dictionary::remove(std::wstring_view key)
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return Status::KeyNotFound;
    Database* db = database();
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // Without a database there is no object to open, so only the key is dropped.
    if (db && owns(it->second)) {
        Object* old = nullptr;
        if (Status s = db->open(it->second, OpenMode::Write, old); s != Status::Success)
            return s;
        old->erase();
        old->close();
    }
    entries_.erase(it);
    return Status::Success;
}

// The checks run from the old key to the new one, so a missing entry gives KeyNotFound even when
// the new key is empty. The object itself is not opened or changed.
Status Dictionary::rename(std::wstring_view oldKey, const std::wstring& newKey)
{
    auto it = entries_.find(oldKey);
    if (it == entries_.end() || !it->second.isValid() || it->second.isErased())
        return Status::KeyNotFound;
    if (newKey.empty())
        return Status::InvalidInput;
    // Has to precede the duplicate test, where has() would find this very entry and answer
    // DuplicateKey. It also succeeds without asking for write access.
    if (newKey == oldKey)
        return Status::Success;
    // has() ignores erased objects, so a key that leads only to an erased one can be taken over.
    if (has(newKey))
        return Status::DuplicateKey;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // Copied first, since erasing the entry invalidates the iterator.
    const ObjectId id = it->second;
    entries_.erase(it);
    entries_[newKey] = id;
    return Status::Success;
}

// Searches by value through the whole map. If several keys name the object, the first in key order
// is returned, and erased objects are found too.
std::wstring Dictionary::keyOf(ObjectId id) const
{
    for (const auto& [k, v] : entries_)
        if (v == id)
            return k;
    return {};
}

void Dictionary::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    for (const auto& [k, id] : entries_) {
        // Skips key and reference together, so the output has no key without an object.
        if (!out.holds(id))
            continue;
        out.text(3, k);
        out.reference(350, id);
    }
}

// A key stays current until the next 3 group. References before the first key are ignored, and a
// repeated key, or a second reference after one key, replaces the earlier entry. Both reference
// codes are accepted, though writeFields uses 350.
void Dictionary::readFields(const DxfRecord& r)
{
    std::wstring key;
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        if (t->code == 3)
            key = DxfRecord::decodeText(t->value);
        else if ((t->code == 350 || t->code == 360) && !key.empty())
            entries_[key] = r.referenceAt(*t);
    }
}

// ---------------------------------------------------------------- xrecord

Status Xrecord::setItems(ItemList items)
{
    // These codes would not come back as data: 100 starts a subclass, 102 an application group,
    // 1001 the xdata, and readFields drops handle codes. The whole list is checked before anything
    // is replaced.
    for (const auto& it : items)
        if (it.code <= 0 || isHandleCode(it.code) || it.code == 100 || it.code == 102 || it.code >= 1000)
            return Status::InvalidInput;
    WRITE_OR_RETURN;
    items_ = std::move(items);
    return Status::Success;
}

void Xrecord::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbXrecord");
    out.integer(280, 1);
    writeItems(out, items_);
}

void Xrecord::readFields(const DxfRecord& r)
{
    DxfRecord sub = r.subclass("AcDbXrecord");
    const DxfTag* start = sub.begin();
    // Only a leading 280 is the record's own flag, which writeFields puts there itself. A later
    // 280 is data and stays.
    if (start < sub.end() && start->code == 280)
        ++start;
    // Handle groups among the data are damage: written back, they would give the record
    // they name a second copy of its handle.
    std::vector<DxfTag> data;
    std::copy_if(start, sub.end(), std::back_inserter(data), [](const DxfTag& t) { return !isHandleCode(t.code); });
    // The filtered tags live just for this call; database and handle map go along so that
    // references still resolve.
    items_ = readItems(DxfRecord(r.database(), data.data(), data.data() + data.size(), r.handleMap()));
}

// ---------------------------------------------------------------- layout

Status Layout::setName(const std::wstring& n)
{
    WRITE_OR_RETURN;
    name_ = n;
    return Status::Success;
}
Status Layout::setTabOrder(int o)
{
    WRITE_OR_RETURN;
    tabOrder_ = o;
    return Status::Success;
}
Status Layout::setBlockRecord(ObjectId r)
{
    WRITE_OR_RETURN;
    blockRecord_ = r;
    return Status::Success;
}

// A layout read with its groups replays them in their old order with the current name, tab order
// and block record put in. Any other layout gets a full default set for an A3 sheet.
void Layout::writeFields(DxfOut& out) const
{
    if (keptGroups_) {
        out.text(100, "AcDbPlotSettings");
        writeRawTags(out, plotSettings_);
        out.text(100, "AcDbLayout");
        // Each flag lets the first group of its code take the current value; later ones are
        // written as read. With two 330 groups, the first becomes blockRecord_ and the second
        // keeps its own reference.
        bool name = false, tab = false, block = false;
        for (const RawTag& t : layoutGroups_) {
            if (t.code == 1 && !name)
                out.text(1, name_), name = true;
            else if (t.code == 71 && !tab)
                out.integer(71, tabOrder_), tab = true;
            else if (t.code == 330 && !block)
                out.reference(330, blockRecord_), block = true;
            else
                writeRawTag(out, t);
        }
        // A value that had no group to replace is added at the end, so a name set after reading is
        // not lost.
        if (!name)
            out.text(1, name_);
        if (!tab)
            out.integer(71, tabOrder_);
        if (!block)
            out.reference(330, blockRecord_);
        return;
    }
    out.text(100, "AcDbPlotSettings");
    out.text(1, "");
    out.text(2, "none_device");
    // The sheet size appears three times, in this name, in groups 44 and 45, and in the corner
    // under 11 below. They have to change together.
    out.text(4, "ISO_A3_(420.00_x_297.00_MM)");
    out.text(6, "");
    for (int c : {40, 41, 42, 43})
        out.real(c, 7.5);
    out.real(44, 420.0);
    out.real(45, 297.0);
    for (int c : {46, 47, 48, 49, 140, 141})
        out.real(c, 0.0);
    out.real(142, 1.0);
    out.real(143, 1.0);
    out.integer(70, tabOrder_ == 0 ? 1024 : 0);
    out.integer(72, 1);
    out.integer(73, 0);
    out.integer(74, 5);
    out.text(7, "");
    out.integer(75, 16);
    out.integer(76, 0);
    out.integer(77, 2);
    out.integer(78, 300);
    out.real(147, 1.0);
    out.real(148, 0.0);
    out.real(149, 0.0);
    out.text(100, "AcDbLayout");
    out.text(1, name_);
    out.integer(70, 1);
    out.integer(71, tabOrder_);
    out.point2d(10, Point2d(0, 0));
    out.point2d(11, Point2d(420, 297));
    out.point(12, Point3d());
    // The lower corner lies above the upper one, which marks the extents as empty.
    out.point(14, Point3d(1e20, 1e20, 1e20));
    out.point(15, Point3d(-1e20, -1e20, -1e20));
    out.real(146, 0.0);
    out.point(13, Point3d());
    out.point(16, Point3d(1, 0, 0));
    out.point(17, Point3d(0, 1, 0));
    out.integer(76, 1);
    out.reference(330, blockRecord_);
}

void Layout::readFields(const DxfRecord& r)
{
    // Narrowed to the layout's own part because codes such as 1 and 70 also occur in the plot
    // settings before it.
    DxfRecord sub = r.subclass("AcDbLayout");
    name_ = sub.text(1);
    tabOrder_ = sub.integer<int>(71, 0);
    blockRecord_ = sub.reference(330);
    // Without subclass markers, or with an empty layout part, there is nothing to replay, and
    // writeFields falls back to its default groups.
    keptGroups_ = r.has(100) && sub.size() > 0;
    if (keptGroups_) {
        plotSettings_ = readRawTags(r.subclass("AcDbPlotSettings"));
        layoutGroups_ = readRawTags(sub);
    }
}

// ---------------------------------------------------------------- annotation scale

Status AnnotationScale::set(const std::wstring& name, double paper, double drawing)
{
    // Both lengths must be above zero, as factor() divides one by the other. The unit-scale mark
    // is left as it was.
    if (name.empty() || paper <= 0.0 || drawing <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    name_ = name;
    paper_ = paper;
    drawing_ = drawing;
    return Status::Success;
}

void AnnotationScale::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbScale");
    out.integer(70, 0);
    out.text(300, name_);
    out.real(140, paper_);
    out.real(141, drawing_);
    out.integer(290, unit_ ? 1 : 0);
}

// Missing lengths give 1 to 1. The values do not pass through set(), and factor() answers 0 for a
// drawing length of 0.
void AnnotationScale::readFields(const DxfRecord& r)
{
    name_ = r.text(300);
    paper_ = r.real(140, 1.0);
    drawing_ = r.real(141, 1.0);
    unit_ = r.integer(290, 0) != 0;
}

// ---------------------------------------------------------------- objects of other kinds

void OpaqueObject::writeFields(DxfOut& out) const { writeRawTags(out, tags_); }

// The record passed in already lacks head and xdata, which Object::readDxf handles, so those are
// not written twice.
void OpaqueObject::readFields(const DxfRecord& r) { tags_ = readRawTags(r); }

// ---------------------------------------------------------------- styles

std::int32_t encodeColorWord(Color c)
{
    switch (c.method()) {
    case Color::Method::ByLayer: return std::int32_t(0xC0000000u);
    case Color::Method::ByBlock: return std::int32_t(0xC1000000u);
    case Color::Method::True: return std::int32_t(0xC2000000u | c.rgb());
    case Color::Method::Index: return std::int32_t(0xC3000000u | std::uint32_t(c.index()));
    case Color::Method::None: return std::int32_t(0xC8000000u);
    }
    return 0;
}

// Reads back what encodeColorWord packs. A word with an unknown top byte becomes ByBlock; that
// includes 0, which the multileader style passes for a missing colour.
Color decodeColorWord(std::int32_t word)
{
    // Unsigned, so that the shift below yields 0xC0 and not a sign-extended negative number.
    std::uint32_t w = std::uint32_t(word);
    switch (w >> 24) {
    case 0xC0: return Color::byLayer();
    case 0xC1: return Color::byBlock();
    case 0xC2: return Color::fromRgb(int((w >> 16) & 255), int((w >> 8) & 255), int(w & 255));
    case 0xC3: return Color::fromIndex(int(w & 255));
    case 0xC8: return Color::none();
    default: return Color::byBlock();
    }
}

// Groups with a literal value have no member behind them and readFields skips them, so a file's
// own value there is replaced on writing.
void MultileaderStyle::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbMLeaderStyle");
    out.integer(179, 2);
    out.integer(170, contentType);
    out.integer(171, 1);
    out.integer(172, 0);
    out.integer(90, maxLeaderPoints);
    out.real(40, 0.0);
    out.real(41, 0.0);
    out.integer(173, leaderLineType);
    out.integer(91, encodeColorWord(leaderColor));
    out.reference(340, leaderLinetype);
    out.integer(92, leaderLineWeight);
    out.integer(290, enableLanding);
    out.real(42, landingGap);
    out.integer(291, enableDogleg);
    out.real(43, doglegLength);
    out.text(3, description);
    // Left out when there is no block to name; readFields then gets a null id, which stands for
    // the default arrowhead.
    if (out.holds(arrowBlock))
        out.reference(341, arrowBlock);
    out.real(44, arrowSize);
    out.text(300, defaultText);
    out.reference(342, textStyle);
    out.integer(174, textLeftAttachment);
    out.integer(178, textRightAttachment);
    out.integer(175, textAngleType);
    out.integer(176, textAlignment);
    out.integer(93, encodeColorWord(textColor));
    out.real(45, textHeight);
    out.integer(292, textFrame);
    out.integer(297, textAlwaysLeft);
    out.real(46, alignSpace);
    if (out.holds(block))
        out.reference(343, block);
    out.integer(94, encodeColorWord(blockColor));
    // One scale fills all three groups; readFields takes it from 47.
    out.real(47, blockScale);
    out.real(49, blockScale);
    out.real(140, blockScale);
    out.integer(293, 1);
    out.real(141, 0.0);
    out.integer(294, 1);
    out.integer(177, blockConnectionType);
    out.real(142, scale);
    out.integer(295, 0);
    out.integer(296, isAnnotative() ? 1 : 0);
    out.real(143, breakGap);
    out.integer(271, textAttachmentDirection);
    out.integer(272, textBottomAttachment);
    out.integer(273, textTopAttachment);
}

// The defaults repeat the member initialisers in the class, so a file that lacks a group gives the
// same style as a new object. Change both together.
void MultileaderStyle::readFields(const DxfRecord& r)
{
    contentType = r.integer<int>(170, 2);
    maxLeaderPoints = r.integer<int>(90, 2);
    leaderLineType = r.integer<int>(173, 1);
    leaderColor = decodeColorWord(r.integer<std::int32_t>(91, 0));
    leaderLinetype = r.reference(340);
    leaderLineWeight = r.integer<int>(92, -2);
    enableLanding = r.integer(290, 1) != 0;
    landingGap = r.real(42, 2.0);
    enableDogleg = r.integer(291, 1) != 0;
    doglegLength = r.real(43, 8.0);
    description = r.text(3);
    arrowBlock = r.reference(341);
    arrowSize = r.real(44, 4.0);
    defaultText = r.text(300);
    textStyle = r.reference(342);
    textLeftAttachment = r.integer<int>(174, 1);
    textRightAttachment = r.integer<int>(178, 1);
    textAngleType = r.integer<int>(175, 1);
    textAlignment = r.integer<int>(176, 0);
    textColor = decodeColorWord(r.integer<std::int32_t>(93, 0));
    textHeight = r.real(45, 4.0);
    textFrame = r.integer(292, 0) != 0;
    textAlwaysLeft = r.integer(297, 0) != 0;
    alignSpace = r.real(46, 4.0);
    block = r.reference(343);
    blockColor = decodeColorWord(r.integer<std::int32_t>(94, 0));
    blockScale = r.real(47, 1.0);
    blockConnectionType = r.integer<int>(177, 0);
    scale = r.real(142, 1.0);
    breakGap = r.real(143, 3.75);
    textAttachmentDirection = r.integer<int>(271, 0);
    textBottomAttachment = r.integer<int>(272, 9);
    textTopAttachment = r.integer<int>(273, 9);
    // Only ever switches the property on. The AcadAnnotative xdata is read after this and has the
    // last word where present.
    if (r.integer(296, 0) != 0)
        Object::setAnnotative(true);
}

Status TableStyle::setTextStyle(ObjectId style)
{
    WRITE_OR_RETURN;
    for (auto& row : rows)
        row.textStyle = style;
    return Status::Success;
}

// Rows go out in RowType order (data, header, title), and nothing but their position tells them
// apart when read.
void TableStyle::writeFields(DxfOut& out) const
{
    out.text(100, "AcDbTableStyle");
    out.text(3, description);
    out.integer(70, 0);
    out.integer(71, 0);
    out.real(40, horizontalMargin);
    out.real(41, verticalMargin);
    out.integer(280, titleSuppressed);
    out.integer(281, headerSuppressed);
    for (const auto& row : rows) {
        // Opens the row: readFields starts a new one at each group 7, so this must stay first. The
        // style goes by name, not by handle.
        out.recordName(7, row.textStyle);
        out.real(140, row.textHeight);
        out.integer(170, row.alignment);
        out.integer(62, row.textColor.isByBlock() ? 0 : row.textColor.index());
        // No background is written as colour 7 followed by 283 = 0. The reader first sets index 7
        // and then clears it, so 63 has to come before 283.
        out.integer(63, row.backgroundColor.method() == Color::Method::None ? 7 : row.backgroundColor.index());
        out.integer(283, row.backgroundColor.method() == Color::Method::None ? 0 : 1);
        if (row.textColor.isTrueColor())
            out.integer(421, row.textColor.rgb());
        // Follows 63 and 283 so that, on reading, the true colour replaces the index set before
        // it.
        if (row.backgroundColor.isTrueColor())
            out.integer(441, row.backgroundColor.rgb());
    }
}

void TableStyle::readFields(const DxfRecord& r)
{
    DxfRecord sub = r.subclass("AcDbTableStyle");
    description = sub.text(3);
    horizontalMargin = sub.real(40, 1.5);
    verticalMargin = sub.real(41, 1.5);
    titleSuppressed = sub.integer(280, 0) != 0;
    headerSuppressed = sub.integer(281, 0) != 0;
    // No row is open yet; groups ahead of the first 7 belong to the whole style and were read
    // above.
    int row = -1;
    for (const DxfTag* t = sub.begin(); t < sub.end(); ++t) {
        if (t->code == 7) {
            // There is room for three rows, so a fourth group 7 ends the reading.
            if (++row >= 3)
                break;
            // Starts from the defaults, so groups missing from this row do not keep earlier
            // values.
            rows[row] = TableCellStyle();
            // A record of this single tag makes the name lookup see this row's style and not the
            // first one in the table style.
            rows[row].textStyle = DxfRecord(r.database(), t, t + 1, r.handleMap()).textStyleByName(7);
            continue;
        }
        if (row < 0)
            continue;
        auto v = [t] { return DxfRecord::toInteger<std::int32_t>(*t); };
        switch (t->code) {
        case 140: rows[row].textHeight = DxfRecord::toReal(*t); break;
        case 170: rows[row].alignment = v(); break;
        case 62: {
            std::int16_t index = DxfRecord::toInteger<std::int16_t>(*t);
            // Index 0 stands for ByBlock, matching what writeFields puts out for it.
            rows[row].textColor = index == 0 ? Color::byBlock() : Color::fromIndex(index);
            break;
        }
        case 63: rows[row].backgroundColor = Color::fromIndex(DxfRecord::toInteger<std::int16_t>(*t)); break;
        case 283:
            // A nonzero value leaves the colour from 63 in place.
            if (v() == 0)
                rows[row].backgroundColor = Color::none();
            break;
        case 421:
            // Splits the packed value into bytes: 16744448 (0xFF8000) gives 255, 128, 0.
            rows[row].textColor = Color::fromRgb(int((v() >> 16) & 255), int((v() >> 8) & 255), int(v() & 255));
            break;
        case 441:
            rows[row].backgroundColor = Color::fromRgb(int((v() >> 16) & 255), int((v() >> 8) & 255), int(v() & 255));
            break;
        default: break;
        }
    }
}

} // namespace cad
