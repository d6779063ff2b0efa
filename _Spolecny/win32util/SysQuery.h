// Questions about the system: administrator membership (root, or a member of the
// administrative group "sudo", "wheel" or "admin"), the owner of a file (from its status)
// or of a settings key (the user whose settings they are), granting everyone access to a
// file or folder (through its permission bits), the computer name and the path of a
// running program.
#pragma once

#include "_Spolecny/win32util/Win32Util.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace w32u {

enum ObjectType { SE_FILE_OBJECT = 1, SE_SERVICE = 2, SE_PRINTER = 3, SE_REGISTRY_KEY = 4, SE_BY_HANDLE = 0x80 };

// A process's credentials (the stand-in for an access token).
struct Token {
    uid_t uid = 0, euid = 0;
    std::vector<gid_t> groups;
};
Token ProcessToken();

bool IsUserInAdminGroup(const Token* token = nullptr);
bool IsRunningAsAdmin();
const char* SkipRegistryRootA(const char* path);
const wchar_t* SkipRegistryRootW(const wchar_t* path);
// 0, or -1 unreadable, -2 lookup failed, -3 a buffer too small, -4 no memory, -5 lookup.
// The object is a path (SE_FILE_OBJECT), a settings key that is there (SE_REGISTRY_KEY,
// "HKEY_CURRENT_USER\..." or "HKEY_LOCAL_MACHINE\..." with or without "HKEY_"), or an open
// file descriptor written as decimal text with SE_BY_HANDLE | SE_FILE_OBJECT.
int GetObjectOwnerA(const char* name, int type, char* owner, int ownerSize, char* domain, int domainSize);
int GetObjectOwnerW(const wchar_t* name, int type, wchar_t* owner, int ownerSize, wchar_t* domain, int domainSize);
bool EnableTakeOwnership(const Token& token, bool on);
// The rights (generic read 0x80000000, write 0x40000000, execute 0x20000000, all
// 0x10000000, or the file rights read 0x1, write 0x2, append 0x4, execute 0x20) become the
// permission bits of the group and of others on the file or folder, exactly; the owner
// keeps its bits and gets the rights too. A folder that may be read may also be passed
// through. A file of another user is taken over first, which only the administrator may do
// (else access denied and nothing changes). Names as for GetObjectOwner; a settings key
// has no access list of its own: error 50.
bool GrantEveryoneAccessA(const char* name, std::uint32_t access, int type);
bool GrantEveryoneAccessW(const wchar_t* name, std::uint32_t access, int type);
// The computer's name in a name format: -1 (the workstation's name), 0 and 4 the host's
// first label in capitals (at most 15 characters), 1 and 5 that label, 2 and 6 the DNS
// domain after it, 3 and 7 the fully qualified name; another format: error 87. A name that
// does not fit: 0 and an empty buffer, error 111 (format -1) or 234.
int GetMachineNameA(char* buffer, int size, int format);
int GetMachineNameW(wchar_t* buffer, int size, int format);
int GetProcessImagePathA(pid_t pid, char* buffer, int size);
int GetProcessImagePathW(pid_t pid, wchar_t* buffer, int size);
int GetPlatformId();
void SystemQueryNoOp();

// Tests: the computer name to report (empty: the system's).
void SetMachineNameForTests(const std::string& name);
// Tests: the owner's account and group names to report, UTF-8 (empty: the system's).
void SetAccountNamesForTests(const std::string& user, const std::string& group);

} // namespace w32u
