// Version and build of VyxCut, printed by the banner and shown by the About box.
#pragma once

inline constexpr const wchar_t* VERZE_VYXCUT = L"2026";
inline constexpr int SESTAVENI_VYXCUT = 6;
