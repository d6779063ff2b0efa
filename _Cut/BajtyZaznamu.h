// A record's values read in turn where its bytes lie (the archive's little-endian layout),
// for readers that decode a usual record in place before they take its bytes. The caller
// checks first that the record's bytes are at hand and that the machine is little-endian.
#pragma once

#include <cstring>
#include <type_traits>

class BajtyZaznamu {
public:
    explicit BajtyZaznamu(const char* p) : m_p(p) {}

    template <class T>
    void cti(T& hodnota)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(&hodnota, m_p, sizeof hodnota);
        m_p += sizeof hodnota;
    }
    template <class T>
    T dej()
    {
        T hodnota;
        cti(hodnota);
        return hodnota;
    }
    // The next byte not read yet.
    const char* pozice() const { return m_p; }

private:
    const char* m_p;
};
