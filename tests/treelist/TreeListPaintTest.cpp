// Painting on the recording DC: one small tree per rule.
#include "TreeListTreeFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListPaint.h"

#include <algorithm>
#include <cstdio>

namespace treelisttest {
namespace {

constexpr Colour Rgb(int r, int g, int b) { return static_cast<Colour>(r | (g << 8) | (b << 16)); }

std::wstring Hex(Colour c)
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buffer;
}

class TreeListPaint : public TreeListTreeTest {
protected:
    void SetUp() override
    {
        window.sysColours[COLOR_HIGHLIGHT] = Rgb(0, 0, 200);
        window.sysColours[COLOR_HIGHLIGHTTEXT] = Rgb(255, 255, 255);
        window.sysColours[COLOR_BTNFACE] = Rgb(190, 190, 190);
        window.sysColours[COLOR_BTNSHADOW] = Rgb(128, 128, 128);
        TreeListTreeTest::SetUp();
        for (unsigned slot = 0; slot < TLC_COUNT; ++slot)
            window.Send(TVM_SETBKCOLOR, slot, static_cast<LParam>(SlotColour(slot)));
    }

    static Colour SlotColour(unsigned slot) { return Rgb(100 + static_cast<int>(slot), 10 + static_cast<int>(slot), 50); }
    static std::wstring Slot(unsigned slot) { return Hex(SlotColour(slot)); }

    // Paints the whole client area through WM_PAINT with a DC.
    std::vector<std::wstring> Paint()
    {
        dc.clear();
        window.drawings.clear();
        window.Send(WM_PAINT, reinterpret_cast<WParam>(static_cast<ui::DC*>(&dc)), 0);
        return dc.calls();
    }
    std::vector<std::wstring> Texts() const { return dc.callsOf(L"textOut"); }
    bool Has(const std::wstring& call) const
    {
        return std::find(dc.calls().begin(), dc.calls().end(), call) != dc.calls().end();
    }
    bool HasPrefix(const std::wstring& prefix) const { return !dc.callsOf(prefix).empty(); }
    void Dump() const
    {
        for (const auto& c : dc.calls())
            std::printf("%ls\n", c.c_str());
        for (const auto& c : window.drawings)
            std::printf("%s\n", c.c_str());
    }

    ui::RecordingDC dc;
};

TEST_F(TreeListPaint, DumpForCalibration)
{
    const unsigned a = Add(0, L"Alfa");
    Add(a, L"Beta");
    Add(0, L"Gama");
    Expand(a);
    Paint();
    Dump();
}

} // namespace
} // namespace treelisttest
