// The cells of the tree pages as a person leaves them: an edit opened and left without a
// change (Enter, a click on another row) changes and marks nothing, so closing the main
// dialog asks nothing; a value typed and not confirmed counts when the dialog is closed
// with Ctrl+Enter in the cell or with its close box, before the question about saving.
#include "StrankyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"

#include "os/Text.h"
#include "ui/Keyboard.h"


#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <iterator>
#include <tuple>
#include <string>
#include <vector>

using namespace hlavnitest;
using namespace treelist;

namespace {

constexpr int STRANKA_TRAS = 0;
constexpr int STRANKA_TERENU = 1;
constexpr int STRANKA_NIVELETY = 2;
constexpr int STRANKA_PRIPOJEK = 4;
constexpr int STRANKA_KRIZENI = 6;
constexpr int STRANKA_STAVAJICICH = 7;


// An editable cell: the page, the row's point, the column; a text to type and what the
// point's state then holds.
struct Bunka {
    int stranka;
    const char* nazev;
    int bod;  // 0..2: the route's break points; 3, 4: the connection's last and first point
    int sloupec;
    const char* text;
    const wchar_t* potom;
};
const Bunka kBunky[] = {
    {STRANKA_TRAS, "trasy_jmeno", 1, 0, "X7", L"X7 #"},
    {STRANKA_TRAS, "trasy_popis", 1, 5, "obrubník", L"'obrubník'"},
    {STRANKA_TERENU, "tereny_PT_zadany", 0, CVxcDlgTer::SLOUPEC_VRSTVY, "255.5", L"t0 255.500000/4"},
    {STRANKA_TERENU, "tereny_UT_interpolovany", 1, CVxcDlgTer::SLOUPEC_VRSTVY + 1, "255.5", L"t1 255.500000/4"},
    {STRANKA_TERENU, "tereny_popis", 1, CVxcDlgTer::SLOUPEC_POPIS, "obrubník", L"'obrubník'"},
    {STRANKA_NIVELETY, "niveleta_PT", 0, 2, "255.5", L"t0 255.500000/4"},
    {STRANKA_NIVELETY, "niveleta_UT_interpolovany", 1, 3, "255.5", L"t1 255.500000/4"},
    {STRANKA_NIVELETY, "niveleta_NIV", 1, 4, "249.5", L"niv 249.500000"},
    {STRANKA_NIVELETY, "niveleta_spadiste", 1, 5, "250.1", L"sp 250.100000"},
    {STRANKA_NIVELETY, "niveleta_popis", 1, 8, "obrubník", L"'obrubník'"},
    {STRANKA_PRIPOJEK, "pripojky_PT_prazdny", 3, 2, "253.5", L"t0 253.500000/4"},
    {STRANKA_PRIPOJEK, "pripojky_UT", 3, 3, "253.5", L"t1 253.500000/4"},
    {STRANKA_PRIPOJEK, "pripojky_UT_interpolovany", 4, 3, "253.5", L"t1 253.500000/4"},
    {STRANKA_PRIPOJEK, "pripojky_NIV", 3, 4, "250.5", L"niv 250.500000"},
    {STRANKA_PRIPOJEK, "pripojky_popis", 3, 6, "obrubník", L"'obrubník'"},
    {STRANKA_KRIZENI, "krizeni_NIV", 1, CVxcDlgXis::SL_NIVELETA, "249.5", L"niv 249.500000"},
};

class StrankyBunekTest : public StrankyTest {
protected:
    StrankyBunekTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{0, 0}, {40, 0}, {80, 0}});
        // Heights and levels with more decimals than the cells show; the middle point's
        // terrain is interpolated.
        const double niv[] = {250.004, 249.806, 249.607};
        int i = 0;
        for (CVyxLomBod* l : a->GetLomy()) {
            l->NastavUlozeneVysky(niv[i], NEZADANO);
            for (int vrstva = 0; vrstva < 2; ++vrstva)
                l->NastavTeren(vrstva, niv[i] + 2.503 + vrstva * 0.2, i == 1 ? TER_INTERPOLACE : TER_UZIVATEL);
            ++i;
        }
        lom(a, 1)->NastavUlozeneVysky(249.806, 249.503);
        p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}});
        p->GetPosledniBod()->NastavUlozeneVysky(250.125, NEZADANO);
        p->GetPosledniBod()->NastavTeren(1, 252.437, TER_UZIVATEL);
        projekt().ClearModified(0xFFFFFFFF);
    }

    // What the cells stand for, every point of the route and the connection.
    std::wstring stav()
    {
        std::wstring s;
        for (CVyxTrasa* t : {static_cast<CVyxTrasa*>(a), static_cast<CVyxTrasa*>(p)})
            for (CVyxLomBod* l : t->GetLomy()) {
                wchar_t b[256];
                std::swprintf(b, 256, L"%ls #%d niv %.6f sp %.6f", l->GetName(), int(l->GetIndex()),
                              l->GetNiveleta(true), l->GetSpadiste(true));
                s += b;
                for (int vrstva = 0; vrstva < 2; ++vrstva) {
                    std::swprintf(b, 256, L" t%d %.6f/%d", vrstva, l->GetVyskaTerenu(vrstva),
                                  int(l->GetPriznakTerenu(vrstva)));
                    s += b;
                }
                s += L" '" + l->GetPopis() + L"'\n";
            }
        return s;
    }

    // The network clicked in the main tree, then the page's tab.
    CVyxTabsTreeDialog& otevri(CVxcDlgMain& d, int stranka)
    {
        CVyxTabCtrl* z = d.Zalozky();
        if (z->GetCurSel() != 0) {
            QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(0).center());
            QCoreApplication::processEvents();
        }
        klikniVeStromu(d, kan);
        if (stranka != 0) {
            QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(stranka).center());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(z->GetCurSel(), stranka);
        return *static_cast<CVyxTabsTreeDialog*>(z->GetPage(stranka));
    }
    // A click into the cell, then Enter: the cell's edit, nothing typed yet.
    static QLineEdit* otevriBunku(CVyxTabsTreeDialog& s, const CVyxObj* o, int sloupec)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned r = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
        EXPECT_NE(r, 0u);
        if (r == 0)
            return nullptr;
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(r));
        QCoreApplication::processEvents();
        Rect obdelnik;
        obdelnik.left = static_cast<int>(r);
        EXPECT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &obdelnik));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((obdelnik.left + obdelnik.right) / 2, (obdelnik.top + obdelnik.bottom) / 2));
        QCoreApplication::processEvents();
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        return e && e->isVisible() && e->hasFocus() ? e : nullptr;
    }

    // The cell's text replaced by typing, as a person does: all selected, deleted, typed.
    static void prepis(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
    }

    const CVyxObj* bod(int i)
    {
        if (i < 3)
            return lom(a, std::size_t(i));
        return i == 3 ? p->GetPosledniBod() : p->GetLomy().front();
    }
    // Another row of the page to click on: the route's on the connections page, which
    // lists no break points of a main route.
    const CVyxObj* jinyRadek(int stranka) { return stranka == STRANKA_PRIPOJEK ? static_cast<CVyxObj*>(a) : lom(a, 2); }

    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxPripojka* p = nullptr;
};

class CellsOfThePagesTest : public StrankyBunekTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// The plain edits of the pages, beside the cells: an existing network with a segment for
// the existing-networks page, the added constant switched on, a ±0.00 level with more
// decimals than its edit shows.
class PlainEditsTest : public StrankyBunekTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    PlainEditsTest()
    {
        plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        usek = new CVyxXUsek(plyn, cad::Point2d(0, 10), cad::Point2d(30, 10));
        plyn->VlozUsek(usek);
        usek->SetHloubka(1.2);
        projekt().SetPricitani(true, 100);
        projekt().SetVyskaZTI(251.125);
        projekt().ClearModified(0xFFFFFFFF);
    }
public:
    struct Edit {
        const char* nazev;
        int stranka;
        int id;
        const char* text;
    };
    static const Edit kEdity[5];

protected:
    // The page shown and what the edit stands for chosen: a pair of points on the grade-line
    // page, a segment on the existing-networks page.
    CVyxTabsDialog& otevriEdit(CVxcDlgMain& d, const Edit& e)
    {
        CVyxTabCtrl* z = d.Zalozky();
        if (e.stranka == STRANKA_STAVAJICICH) {
            QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(STRANKA_STAVAJICICH).center());
            QCoreApplication::processEvents();
            klikniVeStromu(d, plyn);
            auto& s = static_cast<CVxcDlgXisEx&>(*z->GetPage(STRANKA_STAVAJICICH));
            if (e.id == CVxcDlgXisEx::IDC_HLOUBKA_USEKU) {
                CVyxListCtrl* l = s.Useky();
                EXPECT_EQ(l->topLevelItemCount(), 1);
                if (l->topLevelItemCount() > 0)
                    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      l->visualItemRect(l->topLevelItem(0)).center());
            }
            return s;
        }
        CVyxTabsTreeDialog& s = otevri(d, e.stranka);
        if (e.stranka == STRANKA_NIVELETY)
            klikniNaRadek(s, lom(a, 0));
        return s;
    }
    // The model holds what was typed, or (nothing typed) what it held before.
    bool vModelu(const Edit& e, bool napsano)
    {
        switch (e.id) {
        case CVxcDlgNiv::IDC_NIVELETA1:
            return lom(a, 0)->GetNiveleta(true) == (napsano ? 250.5 : 250.004);
        case CVxcDlgTer::IDC_KONSTANTA:
            return projekt().GetPricitanaKonstanta() == (napsano ? 200 : 100) && projekt().GetPricitat();
        case CVxcDlgXisEx::IDC_NAZEV:
            return plyn->GetNazev() == (napsano ? L"Plynovod NTL" : L"Plynovod STL");
        case CVxcDlgXisEx::IDC_HLOUBKA_USEKU:
            return usek->GetHloubka() == (napsano ? 1.75 : 1.2);
        default:
            return projekt().GetVyskaZTI() == (napsano ? 251.35 : 251.125);
        }
    }

    CVyxXSit* plyn = nullptr;
    CVyxXUsek* usek = nullptr;
};
const PlainEditsTest::Edit PlainEditsTest::kEdity[5] = {
    {"niveleta_NIV_prvniho_bodu", STRANKA_NIVELETY, CVxcDlgNiv::IDC_NIVELETA1, "250.5"},
    {"tereny_pricitana_konstanta", STRANKA_TERENU, CVxcDlgTer::IDC_KONSTANTA, "200"},
    {"stavajici_nazev", STRANKA_STAVAJICICH, CVxcDlgXisEx::IDC_NAZEV, "Plynovod NTL"},
    {"stavajici_hloubka_useku", STRANKA_STAVAJICICH, CVxcDlgXisEx::IDC_HLOUBKA_USEKU, "1.75"},
    {"pripojky_ZTI", STRANKA_PRIPOJEK, CVxcDlgPrip::IDC_ZTI, "251.35"},
};

} // namespace

// An edit opened on a cell and left as it was, by Enter (the key's runs) or by a click on
// another row (the mouse's runs),
// changes nothing: the values keep every decimal and their origin, a point keeps its
// automatic number, and closing asks nothing (the prompter fails on any question).
TEST_P(CellsOfThePagesTest, AnEditLeftUnchangedChangesAndMarksNothing)
{
    const Bunka& b = kBunky[std::get<0>(GetParam())];
    const bool enterem = std::get<1>(GetParam());
    const std::wstring predtim = stav();
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, bod(b.bod), b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        if (enterem) {
            QTest::keyClick(e, Qt::Key_Return);
        } else {
            const unsigned jiny = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(jinyRadek(b.stranka)));
            Rect r;
            r.left = static_cast<int>(jiny);
            ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &r));
            QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(r.left + 3, (r.top + r.bottom) / 2));
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(e->isVisible()) << "the edit is still open";
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        d.close();
        QCoreApplication::processEvents();
        if (d.isVisible()) {
            projekt().ClearModified(0xFFFFFFFF);
            d.close();
        }
    });
    EXPECT_EQ(stav(), predtim);
}

// A text typed into the cell and not confirmed counts when the main dialog is closed with
// Ctrl+Enter in the cell (the mouse's runs: with its close box): the point takes it before the
// question about saving, "Ano" saves it, and the next close asks nothing.
TEST_P(CellsOfThePagesTest, ATextTypedAndNotConfirmedIsSavedWhenTheDialogIsClosed)
{
    const Bunka& b = kBunky[std::get<0>(GetParam())];
    const bool ctrlEnter = std::get<1>(GetParam());
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, bod(b.bod), b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        prepis(e, QString::fromUtf8(b.text));
        zavriSUlozenim(d, [&] {
            if (ctrlEnter)
                QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier);
            else
                d.close();
        });
    });
    EXPECT_NE(stav().find(b.potom), std::wstring::npos) << os::toUtf8(stav());
}

INSTANTIATE_TEST_SUITE_P(Bunky, CellsOfThePagesTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kBunky))), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(kBunky[std::get<0>(i.param)].nazev) +
                                    (std::get<1>(i.param) ? "_klavesou" : "_mysi");
                         });


// The plain edits of the pages: a value typed and not left counts when the dialog is closed
// with Ctrl+Enter in the edit or with the close box ("Ano" saves it); an edit clicked into
// and left as the page filled it (a click into the project tree) changes and marks
// nothing, so closing asks nothing.
TEST_P(PlainEditsTest, ClosingWithTheFocusInAnEdit)
{
    const Edit& e = kEdity[std::get<0>(GetParam())];
    enum { NIC_NENAPSANO, CTRL_ENTER, ZAVIRACI_TLACITKO };
    const int zpusob = std::get<1>(GetParam());
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsDialog& s = otevriEdit(d, e);
        auto* edit = s.control<QLineEdit>(e.id);
        ASSERT_TRUE(edit && edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        if (zpusob == NIC_NENAPSANO) {
            // Left for the project tree, then the dialog closed.
            QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, d.Strom()->Viewport()->height() - 5));
            QCoreApplication::processEvents();
            EXPECT_FALSE(edit->hasFocus());
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
            QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Return, Qt::ControlModifier);
            QCoreApplication::processEvents();
            EXPECT_FALSE(d.isVisible()) << "a question was asked";
            if (d.isVisible()) {
                projekt().ClearModified(0xFFFFFFFF);
                d.close();
            }
            return;
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        vxtest::typeText(edit, QString::fromUtf8(e.text));
        zavriSUlozenim(d, [&] {
            if (zpusob == CTRL_ENTER)
                QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
            else
                d.close();
        });
    });
    EXPECT_TRUE(vModelu(e, zpusob != NIC_NENAPSANO));
}

namespace {

std::string nazevEditu(const ::testing::TestParamInfo<std::tuple<int, int>>& i)
{
    static const char* const zpusoby[] = {"_nic_nenapsano", "_CtrlEnter", "_zaviraci_tlacitko"};
    return std::string(PlainEditsTest::kEdity[std::get<0>(i.param)].nazev) + zpusoby[std::get<1>(i.param)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Edity, PlainEditsTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(PlainEditsTest::kEdity))),
                                            ::testing::Range(0, 3)),
                         nazevEditu);

namespace {

// The cells whose terrain height is interpolated.
const char* const kInterpolovane[] = {"tereny_UT_interpolovany", "niveleta_UT_interpolovany",
                                      "pripojky_UT_interpolovany"};

const Bunka& bunkaJmenem(const char* nazev)
{
    for (const Bunka& b : kBunky)
        if (std::string(b.nazev) == nazev)
            return b;
    ADD_FAILURE() << "no cell " << nazev;
    return kBunky[0];
}

class RetypedHeightTest : public StrankyBunekTest, public ::testing::WithParamInterface<int> {};

} // namespace

// The height an interpolated cell shows, typed again, becomes the user's own on every page
// that lists it, and is a change to save: the status reads "Neuloženo", closing asks, and
// "Ano" saves it.
TEST_P(RetypedHeightTest, TheShownHeightTypedAgainIsOfferedForSaving)
{
    const Bunka& b = bunkaJmenem(kInterpolovane[GetParam()]);
    const auto* objekt = dynamic_cast<const CVyxBod*>(bod(b.bod));
    ASSERT_NE(objekt, nullptr);
    ASSERT_EQ(objekt->GetPriznakTerenu(1), TER_INTERPOLACE);
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, objekt, b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        const QString ukazana = e->text();
        ASSERT_EQ(ukazana, QStringLiteral("252.51"));
        prepis(e, ukazana);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(objekt->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        zavriSUlozenim(d, [&] { d.close(); });
    });
    EXPECT_EQ(objekt->GetPriznakTerenu(1), TER_UZIVATEL);
}

INSTANTIATE_TEST_SUITE_P(Interpolovane, RetypedHeightTest, ::testing::Range(0, int(std::size(kInterpolovane))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kInterpolovane[i.param]); });

namespace {

class CommittedByAClickTest : public StrankyBunekTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    // The lines of stav(), one a point, in its order.
    std::vector<std::wstring> radky()
    {
        std::vector<std::wstring> r;
        const std::wstring s = stav();
        for (std::size_t od = 0, konec; (konec = s.find(L'\n', od)) != std::wstring::npos; od = konec + 1)
            r.push_back(s.substr(od, konec - od));
        return r;
    }
    // The place of a point among the lines of stav().
    std::size_t poradi(const CVyxObj* o)
    {
        std::size_t i = 0;
        for (CVyxTrasa* t : {static_cast<CVyxTrasa*>(a), static_cast<CVyxTrasa*>(p)})
            for (CVyxLomBod* l : t->GetLomy()) {
                if (l == o)
                    return i;
                ++i;
            }
        return i;
    }
};

} // namespace

// A value typed into a cell and left by a click on another row goes to the edited row's
// point, with a decimal comma as with a point (a text keeps its comma); the clicked row keeps
// what it had, the project is marked for saving and the clicked row is the one selected.
TEST_P(CommittedByAClickTest, TheValueGoesToTheEditedRowNotToTheClickedOne)
{
    const Bunka& b = kBunky[std::get<0>(GetParam())];
    const bool carkou = std::get<1>(GetParam());
    QString text = QString::fromUtf8(b.text);
    std::wstring potom = b.potom;
    const bool cislo = text.contains(QLatin1Char('.'));
    if (carkou && cislo) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (carkou) {
        // A comma in a text cell stays a comma.
        text += QStringLiteral(", vlevo");
        potom = L"'" + text.toStdWString() + L"'";
    }
    const CVyxObj* jiny = jinyRadek(b.stranka);
    const std::vector<std::wstring> predtim = radky();
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, bod(b.bod), b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        prepis(e, text);
        klikniNaRadek(s, jiny);
        EXPECT_FALSE(e->isVisible()) << "the edit is still open";
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        const unsigned vybrana = s.StromCtrl().GetSelectedItem();
        EXPECT_EQ(reinterpret_cast<const CVyxObj*>(s.StromCtrl().SendMessage(TLM_GETITEMDATA, 0, vybrana)), jiny);
        zavriSUlozenim(d, [&] { d.close(); });
    });
    const std::vector<std::wstring> po = radky();
    ASSERT_EQ(po.size(), predtim.size());
    const std::size_t upraveny = poradi(bod(b.bod));
    ASSERT_LT(upraveny, po.size());
    EXPECT_NE(po[upraveny].find(potom), std::wstring::npos) << os::toUtf8(po[upraveny]);
    // The clicked row keeps what it had (a point of the route shares its values with the
    // connection's point joined to it, so the rest may follow the edit).
    if (jiny == a) {
        EXPECT_EQ(std::wstring(a->GetName()), L"Stoka A");
    } else {
        const std::size_t kliknuty = poradi(jiny);
        ASSERT_LT(kliknuty, po.size());
        EXPECT_EQ(po[kliknuty], predtim[kliknuty]);
    }
}

namespace {

// Every cell with a point, and with a comma too where the cell takes one (not a name).
std::vector<std::tuple<int, bool>> pripadyKliknuti()
{
    std::vector<std::tuple<int, bool>> v;
    for (int i = 0; i < int(std::size(kBunky)); ++i) {
        v.emplace_back(i, false);
        if (kBunky[i].sloupec != 0)
            v.emplace_back(i, true);
    }
    return v;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Bunky, CommittedByAClickTest, ::testing::ValuesIn(pripadyKliknuti()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(kBunky[std::get<0>(i.param)].nazev) +
                                    (std::get<1>(i.param) ? "_carkou" : "_teckou");
                         });

namespace {

class CancelledCellTest : public StrankyBunekTest, public ::testing::WithParamInterface<int> {};

} // namespace

// A value typed into a cell and dropped with Esc changes and marks nothing, and the dialog
// stays open with the keyboard in the tree; the next close asks nothing.
TEST_P(CancelledCellTest, EscapeAfterTypingLeavesTheModelAsItWas)
{
    const Bunka& b = kBunky[GetParam()];
    const std::wstring predtim = stav();
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, bod(b.bod), b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        prepis(e, QString::fromUtf8(b.text));
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(e->isVisible()) << "the edit is still open";
        EXPECT_TRUE(d.isVisible()) << "Esc in the cell closed the dialog";
        EXPECT_EQ(QApplication::focusWidget(), s.Strom()->Viewport());
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(stav(), predtim);
        d.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible()) << "closing asked";
        if (d.isVisible()) {
            projekt().ClearModified(0xFFFFFFFF);
            d.close();
        }
    });
    EXPECT_EQ(stav(), predtim);
}

INSTANTIATE_TEST_SUITE_P(Bunky, CancelledCellTest, ::testing::Range(0, int(std::size(kBunky))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kBunky[i.param].nazev); });

namespace {

class PastedValueTest : public StrankyBunekTest, public ::testing::WithParamInterface<int> {};

// The numeric cells.
const char* const kCiselne[] = {"tereny_PT_zadany", "niveleta_NIV", "pripojky_UT", "krizeni_NIV"};

} // namespace

// A height copied with a decimal comma and pasted with Ctrl+V onto the selected cell opens its
// edit with the value, and Enter stores it on the row's point as typed with a point.
TEST_P(PastedValueTest, ADecimalCommaPastedOntoACellIsStored)
{
    const Bunka& b = bunkaJmenem(kCiselne[GetParam()]);
    spustVC([&](CVxcDlgMain& d) {
        CVyxTabsTreeDialog& s = otevri(d, b.stranka);
        QLineEdit* e = otevriBunku(s, bod(b.bod), b.sloupec);
        ASSERT_NE(e, nullptr) << "no edit opened";
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), s.Strom()->Viewport());
        QString text = QString::fromUtf8(b.text);
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        QGuiApplication::clipboard()->setText(text);
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        // Each edit has an editor of its own.
        auto* vlozeno = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        ASSERT_TRUE(vlozeno && vlozeno->isVisible() && vlozeno->hasFocus()) << "the paste opened no edit";
        EXPECT_EQ(vlozeno->text(), QString::fromUtf8(b.text));
        QTest::keyClick(vlozeno, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        zavriSUlozenim(d, [&] { d.close(); });
    });
    EXPECT_NE(stav().find(b.potom), std::wstring::npos) << os::toUtf8(stav());
}

INSTANTIATE_TEST_SUITE_P(Bunky, PastedValueTest, ::testing::Range(0, int(std::size(kCiselne))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kCiselne[i.param]); });
