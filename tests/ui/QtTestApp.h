// The one QApplication of a UI test program, created before the first test.
#pragma once

#include "ui/Prompter.h"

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

} // namespace vxtest
