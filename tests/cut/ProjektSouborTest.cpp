// The project file as a whole: the stream assembled from its records byte for byte, older
// stream versions, a newer one refused, a rich project written, read and written again,
// damaged and truncated files, and merging a file into a project.
#include "CelyProjektFixture.h"
#include "../frame/FrameFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <list>
#include <sstream>
#include "support/BuildPaths.h"

using namespace bodytest;

namespace {

std::string zapisStream(const std::function<void(os::Archive&)>& f)
{
    os::Archive ar(os::Archive::Mode::Store);
    f(ar);
    return ar.memory();
}

// Kept in the build tree for a look with other tools and as fuzz seeds.
void ulozArtefakt(const std::string& jmeno, const std::string& data)
{
    std::error_code ec;
    const std::filesystem::path artefakty = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "project";
    std::filesystem::create_directories(artefakty, ec);
    std::ofstream(artefakty / jmeno, std::ios::binary) << data;
}

// ---------------------------------------------------------------------------------------
// A walk over the model that names every value and every link by names and positions, so
// two projects compare without the writer.

std::wstring cislo(double v)
{
    wchar_t t[64];
    std::swprintf(t, 64, L"%.6f", v);
    return t;
}

std::wstring poloha(const cad::Point2d& p) { return cislo(p.x) + L"," + cislo(p.y); }

// A point by its route and order, or for a terrain point by its break point and position.
std::wstring oznaceni(const CVyxBod* b)
{
    if (!b)
        return L"-";
    if (auto* l = dynamic_cast<const CVyxLomBod*>(b)) {
        const CVyxTrasa* t = const_cast<CVyxLomBod*>(l)->GetTrasa();
        if (!t)
            return L"?lom";
        const auto& lomy = t->GetLomy();
        const auto it = std::find(lomy.begin(), lomy.end(), l);
        return t->GetNazev() + L"#" + std::to_wstring(std::distance(lomy.begin(), it));
    }
    return oznaceni(b->GetParentLomBod()) + L"@" + poloha(b->GetPoloha());
}

std::wstring material(const CVyxBaseUsek& o)
{
    std::wstring t = o.GetMaterial() ? o.GetMaterial()->GetName() : L"-";
    t += L"/";
    t += o.GetProfil() ? std::to_wstring(o.GetProfil()->GetDN()) : L"-";
    return t;
}

std::wstring teren(const CVyxTer* ter)
{
    if (!ter)
        return L"ter -";
    std::wstring t = L"ter " + poloha(ter->GetPoloha());
    for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
        t += L" " + cislo(ter->GetVyska(i)) + L"/" + std::to_wstring(ter->GetPriznak(i));
    return t;
}

void popisBodu(std::wostream& o, const CVyxBod* b)
{
    o << L"  bod " << oznaceni(b) << L" " << b->GetDruh() << L" " << poloha(b->GetPoloha()) << L" popis="
      << b->GetPopis() << L" " << teren(b->GetTer()) << L"\n";
    if (const CVyxKovani* k = b->GetKovani())
        o << L"   kovani " << k->m_nArmatura << L" " << k->m_bSoupePred << k->m_bSoupeZa << k->m_bDalsi << L" "
          << k->m_strPopis << L"\n";
    if (const CVyxBod* d = b->GetDruhyTerBod())
        o << L"   druhy " << teren(d->GetTer()) << L"\n";
    // The sets are ordered by address: listed by name.
    std::vector<std::wstring> jmena;
    for (const CVyxPripojka* p : b->GetPripojky())
        jmena.push_back(L"   pripojka " + p->GetNazev());
    for (const CVyxChranicka* c : b->GetChranicky())
        jmena.push_back(std::wstring(L"   chranicka ") + c->GetName());
    std::sort(jmena.begin(), jmena.end());
    for (const auto& j : jmena)
        o << j << L"\n";
    if (auto* l = dynamic_cast<const CVyxLomBod*>(b)) {
        o << L"   lom " << l->GetJmeno() << L" idx=" << l->GetIndex() << L" niv=" << cislo(l->GetNiveleta(true))
          << L" spad=" << cislo(l->GetSpadiste(true)) << L" st=" << cislo(l->GetStaniceni()) << L" pr="
          << l->GetPriznaky() << L" poradi=" << l->GetPoradi() << L" rec=" << oznaceni(l->GetRecipient())
          << L" pred=" << oznaceni(l->GetPredchozi()) << L" dalsi=" << oznaceni(l->GetDalsi()) << L"\n";
        for (const CVyxLomBod* u : l->GetOdbocky())
            o << L"   usti " << oznaceni(u) << L"\n";
        if (const CVyxSachta* s = l->GetVlastniSachta())
            o << L"   sachta " << s->m_nVnitrniPrumer << L" " << s->m_nTloustkaSteny << L" " << s->m_nVyskaNadTerenem
              << L" " << s->m_nKod << L" " << s->m_nVrstvaTerenu << L"\n";
        if (const CVyxUsek* u = l->GetVlastniUsek()) {
            o << L"   usek " << material(*u) << L" loze=" << (u->GetLoze() ? u->GetLoze()->GetJmeno() : L"-")
              << L" obsyp=" << (u->GetObsyp() ? u->GetObsyp()->GetJmeno() : L"-") << L"\n";
            for (const CVyxTerBod* t : u->GetBody())
                popisBodu(o, t);
        }
    }
}

std::wstring popisModelu(const CVyxCut& p)
{
    std::wostringstream o;
    o << L"projekt " << p.GetNazev() << L" | " << p.GetCestaVykresu() << L" | " << p.m_strRezerva1 << L" | "
      << p.m_strRezerva2 << L" | " << p.GetOtisk() << L" | " << p.GetVarovaniVysky() << L" "
      << poloha(p.GetBodRezu()) << L" " << p.GetPricitanaKonstanta() << p.GetPricitat() << L" " << p.m_uUlozena1
      << L" " << p.m_uUlozena2 << L" " << p.m_iUlozena3 << L" " << cislo(p.m_dUlozena4) << L" " << p.m_iUlozena5
      << L" " << cislo(p.GetVyskaZTI()) << L"\n";
    const CVyxTabulkyPopisu& tab = p.GetTabulkyPopisu();
    o << L"ku " << tab.bObecPodlePozemku << L"\n";
    for (int i = 0; i < 3; ++i)
        for (const auto& [k, pol] : tab[std::size_t(i)].GetPolozky()) {
            o << L"tab" << i << L" " << pol->GetText();
            if (auto* poz = dynamic_cast<const STblPozItem*>(pol.get()))
                o << L" obec=" << (poz->GetObec() ? poz->GetObec()->GetText() : L"-") << L" " << poz->GetVymera()
                  << L" " << poz->GetDalsiText() << L" " << poz->GetDruhPozemku() << L" " << poz->GetDalsiCislo();
            o << L"\n";
        }
    for (const CVyxSeznamUlozeni* s : {&p.GetSeznamLozi(), &p.GetSeznamObsypu()})
        for (const auto& [k, z] : s->GetZaznamy())
            o << L"ulozeni " << z->GetDruh() << L" " << z->GetJmeno() << L" " << z->GetTloustka() << L"\n";
    for (const auto& [k, t] : p.GetTereny())
        o << teren(t.get()) << L"\n";
    for (const auto& [n, s] : p.GetPotomci()) {
        auto* sit = dynamic_cast<const CVyxSit*>(s);
        o << L"sit " << n->c_str() << L" id=" << sit->GetIdSite() << L" " << *sit->GetTypSite() << L"/"
          << sit->GetPodtypSite() << L" " << material(*sit) << L" " << sit->GetPredponaTras() << L" "
          << sit->GetPredponaPripojek() << L" " << sit->GetSOTras() << L" rozbaleny=" << sit->IsRozbaleny();
        for (int i = 0; i < CVyxSit::POCET_HLADIN; ++i)
            o << L" " << sit->GetHladina(i);
        o << L"\n";
        for (const auto& [tn, t] : sit->GetPotomci()) {
            auto* trasa = dynamic_cast<const CVyxTrasa*>(t);
            o << L" trasa " << trasa->GetNazev() << L" " << trasa->GetDruh() << L" " << material(*trasa) << L" "
              << trasa->GetNazevLomu() << L" " << trasa->GetPopis() << L" SO=" << trasa->GetSO() << L"\n";
            if (auto* pr = dynamic_cast<const CVyxPripojka*>(trasa))
                o << L"  napojeni " << oznaceni(pr->GetBodNapojeni()) << L"\n";
            for (const CVyxLomBod* l : trasa->GetLomy())
                popisBodu(o, l);
            for (int pas = 0; pas < 3; ++pas)
                for (const auto& [st, pol] : const_cast<CVyxTrasa*>(trasa)->GetSeznamUseku(pas))
                    o << L"  pas" << pas << L" " << cislo(st) << L" " << (pol ? pol->GetText() : L"-") << L"\n";
            for (const CVyxChranicka* c : trasa->GetChranicky())
                o << L"  chranicka " << c->GetName() << L" " << material(*c) << L" " << oznaceni(c->GetZacatek())
                  << L" -> " << oznaceni(c->GetKonec()) << L" " << c->GetFormatPopisu() << L"\n";
        }
    }
    for (const auto& [n, x] : p.GetXSite()) {
        o << L"xsit " << n->c_str() << L" " << *x->GetTypSite() << L" " << material(*x) << L" "
          << cislo(x->GetHloubka()) << L"\n";
        std::vector<std::wstring> useky;
        for (const CVyxXUsek* u : x->GetUseky())
            useky.push_back(poloha(u->GetZacatek()->GetBod()) + L" - " + poloha(u->GetKonec()->GetBod()) + L" " +
                            cislo(u->GetHloubka()));
        std::sort(useky.begin(), useky.end());
        for (const auto& u : useky)
            o << L" xusek " << u << L"\n";
    }
    return o.str();
}

// ---------------------------------------------------------------------------------------

class ProjektSouborTest : public CelyProjekt {
protected:
    ProjektSouborTest()
    {
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Kamenina zkušební", kamenina));
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PE zkušební", pe));
        for (int32_t dn : {3, 6, 9})
            kamenina->PridejProfil(dn);
        for (int32_t dn : {5, 8, 12})
            pe->PridejProfil(dn);
    }
    ~ProjektSouborTest() override
    {
        for (auto& p : dalsi)
            zavri(p);
        ClearPointIds();
    }

    // Another project of the same drawing; the caller's `projekt` stays g_pProject.
    CVyxCut* novyProjekt()
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        dalsi.push_back(std::make_unique<CVyxCut>());
        g_pProject = projekt.get();
        return dalsi.back().get();
    }
    void zavri(std::unique_ptr<CVyxCut>& p)
    {
        if (!p)
            return;
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        p->ClearModified(0xFFFFFFFF);
        p.reset();
    }

    static std::string uloz(CVyxCut& p)
    {
        return zapisStream([&](os::Archive& ar) { p.Serialize(ar); });
    }
    static void nacti(CVyxCut& p, const std::string& data, bool slucovani = false)
    {
        CVyxCut* byl = g_pProject;
        g_pProject = &p;
        p.SetRezimSlucovani(slucovani);
        os::Archive ar(os::Archive::Mode::Load, data);
        try {
            p.Serialize(ar);
        } catch (...) {
            g_pProject = byl;
            throw;
        }
        g_pProject = byl;
    }

    // A small project: one water network with one route of two break points, no terrain
    // point.
    void malyProjekt()
    {
        CVyxSit* s = sit(SIT_VODA, 0, L"Voda");
        cesta(trasa(s, L"R1"), {{0, 0}, {20, 0}});
        s->NastavMaterial(pe, ccTrasa);
        s->NastavProfil(8, ccTrasa);
    }

    // Every record kind and every link kind.
    void bohatyProjekt()
    {
        sitStokyAVody();

        // Levels, terrain, a terrain point, a second terrain point, fittings and a manhole.
        bod(a, 0)->GetTer()->SetVyska(0, 200.0, TER_UZIVATEL);
        bod(a, 3)->GetTer()->SetVyska(0, 190.0, TER_UZIVATEL);
        bod(a, 3)->GetTer()->SetVyska(3, 188.5, TER_3D);
        bod(a, 0)->NastavNiveletu(197.5, false, false, true);
        bod(a, 1)->NastavSpadiste(196.0, false, true, true);
        terA = terBod(bod(a, 1), O.x + 45, O.y);
        terA->NastavPopis(L"šachta HN");
        bod(a, 2)->VytvorDruhyTerBod()->GetTer()->SetVyska(1, 193.25, TER_UZIVATEL);
        bod(r, 1)->VytvorKovani()->m_strPopis = L"T 100/80";
        bod(a, 1)->VytvorSachtu()->m_nVyskaNadTerenem = 150;

        // Bedding and surround.
        deska = PridejUlozeni(projekt->GetSeznamLozi(), L"Betonová deska", 150);
        a->NastavLozeUseku(bod(a, 1), bod(a, 1), deska);
        CVyxUlozeni* beton = PridejUlozeni(projekt->GetSeznamObsypu(), L"Obetonování", 200);
        a->NastavObsypUseku(bod(a, 2), bod(a, 2), beton);

        // Tables: surfaces, a municipality and a parcel in it; the lists of A use them.
        CVyxTabulkyPopisu& tab = projekt->GetTabulkyPopisu();
        tab.bObecPodlePozemku = true;
        asfalt = PridejPolozkuTabulky(tab[0], L"asfalt").first;
        dlazba = PridejPolozkuTabulky(tab[0], L"dlažba").first;
        obec = PridejPolozkuTabulky(tab[2], L"Brno").first;
        auto* parcela = static_cast<STblPozItem*>(PridejPolozkuTabulky(tab[1], L"123/4").first);
        parcela->SetObec(obec);
        parcela->SetVymera(512);
        parcela->SetDalsiText(L"LV 77");
        parcela->SetDruhPozemku(13);
        a->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
        a->GetSeznamUseku(0).PridejUsek(40.0, dlazba);
        a->GetSeznamUseku(1).GetHranice()[0.0] = parcela;
        a->GetSeznamUseku(2).GetHranice()[0.0] = obec;

        // A casing over A's first two sections.
        auto* chr = new CVyxChranicka(a, bod(a, 0), bod(a, 2));
        chr->PriradMaterial(pe);
        chr->PriradProfil(pe->NajdiProfil(12));
        chr->SetName(L"chr. 1");
        bod(a, 0)->ZaregistrujChranicku(chr);
        bod(a, 2)->ZaregistrujChranicku(chr);
        a->GetChranicky().push_back(chr);

        // Existing networks, with a material as the pages give them (a read fills in the
        // kind's default where none is set); new segments take the network's.
        auto* plyn = new CVyxXSit(projekt.get(), L"Plyn stávající", SIT_PLYN, 0);
        projekt->PridejXSit(plyn);
        auto* kabel = new CVyxXSit(projekt.get(), L"Kabel", SIT_VODA, 0);
        projekt->PridejXSit(kabel);
        for (CVyxXSit* x : {plyn, kabel}) {
            x->PriradMaterial(pe);
            x->PriradProfil(pe->NajdiProfil(5));
        }
        plyn->VlozUsek(new CVyxXUsek(plyn, O + cad::Vector2d(-5, 10), O + cad::Vector2d(50, 10)));
        plyn->VlozUsek(new CVyxXUsek(plyn, O + cad::Vector2d(50, 10), O + cad::Vector2d(50, 70)));
        kabel->VlozUsek(new CVyxXUsek(kabel, O + cad::Vector2d(20, -10), O + cad::Vector2d(20, 60)));

        // A network as the user's project holds it has the label layers named (a read
        // fills in missing ones).
        stoka->DoplnHladinyPopisu();
        voda->DoplnHladinyPopisu();

        // The project's own fields.
        projekt->SetName(L"Obec Dolní");
        projekt->SetBodRezu(cad::Point2d(1000.5, -2000.25));
        projekt->SetPricitani(true, 300);
        projekt->SetVarovaniVysky(false);
        projekt->SetVyskaZTI(250.5);
        projekt->m_strRezerva1 = L"první";
        projekt->m_strRezerva2 = L"druhá";
        projekt->m_uUlozena1 = 12;
        projekt->m_uUlozena2 = 200;
        projekt->m_iUlozena3 = -7;
        projekt->m_dUlozena4 = 0.35;
        projekt->m_iUlozena5 = 250;
    }

    // The pieces of a stream in their order, each written by its own record writer.
    struct Kusy {
        std::string zaklad, materialy, tabulky, ulozeni, tereny, body, site, xsite;
    };
    Kusy kusy(CVyxCut& p)
    {
        Kusy k;
        k.zaklad = zapisStream([&](os::Archive& ar) { p.CVyxBaseCont::Serialize(ar); });
        k.materialy = zapisStream([&](os::Archive& ar) { p.GetMaterialy().Serialize(ar, true); });
        k.tabulky = zapisStream([&](os::Archive& ar) { SerializujTabulkyPopisu(p.GetTabulkyPopisu(), ar); });
        k.ulozeni = zapisStream([&](os::Archive& ar) {
            SerializujUlozeni(p.GetSeznamLozi(), ar);
            SerializujUlozeni(p.GetSeznamObsypu(), ar);
        });
        k.tereny = zapisStream([&](os::Archive& ar) {
            ar.writeCount(p.GetTereny().size());
            for (const auto& [pos, t] : p.GetTereny())
                t->Serialize(ar);
        });
        // The points as the save numbered them.
        k.body = zapisStream([&](os::Archive& ar) {
            ar.writeCount(g_pointIds.size());
            for (const auto& [i, b] : g_pointIds) {
                ar.writeWord(uint16_t(b->GetDruh() & (ccLomBod | ccTerBod)));
                ar.writeDword(uint32_t(i));
            }
            for (const auto& [i, b] : g_pointIds)
                b->Serialize(ar);
        });
        k.site = zapisStream([&](os::Archive& ar) {
            ar.writeCount(p.GetPotomci().size());
            for (const auto& [n, s] : p.GetPotomci())
                s->Serialize(ar);
        });
        k.xsite = zapisStream([&](os::Archive& ar) {
            ar.writeCount(p.GetXSite().size());
            for (const auto& [n, x] : p.GetXSite())
                x->Serialize(ar);
        });
        return k;
    }

    // The project's own record, fields 1 to 11, in the layout of a version.
    std::string zaznamProjektu(const CVyxCut& p, int verze)
    {
        Zaznam z;
        z.b(verze);
        auto text = [&](const std::wstring& t) {
            std::string s;
            os::Archive ar(os::Archive::Mode::Store);
            ar.writeString(t);
            z.raw(ar.memory());
        };
        text(p.GetNazev());
        text(p.GetCestaVykresu());
        text(p.m_strRezerva1);
        text(p.m_strRezerva2);
        text(p.GetOtisk());
        z.b(p.GetVarovaniVysky()).d(p.GetBodRezu().x).d(p.GetBodRezu().y);
        if (verze >= 4)
            z.dw(p.GetPricitanaKonstanta()).b(p.GetPricitat());
        return z.data();
    }

    // A stream of the version from the pieces and the given tail values.
    std::string stream(const CVyxCut& p, const Kusy& k, int verze, const std::string& vrstvy)
    {
        std::string s = k.zaklad + k.materialy + zaznamProjektu(p, verze);
        if (verze >= 5)
            s += k.tabulky;
        if (verze >= 8)
            s += k.ulozeni;
        s += k.tereny + k.body + k.site;
        if (verze < 4)
            s += Zaznam().dw(1).dw(2).w(3).w(4).data();
        s += vrstvy;
        if (verze >= 2)
            s += Zaznam().b(int(p.m_uUlozena1)).b(int(p.m_uUlozena2)).dw(p.m_iUlozena3).data();
        if (verze >= 3)
            s += k.xsite;
        if (verze >= 6)
            s += Zaznam().d(p.m_dUlozena4).dw(p.m_iUlozena5).data();
        if (verze >= 7)
            s += Zaznam().d(p.GetVyskaZTI()).data();
        // Version 9 ends with the mark and the CRC-32 of every byte before the sum.
        if (verze >= 9) {
            s += std::string(CVyxCut::ZNACKA_SOUCTU);
            s += Zaznam().dw(os::crc32(0, s)).data();
        }
        return s;
    }

    // Reading a project's materials may update the user's catalogue: it needs its folder.
    frametest::CatalogueFolders katalog{reg};
    std::vector<std::unique_ptr<CVyxCut>> dalsi;
};

// The stream's sum made to hold again after a change of its bytes: the reader's checks
// behind the sum are then what the bytes meet.
std::string sPlatnymSouctem(std::string s)
{
    const std::size_t paticka = CVyxCut::ZNACKA_SOUCTU.size() + 4;
    if (s.size() < paticka || s.compare(s.size() - paticka, CVyxCut::ZNACKA_SOUCTU.size(), CVyxCut::ZNACKA_SOUCTU) != 0)
        return s;
    return s.substr(0, s.size() - 4) + Zaznam().dw(os::crc32(0, std::string_view(s).substr(0, s.size() - 4))).data();
}

std::string vrstvyBajty(std::initializer_list<int> vrstvy)
{
    Zaznam z;
    z.qw(vrstvy.size());
    for (int v : vrstvy)
        z.b(v);
    return z.data();
}

// ---------------------------------------------------------------------------------------
// Layout

TEST_F(ProjektSouborTest, SmallProjectStreamIsItsRecordsInOrder)
{
    malyProjekt();
    projekt->SetName(L"Malý");
    projekt->SetPricitani(true, 250);
    projekt->SetVyskaZTI(301.25);
    const std::string soubor = uloz(*projekt);
    ulozArtefakt("maly_projekt.vxc", soubor);

    // Two break points, numbered from 2, listed as (0x20, 2) and (0x20, 3).
    ASSERT_EQ(g_pointIds.size(), 2u);
    const Kusy k = kusy(*projekt);
    const std::string body = k.body;
    EXPECT_EQ(body.substr(0, 8 + 12), Zaznam().qw(2).w(0x20).dw(2).w(0x20).dw(3).data());

    const std::string zaznam = zaznamProjektu(*projekt, 9);
    // The project record of version 9 byte for byte.
    Zaznam sJmenem;
    {
        os::Archive ar(os::Archive::Mode::Store);
        ar.writeByte(9);
        ar.writeString(L"Malý");
        ar.writeString(projekt->GetCestaVykresu());
        ar.writeString(L"");
        ar.writeString(L"");
        ar.writeString(projekt->GetOtisk());
        ar.writeBool(true);
        ar.writeDouble(0.0);
        ar.writeDouble(0.0);
        ar.writeDword(250);
        ar.writeBool(true);
        sJmenem.raw(ar.memory());
    }
    EXPECT_EQ(zaznam, sJmenem.data());
    EXPECT_EQ(soubor.substr(k.zaklad.size() + k.materialy.size(), zaznam.size()), zaznam);

    const std::set<int32_t>& vrstvy = g_pSettings ? g_pSettings->m_ZobrazeneTereny : ZobrazeneVrstvyTerenu();
    Zaznam v;
    v.qw(vrstvy.size());
    for (int32_t x : vrstvy)
        v.b(x);
    EXPECT_EQ(soubor, stream(*projekt, k, 9, v.data()));
    // Version 9 ends with 0.2, 100 and the reference height, then the mark and the sum.
    EXPECT_EQ(soubor.substr(soubor.size() - 32, 20), Zaznam().d(0.2).dw(100).d(301.25).data());
    EXPECT_EQ(soubor.substr(soubor.size() - 12, 8), "VyxCRC32");
    EXPECT_EQ(soubor.substr(soubor.size() - 4), Zaznam().dw(os::crc32(0, soubor.substr(0, soubor.size() - 4))).data());
}

TEST_F(ProjektSouborTest, RichProjectStreamIsItsRecordsInOrder)
{
    bohatyProjekt();
    const std::string soubor = uloz(*projekt);
    const Kusy k = kusy(*projekt);
    const std::set<int32_t>& vrstvy = g_pSettings ? g_pSettings->m_ZobrazeneTereny : ZobrazeneVrstvyTerenu();
    Zaznam v;
    v.qw(vrstvy.size());
    for (int32_t x : vrstvy)
        v.b(x);
    EXPECT_EQ(soubor, stream(*projekt, k, 9, v.data()));

    // Points in the walk's order: networks, routes and connections by name, each break
    // point followed by its section's terrain points; second terrain points not listed.
    std::vector<std::wstring> poradi;
    for (const auto& [i, bod] : g_pointIds)
        poradi.push_back(oznaceni(bod));
    ASSERT_GE(poradi.size(), 4u);
    EXPECT_EQ(poradi[0], L"A#0");
    EXPECT_EQ(poradi[1], L"A#1");
    EXPECT_EQ(poradi[2], oznaceni(terA));
    EXPECT_EQ(poradi[3], L"A#2");
    EXPECT_EQ(g_pointIds.begin()->first, 2);
    for (const auto& [i, bod] : g_pointIds) {
        EXPECT_FALSE(bod->JeDruhu(ccDruhyTerBod));
        EXPECT_EQ(bod->GetIndexUlozeni(), i);
    }
}

TEST_F(ProjektSouborTest, ProjectWithoutDesignedNetworkIsRefusedAfterTheMaterials)
{
    auto* x = new CVyxXSit(projekt.get(), L"Kabel", SIT_VODA, 0);
    projekt->PridejXSit(x);
    x->VlozUsek(new CVyxXUsek(x, O, O + cad::Vector2d(10, 0)));
    os::Archive ar(os::Archive::Mode::Store);
    EXPECT_EQ(zpravaVyjimky([&] { projekt->Serialize(ar); }), "Nejsou zadána žádná data, není co ukládat");
    const Kusy k = kusy(*projekt);
    EXPECT_EQ(ar.memory(), k.zaklad + k.materialy + std::string(1, '\x09'));
}

// ---------------------------------------------------------------------------------------
// Versions

TEST_F(ProjektSouborTest, OlderVersionsReadWhatTheyHold)
{
    bohatyProjekt();
    const std::string puvodni = uloz(*projekt);
    const Kusy k = kusy(*projekt);

    for (int verze = 1; verze <= 9; ++verze) {
        SCOPED_TRACE(verze);
        const std::string data = stream(*projekt, k, verze, vrstvyBajty({1, 3}));
        ulozArtefakt("projekt_v" + std::to_string(verze) + ".vxc", data);
        CVyxCut* cil = novyProjekt();
        cil->SetPricitani(true, 42);
        nacti(*cil, data);
        EXPECT_EQ(cil->GetPotomci().size(), 2u);
        EXPECT_EQ(cil->GetXSite().size(), verze >= 3 ? 2u : 0u);
        EXPECT_EQ(cil->GetPricitanaKonstanta(), verze >= 4 ? 300 : 42);
        EXPECT_EQ(cil->GetPricitat(), true);
        EXPECT_EQ(cil->GetTabulkyPopisu()[1].GetPocet(), verze >= 5 ? 1u : 0u);
        // Before version 5 the surfaces come from the settings' defaults (none here).
        EXPECT_EQ(cil->GetTabulkyPopisu()[0].GetPocet(), verze >= 5 ? 2u : 0u);
        EXPECT_EQ(cil->m_uUlozena1, verze >= 2 ? 12u : 71u);
        EXPECT_EQ(cil->m_iUlozena3, verze >= 2 ? -7 : 1);
        EXPECT_EQ(cil->m_iUlozena5, verze >= 6 ? 250 : 100);
        EXPECT_EQ(cil->GetVyskaZTI(), verze >= 7 ? 250.5 : 0.0);
        // The bedding defaults are there whatever the version; the file's own from 8.
        EXPECT_NE(cil->GetSeznamLozi().GetZaznamy().find(std::wstring_view(L"Pískové lože")),
                  cil->GetSeznamLozi().GetZaznamy().end());
        const CVyxTrasa* na = static_cast<const CVyxTrasa*>(cil->NajdiPotomka(L"Stoka")->NajdiPotomka(L"A"));
        ASSERT_NE(na, nullptr);
        EXPECT_EQ(na->GetLomy().size(), 4u);
        EXPECT_TRUE(g_pointIds.empty());
    }
}

TEST_F(ProjektSouborTest, AddConstantZeroTurnsTheSwitchOff)
{
    malyProjekt();
    const std::string data = uloz(*projekt);
    const Kusy k = kusy(*projekt);
    // Constant 0 with the switch on, written by hand into the record.
    std::string s = stream(*projekt, k, 8, vrstvyBajty({0}));
    const std::size_t kde = k.zaklad.size() + k.materialy.size() + zaznamProjektu(*projekt, 8).size() - 5;
    s.replace(kde, 5, Zaznam().dw(0).b(1).data());
    CVyxCut* cil = novyProjekt();
    cil->SetPricitani(true, 9);
    nacti(*cil, s);
    EXPECT_FALSE(cil->GetPricitat());
    EXPECT_EQ(cil->GetPricitanaKonstanta(), 0);
    (void)data;
}

// A later program's file (its sum holds) is refused at the project record's version, with
// nothing of it taken: the base record's name goes back, the materials are not merged.
// Without its sum the same file is damaged.
TEST_F(ProjektSouborTest, NewerProjectVersionIsRefusedAndNothingOfItIsTaken)
{
    malyProjekt();
    projekt->SetName(L"Budoucí");
    const Kusy k = (uloz(*projekt), kusy(*projekt));
    std::string s = stream(*projekt, k, 9, vrstvyBajty({0}));
    s[k.zaklad.size() + k.materialy.size()] = 10;
    const std::string sSouctem = sPlatnymSouctem(s);
    for (const bool platny : {true, false}) {
        SCOPED_TRACE(platny ? "the sum holds" : "the sum fails");
        const std::string& bajty = platny ? sSouctem : s;
        CVyxCut* cil = novyProjekt();
        cil->SetName(L"Vlastní");
        cil->GetSeznamLozi().Vymaz();
        const std::size_t materialu = cil->GetMaterialy().GetPocet();
        if (platny) {
            EXPECT_EQ(zpravaVyjimky([&] { nacti(*cil, bajty); }),
                      "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program");
        } else {
            EXPECT_THROW(nacti(*cil, bajty), os::ArchiveError);
        }
        EXPECT_EQ(cil->GetNazev(), L"Vlastní");
        EXPECT_EQ(cil->GetMaterialy().GetPocet(), materialu);
        EXPECT_EQ(cil->GetSeznamLozi().GetPocet(), 0u);
        EXPECT_TRUE(cil->GetPotomci().empty());
    }
}

// ---------------------------------------------------------------------------------------
// Round trip

TEST_F(ProjektSouborTest, RichProjectRoundTripsByteForByteAndByModel)
{
    bohatyProjekt();
    const std::wstring popis = popisModelu(*projekt);
    const std::string prvni = uloz(*projekt);
    EXPECT_EQ(uloz(*projekt), prvni) << "two saves of one project differ";

    ulozArtefakt("bohaty_projekt.vxc", prvni);

    CVyxCut* cil = novyProjekt();
    nacti(*cil, prvni);
    EXPECT_EQ(popisModelu(*cil), popis);
    EXPECT_TRUE(g_pointIds.empty());
    // Crossings are regenerated or marked stale after every load.
    EXPECT_TRUE(cil->GetZmeny() & ZMENA_KRIZENI);
    EXPECT_EQ(cil->GetKontrolaIntegrity(), 0);

    const std::string druhy = uloz(*cil);
    EXPECT_EQ(druhy.size(), prvni.size());
    EXPECT_TRUE(druhy == prvni) << "the read project writes other bytes";
}

// Parcels of every area with "K.ú. podle pozemku" off, those whose low bytes are the
// string tag FF FE FF among them: the whole project reads back and writes the same bytes
// (kept as a fuzz seed).
TEST_F(ProjektSouborTest, ParcelsOfEveryAreaReadBackWithTheProject)
{
    bohatyProjekt();
    CVyxTabulkyPopisu& tab = projekt->GetTabulkyPopisu();
    // With the switch off no parcel keeps its municipality.
    tab.bObecPodlePozemku = false;
    static_cast<STblPozItem*>(tab[1].Najdi(L"123/4"))->SetObec(nullptr);
    for (int32_t vymera : {-257, 16776959, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        auto* p = static_cast<STblPozItem*>(PridejPolozkuTabulky(tab[1], std::to_wstring(vymera).c_str()).first);
        p->SetVymera(vymera);
        p->SetDalsiText(L"LV 8");
    }
    const std::wstring popis = popisModelu(*projekt);
    const std::string prvni = uloz(*projekt);
    ulozArtefakt("pozemky_kazde_vymery.vxc", prvni);
    CVyxCut* cil = novyProjekt();
    nacti(*cil, prvni);
    EXPECT_EQ(popisModelu(*cil), popis);
    EXPECT_TRUE(uloz(*cil) == prvni) << "the read project writes other bytes";
}

// The open empties the project first: a rich project emptied and read again, round after
// round, holds and writes what the file holds, and the emptied project keeps no link in the
// catalogue.
TEST_F(ProjektSouborTest, RichProjectEmptiedAndReadAgainWritesTheSameBytes)
{
    bohatyProjekt();
    const std::wstring popis = popisModelu(*projekt);
    const std::string prvni = uloz(*projekt);
    CVyxCut* cil = novyProjekt();
    nacti(*cil, prvni);
    for (int kolo = 1; kolo <= 3; ++kolo) {
        {
            ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
            cil->ClearModified(0xFFFFFFFF);
            cil->VymazProjekt();
        }
        EXPECT_EQ(cil->GetPocet(), 0) << kolo;
        EXPECT_TRUE(cil->GetTereny().empty()) << kolo;
        EXPECT_TRUE(cil->GetXSite().empty()) << kolo;
        for (const auto& [nazev, m] : cil->GetMaterialy().GetMaterialy()) {
            EXPECT_TRUE(m->DejOdkazy().empty()) << kolo;
            for (const auto& [dn, profil] : m->GetProfily())
                EXPECT_TRUE(profil->DejOdkazy().empty()) << kolo << " DN " << dn;
        }
        nacti(*cil, prvni);
        EXPECT_EQ(popisModelu(*cil), popis) << kolo;
        const std::string znovu = uloz(*cil);
        EXPECT_EQ(znovu.size(), prvni.size()) << kolo;
        EXPECT_TRUE(znovu == prvni) << "round " << kolo << " writes other bytes";
    }
}

// A file is read in pieces of the archive's buffer, and the usual records are decoded from
// the bytes at hand: every kind of record, also one cut by the end of a piece, and the
// unusual ones beside them (a description, a second terrain point, a manhole, a terrain
// point in a section) read as from memory. The project's name moves the records against
// the pieces, two bytes a character, over the length of a break point's records.
TEST_F(ProjektSouborTest, RichProjectReadFromAFileInPiecesWritesTheSameBytes)
{
    bohatyProjekt();
    CVyxSit* objem = a->GetSitTrasy();
    for (int t = 0; t < 40; ++t) {
        CVyxTrasa* tr = trasa(objem, L"Stoka " + std::to_wstring(t), t % 2 ? L"Š" : L"Stoka ");
        tr->PriradMaterial(t % 3 ? pe : kamenina);
        tr->PriradProfil(t % 3 ? pe->NajdiProfil(8) : kamenina->NajdiProfil(6));
        for (int b = 0; b < 30; ++b)
            lom(tr, O.x + 500.0 + 12.5 * b, O.y + 15.0 * t + (b % 3));
        tr->PrecislujAutomaticky();
        bod(tr, std::size_t(t % 29))->NastavPopis(L"popis " + std::to_wstring(t));
        if (t % 5 == 0)
            bod(tr, 3)->VytvorSachtu();
        if (t % 7 == 0) {
            const cad::Point2d z = bod(tr, 10)->GetPoloha(), k = bod(tr, 11)->GetPoloha();
            terBod(bod(tr, 10), z.x + 0.4 * (k.x - z.x), z.y + 0.4 * (k.y - z.y));
        }
    }
    const vxtest::TempDir slozka;
    const std::filesystem::path soubor = slozka / "kusy.vxc";
    CVyxCut* cil = nullptr;
    for (int posun = 0; posun < 100; ++posun) {
        SCOPED_TRACE(posun);
        projekt->SetName(L"Kusy" + std::wstring(std::size_t(posun), L'x'));
        const std::string obraz = uloz(*projekt);
        ASSERT_GT(obraz.size(), 2 * os::Archive::BufferSize);
        vxtest::writeFile(soubor, obraz);
        cil = novyProjekt();
        CVyxCut* byl = g_pProject;
        g_pProject = cil;
        {
            os::Archive ar(soubor, os::Archive::Mode::Load);
            cil->Serialize(ar);
            EXPECT_EQ(ar.position(), obraz.size());
        }
        g_pProject = byl;
        ASSERT_TRUE(uloz(*cil) == obraz) << "the project read from the file writes other bytes";
    }
    EXPECT_EQ(popisModelu(*cil), popisModelu(*projekt));
}

// ---------------------------------------------------------------------------------------
// Damage

TEST_F(ProjektSouborTest, TruncatedFilesFailWithAnErrorAndLeaveNothingDangling)
{
    bohatyProjekt();
    // A file of version 8: without a sum the reader reads as far as the cut.
    const std::string soubor = stream(*projekt, (uloz(*projekt), kusy(*projekt)), 8, vrstvyBajty({0, 2}));
    ASSERT_GT(soubor.size(), 200u);
    // Every cut: an archive error or the model's exception with a message; the project
    // left behind can be described and written or refused whole.
    for (std::size_t delka = 0; delka < soubor.size(); delka += 1 + delka / 40) {
        SCOPED_TRACE(delka);
        CVyxCut* cil = novyProjekt();
        bool chyba = false;
        try {
            nacti(*cil, soubor.substr(0, delka));
        } catch (const os::ArchiveError& e) {
            chyba = e.cause() == os::ArchiveError::Cause::EndOfFile;
        } catch (const CVyxException& e) {
            chyba = *e.what() != 0;
        }
        EXPECT_TRUE(chyba);
        popisModelu(*cil);
        if (!cil->GetPotomci().empty())
            uloz(*cil);
        zavri(dalsi.back());
        dalsi.pop_back();
    }
}

TEST_F(ProjektSouborTest, DamagedPointListsFail)
{
    malyProjekt();
    const std::string data = uloz(*projekt);
    const Kusy k = kusy(*projekt);
    const std::size_t zacatekBodu =
        k.zaklad.size() + k.materialy.size() + zaznamProjektu(*projekt, 8).size() + k.tabulky.size() + k.ulozeni.size() +
        k.tereny.size();
    ASSERT_EQ(data.substr(zacatekBodu, k.body.size()), k.body);
    struct Pripad {
        const char* co;
        std::size_t posun;   // into the point list
        std::string nove;
        const char* zprava;   // nullptr: a damaged file (archive error)
    } pripady[] = {
        {"kind 0x100", 8, Zaznam().w(0x100).data(), "Neočekávaný typ objektu"},
        {"repeated save index", 8 + 6 + 2, Zaznam().dw(2).data(), nullptr},
        // The second point under index 9: the first one's link to it is not in the map.
        {"link to an unknown index", 8 + 6 + 2, Zaznam().dw(9).data(), nullptr},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        std::string s = data;
        s.replace(zacatekBodu + p.posun, p.nove.size(), p.nove);
        s = sPlatnymSouctem(s);
        CVyxCut* cil = novyProjekt();
        if (p.zprava) {
            EXPECT_EQ(zpravaVyjimky([&] { nacti(*cil, s); }), p.zprava);
        } else {
            EXPECT_THROW(nacti(*cil, s), std::exception);
        }
        EXPECT_TRUE(cil->GetPotomci().empty());
    }
}

// A point record that links to a save index the file lacks fails the read after points
// whose branch links only one side holds: the recipient of the second point that the first
// does not list, or a branch of the second that does not name it. The points read so far
// are deleted, and no destructor may follow such a link into a point deleted before it
// (the sanitizer build sees the use after free).
TEST_F(ProjektSouborTest, MissingIndexAfterOneSidedBranchLinksDeletesThePointsSafely)
{
    malyProjekt();
    const std::string data = uloz(*projekt);
    const Kusy k = kusy(*projekt);
    const std::size_t zacatekBodu =
        k.zaklad.size() + k.materialy.size() + zaznamProjektu(*projekt, 8).size() + k.tabulky.size() + k.ulozeni.size() +
        k.tereny.size();
    ASSERT_EQ(data.substr(zacatekBodu, k.body.size()), k.body);
    // The second point's links (index 3): previous 2, no next, no recipient, no branches.
    const std::string odkazy = Zaznam().dw(2).dw(0).dw(0).qw(0).data();
    const std::size_t kde = k.body.find(odkazy);
    ASSERT_NE(kde, std::string::npos);
    ASSERT_EQ(kde, k.body.rfind(odkazy));
    const struct {
        const char* co;
        const char* soubor;
        std::string odkazy;
    } pripady[] = {
        {"recipient 2, branch 9", "odbocka_bez_recipienta.vxc", Zaznam().dw(2).dw(0).dw(2).qw(1).dw(9).data()},
        {"branches 2 and 9", "recipient_bez_odbocky.vxc", Zaznam().dw(2).dw(0).dw(0).qw(2).dw(2).dw(9).data()},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        std::string s = data;
        s.replace(zacatekBodu + kde, odkazy.size(), p.odkazy);
        s = sPlatnymSouctem(s);
        ulozArtefakt(p.soubor, s);
        CVyxCut* cil = novyProjekt();
        EXPECT_EQ(zpravaVyjimky([&] { nacti(*cil, s); }), "Index nenalezen v mapě bodů");
        EXPECT_TRUE(cil->GetPotomci().empty());
        EXPECT_TRUE(g_pointIds.empty());
    }
}

// A file read whole whose second point holds a branch link the first point does not return
// (a recipient the first does not list, or a branch the first does not name as its
// recipient) opens with the link dropped on both sides: the model is the saved one.
TEST_F(ProjektSouborTest, OneSidedBranchLinksAreDroppedWhenTheFileOpens)
{
    malyProjekt();
    const std::string data = uloz(*projekt);
    CVyxCut* cely = novyProjekt();
    nacti(*cely, data);
    const std::wstring popis = popisModelu(*cely);
    const std::string odkazy = Zaznam().dw(2).dw(0).dw(0).qw(0).data();
    const std::size_t kde = data.find(odkazy);
    ASSERT_NE(kde, std::string::npos);
    ASSERT_EQ(kde, data.rfind(odkazy));
    const struct {
        const char* co;
        std::string odkazy;
    } pripady[] = {
        {"recipient 2", Zaznam().dw(2).dw(0).dw(2).qw(0).data()},
        {"branch 2", Zaznam().dw(2).dw(0).dw(0).qw(1).dw(2).data()},
        {"recipient 2 and branch 2", Zaznam().dw(2).dw(0).dw(2).qw(1).dw(2).data()},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        std::string s = data;
        s.replace(kde, odkazy.size(), p.odkazy);
        s = sPlatnymSouctem(s);
        CVyxCut* cil = novyProjekt();
        nacti(*cil, s);
        ASSERT_EQ(cil->GetPotomci().size(), 1u);
        const auto* sit = static_cast<const CVyxSit*>(cil->GetPotomci().begin()->second);
        const auto* trasa = static_cast<const CVyxTrasa*>(sit->GetPotomci().begin()->second);
        const auto& lomy = const_cast<CVyxTrasa*>(trasa)->GetLomy();
        ASSERT_EQ(lomy.size(), 2u);
        for (const CVyxLomBod* lom : lomy) {
            EXPECT_EQ(lom->GetRecipient(), nullptr);
            EXPECT_TRUE(lom->GetOdbocky().empty());
        }
        EXPECT_EQ(popisModelu(*cil), popis);
    }
}

// Each section deletes its terrain points: a point that the sections of two break points
// both list would be deleted twice. Such a file is damaged where the second list names it,
// before any network takes the points.
TEST_F(ProjektSouborTest, TerrainPointListedByTwoSectionsMakesTheFileDamaged)
{
    sitStokyAVody();
    const CVyxTerBod* prvni = terBod(bod(a, 1), O.x + 45, O.y);
    const CVyxTerBod* druhy = terBod(bod(a, 2), O.x + 80, O.y);
    const std::string data = uloz(*projekt);
    // The second section's list of one point names the first section's point instead.
    const std::string seznam = Zaznam().qw(1).dw(druhy->GetIndexUlozeni()).data();
    const std::size_t kde = data.find(seznam);
    ASSERT_NE(kde, std::string::npos);
    ASSERT_EQ(kde, data.rfind(seznam));
    std::string s = data;
    s.replace(kde, seznam.size(), Zaznam().qw(1).dw(prvni->GetIndexUlozeni()).data());
    s = sPlatnymSouctem(s);
    ulozArtefakt("teren_ve_dvou_usecich.vxc", s);
    CVyxCut* cil = novyProjekt();
    EXPECT_THROW(nacti(*cil, s), os::ArchiveError);
    EXPECT_TRUE(cil->GetPotomci().empty());
    EXPECT_TRUE(g_pointIds.empty());
}

TEST_F(ProjektSouborTest, SecondTerrainPointListedOnItsOwnIsReadAndDropped)
{
    malyProjekt();
    uloz(*projekt);
    const Kusy k = kusy(*projekt);
    // A third entry of kind 0x80 with its own record, between the two break points'.
    CVyxDruhyTerBod navic(nullptr);
    navic.SetIndexUlozeni(7);
    Kusy s = k;
    std::string zaznamy = k.body.substr(8 + 12);
    const std::string zaznamNavic = zapisStream([&](os::Archive& ar) { navic.Serialize(ar); });
    s.body = Zaznam().qw(3).w(0x20).dw(2).w(0x20).dw(3).w(0x80).dw(7).data() + zaznamy + zaznamNavic;
    CVyxCut* cil = novyProjekt();
    // The point record looks its position up in the terrain map, where it is missing.
    prompter->answer(ui::IdOk, false, L"Nenalezen terén v terénním seznamu");
    nacti(*cil, stream(*projekt, s, 8, vrstvyBajty({0})));
    ASSERT_EQ(cil->GetPotomci().size(), 1u);
    EXPECT_TRUE(g_pointIds.empty());
    EXPECT_EQ(popisModelu(*cil).find(L"druhy"), std::wstring::npos);
}

TEST_F(ProjektSouborTest, PointThatNoRouteTakesMakesTheFileDamaged)
{
    malyProjekt();
    uloz(*projekt);
    Kusy k = kusy(*projekt);
    // The route lists only its first point; the second one is left over.
    CVyxCut* vzor = novyProjekt();
    nacti(*vzor, stream(*projekt, k, 8, vrstvyBajty({0})));
    CVyxTrasa* t = static_cast<CVyxTrasa*>(projekt->NajdiPotomka(L"Voda")->NajdiPotomka(L"R1"));
    const std::string sit = k.site;
    // The route record's list: count 2, then 2 and 3; make it count 1 and drop index 3.
    const std::string seznam = Zaznam().qw(2).dw(2).dw(3).data();
    const std::size_t kde = sit.find(seznam);
    ASSERT_NE(kde, std::string::npos);
    k.site = sit.substr(0, kde) + Zaznam().qw(1).dw(2).data() + sit.substr(kde + seznam.size());
    CVyxCut* cil = novyProjekt();
    EXPECT_THROW(nacti(*cil, stream(*projekt, k, 8, vrstvyBajty({0}))), os::ArchiveError);
    EXPECT_TRUE(g_pointIds.empty() || std::all_of(g_pointIds.begin(), g_pointIds.end(),
                                                  [](const auto& e) { return e.second->GetParent() != nullptr; }));
    (void)t;
}

// The sections' terrain points are put right after the read: one that the file places off
// its section is shown and dropped, also when no other section has any.
TEST_F(ProjektSouborTest, TerrainPointOffItsSectionInTheFileIsDroppedWhenTheFileOpens)
{
    bohatyProjekt();
    const cad::Point2d p = terA->GetPoloha();
    std::string data = uloz(*projekt);
    // The terrain record's position and the point's own, moved off the section together.
    std::string stara(16, '\0');
    std::memcpy(stara.data(), &p.x, 8);
    std::memcpy(stara.data() + 8, &p.y, 8);
    std::string nova = stara;
    const double y = p.y + 7.0;
    std::memcpy(nova.data() + 8, &y, 8);
    int mist = 0;
    for (std::size_t i = data.find(stara); i != std::string::npos; i = data.find(stara, i + 16), ++mist)
        data.replace(i, 16, nova);
    data = sPlatnymSouctem(data);
    ASSERT_EQ(mist, 2);

    ui::ScriptedPrompter odpovedi([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
    CVyxCut* cil = novyProjekt();
    nacti(*cil, data);
    std::vector<std::wstring> nadpisy;
    for (const ui::Question& q : odpovedi.asked())
        nadpisy.push_back(q.instruction);
    EXPECT_NE(std::find(nadpisy.begin(), nadpisy.end(), L"Bod neleží na úseku"), nadpisy.end());
    const auto* t = static_cast<CVyxTrasa*>(cil->NajdiPotomka(a->GetSitTrasy()->GetNazev())->NajdiPotomka(a->GetNazev()));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(bod(const_cast<CVyxTrasa*>(t), 1)->GetVlastniUsek()->GetBody().empty());
}

// ---------------------------------------------------------------------------------------
// Merging

TEST_F(ProjektSouborTest, MergeAddsDataAndKeepsTheProjectsOwn)
{
    bohatyProjekt();
    const std::string soubor = uloz(*projekt);
    const int32_t idStoky = stoka->GetIdSite();

    // The current project: a network of a taken name and id, an existing network of a
    // taken name, its own table items (one of equal text) and bedding, its own fields.
    CVyxCut* cil = novyProjekt();
    g_pProject = cil;
    CVyxMaterial* mojeKamenina = nullptr;
    mojeKamenina = cil->GetMaterialy().NajdiMaterial(L"Kamenina zkušební");
    if (!mojeKamenina) {
        ASSERT_TRUE(cil->GetMaterialy().PridejMaterial(L"Kamenina zkušební", mojeKamenina));
    }
    mojeKamenina->PridejProfil(6);
    auto* s = new CVyxSit(cil, L"Stoka", SIT_KAN_SPL, 0);
    cil->PridejSit(s);
    s->NastavMaterial(mojeKamenina, ccSit | ccTrasa);
    s->NastavProfil(6, ccSit | ccTrasa);
    s->SetIdSite(idStoky);
    auto* t = new CVyxTrasa(s, L"Vlastní", L"Š");
    s->PridejTrasu(t);
    cesta(t, {{500, 500}, {520, 500}});
    s->NastavMaterial(mojeKamenina, ccTrasa);
    s->DoplnHladinyPopisu();
    STblItem* mojeDlazba = PridejPolozkuTabulky(cil->GetTabulkyPopisu()[0], L"dlažba").first;
    STblItem* mujTrávnik = PridejPolozkuTabulky(cil->GetTabulkyPopisu()[0], L"trávník").first;
    t->GetSeznamUseku(0).GetHranice()[0.0] = mujTrávnik;
    t->GetSeznamUseku(0).PridejUsek(10.0, mojeDlazba);
    auto* x = new CVyxXSit(cil, L"Kabel", SIT_VODA, 0);
    cil->PridejXSit(x);
    x->VlozUsek(new CVyxXUsek(x, O + cad::Vector2d(500, 0), O + cad::Vector2d(510, 0)));
    cil->SetName(L"Můj projekt");
    cil->SetPricitani(true, 150);
    cil->SetVyskaZTI(111.0);
    cil->m_iUlozena5 = 7;
    g_pProject = projekt.get();

    nacti(*cil, soubor, true);

    EXPECT_EQ(cil->GetNazev(), L"Můj projekt");
    EXPECT_EQ(cil->GetPricitanaKonstanta(), 150);
    EXPECT_EQ(cil->GetVyskaZTI(), 111.0);
    EXPECT_EQ(cil->m_iUlozena5, 7);
    EXPECT_TRUE(cil->GetVarovaniVysky()) << "the file's elevation warning, off, leaves the project's on";

    // Networks: the arriving Stoka is Stoka_1 with a new id; Voda as it was.
    ASSERT_NE(cil->NajdiPotomka(L"Stoka_1"), nullptr);
    ASSERT_NE(cil->NajdiPotomka(L"Voda"), nullptr);
    const auto* prisla = static_cast<const CVyxSit*>(cil->NajdiPotomka(L"Stoka_1"));
    EXPECT_NE(prisla->GetIdSite(), idStoky);
    EXPECT_EQ(s->GetIdSite(), idStoky);
    EXPECT_EQ(prisla->GetPotomci().size(), stoka->GetPotomci().size());
    // Existing networks: the arriving Kabel is numbered, nothing dropped.
    EXPECT_EQ(cil->GetXSite().size(), 3u);
    EXPECT_NE(cil->GetXSite().find(std::wstring_view(L"Kabel_1")), cil->GetXSite().end());
    // Tables: the project's items stay, one of equal text is shared, the file's are added.
    EXPECT_EQ(cil->GetTabulkyPopisu()[0].Najdi(L"dlažba"), mojeDlazba);
    EXPECT_EQ(cil->GetTabulkyPopisu()[0].Najdi(L"trávník"), mujTrávnik);
    EXPECT_NE(cil->GetTabulkyPopisu()[0].Najdi(L"asfalt"), nullptr);
    EXPECT_EQ(t->GetSeznamUseku(0).GetHranice().at(10.0), mojeDlazba);
    const auto* na = static_cast<const CVyxTrasa*>(prisla->NajdiPotomka(L"A"));
    ASSERT_NE(na, nullptr);
    EXPECT_EQ(const_cast<CVyxTrasa*>(na)->GetSeznamUseku(0).GetHranice().at(40.0), mojeDlazba);
    // Bedding: the merged section keeps the record of its name.
    const CVyxUsek* u = bod(const_cast<CVyxTrasa*>(na), 1)->GetVlastniUsek();
    ASSERT_NE(u->GetLoze(), nullptr);
    EXPECT_EQ(u->GetLoze()->GetJmeno(), L"Betonová deska");

    // The merged project writes and reads back whole.
    const std::string spojeny = uloz(*cil);
    CVyxCut* znovu = novyProjekt();
    nacti(*znovu, spojeny);
    EXPECT_EQ(popisModelu(*znovu), popisModelu(*cil));
}

TEST_F(ProjektSouborTest, OpeningKeepsTheDropOfARepeatedExistingNetwork)
{
    malyProjekt();
    auto* x = new CVyxXSit(projekt.get(), L"Kabel", SIT_VODA, 0);
    // Without the fixture's bare default material, which the catalogue's would contradict.
    x->PriradProfil(nullptr);
    x->PriradMaterial(nullptr);
    projekt->PridejXSit(x);
    x->VlozUsek(new CVyxXUsek(x, O, O + cad::Vector2d(10, 0)));
    uloz(*projekt);
    Kusy k = kusy(*projekt);
    // The file lists the one existing network twice.
    const std::string jedna = k.xsite.substr(8);
    k.xsite = Zaznam().qw(2).data() + jedna + jedna;
    CVyxCut* cil = novyProjekt();
    nacti(*cil, stream(*projekt, k, 8, vrstvyBajty({0})));
    EXPECT_EQ(cil->GetXSite().size(), 1u);
}

// The open links each route's points and sets the extents of every network and route in
// one walk over them: the extents are, bit for bit, what a recount over the read model
// gives and what the saved project had, an empty route beside the others included.
TEST_F(ProjektSouborTest, OpenSetsTheExtentsOfNetworksAndRoutes)
{
    bohatyProjekt();
    // Points on the axes, zeros of both signs among them, and a route without points.
    CVyxTrasa* osy = trasa(stoka, L"P1");
    for (const cad::Point2d& p : {cad::Point2d{-30, -0.0}, cad::Point2d{0.0, 0.0}, cad::Point2d{-0.0, 5}})
        osy->PridejLom(p);
    osy->PrepocitejStaniceni();
    trasa(stoka, L"P2");
    stoka->NastavMaterial(kamenina, ccTrasa | ccPripojka);
    stoka->NastavProfil(6, ccTrasa | ccPripojka);
    auto rozsahy = [](CVyxCut& p) {
        std::vector<uint64_t> r;
        auto pridej = [&r](const CVyxBaseCont& c) {
            for (double d : {c.GetLevyDolni().x, c.GetLevyDolni().y, c.GetPravyHorni().x, c.GetPravyHorni().y})
                r.push_back(std::bit_cast<uint64_t>(d));
        };
        for (const auto& [n, s] : p.GetPotomci()) {
            pridej(*s);
            for (const auto& [tn, t] : s->GetPotomci())
                pridej(*t);
        }
        return r;
    };
    auto prepocitej = [](CVyxCut& p) {
        for (const auto& [n, s] : p.GetPotomci())
            dynamic_cast<CVyxSit&>(*s).PrepocitejRozsah();
    };
    const std::string prvni = uloz(*projekt);
    CVyxCut* cil = novyProjekt();
    nacti(*cil, prvni);
    const std::vector<uint64_t> poNacteni = rozsahy(*cil);
    ASSERT_EQ(poNacteni.size(), rozsahy(*projekt).size());
    prepocitej(*cil);
    EXPECT_EQ(poNacteni, rozsahy(*cil));
    prepocitej(*projekt);
    EXPECT_EQ(poNacteni, rozsahy(*projekt));
}

// ---------------------------------------------------------------------------------------
// Terrain records

TEST_F(ProjektSouborTest, TerrainRecordAtATakenPosition)
{
    auto zaznam = [](cad::Point2d p, std::initializer_list<std::pair<double, int32_t>> vrstvy) {
        auto t = std::make_unique<CVyxTer>();
        t->SetPoloha(p);
        int i = 0;
        for (auto [h, f] : vrstvy)
            t->SetVyska(i++, h, f);
        return t;
    };
    const cad::Point2d p(100.0, 200.0);
    auto prvni = zaznam(p, {{10.0, TER_INTERPOLACE}, {20.0, TER_UZIVATEL}, {NEZADANO, 0}, {5.0, TER_3D}});
    CVyxTer* tam = prvni.get();
    EXPECT_TRUE(projekt->PridejTer(prvni, false));
    EXPECT_EQ(prvni, nullptr);
    EXPECT_EQ(tam->GetProjekt(), projekt.get());

    // Merge mode: the record there stays unchanged, no question.
    auto druhy = zaznam(cad::Point2d(100.0 + 5e-6, 200.0), {{11.0, TER_UZIVATEL}, {21.0, TER_UZIVATEL}});
    EXPECT_FALSE(projekt->PridejTer(druhy, true));
    ASSERT_NE(druhy, nullptr);
    EXPECT_EQ(tam->GetVyska(0), 10.0);

    // Opening: warning 23, then per layer the stronger origin wins.
    prompter->answer(ui::IdOk, true, L"Pokus o vložení duplicitního terénního bodu");
    auto treti = zaznam(p, {{11.0, TER_UZIVATEL}, {21.0, TER_INTERPOLACE}, {NEZADANO, TER_UZIVATEL}, {6.0, TER_3D}});
    EXPECT_FALSE(projekt->PridejTer(treti, false));
    EXPECT_EQ(tam->GetVyska(0), 11.0);
    EXPECT_EQ(tam->GetPriznak(0), TER_UZIVATEL);
    EXPECT_EQ(tam->GetVyska(1), 20.0);
    EXPECT_EQ(tam->GetVyska(2), NEZADANO);
    EXPECT_EQ(tam->GetPriznak(2), 0);
    EXPECT_EQ(tam->GetVyska(3), 5.0);
    // The ticked box switches the warning off: no second question.
    auto ctvrty = zaznam(p, {{12.0, TER_UZIVATEL}});
    EXPECT_FALSE(projekt->PridejTer(ctvrty, false));
    EXPECT_EQ(projekt->GetTereny().size(), 1u);
}

} // namespace
