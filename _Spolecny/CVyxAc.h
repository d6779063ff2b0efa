// Small services of the CAD host: system variables, model or paper space, the user
// coordinate system, the Documents folder and the writable-folder test; and the working
// locale of the system's file readers and writers.
#pragma once

#include "cad/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <locale>
#include <string>

// An integer system variable (16- or 32-bit) as a signed 16-bit number. Throws
// CVyxException "Neznámá chyba při čtení systémové proměné" when the host does not know
// it (or no drawing gives its value), "Neočekávaný typ při čtení systémové proměné" for a
// value of another type.
int16_t CtiSystemovouPromennou(const std::wstring& nazev);
// A text system variable, with the same two errors.
std::wstring CtiSystemovouPromennouText(const std::wstring& nazev);

// True when model space is edited: TILEMODE on, or a model-space viewport of a layout
// (CVPORT not 1).
bool JeModelovyProstor();
// True when the UCS of the space being edited lies in plan: its origin and both axes
// have z exactly 0.
bool JeUcs2D();
// A displacement given in the current UCS, in world coordinates. Throws CVyxException
// "Nelze převést UCS->WCS (vector)" when there is no drawing or its UCS is degenerate.
cad::Vector3d UcsNaWcsVektor(const cad::Vector3d& vektor);

// The user's Documents folder followed by a separator; CVyxException "Nelze získat
// windows documents path" when there is none.
std::wstring DejAdresarDokumentu();
// Whether the path is an existing folder (not a link) in which a test file can be
// created. A status error other than "not found" throws std::filesystem::filesystem_error.
bool JeAdresarZapisovatelny(const std::filesystem::path& cesta);
// Whether a test file can be created in the folder (its content is written, but only the
// creation decides: a full disk or a used-up quota is for the save itself to report); it
// is removed at once. `chyba` takes the errno of a creation that failed.
bool ZkusZapsatDoAdresare(const std::filesystem::path& cesta);
bool ZkusZapsatDoAdresare(const std::filesystem::path& cesta, int& chyba);
inline constexpr const char* TESTOVACI_SOUBOR = "__arx_write_test.tmp";

// The working locale: what the system's file readers and writers format and parse numbers
// with. It stands in for the process locale that the system would switch around file
// work; the process's C and C++ locales are never touched (the host and its other
// modules share them). It starts as "C".
//
// Known names: "C"; the English ones ("en_us.utf8", "en-US", "English_United States.1252")
// with the decimal point; the Czech ones ("Czech_Czechia.1250", "cs-CZ", "cs-CZ.utf8",
// "cs_CZ.UTF-8") with the decimal comma and no digit grouping. Another name throws
// std::runtime_error "bad locale name" and changes nothing.
void NastavPracovniLocale(const std::string& nazev);
const std::string& JmenoPracovnihoLocale();
// A locale object for streams (imbue) that behaves as the working locale.
std::locale PracovniLocale();
// The locale object of a name, without making it the working locale; throws as above.
std::locale VytvorLocale(const std::string& nazev);
