// The catalogue editor driven as a person drives it: a material's row clicked, "Editovat",
// its maker typed over, the edit saved; then OK.
#pragma once

#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"
#include "ui/Dialog.h"
#include "ui/Prompter.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <string>

namespace editormaterialu {

inline void klikniNa(ui::Dialog& d, int id)
{
    auto* b = d.control<QAbstractButton>(id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    QApplication::processEvents();
}

// The maker of `material` typed over in the editor (nothing when `material` is empty), then
// OK.
inline void ZmenVyrobceAPotvrd(ui::Dialog& d, const std::wstring& material, const std::wstring& vyrobce)
{
    auto* e = dynamic_cast<CVxDlgMatEdituj*>(&d);
    ASSERT_NE(e, nullptr) << d.templateId();
    if (!material.empty()) {
        QTreeWidget* seznam = e->SeznamMaterialu();
        const auto nalezene = seznam->findItems(QString::fromStdWString(material), Qt::MatchExactly, 0);
        ASSERT_EQ(nalezene.size(), 1);
        seznam->scrollToItem(nalezene.front());
        QTest::mouseClick(seznam->viewport(), Qt::LeftButton, Qt::NoModifier,
                          seznam->visualItemRect(nalezene.front()).center());
        klikniNa(d, CVxDlgMatEdituj::IDC_EDITUJ_MAT);
        auto* edit = d.control<QLineEdit>(CVxDlgMatEdituj::IDC_VYROBCE);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        vxtest::typeText(edit, QString::fromStdWString(vyrobce));
        klikniNa(d, CVxDlgMatEdituj::IDC_ULOZ_EDITACI);
        EXPECT_EQ(e->Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
    }
    klikniNa(d, ui::IdOk);
}

} // namespace editormaterialu
