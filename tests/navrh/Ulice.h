// The street of the design session: 300 m of a street falling from about 249.6 m to 245.6 m,
// surveyed every 10 m on both kerbs (62 height texts), the kerbs drawn as polylines and an
// existing gas line crossing the street as a polyline; the sewer's eight manholes lie on
// the street's axis between the surveyed profiles.
#pragma once

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ulice {

// The kerbs lie 6.5 m either side of the axis.
constexpr double kObruba = 6.5;
constexpr double kDelka = 300.0;
constexpr double kKrokMereni = 10.0;

// The ground: falling along the street with a gentle wave, the right kerb 8 cm lower.
inline double teren(double x, double y)
{
    return 249.6 - 0.0135 * x + 0.05 * std::sin(x / 23.0) + 0.006 * y;
}

// A height as the surveyor's text gives it (two decimals, a dot).
inline std::wstring textVysky(double h)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", h);
    return std::wstring(b, b + std::char_traits<char>::length(b));
}
inline double vyskaTextu(double x, double y)
{
    return std::round(teren(x, y) * 100.0) / 100.0;
}

struct Bod {
    double x, y;
};

// The manholes, upstream first: on the axis at the surveyed profiles 40 m apart, the street
// bending slightly.
inline std::vector<Bod> sachty(double posunX = 0.0, double posunY = 0.0)
{
    const double x[] = {10, 50, 90, 130, 170, 210, 250, 290};
    const double y[] = {0.0, 0.8, 1.2, 1.0, 0.2, -0.6, -1.0, -0.8};
    std::vector<Bod> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({x[i] + posunX, y[i] + posunY});
    return v;
}

// The existing gas line's vertices: it comes from the south, crosses the street between the
// fourth and fifth manhole and turns east behind the north kerb.
inline std::vector<Bod> plynovod(double posunX = 0.0, double posunY = 0.0)
{
    return {{138 + posunX, -40 + posunY}, {144 + posunX, -12 + posunY}, {152 + posunX, 12 + posunY},
            {185 + posunX, 24 + posunY}};
}

struct Vykres {
    std::vector<cad::ObjectId> textyLevo;    // y = +6.5, x = 0, 10, ... 300
    std::vector<cad::ObjectId> textyPravo;   // y = -6.5
    cad::ObjectId plyn;
};

inline cad::ObjectId hladina(cad::Database& db, const wchar_t* nazev, int barva)
{
    cad::SymbolTable* t = nullptr;
    cad::ObjectId id;
    if (db.open(db.layerTable(), cad::OpenMode::Write, t) != cad::Status::Success)
        return id;
    auto r = std::make_unique<cad::LayerRecord>(nazev);
    r->setColor(cad::Color::fromIndex(barva));
    cad::SymbolTableRecord* raw = r.get();
    if (t->add(std::move(r), &id) == cad::Status::Success)
        raw->close();
    t->close();
    return id;
}

inline cad::ObjectId pridej(cad::Database& db, std::unique_ptr<cad::Entity> e, const wchar_t* vrstva)
{
    cad::BlockTableRecord* ms = nullptr;
    cad::ObjectId id;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, ms) != cad::Status::Success)
        return id;
    cad::Entity* raw = e.get();
    if (ms->appendEntity(std::move(e), &id) == cad::Status::Success) {
        raw->setLayer(std::wstring_view(vrstva));
        raw->close();
    }
    ms->close();
    return id;
}

// The street drawn into model space (metres), `kopii` streets 60 m apart northwards.
inline Vykres nakresli(cad::Database& db, int kopii = 1)
{
    db.setInsUnits(6);
    hladina(db, L"VYSKY", 3);
    hladina(db, L"OBRUBY", 8);
    hladina(db, L"PLYN_ST", 2);
    Vykres v;
    for (int k = 0; k < kopii; ++k) {
        const double dy = 60.0 * k;
        for (double strana : {kObruba, -kObruba}) {
            auto obruba = std::make_unique<cad::Polyline>();
            for (double x = 0; x <= kDelka; x += 50.0)
                obruba->addVertex(cad::Point2d(x, strana + dy));
            pridej(db, std::move(obruba), L"OBRUBY");
            for (double x = 0; x <= kDelka + 1e-9; x += kKrokMereni) {
                const double y = strana + (strana > 0 ? 0.4 : -1.4);
                auto t = std::make_unique<cad::Text>(cad::Point3d(x + 0.3, y + dy, 0), textVysky(vyskaTextu(x, strana)), 0.8);
                const cad::ObjectId id = pridej(db, std::move(t), L"VYSKY");
                if (k == 0)
                    (strana > 0 ? v.textyLevo : v.textyPravo).push_back(id);
                pridej(db, std::make_unique<cad::Circle>(cad::Point3d(x, strana + dy, 0), 0.15),
                       L"VYSKY");
            }
        }
        auto plyn = std::make_unique<cad::Polyline>();
        for (const Bod& b : plynovod(0, dy))
            plyn->addVertex(cad::Point2d(b.x, b.y));
        const cad::ObjectId id = pridej(db, std::move(plyn), L"PLYN_ST");
        if (k == 0)
            v.plyn = id;
    }
    return v;
}

} // namespace ulice
