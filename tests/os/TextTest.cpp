/*
 * Checks text encoding, Czech letter handling and number formatting against exact expected
 * results. The tests share no state and can run in any order. Encodings are checked both as round
 * trips and against known bytes, since a round trip alone would miss an error made the same way in
 * both directions.
 */
#include "os/Czech.h"
#include "os/Numbers.h"
#include "os/Text.h"

#include <gtest/gtest.h>

TEST(Text, Utf8RoundTripKeepsCzechAndAstralCharacters)
{
    const std::wstring text = L"Žluťoučký kůň úpěl ďábelské ódy \U0001F600";
    EXPECT_EQ(os::fromUtf8(os::toUtf8(text)), text);
    EXPECT_EQ(os::toUtf8(L"č"), "\xC4\x8D");
}

TEST(Text, Utf8InvalidBytesBecomeReplacement)
{
    // The literal is split because a hex escape would otherwise take the following b as another
    // digit.
    EXPECT_EQ(os::fromUtf8("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(os::fromUtf8("a\xC4"), L"a\uFFFD");
    // These two bytes would decode to a slash; the pair gives one replacement character, not two.
    EXPECT_EQ(os::fromUtf8("\xC0\xAF"), L"\uFFFD");  // overlong
}

TEST(Text, Utf16SurrogatePairsAndLoneUnits)
{
    std::u16string u = os::toUtf16(L"a\U0001F600");
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[1], 0xD83D);
    EXPECT_EQ(os::fromUtf16(u), L"a\U0001F600");
    // A lone unit (stored values in the registry may hold any unit) passes unchanged.
    std::u16string lone = {u'x', static_cast<char16_t>(0xD800), u'y'};
    EXPECT_EQ(os::toUtf16(os::fromUtf16(lone)), lone);
    // The explicit length 4 keeps the embedded zero bytes, which would otherwise end the string
    // after A.
    EXPECT_EQ(os::toUtf16Le(L"Ab"), std::string("A\0b\0", 4));
    EXPECT_EQ(os::fromUtf16Le(std::string("\x0D\x01", 2)), L"č");
}

TEST(Text, Cp1250BothWaysAndRefusal)
{
    const std::wstring czech = L"Příliš žluťoučký kůň úpěl ďábelské ódy ŘŤŠĎ";
    std::string bytes = os::toCp1250(czech);
    EXPECT_EQ(bytes.size(), czech.size());
    EXPECT_EQ(static_cast<unsigned char>(os::toCp1250(L"č")[0]), 0xE8);
    EXPECT_EQ(static_cast<unsigned char>(os::toCp1250(L"Š")[0]), 0x8A);
    EXPECT_EQ(os::fromCp1250(bytes), czech);
    EXPECT_EQ(os::fromCp1250("\x80"), L"€");
    try {
        // Neither of the last two characters has a code page 1250 form; the error must report the
        // first, at index 2.
        os::toCp1250(L"abÑ\u4E2D");
        FAIL() << "no error for a character outside code page 1250";
    } catch (const os::EncodingError& e) {
        EXPECT_EQ(e.position(), 2u);
        EXPECT_EQ(e.character(), U'Ñ');
    }
    EXPECT_TRUE(os::hasCp1250Form(L'ř'));
    EXPECT_FALSE(os::hasCp1250Form(L'ñ'));
}

TEST(Czech, CaseMappingOneToOne)
{
    // ß has no single-letter capital in this mapping, so it stays and the length is unchanged.
    std::wstring t = L"kóty řž ß 1a";
    os::cz::toUpper(t);
    EXPECT_EQ(t, L"KÓTY ŘŽ ß 1A");
    EXPECT_EQ(os::cz::toUpper(L'ř'), L'Ř');
    EXPECT_EQ(os::cz::toLower(L'Ů'), L'ů');
    EXPECT_TRUE(os::cz::isLower(L'ž'));
    EXPECT_FALSE(os::cz::isLower(L'5'));
    EXPECT_TRUE(os::cz::isSpace(L'\v'));
    EXPECT_FALSE(os::cz::isSpace(L'x'));
}

TEST(Czech, CollationFollowsCzechAlphabet)
{
    using os::cz::collateNoCase;
    EXPECT_LT(collateNoCase(L"hrad", L"chrám"), 0);  // ch after h
    EXPECT_LT(collateNoCase(L"chrám", L"ivan"), 0);  // ch before i
    EXPECT_LT(collateNoCase(L"cena", L"čas"), 0);    // č after c
    EXPECT_EQ(collateNoCase(L"ABC", L"abc"), 0);
    EXPECT_NE(collateNoCase(L"a", L"á"), 0);          // accents count
    // Digit runs compare as numbers, 2 before 10, where plain character order would put 1 first.
    EXPECT_LT(os::cz::collateNatural(L"A2", L"a10"), 0);
    EXPECT_EQ(os::cz::collateNatural(L"x1y", L"x01Y"), 0);
}

TEST(Numbers, FormatIgnoresProcessLocale)
{
    EXPECT_EQ(os::formatFixed(3.14159, 2, L','), L"3,14");
    // The tie rounds to even, giving zero, and the sign is kept.
    EXPECT_EQ(os::formatFixed(-0.5, 0), L"-0");
    EXPECT_EQ(os::formatFixed(12.0, 6, L','), L"12,000000");
    EXPECT_EQ(os::formatGeneral(1234567.0), L"1.23457e+06");
    EXPECT_EQ(os::formatGeneral(0.25, 6, L','), L"0,25");
}

TEST(Numbers, LeadingNumberInEnglishForm)
{
    struct Case { const wchar_t* text; double value; std::size_t used; };
    // The used count includes leading spaces: two spaces and 12.5 make 6.
    const Case cases[] = {
        {L"  12.5abc", 12.5, 6},
        {L"+3e2 m", 300.0, 4},
        {L"-.5", -0.5, 3},
        {L"12,5", 12.0, 2},
        {L"abc", 0.0, 0},
        {L"", 0.0, 0},
        {L" -", 0.0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that zero is written even when no number is found.
        double v = -1;
        EXPECT_EQ(os::parseLeadingDouble(c.text, v), c.used) << os::toUtf8(c.text);
        EXPECT_DOUBLE_EQ(v, c.value) << os::toUtf8(c.text);
    }
    long long n = 0;
    EXPECT_EQ(os::parseLeadingInt(L" -42x", n), 4u);
    EXPECT_EQ(n, -42);
    // All 11 digits are consumed, but the value is clamped to the 32-bit maximum although n is
    // wider.
    EXPECT_EQ(os::parseLeadingInt(L"99999999999", n), 11u);
    EXPECT_EQ(n, 2147483647);
}
