// Existing (surveyed) networks: a plan graph of nodes at plan points, joined by straight
// segments that carry a material, a profile and a depth. The network owns both; a node
// lives exactly as long as some segment ends at it.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CVyxLine;
class CVyxTer;
class CVyxXSit;
class CVyxXUsek;
class CVyxXUzel;
class CVyxXisEx;

// A coordinate rounded to thousandths (half away from zero).
double ZaokrouhliNaTisiciny(double hodnota);
// 64-bit FNV-1a over the 8 bytes of the double, least significant first; -0.0 as 0.0.
uint64_t HashDouble(double hodnota);
// The hash of a plan point: H(y') XOR H(x') over the coordinates rounded to thousandths.
uint64_t HashBodu2d(const cad::Point2d& bod);
// Keys of the plan-point containers are one point only when they round to the same
// thousandths (and so lie within the settings' tolerance): equal keys hash equally.
bool StejnyKlicBodu(const cad::Point2d& a, const cad::Point2d& b);

struct HashBodu {
    std::size_t operator()(const cad::Point2d& bod) const { return std::size_t(HashBodu2d(bod)); }
};
struct ShodaBodu {
    bool operator()(const cad::Point2d& a, const cad::Point2d& b) const { return StejnyKlicBodu(a, b); }
};
// Segments hash by their rounded end points, independent of direction; a segment between
// the same two points, either way round, is one key.
struct HashXUsek {
    std::size_t operator()(const CVyxXUsek* usek) const;
};
struct ShodaXUsek {
    bool operator()(const CVyxXUsek* a, const CVyxXUsek* b) const;
};

// Linear interpolation of a height between two plan points by the two distances to p.
// Equal points (within `tolerance`) give h1 when the heights agree, else print
// "Nelze iterpolovat z identických bodů!!" and give -1000.
double InterpolujVysku(const cad::Point2d& p1, double h1, const cad::Point2d& p2, double h2, const cad::Point2d& p,
                       double tolerance);

// Sets the view to the window from the lower-left to the upper-right corner, enlarged by
// the margin on every side. Two equal corners (or both at the origin) show "Chybně
// nastavené zoomovací údaje" and leave the view alone.
void ZoomOknoSOkrajem(const cad::Point2d& levyDolni, const cad::Point2d& pravyHorni, double okraj);

// A node: a plan point with an optional height and the segments that end at it.
class CVyxXUzel : public CVyxObj {
public:
    static constexpr uint32_t DRUH = ccXUzel;
    static constexpr uint8_t VERZE = 2;
    using SeznamUseku = std::list<CVyxXUsek*>;

    CVyxXUzel(CVyxXSit* sit, const cad::Point2d& bod);
    ~CVyxXUzel() override;                                                // slot 1
    // Version 2: CVyxObj part, u8 2, x, y, height, u64 count, i32 segment indices.
    void Serialize(os::Archive& ar) override;                             // slot 2
    CVyxBaseUsek* GetParent() const override;                             // slot 5
    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    using CVyxObj::GetBaseCont;
    using CVyxObj::GetName;
    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTrasa* GetTrasa() override;                                       // slot 8
    CVyxBaseCont* GetBaseCont() override;                                 // slot 10
    void GetName(wchar_t* buffer, std::size_t velikost) const override;   // slot 12
    // Zooms to the node (the settings' zoom switch) and marks it with a square frame.
    virtual void UkazUzel(int barva);                                     // slot 14
    virtual void ZoomNaUzel(bool standardni);                             // slot 15

    // Takes the segment out of the list (first occurrence); an emptied node leaves the
    // network's map and is deleted: the node is gone when this returns true.
    bool OdeberUsek(CVyxXUsek* usek);
    // Some segment at the node already holds this crossing of a designed route.
    bool MaKrizeni(const CVyxObj* krizeni) const;

    const cad::Point2d& GetBod() const { return m_Bod; }
    double GetVyska() const { return m_dVyska; }
    void SetVyska(double vyska) { m_dVyska = vyska; }
    bool MaVysku() const { return m_dVyska != NEZADANO; }
    const SeznamUseku& GetUseky() const { return m_Useky; }
    SeznamUseku& GetUseky() { return m_Useky; }
    CVyxXSit* GetXSit() const { return m_pSit; }
    int32_t GetIndexUlozeni() const { return m_iIndex; }
    void SetIndexUlozeni(int32_t index) { m_iIndex = index; }

private:
    cad::Point2d m_Bod;
    double m_dVyska = NEZADANO;
    SeznamUseku m_Useky;
    CVyxXSit* m_pSit;
    int32_t m_iIndex = 0;
};

// A straight segment between two nodes of its network.
class CVyxXUsek : public CVyxBaseUsek {
public:
    static constexpr uint32_t DRUH = ccXUsek;
    static constexpr uint8_t VERZE = 1;

    // A new segment: its nodes found or created, the network's material, profile and depth.
    CVyxXUsek(CVyxXSit* sit, const cad::Point2d& zacatek, const cad::Point2d& konec);
    // Reading: no nodes yet.
    explicit CVyxXUsek(CVyxXSit* sit);
    // Leaves both nodes (an emptied node goes) and deletes the crossing record.
    ~CVyxXUsek() override;                                                // slot 1
    // Version 1: CVyxBaseUsek part, u8 1, i32 start node, i32 end node, depth, u8 reference.
    void Serialize(os::Archive& ar) override;                             // slot 2
    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    using CVyxObj::GetBaseCont;
    using CVyxObj::GetName;
    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTrasa* GetTrasa() override;                                       // slot 8
    CVyxBaseCont* GetBaseCont() override;                                 // slot 10
    void GetName(wchar_t* buffer, std::size_t velikost) const override;   // slot 12
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    const int32_t* GetTypSite() const override;                           // slot 15
    int32_t GetPodtypSite() const override;                               // slot 16
    // Zooms over both nodes and draws a temporary line in the colour.
    void UkazVSituaci(bool zoom, int barva) override;                     // slot 17
    void UkazVRezu(bool zoom, int hodnota) override;                      // slot 18
    bool IsGravitacni() const override;                                   // slot 19
    bool IsTlakova() const override;                                      // slot 20
    // Zooms to the rectangle of the two nodes with a margin of 0 to 255 units.
    virtual void ZoomNaUsek(uint8_t okraj);                               // slot 25

    // The height of the pipe at the terrain record's position: interpolated between the
    // node heights, else from the terrain by the depth and its reference; -1000 when
    // neither can be had.
    double GetVyska(const CVyxTer& teren) const;
    // Fills a missing material or profile of a loaded segment from the network.
    void DoplnMaterial();

    CVyxXSit* GetXSit() const;
    CVyxXUzel* GetZacatek() const { return m_pZacatek; }
    CVyxXUzel* GetKonec() const { return m_pKonec; }
    double GetHloubka() const { return m_dHloubka; }
    void SetHloubka(double hloubka) { m_dHloubka = hloubka; }
    int32_t GetTypHloubky() const { return m_iTypHloubky; }
    void SetTypHloubky(int32_t typ) { m_iTypHloubky = typ; }
    // The crossing record, owned; none until the first crossing is recorded.
    CVyxObj* GetXis() const { return m_pXis; }
    void SetXis(CVyxObj* xis);
    // The crossing record, created on first use.
    CVyxXisEx* GetXisEx();
    int32_t GetIndexUlozeni() const { return m_iIndex; }
    void SetIndexUlozeni(int32_t index) { m_iIndex = index; }
    // The segment covers the line: collinear within 20 mm and overlapping it over more
    // than that (CVyxXSiteVykres.cpp).
    bool PohltiCaru(const CVyxLine& cara) const;

private:
    friend class CVyxXSit;
    CVyxXUzel* m_pZacatek = nullptr;
    CVyxXUzel* m_pKonec = nullptr;
    double m_dHloubka = 0.0;
    int32_t m_iTypHloubky = 0;
    CVyxObj* m_pXis = nullptr;
    int32_t m_iIndex = 0;
};

// The existing network.
class CVyxXSit : public CVyxBaseSit {
public:
    static constexpr uint32_t DRUH = ccXSit;
    static constexpr uint8_t VERZE = 5;
    // The existing network's own flags: the crossing marks of a new network.
    static constexpr int32_t VYCHOZI_PRIZNAKY = 0x131;
    using MapaUzlu = std::unordered_map<cad::Point2d, CVyxXUzel*, HashBodu, ShodaBodu>;
    using SadaUseku = std::unordered_set<CVyxXUsek*, HashXUsek, ShodaXUsek>;

    // Reading: kind 0, subtype 0, depth reference 0, depth 0, flags 0x131.
    explicit CVyxXSit(CVyxBaseUsek* projekt);
    // A new network: the kind's default material, profile, depth reference and depth.
    CVyxXSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp);
    // Deletes every segment and node.
    ~CVyxXSit() override;

    // Network record, version 5.
    void Serialize(os::Archive& ar) override;                             // slot 2
    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    void UkazVSituaci(bool, int) override {}                              // slot 17
    void UkazVRezu(bool zoom, int hodnota) override;                      // slot 18
    bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                            uint32_t maska) override;                     // slot 25
    // Renames through the project's map of existing networks.
    bool SetName(const std::wstring& nazev) override;                     // slot 29
    void VykresliRez(int a, int b) override;                              // slot 39
    bool IsPrazdny() const override;                                      // slot 40
    void PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky,
                       uint32_t maska) override;                          // slot 41
    void SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka) override;  // slot 42
    void SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud) override;
    void TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn, bool hlavicka) override;
    void VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) override;
    void SachtyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) override;
    void RegenerujNiveletyPripojek(bool interpolovat, bool proPripojky) override;  // slot 47
    void PrejmenujPripojky(int8_t filtr, const std::wstring& zaklad, int32_t prvniCislo) override;  // slot 48
    bool IsOwnId(uint64_t id) const override;                             // slot 49
    void NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny) override;  // slot 50
    void NastavHloubkuNivelety(double hloubka, int vrstva, CVyxBod* od, CVyxBod* po) override;
    void NastavSklonNivelety(double sklon, bool vpred, double vyska, CVyxBod* od, CVyxBod* po) override;
    bool AutoSR() override;                                               // slot 53
    int64_t GetPocet() const override { return int64_t(m_Useky.size()); }  // slot 54
    // Removes the network from the project's map and deletes it.
    void Smaz() override;                                                 // slot 55

    // The node at the point, found or created, with the segment appended to its list.
    CVyxXUzel* PridejUzel(const cad::Point2d& bod, CVyxXUsek* usek);
    // Inserts a new segment into the set; an equal segment there already deletes the new
    // one (its new nodes go with it) and answers false.
    bool VlozUsek(CVyxXUsek* usek);
    // Takes a segment out of the set and deletes it.
    void SmazUsek(CVyxXUsek* usek);
    // Deletes a node; one that segments still end at fails with "Chyba při mazání uzlu".
    void SmazUzel(CVyxXUzel* uzel);
    // Defaults of the kind for a missing material or profile, a checked profile, flags
    // 0x40 / 0x80 cleared, and water for a network without a kind (warning 13).
    void ZkontrolujTypSite();
    // Material and profile of the network's kind and subtype where they are missing.
    void DoplnVychoziMaterial();

    const MapaUzlu& GetUzly() const { return m_Uzly; }
    const SadaUseku& GetUseky() const { return m_Useky; }
    CVyxXUzel* NajdiUzel(const cad::Point2d& bod) const;
    int32_t GetVrstvaTerenu() const { return m_iVrstvaTerenu; }
    void SetVrstvaTerenu(int32_t vrstva) { m_iVrstvaTerenu = vrstva; }
    double GetHloubka() const { return m_dMinimalniKryti; }
    void SetHloubka(double hloubka) { m_dMinimalniKryti = hloubka; }
    int32_t GetPriznaky() const { return m_iPopisKrizeni; }
    void SetPriznaky(int32_t priznaky) { m_iPopisKrizeni = priznaky; }
    // The raw name, for the project's map when it re-keys the network.
    void ZmenNazev(const std::wstring& nazev) { m_strNazev = nazev; }

    // Lines of the drawing as segments (CVyxXSiteVykres.cpp): one line, true when it
    // became a segment; the lines in order, with the tally on the command line, the
    // number added.
    bool PridejUsek(const CVyxLine& cara);
    int PridejUseky(const std::vector<CVyxLine>& cary);
    // The drawing walk that collects lines and polyline parts (CVyxXSiteVykres.h).
    class VsechnyCaryVykresu;

private:
    friend class CVyxXUzel;
    friend class CVyxXUsek;
    struct Nacitani;
    // Deletes every node and segment without the per-segment bookkeeping.
    void VymazVse();
    void OdeberUzelZMapy(CVyxXUzel* uzel);
    CVyxXUsek* NajdiUsekPodleIndexu(int32_t index);
    CVyxXUzel* NajdiUzelPodleIndexu(int32_t index);

    MapaUzlu m_Uzly;
    SadaUseku m_Useky;
    int32_t m_iVrstvaTerenu = 0;
    Nacitani* m_pNacitani = nullptr;   // only while a record is read
};
