// What every catalogue test needs: the settings base that keeps remembered answers, and a
// user that answers the catalogue's questions from a script and records all boxes.
#pragma once

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "os/Archive.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <string>
#include <vector>

namespace kattest {

class Uzivatel {
public:
    Uzivatel()
    {
        NastavOdpovedniKatalogu([this](const ZpravaKatalogu& z) {
            zpravy.push_back(z);
            if (z.druh != ZpravaKatalogu::Druh::Otazka)
                return 0u;
            // A notice with one OK button needs no script.
            if (z.tlacitka == TL_OK && !z.nezobrazovat)
                return static_cast<uint32_t>(TL_OK);
            if (odpovedi.empty()) {
                ADD_FAILURE() << "unscripted question";
                return 0u;
            }
            uint32_t o = odpovedi.front();
            odpovedi.pop_front();
            return o;
        });
    }
    ~Uzivatel()
    {
        NastavOdpovedniKatalogu({});
        if (::testing::Test::HasFailure())
            for (const auto& t : texty())
                std::wcerr << L"  box: " << t << L"\n";
    }

    // Texts of all boxes, for searching.
    std::vector<std::wstring> texty() const
    {
        std::vector<std::wstring> t;
        for (const auto& z : zpravy)
            t.push_back(z.titulek + L"|" + z.instrukce + L"|" + z.text);
        return t;
    }
    bool bylo(const std::wstring& cast) const
    {
        for (const auto& t : texty())
            if (t.find(cast) != std::wstring::npos)
                return true;
        return false;
    }

    std::deque<uint32_t> odpovedi;
    std::vector<ZpravaKatalogu> zpravy;
};

class KatalogTest : public ::testing::Test {
protected:
    CVyxBaseNastav nastaveni;
    Uzivatel uzivatel;
};

// The list's record as Serialize stores it.
inline std::string uloz(CVyxSezMaterialu& s, bool jenPouzite = false)
{
    os::Archive ar(os::Archive::Mode::Store);
    s.Serialize(ar, jenPouzite);
    return ar.memory();
}

} // namespace kattest
