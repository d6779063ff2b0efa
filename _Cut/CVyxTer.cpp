#include "_Cut/CVyxTer.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxModel.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "os/Archive.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>

namespace {

constexpr int32_t kVarovaniTerenu = 20;
constexpr double kMaximum = std::numeric_limits<double>::max();

bool varovaniZapnuto(int32_t cislo)
{
    const CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    return !nastaveni || !nastaveni->JeOdpoved(cislo);
}

void vypniVarovani(int32_t cislo, int32_t odpoved)
{
    if (CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance())
        if (!nastaveni->JeOdpoved(cislo))
            nastaveni->ZapamatujOdpoved(cislo, odpoved);
}

} // namespace

bool JeKonecne(double hodnota)
{
    return !std::isnan(hodnota) && std::fabs(hodnota) <= kMaximum;
}

void CtiBajt(os::Archive& ar, int32_t& clen)
{
    clen = static_cast<int32_t>(static_cast<uint32_t>(ar.readByte()));
}

CVyxTer::CVyxTer() = default;

CVyxTer::CVyxTer(CVyxCut* projekt, const cad::Point2d& poloha) : m_Poloha(poloha), m_pProjekt(projekt) {}

CVyxTer::~CVyxTer() = default;

void CVyxTer::SetVyska(int vrstva, double vyska, int32_t priznak)
{
    m_dVysky.at(std::size_t(vrstva)) = vyska;
    m_iPriznaky.at(std::size_t(vrstva)) = priznak;
}

bool CVyxTer::MaVysku(int vrstva) const
{
    return GetVyska(vrstva) != NEZADANO;
}

bool CVyxTer::JePriznak(int vrstva, int32_t maska) const
{
    const int32_t priznak = GetPriznak(vrstva);
    return (priznak & maska) != 0 || priznak == maska;
}

const wchar_t* CVyxTer::GetVyskaText(int vrstva) const
{
    return FormatujVysku(GetVyska(vrstva), NEZADANO);
}

bool CVyxTer::NastavVyskuZTextu(int vrstva, const std::wstring& text, int32_t priznak, int zakladniVyska)
{
    const int32_t novy = priznak == 0 ? TER_UZIVATEL : priznak;
    std::size_t zacatek = 0;
    while (zacatek < text.size() && std::iswspace(text[zacatek]))
        ++zacatek;
    if (zacatek == text.size()) {
        SetVyska(vrstva, NEZADANO, TER_ZADNA);
        return true;
    }
    if (text == FormatujVysku(GetVyska(vrstva), NEZADANO)) {
        SetVyska(vrstva, GetVyska(vrstva), novy);
        return false;
    }
    // A decimal number from the start, whatever the locale; the rest is ignored.
    std::string cislo = os::toUtf8(std::wstring_view(text).substr(zacatek));
    if (!cislo.empty() && cislo[0] == '+' && (cislo.size() < 2 || cislo[1] != '-'))
        cislo.erase(0, 1);
    double vyska = 0.0;
    const auto [konec, chyba] = std::from_chars(cislo.data(), cislo.data() + cislo.size(), vyska);
    if (chyba != std::errc() || konec == cislo.data() || !std::isfinite(vyska)) {
        SetVyska(vrstva, NEZADANO, TER_ZADNA);
        return true;
    }
    if (vyska < 100.0)
        vyska += zakladniVyska;
    SetVyska(vrstva, vyska, novy);
    return true;
}

double CVyxTer::GetMaxVyska(const std::set<int32_t>& zobrazene) const
{
    double nejvyssi = NEZADANO;
    bool nalezena = false;
    for (int32_t vrstva : zobrazene) {
        if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
            continue;
        const double vyska = GetVyska(vrstva);
        if (vyska == NEZADANO)
            continue;
        if (!nalezena || vyska > nejvyssi)
            nejvyssi = vyska;
        nalezena = true;
    }
    return nejvyssi;
}

void CVyxTer::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeDouble(m_Poloha.x);
        ar.writeDouble(m_Poloha.y);
        ar.writeDword(POCET_VRSTEV_TERENU);
        for (int i = 0; i < POCET_VRSTEV_TERENU; ++i) {
            ar.writeDouble(m_dVysky[std::size_t(i)]);
            ar.writeByte(static_cast<uint8_t>(m_iPriznaky[std::size_t(i)] & 0xFF));
        }
        return;
    }

    NactiVerzi(ar, VERZE);
    double x = ar.readDouble();
    double y = ar.readDouble();
    if (!JeKonecne(x) || !JeKonecne(y)) {
        x = y = kMaximum;
        ui::messageBox(nullptr,
                       L"Byl nalezem bod s poškozenými souřadnicemi, bude přenastaven na maximální souřadnice - po "
                       L"načtení zkontrolujte a promažte",
                       L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::None);
    }
    m_Poloha = {x, y};
    const int32_t pocet = static_cast<int32_t>(ar.readDword());
    if (pocet > POCET_VRSTEV_TERENU)
        throw CVyxEasyExcept(L"Je načítán soubor novější verze VyxCutu do staré verze!!");
    bool chyba = false;
    for (int32_t i = 0; i < pocet; ++i) {
        double vyska = ar.readDouble();
        if (!JeKonecne(vyska)) {
            vyska = NEZADANO;
            chyba = true;
        }
        int32_t priznak = 0;
        CtiBajt(ar, priznak);
        if (priznak == 3)   // the old code of a height entered by the user
            priznak = TER_UZIVATEL;
        m_dVysky[std::size_t(i)] = vyska;
        m_iPriznaky[std::size_t(i)] = priznak;
    }
    if (chyba && varovaniZapnuto(kVarovaniTerenu)) {
        const uint32_t odpoved = ZpravaTaskDialog(
            nullptr, L"Nalezena chybná hodnota při načítání terénů",
            L"Byl nalezen terén s nesmyslnou hodnotou, bude vymazán, zkontrolujte po načtení", 1, true,
            IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
        if (odpoved & 0x80)
            vypniVarovani(kVarovaniTerenu, static_cast<int32_t>(odpoved));
    }
}

// ---------------------------------------------------------------------------------------
// MapaTerenu

MapaTerenu::Mapa::const_iterator MapaTerenu::najdi(const cad::Point2d& p) const
{
    if (!JeKonecne(p.x) || !JeKonecne(p.y) || m_Mapa.empty())
        return m_Mapa.end();
    // Beyond the tolerance of the first or the last x there is nothing near (a new record
    // of a file read in the map's order is past the last one).
    if (p.x - std::prev(m_Mapa.end())->first.x >= TOLERANCE_TERENU || m_Mapa.begin()->first.x - p.x >= TOLERANCE_TERENU)
        return m_Mapa.end();
    constexpr double nekonecno = std::numeric_limits<double>::infinity();
    // Every distinct x of the window costs one jump to the y window: a vertical route with
    // many points on one x is still found in logarithmic time. A difference of exactly the
    // tolerance is another position.
    auto it = m_Mapa.lower_bound({p.x - TOLERANCE_TERENU, -nekonecno});
    // Differences, not p ± tolerance: far from the origin the tolerance is below the spacing
    // of doubles and p.x + tolerance is p.x itself.
    while (it != m_Mapa.end() && it->first.x - p.x < TOLERANCE_TERENU) {
        const double x = it->first.x;
        if (std::fabs(x - p.x) < TOLERANCE_TERENU) {
            for (auto j = m_Mapa.lower_bound({x, p.y - TOLERANCE_TERENU});
                 j != m_Mapa.end() && j->first.x == x && j->first.y - p.y < TOLERANCE_TERENU; ++j)
                if (std::fabs(j->first.y - p.y) < TOLERANCE_TERENU)
                    return j;
        }
        it = m_Mapa.upper_bound({x, nekonecno});
    }
    return m_Mapa.end();
}

void MapaTerenu::ZacniHledatVPoradi()
{
    m_Poradi.clear();
    m_Poradi.reserve(m_Mapa.size());
    for (const auto& [poloha, ter] : m_Mapa)
        m_Poradi.push_back({poloha, ter.get()});
    m_nPrst = 0;
}

CVyxTer* MapaTerenu::najdiVPoradi(const cad::Point2d& p) const
{
    const std::size_t n = m_Poradi.size();
    const PorovnaniPolohy mensi{};
    const std::size_t i = std::min(m_nPrst, n - 1);
    // The first record not before the position lies in [od, do_]: steps growing from the
    // last one found narrow it, a binary search ends it.
    std::size_t od = 0;
    std::size_t do_ = n;
    if (mensi(m_Poradi[i].poloha, p)) {
        od = i + 1;
        for (std::size_t krok = 1;; krok *= 2) {
            const std::size_t j = i + krok;
            if (j >= n)
                break;
            if (!mensi(m_Poradi[j].poloha, p)) {
                do_ = j;
                break;
            }
            od = j + 1;
        }
    } else {
        do_ = i;
        for (std::size_t krok = 1; krok <= i; krok *= 2) {
            const std::size_t j = i - krok;
            if (mensi(m_Poradi[j].poloha, p)) {
                od = j + 1;
                break;
            }
            do_ = j;
        }
    }
    const auto it = std::lower_bound(m_Poradi.begin() + std::ptrdiff_t(od), m_Poradi.begin() + std::ptrdiff_t(do_), p,
                                     [&mensi](const Zaznam& z, const cad::Point2d& q) { return mensi(z.poloha, q); });
    const std::size_t k = std::size_t(it - m_Poradi.begin());
    // A record at the position itself is the only one within the tolerance of it.
    if (k < n && m_Poradi[k].poloha.x == p.x && m_Poradi[k].poloha.y == p.y) {
        m_nPrst = k;
        return m_Poradi[k].ter;
    }
    return nullptr;
}

CVyxTer* MapaTerenu::Najdi(const cad::Point2d& poloha) const
{
    if (!m_Poradi.empty())
        if (CVyxTer* ter = najdiVPoradi(poloha))
            return ter;
    if (CVyxTer* const* presne = m_Presne.najdi(bity(poloha)))
        return *presne;
    auto it = najdi(poloha);
    return it == m_Mapa.end() ? nullptr : it->second.get();
}

CVyxTer* MapaTerenu::vlozNaKonec(const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter)
{
    m_Poradi.clear();
    const auto it = m_Mapa.emplace_hint(m_Mapa.end(), poloha, std::move(ter));
    m_Presne.vloz(bity(it->first), it->second.get());
    return it->second.get();
}

CVyxTer* MapaTerenu::Vloz(std::unique_ptr<CVyxTer>& ter)
{
    const cad::Point2d poloha = ter->GetPoloha();
    if (!JeKonecne(poloha.x) || !JeKonecne(poloha.y))
        VYX_THROW("Neplatná poloha terénu");
    if (m_Mapa.empty()) {
        m_dXPredKoncem = -std::numeric_limits<double>::infinity();
        m_bXPredKoncemPlatne = true;
        return vlozNaKonec(poloha, ter);
    }
    const auto posledni = std::prev(m_Mapa.end());
    const cad::Point2d& konec = posledni->first;
    // A file lists its records in the map's order: a position past the tolerance of the
    // last key has no record near it and goes to the end without a search.
    if (poloha.x - konec.x >= TOLERANCE_TERENU) {
        m_dXPredKoncem = konec.x;
        m_bXPredKoncemPlatne = true;
        return vlozNaKonec(poloha, ter);
    }
    // After the last key on its x, with every smaller x beyond the tolerance: the last
    // key has the nearest y of all records that could be near.
    if (m_bXPredKoncemPlatne && poloha.x == konec.x && poloha.y > konec.y &&
        poloha.x - m_dXPredKoncem >= TOLERANCE_TERENU) {
        if (poloha.y - konec.y < TOLERANCE_TERENU)
            return posledni->second.get();
        return vlozNaKonec(poloha, ter);
    }
    if (CVyxTer* pritomny = Najdi(poloha))
        return pritomny;
    m_bXPredKoncemPlatne = false;
    m_Poradi.clear();
    // try_emplace leaves `ter` with the caller when the key is taken after all.
    const auto [it, vlozen] = m_Mapa.try_emplace(poloha, std::move(ter));
    if (vlozen)
        m_Presne.vloz(bity(it->first), it->second.get());
    return it->second.get();
}

bool MapaTerenu::Smaz(CVyxTer* ter)
{
    if (!ter)
        return false;
    auto it = m_Mapa.find(ter->GetPoloha());
    if (it == m_Mapa.end() || it->second.get() != ter)
        return false;
    m_Presne.odeber(bity(it->first));
    m_Mapa.erase(it);
    m_bXPredKoncemPlatne = false;
    m_Poradi.clear();
    return true;
}
