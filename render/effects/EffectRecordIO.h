#pragma once
// The few shapes in which the effect descriptions store and load their fields
// with one routine for both directions.
#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <type_traits>

namespace effectio
{

// One plain value (number, vector, matrix) as its bytes.
template <class T> void Value(C2Archive& archive, T& value)
{
    static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
    if (archive.IsStoring())
        archive.Write(&value, sizeof(T));
    else
        archive.Read(&value, sizeof(T));
}

// A flag as one byte; any byte other than 0 loads as true.
inline void Flag(C2Archive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

// A value stored and dropped on load (a field the format once had).
template <class T> void Unused(C2Archive& archive)
{
    T value{};
    Value(archive, value);
}

// int32 count, then the texts. Loading empties the list first and refuses a
// count that the bytes left cannot hold (every text takes at least its length).
bool StringList(C2Archive& archive, A2Array<C2String>& list);

// int32 count, then the ids. Storing writes every slot; loading zeroes the
// slots, refuses a count the bytes left cannot hold, keeps the first slots and
// reads and drops the rest.
bool IdList(C2Archive& archive, uint32_t* slots, int32_t slotCount);

} // namespace effectio
