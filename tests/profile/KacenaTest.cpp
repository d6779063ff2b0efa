// The height marker placed by itself: the dynamic block with its attributes, its dynamic
// properties and its layer; a drawing without the dynamic block refuses it.
#include "ProfilFixture.h"

#include "_Cut/CVyxRezVykres.h"

#include <variant>

using namespace proftest;

namespace {

TEST_F(ProfilTest, TheHeightMarkerCarriesItsTextAndDynamicProperties)
{
    VlozKacenu({100.0, 200.0}, L"245.30", model(), 12.5);
    closeModel();
    // With several references in model space the loop would keep the last one it meets; the single
    // VlozKacenu call above is what makes r the marker.
    const cad::BlockReference* r = nullptr;
    for (cad::ObjectId id : peek<cad::BlockTableRecord>(db().modelSpace())->entities())
        if (const auto* b = peek<cad::BlockReference>(id))
            r = b;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(peek<cad::BlockTableRecord>(r->blockRecord())->name(), L"vyxc_kacena");
    EXPECT_EQ(r->position(), cad::Point3d(100.0, 200.0, 0.0));
    EXPECT_EQ(r->rotation(), 0.0);
    const auto* hladina = peek<cad::SymbolTableRecord>(r->layer());
    ASSERT_NE(hladina, nullptr);
    // A substring search, so a drawing prefix in front of the layer name does not matter.
    EXPECT_NE(hladina->name().find(L"VC_popisy_malé"), std::wstring::npos) << "on the small-label layer";
    const auto* vyska = peek<cad::Attribute>(r->attributeByTag(L"VYSKA"));
    const auto* popis = peek<cad::Attribute>(r->attributeByTag(L"POPIS"));
    ASSERT_NE(vyska, nullptr);
    ASSERT_NE(popis, nullptr);
    EXPECT_EQ(vyska->textString(), L"245.30");
    EXPECT_EQ(popis->textString(), L"");

    // Double and int16_t values share one map of doubles, and properties of other types are
    // skipped. Comparing the whole map means an additional numeric property fails the test just as
    // a missing one does. DL_ODKAZU must equal the 12.5 passed to VlozKacenu.
    std::map<std::wstring, double> hodnoty;
    for (const auto& d : r->dynamicProperties()) {
        if (const double* v = std::get_if<double>(&d.value))
            hodnoty[d.name] = *v;
        else if (const int16_t* s = std::get_if<int16_t>(&d.value))
            hodnoty[d.name] = *s;
    }
    EXPECT_EQ(hodnoty, (std::map<std::wstring, double>{{L"ODKAZ", 1.0}, {L"DL_ODKAZU", 12.5}, {L"VYS_KACENY", 5.0}}));
}

} // namespace
