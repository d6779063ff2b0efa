#include "support/TempDir.h"

#include "os/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vxtest {

TempDir::TempDir()
{
    std::string tmpl = os::utf8FromPath(std::filesystem::temp_directory_path() / "vxtest-XXXXXX");
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = os::pathFromUtf8(tmpl);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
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
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".tmp")
            found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace vxtest
