// Rows go with their objects: whatever deletes a point, a crossing record, a connection, a
// casing, a route or a network, no row of the project tree or of any page (shown or hidden)
// and no selection keeps it. A watcher looks through every tree at the moment each object
// goes; afterwards every page is shown and used (rows clicked, arrows pressed, rows drawn),
// which reads every row's object.
#include "HlidacRadku.h"
#include "NiveletaFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgRegenerace.h"
#include "_Dialogs/VxcDlgRez.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTreeWidget>

#include <functional>
#include <vector>

using namespace hlavnitest;
using namespace treelist;

namespace {

constexpr int POCET_STRANEK_RADKU = 11; // the calculations page cannot be chosen

class RowsGoWithTheirObjectsTest : public NiveletaTest {
protected:
    static void zalozka(CVxcDlgMain& d, int index)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(z->GetCurSel(), index);
    }
    static std::vector<unsigned> radky(const CTreeListCtrl& c)
    {
        std::vector<unsigned> v;
        std::function<void(unsigned)> projdi = [&](unsigned r) {
            for (; r != 0; r = c.GetNextSiblingItem(r)) {
                v.push_back(r);
                projdi(c.GetChildItem(r));
            }
        };
        projdi(c.GetRootItem());
        return v;
    }
    // Every row clicked, the arrows pressed, the rows drawn.
    static void pouzij(TreeListWidget* w, const CTreeListCtrl& c)
    {
        QCoreApplication::processEvents();
        if (!w->window()->isActiveWindow())
            QApplication::setActiveWindow(w->window());
        for (unsigned r : radky(c)) {
            if (!c.FindItemByParam(c.SendMessage(TLM_GETITEMDATA, 0, r)))
                continue; // a rebuild meanwhile
            w->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(r));
            QCoreApplication::processEvents();
            Rect obdelnik;
            obdelnik.left = static_cast<int>(r);
            if (!w->Send(TVM_GETITEMRECT, 1, &obdelnik))
                continue;
            QTest::mouseClick(w->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(obdelnik.left + 3, (obdelnik.top + obdelnik.bottom) / 2));
            QCoreApplication::processEvents();
        }
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End})
            QTest::keyClick(w->Viewport(), k);
        QCoreApplication::processEvents();
        (void)w->Viewport()->grab();
    }
    // Every page shown and used, then the project tree, then the routes page.
    void pouzijVse(CVxcDlgMain& d)
    {
        for (int i = 1; i < POCET_STRANEK_RADKU; ++i) {
            SCOPED_TRACE(i);
            zalozka(d, i);
            CVyxTabsDialog* s = d.Zalozky()->GetPage(i);
            if (auto* t = dynamic_cast<CVyxTabsTreeDialog*>(s))
                pouzij(t->Strom(), t->StromCtrl());
            (void)s->grab();
        }
        zalozka(d, 0);
        pouzij(d.Strom(), d.StromCtrl());
        pouzij(static_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(0))->Strom(),
               static_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(0))->StromCtrl());
    }
    // Every page filled from the network and shown once, so that hidden pages hold rows too.
    void naplnStranky(CVxcDlgMain& d)
    {
        klikniVeStromu(d, kan);
        for (int i = 1; i < POCET_STRANEK_RADKU; ++i)
            zalozka(d, i);
    }
    // A click on the row of the object in a list of a page (the casings).
    static void klikniVSeznamu(TreeListWidget* w, const CTreeListCtrl& c, const void* objekt)
    {
        QCoreApplication::processEvents();
        const unsigned r = c.FindItemByParam(reinterpret_cast<LParam>(objekt));
        ASSERT_NE(r, 0u);
        Rect obdelnik;
        obdelnik.left = static_cast<int>(r);
        ASSERT_TRUE(w->Send(TVM_GETITEMRECT, 1, &obdelnik));
        QTest::mouseClick(w->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(obdelnik.left + 3, (obdelnik.top + obdelnik.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // The crossing point of the first section of A, none without one.
    CVyxTerBod* bodKrizeni(CVyxTrasa* t = nullptr)
    {
        CVyxUsek* u = lom(t ? t : a, 0)->GetVlastniUsek();
        for (CVyxTerBod* b : u->GetBody())
            if (b->GetXis())
                return b;
        return nullptr;
    }
    // Connection P joined at A's point at 40, down to (40, -20), and route Y crossing it at
    // (40, -10); P's profile placed beside A's.
    void pripojkaSKrizenim()
    {
        p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -20}});
        y = trasa(kan, L"Y", {{30, -10}, {50, -10}});
        for (CVyxTrasa* t : {static_cast<CVyxTrasa*>(p), y})
            for (CVyxLomBod* l : t->GetLomy()) {
                l->NastavUlozeneVysky(248.5, NEZADANO);
                teren(l, 252.0, 252.2);
            }
        CVyxRez& rez = p->GetRez();
        rez.m_bUmisteniZname = 1;
        rez.m_ZakladniBod = cad::Point2d(0, 2000);
        rez.m_iMeritkoX = 500;
        rez.m_iMeritkoY = 100;
        rez.m_dSR = 245.0;
    }

    CVyxPripojka* p = nullptr;
    CVyxTrasa* y = nullptr;
};

// Route X crosses A at 20 in the same network, the crossings are generated, then X moves to
// 25: the crossings are stale. Drawing the profile finds them again and deletes the old
// crossing point first.
class StaleCrossingsTest : public RowsGoWithTheirObjectsTest, public ::testing::WithParamInterface<int> {
protected:
    StaleCrossingsTest()
    {
        x = trasa(kan, L"X", {{20, -10}, {20, 10}});
        for (CVyxLomBod* l : x->GetLomy()) {
            l->NastavUlozeneVysky(248.0, NEZADANO);
            teren(l, 252.0, 252.2);
        }
        pripojkaSKrizenim();
        projekt().GenerujKrizeni(true);
        // The connections page lists the connection's points (every one of them shown).
        g_pSettings->Glob_prepinace |= PREP_VSECHNY_BODY;
        stary = bodKrizeni(GetParam() == 2 ? a : p);
        lom(x, 0)->ProvedPosun({25, -10});
        lom(x, 1)->ProvedPosun({25, 10});
        lom(y, 0)->ProvedPosun({30, -12});
        lom(y, 1)->ProvedPosun({50, -12});
        umistiRez(*a);
    }
    CVyxTrasa* x = nullptr;
    CVyxTerBod* stary = nullptr;
};

} // namespace

TEST_P(StaleCrossingsTest, DrawingTheProfileLetsTheOldCrossingPointsRowsGo)
{
    const int index = GetParam();
    const int tlacitko = index == 2 ? int(CVxcDlgNiv::IDC_VYKRESLI) : int(CVxcDlgPrip::IDC_VYKRESLI_REZ);
    CVyxTrasa* t = index == 2 ? a : static_cast<CVyxTrasa*>(p);
    ASSERT_NE(stary, nullptr);
    ASSERT_NEAR(index == 2 ? stary->GetPoloha().x : stary->GetPoloha().y, index == 2 ? 20.0 : -10.0, 1e-9);
    ASSERT_TRUE(projekt().GetZmeny() & ZMENA_KRIZENI) << "the crossings are stale";
    spustVC([&](CVxcDlgMain& d) {
        HlidacRadku hlidac(d);
        naplnStranky(d);
        // A chosen in the project tree, the page's tab, the crossing point's row clicked.
        klikniVeStromu(d, a);
        zalozka(d, index);
        auto& s = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(index));
        klikniNaRadek(s, stary);
        ASSERT_EQ(s.VybranyObjekt(), stary);
        klikni(s, tlacitko);
        QCoreApplication::processEvents();
        ASSERT_TRUE(t->IsRezVykreslen());
        ASSERT_FALSE(projekt().GetZmeny() & ZMENA_KRIZENI) << "the crossings were found again";
        CVyxTerBod* novy = bodKrizeni(t);
        ASSERT_NE(novy, nullptr);
        EXPECT_NEAR(index == 2 ? novy->GetPoloha().x : novy->GetPoloha().y, index == 2 ? 25.0 : -12.0, 1e-9);
        EXPECT_GT(hlidac.Zaniklych(), 0u);
        EXPECT_TRUE(hlidac.Nalezy().empty()) << hlidac.Text();
        // The page rebuilt: the new crossing point has its row, a row of the old point's
        // break point is selected.
        EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(novy)), 0u);
        ASSERT_NE(s.VybranyObjekt(), nullptr);
        EXPECT_EQ(s.VybranyObjekt()->GetTrasa(), t);
        pouzijVse(d);
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    });
}

INSTANTIATE_TEST_SUITE_P(Stranky, StaleCrossingsTest, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 2 ? std::string("niveleta") : std::string("pripojky");
                         });

namespace {

// The commands that delete or regenerate, each run while every page shows the network and
// its rows are chosen.
enum Prikaz {
    NIVELETA_VYKRESLI,   // the grade-line page draws the profile over stale crossings
    PRIPOJKY_VYKRESLI,   // the connections page does
    REZY_VYKRESLI,       // the profile page does
    KRIZENI_GENERUJ,     // "Generuj křížení..."
    REGENERACE,          // the data regeneration repairs a route of one point away
    SLOUCENI,            // a merge with the regeneration and the crossings after a load
    IMPORT,              // a *.cut file imported
    NOVY,                // "Nový..."
    OTEVRIT,             // "Otevřít" of the saved project
    VYMAZAT_TRASU,       // the main dialog's "Vymazat" on a route
    VYMAZAT_SIT,         // ... on the network
    TRASY_VYMAZ,         // the routes page's "Vymaž" of a break point with its connection
    PRIKAZ_TEREN_VYMAZ,  // the terrains page's "Vymaž" of a user terrain point
    PRIKAZ_PRIDANE_VYMAZ, // its "Vymazat přidané terénní body"
    CHRANICKA_VYMAZ,     // the casings page's "Vymaž"
    USEK_VYMAZ,          // the existing-networks page's deletion of a segment
};

const char* const kNazvyPrikazu[] = {"niveleta_vykreslit", "pripojky_vykresli_rez", "rezy_vykreslit",
                                     "krizeni_generuj",    "regenerace",            "slouceni",
                                     "import",             "novy",                  "otevrit",
                                     "vymazat_trasu",      "vymazat_sit",           "trasy_vymaz",
                                     "teren_vymaz",        "pridane_vymaz",         "chranicka_vymaz",
                                     "usek_vymaz"};

class DeletingCommandsTest : public RowsGoWithTheirObjectsTest, public ::testing::WithParamInterface<int> {
protected:
    DeletingCommandsTest()
    {
        b = trasa(kan, L"Stoka B", {{0, 50}, {40, 50}});
        x = trasa(kan, L"X", {{20, -10}, {20, 10}});
        for (CVyxTrasa* t : {b, x})
            for (CVyxLomBod* l : t->GetLomy()) {
                l->NastavUlozeneVysky(248.0, NEZADANO);
                teren(l, 252.0, 252.2);
            }
        pripojkaSKrizenim();
        chranicka = a->VytvorChranicku(lom(a, 2), lom(a, 3));
        // A user's terrain point at 10 on the first section.
        CVyxTerBod* uzivatelsky = nullptr;
        lom(a, 0)->GetVlastniUsek()->PridejTerBod({10, 0}, uzivatelsky, TYP_BODU_UZIVATEL, true);
        bodUzivatele = uzivatelsky;
        // An existing network crossing A at 60 (on a break point's section 40-80).
        plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        usek = new CVyxXUsek(plyn, {60, -10}, {60, 10});
        plyn->VlozUsek(usek);
        usek->GetZacatek()->SetVyska(248.8);
        usek->GetKonec()->SetVyska(248.8);
        projekt().GenerujKrizeni(true);
        umistiRez(*a);
        projekt().ClearModified(0xFFFFFFFF);
        g_pSettings->Glob_prepinace |= PREP_VSECHNY_BODY;
    }

    // Every page filled from the network and its rows of the crossing point, the user's
    // terrain point and the connection chosen; the existing-networks page on the gas main.
    void naplnVse(CVxcDlgMain& d)
    {
        klikniVeStromu(d, kan);
        for (int i = 0; i < POCET_STRANEK_RADKU; ++i) {
            if (i == 7)
                continue;
            zalozka(d, i);
            auto* t = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(i));
            if (!t)
                continue;
            for (const CVyxObj* o : {static_cast<const CVyxObj*>(lom(p, 1)), static_cast<const CVyxObj*>(bodUzivatele),
                                     static_cast<const CVyxObj*>(bodKrizeni()),
                                     static_cast<const CVyxObj*>(bodKrizeni(p))})
                if (o && t->StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o)))
                    klikniNaRadek(*t, o);
        }
        zalozka(d, 9);
        auto& chranicky = static_cast<CVxcDlgChr&>(*d.Zalozky()->GetPage(9));
        klikniNaRadek(chranicky, lom(a, 2));
        klikniVSeznamu(chranicky.Seznam(), chranicky.SeznamCtrl(), chranicka);
        zalozka(d, 7);
        klikniVeStromu(d, plyn);
        zalozka(d, 0);
        klikniVeStromu(d, kan);
    }

    CVyxTrasa* b = nullptr;
    CVyxTrasa* x = nullptr;
    CVyxChranicka* chranicka = nullptr;
    CVyxTerBod* bodUzivatele = nullptr;
    CVyxXSit* plyn = nullptr;
    CVyxXUsek* usek = nullptr;
};

} // namespace

TEST_P(DeletingCommandsTest, NoRowOutlivesItsObject)
{
    const int co = GetParam();
    const fs::path ulozeny = os::joinPath(slozka, L"Uložený projekt.vxc");
    if (co == OTEVRIT || co == SLOUCENI) {
        const std::wstring nazev = projekt().GetNazev();
        projekt().SetName(L"Uložený projekt");
        ASSERT_TRUE(projekt().SaveToFile(false));
        projekt().SetName(nazev);
        ASSERT_TRUE(fs::exists(ulozeny));
        projekt().ClearModified(0xFFFFFFFF);
    }
    if (co == REGENERACE) {
        auto* jeden = new CVyxTrasa(kan, L"Stoka C", L"Š");
        kan->PridejTrasu(jeden);
        jeden->PridejLom({100, 100});
        projekt().ClearModified(0xFFFFFFFF);
        dialogy[VxcDlgRegenerace::IDD] = [](ui::Dialog& dlg) { klikni(dlg, ui::IdOk); };
    }
    const bool zastarale = co == NIVELETA_VYKRESLI || co == PRIPOJKY_VYKRESLI || co == REZY_VYKRESLI;
    if (zastarale) {
        lom(x, 0)->ProvedPosun({25, -10});
        lom(x, 1)->ProvedPosun({25, 10});
        lom(y, 0)->ProvedPosun({30, -12});
        lom(y, 1)->ProvedPosun({50, -12});
        ASSERT_TRUE(projekt().GetZmeny() & ZMENA_KRIZENI);
    }
    if (co == SLOUCENI)
        g_pSettings->Glob_prepinace |= PREP_KRIZENI_PO_NACTENI | PREP_REGENEROVAT_PO_NACTENI;
    spustVC([&](CVxcDlgMain& d) {
        naplnVse(d);
        HlidacRadku hlidac(d);
        CVyxTerBod* krizeni = bodKrizeni();
        ASSERT_NE(krizeni, nullptr);
        switch (co) {
        case NIVELETA_VYKRESLI:
        case PRIPOJKY_VYKRESLI: {
            const int i = co == NIVELETA_VYKRESLI ? 2 : 4;
            zalozka(d, i);
            auto& s = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(i));
            klikniNaRadek(s, co == NIVELETA_VYKRESLI ? krizeni : bodKrizeni(p));
            klikni(s, co == NIVELETA_VYKRESLI ? int(CVxcDlgNiv::IDC_VYKRESLI) : int(CVxcDlgPrip::IDC_VYKRESLI_REZ));
            ASSERT_TRUE((co == NIVELETA_VYKRESLI ? a : static_cast<CVyxTrasa*>(p))->IsRezVykreslen());
            break;
        }
        case REZY_VYKRESLI: {
            klikniVeStromu(d, a);
            zalozka(d, 3);
            klikni(*d.Zalozky()->GetPage(3), CVxcDlgRez::IDC_VYKRESLI);
            ASSERT_TRUE(a->IsRezVykreslen());
            break;
        }
        case KRIZENI_GENERUJ: {
            zalozka(d, 6);
            klikni(*d.Zalozky()->GetPage(6), CVxcDlgXis::IDC_GENERUJ);
            break;
        }
        case REGENERACE:
            klikni(d, CVxcDlgMain::IDC_REGENERUJ);
            EXPECT_EQ(kan->NajdiPotomka(L"Stoka C"), nullptr) << "the route of one point went";
            break;
        case SLOUCENI:
            prompter.chooseFile(ulozeny);
            klikni(d, CVxcDlgMain::IDC_SLUC);
            break;
        case IMPORT:
            prompter.chooseFile(os::pathFromUtf8(VX_SOURCE_DIR + "/tests/cut/ordevo/projekt.cut"));
            klikni(d, CVxcDlgMain::IDC_IMPORT);
            break;
        case NOVY:
            klikni(d, CVxcDlgMain::IDC_NOVY);
            ASSERT_TRUE(projekt().GetPotomci().empty());
            break;
        case OTEVRIT:
            prompter.chooseFile(ulozeny);
            klikni(d, CVxcDlgMain::IDC_OTEVRI);
            ASSERT_FALSE(projekt().GetPotomci().empty());
            break;
        case VYMAZAT_TRASU:
        case VYMAZAT_SIT:
            klikniVeStromu(d, co == VYMAZAT_TRASU ? static_cast<CVyxObj*>(a) : static_cast<CVyxObj*>(kan));
            prompter.answer(ui::IdYes, false, co == VYMAZAT_TRASU ? L"Opravdu smazat celou trasu" : L"");
            klikni(d, CVxcDlgMain::IDC_VYMAZ);
            break;
        case TRASY_VYMAZ: {
            auto& trasy = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(0));
            klikniNaRadek(trasy, lom(a, 1));
            vstup().point(40, 0.1).cancel();
            prompter.answer(ui::IdYes, false, L"napojené přípojky");
            klikni(trasy, CVxcDlgTrs::IDC_VYMAZ);
            ASSERT_EQ(a->GetLomy().size(), 3u);
            break;
        }
        case PRIKAZ_TEREN_VYMAZ:
        case PRIKAZ_PRIDANE_VYMAZ: {
            zalozka(d, 1);
            auto& tereny = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(1));
            if (co == PRIKAZ_TEREN_VYMAZ) {
                klikniNaRadek(tereny, bodUzivatele);
                klikni(tereny, CVxcDlgTer::IDC_VYMAZ);
            } else {
                prompter.answer(2, false, L"Opravdu vymazat všechny uživatelsky přidané body pro aktuální trasu");
                menuBunky(tereny, a, 0, CVxcDlgTer::ID_VYMAZ_BODY_UZIVATELE);
            }
            for (CVyxTerBod* t : lom(a, 0)->GetVlastniUsek()->GetBody())
                EXPECT_NE(t->GetPoloha().x, 10.0) << "the user's point went";
            break;
        }
        case CHRANICKA_VYMAZ: {
            zalozka(d, 9);
            auto& chranicky = static_cast<CVxcDlgChr&>(*d.Zalozky()->GetPage(9));
            klikniNaRadek(chranicky, lom(a, 2));
            klikniVSeznamu(chranicky.Seznam(), chranicky.SeznamCtrl(), chranicka);
            ASSERT_EQ(chranicky.VybranaChranicka(), chranicka);
            klikni(chranicky, CVxcDlgChr::IDC_VYMAZ);
            EXPECT_TRUE(a->GetChranicky().empty());
            break;
        }
        case USEK_VYMAZ: {
            zalozka(d, 7);
            klikniVeStromu(d, plyn);
            auto& stavajici = static_cast<CVxcDlgXisEx&>(*d.Zalozky()->GetPage(7));
            QTreeWidget* useky = stavajici.Useky();
            ASSERT_EQ(useky->topLevelItemCount(), 1);
            QTest::mouseClick(useky->viewport(), Qt::LeftButton, Qt::NoModifier,
                              useky->visualItemRect(useky->topLevelItem(0)).center());
            klikni(stavajici, CVxcDlgXisEx::IDC_VYMAZ);
            EXPECT_TRUE(plyn->GetUseky().empty());
            zalozka(d, 0);
            break;
        }
        default:
            FAIL();
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        QCoreApplication::processEvents();
        EXPECT_GT(hlidac.Zaniklych(), 0u) << "the command deleted something";
        EXPECT_TRUE(hlidac.Nalezy().empty()) << hlidac.Text();
        pouzijVse(d);
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    });
    g_pSettings->Glob_prepinace &= ~(PREP_KRIZENI_PO_NACTENI | PREP_REGENEROVAT_PO_NACTENI);
}

INSTANTIATE_TEST_SUITE_P(Prikazy, DeletingCommandsTest,
                         ::testing::Range(int(NIVELETA_VYKRESLI), int(USEK_VYMAZ) + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kNazvyPrikazu[i.param]); });
