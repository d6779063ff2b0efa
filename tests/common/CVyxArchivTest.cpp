/*
 * Checks the bytes an archive writes and the values it reads back: strings, booleans, enums and
 * words, then the text field handled by SerializujPevnyRetezec, then OverKonecSouboru. Expected
 * layouts are spelled out as literal bytes or UTF-16 units, so a change that still round-trips but
 * breaks existing files is caught. Loading archives get either such bytes or the memory of an
 * archive that stored before. A read moves the position forward, so the order of reads within a
 * test is part of what is tested.
 */
#include "_Spolecny/CVyxArchiv.h"

#include "_Spolecny/CVyxFunkce.h"
#include "common/VyxExceptionMessage.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using os::Archive;
using os::ArchiveError;
using vxtest::bytes;
using vxtest::messageOf;

namespace {

enum DruhTerenu : int { PT = 0, UT = 1, HTU = 2, CtvrtyTeren = 3 };
enum class Velky : std::uint32_t { A = 0x1FF };

// Puts the low byte of a unit first, so U+017E becomes 7E 01. Building the expected bytes without
// Archive keeps the comparison independent of the code under test.
std::string units(std::u16string_view u)
{
    std::string s;
    for (char16_t c : u) {
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>(c >> 8));
    }
    return s;
}

// The buffer has n + 1 zeroed elements, so a text of up to n characters keeps a terminator;
// wcsncpy adds none when the text fills the whole buffer.
std::string storedField(const wchar_t* text, int n)
{
    Archive ar(Archive::Mode::Store);
    std::wstring buffer(static_cast<std::size_t>(n) + 1, L'\0');
    std::wcsncpy(buffer.data(), text, buffer.size());
    SerializujPevnyRetezec(ar, buffer.data(), n, true);
    return ar.memory();
}

} // namespace

TEST(ArchivePrimitives, EdgeCasesOfTheLayout)
{
    auto store = [](const std::function<void(Archive&)>& f) {
        Archive ar(Archive::Mode::Store);
        f(ar);
        return ar.memory();
    };
    EXPECT_EQ(store([](Archive& a) { a << std::wstring(); }), bytes({0xFF, 0xFE, 0xFF, 0x00}));
    // 255 is the first length that no longer fits the single count byte: that byte becomes FF and
    // a 16-bit count, FF 00, follows. The header is then 6 bytes and the text 255 * 2 = 510.
    const std::string s255 = store([](Archive& a) { a << std::wstring(255, L'A'); });
    EXPECT_EQ(s255.substr(0, 6), bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(s255.size(), 6u + 510u);
    EXPECT_EQ(store([](Archive& a) { a << true << false; }), bytes({1, 0}));

    // One stream for all the reads below: FF FE FF 00 is the tagged empty string, 03 and three
    // bytes a short text, 02 the boolean, 03 8A E8 9E the second text, FF the enum, then two
    // words. A read that takes a byte too many or too few upsets the ones after it.
    Archive in(Archive::Mode::Load, bytes({0xFF, 0xFE, 0xFF, 0x00, 0x03, 'A', 'B', 'C', 0x02, 0x03, 0x8A, 0xE8,
                                           0x9E, 0xFF, 0xFF, 0xFF, 0x00, 0x80}));
    EXPECT_EQ(in.readString(), L"");
    EXPECT_EQ(in.readString(), L"ABC");              // untagged 8-bit text
    EXPECT_TRUE(in.readBool());                      // 0x02
    EXPECT_EQ(in.readString(), L"Ščž");              // untagged, code page 1250
    DruhTerenu druh = PT;
    in >> druh;
    EXPECT_EQ(static_cast<int>(druh), 255);          // zero-extended, not -1
    EXPECT_EQ(in.readWord(), -1);                    // widened with its sign
    EXPECT_EQ(in.readWord(), -32768);
}

TEST(ArchiveEnum, OneByteEachWay)
{
    Archive out(Archive::Mode::Store);
    out << HTU << Velky::A;
    // An enum takes one byte whatever its underlying type, so 0x1FF is stored as FF and comes back
    // below as 0xFF: values above 255 do not survive.
    EXPECT_EQ(out.memory(), bytes({0x02, 0xFF}));

    Archive in(Archive::Mode::Load, out.memory());
    DruhTerenu druh = PT;
    Velky velky{};
    in >> druh >> velky;
    EXPECT_EQ(druh, HTU);
    EXPECT_EQ(static_cast<std::uint32_t>(velky), 0xFFu);
    // Both bytes are used up, so this read hits the end. It must throw before assigning, which is
    // why druh still holds HTU.
    EXPECT_THROW(in >> druh, ArchiveError);
    EXPECT_EQ(druh, HTU);

    Archive storing(Archive::Mode::Store);
    try {
        storing >> druh;
        FAIL();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::Cause::WriteOnly);
    }
    EXPECT_EQ(druh, HTU);
}

TEST(FixedField, WrittenCutAndTerminated)
{
    // In this mode n counts the units written, terminator included: "PEHD10" with n = 6 keeps five
    // characters and the zero. A character outside the basic plane takes two units, so "abcd" plus
    // a pair would need 7 with the zero, and the pair is dropped whole.
    struct Case {
        const wchar_t* text;
        int n;
        // The rows give an explicit length because a string built from the bare literal would stop
        // at its first zero and lose the terminator.
        std::u16string expected;
    };
    const Case cases[] = {
        {L"PEHD10", 6, std::u16string(u"PEHD1\0", 6)},
        {L"PE", 6, std::u16string(u"PE\0", 3)},
        {L"", 6, std::u16string(1, u'\0')},
        {L"1234567890", 10, std::u16string(u"123456789\0", 10)},
        {L"ž", 1, std::u16string(1, u'\0')},
        {L"a\U0001F600", 6, std::u16string(u"a\xD83D\xDE00\0", 4)},
        {L"abcd\U0001F600", 6, std::u16string(u"abcd\0", 5)},   // a pair is not cut in half
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedField(c.text, c.n), units(c.expected)) << c.n;
}

TEST(FixedField, ReadBackTerminated)
{
    // Fields are stored without padding: 6, 1 and 4 units make 12, 2 and 8 bytes. The reader finds
    // the start of the next field just by stopping after the zero.
    const std::string file = storedField(L"PEHD10", 6) + storedField(L"", 6) + storedField(L"a\U0001F600", 6);
    EXPECT_EQ(file.size(), 12u + 2u + 8u);
    Archive in(Archive::Mode::Load, file);
    wchar_t buffer[7];
    SerializujPevnyRetezec(in, buffer, 6, true);
    EXPECT_STREQ(buffer, L"PEHD1");
    EXPECT_EQ(in.position(), 12u);
    SerializujPevnyRetezec(in, buffer, 6, true);
    EXPECT_STREQ(buffer, L"");
    SerializujPevnyRetezec(in, buffer, 6, true);
    EXPECT_STREQ(buffer, L"a\U0001F600");
    EXPECT_EQ(in.position(), file.size());
}

TEST(FixedField, UnterminatedFieldThrowsAndKeepsWhatWasRead)
{
    Archive in(Archive::Mode::Load, units(u"ABCDEFGH"));
    wchar_t buffer[8] = L"-------";
    // Reading gives up after n + 1 = 7 units without a zero, so H stays unread and the position is
    // 7 * 2 = 14. The seven units are already in the buffer, with no terminator among them.
    EXPECT_EQ(messageOf([&] { SerializujPevnyRetezec(in, buffer, 6, true); }), "Načítaný řetězec není ukončen nulou");
    EXPECT_EQ(std::wstring(buffer, 7), L"ABCDEFG");
    EXPECT_EQ(in.position(), 14u);

    Archive other(Archive::Mode::Load, units(u"A"));
    // With n = -1 the limit of n + 1 units is zero, and the missing terminator is reported
    // although a unit is still there to read.
    EXPECT_EQ(messageOf([&] { SerializujPevnyRetezec(other, buffer, -1, true); }),
              "Načítaný řetězec není ukončen nulou");
}

TEST(FixedField, FixedModeReadsExactlyNPlusOneUnits)
{
    // The first seven units are A, B, 0, C, D, 0, 0. Fixed mode consumes them all despite the
    // early zero, which leaves X as the next unit.
    Archive in(Archive::Mode::Load, units(std::u16string(u"AB\0CD\0\0X", 8)) + units(u"1234567"));
    wchar_t buffer[7];
    SerializujPevnyRetezec(in, buffer, 6, false);
    EXPECT_STREQ(buffer, L"AB");
    EXPECT_EQ(in.position(), 14u);
    EXPECT_EQ(in.readUnit(), u'X');
    // No zero among them: the buffer is still terminated, at its last element.
    SerializujPevnyRetezec(in, buffer, 6, false);
    EXPECT_STREQ(buffer, L"123456");
}

TEST(FixedField, EndOfFileIsTheArchiveError)
{
    Archive in(Archive::Mode::Load, units(u"AB"));
    // Four bytes are there where fixed mode needs 14; the buffer must stay untouched when the read
    // fails.
    wchar_t buffer[7] = L"kept";
    EXPECT_THROW(SerializujPevnyRetezec(in, buffer, 6, false), ArchiveError);
    EXPECT_STREQ(buffer, L"kept");
    EXPECT_THROW(SerializujPevnyRetezec(in, buffer, 6, true), ArchiveError);
}

// A file of records ends with its last record: a byte after it is a damaged file and is
// consumed; the end itself is no error; an archive that stores refuses as a read does.
TEST(KonecSouboru, ByteAfterTheLastRecordIsBadFormat)
{
    {
        Archive in(Archive::Mode::Load, bytes({9}));
        in.readByte();
        EXPECT_NO_THROW(OverKonecSouboru(in));
        EXPECT_EQ(in.position(), 1u);
    }
    {
        Archive in(Archive::Mode::Load, bytes({9, 0, 0}));
        in.readByte();
        try {
            OverKonecSouboru(in);
            ADD_FAILURE() << "no exception";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.cause(), ArchiveError::Cause::BadFormat);
        }
        // Two bytes follow the record, yet the check consumes one of them: position 2, not 3.
        EXPECT_EQ(in.position(), 2u);
    }
    Archive storing(Archive::Mode::Store);
    try {
        OverKonecSouboru(storing);
        ADD_FAILURE() << "no exception";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::Cause::WriteOnly);
    }
}
