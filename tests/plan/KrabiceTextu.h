// The boxes of the texts of model space as the renderer lays them out, by the entity that
// draws them (an attribute, a multileader, ...), for tests that ask where a text stands.
#pragma once

#include "cad/Database.h"
#include "render/Renderer.h"

#include <map>
#include <vector>

namespace plantest {

inline std::map<cad::ObjectId, std::vector<cad::Point2d>> KrabiceTextu(const cad::Database& db)
{
    std::map<cad::ObjectId, std::vector<cad::Point2d>> krabice;
    render::walkGeometry(db, db.modelSpace(), [&](const render::GeometryItem& g) {
        if (g.kind == render::GeometryItem::Kind::Text)
            for (const cad::Point2d& b : g.points)
                krabice[g.innermost()].push_back(b);
        return true;
    });
    return krabice;
}

} // namespace plantest
