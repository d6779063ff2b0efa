// The terrain point inside a section, and the second terrain point that stands at the
// plan position of another point with a terrain record of its own.
#pragma once

#include "_Cut/CVyxBod.h"

// How a terrain point arose (TypBodu).
enum : int32_t {
    TYP_BODU_UZIVATEL = 0x01,      // entered by the user (and every second terrain point)
    TYP_BODU_AUTOMATICKY = 0x04,   // added for a crossing, a connection or a break
    TYP_BODU_3D = 0x78,            // generated from a 3D terrain or contour lines
};

class CVyxTerBod : public CVyxBod {
public:
    static constexpr uint32_t DRUH = ccTerBod;
    static constexpr uint8_t VERZE = 2;

    // The loading form (TypBodu 0 until the record sets it).
    CVyxTerBod();
    // A terrain point made by its section; marks the section changed (32).
    CVyxTerBod(const cad::Point2d& poloha, CVyxUsek* usek, int32_t typBodu);

    void Serialize(os::Archive& ar) override;                                  // slot 2
    // The ordinal in the section's set as "%i" (-1 when absent).
    void GetName(wchar_t* buffer, std::size_t velikost) const override;        // slot 12
    // Throws "GetName bez parametru nelze pro TerBod".
    const wchar_t* GetName() const override;                                   // slot 13

    bool SetModified(uint32_t zmeny) override;                                 // slot 14
    // The level on the section's grade line at this point.
    double GetNiveleta(bool surova) const override;                            // slot 15
    bool HasNiveleta() const override;                                         // slot 16
    // The level at this point on a line from the start level at the section's start point
    // to the end level at its end; NEZADANO when either is.
    double GetNiveletaMezi(double start, double cil) const;
    double GetStaniceni() const override;                                      // slot 17
    double GetVnejsiPrumer() const override;                                   // slot 18
    double GetMaxVnejsiPrumer() const override;                                // slot 19
    std::wstring GetPopisVazeb(uint32_t& barva) override;                      // slot 20
    CVyxUsek* GetUsek(bool predchozi = false) const override;                  // slot 21
    bool ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;  // slot 23
    bool ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;   // slot 24
    // The start point of the parent section; a parent that is not a section throws
    // "Nelze získat parent LomBod!!".
    CVyxLomBod* GetParentLomBod() const override;                              // slot 25

    int32_t GetTypBodu() const { return m_nTypBodu; }
    void SetTypBodu(int32_t typ) { m_nTypBodu = typ; }
    bool IsVPasech() const { return m_bVPasech; }
    void SetVPasech(bool vPasech) { m_bVPasech = vPasech; }
    // Two questions, not one. MaUdajeUzivatele asks of a point added for a crossing or a
    // connection (the clean-up of such points) whether the user set anything on it beyond
    // heights and links, which those callers weigh themselves; being such a point, and a
    // band switch off (a change only on a point that starts in the bands), count there.
    // NeseUzivatelovo asks of any point before it is dropped or generated anew whether
    // anything of the user's would go with it, its kind and links included; a point a 3D
    // terrain made starts out of the bands, so there the switch on is the user's.
    //
    // A note, the point left out of the bands, fittings.
    bool MaUdajeUzivatele() const { return !GetPopis().empty() || !m_bVPasech || GetKovani(); }
    // It was entered or added for a link, something is linked to it (connections, a
    // crossing, casing ends), it has a second terrain point, a note, fittings or a typed
    // height, or the user shows in the bands a point a 3D terrain made.
    bool NeseUzivatelovo() const;

    // Plan distance from the parent break point.
    double GetVzdalenostOdLomu() const;
    // The ordinal in the section's terrain-point set, -1 when absent.
    int PoradiVUseku() const;

protected:
    // The second terrain point's base part.
    CVyxTerBod(uint32_t druh, int32_t typBodu);

    int32_t m_nTypBodu = 0;
    bool m_bVPasech = true;
};

class CVyxDruhyTerBod : public CVyxTerBod {
public:
    static constexpr uint32_t DRUH = ccDruhyTerBod;
    static constexpr uint8_t VERZE = 1;

    // A second terrain point of the owner: a private terrain record at the owner's
    // position with no heights; the parent is the owner's parent. The loading form takes
    // no owner (the owner's record sets it).
    explicit CVyxDruhyTerBod(CVyxBod* vlastnik);
    // Deletes the private terrain record.
    ~CVyxDruhyTerBod() override;

    // Version 1, then the private terrain record; reading replaces the shared record the
    // base part found by a new private one.
    void Serialize(os::Archive& ar) override;                                  // slot 2
    void GetName(wchar_t* buffer, std::size_t velikost) const override;        // slot 12: "---"
    const wchar_t* GetName() const override { return L"---"; }                 // slot 13
    // Through the owner: a break point without any section (the only point of a route
    // being entered) still marks its route.
    bool SetModified(uint32_t zmeny) override;                                 // slot 14

    double GetNiveleta(bool surova) const override;                            // slot 15
    bool HasNiveleta() const override;                                         // slot 16
    CVyxUsek* GetUsek(bool predchozi = false) const override;                  // slot 21
    bool ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;  // slot 23
    bool ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;   // slot 24
    CVyxLomBod* GetParentLomBod() const override;                              // slot 25
    virtual const wchar_t* GetPopis() const { return L"---"; }                 // slot 28

    CVyxBod* GetVlastnik() const { return m_pVlastnik; }
    void SetVlastnik(CVyxBod* vlastnik) { m_pVlastnik = vlastnik; }

private:
    CVyxBod* m_pVlastnik = nullptr;
};

// The terrain points of a section from the given one (none: from the last) towards its
// start, the second terrain point before its point: the given flags for the first
// position, both afterwards. (Forwards the section's own NajdiBodVpred walks so; its
// NajdiBodVzad keeps the given flags for every position.)
bool ProjdiUsekVzad(CVyxUsek* usek, const CVyxTerBod* od, CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce,
                    int priznaky);
