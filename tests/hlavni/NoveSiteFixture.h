// The world of one test of the network dialogs (new network, its layers, crossing labels,
// new existing network): a private registry, a host with one drawing, a settings object as
// g_pSettings, a project as g_pProject with the kinds' default materials, help pages opened
// into a list, a prompter that fails on unscripted questions, and helpers that act on a
// dialog as a person does: shown and active, clicked with the mouse, typed into key by key.
#pragma once

#include "FrameFixture.h"
#include "QtTestApp.h"
#include "VychoziMaterialy.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Spolecny/VyxDraw.h"

#include "os/Paths.h"
#include "ui/Dialog.h"
#include "ui/Help.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

class CVyxTrasa;

namespace novesitetest {

class NoveSiteTest : public frametest::FrameTest {
protected:
    NoveSiteTest()
    {
        g_pSettings = &nastaveni;
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        vxtest::PridejVychoziMaterialy(*projekt);
        ui::help::clearLastRequest();
        ui::setUrlOpener([this](const std::wstring& url) {
            otevreneStranky.push_back(url);
            return true;
        });
    }
    ~NoveSiteTest() override
    {
        ui::setModalDriver({});
        ui::setUrlOpener({});
        SmazDocasnouGrafiku(true, true);
        // The project offers to save unsaved changes when it goes: nothing to ask here.
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
        g_pSettings = nullptr;
    }

    template <class T>
    static T* c(const ui::Dialog& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // Shows the dialog and makes it the active window, so that it takes clicks, keys and
    // focus changes as it would on a desktop.
    static void ukaz(QWidget& d)
    {
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
    }
    // A left click in the middle of a control; on the box of a check box or an option, whose
    // caption may be much narrower than the control that a layout stretches.
    static void klik(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << ui::controlId(w);
        ASSERT_TRUE(w->isEnabled()) << ui::controlId(w);
        QPoint kam = w->rect().center();
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            kam.setX(std::min(8, w->width() / 2));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, kam);
    }
    static void klik(const ui::Dialog& d, int id) { klik(c<QWidget>(d, id)); }
    // Clicks into an edit, selects all its text and types the new one over it.
    static void prepis(const ui::Dialog& d, int id, const QString& text)
    {
        auto* e = c<QLineEdit>(d, id);
        if (!e)
            return;
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
    }
    static QString text(const ui::Dialog& d, int id)
    {
        auto* e = c<QLineEdit>(d, id);
        return e ? e->text() : QString();
    }
    static bool zaskrtnuto(const ui::Dialog& d, int id)
    {
        auto* b = c<QAbstractButton>(d, id);
        return b && b->isChecked();
    }
    // The dialog is still open (the last action did not end it).
    static bool otevreny(const ui::Dialog& d) { return d.isVisible() && d.result() == ui::ResultCancel; }

    // The build's help pages as the install's ("Help" of the build's data folder).
    void napovedaZBuildu()
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(std::filesystem::path(VX_BINARY_DIR) / "data") + L"/"));
    }

    // A designed network of the project.
    CVyxSit* sit(const std::wstring& nazev, int32_t druh, int32_t podtyp = 0)
    {
        auto* s = new CVyxSit(projekt.get(), nazev, druh, podtyp);
        projekt->PridejSit(s);
        return s;
    }
    // A route (or, with T = CVyxPripojka, a service connection) of the network.
    template <class T = CVyxTrasa>
    T* trasa(CVyxSit* s, const std::wstring& nazev)
    {
        auto* t = new T(s, nazev, L"");
        s->PridejTrasu(t);
        return t;
    }

    CVyxNastav nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    std::vector<std::wstring> otevreneStranky;
};

} // namespace novesitetest
