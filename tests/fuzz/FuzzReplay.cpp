// The plain program of a fuzz target: runs the target once on every input it is given
// (files, and the files of folders, in name order), without libFuzzer. CTest runs it over
// the target's seed corpus and regression inputs in every build; a crash, a sanitizer
// report or an exception that leaves the target ends it, after the input's name.
#include "os/Paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file or folder>...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = os::pathFromUtf8(argv[i]);
        std::error_code ec;
        if (fs::is_directory(given, ec)) {
            // Files starting with "." (a placeholder that keeps the folder) are no inputs.
            for (const fs::directory_entry& e : fs::directory_iterator(given, ec))
                if (e.is_regular_file(ec) && os::fileNameOf(e.path()).rfind(L'.', 0) != 0)
                    inputs.push_back(e.path());
        } else if (fs::is_regular_file(given, ec)) {
            inputs.push_back(given);
        } else if (fs::exists(given, ec)) {
            std::fprintf(stderr, "%s: neither a file nor a folder\n", argv[i]);
            return 2;
        }
        // A folder that does not exist holds no inputs (git keeps no empty folders).
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }

    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", os::displayPath(p).c_str());
            return 2;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("replaying %s (%zu bytes)\n", os::displayPath(p).c_str(), bytes.size());
        std::fflush(stdout);
        // A buffer of the input's exact size (never null), as libFuzzer passes it, so a
        // read past the end is caught.
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
