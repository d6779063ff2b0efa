// The times of a program and of its yardstick, taken in alternating rounds (A, B, A, B
// ...) so that the load of a shared machine falls on both alike: the ratio of their
// medians, and its spread, the lowest and highest ratio of one round's pair.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace vxbench {

inline double medianZ(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    if (t.empty())
        return 0.0;
    const std::size_t n = t.size();
    return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2.0;
}

struct Dvojice {
    std::vector<double> a, b;  // the program's times, the yardstick's

    void pridej(double program, double meritko)
    {
        a.push_back(program);
        b.push_back(meritko);
    }
    std::size_t kol() const { return std::min(a.size(), b.size()); }
    double medianA() const { return medianZ(a); }
    double medianB() const { return medianZ(b); }
    double pomer() const
    {
        const double mb = medianB();
        return mb > 0.0 ? medianA() / mb : 0.0;
    }
    // Each round's ratio.
    std::vector<double> pomery() const
    {
        std::vector<double> p;
        for (std::size_t i = 0; i < kol(); ++i)
            if (b[i] > 0.0)
                p.push_back(a[i] / b[i]);
        return p;
    }
    double pomerMin() const
    {
        const auto p = pomery();
        return p.empty() ? 0.0 : *std::min_element(p.begin(), p.end());
    }
    double pomerMax() const
    {
        const auto p = pomery();
        return p.empty() ? 0.0 : *std::max_element(p.begin(), p.end());
    }
    // "pomer 2.31 (2.05 az 2.80 v 5 kolech)".
    std::string popis(const char* format = "%.2f") const
    {
        char f[96];
        std::snprintf(f, sizeof f, "pomer %s (%s az %s v %%zu kolech)", format, format, format);
        char s[128];
        std::snprintf(s, sizeof s, f, pomer(), pomerMin(), pomerMax(), kol());
        return s;
    }
};

} // namespace vxbench
