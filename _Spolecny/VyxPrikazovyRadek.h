// Output of the common code to the host's command line. Without a running host (the
// common code driven alone, as in tests) nothing is printed.
#pragma once

#include "host/Host.h"

#include <string_view>

// The text as it stands.
inline void TiskniNaRadek(std::wstring_view text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(text);
}

// A printf format ("%ls" for wide strings) with its values.
template <class... Args>
void TiskniNaRadekF(const wchar_t* format, Args... args)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().printf(format, args...);
}
