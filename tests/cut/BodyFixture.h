// The world of one point test: a private registry, a host with a new drawing, the project
// bound to it (g_pProject), one network and routes built point by point, the settings'
// remembered answers, and a prompter that fails on any question a test did not script.
#pragma once

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "ArchivTestu.h"
#include "VychoziMaterialy.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "support/ExceptionMessage.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bodytest {

// The message of what f throws, up to ", Line " for a CVyxException; "(nothing thrown)".
template <class F>
std::string zpravaVyjimky(F&& f)
{
    return vxtest::messageUpToLine(std::forward<F>(f));
}

using vxtest::bajty;

// "Not entered", short for the tables of cases.
inline constexpr double N = NEZADANO;

// Two positions the same up to rounding.
inline bool stejne(const cad::Point2d& a, const cad::Point2d& b) { return a.distanceTo(b) < 1e-9; }

// Little-endian pieces of a record built by hand.
class Zaznam {
public:
    Zaznam& b(int v) { m_Data.push_back(char(v)); return *this; }
    Zaznam& w(int v) { return b(v & 0xFF).b((v >> 8) & 0xFF); }
    Zaznam& dw(int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            b(int((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Zaznam& qw(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            b(int((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Zaznam& d(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return qw(u);
    }
    // An ASCII text in the archive string encoding.
    Zaznam& s(const std::string& text)
    {
        b(0xFF).b(0xFE).b(0xFF).b(int(text.size()));
        for (char c : text)
            b(c).b(0);
        return *this;
    }
    // UTF-16 units of a fixed name field: the text, then zero words up to n words.
    Zaznam& jmeno(const std::u16string& text, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            w(i < text.size() ? int(text[i]) : 0);
        return *this;
    }
    Zaznam& raw(const std::string& data) { m_Data += data; return *this; }
    const std::string& data() const { return m_Data; }

private:
    std::string m_Data;
};

class BodyTest : public ::testing::Test {
protected:
    BodyTest()
    {
        // Building the project may report a missing catalogue; nothing of that matters here.
        {
            ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
            projekt = std::make_unique<CVyxCut>();
        }
        g_pProject = projekt.get();
        prompter = std::make_unique<ui::ScriptedPrompter>();
        vxtest::PridejVychoziMaterialy(*projekt);
    }
    ~BodyTest() override
    {
        // Temporary graphics are process-wide: no test leaves any behind.
        SmazDocasnouGrafiku(true, true);
        prompter.reset();
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
    }

    // A network of the kind and subtype added to the project.
    CVyxSit* sit(int32_t druh = 1, int32_t podtyp = 0, const std::wstring& nazev = L"Síť")
    {
        auto* s = new CVyxSit(projekt.get(), nazev, druh, podtyp);
        projekt->PridejSit(s);
        return s;
    }
    CVyxTrasa* trasa(CVyxSit* s, const std::wstring& nazev, const std::wstring& predpona = L"Ša")
    {
        auto* t = new CVyxTrasa(s, nazev, predpona);
        s->PridejTrasu(t);
        return t;
    }
    CVyxPripojka* pripojka(CVyxSit* s, const std::wstring& nazev)
    {
        auto* p = new CVyxPripojka(s, nazev, L"p");
        s->PridejTrasu(p);
        return p;
    }

    // Appends a break point as the route does: links, the previous point's section,
    // stations, flags.
    static CVyxLomBod* lom(CVyxTrasa* t, double x, double y)
    {
        auto* bod = new CVyxLomBod(cad::Point2d(x, y), t);
        auto& lomy = t->GetLomy();
        if (!lomy.empty()) {
            CVyxLomBod* posledni = lomy.back();
            posledni->SetDalsi(bod);
            bod->SetPredchozi(posledni);
            bod->SetStaniceni(posledni->GetStaniceni() + VzdalenostBodu(posledni, bod));
        }
        lomy.push_back(bod);
        for (CVyxLomBod* b : lomy)
            b->AktualizujVazby();
        return bod;
    }
    static CVyxTrasa* sLomy(CVyxTrasa* t, std::initializer_list<cad::Point2d> body)
    {
        for (const auto& p : body)
            lom(t, p.x, p.y);
        return t;
    }
    // Strips the kind's default material and profile from the route, its network and its
    // sections, for tests about what happens without them.
    static CVyxTrasa* bezMaterialu(CVyxTrasa* t)
    {
        std::vector<CVyxBaseUsek*> kusy{t, t->GetSit()};
        for (CVyxLomBod* b : t->GetLomy())
            if (b->GetVlastniUsek())
                kusy.push_back(b->GetVlastniUsek());
        for (CVyxBaseUsek* k : kusy) {
            if (!k)
                continue;
            k->PriradProfil(nullptr);
            k->PriradMaterial(nullptr);
        }
        return t;
    }
    static CVyxLomBod* bod(CVyxTrasa* t, std::size_t i)
    {
        auto it = t->GetLomy().begin();
        std::advance(it, i);
        return *it;
    }
    static CVyxTerBod* terBod(CVyxLomBod* lom, double x, double y, int32_t typ = TYP_BODU_UZIVATEL)
    {
        CVyxTerBod* nalezeny = nullptr;
        lom->GetVlastniUsek()->PridejTerBod(cad::Point2d(x, y), nalezeny, typ, false);
        return nalezeny;
    }

    // The project written and read back into itself, as saving it and opening it again
    // does. Answers the questions the read asked (a point off its section, a stray
    // connection), each as "instruction|text"; a missing installation, which a world without
    // the catalogue reports, is not one of them.
    std::vector<std::wstring> znovuNacti()
    {
        os::Archive zapis(os::Archive::Mode::Store);
        projekt->Serialize(zapis);
        const std::string data = zapis.memory();
        projekt->ClearModified(0xFFFFFFFF);
        std::vector<std::wstring> otazky;
        ui::ScriptedPrompter tichy([&otazky](const ui::Question& q) {
            const std::wstring text = q.instruction + L"|" + q.text;
            if (text.find(L"Install/Data Path") == std::wstring::npos)
                otazky.push_back(text);
            return ui::Answer{ui::IdOk, false};
        });
        projekt->VymazProjekt();
        otazky.clear();
        os::Archive cteni(os::Archive::Mode::Load, data);
        projekt->Serialize(cteni);
        return otazky;
    }

    vxtest::ScopedRegistry reg;
    host::Host host{vxtest::memoryHostOptions()};
    CVyxBaseNastav nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
};

} // namespace bodytest
