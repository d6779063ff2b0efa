// Profile labels made when asked for: the same texts as the number formatter gives, after
// every change of the dimensions or of the material's label settings, in copies too.
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using kattest::KatalogTest;

namespace {

std::wstring cislo(double v, int desetinna) { return os::formatFixed(v, desetinna, L','); }

CVyxMaterial* novyMaterial(CVyxSezMaterialu& seznam, int32_t typ, const std::wstring& predpona = {},
                       const std::wstring& pripona = {}, bool vnitrni = false)
{
    CVyxMaterial* m = nullptr;
    EXPECT_TRUE(seznam.PridejMaterial(L"M", m));
    SMaterialData d = m->DejStrukturu();
    d.m_iPN = d.m_iSDR = 0;
    d.m_iTypPopisu = typ;
    d.m_sPredpona = predpona;
    d.m_sPripona = pripona;
    d.m_bVnitrni = vnitrni;
    m->NastavZeStruktury(d);
    return m;
}

} // namespace

// Halves round to even as the formatter rounds them, and the wall keeps one decimal.
TEST_F(KatalogTest, LabelsMatchTheFormatterAcrossValues)
{
    const float vnitrni[] = {96.8f, 100.5f, 101.5f, 141.0f, 146.25f, 0.25f, 0.5f, 1.5f, 2.5f, 999.5f, 9999.0f};
    const float steny[] = {0.0f, 0.25f, 0.05f, 0.15f, 3.0f, 6.6f, 9.5f, 12.45f};
    for (int32_t typ : {POPIS_D_X_T, POPIS_JINY}) {
        for (bool vnitrniPrumer : {false, true}) {
            CVyxSezMaterialu seznam;
            CVyxMaterial* m = novyMaterial(seznam, typ, L"ø", L" mm", vnitrniPrumer);
            CVyxProfil* p = nullptr;
            ASSERT_TRUE(m->PridejProfil(13, &p));
            for (float v : vnitrni)
                for (float s : steny) {
                    SCOPED_TRACE(std::to_string(typ) + " " + std::to_string(v) + " " + std::to_string(s));
                    const float vnejsi = v + 2.0f * s;
                    const std::wstring kratky = L"d" + cislo(vnejsi, 0);
                    const std::wstring dlouhy = typ == POPIS_D_X_T
                                                    ? cislo(vnejsi, 0) + L"x" + cislo(s, 1)
                                                    : L"ø" + cislo(vnitrniPrumer ? v : vnejsi, 0) + L" mm";
                    if (kratky.size() > MAX_POPIS_KRATKY || dlouhy.size() > MAX_POPIS) {
                        EXPECT_THROW(p->NastavRozmery(v, s), CVyxException);
                        continue;
                    }
                    p->NastavRozmery(v, s);
                    EXPECT_EQ(p->GetPopis(), dlouhy);
                    EXPECT_EQ(p->GetPopisKratky(), kratky);
                }
        }
    }
}

// A refused size changes nothing: the labels, also when first made after the refusal, are
// those of the sizes kept, within their limits. Label settings under which a profile's
// label would not fit are refused the same way, whole.
TEST_F(KatalogTest, ARefusedChangeLeavesTheProfileAndItsLabels)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = novyMaterial(seznam, POPIS_D_X_T);
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &p));
    struct Pripad {
        const char* co;
        std::function<void()> zmena;
    } pripady[] = {
        {"outer diameter", [&] { p->NastavVnejsiPrumer(123456.0f); }},
        {"wall", [&] { p->NastavStenu(1e8f); }},
        {"both", [&] { p->NastavRozmery(123456.0f, 3.0f); }},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.co);
        p->NastavRozmery(190.0f, 5.0f);   // the labels not made since
        EXPECT_THROW(c.zmena(), CVyxException);
        EXPECT_EQ(p->GetVnitrni(), 190.0f);
        EXPECT_EQ(p->GetStena(), 5.0f);
        EXPECT_EQ(p->GetPopisKratky(), L"d200");
        EXPECT_EQ(p->GetPopis(), L"200x5,0");
    }

    // By DN the sizes are free; a switch to the outer diameter they do not fit is refused.
    CVyxSezMaterialu dn;
    CVyxMaterial* podleDN = novyMaterial(dn, POPIS_DN);
    CVyxProfil* q = nullptr;
    ASSERT_TRUE(podleDN->PridejProfil(13, &q));
    q->NastavRozmery(123456.0f, 3.0f);
    EXPECT_EQ(q->GetPopis(), L"DN 150");
    EXPECT_THROW(podleDN->NastavTypPopisu(POPIS_D_X_T), CVyxException);
    SMaterialData d = podleDN->DejStrukturu();
    d.m_iTypPopisu = POPIS_JINY;
    d.m_sPopis = L"nový popis";
    EXPECT_THROW(podleDN->NastavZeStruktury(d), CVyxException);
    EXPECT_EQ(podleDN->GetTypPopisu(), POPIS_DN);
    EXPECT_NE(podleDN->DejStrukturu().m_sPopis, L"nový popis") << "nothing of the refused values stays";
    EXPECT_EQ(q->GetPopis(), L"DN 150");
    EXPECT_EQ(q->GetPopisKratky(), L"150");
}

// A label asked for before and after each change shows the change; a refused change keeps
// the label the profile had.
TEST_F(KatalogTest, LabelsFollowEveryChange)
{
    CVyxSezMaterialu seznam;
    CVyxMaterial* m = novyMaterial(seznam, POPIS_D_X_T);
    CVyxProfil* p = nullptr;
    ASSERT_TRUE(m->PridejProfil(13, &p));
    p->NastavRozmery(141.0f, 9.5f);
    EXPECT_EQ(p->GetPopis(), L"160x9,5");
    p->NastavStenu(10.0f);
    EXPECT_EQ(p->GetPopis(), L"160x10,0");
    p->NastavVnejsiPrumer(200.0f);
    EXPECT_EQ(p->GetPopis(), L"200x10,0");
    EXPECT_EQ(p->GetPopisKratky(), L"d200");
    EXPECT_THROW(p->NastavRozmery(123456.0f, 1.0f), CVyxException);
    EXPECT_EQ(p->GetPopis(), L"200x10,0");
    p->NastavRozmery(190.0f, 5.0f);
    EXPECT_EQ(p->GetPopis(), L"200x5,0");
    ASSERT_TRUE(p->NastavDN(14, false));
    m->NastavTypPopisu(POPIS_DN);
    EXPECT_EQ(p->GetPopis(), L"DN 200");
    EXPECT_EQ(p->GetPopisKratky(), L"200");

    // A copy of the catalogue labels its profiles under its own materials' settings.
    CVyxSezMaterialu kopie;
    kopie = seznam;
    const CVyxProfil* q = kopie.NajdiMaterial(L"M")->NajdiProfil(14);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetPopis(), L"DN 200");

    // Read back from its record, the catalogue has the same labels.
    os::Archive zapis(os::Archive::Mode::Store);
    seznam.Serialize(zapis, false);
    CVyxSezMaterialu nactena;
    os::Archive cteni(os::Archive::Mode::Load, zapis.memory());
    nactena.Serialize(cteni, false);
    const CVyxProfil* r = nactena.NajdiMaterial(L"M")->NajdiProfil(14);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetPopis(), L"DN 200");
    EXPECT_EQ(r->GetPopisKratky(), L"200");
}
