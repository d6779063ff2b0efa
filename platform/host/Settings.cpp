/*
 * Keeps host settings as text values under backslash-separated keys, over a store that is either a
 * map in memory or the current user's registry hive. Settings builds the key for each request from
 * the root key and the profile that is current at that moment, then passes the read or write to
 * the store. Lists such as profile names and startup modules are packed into one value with
 * semicolons, while each partial menu has a value of its own. Store failures come back as
 * Result::Error or as an absent value.
 */
#include "host/Settings.h"

#include "os/Paths.h"
#include "os/Registry.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <system_error>

namespace host {

// Changes a to z only, whatever the locale: "Tools.mns" becomes "TOOLS.MNS", while accented
// letters keep their case and so still compare with case.
std::wstring upperAscii(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

std::optional<std::wstring> MemorySettingsStore::read(const std::wstring& key, const std::wstring& name) const
{
    // Uses find and not [], which would create the key and cannot be called on a const map.
    auto k = keys_.find(upperAscii(key));
    if (k == keys_.end())
        return std::nullopt;
    auto v = k->second.find(upperAscii(name));
    if (v == k->second.end())
        return std::nullopt;
    return v->second;
}

bool MemorySettingsStore::write(const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    // Creates the key if it is missing and replaces an earlier value, even one written under a
    // different spelling of the name.
    keys_[upperAscii(key)][upperAscii(name)] = value;
    return true;
}

bool MemorySettingsStore::remove(const std::wstring& key, const std::wstring& name)
{
    auto k = keys_.find(upperAscii(key));
    // False when either the key or the name is absent. A key that loses its last value stays as an
    // empty map.
    return k != keys_.end() && k->second.erase(upperAscii(name)) > 0;
}

// Names come back in upper case and sorted, because the spelling used in write is not kept.
std::vector<std::wstring> MemorySettingsStore::names(const std::wstring& key) const
{
    std::vector<std::wstring> out;
    auto k = keys_.find(upperAscii(key));
    if (k != keys_.end())
        for (const auto& [name, value] : k->second)
            out.push_back(name);
    return out;
}

std::optional<std::wstring> RegistrySettingsStore::read(const std::wstring& key, const std::wstring& name) const
{
    os::RegValue v;
    // A value of another registry type counts as absent, the same as a failed read.
    if (os::Registry::getValue(os::Hive::CurrentUser, key, name, v) != os::Registry::Ok || v.type != os::RegType::String)
        return std::nullopt;
    return v.text();
}

bool RegistrySettingsStore::write(const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    return os::Registry::setValue(os::Hive::CurrentUser, key, name, os::RegValue::string(value)) == os::Registry::Ok;
}

bool RegistrySettingsStore::remove(const std::wstring& key, const std::wstring& name)
{
    return os::Registry::deleteValue(os::Hive::CurrentUser, key, name) == os::Registry::Ok;
}

std::vector<std::wstring> RegistrySettingsStore::names(const std::wstring& key) const
{
    std::vector<std::wstring> out;
    if (os::Registry::listValues(os::Hive::CurrentUser, key, out) != os::Registry::Ok)
        out.clear();
    return out;
}

namespace {
const wchar_t* const kProfilesKey = L"\\Profiles";
const wchar_t* const kDefaultProfile = L"Default";
} // namespace

// The store must not be null: the methods use it without a check.
Settings::Settings(std::unique_ptr<SettingsStore> store) : store_(std::move(store)) {}

std::wstring Settings::currentProfile() const
{
    auto name = store_->read(rootKey_ + kProfilesKey, L"Current");
    return name && !name->empty() ? *name : std::wstring(kDefaultProfile);
}

// The name joins the list only if profiles() lacks it. With "A;B" stored, choosing C stores
// "A;B;C"; choosing Default leaves the list alone, since profiles() puts Default in by itself.
void Settings::setCurrentProfile(const std::wstring& name)
{
    store_->write(rootKey_ + kProfilesKey, L"Current", name);
    auto list = profiles();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        std::wstring joined = store_->read(rootKey_ + kProfilesKey, L"List").value_or(L"");
        store_->write(rootKey_ + kProfilesKey, L"List", joined.empty() ? name : joined + L";" + name);
    }
}

// Default comes first even when nothing is stored; empty pieces and repeats are dropped. A stored
// ";A;;B;A" gives Default, A, B.
std::vector<std::wstring> Settings::profiles() const
{
    std::vector<std::wstring> out{kDefaultProfile};
    std::wstring joined = store_->read(rootKey_ + kProfilesKey, L"List").value_or(L"");
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find(L';', start);
        if (end == std::wstring::npos)
            end = joined.size();
        std::wstring item = joined.substr(start, end - start);
        if (!item.empty() && std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
        start = end + 1;
    }
    return out;
}

// Built anew on each call, so a change of profile takes effect with the next read or write.
std::wstring Settings::profileKey() const { return rootKey_ + kProfilesKey + L"\\" + currentProfile(); }

// One set serves both environment and profile values, so refusing a name blocks it in both.
bool Settings::refused(const std::wstring& name) const { return refused_.count(upperAscii(name)) > 0; }

void Settings::refuseWrites(const std::wstring& name, bool refuse)
{
    if (refuse)
        refused_.insert(upperAscii(name));
    else
        refused_.erase(upperAscii(name));
}

std::optional<std::wstring> Settings::environment(const std::wstring& name) const
{
    return store_->read(profileKey() + L"\\Environment", name);
}

Result Settings::setEnvironment(const std::wstring& name, const std::wstring& value)
{
    if (name.empty() || refused(name))
        return Result::Error;
    return store_->write(profileKey() + L"\\Environment", name, value) ? Result::Normal : Result::Error;
}

void Settings::removeEnvironment(const std::wstring& name) { store_->remove(profileKey() + L"\\Environment", name); }

// An unset value and an empty one look the same here; environment() tells them apart.
std::wstring Settings::profileValue(const std::wstring& name) const
{
    return store_->read(profileKey() + L"\\General", name).value_or(L"");
}

Result Settings::setProfileValue(const std::wstring& name, const std::wstring& value)
{
    if (refused(name))
        return Result::Error;
    return store_->write(profileKey() + L"\\General", name, value) ? Result::Normal : Result::Error;
}

Result Settings::loadPartialMenu(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error_code form reports a missing or unreachable path as false and does not throw.
    if (!std::filesystem::is_regular_file(path, ec))
        return Result::Error;
    // Opened only to learn whether it can be read; the contents are not used.
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return Result::Error;
    std::wstring name = os::fileNameOf(path);
    // Groups are known by file name alone, so a/tools.mns and b/tools.mns cannot be loaded
    // together.
    for (const MenuGroup& g : partialMenus())
        if (upperAscii(g.name) == upperAscii(name))
            return Result::Error;
    // The absolute path keeps the entry valid when a later run starts in another folder.
    return store_->write(profileKey() + L"\\Menus", name, os::wideFromPath(std::filesystem::absolute(path, ec)))
               ? Result::Normal
               : Result::Error;
}

Result Settings::unloadPartialMenu(const std::wstring& name)
{
    // Both "tools" and "TOOLS.MNS" match tools.mns. If two groups share a stem, the first one
    // listed is removed. The loop walks a copy of the list, so removing from the store does not
    // disturb it.
    for (const MenuGroup& g : partialMenus()) {
        std::wstring stem = os::stemOf(os::pathFromWide(g.name));
        if (upperAscii(g.name) == upperAscii(name) || upperAscii(stem) == upperAscii(name))
            return store_->remove(profileKey() + L"\\Menus", g.name) ? Result::Normal : Result::Error;
    }
    return Result::Error;
}

std::vector<std::filesystem::path> Settings::startupModules() const
{
    std::vector<std::filesystem::path> out;
    // This key hangs off the root and not off a profile, so the same modules load whichever
    // profile is current.
    std::wstring joined = store_->read(rootKey_ + L"\\Startup", L"Modules").value_or(L"");
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find(L';', start);
        if (end == std::wstring::npos)
            end = joined.size();
        if (end > start)
            out.push_back(os::pathFromWide(joined.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

// Replaces the whole list. An empty vector stores an empty text, which startupModules reads back
// as no modules.
void Settings::setStartupModules(const std::vector<std::filesystem::path>& modules)
{
    std::wstring joined;
    for (const auto& m : modules)
        joined += (joined.empty() ? L"" : L";") + os::wideFromPath(m);
    store_->write(rootKey_ + L"\\Startup", L"Modules", joined);
}

std::vector<MenuGroup> Settings::partialMenus() const
{
    std::vector<MenuGroup> out;
    for (const std::wstring& n : store_->names(profileKey() + L"\\Menus")) {
        std::wstring path = store_->read(profileKey() + L"\\Menus", n).value_or(L"");
        const std::filesystem::path file = os::pathFromWide(path);
        // The name is taken from the stored path, because the memory store returns value names in
        // upper case.
        out.push_back({os::fileNameOf(file), file});
    }
    return out;
}

} // namespace host
