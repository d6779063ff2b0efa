/*
 * Turns drawing objects into DXF groups and back. Item::kindOf maps a group code to a kind of
 * value, and writeItems and readItems both follow it, so lists of loose items survive a round
 * trip. Object::writeDxf writes the parts common to objects (name, handle, application groups,
 * owner), lets the class write its own fields, and ends with the xdata. Object::readDxf cuts a
 * record at the same seams and hands the middle to readFields before it looks at the xdata.
 */
#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/Object.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <iterator>

namespace cad {

// ---------------------------------------------------------------- values

bool isValidLineWeight(int v)
{
    static const int kWeights[] = {-3, -2, -1, 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70,
                                   80, 90, 100, 106, 120, 140, 158, 200, 211};
    // Exact membership, no rounding to a neighbour: 9 and 13 pass, 10 does not.
    return std::find(std::begin(kWeights), std::end(kWeights), v) != std::end(kWeights);
}

// Both writeItems and readItems go by this answer, so moving a range changes the two directions
// together. Xdata codes are settled first, which leaves codes below 1000 for the later tests. A
// code that no range claims counts as an integer, as 70 does.
Item::Kind Item::kindOf(int c)
{
    if (c >= 1000) {
        // Must come before the test for codes below 1010, which would take this reference for
        // text.
        if (c == 1005)
            return Kind::Reference;
        if (c < 1010)
            return Kind::Text;
        if (c < 1040)
            return Kind::Point;
        if (c < 1060)
            return Kind::Real;
        return Kind::Integer;
    }
    if (c < 10 || c == 100 || c == 102 || (c >= 300 && c < 320) || (c >= 410 && c < 420) || (c >= 430 && c < 440) ||
        (c >= 470 && c < 480) || c == 999)
        return Kind::Text;
    if (c == 105 || (c >= 320 && c < 370) || (c >= 390 && c < 400) || (c >= 480 && c < 482))
        return Kind::Reference;
    if ((c >= 10 && c < 40) || (c >= 110 && c < 140) || (c >= 210 && c < 240))
        return Kind::Point;
    if ((c >= 40 && c < 60) || (c >= 140 && c < 150) || (c >= 460 && c < 470))
        return Kind::Real;
    if (c >= 290 && c < 300)
        return Kind::Boolean;
    return Kind::Integer;
}

std::wstring Item::asText() const
{
    auto* v = std::get_if<std::wstring>(&value);
    return v ? *v : std::wstring();
}
Point3d Item::asPoint() const
{
    auto* v = std::get_if<Point3d>(&value);
    return v ? *v : Point3d();
}
// An integer value is widened, so an item built with 3 under a real code still gives 3.0. Other
// kinds give 0.
double Item::asReal() const
{
    if (auto* v = std::get_if<double>(&value))
        return *v;
    if (auto* i = std::get_if<std::int64_t>(&value))
        return double(*i);
    return 0.0;
}
// Unlike asReal this does not convert: a stored real gives 0, not its rounded value.
std::int64_t Item::asInteger() const
{
    if (auto* v = std::get_if<std::int64_t>(&value))
        return *v;
    return 0;
}
ObjectId Item::asReference() const
{
    auto* v = std::get_if<ObjectId>(&value);
    return v ? *v : ObjectId();
}

// The code picks the writer, not the type held in the value. Where the two disagree, the
// accessor's fallback is written: text under code 10 becomes the default point.
void writeItems(DxfOut& out, const ItemList& items)
{
    for (const Item& it : items) {
        switch (Item::kindOf(it.code)) {
        case Item::Kind::Text: out.text(it.code, it.asText()); break;
        case Item::Kind::Point: out.point(it.code, it.asPoint()); break;
        case Item::Kind::Real: out.real(it.code, it.asReal()); break;
        case Item::Kind::Integer:
        case Item::Kind::Boolean: out.integer(it.code, it.asInteger()); break;
        case Item::Kind::Reference: out.reference(it.code, it.asReference()); break;
        }
    }
}

// Builds items in file order. References are resolved through the record, so r must carry the
// database and handle map the handles belong to.
ItemList readItems(const DxfRecord& r)
{
    ItemList items;
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        switch (Item::kindOf(t->code)) {
        case Item::Kind::Text: items.push_back(Item::text(t->code, DxfRecord::decodeText(t->value))); break;
        case Item::Kind::Point: {
            Point3d p = DxfRecord::pointAt(t, r.end());
            // Taken before t moves, since the item is filed under the point's first code.
            int base = t->code;
            // A point spans several tags. Stepping back one leaves t on its last tag, and the
            // loop's own increment then reaches the tag after it.
            t = DxfRecord::afterPoint(t, r.end()) - 1;
            items.push_back(Item::point(base, p));
            break;
        }
        case Item::Kind::Real: items.push_back(Item::real(t->code, DxfRecord::toReal(*t))); break;
        case Item::Kind::Integer:
        case Item::Kind::Boolean: items.push_back(Item::integer(t->code, DxfRecord::toInteger(*t))); break;
        case Item::Kind::Reference: items.push_back(Item::reference(t->code, r.referenceAt(*t))); break;
        }
    }
    return items;
}

// ---------------------------------------------------------------- object records

void Object::writeDxf(DxfOut& out) const
{
    // As read: a kind name is no text, so a caret in it stands for itself.
    out.raw(0, dxfName());
    // The name also decides the cast to SymbolTable below, so a class outside that type must not
    // report its name.
    std::string_view name = dxfName();  // texts, not pointers: literals need not be merged
    if (name == SymbolTable::kDxfName)
        out.text(2, static_cast<const SymbolTable*>(this)->tableName());
    // Dimension style records carry their handle under 105; readDxf steps over either code in the
    // head.
    out.handle(name == DimStyleRecord::kDxfName ? 105 : 5, handle());
    if (extras_) {
        // A first pass looks for a reactor that will be written, so that no empty group is opened
        // when this output holds none of them.
        bool anyReactor = false;
        for (ObjectId r : extras_->reactors)
            anyReactor = anyReactor || out.holds(r);
        if (anyReactor) {
            out.text(102, "{ACAD_REACTORS");
            for (ObjectId r : extras_->reactors)
                if (out.holds(r))
                    out.reference(330, r);
            out.text(102, "}");
        }
        ObjectId xdict = extras_->extensionDictionary;
        if (out.holds(xdict)) {
            out.text(102, "{ACAD_XDICTIONARY");
            out.reference(360, xdict);
            out.text(102, "}");
        }
    }
    // Stands outside the braces above: readDxf takes the first 330 it meets outside an application
    // group as the owner.
    out.reference(330, owner_);
    writeFields(out);
    for (const auto& b : extrasView().xdata) {
        out.text(1001, b.application);
        writeItems(out, b.items);
    }
    writeExtraXdata(out);
    if (annotative_) {
        out.text(1001, "AcadAnnotative");
        out.text(1000, "AnnotativeData");
        out.text(1002, "{");
        out.integer(1070, 1);
        out.integer(1070, 1);
        out.text(1002, "}");
    }
    // The stand-in's own sections follow its application name; the name goes again when
    // none has anything to say.
    const std::size_t beforeSections = out.mark();
    out.text(1001, "VX_CAD");
    const std::size_t sections = out.mark();
    writeCadSections(out);
    if (!extrasView().scales.empty()) {
        out.text(1000, "SCALES");
        out.text(1002, "{");
        for (ObjectId s : extrasView().scales)
            out.reference(1005, s);
        out.text(1002, "}");
    }
    if (out.mark() == sections)
        out.backTo(beforeSections);
}

// Expects a fresh object: reactors, scales and xdata are appended to what is there, and the owner
// is taken only while it is null. readFields runs before the xdata is read, so xdata can override
// what the fields have set.
void Object::readDxf(const DxfRecord& record)
{
    const DxfTag* t = record.begin();
    const DxfTag* end = record.end();
    const DxfTag* xdataStart = record.find(1001);
    if (!xdataStart)
        xdataStart = end;
    // Head: handle, application groups and owner before the first subclass marker.
    const DxfTag* body = t;
    // The walk ends at the first subclass marker, at the xdata, or at a code that cannot belong to
    // the head. That tag is not consumed and becomes the first one readFields sees.
    while (body < xdataStart && body->code != 100) {
        if (body->code == 102 && body->value.size() > 1 && body->value[0] == '{') {
            std::string_view group = body->value;
            const DxfTag* g = body + 1;
            for (; g < xdataStart && !(g->code == 102 && g->value == "}"); ++g) {
                if (group == "{ACAD_XDICTIONARY" && g->code == 360)
                    extras().extensionDictionary = record.referenceAt(*g);
                else if (group == "{ACAD_REACTORS" && g->code == 330)
                    if (ObjectId r = record.referenceAt(*g); !r.isNull())
                        extras().reactors.push_back(r);
            }
            // A group without its closing brace swallows everything up to the xdata, and
            // readFields then gets an empty record.
            body = g < xdataStart ? g + 1 : xdataStart;  // past the closing "}"
            continue;
        }
        // Once the owner is known, further 330 groups in the head are stepped over.
        if (body->code == 330 && owner_.isNull() && record.database())
            owner_ = record.referenceAt(*body);
        else if (body->code != 5 && body->code != 105 && body->code != 330 && body->code != 360)
            break;  // records without subclass markers start their fields here
        ++body;
    }
    readFields(DxfRecord(record.database(), body, xdataStart, record.handleMap()));

    // Each round handles one application: x stands on its 1001 tag and next on the following 1001
    // or the end.
    for (const DxfTag* x = xdataStart; x < end;) {
        const DxfTag* next = x + 1;
        while (next < end && next->code != 1001)
            ++next;
        std::wstring app = DxfRecord::decodeText(x->value);
        // Only xdata groups (1000 to 1071) belong to an application's data. Others after
        // the first 1001 are damage; kept, some (a handle) would break the written file.
        auto isXdata = [](const DxfTag& k) { return k.code >= 1000 && k.code <= 1071; };
        // Filled only when a foreign code turns up; otherwise the record's own tags are used
        // without a copy. It must outlive items, which points into it.
        std::vector<DxfTag> onlyXdata;
        const DxfTag* first = x + 1;
        const DxfTag* last = next;
        if (!std::all_of(first, last, isXdata)) {
            std::copy_if(first, last, std::back_inserter(onlyXdata), isXdata);
            first = onlyXdata.data();
            last = first + onlyXdata.size();
        }
        DxfRecord items(record.database(), first, last, record.handleMap());
        if (app == L"AcadAnnotative") {
            annotative_ = items.integer(1070, 0) != 0;
        } else if (app == L"VX_CAD") {
            // A section is a 1000 name followed directly by a 1002 brace. Tags that do not start
            // one are skipped.
            for (const DxfTag* k = items.begin(); k < items.end(); ++k) {
                if (k->code != 1000 || k + 1 >= items.end() || k[1].code != 1002)
                    continue;
                const DxfTag* open = k + 1;
                const DxfTag* close = open + 1;
                // Counts nested braces to find the section's own end. In NAME { a { b } c } the
                // depth goes 1, 2, 1, 0, so the section holds a { b } c, without its outer braces.
                int depth = 1;
                for (; close < items.end(); ++close) {
                    if (close->code == 1002)
                        depth += close->value == "{" ? 1 : -1;
                    if (depth == 0)
                        break;
                }
                DxfRecord section(record.database(), open + 1, close, record.handleMap());
                if (k->value == "SCALES") {
                    for (const DxfTag* s = section.begin(); s < section.end(); ++s)
                        if (s->code == 1005)
                            extras().scales.push_back(record.referenceAt(*s));
                } else {
                    readCadSection(k->value, section);
                }
                // An unclosed section runs to the end of the data. Stopping here keeps k from
                // being set to the end and then stepped beyond it.
                if (close == items.end())
                    break;
                k = close;
            }
        } else if (!readExtraXdata(app, items)) {
            // Neither a known application nor one the class claimed through readExtraXdata, so the
            // data is kept as plain items and writeDxf writes it again.
            extras().xdata.push_back({app, readItems(items)});
        }
        x = next;
    }
}

} // namespace cad
