// What the grade-line tests share: a sewer "Stoka A" of four break points 40 m apart along
// x with PVC DN 300 pipes (outer diameter 0.3 m) and levels falling 10 per mille, terrain
// 2.5 m above, and small helpers to set levels, drops and fixations of a point.
#pragma once

#include "StrankyFixture.h"

#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>

namespace hlavnitest {

// "Not entered", short for the tables of cases.
inline constexpr double N = NEZADANO;

class NiveletaTest : public StrankyTest {
protected:
    NiveletaTest()
    {
        kan = sit(L"Kanalizace");
        // Outer diameter 0.3 m.
        pvc = material(L"PVC hladké", 17, 280.0f, 10.0f);
        a = trasa(kan, L"Stoka A", {{0, 0}, {40, 0}, {80, 0}, {120, 0}});
        a->NastavMaterialUseku(nullptr, nullptr, pvc);
        a->NastavDimenziUseku(nullptr, nullptr, 17);
        for (std::size_t i = 0; i < 4; ++i) {
            CVyxLomBod* l = lom(a, i);
            l->NastavUlozeneVysky(250.0 - 0.4 * double(i), NEZADANO);
            teren(l, 252.5 - 0.4 * double(i), 252.7 - 0.4 * double(i));
        }
        projekt().ClearModified(0xFFFFFFFF);
    }

    CVyxMaterial* material(const std::wstring& nazev, int32_t dn, float vnitrni, float stena)
    {
        CVyxMaterial* m = nullptr;
        if (!projekt().GetMaterialy().NajdiMaterial(nazev, m)) {
            EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(nazev, m));
        }
        SMaterialData d;
        d.m_sNazev = nazev;
        d.m_iPN = 0;
        d.m_iSDR = 0;
        d.m_dDrsnost = 0.010f;
        d.m_iTypPopisu = 0;
        m->NastavZeStruktury(d);
        if (!m->NajdiProfil(dn))
            m->PridejProfil(dn);
        m->NajdiProfil(dn)->NastavRozmery(vnitrni, stena);
        m->SetId(-2);
        return m;
    }
    static void teren(CVyxLomBod* l, double pt, double ut)
    {
        l->GetTer()->SetVyska(0, pt, pt == NEZADANO ? 0 : TER_UZIVATEL);
        l->GetTer()->SetVyska(1, ut, ut == NEZADANO ? 0 : TER_UZIVATEL);
    }
    // The fixations: levels of the points, the section's slope, the held drop heights.
    static void fixace(CVyxLomBod* l1, CVyxLomBod* l2, bool n1, bool n2, bool spad, bool d1, bool d2 = true)
    {
        l1->SetFixNiveleta(n1);
        l2->SetFixNiveleta(n2);
        l1->GetVlastniUsek()->SetDrzetSpad(spad);
        l1->SetDrzetSpadiste(d1);
        l2->SetDrzetSpadiste(d2);
    }
    static double zaokrouhli(double v) { return v == NEZADANO ? v : std::round(v * 1000.0) / 1000.0; }

    CVyxSit* kan = nullptr;
    CVyxMaterial* pvc = nullptr;
    CVyxTrasa* a = nullptr;
};

} // namespace hlavnitest
