/*
 * Stores and loads one record: a version byte, three flags, the low byte of m_nArmatura and a
 * text, in the same order both ways.
 */
#include "_Cut/CVyxKovani.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"

void ZkontrolujVerziBodu(uint8_t verze, uint8_t nejvyssi)
{
    if (JeVyssiVerze(verze, nejvyssi))
        VYX_THROW("Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program");
}

void CVyxKovani::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeBool(m_bSoupePred);
        ar.writeBool(m_bSoupeZa);
        ar.writeBool(m_bDalsi);
        // Only the low byte survives: 0x105 loads back as 5, so values must stay within 0 to 255.
        ar.writeByte(static_cast<uint8_t>(m_nArmatura & 0xFF));
        ar.writeString(m_strPopis);
        return;
    }
    // A record with a higher version throws here, before its fields are read.
    ZkontrolujVerziBodu(ar.readByte(), VERZE);
    // Read into locals first, so that a truncated record leaves the fittings as they were.
    const bool pred = ar.readBool();
    const bool za = ar.readBool();
    const bool dalsi = ar.readBool();
    const uint8_t armatura = ar.readByte();
    std::wstring popis = ar.readString();
    m_bSoupePred = pred;
    m_bSoupeZa = za;
    m_bDalsi = dalsi;
    m_nArmatura = armatura;
    m_strPopis = std::move(popis);
}
