// Queries about running processes.
#pragma once

#include <string_view>

namespace os {

// True when a running process has an executable file of that name (the file name alone,
// compared ignoring case). Reads /proc: the executable's link, else the first word of the
// command line, else the kernel's short name.
bool isProcessRunning(std::wstring_view executableName);

} // namespace os
