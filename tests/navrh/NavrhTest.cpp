// A whole design of a sewer through the user interface, as an engineer does it: a drawing
// of a street with surveyed height texts and an existing gas line opened, VyxCut loaded, VC,
// a sewer network and a route of eight manholes picked in the drawing, terrain heights taken
// from the texts, the grade line set with the automatic dialog and one slope typed, the gas
// line made an existing network and the crossing generated, a service connection and a
// casing added, the profile and the plan labels drawn, the CSV reports written, the project
// and the drawing saved; then everything closed, opened again and found as it was. Every
// step acts on the real widgets (mouse and keys), the picks are scripted through the host,
// the model is checked after each step and each page is kept as a picture.
#include "StrankyFixture.h"
#include "Ulice.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgNivAuto.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgNovaXSit.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgRez.h"
#include "_Dialogs/VxcDlgSit.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcDlgVyk.h"
#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "SnimekDialogu.h"

#include "../cad/DrawingFixture.h"
#include "cad/DrawingFile.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;

namespace {

enum Zalozka {
    TRASY = 0,
    TERENY = 1,
    NIVELETA = 2,
    REZY = 3,
    PRIPOJKY = 4,
    SITUACE = 5,
    KRIZENI = 6,
    STAVAJICI = 7,
    VYKAZY = 8,
    CHRANICKY = 9
};

std::string bajty(const fs::path& soubor)
{
    std::ifstream f(soubor, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

std::wstring cislo(double v, int mist = 3)
{
    if (v == NEZADANO)
        return L"-";
    return QString::number(v, 'f', mist).toStdWString();
}

class NavrhTest : public StrankyTest {
protected:
    NavrhTest()
    {
        // The installation's blocks, help and linetypes, as the profile and labels need them.
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
        fs::copy(fs::path(VX_SOURCE_DIR) / "data" / "LIN", os::pathFromWide(catalogue.data) / "LIN",
                 fs::copy_options::recursive);
        fs::create_directories(obrazky);
    }
    ~NavrhTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    // Soubor > Otevřít in the host with VyxCut loaded afresh on the drawing, as a person
    // starts the day: the module that the fixture loaded goes with the old drawing.
    void otevriVykres(const fs::path& soubor)
    {
        if (g_pProject)
            g_pProject->ClearModified(0xFFFFFFFF);
        app.On_kUnloadAppMsg(nullptr);
        std::vector<host::Document*> stare = host.documents().documents();
        host::Document& novy = host.documents().open(soubor);
        host.documents().setCurrent(novy);
        for (host::Document* d : stare)
            host.documents().close(*d);
        app.On_kInitAppMsg(nullptr);
        host.commandLine().takeNew();
    }

    static void zalozka(CVxcDlgMain& d, int index)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(z->GetCurSel(), index);
    }
    // The object's item scrolled into view (its network opened) and clicked; a click on an
    // inactive window activates it first, as the window manager does.
    static void vyberVeStromu(CVxcDlgMain& d, const CVyxObj* objekt)
    {
        const unsigned p = polozkaStromu(d, objekt);
        ASSERT_NE(p, 0u);
        QCoreApplication::processEvents();
        if (!d.isActiveWindow())
            QApplication::setActiveWindow(&d);
        d.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        QCoreApplication::processEvents();
        klikniVeStromu(d, objekt);
        ASSERT_EQ(d.Vyber().Aktualni(), objekt);
    }
    template <class T>
    static T& stranka(CVxcDlgMain& d, int index)
    {
        return *static_cast<T*>(d.Zalozky()->GetPage(index));
    }
    // The page's picture as the user sees the dialog at this step.
    void snimek(CVxcDlgMain& d, const char* nazev)
    {
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "design", nazev);
    }

    // A text of the drawing at the survey point nearest to (x, y).
    cad::ObjectId textU(double x, double y)
    {
        cad::Database& db = doc().database();
        cad::ObjectId nejblizsi;
        double nejmensi = 1e30;
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities())
            if (const auto* t = dynamic_cast<const cad::Text*>(db.peek(id))) {
                const double v = std::hypot(t->position().x - x, t->position().y - y);
                if (v < nejmensi) {
                    nejmensi = v;
                    nejblizsi = id;
                }
            }
        return nejblizsi;
    }
    cad::ObjectId plynVeVykresu()
    {
        cad::Database& db = doc().database();
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities())
            if (const auto* p = dynamic_cast<const cad::Polyline*>(db.peek(id)); p && p->layerName() == L"PLYN_ST")
                return id;
        return {};
    }

    // A click into a cell of a page's tree-list, as a person clicks into a column of a row.
    static void klikniNaBunku(CVyxTabsTreeDialog& s, const CVyxObj* o, int sloupec)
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
    // Enter on the cell opens its edit; the text typed and Enter commit it.
    static void napisDoBunky(CVyxTabsTreeDialog& s, const CVyxObj* o, int sloupec, const QString& text)
    {
        klikniNaBunku(s, o, sloupec);
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << "no edit opened";
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Typed into an edit of a page and committed with Enter.
    static void napis(ui::Dialog& s, int id, const QString& text)
    {
        auto* e = s.control<QLineEdit>(id);
        ASSERT_NE(e, nullptr) << id;
        ASSERT_TRUE(e->isEnabled() && e->isVisible()) << id;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The combo's list opened and its entry clicked.
    static void vyber(QComboBox* c, int index)
    {
        ASSERT_NE(c, nullptr);
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        const QModelIndex polozka = v->model()->index(index, c->modelColumn(), c->rootModelIndex());
        v->scrollTo(polozka);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(polozka).center());
        QCoreApplication::processEvents();
    }
    // A command of a split button's drop-down, chosen from its menu.
    static void rozbal(ui::Dialog& s, int idTlacitka, int prikaz)
    {
        auto* b = s.control<QToolButton>(idTlacitka);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QMenu* menu = b->menu();
        ASSERT_NE(menu, nullptr);
        for (QAction* akce : menu->actions())
            if (akce->data().toInt() == prikaz) {
                akce->trigger();
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no command " << prikaz;
    }
    // The file named at the end of the status bar's text after the given words.
    static fs::path souborZPanelu(CVxcDlgMain& d, const std::wstring& uvod)
    {
        const std::wstring t = d.TextPanelu(1);
        EXPECT_EQ(t.rfind(uvod, 0), 0u) << os::toUtf8(t);
        return t.rfind(uvod, 0) == 0 ? os::pathFromWide(t.substr(uvod.size())) : fs::path();
    }

    // The designed and existing networks as the engineer would check them, in words.
    static std::wstring popis(CVyxCut& p)
    {
        std::wstring t;
        for (const auto& [nazev, o] : p.GetPotomci()) {
            auto* sit = dynamic_cast<CVyxSit*>(o);
            if (!sit)
                continue;
            t += L"síť " + sit->GetNazev() + L"\n";
            for (const auto& [n, tr] : sit->GetPotomci()) {
                auto* trasa = dynamic_cast<CVyxTrasa*>(tr);
                if (!trasa)
                    continue;
                t += L" trasa " + trasa->GetNazev() + L" délka " + cislo(trasa->GetKonecneStaniceni(), 2) + L"\n";
                if (auto* pr = dynamic_cast<CVyxPripojka*>(trasa); pr && pr->GetBodNapojeni())
                    t += L"  napojena v " + cislo(pr->GetBodNapojeni()->GetPoloha().x, 2) + L"," +
                         cislo(pr->GetBodNapojeni()->GetPoloha().y, 2) + L"\n";
                for (CVyxLomBod* l : trasa->GetLomy()) {
                    t += L"  " + std::wstring(l->GetName()) + L" " + cislo(l->GetPoloha().x, 2) + L"," + cislo(l->GetPoloha().y, 2) +
                         L" st " + cislo(l->GetStaniceni(), 2) + L" PT " + cislo(l->GetVyskaTerenu(0)) + L" UT " +
                         cislo(l->GetVyskaTerenu(1)) + L" niv " + cislo(l->GetNiveleta(true)) + L"\n";
                    if (CVyxUsek* u = l->GetVlastniUsek())
                        for (CVyxTerBod* b : u->GetBody())
                            t += L"   bod " + cislo(b->GetStaniceni(), 2) + (b->GetXis() ? L" křížení" : L"") + L" PT " +
                                 cislo(b->GetVyskaTerenu(0)) + L" niv " + cislo(b->GetNiveleta(true)) + L"\n";
                }
                for (CVyxChranicka* c : trasa->GetChranicky())
                    t += L"  chránička " + std::wstring(c->GetName()) + L" " + cislo(c->GetStaniceniOd(), 2) + L" - " +
                         cislo(c->GetStaniceniDo(), 2) + L"\n";
            }
        }
        for (const auto& [nazev, x] : p.GetXSite()) {
            t += L"stávající " + x->GetNazev() + L" úseků " + std::to_wstring(x->GetUseky().size()) + L" uzlů " +
                 std::to_wstring(x->GetUzly().size()) + L"\n";
        }
        return t;
    }

    // The drawing audited by the independent DXF reader.
    static void audit(const fs::path& soubor)
    {
        const std::string zprava = vxtest::ezdxfCheck(soubor);
        EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    }
    // A window of the drawing rendered to a picture under artifacts/design.
    void vykresli(double x0, double y0, double x1, double y1, QSize velikost, const char* nazev)
    {
        render::RenderOptions volby;
        volby.background = QColor(255, 255, 255);
        const double meritko = std::min(velikost.width() / (x1 - x0), velikost.height() / (y1 - y0));
        const render::ViewTransform pohled(cad::Point2d((x0 + x1) / 2, (y0 + y1) / 2), meritko, velikost);
        const QImage obraz = render::renderToImage(doc().database(), pohled, volby);
        EXPECT_TRUE(obraz.save(QString::fromStdString(os::utf8FromPath(obrazky / nazev)), "PNG"));
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    const fs::path obrazky = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/design");
};

} // namespace

TEST_F(NavrhTest, ASewerDesignedSavedAndOpenedAgain)
{
    // The surveyor's drawing, written by our DXF writer into the project folder.
    const fs::path vykres = os::joinPath(slozka, L"Ulice Dlouhá.dxf");
    {
        cad::Database db;
        ulice::nakresli(db);
        ASSERT_EQ(cad::writeDrawing(db, vykres), cad::Status::Success);
    }
    audit(vykres);
    otevriVykres(vykres);
    ASSERT_NE(g_pProject, nullptr);
    EXPECT_EQ(projekt().GetNazev(), L"Ulice Dlouhá");
    const std::vector<ulice::Bod> sachty = ulice::sachty();

    dialogy[CVxcDlgNovaSit::IDD] = [](ui::Dialog& d) {
        klikni(d, 1010);   // Kanalizace splašková
        klikni(d, ui::ResultOk);
    };
    dialogy[CVxcDlgNovaTrasa::IDD] = [](ui::Dialog& d) { klikni(d, CVxcDlgNovaTrasa::IDC_ZADEJ_BODY); };
    dialogy[CVxcDlgNovaXSit::IDD] = [](ui::Dialog& d) {
        klikni(d, 1014);   // Plynovod
        auto* e = d.control<QLineEdit>(CVxcDlgNovaXSit::IDC_NAZEV);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("Plynovod STL"));
        klikni(d, ui::ResultOk);
    };
    dialogy[CVxcDlgNivAuto::IDD] = [](ui::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Automatické generování nivelety"));
        klikni(d, 1594);                      // by depth
        klikni(d, 1610);                      // to the invert
        auto* e = d.control<QLineEdit>(1584);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("2.4"));
        snimekdialogu::uloz(d, "design", "04_niveleta_auto.png");
        klikni(d, ui::ResultOk);
    };

    CVyxSit* kan = nullptr;
    CVyxTrasa* stoka = nullptr;
    std::wstring popisPred;
    std::string ulozenyProjekt;
    fs::path souborProjektu;
    double usek45 = 0;
    spustVC([&](CVxcDlgMain& d) {
        d.resize(std::max(d.width(), 1250), std::max(d.height(), 820));
        QCoreApplication::processEvents();

        // -- a sewer network and its route of eight manholes picked in the drawing
        klikni(d, CVxcDlgMain::IDC_NOVA_SIT);
        ASSERT_EQ(projekt().GetPotomci().size(), 1u);
        kan = dynamic_cast<CVyxSit*>(projekt().GetPotomci().begin()->second);
        ASSERT_NE(kan, nullptr);
        EXPECT_EQ(*kan->GetTypSite(), SIT_KAN_SPL);
        for (const ulice::Bod& b : sachty)
            vstup().point(b.x, b.y);
        vstup().enter();
        klikni(d, CVxcDlgMain::IDC_NOVA_TRASA);
        ASSERT_TRUE(vstup().empty());
        ASSERT_EQ(kan->GetPotomci().size(), 1u);
        stoka = dynamic_cast<CVyxTrasa*>(kan->GetPotomci().begin()->second);
        ASSERT_NE(stoka, nullptr);
        ASSERT_EQ(stoka->GetLomy().size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(lom(stoka, i)->GetPoloha().x, sachty[i].x, 1e-9);
            EXPECT_NEAR(lom(stoka, i)->GetPoloha().y, sachty[i].y, 1e-9);
        }
        EXPECT_NEAR(stoka->GetKonecneStaniceni(), 280.0, 0.1);
        EXPECT_TRUE(d.isVisible());
        snimek(d, "01_trasy.png");

        // -- terrain heights taken from the kerbs' height texts, interpolated across the street
        zalozka(d, TERENY);
        vyberVeStromu(d, kan);
        auto& ter = stranka<CVxcDlgTer>(d, TERENY);
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const ulice::Bod& b = sachty[i];
            klikniNaBunku(ter, lom(stoka, i), 2);
            // Each text picked, then its survey point (the small circle) as the height's place.
            vstup()
                .pick(textU(b.x + 0.3, ulice::kObruba + 0.4))
                .point(b.x, ulice::kObruba)
                .pick(textU(b.x + 0.3, -ulice::kObruba - 1.4))
                .point(b.x, -ulice::kObruba);
            QTest::keyClick(ter.Strom()->Viewport(), Qt::Key_Space);
            QCoreApplication::processEvents();
            EXPECT_TRUE(vstup().empty());
            // The surveyed heights either side, taken at the manhole's place across the street.
            const double h1 = ulice::vyskaTextu(b.x, ulice::kObruba);
            const double h2 = ulice::vyskaTextu(b.x, -ulice::kObruba);
            const double ocekavana = h2 + (h1 - h2) * (b.y + ulice::kObruba) / (2 * ulice::kObruba);
            EXPECT_NEAR(lom(stoka, i)->GetVyskaTerenu(0), ocekavana, 0.002);
            EXPECT_EQ(lom(stoka, i)->GetPriznakTerenu(0), TER_UZIVATEL);
        }
        // The street stays as it is: the finished terrain is the original one.
        klikniNaRadek(ter, stoka);
        prompter.answer(2, false, L"Nastavit hodnoty UT z PT pro všechny nebo jen pro nezadané?");
        klikni(ter, CVxcDlgTer::IDC_KOPIRUJ);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(lom(stoka, i)->GetVyskaTerenu(1), lom(stoka, i)->GetVyskaTerenu(0)) << i;
        snimek(d, "02_tereny.png");

        // -- the grade line: 2.40 m to the invert under every manhole, then one slope typed
        zalozka(d, NIVELETA);
        vyberVeStromu(d, kan);
        auto& niv = stranka<CVxcDlgNiv>(d, NIVELETA);
        klikniNaRadek(niv, stoka);
        klikni(niv, CVxcDlgNiv::IDC_AUTO);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(lom(stoka, i)->GetNiveleta(true), lom(stoka, i)->GetVyskaTerenu(1) - 2.4, 0.001) << i;
        // The fifth section is laid flatter, at 6 per mille.
        klikniNaRadek(niv, lom(stoka, 5));
        ASSERT_EQ(niv.Lom1(), lom(stoka, 4));
        ASSERT_EQ(niv.Lom2(), lom(stoka, 5));
        const double n4 = lom(stoka, 4)->GetNiveleta(true);
        napis(niv, CVxcDlgNiv::IDC_SPAD, QStringLiteral("-6"));
        usek45 = lom(stoka, 5)->GetStaniceni() - lom(stoka, 4)->GetStaniceni();
        EXPECT_NEAR(lom(stoka, 4)->GetNiveleta(true), n4, 1e-9);
        EXPECT_NEAR(lom(stoka, 5)->GetNiveleta(true), n4 - 0.006 * usek45, 0.001);
        snimek(d, "03_niveleta.png");

        // -- the gas line of the drawing made an existing network
        zalozka(d, STAVAJICI);
        klikni(d, CVxcDlgMain::IDC_NOVA_SIT);
        ASSERT_EQ(projekt().GetXSite().size(), 1u);
        CVyxXSit* plyn = projekt().GetXSite().begin()->second;
        EXPECT_EQ(plyn->GetNazev(), L"Plynovod STL");
        vyberVeStromu(d, plyn);
        auto& xis = stranka<CVxcDlgXisEx>(d, STAVAJICI);
        ASSERT_EQ(xis.AktualniSit(), plyn);
        napis(xis, CVxcDlgXisEx::IDC_HLOUBKA_SITE, QStringLiteral("1.0"));
        vyber(xis.control<QComboBox>(CVxcDlgXisEx::IDC_ZDROJ), 1);   // Vyber entity
        vstup().pick(plynVeVykresu()).enter();
        klikni(xis, CVxcDlgXisEx::IDC_PRIDEJ);
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(plyn->GetUseky().size(), 3u);
        EXPECT_EQ(plyn->GetUzly().size(), 4u);
        snimek(d, "05_stavajici_site.png");

        // -- the crossings generated: the gas line crosses the fourth section
        zalozka(d, KRIZENI);
        vyberVeStromu(d, kan);
        auto& kriz = stranka<CVxcDlgXis>(d, KRIZENI);
        klikni(kriz, CVxcDlgXis::IDC_GENERUJ);
        CVyxTerBod* krizeni = nullptr;
        for (CVyxTerBod* b : lom(stoka, 3)->GetVlastniUsek()->GetBody())
            if (b->GetXis())
                krizeni = b;
        ASSERT_NE(krizeni, nullptr);
        // Where the gas line's second leg meets the section from (130, 1.0) to (170, 0.2).
        EXPECT_NEAR(krizeni->GetPoloha().x, 148.0, 0.6);
        // Drawing the profile makes the crossing records anew: keep where it is, not the record.
        const double staniceniKrizeni = krizeni->GetStaniceni();
        const unsigned radek = kriz.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(krizeni));
        ASSERT_NE(radek, 0u);
        kriz.StromCtrl().Expand(kriz.StromCtrl().GetParentItem(radek), TVE_EXPAND);
        kriz.StromCtrl().Expand(radek, TVE_EXPAND);
        const unsigned radekPlynu = kriz.StromCtrl().GetChildItem(radek);
        ASSERT_NE(radekPlynu, 0u);
        EXPECT_EQ(textBunky(kriz, radekPlynu, CVxcDlgXis::SL_KRIZENI), L"Plynovod STL");
        snimek(d, "06_krizeni.png");

        // -- a service connection from a house north of the street, joined on the second section
        zalozka(d, PRIPOJKY);
        vyberVeStromu(d, kan);
        auto& prip = stranka<CVxcDlgPrip>(d, PRIPOJKY);
        // From the network's row: the joint is picked (a route's row would join at its start).
        klikniNaRadek(prip, kan);
        vstup().point(70, 1.0).point(70, 12).point(76, 18).enter().cancel();
        klikni(prip, CVxcDlgPrip::IDC_ZADEJ_BODY);
        CVyxPripojka* pripojka = nullptr;
        for (const auto& [n, o] : kan->GetPotomci())
            if (auto* p = dynamic_cast<CVyxPripojka*>(o))
                pripojka = p;
        ASSERT_NE(pripojka, nullptr);
        ASSERT_NE(pripojka->GetBodNapojeni(), nullptr);
        EXPECT_NEAR(pripojka->GetBodNapojeni()->GetPoloha().x, 70.0, 1e-6);
        klikniNaRadek(prip, pripojka);
        prompter.answer(0x2, false, L"Upravit i koncovou niveletu?");
        klikni(prip, CVxcDlgPrip::IDC_GENERUJ);
        EXPECT_NE(pripojka->GetPosledniBod()->GetNiveleta(true), NEZADANO);
        EXPECT_GT(pripojka->GetPosledniBod()->GetNiveleta(true), pripojka->GetBodNapojeni()->GetNiveleta(true));
        snimek(d, "07_pripojky.png");
        // The ground at the house, as the surveyor gave it, typed at the connection's end.
        zalozka(d, TERENY);
        vyberVeStromu(d, kan);
        CVyxLomBod* dum = pripojka->GetPosledniBod();
        // The house's row shown and chosen first (its connection opened), then its cells.
        klikniNaBunku(ter, dum, 0);
        napisDoBunky(ter, dum, 2, QStringLiteral("248.71"));
        napisDoBunky(ter, dum, 3, QStringLiteral("248.71"));
        EXPECT_NEAR(dum->GetVyskaTerenu(0), 248.71, 1e-9);
        EXPECT_NEAR(dum->GetVyskaTerenu(1), 248.71, 1e-9);

        // -- the profile placed below the street and drawn with an automatic datum
        vyberVeStromu(d, stoka);
        zalozka(d, REZY);
        auto& rez = stranka<CVxcDlgRez>(d, REZY);
        ASSERT_EQ(rez.AktualniRez(), &stoka->GetRez());
        vstup().point(0, -420);
        klikni(rez, CVxcDlgRez::IDC_PICK);
        klikni(rez, CVxcDlgRez::IDC_AUTO_SR);
        EXPECT_LT(stoka->GetRez().m_dSR, lom(stoka, 7)->GetNiveleta(true));
        klikni(rez, CVxcDlgRez::IDC_VYKRESLI);
        EXPECT_TRUE(stoka->IsRezVykreslen());
        snimek(d, "08_rezy.png");

        // -- a casing where the sewer passes under the gas line
        zalozka(d, CHRANICKY);
        auto& chr = stranka<CVxcDlgChr>(d, CHRANICKY);
        klikniNaRadek(chr, lom(stoka, 3));
        auto naTrase = [](double x) { return 1.0 - 0.02 * (x - 130.0); };
        vstup().point(142, naTrase(142)).point(154, naTrase(154)).cancel();
        klikni(chr, CVxcDlgChr::IDC_PRIDEJ);
        ASSERT_EQ(stoka->GetChranicky().size(), 1u);
        const CVyxChranicka* chranicka = stoka->GetChranicky().front();
        EXPECT_LT(chranicka->GetStaniceniOd(), staniceniKrizeni);
        EXPECT_GT(chranicka->GetStaniceniDo(), staniceniKrizeni);
        EXPECT_NEAR(chranicka->GetStaniceniDo() - chranicka->GetStaniceniOd(), 12.0, 0.05);
        snimek(d, "09_chranicky.png");

        // -- the sewer's profile drawn again, now with the casing
        zalozka(d, REZY);
        ASSERT_EQ(rez.AktualniRez(), &stoka->GetRez());
        klikni(rez, CVxcDlgRez::IDC_VYKRESLI);
        EXPECT_TRUE(stoka->IsRezVykreslen());

        // -- the sewer and its connection drawn in plan, manholes as circles
        zalozka(d, TRASY);
        vyberVeStromu(d, kan);
        auto& trs = stranka<CVxcDlgTrs>(d, TRASY);
        klikniNaRadek(trs, kan);
        klikni(trs, CVxcDlgTrs::IDC_VYKRESLI_2D);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"2d Geometrie pro síť byla vykreslena");

        // -- the plan labels, the route list and the coordinate table with their CSV files
        zalozka(d, SITUACE);
        vyberVeStromu(d, kan);
        auto& sit = stranka<CVxcDlgSit>(d, SITUACE);
        klikniNaRadek(sit, stoka);
        klikni(sit, CVxcDlgSit::IDC_POPIS_LOMY);
        klikni(sit, CVxcDlgSit::IDC_POPIS_USEKY);
        vstup().point(320, 60);
        klikni(sit, CVxcDlgSit::IDC_SOURADNICE);
        rozbal(sit, CVxcDlgSit::IDC_SOURADNICE, CVxcDlgSit::ID_TABULKA_DO_CSV);
        const fs::path souradnice = souborZPanelu(d, L"Souřadnice byly uloženy do: ");
        ASSERT_TRUE(fs::exists(souradnice)) << souradnice;
        // A header and the eight manholes.
        const std::string csv = bajty(souradnice);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);
        rozbal(sit, CVxcDlgSit::IDC_TRASY, CVxcDlgSit::ID_TRASY_DO_CSV);
        const fs::path trasyCsv = souradnice.parent_path() / os::pathFromWide(L"Trasy_Ulice Dlouhá_" + stoka->GetNazev() + L".csv");
        EXPECT_TRUE(fs::exists(trasyCsv)) << trasyCsv;
        snimek(d, "10_situace.png");

        // -- the quantity reports of the network
        zalozka(d, VYKAZY);
        vyberVeStromu(d, kan);
        auto& vyk = stranka<CVxcDlgVyk>(d, VYKAZY);
        klikniNaRadek(vyk, kan);
        klikni(vyk, CVxcDlgVyk::IDC_VYKOPY_CSV);
        const fs::path vykopy = souborZPanelu(d, L"Výkopy, podsypy, obsypy byly uloženy do: ");
        EXPECT_TRUE(fs::exists(vykopy)) << vykopy;
        klikni(vyk, CVxcDlgVyk::IDC_SACHTY_CSV);
        const fs::path sachtyCsv = vykopy.parent_path() / os::pathFromWide(L"Šachty_Ulice Dlouhá_" + kan->GetNazev() + L".csv");
        ASSERT_TRUE(fs::exists(sachtyCsv)) << sachtyCsv;
        const std::string radkySachet = bajty(sachtyCsv);
        // The header, the network's name and the manholes of the sewer and the connection's mouth.
        EXPECT_GE(std::count(radkySachet.begin(), radkySachet.end(), '\n'), 10);
        snimek(d, "11_vykazy.png");

        // -- the project saved beside the drawing, the dialog closed
        zalozka(d, TRASY);
        klikni(d, CVxcDlgMain::IDC_ULOZ);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Projekt byl uložen do souboru");
        souborProjektu = os::pathFromWide(prompter.balloons().back().text);
        ASSERT_TRUE(fs::exists(souborProjektu));
        ulozenyProjekt = bajty(souborProjektu);
        popisPred = popis(projekt());
        EXPECT_FALSE(projekt().IsModified());
        klikni(d, CVxcDlgMain::IDC_KONEC);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(stoka, nullptr);

    // Soubor > Uložit: the drawing with its profile, labels and table.
    host.documents().save(doc(), vykres);
    audit(vykres);
    vykresli(-15, -50, 420, 85, QSize(2000, 620), "situace.png");
    {
        const CVyxRez& rez = stoka->GetRez();
        const double sirka = rez.XStaniceni(stoka->GetKonecneStaniceni(), false) + 10.0;
        const double vyska = rez.GetVyskaFormatu() + 10.0;
        vykresli(rez.m_ZakladniBod.x - 5, rez.m_ZakladniBod.y - 5, rez.m_ZakladniBod.x + sirka,
                 rez.m_ZakladniBod.y + vyska, QSize(1800, 1100), "rez.png");
    }
    EXPECT_NE(popisPred.find(L"křížení"), std::wstring::npos) << os::toUtf8(popisPred);
    EXPECT_NE(popisPred.find(L"chránička"), std::wstring::npos);

    // The next morning: the drawing opened, VyxCut loaded, the project opened from the dialog.
    otevriVykres(vykres);
    spustVC([&](CVxcDlgMain& d) {
        d.resize(std::max(d.width(), 1250), std::max(d.height(), 820));
        prompter.chooseFile(souborProjektu);
        klikni(d, CVxcDlgMain::IDC_OTEVRI);
        EXPECT_EQ(popis(projekt()), popisPred);
        EXPECT_EQ(obrysStromu(d).find(L"Kanalizace"), obrysStromu(d).find(L"\n") + 3) << os::toUtf8(obrysStromu(d));
        // Saved again unchanged: the same bytes.
        klikni(d, CVxcDlgMain::IDC_ULOZ);
        EXPECT_EQ(bajty(souborProjektu), ulozenyProjekt);
        snimek(d, "12_znovu_otevreno.png");
        klikni(d, CVxcDlgMain::IDC_KONEC);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}
