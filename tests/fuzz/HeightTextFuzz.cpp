// Heights read from drawing texts and typed answers: the typed-answer check
// (NormalizujZadanouVysku) and the leading-number conversions (VyskaZCisla, and
// VyskaZVybranehoTextu of a picked text) of _Cut/VyxCutObecne.cpp, over any text.
#include "FuzzSupport.h"

#include "_Cut/VyxCutObecne.h"
#include "_Spolecny/CVyxVyber.h"
#include "os/Text.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = os::fromUtf8(vxfuzz::bytes(data, size));

    const std::optional<double> h = VyskaZCisla(text);
    if (h && !std::isfinite(*h))
        vxfuzz::fault("a height that is not finite");
    const std::optional<double> vybrana = VyskaZVybranehoTextu(text);
    if (vybrana && !std::isfinite(*vybrana))
        vxfuzz::fault("a picked text's height that is not finite");
    if (h && !vybrana)
        vxfuzz::fault("a leading number lost by the decimal comma");

    std::wstring zadany = text;
    const bool cislo = NormalizujZadanouVysku(zadany);
    if (zadany.size() > 255)
        vxfuzz::fault("a typed answer longer than 255 characters");
    if (zadany.find(L',') != std::wstring::npos)
        vxfuzz::fault("a comma left in a typed answer");
    if (cislo) {
        // An accepted answer is a number as a whole, and converts.
        const std::optional<double> v = VyskaZCisla(zadany);
        if (!v)
            vxfuzz::fault("an accepted answer that does not convert");
    }

    // What the pick hands over (normalised and checked) always converts.
    const std::wstring vybrany = NormalizujCislo(text);
    if (JeDesetinneCislo(vybrany) && vybrany.size() < 300 && !VyskaZCisla(vybrany))
        vxfuzz::fault("a picked number that does not convert");
    return 0;
}
