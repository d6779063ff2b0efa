// The plan grid over a triangle terrain. Each triangle is entered in every cell that its
// reach touches: the plan box of its vertices widened by the tolerance (where a section
// can meet its edges) joined with the widened parallelogram of its bounded plane (where the
// height query can accept a point). A triangle whose reach is not finite, lies far out or
// spans many cells goes to a short list that every query looks at. Candidates come back
// in array order, so a query over them meets the triangles in the order of a full walk.
#pragma once

#include "cad/Geometry.h"

#include <cstdint>
#include <vector>

namespace Ter3D {

class VyxFace;

class MrizkaTerenu {
public:
    // Coordinates beyond this are not gridded: the cell arithmetic would lose them.
    static constexpr double MaxSouradnice = 1e15;

    MrizkaTerenu(const std::vector<VyxFace*>& trojuhelniky, const cad::Tolerance& tol);

    const cad::Tolerance& Tolerance() const { return m_Tol; }
    // Calls f(index) in ascending order for every triangle that may cover the point; stops
    // when f answers true.
    template <class F>
    void ProBod(double x, double y, F&& f) const;
    // Ascending indices of the triangles whose reach may meet the segment.
    void ProUsecku(const cad::Point2d& a, const cad::Point2d& b, std::vector<uint32_t>& vystup) const;
    // Ascending indices of the triangles whose reach may meet the rectangle widened by e.
    void ProObdelnik(const cad::Point2d& min, const cad::Point2d& max, double e, std::vector<uint32_t>& vystup) const;

    std::size_t PocetBunek() const { return std::size_t(m_Sloupcu) * std::size_t(m_Radku); }
    std::size_t PocetVelkych() const { return m_Velke.size(); }
    std::size_t PametBajtu() const;

private:
    int Sloupec(double x) const;
    int Radek(double y) const;
    bool VMrizce(double x, double y) const;
    void Bunky(int s0, int s1, int r0, int r1, std::vector<uint32_t>& vystup) const;

    cad::Tolerance m_Tol;
    double m_MinX = 0.0, m_MinY = 0.0, m_MaxX = -1.0, m_MaxY = -1.0;
    double m_SirkaBunky = 1.0, m_VyskaBunky = 1.0;
    int m_Sloupcu = 0, m_Radku = 0;
    std::vector<uint32_t> m_Zacatky;  // per cell, CSR offsets (cells + 1)
    std::vector<uint32_t> m_Polozky;
    std::vector<uint32_t> m_Velke;    // ascending
};

template <class F>
void MrizkaTerenu::ProBod(double x, double y, F&& f) const
{
    const uint32_t* a = nullptr;
    const uint32_t* ak = nullptr;
    if (m_Sloupcu > 0 && VMrizce(x, y)) {
        const std::size_t bunka = std::size_t(Radek(y)) * std::size_t(m_Sloupcu) + std::size_t(Sloupec(x));
        a = m_Polozky.data() + m_Zacatky[bunka];
        ak = m_Polozky.data() + m_Zacatky[bunka + 1];
    }
    const uint32_t* b = m_Velke.data();
    const uint32_t* bk = b + m_Velke.size();
    // Two ascending lists, merged.
    while (a != ak || b != bk) {
        uint32_t i;
        if (b == bk || (a != ak && *a < *b))
            i = *a++;
        else
            i = *b++;
        if (f(i))
            return;
    }
}

} // namespace Ter3D
