// The project: the root of the network model for as long as the plug-in is loaded. One
// instance, created at start-up (g_pProject), bound to the drawing that is current then.
//
// The root container of the model (kind 0x1): its children are the designed networks. It
// is the single owner of the model: the networks, the existing networks, the terrain
// records, the material list, the bedding lists and the annotation tables. Deleting it
// deletes all of them and leaves no pointer to them in the main dialog or a global.
#pragma once

#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTer.h"
#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "os/FileSave.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVyxLomBod;
class CVyxObj;
class CVyxSit;
class CVyxUsek;
class CVyxXSit;
struct MapaKrizeni;
class MrizkaXUseku;

class CVyxCut : public CVyxBaseCont {
public:
    static constexpr uint32_t DRUH = ccCut;

    // Change flags that the questions to save look at, and those that binding and
    // emptying clear.
    static constexpr uint32_t ZMENY_K_ULOZENI = ZMENA_NEULOZENO;
    static constexpr uint32_t ZMENY_PROJEKTU = ZMENA_PRAZDNY;

    // Loads the pipe catalogue into the material list, then binds to the current
    // drawing. A failure is reported here (the exception box, or a
    // line for an unknown exception) and the CAD window is given back; the project then
    // exists with what was built.
    CVyxCut();
    // Offers to save unsaved changes first (as when the CAD program ends after an error).
    ~CVyxCut() override;

    // The model interface; refusals throw CVyxException with the project's texts.
    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTrasa* GetTrasa() override { return nullptr; }                    // slot 8
    // The terrain record at the position, created when missing.
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    // The project has no network kind: none.
    const int32_t* GetTypSite() const override { return nullptr; }       // slot 15
    int32_t GetPodtypSite() const override { return 0; }                  // slot 16
    void UkazVSituaci(bool, int) override {}                              // slot 17
    void UkazVRezu(bool, int) override {}                                 // slot 18
    bool IsGravitacni() const override;                                   // slot 19
    bool IsTlakova() const override;                                      // slot 20
    CVyxMaterial* GetMaterial() const override;                           // slot 21
    CVyxProfil* GetProfil() const override;                               // slot 22
    bool SetModified(uint32_t zmeny) override;                            // slot 23
    bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                            uint32_t maska) override;                     // slot 25
    // Takes the name directly; true.
    bool SetName(const std::wstring& nazev) override;                     // slot 29
    void Zoomuj(int) override {}                                          // slot 30
    bool IsRozsahZadan() override { return true; }                        // slot 31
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
    // Refuses: "Nelze vrátit parent Sit pro cut".
    virtual CVyxBaseSit* GetParentSit();                                  // slot 56

    // Inserts a designed network under its name. A taken name throws "Duplicitní prvek -
    // nelze vložit - neočekávaná chyba programu" (the network stays the caller's); in
    // merge mode the name gets "_1", "_2", ... appended until it is free.
    void PridejSit(CVyxSit* sit);

    // Existing networks, owned, by name in natural order.
    using MapaXSiti = MapaPodleNazvu<CVyxXSit*>;
    const MapaXSiti& GetXSite() const { return m_XSite; }
    // Parent := the project, inserted under its name (0x040); a taken name throws
    // "Duplicitní prvek - nelze přidat - neočekávaná chyba programu" (stays the caller's).
    void PridejXSit(CVyxXSit* xsit);
    // True when unchanged; false when another existing network has the name; else re-keys
    // it (0x010).
    bool PrejmenujXSit(const std::wstring& nazev, CVyxXSit* xsit);
    // Removes and deletes it; "Pokus o smazání neexistující sítě" when it is not here.
    void SmazXSit(CVyxXSit* xsit);

    // Merge mode: set by every opening (false) and merging (true) of a project file.
    bool IsRezimSlucovani() const { return m_bRezimSlucovani; }
    void SetRezimSlucovani(bool slucovani) { m_bRezimSlucovani = slucovani; }
    // 1 while terrain records are being read from a file.
    bool IsNacitaniTerenu() const { return m_bNacitaniTerenu; }
    void SetNacitaniTerenu(bool nacitani) { m_bNacitaniTerenu = nacitani; }

    // Empties the project before a file is opened or a new project is started: unsaved
    // changes are offered for saving first; then the model, the tables, the materials
    // (loaded again from the catalogue) and the bedding lists are emptied, the main
    // dialog's current objects become the project and the remembered answers are
    // forgotten.
    void VymazProjekt();

    // A terrain point at every terrain record on the section (not at its ends, not where
    // the section has one already), origin 1, passing 0x020. The route derives its heights
    // again when points came (`odvodit` false: the caller derives them, as the import does).
    void DoplnTerenniBodyUseku(CVyxUsek* usek, bool odvodit = true);
    // Break points of other routes (not connections) at the point's terrain position
    // within the point tolerance, without mouths (flag 0x2); networks, routes, points.
    void NajdiTotozneLomy(const CVyxLomBod* bod, std::vector<CVyxLomBod*>& vystup) const;
    // True for 0 <= h <= 1000; otherwise false, with a warning unless the elevation
    // warning was switched off by its check box.
    bool CheckElevation(double vyska, const wchar_t* text);
    // Lays out the profile insertion points of all routes (settings switch 0x400).
    void BodRezuSite(bool ponechatUmistene);
    // The layout itself, whatever the switch: networks from the last to the first, per
    // network a row of connections and a row of routes.
    void RozmistiRezy(bool ponechatUmistene);
    // The project's material for the default material of a network kind; a missing one is
    // asked about (warning 14) and added to the list.
    CVyxMaterial* DefaultMaterial(int32_t druh, int32_t podtyp);

    // Runs the point check of every section after a project was read; always goes on.
    class SrovnejBodyUseku : public fceBaseUsek {
    public:
        bool operator()(CVyxUsek* usek) override;
    };

    // --- crossings
    // How the candidate section pairs are found: through a grid over the sections'
    // extents, or by comparing every section with every other one (same results).
    enum class HledaniKrizeni { Mrizka, VsechnyDvojice };
    // Clears 0x100, optionally deletes the points' crossing records first, links the
    // records of every crossing between designed sections and with existing segments.
    // The number of designed crossing points plus the new links to existing networks.
    int GenerujKrizeni(bool smazatNejdriv);
    int GenerujKrizeni(bool smazatNejdriv, HledaniKrizeni hledani);

    // Deletes a point's crossing record (and the point when it only served it).
    class vymazKrizeni : public fceBaseBod {
    public:
        bool operator()(CVyxBod* bod) override;
    };
    // Designed against designed: called without an outer section it makes the section the
    // outer one and walks the whole project again; every ordered pair is seen.
    class najdiKrizeni : public fceBaseUsek {
    public:
        najdiKrizeni(CVyxCut& projekt, MapaKrizeni& mapa) : m_Projekt(projekt), m_pMapa(&mapa) {}
        bool operator()(CVyxUsek* usek) override;

    private:
        CVyxCut& m_Projekt;
        MapaKrizeni* m_pMapa;
        CVyxUsek* m_pVnejsi = nullptr;
    };
    // Designed against existing: every segment of every existing network, or only the
    // candidates of the grid when one is given.
    class najdiExKrizeni : public fceBaseUsek {
    public:
        najdiExKrizeni(CVyxCut& projekt, int& pocet, const MrizkaXUseku* mrizka = nullptr)
            : m_Projekt(projekt), m_pPocet(&pocet), m_pMrizka(mrizka)
        {
        }
        bool operator()(CVyxUsek* usek) override;

    private:
        CVyxCut& m_Projekt;
        int* m_pPocet;
        const MrizkaXUseku* m_pMrizka;
    };

    // --- members without behaviour of their own, kept for the pages and the file
    const cad::Point2d& GetBodRezu() const { return m_BodRezu; }
    void SetBodRezu(const cad::Point2d& bod) { m_BodRezu = bod; }
    CVyxObj* GetDialogObjekt(int i) const { return m_pDialogObjekty[i & 1]; }
    void SetDialogObjekt(int i, CVyxObj* objekt) { m_pDialogObjekty[i & 1] = objekt; }
    CVyxObj* GetVybranyObjekt() const { return m_pVybranyObjekt; }
    void SetVybranyObjekt(CVyxObj* objekt) { m_pVybranyObjekt = objekt; }
    bool GetVarovaniVysky() const { return m_bVarovaniVysky; }
    void SetVarovaniVysky(bool zapnuto) { m_bVarovaniVysky = zapnuto; }
    uint8_t GetKontrolaIntegrity() const { return m_uKontrolaIntegrity; }
    void SetKontrolaIntegrity(uint8_t hodnota) { m_uKontrolaIntegrity = hodnota; }
    double GetVyskaZTI() const { return m_dVyskaZTI; }
    void SetVyskaZTI(double vyska) { m_dVyskaZTI = vyska; }
    bool GetPricitat() const { return m_bPricitat; }
    int32_t GetPricitanaKonstanta() const { return m_iPricitanaKonstanta; }
    // A constant <= 0 turns the switch off.
    void SetPricitani(bool pricitat, int32_t konstanta)
    {
        m_iPricitanaKonstanta = konstanta;
        m_bPricitat = pricitat && konstanta > 0;
    }
    // The values the file keeps for no other use: u32, u32, i32 (71, 47, 1) and f64, i32
    // (0.2, 100); the two spare strings.
    uint32_t m_uUlozena1 = 71;
    uint32_t m_uUlozena2 = 47;
    int32_t m_iUlozena3 = 1;
    double m_dUlozena4 = 0.2;
    int32_t m_iUlozena5 = 100;
    std::wstring m_strRezerva1;
    std::wstring m_strRezerva2;
    // The record within the tolerance of the position, without creating one.
    CVyxTer* NajdiTer(const cad::Point2d& bod) const { return m_Tereny.Najdi(bod); }
    MapaTerenu& GetTereny() { return m_Tereny; }
    const MapaTerenu& GetTereny() const { return m_Tereny; }

    // Name from DWGNAME without its extension; drawing path, fingerprint; clears the
    // change flags 0x2FF. Throws CVyxException when a system variable cannot be read.
    void InitFromDrawing();

    // When changes are unsaved (flags 0x7F), asks whether to save: Yes saves, No forgets
    // them so nothing asks again.
    void NabidniUlozeni(bool kriticka);
    // Saves to the project file in the data folder with six backups; false when nothing
    // was saved. varovatPrazdny: an empty project says so (the Save button).
    bool SaveToFile(bool varovatPrazdny = false);

    const std::wstring& GetCestaVykresu() const { return m_strCestaVykresu; }
    const std::wstring& GetOtisk() const { return m_strOtisk; }

    // The project's own data folder (ending with a separator); empty: beside the drawing.
    const std::wstring& GetDatovyAdresar() const { return m_strDatovyAdresar; }
    void SetDatovyAdresar(const std::wstring& adresar) { m_strDatovyAdresar = adresar; }

    // Bedding (0) and surround (1) records; the defaults when bound to a drawing.
    CVyxSeznamUlozeni& GetSeznamLozi() { return m_SeznamLozi; }
    const CVyxSeznamUlozeni& GetSeznamLozi() const { return m_SeznamLozi; }
    CVyxSeznamUlozeni& GetSeznamObsypu() { return m_SeznamObsypu; }
    const CVyxSeznamUlozeni& GetSeznamObsypu() const { return m_SeznamObsypu; }
    void DoplnVychoziUlozeni();

    // The three annotation tables and the switch "K.ú. podle pozemku".
    CVyxTabulkyPopisu& GetTabulkyPopisu() { return m_Tabulky; }
    const CVyxTabulkyPopisu& GetTabulkyPopisu() const { return m_Tabulky; }

    CVyxSezMaterialu& GetMaterialy() { return m_Materialy; }
    const CVyxSezMaterialu& GetMaterialy() const { return m_Materialy; }

    // --- the project file
    // From version 9 on the file ends with the mark ZNACKA_SOUCTU and the CRC-32 of every
    // byte before the sum: a record version above the reader's is a later program's only
    // in a file whose sum holds, else the file is damaged.
    static constexpr uint8_t VERZE = 9;
    static constexpr uint8_t VERZE_SE_SOUCTEM = 9;
    static constexpr std::string_view ZNACKA_SOUCTU = ::ZNACKA_SOUCTU;
    // A recovery copy (the edits the project file did not take as the program ended) holds
    // in the second spare string this mark followed by the project file's full name.
    static constexpr std::wstring_view ZNACKA_OBNOVY = L"VyxObnova:";
    // The whole project as one stream. Storing numbers the points (g_pointIds keeps that
    // numbering) and writes everything in name and point order; a project without a
    // designed network throws "Nejsou zadána žádná data, není co ukládat". Loading reads the
    // file into the project; in merge mode the file's data are added and the project keeps
    // its name, its own fields, its saved values and the shown terrain layers.
    void Serialize(os::Archive& ar) override;                             // slot 2
    // Adds a terrain record to the terrain map. False when a record is already within the
    // tolerance: in merge mode that record stays as it is, otherwise it takes per layer the
    // arriving height of a stronger origin (warning 23); `ter` then stays the caller's.
    bool PridejTer(std::unique_ptr<CVyxTer>& ter, bool slucovani);
    // Before a new position takes heights from the 3D terrains: unless they are loaded (or
    // terrain records are being read, or warning 22 is off) offers to load their file.
    void NabidniTereny3D();

    // --- Data regeneration (CVyxRegenerace.cpp)
    // Terrain record -> the points standing on it, in the order the point walk met them.
    using MapaOdkazuTer = std::map<CVyxTer*, std::vector<CVyxBod*>>;
    // Appends every point it is given to the list of the point's terrain record (created on
    // first use); always lets the walk go on.
    class PridejOdkazyKTer : public fceBaseBod {
    public:
        explicit PridejOdkazyKTer(MapaOdkazuTer& mapa) : m_Mapa(mapa) {}
        bool operator()(CVyxBod* bod) override;

    private:
        MapaOdkazuTer& m_Mapa;
    };
    // Repairs and compacts the data. Switch word: 0x02 removes terrain records no point
    // uses, 0x40 asks for the plan area and removes or moves the records outside it;
    // coincident records are always merged; the whole word goes to every designed network.
    // Leaves the project changed (0x001) and its integrity byte clear.
    void RegenerujData(int volby);

private:
    // Pane 2 of the main dialog: "Uloženo" when no change flag is set.
    void ZobrazStavUlozeni();
    // Deletes every existing network.
    void VymazXSite();
    // Reading the project file: the whole stream, the point list with the designed
    // networks, the existing networks, and the steps that complete a load.
    void NactiSoubor(os::Archive& ar, bool sePlatnymSouctem);
    void NactiBodyASite(os::Archive& ar);
    void NactiXSite(os::Archive& ar);
    void DokonciNacteni();

    CVyxSezMaterialu m_Materialy;
    MapaTerenu m_Tereny;
    CVyxSeznamUlozeni m_SeznamLozi{0};
    CVyxSeznamUlozeni m_SeznamObsypu{1};
    CVyxTabulkyPopisu m_Tabulky;
    std::wstring m_strCestaVykresu;
    std::wstring m_strOtisk;
    std::wstring m_strDatovyAdresar;
    MapaXSiti m_XSite;
    cad::Point2d m_BodRezu{0.0, 0.0};
    CVyxObj* m_pDialogObjekty[2] = {nullptr, nullptr};
    CVyxObj* m_pVybranyObjekt = nullptr;
    bool m_bPricitat = false;
    int32_t m_iPricitanaKonstanta = 0;
    double m_dVyskaZTI = 0.0;
    bool m_bVarovaniVysky = true;
    uint8_t m_uKontrolaIntegrity = 0;
    bool m_bNacitaniTerenu = false;
    bool m_bRezimSlucovani = false;

    // --- the project file: saving, opening, merging and backups (CVyxCutUlozeni.cpp)
public:
    // Asks for a file and saves the project into it (a file there keeps its backups as the
    // project file does); the project then takes the file's name and folder, and its 3D
    // terrains go with it.
    bool SaveAs();
    // Asks for a project file and opens it (slucovat false) or adds its data to the
    // project (true: the project keeps its own name, record fields and data folder).
    bool LoadFromFile(bool slucovat);
    // The backup folder "BAK" of the data folder (made ready here) followed by the
    // project's name and "_bak"; the caller appends the number and ".vxc".
    // std::filesystem::filesystem_error when the folder cannot be made.
    std::wstring BackupPath();
    // The drawing's folder when a file can be written in it; empty for a drawing never
    // saved; CVyxException for a saved drawing in a folder that cannot be written.
    std::wstring TestWritable();
    // The save prompt of SaveAs: the chosen file, or empty when cancelled.
    static std::wstring ZvolSouborProUlozeni(const std::wstring& nazev, const std::wstring& slozka);
    // The project file: data folder, name, ".vxc" (the folder is not created).
    std::wstring DejSouborProjektu() const;

    // After a failed open or merge the project in memory is partial: it is not saved
    // without the user's word until he saves, opens or starts a project. The autosave
    // and the save without asking on closing use UlozitBezDotazu.
    bool IsUkladaniPozastaveno() const { return m_bUkladaniPozastaveno; }
    // SaveToFile(false) unless saving without asking is suspended, or an open or a save is
    // under way (its questions wait for the user, the folder may not be the file's yet):
    // then false.
    bool UlozitBezDotazu();
    // Whether an open, a merge or a save runs.
    bool PracujeSeSouborem() const { return m_nPraceSeSouborem > 0; }
    // Whether the last SaveToFile wrote nothing because the user would not let the partial
    // project overwrite its file: nothing failed, the user decided.
    bool UlozeniOdmitnuto() const { return m_bUlozeniOdmitnuto; }

    // --- 3D terrains (CVyx3DTer.cpp, CVyx3DTerSoubor.cpp; offered by PridejTer)
    Ter3D::Tereny3d& GetTereny3d() { return m_Tereny3d; }
    const Ter3D::Tereny3d& GetTereny3d() const { return m_Tereny3d; }
    // What the questions to save look at: the project's unsaved changes or unsaved
    // changes of its 3D terrains.
    bool MaNeulozeneZmeny() const { return IsModified() || m_Tereny3d.IsZmeneno(); }
    // The answer No to a question to save: the project's and its 3D terrains' unsaved
    // changes are forgotten, so that nothing asks again.
    void ZapomenNeulozeneZmeny();

private:
    // The 3D terrains travel in their own file beside the project file.
    void UlozTereny3D(bool vzdy);
    // The answer Yes to a question to save: the project, and the 3D terrains also when
    // the project itself has nothing to save.
    void UlozVcetneTerenu();
    // The answer Yes as the program ends or the project is emptied: the edits of this run
    // end in a file, the project file or a recovery copy beside it (UlozObnovu).
    void UlozPredKoncem();
    void UlozObnovu();
    // Saving under a chosen name, the file dialog proposing `navrh` (empty: the project's
    // name); `odmitnuty`, the file whose save was refused, is not taken.
    bool UlozPodNazvem(const std::wstring& navrh, const std::filesystem::path& odmitnuty);
    // Saving elsewhere after the file `odmitnuty` refused the save: a free name beside
    // the project is proposed.
    bool UlozJinam(const std::filesystem::path& odmitnuty);
    // The project file as this program last read or wrote it, with the CRC-32 of its bytes.
    void ZapamatujVerzi(const std::filesystem::path& soubor, std::optional<uint32_t> soucet);
    bool m_bUkladaniPozastaveno = false;
    bool m_bUlozeniOdmitnuto = false;
    bool m_bUkladaniNaKonci = false;
    // Where locks do not reach, a save replaces only the version this program last read or
    // wrote: that file (its links followed) and its version.
    std::filesystem::path m_VidenySoubor;
    std::optional<os::FileVersion> m_Videny;
    std::optional<uint32_t> m_VidenySoucet;
    int m_nPraceSeSouborem = 0;
    Ter3D::Tereny3d m_Tereny3d{this};
};

// Whether the file `soubor` ends with the project file's checksum (CVyxCut::ZNACKA_SOUCTU)
// and the sum holds: a file a program of version 9 or later wrote whole.
bool MaSouborProjektuPlatnySoucet(const std::filesystem::path& soubor);

// Whether a name can be the project's: the name of its files ("<name>.vxc", its backups
// and temporary files beside them), so no separator, no "..", none of the characters a file
// name cannot carry, and short enough for the longest of those names.
inline constexpr std::size_t MAX_BAJTU_NAZVU_PROJEKTU = 255 - 21;
bool JePlatnyNazevProjektu(const std::wstring& nazev);

// Where the project's file dialogs start: the data folder (made when `zalozit`), else, where
// that cannot be had (a drawing in a folder that cannot be written), the Documents folder;
// empty when neither can be had.
std::wstring SlozkaDialogu(const CVyxCut& projekt, bool zalozit);

// The folder in which the current drawing's data may be written, ending with a separator:
// the drawing's folder when it is a writable folder; for a drawing never saved the
// Documents folder. A saved drawing in a folder that fails the test throws CVyxException
// "Výkres je uložen v adresářové cestě, která není určena pro čtení".
std::wstring DejAdresarVykresu();

// The project data folder (its own, else "_VyxCut" in the drawing's folder) ending with a
// separator, or with slozkaPouze false that folder followed by the project's name (the
// caller appends the extension). With zalozit a missing folder is created (one level).
// File-system errors other than "not found" throw std::filesystem::filesystem_error.
void DejDatovyAdresar(const CVyxCut& projekt, std::wstring& vystup, bool slozkaPouze, bool zalozit);

inline constexpr const wchar_t* DATOVY_PODADRESAR = L"_VyxCut";
