// cadhost: the host program.
//
//   cadhost [drawing.dxf] [--open in.dxf] [--load module.so]... [--no-startup] [host options]
//       opens the window: the drawing view, the command line and the loaded modules.
//   cadhost --script file.scr [--open in.dxf] [--save out.dxf] [--load module.so]... [host options]
//       runs the script headless (no display needed), prints the command line to standard
//       output, saves the drawing when asked, and exits non-zero naming the line at the
//       first line that fails: an unknown command, a LISP error, a command that fails or
//       whose prompt refused an answer, a cancel the script did not ask for ("^C" asks).
//       Message boxes, up to those of the modules unloading at the exit, are printed and
//       answered with their default button; dialogs are answered by the script's lines
//       (HeadlessDialogs.h).
//   cadhost --open in.dxf --render out.png [--size WxH] [--view extents|layout NAME]
//       renders the drawing to a picture without a display (RenderCommand.h).
//
// Host options: --product NAME and --product-version TEXT name the host application as
// modules see it, --profile makes a profile current, and --refuse-setting NAME makes the
// host refuse writes of one setting (ACAD, TRUSTEDPATHS, ...), as a locked-down
// installation would. The modules of the host's start-up setting load first, unless
// --no-startup; then those of --load.
#include "HeadlessDialogs.h"
#include "HeadlessPrompter.h"
#include "HostWindow.h"

#include "host/Host.h"
#include "host/Script.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <QApplication>

#if __has_include("RenderCommand.h")
#include "RenderCommand.h"
#define CADHOST_RENDER 1
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Arguments {
    std::optional<std::filesystem::path> script, open, save;
    std::vector<std::filesystem::path> modules;
    std::optional<std::wstring> product, productVersion, profile;
    std::vector<std::wstring> refused;
    bool startup = true;
};

int usage(const std::string& problem)
{
    std::cerr << "cadhost: " << problem << "\n"
              << "usage: cadhost [drawing.dxf] [--load module.so]... [--no-startup]     (the window)\n"
                 "       cadhost --script file.scr [--open in.dxf] [--save out.dxf] [--load module.so]... "
                 "[--no-startup]\n"
                 "       cadhost --open in.dxf --render out.png [--size WxH] [--view extents|layout NAME]\n"
                 "       host options: [--product NAME] [--product-version TEXT] [--profile NAME] "
                 "[--refuse-setting NAME]...\n";
    return 2;
}

// Nothing on success; else the exit code of a usage error.
std::optional<int> parse(int argc, char** argv, Arguments& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto path = [&]() -> std::optional<std::filesystem::path> {
            if (i + 1 >= argc)
                return std::nullopt;
            return os::pathFromUtf8(argv[++i]);
        };
        if (arg == "--script" || arg == "--open" || arg == "--save" || arg == "--load") {
            auto v = path();
            if (!v)
                return usage(arg + " needs a file");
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
                return usage(arg + " needs a text");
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
            return usage("the CAD host");
        } else if (!arg.empty() && arg[0] != '-' && !a.open) {
            a.open = os::pathFromUtf8(arg); // cadhost drawing.dxf
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (a.save && !a.script)
        return usage("--save goes with --script (the window saves from its File menu)");
    return std::nullopt;
}

// Settings, the drawing and the modules, the same for the window and for scripts.
void prepare(host::Host& host, Arguments& a, std::string& where)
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
    for (const std::wstring& name : a.refused)
        host.settings().refuseWrites(name);
    if (a.open) {
        where = "cadhost: " + os::displayPath(*a.open);
        host.documents().open(*a.open);
    }
    if (a.startup) {
        auto first = host.settings().startupModules();
        std::error_code ec;
        // A module named both ways loads once.
        std::erase_if(a.modules, [&](const std::filesystem::path& m) {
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

int runScript(Arguments& a, char* program)
{
    // Dialogs need an application object; headless, they are drawn off the screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);

    std::string where = "cadhost";
    try {
        host::HostOptions options;
        options.newDocument = !a.open;
        host::Host host(std::move(options));
        host.commandLine().addListener([](std::wstring_view text) {
            std::cout << os::toUtf8(text);
            std::cout.flush();
        });
        cadhost::HeadlessPrompter prompter([&host](std::wstring_view text) { host.commandLine().print(text); });
        cadhost::HeadlessDialogs dialogs(host);
        // The modules quit and unload while the prompter and the dialog driver still answer
        // (the host would unload them only after both are gone): a box a module shows as it
        // unloads, say for settings it cannot store, would be a window that nobody closes.
        struct QuitFirst {
            host::Host& host;
            ~QuitFirst() { host.modules().quit(); }
        } quitFirst{host};
        prepare(host, a, where);
        where = "cadhost: " + os::displayPath(*a.script);
        host::ScriptRunner(host, true).runFile(*a.script);
        if (a.save) {
            where = "cadhost: " + os::displayPath(*a.save);
            host.documents().save(host.documents().currentDocument(), *a.save);
        }
        where = "cadhost";
        host.modules().quit();
        std::cout << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cout << "\n";
        std::cout.flush();
        std::cerr << where << ": " << e.what() << "\n";
        return 1;
    }
}

int runWindow(Arguments& a, char* program)
{
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    application.setApplicationName(QStringLiteral("cadhost"));

    std::string where = "cadhost";
    try {
        host::HostOptions options;
        options.newDocument = !a.open;
        host::Host host(std::move(options));
        // The window shows what the host draws; nobody reads a log of every cursor move.
        host.graphicsLog().setKeeping(false);
        host.commandLine().addListener([](std::wstring_view text) {
            std::cout << os::toUtf8(text);
            std::cout.flush();
        });
        cadhost::HostWindow window(host);
        prepare(host, a, where);
        window.view()->zoomExtents();
        window.show();
        return application.exec();
    } catch (const std::exception& e) {
        std::cerr << where << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--render") {
#ifdef CADHOST_RENDER
            return cadhost::runRender(argc, argv);
#else
            return usage("--render is not built in");
#endif
        }
    Arguments a;
    if (auto code = parse(argc, argv, a))
        return *code;
    if (a.script)
        return runScript(a, argv[0]);
    return runWindow(a, argv[0]);
}
