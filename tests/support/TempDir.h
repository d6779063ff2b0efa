// A temporary folder that a test owns and that is removed with it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

// Removes the folders this process made and still holds. A forked child that
// leaves with _exit runs no destructors; without this every replay of a walk
// in a child left its folders behind. Folders a parent made stay for it.
void removeOwnTempDirs();

// "Projekty/Kanalizace Přerov" under base, created: where our users keep their work.
std::filesystem::path czechFolder(const std::filesystem::path& base);

// Whole file as bytes, and a file written from bytes.
std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

// The temporary files ("*.tmp") a save left in a folder (not below it), sorted.
std::vector<std::filesystem::path> temporaryFiles(const std::filesystem::path& folder);

} // namespace vxtest
