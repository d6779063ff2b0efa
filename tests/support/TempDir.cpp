/*
 * Makes and removes temporary folders for tests and offers small file helpers. A TempDir enters
 * its folder, with the number of the process that made it, in a table guarded by a lock, and takes
 * the entry out after removing the folder. A forked child inherits a copy of that table, and
 * removeOwnTempDirs() uses the numbers to leave the parent's folders alone.
 */
#include "support/TempDir.h"

#include "os/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vxtest {

namespace {

// Live folders and the process that made each; never destroyed, so a static
// TempDir may outlive every other static.
struct Live {
    std::mutex lock;
    std::map<std::string, pid_t> folders;
};

Live& live()
{
    static Live* l = new Live;
    return *l;
}

} // namespace

TempDir::TempDir()
{
    // mkdtemp writes the final name over the X characters, so the string must be writable and
    // holds the real folder name afterwards.
    std::string tmpl = os::utf8FromPath(std::filesystem::temp_directory_path() / "vxtest-XXXXXX");
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = os::pathFromUtf8(tmpl);
    Live& l = live();
    std::lock_guard<std::mutex> g(l.lock);
    l.folders[tmpl] = getpid();
}

TempDir::~TempDir()
{
    // Errors go into ec and are dropped, as an exception leaving a destructor would end the
    // program.
    std::error_code ec;
    // A test may have taken permissions from the folder itself; without them its entries could not
    // be listed or deleted.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
    Live& l = live();
    std::lock_guard<std::mutex> g(l.lock);
    l.folders.erase(os::utf8FromPath(path_));
}

void removeOwnTempDirs()
{
    Live& l = live();
    std::lock_guard<std::mutex> g(l.lock);
    const pid_t self = getpid();
    for (auto it = l.folders.begin(); it != l.folders.end();) {
        if (it->second != self) {
            ++it;
            continue;
        }
        const std::filesystem::path p = os::pathFromUtf8(it->first);
        std::error_code ec;
        std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(p, ec);
        // erase gives the next entry, which is why the loop header does not advance.
        it = l.folders.erase(it);
    }
}

std::filesystem::path czechFolder(const std::filesystem::path& base)
{
    const std::filesystem::path folder = os::joinPath(base, L"Projekty/Kanalizace Přerov");
    std::filesystem::create_directories(folder);
    return folder;
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // An empty file is no error and gives an empty string.
    if (!in)
        throw std::runtime_error("cannot read " + os::displayPath(p));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + os::displayPath(p));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::filesystem::path> temporaryFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    // A folder that cannot be opened gives an empty list.
    std::error_code ec;
    // Only the last extension counts: "a.txt.tmp" is found, while a file named just ".tmp" has no
    // extension and is not.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".tmp")
            found.push_back(e.path());
    // Directory order is unspecified; sorting lets a test compare the list directly.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace vxtest
