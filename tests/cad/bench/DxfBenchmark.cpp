// Speed of writing and reading drawings: lines, texts and block references with two
// attributes, in equal parts. Reports entities per second and "pomer": the time over that
// of handing the same bytes to the same kind of stream (writing) or of copying the text into
// a new buffer (reading), measured in the same run. The read is from memory: the time of
// the database's destruction is outside the measured part.
#include "LabelBlock.h"
#include "../../support/BenchMain.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>
#include <streambuf>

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

// A stream that counts and drops what it is given: the benchmark measures the writer,
// not the disk.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += std::size_t(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++count;
        return c;
    }
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The median time of a few runs of f, in seconds.
template <class F>
double median(F&& f, int times = 9)
{
    std::vector<double> t;
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(seconds(Clock::now() - start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The plain alternative of the writer: the same bytes handed to the same kind of stream in
// pieces of a megabyte, as the writer hands them.
void writePlain(const std::string& text)
{
    CountingBuffer buffer;
    std::ostream out(&buffer);
    for (std::size_t i = 0; i < text.size(); i += std::size_t(1) << 20)
        out.write(text.data() + i, std::streamsize(std::min(text.size() - i, std::size_t(1) << 20)));
    benchmark::DoNotOptimize(buffer.count);
}

// The plain alternative of the reader: the text copied into a new buffer.
void readPlain(const std::string& text)
{
    std::string copy(text.size(), '\0');
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
}

void BM_WriteDrawing(benchmark::State& state)
{
    auto db = makeDrawing(int(state.range(0)));
    const std::string text = writeDrawingToString(*db);
    const double plain = median([&] { writePlain(text); });
    std::size_t bytes = 0;
    double total = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CountingBuffer buffer;
        std::ostream out(&buffer);
        if (writeDrawing(*db, out) != Status::Success)
            state.SkipWithError("write failed");
        bytes = buffer.count;
        total += seconds(Clock::now() - start);
        ++rounds;
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
    state.counters["pomer"] = rounds ? total / double(rounds) / plain : 0.0;
}

void BM_ReadDrawing(benchmark::State& state)
{
    std::string text = writeDrawingToString(*makeDrawing(int(state.range(0))));
    const double plain = median([&] { readPlain(text); });
    double total = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<Database> db;
        if (readDrawingFromString(text, db) != Status::Success)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(db.get());
        total += seconds(Clock::now() - start);
        ++rounds;
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pomer"] = rounds ? total / double(rounds) / plain : 0.0;
}

} // namespace

BENCHMARK(BM_WriteDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
