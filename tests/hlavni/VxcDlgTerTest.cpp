// The terrains page in the main dialog that VC opens, driven as a person drives it: the tab
// clicked, rows and cells clicked, heights typed, buttons, the split button and the context
// menu used, picks in the drawing scripted; the model afterwards (heights, origins, terrain
// points, print flags) and what the page shows (cells, colours, the preview).
#include "StrankyFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxGenerovani3D.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcDlgHtuZTer.h"
#include "_Dialogs/VxcDlgNovy3DTeren.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTer3d.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListHeader.h"
#include "_Spolecny/Dialogs/VyxObrazky.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/ProgressWindow.h"
#include "SnimekDialogu.h"

#include "os/Paths.h"
#include "ui/Controls.h"
#include "ui/Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace hlavnitest;
using namespace treelist;
using DlgTer = CVxcDlgTer;

namespace {

constexpr Colour kSeda = 200 | (200 << 8) | (200 << 16);
constexpr Colour kModra3D = 135 | (206 << 8) | (250 << 16);

class TerrainsPageTest : public StrankyTest {
protected:
    TerrainsPageTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{0, 0}, {40, 0}, {80, 0}, {120, 0}});
        // PT entered at both ends, the inner points interpolated; UT from a 3D terrain at one.
        lom(a, 0)->NastavTeren(0, 250.0, TER_UZIVATEL);
        lom(a, 3)->NastavTeren(0, 253.0, TER_UZIVATEL);
        lom(a, 1)->NastavTeren(1, 250.5, TER_3D);
        CVyxTerBod* novy = nullptr;
        lom(a, 0)->GetVlastniUsek()->PridejTerBod({20, 0}, novy, TYP_BODU_UZIVATEL, true);
        ter = novy;
        a->InterpolujVsechnyTereny();
        if (g_pSettings)
            g_pSettings->m_ZobrazeneTereny = {0, 1, 2};
        projekt().ClearModified(0xFFFFFFFF);
    }

    // Balloons live on the test clock, which never ends them: those this test showed are
    // closed while its clock lives.
    ~TerrainsPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    static CVxcDlgTer& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgTer*>(d.Zalozky()->GetPage(1)); }

    // The tab clicked, then the network in the main tree.
    CVxcDlgTer& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(1).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        projekt().GetTereny3d().SetZmeneno(false);
        d.close();
    }
    static unsigned radek(CVxcDlgTer& s, const CVyxObj* o)
    {
        return s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
    }
    // A click into a cell, as a person clicks into a column of a row.
    static void klikniNaBunku(CVxcDlgTer& s, const CVyxObj* o, int sloupec)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = radek(s, o);
        ASSERT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // Enter on the cell opens its edit; the text typed and Enter commit it.
    static void napisDoBunky(CVxcDlgTer& s, const CVyxObj* o, int sloupec, const QString& text)
    {
        klikniNaBunku(s, o, sloupec);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << "no edit opened";
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        if (!text.isEmpty())
            vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The entry of the context menu on the object's row, in the cell's column, chosen with
    // the mouse (a sub-menu opened on the way).
    static void menu(CVxcDlgTer& s, const CVyxObj* o, int id, int sloupec = 0)
    {
        klikniNaBunku(s, o, sloupec);
        const unsigned p = radek(s, o);
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
        const QPoint bod((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (int pokus = 0; pokus < 2; ++pokus) {
            for (QAction* akce : popup->actions()) {
                if (akce->data().toInt() == id) {
                    ASSERT_TRUE(akce->isEnabled()) << id;
                    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(akce).center());
                    QCoreApplication::processEvents();
                    return;
                }
            }
            // The entry lies in a sub-menu: the one that holds it is opened.
            QMenu* podmenu = nullptr;
            for (QAction* akce : popup->actions())
                if (akce->menu())
                    for (QAction* a2 : akce->menu()->actions())
                        if (a2->data().toInt() == id) {
                            popup->setActiveAction(akce);
                            akce->menu()->popup(popup->mapToGlobal(popup->actionGeometry(akce).topRight()));
                            podmenu = akce->menu();
                        }
            QCoreApplication::processEvents();
            ASSERT_NE(podmenu, nullptr) << "no entry " << id;
            popup = podmenu;
        }
        ADD_FAILURE() << "no entry " << id;
    }
    // The check box left of the row's text, its break point's row opened first as its
    // button opens it.
    static void klikniNaZaskrtavatko(CVxcDlgTer& s, const CVyxObj* o)
    {
        const unsigned r = radek(s, o);
        ASSERT_NE(r, 0u);
        s.StromCtrl().Expand(s.StromCtrl().GetParentItem(r), TVE_EXPAND);
        QCoreApplication::processEvents();
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(r));
        QCoreApplication::processEvents();
        Rect obdelnik;
        obdelnik.left = static_cast<int>(r);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &obdelnik));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(obdelnik.left - 8, (obdelnik.top + obdelnik.bottom) / 2));
        QCoreApplication::processEvents();
    }
    static QString textTlacitka(CVxcDlgTer& s, int id)
    {
        return qobject_cast<QAbstractButton*>(s.control(id))->text();
    }
    static double vyska(const CVyxBod* b, int v) { return std::round(b->GetVyskaTerenu(v) * 100) / 100; }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTerBod* ter = nullptr;
};

} // namespace

TEST_F(TerrainsPageTest, RowsCellsAndTheColoursOfTheOrigins)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        EXPECT_EQ(obrys(s), L"Kanalizace + *\n"
                            L"  Stoka A +\n    Š0\n      0\n    Š1\n    Š2\n    Š3\n");
        struct Pripad {
            const CVyxObj* bod;
            int sloupec;
            const wchar_t* text;
            Colour barva;
        } pripady[] = {
            {lom(a, 0), 1, L"0.00", 0},      {lom(a, 0), 2, L"250.00", 0},    {lom(a, 1), 2, L"251.00", kSeda},
            {lom(a, 1), 3, L"250.50", kModra3D}, {lom(a, 0), 3, L"", 0},      {ter, 1, L"20.00", 0},
            {ter, 2, L"250.50", kSeda},       {lom(a, 3), 2, L"253.00", 0},
        };
        for (const Pripad& p : pripady) {
            const unsigned r = radek(s, p.bod);
            ASSERT_NE(r, 0u);
            EXPECT_EQ(textBunky(s, r, p.sloupec), p.text) << p.sloupec;
            if (p.sloupec >= 2) {
                EXPECT_EQ(static_cast<Colour>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, r, p.sloupec)), p.barva)
                    << os::toUtf8(p.text);
            }
        }
        // The terrain point carries its print flag as its check box; a break point none.
        EXPECT_EQ(s.StromCtrl().GetItemState(radek(s, ter), TVIS_STATEIMAGEMASK), 0x2000u);
        EXPECT_EQ(s.StromCtrl().GetItemState(radek(s, lom(a, 1)), TVIS_STATEIMAGEMASK), 0u);
        EXPECT_EQ(s.StavHlavicky(), 1);
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, TypedHeightsAreUserHeightsAndReinterpolate)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        napisDoBunky(s, lom(a, 1), 2, QStringLiteral("12"));
        // No added constant in a cell; the low height warns and stays.
        EXPECT_EQ(vyska(lom(a, 1), 0), 12.0);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_UZIVATEL);
        EXPECT_EQ(vyska(ter, 0), 131.0) << "the terrain point between 250 and 12 is interpolated again";
        napisDoBunky(s, lom(a, 1), 2, QStringLiteral("251.2"));
        EXPECT_EQ(vyska(lom(a, 1), 0), 251.2);
        // An emptied cell goes back to interpolation (grey).
        napisDoBunky(s, lom(a, 1), 2, QString());
        EXPECT_EQ(vyska(lom(a, 1), 0), 251.0);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
        EXPECT_EQ(static_cast<Colour>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, radek(s, lom(a, 1)), 2)), kSeda);
        // The note column.
        napisDoBunky(s, lom(a, 2), DlgTer::SLOUPEC_POPIS, QStringLiteral("obrubník"));
        EXPECT_EQ(lom(a, 2)->GetPopis(), L"obrubník");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// A height typed straight onto a cell the arrow keys moved to: the first digit opens the edit
// and is its first digit, so the whole number typed is stored.
TEST_F(TerrainsPageTest, AHeightTypedOntoACellReachedByTheArrowKeysIsStoredWhole)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikniNaBunku(s, lom(a, 1), 2);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Down);
        QCoreApplication::processEvents();
        ASSERT_EQ(radek(s, lom(a, 2)), s.StromCtrl().GetSelectedItem());
        for (const char c : std::string("248.07")) {
            QWidget* kam = QApplication::focusWidget() ? QApplication::focusWidget() : s.Strom()->Viewport();
            QTest::keyClick(kam, c);
            QCoreApplication::processEvents();
        }
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << "no edit opened";
        EXPECT_EQ(e->text(), QStringLiteral("248.07"));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(vyska(lom(a, 2), 0), 248.07);
        EXPECT_EQ(lom(a, 2)->GetPriznakTerenu(0), TER_UZIVATEL);
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, ThePreviewFollowsTheSelectedRow)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        CVyxNahledTer* n = s.Nahled();
        klikniNaRadek(s, kan);
        EXPECT_EQ(s.TrasaNahledu(), nullptr);
        EXPECT_TRUE(n->m_Lomene.empty());
        klikniNaRadek(s, a);
        EXPECT_EQ(s.TrasaNahledu(), a);
        // PT, UT and HTU shown: three lines in ascending layer order; UT has one vertex.
        ASSERT_EQ(n->m_Lomene.size(), 3u);
        EXPECT_EQ(n->m_Lomene[0].barva, ui::rgb(0, 0, 255));
        EXPECT_EQ(n->m_Lomene[1].barva, ui::rgb(0, 135, 0));
        EXPECT_EQ(n->m_Lomene[0].body.size(), 5u) << "four break points and the terrain point";
        EXPECT_EQ(n->m_Lomene[2].body.size(), 0u);
        // Scales: length 120, heights 250..253.
        EXPECT_EQ(n->m_dMin, 250.0);
        EXPECT_EQ(n->m_dMax, 253.0);
        const ui::Point prvni = n->Preved(0, 250);
        EXPECT_EQ(n->m_Lomene[0].body[0].x, prvni.x);
        EXPECT_EQ(n->m_Lomene[0].body[0].y, prvni.y);
        EXPECT_TRUE(n->m_Lomene[0].body[0].svislice);
        // A point of the same route: the marker only, the lines stay.
        klikniNaRadek(s, lom(a, 2));
        EXPECT_EQ(s.OznacenyBod(), lom(a, 2));
        EXPECT_EQ(s.TrasaNahledu(), a);
        // A route without terrain heights: the preview is empty and forgets the route.
        CVyxTrasa* b = trasa(kan, L"Stoka B", {{0, 50}, {30, 50}});
        STabObjekt z{b, 0x14, nullptr, 0};
        ui::send(&s, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&z), POZADAVEK_OBNOV_STRANKU);
        klikniNaRadek(s, b);
        EXPECT_EQ(s.TrasaNahledu(), nullptr);
        EXPECT_TRUE(n->m_Lomene.empty());
        klikniNaRadek(s, lom(b, 1));
        EXPECT_EQ(s.OznacenyBod(), nullptr);
        zavri(d);
    });
}

// The main dialog widened and narrowed: the preview's lines are made again for its new
// size, the route still filling it from end to end, the selected point still marked.
TEST_F(TerrainsPageTest, ThePreviewFollowsAResizedMainDialog)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        CVyxNahledTer* n = s.Nahled();
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.TrasaNahledu(), a);
        ASSERT_FALSE(n->m_Lomene.empty());
        ASSERT_FALSE(n->m_Lomene[0].body.empty());
        EXPECT_EQ(n->m_Lomene[0].body.back().x, n->width() - 5);
        for (int o : {300, -200}) {
            SCOPED_TRACE(o);
            const int pred = n->width();
            d.resize(d.width() + o, d.height() + o / 3);
            QCoreApplication::processEvents();
            ASSERT_NE(n->width(), pred);
            ASSERT_FALSE(n->m_Lomene.empty());
            // PT from the first point at 250.00 to the last one at 253.00 (the maximum).
            EXPECT_EQ(n->m_Lomene[0].body.front().x, 5);
            EXPECT_EQ(n->m_Lomene[0].body.back().x, n->width() - 5);
            const ui::Point konec = n->Preved(120, 253);
            EXPECT_EQ(n->m_Lomene[0].body.back().y, konec.y);
            EXPECT_EQ(s.TrasaNahledu(), a);
            EXPECT_EQ(s.OznacenyBod(), lom(a, 2));
        }
        zavri(d);
    });
}

// "V situaci..." on a route without points: nothing to show, so the dialog stays and waits
// for no Enter in the drawing; on a route with points it hands over until Enter.
TEST_F(TerrainsPageTest, ShowingAnEmptyRouteInThePlanStaysInTheDialog)
{
    CVyxTrasa* prazdna = trasa(kan, L"Stoka P", {});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, prazdna);
        ASSERT_TRUE(s.control(DlgTer::IDC_UKAZ)->isEnabled());
        vstup().enter();
        klikni(s, DlgTer::IDC_UKAZ);
        QCoreApplication::processEvents();
        EXPECT_FALSE(vstup().empty()) << "the drawing asked for Enter";
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(s.VybranyObjekt(), prazdna);
        // A route with points is shown until Enter.
        klikniNaRadek(s, a);
        klikni(s, DlgTer::IDC_UKAZ);
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, TerrainPointsAddedAndDeleted)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        // A network: "Přidej..." is disabled; the route's first section gets a point at 60.
        klikniNaRadek(s, kan);
        EXPECT_FALSE(s.control(DlgTer::IDC_PRIDEJ)->isEnabled());
        klikniNaRadek(s, lom(a, 1));
        vstup().point(60, 0.1).cancel();
        klikni(s, DlgTer::IDC_PRIDEJ);
        CVyxUsek* usek = lom(a, 1)->GetVlastniUsek();
        ASSERT_EQ(usek->GetPocetBodu(), 1u);
        CVyxTerBod* novy = *usek->GetBody().begin();
        EXPECT_EQ(novy->GetTypBodu(), TYP_BODU_UZIVATEL);
        EXPECT_EQ(vyska(novy, 0), 251.5) << "interpolated at once";
        EXPECT_NE(radek(s, novy), 0u);
        // Deleting it selects its start break point.
        klikniNaRadek(s, novy);
        EXPECT_TRUE(s.control(DlgTer::IDC_VYMAZ)->isEnabled());
        klikni(s, DlgTer::IDC_VYMAZ);
        EXPECT_EQ(usek->GetPocetBodu(), 0u);
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
        // A break point cannot be deleted here.
        EXPECT_FALSE(s.control(DlgTer::IDC_VYMAZ)->isEnabled());
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, TheDoubledTerrainAtAPoint)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        // Refused at the first and the last break point.
        for (std::size_t i : {std::size_t(0), std::size_t(3)}) {
            klikniNaRadek(s, lom(a, i));
            prompter.answer(ui::IdOk, false, L"Ke koncovému nebo počátečnímu lomu nelze přidat druhý teréní bod");
            klikni(s, DlgTer::IDC_ZDVOJENY);
            EXPECT_EQ(lom(a, i)->GetDruhyTerBod(), nullptr);
            EXPECT_FALSE(s.control<QCheckBox>(DlgTer::IDC_ZDVOJENY)->isChecked());
        }
        // At an inner point: an empty child row, selected, the box checked.
        klikniNaRadek(s, lom(a, 1));
        klikni(s, DlgTer::IDC_ZDVOJENY);
        CVyxDruhyTerBod* druhy = lom(a, 1)->GetDruhyTerBod();
        ASSERT_NE(druhy, nullptr);
        EXPECT_EQ(s.VybranyObjekt(), druhy);
        EXPECT_EQ(s.StromCtrl().GetChildItem(radek(s, lom(a, 1))), radek(s, druhy));
        EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_ZDVOJENY)->isChecked());
        EXPECT_EQ(textBunky(s, radek(s, druhy), 2), L"");
        // The kerb: 0.15 m above the terrain there.
        napisDoBunky(s, druhy, 2, QStringLiteral("251.15"));
        EXPECT_EQ(vyska(druhy, 0), 251.15);
        EXPECT_EQ(druhy->GetPriznakTerenu(0), TER_UZIVATEL);
        // Deleted with "Vymaž": the owner's row is selected.
        klikniNaRadek(s, druhy);
        klikni(s, DlgTer::IDC_VYMAZ);
        EXPECT_EQ(lom(a, 1)->GetDruhyTerBod(), nullptr);
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, HeightsCopiedBetweenPtAndUt)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        // "Jen nezadané": the UT from the 3D terrain stays, the rest takes PT with PT's origin.
        prompter.answer(4, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
        klikni(s, DlgTer::IDC_KOPIRUJ);
        const ui::Question& q = prompter.asked().back();
        EXPECT_EQ(q.text, L"Pro aktuální trasu budou všechny všechny (nebo všechny nezadané) hodnoty UT nastaveny na "
                          L"hodnoty PT");
        EXPECT_EQ(q.expandedInfo, L"Aktuální trasa: Stoka A");
        EXPECT_EQ(vyska(lom(a, 1), 1), 250.5);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(1), TER_3D);
        EXPECT_EQ(vyska(lom(a, 0), 1), 250.0);
        EXPECT_EQ(lom(a, 0)->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_EQ(vyska(lom(a, 2), 1), 251.75) << "interpolated again between the 3D UT and the copied end";
        // UT->PT from the drop-down over the network, "Všechny": the network's word is in.
        klikniNaRadek(s, kan);
        lom(a, 0)->NastavTeren(1, 249.0, TER_UZIVATEL);
        prompter.answer(2, false, L"Nastavit hodnoty PT z UT");
        for (QAction* akce : s.Kopirovani()->menu()->actions())
            if (akce->text() == QStringLiteral("UT->PT"))
                akce->trigger();
        EXPECT_EQ(textTlacitka(s, DlgTer::IDC_KOPIRUJ), QStringLiteral("UT->PT"));
        EXPECT_EQ(prompter.asked().back().text,
                  L"Pro všechny trasy a přípojky aktuální sítě budou všechny(nebo všechny nezadané) hodnoty PT nastaveny na "
                  L"hodnoty UT");
        EXPECT_EQ(vyska(lom(a, 0), 0), 249.0);
        EXPECT_EQ(vyska(lom(a, 1), 0), 250.5);
        // "Zrušit" changes nothing; a plain click repeats UT->PT.
        lom(a, 0)->NastavTeren(1, 248.0, TER_UZIVATEL);
        prompter.answer(8, false, L"Nastavit hodnoty PT z UT");
        klikni(s, DlgTer::IDC_KOPIRUJ);
        EXPECT_EQ(vyska(lom(a, 0), 0), 249.0);
        zavri(d);
    });
}

// A letter typed onto a UT cell opens its edit and is refused there; the edit stays open
// and empty. A click on "PT->UT" ends it before the command, so the command's heights stay
// when the user clicks elsewhere afterwards.
TEST_F(TerrainsPageTest, ACellEditLeftOpenEndsBeforePtUtAndKeepsItsHeights)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikniNaBunku(s, lom(a, 3), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << "no edit opened";
        EXPECT_EQ(e->text(), QString());
        prompter.answer(2, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
        klikni(s, DlgTer::IDC_KOPIRUJ);
        QCoreApplication::processEvents();
        EXPECT_EQ(vyska(lom(a, 3), 1), 253.0);
        klikniNaBunku(s, lom(a, 0), 0);
        EXPECT_EQ(vyska(lom(a, 3), 1), 253.0);
        EXPECT_EQ(lom(a, 3)->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_EQ(vyska(lom(a, 0), 1), 250.0);
        zavri(d);
    });
}

// "UT->PT" with "Všechny" over a network or the project copies where its question says: in
// the kinds that the main dialog's filter shows. A hidden connection (or route) keeps its
// own PT.
TEST_F(TerrainsPageTest, CopyingOverAScopeChangesOnlyWhatTheFilterShows)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, 10}});
    CVyxLomBod* konec = p->GetPosledniBod();
    struct Pripad {
        const char* co;
        int skryty;              // the filter's box unticked
        CVyxObj* rozsah;
        const wchar_t* obsah;    // the question's text up to the layers
        bool menitTrasu, menitPripojku;
    };
    const Pripad pripady[] = {
        {"the network, routes shown", CVxcDlgMain::IDC_PRIPOJKY, kan, L"Pro všechny trasy aktuální sítě", true, false},
        {"the project, routes shown", CVxcDlgMain::IDC_PRIPOJKY, &projekt(), L"Pro všechny trasy celého projektu", true,
         false},
        {"the network, connections shown", CVxcDlgMain::IDC_TRASY, kan, L"Pro všechny přípojky aktuální sítě", false,
         true},
    };
    spustVC([&](CVxcDlgMain& d) {
        for (const Pripad& c : pripady) {
            SCOPED_TRACE(c.co);
            for (CVyxBod* b : {static_cast<CVyxBod*>(lom(a, 3)), static_cast<CVyxBod*>(konec)}) {
                b->NastavTeren(0, 251.0, TER_UZIVATEL);
                b->NastavTeren(1, 249.0, TER_UZIVATEL);
            }
            if (!(d.FiltrDruhu() & ccTrasa))
                klikni(d, CVxcDlgMain::IDC_TRASY);
            if (!(d.FiltrDruhu() & ccPripojka))
                klikni(d, CVxcDlgMain::IDC_PRIPOJKY);
            klikni(d, c.skryty);
            ASSERT_EQ(d.FiltrDruhu() & (ccTrasa | ccPripojka), c.skryty == CVxcDlgMain::IDC_TRASY ? ccPripojka : ccTrasa);
            CVxcDlgTer& s = otevri(d, c.rozsah);
            klikniNaRadek(s, c.rozsah);
            ASSERT_EQ(s.VybranyObjekt(), c.rozsah);
            prompter.answer(2, false, L"Nastavit hodnoty PT z UT pro všechny nebo jen pro nezadané?");
            for (QAction* akce : s.Kopirovani()->menu()->actions())
                if (akce->text() == QStringLiteral("UT->PT"))
                    akce->trigger();
            ASSERT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(prompter.asked().back().text,
                      std::wstring(c.obsah) + L" budou všechny(nebo všechny nezadané) hodnoty PT nastaveny na hodnoty UT");
            EXPECT_EQ(vyska(lom(a, 3), 0), c.menitTrasu ? 249.0 : 251.0);
            EXPECT_EQ(vyska(konec, 0), c.menitPripojku ? 249.0 : 251.0);
        }
        zavri(d);
    });
}

// After "PT->UT" with "Všechny" the UT column shows the copied heights at once, on the
// screen as a fresh paint of the page shows them, without a click on any row.
TEST_F(TerrainsPageTest, CopiedHeightsShowInTheirColumnAtOnce)
{
    lom(a, 1)->NastavTeren(1, NEZADANO, TER_ZADNA);
    a->InterpolujVsechnyTereny();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        QWidget* okno = s.window();
        QWidget* viewport = s.Strom()->Viewport();
        auto bunka = [&](const CVyxObj* o) {
            Rect r;
            r.left = static_cast<int>(radek(s, o));
            EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(DlgTer::SLOUPEC_VRSTVY + 1) << 24), &r));
            return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        };
        auto naObrazovce = [&](const QRect& r) {
            const QPoint roh = viewport->mapTo(okno, r.topLeft());
            return okno->screen()->grabWindow(okno->winId(), roh.x(), roh.y(), r.width(), r.height()).toImage();
        };
        // Text in any colour (grey for an interpolated height): pixels unlike the cell's corner.
        auto maText = [](const QImage& obraz) {
            const QRgb pozadi = obraz.pixel(obraz.width() - 1, 0);
            int jine = 0;
            for (int y = 0; y < obraz.height(); ++y)
                for (int x = 0; x < obraz.width(); ++x)
                    if (obraz.pixel(x, y) != pozadi)
                        ++jine;
            return jine > 10;
        };
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(textBunky(s, radek(s, lom(a, i)), DlgTer::SLOUPEC_VRSTVY + 1), L"") << i;
        prompter.answer(2, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
        klikni(s, DlgTer::IDC_KOPIRUJ);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(textBunky(s, radek(s, lom(a, i)), DlgTer::SLOUPEC_VRSTVY + 1),
                      QString::number(lom(a, i)->GetVyskaTerenu(0), 'f', 2).toStdWString());
            const QRect r = bunka(lom(a, i));
            const QImage obraz = naObrazovce(r);
            EXPECT_TRUE(maText(obraz)) << "the UT cell is empty on the screen";
            EXPECT_EQ(obraz, viewport->grab(r).toImage().convertToFormat(obraz.format()));
        }
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, HtuFromAnotherTerrainAtADepth)
{
    lom(a, 2)->NastavTeren(2, 240.0, TER_UZIVATEL);
    dialogy[CVxcDlgHtuZTer::IDD] = [&](ui::Dialog& d) {
        auto& h = static_cast<CVxcDlgHtuZTer&>(d);
        EXPECT_EQ(h.Zahlavi(), L"Nastavit pro aktuální stoku: Stoka A");
        auto* e = h.control<QLineEdit>(CVxcDlgHtuZTer::IDC_HLOUBKA);
        EXPECT_EQ(e->text(), QStringLiteral("500"));
        EXPECT_TRUE(h.control<QRadioButton>(CVxcDlgHtuZTer::IDC_Z_UT)->isChecked());
        klikni(h, CVxcDlgHtuZTer::IDC_Z_PT);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("1200"));
        klikni(h, ui::IdOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        klikni(s, DlgTer::IDC_HTU);
        // 1.2 m below PT with PT's origin; the entered HTU stays with "Nahradit jen nezadané".
        EXPECT_EQ(vyska(lom(a, 0), 2), 248.8);
        EXPECT_EQ(lom(a, 0)->GetPriznakTerenu(2), TER_UZIVATEL);
        EXPECT_EQ(vyska(lom(a, 1), 2), 249.8);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(2), TER_INTERPOLACE);
        EXPECT_EQ(vyska(lom(a, 2), 2), 240.0);
        EXPECT_EQ(vyska(ter, 2), 249.3);
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, SpaceTakesAHeightFromADrawingText)
{
    projekt().SetPricitani(true, 200);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_PRICITAT)->isChecked());
        EXPECT_EQ(s.control<QLineEdit>(DlgTer::IDC_KONSTANTA)->text(), QStringLiteral("200"));
        klikniNaBunku(s, lom(a, 1), 2);
        // "51.74" below 100 gets the constant: 251.74; the caret goes to the next row.
        // Ctrl held: one text is read (without it two texts are interpolated).
        vstup().pick(text(L"51.74", 41, 1));
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(vyska(lom(a, 1), 0), 251.74);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_UZIVATEL);
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 2));
        EXPECT_EQ(static_cast<int>(s.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN)), 2);
        EXPECT_TRUE(vstup().empty());
        // The constant switched off with "Přičítat:": the text is taken as it is.
        klikni(s, DlgTer::IDC_PRICITAT);
        EXPECT_FALSE(projekt().GetPricitat());
        klikniNaBunku(s, lom(a, 2), 2);
        vstup().pick(text(L"52.10", 81, 1));
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(vyska(lom(a, 2), 0), 52.1);
        zavri(d);
    });
}

// The added constant's edit has no hint of its own: a refused keystroke shows the balloon
// with its title alone, and the constant stays as it was.
TEST_F(TerrainsPageTest, ALetterTypedIntoTheConstantIsRefusedWithAnEmptyHint)
{
    projekt().SetPricitani(true, 200);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        auto* e = s.control<QLineEdit>(DlgTer::IDC_KONSTANTA);
        QTest::mouseClick(e, Qt::LeftButton);
        e->end(false);
        const std::size_t balonku = prompter.balloons().size();
        QTest::keyClick(e, Qt::Key_A);
        EXPECT_EQ(e->text(), QStringLiteral("200"));
        ASSERT_EQ(prompter.balloons().size(), balonku + 1);
        EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
        EXPECT_EQ(prompter.balloons().back().text, L"");
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(projekt().GetPricitanaKonstanta(), 200);
        zavri(d);
    });
}

// The added constant's edit emptied and left, or given a negative value or one beyond the
// spin's 1900: no value the constant can take. The constant stays on at 200, and the edit
// shows it again.
TEST_F(TerrainsPageTest, AnEmptiedOrNegativeConstantChangesNothing)
{
    projekt().SetPricitani(true, 200);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        auto* e = s.control<QLineEdit>(DlgTer::IDC_KONSTANTA);
        struct Pripad {
            const char* text;
            bool enter;
        } pripady[] = {{"", false}, {"", true}, {"-5", true}, {"-5", false}, {"5000", true}, {"1901", false}};
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(std::string(p.text) + (p.enter ? " Enter" : " Tab"));
            QTest::mouseClick(e, Qt::LeftButton);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            if (*p.text)
                vxtest::typeText(e, QString::fromUtf8(p.text));
            QTest::keyClick(e, p.enter ? Qt::Key_Return : Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_TRUE(projekt().GetPricitat());
            EXPECT_EQ(projekt().GetPricitanaKonstanta(), 200);
            EXPECT_EQ(e->text(), QStringLiteral("200"));
            EXPECT_TRUE(e->isEnabled());
            EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_PRICITAT)->isChecked());
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        }
        // A value it can take is taken, the largest one included.
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("1900"));
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(projekt().GetPricitanaKonstanta(), 1900);
        EXPECT_TRUE(projekt().GetPricitat());
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, ReinterpolationAndClearingByOrigin)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        // The caret in "Stan.": the clear command refuses.
        prompter.answer(ui::IdOk, false, L"Je třeba nastavit kurzor do sloupce konkrétního terénu!!!");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_UZIVATELE, 1);
        EXPECT_EQ(vyska(lom(a, 0), 0), 250.0);
        // In PT: the entered heights go, the interpolated ones follow.
        prompter.answer(ui::IdYes, false,
                        L"Opravdu vymazat všechny zadané hodnoty výšek pro: PŮVODNÍ TERÉN (PT)\npro aktuální trasu: "
                        L"Stoka A?");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_UZIVATELE, 2);
        EXPECT_EQ(lom(a, 0)->GetVyskaTerenu(0), NEZADANO);
        EXPECT_EQ(lom(a, 3)->GetVyskaTerenu(0), NEZADANO);
        // 3D heights of UT cleared with "Autom. 3D terénů".
        prompter.answer(ui::IdYes);
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_3D, 3);
        EXPECT_EQ(lom(a, 1)->GetVyskaTerenu(1), NEZADANO);
        // Re-interpolation of the caret's layer after heights set behind the page's back.
        lom(a, 0)->NastavTeren(0, 200.0, TER_UZIVATEL);
        lom(a, 3)->NastavTeren(0, 212.0, TER_UZIVATEL);
        menu(s, lom(a, 1), DlgTer::ID_DOPOCTI, 2);
        EXPECT_EQ(vyska(lom(a, 1), 0), 204.0);
        EXPECT_EQ(vyska(ter, 0), 202.0);
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, ShownLayersKeepPtOrUt)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        const int sirkaPT = s.StromCtrl().GetColumnWidth(2);
        klikni(s, DlgTer::IDC_UT);
        EXPECT_EQ(g_pSettings->m_ZobrazeneTereny, (std::set<int32_t>{0, 2}));
        EXPECT_EQ(s.StromCtrl().GetColumnWidth(3), 0);
        EXPECT_EQ(s.Nahled()->m_Lomene.size(), 2u);
        // PT cannot go while UT is hidden.
        klikni(s, DlgTer::IDC_PT);
        EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_PT)->isChecked());
        EXPECT_EQ(s.StromCtrl().GetColumnWidth(2), sirkaPT);
        EXPECT_EQ(g_pSettings->m_ZobrazeneTereny, (std::set<int32_t>{0, 2}));
        // HTU and the fourth terrain may both go; UT comes back at its width.
        klikni(s, DlgTer::IDC_HTU_ZOBRAZIT);
        klikni(s, DlgTer::IDC_CTVRTY);
        klikni(s, DlgTer::IDC_CTVRTY);
        klikni(s, DlgTer::IDC_UT);
        EXPECT_EQ(g_pSettings->m_ZobrazeneTereny, (std::set<int32_t>{0, 1}));
        EXPECT_GT(s.StromCtrl().GetColumnWidth(3), 0);
        EXPECT_EQ(s.StromCtrl().GetColumnWidth(4), 0);
        EXPECT_TRUE(projekt().GetZmeny() & 0x80);
        zavri(d);
    });
}

// The shown layers are saved with the project: hiding one offers the project for saving
// when the dialog closes, as the status says.
TEST_F(TerrainsPageTest, AHiddenLayerIsOfferedForSaving)
{
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        otevri(d, kan);
        CVxcDlgTer& s = stranka(d);
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        klikni(s, DlgTer::IDC_HTU_ZOBRAZIT);
        EXPECT_EQ(g_pSettings->m_ZobrazeneTereny, (std::set<int32_t>{0, 1}));
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
        klikni(d, CVxcDlgMain::IDC_KONEC);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << "Konec asked nothing";
        if (d.isVisible())
            zavri(d);
    });
}

TEST_F(TerrainsPageTest, PointsMarkedForPrinting)
{
    CVyxTerBod* skryty = nullptr;
    lom(a, 2)->GetVlastniUsek()->PridejTerBod({100, 0}, skryty, TYP_BODU_UZIVATEL, true);
    skryty->SetVPasech(false);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        EXPECT_EQ(radek(s, skryty), 0u) << "not printed, not listed";
        EXPECT_EQ(s.StavHlavicky(), 2) << "the route holds a printed and an unprinted point";
        // "Zobrazit vše" lists it; the header turns mixed.
        klikni(s, DlgTer::IDC_ZOBRAZIT_VSE);
        ASSERT_NE(radek(s, skryty), 0u);
        EXPECT_EQ(s.StavHlavicky(), 2);
        // A click on its check box prints it.
        klikniNaZaskrtavatko(s, skryty);
        EXPECT_TRUE(skryty->IsVPasech());
        EXPECT_EQ(s.StavHlavicky(), 1);
        // Without "Zobrazit vše" a cleared box takes the row away at once.
        klikni(s, DlgTer::IDC_ZOBRAZIT_VSE);
        klikniNaZaskrtavatko(s, ter);
        EXPECT_FALSE(ter->IsVPasech());
        EXPECT_EQ(radek(s, ter), 0u);
        EXPECT_EQ(s.StavHlavicky(), 2);
        // The header's box while mixed: every listed route's terrain points are printed.
        auto* hlavicka = reinterpret_cast<QWidget*>(s.StromCtrl().GetHeader());
        ASSERT_NE(hlavicka, nullptr);
        QTest::mouseClick(hlavicka, Qt::LeftButton, Qt::NoModifier, QPoint(10, hlavicka->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(ter->IsVPasech());
        EXPECT_TRUE(skryty->IsVPasech());
        EXPECT_EQ(s.StavHlavicky(), 1);
        EXPECT_NE(radek(s, ter), 0u);
        zavri(d);
    });
}

// 3D terrain from the drawing's faces: a new terrain for PT, filled from the whole drawing,
// then generation over the route: heights from the terrain and terrain points where the
// route crosses the triangles' edges.
TEST_F(TerrainsPageTest, GenerationFromA3DTerrainBuiltFromTheDrawing)
{
    // Two triangles of a plane rising 1 m per 10 m along x over x 0..120, y -10..10.
    auto plocha = [&](double x1, double x2) {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto z = [](double x) { return 300.0 + x / 10.0; };
        ms->appendEntity(std::make_unique<cad::Face3d>(cad::Point3d(x1, -10, z(x1)), cad::Point3d(x2, -10, z(x2)),
                                                       cad::Point3d(x2, 10, z(x2)), cad::Point3d(x1, 10, z(x1))));
        ms->close();
    };
    plocha(-5, 50);
    plocha(50, 125);
    dialogy[CVxcDlgNovy3DTeren::IDD] = [&](ui::Dialog& d) {
        EXPECT_EQ(d.control<QLineEdit>(CVxcDlgNovy3DTeren::IDC_NAZEV)->text(), QStringLiteral("3D trojúhelníky_PT"));
        klikni(d, CVxcDlgNovy3DTeren::IDC_PT + 1);
        EXPECT_EQ(d.control<QLineEdit>(CVxcDlgNovy3DTeren::IDC_NAZEV)->text(), QStringLiteral("3D trojúhelníky_UT"));
        klikni(d, CVxcDlgNovy3DTeren::IDC_PT);
        klikni(d, ui::IdOk);
    };
    dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& d) {
        auto& t = static_cast<CVxcDlgTer3d&>(d);
        EXPECT_FALSE(t.control(ui::IdOk)->isEnabled()) << "no terrain yet";
        klikni(t, CVxcDlgTer3d::IDC_NOVY);
        ASSERT_NE(t.AktualniTeren(), nullptr);
        klikni(t, CVxcDlgTer3d::IDC_CELY_VYKRES);
        EXPECT_EQ(t.StavovyText(), QStringLiteral("Bylo načteno 4 trojúhelníků"));
        EXPECT_EQ(t.control<QLabel>(CVxcDlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 4"));
        klikni(t, ui::IdOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        prompter.answer(ui::IdNo, false, L"Nahradit i zadané (uživatelské) terény?");
        klikni(s, DlgTer::IDC_NACTI_3D);
        // Entered heights stay, the others come from the terrain (origin 2).
        EXPECT_EQ(vyska(lom(a, 0), 0), 250.0);
        EXPECT_EQ(vyska(lom(a, 1), 0), 304.0);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_3D);
        EXPECT_EQ(vyska(lom(a, 2), 0), 308.0);
        EXPECT_EQ(vyska(lom(a, 3), 0), 253.0);
        EXPECT_EQ(vyska(ter, 0), 302.0);
        // The route crosses the inner edges of the faces: points of kind 0x78, not printed.
        int generovanych = 0;
        for (CVyxLomBod* l : a->GetLomy()) {
            CVyxUsek* u = l->GetVlastniUsek();
            if (!u)
                continue;
            for (CVyxTerBod* b : u->GetBody()) {
                if (b->GetTypBodu() != TYP_BODU_3D)
                    continue;
                ++generovanych;
                EXPECT_FALSE(b->IsVPasech());
                EXPECT_EQ(b->GetPriznakTerenu(0), TER_3D);
                EXPECT_NEAR(b->GetVyskaTerenu(0), 300.0 + b->GetPoloha().x / 10.0, 1e-9);
            }
        }
        EXPECT_GT(generovanych, 0);
        EXPECT_TRUE(projekt().GetTereny3d().IsZmeneno()) << "a new terrain is offered for saving";
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        // "Vymaž ter. body..." / "3D Terénů" for UT keeps them: their height from the terrain
        // is PT's.
        prompter.answer(4, false, L"a aktuální terén UPRAVENÝ TERÉN (UT), či pro všechny terény?");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 3);
        int zbylo = 0;
        for (CVyxLomBod* l : a->GetLomy()) {
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                for (CVyxTerBod* b : u->GetBody())
                    zbylo += b->GetTypBodu() == TYP_BODU_3D ? 1 : 0;
            }
        }
        EXPECT_EQ(zbylo, generovanych);
        // For all terrains they go.
        prompter.answer(2, false, L"a pro všechny terény?");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 1);
        for (CVyxLomBod* l : a->GetLomy()) {
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                for (CVyxTerBod* b : u->GetBody())
                    EXPECT_NE(b->GetTypBodu(), TYP_BODU_3D);
            }
        }
        zavri(d);
    });
}

TEST_F(TerrainsPageTest, ScreenshotWithAllFourLayers)
{
    if (g_pSettings)
        g_pSettings->m_ZobrazeneTereny = {0, 1, 2, 3};
    // A street profile: PT of a survey, UT of the design, HTU 0.5 m under UT, the fourth
    // terrain a rock horizon.
    const double pt[] = {250.20, 251.35, 252.10, 251.60};
    const double ut[] = {250.40, 251.30, 251.90, 251.80};
    for (std::size_t i = 0; i < 4; ++i) {
        lom(a, i)->NastavTeren(0, pt[i], TER_UZIVATEL);
        lom(a, i)->NastavTeren(1, ut[i], TER_UZIVATEL);
        lom(a, i)->NastavTeren(2, ut[i] - 0.5, TER_UZIVATEL);
        lom(a, i)->NastavTeren(3, pt[i] - 1.6 - 0.2 * double(i % 2), TER_3D);
    }
    a->InterpolujVsechnyTereny();
    spustVC([&](CVxcDlgMain& d) {
        d.resize(1100, 760);
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 0));
        // The marker is drawn once by the next paint: the picture is taken by that paint.
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Down);
        EXPECT_EQ(s.OznacenyBod(), lom(a, 1));
        snimekdialogu::uloz(d, "pages", "tereny.png");
        zavri(d);
    });
}

// The header of the first column draws the check box of the print flags in the state the
// page gives it: a clear box, a ticked one, a filled square for a mix.
TEST_F(TerrainsPageTest, TheHeaderDrawsThePrintCheckBox)
{
    CVyxTerBod* druhy = nullptr;
    lom(a, 2)->GetVlastniUsek()->PridejTerBod({100, 0}, druhy, TYP_BODU_UZIVATEL, true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        auto* hlavicka = dynamic_cast<TreeListHeader*>(reinterpret_cast<QWidget*>(s.StromCtrl().GetHeader()));
        ASSERT_NE(hlavicka, nullptr);
        // The dark pixels inside the box's frame (the frame: a 13-pixel square at the left).
        auto tmavychUvnitr = [&]() {
            QCoreApplication::processEvents();
            const QImage obraz = hlavicka->grab().toImage();
            auto tmavy = [&](int x, int y) { return qGray(obraz.pixel(x, y)) < 80; };
            for (int x = 0; x < 40; ++x)
                for (int y = 0; y + 12 < obraz.height(); ++y) {
                    bool ramecek = true;
                    for (int i = 0; i < 13 && ramecek; ++i)
                        ramecek = tmavy(x, y + i) && tmavy(x + i, y) && tmavy(x + 12, y + i) && tmavy(x + i, y + 12);
                    if (!ramecek)
                        continue;
                    int n = 0;
                    for (int i = 1; i < 12; ++i)
                        for (int j = 1; j < 12; ++j)
                            n += tmavy(x + i, y + j) ? 1 : 0;
                    return n;
                }
            return -1;
        };
        struct Pripad {
            std::function<void()> akce;
            int stav;
            int odTmavych, doTmavych;   // dark pixels inside the box
        } pripady[] = {
            {[] {}, 1, 6, 40},                                       // all printed: ticked
            {[&] { klikniNaZaskrtavatko(s, druhy); }, 2, 41, 121},    // one cleared: mixed
            {[&] { QTest::mouseClick(hlavicka, Qt::LeftButton, Qt::NoModifier, QPoint(10, hlavicka->height() / 2)); },
             1, 6, 40},                                              // the header's box: all printed
            {[&] { QTest::mouseClick(hlavicka, Qt::LeftButton, Qt::NoModifier, QPoint(10, hlavicka->height() / 2)); },
             0, 0, 0},                                               // and none
        };
        for (const Pripad& p : pripady) {
            p.akce();
            QCoreApplication::processEvents();
            hlavicka = dynamic_cast<TreeListHeader*>(reinterpret_cast<QWidget*>(s.StromCtrl().GetHeader()));
            ASSERT_NE(hlavicka, nullptr);
            EXPECT_EQ(s.StavHlavicky(), p.stav);
            ASSERT_FALSE(hlavicka->Items().empty());
            EXPECT_TRUE(hlavicka->Items()[0].fmt & HDF_IMAGE);
            EXPECT_EQ(hlavicka->Items()[0].iImage, p.stav);
            const int n = tmavychUvnitr();
            EXPECT_GE(n, p.odTmavych) << p.stav;
            EXPECT_LE(n, p.doTmavych) << p.stav;
        }
        EXPECT_FALSE(ter->IsVPasech());
        EXPECT_FALSE(druhy->IsVPasech());
        zavri(d);
    });
}

// The height a cell shows typed again becomes the user's own: fixed, black, and marked for
// saving; an edit opened and closed untouched leaves an interpolated height as it is.
TEST_F(TerrainsPageTest, ARetypedHeightBecomesTheUsersOwn)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        ASSERT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
        ASSERT_EQ(textBunky(s, radek(s, lom(a, 1)), 2), L"251.00");
        // Opened and closed with Enter, nothing typed.
        klikniNaBunku(s, lom(a, 1), 2);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
        EXPECT_FALSE(projekt().IsModified());

        napisDoBunky(s, lom(a, 1), 2, QStringLiteral("251.00"));
        EXPECT_EQ(vyska(lom(a, 1), 0), 251.0);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_UZIVATEL);
        EXPECT_EQ(static_cast<Colour>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, radek(s, lom(a, 1)), 2)), 0u);
        EXPECT_TRUE(projekt().IsModified());
        // Fixed now: a new height at the start leaves it where it is.
        napisDoBunky(s, lom(a, 0), 2, QStringLiteral("249"));
        EXPECT_EQ(vyska(lom(a, 1), 0), 251.0);
        zavri(d);
    });
}

// Every kind of model change brings the page's layer boxes and columns in line with the
// settings, also a change of the main dialog's display filter.
TEST_F(TerrainsPageTest, EveryModelChangeShowsTheLayersOfTheSettings)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        ASSERT_TRUE(s.control<QCheckBox>(DlgTer::IDC_UT)->isChecked());
        g_pSettings->m_ZobrazeneTereny = {0, 2};
        klikni(d, CVxcDlgMain::IDC_PRIPOJKY);
        EXPECT_FALSE(s.control<QCheckBox>(DlgTer::IDC_UT)->isChecked());
        EXPECT_EQ(s.StromCtrl().GetColumnWidth(3), 0);
        // The materials' filter switched: the page hears of it and follows the settings.
        g_pSettings->m_ZobrazeneTereny = {0, 1, 2};
        klikni(d, CVxcDlgMain::IDC_FILTRUJ_MATERIALY);
        EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_UT)->isChecked());
        EXPECT_GT(s.StromCtrl().GetColumnWidth(3), 0);
        // A redraw asked for by the main dialog too.
        g_pSettings->m_ZobrazeneTereny = {1, 2};
        ui::send(&d, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
        EXPECT_FALSE(s.control<QCheckBox>(DlgTer::IDC_PT)->isChecked());
        EXPECT_EQ(s.StromCtrl().GetColumnWidth(2), 0);
        zavri(d);
    });
}

// "Vymaž hodnoty..." clears only on "Ano": the question closed without an answer changes
// nothing.
TEST_F(TerrainsPageTest, ClearingHeightsNeedsAYes)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        for (int odpoved : {int(ui::IdCancel), int(ui::IdNo)}) {
            SCOPED_TRACE(odpoved);
            prompter.answer(odpoved, false, L"Opravdu vymazat všechny zadané hodnoty výšek pro: PŮVODNÍ TERÉN (PT)");
            menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_VSE, 2);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(vyska(lom(a, 0), 0), 250.0);
            EXPECT_EQ(vyska(lom(a, 3), 0), 253.0);
        }
        prompter.answer(ui::IdYes);
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_VSE, 2);
        EXPECT_EQ(lom(a, 0)->GetVyskaTerenu(0), NEZADANO);
        zavri(d);
    });
}

// Commands that take fixed PT heights away, by clearing them or with their points: the
// heights derived from them follow what anchors them now, and a height left with an anchor
// on one side only is none.
TEST_F(TerrainsPageTest, HeightsDerivedFromAFixedHeightThatGoesFollow)
{
    const std::wstring otazka =
        L"Opravdu vymazat všechny zadané hodnoty výšek pro: PŮVODNÍ TERÉN (PT)\npro aktuální trasu: Stoka A?";
    struct Vyska {
        double vyska;
        int32_t priznak;
    };
    const Vyska nic{NEZADANO, TER_ZADNA};
    struct Pripad {
        const char* nazev;
        // PT of the break points 0 to 3, of the user point at 20 and of a generated one at 60
        // (none: no such point).
        Vyska lomy[4];
        Vyska uzivatelsky;
        Vyska vygenerovany;
        std::function<void(CVxcDlgTer&)> prikaz;
        Vyska lom1, lom2;
    };
    CVyxTerBod* generovany = nullptr;
    const Pripad pripady[] = {
        {"Vymaž hodnoty, Autom. 3D terénů",
         {{250, TER_UZIVATEL}, {254, TER_3D}, nic, {253, TER_UZIVATEL}}, nic, {NEZADANO, -1},
         [&](CVxcDlgTer& s) {
             prompter.answer(ui::IdYes, false, otazka);
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_3D, 2);
         },
         {251, TER_INTERPOLACE}, {252, TER_INTERPOLACE}},
        {"Vymaž hodnoty, Uživatelských terénů",
         {{250, TER_UZIVATEL}, {254, TER_3D}, nic, {253, TER_UZIVATEL}}, nic, {NEZADANO, -1},
         [&](CVxcDlgTer& s) {
             prompter.answer(ui::IdYes, false, otazka);
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_UZIVATELE, 2);
         },
         {254, TER_3D}, nic},
        {"Vymaž ter. body, 3D Terénů, Všechny", {nic, nic, nic, {253, TER_UZIVATEL}}, nic, {260, TER_3D},
         [&](CVxcDlgTer& s) {
             prompter.answer(2, false, L"či pro všechny terény?");
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 2);
         },
         nic, nic},
        {"Vymaž ter. body, 3D Terénů, PT", {nic, nic, nic, {253, TER_UZIVATEL}}, nic, {260, TER_3D},
         [&](CVxcDlgTer& s) {
             prompter.answer(4, false, L"či pro všechny terény?");
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 2);
         },
         nic, nic},
        // The user point is the first fixed one: it goes last, with the point.
        {"Vymaž on the point", {nic, nic, nic, {253, TER_UZIVATEL}}, {260, TER_UZIVATEL}, {NEZADANO, -1},
         [&](CVxcDlgTer& s) {
             klikniNaRadek(s, ter);
             klikni(s, DlgTer::IDC_VYMAZ);
         },
         nic, nic},
        {"Vymaž ter. body, Uživatelských terénů", {nic, nic, nic, {253, TER_UZIVATEL}}, {260, TER_UZIVATEL},
         {NEZADANO, -1},
         [&](CVxcDlgTer& s) {
             prompter.answer(2, false, L"Stoka A");
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_UZIVATELE, 1);
         },
         nic, nic},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxUsek* prvni = lom(a, 0)->GetVlastniUsek();
        if (prvni->GetPocetBodu() == 0) {
            CVyxTerBod* novy = nullptr;
            ASSERT_TRUE(prvni->PridejTerBod({20, 0}, novy, TYP_BODU_UZIVATEL, true));
            ter = novy;
        }
        generovany = nullptr;
        if (p.vygenerovany.priznak >= 0) {
            ASSERT_TRUE(lom(a, 1)->GetVlastniUsek()->PridejTerBod({60, 0}, generovany, TYP_BODU_3D, false));
        }
        for (std::size_t i = 0; i < 4; ++i)
            lom(a, i)->NastavTeren(0, p.lomy[i].vyska, p.lomy[i].priznak);
        ter->NastavTeren(0, p.uzivatelsky.vyska, p.uzivatelsky.priznak);
        if (generovany)
            generovany->NastavTeren(0, p.vygenerovany.vyska, p.vygenerovany.priznak);
        a->InterpolujTereny(0);
        // Heights derived from the fixed ones before the command.
        ASSERT_NE(lom(a, 2)->GetVyskaTerenu(0), NEZADANO);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            p.prikaz(s);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(vyska(lom(a, 1), 0), p.lom1.vyska);
            EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), p.lom1.priznak);
            EXPECT_EQ(vyska(lom(a, 2), 0), p.lom2.vyska);
            EXPECT_EQ(lom(a, 2)->GetPriznakTerenu(0), p.lom2.priznak);
            zavri(d);
        });
    }
}

// Generation over a 3D terrain: the work is the triangles times the container's section
// count (here 2 + 1 + 2 = 5). Above 20000 a progress window runs, and once it is closed
// the information message says that show all terrain points was turned off; 20000 is not
// above it.
TEST_F(TerrainsPageTest, ALargeGenerationTurnsOffShowAllPoints)
{
    Ter3D::Tereny3d& tereny = projekt().GetTereny3d();
    std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny, L"Zaměření");
    auto* teren = static_cast<Ter3D::Teren3d*>(t.get());
    ASSERT_TRUE(tereny.Vloz(t));
    tereny.SetNacteno(true);
    dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& d) { klikni(d, ui::IdOk); };
    auto trojuhelniky = [&](std::size_t pocet) {
        // Far from the route: they change no height there.
        while (teren->GetPocet() < pocet) {
            const double x = 10000.0 + double(teren->GetPocet());
            teren->PridejTrojuhelnik({x, 0, 1}, {x + 1, 0, 1}, {x, 1, 1});
        }
    };
    struct Pripad {
        std::size_t trojuhelniku;
        bool velka;
    } pripady[] = {{4000, false}, {4200, true}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.trojuhelniku);
        trojuhelniky(p.trojuhelniku);
        g_pSettings->Glob_prepinace |= PREP_VSECHNY_BODY;
        int zprav = 0;
        bool prubehZavren = false, vrstvaUvolnena = false;
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            klikniNaRadek(s, a);
            EXPECT_TRUE(s.control<QCheckBox>(DlgTer::IDC_ZOBRAZIT_VSE)->isChecked());
            ui::ScriptedPrompter odpovedi([&](const ui::Question& q) {
                ui::Answer odpoved;
                if (q.text.find(L"Nahradit i zadané") != std::wstring::npos) {
                    odpoved.button = ui::IdNo;
                } else {
                    EXPECT_EQ(q.text, L"Bylo vygenerováno velké množství bodů\nbylo vypnuto zobrazení přidaných bodů\n"
                                      L"zobrazení zapnete na listu TERÉNY volbou ZOBRAZIT VŠE");
                    ++zprav;
                    prubehZavren = !g_pSettings->m_pPrubeh;
                    vrstvaUvolnena = tereny.GetObsazeno(0) == 0;
                    odpoved.button = ui::IdOk;
                }
                return odpoved;
            });
            klikni(s, DlgTer::IDC_NACTI_3D);
            QCoreApplication::processEvents();
            EXPECT_EQ(zprav, p.velka ? 1 : 0);
            if (p.velka) {
                EXPECT_TRUE(prubehZavren) << "the progress window is closed before the message";
                EXPECT_TRUE(vrstvaUvolnena);
            }
            EXPECT_EQ((g_pSettings->Glob_prepinace & PREP_VSECHNY_BODY) != 0, !p.velka);
            EXPECT_EQ(s.control<QCheckBox>(DlgTer::IDC_ZOBRAZIT_VSE)->isChecked(), !p.velka);
            EXPECT_FALSE(g_pSettings->m_pPrubeh);
            EXPECT_EQ(tereny.GetObsazeno(0), 0);
            zavri(d);
        });
    }
}

// The generation's progress counts, for every height asked, the triangles a walk over the
// whole terrain would test: with the work counted as the page counts it (triangles times
// the route's 5 points), the bar ends full.
TEST_F(TerrainsPageTest, TheGenerationsProgressEndsAtItsTotal)
{
    Ter3D::Tereny3d& tereny = projekt().GetTereny3d();
    std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny, L"Zaměření");
    auto* teren = static_cast<Ter3D::Teren3d*>(t.get());
    ASSERT_TRUE(tereny.Vloz(t));
    for (int i = 0; i < 2000; ++i)
        teren->PridejTrojuhelnik({10000.0 + i, 0, 1}, {10001.0 + i, 0, 1}, {10000.0 + i, 1, 1});
    FcePocetBodu pocet;
    a->ProjdiUseky(pocet);
    ASSERT_EQ(pocet.m_nPocet, 5u);
    const uint64_t prace = uint64_t(teren->GetPocet()) * pocet.m_nPocet;
    ASSERT_TRUE(g_pSettings);
    g_pSettings->m_pPrubeh = std::make_unique<CProgressWindow>(nullptr, L"Generování 3D terénů",
                                                              L"Generuji 3D terény, prosím čekejte...", prace, 2000);
    CProgressWindow& prubeh = *g_pSettings->m_pPrubeh;
    FceGeneruj3dTereny generuj(*teren, false);
    a->ProjdiUseky(generuj);
    EXPECT_EQ(prubeh.Ukazatel()->maximum(), 5);
    EXPECT_EQ(prubeh.Ukazatel()->value(), 5);
    EXPECT_EQ(prubeh.RadekStavu()->text(), QString("Zpracovávám položku 10000 / 10000"));
    g_pSettings->m_pPrubeh.reset();
}

// "Nahradit všechny" from the drop-down with a depth typed below 0: every HTU height,
// the entered one too, lies 0.2 m above PT with PT's origin; Cancel changes nothing.
TEST_F(TerrainsPageTest, HtuAboveTheTerrainReplacingAll)
{
    lom(a, 2)->NastavTeren(2, 240.0, TER_UZIVATEL);
    bool zrusit = true;
    dialogy[CVxcDlgHtuZTer::IDD] = [&](ui::Dialog& d) {
        auto& h = static_cast<CVxcDlgHtuZTer&>(d);
        EXPECT_EQ(h.Zahlavi(), L"Nastavit pro aktuální síť: Kanalizace");
        auto* e = h.control<QLineEdit>(CVxcDlgHtuZTer::IDC_HLOUBKA);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("-200"));
        klikni(h, CVxcDlgHtuZTer::IDC_Z_PT);
        if (zrusit) {
            klikni(h, ui::IdCancel);
            return;
        }
        for (QAction* akce : h.TlacitkoOk()->menu()->actions())
            if (akce->text() == QStringLiteral("Nahradit všechny"))
                akce->trigger();
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, kan);
        const double predtim = lom(a, 1)->GetVyskaTerenu(2);
        klikni(s, DlgTer::IDC_HTU);
        EXPECT_EQ(vyska(lom(a, 2), 2), 240.0);
        EXPECT_EQ(lom(a, 1)->GetVyskaTerenu(2), predtim);
        zrusit = false;
        klikni(s, DlgTer::IDC_HTU);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(lom(a, i)->GetVyskaTerenu(2), lom(a, i)->GetVyskaTerenu(0) + 0.2, 1e-6);
            EXPECT_EQ(lom(a, i)->GetPriznakTerenu(2), lom(a, i)->GetPriznakTerenu(0));
        }
        EXPECT_EQ(lom(a, 2)->GetPriznakTerenu(2), TER_INTERPOLACE) << "the entered HTU replaced";
        zavri(d);
    });
}

// "Zdvojený" clicked again removes the doubled terrain, from the point's row (its first
// child row goes) or from the doubled terrain's own row; a terrain point takes one too.
TEST_F(TerrainsPageTest, TheDoubledTerrainRemovedByItsBox)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        auto* box = s.control<QCheckBox>(DlgTer::IDC_ZDVOJENY);
        for (CVyxBod* bod : {static_cast<CVyxBod*>(lom(a, 1)), static_cast<CVyxBod*>(ter)}) {
            for (bool zeSveho : {false, true}) {
                SCOPED_TRACE(std::to_string(bod == ter) + (zeSveho ? " own row" : " point's row"));
                klikniNaRadek(s, bod);
                klikni(s, DlgTer::IDC_ZDVOJENY);
                CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod();
                ASSERT_NE(druhy, nullptr);
                EXPECT_EQ(s.StromCtrl().GetChildItem(radek(s, bod)), radek(s, druhy));
                EXPECT_TRUE(projekt().MaNeulozeneZmeny());
                klikniNaRadek(s, zeSveho ? static_cast<CVyxBod*>(druhy) : bod);
                EXPECT_TRUE(box->isChecked());
                klikni(s, DlgTer::IDC_ZDVOJENY);
                EXPECT_EQ(bod->GetDruhyTerBod(), nullptr);
                EXPECT_FALSE(box->isChecked());
                EXPECT_EQ(s.VybranyObjekt(), bod);
            }
        }
        zavri(d);
    });
}

// "Vymaž ter. body..." / "Uživatelských terénů" from a point's row acts on its route: "Ne"
// keeps the user's points, "Ano" removes them and selects the route.
TEST_F(TerrainsPageTest, UserTerrainPointsRemovedForTheRoute)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        CVyxUsek* usek = lom(a, 0)->GetVlastniUsek();
        prompter.answer(8, false, L"Opravdu vymazat všechny uživatelsky přidané body pro aktuální trasu: Stoka A? ");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_UZIVATELE, 1);
        EXPECT_EQ(prompter.asked().back().instruction, L"Vymazat přidané terénní body?");
        EXPECT_EQ(usek->GetPocetBodu(), 1u);
        prompter.answer(2, false, L"Stoka A");
        menu(s, ter, DlgTer::ID_VYMAZ_BODY_UZIVATELE, 1);
        ter = nullptr;
        EXPECT_EQ(usek->GetPocetBodu(), 0u);
        EXPECT_EQ(s.VybranyObjekt(), a);
        zavri(d);
    });
}

// "Vymaž" on a user terrain point where a connection joins (kind 1 when the joint was
// picked on it, 5 after a data regeneration; "Vymaž" is enabled for both): refused with
// what holds the point. The point, the connection and their rows stay, and both trees
// repaint them.
TEST_F(TerrainsPageTest, APointAConnectionJoinsAtIsNotDeleted)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", ter, {{20, 0}, {20, 15}});
    CVyxUsek* usek = lom(a, 0)->GetVlastniUsek();
    for (int32_t typ : {int32_t(TYP_BODU_UZIVATEL), int32_t(TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY)}) {
        SCOPED_TRACE(typ);
        ter->SetTypBodu(typ);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            ASSERT_NE(polozkaStromu(d, p), 0u);
            klikniNaRadek(s, ter);
            ASSERT_TRUE(s.control(DlgTer::IDC_VYMAZ)->isEnabled());
            prompter.answer(ui::IdOk, false, L"Bod nelze vymazat\nJe do něj napojena přípojka: Přípojka 1");
            klikni(s, DlgTer::IDC_VYMAZ);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            ASSERT_EQ(kan->NajdiPotomka(L"Přípojka 1"), p);
            ASSERT_EQ(p->GetBodNapojeni(), ter);
            ASSERT_EQ(usek->GetPocetBodu(), 1u);
            EXPECT_EQ(*usek->GetBody().begin(), ter);
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
            // The trees repainted: every row still reads a live object.
            d.Strom()->Viewport()->repaint();
            s.Strom()->Viewport()->repaint();
            EXPECT_NE(polozkaStromu(d, p), 0u);
            EXPECT_NE(radek(s, ter), 0u);
            EXPECT_EQ(s.VybranyObjekt(), ter);
            EXPECT_EQ(textBunky(s, radek(s, ter), DlgTer::SLOUPEC_VAZBY), L"Přípojka 1");
            zavri(d);
        });
    }
}

// "Vymaž ter. body..." / "3D Terénů" keeps a generated point where a connection joins, for
// one layer and for all: the connection would go with it.
TEST_F(TerrainsPageTest, GeneratedPointsAConnectionJoinsAtStay)
{
    CVyxUsek* usek = lom(a, 1)->GetVlastniUsek();
    CVyxTerBod* s1 = nullptr;
    CVyxTerBod* s2 = nullptr;
    ASSERT_TRUE(usek->PridejTerBod({50, 0}, s1, TYP_BODU_3D, false));
    ASSERT_TRUE(usek->PridejTerBod({60, 0}, s2, TYP_BODU_3D, false));
    for (CVyxTerBod* b : {s1, s2})
        b->NastavTeren(0, 251.0, TER_3D);
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", s2, {{60, 0}, {60, 15}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        prompter.answer(4, false, L"a aktuální terén PŮVODNÍ TERÉN (PT), či pro všechny terény?");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 2);
        ASSERT_EQ(usek->GetPocetBodu(), 1u);
        EXPECT_EQ(*usek->GetBody().begin(), s2);
        ASSERT_EQ(kan->NajdiPotomka(L"Přípojka 1"), p);
        EXPECT_EQ(p->GetBodNapojeni(), s2);
        prompter.answer(2, false, L"a pro všechny terény?");
        menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_3D, 1);
        ASSERT_EQ(usek->GetPocetBodu(), 1u);
        ASSERT_EQ(kan->NajdiPotomka(L"Přípojka 1"), p);
        d.Strom()->Viewport()->repaint();
        EXPECT_NE(polozkaStromu(d, p), 0u);
        zavri(d);
    });
}

// "Načíst 3D..." with the project's row selected asks whether to generate for the whole
// project: "Ne" ends the command, "Ano" generates over every network.
TEST_F(TerrainsPageTest, GenerationForTheWholeProjectIsAskedFor)
{
    Ter3D::Tereny3d& tereny = projekt().GetTereny3d();
    std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny, L"Zaměření");
    auto* teren = static_cast<Ter3D::Teren3d*>(t.get());
    // A plane rising 1 m per 10 m along x under the route.
    teren->PridejTrojuhelnik({-5, -10, 299.5}, {125, -10, 312.5}, {125, 10, 312.5});
    teren->PridejTrojuhelnik({-5, -10, 299.5}, {125, 10, 312.5}, {-5, 10, 299.5});
    ASSERT_TRUE(tereny.Vloz(t));
    tereny.SetNacteno(true);
    dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& d) { klikni(d, ui::IdOk); };
    const double pred = lom(a, 1)->GetVyskaTerenu(0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, &projekt());
        klikniNaRadek(s, &projekt());
        ASSERT_EQ(s.VybranyObjekt(), &projekt());
        prompter.answer(ui::IdNo, false, L"Není vybrána síť ani trasa - generovat terény pro celý projekt?");
        klikni(s, DlgTer::IDC_NACTI_3D);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(lom(a, 1)->GetVyskaTerenu(0), pred);
        prompter.answer(ui::IdYes, false, L"Není vybrána síť ani trasa - generovat terény pro celý projekt?");
        prompter.answer(ui::IdNo, false, L"Nahradit i zadané (uživatelské) terény?");
        klikni(s, DlgTer::IDC_NACTI_3D);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_NEAR(lom(a, 1)->GetVyskaTerenu(0), 304.0, 1e-9);
        EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_3D);
        EXPECT_EQ(vyska(lom(a, 0), 0), 250.0) << "an entered height stays";
        zavri(d);
    });
}

// What "Načíst 3D..." leaves in the project's terrains, however the dialog is left, is what
// "Ulož" keeps and "Otevři" gives back: an empty terrain the user made and named, and no
// terrain once he deleted the last one (the old file brought it back).
TEST_F(TerrainsPageTest, TerrainsOfTheDialogSurviveASaveAndAnOpen)
{
    struct Pripad {
        const char* co;
        std::function<void(ui::Dialog&)> vDialogu;
        std::vector<std::wstring> poOtevreni;
    };
    const Pripad pripady[] = {
        {"an empty terrain made and named",
         [&](ui::Dialog& d) {
             klikni(d, CVxcDlgTer3d::IDC_NOVY);
             EXPECT_EQ(d.control<QLabel>(CVxcDlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 0"));
         },
         {L"Zaměření 2026"}},
        {"the last terrain deleted", [&](ui::Dialog& d) { klikni(d, CVxcDlgTer3d::IDC_VYMAZAT); }, {}},
    };
    dialogy[CVxcDlgNovy3DTeren::IDD] = [&](ui::Dialog& d) {
        auto* nazev = d.control<QLineEdit>(CVxcDlgNovy3DTeren::IDC_NAZEV);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Zaměření 2026"));
        klikni(d, ui::IdOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        const fs::path soubor = os::pathFromWide(projekt().DejSouborProjektu());
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.co);
            dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& t) {
                p.vDialogu(t);
                klikni(t, ui::IdCancel);
            };
            klikni(otevri(d, projekt().NajdiPotomka(L"Kanalizace")), DlgTer::IDC_NACTI_3D);
            klikni(d, CVxcDlgMain::IDC_ULOZ);
            klikni(d, CVxcDlgMain::IDC_NOVY);
            ASSERT_EQ(projekt().GetTereny3d().GetPocet(), 0u);
            prompter.chooseFile(soubor);
            klikni(d, CVxcDlgMain::IDC_OTEVRI);
            // The dialog opened again shows the terrains the open gives.
            std::vector<std::wstring> nazvy;
            dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& t) {
                auto* combo = t.control<QComboBox>(CVxcDlgTer3d::IDC_NAZEV);
                for (int i = 0; i < combo->count(); ++i)
                    nazvy.push_back(combo->itemText(i).toStdWString());
                klikni(t, ui::IdCancel);
            };
            klikni(otevri(d, projekt().NajdiPotomka(L"Kanalizace")), DlgTer::IDC_NACTI_3D);
            EXPECT_EQ(nazvy, p.poOtevreni);
        }
        zavri(d);
    });
}

// "PT->UT" on a route where a connection starts at one of its break points: the record of
// the joint is the connection's first point too, so the connection's heights derived from
// it follow the copied one.
TEST_F(TerrainsPageTest, CopiedHeightsAtAJointReachTheConnection)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, 10}, {40, 20}});
    ASSERT_EQ(p->PrvniLomBod()->GetTer(), lom(a, 1)->GetTer());
    CVyxLomBod* stred = *std::next(p->GetLomy().begin());
    // UT typed at the joint (260) and at the connection's end (240), derived between.
    lom(a, 1)->NastavTeren(1, 260.0, TER_UZIVATEL);
    p->GetPosledniBod()->NastavTeren(1, 240.0, TER_UZIVATEL);
    p->InterpolujTereny(1);
    ASSERT_EQ(vyska(stred, 1), 250.0);
    ASSERT_EQ(stred->GetPriznakTerenu(1), TER_INTERPOLACE);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        prompter.answer(2, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
        klikni(s, DlgTer::IDC_KOPIRUJ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // The joint takes PT (251 between 250 and 253, interpolated), the connection's middle
        // lies between it and the end's 240.
        ASSERT_EQ(vyska(lom(a, 1), 1), 251.0);
        EXPECT_EQ(vyska(stred, 1), 245.5);
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        zavri(d);
    });
}

// A copy or an HTU that gives a point the height it has, of another origin, is a change to
// save: the origin decides what "Vymaž hodnoty..." clears and what interpolation moves.
TEST_F(TerrainsPageTest, AnOriginChangedAtTheSameHeightIsOfferedForSaving)
{
    struct Pripad {
        const char* co;
        int vrstva;     // the layer changed
        double posun;   // its heights below PT at the start
        std::function<void(CVxcDlgTer&)> prikaz;
    };
    const Pripad pripady[] = {
        {"PT->UT, Všechny", 1, 0.0,
         [&](CVxcDlgTer& s) {
             prompter.answer(2, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
             klikni(s, DlgTer::IDC_KOPIRUJ);
         }},
        {"HTU z PT, Nahradit všechny", 2, 0.5,
         [&](CVxcDlgTer& s) {
             dialogy[CVxcDlgHtuZTer::IDD] = [&](ui::Dialog& d) {
                 auto& h = static_cast<CVxcDlgHtuZTer&>(d);
                 klikni(h, CVxcDlgHtuZTer::IDC_Z_PT);
                 for (QAction* akce : h.control<ui::SplitButton>(ui::IdOk)->menu()->actions())
                     if (akce->text() == QStringLiteral("Nahradit všechny"))
                         akce->trigger();
             };
             klikni(s, DlgTer::IDC_HTU);
         }},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.co);
        // The layer as PT lies (less the depth), fixed from a 3D terrain at the ends.
        for (int v = 1; v < 4; ++v)
            for (CVyxLomBod* l : a->GetLomy())
                l->NastavTeren(v, NEZADANO, TER_ZADNA);
        lom(a, 0)->NastavTeren(c.vrstva, 250.0 - c.posun, TER_3D);
        lom(a, 3)->NastavTeren(c.vrstva, 253.0 - c.posun, TER_3D);
        a->InterpolujTereny(c.vrstva);
        ASSERT_EQ(vyska(lom(a, 1), c.vrstva), 251.0 - c.posun);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            klikniNaRadek(s, a);
            c.prikaz(s);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            ASSERT_EQ(lom(a, 0)->GetPriznakTerenu(c.vrstva), TER_UZIVATEL);
            EXPECT_EQ(vyska(lom(a, 0), c.vrstva), 250.0 - c.posun);
            EXPECT_TRUE(projekt().MaNeulozeneZmeny());
            zavri(d);
        });
    }
}

// "Vymaž hodnoty..." on a route clears the height of its joint, which is the first point of
// a connection too: the connection's heights derived from it have an anchor on one side
// only and go, as they would on the route itself.
TEST_F(TerrainsPageTest, HeightsClearedAtAJointLeaveTheConnectionNoneDerivedFromThem)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, 10}, {40, 20}});
    CVyxLomBod* stred = *std::next(p->GetLomy().begin());
    const std::wstring otazka =
        L"Opravdu vymazat všechny zadané hodnoty výšek pro: UPRAVENÝ TERÉN (UT)\npro aktuální trasu: Stoka A?";
    struct Pripad {
        const char* co;
        int id;
        int32_t priznakKloubu;   // the joint's UT before
    };
    const Pripad pripady[] = {
        {"Všech terénů", DlgTer::ID_VYMAZ_HODNOTY_VSE, TER_UZIVATEL},
        {"Uživatelských terénů", DlgTer::ID_VYMAZ_HODNOTY_UZIVATELE, TER_UZIVATEL},
        {"Autom. 3D terénů", DlgTer::ID_VYMAZ_HODNOTY_3D, TER_3D},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.co);
        for (CVyxLomBod* l : a->GetLomy())
            l->NastavTeren(1, NEZADANO, TER_ZADNA);
        ter->NastavTeren(1, NEZADANO, TER_ZADNA);
        lom(a, 1)->NastavTeren(1, 260.0, c.priznakKloubu);
        p->GetPosledniBod()->NastavTeren(1, 240.0, TER_UZIVATEL);
        p->InterpolujTereny(1);
        ASSERT_EQ(vyska(stred, 1), 250.0);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            prompter.answer(ui::IdYes, false, otazka);
            menu(s, lom(a, 2), c.id, DlgTer::SLOUPEC_VRSTVY + 1);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            ASSERT_EQ(lom(a, 1)->GetVyskaTerenu(1), NEZADANO);
            EXPECT_EQ(stred->GetVyskaTerenu(1), NEZADANO);
            EXPECT_EQ(stred->GetPriznakTerenu(1), TER_ZADNA);
            EXPECT_EQ(vyska(p->GetPosledniBod(), 1), 240.0);
            zavri(d);
        });
    }
}

// Each command of the page given up half way (its question answered with the way out, the
// HTU dialog left with Esc after a depth was typed) changes no height and leaves nothing
// to save.
TEST_F(TerrainsPageTest, CommandsGivenUpChangeNothing)
{
    struct Pripad {
        const char* co;
        std::function<void(CVxcDlgTer&)> prikaz;
    };
    const Pripad pripady[] = {
        {"PT->UT, Zrušit",
         [&](CVxcDlgTer& s) {
             klikniNaRadek(s, a);
             prompter.answer(8, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
             klikni(s, DlgTer::IDC_KOPIRUJ);
         }},
        {"HTU z ...., Esc",
         [&](CVxcDlgTer& s) {
             dialogy[CVxcDlgHtuZTer::IDD] = [&](ui::Dialog& d) {
                 auto* e = d.control<QLineEdit>(CVxcDlgHtuZTer::IDC_HLOUBKA);
                 QTest::mouseClick(e, Qt::LeftButton);
                 e->selectAll();
                 vxtest::typeText(e, QStringLiteral("300"));
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             };
             klikniNaRadek(s, a);
             klikni(s, DlgTer::IDC_HTU);
         }},
        {"Vymaž hodnoty, Ne",
         [&](CVxcDlgTer& s) {
             prompter.answer(ui::IdNo, false, L"Opravdu vymazat všechny zadané hodnoty výšek pro: PŮVODNÍ TERÉN (PT)");
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_HODNOTY_VSE, DlgTer::SLOUPEC_VRSTVY);
         }},
        {"Vymaž ter. body, Ne",
         [&](CVxcDlgTer& s) {
             prompter.answer(8, false, L"Vymazat přidané terénní body?");
             menu(s, lom(a, 1), DlgTer::ID_VYMAZ_BODY_UZIVATELE, 1);
         }},
    };
    const auto vysky = [&] {
        std::vector<double> v;
        for (CVyxLomBod* l : a->GetLomy())
            for (int i = 0; i < 4; ++i)
                v.push_back(l->GetVyskaTerenu(i));
        for (int i = 0; i < 4; ++i)
            v.push_back(ter->GetVyskaTerenu(i));
        return v;
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.co);
        const std::vector<double> pred = vysky();
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTer& s = otevri(d, kan);
            c.prikaz(s);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(vysky(), pred);
            EXPECT_EQ(lom(a, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
            zavri(d);
        });
    }
}

// "Načíst 3D..." for a route gives its joint a height from the terrain: the connection
// starting there, outside what was generated, derives its heights from the new one.
TEST_F(TerrainsPageTest, HeightsGeneratedAtAJointReachTheConnection)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, 10}, {40, 20}});
    CVyxLomBod* stred = *std::next(p->GetLomy().begin());
    // The joint's PT is interpolated (251), the connection's end typed: the middle between.
    p->GetPosledniBod()->NastavTeren(0, 240.0, TER_UZIVATEL);
    p->InterpolujTereny(0);
    ASSERT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
    ASSERT_EQ(vyska(stred, 0), 245.5);
    Ter3D::Tereny3d& tereny = projekt().GetTereny3d();
    std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny, L"Zaměření");
    auto* teren = static_cast<Ter3D::Teren3d*>(t.get());
    // A plane rising 1 m per 10 m along x under the route only.
    teren->PridejTrojuhelnik({-5, -5, 299.5}, {125, -5, 312.5}, {125, 5, 312.5});
    teren->PridejTrojuhelnik({-5, -5, 299.5}, {125, 5, 312.5}, {-5, 5, 299.5});
    ASSERT_TRUE(tereny.Vloz(t));
    tereny.SetNacteno(true);
    dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& d) { klikni(d, ui::IdOk); };
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTer& s = otevri(d, kan);
        klikniNaRadek(s, a);
        prompter.answer(ui::IdNo, false, L"Nahradit i zadané (uživatelské) terény?");
        klikni(s, DlgTer::IDC_NACTI_3D);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_EQ(lom(a, 1)->GetPriznakTerenu(0), TER_3D);
        ASSERT_EQ(vyska(lom(a, 1), 0), 304.0);
        EXPECT_EQ(vyska(stred, 0), 272.0);
        EXPECT_EQ(vyska(p->GetPosledniBod(), 0), 240.0);
        zavri(d);
    });
}
