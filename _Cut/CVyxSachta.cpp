/*
 * Keeps the values of one manhole, copies and compares them apart from their owner, moves them to
 * and from an archive, and derives the cover level from the height of a chosen terrain layer. Both
 * height methods use -1000 as the mark for "no height", so a caller has to test for it before
 * calculating with the result. The reader has two routes to the same values, a direct decode and a
 * field-by-field read.
 */
#include "_Cut/CVyxSachta.h"
#include "_Cut/BajtyZaznamu.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/PametBloku.h"

#include "os/Archive.h"

#include <bit>
#include <string_view>

void* CVyxSachta::operator new(std::size_t velikost) { return DejMistoObjektu<CVyxSachta>(velikost); }

void CVyxSachta::operator delete(void* p, std::size_t velikost) noexcept { VratMistoObjektu<CVyxSachta>(p, velikost); }

void CVyxSachta::KopirujHodnoty(const CVyxSachta& zdroj)
{
    // The whole-object assignment also overwrites the owner, so it is kept aside and put back.
    CVyxLomBod* bod = m_pBod;
    *this = zdroj;
    m_pBod = bod;
}

bool CVyxSachta::StejneHodnoty(const CVyxSachta& jina) const
{
    return m_nVnitrniPrumer == jina.m_nVnitrniPrumer && m_nTloustkaSteny == jina.m_nTloustkaSteny &&
           m_nVyskaNadTerenem == jina.m_nVyskaNadTerenem && m_bPrepinac1 == jina.m_bPrepinac1 &&
           m_bPrepinac2 == jina.m_bPrepinac2 && m_bPrepinac3 == jina.m_bPrepinac3 && m_nKod == jina.m_nKod &&
           m_nVrstvaTerenu == jina.m_nVrstvaTerenu;
}

void CVyxSachta::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeDword(static_cast<uint32_t>(m_nVnitrniPrumer));
        ar.writeDword(static_cast<uint32_t>(m_nTloustkaSteny));
        ar.writeDword(static_cast<uint32_t>(m_nVyskaNadTerenem));
        ar.writeBool(m_bPrepinac1);
        ar.writeBool(m_bPrepinac2);
        ar.writeBool(m_bPrepinac3);
        // Just the low byte survives: 300 is read back as 44, and a layer of -1 comes back as 255,
        // which the height methods refuse.
        ar.writeByte(static_cast<uint8_t>(m_nKod & 0xFF));
        ar.writeByte(static_cast<uint8_t>(m_nVrstvaTerenu & 0xFF));
        return;
    }
    // The record's bytes at hand are decoded where they lie.
    constexpr std::size_t DELKA = 1 + 3 * 4 + 3 + 2;
    // The 18 bytes must all be present. A shorter or newer record has consumed nothing yet and
    // goes to the reads below.
    if (const std::string_view bajty = ar.available();
        std::endian::native == std::endian::little && bajty.size() >= DELKA && uint8_t(bajty[0]) <= VERZE) {
        BajtyZaznamu z(bajty.data() + 1);
        m_nVnitrniPrumer = z.dej<int32_t>();
        m_nTloustkaSteny = z.dej<int32_t>();
        m_nVyskaNadTerenem = z.dej<int32_t>();
        const char* p = z.pozice();
        m_bPrepinac1 = p[0] != 0;
        m_bPrepinac2 = p[1] != 0;
        m_bPrepinac3 = p[2] != 0;
        m_nKod = static_cast<uint8_t>(p[3]);
        m_nVrstvaTerenu = static_cast<uint8_t>(p[4]);
        ar.consume(DELKA);
        return;
    }
    ZkontrolujVerziBodu(ar.readByte(), VERZE);
    // Built with this object's owner, so the final assignment keeps it; a read that throws leaves
    // the old values whole.
    CVyxSachta nacteno(m_pBod);
    nacteno.m_nVnitrniPrumer = static_cast<int32_t>(ar.readDword());
    nacteno.m_nTloustkaSteny = static_cast<int32_t>(ar.readDword());
    nacteno.m_nVyskaNadTerenem = static_cast<int32_t>(ar.readDword());
    nacteno.m_bPrepinac1 = ar.readBool();
    nacteno.m_bPrepinac2 = ar.readBool();
    nacteno.m_bPrepinac3 = ar.readBool();
    nacteno.m_nKod = ar.readByte();
    nacteno.m_nVrstvaTerenu = ar.readByte();
    *this = nacteno;
}

double CVyxSachta::VyskaTerenuPoklopu(const CVyxTer* ter) const
{
    if (!ter || m_nVrstvaTerenu < 0 || m_nVrstvaTerenu > 3)
        return -1000.0;
    return ter->GetVyska(m_nVrstvaTerenu);
}

double CVyxSachta::GetVyskaPoklopu() const
{
    if (!m_pBod || m_nVrstvaTerenu < 0 || m_nVrstvaTerenu > 3)
        return -1000.0;
    const double vyska = m_pBod->GetVyskaTerenu(m_nVrstvaTerenu);
    if (vyska == -1000.0)
        return -1000.0;
    // Millimetres to metres: 250 adds 0.25.
    return vyska + m_nVyskaNadTerenem / 1000.0;
}
