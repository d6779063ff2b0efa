// Time per frame of drawing 100,000 entities (lines, polylines with arcs, circles, texts
// and block references with two attributes, in equal parts), beside reading the same
// drawing from its file text. The whole drawing is in view (extents), 1600 x 900 pixels.
#include "../../cad/bench/LabelBlock.h"
#include "../../support/BenchMain.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

using namespace cad;

namespace {

std::unique_ptr<Database> makeDrawing(int entities)
{
    auto db = std::make_unique<Database>();
    const ObjectId blockId = vxbench::labelBlock(*db, std::make_unique<Circle>(Point3d(0, 0, 0), 0.6));

    BlockTableRecord* ms = nullptr;
    db->open(db->modelSpace(), OpenMode::Write, ms);
    auto add = [&](std::unique_ptr<Entity> e) {
        Entity* raw = e.get();
        ms->appendEntity(std::move(e));
        raw->setColor(Color::fromIndex(1 + int(raw->id().handle() % 7)));
        raw->close();
    };
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 400) * 2.5, y = (i / 400) * 2.0;
        switch (i % 5) {
        case 0: add(std::make_unique<Line>(Point3d(x, y, 0), Point3d(x + 2, y + 1.5, 0))); break;
        case 1: {
            auto pl = std::make_unique<Polyline>();
            pl->addVertex(Point2d(x, y));
            pl->addVertex(Point2d(x + 1, y), 0.5);
            pl->addVertex(Point2d(x + 1, y + 1));
            add(std::move(pl));
            break;
        }
        case 2: add(std::make_unique<Circle>(Point3d(x + 1, y + 1, 0), 0.8)); break;
        case 3: add(std::make_unique<Text>(Point3d(x, y, 0), L"Š" + std::to_wstring(i), 0.5)); break;
        default: {
            auto ref = std::make_unique<BlockReference>(Point3d(x + 1, y + 1, 0), blockId);
            BlockReference* raw = ref.get();
            ms->appendEntity(std::move(ref));
            vxbench::addLabelAttributes(*raw, i, Point3d(x, y, 0), 0.4, 0.3);
            raw->close();
        }
        }
    }
    ms->close();
    return db;
}

const Database& drawing(int entities)
{
    static std::map<int, std::unique_ptr<Database>> made;
    auto& db = made[entities];
    if (!db)
        db = makeDrawing(entities);
    return *db;
}

// One frame of the whole drawing; `zoom` > 1 shows a part of it, closer.
void BM_RenderFrame(benchmark::State& state)
{
    const Database& db = drawing(int(state.range(0)));
    render::ViewTransform view = render::ViewTransform::fitting(render::drawingExtents(db), QSize(1600, 900));
    view.zoomAbout(QPointF(800, 450), double(state.range(1)));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    render::RenderOptions options;
    for (auto _ : state) {
        QPainter painter(&image);
        const render::RenderStats stats = render::render(painter, db, view, options);
        painter.end();
        benchmark::DoNotOptimize(stats);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderFrame)->Args({10000, 1})->Args({100000, 1})->Args({100000, 20})->Unit(benchmark::kMillisecond);

// Reading the same drawing from its file text, for comparison.
void BM_ReadDrawing(benchmark::State& state)
{
    const std::string text = writeDrawingToString(drawing(int(state.range(0))));
    for (auto _ : state) {
        std::unique_ptr<Database> db;
        benchmark::DoNotOptimize(readDrawingFromString(text, db));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
