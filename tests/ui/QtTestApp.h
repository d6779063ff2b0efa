// The one QApplication of a UI test program, created before the first test.
#pragma once

#include "ui/Prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace vxtest {

// A scripted prompter that fails the running test (instead of throwing through Qt's
// event handling) when a question was not scripted, and answers it with button 0.
inline ui::ScriptedPrompter::Unscripted failOnUnscripted()
{
    return [](const ui::Question& q) {
        ADD_FAILURE() << "Unscripted question: " << q.describe();
        return ui::Answer{};
    };
}

// Types text key by key (press and release), any letters, Czech ones included.
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : (c.unicode() < 0x80 ? c.unicode() : int(Qt::Key_unknown));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Where a person's key goes: an open popup (a combo box's list, a menu) takes it, else the
// widget with the focus.
inline QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

} // namespace vxtest
