#include "_Cut/VyxCutDef.h"
#include "_Spolecny/CVyxFunkce.h"

#include <gtest/gtest.h>

#include <functional>

TEST(NetworkKinds, EveryTableHoldsTheTenBitsInOrder)
{
    std::vector<int32_t> bits;
    for (const auto& [bit, kind] : TabulkaDruhuSiti) {
        bits.push_back(bit);
        EXPECT_EQ(DruhZTlacitka(kind.idTlacitka), bit);
        EXPECT_TRUE(TabulkaTypuSiti.count(bit) && TabulkaParametruSiti.count(bit) && VychoziVuvuvadazSiti.count(bit));
    }
    EXPECT_EQ(bits, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    EXPECT_TRUE(JeKanalizace(SIT_KAN_JEDN));
    EXPECT_FALSE(JeKanalizace(SIT_VODA));
}

TEST(NetworkKinds, CollectorHasNoPrefixOrAbbreviation)
{
    const DruhSite& k = DejDruhSite(SIT_KOLEKTOR);
    EXPECT_EQ(k.NazevHladiny(0), L"_trasy_geometrie");
    EXPECT_EQ(k.NazevHladiny(5), L"_přípojky_popis");
    EXPECT_EQ(k.PredponaPripojek(), L"P");
    EXPECT_EQ(DejDruhSite(SIT_KAN_SPL).PredponaPripojek(), L"SP");
    EXPECT_EQ(DejDruhSite(SIT_VODA).NazevHladiny(3), L"VODA_trasy_popis_úseky");
}

TEST(NetworkKinds, PressureSewerTakesWaterDefaultsButKeepsItsCover)
{
    int32_t druh = DruhProVychoziHodnoty(SIT_KAN_SPL, 1);
    EXPECT_EQ(DejVychoziMaterial(druh).material, L"PE 100, RC 11");
    EXPECT_EQ(DejVychoziMaterial(druh).dn, 11);
    EXPECT_EQ(DejParametrySite(druh).tridaSklonu, 2);
    EXPECT_FLOAT_EQ(DejParametrySite(SIT_KAN_SPL).minimalniKryti, 0.8f);
    EXPECT_EQ(DejParametrySite(SIT_KAN_SPL).typHloubky, 0);
    EXPECT_EQ(DruhProVychoziHodnoty(SIT_KAN_SPL, 0), SIT_KAN_SPL);
    EXPECT_EQ(DruhProVychoziHodnoty(SIT_PLYN, 2), SIT_PLYN);
}

TEST(NetworkKinds, DefaultNamesOfExistingNetworks)
{
    EXPECT_EQ(VychoziNazevXSite(SIT_PLYN, 0), L"Plyn NTL");
    EXPECT_EQ(VychoziNazevXSite(SIT_VODA, 0), L"Vodovod");
    EXPECT_EQ(VychoziNazevXSite(SIT_VODA, 1), L"Voda Požární");
    EXPECT_EQ(VychoziNazevXSite(SIT_KAN_SPL, 1), L"Kan.spl. Tlaková");
    EXPECT_EQ(VychoziNazevXSite(SIT_SLABO, 0), L"Slaboproud");
}

TEST(NetworkKinds, UnknownBitThrowsItsMessage)
{
    struct Case { std::function<void()> f; const char* message; };
    const Case cases[] = {
        {[] { DejDruhSite(3); }, "Nenalezena síť v mapě sítí, regenerujte"},
        {[] { DejParametrySite(1024); }, "Nenalezena síť v mapě sítí, regenerujte"},
        {[] { DejTypySite(0); }, "Nenalezena síť v mapě sítí, Line"},
        {[] { DejVychoziMaterial(-1); }, "Nenalezena síť v mapě sítí, Line"},
    };
    for (const Case& c : cases) {
        try {
            c.f();
            ADD_FAILURE() << c.message;
        } catch (const CVyxException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(NetworkKinds, DefaultDepthFollowsDepthType)
{
    EXPECT_NEAR(VychoziHloubka(SIT_KAN_SPL, 250), 0.8, 1e-6);          // pipe top
    EXPECT_NEAR(VychoziHloubka(SIT_VODA, 110), 1.3 + 0.055, 1e-6);     // axis
    EXPECT_NEAR(VychoziHloubka(SIT_OSTATNI, 200), 1.0 + 0.2, 1e-6);    // invert
    EXPECT_FLOAT_EQ(SklonyPripojek[DejParametrySite(SIT_KAN_DEST).tridaSklonu], 10.0f);
}
