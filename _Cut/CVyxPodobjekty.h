// Sub-objects of routes and sections: bedding and surround records with their lists, and
// the casing of a stretch of a route.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include "os/Archive.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------
// Bedding (kind 0) and surround (kind 1) records. Shared by the sections that point at
// them; owned by the project's two lists. Not model objects: no parent, no flags.

class CVyxSeznamUlozeni;

class CVyxUlozeni {
public:
    static constexpr int32_t LOZE = 0;
    static constexpr int32_t OBSYP = 1;

    // Keeps the two derived classes the only concrete ones.
    virtual void Abstraktni() = 0;
    // Storing: kind byte, version, id, thickness, name. Loading starts after the kind byte,
    // which the list reader has consumed to choose the class.
    virtual void Serialize(os::Archive& ar);
    virtual ~CVyxUlozeni() = default;

    CVyxUlozeni(const CVyxUlozeni&) = delete;
    CVyxUlozeni& operator=(const CVyxUlozeni&) = delete;

    int32_t GetDruh() const { return m_nDruh; }
    const std::wstring& GetJmeno() const { return m_strJmeno; }
    int32_t GetTloustka() const { return m_nTloustka; }
    void SetTloustka(int32_t tloustka) { m_nTloustka = tloustka; }
    int32_t GetId() const { return m_nId; }
    // The list's answers by id are forgotten.
    void SetId(int32_t id);
    CVyxSeznamUlozeni* GetSeznam() const { return m_pSeznam; }

    // False when the name is the same character for character; otherwise the list decides.
    bool SetJmeno(const std::wstring& jmeno);

protected:
    CVyxUlozeni(CVyxSeznamUlozeni* seznam, int32_t druh, std::wstring jmeno);

private:
    friend class CVyxSeznamUlozeni;

    int32_t m_nDruh;
    std::wstring m_strJmeno;
    int32_t m_nTloustka = 0;
    int32_t m_nId = 0;
    CVyxSeznamUlozeni* m_pSeznam;
};

class CVyxLoze : public CVyxUlozeni {
public:
    CVyxLoze(CVyxSeznamUlozeni* seznam, std::wstring jmeno) : CVyxUlozeni(seznam, LOZE, std::move(jmeno)) {}
    void Abstraktni() override {}
    void Serialize(os::Archive& ar) override;
};

class CVyxObsyp : public CVyxUlozeni {
public:
    CVyxObsyp(CVyxSeznamUlozeni* seznam, std::wstring jmeno) : CVyxUlozeni(seznam, OBSYP, std::move(jmeno)) {}
    void Abstraktni() override {}
    void Serialize(os::Archive& ar) override;
};

// Records keyed by name in natural order; names that compare equal cannot coexist.
class CVyxSeznamUlozeni {
public:
    using Mapa = MapaPodleNazvu<std::unique_ptr<CVyxUlozeni>>;

    explicit CVyxSeznamUlozeni(int32_t druh) : m_nDruh(druh) {}
    CVyxSeznamUlozeni(const CVyxSeznamUlozeni&) = delete;
    CVyxSeznamUlozeni& operator=(const CVyxSeznamUlozeni&) = delete;

    int32_t GetDruh() const { return m_nDruh; }
    const Mapa& GetZaznamy() const { return m_Zaznamy; }
    std::size_t GetPocet() const { return m_Zaznamy.size(); }
    void Vymaz()
    {
        m_Zaznamy.clear();
        zapomenPosledni();
    }

    // The record whose name compares equal; the first record when none does. Throws on an
    // empty list.
    CVyxUlozeni* NajdiPodleJmena(std::wstring_view jmeno) const;
    // The first record in name order with that id, or null.
    CVyxUlozeni* NajdiPodleId(int32_t id) const;
    // Re-keys the record under the new name; false when another record has an equal name.
    bool Prejmenuj(const std::wstring& jmeno, CVyxUlozeni* zaznam);

    // Takes the record when no record of an equal name is there; false otherwise (the
    // record stays the caller's).
    bool Vloz(std::unique_ptr<CVyxUlozeni>& zaznam);

private:
    friend class CVyxUlozeni;

    void zapomenPosledni() const
    {
        m_strPosledni.clear();
        m_pPosledni = nullptr;
        m_pPosledniPodleId = nullptr;
    }

    int32_t m_nDruh;
    Mapa m_Zaznamy;
    // The last answer of NajdiPodleJmena: every new section asks for the same default
    // record, and the natural-order compare of names is slow. Forgotten on every change.
    mutable std::wstring m_strPosledni;
    mutable CVyxUlozeni* m_pPosledni = nullptr;
    // The last answer of NajdiPodleId, found by a walk over the names: every section read
    // asks for the ids of its two records. Forgotten on every change and every new id.
    mutable int32_t m_nPosledniId = 0;
    mutable CVyxUlozeni* m_pPosledniPodleId = nullptr;
};

// A new record of the kind (0 bedding, 1 surround), not inserted.
std::unique_ptr<CVyxUlozeni> VytvorUlozeni(CVyxSeznamUlozeni* seznam, int32_t druh, const std::wstring& jmeno);
// The record of that name when the list has one (untouched), else a new inserted one.
CVyxUlozeni* PridejUlozeni(CVyxSeznamUlozeni& seznam, const std::wstring& jmeno, int32_t tloustka);
// Storing numbers the records 1, 2, ... in name order and writes the list; loading adds
// the file's records whose names are not yet in the list.
void SerializujUlozeni(CVyxSeznamUlozeni& seznam, os::Archive& ar);

// ---------------------------------------------------------------------------------------
// A casing: a protective pipe around a stretch of a route, between two of its points. Its
// material and profile links are the casing pipe's. The route owns it; both end points
// list it, and a deleted end point deletes it.

class CVyxBod;
class CVyxLomBod;
class CVyxUsek;

class CVyxChranicka : public CVyxBaseUsek {
public:
    static constexpr uint32_t DRUH = ccChranicka;
    static constexpr uint8_t VERZE = 1;
    // Label parts: 0x40 name, 0x04 material, 0x08 profile, 0x02 length; below 1 no label.
    static constexpr int32_t POPIS_NAZEV = 0x40;
    static constexpr int32_t POPIS_MATERIAL = 0x04;
    static constexpr int32_t POPIS_PROFIL = 0x08;
    static constexpr int32_t POPIS_DELKA = 0x02;
    static constexpr int32_t VYCHOZI_POPIS = POPIS_NAZEV | POPIS_PROFIL | POPIS_DELKA;   // 74
    static constexpr const wchar_t* VYCHOZI_NAZEV = L"chr.";

    // Links copied from the route. The caller registers the casing with both points.
    CVyxChranicka(CVyxTrasa* trasa, CVyxBod* od, CVyxBod* po);
    // The loading form: no points and no links.
    explicit CVyxChranicka(CVyxTrasa* trasa);
    // Leaves the casing sets of both points.
    ~CVyxChranicka() override;                                                 // slot 1
    // Tells on the command line that the casing, both ends at `kde`, has no length and is
    // deleted (the caller deletes it).
    void OznamBezDelky(const CVyxBod& kde);
    // Version 1: base record, version, from and to save index, label byte, name. Reading
    // registers the casing with both points and checks it when every profile it needs is
    // there.
    void Serialize(os::Archive& ar) override;                                  // slot 2
    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override;                                            // slot 6
    using CVyxObj::GetTrasa;
    CVyxTrasa* GetTrasa() override;                                            // slot 8
    using CVyxObj::GetBaseCont;
    CVyxBaseCont* GetBaseCont() override;                                      // slot 10
    void GetName(wchar_t* buffer, std::size_t velikost) const override;        // slot 12
    const wchar_t* GetName() const override { return m_strNazev.c_str(); }     // slot 13
    // Throws "Neočekávané volání GetTer z CVyxChranicka".
    CVyxTer* GetTer(const cad::Point2d& bod) override;                         // slot 14
    const int32_t* GetTypSite() const override;                                // slot 15
    int32_t GetPodtypSite() const override;                                    // slot 16
    // The casing's stretch of the route in the plan.
    void UkazVSituaci(bool zoom, int hodnota) override;                        // slot 17
    // Throws: a casing has no place of its own in the profile.
    void UkazVRezu(bool zoom, int hodnota) override;                           // slot 18
    bool IsGravitacni() const override;                                        // slot 19
    bool IsTlakova() const override;                                           // slot 20

    CVyxBod* GetZacatek() const { return m_pOd; }
    CVyxBod* GetKonec() const { return m_pDo; }
    void SetZacatek(CVyxBod* bod) { m_pOd = bod; }
    void SetKonec(CVyxBod* bod) { m_pDo = bod; }
    void SetName(const std::wstring& nazev) { m_strNazev = nazev; }
    int32_t GetFormatPopisu() const { return m_nFormatPopisu; }
    void SetFormatPopisu(int32_t format) { m_nFormatPopisu = format; }

    double GetStaniceniOd() const;
    double GetStaniceniDo() const;
    double GetDelka() const { return GetStaniceniDo() - GetStaniceniOd(); }
    // From station - 0.02 to to station + 0.02, both included.
    bool ObsahujeStaniceni(double staniceni) const;

    // Checks the pipe fit of the covered sections and the bends inside; stops at the first
    // conflict. Sets the passed mark and the two lists.
    bool Zkontroluj();
    // The casing and every section it covers have a profile, so the check can run.
    bool MaProfily();
    bool IsVyhovuje() const { return m_bVyhovuje; }
    // Shown in red: not passed, or a conflict listed.
    bool IsChybna() const { return !m_bVyhovuje || !m_MalyUseky.empty() || !m_Lomy.empty(); }
    const std::vector<CVyxUsek*>& GetMaleUseky() const { return m_MalyUseky; }
    const std::vector<CVyxLomBod*>& GetLomy() const { return m_Lomy; }

private:
    CVyxBod* m_pOd = nullptr;
    CVyxBod* m_pDo = nullptr;
    std::wstring m_strNazev = VYCHOZI_NAZEV;
    int32_t m_nFormatPopisu = VYCHOZI_POPIS;
    bool m_bVyhovuje = false;
    std::vector<CVyxUsek*> m_MalyUseky;
    std::vector<CVyxLomBod*> m_Lomy;
};

// ---------------------------------------------------------------------------------------
// Annotation tables and the interval lists of a route. The project holds three tables
// (0 surface types, 1 parcels, 2 municipalities and cadastral areas) whose items label
// the stretches of the routes' three interval lists. Items are owned by their table; the
// lists only point to them.

class CVyxCut;
class CVyxTabulkaPopisu;
class STblPozItem;

class STblItem {
public:
    // A null text is the empty text.
    explicit STblItem(const wchar_t* text = nullptr) : m_strText(text ? text : L"") {}
    STblItem(const STblItem&) = default;
    STblItem& operator=(const STblItem&) = delete;
    virtual ~STblItem() = default;

    // Takes the other item's text through the table, which re-keys it; a refusal shows
    // "Nelze změnit text popisu" and leaves the item as it was.
    virtual void ZmenText(CVyxTabulkaPopisu& tabulka, const STblItem& jina);            // slot 0
    // Same length and the same characters (letter case counts).
    virtual bool JeStejnyText(const STblItem& jina) const { return m_strText == jina.m_strText; }  // slot 1
    // Version byte 1; the switch "K.ú. podle pozemku" matters for parcels only, which look
    // their municipality up in obce when reading.
    virtual void Serialize(os::Archive& ar, bool prepinac, const CVyxTabulkaPopisu* obce = nullptr);  // slot 2

    const std::wstring& GetText() const { return m_strText; }

    // The routes whose list of the band uses this item, once per boundary; a snapshot.
    void NajdiTrasy(const CVyxCut& projekt, int pasmo);
    const std::vector<CVyxTrasa*>& GetTrasy() const { return m_Trasy; }
    // The route names, each followed by ", ", without the last two characters.
    std::wstring JmenaTras() const;
    // For a municipality: the parcels that point to it (kept by the tables editor).
    std::vector<STblPozItem*>& GetPozemky() { return m_Pozemky; }

protected:
    friend class CVyxTabulkaPopisu;
    std::wstring m_strText;
    std::vector<CVyxTrasa*> m_Trasy;
    std::vector<STblPozItem*> m_Pozemky;
};

// A land parcel of table 1.
class STblPozItem : public STblItem {
public:
    explicit STblPozItem(const wchar_t* text = nullptr) : STblItem(text) {}
    STblPozItem(const STblPozItem&) = default;

    // As the item, then copies the further text, area, land kind and further number
    // whether or not the text changed; the municipality stays.
    void ZmenText(CVyxTabulkaPopisu& tabulka, const STblItem& jina) override;        // slot 0
    // Version 1; the municipality's text only while the switch is on (the empty text for
    // a parcel without one); area, further text, land kind (low byte), further number.
    // Reading tells from the record whether the text is there, whatever the switch.
    void Serialize(os::Archive& ar, bool prepinac, const CVyxTabulkaPopisu* obce = nullptr) override;  // slot 2
    virtual bool JeStejny(const STblPozItem& jina) const;                              // slot 3

    STblItem* GetObec() const { return m_pObec; }
    void SetObec(STblItem* obec) { m_pObec = obec; }
    const std::wstring& GetDalsiText() const { return m_strDalsiText; }
    void SetDalsiText(const std::wstring& text) { m_strDalsiText = text; }
    int32_t GetVymera() const { return m_nVymera; }
    void SetVymera(int32_t vymera) { m_nVymera = vymera; }
    int32_t GetDruhPozemku() const { return m_nDruhPozemku; }
    void SetDruhPozemku(int32_t druh) { m_nDruhPozemku = druh; }
    int32_t GetDalsiCislo() const { return m_nDalsiCislo; }
    void SetDalsiCislo(int32_t cislo) { m_nDalsiCislo = cislo; }

private:
    STblItem* m_pObec = nullptr;
    std::wstring m_strDalsiText;
    int32_t m_nVymera = 0;
    int32_t m_nDruhPozemku = 2;
    int32_t m_nDalsiCislo = 0;
};

// The name of a land kind by its cadastre code; the empty text for codes without a name.
const wchar_t* NazevDruhuPozemku(int32_t kod);

class CVyxTabulkaPopisu {
public:
    static constexpr int32_t POVRCHY = 0;
    static constexpr int32_t POZEMKY = 1;
    static constexpr int32_t OBCE = 2;
    using Polozky = MapaPodleNazvu<std::unique_ptr<STblItem>>;

    explicit CVyxTabulkaPopisu(int32_t typ) : m_nTyp(typ) {}
    CVyxTabulkaPopisu(const CVyxTabulkaPopisu&) = delete;
    CVyxTabulkaPopisu& operator=(const CVyxTabulkaPopisu&) = delete;
    CVyxTabulkaPopisu(CVyxTabulkaPopisu&&) = default;

    int32_t GetTyp() const { return m_nTyp; }
    const Polozky& GetPolozky() const { return m_Polozky; }
    std::size_t GetPocet() const { return m_Polozky.size(); }
    // The item whose text compares equal (natural order, letter case ignored), or null.
    STblItem* Najdi(std::wstring_view text) const;
    // Takes the item unless one of an equal text is there (it then stays the caller's).
    bool Vloz(std::unique_ptr<STblItem>& polozka);
    // Takes the item out of the table and hands it over (the tables editor removes items).
    std::unique_ptr<STblItem> Odeber(STblItem* polozka);
    // Re-keys the item under the new text; false when it is not in the table or another
    // item has an equal text.
    bool PrejmenujPolozku(STblItem* polozka, const std::wstring& text);
    // Destroys every item: only when nothing points to them any more.
    void Vymaz() { m_Polozky.clear(); }

private:
    int32_t m_nTyp;
    Polozky m_Polozky;
};

// The project's three tables, index = type.
struct CVyxTabulkyPopisu {
    CVyxTabulkaPopisu tabulky[3] = {CVyxTabulkaPopisu(0), CVyxTabulkaPopisu(1), CVyxTabulkaPopisu(2)};
    // "K.ú. podle pozemku": parcels carry their municipality.
    bool bObecPodlePozemku = false;

    CVyxTabulkaPopisu& operator[](std::size_t i) { return tabulky[i]; }
    const CVyxTabulkaPopisu& operator[](std::size_t i) const { return tabulky[i]; }
    void Vymaz()
    {
        for (auto& t : tabulky)
            t.Vymaz();
    }
};

// A new item of the table type, not inserted: STblItem for 0 and 2, STblPozItem for 1;
// other types throw "Index tabulky je mimo rozsah".
std::unique_ptr<STblItem> VytvorPolozkuTabulky(int32_t typ, const wchar_t* text);
// The stored item of an equal text and false, or the new item inserted and true.
std::pair<STblItem*, bool> PridejPolozkuTabulky(CVyxTabulkaPopisu& tabulka, const wchar_t* text);
// One table: version 2, count, per item its text and record. Reading adds the file's
// items whose text is not in the table yet; the items already there stay (routes point to
// them).
void SerializujTabulkuPopisu(CVyxTabulkaPopisu& tabulka, os::Archive& ar, bool prepinac,
                             const CVyxTabulkaPopisu* obce);
// Version 2: tables 2, 1, 0 (municipalities first, so parcels find theirs), then the
// switch. Reading accepts versions 0 to 2 (1 has an older block after the switch).
void SerializujTabulkyPopisu(CVyxTabulkyPopisu& tabulky, os::Archive& ar);

// Stations closer than 5 cm are one boundary.
struct MensiStaniceni {
    static constexpr double TOLERANCE = 0.05;
    bool operator()(double a, double b) const { return b - a > TOLERANCE; }
};

// One band of a route: boundary station -> the item labelling the stretch from there to
// the next boundary (or the route's end); null: no label.
class CVyxSeznamUseku {
public:
    using Hranice = std::map<double, STblItem*, MensiStaniceni>;
    using iterator = Hranice::iterator;
    using const_iterator = Hranice::const_iterator;

    explicit CVyxSeznamUseku(CVyxTrasa* trasa) : m_pTrasa(trasa) {}
    CVyxSeznamUseku(const CVyxSeznamUseku&) = delete;
    CVyxSeznamUseku& operator=(const CVyxSeznamUseku&) = delete;

    CVyxTrasa* GetTrasa() const { return m_pTrasa; }
    Hranice& GetHranice() { return m_Hranice; }
    const Hranice& GetHranice() const { return m_Hranice; }
    iterator begin() { return m_Hranice.begin(); }
    iterator end() { return m_Hranice.end(); }
    const_iterator begin() const { return m_Hranice.begin(); }
    const_iterator end() const { return m_Hranice.end(); }
    std::size_t size() const { return m_Hranice.size(); }

    // The boundary at x. Within 5 cm of the route's end: warns "Nelze přidat úsek kratší
    // než 5 cm" and adds; within 5 cm of a boundary: warns and answers that boundary.
    iterator PridejUsek(double staniceni, STblItem* polozka);
    // Throws "Nelze smazat všechny položky, jedna musí zůstat!!" for the only boundary.
    void SmazUsek(iterator hranice);
    // The end of the stretch beginning at x; "Předané staničení nebylo nalezeno" when x is
    // no boundary.
    double KonecUseku(double staniceni) const;
    // The boundary within 5 cm of the station, or end().
    iterator NajdiHranici(double staniceni);
    const_iterator NajdiHranici(double staniceni) const;
    // The station of the route's last break point; 0 for a route without points.
    double DelkaTrasy() const;

private:
    CVyxTrasa* m_pTrasa;
    Hranice m_Hranice;
};

using SeznamyUseku = std::array<std::unique_ptr<CVyxSeznamUseku>, 3>;

// The route's three lists; with the start boundary each has one at 0 without item.
SeznamyUseku VytvorSeznamyUseku(CVyxTrasa* trasa, bool sPocatecnimRozhranim);
// A boundary without item at 0 in each list (warning when one is within 5 cm already or
// the route is shorter than 5 cm).
void PridejPocatecniRozhrani(SeznamyUseku& seznamy);
// Version 1, then each list: version 1, count, station and item text ("---": none).
// Reading resolves the texts in the tables of the route's project.
void SerializujSeznamyUseku(SeznamyUseku& seznamy, os::Archive& ar);
