// Text checks of the validated edit boxes (no Qt here).
#pragma once

#include <string>

// Not empty, and only letters, digits and underscores.
bool IsWordText(const std::wstring& text);
// Two or three characters that pass IsWordText (a layer prefix).
bool IsValidPrefix(const std::wstring& text);
// A Windows file name: not empty, not beginning with a blank or '.', and none of
// \ / : ? " < > | *.
bool IsValidFileName(const std::wstring& text);
