// Loading merges into the catalogue all or nothing, also when a profile that the merge
// would copy or relabel cannot be labelled in the material it joins.
#include "Bajty.h"
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kattest::Bajty;
using kattest::KatalogTest;
using kattest::uloz;

namespace {

void nactiDoSeznamu(CVyxSezMaterialu& s, const std::string& bajty, bool jenPouzite)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    s.Serialize(ar, jenPouzite);
}

// A material record of version 6 with one profile record of version 7.
Bajty zaznamMaterialu7(const std::u16string& nazev, uint8_t typPopisu, uint16_t dn, float vnitrni, float stena)
{
    Bajty b;
    b.b(6).b(typPopisu).b(0).pevny(u"").pevny(u"");
    b.str(nazev).str(u"").str(u"").f(0.01f).w(4).w(2).w(1).w(1).b(0);
    b.b(7).w(dn).f(vnitrni).f(stena).dw(0).pevny(u"").pevny(u"");
    return b.b(0xFF).str(nazev);
}

} // namespace

TEST_F(KatalogTest, AProfileThatCannotBeLabelledWhereItIsMergedLeavesTheCatalogueAsItWas)
{
    // Labelled by DN, an outer diameter of 20002 reads well; in a "D x t" material its
    // short label "d20002" needs six units.
    const std::string obri = zaznamMaterialu7(u"PE", 0, 13, 20000.0f, 1.0f);
    struct Pripad {
        const char* nazev;
        bool vKatalogu;    // the catalogue holds "PE" labelled "D x t" already
        std::string soubor;
        bool jenPouzite;
        std::deque<uint32_t> odpovedi = {};
    };
    const Pripad pripady[] = {
        {"into the catalogue's material", true, Bajty().b(3).raw(zaznamMaterialu7(u"A", 0, 13, 100.0f, 5.0f)).raw(obri).b(0xFF), false},
        {"into the catalogue's material, project form", true,
         Bajty().b(3).raw(zaznamMaterialu7(u"A", 0, 13, 100.0f, 5.0f)).raw(obri).b(0xFF), true},
        {"into a material read before from the same file", false,
         Bajty().b(3).raw(zaznamMaterialu7(u"PE", 1, 11, 100.0f, 5.0f)).raw(obri).b(0xFF), false},
        // Labelled by DN it would fit, but the user keeps the catalogue's label settings.
        {"project form, after label settings the user declines", true,
         Bajty().b(3).raw(zaznamMaterialu7(u"A", 0, 13, 100.0f, 5.0f)).raw(zaznamMaterialu7(u"PE", 0, 11, 90.0f, 4.0f)).raw(obri).b(0xFF),
         true, {TL_NE}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxSezMaterialu s;
        if (p.vKatalogu) {
            CVyxMaterial* pe = nullptr;
            ASSERT_TRUE(s.VytvorMaterial(L"PE", 0, POPIS_D_X_T, &pe));
            ASSERT_TRUE(pe->PridejProfil(11));
        }
        s.NastavUlozeno(true);
        uzivatel.odpovedi = p.odpovedi;
        const std::string predtim = uloz(s);
        try {
            nactiDoSeznamu(s, p.soubor, p.jenPouzite);
            ADD_FAILURE() << "no exception";
        } catch (const CVyxException& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("Nepodařilo se vytvořit popis"));
        }
        EXPECT_EQ(uloz(s), predtim);
        EXPECT_TRUE(s.JeUlozeno());
    }
}
