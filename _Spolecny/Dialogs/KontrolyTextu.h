// Text checks of the validated edit boxes (no Qt here).
#pragma once

#include <cstddef>
#include <string>

// Not empty, and only letters, digits and underscores.
bool IsWordText(const std::wstring& text);
// Two or three characters that pass IsWordText (a layer prefix).
bool IsValidPrefix(const std::wstring& text);
// A Windows file name: not empty, not beginning with a blank or '.', and none of
// \ / : ? " < > | *.
bool IsValidFileName(const std::wstring& text);
// A name that is used as a file name as it stands: the file-name rule above, no control
// characters, not a device name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also
// with an extension), and at most maxUtf8Bytes bytes in UTF-8, so that the longest file
// made from it fits the file systems' limit of a name.
bool IsPortableFileName(const std::wstring& text, std::size_t maxUtf8Bytes);
