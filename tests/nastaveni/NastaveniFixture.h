// One settings dialog test: a private registry, a host with one drawing, a settings
// object reached through g_pSettings, a prompter that fails on unscripted questions; the
// dialog seams are put back afterwards.
#pragma once

#include "FrameFixture.h"
#include "QtTestApp.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxPredponaVykresu.h"

#include "ui/Dialog.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"

#include <QAbstractButton>

namespace nastavenitest {

class NastaveniTest : public frametest::FrameTest {
protected:
    NastaveniTest() { g_pSettings = &s; }
    ~NastaveniTest() override
    {
        ui::setModalDriver({});
        NastavSpousteniDialoguPredpony({});
        NastavDialogNastaveni(nullptr);
        g_pSettings = nullptr;
    }

    template <class T>
    static T* c(ui::Dialog& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    static void click(ui::Dialog& d, int id)
    {
        auto* b = c<QAbstractButton>(d, id);
        if (b)
            b->click();
    }

    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    CVyxNastav s;
};

} // namespace nastavenitest
