// Sub-objects of routes and sections: bedding and surround records with their lists, and
// the casing of a stretch of a route.
#pragma once

#include "_Cut/CVyxBaseClass.h"

#include "os/Archive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
