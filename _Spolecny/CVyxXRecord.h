// Per-drawing variables (one xrecord each in the sub-dictionary "VYXUTILS" of the
// working drawing's named-object dictionary, keyed "group_name" or "name") and the
// plug-in's xdata of the application "VYXUTILS".
//
// A result-buffer chain is a cad::ItemList; a writer takes the chain over (moves it).
#pragma once

#include "cad/Geometry.h"
#include "cad/Object.h"
#include "cad/Values.h"

#include <cstdint>
#include <string>

inline constexpr const wchar_t* _VYXU_XREC_NAME = L"VYXUTILS";
inline constexpr const wchar_t* VYXU_APLIKACE = L"VYXUTILS";
inline constexpr const wchar_t* XREC_SKUPINA_PILVERANDO = L"PILVERANDO";
inline constexpr const wchar_t* XREC_PREDPONA = L"PREDPONA";

// "group_name", or the name alone for a null group.
std::wstring KlicXRecord(const wchar_t* nazev, const wchar_t* skupina);

bool ZapisXRecord(const std::wstring& klic, cad::ItemList&& rb);
bool ZapisXRecordInt(const wchar_t* nazev, int32_t hodnota, const wchar_t* skupina);
bool ZapisXRecordBool(const wchar_t* nazev, bool hodnota, const wchar_t* skupina);
bool ZapisXRecordText(const wchar_t* nazev, const std::wstring& hodnota, const wchar_t* skupina);
bool ZapisXRecordDouble(const wchar_t* nazev, double hodnota, const wchar_t* skupina);
bool ZapisXRecordBod(const wchar_t* nazev, const cad::Point3d& hodnota, const wchar_t* skupina);

bool CtiXRecord(const std::wstring& klic, cad::ItemList& rb);
bool CtiXRecordData(const wchar_t* nazev, cad::ItemList& rb, const wchar_t* skupina);
// Typed reads: false (value untouched) when missing; CVyxException "Očekávaný typ
// proměnné XRecord neodpovídá" when the first item is of another kind.
bool CtiXRecordInt(const wchar_t* nazev, int32_t& hodnota, const wchar_t* skupina);
bool CtiXRecordBool(const wchar_t* nazev, bool& hodnota, const wchar_t* skupina);
bool CtiXRecordText(const wchar_t* nazev, std::wstring& hodnota, const wchar_t* skupina);
bool CtiXRecordDouble(const wchar_t* nazev, double& hodnota);  // group Cut_DlgNivAuto
bool CtiXRecordDouble(const wchar_t* nazev, double& hodnota, const wchar_t* skupina);
bool CtiXRecordBod(const wchar_t* nazev, cad::Point3d& hodnota, const wchar_t* skupina);

bool CtiPredponuVykresu(std::wstring& predpona);
bool ZapisPredponuDoVykresu(const std::wstring& predpona);

bool SmazSlovnik(const std::wstring& nazev);

int PridejRetezecRb(const wchar_t* text, cad::ItemList& rb, int kodSkupiny);
void PridejRealRb(double hodnota, cad::ItemList& rb, int kodSkupiny);

// Xdata of "VYXUTILS": appends one item (1000 text; 1070 or 1071 integer). The object
// must be open for write. The application must be registered before the drawing is
// written (RegistrujAplikaci).
bool PridejXDataText(cad::Object* objekt, const std::wstring& text);
bool PridejXDataInt(cad::Object* objekt, int32_t hodnota, int kodSkupiny);
// The first 1070 item and the two 1071 items that follow it directly.
bool CtiXDataInt(const cad::Object* objekt, int16_t& druh, int32_t& prvni, int32_t& druhy);
// Registers the application "VYXUTILS" in the working drawing; true when it is there.
bool RegistrujAplikaci();
