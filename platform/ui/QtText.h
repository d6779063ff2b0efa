#pragma once

#include <QString>

#include <string>

namespace ui {

// System text as Qt's text.
inline QString toQString(const std::wstring& s) { return QString::fromStdWString(s); }

} // namespace ui
