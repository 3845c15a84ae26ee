#pragma once
// The value under a key of an A2Map, null when absent; nothing is inserted.
#include "foundation/A2Map.h"

#include <type_traits>

template <class KEY, class VALUE, class ARG, class LESS>
VALUE* FindIn(A2Map<KEY, VALUE, ARG, LESS>& map, const std::type_identity_t<KEY>& key)
{
    return map.Contains(key) ? &map.Get(key) : nullptr;
}

template <class KEY, class VALUE, class ARG, class LESS>
const VALUE* FindIn(const A2Map<KEY, VALUE, ARG, LESS>& map, const std::type_identity_t<KEY>& key)
{
    return map.Contains(key) ? &map.Get(key) : nullptr;
}
