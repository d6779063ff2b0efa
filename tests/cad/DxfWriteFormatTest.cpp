// How values are written, byte for byte: texts (wide ones encoded straight into the
// file's text as the narrow form writes their UTF-8), reals, integers and handles.
#include "cad/Database.h"
#include "cad/DxfIo.h"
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
}
