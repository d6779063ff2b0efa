// A parent window that takes the controls' messages and answers as told.
#pragma once

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "ui/Window.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

class EditHost : public QWidget, public ui::MessageTarget {
public:
    struct Received {
        unsigned message;
        QWidget* from;
        std::optional<double> value;
        std::optional<std::wstring> text;
    };
    ui::Result onMessage(unsigned m, ui::WParam w, ui::LParam l) override
    {
        Received r{m, ui::widgetOf(w), std::nullopt, std::nullopt};
        // The edit sends text, the decimal edit and the spin button send numbers.
        if (m == WM_VX_POSUN || (m == WM_VX_HODNOTA && !textFrom(ui::widgetOf(w))))
            r.value = *reinterpret_cast<double*>(l);
        else if (m == WM_VX_HODNOTA)
            r.text = *reinterpret_cast<std::wstring*>(l);
        received.push_back(r);
        if (m == WM_VX_POSUN)
            return vetoMove;
        if (m == WM_VX_HODNOTA && onValue)
            onValue(ui::widgetOf(w));
        return vetoValue;
    }
    static bool textFrom(QWidget* w)
    {
        return dynamic_cast<CCheckedEdit*>(w) && !dynamic_cast<CDoubleEdit*>(w);
    }
    std::vector<Received> received;
    // Runs for every value received (a parent that refuses it, say).
    std::function<void(QWidget*)> onValue;
    ui::Result vetoMove = 0;
    ui::Result vetoValue = 0;
};

} // namespace vxtest
