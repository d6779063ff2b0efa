// The terrain record: the heights of the four terrain layers at one plan position, shared
// by every route point standing there, and the project's map of these records.
#pragma once

#include "_Spolecny/PlochaMapa.h"
#include "cad/Geometry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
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

class CVyxTer {
public:
    static constexpr uint8_t VERZE = 1;

    // A record about to be read: position (0, 0), no heights, no owner.
    CVyxTer();
    // A record of the project's map.
    CVyxTer(CVyxCut* projekt, const cad::Point2d& poloha);
    virtual ~CVyxTer();
    CVyxTer(const CVyxTer&) = default;
    CVyxTer& operator=(const CVyxTer&) = default;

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
    cad::Point2d m_Poloha;
    std::array<double, POCET_VRSTEV_TERENU> m_dVysky{-1000.0, -1000.0, -1000.0, -1000.0};
    std::array<int32_t, POCET_VRSTEV_TERENU> m_iPriznaky{0, 0, 0, 0};
    CVyxCut* m_pProjekt = nullptr;
};

// Neither NaN nor beyond the largest finite double.
bool JeKonecne(double hodnota);
// Reads one byte into a 32-bit member, zero-extended.
void CtiBajt(os::Archive& ar, int32_t& clen);

// Two coordinates of terrain records are one when they differ by less than this (the
// single-precision 1e-5 widened to double).
inline constexpr double TOLERANCE_TERENU = static_cast<double>(1e-5f);

// Strict lexicographic order (x, then y) of the stored positions.
struct PorovnaniPolohy {
    bool operator()(const cad::Point2d& a, const cad::Point2d& b) const
    {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    }
};

// The project's terrain records keyed by plan position, x first.
//
// Two positions whose coordinates both differ by less than TOLERANCE_TERENU are the same
// key. Comparing "x within the tolerance, then y" directly is not a strict weak order (a
// chain of x values each within the tolerance of the next makes "equal" intransitive, and
// a std::map under such an order can lose records), so the map is ordered exactly by
// (x, y) and every look-up searches the tolerance window around the position instead.
// Since an insertion first looks for a record within the tolerance, no two records within
// the tolerance in both coordinates are ever stored, and look-ups, insertions and the
// iteration order agree with the tolerance rule for every set of records it allows.
class MapaTerenu {
public:
    using Mapa = std::map<cad::Point2d, std::unique_ptr<CVyxTer>, PorovnaniPolohy>;

    // The record within the tolerance of the position, or none.
    CVyxTer* Najdi(const cad::Point2d& poloha) const;
    // Takes the record and answers it; when one is already within the tolerance, the
    // given one stays with the caller (`ter` keeps it) and the present one is answered.
    // A non-finite position throws.
    CVyxTer* Vloz(std::unique_ptr<CVyxTer>& ter);
    // Removes and deletes a record of the map; false when it is not in it.
    bool Smaz(CVyxTer* ter);
    void Vymaz()
    {
        m_Mapa.clear();
        m_Presne.clear();
        m_Poradi.clear();
        m_bXPredKoncemPlatne = false;
    }
    // Room for n more records (a file gives their count).
    void Rezervuj(std::size_t n) { m_Presne.reserve(m_Mapa.size() + n); }
    // While a file's points are read: the records in the map's order, searched from the
    // last one found. A route's points follow each other and their records lie near each
    // other in that order, where a hash look-up would jump across all of memory. Any
    // change of the map drops the list; Najdi answers the same with or without it.
    void ZacniHledatVPoradi();
    void PrestanHledatVPoradi() { std::vector<Zaznam>().swap(m_Poradi); }

    std::size_t size() const { return m_Mapa.size(); }
    bool empty() const { return m_Mapa.empty(); }
    Mapa::const_iterator begin() const { return m_Mapa.begin(); }
    Mapa::const_iterator end() const { return m_Mapa.end(); }

private:
    // A key of the map to the bit: the look-up of a point standing exactly on its record.
    struct Bity {
        uint64_t x = 0;
        uint64_t y = 0;
        bool operator==(const Bity&) const = default;
    };
    struct HashBitu {
        std::size_t operator()(const Bity& b) const { return std::size_t(b.x ^ (b.y * 0xC2B2AE3D27D4EB4Full)); }
    };
    static Bity bity(const cad::Point2d& p) { return {std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(p.y)}; }

    struct Zaznam {
        cad::Point2d poloha;
        CVyxTer* ter = nullptr;
    };
    Mapa::const_iterator najdi(const cad::Point2d& poloha) const;
    CVyxTer* najdiVPoradi(const cad::Point2d& poloha) const;
    CVyxTer* vlozNaKonec(const cad::Point2d& poloha, std::unique_ptr<CVyxTer>& ter);
    Mapa m_Mapa;
    // The largest x below the last key's x, while only appends have changed the map since
    // it was known: a file lists its records in the map's order, and a record after the
    // last one on the same x then needs no search (only the last key can be near it).
    double m_dXPredKoncem = 0.0;
    bool m_bXPredKoncemPlatne = false;
    // Every key of the map, by its bits. No two records are within the tolerance of each
    // other, so a record at exactly the position is the only one within it: a hit here is
    // the answer, a miss falls back to the tolerance window.
    PlochaMapa<Bity, CVyxTer*, HashBitu> m_Presne;
    std::vector<Zaznam> m_Poradi;
    mutable std::size_t m_nPrst = 0;
};
