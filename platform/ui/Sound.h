// The system's sounds of message boxes. The desktop here has no sound per kind of message:
// each kind is the application's beep (QApplication::beep, which a desktop without a bell
// leaves silent). Tests record which sound was asked for with SoundRecorder.
#pragma once

#include <vector>

namespace ui {

enum class SystemSound { Hand, Question, Exclamation, Asterisk };

void playSound(SystemSound sound);

// While it lives, sounds are recorded here instead of being played (the innermost one).
class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;
    const std::vector<SystemSound>& played() const { return played_; }

private:
    friend void playSound(SystemSound);
    std::vector<SystemSound> played_;
    SoundRecorder* previous_;
};

} // namespace ui
