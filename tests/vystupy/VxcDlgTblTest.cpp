// The tables page in the main dialog that VC opens, driven as a person drives it: a route
// clicked in the project tree, the texts of its surface, parcel and municipality parts
// chosen or typed in the lists' drop-downs, parts added by picks on the route, deleted and
// shown, the municipality-by-parcel switch; the table texts dialog opened from it. The
// interval lists and the annotation tables in the model afterwards, and the profile drawn
// with its bands above the data table read by the independent DXF reader.
#include "StrankyFixture.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxTer.h"
#include "_Dialogs/VxcDlgRez.h"
#include "_Dialogs/VxcDlgTbl.h"
#include "_Dialogs/VxcDlgTblPopisy.h"
#include "SnimekDialogu.h"

#include "../cad/DrawingFixture.h"
#include "cad/DrawingFile.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using T = CVxcDlgTbl;
using P = CVxcDlgTblPopisy;

namespace {

constexpr int ZALOZKA_TABULEK = 10;
constexpr int ZALOZKA_REZU = 3;

class TablesPageTest : public StrankyTest {
protected:
    TablesPageTest()
    {
        kan = sit(L"Kanalizace");
        // Dlouhá street: a sewer of 180 m in three straight stretches.
        a = trasa(kan, L"Stoka A", {{0, 0}, {60, 0}, {120, 0}, {180, 0}});
        b = trasa(kan, L"Stoka B", {{0, 50}, {80, 50}});
        CVyxTabulkyPopisu& t = projekt().GetTabulkyPopisu();
        t.Vymaz();
        for (const wchar_t* povrch : {L"asfalt", L"dlažba", L"zeleň"})
            PridejPolozkuTabulky(t[0], povrch);
        for (const wchar_t* pozemek : {L"1234/5", L"1234/6", L"1301"})
            PridejPolozkuTabulky(t[1], pozemek);
        PridejPolozkuTabulky(t[2], L"Přerov");
        CVyxSeznamUseku& povrchy = a->GetSeznamUseku(0);
        povrchy.GetHranice().clear();
        povrchy.GetHranice().emplace(0.0, t[0].Najdi(L"asfalt"));
        povrchy.GetHranice().emplace(50.0, t[0].Najdi(L"dlažba"));
        a->GetSeznamUseku(1).GetHranice().clear();
        a->GetSeznamUseku(1).GetHranice().emplace(0.0, t[1].Najdi(L"1234/5"));
        a->GetSeznamUseku(2).GetHranice().clear();
        a->GetSeznamUseku(2).GetHranice().emplace(0.0, nullptr);
        for (CVyxTrasa* r : {b})
            for (int i = 0; i < 3; ++i) {
                r->GetSeznamUseku(i).GetHranice().clear();
                r->GetSeznamUseku(i).GetHranice().emplace(0.0, nullptr);
            }
        projekt().ClearModified(0xFFFFFFFF);
    }

    static CVxcDlgTbl& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgTbl*>(d.Zalozky()->GetPage(ZALOZKA_TABULEK)); }
    static void zalozka(CVxcDlgMain& d, int index)
    {
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
    }
    // The tab "Tabulky", then the object clicked in the project tree.
    CVxcDlgTbl& otevri(CVxcDlgMain& d, CVyxObj* objekt)
    {
        zalozka(d, ZALOZKA_TABULEK);
        EXPECT_EQ(d.Zalozky()->GetCurSel(), ZALOZKA_TABULEK);
        klikniVeStromu(d, objekt);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }

    static std::vector<unsigned> radky(const CTreeListCtrl& s)
    {
        std::vector<unsigned> v;
        for (unsigned p = s.GetRootItem(); p != 0; p = s.GetNextSiblingItem(p))
            v.push_back(p);
        return v;
    }
    // A part list as it reads: "station text" per row, "; " between rows.
    static std::wstring obsah(CVxcDlgTbl& s, int index)
    {
        std::wstring text;
        for (unsigned r : radky(s.SeznamCtrl(index))) {
            if (!text.empty())
                text += L"; ";
            text += s.TextBunky(index, r, 0) + L" " + s.TextBunky(index, r, 1);
        }
        return text;
    }
    // The parts of a route's list as the model holds them.
    static std::wstring casti(CVyxTrasa* t, int index)
    {
        std::wstring text;
        for (const auto& [st, polozka] : t->GetSeznamUseku(index)) {
            if (!text.empty())
                text += L"; ";
            wchar_t cislo[32];
            std::swprintf(cislo, 32, L"%.2f", st);
            text += std::wstring(cislo) + L" " + (polozka ? polozka->GetText() : std::wstring(L"---"));
        }
        return text;
    }
    static std::vector<std::wstring> texty(const CVyxTabulkaPopisu& t)
    {
        std::vector<std::wstring> v;
        for (const auto& [k, p] : t.GetPolozky())
            v.push_back(p->GetText());
        return v;
    }

    // A click on a cell of a tree-list, as a person clicks.
    static void klikniNaBunku(TreeListWidget* w, unsigned radek, int sloupec)
    {
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        if (!w->window()->isActiveWindow())
            QApplication::setActiveWindow(w->window());
        Rect r;
        r.left = static_cast<int>(radek);
        ASSERT_TRUE(w->Send(TVM_GETITEMRECT, 0x80 | (static_cast<unsigned>(sloupec) << 24), &r));
        QTest::mouseClick(w->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 6, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // The cell's in-place editor, opened by Enter after a click on the cell.
    static QWidget* otevriEditor(TreeListWidget* w, unsigned radek, int sloupec)
    {
        klikniNaBunku(w, radek, sloupec);
        QTest::keyClick(w->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        return w->Editor();
    }
    // A text typed over the cell's text in its editor (an edit or an editable combo), not
    // confirmed: the edit typed into, or null when no editor opened.
    static QLineEdit* prepisBunku(TreeListWidget* w, unsigned radek, int sloupec, const QString& text)
    {
        QWidget* editor = otevriEditor(w, radek, sloupec);
        QLineEdit* e = qobject_cast<QLineEdit*>(editor);
        if (auto* c = qobject_cast<QComboBox*>(editor))
            e = c->lineEdit();
        if (!e) {
            ADD_FAILURE() << "no editor opened in the cell";
            return nullptr;
        }
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
        return e;
    }
    // A text typed into the cell's editor, then Enter.
    static void napisDoBunky(TreeListWidget* w, unsigned radek, int sloupec, const QString& text)
    {
        QLineEdit* e = prepisBunku(w, radek, sloupec, text);
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // An entry of the cell's drop-down list clicked in the opened list, then Enter.
    static void vyberVBunce(TreeListWidget* w, unsigned radek, int sloupec, const QString& text)
    {
        auto* c = qobject_cast<QComboBox*>(otevriEditor(w, radek, sloupec));
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        ASSERT_TRUE(v->isVisible());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(i, 0)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(c->currentIndex(), i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static bool povoleno(QWidget& s, int id)
    {
        QWidget* w = ui::findControl(&s, id);
        EXPECT_NE(w, nullptr) << id;
        return w && w->isEnabled();
    }

    void pripravVykres()
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
        std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                              os::pathFromWide(catalogue.data) / "LIN", std::filesystem::copy_options::recursive);
    }

    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
};

} // namespace

// The route's parts listed by station with their texts; a part's text chosen from the
// drop-down, typed new (into that table and that list's drop-down only), "---" changing
// nothing; each change marks the route and the project.
TEST_F(TablesPageTest, PartsListedAndTheirTextsChosenOrTyped)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        ASSERT_EQ(s.AktualniTrasa(), a);
        EXPECT_EQ(obsah(s, 0), L"0.00 asfalt; 50.00 dlažba");
        EXPECT_EQ(obsah(s, 1), L"0.00 1234/5");
        EXPECT_EQ(obsah(s, 2), L"0.00 ---");
        EXPECT_EQ(s.Nabidka(0), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zeleň"}));
        EXPECT_EQ(s.Nabidka(1), (std::vector<std::wstring>{L"1234/5", L"1234/6", L"1301"}));
        EXPECT_EQ(s.Nabidka(2), (std::vector<std::wstring>{L"Přerov"}));
        EXPECT_TRUE(povoleno(s, T::IDC_EDIT));
        EXPECT_FALSE(projekt().IsModified());

        struct Pripad {
            int seznam;
            std::size_t radek;
            const char* text;
            const wchar_t* casti;
            bool zmena;
        } pripady[] = {
            {0, 1, "zeleň", L"0.00 asfalt; 50.00 zeleň", true},
            {0, 0, "---", L"0.00 asfalt; 50.00 zeleň", false},
            {0, 0, "asfalt", L"0.00 asfalt; 50.00 zeleň", false},
            {1, 0, "1301", L"0.00 1301", true},
            {2, 0, "Přerov", L"0.00 Přerov", true},
        };
        for (const Pripad& p : pripady) {
            projekt().ClearModified(0xFFFFFFFF);
            a->ClearModified(0xFFFFFFFF);
            const std::vector<unsigned> r = radky(s.SeznamCtrl(p.seznam));
            ASSERT_GT(r.size(), p.radek);
            napisDoBunky(s.Seznam(p.seznam), r[p.radek], 1, QString::fromUtf8(p.text));
            EXPECT_EQ(casti(a, p.seznam), p.casti) << p.text;
            EXPECT_EQ(obsah(s, p.seznam), p.casti) << p.text;
            EXPECT_EQ(projekt().IsModified(), p.zmena) << p.text;
            EXPECT_EQ(a->IsModified(), p.zmena) << p.text;
        }

        // A new surface: into table 0 and the surfaces' drop-down, no other.
        projekt().ClearModified(0xFFFFFFFF);
        napisDoBunky(s.Seznam(0), radky(s.SeznamCtrl(0))[0], 1, QStringLiteral("zámková dlažba"));
        EXPECT_EQ(casti(a, 0), L"0.00 zámková dlažba; 50.00 zeleň");
        EXPECT_EQ(texty(projekt().GetTabulkyPopisu()[0]),
                  (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zámková dlažba", L"zeleň"}));
        EXPECT_EQ(s.Nabidka(0), texty(projekt().GetTabulkyPopisu()[0]));
        EXPECT_EQ(s.Nabidka(1), (std::vector<std::wstring>{L"1234/5", L"1234/6", L"1301"}));
        EXPECT_EQ(s.Nabidka(2), (std::vector<std::wstring>{L"Přerov"}));
        EXPECT_TRUE(projekt().IsModified());
        // The drop-down of the next edit offers it.
        auto* c = qobject_cast<QComboBox*>(otevriEditor(s.Seznam(0), radky(s.SeznamCtrl(0))[1], 1));
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->findText(QStringLiteral("zámková dlažba")), 0);
        QTest::keyClick(c, Qt::Key_Escape);
        EXPECT_EQ(casti(a, 0), L"0.00 zámková dlažba; 50.00 zeleň");

        // A network row: the lists and their buttons off, "Edit....." on, the rows kept.
        klikniVeStromu(d, kan);
        klikniNaRadek(s, lom(a, 1));
        EXPECT_EQ(s.AktualniTrasa(), a);
        klikniNaRadek(s, kan);
        EXPECT_EQ(s.AktualniTrasa(), nullptr);
        // Only the tree and "Edit....." stay on: "?" goes off with the rest.
        for (int id : {951, 952, 953, 1651, 1655, 1659, 1830, 1838, 1900, int(T::IDC_NAPOVEDA)})
            EXPECT_FALSE(povoleno(s, id)) << id;
        EXPECT_TRUE(povoleno(s, T::IDC_EDIT));
        EXPECT_TRUE(s.Strom()->isEnabled());
        EXPECT_EQ(radky(s.SeznamCtrl(0)).size(), 2u);
        // The kept rows still read as the parts they are.
        EXPECT_EQ(obsah(s, 0), L"0.00 zámková dlažba; 50.00 zeleň");
        EXPECT_EQ(obsah(s, 1), L"0.00 1301");
        EXPECT_EQ(obsah(s, 2), L"0.00 Přerov");
        // Back on a point of the other route: its parts.
        klikniNaRadek(s, lom(b, 1));
        EXPECT_EQ(s.AktualniTrasa(), b);
        EXPECT_TRUE(povoleno(s, 951));
        EXPECT_TRUE(povoleno(s, T::IDC_NAPOVEDA));
        EXPECT_EQ(obsah(s, 0), L"0.00 ---");
        zavri(d);
    });
}

// A part's text cell opened by Enter and by a second click: the combo is one line high at
// the cell with its list closed, and the text chosen from the list stands selected, so
// what is typed replaces it instead of landing in the middle of the old text.
TEST_F(TablesPageTest, TextCellEditorOpensAsOneLineOverItsCell)
{
    PridejPolozkuTabulky(projekt().GetTabulkyPopisu()[0], L"Asfaltový kryt");
    a->GetSeznamUseku(0).GetHranice()[0.0] = projekt().GetTabulkyPopisu()[0].Najdi(L"Asfaltový kryt");
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        TreeListWidget* w = s.Seznam(0);
        const unsigned prvni = radky(s.SeznamCtrl(0))[0];
        Rect bunka;
        bunka.left = static_cast<int>(prvni);
        ASSERT_TRUE(w->Send(TVM_GETITEMRECT, 0x80 | (1u << 24), &bunka));
        auto zkontroluj = [&](QComboBox* c) {
            ASSERT_NE(c, nullptr);
            ASSERT_NE(c->lineEdit(), nullptr);
            EXPECT_TRUE(c->isVisible());
            EXPECT_FALSE(c->view()->isVisible()) << "the list opened by itself";
            // One line over the cell: the rows below stay in view.
            EXPECT_LE(c->height(), c->sizeHint().height() + 2);
            EXPECT_LE(c->geometry().top(), bunka.top + 1);
            EXPECT_GE(c->geometry().bottom(), bunka.bottom - 2);
            EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("Asfaltový kryt"));
        };

        // Enter: the whole text selected, so typing replaces it.
        auto* c = qobject_cast<QComboBox*>(otevriEditor(w, prvni, 1));
        zkontroluj(c);
        EXPECT_EQ(c->lineEdit()->selectedText(), QStringLiteral("Asfaltový kryt"));
        snimekdialogu::uloz(d, "pages", "tabulky_editace_bunky.png");
        vxtest::typeText(c->lineEdit(), QStringLiteral("Travnatý pás"));
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(casti(a, 0), L"0.00 Travnatý pás; 50.00 dlažba");

        // A second click on the selected cell: the caret where the click was, in plain sight.
        klikniNaBunku(w, prvni, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(w->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(bunka.left + 6, (bunka.top + bunka.bottom) / 2));
        QCoreApplication::processEvents();
        c = qobject_cast<QComboBox*>(w->Editor());
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->view()->isVisible());
        EXPECT_LE(c->height(), c->sizeHint().height() + 2);
        EXPECT_TRUE(c->lineEdit()->isVisible());
        EXPECT_EQ(c->lineEdit()->selectedText(), QStringLiteral("Travnatý pás"));
        vxtest::typeText(c->lineEdit(), QStringLiteral("zeleň"));
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(casti(a, 0), L"0.00 zeleň; 50.00 dlažba");
        zavri(d);
    });
}

// Parts added by picks on the route with their texts; "X" deletes the selected part but
// never the first (the first then covers the second) nor the last one left; "Trasy",
// "Přípojky" and "Projekt" do nothing.
TEST_F(TablesPageTest, PartsAddedByPicksAndDeleted)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        // Two boundaries on the parcels' list: one with a known number, one with a new one.
        vstup().point(75, 0).text(L"1234/6").point(140, 0).text(L"1302/1").cancel();
        klikni(s, T::IDC_PRIDEJ + 1);
        EXPECT_EQ(vstup().requests().front().prompt, L"Vlož nový bod jakožto rozhraní popisů: ");
        EXPECT_EQ(casti(a, 1), L"0.00 1234/5; 75.00 1234/6; 140.00 1302/1");
        EXPECT_EQ(obsah(s, 1), L"0.00 1234/5; 75.00 1234/6; 140.00 1302/1");
        EXPECT_EQ(s.Nabidka(1), (std::vector<std::wstring>{L"1234/5", L"1234/6", L"1301", L"1302/1"}));
        EXPECT_NE(dynamic_cast<STblPozItem*>(projekt().GetTabulkyPopisu()[1].Najdi(L"1302/1")), nullptr);
        EXPECT_TRUE(a->IsModified());
        EXPECT_TRUE(d.isVisible());

        for (const auto& radek : T::kTlacitkaProVsechny)
            for (int id : radek)
                klikni(s, id);
        EXPECT_EQ(casti(a, 1), L"0.00 1234/5; 75.00 1234/6; 140.00 1302/1");

        struct Pripad {
            int seznam;
            std::size_t radek;
            const wchar_t* pred;
            const wchar_t* po;
        } pripady[] = {
            // The first row: the second part goes, the first runs on.
            {0, 0, L"0.00 asfalt; 50.00 dlažba", L"0.00 asfalt"},
            {1, 1, L"0.00 1234/5; 75.00 1234/6; 140.00 1302/1", L"0.00 1234/5; 140.00 1302/1"},
            {1, 1, L"0.00 1234/5; 140.00 1302/1", L"0.00 1234/5"},
            // The last part stays.
            {1, 0, L"0.00 1234/5", L"0.00 1234/5"},
            {2, 0, L"0.00 ---", L"0.00 ---"},
        };
        for (const Pripad& p : pripady) {
            projekt().ClearModified(0xFFFFFFFF);
            EXPECT_EQ(casti(a, p.seznam), p.pred);
            const std::vector<unsigned> r = radky(s.SeznamCtrl(p.seznam));
            ASSERT_GT(r.size(), p.radek);
            klikniNaBunku(s.Seznam(p.seznam), r[p.radek], 0);
            EXPECT_EQ(s.SeznamCtrl(p.seznam).GetSelectedItem(), r[p.radek]);
            klikni(s, T::IDC_VYMAZ + p.seznam);
            EXPECT_EQ(casti(a, p.seznam), p.po);
            EXPECT_EQ(obsah(s, p.seznam), p.po);
            EXPECT_EQ(projekt().IsModified(), std::wstring(p.pred) != p.po) << p.seznam << " " << p.radek;
        }
        // Without a selected row nothing goes.
        a->GetSeznamUseku(0).PridejUsek(90.0, nullptr);
        s.NaplnSeznamUseku(0);
        klikni(s, T::IDC_VYMAZ);
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 90.00 ---");

        // Shown in the plan: the selected part, and by a middle double-click on its row.
        klikniNaBunku(s.Seznam(0), radky(s.SeznamCtrl(0))[1], 0);
        std::size_t pozadavky = vstup().requests().size();
        vstup().enter();
        klikni(s, T::IDC_UKAZ_USEK);
        EXPECT_EQ(vstup().requests().size(), pozadavky + 1) << "waits for Enter in the drawing";
        EXPECT_TRUE(d.isVisible());
        pozadavky = vstup().requests().size();
        vstup().enter();
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        Rect r;
        r.left = static_cast<int>(radky(s.SeznamCtrl(0))[0]);
        ASSERT_TRUE(s.Seznam(0)->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseDClick(s.Seznam(0)->Viewport(), Qt::MiddleButton, Qt::NoModifier,
                           QPoint(r.left + 3, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(vstup().requests().size(), pozadavky + 1);
        EXPECT_TRUE(d.isVisible());
        // On empty space below the rows: nothing.
        const std::size_t pozadavku = vstup().requests().size();
        QTest::mouseDClick(s.Seznam(0)->Viewport(), Qt::MiddleButton, Qt::NoModifier,
                           QPoint(20, s.Seznam(0)->Viewport()->height() - 5));
        QCoreApplication::processEvents();
        EXPECT_EQ(vstup().requests().size(), pozadavku);
        zavri(d);
    });
}

// "K.ú. podle pozemku" sets the project's switch (saved with the tables, so the project is
// marked) and turns the municipality list and its buttons off; the box shows the stored
// switch when the page opens.
TEST_F(TablesPageTest, MunicipalityByParcelSwitch)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        const int obecni[] = {953, 1653, 1656, 1659, 1831, 1835, 1838};
        EXPECT_FALSE(s.control<QCheckBox>(T::IDC_OBEC_PODLE_POZEMKU)->isChecked());
        klikni(s, T::IDC_OBEC_PODLE_POZEMKU);
        EXPECT_TRUE(projekt().GetTabulkyPopisu().bObecPodlePozemku);
        EXPECT_TRUE(projekt().IsModified());
        for (int id : obecni)
            EXPECT_FALSE(povoleno(s, id)) << id;
        for (int id : {951, 952, 1651, 1652, 1830, 1832})
            EXPECT_TRUE(povoleno(s, id)) << id;
        // Another route keeps them off.
        klikniVeStromu(d, b);
        EXPECT_EQ(s.AktualniTrasa(), b);
        for (int id : obecni)
            EXPECT_FALSE(povoleno(s, id)) << id;
        klikni(s, T::IDC_OBEC_PODLE_POZEMKU);
        EXPECT_FALSE(projekt().GetTabulkyPopisu().bObecPodlePozemku);
        for (int id : obecni)
            EXPECT_TRUE(povoleno(s, id)) << id;
        zavri(d);
    });
    // Stored on: the box shows it when the page opens.
    projekt().GetTabulkyPopisu().bObecPodlePozemku = true;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        EXPECT_TRUE(s.control<QCheckBox>(T::IDC_OBEC_PODLE_POZEMKU)->isChecked());
        EXPECT_FALSE(povoleno(s, 953));
        zavri(d);
    });
}

// The page forgets a route that goes: deleted from the project tree while its parts are
// listed, nothing of it is used afterwards.
TEST_F(TablesPageTest, ADeletedRouteIsForgotten)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        ASSERT_EQ(s.AktualniTrasa(), a);
        klikniVeStromu(d, a);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu 'Stoka A' včetně všech dat?");
        klikni(d, CVxcDlgMain::IDC_VYMAZ);
        ASSERT_EQ(kan->GetPotomci().count(L"Stoka A"), 0u);
        QCoreApplication::processEvents();
        EXPECT_NE(s.AktualniTrasa(), a);
        for (int i = 0; i < T::POCET_SEZNAMU; ++i)
            for (unsigned r : radky(s.SeznamCtrl(i)))
                EXPECT_NE(s.TextBunky(i, r, 1), L"asfalt");
        // The buttons find nothing to work on.
        for (int id : {T::IDC_VYMAZ, T::IDC_UKAZ_USEK})
            if (povoleno(s, id))
                klikni(s, id);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);

        // Another tab may delete the route while this page is hidden: the page lets go of
        // it as soon as it is hidden.
        otevri(d, b);
        ASSERT_EQ(s.AktualniTrasa(), b);
        zalozka(d, 0);
        EXPECT_EQ(s.AktualniTrasa(), nullptr);
        for (int i = 0; i < T::POCET_SEZNAMU; ++i)
            EXPECT_TRUE(radky(s.SeznamCtrl(i)).empty()) << i;
        klikniVeStromu(d, b);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu 'Stoka B' včetně všech dat?");
        klikni(d, CVxcDlgMain::IDC_VYMAZ);
        ASSERT_TRUE(kan->GetPotomci().empty());
        zalozka(d, ZALOZKA_TABULEK);
        EXPECT_EQ(s.AktualniTrasa(), nullptr);
        for (int i = 0; i < T::POCET_SEZNAMU; ++i)
            EXPECT_TRUE(radky(s.SeznamCtrl(i)).empty()) << i;
        zavri(d);
    });
}

// The texts dialog from "Edit.....": the three tables in their lists (a used entry grey,
// not deletable), "+" twice giving one empty entry, named in place; an unused entry
// deleted; a renamed municipality offered to the parcels at once; a parcel's municipality,
// area and kind. OK writes it all into the project, whose tables keep no pointer into the
// dialog's copies; the page's drop-downs follow.
TEST_F(TablesPageTest, TextsDialogEditsTheTables)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    PridejPolozkuTabulky(tabulky[2], L"Bochoř");
    auto* parcela = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1234/6"));
    ASSERT_NE(parcela, nullptr);
    parcela->SetObec(tabulky[2].Najdi(L"Přerov"));
    STblItem* prerov = tabulky[2].Najdi(L"Přerov");
    STblItem* asfalt = tabulky[0].Najdi(L"asfalt");
    projekt().ClearModified(0xFFFFFFFF);

    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Editace pozemků, povrchů, k.ú. a obcí"));
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zeleň"}));
            EXPECT_EQ(dlg.NabidkaObci(), (std::vector<std::wstring>{L"Bochoř", L"Přerov"}));
            // Parcels: number, municipality, area, kind.
            const unsigned r6 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6"));
            EXPECT_EQ(dlg.TextBunky(1, r6, 0), L"1234/6");
            EXPECT_EQ(dlg.TextBunky(1, r6, 1), L"Přerov");
            EXPECT_EQ(dlg.TextBunky(1, r6, 2), L"0");
            EXPECT_EQ(dlg.TextBunky(1, r6, 3), L"orná půda");
            EXPECT_EQ(dlg.TextBunky(1, dlg.Radek(1, dlg.Kopie(1).Najdi(L"1301")), 1), L"---");

            // "asfalt" is used by Stoka A: grey and not deletable; "zeleň" is free.
            const unsigned rAsfalt = dlg.Radek(0, dlg.Kopie(0).Najdi(L"asfalt"));
            EXPECT_NE(dlg.SeznamCtrl(0).SendMessage(TLM_GETTEXTCOLOR, rAsfalt & 0xFFFFFF, 0), 0);
            klikniNaBunku(dlg.Seznam(0), rAsfalt, 0);
            EXPECT_FALSE(povoleno(dlg, P::IDC_VYMAZ));
            klikniNaBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"zeleň")), 0);
            EXPECT_TRUE(povoleno(dlg, P::IDC_VYMAZ));
            klikni(dlg, P::IDC_VYMAZ);
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba"}));

            // "+" twice: one empty entry, then named in place.
            klikni(dlg, P::IDC_PRIDEJ);
            klikni(dlg, P::IDC_PRIDEJ);
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"", L"asfalt", L"dlažba"}));
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"")), 0, QStringLiteral("štěrk"));
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"štěrk"}));
            // The renamed entry is found under its new text (the copy's order follows it).
            ASSERT_NE(dlg.Kopie(0).Najdi(L"štěrk"), nullptr);
            // A name another entry has is refused.
            prompter.answer(ui::IdOk, false, L"Nelze změnit text popisu");
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"štěrk")), 0, QStringLiteral("dlažba"));
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"štěrk"}));

            // A municipality renamed: the parcels' drop-down offers the new name at once.
            napisDoBunky(dlg.Seznam(2), dlg.Radek(2, dlg.Kopie(2).Najdi(L"Přerov")), 0,
                         QStringLiteral("Přerov - k.ú. Přerov"));
            EXPECT_EQ(dlg.NabidkaObci(), (std::vector<std::wstring>{L"Bochoř", L"Přerov - k.ú. Přerov"}));
            EXPECT_EQ(dlg.TextBunky(1, r6, 1), L"Přerov - k.ú. Přerov");

            // Parcel 1301: municipality, area 12.7 taken as 12, the empty kind (code 12).
            const unsigned r1301 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1301"));
            vyberVBunce(dlg.Seznam(1), r1301, 1, QStringLiteral("Bochoř"));
            napisDoBunky(dlg.Seznam(1), r1301, 2, QStringLiteral("12.7"));
            vyberVBunce(dlg.Seznam(1), r1301, 3, QString());
            EXPECT_EQ(dlg.TextBunky(1, r1301, 1), L"Bochoř");
            EXPECT_EQ(dlg.TextBunky(1, r1301, 2), L"12");
            EXPECT_EQ(dlg.TextBunky(1, r1301, 3), L"");
            // The kind of 1234/6 without a new number.
            vyberVBunce(dlg.Seznam(1), r6, 3, QStringLiteral("zahrada"));
            // Nothing in the project yet.
            EXPECT_EQ(texty(tabulky[0]), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zeleň"}));
            EXPECT_FALSE(projekt().IsModified());
            snimekdialogu::vyfot(dlg, "pages", "tabulky_texty.png");
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_EQ(texty(tabulky[0]), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"štěrk"}));
        EXPECT_EQ(tabulky[0].Najdi(L"asfalt"), asfalt);
        EXPECT_EQ(texty(tabulky[2]), (std::vector<std::wstring>{L"Bochoř", L"Přerov - k.ú. Přerov"}));
        EXPECT_EQ(tabulky[2].Najdi(L"Přerov - k.ú. Přerov"), prerov);
        auto* p1301 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1301"));
        ASSERT_NE(p1301, nullptr);
        EXPECT_EQ(p1301->GetObec(), tabulky[2].Najdi(L"Bochoř"));
        EXPECT_EQ(p1301->GetVymera(), 12);
        EXPECT_EQ(p1301->GetDruhPozemku(), 12);
        EXPECT_EQ(parcela->GetObec(), prerov);
        EXPECT_EQ(parcela->GetDruhPozemku(), 5);
        // No project item keeps anything of the dialog's copies.
        for (int i = 0; i < 3; ++i)
            for (const auto& [k, p] : tabulky[std::size_t(i)].GetPolozky())
                EXPECT_TRUE(p->GetPozemky().empty()) << os::toUtf8(p->GetText());
        EXPECT_TRUE(projekt().IsModified());
        // The page offers the new texts.
        EXPECT_EQ(s.Nabidka(0), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"štěrk"}));
        EXPECT_EQ(s.Nabidka(2), (std::vector<std::wstring>{L"Bochoř", L"Přerov - k.ú. Přerov"}));
        EXPECT_EQ(obsah(s, 0), L"0.00 asfalt; 50.00 dlažba");

        // Deleting and renaming, then the close box: the project's tables stay as they were.
        projekt().ClearModified(0xFFFFFFFF);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            klikniNaBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"štěrk")), 0);
            klikni(dlg, P::IDC_VYMAZ);
            napisDoBunky(dlg.Seznam(1), dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/5")), 0, QStringLiteral("1234/50"));
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba"}));
            dlg.close();
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_EQ(texty(tabulky[0]), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"štěrk"}));
        EXPECT_NE(tabulky[1].Najdi(L"1234/5"), nullptr);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// The bands above the profile: parts set on the tables page, the three bands ticked on the
// profile page, the profile drawn; the drawing holds the texts, passes the DXF audit and is
// rendered to a picture.
TEST_F(TablesPageTest, BandsDrawnAboveTheProfile)
{
    pripravVykres();
    double niveleta = 212.4;
    for (CVyxLomBod* l : a->GetLomy()) {
        for (int vrstva = 0; vrstva < 2; ++vrstva)
            l->GetTer()->SetVyska(vrstva, niveleta + 2.6, TER_UZIVATEL);
        l->NastavNiveletu(niveleta, false, false, false);
        niveleta -= 0.45;
    }
    CVyxRez& rez = a->GetRez();
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, 1000);
    rez.m_dSR = 205.0;
    rez.m_uPriznaky &= ~0x7u;
    projekt().ClearModified(0xFFFFFFFF);

    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        vstup().point(120, 0).text(L"zeleň").cancel();
        klikni(s, T::IDC_PRIDEJ);
        vstup().point(95, 0).text(L"1234/6").point(150, 0).text(L"1301").cancel();
        klikni(s, T::IDC_PRIDEJ + 1);
        napisDoBunky(s.Seznam(2), radky(s.SeznamCtrl(2))[0], 1, QStringLiteral("Přerov - k.ú. Přerov"));
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 dlažba; 120.00 zeleň");
        EXPECT_EQ(casti(a, 1), L"0.00 1234/5; 95.00 1234/6; 150.00 1301");
        EXPECT_EQ(casti(a, 2), L"0.00 Přerov - k.ú. Přerov");
        EXPECT_EQ(obsah(s, 1), L"0.00 1234/5; 95.00 1234/6; 150.00 1301");
        klikniNaBunku(s.Seznam(1), radky(s.SeznamCtrl(1))[1], 0);
        snimekdialogu::uloz(d, "pages", "tabulky.png");

        // The profile page: the three bands ticked, the profile drawn.
        zalozka(d, ZALOZKA_REZU);
        auto& rezy = *static_cast<CVxcDlgRez*>(d.Zalozky()->GetPage(ZALOZKA_REZU));
        for (int id : {1069, 1070, 1071})
            klikni(rezy, id);
        klikni(rezy, CVxcDlgRez::IDC_VYKRESLI);
        EXPECT_EQ(rez.m_uPriznaky & 0x7u, 0x7u);
        ASSERT_TRUE(a->IsRezVykreslen());
        zavri(d);
    });
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
    std::filesystem::create_directories(slozka);
    const auto soubor = slozka / "tabulky_rez.dxf";
    ASSERT_EQ(cad::writeDrawing(doc().database(), soubor), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    // The bands' texts are in the drawing.
    std::ifstream dxf(soubor, std::ios::binary);
    const std::string obsahDxf((std::istreambuf_iterator<char>(dxf)), std::istreambuf_iterator<char>());
    for (const char* t : {"TYP POVRCHU", "POZEMKY PODLE KN", "asfalt", "dlažba", "zeleň", "1234/5", "1234/6", "1301",
                          "Přerov - k.ú. Přerov"})
        EXPECT_NE(obsahDxf.find(t), std::string::npos) << t;
    render::ImageRequest obraz;
    obraz.size = QSize(1800, 1000);
    std::string chyba;
    EXPECT_TRUE(render::renderDrawingFile(soubor, slozka / "tabulky_rez.png", obraz, &chyba)) << chyba;
}

// OK without a change writes nothing but each parcel's municipality, set again to the same
// one: the project stays saved.
TEST_F(TablesPageTest, TextsDialogOkWithoutChangesKeepsTheProjectSaved)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    auto* parcela = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1234/6"));
    ASSERT_NE(parcela, nullptr);
    STblItem* prerov = tabulky[2].Najdi(L"Přerov");
    parcela->SetObec(prerov);
    parcela->SetVymera(523);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            EXPECT_EQ(dlg.TextBunky(1, dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6")), 2), L"523");
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_EQ(parcela->GetObec(), prerov);
        EXPECT_EQ(parcela->GetVymera(), 523);
        EXPECT_EQ(texty(tabulky[0]), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zeleň"}));
        zavri(d);
    });
}

// A parcel's municipality list opened and left with Enter, its drop-down opened or not,
// chooses nothing: a parcel without a municipality ("---") keeps none, one with a
// municipality keeps it, and OK writes nothing.
TEST_F(TablesPageTest, TextsDialogEnterOnAnUnchangedMunicipalityListChangesNothing)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    PridejPolozkuTabulky(tabulky[2], L"Bochoř");
    auto* p1301 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1301"));
    auto* p1234 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1234/6"));
    ASSERT_TRUE(p1301 && p1234);
    STblItem* prerov = tabulky[2].Najdi(L"Přerov");
    p1234->SetObec(prerov);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            const unsigned r1301 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1301"));
            const unsigned r1234 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6"));
            struct Pripad {
                const char* nazev;
                unsigned radek;
                bool rozbalit;
                const wchar_t* obec;
            } pripady[] = {{"none, Enter", r1301, false, L"---"},
                           {"none, the list opened, Enter", r1301, true, L"---"},
                           {"Přerov, Enter", r1234, false, L"Přerov"},
                           {"Přerov, the list opened, Enter", r1234, true, L"Přerov"}};
            for (const Pripad& p : pripady) {
                SCOPED_TRACE(p.nazev);
                ASSERT_EQ(dlg.TextBunky(1, p.radek, 1), p.obec);
                ASSERT_NE(qobject_cast<QComboBox*>(otevriEditor(dlg.Seznam(1), p.radek, 1)), nullptr);
                if (p.rozbalit) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
                    QCoreApplication::processEvents();
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCoreApplication::processEvents();
                if (dlg.Seznam(1)->Editor() && dlg.Seznam(1)->Editor()->isVisible()) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QCoreApplication::processEvents();
                }
                EXPECT_EQ(dlg.TextBunky(1, p.radek, 1), p.obec);
            }
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_EQ(p1301->GetObec(), nullptr);
        EXPECT_EQ(p1234->GetObec(), prerov);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

// A municipality deleted in the dialog takes its links with it: the parcels show none at
// once, and after OK the project's parcel points to no freed municipality; a parcel's
// municipality cleared by hand stays cleared.
TEST_F(TablesPageTest, TextsDialogDeletingAMunicipalityUnlinksItsParcels)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    PridejPolozkuTabulky(tabulky[2], L"Bochoř");
    PridejPolozkuTabulky(tabulky[2], L"");
    auto* p1301 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1301"));
    auto* p1234 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1234/6"));
    ASSERT_TRUE(p1301 && p1234);
    p1301->SetObec(tabulky[2].Najdi(L"Bochoř"));
    p1234->SetObec(tabulky[2].Najdi(L"Přerov"));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            const unsigned r1301 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1301"));
            const unsigned r1234 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6"));
            EXPECT_EQ(dlg.TextBunky(1, r1301, 1), L"Bochoř");
            klikniNaBunku(dlg.Seznam(2), dlg.Radek(2, dlg.Kopie(2).Najdi(L"Bochoř")), 0);
            klikni(dlg, P::IDC_VYMAZ + 2);
            EXPECT_EQ(dlg.TextBunky(1, r1301, 1), L"---");
            EXPECT_EQ(dlg.NabidkaObci(), (std::vector<std::wstring>{L"", L"Přerov"}));
            // The empty entry of the list clears a municipality.
            vyberVBunce(dlg.Seznam(1), r1234, 1, QString());
            EXPECT_EQ(dlg.TextBunky(1, r1234, 1), L"---");
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_EQ(tabulky[2].Najdi(L"Bochoř"), nullptr);
        EXPECT_EQ(p1301->GetObec(), nullptr);
        EXPECT_EQ(p1234->GetObec(), nullptr);
        EXPECT_NE(tabulky[2].Najdi(L"Přerov"), nullptr);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// Names handed round in the dialog: two surfaces swapped through a third name and a parcel
// number moved to a number another parcel gave up. Every rename is carried into the project
// whatever order the entries are written in, with no refusal; the parts keep their items.
// An area beyond the whole numbers a parcel keeps stays at the largest one.
TEST_F(TablesPageTest, TextsDialogCarriesRenamesThatPassNamesOn)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    STblItem* asfalt = tabulky[0].Najdi(L"asfalt");
    STblItem* dlazba = tabulky[0].Najdi(L"dlažba");
    STblItem* p5 = tabulky[1].Najdi(L"1234/5");
    STblItem* p6 = tabulky[1].Najdi(L"1234/6");
    ASSERT_TRUE(asfalt && dlazba && p5 && p6);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"dlažba")), 0, QStringLiteral("x"));
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"asfalt")), 0, QStringLiteral("dlažba"));
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"x")), 0, QStringLiteral("asfalt"));
            napisDoBunky(dlg.Seznam(1), dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6")), 0, QStringLiteral("1234/7"));
            napisDoBunky(dlg.Seznam(1), dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/5")), 0, QStringLiteral("1234/6"));
            // The area: square metres from 0 to what the parcel keeps; another number is
            // refused with the reason and the area stays.
            const unsigned r = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1301"));
            napisDoBunky(dlg.Seznam(1), r, 2, QStringLiteral("2147483647"));
            EXPECT_EQ(dlg.TextBunky(1, r, 2), L"2147483647");
            for (const char* spatna : {"99999999999", "-257", "-99999999999", "4294967296", "2147483648"}) {
                SCOPED_TRACE(spatna);
                prompter.answer(ui::IdOk, false, L"Výměra pozemku musí být celé číslo od 0 do 2147483647 m²");
                napisDoBunky(dlg.Seznam(1), r, 2, QString::fromLatin1(spatna));
                EXPECT_EQ(prompter.pendingAnswers(), 0u);
                EXPECT_EQ(dlg.TextBunky(1, r, 2), L"2147483647");
            }
            napisDoBunky(dlg.Seznam(1), r, 2, QStringLiteral("0"));
            EXPECT_EQ(dlg.TextBunky(1, r, 2), L"0");
            napisDoBunky(dlg.Seznam(1), r, 2, QStringLiteral("2147483647"));
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(tabulky[0].Najdi(L"dlažba"), asfalt);
        EXPECT_EQ(tabulky[0].Najdi(L"asfalt"), dlazba);
        EXPECT_EQ(texty(tabulky[0]), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"zeleň"}));
        EXPECT_EQ(tabulky[1].Najdi(L"1234/6"), p5);
        EXPECT_EQ(tabulky[1].Najdi(L"1234/7"), p6);
        EXPECT_EQ(texty(tabulky[1]), (std::vector<std::wstring>{L"1234/6", L"1234/7", L"1301"}));
        auto* p1301 = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1301"));
        ASSERT_NE(p1301, nullptr);
        EXPECT_EQ(p1301->GetVymera(), 2147483647);
        // The route's parts point to the same items, now under each other's names.
        EXPECT_EQ(obsah(s, 0), L"0.00 dlažba; 50.00 asfalt");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// The main dialog minimised and restored while a route is shown: the page keeps its route
// and its parts, and a part is still deleted with "X" (a minimised window is no other tab).
TEST_F(TablesPageTest, AMinimisedWindowKeepsTheRoute)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        ASSERT_EQ(s.AktualniTrasa(), a);
        d.showMinimized();
        QCoreApplication::processEvents();
        d.showNormal();
        d.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(s.AktualniTrasa(), a);
        EXPECT_EQ(obsah(s, 0), L"0.00 asfalt; 50.00 dlažba");
        const std::vector<unsigned> r = radky(s.SeznamCtrl(0));
        ASSERT_EQ(r.size(), 2u);
        s.SeznamCtrl(0).SelectItem(r[1]);
        klikni(s, T::IDC_VYMAZ);
        EXPECT_EQ(obsah(s, 0), L"0.00 asfalt");
        EXPECT_EQ(a->GetSeznamUseku(0).GetHranice().size(), 1u);
        zavri(d);
    });
}

// A part's text typed and not committed: Esc drops it; a click on another row of the upper
// tree ends the edit on the part it was typed for, and so does a click on another tab (the
// page hidden with the editor open).
TEST_F(TablesPageTest, AnOpenPartEditorEndsOnItsOwnPart)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        auto napis = [&](const QString& text) {
            QWidget* editor = otevriEditor(s.Seznam(0), radky(s.SeznamCtrl(0)).at(1), 1);
            auto* c = qobject_cast<QComboBox*>(editor);
            ASSERT_NE(c, nullptr);
            QLineEdit* e = c->lineEdit();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            vxtest::typeText(e, text);
        };
        napis(QStringLiteral("štěrk"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 dlažba");

        napis(QStringLiteral("štěrk"));
        klikniNaRadek(s, a->GetLomy().back());
        EXPECT_EQ(s.AktualniTrasa(), a);
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 štěrk");
        EXPECT_EQ(obsah(s, 0), L"0.00 asfalt; 50.00 štěrk");

        napis(QStringLiteral("zeleň"));
        zalozka(d, 0);
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 zeleň");
        EXPECT_EQ(casti(b, 0), L"0.00 ---");
        zalozka(d, ZALOZKA_TABULEK);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

// In the texts dialog an open cell editor takes Esc for itself (the dialog stays and keeps
// what was done before); a click on another row ends the edit with the typed text.
TEST_F(TablesPageTest, TextsDialogEscAndAClickElsewhereInAnOpenEditor)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    STblItem* zelen = tabulky[0].Najdi(L"zeleň");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        bool otevreno = false;
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"zeleň")), 0, QStringLiteral("tráva"));
            auto otevri = [&](const wchar_t* text, const QString& novy) {
                ASSERT_NE(prepisBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(text)), 0, novy), nullptr);
            };
            otevri(L"tráva", QStringLiteral("mech"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"tráva"}));
            otevri(L"tráva", QStringLiteral("mech"));
            klikniNaBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"asfalt")), 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"dlažba", L"mech"}));
            otevreno = true;
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_TRUE(otevreno);
        EXPECT_EQ(tabulky[0].Najdi(L"mech"), zelen);
        zavri(d);
    });
}

// A text renamed in its editor and left by a click on another row: the renamed row takes its
// place in the order, and the clicked row stays the selected one, so that "Vymaž" acts on it
// (here a text in use: the button is off) and not on the renamed one.
TEST_F(TablesPageTest, TextsDialogARenameLeftByAClickKeepsTheClickedRowSelected)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        bool otevreno = false;
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            ASSERT_NE(prepisBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"zeleň")), 0, QStringLiteral("beton")),
                      nullptr);
            klikniNaBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"dlažba")), 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"asfalt", L"beton", L"dlažba"}));
            const auto vybrana = static_cast<unsigned>(dlg.Seznam(0)->Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
            EXPECT_EQ(vybrana, dlg.Radek(0, dlg.Kopie(0).Najdi(L"dlažba")));
            EXPECT_FALSE(povoleno(dlg, P::IDC_VYMAZ)) << "the text in use is selected";
            otevreno = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_TRUE(otevreno);
        zavri(d);
    });
}

// A parcel's area typed with a decimal comma and its municipality chosen in the drop-down list,
// each left by a click on another parcel's row: both go to the parcel they were given for.
TEST_F(TablesPageTest, TextsDialogParcelCellsLeftByAClickGoToTheirParcel)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        bool otevreno = false;
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            auto* p1301 = dynamic_cast<STblPozItem*>(dlg.Kopie(1).Najdi(L"1301"));
            auto* p5 = dynamic_cast<STblPozItem*>(dlg.Kopie(1).Najdi(L"1234/5"));
            ASSERT_TRUE(p1301 && p5);
            const int32_t vymera5 = p5->GetVymera();
            STblItem* const obec5 = p5->GetObec();

            QLineEdit* e = prepisBunku(dlg.Seznam(1), dlg.Radek(1, p1301), 2, QStringLiteral("12,7"));
            ASSERT_NE(e, nullptr);
            klikniNaBunku(dlg.Seznam(1), dlg.Radek(1, p5), 0);
            EXPECT_FALSE(e->isVisible());
            EXPECT_EQ(p1301->GetVymera(), 12);
            EXPECT_EQ(p5->GetVymera(), vymera5);

            // The municipality's list: its entry chosen by its first letter.
            auto* c = qobject_cast<QComboBox*>(otevriEditor(dlg.Seznam(1), dlg.Radek(1, p1301), 1));
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), c);
            QTest::keyClick(c, Qt::Key_P);
            ASSERT_EQ(c->currentText(), QStringLiteral("Přerov"));
            klikniNaBunku(dlg.Seznam(1), dlg.Radek(1, p5), 0);
            EXPECT_FALSE(c->isVisible());
            ASSERT_NE(p1301->GetObec(), nullptr);
            EXPECT_EQ(p1301->GetObec()->GetText(), L"Přerov");
            EXPECT_EQ(p5->GetObec(), obec5);
            const auto vybrana = static_cast<unsigned>(dlg.Seznam(1)->Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
            EXPECT_EQ(vybrana, dlg.Radek(1, p5));
            otevreno = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_TRUE(otevreno);
        zavri(d);
    });
}

// Edits of every kind, then Esc on the dialog's list: the dialog ends and nothing of them
// reaches the project, which stays saved; the page offers the texts it offered before.
TEST_F(TablesPageTest, TextsDialogEscAfterEditsWritesNothing)
{
    CVyxTabulkyPopisu& tabulky = projekt().GetTabulkyPopisu();
    auto* parcela = dynamic_cast<STblPozItem*>(tabulky[1].Najdi(L"1234/6"));
    ASSERT_NE(parcela, nullptr);
    const int32_t vymera = parcela->GetVymera();
    const int32_t druh = parcela->GetDruhPozemku();
    const std::vector<std::vector<std::wstring>> pred = {texty(tabulky[0]), texty(tabulky[1]), texty(tabulky[2])};
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        bool zavreno = false;
        dialogy[P::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgTblPopisy&>(u);
            napisDoBunky(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"asfalt")), 0, QStringLiteral("beton"));
            klikniNaBunku(dlg.Seznam(0), dlg.Radek(0, dlg.Kopie(0).Najdi(L"zeleň")), 0);
            klikni(dlg, P::IDC_VYMAZ);
            klikni(dlg, P::IDC_PRIDEJ + 2);
            napisDoBunky(dlg.Seznam(2), dlg.Radek(2, dlg.Kopie(2).Najdi(L"")), 0, QStringLiteral("Bochoř"));
            const unsigned r6 = dlg.Radek(1, dlg.Kopie(1).Najdi(L"1234/6"));
            napisDoBunky(dlg.Seznam(1), r6, 2, QStringLiteral("77"));
            ASSERT_EQ(dlg.TextBunky(1, r6, 2), L"77");
            ASSERT_EQ(texty(dlg.Kopie(0)), (std::vector<std::wstring>{L"beton", L"dlažba"}));
            klikniNaBunku(dlg.Seznam(1), r6, 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            zavreno = !dlg.isVisible();
        };
        klikni(s, T::IDC_EDIT);
        EXPECT_TRUE(zavreno);
        EXPECT_EQ(texty(tabulky[0]), pred[0]);
        EXPECT_EQ(texty(tabulky[1]), pred[1]);
        EXPECT_EQ(texty(tabulky[2]), pred[2]);
        EXPECT_EQ(parcela->GetVymera(), vymera);
        EXPECT_EQ(parcela->GetDruhPozemku(), druh);
        EXPECT_EQ(s.Nabidka(0), pred[0]);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        zavri(d);
    });
}

// Typed texts at their limits, taken as a part added in the drawing takes its text: as
// typed, blanks too (blanks only and blanks around a text are texts of their own); an
// empty text chooses nothing; a text longer than the 255 characters a part's text may
// have is kept to them.
TEST_F(TablesPageTest, TypedPartTextsAtTheirLimits)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        const unsigned r = radky(s.SeznamCtrl(0)).at(1);
        napisDoBunky(s.Seznam(0), r, 1, QString());
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 dlažba");
        napisDoBunky(s.Seznam(0), r, 1, QStringLiteral("   "));
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00    ");
        napisDoBunky(s.Seznam(0), r, 1, QStringLiteral("  zeleň "));
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00   zeleň ");
        EXPECT_NE(projekt().GetTabulkyPopisu()[0].Najdi(L"  zeleň "), nullptr);
        const QString dlouhy = QString(300, QChar(u'ř'));
        napisDoBunky(s.Seznam(0), r, 1, dlouhy);
        const std::wstring ulozeny = std::wstring(255, L'ř');
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 " + ulozeny);
        EXPECT_NE(projekt().GetTabulkyPopisu()[0].Najdi(ulozeny), nullptr);
        // "+" in the drawing: the same text the same way, so it finds the same item.
        vstup().point(120, 0).text(L"  zeleň ").cancel();
        klikni(s, T::IDC_PRIDEJ);
        EXPECT_EQ(casti(a, 0), L"0.00 asfalt; 50.00 " + ulozeny + L"; 120.00   zeleň ");
        EXPECT_EQ(projekt().GetTabulkyPopisu()[0].GetPocet(), 6u);
        zavri(d);
    });
}

// The project reset that the main dialog sends to its pages: the choice lists are built again
// from the project's tables, the check box shows the project's switch, the route is let go.
TEST_F(TablesPageTest, ProjectResetRebuildsTheChoices)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgTbl& s = otevri(d, a);
        ASSERT_EQ(s.AktualniTrasa(), a);
        CVyxTabulkyPopisu& t = projekt().GetTabulkyPopisu();
        PridejPolozkuTabulky(t[0], L"beton");
        PridejPolozkuTabulky(t[2], L"Olomouc");
        t.bObecPodlePozemku = true;
        s.onMessage(WWVC_PROJECT_RESET, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.Nabidka(0), (std::vector<std::wstring>{L"asfalt", L"beton", L"dlažba", L"zeleň"}));
        EXPECT_EQ(s.Nabidka(2), (std::vector<std::wstring>{L"Olomouc", L"Přerov"}));
        EXPECT_EQ(s.AktualniTrasa(), nullptr);
        for (int i = 0; i < T::POCET_SEZNAMU; ++i)
            EXPECT_TRUE(radky(s.SeznamCtrl(i)).empty()) << i;
        EXPECT_TRUE(s.control<QAbstractButton>(T::IDC_OBEC_PODLE_POZEMKU)->isChecked());
        t.bObecPodlePozemku = false;
        zavri(d);
    });
}
