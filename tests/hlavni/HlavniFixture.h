// The world of a test of one of the main dialog's sub-dialogs: a private registry, a host
// with one drawing, the settings object and a project of their own (as g_pSettings and
// g_pProject), a prompter that fails on unscripted questions, help pages opened into a list,
// and small helpers that act on a dialog as a person would.
#pragma once

#include "FrameFixture.h"
#include "QtTestApp.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"

#include "os/Paths.h"
#include "ui/Dialog.h"
#include "ui/Help.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

class CVyxTrasa;

namespace hlavnitest {

class HlavniTest : public frametest::FrameTest {
protected:
    HlavniTest()
    {
        g_pSettings = &nastaveni;
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        ui::help::clearLastRequest();
        ui::setUrlOpener([this](const std::wstring& url) {
            otevreneStranky.push_back(url);
            return true;
        });
    }
    ~HlavniTest() override
    {
        ui::setModalDriver({});
        ui::setUrlOpener({});
        projekt.reset();
        g_pProject = nullptr;
        g_pSettings = nullptr;
    }

    // Help pages come from the build's data folder, as an installation would have them.
    void napovedaZBuildu()
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    }

    // Shows the dialog and lets its layout settle.
    static void ukaz(QWidget& d)
    {
        d.show();
        QCoreApplication::processEvents();
    }
    // The dialog has not ended.
    static bool otevreny(const QWidget& d) { return d.isVisible(); }
    // A mouse click on a button or check box of the dialog.
    static void klik(ui::Dialog& d, int id)
    {
        auto* b = d.control<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << "control " << id;
        ASSERT_TRUE(b->isEnabled()) << "control " << id;
        if (b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        else
            b->click();
        QCoreApplication::processEvents();
    }
    // Replaces the text of an edit as a person would: select all, type, leave the edit.
    static void prepis(ui::Dialog& d, int id, const QString& text)
    {
        auto* e = d.control<QLineEdit>(id);
        ASSERT_NE(e, nullptr) << "control " << id;
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            vxtest::typeText(e, text);
    }

    // A designed network and routes of it.
    CVyxSit* sit(const std::wstring& nazev, int32_t druh)
    {
        auto* s = new CVyxSit(projekt.get(), nazev, druh, 0);
        projekt->PridejSit(s);
        return s;
    }
    // Templates, so that a test without routes need not see the route class.
    template <class T = CVyxTrasa>
    T* trasa(CVyxSit* s, const std::wstring& nazev)
    {
        auto* t = new T(s, nazev, L"Š");
        s->PridejTrasu(t);
        return t;
    }
    template <class T = CVyxTrasa>
    T* trasaSBody(CVyxSit* s, const std::wstring& nazev, std::initializer_list<cad::Point2d> body)
    {
        T* t = trasa<T>(s, nazev);
        for (const cad::Point2d& b : body)
            t->PridejLom(b);
        t->PrepocitejStaniceni();
        return t;
    }

    CVyxNastav nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    std::vector<std::wstring> otevreneStranky;
};

} // namespace hlavnitest
