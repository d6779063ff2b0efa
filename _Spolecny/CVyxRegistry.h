// Registry paths of the installation and the typed registry values of the settings.
//
// Reads never throw: a missing key or value, a value of another type or of another size,
// or a string of more than 499 UTF-16 units gives false and leaves the output as it was.
// Writes go to the user hive, create the key when missing and throw CVyxException with
// the registry's system error code.
//
// Install paths are stored as native folder paths ("/opt/vyx/"); DejCestuZRegistru and
// DejPodadresarZRegistru end them with the native separator "/" where the system's
// Windows form ends them with "\".
#pragma once

#include "_Spolecny/CVyxFunkce.h"
#include "os/Registry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// The maker's key and the product's key (HKLM and HKCU).
inline constexpr std::wstring_view REG_KLIC_PILVERANDO = L"Software\\Pilverando\\";
inline constexpr std::wstring_view REG_KLIC_VYXCUT = L"Software\\Pilverando\\VyxCut\\";

// Kinds of install path (the value names InstallPath, DataPath, CommonInstallPath,
// CommonDataPath).
inline constexpr int CESTA_INSTALL = 1;
inline constexpr int CESTA_DATA = 2;
inline constexpr int CESTA_COMMON_INSTALL = 3;
inline constexpr int CESTA_COMMON_DATA = 4;

// The folder of the given kind under the base key, from HKLM, else HKCU, ending with the
// native separator (removed again when sLomitkem is false). Throws CVyxException when
// neither hive has it, when it is empty or when the kind is unknown.
std::wstring DejCestuZRegistru(std::wstring_view zakladniKlic, int druh, bool sLomitkem = true);

// The folder of the kind followed by the sub-folder and a separator; with zalozit, a
// missing folder is created (one level), else CVyxException "Adresář nelze založit".
std::wstring DejPodadresarZRegistru(std::wstring_view klic, std::wstring_view podadresar, int druh, bool zalozit);

// Reads a value as text: REG_SZ always; another type only when it is the expected one and
// that is not REG_BINARY (its bytes are then taken as UTF-16 units up to a zero unit).
bool CtiHodnotuRegistru(os::Hive koren, std::wstring_view podklic, std::wstring_view nazev, std::wstring& vystup,
                        os::RegType ocekavanyTyp);

// REG_SZ under HKCU\podklic; returns true, throws on failure.
// Throws the CVyxException of a failed write to the current user's hive: `text` and the
// code, and when the hive file itself is at fault (damaged, unreadable, or a write of it
// failed: a hive linked into a folder that does not exist) the reason with the file on the
// next line, so the first message already says what to mend. A later failure of the same
// cause throws ChybaRegistruJizOznamena: one cause, one box.
[[noreturn]] void ChybaZapisuRegistru(const char* text, int kod, int radek, const char* zdroj);

// A failed settings write whose cause (the same hive problem) the user was told already:
// the exception box (UkazVyjimku) passes it over.
class ChybaRegistruJizOznamena : public CVyxException {
public:
    using CVyxException::CVyxException;
};

bool ZapisRetezecDoRegistru(std::wstring_view podklic, std::wstring_view nazev, std::wstring_view text);
// Deletes a value under HKCU\podklic; true when it was deleted.
bool SmazHodnotuRegistru(std::wstring_view podklic, std::wstring_view nazev);
// True when a running process has that executable file name (case ignored).
bool BeziProces(std::wstring_view nazevSouboru);

// A string under HKCU "Software\Pilverando\VyxCut\" + podklic.
bool CtiRetezecZRegistru(std::wstring_view nazev, std::wstring& vystup, std::wstring_view podklic);

// A REG_BINARY value of exactly `sirka` bytes under HKCU\podklic, copied to vystup.
bool CtiBinarniHodnotu(std::wstring_view podklic, std::wstring_view nazev, void* vystup, std::size_t sirka);
// Writes `sirka` bytes as REG_BINARY under HKCU\podklic; throws on failure.
void ZapisBinarniHodnotu(std::wstring_view podklic, std::wstring_view nazev, const void* data, std::size_t sirka);

// A REG_DWORD under HKCU\podklic; throws CVyxException when the key or the value cannot be written.
void ZapisRegDword(std::wstring_view podklic, std::wstring_view nazev, std::uint32_t hodnota);
// 4 bytes REG_BINARY under "Software\Pilverando\VyxCut\Nastaveni", resp. under podklic.
bool ZapisDwordDoNastaveni(std::wstring_view nazev, std::uint32_t hodnota);
bool ZapisDwordDoRegistru(std::wstring_view podklic, std::wstring_view nazev, std::uint32_t hodnota);

// NASTAVENO (1 byte), Glob_prepinace (2 bytes, widened with the sign), CasUkladani
// (4 bytes) of the settings key; false when missing.
bool CtiNastaveno(bool& nastaveno);
bool CtiGlobPrepinace(int& prepinace);
bool CtiCasUkladani(int& casUkladani);
bool UlozNastaveno(bool nastaveno);
bool UlozGlobPrepinace(int prepinace);      // the low 16 bits
bool UlozCasUkladani(int casUkladani);
bool UlozSklon(std::wstring_view nazev, float sklon);

// A 4-byte value of the settings key into a 4-byte field (integer or float).
template <class T>
    requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>)
bool CtiHodnotuNastaveni(std::wstring_view nazev, T& vystup)
{
    static_assert(std::endian::native == std::endian::little);
    unsigned char bajty[4];
    if (!CtiBinarniHodnotu(std::wstring(REG_KLIC_VYXCUT) + L"Nastaveni", nazev, bajty, 4))
        return false;
    std::memcpy(&vystup, bajty, 4);
    return true;
}

// A string value, resp. a 4-byte value of exactly the expected type, under
// "Software\Pilverando\VyxCut\" + podklic.
bool ZapisDoRegistru(std::wstring_view nazev, std::wstring_view text, std::wstring_view podklic);
bool NactiZRegistru(std::wstring_view nazev, std::uint32_t& vystup, std::wstring_view podklic,
                    os::RegType ocekavanyTyp);

// One byte REG_BINARY under "Software\Pilverando\VyxCut\" + podklic.
bool NactiBoolZRegistru(std::wstring_view nazev, std::uint8_t& vystup, std::wstring_view podklic);
bool UlozBoolDoRegistru(std::wstring_view nazev, std::uint8_t hodnota, std::wstring_view podklic);

// PREDPONA: under a key, under "Software\Pilverando\Common" (the global prefix, first
// source) and under "Software\Pilverando\VyxCut\Nastaveni" (second source).
bool NactiPredponu(std::wstring_view klic, std::wstring& vystup);
bool NactiGlobalniPredponu(std::wstring& vystup);
bool NactiPredponuZNastaveni(std::wstring& vystup);
bool UlozGlobalniPredponu(std::wstring_view predpona);

class CVyxPredpony;
// The drawing prefix of the prefix object into the current drawing (its variable
// PILVERANDO PREDPONA), also an empty one (the drawing's prefix may be empty); false when
// the drawing refuses it.
bool UlozPredponuVykresu(const CVyxPredpony& predpony);
// The global prefix into the registry (PREDPONA under "Software\Pilverando\Common";
// throws CVyxException when the registry refuses), then the drawing prefix as above.
bool UlozPredpony(const CVyxPredpony& predpony);
