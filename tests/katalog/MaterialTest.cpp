// Size tables, profile labels, profiles of a material and usage references.
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "ui/Prompter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using kattest::KatalogTest;
using ::testing::HasSubstr;

namespace {

// Passes only when stmt throws a CVyxException whose text contains the expected fragment. A
// statement that throws nothing is reported as a failure, but the test goes on, and an exception
// of another type escapes the macro. The do/while wrapper makes it a single statement, so it can
// stand as an unbraced loop body.
#define EXPECT_VYX_THROW(stmt, text)                                                                   \
    do {                                                                                               \
        try {                                                                                          \
            stmt;                                                                                      \
            ADD_FAILURE() << "no exception";                                                           \
        } catch (const CVyxException& e) {                                                             \
            EXPECT_THAT(e.what(), HasSubstr(text));                                                    \
        }                                                                                              \
    } while (0)

} // namespace

// Pins row positions as well as values, because profiles and materials refer to the table by
// index. A row inserted or removed would silently turn a stored index into another diameter.
TEST(TabulkaDN, RowsAroundTheInsertedDN225)
{
    EXPECT_EQ(std::wstring(TabulkaDN[0].popis), L"DN 8");
    EXPECT_EQ(std::wstring(TabulkaDN[15].popis), L"DN 225");
    // The outer diameter is a column of its own: in row 15 it equals the nominal 225, while in row
    // 17 the nominal 300 goes with 315.
    EXPECT_EQ(DejVychoziVnejsiPrumer(15), 225.0f);
    EXPECT_EQ(std::wstring(TabulkaDN[17].popis), L"DN 300");
    EXPECT_EQ(DejVychoziVnejsiPrumer(17), 315.0f);
    EXPECT_EQ(DejDN(27), 1200.0f);
    EXPECT_EQ(NajdiIndexDN(150.0f), 13);
    // The search is for an exact nominal diameter. 175 has no row, so the result is -1 and not the
    // nearest row.
    EXPECT_EQ(NajdiIndexDN(175.0f), -1);
    // Outside the table nothing is read.
    EXPECT_EQ(DejDN(-1), 0.0f);
    // Row 27 is the last one, which makes 28 the first index past the end.
    EXPECT_EQ(DejDN(28), 0.0f);
}

// The positions in these two tables are what m_iSDR and m_iPN hold, so the order of rows is part
// of the contract. Comparing whole vectors also fixes the number of rows, giving valid indexes 0
// to 7 for SDR and 0 to 6 for PN.
TEST(TabulkaDN, SdrAndPnLabelsInTableOrder)
{
    std::vector<std::wstring> sdr, pn;
    for (const auto& r : TabulkaSDR)
        sdr.push_back(r.popis);
    for (const auto& r : TabulkaPN)
        pn.push_back(r.popis);
    EXPECT_EQ(sdr, (std::vector<std::wstring>{L"---", L"SDr 6", L"SDr 7.4", L"SDr 9", L"SDr 11", L"SDr 13.6", L"SDr 17",
                                              L"SDr 17.6"}));
    EXPECT_EQ(pn, (std::vector<std::wstring>{L"---", L"PN 6", L"PN 10", L"PN 16", L"PN 25", L"PN 40", L"PN 63"}));
    // The label and the number of a row must agree: index 2 reads "SDr 7.4" and yields 7.4.
    EXPECT_FLOAT_EQ(DejSDR(2), 7.4f);
    EXPECT_EQ(DejPN(6), 63);
    EXPECT_EQ(DejSDR(-1), 0.0f);
}

// One case of the label test: the inputs first, then the expected long and short labels. The field
// dn is a row index in TabulkaDN, not a diameter, so 13 stands for DN 150. The outer diameter is
// not given, because it follows as the inner diameter plus twice the wall.
struct PripadPopisu {
    int32_t typ;
    std::wstring predpona, pripona;
    bool vnitrni;
    int32_t dn;
    float vnitrniPrumer, stena;
    std::wstring dlouhy, kratky;
};

class Popisy : public KatalogTest, public ::testing::WithParamInterface<PripadPopisu> {};

// The record goes in before the profile exists and the dimensions come last, so the labels read at
// the end must come from the explicit dimensions and not from the defaults of the row.
TEST_P(Popisy, LabelsFromKindAndDimensions)
{
    const PripadPopisu& p = GetParam();
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    SMaterialData d = m->DejStrukturu();
    // A new material starts with an SDR index of -1, and NastavZeStruktury throws for a record
    // that still carries the starting indexes. Index 0, the "---" row, is accepted.
    d.m_iPN = 0;
    d.m_iSDR = 0;
    d.m_iTypPopisu = p.typ;
    d.m_sPredpona = p.predpona;
    d.m_sPripona = p.pripona;
    d.m_bVnitrni = p.vnitrni;
    m->NastavZeStruktury(d);
    CVyxProfil* profil = nullptr;
    ASSERT_TRUE(m->PridejProfil(p.dn, &profil));
    // The arguments are the inner diameter and the wall, in that order. For example 141 and 9.5
    // give the outer diameter 141 + 2 * 9.5 = 160, which the labels then show.
    profil->NastavRozmery(p.vnitrniPrumer, p.stena);
    EXPECT_EQ(profil->GetPopis(), p.dlouhy);
    EXPECT_EQ(profil->GetPopisKratky(), p.kratky);
}

// Only the long label follows the own format and its inner/outer switch. The short one is the bare
// nominal number for kind 0 and "d" with the outer diameter for the other kinds, so it stays d160
// even where the long label shows 141.
INSTANTIATE_TEST_SUITE_P(
    Katalog, Popisy,
    ::testing::Values(
        // By DN: the row's nominal diameter, whatever the dimensions.
        PripadPopisu{0, L"", L"", false, 13, 146.2f, 6.9f, L"DN 150", L"150"},
        PripadPopisu{0, L"", L"", false, 0, 5.0f, 1.0f, L"DN 8", L"8"},
        // Outer diameter x wall, the wall with the Czech decimal comma.
        PripadPopisu{1, L"", L"", false, 13, 141.0f, 9.5f, L"160x9,5", L"d160"},
        PripadPopisu{1, L"", L"", false, 11, 96.8f, 6.6f, L"110x6,6", L"d110"},
        // Own format: prefix, number, suffix; the switch chooses the inner diameter.
        PripadPopisu{2, L"", L"", false, 13, 141.0f, 9.5f, L"160", L"d160"},
        PripadPopisu{2, L"", L"", true, 13, 141.0f, 9.5f, L"141", L"d160"},
        PripadPopisu{2, L"ø", L" mm", false, 13, 141.0f, 9.5f, L"ø160 mm", L"d160"},
        // Any other kind is the own format.
        PripadPopisu{5, L"D", L"", false, 13, 141.0f, 9.5f, L"D160", L"d160"}));

TEST_F(KatalogTest, LabelThatDoesNotFitThrows)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    CVyxProfil* profil = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &profil));
    // OD 12346 needs six units for the short label.
    EXPECT_VYX_THROW(profil->NastavRozmery(12336.0f, 5.0f), "Nepodařilo se vytvořit popis");
    // Own format: a 6-unit prefix, 5 digits and a 6-unit suffix exceed 14 units.
    SMaterialData d = m->DejStrukturu();
    // Both indexes must be valid here, otherwise the record would be refused for them and the
    // label would not be what fails.
    d.m_iPN = d.m_iSDR = 0;
    d.m_iTypPopisu = POPIS_JINY;
    d.m_sPredpona = L"ABCDEF";
    d.m_sPripona = L"GHIJKL";
    // Brings the profile back to a size whose labels fit the current format: outer diameter 1004,
    // so "1004x2,0" and "d1004". The exception below therefore comes from applying the record,
    // which has to rebuild the labels of profiles that already exist.
    profil->NastavRozmery(1000.0f, 2.0f);
    EXPECT_VYX_THROW(m->NastavZeStruktury(d), "Nepodařilo se vytvořit popis");
}

// The default size depends on the label kind. A DN material takes the nominal diameter as the
// inner one, while an outer-diameter material keeps the outer diameter of the row and derives the
// inner one from the wall.
TEST_F(KatalogTest, NewProfileDefaultDimensions)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.VytvorMaterial(L"Beton", FILTR_VSE, POPIS_DN, &m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(18, &p));
    EXPECT_EQ(p->GetVnitrni(), 350.0f);
    EXPECT_EQ(p->GetStena(), 3.0f);
    ASSERT_TRUE(m->PridejProfil(19, &p));
    // The default wall of a DN material grows with the row: 3 up to here in row 18, 5 in row 19.
    EXPECT_EQ(p->GetStena(), 5.0f);
    // A DN can occur once in a material. The refused call must also overwrite p, which still
    // points to the profile added before, so that a caller does not mistake the old one for a new
    // one.
    EXPECT_FALSE(m->PridejProfil(19, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(m->PridejProfil(28));

    // Outer-diameter label: OD of the row, wall from the SDR.
    CVyxMaterial* pe = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"PE", pe));
    SMaterialData d = pe->DejStrukturu();
    d.m_iPN = 3;
    d.m_iSDR = 4;   // SDR 11
    pe->NastavZeStruktury(d);
    ASSERT_TRUE(pe->PridejProfil(13, &p));
    EXPECT_FLOAT_EQ(p->GetVnejsi(), 160.0f);
    // The wall is the outer diameter divided by the SDR: 160 / 11 is about 14.55, which leaves an
    // inner diameter of about 130.91.
    EXPECT_FLOAT_EQ(p->GetStena(), 160.0f / 11.0f);
    EXPECT_FLOAT_EQ(p->GetVnitrni(), 160.0f - 2.0f * 160.0f / 11.0f);

    // SDR 7.4 for OD 110.
    d.m_iSDR = 2;
    // The new SDR is read when the next profile is added: 110 / 7.4 is about 14.86. The profile in
    // row 13 is not checked again.
    pe->NastavZeStruktury(d);
    ASSERT_TRUE(pe->PridejProfil(11, &p));
    EXPECT_NEAR(p->GetStena(), 14.86f, 0.01f);

    // A material whose SDR was never chosen (-1) sizes like one without SDR.
    CVyxMaterial* novy = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"Novy", novy));
    // Guards the premise of this case: -1 is not a row of the SDR table, so it must not be used as
    // a divisor or an index. The wall falls back to the fixed default of 3.
    ASSERT_EQ(novy->GetSDR(), -1);
    ASSERT_TRUE(novy->PridejProfil(13, &p));
    EXPECT_EQ(p->GetVnejsi(), 160.0f);
    EXPECT_EQ(p->GetStena(), 3.0f);
}

TEST_F(KatalogTest, ProfileSettersKeepTheOtherDimension)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &p));
    // Starts from the outer diameter 140 + 2 * 10 = 160. Changing the wall to 5 keeps those 160
    // and moves the inner diameter to 150; changing the outer diameter to 200 then keeps the wall
    // and moves the inner one to 190.
    p->NastavRozmery(140.0f, 10.0f);
    p->NastavStenu(5.0f);
    EXPECT_EQ(p->GetVnejsi(), 160.0f);
    EXPECT_EQ(p->GetVnitrni(), 150.0f);
    p->NastavVnejsiPrumer(200.0f);
    EXPECT_EQ(p->GetStena(), 5.0f);
    EXPECT_EQ(p->GetVnitrni(), 190.0f);
    // The setters refresh the label too, and the wall is written with one decimal place even when
    // it is whole.
    EXPECT_EQ(p->GetPopis(), L"200x5,0");
}

TEST_F(KatalogTest, FreeDnAndNearestProfile)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    for (int32_t dn : {3, 4, 5})
        ASSERT_TRUE(m->PridejProfil(dn));
    // The search begins at the asked index and goes upwards: 3, 4 and 5 are taken, so 6 is
    // returned. A free index is returned as it is.
    EXPECT_EQ(m->DejVolneDN(3), 6);
    EXPECT_EQ(m->DejVolneDN(2), 2);
    EXPECT_EQ(m->NajdiNejblizsiProfil(4)->GetDN(), 4);
    EXPECT_EQ(m->NajdiNejblizsiProfil(0)->GetDN(), 3);
    EXPECT_EQ(m->NajdiNejblizsiProfil(20)->GetDN(), 5);
    // An index below the table gives null, although the material has profiles that could be called
    // nearest.
    EXPECT_EQ(m->NajdiNejblizsiProfil(-1), nullptr);
    // Both ends are included, giving 8 profiles. The unused ones in rows 3 to 5 are dropped,
    // otherwise there would be 11.
    m->VytvorRaduProfilu(20, 27);
    EXPECT_EQ(m->GetProfily().size(), 8u);
    // Rows 20 to 27 are all taken and the table ends there. The search does not turn back to the
    // free rows below 20, so the answer is -1.
    EXPECT_EQ(m->DejVolneDN(20), -1);

    // A material without profiles gets the asked one first.
    CVyxMaterial* prazdny = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"P", prazdny));
    // This lookup can change the material: with nothing to choose from it adds the profile and
    // returns it.
    CVyxProfil* p = prazdny->NajdiNejblizsiProfil(11);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDN(), 11);
    EXPECT_EQ(prazdny->GetProfily().size(), 1u);
}

// A move re-keys the same profile object, so pointers to it stay valid. The flag decides whether
// the dimensions are taken from the new row or kept.
TEST_F(KatalogTest, MovingAProfileToAnotherDn)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.VytvorMaterial(L"M", FILTR_VSE, POPIS_DN, &m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &p));
    ASSERT_TRUE(m->PridejProfil(14));
    EXPECT_FALSE(p->NastavDN(14, true));   // taken
    EXPECT_FALSE(p->NastavDN(13, true));   // its own
    // Marks the catalogue as saved first, so that the next check can tell that NastavDN cleared
    // the mark.
    seznam.NastavUlozeno(true);
    ASSERT_TRUE(p->NastavDN(16, true));
    EXPECT_FALSE(seznam.JeUlozeno());
    EXPECT_EQ(m->NajdiProfil(16), p);
    EXPECT_EQ(m->NajdiProfil(13), nullptr);
    EXPECT_EQ(p->GetVnitrni(), 250.0f);
    EXPECT_EQ(p->GetPopis(), L"DN 250");
    seznam.NastavUlozeno(true);
    // Unlike NastavDN, ZmenDN leaves the saved mark alone. With false the inner diameter stays at
    // the 250 of row 16, although the profile now sits in the row of DN 300.
    ASSERT_TRUE(p->ZmenDN(17, false));
    EXPECT_TRUE(seznam.JeUlozeno());
    EXPECT_EQ(p->GetVnitrni(), 250.0f);
}

// One record is mended step by step, and each attempt must fail on the next wrong value. The name
// and the manufacturer are reported while the SDR and PN indexes are still unchosen, which shows
// that those two are checked first.
TEST_F(KatalogTest, EditorRecordIsAppliedInOrderAndChecked)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"PVC", m));
    SMaterialData d = m->DejStrukturu();
    d.m_sNazev = L"Jiny";
    EXPECT_VYX_THROW(m->NastavZeStruktury(d), "Jméno materiálu v předané struktuře nesouhlasí");
    d.m_sNazev = L"PVC";
    d.m_sVyrobce = std::wstring(26, L'ř');
    EXPECT_VYX_THROW(m->NastavZeStruktury(d), "Příliš dlouhý výrobce");
    // The longest allowed manufacturer, 25 characters, is tried on a copy. The record d must keep
    // its unchosen indexes, because the refusal further down depends on them.
    SMaterialData nejdelsi = d;
    nejdelsi.m_sVyrobce = std::wstring(25, L'ř');
    nejdelsi.m_iPN = nejdelsi.m_iSDR = 0;
    m->NastavZeStruktury(nejdelsi);
    EXPECT_EQ(m->GetVyrobce(), nejdelsi.m_sVyrobce);
    d.m_sVyrobce = L"Pipelife";
    d.m_dDrsnost = -1000.0;
    d.m_sDrsnost = L"0.012";
    d.m_sNazevVykres = L"PVC-U";
    // Remembers the state before the refused record, which carries new values for both fields.
    const float drsnostPred = m->GetDrsnost();
    const std::wstring nazevPred = m->GetNazevVykres();
    EXPECT_VYX_THROW(m->NastavZeStruktury(d), "SDR nebo PN nenalezeno v seznamu ");
    // A refused record changes no field, not even those before the failing one.
    EXPECT_FLOAT_EQ(m->GetDrsnost(), drsnostPred);
    EXPECT_EQ(m->GetNazevVykres(), nazevPred);
    d.m_iPN = 2;
    d.m_iSDR = 0;
    // The prefix holds at most 6 characters; a seventh causes a refusal, not a shortened text.
    d.m_sPredpona = L"1234567";
    EXPECT_VYX_THROW(m->NastavZeStruktury(d), "Chyba při kopírování řetězce v paměti");
    d.m_sPredpona = L"123456";
    m->NastavZeStruktury(d);
    EXPECT_EQ(m->GetPredpona(), L"123456");
    EXPECT_EQ(m->GetPN(), 2);
}

TEST_F(KatalogTest, UsageReferences)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    CVyxProfil *a = nullptr, *b = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &a));
    ASSERT_TRUE(m->PridejProfil(14, &b));

    // PridejOdkaz registers the address of the holder variable and returns the object to store in
    // it. Taking the address of a variable inside its own initializer is allowed, as long as its
    // value is not read there. References are told apart by this address, so the same variable
    // cannot be registered twice.
    CVyxMaterial* drzakMaterialu = m->PridejOdkaz(&drzakMaterialu);
    EXPECT_VYX_THROW(m->PridejOdkaz(&drzakMaterialu), "Předaný odkaz již existuje v seznamu odkazů");
    EXPECT_EQ(m->DejOdkazy().size(), 1u);
    CVyxMaterial* cizi = nullptr;
    EXPECT_VYX_THROW(m->OdeberOdkaz(&cizi), "Předaný ukazatel není v seznamu odkazů");
    EXPECT_EQ(m->DejOdkazy().size(), 1u);

    CVyxProfil* drzak = a->PridejOdkaz(&drzak);
    EXPECT_EQ(drzak, a);
    // The section switches from A to B: A is free again, B is used.
    a->OdeberOdkaz(&drzak);
    // The same variable can serve as the holder again, because its address was taken off the list
    // of A first.
    drzak = b->PridejOdkaz(&drzak);
    EXPECT_FALSE(a->JePouzivan());
    EXPECT_TRUE(b->JePouzivan());
    // An empty list is reported with its own message, different from the one for an address that a
    // non-empty list does not contain.
    EXPECT_VYX_THROW(a->OdeberOdkaz(&drzak), "Počet ukazatelů je 0");
    EXPECT_FALSE(m->VymazProfil(b));
    EXPECT_FALSE(b->Vymaz());
    EXPECT_TRUE(uzivatel.bylo(L"Profil je používán, nelze jej vymazat"));
    // The check after this goes through the material, since the pointer a must not be used once
    // the profile is deleted.
    EXPECT_TRUE(a->Vymaz());
    EXPECT_EQ(m->NajdiProfil(13), nullptr);

    EXPECT_FALSE(seznam.VymazMaterial(L"M"));
    EXPECT_FALSE(m->Vymaz());
    EXPECT_TRUE(uzivatel.bylo(L"Materiál je používán, nelze jej vymazat"));
    EXPECT_NE(seznam.NajdiMaterial(L"M"), nullptr);

    // The material and profile B each still have a holder. Both are released before the deletion,
    // which then succeeds.
    m->OdeberOdkaz(&drzakMaterialu);
    b->OdeberOdkaz(&drzak);
    EXPECT_TRUE(seznam.VymazMaterial(L"M"));
    EXPECT_EQ(seznam.NajdiMaterial(L"M"), nullptr);
}

// Holders come and go in any order (sections are made in one order and freed in another):
// after every removal the list holds exactly the rest, each once, and the redirect reaches
// them all.
TEST_F(KatalogTest, UsageReferencesRemovedInAnyOrder)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
    // The order of adding, its reverse and two mixed orders, so that removals hit the start, the
    // middle and the end of the list.
    const std::vector<std::vector<int>> poradi = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3, 0, 4, 2},
    };
    for (const auto& p : poradi) {
        SCOPED_TRACE(::testing::PrintToString(p));
        // The list stores the addresses of these elements, so the array has to stay in place while
        // they are registered.
        CVyxMaterial* drzaky[5] = {};
        for (auto& d : drzaky)
            d = m->PridejOdkaz(&d);
        std::vector<CVyxMaterial**> zbyvajici;
        for (auto& d : drzaky)
            zbyvajici.push_back(&d);
        for (int i : p) {
            m->OdeberOdkaz(&drzaky[i]);
            zbyvajici.erase(std::find(zbyvajici.begin(), zbyvajici.end(), &drzaky[i]));
            std::vector<CVyxMaterial**> drzene = m->DejOdkazy();
            // Both sides are sorted because the order inside the list is not promised; only its
            // content counts.
            std::sort(drzene.begin(), drzene.end());
            std::sort(zbyvajici.begin(), zbyvajici.end());
            EXPECT_EQ(drzene, zbyvajici);
            // Removing the same holder a second time must fail. After the fifth removal the list
            // is empty, which changes the expected message.
            EXPECT_VYX_THROW(m->OdeberOdkaz(&drzaky[i]), zbyvajici.empty() ? "Počet ukazatelů je 0"
                                                                           : "Předaný ukazatel není v seznamu odkazů");
            // A refusal to add a holder again proves that the list still finds it. The next round
            // also shows that these failed calls changed nothing.
            for (CVyxMaterial** z : zbyvajici)
                EXPECT_VYX_THROW(m->PridejOdkaz(z), "Předaný odkaz již existuje v seznamu odkazů");
        }
        // Added again after all were gone, and redirected.
        drzaky[3] = m->PridejOdkaz(&drzaky[3]);
        drzaky[1] = m->PridejOdkaz(&drzaky[1]);
        // The holders stay registered by address when their values are cleared. Setting them to
        // null makes it visible that PresmerujOdkazy really writes the material into each.
        drzaky[1] = drzaky[3] = nullptr;
        m->PresmerujOdkazy();
        EXPECT_EQ(drzaky[1], m);
        EXPECT_EQ(drzaky[3], m);
        m->OdeberOdkaz(&drzaky[3]);
        m->OdeberOdkaz(&drzaky[1]);
        EXPECT_FALSE(m->JePouzivan());
    }
}

// Plays an edit on a copy of the catalogue that is then assigned back. Holders that pointed into
// the original must end up at the material of the same name and the profile of the same DN in the
// new content.
TEST_F(KatalogTest, EditedCopyRedirectsHolders)
{
    CVyxSezMaterialu projekt;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt.PridejMaterial(L"M", m));
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &p));
    CVyxMaterial* drzakM = m->PridejOdkaz(&drzakM);
    CVyxProfil* drzakP = p->PridejOdkaz(&drzakP);

    {
        CVyxSezMaterialu kopie;
        kopie = projekt;
        kopie.NajdiMaterial(L"M")->NajdiProfil(13)->NastavRozmery(150.0f, 5.0f);
        projekt = kopie;    // the used original stays alive for its holders
        // The assignment brings in new objects while the holders still point to the old ones; this
        // call moves them over.
        projekt.ObnovOdkazy();
        kopie.VymazOdkazy();
    }
    CVyxMaterial* novy = projekt.NajdiMaterial(L"M");
    ASSERT_NE(novy, nullptr);
    EXPECT_NE(novy, m);
    EXPECT_EQ(drzakM, novy);
    EXPECT_EQ(drzakP, novy->NajdiProfil(13));
    EXPECT_EQ(drzakP->GetVnitrni(), 150.0f);
    // The test has to free the replaced material itself, and may do so only now that no holder
    // points to it.
    delete m;   // left the catalogue when it was replaced
    // Releasing through the new objects works only if the registrations moved along with the
    // pointers; otherwise these calls would throw.
    drzakM->OdeberOdkaz(&drzakM);
    drzakP->OdeberOdkaz(&drzakP);
}

TEST_F(KatalogTest, NamesAreUniqueAndLimited)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial *x = nullptr, *y = nullptr, *dup = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"X", x));
    ASSERT_TRUE(seznam.PridejMaterial(L"Y", y));
    EXPECT_FALSE(seznam.PridejMaterial(L"X", dup));
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(x->GetFiltr(), FILTR_VSE);
    EXPECT_EQ(x->GetTypPopisu(), POPIS_D_X_T);

    EXPECT_FALSE(x->Prejmenuj(L"Y"));
    EXPECT_EQ(seznam.NajdiMaterial(L"X"), x);
    // Renaming a material to its own name succeeds, whereas a name held by another material is
    // refused and the old one stays in force. A name over 20 characters is an exception, not a
    // false result.
    EXPECT_TRUE(x->Prejmenuj(L"X"));
    EXPECT_VYX_THROW(x->Prejmenuj(std::wstring(21, L'a')), "Příliš dlouhý název");
    // Twenty Czech letters are twenty characters.
    const std::wstring dvacet = L"Žluťoučký kůň úpěl ó";
    // Checks the literal itself, so the length limit is tested exactly at its edge.
    ASSERT_EQ(dvacet.size(), 20u);
    EXPECT_TRUE(x->Prejmenuj(dvacet));
    EXPECT_EQ(seznam.NajdiMaterial(dvacet), x);
    EXPECT_VYX_THROW(x->Prejmenuj(dvacet + L"ď"), "Příliš dlouhý název");
    ASSERT_TRUE(x->Prejmenuj(L"Z"));
    EXPECT_EQ(seznam.NajdiMaterial(L"Z"), x);
    EXPECT_EQ(seznam.NajdiMaterial(L"X"), nullptr);
    EXPECT_EQ(x->GetName(), L"Z");
    // Ordinal, case-sensitive order.
    std::vector<std::wstring> poradi;
    ASSERT_TRUE(seznam.PridejMaterial(L"a", dup));
    for (const auto& [n, mat] : seznam.GetMaterialy())
        poradi.emplace_back(n);
    // The capital Z sorts before the small a by character code; an order that ignored case would
    // put "a" first.
    EXPECT_EQ(poradi, (std::vector<std::wstring>{L"Y", L"Z", L"a"}));
}

TEST_F(KatalogTest, MaterialComparisonAndMergeOfProfiles)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial *a = nullptr, *b = nullptr;
    ASSERT_TRUE(seznam.PridejMaterial(L"A", a));
    // The copy is built outside the catalogue. Equality covers the profiles too, so adding a
    // single one to the original is enough to break it.
    CVyxMaterial kopie(nullptr, *a);
    EXPECT_TRUE(a->JeShodny(kopie));
    ASSERT_TRUE(a->PridejProfil(13));
    EXPECT_FALSE(a->JeShodny(kopie));

    ASSERT_TRUE(seznam.PridejMaterial(L"B", b));
    ASSERT_TRUE(b->PridejProfil(13));
    ASSERT_TRUE(b->PridejProfil(14));
    b->NajdiProfil(13)->NastavRozmery(100.0f, 1.0f);
    // With false only the missing DN 14 is taken over and the existing DN 13 keeps its size. With
    // true the size of DN 13 is overwritten as well.
    a->SlucProfily(*b, false);
    EXPECT_EQ(a->GetProfily().size(), 2u);
    EXPECT_NE(a->NajdiProfil(13)->GetVnitrni(), 100.0f);
    a->SlucProfily(*b, true);
    EXPECT_EQ(a->NajdiProfil(13)->GetVnitrni(), 100.0f);
    // A merged profile must name its new material as the owner, not the one it came from.
    EXPECT_EQ(a->NajdiProfil(13)->GetMaterial(), a);
}

TEST(KatalogZpravy, QuestionsAndBoxesReachThePrompter)
{
    ui::ScriptedPrompter prompter;
    // The answers are used up in the order given, one for each question below. The true in the
    // second one ticks the check box.
    prompter.answer(TL_ANO_VSEM).answer(TL_OK, true).answer(ui::IdOk);
    ZpravaKatalogu z;
    z.instrukce = L"Otázka";
    z.text = L"Text";
    z.rozsireni = L"Více";
    z.tlacitka = TL_ANO | TL_NE | TL_ANO_VSEM | TL_NE_VSEM;
    EXPECT_EQ(ZobrazZpravuKatalogu(z), 0x42u);
    z.tlacitka = TL_OK;
    z.nezobrazovat = true;
    z.ikona = KAT_IKONA_VAROVANI;
    z.rozsireni.clear();
    // The title is shared state that outlives a single call. The first question relies on the
    // default one, so the default is set again before the test goes on.
    NastavTitulekKatalogu(L"Viroriviz potrubí");
    EXPECT_EQ(ZobrazZpravuKatalogu(z), 0x81u);
    NastavTitulekKatalogu(L"VyxCut pro BricsCad");
    ZobrazHlaseniKatalogu(L"Chyba při čtení ze souboru", L"Neočekávaná výjimka", KAT_IKONA_CHYBA);

    const auto& q = prompter.asked();
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].kind, ui::Question::Kind::TaskDialog);
    EXPECT_EQ(q[0].title, L"VyxCut pro BricsCad");
    ASSERT_EQ(q[0].buttons.size(), 4u);
    EXPECT_EQ(q[0].buttons[2].caption, L"Ano všem");
    EXPECT_EQ(q[0].expandedInfo, L"Více");
    EXPECT_TRUE(q[0].verificationText.empty());
    EXPECT_EQ(q[1].title, L"Viroriviz potrubí");
    EXPECT_EQ(q[1].verificationText, L"Již více nezobrazovat");
    EXPECT_EQ(q[1].icon, ui::Icon::Warning);
    EXPECT_EQ(q[2].kind, ui::Question::Kind::MessageBox);
    // The message box takes its title from the second argument, not from the shared catalogue
    // title.
    EXPECT_EQ(q[2].title, L"Neočekávaná výjimka");
    EXPECT_EQ(q[2].icon, ui::Icon::Error);
}

TEST_F(KatalogTest, BulkOperationsNeverFreeUsedProfiles)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(seznam.VytvorMaterial(L"M", FILTR_VSE, POPIS_DN, &m));
    for (int32_t dn : {10, 13, 20})
        ASSERT_TRUE(m->PridejProfil(dn));
    CVyxProfil* drzak13 = m->NajdiProfil(13)->PridejOdkaz(&drzak13);
    CVyxProfil* drzak20 = m->NajdiProfil(20)->PridejOdkaz(&drzak20);
    CVyxProfil* puvodni20 = drzak20;

    // Only the unused profile in row 10 goes; rows 13 and 20 have holders.
    m->VymazProfily();
    EXPECT_EQ(m->GetProfily().size(), 2u);
    EXPECT_EQ(m->NajdiProfil(13), drzak13);

    // A regenerated row takes over the holders of its DN; a used profile outside stays.
    m->VytvorRaduProfilu(11, 14);
    // Rows 11 to 14 and the used profile in row 20 make five.
    EXPECT_EQ(m->GetProfily().size(), 5u);
    EXPECT_EQ(m->NajdiProfil(13), drzak13);
    EXPECT_TRUE(drzak13->JePouzivan());
    EXPECT_EQ(m->NajdiProfil(20), puvodni20);
    EXPECT_FALSE(m->NajdiProfil(11)->JePouzivan());

    // A row reaching outside the table is refused before anything goes: the used profiles
    // stay with their holders, and so do the others.
    for (const auto& [od, po] : {std::pair{20, 30}, std::pair{-3, 2}}) {
        EXPECT_VYX_THROW(m->VytvorRaduProfilu(od, po), "Nelze přidat profil");
        EXPECT_EQ(m->GetProfily().size(), 5u);
        EXPECT_EQ(m->NajdiProfil(13), drzak13);
        EXPECT_EQ(m->NajdiProfil(20), puvodni20);
        EXPECT_TRUE(drzak13->JePouzivan());
        EXPECT_EQ(drzak13->GetDN(), 13) << "the holder's profile is alive";
    }
    // The holders are local variables, so they must be taken off the lists before their addresses
    // stop being valid.
    drzak13->OdeberOdkaz(&drzak13);
    drzak20->OdeberOdkaz(&drzak20);
}

#undef EXPECT_VYX_THROW  // kept to this source: a unity build compiles others after it
