/*
 * Holds one LISP-style value as a kind tag plus variant data, prints it as LISP text and reads
 * such text back. Factories set tag and data together, and the accessors check the tag before
 * touching the data, throwing on a mismatch. The reader is a recursive descent over one text: a
 * parenthesis opens a function call, a quote opens literal data, and anything else must be a
 * constant. Printing walks lists without recursion, while reading limits nesting, so deep input
 * does not exhaust the call stack in either direction.
 */
#include "host/Value.h"

#include "os/Numbers.h"
#include "os/Text.h"

#include <cmath>
#include <cwctype>
#include <limits>
#include <stdexcept>

namespace host {

// In these factories the kind and the type held in data_ must agree, since the accessors check
// kind_ and then call std::get for the matching type.
Value Value::t() { Value v; v.kind_ = Kind::True; return v; }
// Stored as 32 bits, so asInteger reads both integer kinds the same way; asInt16 narrows it back
// without loss.
Value Value::int16(std::int16_t i) { Value v; v.kind_ = Kind::Int16; v.data_ = std::int32_t{i}; return v; }
Value Value::int32(std::int32_t i) { Value v; v.kind_ = Kind::Int32; v.data_ = i; return v; }
Value Value::real(double d) { Value v; v.kind_ = Kind::Real; v.data_ = d; return v; }
// A 2D point is kept as a Point3d with z 0, which lets asPoint3d and print read both point kinds
// from one type.
Value Value::point(Point2d p) { Value v; v.kind_ = Kind::Point2d; v.data_ = Point3d{p.x, p.y, 0}; return v; }
Value Value::point(Point3d p) { Value v; v.kind_ = Kind::Point3d; v.data_ = p; return v; }
Value Value::string(std::wstring s) { Value v; v.kind_ = Kind::String; v.data_ = std::move(s); return v; }
Value Value::entity(EntityId id) { Value v; v.kind_ = Kind::Entity; v.data_ = id; return v; }
Value Value::list(std::vector<Value> items) { Value v; v.kind_ = Kind::List; v.data_ = std::move(items); return v; }

const char* kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::Nil: return "nil";
    case Value::Kind::True: return "T";
    case Value::Kind::Int16: return "16-bit integer";
    case Value::Kind::Int32: return "32-bit integer";
    case Value::Kind::Real: return "real";
    case Value::Kind::Point2d: return "2D point";
    case Value::Kind::Point3d: return "3D point";
    case Value::Kind::String: return "string";
    case Value::Kind::Entity: return "entity";
    case Value::Kind::List: return "list";
    }
    return "?";
}

namespace {
// This is a logic_error and not a HostError, so handlers for HostError, such as those around
// system variable getters and setters, let it pass.
[[noreturn]] void wrongKind(Value::Kind have, const char* want)
{
    throw std::logic_error(std::string("value is a ") + kindName(have) + ", not a " + want);
}
} // namespace

// Strict about the kind: an Int32 is refused even when its number would fit in 16 bits.
std::int16_t Value::asInt16() const
{
    if (kind_ != Kind::Int16)
        wrongKind(kind_, "16-bit integer");
    return static_cast<std::int16_t>(std::get<std::int32_t>(data_));
}

std::int32_t Value::asInteger() const
{
    if (!isInteger())
        wrongKind(kind_, "integer");
    return std::get<std::int32_t>(data_);
}

double Value::asReal() const
{
    if (kind_ == Kind::Real)
        return std::get<double>(data_);
    // Each 32-bit integer has an exact double, so nothing is lost.
    if (isInteger())
        return std::get<std::int32_t>(data_);
    wrongKind(kind_, "number");
}

// Accepts both point kinds; the z of a 3D point is dropped.
Point2d Value::asPoint2d() const { return asPoint3d().toPoint2d(); }

Point3d Value::asPoint3d() const
{
    if (kind_ != Kind::Point2d && kind_ != Kind::Point3d)
        wrongKind(kind_, "point");
    return std::get<Point3d>(data_);
}

// The reference points into this value, so it must not be used after the value is changed or
// destroyed.
const std::wstring& Value::asString() const
{
    if (kind_ != Kind::String)
        wrongKind(kind_, "string");
    return std::get<std::wstring>(data_);
}

EntityId Value::asEntity() const
{
    if (kind_ != Kind::Entity)
        wrongKind(kind_, "entity");
    return std::get<EntityId>(data_);
}

const std::vector<Value>& Value::asList() const
{
    if (kind_ != Kind::List)
        wrongKind(kind_, "list");
    return std::get<std::vector<Value>>(data_);
}

namespace {

// A real always shows a decimal point, as a LISP prints it: 2.0, 0.5, 1.0e+20.
std::wstring printReal(double d)
{
    std::wstring s = os::formatGeneral(d, 6);
    // Looking for n as well keeps ".0" off texts such as inf and nan; a plain "2" becomes "2.0".
    if (s.find_first_of(L".eEn") == std::wstring::npos)
        s += L".0";
    return s;
}

// Writes the escapes that Reader::readString decodes, so the text reads back the same: a"b prints
// as "a\"b".
std::wstring printString(const std::wstring& s)
{
    std::wstring out = L"\"";
    for (wchar_t c : s) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default: out += c;
        }
    }
    return out + L"\"";
}

} // namespace

std::wstring Value::print() const
{
    auto atom = [](const Value& v) -> std::wstring {
        switch (v.kind_) {
        case Kind::Nil: return L"nil";
        case Kind::True: return L"T";
        case Kind::Int16:
        case Kind::Int32: return std::to_wstring(std::get<std::int32_t>(v.data_));
        case Kind::Real: return printReal(std::get<double>(v.data_));
        case Kind::Point2d: {
            auto p = std::get<Point3d>(v.data_);
            return L"(" + printReal(p.x) + L" " + printReal(p.y) + L")";
        }
        case Kind::Point3d: {
            auto p = std::get<Point3d>(v.data_);
            return L"(" + printReal(p.x) + L" " + printReal(p.y) + L" " + printReal(p.z) + L")";
        }
        case Kind::String: return printString(std::get<std::wstring>(v.data_));
        case Kind::Entity: {
            const EntityId& id = std::get<EntityId>(v.data_);
            if (id.isNull())
                return L"<Entity null>";
            wchar_t buf[40];
            // The handle is printed in hexadecimal, so 255 gives <Entity FF>. The longest text is
            // 8 + 16 + 1 characters plus the terminator, well within 40.
            std::swprintf(buf, 40, L"<Entity %llX>", static_cast<unsigned long long>(id.handle()));
            return buf;
        }
        // The loop below handles lists before atom is called, so this case is here to complete the
        // switch.
        case Kind::List: break;
        }
        return L"?";
    };
    // Lists are walked with a stack of our own, so no nesting exhausts the call stack.
    struct Open {
        // Points into the value being printed, which does not change meanwhile.
        const std::vector<Value>* items;
        // Index of the item to print next; equal to the size when the list can be closed.
        std::size_t next;
    };
    std::vector<Open> open;
    std::wstring out;
    const Value* v = this;
    // Each pass prints the value in v, if there is one, then picks the next from the innermost
    // open list. For (1 (2 3)) it writes "(", "1", " (", "2", " 3", "))"; the text is complete
    // when no list is left open.
    for (;;) {
        if (v) {
            if (v->kind_ == Kind::List) {
                out += L'(';
                open.push_back({&std::get<std::vector<Value>>(v->data_), 0});
            } else {
                out += atom(*v);
            }
            v = nullptr;
        }
        if (open.empty())
            return out;
        // This reference is not used after v is set, because opening another list in the next pass
        // may move the stack's storage.
        Open& list = open.back();
        if (list.next == list.items->size()) {
            out += L')';
            open.pop_back();
            continue;
        }
        if (list.next)
            out += L' ';
        v = &(*list.items)[list.next++];
    }
}

// ---- reader ----

namespace {

// Reads one expression from left to right. pos_ is the next character to read; each read method
// leaves it just behind what it consumed, and any error ends the whole read with an exception.
class Reader {
public:
    explicit Reader(std::wstring_view text) : text_(text) {}

    LispExpression readTop()
    {
        skipSpace();
        LispExpression e = readExpression();
        // Spaces and comments may follow the expression, but nothing else: "(a) (b)" fails at
        // column 5.
        skipSpace();
        if (pos_ != text_.size())
            fail("za výrazem následuje další text");
        return e;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // Columns count from 1, while pos_ counts from 0.
        throw LispSyntaxError("syntaktická chyba LISPu ve sloupci " + std::to_string(pos_ + 1) + ": " + what);
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // The 0 given at the end of the text counts as a delimiter, so loops over an atom stop there
    // without a check of their own.
    wchar_t peek() const { return atEnd() ? 0 : text_[pos_]; }

    void skipSpace()
    {
        while (!atEnd()) {
            if (std::iswspace(static_cast<wint_t>(text_[pos_]))) {
                ++pos_;
            } else if (text_[pos_] == L';') {
                while (!atEnd() && text_[pos_] != L'\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    static bool isDelimiter(wchar_t c)
    {
        return c == 0 || c == L'(' || c == L')' || c == L'"' || c == L'\'' || c == L';' ||
               std::iswspace(static_cast<wint_t>(c));
    }

    // Counts one more open list for as long as it is being read.
    class Nesting {
    public:
        explicit Nesting(Reader& r) : r_(r)
        {
            // Calls and quoted lists share this counter, which bounds the recursion of both. If
            // the limit throws here, the destructor does not run and depth_ stays one too high;
            // that has no effect, as the read ends with the exception.
            if (++r_.depth_ > maxLispNesting)
                r_.fail("chybný seznam: seznamy vnořené hlouběji než " + std::to_string(maxLispNesting) + " úrovní");
        }
        ~Nesting() { --r_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Reader& r_;
    };

    LispExpression readExpression()
    {
        if (atEnd())
            fail("očekává se výraz");
        wchar_t c = peek();
        if (c == L'(') {
            Nesting nesting(*this);
            ++pos_;
            skipSpace();
            if (peek() == L')') { // () is nil
                ++pos_;
                return literal(Value::nil());
            }
            // Comes back empty when the parenthesis is followed by a delimiter, as in ((a)) or
            // ("a"), because a call must start with a name.
            std::wstring name = readAtomText();
            if (name.empty())
                fail("očekává se název funkce");
            LispExpression call;
            call.kind = LispExpression::Kind::Call;
            // Function names are kept in lower case, so (FOO) and (foo) give the same call;
            // arguments keep their case.
            for (wchar_t& ch : name)
                ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
            call.function = name;
            for (;;) {
                skipSpace();
                if (atEnd())
                    fail("chybí )");
                if (peek() == L')') {
                    ++pos_;
                    return call;
                }
                // Arguments are whole expressions, so calls may nest up to the limit.
                call.arguments.push_back(readExpression());
            }
        }
        if (c == L')')
            fail("nečekaná )");
        if (c == L'\'') {
            ++pos_;
            skipSpace();
            return literal(readQuoted());
        }
        return literal(readAtom());
    }

    static LispExpression literal(Value v)
    {
        // The kind stays at its default, as only readExpression sets it to Call.
        LispExpression e;
        e.literal = std::move(v);
        return e;
    }

    // Reads data without evaluating it. Two or three numbers become a point, so '(1 2) is a 2D
    // point, '(1 2 3) a 3D point and '(1 2 3 4) a list. Inner lists follow the same rule: '((0 0)
    // (5 5)) is a list of two points.
    Value readQuoted()
    {
        if (peek() != L'(')
            return readAtom(); // a quoted atom: 'x is read as the atom (symbols are not values)
        Nesting nesting(*this);
        ++pos_;
        std::vector<Value> items;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail("chybí )");
            if (peek() == L')') {
                ++pos_;
                break;
            }
            // Inside quoted data a further quote changes nothing, so it is skipped.
            if (peek() == L'\'')
                ++pos_;
            items.push_back(readQuoted());
        }
        // The same result as () outside a quote.
        if (items.empty())
            return Value::nil();
        bool numbers = (items.size() == 2 || items.size() == 3);
        for (const Value& v : items)
            numbers = numbers && v.isNumber();
        if (numbers) {
            if (items.size() == 2)
                return Value::point(Point2d{items[0].asReal(), items[1].asReal()});
            return Value::point(Point3d{items[0].asReal(), items[1].asReal(), items[2].asReal()});
        }
        return Value::list(std::move(items));
    }

    // May return an empty text without moving pos_; the callers turn that into an error.
    std::wstring readAtomText()
    {
        std::size_t start = pos_;
        while (!isDelimiter(peek()))
            ++pos_;
        return std::wstring(text_.substr(start, pos_ - start));
    }

    Value readAtom()
    {
        if (peek() == L'"')
            return readString();
        std::wstring atom = readAtomText();
        if (atom.empty())
            fail("očekává se hodnota");
        if (atom == L"nil" || atom == L"NIL" || atom == L"Nil")
            return Value::nil();
        if (atom == L"T" || atom == L"t")
            return Value::t();
        // A number: optional sign, digits, optional fraction and exponent.
        double d = 0;
        std::size_t used = os::parseLeadingDouble(atom, d);
        // The number must fill the whole atom; in 12abc only the first two characters would be
        // used, so it is reported as an unknown symbol.
        if (used == atom.size()) {
            bool integral = atom.find_first_of(L".eE") == std::wstring::npos;
            if (integral) {
                long long i = 0;
                os::parseLeadingInt(atom, i);
                // The smallest integer kind that holds the number wins: 5 is Int16, 40000 is
                // Int32, and 3000000000 fits neither and falls through to a real. So does 1e5,
                // which is not written as an integer.
                if (i >= std::numeric_limits<std::int16_t>::min() && i <= std::numeric_limits<std::int16_t>::max())
                    return Value::int16(static_cast<std::int16_t>(i));
                if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
                    return Value::int32(static_cast<std::int32_t>(i));
            }
            return Value::real(d);
        }
        fail("neznámý symbol " + os::toUtf8(atom) + " (čtou se jen hodnoty a volání funkcí)");
    }

    Value readString()
    {
        ++pos_; // opening quote
        std::wstring s;
        for (;;) {
            // Checked before every character, and again after a backslash, so a text that ends
            // inside the string fails and is not read past its end.
            if (atEnd())
                fail("chybí uzavírací \"");
            wchar_t c = text_[pos_++];
            if (c == L'"')
                return Value::string(std::move(s));
            if (c == L'\\') {
                if (atEnd())
                    fail("chybí uzavírací \"");
                wchar_t e = text_[pos_++];
                switch (e) {
                case L'n': s += L'\n'; break;
                case L'r': s += L'\r'; break;
                case L't': s += L'\t'; break;
                case L'e': s += L'\x1b'; break;
                default: s += e; // \" \\ and anything else as itself
                }
            } else {
                s += c;
            }
        }
    }

    // Only a view: the text must outlive the reader. Names and strings in the result are copies of
    // their own.
    std::wstring_view text_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
};

} // namespace

// Each call has a fresh reader, so neither position nor depth carries over. Bad text ends in
// LispSyntaxError.
LispExpression readLisp(std::wstring_view text) { return Reader(text).readTop(); }

} // namespace host
