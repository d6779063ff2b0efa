/*
 * Implements the geometry, editing and DXF reading and writing of single-line text, multi-line
 * text, attributes and their definitions, block references and dimensions. Edits pass a write
 * check before any field changes. The reading methods take an entity's groups from a tagged record
 * and fall back to defaults for absent ones, and the writing methods mostly leave out groups that
 * equal those defaults. Attributes build on the single-line text fields and may carry a multi-line
 * form as an embedded object after their own groups, with its scales in a separate section read
 * later. Block references carry their attributes along when transformed, and dimensions draw
 * themselves into a generated block.
 */
#include "cad/Database.h"
#include "cad/DimensionLayout.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/WriteOrReturn.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <type_traits>
#include <stdexcept>
#include <memory>
#include <limits>

namespace cad {

namespace {
// Declared ahead of their definitions because Text::readTextFields, which comes first, needs both
// to recognise a multi-line attribute and restore its line breaks.
std::wstring contentsFromFile(const std::wstring& s);
const DxfTag* findEmbeddedObject(const DxfRecord& r);
} // namespace

// ---------------------------------------------------------------- text

bool Text::anchorsAtPosition() const
{
    // Baseline text that is left, aligned or fit is placed by its position; every other
    // combination is placed by the alignment point. setAnchorPoint relies on this to pick which
    // point to move.
    return verticalMode_ == TextVertMode::Base &&
           (horizontalMode_ == TextHorzMode::Left || horizontalMode_ == TextHorzMode::Aligned ||
            horizontalMode_ == TextHorzMode::Fit);
}

namespace {
// Equal to the bit, so a point read back as another (-0 for 0) is still told apart.
bool samePoint(const Point3d& a, const Point3d& b)
{
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
           std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}
} // namespace

// Keeps the rule that alignment_ is held only while it differs from position_. Does no write check
// itself, so callers must have done theirs first.
void Text::placePosition(const Point3d& p)
{
    // With nothing held, the old position doubles as the alignment point, so it is stored before
    // the position moves away. Moving from (0,0,0) to (5,0,0) leaves an alignment of (0,0,0);
    // moving back to (0,0,0) drops it again below.
    if (!alignment_.held() && !samePoint(p, position_))
        alignment_ = position_;
    position_ = p;
    if (alignment_.held() && samePoint(*alignment_, position_))
        alignment_.reset();
}

// The counterpart of placePosition: a point equal to the position is stored as "none held". It
// compares with the current position_, so when both points change the position must be assigned
// first.
void Text::placeAlignment(const Point3d& p)
{
    if (samePoint(p, position_))
        alignment_.reset();
    else
        alignment_ = p;
}

Status Text::setPosition(const Point3d& p)
{
    WRITE_OR_RETURN;
    placePosition(p);
    return Status::Success;
}

Status Text::setAlignmentPoint(const Point3d& p)
{
    WRITE_OR_RETURN;
    placeAlignment(p);
    return Status::Success;
}

Status Text::setAnchorPoint(const Point3d& p)
{
    WRITE_OR_RETURN;
    if (anchorsAtPosition())
        placePosition(p);
    else
        placeAlignment(p);
    return Status::Success;
}

Status Text::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    // A second point one unit along the baseline is moved together with the position, and the new
    // rotation is the angle between the two. With rotation 0 and a quarter turn, the tip lands one
    // unit above the position and the angle becomes pi/2.
    Point3d tip = position_ + Vector3d(std::cos(rotation_), std::sin(rotation_), 0.0);
    // Taken before position_ changes: without a held alignment the alignment point is the
    // position, and reading it later would transform it twice.
    const Point3d alignment = m * alignmentPoint();
    position_ = m * position_;
    placeAlignment(alignment);
    tip = m * tip;
    rotation_ = (tip - position_).toVector2d().angle();
    height_ *= m.scale();
    return Status::Success;
}

// Writes the groups that texts, attributes and definitions share. A non-null value replaces
// textString_ in group 1, which multi-line attributes use. withSecondSubclass is true for plain
// text; attributes pass false and write their vertical mode as group 74 themselves.
void Text::writeTextFields(DxfOut& out, bool withSecondSubclass, const std::wstring* value) const
{
    writeEntityHead(out);
    out.text(100, "AcDbText");
    const TextLook& look = *look_;
    // Thickness, like the other optional groups below, is written only when it differs from the
    // default that readTextFields assumes. Changing a default on one side alone would alter texts
    // on a round trip.
    if (look.thickness != 0.0)
        out.real(39, look.thickness);
    out.point(10, position_);
    out.real(40, height_);
    if (value)
        out.text(1, *value);
    else
        out.text(1, textString_);
    if (rotation_ != 0.0)
        out.real(50, toDegrees(rotation_));
    if (look.widthFactor != 1.0)
        out.real(41, look.widthFactor);
    if (look.oblique != 0.0)
        out.real(51, toDegrees(look.oblique));
    out.recordName(7, textStyle_);
    if (look.generationFlags != 0)
        out.integer(71, look.generationFlags);
    if (horizontalMode_ != TextHorzMode::Left)
        out.integer(72, int(horizontalMode_));
    // Left text on the baseline is placed by group 10 alone, so group 11 is left out; the reader
    // then takes the position as the alignment point.
    if (!(horizontalMode_ == TextHorzMode::Left && verticalMode_ == TextVertMode::Base))
        out.point(11, alignmentPoint());
    if (!isWorldZ(look.normal))
        out.point(210, look.normal);
    // The vertical mode belongs behind a second marker of the same name, and the marker is written
    // even when there is no group 73 to follow it.
    if (withSecondSubclass) {
        out.text(100, "AcDbText");
        if (verticalMode_ != TextVertMode::Base)
            out.integer(73, int(verticalMode_));
    }
}

// Fills the shared text fields for Text, AttributeDefinition and Attribute. It needs the whole
// record, embedded object included, because the presence of that object decides how group 1 is
// decoded.
void Text::readTextFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbText");
    TextLook look;
    look.thickness = r.real(39, 0.0);
    position_ = r.point(10);
    height_ = r.real(40, 2.5);
    r.text(1, textString_);
    rotation_ = toRadians(r.real(50, 0.0));
    look.widthFactor = r.real(41, 1.0);
    look.oblique = toRadians(r.real(51, 0.0));
    textStyle_ = r.textStyleByName(7);
    // A style that is missing or unknown falls back to the database's current one, if the record
    // has a database; otherwise it stays null.
    if (textStyle_.isNull() && record.database())
        textStyle_ = record.database()->currentTextStyle();
    look.generationFlags = r.integer<int>(71, 0);
    horizontalMode_ = TextHorzMode(r.integer<int>(72, 0));
    // Must follow the assignment of position_: an absent group 11 defaults to the position, and
    // placeAlignment then drops any alignment held from before.
    placeAlignment(r.point(11, position_));
    look.normal = r.vector(210, Vector3d::zAxis());
    // The look is held only when some value differs from the defaults; reading through an unheld
    // look_ gives the default look, so plain texts need no look of their own.
    if (look == TextLook())
        look_.reset();
    else
        look_ = look;
    // The vertical mode sits in the second text subclass (73) or in the attribute's (74);
    // records without subclass markers (release 12) hold it in 73 for a text and in 74
    // for an attribute, whose 73 is the field length.
    long long v = 0;
    std::string_view sub;
    // Without any 100 group no subclass name can be matched, so the kind of entity decides between
    // 73 and 74 instead.
    bool markers = record.has(100);
    bool attribute = isExactly<AttributeDefinition>(this) || isExactly<Attribute>(this);
    for (const DxfTag* t = record.begin(); t < record.end(); ++t) {
        if (t->code == 101)
            break;  // an embedded object's groups are its own
        // Remembers the subclass the following groups belong to. An attribute with 74 = 2 under
        // "AcDbAttribute" gets vertical mode 2, while a 73 in that same subclass is passed over.
        if (t->code == 100)
            sub = t->value;
        else if (t->code == 73 && (markers ? sub == "AcDbText" : !attribute))
            v = DxfRecord::toInteger<int>(*t);
        else if (t->code == 74 && (markers ? sub == "AcDbAttribute" || sub == "AcDbAttributeDefinition" : attribute))
            v = DxfRecord::toInteger<int>(*t);
    }
    // Values outside 0 to 3 are replaced by 0 so that the enum never holds a mode read from a
    // damaged group.
    verticalMode_ = TextVertMode(v >= 0 && v <= 3 ? v : 0);
    // The single-line value of a multi-line attribute joins its lines by "\P"; in memory
    // they are "\n", as in its contents.
    if (attribute && findEmbeddedObject(record))
        textString_ = contentsFromFile(textString_.wide());
}

void Text::writeFields(DxfOut& out) const { writeTextFields(out, true); }
void Text::readFields(const DxfRecord& r) { readTextFields(r); }

// ---------------------------------------------------------------- mtext

double MText::rotation() const
{
    // The rotation is not stored; it is derived from the direction vector's part in the XY plane.
    return direction_.toVector2d().angle();
}

Status MText::setRotation(double a)
{
    WRITE_OR_RETURN;
    direction_ = Vector3d(std::cos(a), std::sin(a), 0.0);
    return Status::Success;
}

// Strips the formatting codes in one pass over the contents. For "{\H2.5;Ab}" the braces are
// dropped, the height code is skipped up to its semicolon, and "Ab" remains.
std::wstring MText::plainText() const
{
    std::wstring out;
    const std::wstring& s = contents_;
    for (std::size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'{' || c == L'}')
            continue;
        // Ordinary characters are copied, and so is a lone backslash at the very end, which has no
        // code letter after it to read.
        if (c != L'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        wchar_t k = s[++i];
        switch (k) {
        case L'P': out += L'\n'; break;
        case L'~': out += L' '; break;
        case L'\\': case L'{': case L'}': out += k; break;
        // These switches are a single letter with no semicolon after them. Sent to the default
        // branch they would swallow text up to the next semicolon.
        case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': break;
        case L'S': {  // stacked text: a^b -> a/b
            // For "\S1^2;" the part between the letter and the semicolon is "1^2", which becomes
            // "1/2". Without a closing semicolon the rest of the string is taken as the stack.
            std::size_t e = s.find(L';', i);
            std::wstring part = s.substr(i + 1, e == std::wstring::npos ? std::wstring::npos : e - i - 1);
            for (auto& ch : part)
                if (ch == L'^' || ch == L'#')
                    ch = L'/';
            out += part;
            i = e == std::wstring::npos ? s.size() : e;
            break;
        }
        default: {  // \f...; \H...; \C...; and the like end at ';'
            std::size_t e = s.find(L';', i);
            // Leaves i on the semicolon, which the loop's increment then steps over. An
            // unterminated code drops everything after it, since i moves to the end.
            i = e == std::wstring::npos ? s.size() : e;
            break;
        }
        }
    }
    return out;
}

Status MText::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    location_ = m * location_;
    // Normalised so that the matrix's scale goes into the height and width only and the direction
    // stays a unit vector.
    direction_ = (m * direction_).normal();
    textHeight_ *= m.scale();
    width_ *= m.scale();
    return Status::Success;
}

namespace {
void writeLongText(DxfOut& out, const std::wstring& text)
{
    // Chunks of 250 characters in group 3, the rest in group 1.
    std::size_t pos = 0;
    // The test is strict, so exactly 250 characters go into group 1 alone, and 600 give two chunks
    // of 250 in group 3 and 100 in group 1. pos never passes the size, which keeps the unsigned
    // subtraction from wrapping.
    while (text.size() - pos > 250) {
        std::size_t n = 250;
        out.text(3, std::wstring_view(text).substr(pos, n));
        pos += n;
    }
    // Written even when the text is empty, so the entity always has its group 1.
    out.text(1, std::wstring_view(text).substr(pos));
}
std::wstring readLongText(const DxfRecord& r)
{
    // The chunks are joined before decoding: an escape (\U+XXXX, a caret pair) may be
    // split between two of them.
    std::string s;
    // Chunks are taken in record order, and group 1 goes last because it holds the tail of the
    // text.
    for (const DxfTag* t = r.begin(); t < r.end(); ++t)
        if (t->code == 3)
            s += t->value;
    return DxfRecord::decodeText(s + r.utf8(1));
}
} // namespace

void MText::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbMText");
    out.point(10, location_);
    out.real(40, textHeight_);
    out.real(41, width_);
    if (definedHeight_ != 0.0)
        out.real(46, definedHeight_);
    out.integer(71, attachment_);
    out.integer(72, flowDirection_);
    writeLongText(out, contents_);
    out.recordName(7, textStyle_);
    if (!isWorldZ(normal_))
        out.point(210, normal_);
    out.point(11, direction_);
    out.integer(73, 1);
    out.real(44, lineSpacingFactor_);
}

void MText::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbMText");
    location_ = r.point(10);
    textHeight_ = r.real(40, 2.5);
    width_ = r.real(41, 0.0);
    definedHeight_ = r.real(46, 0.0);
    attachment_ = r.integer<int>(71, 1);
    flowDirection_ = r.integer<int>(72, 1);
    contents_ = readLongText(r);
    textStyle_ = r.textStyleByName(7);
    if (textStyle_.isNull() && record.database())
        textStyle_ = record.database()->currentTextStyle();
    normal_ = r.vector(210, Vector3d::zAxis());
    // A direction vector wins over an angle when the record has both. With group 50 alone, 90
    // degrees becomes the direction (0, 1, 0).
    if (r.has(11))
        direction_ = r.vector(11, Vector3d::xAxis());
    else {
        double a = toRadians(r.real(50, 0.0));
        direction_ = Vector3d(std::cos(a), std::sin(a), 0.0);
    }
    lineSpacingFactor_ = r.real(44, 1.0);
}

// ---------------------------------------------------------------- attributes

namespace {
// Line breaks of multi-line contents are "\n" in memory (as the plug-in builds its labels)
// and "\P" in the file; an escaped backslash before a P stays as it is.
std::wstring contentsForFile(const std::wstring& s)
{
    std::wstring out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Drops the first half of a CR LF pair, so the pair gives one "\P" rather than a stray
        // carriage return before it. A carriage return on its own is kept.
        if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
            continue;
        if (s[i] == L'\n')
            out += L"\\P";
        else
            out += s[i];
    }
    return out;
}
std::wstring contentsFromFile(const std::wstring& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a backslash with a character after it can start an escape; everything else, a final
        // backslash included, is copied.
        if (s[i] != L'\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        if (s[i + 1] == L'P') {
            out += L'\n';
        } else {
            // Both characters of any other escape are copied and skipped together. In an escaped
            // backslash followed by P, the second backslash is therefore used up here and the P is
            // read as a plain letter, not as a line break.
            out += s[i];
            out += s[i + 1];
        }
        ++i;
    }
    return out;
}

// The single-line value (group 1) of a multi-line attribute is its contents as the file
// holds them, lines joined by "\P", as the CAD programs write it: no control character
// in it, and a program that knows only that value still has the whole text.
std::wstring singleLineValue(const std::wstring& contents) { return contentsForFile(contents); }

constexpr std::string_view kEmbeddedObject = "Embedded Object";

// The multi-line form as the format has it: after the attribute's own groups, its kind
// (2 a multi-line attribute, 4 a multi-line definition), the alignment point again, then
// the mtext as an embedded object. Style, height, rotation and normal are the host's.
void writeEmbeddedMText(DxfOut& out, const Text& host, const MultilineText& m, int kind)
{
    // These groups still belong to the host and must stay ahead of the 101 marker. Codes such as
    // 10, 40 and 71 are used again behind it with the mtext's meaning, and the marker is what
    // tells the two apart.
    out.integer(71, kind);
    out.integer(72, 0);
    out.point(11, host.anchorPoint());
    out.text(101, kEmbeddedObject);
    out.point(10, m.location);
    out.real(40, host.height());
    out.real(41, m.width);
    out.real(46, m.definedHeight);
    out.integer(71, m.attachment);
    out.integer(72, 1);  // left to right
    writeLongText(out, contentsForFile(m.contents));
    out.recordName(7, host.textStyle());
    if (!isWorldZ(host.normal()))
        out.point(210, host.normal());
    const double a = host.rotation();
    // The host's rotation is measured in the plane of its normal, so the direction is turned into
    // world coordinates before it is written. With the normal along Z and a rotation of 90 degrees
    // it is (0, 1, 0).
    out.point(11, Matrix3d::planeToWorld(host.normal()) * Vector3d(std::cos(a), std::sin(a), 0.0));
    out.integer(73, 1);
    out.real(44, 1.0);
}

// Returns a pointer into the record's own tags, or null when there is no embedded object. It stays
// usable only as long as those tags do.
const DxfTag* findEmbeddedObject(const DxfRecord& r)
{
    for (const DxfTag* t = r.begin(); t < r.end(); ++t)
        if (t->code == 101 && t->value == kEmbeddedObject)
            return t;
    return nullptr;
}

// The record up to its embedded object: the host's own groups.
DxfRecord hostPart(const DxfRecord& record, const DxfTag* embedded)
{
    // The end is exclusive, so the 101 marker is left out too; with no embedded object the result
    // spans the whole record.
    return DxfRecord(record.database(), record.begin(), embedded ? embedded : record.end(), record.handleMap());
}

// embedded must point at the marker and not be null. Style, height, rotation and normal are not
// read back, since the host's own fields supply them; annotative state and scales come later from
// their own section.
MultilineText readEmbeddedMText(const DxfRecord& record, const DxfTag* embedded)
{
    // Starts one tag past the marker, so that group 10 or 41 finds the mtext's value and not the
    // host's group of the same code.
    DxfRecord e(record.database(), embedded + 1, record.end(), record.handleMap());
    MultilineText m;
    m.location = e.point(10);
    m.width = e.real(41, 0.0);
    m.definedHeight = e.real(46, 0.0);
    const int attachment = e.integer<int>(71, 1);
    // Attachment runs from 1 to 9; any other value, such as 0 or 12, becomes 1.
    m.attachment = attachment >= 1 && attachment <= 9 ? attachment : 1;
    m.contents = contentsFromFile(readLongText(e));
    return m;
}

// Annotative state and scales of the mtext have no place in the embedded object: they
// travel in our own section, only when set.
void writeMultilineScales(DxfOut& out, const MultilineText& m)
{
    if (!m.annotative && m.scales.empty())
        return;
    out.text(1000, "MTEXT_SCALES");
    out.text(1002, "{");
    out.integer(1070, m.annotative ? 1 : 0);
    // A scale the file does not hold would be written as handle 0, which names none: it is
    // left out, as reading the file back would drop it.
    for (ObjectId s : m.scales)
        if (out.holds(s))
            out.reference(1005, s);
    out.text(1002, "}");
}
void readMultilineScales(const DxfRecord& items, MultilineText& m)
{
    m.annotative = items.integer(1070, 0) != 0;
    // Emptied first, so reading the section replaces the scales instead of adding to those already
    // there.
    m.scales.clear();
    // Each search resumes one tag after the last hit, which keeps the scales in file order.
    // References that resolve to nothing are dropped.
    for (const DxfTag* s = items.find(1005); s; s = items.find(1005, s + 1))
        if (ObjectId id = items.referenceAt(*s); !id.isNull())
            m.scales.push_back(id);
}

// The form earlier versions wrote in our own section: contents, location, width, defined
// height, attachment, then annotative state and scales.
MultilineText readOldMultiline(const DxfRecord& items)
{
    MultilineText m;
    m.contents = items.text(1000);
    m.location = items.point(1010);
    // The two reals share code 1040 and are told apart by order alone: 5.0 followed by 2.0 means
    // width 5 and defined height 2. A missing second one leaves the height at its default.
    const DxfTag* w = items.find(1040);
    if (w) {
        m.width = DxfRecord::toReal(*w);
        if (const DxfTag* h = items.find(1040, w + 1))
            m.definedHeight = DxfRecord::toReal(*h);
    }
    // Order matters here as well: the first 1070 is the attachment and the second, if there is
    // one, the annotative state.
    if (const DxfTag* a = items.find(1070)) {
        m.attachment = DxfRecord::toInteger<int>(*a);
        if (const DxfTag* n = items.find(1070, a + 1))
            m.annotative = DxfRecord::toInteger(*n) != 0;
    }
    for (const DxfTag* s = items.find(1005); s; s = items.find(1005, s + 1))
        if (ObjectId id = items.referenceAt(*s); !id.isNull())
            m.scales.push_back(id);
    return m;
}
} // namespace

Status AttributeDefinition::setAttributeFlags(int f)
{
    WRITE_OR_RETURN;
    // Keeps the low four bits only, so 18 is stored as 2.
    flags_ = f & 15;
    return Status::Success;
}
Status AttributeDefinition::setMultilineText(const MultilineText& m)
{
    WRITE_OR_RETURN;
    multiline_ = true;
    mtext_ = m;
    return Status::Success;
}

void AttributeDefinition::writeFields(DxfOut& out) const
{
    // One text subclass: the vertical mode is the definition's own group (74).
    const std::wstring value = multiline_ ? singleLineValue(mtext_->contents) : std::wstring();
    // The pointer refers to the local string above, which lives until this method returns. For a
    // single-line definition null is passed and textString_ is written.
    writeTextFields(out, false, multiline_ ? &value : nullptr);
    out.text(100, "AcDbAttributeDefinition");
    // This leading 280 is the version and is written every time. The reader recognises it by its
    // place as the first group of the subclass, so nothing may be put before it.
    out.integer(280, 0);
    out.text(3, prompt_);
    out.text(2, tag_);
    out.integer(70, flags_);
    if (verticalMode() != TextVertMode::Base)
        out.integer(74, int(verticalMode()));
    // The lock flag reuses code 280 and is written only when set; its absence means unlocked.
    if (lockPosition_)
        out.integer(280, 1);
    if (multiline_)
        writeEmbeddedMText(out, *this, *mtext_, 4);
}
void AttributeDefinition::readFields(const DxfRecord& record)
{
    const DxfTag* embedded = findEmbeddedObject(record);
    // The definition's own groups are read from the part before the embedded object, whose groups
    // reuse some of the same codes.
    const DxfRecord own = hostPart(record, embedded);
    // Given the whole record, not the cut one: readTextFields looks for the embedded object to
    // decide whether "\P" in the value stands for a line break.
    readTextFields(record);
    DxfRecord r = own.subclass("AcDbAttributeDefinition");
    r.text(3, prompt_);
    r.text(2, tag_);
    flags_ = r.integer<int>(70, 0);
    // A version (280) may come before the lock flag (280 again).
    const DxfTag* lock = r.find(280);
    // A 280 in first place is the version, so the search goes on to the next one. For the groups
    // 280 = 0, 3, 2, 70, 280 = 1 the result is locked; without the second 280 lock becomes null
    // and the result is unlocked. A 280 found further in is taken as the flag itself.
    if (lock && lock == r.begin())
        lock = r.find(280, lock + 1);
    lockPosition_ = lock && DxfRecord::toInteger(*lock) != 0;
    // Sets the multi-line state that readCadSection depends on when it meets the scales section.
    if (embedded) {
        multiline_ = true;
        mtext_ = readEmbeddedMText(record, embedded);
    }
}

Status Attribute::setAttributeFlags(int f)
{
    WRITE_OR_RETURN;
    flags_ = f & 15;
    return Status::Success;
}

// Copies the definition's values in the definition's own coordinates and then lets transformBy
// carry them over by m. The transform has to stay last: a position, height or rotation set after
// it would overwrite the transformed one.
Status Attribute::setFromDefinition(const AttributeDefinition& d, const Matrix3d& m)
{
    WRITE_OR_RETURN;
    // Copy the text part, keep our own identity and ownership.
    setTag(d.tag());
    flags_ = d.attributeFlags();
    lockPosition_ = d.lockPosition();
    // Position goes before alignment. Moving the position may leave the old one behind as the
    // alignment point, which the next call then replaces with the definition's.
    setPosition(d.position());
    setAlignmentPoint(d.alignmentPoint());
    setTextString(d.textString());
    setTextStyle(d.textStyle());
    setHeight(d.height());
    setRotation(d.rotation());
    setWidthFactor(d.widthFactor());
    setOblique(d.oblique());
    setHorizontalMode(d.horizontalMode());
    setVerticalMode(d.verticalMode());
    setNormal(d.normal());
    setLayer(d.layer());
    setColor(d.color());
    setLinetype(d.linetype());
    setLineWeight(d.lineWeight());
    multiline_ = d.isMultiline();
    if (multiline_) {
        mtext_ = d.multilineText();
        mtext_.edit().location = m * mtext_->location;
    } else {
        // An attribute that was multi-line before must lose its old mtext when the definition is
        // single-line.
        mtext_.reset();
    }
    return transformBy(m);
}

// Turns a single-line attribute into a multi-line one, filling gaps in m from what the attribute
// already has. A default MultilineText on an attribute reading "A-1" gives contents "A-1" at the
// text's anchor point.
Status Attribute::convertToMultiline(const MultilineText& m)
{
    WRITE_OR_RETURN;
    multiline_ = true;
    mtext_ = m;
    if (mtext_->contents.empty())
        mtext_.edit().contents = textString();
    // Tests m rather than mtext_, whose contents may just have been filled in. A location at the
    // origin counts as "not given" only when the contents are empty too; with contents, the origin
    // is kept as a real location.
    if (m.contents.empty() && m.location == Point3d())
        mtext_.edit().location = anchorPoint();
    return Status::Success;
}
Status Attribute::convertToSingleLine()
{
    WRITE_OR_RETURN;
    // The mtext's contents are not copied into the text string, so displayText returns whatever
    // string the text part holds.
    multiline_ = false;
    mtext_.reset();
    return Status::Success;
}
Status Attribute::setMultilineText(const MultilineText& m)
{
    WRITE_OR_RETURN;
    multiline_ = true;
    mtext_ = m;
    return Status::Success;
}
// Builds a separate MText that the caller owns, or returns null for a single-line attribute.
// Editing it does not touch the attribute; the changes come back through setMultilineText.
std::unique_ptr<MText> Attribute::multilineTextAsMText() const
{
    if (!multiline_)
        return nullptr;
    auto m = std::make_unique<MText>();
    m->setContents(mtext_->contents);
    m->setLocation(mtext_->location);
    m->setWidth(mtext_->width);
    m->setDefinedHeight(mtext_->definedHeight);
    m->setAttachment(mtext_->attachment);
    // Style, height and rotation are not part of the multi-line data, so they are taken from the
    // attribute itself.
    m->setTextStyle(textStyle());
    m->setTextHeight(height());
    m->setRotation(rotation());
    m->setAnnotative(mtext_->annotative);
    for (ObjectId s : mtext_->scales)
        m->addScaleContext(s);
    return m;
}
// Takes over only what MultilineText stores. Style, height and rotation set on m are not carried
// back to the attribute.
Status Attribute::setMultilineText(const MText& m)
{
    MultilineText t;
    t.contents = m.contents();
    t.location = m.location();
    t.width = m.width();
    t.definedHeight = m.definedHeight();
    t.attachment = m.attachment();
    t.annotative = m.isAnnotative();
    t.scales = m.scaleContexts();
    return setMultilineText(t);
}
std::wstring Attribute::displayText() const
{
    // The mtext is read only while multiline_ is set, so every method that sets the flag also
    // fills mtext_.
    return multiline_ ? mtext_->contents : textString();
}

void Attribute::writeFields(DxfOut& out) const
{
    const std::wstring value = multiline_ ? singleLineValue(mtext_->contents) : std::wstring();
    writeTextFields(out, false, multiline_ ? &value : nullptr);
    out.text(100, "AcDbAttribute");
    out.integer(280, 0);
    out.text(2, tag_);
    out.integer(70, flags_);
    if (verticalMode() != TextVertMode::Base)
        out.integer(74, int(verticalMode()));
    if (lockPosition_)
        out.integer(280, 1);
    if (multiline_)
        writeEmbeddedMText(out, *this, *mtext_, 2);
}
void Attribute::readFields(const DxfRecord& record)
{
    const DxfTag* embedded = findEmbeddedObject(record);
    const DxfRecord own = hostPart(record, embedded);
    // As with a definition, the shared fields need the whole record, while the attribute's own
    // groups are read from the part before the embedded object.
    readTextFields(record);
    DxfRecord r = own.subclass("AcDbAttribute");
    r.text(2, tag_);
    flags_ = r.integer<int>(70, 0);
    const DxfTag* lock = r.find(280);
    // Skips a version group in first place, by the same rule as for definitions.
    if (lock && lock == r.begin())
        lock = r.find(280, lock + 1);
    lockPosition_ = lock && DxfRecord::toInteger(*lock) != 0;
    if (embedded) {
        multiline_ = true;
        mtext_ = readEmbeddedMText(record, embedded);
    }
}

// The annotative state and scales of a multi-line form travel in our own section; the
// whole multi-line form did so in files of earlier versions ("MTEXT").
void AttributeDefinition::writeCadSections(DxfOut& out) const
{
    if (multiline_)
        writeMultilineScales(out, *mtext_);
}
void AttributeDefinition::readCadSection(std::string_view key, const DxfRecord& items)
{
    if (key == "MTEXT") {
        multiline_ = true;
        mtext_ = readOldMultiline(items);
    } else if (key == "MTEXT_SCALES" && multiline_) {
        // Applies only to an attribute already known to be multi-line, so readFields, or the older
        // "MTEXT" section, has to be read before this one.
        readMultilineScales(items, mtext_.edit());
    }
}
void Attribute::writeCadSections(DxfOut& out) const
{
    if (multiline_)
        writeMultilineScales(out, *mtext_);
}
void Attribute::readCadSection(std::string_view key, const DxfRecord& items)
{
    if (key == "MTEXT") {
        multiline_ = true;
        mtext_ = readOldMultiline(items);
    } else if (key == "MTEXT_SCALES" && multiline_) {
        readMultilineScales(items, mtext_.edit());
    }
}

// ---------------------------------------------------------------- block reference

namespace detail {

// The id is taken by value, so pushing an element of the list itself still works when growing
// frees the old storage.
void ShortIdList::push_back(ObjectId id) { append(&id, &id + 1); }

// Adds a range, moving to larger heap storage when it does not fit. The range must not lie inside
// this list, because the old storage is released before the new elements are copied.
void ShortIdList::append(const ObjectId* first, const ObjectId* last)
{
    // Elements are copied as raw storage and freed without running destructors, which holds only
    // for a trivially copyable type.
    static_assert(std::is_trivially_copyable_v<ObjectId>);
    const std::size_t n = std::size_t(last - first);
    if (n == 0)
        return;
    if (size_ + n > capacity_) {
        // Doubles the capacity, or takes the exact need if that is larger. With capacity 4 and 4
        // elements, adding 1 gives 8 and adding 10 gives 14.
        std::size_t capacity = std::max<std::size_t>(std::size_t(capacity_) * 2, size_ + n);
        // Sizes are kept in 32 bits. Both this throw and a failed allocation happen before
        // anything is changed, so the list stays as it was.
        if (capacity > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("ShortIdList");
        auto* heap = static_cast<ObjectId*>(::operator new(capacity * sizeof(ObjectId)));
        // The old elements have to be copied out before clear(), which releases their storage and
        // sets the size to 0; that is why the size is saved as well.
        std::uninitialized_copy(begin(), end(), heap);
        const std::uint32_t size = size_;
        clear();
        store_.heap = heap;
        size_ = size;
        capacity_ = std::uint32_t(capacity);
    }
    std::uninitialized_copy(first, last, data() + size_);
    size_ += std::uint32_t(n);
}

void ShortIdList::clear()
{
    // A capacity above kInPlace is the sign that the elements are on the heap. Growth keeps this
    // true, since it happens only when the need exceeds a capacity that is at least kInPlace.
    if (capacity_ > kInPlace)
        ::operator delete(store_.heap);
    store_.heap = nullptr;
    size_ = 0;
    capacity_ = kInPlace;
}

} // namespace detail

void BlockReference::placeScales(const Vector3d& s)
{
    // Unit scales are what an unheld look_ already gives, so they are not stored. Once a look is
    // held the scales must be written even when they are 1, or the old ones would remain.
    if (look_.held() || !(s == Vector3d(1.0, 1.0, 1.0)))
        look_.edit().scales = s;
}

Status BlockReference::setScaleFactors(const Vector3d& s)
{
    // Checked before the write begins, so a refused call changes nothing. Y is exempt because 0
    // has a meaning there: (2, 0, 3) is stored as (2, 2, 3).
    if (s.x == 0.0 || s.z == 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    Vector3d scales = s;
    if (scales.y == 0.0)  // 0 stands for "as X"
        scales.y = scales.x;
    placeScales(scales);
    // Held dynamic values are applied again after a change of scale. If that fails, its status is
    // returned although the new scales are already in place.
    return dynamicValues_->empty() ? Status::Success : applyDynamicValues();
}

Matrix3d BlockReference::blockTransform() const
{
    // Stays a default point when the reference's block cannot be found, and the transform is then
    // built from that.
    Point3d base;
    if (const Database* db = blockRecord_.database())
        if (auto* b = dynamic_cast<const BlockTableRecord*>(db->peek(blockRecord_)))
            base = b->origin();
    return Matrix3d::blockTransform(base, position_, look_->scales, rotation_, look_->normal);
}

Status BlockReference::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    // Finds the new rotation from a moved tip point, as Text::transformBy does; the tip must be
    // computed before position_ changes.
    Point3d tip = position_ + Vector3d(std::cos(rotation_), std::sin(rotation_), 0.0);
    position_ = m * position_;
    tip = m * tip;
    rotation_ = (tip - position_).toVector2d().angle();
    double f = m.scale();
    placeScales(look_->scales * f);
    scaleDynamicValues(f);
    // Attributes are database objects with coordinates of their own, so they do not follow the
    // reference unless moved here. One that cannot be opened for writing is skipped and the call
    // still succeeds.
    if (Database* db = database()) {
        for (ObjectId a : attributes_) {
            Attribute* attr = nullptr;
            if (db->open(a, OpenMode::Write, attr) == Status::Success) {
                attr->transformBy(m);
                attr->close();
            }
        }
    }
    return Status::Success;
}

std::vector<ObjectId> BlockReference::attributes(bool includeErased) const
{
    std::vector<ObjectId> out;
    for (ObjectId id : attributes_)
        if (id.isValid() && (includeErased || !id.isErased()))
            out.push_back(id);
    return out;
}

// Takes ownership of the attribute and makes the reference its owner. The reference must be in a
// database already, since the new object is added to that one.
Status BlockReference::appendAttribute(std::unique_ptr<Attribute> attribute, ObjectId* id)
{
    if (!attribute)
        return Status::InvalidInput;
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    // Only properties left null get a default; whatever the caller has set is kept.
    if (attribute->layer().isNull())
        attribute->setLayer(layer());
    if (attribute->linetype().isNull())
        attribute->setLinetype(db->byLayerLinetype());
    if (attribute->textStyle().isNull())
        attribute->setTextStyle(db->currentTextStyle());
    ObjectId newId;
    if (Status s = db->addObject(std::move(attribute), Object::id(), &newId); s != Status::Success)
        return s;
    // Recorded only after the database has accepted the object, so a failed add leaves no dead id
    // in the list.
    attributes_.push_back(newId);
    // One handle for the end of the attribute sequence is taken with the first attribute and kept
    // for later ones; 0 means none has been assigned yet.
    if (seqendHandle_ == 0)
        seqendHandle_ = db->newHandle();
    if (id)
        *id = newId;
    return Status::Success;
}

// Returns the first attribute that is not erased and whose tag matches as a symbol name, or a null
// id. Outside a database nothing can be looked up, so the result is null there too.
ObjectId BlockReference::attributeByTag(std::wstring_view tag) const
{
    const Database* db = database();
    for (ObjectId a : attributes_) {
        auto* attr = db ? dynamic_cast<const Attribute*>(db->peek(a)) : nullptr;
        if (attr && !attr->isErased() && sameSymbolName(attr->tag(), tag))
            return a;
    }
    return ObjectId();
}

bool BlockReference::isDynamic() const
{
    const ObjectId definition = dynamicBlockRecord();
    const Database* db = definition.database();
    auto* b = db ? dynamic_cast<const BlockTableRecord*>(db->peek(definition)) : nullptr;
    return b && b->isDynamic();
}

std::vector<DynamicPropertyValue> BlockReference::dynamicProperties() const
{
    std::vector<DynamicPropertyValue> out;
    const ObjectId definition = dynamicBlockRecord();
    const Database* db = definition.database();
    auto* b = db ? dynamic_cast<const BlockTableRecord*>(db->peek(definition)) : nullptr;
    if (!b)
        return out;
    // The definition decides which properties exist and in what order; held values only replace
    // defaults. A Width with default 10 and a held value of 25 is listed as 25, and a held name
    // the definition lacks is not listed.
    for (const auto& def : b->dynamicProperties()) {
        DynamicPropertyValue v{def.name, def.defaultValue};
        for (const auto& held : *dynamicValues_)
            if (held.name == def.name)
                v.value = held.value;
        out.push_back(std::move(v));
    }
    return out;
}

// Checks and stores one value without placing the reference again; callers follow it with
// applyDynamicValues. changed tells them whether the stored value is new or different.
Status BlockReference::holdDynamicValue(std::wstring_view name, const DynamicValue& value, bool& changed)
{
    changed = false;
    const ObjectId definition = dynamicBlockRecord();
    const Database* db = definition.database();
    auto* b = db ? dynamic_cast<const BlockTableRecord*>(db->peek(definition)) : nullptr;
    const DynamicPropertyDefinition* def = b ? b->dynamicProperty(name) : nullptr;
    if (!def)
        return Status::KeyNotFound;
    // The value must be of the same variant alternative as the default; no conversion is made, for
    // instance from an integer to a real.
    if (value.index() != def->defaultValue.index())
        return Status::WrongObjectType;
    // An empty list of allowed values means that any value of the right type will do. All these
    // checks come before the write begins, so a refused value leaves the reference untouched.
    if (!def->allowedValues.empty() &&
        std::find(def->allowedValues.begin(), def->allowedValues.end(), value) == def->allowedValues.end())
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    // The same value to the bit (a distance of -0 is written apart from 0).
    auto same = [&value](const DynamicValue& held) {
        if (held.index() != value.index())
            return false;
        if (const double* d = std::get_if<double>(&held))
            return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(std::get<double>(value));
        return held == value;
    };
    bool held = false;
    for (auto& v : dynamicValues_.edit())
        if (v.name == name) {
            changed = changed || !same(v.value);
            v.value = value;
            held = true;
        }
    // The first value set for a property adds an entry and counts as a change, even when it equals
    // the default.
    if (!held) {
        dynamicValues_.edit().push_back({std::wstring(name), value});
        changed = true;
    }
    return Status::Success;
}

Status BlockReference::setDynamicProperty(std::wstring_view name, const DynamicValue& value)
{
    bool changed = false;
    if (Status s = holdDynamicValue(name, value, changed); s != Status::Success)
        return s;
    // Applied even when the value was already held, unlike the batch form below, which can skip
    // repeats.
    return applyDynamicValues();
}

Status BlockReference::setDynamicProperties(std::span<const DynamicPropertyValue> values)
{
    Status result = Status::Success;
    // Placing the reference again for a value it already held would change nothing once
    // this call has placed it: the placement follows from the values alone.
    bool placed = false;
    for (const DynamicPropertyValue& v : values) {
        bool changed = false;
        Status s = holdDynamicValue(v.name, v.value, changed);
        // If the first two values are already held and the third is new, the reference is placed
        // for the first, not for the second, and again for the third. A failed placement leaves
        // placed false, so the next value tries again.
        if (s == Status::Success && (changed || !placed)) {
            s = applyDynamicValues();
            placed = s == Status::Success;
        }
        // The first failure is the one reported, but the remaining values are still tried.
        if (s != Status::Success && result == Status::Success)
            result = s;
    }
    return result;
}

void BlockReference::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbBlockReference");
    bool withAttributes = false;
    for (ObjectId a : attributes_)
        if (a.isValid() && !a.isErased()) {
            withAttributes = true;
            break;
        }
    // Group 66 announces that attributes follow, so it is written only when at least one is valid
    // and not erased.
    if (withAttributes)
        out.integer(66, 1);
    out.recordName(2, blockRecord_);
    out.point(10, position_);
    const Vector3d& scales = look_->scales;
    // Each factor is left out when it is 1, which is what readFields assumes for a missing group.
    if (scales.x != 1.0)
        out.real(41, scales.x);
    if (scales.y != 1.0)
        out.real(42, scales.y);
    if (scales.z != 1.0)
        out.real(43, scales.z);
    if (rotation_ != 0.0)
        out.real(50, toDegrees(rotation_));
    if (!isWorldZ(look_->normal))
        out.point(210, look_->normal);
}

void BlockReference::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbBlockReference");
    blockRecord_ = r.blockByName(2);
    position_ = r.point(10);
    placeScales(Vector3d(r.real(41, 1.0), r.real(42, 1.0), r.real(43, 1.0)));
    rotation_ = toRadians(r.real(50, 0.0));
    // A normal along Z is stored only if a look is already held, where it has to replace the old
    // one; otherwise the default look covers it.
    if (const Vector3d n = r.vector(210, Vector3d::zAxis()); look_.held() || !(n == Vector3d::zAxis()))
        look_.edit().normal = n;
}

void BlockReference::writeCadSections(DxfOut& out) const
{
    if (dynamicValues_->empty())
        return;
    out.text(1000, "DYNVAL");
    out.text(1002, "{");
    // Names and values alternate. The reader walks the groups two at a time, so each value has to
    // stay a single group.
    for (const auto& v : *dynamicValues_) {
        out.text(1000, v.name);
        writeDynamicValue(out, v.value);
    }
    out.text(1002, "}");
}

void BlockReference::readCadSection(std::string_view key, const DxfRecord& items)
{
    if (key != "DYNVAL")
        return;
    // The section replaces the held values rather than merging with them.
    dynamicValues_.reset();
    // t[0] is the name and t[1] its value; a last name with no value after it is dropped.
    for (const DxfTag* t = items.begin(); t + 1 < items.end(); t += 2)
        dynamicValues_.edit().push_back({DxfRecord::decodeText(t[0].value), readDynamicValue(t[1])});
}

// ---------------------------------------------------------------- dimension

double Dimension::measurement() const
{
    // The distance is measured along the dimension's direction, not from point to point. For
    // points (0,0) and (3,4) it is 3 at rotation 0 and 4 at 90 degrees; the absolute value makes
    // the order of the points irrelevant.
    Vector3d dir(std::cos(rotation_), std::sin(rotation_), 0.0);
    return std::fabs((xLine2Point_ - xLine1Point_).dot(dir));
}

// Draws the dimension into its generated block. The geometry comes from layoutDimension; this
// method turns it into entities and gives them layer and colour.
Status Dimension::generateLayout()
{
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    WRITE_OR_RETURN;
    BlockTableRecord* block = nullptr;
    if (Status s = openGeneratedBlock(*db, geometryBlock_, L"*D", block); s != Status::Success)
        return s;
    // Extension lines, the dimension line with its arrowheads, and the measured text, as
    // the dimension style lays them out.
    const DimensionGraphics g = layoutDimension(*db, definition(), styleValues());
    auto add = [&](std::unique_ptr<Entity> e, int color) {
        e->setLayer(db->layerZero());
        // The layout gives colours as numbers: 0 is by block, 256 by layer, and anything else an
        // index.
        e->setColor(color == 0 ? Color::byBlock() : color == 256 ? Color::byLayer() : Color::fromIndex(color));
        // The plain pointer is taken before ownership moves to the block, because the entity still
        // has to be closed after it is appended.
        Entity* raw = e.get();
        block->appendEntity(std::move(e));
        raw->close();
    };
    for (const auto& l : g.lines)
        add(std::make_unique<Line>(l.start, l.end),
            l.part == DimensionGraphics::Part::ExtensionLine ? g.extensionLineColor : g.dimensionLineColor);
    for (const auto& a : g.arcs) {
        auto arc = std::make_unique<Arc>(a.centre, a.radius, a.startAngle, a.endAngle);
        arc->setNormal(g.normal);
        add(std::move(arc), g.dimensionLineColor);
    }
    for (const auto& a : g.arrows) {
        if (a.tick) {
            const auto ends = g.tickStroke(a);
            add(std::make_unique<Line>(ends[0], ends[1]), g.dimensionLineColor);
        } else if (!a.block.isNull()) {
            // The arrow's block, one unit long, turned along the arrow in the plane.
            const Matrix3d plane = Matrix3d::planeToWorld(g.normal);
            auto ref = std::make_unique<BlockReference>(a.tip, a.block);
            ref->setNormal(g.normal);
            // The angle comes from the arrow direction's components along the plane's own X and Y
            // axes. An arrow along the plane's Y axis gives atan2(1, 0), a quarter turn.
            ref->setRotation(std::atan2(a.direction.dot(plane * Vector3d::yAxis()),
                                        a.direction.dot(plane * Vector3d::xAxis())));
            ref->setScaleFactors(Vector3d(a.size, a.size, a.size));
            add(std::move(ref), g.dimensionLineColor);
        } else {
            const auto corners = g.arrowTriangle(a);
            // The third corner is given twice, so the four-cornered solid is drawn as a triangle.
            auto solid = std::make_unique<Solid2d>(corners[0], corners[1], corners[2], corners[2]);
            add(std::move(solid), g.dimensionLineColor);
        }
    }
    if (g.label) {
        auto text = std::make_unique<Text>(g.label->middle, g.label->text, g.label->height);
        text->setTextStyle(g.label->textStyle);
        text->setHorizontalMode(TextHorzMode::Middle);
        // Middle text is placed by its alignment point and not by its position, so that point has
        // to be set as well.
        text->setAlignmentPoint(g.label->middle);
        text->setRotation(g.label->rotation);
        text->setNormal(g.normal);
        add(std::move(text), g.textColor);
    }
    block->close();
    return Status::Success;
}

DimensionDefinition Dimension::definition() const
{
    DimensionDefinition d;
    d.kind = DimensionKind::Rotated;
    d.defPoint = dimLinePoint_;
    d.textMiddle = textPosition_;
    d.hasTextMiddle = true;
    d.point13 = xLine1Point_;
    d.point14 = xLine2Point_;
    d.rotation = rotation_;
    d.text = dimensionText_;
    return d;
}

DimensionStyleValues Dimension::styleValues() const
{
    const Database* db = database();
    DimensionStyleValues values(db ? dynamic_cast<const DimStyleRecord*>(db->peek(dimensionStyle_)) : nullptr);
    // Set after the style's values are loaded, so the override wins over the style's own text
    // style.
    if (!textStyleOverride_.isNull())
        values.set(DimVar::DIMTXSTY, textStyleOverride_);
    return values;
}

Status Dimension::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    xLine1Point_ = m * xLine1Point_;
    xLine2Point_ = m * xLine2Point_;
    dimLinePoint_ = m * dimLinePoint_;
    textPosition_ = m * textPosition_;
    return Status::Success;
}

void Dimension::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbDimension");
    // The block's name is written only if the file holds that block; otherwise it would refer to
    // nothing.
    if (out.holds(geometryBlock_))
        out.recordName(2, geometryBlock_);
    out.point(10, dimLinePoint_);
    out.point(11, textPosition_);
    out.integer(70, 0 | 32);
    out.text(1, dimensionText_);
    out.recordName(3, dimensionStyle_);
    out.text(100, "AcDbAlignedDimension");
    out.point(13, xLine1Point_);
    out.point(14, xLine2Point_);
    // Written ahead of the rotated-dimension marker, so it falls in the aligned-dimension
    // subclass, which is where readFields looks for it.
    out.real(50, toDegrees(rotation_));
    out.text(100, "AcDbRotatedDimension");
}

void Dimension::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbDimension");
    geometryBlock_ = r.blockByName(2);
    dimLinePoint_ = r.point(10);
    textPosition_ = r.point(11);
    dimensionText_ = r.text(1);
    dimensionStyle_ = r.dimStyleByName(3);
    // A dimension with no known style takes the database's current one, as texts do with their
    // text style.
    if (dimensionStyle_.isNull() && record.database())
        dimensionStyle_ = record.database()->currentDimStyle();
    DxfRecord a = record.subclass("AcDbAlignedDimension");
    xLine1Point_ = a.point(13);
    xLine2Point_ = a.point(14);
    rotation_ = toRadians(a.real(50, 0.0));
}

// The text-style override is a dimension-variable override in the host's own xdata.
void Dimension::writeExtraXdata(DxfOut& out) const
{
    if (!out.holds(textStyleOverride_))
        return;
    out.text(1001, "ACAD");
    out.text(1000, "DSTYLE");
    out.text(1002, "{");
    // An override is a pair: the variable's number, then its value. The reader accepts the
    // reference only directly after this group, so nothing may come between them.
    out.integer(1070, 340);
    out.reference(1005, textStyleOverride_);
    out.text(1002, "}");
}

bool Dimension::readExtraXdata(std::wstring_view app, const DxfRecord& items)
{
    // Other data under the same application name is declined, so that it is not taken for style
    // overrides.
    if (app != L"ACAD" || items.text(1000) != L"DSTYLE")
        return false;
    // Moves one group at a time because the list also holds the section name and braces, which
    // would throw off a walk in pairs. Overrides of other variables are passed over, and the
    // section still counts as read.
    for (const DxfTag* t = items.begin(); t + 1 < items.end(); ++t)
        if (t->code == 1070 && DxfRecord::toInteger(*t) == 340 && t[1].code == 1005)
            textStyleOverride_ = items.referenceAt(t[1]);
    return true;
}

} // namespace cad
