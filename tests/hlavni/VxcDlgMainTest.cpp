// The main dialog as VC opens it, driven through its widgets: the start checks of VC, the
// project tree and its commands, the file commands, closing with its question, autosave on
// the test clock, the editor round trip around picks in the drawing, and the messages to
// the pages.
#include "MainDialogFixture.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgRegenerace.h"
#include "_Dialogs/VxcDlgVyberTrasu.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "os/Archive.h"
#include "ui/Help.h"

#include <QApplication>
#include <QScreen>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <vector>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using M = CVxcDlgMain;

namespace {

const wchar_t* const kOtazkaUlozit = L"Uložit rozpracovaný projekt do souboru?";

// The script's answers, with a look at the world each time a prompt asks.
class SledovanyVstup : public host::InputSource {
public:
    SledovanyVstup(host::ScriptedInput& skript, std::function<void()> priDotazu)
        : m_Skript(skript), m_PriDotazu(std::move(priDotazu))
    {
    }
    std::optional<host::Answer> next(const host::InputRequest& pozadavek) override
    {
        m_PriDotazu();
        return m_Skript.next(pozadavek);
    }

private:
    host::ScriptedInput& m_Skript;
    std::function<void()> m_PriDotazu;
};

class MainDlg : public MainDialogTest {
protected:
    // A sewer with two routes meeting at (40, 0), and a connection on the first.
    CVyxSit* kanalizace()
    {
        auto* s = new CVyxSit(&projekt(), L"Kanalizace splašková", SIT_KAN_SPL, 0, L"S", false, L"SP");
        projekt().PridejSit(s);
        auto* a = new CVyxTrasa(s, L"Stoka A", L"Š");
        s->PridejTrasu(a);
        a->PridejLom({0, 0});
        a->PridejLom({40, 0});
        a->PrepocitejStaniceni();
        auto* b = new CVyxTrasa(s, L"Stoka B", L"Š");
        s->PridejTrasu(b);
        b->PridejLom({40, 0});
        b->PridejLom({40, 30});
        b->PrepocitejStaniceni();
        return s;
    }
    CVyxTrasa* trasa(CVyxSit* s, const wchar_t* nazev) { return dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(nazev)); }
    void SbalSitVybranychTrasAVymaz(bool klavesou);
};

} // namespace

// ---------------------------------------------------------------------------------------
// VC and its start checks

TEST_F(MainDlg, VcOpensTheDialogOnTheProjectAndKonecClosesIt)
{
    kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    bool otevren = false;
    spustVC([&](M& d) {
        otevren = true;
        EXPECT_EQ(g_pMainDialog, &d);
        EXPECT_EQ(&::HlavniDialog(), static_cast<CVyxHlavniDialog*>(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Quinzovy řezy (VyxCut)"));
        EXPECT_EQ(d.control<QLineEdit>(M::IDC_NAZEV_PROJEKTU)->text().toStdWString(), projekt().GetNazev());
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n    Stoka B\n");
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        EXPECT_EQ(d.control<QLabel>(M::IDC_POPISEK_STROMU)->text(), QStringLiteral("Navrhované sítě:"));
        EXPECT_TRUE(d.control<QCheckBox>(M::IDC_TRASY)->isChecked());
        EXPECT_TRUE(d.control<QCheckBox>(M::IDC_PRIPOJKY)->isChecked());
        EXPECT_FALSE(d.control<QPushButton>(M::IDC_SOUBORY_DWG)->isEnabled());
        ASSERT_NE(d.Zalozky(), nullptr);
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(otevren);
    EXPECT_EQ(g_pMainDialog, nullptr);
    EXPECT_TRUE(prompter.asked().empty());
    // The display filter is kept for the next run.
    EXPECT_EQ(userValue(frametest::kDialogy, L"Main_DispStatus"), os::RegValue::dword(0x14));
}

TEST_F(MainDlg, DrawingUnitsOtherThanMetresAreAskedAboutAndRemembered)
{
    struct Pripad {
        const char* jmeno;
        int odpoved;
        bool zaskrtnout;
        bool otevren;
        int jednotkyPak;
        bool zapamatovano;
    };
    const Pripad pripady[] = {
        {"Ne", 4, true, false, 4, false},     // "Ne" is never remembered
        {"Ano", 2, false, true, 6, false},
        {"Ano a zapamatovat", 2, true, true, 6, true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        host.variables().set(L"INSUNITS", host::Value::int16(4));
        SmazHodnotuRegistru(std::wstring(REG_KLIC_VYXCUT) + L"Nastaveni", L"DontShowMetry");
        prompter.answer(p.odpoved, p.zaskrtnout, L"Výkresové jednotky nejsou nastavené na metry");
        bool otevren = false;
        spustVC([&](M& d) {
            otevren = true;
            klikni(d, M::IDC_KONEC);
        });
        EXPECT_EQ(otevren, p.otevren);
        EXPECT_EQ(host.variables().get(L"INSUNITS")->asInteger(), p.jednotkyPak);
        std::uint8_t b = 0;
        EXPECT_EQ(NactiBoolZRegistru(L"DontShowMetry", b, L"Nastaveni"), p.zapamatovano);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
    // Remembered: the units are set without a question.
    host.variables().set(L"INSUNITS", host::Value::int16(4));
    const std::size_t otazek = prompter.asked().size();
    spustVC([&](M& d) { klikni(d, M::IDC_KONEC); });
    EXPECT_EQ(prompter.asked().size(), otazek);
    EXPECT_EQ(host.variables().get(L"INSUNITS")->asInteger(), 6);
}

TEST_F(MainDlg, PaperSpaceAndANonWorldCoordinateSystemAreRefusedOrSetRight)
{
    // A layout with its paper space current refuses; a model-space viewport of it runs.
    host.variables().set(L"TILEMODE", host::Value::int16(0));
    prompter.answer(ui::IdOk, false, L"Program lze spustit pouze v modelovém prostoru!");
    bool otevren = false;
    spustVC([&](M&) { otevren = true; });
    EXPECT_FALSE(otevren);
    host.variables().set(L"CVPORT", host::Value::int16(2));
    spustVC([&](M& d) {
        otevren = true;
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_TRUE(otevren);
    host.variables().set(L"TILEMODE", host::Value::int16(1));

    // A user coordinate system: "Ne" ends VC, "Ano" sets the world system and runs.
    host::Ucs otoceny;
    otoceny.origin = {100, 50, 0};
    doc().setUcs(otoceny);
    prompter.answer(ui::IdNo, false, L"Není nastaven globální souřadný systém");
    otevren = false;
    spustVC([&](M&) { otevren = true; });
    EXPECT_FALSE(otevren);
    EXPECT_FALSE(doc().ucs().isWorld());
    prompter.answer(ui::IdYes, false, L"Není nastaven globální souřadný systém");
    spustVC([&](M& d) {
        otevren = true;
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_TRUE(otevren);
    EXPECT_TRUE(doc().ucs().isWorld());
    EXPECT_EQ(host.variables().get(L"INSUNITSDEFSOURCE")->asInteger(), 6);
    EXPECT_EQ(host.variables().get(L"INSUNITSDEFTARGET")->asInteger(), 6);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// ---------------------------------------------------------------------------------------
// Closing

TEST_F(MainDlg, ClosingAsksToSaveAModifiedProjectEveryWayItCanBeClosed)
{
    kanalizace();
    struct Zpusob {
        const char* jmeno;
        std::function<void(M&)> zavri;
    };
    const Zpusob zpusoby[] = {
        {"Konec", [](M& d) { klikni(d, M::IDC_KONEC); }},
        {"Esc s Ctrl", [](M& d) { QTest::keyClick(&d, Qt::Key_Escape, Qt::ControlModifier); }},
        {"Ctrl+Enter", [](M& d) { QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Return, Qt::ControlModifier); }},
        {"zavírací tlačítko", [](M& d) { d.close(); }},
        {"Esc na stránce", [](M& d) { QTest::keyClick(d.Zalozky()->GetCurrentPage(), Qt::Key_Escape); }},
    };
    for (const Zpusob& z : zpusoby) {
        SCOPED_TRACE(z.jmeno);
        projekt().SetModified(ZMENA_STRUKTURA);
        spustVC([&](M& d) {
            // "Zrušit" stays; "Ano" saves and stays; the next attempt closes without a question.
            prompter.answer(8, false, kOtazkaUlozit);
            z.zavri(d);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(projekt().IsModified());
            prompter.answer(2, false, kOtazkaUlozit);
            z.zavri(d);
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(projekt().IsModified());
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
            z.zavri(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(fs::exists(os::joinPath(slozka, projekt().GetNazev() + L".vxc")));
    }
    // "Ne" closes without saving.
    projekt().SetModified(ZMENA_STRUKTURA);
    prompter.answer(4, false, kOtazkaUlozit);
    spustVC([&](M& d) {
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(projekt().IsModified());
    // The text names the button that goes back, as the button reads.
    ASSERT_FALSE(prompter.asked().empty());
    const ui::Question& otazka = prompter.asked().back();
    ASSERT_EQ(otazka.buttons.size(), 3u);
    EXPECT_EQ(otazka.buttons[2].caption, L"Zrušit");
    EXPECT_NE(otazka.text.find(L"'Zrušit' návrat do dialogu"), std::wstring::npos);
}

TEST_F(MainDlg, EnterAndEscInTheDialogCloseNothing)
{
    spustVC([&](M& d) {
        auto* nazev = d.control<QLineEdit>(M::IDC_NAZEV_PROJEKTU);
        nazev->setFocus();
        QTest::keyClick(nazev, Qt::Key_Return);
        QTest::keyClick(nazev, Qt::Key_Escape);
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        klikni(d, M::IDC_KONEC);
    });
}

TEST_F(MainDlg, TheSwitchToSaveWithoutAskingSavesFirstAndClosesTheSecondTime)
{
    kanalizace();
    g_pSettings->Glob_prepinace |= PREP_UKLADAT_PRI_ZAVRENI;
    spustVC([&](M& d) {
        klikni(d, M::IDC_KONEC);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(projekt().IsModified());
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(prompter.asked().empty());
    // The tick "Příště se neptat" turns the switch on.
    g_pSettings->Glob_prepinace &= ~PREP_UKLADAT_PRI_ZAVRENI;
    projekt().SetModified(ZMENA_STRUKTURA);
    prompter.answer(2, true, kOtazkaUlozit);
    spustVC([&](M& d) {
        klikni(d, M::IDC_KONEC);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_TRUE(g_pSettings->JePrepinac(PREP_UKLADAT_PRI_ZAVRENI));
}

// A project that cannot be saved (existing networks alone) with saving without asking on:
// each way of closing tries the save, which says why it fails, and stays; the next attempt
// asks, and "Ne" leaves the project in memory. Keys go where the focus is.
TEST_F(MainDlg, AProjectThatCannotBeSavedCanBeLeftWhenSavingWithoutAsking)
{
    projekt().PridejXSit(new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0));
    g_pSettings->Glob_prepinace |= PREP_UKLADAT_PRI_ZAVRENI;
    struct Zpusob {
        const char* jmeno;
        std::function<void(M&)> zavri;
    };
    const Zpusob zpusoby[] = {
        {"Konec", [](M& d) { klikni(d, M::IDC_KONEC); }},
        {"Ctrl+Enter",
         [](M& d) {
             d.Strom()->Viewport()->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
         }},
        {"Esc na stránce",
         [](M& d) {
             // The focus on the page's "?" button.
             QWidget* napoveda = d.Zalozky()->GetCurrentPage()->control(1135);
             ASSERT_NE(napoveda, nullptr);
             napoveda->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"zavírací tlačítko", [](M& d) { d.close(); }},
    };
    for (const Zpusob& z : zpusoby) {
        SCOPED_TRACE(z.jmeno);
        projekt().SetModified(ZMENA_STRUKTURA);
        spustVC([&](M& d) {
            prompter.answer(ui::IdOk, false, L"Nejsou zadána žádná data, není co ukládat");
            z.zavri(d);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            prompter.answer(4, false, kOtazkaUlozit);
            z.zavri(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(projekt().IsModified()) << "the project stays in memory";
    }
    EXPECT_TRUE(g_pSettings->JePrepinac(PREP_UKLADAT_PRI_ZAVRENI));

    // "Ano" with the box ticked, and the save fails: the switch stays off.
    g_pSettings->Glob_prepinace &= ~PREP_UKLADAT_PRI_ZAVRENI;
    spustVC([&](M& d) {
        prompter.answer(2, true, kOtazkaUlozit);
        prompter.answer(ui::IdOk, false, L"Nejsou zadána žádná data, není co ukládat");
        klikni(d, M::IDC_KONEC);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(g_pSettings->JePrepinac(PREP_UKLADAT_PRI_ZAVRENI));
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// ---------------------------------------------------------------------------------------
// The tree

TEST_F(MainDlg, SelectingInTheTreeMakesTheObjectCurrentAndTellsThePageOnce)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka B"));
        EXPECT_EQ(d.Vyber().Aktualni(), trasa(s, L"Stoka B"));
        EXPECT_EQ(d.TextPanelu(0), L"Stoka B");
        // Ctrl adds a route of the same network; the network itself is refused.
        klikniVeStromu(d, trasa(s, L"Stoka A"), Qt::ControlModifier);
        EXPECT_EQ(d.Vyber().m_Vybrane.size(), 2u);
        klikniVeStromu(d, s, Qt::ControlModifier);
        EXPECT_EQ(d.Vyber().m_Vybrane.size(), 2u);
        EXPECT_EQ(d.Vyber().m_Vybrane.count(s), 0u);
        klikniVeStromu(d, s);
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        EXPECT_EQ(projekt().GetVybranyObjekt(), s);
        klikni(d, M::IDC_KONEC);
    });
    // The current object is remembered for the next run.
    EXPECT_EQ(projekt().GetDialogObjekt(0), s);
}

namespace {

// A right click on the object's item and a click on the entry of the menu that opens.
void zMistniNabidky(M& d, const CVyxObj* objekt, const QString& polozka)
{
    treelist::Rect r;
    r.left = static_cast<int>(MainDialogTest::polozkaStromu(d, objekt));
    ASSERT_NE(r.left, 0);
    ASSERT_TRUE(d.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r));
    // The press and release of the right button, and the context-menu event the window
    // system makes of them.
    QWidget* plocha = d.Strom()->Viewport();
    const QPoint bod(r.left + 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(plocha, Qt::RightButton, {}, bod);
    QContextMenuEvent udalost(QContextMenuEvent::Mouse, bod, plocha->mapToGlobal(bod));
    QApplication::sendEvent(plocha, &udalost);
    QCoreApplication::processEvents();
    auto* nabidka = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(nabidka, nullptr) << "no menu";
    for (QAction* a : nabidka->actions())
        if (a->text() == polozka) {
            QTest::mouseClick(nabidka, Qt::LeftButton, {}, nabidka->actionGeometry(a).center());
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no entry " << polozka.toStdString();
    nabidka->close();
}

bool rozbalena(M& d, const CVyxObj* objekt)
{
    return d.StromCtrl().GetItemState(MainDialogTest::polozkaStromu(d, objekt), treelist::TVIS_EXPANDED) != 0;
}

} // namespace

TEST_F(MainDlg, TheTreesMenuCollapsesAndExpandsAllAndMakesANetwork)
{
    CVyxSit* s = kanalizace();
    auto* v = new CVyxSit(&projekt(), L"Vodovod", SIT_VODA, 0, L"V", false, L"V");
    projekt().PridejSit(v);
    auto* r = new CVyxTrasa(v, L"Řad V1", L"v1.");
    v->PridejTrasu(r);
    r->PridejLom({0, 10});
    r->PridejLom({30, 10});
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[CVxcDlgNovaSit::IDD] = [](ui::Dialog& n) {
        auto* nazev = n.control<QLineEdit>(CVxcDlgNovaSit::IDC_NAZEV);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Dešťová kanalizace"));
        n.control<QAbstractButton>(ui::ResultOk)->click();
    };
    spustVC([&](M& d) {
        ASSERT_TRUE(rozbalena(d, s));
        // From the first network: both networks fold, the project stays open.
        klikniVeStromu(d, s);
        zMistniNabidky(d, s, QStringLiteral("Sbalit vše"));
        EXPECT_FALSE(rozbalena(d, s));
        EXPECT_FALSE(rozbalena(d, v));
        EXPECT_TRUE(rozbalena(d, &projekt()));
        EXPECT_FALSE(s->IsRozbaleny());
        EXPECT_FALSE(v->IsRozbaleny());
        // From the second one only that one opens again.
        klikniVeStromu(d, v);
        zMistniNabidky(d, v, QStringLiteral("Rozbalit vše"));
        EXPECT_TRUE(rozbalena(d, v));
        EXPECT_FALSE(rozbalena(d, s));
        EXPECT_TRUE(v->IsRozbaleny());

        klikniVeStromu(d, &projekt());
        zMistniNabidky(d, &projekt(), QStringLiteral("Nová síť"));
        CVyxObj* nova = projekt().NajdiPotomka(L"Dešťová kanalizace");
        ASSERT_NE(nova, nullptr);
        EXPECT_EQ(d.Vyber().Aktualni(), nova);
        EXPECT_NE(obrysStromu(d).find(L"\n  Dešťová kanalizace\n"), std::wstring::npos);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

TEST_F(MainDlg, TheDisplayFilterNeverHidesBothKinds)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        // Hiding routes while a route is current: its network becomes current and stays selected.
        klikni(d, M::IDC_TRASY);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n");
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        // Unticking the only shown kind shows the other one instead.
        klikni(d, M::IDC_PRIPOJKY);
        EXPECT_TRUE(d.control<QCheckBox>(M::IDC_TRASY)->isChecked());
        EXPECT_FALSE(d.control<QCheckBox>(M::IDC_PRIPOJKY)->isChecked());
        EXPECT_EQ(d.FiltrDruhu() & (ccTrasa | ccPripojka), uint32_t(ccTrasa));
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(userValue(frametest::kDialogy, L"Main_DispStatus"), os::RegValue::dword(ccTrasa));
}

namespace {

// The objects of the main tree's selected items, in tree order.
std::vector<CVyxObj*> vybranePolozky(M& d)
{
    std::vector<CVyxObj*> v;
    const treelist::CTreeListCtrl& s = d.StromCtrl();
    for (unsigned p = s.GetNextItem(treelist::TVI_ROOT, treelist::TVGN_NEXTSELECTED); p != 0;
         p = s.GetNextItem(p, treelist::TVGN_NEXTSELECTED))
        v.push_back(reinterpret_cast<CVyxObj*>(s.SendMessage(treelist::TLM_GETITEMDATA, 0, p)));
    return v;
}

} // namespace

// A kind hidden with its check box leaves the selection: the tree, the selection the pages
// are told and the delete command all see only what is shown.
TEST_F(MainDlg, HidingAKindTakesItsObjectsOutOfTheSelection)
{
    CVyxSit* s = kanalizace();
    std::list<cad::Point2d> body{{20, 0}, {20, -10}};
    CVyxPripojka* p = s->PridejPripojku(trasa(s, L"Stoka A")->PrvniLomBod(), body);
    ASSERT_NE(p, nullptr);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        d.Zalozky()->PrepniZalozku(0);
        auto* trasy = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetCurrentPage());
        ASSERT_NE(trasy, nullptr);

        // One route selected, routes hidden: the network is selected, and the routes page
        // shows the network.
        klikniVeStromu(d, a);
        klikni(d, M::IDC_TRASY);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        EXPECT_EQ(vybranePolozky(d), std::vector<CVyxObj*>{s});
        EXPECT_EQ(d.Vyber().m_Vybrane, std::unordered_set<CVyxObj*>{s});
        const unsigned koren = trasy->StromCtrl().GetRootItem();
        ASSERT_NE(koren, 0u) << "the routes page shows nothing";
        EXPECT_EQ(reinterpret_cast<CVyxObj*>(trasy->StromCtrl().SendMessage(treelist::TLM_GETITEMDATA, 0, koren)), s);
        klikni(d, M::IDC_TRASY);

        // A route and a connection selected, connections hidden: the route alone stays
        // selected (not the network beside it), and deleting asks about that route only.
        klikniVeStromu(d, a);
        klikniVeStromu(d, p, Qt::ControlModifier);
        ASSERT_EQ(d.Vyber().m_Vybrane.size(), 2u);
        klikni(d, M::IDC_PRIPOJKY);
        QCoreApplication::processEvents();
        EXPECT_EQ(vybranePolozky(d), std::vector<CVyxObj*>{a});
        EXPECT_EQ(d.Vyber().m_Vybrane, std::unordered_set<CVyxObj*>{a});
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        prompter.answer(ui::IdNo, false, L"Opravdu smazat celou trasu 'Stoka A' včetně všech dat?");
        klikni(d, M::IDC_VYMAZ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_NE(trasa(s, L"Stoka A"), nullptr);
        EXPECT_NE(s->NajdiPotomka(p->GetName()), nullptr);
        klikni(d, M::IDC_KONEC);
    });
}

// "Ukázat síť / trasu v situaci" with two routes selected, by the button and by the tree's
// menu: the drawing shows the route and waits for Enter, and the dialog comes back with both
// routes selected, in the tree and in the selection the pages and the delete command use
// (the delete's question counted the tree's two, and it took the dialog's one).
TEST_F(MainDlg, ShowingInThePlanKeepsTheSelectionOfSeveralRoutes)
{
    CVyxSit* s = kanalizace();
    s->PrepocitejRozsah();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        CVyxTrasa* b = trasa(s, L"Stoka B");
        const std::vector<std::pair<const char*, std::function<void()>>> zpusoby{
            {"tlačítko", [&] { klikni(d, M::IDC_UKAZ); }},
            {"menu stromu", [&] { zMistniNabidky(d, b, QStringLiteral("Ukaž v situaci")); }},
        };
        for (const auto& [nazev, ukaz] : zpusoby) {
            SCOPED_TRACE(nazev);
            klikniVeStromu(d, a);
            klikniVeStromu(d, b, Qt::ControlModifier);
            ASSERT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b}));
            vstup().enter();
            ukaz();
            QCoreApplication::processEvents();
            EXPECT_TRUE(vstup().empty()) << "the drawing was not shown";
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b}));
            EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a, b}));
            EXPECT_EQ(d.Vyber().Aktualni(), b);
            EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, b));
        }
        EXPECT_FALSE(projekt().IsModified());
        // Deleting asks about both routes and takes both.
        prompter.answer(ui::IdYes, false, L"Opravdu smazat všechny vybrané trasy / přípojky?\nVybráno 2 tras");
        klikni(d, M::IDC_VYMAZ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(s->NajdiPotomka(L"Stoka A"), nullptr);
        EXPECT_EQ(s->NajdiPotomka(L"Stoka B"), nullptr);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// "Ukázat" zooms to the route as its points lie now: a route whose extent was never worked
// out (made point by point) stopped with "Chybně nastavené zoomovací údaje", one whose point
// moved after it zoomed to where the route was.
TEST_F(MainDlg, ShowingARouteInThePlanZoomsToItsPoints)
{
    CVyxSit* s = kanalizace();
    g_pSettings->Glob_prepinace |= PREP_ZOOMUJ;
    CVyxTrasa* a = trasa(s, L"Stoka A");
    CVyxTrasa* b = trasa(s, L"Stoka B");
    b->PrepocitejRozsah();
    b->GetPosledniBod()->SetPoloha({40, 3000});
    projekt().ClearModified(0xFFFFFFFF);
    const std::vector<std::pair<CVyxTrasa*, cad::Point2d>> pripady{{a, {20, 0}}, {b, {40, 1500}}};
    spustVC([&](M& d) {
        for (const auto& [t, stred] : pripady) {
            SCOPED_TRACE(t->GetNazev());
            doc().view().set(cad::Point2d(5000, 5000), 10.0, 10.0);
            klikniVeStromu(d, t);
            vstup().enter();
            klikni(d, M::IDC_UKAZ);
            EXPECT_TRUE(vstup().empty());
            EXPECT_NEAR(doc().view().centre().x, stred.x, 0.01);
            EXPECT_NEAR(doc().view().centre().y, stred.y, 0.01);
        }
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(MainDlg, RenamingInTheTreeRefusesATakenName)
{
    CVyxSit* s = kanalizace();
    auto* voda = new CVyxSit(&projekt(), L"Vodovod", SIT_VODA, 0, L"V");
    projekt().PridejSit(voda);
    // A second click on the selected item opens its editor.
    auto prejmenuj = [](M& d, const QString& text) {
        const unsigned p = d.StromCtrl().GetSelectedItem();
        treelist::Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(d.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
        QWidget* editor = d.Strom()->Editor();
        ASSERT_NE(editor, nullptr);
        auto* e = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        prompter.answer(ui::IdOk, false, L"Název musí být unikátní v rámci jedná sítě");
        prejmenuj(d, QStringLiteral("Stoka B"));
        EXPECT_NE(trasa(s, L"Stoka A"), nullptr);
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        prejmenuj(d, QStringLiteral("Stoka Nádražní"));
        EXPECT_NE(trasa(s, L"Stoka Nádražní"), nullptr);
        klikniVeStromu(d, voda);
        prompter.answer(ui::IdOk, false, L"Název sítě musí být unikátní v rámci projektu");
        prejmenuj(d, QStringLiteral("Kanalizace splašková"));
        EXPECT_EQ(voda->GetNazev(), L"Vodovod");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

namespace {

// A slow second click on the selected row's name opens its in-place editor; the new name
// typed over the old one, not confirmed. The editor, still open.
QLineEdit* prepisNazevVybrane(M& d, const QString& text)
{
    const unsigned p = d.StromCtrl().GetSelectedItem();
    treelist::Rect r;
    r.left = static_cast<int>(p);
    if (!d.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r)) {
        ADD_FAILURE() << "the selected row has no rectangle";
        return nullptr;
    }
    QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
    auto* e = qobject_cast<QLineEdit*>(d.Strom()->Editor());
    if (!e || !e->isVisible()) {
        ADD_FAILURE() << "no editor opened on the name";
        return nullptr;
    }
    e->selectAll();
    vxtest::typeText(e, text);
    return e;
}

} // namespace

// A name typed over a route and left by a click on another route renames the route it was
// typed over (its place in the order follows the name); the clicked route keeps its name and
// is the one selected, and the project is offered for saving.
TEST_F(MainDlg, ARenameLeftByAClickOnAnotherRouteRenamesTheEditedOne)
{
    CVyxSit* s = kanalizace();
    CVyxTrasa* a = trasa(s, L"Stoka A");
    CVyxTrasa* b = trasa(s, L"Stoka B");
    spustVC([&](M& d) {
        klikniVeStromu(d, a);
        QLineEdit* e = prepisNazevVybrane(d, QStringLiteral("Stoka Č"));
        ASSERT_NE(e, nullptr);
        klikniVeStromu(d, b);
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(a->GetNazev(), L"Stoka Č");
        EXPECT_EQ(b->GetNazev(), L"Stoka B");
        EXPECT_EQ(reinterpret_cast<CVyxObj*>(d.StromCtrl().SendMessage(treelist::TLM_GETITEMDATA, 0,
                                                                       d.StromCtrl().GetSelectedItem())),
                  static_cast<CVyxObj*>(b));
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(MainDlg, NewRouteWithoutANetworkOrSelectionSaysWhy)
{
    spustVC([&](M& d) {
        prompter.answer(ui::IdOk, false, L"Nejprve je nutné přidat novou síť!!!");
        klikni(d, M::IDC_NOVA_TRASA);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        klikni(d, M::IDC_KONEC);
    });
}

TEST_F(MainDlg, NewNetworkAndNewRoutePickedInTheDrawing)
{
    dialogy[CVxcDlgNovaSit::IDD] = [](ui::Dialog& d) {
        auto* sit = static_cast<CVxcDlgNovaSit*>(&d);
        klikni(*sit, 1013);   // Vodovod
        QTest::mouseClick(sit->control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    dialogy[CVxcDlgNovaTrasa::IDD] = [](ui::Dialog& d) {
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgNovaTrasa::IDC_ZADEJ_BODY), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        klikni(d, M::IDC_NOVA_SIT);
        ASSERT_EQ(projekt().GetPotomci().size(), 1u);
        auto* sit = dynamic_cast<CVyxSit*>(projekt().GetPotomci().begin()->second);
        ASSERT_NE(sit, nullptr);
        EXPECT_EQ(d.Vyber().Aktualni(), sit);
        EXPECT_EQ(*sit->GetTypSite(), SIT_VODA);

        // The route's points are picked while the dialog is hidden, then it comes back.
        std::vector<bool> viditelny;
        SledovanyVstup sledovany(vstup(), [&] { viditelny.push_back(d.isVisible()); });
        host.editor().setInput(&sledovany);
        vstup().point(0, 0).point(50, 0).point(50, 40).enter();
        klikni(d, M::IDC_NOVA_TRASA);
        host.editor().setInput(nullptr);
        EXPECT_EQ(viditelny, (std::vector<bool>{false, false, false, false}));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.JeVEditoru());
        ASSERT_EQ(sit->GetPotomci().size(), 1u);
        auto* trasa = dynamic_cast<CVyxTrasa*>(sit->GetPotomci().begin()->second);
        ASSERT_NE(trasa, nullptr);
        EXPECT_EQ(trasa->GetLomy().size(), 3u);
        EXPECT_EQ(d.Vyber().Aktualni(), trasa);
        EXPECT_NE(obrysStromu(d).find(trasa->GetNazev()), std::wstring::npos);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// A new route given up ("Zadej body", Esc at the first prompt, "Vymazat") leaves the saved
// project saved: its marks are what they were, so "Konec" asks nothing and the crossings do
// not count as stale. It stayed marked changed (0x101). A project changed before keeps its
// marks too, and the network its counter, also when the name it offered was taken (the
// dialog moves past it).
TEST_F(MainDlg, ANewRouteGivenUpLeavesTheMarksAsTheyWere)
{
    CVyxSit* s = kanalizace();
    const int32_t citac = s->GetCitacTras();
    std::wstring obsazeny, predpona;
    s->NovyNazevTrasy(obsazeny, predpona, false);
    s->SetCitacTras(citac);
    auto* c = new CVyxTrasa(s, obsazeny, L"Š");
    s->PridejTrasu(c);
    c->PridejLom({0, 50});
    c->PridejLom({40, 50});
    c->PrepocitejStaniceni();
    dialogy[CVxcDlgNovaTrasa::IDD] = [](ui::Dialog& d) {
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgNovaTrasa::IDC_ZADEJ_BODY), Qt::LeftButton);
    };
    const std::wstring vzdatSe = L"Pro trasu nebyly zadány žádné body";
    for (const uint32_t predtim : {0u, uint32_t(ZMENA_HODNOTY)}) {
        SCOPED_TRACE(predtim);
        projekt().ClearModified(0xFFFFFFFF);
        s->ClearModified(0xFFFFFFFF);
        s->SetModified(predtim);
        const uint32_t sit = s->GetZmeny(), cely = projekt().GetZmeny();
        spustVC([&](M& d) {
            klikniVeStromu(d, s);
            vstup().cancel();
            prompter.answer(4, false, vzdatSe);
            klikni(d, M::IDC_NOVA_TRASA);
            EXPECT_EQ(s->GetPotomci().size(), 3u);
            EXPECT_EQ(s->GetCitacTras(), citac);
            EXPECT_EQ(s->GetZmeny(), sit);
            EXPECT_EQ(projekt().GetZmeny(), cely);
            EXPECT_EQ(d.TextPanelu(2), predtim ? L"Neuloženo" : L"Uloženo");
            if (predtim)
                prompter.answer(4, false, kOtazkaUlozit);
            klikni(d, M::IDC_KONEC);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
}

// "Vyber...." builds routes from lines of the drawing: the first route built is the one
// the dialog described (its name, break prefix, description and SO text), the next one
// takes the network's next name.
TEST_F(MainDlg, RoutesFromLinesTakeWhatWasTypedForTheFirstRoute)
{
    auto* s = new CVyxSit(&projekt(), L"Vodovod", SIT_VODA, 0, L"V", false, L"VP");
    projekt().PridejSit(s);
    projekt().ClearModified(0xFFFFFFFF);
    std::wstring navrh;
    dialogy[CVxcDlgNovaTrasa::IDD] = [&](ui::Dialog& d) {
        navrh = d.control<QLineEdit>(CVxcDlgNovaTrasa::IDC_NAZEV)->text().toStdWString();
        auto napis = [&](int id, const QString& text) {
            auto* e = d.control<QLineEdit>(id);
            QTest::mouseClick(e, Qt::LeftButton);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            vxtest::typeText(e, text);
        };
        napis(CVxcDlgNovaTrasa::IDC_NAZEV, QStringLiteral("Řad Sadová"));
        napis(CVxcDlgNovaTrasa::IDC_PREDPONA_LOMU, QStringLiteral("S"));
        napis(CVxcDlgNovaTrasa::IDC_POPIS, QStringLiteral("Přeložka"));
        napis(CVxcDlgNovaTrasa::IDC_SO, QStringLiteral("SO 401"));
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgNovaTrasa::IDC_VYBER), Qt::LeftButton);
    };
    auto cara = [&](double x1, double y1, double x2, double y2) {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto l = std::make_unique<cad::Line>();
        l->setStartPoint(cad::Point3d(x1, y1, 0));
        l->setEndPoint(cad::Point3d(x2, y2, 0));
        cad::Entity* raw = l.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(l), &id), cad::Status::Success);
        raw->close();
        ms->close();
        return id;
    };
    const cad::ObjectId prvni = cara(0, 0, 50, 0);
    const cad::ObjectId druha = cara(200, 0, 200, 60);
    spustVC([&](M& d) {
        klikniVeStromu(d, s);
        vstup().pick(prvni).pick(druha).enter();
        vstup().point(0, 0).point(200, 0);
        klikni(d, M::IDC_NOVA_TRASA);
        EXPECT_TRUE(vstup().empty());
        ASSERT_EQ(s->GetPotomci().size(), 2u);
        CVyxTrasa* sadova = trasa(s, L"Řad Sadová");
        ASSERT_NE(sadova, nullptr) << obrysStromu(d);
        EXPECT_EQ(sadova->GetLomy().size(), 2u);
        EXPECT_EQ(sadova->GetPopis(), L"Přeložka");
        EXPECT_EQ(sadova->GetSO(), L"SO 401");
        EXPECT_EQ(std::wstring(sadova->GetLomy().front()->GetName()).substr(0, 1), L"S");
        // The other route: the name after the one the dialog proposed.
        ASSERT_FALSE(navrh.empty());
        EXPECT_EQ(trasa(s, navrh.c_str()), nullptr);
        for (const auto& [nazev, potomek] : s->GetPotomci())
            if (potomek != sadova) {
                EXPECT_NE(std::wstring(potomek->GetName()), navrh);
                EXPECT_EQ(dynamic_cast<CVyxTrasa*>(potomek)->GetLomy().size(), 2u);
            }
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// A name typed for the project is the file the next save writes: it marks the project
// changed, so that closing (with the name left or still in the edit) offers the save under
// it. A click into the edit and out, or the same name typed again, marks nothing.
TEST_F(MainDlg, ARenamedProjectIsOfferedForSavingUnderItsNewName)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    projekt().ClearModified(ZMENA_PRAZDNY);
    const std::wstring puvodni = projekt().GetNazev();
    const auto napisNazev = [](M& d, const QString& text) {
        auto* e = d.control<QLineEdit>(M::IDC_NAZEV_PROJEKTU);
        QTest::mouseClick(e, Qt::LeftButton);
        if (!text.isEmpty()) {
            e->selectAll();
            vxtest::typeText(e, text);
        }
    };
    spustVC([&](M& d) {
        // Untouched, or the same name typed over itself: nothing changes.
        napisNazev(d, {});
        klikniVeStromu(d, projekt().NajdiPotomka(L"Kanalizace splašková"));
        napisNazev(d, QString::fromStdWString(puvodni));
        klikniVeStromu(d, projekt().NajdiPotomka(L"Kanalizace splašková"));
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");

        // A new name left for the tree.
        napisNazev(d, QStringLiteral("Přeložka Sadová"));
        klikniVeStromu(d, projekt().NajdiPotomka(L"Kanalizace splašková"));
        EXPECT_EQ(projekt().GetNazev(), L"Přeložka Sadová");
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        prompter.answer(2, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(fs::exists(os::joinPath(slozka, L"Přeložka Sadová.vxc")));
        EXPECT_FALSE(projekt().IsModified());

        // A new name still in the edit when the close box is clicked.
        napisNazev(d, QStringLiteral("Přeložka Polní"));
        prompter.answer(2, false, kOtazkaUlozit);
        d.close();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(projekt().GetNazev(), L"Přeložka Polní");
        EXPECT_TRUE(fs::exists(os::joinPath(slozka, L"Přeložka Polní.vxc")));
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// ---------------------------------------------------------------------------------------
// The project file

namespace {

// The positions a progress bar of the status bar went through, seen as the user sees them.
class SledovaniPrubehu : public QObject {
public:
    explicit SledovaniPrubehu(QStatusBar* radek) { radek->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* udalost) override
    {
        if (udalost->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QProgressBar*>(static_cast<QChildEvent*>(udalost)->child());
                bar && !sledovane.count(bar)) {
                sledovane.insert(bar);
                QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) { pozice.push_back(v); });
            }
        return false;
    }
    std::set<QProgressBar*> sledovane;
    std::vector<int> pozice;
};

} // namespace

TEST_F(MainDlg, SaveShowsTheProgressAndTheSavedStateAndOpenReadsItBack)
{
    kanalizace();
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    spustVC([&](M& d) {
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        SledovaniPrubehu prubeh(d.StavovyRadek());
        klikni(d, M::IDC_ULOZ);
        EXPECT_TRUE(fs::exists(soubor));
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        ASSERT_FALSE(prubeh.pozice.empty());
        EXPECT_GE(prubeh.pozice.back(), 50);
        EXPECT_TRUE(std::is_sorted(prubeh.pozice.begin(), prubeh.pozice.end()));
        EXPECT_EQ(d.Prubeh(), nullptr) << "the bar goes when the save ends";
        ASSERT_EQ(prompter.balloons().size(), 1u);
        EXPECT_EQ(prompter.balloons()[0].title, L"Projekt byl uložen do souboru");
        EXPECT_EQ(prompter.balloons()[0].text, os::wideFromPath(soubor));

        // "Nový..." empties the project; "Otevřít" reads the saved one back into the tree.
        klikni(d, M::IDC_NOVY);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n");
        prompter.chooseFile(soubor);
        klikni(d, M::IDC_OTEVRI);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n    Stoka B\n");
        EXPECT_EQ(d.control<QLineEdit>(M::IDC_NAZEV_PROJEKTU)->text(), QStringLiteral("Výkres sítí"));
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");

        // Merging the same file again adds its network under a numbered name.
        prompter.chooseFile(soubor);
        klikni(d, M::IDC_SLUC);
        EXPECT_NE(projekt().NajdiPotomka(L"Kanalizace splašková_1"), nullptr);
        EXPECT_NE(obrysStromu(d).find(L"Kanalizace splašková_1"), std::wstring::npos);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// With the settings' switch that generates the crossings after a load, "Sloučit" finds them
// anew over the whole project: the project's own crossings are not reported as linked
// already, and the record where a route deleted since crossed does not stay.
TEST_F(MainDlg, MergingWithCrossingsAfterALoadFindsThemAnew)
{
    // The file to merge: a water main far away.
    auto* voda = new CVyxSit(&projekt(), L"Vodovod", SIT_VODA, 0);
    projekt().PridejSit(voda);
    auto* v = new CVyxTrasa(voda, L"Řad V1", L"v");
    voda->PridejTrasu(v);
    v->PridejLom({1000, 1000});
    v->PridejLom({1020, 1000});
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    projekt().SmazPotomka(voda);

    // The project: Stoka A crossed by C at 20 and by D at 30; D is deleted afterwards.
    CVyxSit* s = kanalizace();
    for (const auto& [nazev, x] : {std::pair{L"Stoka C", 20.0}, std::pair{L"Stoka D", 30.0}}) {
        auto* t = new CVyxTrasa(s, nazev, L"Š");
        s->PridejTrasu(t);
        t->PridejLom({x, -10});
        t->PridejLom({x, 10});
        t->PrepocitejStaniceni();
    }
    EXPECT_EQ(projekt().GenerujKrizeni(true), 2);
    s->SmazPotomka(trasa(s, L"Stoka D"));
    g_pSettings->Glob_prepinace |= PREP_KRIZENI_PO_NACTENI;
    host.commandLine().takeNew();

    spustVC([&](M& d) {
        prompter.chooseFile(soubor);
        klikni(d, M::IDC_SLUC);
        EXPECT_NE(projekt().NajdiPotomka(L"Vodovod"), nullptr);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    g_pSettings->Glob_prepinace &= ~PREP_KRIZENI_PO_NACTENI;

    EXPECT_EQ(host.commandLine().takeNew().find(L"Blíže nespecifikovaná chyba"), std::wstring::npos);
    std::vector<double> krizeni;
    for (CVyxTerBod* t : trasa(s, L"Stoka A")->PrvniLomBod()->GetVlastniUsek()->GetBody())
        if (t->GetXis())
            krizeni.push_back(t->GetPoloha().x);
    EXPECT_EQ(krizeni, (std::vector<double>{20.0}));
}

TEST_F(MainDlg, SaveAsOfAnEmptyProjectSaysThereIsNothingToSave)
{
    spustVC([&](M& d) {
        prompter.answer(ui::IdOk, false, L"Není co ukládat, projekt je prázdný !!");
        klikni(d, M::IDC_ULOZ_JAKO);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        klikni(d, M::IDC_KONEC);
    });
}

TEST_F(MainDlg, ImportOfACutFileAddsItsNetworksToTheTree)
{
    spustVC([&](M& d) {
        prompter.chooseFile(os::pathFromUtf8(VX_SOURCE_DIR + "/tests/cut/ordevo/projekt.cut"));
        klikni(d, M::IDC_IMPORT);
        EXPECT_FALSE(projekt().GetPotomci().empty());
        for (const auto& [klic, sit] : projekt().GetPotomci())
            EXPECT_NE(obrysStromu(d).find(sit->GetNazev()), std::wstring::npos) << os::toUtf8(sit->GetNazev());
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// A *.cut file cut short inside a record, or empty, is damaged: the readers' message, and
// neither the project nor its saved file changes.
TEST_F(MainDlg, AnImportOfACutFileCutShortOrEmptyIsRefusedAndChangesNothing)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const std::string ulozeny = vxtest::readFile(soubor);
    const std::string cely = vxtest::readFile(os::pathFromUtf8(VX_SOURCE_DIR + "/tests/cut/ordevo/projekt.cut"));
    const fs::path polovina = os::joinPath(slozka, L"Polovina.cut");
    vxtest::writeFile(polovina, cely.substr(0, cely.size() / 2));
    const fs::path prazdny = os::joinPath(slozka, L"Prázdný.cut");
    vxtest::writeFile(prazdny, "");
    spustVC([&](M& d) {
        const std::wstring strom = obrysStromu(d);
        for (const fs::path& cut : {polovina, prazdny}) {
            prompter.chooseFile(cut);
            prompter.answer(ui::IdOk, false, L"Chyba v datech Ordevo");
            klikni(d, M::IDC_IMPORT);
            EXPECT_EQ(prompter.pendingAnswers(), 0u) << cut;
            EXPECT_EQ(prompter.asked().back().title, L"Program vyvolal výjimku") << cut;
            EXPECT_EQ(obrysStromu(d), strom) << cut;
            EXPECT_EQ(projekt().GetPocet(), 1) << cut;
            EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << cut;
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo") << cut;
        }
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(vxtest::readFile(soubor), ulozeny);
}

// The project's name is its files' name: a character no file name holds is refused as it
// is typed, a whole name no file system carries (a device name, too long, a control
// character) when the edit is left; the edit says why in its balloon and shows the
// project's name again. Nothing is renamed or saved under such a name.
TEST_F(MainDlg, AProjectNameNoFileCanCarryIsRefusedWhereItIsTyped)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const std::wstring nazev = projekt().GetNazev();
    const fs::path soubor = os::joinPath(slozka, nazev + L".vxc");
    const std::string ulozeny = vxtest::readFile(soubor);
    const std::wstring balonek =
        L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)\nmax. 100 znaků";
    spustVC([&](M& d) {
        auto* e = d.control<CCheckedEdit>(M::IDC_NAZEV_PROJEKTU);
        ASSERT_NE(e, nullptr);
        const auto posledniBalonek = [&] {
            return prompter.balloons().empty() ? ui::BalloonNote{} : prompter.balloons().back();
        };

        // Typed key by key: the refused keys do not reach the text.
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_End);
        for (const char* znak : {"<", ">", "*", ":", "?", "\\", "/", "|", "\""}) {
            const std::size_t balonku = prompter.balloons().size();
            vxtest::typeText(e, QString::fromUtf8(znak));
            EXPECT_EQ(e->text().toStdWString(), nazev) << znak;
            ASSERT_EQ(prompter.balloons().size(), balonku + 1) << znak;
            EXPECT_EQ(posledniBalonek().title, L"Není platný název");
            EXPECT_EQ(posledniBalonek().text, balonek);
            EXPECT_EQ(posledniBalonek().icon, BALONEK_CHYBA);
        }
        // At most 100 characters: the 101st key is refused.
        e->selectAll();
        vxtest::typeText(e, QString(100, QChar(u'ř')));
        vxtest::typeText(e, QStringLiteral("x"));
        EXPECT_EQ(e->text(), QString(100, QChar(u'ř')));
        EXPECT_EQ(posledniBalonek().text, balonek);

        // Whole names, pasted: refused when the edit is left.
        const QString spatne[] = {QStringLiteral("CON"), QStringLiteral("lpt1.projekt"), QStringLiteral("Nul .x"),
                                  QString(300, QChar(u'x')), QStringLiteral("<>*:?"), QStringLiteral("a\tb"),
                                  QStringLiteral(" mezera")};
        for (const QString& spatny : spatne) {
            e->setFocus();
            e->selectAll();
            e->insert(spatny);
            const std::size_t balonku = prompter.balloons().size();
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus()) << spatny.toStdString();
            EXPECT_EQ(e->text().toStdWString(), nazev) << spatny.toStdString();
            EXPECT_EQ(projekt().GetNazev(), nazev) << spatny.toStdString();
            ASSERT_EQ(prompter.balloons().size(), balonku + 1) << spatny.toStdString();
            EXPECT_EQ(posledniBalonek().title, L"Není platný název");
        }
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());

        // A name a file carries renames the project; "Konec" takes it too.
        e->setFocus();
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("Konečná verze"));
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(projekt().GetNazev(), L"Konečná verze");
        EXPECT_TRUE(projekt().MaNeulozeneZmeny()) << "the new name is to be saved";
        projekt().SetName(nazev);
        projekt().ClearModified(ZMENA_PRAZDNY);
        d.updateData(false);
        e->setFocus();
        e->selectAll();
        e->insert(QStringLiteral("PRN"));
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(projekt().GetNazev(), nazev);
    EXPECT_EQ(vxtest::readFile(soubor), ulozeny);
    std::vector<std::wstring> projekty;
    for (const auto& f : fs::recursive_directory_iterator(slozka))
        if (f.path().extension() == ".vxc")
            projekty.push_back(os::wideFromPath(f.path().filename()));
    EXPECT_EQ(projekty, std::vector<std::wstring>{nazev + L".vxc"});
}

// After a failed open of a damaged file the project in memory is partial: asked whether to
// save it on "Konec", the default answers (Ano, then Ne to overwriting the file with it)
// close the dialog; nothing is written. At the program's end the same two questions come
// once, not a third one.
TEST_F(MainDlg, KonecClosesWithTheDefaultAnswersAfterAFailedOpen)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const std::string cely = vxtest::readFile(soubor);
    // Read to its end, where a byte stands before the mark of its sum, which holds: the
    // networks are read, the file is not.
    const std::size_t paticka = CVyxCut::ZNACKA_SOUCTU.size() + 4;
    std::string zkraceny = cely.substr(0, cely.size() - paticka) + '\0' + std::string(CVyxCut::ZNACKA_SOUCTU);
    const uint32_t soucet = os::crc32(0, zkraceny);
    zkraceny += std::string{char(soucet), char(soucet >> 8), char(soucet >> 16), char(soucet >> 24)};
    const fs::path poskozeny = os::joinPath(slozka, L"Poškozený.vxc");
    vxtest::writeFile(poskozeny, zkraceny);
    spustVC([&](M& d) {
        prompter.chooseFile(poskozeny);
        prompter.answer(ui::IdOk, false, L"Nelze číst ze souboru");
        klikni(d, M::IDC_OTEVRI);
        ASSERT_TRUE(projekt().IsUkladaniPozastaveno());
        ASSERT_FALSE(projekt().GetPotomci().empty());
        projekt().SetModified(ZMENA_STRUKTURA);
        prompter.answer(2, false, kOtazkaUlozit);
        prompter.answer(ui::IdNo, false, L"Přesto uložit?");
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible()) << "the dialog closed";
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_TRUE(projekt().MaNeulozeneZmeny()) << "the partial project stays in memory";
    EXPECT_EQ(vxtest::readFile(poskozeny), zkraceny);
    EXPECT_EQ(vxtest::readFile(soubor), cely);

    const std::size_t pred = prompter.asked().size();
    prompter.answer(ui::IdYes, false, L"Ukončení Autocadu!");
    prompter.answer(ui::IdNo, false, L"Přesto uložit?");
    app.On_kQuitMsg(nullptr);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(prompter.asked().size(), pred + 2);
    EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << "answered: no question as the module unloads";
    EXPECT_EQ(vxtest::readFile(poskozeny), zkraceny);
    EXPECT_EQ(vxtest::readFile(soubor), cely);
}

// ---------------------------------------------------------------------------------------
// Autosave

TEST_F(MainDlg, AutosaveRunsOnTheClockAndStopsWhileTheUserPicks)
{
    kanalizace();
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    g_pSettings->CasUkladani = 2;
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    spustVC([&](M& d) {
        EXPECT_TRUE(d.JeCasovacUkladani());
        hodiny.advance(2 * 60000 - 1);
        EXPECT_FALSE(fs::exists(soubor));
        hodiny.advance(1);
        EXPECT_TRUE(fs::exists(soubor));
        EXPECT_FALSE(projekt().IsModified());

        // While the user picks in the drawing no autosave runs.
        std::vector<bool> casovac;
        SledovanyVstup sledovany(vstup(), [&] {
            casovac.push_back(d.JeCasovacUkladani());
            hodiny.advance(10 * 60000);
        });
        host.editor().setInput(&sledovany);
        projekt().SetModified(ZMENA_STRUKTURA);
        vstup().cancel();
        d.GoToEditor();
        host.editor().getPoint(L"\nBod: ");
        d.ReturnFromEditor(0, false);
        host.editor().setInput(nullptr);
        EXPECT_EQ(casovac, std::vector<bool>{false});
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(d.JeCasovacUkladani());
        hodiny.advance(2 * 60000);
        EXPECT_FALSE(projekt().IsModified());

        // Switched off in the settings: the return leaves it stopped.
        g_pSettings->Glob_prepinace &= ~PREP_AUTOMATICKE_UKLADANI;
        d.GoToEditor();
        d.ReturnFromEditor(2, false);
        EXPECT_FALSE(d.JeCasovacUkladani());
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(hodiny.activeTimers(), 0u);
}

// An interval read from the registry is taken as it stands; one whose milliseconds pass the
// timer's range waits as long as the timer can, it does not save every few seconds.
TEST_F(MainDlg, AutosaveIntervalBeyondTheTimersRangeDoesNotTurnShort)
{
    kanalizace();
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    for (int32_t minut : {71583, 100000, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(minut);
        g_pSettings->CasUkladani = minut;
        prompter.answer(4, false, kOtazkaUlozit);
        spustVC([&](M& d) {
            EXPECT_TRUE(d.JeCasovacUkladani());
            hodiny.advance(24LL * 60 * 60000);
            EXPECT_FALSE(fs::exists(soubor)) << "saved within a day";
            klikni(d, M::IDC_KONEC);
        });
    }
}

// The requests a page sends the main dialog, each as the page's message would arrive.
TEST_F(MainDlg, EachRequestOfAPageReachesTheMainTreeOrThePage)
{
    CVyxSit* s = kanalizace();
    CVyxTrasa* a = trasa(s, L"Stoka A");
    CVyxTrasa* b = trasa(s, L"Stoka B");
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        klikniVeStromu(d, a);
        QCoreApplication::processEvents();
        auto* stranka = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetCurrentPage());
        ASSERT_NE(stranka, nullptr);
        const auto poslat = [&](ui::WParam w, int kod) { return ui::send(&d, WWVC_FROM_TAB, w, kod); };

        // 5 rebuilds the tree (a route added by a page shows) and keeps its current object,
        // with or without a container.
        auto* c = new CVyxTrasa(s, L"Stoka C", L"Š");
        s->PridejTrasu(c);
        EXPECT_EQ(polozkaStromu(d, c), 0u);
        EXPECT_EQ(poslat(0, POZADAVEK_OBNOV_STROM), 1);
        EXPECT_NE(polozkaStromu(d, c), 0u);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        STabVyber vyber{nullptr, s, 0};
        EXPECT_EQ(poslat(reinterpret_cast<ui::WParam>(&vyber), POZADAVEK_OBNOV_STROM), 1);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));

        // 7 selects the object in the main tree; without its record it throws.
        STabObjekt objekt{b, d.FiltrDruhu(), nullptr, 0};
        EXPECT_EQ(poslat(reinterpret_cast<ui::WParam>(&objekt), POZADAVEK_VYBER_OBJEKT), 1);
        EXPECT_EQ(d.Vyber().Aktualni(), b);
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, b));
        try {
            poslat(0, POZADAVEK_VYBER_OBJEKT);
            ADD_FAILURE() << "no exception";
        } catch (const CVyxException& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Chyba přenosu dat WWVC_FROM_TAB", 0), 0u) << e.what();
        }

        // 8 redraws and reaches the page, whose tree keeps its rows; 1, 9 and 10 are ignored
        // by a tree page.
        STabVyber naStranku{&d.Vyber(), s, 0};
        ui::send(stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&naStranku), POZADAVEK_VYBER);
        const unsigned koren = stranka->StromCtrl().GetRootItem();
        ASSERT_NE(koren, 0u);
        for (int kod : {POZADAVEK_PREKRESLI, POZADAVEK_FILTR, POZADAVEK_REZIM_STROMU, POZADAVEK_MATERIALY}) {
            EXPECT_EQ(ui::send(stranka, WWVC_FROM_TAB, 0, kod), 0) << kod;
            EXPECT_EQ(stranka->StromCtrl().GetRootItem(), koren) << kod;
        }
        EXPECT_EQ(poslat(0, POZADAVEK_PREKRESLI), 0);
        EXPECT_EQ(stranka->StromCtrl().GetRootItem(), koren);

        // A code without a case goes on to the page, which rebuilds in column 0.
        const unsigned radek = stranka->StromCtrl().GetSelectedItem();
        ASSERT_NE(radek, 0u);
        stranka->StromCtrl().SendMessage(treelist::TLM_SELECTCELL, 3, radek);
        ASSERT_EQ(stranka->StromCtrl().GetNextItem(treelist::TVI_ROOT, treelist::TVGN_FOCUSCOLUMN), 3u);
        EXPECT_EQ(poslat(0, 42), 0);
        EXPECT_NE(stranka->StromCtrl().GetRootItem(), koren);
        EXPECT_EQ(stranka->StromCtrl().GetNextItem(treelist::TVI_ROOT, treelist::TVGN_FOCUSCOLUMN), 0u);

        // 9 switches the tree mode and back.
        EXPECT_EQ(poslat(1, POZADAVEK_REZIM_STROMU), 1);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        EXPECT_EQ(poslat(0, POZADAVEK_REZIM_STROMU), 1);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::NAVRHOVANE);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
}

// A hand-over with a sub-dialog hides it, the page and the main dialog; the return shows
// the three with the enabled state each had and focuses the sub-dialog. Slot 2 keeps both
// remembered view heights, slot 1 stores the view's.
TEST_F(MainDlg, TheHandOverHidesASubDialogAndTheReturnGivesItBackFirst)
{
    kanalizace();
    spustVC([&](M& d) {
        QWidget* stranka = d.Zalozky()->GetCurrentPage();
        ASSERT_NE(stranka, nullptr);
        QWidget pod(&d, Qt::Dialog);
        auto* tlacitko = new QPushButton(QStringLiteral("Vyber"), &pod);
        tlacitko->setEnabled(false);
        pod.show();
        QCoreApplication::processEvents();
        QWidget* zakazany = d.control(M::IDC_UKAZ_V_REZU);
        ASSERT_NE(zakazany, nullptr);
        const bool zakazanyPovolen = zakazany->isEnabled();

        ZapamatovaneVysky = {11.0, 22.0};
        d.GoToEditor(&pod);
        EXPECT_TRUE(d.JeVEditoru());
        for (QWidget* w : {static_cast<QWidget*>(&pod), stranka, static_cast<QWidget*>(&d)}) {
            EXPECT_FALSE(w->isVisible());
            EXPECT_FALSE(w->isEnabled());
        }
        d.ReturnFromEditor(2, false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.JeVEditoru());
        for (QWidget* w : {static_cast<QWidget*>(&pod), stranka, static_cast<QWidget*>(&d)}) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isEnabled());
        }
        EXPECT_FALSE(tlacitko->isEnabled());
        EXPECT_EQ(zakazany->isEnabled(), zakazanyPovolen);
        EXPECT_TRUE(pod.hasFocus() || pod.isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(ZapamatovaneVysky[0], 11.0);
        EXPECT_EQ(ZapamatovaneVysky[1], 22.0);

        // A sub-dialog disabled before stays disabled; slot 1 takes the view's height.
        pod.setEnabled(false);
        d.GoToEditor(&pod);
        d.ReturnFromEditor(1, false);
        EXPECT_TRUE(pod.isVisible());
        EXPECT_FALSE(pod.isEnabled());
        EXPECT_EQ(ZapamatovaneVysky[0], 11.0);
        EXPECT_NE(ZapamatovaneVysky[1], 22.0);
        pod.hide();

        // A sub-dialog that went away meanwhile is passed over: the page and the dialog come back.
        auto* prechodny = new QWidget(&d, Qt::Dialog);
        prechodny->show();
        d.GoToEditor(prechodny);
        delete prechodny;
        d.ReturnFromEditor(2, false);
        EXPECT_TRUE(stranka->isVisible() && stranka->isEnabled());
        EXPECT_TRUE(d.isVisible() && d.isEnabled());
        EXPECT_FALSE(d.JeVEditoru());
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
}

// A hand-over while the CAD window is enabled hides nothing; its return restores nothing and
// throws nothing, and the dialog is out of the editor with the CAD window as it was.
TEST_F(MainDlg, AReturnAfterAHandOverThatHidNothingIsNoFault)
{
    kanalizace();
    spustVC([&](M& d) {
        ui::MainFrame& cad = ui::mainFrame();
        cad.setEnabled(true);
        d.GoToEditor();
        EXPECT_EQ(d.PocetUlozenychOken(), 0u);
        EXPECT_TRUE(d.isVisible());
        EXPECT_NO_THROW(d.ReturnFromEditor(2, false));
        EXPECT_FALSE(d.JeVEditoru());
        EXPECT_TRUE(d.isVisible() && d.isEnabled());
        EXPECT_TRUE(cad.isEnabled());
        cad.setEnabled(false);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
}

// "Ukaž..." of the route picker opened from the main dialog: while the route is shown the
// picker, the page and the main dialog are hidden; after Enter all three come back, the
// picker in front, and its choice goes on.
TEST_F(MainDlg, TheRoutePickersShowHidesItWithTheMainDialogUntilEnter)
{
    CVyxSit* s = kanalizace();
    CVyxTrasa* a = trasa(s, L"Stoka A");
    for (CVyxTrasa* t : {a, trasa(s, L"Stoka B")})
        t->PrepocitejRozsah();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        QWidget* stranka = d.Zalozky()->GetCurrentPage();
        klikniVeStromu(d, a);
        std::vector<std::vector<bool>> pri;
        bool vybrano = false;
        dialogy[CVxcDlgVyberTrasu::IDD] = [&](ui::Dialog& v) {
            auto& vyber = static_cast<CVxcDlgVyberTrasu&>(v);
            QTreeWidgetItem* radek = vyber.Seznam()->topLevelItem(0);
            ASSERT_NE(radek, nullptr);
            QTest::mouseClick(vyber.Seznam()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              vyber.Seznam()->visualItemRect(radek).center());
            SledovanyVstup sledovany(vstup(), [&] {
                pri.push_back({v.isVisible(), stranka->isVisible(), d.isVisible(), d.JeVEditoru()});
            });
            host.editor().setInput(&sledovany);
            vstup().enter();
            QTest::mouseClick(v.control<QAbstractButton>(CVxcDlgVyberTrasu::IDC_UKAZ), Qt::LeftButton);
            host.editor().setInput(nullptr);
            EXPECT_TRUE(v.isVisible() && v.isEnabled());
            EXPECT_TRUE(stranka->isVisible());
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.JeVEditoru());
            EXPECT_EQ(v.focusWidget(), vyber.Seznam());
            vybrano = true;
            QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
        };
        klikni(d, M::IDC_SPOJ);
        EXPECT_TRUE(vybrano);
        EXPECT_EQ(pri, (std::vector<std::vector<bool>>{{false, false, false, true}}));
        EXPECT_TRUE(host.editor().script().empty());
        EXPECT_EQ(trasa(s, L"Stoka B"), nullptr);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
}

TEST_F(MainDlg, AutosaveLeavesAPartiallyReadProjectAlone)
{
    kanalizace();
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    ASSERT_TRUE(projekt().SaveToFile(false));
    const std::string cely = vxtest::readFile(os::joinPath(slozka, projekt().GetNazev() + L".vxc"));
    const fs::path poskozeny = os::joinPath(slozka, L"Poškozený.vxc");
    vxtest::writeFile(poskozeny, cely.substr(0, cely.size() / 2));
    spustVC([&](M& d) {
        prompter.chooseFile(poskozeny);
        prompter.answer(ui::IdOk, false, L"Nelze číst ze souboru");
        klikni(d, M::IDC_OTEVRI);
        EXPECT_TRUE(projekt().IsUkladaniPozastaveno());
        const std::string pred = vxtest::readFile(poskozeny);
        projekt().SetName(L"Poškozený");
        projekt().SetModified(ZMENA_STRUKTURA);
        hodiny.advance(60 * 60000);
        EXPECT_EQ(vxtest::readFile(poskozeny), pred);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// The autosave is due while "Otevřít" asks whether the file's name should become the
// project's: the project read is not yet in its new folder, and the tick must not write it
// over the previous project's file. Nor does it save behind the question to save that comes
// before the open (the user answers "Zrušit" there); the next tick with nothing asked saves.
TEST_F(MainDlg, TheAutosaveWaitsWhileAQuestionOrAnOpenIsUnderWay)
{
    CVyxSit* s = kanalizace();
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    g_pSettings->CasUkladani = 5;
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const std::string predchozi = vxtest::readFile(soubor);
    // Another project, B.vxc in another folder, whose name inside is this one's.
    const fs::path jina = os::joinPath(tmp.path(), L"Jiná složka");
    fs::create_directories(jina);
    auto* c = new CVyxTrasa(s, L"Stoka C", L"Š");
    s->PridejTrasu(c);
    c->PridejLom({0, 50});
    c->PridejLom({30, 50});
    projekt().SetDatovyAdresar(os::wideFromPath(jina) + L"/");
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path b = os::joinPath(jina, L"B.vxc");
    fs::rename(os::joinPath(jina, projekt().GetNazev() + L".vxc"), b);
    projekt().SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    s->SmazPotomka(c);
    projekt().SetModified(ZMENA_STRUKTURA);

    std::vector<std::wstring> otazky;
    // Each question stays open while the autosave's interval passes, then gets its answer.
    ui::ScriptedPrompter otevrene([&](const ui::Question& q) {
        otazky.push_back(q.instruction);
        hodiny.advance(5 * 60000);
        return ui::Answer{q.instruction == kOtazkaUlozit ? 8 : 4, false};
    });
    spustVC([&](M& d) {
        ASSERT_TRUE(d.JeCasovacUkladani());
        // "Zrušit" to the question to save: nothing saved meanwhile, the changes stay.
        klikni(d, M::IDC_OTEVRI);
        EXPECT_EQ(vxtest::readFile(soubor), predchozi);
        EXPECT_TRUE(projekt().IsModified());
        // Without changes: the open asks only about the name.
        ASSERT_TRUE(projekt().SaveToFile(false));
        const std::string ulozeny = vxtest::readFile(soubor);
        otevrene.chooseFile(b);
        klikni(d, M::IDC_OTEVRI);
        EXPECT_EQ(vxtest::readFile(soubor), ulozeny) << "the project read was written over the previous one";
        EXPECT_NE(projekt().NajdiPotomka(L"Kanalizace splašková")->NajdiPotomka(L"Stoka C"), nullptr);
        // Nothing asked: the tick saves, into the folder of the file read.
        projekt().SetModified(ZMENA_STRUKTURA);
        hodiny.advance(5 * 60000);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_TRUE(fs::exists(os::joinPath(jina, projekt().GetNazev() + L".vxc")));
        EXPECT_EQ(vxtest::readFile(soubor), ulozeny);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(otazky, (std::vector<std::wstring>{kOtazkaUlozit,
                                                 L"Název datového souboru neodpovídá názvu projektu, upravit název projektu?"}));
}

// Existing networks alone make no project file: the autosave does nothing and says nothing.
TEST_F(MainDlg, TheAutosaveOfExistingNetworksAloneShowsNothing)
{
    projekt().PridejXSit(new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0));
    projekt().SetModified(ZMENA_STRUKTURA);
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    g_pSettings->CasUkladani = 5;
    spustVC([&](M& d) {
        hodiny.advance(3 * 5 * 60000);
        EXPECT_TRUE(prompter.asked().empty()) << os::toUtf8(prompter.asked().front().text);
        EXPECT_TRUE(projekt().IsModified());
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_FALSE(fs::exists(os::joinPath(slozka, projekt().GetNazev() + L".vxc")));
}

TEST_F(MainDlg, TheSettingsDialogSwitchesTheAutosaveOnWithItsInterval)
{
    kanalizace();
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    dialogy[CVxcDlgNastaveni::IDD] = [](ui::Dialog& n) {
        auto* box = n.control<QCheckBox>(CVxcDlgNastaveni::IDC_AUTO_UKLADANI);
        ASSERT_NE(box, nullptr);
        if (!box->isChecked())
            box->click();
        n.control<QLineEdit>(CVxcDlgNastaveni::IDC_INTERVAL)->setText("3");
        n.control<QAbstractButton>(ui::ResultOk)->click();
    };
    spustVC([&](M& d) {
        EXPECT_FALSE(d.JeCasovacUkladani());
        klikni(d, M::IDC_NASTAVENI);
        EXPECT_TRUE(d.JeCasovacUkladani());
        hodiny.advance(3 * 60000 - 1);
        EXPECT_FALSE(fs::exists(soubor));
        hodiny.advance(1);
        EXPECT_TRUE(fs::exists(soubor));
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(hodiny.activeTimers(), 0u);
}

TEST_F(MainDlg, RestoringTheSizesForgetsEveryPagesStoredSize)
{
    for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i) {
        g_pSettings->m_StavyDialogu[std::size_t(i)].hodnota = 700 + i;
        g_pSettings->m_StavyDialogu[std::size_t(i)].sirky.push_back(333);
    }
    g_pSettings->Uloz();
    ASSERT_EQ(userValue(frametest::kDialogy, L"0").type, os::RegType::String);
    spustVC([&](M& d) {
        klikni(d, M::IDC_OBNOV_VELIKOST);
        for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i) {
            EXPECT_EQ(g_pSettings->m_StavyDialogu[std::size_t(i)].hodnota, 0) << i;
            EXPECT_EQ(g_pSettings->m_StavyDialogu[std::size_t(i)].sirky, VychoziSirkySloupcu[std::size_t(i)]) << i;
            EXPECT_EQ(userValue(frametest::kDialogy, std::to_wstring(i)).type, os::RegType::None) << i;
        }
        klikni(d, M::IDC_KONEC);
    });
}

// The place and height kept from the last close come back fitted to the screen the dialog
// opens on: a dialog left taller than the screen, or partly below it, shows "Konec" and the
// status bar again.
TEST_F(MainDlg, TheKeptPlaceAndHeightAreFittedToTheScreen)
{
    kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
    struct Pripad {
        const char* jmeno;
        int nahoru;   // top edge below the screen's top
        int vyska;    // height over the screen's height
    } pripady[] = {
        {"taller than the screen", 0, 12},
        {"partly below the screen", plocha.height() / 2, -plocha.height() / 4},
        {"above the screen and taller", -40, 30},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        const int vrch = plocha.top() + p.nahoru;
        g_pSettings->m_RectHlavnihoDialogu =
            ObdelnikOkna{plocha.left() + 10, vrch, plocha.left() + 900, vrch + plocha.height() + p.vyska};
        spustVC([&](M& d) {
            QCoreApplication::processEvents();
            const QRect ram = d.frameGeometry();
            EXPECT_GE(ram.top(), plocha.top());
            EXPECT_LE(ram.bottom(), plocha.bottom());
            auto* konec = d.control<QPushButton>(M::IDC_KONEC);
            ASSERT_NE(konec, nullptr);
            const QRect tlacitko(konec->mapToGlobal(QPoint(0, 0)), konec->size());
            EXPECT_TRUE(plocha.contains(tlacitko)) << tlacitko.top() << " " << tlacitko.bottom();
            klikni(d, M::IDC_KONEC);
        });
    }
}

TEST_F(MainDlg, HelpOpensTheMainDialogsPageAndAPagesOwnContext)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::vector<std::wstring> otevrene;
    ui::setUrlOpener([&](const std::wstring& url) {
        otevrene.push_back(url);
        return true;
    });
    ui::help::clearLastRequest();
    spustVC([&](M& d) {
        klikni(d, M::IDC_NAPOVEDA);
        ASSERT_EQ(otevrene.size(), 1u);
        EXPECT_NE(otevrene[0].find(L"/VyxCut 2026 - help/10.html"), std::wstring::npos) << os::toUtf8(otevrene[0]);

        // A page asks for its own topic (the pages' "?" buttons come with the pages); any
        // other window gets the tabs' overview.
        CVyxTabsDialog* stranka = d.Zalozky()->GetCurrentPage();
        ASSERT_NE(stranka, nullptr);
        prompter.answer(ui::IdOk); // a page's topic that is not written yet is reported in a box
        d.HelpProStranku(stranka);
        ASSERT_TRUE(ui::help::lastRequest());
        EXPECT_EQ(ui::help::lastRequest()->context, 12);
        // Either the box took the answer or the page opened and the answer is left.
        EXPECT_EQ(prompter.pendingAnswers(), otevrene.size() - 1);
        const std::size_t pred = otevrene.size();
        d.HelpProStranku(&d);
        EXPECT_EQ(ui::help::lastRequest()->context, 24);
        ASSERT_EQ(otevrene.size(), pred + 1);
        EXPECT_NE(otevrene.back().find(L"/24.html"), std::wstring::npos);
        klikni(d, M::IDC_KONEC);
    });
    ui::setUrlOpener({});
}

// One click on a page's "?" asks for its help once, on every tab that can be chosen: with no
// help installed, one box about the missing page (a second box is a question no one
// answers, and fails).
TEST_F(MainDlg, APagesHelpButtonAsksForTheHelpOnce)
{
    std::vector<std::wstring> otevrene;
    ui::setUrlOpener([&](const std::wstring& url) {
        otevrene.push_back(url);
        return true;
    });
    // What each tab's "?" does in an empty project: asks once ('1'), is hidden with its page
    // ('-': the existing networks page without a network), or is off ('x': the tables page
    // on a row without a route leaves only its tree and "Edit....." enabled).
    const std::string ocekavano = "1111111-11x";
    std::string zjisteno;
    spustVC([&](M& d) {
        // The calculations tab (11) cannot be chosen.
        for (int zalozka = 0; zalozka < 11; ++zalozka) {
            SCOPED_TRACE(zalozka);
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(zalozka).center());
            QCoreApplication::processEvents();
            CVyxTabsDialog* stranka = d.Zalozky()->GetCurrentPage();
            ASSERT_EQ(stranka, d.Zalozky()->GetPage(zalozka));
            auto* otaznik = stranka->control<QAbstractButton>(1135);
            ASSERT_NE(otaznik, nullptr);
            if (!otaznik->isVisible()) {
                zjisteno += '-';
                continue;
            }
            if (!otaznik->isEnabled()) {
                zjisteno += 'x';
                continue;
            }
            const std::size_t otazek = prompter.asked().size();
            prompter.answer(ui::IdOk);
            QTest::mouseClick(otaznik, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            zjisteno += std::to_string(prompter.asked().size() - otazek);
        }
        EXPECT_TRUE(otevrene.empty());
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(zjisteno, ocekavano);
    ui::setUrlOpener({});
}

// The help pages of the main dialog, its tabs and the dialogs it opens, in the sources and
// copied to the build, each in Czech with a text of its own.
TEST(HlavniDialogNapoveda, ThePagesAreShippedInCzechAndCopiedToTheBuild)
{
    const std::pair<const char*, const char*> kStranky[] = {
        {"10.html", "Uložit rozpracovaný projekt do souboru?"},
        {"24.html", "Stávající sítě"},
        {"25.html", "Parametry sítě"},
        {"25.html", "Všem..."},
        {"27.html", "Dialog pro výběr přednastavených materiálů"},
        {"34.html", "Nová stávající síť"},
    };
    for (const std::filesystem::path& koren : {std::filesystem::path(VX_SOURCE_DIR), std::filesystem::path(VX_BINARY_DIR)})
        for (const auto& [stranka, text] : kStranky) {
            const std::string html = vxtest::readFile(koren / "data" / "Help" / "VyxCut 2026 - help" / stranka);
            EXPECT_NE(html.find("lang=\"cs\""), std::string::npos) << koren << " " << stranka;
            EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos) << koren << " " << stranka;
            EXPECT_NE(html.find(text), std::string::npos) << koren << " " << stranka;
        }
}

// A maximised dialog stays maximised whichever tab is chosen, the existing networks' too:
// the page takes the display area instead of the dialog following the page's width. Back
// to its normal size, the dialog follows the page again.
TEST_F(MainDlg, SwitchingTabsKeepsAMaximisedDialogMaximised)
{
    kanalizace();
    spustVC([&](M& d) {
        const int sirkaNormalni = d.width();
        d.showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(d.isMaximized());
        const QSize velikost = d.size();
        for (int stranka : {7, 2, 0, 4, 7}) {
            SCOPED_TRACE(stranka);
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(stranka).center());
            QCoreApplication::processEvents();
            ASSERT_EQ(d.Zalozky()->GetCurrentPage(), d.Zalozky()->GetPage(stranka));
            EXPECT_TRUE(d.isMaximized());
            EXPECT_EQ(d.size(), velikost);
            // The page fills the display area.
            CVyxTabsDialog* p = d.Zalozky()->GetCurrentPage();
            EXPECT_EQ(p->geometry(), d.Zalozky()->ZobrazovaciOblast());
        }
        d.showNormal();
        QCoreApplication::processEvents();
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isMaximized());
        EXPECT_NEAR(d.width(), sirkaNormalni, sirkaNormalni / 3);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
}

// Every help context that the dialogs of VyxCut open, with what opens it: each has its
// Czech page, in the sources and in the build, that names what it helps with.
TEST(HlavniDialogNapoveda, EveryHelpContextHasItsCzechPage)
{
    struct Kontext {
        int cislo;
        const char* kdo;
        std::vector<const char*> texty; // what the page must speak of
    };
    const Kontext kKontexty[] = {
        {0, "the calculations page", {"Průtoky a výpočty"}},
        {10, "the main dialog", {"Hlavní dialog"}},
        {12, "page Trasy", {"Trasy", "Přečísluj lomy"}},
        {13, "page Terény and the HTU dialog", {"Terény", "PT-&gt;UT", "HTU z jiného terénu"}},
        {14, "page Niveleta, the fittings, automatic grade-line and bulk material dialogs",
         {"Niveleta", "Armatury", "Automatické generování nivelety", "Hromadná změna materiálu"}},
        {15, "page Řezy", {"Řezy", "Vykreslit řez..."}},
        {16, "page Přípojky", {"Přípojky", "Generuj nivelety"}},
        {17, "page Situace", {"Situace", "Popiš úseky"}},
        {18, "page Křížení", {"Křížení", "Generuj křížení..."}},
        {19, "page Stávající sítě", {"Stávající sítě"}},
        {20, "page Výkazy", {"Výkazy", "Šachty do CSV"}},
        {21, "page Chráničky", {"Chráničky"}},
        {22, "page Tabulky and the connections-table format dialog", {"Tabulky", "tabulky přípojek"}},
        {24, "any other window", {"Záložky hlavního dialogu"}},
        {25, "the new-network dialog", {"Parametry sítě"}},
        {26, "the new-route dialog", {"Nová trasa"}},
        {27, "the settings and default materials dialogs", {"Globální nastavení", "přednastavených materiálů"}},
        {28, "the data-integrity dialog", {"integrity dat"}},
        {29, "the 3D terrain dialog", {"3D terén"}},
        {31, "the slope dialog", {"Změna spádu nivelety"}},
        {34, "the new existing-network dialog", {"Nová stávající síť"}},
        {36, "the object dialog", {"Objekt"}},
        {37, "the table texts dialog", {"pozemků"}},
    };
    for (const std::filesystem::path& koren : {std::filesystem::path(VX_SOURCE_DIR), std::filesystem::path(VX_BINARY_DIR)})
        for (const Kontext& k : kKontexty) {
            SCOPED_TRACE(std::to_string(k.cislo) + " " + k.kdo + " in " + koren.string());
            const std::string html =
                vxtest::readFile(koren / "data" / "Help" / "VyxCut 2026 - help" / (std::to_string(k.cislo) + ".html"));
            ASSERT_FALSE(html.empty());
            EXPECT_NE(html.find("<html lang=\"cs\">"), std::string::npos);
            EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
            EXPECT_NE(html.find("<h1>"), std::string::npos);
            for (const char* text : k.texty)
                EXPECT_NE(html.find(text), std::string::npos) << text;
        }
}

// F1 opens the help of the page shown, wherever the focus is in the main dialog, and in a
// dialog the main dialog opens, that dialog's own; the "?" of "Výkazy" finds its page.
TEST_F(MainDlg, F1OpensTheHelpOfThePageShownAndOfADialog)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::vector<std::wstring> otevrene;
    ui::setUrlOpener([&](const std::wstring& url) {
        otevrene.push_back(url);
        return true;
    });
    auto otevreno = [&]() -> std::wstring {
        if (otevrene.empty())
            return L"nothing";
        const std::wstring u = otevrene.back();
        return u.substr(u.find_last_of(L'/') + 1);
    };
    CVyxSit* s = kanalizace();
    dialogy[117] = [&](ui::Dialog& d) { // the automatic grade line, at its section of the page
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
        EXPECT_EQ(otevreno(), L"14.html#automaticke-generovani-nivelety");
        d.reject();
    };
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        // The focus in the project tree: the page shown.
        QApplication::setActiveWindow(&d);
        d.Strom()->Viewport()->setFocus();
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_F1);
        EXPECT_EQ(otevreno(), L"12.html");
        for (int stranka : {8, 1, 2}) {
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(stranka).center());
            QCoreApplication::processEvents();
            ASSERT_EQ(d.Zalozky()->GetCurrentPage(), d.Zalozky()->GetPage(stranka));
            CVyxTabsDialog* p = d.Zalozky()->GetCurrentPage();
            // The focus on the page's tree, where the engineer works.
            QWidget* kde = p->findChild<treelist::TreeListWidget*>() ? p->findChild<treelist::TreeListWidget*>()->Viewport()
                                                                       : static_cast<QWidget*>(p);
            kde->setFocus();
            QTest::keyClick(kde, Qt::Key_F1);
            EXPECT_EQ(otevreno(), std::to_wstring(12 + stranka) + L".html") << stranka;
        }
        // The "?" of "Výkazy" opens its page; no box says a page is missing.
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(8).center());
        QCoreApplication::processEvents();
        klikni(*d.Zalozky()->GetCurrentPage(), 1135);
        EXPECT_EQ(otevreno(), L"20.html");
        // A dialog the page opens takes F1 for itself.
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(2).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        klikni(*d.Zalozky()->GetCurrentPage(), 1324); // "Auto..."
        EXPECT_EQ(otevreno(), L"14.html#automaticke-generovani-nivelety");
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, M::IDC_KONEC);
    });
    ui::setUrlOpener({});
}

// ---------------------------------------------------------------------------------------
// Data integrity and exceptions

TEST_F(MainDlg, TheIntegrityDialogRunsTheChosenRepairsAndKeepsTheSelection)
{
    CVyxSit* s = kanalizace();
    // A route of one point is repaired away; an unused terrain record goes with option 0x02.
    auto* jeden = new CVyxTrasa(s, L"Stoka C", L"Š");
    s->PridejTrasu(jeden);
    jeden->PridejLom({100, 100});
    projekt().GetTer({500, 500});
    const std::size_t terenu = projekt().GetTereny().size();
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[VxcDlgRegenerace::IDD] = [](ui::Dialog& d) {
        QTest::mouseClick(d.control<QAbstractButton>(1378), Qt::LeftButton);   // unused points
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka B"));
        klikni(d, M::IDC_REGENERUJ);
        EXPECT_EQ(s->NajdiPotomka(L"Stoka C"), nullptr);
        EXPECT_LT(projekt().GetTereny().size(), terenu);
        // The count of deleted points on the one line of its pane.
        EXPECT_EQ(d.TextPanelu(1).rfind(L"Bylo vymazáno ", 0), 0u) << os::toUtf8(d.TextPanelu(1));
        EXPECT_EQ(d.TextPanelu(1).find(L'\n'), std::wstring::npos);
        // What it mended is offered for saving.
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        EXPECT_EQ(d.Vyber().Aktualni(), trasa(s, L"Stoka B"));
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n    Stoka B\n");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    std::uint8_t maska = 0;
    EXPECT_TRUE(NactiBoolZRegistru(L"Regen_Chcks", maska, L"Dialogy"));
    EXPECT_EQ(maska, 0x03);
}

TEST_F(MainDlg, AnExceptionThatEscapesTheDialogMakesTheNextVcCheckTheDataFirst)
{
    kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    prompter.answer(ui::IdOk, false, L"Neošetřená výjimka typu std::exception - Porucha");
    prompter.answer(ui::IdOk, false, L"Porucha");
    spustVC([&](M&) { throw std::runtime_error("Porucha"); });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[1].title, L"Program vyvolal výjimku");
    EXPECT_EQ(g_pMainDialog, nullptr);
    EXPECT_EQ(projekt().GetKontrolaIntegrity(), 1);

    // The next VC opens the integrity dialog before the main dialog shows; its regeneration
    // clears the flag.
    bool predHlavnim = false;
    dialogy[VxcDlgRegenerace::IDD] = [&](ui::Dialog& d) {
        predHlavnim = g_pMainDialog && !g_pMainDialog->isVisible();
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_TRUE(predHlavnim);
    EXPECT_EQ(projekt().GetKontrolaIntegrity(), 0);
}

// The system's own error escaping the dialog: both boxes show its message, and neither the
// source line nor the file of the throw.
TEST_F(MainDlg, AnErrorEscapingTheDialogShowsItsMessageWithoutThePlaceOfTheThrow)
{
    projekt().ClearModified(0xFFFFFFFF);
    prompter.answer(ui::IdOk, false, L"Neošetřená výjimka typu std::exception - Porucha projektu");
    prompter.answer(ui::IdOk, false, L"Porucha projektu");
    spustVC([&](M&) { VYX_THROW("Porucha projektu"); });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].text, L"Neošetřená výjimka typu std::exception - Porucha projektu");
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter.asked()[1].title, L"Program vyvolal výjimku");
    EXPECT_EQ(prompter.asked()[1].text, L"Porucha projektu");
}

TEST_F(MainDlg, PickingThePlanAreaBeforeTheDialogShowsNeedsNoHandOver)
{
    kanalizace();
    projekt().GetTer({5000, 5000});
    projekt().ClearModified(0xFFFFFFFF);
    projekt().SetKontrolaIntegrity(1);
    dialogy[VxcDlgRegenerace::IDD] = [](ui::Dialog& d) {
        QTest::mouseClick(d.control<QAbstractButton>(1563), Qt::LeftButton);   // points outside the area
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    vstup().point(-10, -10).point(100, 100);
    spustVC([&](M& d) {
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_TRUE(vstup().empty()) << "both corners were picked";
    EXPECT_EQ(projekt().NajdiTer({5000, 5000}), nullptr);
    EXPECT_EQ(projekt().GetKontrolaIntegrity(), 0);
}

// ---------------------------------------------------------------------------------------
// Route commands

TEST_F(MainDlg, ReverseJoinAndDeleteARoute)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        klikniVeStromu(d, a);
        klikni(d, M::IDC_OBRAT);
        EXPECT_EQ(a->PrvniLomBod()->GetPoloha().x, 40.0);
        EXPECT_EQ(a->PrvniLomBod()->GetPoloha().y, 0.0);
        EXPECT_EQ(d.Vyber().Aktualni(), a);

        // Stoka A ends where Stoka B starts again: joining, B chosen in the picker, takes B into A.
        klikni(d, M::IDC_OBRAT);
        dialogy[CVxcDlgVyberTrasu::IDD] = [](ui::Dialog& v) {
            auto& vyber = static_cast<CVxcDlgVyberTrasu&>(v);
            QTreeWidgetItem* radek = vyber.Seznam()->topLevelItem(0);
            ASSERT_NE(radek, nullptr);
            EXPECT_EQ(radek->text(0), QStringLiteral("Stoka B"));
            QTest::mouseClick(vyber.Seznam()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              vyber.Seznam()->visualItemRect(radek).center());
            QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
        };
        klikni(d, M::IDC_SPOJ);
        EXPECT_EQ(trasa(s, L"Stoka B"), nullptr);
        EXPECT_EQ(a->GetLomy().size(), 3u);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n");

        // Deleting asks; "Ne" keeps it, "Ano" deletes it and the network becomes current.
        prompter.answer(ui::IdNo, false, L"Opravdu smazat celou trasu 'Stoka A' včetně všech dat?");
        d.activateWindow();
        klikniVeStromu(d, a);
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Delete);
        EXPECT_NE(trasa(s, L"Stoka A"), nullptr);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu 'Stoka A' včetně všech dat?");
        klikni(d, M::IDC_VYMAZ);
        EXPECT_EQ(trasa(s, L"Stoka A"), nullptr);
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Deleting the project's last network, from the tree's menu or with Delete, leaves a
// project its file no longer equals (the file still holds the network): the status pane
// says "Neuloženo" and "Konec" asks to save. "Ano" is refused, a project without a network
// makes no file; "Ne" leaves, the file as it was.
TEST_F(MainDlg, DeletingTheLastNetworkLeavesTheProjectUnsaved)
{
    const std::function<void(M&, CVyxSit*)> zpusoby[] = {
        [](M& d, CVyxSit* s) { zMistniNabidky(d, s, QStringLiteral("Vymazat trasu/síť")); },
        [](M& d, CVyxSit* s) {
            d.activateWindow();
            klikniVeStromu(d, s);
            QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Delete);
        },
    };
    for (const auto& smaz : zpusoby) {
        CVyxSit* s = kanalizace();
        ASSERT_TRUE(projekt().SaveToFile(false));
        projekt().ClearModified(ZMENA_PRAZDNY);
        const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
        const std::string ulozeny = vxtest::readFile(soubor);
        spustVC([&](M& d) {
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
            prompter.answer(ui::IdYes, false, L"Opravdu smazat celou síť 'Kanalizace splašková' včetně všech tras?");
            smaz(d, s);
            EXPECT_TRUE(projekt().GetPotomci().empty());
            EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n");
            EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
            prompter.answer(2, false, kOtazkaUlozit);
            prompter.answer(ui::IdOk, false, L"Není co ukládat");
            klikni(d, M::IDC_KONEC);
            EXPECT_TRUE(d.isVisible());
            prompter.answer(4, false, kOtazkaUlozit);
            klikni(d, M::IDC_KONEC);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(vxtest::readFile(soubor), ulozeny);
    }
}

// "Spojit dvě trasy" on Stoka B, picking Stoka A that ends where B starts: A continues with
// B's points and B goes. A, the route that is left, is current and selected, and the
// display filter "Konec" keeps is the one the user had.
TEST_F(MainDlg, AJoinThatRemovesTheSelectedRouteMakesTheRouteLeftCurrent)
{
    CVyxSit* s = kanalizace();
    CVyxTrasa* a = trasa(s, L"Stoka A");
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[CVxcDlgVyberTrasu::IDD] = [](ui::Dialog& v) {
        auto& vyber = static_cast<CVxcDlgVyberTrasu&>(v);
        QTreeWidgetItem* radek = vyber.Seznam()->topLevelItem(0);
        ASSERT_NE(radek, nullptr);
        EXPECT_EQ(radek->text(0), QStringLiteral("Stoka A"));
        QTest::mouseClick(vyber.Seznam()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          vyber.Seznam()->visualItemRect(radek).center());
        QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka B"));
        klikni(d, M::IDC_SPOJ);
        EXPECT_EQ(trasa(s, L"Stoka B"), nullptr);
        EXPECT_EQ(a->GetLomy().size(), 3u);
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a}));
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(userValue(frametest::kDialogy, L"Main_DispStatus"), os::RegValue::dword(0x14));
}

TEST_F(MainDlg, DeletingSeveralRoutesDeletesEachOnce)
{
    CVyxSit* s = kanalizace();
    std::list<cad::Point2d> body{{20, 0}, {20, -10}};
    CVyxPripojka* p = s->PridejPripojku(trasa(s, L"Stoka A")->PrvniLomBod(), body);
    ASSERT_NE(p, nullptr);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        klikniVeStromu(d, trasa(s, L"Stoka B"), Qt::ControlModifier);
        klikniVeStromu(d, p, Qt::ControlModifier);
        EXPECT_EQ(d.Vyber().m_Vybrane.size(), 3u);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat všechny vybrané trasy / přípojky?\nVybráno 3 tras");
        klikni(d, M::IDC_VYMAZ);
        EXPECT_TRUE(s->GetPotomci().empty());
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// Two routes selected, then their network collapsed with its button, then the delete (its
// button, or the Delete key on the tree): the caret goes to the network, and what the tree
// shows selected is what the dialog holds and the delete asks about.
void MainDlg::SbalSitVybranychTrasAVymaz(bool klavesou)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        CVyxTrasa* b = trasa(s, L"Stoka B");
        klikniVeStromu(d, a);
        klikniVeStromu(d, b, Qt::ControlModifier);
        ASSERT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b}));
        const unsigned sit = polozkaStromu(d, s);
        ASSERT_NE(d.StromCtrl().GetItemState(sit, treelist::TVIS_EXPANDED) & treelist::TVIS_EXPANDED, 0u);
        // The network's button, where the hit test finds it on the network's row.
        treelist::Rect r;
        r.left = static_cast<int>(sit);
        ASSERT_TRUE(d.Strom()->Send(treelist::TVM_GETITEMRECT, 0, &r));
        QPoint tlacitko(-1, (r.top + r.bottom) / 2);
        for (int x = 0; x < r.right && tlacitko.x() < 0; ++x) {
            treelist::TvHitTestInfo test;
            test.pt = treelist::Point{x, tlacitko.y()};
            if (d.Strom()->Send(treelist::TVM_HITTEST, 0, &test) == sit && (test.flags & treelist::TVHT_ONITEMBUTTON))
                tlacitko.setX(x + 2);
        }
        ASSERT_GE(tlacitko.x(), 0) << "no button on the network's row";
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, tlacitko);
        QCoreApplication::processEvents();
        ASSERT_EQ(d.StromCtrl().GetItemState(sit, treelist::TVIS_EXPANDED) & treelist::TVIS_EXPANDED, 0u);
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), sit);
        EXPECT_EQ(vybranePolozky(d), std::vector<CVyxObj*>{s});
        EXPECT_EQ(d.Vyber().Aktualni(), s);
        EXPECT_EQ(d.Vyber().m_Vybrane, std::unordered_set<CVyxObj*>{s});
        EXPECT_EQ(1, d.StromCtrl().SendMessage(treelist::TVM_GETSELECTEDCOUNT));
        prompter.answer(ui::IdNo, false, L"Opravdu smazat celou síť 'Kanalizace splašková' včetně všech tras?");
        if (klavesou) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCoreApplication::processEvents();
        } else {
            klikni(d, M::IDC_VYMAZ);
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_NE(trasa(s, L"Stoka A"), nullptr);
        EXPECT_NE(trasa(s, L"Stoka B"), nullptr);
        EXPECT_FALSE(projekt().IsModified());
        klikni(d, M::IDC_KONEC);
    });
}

// Two routes selected, then their network collapsed with its button: the caret goes to the
// network, and what the tree shows selected is what the delete asks about and takes. The
// routes hidden in the collapsed network stayed selected in the tree, so the delete counted
// three and asked about "vybrané trasy", and "Ano" deleted the whole network.
TEST_F(MainDlg, CollapsingTheNetworkOfSelectedRoutesLeavesThemOutOfTheDelete) { SbalSitVybranychTrasAVymaz(false); }

// The same with the Delete key on the tree (with the routes left chosen out of sight it
// asked about "2 tras" and deleted the network).
TEST_F(MainDlg, CollapsingTheNetworkOfTheChosenRoutesChoosesTheNetworkAlone) { SbalSitVybranychTrasAVymaz(true); }

// ---------------------------------------------------------------------------------------
// Minimising, exceptions, the question before an open, the integrity check, long names

// A minimised dialog is still open: its autosave goes on and its place is not taken as the
// place of a closed dialog.
TEST_F(MainDlg, AMinimisedDialogKeepsSavingOnTheClock)
{
    kanalizace();
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    g_pSettings->CasUkladani = 2;
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    spustVC([&](M& d) {
        ASSERT_TRUE(d.JeCasovacUkladani());
        d.showMinimized();
        QCoreApplication::processEvents();
        // What a window system sends when the user minimises the window.
        QHideEvent skryti;
        QApplication::sendEvent(&d, &skryti);
        EXPECT_TRUE(d.JeCasovacUkladani());
        hodiny.advance(2 * 60000);
        EXPECT_TRUE(fs::exists(soubor));
        d.showNormal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.JeCasovacUkladani());
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(hodiny.activeTimers(), 0u);
    EXPECT_TRUE(g_pSettings->m_RectHlavnihoDialogu.has_value());
}

// An exception of a command leaves the dialog as it leaves VC: both boxes, the dialog ends
// without the question about saving, the data stay and the next VC checks them first.
TEST_F(MainDlg, AnExceptionOfACommandEndsTheDialogAndFlagsTheDataCheck)
{
    CVyxSit* s = kanalizace();
    projekt().SetModified(ZMENA_STRUKTURA);
    NastavDialogNastaveni([](CVyxNastav&, HodnotyDialoguNastaveni&, QWidget*) -> bool {
        throw std::runtime_error("Porucha nastavení");
    });
    prompter.answer(ui::IdOk, false, L"Neošetřená výjimka typu std::exception - Porucha nastavení");
    prompter.answer(ui::IdOk, false, L"Porucha nastavení");
    bool otevrenPoVyjimce = true;
    spustVC([&](M& d) {
        klikni(d, M::IDC_NASTAVENI);
        otevrenPoVyjimce = d.isVisible();
    });
    NastavDialogNastaveni(SpustDlgNastaveni);
    EXPECT_FALSE(otevrenPoVyjimce);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter.asked()[1].title, L"Program vyvolal výjimku");
    EXPECT_EQ(g_pMainDialog, nullptr);
    EXPECT_EQ(projekt().GetKontrolaIntegrity(), 1);
    EXPECT_TRUE(projekt().IsModified());
    EXPECT_EQ(projekt().NajdiPotomka(L"Kanalizace splašková"), s);
}

// After a VC that an exception ended (its handling enables the CAD window) the next VC still
// hands the drawing over for a look: the dialog hides while the user looks and comes back.
TEST_F(MainDlg, AVcAfterAnExceptionStillHandsOverToTheDrawing)
{
    CVyxSit* s = kanalizace();
    NastavDialogNastaveni([](CVyxNastav&, HodnotyDialoguNastaveni&, QWidget*) -> bool {
        throw std::runtime_error("Porucha nastavení");
    });
    prompter.answer(ui::IdOk, false, L"Neošetřená výjimka typu std::exception - Porucha nastavení");
    prompter.answer(ui::IdOk, false, L"Porucha nastavení");
    spustVC([&](M& d) { klikni(d, M::IDC_NASTAVENI); });
    NastavDialogNastaveni(SpustDlgNastaveni);
    ASSERT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_TRUE(ui::mainFrame().isEnabled());

    // The integrity check the exception asked for runs first.
    dialogy[VxcDlgRegenerace::IDD] = [](ui::Dialog& r) { QTest::mouseClick(r.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton); };
    std::vector<bool> viditelny;
    spustVC([&](M& d) {
        klikniVeStromu(d, trasa(s, L"Stoka A"));
        SledovanyVstup sledovany(vstup(), [&] { viditelny.push_back(d.isVisible()); });
        host.editor().setInput(&sledovany);
        vstup().enter();
        klikni(d, M::IDC_UKAZ);
        host.editor().setInput(nullptr);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.JeVEditoru());
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(viditelny, std::vector<bool>{false});
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// "Ne" to the question before an open gives the changes up: the read that empties the
// project asks nothing more. A cancelled file dialog keeps them.
TEST_F(MainDlg, AnOpenAfterNoAsksNothingMore)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    spustVC([&](M& d) {
        projekt().SetModified(ZMENA_STRUKTURA);
        prompter.answer(4, false, kOtazkaUlozit);
        prompter.cancelFile();
        klikni(d, M::IDC_OTEVRI);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");

        // Changed 3D terrains are given up with the rest.
        projekt().GetTereny3d().SetZmeneno(true);
        prompter.answer(4, false, kOtazkaUlozit);
        prompter.chooseFile(soubor);
        klikni(d, M::IDC_OTEVRI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace splašková\n    Stoka A\n    Stoka B\n");
        klikni(d, M::IDC_KONEC);
    });
    for (const auto& otazka : prompter.asked())
        EXPECT_EQ(otazka.text.find(L"Kritická chyba"), std::wstring::npos) << os::toUtf8(otazka.text);
}

// The check that VC runs first keeps the objects remembered from the last VC; in the
// existing-networks mode the selected existing network stays that mode's own.
TEST_F(MainDlg, TheIntegrityCheckKeepsTheRememberedObjects)
{
    CVyxSit* s = kanalizace();
    auto* plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
    projekt().PridejXSit(plyn);
    projekt().SetDialogObjekt(0, trasa(s, L"Stoka B"));
    projekt().SetDialogObjekt(1, plyn);
    projekt().ClearModified(0xFFFFFFFF);
    projekt().SetKontrolaIntegrity(1);
    dialogy[VxcDlgRegenerace::IDD] = [](ui::Dialog& r) {
        QTest::mouseClick(r.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        EXPECT_EQ(d.Vyber().m_pAktualni[0], trasa(s, L"Stoka B"));
        EXPECT_EQ(d.Vyber().m_pAktualni[1], plyn);
        EXPECT_NE(polozkaStromu(d, trasa(s, L"Stoka B")), 0u);

        // The existing networks' tree: its network selected, then the data regenerated.
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(7).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        klikniVeStromu(d, plyn);
        klikni(d, M::IDC_REGENERUJ);
        EXPECT_EQ(d.Vyber().m_pAktualni[1], plyn);
        EXPECT_EQ(d.Vyber().m_pAktualni[0], trasa(s, L"Stoka B"));
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
        QCoreApplication::processEvents();
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// A name longer than the tree shows: Enter in the editor without typing keeps it whole;
// a typed name still renames.
TEST_F(MainDlg, AnUntouchedEditOfALongNameKeepsTheName)
{
    kanalizace();
    const std::wstring dlouhy = L"Síť " + std::wstring(300, L'x');
    auto* dlouha = new CVyxSit(&projekt(), dlouhy, SIT_VODA, 0, L"V");
    projekt().PridejSit(dlouha);
    projekt().ClearModified(0xFFFFFFFF);
    auto editor = [](M& d) -> QLineEdit* {
        const unsigned p = d.StromCtrl().GetSelectedItem();
        treelist::Rect r;
        r.left = static_cast<int>(p);
        if (!d.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r))
            return nullptr;
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 4, (r.top + r.bottom) / 2), 800);
        return qobject_cast<QLineEdit*>(d.Strom()->Editor());
    };
    spustVC([&](M& d) {
        klikniVeStromu(d, dlouha);
        QLineEdit* e = editor(d);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->text().endsWith(QStringLiteral("...")));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dlouha->GetNazev(), dlouhy);
        EXPECT_FALSE(projekt().IsModified());

        klikniVeStromu(d, dlouha);
        e = editor(d);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("Vodovod Dolní"));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dlouha->GetNazev(), L"Vodovod Dolní");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
}

// A new network is modelled on a selected network or route, not on a connection's network;
// a new route takes the SO text of a selected route, and with a connection selected the
// network's SO text for routes.
TEST_F(MainDlg, ANewNetworkOrRouteTakesNothingOfASelectedConnection)
{
    auto* voda = new CVyxSit(&projekt(), L"Vodovod", SIT_VODA, 0, L"V");
    projekt().PridejSit(voda);
    voda->SetSOTras(L"SO 301");
    auto* rad = new CVyxTrasa(voda, L"Řad V1", L"V");
    voda->PridejTrasu(rad);
    rad->PridejLom({0, 0});
    rad->PridejLom({40, 0});
    rad->PrepocitejStaniceni();
    rad->SetSO(L"SO 302");
    auto* pripojka = new CVyxPripojka(voda, L"Přípojka 1", L"p");
    voda->PridejTrasu(pripojka);
    rad->PrvniLomBod()->PridejPripojku(pripojka);
    pripojka->PridejLom({0, 0});
    pripojka->PridejLom({0, 10});
    pripojka->PrepocitejStaniceni();
    pripojka->SetSO(L"SO 399");
    projekt().ClearModified(0xFFFFFFFF);

    std::vector<CVyxSit*> vzory;
    dialogy[CVxcDlgNovaSit::IDD] = [&](ui::Dialog& d) {
        vzory.push_back(static_cast<CVxcDlgNovaSit&>(d).m_pSit);
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    std::vector<std::wstring> so;
    dialogy[CVxcDlgNovaTrasa::IDD] = [&](ui::Dialog& d) {
        so.push_back(d.control<QLineEdit>(CVxcDlgNovaTrasa::IDC_SO)->text().toStdWString());
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    spustVC([&](M& d) {
        // Each closed dialog leaves the main dialog to be activated again, as a click does.
        auto vyber = [&](CVyxObj* o) {
            QApplication::setActiveWindow(&d);
            klikniVeStromu(d, o);
            ASSERT_EQ(d.Vyber().Aktualni(), o);
        };
        for (CVyxObj* o : std::initializer_list<CVyxObj*>{pripojka, rad}) {
            vyber(o);
            klikni(d, M::IDC_NOVA_SIT);
            vyber(o);
            klikni(d, M::IDC_NOVA_TRASA);
        }
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(vzory, (std::vector<CVyxSit*>{nullptr, voda}));
    EXPECT_EQ(so, (std::vector<std::wstring>{L"SO 301", L"SO 302"}));
}

// "Sloučit" of a damaged file says so and leaves the project's own file as the place its
// saves go: the project is not the damaged file's, so its save is neither refused nor asked
// about as a partial read, and the autosave goes on. What the merge read is offered for
// saving with the project.
TEST_F(MainDlg, AFailedMergeLeavesTheProjectSavedAsBefore)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const std::string cely = vxtest::readFile(soubor);
    const fs::path poskozeny = os::joinPath(slozka, L"Poškozený.vxc");
    vxtest::writeFile(poskozeny, cely.substr(0, cely.size() * 2 / 3));
    g_pSettings->Glob_prepinace |= PREP_AUTOMATICKE_UKLADANI;
    g_pSettings->CasUkladani = 1;
    spustVC([&](M& d) {
        prompter.chooseFile(poskozeny);
        prompter.answer(ui::IdOk, false, L"Nelze číst ze souboru");
        klikni(d, M::IDC_SLUC);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_FALSE(projekt().IsUkladaniPozastaveno());
        EXPECT_EQ(d.TextPanelu(2), projekt().MaNeulozeneZmeny() ? L"Neuloženo" : L"Uloženo");
        EXPECT_TRUE(d.JeCasovacUkladani());
        // A change of the user's own, then the save asks nothing about a partial read.
        projekt().SetModified(ZMENA_STRUKTURA);
        const std::size_t otazek = prompter.asked().size();
        klikni(d, M::IDC_ULOZ);
        EXPECT_EQ(prompter.asked().size(), otazek);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    g_pSettings->Glob_prepinace &= ~PREP_AUTOMATICKE_UKLADANI;
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// The project name emptied (or left blank) in its edit keeps the project's name, and the
// edit shows that name again when it is left: the name it shows is the name the next save
// writes under. Nothing is marked.
TEST_F(MainDlg, AnEmptiedProjectNameShowsTheKeptNameAgain)
{
    kanalizace();
    ASSERT_TRUE(projekt().SaveToFile(false));
    const std::wstring nazev = projekt().GetNazev();
    spustVC([&](M& d) {
        auto* e = d.control<QLineEdit>(M::IDC_NAZEV_PROJEKTU);
        ASSERT_NE(e, nullptr);
        for (const QString& text : {QString(), QStringLiteral("   ")}) {
            SCOPED_TRACE(text.size());
            QTest::mouseClick(e, Qt::LeftButton);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            vxtest::typeText(e, text);
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus());
            EXPECT_EQ(projekt().GetNazev(), nazev);
            EXPECT_EQ(e->text().toStdWString(), nazev);
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        }
        klikni(d, M::IDC_KONEC);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Two routes selected, the current one above the other in the tree, then the tree filled
// again (a filter switched off and on, a join given up): the caret stayed on the last route
// marked selected, so the keys and the tree's own commands acted on the other route while
// the pages showed the current one.
TEST_F(MainDlg, AFilledTreeKeepsTheCaretOnTheCurrentOfSeveralSelected)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        CVyxTrasa* b = trasa(s, L"Stoka B");
        ASSERT_LT(polozkaStromu(d, a), polozkaStromu(d, b)) << "the fixture's order";
        klikniVeStromu(d, b);
        klikniVeStromu(d, a, Qt::ControlModifier);
        ASSERT_EQ(d.Vyber().Aktualni(), a);
        ASSERT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        for (int i = 0; i < 2; ++i)
            klikni(d, M::IDC_PRIPOJKY);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Vyber().m_Vybrane, (std::unordered_set<CVyxObj*>{a, b}));
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b}));
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        klikni(d, M::IDC_KONEC);
    });
}

// A click on the last of three routes, then a Shift+click on the first: the range's rows
// were each made current as they were marked, so the status pane and the pages showed
// another route than the caret, on which the tree's commands act; "Spojit dvě trasy" given
// up with Esc filled the tree again with its caret moved there.
TEST_F(MainDlg, AShiftClickMakesTheClickedRouteCurrentAndAJoinGivenUpKeepsIt)
{
    CVyxSit* s = kanalizace();
    auto* c = new CVyxTrasa(s, L"Stoka C", L"Š");
    s->PridejTrasu(c);
    c->PridejLom({40, 30});
    c->PridejLom({70, 30});
    c->PrepocitejStaniceni();
    projekt().ClearModified(0xFFFFFFFF);
    int otevreno = 0;
    dialogy[CVxcDlgVyberTrasu::IDD] = [&otevreno](ui::Dialog& v) {
        ++otevreno;
        auto& vyber = static_cast<CVxcDlgVyberTrasu&>(v);
        ASSERT_EQ(QApplication::focusWidget(), vyber.Seznam());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        CVyxTrasa* b = trasa(s, L"Stoka B");
        ASSERT_LT(polozkaStromu(d, a), polozkaStromu(d, b)) << "the fixture's order";
        ASSERT_LT(polozkaStromu(d, b), polozkaStromu(d, c)) << "the fixture's order";
        const std::unordered_set<CVyxObj*> vsechny{a, b, c};
        klikniVeStromu(d, c);
        klikniVeStromu(d, a, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Vyber().m_Vybrane, vsechny);
        EXPECT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b, c}));
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_EQ(d.TextPanelu(0), L"Stoka A");

        klikni(d, M::IDC_SPOJ);
        QCoreApplication::processEvents();
        EXPECT_EQ(otevreno, 1);
        EXPECT_EQ(a->GetLomy().size(), 2u);
        EXPECT_EQ(d.Vyber().m_Vybrane, vsechny);
        EXPECT_EQ(vybranePolozky(d), (std::vector<CVyxObj*>{a, b, c}));
        EXPECT_EQ(d.StromCtrl().GetSelectedItem(), polozkaStromu(d, a));
        EXPECT_EQ(d.Vyber().Aktualni(), a);
        EXPECT_FALSE(projekt().IsModified());
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Insert is the tree's key for a new route (a new network on the root), with Ctrl too;
// Shift+Insert is the tree's paste. The paste starts the name's editor with the
// clipboard's text, and the user decides there (Esc keeps the name); no new-route dialog
// opens over it and takes the editor's focus, which ended the edit by renaming the route to
// the clipboard's text.
TEST_F(MainDlg, ShiftInsertPastesIntoTheNameAndOpensNoNewRoute)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    int otevreno = 0;
    dialogy[CVxcDlgNovaTrasa::IDD] = [&otevreno](ui::Dialog& d) {
        ++otevreno;
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    const struct {
        Qt::KeyboardModifiers klavesy;
        int dialogu;
    } pripady[] = {{Qt::ShiftModifier, 0}, {Qt::ControlModifier, 1}, {Qt::NoModifier, 1}};
    spustVC([&](M& d) {
        for (const auto& p : pripady) {
            SCOPED_TRACE(int(p.klavesy));
            QApplication::clipboard()->setText(QStringLiteral("Schránka"));
            otevreno = 0;
            d.activateWindow();
            klikniVeStromu(d, trasa(s, L"Stoka A"));
            QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Insert, p.klavesy);
            QCoreApplication::processEvents();
            EXPECT_EQ(otevreno, p.dialogu);
            if (QWidget* editor = d.Strom()->Editor(); editor && editor->isVisible())
                QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_NE(trasa(s, L"Stoka A"), nullptr);
            EXPECT_EQ(trasa(s, L"Schránka"), nullptr);
            EXPECT_FALSE(projekt().IsModified());
        }
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// A name typed in the tree's editor and left by a click on another item is the edited
// item's: the route clicked keeps its name and becomes the selection. A taken name so
// left says why and renames nothing.
TEST_F(MainDlg, ANameLeftByAClickOnAnotherItemRenamesTheEditedItem)
{
    CVyxSit* s = kanalizace();
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](M& d) {
        CVyxTrasa* a = trasa(s, L"Stoka A");
        CVyxTrasa* b = trasa(s, L"Stoka B");
        klikniVeStromu(d, a);
        ASSERT_NE(prepisNazevVybrane(d, QStringLiteral("Stoka Horní")), nullptr);
        klikniVeStromu(d, b);
        EXPECT_EQ(a->GetNazev(), L"Stoka Horní");
        EXPECT_EQ(b->GetNazev(), L"Stoka B");
        EXPECT_EQ(d.Vyber().Aktualni(), b);

        ASSERT_NE(prepisNazevVybrane(d, QStringLiteral("Stoka Horní")), nullptr);
        prompter.answer(ui::IdOk, false, L"Název musí být unikátní v rámci jedná sítě - tento již existuje !!");
        klikniVeStromu(d, a);
        EXPECT_EQ(a->GetNazev(), L"Stoka Horní");
        EXPECT_EQ(b->GetNazev(), L"Stoka B");
        prompter.answer(4, false, kOtazkaUlozit);
        klikni(d, M::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}
