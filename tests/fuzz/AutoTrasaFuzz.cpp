// Automatic route building (_Cut/CVyxAutoTrasa.cpp) over arbitrary line sets: merging,
// splitting at forks and crossings, and walking routes from starts, with every answer of
// the user (start picks, fork choices, cancels, crossing questions) taken from the input.
// The building must end; the routes it made use each line of the split set at most once
// and exactly the lines that were taken (every section of a route is one of them), and
// the lines taken plus the lines left are all the lines.
//
// Input: byte 0 the number of lines (mod 48); then four signed bytes per line (x1 y1 x2 y2
// in half units, so that ends meet, cross and lie on each other often); the rest are the
// answers, used in turn and repeated.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Svet : vxfuzz::ModelWorld {
    Svet()
    {
        // The default material of water networks, so a new network asks nothing.
        CVyxMaterial* m = nullptr;
        if (projekt->GetMaterialy().PridejMaterial(L"PE 100, RC 11", m))
            for (int32_t dn : {5, 8, 11, 13})
                m->PridejProfil(dn);
    }
};

class Odpovedi : public CVyxAutoTrasa {
public:
    Odpovedi(const uint8_t* data, std::size_t velikost) : m_Data(data), m_Velikost(velikost) {}

    bool VyberBod(cad::Point2d& bod, const wchar_t*) override
    {
        const uint8_t c = dalsi();
        if (m_Kandidati.empty() || c == 0xFF)
            return false;
        bod = m_Kandidati[c % m_Kandidati.size()].poloha;
        return true;
    }
    std::size_t VyberHlavniTrasu(const cad::Point2d&, const std::vector<std::size_t>& indexy) override
    {
        const uint8_t c = dalsi();
        if (c == 0xFE)
            return ZADNA;
        return indexy[c % indexy.size()];
    }
    bool RozdelitKrizeni(const cad::Point2d&) override { return (dalsi() & 1) != 0; }

private:
    uint8_t dalsi()
    {
        if (m_Velikost == 0)
            return 0;
        const uint8_t c = m_Data[m_Pozice % m_Velikost];
        ++m_Pozice;
        return c;
    }
    const uint8_t* m_Data;
    std::size_t m_Velikost;
    std::size_t m_Pozice = 0;
};

using Usecka = std::pair<cad::Point2d, cad::Point2d>;

// Takes the line from a to b (either way round; ends that the walk counts as one point
// are one) off the list; false when there is none.
bool odeber(std::vector<Usecka>& cary, const cad::Point2d& a, const cad::Point2d& b)
{
    const cad::Tolerance tol(1e-9);
    for (std::size_t i = 0; i < cary.size(); ++i) {
        const auto& [p, q] = cary[i];
        if ((p.isEqualTo(a, tol) && q.isEqualTo(b, tol)) || (p.isEqualTo(b, tol) && q.isEqualTo(a, tol))) {
            cary[i] = cary.back();
            cary.pop_back();
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Each input in a world of its own (host, drawing, project, g_pProject): what an
    // earlier input left would make a finding that its input alone does not repeat.
    Svet svet;
    const std::size_t pocet = std::size_t(data[0]) % 48;
    std::size_t pozice = 1;
    auto* sit = new CVyxSit(svet.projekt.get(), L"Fuzz", SIT_VODA, 0);
    svet.projekt->PridejSit(sit);

    std::vector<CVyxLine> cary;
    for (std::size_t i = 0; i < pocet && pozice + 4 <= size; ++i, pozice += 4) {
        const auto s = [&](std::size_t k) { return double(int8_t(data[pozice + k])) * 0.5; };
        cary.emplace_back(cad::Point2d(s(0), s(1)), cad::Point2d(s(2), s(3)));
    }
    Odpovedi a(data + pozice, size - pozice);
    a.m_Zaznam.m_Cary = cary;
    a.SlucKolinearniCary();
    a.RozdelKrizeniCar();
    std::vector<Usecka> rozdelene;
    for (const CVyxLine& c : a.m_Zaznam.m_Cary)
        rozdelene.emplace_back(c.m_Zacatek, c.m_Konec);
    const std::size_t celkem = a.m_Zaznam.m_Cary.size();

    a.PostavTrasy(*sit);

    std::size_t useku = 0;
    for (const auto& [nazev, potomek] : sit->GetPotomci()) {
        auto* t = dynamic_cast<CVyxTrasa*>(potomek);
        if (!t || t->GetLomy().empty())
            vxfuzz::fault("a route without break points");
        const CVyxLomBod* predchozi = nullptr;
        for (const CVyxLomBod* b : t->GetLomy()) {
            if (b->GetPredchozi() != predchozi || (predchozi && predchozi->GetDalsi() != b))
                vxfuzz::fault("break points not linked in order");
            if (predchozi) {
                if (b->GetStaniceni() < predchozi->GetStaniceni())
                    vxfuzz::fault("stations going back");
                if (!odeber(rozdelene, predchozi->GetPoloha(), b->GetPoloha()))
                    vxfuzz::fault("a section that is no line of the drawing, or a line used twice");
                ++useku;
            }
            predchozi = b;
        }
        if (!t->GetPosledniBod()->MaPriznak(LOM_KONEC))
            vxfuzz::fault("the last break point is not the end");
    }
    if (useku + a.m_Zaznam.m_Cary.size() != celkem)
        vxfuzz::fault("lines lost or made up by the walk");
    return 0;
}
