// Speed and memory of writing and reading a drawing file (1,000,000 entities unless
// --entit N) of two mixes: lines, texts and block references with two attributes in equal
// parts ("bloky"), and lightweight polylines of five vertices and circles in equal parts in
// the national coordinates ("krivky", a plan of routes and manholes). Each is
// set beside its plain alternative, A and B in turn, medians of --kola rounds (5), each
// ratio with its spread (the lowest and highest ratio of one round's pair):
//  - writing the drawing to a new file (written beside it, flushed to the disk and renamed
//    into place, as the program saves it) against writing the same bytes to a new file the
//    same way (in pieces of a megabyte through a stream, beside it, flushed, renamed into
//    place); the files of the round before are removed first, so neither pays for
//    replacing a file. Beside them the same bytes without the flush, so that the flush's
//    own cost shows: in milliseconds (the plain write with it less the one without) and as
//    the save's time over the plain write without a flush;
//  - reading the file into a drawing against reading its bytes into a buffer already
//    faulted in, each in a fresh process (this program started again), which also reports
//    the read's peak memory: the highest resident size during the read above that before
//    it; beside them (the first mix), the drawing read from the whole text loaded first.
// Prints the times, "pomer" (the time over the alternative's), both in wall time and in
// processor time (what the code costs whatever else the machine runs; waiting for the disk
// is not in it), and the peak memory over the file's size. --smes bloky|krivky measures one mix; --jen-zapis SOUBOR only writes the
// drawing of the mix there (the first mix unless --smes), for a profiler or a comparison;
// --prepis VSTUP VYSTUP reads a drawing and writes it again (what a build writes of what it
// read, to compare builds).
#include "LabelBlock.h"
#include "../../support/BenchDvojice.h"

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

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace cad;

namespace {

enum class Mix { Blocks, Curves };

const char* mixName(Mix m) { return m == Mix::Blocks ? "bloky" : "krivky"; }

void append(BlockTableRecord& ms, std::unique_ptr<Entity> e)
{
    Entity* raw = e.get();
    ms.appendEntity(std::move(e));
    raw->close();
}

std::unique_ptr<Database> makeDrawing(int entities, Mix mix)
{
    auto db = std::make_unique<Database>();
    const ObjectId blockId = mix == Mix::Blocks ? vxbench::labelBlock(*db) : ObjectId();

    BlockTableRecord* ms = nullptr;
    db->open(db->modelSpace(), OpenMode::Write, ms);
    for (int i = 0; i < entities; ++i) {
        double x = i * 0.5, y = (i % 1000) * 0.25;
        if (mix == Mix::Curves) {
            // A plan in the national coordinates, to the centimetre.
            const long long e = -74500000LL + 37LL * i, n = -104500000LL + 251LL * (i % 1000);
            if (i % 2 == 0) {
                // A pipe's route: five break points, one of them an arc.
                auto pl = std::make_unique<Polyline>();
                for (int k = 0; k < 5; ++k)
                    pl->addVertex(Point2d(double(e + 1235 * k) / 100.0, double(n + (k % 2) * 371) / 100.0),
                                  k == 2 ? 0.25 : 0.0);
                append(*ms, std::move(pl));
            } else {
                append(*ms, std::make_unique<Circle>(Point3d(double(e) / 100.0, double(n) / 100.0, 0), 0.6));  // a manhole
            }
            continue;
        }
        switch (i % 3) {
        case 0: append(*ms, std::make_unique<Line>(Point3d(x, y, 0), Point3d(x + 10, y + 5, 0))); break;
        case 1: append(*ms, std::make_unique<Text>(Point3d(x, y, 0), L"Šachta Š" + std::to_wstring(i), 2.5)); break;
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

// The process's processor time, user and system, in seconds.
double processorTime()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using vxbench::medianZ;

// The plain alternative of the writer: the same bytes written as the writer writes them, in
// pieces of a megabyte through a stream into a file beside the target, flushed to the disk
// (unless `sync` is false) and renamed into place.
void writePlain(const std::string& text, const std::filesystem::path& file, bool sync)
{
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        constexpr std::size_t kPiece = std::size_t(1) << 20;
        for (std::size_t at = 0; at < text.size(); at += kPiece)
            f.write(text.data() + at, std::streamsize(std::min(kPiece, text.size() - at)));
    }
    if (sync) {
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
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

// The whole file read into the buffer; false when it could not be.
bool readInto(const std::filesystem::path& file, char* buffer, std::size_t size)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    return got == size;
}

// Reads the file one way and prints "seconds peak-bytes".
int measureRead(const std::string& how, const std::filesystem::path& file)
{
    if (how == "buffer") {
        // The plain read: into a buffer whose pages the process already has, so that it
        // measures the read and not the kernel handing out fresh memory.
        const std::size_t size = std::filesystem::file_size(file);
        std::unique_ptr<char[]> buffer(new char[size]);
        std::memset(buffer.get(), 1, size);
        const auto start = Clock::now();
        const double cpu = processorTime();
        if (!readInto(file, buffer.get(), size))
            return 1;
        std::printf("%.6f %.6f 0\n", seconds(Clock::now() - start), processorTime() - cpu);
        return 0;
    }
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // the peak starts again from what is resident now
    }
    const std::size_t before = statusBytes("VmRSS:");
    const auto start = Clock::now();
    const double cpu = processorTime();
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
    const double t = seconds(Clock::now() - start), c = processorTime() - cpu;
    std::printf("%.6f %.6f %zu\n", t, c, statusBytes("VmHWM:") - before);
    std::fflush(stdout);
    std::_Exit(0);  // the drawing's destruction is not part of the read
}

struct Measured {
    double seconds = 0.0;
    double cpu = 0.0;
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
    if (std::sscanf(out.c_str(), "%lf %lf %lf", &m.seconds, &m.cpu, &m.peak) != 3 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "měření %s selhalo\n", how);
        std::exit(1);
    }
    return m;
}

void printPair(const char* what, const vxbench::Dvojice& wall, const vxbench::Dvojice& cpu, const char* program,
               const char* yardstick)
{
    std::printf("%s %s %.3f s (%.3f az %.3f), %s %.3f s (%.3f az %.3f), %s\n", what, program, wall.medianA(),
                *std::min_element(wall.a.begin(), wall.a.end()), *std::max_element(wall.a.begin(), wall.a.end()),
                yardstick, wall.medianB(), *std::min_element(wall.b.begin(), wall.b.end()),
                *std::max_element(wall.b.begin(), wall.b.end()), wall.popis().c_str());
    std::printf("      v procesorovem case %.3f s proti %.3f s, %s\n", cpu.medianA(), cpu.medianB(), cpu.popis().c_str());
}

// One mix: the write and the read, each beside its alternative.
bool measureMix(const std::string& self, Mix mix, int entities, int rounds, const std::filesystem::path& dir)
{
    const auto drawingFile = dir / "vykres.dxf", plainFile = dir / "stejne_bajty.dxf",
               unsyncedFile = dir / "bez_synchronizace.dxf";
    std::uintmax_t bytes = 0;
    {
        auto db = makeDrawing(entities, mix);
        const std::string text = writeDrawingToString(*db);
        bytes = text.size();
        vxbench::Dvojice write, writeCpu, flush, againstUnsynced;
        for (int r = 0; r < rounds; ++r) {
            std::error_code ignored;
            for (const auto& f : {drawingFile, plainFile, unsyncedFile})
                std::filesystem::remove(f, ignored);
            // Nothing of the round before waits for the disk while this one is timed.
            ::sync();
            auto start = Clock::now();
            double cpu = processorTime();
            std::string why;
            if (writeDrawing(*db, drawingFile, &why) != Status::Success) {
                std::fprintf(stderr, "výkres nelze zapsat: %s\n", why.c_str());
                return false;
            }
            const double a = seconds(Clock::now() - start), aCpu = processorTime() - cpu;
            ::sync();
            start = Clock::now();
            cpu = processorTime();
            writePlain(text, plainFile, true);
            const double b = seconds(Clock::now() - start), bCpu = processorTime() - cpu;
            ::sync();
            start = Clock::now();
            writePlain(text, unsyncedFile, false);
            const double c = seconds(Clock::now() - start);
            write.pridej(a, b);
            writeCpu.pridej(aCpu, bCpu);
            flush.pridej(b, c);
            againstUnsynced.pridej(a, c);
        }
        std::printf("smes %s: %d entit, soubor %.1f MB (%.0f bajtu na entitu)\n", mixName(mix), entities,
                    double(bytes) / 1e6, double(bytes) / entities);
        printPair("  zapis:", write, writeCpu, "vykres", "stejne bajty do noveho souboru");
        std::printf("  synchronizace na disk: %.0f ms (stejne bajty se synchronizaci %.3f s, bez ni %.3f s); "
                    "vykres proti stejnym bajtum bez synchronizace: %s\n",
                    (flush.medianA() - flush.medianB()) * 1e3, flush.medianA(), flush.medianB(),
                    againstUnsynced.popis().c_str());
    }
    std::filesystem::remove(plainFile);
    std::filesystem::remove(unsyncedFile);

    vxbench::Dvojice read, readCpu, whole;
    std::vector<double> readPeak, wholePeak;
    for (int r = 0; r < rounds; ++r) {
        const Measured a = inFreshProcess(self.c_str(), "vykres", drawingFile);
        const Measured b = inFreshProcess(self.c_str(), "buffer", drawingFile);
        read.pridej(a.seconds, b.seconds);
        readCpu.pridej(a.cpu, b.cpu);
        readPeak.push_back(a.peak);
        if (mix == Mix::Blocks) {
            const Measured c = inFreshProcess(self.c_str(), "cely", drawingFile);
            whole.pridej(c.seconds, b.seconds);
            wholePeak.push_back(c.peak);
        }
    }
    printPair("  cteni:", read, readCpu, "vykres", "do bufferu uz v pameti");
    std::printf("  pamet: spicka cteni %.1f MB, pomer k souboru %.2f (%.2f az %.2f)\n", medianZ(readPeak) / 1e6,
                medianZ(readPeak) / double(bytes), *std::min_element(readPeak.begin(), readPeak.end()) / double(bytes),
                *std::max_element(readPeak.begin(), readPeak.end()) / double(bytes));
    if (mix == Mix::Blocks)
        std::printf("  z celeho textu: %.3f s, %s, spicka %.1f MB (pomer k souboru %.2f)\n", whole.medianA(),
                    whole.popis().c_str(), medianZ(wholePeak) / 1e6, medianZ(wholePeak) / double(bytes));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--dite")
        return measureRead(argv[2], os::pathFromUtf8(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--prepis") {
        std::unique_ptr<Database> db;
        std::string error;
        if (readDrawing(os::pathFromUtf8(argv[2]), db, &error) != Status::Success) {
            std::fprintf(stderr, "výkres nelze načíst: %s\n", error.c_str());
            return 1;
        }
        return writeDrawing(*db, os::pathFromUtf8(argv[3])) == Status::Success ? 0 : 1;
    }
    int entities = 1000000, rounds = 5;
    const char* keep = nullptr;  // --jen-zapis SOUBOR: the drawing written there, nothing measured
    std::vector<Mix> mixes{Mix::Blocks, Mix::Curves};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--entit") {
            entities = std::max(3, std::atoi(argv[i + 1]));
        } else if (option == "--kola") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--jen-zapis") {
            keep = argv[i + 1];
        } else if (option == "--smes") {
            if (value != "bloky" && value != "krivky") {
                std::fprintf(stderr, "--smes bloky nebo krivky\n");
                return 2;
            }
            mixes = {value == "bloky" ? Mix::Blocks : Mix::Curves};
        }
    }
    if (keep)
        return writeDrawing(*makeDrawing(entities, mixes.front()), os::pathFromUtf8(keep)) == Status::Success ? 0 : 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vx_bench_dxf_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    bool ok = true;
    for (Mix mix : mixes)
        ok = ok && measureMix(self, mix, entities, rounds, dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return ok ? 0 : 1;
}
