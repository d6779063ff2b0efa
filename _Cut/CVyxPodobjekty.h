// Sub-objects of routes and sections: bedding and surround records with their lists, and
// the casing of a stretch of a route.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include "os/Archive.h"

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
    void SetId(int32_t id) { m_nId = id; }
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
    void Vymaz() { m_Zaznamy.clear(); }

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
    int32_t m_nDruh;
    Mapa m_Zaznamy;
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
