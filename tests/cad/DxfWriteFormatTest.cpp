// How values are written, byte for byte: texts (wide ones encoded straight into the
// file's text as the narrow form writes their UTF-8), reals, integers and handles.
#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/PackedText.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <limits>
#include <string>
#include <vector>

using namespace cad;

TEST(DxfWriteFormat, AWideTextIsWrittenAsItsUtf8)
{
    const std::wstring cases[] = {
        L"",
        L"Trasy",
        L"Šachta Š12 – žluťoučký kůň",
        L"a^b",                        // a caret stands for itself: "^ "
        std::wstring(L"tab\there\r\nnew") + wchar_t(0x1F),  // control characters as caret pairs
        L"\u00A0\u07FF\u0800\uFFFF",   // the edges of the two- and three-byte forms
        L"\U0001F6A7 \U0010FFFF",      // four bytes
        std::wstring(1, wchar_t(0xD800)) + L"x" + wchar_t(0xDFFF),  // halves of pairs: replaced
        std::wstring(1, wchar_t(0x110000)),                            // beyond Unicode: replaced
        std::wstring(1, wchar_t(-1)),
    };
    for (const std::wstring& text : cases) {
        DxfOut wide(nullptr), narrow(nullptr);
        wide.text(1, text);
        narrow.text(1, os::toUtf8(text));
        EXPECT_EQ(wide.buffer(), narrow.buffer()) << os::toUtf8(text);
    }
    DxfOut out(nullptr);
    out.text(1, std::wstring(L"Š^\x01"));
    EXPECT_EQ(out.buffer(), "1\n\xC5\xA0^ ^A\n");
}

TEST(DxfWriteFormat, NumbersAndHandles)
{
    const struct {
        double value;
        const char* text;
    } reals[] = {
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {1.0, "1.0"},
        {-12.0, "-12.0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-07"},
        {123456789.125, "123456789.125"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        // The longest forms, and values that are no number, which need no ".0".
        {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
        {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
        {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& r : reals) {
        DxfOut out(nullptr);
        out.real(40, r.value);
        EXPECT_EQ(out.buffer(), std::string("40\n") + r.text + "\n") << r.text;
    }
    DxfOut out(nullptr);
    out.integer(70, -32768);
    out.integer(90, 4294967295LL);
    out.handle(5, 0x1A2BULL);
    out.handle(5, 0);
    out.point(10, Point3d(1.0, -2.5, 0.0));
    EXPECT_EQ(out.buffer(), "70\n-32768\n90\n4294967295\n5\n1A2B\n5\n0\n10\n1.0\n20\n-2.5\n30\n0.0\n");

    // The widest codes, integers and handles.
    DxfOut wide(nullptr);
    wide.integer(std::numeric_limits<int>::min(), std::numeric_limits<long long>::min());
    wide.handle(std::numeric_limits<int>::max(), std::numeric_limits<Handle>::max());
    wide.handle(105, 0xABCDEF0ULL);
    wide.point2d(-2147483647, Point2d(-std::numeric_limits<double>::max(), 1e-300));
    EXPECT_EQ(wide.buffer(), "-2147483648\n-9223372036854775808\n2147483647\nFFFFFFFFFFFFFFFF\n105\nABCDEF0\n"
                             "-2147483647\n-1.7976931348623157e+308\n-2147483637\n1e-300\n");
}

// A real is the shortest text that reads back as it (std::to_chars), with ".0" where that
// has no point: the fast way for plain decimals must give the same text for every value,
// near the edges of its range, of its 15 digits and of the choice of an exponent too.
TEST(DxfWriteFormat, RealsAreTheShortestTextThatReadsBack)
{
    auto expected = [](double v) {
        if (v == 0.0)
            return std::string("0.0");
        char buf[40];
        char* e = std::to_chars(buf, buf + sizeof buf, v).ptr;
        std::string t(buf, e);
        if (t.find_first_of(".ein") == std::string::npos)
            t += ".0";
        return t;
    };
    std::vector<double> values = {1e-5, 9.99999e-6, 1e-4, 1.5e-4, 0.001, 0.00012, 0.0001234, 0.1, 0.3, 0.7,
                                  1.0 / 3.0, 2.0 / 3.0, 1e14, 99999999999999.9, 999999999999999.0, 1e15,
                                  123456789012345.0, 12345678901234.5, 0.123456789012345, 100000.0, 1200.0,
                                  12000000.0, 120000000.0, 1234000000.0, 10000.0, 100.0, 245.61, -745012.345,
                                  -1045000.0, 0.6, 12.5, 3.75, 4503599627370497.0, 9007199254740993.0};
    for (int e = -7; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    std::mt19937_64 random(2026);
    for (int i = 0; i < 200000; ++i) {
        // Decimals of 1 to 17 digits at 0 to 9 places, national coordinates, any bits.
        const int digits = 1 + int(random() % 17);
        const std::uint64_t m = random() % std::uint64_t(std::pow(10.0, digits));
        const int places = int(random() % 10);
        values.push_back(double(m) / std::pow(10.0, places));
        values.push_back(-745000.0 - double(random() % 100000000) / 1000.0);
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
        values.push_back(std::ldexp(double(random() % (1u << 30)), int(random() % 80) - 60));
    }
    int wrong = 0;
    for (double v : values) {
        for (double value : {v, -v}) {
            DxfOut out(nullptr);
            out.real(40, value);
            if (out.buffer() != "40\n" + expected(value) + "\n" && ++wrong < 10)
                ADD_FAILURE() << out.buffer() << " for " << expected(value);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(DxfWriteFormat, APackedTextIsWrittenAsItsWideForm)
{
    for (const std::wstring& text : {std::wstring(L"Stoka A"), std::wstring(L"Šachta Š1 ^ \\P"),
                                     std::wstring(L"a\tb\x7F") + wchar_t(0x1F) + L"\U0001F6A7 konec",
                                     std::wstring(300, L'x') + L"ž"}) {
        DxfOut packed(nullptr), wide(nullptr);
        packed.text(1, PackedText(text));
        wide.text(1, text);
        EXPECT_EQ(packed.buffer(), wide.buffer()) << os::toUtf8(text);
    }
}
