// The section of a route: the pipe run from one break point to the next, with its
// material and profile, bedding and surround, an optional object in place of the pipe, and
// the terrain points that lie on it.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CVyxLomBod;
class CSirkyTextu;
class CVyxTerBod;
class CVyxUlozeni;
class CVyxUsek;
namespace Ter3D {
class Base3dTer;
}

// Two terrain points of a section whose distances from its start differ by no more than
// this are at one place (the single-precision 1e-5).
inline constexpr double TOLERANCE_BODU_USEKU = static_cast<double>(1e-5f);

// The ordered terrain points of a section, owned by the section.
//
// Order: by plan distance from the section's start point. Two points whose distances
// differ by no more than TOLERANCE_BODU_USEKU are one key, so the second is not inserted.
// That rule compared directly ("a before b when d(b) - d(a) > tol") is not a strict weak
// order (a chain of points each within the tolerance of the next makes "same key"
// intransitive), so the points are kept sorted by their exact distance and an insertion
// looks for a point within the tolerance on both sides first. No two stored points are
// then within the tolerance, and insertion, look-up and walk order agree with the rule for
// every set of points the section can hold. Points of one exact distance (a damaged file,
// a break point moved back over its neighbour's points) and points without a terrain
// record (only while a file is read) keep the order they were inserted in, so a file gives
// back the order it was written in.
class SadaTerBodu {
public:
    using Vektor = std::vector<CVyxTerBod*>;
    using const_iterator = Vektor::const_iterator;

    explicit SadaTerBodu(const CVyxUsek* usek) : m_pUsek(usek) {}

    const_iterator begin() const { return m_Body.begin(); }
    const_iterator end() const { return m_Body.end(); }
    std::size_t size() const { return m_Body.size(); }
    bool empty() const { return m_Body.empty(); }
    CVyxTerBod* front() const { return m_Body.front(); }
    CVyxTerBod* back() const { return m_Body.back(); }

    // Inserts by key; when a point is already at that place it stays and is answered with
    // false (the given point is not taken).
    std::pair<const_iterator, bool> Vloz(CVyxTerBod* bod);
    // Inserts in order even when a point is at that place (damaged files); a point that
    // is in the set already is not inserted twice. False then.
    bool VlozVzdy(CVyxTerBod* bod);
    // The point by identity, end() when absent.
    const_iterator Najdi(const CVyxTerBod* bod) const;
    // Takes the point out (not deleted); false when absent.
    bool Odeber(const CVyxTerBod* bod);
    // Hands the points over and leaves the set empty (nothing deleted).
    Vektor Vyjmi();
    // Sorts again after the start point moved.
    void Seradit();

    // The sort key: distance from the section's start; without a position, +infinity.
    double Klic(const CVyxTerBod* bod) const;

private:
    bool Mensi(const CVyxTerBod* a, const CVyxTerBod* b) const;

    const CVyxUsek* m_pUsek;
    Vektor m_Body;
};

// A structure between the two break points of a section that takes the place of the pipe.
class CVyxObjekt {
public:
    static constexpr uint8_t VERZE = 1;

    // Fixed values: 1 inflow height, 2 height, 4 bottom level, 8 top level.
    static constexpr int32_t PEVNY_PRITOK = 1;
    static constexpr int32_t PEVNA_VYSKA = 2;
    static constexpr int32_t PEVNE_DNO = 4;
    static constexpr int32_t PEVNY_VRCH = 8;

    // With a grade level at the start point: top = end point's raw level + the profile's
    // outer diameter + 0.2, bottom = top - 1.5.
    explicit CVyxObjekt(CVyxUsek* usek);
    CVyxObjekt(const CVyxObjekt&) = default;
    CVyxObjekt& operator=(const CVyxObjekt&) = default;
    virtual ~CVyxObjekt() = default;

    // Version 1; a bad top level or further value is set to 0 after reading and reported.
    virtual void Serialize(os::Archive& ar);

    double m_dVrch = 0.0;
    double m_dDno = -1000.0;
    double m_dSirka = 1.0;
    CVyxUsek* m_pUsek = nullptr;
    double m_dHodnota1 = 0.0;
    double m_dHodnota2 = 0.0;
    double m_dHodnota3 = 0.0;
    std::wstring m_strNazev;
    int32_t m_nPevne = PEVNY_VRCH;
};

class CVyxUsek : public CVyxBaseUsek {
public:
    static constexpr uint32_t DRUH = ccUsek;
    static constexpr uint8_t VERZE = 3;

    // Walk flags of ProjdiBodyUseku: the terrain points, their second terrain points.
    static constexpr uint32_t PROJDI_TERBODY = 0x40;
    static constexpr uint32_t PROJDI_DRUHE = 0x80;

    // Default bedding and surround names, looked up in the project's lists.
    static constexpr const wchar_t* VYCHOZI_LOZE = L"Pískové lože";
    static constexpr const wchar_t* VYCHOZI_OBSYP = L"Písek";

    // A section of the route starting at the point: links, bedding and surround copied
    // from the template, or without one the route's links and the default records.
    CVyxUsek(CVyxTrasa* trasa, CVyxLomBod* start, const CVyxUsek* vzor);
    // The loading form: no parent and no links, the default records.
    explicit CVyxUsek(CVyxLomBod* start);
    // The loading form a break point's read makes: Serialize looks the default records up,
    // and only where the record names none the project has.
    struct VychoziPozdeji {};
    CVyxUsek(CVyxLomBod* start, VychoziPozdeji);
    // Deletes every terrain point and the object.
    ~CVyxUsek() override;                                                      // slot 1
    // A project makes and frees them by the ten thousand: their memory comes from shared
    // blocks.
    static void* operator new(std::size_t velikost);
    static void operator delete(void* p, std::size_t velikost) noexcept;
    void Serialize(os::Archive& ar) override;                                  // slot 2
    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override;                                            // slot 6
    using CVyxObj::GetTrasa;
    CVyxTrasa* GetTrasa() override;                                            // slot 8
    using CVyxObj::GetBaseCont;
    CVyxBaseCont* GetBaseCont() override;                                      // slot 10
    // Throws "CVyxUsek nemá předefinovanou metodu GetName".
    void GetName(wchar_t* buffer, std::size_t velikost) const override;        // slot 12
    using CVyxObj::GetName;
    CVyxTer* GetTer(const cad::Point2d& bod) override;                         // slot 14
    const int32_t* GetTypSite() const override;                                // slot 15
    int32_t GetPodtypSite() const override;                                    // slot 16
    void UkazVSituaci(bool zoom, int hodnota) override;                        // slot 17
    // Marks the start point in the route's drawn profile with a temporary line of the
    // colour index `hodnota` (CVyxBod::ZvyrazniVRezu, which zooms there as it needs).
    void UkazVRezu(bool zoom, int hodnota) override;                           // slot 18
    bool IsGravitacni() const override;                                        // slot 19
    bool IsTlakova() const override;                                           // slot 20
    // Plan vector end - start (start - end when reversed).
    virtual cad::Vector2d GetSmer(bool obracene = false) const;                // slot 25
    virtual double GetPolomer() const { return 0.0; }                          // slot 26
    // Plan distance of the two break points' terrain positions.
    virtual double GetDelka() const;                                           // slot 27
    // Walks the terrain points in order: flag 0x40 the point, 0x80 its second terrain
    // point. The first false ends the walk and is answered.
    virtual bool ProjdiBodyUseku(fceBaseBod& fce, uint32_t priznaky);         // slot 28

    // --- start and end
    CVyxLomBod* GetLomBod() const { return m_pLomBod; }
    // The start point's next break point (none while the section is being built).
    CVyxLomBod* GetKoncovyBod() const;
    // Start point := the point, parent := its route; marks 1.
    void SetLomBod(CVyxLomBod* bod);
    cad::Point2d GetPocatek() const;
    cad::Point2d GetKonec() const;

    // --- terrain points
    const SadaTerBodu& GetBody() const { return m_Body; }
    std::size_t GetPocetBodu() const { return m_Body.size(); }
    SadaTerBodu::const_iterator NajdiBod(const CVyxTerBod* bod) const { return m_Body.Najdi(bod); }
    // Inserts a point by key and makes this its parent; false (nothing taken) when a point
    // is at that place already.
    bool VlozBod(CVyxTerBod* bod);
    // Removes the point, marks 1 and deletes it; false when it is not here.
    bool SmazBod(CVyxTerBod* bod);
    // Takes the point out of the set (not deleted), marks 1; false when it is not here.
    bool OdeberBod(CVyxTerBod* bod);
    // Inserts a point of another section; where a point of this one stands already, that
    // one takes the links and what the user made at the newcomer (CVyxBod::SlucBod), and
    // the newcomer is deleted. Answers the point that stands there.
    CVyxTerBod* PrevezmiBod(CVyxTerBod* bod);
    // Takes every terrain point of the other section.
    void PrevezmiBody(CVyxUsek& jiny);
    // Hands terrain points over when the break point B moves from its place to P.
    void RozdelBody(CVyxUsek* dalsi, const cad::Point2d& p, CVyxLomBod* b);
    void OrizniZacatek(const cad::Point2d& p, CVyxLomBod* b);
    void OrizniKonec(const cad::Point2d& p, CVyxLomBod* b);
    // Sorts the points again by their distance from the start point; the mover of a break
    // point calls it on the sections at the point once the point stands at its new place.
    void SeraditBody();
    // Merges points at the ends into the break points, deletes points off the section
    // (warning 11), then sorts again.
    void ZkontrolujBody();
    // True when a terrain point lies off the section as its break points lie now, or at
    // one of its ends (the check above would delete it, or merge it into the break point).
    bool MaBodMimoNeboNaKonci() const;
    void VymazAutoBody();
    // Deletes the terrain points that 3D terrains made and that carry nothing of the
    // user's (CVyxTerBod::NeseUzivatelovo) and generates them anew from the project's 3D
    // terrains; the others stay.
    void PregenerujTerenniBody();
    // Terrain points (origin 0x78) where the section crosses the terrain's triangle edges,
    // with the terrain's height in its layer (CVyxUsek3DTer.cpp).
    void GenerujBodyZ3DTerenu(Ter3D::Base3dTer& teren);
    void VymazPridaneBody(int32_t typ);
    // The point's 0-based position as "%i" (-1 when absent).
    void GetIndexBodu(wchar_t* buffer, std::size_t velikost, const CVyxTerBod* bod) const;
    // A terrain point at the position unless one is there already (then `nalezeny` is it,
    // result false) or the position is an end's (nalezeny null, false); both asked of the
    // position and of the place the point would take (`MistoNovehoBodu`).
    bool PridejTerBod(const cad::Point2d& poloha, CVyxTerBod*& nalezeny, int32_t typBodu, bool interpolovat);
    // Where a point added at the position stands: at the shared terrain record the map
    // finds there (a hair away at most), else at the position.
    cad::Point2d MistoNovehoBodu(const cad::Point2d& poloha) const;
    // The start or end break point a point added at the position would stand on (the
    // refusal of `PridejTerBod` at an end), else null.
    CVyxLomBod* LomVMiste(const cad::Point2d& poloha) const;
    // The first point from `od` (the first entry when null) towards the end that the
    // functor accepts; flag 1 the point, 2 its second terrain point (both after the first
    // entry).
    bool NajdiBodVpred(CVyxBod*& nalezeny, fceBaseBod& fce, const CVyxTerBod* od, int priznaky);
    // The same towards the start, second terrain point first; the flags hold throughout.
    bool NajdiBodVzad(CVyxBod*& nalezeny, fceBaseBod& fce, const CVyxTerBod* od, int priznaky);

    // --- geometry and hydraulics
    // Plan distance from the start point; a null point throws "pBod je NULL".
    double GetVzdalenostBodu(const CVyxBod* bod) const;
    double InterpolujVBode(const CVyxBod* bod, double naZacatku, double naKonci) const;
    double GetNiveletaVBode(const CVyxBod* bod) const;
    // Direction angle of the other section minus this one's, in [0, 2pi).
    double GetUhelUseku(const CVyxUsek& jiny) const;
    // Per mille, rising positive; -1000 when a level is missing or the length is zero.
    double GetSpad() const;
    // Metres; 0 without a profile.
    double GetVnejsiPrumer() const;
    // l/s; 0 without material or profile.
    double GetKapacita() const;
    // The plan point at a station of the section; outside it throws "Předané staničení
    // neleží na úseku".
    cad::Point2d GetBodNaStaniceni(double staniceni) const;
    // The grade line of the section changed from (puvodni...) to (novy...): the drop of
    // every connection joined at a terrain point that holds its drop moves with the line's
    // change at its joint. Nothing with a missing level or an unchanged line.
    void PosunNapojeniPripojek(double puvodniZacatek, double puvodniKonec, double novyZacatek, double novyKonec);

    // --- label in plan
    // Parts of the label: material, profile, length, slope.
    static constexpr uint32_t POPIS_MATERIAL = 0x08;
    static constexpr uint32_t POPIS_PROFIL = 0x10;
    static constexpr uint32_t POPIS_DELKA = 0x20;
    static constexpr uint32_t POPIS_SPAD = 0x40;
    // The label text of the chosen parts, broken into up to three lines when it is longer
    // than the section less 1.5, or set across the section when not even the first part
    // fits along it. `sirka` answers the width of a text in the small label style at
    // 2 x `meritko`; `meritko` is the drawing scale kept in the settings.
    void SestavPopis(std::wstring& text, bool& zalomeno, bool& napric, uint32_t priznaky, double meritko,
                     const std::function<double(const std::wstring&)>& sirka) const;
    // The label block into the open record, and the rewrite of an existing label's text
    // (CVyxSituace.cpp).
    // `sirky` measures the texts for the whole labelling.
    void PopisVSituaci(cad::BlockTableRecord* zaznam, int32_t priznaky, CSirkyTextu& sirky);
    void AktualizujPopisVSituaci(cad::ObjectId idReference, int32_t priznaky, CSirkyTextu& sirky);

    // --- links, object, repair
    CVyxUlozeni* GetLoze() const { return m_pLoze; }
    CVyxUlozeni* GetObsyp() const { return m_pObsyp; }
    void SetLoze(CVyxUlozeni* loze) { m_pLoze = loze; }
    void SetObsyp(CVyxUlozeni* obsyp) { m_pObsyp = obsyp; }
    bool IsDrzetSpad() const { return m_bDrzetSpad; }
    void SetDrzetSpad(bool drzet) { m_bDrzetSpad = drzet; }
    CVyxObjekt* GetObjekt() const { return m_pObjekt; }
    // Takes the object (owned from now on); a previous one is deleted.
    void SetObjekt(CVyxObjekt* objekt);
    void DoplnMaterialZTrasy();
    void Regeneruj(uint32_t priznaky, CVyxLomBod* lom);
    void ZrusObjekt();

protected:
    // The arc section's own constructors.
    CVyxUsek(CVyxTrasa* trasa, CVyxLomBod* start, const CVyxUsek* vzor, uint32_t druh);
    CVyxUsek(CVyxLomBod* start, uint32_t druh);

private:
    enum class PolohaNaUseku { Zacatek, Konec, Uvnitr, Mimo };

    void VychoziUlozeni();
    void SmazVsechnyBody();
    // Where a plan point stands against the section as its break points lie now.
    PolohaNaUseku PolohaBodu(const cad::Point2d& p) const;
    // PrevezmiBod for the hand-over operations.
    void VlozNeboSluc(CVyxTerBod* bod) { PrevezmiBod(bod); }
    // A point at the position merges into the break point (CVyxBod::SlucBod: connections,
    // crossings and what the user made at it taken over) and is deleted; true then.
    bool SlucBodDoLomu(CVyxTerBod* bod, const cad::Point2d& p, CVyxLomBod* lom);
    // A point the break point passes over on its way to P: merged at P, else its links, note
    // and fittings go to the break point (the connections' first points moved to P).
    void PrevedNaLom(CVyxTerBod* bod, const cad::Point2d& p, CVyxLomBod* lom);
    // Says on the command line that passed-over points the user made are gone.
    void OznamPrevzeti(const std::vector<CVyxTerBod*>& body, const cad::Point2d& p, CVyxLomBod* lom) const;

    // The flags first: they fill the end of the base part.
    bool m_bDrzetSpad = true;
    bool m_bVychoziPozdeji = false;       // the default records not looked up yet
    SadaTerBodu m_Body{this};
    CVyxLomBod* m_pLomBod = nullptr;
    CVyxObjekt* m_pObjekt = nullptr;      // owned
    CVyxUlozeni* m_pLoze = nullptr;       // the project's bedding list's
    CVyxUlozeni* m_pObsyp = nullptr;      // the project's surround list's
};

// Exists only so that records and downcasts know it; nothing creates one.
class CVyxArcUsek : public CVyxUsek {
public:
    static constexpr uint32_t DRUH = ccArcUsek;
    static constexpr uint8_t VERZE_OBLOUKU = 1;

    CVyxArcUsek(CVyxTrasa* trasa, CVyxLomBod* start, const CVyxUsek* vzor) : CVyxUsek(trasa, start, vzor, ccArcUsek) {}
    explicit CVyxArcUsek(CVyxLomBod* start) : CVyxUsek(start, ccArcUsek) {}

    void Serialize(os::Archive& ar) override;
    double GetPolomer() const override { return m_dPolomer; }
    void SetPolomer(double polomer) { m_dPolomer = polomer; }

private:
    double m_dPolomer = 0.0;
};

// Terrain points lifted off the sections of a stretch of a route whose course changes (a
// bend inserted or removed, a break point moved off the line of its section) and laid onto
// the new course at the same share of its length. What the user made at them (joined
// connections, casing ends, typed heights, notes) follows the route: regenerated with the
// section it was deleted without a question, and left at its old place it lay off the
// section, where the check after the next load deleted it. Points of 3D terrains that carry
// nothing of the user's are deleted when lifted and generated anew when laid.
class PrenosTerenichBodu {
public:
    PrenosTerenichBodu() = default;
    PrenosTerenichBodu(const PrenosTerenichBodu&) = delete;
    PrenosTerenichBodu& operator=(const PrenosTerenichBodu&) = delete;
    // Points lifted and never laid are deleted.
    ~PrenosTerenichBodu();

    // Lifts the points of the section; a point's place on the old course is `od` plus its
    // plan distance from `pocatek`.
    void Zvedni(CVyxUsek& usek, const cad::Point2d& pocatek, double od);
    // The length of the old course.
    void SetDelka(double delka) { m_dDelka = delka; }
    // Lays the points onto the sections from `od` to `po` as they run now (a point at a
    // break point merges into it, CVyxBod::SlucBod, its connections moved there),
    // generates the points of the 3D terrains on those sections anew and, when points
    // moved, says so on the command line. With `interpolovat` the laid points' heights
    // that are not fixed are interpolated: the stations must be current then.
    void Poloz(CVyxLomBod* od, CVyxLomBod* po, bool interpolovat);
    std::size_t GetPocet() const { return m_Body.size(); }

private:
    std::vector<std::pair<double, CVyxTerBod*>> m_Body;
    double m_dDelka = 0.0;
};

// Counts the points of the sections it visits: terrain points + the start, and the end
// when it is the route's last break point.
class FcePocetBodu : public CVyxBaseUsek::fceBaseUsek {
public:
    bool operator()(CVyxUsek* usek) override;
    uint64_t m_nPocet = 0;
};

// Volume of a pipe in litres.
inline double ObjemPotrubi(double vnitrniPrumer, double delka)
{
    return vnitrniPrumer * vnitrniPrumer * 0.25 * cad::kPi * delka * 1000.0;
}
inline double StupneNaRadiany(double stupne) { return stupne / 180.0 * cad::kPi; }
// The rotation of a label along a line made readable: turned by pi when, measured from the
// UCS x axis (at `uhelOsyX`), it points between 140 and 280 degrees, both included.
double UhelTextu(double rotace, double uhelOsyX = 0.0);
// Whether a text along this rotation reads upright by that rule (it is not turned).
bool JeTextCitelny(double rotace, double uhelOsyX = 0.0);
