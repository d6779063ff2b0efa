// Base declarations of the network model: the name order of the name-keyed maps and the
// root classes of every model object.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Natural name order: digit runs compare by numeric value (runs beyond the 32-bit range
// count as 2147483647), the rest case-insensitively in Czech collation. Names that compare
// equal are the same key (R01 and R1, abc and ABC).
//
// A difference of case never switches the numeric comparison off (a10 sorts after A9),
// so that the order is a strict weak order that maps can rely on.
int PorovnejNazvy(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second, const wchar_t* secondEnd);
int PorovnejNazvy(const wchar_t* first, const wchar_t* second);
int PorovnejNazvy(std::wstring_view first, std::wstring_view second);

// The comparison object of the name-keyed maps; the maps key on a pointer to the
// object's own name, so the name is not copied.
struct MensiNazev {
    using is_transparent = void;
    bool operator()(const std::wstring* a, const std::wstring* b) const { return PorovnejNazvy(*a, *b) < 0; }
    bool operator()(const std::wstring* a, std::wstring_view b) const { return PorovnejNazvy(*a, b) < 0; }
    bool operator()(std::wstring_view a, const std::wstring* b) const { return PorovnejNazvy(a, *b) < 0; }
    bool operator()(std::wstring_view a, std::wstring_view b) const { return PorovnejNazvy(a, b) < 0; }
};

template <class T>
using MapaPodleNazvu = std::map<const std::wstring*, T, MensiNazev>;

// ---------------------------------------------------------------------------------------
// The model's root classes: the kind word, the registered material and profile links, the
// named containers with their change flags, and the network base.
//
// The virtual functions are declared in the order of the model's dispatch table, which
// later code relies on ("slot n" comments). Slot 0 (run-time class) is C++'s own RTTI;
// slots 3 and 4 (the framework's validity check and dump) have no counterpart here.
// A class that overrides one form of GetSit / GetTrasa / GetBaseCont / GetName brings the
// other forms back into scope with a using-declaration.

#include "cad/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace os { class Archive; }
namespace cad { class BlockTableRecord; }

class CVyxMaterial;
class CVyxProfil;
class CVyxTer;
class CVyxBod;
class CVyxUsek;
class CVyxBaseUsek;
class CVyxBaseCont;
class CVyxBaseSit;
class CVyxTrasa;
class CVyxCut;
class CVyxRez;
class CVyxTrans;
class CVyxTabulka;
struct MapyPopisu;
struct VolbyVystupu;
struct SouhrnDelek;

// Kind bits: exactly one per concrete class.
enum : uint32_t {
    ccCut = 0x1,
    ccSit = 0x2,
    ccTrasa = 0x4,
    ccUsek = 0x8,
    ccPripojka = 0x10,
    ccLomBod = 0x20,
    ccTerBod = 0x40,
    ccDruhyTerBod = 0x80,
    ccXisNew = 0x100,
    ccXisEx = 0x200,
    ccXSit = 0x400,
    ccXUsek = 0x800,
    ccXUzel = 0x1000,
    ccChranicka = 0x2000,
    ccArcUsek = 0x4000,
};

// Change flags of containers (SetModified).
enum : uint32_t {
    ZMENA_STRUKTURA = 0x001,     // added, removed, split, joined, moved, regenerated
    ZMENA_TERENY = 0x002,        // terrain heights generated
    ZMENA_HODNOTY = 0x004,       // levels, materials, profiles, casings, point data
    ZMENA_MATERIAL = 0x008,      // a casing's or a segment's material or profile
    ZMENA_NAZVY = 0x010,         // a name or a plan-label boundary
    ZMENA_TERBOD = 0x020,        // a terrain point added to a section
    ZMENA_XSITE = 0x040,         // existing networks
    ZMENA_NEULOZENO = 0x07F,     // what makes the project unsaved
    ZMENA_KRIZENI = 0x100,       // crossings stale; comes with 0x001 and 0x040
    ZMENA_TERENY3D = 0x200,      // the 3D terrains' own file must be saved
    ZMENA_PRAZDNY = 0x2FF,       // what an emptied container forgets
};

// No value of a height or level.
inline constexpr double NEZADANO = -1000.0;

// Record versions the writers write.
inline constexpr uint8_t VERZE_OBJ = 1;
inline constexpr uint8_t VERZE_BASE_USEK = 5;
inline constexpr uint8_t VERZE_BASE_CONT = 4;

// The text of every record newer than its reader.
inline constexpr const char* TEXT_VYSSI_VERZE =
    "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
// Reads a record's version byte; one above `nejvyssi` throws CVyxException TEXT_VYSSI_VERZE,
// one far above it os::ArchiveError (a damaged file, JeVyssiVerze).
uint8_t NactiVerzi(os::Archive& ar, uint8_t nejvyssi);

// Object identity: network id in bits 0-31, route number in 32-47, a break point's order
// number in 48-63 (all set for the route's plan labels).
inline uint64_t IdObjektu(int32_t idSite, uint16_t cisloTrasy, uint16_t poradi = 0)
{
    return uint64_t(uint32_t(idSite)) | (uint64_t(cisloTrasy) << 32) | (uint64_t(poradi) << 48);
}
inline int32_t IdSiteZId(uint64_t id) { return int32_t(uint32_t(id & 0xFFFFFFFFu)); }
inline uint16_t CisloTrasyZId(uint64_t id) { return uint16_t((id >> 32) & 0xFFFF); }

class CVyxObj {
public:
    explicit CVyxObj(uint32_t druh);
    CVyxObj(const CVyxObj&) = delete;
    CVyxObj& operator=(const CVyxObj&) = delete;

    virtual ~CVyxObj();                                                   // slot 1
    virtual void Serialize(os::Archive& ar);                              // slot 2
    virtual CVyxBaseUsek* GetParent() const = 0;                          // slot 5
    virtual CVyxBaseSit* GetSit() = 0;                                    // slot 6
    virtual const CVyxBaseSit* GetSit() const;                            // slot 7
    virtual CVyxTrasa* GetTrasa() = 0;                                    // slot 8
    virtual const CVyxTrasa* GetTrasa() const;                            // slot 9
    virtual CVyxBaseCont* GetBaseCont() = 0;                              // slot 10
    virtual const CVyxBaseCont* GetBaseCont() const;                      // slot 11
    // Copies the name with its terminator into a buffer of `velikost` characters.
    virtual void GetName(wchar_t* buffer, std::size_t velikost) const = 0;  // slot 12
    // Refuses with "Objekt nemá předefinovnaou metodu GetName".
    virtual const wchar_t* GetName() const;                               // slot 13

    uint32_t GetDruh() const { return m_uDruh; }
    bool JeDruhu(uint32_t maska) const { return (m_uDruh & maska) != 0; }
    bool GetPriznak() const { return m_bPriznak; }
    void SetPriznak(bool priznak) { m_bPriznak = priznak; }
    uint64_t GetSlovo() const { return m_uSlovo; }
    void SetSlovo(uint64_t slovo) { m_uSlovo = slovo; }

private:
    uint32_t m_uDruh;
    uint64_t m_uSlovo = 0;       // carried, not saved
    bool m_bPriznak = true;      // saved in the object's record
};

// Copies a name into a caller's buffer of `velikost` wide characters; a buffer too small
// throws "Nepodařilo se zkopírovat C type řetězec - chyba: " with the error code.
void KopirujNazev(const wchar_t* nazev, wchar_t* buffer, std::size_t velikost);

// The class chosen by the kind word: the first of 0x1, 0x2, 0x4, 0x10, 0x8, 0x4000, 0x20,
// 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000 that is set. None set throws
// "Neznámá odvozená třída z CVyxObj".
uint32_t TridaObjektu(const CVyxObj* objekt);

// The checked downcast by kind: the object as T when its kind word chooses T (T::DRUH) and
// it really is a T, else none. A connection is a CVyxPripojka (not a CVyxTrasa) here.
template <class T>
T* PretypujObj(CVyxObj* objekt)
{
    if (!objekt)
        return nullptr;
    if (TridaObjektu(objekt) != T::DRUH)
        return nullptr;
    return dynamic_cast<T*>(objekt);
}
template <class T>
const T* PretypujObj(const CVyxObj* objekt)
{
    return PretypujObj<T>(const_cast<CVyxObj*>(objekt));
}

// A pipe-like object: registered material and profile links, inherited from the owners,
// and the parent pointer.
class CVyxBaseUsek : public CVyxObj {
public:
    // Walk functors; they carry their own state and are never copied by a walk.
    class fceBaseBod {
    public:
        virtual ~fceBaseBod() = default;
        virtual bool operator()(CVyxBod* bod) = 0;   // false stops the walk
    };
    class fceBaseUsek {
    public:
        virtual ~fceBaseUsek() = default;
        virtual bool operator()(CVyxUsek* usek) = 0;
    };

    CVyxBaseUsek(CVyxBaseUsek* parent, uint32_t druh);
    ~CVyxBaseUsek() override;                                             // slot 1
    void Serialize(os::Archive& ar) override;                             // slot 2
    CVyxBaseUsek* GetParent() const override { return m_pParent; }        // slot 5

    virtual CVyxTer* GetTer(const cad::Point2d& bod) = 0;                 // slot 14
    virtual const int32_t* GetTypSite() const = 0;                        // slot 15
    virtual int32_t GetPodtypSite() const = 0;                            // slot 16
    // Both take the zoom switch and a colour index: of the highlight in the plan, and of a
    // section's mark in the profile (a route shows its whole drawn profile).
    virtual void UkazVSituaci(bool zoom, int hodnota) = 0;                // slot 17
    virtual void UkazVRezu(bool zoom, int hodnota) = 0;                   // slot 18
    virtual bool IsGravitacni() const = 0;                                // slot 19
    virtual bool IsTlakova() const = 0;                                   // slot 20
    virtual CVyxMaterial* GetMaterial() const { return m_pMaterial; }     // slot 21
    virtual CVyxProfil* GetProfil() const { return m_pProfil; }           // slot 22
    // Passes the flags to the parent unchanged; true when they were non-zero.
    virtual bool SetModified(uint32_t zmeny);                             // slot 23
    virtual void SetParent(CVyxBaseUsek* parent) { m_pParent = parent; }  // slot 24

    // Every assignment of a link goes through these: an unchanged value does nothing,
    // otherwise the old link is released and the new one registered.
    static void PriradMaterial(CVyxMaterial*& clen, CVyxMaterial* novy);
    static void PriradProfil(CVyxProfil*& clen, CVyxProfil* novy);
    // The object's own links keep their places in the registers, so that a project's
    // thousands of them come and go without a search.
    void PriradMaterial(CVyxMaterial* novy);
    void PriradProfil(CVyxProfil* novy);

    // Takes material and profile from the nearest owners that have them, then re-selects
    // the profile within the material (CVyxMaterial::NajdiNejblizsiProfil).
    void ZdedMaterialAProfil();

    bool IsVlastniMaterial() const { return m_bVlastniMaterial; }
    void SetVlastniMaterial(bool vlastni) { m_bVlastniMaterial = vlastni; }

    // The project above this object (the first owner of kind 0x1), else the global one.
    CVyxCut* DejProjekt() const;

    // The network-kind code (slot 15) shares a bit with the mask.
    bool IsTypSite(int32_t maska) const
    {
        const int32_t* typ = GetTypSite();
        return typ && (*typ & maska) != 0;
    }

protected:
    // The record without the CVyxObj part's dispatch: for classes that place it themselves.
    void SerializeBaseUsek(os::Archive& ar);

private:
    // The narrow members fill the gaps beside the pointers (and the end of the base part):
    // sections are made by the ten thousand.
    bool m_bVlastniMaterial = false;
    // The links' places in the material's and the profile's registers.
    uint32_t m_nMistoMaterialu = 0;
    CVyxMaterial* m_pMaterial = nullptr;
    CVyxProfil* m_pProfil = nullptr;
    CVyxBaseUsek* m_pParent = nullptr;
    uint32_t m_nMistoProfilu = 0;
};

// A named container of named children (networks, routes), kept in natural name order.
class CVyxBaseCont : public CVyxBaseUsek {
public:
    using MapaPotomku = MapaPodleNazvu<CVyxBaseCont*>;

    CVyxBaseCont(CVyxBaseUsek* parent, const std::wstring& nazev, uint32_t druh);
    ~CVyxBaseCont() override;                                             // slot 1
    void Serialize(os::Archive& ar) override;                             // slot 2

    using CVyxObj::GetBaseCont;
    CVyxBaseCont* GetBaseCont() override { return this; }                 // slot 10
    void GetName(wchar_t* buffer, std::size_t velikost) const override;   // slot 12
    const wchar_t* GetName() const override { return m_strNazev.c_str(); }  // slot 13
    // Adds 0x100 to 0x001 and 0x040, keeps the flags and passes them to the parent.
    bool SetModified(uint32_t zmeny) override;                            // slot 23

    virtual bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                                    uint32_t maska) = 0;                  // slot 25
    virtual bool ProjdiBody(fceBaseBod& fce, uint32_t navstevy);          // slot 26
    virtual bool ProjdiUseky(fceBaseUsek& fce);                           // slot 27
    virtual bool PrejmenujPotomka(const std::wstring& nazev, CVyxBaseCont* potomek);  // slot 28
    virtual bool SetName(const std::wstring& nazev);                      // slot 29
    virtual void Zoomuj(int rezim);                                       // slot 30
    virtual bool IsRozsahZadan();                                         // slot 31
    virtual void SmazRez();                                               // slot 32
    virtual void InterpolujTereny(int vrstva);                            // slot 33
    // After fixed heights of the layer went: every child route interpolates it anew and
    // drops the derived heights that no longer lie between two anchors.
    virtual void PrepocitejTereny(int vrstva);
    virtual void VykresliSachtoveHodiny(cad::BlockTableRecord* zaznam, cad::Point3d& bod);  // slot 34
    virtual void ZkontrolujChranicky();                                   // slot 35
    virtual void VymazPridaneBody(int32_t puvod);                         // slot 36
    virtual void VykresliSituaci(CVyxTrans& transakce);                   // slot 37
    virtual void Vykresli3D(CVyxTrans& transakce);                        // slot 38
    virtual void VykresliRez(int a, int b) = 0;                           // slot 39
    virtual bool IsPrazdny() const = 0;                                   // slot 40
    virtual void PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky,
                               uint32_t maska) = 0;                      // slot 41
    virtual void SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka) = 0;  // slot 42
    virtual void SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud) = 0;  // slot 43
    virtual void TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn,
                            bool hlavicka) = 0;                           // slot 44
    virtual void VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) = 0;  // slot 45
    virtual void SachtyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) = 0;  // slot 46
    virtual void RegenerujNiveletyPripojek(bool interpolovat, bool proPripojky) = 0;  // slot 47
    virtual void PrejmenujPripojky(int8_t filtr, const std::wstring& zaklad, int32_t prvniCislo) = 0;  // slot 48
    virtual bool IsOwnId(uint64_t id) const = 0;                          // slot 49
    virtual void NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny) = 0;  // slot 50
    virtual void NastavHloubkuNivelety(double hloubka, int vrstva, CVyxBod* od, CVyxBod* po) = 0;  // slot 51
    virtual void NastavSklonNivelety(double sklon, bool vpred, double vyska, CVyxBod* od, CVyxBod* po) = 0;  // slot 52
    virtual bool AutoSR() = 0;                                            // slot 53
    virtual int64_t GetPocet() const { return int64_t(m_Potomci.size()); }  // slot 54
    // Removes and deletes this object through its parent; the object is gone afterwards.
    virtual void Smaz();                                                  // slot 55

    // Makes this the child's parent, inserts it under its name and marks 0x001; a taken
    // name throws "Duplicitní prvek - nelze přidat - neočekávaná chyba programu" (the child
    // then stays the caller's).
    void PridejTrasu(CVyxBaseCont* potomek);
    // Removes and deletes one child and marks the deletion (0x001; an emptied container
    // with a parent forgets 0x2FF and marks its parent instead, the project keeps its marks).
    // An unknown child throws "Pokus o smazání neexistující trasy".
    void SmazPotomka(CVyxBaseCont* potomek);
    // Takes the child out without deleting it (it keeps its parent pointer until it is
    // added elsewhere) and marks it as SmazPotomka does; false when it is not a child of
    // this container.
    bool VyjmiPotomka(CVyxBaseCont* potomek);
    // Route labels in the plan of a network (its children of the kind mask) or of a route,
    // with the route-list options of its network; existing labels are updated. The project
    // answers false and does nothing.
    bool PopisTrasyVSituaci(uint32_t maska);

    const MapaPotomku& GetPotomci() const { return m_Potomci; }
    CVyxBaseCont* NajdiPotomka(std::wstring_view nazev) const;
    const std::wstring& GetNazev() const { return m_strNazev; }

    uint32_t GetZmeny() const { return m_uZmeny; }
    bool IsModified() const { return (m_uZmeny & ZMENA_NEULOZENO) != 0; }
    void ClearModified(uint32_t maska) { m_uZmeny &= ~maska; }

    const cad::Point2d& GetLevyDolni() const { return m_LevyDolni; }
    const cad::Point2d& GetPravyHorni() const { return m_PravyHorni; }
    void SetRozsah(const cad::Point2d& levyDolni, const cad::Point2d& pravyHorni)
    {
        m_LevyDolni = levyDolni;
        m_PravyHorni = pravyHorni;
    }

    bool IsRozbaleny() const { return m_bRozbaleny; }
    void SetRozbaleny(bool rozbaleny) { m_bRozbaleny = rozbaleny; }
    int8_t GetTypPopisu() const { return m_iTypPopisu; }
    void SetTypPopisu(int8_t typ) { m_iTypPopisu = typ; }

protected:
    // Deletes every child (the project does it before its own lists go).
    void VymazPotomky();
    // Marks a child's removal (0x001); an emptied container with a parent forgets 0x2FF and
    // marks its parent instead.
    void OznacOdebrani();
    // Children are owned; a derived container that keeps other children leaves this empty.
    MapaPotomku m_Potomci;
    std::wstring m_strNazev;
    cad::Point2d m_LevyDolni;
    cad::Point2d m_PravyHorni;
    uint32_t m_uZmeny = 0;
    bool m_bRozbaleny = true;
    int8_t m_iTypPopisu = -1;                     // 0 gravity, 1 pressure, -1 (255) not set
};

// The base of designed and existing networks.
class CVyxBaseSit : public CVyxBaseCont {
public:
    // Crossing-label flags of a new network: "Kresli kačenu", "Krátká dimenze",
    // "Název trasy", "Potrubí v řezu".
    static constexpr int32_t VYCHOZI_POPIS_KRIZENI = 0x151;

    // Reading: kind code 0, subtype 0, depth reference 0, level reference 2.
    CVyxBaseSit(CVyxBaseUsek* parent, uint32_t druh);
    CVyxBaseSit(CVyxBaseUsek* parent, uint32_t druh, const std::wstring& nazev, int32_t typSite, int32_t podtyp);

    using CVyxObj::GetTrasa;
    CVyxTrasa* GetTrasa() override { return nullptr; }                    // slot 8
    const CVyxTrasa* GetTrasa() const override { return nullptr; }        // slot 9
    const int32_t* GetTypSite() const override { return &m_iTypSite; }   // slot 15
    int32_t GetPodtypSite() const override { return m_iPodtyp; }          // slot 16
    bool IsGravitacni() const override;                                   // slot 19
    bool IsTlakova() const override;                                      // slot 20

    void SetTypSite(int32_t typ) { m_iTypSite = typ; }
    void SetPodtypSite(int32_t podtyp) { m_iPodtyp = podtyp; }
    int32_t GetTypHloubky() const { return m_iTypHloubky; }
    void SetTypHloubky(int32_t typ) { m_iTypHloubky = typ; }
    // How entered and shown levels relate to the stored inverts: 0 top, 1 axis, 2 invert.
    int32_t GetTypNivelety() const { return m_iTypNivelety; }
    void SetTypNivelety(int32_t typ) { m_iTypNivelety = typ; }
    double GetMinimalniKryti() const { return m_dMinimalniKryti; }
    void SetMinimalniKryti(double kryti) { m_dMinimalniKryti = kryti; }
    int32_t GetPopisKrizeni() const { return m_iPopisKrizeni; }
    void SetPopisKrizeni(int32_t priznaky) { m_iPopisKrizeni = priznaky; }

protected:
    int32_t m_iTypSite = 0;
    int32_t m_iPodtyp = 0;
    int32_t m_iTypHloubky = 0;      // 0 "Krytí", 1 "K ose", 2 "Ke dnu"
    int32_t m_iTypNivelety = 2;
    double m_dMinimalniKryti = 0.0;
    int32_t m_iPopisKrizeni = VYCHOZI_POPIS_KRIZENI;
};
