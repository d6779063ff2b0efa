// The running host: one per process at a time (tests make a fresh one per test). It
// owns the settings, the command line, the command stack, LISP, the documents, the
// editor, the system variables, the transient graphics and the loaded modules. Module
// code reaches it through Host::instance() or the short functions below.
#pragma once

#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/Document.h"
#include "host/Editor.h"
#include "host/Graphics.h"
#include "host/Lisp.h"
#include "host/Module.h"
#include "host/Settings.h"
#include "host/SystemVariables.h"

#include <memory>

namespace host {

struct HostOptions {
    std::unique_ptr<SettingsStore> settingsStore;   // default: the registry (current user)
    std::unique_ptr<DrawingFiles> drawingFiles;     // default: the drawing database's files
    bool newDocument = true;                        // start with an untitled drawing
};

class Host {
public:
    explicit Host(HostOptions options = {});
    // Quits: every module gets Quit and is unloaded, every document is closed.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host of this process; throws HostError when none exists.
    static Host& instance();
    static Host* instanceOrNull();

    Settings& settings() { return settings_; }
    CommandLine& commandLine() { return commandLine_; }
    CommandStack& commands() { return commands_; }
    Lisp& lisp() { return lisp_; }
    DocumentManager& documents() { return documents_; }
    Editor& editor() { return editor_; }
    SystemVariables& variables() { return variables_; }
    GraphicsLog& graphicsLog() { return graphicsLog_; }
    TransientGraphics& transients() { return transients_; }
    ModuleManager& modules() { return modules_; }

    // Runs a command by the name typed; false (and a message on the command line) when
    // no such command exists. Exceptions of the command's handler pass on.
    bool runCommand(const std::wstring& typedName);
    // Evaluates a LISP expression typed on the command line and prints its value as a
    // LISP prints it. Reading and call errors are printed, not thrown.
    Value runLisp(std::wstring_view text);
    // The same, but a reading or call error is printed and then thrown (LispError or
    // LispSyntaxError), for scripts that must stop there.
    Value runLispChecked(std::wstring_view text);

private:
    void defineVariables();
    void defineBuiltinCommands();

    Settings settings_;
    CommandLine commandLine_;
    GraphicsLog graphicsLog_;
    TransientGraphics transients_;
    CommandStack commands_;
    DocumentManager documents_;
    SystemVariables variables_;
    Lisp lisp_;
    Editor editor_;
    ModuleManager modules_;
};

inline Host& current() { return Host::instance(); }
inline Editor& editor() { return Host::instance().editor(); }
inline CommandLine& commandLine() { return Host::instance().commandLine(); }
inline CommandStack& commands() { return Host::instance().commands(); }
inline Lisp& lisp() { return Host::instance().lisp(); }
inline SystemVariables& variables() { return Host::instance().variables(); }
inline DocumentManager& documents() { return Host::instance().documents(); }
inline Document& currentDocument() { return Host::instance().documents().currentDocument(); }

} // namespace host
