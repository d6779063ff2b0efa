// The world of a main-dialog test: the VyxCut module started (settings, project, commands)
// over a private registry and a host with one drawing saved in a folder with a Czech name,
// the project's data folder beside it, the test clock, a prompter that fails on unscripted
// questions, and VC run with a driver that acts in the main dialog as a person would
// (QTest events on its widgets) and answers the dialogs it opens by their template id.
#pragma once

#include "FrameFixture.h"
#include "QtTestApp.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxCut.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "plugin/CVyxCutApp.h"

#include "host/Host.h"
#include "os/Paths.h"
#include "ui/Clock.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace hlavnitest {

namespace fs = std::filesystem;

class MainDialogTest : public frametest::FrameTest {
protected:
    MainDialogTest()
    {
        fs::create_directories(slozka);
        doc().setPath(os::joinPath(slozka, L"Výkres sítí.dxf"), true);
        app.On_kInitAppMsg(nullptr);
        host.commandLine().takeNew();
        host.variables().set(L"INSUNITS", host::Value::int16(6));
        g_pProject->InitFromDrawing();
        g_pProject->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    }
    ~MainDialogTest() override
    {
        ui::setModalDriver({});
        // What a test left unsaved is not offered for saving at unload.
        if (g_pProject)
            g_pProject->ClearModified(0xFFFFFFFF);
        app.On_kUnloadAppMsg(nullptr);
        // A balloon a test left open would tick on the next test's clock after this one's is gone.
        CBalloonMsgWnd::ZavriVsechny();
    }

    // Runs VC; `krok` acts in the main dialog while it is open. Dialogs it opens go to the
    // handler of their template id (one without a handler fails the test and is cancelled).
    void spustVC(const std::function<void(CVxcDlgMain&)>& krok)
    {
        ui::setModalDriver([this, krok](ui::Dialog& d) {
            if (auto* hlavni = dynamic_cast<CVxcDlgMain*>(&d)) {
                hlavni->show();
                hlavni->activateWindow();
                QCoreApplication::processEvents();
                krok(*hlavni);
                return;
            }
            auto it = dialogy.find(d.templateId());
            if (it == dialogy.end()) {
                ADD_FAILURE() << "unexpected dialog " << d.templateId();
                return;
            }
            d.show();
            QCoreApplication::processEvents();
            it->second(d);
        });
        host.runCommand(L"VC");
        ui::setModalDriver({});
    }

    template <class T>
    static T* prvek(ui::Dialog& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // A click with the mouse on a button or check box of the dialog.
    static void klikni(ui::Dialog& d, int id, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        auto* b = prvek<QAbstractButton>(d, id);
        if (!b)
            return;
        EXPECT_TRUE(b->isEnabled() && b->isVisible()) << "control " << id;
        QTest::mouseClick(b, Qt::LeftButton, mod, bodKliknuti(b));
    }

    // Where a person clicks a button: a check box or an option button on its box, which lies
    // at the left (a click right of its text does nothing), any other button in its middle.
    static QPoint bodKliknuti(const QAbstractButton* b)
    {
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            return QPoint(std::min(8, b->width() / 2), b->height() / 2);
        return b->rect().center();
    }

    // The tree's item of an object, 0 when it has none.
public:
    static unsigned polozkaStromu(CVxcDlgMain& d, const CVyxObj* objekt)
    {
        unsigned p = d.StromCtrl().GetRootItem();
        return d.NajdiPolozku(objekt, p) ? p : 0;
    }

protected:
    // A left click on the text of the object's item.
    static void klikniVeStromu(CVxcDlgMain& d, const CVyxObj* objekt, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // A click on an inactive window (a balloon took the activation) activates it first,
        // as the window manager does.
        if (!d.isActiveWindow())
            QApplication::setActiveWindow(&d);
        const unsigned p = polozkaStromu(d, objekt);
        ASSERT_NE(p, 0u) << "no item of " << (objekt ? os::toUtf8(objekt->GetName()) : std::string("null"));
        treelist::Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(d.Strom()->Send(treelist::TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(d.Strom()->Viewport(), Qt::LeftButton, mod, QPoint(r.left + 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // The names of the tree's items, depth first, indented by two blanks a level.
    static std::wstring obrysStromu(CVxcDlgMain& d)
    {
        std::wstring text;
        const treelist::CTreeListCtrl& s = d.StromCtrl();
        std::function<void(unsigned, int)> projdi = [&](unsigned p, int uroven) {
            for (; p != 0; p = s.GetNextSiblingItem(p)) {
                auto* o = reinterpret_cast<CVyxObj*>(s.SendMessage(treelist::TLM_GETITEMDATA, 0, p));
                text += std::wstring(std::size_t(uroven) * 2, L' ') + (o ? o->GetName() : L"?") + L"\n";
                projdi(s.GetChildItem(p), uroven + 1);
            }
        };
        projdi(s.GetRootItem(), 0);
        return text;
    }

    host::ScriptedInput& vstup() { return host.editor().script(); }
    CVyxCut& projekt() { return *g_pProject; }

    vxtest::TempDir tmp;
    fs::path slozka = os::joinPath(tmp.path(), L"Projekty Přerov");
    CVyxCutApp app;
    ui::ManualClock hodiny;
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    std::map<unsigned, std::function<void(ui::Dialog&)>> dialogy;
};

} // namespace hlavnitest
