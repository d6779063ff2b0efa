#include "_Cut/CVyxCut.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"

#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredpony.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "host/Host.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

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

void vratOknoCadu()
{
    if (host::Host* h = host::Host::instanceOrNull()) {
        host::MainWindow& okno = h->documents().mainWindow();
        okno.enable();
        okno.show();
        okno.focus();
    }
}

// Every holder of the list's materials and profiles lets go of them at once: the whole
// project goes, and unregistering each section on its own would search the registers
// tens of thousands of times. A holder left with a null link has nothing to unregister.
void pustOdkazy(CVyxSezMaterialu& materialy)
{
    for (const auto& [nazev, material] : materialy.GetMaterialy()) {
        for (CVyxMaterial** odkaz : material->DejOdkazy())
            *odkaz = nullptr;
        for (const auto& [dn, profil] : material->GetProfily())
            for (CVyxProfil** odkaz : profil->DejOdkazy())
                *odkaz = nullptr;
        material->VymazOdkazy();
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
        TiskniNaPrikazovyRadek(L"\n!!!!Program ukončen s výjimkou (exception) neznámého typu!!!!");
        vratOknoCadu();
    }
}

CVyxCut::~CVyxCut()
{
    // An exception must not leave a destructor: it would end the host.
    // As emptying the project asks: the 3D terrains, kept in their own file, go with it too.
    try {
        if (MaNeulozeneZmeny()) {
            const int odpoved = ui::messageBox(
                nullptr, L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt do souboru?",
                L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Warning);
            if (odpoved == ui::IdYes)
                UlozPredKoncem();
            else
                ZapomenNeulozeneZmeny();
        }
    } catch (const std::exception& e) {
        try {
            UkazVyjimku(e);
        } catch (...) {
            TiskniNaPrikazovyRadek(L"\n" + os::fromUtf8(TextVyjimkyProUzivatele(e)));
        }
    } catch (...) {
        TiskniNaPrikazovyRadek(L"\n!!!!Program ukončen s výjimkou (exception) neznámého typu!!!!");
    }
    // The kind defaults go back to the registry for the next start; a registry failure is
    // shown, not thrown.
    try {
        UlozVychoziSite();
    } catch (const std::exception& e) {
        try {
            UkazVyjimku(e);
        } catch (...) {
            TiskniNaPrikazovyRadek(L"\n" + os::fromUtf8(TextVyjimkyProUzivatele(e)));
        }
    }
    // The networks hold links into the material list, the tables and the terrain records,
    // which are members of this class and go before the container part.
    VymazPotomky();
    VymazXSite();
    m_pVybranyObjekt = nullptr;
    m_pDialogObjekty[0] = m_pDialogObjekty[1] = nullptr;
    HlavniDialog().NastavAktualniObjekty(nullptr, nullptr);
    if (g_pProject == this)
        g_pProject = nullptr;
}

void CVyxCut::VymazXSite()
{
    MapaXSiti xsite;
    xsite.swap(m_XSite);
    for (auto& [nazev, xsit] : xsite)
        delete xsit;
}

void CVyxCut::InitFromDrawing()
{
    const std::wstring vykres = bezPripony(CtiSystemovouPromennouText(L"DWGNAME"));
    const std::wstring otisk = DejOtiskVykresu();
    const std::wstring adresar = CtiSystemovouPromennouText(L"DWGPREFIX");
    m_strCestaVykresu = SOddelovacemNaKonci(adresar) + vykres;
    m_strOtisk = otisk;
    SetName(bezPripony(vykres));
    m_Tabulky.Vymaz();
    if (g_pSettings)
        for (const std::wstring& povrch : g_pSettings->m_Povrchy)
            PridejPolozkuTabulky(m_Tabulky[0], povrch.c_str());
    DoplnVychoziUlozeni();
    ClearModified(ZMENY_PROJEKTU);
    m_bUkladaniPozastaveno = false;
    CVyxHlavniDialog& dialog = HlavniDialog();
    if (dialog.JeViditelny())
        dialog.NastavStavUlozeni(true);
    if (dialog.Existuje())
        dialog.ProjektResetovan();
}

void CVyxCut::ZobrazStavUlozeni()
{
    // Only what a save writes counts: stale crossings (0x100) are not in the file, and the
    // 3D terrains' own mark is.
    CVyxHlavniDialog& dialog = HlavniDialog();
    if (dialog.JeViditelny())
        dialog.NastavStavUlozeni(!MaNeulozeneZmeny());
}

void CVyxCut::VymazProjekt()
{
    if (MaNeulozeneZmeny()) {
        if (ui::messageBox(nullptr,
                           L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt do souboru?",
                           L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Warning) == ui::IdYes)
            UlozPredKoncem();
        else
            ZapomenNeulozeneZmeny();
    }
    // Nothing may keep pointing into what goes now; the dialog's current objects are the
    // project itself, also for a dialog opened later.
    m_pVybranyObjekt = nullptr;
    m_pDialogObjekty[0] = m_pDialogObjekty[1] = this;
    pustOdkazy(m_Materialy);
    VymazPotomky();
    VymazXSite();
    m_Tereny.Vymaz();
    m_Tereny3d.Vymaz();
    m_Materialy.VymazVuvuvadaz(false);
    m_strCestaVykresu.clear();
    m_strNazev.clear();
    m_Tabulky.Vymaz();
    ClearModified(ZMENY_PROJEKTU);
    HlavniDialog().NastavAktualniObjekty(this, this);
    if (CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance())
        nastaveni->m_Odpovedi.clear();
    m_Materialy.NactiKatalog(false);
    m_SeznamLozi.Vymaz();
    m_SeznamObsypu.Vymaz();
    m_bUkladaniPozastaveno = false;
}

void CVyxCut::NabidniUlozeni(bool kriticka)
{
    if (MaNeulozeneZmeny()) {
        const wchar_t* text = kriticka
            ? L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt do souboru?"
            : L"Ukončení Autocadu!\nUložit rozpracovaný projekt do souboru?";
        if (ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Warning) ==
            ui::IdYes) {
            UlozPredKoncem();
            // A partial project the user would not let overwrite its file is not offered
            // again as the program ends: he has answered.
            if (!UlozeniOdmitnuto())
                return;
        }
    }
    ZapomenNeulozeneZmeny();
}

void CVyxCut::ZapomenNeulozeneZmeny()
{
    ClearModified(ZMENY_K_ULOZENI);
    m_Tereny3d.SetZmeneno(false);
}

std::wstring DejAdresarVykresu()
{
    // A drawing never saved has no folder the user chose (the host gives it its working
    // folder): its data go to the Documents folder.
    if (CtiSystemovouPromennou(L"DWGTITLED") == 0)
        return DejAdresarDokumentu();
    const std::wstring adresar = CtiSystemovouPromennouText(L"DWGPREFIX");
    const std::filesystem::path slozka = bezKoncovehoOddelovace(adresar);
    int chyba = 0;
    if (!adresar.empty() && os::pathKind(slozka) == os::PathKind::Directory) {
        if (ZkusZapsatDoAdresare(slozka, chyba))
            return SOddelovacemNaKonci(adresar);
        // A folder that is not for writing says so; any other failure (a full disk, a used-up
        // quota, a disk error) gives its own reason.
        if (chyba != EACCES && chyba != EPERM && chyba != EROFS)
            VYX_THROW("Výkres je uložen v adresářové cestě, která není určena pro čtení\nDůvod: " +
                      os::folderFailureReason(chyba, slozka));
    }
    VYX_THROW("Výkres je uložen v adresářové cestě, která není určena pro čtení");
}

bool JePlatnyNazevProjektu(const std::wstring& nazev)
{
    return IsPortableFileName(nazev, MAX_BAJTU_NAZVU_PROJEKTU);
}

std::wstring SlozkaDialogu(const CVyxCut& projekt, bool zalozit)
{
    try {
        std::wstring adresar;
        DejDatovyAdresar(projekt, adresar, true, zalozit);
        return adresar;
    } catch (const std::exception&) {
    }
    try {
        return DejAdresarDokumentu();
    } catch (const std::exception&) {
        return std::wstring();
    }
}

void DejDatovyAdresar(const CVyxCut& projekt, std::wstring& vystup, bool slozkaPouze, bool zalozit)
{
    std::wstring adresar = projekt.GetDatovyAdresar();
    if (adresar.empty())
        adresar = DejAdresarVykresu() + DATOVY_PODADRESAR;
    adresar = SOddelovacemNaKonci(adresar);
    const std::filesystem::path slozka = bezKoncovehoOddelovace(adresar);
    if (os::pathKind(slozka) == os::PathKind::NotFound && zalozit)
        os::createFolder(slozka);
    vystup = slozkaPouze ? adresar : adresar + projekt.GetName();
}

// ---------------------------------------------------------------------------------------
// The model interface of the project

namespace {
[[noreturn]] void odmitniProProjekt(const char* operace)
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
    CVyxTer* ter = novy.get();
    return PridejTer(novy, false) ? ter : m_Tereny.Najdi(bod);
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
    ZobrazStavUlozeni();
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
    if (!sit)
        VYX_THROW("Nelze vložit síť - neznámá chyba");
    if (m_Potomci.find(&sit->GetNazev()) != m_Potomci.end()) {
        if (!m_bRezimSlucovani)
            VYX_THROW("Duplicitní prvek - nelze vložit - neočekávaná chyba programu");
        // Each round appends to the name as it stands: A, with A and A_1 taken, becomes
        // A_1 and then A_1_2.
        std::wstring nazev = sit->GetNazev();
        for (int n = 1; m_Potomci.find(std::wstring_view(nazev)) != m_Potomci.end(); ++n) {
            wchar_t pripona[16];
            std::swprintf(pripona, 16, L"_%i", n);
            nazev += pripona;
        }
        if (!PrejmenujPotomka(nazev, sit) || m_Potomci.find(&sit->GetNazev()) != m_Potomci.end())
            VYX_THROW("Nelze vložit síť - neznámá chyba");
    }
    PridejTrasu(sit);
}

void CVyxCut::PridejXSit(CVyxXSit* xsit)
{
    if (!xsit)
        VYX_THROW("Nelze vložit síť - neznámá chyba");
    if (m_XSite.find(&xsit->GetNazev()) != m_XSite.end())
        VYX_THROW("Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    m_XSite.emplace(&xsit->GetNazev(), xsit);
    xsit->SetParent(this);
    SetModified(ZMENA_XSITE);
}

bool CVyxCut::PrejmenujXSit(const std::wstring& nazev, CVyxXSit* xsit)
{
    if (!xsit)
        return false;
    if (nazev == xsit->GetNazev())
        return true;
    auto jina = m_XSite.find(std::wstring_view(nazev));
    if (jina != m_XSite.end() && jina->second != xsit)
        return false;
    auto it = m_XSite.find(&xsit->GetNazev());
    if (it == m_XSite.end() || it->second != xsit) {
        // Not one of the project's: only the name changes.
        xsit->ZmenNazev(nazev);
        return true;
    }
    m_XSite.erase(it);
    xsit->ZmenNazev(nazev);
    m_XSite.emplace(&xsit->GetNazev(), xsit);
    SetModified(ZMENA_NAZVY);
    return true;
}

void CVyxCut::SmazXSit(CVyxXSit* xsit)
{
    auto it = xsit ? m_XSite.find(&xsit->GetNazev()) : m_XSite.end();
    if (it == m_XSite.end() || it->second != xsit)
        VYX_THROW("Pokus o smazání neexistující sítě");
    m_XSite.erase(it);
    if (m_pVybranyObjekt == xsit)
        m_pVybranyObjekt = nullptr;
    delete xsit;
    // Also the last network of all: the project's file may still hold it.
    SetModified(ZMENA_XSITE);
}

void CVyxCut::PrejmenujPripojky(int8_t, const std::wstring&, int32_t) { odmitniProProjekt("PrejmenujPripojky"); }
void CVyxCut::NastavHloubkuNivelety(double, int, CVyxBod*, CVyxBod*) { odmitniProProjekt("NastavHloubkuNivelety"); }
void CVyxCut::NastavSklonNivelety(double, bool, double, CVyxBod*, CVyxBod*)
{
    odmitniProProjekt("NastavSklonNIvelety");
}
bool CVyxCut::AutoSR() { odmitniProProjekt("AutoSR"); }

// The labels of all networks (PopisVSituaci) are in CVyxSituace.cpp.
// The CSV exports are in CVyxSitExport.cpp.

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

// ---------------------------------------------------------------------------------------
// Terrain records and points

namespace {

double tolerancePoloh()
{
    return g_pSettings ? g_pSettings->m_Tol.equalPoint : 0.04;
}

double vzdalenost(const cad::Point2d& a, const cad::Point2d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

void CVyxCut::DoplnTerenniBodyUseku(CVyxUsek* usek, bool odvodit)
{
    if (!usek || !usek->GetKoncovyBod())
        return;
    const double tol = tolerancePoloh();
    const cad::Point2d s = usek->GetPocatek();
    const cad::Point2d e = usek->GetKonec();
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double delka2 = dx * dx + dy * dy;
    const double delka = std::sqrt(delka2);
    if (delka <= tol)
        return;
    // Collected first: a new point may not change the map being walked.
    std::vector<cad::Point2d> polohy;
    for (const auto& [klic, ter] : m_Tereny) {
        const cad::Point2d t = ter->GetPoloha();
        if (vzdalenost(t, s) <= tol || vzdalenost(t, e) <= tol)
            continue;
        const double vx = t.x - s.x;
        const double vy = t.y - s.y;
        if (std::abs(dx * vy - dy * vx) / delka > tol)
            continue;
        const double skalar = dx * vx + dy * vy;
        if (skalar < 0.0 || skalar > delka2)
            continue;
        // A point there already, or one about to be made for a record within the tolerance.
        bool uzJe = false;
        for (const CVyxTerBod* bod : usek->GetBody())
            if (vzdalenost(bod->GetPoloha(), t) <= tol) {
                uzJe = true;
                break;
            }
        for (const cad::Point2d& p : polohy)
            if (!uzJe && vzdalenost(p, t) <= tol)
                uzJe = true;
        if (!uzJe)
            polohy.push_back(t);
    }
    bool pridano = false;
    for (const cad::Point2d& t : polohy) {
        auto bod = std::make_unique<CVyxTerBod>(t, usek, TYP_BODU_UZIVATEL);
        CVyxTerBod* vlozeny = bod.get();
        if (usek->VlozBod(vlozeny)) {
            bod.release();
            vlozeny->SetModified(ZMENA_TERBOD);
            pridano = true;
        }
    }
    // A new point stands on its record's heights: a typed one anchors the route now, and one
    // a route that stood there once derived may lie past this route's typed heights.
    if (pridano && odvodit)
        if (CVyxTrasa* trasa = usek->GetTrasa())
            for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                trasa->PrepocitejTereny(vrstva);
}

void CVyxCut::NajdiTotozneLomy(const CVyxLomBod* bod, std::vector<CVyxLomBod*>& vystup) const
{
    if (!bod || !bod->GetTer())
        return;
    const double tol = tolerancePoloh();
    const cad::Point2d poloha = bod->GetTer()->GetPoloha();
    const CVyxTrasa* vlastni = const_cast<CVyxLomBod*>(bod)->GetTrasa();
    for (const auto& [nazevSite, sit] : m_Potomci)
        for (const auto& [nazevTrasy, potomek] : sit->GetPotomci()) {
            if (!potomek->JeDruhu(ccTrasa) || potomek->JeDruhu(ccPripojka) || potomek == vlastni)
                continue;
            for (CVyxLomBod* lom : static_cast<const CVyxTrasa*>(potomek)->GetLomy())
                if (lom->GetTer() && !(lom->GetPriznaky() & 0x2) &&
                    vzdalenost(lom->GetTer()->GetPoloha(), poloha) <= tol)
                    vystup.push_back(lom);
        }
}

bool CVyxCut::SrovnejBodyUseku::operator()(CVyxUsek* usek)
{
    if (usek)
        usek->ZkontrolujBody();
    return true;
}

bool CVyxCut::CheckElevation(double vyska, const wchar_t* text)
{
    if (vyska >= 0.0 && vyska <= 1000.0)
        return true;
    if (m_bVarovaniVysky) {
        std::wstring rozsirena;
        if (text)
            rozsirena = std::wstring(L"Zadaná výška: ") + text + L" m n.m. je menší než 0 nebo větší než 1000 m n.m.";
        const uint32_t odpoved =
            ZpravaTaskDialog(nullptr, L"Podezřelá výška", L"Zadaná výška neodpovídá běžné nadmořské výšce v ČR", 0x1,
                             true, IKONA_VAROVANI, text ? rozsirena.c_str() : nullptr, L"VyxCut pro BricsCad",
                             L"Již více nezobrazovat");
        if (odpoved & 0x80)
            m_bVarovaniVysky = false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Profiles

void CVyxCut::BodRezuSite(bool ponechatUmistene)
{
    if (g_pSettings && g_pSettings->JePrepinac(0x400))
        RozmistiRezy(ponechatUmistene);
}

void CVyxCut::RozmistiRezy(bool ponechatUmistene)
{
    // Profiles drawn that keep their places: a row of new places goes above them instead
    // of over them (a network added after the others were drawn takes the first row).
    struct List {
        double x1, y1, x2, y2;
    };
    std::vector<List> prekazky;
    if (ponechatUmistene)
        for (const auto& [nazevSite, sit] : m_Potomci)
            for (const auto& [nazev, potomek] : sit->GetPotomci()) {
                const auto* t = dynamic_cast<const CVyxTrasa*>(potomek);
                if (!t || !t->IsRezVykreslen() || !t->GetRez().m_bUmisteniZname)
                    continue;
                const CVyxRez& r = t->GetRez();
                const cad::Point2d rozmer = r.RozmerListu();
                prekazky.push_back({r.m_ZakladniBod.x, r.m_ZakladniBod.y, r.m_ZakladniBod.x + rozmer.x,
                                    r.m_ZakladniBod.y + rozmer.y});
            }
    cad::Point2d p = m_BodRezu;
    // One pass places the children of one kind in a row. The row of connections ends only
    // when the network had some; the row of routes always does, so a network without
    // routes still leaves a gap of 10.
    auto rada = [&](CVyxBaseCont* sit, uint32_t druh, bool vzdyNovyRadek) {
        bool nejaky = false;
        int nejvyssi = 0;
        std::vector<std::pair<CVyxTrasa*, cad::Point2d>> umisteni;
        // Each new try starts above every drawn sheet the row met: at most one try per sheet.
        for (std::size_t pokus = 0; pokus <= prekazky.size(); ++pokus) {
            nejaky = false;
            nejvyssi = 0;
            umisteni.clear();
            cad::Point2d q = p;
            double nad = p.y;
            bool kryje = false;
            for (const auto& [nazev, potomek] : sit->GetPotomci()) {
                if (!potomek->JeDruhu(druh))
                    continue;
                auto* trasa = dynamic_cast<CVyxTrasa*>(potomek);
                if (!trasa)
                    continue;
                nejaky = true;
                const CVyxRez& rez = trasa->GetRez();
                const cad::Point2d rozmer = rez.RozmerListu();
                if (!(ponechatUmistene && rez.m_bUmisteniZname)) {
                    umisteni.emplace_back(trasa, q);
                    for (const List& l : prekazky)
                        if (q.x < l.x2 && l.x1 < q.x + rozmer.x && q.y < l.y2 && l.y1 < q.y + rozmer.y) {
                            kryje = true;
                            nad = std::max(nad, l.y2);
                        }
                }
                q.x += rozmer.x + 10.0;
                nejvyssi = std::max(nejvyssi, rez.GetVyskaFormatu());
            }
            if (!kryje)
                break;
            p.y = nad + 10.0;
        }
        for (auto& [trasa, bod] : umisteni) {
            CVyxRez& rez = trasa->GetRez();
            if (rez.m_ZakladniBod != bod || rez.m_BodUmisteni != bod || !rez.m_bUmisteniZname)
                trasa->SetModified(ZMENA_HODNOTY);
            rez.m_ZakladniBod = bod;
            rez.m_BodUmisteni = bod;
            rez.m_bUmisteniZname = 1;
        }
        if (nejaky || vzdyNovyRadek)
            p = cad::Point2d(m_BodRezu.x, p.y + nejvyssi + 10.0);
    };
    for (auto it = m_Potomci.rbegin(); it != m_Potomci.rend(); ++it) {
        rada(it->second, ccPripojka, false);
        rada(it->second, ccTrasa, true);
    }
}

// ---------------------------------------------------------------------------------------
// Default material of a network kind

CVyxMaterial* CVyxCut::DefaultMaterial(int32_t druh, int32_t podtyp)
{
    const int32_t c = DruhProVychoziHodnoty(druh, podtyp);
    const std::wstring* nazev = GetVychoziMaterialSite(c);
    if (!nazev || nazev->empty())
        return nullptr;
    GetVychoziProfilSite(c);
    const std::wstring jmeno = *nazev;
    if (CVyxMaterial* m = m_Materialy.NajdiMaterial(jmeno))
        return m;
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    bool vybrat = true;   // warning 14 switched off goes straight to the chooser
    if (!nastaveni || !nastaveni->JeOdpoved(14)) {
        const std::wstring obsah = L"V databázi materiálů nebyl nalezen předdefinovaný defaultní materiál - " + jmeno +
                                   L"\npro síť " + DejDruhSite(c).nazev + L"\nNE - materiál bude přidán";
        const uint32_t odpoved = ZpravaTaskDialog(nullptr, L"Nenalezen defaultní materiál pro síť, vybrat jiný?",
                                                  obsah.c_str(), 0x2 | 0x4, true, IKONA_VAROVANI, nullptr,
                                                  L"VyxCut pro BricsCad", L"Již více nezobrazovat");
        if ((odpoved & 0x80) && nastaveni)
            nastaveni->ZapamatujOdpoved(14, int32_t(odpoved));
        vybrat = (odpoved & 0x2) != 0;
    }
    if (vybrat) {
        // Sewers choose among sewer materials; the kinds 0x40, 0x80 and 0x200 among all.
        uint32_t maskaSiti = uint32_t(c) >> 1;
        if (JeKanalizace(c))
            maskaSiti = 1;
        else if (c == 0x40 || c == 0x80 || c == 0x200)
            maskaSiti = 31;
        CVyxMaterial* vybrany = nullptr;
        if (HlavniDialog().VyberMaterial(m_Materialy, 3, maskaSiti, vybrany) && vybrany) {
            // Every kind that defaulted to the missing material takes the chosen one.
            for (int32_t bit = 0; bit < 10; ++bit) {
                const std::wstring* n = GetVychoziMaterialSite(int32_t(1) << bit);
                if (n && *n == jmeno)
                    NastavVychoziMaterialSite(int32_t(1) << bit, vybrany->GetName());
            }
            return vybrany;
        }
        // A cancelled chooser adds the missing material as "Ne" does, unless its editor
        // added that name meanwhile.
        if (CVyxMaterial* m = m_Materialy.NajdiMaterial(jmeno))
            return m;
    }
    CVyxMaterial* novy = nullptr;
    if (!m_Materialy.PridejMaterial(jmeno, novy) || !novy)
        VYX_THROW("Neznámá chyba při vkládání nového materiálu");
    return novy;   // added with the usage mask 3 and the network-kind mask 31

}

// ---------------------------------------------------------------------------------------
// Operations handed to every network

void CVyxCut::RegenerujNiveletyPripojek(bool interpolovat, bool)
{
    for (auto& [nazev, sit] : m_Potomci)
        sit->RegenerujNiveletyPripojek(interpolovat, false);
}

void CVyxCut::NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny)
{
    for (auto& [nazev, sit] : m_Potomci)
        sit->NastavHodnotyRezu(rez, skupiny);
}
