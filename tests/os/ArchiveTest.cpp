/*
 * Checks an archive that writes values as little-endian bytes and reads them back, first in
 * memory, then through a file buffer, and last from a named pipe. The expected bytes are spelled
 * out by hand, so a change of the stored format fails here even when writing and reading still
 * agree with each other. The two helpers carry most of the checks: one hands back what a storing
 * archive collected, the other turns a thrown archive error into its cause. Failed transfers are
 * followed by a look at the target variable or the position, because a caller may go on using
 * both. Files are closed or leave their scope before their content is compared, since stored bytes
 * wait in the buffer until then.
 */
#include "os/Archive.h"

#include "support/Bytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using os::Archive;
using os::ArchiveError;
using vxtest::bytes;

namespace {

// Runs the given writes on a fresh memory archive and returns its bytes by value, so the result
// outlives the archive.
std::string stored(const std::function<void(Archive&)>& write)
{
    Archive ar(Archive::Mode::Store);
    write(ar);
    return ar.memory();
}

// Only an ArchiveError is turned into a cause; a FileError or std::bad_alloc passes through and
// fails the test. When nothing is thrown the failure is recorded here, because the BadFormat
// returned below could equal the cause the caller expects.
ArchiveError::Cause causeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ArchiveError& e) {
        return e.cause();
    }
    ADD_FAILURE() << "no archive error";
    return ArchiveError::Cause::BadFormat;
}

} // namespace

TEST(Archive, PrimitivesByteForByte)
{
    struct Case {
        const char* what;
        std::function<void(Archive&)> write;
        std::string expected;
    };
    // Every multi-byte value lies lowest byte first: 20.0f is 0x41A00000 and gives 00 00 A0 41,
    // 1.5 is 0x3FF8000000000000 and ends in F8 3F. writeWord takes a wider value and keeps its low
    // 16 bits, so 0xABCD1234 leaves 34 12. The packed case has 1 + 4 + 2 = 7 bytes, with no
    // padding between the values.
    const Case cases[] = {
        {"byte", [](Archive& a) { a << std::uint8_t{0xAB}; }, bytes({0xAB})},
        {"bool true", [](Archive& a) { a << true; }, bytes({1})},
        {"bool false", [](Archive& a) { a << false; }, bytes({0})},
        {"word", [](Archive& a) { a << std::uint16_t{0x1234}; }, bytes({0x34, 0x12})},
        {"word of a 32-bit value", [](Archive& a) { a.writeWord(0xABCD1234u); }, bytes({0x34, 0x12})},
        {"negative word", [](Archive& a) { a << std::int16_t{-2}; }, bytes({0xFE, 0xFF})},
        {"dword", [](Archive& a) { a << std::uint32_t{0x01020304}; }, bytes({4, 3, 2, 1})},
        {"int", [](Archive& a) { a << std::int32_t{-1}; }, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"float", [](Archive& a) { a << 20.0f; }, bytes({0, 0, 0xA0, 0x41})},
        {"double", [](Archive& a) { a << 1.5; }, bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"count", [](Archive& a) { a << std::uint64_t{0x0102030405060708}; }, bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {"packed", [](Archive& a) { a << std::uint8_t{1} << std::uint32_t{2} << std::uint16_t{3}; },
         bytes({1, 2, 0, 0, 0, 3, 0})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.write), c.expected) << c.what;
}

TEST(Archive, PrimitivesReadBack)
{
    Archive in(Archive::Mode::Load, bytes({0xFF, 0x02, 0x00, 0xFF, 0xFF, 0xFE, 0xFF, 0x34, 0x12, 0, 0, 0xA0, 0x41,
                                           0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 8, 7, 6, 5, 4, 3, 2, 1, 4, 3, 2, 1}));
    EXPECT_EQ(in.readByte(), 0xFF);
    EXPECT_TRUE(in.readBool());                     // 0x02 is true
    EXPECT_FALSE(in.readBool());
    EXPECT_EQ(in.readWord(), -1);                   // widened with its sign
    // The bytes FE FF would be -2 as a signed word; this call widens them without the sign, to
    // 65534.
    EXPECT_EQ(in.readWordUnsigned(), 0xFFFE);
    std::int16_t w;
    in >> w;
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(in.readFloat(), 20.0f);
    EXPECT_EQ(in.readDouble(), 1.5);
    EXPECT_EQ(in.readCount(), 0x0102030405060708u);
    std::int32_t i;
    in >> i;
    EXPECT_EQ(i, 0x01020304);
    // 1 byte, 2 bools, 3 words, a float, a double, a count and a dword: 1 + 2 + 6 + 4 + 8 + 8 + 4
    // = 33, so no read took more or less than its own width.
    EXPECT_EQ(in.position(), 33u);
}

TEST(Archive, StringLengthEscalates)
{
    struct Case {
        std::size_t units;
        std::string prefix;
    };
    // After the tag FF FE FF the length takes one byte up to 254. The byte FF passes on to a word,
    // and the word FFFF to a dword. The word form stops at 0xFFFD, because FF followed by the word
    // 0xFFFE would spell the tag itself; 0xFFFE units therefore already need the dword.
    const Case cases[] = {
        {0, bytes({0xFF, 0xFE, 0xFF, 0x00})},
        {3, bytes({0xFF, 0xFE, 0xFF, 0x03})},
        {254, bytes({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {0xFFFD, bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {0xFFFE, bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {0x10000, bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        std::wstring text(c.units, L'ž');
        std::string out = stored([&](Archive& a) { a << text; });
        // Must stop the test on a mismatch, as substr below throws when the output is shorter than
        // the prefix. For 255 units the size is 6 + 510 = 516 bytes.
        ASSERT_EQ(out.size(), c.prefix.size() + 2 * c.units) << c.units;
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.units;
        // An empty string has no first unit to compare. For the others ž is U+017E, stored as 7E
        // 01.
        if (c.units) {
            EXPECT_EQ(out.substr(c.prefix.size(), 2), bytes({0x7E, 0x01}));
        }
        Archive in(Archive::Mode::Load, out);
        EXPECT_EQ(in.readString(), text) << c.units;
        EXPECT_EQ(in.position(), out.size());
    }
}

TEST(Archive, StringsOutsideTheBasicPlaneTakeTwoUnits)
{
    std::string out = stored([](Archive& a) { a << L"a\U0001F600"; });
    // The length counts 16-bit units, not characters: 'a' is one and U+1F600 is the surrogate pair
    // D83D DE00, so 3 units. Where wchar_t has 32 bits, as on Linux, the text in memory holds only
    // two elements.
    EXPECT_EQ(out, bytes({0xFF, 0xFE, 0xFF, 3, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Archive(Archive::Mode::Load, out).readString(), L"a\U0001F600");
}

TEST(Archive, ReadsEveryLengthForm)
{
    struct Case {
        const char* what;
        std::string data;
        std::wstring expected;
    };
    // Loading has to accept more forms than the storing tests produce. Without the tag the
    // characters are single bytes in code page 1250, where E8 is č and 8A is Š, and the length
    // climbs through the same steps. In the last case the byte, word and dword are all ones, so
    // the length 1 comes from the 8 bytes after them.
    const Case cases[] = {
        {"untagged 8-bit", bytes({3, 'A', 'B', 'C'}), L"ABC"},
        {"untagged code page 1250", bytes({2, 0xE8, 0x8A}), L"čŠ"},
        {"untagged word length", bytes({0xFF, 2, 0, 'o', 'k'}), L"ok"},
        {"untagged dword length", bytes({0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'x'}), L"x"},
        {"Unicode dword length", bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'y', 0}), L"y"},
        {"Unicode 8-byte length",
         bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 'z', 0}), L"z"},
    };
    for (const auto& c : cases) {
        Archive in(Archive::Mode::Load, c.data);
        EXPECT_EQ(in.readString(), c.expected) << c.what;
        // A wrong length width could still give the right text here and there, but would leave the
        // position off the end.
        EXPECT_EQ(in.position(), c.data.size()) << c.what;
    }
}

TEST(Archive, ImpossibleStringLengths)
{
    // 8-byte lengths whose byte size cannot be held in memory (2^62 units, about 2^64
    // units, 2^63 8-bit bytes): bad format, never an allocation.
    const std::string impossible[] = {
        bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40, 'a', 0}),
        bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80, 'a'}),
    };
    for (const std::string& data : impossible) {
        Archive huge(Archive::Mode::Load, data);
        // Starts with text, so that a target cleared or resized before the length is checked would
        // show.
        std::wstring target = L"kept";
        EXPECT_EQ(causeOf([&] { huge >> target; }), ArchiveError::Cause::BadFormat);
        EXPECT_EQ(target, L"kept");
    }
    // A length longer than what is left: end of file, the target keeps its text.
    Archive longer(Archive::Mode::Load, bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}));
    std::wstring target = L"kept";
    // The length bytes FF FF FF 7F mean 2147483647 units, almost 4 GiB. That is a size memory
    // could hold, so the cause is the missing data and not the format.
    EXPECT_EQ(causeOf([&] { longer >> target; }), ArchiveError::Cause::EndOfFile);
    EXPECT_EQ(target, L"kept");
    Archive run(Archive::Mode::Load, bytes({1, 2, 3}));
    // Raw bytes follow the same rule as strings: asking for 2^50 with 3 left must end as an
    // archive error, as a std::bad_alloc would get past causeOf.
    EXPECT_EQ(causeOf([&] { run.readBytes(std::size_t{1} << 50); }), ArchiveError::Cause::EndOfFile);
}

TEST(Archive, EndOfFileTransfersNothing)
{
    Archive in(Archive::Mode::Load, bytes({1, 2, 3}));
    std::uint32_t d = 77;
    // Four bytes are wanted and three are there. None may be consumed, or the word read further
    // down would not start at the first byte and give 0x0201.
    EXPECT_EQ(causeOf([&] { in >> d; }), ArchiveError::Cause::EndOfFile);
    EXPECT_EQ(d, 77u);
    EXPECT_EQ(in.position(), 0u);
    double x = 2.5;
    EXPECT_EQ(causeOf([&] { in >> x; }), ArchiveError::Cause::EndOfFile);
    EXPECT_EQ(x, 2.5);
    std::uint16_t w;
    in >> w;
    EXPECT_EQ(w, 0x0201);
    std::uint8_t b;
    in >> b;
    // The variable already holds 3, the last byte of the data, and must keep it after the failed
    // read.
    EXPECT_EQ(causeOf([&] { in >> b; }), ArchiveError::Cause::EndOfFile);
    EXPECT_EQ(b, 3);
}

TEST(Archive, WrongDirectionThrowsAndTransfersNothing)
{
    Archive loading(Archive::Mode::Load, bytes({5, 0, 0, 0}));
    EXPECT_EQ(causeOf([&] { loading << std::uint32_t{1}; }), ArchiveError::Cause::ReadOnly);
    EXPECT_EQ(causeOf([&] { loading.writeString(L"x"); }), ArchiveError::Cause::ReadOnly);
    EXPECT_EQ(loading.readDword(), 5u);   // the failed writes moved nothing

    Archive storing(Archive::Mode::Store);
    std::uint32_t d = 9;
    EXPECT_EQ(causeOf([&] { storing >> d; }), ArchiveError::Cause::WriteOnly);
    std::wstring s = L"kept";
    EXPECT_EQ(causeOf([&] { storing >> s; }), ArchiveError::Cause::WriteOnly);
    EXPECT_EQ(d, 9u);
    EXPECT_EQ(s, L"kept");
    // Neither refused read may leave anything in the stored bytes.
    EXPECT_TRUE(storing.memory().empty());
}

TEST(Archive, ErrorKindsStayApart)
{
    // Checked when compiling: a handler for system errors does not catch a format error, and a
    // handler for ArchiveError does not catch a FileError. The helper causeOf relies on the
    // second.
    static_assert(!std::is_base_of_v<std::system_error, ArchiveError>);
    static_assert(!std::is_base_of_v<ArchiveError, os::FileError>);
    ArchiveError bad(ArchiveError::Cause::BadFormat, "unknown record version 7");
    EXPECT_EQ(bad.cause(), ArchiveError::Cause::BadFormat);
    // The text for the cause comes first, then the detail given to the constructor.
    EXPECT_STREQ(bad.what(), "bad file format: unknown record version 7");
}

TEST(ArchiveFile, RoundTripAcrossTheBuffer)
{
    vxtest::TempDir dir;
    const auto file = dir / "data.bin";
    {
        Archive out(file, Archive::Mode::Store);
        // The byte wraps every 256 rounds while the word goes on: round 256 writes 00 and then 00
        // 01. A reader that slips by a byte therefore meets a different pattern.
        for (int i = 0; i < 3000; ++i)
            out << static_cast<std::uint8_t>(i) << static_cast<std::uint16_t>(i);
        out << std::wstring(5000, L'ř') << 3.25;
        out.close();
    }
    const std::string content = vxtest::readFile(file);
    // 3000 rounds of 3 bytes, then the string with 3 tag bytes, FF and a word length (6), its 5000
    // units of 2 bytes, and the double.
    EXPECT_EQ(content.size(), 9000u + 6 + 10000 + 8);
    EXPECT_EQ(content.substr(0, 6), bytes({0, 0, 0, 1, 1, 0}));

    Archive in(file, Archive::Mode::Load);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(in.readByte(), static_cast<std::uint8_t>(i));
        ASSERT_EQ(in.readWordUnsigned(), static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(in.readString(), std::wstring(5000, L'ř'));
    EXPECT_EQ(in.readDouble(), 3.25);
    std::uint8_t b = 1;
    EXPECT_EQ(causeOf([&] { in >> b; }), ArchiveError::Cause::EndOfFile);
    EXPECT_EQ(b, 1);
}

// Strings of every length around the pieces they are written and read in (a character
// outside the basic plane straddling a piece's end among them), and values straddling the
// file buffer's end at every offset: the file holds what the memory archive holds, and both
// read back whole.
TEST(ArchiveFile, StringsAndValuesAcrossEveryPiece)
{
    std::vector<std::wstring> texty;
    for (std::size_t n : {0u, 1u, 126u, 127u, 128u, 129u, 254u, 255u, 256u, 257u, 300u, 1000u}) {
        texty.push_back(std::wstring(n, L'ř'));
        std::wstring smiseny;
        // Every third character lies outside the basic plane and takes two units, so the stored
        // length exceeds n. With n = 254 there are 84 such characters and 338 units, which already
        // needs the word length. For n = 6 the text is Ž a 😀 a Ž 😀, 8 units.
        for (std::size_t i = 0; i < n; ++i)
            smiseny.push_back(i % 3 == 2 ? L'\U0001F600' : (i % 2 ? L'a' : L'Ž'));
        texty.push_back(smiseny);
    }
    // One writer serves both the memory archive and the file, so any difference between their
    // bytes comes from the buffering.
    auto zapis = [&texty](Archive& a) {
        for (int kolo = 0; kolo < 40; ++kolo) {
            for (const std::wstring& t : texty)
                a << t;
            // Shifts the next round against the buffer's end by a few bytes.
            for (int i = 0; i <= kolo % 7; ++i)
                a << static_cast<std::uint8_t>(i);
            a << 1.5 << static_cast<std::uint32_t>(kolo);
        }
    };
    const std::string pamet = stored(zapis);
    // Without more than two buffers of data the rounds would not cross the buffer's end often
    // enough to prove anything.
    ASSERT_GT(pamet.size(), 2 * Archive::BufferSize);
    vxtest::TempDir dir;
    const auto file = dir / "pieces.bin";
    {
        Archive out(file, Archive::Mode::Store);
        zapis(out);
        // Asked before close, so the position counts the bytes handed over, whether or not they
        // have reached the file.
        EXPECT_EQ(out.position(), pamet.size());
        out.close();
    }
    EXPECT_EQ(vxtest::readFile(file), pamet);
    Archive zeSouboru(file, Archive::Mode::Load);
    Archive zPameti(Archive::Mode::Load, pamet);
    for (Archive* in : {&zeSouboru, &zPameti}) {
        for (int kolo = 0; kolo < 40; ++kolo) {
            for (const std::wstring& t : texty)
                ASSERT_EQ(in->readString(), t) << kolo;
            for (int i = 0; i <= kolo % 7; ++i)
                ASSERT_EQ(in->readByte(), i);
            ASSERT_EQ(in->readDouble(), 1.5);
            ASSERT_EQ(in->readDword(), static_cast<std::uint32_t>(kolo));
        }
        EXPECT_EQ(in->position(), pamet.size());
        EXPECT_EQ(causeOf([&] { in->readByte(); }), ArchiveError::Cause::EndOfFile);
    }
}

TEST(ArchiveFile, StoresThroughTheBuffer)
{
    vxtest::TempDir dir;
    const auto file = dir / "buffered.bin";
    Archive out(file, Archive::Mode::Store);
    out << std::uint32_t{1};
    // The file exists from the constructor on, otherwise file_size would throw, but the 4 bytes
    // still wait in the buffer.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    out.writeBytes(std::string(Archive::BufferSize, 'x'));
    // Now 4 + BufferSize bytes have been given, more than the buffer holds. How many of them go
    // out at once is left open; flush below must bring out the rest.
    EXPECT_GE(std::filesystem::file_size(file), Archive::BufferSize);
    out.flush();
    EXPECT_EQ(std::filesystem::file_size(file), Archive::BufferSize + 4);
}

// The checksum of what a storing archive took, in memory and through a file's buffer
// alike: the CRC-32 of zip and PNG.
TEST(ArchiveFile, StoredChecksumIsTheCrc32OfTheBytes)
{
    // The well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(os::crc32(0, "123456789"), 0xCBF43926u);
    // The first argument is the checksum so far, so a text split in two gives the same result as
    // the whole.
    EXPECT_EQ(os::crc32(os::crc32(0, "1234"), "56789"), 0xCBF43926u);
    EXPECT_EQ(os::crc32(0, ""), 0u);
    std::string bytes;
    // The extra 17 bytes keep the length from being a whole number of buffers.
    for (std::size_t i = 0; i < 3 * Archive::BufferSize + 17; ++i)
        bytes.push_back(char((i * 7919) >> 3));
    vxtest::TempDir dir;
    Archive file(dir / "checksum.bin", Archive::Mode::Store);
    Archive memory(Archive::Mode::Store);
    for (std::size_t i = 0; i < bytes.size(); i += 1000) {
        file.writeBytes(std::string_view(bytes).substr(i, 1000));
        memory.writeBytes(std::string_view(bytes).substr(i, 1000));
        // Computed anew over everything from the start in a single call, so the archives' running
        // value is compared with an independent one after each piece. The last piece may be
        // shorter than 1000 bytes, hence the minimum.
        const std::uint32_t expected = os::crc32(0, std::string_view(bytes).substr(0, std::min(bytes.size(), i + 1000)));
        ASSERT_EQ(file.storedChecksum(), expected) << i;
        ASSERT_EQ(memory.storedChecksum(), expected) << i;
    }
}

TEST(ArchiveFile, DestructorFlushes)
{
    vxtest::TempDir dir;
    {
        Archive out(dir / "a.bin", Archive::Mode::Store);
        // No close or flush follows; leaving the scope alone has to bring the two bytes into the
        // file.
        out << std::uint16_t{7};
    }
    EXPECT_EQ(vxtest::readFile(dir / "a.bin"), bytes({7, 0}));
}

TEST(ArchiveFile, OpenFailuresAreFileErrors)
{
    vxtest::TempDir dir;
    try {
        Archive in(dir / "missing.vxc", Archive::Mode::Load);
        FAIL();
    } catch (const os::FileError& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(e.path(), dir / "missing.vxc");
    }
    // A plain POSIX open of a directory for reading succeeds, yet the constructor must refuse it
    // rather than leave the failure to the first read.
    EXPECT_THROW(Archive(dir.path(), Archive::Mode::Load), os::FileError);
    // The parent directory is missing too, and storing does not create it.
    EXPECT_THROW(Archive(dir / "no" / "such.vxc", Archive::Mode::Store), os::FileError);
}

TEST(ArchiveFile, WriteFailureIsReportedByCloseNotByTheDestructor)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    {
        Archive out("/dev/full", Archive::Mode::Store);
        // Four bytes fit in the buffer, so this succeeds; the device refuses them with "no space"
        // only when close writes them out.
        out << std::uint32_t{1};
        try {
            out.close();
            FAIL() << "close of a full device succeeded";
        } catch (const os::FileError& e) {
            EXPECT_EQ(e.code(), std::errc::no_space_on_device);
        }
    }
    {
        Archive out("/dev/full", Archive::Mode::Store);
        out << std::uint32_t{1};
    }   // the destructor swallows the same error
}

namespace {

// A named pipe that a second thread fills with the given bytes and closes: a stream whose
// size the archive cannot know.
class Pipe {
public:
    // The pipe has to exist before the thread starts, as the thread opens it by name. The thread
    // owns the data but reaches the path through this object, which therefore must stay in place
    // while it runs.
    explicit Pipe(std::string data) : path_(dir_ / "stream.vxp")
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo");
        writer_ = std::thread([this, data = std::move(data)] {
            // Blocks until a reader opens the other end. A test that makes a Pipe must open its
            // path, or the join in the destructor would wait forever.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            std::size_t done = 0;
            while (done < data.size()) {
                // A pipe holds a limited amount, so a write may take only part of the data; the
                // loop goes on from where it stopped.
                const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    // A std::thread destroyed while still joinable ends the program. The tests declare the archive
    // after the pipe, so the reading end is closed before this wait.
    ~Pipe() { writer_.join(); }
    const std::filesystem::path& path() const { return path_; }

private:
    // Declared first because path_ is built from it, and destroyed last, after the thread has been
    // joined.
    vxtest::TempDir dir_;
    std::filesystem::path path_;
    std::thread writer_;
};

// Builds the tag and the longest length form by hand: FF, FFFF and FFFFFFFF pass on to 8 bytes,
// lowest first. For 2^49 these are six zeros, 02 and 00. The head is 18 bytes, and the caller adds
// whatever characters it wants behind it.
std::string unicodeHead(std::uint64_t units)
{
    std::string s = bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    for (int i = 0; i < 8; ++i)
        s.push_back(static_cast<char>((units >> (8 * i)) & 0xFF));
    return s;
}

} // namespace

TEST(ArchiveFile, LengthsFromAStreamOfUnknownSize)
{
    // A declared 2^49 units (2^50 bytes) with 10 bytes behind them: end of file, without
    // allocating the declared size first.
    {
        Pipe pipe(unicodeHead(std::uint64_t{1} << 49) + std::string(10, 'a'));
        Archive in(pipe.path(), Archive::Mode::Load);
        std::wstring target = L"kept";
        EXPECT_EQ(causeOf([&] { in >> target; }), ArchiveError::Cause::EndOfFile);
        EXPECT_EQ(target, L"kept");
    }
    // More units declared than come, across several read pieces.
    {
        const std::size_t units = Archive::ReadChunk;   // 2 pieces of bytes declared
        // Twice ReadChunk bytes are declared and ReadChunk + 10 come, so the first piece is full
        // and the data ends inside the second.
        Pipe pipe(unicodeHead(units) + std::string(Archive::ReadChunk + 10, 'b'));
        Archive in(pipe.path(), Archive::Mode::Load);
        EXPECT_EQ(causeOf([&] { in.readString(); }), ArchiveError::Cause::EndOfFile);
    }
    // A long string that is all there reads whole, then the value behind it.
    {
        const std::wstring text(Archive::ReadChunk + 3, L'ž');
        Archive out(Archive::Mode::Store);
        out << text << std::uint32_t{77};
        Pipe pipe(out.memory());
        Archive in(pipe.path(), Archive::Mode::Load);
        EXPECT_EQ(in.readString(), text);
        // Reads 77 only if the string, 2 * ReadChunk + 6 bytes long, took nothing beyond its own
        // end from the pipe.
        EXPECT_EQ(in.readDword(), 77u);
    }
}

// The end is seen without a read that fails: in memory, in a file at every place around the
// end of the read buffer (the next piece is read, nothing consumed), in a stream of unknown
// size; an archive that stores refuses as a read does.
TEST(ArchiveFile, EndIsSeenWithoutConsumingAnything)
{
    {
        Archive in(Archive::Mode::Load, bytes({1, 2}));
        EXPECT_FALSE(in.atEnd());
        EXPECT_EQ(in.readByte(), 1);
        EXPECT_FALSE(in.atEnd());
        EXPECT_EQ(in.readByte(), 2);
        EXPECT_TRUE(in.atEnd());
        // Nothing to read means the end is reached from the start.
        EXPECT_TRUE(Archive(Archive::Mode::Load).atEnd());
    }
    vxtest::TempDir dir;
    // With exactly BufferSize bytes the end shows only when a further read brings nothing; with
    // one byte more, the same place must still answer that data follows.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, Archive::BufferSize - 1, Archive::BufferSize,
                                   Archive::BufferSize + 1, 2 * Archive::BufferSize}) {
        SCOPED_TRACE(size);
        const auto file = dir / "end.bin";
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7);
        {
            Archive out(file, Archive::Mode::Store);
            out.writeBytes(content);
            out.close();
        }
        Archive in(file, Archive::Mode::Load);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_FALSE(in.atEnd()) << i;
            // Stands after atEnd, to show that the question did not move the position even when it
            // had to fetch the next piece.
            ASSERT_EQ(in.position(), i);
            ASSERT_EQ(in.readByte(), static_cast<std::uint8_t>(content[i])) << i;
        }
        EXPECT_TRUE(in.atEnd());
        // Asked again, since a first answer at the end must not change the next one.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(causeOf([&] { in.readByte(); }), ArchiveError::Cause::EndOfFile);
    }
    {
        Pipe pipe(bytes({5, 6, 7}));
        Archive in(pipe.path(), Archive::Mode::Load);
        // Nothing has been read yet, so the answer needs data from the writer. The word below must
        // still begin with the 5, giving 0x0605.
        EXPECT_FALSE(in.atEnd());
        EXPECT_EQ(in.readWordUnsigned(), 0x0605);
        EXPECT_FALSE(in.atEnd());
        EXPECT_EQ(in.readByte(), 7);
        EXPECT_TRUE(in.atEnd());
    }
    Archive storing(Archive::Mode::Store);
    EXPECT_EQ(causeOf([&] { storing.atEnd(); }), ArchiveError::Cause::WriteOnly);
}
