#include "_Cut/OrdevoImport.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/Dialogs/FileDialogs.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "os/Files.h"
#include "os/Numbers.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

constexpr const char* CHYBA_DAT = "Chyba v datech Ordevo";

[[noreturn]] void chybaDat() { VYX_THROW(CHYBA_DAT); }

// A value the model can hold: finite and not absurdly large.
double overHodnotu(double hodnota)
{
    if (!std::isfinite(hodnota) || std::fabs(hodnota) > MAX_HODNOTA_CUT)
        chybaDat();
    return hodnota;
}

cad::Point2d overBod(const cad::Point2d& bod)
{
    overHodnotu(bod.x);
    overHodnotu(bod.y);
    return bod;
}

// A height or level of the file: nil is no value.
double vyskaNeboNic(const CutSeznam& seznam, std::size_t i)
{
    if (seznam.JeNil(i))
        return NEZADANO;
    return overHodnotu(seznam.GetCislo(i, NEZADANO));
}

// The route of that name among the network's children.
CVyxTrasa* najdiTrasu(CVyxSit& sit, const std::wstring& nazev)
{
    return PretypujObj<CVyxTrasa>(sit.NajdiPotomka(nazev));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The parse tree

CutSeznam::~CutSeznam()
{
    // Deep trees are taken apart through a work list: each node's elements move to the
    // list before it is deleted, so no destructor ever recurses.
    std::vector<CutSeznam*> zbytek;
    zbytek.swap(m_Prvky);
    while (!zbytek.empty()) {
        CutSeznam* uzel = zbytek.back();
        zbytek.pop_back();
        if (!uzel)
            continue;
        for (CutSeznam* prvek : uzel->m_Prvky)
            zbytek.push_back(prvek);
        uzel->m_Prvky.clear();
        delete uzel;
    }
}

const CutSeznam* CutSeznam::prvek(std::size_t i) const
{
    if (!m_bSeznam || i >= m_Prvky.size())
        chybaDat();
    return m_Prvky[i];
}

bool CutSeznam::JeNil(std::size_t i) const { return prvek(i) == nullptr; }

std::wstring CutSeznam::GetText(std::size_t i) const
{
    const CutSeznam* p = prvek(i);
    if (!p)
        return std::wstring();
    if (p->m_bSeznam)
        chybaDat();
    return p->m_strText;
}

double CutSeznam::GetCislo(std::size_t i, double vychozi) const
{
    const CutSeznam* p = prvek(i);
    if (!p)
        return vychozi;
    if (p->m_bSeznam)
        chybaDat();
    double hodnota = 0.0;
    if (os::parseLeadingDouble(p->m_strText, hodnota) == 0)
        chybaDat();
    return overHodnotu(hodnota);
}

cad::Point2d CutSeznam::GetBod(std::size_t i) const
{
    if (!m_bSeznam || m_Prvky.size() < 2 || i + 1 >= m_Prvky.size())
        chybaDat();
    const double x = GetCislo(i, NEZADANO);
    const double y = GetCislo(i + 1, NEZADANO);
    // A coordinate is never nil.
    if (JeNil(i) || JeNil(i + 1))
        chybaDat();
    return cad::Point2d(x, y);
}

const CutSeznam& CutSeznam::GetSeznam(std::size_t i) const
{
    const CutSeznam* p = prvek(i);
    if (!p || !p->m_bSeznam)
        chybaDat();
    return *p;
}

std::unique_ptr<CutSeznam> RozeberRadekCut(std::wstring_view radek, bool* neuzavreno)
{
    auto koren = std::make_unique<CutSeznam>(nullptr, true);
    CutSeznam* aktualni = koren.get();
    bool vRetezci = false;
    for (std::size_t i = 0; i < radek.size(); ++i) {
        const wchar_t z = radek[i];
        if (vRetezci) {
            if (z == L'"') {
                aktualni = aktualni->m_pRodic;
                vRetezci = false;
            } else {
                aktualni->m_strText.push_back(z);
            }
            continue;
        }
        switch (z) {
        case L' ':
        case L'\t':
            break;
        case L'(': {
            auto novy = std::make_unique<CutSeznam>(aktualni, true);
            aktualni->m_Prvky.push_back(novy.get());
            aktualni = novy.release();
            break;
        }
        case L')':
            if (!aktualni->m_pRodic)
                VYX_THROW("Porušená struktura seznamu");
            aktualni = aktualni->m_pRodic;
            break;
        case L'"': {
            auto novy = std::make_unique<CutSeznam>(aktualni, false);
            aktualni->m_Prvky.push_back(novy.get());
            aktualni = novy.release();
            vRetezci = true;
            break;
        }
        case L'n':
            // nil: the two letters after it are skipped.
            aktualni->m_Prvky.push_back(nullptr);
            i += 2;
            break;
        default:
            aktualni->m_strText.push_back(z);
            break;
        }
    }
    if (neuzavreno)
        *neuzavreno = aktualni != koren.get();
    return koren;
}

RadkyCut RozeberCut(std::string_view bajty)
{
    RadkyCut radky;
    std::size_t zacatek = 0;
    while (zacatek < bajty.size()) {
        std::size_t konec = bajty.find('\n', zacatek);
        const std::size_t dalsi = konec == std::string_view::npos ? bajty.size() : konec + 1;
        if (konec == std::string_view::npos)
            konec = bajty.size();
        std::string_view radek = bajty.substr(zacatek, konec - zacatek);
        if (konec < bajty.size() && !radek.empty() && radek.back() == '\r')
            radek.remove_suffix(1);
        bool neuzavreno = false;
        radky.push_back(RozeberRadekCut(os::fromCp1250(radek), &neuzavreno));
        // The last line without its line feed, inside a record: the file was cut short.
        if (neuzavreno && konec == bajty.size())
            chybaDat();
        zacatek = dalsi;
    }
    return radky;
}

// ---------------------------------------------------------------------------------------
// Names and terrain records

std::wstring VolnyNazevSite(const CVyxCut& projekt, const std::wstring& nazev)
{
    if (!projekt.NajdiPotomka(nazev))
        return nazev;
    for (int i = 0;; ++i) {
        std::wstring kandidat = nazev + L"_" + std::to_wstring(i);
        if (!projekt.NajdiPotomka(kandidat))
            return kandidat;
    }
}

int32_t DruhSiteKanalizaceOrdevo() { return SIT_KAN_JEDN; }

ZalohaTerenu::ZalohaTerenu(CVyxCut& projekt) : m_Projekt(projekt)
{
    for (const auto& [poloha, ter] : projekt.GetTereny())
        m_Puvodni.insert(ter.get());
}

void ZalohaTerenu::Zapamatuj(CVyxTer* ter)
{
    if (!ter || !m_Puvodni.count(ter) || m_Zmenene.count(ter))
        return;
    Vysky v{};
    for (int i = 0; i < POCET_VRSTEV_TERENU; ++i) {
        v.vysky[std::size_t(i)] = ter->GetVyska(i);
        v.priznaky[std::size_t(i)] = ter->GetPriznak(i);
    }
    m_Zmenene.emplace(ter, v);
}

std::vector<CVyxTer*> ZalohaTerenu::Zmenene() const
{
    // The regeneration of the networks the file added may have merged records away: only
    // those still in the project are read.
    std::set<const CVyxTer*> nyni;
    for (const auto& [poloha, ter] : m_Projekt.GetTereny())
        nyni.insert(ter.get());
    std::vector<CVyxTer*> zmenene;
    for (const auto& [ter, v] : m_Zmenene)
        for (int i = 0; i < POCET_VRSTEV_TERENU && nyni.count(ter); ++i)
            if (ter->GetVyska(i) != v.vysky[std::size_t(i)] || ter->GetPriznak(i) != v.priznaky[std::size_t(i)]) {
                zmenene.push_back(ter);
                break;
            }
    return zmenene;
}

void ZalohaTerenu::Obnov()
{
    std::set<CVyxTer*> nyni;
    for (const auto& [poloha, ter] : m_Projekt.GetTereny())
        nyni.insert(ter.get());
    for (const auto& [ter, v] : m_Zmenene)
        if (nyni.count(ter))
            for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
                ter->SetVyska(i, v.vysky[std::size_t(i)], v.priznaky[std::size_t(i)]);
    CVyxCut::MapaOdkazuTer odkazy;
    CVyxCut::PridejOdkazyKTer pridej(odkazy);
    m_Projekt.ProjdiBody(pridej, ccLomBod | ccTerBod);
    for (CVyxTer* ter : nyni)
        if (!m_Puvodni.count(ter) && !odkazy.count(ter))
            m_Projekt.GetTereny().Smaz(ter);
}

// ---------------------------------------------------------------------------------------
// Section readers

bool NactiTrasy(const CutSeznam& data, SiteOrdevo& site)
{
    for (std::size_t i = 0; i < data.m_Prvky.size(); ++i) {
        const CutSeznam& prvek = data.GetSeznam(i);
        const CutSeznam& hlavicka = prvek.GetSeznam(0);
        const std::wstring nazev = hlavicka.GetText(0);
        const std::wstring predpona = hlavicka.GetText(1);
        const CutSeznam& body = prvek.GetSeznam(1);
        auto trasa = std::make_unique<CVyxTrasa>(&site.voda, nazev, predpona);
        for (std::size_t j = 0; j < body.m_Prvky.size(); ++j)
            trasa->PridejLom(overBod(body.GetSeznam(j).GetBod(0)));
        site.voda.PridejTrasu(trasa.get());
        trasa.release();
    }
    return true;
}

bool NactiPodrobneBody(const CutSeznam& data, SiteOrdevo& site, ZalohaTerenu* zaloha)
{
    CVyxCut* projekt = site.voda.DejProjekt();
    if (!projekt)
        VYX_THROW("GetTer pro CVyxSit nelze - síť nemá projekt");
    for (std::size_t i = 0; i < data.m_Prvky.size(); ++i) {
        const CutSeznam& bod = data.GetSeznam(i);
        const cad::Point2d poloha = overBod(bod.GetSeznam(0).GetBod(0));
        // Every value is checked before the record is touched.
        std::array<double, 3> vysky{};
        for (std::size_t v = 0; v < 3; ++v)
            vysky[v] = vyskaNeboNic(bod, v + 1);
        CVyxTer* ter = projekt->GetTer(poloha);
        if (zaloha)
            zaloha->Zapamatuj(ter);
        for (int v = 0; v < 3; ++v) {
            const double h = vysky[std::size_t(v)];
            ter->SetVyska(v, h, h == NEZADANO ? TER_ZADNA : TER_UZIVATEL);
        }
    }
    for (const auto& [nazev, potomek] : site.voda.GetPotomci())
        if (CVyxTrasa* trasa = PretypujObj<CVyxTrasa>(potomek))
            for (CVyxLomBod* lom : trasa->GetLomy())
                if (CVyxUsek* usek = lom->GetVlastniUsek())
                    projekt->DoplnTerenniBodyUseku(usek, false);   // derived at the import's end
    return true;
}

bool NactiTereny(const CutSeznam& data, SiteOrdevo& site, ZalohaTerenu* zaloha)
{
    if (data.m_Prvky.empty())
        return true;
    const CutSeznam& teren = data.GetSeznam(0);
    const std::wstring nazev = teren.GetSeznam(0).GetText(0);
    CVyxTrasa* trasa = najdiTrasu(site.voda, nazev);
    if (!trasa)
        VYX_THROW("Chyba v datech TERBODY");
    const CutSeznam& zaznamy = teren.GetSeznam(1);
    // Records between the break points (terrain points along the route) are passed over:
    // only a record at the current break point moves the walk on to the next one.
    auto lom = trasa->GetLomy().begin();
    for (std::size_t i = 0; i < zaznamy.m_Prvky.size() && lom != trasa->GetLomy().end(); ++i) {
        const CutSeznam& zaznam = zaznamy.GetSeznam(i);
        const cad::Point2d poloha = overBod(zaznam.GetBod(1));
        std::array<double, 3> vysky{};
        for (std::size_t v = 0; v < 3; ++v)
            vysky[v] = vyskaNeboNic(zaznam, v + 3);
        CVyxLomBod* bod = *lom;
        if (!StejneBody(poloha, bod->GetPoloha()))
            continue;
        CVyxTer* ter = bod->GetTer();
        if (ter) {
            bool zmena = false;
            for (int v = 0; v < 3; ++v)
                zmena = zmena || ter->GetVyska(v) != vysky[std::size_t(v)];
            if (zmena)
                bod->SetModified(ZMENA_TERENY);
            if (zaloha)
                zaloha->Zapamatuj(ter);
            for (int v = 0; v < 3; ++v) {
                const double h = vysky[std::size_t(v)];
                ter->SetVyska(v, h, h == NEZADANO ? TER_ZADNA : TER_UZIVATEL);
            }
        }
        ++lom;
    }
    return true;
}

namespace {

// A profile scale of the file: truncated towards zero. Nil, zero or a negative scale
// would break the profile (it divides by the scale): the route keeps its own and the
// command line says so. A value beyond the integer range is a data error.
void nastavMeritko(int32_t& meritko, const CutSeznam& prvek, std::size_t i, const std::wstring& trasa,
                   const wchar_t* ktere)
{
    const double hodnota = prvek.GetCislo(i, -1000.0);
    const double cela = std::trunc(hodnota);
    if (cela > double(std::numeric_limits<int32_t>::max()) || cela < double(std::numeric_limits<int32_t>::min()))
        chybaDat();
    if (cela >= 1.0) {
        meritko = int32_t(cela);
        return;
    }
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\nNeplatné měřítko %ls v datech Ordevo - trasa %ls, ponecháno 1:%i", ktere,
                          trasa.c_str(), int(meritko)));
}

} // namespace

bool NactiNivelety(const CutSeznam& data, SiteOrdevo& site)
{
    for (std::size_t i = 0; i < data.m_Prvky.size(); ++i) {
        const CutSeznam& prvek = data.GetSeznam(i);
        const std::wstring nazev = prvek.GetText(0);
        CVyxTrasa* trasa = najdiTrasu(site.voda, nazev);
        if (!trasa)
            VYX_THROW("Chyba v datech NIVSEZ");
        // The remaining elements are checked before anything changes.
        const double sr = prvek.GetCislo(5, 0.0);
        const bool kanalizace = prvek.GetText(6) == L"dd5_radio_kan";
        const CutSeznam* zaznamy = prvek.JeNil(7) ? nullptr : &prvek.GetSeznam(7);

        CVyxRez& rez = trasa->GetRez();
        nastavMeritko(rez.m_iMeritkoX, prvek, 3, nazev, L"délek");
        nastavMeritko(rez.m_iMeritkoY, prvek, 4, nazev, L"výšek");
        rez.m_dSR = sr;

        if (kanalizace) {
            site.voda.VyjmiPotomka(trasa);
            std::unique_ptr<CVyxTrasa> prenasena(trasa);
            // Its number came from the water network; the sewer network's counter gives the next.
            trasa->SetCisloTrasy(static_cast<uint16_t>(site.kanalizace.DalsiCisloTrasy()));
            site.kanalizace.PridejTrasu(trasa);
            prenasena.release();
            // Made in the water network, it had the water main's labels and pipe.
            trasa->PrevezmiVychoziSite();
            site.kanalizace.SetModified(ZMENA_STRUKTURA);
        }

        if (!zaznamy)
            continue;
        auto lom = trasa->GetLomy().begin();
        for (std::size_t j = 0; j < zaznamy->m_Prvky.size() && lom != trasa->GetLomy().end(); ++j, ++lom) {
            const CutSeznam& zaznam = zaznamy->GetSeznam(j);
            const cad::Point2d poloha = overBod(zaznam.GetSeznam(0).GetBod(0));
            const double niveleta = vyskaNeboNic(zaznam, 1);
            const double spadiste = vyskaNeboNic(zaznam, 2);
            CVyxLomBod* bod = *lom;
            if (!StejneBody(poloha, bod->GetPoloha())) {
                TiskniNaPrikazovyRadek(FormatujZpravu(L"\nNesoulad v lomu při načítání nivelety - trasa %ls, lom %ls",
                                                      nazev.c_str(), bod->GetName()));
                continue;
            }
            // The grade level was just read: the drop must not move it.
            bod->NastavNiveletu(niveleta, false, false, true);
            bod->NastavSpadiste(spadiste, true, true, true);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Import and command

void ImportujCutSVyjimkou(CVyxCut& projekt, const RadkyCut& radky)
{
    // An empty file holds no section, not even the ones that are not read.
    if (radky.empty())
        chybaDat();
    ZalohaTerenu zaloha(projekt);
    auto voda = std::make_unique<CVyxSit>(&projekt, VolnyNazevSite(projekt, L"Ordevo_Vodovod"), SIT_VODA, 0);
    auto kanalizace = std::make_unique<CVyxSit>(&projekt, VolnyNazevSite(projekt, L"Ordevo_Kanalizace"),
                                                DruhSiteKanalizaceOrdevo(), 0);
    SiteOrdevo site{*voda, *kanalizace};
    CVyxSit* pridane[2] = {nullptr, nullptr};
    try {
        for (std::size_t i = 0; i < radky.size(); i += 2) {
            const std::wstring& klic = radky[i]->m_strText;
            enum { TRASY, PODROBNE, TERENY, NIVELETY, NECTENO } druh;
            if (klic == L"TRASASEZ")
                druh = TRASY;
            else if (klic == L"PODROBSEZ")
                druh = PODROBNE;
            else if (klic == L"TERSEZ")
                druh = TERENY;
            else if (klic == L"NIVSEZ")
                druh = NIVELETY;
            else if (klic == L"TERBODSEZ" || klic == L"KRIZSEZ" || klic == L"VRSTEVNICE")
                druh = NECTENO;
            else
                VYX_THROW("Nesoulad v datech Ordevo");
            // A keyword without its data line.
            if (i + 1 >= radky.size())
                chybaDat();
            if (druh == NECTENO)
                continue;
            const CutSeznam& data = radky[i + 1]->GetSeznam(0);
            switch (druh) {
            case TRASY:
                if (!NactiTrasy(data, site))
                    VYX_THROW("Nelze načíst trasy");
                break;
            case PODROBNE:
                if (!NactiPodrobneBody(data, site, &zaloha))
                    VYX_THROW("Nelze načíst podrobné body");
                break;
            case TERENY:
                if (!NactiTereny(data, site, &zaloha))
                    VYX_THROW("Nelze načíst terény");
                break;
            case NIVELETY:
                if (!NactiNivelety(data, site))
                    VYX_THROW("Nelze načíst nivelety");
                break;
            case NECTENO:
                break;
            }
        }

        projekt.PridejSit(voda.get());
        pridane[0] = voda.release();
        projekt.PridejSit(kanalizace.get());
        pridane[1] = kanalizace.release();
        projekt.RegenerujData(1);
        for (CVyxSit* sit : pridane) {
            sit->RegenerujSit(4);
            for (const auto& [nazev, potomek] : sit->GetPotomci())
                if (CVyxTrasa* trasa = PretypujObj<CVyxTrasa>(potomek)) {
                    trasa->PrepocitejStaniceni();
                    trasa->PrecislujLomy();
                    // A point whose layer the file leaves empty between typed heights of
                    // the route takes the height between them, as any point there does.
                    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                        trasa->PrepocitejTereny(vrstva);
                }
            sit->PrepocitejRozsah();
            // Its label layers named, as a network made in its dialog or read from a file
            // has them: left empty, the file saved now differed from what its open gives.
            sit->DoplnHladinyPopisu();
        }
        // The project's own routes on records whose heights the file changed (a route
        // through the same places, an earlier import of the file) derive theirs again: the
        // heights they derived from what the record held before stayed.
        if (const std::vector<CVyxTer*> zmenene = zaloha.Zmenene(); !zmenene.empty()) {
            CVyxCut::MapaOdkazuTer odkazy;
            CVyxCut::PridejOdkazyKTer pridej(odkazy);
            projekt.ProjdiBody(pridej, ccLomBod | ccTerBod | ccDruhyTerBod);
            std::vector<CVyxTrasa*> trasy;
            for (CVyxTer* ter : zmenene)
                if (auto it = odkazy.find(ter); it != odkazy.end())
                    for (CVyxBod* bod : it->second)
                        if (CVyxTrasa* trasa = bod ? bod->GetTrasa() : nullptr;
                            trasa && trasa->GetParent() != pridane[0] && trasa->GetParent() != pridane[1] &&
                            std::find(trasy.begin(), trasy.end(), trasa) == trasy.end())
                            trasy.push_back(trasa);
            for (CVyxTrasa* trasa : trasy)
                for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                    trasa->PrepocitejTereny(vrstva);
        }
    } catch (...) {
        // The new networks go (also out of the project when they were added already), and
        // the terrain records are put back as they were.
        for (CVyxSit* sit : pridane)
            if (sit && projekt.NajdiPotomka(sit->GetNazev()) == sit)
                projekt.SmazPotomka(sit);
        voda.reset();
        kanalizace.reset();
        zaloha.Obnov();
        throw;
    }
}

bool ImportujCut(CVyxCut& projekt, const RadkyCut& radky)
{
    try {
        ImportujCutSVyjimkou(projekt, radky);
        return true;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    }
}

namespace {

// The file's bytes; "Vybraný soubor *.cut nelze otevřít" when it cannot be opened.
std::string nactiSoubor(const std::wstring& cesta)
{
    const std::filesystem::path soubor = os::pathFromWide(cesta);
    if (os::isFolder(soubor))
        VYX_THROW("Vybraný soubor *.cut nelze otevřít");
    std::ifstream vstup(soubor, std::ios::binary);
    if (!vstup)
        VYX_THROW("Vybraný soubor *.cut nelze otevřít");
    std::ostringstream obsah;
    obsah << vstup.rdbuf();
    if (vstup.bad())
        throw std::ios_base::failure("read");
    return obsah.str();
}

} // namespace

bool NactiCutSoubor(CVyxCut& projekt, const std::wstring& cesta)
{
    RadkyCut radky;
    try {
        radky = RozeberCut(nactiSoubor(cesta));
    } catch (const std::ios_base::failure&) {
        ui::messageBox(nullptr, L"Nelze otevřít soubor", L"Neočekávaná výjimka", ui::Buttons::Ok, ui::Icon::Error);
        return false;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    } catch (...) {
        ui::messageBox(nullptr, L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka", L"Nedefinovaná výjimka",
                       ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    return ImportujCut(projekt, radky);
}

bool NactiCutSoubor(CVyxCut& projekt)
{
    std::wstring cesta;
    try {
        // The data folder is only where the dialog starts: one that cannot be had (a disk
        // that is gone, a drawing in a folder not for writing) leaves the Documents folder.
        const std::wstring slozka = SlozkaDialogu(projekt, true);
        if (!BrowseFileToOpen(cesta, 7, slozka.empty() ? nullptr : slozka.c_str()))
            return false;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    }
    return NactiCutSoubor(projekt, cesta);
}
