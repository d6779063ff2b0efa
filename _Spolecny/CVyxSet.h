// The drawing standard of the plug-in: definition records of layers, text styles,
// multileader styles and dimension styles, their registries (filled once with the
// standard values), symbol-table queries on the working drawing, the creation of layers
// and styles on demand, linetype loading from the plug-in's linetype files, renaming and
// merging of layers, and the conversion of old standards.
//
// The working drawing is the database of the host's current document.
#pragma once

#include "cad/Database.h"
#include "cad/SymbolTables.h"
#include "cad/ObjectId.h"
#include "cad/Values.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cad {
class Entity;
class MultileaderStyle;
}

using DvojiceId = std::pair<cad::ObjectId, cad::ObjectId>;  // (old, surviving / new)
using SeznamDvojicId = std::vector<DvojiceId>;

// ---------------------------------------------------------------- records

struct DefiniceHladiny {
    // No values: colour by default, lineweight 0, empty texts, plot on, every group.
    DefiniceHladiny();
    // Made on demand with explicit properties: default lineweight, plot on, group 4.
    DefiniceHladiny(std::wstring nazev, int barva, std::wstring typCary);
    DefiniceHladiny(std::wstring nazev, int barva, int32_t tloustka, std::wstring typCary, std::wstring staryNazev,
                    bool tisknout, int32_t skupina);

    std::wstring Nazev;
    cad::Color Barva;
    int32_t TloustkaCary = 0;
    std::wstring TypCary;
    std::wstring StaryNazev;
    bool Tisknout = true;
    int32_t Skupina = 31;
    SeznamDvojicId SlouceniHladin;
};

struct DefiniceTextovehoStylu {
    std::wstring Nazev;
    std::wstring SouborPisma;
    std::wstring Pismo;
    double Vyska = 0.0;
    double SirkovyFaktor = 1.0;
    int32_t Rezerva1 = 0;
    int32_t Rezerva2 = 0;
    bool Priznak1 = true;
    bool Priznak2 = false;
    uint8_t Tucne = 0;
    uint8_t Kurziva = 0;
};

struct DefiniceStyluMultiodkazu {
    std::wstring Nazev;
    std::wstring TextovyStyl;
    double VyskaTextu = 0.0;
    double VelikostSipky = 0.0;
    int32_t DruhSipky = 0;  // 0 the default arrow head, 1 the dot "_DOT"
};

struct DefiniceKotovacihoStylu {
    DefiniceKotovacihoStylu() = default;
    DefiniceKotovacihoStylu(std::wstring nazev, std::wstring textovyStyl, std::wstring pripona, int32_t tmove,
                            int32_t just, double lfac, double rnd, int32_t dec, double tvp, int32_t zin, bool se,
                            bool sd2);

    std::wstring Nazev;
    std::wstring TextovyStyl;
    std::wstring Nepouzito;
    std::wstring Sipka = L"_OBLIQUE";
    std::wstring Pripona;
    int32_t dimatfit = 2;
    int32_t dimtad = 1;
    int32_t dimtmove = 0;
    int32_t dimjust = 0;
    int32_t dimzin = 0;
    int32_t dimdec = 0;
    double dimlfac = 1.0;
    double dimrnd = 0.0;
    double dimtvp = 0.0;
    bool dimsd1 = false;
    bool dimsd2 = false;
    bool dimse = false;
    bool dimupt = false;
};

// ---------------------------------------------------------------- registries

extern std::map<std::wstring, DefiniceTextovehoStylu> MapaTextovychStylu;
extern std::map<std::wstring, DefiniceHladiny> MapaHladin;
extern std::map<std::wstring, DefiniceStyluMultiodkazu> MapaStyluMultiodkazu;
extern std::map<std::wstring, DefiniceKotovacihoStylu> MapaKotovacichStylu;

// Builds the four registries with the standard definitions (emptied first). The lookups
// and the inserts fill them on their first use when nobody called this yet.
void NaplnStandardy();
void VlozDefiniciTextovehoStylu(const DefiniceTextovehoStylu& definice);
void VlozDefiniciHladiny(DefiniceHladiny definice);
void VlozDefiniciStyluMultiodkazu(const DefiniceStyluMultiodkazu& definice);
void VlozDefiniciKotovacihoStylu(const DefiniceKotovacihoStylu& definice);
// By name, ignoring case and accents (not blanks).
bool NajdiDefiniciTextovehoStylu(std::wstring nazev, const DefiniceTextovehoStylu*& definice);
bool NajdiDefiniciHladiny(std::wstring nazev, const DefiniceHladiny*& definice);
bool NajdiDefiniciStyluMultiodkazu(std::wstring nazev, const DefiniceStyluMultiodkazu*& definice);
bool NajdiDefiniciKotovacihoStylu(std::wstring nazev, const DefiniceKotovacihoStylu*& definice);

// Fixed values that the creation applies to every style of a kind.
inline constexpr double MLS_DELKA_LOMENI = 1.0;
inline constexpr double MLS_MEZERA_ZAROVNANI = 4.0;
inline constexpr double DS_DIMASZ = 2.5, DS_DIMDLE = 1.25, DS_DIMEXE = 1.25, DS_DIMEXO = 2.5, DS_DIMGAP = 0.63,
                        DS_DIMTXT = 2.0;

// ---------------------------------------------------------------- symbol-table queries

// The database of the host's current document; CVyxException when no drawing is open.
cad::Database& PracovniDatabaze();

// Ids by exact name (null when missing). DejIdStyluMultiodkazu throws when the drawing
// has no multileader-style dictionary.
cad::ObjectId DejIdHladiny(const std::wstring& nazev);
cad::ObjectId DejIdTextovehoStylu(const std::wstring& nazev);
cad::ObjectId DejIdKotovacihoStylu(const std::wstring& nazev);
cad::ObjectId DejIdTypuCary(const std::wstring& nazev);
cad::ObjectId DejIdBlokuPodleNazvu(const std::wstring& nazev);
cad::ObjectId DejIdStyluMultiodkazu(const std::wstring& nazev);
cad::Status OtevriHladinuProCteni(cad::ObjectId idHladiny);
std::wstring DejNazevZaznamu(cad::ObjectId id);
std::wstring DejSouborPismaStylu(cad::ObjectId id);
// Erases the old style of each pair (switching the current text style first when it is
// among them); the number of old records that could not be opened.
int NahradStyly(const SeznamDvojicId& dvojice, cad::ObjectId& aktualniTextovyStyl);
bool OdstranPredponu(std::wstring& nazev);
// Calls fn for every entity of every block of the drawing (model space, layouts,
// definitions) and for the attributes of each reference among them.
void ProjdiEntityVcetneAtributu(cad::Database& db, const std::function<void(const cad::Entity&)>& fn);

// ---------------------------------------------------------------- creation on demand

// Per-drawing variable of the question about old layer names.
inline constexpr const wchar_t* XREC_SKUPINA_HLADINY = L"Hladiny";
inline constexpr const wchar_t* XREC_NEPTAT_STARE_HLADINY = L"NeptatSeNaStareHladiny";
// Remembered answer: locked layers are unlocked without asking.
inline constexpr int32_t ODPOVED_ODEMKNOUT_HLADINY = 3;

// The layer "prefix_name", created from its definition when missing (null id when
// there is neither layer nor definition), unlocked after asking; nazev receives the
// full name.
cad::ObjectId ZajistiHladinu(std::wstring& nazev);
cad::ObjectId ZajistiHladinuSVlastnostmi(std::wstring& nazev, int barva, const std::wstring& typCary);
cad::ObjectId VytvorHladinu(const DefiniceHladiny& definice, const std::wstring& plnyNazev);
int NastavVlastnostiHladiny(const DefiniceHladiny& definice, cad::LayerRecord* hladina);
cad::Status NastavPopisHladiny(const DefiniceHladiny& definice, cad::LayerRecord* hladina);
// "VYXU_" + group digit + "_" + name.
std::wstring PopisHladiny(const DefiniceHladiny& definice);
int PrevedStareHladiny(DefiniceHladiny& definice);

// The definition's values on a record (name excepted); the sum of the statuses.
int NastavTextovyStyl(const DefiniceTextovehoStylu& definice, cad::TextStyleRecord* styl);
int NastavKotovaciStyl(const DefiniceKotovacihoStylu& definice, cad::DimStyleRecord* styl);
int NastavStylMultiodkazu(const DefiniceStyluMultiodkazu& definice, cad::MultileaderStyle* styl);
cad::ObjectId VytvorTextovyStyl(const DefiniceTextovehoStylu& definice);
cad::ObjectId VytvorStylMultiodkazu(const DefiniceStyluMultiodkazu& definice);
cad::ObjectId VytvorKotovaciStyl(const DefiniceKotovacihoStylu& definice);
cad::ObjectId ZajistiTextovyStyl(const std::wstring& nazev);
cad::ObjectId ZajistiStylMultiodkazu(const std::wstring& nazev);
cad::ObjectId ZajistiKotovaciStyl(const std::wstring& nazev);

// The full layer name: the prefix to use now, "_" and the name.
std::wstring JmenoHladiny(const std::wstring& nazev);

// ---------------------------------------------------------------- linetypes

inline constexpr const wchar_t* SOUBOR_TYPU_CAR_IS = L"VX_IS.lin";
inline constexpr const wchar_t* SOUBOR_TYPU_CAR_ZAKLADNI = L"VX_zakladni_cary.lin";
inline constexpr const wchar_t* TVAROVY_SOUBOR = L"VX_IS.shx";

// The folder "LIN" of the common data path, with a trailing separator.
std::wstring AdresarTypuCar();
void NactiStandardniTypyCar(const std::wstring& nazev, cad::Database* db);
cad::ObjectId ZajistiTypCary(const std::wstring& nazev);
cad::ObjectId ZaregistrujTvarovySoubor(const std::wstring& adresar);
int AktualizujTypyCar(const std::map<std::wstring, cad::ObjectId>& typy, cad::Database* db);
void CtiNazvyTypuCar(const std::filesystem::path& cesta, std::set<std::wstring>& nazvy);
// The same from the bytes of a .lin file.
void CtiNazvyTypuCarZBajtu(std::string_view bajty, std::set<std::wstring>& nazvy);

// ---------------------------------------------------------------- layers

int SeznamHladinStandardu(std::set<std::wstring>& nazvy);
int PrejmenujPredponuHladin(const std::wstring& staraPredpona, const std::wstring& novaPredpona);
void SlucHladiny(const SeznamDvojicId& dvojice);

// ---------------------------------------------------------------- old standards

inline constexpr int PREVOD_STYLY = 1;
inline constexpr int PREVOD_HLADINY = 2;
inline constexpr int PREVOD_TYPY_CAR = 4;
inline constexpr const wchar_t* SOUBOR_PREVODU_TYPU_CAR = L"VX_prevodLT.vxu";

struct PrevodniTabulkaStylu {
    std::map<std::wstring, std::wstring> TextoveStyly;
    std::map<std::wstring, std::wstring> StylyMultiodkazu;
    std::map<std::wstring, std::wstring> KotovaciStyly;
    std::set<std::wstring> StandardniTypyCar;       // normalised names of the files
    std::map<std::wstring, std::wstring> TypyCar;   // normalised old name -> new name
    // Fills the style maps and reads the linetype files and the conversion table.
    void Napln();
    // Only the conversion table (lines "new;old;old...").
    void NactiPrevodTypuCar(const std::filesystem::path& soubor);
    // The same from the file's bytes.
    void NactiPrevodTypuCarZBajtu(std::string bajty);
};

void PrevedStareStandardy(int priznaky);
