// The networks of a whole project built in code, for the tests that take the project as a
// whole: a sewer and a water main at real national-grid coordinates, routes joined by
// mouths and branches, connections on both sides of a route. Each test adds the materials
// `kamenina` (with DN 6) and `pe` (with DN 8) first, and whatever else it needs after.
#pragma once

#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"

#include <list>

namespace bodytest {

// Far from the origin, as drawings in the national grid are: the tolerances and the
// extents must hold there too.
inline const cad::Point2d O(-745000.0, -1045000.0);

class CelyProjekt : public BodyTest {
protected:
    // Break points at O + the offsets.
    static CVyxTrasa* cesta(CVyxTrasa* t, std::initializer_list<cad::Vector2d> body)
    {
        for (const auto& v : body)
            lom(t, O.x + v.x, O.y + v.y);
        return t;
    }

    void sitStokyAVody()
    {
        // Sewer: A along x; B flows into A's second point; C flows into B's second point.
        stoka = sit(SIT_KAN_SPL, 0, L"Stoka");
        a = cesta(trasa(stoka, L"A"), {{0, 0}, {30, 0}, {60, 0}, {100, 0}});
        b = cesta(trasa(stoka, L"B"), {{30, 0}, {30, 20}, {45, 40}});
        c = cesta(trasa(stoka, L"C"), {{30, 20}, {10, 20}});
        EXPECT_TRUE(bod(a, 1)->PridejOdbocku(bod(b, 0)));
        EXPECT_TRUE(bod(b, 1)->PridejOdbocku(bod(c, 0)));
        // Connections at A's third point, one to each side.
        std::list<cad::Point2d> vlevo{O + cad::Vector2d(60, 0), O + cad::Vector2d(60, 8)};
        pLevo = stoka->PridejPripojku(bod(a, 2), vlevo);
        std::list<cad::Point2d> vpravo{O + cad::Vector2d(60, 0), O + cad::Vector2d(60, -6), O + cad::Vector2d(66, -6)};
        pPravo = stoka->PridejPripojku(bod(a, 2), vpravo);
        stoka->NastavMaterial(kamenina, ccTrasa | ccPripojka);
        stoka->NastavProfil(6, ccTrasa | ccPripojka);

        // Water main with a connection of its own.
        voda = sit(SIT_VODA, 0, L"Voda");
        r = cesta(trasa(voda, L"Řad 1"), {{0, 50}, {40, 50}, {40, 90}});
        std::list<cad::Point2d> domu{O + cad::Vector2d(40, 50), O + cad::Vector2d(52, 50)};
        pVoda = voda->PridejPripojku(bod(r, 1), domu);
        voda->NastavMaterial(pe, ccTrasa | ccPripojka);
        voda->NastavProfil(8, ccTrasa | ccPripojka);
    }

    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pe = nullptr;
    CVyxSit* stoka = nullptr;
    CVyxSit* voda = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
    CVyxTrasa* c = nullptr;
    CVyxTrasa* r = nullptr;
    CVyxPripojka* pLevo = nullptr;
    CVyxPripojka* pPravo = nullptr;
    CVyxPripojka* pVoda = nullptr;
    CVyxTerBod* terA = nullptr;
    CVyxUlozeni* deska = nullptr;
    STblItem* asfalt = nullptr;
    STblItem* dlazba = nullptr;
    STblItem* obec = nullptr;
};

} // namespace bodytest
