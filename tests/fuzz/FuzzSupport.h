// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vxfuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the reader (a round trip that does not hold, an error without a
// message): reported like a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void fault(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::abort();
}

// A file that ends with its checksum (the mark "VyxCRC32" and the CRC-32 of every byte
// before the sum, as the project and terrain files do) gets the sum of its bytes as they are
// now: a mutation then reaches the records behind the check instead of the check alone.
void sPlatnymSouctem(std::string& soubor);

// Points the registry at a private empty folder, so that no target reads or writes the
// configuration of the machine it runs on: $VYX_REGISTRY when the runner sets it, else a
// new temporary folder removed at exit.
void privateRegistry();

} // namespace vxfuzz
