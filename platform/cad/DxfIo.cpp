#include "cad/DxfIo.h"

#include "cad/Database.h"
#include "cad/DxfContent.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

namespace cad {

// ---------------------------------------------------------------- writing

void DxfOut::flush()
{
    if (sink_ && used_ > 0) {
        sink_->write(buf_.data(), std::streamsize(used_));
        used_ = 0;
    }
}

void DxfOut::append(std::string_view formatted)
{
    if (sink_) {
        flush();
        sink_->write(formatted.data(), std::streamsize(formatted.size()));
        return;
    }
    std::memcpy(room(formatted.size()), formatted.data(), formatted.size());
    used_ += formatted.size();
}

void DxfOut::adopt(std::string buffer)
{
    buf_ = std::move(buffer);
    buf_.resize(buf_.capacity());
    used_ = 0;
}

std::string DxfOut::take()
{
    buf_.resize(used_);
    used_ = 0;
    return std::move(buf_);
}

void DxfOut::grow(std::size_t n)
{
    // The room is made once and written over afterwards; doubling keeps that rare.
    buf_.resize(std::max({buf_.size() * 2, used_ + n, std::size_t(4096)}));
}

namespace {
// The pieces of a line pair are written straight into the room at the end of the text.
constexpr std::size_t kCodeRoom = 12;  // "-2147483648\n"
constexpr std::size_t kRealRoom = 28;  // "-1.7976931348623157e+308" (the longest), ".0", "\n"

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kPowersOfTenInt[] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};

int digitCount(std::uint64_t n)
{
    int d = 1;
    while (d < 20 && n >= kPowersOfTenInt[d])
        ++d;
    return d;
}

// The digits of n, ending at `end`.
void putDigits(char* end, std::uint64_t n)
{
    while (n >= 100) {
        const std::uint64_t q = n / 100;
        const unsigned r = unsigned(n - q * 100);
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * r, 2);
        n = q;
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * n, 2);
    } else {
        *--end = char('0' + n);
    }
}

// An integer in decimal (group codes and integer values, mostly a few digits).
char* putInteger(char* p, long long value)
{
    std::uint64_t n = std::uint64_t(value);
    if (value < 0) {
        *p++ = '-';
        n = 0 - n;
    }
    const int digits = digitCount(n);
    putDigits(p + digits, n);
    return p + digits;
}

char* putCode(char* p, int c)
{
    p = putInteger(p, c);
    *p = '\n';
    return p + 1;
}

// The powers of ten up to 10^19, all exact doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The shortest form of the value that reads back as it, as std::to_chars gives it, for the
// plain decimals drawings are mostly made of: at most 15 significant digits, from 1e-5 to
// below 1e15, where the form without an exponent is not the longer one. Null for any
// other value (to_chars writes it then). The digits: a decimal of at most 15 significant
// digits reads back as itself, so if the value's 15-digit rounding m / 10^k reads back as
// the value (m and 10^k are exact, so their quotient is the correctly rounded value of
// the decimal), m without its trailing zeros holds the shortest digits, and they are the
// only ones of their length that read back as the value.
char* putPlainDecimal(char* p, double value)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-5 && a < 1e15))
        return nullptr;
    int e10 = 14;  // 10^e10 <= a < 10^(e10 + 1), near enough (a miss only costs the fast way)
    if (a < 1.0) {
        e10 = -1;
        while (e10 > -5 && a < 1.0 / kPowersOfTen[-e10])
            --e10;
    } else {
        e10 = 0;
        while (e10 < 14 && a >= kPowersOfTen[e10 + 1])
            ++e10;
    }
    int k = 14 - e10;  // fraction digits that leave 15 significant ones
    const double scaled = a * kPowersOfTen[k];
    if (!(scaled < 1e15))
        return nullptr;
    // Rounded to the nearest (exact: below 2^50, half a unit adds without rounding); a tie
    // never reads back, whichever way it goes.
    std::uint64_t m = std::uint64_t(scaled + 0.5);
    if (double(m) / kPowersOfTen[k] != a)
        return nullptr;
    // The trailing zeros of the fraction, in steps of 8, 4, 2 and 1.
    if (k >= 8 && m % 100000000 == 0) {
        m /= 100000000;
        k -= 8;
    }
    if (k >= 4 && m % 10000 == 0) {
        m /= 10000;
        k -= 4;
    }
    if (k >= 2 && m % 100 == 0) {
        m /= 100;
        k -= 2;
    }
    if (k >= 1 && m % 10 == 0) {
        m /= 10;
        k -= 1;
    }
    const int nd = digitCount(m);
    const int exponent = nd - 1 - k;  // of the first significant digit
    int significant = nd;
    for (std::uint64_t t = m; k == 0 && t % 10 == 0 && significant > 1; t /= 10)
        --significant;
    const int fixedLength = (exponent >= 0 ? exponent + 1 : 1) + (k > 0 ? k + 1 : 0);
    const int scientificLength = significant + (significant > 1 ? 1 : 0) + 4;
    if (fixedLength > scientificLength)
        return nullptr;
    if (value < 0.0)
        *p++ = '-';
    if (k == 0) {
        putDigits(p + nd, m);
        p += nd;
        *p++ = '.';  // readers expect a decimal point in real values
        *p++ = '0';
        return p;
    }
    if (nd > k) {
        const std::uint64_t scale = kPowersOfTenInt[k];
        const std::uint64_t whole = m / scale;
        const int wholeDigits = nd - k;
        putDigits(p + wholeDigits, whole);
        p += wholeDigits;
        *p++ = '.';
        std::memset(p, '0', std::size_t(k));
        putDigits(p + k, m - whole * scale);
        return p + k;
    }
    *p++ = '0';
    *p++ = '.';
    for (int i = nd; i < k; ++i)
        *p++ = '0';
    putDigits(p + nd, m);
    return p + nd;
}

char* putReal(char* p, double value)
{
    if (value == 0.0) {
        std::memcpy(p, "0.0\n", 4);  // no "-0"
        return p + 4;
    }
    char* e = putPlainDecimal(p, value);
    if (!e) {
        e = std::to_chars(p, p + kRealRoom - 3, value).ptr;
        // Readers expect a decimal point in real values.
        bool hasPoint = false;
        for (const char* q = p; q != e; ++q)
            if (*q == '.' || *q == 'e' || *q == 'n' || *q == 'i')
                hasPoint = true;
        if (!hasPoint) {
            *e++ = '.';
            *e++ = '0';
        }
    }
    *e = '\n';
    return e + 1;
}

// Bytes that a text value holds as they are: neither control characters nor carets.
bool asItIs(char ch)
{
    return static_cast<unsigned char>(ch) >= 0x20 && ch != '^';
}

// One character of a text value as the file holds it (UTF-8; control characters and
// carets as caret pairs); at most four bytes.
char* putCharacter(char* p, char32_t u)
{
    if (u < 0x80) {
        if (u < 0x20) {  // control characters travel as caret pairs
            *p++ = '^';
            *p++ = static_cast<char>(u + 0x40);
        } else if (u == U'^') {
            *p++ = '^';
            *p++ = ' ';
        } else {
            *p++ = static_cast<char>(u);
        }
        return p;
    }
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        u = 0xFFFD;  // as the text conversion replaces what is no character
    if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (u >> 12));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (u >> 18));
        *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return p;
}
} // namespace

void DxfOut::code(int c)
{
    commit(putCode(room(kCodeRoom), c));
}

namespace {
// The end of the run of bytes from pos that a text value holds as they are, eight at a time
// while no byte of the eight is a control character or a caret.
std::size_t runAsItIs(std::string_view b, std::size_t pos)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (pos + 8 <= b.size()) {
        std::uint64_t w;
        std::memcpy(&w, b.data() + pos, 8);
        const std::uint64_t carets = w ^ (ones * '^');
        // A byte below 0x20 (UTF-8 bytes above 0x7F have their high bit and do not count),
        // or a caret's byte turned to zero.
        if (((w - ones * 0x20) & ~w & highs) != 0 || ((carets - ones) & ~carets & highs) != 0)
            break;
        pos += 8;
    }
    while (pos < b.size() && asItIs(b[pos]))
        ++pos;
    return pos;
}
} // namespace

void DxfOut::text(int c, std::string_view utf8)
{
    // A caret pair is two bytes for one.
    char* p = putCode(room(kCodeRoom + 2 * utf8.size() + 1), c);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t run = runAsItIs(utf8, pos);
        if (run > pos) {
            std::memcpy(p, utf8.data() + pos, run - pos);
            p += run - pos;
            pos = run;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(utf8[pos++]);
        *p++ = '^';
        *p++ = u < 0x20 ? static_cast<char>(u + 0x40) : ' ';  // control characters, carets
    }
    *p++ = '\n';
    commit(p);
}

void DxfOut::text(int c, std::wstring_view t)
{
    // Encoded straight into the text (UTF-8, control characters and carets as in the
    // narrow form): no text is made for each value.
    char* p = putCode(room(kCodeRoom + 4 * t.size() + 1), c);
    for (wchar_t ch : t)
        p = putCharacter(p, static_cast<char32_t>(ch));
    *p++ = '\n';
    commit(p);
}

void DxfOut::text(int c, const PackedText& t)
{
    // The same bytes as the wide form of the text gives: each character read takes at
    // least one stored byte and gives at most four.
    const std::string_view b = t.bytes();
    char* p = putCode(room(kCodeRoom + 4 * b.size() + 1), c);
    for (std::size_t pos = 0; pos < b.size();) {
        // Printable ASCII is its own character.
        std::size_t run = pos;
        while (run < b.size() && asItIs(b[run]) && static_cast<unsigned char>(b[run]) < 0x80)
            ++run;
        if (run > pos) {
            std::memcpy(p, b.data() + pos, run - pos);
            p += run - pos;
            pos = run;
            continue;
        }
        p = putCharacter(p, PackedText::next(b, pos));
    }
    *p++ = '\n';
    commit(p);
}

void DxfOut::raw(int c, std::string_view value)
{
    char* p = putCode(room(kCodeRoom + value.size() + 1), c);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    commit(p);
}

void DxfOut::integer(int c, long long value)
{
    char* e = putInteger(putCode(room(kCodeRoom + 22), c), value);
    *e++ = '\n';
    commit(e);
}

void DxfOut::real(int c, double value)
{
    commit(putReal(putCode(room(kCodeRoom + kRealRoom), c), value));
}

void DxfOut::point(int c, const Point3d& p)
{
    char* e = putReal(putCode(room(3 * (kCodeRoom + kRealRoom)), c), p.x);
    e = putReal(putCode(e, c + 10), p.y);
    commit(putReal(putCode(e, c + 20), p.z));
}

void DxfOut::point2d(int c, const Point2d& p)
{
    char* e = putReal(putCode(room(2 * (kCodeRoom + kRealRoom)), c), p.x);
    commit(putReal(putCode(e, c + 10), p.y));
}

void DxfOut::handle(int c, Handle h)
{
    char* const digits = putCode(room(kCodeRoom + 20), c);
    char* e = digits;
    if (h == 0) {
        *e++ = '0';
    } else {
        // Upper-case hexadecimal, the digits written from the end of the value.
        char tmp[16];
        char* q = tmp + 16;
        for (; h != 0; h >>= 4)
            *--q = "0123456789ABCDEF"[h & 0xF];
        const std::size_t n = std::size_t(tmp + 16 - q);
        std::memcpy(e, q, n);
        e += n;
    }
    *e++ = '\n';
    commit(e);
}

void DxfOut::reference(int c, ObjectId id)
{
    handle(c, holds(id) ? id.handle() : 0);
}

bool DxfOut::holds(ObjectId id) const
{
    if (content_)
        return content_->holds(id, holdsMemo_);
    return id.isValid() && !id.isErased();
}

void DxfOut::recordName(int c, ObjectId id)
{
    for (const auto& e : nameCache_) {
        if (e.id == id && !id.isNull()) {
            char* p = putCode(room(kCodeRoom + e.utf8.size() + 1), c);
            std::memcpy(p, e.utf8.data(), e.utf8.size());
            p += e.utf8.size();
            *p++ = '\n';
            commit(p);
            return;
        }
    }
    const auto* rec = db_ ? dynamic_cast<const SymbolTableRecord*>(db_->peek(id)) : nullptr;
    const std::size_t start = used_;
    text(c, rec ? std::wstring_view(rec->name()) : std::wstring_view());
    if (rec) {
        // Keep the encoded value (after the code line) for the next time.
        const std::string_view written = buffer().substr(start);
        const std::size_t valueStart = written.find('\n') + 1;
        NameCacheEntry& slot = nameCache_[nameCacheNext_++ % 8];
        slot.id = id;
        slot.utf8.assign(written.substr(valueStart, written.size() - valueStart - 1));
    }
}

void DxfOut::color(const Color& c, bool layerStyle)
{
    switch (c.method()) {
    case Color::Method::ByLayer:
        if (!layerStyle)
            integer(62, 256);
        break;
    case Color::Method::ByBlock: integer(62, 0); break;
    case Color::Method::Index: integer(62, c.index()); break;
    case Color::Method::True:
        integer(62, c.index());
        integer(420, static_cast<long long>(c.rgb()));
        break;
    case Color::Method::None: integer(62, 257); break;
    }
}

// ---------------------------------------------------------------- tags

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Record names hold no blanks; some writers pad them.
std::string_view trimRecordName(std::string_view value)
{
    while (!value.empty() && isBlank(value.back()))
        value.remove_suffix(1);
    while (!value.empty() && isBlank(value.front()))
        value.remove_prefix(1);
    return value;
}
} // namespace

struct DxfTagReader::Chunk {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t start = 0;  // where the text begins (a piece of the reading thread keeps room before it)
    std::size_t size = 0;
    const char* text() const { return data.get() + start; }
    bool holds(const char* p) const { return p >= text() && p <= text() + size; }
};

// Reads the stream's pieces on a thread of its own, at most kAhead pieces ahead of the
// parse, so reading the file and making the drawing overlap. Only this thread touches
// the stream while it runs; it ends at the stream's end, on an error, or when the reader
// goes (which waits for it).
class DxfTagReader::ReadAhead {
public:
    // Each piece holds `bytes` bytes of the stream after `room` bytes free for the unread
    // rest of the piece before it.
    ReadAhead(std::istream& stream, std::size_t room, std::size_t bytes)
        : stream_(stream), room_(room), bytes_(bytes), thread_([this] { run(); })
    {
    }
    ~ReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t bytes() const { return bytes_; }

    // The next piece, waiting for it; false at the stream's end (failed() says whether the
    // stream broke off). What the thread could not survive is thrown here.
    bool take(Chunk& piece)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (!ready_.empty()) {
            piece = std::move(ready_.front());
            ready_.pop_front();
            lock.unlock();
            changed_.notify_all();
            return true;
        }
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
        return false;
    }
    bool failed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }
    // A piece of its own size is filled again; others go.
    void giveBack(Chunk&& piece)
    {
        if (piece.capacity != room_ + bytes_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() <= kAhead)
            free_.push_back(std::move(piece));
    }

private:
    static constexpr std::size_t kAhead = 2;

    void run()
    {
        try {
            for (;;) {
                Chunk piece;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    changed_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
                    if (stop_)
                        return;
                    if (!free_.empty()) {
                        piece = std::move(free_.back());
                        free_.pop_back();
                    }
                }
                if (!piece.data) {
                    piece.capacity = room_ + bytes_;
                    piece.data = std::make_unique_for_overwrite<char[]>(piece.capacity);
                }
                piece.start = room_;
                stream_.read(piece.data.get() + room_, std::streamsize(bytes_));
                piece.size = static_cast<std::size_t>(std::max<std::streamsize>(stream_.gcount(), 0));
                const bool end = piece.size < bytes_;
                const bool broke = end && stream_.bad();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (piece.size > 0)
                        ready_.push_back(std::move(piece));
                    ended_ = end;
                    failed_ = broke;
                }
                changed_.notify_all();
                if (end)
                    return;
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                error_ = std::current_exception();
                ended_ = true;
            }
            changed_.notify_all();
        }
    }

    std::istream& stream_;
    const std::size_t room_;
    const std::size_t bytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> ready_;
    std::vector<Chunk> free_;
    bool stop_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: it starts once everything it uses is there
};

DxfTagReader::DxfTagReader(std::string_view text) : text_(text)
{
    if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF")
        pos_ = 3;
    // Files of old Macintosh programs end their lines with CR alone.
    if (text_.find('\n', pos_) == std::string_view::npos && text_.find('\r', pos_) != std::string_view::npos)
        separator_ = '\r';
}

DxfTagReader::DxfTagReader(std::istream& stream, std::size_t chunkBytes)
    : stream_(&stream), chunkBytes_(std::max<std::size_t>(chunkBytes, 1))
{
    Chunk first;
    first.capacity = 2 * chunkBytes_;
    first.data = std::make_unique_for_overwrite<char[]>(first.capacity);
    first.size = readStream(first.data.get(), first.capacity);
    // Whether lines end with CR alone is known only from a text without any LF: the text is
    // read on until one shows (or to its end).
    std::size_t searched = 0;
    while (std::string_view(first.data.get(), first.size).find('\n', searched) == std::string_view::npos &&
           !streamEnded_) {
        searched = first.size;
        Chunk larger;
        larger.capacity = first.capacity * 2;
        larger.data = std::make_unique_for_overwrite<char[]>(larger.capacity);
        std::memcpy(larger.data.get(), first.data.get(), first.size);
        larger.size = first.size + readStream(larger.data.get() + first.size, larger.capacity - first.size);
        first = std::move(larger);
    }
    text_ = std::string_view(first.data.get(), first.size);
    chunks_.push_back(std::move(first));
    if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF")
        pos_ = 3;
    if (text_.find('\n', pos_) == std::string_view::npos && text_.find('\r', pos_) != std::string_view::npos)
        separator_ = '\r';
    // The rest of the stream is read on another thread while this one parses (pieces too
    // small to be worth handing over are read here). The room before each piece takes the
    // unread end of the piece before (a pair cut in two), which is short but for the
    // longest values. Without a thread, this one reads.
    if (!streamEnded_ && chunkBytes_ >= 4096) {
        try {
            ahead_ = std::make_unique<ReadAhead>(stream, std::min<std::size_t>(chunkBytes_, 4096), chunkBytes_);
        } catch (const std::system_error&) {
            ahead_.reset();
        }
    }
}

DxfTagReader::~DxfTagReader() = default;

std::size_t DxfTagReader::readStream(char* to, std::size_t n)
{
    if (streamEnded_ || n == 0)
        return 0;
    stream_->read(to, std::streamsize(n));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(stream_->gcount(), 0));
    if (got < n) {
        streamEnded_ = true;
        readFailed_ = stream_->bad();
    }
    return got;
}

bool DxfTagReader::nextPiece(Chunk& piece)
{
    if (streamEnded_)
        return false;
    if (ahead_->take(piece))
        return true;
    streamEnded_ = true;
    readFailed_ = ahead_->failed();
    return false;
}

void DxfTagReader::recycle(Chunk&& piece)
{
    piece.size = 0;
    if (ahead_)
        ahead_->giveBack(std::move(piece));
    else if (spare_.size() < 2)
        spare_.push_back(std::move(piece));
}

void DxfTagReader::keepFrom(const char* from)
{
    if (stream_)
        keep_ = from ? from : text_.data() + pos_;
}

bool DxfTagReader::refill()
{
    if (!stream_ || streamEnded_)
        return false;
    const std::size_t rest = text_.size() - std::min(pos_, text_.size());
    Chunk next;
    if (ahead_) {
        Chunk piece;
        if (!nextPiece(piece))
            return false;
        if (rest <= piece.start) {
            // The unread rest goes into the room before the piece's text.
            piece.start -= rest;
            if (rest)
                std::memcpy(piece.data.get() + piece.start, text_.data() + pos_, rest);
            piece.size += rest;
            next = std::move(piece);
        } else {
            // A line longer than the room: a larger piece, at least twice what it holds, with
            // as many pieces that follow as it takes, so a long line is copied a few times,
            // not once a piece.
            next.capacity = rest + std::max(rest, ahead_->bytes());
            next.data = std::make_unique_for_overwrite<char[]>(next.capacity);
            std::memcpy(next.data.get(), text_.data() + pos_, rest);
            next.size = rest;
            for (;;) {
                std::memcpy(next.data.get() + next.size, piece.text(), piece.size);
                next.size += piece.size;
                recycle(std::move(piece));
                if (next.capacity - next.size < ahead_->bytes() || !nextPiece(piece))
                    break;
            }
        }
    } else {
        // Pieces of one size are used again; a line longer than a piece gets a larger one,
        // at least twice what it holds, so a long line is copied a few times, not once a
        // piece.
        const std::size_t needed = rest + std::max(chunkBytes_, rest);
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if (it->capacity >= needed) {
                next = std::move(*it);
                spare_.erase(it);
                break;
            }
        if (!next.data) {
            next.capacity = std::max(needed, 2 * chunkBytes_);
            next.data = std::make_unique_for_overwrite<char[]>(next.capacity);
        }
        next.start = 0;
        if (rest)
            std::memcpy(next.data.get(), text_.data() + pos_, rest);
        const std::size_t got = readStream(next.data.get() + rest, next.capacity - rest);
        if (got == 0) {
            spare_.push_back(std::move(next));
            return false;
        }
        next.size = rest + got;
    }
    // The pieces before the one holding the oldest kept value go (for reuse).
    std::size_t keepAt = chunks_.size();
    for (std::size_t i = 0; i < chunks_.size(); ++i)
        if (keep_ && chunks_[i].holds(keep_)) {
            keepAt = i;
            break;
        }
    for (std::size_t i = 0; i < keepAt; ++i)
        recycle(std::move(chunks_[i]));
    chunks_.erase(chunks_.begin(), chunks_.begin() + std::ptrdiff_t(keepAt));
    text_ = std::string_view(next.text(), next.size);
    pos_ = 0;
    chunks_.push_back(std::move(next));
    return true;
}

bool DxfTagReader::readLine(std::string_view& line)
{
    if (pos_ >= text_.size() && !refill())
        return false;
    std::size_t e = text_.find(separator_, pos_);
    while (e == std::string_view::npos && stream_ && !streamEnded_) {
        const std::size_t scanned = text_.size() - pos_;
        if (!refill())
            break;
        e = text_.find(separator_, pos_ + scanned);
    }
    if (e == std::string_view::npos)
        e = text_.size();
    line = text_.substr(pos_, e - pos_);
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos_ = e + 1;
    ++lineNo_;
    return true;
}

// Only asked where reading stops either way, so a stream may be read on to its end.
bool DxfTagReader::restIsBlank()
{
    for (;;) {
        for (std::size_t i = pos_; i < text_.size(); ++i)
            if (!isBlank(text_[i]) && text_[i] != '\n' && text_[i] != '\0' && text_[i] != '\x1A')
                return false;
        pos_ = text_.size();
        if (!refill())
            return true;
    }
}

// Inlined into next(), its only caller: a call for every pair cost as much as the pair.
[[gnu::always_inline]] inline bool DxfTagReader::readPairAsUsual(int& code, std::string_view& value)
{
    if (separator_ != '\n' || pos_ >= text_.size())
        return false;
    const char* p = text_.data() + pos_;
    const char* end = text_.data() + text_.size();
    while (p < end && *p == ' ')
        ++p;
    const char* digits = p;
    // At most nine digits, within the text: one bound for both.
    const char* digitsEnd = p + std::min<std::ptrdiff_t>(9, end - p);
    int c = 0;
    for (unsigned d; p < digitsEnd && (d = static_cast<unsigned>(*p - '0')) < 10; ++p)
        c = c * 10 + static_cast<int>(d);
    if (p == digits || p == end)
        return false;
    if (*p == '\r')
        ++p;
    if (p == end || *p != '\n')
        return false;
    const char* v = p + 1;
    // Most values are a few bytes: they are looked through eight at a time here, and
    // only a long one by memchr.
    const char* lf = nullptr;
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const char* q = v;
    for (int words = std::endian::native == std::endian::little ? 0 : 4; words < 4 && end - q >= 8; ++words, q += 8) {
        std::uint64_t w;
        std::memcpy(&w, q, 8);
        const std::uint64_t x = w ^ (ones * '\n');
        // The first byte that was a line end is the lowest flagged (only bytes above a
        // zero one can be flagged falsely).
        if (const std::uint64_t found = (x - ones) & ~x & highs) {
            lf = q + (std::countr_zero(found) >> 3);
            break;
        }
    }
    if (lf == nullptr)
        lf = static_cast<const char*>(std::memchr(q, '\n', std::size_t(end - q)));
    if (lf == nullptr)
        return false;  // the value runs on into the next piece
    std::string_view line(v, std::size_t(lf - v));
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    code = c;
    value = line;
    pos_ = std::size_t(lf + 1 - text_.data());
    lineNo_ += 2;
    line_ = lineNo_ - 1;
    return true;
}

bool DxfTagReader::next(DxfTag& tag)
{
    return nextTag(tag);
}

bool DxfTagReader::readUpToZero(std::vector<DxfTag>& tags, DxfTag& zero)
{
    DxfTag t;
    while (nextTag(t)) {
        if (t.code == 0) {
            zero = t;
            return true;
        }
        // Room made ahead: the append is then a store, not a call.
        if (tags.size() == tags.capacity())
            tags.reserve(tags.empty() ? 64 : 2 * tags.size());
        tags.emplace_back(t);
    }
    return false;
}

// Inlined into next() and readUpToZero(): a record's tags are read in one loop.
[[gnu::always_inline]] inline bool DxfTagReader::nextTag(DxfTag& tag)
{
    while (!done_ && !bad_) {
        std::string_view value;
        int code = 0;
        if (!readPairAsUsual(code, value)) {
            std::string_view codeLine;
            if (!readLine(codeLine))
                return false;
            line_ = lineNo_;
            std::size_t a = 0, b = codeLine.size();
            while (a < b && isBlank(codeLine[a]))
                ++a;
            while (b > a && isBlank(codeLine[b - 1]))
                --b;
            if (a == b && restIsBlank()) {
                done_ = true;  // blank lines (or an end-of-file mark) after the last pair
                return false;
            }
            if (a < b && codeLine[a] == '+')
                ++a;
            auto r = std::from_chars(codeLine.data() + a, codeLine.data() + b, code);
            if (a == b || r.ec != std::errc() || r.ptr != codeLine.data() + b) {
                bad_ = true;
                error_ = "chybný kód skupiny na řádku " + std::to_string(line_);
                return false;
            }
            if (!readLine(value)) {
                bad_ = true;
                error_ = "chybí hodnota na řádku " + std::to_string(line_ + 1);
                return false;
            }
        }
        if (code == 999)
            continue;  // a comment
        if (code == 0) {
            value = trimRecordName(value);
            if (value == "EOF")
                done_ = true;
        }
        tag = {code, value, lineNo_};
        return true;
    }
    return false;
}

bool splitDxfTags(std::string_view text, std::vector<DxfTag>& tags, std::string* error)
{
    tags.clear();
    tags.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) / 2 + 1);
    DxfTagReader reader(text);
    DxfTag t;
    while (reader.next(t))
        tags.push_back(t);
    if (reader.bad()) {
        if (error)
            *error = reader.error();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- record reads

const DxfTag* DxfRecord::find(int code, const DxfTag* from) const
{
    if (!(codes_ & codeBit(code)))
        return nullptr;
    for (const DxfTag* t = from ? from : begin_; t < end_; ++t)
        if (t->code == code)
            return t;
    return nullptr;
}

DxfRecord DxfRecord::subclass(std::string_view name) const
{
    bool anyMarker = false;
    for (const DxfTag* t = begin_; t < end_; ++t) {
        anyMarker = anyMarker || t->code == 100;
        if (t->code == 100 && t->value == name) {
            const DxfTag* e = t + 1;
            while (e < end_ && e->code != 100)
                ++e;
            return DxfRecord(db_, t + 1, e, map_);
        }
    }
    if (!anyMarker)
        return *this;
    return DxfRecord(db_, end_, end_, map_);
}

std::wstring DxfRecord::decodeText(std::string_view value)
{
    bool plain = true;
    for (char ch : value)
        if (static_cast<unsigned char>(ch) >= 0x80 || ch == '^' || ch == '\\') {
            plain = false;
            break;
        }
    if (plain)
        return std::wstring(value.begin(), value.end());
    if (value.find('^') == std::string_view::npos && value.find('\\') == std::string_view::npos)
        return os::fromUtf8(value);  // no carets or escapes: the UTF-8 alone
    std::string bytes;
    bytes.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char ch = value[i];
        if (ch == '^' && i + 1 < value.size()) {
            char n = value[i + 1];
            bytes += n == ' ' ? '^' : static_cast<char>(n - 0x40);
            ++i;
        } else {
            bytes += ch;
        }
    }
    std::wstring w = os::fromUtf8(bytes);
    // \U+XXXX escapes of older writers.
    std::wstring out;
    out.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'\\' && i + 6 < w.size() + 0 && w.compare(i, 3, L"\\U+") == 0 && i + 7 <= w.size()) {
            wchar_t* end = nullptr;
            std::wstring hex = w.substr(i + 3, 4);
            unsigned long v = std::wcstoul(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 4) {
                out += static_cast<wchar_t>(v);
                i += 6;
                continue;
            }
        }
        out += w[i];
    }
    return out;
}

namespace {

inline std::string_view trimBlanks(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    return v;
}

// The value as the message quotes it (long values cut).
std::string quoted(std::string_view v)
{
    std::string q = "\"";
    for (char c : v.substr(0, 40))  // plain ASCII, so the message stays valid text
        q += static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ? '?' : c;
    if (v.size() > 40)
        q += "...";
    q += '"';
    return q;
}

[[noreturn]] void fail(const DxfTag& tag, const std::string& what)
{
    throw DxfReadError(tag.line, what + " (kód skupiny " + std::to_string(tag.code) + ")");
}

} // namespace

std::string DxfReadError::describe() const
{
    std::string s = what();
    if (line_ != 0)
        s += " na řádku " + std::to_string(line_);
    return s;
}

long long DxfRecord::parseInteger(const DxfTag& tag)
{
    std::string_view v = trimBlanks(tag.value);
    std::string_view digits = v;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    bool ok = !digits.empty() &&
              std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok)
        fail(tag, "není celé číslo: " + quoted(tag.value));
    if (v.front() == '+')
        v.remove_prefix(1);
    long long r = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), r);
    if (res.ec != std::errc() || res.ptr != v.data() + v.size())
        fail(tag, "celé číslo mimo rozsah: " + quoted(tag.value));
    return r;
}

void DxfRecord::throwOutOfRange(const DxfTag& tag)
{
    fail(tag, "hodnota mimo rozsah: " + quoted(tag.value));
}

namespace {
// A plain decimal of at most 15 digits ("-745012.5"), as most files write coordinates:
// its digits and the power of ten that divides them are both exact doubles, so one
// division gives the correctly rounded value, the one the general parse gives. False
// (nothing set) for any other form.
bool plainDecimal(std::string_view v, double& d)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = v.data();
    const char* const end = p + v.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    const char* const first = p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p)
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p == first)
        return false;
    std::size_t count = std::size_t(p - first), fraction = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        fraction = std::size_t(p - point);
        count += fraction;
    }
    if (p != end || count > 15)
        return false;
    const double x = static_cast<double>(digits) / kPowers[fraction];
    d = negative ? -x : x;
    return true;
}
} // namespace

double DxfRecord::toReal(const DxfTag& tag)
{
    std::string_view v = trimBlanks(tag.value);
    if (v.size() > 1 && v.front() == '+' && v[1] != '-' && v[1] != '+')
        v.remove_prefix(1);
    double d = 0.0;
    if (plainDecimal(v, d))
        return d;
    auto res = std::from_chars(v.data(), v.data() + v.size(), d);
    if (res.ptr != v.data() + v.size() || v.empty())
        fail(tag, "není číslo: " + quoted(tag.value));
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero (or the nearest denormal); too large is an error.
        std::string copy(v);
        d = std::strtod(copy.c_str(), nullptr);
    } else if (res.ec != std::errc()) {
        fail(tag, "není číslo: " + quoted(tag.value));
    }
    if (!std::isfinite(d))
        fail(tag, "číslo mimo rozsah: " + quoted(tag.value));
    return d;
}

bool DxfRecord::parseHandle(std::string_view value, Handle& handle)
{
    std::string_view v = trimBlanks(value);
    if (v.empty())
        return false;
    while (v.size() > 1 && v.front() == '0')
        v.remove_prefix(1);
    // More than 16 digits after the leading zeros do not fit in 64 bits.
    if (v.size() > 16)
        return false;
    // Checked and converted in one pass.
    Handle h = 0;
    for (char c : v) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else
            return false;
        h = h << 4 | d;
    }
    if (h > kMaxFileHandle)
        return false;
    handle = h;
    return true;
}

Handle DxfRecord::toHandle(const DxfTag& tag)
{
    Handle h = 0;
    if (parseHandle(tag.value, h))
        return h;
    std::string_view v = trimBlanks(tag.value);
    bool hex = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
    fail(tag, (hex ? "identifikátor objektu mimo rozsah: " : "není identifikátor objektu: ") + quoted(tag.value));
}

std::size_t DxfRecord::toCount(const DxfTag& tag, std::size_t limit)
{
    long long n = parseInteger(tag);
    if (n < 0 || static_cast<unsigned long long>(n) > limit)
        fail(tag, "počet " + std::to_string(n) + " se do záznamu nevejde (nejvýše " + std::to_string(limit) + ")");
    return static_cast<std::size_t>(n);
}

Point3d DxfRecord::pointAt(const DxfTag* t, const DxfTag* end)
{
    Point3d p;
    p.x = toReal(*t);
    const DxfTag* n = t + 1;
    if (n < end && n->code == t->code + 10) {
        p.y = toReal(*n);
        ++n;
        if (n < end && n->code == t->code + 20)
            p.z = toReal(*n);
    }
    return p;
}

const DxfTag* DxfRecord::afterPoint(const DxfTag* t, const DxfTag* end)
{
    const DxfTag* n = t + 1;
    if (n < end && n->code == t->code + 10) {
        ++n;
        if (n < end && n->code == t->code + 20)
            ++n;
    }
    return n;
}

std::wstring DxfRecord::text(int code, std::wstring_view fallback) const
{
    const DxfTag* t = find(code);
    return t ? decodeText(t->value) : std::wstring(fallback);
}

void DxfRecord::text(int code, PackedText& into) const
{
    const DxfTag* t = find(code);
    if (!t) {
        into = std::wstring_view();
        return;
    }
    // Carets and escapes need decoding; anything else that is valid UTF-8 is what the
    // decoded text would hold again.
    const std::string_view v = t->value;
    if (v.find_first_of("^\\") != std::string_view::npos || !into.assignValidUtf8(v))
        into = decodeText(v);
}

std::string DxfRecord::utf8(int code) const
{
    const DxfTag* t = find(code);
    return t ? std::string(t->value) : std::string();
}

double DxfRecord::real(int code, double fallback) const
{
    const DxfTag* t = find(code);
    return t ? toReal(*t) : fallback;
}

Point3d DxfRecord::point(int code, const Point3d& fallback) const
{
    const DxfTag* t = find(code);
    return t ? pointAt(t, end_) : fallback;
}

Vector3d DxfRecord::vector(int code, const Vector3d& fallback) const
{
    const DxfTag* t = find(code);
    if (!t)
        return fallback;
    Point3d p = pointAt(t, end_);
    return {p.x, p.y, p.z};
}

ObjectId DxfRecord::resolve(Handle h) const
{
    if (h == 0 || !db_)
        return ObjectId();
    if (map_) {
        auto it = map_->find(h);
        return it != map_->end() ? it->second : ObjectId();
    }
    return db_->idForHandle(h);
}

ObjectId DxfRecord::reference(int code) const
{
    const DxfTag* t = find(code);
    return t ? referenceAt(*t) : ObjectId();
}

ObjectId DxfRecord::referenceAt(const DxfTag& tag) const
{
    Handle h = 0;
    return parseHandle(tag.value, h) ? resolve(h) : ObjectId();
}

namespace {
ObjectId byName(Database* db, ObjectId table, const DxfRecord& r, int code)
{
    const DxfTag* t = r.find(code);
    if (!t || !db)
        return ObjectId();
    // Only a symbol table answers Table: the test stands for a cast, once per entity.
    const Object* o = db->peek(table);
    if (!o || o->recordKind() != RecordKind::Table)
        return ObjectId();
    const auto* tab = static_cast<const SymbolTable*>(o);
    // An empty name names no record: it is what a missing reference is written as.
    // Entities name a few records over and over: a short plain name is widened on the
    // stack, with no text made for it.
    constexpr std::size_t kShortName = 64;
    const std::string_view v = t->value;
    if (v.size() <= kShortName && std::all_of(v.begin(), v.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && c != '^' && c != '\\';
        })) {
        if (v.empty())
            return ObjectId();
        wchar_t name[kShortName];
        for (std::size_t i = 0; i < v.size(); ++i)
            name[i] = static_cast<wchar_t>(v[i]);
        return tab->find(std::wstring_view(name, v.size()));
    }
    const std::wstring name = DxfRecord::decodeText(v);
    return name.empty() ? ObjectId() : tab->find(name);
}
} // namespace

ObjectId DxfRecord::layerByName(int code) const { return byName(db_, db_ ? db_->layerTable() : ObjectId(), *this, code); }
ObjectId DxfRecord::linetypeByName(int code) const { return byName(db_, db_ ? db_->linetypeTable() : ObjectId(), *this, code); }
ObjectId DxfRecord::textStyleByName(int code) const { return byName(db_, db_ ? db_->textStyleTable() : ObjectId(), *this, code); }
ObjectId DxfRecord::dimStyleByName(int code) const { return byName(db_, db_ ? db_->dimStyleTable() : ObjectId(), *this, code); }
ObjectId DxfRecord::blockByName(int code) const { return byName(db_, db_ ? db_->blockTable() : ObjectId(), *this, code); }

// ---------------------------------------------------------------- raw groups

bool isReferenceCode(int c)
{
    return (c >= 330 && c < 370) || (c >= 390 && c < 400) || c == 480 || c == 481;
}

RawTag readRawTag(const DxfRecord& r, const DxfTag& t)
{
    RawTag raw;
    raw.code = t.code;
    if (isReferenceCode(t.code))
        raw.reference = r.referenceAt(t);
    else
        raw.value.assign(t.value);
    return raw;
}

bool isHandleCode(int c)
{
    return c == 5 || c == 105;
}

RawTags readRawTags(const DxfRecord& r)
{
    RawTags tags;
    tags.reserve(r.size());
    // A record's handle is in its head; another one in its body is damage, and written
    // back it would give a second object that handle.
    for (const DxfTag* t = r.begin(); t < r.end(); ++t)
        if (!isHandleCode(t->code))
            tags.push_back(readRawTag(r, *t));
    return tags;
}

void writeRawTag(DxfOut& out, const RawTag& t)
{
    if (isReferenceCode(t.code))
        out.reference(t.code, t.reference);
    else
        out.raw(t.code, t.value);
}

void writeRawTags(DxfOut& out, const RawTags& tags)
{
    for (const RawTag& t : tags)
        writeRawTag(out, t);
}

Color DxfRecord::color() const
{
    const DxfTag* tc = find(420);
    const DxfTag* ti = find(62);
    int index = ti ? toInteger<std::int16_t>(*ti) : 256;
    if (tc) {
        std::int32_t rgb = toInteger<std::int32_t>(*tc);
        return Color::fromRgb(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255));
    }
    if (index == 256)
        return Color::byLayer();
    if (index == 0)
        return Color::byBlock();
    if (index == 257)
        return Color::none();
    int magnitude = index < 0 ? -index : index;
    if (magnitude > 255)
        throwOutOfRange(*ti);
    return Color::fromIndex(magnitude);
}

} // namespace cad
