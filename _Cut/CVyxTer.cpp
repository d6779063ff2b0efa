#include "_Cut/CVyxTer.h"
#include "_Cut/BajtyZaznamu.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/PametBloku.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "os/Archive.h"
#include "os/Numbers.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kVarovaniTerenu = 20;
constexpr double kMaximum = std::numeric_limits<double>::max();

// The origin of a layer as read. A layer without a height has none: a fixed origin kept on
// a height replaced by -1000 (or a file's -1000 marked typed) would anchor the layer's
// interpolation at -1000 and never be interpolated itself. The old code 3 of a typed
// height is 4.
int32_t PriznakNactene(double vyska, int32_t priznak)
{
    if (vyska == NEZADANO)
        return TER_ZADNA;
    return priznak == 3 ? TER_UZIVATEL : priznak;
}

} // namespace

// The records come from the model's shared blocks: a map of tens of thousands of them then
// costs no allocation per record.
void* CVyxTer::operator new(std::size_t velikost) { return DejMistoObjektu<CVyxTer>(velikost); }

void CVyxTer::operator delete(void* p, std::size_t velikost) noexcept { VratMistoObjektu<CVyxTer>(p, velikost); }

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
    // The current value's own text, in full: a height too long for the shared number buffer
    // (digits typed by mistake) must not refuse every text typed over it.
    if (GetVyska(vrstva) != NEZADANO && text == os::formatFixed(GetVyska(vrstva), 2)) {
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

    // A record of this version with finite values is decoded where its bytes lie; any
    // other takes the way below, which repairs and warns.
    if (NactiPrimo(ar))
        return;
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
        m_dVysky[std::size_t(i)] = vyska;
        m_iPriznaky[std::size_t(i)] = PriznakNactene(vyska, priznak);
    }
    if (chyba && VarovaniZapnuto(kVarovaniTerenu)) {
        const uint32_t odpoved = ZpravaTaskDialog(
            nullptr, L"Nalezena chybná hodnota při načítání terénů",
            L"Byl nalezen terén s nesmyslnou hodnotou, bude vymazán, zkontrolujte po načtení", 1, true,
            IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
        if (odpoved & 0x80)
            VypniVarovani(kVarovaniTerenu, static_cast<int32_t>(odpoved));
    }
}

bool CVyxTer::NactiPrimo(os::Archive& ar)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    constexpr std::size_t DELKA = 1 + 8 + 8 + 4 + POCET_VRSTEV_TERENU * 9;
    const std::string_view bajty = ar.available();
    if (bajty.size() < DELKA)
        return false;
    BajtyZaznamu z(bajty.data());
    uint8_t verze = 0;
    z.cti(verze);
    if (verze > VERZE)
        return false;
    cad::Point2d poloha;
    z.cti(poloha.x);
    z.cti(poloha.y);
    int32_t pocet = 0;
    z.cti(pocet);
    if (pocet != POCET_VRSTEV_TERENU || !JeKonecne(poloha.x) || !JeKonecne(poloha.y))
        return false;
    std::array<double, POCET_VRSTEV_TERENU> vysky{};
    std::array<int32_t, POCET_VRSTEV_TERENU> priznaky{};
    for (std::size_t i = 0; i < std::size_t(POCET_VRSTEV_TERENU); ++i) {
        z.cti(vysky[i]);
        uint8_t priznak = 0;
        z.cti(priznak);
        if (!JeKonecne(vysky[i]))
            return false;
        priznaky[i] = PriznakNactene(vysky[i], priznak);
    }
    ar.consume(DELKA);
    m_Poloha = poloha;
    m_dVysky = vysky;
    m_iPriznaky = priznaky;
    return true;
}

// ---------------------------------------------------------------------------------------
// MapaTerenu

template <class Pred>
MapaTerenu::Misto MapaTerenu::hranice(Pred pred) const
{
    const std::size_t n = m_Bloky.size();
    // The block holding the first key for which pred is false: the first block whose last
    // key is not before the point. The block of the last look-up and the one after it are
    // tried first.
    auto jeBlok = [&](std::size_t b) { return !pred(m_Posledni[b]) && (b == 0 || pred(m_Posledni[b - 1])); };
    std::size_t b = m_nPrst;
    if (b >= n || !jeBlok(b)) {
        if (b + 1 < n && jeBlok(b + 1))
            ++b;
        else
            b = std::size_t(std::partition_point(m_Posledni.begin(), m_Posledni.end(), pred) - m_Posledni.begin());
    }
    if (b == n)
        return {n, 0};
    m_nPrst = b;
    // Within the block the keys are counted rather than halved: every 16th key first, then
    // the 16 keys of the group found. The loads do not wait on each other, where each step
    // of a halving waits for the one before (and half of its branches are mispredicted).
    // A full block (a file's records fill them) has counts known to the compiler.
    const std::vector<Polozka>& blok = m_Bloky[b];
    const Polozka* k = blok.data();
    auto spocti = [&pred, k](std::size_t od, std::size_t po, std::size_t krok) {
        std::size_t n = 0;
#pragma GCC unroll 16
        for (std::size_t i = od; i < po; i += krok)
            n += pred(k[i].first) ? 1 : 0;
        return n;
    };
    if (blok.size() == BLOK) {
        const std::size_t od = spocti(SKUPINA - 1, BLOK, SKUPINA) * SKUPINA;
        return {b, od == BLOK ? BLOK : od + spocti(od, od + SKUPINA, 1)};
    }
    const std::size_t od = spocti(SKUPINA - 1, blok.size(), SKUPINA) * SKUPINA;
    const std::size_t po = std::min(blok.size(), od + SKUPINA);
    return {b, od + spocti(od, po, 1)};
}

CVyxTer* MapaTerenu::najdiVOkne(const cad::Point2d& p) const
{
    // Beyond the tolerance of the first or the last x there is nothing near (a new record
    // of a file read in the map's order is past the last one).
    if (p.x - m_Posledni.back().x >= TOLERANCE_TERENU || m_Bloky.front().front().first.x - p.x >= TOLERANCE_TERENU)
        return nullptr;
    // Every distinct x of the window costs one jump to the y window: a vertical route with
    // many points on one x is still found in logarithmic time. A difference of exactly the
    // tolerance is another position. Differences, not p ± tolerance: far from the origin the
    // tolerance is below the spacing of doubles and p.x + tolerance is p.x itself.
    const double odX = p.x - TOLERANCE_TERENU;
    Misto it = hranice([odX](const cad::Point2d& k) { return k.x < odX; });
    while (platne(it) && at(it).first.x - p.x < TOLERANCE_TERENU) {
        const double x = at(it).first.x;
        if (std::fabs(x - p.x) < TOLERANCE_TERENU) {
            const double odY = p.y - TOLERANCE_TERENU;
            for (Misto j = hranice([x, odY](const cad::Point2d& k) { return k.x < x || (k.x == x && k.y < odY); });
                 platne(j) && at(j).first.x == x && at(j).first.y - p.y < TOLERANCE_TERENU; j = dalsi(j))
                if (std::fabs(at(j).first.y - p.y) < TOLERANCE_TERENU)
                    return at(j).second.get();
        }
        it = hranice([x](const cad::Point2d& k) { return k.x <= x; });
    }
    return nullptr;
}

CVyxTer* MapaTerenu::Najdi(const cad::Point2d& p) const
{
    if (!JeKonecne(p.x) || !JeKonecne(p.y) || m_nPocet == 0)
        return nullptr;
    const PorovnaniPolohy mensi{};
    const Misto m = hranice([&mensi, &p](const cad::Point2d& k) { return mensi(k, p); });
    // A record at the position itself is the only one within the tolerance of it.
    if (platne(m) && at(m).first.x == p.x && at(m).first.y == p.y)
        return at(m).second.get();
    return najdiVOkne(p);
}

CVyxTer* MapaTerenu::vlozNa(Misto m, const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter)
{
    if (m.blok == m_Bloky.size() && !m_Bloky.empty() && m_Bloky.back().size() < BLOK)
        m = {m.blok - 1, m_Bloky.back().size()};
    if (m.blok == m_Bloky.size()) {
        // Past the last full block: a new one, as a file's records come.
        m_Bloky.emplace_back().reserve(BLOK);
        m_Posledni.push_back(poloha);
        m.i = 0;
    } else if (m_Bloky[m.blok].size() >= BLOK) {
        // A full block gives its upper half to a new one after it.
        std::vector<Polozka>& plny = m_Bloky[m.blok];
        const std::size_t polovina = plny.size() / 2;
        std::vector<Polozka> horni;
        horni.reserve(BLOK);
        horni.insert(horni.end(), std::make_move_iterator(plny.begin() + std::ptrdiff_t(polovina)),
                     std::make_move_iterator(plny.end()));
        plny.erase(plny.begin() + std::ptrdiff_t(polovina), plny.end());
        m_Posledni[m.blok] = plny.back().first;
        const cad::Point2d posledniHorni = horni.back().first;
        m_Bloky.insert(m_Bloky.begin() + std::ptrdiff_t(m.blok + 1), std::move(horni));
        m_Posledni.insert(m_Posledni.begin() + std::ptrdiff_t(m.blok + 1), posledniHorni);
        if (m.i > polovina) {
            ++m.blok;
            m.i -= polovina;
        }
    }
    std::vector<Polozka>& blok = m_Bloky[m.blok];
    CVyxTer* vlozeny = ter.get();
    blok.emplace(blok.begin() + std::ptrdiff_t(m.i), poloha, std::move(ter));
    m_Posledni[m.blok] = blok.back().first;
    ++m_nPocet;
    return vlozeny;
}

CVyxTer* MapaTerenu::pripoj(const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter)
{
    return vlozNa({m_Bloky.size(), 0}, poloha, ter);
}

CVyxTer* MapaTerenu::Vloz(std::unique_ptr<CVyxTer>& ter)
{
    const cad::Point2d poloha = ter->GetPoloha();
    if (!JeKonecne(poloha.x) || !JeKonecne(poloha.y))
        VYX_THROW("Neplatná poloha terénu");
    if (m_nPocet == 0) {
        m_dXPredKoncem = -std::numeric_limits<double>::infinity();
        m_bXPredKoncemPlatne = true;
        return pripoj(poloha, ter);
    }
    const Polozka& posledni = m_Bloky.back().back();
    const cad::Point2d konec = posledni.first;
    // A file lists its records in the map's order: a position past the tolerance of the
    // last key has no record near it and goes to the end without a search.
    if (poloha.x - konec.x >= TOLERANCE_TERENU) {
        m_dXPredKoncem = konec.x;
        m_bXPredKoncemPlatne = true;
        return pripoj(poloha, ter);
    }
    // After the last key on its x, with every smaller x beyond the tolerance: the last
    // key has the nearest y of all records that could be near.
    if (m_bXPredKoncemPlatne && poloha.x == konec.x && poloha.y > konec.y &&
        poloha.x - m_dXPredKoncem >= TOLERANCE_TERENU) {
        if (poloha.y - konec.y < TOLERANCE_TERENU)
            return posledni.second.get();
        return pripoj(poloha, ter);
    }
    if (CVyxTer* pritomny = Najdi(poloha))
        return pritomny;
    m_bXPredKoncemPlatne = false;
    const PorovnaniPolohy mensi{};
    return vlozNa(hranice([&mensi, &poloha](const cad::Point2d& k) { return mensi(k, poloha); }), poloha, ter);
}

bool MapaTerenu::Smaz(CVyxTer* ter)
{
    if (!ter || m_nPocet == 0)
        return false;
    const cad::Point2d poloha = ter->GetPoloha();
    const PorovnaniPolohy mensi{};
    const Misto m = hranice([&mensi, &poloha](const cad::Point2d& k) { return mensi(k, poloha); });
    if (!platne(m) || mensi(poloha, at(m).first) || at(m).second.get() != ter)
        return false;
    std::vector<Polozka>& blok = m_Bloky[m.blok];
    blok.erase(blok.begin() + std::ptrdiff_t(m.i));
    --m_nPocet;
    m_bXPredKoncemPlatne = false;
    if (blok.empty()) {
        m_Bloky.erase(m_Bloky.begin() + std::ptrdiff_t(m.blok));
        m_Posledni.erase(m_Posledni.begin() + std::ptrdiff_t(m.blok));
        return true;
    }
    m_Posledni[m.blok] = blok.back().first;
    // A block left nearly empty joins the one after it when both fit in one, so that many
    // removals do not leave a long list of tiny blocks.
    if (blok.size() < BLOK / 4 && m.blok + 1 < m_Bloky.size() && blok.size() + m_Bloky[m.blok + 1].size() <= BLOK) {
        std::vector<Polozka>& nasledujici = m_Bloky[m.blok + 1];
        blok.insert(blok.end(), std::make_move_iterator(nasledujici.begin()), std::make_move_iterator(nasledujici.end()));
        m_Posledni[m.blok] = blok.back().first;
        m_Bloky.erase(m_Bloky.begin() + std::ptrdiff_t(m.blok + 1));
        m_Posledni.erase(m_Posledni.begin() + std::ptrdiff_t(m.blok + 1));
    }
    return true;
}

void MapaTerenu::Vymaz()
{
    // From the last record to the first: the freed places are then handed out again in
    // rising addresses, as the next file's records come in the map's order. A freed place
    // is written to: the records a few steps ahead are fetched meanwhile, so that the
    // waits for memory overlap.
    constexpr std::size_t PREDEM = 8;
    for (auto b = m_Bloky.rbegin(); b != m_Bloky.rend(); ++b)
        for (std::size_t i = b->size(); i-- > 0;) {
            if (i >= PREDEM)
                __builtin_prefetch((*b)[i - PREDEM].second.get(), 1);
            (*b)[i].second.reset();
        }
    m_Bloky.clear();
    m_Posledni.clear();
    m_nPocet = 0;
    m_nPrst = 0;
    m_bXPredKoncemPlatne = false;
}

void MapaTerenu::Rezervuj(std::size_t n)
{
    const std::size_t bloku = m_Bloky.size() + n / BLOK + 1;
    m_Bloky.reserve(bloku);
    m_Posledni.reserve(bloku);
}
