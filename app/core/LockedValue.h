#pragma once
// A value read or written under the lock that guards it, for the many small
// fields the cores share across threads.
#include <type_traits>

#include "foundation/CCoreSemaphore.h"

template <class V> V ReadLocked(const V& field, CCoreSemaphore& lock)
{
    lock.Lock();
    const V value = field;
    lock.Unlock();
    return value;
}

template <class V> void WriteLocked(V& field, CCoreSemaphore& lock, const std::type_identity_t<V>& value)
{
    lock.Lock();
    field = value;
    lock.Unlock();
}
