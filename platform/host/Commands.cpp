/*
 * Keeps commands in one flat list in the order they were added; a group exists as long as some
 * command carries its name. add stamps each command with the module in registering_, and
 * removeOwnedBy uses that stamp to take them out again. find walks the list from the end, so a
 * later command hides an older one of the same name.
 */
#include "host/Commands.h"

#include "host/Settings.h"

#include <algorithm>

namespace host {

bool CommandStack::add(const std::wstring& group, const std::wstring& globalName, const std::wstring& localName,
                       int flags, std::function<void()> handler, int functionCode)
{
    if (globalName.empty() || !handler)
        return false;
    const std::wstring g = upperAscii(group);
    // A clash counts within one group; another group may reuse the name, and its command then
    // hides this one in find.
    for (const Command& c : commands_)
        if (upperAscii(c.group) == g && (upperAscii(c.globalName) == upperAscii(globalName) ||
                                         upperAscii(c.localName) == upperAscii(localName)))
            return false;
    commands_.push_back({group, globalName, localName.empty() ? globalName : localName, flags, std::move(handler),
                         functionCode, registering_});
    return true;
}

bool CommandStack::removeGroup(const std::wstring& group)
{
    const std::wstring g = upperAscii(group);
    return std::erase_if(commands_, [&](const Command& c) { return upperAscii(c.group) == g; }) > 0;
}

bool CommandStack::remove(const std::wstring& group, const std::wstring& globalName)
{
    return std::erase_if(commands_, [&](const Command& c) {
               return upperAscii(c.group) == upperAscii(group) && upperAscii(c.globalName) == upperAscii(globalName);
           }) > 0;
}

void CommandStack::removeOwnedBy(const Module* module)
{
    // The host's own commands have a null owner, so without this check a null module would remove
    // them all.
    if (module)
        std::erase_if(commands_, [&](const Command& c) { return c.owner == module; });
}

// The result points into commands_, so an add or a removal can leave it dangling; use it before
// the list changes.
const Command* CommandStack::find(const std::wstring& typedName) const
{
    std::wstring name = typedName;
    bool global = false;
    // Prefixes may come in any order and number: "'_.LINE" looks up the global name LINE, ".LINE"
    // the local one.
    while (!name.empty() && (name[0] == L'_' || name[0] == L'.' || name[0] == L'\'')) {
        global = global || name[0] == L'_';
        name.erase(0, 1);
    }
    if (name.empty())
        return nullptr;
    name = upperAscii(name);
    // The group added last wins: walk groups from the newest command backwards.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
        if (upperAscii(global ? it->globalName : it->localName) == name)
            return &*it;
    return nullptr;
}

std::vector<std::wstring> CommandStack::groups() const
{
    std::vector<std::wstring> out;
    for (const Command& c : commands_)
        if (std::find(out.begin(), out.end(), c.group) == out.end())
            out.push_back(c.group);
    return out;
}

} // namespace host
