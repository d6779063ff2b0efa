/*
 * Builds tree-list widgets for a dialog and reaches them afterwards through window handles that
 * convert back to QWidget pointers. Creation places the widget, then connects the dialog's
 * handlers; the handle it returns is what later messages and the destruction take. The last widget
 * is remembered through a guarded pointer, which turns null by itself when that widget is deleted,
 * whoever deletes it.
 */
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"

#include "ui/Dialog.h"
#include "ui/Window.h"

#include <QLayout>

namespace treelist {

TreeListWidgetSite::TreeListWidgetSite(ui::Dialog& dialog, int placeholderId, NotifyHandler onNotify,
                                       MessageHandler onParentMessage)
    : dialog_(dialog), placeholderId_(placeholderId), onNotify_(std::move(onNotify)),
      onParentMessage_(std::move(onParentMessage))
{
}

// An unknown id gives an empty rectangle. Right and bottom are exclusive: a control 100 wide at x
// 20 yields 20 and 120.
Rect TreeListWidgetSite::ControlScreenRect(unsigned id)
{
    QWidget* control = dialog_.control(static_cast<int>(id));
    if (control == nullptr)
        return Rect{};
    const QPoint p = control->mapToGlobal(QPoint(0, 0));
    return Rect{p.x(), p.y(), p.x() + control->width(), p.y() + control->height()};
}

Point TreeListWidgetSite::ClientOriginOnScreen()
{
    const QPoint p = dialog_.mapToGlobal(QPoint(0, 0));
    return Point{p.x(), p.y()};
}

WindowHandle TreeListWidgetSite::CreateControl(const wchar_t*, Dword style, Dword, const Rect& rect, unsigned id)
{
    QWidget* placeholder = placeholderId_ != 0 ? dialog_.control(placeholderId_) : nullptr;
    auto* widget = new TreeListWidget(placeholder ? placeholder : static_cast<QWidget*>(&dialog_), style, id);
    if (widget->Data() == nullptr) {
        // Its creation failed: no control, and no widget left behind in the dialog.
        delete widget;
        return 0;
    }
    // With a layout, `rect` is ignored and activate() applies the geometry at once instead of on a
    // later event.
    if (placeholder && placeholder->layout()) {
        placeholder->layout()->addWidget(widget);
        placeholder->layout()->activate();
    } else {
        widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    // The handlers are attached after the constructor has run, so notices sent during creation do
    // not reach them.
    widget->onNotify = onNotify_;
    widget->onParentMessage = onParentMessage_;
    if (style & WS_VISIBLE)
        widget->show();
    widget_ = widget;
    return ui::handleOf(widget);
}

void TreeListWidgetSite::DestroyControl(WindowHandle window)
{
    delete ui::widgetOf(window);
}

LResult TreeListWidgetSite::Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // A handle may belong to the control itself or to a widget inside it, so the search climbs
    // from the parent upwards until it meets a TreeListWidget.
    QWidget* cil = ui::widgetOf(window);
    if (auto* widget = dynamic_cast<TreeListWidget*>(cil))
        return widget->Send(message, wParam, lParam);
    // The control's children (its header, editor, tool tip) answer through the control,
    // as the control's own messages to them do.
    for (QWidget* rodic = cil ? cil->parentWidget() : nullptr; rodic; rodic = rodic->parentWidget())
        if (auto* widget = dynamic_cast<TreeListWidget*>(rodic))
            return widget->SendToChild(window, message, wParam, lParam);
    return ui::send(cil, message, wParam, lParam);
}

} // namespace treelist
