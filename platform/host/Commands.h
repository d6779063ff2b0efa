// The command stack: commands in named groups. A name typed with a leading "_" is looked
// up by global name, otherwise by local name; a leading "." is ignored. Names compare
// without case. The group added last is searched first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Module;

enum CommandFlags : int {
    CommandModal = 0,       // runs alone; the document is locked while it runs
    CommandTransparent = 1, // may run inside another command's prompt
};

struct Command {
    std::wstring group;
    std::wstring globalName;
    std::wstring localName;
    int flags = CommandModal;
    std::function<void()> handler;
    int functionCode = -1;
    Module* owner = nullptr; // the module that added it; null for the host's own
};

class CommandStack {
public:
    // False when the group already holds a command of that global or local name.
    bool add(const std::wstring& group, const std::wstring& globalName, const std::wstring& localName,
             int flags, std::function<void()> handler, int functionCode = -1);
    // Removes a whole group; false when it does not exist.
    bool removeGroup(const std::wstring& group);
    bool remove(const std::wstring& group, const std::wstring& globalName);
    // Removes everything a module added (the host does this when it unloads the module).
    void removeOwnedBy(const Module* module);

    const Command* find(const std::wstring& typedName) const;
    std::vector<std::wstring> groups() const;
    std::vector<Command> commands() const { return commands_; }

    // The module whose entry point is running; commands added meanwhile belong to it.
    void setRegisteringModule(Module* module) { registering_ = module; }

private:
    std::vector<Command> commands_; // in the order added
    Module* registering_ = nullptr;
};

} // namespace host
