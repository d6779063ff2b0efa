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
// --no-startup; then those of --load. --start-dir FOLDER names the folder the user works
// in: the window's file dialogs open there while the drawing has no folder of its own.
#include "HeadlessDialogs.h"
#include "HeadlessPrompter.h"
#include "HostWindow.h"
#include "Startup.h"

#include "host/Host.h"
#include "host/Script.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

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

using cadhost::Arguments;

// Off the screen no window can be raised; Qt's platform says so, in English, for every
// balloon a script shows. That is nothing the user of a script can act on.
QtMessageHandler qtHandler = nullptr;

void withoutOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qtHandler(type, context, message);
}

int runScript(Arguments& a, char* program)
{
    // Dialogs need an application object; headless, they are drawn off the screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtHandler = qInstallMessageHandler(withoutOffscreenNotes);
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    ui::keepClassicNumbers();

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
        cadhost::prepareHost(host, a, where);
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
    ui::keepClassicNumbers();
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
        window.start(a, where);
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
            return cadhost::usage("--render není v tomto sestavení");
#endif
        }
    Arguments a;
    if (auto code = cadhost::parseArguments(argc, argv, a))
        return *code;
    if (a.script)
        return runScript(a, argv[0]);
    return runWindow(a, argv[0]);
}
