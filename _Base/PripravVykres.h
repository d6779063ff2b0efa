// Drawing preparation before every output: layer 0 usable, the text styles, the profile
// layers and the support blocks present, their ids kept in the settings object.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Names in the order their ids are kept in the settings object.
extern const std::array<const wchar_t*, 2> TextoveStylyVykresu;
extern const std::array<const wchar_t*, 18> HladinyProfilu;
extern const std::array<const wchar_t*, 12> BlokyVykresu;  // 5 label and symbol blocks, 7 fittings

// True when the drawing is ready; false after the error box (layer 0 not unlocked, a
// layer not usable). Callers draw nothing on false.
bool PripravVykres();

// The four plan-label layers of a network: names and colour indices.
struct HladinySite {
    std::array<std::wstring, 4> Nazvy;
    std::array<int32_t, 4> Barvy{7, 7, 7, 7};
};
// Ensures the plan-label layers that the kind mask selects and keeps their ids in the
// settings object: bits 0x1-0x4 the first, else 0x8-0x40 the second, 0 the third and the
// fourth, any other mask none.
void ZajistiHladinySite(int32_t maska, const HladinySite& sit);

// Shows the text of a light exception in the error box of the drawing preparation.
void UkazLehkouVyjimku(const wchar_t* text);
