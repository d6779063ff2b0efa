// A catalogue larger than the archive's read buffer: every record read whole from the bytes
// at hand or field by field where it crosses the buffer, the same values and the same bytes
// written again; material texts of every length form and with surrogates the same from a file
// and from memory; profiles freed by another thread than the one that made them; the profiles of a material in DN order through every change; the label
// check against the formatter at the numbers whose rounding adds a digit; loaded profiles
// deleted one by one, given labels and users, and freed with their material.
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"
#include "os/Numbers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using kattest::KatalogTest;
using kattest::uloz;

namespace {

// Codes of every length the field keeps, a pair of surrogates and a lone one among them.
std::wstring kod(int i)
{
    static const std::wstring vzory[] = {L"", L"8", L"871", L"8713531", L"012345678", L"\U0001D6FC1234567",
                                         std::wstring(1, wchar_t(0xD800)) + L"x", L"Kč-ř"};
    return vzory[static_cast<std::size_t>(i) % std::size(vzory)];
}

void naplnVelky(CVyxSezMaterialu& s)
{
    for (int i = 0; i < 200; ++i) {
        CVyxMaterial* m = nullptr;
        ASSERT_TRUE(s.PridejMaterial(L"Materiál " + std::to_wstring(i), m));
        for (int32_t dn = i % 3; dn < POCET_DN; dn += 1 + i % 2) {
            CVyxProfil* p = nullptr;
            ASSERT_TRUE(m->PridejProfil(dn, &p));
            p->NastavRozmery(20.0f + float(dn) * 10.25f + float(i) / 8.0f, 1.5f + float(i % 7) * 0.5f);
            p->NastavSirku(static_cast<uint32_t>(i * 100 + dn));
            p->NastavKodMontaz(kod(i + dn));
            p->NastavKodMaterial(kod(i * 3 + dn + 1));
        }
    }
}

void ocekavejShodne(const CVyxSezMaterialu& a, const CVyxSezMaterialu& b)
{
    ASSERT_EQ(a.GetPocet(), b.GetPocet());
    for (const auto& [nazev, ma] : a.GetMaterialy()) {
        const CVyxMaterial* mb = b.NajdiMaterial(nazev);
        ASSERT_NE(mb, nullptr);
        ASSERT_EQ(ma->GetProfily().size(), mb->GetProfily().size());
        for (const auto& [dn, pa] : ma->GetProfily()) {
            const CVyxProfil* pb = mb->NajdiProfil(dn);
            ASSERT_NE(pb, nullptr);
            SCOPED_TRACE(std::to_string(dn));
            EXPECT_EQ(pb->GetDN(), dn);
            EXPECT_EQ(pb->GetMaterial(), mb);
            EXPECT_EQ(pb->GetVnitrni(), pa->GetVnitrni());
            EXPECT_EQ(pb->GetStena(), pa->GetStena());
            EXPECT_EQ(pb->GetSirka(), pa->GetSirka());
            EXPECT_EQ(pb->GetKodMontaz(), pa->GetKodMontaz());
            EXPECT_EQ(pb->GetKodMaterial(), pa->GetKodMaterial());
            EXPECT_EQ(pb->GetPopis(), pa->GetPopis());
        }
    }
}

} // namespace

TEST_F(KatalogTest, CatalogueBeyondTheReadBufferLoadsTheSameFromFileAndMemory)
{
    CVyxSezMaterialu zdroj;
    naplnVelky(zdroj);
    const std::string bajty = uloz(zdroj);
    ASSERT_GT(bajty.size(), 2 * os::Archive::BufferSize);

    vxtest::TempDir slozka;
    const auto soubor = slozka / "velky.vxp";
    zdroj.ZapisSoubor(soubor);

    CVyxSezMaterialu zeSouboru;
    zeSouboru.CtiSoubor(soubor);
    ocekavejShodne(zdroj, zeSouboru);
    EXPECT_EQ(uloz(zeSouboru), bajty);

    CVyxSezMaterialu zPameti;
    os::Archive ar(os::Archive::Mode::Load, bajty);
    zPameti.Serialize(ar, false);
    ocekavejShodne(zdroj, zPameti);
    EXPECT_EQ(uloz(zPameti), bajty);

    // The codes as they were set: the pair is one character, the lone surrogate stays.
    const CVyxProfil* p = zeSouboru.NajdiMaterial(L"Materiál 4")->NajdiProfil(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetKodMontaz(), L"\U0001D6FC1234567");
    EXPECT_EQ(p->GetKodMaterial(), std::wstring(1, wchar_t(0xD800)) + L"x");
}

TEST_F(KatalogTest, ProfilesStayInDnOrderThroughEveryChange)
{
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(s.PridejMaterial(L"M", m));
    for (int32_t dn : {27, 0, 13})
        ASSERT_TRUE(m->PridejProfil(dn));
    EXPECT_FALSE(m->PridejProfil(13));
    EXPECT_FALSE(m->PridejProfil(POCET_DN));
    EXPECT_FALSE(m->PridejProfil(-1));

    auto poradi = [m] {
        std::vector<int32_t> dn;
        for (const auto& [klic, profil] : m->GetProfily()) {
            EXPECT_EQ(klic, profil->GetDN());
            dn.push_back(klic);
        }
        return dn;
    };
    const auto& profily = m->GetProfily();
    EXPECT_EQ(poradi(), (std::vector<int32_t>{0, 13, 27}));
    EXPECT_EQ(profily.size(), 3u);
    EXPECT_EQ(profily.rbegin()->first, 27);
    EXPECT_EQ(std::next(profily.rbegin())->first, 13);
    EXPECT_EQ(profily.lower_bound(14)->first, 27);
    EXPECT_EQ(profily.lower_bound(-5)->first, 0);
    EXPECT_EQ(profily.lower_bound(28), profily.end());
    EXPECT_EQ(profily.find(5), profily.end());
    EXPECT_EQ(profily.count(POCET_DN), 0u);
    EXPECT_EQ(m->NajdiNejblizsiProfil(28)->GetDN(), 27);
    EXPECT_EQ(m->NajdiNejblizsiProfil(1)->GetDN(), 13);

    CVyxProfil* p13 = m->NajdiProfil(13);
    ASSERT_TRUE(p13->NastavDN(5, false));
    EXPECT_EQ(m->NajdiProfil(5), p13);
    EXPECT_EQ(m->NajdiProfil(13), nullptr);
    EXPECT_EQ(poradi(), (std::vector<int32_t>{0, 5, 27}));
    EXPECT_FALSE(p13->NastavDN(27, false));
    EXPECT_EQ(m->NajdiProfil(27)->GetDN(), 27);

    EXPECT_TRUE(m->VymazProfil(m->NajdiProfil(0)));
    EXPECT_EQ(poradi(), (std::vector<int32_t>{5, 27}));
    auto it = profily.begin();
    std::advance(it, 1);
    EXPECT_EQ(it->first, 27);
    EXPECT_EQ(--it, profily.begin());

    CVyxProfil* drzitel = m->NajdiProfil(27);
    drzitel->PridejOdkaz(&drzitel);
    m->VytvorRaduProfilu(25, 26);
    EXPECT_EQ(poradi(), (std::vector<int32_t>{25, 26, 27}));
    EXPECT_EQ(m->NajdiProfil(27), drzitel);
    m->VymazProfily();
    EXPECT_EQ(poradi(), (std::vector<int32_t>{27}));
    drzitel->OdeberOdkaz(&drzitel);
    m->VymazProfily();
    EXPECT_TRUE(profily.empty());
    EXPECT_EQ(profily.begin(), profily.end());
}

// The check of a label answers as the labels the formatter makes, also where the rounding of
// the outer diameter or the wall carries into another digit.
TEST_F(KatalogTest, LabelCheckAgreesWithTheFormatterAtEveryCarry)
{
    const float steny[] = {0.0f, -0.0f, 0.04f, -0.04f, 9.94f, 9.95f, 9.96f, -9.96f, 99.95f, 999.96f,
                           99999.94f, 99999.96f, 999999.9f, 9999999.0f, 10000000.0f, -99999.96f};
    const float vnejsi[] = {0.0f, -0.4f, -0.6f, 999.5f, 9998.6f, 9999.4f, 9999.5f, 10000.0f};
    for (int32_t typ : {POPIS_D_X_T, POPIS_JINY}) {
        CVyxSezMaterialu seznam;
        CVyxMaterial* m = nullptr;
        ASSERT_TRUE(seznam.PridejMaterial(L"M", m));
        m->NastavTypPopisu(typ);
        CVyxProfil* p = nullptr;
        ASSERT_TRUE(m->PridejProfil(10, &p));
        for (float s : steny)
            for (float cil : vnejsi) {
                const float v = cil - 2.0f * s;
                const float d = v + 2.0f * s;
                SCOPED_TRACE(std::to_string(typ) + " " + std::to_string(v) + " " + std::to_string(s));
                const std::wstring kratky = L"d" + os::formatFixed(d, 0, L',');
                const std::wstring dlouhy = typ == POPIS_D_X_T ? os::formatFixed(d, 0, L',') + L"x" + os::formatFixed(s, 1, L',')
                                                               : os::formatFixed(d, 0, L',');
                const bool vejdeSe = kratky.size() <= MAX_POPIS_KRATKY && dlouhy.size() <= MAX_POPIS;
                if (!vejdeSe) {
                    EXPECT_THROW(p->NastavRozmery(v, s), CVyxException);
                    continue;
                }
                ASSERT_NO_THROW(p->NastavRozmery(v, s));
                EXPECT_EQ(p->GetPopis(), dlouhy);
                EXPECT_EQ(p->GetPopisKratky(), kratky);
            }
    }
}

TEST_F(KatalogTest, MaterialTextsOfEveryLengthFormLoadTheSameFromFileAndMemory)
{
    // The short length form ends at 254 units; a pair of surrogates is one character, a lone
    // one stays; a text beyond the read buffer.
    const std::wstring par = L"\U0001D6FC";
    const std::vector<std::wstring> texty = {L"",
                                             L"B",
                                             L"Beton Ž",
                                             std::wstring(254, L'a'),
                                             std::wstring(255, L'b'),
                                             std::wstring(70000, L'c'),
                                             L"PE" + par + L"x",
                                             std::wstring(1, wchar_t(0xDC00)) + L"z",
                                             std::wstring(253, L'd') + par};
    CVyxSezMaterialu zdroj;
    for (std::size_t i = 0; i < texty.size(); ++i) {
        CVyxMaterial* m = nullptr;
        ASSERT_TRUE(zdroj.PridejMaterial(L"M" + std::to_wstring(i) + (i == 6 ? par : std::wstring()), m));
        SMaterialData d = m->DejStrukturu();
        d.m_iPN = 1;
        d.m_iSDR = 1;
        d.m_sPopis = texty[i];
        d.m_sVyrobce = texty[i].substr(0, MAX_VYROBCE - 2);
        d.m_sNazevVykres = texty[(i + 1) % texty.size()];
        d.m_sPredpona = i == 6 ? par : texty[i].substr(0, N_PREDPONA - 1);
        d.m_sPripona = texty[i].substr(0, 1);
        m->NastavZeStruktury(d);
        ASSERT_TRUE(m->PridejProfil(static_cast<int32_t>(i)));
    }
    const std::string bajty = uloz(zdroj);
    vxtest::TempDir slozka;
    const auto soubor = slozka / "texty.vxp";
    zdroj.ZapisSoubor(soubor);

    CVyxSezMaterialu zeSouboru;
    zeSouboru.CtiSoubor(soubor);
    CVyxSezMaterialu zPameti;
    os::Archive ar(os::Archive::Mode::Load, bajty);
    zPameti.Serialize(ar, false);
    for (CVyxSezMaterialu* nacteny : {&zeSouboru, &zPameti}) {
        ASSERT_EQ(nacteny->GetPocet(), zdroj.GetPocet());
        for (const auto& [nazev, a] : zdroj.GetMaterialy()) {
            const CVyxMaterial* b = nacteny->NajdiMaterial(nazev);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->GetName(), a->GetName());
            EXPECT_EQ(b->GetPopis(), a->GetPopis());
            EXPECT_EQ(b->GetVyrobce(), a->GetVyrobce());
            EXPECT_EQ(b->GetNazevVykres(), a->GetNazevVykres());
            EXPECT_EQ(b->GetPredpona(), a->GetPredpona());
            EXPECT_EQ(b->GetPripona(), a->GetPripona());
        }
        EXPECT_EQ(uloz(*nacteny), bajty);
    }
    EXPECT_EQ(zPameti.NajdiMaterial(L"M6" + par)->GetPredpona(), par);
}

TEST_F(KatalogTest, ProfilesFreedByAnotherThreadServeTheNextCatalogues)
{
    CVyxSezMaterialu zdroj;
    naplnVelky(zdroj);
    const std::string bajty = uloz(zdroj);
    // Catalogues made in other threads and freed here, then made here again, more than once.
    for (int kolo = 0; kolo < 3; ++kolo) {
        std::vector<std::unique_ptr<CVyxSezMaterialu>> cizi(2);
        std::thread vlakno([&cizi, &bajty] {
            for (auto& k : cizi) {
                k = std::make_unique<CVyxSezMaterialu>();
                os::Archive ar(os::Archive::Mode::Load, bajty);
                k->Serialize(ar, false);
            }
        });
        vlakno.join();
        for (auto& k : cizi) {
            ASSERT_NE(k, nullptr);
            ocekavejShodne(zdroj, *k);
            k.reset();
        }
        CVyxSezMaterialu nase;
        os::Archive ar(os::Archive::Mode::Load, bajty);
        nase.Serialize(ar, false);
        ocekavejShodne(zdroj, nase);
        EXPECT_EQ(uloz(nase), bajty);
    }
}

TEST_F(KatalogTest, LoadedProfilesGoOneByOneOrWithTheirMaterialWhateverTheyHold)
{
    // What a material goes through after the load, by its number: nothing, its labels shown,
    // a user of its first profile, the first profile deleted, deleted and made again, a row
    // of profiles generated over the loaded ones. The same is done to the catalogue the bytes
    // came from; then the two agree, write the same bytes, and the loaded one goes whole.
    CVyxSezMaterialu zdroj;
    naplnVelky(zdroj);
    const std::string bajty = uloz(zdroj);
    auto nacteny = std::make_unique<CVyxSezMaterialu>();
    {
        os::Archive ar(os::Archive::Mode::Load, bajty);
        nacteny->Serialize(ar, false);
    }
    std::vector<CVyxProfil*> drzitele;
    drzitele.reserve(2 * zdroj.GetPocet());
    auto uprav = [&drzitele](CVyxSezMaterialu& s) {
        int i = 0;
        for (const auto& [nazev, m] : s.GetMaterialy()) {
            CVyxProfil* prvni = m->GetProfily().begin()->second.get();
            const int32_t dn = prvni->GetDN();
            switch (i++ % 6) {
            case 1:
                for (const auto& [d, p] : m->GetProfily())
                    EXPECT_FALSE(p->GetPopis().empty());
                break;
            case 2:
                drzitele.push_back(prvni);
                prvni->PridejOdkaz(&drzitele.back());
                break;
            case 3:
                EXPECT_TRUE(prvni->Vymaz());
                EXPECT_EQ(m->NajdiProfil(dn), nullptr);
                break;
            case 4: {
                EXPECT_TRUE(m->VymazProfil(prvni));
                CVyxProfil* novy = nullptr;
                ASSERT_TRUE(m->PridejProfil(dn, &novy));
                novy->NastavKodMontaz(L"nový");
                break;
            }
            case 5:
                m->VytvorRaduProfilu(3, 8);
                break;
            default:
                break;
            }
        }
    };
    uprav(zdroj);
    uprav(*nacteny);
    ocekavejShodne(zdroj, *nacteny);
    EXPECT_EQ(uloz(*nacteny), uloz(zdroj));
    for (CVyxProfil* p : drzitele)
        EXPECT_TRUE(p->JePouzivan());
    nacteny.reset();
}
