// What the tab-page tests share: a project of networks and routes built in code, the
// outline of a page's tree-list, clicks on its rows and texts placed in the drawing.
#pragma once

#include "MainDialogFixture.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "cad/Entities.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "support/BuildPaths.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace hlavnitest {

class StrankyTest : public MainDialogTest {
protected:
    CVyxSit* sit(const std::wstring& nazev, int32_t typ = SIT_KAN_SPL)
    {
        auto* s = new CVyxSit(&projekt(), nazev, typ, 0);
        projekt().PridejSit(s);
        return s;
    }
    CVyxTrasa* trasa(CVyxSit* s, const std::wstring& nazev, std::initializer_list<std::pair<double, double>> body,
                     const std::wstring& predpona = L"Š")
    {
        auto* t = new CVyxTrasa(s, nazev, predpona);
        s->PridejTrasu(t);
        for (const auto& [x, y] : body)
            t->PridejLom(cad::Point2d(x, y));
        t->PrepocitejStaniceni();
        t->PrecislujAutomaticky();
        for (CVyxLomBod* l : t->GetLomy())
            l->AktualizujVazby();
        s->PrepocitejRozsah();
        return t;
    }
    // A service connection joined at a point of a route (a break or a terrain point), its
    // first point there.
    CVyxPripojka* pripojka(CVyxSit* s, const std::wstring& nazev, CVyxBod* napojeni,
                           std::initializer_list<std::pair<double, double>> body)
    {
        auto* p = new CVyxPripojka(s, nazev, L"p");
        s->PridejTrasu(p);
        napojeni->PridejPripojku(p);
        for (const auto& [x, y] : body)
            p->PridejLom(cad::Point2d(x, y));
        p->PrepocitejStaniceni();
        p->PrecislujAutomaticky();
        for (CVyxLomBod* l : p->GetLomy())
            l->AktualizujVazby();
        return p;
    }
    // Closes the main dialog by `zavrit` (the focus left where the test put it) and answers
    // "Ano" to the save question: the save takes everything, and the next close finds
    // nothing to ask about.
    void zavriSUlozenim(CVxcDlgMain& d, const std::function<void()>& zavrit)
    {
        prompter.answer(2, false, L"Uložit rozpracovaný projekt do souboru?");
        zavrit();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << "closing asked nothing";
        EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << "changed after the save";
        d.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    }

    // The route's profile placed where a pick can find it: the sheet at (0, 1000), 1:500 /
    // 1:100, datum 245, with the install folder and the linetypes the drawing needs.
    void umistiRez(CVyxTrasa& t)
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
        std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                              os::pathFromWide(catalogue.data) / "LIN", std::filesystem::copy_options::recursive);
        CVyxRez& rez = t.GetRez();
        rez.m_bUmisteniZname = 1;
        rez.m_ZakladniBod = cad::Point2d(0, 1000);
        rez.m_iMeritkoX = 500;
        rez.m_iMeritkoY = 100;
        rez.m_dSR = 245.0;
    }
    CVyxLomBod* lom(CVyxTrasa* t, std::size_t i)
    {
        auto it = t->GetLomy().begin();
        std::advance(it, static_cast<std::ptrdiff_t>(i));
        return *it;
    }

    // A text in model space of the current drawing.
    cad::ObjectId text(const std::wstring& s, double x, double y)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto novy = std::make_unique<cad::Text>(cad::Point3d(x, y, 0), s, 2.0);
        cad::Text* p = novy.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(novy), &id), cad::Status::Success);
        p->close();
        ms->close();
        return id;
    }

    // The text of a cell as the control asks the page for it (column 0: the tree column).
    static std::wstring textBunky(const CVyxTabsTreeDialog& s, unsigned polozka, int sloupec)
    {
        wchar_t buffer[treelist::TL_TEXT_BUFFER] = {};
        treelist::NmTvDispInfo info;
        info.hdr.code = treelist::TVN_GETDISPINFOW;
        info.hdr.idFrom = CVyxTabsTreeDialog::IDC_STROM;
        info.item.mask = treelist::TVIF_TEXT | treelist::TVIF_HANDLE | treelist::TVIF_PARAM |
                         (sloupec > 0 ? treelist::TLIF_SUBITEM : 0);
        info.item.hItem = polozka;
        info.item.lParam = s.StromCtrl().SendMessage(treelist::TLM_GETITEMDATA, 0, polozka);
        info.item.pszText = buffer;
        info.item.cchTextMax = treelist::TL_TEXT_BUFFER - 1;
        info.item.cChildren = sloupec > 0 ? sloupec : -1;
        const_cast<CVyxTabsTreeDialog&>(s).OnNotifyStromu(info.hdr);
        return buffer;
    }

    // The rows depth first, two blanks a level: column 0's text, "+" for an expanded row,
    // "*" for a selected one.
    static std::wstring obrys(const CVyxTabsTreeDialog& s)
    {
        std::wstring text;
        const treelist::CTreeListCtrl& c = s.StromCtrl();
        std::function<void(unsigned, int)> projdi = [&](unsigned p, int uroven) {
            for (; p != 0; p = c.GetNextSiblingItem(p)) {
                const auto stav = c.GetItemState(p, 0xFFFFFFFF);
                text += std::wstring(std::size_t(uroven) * 2, L' ') + textBunky(s, p, 0);
                if (stav & treelist::TVIS_EXPANDED)
                    text += L" +";
                if (stav & treelist::TVIS_SELECTED)
                    text += L" *";
                text += L"\n";
                projdi(c.GetChildItem(p), uroven + 1);
            }
        };
        projdi(c.GetRootItem(), 0);
        return text;
    }

    // A left click on the row of the object (its text in column 0), as a person clicks.
    static void klikniNaRadek(CVyxTabsTreeDialog& s, const CVyxObj* objekt,
                              Qt::KeyboardModifiers mod = Qt::NoModifier, bool dvakrat = false)
    {
        // What the dialogs posted is done first: a rebuild gives the rows new handles.
        QCoreApplication::processEvents();
        // A click on an inactive window activates it first, as the window manager does.
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<treelist::LParam>(objekt));
        ASSERT_NE(p, 0u);
        // Scrolled into view first, as a person scrolls to a row.
        s.Strom()->Send(treelist::TVM_ENSUREVISIBLE, 0, static_cast<treelist::LParam>(p));
        QCoreApplication::processEvents();
        treelist::Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r));
        const QPoint bod(r.left + 3, (r.top + r.bottom) / 2);
        if (dvakrat)
            QTest::mouseDClick(s.Strom()->Viewport(), Qt::LeftButton, mod, bod);
        else
            QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, mod, bod);
        QCoreApplication::processEvents();
    }

    // The page's context menu on a cell, its entry chosen with the mouse (a sub-menu that
    // holds it opened on the way).
    static void menuBunky(CVyxTabsTreeDialog& s, const CVyxObj* objekt, int sloupec, int id)
    {
        QCoreApplication::processEvents();
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<treelist::LParam>(objekt));
        ASSERT_NE(p, 0u);
        treelist::Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(treelist::TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
        const QPoint bod((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier, bod);
        QTest::mouseClick(s.Strom()->Viewport(), Qt::RightButton, Qt::NoModifier, bod);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* akce : popup->actions())
            if (akce->data().toInt() == id) {
                ASSERT_TRUE(akce->isEnabled());
                QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(akce).center());
                QCoreApplication::processEvents();
                return;
            }
        for (QAction* akce : popup->actions()) {
            QMenu* podmenu = akce->menu();
            if (!podmenu)
                continue;
            for (QAction* a2 : podmenu->actions())
                if (a2->data().toInt() == id) {
                    ASSERT_TRUE(a2->isEnabled());
                    popup->setActiveAction(akce);
                    podmenu->popup(popup->mapToGlobal(popup->actionGeometry(akce).topRight()));
                    QCoreApplication::processEvents();
                    QTest::mouseClick(podmenu, Qt::LeftButton, Qt::NoModifier, podmenu->actionGeometry(a2).center());
                    QCoreApplication::processEvents();
                    return;
                }
        }
        popup->close();
        ADD_FAILURE() << "no entry " << id;
    }
};

} // namespace hlavnitest
