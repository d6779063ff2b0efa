// Existing networks from the drawing: drawn point by point, from selected lines and
// polylines (also inside blocks and external references), from whole layers, or from a
// whole block or external reference. Each returns true when the network got segments.
#pragma once

#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxCmd.h"
#include "_Spolecny/CVyxLine.h"

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <vector>

// Collects the lines and lightweight-polyline parts of the walked entities: 1 or the
// number of parts taken, 0 for an entity not taken (another kind or layer), -1 for one
// that cannot be opened. Polyline parts of zero length are kept.
class CVyxXSit::VsechnyCaryVykresu : public CVyxCmd::ProjdiDwgFce {
public:
    VsechnyCaryVykresu(const std::vector<cad::ObjectId>* hladiny, std::vector<CVyxLine>* cary,
                       const cad::Matrix3d* transformace = nullptr)
        : m_pHladiny(hladiny), m_pCary(cary), m_pTransformace(transformace) {}
    int operator()(cad::ObjectId idEntity) override;

    const std::vector<cad::ObjectId>* m_pHladiny;   // null: every layer
    std::vector<CVyxLine>* m_pCary;
    // Block coordinates to the drawing (entities of a block definition); null: none.
    const cad::Matrix3d* m_pTransformace;
};

// The combo index of the existing-network page and the operation it runs.
enum PridaniXSite { PRIDAT_BODY = 0, PRIDAT_VYBRANE = 1, PRIDAT_HLADINY = 2, PRIDAT_BLOK = 3 };

bool PickXSitPoints(CVyxXSit& sit);
bool AddSelectedLinesToXSit(CVyxXSit& sit);
bool AddLayerLinesToXSit(CVyxXSit& sit);
// The lines of the chosen block or external reference, placed where the reference shows
// them (its insertion point, scale and rotation applied).
bool AddBlockLinesToXSit(CVyxXSit& sit);
// One of the four by the page's combo index; false for another index.
bool PridejXSitZVykresu(CVyxXSit& sit, int zpusob);
