// The points of a route: the abstract point CVyxBod, and (in their own headers) the break
// point CVyxLomBod, the terrain point CVyxTerBod and the second terrain point
// CVyxDruhyTerBod.
//
// A point stands on a terrain record (CVyxTer) that gives its plan position and that all
// points at that position share; the project owns the shared records. A break point's
// owner is its route, a terrain point's its section, a second terrain point's the owner
// point's owner. The virtual functions continue the model's dispatch table after slot 13
// in the order the later code relies on ("slot n").
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/MapaBodu.h"
#include "_Spolecny/CVyxLine.h"   // TOLERANCE_BODU, the settings' point tolerance

#include "cad/Geometry.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CVyxLomBod;
class CVyxTerBod;
class CVyxDruhyTerBod;
class CVyxKovani;
class CVyxPripojka;
class CVyxChranicka;
class CVyxXisNew;
class CVyxRez;
struct KurzoryPasu;
namespace cad { class BlockTableRecord; }

// The links and texts of a point that few points have: a point makes this part with the
// first of them and keeps it until it goes. A point without it is small, and a project's
// many plain points are made and deleted the faster.
struct VazbyBodu {
    std::wstring popis;
    std::set<CVyxPripojka*> pripojky;        // not owned, deleted with the point
    std::set<CVyxChranicka*> chranicky;      // casings starting or ending here
    std::vector<std::wstring> nazvyVazeb;
    std::vector<CVyxLomBod*> odbocky;        // a break point's joined mouths, no duplicates
};

// Change masks a point passes up (slot 14).
enum : uint32_t {
    ZMENA_BODU_GEOMETRIE = 1,
    ZMENA_BODU_TERENY = 2,
    ZMENA_BODU_NIVELETA = 4,
    ZMENA_BODU_JMENO = 16,
    ZMENA_BODU_POLOHA = 32,
};

// Walk flags of ProjdiVpred / ProjdiVzad: test the starting point itself, its second
// terrain point; every later position is tested with both.
enum : int { PROJDI_BOD = 1, PROJDI_DRUHY = 2, PROJDI_OBA = 3 };


// The system's window-text colour, read once at start-up; a link colour otherwise.
inline constexpr uint32_t BARVA_TEXTU_OKNA = 0x000000;
inline constexpr uint32_t BARVA_VAZBY = 0xFF0000;

class CVyxBod : public CVyxObj {
public:
    static constexpr uint8_t VERZE = 4;

    // The loading form: the kind only, no owner and no terrain record yet.
    explicit CVyxBod(uint32_t druh);
    // A point at a plan position: the terrain record there comes from the owner (slot 14).
    CVyxBod(const cad::Point2d& poloha, CVyxBaseUsek* vlastnik, uint32_t druh);
    // Frees the second terrain point, the fittings and crossing records, deletes the
    // joined connections and the casings anchored here.
    ~CVyxBod() override;                                                       // slot 1

    void Serialize(os::Archive& ar) override;                                  // slot 2
    CVyxBaseUsek* GetParent() const override { return m_pParent; }            // slot 5
    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override;                                            // slot 6
    using CVyxObj::GetTrasa;
    CVyxTrasa* GetTrasa() override;                                            // slot 8
    using CVyxObj::GetBaseCont;
    CVyxBaseCont* GetBaseCont() override;                                      // slot 10

    virtual bool SetModified(uint32_t zmeny) = 0;                              // slot 14
    virtual double GetNiveleta(bool surova) const = 0;                         // slot 15
    virtual bool HasNiveleta() const = 0;                                      // slot 16
    virtual double GetStaniceni() const = 0;                                   // slot 17
    virtual double GetVnejsiPrumer() const = 0;                                // slot 18
    virtual double GetMaxVnejsiPrumer() const = 0;                             // slot 19
    // The names of what is linked at the point, ", "-separated, and its colour.
    virtual std::wstring GetPopisVazeb(uint32_t& barva) = 0;                   // slot 20
    virtual CVyxUsek* GetUsek(bool predchozi = false) const = 0;               // slot 21
    // Re-interpolates the terrain layer on both sides after its height was fixed here.
    virtual bool InterpolateTerrainAround(int vrstva);                         // slot 22
    // The first point from here towards the route's end (start) that the functor accepts.
    virtual bool ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) = 0;  // slot 23
    virtual bool ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) = 0;   // slot 24
    virtual CVyxLomBod* GetParentLomBod() const = 0;                           // slot 25
    virtual void SetParent(CVyxBaseUsek* parent);                              // slot 26
    // The point's column of values in the profile bands (CVyxBodRez.cpp).
    virtual void VykresliVPasech(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory);  // slot 27

    // --- the point's data
    CVyxTer* GetTer() const { return m_pTer; }
    void SetTer(CVyxTer* ter) { m_pTer = ter; }
    cad::Point2d GetPoloha() const;
    const std::wstring& GetPopis() const { return CtiVazby().popis; }
    // The point's row is expanded in the pages' trees (kept while the program runs).
    bool IsRozbaleny() const { return m_bRozbaleny; }
    void SetRozbaleny(bool rozbaleny) { m_bRozbaleny = rozbaleny; }
    // Marks 16 when the text differs.
    void NastavPopis(const std::wstring& popis);

    CVyxDruhyTerBod* GetDruhyTerBod() const { return m_pDruhyTerBod; }
    // Creates the second terrain point when missing (marked 32).
    CVyxDruhyTerBod* VytvorDruhyTerBod();

    // The fittings record (none, or owned).
    CVyxKovani* GetKovani() const { return m_pKovani; }
    CVyxKovani* VytvorKovani();
    void SmazKovani();

    int32_t GetIndexUlozeni() const { return m_nIndexUlozeni; }
    void SetIndexUlozeni(int32_t index) { m_nIndexUlozeni = index; }

    std::vector<std::wstring>& GetNazvyVazeb() { return Vazby().nazvyVazeb; }
    // Empties the names the profile's bands collect for the labels over the terrain.
    void ZapomenNazvyVazeb()
    {
        if (m_pVazby)
            m_pVazby->nazvyVazeb.clear();
    }

    // The crossing record, or none.
    CVyxObj* GetXis() const { return m_pXis; }
    // The crossing record, created on first use.
    CVyxXisNew* GetXisNew();
    // Deletes the crossing record; a terrain point that only served it then goes too (it
    // leaves its section and is deleted: true). One that owns a second terrain point stays
    // as an ordinary added point.
    bool SmazKrizeniBodu();
    // The other point's crossings now meet here (the other point's record keeps no link).
    void PrevezmiKrizeni(CVyxBod* jiny);

    // --- terrain heights
    // Interpolates every layer not fixed here from the nearest fixed points (the terrain
    // interpolation of the route provides it).
    void InterpolujTerenyBodu();
    // This point's height of the layer interpolated by station between the nearest fixed
    // points (behind: the route's first point when its height is interpolated); a fixed
    // height, or no fixed point ahead, leaves it. The second terrain point (or the owner)
    // follows when its own height is not fixed.
    void InterpolujTeren(int vrstva);
    // A height typed by the user (flag 0 means 4, values below 100 get the base height);
    // a fixed height re-interpolates its neighbourhood, an empty text falls back to the
    // 3D terrains and then to interpolation. True when the height changed.
    bool NastavTerenZTextu(int vrstva, const std::wstring& text, int32_t priznak, int zakladniVyska);
    // After this point's height of the layer changed from or to a fixed one: the heights
    // derived through it follow. With a height here both stretches are interpolated anew
    // from it; without one, a derived height between it and the next fixed point on either
    // side has lost an anchor and is none.
    void PrepocitejOkoliTerenu(int vrstva);
    // Deletes the second terrain point (marked 32) and re-interpolates the route's layers.
    void SmazDruhyTerBod();
    // Clears the layer here and at the second terrain point where its flag has a bit of
    // the mask.
    void SmazTeren(int vrstva, int32_t maska);
    // Flag of layer: 0 for -1000, else the given one, 4 for 0 (also when the height stays);
    // the height stored and marked 2 when it differs; true then.
    bool NastavTeren(int vrstva, double vyska, int32_t priznak);
    double GetVyskaTerenu(int vrstva) const;
    int32_t GetPriznakTerenu(int vrstva) const;
    // The reference terrain by the shown layers: "UT" when shown (the "PT" height when "PT"
    // is shown too and "UT" has none), else "PT".
    double GetReferencniTeren() const;
    // Cover and depth below the reference terrain; -1000 when a value is missing.
    double GetKryti() const;
    double GetHloubka() const;

    // --- links
    const std::set<CVyxPripojka*>& GetPripojky() const { return CtiVazby().pripojky; }
    const std::set<CVyxChranicka*>& GetChranicky() const { return CtiVazby().chranicky; }
    // The connection names this point as its joint point and is listed here (and no
    // longer at its former joint point).
    void PridejPripojku(CVyxPripojka* pripojka);
    void OdeberPripojku(CVyxPripojka* pripojka);
    // Deletes every joined connection (each leaves its network).
    void SmazPripojky();
    // Makes every listed connection refer to this point, repairing stray ones.
    void ZkontrolujPripojky();
    // Takes over the connections and casings of another point at the same place.
    void PrevezmiPripojky(CVyxBod* jiny);
    // What the user made at another point that merges into this one and then goes: the
    // heights typed in its own terrain record, its note, fittings and second terrain point,
    // each taken where this point has none of it (a second terrain point only by a point
    // that may have one: not a route's end). What this point has its own of stays, and the
    // other's is named in `zahozene` (for the command line); the gate valves of both stay.
    // The layers whose typed height this point took come back as bits 1 << layer.
    int PrevezmiUdajeUzivatele(CVyxBod& jiny, std::vector<std::wstring>& zahozene);
    // Of those, the note and the fittings alone (a point passed over keeps its heights at
    // its place).
    void PrevezmiPopisAKovani(CVyxBod& jiny, std::vector<std::wstring>& zahozene);
    // Names on the command line what of `jiny`, merged into this point, had to be dropped.
    void OznamZahozene(const CVyxBod& jiny, const std::vector<std::wstring>& zahozene) const;
    // Another point merges into this one and the caller deletes it afterwards: its
    // connections, casings and crossings, and what the user made at it
    // (PrevezmiUdajeUzivatele, and a break point's manhole into a break point); the
    // command line names what had to be dropped. Called once this point stands where it
    // stays: the typed heights go to its terrain record. The neighbours' interpolated
    // heights follow at the next interpolation of the route.
    void SlucBod(CVyxBod& jiny);
    // Mark 32 and take the terrain record at the position from the parent.
    void SetPoloha(const cad::Point2d& poloha);
    // Moves the first point of every joined connection to the position (empty entries
    // dropped).
    void PosunPripojky(const cad::Point2d& poloha);
    // Adds a casing anchored here; false when it was listed already.
    bool ZaregistrujChranicku(CVyxChranicka* chranicka);
    void OdregistrujChranicku(CVyxChranicka* chranicka)
    {
        if (m_pVazby)
            m_pVazby->chranicky.erase(chranicka);
    }

    // --- geometry
    // Centres the view on the point, with the settings' zoom switch.
    void ZoomNaBod() const;
    // Shows the point in plan: zoom, the route highlighted, a temporary frame and the mouse
    // cursor on the point (CVyxBodZobrazeni.cpp).
    void UkazVeVykresu();
    // A temporary vertical line in the colour at the point's place in the drawn profile,
    // from the invert to above the terrain, zooming there when it is out of view.
    void ZvyrazniVRezu(int barva);
    // True when the plan point lies on the line through this point and the other one: within
    // the point tolerance of that line, on the other point's side of this one.
    bool LeziNaPrimce(const CVyxBod* jiny, const cad::Point2d& bod) const;
    CVyxProfil* GetProfil() const;
    CVyxMaterial* GetMaterial() const;

    // Accepts a point whose flag of the layer shares a bit with the mask or equals it.
    class fceHasBodSetTeren : public CVyxBaseUsek::fceBaseBod {
    public:
        fceHasBodSetTeren(int vrstva, int32_t maska) : m_nVrstva(vrstva), m_nMaska(maska) {}
        bool operator()(CVyxBod* bod) override;

    private:
        int m_nVrstva;
        int32_t m_nMaska;
    };

    // Interpolates the layer by station on the line from A to B: a fixed point stops the
    // walk; every other point gets the height with flag 1 (0 for exactly -1000), marked 2
    // when it changes, and is counted.
    class fceInterpolujTereny : public CVyxBaseUsek::fceBaseBod {
    public:
        fceInterpolujTereny(int vrstva, const CVyxBod* a, const CVyxBod* b);
        bool operator()(CVyxBod* bod) override;
        int m_nPocet = 0;

    private:
        int m_nVrstva;
        double m_dStaniceni;
        double m_dVyska;
        double m_dSklon;
        const CVyxTer* m_pTerA;
        const CVyxTer* m_pTerB;
    };

    // Numbers points before saving: the counter's next value becomes the save index and
    // enters g_pointIds. Always goes on.
    class SerializujBody : public CVyxBaseUsek::fceBaseBod {
    public:
        explicit SerializujBody(int32_t& pocitadlo) : m_Pocitadlo(pocitadlo) {}
        bool operator()(CVyxBod* bod) override;

    private:
        int32_t& m_Pocitadlo;
    };

    // --- profile drawing (CVyxBodRez.cpp)
    // Labels over the terrain: linked routes and the note, connections, the fitting, the
    // valves and the crossing networks; empties the name list, also when it fails.
    void VykresliPasyLomu(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory);
    void VykresliSoupata(cad::BlockTableRecord* blok, CVyxRez& rez);
    // The terrain lines of the shown layers back to the last drawn point of each layer
    // (station, height; height -1000 when none yet).
    void VykresliTerenVRezu(std::array<cad::Point2d, 4>& posledni, cad::BlockTableRecord* blok, CVyxRez& rez);
    // The crossing pipes at the point; "Bod nemá křížení" without a crossing record.
    void VykresliKrizeniVRezu(cad::BlockTableRecord* blok, CVyxRez& rez);

protected:
    // Helpers of the records.
    void SerializeObj(os::Archive& ar);

    // The rare part, made when missing (for writing).
    VazbyBodu& Vazby()
    {
        if (!m_pVazby)
            m_pVazby = std::make_unique<VazbyBodu>();
        return *m_pVazby;
    }
    // The rare part for reading: an empty one when the point has none.
    const VazbyBodu& CtiVazby() const { return m_pVazby ? *m_pVazby : PrazdneVazby(); }
    static const VazbyBodu& PrazdneVazby();

    // The flag and the index first: they fill the end of the base part.
    bool m_bRozbaleny = false;
    int32_t m_nIndexUlozeni = 0;
    CVyxDruhyTerBod* m_pDruhyTerBod = nullptr;     // owned
    CVyxKovani* m_pKovani = nullptr;               // owned; the record's optional part
    CVyxTer* m_pTer = nullptr;                     // shared, not owned
    CVyxBaseUsek* m_pParent = nullptr;
    CVyxObj* m_pXis = nullptr;                     // crossing record, owned
    std::unique_ptr<VazbyBodu> m_pVazby;           // none until a link or text needs it

private:
    // Casings of a deleted point leave the route and are deleted (route marked 4).
    void SmazChranicky();
    // The casings of the other point now start or end here.
    void PrevezmiChranicky(CVyxBod* jiny);
};

// Derived (interpolated) heights of the layer at these points that lost an anchor become
// none. A record another point stands on as well keeps its height: that point may derive
// it rightly from anchors of its own route.
// `odkazy`: every point of the project by its record (as `CVyxCut::PridejOdkazyKTer` builds
// it), for a caller that clears many times over a project that does not change its points;
// without it the project is walked.
void VymazOdvozeneVysky(const std::vector<CVyxBod*>& body, int vrstva,
                        const std::map<CVyxTer*, std::vector<CVyxBod*>>* odkazy = nullptr);

// Save index -> point of the project file being written or read.
extern MapaBodu g_pointIds;
void ClearPointIds();

// Reads a point reference (int32 save index): 0 gives none; an index missing from
// g_pointIds throws CVyxException "Index nenalezen v mapě bodů".
CVyxBod* ReadPointRef(os::Archive& ar);
// Writes the point's save index, 0 for none.
void WritePointRef(os::Archive& ar, const CVyxBod* bod);

// A point in its loading form for a kind word of the project's point table: bit 0x20 a
// break point, else bit 0x40 a terrain point, else bit 0x80 a second terrain point with
// its own empty terrain record; none of them throws "Neočekávaný typ objektu".
CVyxBod* VytvorBodProNacteni(uint16_t druh);

// A message text by a printf format. Names and coordinates of any length fit: the text
// grows as it needs (an unformattable one gives the format itself).
std::wstring FormatujZpravu(const wchar_t* format, ...);

// Plan distance of two points (z = 0).
double VzdalenostBodu(const CVyxBod* a, const CVyxBod* b);

// Outer diameter in metres of a profile, 0 for none: (2 x wall + inner) / 1000, the sum in
// single precision.
double VnejsiPrumer(const CVyxProfil* profil);
