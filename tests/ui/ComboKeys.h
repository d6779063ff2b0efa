// A combo driven with the keys in tests, as a person drives it.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

namespace vxtest {

// Chooses the combo's item of that text with the arrow keys.
inline void chooseWithArrows(QComboBox* c, const QString& text)
{
    ASSERT_NE(c, nullptr);
    const int target = c->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    c->setFocus();
    while (c->currentIndex() < target)
        QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > target)
        QTest::keyClick(c, Qt::Key_Up);
    QApplication::processEvents();
}

} // namespace vxtest
