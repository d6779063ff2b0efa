// cadhost: the host program. Headless form:
//   cadhost --script file.scr [--open in.dxf] [--save out.dxf] [--load module.so]... [--no-startup]
//           [--product NAME] [--product-version TEXT] [--profile NAME] [--refuse-setting NAME]...
// runs the script against one drawing (the opened one, or a new one), prints the
// command line to standard output, saves the drawing when asked, and exits non-zero
// with a message on standard error when anything fails. Message boxes are printed on the
// command line and answered with their default button; dialogs are answered by the
// script's lines (HeadlessDialogs.h). --product and --product-version name the host
// application as modules see it, --profile makes a profile current, and
// --refuse-setting makes the host refuse writes of one setting (ACAD, TRUSTEDPATHS, ...),
// as a locked-down installation would. The modules of the host's
// start-up setting load first, unless --no-startup; then those of --load.
#include "HeadlessDialogs.h"
#include "HeadlessPrompter.h"

#include "host/Host.h"
#include "host/Script.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using cadhost::HeadlessPrompter;

namespace {

int usage(const std::string& problem)
{
    std::cerr << "cadhost: " << problem << "\n"
              << "usage: cadhost --script file.scr [--open in.dxf] [--save out.dxf] [--load module.so]... "
                 "[--no-startup]\n"
                 "       [--product NAME] [--product-version TEXT] [--profile NAME] [--refuse-setting NAME]...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::filesystem::path> script, open, save;
    std::vector<std::filesystem::path> modules;
    std::optional<std::wstring> product, productVersion, profile;
    std::vector<std::wstring> refused;
    bool startup = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::filesystem::path> {
            if (i + 1 >= argc)
                return std::nullopt;
            return os::pathFromUtf8(argv[++i]);
        };
        std::optional<std::filesystem::path> v;
        if (arg == "--script" || arg == "--open" || arg == "--save" || arg == "--load") {
            v = value();
            if (!v)
                return usage(arg + " needs a file");
        }
        if (arg == "--script")
            script = v;
        else if (arg == "--open")
            open = v;
        else if (arg == "--save")
            save = v;
        else if (arg == "--load")
            modules.push_back(*v);
        else if (arg == "--product" || arg == "--product-version" || arg == "--profile" ||
                 arg == "--refuse-setting") {
            if (i + 1 >= argc)
                return usage(arg + " needs a text");
            std::wstring text = os::fromUtf8(argv[++i]);
            if (arg == "--product")
                product = text;
            else if (arg == "--product-version")
                productVersion = text;
            else if (arg == "--profile")
                profile = text;
            else
                refused.push_back(text);
        } else if (arg == "--no-startup")
            startup = false;
        else if (arg == "--help" || arg == "-h")
            return usage("runs a script headless");
        else
            return usage("unknown argument " + arg + " (the windowed form is not available)");
    }
    if (!script)
        return usage("--script is required");

    // Dialogs need an application object; headless, they are drawn off the screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);

    std::string where = "cadhost";
    try {
        host::HostOptions options;
        options.newDocument = !open;
        host::Host host(std::move(options));
        host.commandLine().addListener([](std::wstring_view text) {
            std::cout << os::toUtf8(text);
            std::cout.flush();
        });
        HeadlessPrompter prompter([&host](std::wstring_view text) { host.commandLine().print(text); });
        cadhost::HeadlessDialogs dialogs(host);
        if (product)
            host.settings().setProductName(*product);
        if (productVersion)
            host.settings().setProductVersion(*productVersion);
        if (profile) {
            host.settings().setCurrentProfile(*profile);
            // A profile made here starts with an empty support path, as the first one does.
            if (!host.settings().environment(L"ACAD"))
                host.settings().setEnvironment(L"ACAD", L"");
        }
        for (const std::wstring& name : refused)
            host.settings().refuseWrites(name);
        if (open) {
            where = "cadhost: " + os::displayPath(*open);
            host.documents().open(*open);
        }
        if (startup) {
            auto first = host.settings().startupModules();
            std::error_code ec;
            // A module named both ways loads once.
            std::erase_if(modules, [&](const std::filesystem::path& m) {
                for (const auto& f : first)
                    if (std::filesystem::absolute(f, ec) == std::filesystem::absolute(m, ec))
                        return true;
                return false;
            });
            modules.insert(modules.begin(), first.begin(), first.end());
        }
        for (const auto& m : modules) {
            where = "cadhost: " + os::displayPath(m);
            host.modules().load(m);
        }
        where = "cadhost: " + os::displayPath(*script);
        host::ScriptRunner(host).runFile(*script);
        if (save) {
            where = "cadhost: " + os::displayPath(*save);
            host.documents().save(host.documents().currentDocument(), *save);
        }
        std::cout << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cout << "\n";
        std::cout.flush();
        std::cerr << where << ": " << e.what() << "\n";
        return 1;
    }
}
