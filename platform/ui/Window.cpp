/*
 * Stores control ids as a widget property and finds message handlers by casting widgets to
 * MessageTarget at run time. Upward traffic looks up its receiver with messageParent() and calls
 * the handler at once; post() instead waits for the event loop and then goes through send().
 */
#include "ui/Window.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <deque>

namespace ui {

namespace {
constexpr const char* kIdProperty = "vx_id";
}

Result MessageTarget::onMessage(unsigned, WParam, LParam) { return 0; }
Result MessageTarget::onNotification(const Notification&) { return 0; }

void setControlId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kIdProperty, id);
}

// A property that was never set reads as an invalid QVariant, whose toInt() is 0, so an id of 0
// cannot be told from no id.
int controlId(const QWidget* control)
{
    if (!control)
        return 0;
    return control->property(kIdProperty).toInt();
}

QWidget* findControl(const QWidget* root, int id)
{
    if (!root)
        return nullptr;
    // Nearest first, level by level: a dialog's own control wins over a part of one of its
    // controls that reuses the id (a list's header child is 1, like the OK button).
    std::deque<const QWidget*> fronta{root};
    // The queue holds widgets whose children are still to be searched. Only children are compared,
    // so root itself never matches.
    while (!fronta.empty()) {
        const QWidget* w = fronta.front();
        fronta.pop_front();
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c)
                continue;
            if (controlId(c) == id)
                return c;
            fronta.push_back(c);
        }
    }
    return nullptr;
}

Result send(QWidget* target, unsigned message, WParam wParam, LParam lParam)
{
    auto* t = dynamic_cast<MessageTarget*>(target);
    return t ? t->onMessage(message, wParam, lParam) : 0;
}

void post(QWidget* target, unsigned message, WParam wParam, LParam lParam)
{
    if (!target)
        return;
    // The arguments wait as plain numbers, so an object whose pointer is passed in them must still
    // exist when the call runs.
    QPointer<QWidget> guard(target);
    QMetaObject::invokeMethod(
        target,
        [guard, message, wParam, lParam]() {
            if (guard)
                send(guard.data(), message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

QWidget* messageParent(const QWidget* control)
{
    // The search starts at the parent, so a control that is itself a target is not its own
    // receiver.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (dynamic_cast<MessageTarget*>(w))
            return w;
    return nullptr;
}

Result sendToParent(QWidget* from, unsigned message, WParam wParam, LParam lParam)
{
    return send(messageParent(from), message, wParam, lParam);
}

Result notifyParent(QWidget* from, unsigned code, void* data)
{
    auto* t = dynamic_cast<MessageTarget*>(messageParent(from));
    // A null sender ends here too, since messageParent() gives null for it.
    if (!t)
        return 0;
    return t->onNotification(Notification{from, controlId(from), code, data});
}

} // namespace ui
