/*
 * Reads and writes registry values and turns failed writes into exceptions. Text reads go through
 * CtiHodnotuRegistru and fixed-width binary reads through CtiBinarniHodnotu; both answer false on
 * a mismatch. Writes meet in Zapis, which creates the key, sets the value and hands an error code
 * to ChybaZapisuRegistru. That function keeps the one piece of shared state, a locked set of
 * failure reasons already reported. The install path functions build on the text read, but throw
 * when no usable path is found.
 */
#include "_Spolecny/CVyxRegistry.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredpony.h"
#include "_Spolecny/CVyxXRecord.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Process.h"
#include "os/Text.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr os::Hive HKCU = os::Hive::CurrentUser;
constexpr os::Hive HKLM = os::Hive::LocalMachine;

// Strings are read through a buffer of 1000 bytes: 499 units and the terminator.
constexpr std::size_t kBufferBytes = 1000;
constexpr std::size_t kMaxUnits = kBufferBytes / 2 - 1;

constexpr wchar_t kSeparator = L'/';

const char* const kNelzeNacistCestu =
    "Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), chyba instalace programu";
const char* const kNelzeOtevritKlic = "Nelze otevřít klíč,nastavení nebude uloženo";
const char* const kNelzeUlozitText = "Nelze uložit TCHAR hodnotu do klíče registru";
const char* const kNelzeUlozitCislo = "Nelze uložit DWORD hodnotu do klíče registru";

std::wstring klicNastaveni()
{
    return std::wstring(REG_KLIC_VYXCUT) + L"Nastaveni";
}

std::wstring klicCommon()
{
    return std::wstring(REG_KLIC_PILVERANDO) + L"Common";
}

// Creates or opens the key, then writes the value; each failure with its own message.
void Zapis(std::wstring_view podklic, std::wstring_view nazev, const os::RegValue& hodnota, const char* chybaZapisu)
{
    // The key has to exist before the value is set. ChybaZapisuRegistru does not return, so a key
    // that cannot be created ends the write here.
    if (int kod = os::Registry::createKey(HKCU, podklic))
        ChybaZapisuRegistru(kNelzeOtevritKlic, kod, __LINE__, __FILE__);
    if (int kod = os::Registry::setValue(HKCU, podklic, nazev, hodnota))
        ChybaZapisuRegistru(chybaZapisu, kod, __LINE__, __FILE__);
}

} // namespace

void ChybaZapisuRegistru(const char* text, int kod, int radek, const char* zdroj)
{
    std::string duvod;
    // Only these three codes concern the hive file itself. Any other code leaves duvod empty,
    // skips the once-only check and throws a plain CVyxException each time.
    if (kod == os::Registry::HiveDamaged || kod == os::Registry::HiveUnreadable ||
        kod == os::Registry::HiveUnwritable)
        duvod = os::Registry::problem(HKCU);
    // The writes of one run (the kind defaults, the settings, a dialog's place) fail for one
    // cause: it is told once.
    static std::mutex zamek;
    // Kept until the process ends, so a reason stays marked as reported for later writes too.
    static std::set<std::string> oznamene;
    bool uzOznamena = false;
    if (!duvod.empty()) {
        std::lock_guard lock(zamek);
        // insert().second is false for a reason already in the set: the first failure gives
        // uzOznamena false, a repeat with the same text gives true.
        uzOznamena = !oznamene.insert(duvod).second;
    }
    if (uzOznamena)
        throw ChybaRegistruJizOznamena(text, radek, zdroj, kod, duvod);
    throw CVyxException(text, radek, zdroj, kod, duvod);
}

bool CtiHodnotuRegistru(os::Hive koren, std::wstring_view podklic, std::wstring_view nazev, std::wstring& vystup,
                        os::RegType ocekavanyTyp)
{
    os::RegValue hodnota;
    if (os::Registry::getValue(koren, podklic, nazev, hodnota) != os::Registry::Ok)
        return false;
    const bool prijata = hodnota.type == os::RegType::String ||
                         (hodnota.type == ocekavanyTyp && ocekavanyTyp != os::RegType::Binary);
    // Exactly 1000 bytes still pass here: 499 units and a terminator are accepted, while 500 units
    // without a zero are refused by the unit check below.
    if (!prijata || hodnota.data.size() > kBufferBytes)
        return false;
    // A value without a terminator inside the buffer would not be a string at all.
    std::u16string jednotky = hodnota.unitsUpToTerminator();
    if (jednotky.size() > kMaxUnits)
        return false;
    vystup = os::fromUtf16(jednotky);
    return true;
}

std::wstring DejCestuZRegistru(std::wstring_view zakladniKlic, int druh, bool sLomitkem)
{
    // The kind is the index, so the order must match the CESTA_ constants: InstallPath is 1,
    // CommonDataPath is 4.
    static const wchar_t* const nazvy[] = {L"NULL", L"InstallPath", L"DataPath", L"CommonInstallPath",
                                           L"CommonDataPath"};
    if (druh < 0 || druh > 4)
        throw CVyxException(kNelzeNacistCestu, __LINE__, __FILE__);
    std::wstring cesta;
    // HKCU is read only when the HKLM read fails. An empty string in HKLM counts as read, so it
    // leads to the exception below and not to HKCU.
    if (!CtiHodnotuRegistru(HKLM, zakladniKlic, nazvy[druh], cesta, os::RegType::String) &&
        !CtiHodnotuRegistru(HKCU, zakladniKlic, nazvy[druh], cesta, os::RegType::String))
        throw CVyxException(kNelzeNacistCestu, __LINE__, __FILE__);
    if (cesta.empty())
        throw CVyxException(kNelzeNacistCestu, __LINE__, __FILE__);
    // Adding the separator first makes the removal uniform: "/opt/vyx" and "/opt/vyx/" both end as
    // "/opt/vyx" when sLomitkem is false.
    if (cesta.back() != kSeparator)
        cesta.push_back(kSeparator);
    if (!sLomitkem)
        cesta.pop_back();
    return cesta;
}

std::wstring DejPodadresarZRegistru(std::wstring_view klic, std::wstring_view podadresar, int druh, bool zalozit)
{
    // The base comes back with its separator, so "/opt/vyx/" and "Data" join to "/opt/vyx/Data/".
    // An empty podadresar adds no second separator.
    std::wstring cesta = DejCestuZRegistru(klic, druh);
    cesta += podadresar;
    if (cesta.back() != kSeparator)
        cesta.push_back(kSeparator);
    if (zalozit) {
        const std::filesystem::path adresar = os::pathFromWide(cesta);
        std::error_code ec;
        // With the error_code argument a failed check does not throw; it counts as a missing
        // folder and createFolder is tried.
        if (!std::filesystem::is_directory(adresar, ec)) {
            try {
                os::createFolder(adresar);
            } catch (const std::filesystem::filesystem_error&) {
                throw CVyxException("Adresář nelze založit", __LINE__, __FILE__);
            }
        }
    }
    return cesta;
}

bool ZapisRetezecDoRegistru(std::wstring_view podklic, std::wstring_view nazev, std::wstring_view text)
{
    Zapis(podklic, nazev, os::RegValue::string(text), kNelzeUlozitText);
    return true;
}

bool SmazHodnotuRegistru(std::wstring_view podklic, std::wstring_view nazev)
{
    // Unlike the writes, a failed delete does not throw; a result other than Ok gives false.
    return os::Registry::deleteValue(HKCU, podklic, nazev) == os::Registry::Ok;
}

bool BeziProces(std::wstring_view nazevSouboru)
{
    return os::isProcessRunning(nazevSouboru);
}

bool CtiRetezecZRegistru(std::wstring_view nazev, std::wstring& vystup, std::wstring_view podklic)
{
    return CtiHodnotuRegistru(HKCU, std::wstring(REG_KLIC_VYXCUT) + std::wstring(podklic), nazev, vystup,
                              os::RegType::String);
}

// The caller must provide room for sirka bytes at vystup; nothing is copied unless type and width
// both match.
bool CtiBinarniHodnotu(std::wstring_view podklic, std::wstring_view nazev, void* vystup, std::size_t sirka)
{
    os::RegValue hodnota;
    if (os::Registry::getValue(HKCU, podklic, nazev, hodnota) != os::Registry::Ok)
        return false;
    // Only the exact width: a shorter value would fill the field only in part.
    if (hodnota.type != os::RegType::Binary || hodnota.data.size() != sirka)
        return false;
    std::memcpy(vystup, hodnota.data.data(), sirka);
    return true;
}

void ZapisBinarniHodnotu(std::wstring_view podklic, std::wstring_view nazev, const void* data, std::size_t sirka)
{
    Zapis(podklic, nazev, os::RegValue::binary(std::string_view(static_cast<const char*>(data), sirka)),
          kNelzeUlozitCislo);
}

namespace {

void ZapisCislo(std::wstring_view podklic, std::wstring_view nazev, std::uint32_t hodnota, std::size_t sirka)
{
    unsigned char bajty[4];
    // Lowest byte first: 0x12345678 becomes 78 56 34 12. A smaller sirka therefore keeps the low
    // bytes, and it must not exceed 4.
    for (std::size_t i = 0; i < 4; ++i)
        bajty[i] = static_cast<unsigned char>((hodnota >> (8 * i)) & 0xFF);
    ZapisBinarniHodnotu(podklic, nazev, bajty, sirka);
}

} // namespace

void ZapisRegDword(std::wstring_view podklic, std::wstring_view nazev, std::uint32_t hodnota)
{
    // Stored as REG_DWORD, so CtiBinarniHodnotu refuses it; NactiZRegistru reads it when asked for
    // that type.
    Zapis(podklic, nazev, os::RegValue::dword(hodnota), kNelzeUlozitCislo);
}

bool ZapisDwordDoNastaveni(std::wstring_view nazev, std::uint32_t hodnota)
{
    ZapisCislo(klicNastaveni(), nazev, hodnota, 4);
    return true;
}

bool ZapisDwordDoRegistru(std::wstring_view podklic, std::wstring_view nazev, std::uint32_t hodnota)
{
    ZapisCislo(podklic, nazev, hodnota, 4);
    return true;
}

bool CtiNastaveno(bool& nastaveno)
{
    unsigned char b;
    if (!CtiBinarniHodnotu(klicNastaveni(), L"NASTAVENO", &b, 1))
        return false;
    nastaveno = b != 0;
    return true;
}

bool CtiGlobPrepinace(int& prepinace)
{
    unsigned char b[2];
    if (!CtiBinarniHodnotu(klicNastaveni(), L"Glob_prepinace", b, 2))
        return false;
    // The 16-bit cast restores the sign: bytes FF FF give -1, not 65535.
    prepinace = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    return true;
}

bool CtiCasUkladani(int& casUkladani)
{
    return CtiHodnotuNastaveni(L"CasUkladani", casUkladani);
}

bool UlozNastaveno(bool nastaveno)
{
    ZapisCislo(klicNastaveni(), L"NASTAVENO", nastaveno ? 1 : 0, 1);
    return true;
}

bool UlozGlobPrepinace(int prepinace)
{
    // -1 is stored as FF FF and CtiGlobPrepinace gives -1 back; a value outside -32768 to 32767
    // does not survive the round trip.
    ZapisCislo(klicNastaveni(), L"Glob_prepinace", static_cast<std::uint32_t>(prepinace) & 0xFFFF, 2);
    return true;
}

bool UlozCasUkladani(int casUkladani)
{
    ZapisCislo(klicNastaveni(), L"CasUkladani", static_cast<std::uint32_t>(casUkladani), 4);
    return true;
}

bool UlozSklon(std::wstring_view nazev, float sklon)
{
    // The bits of the float are stored, not a rounded integer: 1.0f is written as 00 00 80 3F, and
    // CtiHodnotuNastaveni copies them back into a float.
    ZapisCislo(klicNastaveni(), nazev, std::bit_cast<std::uint32_t>(sklon), 4);
    return true;
}

bool ZapisDoRegistru(std::wstring_view nazev, std::wstring_view text, std::wstring_view podklic)
{
    return ZapisRetezecDoRegistru(std::wstring(REG_KLIC_VYXCUT) + std::wstring(podklic), nazev, text);
}

bool NactiZRegistru(std::wstring_view nazev, std::uint32_t& vystup, std::wstring_view podklic,
                    os::RegType ocekavanyTyp)
{
    os::RegValue hodnota;
    if (os::Registry::getValue(HKCU, std::wstring(REG_KLIC_VYXCUT) + std::wstring(podklic), nazev, hodnota) !=
        os::Registry::Ok)
        return false;
    if (hodnota.type != ocekavanyTyp || hodnota.data.size() != 4)
        return false;
    std::uint32_t v = 0;
    // Starts with the highest byte, so 78 56 34 12 gives 0x12345678. The unsigned cast matters: a
    // negative char would set all the higher bits.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(hodnota.data[static_cast<std::size_t>(i)]);
    vystup = v;
    return true;
}

bool NactiBoolZRegistru(std::wstring_view nazev, std::uint8_t& vystup, std::wstring_view podklic)
{
    // The byte is passed on as stored and is not reduced to 0 or 1.
    return CtiBinarniHodnotu(std::wstring(REG_KLIC_VYXCUT) + std::wstring(podklic), nazev, &vystup, 1);
}

bool UlozBoolDoRegistru(std::wstring_view nazev, std::uint8_t hodnota, std::wstring_view podklic)
{
    ZapisBinarniHodnotu(std::wstring(REG_KLIC_VYXCUT) + std::wstring(podklic), nazev, &hodnota, 1);
    return true;
}

bool NactiPredponu(std::wstring_view klic, std::wstring& vystup)
{
    return CtiHodnotuRegistru(HKCU, klic, L"PREDPONA", vystup, os::RegType::String);
}

bool NactiGlobalniPredponu(std::wstring& vystup)
{
    return NactiPredponu(klicCommon(), vystup);
}

bool NactiPredponuZNastaveni(std::wstring& vystup)
{
    return NactiPredponu(klicNastaveni(), vystup);
}

bool UlozGlobalniPredponu(std::wstring_view predpona)
{
    return ZapisRetezecDoRegistru(klicCommon(), L"PREDPONA", predpona);
}

bool UlozPredponuVykresu(const CVyxPredpony& predpony)
{
    return ZapisPredponuDoVykresu(predpony.m_strVykresu);
}

bool UlozPredpony(const CVyxPredpony& predpony)
{
    // A refused registry write throws here, before the drawing is touched; the returned value
    // speaks only for the drawing.
    UlozGlobalniPredponu(predpony.m_strGlobalni);
    return UlozPredponuVykresu(predpony);
}
