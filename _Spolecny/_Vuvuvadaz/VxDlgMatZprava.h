// The warning and error boxes of the material dialogs: the program's title, an OK button.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "ui/Prompter.h"

#include <string>

class QWidget;

inline void ZpravaMaterialu(QWidget* rodic, const std::wstring& text, ui::Icon ikona = ui::Icon::Warning)
{
    ui::messageBox(rodic, text, CVxAcDialog::s_strTitulekZprav, ui::Buttons::Ok, ikona);
}
