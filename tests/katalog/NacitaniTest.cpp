// The load's ways and what it keeps between loads: a list in order into an empty catalogue
// goes in at the end, a list out of order or with a name twice merges as always; the map is
// keyed by the materials' own names through every rename; the drawing name that a load does
// not hold twice stays what it was; texts of freed materials serve the next load whatever
// their lengths.
#include "Bajty.h"
#include "KatalogProstredi.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kattest::Bajty;
using kattest::KatalogTest;
using kattest::uloz;

namespace {

void nactiKatalog(CVyxSezMaterialu& s, const std::string& bajty)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    s.Serialize(ar, false);
}

// A material record of version 6 labelled "D x t" with one profile per given DN.
Bajty zaznamMaterialu(const std::u16string& nazev, const std::vector<uint16_t>& dn, const std::u16string& vykres)
{
    Bajty b;
    b.b(6).b(1).b(0).pevny(u"").pevny(u"");
    b.str(nazev).str(u"").str(u"").f(0.01f).w(4).w(2).w(1).w(1).b(0);
    for (uint16_t d : dn)
        b.b(7).w(d).f(100.0f + d).f(5.0f).dw(0).pevny(u"871").pevny(u"");
    return b.b(0xFF).str(vykres);
}

std::vector<std::wstring> nazvy(const CVyxSezMaterialu& s)
{
    std::vector<std::wstring> n;
    for (const auto& [klic, m] : s.GetMaterialy()) {
        EXPECT_EQ(klic, m->GetName());
        EXPECT_EQ(klic.data(), m->GetName().data());   // the key is the name itself
        n.push_back(m->GetName());
    }
    return n;
}

std::vector<int32_t> dn(const CVyxMaterial* m)
{
    std::vector<int32_t> d;
    for (const auto& [i, p] : m->GetProfily())
        d.push_back(p->GetDN());
    return d;
}

} // namespace

TEST_F(KatalogTest, ListsInOrderOrNotLoadIntoTheOrderOfTheNames)
{
    // A pair of surrogates sorts below U+FF21 by its units, above it by its code point.
    struct Pripad {
        const char* nazev;
        std::vector<Bajty> materialy;
        bool predemA;   // the catalogue holds "A" with DN 2 already
        std::vector<std::wstring> poradi;
        std::vector<int32_t> id;   // of the materials in that order: their place in the list
        std::vector<int32_t> dnA;
    };
    const Pripad pripady[] = {
        {"in order", {zaznamMaterialu(u"A", {1}, u"A"), zaznamMaterialu(u"B", {1}, u"B"), zaznamMaterialu(u"C", {1}, u"C")}, false,
         {L"A", L"B", L"C"}, {0, 1, 2}, {1}},
        {"in order by units", {zaznamMaterialu(u"\U0001F600", {1}, u"x"), zaznamMaterialu(u"\uFF21", {1}, u"y")}, false,
         {L"\U0001F600", L"\uFF21"}, {0, 1}, {}},
        {"out of order", {zaznamMaterialu(u"B", {1}, u"B"), zaznamMaterialu(u"C", {1}, u"C"), zaznamMaterialu(u"A", {3}, u"A")}, false,
         {L"A", L"B", L"C"}, {2, 0, 1}, {3}},
        {"a name twice", {zaznamMaterialu(u"A", {1}, u"A"), zaznamMaterialu(u"A", {4}, u"A"), zaznamMaterialu(u"B", {1}, u"B")}, false,
         {L"A", L"B"}, {1, 2}, {1, 4}},
        {"in order into a catalogue", {zaznamMaterialu(u"A", {1}, u"A"), zaznamMaterialu(u"B", {1}, u"B")}, true,
         {L"A", L"B"}, {0, 1}, {1, 2}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        Bajty soubor;
        soubor.b(3);
        for (const Bajty& m : p.materialy)
            soubor.raw(m);
        soubor.b(0xFF);
        CVyxSezMaterialu s;
        if (p.predemA) {
            CVyxMaterial* a = nullptr;
            ASSERT_TRUE(s.PridejMaterial(L"A", a));
            ASSERT_TRUE(a->PridejProfil(2));
        }
        nactiKatalog(s, soubor.s());
        EXPECT_EQ(nazvy(s), p.poradi);
        std::vector<int32_t> id;
        for (const auto& [klic, m] : s.GetMaterialy()) {
            id.push_back(m->GetId());
            EXPECT_EQ(m->GetSeznam(), &s);
            EXPECT_EQ(s.NajdiMaterial(m->GetName()), m);
        }
        EXPECT_EQ(id, p.id);
        if (!p.dnA.empty()) {
            EXPECT_EQ(dn(s.NajdiMaterial(L"A")), p.dnA);
        }
        // Written in the order of the names, and read back the same.
        const std::string zapsano = uloz(s);
        CVyxSezMaterialu znovu;
        nactiKatalog(znovu, zapsano);
        EXPECT_EQ(nazvy(znovu), p.poradi);
        EXPECT_EQ(uloz(znovu), zapsano);
    }
}

TEST_F(KatalogTest, TheMapFollowsEveryRenameAndTheDrawingNameStays)
{
    // Drawing names: the name again (held once), another text, none in an older record.
    Bajty starsi;
    starsi.b(5).b(1).b(0).pevny(u"").pevny(u"").str(u"Starý").str(u"").str(u"").f(0.01f).w(4).w(2).w(1).w(1).b(0);
    starsi.b(7).w(1).f(100.0f).f(5.0f).dw(0).pevny(u"").pevny(u"").b(0xFF);
    Bajty soubor;
    soubor.b(3).raw(zaznamMaterialu(u"Beton", {1}, u"Beton")).raw(zaznamMaterialu(u"PVC", {2}, u"PVC trubka")).raw(starsi).b(0xFF);
    CVyxSezMaterialu s;
    nactiKatalog(s, soubor.s());
    EXPECT_EQ(s.NajdiMaterial(L"Beton")->GetNazevVykres(), L"Beton");
    EXPECT_EQ(s.NajdiMaterial(L"PVC")->GetNazevVykres(), L"PVC trubka");
    EXPECT_EQ(s.NajdiMaterial(L"Starý")->GetNazevVykres(), L"Starý");

    // Renamed, to a longer name and back to a short one and past the others in the order:
    // the old name is gone, the new one found, and the drawing name as it was.
    CVyxMaterial* beton = s.NajdiMaterial(L"Beton");
    for (const wchar_t* novy : {L"Beton prostý C 20/25", L"A", L"Z"}) {
        const std::wstring stary = beton->GetName();
        ASSERT_TRUE(beton->Prejmenuj(novy));
        EXPECT_EQ(s.NajdiMaterial(stary), nullptr);
        EXPECT_EQ(s.NajdiMaterial(novy), beton);
        EXPECT_EQ(beton->GetNazevVykres(), L"Beton");
        EXPECT_EQ(s.GetPocet(), 3u);
    }
    EXPECT_EQ(nazvy(s), (std::vector<std::wstring>{L"PVC", L"Starý", L"Z"}));
    ASSERT_TRUE(s.NajdiMaterial(L"Starý")->Prejmenuj(L"Nový"));
    EXPECT_EQ(s.NajdiMaterial(L"Nový")->GetNazevVykres(), L"Starý");

    // The editor's record, a copy of the catalogue and the written bytes carry them.
    CVyxMaterial* z = s.NajdiMaterial(L"Z");
    EXPECT_EQ(z->DejStrukturu().m_sNazevVykres, L"Beton");
    SMaterialData d = z->DejStrukturu();
    d.m_sNazevVykres = L"Z";
    z->NastavZeStruktury(d);
    EXPECT_EQ(z->GetNazevVykres(), L"Z");
    ASSERT_TRUE(z->Prejmenuj(L"Y"));
    EXPECT_EQ(s.NajdiMaterial(L"Y")->GetNazevVykres(), L"Z");
    CVyxSezMaterialu kopie;
    kopie = s;
    EXPECT_EQ(nazvy(kopie), nazvy(s));
    for (const auto& [klic, m] : s.GetMaterialy())
        EXPECT_EQ(kopie.NajdiMaterial(klic)->GetNazevVykres(), m->GetNazevVykres());
    const std::string zapsano = uloz(s);
    EXPECT_EQ(uloz(kopie), zapsano);
    CVyxSezMaterialu znovu;
    nactiKatalog(znovu, zapsano);
    EXPECT_EQ(znovu.NajdiMaterial(L"Nový")->GetNazevVykres(), L"Starý");
    EXPECT_EQ(znovu.NajdiMaterial(L"Y")->GetNazevVykres(), L"Z");
    EXPECT_EQ(znovu.NajdiMaterial(L"PVC")->GetNazevVykres(), L"PVC trubka");
    EXPECT_EQ(uloz(znovu), zapsano);
}

TEST_F(KatalogTest, TextsOfFreedMaterialsServeTheNextLoads)
{
    // Loads one after another in one thread, each freeing its materials before the next:
    // names and texts longer and shorter than those freed before, some beyond what is kept.
    const std::vector<std::u16string> texty = {u"Kamenina", u"PE", u"Polypropylen vyztužený", u"Ž",
                                               std::u16string(100, u'p'), u"Beton prostý C 20/25", u""};
    for (std::size_t kolo = 0; kolo < 4; ++kolo) {
        SCOPED_TRACE(kolo);
        Bajty soubor;
        soubor.b(3);
        std::vector<std::u16string> nazvyKola;
        for (std::size_t i = 0; i < 30; ++i) {
            const std::u16string& t = texty[(i + kolo) % texty.size()];
            std::u16string nazev = u"M" + std::u16string(1, char16_t(u'A' + i)) + t.substr(0, 17);
            nazvyKola.push_back(nazev);
            Bajty m;
            m.b(6).b(1).b(0).pevny(u"").pevny(u"");
            m.str(nazev).str(texty[(i + kolo + 1) % texty.size()]).str(t.substr(0, 20)).f(0.01f);
            m.w(4).w(2).w(1).w(1).b(0).b(0xFF).str(i % 2 ? nazev : texty[(i + 2) % texty.size()]);
            soubor.raw(m);
        }
        soubor.b(0xFF);
        CVyxSezMaterialu s;
        nactiKatalog(s, soubor.s());
        ASSERT_EQ(s.GetPocet(), 30u);
        for (std::size_t i = 0; i < 30; ++i) {
            const std::u16string& t = texty[(i + kolo) % texty.size()];
            const CVyxMaterial* m = s.NajdiMaterial(std::wstring(nazvyKola[i].begin(), nazvyKola[i].end()));
            ASSERT_NE(m, nullptr) << i;
            const std::u16string& popis = texty[(i + kolo + 1) % texty.size()];
            EXPECT_EQ(m->GetPopis(), std::wstring(popis.begin(), popis.end()));
            EXPECT_EQ(m->GetVyrobce(), std::wstring(t.begin(), t.begin() + std::min<std::size_t>(t.size(), 20)));
            const std::u16string vykres = i % 2 ? nazvyKola[i] : texty[(i + 2) % texty.size()];
            EXPECT_EQ(m->GetNazevVykres(), std::wstring(vykres.begin(), vykres.end()));
        }
        EXPECT_EQ(uloz(s), soubor.s());
    }
}
