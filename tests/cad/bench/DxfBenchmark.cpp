// Speed of writing and reading drawings: lines, texts and block references with two
// attributes, in equal parts. Reports entities per second; run with sizes 10000 and
// 100000 to see that the time grows linearly.
#include "LabelBlock.h"
#include "../../support/BenchMain.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <benchmark/benchmark.h>

#include <ostream>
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

void BM_WriteDrawing(benchmark::State& state)
{
    auto db = makeDrawing(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        if (writeDrawing(*db, out) != Status::Success)
            state.SkipWithError("write failed");
        bytes = buffer.count;
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
}

void BM_ReadDrawing(benchmark::State& state)
{
    std::string text = writeDrawingToString(*makeDrawing(int(state.range(0))));
    for (auto _ : state) {
        std::unique_ptr<Database> db;
        if (readDrawingFromString(text, db) != Status::Success)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(db.get());
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_WriteDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
