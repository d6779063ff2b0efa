// The manhole record of a break point. Not a model object: no parent link in the model,
// no change flags; the break point that owns it creates it with the defaults below,
// stores it inside its own record and deletes it with itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os { class Archive; }

class CVyxLomBod;
class CVyxTer;

class CVyxSachta {
public:
    static constexpr uint8_t VERZE = 1;

    explicit CVyxSachta(CVyxLomBod* bod) : m_pBod(bod) {}

    // A project makes and frees them by the ten thousand: their memory comes from shared
    // blocks.
    static void* operator new(std::size_t velikost);
    static void operator delete(void* p, std::size_t velikost) noexcept;

    int32_t m_nVnitrniPrumer = 1000;   // mm
    int32_t m_nTloustkaSteny = 120;    // mm
    int32_t m_nVyskaNadTerenem = 0;    // mm of the cover above the chosen terrain layer
    bool m_bPrepinac1 = false;         // the three switches and the code are only carried
    bool m_bPrepinac2 = true;
    bool m_bPrepinac3 = false;
    int32_t m_nKod = 3;                // the file keeps its low byte
    CVyxLomBod* m_pBod = nullptr;      // the carrying break point, not owned, not stored
    int32_t m_nVrstvaTerenu = 1;       // terrain layer 0..3 of the cover ("UT"); low byte stored

    // Every value but the owner.
    void KopirujHodnoty(const CVyxSachta& zdroj);
    // Every value but the owner is the other's.
    bool StejneHodnoty(const CVyxSachta& jina) const;

    // Version 1: three int32, three bools, the code and the terrain layer as bytes. A
    // higher version throws CVyxException; values are taken only once the whole record
    // was read.
    void Serialize(os::Archive& ar);

    // The cover level: the height of the record's terrain layer at the point plus the
    // height above terrain; -1000 when the layer has no height (or there is no point).
    double GetVyskaPoklopu() const;
    // The height of the cover's terrain layer in the terrain record; -1000 when the layer
    // has none, and for a layer outside 0..3 (a damaged file), as the cover level has.
    double VyskaTerenuPoklopu(const CVyxTer* ter) const;

    double GetPrumer() const { return m_nVnitrniPrumer / 1000.0; }
};

// The name the manhole dialog and the cover-level queries know it by.
using SSachta = CVyxSachta;
