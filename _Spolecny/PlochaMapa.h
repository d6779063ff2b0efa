// A hash map in one array (open addressing, linear probing): for the maps of the model that
// hold tens of thousands of small entries and are filled and emptied with every project.
// A node-based map costs an allocation per entry and a division per look-up; this one grows
// by doubling and removes by shifting the following entries back, so no tombstones pile up.
// Keys are compared with ==, hashed by the given hash (mixed again here, so a weak hash such
// as a pointer's address spreads well). No order; no iterators survive a change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class Klic, class Hodnota, class Hash = std::hash<Klic>>
class PlochaMapa {
public:
    PlochaMapa() = default;

    std::size_t size() const { return m_nPocet; }
    bool empty() const { return m_nPocet == 0; }

    void clear()
    {
        m_Sloty.clear();
        m_Sloty.shrink_to_fit();
        m_nPocet = 0;
    }

    // Room for n entries without growing.
    void reserve(std::size_t n)
    {
        std::size_t kapacita = 16;
        while (kapacita / 2 < n)
            kapacita *= 2;
        if (kapacita > m_Sloty.size())
            prestav(kapacita);
    }

    // The value of the key, or null.
    Hodnota* najdi(const Klic& klic)
    {
        if (m_Sloty.empty())
            return nullptr;
        for (std::size_t i = pozice(klic);; i = dalsi(i)) {
            Slot& s = m_Sloty[i];
            if (!s.obsazeny)
                return nullptr;
            if (s.klic == klic)
                return &s.hodnota;
        }
    }
    const Hodnota* najdi(const Klic& klic) const { return const_cast<PlochaMapa*>(this)->najdi(klic); }

    // Inserts the entry when the key is not there; false (the value untouched) when it is.
    bool vloz(const Klic& klic, const Hodnota& hodnota)
    {
        if ((m_nPocet + 1) * 2 > m_Sloty.size())
            prestav(m_Sloty.empty() ? 16 : m_Sloty.size() * 2);
        for (std::size_t i = pozice(klic);; i = dalsi(i)) {
            Slot& s = m_Sloty[i];
            if (!s.obsazeny) {
                s.klic = klic;
                s.hodnota = hodnota;
                s.obsazeny = true;
                ++m_nPocet;
                return true;
            }
            if (s.klic == klic)
                return false;
        }
    }

    // Removes the key; false when it is not there.
    bool odeber(const Klic& klic)
    {
        if (m_Sloty.empty())
            return false;
        std::size_t i = pozice(klic);
        for (;; i = dalsi(i)) {
            if (!m_Sloty[i].obsazeny)
                return false;
            if (m_Sloty[i].klic == klic)
                break;
        }
        // The entries after the hole that would not be found past it move back into it.
        for (std::size_t j = dalsi(i);; j = dalsi(j)) {
            Slot& s = m_Sloty[j];
            if (!s.obsazeny)
                break;
            const std::size_t domov = pozice(s.klic);
            // The entry at j may move to i when its home is not cyclically within (i, j].
            const bool zustava = i <= j ? (i < domov && domov <= j) : (i < domov || domov <= j);
            if (zustava)
                continue;
            m_Sloty[i] = std::move(s);
            i = j;
        }
        m_Sloty[i].obsazeny = false;
        m_Sloty[i].klic = Klic();
        m_Sloty[i].hodnota = Hodnota();
        --m_nPocet;
        return true;
    }

    // Every entry, in no particular order.
    template <class F>
    void projdi(F&& f) const
    {
        for (const Slot& s : m_Sloty)
            if (s.obsazeny)
                f(s.klic, s.hodnota);
    }

private:
    struct Slot {
        Klic klic{};
        Hodnota hodnota{};
        bool obsazeny = false;
    };

    std::size_t pozice(const Klic& klic) const
    {
        // Fibonacci hashing: the high bits of the product take every bit of the hash.
        const std::uint64_t h = static_cast<std::uint64_t>(Hash{}(klic)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> m_nPosun);
    }
    std::size_t dalsi(std::size_t i) const { return (i + 1) & (m_Sloty.size() - 1); }

    void prestav(std::size_t kapacita)
    {
        std::vector<Slot> stare(kapacita);
        stare.swap(m_Sloty);
        m_nPosun = 64;
        for (std::size_t k = kapacita; k > 1; k /= 2)
            --m_nPosun;
        m_nPocet = 0;
        for (Slot& s : stare)
            if (s.obsazeny)
                vloz(s.klic, s.hodnota);
    }

    std::vector<Slot> m_Sloty;
    std::size_t m_nPocet = 0;
    int m_nPosun = 64;
};
