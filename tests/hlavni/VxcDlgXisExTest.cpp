// The existing-networks page in the main dialog that VC opens, driven as a person drives
// it: its tab clicked (the project tree switches to existing networks), a network chosen
// there, segments added from the drawing with the picks scripted, rows of the segment list
// and of the node tree clicked, values typed and chosen, the crossing-label dialog opened;
// afterwards the model (segments, nodes, links, depths, flags, change marks).
#include "StrankyFixture.h"

#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgNovaXSit.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"
#include "SnimekDialogu.h"

#include "cad/SymbolTables.h"
#include "ui/Keyboard.h"
#include "ui/Prompter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <set>

using namespace hlavnitest;
using namespace treelist;
using E = CVxcDlgXisEx;

namespace {

constexpr int kZalozkaXisEx = 7;

class ExistingNetworksPageTest : public StrankyTest {
protected:
    ExistingNetworksPageTest()
    {
        kan = sit(L"Kanalizace");
        trasa(kan, L"Stoka A", {{0, 0}, {60, 0}});
        plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        a = usek(plyn, {0, 0}, {20, 0});
        b = usek(plyn, {20, 0}, {20, 15});
        voda = new CVyxXSit(&projekt(), L"Vodovod stávající", SIT_VODA, 0);
        projekt().PridejXSit(voda);
        projekt().ClearModified(0xFFFFFFFF);
    }
    // The balloons this test showed live on the test clock: closed while it lives.
    ~ExistingNetworksPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* bl : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), bl) == predchozi.end())
                delete bl;
    }
    static CVyxXUsek* usek(CVyxXSit* s, cad::Point2d od, cad::Point2d po)
    {
        auto* u = new CVyxXUsek(s, od, po);
        s->VlozUsek(u);
        return u;
    }
    static E& stranka(CVxcDlgMain& d) { return *static_cast<E*>(d.Zalozky()->GetPage(kZalozkaXisEx)); }
    static void zalozka(CVxcDlgMain& d, int index)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
    }
    // "Nastavení...", "Edituj materiály...", OK in the editor and in the settings; answers how
    // many times the editor opened.
    int upravMaterialyVNastaveni(CVxcDlgMain& d)
    {
        int editor = 0;
        dialogy[CVxDlgMatVyber::IDD_EDITOR] = [&](ui::Dialog& dlg) {
            ++editor;
            klikni(dlg, ui::IdOk);
        };
        dialogy[CVxcDlgNastaveni::IDD] = [](ui::Dialog& dlg) {
            klikni(dlg, CVxcDlgNastaveni::IDC_EDITUJ_MATERIALY);
            QCoreApplication::processEvents();
            klikni(dlg, ui::IdOk);
        };
        klikni(d, CVxcDlgMain::IDC_NASTAVENI);
        QCoreApplication::processEvents();
        dialogy.erase(CVxDlgMatVyber::IDD_EDITOR);
        dialogy.erase(CVxcDlgNastaveni::IDD);
        return editor;
    }
    // The tab clicked, then the existing network in the project tree.
    E& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        zalozka(d, kZalozkaXisEx);
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    // A click on the segment's row of the list (Ctrl adds it to the selection).
    static void klikniNaUsek(E& s, const CVyxXUsek* u, Qt::KeyboardModifiers mod = Qt::NoModifier,
                             Qt::MouseButton tlacitko = Qt::LeftButton)
    {
        aktivuj(s);
        QTreeWidget* l = s.Useky();
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (E::UsekRadku(l->topLevelItem(i)) == u) {
                const QRect r = l->visualItemRect(l->topLevelItem(i));
                QTest::mouseClick(l->viewport(), tlacitko, mod, r.center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row of the segment";
    }
    static std::vector<std::wstring> radky(E& s)
    {
        std::vector<std::wstring> v;
        QTreeWidget* l = s.Useky();
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            std::wstring r;
            for (int c = 0; c < 4; ++c)
                r += (c ? L" | " : L"") + l->topLevelItem(i)->text(c).toStdWString();
            v.push_back(r);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // The rows of the node tree as the control asks the page for them: X, Y, height.
    static std::vector<std::wstring> uzly(E& s)
    {
        std::vector<std::wstring> v;
        const CTreeListCtrl& c = s.UzlyCtrl();
        for (unsigned p = c.GetRootItem(); p != 0; p = c.GetNextSiblingItem(p)) {
            std::wstring r;
            for (int sl = 0; sl < 3; ++sl) {
                wchar_t buffer[TL_TEXT_BUFFER] = {};
                NmTvDispInfo info;
                info.hdr.code = TVN_GETDISPINFOW;
                info.item.mask = TVIF_TEXT | TVIF_PARAM | (sl > 0 ? TLIF_SUBITEM : 0);
                info.item.hItem = p;
                info.item.lParam = c.SendMessage(TLM_GETITEMDATA, 0, p);
                info.item.pszText = buffer;
                info.item.cchTextMax = TL_TEXT_BUFFER - 1;
                info.item.cChildren = sl;
                s.OnNotifyUzlu(info.hdr);
                r += (sl ? L" | " : L"") + std::wstring(buffer);
            }
            v.push_back(r);
        }
        return v;
    }
    // A click on an inactive window activates it first, as the window manager does.
    static void aktivuj(E& s)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
    }
    static void klikniNaUzel(E& s, const CVyxXUzel* uzel)
    {
        aktivuj(s);
        const unsigned p = s.UzlyCtrl().FindItemByParam(reinterpret_cast<LParam>(uzel));
        ASSERT_NE(p, 0u);
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Uzly()->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(s.Uzly()->Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 3, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // Replaces an edit's text and presses Enter.
    static void napisAEnter(E& s, int id, const QString& text)
    {
        auto* e = s.control<QLineEdit>(id);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        if (!text.isEmpty())
            vxtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Opens the combo's list and clicks its entry.
    static void vyber(QComboBox* c, int index)
    {
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        const QModelIndex polozka = v->model()->index(index, c->modelColumn(), c->rootModelIndex());
        v->scrollTo(polozka);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(polozka).center());
        QCoreApplication::processEvents();
    }
    // Two materials of the catalogue that the page offers, each with profiles.
    void dvaMaterialy(CVyxMaterial*& m1, CVyxMaterial*& m2)
    {
        m1 = m2 = nullptr;
        for (const auto& [nazev, m] : projekt().GetMaterialy().GetMaterialy()) {
            if (!(m->GetFiltr() & E::FILTR_MATERIALU & 0xFFFFFFFFu) || !(m->GetFiltr() >> 32 & 0x1F) ||
                m->GetProfily().size() < 3)
                continue;
            (m1 ? m2 : m1) = m;
            if (m2)
                return;
        }
    }
    // The material's i-th profile in the order of their sizes.
    static CVyxProfil* profilMaterialu(CVyxMaterial* m, int i)
    {
        auto it = m->GetProfily().begin();
        std::advance(it, i);
        return it->second.get();
    }
    cad::ObjectId usecka(double x1, double y1, double x2, double y2, cad::ObjectId blok = {},
                         const wchar_t* hladina = nullptr)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(blok.isNull() ? db.modelSpace() : blok, cad::OpenMode::Write, ms), cad::Status::Success);
        auto e = std::make_unique<cad::Line>(cad::Point3d(x1, y1, 0), cad::Point3d(x2, y2, 0));
        cad::Line* raw = e.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(e), &id), cad::Status::Success);
        if (hladina) {
            EXPECT_EQ(raw->setLayer(std::wstring_view(hladina)), cad::Status::Success);
        }
        raw->close();
        ms->close();
        return id;
    }
    void hladina(const wchar_t* nazev)
    {
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db.open(db.layerTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LayerRecord>(nazev);
        cad::SymbolTableRecord* raw = r.get();
        ASSERT_EQ(t->add(std::move(r)), cad::Status::Success);
        raw->close();
        t->close();
    }
    cad::ObjectId blok(const wchar_t* nazev, const wchar_t* xref)
    {
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db.open(db.blockTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::BlockTableRecord>(nazev);
        if (xref)
            r->setExternalReference(xref);
        cad::SymbolTableRecord* raw = r.get();
        cad::ObjectId id;
        EXPECT_EQ(t->add(std::move(r), &id), cad::Status::Success);
        raw->close();
        t->close();
        return id;
    }
    cad::ObjectId reference(cad::ObjectId b, const cad::Point3d& kde)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto r = std::make_unique<cad::BlockReference>(kde, b);
        cad::BlockReference* raw = r.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(r), &id), cad::Status::Success);
        raw->close();
        ms->close();
        return id;
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxXSit* plyn = nullptr;
    CVyxXSit* voda = nullptr;
    CVyxXUsek* a = nullptr;
    CVyxXUsek* b = nullptr;
};

} // namespace

TEST_F(ExistingNetworksPageTest, ThePageSwitchesTheProjectTreeToExistingNetworks)
{
    spustVC([&](CVxcDlgMain& d) {
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::NAVRHOVANE);
        zalozka(d, kZalozkaXisEx);
        E& s = stranka(d);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        EXPECT_EQ(d.control<QLabel>(CVxcDlgMain::IDC_POPISEK_STROMU)->text(), QStringLiteral("Stávající sítě:"));
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Plynovod STL\n  Vodovod stávající\n");
        // The first network is chosen and shown.
        EXPECT_EQ(s.AktualniSit(), plyn);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Plynovod STL"));
        EXPECT_TRUE(s.control<QAbstractButton>(E::IDC_DRUH0 + 4)->isChecked());
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 2);

        // The project: the page hides and the tab control asks for a network.
        klikniVeStromu(d, &projekt());
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(d.Zalozky()->Text(), E::TEXT_BEZ_SITE);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        // Another network: shown again, the tree stays in its mode.
        klikniVeStromu(d, voda);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(d.Zalozky()->Text(), L"");
        EXPECT_EQ(s.AktualniSit(), voda);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Vodovod stávající"));
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 0);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);

        // Another tab: designed networks again, and back.
        zalozka(d, 0);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::NAVRHOVANE);
        EXPECT_EQ(d.control<QLabel>(CVxcDlgMain::IDC_POPISEK_STROMU)->text(), QStringLiteral("Navrhované sítě:"));
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace\n    Stoka A\n");
        zalozka(d, kZalozkaXisEx);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        EXPECT_EQ(s.AktualniSit(), voda);
        zavri(d);
    });
}

// A middle double click on an existing network in the project tree shows it in the plan;
// with Ctrl (the profile) it does nothing, as the network has no profile, and the dialog
// stays open without an error.
TEST_F(ExistingNetworksPageTest, AMiddleDoubleClickWithCtrlOnAnExistingNetworkShowsNoProfile)
{
    spustVC([&](CVxcDlgMain& d) {
        otevri(d, plyn);
        ASSERT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        const unsigned p = polozkaStromu(d, plyn);
        ASSERT_NE(p, 0u);
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(d.Strom()->Send(TVM_GETITEMRECT, 1, &r));
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::mouseDClick(d.Strom()->Viewport(), Qt::MiddleButton, Qt::ControlModifier, bod);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompter.asked().empty()) << os::toUtf8(prompter.asked().front().text);
        EXPECT_TRUE(vstup().requests().empty());
        // Without Ctrl: the plan, and Enter back to the dialog.
        vstup().enter();
        QTest::mouseDClick(d.Strom()->Viewport(), Qt::MiddleButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(vstup().empty());
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(d.Vyber().Aktualni(), plyn);
        zavri(d);
    });
    EXPECT_EQ(projekt().GetKontrolaIntegrity(), 0);
}

TEST_F(ExistingNetworksPageTest, SegmentsPickedPointByPoint)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, voda);
        vstup().point(0, 100).point(30, 100).point(30, 130).point(0, 130).enter();
        klikni(s, E::IDC_PRIDEJ);
        EXPECT_EQ(voda->GetUseky().size(), 3u);
        EXPECT_EQ(voda->GetUzly().size(), 4u);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(radky(s).size(), 3u);
        EXPECT_EQ(radky(s)[0].substr(0, 5), L"30.00");
        zavri(d);
    });
}

// Segments whose depth mode is not the network's (as a file may hold them) take the
// network's when points are drawn, also when the drawing adds no segment (its one line lies
// on a segment): the change is marked, or the project counted as saved while its crossings
// read levels its file does not give.
TEST_F(ExistingNetworksPageTest, DrawingThatAddsNothingMarksTheDepthModeItGives)
{
    plyn->SetTypHloubky(2);
    a->SetTypHloubky(0);
    b->SetTypHloubky(2);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        projekt().ClearModified(0xFFFFFFFF);
        vstup().point(0, 0).point(20, 0).enter();
        klikni(s, E::IDC_PRIDEJ);
        EXPECT_EQ(plyn->GetUseky().size(), 2u);
        EXPECT_EQ(a->GetTypHloubky(), 2);
        EXPECT_EQ(b->GetTypHloubky(), 2);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// "Hloubka dna:" emptied, then segments added: they have no depth, the list shows none, and
// under a terrain they give no level.
TEST_F(ExistingNetworksPageTest, SegmentsAddedWithoutADepthHaveNoLevel)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, voda);
        napisAEnter(s, E::IDC_HLOUBKA_SITE, QString());
        ASSERT_EQ(voda->GetHloubka(), NEZADANO);
        vstup().point(0, 100).point(30, 100).enter();
        klikni(s, E::IDC_PRIDEJ);
        ASSERT_EQ(voda->GetUseky().size(), 1u);
        CVyxXUsek* u = *voda->GetUseky().begin();
        EXPECT_EQ(u->GetHloubka(), NEZADANO);
        ASSERT_EQ(s.Useky()->topLevelItemCount(), 1);
        EXPECT_EQ(s.Useky()->topLevelItem(0)->text(2), QString());
        CVyxTer teren(&projekt(), {15, 100});
        teren.SetVyska(0, 252.0, TER_UZIVATEL);
        EXPECT_EQ(u->GetVyska(teren), NEZADANO);
        zavri(d);
    });
}

// A network without a material shown on the page keeps no size: the combos show the first
// material of the list, whose sizes are not the network's, and nothing is marked.
TEST_F(ExistingNetworksPageTest, ANetworkWithoutMaterialShownKeepsNoSize)
{
    voda->PriradMaterial(nullptr);
    voda->PriradProfil(nullptr);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        otevri(d, voda);
        EXPECT_EQ(voda->GetMaterial(), nullptr);
        EXPECT_EQ(voda->GetProfil(), nullptr);
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, SegmentsFromLinesLayersBlocksAndExternalReferences)
{
    hladina(L"PLYN_ST");
    const cad::ObjectId naHladine = usecka(0, 200, 10, 200, {}, L"PLYN_ST");
    usecka(10, 200, 10, 210, {}, L"PLYN_ST");
    const cad::ObjectId samotna = usecka(0, 300, 25, 300);
    const cad::ObjectId armatura = blok(L"ARMATURA", nullptr);
    usecka(0, 0, 5, 0, armatura);
    usecka(5, 0, 5, 5, armatura);
    const cad::ObjectId okoli = blok(L"OKOLI", L"okoli.dxf");
    usecka(0, 0, 3, 4, okoli);
    const cad::ObjectId refBloku = reference(armatura, cad::Point3d(100, 400, 0));
    const cad::ObjectId refXrefu = reference(okoli, cad::Point3d(200, 400, 0));
    struct Pripad {
        const char* zdroj;
        int index;
        std::function<void()> vstup;
        std::size_t useku;
    } pripady[] = {
        {"Vyber entity", 1, [&] { vstup().pick(samotna).enter(); }, 1},
        {"Celou hladinu", 2,
         [&] {
             vstup().pick(naHladine).enter();
             prompter.answer(2 /* Ano */, false, L"Přidat čáry z vybraných hladin?");
         },
         2},
        {"Celý XRef (blok)", 3,
         [&] {
             vstup().pick(refBloku);
             prompter.answer(ui::IdYes, false, L"Vybrat všechny entity z bloku / XRefu: ARMATURA?");
         },
         2},
        {"Celý XRef", 3,
         [&] {
             vstup().pick(refXrefu);
             prompter.answer(ui::IdYes, false, L"Vybrat všechny entity z bloku / XRefu: OKOLI?");
         },
         1},
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, voda);
        std::size_t celkem = 0;
        for (const Pripad& c : pripady) {
            SCOPED_TRACE(c.zdroj);
            vyber(s.control<QComboBox>(E::IDC_ZDROJ), c.index);
            EXPECT_EQ(s.control<QComboBox>(E::IDC_ZDROJ)->currentIndex(), c.index);
            c.vstup();
            klikni(s, E::IDC_PRIDEJ);
            celkem += c.useku;
            EXPECT_EQ(voda->GetUseky().size(), celkem);
            EXPECT_EQ(static_cast<std::size_t>(s.Useky()->topLevelItemCount()), celkem);
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
        }
        // The block's lines where its reference shows them.
        EXPECT_NE(voda->NajdiUzel({105, 405}), nullptr);
        EXPECT_NE(voda->NajdiUzel({203, 404}), nullptr);
        // The source chosen last is kept while the page is hidden.
        zalozka(d, 0);
        zalozka(d, kZalozkaXisEx);
        EXPECT_EQ(s.control<QComboBox>(E::IDC_ZDROJ)->currentIndex(), 3);
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, SegmentsAndNodesFollowEachOther)
{
    CVyxXUzel* roh = plyn->NajdiUzel({20, 0});
    ASSERT_NE(roh, nullptr);
    roh->SetVyska(251.3);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        // A segment: its two nodes.
        klikniNaUsek(s, b);
        EXPECT_EQ(uzly(s), (std::vector<std::wstring>{L"20.000 | 0.000 | 251.30", L"20.000 | 15.000 | "}));
        // A node: the segments that meet there, and its height in the edit.
        klikniNaUzel(s, roh);
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 2);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_VYSKA_UZLU)->text(), QStringLiteral("251.30"));
        // A height typed for the selected node; an empty edit clears nothing.
        napisAEnter(s, E::IDC_VYSKA_UZLU, QStringLiteral("250.85"));
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 250.85);
        EXPECT_TRUE(projekt().IsModified());
        napisAEnter(s, E::IDC_VYSKA_UZLU, QString());
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 250.85);
        // "Vše" by the nodes: all three.
        klikni(s, E::IDC_VSE_UZLY);
        EXPECT_EQ(uzly(s).size(), 3u);
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, EditingTheSelectedSegments)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    dvaMaterialy(m1, m2);
    ASSERT_NE(m2, nullptr);
    a->PriradMaterial(m1);
    a->PriradProfil(profilMaterialu(m1, 0));
    a->SetHloubka(1.2);
    b->PriradMaterial(m2);
    b->PriradProfil(profilMaterialu(m2, 0));
    b->SetHloubka(1.5);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        auto* material = s.control<QComboBox>(E::IDC_MATERIAL_USEKU);
        auto* dimenze = s.control<QComboBox>(E::IDC_DIMENZE_USEKU);
        // One segment: its own values.
        klikniNaUsek(s, a);
        EXPECT_EQ(material->currentText().toStdWString(), m1->GetName());
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_HLOUBKA_USEKU)->text(), QStringLiteral("1.200"));
        // Two with different values: the mixed entry and no depth.
        klikniNaUsek(s, b, Qt::ControlModifier);
        EXPECT_EQ(material->currentText(), QString::fromWCharArray(TEXT_SMISENE));
        EXPECT_EQ(dimenze->currentText(), QString::fromWCharArray(TEXT_SMISENE));
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_HLOUBKA_USEKU)->text(), QString());
        // A depth typed: both segments take it.
        napisAEnter(s, E::IDC_HLOUBKA_USEKU, QStringLiteral("1.8"));
        EXPECT_DOUBLE_EQ(a->GetHloubka(), 1.8);
        EXPECT_DOUBLE_EQ(b->GetHloubka(), 1.8);
        EXPECT_TRUE(projekt().IsModified());
        // An empty depth changes nothing.
        napisAEnter(s, E::IDC_HLOUBKA_USEKU, QString());
        EXPECT_DOUBLE_EQ(a->GetHloubka(), 1.8);
        // A size (the list still offers the sizes of the first segment's material beside
        // the mixed entry): each segment the nearest size of its own material.
        const int cilovy = 2;
        CVyxProfil* zvoleny = profilMaterialu(m1, cilovy);
        vyber(dimenze, cilovy);
        EXPECT_EQ(dimenze->currentText().toStdWString(), zvoleny->GetPopis());
        EXPECT_EQ(a->GetProfil(), zvoleny);
        EXPECT_EQ(b->GetProfil(), m2->NajdiNejblizsiProfil(zvoleny->GetDN()));
        EXPECT_EQ(a->GetMaterial(), m1);
        EXPECT_EQ(b->GetMaterial(), m2);
        // The list shows the new values.
        const std::wstring radekA =
            L"20.00 | " + zvoleny->GetPopis() + L" | 1.80 | " + m1->GetName();
        const std::vector<std::wstring> v = radky(s);
        EXPECT_NE(std::find(v.begin(), v.end(), radekA), v.end());
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, TheNetworksDefaultsAndItsQuestions)
{
    a->SetHloubka(1.2);
    b->SetHloubka(1.5);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        // "Ne": only the network's default depth.
        prompter.answer(ui::IdNo, false, L"Nastavit tuto hloubku i pro všechny úseky stávající sítě?");
        napisAEnter(s, E::IDC_HLOUBKA_SITE, QStringLiteral("1.4"));
        EXPECT_DOUBLE_EQ(plyn->GetHloubka(), 1.4);
        EXPECT_DOUBLE_EQ(a->GetHloubka(), 1.2);
        EXPECT_TRUE(projekt().IsModified());
        // "Ano": every segment too.
        prompter.answer(ui::IdYes, false, L"Nastavit tuto hloubku i pro všechny úseky stávající sítě?");
        napisAEnter(s, E::IDC_HLOUBKA_SITE, QStringLiteral("0.9"));
        EXPECT_DOUBLE_EQ(a->GetHloubka(), 0.9);
        EXPECT_DOUBLE_EQ(b->GetHloubka(), 0.9);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // The same value again asks nothing.
        napisAEnter(s, E::IDC_HLOUBKA_SITE, QStringLiteral("0.9"));
        EXPECT_EQ(prompter.asked().size(), 2u);
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, KindDepthModeAndLabelsMarkTheNetworkChanged)
{
    struct Pripad {
        const char* co;
        int id;
        std::function<bool()> plati;
    } pripady[] = {
        {"Ostatní", E::IDC_DRUH0 + 8, [&] { return *plyn->GetTypSite() == 0x100; }},
        {"Kolektor", E::IDC_DRUH0 + 9, [&] { return *plyn->GetTypSite() == 0x200; }},
        {"Ke dnu", E::IDC_KE_DNU,
         [&] { return plyn->GetTypHloubky() == 2 && a->GetTypHloubky() == 2 && b->GetTypHloubky() == 2; }},
        {"k UT", E::IDC_K_UT, [&] { return plyn->GetVrstvaTerenu() == 1; }},
        {"Kresli kóty", E::IDC_KOTY, [&] { return (plyn->GetPriznaky() & POPIS_XIS_KOTY) != 0; }},
        {"Kresli kačenu", E::IDC_KACENA, [&] { return (plyn->GetPriznaky() & POPIS_XIS_KACENA) == 0; }},
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        for (const Pripad& c : pripady) {
            SCOPED_TRACE(c.co);
            projekt().ClearModified(0xFFFFFFFF);
            klikni(s, c.id);
            EXPECT_TRUE(c.plati());
            EXPECT_TRUE(projekt().IsModified());
        }
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, RenamingTheNetwork)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        // Another network's name in other letters: refused, the old name back.
        prompter.answer(ui::IdOk, false, L"Název je prázdný nebo síť se zadaným názvem již existuje!!");
        napisAEnter(s, E::IDC_NAZEV, QStringLiteral("VODOVOD STÁVAJÍCÍ"));
        EXPECT_EQ(plyn->GetNazev(), L"Plynovod STL");
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Plynovod STL"));
        EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
        // A new name: the network and the project tree have it.
        napisAEnter(s, E::IDC_NAZEV, QStringLiteral("Plynovod NTL"));
        EXPECT_EQ(plyn->GetNazev(), L"Plynovod NTL");
        EXPECT_NE(projekt().GetXSite().find(std::wstring_view(L"Plynovod NTL")), projekt().GetXSite().end());
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Plynovod NTL\n  Vodovod stávající\n");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// "Nová síť" while the tree shows existing networks opens the new existing network dialog
// on the selected network: "Cancel" adds and marks nothing and the page keeps its network;
// OK adds the network under the typed name, trimmed, with the depth mode chosen, and the
// page shows it at once.
TEST_F(ExistingNetworksPageTest, ANewNetworkFromTheTreeCancelledThenConfirmed)
{
    int otevreno = 0;
    bool zrusit = true;
    dialogy[CVxcDlgNovaXSit::IDD] = [&](ui::Dialog& dlg) {
        ++otevreno;
        auto* nazev = dlg.control<QLineEdit>(CVxcDlgNovaXSit::IDC_NAZEV);
        ASSERT_NE(nazev, nullptr);
        EXPECT_EQ(nazev->text(), QStringLiteral("Plynovod STL"));
        if (zrusit) {
            QTest::mouseClick(dlg.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
            return;
        }
        nazev->setFocus();
        nazev->selectAll();
        QTest::keyClick(nazev, Qt::Key_Delete);
        vxtest::typeText(nazev, QStringLiteral("Plynovod NTL  "));
        klikni(dlg, CVxcDlgNovaXSit::IDC_K_OSE);
        QTest::mouseClick(dlg.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikniNaUsek(s, a);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(d, CVxcDlgMain::IDC_NOVA_SIT);
        QCoreApplication::processEvents();
        EXPECT_EQ(otevreno, 1);
        EXPECT_EQ(projekt().GetXSite().size(), 2u);
        EXPECT_EQ(projekt().GetZmeny(), 0u);
        EXPECT_EQ(d.Vyber().Aktualni(), plyn);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Plynovod STL"));

        zrusit = false;
        QApplication::setActiveWindow(&d);
        klikni(d, CVxcDlgMain::IDC_NOVA_SIT);
        QCoreApplication::processEvents();
        EXPECT_EQ(otevreno, 2);
        ASSERT_EQ(projekt().GetXSite().size(), 3u);
        const auto it = projekt().GetXSite().find(std::wstring_view(L"Plynovod NTL"));
        ASSERT_NE(it, projekt().GetXSite().end());
        CVyxXSit* nova = it->second;
        EXPECT_EQ(nova->GetNazev(), L"Plynovod NTL");
        EXPECT_EQ(*nova->GetTypSite(), SIT_PLYN);
        EXPECT_EQ(nova->GetTypHloubky(), 1);
        EXPECT_TRUE(nova->GetUseky().empty());
        EXPECT_EQ(plyn->GetUseky().size(), 2u);
        EXPECT_EQ(d.Vyber().Aktualni(), nova);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Plynovod NTL"));
        EXPECT_TRUE(s.control<QAbstractButton>(E::IDC_K_OSE)->isChecked());
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 0);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, DeletingSegmentsKeepsSharedNodes)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikniNaUsek(s, b);
        klikni(s, E::IDC_VYMAZ);
        EXPECT_EQ(plyn->GetUseky().size(), 1u);
        EXPECT_NE(plyn->NajdiUzel({20, 0}), nullptr);
        EXPECT_EQ(plyn->NajdiUzel({20, 15}), nullptr);
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 1);
        EXPECT_TRUE(uzly(s).empty());
        klikniNaUsek(s, a);
        klikni(s, E::IDC_VYMAZ);
        EXPECT_TRUE(plyn->GetUseky().empty());
        EXPECT_TRUE(plyn->GetUzly().empty());
        // Without segments "Vše" by the nodes does nothing.
        klikni(s, E::IDC_VSE_UZLY);
        EXPECT_TRUE(uzly(s).empty());
        zavri(d);
    });
}

// A right click on another row marks it for the list's menu and moves nothing else: the node
// tree keeps the selected segment's nodes, and "Vymaž" deletes the segment the user sees chosen.
TEST_F(ExistingNetworksPageTest, ARightClickOnAnotherSegmentChangesNeitherTheNodesNorWhatIsDeleted)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikniNaUsek(s, b);
        const std::vector<std::wstring> uzlyB = uzly(s);
        ASSERT_EQ(uzlyB, (std::vector<std::wstring>{L"20.000 | 0.000 | ", L"20.000 | 15.000 | "}));
        klikniNaUsek(s, a, Qt::NoModifier, Qt::RightButton);
        EXPECT_EQ(uzly(s), uzlyB);
        klikni(s, E::IDC_VYMAZ);
        ASSERT_EQ(plyn->GetUseky().size(), 1u);
        EXPECT_EQ(*plyn->GetUseky().begin(), a);
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, ShowingASegmentInTheDrawing)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikniNaUsek(s, a);
        // The dialog goes away while the segment is shown and comes back after Enter.
        vstup().enter();
        klikni(s, E::IDC_UKAZ);
        EXPECT_TRUE(host.editor().script().empty());
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(s.isVisible());
        EXPECT_FALSE(d.JeVEditoru());
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        zavri(d);
    });
}

TEST_F(ExistingNetworksPageTest, TheCrossingLabelDialogAndAScreenshot)
{
    CVyxXUzel* roh = plyn->NajdiUzel({20, 0});
    roh->SetVyska(251.3);
    usek(plyn, {20, 15}, {45, 15});
    usek(plyn, {45, 15}, {45, 40});
    const int32_t puvodni = plyn->GetPriznaky();
    dialogy[CVxcDlgPopisXis::IDD] = [&](ui::Dialog& dlg) {
        // The route options are hidden for an existing network.
        EXPECT_FALSE(dlg.control(CVxcDlgPopisXis::IDC_NAZEV_TRASY)->isVisible());
        EXPECT_TRUE(dlg.control<QAbstractButton>(CVxcDlgPopisXis::IDC_KACENA)->isChecked());
        snimekdialogu::vyfot(static_cast<CVxAcDialog&>(dlg), "pages", "popis_krizeni_stavajici.png");
        klikni(dlg, CVxcDlgPopisXis::IDC_KOTY);
        klikni(dlg, CVxcDlgPopisXis::IDC_KACENA);
        klikni(dlg, ui::ResultOk);
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikni(s, E::IDC_POPIS_KRIZENI);
        EXPECT_EQ(plyn->GetPriznaky(), (puvodni | POPIS_XIS_KOTY) & ~POPIS_XIS_KACENA);
        EXPECT_TRUE(s.control<QAbstractButton>(E::IDC_KOTY)->isChecked());
        EXPECT_FALSE(s.control<QAbstractButton>(E::IDC_KACENA)->isChecked());
        EXPECT_TRUE(projekt().IsModified());

        d.resize(d.width(), 820);
        QCoreApplication::processEvents();
        klikniNaUsek(s, a);
        klikniNaUzel(s, roh);
        EXPECT_EQ(s.Useky()->topLevelItemCount(), 2);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_VYSKA_UZLU)->text(), QStringLiteral("251.30"));
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "stavajici_site.png");
        zavri(d);
    });
}

// Node heights keep to their own nodes on every way from one node to another: a click on a
// segment between two nodes, a height typed in a cell and left by a click on another node
// with the cell still open, Esc in an open cell.
TEST_F(ExistingNetworksPageTest, NodeHeightsStayWithTheirNodes)
{
    CVyxXUzel* zacatek = plyn->NajdiUzel({0, 0});
    CVyxXUzel* roh = plyn->NajdiUzel({20, 0});
    CVyxXUzel* konec = plyn->NajdiUzel({20, 15});
    ASSERT_TRUE(zacatek && roh && konec);
    roh->SetVyska(251.3);
    // The cell of the node's height clicked twice: its edit opens.
    auto otevriVysku = [](E& s, const CVyxXUzel* uzel) -> QLineEdit* {
        aktivuj(s);
        const unsigned p = s.UzlyCtrl().FindItemByParam(reinterpret_cast<LParam>(uzel));
        EXPECT_NE(p, 0u);
        Rect r;
        r.left = static_cast<int>(p);
        EXPECT_TRUE(s.Uzly()->Send(TVM_GETITEMRECT, 1, &r));
        const int x = s.UzlyCtrl().GetColumnWidth(0) + s.UzlyCtrl().GetColumnWidth(1) + 20;
        const QPoint bod(x, (r.top + r.bottom) / 2);
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(s.Uzly()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
            QCoreApplication::processEvents();
        }
        auto* edit = qobject_cast<QLineEdit*>(s.Uzly()->Editor());
        return edit && edit->isVisible() ? edit : nullptr;
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        // The corner's height in the edit; then a segment and the other node of it.
        klikniNaUsek(s, b);
        klikniNaUzel(s, roh);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_VYSKA_UZLU)->text(), QStringLiteral("251.30"));
        klikniNaUsek(s, a);
        klikniNaUzel(s, zacatek);
        klikniNaUzel(s, roh);
        EXPECT_EQ(zacatek->GetVyska(), NEZADANO);
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 251.3);

        // A height typed into the corner's cell, and a click on the start node meanwhile.
        QLineEdit* edit = otevriVysku(s, roh);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "252.4");
        klikniNaUzel(s, zacatek);
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 252.4);
        EXPECT_EQ(zacatek->GetVyska(), NEZADANO);
        // The edit shows the selected node's height, and Enter there changes that node alone.
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_VYSKA_UZLU)->text(), QString());
        klikniNaUzel(s, roh);
        EXPECT_EQ(zacatek->GetVyska(), NEZADANO);
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 252.4);

        // Esc in an open cell keeps the height.
        edit = otevriVysku(s, roh);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "1");
        QTest::keyClick(edit, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(roh->GetVyska(), 252.4);
        // The cell emptied: the one way to clear a height.
        edit = otevriVysku(s, roh);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(roh->GetVyska(), NEZADANO);
        zavri(d);
    });
}

// A node's height shown rounded, in its cell or in the height edit, and left as it was
// (Enter in the cell, a click on another node from the cell or from the edit) keeps the
// height with every decimal it has, and marks nothing: closing asks nothing.
TEST_F(ExistingNetworksPageTest, ANodeHeightLeftUnchangedKeepsTheHeight)
{
    CVyxXUzel* roh = plyn->NajdiUzel({20, 0});
    CVyxXUzel* zacatek = plyn->NajdiUzel({0, 0});
    ASSERT_TRUE(roh && zacatek);
    enum Zpusob { ENTER_V_BUNCE, KLIK_Z_BUNKY, KLIK_Z_EDITU };
    for (Zpusob z : {ENTER_V_BUNCE, KLIK_Z_BUNKY, KLIK_Z_EDITU}) {
        SCOPED_TRACE(z);
        roh->SetVyska(251.3456);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            E& s = otevri(d, plyn);
            klikniNaUsek(s, a);
            klikniNaUzel(s, roh);
            auto* vyska = s.control<QLineEdit>(E::IDC_VYSKA_UZLU);
            EXPECT_EQ(vyska->text(), QStringLiteral("251.35"));
            if (z == KLIK_Z_EDITU) {
                QTest::mouseClick(vyska, Qt::LeftButton);
                ASSERT_TRUE(vyska->hasFocus());
            } else {
                const unsigned p = s.UzlyCtrl().FindItemByParam(reinterpret_cast<LParam>(roh));
                ASSERT_NE(p, 0u);
                Rect r;
                r.left = static_cast<int>(p);
                ASSERT_TRUE(s.Uzly()->Send(TVM_GETITEMRECT, 1, &r));
                const QPoint bod(s.UzlyCtrl().GetColumnWidth(0) + s.UzlyCtrl().GetColumnWidth(1) + 20,
                                 (r.top + r.bottom) / 2);
                // The first click chooses the cell, the second opens its edit.
                for (int i = 0; i < 2; ++i) {
                    QTest::mouseClick(s.Uzly()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
                    QCoreApplication::processEvents();
                }
                auto* edit = qobject_cast<QLineEdit*>(s.Uzly()->Editor());
                ASSERT_TRUE(edit && edit->isVisible());
                EXPECT_EQ(edit->text(), QStringLiteral("251.35"));
                if (z == ENTER_V_BUNCE)
                    QTest::keyClick(edit, Qt::Key_Return);
            }
            if (z != ENTER_V_BUNCE)
                klikniNaUzel(s, zacatek);
            QCoreApplication::processEvents();
            EXPECT_DOUBLE_EQ(roh->GetVyska(), 251.3456);
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
            d.close();
            QCoreApplication::processEvents();
            if (d.isVisible())
                zavri(d);
        });
    }
}

// The arrows by the two depths: a step is committed like a typed value, to the selected
// segments, or to the network with its question.
TEST_F(ExistingNetworksPageTest, DepthArrowsCommitEachStep)
{
    a->SetHloubka(1.2);
    b->SetHloubka(1.5);
    plyn->SetHloubka(1.0);
    auto sipkaNahoru = [](E& s, int id) {
        aktivuj(s);
        auto* spin = s.control<QWidget>(id);
        ASSERT_NE(spin, nullptr);
        for (QToolButton* sipka : spin->findChildren<QToolButton*>())
            if (sipka->arrowType() == Qt::UpArrow)
                QTest::mouseClick(sipka, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        klikniNaUsek(s, a);
        sipkaNahoru(s, E::IDC_SPIN_USEKU);
        EXPECT_NEAR(a->GetHloubka(), 1.25, 1e-9);
        EXPECT_DOUBLE_EQ(b->GetHloubka(), 1.5);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_HLOUBKA_USEKU)->text(), QStringLiteral("1.250"));
        EXPECT_TRUE(projekt().IsModified());
        prompter.answer(ui::IdNo, false, L"Nastavit tuto hloubku i pro všechny úseky stávající sítě?");
        sipkaNahoru(s, E::IDC_SPIN_SITE);
        EXPECT_NEAR(plyn->GetHloubka(), 1.05, 1e-9);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_NEAR(a->GetHloubka(), 1.25, 1e-9);
        zavri(d);
    });
}

// The network's default size and material offered to its segments ("Ano"), and a material
// chosen for the selected segment: each segment keeps its size as near as its material allows.
TEST_F(ExistingNetworksPageTest, DefaultSizeAndMaterialGoToTheSegments)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    dvaMaterialy(m1, m2);
    ASSERT_NE(m2, nullptr);
    plyn->PriradMaterial(m1);
    plyn->PriradProfil(profilMaterialu(m1, 0));
    a->PriradMaterial(m1);
    a->PriradProfil(profilMaterialu(m1, 0));
    b->PriradMaterial(m2);
    b->PriradProfil(profilMaterialu(m2, 0));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        // A size: the network's, and the nearest of each segment's own material.
        CVyxProfil* zvoleny = profilMaterialu(m1, 2);
        prompter.answer(ui::IdYes, false, L"Nastavit tento profil i pro všechny úseky stávající sítě?");
        vyber(s.control<QComboBox>(E::IDC_DIMENZE_SITE), 2);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(plyn->GetProfil(), zvoleny);
        EXPECT_EQ(a->GetProfil(), zvoleny);
        EXPECT_EQ(b->GetProfil(), m2->NajdiNejblizsiProfil(zvoleny->GetDN()));
        EXPECT_EQ(b->GetMaterial(), m2);
        EXPECT_TRUE(projekt().IsModified());

        // A material: the network's, and every segment's with its size kept as near as it goes.
        auto* materialSite = s.control<QComboBox>(E::IDC_MATERIAL_SITE);
        const int index = materialSite->findText(QString::fromStdWString(m2->GetName()));
        ASSERT_GE(index, 0);
        const int32_t dnA = a->GetProfil()->GetDN();
        prompter.answer(ui::IdYes, false, L"Nastavit tento materiál i pro všechny úseky stávající sítě?");
        vyber(materialSite, index);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(plyn->GetMaterial(), m2);
        EXPECT_EQ(a->GetMaterial(), m2);
        EXPECT_EQ(a->GetProfil(), m2->NajdiNejblizsiProfil(dnA));
        EXPECT_EQ(b->GetMaterial(), m2);

        // The selected segment's material: that segment alone, with the list's size.
        klikniNaUsek(s, a);
        auto* materialUseku = s.control<QComboBox>(E::IDC_MATERIAL_USEKU);
        const int i1 = materialUseku->findText(QString::fromStdWString(m1->GetName()));
        ASSERT_GE(i1, 0);
        vyber(materialUseku, i1);
        EXPECT_EQ(a->GetMaterial(), m1);
        ASSERT_NE(a->GetProfil(), nullptr);
        EXPECT_EQ(a->GetProfil()->GetMaterial(), m1);
        EXPECT_EQ(b->GetMaterial(), m2);
        EXPECT_EQ(s.control<QComboBox>(E::IDC_DIMENZE_USEKU)->currentText().toStdWString(), a->GetProfil()->GetPopis());
        zavri(d);
    });
}

// The catalogue edited from "Nastavení..." while the page shows a network: OK of the editor
// puts new material objects in the project's catalogue, and what the page then offers and
// gives to the network are those, not the ones the editor let go.
TEST_F(ExistingNetworksPageTest, MaterialsEditedFromTheSettingsAreTheOnesThePageThenGives)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    dvaMaterialy(m1, m2);
    ASSERT_NE(m2, nullptr);
    const std::wstring nazev1 = m1->GetName();
    const std::wstring nazev2 = m2->GetName();
    plyn->PriradMaterial(m1);
    plyn->PriradProfil(profilMaterialu(m1, 0));
    a->PriradMaterial(m1);
    a->PriradProfil(profilMaterialu(m1, 0));
    // Used, so that the editor's hand-over frees them only after their copies are made.
    b->PriradMaterial(m2);
    b->PriradProfil(profilMaterialu(m2, 0));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        ASSERT_EQ(upravMaterialyVNastaveni(d), 1);
        const CVyxMaterial* novy2 = projekt().GetMaterialy().NajdiMaterial(nazev2);
        ASSERT_NE(novy2, nullptr);
        // The network and its segment were handed to the new objects.
        EXPECT_EQ(plyn->GetMaterial(), projekt().GetMaterialy().NajdiMaterial(nazev1));

        auto* materialSite = s.control<QComboBox>(E::IDC_MATERIAL_SITE);
        const int index = materialSite->findText(QString::fromStdWString(nazev2));
        ASSERT_GE(index, 0);
        prompter.answer(ui::IdYes, false, L"Nastavit tento materiál i pro všechny úseky stávající sítě?");
        vyber(materialSite, index);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(plyn->GetMaterial(), novy2);
        EXPECT_EQ(a->GetMaterial(), novy2);
        ASSERT_NE(a->GetProfil(), nullptr);
        EXPECT_EQ(a->GetProfil()->GetMaterial(), novy2);
        zavri(d);
    });
}

// The same with no network shown (the project chosen in the tree, the page hidden): its
// material and size lists, filled only for a network, kept the objects the editor freed,
// and an item still pointed at them until a network was shown again.
TEST_F(ExistingNetworksPageTest, MaterialsEditedWithNoNetworkShownLeaveNoneTheCatalogueLost)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    dvaMaterialy(m1, m2);
    ASSERT_NE(m2, nullptr);
    const std::wstring nazev2 = m2->GetName();
    plyn->PriradMaterial(m1);
    plyn->PriradProfil(profilMaterialu(m1, 0));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        auto* materialSite = s.control<CVyxMatCombo>(E::IDC_MATERIAL_SITE);
        ASSERT_GT(materialSite->count(), 0);
        klikniVeStromu(d, &projekt());
        ASSERT_FALSE(s.isVisible());
        ASSERT_EQ(upravMaterialyVNastaveni(d), 1);
        std::set<const void*> katalog;
        for (const auto& [nazev, m] : projekt().GetMaterialy().GetMaterialy()) {
            katalog.insert(m);
            for (const auto& [dn, profil] : m->GetProfily())
                katalog.insert(profil.get());
        }
        for (int id : {int(E::IDC_MATERIAL_SITE), int(E::IDC_MATERIAL_USEKU)}) {
            auto* c = s.control<CVyxMatCombo>(id);
            for (int i = 0; i < c->count(); ++i)
                EXPECT_TRUE(!c->Material(i) || katalog.count(c->Material(i))) << id << " " << i;
        }
        for (int id : {int(E::IDC_DIMENZE_SITE), int(E::IDC_DIMENZE_USEKU)}) {
            auto* c = s.control<CVyxProfCombo>(id);
            for (int i = 0; i < c->count(); ++i)
                EXPECT_TRUE(!c->Profil(i) || katalog.count(c->Profil(i))) << id << " " << i;
        }

        // The network chosen again: the page offers the new objects and gives them.
        klikniVeStromu(d, plyn);
        ASSERT_TRUE(s.isVisible());
        const CVyxMaterial* novy2 = projekt().GetMaterialy().NajdiMaterial(nazev2);
        ASSERT_NE(novy2, nullptr);
        const int index = materialSite->findText(QString::fromStdWString(nazev2));
        ASSERT_GE(index, 0);
        prompter.answer(ui::IdNo, false, L"Nastavit tento materiál i pro všechny úseky stávající sítě?");
        vyber(materialSite, index);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(plyn->GetMaterial(), novy2);
        zavri(d);
    });
}

// A network without segments asks its three questions too; "Ano" finds no segment to change.
TEST_F(ExistingNetworksPageTest, ANetworkWithoutSegmentsAsksItsQuestionsToo)
{
    CVyxMaterial* m1 = nullptr;
    CVyxMaterial* m2 = nullptr;
    dvaMaterialy(m1, m2);
    ASSERT_NE(m2, nullptr);
    voda->PriradMaterial(m1);
    voda->PriradProfil(profilMaterialu(m1, 0));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, voda);
        ASSERT_EQ(s.AktualniSit(), voda);
        ASSERT_TRUE(voda->GetUseky().empty());
        prompter.answer(ui::IdYes, false, L"Nastavit tuto hloubku i pro všechny úseky stávající sítě?");
        napisAEnter(s, E::IDC_HLOUBKA_SITE, QStringLiteral("1.3"));
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_DOUBLE_EQ(voda->GetHloubka(), 1.3);

        prompter.answer(ui::IdYes, false, L"Nastavit tento profil i pro všechny úseky stávající sítě?");
        vyber(s.control<QComboBox>(E::IDC_DIMENZE_SITE), 2);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(voda->GetProfil(), profilMaterialu(m1, 2));

        auto* materialSite = s.control<QComboBox>(E::IDC_MATERIAL_SITE);
        const int index = materialSite->findText(QString::fromStdWString(m2->GetName()));
        ASSERT_GE(index, 0);
        prompter.answer(ui::IdNo, false, L"Nastavit tento materiál i pro všechny úseky stávající sítě?");
        vyber(materialSite, index);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(voda->GetMaterial(), m2);
        EXPECT_EQ(prompter.asked().size(), 3u);
        EXPECT_TRUE(voda->GetUseky().empty());
        zavri(d);
    });
}

// A refused name is reported once: the box itself takes the focus from the name edit, and
// that focus loss must not commit the refused name a second time.
TEST_F(ExistingNetworksPageTest, ARefusedNameIsReportedOnce)
{
    spustVC([&](CVxcDlgMain& d) {
        E& s = otevri(d, plyn);
        aktivuj(s);
        std::set<QWidget*> boxy;
        QTimer zavirac;
        QObject::connect(&zavirac, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxy.insert(box);
                box->done(QMessageBox::Ok);
            }
        });
        zavirac.start(20);
        // The system's own boxes for this one entry.
        ui::setPrompter(nullptr);
        napisAEnter(s, E::IDC_NAZEV, QStringLiteral("Vodovod stávající"));
        ui::setPrompter(&prompter);
        zavirac.stop();
        EXPECT_EQ(boxy.size(), 1u);
        EXPECT_EQ(plyn->GetNazev(), L"Plynovod STL");
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Plynovod STL"));
        zavri(d);
    });
}

// VC opened again after the dialog was closed on the existing networks tab starts on that
// tab with the project tree in its mode: the label, the tree and the page's network as they
// were at the close; another tab then goes back to the designed networks.
TEST_F(ExistingNetworksPageTest, VcOpenedAgainOnTheExistingNetworksTabShowsThemInTheTree)
{
    spustVC([&](CVxcDlgMain& d) {
        otevri(d, voda);
        ASSERT_EQ(stranka(d).AktualniSit(), voda);
        zavri(d);
    });
    spustVC([&](CVxcDlgMain& d) {
        E& s = stranka(d);
        EXPECT_EQ(d.Zalozky()->GetCurSel(), kZalozkaXisEx);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        EXPECT_EQ(d.control<QLabel>(CVxcDlgMain::IDC_POPISEK_STROMU)->text(), QStringLiteral("Stávající sítě:"));
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Plynovod STL\n  Vodovod stávající\n");
        EXPECT_EQ(d.Vyber().m_pAktualni[1], voda);
        EXPECT_EQ(s.AktualniSit(), voda);
        EXPECT_EQ(s.control<QLineEdit>(E::IDC_NAZEV)->text(), QStringLiteral("Vodovod stávající"));
        EXPECT_FALSE(d.control<QWidget>(CVxcDlgMain::IDC_NOVA_TRASA)->isVisible());
        zalozka(d, 0);
        EXPECT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::NAVRHOVANE);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kanalizace\n    Stoka A\n");
        EXPECT_TRUE(d.control<QWidget>(CVxcDlgMain::IDC_NOVA_TRASA)->isVisible());
        zavri(d);
    });
}

// The project tree's keys while it shows the existing networks: Insert on a network does
// nothing, on the root it opens the new existing network's dialog; Delete asks about the
// focused network and deletes it on "Ano", the page letting go of it, and the network
// before it becomes current.
TEST_F(ExistingNetworksPageTest, TheProjectTreesKeysOnTheExistingNetworks)
{
    int otevreno = 0;
    dialogy[CVxcDlgNovaXSit::IDD] = [&otevreno](ui::Dialog& d) {
        ++otevreno;
        QTest::mouseClick(d.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    spustVC([&](CVxcDlgMain& d) {
        otevri(d, voda);
        ASSERT_EQ(d.Vyber().m_uRezim, CVxcVyberObjektu::STAVAJICI);
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(otevreno, 0);
        klikniVeStromu(d, &projekt());
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(otevreno, 1);
        EXPECT_EQ(projekt().GetXSite().size(), 2u);

        klikniVeStromu(d, voda);
        prompter.answer(ui::IdNo, false, L"Opravdu smazat celou stávající síť 'Vodovod stávající' včetně všech úseků?");
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Delete);
        QCoreApplication::processEvents();
        EXPECT_EQ(projekt().GetXSite().size(), 2u);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat celou stávající síť 'Vodovod stávající' včetně všech úseků?");
        QTest::keyClick(d.Strom()->Viewport(), Qt::Key_Delete);
        QCoreApplication::processEvents();
        EXPECT_EQ(projekt().GetXSite().size(), 1u);
        EXPECT_EQ(d.Vyber().Aktualni(), plyn);
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Plynovod STL\n");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}
