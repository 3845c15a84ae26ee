#pragma once
// A hashed look-up kept beside one ordered A2Map that is searched far more
// often than its keys change (the actor registry, the soldiers by id: a tree
// walk over a few hundred nodes per search showed up in every battle frame).
//
// It holds pointers to the map's own entries, so values read through it are
// always the map's current ones. The entries stand as long as the map's key
// revision is the one the index was built at; any key entering or leaving
// the map (or the map being assigned) makes it stale. A stale index answers
// from the map itself until the searches since the change reach a fourth of
// the map's size, and only then rebuilds: a map whose keys change between
// every few searches costs no more than the tree walk it had.
//
// One index serves one map and must not outlive it (keep both in the same
// owner); searching another map rebuilds it for that one.
#include "foundation/A2Map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

template <class KEY, class VALUE, class HASH = std::hash<KEY>> class A2MapIndex
{
public:
    using Map = A2Map<KEY, VALUE>;
    using Entry = typename Map::MapType::value_type;

    A2MapIndex() = default;
    // A copy starts empty: the copied index points into its own map.
    A2MapIndex(const A2MapIndex&) {}
    A2MapIndex& operator=(const A2MapIndex&)
    {
        Forget();
        return *this;
    }

    // The map's entry under the key, null when there is none.
    const Entry* Find(const Map& map, const KEY& key) const
    {
        if (&map != m_map || map.GetKeyRevision() != m_builtRevision)
        {
            if (&map != m_staleMap || map.GetKeyRevision() != m_staleRevision)
            {
                m_staleMap = &map;
                m_staleRevision = map.GetKeyRevision();
                m_staleSearches = 0;
            }
            if (++m_staleSearches * 4 < static_cast<size_t>(map.GetCount()))
            {
                auto it = map.FindEntry(key);
                return it == map.end() ? nullptr : &*it;
            }
            Rebuild(map);
        }
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = Spread(HASH{}(key)) & mask;; slot = (slot + 1) & mask)
        {
            const Entry* entry = m_slots[slot];
            if (entry == nullptr)
                return nullptr;
            if (entry->first == key)
                return entry;
        }
    }

    VALUE FindValue(const Map& map, const KEY& key) const requires std::is_pointer_v<VALUE>
    {
        const Entry* entry = Find(map, key);
        return entry != nullptr ? entry->second : nullptr;
    }

    void Forget()
    {
        m_map = nullptr;
        m_staleMap = nullptr;
        m_slots.clear();
    }

private:
    // Fibonacci hashing: std::hash of an integer is the integer itself, whose
    // low bits alone would crowd ids counted per kind into a few slots.
    static size_t Spread(size_t hash) { return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 16); }

    void Rebuild(const Map& map) const
    {
        size_t capacity = 16;
        while (capacity < static_cast<size_t>(map.GetCount()) * 2)
            capacity *= 2;
        m_slots.assign(capacity, nullptr);
        const size_t mask = capacity - 1;
        for (const Entry& entry : map)
        {
            size_t slot = Spread(HASH{}(entry.first)) & mask;
            while (m_slots[slot] != nullptr)
                slot = (slot + 1) & mask;
            m_slots[slot] = &entry;
        }
        m_map = &map;
        m_builtRevision = map.GetKeyRevision();
    }

    mutable const Map* m_map = nullptr; // the map the slots point into
    mutable uint64_t m_builtRevision = 0;
    mutable const Map* m_staleMap = nullptr;
    mutable uint64_t m_staleRevision = 0;
    mutable size_t m_staleSearches = 0;
    mutable std::vector<const Entry*> m_slots; // open addressing, linear probing; null is free
};
