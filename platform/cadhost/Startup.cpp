/*
 * Turns the program's arguments into an Arguments value and later applies that value to a host, as
 * two separate steps. parseArguments reads from left to right and hands a usage error back as an
 * exit code; an empty result means the caller may go on. prepareHost then sets up the host in a
 * fixed order: settings, the drawing, the modules. It edits a.modules on the way and keeps the
 * caller's `where` current, so that an exception can be reported with the file it concerns.
 */
#include "Startup.h"

#include "host/Host.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <iostream>
#include <system_error>

namespace cadhost {

int usage(const std::string& problem)
{
    std::cerr << "cadhost: " << problem << "\n"
              << "použití: cadhost [výkres.dxf] [--load modul.so]... [--no-startup]     (okno)\n"
                 "         cadhost --script soubor.scr [--open vstup.dxf] [--save výstup.dxf] [--load modul.so]... "
                 "[--no-startup]\n"
                 "         cadhost --open vstup.dxf --render výstup.png [--size ŠxV] [--view extents|layout NÁZEV]\n"
                 "         volby hostitele: [--product NÁZEV] [--product-version TEXT] [--profile NÁZEV] "
                 "[--refuse-setting NÁZEV]... [--start-dir SLOŽKA]\n";
    return 2;
}

std::optional<int> parseArguments(int argc, char** argv, Arguments& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the word after the option as its value and moves i onto it, so the loop does not
        // read that word again as an option. With the option last on the line there is nothing to
        // take, and i stays put.
        auto path = [&]() -> std::optional<std::filesystem::path> {
            if (i + 1 >= argc)
                return std::nullopt;
            return os::pathFromUtf8(argv[++i]);
        };
        if (arg == "--start-dir") {
            auto v = path();
            if (!v)
                return usage(arg + " potřebuje složku");
            a.startFolder = v;
        } else if (arg == "--script" || arg == "--open" || arg == "--save" || arg == "--load") {
            auto v = path();
            if (!v)
                return usage(arg + " potřebuje soubor");
            if (arg == "--script")
                a.script = v;
            else if (arg == "--open")
                a.open = v;
            else if (arg == "--save")
                a.save = v;
            else
                a.modules.push_back(*v);
        } else if (arg == "--product" || arg == "--product-version" || arg == "--profile" ||
                   arg == "--refuse-setting") {
            if (i + 1 >= argc)
                return usage(arg + " potřebuje text");
            std::wstring text = os::fromUtf8(argv[++i]);
            if (arg == "--product")
                a.product = text;
            else if (arg == "--product-version")
                a.productVersion = text;
            else if (arg == "--profile")
                a.profile = text;
            else
                a.refused.push_back(text);
        } else if (arg == "--no-startup") {
            a.startup = false;
        } else if (arg == "--help" || arg == "-h") {
            return usage("hostitelský program CAD");
        } else if (!arg.empty() && arg[0] != '-' && !a.open) {
            a.open = os::pathFromUtf8(arg); // cadhost drawing.dxf
        } else {
            return usage("neznámý argument " + arg);
        }
    }
    // Checked after the loop, so --save may stand before --script.
    if (a.save && !a.script)
        return usage("--save patří ke --script (okno ukládá z nabídky Soubor)");
    return std::nullopt;
}

void prepareHost(host::Host& host, Arguments& a, std::string& where)
{
    if (a.product)
        host.settings().setProductName(*a.product);
    if (a.productVersion)
        host.settings().setProductVersion(*a.productVersion);
    if (a.profile) {
        host.settings().setCurrentProfile(*a.profile);
        // A profile made here starts with an empty support path, as the first one does.
        if (!host.settings().environment(L"ACAD"))
            host.settings().setEnvironment(L"ACAD", L"");
    }
    // Refusals start after the profile is set up, so that refusing ACAD does not apply to the
    // empty value written above.
    for (const std::wstring& name : a.refused)
        host.settings().refuseWrites(name);
    // The drawing opens before the modules load, so it is already in the host when they start.
    if (a.open) {
        where = "cadhost: " + os::displayPath(*a.open);
        host.documents().open(*a.open);
    }
    if (a.startup) {
        auto first = host.settings().startupModules();
        std::error_code ec;
        // A module named both ways loads once.
        std::erase_if(a.modules, [&](const std::filesystem::path& m) {
            // Compares path text, not files: in /home/u, "m.so" matches "/home/u/m.so", but two
            // links to one file count as different. Repeats within --load itself stay.
            for (const auto& f : first)
                if (std::filesystem::absolute(f, ec) == std::filesystem::absolute(m, ec))
                    return true;
            return false;
        });
        a.modules.insert(a.modules.begin(), first.begin(), first.end());
    }
    for (const auto& m : a.modules) {
        where = "cadhost: " + os::displayPath(m);
        host.modules().load(m);
    }
}

} // namespace cadhost
