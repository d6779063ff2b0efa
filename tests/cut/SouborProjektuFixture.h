// The world of a project-file test: the project of a point test with its data folder in
// a folder with a Czech name, a drawing saved beside it, and helpers for the project file,
// its backups and the bytes the project writes.
#pragma once

#include "BodyFixture.h"
#include "../frame/FrameFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxXSite.h"
#include "os/Paths.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace souborytest {

namespace fs = std::filesystem;

class SouborTest : public bodytest::BodyTest {
protected:
    SouborTest()
    {
        host.documents().currentDocument().setPath(os::joinPath(slozka, L"Výkres sítí.dxf"), true);
        // A new project with the catalogue installed, as the user starts one.
        projekt->VymazProjekt();
        projekt->InitFromDrawing();
        projekt->SetName(L"Přerov sever");
        projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    }

    // One sewer with one route of two break points.
    CVyxSit* maly(const std::wstring& nazevSite = L"Kanalizace")
    {
        CVyxSit* s = sit(SIT_KAN_SPL, 0, nazevSite);
        sLomy(trasa(s, L"A"), {{0.0, 0.0}, {25.0, 10.0}});
        return s;
    }

    fs::path soubor() const { return os::joinPath(slozka, projekt->GetNazev() + L".vxc"); }
    fs::path bak() const { return slozka / "BAK"; }
    fs::path zaloha(int n) const
    {
        return os::joinPath(bak(), projekt->GetNazev() + L"_bak" + std::to_wstring(n) + L".vxc");
    }
    // The stream the project writes now.
    std::string obraz()
    {
        os::Archive ar(os::Archive::Mode::Store);
        projekt->Serialize(ar);
        return ar.memory();
    }
    // Temporary files a save left behind anywhere under the folder.
    std::vector<fs::path> docasne() const
    {
        std::vector<fs::path> nalezene;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
            if (e.path().extension() == ".tmp")
                nalezene.push_back(e.path());
        return nalezene;
    }
    static std::string cti(const fs::path& p) { return vxtest::readFile(p); }
    static void zapis(const fs::path& p, const std::string& s) { vxtest::writeFile(p, s); }
    // The calls of the main dialog without the progress steps the stream sets.
    static std::vector<std::wstring> bezKroku(const std::vector<std::wstring>& volani)
    {
        std::vector<std::wstring> v;
        for (const std::wstring& s : volani)
            if (s.rfind(L"krok ", 0) != 0)
                v.push_back(s);
        return v;
    }
    // The last question shown, as "title|instruction|text".
    std::wstring posledni() const
    {
        if (prompter->asked().empty())
            return L"(nic)";
        const ui::Question& q = prompter->asked().back();
        return q.title + L"|" + q.instruction + L"|" + q.text;
    }
    // Why a folder without write permission cannot be shown to the test here ("" when it can).
    static std::string nelzeZamknout() { return vxtest::OrdinaryUser::unavailable(); }

    // Emptying the project loads the pipe catalogue again: it is installed.
    frametest::CatalogueFolders katalog{reg};
    vxtest::TempDir tmp;
    fs::path slozka = vxtest::czechFolder(tmp.path());
};

// Takes the write permission of a folder for its lifetime; meanwhile the test is held to it
// like an ordinary user, also when it runs as root. Tests check nelzeZamknout() first.
class JenProCteni {
public:
    explicit JenProCteni(fs::path slozka) : m_Slozka(std::move(slozka))
    {
        if (!m_Uzivatel.failure().empty())
            ADD_FAILURE() << "the folder is not locked for the test: " << m_Uzivatel.failure();
        fs::permissions(m_Slozka, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    ~JenProCteni()
    {
        std::error_code ec;
        fs::permissions(m_Slozka, fs::perms::owner_all, fs::perm_options::add, ec);
    }

private:
    vxtest::OrdinaryUser m_Uzivatel;
    fs::path m_Slozka;
};

} // namespace souborytest
