// How values are written, byte for byte: texts (wide ones encoded straight into the
// file's text as the narrow form writes their UTF-8), reals, integers and handles.
#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/PackedText.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
