// Service connections: routes whose first point lies on a joint point of a main route of
// the same network.
#pragma once

#include "_Cut/CVyxTrasa.h"

#include <cstdint>
#include <string>

// A service connection: a route whose first point lies on a main route.
class CVyxPripojka : public CVyxTrasa {
public:
    static constexpr uint32_t DRUH = ccPripojka;
    static constexpr uint8_t VERZE = 2;

    CVyxPripojka(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu);
    explicit CVyxPripojka(CVyxSit* sit);
    // Leaves the joint point's connections first.
    ~CVyxPripojka() override;

    // The route record, then the joint point's save index and the flag word.
    void Serialize(os::Archive& ar) override;                             // slot 2
    // Slot 47: the main route first interpolates its levels when asked, then the grade line.
    void RegenerujNiveletyPripojek(bool interpolovat, bool vsechnyUrovne) override;
    // Slot 57: the route repair, then the first point back onto the joint.
    void Regeneruj(uint32_t volby) override;

    // The grade line from the joint: the drop that puts both pipe axes at one height, the
    // far end by the kind's slope, the inner points interpolated (or on the line with all).
    void RegenerujNiveletuPripojky(bool vsechnyUrovne);
    // +1 when the connection leaves to the left of the main route's direction, else -1.
    int GetStranuNapojeni() const;
    // Names it "Přípojka " + prefix + number; false when the name is taken.
    bool Prejmenuj(const std::wstring& predpona, int32_t cislo);

    // The break point or terrain point of the main route where the connection starts.
    CVyxBod* GetBodNapojeni() const { return m_pBodNapojeni; }
    void SetBodNapojeni(CVyxBod* bod) { m_pBodNapojeni = bod; }
    bool IsFix() const { return m_bFix; }
    void SetFix(bool fix) { m_bFix = fix; }
    uint32_t GetPriznaky() const { return m_uPriznaky; }
    // Picks a new joint on the main route (a break point, else a terrain point added there)
    // and moves the first point onto it; false when nothing was picked (CVyxTrasaEditace.cpp).
    bool PosunNapojeni();
    // The connection's own part of the record (after the route record).
    void SerializePripojka(os::Archive& ar);
    // Moves the first point to the joint's position as a point moves (stations, the first
    // section's terrain points, extents and label boundaries follow); a first point within
    // the point tolerance of it only takes the joint's terrain record. An empty connection
    // throws "Vector je prázdný, nelze vrátit prvek".
    void PresunZacatek(const cad::Point2d& poloha);

private:
    CVyxBod* m_pBodNapojeni = nullptr;
    bool m_bFix = true;          // not saved
    uint32_t m_uPriznaky = 0;    // saved; only a record sets it
};
