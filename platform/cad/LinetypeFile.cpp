/*
 * Reads linetype definitions and shape sources, and turns the bytes of a shape into polylines.
 * Both parsers decode the bytes to text and walk its lines, but LinetypeFile keeps a damaged
 * definition as an entry with an error and goes on, while ShapeFile stops at the first error.
 * readLinetype copies one definition out of a file; resolveShapes fills in the numbers of the
 * shapes that a definition names. ShapeFile::strokes then runs a shape through StrokeBuilder,
 * which counts its work across nested shapes so that drawing always ends.
 */
#include "cad/LinetypeFile.h"

#include "os/Czech.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace cad {

namespace {

// ---------------------------------------------------------------- text helpers

// File bytes to text: BOM-marked UTF-8 or UTF-16LE, plain UTF-8, else code page 1250.
std::wstring decode(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return os::fromUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return os::fromUtf16Le(bytes.substr(2));
    std::wstring text = os::fromUtf8(bytes);
    // The text counts as UTF-8 only when it encodes back to the very same bytes. Plain ASCII
    // passes this test and would read the same in code page 1250.
    if (os::toUtf8(text) == bytes)
        return text;
    return os::fromCp1250(bytes);
}

std::vector<std::wstring> splitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so "a\n" gives "a" and an empty line, and an empty
    // text gives one empty line. The index of a line is thus its number less one.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool isWhiteSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring trim(std::wstring_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isWhiteSpace(s[b]))
        ++b;
    while (e > b && isWhiteSpace(s[e - 1]))
        --e;
    return std::wstring(s.substr(b, e - b));
}

std::string narrow(std::wstring_view s) { return os::toUtf8(s); }

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

// A number in the file's C form ("-.25", "1.", "+3", "1e-2"); none for anything else.
std::optional<double> parseNumber(std::wstring_view text) {
    std::string s;
    for (wchar_t c : trim(text)) {
        // Without this test the cast would cut a wide character down to some other one: U+0131
        // would turn into the digit 1.
        if (c > 0x7F)
            return std::nullopt;
        s.push_back(static_cast<char>(c));
    }
    // from_chars takes no leading plus. Only one is removed, so "+3" is read and "++3" is not.
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    if (s.empty())
        return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The end test refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
    // from_chars reads as numbers.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Splits at commas outside of quotes and (when nested is set) brackets. False when a
// quote or bracket is left open.
bool splitFields(std::wstring_view s, bool nested, std::vector<std::wstring>& out) {
    out.clear();
    std::wstring current;
    // Quotes and brackets stay in their field, so a caller can tell quoted text from a name. With
    // nested set, .5,["GAS",STANDARD,S=.1],-.2 gives three fields, the middle one whole; without
    // it the commas between the brackets split too.
    bool quoted = false;
    int depth = 0;
    for (wchar_t c : s) {
        if (c == L'"')
            quoted = !quoted;
        else if (!quoted && nested && c == L'[')
            ++depth;
        else if (!quoted && nested && c == L']') {
            if (--depth < 0)
                return false;
        } else if (!quoted && depth == 0 && c == L',') {
            out.push_back(trim(current));
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // The last field is added even when empty: "a," gives two fields and an empty string gives
    // one, so a caller may read out[0] after a true result.
    out.push_back(trim(current));
    return !quoted && depth == 0;
}

// ---------------------------------------------------------------- .lin parsing

bool isComment(const std::wstring& trimmed) { return !trimmed.empty() && trimmed[0] == L';'; }

// Reads one complex element "[...]" into the dash; an error text when it is wrong.
std::string readComplex(const std::wstring& token, LinetypeDash& dash) {
    // The caller has checked that the token starts with [ and ends with ], so it has at least two
    // characters and the length cannot wrap.
    const std::wstring inner = token.substr(1, token.size() - 2);
    std::vector<std::wstring> fields;
    if (!splitFields(inner, false, fields))
        return "unclosed quote in " + narrow(token);
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty())
        return "a shape or text element needs a name or text and a file or style: " + narrow(token);

    const std::wstring& first = fields[0];
    if (first.front() == L'"') {
        if (first.size() < 2 || first.back() != L'"')
            return "text not closed by a quote: " + narrow(token);
        dash.kind = LinetypeDash::Kind::Text;
        dash.text = first.substr(1, first.size() - 2);
        if (dash.text.empty())
            return "empty text in " + narrow(token);
        dash.textStyle = fields[1];
    } else {
        if (first.find(L'"') != std::wstring::npos)
            return "quote inside a shape name: " + narrow(token);
        dash.kind = LinetypeDash::Kind::Shape;
        dash.shapeName = first;
        dash.shapeFile = fields[1];
    }
    if (!dash.textStyle.empty() && dash.textStyle.front() == L'"')
        return "a text style name is not quoted: " + narrow(token);

    // Parameters may come in any order and a later one overwrites an earlier one. R, A and U share
    // one rotation, so the last of them also sets its kind.
    for (std::size_t i = 2; i < fields.size(); ++i) {
        const std::wstring& f = fields[i];
        const auto eq = f.find(L'=');
        if (eq == std::wstring::npos)
            return "parameter without '=': " + narrow(f);
        const std::wstring key = trim(f.substr(0, eq));
        std::wstring value = trim(f.substr(eq + 1));
        if (key.size() != 1)
            return "unknown parameter " + narrow(key);
        const wchar_t k = os::cz::toUpper(key[0]);
        if (k == L'R' || k == L'A' || k == L'U') {
            // A bare number is in degrees, and a last letter D, R or G names degrees, radians or
            // grads. R=45 and R=50G both give a quarter of pi, while in R=1R the first R is the
            // kind and the second the unit.
            double unit = kPi / 180.0;
            if (!value.empty()) {
                const wchar_t suffix = os::cz::toUpper(value.back());
                if (suffix == L'D' || suffix == L'R' || suffix == L'G') {
                    unit = suffix == L'D' ? kPi / 180.0 : suffix == L'R' ? 1.0 : kPi / 200.0;
                    value.pop_back();
                }
            }
            const auto v = parseNumber(value);
            if (!v)
                return "bad rotation " + narrow(f);
            dash.rotation = *v * unit;
            dash.rotationKind = k == L'R'   ? LinetypeDash::Rotation::Relative
                                : k == L'A' ? LinetypeDash::Rotation::Absolute
                                            : LinetypeDash::Rotation::Upright;
            continue;
        }
        const auto v = parseNumber(value);
        if (!v)
            return "bad number " + narrow(f);
        switch (k) {
        case L'S':
            dash.scale = *v;
            break;
        case L'X':
            dash.offset.x = *v;
            break;
        case L'Y':
            dash.offset.y = *v;
            break;
        default:
            return "unknown parameter " + narrow(key);
        }
    }
    return {};
}

// Reads the pattern "A,..." into the definition; an error text when it is wrong.
std::string readPattern(const std::wstring& pattern, LinetypeDefinition& def) {
    std::vector<std::wstring> fields;
    // Nested splitting keeps each bracketed element as one field.
    // A,.5,-.2,["GAS",STANDARD,S=.1],-.25 gives three dashes, and the text goes with the second,
    // -.2, the dash it follows.
    if (!splitFields(pattern, true, fields))
        return "unbalanced brackets or quotes in the pattern";
    if (fields.empty() || fields[0].size() != 1 || os::cz::toUpper(fields[0][0]) != L'A')
        return "the pattern line must start with the alignment \"A,\"";
    // "A," alone has just two fields and keeps its empty one, so it is reported below as empty
    // field 2.
    if (fields.size() > 2 && fields.back().empty())
        fields.pop_back(); // a trailing comma
    bool lastHasElement = false;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::wstring& f = fields[i];
        if (f.empty())
            return "empty field " + std::to_string(i + 1) + " in the pattern";
        if (f.front() == L'[') {
            if (f.back() != L']')
                return "text after a closing bracket: " + narrow(f);
            if (def.dashes.empty())
                return "a shape or text element must follow a dash length";
            if (lastHasElement)
                return "two shape or text elements on one dash";
            // A failed element can leave its dash half filled; LinetypeFile::parse drops all
            // dashes of a definition that has an error.
            if (auto error = readComplex(f, def.dashes.back()); !error.empty())
                return error;
            lastHasElement = true;
            continue;
        }
        const auto v = parseNumber(f);
        if (!v)
            return "bad dash length " + narrow(f);
        LinetypeDash dash;
        dash.length = *v;
        def.dashes.push_back(dash);
        // Each new length may again take one element; the flag refuses only a second one on the
        // same dash.
        lastHasElement = false;
    }
    if (def.dashes.empty())
        return "the pattern has no dash";
    return {};
}

std::string readBytes(const std::filesystem::path& path, LinetypeStatus& status) {
    // An empty result can mean an empty file or a failure, so callers go by status, which is set
    // on each way out.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        status = LinetypeStatus::FileNotFound;
        return {};
    }
    // Only a regular file is read: a folder opens for reading and reads as an empty file,
    // and a pipe or device in the file's place would block the read or never end.
    if (os::isFolder(path) || !std::filesystem::is_regular_file(path, ec)) {
        status = LinetypeStatus::ReadError;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // Inserting a buffer that yields no bytes sets the fail state of out, not of in. That is how
    // the test below tells an empty file from one that did not open.
    if (!in || !(out << in.rdbuf()) || in.bad()) {
        // An empty file leaves the stream failed without being unreadable.
        if (in && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0) {
            status = LinetypeStatus::Ok;
            return {};
        }
        status = LinetypeStatus::ReadError;
        return {};
    }
    status = LinetypeStatus::Ok;
    return out.str();
}

// "<path>: <what went wrong>" for a file that could not be read.
std::string fileProblem(const std::filesystem::path& path, LinetypeStatus status) {
    // ReadError covers a folder as well, so the folder is looked for again here to give the
    // clearer text.
    const bool folder = status == LinetypeStatus::ReadError && os::isFolder(path);
    return os::displayPath(path) + ": " + (folder ? "is a folder, not a file" : linetypeStatusText(status));
}

} // namespace

const char* linetypeStatusText(LinetypeStatus status) {
    switch (status) {
    case LinetypeStatus::Ok:
        return "ok";
    case LinetypeStatus::FileNotFound:
        return "file not found";
    case LinetypeStatus::ReadError:
        return "file cannot be read";
    case LinetypeStatus::NameNotFound:
        return "linetype not found in the file";
    case LinetypeStatus::Malformed:
        return "malformed definition";
    case LinetypeStatus::ShapeFileNotFound:
        return "shape file not found";
    case LinetypeStatus::ShapeNotFound:
        return "shape not found in the shape file";
    }
    // The switch has no default, so a compiler can warn of a status added without a text.
    return "unknown status";
}

bool sameSymbolName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    // Characters are compared one to one after folding to upper case, which is why names of
    // different length can be refused at once. Equal characters skip the folding.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && os::cz::toUpper(a[i]) != os::cz::toUpper(b[i]))
            return false;
    return true;
}

double LinetypeDefinition::patternLength() const {
    double sum = 0.0;
    // Gaps are negative lengths and count by their size: .5,-.25,0,-.25 is 1 long.
    for (const auto& d : dashes)
        sum += std::fabs(d.length);
    return sum;
}

bool LinetypeDefinition::hasShapes() const {
    for (const auto& d : dashes)
        if (d.kind == LinetypeDash::Kind::Shape)
            return true;
    return false;
}

bool LinetypeDefinition::hasTexts() const {
    for (const auto& d : dashes)
        if (d.kind == LinetypeDash::Kind::Text)
            return true;
    return false;
}

LinetypeStatus LinetypeFile::load(const std::filesystem::path& path) {
    path_ = path;
    // Entries go before the file is read, so a failed load leaves none from the file before. Ok
    // says only that the file was read; a damaged definition shows up later, through find.
    entries_.clear();
    LinetypeStatus status;
    const std::string bytes = readBytes(path, status);
    if (status == LinetypeStatus::Ok)
        parse(bytes);
    return status;
}

void LinetypeFile::parse(std::string_view bytes) {
    // Each header line yields one entry, good or bad. Pointers that find gave out earlier are no
    // longer valid after this.
    entries_.clear();
    const std::vector<std::wstring> lines = splitLines(decode(bytes));
    std::size_t i = 0;
    // Next line with content at or after i; lines.size() when none.
    auto nextContent = [&](std::size_t from) {
        while (from < lines.size()) {
            const std::wstring t = trim(lines[from]);
            if (!t.empty() && !isComment(t))
                return from;
            ++from;
        }
        return lines.size();
    };
    while ((i = nextContent(i)) < lines.size()) {
        const std::wstring header = trim(lines[i]);
        if (header[0] != L'*') {
            ++i; // a stray line outside any definition
            continue;
        }
        LinetypeEntry entry;
        entry.line = static_cast<int>(i) + 1;
        const auto comma = header.find(L',');
        // In "*DASHED,Dashed line" the comma is at 7, so six characters after the star are the
        // name. Later commas stay in the description.
        entry.definition.name = trim(header.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
        if (comma != std::wstring::npos)
            entry.definition.description = trim(header.substr(comma + 1));

        // Blank and comment lines may stand between the header and its pattern.
        std::size_t p = nextContent(i + 1);
        if (entry.definition.name.empty()) {
            entry.error = at(entry.line) + "a linetype header without a name";
        } else if (p == lines.size() || trim(lines[p])[0] == L'*') {
            entry.error = at(entry.line) + "linetype " + narrow(entry.definition.name) + " has no pattern line";
        } else {
            std::wstring pattern = trim(lines[p]);
            const int patternLine = static_cast<int>(p) + 1;
            // Continuation lines after a trailing comma.
            for (std::size_t q = nextContent(p + 1); pattern.back() == L',' && q < lines.size() &&
                                                     trim(lines[q])[0] != L'*';
                 q = nextContent(q + 1)) {
                // "A,.5," followed by "-.25" becomes "A,.5,-.25". p moves along to the last line
                // taken, so that the outer loop resumes behind it; a header ends the pattern even
                // after a comma.
                pattern += trim(lines[q]);
                p = q;
            }
            if (auto error = readPattern(pattern, entry.definition); !error.empty()) {
                entry.error = at(patternLine) + "linetype " + narrow(entry.definition.name) + ": " + error;
                // The entry keeps its name, so find can report it as malformed rather than
                // missing, but no half-read pattern is left in it.
                entry.definition.dashes.clear();
            }
            i = p;
        }
        entries_.push_back(std::move(entry));
        ++i;
        // This is the case of a header with no pattern line of its own, where p already stands on
        // the following header. A bad pattern never starts with a star, so it is not read again.
        if (!entries_.back().ok() && p < lines.size() && trim(lines[p])[0] == L'*')
            i = p; // the next header is read as its own definition
    }
}

std::vector<std::wstring> LinetypeFile::names() const {
    std::vector<std::wstring> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.definition.name);
    return out;
}

LinetypeLookup LinetypeFile::find(std::wstring_view name) const {
    LinetypeLookup result;
    // The first entry of a name wins, even when it is malformed and a later one is good. The
    // pointer in the result leads into entries_ and holds until the next load or parse.
    for (const auto& e : entries_) {
        if (!sameSymbolName(e.definition.name, name))
            continue;
        result.entry = &e;
        result.status = e.ok() ? LinetypeStatus::Ok : LinetypeStatus::Malformed;
        result.message = e.error;
        return result;
    }
    result.status = LinetypeStatus::NameNotFound;
    result.message = "linetype " + narrow(name) + " is not defined in " +
                     (path_.empty() ? std::string("the file") : os::displayPath(path_));
    return result;
}

LinetypeReadResult readLinetype(const std::filesystem::path& linFile, std::wstring_view name) {
    LinetypeReadResult result;
    LinetypeFile file;
    result.status = file.load(linFile);
    if (result.status != LinetypeStatus::Ok) {
        result.message = fileProblem(linFile, result.status);
        return result;
    }
    const LinetypeLookup found = file.find(name);
    result.status = found.status;
    result.message = found.message;
    // The definition is copied because the entry belongs to file, which ends with this function.
    // For any other status it stays as constructed.
    if (found.status == LinetypeStatus::Ok)
        result.definition = found.entry->definition;
    return result;
}

// ---------------------------------------------------------------- shape files

namespace {

// A shape byte: decimal, or hexadecimal with a leading 0; an optional minus sign.
std::optional<int> parseShapeByte(std::wstring_view text) {
    std::string s = narrow(trim(text));
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    // One sign only: from_chars would take a second "-", and negating its INT_MIN overflows.
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return std::nullopt;
    // "10" is ten, "010" is sixteen and "-0A" is minus ten. A lone "0" stays decimal, though its
    // value is the same either way.
    int base = 10;
    if (s.size() > 1 && s[0] == '0')
        base = 16;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace

LinetypeStatus ShapeFile::load(const std::filesystem::path& path) {
    path_ = path;
    shapes_.clear();
    byNumber_.clear();
    message_.clear();
    LinetypeStatus status;
    const std::string bytes = readBytes(path, status);
    if (status != LinetypeStatus::Ok) {
        message_ = fileProblem(path, status);
        return status;
    }
    return parse(bytes);
}

LinetypeStatus ShapeFile::parse(std::string_view bytes) {
    shapes_.clear();
    byNumber_.clear();
    message_.clear();
    // A compiled file starts with readable text too; its control bytes give it away
    // (UTF-16 text, which has zero bytes, announces itself by its mark).
    const bool utf16 = bytes.starts_with("\xFF\xFE");
    for (const char c : bytes.substr(0, 4096))
        if ((c == 0 && !utf16) || c == 0x1A) {
            message_ = "not a shape source file (compiled shape files are not read)";
            return LinetypeStatus::Malformed;
        }
    const std::vector<std::wstring> lines = splitLines(decode(bytes));
    ShapeDefinition* current = nullptr;
    int declared = 0;
    int headerLine = 0;
    // A shape's bytes are complete only when the next header or the end of the file is reached, so
    // this runs at both. "*5,3,TICK" followed by "020,02C,0" passes: three bytes, the last of them
    // 0.
    auto finish = [&]() -> bool {
        if (!current)
            return true;
        if (static_cast<int>(current->bytes.size()) != declared || current->bytes.empty() ||
            current->bytes.back() != 0) {
            message_ = at(headerLine) + "shape " + std::to_string(current->number) + " declares " +
                       std::to_string(declared) + " bytes ending in 0 but has " +
                       std::to_string(current->bytes.size());
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::wstring line = lines[i];
        // Here a semicolon starts a comment anywhere in a line, headers included, while the
        // linetype parser skips only whole comment lines.
        if (const auto semi = line.find(L';'); semi != std::wstring::npos)
            line.erase(semi);
        line = trim(line);
        if (line.empty())
            continue;
        const int lineNo = static_cast<int>(i) + 1;
        if (line[0] == L'*') {
            if (!finish())
                return LinetypeStatus::Malformed;
            std::vector<std::wstring> fields;
            splitFields(line.substr(1), false, fields);
            if (fields.size() < 3) {
                message_ = at(lineNo) + "a shape header is \"*number,bytes,NAME\"";
                return LinetypeStatus::Malformed;
            }
            // The leading-zero rule holds for header numbers too, so "*041" is shape 65. The byte
            // count includes the ending 0 and so is at least 1.
            const auto number = parseShapeByte(fields[0]);
            const auto count = parseShapeByte(fields[1]);
            if (!number || *number < 0 || *number > 65535 || !count || *count < 1 || *count > 2000) {
                message_ = at(lineNo) + "bad shape number or byte count";
                return LinetypeStatus::Malformed;
            }
            // Commas in a name have split it, so the rest is joined again: "*5,3,A,B" is named
            // "A,B", without any blanks that stood around the comma.
            std::wstring name = fields[2];
            for (std::size_t f = 3; f < fields.size(); ++f)
                name += L"," + fields[f];
            shapes_.push_back({*number, name, {}});
            byNumber_.emplace(*number, shapes_.size() - 1);   // the first of a number wins
            // push_back may have moved the shapes, so the pointer is taken anew. The shape before
            // was already checked by finish().
            current = &shapes_.back();
            declared = *count;
            headerLine = lineNo;
            continue;
        }
        if (!current) {
            message_ = at(lineNo) + "shape bytes before the first header";
            return LinetypeStatus::Malformed;
        }
        // Parentheses only group bytes for the reader: "8,(3,-2),0" is the same as "8,3,-2,0".
        std::wstring plain;
        for (wchar_t c : line)
            if (c != L'(' && c != L')')
                plain.push_back(c);
        std::vector<std::wstring> tokens;
        splitFields(plain, false, tokens);
        if (!tokens.empty() && tokens.back().empty())
            tokens.pop_back(); // a line ending in a comma
        for (const auto& t : tokens) {
            const auto b = parseShapeByte(t);
            // A byte may be written signed or unsigned, so -2 and 254 are both accepted;
            // StrokeBuilder gives them one meaning where it reads them.
            if (!b || *b < -128 || *b > 255) {
                message_ = at(lineNo) + "bad shape byte \"" + narrow(t) + "\"";
                return LinetypeStatus::Malformed;
            }
            current->bytes.push_back(*b);
        }
    }
    if (!finish())
        return LinetypeStatus::Malformed;
    if (shapes_.empty()) {
        message_ = "no shape definitions";
        return LinetypeStatus::Malformed;
    }
    return LinetypeStatus::Ok;
}

const ShapeDefinition* ShapeFile::find(std::wstring_view name) const {
    for (const auto& s : shapes_)
        if (sameSymbolName(s.name, name))
            return &s;
    return nullptr;
}

const ShapeDefinition* ShapeFile::find(int number) const {
    // The map holds indexes rather than pointers, so it stays right when shapes_ grows or the
    // whole ShapeFile is moved, as resolveShapes does.
    const auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : &shapes_[it->second];
}

namespace {

// One pen goes by reference through a shape and its sub-shapes, so position, pen state, scale and
// stack left by a sub-shape carry on in its caller. The stack keeps positions only, not the scale.
struct Pen {
    Point2d pos;
    bool down = true;
    double scale = 1.0;
    std::vector<Point2d> stack;
};

// Thrown inside the expansion when a shape goes past the limits; strokes() reports it.
struct ExpansionLimit {
    std::string why;
};

// Adds one polyline to out_ for each unbroken run with the pen down; open_ tells whether the last
// one may still be extended. A limit thrown leaves calls_ as it stood, so a builder serves a
// single drawing.
class StrokeBuilder {
public:
    StrokeBuilder(const ShapeFile& file, std::vector<std::vector<Point2d>>& out) : file_(file), out_(out) {}

    void run(const ShapeDefinition& shape, Pen& pen) {
        // A shape may be used many times in turn, but not while it is still being drawn itself,
        // since that would never end.
        if (std::find(calls_.begin(), calls_.end(), &shape) != calls_.end())
            throw ExpansionLimit{"shape " + std::to_string(calls_.front()->number) + " calls shape " +
                                 std::to_string(shape.number) + " again through its sub-shapes"};
        // The outermost shape is not a level: the chain may hold it and MaxSubshapeDepth
        // sub-shapes below it.
        if (calls_.size() > ShapeFile::MaxSubshapeDepth)
            throw ExpansionLimit{"shape " + std::to_string(calls_.front()->number) + " nests sub-shapes deeper than " +
                                 std::to_string(ShapeFile::MaxSubshapeDepth) + " levels"};
        calls_.push_back(&shape);
        runBytes(shape, pen);
        calls_.pop_back();
    }

private:
    // One unit of work: a command carried out or a point drawn.
    void spend() {
        // The depth limit alone does not bound the work: ten levels that each call the next one
        // twice run the innermost shape 1024 times. work_ is one count for the whole drawing,
        // sub-shapes included.
        if (++work_ > ShapeFile::MaxExpansionWork)
            throw ExpansionLimit{"shape " + std::to_string(calls_.front()->number) + " takes more than " +
                                 std::to_string(ShapeFile::MaxExpansionWork) + " steps to draw"};
    }

    void runBytes(const ShapeDefinition& shape, Pen& pen) {
        const std::vector<int>& b = shape.bytes;
        std::size_t i = 0;
        bool skipNext = false;
        // Reading past the end gives 0, so a command cut short is completed with zeros.
        auto byte = [&]() -> int { return i < b.size() ? b[i++] : 0; };
        auto sbyte = [&]() -> int {
            const int v = byte();
            // 254 becomes -2, and a byte written as -2 stays as it is.
            return v > 127 ? v - 256 : v;
        };
        while (i < b.size()) {
            // What a skipped command must not change: the strokes so far and the pen.
            const std::size_t mark = out_.size();
            const std::size_t lastSize = out_.empty() ? 0 : out_.back().size();
            const bool wasOpen = open_;
            const Pen saved = pen;
            const bool skipping = skipNext;
            skipNext = false;
            spend();
            const int code = byte();
            switch (code) {
            case 0:
                return;
            case 1:
                pen.down = true;
                break;
            case 2:
                pen.down = false;
                break;
            case 3:
                // The scale is cumulative and outlives the shape: after 3,2 has halved it, 4,2 is
                // needed to bring it back before the caller goes on. A divisor of 0 is ignored.
                if (const int d = byte(); d != 0)
                    pen.scale /= d;
                break;
            case 4:
                pen.scale *= byte();
                break;
            case 5:
                // Four positions are held at most. A further push is ignored, and a pop from an
                // empty stack leaves the pen in place.
                if (pen.stack.size() < 4)
                    pen.stack.push_back(pen.pos);
                break;
            case 6:
                if (!pen.stack.empty()) {
                    pen.pos = pen.stack.back();
                    pen.stack.pop_back();
                    // The pen has jumped without drawing, so the next line must start a new
                    // polyline or it would be joined to the old one.
                    breakStroke();
                }
                break;
            case 7: {
                // A sub-shape is named by one byte, so only shapes 0 to 255 can be called. A
                // number the file does not define draws nothing.
                const int n = byte() & 0xFF;
                if (const ShapeDefinition* sub = file_.find(n))
                    run(*sub, pen);
                break;
            }
            case 8: {
                // The two bytes are read in statements of their own, because function arguments
                // may be evaluated in any order and could swap x and y.
                const int dx = sbyte();
                const int dy = sbyte();
                move(pen, Vector2d(dx, dy));
                break;
            }
            case 9:
                for (;;) {
                    const int dx = sbyte();
                    const int dy = sbyte();
                    // The pair 0,0 ends the list. Running out of bytes ends it as well, so a list
                    // that is never closed does not loop for ever.
                    if ((dx == 0 && dy == 0) || i >= b.size())
                        break;
                    move(pen, Vector2d(dx, dy));
                }
                break;
            case 10: {
                const double r = byte() * pen.scale;
                const int sc = sbyte();
                // Bits 4 to 6 give the starting octant and the low three bits the number of
                // octants, 0 standing for a full circle. 18 (hex 12) runs from 45 to 135 degrees;
                // -18 runs from 45 clockwise to -45.
                const int s = (std::abs(sc) >> 4) & 7;
                int c = std::abs(sc) & 7;
                if (c == 0)
                    c = 8;
                const double dir = sc < 0 ? -1.0 : 1.0;
                arcByAngles(pen, r, s * kPi / 4, s * kPi / 4 + dir * c * kPi / 4);
                break;
            }
            case 11: {
                // Declarators are evaluated from left to right, so the bytes are taken in this
                // order.
                const int so = byte(), eo = byte(), rh = byte(), rl = byte();
                const int sc = sbyte();
                const double r = (rh * 256 + rl) * pen.scale;
                const int s = (std::abs(sc) >> 4) & 7;
                int c = std::abs(sc) & 7;
                if (c == 0)
                    c = 8;
                const double dir = sc < 0 ? -1.0 : 1.0;
                const double oct = kPi / 4;
                const double a0 = s * oct + dir * so * oct / 256;
                // The offsets are 256ths of an octant, and the end offset counts from the start of
                // the last octant. With so 64, eo 128 and sc 18 the arc runs from 45 + 11.25 =
                // 56.25 to 90 + 22.5 = 112.5 degrees; with eo 0 it ends at 135.
                const double a1 = eo != 0 ? (s + dir * (c - 1)) * oct + dir * eo * oct / 256 : (s + dir * c) * oct;
                arcByAngles(pen, r, a0, a1);
                break;
            }
            case 12: {
                const int dx = sbyte(), dy = sbyte(), bulge = sbyte();
                // A bulge byte of 127 gives 1, a half circle; a negative one bends the arc
                // clockwise.
                bulgeArc(pen, Vector2d(dx, dy), bulge / 127.0);
                break;
            }
            case 13:
                for (;;) {
                    const int dx = sbyte();
                    const int dy = sbyte();
                    if ((dx == 0 && dy == 0) || i >= b.size())
                        break;
                    // The bulge is read only after the end test, as the closing 0,0 has none.
                    bulgeArc(pen, Vector2d(dx, dy), sbyte() / 127.0);
                }
                break;
            case 14:
                skipNext = true; // the next command serves vertical text only
                break;
            default: {
                static const double dirs[16][2] = {{1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},  {0, 1},  {-0.5, 1},
                                                   {-1, 1}, {-1, 0.5},  {-1, 0},  {-1, -0.5}, {-1, -1}, {-0.5, -1},
                                                   {0, -1}, {0.5, -1},  {1, -1},  {1, -0.5}};
                // The high four bits are a length and the low four a direction. Hex 2C moves by
                // (0, -2). Slanted directions are not unit vectors, the length counting along the
                // longer axis: hex 21 moves by (2, 1).
                const int v = code & 0xFF;
                const int len = v >> 4;
                const double* d = dirs[v & 15];
                move(pen, Vector2d(d[0] * len, d[1] * len));
                break;
            }
            }
            // A skipped command is carried out and then undone, which consumes just the bytes that
            // belong to it, whatever its length. Polylines it added are dropped, and the one
            // before is cut to its old size in case it was extended. The work it took still
            // counts.
            if (skipping) {
                pen = saved;
                out_.resize(mark);
                if (mark > 0)
                    out_.back().resize(lastSize);
                open_ = wasOpen;
            }
        }
    }

    void breakStroke() { open_ = false; }

    void lineTo(Pen& pen, const Point2d& to) {
        spend();
        // The start point is stored only when a polyline begins, so a move with the pen up leaves
        // no polyline of a single point.
        if (pen.down) {
            if (!open_) {
                out_.push_back({pen.pos});
                open_ = true;
            }
            out_.back().push_back(to);
        } else {
            open_ = false;
        }
        pen.pos = to;
    }

    void move(Pen& pen, const Vector2d& d) { lineTo(pen, pen.pos + d * pen.scale); }

    void arcByAngles(Pen& pen, double r, double a0, double a1) {
        // The pen stands on the arc at angle a0, which with the radius fixes the centre.
        const Point2d centre = pen.pos - Vector2d(std::cos(a0), std::sin(a0)) * r;
        // Chords of at most a 32nd of a turn; angles that are no numbers (a scale grown to
        // infinity) draw two chords rather than convert a NaN to an integer.
        const double chords = std::ceil(std::fabs(a1 - a0) / (kPi / 16));
        // A quarter turn takes 8 chords. A NaN fails both comparisons and so falls to 2.
        const int steps = chords > 2.0 && chords < 1024.0 ? static_cast<int>(chords) : 2;
        for (int k = 1; k <= steps; ++k) {
            // Each angle is worked out from a0 rather than added up, so rounding does not build up
            // over the chords.
            const double a = a0 + (a1 - a0) * k / steps;
            lineTo(pen, centre + Vector2d(std::cos(a), std::sin(a)) * r);
        }
    }

    void bulgeArc(Pen& pen, const Vector2d& d, double bulge) {
        const Vector2d chord = d * pen.scale;
        // A chord of no length would be divided by below, and a bulge of 0 has no finite radius;
        // both are drawn as a straight move.
        if (bulge == 0.0 || chord.length() == 0.0) {
            lineTo(pen, pen.pos + chord);
            return;
        }
        const double sweep = 4.0 * std::atan(bulge); // positive: counter-clockwise
        const double len = chord.length();
        // A bulge is the tangent of a quarter of the sweep. A chord of 2 with bulge 1 gives a
        // sweep of pi, radius 1 and h 0, so the centre is the middle of the chord.
        const double r = len / (2.0 * std::sin(std::fabs(sweep) / 2.0));
        const Point2d mid = pen.pos + chord * 0.5;
        // Near a half turn the difference is almost 0 and rounding may take it below, where sqrt
        // would give a NaN.
        const double h = std::sqrt(std::max(0.0, r * r - len * len / 4.0));
        const Vector2d left = chord.perpendicular() / len;
        // Centre lies left of the chord for a counter-clockwise arc under a half turn.
        const double side = (sweep > 0) == (std::fabs(sweep) < kPi) ? 1.0 : -1.0;
        const Point2d centre = mid + left * (h * side);
        const double a0 = (pen.pos - centre).angle();
        // arcByAngles finds the same centre again from the pen position, a0 and r, so only the
        // angles need passing on.
        arcByAngles(pen, r, a0, a0 + sweep);
    }

    const ShapeFile& file_;
    std::vector<std::vector<Point2d>>& out_;
    bool open_ = false;
    std::vector<const ShapeDefinition*> calls_;   // the shapes being drawn, outermost first
    std::size_t work_ = 0;
};

} // namespace

std::vector<std::vector<Point2d>> ShapeFile::strokes(int number, std::string* error) const {
    std::vector<std::vector<Point2d>> out;
    if (error)
        error->clear();
    // An unknown number gives no strokes and no error text; only a shape that goes past a limit
    // sets the text.
    if (const ShapeDefinition* s = find(number)) {
        Pen pen;
        try {
            StrokeBuilder(*this, out).run(*s, pen);
        } catch (const ExpansionLimit& limit) {
            // Strokes drawn before the limit was met are thrown away, so a caller never gets part
            // of a shape.
            out.clear();
            if (error)
                *error = (path_.empty() ? std::string() : os::displayPath(path_) + ": ") + limit.why;
        }
    }
    return out;
}

std::optional<std::filesystem::path> locateShapeFile(std::wstring_view reference,
                                                     const std::vector<std::filesystem::path>& folders) {
    const std::string ref = narrow(trim(reference));
    if (ref.empty())
        return std::nullopt;
    // Both kinds of slash separate folders, as a reference may come from another system.
    const auto cut = ref.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? ref : ref.substr(cut + 1);
    const auto dot = base.rfind('.');
    const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);

    std::vector<std::filesystem::path> where;
    if (cut != std::string::npos) {
        const std::filesystem::path own = os::pathFromUtf8(ref.substr(0, cut));
        // Only an absolute folder in the reference is searched, ahead of the given ones. From
        // "sub/signs.shx" just the name is used, and the extension is replaced by .shp and .shx in
        // turn.
        if (own.is_absolute())
            where.push_back(own);
    }
    where.insert(where.end(), folders.begin(), folders.end());

    const std::wstring wantShp = os::fromUtf8(stem + ".shp");
    const std::wstring wantShx = os::fromUtf8(stem + ".shx");
    for (const auto& folder : where) {
        std::error_code ec;
        std::optional<std::filesystem::path> shp, shx;
        // The folder is listed rather than asked for one name, so that names match in any letter
        // case on file systems that tell cases apart. A folder that cannot be opened lists nothing
        // and is passed over.
        for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
            if (!item.is_regular_file(ec))
                continue;
            const std::wstring name = os::fileNameOf(item.path());
            if (!shp && sameSymbolName(name, wantShp))
                shp = item.path();
            else if (!shx && sameSymbolName(name, wantShx))
                shx = item.path();
        }
        // Within a folder the .shp wins. A .shx is taken only when it loads as shape source, since
        // compiled files are not read. An earlier folder's usable .shx still comes before a later
        // folder's .shp.
        if (shp)
            return shp;
        if (shx) {
            ShapeFile probe;
            if (probe.load(*shx) == LinetypeStatus::Ok)
                return shx;
        }
    }
    return std::nullopt;
}

LinetypeStatus resolveShapes(LinetypeDefinition& definition, const std::vector<std::filesystem::path>& folders,
                             std::string* message) {
    auto fail = [&](LinetypeStatus status, const std::string& text) {
        if (message)
            *message = text;
        return status;
    };
    // Files loaded in this call, so that dashes sharing one shape file parse it once.
    std::vector<std::pair<std::filesystem::path, ShapeFile>> loaded;
    for (auto& dash : definition.dashes) {
        if (dash.kind != LinetypeDash::Kind::Shape)
            continue;
        const auto path = locateShapeFile(dash.shapeFile, folders);
        if (!path)
            return fail(LinetypeStatus::ShapeFileNotFound,
                        "linetype " + narrow(definition.name) + ": shape file " + narrow(dash.shapeFile) + " not found");
        const ShapeFile* file = nullptr;
        for (const auto& [p, f] : loaded)
            if (p == *path)
                file = &f;
        if (!file) {
            ShapeFile f;
            if (const LinetypeStatus s = f.load(*path); s != LinetypeStatus::Ok)
                return fail(s, f.message());
            loaded.emplace_back(*path, std::move(f));
            // The pointer serves only this dash: the next emplace_back may move the files, so each
            // dash looks its file up again.
            file = &loaded.back().second;
        }
        // Number 0 is a font file's description, not a shape.
        const ShapeDefinition* shape = file->find(dash.shapeName);
        if (!shape || shape->number == 0)
            return fail(LinetypeStatus::ShapeNotFound, "linetype " + narrow(definition.name) + ": shape " +
                                                           narrow(dash.shapeName) + " not in " + os::displayPath(*path));
        // Numbers are written as they are found, so after a failure the dashes before the failing
        // one already have theirs.
        dash.shapeNumber = shape->number;
    }
    if (message)
        message->clear();
    return LinetypeStatus::Ok;
}

} // namespace cad
