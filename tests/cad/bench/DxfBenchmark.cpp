// Speed and memory of writing and reading a drawing file of lines, texts and block
// references with two attributes, in equal parts (1,000,000 entities unless --entit N),
// each beside its plain alternative, A and B in turn, medians of --kola rounds (5):
//  - writing the drawing to a file (written beside it and renamed into place) against
//    writing the same bytes the same way;
//  - reading the file into a drawing against reading it into a new buffer, each in a fresh
//    process (this program started again), which also reports its peak memory: the
//    highest resident size during the read above that before it; beside them, the drawing
//    read from the whole text loaded first (how files were read before they were read in
//    pieces).
// Prints the times, "pomer" (the time over the alternative's) and the peak memory over the
// file's size.
#include "LabelBlock.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace cad;

namespace {

std::unique_ptr<Database> makeDrawing(int entities)
{
    auto db = std::make_unique<Database>();
    const ObjectId blockId = vxbench::labelBlock(*db);

    BlockTableRecord* ms = nullptr;
    db->open(db->modelSpace(), OpenMode::Write, ms);
    for (int i = 0; i < entities; ++i) {
        double x = i * 0.5, y = (i % 1000) * 0.25;
        switch (i % 3) {
        case 0: {
            auto line = std::make_unique<Line>(Point3d(x, y, 0), Point3d(x + 10, y + 5, 0));
            Entity* raw = line.get();
            ms->appendEntity(std::move(line));
            raw->close();
            break;
        }
        case 1: {
            auto text = std::make_unique<Text>(Point3d(x, y, 0), L"Šachta Š" + std::to_wstring(i), 2.5);
            Entity* raw = text.get();
            ms->appendEntity(std::move(text));
            raw->close();
            break;
        }
        default: {
            auto ref = std::make_unique<BlockReference>(Point3d(x, y, 0), blockId);
            BlockReference* raw = ref.get();
            ms->appendEntity(std::move(ref));
            vxbench::addLabelAttributes(*raw, i, Point3d(x, y, 0));
            raw->close();
        }
        }
    }
    ms->close();
    return db;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The plain alternative of the writer: the same bytes written beside the file and renamed.
void writePlain(const std::string& text, const std::filesystem::path& file)
{
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(text.data(), std::streamsize(text.size()));
    }
    std::filesystem::rename(tmp, file);
}

// ---- the measured process

// Resident size or its peak from /proc/self/status, in bytes.
std::size_t statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::size_t(std::strtoull(line.c_str() + n + 1, nullptr, 10)) * 1024;
    return 0;
}

// Reads the file one way and prints "seconds peak-bytes".
int measureRead(const std::string& how, const std::filesystem::path& file)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // the peak starts again from what is resident now
    }
    const std::size_t before = statusBytes("VmRSS:");
    const auto start = Clock::now();
    if (how == "surove") {
        std::ifstream f(file, std::ios::binary);
        f.seekg(0, std::ios::end);
        const auto size = std::size_t(f.tellg());
        f.seekg(0);
        std::unique_ptr<char[]> buffer(new char[size]);
        f.read(buffer.get(), std::streamsize(size));
        if (!f)
            return 1;
        const double t = seconds(Clock::now() - start);
        std::printf("%.6f %zu\n", t, statusBytes("VmHWM:") - before);
    } else {
        std::unique_ptr<Database> db;
        std::string error;
        Status status;
        if (how == "cely") {
            // The whole text first, in a zero-filled string, then the drawing from it.
            std::ifstream f(file, std::ios::binary);
            f.seekg(0, std::ios::end);
            std::string text(std::size_t(f.tellg()), '\0');
            f.seekg(0);
            f.read(text.data(), std::streamsize(text.size()));
            status = readDrawingFromString(text, db, &error);
        } else {
            status = readDrawing(file, db, &error);
        }
        if (status != Status::Success) {
            std::fprintf(stderr, "výkres nelze načíst: %s\n", error.c_str());
            return 1;
        }
        const double t = seconds(Clock::now() - start);
        std::printf("%.6f %zu\n", t, statusBytes("VmHWM:") - before);
        std::fflush(stdout);
        std::_Exit(0);  // the drawing's destruction is not part of the read
    }
    return 0;
}

struct Measured {
    double seconds = 0.0;
    double peak = 0.0;
};

// This program started again to read the file one way.
Measured inFreshProcess(const char* self, const char* how, const std::filesystem::path& file)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const std::string path = os::utf8FromPath(file);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(self, self, "--dite", how, path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(pipeEnds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(pipeEnds[0], buf, sizeof buf)) > 0;)
        out.append(buf, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Measured m;
    if (std::sscanf(out.c_str(), "%lf %lf", &m.seconds, &m.peak) != 2 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "měření %s selhalo\n", how);
        std::exit(1);
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--dite")
        return measureRead(argv[2], os::pathFromUtf8(argv[3]));
    int entities = 1000000, rounds = 5;
    const char* keep = nullptr;  // --jen-zapis SOUBOR: the drawing written there, nothing measured
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--entit")
            entities = std::max(3, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--kola")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--jen-zapis")
            keep = argv[i + 1];
    }
    if (keep)
        return writeDrawing(*makeDrawing(entities), os::pathFromUtf8(keep)) == Status::Success ? 0 : 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vx_bench_dxf_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto drawingFile = dir / "vykres.dxf", plainFile = dir / "stejne_bajty.dxf";

    std::uintmax_t bytes = 0;
    {
        auto db = makeDrawing(entities);
        const std::string text = writeDrawingToString(*db);
        bytes = text.size();
        std::vector<double> written, plain;
        for (int r = 0; r < rounds; ++r) {
            auto start = Clock::now();
            if (writeDrawing(*db, drawingFile) != Status::Success) {
                std::fprintf(stderr, "výkres nelze zapsat\n");
                return 1;
            }
            written.push_back(seconds(Clock::now() - start));
            start = Clock::now();
            writePlain(text, plainFile);
            plain.push_back(seconds(Clock::now() - start));
        }
        std::printf("%d entit, soubor %.1f MB\n", entities, double(bytes) / 1e6);
        std::printf("zapis:  %.3f s, stejne bajty %.3f s, pomer %.2f\n", median(written), median(plain),
                    median(written) / median(plain));
    }
    std::filesystem::remove(plainFile);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<double> read, raw, whole, readPeak, rawPeak, wholePeak;
    for (int r = 0; r < rounds; ++r) {
        const Measured a = inFreshProcess(self.c_str(), "vykres", drawingFile);
        const Measured b = inFreshProcess(self.c_str(), "surove", drawingFile);
        const Measured c = inFreshProcess(self.c_str(), "cely", drawingFile);
        read.push_back(a.seconds);
        readPeak.push_back(a.peak);
        raw.push_back(b.seconds);
        rawPeak.push_back(b.peak);
        whole.push_back(c.seconds);
        wholePeak.push_back(c.peak);
    }
    std::printf("cteni:  %.3f s, do noveho bufferu %.3f s, pomer %.2f\n", median(read), median(raw),
                median(read) / median(raw));
    std::printf("pamet:  spicka cteni %.1f MB (pomer k souboru %.2f), do bufferu %.1f MB (%.2f)\n",
                median(readPeak) / 1e6, median(readPeak) / double(bytes), median(rawPeak) / 1e6,
                median(rawPeak) / double(bytes));
    std::printf("z celeho textu: %.3f s (pomer %.2f), spicka %.1f MB (pomer k souboru %.2f)\n", median(whole),
                median(whole) / median(raw), median(wholePeak) / 1e6, median(wholePeak) / double(bytes));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
