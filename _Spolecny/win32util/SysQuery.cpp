#include "_Spolecny/win32util/SysQuery.h"

#include "os/Paths.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <type_traits>
#include <filesystem>
#include <vector>

namespace w32u {

namespace {

std::string g_machineName;
std::string g_accountUser, g_accountGroup;

bool isAdminGroup(gid_t g)
{
    const group* gr = getgrgid(g);
    if (!gr)
        return false;
    const std::string n = gr->gr_name;
    return n == "sudo" || n == "wheel" || n == "admin";
}

template <class C> const C* skipRoot(const C* p)
{
    if (!p)
        return nullptr;
    auto starts = [](const C* s, const char* word, bool firstExact) {
        for (std::size_t i = 0; word[i]; ++i) {
            if (!s[i])
                return false;
            // As an unsigned code: a byte from 0x80 up (code page 1250) is no letter here,
            // and the character-type functions take no negative value.
            const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<C>>(s[i]));
            const auto w = static_cast<std::uint32_t>(static_cast<unsigned char>(word[i]));
            if (i == 0 && firstExact) {
                if (c != w)
                    return false;
            } else if ((c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) != w) {
                return false;
            }
        }
        return true;
    };
    if (!starts(p, "HKEY_", false))
        return p;
    p += 5;
    if (starts(p, "LOCAL_", false))
        p += 6;
    if (starts(p, "CURRENT_C", true))
        p += 8;
    return p;
}

// An open file descriptor written as decimal text. Nothing else is one: an empty text, or a
// number beyond a descriptor's range, read as a number, would name descriptor 0.
bool descriptorOf(const std::string& text, int& fd)
{
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end || errno == ERANGE || n < 0 || n > INT_MAX)
        return false;
    fd = static_cast<int>(n);
    return true;
}

// A settings key named below its hive's root word ("CURRENT_USER\Software\x",
// "MACHINE\SOFTWARE\x", the form left by SkipRegistryRoot) that is there. Other roots
// have no hive here.
bool settingsKeyExists(const std::string& nameUtf8)
{
    const std::wstring name = os::fromUtf8(nameUtf8);
    const std::size_t slash = name.find(L'\\');
    std::wstring root = name.substr(0, slash);
    for (wchar_t& c : root)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - (L'a' - L'A'));
    const std::wstring key = slash == std::wstring::npos ? std::wstring() : name.substr(slash + 1);
    if (root == L"CURRENT_USER")
        return os::Registry::openKey(os::Hive::CurrentUser, key) == os::Registry::Ok;
    if (root == L"MACHINE")
        return os::Registry::openKey(os::Hive::LocalMachine, key) == os::Registry::Ok;
    return false;
}

// The owner's account and group names; false when the object cannot be read.
bool ownerOf(const std::string& name, int type, std::string& user, std::string& domain)
{
    struct stat st {};
    if (type == (SE_BY_HANDLE | SE_FILE_OBJECT)) {
        int fd = -1;
        if (!descriptorOf(name, fd) || fstat(fd, &st) != 0)
            return false;
    } else if (type == SE_FILE_OBJECT) {
        if (stat(os::pathFromUtf8(name).c_str(), &st) != 0)
            return false;
    } else if (type == SE_REGISTRY_KEY) {
        if (!settingsKeyExists(name))
            return false;
        // Settings keys belong to the user whose settings they are.
        st.st_uid = geteuid();
        st.st_gid = getegid();
    } else {
        return false;
    }
    if (!g_accountUser.empty()) {
        user = g_accountUser;
        domain = g_accountGroup;
        return true;
    }
    const passwd* pw = getpwuid(st.st_uid);
    user = pw ? pw->pw_name : std::to_string(st.st_uid);
    const group* gr = getgrgid(st.st_gid);
    domain = gr ? gr->gr_name : std::to_string(st.st_gid);
    return true;
}

// The names in the form's own characters (code-page bytes or UTF-16 units), whose lengths
// the buffers are checked against.
template <class C>
int copyOwner(const std::basic_string<C>& user, const std::basic_string<C>& domain, C* owner, int ownerSize, C* dom,
              int domSize)
{
    // The lengths count the terminator; a buffer must be larger than that.
    const std::size_t ul = user.size() + 1, dl = domain.size() + 1;
    if ((owner && (ownerSize <= 0 || ul >= static_cast<std::size_t>(ownerSize)))
        || (dom && (domSize <= 0 || dl >= static_cast<std::size_t>(domSize))))
        return -3;
    if (owner)
        std::copy(user.c_str(), user.c_str() + ul, owner);
    if (dom)
        std::copy(domain.c_str(), domain.c_str() + dl, dom);
    return 0;
}

} // namespace

Token ProcessToken()
{
    Token t;
    t.uid = getuid();
    t.euid = geteuid();
    const int n = getgroups(0, nullptr);
    if (n > 0) {
        t.groups.resize(static_cast<std::size_t>(n));
        if (getgroups(n, t.groups.data()) < 0)
            t.groups.clear();
    }
    t.groups.push_back(getegid());
    return t;
}

bool IsUserInAdminGroup(const Token* token)
{
    const Token own = token ? Token{} : ProcessToken();
    const Token& t = token ? *token : own;
    if (t.uid == 0 || t.euid == 0)
        return true;
    for (gid_t g : t.groups)
        if (isAdminGroup(g))
            return true;
    return false;
}

bool IsRunningAsAdmin() { return geteuid() == 0; }

const char* SkipRegistryRootA(const char* path) { return skipRoot(path); }
const wchar_t* SkipRegistryRootW(const wchar_t* path) { return skipRoot(path); }

int GetObjectOwnerA(const char* name, int type, char* owner, int ownerSize, char* domain, int domainSize)
{
    if (!name)
        return -1;
    std::string n = name;
    if (type == SE_REGISTRY_KEY)
        n = SkipRegistryRootA(name);
    std::string user, dom;
    if (!ownerOf(os::toUtf8(os::fromCp1250(n)), type, user, dom))
        return -1;
    try {
        return copyOwner<char>(os::toCp1250(os::fromUtf8(user)), os::toCp1250(os::fromUtf8(dom)), owner, ownerSize,
                               domain, domainSize);
    } catch (const std::exception&) {
        return -5; // a name the code page cannot hold
    }
}

int GetObjectOwnerW(const wchar_t* name, int type, wchar_t* owner, int ownerSize, wchar_t* domain, int domainSize)
{
    if (!name)
        return -1;
    const wchar_t* n = type == SE_REGISTRY_KEY ? SkipRegistryRootW(name) : name;
    std::string user, dom;
    if (!ownerOf(os::toUtf8(n), type, user, dom))
        return -1;
    return copyOwner<wchar_t>(os::fromUtf8(user), os::fromUtf8(dom), owner, ownerSize, domain, domainSize);
}

bool EnableTakeOwnership(const Token& token, bool)
{
    // Only the administrator may take the ownership of another's object.
    return token.euid == 0;
}

namespace {

// Access rights: the generic ones and those of files and folders that stand for reading,
// writing and running (traversing a folder).
constexpr std::uint32_t kGenericAll = 0x10000000, kGenericExecute = 0x20000000, kGenericWrite = 0x40000000,
                        kGenericRead = 0x80000000;
constexpr std::uint32_t kReadData = 0x1, kWriteData = 0x2, kAppendData = 0x4, kExecute = 0x20;

// The permission bits of one class (owner, group, others: shift 6, 3, 0) for the rights.
mode_t bitsFor(std::uint32_t access, bool folder, int shift)
{
    const bool r = access & (kGenericAll | kGenericRead | kReadData);
    const bool w = access & (kGenericAll | kGenericWrite | kWriteData | kAppendData);
    // Everybody may pass through a folder they may list, as the system lets everyone
    // traverse.
    const bool x = (access & (kGenericAll | kGenericExecute | kExecute)) || (folder && r);
    return static_cast<mode_t>(((r ? 4 : 0) | (w ? 2 : 0) | (x ? 1 : 0)) << shift);
}

std::uint32_t errorOf(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR: return ErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrAccessDenied;
    default: return ErrInvalidData;
    }
}

// The file's permission bits stand for its access list: everyone (group and others) gets
// exactly the rights asked for, the owner keeps its own and gets them too, the special
// bits stay. The administrator (root) has every right anyway. A file that belongs to
// another user is first taken over by the administrator, which only root may do.
bool grantEveryone(const std::string& nameUtf8, std::uint32_t access, int type)
{
    if (type == SE_REGISTRY_KEY) {
        // The settings are one file per hive: a key has no access list of its own here.
        SetLastErrorValue(ErrNotSupported);
        return false;
    }
    int fd = -1;
    std::filesystem::path path;
    if (type == (SE_BY_HANDLE | SE_FILE_OBJECT)) {
        if (!descriptorOf(nameUtf8, fd)) {
            SetLastErrorValue(ErrInvalidParameter);
            return false;
        }
    } else if (type == SE_FILE_OBJECT) {
        path = os::pathFromUtf8(nameUtf8);
    } else {
        SetLastErrorValue(ErrInvalidParameter);
        return false;
    }
    struct stat st {};
    if ((fd >= 0 ? fstat(fd, &st) : stat(path.c_str(), &st)) != 0) {
        SetLastErrorValue(errorOf(errno));
        return false;
    }
    const bool folder = S_ISDIR(st.st_mode);
    const mode_t mode = (st.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IRWXU)) | bitsFor(access, folder, 6) |
                        bitsFor(access, folder, 3) | bitsFor(access, folder, 0);
    auto setMode = [&] { return (fd >= 0 ? fchmod(fd, mode) : chmod(path.c_str(), mode)) == 0; };
    if (setMode())
        return true;
    if (errno != EPERM) {
        SetLastErrorValue(errorOf(errno));
        return false;
    }
    // Not the owner: the administrator takes the object over, then sets the bits again.
    const Token token = ProcessToken();
    if (!EnableTakeOwnership(token, true)) {
        SetLastErrorValue(ErrAccessDenied);
        return false;
    }
    const bool taken = (fd >= 0 ? fchown(fd, 0, static_cast<gid_t>(-1)) : chown(path.c_str(), 0, static_cast<gid_t>(-1))) == 0;
    if (!taken || !EnableTakeOwnership(token, false)) {
        SetLastErrorValue(ErrAccessDenied);
        return false;
    }
    if (setMode())
        return true;
    SetLastErrorValue(errorOf(errno));
    return false;
}

} // namespace

bool GrantEveryoneAccessA(const char* name, std::uint32_t access, int type)
{
    if (!name) {
        SetLastErrorValue(ErrInvalidParameter);
        return false;
    }
    return grantEveryone(os::toUtf8(os::fromCp1250(name)), access, type);
}

bool GrantEveryoneAccessW(const wchar_t* name, std::uint32_t access, int type)
{
    if (!name) {
        SetLastErrorValue(ErrInvalidParameter);
        return false;
    }
    return grantEveryone(os::toUtf8(name), access, type);
}

void SetMachineNameForTests(const std::string& name) { g_machineName = name; }

void SetAccountNamesForTests(const std::string& user, const std::string& group)
{
    g_accountUser = user;
    g_accountGroup = group;
}

namespace {
// The host's name in a name format: the computer's (NetBIOS) name is the host's first
// label in capitals, at most 15 characters; the DNS host name that label; the DNS domain
// what follows it; the fully qualified name all of it. The physical forms are the same
// here (no cluster). False for a format that is none of them.
bool nameInFormat(const std::string& host, int format, std::string& out)
{
    const std::size_t dot = host.find('.');
    const std::string label = host.substr(0, dot);
    switch (format) {
    case -1:
    case 0:
    case 4:
        out = label.substr(0, 15);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - ('a' - 'A'));
        return true;
    case 1:
    case 5: out = label; return true;
    case 2:
    case 6: out = dot == std::string::npos ? std::string() : host.substr(dot + 1); return true;
    case 3:
    case 7: out = host; return true;
    default: return false;
    }
}
} // namespace

int GetMachineNameA(char* buffer, int size, int format)
{
    if (size <= 0 || !buffer) {
        SetLastErrorValue(ErrInvalidParameter);
        return 0;
    }
    buffer[0] = 0;
    std::string host = g_machineName;
    if (host.empty()) {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return 0;
        host = name;
    }
    std::string name;
    if (!nameInFormat(host, format, name)) {
        SetLastErrorValue(ErrInvalidParameter);
        return 0;
    }
    if (static_cast<int>(name.size()) > size - 1) {
        SetLastErrorValue(format == -1 ? std::uint32_t(ErrBufferOverflow) : 234u /* more data */);
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<int>(name.size());
}

int GetMachineNameW(wchar_t* buffer, int size, int format)
{
    if (size <= 0 || !buffer) {
        SetLastErrorValue(ErrInvalidParameter);
        return 0;
    }
    std::vector<char> narrow(static_cast<std::size_t>(size));
    const int n = GetMachineNameA(narrow.data(), size, format);
    for (int i = 0; i <= n; ++i)
        buffer[i] = static_cast<unsigned char>(narrow[i]);
    if (!n)
        buffer[0] = 0;
    return n;
}

namespace {
// False with the error value of a process that cannot be opened: 87 for none of that
// number, 5 for one the caller may not query.
bool imagePath(pid_t pid, std::string& out)
{
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) {
        const int e = ec.value();
        SetLastErrorValue(e == EACCES || e == EPERM ? ErrAccessDenied : ErrInvalidParameter);
        return false;
    }
    out = os::utf8FromPath(p);
    return true;
}
} // namespace

int GetProcessImagePathA(pid_t pid, char* buffer, int size)
{
    if (size <= 2 || !buffer) {
        if (buffer && size > 0)
            buffer[0] = 0;
        SetLastErrorValue(ErrInvalidParameter);
        return 0;
    }
    std::string path;
    if (!imagePath(pid, path))
        return 0;
    std::string narrow;
    try {
        narrow = os::toCp1250(os::fromUtf8(path));
    } catch (const std::exception&) {
        buffer[0] = 0;
        SetLastErrorValue(ErrInvalidData);
        return 0;
    }
    if (static_cast<int>(narrow.size()) > size - 2) {
        buffer[0] = 0;
        SetLastErrorValue(ErrBufferOverflow);
        return 0;
    }
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    buffer[narrow.size() + 1] = 1;
    return static_cast<int>(narrow.size());
}

int GetProcessImagePathW(pid_t pid, wchar_t* buffer, int size)
{
    if (size <= 2 || !buffer) {
        if (buffer && size > 0)
            buffer[0] = 0;
        SetLastErrorValue(ErrInvalidParameter);
        return 0;
    }
    std::string path;
    if (!imagePath(pid, path))
        return 0;
    const std::wstring w = os::fromUtf8(path);
    if (static_cast<int>(w.size()) > size - 2) {
        buffer[0] = 0;
        SetLastErrorValue(ErrBufferOverflow);
        return 0;
    }
    std::copy(w.begin(), w.end(), buffer);
    buffer[w.size()] = 0;
    buffer[w.size() + 1] = 1;
    return static_cast<int>(w.size());
}

int GetPlatformId() { return 2; }
void SystemQueryNoOp() {}

} // namespace w32u
