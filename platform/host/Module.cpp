/*
 * Loads module libraries, passes messages to their entry points and unloads them again. Messages
 * go through Module::send, whose guard marks the module as running for the manager, the command
 * stack and the documents until the entry point returns. A module joins modules_ before its Init
 * and is taken out again if it refuses. Unloading sends the tear-down messages first, then drops
 * the registrations, and destroys the Module last, because its destructor closes the library.
 * Around DrawingLoad and DrawingUnload the LISP target is set to the document concerned, so
 * definitions land there and not in the current one.
 */
#include "host/Module.h"

#include "host/Host.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <algorithm>
#include <dlfcn.h>

namespace host {

namespace {

// Restores who runs when a nested call into another module returns.
class RunningGuard {
public:
    // saved_ takes the old value before set overwrites it through the reference. If A runs and
    // calls into B, saved_ holds A, and A is marked again when B returns or throws.
    RunningGuard(Host& host, Module*& running, Module* module) : host_(host), running_(running), saved_(running)
    {
        set(module);
    }
    ~RunningGuard() { set(saved_); }

private:
    void set(Module* m)
    {
        running_ = m;
        host_.commands().setRegisteringModule(m);
        Document::setRunningModule(m);
    }
    Host& host_;
    Module*& running_;
    Module* saved_;
};

} // namespace

Module::~Module()
{
    // Null when dlopen failed. A throw in load after a successful dlopen also ends here, so the
    // library is closed on those paths too.
    if (library_)
        dlclose(library_);
}

int Module::send(AppMessage message, void* packet)
{
    RunningGuard guard(manager_->host_, manager_->running_, this);
    return entry_(static_cast<int>(message), packet);
}

ModuleManager::~ModuleManager() { quit(); }

Module& ModuleManager::load(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string shown = os::displayPath(full);
    // The stem is checked as well as the path, so a second file of the same name in another folder
    // counts as already loaded.
    if (find(os::wideFromPath(full)) || find(os::stemOf(full)))
        throw HostError("modul " + shown + " je už načten");
    if (os::isFolder(full))
        throw HostError("modul " + shown + " je složka, ne soubor modulu");
    if (!std::filesystem::is_regular_file(full, ec))
        throw HostError("modul " + shown + " neexistuje");

    auto module = std::unique_ptr<Module>(new Module());
    module->manager_ = this;
    module->path_ = full;
    module->name_ = os::stemOf(full);
    // RTLD_NOW makes an unresolved function fail here and not in some later call; RTLD_LOCAL keeps
    // the module's symbols from resolving references in libraries loaded later.
    module->library_ = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->library_) {
        const char* why = dlerror();
        throw HostError("modul " + shown + " nelze načíst: " + (why ? why : "neznámý důvod"));
    }
    module->entry_ = reinterpret_cast<int (*)(int, void*)>(dlsym(module->library_, "vx_module_entry"));
    if (!module->entry_)
        throw HostError("modul " + shown + " nemá vstupní bod vx_module_entry");
    // The version exports are optional: each is compared only when the library has it, and before
    // any message is sent.
    if (auto v = reinterpret_cast<int (*)()>(dlsym(module->library_, "vx_module_host_api_version")))
        if (v() != kHostApiVersion)
            throw HostError("modul " + shown + " je sestaven pro rozhraní hostitele " + std::to_string(v()) +
                            ", tento hostitel má " + std::to_string(kHostApiVersion));
    if (auto v = reinterpret_cast<int (*)()>(dlsym(module->library_, "vx_module_database_api_version")))
        if (v() != kDatabaseApiVersion)
            throw HostError("modul " + shown + " je sestaven pro rozhraní databáze výkresu " +
                            std::to_string(v()) + ", tento hostitel má " + std::to_string(kDatabaseApiVersion));
    if (auto create = reinterpret_cast<void* (*)()>(dlsym(module->library_, "vx_module_create_object")))
        module->object_ = static_cast<const ModuleObject*>(create());

    modules_.push_back(std::move(module));
    // Refers to the heap object, not the vector slot, so it stays valid if modules_ grows during
    // Init.
    Module& m = *modules_.back();
    int answer = 0;
    try {
        answer = m.send(AppMessage::Init, &m);
    } catch (...) {
        // A throw from Init counts as a refusal, like any answer other than 0.
        answer = -1;
    }
    if (answer != 0) {
        // Take back whatever it registered before it failed.
        host_.commands().removeOwnedBy(&m);
        host_.editor().removeReactorsOwnedBy(&m);
        for (Document* d : host_.documents().documents()) {
            d->removeLispOwnedBy(&m);
            d->removeDataOwnedBy(&m);
        }
        // Destroys the module and closes its library, so the registrations had to go first and m
        // must not be used below.
        std::erase_if(modules_, [&](const auto& p) { return p.get() == &m; });
        throw HostError("modul " + shown + " odmítl start (odpověď " + std::to_string(answer) + ")");
    }
    for (Document* d : host_.documents().documents()) {
        host_.lisp().setTargetDocument(d);
        m.send(AppMessage::DrawingLoad, d);
        host_.lisp().setTargetDocument(nullptr);
    }
    return m;
}

Module* ModuleManager::find(const std::wstring& nameOrPath) const
{
    // Name and file name match without regard to ASCII case, so "vyxcut" finds VyxCut; a full path
    // must match exactly.
    for (const auto& m : modules_)
        if (upperAscii(m->name_) == upperAscii(nameOrPath) || os::wideFromPath(m->path_) == nameOrPath ||
            upperAscii(os::fileNameOf(m->path_)) == upperAscii(nameOrPath))
            return m.get();
    return nullptr;
}

std::vector<Module*> ModuleManager::modules() const
{
    std::vector<Module*> out;
    for (const auto& m : modules_)
        out.push_back(m.get());
    return out;
}

bool ModuleManager::unload(const std::wstring& nameOrPath)
{
    Module* m = find(nameOrPath);
    if (!m) {
        std::error_code ec;
        // load stores absolute paths, so a relative one is made absolute for a second try.
        m = find(os::wideFromPath(std::filesystem::absolute(os::pathFromWide(nameOrPath), ec)));
    }
    if (!m)
        return false;
    unload(*m);
    return true;
}

void ModuleManager::unload(Module& m)
{
    // Exceptions from the module's tear-down must not leave its registrations behind.
    for (Document* d : host_.documents().documents()) {
        host_.lisp().setTargetDocument(d);
        try {
            m.send(AppMessage::DrawingUnload, d);
        } catch (...) {
        }
        host_.lisp().setTargetDocument(nullptr);
    }
    try {
        m.send(AppMessage::Unload, &m);
    } catch (...) {
    }
    host_.commands().removeOwnedBy(&m);
    host_.editor().removeReactorsOwnedBy(&m);
    for (Document* d : host_.documents().documents()) {
        d->removeLispOwnedBy(&m);
        d->removeDataOwnedBy(&m);
    }
    // Closes the library; the caller's reference to the module is dead from here on.
    std::erase_if(modules_, [&](const auto& p) { return p.get() == &m; });
}

void ModuleManager::quit()
{
    // Every module hears Quit while all are still loaded; a throw from one does not keep the
    // others from getting it.
    for (const auto& m : modules_) {
        try {
            m->send(AppMessage::Quit, m.get());
        } catch (...) {
        }
    }
    while (!modules_.empty())
        unload(*modules_.back());
}

void ModuleManager::runAs(Module* module, const std::function<void()>& code)
{
    // Commands and LISP functions that the code registers are thus credited to this module, as
    // they are within send.
    RunningGuard guard(host_, running_, module);
    code();
}

void ModuleManager::sendToAll(AppMessage message, void* packet)
{
    // Only these two messages are known to carry a document; for others the packet is passed on
    // uncast and the LISP target is left alone.
    Document* doc = (message == AppMessage::DrawingLoad || message == AppMessage::DrawingUnload)
                        ? static_cast<Document*>(packet)
                        : nullptr;
    // Walks a copy of the list, so a module loaded by a handler does not upset the loop and does
    // not get this message.
    for (Module* m : modules()) {
        if (doc)
            host_.lisp().setTargetDocument(doc);
        m->send(message, packet);
        if (doc)
            host_.lisp().setTargetDocument(nullptr);
    }
}

} // namespace host
