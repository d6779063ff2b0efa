#include "_Cut/CVyxCut.h"

#include "_Cut/CVyxSit.h"
#include "_Cut/VyxCutDef.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredpony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <exception>
#include <filesystem>

namespace {

constexpr wchar_t kOddelovac = std::filesystem::path::preferred_separator;

std::wstring sOddelovacem(std::wstring cesta)
{
    if (cesta.empty() || cesta.back() != kOddelovac)
        cesta.push_back(kOddelovac);
    return cesta;
}

// A folder named with a final separator would be followed if it is a link.
std::filesystem::path bezKoncovehoOddelovace(const std::wstring& cesta)
{
    std::filesystem::path p = os::pathFromWide(cesta);
    if (!p.has_filename() && p.has_parent_path())
        p = p.parent_path();
    return p;
}

std::wstring bezPripony(const std::wstring& nazev)
{
    const std::size_t tecka = nazev.rfind(L'.');
    return tecka == std::wstring::npos ? nazev : nazev.substr(0, tecka);
}

void tiskni(const std::wstring& text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(text);
}

void vratOknoCadu()
{
    if (host::Host* h = host::Host::instanceOrNull()) {
        host::MainWindow& okno = h->documents().mainWindow();
        okno.enable();
        okno.show();
        okno.focus();
    }
}

} // namespace

CVyxCut::CVyxCut() : CVyxBaseCont(nullptr, L"", ccCut)
{
    try {
        // The catalogue reports its own failures; the project then starts with what loaded.
        m_Materialy.NactiKatalog(false);
        NactiVychoziSite();
        InitFromDrawing();
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        vratOknoCadu();
    } catch (...) {
        tiskni(L"\n!!!!Program ukončen s výjimkou (exception) neznámého typu!!!!");
        vratOknoCadu();
    }
}

CVyxCut::~CVyxCut()
{
    // An exception must not leave a destructor: it would end the host.
    try {
        if (IsModified()) {
            const int odpoved = ui::messageBox(
                nullptr, L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt do souboru?",
                L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Warning);
            if (odpoved == ui::IdYes)
                SaveToFile();
            else
                ClearModified(ZMENY_K_ULOZENI);
        }
    } catch (const std::exception& e) {
        try {
            UkazVyjimku(e);
        } catch (...) {
            tiskni(L"\n" + os::fromUtf8(e.what()));
        }
    } catch (...) {
        tiskni(L"\n!!!!Program ukončen s výjimkou (exception) neznámého typu!!!!");
    }
    // The kind defaults go back to the registry for the next start; a registry failure is
    // shown, not thrown.
    try {
        UlozVychoziSite();
    } catch (const std::exception& e) {
        try {
            UkazVyjimku(e);
        } catch (...) {
            tiskni(L"\n" + os::fromUtf8(e.what()));
        }
    }
    // The networks hold links into the material list and points on the terrain records,
    // which are members of this class and go before the container part.
    VymazPotomky();
}

void CVyxCut::InitFromDrawing()
{
    const std::wstring vykres = bezPripony(CtiSystemovouPromennouText(L"DWGNAME"));
    const std::wstring otisk = DejOtiskVykresu();
    const std::wstring adresar = CtiSystemovouPromennouText(L"DWGPREFIX");
    m_strCestaVykresu = sOddelovacem(adresar) + vykres;
    m_strOtisk = otisk;
    SetName(bezPripony(vykres));
    DoplnVychoziUlozeni();
    ClearModified(ZMENY_PROJEKTU);
}

void CVyxCut::NabidniUlozeni(bool kriticka)
{
    if (IsModified()) {
        const wchar_t* text = kriticka
            ? L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt do souboru?"
            : L"Ukončení Autocadu!\nUložit rozpracovaný projekt do souboru?";
        if (ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Warning) ==
            ui::IdYes) {
            SaveToFile();
            return;
        }
    }
    ClearModified(ZMENY_K_ULOZENI);
}

bool CVyxCut::SaveToFile()
{
    // The project file comes with the model; until then nothing can be written.
    tiskni(L"\nUložení projektu do souboru zatím není k dispozici.");
    return false;
}

std::wstring DejAdresarVykresu()
{
    // A drawing never saved has no folder the user chose (the host gives it its working
    // folder): its data go to the Documents folder.
    if (CtiSystemovouPromennou(L"DWGTITLED") == 0)
        return DejAdresarDokumentu();
    const std::wstring adresar = CtiSystemovouPromennouText(L"DWGPREFIX");
    if (JeAdresarZapisovatelny(bezKoncovehoOddelovace(adresar)))
        return sOddelovacem(adresar);
    VYX_THROW("Výkres je uložen v adresářové cestě, která není určena pro čtení");
}

void DejDatovyAdresar(const CVyxCut& projekt, std::wstring& vystup, bool slozkaPouze, bool zalozit)
{
    std::wstring adresar = projekt.GetDatovyAdresar();
    if (adresar.empty())
        adresar = DejAdresarVykresu() + DATOVY_PODADRESAR;
    adresar = sOddelovacem(adresar);
    const std::filesystem::path slozka = bezKoncovehoOddelovace(adresar);
    if (os::pathKind(slozka) == os::PathKind::NotFound && zalozit)
        os::createFolder(slozka);
    vystup = slozkaPouze ? adresar : adresar + projekt.GetName();
}

// ---------------------------------------------------------------------------------------
// The model interface of the project

namespace {
[[noreturn]] void odmitni(const char* operace)
{
    VYX_THROW(std::string(operace) + " - Pro celý projekt nelze volat");
}
} // namespace

CVyxBaseSit* CVyxCut::GetSit()
{
    VYX_THROW("Nelze vrátit parent Sit pro cut");
}

CVyxBaseSit* CVyxCut::GetParentSit()
{
    VYX_THROW("Nelze vrátit parent Sit pro cut");
}

CVyxTer* CVyxCut::GetTer(const cad::Point2d& bod)
{
    if (CVyxTer* ter = m_Tereny.Najdi(bod))
        return ter;
    auto novy = std::make_unique<CVyxTer>(this, bod);
    return m_Tereny.Vloz(novy);
}

bool CVyxCut::IsGravitacni() const
{
    VYX_THROW("CVyxCut nemá specifikace typu sítě)");
}

bool CVyxCut::IsTlakova() const
{
    VYX_THROW("CVyxCut nemá specifikace typu sítě)");
}

CVyxMaterial* CVyxCut::GetMaterial() const
{
    VYX_THROW("CVyxCut nemá materiál)");
}

CVyxProfil* CVyxCut::GetProfil() const
{
    VYX_THROW("CVyxCut nemá profil)");
}

bool CVyxCut::SetModified(uint32_t zmeny)
{
    const bool vysledek = CVyxBaseCont::SetModified(zmeny);
    // The saved state in the main dialog's status bar comes with the main dialog.
    return vysledek;
}

bool CVyxCut::PopisTrasuVSituaci(cad::BlockTableRecord&, MapyPopisu&, int32_t, uint32_t)
{
    VYX_THROW("Nelze popsat trasy pro celý projekt, vždy jen pro síť nebo jednotlivou trasu");
}

bool CVyxCut::SetName(const std::wstring& nazev)
{
    m_strNazev = nazev;
    return true;
}

bool CVyxCut::IsPrazdny() const
{
    for (const auto& [nazev, sit] : m_Potomci)
        if (!sit->IsPrazdny())
            return false;
    return true;
}

bool CVyxCut::IsOwnId(uint64_t id) const
{
    for (const auto& [nazev, sit] : m_Potomci)
        if (sit->IsOwnId(id))
            return true;
    return false;
}

void CVyxCut::PridejSit(CVyxSit* sit)
{
    PridejTrasu(sit);
}

void CVyxCut::PrejmenujPripojky(int8_t, const std::wstring&, int32_t) { odmitni("PrejmenujPripojky"); }
void CVyxCut::NastavHloubkuNivelety(double, int, CVyxBod*, CVyxBod*) { odmitni("NastavHloubkuNivelety"); }
void CVyxCut::NastavSklonNivelety(double, bool, double, CVyxBod*, CVyxBod*) { odmitni("NastavSklonNIvelety"); }
bool CVyxCut::AutoSR() { odmitni("AutoSR"); }

// Whole-project operations that come with the project file, drawing and exports.
void CVyxCut::VykresliRez(int, int) { odmitni("VykresliRez"); }
void CVyxCut::PopisVSituaci(int, int, uint32_t, int) { odmitni("PopisVSituaci"); }
void CVyxCut::SouradniceDoAcadu(int, int) { odmitni("SouradniceDoAcadu"); }
void CVyxCut::SouradniceDoCsv(const VolbyVystupu&, std::wostream&) { odmitni("SouradniceDoCsv"); }
void CVyxCut::TrasyDoCsv(const VolbyVystupu&, std::wostream&, SouhrnDelek&, bool) { odmitni("TrasyDoCsv"); }
void CVyxCut::VykopyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("VykopyDoCsv"); }
void CVyxCut::SachtyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("SachtyDoCsv"); }
void CVyxCut::RegenerujNiveletyPripojek(bool, bool) { odmitni("RegenerujNiveletyPripojek"); }
void CVyxCut::NastavHodnotyRezu(const CVyxRez&, uint32_t) { odmitni("NastavHodnotyRezu"); }

void CVyxCut::DoplnVychoziUlozeni()
{
    PridejUlozeni(m_SeznamLozi, L"Pískové lože", 100);
    PridejUlozeni(m_SeznamLozi, L"Štěrk, geot., písek", 300);
    PridejUlozeni(m_SeznamLozi, L"Betonová deska", 150);
    PridejUlozeni(m_SeznamLozi, L"Štěrk, bet. deska", 350);
    PridejUlozeni(m_SeznamObsypu, L"Písek", 200);
    PridejUlozeni(m_SeznamObsypu, L"Obetonování", 200);
    PridejUlozeni(m_SeznamObsypu, L"Bez obsypu", 0);
}
