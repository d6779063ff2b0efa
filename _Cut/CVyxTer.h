// The terrain record: the heights of the four terrain layers at one plan position, shared
// by every route point standing there, and the project's map of these records.
#pragma once

#include "cad/Geometry.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace os { class Archive; }
class CVyxCut;

// Terrain layers: 0 "PT", 1 "UT", 2 "HTU", 3 "4.Ter".
inline constexpr int POCET_VRSTEV_TERENU = 4;

// Where a layer's height came from.
enum : int32_t {
    TER_ZADNA = 0,
    TER_INTERPOLACE = 1,
    TER_3D = 2,
    TER_UZIVATEL = 4,
    TER_PEVNA = 6,   // heights interpolation leaves alone
};

// The terrain layers the settings show (PT, UT and HTU without settings).
const std::set<int32_t>& ZobrazeneVrstvyTerenu();

class CVyxTer final {
public:
    static constexpr uint8_t VERZE = 1;

    // A record about to be read: position (0, 0), no heights, no owner.
    CVyxTer();
    // A record of the project's map.
    CVyxTer(CVyxCut* projekt, const cad::Point2d& poloha);
    virtual ~CVyxTer();
    CVyxTer(const CVyxTer&) = default;
    CVyxTer& operator=(const CVyxTer&) = default;

    // A project makes and frees its records by the ten thousand: their memory comes from
    // shared blocks of many records.
    static void* operator new(std::size_t velikost);
    static void operator delete(void* p, std::size_t velikost) noexcept;

    // Version 1: byte 1, x, y, int32 layer count 4, per layer a double height and a flag
    // byte. Reading repairs damaged values (see the source) and throws CVyxException for a
    // newer version, CVyxEasyExcept "Je načítán soubor novější verze VyxCutu do staré
    // verze!!" for more than four layers.
    virtual void Serialize(os::Archive& ar);

    const cad::Point2d& GetPoloha() const { return m_Poloha; }
    void SetPoloha(const cad::Point2d& poloha) { m_Poloha = poloha; }
    double GetVyska(int vrstva) const { return m_dVysky.at(std::size_t(vrstva)); }
    int32_t GetPriznak(int vrstva) const { return m_iPriznaky.at(std::size_t(vrstva)); }
    void SetVyska(int vrstva, double vyska, int32_t priznak);
    bool MaVysku(int vrstva) const;
    bool IsPevna(int vrstva) const { return (GetPriznak(vrstva) & TER_PEVNA) != 0; }
    // The layer's flag shares a bit with the mask or equals it.
    bool JePriznak(int vrstva, int32_t maska) const;
    // "%.2f" of the layer's height in the shared number buffer; empty for none.
    const wchar_t* GetVyskaText(int vrstva) const;
    // A height typed by the user, stored with the flag (4 for 0): a blank text clears the
    // height (flag 0); the current value's own text stores only the flag and answers
    // false; a number below 100 gets the base height added; a text that is no number
    // clears the height. True when the height was set or cleared.
    bool NastavVyskuZTextu(int vrstva, const std::wstring& text, int32_t priznak, int zakladniVyska);
    // The highest height of the shown layers, -1000 when none of them has one.
    double GetMaxVyska(const std::set<int32_t>& zobrazene) const;
    double GetMaxVyska() const { return GetMaxVyska(ZobrazeneVrstvyTerenu()); }
    CVyxCut* GetProjekt() const { return m_pProjekt; }
    void SetProjekt(CVyxCut* projekt) { m_pProjekt = projekt; }

private:
    // Reads a whole current record from the bytes at hand; false (nothing read) when they
    // are fewer or the record needs repairs.
    bool NactiPrimo(os::Archive& ar);

    cad::Point2d m_Poloha;
    std::array<double, POCET_VRSTEV_TERENU> m_dVysky{-1000.0, -1000.0, -1000.0, -1000.0};
    std::array<int32_t, POCET_VRSTEV_TERENU> m_iPriznaky{0, 0, 0, 0};
    CVyxCut* m_pProjekt = nullptr;
};

// Neither NaN nor beyond the largest finite double. Inline: a file's read asks it for
// every coordinate and height.
inline bool JeKonecne(double hodnota)
{
    return !std::isnan(hodnota) && std::fabs(hodnota) <= std::numeric_limits<double>::max();
}
// Reads one byte into a 32-bit member, zero-extended.
void CtiBajt(os::Archive& ar, int32_t& clen);

// Two coordinates of terrain records are one when they differ by less than this (the
// single-precision 1e-5 widened to double).
inline constexpr double TOLERANCE_TERENU = static_cast<double>(1e-5f);

// Strict lexicographic order (x, then y) of the stored positions.
struct PorovnaniPolohy {
    bool operator()(const cad::Point2d& a, const cad::Point2d& b) const
    {
        // Bitwise: the map's search counts keys and wants no branch here.
        return (a.x < b.x) | ((a.x == b.x) & (a.y < b.y));
    }
};

// The project's terrain records keyed by plan position, x first.
//
// Two positions whose coordinates both differ by less than TOLERANCE_TERENU are the same
// key. Comparing "x within the tolerance, then y" directly is not a strict weak order (a
// chain of x values each within the tolerance of the next makes "equal" intransitive, and
// a search under such an order can lose records), so the keys are ordered exactly by
// (x, y) and every look-up searches the tolerance window around the position instead.
// Since an insertion first looks for a record within the tolerance, no two records within
// the tolerance in both coordinates are ever stored, and look-ups, insertions and the
// iteration order agree with the tolerance rule for every set of records it allows.
//
// The keys form one sorted sequence cut into blocks of at most BLOK entries. A file lists
// its records in this order, so reading one only appends; a record put in the middle moves
// the entries of one block only. A look-up first tries the block of the one before: a
// route's points follow each other and their records lie near each other in the order.
class MapaTerenu {
public:
    using Polozka = std::pair<cad::Point2d, std::unique_ptr<CVyxTer>>;

    MapaTerenu() = default;
    MapaTerenu(const MapaTerenu&) = delete;
    MapaTerenu& operator=(const MapaTerenu&) = delete;
    ~MapaTerenu() { Vymaz(); }

    // The record within the tolerance of the position, or none.
    CVyxTer* Najdi(const cad::Point2d& poloha) const;
    // Takes the record and answers it; when one is already within the tolerance, the
    // given one stays with the caller (`ter` keeps it) and the present one is answered.
    // A non-finite position throws.
    CVyxTer* Vloz(std::unique_ptr<CVyxTer>& ter);
    // Removes and deletes a record of the map; false when it is not in it.
    bool Smaz(CVyxTer* ter);
    void Vymaz();
    // Room for n more records (a file gives their count).
    void Rezervuj(std::size_t n);

    std::size_t size() const { return m_nPocet; }
    bool empty() const { return m_nPocet == 0; }

    // Walks the records in the order of their positions. A change of the map invalidates it.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Polozka;
        using difference_type = std::ptrdiff_t;
        using pointer = const Polozka*;
        using reference = const Polozka&;

        const_iterator() = default;
        reference operator*() const { return (*m_pBloky)[m_nBlok][m_nI]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++m_nI == (*m_pBloky)[m_nBlok].size()) {
                ++m_nBlok;
                m_nI = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator puvodni = *this;
            ++*this;
            return puvodni;
        }
        bool operator==(const const_iterator& o) const { return m_nBlok == o.m_nBlok && m_nI == o.m_nI; }

    private:
        friend class MapaTerenu;
        const_iterator(const std::vector<std::vector<Polozka>>* bloky, std::size_t blok, std::size_t i)
            : m_pBloky(bloky), m_nBlok(blok), m_nI(i)
        {
        }
        const std::vector<std::vector<Polozka>>* m_pBloky = nullptr;
        std::size_t m_nBlok = 0;
        std::size_t m_nI = 0;
    };
    const_iterator begin() const { return {&m_Bloky, 0, 0}; }
    const_iterator end() const { return {&m_Bloky, m_Bloky.size(), 0}; }

private:
    static constexpr std::size_t BLOK = 256;
    // The keys of a block are searched in groups of this many.
    static constexpr std::size_t SKUPINA = 16;

    // A place in the sequence: a block and an entry in it; the end is (block count, 0).
    struct Misto {
        std::size_t blok = 0;
        std::size_t i = 0;
    };
    bool platne(const Misto& m) const { return m.blok < m_Bloky.size(); }
    const Polozka& at(const Misto& m) const { return m_Bloky[m.blok][m.i]; }
    Misto dalsi(Misto m) const
    {
        if (++m.i == m_Bloky[m.blok].size()) {
            ++m.blok;
            m.i = 0;
        }
        return m;
    }
    // The first key for which `pred` (true for every key before a point, false from it on)
    // is false.
    template <class Pred>
    Misto hranice(Pred pred) const;
    CVyxTer* najdiVOkne(const cad::Point2d& poloha) const;
    CVyxTer* vlozNa(Misto m, const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter);
    CVyxTer* pripoj(const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter);

    // Never empty blocks, each sorted and after the one before.
    std::vector<std::vector<Polozka>> m_Bloky;
    // The last key of each block, for finding the block of a key without touching the blocks.
    std::vector<cad::Point2d> m_Posledni;
    std::size_t m_nPocet = 0;
    // The block of the last look-up.
    mutable std::size_t m_nPrst = 0;
    // The largest x below the last key's x, while only appends have changed the map since
    // it was known: a file lists its records in the map's order, and a record after the
    // last one on the same x then needs no search (only the last key can be near it).
    double m_dXPredKoncem = 0.0;
    bool m_bXPredKoncemPlatne = false;
};
