// The site of a dialog's tree-list controls on screen: each control is a TreeListWidget
// inside the dialog's placeholder control (following its size through the placeholder's
// layout) or, without one, at the rectangle the core asks for. Notifications and messages
// to the parent go to the handlers the dialog gives; the window classes are the site's own.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListClassNames.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include <QPointer>

#include <functional>

namespace ui {
class Dialog;
}

namespace treelist {

class TreeListWidgetSite : public TreeListDialogSite {
public:
    using NotifyHandler = std::function<LResult(NmHdr&)>;
    using MessageHandler = std::function<LResult(unsigned, WParam, LParam)>;

    // `placeholderId` names the dialog's control that holds the widget; 0 for none.
    TreeListWidgetSite(ui::Dialog& dialog, int placeholderId, NotifyHandler onNotify, MessageHandler onParentMessage);

    // The widget created last and still alive; null before and after.
    TreeListWidget* Widget() const { return widget_; }

    Rect ControlScreenRect(unsigned id) override;
    Point ClientOriginOnScreen() override;
    TreeListClassRegistry& Classes() override { return classes_; }
    WindowHandle CreateControl(const wchar_t* className, Dword style, Dword exStyle, const Rect& rect,
                               unsigned id) override;
    void DestroyControl(WindowHandle window) override;
    LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam) override;

private:
    ui::Dialog& dialog_;
    int placeholderId_;
    NotifyHandler onNotify_;
    MessageHandler onParentMessage_;
    TreeListClassNames classes_;
    QPointer<TreeListWidget> widget_;
};

} // namespace treelist
