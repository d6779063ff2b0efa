// Networks: the designed network (CVyxSit) and the existing network's place in the class
// tree (CVyxXSit). So far what routes, points and sections ask of their network: kind,
// subtype, level and depth references, the id, route numbers and the profile template.
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxRez.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class CVyxLomBod;
class CVyxMaterial;
class CVyxPripojka;
struct CVyxKandidatTrasy;
struct ParametrySite;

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

// Renames the connections, in the given order, to "Přípojka <predpona><n>" with n counting
// from prvniCislo (one number per connection). A connection whose new name is held by
// something else keeps its own name, and so does one whose new name another kept one holds;
// the rest move over temporary names, so they may take each other's names. No connection is
// left with a temporary name. Adds to uspesne and neuspesne.
void PrejmenujPripojkyPostupne(const std::vector<CVyxPripojka*>& pripojky, const std::wstring& predpona,
                               int32_t prvniCislo, int& uspesne, int& neuspesne);

// A child of a network by its stored kind code: 4 a route, 16 a connection, both in their
// reading form; any other code throws "Chybné určení trasy - očekáváme ccTrasa nebo ccPripojka".
CVyxTrasa* VytvorPotomkaSite(CVyxSit* sit, int32_t druh);

class CVyxSit : public CVyxBaseSit {
public:
    static constexpr uint32_t DRUH = ccSit;
    static constexpr uint8_t VERZE = 17;
    static constexpr int POCET_HLADIN = 6;
    static constexpr int POCET_DRUHU_PRIPOJEK = 10;

    // Reading: network id 0, empty prefixes.
    explicit CVyxSit(CVyxBaseUsek* projekt);
    // A new network of a kind and subtype, with a fresh id.
    CVyxSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp,
            const std::wstring& predponaTras = L"", bool pismena = false, const std::wstring& predponaPripojek = L"");
    ~CVyxSit() override;

    void Serialize(os::Archive& ar) override;                             // slot 2
    using CVyxObj::GetSit;
    CVyxBaseSit* GetSit() override { return this; }                       // slot 6
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    void UkazVSituaci(bool zoom, int hodnota) override;                        // slot 17
    void UkazVRezu(bool zoom, int hodnota) override;                           // slot 18
    bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                            uint32_t maska) override;                     // slot 25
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

    // --- naming
    // The counter part of the next route name: the prefix and the counter in digits, or in
    // letters (A-Z, AA-ZZ, then AAA on, never a name twice); advance counts on afterwards.
    std::wstring DalsiNazevTrasy(bool posunout);
    // The next route name not held by a child and its break-name prefix.
    void NovyNazevTrasy(std::wstring& nazev, std::wstring& predponaLomu, bool posunout);
    // The break prefix of a route or connection named with this counter part; always one
    // that names every point.
    std::wstring PredponaLomuZ(const std::wstring& cast) const;
    std::wstring DalsiNazevPripojky(bool posunout);
    // "Přípojka " + prefix + counter, the first not held by a child; advances the counter.
    void NovyNazevPripojky(std::wstring& nazev, std::wstring& predponaLomu);
    // "Stoka", "Řad" or "Trasa"; a kind outside the table throws "Nenalezena síť v mapě sítí, regenerujte".
    static const std::wstring& GetSlovoTrasy(int32_t typSite);
    static const ParametrySite& GetNetworkKindDefaults(int32_t typSite);

    // --- maintenance
    // Regeneration after loading or importing; options 0x4 link route ends, 0x10 connection grade lines.
    void RegenerujSit(uint32_t volby);
    // Plan extents of the non-empty children, widened by 7 %. A file's read passes what it
    // does with each route's points as well (`kazdaTrasa`, run on every route in turn
    // first): the points are then walked while they are at hand.
    void PrepocitejRozsah(void (*kazdaTrasa)(CVyxTrasa&) = nullptr);
    void GetRozsah(cad::Point2d& levyDolni, cad::Point2d& pravyHorni) const;
    // A network without material takes its kind's default material (profile nearest to the
    // current one's number, or the kind's); one still without a profile the kind's number.
    void ZajistiMaterialAProfil();
    // The material (or pipe size) for the network and each child of the kind mask whose
    // pressure kind matches the network's; the sections follow.
    void NastavMaterial(CVyxMaterial* material, uint32_t maska);
    void NastavProfil(int32_t dn, uint32_t maska);
    // Links the start and end points of routes that lie on another route of the network
    // to the break point there (inserted on a section when needed), reverses a route that
    // ends there and adopts the junction's level (CVyxTrasaOperace.cpp).
    void UpravVyskuNapojeni();
    // The break point of a route other than `trasa` at the plan point: an existing one (no
    // route mouth), else one inserted where the point lies on a section. Routes flowing into
    // `trasa` are passed over.
    bool NajdiLomNaTrase(const cad::Point2d& bod, CVyxTrasa* trasa, CVyxLomBod*& lom);
    // Fills empty layer names (and their zero colours) from the kind's formats and colours.
    void DoplnHladinyPopisu();
    double GetMaxVyskuRezu() const;
    // The project's terrain records on every section become its terrain points.
    void PripojTerenyKUsekum();
    // Break points of the other routes at the point's plan position (no route mouths).
    void NajdiTotozneLomy(CVyxLomBod* bod, std::vector<CVyxLomBod*>& lomy);

    // --- connections
    // A new connection joined at the point through the plan points (at least two); the list is emptied.
    CVyxPripojka* PridejPripojku(CVyxBod* napojeni, std::list<cad::Point2d>& body);
    // One candidate record per main route in name order (connections left out); the caller
    // owns the records (CVyxPripojkyVyber.cpp).
    void SeznamTras(std::vector<CVyxKandidatTrasy*>& seznam);
    // Connections picked in the drawing until Esc: a joint on a main route (for the first,
    // the given break point of a main route of this network when there is one), then further
    // points; true when at least one was made.
    bool ZadejPripojku(CVyxLomBod* pocatek = nullptr);
    // The connection nearest to a picked point; false when nothing was picked.
    bool VyberPripojku(CVyxPripojka*& pripojka);
    // Connections from selected lines that start on a main route of the network.
    bool PridejPripojkyZCar();
    // The final names and failures of the last renaming.
    int32_t GetPrejmenovano() const { return m_iPrejmenovano; }
    int32_t GetNeprejmenovano() const { return m_iNeprejmenovano; }

    int32_t GetIdSite() const { return m_iIdSite; }
    void SetIdSite(int32_t id) { m_iIdSite = id; }
    // Increments the last route number (signed 16-bit) and answers the new value.
    int16_t DalsiCisloTrasy();
    int16_t GetPosledniCisloTrasy() const { return m_iPosledniCisloTrasy; }
    void SetPosledniCisloTrasy(int16_t cislo) { m_iPosledniCisloTrasy = cislo; }
    CVyxRez& GetRez() { return m_Rez; }
    const CVyxRez& GetRez() const { return m_Rez; }
    const std::wstring& GetPredponaTras() const { return m_strPredponaTras; }
    void SetPredponaTras(const std::wstring& predpona) { m_strPredponaTras = predpona; }
    const std::wstring& GetPredponaPripojek() const { return m_strPredponaPripojek; }
    void SetPredponaPripojek(const std::wstring& predpona) { m_strPredponaPripojek = predpona; }
    bool IsPismena() const { return m_bPismena; }
    void SetPismena(bool pismena) { m_bPismena = pismena; }
    int32_t GetCitacTras() const { return m_iCitacTras; }
    void SetCitacTras(int32_t citac) { m_iCitacTras = citac; }
    int32_t GetCitacPripojek() const { return m_iCitacPripojek; }
    void SetCitacPripojek(int32_t citac) { m_iCitacPripojek = citac; }

    int32_t GetPopisLomu() const { return m_iPopisLomu; }
    void SetPopisLomu(int32_t priznaky) { m_iPopisLomu = priznaky; }
    int32_t GetSloupceTabulky() const { return m_iSloupceTabulky; }
    void SetSloupceTabulky(int32_t priznaky) { m_iSloupceTabulky = priznaky; }
    int32_t GetPopisTras() const { return m_iPopisTras; }
    void SetPopisTras(int32_t priznaky) { m_iPopisTras = priznaky; }
    int32_t GetBodyTabulky() const { return m_iBodyTabulky; }
    void SetBodyTabulky(int32_t body) { m_iBodyTabulky = body; }
    int32_t GetRezerva() const { return m_iRezerva; }
    const std::wstring& GetHladina(int i) const { return m_Hladiny.at(std::size_t(i)); }
    void SetHladina(int i, const std::wstring& nazev) { m_Hladiny.at(std::size_t(i)) = nazev; }
    int32_t GetBarvaHladiny(int i) const { return m_BarvyHladin.at(std::size_t(i)); }
    void SetBarvaHladiny(int i, int32_t barva) { m_BarvyHladin.at(std::size_t(i)) = barva; }
    const std::wstring& GetSOTras() const { return m_strSOTras; }
    void SetSOTras(const std::wstring& text) { m_strSOTras = text; }
    const std::wstring& GetSOPripojek() const { return m_strSOPripojek; }
    void SetSOPripojek(const std::wstring& text) { m_strSOPripojek = text; }
    const std::wstring& GetDruhPripojek(int i) const { return m_DruhyPripojek.at(std::size_t(i)); }
    void SetDruhPripojek(int i, const std::wstring& nazev) { m_DruhyPripojek.at(std::size_t(i)) = nazev; }

    // The network's own part of the record (after the container and the profile settings).
    void SerializeSit(os::Archive& ar);

    // The section lengths per size number of the children of the kind mask, in name order
    // (CVyxSitExport.cpp).
    void SectiDelkyProfilu(std::map<int32_t, double>& delky, uint32_t maska) const;

private:

    int32_t m_iIdSite = 0;
    int16_t m_iPosledniCisloTrasy = 0;
    std::wstring m_strPredponaTras;
    std::wstring m_strPredponaPripojek;
    bool m_bPismena = false;
    int32_t m_iCitacTras = 1;
    int32_t m_iCitacPripojek = 1;
    int32_t m_iPopisLomu = 127;
    int32_t m_iSloupceTabulky = 71;
    int32_t m_iPopisTras = 47;
    int32_t m_iBodyTabulky = 1;
    int32_t m_iRezerva = 255;
    std::array<std::wstring, POCET_HLADIN> m_Hladiny;
    std::array<int32_t, POCET_HLADIN> m_BarvyHladin{};
    std::wstring m_strSOTras;
    std::wstring m_strSOPripojek;
    std::array<std::wstring, POCET_DRUHU_PRIPOJEK> m_DruhyPripojek;
    int32_t m_iPrejmenovano = 0;
    int32_t m_iNeprejmenovano = 0;
    CVyxRez m_Rez;
};
