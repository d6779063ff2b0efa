// The kinds' default materials ("PVC SN 8" for sewers, "PE 100, RC 11" for pressure lines)
// with bare profiles of their default sizes, as an installed catalogue holds them: a project
// of a test gets them so new networks and routes take theirs without a question.
#pragma once

#include "_Cut/CVyxCut.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <initializer_list>
#include <utility>

namespace vxtest {

inline void PridejVychoziMaterialy(CVyxCut& projekt)
{
    for (const auto& [nazev, cisla] : {std::pair<const wchar_t*, std::initializer_list<int32_t>>{
                                           L"PVC SN 8", {16, 17, 19}},
                                       {L"PE 100, RC 11", {5, 8, 11, 13}}}) {
        CVyxMaterial* m = nullptr;
        if (projekt.GetMaterialy().PridejMaterial(nazev, m))
            for (int32_t dn : cisla)
                m->PridejProfil(dn);
    }
}

} // namespace vxtest
