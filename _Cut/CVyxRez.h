// Profile settings of a route, a service connection or a network: how the longitudinal
// profile is drawn. So far the fields with their defaults, the template copy and the
// layout numbers the drawing helpers use; the record and the datum changes come later.
#pragma once

#include "cad/Geometry.h"

#include <cstdint>
#include <map>

class CVyxBaseUsek;

class CVyxRez {
public:
    static constexpr uint32_t VYCHOZI_PRIZNAKY = 0x80DD8;

    explicit CVyxRez(CVyxBaseUsek* vlastnik);
    // Flags, height format, scales and datum base from the template; the rest default.
    CVyxRez(CVyxBaseUsek* vlastnik, const CVyxRez& vzor);
    virtual ~CVyxRez() = default;
    CVyxRez(const CVyxRez&) = delete;
    CVyxRez& operator=(const CVyxRez&) = delete;

    // The sheet height of the height format 0-3: 271, 394, 568, 884.
    int GetVyskaFormatu() const;
    // Horizontal scale × (x / 1000).
    double NaMetry(double x) const;
    // 5 × (1 + the set flag bits among 0x1, 0x2, 0x4).
    int VyskaSkupinyPasu1() const;
    // 5 × (4 + the set flag bits among 0x8, 0x10, 0x20), plus the base point's y.
    double VyskaSkupinyPasu2(bool sZakladem) const;

    CVyxBaseUsek* GetVlastnik() const { return m_pVlastnik; }

    std::map<double, double> m_LomySR;
    std::map<double, double> m_VykresleneLomySR;   // never saved
    uint32_t m_uPriznaky = VYCHOZI_PRIZNAKY;
    int32_t m_iFormat = 0;
    int32_t m_iMeritkoX = 500;
    int32_t m_iMeritkoY = 100;
    double m_dSR = 0.0;
    cad::Point2d m_ZakladniBod;
    cad::Point2d m_BodUmisteni{-1000.0, -1000.0};
    int32_t m_bAutomatickeUmisteni = 0;
    int32_t m_bUmisteniZname = 0;

private:
    CVyxBaseUsek* m_pVlastnik;
};
