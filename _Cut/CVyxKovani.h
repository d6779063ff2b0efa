// The fittings record of a point: a fitting at the point (a hydrant, an air valve, ...),
// gate valves on the route before and after it and a short description ("HN 80").
// A point owns at most one; the fittings dialog creates and drops it, the point carries
// it in its own record (the optional record after the second terrain point).
#pragma once

#include <cstdint>
#include <string>

namespace os { class Archive; }

// Throws CVyxException "Nelze načíst, soubor byl uložen vyšší verzí programu,
// aktualizujte program" when verze is above nejvyssi, os::ArchiveError (a damaged file)
// when it is far above (JeVyssiVerze).
void ZkontrolujVerziBodu(uint8_t verze, uint8_t nejvyssi);

// Kinds of fitting offered by the fittings dialog.
enum : uint32_t {
    ARMATURA_NIC = 0, ARMATURA_HYDRANT_PODZEMNI = 1, ARMATURA_HYDRANT_NADZEMNI = 2, ARMATURA_VZDUSNIK = 3,
    ARMATURA_KALNIK = 4, ARMATURA_TRASIRKA = 5, ARMATURA_ODFUK = 6, ARMATURA_POCH = 7,
};

class CVyxKovani {
public:
    static constexpr uint8_t VERZE = 1;

    uint32_t m_nArmatura = ARMATURA_NIC;  // the file keeps its low byte only
    bool m_bSoupePred = false;
    bool m_bSoupeZa = false;
    bool m_bDalsi = false;                // carried from file to file
    std::wstring m_strPopis;

    // Nothing left to keep: the dialog then drops the record.
    bool JePrazdny() const { return m_nArmatura == ARMATURA_NIC && !m_bSoupePred && !m_bSoupeZa; }

    // Version byte, valve before, valve after, the further flag, the fitting's low byte,
    // the description. Versions 0 and 1 are read; a higher one throws CVyxException.
    void Serialize(os::Archive& ar);

    bool operator==(const CVyxKovani&) const = default;
};
