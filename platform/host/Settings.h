// Host settings: product name and version, the root key, profiles with their
// environment values (support path "ACAD"), profile values (trusted paths, template
// folder, default template) and loaded partial menus. They live in a settings store:
// in memory by default; a store over the registry keeps them across runs.
#pragma once

#include "host/Types.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

// Where settings are kept: values under backslash keys, as in the registry.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::wstring> read(const std::wstring& key, const std::wstring& name) const = 0;
    virtual bool write(const std::wstring& key, const std::wstring& name, const std::wstring& value) = 0;
    virtual bool remove(const std::wstring& key, const std::wstring& name) = 0;
    virtual std::vector<std::wstring> names(const std::wstring& key) const = 0;
};

class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::wstring> read(const std::wstring& key, const std::wstring& name) const override;
    bool write(const std::wstring& key, const std::wstring& name, const std::wstring& value) override;
    bool remove(const std::wstring& key, const std::wstring& name) override;
    std::vector<std::wstring> names(const std::wstring& key) const override;

private:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> keys_;
};

// Settings in the current user's hive of the registry.
class RegistrySettingsStore : public SettingsStore {
public:
    std::optional<std::wstring> read(const std::wstring& key, const std::wstring& name) const override;
    bool write(const std::wstring& key, const std::wstring& name, const std::wstring& value) override;
    bool remove(const std::wstring& key, const std::wstring& name) override;
    std::vector<std::wstring> names(const std::wstring& key) const override;
};

struct MenuGroup {
    std::wstring name;          // the file name, e.g. "tools.mns"
    std::filesystem::path path;
};

class Settings {
public:
    explicit Settings(std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>());

    // The host application: its name, its version text and the registry key (per
    // installation and language) under which modules keep values about this host.
    const std::wstring& productName() const { return productName_; }
    const std::wstring& productVersion() const { return productVersion_; }
    const std::wstring& rootKey() const { return rootKey_; }
    void setProductName(std::wstring name) { productName_ = std::move(name); }
    void setProductVersion(std::wstring version) { productVersion_ = std::move(version); }
    void setRootKey(std::wstring key) { rootKey_ = std::move(key); }

    // Profiles. The current one always exists; choosing an unknown name creates it.
    std::wstring currentProfile() const;
    void setCurrentProfile(const std::wstring& name);
    std::vector<std::wstring> profiles() const;

    // Environment values of the current profile ("ACAD" is the support path). None when
    // the value is not set.
    std::optional<std::wstring> environment(const std::wstring& name) const;
    Result setEnvironment(const std::wstring& name, const std::wstring& value);
    void removeEnvironment(const std::wstring& name);

    // Profile values behind system variables (TRUSTEDPATHS, templatepath, basefile).
    std::wstring profileValue(const std::wstring& name) const;
    Result setProfileValue(const std::wstring& name, const std::wstring& value);

    // Partial menus of the current profile. Loading fails (Error) when the file is not a
    // readable file or a group of that name is loaded; unloading by file name or stem,
    // without case, fails when no such group is loaded.
    Result loadPartialMenu(const std::filesystem::path& path);
    Result unloadPartialMenu(const std::wstring& name);
    std::vector<MenuGroup> partialMenus() const;

    // Modules the host program loads at start, in order.
    std::vector<std::filesystem::path> startupModules() const;
    void setStartupModules(const std::vector<std::filesystem::path>& modules);

    // Makes writes of one setting (environment or profile value) fail, for tests of the
    // callers' error paths.
    void refuseWrites(const std::wstring& name, bool refuse = true);

    SettingsStore& store() { return *store_; }

private:
    std::wstring profileKey() const;
    bool refused(const std::wstring& name) const;

    std::unique_ptr<SettingsStore> store_;
    std::wstring productName_ = L"Vyx CAD Host";
    std::wstring productVersion_ = L"1.0";
    std::wstring rootKey_ = L"Software\\Pilverando\\CadHost\\R1.0\\cs-CZ";
    std::set<std::wstring> refused_;
};

// Keys compare without case, as the registry and system variable names do.
std::wstring upperAscii(std::wstring text);

} // namespace host
