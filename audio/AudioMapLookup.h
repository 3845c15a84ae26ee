#pragma once
// The value under a key of an A2Map, null when absent; nothing is inserted.
// One search of the map: the audio's per-frame checks make many of these.
#include "foundation/A2Map.h"

#include <type_traits>

namespace audiodetail
{
// Reaches the map's own storage through the derived-class rule for protected members.
template <class MAP> struct SMapStorage : MAP
{
    static typename MAP::MapType& Of(MAP& map) { return map.*(&SMapStorage::m_map); }
    static const typename MAP::MapType& Of(const MAP& map) { return map.*(&SMapStorage::m_map); }
};
} // namespace audiodetail

template <class KEY, class VALUE, class ARG, class LESS>
VALUE* FindIn(A2Map<KEY, VALUE, ARG, LESS>& map, const std::type_identity_t<KEY>& key)
{
    auto& storage = audiodetail::SMapStorage<A2Map<KEY, VALUE, ARG, LESS>>::Of(map);
    const auto found = storage.find(key);
    return found == storage.end() ? nullptr : &found->second;
}

template <class KEY, class VALUE, class ARG, class LESS>
const VALUE* FindIn(const A2Map<KEY, VALUE, ARG, LESS>& map, const std::type_identity_t<KEY>& key)
{
    const auto& storage = audiodetail::SMapStorage<A2Map<KEY, VALUE, ARG, LESS>>::Of(map);
    const auto found = storage.find(key);
    return found == storage.end() ? nullptr : &found->second;
}
