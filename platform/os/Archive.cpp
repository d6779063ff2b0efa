/*
 * Moves bytes between callers and a file or a memory string, and turns numbers and text into
 * little-endian bytes and back. Small reads and writes finish inline in the header; readSlow and
 * writeSlow take over when the buffer runs out, the mode is wrong, the archive is closed, or a
 * storing archive lives in memory. From there fill() brings in the next piece of a file and
 * writeOut() sends one off, extending the running checksum. The fast flags, buffer bounds and
 * position are shared by both paths and must stay in step. close() ends all reading and storing.
 */
#include "os/Archive.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace os {

// The base class is built before path_, so displayPath still sees the whole path; the move empties
// it only afterwards.
FileError::FileError(std::error_code code, std::filesystem::path path, const std::string& operation)
    : std::system_error(code, operation + " " + displayPath(path)), path_(std::move(path))
{
}

namespace {

std::string causeText(ArchiveError::Cause cause)
{
    switch (cause) {
    case ArchiveError::Cause::EndOfFile: return "unexpected end of file";
    case ArchiveError::Cause::ReadOnly: return "write on an archive that is loading";
    case ArchiveError::Cause::WriteOnly: return "read on an archive that is storing";
    case ArchiveError::Cause::BadFormat: return "bad file format";
    }
    return "archive error";
}

[[noreturn]] void throwErrno(const std::filesystem::path& path, const char* operation)
{
    throw FileError(std::error_code(errno, std::generic_category()), path, operation);
}

// Shifting the value rather than copying its memory gives the same bytes on any host: the 16-bit
// 0x0102 becomes 02 01.
template <class T>
void toLittleEndian(T value, unsigned char* b)
{
    auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

} // namespace

ArchiveError::ArchiveError(Cause cause, const std::string& detail)
    : std::runtime_error(detail.empty() ? causeText(cause) : causeText(cause) + ": " + detail), cause_(cause)
{
}

// ---------------------------------------------------------------------------------------

Archive::Archive(const std::filesystem::path& file, Mode mode)
    : mode_(mode), path_(file), buffer_(std::make_unique_for_overwrite<char[]>(BufferSize))
{
    // A throwing constructor never runs the destructor, so each failure after a successful open
    // has to close the descriptor here.
    if (mode == Mode::Load) {
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throwErrno(file, "open");
        struct stat sb {};
        // Opening a folder read-only succeeds, so it is turned away here. sb starts zeroed: if
        // fstat fails, S_ISDIR is false and errno is the code reported. It is saved before
        // ::close, which may change it.
        if (::fstat(fd_, &sb) != 0 || S_ISDIR(sb.st_mode)) {
            int err = S_ISDIR(sb.st_mode) ? EISDIR : errno;
            ::close(fd_);
            fd_ = -1;
            throw FileError(std::error_code(err, std::generic_category()), file, "open");
        }
        // Only a regular file's size says how much is left; other files end when read() says so.
        if (S_ISREG(sb.st_mode))
            fileSize_ = static_cast<std::uint64_t>(sb.st_size);
        else
            fileSize_ = std::numeric_limits<std::uint64_t>::max();
        fastLoad_ = true;
    } else {
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throwErrno(file, "open");
        fastStore_ = true;
    }
}

Archive::Archive(const std::filesystem::path& file, int descriptor)
    : mode_(Mode::Store), path_(file), buffer_(std::make_unique_for_overwrite<char[]>(BufferSize))
{
    // The duplicate shares its file offset with the caller's descriptor, so writing starts
    // wherever that stands. position_ and the checksum still start at zero and cover only what
    // goes through this archive.
    fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0)
        throwErrno(file, "open");
    fastStore_ = true;
}

// fastStore_ stays false when storing, because a memory archive has no buffer_ for the inline path
// to copy into; each write goes through writeSlow. The bytes argument is used only for loading.
Archive::Archive(Mode mode, std::string bytes) : mode_(mode), inMemory_(true)
{
    if (mode == Mode::Load) {
        memory_ = std::move(bytes);
        fastLoad_ = true;
    }
}

Archive::~Archive()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; close() reports the error to those who call it.
    }
}

// A closed archive is a caller's mistake and gives std::logic_error, tested before the mode; a
// wrong mode gives an ArchiveError.
void Archive::mustLoad() const
{
    if (closed_)
        throw std::logic_error("the archive is closed");
    if (mode_ != Mode::Load)
        throw ArchiveError(ArchiveError::Cause::WriteOnly, displayPath(path_));
}

void Archive::mustStore() const
{
    if (closed_)
        throw std::logic_error("the archive is closed");
    if (mode_ != Mode::Store)
        throw ArchiveError(ArchiveError::Cause::ReadOnly, displayPath(path_));
}

// For a stream of unknown size fileSize_ is the largest 64-bit value, so the answer is huge and
// the length checks pass; the end then shows only when fill() returns false.
std::uint64_t Archive::remaining() const
{
    if (inMemory_)
        return memory_.size() - memoryPos_;
    return fileSize_ > position_ ? fileSize_ - position_ : 0;
}

// Replaces the whole buffer, so call it only once bufStart_ has reached bufEnd_, or unread bytes
// are lost. At the end of the file both bounds become 0. A signal that interrupts read() just
// repeats it.
bool Archive::fill()
{
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), BufferSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwErrno(path_, "read");
        bufStart_ = 0;
        bufEnd_ = static_cast<std::size_t>(n);
        return n > 0;
    }
}

void Archive::readSlow(void* dst, std::size_t n)
{
    mustLoad();
    if (remaining() < n)
        throw ArchiveError(ArchiveError::Cause::EndOfFile, displayPath(path_));
    if (inMemory_) {
        std::memcpy(dst, memory_.data() + memoryPos_, n);
        memoryPos_ += n;
        position_ += n;
        return;
    }
    // Every caller reads into a temporary of its own, so a file that shrank since it was
    // opened still transfers nothing to the caller's target.
    char* out = static_cast<char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        // A value may straddle two pieces: with 1 byte left in the buffer, a 4-byte read takes
        // that one, refills, then takes 3 from the start of the next piece.
        if (bufStart_ == bufEnd_ && !fill())
            throw ArchiveError(ArchiveError::Cause::EndOfFile, displayPath(path_));
        std::size_t take = std::min(n - got, bufEnd_ - bufStart_);
        std::memcpy(out + got, buffer_.get() + bufStart_, take);
        bufStart_ += take;
        got += take;
        position_ += take;
    }
}

bool Archive::atEnd()
{
    mustLoad();
    if (remaining() == 0)
        return true;
    if (inMemory_ || bufStart_ < bufEnd_)
        return false;
    // The size promises more, or is unknown, and the buffer is used up, so only a real read can
    // tell. On a pipe this may wait for the writer. Bytes it brings in stay in the buffer for the
    // next read.
    return !fill();
}

std::uint32_t crc32(std::uint32_t crc, std::string_view bytes)
{
    // Eight bytes a step (slicing by eight): a project of many megabytes is summed as it
    // is written.
    static const auto tables = [] {
        // t[0] is the usual one-byte table. t[k][i] is the effect of byte i followed by k zero
        // bytes, made from t[k-1][i], so k has to rise from 1.
        std::array<std::array<std::uint32_t, 256>, 8> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    // Inverting on entry undoes the inversion on return, so sums chain: crc32(crc32(0, A), B)
    // equals crc32(0, AB), and an empty input returns crc unchanged.
    crc = ~crc;
    while (n >= 8) {
        const std::uint32_t a = crc ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                       std::uint32_t(p[3]) << 24);
        // The first byte of the eight has seven more after it and so uses table 7; the last uses
        // table 0. For "123456789" this step takes eight bytes, the loop below takes the "9", and
        // the result from 0 is CBF43926.
        crc = tables[7][a & 0xFF] ^ tables[6][(a >> 8) & 0xFF] ^ tables[5][(a >> 16) & 0xFF] ^ tables[4][a >> 24] ^
              tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = tables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Archive::storedChecksum() const
{
    mustStore();
    if (inMemory_)
        return crc32(0, memory_);
    // writtenChecksum_ covers what has left the buffer; the bytes still waiting are added to a
    // copy, so asking changes nothing and storing can go on. Ask before close(), since mustStore()
    // refuses a closed archive.
    return crc32(writtenChecksum_, std::string_view(buffer_.get(), bufEnd_));
}

std::optional<std::uint64_t> Archive::loadSize() const
{
    mustLoad();
    if (inMemory_)
        return memory_.size();
    if (fileSize_ == std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    return fileSize_;
}

std::size_t Archive::readAt(char* dst, std::size_t n, std::uint64_t offset) const
{
    for (;;) {
        // pread leaves the descriptor's own offset alone, so looking ahead does not disturb what
        // fill() reads next. It needs a seekable file; on a pipe it fails and a FileError follows.
        const ssize_t got = ::pread(fd_, dst, n, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwErrno(path_, "read");
    }
}

std::string Archive::loadedBytes(std::uint64_t offset, std::size_t count) const
{
    mustLoad();
    if (inMemory_) {
        // substr throws for an offset beyond the end, while here that simply means no bytes, as it
        // does for a file.
        if (offset >= memory_.size())
            return {};
        return memory_.substr(static_cast<std::size_t>(offset), count);
    }
    std::string bytes(count, '\0');
    std::size_t got = 0;
    // One pread may return less than asked, so the loop goes on until count is reached or a read
    // gives 0; resize then cuts off the unfilled tail.
    while (got < count) {
        const std::size_t n = readAt(bytes.data() + got, count - got, offset + got);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

std::uint32_t Archive::loadedChecksum(std::uint64_t count) const
{
    mustLoad();
    if (inMemory_)
        return crc32(0, std::string_view(memory_).substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(count, memory_.size()))));
    std::uint32_t crc = 0;
    // A block of its own, because buffer_ may hold bytes that the next reads still have to return.
    std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(BufferSize);
    std::uint64_t offset = 0;
    while (offset < count) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(BufferSize, count - offset));
        const std::size_t n = readAt(block.get(), want, offset);
        if (n == 0)
            break;
        crc = crc32(crc, std::string_view(block.get(), n));
        offset += n;
    }
    return crc;
}

void Archive::writeOut(const char* data, std::size_t n)
{
    // Computed before the loop moves data and n, but stored only after the last byte is out, so a
    // failed write leaves writtenChecksum_ as it was.
    const std::uint32_t checksum = crc32(writtenChecksum_, std::string_view(data, n));
    while (n > 0) {
        ssize_t w = ::write(fd_, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            throwErrno(path_, "write");
        // write() may accept only part of the data; the rest is offered again from where it
        // stopped.
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    writtenChecksum_ = checksum;
}

void Archive::writeSlow(const void* src, std::size_t n)
{
    mustStore();
    const char* data = static_cast<const char*>(src);
    if (inMemory_) {
        memory_.append(data, n);
        position_ += n;
        return;
    }
    // Waiting bytes must go out first to keep the order. With 65530 in the buffer and 8 to add,
    // 65538 exceeds 65536, so the 65530 are written and the 8 start an empty buffer.
    if (bufEnd_ + n > BufferSize) {
        // Counted only once written: a failed write leaves the buffer as it was.
        writeOut(buffer_.get(), bufEnd_);
        bufEnd_ = 0;
    }
    position_ += n;
    // A run at least as large as the buffer goes straight to the file without a copy; the buffer
    // is empty at this point.
    if (n >= BufferSize) {
        writeOut(data, n);
        return;
    }
    std::memcpy(buffer_.get() + bufEnd_, data, n);
    bufEnd_ += n;
}

void Archive::flush()
{
    if (closed_ || mode_ != Mode::Store || inMemory_ || bufEnd_ == 0)
        return;
    std::size_t n = bufEnd_;
    // Emptied before writing, so after a failure these bytes are not offered again by a later
    // flush() or close().
    bufEnd_ = 0;
    writeOut(buffer_.get(), n);
}

void Archive::close()
{
    if (closed_)
        return;
    // With both flags off, any later read or write falls through to the slow path, where the
    // closed check throws.
    fastLoad_ = false;
    fastStore_ = false;
    try {
        // closed_ is still false here because flush() does nothing on a closed archive. If it
        // throws, the descriptor is released all the same and the archive counts as closed, so the
        // destructor does not try again.
        flush();
    } catch (...) {
        closed_ = true;
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        throw;
    }
    closed_ = true;
    if (fd_ >= 0) {
        int rc = ::close(fd_);
        fd_ = -1;
        // When storing, a failing close can be the first sign of a write that did not succeed;
        // when loading, it loses nothing.
        if (rc != 0 && mode_ == Mode::Store)
            throwErrno(path_, "close");
    }
}

// ---------------------------------------------------------------------------------------
// Primitives

void Archive::writeByte(std::uint8_t v) { write(&v, 1); }

void Archive::writeBool(bool v) { writeByte(v ? 1 : 0); }

void Archive::writeWord(std::uint32_t v)
{
    unsigned char b[2];
    toLittleEndian(static_cast<std::uint16_t>(v & 0xFFFF), b);
    write(b, 2);
}

void Archive::writeDword(std::uint32_t v)
{
    unsigned char b[4];
    toLittleEndian(v, b);
    write(b, 4);
}

void Archive::writeFloat(float v) { writeDword(std::bit_cast<std::uint32_t>(v)); }

// The bit pattern travels as a 64-bit integer, so negative zero and NaN keep their exact bits.
void Archive::writeDouble(double v) { writeCount(std::bit_cast<std::uint64_t>(v)); }

void Archive::writeCount(std::uint64_t v)
{
    unsigned char b[8];
    toLittleEndian(v, b);
    write(b, 8);
}

void Archive::writeUnits(std::u16string_view units)
{
    // In pieces through a buffer on the stack: a string costs no allocation.
    unsigned char kus[512];
    std::size_t n = 0;
    for (char16_t u : units) {
        if (n == sizeof kus) {
            write(kus, n);
            n = 0;
        }
        kus[n++] = static_cast<unsigned char>(u & 0xFF);
        kus[n++] = static_cast<unsigned char>(u >> 8);
    }
    if (n)
        write(kus, n);
}

// No length goes with the bytes; the reader must already know the count to pass to readBytes.
void Archive::writeBytes(std::string_view bytes) { write(bytes.data(), bytes.size()); }

namespace {

// The UTF-16 units of a wide text, as toUtf16 makes them, one character at a time.
std::size_t unitsOf(wchar_t wc, char16_t (&out)[2])
{
    auto c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF) {
        out[0] = static_cast<char16_t>(0xFFFD);
        return 1;
    }
    // Characters above FFFF become a surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D
    // give D83D and lower ten bits 200 give DE00. Values above 10FFFF were already replaced by
    // FFFD.
    if (c >= 0x10000) {
        c -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        return 2;
    }
    out[0] = static_cast<char16_t>(c);
    return 1;
}

} // namespace

void Archive::writeString(std::wstring_view text)
{
    mustStore();
    // The length comes before the text and counts UTF-16 units, not characters, so the text is
    // walked once to count and again to write. Both passes must use unitsOf, or the length would
    // not match.
    std::uint64_t n = 0;
    for (wchar_t wc : text) {
        char16_t u[2];
        n += unitsOf(wc, u);
    }
    unsigned char head[32];
    std::size_t h = 0;
    auto put = [&head, &h](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            head[h++] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    };
    // The head takes at most 18 of the 32 bytes. A text of 3 units starts FF FE FF 03; one of 300
    // units starts FF FE FF FF 2C 01.
    put(0xFF, 1);
    put(0xFFFE, 2);
    if (n < 0xFF) {
        put(n, 1);
    } else {
        put(0xFF, 1);
        // The limit is FFFE, not FFFF, because a word FFFE after FF marks Unicode text; a length
        // of exactly FFFE takes the double word form.
        if (n < 0xFFFE) {
            put(n, 2);
        } else {
            put(0xFFFF, 2);
            if (n < 0xFFFFFFFF) {
                put(n, 4);
            } else {
                put(0xFFFFFFFF, 4);
                put(n, 8);
            }
        }
    }
    write(head, h);
    unsigned char kus[512];
    std::size_t k = 0;
    for (wchar_t wc : text) {
        char16_t u[2];
        const std::size_t m = unitsOf(wc, u);
        if (k + 2 * m > sizeof kus) {
            write(kus, k);
            k = 0;
        }
        for (std::size_t i = 0; i < m; ++i) {
            kus[k++] = static_cast<unsigned char>(u[i] & 0xFF);
            kus[k++] = static_cast<unsigned char>(u[i] >> 8);
        }
    }
    if (k)
        write(kus, k);
}

std::string Archive::readBytes(std::size_t count)
{
    mustLoad();
    // For a regular file an impossible count fails here, before any byte is taken.
    if (remaining() < count)
        throw ArchiveError(ArchiveError::Cause::EndOfFile, displayPath(path_));
    // The buffer grows with the bytes that really arrive: a pipe's size is unknown, so a
    // damaged count must end in an end of file, not in an allocation of that size.
    std::string out;
    out.reserve(std::min(count, ReadChunk));
    while (out.size() < count) {
        const std::size_t have = out.size();
        const std::size_t n = std::min(count - have, ReadChunk);
        out.resize(have + n);
        read(out.data() + have, n);
    }
    return out;
}

std::wstring Archive::readString()
{
    mustLoad();
    bool unicode = false;
    // The escalating length; after FF, a word FFFE is the Unicode tag and the real length
    // follows, starting again with one byte.
    auto afterEscape = [this](std::uint16_t w) -> std::uint64_t {
        if (w < 0xFFFF)
            return w;
        std::uint32_t d = readDword();
        if (d < 0xFFFFFFFF)
            return d;
        return readCount();
    };
    std::uint64_t length = readByte();
    if (length == 0xFF) {
        std::uint16_t w = readWordUnsigned();
        // FF FE FF 02 41 00 42 00 comes here and gives "AB" from two units; 03 41 42 43 has no tag
        // and gives "ABC" from three bytes. The tag is looked for only once: after it, a word FFFE
        // is an ordinary length.
        if (w == 0xFFFE) {
            unicode = true;
            length = readByte();
            if (length == 0xFF)
                length = afterEscape(readWordUnsigned());
        } else {
            length = afterEscape(w);
        }
    }

    const std::uint64_t unit = unicode ? 2 : 1;
    // Dividing first keeps length * unit from wrapping round to a small number that would pass the
    // later tests; the cast to size_t below relies on this check.
    if (length > std::numeric_limits<std::uint64_t>::max() / unit || length * unit > std::string().max_size() ||
        length > std::wstring().max_size())
        throw ArchiveError(ArchiveError::Cause::BadFormat,
                           "string length " + std::to_string(length) + " cannot be held in memory: " + displayPath(path_));
    const auto size = static_cast<std::size_t>(length * unit);
    // Most strings are short: their bytes come through the stack.
    char kratky[256];
    if (size <= sizeof kratky) {
        read(kratky, size);
        const std::string_view bytes(kratky, size);
        return unicode ? fromUtf16Le(bytes) : fromCp1250(bytes);
    }
    std::string bytes = readBytes(size);
    if (!unicode)
        return fromCp1250(bytes);
    return fromUtf16Le(bytes);
}

} // namespace os
