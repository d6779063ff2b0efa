// The title of the module's message boxes, shared by the model and the dialogs.
#pragma once

inline constexpr const wchar_t* TITULEK_VYXCUT = L"VyxCut pro BricsCad";
