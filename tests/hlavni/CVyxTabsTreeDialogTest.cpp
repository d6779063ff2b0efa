// The tree-page bases over a project built in code: filling from the main dialog's
// selection and from a page's own request, the kinds of change a page ignores, column
// widths, expanding, the multi-selection guard, the roots dropped when the project goes,
// long names, and terrain heights and levels from texts picked in the drawing.
#include "StrankyFixture.h"

#include "_Dialogs/StrankyObecne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"

#include "ui/Keyboard.h"

using namespace hlavnitest;
using namespace treelist;

namespace {

// A tree page of four columns whose rows show their objects' names.
class ZkusebniStranka : public CVyxTabsTreeMultiDialog {
public:
    ZkusebniStranka() : CVyxTabsTreeMultiDialog(999, L"Zkouška") {}

    LResult OnNotifyStromu(NmHdr& hlavicka) override
    {
        if (hlavicka.code == TVN_GETDISPINFOW) {
            auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
            const auto* o = reinterpret_cast<const CVyxObj*>(info.item.lParam);
            if (o && (info.item.mask & TVIF_TEXT))
                KopirujDoBunky(info.item.pszText, info.item.cchTextMax,
                               info.item.cChildren <= 0 ? std::wstring(o->GetName()) : std::wstring());
            return 0;
        }
        return CVyxTabsTreeMultiDialog::OnNotifyStromu(hlavicka);
    }

protected:
    bool initDialog() override
    {
        CVyxTabsTreeMultiDialog::initDialog();
        for (int i = 1; i < 4; ++i)
            StromCtrl().InsertColumn(i, L"Sloupec", LVCFMT_LEFT, 60);
        return true;
    }
};

class TabsTreeDialogTest : public StrankyTest {
protected:
    TabsTreeDialogTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{0, 0}, {30, 0}, {30, 40}});
        b = trasa(kan, L"Stoka B", {{100, 0}, {130, 0}});
        prazdna = trasa(kan, L"Stoka C", {});
        stranka.resize(500, 400);
        stranka.ensureInitialized();
        stranka.show();
        QCoreApplication::processEvents();
    }

    // Without a main dialog nobody clears the markers the picks leave in the drawing.
    ~TabsTreeDialogTest() override { SmazDocasnouGrafiku(true, true); }

    // The main dialog's report of its selection (request 2).
    void vyber(std::initializer_list<CVyxObj*> objekty, CVyxBaseCont* aktualni = nullptr, int sloupec = 0)
    {
        vyberHlavniho.m_Vybrane = objekty;
        STabVyber zaznam{&vyberHlavniho, aktualni, sloupec};
        ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
    }
    // The page's own rebuild around an object (request 4).
    void obnov(CVyxObj* objekt, int sloupec = 0)
    {
        STabObjekt zaznam{objekt, 0x14, nullptr, sloupec};
        ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
    }
    bool vybrany(const CVyxObj* o)
    {
        const unsigned p = stranka.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
        return p != 0 && (stranka.StromCtrl().GetItemState(p, TVIS_SELECTED) & TVIS_SELECTED);
    }

    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
    CVyxTrasa* prazdna = nullptr;
    CVxcVyberObjektu vyberHlavniho;
    ZkusebniStranka stranka;
};

} // namespace

TEST_F(TabsTreeDialogTest, FillsFromTheSelectionAndIgnoresOtherKinds)
{
    vyber({kan}, kan);
    const std::wstring plny = obrys(stranka);
    EXPECT_EQ(plny, L"Kanalizace + *\n"
                    L"  Stoka A +\n    Š0\n    Š1\n    Š2\n"
                    L"  Stoka B +\n    Š0\n    Š1\n"
                    L"  Stoka C\n");
    // An empty route has its row only, never expanded.
    const unsigned radekC = stranka.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(prazdna));
    EXPECT_EQ(stranka.StromCtrl().GetChildItem(radekC), 0u);

    const unsigned koren = stranka.StromCtrl().GetRootItem();
    for (int druh : {POZADAVEK_FILTR, POZADAVEK_OBNOV_STROM, POZADAVEK_VYBER_OBJEKT, POZADAVEK_REZIM_STROMU,
                     POZADAVEK_MATERIALY, POZADAVEK_PREKRESLI}) {
        EXPECT_EQ(ui::send(&stranka, WWVC_FROM_TAB, 0, druh), 0);
        EXPECT_EQ(obrys(stranka), plny) << druh;
        EXPECT_EQ(stranka.StromCtrl().GetRootItem(), koren) << "rows kept for kind " << druh;
    }

    // Kinds 3, 6 and any other rebuild from the page's own set in column 0: their first
    // parameter is no selection record (6 brings a window).
    obnov(lom(a, 1), 2);
    const std::wstring poObnove = obrys(stranka);
    for (int druh : {int(POZADAVEK_ZMENA_VYBERU), int(POZADAVEK_NOVA_STRANKA), 42}) {
        stranka.StromCtrl().SendMessage(TLM_SELECTCELL, 2, stranka.StromCtrl().GetSelectedItem());
        EXPECT_EQ(ui::send(&stranka, WWVC_FROM_TAB, ui::handleOf(&stranka), druh), 0);
        EXPECT_EQ(obrys(stranka), poObnove) << druh;
        EXPECT_EQ(stranka.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN), 0u) << druh;
        EXPECT_EQ(projekt().GetVybranyObjekt(), lom(a, 1)) << druh;
    }

    // The page's own rebuild selects the point it names and opens the rows above it.
    a->SetRozbaleny(false);
    obnov(lom(b, 1));
    EXPECT_TRUE(vybrany(lom(b, 1)));
    EXPECT_EQ(projekt().GetVybranyObjekt(), lom(b, 1));
    // The object named as the record's container (as the casings page sends it) likewise.
    STabObjekt kontejner{nullptr, 0x14, a, 1};
    ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&kontejner), POZADAVEK_OBNOV_STRANKU);
    EXPECT_TRUE(vybrany(a));
    EXPECT_FALSE(vybrany(lom(b, 1)));
    EXPECT_EQ(projekt().GetVybranyObjekt(), a);
    EXPECT_EQ(stranka.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN), 1u);
    obnov(lom(b, 1));

    // Routes as roots: the first point row is selected when nothing is current.
    projekt().SetVybranyObjekt(nullptr);
    vyber({a});
    EXPECT_EQ(obrys(stranka), L"Stoka A +\n  Š0 *\n  Š1\n  Š2\n");

    // An empty selection leaves an empty tree.
    vyber({});
    EXPECT_EQ(stranka.StromCtrl().GetRootItem(), 0u);
}

TEST_F(TabsTreeDialogTest, ColumnWidthsAndTheSelectedColumn)
{
    vyber({kan}, kan);
    // Four columns: three widths are enough, the last takes the rest.
    stranka.ApplyColumnWidths({80, 40, 30});
    SirkySloupcu sirky;
    ASSERT_EQ(stranka.GetColumnWidths(sirky), 4);
    EXPECT_EQ(sirky[0], 80);
    EXPECT_EQ(sirky[1], 40);
    EXPECT_EQ(sirky[2], 30);
    EXPECT_GT(sirky[3], 0);
    try {
        stranka.ApplyColumnWidths({80, 40});
        ADD_FAILURE() << "two widths short";
    } catch (const CVyxException& e) {
        EXPECT_EQ(os::fromUtf8(e.what()).rfind(L"Nesoulad v datech nastavení dialogu (šířky sloupců), pro dialog", 0), 0u);
    }
    // A column index equal to the column count becomes column 0; a valid one is kept.
    obnov(lom(a, 1), 2);
    EXPECT_EQ(stranka.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN), 2u);
    obnov(lom(a, 1), 4);
    EXPECT_EQ(stranka.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN), 0u);
}

TEST_F(TabsTreeDialogTest, ExpandAndCollapseAllKeepTheStateInTheModel)
{
    vyber({kan}, kan);
    // Nothing selected: nothing happens.
    CTreeListCtrl::SetAllItemsState zrus(const_cast<CTreeListCtrl*>(&stranka.StromCtrl()), 0, TVIS_SELECTED);
    stranka.StromCtrl().ForEachItem(zrus);
    ui::send(stranka.Strom(), TVM_SELECTITEM, TVGN_CARET, 0);
    ASSERT_EQ(stranka.StromCtrl().GetSelectedItem(), 0u);
    stranka.OnPrikaz(CVyxTabsTreeDialog::ID_SBALIT_VSE);
    EXPECT_TRUE(a->IsRozbaleny());
    EXPECT_TRUE(kan->IsRozbaleny());
    // From route A: A and the later routes collapse, the network above stays open.
    klikniNaRadek(stranka, a);
    stranka.OnPrikaz(CVyxTabsTreeDialog::ID_SBALIT_VSE);
    EXPECT_FALSE(a->IsRozbaleny());
    EXPECT_FALSE(b->IsRozbaleny());
    EXPECT_TRUE(kan->IsRozbaleny());
    vyber({kan}, kan);
    EXPECT_EQ(obrys(stranka), L"Kanalizace + *\n  Stoka A\n    Š0\n    Š1\n    Š2\n  Stoka B\n    Š0\n    Š1\n  Stoka C\n");
    klikniNaRadek(stranka, kan);
    stranka.OnPrikaz(CVyxTabsTreeDialog::ID_ROZBALIT_VSE);
    EXPECT_TRUE(a->IsRozbaleny());
    EXPECT_TRUE(b->IsRozbaleny());
}

TEST_F(TabsTreeDialogTest, MultipleSelectionStaysInOneRouteOrNetwork)
{
    CVyxSit* voda = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* v1 = trasa(voda, L"Řad V1", {{0, 50}, {20, 50}});
    struct Pripad {
        const char* co;
        std::initializer_list<CVyxObj*> koreny;
        CVyxObj* prvni;
        CVyxObj* pridany;
        bool prijat;
    } pripady[] = {
        {"points of one route", {kan}, lom(a, 0), lom(a, 2), true},
        {"a point of another route", {kan}, lom(a, 0), lom(b, 1), false},
        {"routes of one network", {kan}, a, b, true},
        {"a route of another network", {a, v1}, a, v1, false},
        {"anything to a network", {kan}, kan, a, false},
    };
    for (const Pripad& p : pripady) {
        vyber(p.koreny, nullptr);
        klikniNaRadek(stranka, p.prvni);
        ASSERT_TRUE(vybrany(p.prvni)) << p.co;
        klikniNaRadek(stranka, p.pridany, Qt::ControlModifier);
        EXPECT_EQ(vybrany(p.pridany), p.prijat) << p.co;
        EXPECT_TRUE(vybrany(p.prvni)) << p.co;
    }
}

TEST_F(TabsTreeDialogTest, ProjectResetDropsTheRoots)
{
    vyber({kan}, kan);
    ASSERT_FALSE(stranka.Objekty().empty());
    ui::send(&stranka, WWVC_PROJECT_RESET);
    EXPECT_TRUE(stranka.Objekty().empty());
    EXPECT_EQ(stranka.StromCtrl().GetRootItem(), 0u);
    // A rebuild after the reset shows nothing of the old project.
    obnov(nullptr);
    EXPECT_EQ(stranka.StromCtrl().GetRootItem(), 0u);
}

// The container of a row: a network or route itself, a point's route. No row, or a row
// without its object, is refused with the message; nothing selected gives none.
TEST_F(TabsTreeDialogTest, TheContainerOfARow)
{
    vyber({kan}, kan);
    const CTreeListCtrl& c = stranka.StromCtrl();
    auto radek = [&](const CVyxObj* o) { return c.FindItemByParam(reinterpret_cast<LParam>(o)); };
    EXPECT_EQ(stranka.GetItemContainer(radek(kan)), kan);
    EXPECT_EQ(stranka.GetItemContainer(radek(a)), a);
    EXPECT_EQ(stranka.GetItemContainer(radek(lom(b, 1))), b);
    EXPECT_EQ(stranka.GetSelectedContainer(), kan);
    const std::string chyba = "Nenalezena přidružená data k položce ve stromu sítí, tras a bodů";
    EXPECT_EQ(frametest::messageOf([&] { stranka.GetItemContainer(0); }), chyba);
    const unsigned prazdny = c.InsertItem(L"bez dat");
    ASSERT_NE(prazdny, 0u);
    EXPECT_EQ(frametest::messageOf([&] { stranka.GetItemContainer(prazdny); }), chyba);
    vyber({});
    EXPECT_EQ(stranka.GetSelectedContainer(), nullptr);
}

// The base's failure paths: a rebuild before the tree-list exists, the object of no row or
// of a row without one, a height picked for a row that is no point, a row without object
// added to the selection.
TEST_F(TabsTreeDialogTest, FailurePathsSayWhatWentWrong)
{
    {
        ZkusebniStranka nova;
        vyberHlavniho.m_Vybrane = {kan};
        STabVyber zaznam{&vyberHlavniho, kan, 0};
        prompter.answer(ui::IdOk, false, L"Není vytvořen TreeList");
        EXPECT_EQ(ui::send(&nova, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER), 0);
        EXPECT_EQ(prompter.asked().back().title, L"Program vyvolal výjimku");
    }
    vyber({kan}, kan);
    const CTreeListCtrl& c = stranka.StromCtrl();
    CVyxObj* objekt = nullptr;
    EXPECT_EQ(frametest::messageOf([&] { stranka.GetItemObject(0, objekt); }),
              "Požadavek na data při nevybrané položce");
    const unsigned prazdny = c.InsertItem(L"bez dat");
    ASSERT_NE(prazdny, 0u);
    EXPECT_EQ(frametest::messageOf([&] { stranka.GetItemObject(prazdny, objekt); }), "Data (CVyxBod) jsou NULL!!");
    EXPECT_EQ(frametest::messageOf([&] { stranka.FindFirstPointItem(prazdny); }), "Data (CVyxBod) jsou NULL!!");
    {
        ui::HeldModifiers ctrl(Qt::ControlModifier);
        NmTreeView z;
        z.hdr.code = TVN_SELCHANGINGW;
        z.hdr.idFrom = CVyxTabsTreeDialog::IDC_STROM;
        z.itemNew.hItem = prazdny;
        EXPECT_EQ(frametest::messageOf([&] { stranka.OnNotifyStromu(z.hdr); }), "pItem hlavního stromu nemá správná data");
    }

    // A route row: the terrain pick says so and changes nothing, the level pick says nothing.
    klikniNaRadek(stranka, a);
    prompter.answer(ui::IdOk, false, L"Chyba - Item není typu CVyxBod");
    EXPECT_FALSE(stranka.SetTerrainFromDrawing(0));
    EXPECT_EQ(prompter.asked().back().title, L"Zadadazu Rezarer - chyba");
    EXPECT_FALSE(stranka.SetLevelFromDrawing(false));
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(TabsTreeDialogTest, LongNamesAreCutForDisplayOnly)
{
    const std::wstring dlouhy(300, L'Ř');
    CVyxTrasa* t = trasa(kan, dlouhy, {{0, 200}, {10, 200}});
    vyber({t});
    const unsigned p = stranka.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(t));
    const std::wstring zobrazeny = textBunky(stranka, p, 0);
    EXPECT_EQ(zobrazeny, std::wstring(252, L'Ř') + L"...");
    EXPECT_EQ(std::wstring(t->GetName()), dlouhy);
}

TEST_F(TabsTreeDialogTest, TerrainHeightFromAPickedTextWithTheAddend)
{
    struct Pripad {
        bool pricitat;
        const wchar_t* text;
        double vyska;
    } pripady[] = {
        {true, L"45.2", 245.2},
        {false, L"45.2", 45.2},
        {true, L"245.2", 245.2},
        {false, L"245.2", 245.2},
    };
    vyber({a});
    for (const Pripad& p : pripady) {
        projekt().SetPricitani(p.pricitat, 200);
        klikniNaRadek(stranka, lom(a, 1));
        vstup().pick(text(p.text, 31, 1));
        bool zmena = false;
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            zmena = stranka.SetTerrainFromDrawing(0);
        }
        EXPECT_TRUE(zmena) << os::toUtf8(p.text);
        EXPECT_NEAR(lom(a, 1)->GetVyskaTerenu(0), p.vyska, 1e-9) << os::toUtf8(p.text);
        EXPECT_TRUE(vstup().empty());
        lom(a, 1)->NastavTeren(0, NEZADANO, 0);
    }
}

// Two picked texts at one place with different heights give no height: the point's own
// height stays, with and without the addend, nothing is reported as a change, and the
// command line says why.
TEST_F(TabsTreeDialogTest, TwoTextsAtOnePlaceChangeNothing)
{
    vyber({a});
    for (const bool pricitat : {true, false}) {
        SCOPED_TRACE(pricitat);
        projekt().SetPricitani(pricitat, 200);
        klikniNaRadek(stranka, lom(a, 1));
        lom(a, 1)->NastavTeren(0, 250.0, TER_UZIVATEL);
        projekt().ClearModified(0xFFFFFFFF);
        host.commandLine().takeNew();
        vstup().pick(text(L"250.00", 31, 1));
        vstup().enter();
        vstup().pick(text(L"253.00", 31, 1));
        vstup().enter();
        EXPECT_FALSE(stranka.SetTerrainFromDrawing(0));
        EXPECT_EQ(lom(a, 1)->GetVyskaTerenu(0), 250.0);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_NE(host.commandLine().takeNew().find(L"Nelze iterpolovat z identických bodů!!"), std::wstring::npos);
        EXPECT_TRUE(vstup().empty());
    }
}

TEST_F(TabsTreeDialogTest, LevelFromAPickedText)
{
    vyber({a});
    klikniNaRadek(stranka, lom(a, 1));
    vstup().pick(text(L"231.45", 31, 1));
    EXPECT_TRUE(stranka.SetLevelFromDrawing(false));
    EXPECT_EQ(TextNivelety(*lom(a, 1), false), L"231.45");
    EXPECT_TRUE(projekt().IsModified());
    // The level's own text changes nothing.
    vstup().pick(text(L"231.45", 32, 1));
    EXPECT_FALSE(stranka.SetLevelFromDrawing(false));
}
