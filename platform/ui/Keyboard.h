// Which modifier keys are held, for code that asks the keyboard as a Windows program asks
// GetKeyState (a tree's parent refusing a Ctrl+click). A script that clicks with Ctrl held
// holds the key here for the time of its click, since nobody presses it on the keyboard.
#pragma once

#include <QtCore/qnamespace.h>

namespace ui {

// What Qt last saw of the keyboard, with the keys a HeldModifiers holds.
Qt::KeyboardModifiers heldModifiers();

// Holds modifier keys for its lifetime; holds nest.
class HeldModifiers {
public:
    explicit HeldModifiers(Qt::KeyboardModifiers keys);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    Qt::KeyboardModifiers previous_;
};

} // namespace ui
