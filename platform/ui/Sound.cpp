/*
 * Sends each sound request to the innermost live recorder, or else to the application's beep.
 */
#include "ui/Sound.h"

#include <QApplication>

namespace ui {

namespace {
SoundRecorder* g_recorder = nullptr;
}

SoundRecorder::SoundRecorder() : previous_(g_recorder) { g_recorder = this; }

// Recorders must end in reverse order of creation, since each puts back the one it found.
SoundRecorder::~SoundRecorder() { g_recorder = previous_; }

void playSound(SystemSound sound)
{
    if (g_recorder) {
        g_recorder->played_.push_back(sound);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace ui
