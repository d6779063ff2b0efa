/*
 * Keeps a registry of keys and typed values in two ".reg" text files, one for each hive, and
 * serves it from parsed trees held in process-wide state. Reads go through inspect and changes
 * through mutate; both take the state's mutex, split the key name and call refresh, which reads
 * the file again and parses it just when its bytes differ from the cached ones. A change also
 * takes a lock between processes before that refresh, edits the tree and has writeHive put the
 * whole hive in place by a rename. A hive that cannot be read or parsed has no tree, so its error
 * code comes back and the file is left as it is.
 */
#include "os/Registry.h"

#include "os/FileSave.h"
#include "os/Files.h"
#include "os/FoldCase.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace os {

// ---------------------------------------------------------------------------------------
// Values

RegValue RegValue::string(std::wstring_view text)
{
    return units(toUtf16(text));
}

// Stores each unit low byte first and then a zero unit, so u"A" becomes the bytes 41 00 00 00.
// Zero units inside the text are kept in the data, although text() stops at the first one.
RegValue RegValue::units(std::u16string_view units)
{
    RegValue v;
    v.type = RegType::String;
    v.data.reserve(units.size() * 2 + 2);
    for (char16_t u : units) {
        v.data.push_back(static_cast<char>(u & 0xFF));
        v.data.push_back(static_cast<char>(u >> 8));
    }
    // This terminator is what plainText looks for; without it the value would be written as hex
    // bytes instead of a quoted text.
    v.data.append(2, '\0');
    return v;
}

RegValue RegValue::binary(std::string_view bytes)
{
    return RegValue{RegType::Binary, std::string(bytes)};
}

namespace {

// Gives the lowest byte first: 0x1234 with width 2 becomes 34 12. appendValue puts a dword
// together again in the same order.
std::string littleEndian(std::uint64_t v, int width)
{
    std::string s;
    for (int i = 0; i < width; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

} // namespace

RegValue RegValue::binary8(std::uint8_t v) { return {RegType::Binary, littleEndian(v, 1)}; }
RegValue RegValue::binary16(std::uint16_t v) { return {RegType::Binary, littleEndian(v, 2)}; }
RegValue RegValue::binary32(std::uint32_t v) { return {RegType::Binary, littleEndian(v, 4)}; }
RegValue RegValue::dword(std::uint32_t v) { return {RegType::Dword, littleEndian(v, 4)}; }

// Stops at the first zero unit or at the end of the data, so a missing terminator is no error. A
// last odd byte is ignored: three bytes give at most one unit.
std::u16string RegValue::unitsUpToTerminator() const
{
    std::u16string out;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        // The casts to unsigned char matter where char is signed: a low byte such as 0xE9 would
        // otherwise be extended with ones and spoil the high byte.
        auto u = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                       (static_cast<unsigned char>(data[i + 1]) << 8));
        if (u == 0)
            break;
        out.push_back(u);
    }
    return out;
}

// Does not look at the type: the bytes of a binary or dword value are read as UTF-16 as well.
std::wstring RegValue::text() const
{
    return fromUtf16(unitsUpToTerminator());
}

// ---------------------------------------------------------------------------------------
// Hive trees

namespace {

// Names with such characters are refused because the file is read line by line and parseQuoted
// knows no escape for a line break, so a name holding one could not be read back.
bool hasControl(std::wstring_view s)
{
    for (wchar_t c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The limits on names are counted in UTF-16 units, while a wchar_t here can hold a whole
// character: one above U+FFFF counts as two.
std::size_t utf16Units(std::wstring_view s)
{
    std::size_t n = 0;
    for (wchar_t c : s)
        n += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
    return n;
}

// Splits a key name into its parts; an empty text, or why the name is refused (an empty
// part, a control character, a part or a nesting beyond the limits).
std::string splitKeyWhy(std::wstring_view key, std::vector<std::wstring>& parts)
{
    parts.clear();
    // One closing backslash is tolerated: "A\B\" gives the parts A and B. With two of them an
    // empty part remains and the name is refused.
    if (!key.empty() && key.back() == L'\\')
        key.remove_suffix(1);
    // No parts means the root of the hive, which is a valid key.
    if (key.empty())
        return {};
    std::size_t start = 0;
    for (;;) {
        std::size_t end = key.find(L'\\', start);
        std::wstring_view part = key.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        if (part.empty() || hasControl(part))
            return "název klíče má prázdnou část nebo řídicí znak";
        if (utf16Units(part) > Registry::MaxKeyNameLength)
            return "část názvu klíče je delší než " + std::to_string(Registry::MaxKeyNameLength) + " znaků";
        // Checked before the part is added, so exactly MaxKeyDepth parts pass and the next one is
        // refused. This also bounds the recursion of appendNode.
        if (parts.size() == Registry::MaxKeyDepth)
            return "klíč je vnořen hlouběji než " + std::to_string(Registry::MaxKeyDepth) + " úrovní";
        parts.emplace_back(part);
        if (end == std::wstring_view::npos)
            return {};
        start = end + 1;
    }
}

bool splitKey(std::wstring_view key, std::vector<std::wstring>& parts)
{
    return splitKeyWhy(key, parts).empty();
}

bool valueNameTooLong(std::wstring_view name)
{
    return utf16Units(name) > Registry::MaxValueNameLength;
}

// One key of a hive. The values stand in a vector so that they are written and listed in creation
// order, and valueIndex finds them by folded name; each entry of the vector has exactly one entry
// in the index, so both must change together. The children are sorted by folded name, which makes
// the written order independent of the order of creation.
struct Node {
    std::wstring name;
    std::vector<std::pair<std::wstring, RegValue>> values;   // creation order
    std::map<std::wstring, std::size_t> valueIndex;          // folded name -> position in values
    std::map<std::wstring, std::unique_ptr<Node>> children;  // by folded name

    // Expects the name as text and folds it itself; null when there is no such child.
    Node* child(const std::wstring& name) const
    {
        auto it = children.find(foldCase(name));
        return it == children.end() ? nullptr : it->second.get();
    }
    // The first spelling wins: after "Soft" has been created, asking for "SOFT" gives the same
    // node and its name stays "Soft".
    Node* childOrNew(const std::wstring& name)
    {
        auto& slot = children[foldCase(name)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = name;
        }
        return slot.get();
    }
    // The pointer leads into the vector, so adding or erasing a value of this node makes it
    // invalid.
    RegValue* value(std::wstring_view name)
    {
        auto it = valueIndex.find(foldCase(name));
        return it == valueIndex.end() ? nullptr : &values[it->second].second;
    }
    void setValue(std::wstring_view name, RegValue v)
    {
        // The size before the insertion is the position the new value is going to have. For a name
        // already there emplace changes nothing and gives the existing entry, so the value is
        // replaced while its place and the spelling of its name stay.
        auto [it, added] = valueIndex.emplace(foldCase(name), values.size());
        if (added)
            values.emplace_back(std::wstring(name), std::move(v));
        else
            values[it->second].second = std::move(v);
    }
    bool eraseValue(std::wstring_view name)
    {
        auto it = valueIndex.find(foldCase(name));
        if (it == valueIndex.end())
            return false;
        const std::size_t at = it->second;
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
        valueIndex.erase(it);
        // Values behind the erased one move down by one, and the index has to follow: with a, b, c
        // at 0, 1, 2, erasing b turns the position of c from 2 into 1.
        for (auto& [folded, position] : valueIndex)
            if (position > at)
                --position;
        return true;
    }
};

// Takes the parts unfolded, since child folds them. Creates nothing; an empty list gives the root
// itself.
Node* findKey(Node* root, const std::vector<std::wstring>& parts)
{
    Node* n = root;
    for (const auto& p : parts) {
        n = n->child(p);
        if (!n)
            return nullptr;
    }
    return n;
}

// The same text is demanded in the key lines by parseHive and written by serialize, so a hive file
// cannot be read as the other hive.
const char* rootName(Hive h)
{
    return h == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

const char* fileName(Hive h)
{
    return h == Hive::LocalMachine ? "HKLM.reg" : "HKCU.reg";
}

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// ---------------------------------------------------------------------------------------
// Parsing the ".reg" text

struct ParseError {
    // Counted from 1, as an editor shows it; the fail helper in parseHive converts from the
    // cursor's numbering.
    std::size_t line = 0;
    std::string reason;
};

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Folds only a to z, which is enough for the root names; other bytes must match exactly.
bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool parseQuoted(std::string_view s, std::size_t& pos, std::string& out, std::string& why)
{
    out.clear();
    // Steps over the opening quote, which the caller has already seen.
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        // Only the backslash and the quote can be escaped. "C:\temp" is refused at \t rather than
        // read as some other text, while "C:\\temp" gives C:\temp.
        if (c == '\\') {
            // A backslash as the last character escapes nothing, so the text is reported as
            // unclosed.
            if (pos >= s.size())
                break;
            char e = s[pos++];
            if (e != '\\' && e != '"') {
                why = std::string("neznámá sekvence \\") + e + " v textu v uvozovkách (zpětné lomítko se píše \\\\)";
                return false;
            }
            out.push_back(e);
        } else {
            out.push_back(c);
        }
    }
    why = "text v uvozovkách nemá koncovou uvozovku";
    return false;
}

// Expects bytes of exactly two digits with commas between them: "41,00" gives two bytes, "4" or
// "41,,00" is refused. An empty text is a value of no bytes, which is what appendHex writes for
// empty data.
bool parseHexBytes(std::string_view s, std::string& out, std::string& why)
{
    out.clear();
    s = trim(s);
    if (s.empty())
        return true;
    std::size_t pos = 0;
    for (;;) {
        std::string_view rest = s.substr(pos);
        std::size_t comma = rest.find(',');
        std::string_view tok = trim(rest.substr(0, comma));
        if (tok.size() != 2 || hexDigit(tok[0]) < 0 || hexDigit(tok[1]) < 0) {
            why = "\"" + std::string(tok) + "\" není bajt ze dvou šestnáctkových číslic";
            return false;
        }
        out.push_back(static_cast<char>(hexDigit(tok[0]) * 16 + hexDigit(tok[1])));
        if (comma == std::string_view::npos)
            return true;
        pos += comma + 1;
        if (trim(s.substr(pos)).empty())
            return true;   // a trailing comma
    }
}

// The lines of a text one at a time (without "\n" and a "\r" before it), numbered from 0.
class LineCursor {
public:
    // Keeps only a view, so the text must outlive the cursor and the lines it gives.
    explicit LineCursor(std::string_view text) : text_(text) {}
    bool next(std::string_view& line)
    {
        if (done_)
            return false;
        const std::size_t end = text_.find('\n', start_);
        line = text_.substr(start_, end == std::string_view::npos ? std::string_view::npos : end - start_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        index_ = count_++;
        // The part after the last line break counts as a line even when it is empty: "a\n" gives
        // "a" and then "". An empty text therefore gives one empty line.
        if (end == std::string_view::npos)
            done_ = true;
        else
            start_ = end + 1;
        return true;
    }
    // The number of the line last given.
    std::size_t index() const { return index_; }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    std::size_t count_ = 0;
    std::size_t index_ = 0;
    bool done_ = false;
};

// Reads the lines one by one: the work and the memory grow with the file, whatever its
// shape (no table of lines, no search through a key's values).
bool parseHive(std::string_view text, Hive hive, Node& root, ParseError& err)
{
    // A byte order mark at the start is dropped, as it would make the header comparison fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::string_view line;
    bool anyContent = false;
    // Looks for anything but white space with a cursor of its own, so that the real pass starts
    // again from the first line. A file of blank lines is accepted as empty, but with content
    // present the header must stand on the very first line.
    for (LineCursor scan(text); !anyContent && scan.next(line);)
        anyContent = !trim(line).empty();
    if (!anyContent)
        return true;   // an empty file is an empty hive

    auto fail = [&](std::size_t at, std::string reason) {
        err.line = at + 1;
        err.reason = std::move(reason);
        return false;
    };

    LineCursor lines(text);
    lines.next(line);
    if (trim(line) != kHeader)
        return fail(0, "první řádek musí být \"" + std::string(kHeader) + "\"");

    // Stays null until the first key line; a value before it belongs to no key and is refused.
    Node* current = nullptr;
    while (lines.next(line)) {
        // Kept for the whole value, because a hex value moves the cursor on over its continuation
        // lines while errors about the name should still point at the line with the name.
        const std::size_t i = lines.index();
        line = trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        // A line that does not survive the way to wide text and back is refused; otherwise the
        // next write would replace the user's bytes with something else.
        if (toUtf8(fromUtf8(line)) != line)
            return fail(i, "řádek není text v UTF-8");

        if (line.front() == '[') {
            // Also stops a line that is only "[", for which the length less two below would wrap
            // around.
            if (line.back() != ']')
                return fail(i, "řádek klíče musí končit znakem \"]\"");
            std::string_view inner = line.substr(1, line.size() - 2);
            if (!inner.empty() && inner.front() == '-')
                return fail(i, "smazání klíče (\"[-...]\") do souboru registru nepatří");
            // Without a backslash the whole inner text is the root name and the values that follow
            // belong to the root key.
            std::size_t slash = inner.find('\\');
            std::string_view top = inner.substr(0, slash);
            if (!equalsAsciiNoCase(top, rootName(hive)))
                return fail(i, "klíč musí ležet pod " + std::string(rootName(hive)));
            std::vector<std::wstring> parts;
            std::wstring rest = slash == std::string_view::npos ? std::wstring() : fromUtf8(inner.substr(slash + 1));
            if (std::string why = splitKeyWhy(rest, parts); !why.empty())
                return fail(i, why);
            // splitKeyWhy takes an empty rest as the root, so "[HKEY_CURRENT_USER\]" has to be
            // refused here.
            if (slash != std::string_view::npos && parts.empty())
                return fail(i, "název klíče má prázdnou část nebo řídicí znak");
            current = &root;
            // Missing parents are created on the way, and a key line repeated later in the file
            // goes on with the same node.
            for (const auto& p : parts)
                current = current->childOrNew(p);
            continue;
        }

        if (!current)
            return fail(i, "hodnota musí následovat za řádkem klíče \"[...]\"");

        std::size_t pos = 0;
        std::string name, why;
        // The unnamed value keeps an empty name; a name written as "" leads to the same value.
        if (line.front() == '@') {
            pos = 1;
        } else if (line.front() == '"') {
            if (!parseQuoted(line, pos, name, why))
                return fail(i, why);
        } else {
            return fail(i, "řádek hodnoty musí začínat názvem v uvozovkách nebo znakem @");
        }
        std::string_view rest = trim(line.substr(pos));
        if (rest.empty() || rest.front() != '=')
            return fail(i, "za názvem hodnoty chybí \"=\"");
        rest = trim(rest.substr(1));

        RegValue value;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t p = 0;
            std::string s;
            if (!parseQuoted(rest, p, s, why))
                return fail(i, why);
            if (!trim(rest.substr(p)).empty())
                return fail(i, "za hodnotou v uvozovkách následuje další text");
            value = RegValue::string(fromUtf8(s));
        } else if (rest.substr(0, 6) == "dword:") {
            std::string_view digits = trim(rest.substr(6));
            // With at most eight digits the sum below cannot overflow 32 bits: "dword:1f" gives 1
            // * 16 + 15 = 31.
            if (digits.empty() || digits.size() > 8)
                return fail(i, "dword musí mít jednu až osm šestnáctkových číslic");
            std::uint32_t v = 0;
            for (char c : digits) {
                if (hexDigit(c) < 0)
                    return fail(i, "dword musí mít jednu až osm šestnáctkových číslic");
                v = v * 16 + static_cast<std::uint32_t>(hexDigit(c));
            }
            value = RegValue::dword(v);
        } else if (rest.substr(0, 3) == "hex") {
            std::size_t start = i;
            std::uint32_t type = 3;
            std::string_view after = rest.substr(3);
            if (!after.empty() && after.front() == '(') {
                std::size_t close = after.find(')');
                // The bracket stands at 0, so the closing one lies between 2 and 9 for one to
                // eight digits; "()" has it at 1. The type number thus fits 32 bits.
                if (close == std::string_view::npos || close == 1 || close > 9)
                    return fail(i, "hex(N) musí mít číslo typu o jedné až osmi šestnáctkových číslicích");
                type = 0;
                for (char c : after.substr(1, close - 1)) {
                    if (hexDigit(c) < 0)
                        return fail(i, "hex(N) musí mít číslo typu o jedné až osmi šestnáctkových číslicích");
                    type = type * 16 + static_cast<std::uint32_t>(hexDigit(c));
                }
                after.remove_prefix(close + 1);
            }
            if (after.empty() || after.front() != ':')
                return fail(i, "za hex chybí \":\"");
            std::string bytesText(trim(after.substr(1)));
            // Each closing backslash is replaced by the next line without its surrounding blanks:
            // "41,\" followed by "  42" becomes "41,42". The comma has to stand before the
            // backslash, which is how appendHex breaks the line.
            while (!bytesText.empty() && bytesText.back() == '\\') {
                bytesText.pop_back();
                std::string_view next;
                // A blank line or the end of the file cannot continue a value, so a value cut
                // short is reported instead of being accepted with fewer bytes.
                if (!lines.next(next) || trim(next).empty())
                    return fail(start, "pokračující hodnota hex nemá další řádek");
                next = trim(next);
                if (toUtf8(fromUtf8(next)) != next)
                    return fail(lines.index(), "řádek není text v UTF-8");
                bytesText += next;
            }
            std::string bytes;
            if (!parseHexBytes(bytesText, bytes, why))
                return fail(start, why);
            // The number is taken as it is, also one that matches no named type; appendValue
            // writes it back as hex(N), so such values are not lost.
            value.type = static_cast<RegType>(type);
            value.data = std::move(bytes);
        } else if (rest == "-") {
            return fail(i, "smazání hodnoty (\"=-\") do souboru registru nepatří");
        } else {
            return fail(i, "hodnota musí být text v uvozovkách, dword:, hex: nebo hex(N):");
        }
        std::wstring wname = fromUtf8(name);
        // The line reader removes line ends but leaves a tab inside the quotes, for example, so
        // the name is checked here by the same rules as in Registry::setValue.
        if (hasControl(wname))
            return fail(i, "název hodnoty má řídicí znak");
        if (valueNameTooLong(wname))
            return fail(i, "název hodnoty je delší než " + std::to_string(Registry::MaxValueNameLength) +
                               " znaků");
        // When a name comes twice in a key, the later line gives the value while the first keeps
        // the place and the spelling.
        current->setValue(wname, std::move(value));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Writing the ".reg" text

void appendQuoted(std::string& out, std::string_view utf8)
{
    // The reverse of parseQuoted: C:\x is written as "C:\\x". Going byte by byte is correct for
    // UTF-8, whose multi-byte characters contain no ASCII bytes.
    out.push_back('"');
    for (char c : utf8) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// A string value that can be written as a quoted text: whole units, exactly one zero unit
// at the end, well-formed UTF-16, no control characters.
bool plainText(const RegValue& v, std::wstring& text)
{
    if (v.data.size() < 2 || v.data.size() % 2 != 0)
        return false;
    std::u16string u = v.unitsUpToTerminator();
    // Equal only when the first zero unit is also the last unit. The units A, 0, B, 0 give one
    // unit before the zero, so 4 is compared with 8 and the value goes to the hex form, where
    // nothing is cut off.
    if (u.size() * 2 + 2 != v.data.size())
        return false;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char16_t c = u[i];
        // A line break inside the quotes would split the value into two lines of the file; values
        // with control characters are written as bytes instead.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
        // A high surrogate needs a low one right behind it, and both are passed over together. A
        // lone one has no UTF-8 form, so quoting it would lose its value.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= u.size() || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    text = fromUtf16(u);
    return true;
}

// Writes the head and the bytes on lines of at most 80 characters, apart from what a long head
// takes. Empty data leaves the bare head, which parseHexBytes reads back as no bytes.
void appendHex(std::string& out, std::string head, const std::string& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string line = std::move(head);
    bool anyOnLine = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        auto b = static_cast<unsigned char>(data[i]);
        std::string tok{digits[b >> 4], digits[b & 15]};
        if (i + 1 < data.size())
            tok.push_back(',');
        // The added one leaves room for the closing backslash: with a token such as "41," of three
        // characters the line breaks once it already has 77. At least one byte stays behind the
        // head, even when a long name alone exceeds the limit.
        if (anyOnLine && line.size() + tok.size() + 1 > 80) {
            out += line;
            out += "\\\n";
            line = "  ";
        }
        line += tok;
        anyOnLine = true;
    }
    out += line;
    out.push_back('\n');
}

// Chooses the most readable form that gives the same type and bytes when parsed again. A string
// that plainText refuses, or a dword whose data is not four bytes long, falls through to hex(N).
void appendValue(std::string& out, const std::wstring& name, const RegValue& v)
{
    std::string head;
    if (name.empty())
        head = "@";
    else
        appendQuoted(head, toUtf8(name));
    head.push_back('=');

    std::wstring text;
    if (v.type == RegType::String && plainText(v, text)) {
        out += head;
        appendQuoted(out, toUtf8(text));
        out.push_back('\n');
    } else if (v.type == RegType::Dword && v.data.size() == 4) {
        char buf[16];
        std::uint32_t n = 0;
        // Goes from the last byte to the first, since the data is little-endian: 34 12 00 00
        // becomes 0x1234 and is written as dword:00001234.
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        out += head + buf + "\n";
    } else if (v.type == RegType::Binary) {
        appendHex(out, head + "hex:", v.data);
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        appendHex(out, head + buf, v.data);
    }
}

void appendNode(std::string& out, const Node& n, const std::string& path, bool isRoot)
{
    // The root's own line is written only when it has values, but another key gets its line even
    // when empty, as it would otherwise vanish on the next read.
    if (!isRoot || !n.values.empty()) {
        out += "[" + path + "]\n";
        for (const auto& [name, value] : n.values)
            appendValue(out, name, value);
        out.push_back('\n');
    }
    // The children come in folded order, but the path is built from the stored spelling of each
    // name.
    for (const auto& [key, child] : n.children)
        appendNode(out, *child, path + "\\" + toUtf8(child->name), false);
}

std::string serialize(const Node& root, Hive hive)
{
    std::string out(kHeader);
    out += "\n\n";
    appendNode(out, root, rootName(hive), true);
    return out;
}

// ---------------------------------------------------------------------------------------
// Process-wide state

struct Hook {
    Hive hive;
    // Compared with folded parts in underPrefix, so they must be folded before they are stored, as
    // setHook does.
    std::vector<std::wstring> prefix;   // folded parts
    bool keyLevel;                      // true: the key itself; false: its values
    int code;
};

// What is known of one hive file. Once refresh has returned Ok, `root` is set; after an unreadable
// or damaged file it is null and `error` and `problem` say why.
struct HiveCache {
    fs::path file;
    bool valid = false;     // `root` and `error` reflect `raw` of `file`
    bool exists = false;
    std::string raw;
    int error = Registry::Ok;
    // Concerns reading only and is cleared by the next successful refresh, whereas a failed write
    // is remembered apart from it.
    std::string problem;
    // Why the last write of the hive failed ("" after one that succeeded).
    std::string writeProblem;
    std::unique_ptr<Node> root;
};

// Everything here is guarded by the mutex. Helpers that take a State expect it to be locked
// already, and as it is not recursive, a callback given to mutate or inspect must not call back
// into the Registry functions that lock it.
struct State {
    std::mutex mutex;
    std::optional<fs::path> folder;
    HiveCache hives[2];
    bool machineWritable = false;
    std::vector<Hook> hooks;
    // Problems already printed, so that a damaged file does not fill stderr with the same line at
    // each access.
    std::set<std::string> reported;
};

State& state()
{
    // Created on first use, which the language makes thread-safe, so the registry also works when
    // called during the start of other static objects.
    static State s;
    return s;
}

HiveCache& cacheOf(State& st, Hive h)
{
    return st.hives[h == Hive::LocalMachine ? 0 : 1];
}

// Decided anew at each call, so a changed environment takes effect at the next access. The order
// is the folder set by useFolder, VYX_REGISTRY for both hives, and then the usual place of the
// hive.
fs::path folderFor(const State& st, Hive h)
{
    if (st.folder)
        return *st.folder;
    // A variable that is set but empty counts as not set.
    if (const char* v = std::getenv("VYX_REGISTRY"); v && *v)
        return pathFromUtf8(v);
    if (h == Hive::LocalMachine)
        return "/etc/pilverando";
    if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v)
        return pathFromUtf8(v) / "pilverando";
    if (const char* v = std::getenv("HOME"); v && *v)
        return pathFromUtf8(v) / ".config" / "pilverando";
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pathFromUtf8(pw->pw_dir) / ".config" / "pilverando";
    // The last resort is relative to the current directory.
    return fs::path(".config") / "pilverando";
}

// Why a file cannot be used, in the user's language (strerror speaks the "C" locale's).
std::string systemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "přístup odepřen";
    case EIO: return "chyba čtení z disku";
    case ELOOP: return "příliš mnoho symbolických odkazů";
    case ENAMETOOLONG: return "příliš dlouhý název";
    case EMFILE:
    case ENFILE: return "příliš mnoho otevřených souborů";
    case ENOMEM: return "nedostatek paměti";
    default: return "systémová chyba " + std::to_string(error);
    }
}

// Reads the whole file; a missing file is not an error. Only a regular file of at most
// MaxHiveFileSize bytes is read (a pipe in its place would never end).
bool readWhole(const fs::path& p, std::string& out, bool& exists, std::string& why)
{
    out.clear();
    exists = false;
    // O_NONBLOCK keeps the open from waiting for a writer when a pipe stands under the name; the
    // check of the file type then refuses it.
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is a plain file, so the hive cannot exist there;
        // that counts as missing too.
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
        why = systemReason(errno);
        return false;
    }
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        why = S_ISDIR(sb.st_mode) ? "je to složka" : "není to obyčejný soubor";
        ::close(fd);
        return false;
    }
    const auto tooLarge = [&why] {
        why = "je větší než " + std::to_string(Registry::MaxHiveFileSize) + " bajtů";
        return false;
    };
    if (static_cast<std::uint64_t>(sb.st_size) > Registry::MaxHiveFileSize) {
        ::close(fd);
        return tooLarge();
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = systemReason(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Checked again while reading, because the file can grow after its size was taken.
        if (out.size() + static_cast<std::size_t>(n) > Registry::MaxHiveFileSize) {
            ::close(fd);
            return tooLarge();
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Set only after the whole file has been read. It tells an empty file from a missing one, both
    // of which leave `out` empty.
    exists = true;
    return true;
}

void report(State& st, const std::string& problem)
{
    // insert reports whether the text is new, so each problem is printed once until refresh
    // removes it from the set.
    if (st.reported.insert(problem).second)
        std::fprintf(stderr, "registr: %s\n", problem.c_str());
}

// Brings the cache of a hive up to date with its file.
int refresh(State& st, Hive h)
{
    HiveCache& c = cacheOf(st, h);
    fs::path file = folderFor(st, h) / fileName(h);
    // Another folder means another hive, so nothing of the old one may remain, not even its write
    // problem.
    if (file != c.file) {
        c = HiveCache{};
        c.file = file;
    }
    std::string raw, why;
    bool exists = false;
    if (!readWhole(file, raw, exists, why)) {
        // Makes the next successful read parse the file again, even if its bytes are the ones that
        // were cached before.
        c.valid = false;
        c.root.reset();
        c.error = Registry::HiveUnreadable;
        c.problem = displayPath(file) + ": soubor registru nelze číst (" + why +
                    "); jeho hodnoty nelze číst ani zapisovat";
        report(st, c.problem);
        return c.error;
    }
    // The file is read at each access, which is how changes by other processes are noticed; only
    // the parsing is saved. For a damaged file that has not changed this returns the same error
    // again.
    if (c.valid && exists == c.exists && raw == c.raw)
        return c.error;

    c.raw = std::move(raw);
    c.exists = exists;
    // Set before parsing, because the result counts as known for these bytes even when the parsing
    // fails.
    c.valid = true;
    auto root = std::make_unique<Node>();
    ParseError err;
    // A missing file is not parsed, so the hive is simply an empty tree.
    if (exists && !parseHive(c.raw, h, *root, err)) {
        c.root.reset();
        c.error = Registry::HiveDamaged;
        c.problem = displayPath(file) + ":" + std::to_string(err.line) + ": soubor registru je poškozený: " +
                    err.reason + "; jeho hodnoty nelze číst ani zapisovat, dokud nebude opraven";
        report(st, c.problem);
        return c.error;
    }
    // Forgets the solved problem, so that the same damage is printed again if it comes back. This
    // must come before the text is cleared below.
    if (!c.problem.empty())
        st.reported.erase(c.problem);
    c.root = std::move(root);
    c.error = Registry::Ok;
    c.problem.clear();
    return Registry::Ok;
}

// Writes the cached tree of a hive to its file through a temporary file of this write
// alone (os::SaveTemporary), renamed over the file a symbolic link names: the link stays
// and the file it names changes, as a save of any other file of the system.
// Why the hive's file (the file a link names) cannot be written, in Czech.
std::string writeFailure(const fs::path& file, const fs::path& target, const std::string& reason)
{
    std::string text = displayPath(file);
    if (target != file)
        text += " (odkaz na " + displayPath(target) + ")";
    return text + ": soubor registru nelze zapsat: " + reason;
}

int writeHive(HiveCache& c, Hive h)
{
    const std::string text = serialize(*c.root, h);
    const fs::path target = linkTarget(c.file);
    removeAbandonedSaves(target);
    SaveTemporary tmp(target, temporaryModeFor(target));
    if (!tmp.made()) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        c.writeProblem = writeFailure(c.file, target, folderFailureReason(tmp.error(), folder));
        return Registry::HiveUnwritable;
    }
    takePermissionsOf(target, tmp.path());
    const int fd = tmp.descriptor();
    bool ok = true;
    std::size_t done = 0;
    // A single write may take only a part of the text, so `done` moves on by what was accepted; an
    // interrupted call is repeated without moving.
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data has to be on disk before the rename; otherwise a crash could leave the hive's name
    // on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // The rename replaces the file in one step, so a reader sees either the whole old hive or the
    // whole new one.
    ok = ok && ::rename(tmp.path().c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = errno ? errno : EIO;
        c.writeProblem = writeFailure(c.file, target, failureReason(std::error_code(error, std::generic_category())));
        return Registry::HiveUnwritable;
    }
    c.writeProblem.clear();
    tmp.placed();
    syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    // The cache now holds exactly the bytes of the file, so the next refresh finds them equal and
    // keeps the tree without parsing.
    c.raw = text;
    c.exists = true;
    c.valid = true;
    return Registry::Ok;
}

// An advisory lock between processes that write the same hive.
class FileLock {
public:
    // Uses a file of its own rather than the hive, because writeHive puts a new file in the hive's
    // place and a lock on the old one would no longer hold off anyone. The lock file stays on disk
    // afterwards.
    explicit FileLock(const fs::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FileLock()
    {
        // Closing the descriptor also releases the lock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice and give the lock up too early.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// Folds the parts but expects the prefix folded already. A\B lies under "a", "a" does not lie
// under a\b, and an empty prefix covers the whole hive.
bool underPrefix(const std::vector<std::wstring>& parts, const std::vector<std::wstring>& prefix)
{
    if (prefix.size() > parts.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (foldCase(parts[i]) != prefix[i])
            return false;
    return true;
}

int hookCode(const State& st, Hive h, const std::vector<std::wstring>& parts, bool keyLevel)
{
    // The first hook that fits decides, in the order in which they were set.
    for (const auto& hook : st.hooks)
        if (hook.hive == h && hook.keyLevel == keyLevel && underPrefix(parts, hook.prefix))
            return hook.code;
    return Registry::Ok;
}

// What a callback of mutate did. `changed` must be true whenever it touched the tree; otherwise
// the file is not written and the cache would show something the file does not have.
struct Change {
    int code;
    bool changed;
};

// Runs one change of a hive: permission checks, a fresh view of the file under the lock,
// the change, and the new file. A failed write leaves the cache to be re-read.
int mutate(Hive h, std::wstring_view key, bool valueLevel, const std::function<Change(Node&, const std::vector<std::wstring>&)>& change)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    std::vector<std::wstring> parts;
    if (!splitKey(key, parts))
        return Registry::BadName;
    // The permission checks come before any work with files, so a refused change creates neither a
    // folder nor a lock file.
    if (h == Hive::LocalMachine && !st.machineWritable)
        return Registry::AccessDenied;
    if (int code = hookCode(st, h, parts, true))
        return code;
    // Creating or deleting a key is not stopped by hooks on values, while a hook on the key stops
    // changes of its values too.
    if (valueLevel)
        if (int code = hookCode(st, h, parts, false))
            return code;

    fs::path folder = folderFor(st, h);
    std::error_code ec;
    // The folder has to exist before the lock, because the lock file is created in it unless the
    // hive is a link elsewhere. A folder already there is no error.
    fs::create_directories(folder, ec);
    if (ec) {
        HiveCache& c = cacheOf(st, h);
        c.writeProblem = writeFailure(folder / fileName(h), folder / fileName(h),
                                      folderFailureReason(ec.value(), folder.parent_path()));
        return Registry::HiveUnwritable;
    }
    // Beside the file that is written: hives linked from two folders share one lock.
    const fs::path target = linkTarget(folder / fileName(h));
    // For HKCU.reg this is ".HKCU.reg.lock". It is held until the function returns, so over the
    // refresh, the change and the write.
    FileLock fileLock(target.parent_path() / pathFromUtf8("." + utf8FromPath(target.filename()) + ".lock"));

    // Reading under the lock brings in what other processes have written; changing an older tree
    // would overwrite their values.
    if (int code = refresh(st, h))
        return code;
    HiveCache& c = cacheOf(st, h);
    Change r = change(*c.root, parts);
    if (r.code != Registry::Ok || !r.changed)
        return r.code;
    int code = writeHive(c, h);
    // The tree already has the change but the file may not, so the next refresh must build it
    // again from the file.
    if (code != Registry::Ok)
        c.valid = false;
    return code;
}

// Runs a read of a hive.
int inspect(Hive h, std::wstring_view key, const std::function<int(Node&)>& look)
{
    // Takes no lock between processes, as the file is replaced by a rename and a read does not
    // meet a half-written one.
    State& st = state();
    std::lock_guard lock(st.mutex);
    std::vector<std::wstring> parts;
    if (!splitKey(key, parts))
        return Registry::BadName;
    if (int code = refresh(st, h))
        return code;
    Node* n = findKey(cacheOf(st, h).root.get(), parts);
    if (!n)
        return Registry::NotFound;
    // The node lives only as long as the cached tree, so `look` has to copy what it needs before
    // the mutex is released.
    return look(*n);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Registry

int Registry::getValue(Hive hive, std::wstring_view key, std::wstring_view name, RegValue& out)
{
    return inspect(hive, key, [&](Node& n) {
        RegValue* v = n.value(name);
        if (!v)
            return NotFound;
        // Copied out only on success; on an error the caller's value stays as it was.
        out = *v;
        return Ok;
    });
}

int Registry::openKey(Hive hive, std::wstring_view key)
{
    return inspect(hive, key, [](Node&) { return Ok; });
}

int Registry::listValues(Hive hive, std::wstring_view key, std::vector<std::wstring>& names)
{
    return inspect(hive, key, [&](Node& n) {
        // Cleared only once the key has been found, so after an error the list still has its
        // former content.
        names.clear();
        for (const auto& v : n.values)
            names.push_back(v.first);
        return Ok;
    });
}

int Registry::listSubkeys(Hive hive, std::wstring_view key, std::vector<std::wstring>& names)
{
    return inspect(hive, key, [&](Node& n) {
        names.clear();
        // Gives the stored spelling, but in the order of the folded names, unlike the values,
        // which come in creation order.
        for (const auto& c : n.children)
            names.push_back(c.second->name);
        return Ok;
    });
}

int Registry::createKey(Hive hive, std::wstring_view key)
{
    return mutate(hive, key, false, [](Node& root, const std::vector<std::wstring>& parts) {
        // An existing key needs no write, and an empty name finds the root and so succeeds as
        // well.
        if (findKey(&root, parts))
            return Change{Ok, false};
        Node* n = &root;
        for (const auto& p : parts)
            n = n->childOrNew(p);
        return Change{Ok, true};
    });
}

int Registry::setValue(Hive hive, std::wstring_view key, std::wstring_view name, const RegValue& value)
{
    // Checked before anything is touched: parseHive refuses such names, so writing one would make
    // the whole hive count as damaged.
    if (hasControl(name) || valueNameTooLong(name))
        return BadName;
    return mutate(hive, key, true, [&](Node& root, const std::vector<std::wstring>& parts) {
        // Missing keys on the way are created, so a value can be set without createKey.
        Node* n = &root;
        for (const auto& p : parts)
            n = n->childOrNew(p);
        RegValue* old = n->value(name);
        // Writing the same value again leaves the file alone. If the old value was found, the loop
        // above created no key either, so the tree is truly unchanged.
        if (old && *old == value)
            return Change{Ok, false};
        n->setValue(name, value);
        return Change{Ok, true};
    });
}

int Registry::deleteValue(Hive hive, std::wstring_view key, std::wstring_view name)
{
    return mutate(hive, key, true, [&](Node& root, const std::vector<std::wstring>& parts) {
        Node* n = findKey(&root, parts);
        if (!n)
            return Change{NotFound, false};
        if (!n->eraseValue(name))
            return Change{NotFound, false};
        return Change{Ok, true};
    });
}

int Registry::deleteKey(Hive hive, std::wstring_view key)
{
    return mutate(hive, key, false, [&](Node& root, const std::vector<std::wstring>& parts) {
        // The root of a hive cannot be deleted. The check also guards the last part, which is
        // taken away below.
        if (parts.empty())
            return Change{AccessDenied, false};
        std::vector<std::wstring> parentParts(parts.begin(), parts.end() - 1);
        Node* parent = findKey(&root, parentParts);
        // The parent owns its children, so erasing one entry removes the key with all its values
        // and subkeys.
        if (!parent || !parent->children.erase(foldCase(parts.back())))
            return Change{NotFound, false};
        return Change{Ok, true};
    });
}

// The path as it would be used now; a symbolic link is not followed and the file need not exist.
fs::path Registry::hiveFile(Hive hive)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    return folderFor(st, hive) / fileName(hive);
}

// Without a value the folder is again taken from the environment. The hooks and the permission to
// write the machine hive stay as they are.
void Registry::useFolder(std::optional<fs::path> folder)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    st.folder = std::move(folder);
    for (auto& c : st.hives)
        c = HiveCache{};
}

std::optional<fs::path> Registry::folderOverride()
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    return st.folder;
}

// Makes the next access parse the files again. A remembered write problem is lost with the caches,
// but problems already printed are not printed again.
void Registry::resetCaches()
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    for (auto& c : st.hives)
        c = HiveCache{};
}

// Reads the file first, so the answer fits its present state. A problem with reading goes before
// one with writing, and a write problem lasts until a write succeeds or the cache is dropped.
std::string Registry::problem(Hive hive)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    refresh(st, hive);
    const HiveCache& c = cacheOf(st, hive);
    return c.problem.empty() ? c.writeProblem : c.problem;
}

// Works on a tree of its own without the shared state or its lock, so no hive is touched. On
// failure `problem` starts with the line number, as in "3: ...", and `rewritten` is left alone.
bool Registry::parseHiveText(Hive hive, std::string_view text, std::string& rewritten, std::string& problem)
{
    Node root;
    ParseError err;
    if (!parseHive(text, hive, root, err)) {
        problem = std::to_string(err.line) + ": " + err.reason;
        return false;
    }
    rewritten = serialize(root, hive);
    return true;
}

void Registry::setMachineWritable(bool writable)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    st.machineWritable = writable;
}

namespace {

void setHook(Hive hive, std::wstring_view keyPrefix, bool keyLevel, int code)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    std::vector<std::wstring> parts;
    splitKey(keyPrefix, parts);
    for (auto& p : parts)
        p = foldCase(p);
    // Removes an equal hook first, so there is at most one for a hive, level and prefix; the code
    // Ok therefore just takes the hook away.
    std::erase_if(st.hooks, [&](const Hook& h) { return h.hive == hive && h.keyLevel == keyLevel && h.prefix == parts; });
    if (code != Registry::Ok)
        st.hooks.push_back(Hook{hive, std::move(parts), keyLevel, code});
}

} // namespace

// Covers the key, everything below it and their values, as mutate asks the hooks of keys for each
// change.
void Registry::setWriteProtected(Hive hive, std::wstring_view keyPrefix, bool isProtected)
{
    setHook(hive, keyPrefix, true, isProtected ? AccessDenied : Ok);
}

// Touches only setValue and deleteValue, which then return the given code before any file is
// opened.
void Registry::setValueWriteFailure(Hive hive, std::wstring_view keyPrefix, int code)
{
    setHook(hive, keyPrefix, false, code);
}

// Also takes back the permission to write the machine hive; the chosen folder and the caches stay.
void Registry::clearTestHooks()
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    st.hooks.clear();
    st.machineWritable = false;
}

} // namespace os
