// What the profile initialiser records in the user's registry: under the CAD's root key
// the options last used (VyxUInstalled) and the profiles initialised or declined; under
// VyxCut's key the CAD root keys in which the question was settled (InstallList).
// Reads never throw; writes create the key and throw CVyxException with the error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The key of the running CAD under which the values live (the host's root key + "\").
std::wstring KlicCadu();

bool CtiPriznakInstalace(std::uint32_t& volby);
void ZapisPriznakInstalace(std::uint32_t hodnota);
bool CtiHodnotuCadu(std::wstring_view nazev, std::wstring& text);
void ZapisHodnotuCadu(std::wstring_view nazev, std::wstring_view text);
bool CtiInstallList(std::wstring& text);
void ZapisInstallList(std::wstring_view text);

// Adds an item to a ";"-list: a list that is missing or empty becomes the item alone; an
// item that is already an element (equal as a whole, case-sensitive) leaves the list as it
// is; otherwise ";" + item is appended, the oldest items giving way when the list would
// pass the 499 characters that read back. The list is written back in every case.
std::wstring PridejDoSeznamu(const std::wstring& seznam, const std::wstring& polozka);
void PridejProfilCadu(std::wstring_view nazevHodnoty, const std::wstring& profil);
void PridejDoInstallList(const std::wstring& klicCadu);

// After a successful set-up: the options, the profile alone as the initialised list, and
// the CAD's root key in InstallList.
void ZapisInicializaci(std::uint32_t volby, const std::wstring& profil);
// "Never in this CAD": 0xFFFFFFFF and the CAD's root key in InstallList.
void ZapisNikdy();
