/*
 * Joins Qt's view of the modifier keys with a process-wide set that HeldModifiers extends for its
 * lifetime.
 */
#include "ui/Keyboard.h"

#include <QGuiApplication>

namespace ui {

namespace {
Qt::KeyboardModifiers& held()
{
    static Qt::KeyboardModifiers keys;
    return keys;
}
} // namespace

Qt::KeyboardModifiers heldModifiers()
{
    return QGuiApplication::keyboardModifiers() | held();
}

HeldModifiers::HeldModifiers(Qt::KeyboardModifiers keys) : previous_(held())
{
    held() |= keys;
}

HeldModifiers::~HeldModifiers()
{
    // Puts back the whole earlier set, so holds must end in reverse order.
    held() = previous_;
}

} // namespace ui
