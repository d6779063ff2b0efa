// Runs modal dialogs without a person: the driver gets the initialised dialog, sets its
// controls and presses one of its buttons (the host program's headless form answers
// dialogs from its script). A dialog the driver leaves open ends with ResultCancel.
#pragma once

#include <functional>

namespace ui {

class Dialog;
using ModalDriver = std::function<void(Dialog&)>;
void setModalDriver(ModalDriver driver); // empty: dialogs run their own event loop
bool hasModalDriver();

} // namespace ui
