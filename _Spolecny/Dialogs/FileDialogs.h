// File prompts of the seven file kinds of the system.
#pragma once

#include "ui/Prompter.h"

#include <string>

// 1 project "*.vxc", 2 3D terrain "*.vxt", 3 pipe catalogue "*.vxp" (starts in
// CommonDataPath), 4 manhole catalogue "*.vxs" (starts in DataPath), 5 "*.txt",
// 6 "*.csv", 7 the other profile program's "*.cut".
//
// Prepares a request: title + the kind's suffix, one file type, the default extension
// and, for kinds 3 and 4, the start folder from the registry (DejCestuZRegistru, which
// throws CVyxException when the path is missing). False for an unknown kind.
bool SetupFileDialog(int druh, ui::FileRequest& dialog, const std::wstring& titulek);

// Asks for a file to open; true with the path when the user chose one. On cancel the
// out value is left as it was. A start folder given here wins over the kind's folder.
bool BrowseFileToOpen(std::wstring& cesta, int druh, const wchar_t* pocatecniSlozka = nullptr);
