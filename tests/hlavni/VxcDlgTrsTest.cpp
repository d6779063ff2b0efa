// The routes page in the main dialog that VC opens, driven as a person drives it: rows
// clicked in its tree-list, its buttons and context-menu entries clicked, fields typed,
// and the picks in the drawing scripted; the model afterwards (points, stations, names,
// links, flags) and what the page shows.
#include "StrankyFixture.h"

#include "_Base/PripravVykres.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Spolecny/CVyxTrans.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/VyxDraw.h"
#include "SnimekDialogu.h"

#include "cad/SymbolTables.h"
#include "ui/Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <unordered_set>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using DlgTrs = CVxcDlgTrs;

namespace {

class RoutesPageTest : public StrankyTest {
protected:
    RoutesPageTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka SA", {{0, 0}, {30, 0}, {30, 40}, {60, 40}});
        b = trasa(kan, L"A1", {{100, 0}, {130, 0}, {160, 0}});
        projekt().ClearModified(0xFFFFFFFF);
    }
    // The balloons of the page's messages live on the test clock, which never ends them:
    // those this test showed are closed while its clock lives.
    ~RoutesPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    static CVxcDlgTrs& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgTrs*>(d.Zalozky()->GetPage(0)); }

    // The network clicked in the main tree: the page shows its routes.
    CVxcDlgTrs& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    // Closed without the save question: what a test changed is not offered for saving.
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static std::wstring pole(CVxcDlgTrs& s, int id) { return s.control<QLineEdit>(id)->text().toStdWString(); }
    static void napis(CVxcDlgTrs& s, int id, const QString& text)
    {
        auto* e = s.control<QLineEdit>(id);
        ASSERT_TRUE(e->isEnabled()) << id;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
    }
    // The entry of the page's context menu on the object's row, chosen with the mouse.
    static void menu(CVxcDlgTrs& s, const CVyxObj* objekt, int id)
    {
        QCoreApplication::processEvents();
        // A click on an inactive window activates it first, as the window manager does.
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt));
        ASSERT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        QCoreApplication::processEvents();
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* akce : popup->actions())
            if (akce->data().toInt() == id) {
                ASSERT_TRUE(akce->isEnabled()) << id;
                QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(akce).center());
                QCoreApplication::processEvents();
                return;
            }
        popup->close();
        ADD_FAILURE() << "no entry " << id;
    }
    // Whether the entry of the page's context menu on the object's row is enabled; the menu
    // is closed again.
    static bool povolenoVMenu(CVxcDlgTrs& s, const CVyxObj* objekt, int id)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt));
        EXPECT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        QCoreApplication::processEvents();
        Rect r;
        r.left = static_cast<int>(p);
        EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return false;
        bool povoleno = false;
        bool nalezeno = false;
        for (QAction* akce : popup->actions())
            if (akce->data().toInt() == id) {
                povoleno = akce->isEnabled();
                nalezeno = true;
            }
        popup->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(nalezeno) << "no entry " << id;
        return povoleno;
    }
    static std::vector<std::wstring> jmena(CVyxTrasa* t)
    {
        std::vector<std::wstring> v;
        for (CVyxLomBod* l : t->GetLomy())
            v.push_back(l->GetName());
        return v;
    }
    static std::vector<double> staniceni(CVyxTrasa* t)
    {
        std::vector<double> v;
        for (CVyxLomBod* l : t->GetLomy())
            v.push_back(std::round(l->GetStaniceni() * 100) / 100);
        return v;
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
};

} // namespace

TEST_F(RoutesPageTest, ShowsTheNetworksRoutesWithTheirPointsAndFields)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        EXPECT_EQ(obrys(s), L"Kanalizace + *\n"
                            L"  A1 +\n    Š0\n    Š1\n    Š2\n"
                            L"  Stoka SA +\n    Š0\n    Š1\n    Š2\n    Š3\n");
        // A point's cells: station, x, y, angle, description, links.
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        EXPECT_EQ(textBunky(s, p, 1), L"30.00");
        EXPECT_EQ(textBunky(s, p, 2), L"30.000");
        EXPECT_EQ(textBunky(s, p, 3), L"0.000");
        EXPECT_EQ(textBunky(s, p, 4), L"90");
        EXPECT_EQ(textBunky(s, p, 5), L"");
        // The fields of the selected row's route; the last word of the name beside it.
        struct Pripad {
            CVyxObj* radek;
            const wchar_t* nazev;
            const wchar_t* slovo;
        } pripady[] = {{lom(a, 2), L"Stoka SA", L"SA"}, {b, L"A1", L"A1"}};
        for (const Pripad& c : pripady) {
            klikniNaRadek(s, c.radek);
            EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), c.nazev);
            EXPECT_EQ(pole(s, DlgTrs::IDC_POSLEDNI_SLOVO), c.slovo);
            EXPECT_EQ(pole(s, DlgTrs::IDC_SIT), L"Kanalizace");
            EXPECT_EQ(pole(s, DlgTrs::IDC_PREDPONA), L"Š");
            EXPECT_FALSE(s.control(DlgTrs::IDC_NAZEV)->isEnabled());
            EXPECT_TRUE(s.control(DlgTrs::IDC_PRIDEJ)->isEnabled());
        }
        // The network: its name only, no point commands.
        klikniNaRadek(s, kan);
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"");
        EXPECT_FALSE(s.control(DlgTrs::IDC_PRIDEJ)->isEnabled());
        EXPECT_TRUE(s.control(DlgTrs::IDC_EDIT)->isVisible());
        zavri(d);
    });
}

TEST_F(RoutesPageTest, EditingTheRouteFields)
{
    CVyxTrasa* c = trasa(kan, L"Stoka C", {{0, 100}, {10, 100}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        projekt().ClearModified(0xFFFFFFFF);
        klikniNaRadek(s, lom(a, 1));
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(s.control<QPushButton>(DlgTrs::IDC_EDIT)->text(), QStringLiteral("Uložit"));
        EXPECT_EQ(s.control<QPushButton>(DlgTrs::IDC_PRECISLUJ)->text(), QStringLiteral("Zrušit změny"));
        EXPECT_EQ(s.ToolTipy().at(DlgTrs::IDC_EDIT).m_strText, L"Uložit provedené změny...");
        EXPECT_EQ(s.ToolTipy().at(DlgTrs::IDC_PRECISLUJ).m_strText, L"Zrušit provedené změny...");
        EXPECT_FALSE(s.Strom()->isEnabled());

        // A name another route has, and an empty prefix: refused, the model unchanged.
        const wchar_t* ODMITNUTO = L"Název nebo označení lomu je prázdné nebo trasa se zadaným názvem již existuje!!";
        napis(s, DlgTrs::IDC_NAZEV, QStringLiteral("Stoka C"));
        prompter.answer(ui::IdOk, false, ODMITNUTO);
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(a->GetNazev(), L"Stoka SA");
        EXPECT_EQ(c->GetNazev(), L"Stoka C");
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        napis(s, DlgTrs::IDC_NAZEV, QStringLiteral("Stoka SB"));
        napis(s, DlgTrs::IDC_PREDPONA, QString());
        prompter.answer(ui::IdOk, false, ODMITNUTO);
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(a->GetNazev(), L"Stoka SA");
        EXPECT_FALSE(projekt().IsModified());

        // A prefix that ends with a digit gets its dot and renumbers; an empty description
        // clears the profile flag, an SO text sets its own.
        a->GetRez().m_uPriznaky |= 0x40;
        napis(s, DlgTrs::IDC_PREDPONA, QStringLiteral("K1"));
        napis(s, DlgTrs::IDC_POPIS, QString());
        napis(s, DlgTrs::IDC_SO, QStringLiteral("SO 301"));
        klikni(s, DlgTrs::IDC_TLAKOVA);
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetNazev(), L"Stoka SB");
        EXPECT_EQ(a->GetNazevLomu(), L"K1.");
        EXPECT_EQ(jmena(a), (std::vector<std::wstring>{L"K1.0", L"K1.1", L"K1.2", L"K1.3"}));
        EXPECT_EQ(a->GetSO(), L"SO 301");
        EXPECT_EQ(a->GetRez().m_uPriznaky & 0x40, 0u);
        EXPECT_NE(a->GetRez().m_uPriznaky & 0x100, 0u);
        EXPECT_EQ(a->GetPodtypSite(), 1);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(s.Strom()->isEnabled());
        EXPECT_EQ(pole(s, DlgTrs::IDC_POSLEDNI_SLOVO), L"SB");
        EXPECT_EQ(s.ToolTipy().at(DlgTrs::IDC_EDIT).m_strText, L"Umožní editaci parametrů trasy");

        // A prefix that ends with a letter is stored as typed.
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_PREDPONA, QStringLiteral("Šx"));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(a->GetNazevLomu(), L"Šx");

        // "Zrušit změny" without a change ends the edit mode without a question.
        klikni(s, DlgTrs::IDC_EDIT);
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// Closing the main dialog or saving the project in the edit mode asks about the fields as
// leaving the tab does: "Zrušit" keeps the dialog and the fields, "Ano" saves them before
// the question about the project, and before the project is saved.
TEST_F(RoutesPageTest, KonecAndSaveInTheEditModeOfferTheFieldsForSaving)
{
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgMain::IDC_KONEC), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");
        prompter.answer(ui::IdYes, false, L"Uložit změny?");
        prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgMain::IDC_KONEC), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(a->GetPopis(), L"Hlavní stoka");

    // "Uložit" of the project saves the fields with it when the page's question says so.
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Stoka pod náměstím"));
        prompter.answer(ui::IdYes, false, L"Uložit změny?");
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgMain::IDC_ULOZ), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(a->GetPopis(), L"Stoka pod náměstím");
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_FALSE(projekt().IsModified()) << "saved with the fields";
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(RoutesPageTest, LeavingTheTabWithUnsavedEdits)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        CVyxTabCtrl* z = d.Zalozky();
        // Cancel: the routes tab and the edits stay.
        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(1).center());
        EXPECT_EQ(z->GetCurSel(), 0);
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");
        // No: the edits go, the edit mode ends, the tab changes.
        prompter.answer(ui::IdNo, false, L"Uložit změny?");
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(1).center());
        EXPECT_EQ(z->GetCurSel(), 1);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetPopis(), L"");
        EXPECT_TRUE(s.Strom()->isEnabled());
        zavri(d);
    });
}

// The edited route renamed in the project tree: the selection stays on it, so nothing is
// asked; the page's name field, not typed into, follows the new name, and what was typed
// into the others stays to be saved with it.
TEST_F(RoutesPageTest, ARenameInTheProjectTreeKeepsTheEditModeAndTheNewName)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, a);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        // A slow second click on the selected item opens its editor.
        const unsigned p = polozkaStromu(d, a);
        ASSERT_NE(p, 0u);
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(d.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 4, (r.top + r.bottom) / 2),
                          800);
        auto* e = qobject_cast<QLineEdit*>(d.Strom()->Editor());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("Stoka SB"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter.asked().empty()) << os::toUtf8(prompter.asked().front().text);
        EXPECT_EQ(a->GetNazev(), L"Stoka SB");
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"Stoka SB");
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetNazev(), L"Stoka SB");
        EXPECT_EQ(a->GetPopis(), L"Hlavní stoka");
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Unticking "Přípojky" in the edit mode asks the page once; "Storno" keeps the filter, the
// tick, the selection and what was typed; "Ne" lets the filter change.
TEST_F(RoutesPageTest, TheFilterAsksTheEditModeOnceAndStornoKeepsEverything)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, a);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        const std::wstring obrys = obrysStromu(d);
        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        klikni(d, CVxcDlgMain::IDC_PRIPOJKY);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_TRUE(d.control<QCheckBox>(CVxcDlgMain::IDC_PRIPOJKY)->isChecked());
        EXPECT_EQ(obrysStromu(d), obrys);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_NE(d.StromCtrl().GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED), 0u) << "a row stays selected";
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

        prompter.answer(ui::IdNo, false, L"Uložit změny?");
        klikni(d, CVxcDlgMain::IDC_PRIPOJKY);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.asked().size(), 2u);
        EXPECT_FALSE(d.control<QCheckBox>(CVxcDlgMain::IDC_PRIPOJKY)->isChecked());
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetPopis(), L"");
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// The project tree opens a name's editor on a click on the route already chosen. A click on
// another route answered "Storno" leaves the caret on the first one: it opens no editor there
// (the user would be renaming the route he just tried to leave).
TEST_F(RoutesPageTest, AClickOnAnotherRouteAnsweredStornoOpensNoEditor)
{
    spustVC([&](CVxcDlgMain& d) {
        klikniVeStromu(d, a);
        CVxcDlgTrs& s = stranka(d);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        ASSERT_EQ(d.Strom()->Send(treelist::TVM_GETEDITCONTROL, 0, 0), 0);

        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        klikniVeStromu(d, b);
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(d.Strom()->Send(treelist::TVM_GETEDITCONTROL, 0, 0), 0) << "an editor opened on the route left";
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");
        prompter.answer(ui::IdNo, false, L"Uložit změny?"); // closing asks about the fields
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(std::wstring(a->GetName()), L"Stoka SA");
}

// Two routes selected in the project tree, a description typed in the edit mode, a click
// on a third route: the page is asked once, before anything is deselected. "Storno" keeps
// both routes selected in the tree and in the dialog, and the typed text; "Ne" lets the
// third route alone be selected.
TEST_F(RoutesPageTest, AClickOnAThirdRouteAsksOnceAndStornoKeepsTheTwoSelected)
{
    CVyxTrasa* c = trasa(kan, L"Stoka C", {{0, 100}, {10, 100}});
    spustVC([&](CVxcDlgMain& d) {
        klikniVeStromu(d, a);
        klikniVeStromu(d, b, Qt::ControlModifier);
        QCoreApplication::processEvents();
        CVxcDlgTrs& s = stranka(d);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        auto vybranoVeStromu = [&](const CVyxObj* o) {
            return (d.StromCtrl().GetItemState(polozkaStromu(d, o), TVIS_SELECTED) & TVIS_SELECTED) != 0;
        };

        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        klikniVeStromu(d, c);
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a, b}));
        EXPECT_TRUE(vybranoVeStromu(a));
        EXPECT_TRUE(vybranoVeStromu(b));
        EXPECT_FALSE(vybranoVeStromu(c));
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

        prompter.answer(ui::IdNo, false, L"Uložit změny?");
        klikniVeStromu(d, c);
        EXPECT_EQ(prompter.asked().size(), 2u);
        EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{c}));
        EXPECT_EQ(d.Vyber().Aktualni(), c);
        EXPECT_FALSE(vybranoVeStromu(a));
        EXPECT_FALSE(vybranoVeStromu(b));
        EXPECT_TRUE(vybranoVeStromu(c));
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetPopis(), L"");
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Two routes selected, the one clicked last current, the other edited on the routes page; a
// plain click on either of them would leave it alone selected, so the page is asked once,
// before anything is deselected. "Storno" keeps both selected in the tree and in the dialog,
// and the typed text; "Ne" leaves the clicked route alone selected. Not asked about the
// current route itself, the tree asked at the other's deselection, and "Storno" left it
// selected in the tree while the dialog held the clicked route alone.
TEST_F(RoutesPageTest, AClickOnOneOfTwoSelectedRoutesAsksOnceAndStornoKeepsBoth)
{
    for (const bool naAktualni : {true, false}) {
        SCOPED_TRACE(naAktualni ? "the current route" : "the edited route");
        const std::size_t predtim = prompter.asked().size();
        spustVC([&](CVxcDlgMain& d) {
            klikniVeStromu(d, a);
            klikniVeStromu(d, b, Qt::ControlModifier);
            QCoreApplication::processEvents();
            ASSERT_EQ(d.Vyber().Aktualni(), b);
            CVxcDlgTrs& s = stranka(d);
            klikniNaRadek(s, a);
            klikni(s, DlgTrs::IDC_EDIT);
            ASSERT_EQ(s.UpravovanaTrasa(), a);
            napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
            auto vybranoVeStromu = [&](const CVyxObj* o) {
                return (d.StromCtrl().GetItemState(polozkaStromu(d, o), TVIS_SELECTED) & TVIS_SELECTED) != 0;
            };
            CVyxTrasa* cil = naAktualni ? b : a;

            prompter.answer(ui::IdCancel, false, L"Uložit změny?");
            klikniVeStromu(d, cil);
            EXPECT_EQ(prompter.asked().size() - predtim, 1u);
            EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a, b}));
            EXPECT_EQ(d.Vyber().Aktualni(), b);
            EXPECT_TRUE(vybranoVeStromu(a));
            EXPECT_TRUE(vybranoVeStromu(b));
            EXPECT_EQ(s.UpravovanaTrasa(), a);
            EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

            prompter.answer(ui::IdNo, false, L"Uložit změny?");
            klikniVeStromu(d, cil);
            EXPECT_EQ(prompter.asked().size() - predtim, 2u);
            EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{cil}));
            EXPECT_EQ(d.Vyber().Aktualni(), cil);
            EXPECT_EQ(vybranoVeStromu(a), cil == a);
            EXPECT_EQ(vybranoVeStromu(b), cil == b);
            EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
            EXPECT_EQ(a->GetPopis(), L"");
            zavri(d);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
}

// In the edit mode a Ctrl+click or Shift+click on a route of another network, or on a
// network, which the project tree refuses to add to the selection, asks nothing: the
// selection stays, and so do the edit mode and what was typed. Asked first, "Ne" dropped
// the typed fields for a click that then changed nothing.
TEST_F(RoutesPageTest, ARefusedAdditionToTheSelectionAsksNothingInTheEditMode)
{
    CVyxSit* voda = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* v1 = trasa(voda, L"Řad 1", {{0, 200}, {40, 200}});
    projekt().ClearModified(0xFFFFFFFF);
    const struct {
        CVyxObj* cil;
        Qt::KeyboardModifiers klavesy;
    } pripady[] = {{v1, Qt::ControlModifier}, {v1, Qt::ShiftModifier}, {voda, Qt::ControlModifier},
                   {kan, Qt::ShiftModifier}};
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, a);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));
        for (const auto& p : pripady) {
            SCOPED_TRACE(os::toUtf8(p.cil->GetName()));
            klikniVeStromu(d, p.cil, p.klavesy);
            EXPECT_TRUE(prompter.asked().empty()) << os::toUtf8(prompter.asked().front().text);
            EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a}));
            EXPECT_EQ(d.Vyber().Aktualni(), a);
            EXPECT_EQ(s.UpravovanaTrasa(), a);
            EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");
        }
        prompter.answer(ui::IdNo, false, L"Uložit změny?");
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(RoutesPageTest, PointsAddedMovedInsertedAndDeletedInTheDrawing)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        // Added at the end: the rebuilt tree selects the new last point.
        klikniNaRadek(s, b);
        vstup().point(190, 0).point(190, 30).cancel();
        klikni(s, DlgTrs::IDC_PRIDEJ);
        EXPECT_EQ(staniceni(b), (std::vector<double>{0, 30, 60, 90, 120}));
        EXPECT_EQ(s.VybranyObjekt(), b->GetPosledniBod());
        EXPECT_TRUE(d.isVisible()) << "back from the drawing";

        // Moved: the node picked, its new place, then Esc.
        klikniNaRadek(s, lom(b, 1));
        vstup().point(130.1, 0.1).point(130, 10).cancel();
        klikni(s, DlgTrs::IDC_POSUN);
        EXPECT_NEAR(lom(b, 1)->GetPoloha().y, 10, 1e-9);
        EXPECT_NEAR(lom(b, 2)->GetStaniceni(), 2 * std::hypot(30.0, 10.0), 1e-6);

        // Inserted on the first section.
        klikniNaRadek(s, lom(a, 0));
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 0));
        vstup().point(15, 0.2).point(15, 5).cancel();
        klikni(s, DlgTrs::IDC_VLOZ);
        ASSERT_EQ(a->GetLomy().size(), 5u);
        EXPECT_NEAR(lom(a, 1)->GetPoloha().x, 15, 1e-9);

        // Deleted: the picked node goes.
        klikniNaRadek(s, lom(a, 1));
        vstup().point(15, 5.1).cancel();
        klikni(s, DlgTrs::IDC_VYMAZ);
        EXPECT_EQ(a->GetLomy().size(), 4u);
        EXPECT_EQ(staniceni(a), (std::vector<double>{0, 30, 70, 100}));
        EXPECT_TRUE(projekt().IsModified());
        // The page shows the model again.
        EXPECT_EQ(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 3))) != 0, true);
        zavri(d);
    });
}

// A saved project changed by a pick in the drawing: back in the dialog, the status pane
// says "Neuloženo", as "Konec" then asks to save.
TEST_F(RoutesPageTest, ThePaneShowsAChangeMadeInTheDrawing)
{
    struct Prikaz {
        const char* jmeno;
        int id;
        std::function<void()> body;
    };
    const Prikaz prikazy[] = {
        {"Vlož", DlgTrs::IDC_VLOZ, [&] { vstup().point(15, 0.2).point(15, 5).cancel(); }},
        {"Posuň", DlgTrs::IDC_POSUN, [&] { vstup().point(30.1, 0.1).point(30, 10).cancel(); }},
        {"Vymaž", DlgTrs::IDC_VYMAZ, [&] { vstup().point(15, 5.1).cancel(); }},
    };
    for (const Prikaz& p : prikazy) {
        SCOPED_TRACE(p.jmeno);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTrs& s = otevri(d, kan);
            ASSERT_EQ(d.TextPanelu(2), L"Uloženo");
            klikniNaRadek(s, lom(a, 0));
            p.body();
            klikni(s, p.id);
            ASSERT_TRUE(projekt().IsModified());
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
            zavri(d);
        });
    }
}

TEST_F(RoutesPageTest, SplitReverseAndJoinFromThePage)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        // Split at a picked inner node: a new route of the network.
        klikniNaRadek(s, lom(a, 1));
        vstup().point(30.1, 0.1);
        klikni(s, DlgTrs::IDC_ROZDEL);
        EXPECT_EQ(a->GetLomy().size(), 2u);
        EXPECT_EQ(kan->GetPocet(), 3);
        // Reverse from the context menu.
        const cad::Point2d konec = b->GetPosledniBod()->GetPoloha();
        menu(s, b, DlgTrs::ID_OBRAT);
        EXPECT_NEAR(b->PrvniLomBod()->GetPoloha().x, konec.x, 1e-9);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, BranchesCreatedAndCancelled)
{
    // Route D starts at A's second point: A takes D as its branch there.
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{30, 0}, {30, -20}});
    // Route E crosses A between its ends: no branch.
    CVyxTrasa* e = trasa(kan, L"Stoka E", {{-10, 40}, {30, 40}, {30, 60}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        menu(s, lom(dd, 0), DlgTrs::ID_VYTVOR_ODBOCKU);
        CVyxLomBod* usti = lom(dd, 0);
        EXPECT_EQ(usti->GetRecipient(), lom(a, 1));
        EXPECT_TRUE(usti->MaPriznak(LOM_USTI));
        EXPECT_FALSE(usti->MaPriznak(LOM_VOLNY_ZACATEK));
        EXPECT_TRUE(lom(a, 1)->MaPriznak(LOM_ODBOCKA));
        EXPECT_TRUE(projekt().IsModified());
        // The mouth again: only a warning.
        prompter.answer(ui::IdOk, false, L"Tento lomový bod je již napojen do jiné stoky jako odbočka.");
        menu(s, usti, DlgTrs::ID_VYTVOR_ODBOCKU);
        // Crossing routes.
        prompter.answer(ui::IdOk, false, L"Stoky se kříží, nelze vytvořit odbočku. Nejprve jednu ze stok rozdělte.");
        menu(s, lom(e, 1), DlgTrs::ID_VYTVOR_ODBOCKU);
        EXPECT_EQ(lom(e, 1)->GetRecipient(), nullptr);
        // Cancelled at the mouth: D is free again.
        menu(s, usti, DlgTrs::ID_ZRUS_ODBOCKU);
        EXPECT_EQ(usti->GetRecipient(), nullptr);
        EXPECT_TRUE(lom(a, 1)->GetOdbocky().empty());
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// A route whose mouth stands where it comes back later: the branch is made with its later
// point there, the one offered, never with its mouth, whose recipient would list a mouth
// that flows elsewhere.
TEST_F(RoutesPageTest, ABranchOntoARoutePassingTwiceTakesItsPointThatIsNoMouth)
{
    // C passes (80, -40) twice; R starts there as a branch of C's second visit and comes back
    // there inside.
    CVyxTrasa* c = trasa(kan, L"Stoka C", {{60, -40}, {80, -40}, {90, -60}, {70, -60}, {80, -40}, {100, -40}});
    CVyxTrasa* r = trasa(kan, L"Stoka R", {{80, -40}, {80, -20}, {95, -20}, {80, -40}, {80, 0}});
    ASSERT_TRUE(lom(c, 4)->PridejOdbocku(lom(r, 0)));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        // C's first visit and R's inner point there cross.
        prompter.answer(ui::IdOk, false, L"Stoky se kříží, nelze vytvořit odbočku. Nejprve jednu ze stok rozdělte.");
        menu(s, lom(c, 1), DlgTrs::ID_VYTVOR_ODBOCKU);
        EXPECT_EQ(lom(r, 0)->GetRecipient(), lom(c, 4));
        EXPECT_EQ(lom(c, 4)->GetOdbocky(), std::vector<CVyxLomBod*>{lom(r, 0)});
        EXPECT_TRUE(lom(c, 1)->GetOdbocky().empty());
        EXPECT_EQ(lom(r, 3)->GetRecipient(), nullptr);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// A route made a branch of the route that flows into its first point: that mouth stays
// where it is, since moved with the others it would flow into its own route.
TEST_F(RoutesPageTest, ABranchKeepsTheMouthOfItsNewRecipientsRoute)
{
    CVyxTrasa* k = trasa(kan, L"Stoka K", {{80, -40}, {100, -40}});
    CVyxTrasa* r = trasa(kan, L"Stoka R", {{80, -40}, {80, -20}, {95, -20}, {80, -40}, {80, 0}});
    ASSERT_TRUE(lom(k, 0)->PridejOdbocku(lom(r, 0)));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        menu(s, lom(k, 0), DlgTrs::ID_VYTVOR_ODBOCKU);
        EXPECT_EQ(lom(k, 0)->GetRecipient(), lom(r, 3));
        EXPECT_EQ(lom(r, 3)->GetOdbocky(), std::vector<CVyxLomBod*>{lom(k, 0)});
        EXPECT_EQ(lom(r, 0)->GetRecipient(), lom(k, 0));
        EXPECT_EQ(lom(k, 0)->GetOdbocky(), std::vector<CVyxLomBod*>{lom(r, 0)});
        EXPECT_TRUE(lom(k, 0)->MaPriznak(LOM_ODBOCKA));
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, BreakNamesResetRenamedAndPrefixesGenerated)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        // A name typed into the cell.
        lom(a, 2)->SetName(L"Š99");
        // Reset for the network while the filter shows routes only: two blanks before the
        // last words, as the question is built.
        d.NastavFiltr(ccPripojka, false);
        QCoreApplication::processEvents();
        prompter.answer(ui::IdYes, false, L"Opravdu zresetovat názvy lomů pro všechny TRASY  vybrané sítě?");
        menu(s, kan, DlgTrs::ID_RESETUJ_JMENA);
        EXPECT_EQ(jmena(a), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š2", L"Š3"}));
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // Prefixes from the route names.
        menu(s, kan, DlgTrs::ID_GENERUJ_PREDPONY);
        EXPECT_EQ(a->GetNazevLomu(), L"Šsa.");
        EXPECT_EQ(b->GetNazevLomu(), L"Ša1.");
        EXPECT_EQ(jmena(b), (std::vector<std::wstring>{L"Ša1.0", L"Ša1.1", L"Ša1.2"}));
        zavri(d);
    });
}

// A prefix that cannot name the route's points is refused, typed or generated: the typed
// one before anything of the edit is stored, the generated one for its route only.
TEST_F(RoutesPageTest, APrefixTooLongForTheBreakNamesIsRefused)
{
    CVyxTrasa* c = trasa(kan, L"Stoka Prodloužení", {{0, 100}, {10, 100}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        projekt().ClearModified(0xFFFFFFFF);
        const std::vector<std::wstring> jmenaA = jmena(a);
        klikniNaRadek(s, lom(a, 1));
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_NAZEV, QStringLiteral("Stoka SX"));
        napis(s, DlgTrs::IDC_PREDPONA, QStringLiteral("abcdefg1"));
        prompter.answer(ui::IdOk, false,
                        L"Předpona lomů abcdefg1. je pro trasu Stoka SA příliš dlouhá: název lomu i s číslem smí mít "
                        L"nejvýše 11 znaků, předpona tedy nejvýše 8");
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(s.UpravovanaTrasa(), a) << "the edit goes on";
        EXPECT_EQ(a->GetNazev(), L"Stoka SA");
        EXPECT_EQ(a->GetNazevLomu(), L"Š");
        EXPECT_EQ(jmena(a), jmenaA);
        EXPECT_FALSE(projekt().IsModified());

        // Seven characters and the dot: stored.
        napis(s, DlgTrs::IDC_PREDPONA, QStringLiteral("abcdef1"));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetNazev(), L"Stoka SX");
        EXPECT_EQ(a->GetNazevLomu(), L"abcdef1.");

        // Generated for the network: the route whose name is too long keeps its prefix.
        prompter.answer(ui::IdOk, false, L"Předpona lomů Šprodloužení. je pro trasu Stoka Prodloužení příliš dlouhá");
        menu(s, kan, DlgTrs::ID_GENERUJ_PREDPONY);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(a->GetNazevLomu(), L"Šsx.");
        EXPECT_EQ(b->GetNazevLomu(), L"Ša1.");
        EXPECT_EQ(c->GetNazevLomu(), L"Š");
        EXPECT_EQ(jmena(c), (std::vector<std::wstring>{L"Š0", L"Š1"}));
        zavri(d);
    });
}

TEST_F(RoutesPageTest, CellEditsRenameAndDescribeWithTheirChecks)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        auto uprav = [&](int sloupec, const std::wstring& text) {
            std::wstring kopie = text;
            NmTvDispInfo info;
            info.hdr.code = TVN_SETDISPINFOW;
            info.item.mask = 0x801D;
            info.item.hItem = p;
            info.item.pszText = kopie.data();
            info.item.cchTextMax = static_cast<int>(kopie.size());
            info.item.cChildren = sloupec;
            info.item.lParam = reinterpret_cast<LParam>(lom(a, 1));
            s.OnNotifyStromu(info.hdr);
        };
        uprav(0, L"Š-vstup");
        EXPECT_EQ(std::wstring(lom(a, 1)->GetName()), L"Š-vstup");
        EXPECT_TRUE(projekt().IsModified());
        projekt().ClearModified(0xFFFFFFFF);
        // Twelve characters or a forbidden one: "Chybný vstup", the name stays.
        for (const wchar_t* spatny : {L"Šachta12345X", L"Š*1"}) {
            prompter.answer(ui::IdOk, false, L"Název lomového bodu může mít nejvýše 11 znaků");
            uprav(0, spatny);
            EXPECT_EQ(prompter.asked().back().title, L"Chybný vstup");
            EXPECT_EQ(std::wstring(lom(a, 1)->GetName()), L"Š-vstup");
        }
        EXPECT_FALSE(projekt().IsModified());
        uprav(5, L"Vstupní šachta");
        EXPECT_EQ(lom(a, 1)->GetPopis(), L"Vstupní šachta");
        EXPECT_EQ(textBunky(s, p, 5), L"Vstupní šachta");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// A right click in the name being edited is the edit field's: the field's own menu (cut,
// copy, paste) opens, not the page's, and the edit stays open until Enter stores the name.
// The click goes through the window, as a person's does.
TEST_F(RoutesPageTest, ARightClickOnANameBeingEditedShowsTheFieldsOwnMenu)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, lom(a, 1));
        const std::wstring puvodni = lom(a, 1)->GetName();
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        // A second click on the selected row's name opens its editor.
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
        auto* editor = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        editor->selectAll();
        vxtest::typeText(editor, QStringLiteral("Š-vstup"));
        QWidget* okno = editor->window();
        QTest::mouseClick(okno->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          editor->mapTo(okno, editor->rect().center()));
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QStringList polozky, pole;
        for (QAction* akce : popup->actions())
            polozky << akce->text();
        popup->close();
        QCoreApplication::processEvents();
        const std::unique_ptr<QMenu> vlastni(editor->createStandardContextMenu());
        for (QAction* akce : vlastni->actions())
            pole << akce->text();
        EXPECT_EQ(polozky, pole) << "not the edit field's menu";
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(std::wstring(lom(a, 1)->GetName()), puvodni);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(std::wstring(lom(a, 1)->GetName()), L"Š-vstup");
        EXPECT_FALSE(editor->isVisible());
        zavri(d);
    });
}

// The first row of a connection joined at a break point shows the joint's name: a name
// typed there is the joint's, as a route mouth's is its recipient's. Stored as the
// connection's own, it was shown nowhere and the row kept the old name without a word.
TEST_F(RoutesPageTest, ANameTypedAtAConnectionsFirstPointNamesItsJoint)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{30, 0}, {30, -10}});
    CVyxLomBod* usti = lom(p, 0);
    ASSERT_TRUE(usti->MaPriznak(LOM_USTI_PRIPOJKY));
    ASSERT_EQ(std::wstring(usti->GetName()), std::wstring(lom(a, 1)->GetName()));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, usti);
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(usti));
        Rect r;
        r.left = static_cast<int>(radek);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
        auto* editor = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        editor->selectAll();
        vxtest::typeText(editor, QStringLiteral("Š-vstup"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(std::wstring(usti->GetName()), L"Š-vstup");
        EXPECT_EQ(std::wstring(lom(a, 1)->GetName()), L"Š-vstup");
        EXPECT_EQ(lom(a, 1)->GetIndex(), INDEX_UZIVATELSKY);
        EXPECT_EQ(textBunky(s, radek, 0), L"Š-vstup");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(RoutesPageTest, DrawingThePlanGeometry)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        auto pocetEntit = [&] {
            cad::Database& db = doc().database();
            cad::BlockTableRecord* ms = nullptr;
            EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Read, ms), cad::Status::Success);
            const std::size_t n = ms ? ms->entities().size() : 0;
            if (ms)
                ms->close();
            return n;
        };
        const std::size_t pred = pocetEntit();
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_VYKRESLI_2D);
        EXPECT_GT(pocetEntit(), pred);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"2d Geometrie pro trasu / přípojku byla vykreslena");
        zavri(d);
    });
}

TEST_F(RoutesPageTest, ClearingTheTreesDropsTheEditedRoute)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        ui::send(&d, WWVC_CLEAR_TREES);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_TRUE(s.Strom()->isEnabled());
        EXPECT_TRUE(s.Objekty().empty());
        zavri(d);
    });
}

// The route left selected at the last close is selected again at the next VC, and the page
// shows it at once: its points and its fields, without a click in the project tree.
TEST_F(RoutesPageTest, TheRouteSelectedAtTheLastCloseIsOnThePageAtTheNextVc)
{
    g_pSettings->m_nAktualniStranka = 0;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, b);
        EXPECT_EQ(obrys(s), L"A1 +\n  Š0 *\n  Š1\n  Š2\n");
        zavri(d);
    });
    ASSERT_EQ(projekt().GetDialogObjekt(0), b);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = stranka(d);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(obrys(s), L"A1 +\n  Š0 *\n  Š1\n  Š2\n");
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"A1");
        EXPECT_TRUE(s.control(DlgTrs::IDC_PRIDEJ)->isEnabled());
        zavri(d);
    });
    // Routes hidden in the project tree: the route's network stands for it.
    user(frametest::kDialogy, L"Main_DispStatus", os::RegValue::dword(ccPripojka));
    projekt().SetDialogObjekt(0, b);
    spustVC([&](CVxcDlgMain& d) {
        EXPECT_EQ(obrys(stranka(d)).substr(0, 14), L"Kanalizace + *");
        zavri(d);
    });
}

// The command buttons stay where they are whatever the row: "Edituj..." and "Přečísluj",
// shown for a route only, take no place of "Vykresli 2D" or "Vykresli 3D", and "Oblouk"
// none of the other point commands.
TEST_F(RoutesPageTest, TheCommandButtonsKeepTheirPlacesWhateverTheRow)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        const int tlacitka[] = {DlgTrs::IDC_VYKRESLI_2D, DlgTrs::IDC_VYKRESLI_3D, DlgTrs::IDC_POSUN,
                                DlgTrs::IDC_PRIDEJ,      DlgTrs::IDC_VYMAZ,       DlgTrs::IDC_ROZDEL};
        auto mista = [&] {
            QCoreApplication::processEvents();
            std::vector<QPoint> v;
            for (int id : tlacitka)
                v.push_back(s.control(id)->mapTo(&s, QPoint(0, 0)));
            return v;
        };
        klikniNaRadek(s, kan);
        EXPECT_FALSE(s.control(DlgTrs::IDC_PRECISLUJ)->isVisible());
        const std::vector<QPoint> bezTrasy = mista();
        klikniNaRadek(s, a);
        EXPECT_TRUE(s.control(DlgTrs::IDC_PRECISLUJ)->isVisible());
        EXPECT_EQ(mista(), bezTrasy);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(s.control<QPushButton>(DlgTrs::IDC_EDIT)->text(), QStringLiteral("Uložit"));
        EXPECT_EQ(mista(), bezTrasy);
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(mista(), bezTrasy);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, Screenshot)
{
    CVyxTrasa* c = trasa(kan, L"Stoka SC", {{60, 40}, {90, 40}, {90, 80}});
    c->PrvniLomBod()->NastavPopis(L"Revizní šachta");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        d.resize(d.width(), 820);
        QCoreApplication::processEvents();
        klikniNaRadek(s, lom(a, 2));
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "trasy_sit.png");
        // In the edit mode: the fields open, the tree and the point commands closed.
        klikni(s, DlgTrs::IDC_EDIT);
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "trasy_editace.png");
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, DoubleClickOnALinkSelectsTheLinkedRoute)
{
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{30, 0}, {30, -20}});
    CVyxTrasa* e = trasa(kan, L"Stoka E", {{30, 0}, {50, -10}});
    lom(a, 1)->PridejOdbocku(lom(dd, 0));
    lom(a, 1)->PridejOdbocku(lom(e, 0));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        auto radek = [&] { return s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1))); };
        ASSERT_EQ(textBunky(s, radek(), 6), L"Stoka D, Stoka E");
        int levy = 0;
        for (int i = 0; i < 6; ++i)
            levy += s.StromCtrl().GetColumnWidth(i);
        // On the first name, then beyond the end of the text: the last name.
        struct Pripad {
            int x;
            CVyxTrasa* cil;
        } pripady[] = {{levy + 4, dd}, {s.Strom()->Viewport()->width() - 3, e}};
        for (const Pripad& c : pripady) {
            klikniNaRadek(s, lom(a, 1));
            Rect r;
            r.left = static_cast<int>(radek());
            ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
            QTest::mouseDClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, (r.top + r.bottom) / 2));
            QCoreApplication::processEvents();
            EXPECT_EQ(d.Vyber().Aktualni(), c.cil) << os::toUtf8(c.cil->GetNazev());
            otevri(d, kan);
        }

        // The tree scrolled sideways: the links cell where it shows now.
        s.StromCtrl().SetColumnWidth(5, s.Strom()->Viewport()->width());
        klikniNaRadek(s, lom(a, 1));
        QScrollBar* vodorovny = s.Strom()->HorizontalBar();
        ASSERT_TRUE(vodorovny->isVisible());
        // Clicks into the bar's trough, as far as it goes.
        for (int i = 0; i < 20 && vodorovny->value() < vodorovny->maximum(); ++i)
            vodorovny->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
        Rect bunka;
        bunka.left = static_cast<int>(radek());
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80 | (6u << 24), &bunka));
        ASSERT_LT(bunka.left, levy) << "scrolled";
        QTest::mouseDClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(bunka.left + 4, (bunka.top + bunka.bottom) / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Vyber().Aktualni(), dd);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, TheProjectRowOffersNoRouteCommandsAndDrawsNothing)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, &projekt());
        klikniNaRadek(s, &projekt());
        // The menu as the right click opens it: every route command grey, the tree's own
        // commands offered (the project's row has children).
        const struct {
            int id;
            bool povoleno;
        } polozky[] = {{DlgTrs::IDC_PRIDEJ, false},         {DlgTrs::IDC_VYMAZ, false},
                       {DlgTrs::IDC_POSUN, false},          {DlgTrs::IDC_VLOZ, false},
                       {DlgTrs::ID_OBRAT, false},           {DlgTrs::ID_SPOJ, false},
                       {DlgTrs::IDC_ROZDEL, false},         {DlgTrs::IDC_PRECISLUJ, false},
                       {DlgTrs::IDC_OBLOUK, false},         {DlgTrs::ID_RESETUJ_JMENA, false},
                       {DlgTrs::ID_GENERUJ_PREDPONY, false}, {DlgTrs::ID_VYTVOR_ODBOCKU, false},
                       {DlgTrs::ID_ZRUS_ODBOCKU, false},    {DlgTrs::ID_ROZBALIT_VSE, true},
                       {DlgTrs::ID_SBALIT_VSE, true}};
        for (const auto& polozka : polozky)
            EXPECT_EQ(povolenoVMenu(s, &projekt(), polozka.id), polozka.povoleno) << polozka.id;
        EXPECT_FALSE(s.control(DlgTrs::IDC_EDIT)->isVisible());
        // Drawing the whole project only warns.
        prompter.answer(ui::IdOk, false, L"Vykreslení 2D řezu není možné pro celý projekt !!!");
        klikni(s, DlgTrs::IDC_VYKRESLI_2D);
        prompter.answer(ui::IdOk, false, L"Vykreslení 3D řezu není možné pro celý projekt !!!");
        klikni(s, DlgTrs::IDC_VYKRESLI_3D);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, RenumberingFromTheSelectedPoint)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        lom(a, 2)->SetName(L"Š77");
        lom(a, 3)->SetName(L"Š78");
        projekt().ClearModified(0xFFFFFFFF);
        klikniNaRadek(s, lom(a, 1));
        // No: nothing changes.
        prompter.answer(ui::IdNo, false, L"Opravdu přečíslovat lomy do základního nastavení?");
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        EXPECT_EQ(jmena(a), (std::vector<std::wstring>{L"Š0", L"Š1", L"Š77", L"Š78"}));
        prompter.answer(ui::IdYes, false, L"Opravdu přečíslovat lomy do základního nastavení?");
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        EXPECT_EQ(std::wstring(lom(a, 0)->GetName()), L"Š0");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(RoutesPageTest, JoiningTwoRoutesThroughThePicker)
{
    CVyxTrasa* f = trasa(kan, L"Stoka F", {{60, 40}, {60, 80}});
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[119] = [](ui::Dialog& d) {
        auto* seznam = d.control<QTreeWidget>(1368);
        ASSERT_NE(seznam, nullptr);
        QTest::mouseClick(seznam->viewport(), Qt::LeftButton, {}, seznam->visualItemRect(seznam->topLevelItem(0)).center());
        klikni(d, ui::ResultOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        menu(s, a, DlgTrs::ID_SPOJ);
        EXPECT_EQ(kan->NajdiPotomka(L"Stoka F"), nullptr);
        EXPECT_EQ(a->GetLomy().size(), 5u);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        // The page shows the joined route and nothing of the route that went.
        EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(a)), 0u);
        EXPECT_EQ(obrys(s).find(L"Stoka F"), std::wstring::npos);
        zavri(d);
    });
    (void)f;
}

TEST_F(RoutesPageTest, AConnectionIsNotSplitAndKeepsItsFirstPoint)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{30, 0}, {30, -10}, {35, -20}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, lom(p, 0));
        EXPECT_FALSE(s.control(DlgTrs::IDC_VYMAZ)->isEnabled());
        EXPECT_FALSE(s.control(DlgTrs::IDC_ROZDEL)->isEnabled());
        klikniNaRadek(s, lom(p, 1));
        EXPECT_TRUE(s.control(DlgTrs::IDC_VYMAZ)->isEnabled());
        EXPECT_FALSE(s.control(DlgTrs::IDC_ROZDEL)->isEnabled());
        // In edit mode a connection offers no arc.
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_FALSE(s.control(DlgTrs::IDC_OBLOUK)->isVisible());
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        klikniNaRadek(s, lom(a, 2));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_TRUE(s.control(DlgTrs::IDC_OBLOUK)->isVisible());
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        zavri(d);
    });
}

TEST_F(RoutesPageTest, AnEmptyRouteGetsItsPointsAndANetworkItsDialog)
{
    CVyxTrasa* prazdna = trasa(kan, L"Stoka C", {});
    projekt().ClearModified(0xFFFFFFFF);
    std::wstring zahlavi;
    dialogy[115] = [&](ui::Dialog& d) {
        zahlavi = static_cast<CVxAcDialog&>(d).Zahlavi();
        klikni(d, ui::ResultOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, prazdna);
        EXPECT_FALSE(s.control(DlgTrs::IDC_POSUN)->isEnabled());
        EXPECT_TRUE(s.control(DlgTrs::IDC_PRIDEJ)->isEnabled());
        vstup().point(0, 100).point(20, 100).cancel();
        klikni(s, DlgTrs::IDC_PRIDEJ);
        EXPECT_EQ(staniceni(prazdna), (std::vector<double>{0, 20}));
        EXPECT_EQ(s.VybranyObjekt(), prazdna->GetPosledniBod());
        // "Edit..." on a network opens the network dialog for its parameters.
        klikniNaRadek(s, kan);
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(zahlavi, L"Oprav parametry stávající sítě");
        zavri(d);
    });
}

TEST_F(RoutesPageTest, APastedNameTheRuleRefusesIsNotStored)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        projekt().ClearModified(0xFFFFFFFF);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        // Pasted past the edit's own check.
        s.control<QLineEdit>(DlgTrs::IDC_NAZEV)->setText(QStringLiteral("Stoka <A>"));
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Není platný název");
        EXPECT_EQ(a->GetNazev(), L"Stoka SA");
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_FALSE(projekt().IsModified());
        prompter.answer(ui::IdYes, false, L"Zrušit provedené změny?");
        klikni(s, DlgTrs::IDC_PRECISLUJ);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"Stoka SA");
        zavri(d);
    });
}

TEST_F(RoutesPageTest, APointPickedInTheDrawingIsSelected)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        vstup().point(30.1, 40.1).cancel();
        menu(s, lom(a, 0), CVyxTabsTreeDialog::ID_VYBER_VE_VYKRESE);
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 2));
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"Stoka SA");
        EXPECT_TRUE(d.isVisible());
        zavri(d);
    });
}

TEST_F(RoutesPageTest, TheArcButtonWorksInTheEditMode)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, lom(b, 1));
        EXPECT_FALSE(s.control(DlgTrs::IDC_OBLOUK)->isVisible());
        klikni(s, DlgTrs::IDC_EDIT);
        // A straight route: the model's own refusal, and the page stays in the edit mode.
        vstup().point(115, 0.1);
        prompter.answer(ui::IdOk, false, L"Oblouk nelze vytvořit, úseky mají stejný směr");
        klikni(s, DlgTrs::IDC_OBLOUK);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(s.UpravovanaTrasa(), b);
        EXPECT_EQ(s.control<QPushButton>(DlgTrs::IDC_EDIT)->text(), QStringLiteral("Uložit"));
        EXPECT_TRUE(vstup().empty());
        // A rebuild the main dialog asks for selects rows in the closed tree: the typed
        // fields stay.
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Výtlak"));
        STabVyber zaznam{&d.Vyber(), kan, 0};
        ui::send(&s, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
        EXPECT_EQ(s.UpravovanaTrasa(), b);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Výtlak");
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(b->GetPopis(), L"Výtlak");
        zavri(d);
    });
}

namespace {

// Answers Enter to every prompt of the drawing and notes what the drawing showed then:
// the dialog hidden or not, the temporary graphics and the view.
class NavratEnterem : public host::InputSource {
public:
    struct Okamzik {
        std::wstring vyzva;
        bool dialogViditelny = false;
        std::vector<DocasnaPolylinie> polylinie;
        std::size_t ramecky = 0;
        std::vector<DocasnaUsecka> usecky;
        cad::Point3d stred;
    };
    NavratEnterem(host::Host& h, QWidget& dialog) : host_(h), dialog_(dialog) { h.editor().setInput(this); }
    ~NavratEnterem() override { host_.editor().setInput(nullptr); }
    std::optional<host::Answer> next(const host::InputRequest& r) override
    {
        okamziky.push_back({r.prompt, dialog_.isVisible(), DocasnePolylinie, DocasneRamecky.size(), DocasneUsecky,
                            host_.documents().currentDocument().view().centre()});
        return host::Answer::enter();
    }
    std::vector<Okamzik> okamziky;

private:
    host::Host& host_;
    QWidget& dialog_;
};

// The drawing prepared for a profile, with the line types and blocks of an installed machine.
void pripravVykres(vxtest::ScopedRegistry& reg, const frametest::CatalogueFolders& slozky)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                          os::pathFromWide(slozky.data) / "LIN", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(PripravVykres());
    ZahajVykresleniRezu();
}

// Terrain 2.5 m above the invert, which falls 0.3 m a point from the first point's level.
void vysky(CVyxTrasa* t, double niveleta)
{
    for (CVyxLomBod* l : t->GetLomy()) {
        for (int vrstva = 0; vrstva < 4; ++vrstva)
            l->GetTer()->SetVyska(vrstva, niveleta + 2.5, TER_UZIVATEL);
        l->NastavNiveletu(niveleta, false, false, false);
        niveleta -= 0.3;
    }
}

bool blizko(const cad::Point3d& p, double x, double y, double tol = 1e-6)
{
    return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

} // namespace

// "V situaci..." hides the dialog, highlights the route or marks the point in the drawing
// until Enter, and brings the dialog back; "V řezu..." opens once the route's profile is
// drawn and shows its sheet or the point's place in it.
TEST_F(RoutesPageTest, ShowingInThePlanAndInTheProfile)
{
    g_pSettings->Glob_prepinace |= PREP_ZOOMUJ;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        NavratEnterem enter(host, d);
        doc().view().set(cad::Point2d(5000, 5000), 10.0, 10.0);
        klikniNaRadek(s, a);
        EXPECT_FALSE(s.control(DlgTrs::IDC_UKAZ_V_REZU)->isEnabled());
        klikni(s, DlgTrs::IDC_UKAZ);
        ASSERT_EQ(enter.okamziky.size(), 1u);
        const NavratEnterem::Okamzik& trasaVSituaci = enter.okamziky[0];
        EXPECT_NE(trasaVSituaci.vyzva.find(L"Enter - návrat do dial logu"), std::wstring::npos);
        EXPECT_FALSE(trasaVSituaci.dialogViditelny);
        ASSERT_EQ(trasaVSituaci.polylinie.size(), 1u);
        EXPECT_EQ(trasaVSituaci.polylinie[0].Body.size(), 4u);
        EXPECT_TRUE(blizko(trasaVSituaci.stred, 30, 20)) << trasaVSituaci.stred.x << ", " << trasaVSituaci.stred.y;
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(DocasnePolylinie.empty());
        EXPECT_EQ(host.editor().statusText(-5), L"");
        EXPECT_TRUE(d.focusWidget() == s.Strom() || s.Strom()->isAncestorOf(d.focusWidget()));

        klikniNaRadek(s, lom(b, 1));
        // The tree takes clicks again after the excursion.
        EXPECT_EQ(s.VybranyObjekt(), lom(b, 1));
        klikni(s, DlgTrs::IDC_UKAZ);
        ASSERT_EQ(enter.okamziky.size(), 2u);
        EXPECT_EQ(enter.okamziky[1].ramecky, 1u);
        EXPECT_TRUE(blizko(enter.okamziky[1].stred, 130, 0)) << enter.okamziky[1].stred.x;

        // The profile of A drawn: the button opens on A's rows and shows the sheet.
        pripravVykres(reg, catalogue);
        vysky(a, 250.0);
        a->GetRez().m_bUmisteniZname = 1;
        a->GetRez().m_ZakladniBod = cad::Point2d(0, 1000);
        a->VykresliRez(1, 1);
        ASSERT_TRUE(a->IsRezVykreslen());
        const CVyxRez& rez = a->GetRez();
        klikniNaRadek(s, b);
        EXPECT_FALSE(s.control(DlgTrs::IDC_UKAZ_V_REZU)->isEnabled());
        klikniNaRadek(s, a);
        ASSERT_TRUE(s.control(DlgTrs::IDC_UKAZ_V_REZU)->isEnabled());
        klikni(s, DlgTrs::IDC_UKAZ_V_REZU);
        ASSERT_EQ(enter.okamziky.size(), 3u);
        EXPECT_FALSE(enter.okamziky[2].dialogViditelny);
        const double sirka = a->GetKonecneStaniceni() * 1000.0 / rez.m_iMeritkoX + 65.0;
        EXPECT_TRUE(blizko(enter.okamziky[2].stred, rez.m_ZakladniBod.x + sirka / 2,
                           rez.m_ZakladniBod.y + rez.GetVyskaFormatu() / 2.0));
        EXPECT_TRUE(d.isVisible());

        // A point: a vertical line at its station in the profile.
        klikniNaRadek(s, lom(a, 2));
        klikni(s, DlgTrs::IDC_UKAZ_V_REZU);
        ASSERT_EQ(enter.okamziky.size(), 4u);
        ASSERT_EQ(enter.okamziky[3].usecky.size(), 1u);
        const double x = rez.XStaniceni(lom(a, 2)->GetStaniceni(), true);
        EXPECT_NEAR(enter.okamziky[3].usecky[0].Zacatek.x, x, 1e-6);
        EXPECT_NEAR(enter.okamziky[3].usecky[0].Konec.x, x, 1e-6);
        EXPECT_TRUE(d.isVisible());
        zavri(d);
    });
}

// A double click with the middle button shows the row under the cursor, whatever is
// selected: in the plan, with Ctrl in the profile; on empty space nothing happens.
TEST_F(RoutesPageTest, MiddleDoubleClickShowsTheRowUnderTheCursor)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        pripravVykres(reg, catalogue);
        vysky(b, 249.0);
        b->GetRez().m_bUmisteniZname = 1;
        b->GetRez().m_ZakladniBod = cad::Point2d(0, 1000);
        b->VykresliRez(1, 1);
        NavratEnterem enter(host, d);
        klikniNaRadek(s, a);
        auto stredRadku = [&](const CVyxObj* o) {
            const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
            EXPECT_NE(p, 0u);
            s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
            // A click on an inactive window activates it first, as the window manager does.
            if (!s.window()->isActiveWindow())
                QApplication::setActiveWindow(s.window());
            QCoreApplication::processEvents();
            Rect r;
            r.left = static_cast<int>(p);
            EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
            return QPoint(r.left + 3, (r.top + r.bottom) / 2);
        };
        QTest::mouseDClick(s.Strom()->Viewport(), Qt::MiddleButton, Qt::NoModifier, stredRadku(b));
        QCoreApplication::processEvents();
        ASSERT_EQ(enter.okamziky.size(), 1u);
        ASSERT_EQ(enter.okamziky[0].polylinie.size(), 1u);
        EXPECT_EQ(enter.okamziky[0].polylinie[0].Body[0], cad::Point3d(100, 0, 0));

        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::mouseDClick(s.Strom()->Viewport(), Qt::MiddleButton, Qt::ControlModifier, stredRadku(lom(b, 1)));
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(enter.okamziky.size(), 2u);
        ASSERT_EQ(enter.okamziky[1].usecky.size(), 1u);
        EXPECT_NEAR(enter.okamziky[1].usecky[0].Zacatek.x, b->GetRez().XStaniceni(30.0, true), 1e-6);

        // Below the last row, in a window tall enough to leave room there.
        d.resize(d.width(), 820);
        QCoreApplication::processEvents();
        int spodek = 0;
        for (CVyxTrasa* t : {a, b})
            for (const CVyxLomBod* l : t->GetLomy())
                spodek = std::max(spodek, stredRadku(l).y() + 20);
        ASSERT_LT(spodek, s.Strom()->Viewport()->height());
        QTest::mouseDClick(s.Strom()->Viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(10, spodek));
        QCoreApplication::processEvents();
        EXPECT_EQ(enter.okamziky.size(), 2u);
        EXPECT_TRUE(d.isVisible());
        zavri(d);
    });
}

// "Vykresli 3D" on a route draws its pipes in space and says so in a balloon.
TEST_F(RoutesPageTest, DrawingTheRouteIn3D)
{
    vysky(a, 250.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        auto entity = [&] {
            std::vector<std::string> druhy;
            cad::Database& db = doc().database();
            cad::BlockTableRecord* ms = nullptr;
            EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Read, ms), cad::Status::Success);
            if (ms) {
                for (const cad::ObjectId& id : ms->entities())
                    if (const cad::Object* o = db.peek(id))
                        druhy.push_back(o->dxfName());
                ms->close();
            }
            return druhy;
        };
        const std::size_t pred = entity().size();
        klikniNaRadek(s, lom(a, 1));
        klikni(s, DlgTrs::IDC_VYKRESLI_3D);
        EXPECT_GT(entity().size(), pred);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"3d Geometrie pro trasu / přípojku byla vykreslena");
        EXPECT_EQ(prompter.balloons().back().text, L"Stoka SA");
        zavri(d);
    });
}

// A route joined as a branch at a point where other routes' mouths are joined already: the
// mouths move to the new recipient with it as their recipient, and keep their own levels.
TEST_F(RoutesPageTest, ABranchTakesTheMouthsJoinedAtItsMouthToItsRecipient)
{
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{30, 0}, {30, -20}});
    CVyxTrasa* g = trasa(kan, L"Stoka G", {{30, 0}, {50, -20}});
    // G joins D's first point already, with a level of its own.
    ASSERT_TRUE(lom(dd, 0)->PridejOdbocku(lom(g, 0)));
    lom(g, 0)->NastavUlozeneVysky(248.5, NEZADANO);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        menu(s, lom(dd, 0), DlgTrs::ID_VYTVOR_ODBOCKU);
        CVyxLomBod* recipient = lom(a, 1);
        EXPECT_EQ(lom(dd, 0)->GetRecipient(), recipient);
        EXPECT_EQ(lom(g, 0)->GetRecipient(), recipient);
        EXPECT_TRUE(lom(g, 0)->MaPriznak(LOM_USTI));
        EXPECT_FALSE(lom(g, 0)->MaPriznak(LOM_VOLNY_ZACATEK));
        // Its level follows the recipient's; its own stays stored for when it is freed again.
        EXPECT_DOUBLE_EQ(lom(g, 0)->GetUlozenaNiveleta(), 248.5);
        const auto& odbocky = recipient->GetOdbocky();
        EXPECT_EQ(std::count(odbocky.begin(), odbocky.end(), lom(dd, 0)), 1);
        EXPECT_EQ(std::count(odbocky.begin(), odbocky.end(), lom(g, 0)), 1);
        EXPECT_TRUE(lom(dd, 0)->GetOdbocky().empty());
        EXPECT_FALSE(lom(dd, 0)->MaPriznak(LOM_ODBOCKA));
        zavri(d);
    });
}

// The plan geometry is drawn in one transaction that comes first: a drawing that cannot
// take one gets no layers either. The failure is shown and the next VC checks the data.
TEST_F(RoutesPageTest, DrawingWithoutATransactionMakesNoLayersAndFlagsTheDataCheck)
{
    auto hladiny = [&] {
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db.open(db.layerTable(), cad::OpenMode::Read, t), cad::Status::Success);
        const std::size_t n = t ? t->records().size() : 0;
        if (t)
            t->close();
        return n;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        const std::size_t pred = hladiny();
        {
            CVyxTrans jina;
            prompter.answer(ui::IdOk, false, L"Lze vytvořit jen jednu instance CVyxTrans");
            klikni(s, DlgTrs::IDC_VYKRESLI_2D);
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(prompter.asked().back().title, L"Program vyvolal výjimku");
        EXPECT_EQ(hladiny(), pred);
        EXPECT_EQ(projekt().GetKontrolaIntegrity(), 1);
        EXPECT_TRUE(d.isVisible());
        projekt().SetKontrolaIntegrity(0);
        zavri(d);
    });
}

// "Rozděl..." splits a route at a break point or at a picked one; a terrain point's row
// (a connection joined there) offers no split.
TEST_F(RoutesPageTest, ATerrainPointsRowSplitsNothing)
{
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(15, 0), ter, TYP_BODU_AUTOMATICKY, true));
    pripojka(kan, L"Přípojka 1", ter, {{15, 0}, {15, -10}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, ter);
        EXPECT_FALSE(s.control(DlgTrs::IDC_ROZDEL)->isEnabled());
        klikniNaRadek(s, lom(a, 1));
        EXPECT_TRUE(s.control(DlgTrs::IDC_ROZDEL)->isEnabled());
        zavri(d);
    });
}

// A route name longer than a cell shows: every page that lists the route shows its row, the
// name cut with "...", and raises nothing while painting it.
TEST_F(RoutesPageTest, EveryPageShowsARouteWithALongName)
{
    const std::wstring dlouhy = L"Stoka " + std::wstring(300, L'Ř');
    CVyxTrasa* c = trasa(kan, dlouhy, {{60, 40}, {90, 40}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        klikniVeStromu(d, kan);
        // Routes, terrains, grade line, connections, casings, tables.
        for (int zalozka : {0, 1, 2, 4, 9, 10}) {
            SCOPED_TRACE(zalozka);
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(zalozka).center());
            QCoreApplication::processEvents();
            auto* s = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(zalozka));
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(d.Zalozky()->GetCurrentPage(), s);
            const unsigned radek = s->StromCtrl().FindItemByParam(reinterpret_cast<LParam>(c));
            ASSERT_NE(radek, 0u);
            s->Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(radek));
            s->Strom()->repaint();
            const std::wstring text = textBunky(*s, radek, 0);
            EXPECT_EQ(text.substr(0, 8), dlouhy.substr(0, 8));
            EXPECT_EQ(text.substr(text.size() - 3), L"...");
        }
        EXPECT_TRUE(prompter.asked().empty());
        zavri(d);
    });
}

// The angle and links cells take their colours as they are painted: a branch made or
// cancelled from the page colours the mouth's angle (off the right angle: red) and its
// links at once, though the rows are only redrawn.
TEST_F(RoutesPageTest, TheAngleAndLinksColoursFollowABranchMadeAndCancelled)
{
    CVyxTrasa* dd = trasa(kan, L"Stoka D", {{30, 0}, {30, -20}});
    projekt().ClearModified(0xFFFFFFFF);
    auto barva = [](CVxcDlgTrs& s, const CVyxObj* o, int sloupec) {
        QCoreApplication::processEvents();
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
        EXPECT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        s.Strom()->Viewport()->repaint();
        return static_cast<uint32_t>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, p, sloupec));
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        CVyxLomBod* usti = lom(dd, 0);
        EXPECT_EQ(barva(s, usti, 6), BARVA_TEXTU_OKNA);
        menu(s, usti, DlgTrs::ID_VYTVOR_ODBOCKU);
        ASSERT_EQ(usti->GetRecipient(), lom(a, 1));
        uint32_t vazby = BARVA_TEXTU_OKNA;
        ASSERT_FALSE(usti->GetPopisVazeb(vazby).empty());
        ASSERT_NE(vazby, BARVA_TEXTU_OKNA);
        EXPECT_EQ(barva(s, usti, 6), vazby);
        // D leaves A's second point along A's next section: no right angle.
        EXPECT_EQ(barva(s, usti, 4), barvy::kCervena);
        // ... and the angle is painted red.
        Rect r;
        r.left = static_cast<int>(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(usti)));
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (4u << 24), &r));
        const QImage obraz = s.Strom()->Viewport()->grab().toImage();
        int cervenych = 0;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y) {
                const QColor c = obraz.pixelColor(x, y);
                cervenych += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        EXPECT_GT(cervenych, 5);
        menu(s, usti, DlgTrs::ID_ZRUS_ODBOCKU);
        ASSERT_EQ(usti->GetRecipient(), nullptr);
        EXPECT_EQ(barva(s, usti, 6), BARVA_TEXTU_OKNA);
        EXPECT_EQ(barva(s, usti, 4), BARVA_TEXTU_OKNA);
        zavri(d);
    });
}

// The break-name prefix is stored as it stands in its edit when saved (here pasted, or
// set by a script line, with a blank at its end); only the new-route dialog trims. (An
// edit that is left drops a trailing blank itself, as the name's does when "Uložit" takes
// the focus from it.)
TEST_F(RoutesPageTest, ThePrefixIsStoredAsItStands)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, b);
        klikni(s, DlgTrs::IDC_EDIT);
        s.control<QLineEdit>(DlgTrs::IDC_PREDPONA)->setText(QStringLiteral("Šb "));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(b->GetNazevLomu(), L"Šb ");
        EXPECT_EQ(b->GetNazev(), L"A1");
        zavri(d);
    });
}

// "Oblouk" shown by the edit mode stays and works when the edit ends: the command runs
// outside the edit mode as in it (here the model's refusal for a straight route).
TEST_F(RoutesPageTest, TheArcButtonStaysAfterTheEditMode)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, lom(b, 1));
        klikni(s, DlgTrs::IDC_EDIT);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), nullptr);
        ASSERT_TRUE(s.control(DlgTrs::IDC_OBLOUK)->isVisible());
        vstup().point(115, 0.1);
        prompter.answer(ui::IdOk, false, L"Oblouk nelze vytvořit, úseky mají stejný směr");
        klikni(s, DlgTrs::IDC_OBLOUK);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(vstup().empty());
        // The network's row puts the page into the no-route state, without the arc.
        klikniNaRadek(s, kan);
        EXPECT_FALSE(s.control(DlgTrs::IDC_OBLOUK)->isVisible());
        zavri(d);
    });
}

// "Spojit" that joins nothing leaves the trees as they are (the selected row stays); one
// whose chosen route leads into the selected one keeps the chosen route, and the pages
// show it.
TEST_F(RoutesPageTest, AJoinThatJoinsNothingKeepsTheTreesAndOneIntoTheSelectedRouteKeepsTheOther)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, lom(b, 1));
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(b, 1)));
        const unsigned vHlavnim = polozkaStromu(d, kan);
        prompter.answer(ui::IdOk, false, L"Trasa nemá společný koncový bod s jinou trasou této sítě");
        menu(s, lom(b, 1), DlgTrs::ID_SPOJ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(b, 1))), radek);
        EXPECT_EQ(s.VybranyObjekt(), lom(b, 1));
        EXPECT_EQ(polozkaStromu(d, kan), vHlavnim);
        zavri(d);
    });
    // G ends where A1 starts: A1 joins G and goes.
    CVyxTrasa* g = trasa(kan, L"Stoka G", {{70, 0}, {100, 0}});
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[119] = [](ui::Dialog& d) {
        auto* seznam = d.control<QTreeWidget>(1368);
        ASSERT_NE(seznam, nullptr);
        QTest::mouseClick(seznam->viewport(), Qt::LeftButton, {}, seznam->visualItemRect(seznam->topLevelItem(0)).center());
        klikni(d, ui::ResultOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        menu(s, b, DlgTrs::ID_SPOJ);
        EXPECT_EQ(kan->NajdiPotomka(L"A1"), nullptr);
        EXPECT_EQ(staniceni(g), (std::vector<double>{0, 30, 60, 90}));
        EXPECT_EQ(d.Vyber().Aktualni(), g);
        EXPECT_EQ(obrys(s).find(L"A1"), std::wstring::npos);
        EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(g)), 0u);
        zavri(d);
    });
}

// "Spojit" joins main routes only, as the project tree does: on the rows of a service
// connection that ends where a main route starts it is grey, and the route and the
// connection joined to it stay as they were.
TEST_F(RoutesPageTest, SpojitIsNotOfferedForAServiceConnection)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{30, 0}, {100, 0}});
    CVyxPripojka* q = pripojka(kan, L"Přípojka 2", lom(b, 1), {{130, 0}, {130, -10}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        for (const CVyxObj* radek : {static_cast<const CVyxObj*>(p), static_cast<const CVyxObj*>(p->GetPosledniBod())})
            EXPECT_FALSE(povolenoVMenu(s, radek, DlgTrs::ID_SPOJ)) << os::toUtf8(radek->GetName());
        // A main route's row still offers it.
        EXPECT_TRUE(povolenoVMenu(s, b, DlgTrs::ID_SPOJ));
        EXPECT_EQ(kan->NajdiPotomka(L"A1"), b);
        EXPECT_EQ(staniceni(b), (std::vector<double>{0, 30, 60}));
        EXPECT_EQ(q->GetBodNapojeni(), lom(b, 1));
        EXPECT_EQ(p->GetLomy().size(), 2u);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// "Obrátit" on a connection's row: a connection starts at its joint, reversed it would
// start at its far end. Main routes only, as in the project tree.
TEST_F(RoutesPageTest, ObratitIsNotOfferedForAServiceConnection)
{
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{30, 0}, {30, -10}, {35, -20}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        for (const CVyxObj* radek : {static_cast<const CVyxObj*>(p), static_cast<const CVyxObj*>(p->GetPosledniBod())})
            EXPECT_FALSE(povolenoVMenu(s, radek, DlgTrs::ID_OBRAT)) << os::toUtf8(radek->GetName());
        EXPECT_TRUE(povolenoVMenu(s, b, DlgTrs::ID_OBRAT));
        // A click on the entry where it stands, grey or not, as a person clicks.
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(p));
        ASSERT_NE(radek, 0u);
        Rect r;
        r.left = static_cast<int>(radek);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QAction* obratit = nullptr;
        for (QAction* akce : popup->actions())
            if (akce->data().toInt() == DlgTrs::ID_OBRAT)
                obratit = akce;
        ASSERT_NE(obratit, nullptr);
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(obratit).center());
        QCoreApplication::processEvents();
        if (QWidget* zbyle = QApplication::activePopupWidget())
            zbyle->close();
        ASSERT_EQ(p->GetBodNapojeni(), lom(a, 1));
        EXPECT_TRUE(p->GetLomy().front()->GetPoloha().distanceTo(lom(a, 1)->GetPoloha()) < 1e-9);
        EXPECT_EQ(p->GetLomy().back()->GetPoloha().x, 35.0);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// "Edituj..." on a route whose description and SO text are longer than the edits take (a
// file of another program): both are shown whole; a field the user did not touch is
// written back as it was, and leaving with nothing typed asks nothing. A text the user
// typed keeps the limit.
TEST_F(RoutesPageTest, EditingKeepsALongDescriptionTheUserDidNotTouch)
{
    const std::wstring popis = L"Stoka v ulici Nádražní od křižovatky s Komenského až k ČOV Přerov";
    const std::wstring so = L"SO 301 - Stoka SA";
    ASSERT_GT(popis.size(), 50u);
    ASSERT_GT(so.size(), 10u);
    a->NastavPopis(popis);
    a->NastavSO(so);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), popis);
        EXPECT_EQ(pole(s, DlgTrs::IDC_SO), so);
        // Nothing typed: another tab is chosen without a question.
        klikni(s, DlgTrs::IDC_EDIT);
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(1).center());
        EXPECT_EQ(z->GetCurSel(), 1);
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(a->GetPopis(), popis);
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(0).center());

        // The prefix changed only: the description and the SO text stay whole.
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_PREDPONA, QStringLiteral("K"));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetNazevLomu(), L"K");
        EXPECT_EQ(a->GetPopis(), popis);
        EXPECT_EQ(a->GetSO(), so);

        // A description typed over 50 characters is refused, the edit mode stays.
        klikni(s, DlgTrs::IDC_EDIT);
        napis(s, DlgTrs::IDC_POPIS, QString::fromStdWString(popis.substr(0, 55)));
        prompter.answer(ui::IdOk, false, L"Zadejte nejvýše 50 znaků.");
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(a->GetPopis(), popis);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Stoka v ulici Nádražní"));
        klikni(s, DlgTrs::IDC_EDIT);
        EXPECT_EQ(a->GetPopis(), L"Stoka v ulici Nádražní");
        EXPECT_EQ(a->GetSO(), so);
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// "Vykresli 2D" makes the network's two plan layers, not its label layers.
TEST_F(RoutesPageTest, DrawingThePlanMakesTheTwoPlanLayersOnly)
{
    auto hladiny = [&] {
        std::vector<std::wstring> nazvy;
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db.open(db.layerTable(), cad::OpenMode::Read, t), cad::Status::Success);
        if (t) {
            for (cad::ObjectId id : t->records())
                if (const auto* z = dynamic_cast<const cad::SymbolTableRecord*>(db.peek(id)))
                    nazvy.push_back(z->name());
            t->close();
        }
        return nazvy;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, kan);
        klikniNaRadek(s, kan);
        const std::vector<std::wstring> pred = hladiny();
        klikni(s, DlgTrs::IDC_VYKRESLI_2D);
        std::vector<std::wstring> nove;
        for (const std::wstring& n : hladiny())
            if (std::find(pred.begin(), pred.end(), n) == pred.end())
                nove.push_back(n);
        ASSERT_EQ(nove.size(), 2u) << ::testing::PrintToString(nove);
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(std::find_if(nove.begin(), nove.end(),
                                   [&](const std::wstring& n) { return n.find(kan->GetHladina(i)) != std::wstring::npos; }),
                      nove.end())
                << os::toUtf8(kan->GetHladina(i));
        zavri(d);
    });
}

// "Sloučit" and the import of a *.cut file rebuild both trees as "Otevřít" does: in the edit
// mode the page is asked first. "Storno" keeps the fields and reads nothing; "Ne" gives the
// fields up and adds the file's networks.
TEST_F(RoutesPageTest, MergeAndImportInTheEditModeAskAboutTheFieldsFirst)
{
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path vxc = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const fs::path cut = os::pathFromUtf8(VX_SOURCE_DIR + "/tests/cut/ordevo/projekt.cut");
    ASSERT_TRUE(fs::exists(vxc));
    struct Prikaz {
        int id;
        fs::path soubor;
    };
    for (const Prikaz& p : {Prikaz{CVxcDlgMain::IDC_SLUC, vxc}, Prikaz{CVxcDlgMain::IDC_IMPORT, cut}}) {
        SCOPED_TRACE(p.id);
        projekt().ClearModified(0xFFFFFFFF);
        const std::size_t siti = projekt().GetPotomci().size();
        const std::size_t otazek = prompter.asked().size();
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgTrs& s = otevri(d, kan);
            klikniNaRadek(s, a);
            klikni(s, DlgTrs::IDC_EDIT);
            napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));

            prompter.answer(ui::IdCancel, false, L"Uložit změny?");
            QTest::mouseClick(d.control<QAbstractButton>(p.id), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.asked().size(), otazek + 1);
            EXPECT_EQ(projekt().GetPotomci().size(), siti) << "nothing read";
            EXPECT_EQ(s.UpravovanaTrasa(), a);
            EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

            prompter.answer(ui::IdNo, false, L"Uložit změny?");
            prompter.chooseFile(p.soubor);
            QTest::mouseClick(d.control<QAbstractButton>(p.id), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_GT(projekt().GetPotomci().size(), siti);
            EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
            EXPECT_EQ(a->GetPopis(), L"");
            zavri(d);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
}

// "Spojit" of the project tree lets both trees go before it looks for a route to join: in
// the edit mode the page is asked first. "Storno" keeps the fields and the route; "Ne" gives
// the fields up and the join runs (here it finds nothing to join). "Obrátit" keeps the edit
// mode and what was typed: the page goes on editing the reversed route.
TEST_F(RoutesPageTest, JoinInTheEditModeAsksAboutTheFieldsFirstAndReverseKeepsThem)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, a);
        klikniNaRadek(s, a);
        klikni(s, DlgTrs::IDC_EDIT);
        ASSERT_EQ(s.UpravovanaTrasa(), a);
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Hlavní stoka"));

        klikni(d, CVxcDlgMain::IDC_OBRAT);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(a->PrvniLomBod()->GetPoloha().x, 60.0) << "reversed";
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

        prompter.answer(ui::IdCancel, false, L"Uložit změny?");
        klikni(d, CVxcDlgMain::IDC_SPOJ);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(s.UpravovanaTrasa(), a);
        EXPECT_EQ(pole(s, DlgTrs::IDC_POPIS), L"Hlavní stoka");

        prompter.answer(ui::IdNo, false, L"Uložit změny?");
        prompter.answer(ui::IdOk, false, L"Trasa nemá společný koncový bod s jinou trasou této sítě\nNení s čím spojovat");
        klikni(d, CVxcDlgMain::IDC_SPOJ);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.asked().size(), 3u);
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(a->GetPopis(), L"");
        EXPECT_EQ(kan->NajdiPotomka(L"Stoka SA"), a);
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// A route or its network renamed in the project tree: the page's fields show the new names
// at once (the page is told the selection again), outside the edit mode too.
TEST_F(RoutesPageTest, ANameGivenInTheProjectTreeIsInThePagesFields)
{
    auto prejmenuj = [](CVxcDlgMain& d, const CVyxObj* o, const QString& text) {
        klikniVeStromu(d, o);
        const unsigned p = polozkaStromu(d, o);
        ASSERT_NE(p, 0u);
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(d.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
        auto* e = qobject_cast<QLineEdit*>(d.Strom()->Editor());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTrs& s = otevri(d, a);
        prejmenuj(d, a, QStringLiteral("Stoka Dolní"));
        EXPECT_EQ(a->GetNazev(), L"Stoka Dolní");
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"Stoka Dolní");
        EXPECT_EQ(pole(s, DlgTrs::IDC_POSLEDNI_SLOVO), L"Dolní");
        klikniNaRadek(s, lom(a, 1));
        prejmenuj(d, kan, QStringLiteral("Kanalizace jednotná"));
        EXPECT_EQ(kan->GetNazev(), L"Kanalizace jednotná");
        klikniNaRadek(s, lom(a, 1));
        EXPECT_EQ(pole(s, DlgTrs::IDC_SIT), L"Kanalizace jednotná");
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// "Upravit vlastnosti sítě / trasy" with two routes selected in the project tree, the
// second clicked last, from another tab: the routes tab comes up in the edit mode of the
// route clicked last, its fields to type into; a second click saves what was typed. The
// page showed both routes and edited whichever came first among its rows.
TEST_F(RoutesPageTest, UpravitOnARouteOpensItsEditModeOnTheRoutesTab)
{
    spustVC([&](CVxcDlgMain& d) {
        klikniVeStromu(d, a);
        klikniVeStromu(d, b, Qt::ControlModifier);
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(2).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(z->GetCurSel(), 2);
        klikni(d, CVxcDlgMain::IDC_UPRAV);
        QCoreApplication::processEvents();
        EXPECT_EQ(z->GetCurSel(), 0);
        CVxcDlgTrs& s = stranka(d);
        ASSERT_EQ(s.UpravovanaTrasa(), b);
        EXPECT_EQ(pole(s, DlgTrs::IDC_NAZEV), L"A1");
        napis(s, DlgTrs::IDC_POPIS, QStringLiteral("Odbočka"));
        klikni(d, CVxcDlgMain::IDC_UPRAV);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.UpravovanaTrasa(), nullptr);
        EXPECT_EQ(b->GetPopis(), L"Odbočka");
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}
