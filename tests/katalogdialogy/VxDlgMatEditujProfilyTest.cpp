// The profile table of the material editor: the DN plausibility of edited cells, the cell
// texts, and the table's commands through the tree list on the offscreen platform.
#include "QtTestApp.h"

#include "_Spolecny/_Vuvuvadaz/VxDlgMatEditujProfily.h"

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VxDlgGetDN.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"

#include "os/Paths.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/DC.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MissingGlyphs.h"
#include "support/BuildPaths.h"

using vxtest::missingGlyphs;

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

// ---------------------------------------------------------------------------------------
// The table in the editor, driven through the tree list on the offscreen platform

using namespace treelist;

constexpr int32_t DN80 = 10, DN125 = 12, DN150 = 13, DN200 = 14, DN250 = 16, DN300 = 17;

// A model object holding a profile, as route sections do.
struct DrzakProfilu {
    CVyxProfil* profil = nullptr;
};

class TabulkaProfilu : public ::testing::Test {
protected:
    TabulkaProfilu() : prompter(vxtest::failOnUnscripted())
    {
        // OK saves the user catalogue under the shared data path.
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath",
                                os::RegValue::string(os::wideFromPath(slozka.path())));
        std::filesystem::create_directories(slozka.path() / "Vuvuvadaz");
        // "PE": circle, DN 80, DN 100 (110 x 5) and DN 150 (used); "Stoka": a mouth profile
        // DN 300, 500 wide.
        pe = pridej(L"PE", TVAR_KRUH);
        for (int32_t dn : {DN80, DN100, DN150})
            pe->PridejProfil(dn);
        pe->NajdiProfil(DN100)->NastavRozmery(100.0f, 5.0f);
        drzak.profil = pe->NajdiProfil(DN150)->PridejOdkaz(&drzak.profil);
        CVyxMaterial* stoka = pridej(L"Stoka", TVAR_TLAMA);
        CVyxProfil* p = nullptr;
        stoka->PridejProfil(DN300, &p);
        p->NastavSirku(500);
        katalog.NastavUlozeno(true);
    }
    // A material whose values pass the editor's checks (saving an edit judges them all).
    CVyxMaterial* pridej(const wchar_t* nazev, int tvar)
    {
        CVyxMaterial* m = nullptr;
        katalog.VytvorMaterial(nazev, FILTR_VSE, POPIS_D_X_T, &m);
        SMaterialData d = m->DejStrukturu();
        d.m_iTvar = tvar;
        d.m_iPN = 1;
        d.m_iSDR = 0;
        d.m_dDrsnost = 0.1;
        m->NastavZeStruktury(d);
        return m;
    }
    ~TabulkaProfilu() override
    {
        ui::setModalDriver({});
        CBalloonMsgWnd::ZavriVsechny();
    }

    // Runs the editor with "PE" selected and the dialog shown; the step acts in it. The
    // driver leaves the dialog open, so it ends without OK (the caller's catalogue stays).
    void spust(std::function<void(CVxDlgMatEdituj&)> krok, const wchar_t* vybrany = L"PE")
    {
        ui::setModalDriver([this, krok](ui::Dialog& d) {
            if (auto* e = dynamic_cast<CVxDlgMatEdituj*>(&d)) {
                e->show();
                QApplication::setActiveWindow(e);
                QCoreApplication::processEvents();
                krok(*e);
            } else if (vnoreny) {
                vnoreny(d);
            } else {
                ADD_FAILURE() << "unexpected dialog " << d.templateId();
            }
        });
        editor.RunEditor(&katalog, FILTR_VSE, katalog.NajdiMaterial(vybrany));
        ui::setModalDriver({});
    }

    static CVyxMaterial* material(CVxDlgMatEdituj& e, const wchar_t* nazev)
    {
        return e.PracovniKatalog().NajdiMaterial(nazev);
    }
    static unsigned polozka(const CVyxProfil* p)
    {
        return p ? static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p->m_hPolozka)) : 0u;
    }
    static void klikni(ui::Dialog& d, int id)
    {
        auto* b = d.control<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_TRUE(b->isEnabled()) << id;
        b->click();
    }
    static void vyberRadek(CVxDlgMatEdituj& e, const QString& nazev)
    {
        const auto nalezene = e.SeznamMaterialu()->findItems(nazev, Qt::MatchExactly, 0);
        ASSERT_EQ(nalezene.size(), 1);
        e.SeznamMaterialu()->setCurrentItem(nalezene.front());
    }
    // The text a cell shows, asked of the dialog as the painting does; "?" when the cell
    // does not ask for its text.
    static std::wstring bunka(CVxDlgMatEdituj& e, unsigned h, int sloupec)
    {
        TreeListWidget* w = e.ProfilyWidget();
        TvItem stav;
        stav.mask = TVIF_TEXT | TLIF_SUBITEM;
        stav.hItem = h;
        stav.cChildren = sloupec;
        wchar_t ulozeny[260] = {};
        stav.pszText = ulozeny;
        stav.cchTextMax = 260;
        if (!w->Send(TVM_GETITEMW, 0, &stav) || stav.pszText != LPSTR_TEXTCALLBACKW)
            return L"?";
        wchar_t buffer[260] = {};
        NmTvDispInfo info;
        info.hdr.code = TVN_GETDISPINFOW;
        info.item.mask = TVIF_TEXT | (sloupec > 0 ? TLIF_SUBITEM : 0);
        info.item.hItem = h;
        info.item.cChildren = sloupec > 0 ? sloupec : -1;
        info.item.lParam = static_cast<LParam>(w->Send(TLM_GETITEMDATA, 0, static_cast<LParam>(h)));
        info.item.pszText = buffer;
        info.item.cchTextMax = 260;
        ui::Notification n;
        n.from = w;
        n.id = 4100;
        n.code = static_cast<unsigned>(TVN_GETDISPINFOW);
        n.data = &info.hdr;
        ui::Result r = 0;
        EXPECT_TRUE(e.ZpracujOznameniProfilu(n, r));
        EXPECT_EQ(r, 0);
        return buffer;
    }
    static std::wstring zahlavi(CVxDlgMatEdituj& e, int sloupec)
    {
        wchar_t buffer[64] = {};
        LvColumn c;
        c.mask = LVCF_TEXT;
        c.pszText = buffer;
        c.cchTextMax = 64;
        e.ProfilyWidget()->Send(TLM_GETCOLUMN, static_cast<WParam>(sloupec), &c);
        return buffer;
    }
    static int sirkaSloupce(CVxDlgMatEdituj& e, int sloupec)
    {
        return e.ProfilyWidget()->Data()->aColumns[sloupec].iRealWidth;
    }
    // The DN indices of the rows, top to bottom.
    static std::vector<int32_t> radky(CVxDlgMatEdituj& e)
    {
        std::vector<int32_t> v;
        TreeListWidget* w = e.ProfilyWidget();
        for (auto h = static_cast<unsigned>(w->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)); h != 0;
             h = static_cast<unsigned>(w->Send(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LParam>(h)))) {
            auto* p = reinterpret_cast<CVyxProfil*>(w->Send(TLM_GETITEMDATA, 0, static_cast<LParam>(h)));
            v.push_back(p ? p->GetDN() : -1);
        }
        return v;
    }
    static std::vector<int32_t> profily(const CVyxMaterial* m)
    {
        std::vector<int32_t> v;
        for (const auto& [dn, p] : m->GetProfily())
            v.push_back(dn);
        return v;
    }
    static unsigned vybrana(CVxDlgMatEdituj& e)
    {
        return static_cast<unsigned>(e.ProfilyWidget()->Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
    }
    static void vyberBunku(CVxDlgMatEdituj& e, unsigned h, int sloupec = 0)
    {
        e.ProfilyWidget()->Send(TLM_SELECTCELL, static_cast<WParam>(sloupec), static_cast<LParam>(h));
    }
    // Opens the cell's in-place editor as Enter on the caret cell does.
    static QWidget* otevri(CVxDlgMatEdituj& e, unsigned h, int sloupec)
    {
        vyberBunku(e, h, sloupec);
        QTest::keyClick(e.ProfilyWidget()->Viewport(), Qt::Key_Return);
        return e.ProfilyWidget()->Editor();
    }
    static bool editujeSe(CVxDlgMatEdituj& e) { return e.ProfilyWidget()->Data()->uEditItem != 0; }

    CVyxBaseNastav nastaveni;
    ui::ScriptedPrompter prompter;
    vxtest::ScopedRegistry registr;
    vxtest::TempDir slozka;
    CVyxSezMaterialu katalog;
    CVyxMaterial* pe = nullptr;
    DrzakProfilu drzak;
    std::function<void(ui::Dialog&)> vnoreny;
    CVxDlgMatEdituj editor;
};

TEST_F(TabulkaProfilu, SloupceTextyAVyskaUTvaruJinehoNezKruh)
{
    spust([&](CVxDlgMatEdituj& e) {
        TreeListWidget* w = e.ProfilyWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(controlId(w), 4100);
        EXPECT_TRUE(w->GetStyle() & TVS_EDITLABELS);
        EXPECT_EQ(w->Send(TVM_GETEXTENDEDSTYLE), 0x400F0000);
        ASSERT_EQ(w->Data()->uColumnCount, 6u);
        const wchar_t* texty[] = {L"Profil", L"OD", L"Stěna", L"ID", L"DN", L"Sirka"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(zahlavi(e, i), texty[i]) << i;
        // Edit boxes for whole (1) and decimal numbers (2, 3, 5), the DN list (4).
        const TreeListColumn* s = w->Data()->aColumns;
        EXPECT_EQ(s[0].bEditMode, 0);
        EXPECT_EQ(s[1].bEditMode, 1);
        EXPECT_EQ(s[1].bEditKind, 2);
        for (int i : {2, 3, 5}) {
            EXPECT_EQ(s[i].bEditMode, 1) << i;
            EXPECT_EQ(s[i].bEditKind, 4) << i;
            EXPECT_EQ(s[i].bEditFlags, 0x05) << i;
            EXPECT_EQ(s[i].iEditMaxLen, -1) << i;
        }
        EXPECT_EQ(s[4].bEditMode, 3);
        EXPECT_EQ(s[4].bEditFlags, 0x8D);
        const auto* seznam = static_cast<const wchar_t* const*>(s[4].pEditList);
        ASSERT_NE(seznam, nullptr);
        EXPECT_STREQ(seznam[0], L"DN 8");
        EXPECT_STREQ(seznam[27], L"DN 1200");
        EXPECT_EQ(seznam[28], nullptr);

        // The circle: rows in DN order, column 5 hidden.
        CVyxMaterial* m = material(e, L"PE");
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN80, DN100, DN150}));
        const unsigned h = polozka(m->NajdiProfil(DN100));
        EXPECT_EQ(bunka(e, h, 0), L"110x5,0");
        EXPECT_EQ(bunka(e, h, 1), L"110");
        EXPECT_EQ(bunka(e, h, 2), L"5.00");
        EXPECT_EQ(bunka(e, h, 3), L"100.0");
        EXPECT_EQ(bunka(e, h, 4), L"DN 100");
        EXPECT_EQ(sirkaSloupce(e, 5), 0);

        // Another shape: "Výška" and the width column.
        vyberRadek(e, "Stoka");
        EXPECT_EQ(zahlavi(e, 3), L"Výška");
        const int sirka = sirkaSloupce(e, 5);
        EXPECT_GT(sirka, 0);
        EXPECT_EQ(bunka(e, polozka(material(e, L"Stoka")->NajdiProfil(DN300)), 5), L"500");
        vyberRadek(e, "PE");
        EXPECT_EQ(zahlavi(e, 3), L"ID");
        EXPECT_EQ(sirkaSloupce(e, 5), 0);

        // The circle becomes a mouth: the column comes back at its width, its cells too.
        klikni(e, CVxDlgMatEdituj::IDC_EDITUJ_MAT);
        klikni(e, CVxDlgMatVyber::IDC_TLAMA);
        klikni(e, CVxDlgMatEdituj::IDC_ULOZ_EDITACI);
        EXPECT_EQ(m->GetTvar(), TVAR_TLAMA);
        EXPECT_EQ(zahlavi(e, 3), L"Výška");
        EXPECT_EQ(sirkaSloupce(e, 5), sirka);
        EXPECT_EQ(bunka(e, polozka(m->NajdiProfil(DN100)), 5), L"0");
    });
}

// Values typed into the cells of the DN 100 profile (110 x 5): the DN rule refuses with a
// balloon at the open editor, accepted values reach the profile and its label.
TEST_F(TabulkaProfilu, EditaceBunekKontrolujeDN)
{
    struct Pripad {
        int sloupec;
        const char* text;
        const wchar_t* chyba;   // null: accepted
        float vnitrni, stena;
        const wchar_t* popis;
    } const pripady[] = {
        {SLP_ID, "72", CHYBA_PRUMER_NEODPOVIDA_DN, 100, 5, nullptr},
        {SLP_ID, "72.1", nullptr, 72.1f, (110.0f - 72.1f) / 2.0f, L"110x19,0"},
        {SLP_ID, "137.6", CHYBA_PRUMER_NEODPOVIDA_DN, 100, 5, nullptr},
        {SLP_ID, "137", nullptr, 137, -13.5f, L"110x-13,5"},
        {SLP_STENA, "20", nullptr, 80, 20, L"120x20,0"},
        {SLP_STENA, "55", CHYBA_TRUBKA_BEZ_DIRY, 100, 5, nullptr},
        {SLP_OD, "200", nullptr, 125, 37.5f, L"200x37,5"},
        {SLP_OD, "80", nullptr, 80, 0, L"80x0,0"},
    };
    spust([&](CVxDlgMatEdituj& e) {
        CVyxProfil* p = material(e, L"PE")->NajdiProfil(DN100);
        const unsigned h = polozka(p);
        for (const Pripad& c : pripady) {
            SCOPED_TRACE(c.text);
            p->NastavRozmery(100.0f, 5.0f);
            e.PracovniKatalog().NastavUlozeno(true);
            const std::size_t balonku = prompter.balloons().size();
            auto* edit = qobject_cast<QLineEdit*>(otevri(e, h, c.sloupec));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, c.text);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FLOAT_EQ(p->GetVnitrni(), c.vnitrni);
            EXPECT_FLOAT_EQ(p->GetStena(), c.stena);
            if (c.chyba) {
                // The edit stays open with the balloon; the catalogue is unchanged.
                EXPECT_TRUE(editujeSe(e));
                ASSERT_EQ(prompter.balloons().size(), balonku + 1);
                EXPECT_EQ(prompter.balloons().back().title, c.chyba);
                EXPECT_EQ(prompter.balloons().back().text, L"Zadejte desetinné číslo");
                EXPECT_EQ(prompter.balloons().back().icon, BALONEK_CHYBA);
                EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
                QTest::keyClick(edit, Qt::Key_Escape);
                EXPECT_FALSE(editujeSe(e));
            } else {
                EXPECT_FALSE(editujeSe(e));
                EXPECT_EQ(prompter.balloons().size(), balonku);
                EXPECT_EQ(p->GetPopis(), c.popis);
                EXPECT_EQ(bunka(e, h, 0), c.popis);
                EXPECT_FALSE(e.PracovniKatalog().JeUlozeno());
            }
        }
        // The width column of a mouth profile takes the whole part of the number.
        vyberRadek(e, "Stoka");
        CVyxProfil* s = material(e, L"Stoka")->NajdiProfil(DN300);
        auto* edit = qobject_cast<QLineEdit*>(otevri(e, polozka(s), SLP_SIRKA));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "612.9");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(s->GetSirka(), 612u);
        EXPECT_EQ(bunka(e, polozka(s), SLP_SIRKA), L"612");
    });
    // Only the working catalogue changed.
    EXPECT_EQ(katalog.NajdiMaterial(L"PE")->NajdiProfil(DN100)->GetVnejsi(), 110.0f);
}

TEST_F(TabulkaProfilu, VolbaDNZeSeznamu)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        CVyxProfil* p = m->NajdiProfil(DN100);
        // The list opens with the editor: the arrows and Enter go into it, as a person's keys
        // do, and one Enter takes the DN and ends the edit.
        auto zvol = [&](const QString& dn) {
            auto* box = qobject_cast<QComboBox*>(otevri(e, polozka(p), SLP_DN));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->count(), POCET_DN);
            ASSERT_TRUE(box->view()->isVisible());
            const int cil = box->findText(dn);
            while (box->view()->currentIndex().row() < cil)
                QTest::keyClick(vxtest::keyTarget(), Qt::Key_Down);
            while (box->view()->currentIndex().row() > cil)
                QTest::keyClick(vxtest::keyTarget(), Qt::Key_Up);
            QTest::keyClick(vxtest::keyTarget(), Qt::Key_Return);
            EXPECT_FALSE(editujeSe(e)) << "one Enter ends the edit";
            EXPECT_FALSE(box->view()->isVisible());
        };
        // The list opens on the DN the cell shows (a text on request); taking it as it
        // stands changes nothing.
        e.PracovniKatalog().NastavUlozeno(true);
        {
            auto* box = qobject_cast<QComboBox*>(otevri(e, polozka(p), SLP_DN));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->currentText(), QStringLiteral("DN 100"));
            QTest::keyClick(vxtest::keyTarget(), Qt::Key_Return);
            EXPECT_FALSE(editujeSe(e));
            EXPECT_EQ(p->GetDN(), DN100);
            EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        }
        // DN 150 belongs to another profile: nothing changes.
        zvol("DN 150");
        EXPECT_EQ(p->GetDN(), DN100);
        EXPECT_EQ(p->GetVnitrni(), 100.0f);
        EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        // A free one: the row moves into DN order, the inner diameter becomes the DN.
        zvol("DN 200");
        EXPECT_EQ(p->GetDN(), DN200);
        EXPECT_EQ(m->NajdiProfil(DN200), p);
        EXPECT_EQ(m->NajdiProfil(DN100), nullptr);
        EXPECT_EQ(p->GetVnitrni(), 200.0f);
        EXPECT_EQ(p->GetPopis(), L"210x5,0");
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN80, DN150, DN200}));
        EXPECT_EQ(bunka(e, polozka(p), SLP_DN), L"DN 200");
        EXPECT_FALSE(e.PracovniKatalog().JeUlozeno());
    });
}

// A DN whose label the profile's wall would not fit: "DN 1200" makes the DN 8 profile with a
// 4.5 m wall 10 200 mm across, past the five units of its short label. The choice is refused
// with the exception box and changes nothing; what the editor then saves opens again.
TEST_F(TabulkaProfilu, DNJehozPopisSeNevejdeNicNezmeni)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        CVyxProfil* p = nullptr;
        ASSERT_TRUE(m->PridejProfil(DN8, &p));
        p->NastavRozmery(8.0f, 4500.0f);
        ASSERT_EQ(p->GetPopis(), L"9008x4500,0");
        vyberRadek(e, "Stoka");
        vyberRadek(e, "PE");
        e.PracovniKatalog().NastavUlozeno(true);
        auto* box = qobject_cast<QComboBox*>(otevri(e, polozka(p), SLP_DN));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->view()->isVisible());
        while (box->view()->currentIndex().row() < DN1200)
            QTest::keyClick(vxtest::keyTarget(), Qt::Key_Down);
        ASSERT_EQ(box->view()->currentIndex().row(), DN1200);
        prompter.answer(ui::IdOk, false, L"Nepodařilo se vytvořit popis");
        QTest::keyClick(vxtest::keyTarget(), Qt::Key_Return);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(p->GetDN(), DN8);
        EXPECT_EQ(m->NajdiProfil(DN8), p);
        EXPECT_EQ(m->NajdiProfil(DN1200), nullptr);
        EXPECT_FLOAT_EQ(p->GetVnitrni(), 8.0f);
        EXPECT_EQ(p->GetPopis(), L"9008x4500,0");
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN8, DN80, DN100, DN150}));
        EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        // What the catalogue holds is written and read back whole.
        const std::filesystem::path soubor = slozka.path() / "dn.vxp";
        e.PracovniKatalog().ZapisSoubor(soubor);
        CVyxSezMaterialu nacteny;
        EXPECT_NO_THROW(nacteny.CtiSoubor(soubor));
        const CVyxMaterial* pe2 = nacteny.NajdiMaterial(L"PE");
        ASSERT_NE(pe2, nullptr);
        ASSERT_NE(pe2->NajdiProfil(DN8), nullptr);
        EXPECT_FLOAT_EQ(pe2->NajdiProfil(DN8)->GetStena(), 4500.0f);
    });
}

// Enter and Esc go to the cell's editor that has the focus, not to the dialog: a refused value
// keeps the edit and the dialog open, Esc ends the edit alone, and only the next Esc, on the
// table, cancels the dialog.
TEST_F(TabulkaProfilu, KlavesyJdouDoEditoruBunky)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxProfil* p = material(e, L"PE")->NajdiProfil(DN100);
        auto* edit = qobject_cast<QLineEdit*>(otevri(e, polozka(p), SLP_ID));
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, "72");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(editujeSe(e));
        EXPECT_TRUE(e.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(editujeSe(e));
        EXPECT_TRUE(e.isVisible());
        EXPECT_FLOAT_EQ(p->GetVnitrni(), 100.0f);
        // The DN list: Esc closes it and ends the edit, the dialog stays.
        auto* box = qobject_cast<QComboBox*>(otevri(e, polozka(p), SLP_DN));
        ASSERT_NE(box, nullptr);
        QTest::keyClick(vxtest::keyTarget(), Qt::Key_Escape);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_FALSE(editujeSe(e));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(p->GetDN(), DN100);
        // Nothing changed: Esc on the table ends the dialog without a question.
        ASSERT_TRUE(e.ProfilyWidget()->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == e.ProfilyWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(e.result(), ui::ResultCancel);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(TabulkaProfilu, KodyPolozekPatriVybranemuProfilu)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        CVyxProfil* dn80 = m->NajdiProfil(DN80);
        CVyxProfil* dn100 = m->NajdiProfil(DN100);
        dn100->NastavKodMontaz(L"M100");
        dn100->NastavKodMaterial(L"T100");
        e.PracovniKatalog().NastavUlozeno(true);
        auto* montaz = e.control<QLineEdit>(CVxDlgMatEdituj::IDC_KOD_MONTAZ);
        auto* mat = e.control<QLineEdit>(CVxDlgMatEdituj::IDC_KOD_MATERIAL);
        ASSERT_TRUE(montaz && mat);
        // Browsing changes nothing.
        vyberBunku(e, polozka(dn80));
        EXPECT_EQ(montaz->text(), QString());
        vyberBunku(e, polozka(dn100));
        EXPECT_EQ(montaz->text(), QStringLiteral("T100"));   // the second code field
        EXPECT_EQ(mat->text(), QStringLiteral("M100"));      // the first one
        vyberBunku(e, polozka(dn80));
        EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        // Typed codes reach the profile when the selection leaves it.
        vxtest::typeText(montaz, "801234567");
        vxtest::typeText(mat, "K80");
        EXPECT_EQ(dn80->GetKodMaterial(), L"");
        vyberBunku(e, polozka(dn100));
        EXPECT_EQ(dn80->GetKodMaterial(), L"801234567");
        EXPECT_EQ(dn80->GetKodMontaz(), L"K80");
        EXPECT_FALSE(e.PracovniKatalog().JeUlozeno());
        EXPECT_EQ(montaz->text(), QStringLiteral("T100"));
        // Another material: the codes of the row left are stored, the edits emptied.
        mat->setText("M2");
        vyberRadek(e, "Stoka");
        EXPECT_EQ(dn100->GetKodMontaz(), L"M2");
        vyberBunku(e, 0);
    });
}

TEST_F(TabulkaProfilu, PridaniProfilu)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        // From the selected DN on: the first free row after DN 100 is DN 125.
        vyberBunku(e, polozka(m->NajdiProfil(DN100)));
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        ASSERT_NE(m->NajdiProfil(DN125), nullptr);
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN80, DN100, DN125, DN150}));
        EXPECT_TRUE(e.ProfilyWidget()->hasFocus() || !QApplication::focusWidget());
        // Nothing selected: from DN 8.
        vyberBunku(e, 0);
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        EXPECT_NE(m->NajdiProfil(DN8), nullptr);

        // Every row from the selected one to DN 1200 taken: asked whether to start over.
        for (int32_t dn = DN150; dn < POCET_DN; ++dn)
            if (!m->NajdiProfil(dn))
                m->PridejProfil(dn);
        vyberRadek(e, "Stoka");
        vyberRadek(e, "PE");
        vyberBunku(e, polozka(m->NajdiProfil(DN300)));
        prompter.answer(ui::IdNo, false, L"Nelze přidat již další DN, přidat od začátku?");
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        EXPECT_EQ(m->NajdiProfil(DN10), nullptr);
        prompter.answer(ui::IdYes, false, L"Nelze přidat již další DN, přidat od začátku?");
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        EXPECT_NE(m->NajdiProfil(DN10), nullptr);
        EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Question);

        // All 28 rows taken: from a selected row after the question, without one at once.
        for (int32_t dn = 0; dn < POCET_DN; ++dn)
            if (!m->NajdiProfil(dn))
                m->PridejProfil(dn);
        vyberRadek(e, "Stoka");
        vyberRadek(e, "PE");
        vyberBunku(e, polozka(m->NajdiProfil(DN300)));
        prompter.answer(ui::IdYes, false, L"Nelze přidat již další DN, přidat od začátku?");
        prompter.answer(ui::IdOk, false, L"Nelze přidat již další DN !!");
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        vyberBunku(e, 0);
        prompter.answer(ui::IdOk, false, L"Nelze přidat již další DN !!");
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Error);
        EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
        EXPECT_EQ(m->GetProfily().size(), static_cast<std::size_t>(POCET_DN));
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    });
}

TEST_F(TabulkaProfilu, VymazaniProfiluPouzityZustane)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        // The used one is refused with the message.
        vyberBunku(e, polozka(m->NajdiProfil(DN150)), SLP_STENA);
        prompter.answer(ui::IdOk, false, L"Profil je používán, nelze jej vymazat");
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_PROFIL);
        EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Warning);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN80, DN100, DN150}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN80, DN100, DN150}));
        // The selection goes to the next row, keeping the column.
        e.PracovniKatalog().NastavUlozeno(true);
        vyberBunku(e, polozka(m->NajdiProfil(DN80)), SLP_STENA);
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_PROFIL);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN100, DN150}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN100, DN150}));
        EXPECT_EQ(vybrana(e), polozka(m->NajdiProfil(DN100)));
        EXPECT_EQ(e.ProfilyWidget()->Data()->uFocusColumn, static_cast<unsigned>(SLP_STENA));
        EXPECT_FALSE(e.PracovniKatalog().JeUlozeno());
        // The last row: the new last row is selected.
        m->NajdiProfil(DN150)->VymazOdkazy();
        vyberBunku(e, polozka(m->NajdiProfil(DN150)));
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_PROFIL);
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN100}));
        EXPECT_EQ(vybrana(e), polozka(m->NajdiProfil(DN100)));
        // Nothing selected: nothing happens.
        vyberBunku(e, 0);
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_PROFIL);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN100}));
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(TabulkaProfilu, VymazatVseNechaPouzite)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        vyberBunku(e, polozka(m->NajdiProfil(DN80)));
        prompter.answer(ui::IdNo, false, L"Opravdu vymazat všechny profily?\ntento krok je nevratný");
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_VSE);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN80, DN100, DN150}));
        prompter.answer(ui::IdYes, false, L"Opravdu vymazat všechny profily?");
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_VSE);
        EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Question);
        // The used DN 150 stays, for its holder, and shows.
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN150}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN150}));
        EXPECT_EQ(m->NajdiProfil(DN150)->DejOdkazy().size(), 1u);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(TabulkaProfilu, GenerovaniRadyPredaDrzaky)
{
    int od = 0, po = 0;
    bool potvrdit = true;
    vnoreny = [&](ui::Dialog& d) {
        auto* dn = dynamic_cast<CVxDlgGetDN*>(&d);
        ASSERT_NE(dn, nullptr);
        // Preset to the whole table.
        EXPECT_EQ(dn->m_pOd->currentText(), QStringLiteral("DN 8"));
        EXPECT_EQ(dn->m_pDo->currentText(), QStringLiteral("DN 1200"));
        if (!potvrdit) {
            klikni(d, 2);
            return;
        }
        dn->m_pOd->setCurrentIndex(od);
        dn->m_pDo->setCurrentIndex(po);
        klikni(d, 1);
    };
    spust([&](CVxDlgMatEdituj& e) {
        CVyxMaterial* m = material(e, L"PE");
        CVyxProfil* pouzity = m->NajdiProfil(DN150);
        ASSERT_EQ(pouzity->DejOdkazy().size(), 1u);
        // Cancelled: nothing changes.
        potvrdit = false;
        klikni(e, CVxDlgMatEdituj::IDC_GENERUJ);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN80, DN100, DN150}));
        potvrdit = true;
        // DN 100 to DN 200: rows 11 to 14; the used DN 150 hands its holder on.
        od = DN100;
        po = DN200;
        klikni(e, CVxDlgMatEdituj::IDC_GENERUJ);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN100, DN125, DN150, DN200}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN100, DN125, DN150, DN200}));
        EXPECT_EQ(vybrana(e), 0u);
        EXPECT_EQ(m->NajdiProfil(DN150)->DejOdkazy().size(), 1u);
        // DN 250 to DN 300: the used DN 150 lies outside and stays.
        od = DN250;
        po = DN300;
        klikni(e, CVxDlgMatEdituj::IDC_GENERUJ);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN150, DN250, 17}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN150, DN250, 17}));
        // Without a selected material row the generation reports the missing material.
        e.SeznamMaterialu()->clearSelection();
        prompter.answer(ui::IdOk, false, L"Chyba při načítání položky materiálu");
        klikni(e, CVxDlgMatEdituj::IDC_GENERUJ);
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN150, DN250, 17}));
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Codes typed for the profile still selected reach the caller's catalogue with OK.
TEST_F(TabulkaProfilu, KodyVybranehoProfiluDojdouSOk)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberBunku(e, polozka(material(e, L"PE")->NajdiProfil(DN100)));
        vxtest::typeText(e.control<QLineEdit>(CVxDlgMatEdituj::IDC_KOD_MONTAZ), "111");
        vxtest::typeText(e.control<QLineEdit>(CVxDlgMatEdituj::IDC_KOD_MATERIAL), "222");
        klikni(e, ui::ResultOk);
    });
    const CVyxProfil* p = katalog.NajdiMaterial(L"PE")->NajdiProfil(DN100);
    EXPECT_EQ(p->GetKodMaterial(), L"111");
    EXPECT_EQ(p->GetKodMontaz(), L"222");
}

// Catalogue errors of the handlers are shown as the exception box; the profile keeps its values.
TEST_F(TabulkaProfilu, ChybyKataloguVObsluze)
{
    spust([&](CVxDlgMatEdituj& e) {
        CVyxProfil* p = material(e, L"PE")->NajdiProfil(DN100);
        const unsigned h = polozka(p);
        // A cell text longer than the tree list's buffer.
        wchar_t buffer[3] = {};
        NmTvDispInfo info;
        info.hdr.code = TVN_GETDISPINFOW;
        info.item.mask = TVIF_TEXT | TLIF_SUBITEM;
        info.item.hItem = h;
        info.item.cChildren = SLP_OD;
        info.item.lParam = reinterpret_cast<LParam>(p);
        info.item.pszText = buffer;
        info.item.cchTextMax = 3;
        ui::Notification n;
        n.from = e.ProfilyWidget();
        n.id = 4100;
        n.code = static_cast<unsigned>(TVN_GETDISPINFOW);
        n.data = &info.hdr;
        ui::Result r = 0;
        prompter.answer(ui::IdOk, false, L"Nepodařilo se zkopírovat C type řetězec");
        EXPECT_TRUE(e.ZpracujOznameniProfilu(n, r));
        EXPECT_EQ(r, 1);
        // An outer diameter whose label does not fit: refused, the edit stays open.
        e.PracovniKatalog().NastavUlozeno(true);
        auto* edit = qobject_cast<QLineEdit*>(otevri(e, h, SLP_OD));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "99999999999999");
        prompter.answer(ui::IdOk, false, L"Nepodařilo se vytvořit popis");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(editujeSe(e));
        EXPECT_EQ(p->GetVnitrni(), 100.0f);
        EXPECT_EQ(p->GetStena(), 5.0f);
        EXPECT_EQ(p->GetPopis(), L"110x5,0");
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(editujeSe(e));

        // A selected row that lost its material.
        auto* radek = dynamic_cast<CVyxRadekMaterialu*>(e.SeznamMaterialu()->currentItem());
        ASSERT_NE(radek, nullptr);
        CVyxMaterial* m = radek->m_pMaterial;
        radek->m_pMaterial = nullptr;
        prompter.answer(ui::IdOk, false, L"Nenalezena datová položka materiálu");
        klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_PROFIL);
        prompter.answer(ui::IdYes, false, L"Opravdu vymazat všechny profily?");
        prompter.answer(ui::IdOk, false, L"Chyba při načítání položky materiálu");
        klikni(e, CVxDlgMatEdituj::IDC_VYMAZ_VSE);
        radek->m_pMaterial = m;
        EXPECT_EQ(profily(m), (std::vector<int32_t>{DN80, DN100, DN150}));
        EXPECT_EQ(radky(e), (std::vector<int32_t>{DN80, DN100, DN150}));
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    // Four exception boxes (buffer, label, two rows without material), one question.
    int vyjimek = 0;
    for (const ui::Question& q : prompter.asked())
        vyjimek += q.title == L"Program vyvolal výjimku" ? 1 : 0;
    EXPECT_EQ(vyjimek, 4);
}

// The table of a mouth profile with all six columns, and an open edit box, under
// artifacts/katalogdialogy; every header and cell text has its glyphs in the list's font.
TEST_F(TabulkaProfilu, Screenshot)
{
    CVyxMaterial* stoka = katalog.NajdiMaterial(L"Stoka");
    const std::pair<int32_t, float> rady[] = {{DN250, 250.0f}, {18, 350.0f}, {19, 400.0f}, {21, 500.0f}};
    for (const auto& [dn, vyska] : rady) {
        CVyxProfil* p = nullptr;
        stoka->PridejProfil(dn, &p);
        p->NastavRozmery(vyska, 12.5f);
        p->NastavSirku(static_cast<uint32_t>(vyska * 1.5f));
    }
    spust(
        [&](CVxDlgMatEdituj& e) {
            e.resize(e.PocatecniVelikost());
            QApplication::processEvents();
            const auto slozkaSnimku = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "katalogdialogy";
            std::filesystem::create_directories(slozkaSnimku);
            auto snimek = [&](const char* jmeno) {
                QApplication::processEvents();
                EXPECT_TRUE(e.grab().toImage().save(
                    QString::fromStdString(os::utf8FromPath(slozkaSnimku / jmeno)), "PNG"));
            };
            CVyxMaterial* m = material(e, L"Stoka");
            vyberBunku(e, polozka(m->NajdiProfil(18)), SLP_STENA);
            snimek("VxDlgMatEditujProfily.png");
            auto* edit = qobject_cast<QLineEdit*>(otevri(e, polozka(m->NajdiProfil(18)), SLP_STENA));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, "15.5");
            snimek("VxDlgMatEditujProfily-editace.png");
            QTest::keyClick(edit, Qt::Key_Escape);

            const QFont pismo = ui::toQFont(ui::Font{});
            for (int i = 0; i < SLP_POCET; ++i)
                EXPECT_EQ(missingGlyphs(pismo, QString::fromStdWString(zahlavi(e, i))), QString()) << i;
            EXPECT_EQ(missingGlyphs(pismo, QStringLiteral("IDVýškaStěnaSirka")), QString());
            for (const auto& [dn, p] : m->GetProfily())
                for (int i = 0; i < SLP_POCET; ++i)
                    EXPECT_EQ(missingGlyphs(pismo, QString::fromStdWString(bunka(e, polozka(p.get()), i))),
                              QString());
            // The fixed columns fit their texts.
            const QFontMetrics fm(pismo);
            for (int i = 1; i < SLP_SIRKA; ++i)
                EXPECT_GE(sirkaSloupce(e, i), fm.horizontalAdvance(QString::fromStdWString(zahlavi(e, i))) + 8) << i;
        },
        L"Stoka");
}

} // namespace
