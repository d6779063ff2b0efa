// The system's own helpers over the archive stream: enumeration bytes, the fixed text
// fields of the catalogue and the older label records, record versions and the file's end.
#pragma once

#include "os/Archive.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

// An enumeration is stored as one byte and read back zero-extended (0xFF gives 255).
template <class Enum>
    requires std::is_enum_v<Enum>
os::Archive& operator>>(os::Archive& ar, Enum& hodnota)
{
    hodnota = static_cast<Enum>(static_cast<std::uint32_t>(ar.readByte()));
    return ar;
}

// Writes the low byte, so that an enumeration never goes out as a double word by accident.
template <class Enum>
    requires std::is_enum_v<Enum>
os::Archive& operator<<(os::Archive& ar, Enum hodnota)
{
    ar.writeByte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(hodnota) & 0xFF));
    return ar;
}

// One fixed text field of size n, in the archive's direction. The buffer holds n + 1
// elements, each one UTF-16 unit (a character above U+FFFF takes two units in the file).
// Storing: the text up to its zero, at most n - 1 units, then one zero unit.
// Loading, ukonceny: units up to and including a zero, at most n + 1; none among them (or
//   n < 0) throws CVyxException "Načítaný řetězec není ukončen nulou", the units read stay.
// Loading, not ukonceny: exactly n + 1 units; when none of them is zero the last element
//   becomes zero, so the buffer is always terminated.
void SerializujPevnyRetezec(os::Archive& ar, wchar_t* buffer, int n, bool ukonceny);

// Whether a record's version byte was written by a later program: false for the reader's
// newest (`nejvyssi`) and the older ones, true for the few above it that later programs
// may write. A byte far beyond them (random bytes, a block filled with 0xFF) is no version
// at all: the file is damaged, os::ArchiveError with the bad format cause.
bool JeVyssiVerze(std::uint8_t verze, std::uint8_t nejvyssi);
inline constexpr int ROZPETI_VYSSICH_VERZI = 16;

// A file of records ends with its last record: a byte after it (a file of zeros that a
// crash left reads as a short empty list) makes the file damaged, os::ArchiveError with
// the bad format cause. Consumes that byte.
void OverKonecSouboru(os::Archive& ar);

// Files that end with their checksum (the project file from version 9, the terrain file
// from version 2): after the last record the mark "VyxCRC32" and the CRC-32 of every byte
// before the sum, the mark included.
inline constexpr std::string_view ZNACKA_SOUCTU = "VyxCRC32";
enum class SoucetSouboru {
    Plati,   // the file ends with the mark and a sum that holds: written whole
    Neplati, // it ends with the mark, and the sum does not hold: damaged
    Chybi,   // no mark at the end (a file of an earlier version, or one cut short)
};
// How the bytes a loading archive holds end, seen before any record is read (the read
// position does not move). A stream of unknown length has no sum to be seen.
SoucetSouboru OverSoucet(os::Archive& ar);
// Writes the mark and the sum of every byte stored before it.
void ZapisSoucet(os::Archive& ar);
// Reads the mark and the sum after the last record (the sum was checked before by
// OverSoucet); os::ArchiveError with the bad format cause when the mark is not there.
void PrectiSoucet(os::Archive& ar);
