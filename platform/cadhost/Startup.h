// The program's arguments and what they set up in the host before the window or the
// script runs: settings, the drawing given to open, the modules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {
class Host;
}

namespace cadhost {

struct Arguments {
    std::optional<std::filesystem::path> script, open, save;
    // The folder the user works in (run.sh passes the one it was started from): the file
    // dialogs open there while the drawing has no folder of its own.
    std::optional<std::filesystem::path> startFolder;
    std::vector<std::filesystem::path> modules;
    std::optional<std::wstring> product, productVersion, profile;
    std::vector<std::wstring> refused;
    bool startup = true;
};

// Prints the problem and the usage to standard error; returns the exit code 2.
int usage(const std::string& problem);
// Nothing on success; else the exit code of a usage error.
std::optional<int> parseArguments(int argc, char** argv, Arguments& a);
// Settings, the drawing and the modules, the same for the window and for scripts. `where`
// names what was being done when it throws.
void prepareHost(host::Host& host, Arguments& a, std::string& where);

} // namespace cadhost
