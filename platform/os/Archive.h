// The binary archive stream of the system's files (catalogue, project, terrain): a stream
// that either loads or stores, over a file with a 64 KiB buffer or over bytes in memory.
//
// Layout of the primitives (little-endian, packed):
//   byte 1, bool 1 (written 0/1, read non-zero = true), word 2, double word 4, float 4,
//   double 8, count 8 (unsigned 64-bit), string: see writeString.
//
// Errors:
//   FileError          the file cannot be opened, written, flushed or closed (errno kept)
//   ArchiveError       end of file, a write on a loading archive (ReadOnly), a read on a
//                      storing archive (WriteOnly), bad format (raised by record readers,
//                      and for a string length whose byte size cannot be held in memory)
// A failed read or write transfers nothing: the target keeps its value.
// A length or count read from the file never allocates more than the bytes that arrive:
// a length beyond the end of the file (or of a pipe, whose size is unknown) is EndOfFile.
// Callers report file errors and archive errors differently, so the two never mix.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace os {

class FileError : public std::system_error {
public:
    FileError(std::error_code code, std::filesystem::path path, const std::string& operation);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ArchiveError : public std::runtime_error {
public:
    enum class Cause { EndOfFile, ReadOnly, WriteOnly, BadFormat };
    explicit ArchiveError(Cause cause, const std::string& detail = {});
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

class Archive {
public:
    enum class Mode { Load, Store };
    static constexpr std::size_t BufferSize = 65536;
    // Long strings and byte runs are read and grown in pieces of this size.
    static constexpr std::size_t ReadChunk = 1 << 20;

    // A file: Load opens it for reading, Store creates or truncates it. FileError when it
    // cannot be opened (or is a folder).
    Archive(const std::filesystem::path& file, Mode mode);
    // Storing into a file already open for writing: the archive writes and closes a
    // duplicate of the descriptor, the caller keeps its own (and the locks of the open file).
    // `file` names it in errors. FileError when it cannot be duplicated.
    Archive(const std::filesystem::path& file, int descriptor);
    // Memory: Load reads the given bytes; Store appends to an internal buffer (memory()).
    explicit Archive(Mode mode, std::string bytes = {});
    // Flushes a storing archive that was not closed; never throws (errors are lost: call
    // close() to see them).
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isLoading() const { return mode_ == Mode::Load; }
    bool isStoring() const { return mode_ == Mode::Store; }
    // Writes the buffer out (storing). FileError on failure.
    void flush();
    // Flushes and closes the file; FileError on failure. Idempotent.
    void close();
    // The bytes of a memory archive: all stored so far, or the ones being loaded.
    const std::string& memory() const { return memory_; }
    // Bytes read or written so far.
    std::uint64_t position() const { return position_; }
    // The CRC-32 (crc32 below) of every byte a storing archive has taken so far.
    std::uint32_t storedChecksum() const;
    // What a loading archive holds in all, seen without moving its read position (a file
    // check before its records are read): the number of bytes (nullopt for a stream whose
    // size is unknown, a pipe), `count` of them from `offset` (fewer at the end), and the
    // CRC-32 of the first `count`. FileError when the file cannot be read.
    std::optional<std::uint64_t> loadSize() const;
    std::string loadedBytes(std::uint64_t offset, std::size_t count) const;
    std::uint32_t loadedChecksum(std::uint64_t count) const;

    void writeByte(std::uint8_t v);
    void writeBool(bool v);
    void writeWord(std::uint32_t v);           // the low 16 bits
    void writeDword(std::uint32_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeCount(std::uint64_t v);
    // Unicode form: the tag FF FE FF, the length in UTF-16 units (one byte below 255; else
    // FF and a word below FFFE; else FF FFFF and a double word below FFFFFFFF; else FF FFFF
    // FFFFFFFF and 8 bytes), then the units, UTF-16LE, no terminator.
    void writeString(std::wstring_view text);
    void writeUnits(std::u16string_view units);   // raw UTF-16LE units
    void writeBytes(std::string_view bytes);

    // The primitives are read inline: a project has millions of them.
    std::uint8_t readByte() { return readLittleEndian<std::uint8_t>(); }
    bool readBool() { return readByte() != 0; }
    std::uint16_t readWordUnsigned() { return readLittleEndian<std::uint16_t>(); }
    std::int32_t readWord() { return static_cast<std::int16_t>(readWordUnsigned()); }   // sign widened
    std::uint32_t readDword() { return readLittleEndian<std::uint32_t>(); }
    float readFloat() { return std::bit_cast<float>(readDword()); }
    double readDouble() { return std::bit_cast<double>(readCount()); }
    std::uint64_t readCount() { return readLittleEndian<std::uint64_t>(); }
    // Unicode form as written; a string without the tag is 8-bit text of that many bytes
    // in code page 1250.
    std::wstring readString();
    char16_t readUnit() { return static_cast<char16_t>(readWordUnsigned()); }
    std::string readBytes(std::size_t count);
    // Whether no byte is left to read, without an exception at the end (the next piece of the
    // file is read when the buffer is used up; nothing is consumed). Errors as a read's: not
    // loading, a read that fails.
    bool atEnd();

    // The bytes at hand that the next reads of a loading archive return (possibly fewer than
    // the rest of the file; none on a storing archive), for a reader that decodes a whole
    // record in place and then takes its bytes with consume(n), n at most their size.
    std::string_view available() const
    {
        if (!fastLoad_)
            return {};
        if (inMemory_)
            return std::string_view(memory_).substr(memoryPos_);
        const std::uint64_t left = fileSize_ > position_ ? fileSize_ - position_ : 0;
        const std::size_t n = bufEnd_ - bufStart_;
        return {buffer_.get() + bufStart_, left < n ? static_cast<std::size_t>(left) : n};
    }
    void consume(std::size_t n)
    {
        if (inMemory_)
            memoryPos_ += n;
        else
            bufStart_ += n;
        position_ += n;
    }

    Archive& operator<<(std::uint8_t v) { writeByte(v); return *this; }
    Archive& operator<<(bool v) { writeBool(v); return *this; }
    Archive& operator<<(std::uint16_t v) { writeWord(v); return *this; }
    Archive& operator<<(std::int16_t v) { writeWord(static_cast<std::uint16_t>(v)); return *this; }
    Archive& operator<<(std::uint32_t v) { writeDword(v); return *this; }
    Archive& operator<<(std::int32_t v) { writeDword(static_cast<std::uint32_t>(v)); return *this; }
    Archive& operator<<(float v) { writeFloat(v); return *this; }
    Archive& operator<<(double v) { writeDouble(v); return *this; }
    Archive& operator<<(std::uint64_t v) { writeCount(v); return *this; }
    Archive& operator<<(const std::wstring& v) { writeString(v); return *this; }
    Archive& operator<<(const wchar_t* v) { writeString(v); return *this; }
    Archive& operator<<(const char*) = delete;   // would silently become a bool

    Archive& operator>>(std::uint8_t& v) { v = readByte(); return *this; }
    Archive& operator>>(bool& v) { v = readBool(); return *this; }
    Archive& operator>>(std::uint16_t& v) { v = readWordUnsigned(); return *this; }
    Archive& operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(readWord()); return *this; }
    Archive& operator>>(std::uint32_t& v) { v = readDword(); return *this; }
    Archive& operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(readDword()); return *this; }
    Archive& operator>>(float& v) { v = readFloat(); return *this; }
    Archive& operator>>(double& v) { v = readDouble(); return *this; }
    Archive& operator>>(std::uint64_t& v) { v = readCount(); return *this; }
    Archive& operator>>(std::wstring& v) { v = readString(); return *this; }

private:
    void mustLoad() const;
    void mustStore() const;
    // One pread of the loaded file at offset, retried when a signal breaks it; 0 at its end.
    std::size_t readAt(char* dst, std::size_t n, std::uint64_t offset) const;
    // Into a temporary of the caller. The primitives are a few bytes each and a project has
    // millions of them: the bytes at hand are taken inline, the rest (the next piece of the
    // file, the end of it, a wrong mode) goes the long way.
    void read(void* dst, std::size_t n)
    {
        if (fastLoad_) {
            if (inMemory_) {
                if (n <= memory_.size() - memoryPos_) {
                    std::memcpy(dst, memory_.data() + memoryPos_, n);
                    memoryPos_ += n;
                    position_ += n;
                    return;
                }
            } else if (n <= bufEnd_ - bufStart_ && n <= fileSize_ - position_) {
                std::memcpy(dst, buffer_.get() + bufStart_, n);
                bufStart_ += n;
                position_ += n;
                return;
            }
        }
        readSlow(dst, n);
    }
    void write(const void* src, std::size_t n)
    {
        if (fastStore_ && n <= BufferSize - bufEnd_) {
            std::memcpy(buffer_.get() + bufEnd_, src, n);
            bufEnd_ += n;
            position_ += n;
            return;
        }
        writeSlow(src, n);
    }
    void readSlow(void* dst, std::size_t n);
    template <class T>
    T readLittleEndian()
    {
        unsigned char b[sizeof(T)];
        read(b, sizeof(T));
        if constexpr (std::endian::native == std::endian::little) {
            T v;
            std::memcpy(&v, b, sizeof(T));
            return v;
        } else {
            std::uint64_t v = 0;
            for (std::size_t i = sizeof(T); i-- > 0;)
                v = (v << 8) | b[i];
            return static_cast<T>(v);
        }
    }
    void writeSlow(const void* src, std::size_t n);
    bool fill();                               // false at the end of the file
    void writeOut(const char* data, std::size_t n);
    std::uint64_t remaining() const;

    Mode mode_;
    int fd_ = -1;
    bool inMemory_ = false;
    bool closed_ = false;
    std::filesystem::path path_;
    std::string memory_;
    std::size_t memoryPos_ = 0;
    // Set while the inline paths may run: loading (a file or memory), storing into a file.
    bool fastLoad_ = false;
    bool fastStore_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufStart_ = 0;
    std::size_t bufEnd_ = 0;
    std::uint64_t fileSize_ = 0;
    std::uint64_t position_ = 0;
    // Of the bytes a storing file archive has written out.
    std::uint32_t writtenChecksum_ = 0;
};

// The CRC-32 of ISO 3309 (the one of zip and PNG) of `bytes`, continuing `crc`, the
// checksum of the bytes before them (0 for none).
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes);

} // namespace os
