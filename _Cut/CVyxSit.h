// Networks: the designed network (CVyxSit) and the existing network's place in the class
// tree (CVyxXSit). So far what routes, points and sections ask of their network: kind,
// subtype, level and depth references, the id, route numbers and the profile template.
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxRez.h"

#include <cstdint>
#include <functional>
#include <string>

// Where new network ids come from: seconds since the Unix epoch and rand(). Tests replace
// both to get fixed ids.
struct ZdrojIdSite {
    std::function<int64_t()> cas;
    std::function<int32_t()> nahodne;
};
ZdrojIdSite& DejZdrojIdSite();
// Seconds since 2 August 2023 18:26:57 UTC plus rand(), in 32-bit arithmetic.
int32_t NoveIdSite();
inline constexpr int64_t POCATEK_ID_SITE = 1691000817;

class CVyxSit : public CVyxBaseSit {
public:
    static constexpr uint32_t DRUH = ccSit;

    // Reading: network id 0, empty prefixes.
    explicit CVyxSit(CVyxBaseUsek* projekt);
    // A new network of a kind and subtype, with a fresh id.
    CVyxSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp,
            const std::wstring& predponaTras = L"", bool pismena = false, const std::wstring& predponaPripojek = L"");
    ~CVyxSit() override;

    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override { return this; }                       // slot 6
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    void UkazVSituaci(bool zoom, int hodnota) override;                        // slot 17
    void UkazVRezu(bool zoom, int hodnota) override;                           // slot 18
    bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                            uint32_t maska) override;                     // slot 25
    void VykresliRez(int a, int b) override;                              // slot 39
    bool IsPrazdny() const override;                                      // slot 40
    void PopisVSituaci(int a, int b, uint32_t priznaky, int d) override;  // slot 41
    void SouradniceDoAcadu(int a, int b) override;                        // slot 42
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

    int32_t GetIdSite() const { return m_iIdSite; }
    void SetIdSite(int32_t id) { m_iIdSite = id; }
    // Increments the last route number (signed 16-bit) and answers the new value.
    int16_t DalsiCisloTrasy();
    int16_t GetPosledniCisloTrasy() const { return m_iPosledniCisloTrasy; }
    CVyxRez& GetRez() { return m_Rez; }
    const CVyxRez& GetRez() const { return m_Rez; }
    const std::wstring& GetPredponaTras() const { return m_strPredponaTras; }
    const std::wstring& GetPredponaPripojek() const { return m_strPredponaPripojek; }
    bool IsPismena() const { return m_bPismena; }

private:
    int32_t m_iIdSite = 0;
    int16_t m_iPosledniCisloTrasy = 0;
    std::wstring m_strPredponaTras;
    std::wstring m_strPredponaPripojek;
    bool m_bPismena = false;
    CVyxRez m_Rez;
};
