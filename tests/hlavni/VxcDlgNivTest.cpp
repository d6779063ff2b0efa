// The grade-line page in the main dialog that VC opens, driven as a person drives it: the
// tab clicked, rows clicked, values typed into the group edits and committed with Enter,
// fixation boxes clicked, the profile drawn with its button and picked in through the
// drawing; the model afterwards and what the page shows.
#include "NiveletaFixture.h"
#include "ComboKeys.h"

#include "_Base/PripravVykres.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxCDlgSachty.h"
#include "_Dialogs/VxcDlgDefinujObjekt.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgNivAuto.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListHeader.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/VyxDraw.h"
#include "cad/Entities.h"
#include "host/Graphics.h"
#include "SnimekDialogu.h"
#include "support/RunCommand.h"
#include "ui/Help.h"
#include "ui/Keyboard.h"

#include "cad/DrawingFile.h"
#include "render/Renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <filesystem>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using DlgNiv = CVxcDlgNiv;

namespace {

class GradeLinePageTest : public NiveletaTest {
protected:
    ~GradeLinePageTest() override
    {
        for (CBalloonMsgWnd* b : CBalloonMsgWnd::Vsechny())
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    static CVxcDlgNiv& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgNiv*>(d.Zalozky()->GetPage(2)); }
    // The network clicked in the main tree and the tab "Niveleta" clicked.
    CVxcDlgNiv& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        klikniVeStromu(d, vMainTree);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(2).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Zalozky()->GetCurrentPage(), d.Zalozky()->GetPage(2));
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static std::wstring pole(CVxcDlgNiv& s, int id) { return s.control<QLineEdit>(id)->text().toStdWString(); }
    static std::wstring popisek(CVxcDlgNiv& s, int id) { return s.control<QLabel>(id)->text().toStdWString(); }
    static std::wstring titulek(CVxcDlgNiv& s, int id) { return s.control<QGroupBox>(id)->title().toStdWString(); }
    // Typed into the edit and committed with Enter.
    static void napis(CVxcDlgNiv& s, int id, const QString& text)
    {
        auto* e = s.control<QLineEdit>(id);
        ASSERT_TRUE(e->isEnabled() && e->isVisible()) << id;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A click in the cell of the object's row.
    static void klikniNaBunku(CVxcDlgNiv& s, const CVyxObj* o, int sloupec)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
        ASSERT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // Enter on the cell opens its edit, the text typed replaces what it shows.
    static QLineEdit* otevriBunku(CVxcDlgNiv& s, const CVyxObj* o, int sloupec, const QString& text)
    {
        klikniNaBunku(s, o, sloupec);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!e)
            return nullptr;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
        return e;
    }
    // ... and Enter commits it.
    static void napisDoBunky(CVxcDlgNiv& s, const CVyxObj* o, int sloupec, const QString& text)
    {
        QLineEdit* e = otevriBunku(s, o, sloupec, text);
        ASSERT_NE(e, nullptr) << "no edit opened";
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static int sloupecKurzoru(CVxcDlgNiv& s)
    {
        return static_cast<int>(s.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    }
    static bool zaskrtnuto(CVxcDlgNiv& s, int id) { return s.control<QCheckBox>(id)->isChecked(); }
    static bool povoleno(CVxcDlgNiv& s, int id) { return s.control(id)->isEnabled(); }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
};

} // namespace

// The pair follows the selection: the first point pairs with the next, a later one with
// the previous; the groups show the stored values, the cells the network's reference; a
// click on the other member of the pair swaps the colours and keeps the pair.
TEST_F(GradeLinePageTest, SelectionBuildsThePairAndShowsItsValues)
{
    kan->SetTypNivelety(NIVELETA_VRCH);
    lom(a, 1)->NastavUlozeneVysky(249.6, 250.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 0));
        EXPECT_EQ(s.Lom1(), lom(a, 0));
        EXPECT_EQ(s.Lom2(), lom(a, 1));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA1), L"Vybraný lom: " + std::wstring(lom(a, 0)->GetName()));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Následující lom: " + std::wstring(lom(a, 1)->GetName()));
        EXPECT_TRUE(s.PrvniVybrany());

        klikniNaRadek(s, lom(a, 2));
        EXPECT_EQ(s.Lom1(), lom(a, 1));
        EXPECT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA1), L"Předchozí lom: " + std::wstring(lom(a, 1)->GetName()));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Vybraný lom: " + std::wstring(lom(a, 2)->GetName()));
        EXPECT_FALSE(s.PrvniVybrany());
        // Stored inverts in the groups, the drop and its depth, the section's slope from the drop.
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), L"249.60");
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPADISTE1), L"250.00");
        EXPECT_EQ(pole(s, DlgNiv::IDC_HLOUBKA_SPADISTE1), L"0.40");
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), L"249.20");
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPADISTE2), L"");
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), L"-20.0");
        EXPECT_EQ(pole(s, DlgNiv::IDC_DELKA), L"40.00");
        EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_TERENU1), L"UT:");
        EXPECT_EQ(pole(s, DlgNiv::IDC_TEREN1), L"252.30");
        EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_HLOUBKY1), L"Krytí:");
        EXPECT_EQ(pole(s, DlgNiv::IDC_KRYTI1), L"2.40");
        // The cells in the reference "vrch": the invert plus the outer diameter.
        EXPECT_EQ(s.TextHlavicky(4), L"Niveleta\nvrch");
        EXPECT_EQ(s.TextHlavicky(5), L"Spadiště\nvrch");
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        EXPECT_EQ(textBunky(s, radek, 4), L"249.90");
        EXPECT_EQ(textBunky(s, radek, 5), L"250.30");
        EXPECT_EQ(textBunky(s, radek, 2), L"252.10");
        EXPECT_EQ(textBunky(s, radek, 3), L"252.30");
        const unsigned radek2 = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 2)));
        EXPECT_EQ(textBunky(s, radek2, 6), L"-20.0");
        EXPECT_EQ(s.ParovyRadek(), radek);

        // The other member of the pair: the same pair, the colours swapped.
        klikniNaRadek(s, lom(a, 1));
        EXPECT_EQ(s.Lom1(), lom(a, 1));
        EXPECT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_TRUE(s.PrvniVybrany());

        // A route: no point groups, the total length and the average slope.
        klikniNaRadek(s, a);
        EXPECT_FALSE(s.control(DlgNiv::IDC_SKUPINA1)->isVisible());
        EXPECT_FALSE(s.control(DlgNiv::IDC_SKUPINA2)->isVisible());
        EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_DELKY), L"Celk. délka:");
        EXPECT_TRUE(s.control(DlgNiv::IDC_POPISEK_PRUM_SPADU)->isVisible());
        EXPECT_EQ(pole(s, DlgNiv::IDC_DELKA), L"120.00");
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), L"-10.0");
        zavri(d);
    });
}

// A row that makes no pair (the only point of a route, a connection, the project) and a
// terrain point show nothing of the pair shown before: its levels, drop, fixations, slope
// and length would stand under the new caption.
TEST_F(GradeLinePageTest, ARowWithoutAPairShowsNothingOfThePairBefore)
{
    lom(a, 1)->NastavUlozeneVysky(249.6, 250.0);
    fixace(lom(a, 1), lom(a, 2), true, true, false, true);
    CVyxTrasa* c = trasa(kan, L"Stoka C", {{0, 80}});
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 2), {{80, 0}, {80, 15}});
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    projekt().ClearModified(0xFFFFFFFF);
    const int edity[] = {DlgNiv::IDC_NIVELETA1, DlgNiv::IDC_SPADISTE1, DlgNiv::IDC_HLOUBKA_SPADISTE1,
                         DlgNiv::IDC_TEREN1,    DlgNiv::IDC_KRYTI1,    DlgNiv::IDC_NIVELETA2,
                         DlgNiv::IDC_TEREN2,    DlgNiv::IDC_KRYTI2,    DlgNiv::IDC_SPAD,
                         DlgNiv::IDC_DELKA,     DlgNiv::IDC_KAPACITA};
    const int boxy[] = {DlgNiv::IDC_FIX1, DlgNiv::IDC_FIX2, DlgNiv::IDC_DRZET1};
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, &projekt());
        struct Pripad {
            const CVyxObj* radek;
            const wchar_t* titulek1;
        } pripady[] = {{lom(c, 0), L"Vybraný lom: "}, {p, L""}, {&projekt(), L""}};
        for (const Pripad& pr : pripady) {
            SCOPED_TRACE(os::toUtf8(pr.radek->GetName()));
            klikniNaRadek(s, lom(a, 2));
            ASSERT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), L"249.60");
            ASSERT_EQ(pole(s, DlgNiv::IDC_SPADISTE1), L"250.00");
            ASSERT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX1));
            klikniNaRadek(s, pr.radek);
            EXPECT_EQ(s.Lom1(), nullptr);
            EXPECT_EQ(s.Lom2(), nullptr);
            const std::wstring titulek1 =
                pr.radek == lom(c, 0) ? pr.titulek1 + std::wstring(lom(c, 0)->GetName()) : std::wstring(pr.titulek1);
            EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA1), titulek1);
            EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"");
            for (int id : edity)
                EXPECT_EQ(pole(s, id), L"") << id;
            for (int id : boxy)
                EXPECT_FALSE(zaskrtnuto(s, id)) << id;
            // A lone point has no section: no material, size or no-material mark.
            if (pr.radek == lom(c, 0)) {
                for (int id : {int(DlgNiv::IDC_MATERIAL), int(DlgNiv::IDC_DIMENZE), int(DlgNiv::IDC_BEZ_MATERIALU)})
                    EXPECT_FALSE(s.control(id)->isVisible()) << id;
            }
        }
        // A terrain point shows its own level, terrain and cover, and no drop or fixation.
        klikniNaRadek(s, lom(a, 2));
        klikniNaRadek(s, ter);
        EXPECT_EQ(s.TerBod(), ter);
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), L"249.80");
        for (int id : {int(DlgNiv::IDC_SPADISTE1), int(DlgNiv::IDC_HLOUBKA_SPADISTE1)})
            EXPECT_EQ(pole(s, id), L"") << id;
        for (int id : {int(DlgNiv::IDC_FIX1), int(DlgNiv::IDC_DRZET1)})
            EXPECT_FALSE(zaskrtnuto(s, id)) << id;
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// The cells' colours follow the model whenever the tree is drawn: a PT height typed over
// an interpolated one is no longer grey, and the rows of the end points of a new object
// turn green (the no-material mark goes with the pipe it would leave out).
TEST_F(GradeLinePageTest, CellColoursFollowTheModel)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    a->InterpolujVsechnyTereny();
    ASSERT_EQ(ter->GetPriznakTerenu(0), TER_INTERPOLACE);
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[CVxcDlgDefinujObjekt::IDD] = [&](ui::Dialog& dd) { klikni(dd, ui::ResultOk); };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        auto barva = [&](const CVyxObj* o, int sloupec) {
            // The cell drawn: its text asked for as the control asks (also when the column is
            // scrolled out of the view).
            s.Strom()->Viewport()->repaint();
            const unsigned r = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
            textBunky(s, r, sloupec);
            return static_cast<Colour>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, r, sloupec));
        };
        EXPECT_EQ(barva(ter, 2), barvy::kSeda);
        napisDoBunky(s, ter, 2, QStringLiteral("252.00"));
        ASSERT_EQ(ter->GetPriznakTerenu(0), TER_UZIVATEL);
        EXPECT_NE(barva(ter, 2), barvy::kSeda);

        EXPECT_NE(barva(lom(a, 1), 0), barvy::kZelena);
        klikniNaRadek(s, lom(a, 2));
        ASSERT_TRUE(s.control(DlgNiv::IDC_BEZ_MATERIALU)->isVisible());
        klikni(s, DlgNiv::IDC_OBJEKT);
        ASSERT_NE(lom(a, 1)->GetVlastniUsek()->GetObjekt(), nullptr);
        for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
            EXPECT_EQ(barva(lom(a, i), 0), barvy::kZelena) << i;
            EXPECT_EQ(barva(lom(a, i), 1), barvy::kZelena) << i;
        }
        EXPECT_EQ(barva(lom(a, 2), 6), barvy::kZelena);
        EXPECT_NE(barva(lom(a, 0), 0), barvy::kZelena);
        EXPECT_NE(barva(lom(a, 3), 0), barvy::kZelena);
        EXPECT_FALSE(s.control(DlgNiv::IDC_BEZ_MATERIALU)->isVisible());
        klikniNaRadek(s, lom(a, 0));
        EXPECT_TRUE(s.control(DlgNiv::IDC_BEZ_MATERIALU)->isVisible());
        klikniNaRadek(s, lom(a, 2));
        EXPECT_FALSE(s.control(DlgNiv::IDC_BEZ_MATERIALU)->isVisible());
        zavri(d);
    });
}

// The groups name the points of the pair as their rows do: a section made an object renames
// its end points "O1" and "O2" and renumbers the route after it, and deleting the object
// numbers them again; the captions follow at once, while the pair stays.
TEST_F(GradeLinePageTest, TheGroupCaptionsFollowTheNamesAnObjectGivesThePair)
{
    int vysledek = ui::ResultOk;
    dialogy[CVxcDlgDefinujObjekt::IDD] = [&](ui::Dialog& dd) {
        if (vysledek == ui::ResultOk)
            klikni(dd, ui::ResultOk);
        else
            klikni(dd, CVxcDlgDefinujObjekt::IDC_VYMAZ);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Vybraný lom: " + std::wstring(lom(a, 2)->GetName()));
        klikni(s, DlgNiv::IDC_OBJEKT);
        ASSERT_NE(lom(a, 1)->GetVlastniUsek()->GetObjekt(), nullptr);
        ASSERT_EQ(std::wstring(lom(a, 2)->GetName()), L"O2");
        EXPECT_EQ(s.Lom1(), lom(a, 1));
        EXPECT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA1), L"Předchozí lom: O1");
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Vybraný lom: O2");

        vysledek = CVxcDlgDefinujObjekt::VYMAZAT;
        klikni(s, DlgNiv::IDC_OBJEKT);
        ASSERT_EQ(lom(a, 1)->GetVlastniUsek()->GetObjekt(), nullptr);
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA1), L"Předchozí lom: " + std::wstring(lom(a, 1)->GetName()));
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Vybraný lom: " + std::wstring(lom(a, 2)->GetName()));
        EXPECT_NE(std::wstring(lom(a, 2)->GetName()), L"O2");
        zavri(d);
    });
}

// The route shown reversed from the main dialog while a pair is shown: the page shows a pair
// of the new order with its levels and slope, no pair of the old order (whose second point
// now comes before the first).
TEST_F(GradeLinePageTest, AReversedRouteShowsAPairOfItsNewOrder)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniVeStromu(d, a);
        klikniNaRadek(s, lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 1));
        CVyxLomBod* stary0 = lom(a, 0);
        klikni(d, CVxcDlgMain::IDC_OBRAT);
        QCoreApplication::processEvents();
        ASSERT_EQ(lom(a, 3), stary0) << "the route was not reversed";
        // The row selected again pairs in the new order: the second point follows the first.
        ASSERT_NE(s.Lom1(), nullptr);
        ASSERT_NE(s.Lom2(), nullptr);
        EXPECT_EQ(s.Lom1()->GetDalsi(), s.Lom2());
        EXPECT_TRUE(s.VybranyObjekt() == s.Lom1() || s.VybranyObjekt() == s.Lom2());
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), formatuj(L"%.2f", s.Lom1()->GetNiveleta(true)));
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), formatuj(L"%.2f", s.Lom2()->GetNiveleta(true)));
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), formatuj(L"%.1f", niv::SpadUseku(*s.Lom1())));
        zavri(d);
    });
}

// Before any grade line exists the section's slope is unset: its edit stays empty, as its
// cell in the tree does, for a pair of break points and for the whole route.
TEST_F(GradeLinePageTest, AnUnsetSlopeIsAnEmptyEdit)
{
    for (std::size_t i = 0; i < 4; ++i)
        lom(a, i)->NastavUlozeneVysky(N, N);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (CVyxObj* o : {static_cast<CVyxObj*>(lom(a, 1)), static_cast<CVyxObj*>(lom(a, 2)),
                           static_cast<CVyxObj*>(a)}) {
            klikniNaRadek(s, o);
            SCOPED_TRACE(std::string(os::toUtf8(o->GetName())));
            EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), L"");
            EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), L"");
        }
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 2)));
        EXPECT_EQ(textBunky(s, radek, 6), L"");
        // Leaving the empty edit sets no slope.
        klikniNaRadek(s, lom(a, 2));
        napis(s, DlgNiv::IDC_SPAD, QString());
        EXPECT_EQ(lom(a, 2)->GetNiveleta(true), N);
        EXPECT_EQ(lom(a, 1)->GetNiveleta(true), N);
        zavri(d);
    });
}

// Values typed into the group edits under the fixations of each case: the committed values
// are in the model afterwards, the page shows them, the project is marked modified.
TEST_F(GradeLinePageTest, GroupEditsTypedUnderEveryFixation)
{
    struct Pripad {
        const char* nazev;
        bool n1, n2, spad, d1;
        double spadiste2;
        int id;
        const char* text;
        double l1, s1, l2, s2;
        const wchar_t* spadZobrazeny;
    };
    const Pripad pripady[] = {
        {"level 1, slope fixed: level 2 follows", true, false, true, true, N, DlgNiv::IDC_NIVELETA1, "249.3", 249.3, N,
         248.9, N, L"-10.0"},
        {"level 1, drop free: a drop keeps the section", true, false, true, false, N, DlgNiv::IDC_NIVELETA1, "249.3",
         249.3, 249.6, 249.2, N, L"-10.0"},
        {"level 2, slope fixed: the start follows", false, true, true, true, N, DlgNiv::IDC_NIVELETA2, "249", 249.4, N,
         249.0, N, L"-10.0"},
        {"level 2, slope free", true, true, false, true, N, DlgNiv::IDC_NIVELETA2, "249", 249.6, N, 249.0, N, L"-15.0"},
        {"slope, level 2 free", true, false, true, true, N, DlgNiv::IDC_SPAD, "-5", 249.6, N, 249.4, N, L"-5.0"},
        {"slope, level 2 fixed", false, true, true, true, N, DlgNiv::IDC_SPAD, "-5", 249.4, N, 249.2, N, L"-5.0"},
        {"cover 1", true, false, true, true, N, DlgNiv::IDC_KRYTI1, "1.5", 250.5, N, 250.1, N, L"-10.0"},
        {"drop depth 1, level fixed", true, false, true, false, N, DlgNiv::IDC_HLOUBKA_SPADISTE1, "0.5", 249.6, 250.1,
         249.7, N, L"-10.0"},
        {"drop level 2, level fixed and held", true, true, false, true, 249.5, DlgNiv::IDC_SPADISTE2, "249.8", 249.6, N,
         249.5, 249.8, L"-2.5"},
        // The held drop takes the level up with it; the fixed slope stays, the section's
        // start follows.
        {"drop level 2, slope fixed, held", true, false, true, false, 249.5, DlgNiv::IDC_SPADISTE2, "249.8", 249.6,
         249.9, 249.5, 249.8, L"-10.0"},
        {"drop level 2, level and slope fixed, held", true, true, true, false, 249.5, DlgNiv::IDC_SPADISTE2, "249.8",
         249.6, 249.9, 249.5, 249.8, L"-10.0"},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            lom(a, 1)->NastavUlozeneVysky(249.6, N);
            lom(a, 2)->NastavUlozeneVysky(249.2, p.spadiste2);
            fixace(lom(a, 1), lom(a, 2), p.n1, p.n2, p.spad, p.d1);
            projekt().ClearModified(0xFFFFFFFF);
            klikniNaRadek(s, a);
            klikniNaRadek(s, lom(a, 2));
            ASSERT_EQ(s.Lom1(), lom(a, 1));
            EXPECT_EQ(zaskrtnuto(s, DlgNiv::IDC_FIX1), p.n1);
            EXPECT_EQ(zaskrtnuto(s, DlgNiv::IDC_FIX2), p.n2);
            EXPECT_EQ(zaskrtnuto(s, DlgNiv::IDC_FIX_SPAD), p.spad);
            EXPECT_EQ(zaskrtnuto(s, DlgNiv::IDC_DRZET1), p.d1);
            napis(s, p.id, QString::fromUtf8(p.text));
            EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), p.l1, 1e-9);
            EXPECT_NEAR(lom(a, 1)->MaPriznak(LOM_SPADISTE) ? lom(a, 1)->GetSpadiste(true) : N, p.s1, 1e-9);
            EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), p.l2, 1e-9);
            EXPECT_NEAR(lom(a, 2)->MaPriznak(LOM_SPADISTE) ? lom(a, 2)->GetSpadiste(true) : N, p.s2, 1e-9);
            EXPECT_TRUE(projekt().IsModified());
            // The page shows the new state at once.
            EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), QString::number(p.l1, 'f', 2).toStdWString());
            EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), QString::number(p.l2, 'f', 2).toStdWString());
            EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), p.spadZobrazeny);
            const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 2)));
            EXPECT_EQ(textBunky(s, radek, 6), p.spadZobrazeny);
        }
        zavri(d);
    });
}

// The second point's drop level while its level is fixed and its drop height free: the
// balloon says why, nothing changes. Leaving an edit the page filled commits nothing.
TEST_F(GradeLinePageTest, ARefusedDropLevelShowsTheBalloonAndChangesNothing)
{
    lom(a, 2)->NastavUlozeneVysky(249.2, 249.5);
    fixace(lom(a, 1), lom(a, 2), true, true, false, true, false);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 2));
        projekt().ClearModified(0xFFFFFFFF);
        // Tabbing through the filled edits writes nothing.
        auto* e = s.control<QLineEdit>(DlgNiv::IDC_NIVELETA1);
        QTest::mouseClick(e, Qt::LeftButton);
        s.control<QLineEdit>(DlgNiv::IDC_NIVELETA2)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(projekt().IsModified());

        napis(s, DlgNiv::IDC_SPADISTE2, QStringLiteral("249.8"));
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().text, L"Nelze změnit, změňte fixaci nivelety nebo spadiště");
        EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
        EXPECT_EQ(lom(a, 2)->GetNiveleta(true), 249.2);
        EXPECT_EQ(lom(a, 2)->GetSpadiste(true), 249.5);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPADISTE2), L"249.50");
        zavri(d);
    });
}

// The fixation boxes clicked: two of the three values stay fixed, the edits open and close
// with them, and the flags are in the model, marked for saving.
TEST_F(GradeLinePageTest, FixationBoxesKeepTwoValuesFixed)
{
    fixace(lom(a, 1), lom(a, 2), true, false, true, true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 2));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_NIVELETA1));
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_NIVELETA2));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_SPAD));
        projekt().ClearModified(0xFFFFFFFF);

        // The slope released: both levels fixed.
        klikni(s, DlgNiv::IDC_FIX_SPAD);
        EXPECT_FALSE(lom(a, 1)->GetVlastniUsek()->IsDrzetSpad());
        EXPECT_TRUE(lom(a, 2)->IsFixNiveleta());
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX2));
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_SPAD));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_NIVELETA2));
        EXPECT_TRUE(projekt().IsModified());

        // The slope fixed again with all others: level 2 goes free.
        klikni(s, DlgNiv::IDC_FIX_SPAD);
        EXPECT_TRUE(lom(a, 1)->GetVlastniUsek()->IsDrzetSpad());
        EXPECT_FALSE(lom(a, 2)->IsFixNiveleta());
        EXPECT_FALSE(zaskrtnuto(s, DlgNiv::IDC_FIX2));

        // "Držet spadiště" released: the drop depth opens, all three values fixed.
        klikni(s, DlgNiv::IDC_DRZET1);
        EXPECT_FALSE(lom(a, 1)->IsDrzetSpadiste());
        EXPECT_TRUE(lom(a, 2)->IsFixNiveleta());
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_HLOUBKA_SPADISTE1));

        // The slope's spin refuses while "Spád:" is unchecked.
        klikni(s, DlgNiv::IDC_FIX_SPAD);
        EXPECT_FALSE(zaskrtnuto(s, DlgNiv::IDC_FIX_SPAD));
        const double l2 = lom(a, 2)->GetNiveleta(true);
        s.control<CVyxDblSpinBtnCtrl>(DlgNiv::IDC_SPIN_SPADU)->PosunPozice(-1);
        EXPECT_EQ(lom(a, 2)->GetNiveleta(true), l2);
        zavri(d);
    });
}

// Stored fixations that break the two-of-three rule: the page shows them brought to the
// rule, but a pair that was only looked at (rows clicked, a cell opened and left with Enter)
// keeps its stored flags unmarked; a level typed into a cell takes the flags shown and marks.
TEST_F(GradeLinePageTest, FixationsShownAreWrittenOnlyWithAChange)
{
    fixace(lom(a, 1), lom(a, 2), false, false, false, false, false);
    fixace(lom(a, 2), lom(a, 3), false, false, false, false, false);
    projekt().ClearModified(0xFFFFFFFF);
    // The flags of every point and section of the route.
    const auto ulozene = [&] {
        std::vector<bool> f;
        for (std::size_t i = 0; i < 4; ++i) {
            f.push_back(lom(a, i)->IsFixNiveleta());
            f.push_back(lom(a, i)->IsDrzetSpadiste());
            f.push_back(lom(a, i)->GetVlastniUsek() && lom(a, i)->GetVlastniUsek()->IsDrzetSpad());
        }
        return f;
    };
    const std::vector<bool> puvodni = ulozene();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 2));
        // Shown by the rule: the first level fixed, its drop held, the slope fixed.
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX1));
        EXPECT_FALSE(zaskrtnuto(s, DlgNiv::IDC_FIX2));
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX_SPAD));
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_DRZET1));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_NIVELETA1));
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_NIVELETA2));
        klikniNaRadek(s, lom(a, 3));
        klikniNaRadek(s, lom(a, 0));
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_EQ(ulozene(), puvodni);
        EXPECT_FALSE(projekt().IsModified());

        // The level cell of the pair's second point opened and left with Enter as it stands.
        klikniNaBunku(s, lom(a, 2), 4);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << "no edit opened";
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), 249.2, 1e-9);
        EXPECT_EQ(ulozene(), puvodni);
        EXPECT_FALSE(projekt().IsModified());

        // A new level typed: the pair takes the flags it showed, all marked.
        napisDoBunky(s, lom(a, 2), 4, QStringLiteral("248.9"));
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), 248.9, 1e-9);
        std::vector<bool> ocekavane = puvodni;
        ocekavane[3 * 1 + 0] = true; // level of the first point
        ocekavane[3 * 1 + 1] = true; // its drop held
        ocekavane[3 * 1 + 2] = true; // the slope
        EXPECT_EQ(ulozene(), ocekavane);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX1));
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_FIX_SPAD));
        zavri(d);
    });
}

// The profile drawn with the page's button, a break point added by a pick in it and a
// slope set by two picks and the slope dialog; the drawing passes ezdxf's audit.
TEST_F(GradeLinePageTest, ProfileDrawnAndPickedInFromThePage)
{
    umistiRez(*a);
    lom(a, 1)->NastavUlozeneVysky(249.6, 250.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_PRIDEJ));
        klikni(s, DlgNiv::IDC_VYKRESLI);
        ASSERT_TRUE(a->IsRezVykreslen());
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_PRIDEJ));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_SPAD_V_REZU));
        EXPECT_TRUE(povoleno(s, DlgNiv::IDC_SMAZ_REZ));
        EXPECT_TRUE(d.isVisible());

        // A break point at station 60: x = 65 + 60 * 2, numbered automatically.
        dialogy[136] = [&](ui::Dialog& dlg) { klikni(dlg, ui::IdCancel); };
        klikniNaRadek(s, lom(a, 2));
        vstup().point(185, 1050).cancel();
        klikni(s, DlgNiv::IDC_PRIDEJ);
        ASSERT_EQ(a->GetLomy().size(), 5u);
        EXPECT_NEAR(lom(a, 2)->GetStaniceni(), 60.0, 1e-6);
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 2));
        EXPECT_TRUE(d.isVisible());

        // The slope from the drop of the second point to the last point, picked backwards:
        // the dialog offers -15.00; -12 typed, without the drop box.
        const CVyxRez& rez = a->GetRez();
        auto misto = [&](double st, double z) { return cad::Point2d(rez.XStaniceni(st, true), rez.YVysky(z, st, true)); };
        const cad::Point2d konec = misto(120, 248.8);
        const cad::Point2d spadiste = misto(40, 250.0);
        std::wstring nabidnuto;
        bool boxPovolen = false;
        dialogy[CVxcDlgNivSklon::IDD] = [&](ui::Dialog& dlg) {
            auto* e = dlg.control<QLineEdit>(CVxcDlgNivSklon::IDC_SPAD);
            nabidnuto = e->text().toStdWString();
            boxPovolen = dlg.control(CVxcDlgNivSklon::IDC_SPADISTE)->isEnabled();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            vxtest::typeText(e, QStringLiteral("-12"));
            klikni(dlg, ui::IdOk);
        };
        vstup().point(konec.x + 0.3, konec.y - 0.2).point(spadiste.x - 0.2, spadiste.y + 0.1);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(s, DlgNiv::IDC_SPAD_V_REZU);
        EXPECT_EQ(nabidnuto, L"-15.00");
        EXPECT_TRUE(boxPovolen);
        // Back from 248.80 at station 120 at -12 per mille: the drop of the second point
        // stays the line's start.
        EXPECT_NEAR(lom(a, 4)->GetNiveleta(true), 248.8, 1e-9);
        EXPECT_NEAR(lom(a, 3)->GetNiveleta(true), 248.8 + 0.48, 1e-9);
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), 248.8 + 0.72, 1e-9);
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 248.8 + 0.96, 1e-9);
        EXPECT_FALSE(lom(a, 1)->MaPriznak(LOM_SPADISTE));
        EXPECT_EQ(lom(a, 0)->GetNiveleta(true), 250.0);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(a->IsRezVykreslen());
        EXPECT_TRUE(d.isVisible());

        // A cancelled first pick changes nothing.
        vstup().cancel();
        projekt().ClearModified(0xFFFFFFFF);
        klikni(s, DlgNiv::IDC_SPAD_V_REZU);
        EXPECT_FALSE(projekt().IsModified());

        const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
        std::filesystem::create_directories(slozka);
        const auto soubor = slozka / "niveleta_rez.dxf";
        ASSERT_EQ(cad::writeDrawing(doc().database(), soubor), cad::Status::Success);
        const std::string zprava = vxtest::runCapturing("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_check.py '" +
                                                     os::utf8FromPath(soubor) + "' 2>&1")
                                       .output;
        EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);

        // Erased: the picking commands close.
        klikniNaRadek(s, a);
        klikni(s, DlgNiv::IDC_SMAZ_REZ);
        EXPECT_FALSE(a->IsRezVykreslen());
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_PRIDEJ));
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_SPAD_V_REZU));
        EXPECT_FALSE(povoleno(s, DlgNiv::IDC_UKAZ_REZ));
        zavri(d);
    });
}

// The pair marked in the drawn profile follows the rows clicked: a row far along the route
// marks its own pair, and a zoom afterwards (which redraws the markers at the new size)
// shows that pair's lines alone, not the previous pair's beside them.
TEST_F(GradeLinePageTest, TheProfileMarksOnlyThePairOfTheRowClicked)
{
    umistiRez(*a);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgNiv::IDC_VYKRESLI);
        ASSERT_TRUE(a->IsRezVykreslen());
        const CVyxRez& rez = a->GetRez();
        // The x of the lines shown, in the order drawn.
        auto ukazane = [&] {
            std::vector<double> x;
            for (const host::TransientGraphics::Shown& z : host.transients().shown())
                if (const auto* l = dynamic_cast<const cad::Line*>(z.entity))
                    x.push_back(l->startPoint().x);
            std::sort(x.begin(), x.end());
            return x;
        };
        klikniNaRadek(s, lom(a, 0));
        EXPECT_EQ(ukazane(), (std::vector<double>{rez.XStaniceni(0, true), rez.XStaniceni(40, true)}));
        klikniNaRadek(s, lom(a, 3));
        const std::vector<double> posledniDvojice{rez.XStaniceni(80, true), rez.XStaniceni(120, true)};
        EXPECT_EQ(ukazane(), posledniDvojice);
        EXPECT_EQ(DocasneUsecky.size(), 2u);
        // The user zooms out: the markers are redrawn, the pair's alone.
        const host::View& v = doc().view();
        ASSERT_EQ(host.editor().setCurrentView(cad::Point2d(v.centre().x, v.centre().y), v.height() * 3, v.width() * 3),
                  host::Result::Normal);
        EXPECT_EQ(ukazane(), posledniDvojice);
        // Erased with the profile, they stay away after the next zoom.
        klikniNaRadek(s, a);
        klikni(s, DlgNiv::IDC_SMAZ_REZ);
        ASSERT_EQ(host.editor().setCurrentView(cad::Point2d(v.centre().x, v.centre().y), v.height() / 5, v.width() / 5),
                  host::Result::Normal);
        EXPECT_TRUE(ukazane().empty());
        zavri(d);
    });
}

// The level reference chosen on the project row: every network takes it, the headers
// show it and the change is offered for saving.
TEST_F(GradeLinePageTest, LevelReferenceOfTheProject)
{
    kan->SetTypNivelety(NIVELETA_DNO);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        EXPECT_EQ(s.TextHlavicky(4), L"Niveleta\ndno");
        // The header of the level column offers the reference.
        auto* hlavicka = s.Strom()->Header();
        const QPoint bod = hlavicka->ItemRect(4).center();
        QContextMenuEvent udalost(QContextMenuEvent::Mouse, bod, hlavicka->mapToGlobal(bod));
        QApplication::sendEvent(hlavicka, &udalost);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QAction* osa = nullptr;
        for (QAction* akce : popup->actions())
            if (akce->text() == QStringLiteral("Osa"))
                osa = akce;
        ASSERT_NE(osa, nullptr);
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(osa).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(kan->GetTypNivelety(), NIVELETA_OSA);
        EXPECT_EQ(s.TextHlavicky(5), L"Spadiště\nosa");
        EXPECT_TRUE(projekt().IsModified());
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        EXPECT_EQ(textBunky(s, radek, 4), L"249.75");
        zavri(d);
    });
}

// The equipment of the page reaches its dialogs: the manhole box creates the manhole,
// "Šachta..." edits it, "Auto..." opens the automatic grade line, the copy buttons carry
// the section's material along the route.
TEST_F(GradeLinePageTest, EquipmentCommandsOfThePageRunTheirDialogs)
{
    if (lom(a, 1)->MaSachtu())
        lom(a, 1)->SmazSachtu();
    CVyxMaterial* kamenina = material(L"Kamenina", 17, 280.0f, 10.0f);
    a->NastavMaterialUseku(lom(a, 0), lom(a, 0), kamenina);
    ASSERT_EQ(lom(a, 1)->GetVlastniUsek()->GetMaterial(), pvc);
    projekt().ClearModified(0xFFFFFFFF);
    bool automaticka = false;
    dialogy[CVxCDlgSachty::IDD] = [&](ui::Dialog& dd) {
        auto* e = prvek<QLineEdit>(dd, 1975);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("150"));
        klikni(dd, ui::ResultOk);
    };
    dialogy[CVxcDlgNivAuto::IDD] = [&](ui::Dialog& dd) {
        automaticka = true;
        EXPECT_EQ(dd.windowTitle(), QStringLiteral("Automatické generování nivelety"));
        klikni(dd, ui::ResultCancel);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 1));
        klikni(s, DlgNiv::IDC_SACHTA2);
        ASSERT_TRUE(lom(a, 1)->MaSachtu());
        klikni(s, DlgNiv::IDC_SACHTA_DLG2);
        EXPECT_EQ(lom(a, 1)->GetSachta()->m_nTloustkaSteny, 150);
        EXPECT_TRUE(projekt().IsModified());

        klikni(s, DlgNiv::IDC_AUTO);
        EXPECT_TRUE(automaticka);

        klikniNaRadek(s, lom(a, 0));
        klikni(s, DlgNiv::IDC_MATERIAL_VPRED);
        for (std::size_t i = 0; i + 1 < a->GetLomy().size(); ++i)
            EXPECT_EQ(lom(a, i)->GetVlastniUsek()->GetMaterial(), kamenina) << i;
        zavri(d);
    });
}

// Pictures: the page on a sewer with a drop, fixed values and a manhole, and the profile
// drawn from it rendered.
TEST_F(GradeLinePageTest, Screenshots)
{
    umistiRez(*a);
    lom(a, 1)->NastavUlozeneVysky(249.6, 250.0);
    lom(a, 1)->NastavPopis(L"Revizní šachta");
    if (!lom(a, 2)->MaSachtu())
        lom(a, 2)->VytvorSachtu();
    fixace(lom(a, 1), lom(a, 2), true, false, true, true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        d.resize(std::max(d.width(), 1250), 820);
        QCoreApplication::processEvents();
        klikniNaRadek(s, a);
        klikni(s, DlgNiv::IDC_VYKRESLI);
        klikniNaRadek(s, lom(a, 2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_SACHTA2));
        snimekdialogu::uloz(d, "pages", "niveleta.png");

        render::RenderOptions volby;
        volby.background = QColor(255, 255, 255);
        // The whole sheet: 65 units of headings, the stations at 1:500, the format's height.
        const CVyxRez& rez = a->GetRez();
        const double sirka = rez.XStaniceni(a->GetKonecneStaniceni(), false) + 10.0;
        const double vyska = rez.GetVyskaFormatu() + 10.0;
        const double meritko = std::min(1400.0 / sirka, 1000.0 / vyska);
        const render::ViewTransform pohled(cad::Point2d(rez.m_ZakladniBod.x + sirka / 2, rez.m_ZakladniBod.y + vyska / 2),
                                           meritko, QSize(1400, 1000));
        const QImage obraz = render::renderToImage(doc().database(), pohled, volby);
        const auto slozka = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "pages";
        std::filesystem::create_directories(slozka);
        EXPECT_TRUE(obraz.save(QString::fromStdString(os::utf8FromPath(slozka / "niveleta_rez.png")), "PNG"));
        zavri(d);
    });
}

// Space in a terrain or level cell, or in the cell's edit, takes the height from a text
// picked in the drawing (Ctrl held: one text) and moves the caret down to the next row in
// the same column; what was typed in the edit gives way. Level texts are read in the
// network's reference, the drop's text as the invert.
TEST_F(GradeLinePageTest, SpaceTakesAHeightFromADrawingText)
{
    kan->SetTypNivelety(NIVELETA_VRCH);
    struct Pripad {
        const char* nazev;
        std::size_t bod;
        int sloupec;
        bool veEditu;
        const wchar_t* text;
        bool drzetSpadiste;
        double ut, niveleta, spadiste;
        std::size_t dalsi;
    };
    const Pripad pripady[] = {
        {"UT in its cell", 1, 3, false, L"253.15", true, 253.15, 249.6, N, 2},
        {"UT in the cell's edit", 1, 3, true, L"253.25", true, 253.25, 249.6, N, 2},
        {"level, read in the reference vrch", 1, 4, false, L"250.10", true, 252.3, 249.8, N, 2},
        {"level in the cell's edit", 2, 4, true, L"249.60", true, 251.9, 249.3, N, 3},
        {"drop, read as the invert", 1, 5, false, L"250.40", false, 252.3, 249.6, 250.4, 2},
        {"a held drop height moves the level", 1, 5, false, L"250.40", true, 252.3, 250.4, N, 2},
        {"the last row keeps the caret", 3, 4, false, L"249.00", true, 251.5, 248.7, N, 3},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            CVyxLomBod* l = lom(a, p.bod);
            l->NastavUlozeneVysky(250.0 - 0.4 * double(p.bod), N);
            teren(l, 252.5 - 0.4 * double(p.bod), 252.7 - 0.4 * double(p.bod));
            l->SetDrzetSpadiste(p.drzetSpadiste);
            klikniNaRadek(s, a);
            klikniNaBunku(s, l, p.sloupec);
            ASSERT_EQ(s.VybranyObjekt(), l);
            ASSERT_EQ(sloupecKurzoru(s), p.sloupec);
            QWidget* cil = s.Strom()->Viewport();
            if (p.veEditu) {
                QLineEdit* e = otevriBunku(s, l, p.sloupec, QStringLiteral("7"));
                ASSERT_NE(e, nullptr);
                cil = e;
            }
            vstup().pick(text(p.text, 41, 1));
            {
                ui::HeldModifiers ctrl(Qt::ControlModifier);
                QTest::keyClick(cil, Qt::Key_Space, Qt::ControlModifier);
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(vstup().empty());
            EXPECT_NEAR(l->GetVyskaTerenu(1), p.ut, 1e-9);
            EXPECT_NEAR(l->GetNiveleta(true), p.niveleta, 1e-9);
            EXPECT_NEAR(l->MaPriznak(LOM_SPADISTE) ? l->GetSpadiste(true) : N, p.spadiste, 1e-9);
            // No edit left open, the caret a row down in the same column.
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
            EXPECT_EQ(s.VybranyObjekt(), lom(a, p.dalsi));
            EXPECT_EQ(sloupecKurzoru(s), p.sloupec);
        }
        zavri(d);
    });
}

// Space where the page takes nothing: a pick cancelled in a terrain cell swallows the key
// and leaves the caret; in the station column the key is not the page's.
TEST_F(GradeLinePageTest, SpaceWithoutAHeightChangesNothing)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikniNaBunku(s, lom(a, 1), 3);
        projekt().ClearModified(0xFFFFFFFF);
        vstup().cancel();
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
        EXPECT_DOUBLE_EQ(lom(a, 1)->GetVyskaTerenu(1), 252.3);
        EXPECT_FALSE(projekt().IsModified());

        klikniNaBunku(s, lom(a, 1), 1);
        vstup().pick(text(L"260.00", 41, 1));
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(vstup().size(), 1u);
        vstup().clear();
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
        EXPECT_DOUBLE_EQ(lom(a, 1)->GetNiveleta(true), 249.6);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// Space on a mouth's level cell takes a text that equals the mouth's own old stored level but
// not the level it reads from its recipient: the question is asked; "Ano" moves the main
// route, "Ne" leaves the project as it was, unmarked.
TEST_F(GradeLinePageTest, SpaceOnAMouthsLevelComparesWithTheMainRoute)
{
    kan->SetTypNivelety(NIVELETA_DNO);
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{40, 0}, {40, -30}});
    ASSERT_TRUE(lom(a, 1)->PridejOdbocku(lom(dd, 0)));
    struct Pripad {
        const char* nazev;
        int odpoved;
        double hlavni;
        bool zmeneno;
    };
    const Pripad pripady[] = {
        {"Ano", ui::IdYes, 250.0, true},
        {"Ne", ui::IdNo, 251.0, false},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            // The mouth's own stored copy is stale: the main route has moved since.
            lom(dd, 0)->NastavUlozeneVysky(250.0, N);
            lom(a, 1)->NastavUlozeneVysky(251.0, N);
            ASSERT_EQ(lom(dd, 0)->GetNiveleta(true), 251.0);
            projekt().ClearModified(0xFFFFFFFF);
            klikniNaRadek(s, dd);
            klikniNaBunku(s, lom(dd, 0), 4);
            ASSERT_EQ(s.VybranyObjekt(), lom(dd, 0));
            vstup().pick(text(L"250.00", 41, 1));
            prompter.answer(p.odpoved, false, L"Upravit výšku mateřské trasy?");
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space);
            QCoreApplication::processEvents();
            EXPECT_TRUE(vstup().empty());
            EXPECT_EQ(prompter.pendingAnswers(), 0u) << "the question was not asked";
            EXPECT_DOUBLE_EQ(lom(a, 1)->GetNiveleta(true), p.hlavni);
            EXPECT_DOUBLE_EQ(lom(dd, 0)->GetNiveleta(true), p.hlavni);
            EXPECT_EQ(projekt().IsModified(), p.zmeneno);
        }
        zavri(d);
    });
}

// ">>" shows the info window at the page's right edge, as tall as the page, and turns into
// "<<"; a second click hides it; Esc in the window closes it and the button offers it again.
TEST_F(GradeLinePageTest, InfoWindowBesideThePage)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        auto* tlacitko = s.control<QPushButton>(DlgNiv::IDC_INFO);
        EXPECT_EQ(tlacitko->text(), QStringLiteral(">>"));
        EXPECT_EQ(s.Info(), nullptr);

        QTest::mouseClick(tlacitko, Qt::LeftButton);
        CVxcDlgNivInfo* info = s.Info();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());
        EXPECT_TRUE(info->isWindow());
        EXPECT_FALSE(info->isModal());
        EXPECT_EQ(info->templateId(), 112u);
        EXPECT_EQ(info->windowTitle(), QStringLiteral("Info o trase a lomu"));
        EXPECT_EQ(info->Zahlavi(), L"");
        std::vector<std::wstring> texty;
        for (QLabel* l : info->findChildren<QLabel*>())
            texty.push_back(l->text().toStdWString());
        EXPECT_EQ(texty, (std::vector<std::wstring>{L"Název stoky", L"Název aktivního lomu"}));
        EXPECT_EQ(info->geometry().topLeft(), s.mapToGlobal(QPoint(s.width(), 0)));
        EXPECT_EQ(info->geometry().height(), s.height());
        EXPECT_EQ(tlacitko->text(), QStringLiteral("<<"));
        snimekdialogu::uloz(*info, "pages", "niveleta_info.png");
        // The page keeps the input: the tree is still worked.
        klikniNaRadek(s, lom(a, 2));
        EXPECT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_TRUE(info->isVisible());

        QTest::mouseClick(tlacitko, Qt::LeftButton);
        EXPECT_FALSE(info->isVisible());
        EXPECT_EQ(tlacitko->text(), QStringLiteral(">>"));

        QTest::mouseClick(tlacitko, Qt::LeftButton);
        EXPECT_TRUE(info->isVisible());
        QTest::keyClick(info, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(info->isVisible());
        EXPECT_EQ(tlacitko->text(), QStringLiteral(">>"));
        EXPECT_EQ(s.Info(), info);
        zavri(d);
    });
}

// A height typed into a cell outside 0 to 1000 m a.s.l. is warned about and taken all the
// same; with "Již více nezobrazovat" ticked the project warns no more. Heights in range
// pass without a word.
TEST_F(GradeLinePageTest, ElevationWarningAfterACellEdit)
{
    kan->SetTypNivelety(NIVELETA_DNO);
    const std::wstring varovani = L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR";
    struct Pripad {
        const char* nazev;
        std::size_t bod;
        int sloupec;
        const char* text;
        bool varuje, zaskrtnout;
        double niveleta, ut;
    };
    const Pripad pripady[] = {
        {"level above 1000", 1, 4, "1250", true, false, 1250.0, 252.3},
        {"UT below 0", 2, 3, "-4.5", true, false, 249.2, -4.5},
        {"in range", 3, 4, "248.75", false, false, 248.75, 251.5},
        {"the box ticked", 0, 4, "-3", true, true, -3.0, 252.7},
        {"silenced", 1, 4, "2000", false, false, 2000.0, 252.3},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            const std::size_t otazek = prompter.asked().size();
            if (p.varuje)
                prompter.answer(ui::IdOk, p.zaskrtnout, varovani);
            napisDoBunky(s, lom(a, p.bod), p.sloupec, QString::fromUtf8(p.text));
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            ASSERT_EQ(prompter.asked().size(), otazek + (p.varuje ? 1 : 0))
                << os::toUtf8(prompter.asked().back().expandedInfo);
            if (p.varuje) {
                const ui::Question& q = prompter.asked().back();
                EXPECT_EQ(q.instruction, L"Podezřelá výška");
                EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
                EXPECT_EQ(q.verificationText, L"Již více nezobrazovat");
                EXPECT_NE(q.expandedInfo.find(L"Zadaná výška: " + QString::fromUtf8(p.text).toStdWString() +
                                              L" m n.m. je menší než 0 nebo větší než 1000 m n.m."),
                          std::wstring::npos)
                    << os::toUtf8(q.expandedInfo);
            }
            // Taken all the same, and shown in the groups of the pair.
            EXPECT_NEAR(lom(a, p.bod)->GetNiveleta(true), p.niveleta, 1e-9);
            EXPECT_NEAR(lom(a, p.bod)->GetVyskaTerenu(1), p.ut, 1e-9);
            EXPECT_EQ(s.VybranyObjekt(), lom(a, p.bod));
            EXPECT_EQ(pole(s, p.bod == 0 ? DlgNiv::IDC_NIVELETA1 : DlgNiv::IDC_NIVELETA2),
                      QString::number(p.niveleta, 'f', 2).toStdWString());
        }
        EXPECT_FALSE(projekt().GetVarovaniVysky());
        zavri(d);
    });
}

// A group edit redraws what it changed: after the slope typed, the cells of the moved level,
// of both slopes at it and the group edits show on the screen what a full repaint of the
// page would show.
TEST_F(GradeLinePageTest, AGroupEditShowsItsNewValuesOnTheScreen)
{
    fixace(lom(a, 1), lom(a, 2), true, false, true, true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        // Wide enough for the slope column beside the two groups.
        d.resize(d.width() + 400, d.height());
        QCoreApplication::processEvents();
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        QWidget* okno = s.window();
        QWidget* viewport = s.Strom()->Viewport();
        // What is on the screen in a cell, beside the cell painted afresh.
        auto naObrazovce = [&](QWidget* w, const QRect& r) {
            const QPoint roh = w->mapTo(okno, r.topLeft());
            return okno->screen()->grabWindow(okno->winId(), roh.x(), roh.y(), r.width(), r.height()).toImage();
        };
        auto nove = [&](QWidget* w, const QRect& r) {
            return w->grab(r).toImage().convertToFormat(naObrazovce(w, r).format());
        };
        auto bunka = [&](CVyxObj* o, int sloupec) {
            Rect r;
            r.left = static_cast<int>(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o)));
            EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
            return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        };
        const QRect spad2 = bunka(lom(a, 2), 6);
        const QImage pred = naObrazovce(viewport, spad2);

        napis(s, DlgNiv::IDC_SPAD, QStringLiteral("-5"));
        ASSERT_NEAR(lom(a, 2)->GetNiveleta(true), 249.4, 1e-9);
        ASSERT_EQ(textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 2))), 6), L"-5.0");
        // The cell did change on the screen.
        EXPECT_NE(naObrazovce(viewport, spad2), pred);
        struct Misto {
            const char* nazev;
            CVyxObj* bod;
            int sloupec;
        };
        for (const Misto& m : {Misto{"level 2", lom(a, 2), 4}, Misto{"slope into 2", lom(a, 2), 6},
                               Misto{"slope out of 2", lom(a, 3), 6}, Misto{"level 1", lom(a, 1), 4}}) {
            SCOPED_TRACE(m.nazev);
            const QRect r = bunka(m.bod, m.sloupec);
            EXPECT_EQ(naObrazovce(viewport, r), nove(viewport, r));
        }
        for (int id : {int(DlgNiv::IDC_NIVELETA2), int(DlgNiv::IDC_KRYTI2), int(DlgNiv::IDC_SPAD), int(DlgNiv::IDC_KAPACITA)}) {
            SCOPED_TRACE(id);
            QWidget* e = s.control(id);
            EXPECT_EQ(naObrazovce(e, e->rect()), nove(e, e->rect()));
        }
        zavri(d);
    });
}

// ---------------------------------------------------------------------------------------
// The pair through edits, commits of retyped values, cells that follow from elsewhere

// The other member of the pair clicked, then a cell edited: the pair stays as it is, so the
// next group edit changes the section the groups show.
TEST_F(GradeLinePageTest, ACellEditKeepsThePairTheUserChose)
{
    fixace(lom(a, 1), lom(a, 2), true, true, false, true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        // Wide enough for the description column beside the two groups.
        d.resize(d.width() + 600, d.height());
        QCoreApplication::processEvents();
        klikniNaRadek(s, lom(a, 2));
        klikniNaRadek(s, lom(a, 1));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 2));
        ASSERT_TRUE(s.PrvniVybrany());
        const unsigned radek2 = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 2)));
        napisDoBunky(s, lom(a, 1), 8, QStringLiteral("Šachta u mostu"));
        EXPECT_EQ(lom(a, 1)->GetPopis(), L"Šachta u mostu");
        EXPECT_EQ(s.Lom1(), lom(a, 1));
        EXPECT_EQ(s.Lom2(), lom(a, 2));
        EXPECT_TRUE(s.PrvniVybrany());
        EXPECT_EQ(s.ParovyRadek(), radek2);
        EXPECT_EQ(titulek(s, DlgNiv::IDC_SKUPINA2), L"Vybraný lom: " + std::wstring(lom(a, 2)->GetName()));
        // The group edit of the second point changes the second point of this pair.
        napis(s, DlgNiv::IDC_NIVELETA2, QStringLiteral("248.5"));
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), 248.5, 1e-9);
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 249.6, 1e-9);
        EXPECT_NEAR(lom(a, 0)->GetNiveleta(true), 250.0, 1e-9);
        zavri(d);
    });
}

// Enter takes a group edit's text even when it is the text the edit shows (a rounded value
// set as the exact one); leaving the edit untouched commits nothing.
TEST_F(GradeLinePageTest, EnterCommitsARetypedValueAndAnUntouchedEditNothing)
{
    lom(a, 1)->NastavUlozeneVysky(249.6037, N);
    fixace(lom(a, 1), lom(a, 2), true, false, true, true);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(pole(s, DlgNiv::IDC_NIVELETA1), L"249.60");
        // Clicked into and left: nothing.
        QTest::mouseClick(s.control<QLineEdit>(DlgNiv::IDC_NIVELETA1), Qt::LeftButton);
        klikniNaRadek(s, lom(a, 2));
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 249.6037, 1e-9);
        EXPECT_FALSE(projekt().IsModified());
        // The shown value typed and Enter: it is the level now.
        napis(s, DlgNiv::IDC_NIVELETA1, QStringLiteral("249.60"));
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 249.60, 1e-9);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// Cells whose value follows from elsewhere open no editor: a mouth's level and drop, the
// drop of a route's last point, the levels of terrain points. The others do.
TEST_F(GradeLinePageTest, ReadOnlyCellsOpenNoEditor)
{
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{40, 0}, {40, -30}});
    ASSERT_TRUE(lom(a, 1)->PridejOdbocku(lom(dd, 0)));
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    projekt().ClearModified(0xFFFFFFFF);
    struct Bunka {
        const char* nazev;
        const CVyxObj* bod;
        int sloupec;
        bool editor;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        const Bunka bunky[] = {
            {"mouth's level", lom(dd, 0), 4, false}, {"mouth's drop", lom(dd, 0), 5, false},
            {"last point's drop", lom(a, 3), 5, false}, {"terrain point's level", ter, 4, false},
            {"terrain point's drop", ter, 5, false},    {"break point's level", lom(a, 1), 4, true},
            {"last point's level", lom(a, 3), 4, true},  {"terrain point's UT", ter, 3, true},
        };
        for (const Bunka& b : bunky) {
            SCOPED_TRACE(b.nazev);
            QLineEdit* e = otevriBunku(s, b.bod, b.sloupec, QStringLiteral("251"));
            EXPECT_EQ(e != nullptr, b.editor);
            if (e)
                QTest::keyClick(e, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// The level columns' headers carry the split button of the level reference: its arrow
// opens the menu with a left click; the project row offers none.
TEST_F(GradeLinePageTest, TheLevelHeadersSplitButtonOffersTheReference)
{
    kan->SetTypNivelety(NIVELETA_DNO);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        auto* hlavicka = s.Strom()->Header();
        for (int sloupec : {4, 5}) {
            SCOPED_TRACE(sloupec);
            const QRect sipka = s.ObdelnikSipkyReference(sloupec);
            ASSERT_FALSE(sipka.isEmpty());
            EXPECT_TRUE(hlavicka->ItemRect(sloupec).contains(sipka));
            QTest::mouseClick(hlavicka, Qt::LeftButton, Qt::NoModifier, sipka.center());
            QCoreApplication::processEvents();
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            const QString volba = sloupec == 4 ? QStringLiteral("Vrch") : QStringLiteral("Osa");
            for (QAction* akce : popup->actions())
                if (akce->text() == volba) {
                    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(akce).center());
                    break;
                }
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(kan->GetTypNivelety(), NIVELETA_OSA);
        EXPECT_EQ(s.TextHlavicky(4), L"Niveleta\nosa");
        // The arrow is drawn where the click opens the menu.
        const QImage obraz = hlavicka->grab().toImage();
        const QRect sipka = s.ObdelnikSipkyReference(4);
        const QColor pozadi = obraz.pixelColor(sipka.left() + 1, sipka.top() + 1);
        EXPECT_NE(obraz.pixelColor(sipka.center()), pozadi);
        klikniNaRadek(s, kan);
        klikniNaRadek(s, a);
        EXPECT_FALSE(s.ObdelnikSipkyReference(4).isEmpty());
        zavri(d);
    });
}

// "Relativní výška" on an interpolated terrain height, left with OK and no change, or with
// only the reference changed: the height stays interpolated (it follows its neighbours when
// they change) and keeps every decimal.
TEST_F(GradeLinePageTest, TheHeightDialogLeftAloneKeepsAnInterpolatedTerrain)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(13, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    a->InterpolujVsechnyTereny();
    ASSERT_EQ(ter->GetPriznakTerenu(0), TER_INTERPOLACE);
    const double interpolovana = ter->GetVyskaTerenu(0);
    projekt().ClearModified(0xFFFFFFFF);
    for (const bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "reference" : "beze změny");
        dialogy[CVxcDlgVyska::IDD] = [&](ui::Dialog& v) {
            if (reference) {
                auto* e = v.control<QLineEdit>(CVxcDlgVyska::IDC_REFERENCE);
                e->setFocus();
                e->selectAll();
                vxtest::typeText(e, QStringLiteral("248"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
        };
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgNiv& s = otevri(d, kan);
            klikniNaRadek(s, ter);
            menuBunky(s, ter, 2, DlgNiv::ID_RELATIVNI_VYSKA);
            EXPECT_EQ(ter->GetPriznakTerenu(0), TER_INTERPOLACE);
            EXPECT_EQ(ter->GetVyskaTerenu(0), interpolovana);
            EXPECT_EQ(projekt().IsModified(), reference) << "only the reference is a change";
            zavri(d);
        });
    }
    // Still interpolated: it follows a neighbour's new height.
    lom(a, 1)->NastavTeren(0, lom(a, 1)->GetVyskaTerenu(0) + 1.0, TER_UZIVATEL);
    a->InterpolujVsechnyTereny();
    EXPECT_NE(ter->GetVyskaTerenu(0), interpolovana);
}

// A terrain point's row: an edit of its terrain leaves the section's slope and length in
// the groups; "Relativní výška" on its level offers the level the cell shows; the links
// column takes the links' colour.
TEST_F(GradeLinePageTest, ATerrainPointsRowKeepsItsGroupAndOffersItsLevel)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{40, 0}, {40, -30}});
    ASSERT_TRUE(lom(a, 1)->PridejOdbocku(lom(dd, 0)));
    projekt().ClearModified(0xFFFFFFFF);
    std::wstring nabidnuto;
    dialogy[CVxcDlgVyska::IDD] = [&](ui::Dialog& v) {
        nabidnuto = v.control<QLineEdit>(CVxcDlgVyska::IDC_ABSOLUTNI)->text().toStdWString();
        QTest::mouseClick(v.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, ter);
        const std::wstring spad = pole(s, DlgNiv::IDC_SPAD), delka = pole(s, DlgNiv::IDC_DELKA);
        ASSERT_EQ(delka, L"40.00");
        ASSERT_FALSE(spad.empty());
        napisDoBunky(s, ter, 3, QStringLiteral("252.10"));
        EXPECT_NEAR(ter->GetVyskaTerenu(1), 252.10, 1e-9);
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), spad);
        EXPECT_EQ(pole(s, DlgNiv::IDC_DELKA), delka);
        EXPECT_EQ(pole(s, DlgNiv::IDC_TEREN1), L"252.10");

        menuBunky(s, ter, 4, DlgNiv::ID_RELATIVNI_VYSKA);
        const unsigned radekTeren = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(ter));
        EXPECT_FALSE(nabidnuto.empty());
        EXPECT_EQ(nabidnuto.substr(0, 6), textBunky(s, radekTeren, 4).substr(0, 6));

        // The mouth's links name its recipient's route in the links' colour.
        uint32_t barva = 0;
        ASSERT_FALSE(lom(dd, 0)->GetPopisVazeb(barva).empty());
        ASSERT_NE(barva, BARVA_TEXTU_OKNA);
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(dd, 0)));
        EXPECT_EQ(static_cast<uint32_t>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, radek, 9)), barva);
        zavri(d);
    });
}

// The mouth of a connection joined at a terrain point of the main route shows, in its
// level cell and in "Relativní výška" on that cell, the joint's level in the network's
// reference, as the terrain point's own row and a mouth joined at a break point do: it
// showed the invert, a pipe's outer diameter (or half of it) lower.
TEST_F(GradeLinePageTest, AMouthAtATerrainPointShowsItsLevelInTheNetworksReference)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ter->SetVPasech(true);
    CVyxPripojka* naTerenu = pripojka(kan, L"Přípojka 1", ter, {{20, 0}, {20, 15}});
    CVyxPripojka* naLomu = pripojka(kan, L"Přípojka 2", lom(a, 1), {{40, 0}, {40, 15}});
    ASSERT_TRUE(lom(naTerenu, 0)->MaPriznak(LOM_USTI_PRIPOJKY));
    ASSERT_TRUE(lom(naLomu, 0)->MaPriznak(LOM_USTI_PRIPOJKY));
    ASSERT_NEAR(ter->GetNiveleta(true), 249.8, 1e-9);
    ASSERT_NEAR(ter->GetVnejsiPrumer(), 0.3, 1e-9);
    struct Pripad {
        int32_t reference;
        const wchar_t* naTerenu;
        const wchar_t* naLomu;
    };
    for (const Pripad& c : {Pripad{NIVELETA_VRCH, L"250.10", L"249.90"}, Pripad{NIVELETA_OSA, L"249.95", L"249.75"},
                            Pripad{NIVELETA_DNO, L"249.80", L"249.60"}}) {
        SCOPED_TRACE(c.reference);
        kan->SetTypNivelety(c.reference);
        projekt().ClearModified(0xFFFFFFFF);
        std::wstring nabidnuto;
        dialogy[CVxcDlgVyska::IDD] = [&](ui::Dialog& v) {
            nabidnuto = v.control<QLineEdit>(CVxcDlgVyska::IDC_ABSOLUTNI)->text().toStdWString();
            QTest::mouseClick(v.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
        };
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgNiv& s = otevri(d, kan);
            auto bunka = [&](const CVyxObj* o) {
                return textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o)), 4);
            };
            EXPECT_EQ(bunka(ter), c.naTerenu);
            EXPECT_EQ(bunka(lom(naTerenu, 0)), c.naTerenu);
            EXPECT_EQ(bunka(lom(naLomu, 0)), c.naLomu);
            for (CVyxPripojka* p : {naTerenu, naLomu}) {
                nabidnuto.clear();
                klikniNaRadek(s, lom(p, 0));
                ASSERT_EQ(s.VybranyObjekt(), lom(p, 0));
                menuBunky(s, lom(p, 0), 4, DlgNiv::ID_RELATIVNI_VYSKA);
                EXPECT_EQ(nabidnuto.substr(0, 6), p == naTerenu ? c.naTerenu : c.naLomu);
            }
            EXPECT_FALSE(projekt().IsModified());
            zavri(d);
        });
    }
}

// A terrain height typed into a group edit is kept in the layer the edit shows, and the
// interpolated heights beside it follow, as for the same height typed into the UT cell: the
// second point's edit of a pair, the height dialog on the cell, and a terrain point's own
// edit on its row.
TEST_F(GradeLinePageTest, AGroupTerrainHeightIsKeptAndItsNeighboursFollow)
{
    CVyxTerBod* t20 = nullptr;
    CVyxTerBod* t60 = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), t20, TYP_BODU_UZIVATEL, true));
    ASSERT_TRUE(lom(a, 1)->GetVlastniUsek()->PridejTerBod(cad::Point2d(60, 0), t60, TYP_BODU_UZIVATEL, true));
    t20->SetVPasech(true);
    t60->SetVPasech(true);
    auto vychozi = [&] {
        teren(lom(a, 1), 252.1, 252.3);
        a->InterpolujVsechnyTereny();
        ASSERT_NEAR(t20->GetVyskaTerenu(1), 252.5, 1e-9);
        ASSERT_EQ(t20->GetPriznakTerenu(1), TER_INTERPOLACE);
        projekt().ClearModified(0xFFFFFFFF);
    };
    struct Pripad {
        const char* nazev;
        std::function<void(CVxcDlgNiv&)> zadej;
    };
    const Pripad pripady[] = {
        {"the pair's group edit", [&](CVxcDlgNiv& s) {
             klikniNaRadek(s, lom(a, 1));
             ASSERT_EQ(s.Lom2(), lom(a, 1));
             ASSERT_EQ(popisek(s, DlgNiv::IDC_POPISEK_TERENU2), L"UT:");
             napis(s, DlgNiv::IDC_TEREN2, QStringLiteral("256"));
         }},
        {"the UT cell", [&](CVxcDlgNiv& s) { napisDoBunky(s, lom(a, 1), 3, QStringLiteral("256")); }},
        {"the height dialog on the UT cell", [&](CVxcDlgNiv& s) {
             dialogy[CVxcDlgVyska::IDD] = [](ui::Dialog& v) {
                 auto* e = v.control<QLineEdit>(CVxcDlgVyska::IDC_ABSOLUTNI);
                 e->setFocus();
                 e->selectAll();
                 vxtest::typeText(e, QStringLiteral("256"));
                 QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
             };
             klikniNaRadek(s, lom(a, 1));
             menuBunky(s, lom(a, 1), 3, DlgNiv::ID_RELATIVNI_VYSKA);
         }},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            vychozi();
            p.zadej(s);
            EXPECT_NEAR(lom(a, 1)->GetVyskaTerenu(1), 256.0, 1e-9);
            EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(1), TER_UZIVATEL);
            EXPECT_NEAR(t20->GetVyskaTerenu(1), 254.35, 1e-9);
            EXPECT_NEAR(t60->GetVyskaTerenu(1), 253.95, 1e-9);
            EXPECT_EQ(t20->GetPriznakTerenu(1), TER_INTERPOLACE);
            EXPECT_TRUE(projekt().IsModified());
            EXPECT_EQ(textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(t20)), 3), L"254.35");
        }

        // A terrain point's row: its edit shows its UT height and keeps what is typed.
        vychozi();
        klikniNaRadek(s, t20);
        EXPECT_EQ(pole(s, DlgNiv::IDC_TEREN1), L"252.50");
        EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_TERENU1), L"UT:");
        napis(s, DlgNiv::IDC_TEREN1, QStringLiteral("253"));
        EXPECT_NEAR(t20->GetVyskaTerenu(1), 253.0, 1e-9);
        EXPECT_EQ(t20->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(pole(s, DlgNiv::IDC_TEREN1), L"253.00");
        EXPECT_EQ(textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(t20)), 3), L"253.00");
        // Emptied: it follows its neighbours again.
        napis(s, DlgNiv::IDC_TEREN1, QString());
        EXPECT_NEAR(t20->GetVyskaTerenu(1), 252.5, 1e-9);
        EXPECT_EQ(t20->GetPriznakTerenu(1), TER_INTERPOLACE);
        zavri(d);
    });
}

// A typed UT height emptied, in the pair's group edit or in its cell: the point follows its
// neighbours again, and so does the terrain point whose height was derived from it.
TEST_F(GradeLinePageTest, AnEmptiedTerrainHeightTakesWhatItAnchoredAlong)
{
    CVyxTerBod* t20 = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), t20, TYP_BODU_UZIVATEL, true));
    t20->SetVPasech(true);
    struct Pripad {
        const char* nazev;
        std::function<void(CVxcDlgNiv&)> vymaz;
    };
    const Pripad pripady[] = {
        {"the pair's group edit", [&](CVxcDlgNiv& s) {
             klikniNaRadek(s, lom(a, 1));
             ASSERT_EQ(s.Lom2(), lom(a, 1));
             napis(s, DlgNiv::IDC_TEREN2, QString());
         }},
        {"the UT cell", [&](CVxcDlgNiv& s) { napisDoBunky(s, lom(a, 1), 3, QString()); }},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            lom(a, 1)->NastavTeren(1, 256.0, TER_UZIVATEL);
            a->InterpolujVsechnyTereny();
            ASSERT_NEAR(t20->GetVyskaTerenu(1), 254.35, 1e-9);
            projekt().ClearModified(0xFFFFFFFF);
            p.vymaz(s);
            EXPECT_NEAR(lom(a, 1)->GetVyskaTerenu(1), 252.3, 1e-9);
            EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(1), TER_INTERPOLACE);
            EXPECT_NEAR(t20->GetVyskaTerenu(1), 252.5, 1e-9);
            EXPECT_EQ(t20->GetPriznakTerenu(1), TER_INTERPOLACE);
            EXPECT_EQ(textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(t20)), 3), L"252.50");
            EXPECT_TRUE(projekt().IsModified());
        }
        zavri(d);
    });
}

// A height typed into a terrain cell is the height typed: the added constant is for heights
// taken from drawing texts (Space), as on the terrains page.
TEST_F(GradeLinePageTest, ATypedTerrainHeightGetsNoAddedConstant)
{
    projekt().SetPricitani(true, 200);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        napisDoBunky(s, lom(a, 1), 2, QStringLiteral("12"));
        EXPECT_NEAR(lom(a, 1)->GetVyskaTerenu(0), 12.0, 1e-9);
        napisDoBunky(s, lom(a, 2), 3, QStringLiteral("80.5"));
        EXPECT_NEAR(lom(a, 2)->GetVyskaTerenu(1), 80.5, 1e-9);
        zavri(d);
    });
}

// "Přenes výšku odbočky" on a connection joined inside a section of the main route, its
// start holding its drop: "Ano" moves the section so that the main pipe's axis meets the
// connection's at the joint, and the connection keeps its drop level and its held drop (no
// refusal of the joint's level on the way).
TEST_F(GradeLinePageTest, TheBranchHeightMovesTheSectionAndKeepsTheConnectionsDrop)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", ter, {{20, 0}, {20, 15}});
    p->NastavMaterialUseku(nullptr, nullptr, pvc);
    p->NastavDimenziUseku(nullptr, nullptr, 17);
    CVyxLomBod* start = lom(p, 0);
    ASSERT_TRUE(start->MaPriznak(LOM_USTI_PRIPOJKY));
    start->NastavUlozeneVysky(249.8, 250.2);
    // Two of the three values fixed, so that showing the pair holds nothing by itself.
    fixace(start, lom(p, 1), true, false, true, true);
    ASSERT_NEAR(ter->GetNiveleta(true), 249.8, 1e-9);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, start);
        prompter.answer(ui::IdYes, false, L"Přípojka je napojená do úseku, posunout celý úsek?");
        menuBunky(s, start, 0, DlgNiv::ID_PRENES_VYSKU);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // Both pipes DN 300: the section rises by 250.2 - 249.8 at both ends.
        EXPECT_NEAR(lom(a, 0)->GetNiveleta(true), 250.4, 1e-9);
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 250.0, 1e-9);
        EXPECT_NEAR(ter->GetNiveleta(true), 250.2, 1e-9);
        EXPECT_NEAR(lom(a, 2)->GetNiveleta(true), 249.2, 1e-9) << "the next section stays";
        EXPECT_TRUE(start->MaPriznak(LOM_SPADISTE));
        EXPECT_NEAR(start->GetSpadiste(true), 250.2, 1e-9);
        EXPECT_TRUE(start->IsDrzetSpadiste());
        // The page shows the connection's point as it is now.
        EXPECT_TRUE(zaskrtnuto(s, DlgNiv::IDC_DRZET1));
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// The slope dialog as the picking opens it: its texts, tool tips, icon and help; an emptied
// slope is no slope, so OK then ends it as cancelled and nothing is set.
TEST_F(GradeLinePageTest, SlopeDialogTextsHelpAndAnEmptySlope)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    bool otevren = false;
    ui::setModalDriver([&](ui::Dialog& u) {
        auto& dlg = static_cast<CVxcDlgNivSklon&>(u);
        otevren = true;
        dlg.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Změna spádu nivelety"));
        EXPECT_FALSE(dlg.windowIcon().isNull());
        auto* e = dlg.control<QLineEdit>(CVxcDlgNivSklon::IDC_SPAD);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QStringLiteral("-3.25"));
        EXPECT_EQ(dlg.control<QAbstractButton>(CVxcDlgNivSklon::IDC_SPADISTE)->text(),
                  QStringLiteral("Vytvořit v koncovém bodě spadiště"));
        EXPECT_EQ(dlg.control<QAbstractButton>(ui::IdCancel)->text(), QStringLiteral("Cancel"));
        const std::map<int, std::wstring> tipy = {
            {CVxcDlgNivSklon::IDC_SPADISTE,
             L"Ve druhém bodě (podle směru výběru) vytvoří spadiště,\nv opačném případě přizpůsobí navazující niveletu"},
            {CVxcDlgNivSklon::IDC_SPAD, L"Zadej sklon vybraného úseku trasy"},
            {ui::IdOk, L"Změní vybraný úsek trasy na nový spád"},
            {ui::IdCancel, L"Zruší celou akci a vrátí se do hlavního dialogu"}};
        for (const auto& [id, text] : tipy) {
            auto it = dlg.ToolTipy().find(id);
            ASSERT_NE(it, dlg.ToolTipy().end()) << id;
            EXPECT_EQ(it->second.m_strText, text) << id;
        }
        ui::help::clearLastRequest();
        klikni(dlg, 1135);
        ASSERT_TRUE(ui::help::lastRequest());
        EXPECT_EQ(ui::help::lastRequest()->context, 31);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        klikni(dlg, ui::IdOk);
    });
    EXPECT_FALSE(CVxcDlgNivSklon::UlozenyStav());
    {
        CVxcDlgNivSklon dlg;
        dlg.m_dSpad = -3.25;
        EXPECT_EQ(dlg.DoModal(), ui::ResultCancel);
        EXPECT_TRUE(otevren);
        EXPECT_EQ(dlg.m_dSpad, -3.25);
    }
    EXPECT_FALSE(CVxcDlgNivSklon::UlozenyStav());

    // A slope typed and the drop box ticked: the value read, the box kept in the drawing.
    ui::setModalDriver([&](ui::Dialog& u) {
        u.show();
        QCoreApplication::processEvents();
        auto* e = u.control<QLineEdit>(CVxcDlgNivSklon::IDC_SPAD);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, QStringLiteral("12,5"));
        klikni(u, CVxcDlgNivSklon::IDC_SPADISTE);
        QTest::keyClick(e, Qt::Key_Return);
    });
    {
        CVxcDlgNivSklon dlg;
        dlg.m_dSpad = -3.25;
        EXPECT_EQ(dlg.DoModal(), ui::ResultOk);
        EXPECT_DOUBLE_EQ(dlg.m_dSpad, 12.5);
        EXPECT_TRUE(dlg.m_bSpadiste);
    }
    ui::setModalDriver({});
    EXPECT_TRUE(CVxcDlgNivSklon::UlozenyStav());
}

// The section group follows the section of the pair: an object shows "Objekt:" with its
// name in place of the material and no copying buttons; a section without material shows
// no combos and its box ticked; a plain section the material and size again. The box is
// the section's own flag whichever section was shown before.
TEST_F(GradeLinePageTest, SectionGroupShowsAnObjectOrASectionWithoutMaterial)
{
    CVyxUsek* objektovy = lom(a, 1)->GetVlastniUsek();
    ASSERT_NE(VytvorObjektUseku(*objektovy), nullptr);
    objektovy->GetObjekt()->m_strNazev = L"Spadišťová šachta";
    NastavBezMaterialu(*lom(a, 2)->GetVlastniUsek(), true);
    projekt().ClearModified(0xFFFFFFFF);
    auto viditelny = [](CVxcDlgNiv& s, int id) { return s.control(id)->isVisibleTo(&s); };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        // A point pairs with the one before it (the first one with the next): the row of
        // the section's end point shows the section.
        struct Pripad {
            int vyber, bod;
            const wchar_t* popisek;
            bool material, dimenze, kopirovani, bezMaterialu;
        };
        const Pripad pripady[] = {
            {2, 1, L"Objekt:", true, false, false, false},
            {3, 2, L"Materiál úseku:", false, false, true, true},
            {0, 0, L"Materiál úseku:", true, true, true, false},
            {3, 2, L"Materiál úseku:", false, false, true, true},
            {2, 1, L"Objekt:", true, false, false, false},
        };
        for (const Pripad& p : pripady) {
            // From the route's row: a click on the paired row would only swap the pair.
            klikniNaRadek(s, a);
            klikniNaRadek(s, lom(a, std::size_t(p.vyber)));
            ASSERT_EQ(s.Lom1(), lom(a, std::size_t(p.bod))) << p.bod;
            EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_MATERIALU), p.popisek) << p.bod;
            EXPECT_EQ(viditelny(s, DlgNiv::IDC_MATERIAL), p.material) << p.bod;
            EXPECT_EQ(viditelny(s, DlgNiv::IDC_DIMENZE), p.dimenze) << p.bod;
            for (int id : {int(DlgNiv::IDC_MATERIAL_ZPET), int(DlgNiv::IDC_MATERIAL_VPRED), int(DlgNiv::IDC_DIMENZE_ZPET),
                           int(DlgNiv::IDC_DIMENZE_VPRED)})
                EXPECT_EQ(viditelny(s, id), p.kopirovani) << p.bod << " " << id;
            EXPECT_TRUE(viditelny(s, DlgNiv::IDC_HROMADNE)) << p.bod;
            EXPECT_EQ(zaskrtnuto(s, DlgNiv::IDC_BEZ_MATERIALU), p.bezMaterialu) << p.bod;
            auto* materialy = s.control<QComboBox>(DlgNiv::IDC_MATERIAL);
            if (p.bod == 1) {
                EXPECT_EQ(materialy->count(), 0);
                EXPECT_EQ(materialy->placeholderText(), QStringLiteral("Spadišťová šachta"));
                snimekdialogu::uloz(d, "pages", "niveleta_objekt_usek.png");
            } else if (p.bod == 0) {
                EXPECT_EQ(materialy->currentText(), QStringLiteral("PVC hladké"));
            }
        }
        // The network's row shows no section: no object's name, no combos.
        klikniNaRadek(s, kan);
        EXPECT_EQ(popisek(s, DlgNiv::IDC_POPISEK_MATERIALU), L"Materiál úseku:");
        EXPECT_FALSE(viditelny(s, DlgNiv::IDC_MATERIAL));
        EXPECT_FALSE(viditelny(s, DlgNiv::IDC_DIMENZE));
        // The project's row: the copying buttons and "..." go too.
        klikniVeStromu(d, &projekt());
        klikniNaRadek(s, &projekt());
        for (int id : {int(DlgNiv::IDC_MATERIAL_ZPET), int(DlgNiv::IDC_MATERIAL_VPRED), int(DlgNiv::IDC_DIMENZE_ZPET),
                       int(DlgNiv::IDC_DIMENZE_VPRED), int(DlgNiv::IDC_HROMADNE), int(DlgNiv::IDC_MATERIAL)})
            EXPECT_FALSE(viditelny(s, id)) << id;
        klikniVeStromu(d, kan);

        // Unticked on the ditch: it takes its material again and shows the combos.
        klikniNaRadek(s, a);
        klikniNaRadek(s, lom(a, 3));
        klikni(s, DlgNiv::IDC_BEZ_MATERIALU);
        EXPECT_FALSE(lom(a, 2)->GetVlastniUsek()->IsVlastniMaterial());
        EXPECT_NE(lom(a, 2)->GetVlastniUsek()->GetMaterial(), nullptr);
        EXPECT_NE(lom(a, 2)->GetVlastniUsek()->GetProfil(), nullptr);
        EXPECT_TRUE(viditelny(s, DlgNiv::IDC_MATERIAL));
        EXPECT_TRUE(viditelny(s, DlgNiv::IDC_DIMENZE));
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// A section whose size is not one of its material's (a size of another material): the
// combos settle on a size of its material and the section takes it, without offering the
// project for saving (the page only showed the section).
TEST_F(GradeLinePageTest, ASectionShownTakesTheSizeTheCombosSettleOnUnmarked)
{
    CVyxMaterial* kamenina = material(L"Kamenina", 17, 280.0f, 10.0f);
    CVyxUsek* usek = lom(a, 1)->GetVlastniUsek();
    ASSERT_EQ(usek->GetMaterial(), pvc);
    usek->PriradProfil(kamenina->NajdiNejblizsiProfil(17));
    ASSERT_NE(usek->GetProfil(), nullptr);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikniNaRadek(s, lom(a, 2));
        ASSERT_EQ(s.Lom1(), lom(a, 1));
        ASSERT_NE(usek->GetProfil(), nullptr);
        EXPECT_EQ(usek->GetProfil()->GetMaterial(), pvc);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// The section's material and size chosen in the page's combos with the keys: the section of
// the pair takes them, the capacity follows and the project is offered for saving; "<<" of
// the material then gives it to the sections before.
TEST_F(GradeLinePageTest, MaterialAndSizeChosenInThePageCombos)
{
    CVyxMaterial* kamenina = material(L"Kamenina", 17, 280.0f, 10.0f);
    projekt().ClearModified(0xFFFFFFFF);
    auto zvol = vxtest::chooseWithArrows;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikniNaRadek(s, lom(a, 3));
        ASSERT_EQ(s.Lom1(), lom(a, 2));
        CVyxUsek* usek = lom(a, 2)->GetVlastniUsek();
        auto* materialy = s.control<QComboBox>(DlgNiv::IDC_MATERIAL);
        auto* profily = s.control<QComboBox>(DlgNiv::IDC_DIMENZE);
        zvol(materialy, QStringLiteral("Kamenina"));
        EXPECT_EQ(usek->GetMaterial(), kamenina);
        ASSERT_NE(usek->GetProfil(), nullptr);
        EXPECT_EQ(usek->GetProfil()->GetMaterial(), kamenina);
        EXPECT_EQ(lom(a, 1)->GetVlastniUsek()->GetMaterial(), pvc);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(pole(s, DlgNiv::IDC_KAPACITA), formatuj(L"%.1f", usek->GetKapacita()));
        ASSERT_GE(profily->count(), 2);
        CVyxProfil* predtim = usek->GetProfil();
        zvol(profily, profily->itemText((profily->currentIndex() + 1) % profily->count()));
        EXPECT_NE(usek->GetProfil(), predtim);
        EXPECT_EQ(usek->GetProfil()->GetMaterial(), kamenina);
        EXPECT_EQ(pole(s, DlgNiv::IDC_KAPACITA), formatuj(L"%.1f", usek->GetKapacita()));

        klikni(s, DlgNiv::IDC_MATERIAL_ZPET);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lom(a, i)->GetVlastniUsek()->GetMaterial(), kamenina) << i;
        zavri(d);
    });
}

// Drawing the profiles of a network or of the project from the page steps the main
// dialog's progress bar once per route (the project's bar takes one step more first) and
// removes it at the end.
TEST_F(GradeLinePageTest, DrawingTheProfilesOfANetworkStepsAProgressBarPerRoute)
{
    umistiRez(*a);
    CVyxTrasa* b = trasa(kan, L"Stoka B", {{0, 100}, {40, 100}});
    for (CVyxLomBod* l : b->GetLomy()) {
        l->NastavUlozeneVysky(249.0, NEZADANO);
        teren(l, 251.5, 251.7);
    }
    CVyxRez& rez = b->GetRez();
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, 2000);
    rez.m_iMeritkoX = 500;
    rez.m_iMeritkoY = 100;
    rez.m_dSR = 245.0;
    projekt().ClearModified(0xFFFFFFFF);
    struct Sledovani : QObject {
        std::vector<int> pozice;
        int pruhu = 0;
        bool eventFilter(QObject*, QEvent* udalost) override
        {
            if (udalost->type() == QEvent::ChildPolished)
                if (auto* bar = qobject_cast<QProgressBar*>(static_cast<QChildEvent*>(udalost)->child())) {
                    ++pruhu;
                    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int v) { pozice.push_back(v); });
                }
            return false;
        }
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, &projekt());
        struct Pripad {
            CVyxObj* radek;
            std::vector<int> pozice;
        } pripady[] = {
            {kan, {500, 1000}},
            {&projekt(), {333, 666, 999}},
        };
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(os::toUtf8(p.radek->GetName()));
            Sledovani sledovani;
            d.StavovyRadek()->installEventFilter(&sledovani);
            klikniNaRadek(s, p.radek);
            a->SmazRez();
            b->SmazRez();
            klikni(s, DlgNiv::IDC_VYKRESLI);
            QCoreApplication::processEvents();
            d.StavovyRadek()->removeEventFilter(&sledovani);
            EXPECT_TRUE(a->IsRezVykreslen());
            EXPECT_TRUE(b->IsRezVykreslen());
            EXPECT_EQ(sledovani.pruhu, 1);
            EXPECT_EQ(sledovani.pozice, p.pozice);
            EXPECT_EQ(d.Prubeh(), nullptr);
        }
        zavri(d);
    });
}

// After "Vykreslit řez(y)" on a route's row the route's commands in the profile are
// offered, also when no profile came of it; each says itself that none is drawn.
TEST_F(GradeLinePageTest, AfterDrawingARoutesCommandsInTheProfileAreOffered)
{
    umistiRez(*a);
    lom(a, 3)->NastavUlozeneVysky(NEZADANO, NEZADANO);
    lom(a, 3)->SetFixNiveleta(false);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        prompter.answer(ui::IdOk, false, L"Řez musí mít definovánu niveletu alespoň na počátku a konci řezu");
        klikni(s, DlgNiv::IDC_VYKRESLI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_FALSE(a->IsRezVykreslen());
        for (int id : {int(DlgNiv::IDC_UKAZ_REZ), int(DlgNiv::IDC_PRIDEJ), int(DlgNiv::IDC_SPAD_V_REZU)})
            EXPECT_TRUE(povoleno(s, id)) << id;
        prompter.answer(ui::IdOk, false, L"Pro trasu není vykreslen řez, nejprve vykreslete řez!");
        klikni(s, DlgNiv::IDC_UKAZ_REZ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// A profile the user moved away from its place: "Přidej" and "Spád v řezu" ask about it,
// and "Zrušit vykreslování" stops the command there. The profile stands in the drawing, so
// nothing says it is not drawn, and its commands stay offered.
TEST_F(GradeLinePageTest, ZrusitVykreslovaniOfAMovedProfileStopsTheCommandAndKeepsTheProfile)
{
    umistiRez(*a);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgNiv::IDC_VYKRESLI);
        ASSERT_TRUE(a->IsRezVykreslen());
        cad::BlockReference* reference = nullptr;
        ASSERT_TRUE(a->OtevriReferenciRezu(reference, false));
        reference->setPosition({300, 1000, 0});
        reference->close();
        klikniNaRadek(s, lom(a, 1));
        const std::size_t lomu = a->GetLomy().size();
        projekt().ClearModified(0xFFFFFFFF);
        for (int id : {int(DlgNiv::IDC_PRIDEJ), int(DlgNiv::IDC_SPAD_V_REZU)}) {
            SCOPED_TRACE(id);
            prompter.answer(8, false, L"Řez není umístěn v přednastaveném bodě");
            klikni(s, id);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(prompter.asked().back().instruction, L"Řez není umístěn v přednastaveném bodě");
            EXPECT_TRUE(a->IsRezVykreslen());
            EXPECT_TRUE(povoleno(s, DlgNiv::IDC_PRIDEJ));
            EXPECT_TRUE(povoleno(s, DlgNiv::IDC_SPAD_V_REZU));
            EXPECT_TRUE(povoleno(s, DlgNiv::IDC_UKAZ_REZ));
        }
        EXPECT_EQ(a->GetLomy().size(), lomu);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_TRUE(vstup().empty());
        zavri(d);
    });
}

// The profile drawn from the page fills in the level of an inner point that has none: the
// pair shown and the point's cell show the filled level afterwards, not the empty one the
// page showed before.
TEST_F(GradeLinePageTest, TheLevelsTheProfileFillsInAreShownAfterDrawing)
{
    umistiRez(*a);
    lom(a, 1)->NastavUlozeneVysky(NEZADANO, NEZADANO);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        ASSERT_EQ(s.Lom2(), lom(a, 1));
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), L"");
        EXPECT_EQ(textBunky(s, radek, 4), L"");
        klikni(s, DlgNiv::IDC_VYKRESLI);
        ASSERT_TRUE(a->IsRezVykreslen());
        ASSERT_NEAR(lom(a, 1)->GetNiveleta(true), 249.6, 1e-9);
        EXPECT_EQ(pole(s, DlgNiv::IDC_NIVELETA2), L"249.60");
        EXPECT_EQ(pole(s, DlgNiv::IDC_SPAD), L"-10.0");
        EXPECT_EQ(textBunky(s, radek, 4), L"249.60");
        zavri(d);
    });
}

// A level of more digits than a height has (typed by mistake, and taken after the warning)
// is shown in its cell and typed over like any other.
TEST_F(GradeLinePageTest, ALevelOfManyDigitsIsShownAndTypedOver)
{
    kan->SetTypNivelety(NIVELETA_DNO);
    const std::wstring varovani = L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR";
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgNiv& s = otevri(d, kan);
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        prompter.answer(ui::IdOk, false, varovani);
        napisDoBunky(s, lom(a, 1), 4, QStringLiteral("1000000000000000000000"));
        ASSERT_EQ(lom(a, 1)->GetNiveleta(true), 1e21);
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(textBunky(s, radek, 4), L"1000000000000000000000.00");
        // The edit opened on the value warns of it once more.
        prompter.answer(ui::IdOk, false, varovani);
        napisDoBunky(s, lom(a, 1), 4, QStringLiteral("249.5"));
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_NEAR(lom(a, 1)->GetNiveleta(true), 249.5, 1e-9);
        EXPECT_EQ(textBunky(s, radek, 4), L"249.50");
        zavri(d);
    });
}
