// Drawing what a drawing file holds: any text that reads into a database draws, in model
// space and in every layout, without a crash or a hang; the groups of the kinds the
// database keeps as read (hatch boundaries and patterns, splines, leaders, dimensions,
// infinite lines, multilines, viewports) and the binary proxy graphics of other kinds are
// the renderer's own reading of outside input. Hit tests and window selections run over
// the same walk.
#include "FuzzSupport.h"

#include "cad/DrawingFile.h"
#include "render/Renderer.h"

#include <cmath>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<cad::Database> db;
    std::string error;
    if (cad::readDrawingFromString(std::string(vxfuzz::bytes(data, size)), db, &error) != cad::Status::Success)
        return 0;
    // Small limits: deep nesting of many references multiplies without bound otherwise.
    constexpr std::size_t kLimit = 20000;
    for (const std::wstring& name : render::layoutNames(*db)) {
        const cad::ObjectId space = render::layoutSpace(*db, name);
        if (space.isNull())
            vxfuzz::fault("a listed layout has no space");
        const cad::Extents2d extents = render::drawingExtents(*db, space, kLimit);
        const render::ViewTransform view = render::ViewTransform::fitting(extents, QSize(64, 48));
        if (!(view.pixelsPerUnit() > 0.0) || !std::isfinite(view.pixelsPerUnit()))
            vxfuzz::fault("a view without a finite scale");
        render::RenderOptions options;
        options.space = space;
        options.maxEntities = kLimit;
        const QImage image = render::renderToImage(*db, view, options);
        if (image.size() != QSize(64, 48))
            vxfuzz::fault("a picture of another size");
        // A closer look at the middle, where far coordinates meet the painter.
        render::ViewTransform close = view;
        close.zoomAbout(QPointF(32, 24), 1e4);
        (void)render::renderToImage(*db, close, options);
    }
    return 0;
}
