// Plan labels found again by their tag: the xdata of "VYXUTILS" that every label carries
// (kind 1070, then the two halves of the 64-bit key as 1071 items), the maps of the labels
// found in the drawing, and the walker's finder and eraser.
//
// Key: bits 0-31 the network id, 32-47 the route number, 48-63 the order number of the
// labelled break point (of a section's start point), 0xFFFF for the route label.
#pragma once

#include "_Spolecny/CVyxCmd.h"
#include "_Spolecny/CVyxFunkceDWG.h"

#include "cad/ObjectId.h"

#include <cstdint>
#include <map>

class CVyxBaseCont;
namespace cad { class Object; }

// Label kinds of the tag.
enum : int16_t {
    POPIS_LOMU_BLOK = 1,       // break label of a gravity-style route: block vyxc_popis_sachty
    POPIS_LOMU_MLEADER = 2,    // break label of a pressure-style route: multileader
    POPIS_USEKU = 4,           // section label: block vyxc_popis_useku
    POPIS_TRASY = 8,           // route label: MText
};

// Order number of the route label in its key.
inline constexpr uint16_t PORADI_POPISU_TRASY = 0xFFFF;

inline uint64_t KlicPopisu(uint32_t idSite, uint16_t cisloTrasy, uint16_t poradi)
{
    return (uint64_t(poradi) << 48) | (uint64_t(cisloTrasy) << 32) | idSite;
}
// The high 1071 item: order number x 65536 + route number.
inline int32_t HorniPolovinaKlice(uint64_t klic) { return static_cast<int32_t>(uint32_t(klic >> 32)); }
inline int32_t DolniPolovinaKlice(uint64_t klic) { return static_cast<int32_t>(uint32_t(klic)); }

// Appends the tag (kind, low half, high half) behind the entity's xdata of the
// application; false when an item could not be written. The entity is open for write.
bool OznacPopis(cad::Object* popis, int16_t druh, uint64_t klic);
// The tag of the entity: false without one.
bool CtiOznaceniPopisu(const cad::Object* popis, int16_t& druh, uint64_t& klic);
// Rewrites the key of the entity's tag in place (the entity open for write); false
// without a tag.
bool PrepisKlicPopisu(cad::Object* popis, uint64_t klic);
// The labels of points and sections whose keys changed (a reversal hands every section to
// its other end; points moved into another route take that route's number and order
// numbers of their own): model space's break labels and section labels are given the new
// key of their old one, all at once, so that they are still found as their points' and
// sections' labels. Nothing without a working drawing.
void PreznacPopisy(const std::map<uint64_t, uint64_t>& lomy, const std::map<uint64_t, uint64_t>& useky);
// Erases model space's route labels of the key (a route taken into another by a join is
// gone, and nothing would rewrite its label again). Nothing without a working drawing.
void VymazPopisTrasy(uint64_t klic);

// Four maps, one per label kind, from key to the label entity; the first entry of a key
// stays. With them, for the one labelling they serve, the widths of the texts measured.
struct MapyPopisu {
    std::map<uint64_t, cad::ObjectId> lomyBloky;
    std::map<uint64_t, cad::ObjectId> lomyMLeadery;
    std::map<uint64_t, cad::ObjectId> useky;
    std::map<uint64_t, cad::ObjectId> trasy;
    CSirkyTextu sirky;

    // The map of the kind, null for another kind.
    std::map<uint64_t, cad::ObjectId>* Mapa(int16_t druh);
    // The label of the kind under the key, or null.
    cad::ObjectId Najdi(int16_t druh, uint64_t klic) const;
};

namespace VyxCut {

// A block reference, text, mtext or multileader (or what derives from them): what a label
// can be.
bool JeDruhPopisu(const cad::Object* o);

// Collects the tagged block references, texts, mtexts and multileaders of the walked
// records into the maps.
class CNajdiBlokyPopisu : public CVyxCmd::ProjdiDwgFce {
public:
    explicit CNajdiBlokyPopisu(MapyPopisu* mapy) : m_pMapy(mapy) {}
    int operator()(cad::ObjectId idEntity) override;

private:
    MapyPopisu* m_pMapy;
};

// Erases the tagged break labels (mask bits 0x1-0x4) and section labels (0x8-0x40)
// whose key the owner claims; route labels stay.
class CVymazBlokyPopisu : public CVyxCmd::ProjdiDwgFce {
public:
    CVymazBlokyPopisu(const CVyxBaseCont* vlastnik, int32_t maska) : m_pVlastnik(vlastnik), m_iMaska(maska) {}
    int operator()(cad::ObjectId idEntity) override;

private:
    const CVyxBaseCont* m_pVlastnik;
    int32_t m_iMaska;
};

} // namespace VyxCut
