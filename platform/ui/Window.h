// Control ids and the synchronous message dispatch between the system's own windows.
//
// Every control keeps the numeric id its dialog gives it (a Qt property), so handlers and
// tests find it by id. Windows that speak in numbered messages implement MessageTarget;
// send() calls it at once and returns its result. Notifications to a parent travel on a
// channel of their own, so a number used both as a message and as a notification code
// never mixes up.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace ui {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using Result = std::intptr_t;

// A notification from a child control to the window that owns it.
struct Notification {
    QWidget* from = nullptr;
    int id = 0;          // the sender's control id
    unsigned code = 0;   // what happened
    void* data = nullptr; // code-specific record, owned by the sender
};

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual Result onMessage(unsigned message, WParam wParam, LParam lParam);
    virtual Result onNotification(const Notification& notification);
};

void setControlId(QWidget* control, int id);
// The control with its id set, for building a dialog's controls in one expression.
template <class T>
T* withControlId(T* control, int id)
{
    setControlId(control, id);
    return control;
}
// 0 when the widget has no id.
int controlId(const QWidget* control);
// The first descendant of root with that id, or null.
QWidget* findControl(const QWidget* root, int id);
template <class T>
T* findControl(const QWidget* root, int id)
{
    return dynamic_cast<T*>(findControl(root, id));
}

// Synchronous: runs the target's handler now; 0 when the window is null or no target.
Result send(QWidget* target, unsigned message, WParam wParam = 0, LParam lParam = 0);
// Queued: runs later from the event loop; the target may be gone by then (nothing happens).
void post(QWidget* target, unsigned message, WParam wParam = 0, LParam lParam = 0);

// The nearest ancestor of a control that handles messages, or null.
QWidget* messageParent(const QWidget* control);
// Sends to messageParent(from).
Result sendToParent(QWidget* from, unsigned message, WParam wParam = 0, LParam lParam = 0);
// Notification to messageParent(from); 0 when nobody listens.
Result notifyParent(QWidget* from, unsigned code, void* data = nullptr);

// A control that a run without a person drives by text: the headless host prints its
// description and gives it the value of a script line "id=value" (a tree selects an item,
// a tab control shows a tab). The control acts as a click would, notifications included.
class ScriptableControl {
public:
    virtual ~ScriptableControl() = default;
    // What the control shows and which part is chosen, in a few lines.
    virtual std::wstring scriptDescription() const = 0;
    // Empty when the value was taken; otherwise why it was refused.
    virtual std::wstring setScriptValue(const std::wstring& value) = 0;
};

// An edit that judges its whole text: a run without a person asks it after a script line
// set its text, so that a text a person would see refused does not pass silently.
class CheckedInput {
public:
    virtual ~CheckedInput() = default;
    // Empty when the edit takes its current text; otherwise why not, as the edit tells a person.
    virtual std::wstring inputRefusal() = 0;
};

// Window handles in message arguments are widget pointers.
inline WParam handleOf(const QWidget* w) { return reinterpret_cast<WParam>(w); }
inline QWidget* widgetOf(WParam h) { return reinterpret_cast<QWidget*>(h); }

} // namespace ui
