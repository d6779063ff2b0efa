// Crossing records: where two utility lines cross in plan. A designed route's point owns a
// CVyxXisNew, an existing network's segment a CVyxXisEx; each record lists the records of
// the other lines of the same crossing (symmetric links, never owned). The records are
// rebuilt from the geometry by the project's crossing detection and never saved.
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxXSite.h"   // HashBodu, ShodaBodu

#include "cad/ObjectId.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

class CVyxBod;
class CVyxTer;
class CVyxUsek;
class CVyxXUsek;

class CVyxXis : public CVyxObj {
public:
    // Linked records, ordered by address.
    using SadaKrizeni = std::set<CVyxXis*>;

    CVyxXis(CVyxObj* vlastnik, uint32_t druh);
    // Leaves the set of every linked record, so the rest of the crossing stays consistent.
    ~CVyxXis() override;                                                  // slot 1

    // Refuses: "CVyxXis nevrací parent object".
    CVyxBaseUsek* GetParent() const override;                             // slot 5
    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    using CVyxObj::GetBaseCont;
    // The name of slot 10's container.
    void GetName(wchar_t* buffer, std::size_t velikost) const override;   // slot 12
    const wchar_t* GetName() const override;                              // slot 13

    // The level of the crossing line at the terrain record of the crossing.
    virtual double GetVyska(const CVyxTer* teren) const = 0;              // slot 14
    virtual CVyxProfil* GetProfil() const = 0;                            // slot 15
    virtual CVyxMaterial* GetMaterial() const = 0;                        // slot 16
    // The crossing symbol block of the line's network kind and subtype, loaded on demand.
    virtual cad::ObjectId GetBlokZnacky() const = 0;                      // slot 17
    // The line is shown in other routes' profiles (not hidden by its route's flag).
    virtual bool IsVRezu() const = 0;                                     // slot 18
    // Outer pipe diameter in metres; 0 without a profile.
    virtual double GetVnejsiPrumer() const = 0;                           // slot 19
    virtual bool IsVyskaZadana(const CVyxTer* teren) const;               // slot 20

    CVyxObj* GetVlastnik() const { return m_pVlastnik; }
    // The owner as a point; none for a record on a segment.
    CVyxBod* GetBod() const;
    const SadaKrizeni& GetKrizeni() const { return m_Krizeni; }
    bool JePropojeno(const CVyxXis* jiny) const { return m_Krizeni.count(const_cast<CVyxXis*>(jiny)) != 0; }

    // Links every record of the group with every other one; false when any pair was linked
    // already. A null record throws "pXis je NULL".
    static bool PropojKrizeni(const SadaKrizeni& skupina);
    // The same for a group listed once each, in any order.
    static bool PropojKrizeniSeznamu(const std::vector<CVyxXis*>& skupina);
    // Adds b to a's set only; true when it was new. A null b throws "pXis je NULL".
    static bool PridejKrizeni(CVyxXis* a, CVyxXis* b);
    // Removes the link both ways.
    static void OdpojKrizeni(CVyxXis* a, CVyxXis* b);

    // Values carried for nothing: zero from construction.
    uint32_t m_uRezerva = 0;
    uint8_t m_Rezerva[24] = {};
    uint16_t m_wRezerva = 0;
    uint64_t m_uRezerva1 = 0;
    uint64_t m_uRezerva2 = 0;

protected:
    CVyxObj* const m_pVlastnik;

private:
    SadaKrizeni m_Krizeni;
};

// The record of a designed route's point (break point or terrain point).
class CVyxXisNew : public CVyxXis {
public:
    static constexpr uint32_t DRUH = ccXisNew;

    explicit CVyxXisNew(CVyxBod* bod);

    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTrasa* GetTrasa() override;                                       // slot 8
    CVyxBaseCont* GetBaseCont() override;                                 // slot 10
    // The point's raw grade level; the terrain record is not used.
    double GetVyska(const CVyxTer* teren) const override;                 // slot 14
    CVyxProfil* GetProfil() const override;                               // slot 15
    CVyxMaterial* GetMaterial() const override;                           // slot 16
    cad::ObjectId GetBlokZnacky() const override;                         // slot 17
    bool IsVRezu() const override;                                        // slot 18
    // A break point: the larger of the sections meeting there; a terrain point: its section's.
    double GetVnejsiPrumer() const override;                              // slot 19

    CVyxBod* GetVlastnikBod() const;
};

// The record of an existing network's segment.
class CVyxXisEx : public CVyxXis {
public:
    static constexpr uint32_t DRUH = ccXisEx;

    explicit CVyxXisEx(CVyxXUsek* usek);

    CVyxBaseSit* GetSit() override;                                       // slot 6
    // Refuses: "CVyxXisEx nemá parent Trasu".
    CVyxTrasa* GetTrasa() override;                                       // slot 8
    CVyxBaseCont* GetBaseCont() override;                                 // slot 10
    // The existing pipe's level at the terrain record's position; -1000 without one.
    double GetVyska(const CVyxTer* teren) const override;                 // slot 14
    CVyxProfil* GetProfil() const override;                               // slot 15
    CVyxMaterial* GetMaterial() const override;                           // slot 16
    cad::ObjectId GetBlokZnacky() const override;                         // slot 17
    bool IsVRezu() const override { return false; }                       // slot 18
    double GetVnejsiPrumer() const override;                              // slot 19

    CVyxXUsek* GetUsek() const;
};

// One detection run's crossing points between designed sections: the plan point (keys
// rounded to millimetres, equal within the point tolerance) to the sections through it,
// each listed once.
struct MapaKrizeni {
    using Mapa = std::unordered_map<cad::Point2d, std::vector<CVyxUsek*>, HashBodu, ShodaBodu>;

    MapaKrizeni()
        : mapa(8)
    {
        mapa.max_load_factor(1.0f);
    }
    void Pridej(const cad::Point2d& bod, CVyxUsek* a, CVyxUsek* b);

    Mapa mapa;
};
