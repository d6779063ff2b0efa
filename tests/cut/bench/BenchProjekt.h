// What the model benchmarks share: the project of the project-file benchmark (1,000 routes
// of 50 break points in networks of 100 routes; VYX_BENCH_TRAS=n for fewer) and the median
// time of a few runs.
#pragma once

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace vxbench {

using Hodiny = std::chrono::steady_clock;

inline double sekund(Hodiny::duration d) { return std::chrono::duration<double>(d).count(); }

// The median time of a few runs of f, in seconds.
template <class F>
double median(F&& f, int kolikrat = 7)
{
    std::vector<double> t;
    for (int i = 0; i < kolikrat; ++i) {
        const auto start = Hodiny::now();
        f();
        t.push_back(sekund(Hodiny::now() - start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Fills the project with the benchmark's networks and routes; the number of routes.
inline int postavProjekt(CVyxCut& projekt)
{
    int tras = 1000;
    if (const char* s = std::getenv("VYX_BENCH_TRAS"))
        tras = std::max(1, std::atoi(s));
    const int naSit = 100;
    for (int s = 0; s * naSit < tras; ++s) {
        auto* sit = new CVyxSit(&projekt, L"Síť " + std::to_wstring(s), SIT_KAN_SPL, 0);
        projekt.PridejSit(sit);
        for (int t = 0; t < naSit && s * naSit + t < tras; ++t) {
            auto* trasa = new CVyxTrasa(sit, L"Stoka " + std::to_wstring(t), L"Š");
            sit->PridejTrasu(trasa);
            for (int b = 0; b < 50; ++b)
                trasa->PridejLom(cad::Point2d(-745000.0 + 2000.0 * s + 12.5 * b, -1045000.0 + 15.0 * t + (b % 3)));
            trasa->PrepocitejStaniceni();
            trasa->PrecislujAutomaticky();
        }
    }
    return tras;
}

} // namespace vxbench
