// A module of the tests, loaded into cadhost beside VyxCut: it links the model and
// registers two LISP functions, so that a script builds a small project through the
// model's public calls, saves it, and a second run opens the file and prints what it holds
// (with the break point each route's mouth joins).
//   (vyxtest_uloz "folder" "name")  builds the project and saves it into the folder: T or nil
//   (vyxtest_otevri "file")          opens the file (the file prompt answers it) and prints
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxBaseNastav.h"

#include "host/Host.h"
#include "host/ModuleAbi.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The host calls vx_module_entry, which hands each message to vstup: loading a drawing defines the
// two LISP functions under their index in kFunkce, and a LISP call comes back with that index and
// runs uloz or otevri. Both work on the project in g_Projekt, which projekt() creates at first use
// and keeps from call to call until konec() drops it at Unload or Quit. Results are printed on the
// host's command line, and the LISP value is set to true only at the end of a successful run.
const wchar_t* const kFunkce[] = {L"vyxtest_uloz", L"vyxtest_otevri"};

std::unique_ptr<CVyxBaseNastav> g_Nastaveni;
std::unique_ptr<CVyxCut> g_Projekt;

void tiskni(const std::wstring& text)
{
    host::commandLine().print(text);
}

// The project of this module, bound to the current drawing.
CVyxCut& projekt()
{
    // The settings are created before the project and, in konec(), dropped after it, so they exist
    // for the project's whole life.
    if (!g_Nastaveni)
        g_Nastaveni = std::make_unique<CVyxBaseNastav>();
    if (!g_Projekt) {
        g_Projekt = std::make_unique<CVyxCut>();
        // g_pProject only points at the project; g_Projekt owns it, so the two must be set and
        // cleared together.
        g_pProject = g_Projekt.get();
    }
    return *g_Projekt;
}

// Quit may follow Unload: a second run finds both owners empty and only writes the null again.
void konec()
{
    if (g_Projekt) {
        g_Projekt->ClearModified(0xFFFFFFFF);
        g_Projekt.reset();
    }
    g_pProject = nullptr;
    g_Nastaveni.reset();
}

// The route goes to the network through PridejTrasu and is never deleted here; the returned
// pointer is only for further edits.
CVyxTrasa* trasa(CVyxSit* sit, const std::wstring& nazev, std::initializer_list<cad::Point2d> body)
{
    auto* t = new CVyxTrasa(sit, nazev, L"a.");
    sit->PridejTrasu(t);
    for (const cad::Point2d& p : body)
        t->PridejLom(p);
    // Stationing and numbering run once, after the last point is in, because they work on the
    // whole line.
    t->PrepocitejStaniceni();
    t->PrecislujAutomaticky();
    return t;
}

// Answers the next file prompt with a given file; everything else goes to the host's
// prompter.
class OdpovedSouboru : public ui::Prompter {
public:
    // The previous prompter is taken in the initializer list, before the body installs this
    // object. The other way round m_Puvodni would be this object itself and ask() would call
    // itself without end.
    explicit OdpovedSouboru(std::filesystem::path soubor) : m_Soubor(std::move(soubor)), m_Puvodni(ui::prompter())
    {
        ui::setPrompter(this);
    }
    ~OdpovedSouboru() override { ui::setPrompter(&m_Puvodni); }
    ui::Answer ask(const ui::Question& q) override { return m_Puvodni.ask(q); }
    // The request is not looked at: each file prompt gets the same path for as long as the object
    // lives.
    std::optional<std::filesystem::path> chooseFile(const ui::FileRequest&) override { return m_Soubor; }
    std::optional<int> chooseColourIndex(int current) override { return m_Puvodni.chooseColourIndex(current); }

private:
    std::filesystem::path m_Soubor;
    // Held by reference, so the previous prompter must outlive this object.
    ui::Prompter& m_Puvodni;
};

std::wstring cislo(double v)
{
    wchar_t b[64];
    std::swprintf(b, 64, L"%.2f", v);
    return b;
}

void uloz()
{
    const auto& a = host::lisp().arguments();
    if (a.size() != 2 || a[0].kind() != host::Value::Kind::String || a[1].kind() != host::Value::Kind::String) {
        tiskni(L"\n(vyxtest_uloz \"složka\" \"název\")");
        return;
    }
    CVyxCut& p = projekt();
    p.SetName(a[1].asString());
    std::wstring slozka = a[0].asString();
    // The data folder is passed with a closing slash: "/tmp/a" becomes "/tmp/a/". empty() is
    // tested first because back() must not be called on an empty string.
    if (slozka.empty() || slozka.back() != L'/')
        slozka += L'/';
    p.SetDatovyAdresar(slozka);

    auto* stoka = new CVyxSit(&p, L"Kanalizace", SIT_KAN_SPL, 0);
    p.PridejSit(stoka);
    // Two legs, 30 and 40 long. The last point, 1030; 2040, is also the first of Stoka B, so the
    // two routes meet at one place.
    CVyxTrasa* hlavni = trasa(stoka, L"Stoka A", {{1000.0, 2000.0}, {1030.0, 2000.0}, {1030.0, 2040.0}});
    trasa(stoka, L"Stoka B", {{1030.0, 2040.0}, {1060.0, 2055.5}});
    auto* voda = new CVyxSit(&p, L"Vodovod Přerov", SIT_VODA, 0);
    p.PridejSit(voda);
    trasa(voda, L"Řad 1", {{990.0, 1990.0}, {1100.0, 1990.0}});
    // Only the first and the last of the three break points get a terrain height here.
    hlavni->GetLomy().front()->GetTer()->SetVyska(0, 212.35, TER_UZIVATEL);
    hlavni->GetLomy().back()->GetTer()->SetVyska(0, 214.10, TER_UZIVATEL);
    p.PridejXSit(new CVyxXSit(&p, L"Plynovod STL", SIT_PLYN, 0));
    p.SetVyskaZTI(213.5);

    if (p.SaveToFile(true)) {
        tiskni(L"\nUloženo: " + p.DejSouborProjektu());
        host::lisp().returnTrue();
    }
}

void otevri()
{
    const auto& a = host::lisp().arguments();
    if (a.size() != 1 || a[0].kind() != host::Value::Kind::String) {
        tiskni(L"\n(vyxtest_otevri \"soubor\")");
        return;
    }
    CVyxCut& p = projekt();
    bool otevreno = false;
    {
        // The inner block limits the substitute to the load. Its destructor puts the host's
        // prompter back before anything is printed, also when LoadFromFile throws.
        OdpovedSouboru odpoved(os::pathFromWide(a[0].asString()));
        otevreno = p.LoadFromFile(false);
    }
    if (!otevreno) {
        tiskni(L"\nNeotevřeno.");
        return;
    }
    tiskni(L"\nProjekt: " + p.GetNazev() + L", výška 0,00: " + cislo(p.GetVyskaZTI()) +
           (p.IsModified() ? L", neuloženo" : L", uloženo"));
    for (const auto& [nazevSite, sit] : p.GetPotomci()) {
        tiskni(L"\nSíť: " + sit->GetNazev());
        for (const auto& [nazevTrasy, potomek] : sit->GetPotomci()) {
            auto* t = dynamic_cast<CVyxTrasa*>(potomek);
            if (!t)
                continue;
            tiskni(L"\n  Trasa: " + t->GetNazev());
            for (const CVyxLomBod* b : t->GetLomy()) {
                const cad::Point2d q = b->GetPoloha();
                std::wstring radek = L"\n    " + std::wstring(b->GetName()) + L" [" + cislo(q.x) + L"; " +
                                     cislo(q.y) + L"] st. " + cislo(b->GetStaniceni());
                // The terrain record may be missing and may lack a height at index 0; both are
                // tested before the height is read.
                if (b->GetTer() && b->GetTer()->MaVysku(0))
                    radek += L" terén " + cislo(b->GetTer()->GetVyska(0));
                // A route's mouth names the break point of the route it joins.
                if (CVyxLomBod* prijemce = b->GetRecipient(); prijemce && (b->GetPriznaky() & LOM_USTI))
                    radek += L" odbočka do " + (prijemce->GetTrasa() ? prijemce->GetTrasa()->GetNazev() : std::wstring()) +
                             L" " + prijemce->GetName();
                tiskni(radek);
            }
        }
    }
    for (const auto& [nazev, xsit] : p.GetXSite())
        tiskni(L"\nStávající síť: " + xsit->GetNazev());
    tiskni(L"\nTerénních záznamů: " + std::to_wstring(p.GetTereny().size()));
    host::lisp().returnTrue();
}

int vstup(int zprava, void* paket)
{
    switch (static_cast<host::AppMessage>(zprava)) {
    case host::AppMessage::Init:
        return 0;
    case host::AppMessage::Unload:
    case host::AppMessage::Quit:
        konec();
        return 0;
    case host::AppMessage::DrawingLoad:
        // The index given to define() is the code InvokeLisp tests: 0 for uloz, 1 for otevri. The
        // order of kFunkce, both loop bounds and those branches must change together.
        for (int i = 0; i < 2; ++i)
            host::lisp().define(kFunkce[i], i);
        (void)paket;
        return 0;
    case host::AppMessage::DrawingUnload:
        for (int i = 0; i < 2; ++i)
            host::lisp().undefine(kFunkce[i], i);
        return 0;
    case host::AppMessage::InvokeLisp:
        // Exceptions derived from std::exception stop here and become a printed line, so they do
        // not leave through the module's entry point; returnTrue() is then not reached.
        try {
            if (host::lisp().functionCode() == 0)
                uloz();
            else if (host::lisp().functionCode() == 1)
                otevri();
        } catch (const std::exception& e) {
            tiskni(L"\nVýjimka: " + os::fromUtf8(e.what()));
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet) { return vstup(message, packet); }
VX_MODULE_GLUE("vyxtest_soubor", "1")
