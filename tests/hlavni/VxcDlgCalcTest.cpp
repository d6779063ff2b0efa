// The calculations page in the main dialog that VC opens: its tab stays grey and a click
// does not choose it; shown as the tab control shows a page, it lists the networks, routes
// and break points chosen in the project tree with the terrain points where connections
// join, each with the figures of its section; rows are clicked as a person clicks them.
#include "StrankyFixture.h"

#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgCalc.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "SnimekDialogu.h"

#include <QApplication>
#include <QMenu>

#include "os/Text.h"

#include <cstdio>
#include <map>

using namespace hlavnitest;
using namespace treelist;
using C = CVxcDlgCalc;

namespace {

constexpr int TAB_VYPOCTU = 11;

class CalculationsPageTest : public StrankyTest {
protected:
    CalculationsPageTest()
    {
        kan = sit(L"Kanalizace");
        kan->SetTypNivelety(NIVELETA_DNO);
        a = trasa(kan, L"Stoka A", {{0, 0}, {40, 0}, {40, 30}});
        b = trasa(kan, L"Stoka B", {{100, 0}, {130, 0}});
        // Stoneware DN 300, Manning's n 0.013.
        CVyxMaterial* m = nullptr;
        if (!projekt().GetMaterialy().NajdiMaterial(L"Kamenina", m)) {
            EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"Kamenina", m));
        }
        SMaterialData data;
        data.m_sNazev = L"Kamenina";
        data.m_iPN = 0;
        data.m_iSDR = 0;
        data.m_iTypPopisu = 0;
        data.m_dDrsnost = 0.013;
        m->NastavZeStruktury(data);
        // Profiles are kept by their index in the table of nominal diameters: 17 is DN 300.
        constexpr int32_t DN300 = 17;
        if (!m->NajdiProfil(DN300))
            m->PridejProfil(DN300);
        m->NajdiProfil(DN300)->NastavRozmery(300.0f, 30.0f);
        a->NastavMaterialUseku(lom(a, 0), lom(a, 2), m);
        a->NastavDimenziUseku(lom(a, 0), lom(a, 2), DN300);
        const double dno[] = {250.00, 249.60, 249.45};
        const double ut[] = {253.10, 252.80, 252.50};
        for (std::size_t i = 0; i < 3; ++i) {
            lom(a, i)->NastavUlozeneVysky(dno[i], NEZADANO);
            lom(a, i)->GetTer()->SetVyska(1, ut[i], TER_UZIVATEL);
        }
        lom(a, 1)->NastavPopis(L"Revizní šachta");
        // Two terrain points on A's first section: one where a connection joins, one bare.
        CVyxTerBod* nalezeny = nullptr;
        a->PrvniLomBod()->GetVlastniUsek()->PridejTerBod(cad::Point2d(10, 0), nalezeny, TYP_BODU_UZIVATEL, false);
        holy = nalezeny;
        a->PrvniLomBod()->GetVlastniUsek()->PridejTerBod(cad::Point2d(25, 0), nalezeny, TYP_BODU_UZIVATEL, false);
        napojeni = nalezeny;
        pr = pripojka(kan, L"Přípojka 1", napojeni, {{25, 0}, {25, 12}});
        projekt().ClearModified(0xFFFFFFFF);
    }

    // The network clicked in the main tree, then the page shown as the tab control shows a
    // page it switches to (its tab cannot be clicked).
    C& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        klikniVeStromu(d, vMainTree);
        d.Zalozky()->PrepniZalozku(TAB_VYPOCTU);
        QCoreApplication::processEvents();
        return *static_cast<C*>(d.Zalozky()->GetPage(TAB_VYPOCTU));
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static std::vector<std::wstring> radek(C& s, const CVyxObj* objekt)
    {
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt));
        EXPECT_NE(p, 0u);
        std::vector<std::wstring> v;
        for (int sloupec = 0; sloupec <= C::POZNAMKA; ++sloupec)
            v.push_back(textBunky(s, p, sloupec));
        return v;
    }
    // The page's context menu on the object's row, opened with the mouse: the entries by
    // command with their enabled state. The entry `vyber` is clicked; with none the menu
    // is closed again.
    static std::map<int, bool> kontextoveMenu(C& s, const CVyxObj* objekt, int vyber = 0)
    {
        klikniNaRadek(s, objekt);
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt));
        Rect r;
        r.left = static_cast<int>(p);
        s.Strom()->Send(TVM_GETITEMRECT, 1, &r);
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        std::map<int, bool> polozky;
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return polozky;
        QAction* zvolena = nullptr;
        for (QAction* akce : popup->actions())
            if (!akce->isSeparator()) {
                polozky[akce->data().toInt()] = akce->isEnabled();
                if (vyber != 0 && akce->data().toInt() == vyber)
                    zvolena = akce;
            }
        if (zvolena)
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(zvolena).center());
        else
            popup->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(vyber == 0 || zvolena) << "no entry " << vyber;
        return polozky;
    }
    static std::wstring f1(double v)
    {
        wchar_t b[32];
        std::swprintf(b, 32, L"%.1f", v);
        return b;
    }

    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
    CVyxTerBod* holy = nullptr;
    CVyxTerBod* napojeni = nullptr;
    CVyxPripojka* pr = nullptr;
};

} // namespace

TEST_F(CalculationsPageTest, ItsTabIsGreyAndAClickDoesNotChooseIt)
{
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabCtrl& z = *d.Zalozky();
        ASSERT_NE(dynamic_cast<C*>(z.GetPage(TAB_VYPOCTU)), nullptr);
        EXPECT_EQ(z.GetPage(TAB_VYPOCTU)->Titulek(), L"Průtoky a výpočty");
        EXPECT_FALSE(z.GetPage(TAB_VYPOCTU)->JePovolena());
        const int predtim = z.GetCurSel();
        QTest::mouseClick(&z, Qt::LeftButton, Qt::NoModifier, z.ObdelnikZalozky(TAB_VYPOCTU).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(z.GetCurSel(), predtim);
        EXPECT_FALSE(z.GetPage(TAB_VYPOCTU)->isVisible());
        zavri(d);
    });
}

TEST_F(CalculationsPageTest, ListsRoutesPointsAndTheTerrainPointsWhereConnectionsJoin)
{
    spustVC([&](CVxcDlgMain& d) {
        C& s = otevri(d, kan);
        ASSERT_TRUE(s.isVisible());
        // The bare terrain point gets no row; the joint does, under the section's start.
        // A terrain point is named by its order in the section: the joint is the second.
        EXPECT_EQ(obrys(s), L"Kanalizace + *\n"
                            L"  Stoka A +\n    Š0\n      1\n    Š1\n    Š2\n"
                            L"  Stoka B +\n    Š0\n    Š1\n"
                            L"  Přípojka 1 +\n    p0\n    p1\n");
        EXPECT_EQ(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(holy)), 0u);
        // The tree column and the nine figures.
        SirkySloupcu sirky;
        ASSERT_EQ(s.GetColumnWidths(sirky), 10);

        // Break points: station, UT, grade level, the slope, DN and capacity of the section
        // they start, description, links.
        const CVyxUsek* prvni = lom(a, 0)->GetVlastniUsek();
        const CVyxUsek* druhy = lom(a, 1)->GetVlastniUsek();
        ASSERT_GT(prvni->GetKapacita(), 50.0);
        EXPECT_EQ(radek(s, lom(a, 0)), (std::vector<std::wstring>{L"Š0", L"0.00", L"253.10", L"250.00", L"-10.0", L"300",
                                                                  L"", f1(prvni->GetKapacita()), L"", L""}));
        EXPECT_EQ(radek(s, lom(a, 1)), (std::vector<std::wstring>{L"Š1", L"40.00", L"252.80", L"249.60", L"-5.0", L"300",
                                                                  L"", f1(druhy->GetKapacita()), L"Revizní šachta", L""}));
        // The last point starts no section: no slope, DN or capacity.
        EXPECT_EQ(radek(s, lom(a, 2)),
                  (std::vector<std::wstring>{L"Š2", L"70.00", L"252.50", L"249.45", L"", L"", L"", L"", L"", L""}));
        // The joint: the level interpolated along its section, the connection among its links.
        const auto r = radek(s, napojeni);
        EXPECT_EQ(r[C::STANICENI], L"25.00");
        EXPECT_EQ(r[C::NIVELETA], L"249.75");
        EXPECT_EQ(r[C::SKLON], L"-10.0");
        EXPECT_EQ(r[C::DN], L"300");
        EXPECT_NE(r[C::POZNAMKA].find(L"Přípojka 1"), std::wstring::npos) << os::toUtf8(r[C::POZNAMKA]);
        // A route without levels: the network's default size, no slope and so no capacity.
        EXPECT_EQ(radek(s, lom(b, 0)),
                  (std::vector<std::wstring>{L"Š0", L"0.00", L"", L"", L"", L"250", L"", L"", L"", L""}));
        // Networks and routes show their names.
        EXPECT_EQ(radek(s, a)[0], L"Stoka A");
        EXPECT_EQ(radek(s, a)[C::STANICENI], L"");
        zavri(d);
    });
}

// In a network whose levels are the pipe's top, the mouth of a connection joined at a
// terrain point shows the level it takes from the joint as the joint's row shows it, in
// that reference, as a mouth joined at a break point does: it showed the invert, a pipe's
// outer diameter below the level of the row above it.
TEST_F(CalculationsPageTest, AMouthAtATerrainPointShowsItsLevelInTheNetworksReference)
{
    kan->SetTypNivelety(NIVELETA_VRCH);
    CVyxPripojka* naLomu = pripojka(kan, L"Přípojka 2", lom(a, 1), {{40, 0}, {52, 0}});
    const double D = napojeni->GetVnejsiPrumer();
    ASSERT_GT(D, 0.3);
    ASSERT_NEAR(napojeni->GetNiveleta(true), 249.75, 1e-9);
    spustVC([&](CVxcDlgMain& d) {
        C& s = otevri(d, kan);
        EXPECT_EQ(radek(s, napojeni)[C::NIVELETA], formatuj(L"%.2f", 249.75 + D));
        EXPECT_EQ(radek(s, lom(pr, 0))[C::NIVELETA], formatuj(L"%.2f", 249.75 + D));
        EXPECT_EQ(radek(s, lom(naLomu, 0))[C::NIVELETA], formatuj(L"%.2f", 249.60 + lom(a, 1)->GetVnejsiPrumer()));
        zavri(d);
    });
}

TEST_F(CalculationsPageTest, AClickedRowBecomesTheCurrentObjectThatTheRoutesPageShows)
{
    spustVC([&](CVxcDlgMain& d) {
        C& s = otevri(d, kan);
        klikniNaRadek(s, napojeni);
        EXPECT_EQ(projekt().GetVybranyObjekt(), napojeni);
        EXPECT_EQ(s.VybranyObjekt(), napojeni);
        klikniNaRadek(s, lom(a, 1));
        EXPECT_EQ(projekt().GetVybranyObjekt(), lom(a, 1));
        // A point's row offers "V situaci..."; the routes page shows the same point selected.
        EXPECT_TRUE(s.control<QWidget>(CVyxTabsTreeDialog::IDC_UKAZ)->isEnabled());
        d.Zalozky()->PrepniZalozku(0);
        QCoreApplication::processEvents();
        auto& trasy = *static_cast<CVxcDlgTrs*>(d.Zalozky()->GetPage(0));
        EXPECT_EQ(trasy.VybranyObjekt(), lom(a, 1));
        zavri(d);
    });
}

TEST_F(CalculationsPageTest, TheContextMenuCollapsesAndExpandsOnlyRowsWithChildren)
{
    spustVC([&](CVxcDlgMain& d) {
        C& s = otevri(d, kan);
        // A point without rows below: both greyed; a route: both offered.
        auto menu = kontextoveMenu(s, lom(a, 2));
        ASSERT_EQ(menu.count(CVyxTabsTreeDialog::ID_SBALIT_VSE), 1u);
        EXPECT_FALSE(menu[CVyxTabsTreeDialog::ID_SBALIT_VSE]);
        EXPECT_FALSE(menu[CVyxTabsTreeDialog::ID_ROZBALIT_VSE]);
        EXPECT_TRUE(menu[CVyxTabsTreeDialog::IDC_UKAZ]);
        menu = kontextoveMenu(s, a);
        EXPECT_TRUE(menu[CVyxTabsTreeDialog::ID_SBALIT_VSE]);
        EXPECT_TRUE(menu[CVyxTabsTreeDialog::ID_ROZBALIT_VSE]);

        // "Sbalit vše" on route A folds it and the later route; the model remembers it, and
        // "Rozbalit vše" opens them again with the point that has a row below it.
        auto rozbalena = [&](const CVyxObj* o) {
            const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
            return (s.StromCtrl().GetItemState(p, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        };
        kontextoveMenu(s, a, CVyxTabsTreeDialog::ID_SBALIT_VSE);
        EXPECT_FALSE(a->IsRozbaleny());
        EXPECT_FALSE(b->IsRozbaleny());
        EXPECT_FALSE(rozbalena(a));
        EXPECT_FALSE(rozbalena(b));
        EXPECT_TRUE(rozbalena(kan)) << "the rows before the clicked one stay";
        kontextoveMenu(s, a, CVyxTabsTreeDialog::ID_ROZBALIT_VSE);
        EXPECT_TRUE(a->IsRozbaleny());
        EXPECT_TRUE(lom(a, 0)->IsRozbaleny());
        EXPECT_TRUE(rozbalena(lom(a, 0)));
        EXPECT_TRUE(rozbalena(b));
        zavri(d);
    });
}

TEST_F(CalculationsPageTest, Screenshot)
{
    spustVC([&](CVxcDlgMain& d) {
        C& s = otevri(d, kan);
        d.resize(std::max(d.width(), 900), 640);
        QCoreApplication::processEvents();
        klikniNaRadek(s, lom(a, 1));
        QCoreApplication::processEvents();
        snimekdialogu::zkontrolujZnaky(s);
        snimekdialogu::uloz(d, "pages", "vypocty.png");
        zavri(d);
    });
}
