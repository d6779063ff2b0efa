// The profile table of the material editor: the DN plausibility of edited cells, the cell
// texts, and the table's commands through the tree list on the offscreen platform.
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEditujProfily.h"

#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int32_t DN8 = 0, DN10 = 1, DN100 = 11, DN1200 = 27;

RozmeryProfilu R(float vnitrni, float stena, uint32_t sirka = 0)
{
    RozmeryProfilu r;
    r.vnitrni = vnitrni;
    r.stena = stena;
    r.sirka = sirka;
    return r;
}

// ---------------------------------------------------------------------------------------
// The check of an edited cell against the DN table

struct PripadBunky {
    const char* nazev;
    int32_t dn;
    RozmeryProfilu puvodni;
    int sloupec;
    double hodnota;
    const wchar_t* chyba;   // null: accepted
    float vnitrni;          // accepted: the values stored
    float stena;
};

class KontrolaBunky : public ::testing::TestWithParam<PripadBunky> {};

TEST_P(KontrolaBunky, PrijmeNeboOdmitne)
{
    const PripadBunky& p = GetParam();
    const KontrolaBunkyProfilu k = KontrolujBunkuProfilu(p.dn, p.puvodni, p.sloupec, p.hodnota);
    if (p.chyba) {
        EXPECT_FALSE(k.prijato);
        EXPECT_EQ(k.chyba, p.chyba);
        // A refusal keeps the values.
        EXPECT_EQ(k.rozmery.vnitrni, p.puvodni.vnitrni);
        EXPECT_EQ(k.rozmery.stena, p.puvodni.stena);
        return;
    }
    ASSERT_TRUE(k.prijato);
    EXPECT_TRUE(k.chyba.empty());
    EXPECT_FLOAT_EQ(k.rozmery.vnitrni, p.vnitrni);
    EXPECT_FLOAT_EQ(k.rozmery.stena, p.stena);
}

// DN 100 lies between DN 80 and DN 125: an inner diameter must stay above 0.9 x 80 = 72
// and below 1.1 x 125 = 137.5.
const PripadBunky PripadyBunek[] = {
    // inner diameter: refused at the bounds, accepted inside; the OD (110) stays
    {"ID72Odmitnut", DN100, R(100, 5), SLP_ID, 72.0, CHYBA_PRUMER_NEODPOVIDA_DN, 0, 0},
    {"ID72_1Prijat", DN100, R(100, 5), SLP_ID, 72.1, nullptr, 72.1f, (110.0f - 72.1f) / 2.0f},
    {"ID137_6Odmitnut", DN100, R(100, 5), SLP_ID, 137.6, CHYBA_PRUMER_NEODPOVIDA_DN, 0, 0},
    {"ID137_5Odmitnut", DN100, R(100, 5), SLP_ID, 137.5, CHYBA_PRUMER_NEODPOVIDA_DN, 0, 0},
    {"ID137Prijat", DN100, R(100, 5), SLP_ID, 137.0, nullptr, 137.0f, -13.5f},
    // larger than the OD: a negative wall, no message
    {"IDVetsiNezODZapornaStena", DN100, R(100, 5), SLP_ID, 120.0, nullptr, 120.0f, -5.0f},
    // wall: the OD moves so that the inner diameter reaches the neighbour's DN
    {"Stena20PosuneODNa120", DN100, R(100, 5), SLP_STENA, 20.0, nullptr, 80.0f, 20.0f},
    {"Stena10ODZustava", DN100, R(100, 5), SLP_STENA, 10.0, nullptr, 90.0f, 10.0f},
    {"ZapornaStenaPosuneODNaDN125", DN100, R(100, 5), SLP_STENA, -10.0, nullptr, 125.0f, -10.0f},
    {"Stena55BezDiry", DN100, R(100, 5), SLP_STENA, 55.0, CHYBA_TRUBKA_BEZ_DIRY, 0, 0},
    {"Stena60BezDiry", DN100, R(100, 5), SLP_STENA, 60.0, CHYBA_TRUBKA_BEZ_DIRY, 0, 0},
    {"Stena54_9Prijata", DN100, R(100, 5), SLP_STENA, 54.9, nullptr, 80.0f, 54.9f},
    // OD: an inner diameter outside the DN takes the neighbour's DN
    {"OD200StenaNa37_5", DN100, R(100, 5), SLP_OD, 200.0, nullptr, 125.0f, 37.5f},
    {"OD80StenaNa0", DN100, R(100, 5), SLP_OD, 80.0, nullptr, 80.0f, 0.0f},
    {"OD120StenaZustava", DN100, R(100, 5), SLP_OD, 120.0, nullptr, 110.0f, 5.0f},
    {"OD60ZapornaStena", DN100, R(100, 5), SLP_OD, 60.0, nullptr, 80.0f, -10.0f},
    // rows 0, 1 and 27 have no DN rule
    {"DN8LibovolnyID", DN8, R(8, 1), SLP_ID, 1000.0, nullptr, 1000.0f, (10.0f - 1000.0f) / 2.0f},
    {"DN10LibovolnyID", DN10, R(10, 1), SLP_ID, 0.5, nullptr, 0.5f, 5.75f},
    {"DN1200LibovolnyOD", DN1200, R(1200, 50), SLP_OD, 10.0, nullptr, -90.0f, 50.0f},
    {"DN1200LibovolnaStena", DN1200, R(1200, 50), SLP_STENA, 2.0, nullptr, 1296.0f, 2.0f},
    {"DN8StenaBezDiryPlatiVzdy", DN8, R(8, 1), SLP_STENA, 5.0, CHYBA_TRUBKA_BEZ_DIRY, 0, 0},
    // beyond single precision
    {"IDMimoFloatOdmitnut", DN1200, R(1200, 50), SLP_ID, 1e39, CHYBA_CHYBNY_VSTUP, 0, 0},
    {"ODMimoFloatOdmitnut", DN8, R(8, 1), SLP_OD, -1e39, CHYBA_CHYBNY_VSTUP, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Tabulka, KontrolaBunky, ::testing::ValuesIn(PripadyBunek),
                         [](const auto& info) { return std::string(info.param.nazev); });

TEST(KontrolaBunkySirka, CelaCastCislaJakoIntVBitech)
{
    struct {
        double hodnota;
        int32_t sirka;
    } pripady[] = {{12.7, 12}, {0.0, 0}, {-5.5, -5}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const auto& p : pripady) {
        const KontrolaBunkyProfilu k = KontrolujBunkuProfilu(DN100, R(100, 5, 7), SLP_SIRKA, p.hodnota);
        EXPECT_TRUE(k.prijato);
        EXPECT_EQ(static_cast<int32_t>(k.rozmery.sirka), p.sirka) << p.hodnota;
        EXPECT_EQ(k.rozmery.vnitrni, 100.0f);
        EXPECT_EQ(k.rozmery.stena, 5.0f);
    }
}

TEST(KontrolaBunkySousedniDN, JenRadky2Az26)
{
    float p = 0, n = 0;
    EXPECT_FALSE(SousedniDN(-1, p, n));
    EXPECT_FALSE(SousedniDN(0, p, n));
    EXPECT_FALSE(SousedniDN(1, p, n));
    ASSERT_TRUE(SousedniDN(2, p, n));
    EXPECT_EQ(p, 10.0f);
    EXPECT_EQ(n, 15.0f);
    ASSERT_TRUE(SousedniDN(26, p, n));
    EXPECT_EQ(p, 900.0f);
    EXPECT_EQ(n, 1200.0f);
    EXPECT_FALSE(SousedniDN(27, p, n));
    EXPECT_FALSE(SousedniDN(POCET_DN, p, n));
}

// The commit after a successful check leaves the values the check stored; without the
// check it keeps the outer diameter (wall, inner diameter) or the wall (OD).
TEST(PouzitiBunky, PoKontroleNechaHodnotyKontroly)
{
    struct {
        int sloupec;
        const wchar_t* text;
    } pripady[] = {{SLP_OD, L"200"}, {SLP_OD, L"80"}, {SLP_OD, L"120"}, {SLP_STENA, L"20"},
                   {SLP_STENA, L"10.25"}, {SLP_ID, L"72.1"}, {SLP_ID, L"120"}, {SLP_SIRKA, L"350"}};
    for (const auto& p : pripady) {
        const KontrolaBunkyProfilu k =
            KontrolujBunkuProfilu(DN100, R(100, 5, 3), p.sloupec, CtiDesetinneCislo(p.text));
        ASSERT_TRUE(k.prijato);
        const RozmeryProfilu r = PouzijBunkuProfilu(k.rozmery, p.sloupec, p.text);
        EXPECT_FLOAT_EQ(r.vnitrni, k.rozmery.vnitrni) << p.text;
        EXPECT_FLOAT_EQ(r.stena, k.rozmery.stena) << p.text;
        EXPECT_EQ(r.sirka, k.rozmery.sirka) << p.text;
    }
}

TEST(PouzitiBunky, BezKontroly)
{
    RozmeryProfilu r = PouzijBunkuProfilu(R(100, 5, 3), SLP_OD, L"130");
    EXPECT_EQ(r.vnitrni, 120.0f);
    EXPECT_EQ(r.stena, 5.0f);
    r = PouzijBunkuProfilu(R(100, 5, 3), SLP_STENA, L"7.5");
    EXPECT_EQ(r.vnitrni, 95.0f);
    EXPECT_EQ(r.stena, 7.5f);
    EXPECT_EQ(r.Vnejsi(), 110.0f);
    r = PouzijBunkuProfilu(R(100, 5, 3), SLP_ID, L"90");
    EXPECT_EQ(r.vnitrni, 90.0f);
    EXPECT_EQ(r.stena, 10.0f);
    r = PouzijBunkuProfilu(R(100, 5, 3), SLP_SIRKA, L"-4");
    EXPECT_EQ(static_cast<int32_t>(r.sirka), -4);
    r = PouzijBunkuProfilu(R(100, 5, 3), SLP_DN, L"DN 150");
    EXPECT_EQ(r.vnitrni, 100.0f);
    EXPECT_EQ(r.sirka, 3u);
}

TEST(CteniCisel, BezLokaleASaturace)
{
    EXPECT_DOUBLE_EQ(CtiDesetinneCislo(L"72.1"), 72.1);
    EXPECT_DOUBLE_EQ(CtiDesetinneCislo(L"-.5"), -0.5);
    EXPECT_DOUBLE_EQ(CtiDesetinneCislo(L""), 0.0);
    EXPECT_EQ(CtiCeleCislo(L"+12"), 12);
    EXPECT_EQ(CtiCeleCislo(L"99999999999999"), INT32_MAX);
    EXPECT_EQ(CtiCeleCislo(L"-99999999999999"), INT32_MIN);
    EXPECT_EQ(OrizniNaSirku(std::nan("")), 0u);
}

// ---------------------------------------------------------------------------------------
// Cell texts

TEST(TextyBunek, SloupceProfilu)
{
    CVyxMaterial material(nullptr, L"PE", FILTR_VSE, POPIS_D_X_T);
    CVyxProfil* profil = nullptr;
    ASSERT_TRUE(material.PridejProfil(DN100, &profil));
    profil->NastavRozmery(100.04f, 5.0f);
    profil->NastavSirku(static_cast<uint32_t>(-3));
    EXPECT_EQ(TextBunkyProfilu(*profil, -1, true), profil->GetPopis());
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_PROFIL, true), L"110x5,0");
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_OD, true), L"110");
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_STENA, true), L"5.00");
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_ID, true), L"100.0");
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_DN, true), L"DN 100");
    // For the circle the width column shows the inner diameter cut to an integer.
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_SIRKA, true), L"100");
    EXPECT_EQ(TextBunkyProfilu(*profil, SLP_SIRKA, false), L"-3");
    EXPECT_EQ(TextBunkyProfilu(*profil, 6, false), L"");
}

} // namespace
