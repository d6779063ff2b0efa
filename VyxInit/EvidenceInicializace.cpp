/*
 * Keeps the initialiser's answers in the current user's registry, as one DWORD of option flags and
 * as text lists separated by ";". An addition to a list reads the old text, lets PridejDoSeznamu
 * work out the new one and writes it back whole. ZapisInicializaci and ZapisNikdy make several
 * separate writes in a fixed order, so an error in a later one leaves the earlier ones in place.
 */
#include "VyxInit/EvidenceInicializace.h"

#include "VyxInit/NastaveniProfilu.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"

#include "host/Host.h"
#include "os/Registry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr os::Hive HKCU = os::Hive::CurrentUser;

// Whole elements only ("Pro" is not "Profil1"), and a name holding ";" itself
// ("Projekce;Stavba") is still found where it stands whole.
bool JePrvkem(const std::wstring& seznam, const std::wstring& polozka)
{
    // The added separators let the first and last elements match like the inner ones: "A;B"
    // becomes ";A;B;", in which ";B;" is found.
    return (L";" + seznam + L";").find(L";" + polozka + L";") != std::wstring::npos;
}

// What a reader takes back of a text value: 499 UTF-16 units (1000 bytes with the
// terminator); a longer value reads as missing.
constexpr std::size_t kNejdelsiSeznam = 499;

std::size_t DelkaUtf16(std::wstring_view text)
{
    std::size_t delka = 0;
    // Where wchar_t has 32 bits, a character above 0xFFFF is one element here but two units in
    // UTF-16; counting elements alone would let the list grow past the limit.
    for (wchar_t z : text)
        delka += static_cast<std::uint32_t>(z) > 0xFFFF ? 2 : 1;
    return delka;
}

} // namespace

// InstallList gets rootKey() itself, without this backslash.
std::wstring KlicCadu() { return host::current().settings().rootKey() + L"\\"; }

bool CtiPriznakInstalace(std::uint32_t& volby)
{
    os::RegValue hodnota;
    // A value of another type or length counts as missing. volby is then left untouched, so a
    // caller's default survives.
    if (os::Registry::getValue(HKCU, KlicCadu(), L"VyxUInstalled", hodnota) != os::Registry::Ok ||
        hodnota.type != os::RegType::Dword || hodnota.data.size() != 4)
        return false;
    std::uint32_t v = 0;
    // The bytes are stored lowest first, so the loop starts at the top one: 0F 00 00 00 gives 15.
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
    // bits.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(hodnota.data[static_cast<std::size_t>(i)]);
    volby = v;
    return true;
}

void ZapisPriznakInstalace(std::uint32_t hodnota)
{
    // The key must exist before the value can be set; any code other than 0 is an error in both
    // steps.
    if (int kod = os::Registry::createKey(HKCU, KlicCadu()))
        ChybaZapisuRegistru("Nelze otevřít klíč,nastavení nebude uloženo", kod, __LINE__, __FILE__);
    if (int kod = os::Registry::setValue(HKCU, KlicCadu(), L"VyxUInstalled", os::RegValue::dword(hodnota)))
        ChybaZapisuRegistru("Nelze uložit DWORD hodnotu do klíče registru", kod, __LINE__, __FILE__);
}

bool CtiHodnotuCadu(std::wstring_view nazev, std::wstring& text)
{
    return CtiHodnotuRegistru(HKCU, KlicCadu(), nazev, text, os::RegType::String);
}

void ZapisHodnotuCadu(std::wstring_view nazev, std::wstring_view text) { ZapisRetezecDoRegistru(KlicCadu(), nazev, text); }

bool CtiInstallList(std::wstring& text)
{
    return CtiHodnotuRegistru(HKCU, REG_KLIC_VYXCUT, L"InstallList", text, os::RegType::String);
}

void ZapisInstallList(std::wstring_view text) { ZapisRetezecDoRegistru(REG_KLIC_VYXCUT, L"InstallList", text); }

std::wstring PridejDoSeznamu(const std::wstring& seznam, const std::wstring& polozka)
{
    if (seznam.empty())
        return polozka;
    if (JePrvkem(seznam, polozka))
        return seznam;
    // The oldest items give way: a longer list would read back as missing, and the next
    // addition would start it again with its item alone, every other item lost.
    std::wstring_view zbytek = seznam;
    // The 1 is the separator to be added. With 480 units in the list and an item of 30 the sum is
    // 511, so the first element goes; if it takes 21 units with its separator, 459 + 1 + 30 = 490
    // fits.
    while (!zbytek.empty() && DelkaUtf16(zbytek) + 1 + DelkaUtf16(polozka) > kNejdelsiSeznam) {
        const std::size_t oddelovac = zbytek.find(L';');
        zbytek = oddelovac == std::wstring_view::npos ? std::wstring_view() : zbytek.substr(oddelovac + 1);
    }
    // When every old element had to go, the item stands alone, without a leading ";".
    if (zbytek.empty())
        return polozka;
    return std::wstring(zbytek) + L";" + polozka;
}

void PridejProfilCadu(std::wstring_view nazevHodnoty, const std::wstring& profil)
{
    std::wstring seznam;
    // A failed read starts an empty list, whatever the call may have left in the string.
    if (!CtiHodnotuCadu(nazevHodnoty, seznam))
        seznam.clear();
    ZapisHodnotuCadu(nazevHodnoty, PridejDoSeznamu(seznam, profil));
}

void PridejDoInstallList(const std::wstring& klicCadu)
{
    std::wstring seznam;
    if (!CtiInstallList(seznam))
        seznam.clear();
    ZapisInstallList(PridejDoSeznamu(seznam, klicCadu));
}

void ZapisInicializaci(std::uint32_t volby, const std::wstring& profil)
{
    ZapisPriznakInstalace(volby);
    ZapisHodnotuCadu(L"VyxUInstalledProfiles", profil);
    PridejDoInstallList(host::current().settings().rootKey());
}

void ZapisNikdy()
{
    // Replaces the options last used; CtiPriznakInstalace later returns this value like any other
    // set of flags.
    ZapisPriznakInstalace(VOLBY_NIKDY);
    const std::wstring klic = host::current().settings().rootKey();
    host::commandLine().printf(L"\ncsRootKeyList %ls", L"");
    host::commandLine().printf(L"\ncsAcRootKey %ls", klic.c_str());
    PridejDoInstallList(klic);
}
