// Terrain heights along sections from a 3D terrain: the section functor of the generation.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include <cstdint>

class CVyxBod;
class CVyxUsek;
namespace Ter3D {
class Base3dTer;
}

// Heights of the terrain's layer from a 3D terrain at a section's start point, at its end
// when that is the route's last break point and at its terrain points (origin 2; heights
// the user entered stay unless `prepsat`), then terrain points where the section crosses
// the triangles' edges (the height queries advance the settings' progress window); never
// stops the walk.
class FceGeneruj3dTereny : public CVyxBaseUsek::fceBaseUsek {
public:
    FceGeneruj3dTereny(Ter3D::Base3dTer& teren, bool prepsat) : m_Teren(teren), m_bPrepsat(prepsat) {}
    bool operator()(CVyxUsek* usek) override;
    int32_t m_nPocet = 0;

private:
    void NastavBod(CVyxBod* bod, int vrstva);
    Ter3D::Base3dTer& m_Teren;
    bool m_bPrepsat;
};
