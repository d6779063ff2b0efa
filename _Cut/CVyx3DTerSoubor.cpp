// The records of the 3D-terrain file and the project's terrain list: saving it through a
// temporary file renamed over the old one (a failed save leaves the old file whole; a
// symbolic link stays and the file it names changes), and
// loading it into a list of its own that replaces the project's only when the whole file
// was read (a failed load leaves the terrains in memory as they were).
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyx3DTerIndex.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/FileDialogs.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Archive.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kVyssiVerzeTerenu = "Nelze načíst, soubor terénů byl uložen vyšší verzí programu, aktualizujte program";
const char* const kVyssiVerze = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";

void nelzeOtevritProZapis(const fs::path& soubor, const std::string& duvod)
{
    Ter3D::NelzeZapsatSoubor3dTerenu(soubor, duvod);
}

std::string duvodTerenu(int chyba)
{
    return os::failureReason(std::error_code(chyba, std::generic_category()));
}

void chybaSouboruTerenu(const std::wstring& text)
{
    ui::messageBox(nullptr, text, L"Neočekávaná výjimka", ui::Buttons::Ok, ui::Icon::Error);
}

void ukazChybuZapisuTerenu(const fs::path& soubor)
{
    Ter3D::UkazChybuZapisuTerenu(soubor);
}

// What a failed load of `soubor` shows. Whatever the file's bytes make the reader meet (an
// early end, a value no save writes, a sum that fails) is the file's damage, naming the
// file; a record version above the reader's comes here only from a file whose sum holds,
// a later program's. A read error of the disk says why; memory running out is what it is.
void ukazChybuCteniTerenu(const fs::path& soubor)
{
    try {
        throw;
    } catch (const CVyxException& e) {
        const std::string zprava = e.Zprava();
        if (zprava == kVyssiVerzeTerenu || zprava == kVyssiVerze)
            UkazVyjimku(e);
        else
            ui::messageBox(nullptr,
                           L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " +
                               os::wideFromPath(soubor),
                           L"Nedefinovaná výjimka", ui::Buttons::Ok, ui::Icon::Error);
    } catch (const os::FileError& e) {
        chybaSouboruTerenu(L"Nelze číst ze souboru " + os::wideFromPath(soubor) + L"\nDůvod: " +
                     os::fromUtf8(os::failureReason(e.code())));
    } catch (const std::bad_alloc&) {
        chybaSouboruTerenu(L"Nelze otevřít soubor");
    } catch (...) {
        ui::messageBox(nullptr,
                       L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(soubor),
                       L"Nedefinovaná výjimka", ui::Buttons::Ok, ui::Icon::Error);
    }
}

} // namespace

namespace Ter3D {

void NelzeZapsatSoubor3dTerenu(const fs::path& soubor, const std::string& duvod)
{
    const std::wstring bezPripony = os::wideFromPath(fs::path(soubor).replace_extension());
    std::wstring text =
        L"Soubor 3d terénů je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " + bezPripony + L".vxt";
    if (!duvod.empty())
        text += L"\nDůvod: " + os::fromUtf8(duvod);
    ZpravaTaskDialog(nullptr, L"Nelze otevřít soubor 3d terénů pro zápis", text.c_str(), 0x1, false, IKONA_VAROVANI);
}

void UkazChybuZapisuTerenu(const fs::path& soubor)
{
    try {
        throw;
    } catch (const os::FileError& e) {
        chybaSouboruTerenu(L"Nelze zapsat soubor " + os::wideFromPath(soubor) + L"\nDůvod: " +
                     os::fromUtf8(os::failureReason(e.code())));
    } catch (const os::ArchiveError&) {
        chybaSouboruTerenu(L"Nelze otevřít soubor");
    } catch (const std::bad_alloc&) {
        chybaSouboruTerenu(L"Nelze otevřít soubor");
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
}

// ---------------------------------------------------------------------------------------
// Records

void VyxFace::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(1);
        for (const cad::Point3d& v : m_Vrcholy) {
            ar.writeDouble(v.x);
            ar.writeDouble(v.y);
            ar.writeDouble(v.z);
        }
        return;
    }
    if (JeVyssiVerze(ar.readByte(), 1))
        VYX_THROW(kVyssiVerze);
    for (cad::Point3d& v : m_Vrcholy) {
        v.x = ar.readDouble();
        v.y = ar.readDouble();
        v.z = ar.readDouble();
        // No number, or so far out that the plan grid cannot place it and the point tests
        // overflow: only a damaged file holds such a vertex.
        for (const double c : {v.x, v.y, v.z})
            if (!(std::fabs(c) <= MrizkaTerenu::MaxSouradnice))
                throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "a triangle vertex out of range");
    }
}

void Base3dTer::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(2);
        ar.writeString(m_strNazev);
        ar.writeByte(static_cast<uint8_t>(m_iVrstva));
        ar.writeDouble(m_dParametr2);
        ar.writeDouble(m_dParametr1);
        return;
    }
    const uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, 2))
        VYX_THROW(kVyssiVerzeTerenu);
    m_strNazev = ar.readString();
    m_iVrstva = ar.readByte();
    // Four layers are all a terrain can feed: a terrain of another one would be listed
    // without its layer and give no heights to any, so only a damaged file holds one.
    if (m_iVrstva >= POCET_VRSTEV)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "a terrain layer beyond the four");
    if (verze >= 2) {
        m_dParametr2 = ar.readDouble();
        m_dParametr1 = ar.readDouble();
    }
}

void Teren3d::Serialize(os::Archive& ar)
{
    Base3dTer::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(1);
        ar.writeCount(m_Trojuhelniky.size());
        for (VyxFace* f : m_Trojuhelniky)
            f->Serialize(ar);
        return;
    }
    if (JeVyssiVerze(ar.readByte(), 1))
        VYX_THROW(kVyssiVerze);
    const uint64_t pocet = ar.readCount();
    // The count is not trusted for memory: a damaged one ends at the end of the file.
    for (uint64_t i = 0; i < pocet; ++i) {
        VyxFace* f = &m_Vlastni.emplace_back(cad::Point3d(), cad::Point3d(), cad::Point3d(), false);
        m_Trojuhelniky.push_back(f);
        f->Serialize(ar);
    }
    ZmenaTrojuhelniku();
}

void TerenZVrstevnic::Serialize(os::Archive& ar)
{
    Base3dTer::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(1);
        return;
    }
    if (JeVyssiVerze(ar.readByte(), 1))
        VYX_THROW(kVyssiVerze);
}

void SerializujBodyVrstevnice(os::Archive& ar, Vrstevnice& vrstevnice)
{
    if (ar.isStoring()) {
        ar.writeByte(1);
        ar.writeCount(vrstevnice.body.size());
        for (const cad::Point2d& p : vrstevnice.body) {
            ar.writeDouble(p.x);
            ar.writeDouble(p.y);
        }
        return;
    }
    if (JeVyssiVerze(ar.readByte(), 1))
        VYX_THROW(kVyssiVerzeTerenu);
    const uint64_t pocet = ar.readCount();
    vrstevnice.body.clear();
    for (uint64_t i = 0; i < pocet; ++i) {
        const double x = ar.readDouble();
        const double y = ar.readDouble();
        vrstevnice.body.emplace_back(x, y);
    }
}

// ---------------------------------------------------------------------------------------
// The list

bool Tereny3d::PorovnaniNazvu::operator()(const std::wstring& a, const std::wstring& b) const
{
    return PorovnejNazvy(a, b) < 0;
}

Tereny3d::~Tereny3d()
{
    m_Tereny.clear();
}

void Tereny3d::Vymaz()
{
    m_Tereny.clear();
    m_bZmeneno = 0;
    m_bNacteno = 0;
    m_Cteny.clear();
}

bool Tereny3d::Vloz(std::unique_ptr<Base3dTer>& teren)
{
    if (!teren || m_Tereny.count(teren->GetNazev()))
        return false;
    teren->SetVlastnik(this);
    const std::wstring nazev = teren->GetNazev();
    m_Tereny.emplace(nazev, std::move(teren));
    return true;
}

Base3dTer* Tereny3d::Najdi(const std::wstring& nazev) const
{
    const auto it = m_Tereny.find(nazev);
    return it == m_Tereny.end() ? nullptr : it->second.get();
}

void Tereny3d::PrekliceNazev(const std::wstring& stary, Base3dTer* teren)
{
    auto uzel = m_Tereny.extract(stary);
    if (uzel.empty())
        VYX_THROW("Nesoulad v datech 3dTerénů");
    uzel.key() = teren->GetNazev();
    auto vysledek = m_Tereny.insert(std::move(uzel));
    if (!vysledek.inserted) {
        // The terrain stays in the list under its old name.
        vysledek.node.key() = stary;
        vysledek.node.mapped()->m_strNazev = stary;
        m_Tereny.insert(std::move(vysledek.node));
        VYX_THROW("Nesoulad v datech 3dTerénů, nelze vložit terén, možná duplicitní název");
    }
}

std::unique_ptr<Base3dTer> Tereny3d::Vyjmi(const std::wstring& nazev)
{
    auto uzel = m_Tereny.extract(nazev);
    if (uzel.empty())
        return nullptr;
    return std::move(uzel.mapped());
}

uint8_t Tereny3d::GetObsazeno(int vrstva) const
{
    return vrstva >= 0 && vrstva < POCET_VRSTEV ? m_Obsazeno[vrstva] : 0;
}

void Tereny3d::SetObsazeno(int vrstva, bool obsazeno)
{
    if (vrstva >= 0 && vrstva < POCET_VRSTEV)
        m_Obsazeno[vrstva] = obsazeno ? 1 : 0;
}

double Tereny3d::VyskaVrstvy(int vrstva, const cad::Point2d& bod) const
{
    if (GetObsazeno(vrstva))
        return BEZ_VYSKY;
    for (const auto& [nazev, teren] : m_Tereny) {
        if (teren->GetVrstva() != vrstva)
            continue;
        const double h = teren->VyskaVBode(bod);
        if (h != BEZ_VYSKY)
            return h;
    }
    return BEZ_VYSKY;
}

void Tereny3d::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeCount(m_Tereny.size());
        for (const auto& [nazev, teren] : m_Tereny) {
            ar.writeByte(static_cast<uint8_t>(teren->GetDruh()));
            teren->Serialize(ar);
        }
        ZapisSoucet(ar);
        return;
    }
    // A file whose sum fails is damaged before anything of it is read; a record version above
    // the reader's is a later program's only in a file whose sum holds (the files before the
    // sum never held one), in any other it is damage.
    const SoucetSouboru soucet = OverSoucet(ar);
    if (soucet == SoucetSouboru::Neplati)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "the checksum does not hold");
    try {
        nactiSeznam(ar, soucet == SoucetSouboru::Plati);
    } catch (const CVyxException& e) {
        if (soucet != SoucetSouboru::Plati && (e.Zprava() == kVyssiVerzeTerenu || e.Zprava() == kVyssiVerze))
            throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "a version above the reader's without a sum");
        throw;
    }
}

void Tereny3d::nactiSeznam(os::Archive& ar, bool sePlatnymSouctem)
{
    const uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, VERZE))
        VYX_THROW(kVyssiVerzeTerenu);
    if (verze >= VERZE_SE_SOUCTEM && !sePlatnymSouctem)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "no checksum at the end");
    const uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        std::unique_ptr<Base3dTer> teren = VytvorTeren(ar.readByte(), this, L"");
        teren->Serialize(ar);
        if (!Vloz(teren))
            ui::messageBox(nullptr, L"Nelze načíst 3D terén - identické terény, proveďte regeneraci dat",
                           TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
    }
    if (verze >= VERZE_SE_SOUCTEM)
        PrectiSoucet(ar);
    // The list is the whole file: bytes after its last terrain (the zeros a crash leaves on
    // some file systems read as an empty list) mean a damaged file.
    OverKonecSouboru(ar);
}

fs::path Tereny3d::DejSoubor(bool zalozitSlozku) const
{
    const CVyxCut* projekt = m_pProjekt ? m_pProjekt : g_pProject;
    if (!projekt)
        VYX_THROW("Nelze otevřít soubor 3d terénů - není projekt");
    std::wstring zaklad;
    DejDatovyAdresar(*projekt, zaklad, false, zalozitSlozku);
    return os::pathFromWide(zaklad + L".vxt");
}

bool Tereny3d::MaSoubor() const
{
    try {
        return os::pathKind(DejSoubor(false)) != os::PathKind::NotFound;
    } catch (const std::exception&) {
        return false;
    }
}

void Tereny3d::UlozSoubor(bool tichy)
{
    // The user deleted the last terrain: the file gets the empty list. Left as it was, it
    // brought the deleted terrains back at the next open.
    if (m_Tereny.empty() && !(m_bZmeneno && MaSoubor())) {
        // No terrain and no file: that is what the disk holds, nothing is left to save. The
        // mark kept would leave the project unsaved after every save.
        if (m_bZmeneno) {
            m_bZmeneno = 0;
            if (m_pProjekt)
                m_pProjekt->ClearModified(ZMENA_3D_TERENU);
        }
        if (!tichy)
            ui::messageBox(nullptr, L"Není co ukládat, není vytvořen žádný 3d terén", TITULEK_VYXCUT, ui::Buttons::Ok,
                           ui::Icon::Warning);
        return;
    }
    fs::path soubor;
    try {
        soubor = DejSoubor(true);
        // A terrain file that is a symbolic link is saved through it: the file it names
        // changes and the link stays.
        const fs::path cil = os::linkTarget(soubor);
        if (const std::string proc = os::whyNotReplaceable(cil, "soubor 3d terénů"); !proc.empty()) {
            nelzeOtevritProZapis(soubor, proc);
            return;
        }
        // The save's own temporary file: another process of the same number (another
        // container on a shared folder) may be saving the same terrains at this moment.
        os::removeAbandonedSaves(cil);
        os::SaveTemporary docasny(cil, os::temporaryModeFor(cil));
        if (!docasny.made()) {
            nelzeOtevritProZapis(soubor, os::folderFailureReason(docasny.error(), cil.parent_path()));
            return;
        }
        os::takePermissionsOf(cil, docasny.path());
        {
            os::Archive ar(docasny.path(), docasny.descriptor());
            Serialize(ar);
            ar.close();
        }
        os::syncFile(docasny.path());
        if (const int chyba = os::nameOperations().rename(docasny.path(), cil)) {
            nelzeOtevritProZapis(soubor, duvodTerenu(chyba));
            return;
        }
        docasny.placed();
        os::syncFolder(cil.parent_path());
    } catch (...) {
        ukazChybuZapisuTerenu(soubor);
        return;
    }
    m_bZmeneno = 0;
    if (m_pProjekt)
        m_pProjekt->ClearModified(ZMENA_3D_TERENU);
}

bool Tereny3d::NactiSoubor(bool zProjektu)
{
    fs::path soubor;
    try {
        if (zProjektu) {
            soubor = DejSoubor(false);
            if (os::pathKind(soubor) == os::PathKind::NotFound)
                return false;
        } else {
            std::wstring adresar, vybrany;
            // The data folder is only where the dialog starts.
            if (const CVyxCut* projekt = m_pProjekt ? m_pProjekt : g_pProject)
                adresar = SlozkaDialogu(*projekt, false);
            if (!BrowseFileToOpen(vybrany, 2, adresar.empty() ? nullptr : adresar.c_str()))
                return false;
            soubor = os::pathFromWide(vybrany);
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    }
    if (!NactiZeSouboru(soubor))
        return false;
    // Terrains read from another file are not what the project's file holds: they are a
    // change to save, or quitting would keep the old file and the next open bring it back.
    if (!zProjektu && !JeSouborProjektu(soubor)) {
        m_bZmeneno = 1;
        if (m_pProjekt)
            m_pProjekt->SetModified(ZMENA_3D_TERENU);
    }
    return true;
}

bool Tereny3d::JeSouborProjektu(const fs::path& soubor) const
{
    try {
        std::error_code ec;
        const bool stejny = fs::equivalent(soubor, DejSoubor(false), ec);
        return stejny && !ec;
    } catch (const std::exception&) {
        return false;
    }
}

bool Tereny3d::NactiZeSouboru(const fs::path& soubor)
{
    std::unique_ptr<os::Archive> ar;
    try {
        if (os::isFolder(soubor))
            throw os::FileError(std::make_error_code(std::errc::is_a_directory), soubor, "open");
        ar = std::make_unique<os::Archive>(soubor, os::Archive::Mode::Load);
    } catch (const std::exception&) {
        const std::wstring text = L"Soubor:" + os::wideFromPath(soubor);
        ZpravaTaskDialog(nullptr, L"Nelze otevřít soubor 3d terénů pro čtení", text.c_str(), 0x1, false,
                         IKONA_VAROVANI);
        return false;
    }
    Tereny3d nove(m_pProjekt);
    try {
        nove.Serialize(*ar);
        ar->close();
    } catch (...) {
        ukazChybuCteniTerenu(soubor);
        return false;
    }
    Vymaz();
    m_Tereny.swap(nove.m_Tereny);
    for (auto& [nazev, teren] : m_Tereny)
        teren->SetVlastnik(this);
    m_bZmeneno = 0;
    m_bNacteno = 1;
    m_Cteny = soubor;
    return true;
}

void Tereny3d::OverSouborProjektu()
{
    if (!m_bNacteno || m_Cteny.empty() || m_bZmeneno || JeSouborProjektu(m_Cteny))
        return;
    m_bZmeneno = 1;
    if (m_pProjekt)
        m_pProjekt->SetModified(ZMENA_3D_TERENU);
}

} // namespace Ter3D

bool ExistujeSoubor3dTerenu(const CVyxCut& projekt)
{
    std::wstring zaklad;
    DejDatovyAdresar(projekt, zaklad, false, false);
    return os::pathKind(os::pathFromWide(zaklad + L".vxt")) != os::PathKind::NotFound;
}

bool ExistujeSoubor3dTerenu()
{
    return g_pProject && ExistujeSoubor3dTerenu(*g_pProject);
}
