#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/_Vuvuvadaz/KatalogKonstanty.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Archive.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <bit>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void zapomenOdpoved(int32_t zprava)
{
    if (CVyxBaseNastav* n = CVyxBaseNastav::Instance())
        n->ZapomenOdpoved(zprava);
}

std::filesystem::path souborVeSlozce(int druh, const wchar_t* nazev)
{
    return os::joinPath(os::pathFromWide(DejCestuZRegistru(REG_KLIC_PILVERANDO, druh)) / "Vuvuvadaz", nazev);
}

void nelzeOtevrit(const std::filesystem::path& soubor, const std::wstring& text)
{
    ZpravaKatalogu z;
    z.instrukce = L"Nelze otevřít soubor:\n" + os::wideFromPath(soubor);
    z.text = text;
    z.tlacitka = TL_OK;
    z.ikona = KAT_IKONA_CHYBA;
    ZobrazZpravuKatalogu(z);
}

// A free name beside the file for a copy of a damaged catalogue.
std::filesystem::path nazevZalohy(const std::filesystem::path& soubor)
{
    for (int i = 1;; ++i) {
        std::filesystem::path kandidat = soubor;
        kandidat += i == 1 ? std::string(".poskozeny") : ".poskozeny" + std::to_string(i);
        std::error_code ec;
        if (!std::filesystem::exists(kandidat, ec) || i >= 1000)
            return kandidat;
    }
}

} // namespace

bool PorovnaniNazvuMaterialu::operator()(std::wstring_view a, std::wstring_view b) const
{
    // UTF-16 order differs from code-point order only where a surrogate pair meets a unit
    // from U+E000 to U+FFFF; compare the first units in that case. Names of a catalogue often
    // share their beginnings: the equal part is passed first.
    const std::size_t n = std::min(a.size(), b.size());
    const wchar_t* pa = a.data();
    const wchar_t* pb = b.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4) {
        // Four characters at a time.
        for (; i + 4 <= n; i += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i));
            const unsigned rozdil = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(x, y))) & 0xFFFFu;
            if (rozdil != 0) {
                i += static_cast<std::size_t>(std::countr_zero(rozdil)) / 4;
                break;
            }
        }
    }
#endif
    while (i < n && pa[i] == pb[i])
        ++i;
    if (i == n)
        return a.size() < b.size();
    auto jednotka = [](wchar_t c) -> uint32_t {
        uint32_t v = static_cast<uint32_t>(c);
        return v > 0xFFFF ? 0xD800 + ((v - 0x10000) >> 10) : v;
    };
    const uint32_t ua = jednotka(pa[i]), ub = jednotka(pb[i]);
    if (ua != ub)
        return ua < ub;
    return static_cast<uint32_t>(pa[i]) < static_cast<uint32_t>(pb[i]);
}

CVyxSezMaterialu::~CVyxSezMaterialu()
{
    for (auto& [nazev, material] : m_Materialy)
        delete material;
}

CVyxSezMaterialu& CVyxSezMaterialu::operator=(const CVyxSezMaterialu& other)
{
    if (this == &other)
        return *this;
    VymazVuvuvadaz(true);
    for (const auto& [nazev, material] : other.m_Materialy) {
        auto* kopie = new CVyxMaterial(this, *material);
        m_Materialy.emplace(kopie->GetName(), kopie);
    }
    m_bUlozeno = other.m_bUlozeno;
    m_pVideny = other.m_pVideny;
    return *this;
}

bool CVyxSezMaterialu::PridejMaterial(const std::wstring& nazev, CVyxMaterial*& material)
{
    material = nullptr;
    auto novy = std::make_unique<CVyxMaterial>(this, nazev, FILTR_VSE, POPIS_D_X_T);
    if (!m_Materialy.emplace(novy->GetName(), novy.get()).second)
        return false;
    material = novy.release();
    NastavUlozeno(false);
    return true;
}

bool CVyxSezMaterialu::VytvorMaterial(const std::wstring& nazev, uint64_t filtr, int32_t typPopisu, CVyxMaterial** material)
{
    if (material)
        *material = nullptr;
    if (ExistujeMaterial(nazev))
        return false;
    auto novy = std::make_unique<CVyxMaterial>(this, nazev, filtr, typPopisu);
    if (!m_Materialy.emplace(novy->GetName(), novy.get()).second)
        VYX_THROW("Nelze vložit nový materiál");
    if (material)
        *material = novy.get();
    novy.release();
    NastavUlozeno(false);
    return true;
}

bool CVyxSezMaterialu::PrejmenujMaterial(const std::wstring& novyNazev, CVyxMaterial* material)
{
    if (!material)
        return false;
    auto it = m_Materialy.find(novyNazev);
    if (it != m_Materialy.end())
        return it->second == material;   // its own name
    auto stary = m_Materialy.find(material->m_sNazev);
    if (stary == m_Materialy.end() || stary->second != material)
        return false;
    // The key views the name: the entry is out of the map while the name changes.
    auto uzel = m_Materialy.extract(stary);
    material->nastavNazev(novyNazev);
    uzel.key() = material->GetName();
    m_Materialy.insert(std::move(uzel));
    NastavUlozeno(false);
    return true;
}

bool CVyxSezMaterialu::VymazMaterial(std::wstring_view nazev)
{
    auto it = m_Materialy.find(nazev);
    if (it == m_Materialy.end() || it->second->MaUzivatele())
        return false;
    CVyxMaterial* material = it->second;
    m_Materialy.erase(it);
    delete material;
    NastavUlozeno(false);
    return true;
}

void CVyxSezMaterialu::VymazVuvuvadaz(bool jenNepouzite)
{
    for (auto& [nazev, material] : m_Materialy) {
        if (!jenNepouzite || !material->MaUzivatele())
            delete material;
        else
            material->m_pSeznam = nullptr;   // lives on for its users, outside any catalogue
    }
    m_Materialy.clear();
    NastavUlozeno(true);
}

void CVyxSezMaterialu::ObnovOdkazy()
{
    for (auto& [nazev, material] : m_Materialy) {
        material->PresmerujOdkazy();
        for (auto& [dn, profil] : material->m_Profily)
            profil->PresmerujOdkazy();
    }
}

void CVyxSezMaterialu::VymazOdkazy()
{
    for (auto& [nazev, material] : m_Materialy)
        material->VymazOdkazy();
}

void CVyxSezMaterialu::ResetujId()
{
    for (auto& [nazev, material] : m_Materialy)
        material->m_iId = -2;
}

int32_t CVyxSezMaterialu::DejId(const CVyxMaterial* material) const
{
    if (!material)
        return -1;
    auto it = m_Materialy.find(material->GetName());
    return it == m_Materialy.end() ? -1 : it->second->m_iId;
}

CVyxMaterial* CVyxSezMaterialu::NajdiPodleId(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const auto& [nazev, material] : m_Materialy)
        if (material->m_iId == id)
            return material;
    return nullptr;
}

bool CVyxSezMaterialu::NajdiMaterial(std::wstring_view nazev, CVyxMaterial*& material) const
{
    material = NajdiMaterial(nazev);
    return material != nullptr;
}

CVyxMaterial* CVyxSezMaterialu::NajdiMaterial(std::wstring_view nazev) const
{
    auto it = m_Materialy.find(nazev);
    return it == m_Materialy.end() ? nullptr : it->second;
}

bool CVyxSezMaterialu::ExistujeMaterial(std::wstring_view nazev) const
{
    return m_Materialy.count(nazev) != 0;
}

bool CVyxSezMaterialu::VlozMaterial(CVyxMaterial* material)
{
    if (!material || !m_Materialy.emplace(material->GetName(), material).second)
        return false;
    material->m_pSeznam = this;
    NastavUlozeno(false);
    return true;
}

// ---------------------------------------------------------------------------------------
// The list record

CVyxMaterial* CVyxSezMaterialu::vlozNebo(CVyxMaterial* prichozi, bool jenPouzite, bool& zmeneno)
{
    std::unique_ptr<CVyxMaterial> novy(prichozi);
    // A list comes in the order of the map: a name after the last one goes in at the end
    // without a search.
    auto misto = m_Materialy.end();
    if (!m_Materialy.empty() && !PorovnaniNazvuMaterialu()(std::prev(misto)->first, novy->GetName()))
        misto = m_Materialy.lower_bound(novy->GetName());
    if (misto == m_Materialy.end() || PorovnaniNazvuMaterialu()(novy->GetName(), misto->first)) {
        novy->m_pSeznam = this;
        m_Materialy.emplace_hint(misto, novy->GetName(), novy.get());
        zmeneno = true;
        return novy.release();
    }
    CVyxMaterial* nas = misto->second;
    if (!jenPouzite) {
        if (!nas->JeShodny(*novy)) {
            nas->SlucProfily(*novy, false);
            zmeneno = true;
        }
        return nas;
    }
    uint32_t odpoved = 0;
    if (nas->PorovnejSProjektem(*novy, odpoved))
        return nas;
    if (odpoved & TL_ANO) {
        nas->SlucProfily(*novy, true);
        nas->prevezmiPopisAMasky(*novy);
    } else {
        nas->SlucProfily(*novy, false);
    }
    zmeneno = true;
    return nas;
}

namespace {

// The merge copies and relabels profiles, and a profile that cannot be labelled in the
// material it joins throws there (its label does not fit). Which profiles join which
// label settings depends on the answers to the merge's questions, so every profile of a
// name is tried under every label setting that the material of that name can end up
// with: the catalogue's own, and in a project's list each incoming one (a "yes" takes
// it). Such a list fails before anything changes. Nothing is copied: each profile's labels
// are checked under each of those settings. A material alone under its name was checked
// under its own settings when it was read.
void overSkupinu(const std::vector<const CVyxMaterial*>& skupina, bool jenPouzite)
{
    if (skupina.size() < 2)
        return;
    const std::size_t nastaveni = jenPouzite ? skupina.size() : 1;
    for (std::size_t i = 0; i < nastaveni; ++i)
        for (const CVyxMaterial* m : skupina)
            skupina[i]->OverSlouceni(*m);
}

void zkusSloucit(const CVyxSezMaterialu::MapaMaterialu& nase,
                 const std::vector<std::unique_ptr<CVyxMaterial>>& prichozi, bool vzestupne, bool jenPouzite)
{
    // A list as it is written, its names in order and each once, meets only the catalogue's
    // materials of its names.
    if (vzestupne) {
        if (nase.empty())
            return;
        std::vector<const CVyxMaterial*> skupina;
        for (const auto& m : prichozi) {
            auto n = nase.find(m->GetName());
            if (n == nase.end())
                continue;
            skupina.assign({n->second, m.get()});
            overSkupinu(skupina, jenPouzite);
        }
        return;
    }
    std::map<std::wstring_view, std::vector<const CVyxMaterial*>, PorovnaniNazvuMaterialu> skupiny;
    for (const auto& m : prichozi) {
        auto [it, novy] = skupiny.try_emplace(m->GetName());
        if (novy)
            if (auto n = nase.find(m->GetName()); n != nase.end())
                it->second.push_back(n->second);
        it->second.push_back(m.get());
    }
    for (const auto& [nazev, skupina] : skupiny)
        overSkupinu(skupina, jenPouzite);
}

} // namespace

void CVyxSezMaterialu::Serialize(os::Archive& ar, bool jenPouzite)
{
    if (ar.isStoring()) {
        ar << VERZE;
        int32_t id = 0;
        for (auto& [nazev, material] : m_Materialy) {
            if (jenPouzite && !material->JePouzivan())
                continue;
            if (jenPouzite)
                material->m_iId = id++;
            material->Serialize(ar, jenPouzite);
        }
        ar << KONEC_SEZNAMU;
        return;
    }

    SlucSeznam(NactiSeznam(ar, jenPouzite), jenPouzite);
}

CVyxSezMaterialu::NacteneMaterialy CVyxSezMaterialu::NactiSeznam(os::Archive& ar, bool jenPouzite)
{
    zapomenOdpoved(ZPRAVA_CHYBNA_HODNOTA);
    const uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, VERZE))
        VYX_THROW(VYSSI_VERZE);
    const uint64_t pocet = verze <= 1 ? ar.readCount() : 0;

    // The whole list is read before anything is merged, so a damaged list changes nothing.
    // The end marker ends a counted list too, before its count is reached. Every record
    // takes at least one byte, so a damaged count ends at the end of the file.
    // Whether the names come in order is seen as they are read, while each is at hand.
    NacteneMaterialy nactene;
    std::vector<std::unique_ptr<CVyxMaterial>>& prichozi = nactene.materialy;
    for (uint64_t i = 0; verze >= 2 || i < pocet; ++i) {
        auto material = std::make_unique<CVyxMaterial>(nullptr);
        material->Serialize(ar, jenPouzite);
        if (material->GetId() == -1)
            break;
        if (nactene.vPoradi && !prichozi.empty() &&
            !PorovnaniNazvuMaterialu()(prichozi.back()->GetName(), material->GetName()))
            nactene.vPoradi = false;
        prichozi.push_back(std::move(material));
    }
    if (verze <= 2)
        for (int i = 0; i < 3; ++i)
            ar.readDword();
    // A catalogue file is this one record; a project's list is followed by the project.
    if (!jenPouzite)
        OverKonecSouboru(ar);
    return nactene;
}

void CVyxSezMaterialu::SlucSeznam(NacteneMaterialy nactene, bool jenPouzite)
{
    zapomenOdpoved(ZPRAVA_PREPSAT_MATERIAL);
    m_bZmenenoProjektem = false;
    ResetujId();
    std::vector<std::unique_ptr<CVyxMaterial>>& prichozi = nactene.materialy;
    const bool vPoradi = nactene.vPoradi;
    zkusSloucit(m_Materialy, prichozi, vPoradi, jenPouzite);
    bool zmeneno = false;
    if (vPoradi && m_Materialy.empty()) {
        // Into an empty catalogue, a list in order goes in at the end, each material new.
        for (std::size_t i = 0; i < prichozi.size(); ++i) {
            CVyxMaterial* novy = prichozi[i].release();
            m_Materialy.emplace_hint(m_Materialy.end(), novy->GetName(), novy);
            novy->m_pSeznam = this;
            novy->m_iId = static_cast<int32_t>(i);
            zmeneno = true;
        }
    } else {
        for (std::size_t i = 0; i < prichozi.size(); ++i)
            vlozNebo(prichozi[i].release(), jenPouzite, zmeneno)->m_iId = static_cast<int32_t>(i);
    }
    NastavUlozeno(true);
    zapomenOdpoved(ZPRAVA_PREPSAT_MATERIAL);
    // The rest of the project may still be refused: the user file waits for it.
    m_bZmenenoProjektem = jenPouzite && zmeneno;
}

bool CVyxSezMaterialu::UlozZmenyZProjektu()
{
    if (!m_bZmenenoProjektem)
        return true;
    m_bZmenenoProjektem = false;
    return UlozKatalog();
}

// ---------------------------------------------------------------------------------------
// Files

std::filesystem::path CVyxSezMaterialu::DejSouborStandardni()
{
    return souborVeSlozce(CESTA_COMMON_INSTALL, SOUBOR_STANDARDNI);
}

std::filesystem::path CVyxSezMaterialu::DejSouborUzivatelsky()
{
    return souborVeSlozce(CESTA_COMMON_DATA, SOUBOR_UZIVATELSKY);
}

std::filesystem::path CVyxSezMaterialu::DejSouborUzivatelskyStarsi()
{
    return souborVeSlozce(CESTA_COMMON_DATA, SOUBOR_UZIVATELSKY_STARSI);
}

struct CVyxSezMaterialu::VidenySoubor {
    std::filesystem::path soubor;
    os::FileVersion verze;
    // The names it held, each with a bit per DN index of its profiles.
    std::map<std::wstring, uint32_t, std::less<>> obsah;

    template <class Materialy>
    void pridej(const Materialy& materialy)
    {
        for (const auto& m : materialy) {
            uint32_t dn = 0;
            for (const auto& [i, profil] : m->GetProfily())
                dn |= 1u << i;
            obsah[m->GetName()] |= dn;
        }
    }
};

void CVyxSezMaterialu::CtiSoubor(const std::filesystem::path& soubor)
{
    os::Archive ar(soubor, os::Archive::Mode::Load);
    Serialize(ar, false);
    ar.close();
}

void CVyxSezMaterialu::ZapisSoubor(const std::filesystem::path& soubor)
{
    os::removeAbandonedSaves(soubor);
    os::SaveTemporary docasny(soubor, os::temporaryModeFor(soubor));
    if (!docasny.made())
        throw os::FileError(std::error_code(docasny.error(), std::generic_category()), soubor, "open");
    zapisPres(docasny, soubor);
}

void CVyxSezMaterialu::zapisPres(os::SaveTemporary& docasny, const std::filesystem::path& soubor)
{
    os::takePermissionsOf(soubor, docasny.path());
    {
        os::Archive ar(docasny.path(), docasny.descriptor());
        Serialize(ar, false);
        ar.close();
    }
    os::syncFile(docasny.path());
    std::error_code ec;
    std::filesystem::rename(docasny.path(), soubor, ec);
    if (ec)
        throw os::FileError(ec, soubor, "rename");
    docasny.placed();
}

// Reads one file; reports a failure and answers false. The user file is noted as read.
bool CVyxSezMaterialu::nactiSoubor(const std::filesystem::path& soubor, bool uzivatelsky)
{
    const std::wstring chyba = L"Chyba při čtení ze souboru " + os::wideFromPath(soubor) + L"\nDůvod: ";
    try {
        // Taken before the read: a save of another program during it only makes the next
        // save look at the file again.
        const std::optional<os::FileVersion> verze = uzivatelsky ? os::fileVersion(soubor) : std::nullopt;
        os::Archive ar(soubor, os::Archive::Mode::Load);
        NacteneMaterialy nactene = NactiSeznam(ar, false);
        ar.close();
        std::shared_ptr<VidenySoubor> videny;
        if (verze) {
            videny = std::make_shared<VidenySoubor>();
            videny->soubor = os::linkTarget(soubor);
            videny->verze = *verze;
            std::vector<const CVyxMaterial*> materialy;
            for (const auto& m : nactene.materialy)
                materialy.push_back(m.get());
            videny->pridej(materialy);
        }
        SlucSeznam(std::move(nactene), false);
        if (videny)
            m_pVideny = std::move(videny);
        return true;
    } catch (const os::FileError& e) {
        ZobrazHlaseniKatalogu(chyba + os::fromUtf8(os::failureReason(e.code())), L"Neočekávaná výjimka",
                              KAT_IKONA_CHYBA);
    } catch (const os::ArchiveError&) {
        // Ends early, or holds what no save writes.
        ZobrazHlaseniKatalogu(chyba + L"soubor je poškozený", L"Neočekávaná výjimka", KAT_IKONA_CHYBA);
    } catch (const std::exception& e) {
        ZobrazVyjimkuKatalogu(e);
    }
    return false;
}

namespace {

bool lzeOtevrit(const std::filesystem::path& soubor)
{
    try {
        os::Archive ar(soubor, os::Archive::Mode::Load);
        return true;
    } catch (const os::FileError&) {
        return false;
    }
}

} // namespace

bool CVyxSezMaterialu::NactiKatalog(bool standardni)
{
    std::filesystem::path soubor;
    bool uzivatelsky = false;
    try {
        if (standardni) {
            soubor = DejSouborStandardni();
            if (!lzeOtevrit(soubor)) {
                nelzeOtevrit(soubor, L"\nDoporučujeme přeinstalovat program" + TitulekKatalogu());
                return false;
            }
        } else {
            soubor = DejSouborUzivatelsky();
            if (!lzeOtevrit(soubor)) {
                std::filesystem::path starsi = DejSouborUzivatelskyStarsi();
                if (!lzeOtevrit(starsi)) {
                    nelzeOtevrit(soubor, L"Bude načten standardní soubor");
                    bool nacteno = NactiKatalog(true);
                    if (nacteno)
                        UlozKatalog();
                    return nacteno;
                }
                soubor = starsi;
            } else {
                uzivatelsky = true;
            }
        }
    } catch (const std::exception& e) {
        ZobrazVyjimkuKatalogu(e);
        return false;
    }

    if (!nactiSoubor(soubor, uzivatelsky)) {
        if (!standardni)
            m_PoskozenySoubor = soubor;
        return false;
    }
    // The standard catalogue still has to become the user file.
    NastavUlozeno(!standardni);
    ResetujId();
    return true;
}

void CVyxSezMaterialu::prevezmiZmenyJinych(const std::filesystem::path& soubor)
{
    if (!m_pVideny || m_pVideny->soubor != soubor)
        return;
    const std::optional<os::FileVersion> ted = os::fileVersion(soubor);
    if (!ted || *ted == m_pVideny->verze)
        return;
    NacteneMaterialy jinych;
    try {
        os::Archive ar(soubor, os::Archive::Mode::Load);
        jinych = NactiSeznam(ar, false);
    } catch (const std::exception&) {
        // A file that cannot be read now holds nothing to take.
        return;
    }
    const VidenySoubor& videny = *m_pVideny;
    for (std::unique_ptr<CVyxMaterial>& prichozi : jinych.materialy) {
        const auto stary = videny.obsah.find(prichozi->GetName());
        CVyxMaterial* nas = NajdiMaterial(prichozi->GetName());
        if (!nas) {
            // Added by the other program; one deleted or renamed here since stays so.
            if (stary == videny.obsah.end()) {
                prichozi->m_pSeznam = this;
                CVyxMaterial* novy = prichozi.release();
                m_Materialy.emplace(novy->GetName(), novy);
                NastavUlozeno(false);
            }
            continue;
        }
        // The sizes the other program added: not in the file as seen, not here now.
        const uint32_t videneDN = stary == videny.obsah.end() ? 0 : stary->second;
        for (int32_t dn = 0; dn < POCET_DN; ++dn)
            if (((videneDN >> dn) & 1u) || nas->m_Profily.count(dn))
                prichozi->m_Profily.extract(dn);
        if (prichozi->m_Profily.empty())
            continue;
        try {
            nas->OverSlouceni(*prichozi);
            nas->SlucProfily(*prichozi, false);
        } catch (const CVyxException&) {
            // Sizes whose labels do not fit this material's settings stay out.
        }
    }
}

std::filesystem::path CVyxSezMaterialu::UschovejPoskozenySoubor()
{
    if (m_PoskozenySoubor.empty())
        return {};
    std::error_code ec;
    if (!std::filesystem::exists(m_PoskozenySoubor, ec)) {
        m_PoskozenySoubor.clear();
        return {};
    }
    const std::filesystem::path zaloha = nazevZalohy(m_PoskozenySoubor);
    std::filesystem::copy_file(m_PoskozenySoubor, zaloha, ec);
    if (ec)
        throw os::FileError(ec, m_PoskozenySoubor, "copy");
    m_PoskozenySoubor.clear();
    return zaloha;
}

bool CVyxSezMaterialu::UlozKatalog()
{
    if (m_Materialy.empty())
        return true;
    std::filesystem::path soubor;
    try {
        soubor = DejSouborUzivatelsky();
        std::error_code ec;
        const std::filesystem::path slozka = soubor.parent_path();
        if (!std::filesystem::is_directory(slozka, ec)) {
            std::filesystem::create_directory(slozka, ec);
            if (ec || !std::filesystem::is_directory(slozka, ec))
                VYX_THROW("Adresář nelze založit");
        }
        // A user file that could not be read is kept aside before it is replaced.
        if (!m_PoskozenySoubor.empty() && m_PoskozenySoubor == soubor && std::filesystem::exists(soubor, ec)) {
            std::filesystem::copy_file(soubor, nazevZalohy(soubor), ec);
            if (ec)
                throw os::FileError(ec, soubor, "copy");
        }
        m_PoskozenySoubor.clear();

        // Written where writing into the file would write: through its links, and not over a
        // file the user may not write or something that is no file.
        const std::filesystem::path cil = os::linkTarget(soubor);
        if (const std::string proc = os::whyNotReplaceable(cil, "soubor katalogu"); !proc.empty()) {
            nelzeOtevrit(soubor, L"Nelze uložit provedené změny\nDůvod: " + os::fromUtf8(proc));
            return false;
        }
        os::removeAbandonedSaves(cil);
        os::SaveTemporary docasny(cil, os::temporaryModeFor(cil));
        if (!docasny.made()) {
            nelzeOtevrit(soubor, L"Nelze uložit provedené změny\nDůvod: " +
                                     os::fromUtf8(os::folderFailureReason(docasny.error(), cil.parent_path())));
            return false;
        }
        prevezmiZmenyJinych(cil);
        zapisPres(docasny, cil);
        NastavUlozeno(true);
        if (const std::optional<os::FileVersion> verze = os::fileVersion(cil)) {
            auto videny = std::make_shared<VidenySoubor>();
            videny->soubor = cil;
            videny->verze = *verze;
            std::vector<const CVyxMaterial*> materialy;
            for (const auto& [nazev, m] : m_Materialy)
                materialy.push_back(m);
            videny->pridej(materialy);
            m_pVideny = std::move(videny);
        }
        return true;
    } catch (const os::FileError& e) {
        ZobrazHlaseniKatalogu(L"Chyba při zápisu do souboru " + os::wideFromPath(soubor) + L"\nDůvod: " +
                                  os::fromUtf8(os::failureReason(e.code())),
                              L"Neočekávaná výjimka", KAT_IKONA_CHYBA);
    } catch (const os::ArchiveError&) {
        ZobrazHlaseniKatalogu(L"Chyba při zápisu do souboru", L"Neočekávaná výjimka", KAT_IKONA_CHYBA);
    } catch (const std::exception& e) {
        ZobrazVyjimkuKatalogu(e);
    }
    return false;
}
