// The profile set-up over any support path and trusted locations the host may hold: the
// first byte chooses the options, the rest (UTF-8) is the old support path, and after a
// byte 0 the old trusted locations. The set-up writes lists without empty elements, keeps
// the user's own elements in their order, and a second run changes nothing.
#include "FuzzSupport.h"

#include "VyxInit/NastaveniProfilu.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/FormatVyjimky.h"

#include "host/Host.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The path is constructed before prepare() registers removeFolder, so at exit the handler runs
// before this object is destroyed.
std::filesystem::path g_folder;

void removeFolder()
{
    // The error_code overload reports a failed removal here instead of throwing; an exception
    // leaving an exit handler would end the process through std::terminate.
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

// A registry of its own with the install paths, made once.
void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/vyx-fuzz-profile-XXXXXX";
    if (!mkdtemp(pattern))
        vxfuzz::fault("no temporary folder");
    g_folder = pattern;
    std::atexit(removeFolder);
    os::Registry::useFolder(g_folder);
    // The machine hive is opened for writing just for these four values and closed again before
    // the set-up under test runs. The folders that ours() lists lie under these paths, so change
    // both together.
    os::Registry::setMachineWritable(true);
    os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_VYXCUT, L"InstallPath", os::RegValue::string(L"/opt/vyx/"));
    os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_VYXCUT, L"DataPath", os::RegValue::string(L"/var/vyx/"));
    os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_PILVERANDO, L"CommonInstallPath",
                           os::RegValue::string(L"/opt/pil"));
    os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_PILVERANDO, L"CommonDataPath",
                           os::RegValue::string(L"/srv/pil/"));
    os::Registry::setMachineWritable(false);
    NastavFormatVyjimky(FormatVyjimky::VyxCInit);
}

// Splits at semicolons and keeps empty elements, which checkList must see. The bound is <= so that
// a closing semicolon counts: "a;" gives "a" and "", and an empty list gives one empty element.
std::vector<std::wstring> elements(const std::wstring& list)
{
    std::vector<std::wstring> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Compares exactly, case included, after dropping one closing separator: "/opt/vyx/" matches,
// "/opt/vyx//" does not. The size check keeps a lone "/" whole.
bool ours(std::wstring e)
{
    if (e.size() > 1 && (e.back() == L'/' || e.back() == L'\\'))
        e.pop_back();
    for (const wchar_t* f : {L"/opt/vyx", L"/opt/vyx/BLOKY", L"/opt/pil", L"/srv/pil/LIN", L"/srv/pil/PAT",
                             L"/srv/pil/PGP", L"/var/vyx/MENU"})
        if (e == f)
            return true;
    return false;
}

// Elements equal to the set-up's own folders are left out on both sides, since the user's list may
// already name them. The rest is compared as vectors, so a lost duplicate or a changed order is a
// fault too.
void checkList(const std::wstring& before, const std::wstring& after, const char* what)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& e : elements(before))
        if (!e.empty() && !ours(e))
            kept.push_back(e);
    std::vector<std::wstring> mine;
    for (const std::wstring& e : elements(after)) {
        // An entirely empty result also fails here, as it splits into one empty element.
        if (e.empty())
            vxfuzz::fault(std::string(what) + ": an empty element");
        if (!ours(e))
            mine.push_back(e);
    }
    if (mine != kept)
        vxfuzz::fault(std::string(what) + ": the user's elements changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prepare();
    if (size == 0)
        return 0;
    const std::uint32_t options = data[0] & 0x0F;
    std::string_view rest = vxfuzz::bytes(data + 1, size - 1);
    std::string_view trusted;
    // Only the first zero byte separates; later ones stay in the trusted locations. Without one,
    // that list is empty.
    if (auto zero = rest.find('\0'); zero != std::string_view::npos) {
        trusted = rest.substr(zero + 1);
        rest = rest.substr(0, zero);
    }
    host::HostOptions o;
    // A new store for each input keeps one input's lists out of the next; the registry folder is
    // shared by the whole run.
    o.settingsStore = std::make_unique<host::MemorySettingsStore>();
    o.newDocument = false;
    host::Host h(std::move(o));
    host::Settings& s = h.settings();
    s.setProductName(L"AutoCAD");
    const std::wstring oldPath = os::fromUtf8(rest), oldTrusted = os::fromUtf8(trusted);
    s.setEnvironment(L"ACAD", oldPath);
    s.setProfileValue(L"TRUSTEDPATHS", oldTrusted);
    try {
        InicializujProfil(options);
    } catch (const std::exception& e) {
        vxfuzz::fault(std::string("the set-up failed: ") + e.what());
    }
    const std::wstring path = *s.environment(L"ACAD"), trustedAfter = s.profileValue(L"TRUSTEDPATHS");
    checkList(oldPath, path, "support path");
    checkList(oldTrusted, trustedAfter, "trusted locations");
    // Runs on the lists the first run left, with the same options, so an element added twice shows
    // up as a difference.
    InicializujProfil(options);
    if (*s.environment(L"ACAD") != path || s.profileValue(L"TRUSTEDPATHS") != trustedAfter)
        vxfuzz::fault("a second run changed the profile");
    return 0;
}
