// The cells of the tree pages as a person leaves them: an edit opened and left without a
// change (Enter, a click on another row) changes and marks nothing, so closing the main
// dialog asks nothing; a value typed and not confirmed counts when the dialog is closed
// with Ctrl+Enter in the cell or with its close box, before the question about saving.
#include "StrankyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxTer.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgXis.h"


#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <iterator>
#include <tuple>
#include <string>

using namespace hlavnitest;
using namespace treelist;

namespace {

constexpr int STRANKA_TRAS = 0;
constexpr int STRANKA_TERENU = 1;
constexpr int STRANKA_NIVELETY = 2;
constexpr int STRANKA_PRIPOJEK = 4;
constexpr int STRANKA_KRIZENI = 6;


// An editable cell: the page, the row's point, the column.
struct Bunka {
    int stranka;
    const char* nazev;
    int bod;  // 0..2: the route's break points; 3, 4: the connection's last and first point
    int sloupec;
};
const Bunka kBunky[] = {
    {STRANKA_TRAS, "trasy_jmeno", 1, 0},
    {STRANKA_TRAS, "trasy_popis", 1, 5},
    {STRANKA_TERENU, "tereny_PT_zadany", 0, CVxcDlgTer::SLOUPEC_VRSTVY},
    {STRANKA_TERENU, "tereny_UT_interpolovany", 1, CVxcDlgTer::SLOUPEC_VRSTVY + 1},
    {STRANKA_TERENU, "tereny_popis", 1, CVxcDlgTer::SLOUPEC_POPIS},
    {STRANKA_NIVELETY, "niveleta_PT", 0, 2},
    {STRANKA_NIVELETY, "niveleta_UT_interpolovany", 1, 3},
    {STRANKA_NIVELETY, "niveleta_NIV", 1, 4},
    {STRANKA_NIVELETY, "niveleta_spadiste", 1, 5},
    {STRANKA_NIVELETY, "niveleta_popis", 1, 8},
    {STRANKA_PRIPOJEK, "pripojky_PT_prazdny", 3, 2},
    {STRANKA_PRIPOJEK, "pripojky_UT", 3, 3},
    {STRANKA_PRIPOJEK, "pripojky_UT_interpolovany", 4, 3},
    {STRANKA_PRIPOJEK, "pripojky_NIV", 3, 4},
    {STRANKA_PRIPOJEK, "pripojky_popis", 3, 6},
    {STRANKA_KRIZENI, "krizeni_NIV", 1, CVxcDlgXis::SL_NIVELETA},
};

class CellsOfThePagesTest : public StrankyTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    CellsOfThePagesTest()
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

} // namespace

// An edit opened on a cell and left as it was, by Enter or by a click on another row,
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

INSTANTIATE_TEST_SUITE_P(Bunky, CellsOfThePagesTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kBunky))), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(kBunky[std::get<0>(i.param)].nazev) +
                                    (std::get<1>(i.param) ? "_Enter" : "_klik");
                         });
