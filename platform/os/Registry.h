// The registry: two hives of keys and typed values, kept in text files.
//
// Hives: LocalMachine (install paths; the system only reads it) and CurrentUser (settings).
// Key names are backslash-separated paths below the hive ("Software\Pilverando\VyxCut");
// one trailing backslash is ignored, an empty name is the hive's root key. Key and value
// names compare case-insensitively (Unicode simple case folding) and keep the spelling
// they were created with.
//
// Values keep their raw bytes as Windows stores them: a string is UTF-16LE with its
// terminator (any UTF-16 unit is allowed, since some values keep numbers as units),
// binary values have any width, a double word is 4 bytes little-endian.
//
// Files: one per hive, "HKLM.reg" and "HKCU.reg", in the ".reg" export format, UTF-8:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Pilverando\VyxCut\Nastaveni]
//     "ImplicitniPovrchy"="Zeleň;"
//     "NASTAVENO"=hex:01
//     "Main_DispStatus"=dword:00000014
//     "0"=hex(1):05,00,64,00,00,00
//     @="the key's unnamed value"
//
// Every section of HKLM.reg names a key under HKEY_LOCAL_MACHINE, every section of
// HKCU.reg one under HKEY_CURRENT_USER. Strings are quoted with \\ and \" as the only
// escapes; a string that is not plain text (control characters, lone surrogates, no
// single terminator at its end) is written as hex(1):. Long hex lines are wrapped with
// ",\" and indented continuation lines. Lines starting with ";" are comments; they are
// dropped when the stand-in rewrites the file.
// Key sections are written in case-insensitive name order, values in creation order.
//
// Folder: $VYX_REGISTRY for both hives when set; otherwise $XDG_CONFIG_HOME/pilverando
// (default ~/.config/pilverando) for CurrentUser and /etc/pilverando for LocalMachine.
// A missing file is an empty hive. Every operation re-reads the file when it changed, so
// edits by another process or by hand are seen at once. A write goes to a temporary file
// (os::SaveTemporary) that is renamed over the old one, under an advisory lock
// (".HKCU.reg.lock" beside the file), so a hive is never half written and two processes do
// not lose each other's writes. A hive file that is a symbolic link is written through it:
// the link stays and the file it names changes (its lock, ".<name>.lock", lies beside
// that file); the new file keeps the old one's permissions.
//
// A file that cannot be parsed is a damaged hive: reads and writes of that hive fail with
// HiveDamaged and the file is left exactly as it is (it is never replaced by less). The
// damage is reported once on stderr, in Czech with the file and line ("registr: file:line:
// soubor registru je poškozený: reason; ..."); problem() gives the text.
//
// Results are the codes of the Windows system error table, because the system's messages
// carry "the system error code" (constants below). All functions are thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

enum class Hive { LocalMachine, CurrentUser };

// Value types, numbered as in the ".reg" format (hex(N)). Other numbers are kept as read.
enum class RegType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
    Qword = 11,
};

struct RegValue {
    RegType type = RegType::None;
    std::string data;   // raw bytes

    // A string value: UTF-16LE units of the text and a zero unit.
    static RegValue string(std::wstring_view text);
    // A string value made of the given UTF-16 units and a zero unit.
    static RegValue units(std::u16string_view units);
    static RegValue binary(std::string_view bytes);
    // Binary value of a number's natural width, little-endian.
    static RegValue binary8(std::uint8_t v);
    static RegValue binary16(std::uint16_t v);
    static RegValue binary32(std::uint32_t v);
    static RegValue dword(std::uint32_t v);

    // The data as UTF-16 units up to the first zero unit (an odd last byte is ignored).
    std::u16string unitsUpToTerminator() const;
    std::wstring text() const;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class Registry {
public:
    // Result codes (Windows system error numbers).
    static constexpr int Ok = 0;
    static constexpr int NotFound = 2;          // key or value does not exist
    static constexpr int AccessDenied = 5;      // LocalMachine written without permission, or a write-protected key
    static constexpr int BadName = 87;          // empty or control characters in a key or value name
    static constexpr int HiveDamaged = 1009;    // the hive file cannot be parsed
    static constexpr int HiveUnreadable = 1012; // the hive file exists but cannot be read
    static constexpr int HiveUnwritable = 1013; // the new hive file could not be written

    // Limits, as Windows sets them: a key name has at most 512 parts below the hive's
    // root, each of at most 255 UTF-16 units; a value name at most 16383 units. A name
    // beyond them is BadName, a hive file holding one is damaged. A hive file above
    // MaxHiveFileSize bytes (or one that is not a regular file) is unreadable.
    static constexpr std::size_t MaxKeyDepth = 512;
    static constexpr std::size_t MaxKeyNameLength = 255;
    static constexpr std::size_t MaxValueNameLength = 16383;
    static constexpr std::size_t MaxHiveFileSize = std::size_t{64} << 20;

    // Reads one value. Ok, NotFound, BadName, HiveDamaged or HiveUnreadable.
    static int getValue(Hive hive, std::wstring_view key, std::wstring_view name, RegValue& out);
    // Whether the key exists (Ok or NotFound, or a hive error).
    static int openKey(Hive hive, std::wstring_view key);
    // Names of the values and of the direct sub-keys of a key, in file order.
    static int listValues(Hive hive, std::wstring_view key, std::vector<std::wstring>& names);
    static int listSubkeys(Hive hive, std::wstring_view key, std::vector<std::wstring>& names);

    // Creates the key and its missing parents; Ok when it exists already. This is
    // "opening the key for writing": a write-protected key fails here.
    static int createKey(Hive hive, std::wstring_view key);
    // Writes a value, creating the key when missing.
    static int setValue(Hive hive, std::wstring_view key, std::wstring_view name, const RegValue& value);
    static int deleteValue(Hive hive, std::wstring_view key, std::wstring_view name);
    // Deletes a key with all its sub-keys and values. The root key cannot be deleted.
    static int deleteKey(Hive hive, std::wstring_view key);

    // The file of a hive in the folder now in use.
    static std::filesystem::path hiveFile(Hive hive);
    // Points both hives at one folder (tests, the run script); nullopt goes back to the
    // environment's folders. Drops the caches.
    static void useFolder(std::optional<std::filesystem::path> folder);
    static std::optional<std::filesystem::path> folderOverride();
    // Forgets every cached hive; the next operation reads the files again.
    static void resetCaches();
    // Why the hive's file cannot be used ("file:line: reason"), or, when it can, why its
    // last write failed (HiveUnwritable: "file (odkaz na target): soubor registru nelze
    // zapsat: reason", the reason in Czech, e.g. a folder that does not exist); else empty.
    static std::string problem(Hive hive);

    // Reads the text of a hive file held in memory, as the hive's file is read, and gives
    // the text the stand-in would write for it. No file, cache or hook is involved. False
    // with "line: reason" (the reason in Czech) in problem when the text is a damaged hive.
    static bool parseHiveText(Hive hive, std::string_view text, std::string& rewritten, std::string& problem);

    // Writes to LocalMachine are refused with AccessDenied unless allowed here (install
    // tools and tests do).
    static void setMachineWritable(bool writable);

    // Test hooks (tests run as root, so file permissions cannot make a key unwritable).
    // A write-protected key and the keys below it cannot be created, opened for writing,
    // written or deleted: AccessDenied.
    static void setWriteProtected(Hive hive, std::wstring_view keyPrefix, bool isProtected);
    // Keys open for writing, but writing or deleting a value below the prefix fails with
    // the given code (0 removes the failure).
    static void setValueWriteFailure(Hive hive, std::wstring_view keyPrefix, int code);
    // Removes all protections and failures and the machine write permission.
    static void clearTestHooks();
};

} // namespace os
