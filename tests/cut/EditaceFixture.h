// The world of the editing tests: a project with a data folder (so its stream can be
// compared before and after), a recording main dialog, the scripted editor input and
// helpers that run an operation the way a page does: hand over to the drawing, run, take
// control back.
#pragma once

#include "FakeHlavniDialog.h"
#include "SouborProjektuFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"

#include "host/Editor.h"
#include "host/Graphics.h"

#include <string>
#include <vector>

namespace editacetest {

using bodytest::stejne;
using bodytest::zpravaVyjimky;

class EditaceTest : public souborytest::SouborTest {
protected:
    EditaceTest() { host.graphicsLog().clear(); }

    host::ScriptedInput& vstup() { return host.editor().script(); }

    // The operation inside the round trip to the drawing, as the pages run it.
    template <class F>
    auto VeVykresu(F&& operace) -> decltype(operace())
    {
        CVyxVEditoru vykres;
        return operace();
    }

    // The prompts asked so far, in order.
    std::vector<std::wstring> vyzvy() const
    {
        std::vector<std::wstring> v;
        for (const host::InputRequest& r : const_cast<EditaceTest*>(this)->vstup().requests())
            v.push_back(r.prompt);
        return v;
    }
    std::size_t pocetVyzev(const std::wstring& text) const
    {
        std::size_t n = 0;
        for (const std::wstring& v : vyzvy())
            n += v == text;
        return n;
    }

    // Monitor calls of the graphics log (a pick runs the monitors with its point).
    std::vector<host::GraphicsEvent> kresbyMonitoru() const
    {
        return const_cast<EditaceTest*>(this)->host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::MonitorCall);
    }

    static std::vector<double> staniceni(const CVyxTrasa* t)
    {
        std::vector<double> s;
        for (const CVyxLomBod* b : t->GetLomy())
            s.push_back(b->GetStaniceni());
        return s;
    }
    static std::vector<cad::Point2d> polohy(const CVyxTrasa* t)
    {
        std::vector<cad::Point2d> p;
        for (const CVyxLomBod* b : t->GetLomy())
            p.push_back(b->GetPoloha());
        return p;
    }
    static std::vector<double> xTerBodu(const CVyxUsek* usek)
    {
        std::vector<double> x;
        if (usek)
            for (const CVyxTerBod* b : usek->GetBody())
                x.push_back(b->GetPoloha().x);
        return x;
    }

    modeltest::FakeHlavniDialog dialog;
};

} // namespace editacetest
