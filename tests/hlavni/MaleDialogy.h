// The shared sub-dialog world (HlavniFixture.h) for the tests of the new-route, route-picker,
// name and data-integrity dialogs, with what these tests add: the dialog shown as the
// active window (so that it takes keys and focus changes as on a desktop), controls by id
// with their texts, clicks on any widget, and a project, a drawing and a main-dialog seam
// left clean behind each test.
#pragma once

#include "HlavniFixture.h"

#include "_Cut/CVyxHlavniDialog.h"
#include "_Spolecny/VyxDraw.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace hlavnitest {

using frametest::kDialogy;

class MalyDialogTest : public HlavniTest {
protected:
    ~MalyDialogTest() override
    {
        NastavHlavniDialog(nullptr);
        SmazDocasnouGrafiku(true, true);
        // A modified project asks to be saved when it goes: nothing to ask here.
        if (projekt)
            projekt->ClearModified(0xFFFFFFFF);
    }

    using HlavniTest::klik;
    // A left click in the middle of any widget (an arrow of a spin, a row's viewport).
    static void klik(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A click on the box of a check box (a click right of a short text misses it).
    static void zaskrtni(const ui::Dialog& d, int id)
    {
        auto* b = c<QCheckBox>(d, id);
        ASSERT_NE(b, nullptr);
        QStyleOptionButton o;
        o.initFrom(b);
        const QRect r = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, b);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, r.center());
        QCoreApplication::processEvents();
    }
    // Shown and made the active window.
    static void ukaz(ui::Dialog& d)
    {
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
    }
    template <class T>
    static T* c(const ui::Dialog& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    static QString text(const ui::Dialog& d, int id)
    {
        auto* e = c<QLineEdit>(d, id);
        return e ? e->text() : QString();
    }
};

} // namespace hlavnitest
