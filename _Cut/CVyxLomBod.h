// The break point of a route: a vertex of the route that owns the section to the next
// break point, carries the grade level, the drop and the manhole, the break name, and the
// links of route mouths, branches and service connections.
#pragma once

#include "_Cut/CVyxBod.h"

#include "cad/ObjectId.h"

#include <string>
#include <vector>

class CVyxSachta;
class CSirkyTextu;

// Flags of a break point (Priznaky).
enum : uint32_t {
    LOM_VOLNY_ZACATEK = 0x01,   // first point without a recipient
    LOM_USTI = 0x02,            // route mouth: ends in a recipient point of another route
    LOM_USTI_PRIPOJKY = 0x04,   // first point of a service connection
    LOM_KONEC = 0x08,           // last point
    LOM_ODBOCKA = 0x10,         // branch point: route mouths are joined here
    LOM_SACHTA_STARA = 0x40,    // files before version 6: has a manhole
    LOM_SPADISTE = 0x80,        // has a drop
    LOM_ZACATEK = LOM_VOLNY_ZACATEK | LOM_USTI | LOM_USTI_PRIPOJKY,
};

// Numbering states of a break point (Index).
enum : int32_t { INDEX_AUTOMATICKY = -1, INDEX_UZIVATELSKY = -2 };

// A break name has at most this many UTF-16 units.
inline constexpr std::size_t MAX_JMENO_LOMU = 11;

// The level reference of a network: what entered and shown levels mean.
enum : int32_t { NIVELETA_VRCH = 0, NIVELETA_OSA = 1, NIVELETA_DNO = 2 };

class CVyxLomBod : public CVyxBod {
public:
    static constexpr uint32_t DRUH = ccLomBod;
    static constexpr uint8_t VERZE = 6;

    // The loading form: no section, flags 0, no levels, station 0, automatic index.
    CVyxLomBod();
    // A new break point of the route at the position. Its order number is the route's
    // next counter value that no other break point of the route holds. A sewer route of
    // subtype 0 gives it a manhole at once.
    CVyxLomBod(const cad::Point2d& poloha, CVyxTrasa* trasa);
    // Deletes the section, frees the mouths joined here, leaves its recipient, deletes the
    // manhole and then the common part.
    ~CVyxLomBod() override;                                                    // slot 1
    // A project makes and frees them by the ten thousand: their memory comes from shared
    // blocks.
    static void* operator new(std::size_t velikost);
    static void operator delete(void* p, std::size_t velikost) noexcept;

    void Serialize(os::Archive& ar) override;                                  // slot 2
    using CVyxBod::GetTrasa;
    // The parent as a route (none when it is not one).
    CVyxTrasa* GetTrasa() override;                                            // slot 8
    void GetName(wchar_t* buffer, std::size_t velikost) const override;        // slot 12
    // The shown name: a connection mouth's joint point's, a route mouth's recipient's,
    // else its own.
    const wchar_t* GetName() const override;                                   // slot 13

    bool SetModified(uint32_t zmeny) override;                                 // slot 14
    double GetNiveleta(bool surova) const override;                            // slot 15
    bool HasNiveleta() const override;                                         // slot 16
    double GetStaniceni() const override { return m_dStaniceni; }             // slot 17
    double GetVnejsiPrumer() const override;                                   // slot 18
    double GetMaxVnejsiPrumer() const override;                                // slot 19
    std::wstring GetPopisVazeb(uint32_t& barva) override;                      // slot 20
    // The own section; without one and with predchozi the previous point's; else throws
    // "Lomový bod nemá úsek".
    CVyxUsek* GetUsek(bool predchozi = false) const override;                  // slot 21
    bool ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;  // slot 23
    bool ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky) override;   // slot 24
    CVyxLomBod* GetParentLomBod() const override { return const_cast<CVyxLomBod*>(this); }  // slot 25
    // Also passes the parent to the own section.
    void SetParent(CVyxBaseUsek* parent) override;                             // slot 26
    // The owning route (or connection) itself.
    virtual CVyxBaseCont* GetTrasaBodu();                                      // slot 28

    // --- structure
    CVyxUsek* GetVlastniUsek() const { return m_pUsek; }
    bool MaUsek() const { return m_pUsek != nullptr; }
    // Takes the section (owned from now on), makes this its start point.
    void SetUsek(CVyxUsek* usek);
    // Deletes the own section.
    void SmazUsek();
    // Creates the own section, settings copied from the template or else the route's.
    CVyxUsek* VytvorUsek(const CVyxUsek* vzor);
    // Hands the own section over (not deleted); the point owns none afterwards.
    CVyxUsek* OdeberUsek()
    {
        CVyxUsek* usek = m_pUsek;
        m_pUsek = nullptr;
        return usek;
    }
    CVyxLomBod* GetPredchozi() const { return m_pPredchozi; }
    CVyxLomBod* GetDalsi() const { return m_pDalsi; }
    void SetPredchozi(CVyxLomBod* bod) { m_pPredchozi = bod; }
    void SetDalsi(CVyxLomBod* bod) { m_pDalsi = bod; }
    bool IsPrvni() const;
    bool IsPosledni() const;
    bool IsUsekBezBodu() const;

    uint32_t GetPriznaky() const { return m_uPriznaky; }
    void SetPriznaky(uint32_t priznaky) { m_uPriznaky = priznaky; }
    bool MaPriznak(uint32_t maska) const { return (m_uPriznaky & maska) != 0; }

    void SetStaniceni(double staniceni) { m_dStaniceni = staniceni; }
    // This point's station plus the plan distance to the other point; none throws
    // "pBod je NULL".
    double GetStaniceniBodu(const CVyxBod* bod) const;
    int16_t GetPoradi() const { return m_nPoradi; }
    void SetPoradi(int16_t poradi) { m_nPoradi = poradi; }
    // Low 32 bits the network id, bits 32-47 the route number, 48-63 the order number.
    uint64_t GetId() const;
    bool IsPopisovat() const { return m_bPopisovat; }
    void SetPopisovat(bool popisovat) { m_bPopisovat = popisovat; }
    bool IsFixNiveleta() const { return m_bFixNiveleta; }
    void SetFixNiveleta(bool fix) { m_bFixNiveleta = fix; }
    bool IsDrzetSpadiste() const { return m_bDrzetSpadiste; }
    void SetDrzetSpadiste(bool drzet) { m_bDrzetSpadiste = drzet; }

    // --- names and numbering
    const std::wstring& GetJmeno() const { return m_strJmeno; }
    int32_t GetIndex() const { return m_nIndex; }
    void SetIndex(int32_t index) { m_nIndex = index; }
    // A name given by the user; an empty one asks first (No: automatic numbering). Another
    // point of the route holding it as its automatic name is numbered anew.
    void SetName(const std::wstring& jmeno);
    // The automatic name for the counter's value (see the source); returns the counter.
    int& Ocisluj(int& cislo);
    // The number at the end of the name (the route's prefix dropped), or -1.
    int CisloZeJmena() const;
    // The number this point stands for in its route's numbering, for the point after it: the
    // number of its name, else that of the nearest numbered point before it plus the points
    // between (a named point uses up a number, an object's two ends none), else the count of
    // those points before it. Names numbered on from it do not repeat one before.
    int CisloVRade() const;

    // --- grade line, drop, manhole
    double GetSpadiste(bool surova) const;
    // The stored levels as they are, without following a mouth's recipient, and their
    // setters without questions or side effects on sections (marked 4 when they change);
    // a drop equal to the level or unset clears the drop flag.
    double GetUlozenaNiveleta() const { return m_dNiveleta; }
    void NastavUlozeneVysky(double niveleta, double spadiste);
    double GetNiveletaOdtoku(bool surova) const;
    double GetNejnizsiNiveleta() const;
    bool NastavNiveletu(double hodnota, bool interpolovat, bool drzetSpadisteNaMiste, bool surova);
    void NastavSpadiste(double hodnota, bool interpolovat, bool drzetNiveletuNaMiste, bool surova);
    void ZrusSpadiste();
    void PrepocitejNiveletuUseku(double staraNiveleta, double stareSpadiste);
    void PosunNapojeni(double novaNiveleta, double staraNiveleta);
    // The level at the other point's position on the line from this point's outgoing
    // level to the next point's level, by plan distance; -1000 when a level is missing.
    double GetNiveletaSpadiste(const CVyxBod* jiny) const;
    // The level from a slope in per mille: from the previous point's outgoing level, or
    // back from the next point's level; -1000 without that point or its level.
    double GetNiveletaZeSklonu(double sklon, bool odPredchoziho) const;
    // The point that carries the manhole: itself, a route mouth's recipient's carrier, a
    // connection mouth's joint point's carrier when that is a break point; none otherwise.
    CVyxLomBod* GetNositelSachty();
    CVyxSachta* GetSachta();
    bool MaSachtu();
    CVyxSachta* VytvorSachtu();
    bool SmazSachtu();
    void KopirujSachtu(const CVyxSachta& zdroj);
    double GetVyskaPoklopu();
    double GetPrumerSachty();
    // The record owned by this point itself, whichever point carries it.
    CVyxSachta* GetVlastniSachta() const { return m_pSachta; }
    // The own manhole of another break point that goes: taken when this point has none of
    // its own, else named in `zahozene` (for the command line) when its values differ.
    void PrevezmiSachtu(CVyxLomBod& jiny, std::vector<std::wstring>& zahozene);

    // --- links
    CVyxLomBod* GetRecipient() const { return m_pRecipient; }
    void SetRecipient(CVyxLomBod* recipient) { m_pRecipient = recipient; }
    const std::vector<CVyxLomBod*>& GetOdbocky() const { return CtiVazby().odbocky; }
    void AktualizujVazby();
    bool PridejOdbocku(CVyxLomBod* usti);
    // Whether the level look-up of this point (along its recipients, and from a connection's
    // first point to its joint) passes through the point given: a mouth made to flow into
    // this point would then read its level from itself.
    bool CteNiveletuPres(const CVyxLomBod& bod) const;
    void ZrusOdbocku(CVyxLomBod* usti);
    void ZrusOdbocky();
    // Every branch mouth registered here moves to the recipient (into its list when absent,
    // the recipient set, the mouth flag) and leaves this point's list; the mouths' own levels
    // and manholes stay as they are.
    void PredejOdbocky(CVyxLomBod& recipient);
    // Drops the branch links of a point about to be deleted, on both sides where the other
    // side returns them; flags, levels and manholes stay as they are.
    void OdpojOdbocky();
    bool ZkontrolujOdbocky();
    // The angle at the break in degrees, or -1000; pravyUhel tells a right angle.
    double GetUhelLomu(bool& pravyUhel);

    // --- moving and removing (CVyxPresunBodu.cpp)
    // Asks about the recipient, the mouths and the connections joined here, applies the
    // answers and moves the point; false when nothing moved.
    bool Posun(const cad::Point2d& poloha);
    // Moves the point without questions: terrain points of both sections, the terrain
    // record, stations, names, extents and label boundaries follow.
    void ProvedPosun(const cad::Point2d& poloha);
    // Prompts for a new position in the drawing and moves the point there with its
    // terrain heights; the terrain record there, or none on Esc.
    CVyxTer* ZadejNovouPolohu();
    // Prepares the removal from the route (questions about links first); false when the
    // user declined. The route deletes the point afterwards.
    bool Odstran();
    // A user terrain point on the own section at the position.
    void PridejTerBodNaUsek(const cad::Point2d& poloha);

    // --- profile drawing (CVyxBodRez.cpp)
    // Lists the routes linked here, then the column of values.
    void VykresliVPasech(cad::BlockTableRecord* blok, CVyxRez& rez, KurzoryPasu& kurzory) override;
    // The pipe to the next break point (x station, y level, z manhole diameter of the
    // record, rewritten), the manhole or the drop, the joining pipes.
    void VykresliLomVRezu(cad::Point3d& dalsi, cad::BlockTableRecord* blok, CVyxRez& rez);
    void VykresliPrurezyVRezu(cad::BlockTableRecord* blok, CVyxRez& rez);
    void VykresliSachtuVRezu(cad::BlockTableRecord* blok, CVyxRez& rez, const cad::Point3d& pata);
    void VykresliDoSmerovychPomeru(cad::BlockTableRecord* blok, const cad::Point3d& stred);
    // The manhole diagram: the name, the manhole and one labelled arrow per joining pipe;
    // nothing for a point without a manhole or at a mouth.
    void VykresliSachtoveHodiny(cad::BlockTableRecord* blok, const cad::Point3d& stred);

    // --- break labels in plan (CVyxSituace.cpp); switches 1 name, 2 heights (chainage),
    // 4 drop level (note); `sirky` measures the texts for the whole labelling
    // `cteni`: the direction its text is to read along (the label's own text direction or
    // its reverse), chosen for the route; none: the label alone decides.
    void VytvorPopisLomu(cad::BlockTableRecord* zaznam, int32_t priznaky, CSirkyTextu& sirky,
                         const cad::Vector2d* cteni = nullptr);
    void AktualizujPopisLomu(uint64_t klic, cad::ObjectId idPopisu, int32_t priznaky, CSirkyTextu& sirky);
    // The multileader text of a pressure-style route.
    std::wstring TextPopisuLomu(int32_t priznaky);
    // The label direction u (unit) and whether the bend is wide.
    void SmerPopisuLomu(cad::Vector2d& smer, bool& siroky);
    // The direction the label's text runs along before it is turned to read upright (the
    // block's x axis, the leader's text direction).
    cad::Vector2d SmerTextuPopisu();

private:
    // The level stored here, converted by the network's level kind unless `surova`.
    double VlastniNiveleta(bool surova) const;
    // The connection of which this is the first point, when the route is one.
    CVyxPripojka* GetPripojka() const;
    // Reads the name field of a record version.
    void CtiJmeno(os::Archive& ar, uint8_t verze);

    // Eight-byte members first, then the narrow ones together: no gaps between them.
    CVyxUsek* m_pUsek = nullptr;                   // owned
    double m_dNiveleta = NEZADANO;                 // invert
    double m_dSpadiste = NEZADANO;                 // outgoing invert below the drop
    double m_dStaniceni = 0.0;
    CVyxSachta* m_pSachta = nullptr;               // owned
    CVyxLomBod* m_pPredchozi = nullptr;
    CVyxLomBod* m_pDalsi = nullptr;
    CVyxLomBod* m_pRecipient = nullptr;
    std::wstring m_strJmeno;                       // at most 11 UTF-16 units
    uint32_t m_uPriznaky = 0;
    int32_t m_nIndex = INDEX_AUTOMATICKY;
    int16_t m_nPoradi = 0;
    bool m_bPopisovat = true;
    bool m_bFixNiveleta = true;
    bool m_bDrzetSpadiste = true;
};

// The automatic break name: the prefix and the number ("%ls%i"); more than 11 UTF-16
// units throws "Chyba při kopírování řetězce v paměti".
std::wstring FormatujJmenoLomu(const std::wstring& predpona, int cislo);
// The decimal number at the end of the name after the prefix (dropped when the name is
// longer and starts with it), or -1.
int CisloZeJmena(const std::wstring& jmeno, const std::wstring& predpona);
// Numbers the route's break points from the start point (none: the first): the start
// number is the number in the start point's name, else its position in the route; each
// point from there takes the next number (Ocisluj). Names given by the user stay.
void PrecislujLomy(CVyxTrasa& trasa, CVyxLomBod* start);
