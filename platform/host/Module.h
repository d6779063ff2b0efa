// Loaded modules. Loading resolves the exports of ModuleAbi.h and sends Init, then
// DrawingLoad for every open document. Unloading sends DrawingUnload for every open
// document and Unload, then removes whatever the module left registered (commands,
// LISP functions, editor reactors, per-document data) before the library is closed, so that nothing
// points into a library that is gone.
#pragma once

#include "host/ModuleAbi.h"
#include "host/Types.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Host;
class ModuleManager;

class Module {
public:
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The file name without extension, e.g. "VyxCut".
    const std::wstring& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    const ModuleObject* object() const { return object_; }

    // Sends one message to the entry point (with the host's bookkeeping of who runs).
    int send(AppMessage message, void* packet);

private:
    friend class ModuleManager;
    Module() = default;

    ModuleManager* manager_ = nullptr;
    std::wstring name_;
    std::filesystem::path path_;
    void* library_ = nullptr;
    int (*entry_)(int, void*) = nullptr;
    const ModuleObject* object_ = nullptr;
};

class ModuleManager {
public:
    explicit ModuleManager(Host& host) : host_(host) {}
    ~ModuleManager();

    // Throws HostError with the reason when the library cannot be loaded, lacks the
    // entry point, was built for another interface, is already loaded, or refuses Init.
    Module& load(const std::filesystem::path& path);
    // By name (case-insensitive) or path; false when no such module is loaded.
    bool unload(const std::wstring& nameOrPath);
    void unload(Module& module);
    // Quit to every module, then unload all, the last loaded first.
    void quit();

    Module* find(const std::wstring& nameOrPath) const;
    std::vector<Module*> modules() const;
    // The module whose entry point runs now, or null.
    Module* running() const { return running_; }

    // Sends a message to every module, in load order.
    void sendToAll(AppMessage message, void* packet);
    // Runs code of a module (a command handler) with the module marked as running.
    void runAs(Module* module, const std::function<void()>& code);

private:
    friend class Module;
    Host& host_;
    std::vector<std::unique_ptr<Module>> modules_;
    Module* running_ = nullptr;
};

} // namespace host
