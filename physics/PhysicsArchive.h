#pragma once
// Stores or loads values by their archive forms, as the archive's direction
// says: the records of the physics block are read and written by one routine.
#include "foundation/A2Array.h"
#include "foundation/A2ArchiveForm.h"
#include "foundation/C2Archive.h"

#include <cstddef>
#include <cstdint>
#include <utility>

template <class... T> void SerializeValues(C2Archive& archive, T&... values)
{
    (A2ArchiveForm<T>::Serialize(archive, values), ...);
}

// An empty array with room for count elements, taken in one allocation. The
// loaders know each count before its records (checked against the bytes that
// remain), and the growth steps of Add, one allocation each, were a large part
// of a level's physics load.
template <class T> A2Array<T> ReservedPhysicsArray(int32_t count)
{
    struct SReserved : A2Array<T>
    {
        explicit SReserved(size_t n)
        {
            this->m_reserveCount = n;
            this->m_elements.reserve(n);
        }
    };
    SReserved reserved(count > 0 ? static_cast<size_t>(count) : 0);
    return A2Array<T>(std::move(static_cast<A2Array<T>&>(reserved)));
}

// Gives an empty array room for count elements before a load fills it; an
// array that holds elements, or room enough already, is left as it is.
template <class T> void ReservePhysicsArray(A2Array<T>& array, int32_t count)
{
    if (array.IsEmpty() && count > 0 && static_cast<uint32_t>(count) > array.GetReserveCount())
        array = ReservedPhysicsArray<T>(count);
}
