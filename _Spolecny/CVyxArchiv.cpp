/*
 * Handles the parts of record files that have rules of their own: fixed text fields, version bytes
 * and the end of the file. Text is stored as UTF-16 units but held as one character per element,
 * so storing splits characters above U+FFFF and loading joins them. In a file with a checksum,
 * OverSoucet judges the bytes before any record is read, PrectiSoucet later steps over the mark
 * and the sum, and OverKonecSouboru can then confirm that nothing follows.
 */
#include "_Spolecny/CVyxArchiv.h"

#include "_Spolecny/CVyxFunkce.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Joins the surrogate pairs of a zero-terminated buffer of units into characters.
void SpojPary(wchar_t* buffer)
{
    // The work is done in place: a pair shrinks to one element, so the write position never passes
    // the read position.
    wchar_t* cil = buffer;
    for (const wchar_t* zdroj = buffer; *zdroj; ++zdroj) {
        wchar_t c = *zdroj;
        // zdroj[1] is at worst the final zero, which fails the test. A surrogate without its
        // partner is kept as it is.
        if (c >= 0xD800 && c <= 0xDBFF && zdroj[1] >= 0xDC00 && zdroj[1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (zdroj[1] - 0xDC00));
            ++zdroj;
        }
        *cil++ = c;
    }
    *cil = 0;
}

} // namespace

void SerializujPevnyRetezec(os::Archive& ar, wchar_t* buffer, int n, bool ukonceny)
{
    if (ar.isStoring()) {
        const std::size_t nejvice = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
        std::u16string jednotky;
        for (const wchar_t* p = buffer; *p; ++p) {
            auto c = static_cast<std::uint32_t>(*p);
            if (c > 0xFFFF) {
                // A pair is stored whole or not at all. With n = 4 the limit is 3 units, so after
                // two letters a pair (2 + 2) no longer fits and the text ends there.
                if (jednotky.size() + 2 > nejvice)
                    break;
                c -= 0x10000;
                jednotky.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
                jednotky.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                if (jednotky.size() + 1 > nejvice)
                    break;
                jednotky.push_back(static_cast<char16_t>(c));
            }
        }
        jednotky.push_back(0);
        ar.writeUnits(jednotky);
        return;
    }

    if (ukonceny) {
        if (n < 0)
            throw CVyxException("Načítaný řetězec není ukončen nulou", __LINE__, __FILE__);
        for (int i = 0; i <= n; ++i) {
            buffer[i] = ar.readUnit();
            if (buffer[i] == 0) {
                SpojPary(buffer);
                return;
            }
        }
        throw CVyxException("Načítaný řetězec není ukončen nulou", __LINE__, __FILE__);
    }

    if (n < 0)
        return;
    // The whole field is read before the caller's buffer changes (a field cut short by the
    // end of the file leaves it as it was); the short fields of the records without a heap
    // buffer.
    const std::size_t jednotek = static_cast<std::size_t>(n) + 1;
    char16_t male[128];
    std::u16string velke;
    const char16_t* pole = male;
    // The local array serves fields with n up to 127; longer ones are read as one block of bytes.
    if (jednotek <= std::size(male)) {
        for (std::size_t i = 0; i < jednotek; ++i)
            male[i] = ar.readUnit();
    } else {
        const std::string bajty = ar.readBytes(2 * jednotek);
        velke.resize(jednotek);
        // Two bytes make a unit, low byte first: 0x5A 0x01 gives 0x015A. The unsigned casts keep a
        // byte above 0x7F from extending its sign into the high half.
        for (std::size_t i = 0; i < jednotek; ++i)
            velke[i] = static_cast<char16_t>(static_cast<unsigned char>(bajty[2 * i]) |
                                             (static_cast<unsigned char>(bajty[2 * i + 1]) << 8));
        pole = velke.data();
    }
    bool ukoncen = false;
    for (int i = 0; i <= n; ++i) {
        buffer[i] = static_cast<wchar_t>(pole[i]);
        ukoncen = ukoncen || buffer[i] == 0;
    }
    if (!ukoncen)
        buffer[n] = 0;
    // Must follow the termination above, because SpojPary runs until it meets a zero.
    SpojPary(buffer);
}

bool JeVyssiVerze(std::uint8_t verze, std::uint8_t nejvyssi)
{
    if (verze <= nejvyssi)
        return false;
    // With nejvyssi 9, versions 10 to 25 give true and 26 throws.
    if (verze - nejvyssi > ROZPETI_VYSSICH_VERZI)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat,
                               "record version " + std::to_string(verze) + " far above " + std::to_string(nejvyssi));
    return true;
}

void OverKonecSouboru(os::Archive& ar)
{
    // Asked without an end-of-file exception: every load of a sound file ends here.
    if (ar.atEnd())
        return;
    ar.readByte();
    throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "bytes after the last record");
}

SoucetSouboru OverSoucet(os::Archive& ar)
{
    // Eight bytes of mark and four of sum: in a file of 100 bytes the mark starts at offset 88 and
    // the sum covers the first 96 bytes.
    const std::size_t paticka = ZNACKA_SOUCTU.size() + 4;
    const std::optional<std::uint64_t> velikost = ar.loadSize();
    if (!velikost || *velikost < paticka)
        return SoucetSouboru::Chybi;
    const std::string konec = ar.loadedBytes(*velikost - paticka, paticka);
    if (konec.size() != paticka || konec.compare(0, ZNACKA_SOUCTU.size(), ZNACKA_SOUCTU) != 0)
        return SoucetSouboru::Chybi;
    const auto* b = reinterpret_cast<const unsigned char*>(konec.data() + ZNACKA_SOUCTU.size());
    // Assembled from single bytes, low byte first, so the result does not depend on the byte order
    // of the machine.
    const std::uint32_t ulozeny =
        std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return ar.loadedChecksum(*velikost - 4) == ulozeny ? SoucetSouboru::Plati : SoucetSouboru::Neplati;
}

void ZapisSoucet(os::Archive& ar)
{
    // The mark goes first because the sum has to include it. Nothing may be stored after the sum,
    // since OverSoucet looks for both at the very end.
    ar.writeBytes(ZNACKA_SOUCTU);
    ar.writeDword(ar.storedChecksum());
}

void PrectiSoucet(os::Archive& ar)
{
    if (ar.readBytes(ZNACKA_SOUCTU.size()) != ZNACKA_SOUCTU)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "no checksum after the last record");
    // The value is dropped; reading it moves the position past the sum, where OverKonecSouboru
    // expects the end.
    ar.readDword();
}
