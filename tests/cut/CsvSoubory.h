// The CSV files of the exports as the tests check them: the bytes a text becomes in the
// file, and the rows Python's csv module reads back from it.
#pragma once

#include "os/Paths.h"
#include "os/Text.h"
#include "support/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace vxtest {

// The text as the file holds it: code page 1250, "\n" as CR LF.
inline std::string csvBajty(const std::wstring& text)
{
    std::wstring crlf;
    for (wchar_t z : text) {
        if (z == L'\n')
            crlf += L'\r';
        crlf += z;
    }
    return os::toCp1250(crlf);
}

// What a shell command prints; "\nexit status" appended when it fails.
inline std::string vystupPrikazu(const std::string& prikaz)
{
    const CommandRun beh = runCapturing(prikaz);
    std::string vystup = beh.output;
    if (beh.status != -1 && beh.status != 0)
        vystup += "\nexit status";
    return vystup;
}

// The rows that Python's csv module reads from the file in code page 1250, one line each,
// cells joined by "|".
inline std::wstring radkyPythonem(const std::filesystem::path& soubor)
{
    return os::fromUtf8(vystupPrikazu("/usr/bin/python3 -c \"import csv,sys\n"
                                      "with open(sys.argv[1], encoding='cp1250', newline='') as f:\n"
                                      "    for r in csv.reader(f, delimiter=';'): sys.stdout.buffer.write(('|'.join(r) + "
                                      "'\\n').encode('utf-8'))\" '" +
                                      os::utf8FromPath(soubor) + "'"));
}

} // namespace vxtest
