// The 3D-terrain file "*.vxt" (Ter3D::Tereny3d::Serialize with the terrain and triangle
// records, _Cut/CVyx3DTerSoubor.cpp). A file that ends with its checksum gets the sum of its
// bytes as they came, so that the mutations reach the records behind the check. Any bytes load or fail with an archive error or the
// system's exception with a message. A loaded list is written, read into a new list and
// written the same again; every triangle terrain answers heights and sections through its
// grid index exactly as the walk over every triangle does.
#include "FuzzSupport.h"
#include "ModelWorld.h"

#include "_Cut/CVyx3DTer.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string store(Ter3D::Tereny3d& seznam)
{
    os::Archive ar(os::Archive::Mode::Store);
    seznam.Serialize(ar);
    return ar.memory();
}

bool stejne(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::tuple<double, double, double>> body(const Ter3D::KontejnerRezu& k)
{
    std::vector<std::tuple<double, double, double>> v;
    for (const auto& [p, z] : k)
        v.emplace_back(p.x, p.y, z);
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) < 0;
    });
    return v;
}

void porovnej(Ter3D::Teren3d& t)
{
    const auto& f = t.GetTrojuhelniky();
    // A bounded number of probes: vertices, edge midpoints and segments between vertices.
    const std::size_t n = std::min<std::size_t>(f.size(), 64);
    std::vector<cad::Point2d> p;
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const cad::Point2d a = f[i]->Vrchol2d(k), b = f[i]->Vrchol2d((k + 1) % 3);
            p.push_back(a);
            p.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
            p.emplace_back((a.x * 2 + b.x) / 3 + 0.01, (a.y * 2 + b.y) / 3 - 0.01);
        }
    for (const cad::Point2d& q : p)
        if (!stejne(t.VyskaVBode(q), t.VyskaVBodeBezIndexu(q)))
            vxfuzz::fault("the index gives another height than the walk");
    for (std::size_t i = 0; i + 1 < p.size() && i < 48; i += 2) {
        Ter3D::KontejnerRezu a, b;
        t.RezTerenem(p[i], p[p.size() - 1 - i], a);
        t.RezTerenemBezIndexu(p[i], p[p.size() - 1 - i], b);
        const auto pa = body(a), pb = body(b);
        if (pa.size() != pb.size() ||
            (!pa.empty() && std::memcmp(pa.data(), pb.data(), pa.size() * sizeof pa[0]) != 0))
            vxfuzz::fault("the index gives another section than the walk");
    }
}

vxfuzz::ModelWorld* g_svet = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxfuzz::privateRegistry();
    static vxfuzz::ModelWorld svet;
    g_svet = &svet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_svet)
        LLVMFuzzerInitialize(nullptr, nullptr);
    vxfuzz::ModelWorld& svet = *g_svet;
    // The warnings of this input are answered and forgotten with it: the world's prompter
    // keeps every question and would grow over a long run.
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
    }};
    Ter3D::Tereny3d seznam(svet.projekt.get());
    std::string soubor(vxfuzz::bytes(data, size));
    vxfuzz::sPlatnymSouctem(soubor);
    os::Archive ar(os::Archive::Mode::Load, soubor);
    try {
        seznam.Serialize(ar);
    } catch (const os::ArchiveError&) {
        return 0;
    } catch (const CVyxException& e) {
        if (!*e.what())
            vxfuzz::fault("an error without a message");
        return 0;
    }
    const std::string prvni = store(seznam);
    Ter3D::Tereny3d znovu(svet.projekt.get());
    os::Archive in(os::Archive::Mode::Load, prvni);
    znovu.Serialize(in);
    if (store(znovu) != prvni)
        vxfuzz::fault("a written list does not read back the same");
    for (const auto& [nazev, teren] : seznam.GetTereny())
        if (auto* t = Ter3D::PretypujNaTeren3d(teren.get()))
            porovnej(*t);
    return 0;
}
