// The crossings page in the main dialog that VC opens, driven as a person drives it: its
// tab clicked, a network chosen in the project tree, "Generuj křížení..." clicked, cells
// of the tree-list clicked, typed into and double-clicked; afterwards the model (crossing
// records, levels), what the rows show and how they are coloured.
#include "StrankyFixture.h"

#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "SnimekDialogu.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <functional>

using namespace hlavnitest;
using namespace treelist;
using X = CVxcDlgXis;

namespace {

constexpr int kZalozkaXis = 6;

class CrossingsPageTest : public StrankyTest {
protected:
    // A sewer crossed by a water main at station 30 and by an existing gas line at 45.
    CrossingsPageTest()
    {
        kan = sit(L"Kanalizace");
        stoka = trasa(kan, L"Stoka A", {{0, 0}, {60, 0}, {60, 40}});
        vod = sit(L"Vodovod", SIT_VODA);
        rad = trasa(vod, L"Řad V1", {{30, -20}, {30, 20}});
        lom(stoka, 0)->NastavNiveletu(250.00, false, false, true);
        lom(stoka, 1)->NastavNiveletu(249.40, false, false, true);
        lom(stoka, 2)->NastavNiveletu(249.00, false, false, true);
        for (CVyxLomBod* l : rad->GetLomy())
            l->NastavNiveletu(251.00, false, false, true);
        for (CVyxLomBod* l : stoka->GetLomy()) {
            l->NastavTeren(0, 252.00, 4);
            l->NastavTeren(1, 252.50, 4);
        }
        plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        xusek = new CVyxXUsek(plyn, {45, -10}, {45, 10});
        plyn->VlozUsek(xusek);
        xusek->GetZacatek()->SetVyska(248.80);
        xusek->GetKonec()->SetVyska(248.80);
        projekt().ClearModified(0xFFFFFFFF);
    }

    static X& stranka(CVxcDlgMain& d) { return *static_cast<X*>(d.Zalozky()->GetPage(kZalozkaXis)); }
    // The crossings tab clicked, then the object in the project tree.
    X& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(kZalozkaXis).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(z->GetCurSel(), kZalozkaXis);
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    // The terrain point of the route's section that carries the crossing at x.
    CVyxTerBod* bodKrizeni(CVyxTrasa* t, double x)
    {
        for (CVyxLomBod* l : t->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek())
                for (CVyxTerBod* b : u->GetBody())
                    if (b->GetXis() && std::fabs(b->GetPoloha().x - x) < 1e-6)
                        return b;
        return nullptr;
    }
    static unsigned radek(const X& s, const void* objekt)
    {
        return s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt));
    }
    static uint32_t barvaTextu(const X& s, unsigned polozka, int sloupec)
    {
        return static_cast<uint32_t>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, polozka, sloupec));
    }
    static uint32_t barvaPozadi(const X& s, unsigned polozka, int sloupec)
    {
        return static_cast<uint32_t>(s.StromCtrl().SendMessage(TLM_GETBKCOLOR, polozka, sloupec));
    }
    // The point of a cell where a person clicks it.
    static QPoint bodBunky(const X& s, unsigned polozka, int sloupec)
    {
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(polozka));
        QCoreApplication::processEvents();
        Rect r;
        r.left = static_cast<int>(polozka);
        EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        int levy = 0;
        for (int i = 0; i < sloupec; ++i)
            levy += s.StromCtrl().GetColumnWidth(i);
        const int x = sloupec == 0 ? r.left + 3 : levy + s.StromCtrl().GetColumnWidth(sloupec) / 2;
        return QPoint(x, (r.top + r.bottom) / 2);
    }
    // Two clicks on a cell: the first chooses it, the second opens its edit where it has one.
    static QLineEdit* otevriBunku(X& s, unsigned polozka, int sloupec)
    {
        const QPoint bod = bodBunky(s, polozka, sloupec);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* edit = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        return edit && edit->isVisible() ? edit : nullptr;
    }

    CVyxSit* kan = nullptr;
    CVyxSit* vod = nullptr;
    CVyxTrasa* stoka = nullptr;
    CVyxTrasa* rad = nullptr;
    CVyxXSit* plyn = nullptr;
    CVyxXUsek* xusek = nullptr;
};

} // namespace

TEST_F(CrossingsPageTest, GeneratingListsTheCrossingsWithBothPipes)
{
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        EXPECT_EQ(obrys(s), L"Kanalizace + *\n  Stoka A +\n    Š0\n    Š1\n    Š2\n");
        klikni(s, X::IDC_GENERUJ);
        CVyxTerBod* v30 = bodKrizeni(stoka, 30);
        CVyxTerBod* v45 = bodKrizeni(stoka, 45);
        ASSERT_NE(v30, nullptr);
        ASSERT_NE(v45, nullptr);
        // The crossing points below the break point of their section, expanded by hand.
        const unsigned r30 = radek(s, v30);
        const unsigned r45 = radek(s, v45);
        ASSERT_NE(r30, 0u);
        ASSERT_NE(r45, 0u);
        EXPECT_EQ(s.StromCtrl().GetParentItem(r30), radek(s, lom(stoka, 0)));
        s.StromCtrl().Expand(r30, TVE_EXPAND);
        s.StromCtrl().Expand(r45, TVE_EXPAND);
        // The point's own cells: station, terrains, its level, its section's size.
        EXPECT_EQ(textBunky(s, r30, X::SL_STANICENI), L"30.00");
        EXPECT_EQ(textBunky(s, r30, X::SL_PT), L"252.00");
        EXPECT_EQ(textBunky(s, r30, X::SL_UT), L"252.50");
        EXPECT_EQ(textBunky(s, r30, X::SL_NIVELETA), L"249.70");
        EXPECT_EQ(textBunky(s, r30, X::SL_KRIZENI), L"");
        EXPECT_EQ(barvaPozadi(s, r30, 0), X::POZADI_BODU_KRIZENI);
        // One crossing row each: the water main's point and the gas line's segment.
        const unsigned k30 = s.StromCtrl().GetChildItem(r30);
        const unsigned k45 = s.StromCtrl().GetChildItem(r45);
        ASSERT_NE(k30, 0u);
        ASSERT_NE(k45, 0u);
        EXPECT_EQ(s.StromCtrl().GetNextSiblingItem(k30), 0u);
        EXPECT_EQ(textBunky(s, k30, 0), L"");
        EXPECT_EQ(textBunky(s, k30, X::SL_KRIZENI), L"Řad V1");
        EXPECT_EQ(textBunky(s, k30, X::SL_NIVELETA), L"251.00");
        EXPECT_EQ(textBunky(s, k30, X::SL_STANICENI), L"");
        EXPECT_EQ(textBunky(s, k45, X::SL_KRIZENI), L"Plynovod STL");
        EXPECT_EQ(textBunky(s, k45, X::SL_NIVELETA), L"248.80");
        EXPECT_EQ(barvaPozadi(s, k30, 0), X::POZADI_NAVRHOVANE);
        EXPECT_EQ(barvaPozadi(s, k45, 0), X::POZADI_STAVAJICI);
        // The water main's route lists the crossing from its side.
        EXPECT_NE(bodKrizeni(rad, 30), nullptr);
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, ClearanceColoursTheCrossingRow)
{
    projekt().GenerujKrizeni(true);
    CVyxTerBod* v30 = bodKrizeni(stoka, 30);
    ASSERT_NE(v30, nullptr);
    const double L = v30->GetNiveleta(true);
    const double D = v30->GetVnejsiPrumer();
    CVyxXisNew* vodovod = nullptr;
    for (CVyxXis* x : static_cast<CVyxXis*>(v30->GetXis())->GetKrizeni())
        vodovod = dynamic_cast<CVyxXisNew*>(x);
    ASSERT_NE(vodovod, nullptr);
    const double dx = vodovod->GetVnejsiPrumer();
    struct Pripad {
        const char* co;
        double H;     // the water main's level at the crossing
        uint32_t barva;
    } pripady[] = {
        {"above, 5 cm of clearance", L + D + 0.05, X::TEXT_KOLIZE},
        {"above, 15 cm of clearance", L + D + 0.15, X::TEXT_NORMALNI},
        {"below, 5 cm of clearance", L - dx - 0.05, X::TEXT_KOLIZE},
        {"below, 15 cm of clearance", L - dx - 0.15, X::TEXT_NORMALNI},
        {"at the same level", L, X::TEXT_KOLIZE},
    };
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        const unsigned r30 = radek(s, v30);
        ASSERT_NE(r30, 0u);
        const unsigned k30 = s.StromCtrl().GetChildItem(r30);
        for (const Pripad& c : pripady) {
            SCOPED_TRACE(c.co);
            for (CVyxLomBod* l : rad->GetLomy())
                l->NastavNiveletu(c.H, false, false, true);
            // Decided as the level cell is painted; every column of the row alike.
            EXPECT_FALSE(textBunky(s, k30, X::SL_NIVELETA).empty());
            for (int sloupec : {0, int(X::SL_NIVELETA), int(X::SL_KRIZENI), int(X::SL_POPIS)})
                EXPECT_EQ(barvaTextu(s, k30, sloupec), c.barva) << sloupec;
        }
        // No level at the crossing: an empty cell, the colour kept from before.
        for (CVyxLomBod* l : rad->GetLomy())
            l->NastavNiveletu(NEZADANO, false, false, true);
        EXPECT_EQ(textBunky(s, k30, X::SL_NIVELETA), L"");
        EXPECT_EQ(barvaTextu(s, k30, X::SL_NIVELETA), X::TEXT_KOLIZE);
        zavri(d);
    });
}

// A clearance of exactly 0.100 m is 0.1 m or less, whatever binary noise the levels in
// metres carry; 0.101 m is more. Inverts of the sewer from 249.700 to 249.811 m, the water
// main above and below it.
TEST_F(CrossingsPageTest, AClearanceOfExactlyTenCentimetresIsACollision)
{
    projekt().GenerujKrizeni(true);
    CVyxTerBod* v30 = bodKrizeni(stoka, 30);
    ASSERT_NE(v30, nullptr);
    CVyxXisNew* vodovod = nullptr;
    for (CVyxXis* x : static_cast<CVyxXis*>(v30->GetXis())->GetKrizeni())
        vodovod = dynamic_cast<CVyxXisNew*>(x);
    ASSERT_NE(vodovod, nullptr);
    const double D = v30->GetVnejsiPrumer();
    const double dx = vodovod->GetVnejsiPrumer();
    auto naMm = [](double m) { return std::round(m * 1000.0) / 1000.0; };
    struct Pripad {
        const char* co;
        double odstup;      // the clearance, metres
        bool nad;           // the water main above the sewer
        uint32_t barva;
    };
    const Pripad pripady[] = {
        {"above, exactly 0.100 m", 0.100, true, X::TEXT_KOLIZE},
        {"below, exactly 0.100 m", 0.100, false, X::TEXT_KOLIZE},
        {"above, 0.101 m", 0.101, true, X::TEXT_NORMALNI},
        {"below, 0.101 m", 0.101, false, X::TEXT_NORMALNI},
    };
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        const unsigned r30 = radek(s, v30);
        ASSERT_NE(r30, 0u);
        const unsigned k30 = s.StromCtrl().GetChildItem(r30);
        ASSERT_NE(k30, 0u);
        for (int i = 0; i < 12; ++i) {
            const double L = naMm(249.700 + 0.011 * i);
            lom(stoka, 0)->NastavNiveletu(L, false, false, true);
            lom(stoka, 1)->NastavNiveletu(L, false, false, true);
            ASSERT_EQ(naMm(v30->GetNiveleta(true)), L);
            for (const Pripad& c : pripady) {
                SCOPED_TRACE(testing::Message() << c.co << ", invert " << L);
                const double H = c.nad ? naMm(L + D + c.odstup) : naMm(L - dx - c.odstup);
                for (CVyxLomBod* l : rad->GetLomy())
                    l->NastavNiveletu(H, false, false, true);
                EXPECT_FALSE(textBunky(s, k30, X::SL_NIVELETA).empty());
                EXPECT_EQ(barvaTextu(s, k30, X::SL_NIVELETA), c.barva);
            }
        }
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, InterpolatedTerrainIsGrey)
{
    projekt().GenerujKrizeni(true);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        // The break points' heights were typed; the crossing point's are interpolated.
        const unsigned lomovy = radek(s, lom(stoka, 1));
        const unsigned krizeni = radek(s, bodKrizeni(stoka, 30));
        for (unsigned p : {lomovy, krizeni}) {
            textBunky(s, p, X::SL_PT);
            textBunky(s, p, X::SL_UT);
        }
        EXPECT_EQ(barvaTextu(s, lomovy, X::SL_PT), X::TEXT_NORMALNI);
        EXPECT_EQ(barvaTextu(s, krizeni, X::SL_PT), X::TEXT_INTERPOLOVANY);
        EXPECT_EQ(barvaTextu(s, krizeni, X::SL_UT), X::TEXT_INTERPOLOVANY);
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, RegeneratingDropsCrossingsThatNoLongerExist)
{
    projekt().GenerujKrizeni(true);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        CVyxTerBod* v30 = bodKrizeni(stoka, 30);
        ASSERT_NE(radek(s, v30), 0u);
        // The crossing point's row selected: it is the project's current object.
        klikniNaRadek(s, v30);
        EXPECT_EQ(projekt().GetVybranyObjekt(), v30);
        // The water main moved away and the gas line gone: no crossing is left.
        for (CVyxLomBod* l : rad->GetLomy())
            l->SetPoloha(l->GetPoloha() + cad::Vector2d(100, 0));
        plyn->SmazUsek(xusek);
        klikni(s, X::IDC_GENERUJ);
        EXPECT_EQ(bodKrizeni(stoka, 30), nullptr);
        EXPECT_EQ(bodKrizeni(stoka, 45), nullptr);
        // No crossing row is left; the break point that held them is selected.
        for (CVyxLomBod* l : stoka->GetLomy())
            EXPECT_EQ(s.StromCtrl().GetChildItem(radek(s, l)), 0u);
        EXPECT_EQ(s.VybranyObjekt(), lom(stoka, 0));
        // The current object went with its point: the break point of its section took over.
        EXPECT_EQ(projekt().GetVybranyObjekt(), lom(stoka, 0));
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, TypingTheLevelOfABreakPoint)
{
    projekt().GenerujKrizeni(true);
    // Levels shown and typed relative to the pipe's top: the cell still takes the invert.
    kan->SetTypNivelety(0);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        const unsigned p = radek(s, lom(stoka, 1));
        QLineEdit* edit = otevriBunku(s, p, X::SL_NIVELETA);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "98.7");
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(lom(stoka, 1)->GetNiveleta(true), 98.7);
        EXPECT_EQ(textBunky(s, radek(s, lom(stoka, 1)), X::SL_NIVELETA), L"98.70");
        EXPECT_TRUE(projekt().IsModified());
        // The crossing point's and the crossing's cells open no edit.
        CVyxTerBod* v30 = bodKrizeni(stoka, 30);
        const unsigned r30 = radek(s, v30);
        s.StromCtrl().Expand(r30, TVE_EXPAND);
        for (unsigned zamceny : {r30, s.StromCtrl().GetChildItem(r30)})
            EXPECT_EQ(otevriBunku(s, zamceny, X::SL_NIVELETA), nullptr);
        // The crossing point lies on the new grade line, halfway.
        EXPECT_NEAR(v30->GetNiveleta(true), (250.00 + 98.7) / 2, 1e-9);
        zavri(d);
    });
}

// A level typed into the cell and not confirmed counts when the main dialog is closed with
// its close box: the point takes it and closing asks about the change.
TEST_F(CrossingsPageTest, ALevelTypedIntoACellCountsWhenTheDialogIsClosed)
{
    projekt().GenerujKrizeni(true);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        QLineEdit* edit = otevriBunku(s, radek(s, lom(stoka, 1)), X::SL_NIVELETA);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "98.7");
        prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
        d.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_DOUBLE_EQ(lom(stoka, 1)->GetNiveleta(true), 98.7);
}

// The other ways out of a break point's level cell: the shown value again (nothing
// changes), Esc, an empty text (the level cleared), and a click on another row while the
// cell is open (the typed level goes to the point whose cell it was).
TEST_F(CrossingsPageTest, LeavingTheLevelCellOfABreakPoint)
{
    projekt().GenerujKrizeni(true);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        auto napis = [&](CVyxLomBod* bod, const char* text, Qt::Key klavesa) {
            QLineEdit* edit = otevriBunku(s, radek(s, bod), X::SL_NIVELETA);
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return;
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            if (klavesa != Qt::Key_unknown)
                QTest::keyClick(edit, klavesa);
            QCoreApplication::processEvents();
        };
        napis(lom(stoka, 2), "249.00", Qt::Key_Return);
        EXPECT_DOUBLE_EQ(lom(stoka, 2)->GetNiveleta(true), 249.00);
        EXPECT_FALSE(projekt().IsModified());
        napis(lom(stoka, 2), "200", Qt::Key_Escape);
        EXPECT_DOUBLE_EQ(lom(stoka, 2)->GetNiveleta(true), 249.00);
        EXPECT_FALSE(projekt().IsModified());
        napis(lom(stoka, 2), "", Qt::Key_Return);
        EXPECT_FALSE(lom(stoka, 2)->HasNiveleta());
        EXPECT_EQ(textBunky(s, radek(s, lom(stoka, 2)), X::SL_NIVELETA), L"");
        EXPECT_TRUE(projekt().IsModified());
        // Typed into the last point's cell, then the first point's row clicked.
        napis(lom(stoka, 2), "248.5", Qt::Key_unknown);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          bodBunky(s, radek(s, lom(stoka, 0)), X::SL_STANICENI));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(lom(stoka, 2)->GetNiveleta(true), 248.5);
        EXPECT_DOUBLE_EQ(lom(stoka, 0)->GetNiveleta(true), 250.00);
        // Another tab clicked with the cell open: the typed level is the point's, and the
        // page comes back whole.
        napis(lom(stoka, 1), "249.1", Qt::Key_unknown);
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(0).center());
        QCoreApplication::processEvents();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(kZalozkaXis).center());
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(lom(stoka, 1)->GetNiveleta(true), 249.1);
        EXPECT_EQ(textBunky(s, radek(s, lom(stoka, 1)), X::SL_NIVELETA), L"249.10");
        zavri(d);
    });
}

// The existing segment that a crossing row shows is deleted on the existing-networks page:
// back on this page the crossing point shows no row of it, and painting reads nothing gone.
TEST_F(CrossingsPageTest, ASegmentDeletedOnTheExistingNetworksPageLeavesNoRow)
{
    projekt().GenerujKrizeni(true);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        CVyxTerBod* v45 = bodKrizeni(stoka, 45);
        ASSERT_NE(v45, nullptr);
        s.StromCtrl().Expand(radek(s, v45), TVE_EXPAND);
        ASSERT_NE(s.StromCtrl().GetChildItem(radek(s, v45)), 0u);
        // The existing-networks tab, the gas line, its segment deleted.
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(7).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, plyn);
        QCoreApplication::processEvents();
        auto& e = *static_cast<CVxcDlgXisEx*>(z->GetPage(7));
        e.Useky()->setCurrentItem(e.Useky()->topLevelItem(0));
        QCoreApplication::processEvents();
        klikni(e, CVxcDlgXisEx::IDC_VYMAZ);
        EXPECT_TRUE(plyn->GetUseky().empty());
        // Back on this page with the sewer.
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(kZalozkaXis).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, kan);
        QCoreApplication::processEvents();
        EXPECT_EQ(obrys(s).find(L"Plynovod"), std::wstring::npos);
        // Every row expanded: the water main's crossing is listed, none of the gas line.
        const CTreeListCtrl& strom = s.StromCtrl();
        int krizeni = 0;
        std::function<void(unsigned)> projdi = [&](unsigned p) {
            for (; p != 0; p = strom.GetNextSiblingItem(p)) {
                strom.Expand(p, TVE_EXPAND);
                const std::wstring nazev = textBunky(s, p, X::SL_KRIZENI);
                EXPECT_NE(nazev, L"Plynovod STL");
                krizeni += nazev.empty() ? 0 : 1;
                projdi(strom.GetChildItem(p));
            }
        };
        projdi(strom.GetRootItem());
        EXPECT_GT(krizeni, 0);
        s.Strom()->Viewport()->repaint();
        zavri(d);
    });
}

// A crossing row selected (a designed route's, an existing segment's) and "Generuj
// křížení..." clicked: the records of designed points go and come back, the segment's stays.
// No box comes up, the page lists the crossings again with a row selected that is alive, and
// the gas line's row, its segment's levels gone meanwhile (no node heights, no depth), shows
// an empty level.
TEST_F(CrossingsPageTest, RegeneratingWithACrossingRowSelected)
{
    projekt().GenerujKrizeni(true);
    struct Pripad {
        const char* co;
        double x;       // the crossing point
    } pripady[] = {{"the water main's crossing", 30}, {"the gas line's crossing", 45}};
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.co);
            CVyxTerBod* bod = bodKrizeni(stoka, p.x);
            ASSERT_NE(bod, nullptr);
            const unsigned r = radek(s, bod);
            ASSERT_NE(r, 0u);
            s.StromCtrl().Expand(r, TVE_EXPAND);
            QCoreApplication::processEvents();
            const unsigned k = s.StromCtrl().GetChildItem(r);
            ASSERT_NE(k, 0u);
            CVyxObj* krizeni = s.ObjektPolozky(k);
            ASSERT_NE(krizeni, nullptr);
            klikniNaRadek(s, krizeni);
            EXPECT_EQ(projekt().GetVybranyObjekt(), krizeni);
            klikni(s, X::IDC_GENERUJ);
            QCoreApplication::processEvents();
            CVyxTerBod* znovu = bodKrizeni(stoka, p.x);
            ASSERT_NE(znovu, nullptr);
            EXPECT_NE(radek(s, znovu), 0u);
            const CVyxObj* vybrany = s.VybranyObjekt();
            ASSERT_NE(vybrany, nullptr);
            EXPECT_NE(radek(s, vybrany), 0u);
            EXPECT_TRUE(vybrany == projekt().GetVybranyObjekt());
        }
        // The gas line's segment without node heights and depth: regenerated, its crossing
        // shows no level.
        xusek->GetZacatek()->SetVyska(NEZADANO);
        xusek->GetKonec()->SetVyska(NEZADANO);
        xusek->SetHloubka(NEZADANO);
        klikni(s, X::IDC_GENERUJ);
        CVyxTerBod* v45 = bodKrizeni(stoka, 45);
        ASSERT_NE(v45, nullptr);
        s.StromCtrl().Expand(radek(s, v45), TVE_EXPAND);
        const unsigned k45 = s.StromCtrl().GetChildItem(radek(s, v45));
        ASSERT_NE(k45, 0u);
        EXPECT_EQ(textBunky(s, k45, X::SL_KRIZENI), L"Plynovod STL");
        EXPECT_EQ(textBunky(s, k45, X::SL_NIVELETA), L"");
        zavri(d);
    });
}

// A level typed into a break point's cell and "Generuj křížení..." clicked before Enter: the
// point takes the level before the rows go, and the crossing point after it lies on the new
// grade line.
TEST_F(CrossingsPageTest, ALevelTypedThenRegeneratingKeepsTheLevel)
{
    projekt().GenerujKrizeni(true);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        QLineEdit* edit = otevriBunku(s, radek(s, lom(stoka, 1)), X::SL_NIVELETA);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "98.7");
        klikni(s, X::IDC_GENERUJ);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(lom(stoka, 1)->GetNiveleta(true), 98.7);
        EXPECT_TRUE(projekt().IsModified());
        CVyxTerBod* v30 = bodKrizeni(stoka, 30);
        ASSERT_NE(v30, nullptr);
        EXPECT_NEAR(v30->GetNiveleta(true), (250.00 + 98.7) / 2, 1e-9);
        EXPECT_EQ(textBunky(s, radek(s, v30), X::SL_NIVELETA), L"174.35");
        EXPECT_EQ(textBunky(s, radek(s, lom(stoka, 1)), X::SL_NIVELETA), L"98.70");
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, DoubleClickOnADesignedCrossingSelectsItsRoute)
{
    projekt().GenerujKrizeni(true);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        CVyxTerBod* v30 = bodKrizeni(stoka, 30);
        CVyxTerBod* v45 = bodKrizeni(stoka, 45);
        s.StromCtrl().Expand(radek(s, v30), TVE_EXPAND);
        s.StromCtrl().Expand(radek(s, v45), TVE_EXPAND);
        auto dvojklik = [&](unsigned polozka, int sloupec) {
            QTest::mouseDClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bodBunky(s, polozka, sloupec));
            QCoreApplication::processEvents();
        };
        // The "PT" cell, and any cell of a crossing with an existing line: nothing.
        dvojklik(s.StromCtrl().GetChildItem(radek(s, v30)), X::SL_PT);
        dvojklik(s.StromCtrl().GetChildItem(radek(s, v45)), X::SL_KRIZENI);
        EXPECT_EQ(d.Vyber().Aktualni(), kan);
        // Its "Krizeni" cell: the water main becomes the main tree's current object.
        dvojklik(s.StromCtrl().GetChildItem(radek(s, v30)), X::SL_KRIZENI);
        EXPECT_EQ(d.Vyber().Aktualni(), rad);
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, rad));
        zavri(d);
    });
}

TEST_F(CrossingsPageTest, Screenshot)
{
    // A second sewer at the level of the first where they cross: a collision.
    CVyxTrasa* b = trasa(kan, L"Stoka B", {{10, 30}, {10, -30}});
    for (CVyxLomBod* l : b->GetLomy()) {
        l->NastavNiveletu(249.90, false, false, true);
        l->NastavTeren(0, 252.20, 4);
    }
    lom(stoka, 1)->NastavPopis(L"Revizní šachta");
    projekt().GenerujKrizeni(true);
    spustVC([&](CVxcDlgMain& d) {
        X& s = otevri(d, kan);
        d.resize(d.width() + 200, 760);
        QCoreApplication::processEvents();
        s.StromCtrl().Expand(radek(s, bodKrizeni(stoka, 30)), TVE_EXPAND);
        s.StromCtrl().Expand(radek(s, bodKrizeni(stoka, 45)), TVE_EXPAND);
        s.StromCtrl().Expand(radek(s, bodKrizeni(stoka, 10)), TVE_EXPAND);
        s.StromCtrl().Expand(radek(s, bodKrizeni(b, 10)), TVE_EXPAND);
        for (CVyxLomBod* l : {lom(stoka, 0), lom(b, 0)})
            s.StromCtrl().Expand(radek(s, l), TVE_EXPAND);
        klikniNaRadek(s, lom(stoka, 1));
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "krizeni.png");
        zavri(d);
    });
}
