// Time per frame of a drawing of 100,000 entities (lines, polylines with arcs, circles,
// texts and block references with two attributes, in equal parts), 1600 x 900 pixels: the
// whole drawing, zoomed to a 400th of it (20x), and a frame of the same size beside the
// drawing that shows nothing (the fixed cost of a frame: the painter, the background, the
// look-up), each drawn through the index of where the entities are and, beside it, by the
// walk over every entity, in turn, medians of --kola rounds (9) with their spread. Prints
// the times and "pomer": the zoomed and the empty frame's time over the whole frame's (a
// frame should cost in proportion to what it shows), and the picture of a file's extents
// (what cadhost --render does after reading) with and without the index.
// --jen-priblizeny N draws only the zoomed frame N times (for a profiler).
#include "../../cad/bench/LabelBlock.h"
#include "../../support/BenchDvojice.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"
#include "render/SpaceIndex.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

using vxbench::medianZ;

// One frame; the time of drawing it, in seconds.
double frame(const Database& db, const render::ViewTransform& view, QImage& image)
{
    const auto start = Clock::now();
    QPainter painter(&image);
    render::render(painter, db, view);
    painter.end();
    return seconds(Clock::now() - start);
}

void printFrames(const char* what, const vxbench::Dvojice& zoomed, const vxbench::Dvojice& empty)
{
    std::printf("%s cely snimek %.1f ms, priblizeny 20x %.2f ms (%s), prazdny %.2f ms (%s)\n", what,
                zoomed.medianB() * 1e3, zoomed.medianA() * 1e3, zoomed.popis("%.4f").c_str(), empty.medianA() * 1e3,
                empty.popis("%.4f").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    int entities = 100000, rounds = 9, zoomedOnly = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--entit")
            entities = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--kola")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--jen-priblizeny")
            zoomedOnly = std::max(1, std::atoi(argv[i + 1]));
    }
    const auto db = makeDrawing(entities);
    using render::detail::SpaceIndex;

    auto start = Clock::now();
    const auto index = SpaceIndex::build(*db, ObjectId());
    const double building = seconds(Clock::now() - start);

    const cad::Extents2d extents = render::drawingExtents(*db);
    const render::ViewTransform whole = render::ViewTransform::fitting(extents, QSize(1600, 900));
    render::ViewTransform zoomed = whole;
    zoomed.zoomAbout(QPointF(800, 450), 20.0);
    // As large as the zoomed frame, beside the drawing: nothing to draw.
    render::ViewTransform empty = zoomed;
    empty.setCentre(cad::Point2d(extents.max.x + 2.0 * zoomed.worldWidth(), extents.max.y + 2.0 * zoomed.worldHeight()));
    QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
    if (zoomedOnly > 0) {
        std::vector<double> times;
        for (int r = 0; r < zoomedOnly; ++r)
            times.push_back(frame(*db, zoomed, image));
        std::printf("priblizeny snimek %.2f ms\n", medianZ(times) * 1e3);
        return 0;
    }
    // Each over the whole frame's time of its round.
    vxbench::Dvojice zoomedIndexed, emptyIndexed, zoomedWalked, emptyWalked, indexedOverWalked, pictures;
    render::ImageRequest request;
    std::vector<double> lookups;
    std::size_t shown = 0, shownEmpty = 0;
    for (int r = 0; r < rounds; ++r) {
        SpaceIndex::setEnabledForTests(true);
        SpaceIndex::of(*db, ObjectId());  // kept from here on (the last round changed the drawing)
        start = Clock::now();
        shown = SpaceIndex::of(*db, ObjectId())->inArea(zoomed.visibleArea()).size();
        lookups.push_back(seconds(Clock::now() - start));
        shownEmpty = SpaceIndex::of(*db, ObjectId())->inArea(empty.visibleArea()).size();
        const double wi = frame(*db, whole, image);
        const double zi = frame(*db, zoomed, image);
        const double ei = frame(*db, empty, image);
        SpaceIndex::setEnabledForTests(false);
        const double ww = frame(*db, whole, image);
        const double zw = frame(*db, zoomed, image);
        const double ew = frame(*db, empty, image);
        zoomedIndexed.pridej(zi, wi);
        emptyIndexed.pridej(ei, wi);
        zoomedWalked.pridej(zw, ww);
        emptyWalked.pridej(ew, ww);
        indexedOverWalked.pridej(zi, zw);
        // The picture of a file's extents, on a drawing just read (nothing kept yet): the
        // database is changed and changed back, so the kept index is out of date.
        double picture[2] = {0.0, 0.0};
        for (bool indexed : {r % 2 == 0, r % 2 != 0}) {
            SpaceIndex::setEnabledForTests(indexed);
            Database& d = *db;
            d.startTransaction();
            d.abortTransaction();
            start = Clock::now();
            const QImage made = render::renderExtents(*db, request);
            picture[indexed ? 0 : 1] = seconds(Clock::now() - start);
        }
        pictures.pridej(picture[0], picture[1]);
    }
    SpaceIndex::setEnabledForTests(true);
    std::printf("%d entit, stavba indexu %.1f ms\n", entities, building * 1e3);
    printFrames("s indexem: ", zoomedIndexed, emptyIndexed);
    printFrames("bez indexu:", zoomedWalked, emptyWalked);
    std::printf("priblizeny snimek s indexem / bez: %s (v pohledu %zu entit, v prazdnem %zu, dotaz na index %.2f ms)\n",
                indexedOverWalked.popis("%.4f").c_str(), shown, shownEmpty, medianZ(lookups) * 1e3);
    std::printf("obrazek rozsahu (cadhost --render): s indexem %.1f ms, bez %.1f ms, %s\n", pictures.medianA() * 1e3,
                pictures.medianB() * 1e3, pictures.popis("%.3f").c_str());
    return index ? 0 : 1;
}
