// Records of the catalogue file, byte for byte: the current version written and read back,
// every older version read and converted, newer and damaged records refused.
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

const char* const VYSSI = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";

// Loads a list record; the number of bytes left unread is returned.
std::size_t nactiZbytek(CVyxSezMaterialu& s, const std::string& bajty, bool jenPouzite = false)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    s.Serialize(ar, jenPouzite);
    return bajty.size() - static_cast<std::size_t>(ar.position());
}

// The current profile record (version 7).
Bajty profil7(uint16_t dn, float vnitrni, float stena, uint32_t sirka, const std::u16string& kod1,
              const std::u16string& kod2)
{
    Bajty b;
    b.b(7).w(dn).f(vnitrni).f(stena).dw(sirka).pevny(kod1).pevny(kod2);
    return b;
}

CVyxMaterial* vzorovyMaterial(CVyxSezMaterialu& s)
{
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"PVC SN 8", m);
    SMaterialData d = m->DejStrukturu();
    d.m_sPopis = L"Kanalizační trubka";
    d.m_sVyrobce = L"Výrobce";
    d.m_dDrsnost = 0.01;
    d.m_iMaskaPouziti = 2;
    d.m_iMaskaSiti = 1;
    d.m_iPN = 0;
    d.m_iSDR = 0;
    d.m_iTypPopisu = POPIS_JINY;
    d.m_sPredpona = L"ø";
    d.m_sPripona = L"mm";
    d.m_bVnitrni = 1;
    d.m_iTvar = TVAR_VEJCE;
    d.m_sNazevVykres = L"PVC";
    m->NastavZeStruktury(d);
    CVyxProfil* p = nullptr;
    m->PridejProfil(16, &p);
    p->NastavRozmery(235.4f, 7.3f);
    p->NastavKodMontaz(L"871353121");
    p->NastavKodMaterial(L"28611");
    m->PridejProfil(13, &p);
    p->NastavRozmery(150.6f, 4.7f);
    p->NastavSirku(12);
    return m;
}

} // namespace

TEST_F(KatalogTest, CurrentRecordsByteForByteAndBack)
{
    CVyxSezMaterialu s;
    vzorovyMaterial(s);
    Bajty ocekavane;
    ocekavane.b(3)
        .b(6).b(2).b(1).pevny(u"ø").pevny(u"mm")
        .str(u"PVC SN 8").str(u"Kanalizační trubka").str(u"Výrobce").f(0.01f)
        .w(1).w(2).w(0).w(0).b(1)
        .raw(profil7(13, 150.6f, 4.7f, 12, u"", u""))
        .raw(profil7(16, 235.4f, 7.3f, 0, u"871353121", u"28611"))
        .b(0xFF)
        .str(u"PVC")
        .b(0xFF);
    const std::string zapsano = uloz(s);
    EXPECT_EQ(zapsano, ocekavane.s());

    CVyxSezMaterialu zpet;
    EXPECT_EQ(nactiZbytek(zpet, zapsano), 0u);
    CVyxMaterial* m = zpet.NajdiMaterial(L"PVC SN 8");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->JeShodny(*s.NajdiMaterial(L"PVC SN 8")));
    EXPECT_EQ(m->GetTypPopisu(), POPIS_JINY);
    EXPECT_TRUE(m->GetVnitrni());
    EXPECT_EQ(m->GetPredpona(), L"ø");
    EXPECT_EQ(m->GetTvar(), TVAR_VEJCE);
    EXPECT_EQ(m->GetMaskaPouziti(), 2u);
    EXPECT_EQ(m->GetMaskaSiti(), 1u);
    EXPECT_EQ(m->GetNazevVykres(), L"PVC");
    EXPECT_EQ(m->NajdiProfil(16)->GetKodMaterial(), L"28611");
    EXPECT_EQ(m->NajdiProfil(13)->GetSirka(), 12u);
    EXPECT_EQ(m->NajdiProfil(16)->GetPopis(), L"ø235mm");
    EXPECT_EQ(uloz(zpet), zapsano);
}

TEST_F(KatalogTest, FixedFieldsKeepOneUnitLessThanTheirSize)
{
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"M", m);
    SMaterialData d = m->DejStrukturu();
    d.m_iPN = d.m_iSDR = 0;
    d.m_iTypPopisu = POPIS_DN;
    d.m_sPredpona = L"ABCDEF";
    m->NastavZeStruktury(d);
    CVyxProfil* p = nullptr;
    m->PridejProfil(0, &p);
    p->NastavKodMontaz(L"0123456789");
    const std::string bajty = uloz(s);
    // Prefix of size 6: five letters and the zero unit; code of size 10: nine digits.
    EXPECT_NE(bajty.find(Bajty().pevny(u"ABCDE").w(0).s()), std::string::npos);
    EXPECT_NE(bajty.find(Bajty().pevny(u"012345678").w(0).s()), std::string::npos);
    CVyxSezMaterialu zpet;
    nactiZbytek(zpet, bajty);
    EXPECT_EQ(zpet.NajdiMaterial(L"M")->GetPredpona(), L"ABCDE");
    EXPECT_EQ(zpet.NajdiMaterial(L"M")->NajdiProfil(0)->GetKodMontaz(), L"012345678");
}

// Older profile records, each inside a current material and list.
struct StaryProfil {
    const char* nazev;
    std::string zaznam;
    int32_t dn;
    float vnitrni, stena;
    uint32_t sirka;
    std::wstring kod1, kod2;
};

class StareProfily : public KatalogTest, public ::testing::WithParamInterface<StaryProfil> {};

TEST_P(StareProfily, AreReadAndConverted)
{
    const StaryProfil& p = GetParam();
    Bajty b;
    b.b(3).b(6).b(1).b(0).pevny(u"").pevny(u"").str(u"M").str(u"").str(u"").f(0.0f).w(31).w(3).w(0).w(0).b(0)
        .raw(p.zaznam).b(0xFF).str(u"M").b(0xFF);
    CVyxSezMaterialu s;
    EXPECT_EQ(nactiZbytek(s, b), 0u);
    CVyxMaterial* m = s.NajdiMaterial(L"M");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GetProfily().size(), 1u);
    const CVyxProfil* profil = m->GetProfily().begin()->second.get();
    EXPECT_EQ(profil->GetDN(), p.dn);
    EXPECT_EQ(profil->GetVnitrni(), p.vnitrni);
    EXPECT_EQ(profil->GetStena(), p.stena);
    EXPECT_EQ(profil->GetSirka(), p.sirka);
    EXPECT_EQ(profil->GetKodMontaz(), p.kod1);
    EXPECT_EQ(profil->GetKodMaterial(), p.kod2);
    // The old label is dropped and rebuilt.
    EXPECT_EQ(profil->GetPopisKratky().substr(0, 1), L"d");
}

INSTANTIATE_TEST_SUITE_P(
    Katalog, StareProfily,
    ::testing::Values(
        StaryProfil{"v0", Bajty().b(0).w(13).f(140.0f).f(10.0f).dw(0xDEADBEEF).pevnyCely(u"871", 10).pevnyCely(u"160x10", 10),
                    13, 140.0f, 10.0f, 0, L"871", L""},
        StaryProfil{"v1", Bajty().b(1).w(3).f(16.0f).f(2.0f).dw(0).pevnyCely(u"", 10).pevnyCely(u"20x2", 10),
                    3, 16.0f, 2.0f, 0, L"", L""},
        // Before the DN 225 row an index above 14 stands one row lower.
        StaryProfil{"v2", Bajty().b(2).w(15).f(235.0f).f(7.5f).dw(0).pevnyCely(u"1", 10).pevnyCely(u"DN 250", 14),
                    16, 235.0f, 7.5f, 0, L"1", L""},
        StaryProfil{"v2_14", Bajty().b(2).w(14).f(190.0f).f(5.0f).dw(0).pevnyCely(u"", 10).pevnyCely(u"DN 200", 14),
                    14, 190.0f, 5.0f, 0, L"", L""},
        StaryProfil{"v3", Bajty().b(3).w(15).f(210.0f).f(7.5f).dw(0).pevnyCely(u"2", 10).pevnyCely(u"DN 225", 14),
                    15, 210.0f, 7.5f, 0, L"2", L""},
        // Fixed mode reads all eleven units, even when no zero is among them.
        StaryProfil{"v3_plny", Bajty().b(3).w(0).f(6.0f).f(2.0f).dw(0).units(u"ABCDEFGHIJK").pevnyCely(u"", 14),
                    0, 6.0f, 2.0f, 0, L"ABCDEFGHIJ", L""},
        StaryProfil{"v4", Bajty().b(4).w(17).f(299.6f).f(7.7f).dw(0).pevny(u"871").pevny(u"315x7,7"),
                    17, 299.6f, 7.7f, 0, L"871", L""},
        StaryProfil{"v5", Bajty().b(5).w(17).f(299.6f).f(7.7f).dw(0).dw(400).pevny(u"871").pevny(u"286").pevny(u"x"),
                    17, 299.6f, 7.7f, 400, L"871", L"286"},
        StaryProfil{"v6", Bajty().b(6).w(17).f(299.6f).f(7.7f).dw(0).dw(400).pevny(u"871").pevny(u"286"),
                    17, 299.6f, 7.7f, 400, L"871", L"286"},
        StaryProfil{"v7", profil7(17, 299.6f, 7.7f, 400, u"871", u"286"), 17, 299.6f, 7.7f, 400, L"871", L"286"}),
    [](const auto& info) { return std::string(info.param.nazev); });

// Older material records, each inside a current list.
struct StaryMaterial {
    const char* nazev;
    std::string zaznam;
    int32_t typ;
    std::wstring predpona;
    uint8_t tvar;
    std::wstring nazevVykres;
    uint32_t pouziti, site;
    int32_t pn, sdr;
    std::size_t profilu;
};

class StareMaterialy : public KatalogTest, public ::testing::WithParamInterface<StaryMaterial> {};

TEST_P(StareMaterialy, AreReadAndConverted)
{
    const StaryMaterial& p = GetParam();
    CVyxSezMaterialu s;
    EXPECT_EQ(nactiZbytek(s, Bajty().b(3).raw(p.zaznam).b(0xFF)), 0u);
    CVyxMaterial* m = s.NajdiMaterial(L"PE");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetTypPopisu(), p.typ);
    EXPECT_EQ(m->GetPredpona(), p.predpona);
    EXPECT_EQ(m->GetTvar(), p.tvar);
    EXPECT_EQ(m->GetNazevVykres(), p.nazevVykres);
    EXPECT_EQ(m->GetMaskaPouziti(), p.pouziti);
    EXPECT_EQ(m->GetMaskaSiti(), p.site);
    EXPECT_EQ(m->GetPN(), p.pn);
    EXPECT_EQ(m->GetSDR(), p.sdr);
    EXPECT_EQ(m->GetProfily().size(), p.profilu);
    EXPECT_EQ(m->GetPopis(), L"popis");
    EXPECT_EQ(m->GetVyrobce(), L"výrobce");
}

namespace {

Bajty spolecne(Bajty b, uint16_t site, uint16_t pouziti, uint16_t pn, uint16_t sdr)
{
    return b.str(u"PE").str(u"popis").str(u"výrobce").f(0.01f).w(site).w(pouziti).w(pn).w(sdr);
}

const std::string P1 = profil7(11, 90.0f, 10.0f, 0, u"", u"");
const std::string P2 = Bajty().b(1).w(13).f(130.0f).f(15.0f).dw(0).pevnyCely(u"", 10).pevnyCely(u"", 10);

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Katalog, StareMaterialy,
    ::testing::Values(
        // Versions 0 and 1: a flag for DN labels and a counted profile list; masks of 0
        // stand for all.
        StaryMaterial{"v0", spolecne(Bajty().b(0).b(1), 0, 0, 2, 4).qw(2).raw(P1).raw(P2),
                      POPIS_DN, L"", 0, L"PE", 3, 31, 2, 4, 2},
        StaryMaterial{"v1", spolecne(Bajty().b(1).b(0), 4, 2, 0xFFFF, 0xFFFF).qw(0),
                      POPIS_D_X_T, L"", 0, L"PE", 2, 4, -1, -1, 0},
        StaryMaterial{"v2", spolecne(Bajty().b(2).b(2), 4, 2, 1, 1).raw(P1).b(0xFF),
                      POPIS_DN, L"", 0, L"PE", 2, 4, 1, 1, 1},
        StaryMaterial{"v3", spolecne(Bajty().b(3).b(2).b(0).pevnyCely(u"ø", 6).pevnyCely(u"", 6), 4, 2, 1, 1).raw(P1).b(0xFF),
                      POPIS_JINY, L"ø", 0, L"PE", 2, 4, 1, 1, 1},
        StaryMaterial{"v4", spolecne(Bajty().b(4).b(2).b(1).pevny(u"DN").pevny(u""), 4, 2, 1, 1).raw(P1).b(0xFF),
                      POPIS_JINY, L"DN", 0, L"PE", 2, 4, 1, 1, 1},
        StaryMaterial{"v5", spolecne(Bajty().b(5).b(1).b(0).pevny(u"").pevny(u""), 4, 2, 1, 1).b(3).raw(P1).b(0xFF),
                      POPIS_D_X_T, L"", 3, L"PE", 2, 4, 1, 1, 1},
        StaryMaterial{"v6", spolecne(Bajty().b(6).b(1).b(0).pevny(u"").pevny(u""), 4, 2, 1, 1).b(4).raw(P1).b(0xFF).str(u"PE-HD"),
                      POPIS_D_X_T, L"", 4, L"PE-HD", 2, 4, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.nazev); });

TEST_F(KatalogTest, SecondProfileOfTheSameDnIsRefused)
{
    // Two profiles of one DN index in a material: the file is refused.
    CVyxSezMaterialu s;
    Bajty b;
    b.b(3).raw(spolecne(Bajty().b(4).b(2).b(1).pevny(u"").pevny(u""), 4, 2, 1, 1)).raw(P1).raw(P1).b(0xFF).b(0xFF);
    try {
        nactiZbytek(s, b);
        ADD_FAILURE() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Nelze vložit nový profil"));
    }
    EXPECT_EQ(s.GetPocet(), 0u);
}

TEST_F(KatalogTest, OlderListRecords)
{
    const std::string m2 = spolecne(Bajty().b(2).b(1), 4, 2, 1, 1).raw(P1).b(0xFF);
    struct Pripad {
        std::string bajty;
        std::size_t materialu;
    };
    const Pripad pripady[] = {
        {Bajty().b(0).qw(1).raw(spolecne(Bajty().b(0).b(1), 0, 0, 0, 0).qw(1).raw(P2)).dw(1).dw(2).dw(3), 1},
        // Version 1 with count 0: the three ignored values and nothing else.
        {Bajty().b(1).qw(0).dw(0).dw(0).dw(0), 0},
        {Bajty().b(2).raw(m2).b(0xFF).dw(7).dw(8).dw(9), 1},
        {Bajty().b(3).raw(m2).b(0xFF), 1},
    };
    for (const Pripad& p : pripady) {
        CVyxSezMaterialu s;
        EXPECT_EQ(nactiZbytek(s, p.bajty), 0u);
        EXPECT_EQ(s.GetPocet(), p.materialu);
        EXPECT_TRUE(s.JeUlozeno());
    }
    // The counted list gives ids by position.
    CVyxSezMaterialu s;
    nactiZbytek(s, pripady[0].bajty);
    EXPECT_EQ(s.DejId(s.NajdiMaterial(L"PE")), 0);
}

TEST_F(KatalogTest, NewerVersionsAreRefusedAndChangeNothing)
{
    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"Puvodni", m);
    s.NastavUlozeno(true);
    const std::string zaklad = uloz(s);

    const std::string novejsi[] = {
        Bajty().b(4).b(0xFF),
        Bajty().b(3).b(7).b(0xFF),
        Bajty().b(3).raw(spolecne(Bajty().b(6).b(1).b(0).pevny(u"").pevny(u""), 4, 2, 1, 1)).b(0).b(8).b(0xFF),
        // A newer record after a good one: the good one does not arrive either.
        Bajty().b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1)).b(0xFF).b(7),
    };
    for (const std::string& b : novejsi) {
        try {
            nactiZbytek(s, b);
            ADD_FAILURE() << "no exception";
        } catch (const CVyxException& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(VYSSI));
        }
        EXPECT_EQ(uloz(s), zaklad);
        EXPECT_TRUE(s.JeUlozeno());
    }
}

TEST_F(KatalogTest, EveryTruncationFailsAndChangesNothing)
{
    CVyxSezMaterialu zdroj;
    vzorovyMaterial(zdroj);
    const std::string cely = uloz(zdroj);

    CVyxSezMaterialu s;
    CVyxMaterial* m = nullptr;
    s.PridejMaterial(L"PVC SN 8", m);   // a material of the same name, to be merged into
    m->PridejProfil(20);
    s.NastavUlozeno(true);
    const std::string predtim = uloz(s);
    for (std::size_t delka = 0; delka < cely.size(); ++delka) {
        EXPECT_ANY_THROW(nactiZbytek(s, cely.substr(0, delka))) << delka;
        ASSERT_EQ(uloz(s), predtim) << delka;
    }
    EXPECT_EQ(nactiZbytek(s, cely), 0u);
    EXPECT_EQ(s.NajdiMaterial(L"PVC SN 8")->GetProfily().size(), 3u);
}

TEST_F(KatalogTest, RepairedValuesWarnUntilSilencedForTheList)
{
    // Three profiles with an inner diameter of 0 and a wall of -1.
    Bajty b;
    b.b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1));
    for (uint16_t dn : {11, 12, 13})
        b.raw(profil7(dn, 0.0f, -1.0f, 0, u"", u""));
    b.b(0xFF).b(0xFF);

    uzivatel.odpovedi = {TL_OK, TL_OK | ODP_NEZOBRAZOVAT};
    CVyxSezMaterialu s;
    nactiZbytek(s, b);
    ASSERT_EQ(uzivatel.zpravy.size(), 2u);
    EXPECT_EQ(uzivatel.zpravy[0].instrukce, L"Nalezena chybná hodnota při načítání materiálu");
    EXPECT_EQ(uzivatel.zpravy[0].text, L"U materiálu PE byly načteny chybné hodnoty u profilu DN 100, \n"
                                       L"budou nastaveny implicitní hodnoty - po načtení zkontrolujte.");
    EXPECT_TRUE(uzivatel.zpravy[0].nezobrazovat);
    const CVyxProfil* p = s.NajdiMaterial(L"PE")->NajdiProfil(13);
    EXPECT_EQ(p->GetVnitrni(), 150.0f);
    EXPECT_EQ(p->GetStena(), 3.0f);

    // The next list asks again.
    uzivatel.odpovedi = {TL_OK, TL_OK, TL_OK};
    CVyxSezMaterialu t;
    nactiZbytek(t, b);
    EXPECT_EQ(uzivatel.zpravy.size(), 5u);
}

TEST_F(KatalogTest, UsedOnlyListHoldsUsedMaterialsAndProfiles)
{
    CVyxSezMaterialu s;
    CVyxMaterial *a = nullptr, *b = nullptr, *c = nullptr;
    s.PridejMaterial(L"A", a);
    s.PridejMaterial(L"B", b);
    s.PridejMaterial(L"C", c);
    CVyxProfil* p = nullptr;
    for (int32_t dn = 10; dn < 15; ++dn)
        b->PridejProfil(dn);
    c->PridejProfil(13, &p);
    CVyxMaterial* drzB = b->PridejOdkaz(&drzB);
    CVyxMaterial* drzC = c->PridejOdkaz(&drzC);
    CVyxProfil* drz1 = b->NajdiProfil(11)->PridejOdkaz(&drz1);
    CVyxProfil* drz2 = b->NajdiProfil(14)->PridejOdkaz(&drz2);

    const std::string bajty = uloz(s, true);
    EXPECT_EQ(b->GetId(), 0);
    EXPECT_EQ(c->GetId(), 1);
    EXPECT_EQ(a->GetId(), -2);

    CVyxSezMaterialu projekt;
    nactiZbytek(projekt, bajty, true);
    EXPECT_EQ(projekt.GetPocet(), 2u);
    EXPECT_EQ(projekt.NajdiMaterial(L"A"), nullptr);
    const CVyxMaterial* pb = projekt.NajdiMaterial(L"B");
    ASSERT_NE(pb, nullptr);
    ASSERT_EQ(pb->GetProfily().size(), 2u);
    EXPECT_NE(pb->NajdiProfil(11), nullptr);
    EXPECT_NE(pb->NajdiProfil(14), nullptr);
    EXPECT_EQ(projekt.NajdiMaterial(L"C")->GetProfily().size(), 0u);
    EXPECT_EQ(projekt.NajdiPodleId(1), projekt.NajdiMaterial(L"C"));
    EXPECT_EQ(projekt.NajdiPodleId(-1), nullptr);
    // Nothing asked. The catalogue changed, but its save waits for the project reader's
    // word; then it is tried (and reported: no registry paths in this test).
    EXPECT_FALSE(uzivatel.bylo(L"Nelze načíst Install/Data Path"));
    EXPECT_FALSE(projekt.UlozZmenyZProjektu());
    EXPECT_TRUE(uzivatel.bylo(L"Nelze načíst Install/Data Path"));
}

TEST_F(KatalogTest, DamagedRecordsAreBadFormat)
{
    const std::string poskozene[] = {
        // A DN index outside the table.
        Bajty().b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1)).raw(profil7(28, 1.0f, 1.0f, 0, u"", u"")).b(0xFF).b(0xFF),
        Bajty().b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1)).raw(profil7(0xFFFF, 1.0f, 1.0f, 0, u"", u"")).b(0xFF).b(0xFF),
        // A fixed field without its zero unit.
        Bajty().b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1)).b(7).w(1).f(1.0f).f(1.0f).dw(0).units(u"ABCDEFGHIJK").b(0xFF),
    };
    for (const std::string& b : poskozene) {
        CVyxSezMaterialu s;
        EXPECT_ANY_THROW(nactiZbytek(s, b));
        EXPECT_EQ(s.GetPocet(), 0u);
    }
    // Of an old table, the last row becomes the last row of the current one.
    CVyxSezMaterialu s;
    Bajty b;
    b.b(3).raw(spolecne(Bajty().b(2).b(1), 4, 2, 1, 1))
        .b(2).w(26).f(1180.0f).f(10.0f).dw(0).pevnyCely(u"", 10).pevnyCely(u"", 14).b(0xFF).b(0xFF);
    nactiZbytek(s, b);
    EXPECT_NE(s.NajdiMaterial(L"PE")->NajdiProfil(27), nullptr);
}

TEST_F(KatalogTest, EndMarkerEndsACountedList)
{
    // Material records of version 0: a DN-label flag, the common fields and a counted
    // profile list.
    const std::string m0 = spolecne(Bajty().b(0).b(1), 0, 0, 2, 4).qw(0);
    struct Pripad {
        const char* co;
        std::string bajty;
        std::vector<std::size_t> profilu;   // per material, in name order
    };
    const Pripad pripady[] = {
        // List of version 1 counting 3 materials: the marker after the first ends it, the
        // three ignored values follow.
        {"list v1", Bajty().b(1).qw(3).raw(m0).b(0xFF).dw(1).dw(2).dw(3), {0}},
        {"list v0, marker first", Bajty().b(0).qw(2).b(0xFF).dw(1).dw(2).dw(3), {}},
        // A material of version 1 counting 5 profiles: the marker after the first ends its
        // list; the list's own count is reached after it.
        {"profiles v1",
         Bajty().b(1).qw(1).raw(spolecne(Bajty().b(1).b(0), 4, 2, 1, 1).qw(5).raw(P2).b(0xFF)).dw(0).dw(0).dw(0),
         {1}},
        // Both: a material of version 0 whose profile list ends early, then the list's marker.
        {"both",
         Bajty().b(0).qw(9).raw(spolecne(Bajty().b(0).b(1), 0, 0, 2, 4).qw(2).raw(P1).b(0xFF)).b(0xFF)
             .dw(0).dw(0).dw(0),
         {1}},
        // A counted list that runs to its count still reads no marker.
        {"full count", Bajty().b(1).qw(1).raw(m0).dw(0).dw(0).dw(0), {0}},
    };
    for (const Pripad& p : pripady) {
        CVyxSezMaterialu s;
        EXPECT_EQ(nactiZbytek(s, p.bajty), 0u) << p.co;
        ASSERT_EQ(s.GetPocet(), p.profilu.size()) << p.co;
        if (!p.profilu.empty()) {
            CVyxMaterial* m = s.NajdiMaterial(L"PE");
            ASSERT_NE(m, nullptr) << p.co;
            EXPECT_EQ(m->GetProfily().size(), p.profilu[0]) << p.co;
            EXPECT_EQ(s.DejId(m), 0) << p.co;
        }
        EXPECT_TRUE(s.JeUlozeno()) << p.co;
    }
    // The record after an early marker is read from the right place: a second material
    // of version 1 follows the one whose profile list ended early.
    CVyxSezMaterialu s;
    Bajty b;
    b.b(1).qw(2)
        .raw(spolecne(Bajty().b(1).b(0), 4, 2, 1, 1).qw(3).raw(P2).b(0xFF))
        .b(1).b(1).str(u"PVC").str(u"").str(u"").f(0.0f).w(1).w(1).w(0).w(0).qw(1).raw(P2)
        .dw(0).dw(0).dw(0);
    EXPECT_EQ(nactiZbytek(s, b), 0u);
    ASSERT_EQ(s.GetPocet(), 2u);
    EXPECT_EQ(s.NajdiMaterial(L"PVC")->GetProfily().size(), 1u);
    EXPECT_EQ(s.NajdiMaterial(L"PVC")->GetTypPopisu(), POPIS_DN);
    EXPECT_EQ(s.DejId(s.NajdiMaterial(L"PVC")), 1);
}

TEST_F(KatalogTest, DamagedLengthsAreReadErrorsWithoutAllocating)
{
    // A material name of 2^62 units, of 2^40 units, and a count of 2^64-1 records of
    // which none arrives: each an archive error, nothing merged.
    const std::string poskozene[] = {
        Bajty().b(3).b(6).b(1).b(0).pevny(u"").pevny(u"").b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).dw(0xFFFFFFFF)
            .qw(uint64_t{1} << 62).s(),
        Bajty().b(3).b(6).b(1).b(0).pevny(u"").pevny(u"").b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).dw(0xFFFFFFFF)
            .qw(uint64_t{1} << 40).units(u"PE").s(),
        Bajty().b(1).qw(~uint64_t{0}).raw(spolecne(Bajty().b(0).b(1), 0, 0, 2, 4).qw(0)).s(),
        Bajty().b(3).raw(spolecne(Bajty().b(1).b(1), 4, 2, 1, 1)).qw(~uint64_t{0}).raw(P2).s(),
    };
    for (const std::string& b : poskozene) {
        CVyxSezMaterialu s;
        EXPECT_THROW(nactiZbytek(s, b), os::ArchiveError);
        EXPECT_EQ(s.GetPocet(), 0u);
    }
}

// A profile record is decoded at once where its longest form (both codes of ten units and
// their zeros) lies in the bytes at hand, and field by field nearer their end: codes of every
// length the field holds read the same wherever the record ends (the drawing name behind the
// list sets the distance), and a field without its zero within eleven units is refused there
// as well, with nothing merged.
TEST_F(KatalogTest, CodesOfEveryLengthReadTheSameWhereverTheRecordLies)
{
    struct Pripad {
        std::u16string montaz, material;
        std::wstring ocekavanaMontaz, ocekavanyMaterial;
    };
    const Pripad pripady[] = {
        {u"", u"", L"", L""},
        {u"8", u"", L"8", L""},
        {u"871353121", u"28611", L"871353121", L"28611"},
        {u"ABCDEFGHIJ", u"", L"ABCDEFGHIJ", L""},
        {u"", u"ABCDEFGHIJ", L"", L"ABCDEFGHIJ"},
        {u"ABCDEFGHIJ", u"0123456789", L"ABCDEFGHIJ", L"0123456789"},
        {u"\xD835\xDEFC" u"12", u"\xD800x", L"\U0001D6FC12", std::wstring(1, wchar_t(0xD800)) + L"x"},
        {u"Kč", u"ř", L"Kč", L"ř"},
    };
    auto seznam = [](const std::string& profily, std::size_t vykres) {
        Bajty b;
        b.b(3).b(6).b(1).b(0).pevny(u"").pevny(u"");
        b.str(u"PE").str(u"").str(u"").f(0.01f).w(4).w(2).w(1).w(1).b(0);
        return b.raw(profily).b(0xFF).str(std::u16string(vykres, u'v')).b(0xFF).s();
    };
    for (const Pripad& p : pripady)
        for (std::size_t vykres = 0; vykres <= 30; ++vykres) {
            SCOPED_TRACE(::testing::Message() << vykres << " " << p.montaz.size() << " " << p.material.size());
            // The case as the first of two records and as the last one.
            const std::string profily = Bajty()
                                            .raw(profil7(1, 110.0f, 5.0f, 7, p.montaz, p.material))
                                            .raw(profil7(2, 125.0f, 6.0f, 8, u"871", u""))
                                            .raw(profil7(3, 160.0f, 7.0f, 9, p.montaz, p.material));
            CVyxSezMaterialu s;
            EXPECT_EQ(nactiZbytek(s, seznam(profily, vykres)), 0u);
            const CVyxMaterial* m = s.NajdiMaterial(L"PE");
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->GetProfily().size(), 3u);
            for (int32_t dn : {1, 3}) {
                const CVyxProfil* pr = m->NajdiProfil(dn);
                EXPECT_EQ(pr->GetKodMontaz(), p.ocekavanaMontaz);
                EXPECT_EQ(pr->GetKodMaterial(), p.ocekavanyMaterial);
                EXPECT_EQ(pr->GetSirka(), static_cast<uint32_t>(6 + dn));
            }
            EXPECT_EQ(m->NajdiProfil(2)->GetKodMontaz(), L"871");
            EXPECT_EQ(m->GetNazevVykres(), std::wstring(vykres, L'v'));

            // Eleven units and no zero, in either code: refused, the zero behind them too late.
            const std::string poskozene[] = {
                Bajty().raw(profily).b(7).w(4).f(1.0f).f(0.0f).dw(0).units(u"ABCDEFGHIJK").w(0).w(0),
                Bajty().raw(profily).b(7).w(4).f(1.0f).f(0.0f).dw(0).w(0).units(u"ABCDEFGHIJK").w(0),
            };
            for (const std::string& b : poskozene) {
                CVyxSezMaterialu prazdny;
                EXPECT_ANY_THROW(nactiZbytek(prazdny, seznam(b, vykres)));
                EXPECT_EQ(prazdny.GetPocet(), 0u);
            }
        }
}
