// Terrain heights entered as text, the highest shown height, the flag test of a layer, the
// network-kind test, the final station of a route and the buffer name of a second terrain
// point.
#include "BodyFixture.h"

#include "_Base/CVyxNastav.h"
#include "os/Text.h"

#include <set>

using namespace bodytest;

namespace {

struct TextVysky {
    const wchar_t* text;
    int32_t priznak;        // the flag passed in
    double vyska;           // the height afterwards
    int32_t ulozeny;        // the flag afterwards
    bool vysledek;
};

} // namespace

TEST(TerrainText, HeightFromText)
{
    // The record starts at 245.30 with flag 1; base height 200.
    const TextVysky pripady[] = {
        {L"45.3", 2, 245.3, 2, true},           // below 100: the base height is added
        {L"345.3", 0, 345.3, 4, true},          // flag 0 stores 4
        {L"  12.5 m", 4, 212.5, 4, true},       // blanks before, anything after the number
        {L"100", 4, 100.0, 4, true},            // 100 is not below 100
        {L"-3", 4, 197.0, 4, true},             // negative numbers are below 100 too
        {L"245.30", 2, 245.3, 2, false},        // the current value's own text: only the flag
        {L"245.30", 0, 245.3, 4, false},
        {L"", 4, -1000.0, 0, true},             // empty: cleared
        {L" \t ", 4, -1000.0, 0, true},         // blanks only: cleared
        {L"abc", 4, -1000.0, 0, true},          // no number: cleared
        {L"1e999", 4, -1000.0, 0, true},        // beyond the double range: cleared
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "text " << os::toUtf8(p.text));
        CVyxTer ter;
        ter.SetVyska(1, 245.3, TER_INTERPOLACE);
        EXPECT_EQ(ter.NastavVyskuZTextu(1, p.text, p.priznak, 200), p.vysledek);
        EXPECT_DOUBLE_EQ(ter.GetVyska(1), p.vyska);
        EXPECT_EQ(ter.GetPriznak(1), p.ulozeny);
        // The other layers stay as they were.
        EXPECT_EQ(ter.GetVyska(0), -1000.0);
        EXPECT_EQ(ter.GetPriznak(0), 0);
    }
    // A height typed by mistake with too many digits for the shared number buffer is
    // typed over like any other.
    CVyxTer ter;
    ter.SetVyska(1, 2.453e17, TER_UZIVATEL);
    EXPECT_TRUE(ter.NastavVyskuZTextu(1, L"245.3", 4, 200));
    EXPECT_DOUBLE_EQ(ter.GetVyska(1), 245.3);
}

TEST(TerrainText, HeightAsText)
{
    CVyxTer ter;
    EXPECT_EQ(std::wstring(ter.GetVyskaText(2)), L"");
    ter.SetVyska(2, 231.456, TER_UZIVATEL);
    EXPECT_EQ(std::wstring(ter.GetVyskaText(2)), L"231.46");
}

TEST(TerrainText, HighestShownHeight)
{
    struct Pripad {
        std::set<int32_t> zobrazene;
        double vysky[4];
        double vysledek;
    };
    const Pripad pripady[] = {
        {{0, 1}, {250.1, -1000.0, 260.0, -1000.0}, 250.1},
        {{0, 1}, {-1000.0, -1000.0, 260.0, 270.0}, -1000.0},
        {{0, 1, 2, 3}, {250.1, 249.0, 252.5, 251.0}, 252.5},
        {{3}, {250.1, 249.0, 252.5, -1000.0}, -1000.0},
        {{}, {250.1, 249.0, 252.5, 251.0}, -1000.0},
        {{1, 2}, {-300.0, -20.0, -1000.0, 0.0}, -20.0},
    };
    for (const auto& p : pripady) {
        CVyxTer ter;
        for (int i = 0; i < 4; ++i)
            ter.SetVyska(i, p.vysky[i], p.vysky[i] == -1000.0 ? 0 : TER_UZIVATEL);
        EXPECT_EQ(ter.GetMaxVyska(p.zobrazene), p.vysledek);
    }

    // Without an explicit set the settings' shown layers count.
    CVyxNastav* puvodni = g_pSettings;
    CVyxTer ter;
    ter.SetVyska(0, 250.0, TER_UZIVATEL);
    ter.SetVyska(3, 280.0, TER_UZIVATEL);
    g_pSettings = nullptr;
    EXPECT_EQ(ter.GetMaxVyska(), 250.0);   // the default set: PT, UT, HTU
    g_pSettings = puvodni;
}

TEST(TerrainText, FlagTest)
{
    struct Pripad {
        int32_t priznak, maska;
        bool vysledek;
    };
    const Pripad pripady[] = {
        {TER_UZIVATEL, 6, true}, {TER_3D, 6, true}, {TER_INTERPOLACE, 6, false},
        {TER_ZADNA, 6, false},   {TER_ZADNA, 0, true}, {TER_INTERPOLACE, 0, false},
    };
    for (const auto& p : pripady) {
        CVyxTer ter;
        ter.SetVyska(2, 250.0, p.priznak);
        EXPECT_EQ(ter.JePriznak(2, p.maska), p.vysledek) << p.priznak << " " << p.maska;
    }
}

class BodTeren : public BodyTest {};

TEST_F(BodTeren, NetworkKindTest)
{
    CVyxSit* kanal = sit(2, 0, L"K");
    CVyxTrasa* t = sLomy(trasa(kanal, L"A"), {{0, 0}, {10, 0}});
    EXPECT_TRUE(t->IsTypSite(0x7));
    EXPECT_TRUE(t->IsTypSite(0x2));
    EXPECT_FALSE(t->IsTypSite(0x1));
    EXPECT_TRUE(kanal->IsTypSite(0x2));
}

TEST_F(BodTeren, FinalStationOfARoute)
{
    CVyxTrasa* t = sLomy(trasa(sit(), L"A"), {{0, 0}, {30, 0}, {30, 40}});
    EXPECT_DOUBLE_EQ(t->GetKonecneStaniceni(), 70.0);
    CVyxTrasa* prazdna = trasa(sit(1, 0, L"S2"), L"B");
    EXPECT_EQ(zpravaVyjimky([&] { prazdna->GetKonecneStaniceni(); }), "Vector je prázdný, nelze vrátit prvek");
}

TEST_F(BodTeren, SecondTerrainPointNameIntoABuffer)
{
    CVyxTrasa* t = sLomy(trasa(sit(), L"A"), {{0, 0}, {10, 0}});
    CVyxDruhyTerBod* druhy = bod(t, 0)->VytvorDruhyTerBod();
    wchar_t buffer[4];
    druhy->GetName(buffer, 4);
    EXPECT_STREQ(buffer, L"---");
    // A buffer too small fails as the bounded copy does.
    EXPECT_EQ(zpravaVyjimky([&] { druhy->GetName(buffer, 3); }).rfind(
                  "Nepodařilo se zkopírovat C type řetězec - chyba: ", 0),
              0u);
}
