// Group-code level reading and writing of the drawing format (internal to the cad
// library; objects use it to write and read their own fields).
#pragma once

#include "cad/DxfContent.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "cad/PackedText.h"
#include "cad/SymbolTables.h"
#include "cad/Values.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cad {

class Database;
class Color;
class Entity;

// Writes group codes and values, one per line, as text (UTF-8).
class DxfOut {
public:
    // With a sink, the text goes there in pieces (see flushIfLarge); else it stays in
    // buffer().
    explicit DxfOut(const Database* db, std::ostream* sink = nullptr) : db_(db), sink_(sink) {}

    // Hands the buffered text to the sink once it has grown past a megabyte.
    void flushIfLarge()
    {
        if (sink_ && used_ > (std::size_t(1) << 20))
            flush();
    }
    void flush();
    // Text another writer of the same file formatted, added as it stands.
    void append(std::string_view formatted);
    // Starts over with this buffer as the room to write in (its bytes are written over):
    // a buffer taken before is used again instead of a new one grown.
    void adopt(std::string buffer);

    void text(int code, std::string_view utf8);
    void text(int code, std::wstring_view text);
    void text(int code, const PackedText& text);
    // A value written exactly as a file gave it (already in the file's encoding).
    void raw(int code, std::string_view value);
    void integer(int code, long long value);
    void real(int code, double value);
    void point(int code, const Point3d& p);  // code, code + 10, code + 20
    void point(int code, const Vector3d& v) { point(code, Point3d(v.x, v.y, v.z)); }
    void point2d(int code, const Point2d& p);
    void handle(int code, Handle h);
    // The handle of an id; 0 for null and for what the file does not hold.
    void reference(int code, ObjectId id);
    // Whether the file holds the object: with the content of a whole file set, what it
    // holds; else any live object.
    bool holds(ObjectId id) const;
    // What the whole file holds (set by the drawing writer; null for records written alone).
    void setContent(const DxfContent* content) { content_ = content; }
    const DxfContent* content() const { return content_; }
    // The name of the table record an id names ("" for null).
    void recordName(int code, ObjectId id);
    // Colour of an entity or layer (62 index, 420 true colour).
    void color(const Color& c, bool layerStyle = false);

    const Database* database() const { return db_; }
    // The text written and not yet handed to the sink.
    std::string_view buffer() const { return std::string_view(buf_.data(), used_); }
    // The same, taken out: the buffer is empty afterwards.
    std::string take();
    // Where the text ends now, and going back there (what was written after is dropped).
    std::size_t mark() const { return used_; }
    void backTo(std::size_t mark) { used_ = std::min(used_, mark); }

private:
    // Room for n more bytes at the end of the text; what is written there counts once
    // `commit` is given its end.
    char* room(std::size_t n)
    {
        if (buf_.size() - used_ < n)
            grow(n);
        return buf_.data() + used_;
    }
    void commit(const char* end) { used_ = std::size_t(end - buf_.data()); }
    void grow(std::size_t n);
    void code(int c);
    const Database* db_;
    std::ostream* sink_;
    const DxfContent* content_ = nullptr;
    mutable DxfContent::BlockMemo holdsMemo_;
    // The text is buf_[0, used_); the rest of buf_ is room already made.
    std::string buf_;
    std::size_t used_ = 0;
    // Names of the few records entities name over and over (layers, styles, blocks).
    struct NameCacheEntry {
        ObjectId id;
        std::string utf8;
    };
    NameCacheEntry nameCache_[8];
    unsigned nameCacheNext_ = 0;
};

// How the drawing writer spreads the entities of a large drawing over threads (tests set
// small chunks and several workers to drive that path with small drawings).
struct DxfWriteThreading {
    // 0: one a processor the process may run on but the writing thread's, at least two and
    // at most 8 (none on a single processor); below 2: none
    unsigned workers = 0;
    std::size_t chunkEntities = 2048;  // entities a worker formats at a time
    // Called by a worker before it formats a chunk (tests make it throw).
    void (*beforeChunk)(std::size_t chunk) = nullptr;
};
DxfWriteThreading& dxfWriteThreading();
// Tests: drops the handles of an entity's end of sequence and vertices, the state the
// writer hands handles out for.
void forgetSubHandlesForTests(Entity& e);

struct DxfTag {
    int code;
    std::string_view value;
    std::size_t line = 0;  // line of the value in the file (0 when not known)
};

// Reads the group-code and value pairs of a file's text. Takes in its stride what other
// programs write: a byte-order mark, LF, CR LF (also CR CR LF) or CR line ends, a last
// line without a line end, blanks around the group code, blank lines at the end, and
// comments (999), which it skips.
//
// Reads either a whole text in memory or a stream in pieces. From a stream, the values of
// the tags read stay valid back to the mark set by keepFrom (so a record's tags live while
// the record is read); the text before it is let go as reading goes on.
class DxfTagReader {
public:
    explicit DxfTagReader(std::string_view text);
    // Reads the stream from where it stands, in pieces of about chunkBytes.
    explicit DxfTagReader(std::istream& stream, std::size_t chunkBytes = std::size_t(1) << 20);
    ~DxfTagReader();
    DxfTagReader(const DxfTagReader&) = delete;
    DxfTagReader& operator=(const DxfTagReader&) = delete;

    // The next tag; false at the end of the text, after "0 EOF", or at a malformed pair
    // (then bad() is true).
    bool next(DxfTag& tag);
    // The tags up to the next one of code 0, appended to `tags`; that one goes to `zero`.
    // False when the text ends first or a pair is malformed (as next()).
    bool readUpToZero(std::vector<DxfTag>& tags, DxfTag& zero);
    bool bad() const { return bad_; }
    // The line of the last group code read (1-based).
    std::size_t line() const { return line_; }
    // What was wrong, for a bad pair.
    const std::string& error() const { return error_; }
    // Values from this point of the text on (a value of a tag read) stay valid; null: none
    // read so far is needed any more.
    void keepFrom(const char* from);
    // Whether the stream failed to give its bytes (not its end).
    bool readFailed() const { return readFailed_; }

private:
    struct Chunk;
    class ReadAhead;
    bool readLine(std::string_view& line);
    // A code and its value as most files give them (blanks, digits, LF or CR LF, a value
    // ending in this piece) in one pass; false, with nothing read, for anything else.
    bool readPairAsUsual(int& code, std::string_view& value);
    bool nextTag(DxfTag& tag);
    bool restIsBlank();
    // A new piece after the current one, starting with the unread rest of the current one;
    // false when the stream has nothing more.
    bool refill();
    std::size_t readStream(char* to, std::size_t n);
    // The next piece the reading thread read (or, without one, this thread); false at the
    // stream's end.
    bool nextPiece(Chunk& piece);
    // A piece let go: the reading thread fills it again.
    void recycle(Chunk&& piece);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lineNo_ = 0;
    std::size_t line_ = 0;
    char separator_ = '\n';
    bool bad_ = false;
    bool done_ = false;
    std::string error_;
    // Streaming: the pieces that still hold kept values, the current one last.
    std::istream* stream_ = nullptr;
    std::size_t chunkBytes_ = 0;
    bool streamEnded_ = false;
    bool readFailed_ = false;
    const char* keep_ = nullptr;
    std::vector<Chunk> chunks_;
    std::vector<Chunk> spare_;
    // Reads the stream's next pieces while these are parsed (null for a text, a stream
    // that fitted in the first piece, or when no thread could be had).
    std::unique_ptr<ReadAhead> ahead_;
};

// What a record reader throws for a value or a structure it cannot take (a malformed
// number, a count the record cannot hold). The drawing reader turns it into a status
// and a message; it never leaves the library.
class DxfReadError : public std::runtime_error {
public:
    DxfReadError(std::size_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
    std::size_t line() const { return line_; }
    // The message with its line ("... at line 12").
    std::string describe() const;

private:
    std::size_t line_;
};

// Handles above this are refused, so handing out new ones can never wrap to 0.
inline constexpr Handle kMaxFileHandle = (Handle(1) << 62) - 1;

// Splits a file's text into tags; false when the text is not group-code pairs.
bool splitDxfTags(std::string_view text, std::vector<DxfTag>& tags, std::string* error);

// The tags of one record (after its "0 NAME" tag, xdata excluded), with typed reads.
// Translation of the handles of a file into ids of the database that reads it (used when
// records of one database are copied into another).
using HandleMap = std::unordered_map<Handle, ObjectId>;

class DxfRecord {
public:
    DxfRecord(Database* db, const DxfTag* begin, const DxfTag* end, const HandleMap* map = nullptr)
        : db_(db), begin_(begin), end_(end), map_(map)
    {
        for (const DxfTag* t = begin; t < end; ++t)
            codes_ |= codeBit(t->code);
    }

    const DxfTag* begin() const { return begin_; }
    const DxfTag* end() const { return end_; }
    std::size_t size() const { return std::size_t(end_ - begin_); }
    Database* database() const { return db_; }
    const HandleMap* handleMap() const { return map_; }
    // The id a handle of the file stands for (null for 0 or, with a map, an unmapped one).
    ObjectId resolve(Handle handle) const;

    // First tag of the code at or after from (null when none).
    const DxfTag* find(int code, const DxfTag* from = nullptr) const;
    bool has(int code) const { return find(code) != nullptr; }
    // The tags after "100 subclass" up to the next 100 (empty record when missing). A
    // record without any subclass marker (the older form of the format) is all one
    // subclass: the whole record.
    DxfRecord subclass(std::string_view name) const;

    // Typed reads of the first tag of a code. A value that does not parse, or does not fit
    // the type asked for, throws DxfReadError naming its line.
    std::wstring text(int code, std::wstring_view fallback = {}) const;
    // The same into a narrow text (empty when missing), without a wide text made for a
    // value that is plain UTF-8.
    void text(int code, PackedText& into) const;
    std::string utf8(int code) const;
    template <class T = long long>
    T integer(int code, std::type_identity_t<T> fallback = T()) const
    {
        const DxfTag* t = find(code);
        return t ? toInteger<T>(*t) : fallback;
    }
    double real(int code, double fallback = 0.0) const;
    Point3d point(int code, const Point3d& fallback = Point3d()) const;
    Vector3d vector(int code, const Vector3d& fallback) const;
    // The id a reference group stands for (its first tag of the code). A value that is no
    // handle is a damaged reference, not a damaged drawing (some programs write a name
    // there): it stands for none.
    ObjectId reference(int code) const;
    ObjectId referenceAt(const DxfTag& tag) const;
    // Record by name in one of the database's tables (null when missing).
    ObjectId layerByName(int code) const;
    ObjectId linetypeByName(int code) const;
    ObjectId textStyleByName(int code) const;
    ObjectId dimStyleByName(int code) const;
    ObjectId blockByName(int code) const;
    Color color() const;

    static std::wstring decodeText(std::string_view value);
    // Strict reads: blanks around the value, an optional sign and decimal digits for an
    // integer; a finite number for a real; hexadecimal digits up to kMaxFileHandle for a
    // handle. Anything else throws DxfReadError.
    template <class T = long long>
    static T toInteger(const DxfTag& tag)
    {
        long long v = parseInteger(tag);
        if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max()))
            throwOutOfRange(tag);
        return static_cast<T>(v);
    }
    static double toReal(const DxfTag& tag);
    static Handle toHandle(const DxfTag& tag);
    // The same without throwing: false for a value that is not a handle.
    static bool parseHandle(std::string_view value, Handle& handle);
    // Count of items that follow in the record, at most limit (the tags left), else a
    // read error.
    static std::size_t toCount(const DxfTag& tag, std::size_t limit);
    // The point whose x is at tag t (y and z follow when present).
    static Point3d pointAt(const DxfTag* t, const DxfTag* end);
    // The tag after the point whose x is at t.
    static const DxfTag* afterPoint(const DxfTag* t, const DxfTag* end);

private:
    static long long parseInteger(const DxfTag& tag);
    [[noreturn]] static void throwOutOfRange(const DxfTag& tag);
    static std::uint64_t codeBit(int code) { return std::uint64_t(1) << (static_cast<unsigned>(code) & 63); }

    Database* db_;
    const DxfTag* begin_;
    const DxfTag* end_;
    const HandleMap* map_;
    // A bit for each code of the record's tags (codes 64 apart share one): most codes
    // asked for are not there, and the bit says so without a look at every tag.
    std::uint64_t codes_ = 0;
};

// The group codes of a record's own handle (5; 105 in dimension styles).
bool isHandleCode(int code);
// Groups kept as read (records of kinds the database does not model); handle groups are
// not kept.
RawTags readRawTags(const DxfRecord& record);
void writeRawTags(DxfOut& out, const RawTags& tags);
RawTag readRawTag(const DxfRecord& record, const DxfTag& tag);
void writeRawTag(DxfOut& out, const RawTag& tag);
// A block of the database's block table that contains itself, through references,
// tables or dimensions drawn inside it (null when none does).
ObjectId blockInCycle(const Database& db);

// Typed items (xrecords, xdata) to and from groups.
void writeItems(DxfOut& out, const ItemList& items);
ItemList readItems(const DxfRecord& record);

// Values of dynamic-block properties in xdata groups (1040 real, 1070 short, 1000 text).
void writeDynamicValue(DxfOut& out, const DynamicValue& value);
DynamicValue readDynamicValue(const DxfTag& tag);

// Degrees in the file, radians in memory.
inline double toDegrees(double radians) { return radians * 180.0 / kPi; }
inline double toRadians(double degrees) { return degrees * kPi / 180.0; }

// An extrusion direction of exactly the world z axis: files leave it out (group 210), and
// object coordinates are then world coordinates.
inline bool isWorldZ(const Vector3d& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }

} // namespace cad
