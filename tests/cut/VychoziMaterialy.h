// The kinds' default materials ("PVC SN 8" for sewers, "PE 100, RC 11" for pressure lines)
// with bare profiles of their default sizes, as an installed catalogue holds them: a project
// of a test gets them so new networks and routes take theirs without a question.
#pragma once

#include "_Cut/CVyxCut.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cstdint>
#include <vector>

namespace vxtest {

inline void PridejVychoziMaterialy(CVyxCut& projekt)
{
    struct Vychozi {
        const wchar_t* nazev;
        std::vector<int32_t> cisla;
    };
    static const Vychozi vychozi[] = {{L"PVC SN 8", {16, 17, 19}}, {L"PE 100, RC 11", {5, 8, 11, 13}}};
    for (const Vychozi& v : vychozi) {
        CVyxMaterial* m = nullptr;
        if (projekt.GetMaterialy().PridejMaterial(v.nazev, m))
            for (int32_t dn : v.cisla)
                m->PridejProfil(dn);
    }
}

} // namespace vxtest
