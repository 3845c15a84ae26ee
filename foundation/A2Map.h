#pragma once
// Ordered map; iteration is in ascending key order. For pointer values only
// the explicit Delete operations delete the pointed objects.
#include "foundation/A2ArchiveForm.h"

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

// The order a map of the key type gets by default; a key type may name its
// own, one that also compares the key with other forms of it.
template <class KEY> struct A2MapLess
{
    using type = std::less<KEY>;
};

template <class KEY, class VALUE, class ARG_VALUE = VALUE, class LESS = typename A2MapLess<KEY>::type> class A2Map
{
public:
    using MapType = std::map<KEY, VALUE, LESS>;
    using iterator = typename MapType::iterator;
    using const_iterator = typename MapType::const_iterator;

    A2Map() = default;
    A2Map(const A2Map&) = default;
    A2Map(A2Map&& other) noexcept : m_map(std::move(other.m_map)) { ++other.m_keyRevision; }
    // An assigned map has other nodes: its key revision moves on, never takes the other's.
    A2Map& operator=(const A2Map& other)
    {
        m_map = other.m_map;
        ++m_keyRevision;
        return *this;
    }
    A2Map& operator=(A2Map&& other) noexcept
    {
        m_map = std::move(other.m_map);
        ++m_keyRevision;
        ++other.m_keyRevision;
        return *this;
    }
    virtual ~A2Map() = default;

    // Moves on whenever a key enters or leaves the map (or it is assigned), so
    // a look-up kept beside the map (A2MapIndex) knows its nodes still stand.
    // Changing a value leaves it as it is.
    uint64_t GetKeyRevision() const { return m_keyRevision; }

    int32_t GetCount() const { return static_cast<int32_t>(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }

    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }

    // A missing key throws the integer 0 and inserts nothing.
    VALUE& Get(const KEY& key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            throw 0;
        return it->second;
    }

    const VALUE& Get(const KEY& key) const
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            throw 0;
        return it->second;
    }

    VALUE& GetValue(const KEY& key) { return Get(key); }
    const VALUE& GetValue(const KEY& key) const { return Get(key); }
    VALUE& At(const KEY& key) { return Get(key); }
    const VALUE& At(const KEY& key) const { return Get(key); }

    VALUE FindValue(const KEY& key) const requires std::is_pointer_v<VALUE>
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : it->second;
    }

    bool Contains(const KEY& key) const { return m_map.find(key) != m_map.end(); }

    // The entry under the key, end() when there is none.
    const_iterator FindEntry(const KEY& key) const { return m_map.find(key); }

    // The value stored under the key, null when there is none (one search
    // where Contains and Get would make two).
    VALUE* Find(const KEY& key)
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const VALUE* Find(const KEY& key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }

    // The value under a key given in another form the order compares with
    // the keys, null when there is none: the search builds no key.
    template <class K> const VALUE* FindAs(const K& key) const requires requires { typename LESS::is_transparent; }
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }

    VALUE& Subscript(const KEY& key) { return GetOrAdd(key); }
    VALUE& GetOrAdd(const KEY& key)
    {
        auto [it, added] = m_map.try_emplace(key);
        if (added)
            ++m_keyRevision;
        return it->second;
    }
    VALUE& operator[](const KEY& key) { return GetOrAdd(key); }

    void Set(const KEY& key, ARG_VALUE value)
    {
        if (m_map.insert_or_assign(key, std::forward<ARG_VALUE>(value)).second)
            ++m_keyRevision;
    }

    void Erase(const KEY& key)
    {
        if (m_map.erase(key) != 0)
            ++m_keyRevision;
    }

    // An entry taken out whole, with its node: a caller that erases and sets
    // many entries again reuses the nodes, and the values' own storage with
    // them, instead of freeing and allocating each one.
    using NodeType = typename MapType::node_type;

    // Takes the entry out (an empty node when the key is not there).
    NodeType ExtractNode(const KEY& key)
    {
        NodeType node = m_map.extract(key);
        if (!node.empty())
            ++m_keyRevision;
        return node;
    }

    // Set with a taken node: its key and value enter the map. When the key is
    // there already, that entry's value is moved from the node's and the node
    // comes back, for reuse; otherwise an empty node comes back.
    NodeType SetNode(NodeType node)
    {
        if (node.empty())
            return node;
        auto result = m_map.insert(std::move(node));
        if (result.inserted)
        {
            ++m_keyRevision;
            return NodeType();
        }
        result.position->second = std::move(result.node.mapped());
        return std::move(result.node);
    }

    iterator Erase(const_iterator position)
    {
        ++m_keyRevision;
        return m_map.erase(position);
    }

    void Clear()
    {
        m_map.clear();
        ++m_keyRevision;
    }

    void InsertAll(const A2Map& other)
    {
        if (&other == this)
            return;
        for (const auto& entry : other.m_map)
            m_map.insert_or_assign(entry.first, entry.second);
        ++m_keyRevision;
    }

    void Merge(const A2Map& other) { InsertAll(other); }
    void CopyStrings(const A2Map& other) { InsertAll(other); }

    void DeleteAll() requires std::is_pointer_v<VALUE>
    {
        for (auto& entry : m_map)
            delete entry.second;
        m_map.clear();
        ++m_keyRevision;
    }

    void DeleteAllAndClear() requires std::is_pointer_v<VALUE> { DeleteAll(); }

    void DeleteAndErase(const KEY& key) requires std::is_pointer_v<VALUE>
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return;
        delete it->second;
        m_map.erase(it);
        ++m_keyRevision;
    }

    // Count (int32), then key and value of each entry in ascending key order.
    // Loading empties the map first; a repeated key overwrites the earlier value.
    template <class ARCHIVE> void Serialize(ARCHIVE& archive)
    {
        if (archive.IsStoring())
        {
            archive.WriteInt32(GetCount());
            for (auto& entry : m_map)
            {
                KEY key = entry.first;
                A2ArchiveForm<KEY>::Serialize(archive, key);
                A2ArchiveForm<VALUE>::Serialize(archive, entry.second);
            }
            return;
        }
        Clear();
        A2ArchiveLoad<ARCHIVE> load(archive);
        for (int32_t i = 0; i < load.Count() && load.More(); ++i)
        {
            KEY key{};
            VALUE value{};
            A2ArchiveForm<KEY>::Serialize(archive, key);
            A2ArchiveForm<VALUE>::Serialize(archive, value);
            if (!load.Whole())
                break;
            m_map.insert_or_assign(std::move(key), std::move(value));
        }
        ++m_keyRevision;
    }

protected:
    MapType m_map;
    // Derived maps that change m_map's keys directly bump it themselves.
    uint64_t m_keyRevision = 0;
};
