// Save index -> point of the project file being written or read. A save numbers the points
// 1, 2, 3 ... and a file lists them in that order, so those indices are kept in a vector
// slot by index: a look-up is a subscript, not a tree walk. An index far outside the run
// (a hand-made or damaged file) goes to a sorted map beside it. Iteration is in index
// order, as a std::map's; an entry holding no point counts as absent.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

class CVyxBod;

class MapaBodu {
public:
    using key_type = int32_t;
    using mapped_type = CVyxBod*;
    using value_type = std::pair<const int32_t, CVyxBod*>;

private:
    using Ridka = std::map<int32_t, CVyxBod*>;
    // The parts an iteration walks, in index order: the map's entries below 0, the vector,
    // the map's entries past the vector.
    enum Faze { ZAPORNE, HUSTA, ZA_VEKTOREM };

public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MapaBodu::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = value_type*;
        using reference = value_type&;

        iterator() = default;
        reference operator*() const { return m_nFaze == HUSTA ? m_pMapa->m_Husta[m_nHusta] : *m_Ridka; }
        pointer operator->() const { return &**this; }
        iterator& operator++()
        {
            if (m_nFaze == HUSTA)
                ++m_nHusta;
            else
                ++m_Ridka;
            m_pMapa->dalsiPlatny(*this);
            return *this;
        }
        iterator operator++(int)
        {
            iterator puvodni = *this;
            ++*this;
            return puvodni;
        }
        bool operator==(const iterator& o) const
        {
            return m_nFaze == o.m_nFaze && (m_nFaze == HUSTA ? m_nHusta == o.m_nHusta : m_Ridka == o.m_Ridka);
        }

    private:
        friend class MapaBodu;
        MapaBodu* m_pMapa = nullptr;
        int m_nFaze = ZAPORNE;
        std::size_t m_nHusta = 0;
        Ridka::iterator m_Ridka;
    };
    using const_iterator = iterator;

    iterator begin() const
    {
        auto* ja = const_cast<MapaBodu*>(this);
        iterator it;
        it.m_pMapa = ja;
        it.m_Ridka = ja->m_Ridka.begin();
        dalsiPlatny(it);
        return it;
    }
    iterator end() const
    {
        auto* ja = const_cast<MapaBodu*>(this);
        iterator it;
        it.m_pMapa = ja;
        it.m_nFaze = ZA_VEKTOREM;
        it.m_Ridka = ja->m_Ridka.end();
        return it;
    }

    // The slot of the index, made empty when missing (as std::map's operator[]).
    CVyxBod*& operator[](int32_t index)
    {
        if (jeHusty(index))
            return m_Husta[std::size_t(index)].second;
        return m_Ridka[index];
    }
    // Adds the point when the index holds none; the entry and whether it was added.
    std::pair<iterator, bool> emplace(int32_t index, CVyxBod* bod)
    {
        CVyxBod*& misto = (*this)[index];
        const bool pridan = misto == nullptr;
        if (pridan)
            misto = bod;
        return {find(index), pridan};
    }
    iterator find(int32_t index) const
    {
        auto* ja = const_cast<MapaBodu*>(this);
        if (maSlot(index)) {
            if (!m_Husta[std::size_t(index)].second)
                return end();
            iterator it;
            it.m_pMapa = ja;
            it.m_nFaze = HUSTA;
            it.m_nHusta = std::size_t(index);
            return it;
        }
        auto r = ja->m_Ridka.find(index);
        if (r == ja->m_Ridka.end() || !r->second)
            return end();
        iterator it;
        it.m_pMapa = ja;
        it.m_nFaze = index < 0 ? ZAPORNE : ZA_VEKTOREM;
        it.m_Ridka = r;
        return it;
    }
    // The point of the index, none when missing: the look-up of a reference.
    CVyxBod* najdi(int32_t index) const
    {
        if (maSlot(index))
            return m_Husta[std::size_t(index)].second;
        auto r = m_Ridka.find(index);
        return r == m_Ridka.end() ? nullptr : r->second;
    }
    CVyxBod* at(int32_t index) const
    {
        CVyxBod* bod = najdi(index);
        if (!bod)
            throw std::out_of_range("MapaBodu::at");
        return bod;
    }
    std::size_t count(int32_t index) const { return najdi(index) ? 1 : 0; }
    iterator erase(iterator it)
    {
        iterator dalsi = it;
        ++dalsi;
        if (it.m_nFaze == HUSTA)
            m_Husta[it.m_nHusta].second = nullptr;
        else
            m_Ridka.erase(it.m_Ridka);
        return dalsi;
    }
    std::size_t erase(int32_t index)
    {
        iterator it = find(index);
        if (it == end())
            return 0;
        erase(it);
        return 1;
    }
    std::size_t size() const
    {
        std::size_t n = 0;
        for (const auto& polozka : m_Husta)
            n += polozka.second != nullptr;
        for (const auto& [index, bod] : m_Ridka)
            n += bod != nullptr;
        return n;
    }
    bool empty() const { return begin() == end(); }
    void clear()
    {
        m_Husta.clear();
        m_Ridka.clear();
    }
    // Room for the indices 0 ... pocet, as a file that lists that many points numbers them.
    void reserve(std::size_t pocet)
    {
        if (pocet < (std::size_t(1) << 26))
            m_Husta.reserve(pocet + 1);
    }

private:
    // Whether the index has or gets a slot of the vector. The vector grows
    // to take an index not far past its end; indices within the new slots leave the map.
    bool jeHusty(int32_t index)
    {
        if (index < 0)
            return false;
        const std::size_t i = std::size_t(index);
        if (i < m_Husta.size())
            return true;
        if (i > 2 * m_Husta.size() + 1024)
            return false;
        const std::size_t stara = m_Husta.size();
        const std::size_t nova = std::max(i + 1, 2 * stara + 16);
        m_Husta.reserve(nova);
        for (std::size_t k = stara; k < nova; ++k)
            m_Husta.emplace_back(int32_t(k), nullptr);
        for (auto r = m_Ridka.lower_bound(int32_t(stara)); r != m_Ridka.end() && std::size_t(r->first) < nova;) {
            m_Husta[std::size_t(r->first)].second = r->second;
            r = m_Ridka.erase(r);
        }
        return true;
    }
    bool maSlot(int32_t index) const { return index >= 0 && std::size_t(index) < m_Husta.size(); }

    // Moves the iterator on to the next entry holding a point, through the parts in order.
    void dalsiPlatny(iterator& it) const
    {
        auto* ja = const_cast<MapaBodu*>(this);
        if (it.m_nFaze == ZAPORNE) {
            while (it.m_Ridka != ja->m_Ridka.end() && it.m_Ridka->first < 0 && !it.m_Ridka->second)
                ++it.m_Ridka;
            if (it.m_Ridka != ja->m_Ridka.end() && it.m_Ridka->first < 0)
                return;
            it.m_nFaze = HUSTA;
            it.m_nHusta = 0;
        }
        if (it.m_nFaze == HUSTA) {
            while (it.m_nHusta < m_Husta.size() && !m_Husta[it.m_nHusta].second)
                ++it.m_nHusta;
            if (it.m_nHusta < m_Husta.size())
                return;
            it.m_nFaze = ZA_VEKTOREM;
            it.m_nHusta = 0;
            it.m_Ridka = ja->m_Ridka.lower_bound(int32_t(std::min<std::size_t>(m_Husta.size(), INT32_MAX)));
        }
        while (it.m_Ridka != ja->m_Ridka.end() && !it.m_Ridka->second)
            ++it.m_Ridka;
    }

    std::vector<value_type> m_Husta;
    Ridka m_Ridka;
};
