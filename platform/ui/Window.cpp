#include "ui/Window.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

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

int controlId(const QWidget* control)
{
    if (!control)
        return 0;
    return control->property(kIdProperty).toInt();
}

QWidget* findControl(const QWidget* root, int id)
{
    // Level by level: a control of the window itself wins over a same-numbered child of
    // one of its controls (the tree list numbers its header 1 and its tooltip 2, as the
    // dialog numbers OK and Cancel).
    if (!root)
        return nullptr;
    std::vector<const QWidget*> uroven{root};
    while (!uroven.empty()) {
        std::vector<const QWidget*> dalsi;
        for (const QWidget* rodic : uroven)
            for (QObject* dite : rodic->children())
                if (auto* w = qobject_cast<QWidget*>(dite)) {
                    if (controlId(w) == id)
                        return w;
                    dalsi.push_back(w);
                }
        uroven.swap(dalsi);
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
    if (!t)
        return 0;
    return t->onNotification(Notification{from, controlId(from), code, data});
}

} // namespace ui
