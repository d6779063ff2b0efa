/*
 * Checks the tables of network kinds, keyed by one-bit numbers from 1 to 512, and the functions
 * that look a kind up in them. The first tests read the tables as they stand; the later ones also
 * change the table of default materials, directly or by way of the registry. That table is shared
 * by the whole program, so a test that changes it first makes a VychoziTabulka, which restores it,
 * and one that loads or saves also holds a ScopedRegistry.
 */
#include "_Base/VyxCutDef.h"
#include "_Spolecny/CVyxFunkce.h"

#include <gtest/gtest.h>

#include <functional>

TEST(NetworkKinds, EveryTableHoldsTheTenBitsInOrder)
{
    std::vector<int32_t> bits;
    for (const auto& [bit, kind] : TabulkaDruhuSiti) {
        bits.push_back(bit);
        // The button id of a kind must lead back to the same bit, so two kinds cannot share a
        // button.
        EXPECT_EQ(DruhZTlacitka(kind.idTlacitka), bit);
        EXPECT_TRUE(TabulkaTypuSiti.count(bit) && TabulkaParametruSiti.count(bit) && VychoziVuvuvadazSiti.count(bit));
    }
    // The bits were collected in the table's own order, so a missing kind, an extra one or a
    // changed order fails here.
    EXPECT_EQ(bits, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    EXPECT_TRUE(JeKanalizace(SIT_KAN_JEDN));
    EXPECT_FALSE(JeKanalizace(SIT_VODA));
}

TEST(NetworkKinds, CollectorHasNoPrefixOrAbbreviation)
{
    const DruhSite& k = DejDruhSite(SIT_KOLEKTOR);
    // An empty prefix still leaves the separator, so the layer name begins with an underscore.
    EXPECT_EQ(k.NazevHladiny(0), L"_trasy_geometrie");
    EXPECT_EQ(k.NazevHladiny(5), L"_přípojky_popis");
    EXPECT_EQ(k.PredponaPripojek(), L"P");
    EXPECT_EQ(DejDruhSite(SIT_KAN_SPL).PredponaPripojek(), L"SP");
    EXPECT_EQ(DejDruhSite(SIT_VODA).NazevHladiny(3), L"VODA_trasy_popis_úseky");
}

TEST(NetworkKinds, PressureSewerTakesWaterDefaultsButKeepsItsCover)
{
    // Subtype 1 of a sewer switches the lookup to another kind, whose material, size and slope
    // class are read through druh. Cover and depth type are read with SIT_KAN_SPL itself. Subtype
    // 0 keeps the kind, and gas keeps its own even with subtype 2.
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
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; what follows the prefix is not compared.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(NetworkKinds, DefaultDepthFollowsDepthType)
{
    // The share of the diameter added to the cover depends on the measured point, with millimetres
    // turned to metres: nothing of 250, then 110 / 2 / 1000 = 0.055, then 200 / 1000 = 0.2.
    EXPECT_NEAR(VychoziHloubka(SIT_KAN_SPL, 250), 0.8, 1e-6);          // pipe top
    EXPECT_NEAR(VychoziHloubka(SIT_VODA, 110), 1.3 + 0.055, 1e-6);     // axis
    EXPECT_NEAR(VychoziHloubka(SIT_OSTATNI, 200), 1.0 + 0.2, 1e-6);    // invert
    EXPECT_FLOAT_EQ(SklonyPripojek[DejParametrySite(SIT_KAN_DEST).tridaSklonu], 10.0f);
}

// ---------------------------------------------------------------- defaults per kind

#include "_Spolecny/CVyxRegistry.h"
#include "os/Registry.h"
#include "support/ScopedRegistry.h"

namespace {

// Must be the key the loading and saving functions use, otherwise values set here would not reach
// them.
const std::wstring kNastaveni = L"Software\\Pilverando\\VyxCut\\Nastaveni";

// Puts the start-up table back after a test changed it.
struct VychoziTabulka {
    // Copied when the object is made, so it has to stand before the first change. The destructor
    // also runs when an ASSERT leaves the test early.
    TabulkaVychozichMaterialu puvodni = VychoziVuvuvadazSiti;
    ~VychoziTabulka() { VychoziVuvuvadazSiti = puvodni; }
};

const int32_t kCislaDruhu[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};

} // namespace

TEST(NetworkKindDefaults, EmptyRegistryKeepsTheStartUpTable)
{
    vxtest::ScopedRegistry reg;
    VychoziTabulka zaloha;
    struct Row { int32_t druh; const wchar_t* material; int32_t dn; };
    const Row rows[] = {
        {1, L"PVC SN 8", 16}, {2, L"PVC SN 8", 17}, {4, L"PVC SN 8", 17}, {8, L"PE 100, RC 11", 11},
        {16, L"PE 100, RC 11", 8}, {32, L"PE 100, RC 11", 13}, {64, L"PE 100, RC 11", 5},
        {128, L"PE 100, RC 11", 5}, {256, L"PE 100, RC 11", 5}, {512, L"PVC SN 8", 19},
    };
    NactiVychoziSite();
    for (const Row& r : rows) {
        // Stops before the next line dereferences a null pointer.
        ASSERT_NE(GetVychoziMaterialSite(r.druh), nullptr);
        EXPECT_EQ(*GetVychoziMaterialSite(r.druh), r.material) << r.druh;
        EXPECT_EQ(GetVychoziProfilSite(r.druh), r.dn) << r.druh;
    }
    NastavVychoziMaterialSite(SIT_PLYN, L"");
    EXPECT_EQ(GetVychoziMaterialSite(SIT_PLYN), nullptr) << "an empty name is none";
}

TEST(NetworkKindDefaults, RegistryValuesOfTheRightTypeOnly)
{
    vxtest::ScopedRegistry reg;
    VychoziTabulka zaloha;
    // An ASSERT needs a function returning void and leaves only this lambda, so after a failed
    // write the test is marked as failed but runs on.
    auto set = [&](const wchar_t* n, const os::RegValue& v) {
        ASSERT_EQ(os::Registry::setValue(os::Hive::CurrentUser, kNastaveni, n, v), os::Registry::Ok);
    };
    set(L"DefDN_Voda", os::RegValue::dword(9));        // REG_DWORD: ignored
    set(L"DefDN_Plyn", os::RegValue::binary32(9));     // 4-byte REG_BINARY: taken
    set(L"DefDN_Teplo", os::RegValue::binary16(9));    // 2 bytes: ignored
    set(L"DefMat_Elektro", os::RegValue::string(L"Kabel"));
    set(L"DefMat_Slabo", os::RegValue::binary32(1));   // not a string: ignored
    NactiVychoziSite();
    // Ignored values leave the start-up ones: 11 for water and 13 for heat, not the 9 written
    // above.
    EXPECT_EQ(GetVychoziProfilSite(SIT_VODA), 11);
    EXPECT_EQ(GetVychoziProfilSite(SIT_PLYN), 9);
    EXPECT_EQ(GetVychoziProfilSite(SIT_TEPLO), 13);
    EXPECT_EQ(*GetVychoziMaterialSite(SIT_ELEKTRO), L"Kabel");
    EXPECT_EQ(*GetVychoziMaterialSite(SIT_SLABO), L"PE 100, RC 11");
}

TEST(NetworkKindDefaults, WrittenAndReadBack)
{
    vxtest::ScopedRegistry reg;
    VychoziTabulka zaloha;
    NastavVychoziMaterialSite(SIT_KAN_SPL, L"Kamenina");
    // Four different bytes make the byte order visible: the lowest one, 04, is stored first.
    NastavVychoziProfilSite(SIT_KAN_SPL, 0x01020304);
    NastavVychoziMaterialSite(SIT_VODA, L"");
    NastavVychoziProfilSite(SIT_OSTATNI, 27);
    UlozVychoziSite();

    os::RegValue v;
    ASSERT_EQ(os::Registry::getValue(os::Hive::CurrentUser, kNastaveni, L"DefDN_KanSpl", v), os::Registry::Ok);
    EXPECT_EQ(v.type, os::RegType::Binary);
    EXPECT_EQ(v.data, std::string("\x04\x03\x02\x01", 4));
    ASSERT_EQ(os::Registry::getValue(os::Hive::CurrentUser, kNastaveni, L"DefMat_KanSpl", v), os::Registry::Ok);
    EXPECT_EQ(v.type, os::RegType::String);
    ASSERT_EQ(os::Registry::getValue(os::Hive::CurrentUser, kNastaveni, L"DefMat_Voda", v), os::Registry::Ok);
    EXPECT_EQ(v.data, std::string(2, '\0')) << "an empty name is written as an empty string";
    // Kind 256 has no value names, and the bare prefixes must not turn up as names either.
    for (const wchar_t* n : {L"DefMat_Ostatni", L"DefDN_Ostatni", L"DefMat_", L"DefDN_"})
        EXPECT_NE(os::Registry::getValue(os::Hive::CurrentUser, kNastaveni, n, v), os::Registry::Ok) << n;

    // Back to the start-up table, so that what is read below can only come from the registry and
    // not from the setters above.
    VychoziVuvuvadazSiti = zaloha.puvodni;
    NactiVychoziSite();
    EXPECT_EQ(*GetVychoziMaterialSite(SIT_KAN_SPL), L"Kamenina");
    EXPECT_EQ(GetVychoziProfilSite(SIT_KAN_SPL), 0x01020304);
    // A stored empty name is loaded as no material; it does not count as a missing value, which
    // would keep the start-up one.
    EXPECT_EQ(GetVychoziMaterialSite(SIT_VODA), nullptr);
    EXPECT_EQ(GetVychoziProfilSite(SIT_OSTATNI), 5) << "kind 256 is never stored";

    int names = 0;
    for (int32_t d : kCislaDruhu)
        names += NazevHodnotyMaterialu(d) != nullptr;
    // Ten kinds, nine names: the one without is 256.
    EXPECT_EQ(names, 9);
}

TEST(NetworkKindDefaults, SubtypesAndSymbols)
{
    VychoziTabulka zaloha;
    // A size that differs from the start-up 11 shows that pressure sewers follow the current water
    // entry and not a fixed number.
    NastavVychoziProfilSite(SIT_VODA, 12);
    EXPECT_EQ(GetVychoziProfilPodtypu(SIT_KAN_SPL, 1), 12);
    EXPECT_EQ(GetVychoziProfilPodtypu(SIT_KAN_JEDN, 2), 12);
    EXPECT_EQ(GetVychoziProfilPodtypu(SIT_KAN_SPL, 0), 16);
    EXPECT_EQ(GetVychoziProfilPodtypu(SIT_PLYN, 2), 8);

    EXPECT_STREQ(GetZnackaSite(SIT_PLYN, 2), L"vyxc_zn_plyn_vt");
    EXPECT_STREQ(GetZnackaSite(SIT_KAN_DEST, 1), L"vyxc_zn_kan_tlak");
    EXPECT_STREQ(GetZnackaSite(SIT_KAN_DEST, 0), L"vyxc_zn_kan_dest");
    for (int podtyp : {0, 1, 2})   // no subtypes: always the first block
        EXPECT_STREQ(GetZnackaSite(SIT_SLABO, podtyp), L"vyxc_zn_el_slabo");
    EXPECT_STREQ(GetZnackaSite(SIT_PLYN, 7), L"vyxc_zn_plyn_nt") << "a damaged subtype";
    EXPECT_STREQ(GetTypySite(SIT_VODA).popisSkupiny, L"Typ vodovodu");
}

TEST(NetworkKindDefaults, UnknownKindThrows)
{
    // Setters are held to the same rule as getters: an unknown number must throw, not add a row. 3
    // and 6 each combine two bits and so are no kind.
    const std::function<void()> calls[] = {
        [] { GetVychoziMaterialSite(0); }, [] { GetVychoziProfilSite(3); },
        [] { NastavVychoziMaterialSite(1024, L"x"); }, [] { NastavVychoziProfilSite(-1, 1); },
        [] { GetVychoziProfilPodtypu(0, 1); }, [] { GetTypySite(0); }, [] { GetZnackaSite(6, 0); },
    };
    for (const auto& f : calls) {
        try {
            f();
            ADD_FAILURE() << "nothing thrown";
        } catch (const CVyxException& e) {
            const std::string text = e.what();
            // Compares all the text before the line mark, so the longer message ending in
            // "regenerujte" would not pass here.
            EXPECT_EQ(text.substr(0, text.find(", Line")), "Nenalezena síť v mapě sítí");
        }
    }
}
