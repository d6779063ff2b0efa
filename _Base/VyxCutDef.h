// Tables of the ten network kinds, keyed by the kind's bit (1 << 0 .. 1 << 9).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Kind bits.
enum : int32_t {
    SIT_KAN_SPL = 1, SIT_KAN_DEST = 2, SIT_KAN_JEDN = 4, SIT_VODA = 8, SIT_PLYN = 16,
    SIT_TEPLO = 32, SIT_ELEKTRO = 64, SIT_SLABO = 128, SIT_OSTATNI = 256, SIT_KOLEKTOR = 512,
};

inline bool JeKanalizace(int32_t druh) { return (druh & 7) != 0; }

// Formats of the six layer names of a network; "%ls" takes the kind's abbreviation.
extern const std::array<const wchar_t*, 6> FormatyHladinSite;

struct DruhSite {
    std::wstring nazev;          // default network name
    std::wstring kratkyNazev;    // first word of a default existing-network name with a subtype
    std::wstring predpona;       // route-name prefix; connections take it + "P"
    int32_t idTlacitka;          // option button of the kind in the network dialogs
    std::wstring zkratka;        // fills the layer-name formats
    bool pismena;                // name routes by letters by default
    std::wstring slovoTrasy;     // "Stoka", "Řad" or "Trasa"
    std::array<int16_t, 6> barvy; // colour indices of the six layers

    std::wstring NazevHladiny(int i) const;   // layer name i (0-5) from its format
    std::wstring PredponaPripojek() const { return predpona + L"P"; }
};

struct TypySite {
    std::array<const wchar_t*, 3> popisky;  // subtype captions; null: none
    const wchar_t* popisSkupiny;             // caption of the subtype group; null: none
    std::array<const wchar_t*, 3> bloky;     // symbol block per subtype; null: none
    uint8_t maTypy;
    uint8_t typVNazvu;
};

struct ParametrySite {
    float minimalniKryti;   // metres
    int32_t typHloubky;     // 0 pipe top, 1 axis, 2 invert
    int32_t tridaSklonu;    // index into SklonyPripojek
};

struct VychoziMaterialSite {
    std::wstring material;  // empty: the kind has no default material
    int32_t dn;             // index into the nominal-diameter table
};

using TabulkaDruhu = std::map<int32_t, DruhSite>;
using TabulkaTypu = std::map<int32_t, TypySite>;
using TabulkaParametru = std::map<int32_t, ParametrySite>;
using TabulkaVychozichMaterialu = std::map<int32_t, VychoziMaterialSite>;

extern const TabulkaDruhu TabulkaDruhuSiti;
extern const TabulkaTypu TabulkaTypuSiti;
extern const TabulkaParametru TabulkaParametruSiti;
extern TabulkaVychozichMaterialu VychoziVuvuvadazSiti;
// Default service-connection slopes in per mille by slope class.
extern const std::array<float, 4> SklonyPripojek;

// Look-ups that throw for a value that is not one of the ten kind bits.
const DruhSite& DejDruhSite(int32_t druh);
const TypySite& DejTypySite(int32_t druh);
const ParametrySite& DejParametrySite(int32_t druh);
const VychoziMaterialSite& DejVychoziMaterial(int32_t druh);
void NastavVychoziMaterial(int32_t druh, const std::wstring& material);
void NastavVychoziDN(int32_t druh, int32_t dn);

// The kind whose default material, size and connection slope a network uses: a sewer
// of a pressure subtype (subtype other than 0) takes those of water.
int32_t DruhProVychoziHodnoty(int32_t druh, int32_t podtyp);

// Default network name in the existing-network dialog for a kind and a chosen subtype.
std::wstring VychoziNazevXSite(int32_t druh, int32_t podtyp);

// Option button id <-> kind bit.
inline int32_t DruhZTlacitka(int32_t id) { return 1 << (id - 1010); }

// Default depth of a pipe in metres: minimum cover plus 0, half or the whole outer
// diameter (mm) for depth type 0, 1 or 2.
double VychoziHloubka(int32_t druh, double vnejsiPrumerMm);

// ---------------------------------------------------------------- network-kind accessors
// Every look-up by a code outside the ten kinds throws "Nenalezena síť v mapě sítí".

// The kind's default material name; none when the stored name is empty.
const std::wstring* GetVychoziMaterialSite(int32_t druh);
int32_t GetVychoziProfilSite(int32_t druh);
void NastavVychoziMaterialSite(int32_t druh, const std::wstring& material);
void NastavVychoziProfilSite(int32_t druh, int32_t profil);
// A sewer of a non-zero subtype takes the profile number of water.
int32_t GetVychoziProfilPodtypu(int32_t druh, int32_t podtyp);
const TypySite& GetTypySite(int32_t druh);
// The crossing symbol block: the subtype's own when the kind has subtypes, else the first.
const wchar_t* GetZnackaSite(int32_t druh, int32_t podtyp);

// The registry values of the defaults ("DefMat_…" REG_SZ, "DefDN_…" 4-byte REG_BINARY,
// both under "Software\Pilverando\VyxCut\Nastaveni"); kind 256 has none (null).
const wchar_t* NazevHodnotyMaterialu(int32_t druh);
const wchar_t* NazevHodnotyProfilu(int32_t druh);
// Reads what the registry holds into the defaults; missing or mistyped values are skipped.
void NactiVychoziSite();
// Writes the defaults; the registry routines' errors are thrown.
void UlozVychoziSite();

// ZapisDoRegistru and NactiZRegistru: _Spolecny/CVyxRegistry.h.
