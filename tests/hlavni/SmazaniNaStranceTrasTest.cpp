// What the routes page deletes, every other page and the project tree let go of: a break
// point deleted with "Vymaž" (and the connection joined at it), a route and a connection
// deleted with "Vymazat" while the routes page is shown, a connection given up as its break
// point is moved with "Posuň", and a terrain point merged into a break point moved onto it
// or inserted at its place with "Vlož" (and both cancelled, the trees back); the same from the
// other pages: the terrains page's "Vymaž" of a terrain point or a second terrain point, its
// "Zdvojený" unticked, its "Vymazat přidané terénní body", the crossings page's "Generuj
// křížení...", the grade-line page's break point added in the profile onto a terrain point,
// and the terrains generated from a 3D terrain (which only add points). Every page is first filled and its
// rows chosen (the profile page on the connection), then after the deletion each is shown
// and used: its rows clicked, the arrows pressed, the rows drawn.
#include "StrankyFixture.h"

#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTer3d.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"
#include "os/Registry.h"

#include <QCheckBox>

#include <QAbstractButton>
#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace hlavnitest;
using namespace treelist;

namespace {

constexpr int POCET_STRANEK = 11; // the calculations page cannot be chosen

class DeletingOnTheRoutesPageTest : public StrankyTest, public ::testing::WithParamInterface<int> {
protected:
    DeletingOnTheRoutesPageTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{0, 0}, {30, 0}, {60, 0}, {90, 0}});
        b = trasa(kan, L"Stoka B", {{0, 50}, {40, 50}});
        for (CVyxTrasa* t : {a, b}) {
            double niveleta = 250.0;
            for (CVyxLomBod* l : t->GetLomy()) {
                l->NastavTeren(0, niveleta + 2.0, 4);
                l->NastavTeren(1, niveleta + 2.5, 4);
                l->NastavNiveletu(niveleta, false, false, true);
                niveleta -= 0.3;
            }
        }
        p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{30, 0}, {30, -10}});
        // An existing network crossing the route in the deleted point's section.
        auto* plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        auto* usek = new CVyxXUsek(plyn, {45, -10}, {45, 10});
        plyn->VlozUsek(usek);
        usek->GetZacatek()->SetVyska(248.8);
        usek->GetKonec()->SetVyska(248.8);
        projekt().GenerujKrizeni(true);
        projekt().ClearModified(0xFFFFFFFF);
    }

    static void zalozka(CVxcDlgMain& d, int index)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
    }
    // The rows of a tree-list, depth first.
    static std::vector<unsigned> radky(const CTreeListCtrl& c)
    {
        std::vector<unsigned> v;
        std::function<void(unsigned)> projdi = [&](unsigned r) {
            for (; r != 0; r = c.GetNextSiblingItem(r)) {
                v.push_back(r);
                projdi(c.GetChildItem(r));
            }
        };
        projdi(c.GetRootItem());
        return v;
    }
    // Every row clicked, the arrows pressed, the rows drawn; `poslední` is clicked last
    // when the page has its row (what the page keeps afterwards).
    static void pouzij(TreeListWidget* w, const CTreeListCtrl& c, const void* posledni = nullptr)
    {
        QCoreApplication::processEvents();
        if (!w->window()->isActiveWindow())
            QApplication::setActiveWindow(w->window());
        std::vector<unsigned> v = radky(c);
        if (const unsigned r = posledni ? c.FindItemByParam(reinterpret_cast<LParam>(posledni)) : 0u)
            v.push_back(r);
        for (unsigned r : v) {
            if (!c.FindItemByParam(c.SendMessage(TLM_GETITEMDATA, 0, r)))
                continue; // a rebuild meanwhile
            w->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(r));
            QCoreApplication::processEvents();
            Rect obdelnik;
            obdelnik.left = static_cast<int>(r);
            if (!w->Send(TVM_GETITEMRECT, 1, &obdelnik))
                continue;
            QTest::mouseClick(w->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(obdelnik.left + 3, (obdelnik.top + obdelnik.bottom) / 2));
            QCoreApplication::processEvents();
        }
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End})
            QTest::keyClick(w->Viewport(), k);
        QCoreApplication::processEvents();
        (void)w->Viewport()->grab();
    }
    // The page shown and used; a page without a tree of its own has its boxes clicked.
    void pouzijStranku(CVxcDlgMain& d, int index, const void* posledni)
    {
        SCOPED_TRACE(index);
        zalozka(d, index);
        ASSERT_EQ(d.Zalozky()->GetCurSel(), index);
        CVyxTabsDialog* s = d.Zalozky()->GetPage(index);
        if (auto* t = dynamic_cast<CVyxTabsTreeDialog*>(s)) {
            pouzij(t->Strom(), t->StromCtrl(), posledni);
        } else if (auto* box = s->control<QAbstractButton>(1069); box && box->isEnabled()) {
            // The profile page: an option ticked and back.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        }
        (void)s->grab();
    }
    // Every page filled from the network and its rows chosen, the last chosen the deleted
    // point's (or a point of the deleted route); the profile and tables pages hold the
    // connection, the routes page is shown at the end.
    void naplnStranky(CVxcDlgMain& d, const void* posledni)
    {
        klikniVeStromu(d, kan);
        for (int i = 1; i < POCET_STRANEK; ++i)
            if (i != 7)
                pouzijStranku(d, i, posledni);
        zalozka(d, 0);
        klikniVeStromu(d, p);
        for (int i : {3, 10})
            pouzijStranku(d, i, nullptr);
        zalozka(d, 0);
        klikniVeStromu(d, kan);
    }

    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
    CVyxPripojka* p = nullptr;
};

enum Smazani { LOM_S_PRIPOJKOU, TRASA, PRIPOJKA, POSUN_BEZ_PRIPOJKY, POSUN_NA_TERENNI_BOD, VLOZ_NA_TERENNI_BOD,
               POSUN_A_VLOZ_ZRUSENY, TEREN_VYMAZ, GENERUJ_KRIZENI, DRUHY_VYMAZ, DRUHY_ZDVOJENY,
               PRIDANE_VYMAZ, NIVELETA_PRIDEJ, GENEROVANI_3D };

// The crossing's terrain point on the section from 30 to 60 of route A.
CVyxTerBod* bodKrizeni(CVyxLomBod* lom)
{
    CVyxUsek* usek = lom->GetVlastniUsek();
    return usek && !usek->GetBody().empty() ? *usek->GetBody().begin() : nullptr;
}

} // namespace

TEST_P(DeletingOnTheRoutesPageTest, NoPageKeepsWhatWasDeleted)
{
    const int co = GetParam();
    spustVC([&](CVxcDlgMain& d) {
        CVyxLomBod* smazany = lom(a, 1);
        CVyxTerBod* krizeni = bodKrizeni(lom(a, 1));
        ASSERT_NE(krizeni, nullptr);
        ASSERT_NEAR(krizeni->GetPoloha().x, 45.0, 1e-9);
        if (co == TEREN_VYMAZ || co == PRIDANE_VYMAZ) {
            // A point the user added on the first section, which the terrains page deletes.
            CVyxTerBod* uzivatelsky = nullptr;
            ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->PridejTerBod({15, 0}, uzivatelsky, TYP_BODU_UZIVATEL, true));
            krizeni = uzivatelsky;
            projekt().ClearModified(0xFFFFFFFF);
        }
        if (co == DRUHY_VYMAZ || co == DRUHY_ZDVOJENY) {
            // A second terrain point of the crossing's point, shown by the grade-line page too.
            krizeni = reinterpret_cast<CVyxTerBod*>(krizeni->VytvorDruhyTerBod());
            ASSERT_NE(krizeni, nullptr);
            projekt().ClearModified(0xFFFFFFFF);
        }
        if (co == NIVELETA_PRIDEJ) {
            // A profile to pick in, drawn from the grade-line page.
            umistiRez(*a);
        }
        if (co == GENEROVANI_3D) {
            // Triangles whose edges cross route A at 7.5, 20 and 72.5.
            Ter3D::Tereny3d& tereny = projekt().GetTereny3d();
            std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny, L"Zaměření");
            auto* teren = static_cast<Ter3D::Teren3d*>(t.get());
            teren->PridejTrojuhelnik({-5, -10, 251}, {20, -10, 251}, {20, 10, 251});
            teren->PridejTrojuhelnik({-5, -10, 251}, {20, 10, 251}, {-5, 10, 251});
            teren->PridejTrojuhelnik({20, -10, 251}, {125, -10, 251}, {125, 10, 251});
            teren->PridejTrojuhelnik({20, -10, 251}, {125, 10, 251}, {20, 10, 251});
            ASSERT_TRUE(tereny.Vloz(t));
            tereny.SetNacteno(true);
            dialogy[CVxcDlgTer3d::IDD] = [&](ui::Dialog& dlg) { klikni(dlg, ui::IdOk); };
        }
        const bool terenni = co == POSUN_NA_TERENNI_BOD || co == VLOZ_NA_TERENNI_BOD || co == TEREN_VYMAZ ||
                             co == GENERUJ_KRIZENI || co == DRUHY_VYMAZ || co == DRUHY_ZDVOJENY ||
                             co == PRIDANE_VYMAZ || co == NIVELETA_PRIDEJ || co == GENEROVANI_3D;
        naplnStranky(d, co == LOM_S_PRIPOJKOU ? static_cast<const void*>(smazany)
                        : co == TRASA         ? static_cast<const void*>(lom(b, 1))
                        : terenni             ? static_cast<const void*>(krizeni)
                                              : static_cast<const void*>(p->GetPosledniBod()));
        auto& trasy = static_cast<CVxcDlgTrs&>(*d.Zalozky()->GetPage(0));
        ASSERT_EQ(d.Zalozky()->GetCurSel(), 0);
        // What goes: compared by address only once it is gone, never read.
        std::set<const void*> smazane;
        auto zaznamenej = [&](CVyxTrasa* t) {
            smazane.insert(t);
            for (CVyxLomBod* l : t->GetLomy())
                smazane.insert(l);
        };
        if (co == LOM_S_PRIPOJKOU)
            smazane.insert(smazany);
        if (terenni) {
            if (co != GENEROVANI_3D)
                smazane.insert(krizeni);
        } else if (co != POSUN_A_VLOZ_ZRUSENY) {
            zaznamenej(co == TRASA ? b : p);
        }
        switch (co) {
        case LOM_S_PRIPOJKOU:
            klikniNaRadek(trasy, smazany);
            vstup().point(30, 0.1).cancel();
            prompter.answer(ui::IdYes, false, L"napojené přípojky");
            klikni(trasy, CVxcDlgTrs::IDC_VYMAZ);
            ASSERT_EQ(a->GetLomy().size(), 3u);
            ASSERT_TRUE(kan->GetPotomci().size() == 2u) << "the connection went with the point";
            break;
        case TRASA:
            klikniVeStromu(d, b);
            prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu");
            klikni(d, CVxcDlgMain::IDC_VYMAZ);
            ASSERT_EQ(kan->GetPotomci().size(), 2u);
            break;
        case POSUN_BEZ_PRIPOJKY:
            // The point moved along its route, the connection joined at it given up.
            klikniNaRadek(trasy, smazany);
            vstup().point(30, 0.1).point(25, 0).cancel();
            prompter.answer(102, false, L"V posunovaném bodě jsou přípojky");
            klikni(trasy, CVxcDlgTrs::IDC_POSUN);
            ASSERT_NEAR(smazany->GetPoloha().x, 25.0, 1e-9);
            ASSERT_EQ(kan->GetPotomci().size(), 2u) << "the connection went";
            break;
        case POSUN_NA_TERENNI_BOD:
            // The next break point moved back onto the crossing's terrain point, which merges
            // into it.
            klikniNaRadek(trasy, lom(a, 2));
            vstup().point(60, 0.1).point(45, 0).cancel();
            klikni(trasy, CVxcDlgTrs::IDC_POSUN);
            ASSERT_NEAR(lom(a, 2)->GetPoloha().x, 45.0, 1e-9);
            ASSERT_NE(bodKrizeni(lom(a, 1)), krizeni);
            break;
        case VLOZ_NA_TERENNI_BOD:
            // A break point inserted at the crossing's terrain point takes its place.
            klikniNaRadek(trasy, smazany);
            vstup().point(45, 0.2).point(45, 0).cancel();
            klikni(trasy, CVxcDlgTrs::IDC_VLOZ);
            ASSERT_EQ(a->GetLomy().size(), 5u);
            ASSERT_NEAR(lom(a, 2)->GetPoloha().x, 45.0, 1e-9);
            ASSERT_NE(bodKrizeni(lom(a, 1)), krizeni);
            break;
        case TEREN_VYMAZ: {
            zalozka(d, 1);
            auto& tereny = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(1));
            klikniNaRadek(tereny, krizeni);
            ASSERT_EQ(tereny.VybranyObjekt(), krizeni);
            klikni(tereny, 1360); // "Vymaž"
            ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->GetBody().empty()) << "the point went";
            break;
        }
        case GENERUJ_KRIZENI: {
            // The crossings generated anew: the old crossing's point goes, a new one comes.
            zalozka(d, 6);
            auto& krizeniStranka = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(6));
            klikni(krizeniStranka, 1352); // "Generuj křížení..."
            ASSERT_NE(bodKrizeni(lom(a, 1)), nullptr);
            // The new point may take the old one's memory: a row of it is no stale row.
            smazane.erase(bodKrizeni(lom(a, 1)));
            break;
        }
        case DRUHY_VYMAZ:
        case DRUHY_ZDVOJENY: {
            zalozka(d, 1);
            auto& tereny = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(1));
            klikniNaRadek(tereny, krizeni);
            ASSERT_EQ(tereny.VybranyObjekt(), krizeni);
            if (co == DRUHY_VYMAZ) {
                klikni(tereny, CVxcDlgTer::IDC_VYMAZ);
            } else {
                auto* box = tereny.control<QCheckBox>(CVxcDlgTer::IDC_ZDVOJENY);
                ASSERT_TRUE(box && box->isChecked());
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            }
            ASSERT_EQ(bodKrizeni(lom(a, 1))->GetDruhyTerBod(), nullptr) << "the second point went";
            break;
        }
        case PRIDANE_VYMAZ: {
            // The route's user points deleted from the page's menu.
            zalozka(d, 1);
            auto& tereny = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(1));
            prompter.answer(2, false, L"Opravdu vymazat všechny uživatelsky přidané body pro aktuální trasu");
            menuBunky(tereny, a, 0, CVxcDlgTer::ID_VYMAZ_BODY_UZIVATELE);
            ASSERT_TRUE(lom(a, 0)->GetVlastniUsek()->GetBody().empty()) << "the point went";
            break;
        }
        case NIVELETA_PRIDEJ: {
            // A break point added in the profile at the crossing's terrain point takes its place.
            zalozka(d, 2);
            auto& niveleta = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(2));
            klikniNaRadek(niveleta, a);
            klikni(niveleta, CVxcDlgNiv::IDC_VYKRESLI);
            ASSERT_TRUE(a->IsRezVykreslen());
            const CVyxRez& rez = a->GetRez();
            dialogy[136] = [&](ui::Dialog& dlg) { klikni(dlg, ui::IdCancel); };
            // Esc at the pick first: the emptied trees come back with the point selected.
            klikniNaRadek(niveleta, lom(a, 1));
            vstup().cancel();
            klikni(niveleta, CVxcDlgNiv::IDC_PRIDEJ);
            ASSERT_EQ(a->GetLomy().size(), 4u);
            EXPECT_EQ(niveleta.VybranyObjekt(), lom(a, 1));
            EXPECT_NE(niveleta.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(krizeni)), 0u);
            EXPECT_NE(d.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(b)), 0u);
            klikniNaRadek(niveleta, lom(a, 1));
            vstup().point(rez.XStaniceni(45, true), rez.YVysky(250, 45, true)).cancel();
            klikni(niveleta, CVxcDlgNiv::IDC_PRIDEJ);
            ASSERT_EQ(a->GetLomy().size(), 5u);
            ASSERT_NEAR(lom(a, 2)->GetStaniceni(), 45.0, 1e-6);
            ASSERT_NE(bodKrizeni(lom(a, 1)), krizeni);
            break;
        }
        case GENEROVANI_3D: {
            std::vector<CVyxTerBod*> vygenerovane;
            // Generation only adds points: nothing goes, every page is used afterwards.
            zalozka(d, 1);
            auto& tereny = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(1));
            klikniNaRadek(tereny, a);
            prompter.answer(ui::IdNo, false, L"Nahradit i zadané (uživatelské) terény?");
            auto body = [&] {
                std::set<CVyxTerBod*> v;
                for (CVyxLomBod* l : a->GetLomy())
                    if (CVyxUsek* u = l->GetVlastniUsek())
                        v.insert(u->GetBody().begin(), u->GetBody().end());
                return v;
            };
            const std::set<CVyxTerBod*> pred = body();
            klikni(tereny, CVxcDlgTer::IDC_NACTI_3D);
            for (CVyxTerBod* t : body())
                if (!pred.count(t))
                    vygenerovane.push_back(t);
            ASSERT_EQ(vygenerovane.size(), 3u);
            break;
        }
        case POSUN_A_VLOZ_ZRUSENY:
            // Esc at the first pick: nothing goes, and the emptied trees come back with the
            // point selected.
            for (int tlacitko : {int(CVxcDlgTrs::IDC_POSUN), int(CVxcDlgTrs::IDC_VLOZ)}) {
                klikniNaRadek(trasy, smazany);
                vstup().cancel();
                klikni(trasy, tlacitko);
                EXPECT_EQ(trasy.VybranyObjekt(), smazany) << tlacitko;
                EXPECT_NE(trasy.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(b, 1))), 0u) << tlacitko;
                EXPECT_NE(d.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(b)), 0u) << tlacitko;
            }
            ASSERT_EQ(a->GetLomy().size(), 4u);
            ASSERT_EQ(bodKrizeni(lom(a, 1)), krizeni);
            break;
        default:
            klikniVeStromu(d, p);
            prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu");
            klikni(d, CVxcDlgMain::IDC_VYMAZ);
            ASSERT_EQ(kan->GetPotomci().size(), 2u);
            break;
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        QCoreApplication::processEvents();
        // No row of the project tree or of any page, shown or hidden, holds what went.
        auto drziSmazane = [&](const CTreeListCtrl& c) {
            for (unsigned r : radky(c))
                if (smazane.count(reinterpret_cast<const void*>(c.SendMessage(TLM_GETITEMDATA, 0, r))))
                    return true;
            return false;
        };
        EXPECT_FALSE(drziSmazane(d.StromCtrl())) << "the project tree";
        for (int i = 0; i < POCET_STRANEK; ++i) {
            auto* t = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(i));
            EXPECT_TRUE(!t || !drziSmazane(t->StromCtrl())) << "page " << i;
        }
        // Every page shown and used, then the project tree.
        for (int i = 1; i < POCET_STRANEK; ++i)
            pouzijStranku(d, i, nullptr);
        zalozka(d, 0);
        pouzij(d.Strom(), d.StromCtrl());
        pouzijStranku(d, 0, nullptr);
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    });
}

namespace {

std::string nazevPripadu(const ::testing::TestParamInfo<int>& i)
{
    static const char* const nazvy[] = {"lom_s_pripojkou",      "trasa",
                                        "pripojka",             "posun_bez_pripojky",
                                        "posun_na_terenni_bod", "vloz_na_terenni_bod",
                                        "posun_a_vloz_zruseny", "teren_vymaz",
                                        "generuj_krizeni",      "druhy_vymaz",
                                        "druhy_zdvojeny",       "pridane_vymaz",
                                        "niveleta_pridej",      "generovani_3d"};
    return nazvy[i.param];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Smazani, DeletingOnTheRoutesPageTest,
                         ::testing::Values(LOM_S_PRIPOJKOU, TRASA, PRIPOJKA, POSUN_BEZ_PRIPOJKY, POSUN_NA_TERENNI_BOD,
                                           VLOZ_NA_TERENNI_BOD, POSUN_A_VLOZ_ZRUSENY, TEREN_VYMAZ,
                                           GENERUJ_KRIZENI, DRUHY_VYMAZ, DRUHY_ZDVOJENY, PRIDANE_VYMAZ,
                                           NIVELETA_PRIDEJ, GENEROVANI_3D),
                         nazevPripadu);
