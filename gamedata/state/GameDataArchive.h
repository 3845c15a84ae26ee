#pragma once
// Shared pieces of the campaign state and map description archive forms.
// Loaders of these forms take outside input (save games, peers' messages):
// every count is checked against the bytes that remain before room is made
// for it, and the first short read ends the load with the archive's overrun
// flag raised, which the top-level loaders turn into a refused load.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamedata/state/StateArchiveVersions.h"

#include <cstdint>
#include <utility>

namespace gamedata
{
// Reads a count of elements that take at least minBytes each. A negative
// count, or one the remaining bytes cannot hold, raises the overrun flag and
// gives false (count 0).
bool ReadCount(C2Archive& archive, int32_t& count, uint32_t minBytes);

// Stores the count, or reads and checks it; false when a load must stop.
inline bool SerializeCount(C2Archive& archive, int32_t& count, uint32_t minBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(count);
        return true;
    }
    return ReadCount(archive, count, minBytes);
}

// A list: int32 count, then the elements by their own archive form. Loading
// empties the list first and appends the elements read whole. Each element is
// read where it stays (value-initialised there): large records, a game
// slice's units, cost as much to move into the list as to read.
template <class T> void SerializeList(C2Archive& archive, A2Array<T>& list, uint32_t minBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(list.GetCount());
        for (T& element : list)
            A2ArchiveForm<T>::Serialize(archive, element);
        return;
    }
    list.Clear();
    int32_t count = 0;
    if (!ReadCount(archive, count, minBytes))
        return;
    // The count is checked against the bytes left, so the room is too.
    list.ReserveRoomFor(count);
    for (int32_t i = 0; i < count; ++i)
    {
        A2ArchiveForm<T>::Serialize(archive, list.AddInPlace());
        if (archive.HasOverrun())
        {
            list.RemoveAt(list.GetCount() - 1);
            return;
        }
    }
}

// A map: int32 count, then key and value per entry in ascending key order.
// A merged load keeps the entries already held (and overwrites repeated keys).
template <class K, class V, class A, class L>
void SerializeMap(C2Archive& archive, A2Map<K, V, A, L>& map, uint32_t minEntryBytes, bool merged)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(map.GetCount());
        for (auto& entry : map)
        {
            K key = entry.first;
            A2ArchiveForm<K>::Serialize(archive, key);
            A2ArchiveForm<V>::Serialize(archive, entry.second);
        }
        return;
    }
    if (!merged)
        map.Clear();
    int32_t count = 0;
    if (!ReadCount(archive, count, minEntryBytes))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        K key{};
        V value{};
        A2ArchiveForm<K>::Serialize(archive, key);
        A2ArchiveForm<V>::Serialize(archive, value);
        if (archive.HasOverrun())
            return;
        map.Set(key, std::move(value));
    }
}

// A map whose values are lists: int32 count, then per entry the key and the
// list (its count and elements). A loaded list replaces the entry of its key.
template <class K, class T, class A, class L>
void SerializeMapOfLists(C2Archive& archive, A2Map<K, A2Array<T>, A, L>& map, uint32_t minElementBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(map.GetCount());
        for (auto& entry : map)
        {
            K key = entry.first;
            A2ArchiveForm<K>::Serialize(archive, key);
            SerializeList(archive, entry.second, minElementBytes);
        }
        return;
    }
    map.Clear();
    int32_t count = 0;
    if (!ReadCount(archive, count, 8))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        K key{};
        A2Array<T> list;
        A2ArchiveForm<K>::Serialize(archive, key);
        SerializeList(archive, list, minElementBytes);
        if (archive.HasOverrun())
            return;
        map.Set(key, std::move(list));
    }
}

// A top-level record loads whole or not at all: from a loading archive of a
// version this program can read, body fills loaded (a fresh record, or a copy
// where the form changes only some fields), which replaces target only when
// nothing overran. A version too new raises the overrun flag.
template <class T> bool LoadWhole(C2Archive& archive, T& target, T loaded, void (T::*body)(C2Archive&))
{
    if (archive.IsStoring())
        return false;
    if (archive.GetVersion() > kVersionCurrent || archive.HasOverrun())
    {
        archive.SetOverrun();
        return false;
    }
    (loaded.*body)(archive);
    if (archive.HasOverrun())
        return false;
    target = std::move(loaded);
    return true;
}

// One value of any archive form, in either direction.
template <class T> void SerializeValue(C2Archive& archive, T& value) { A2ArchiveForm<T>::Serialize(archive, value); }

// Raises the archive's overrun flag for a name that may not become part of a
// game path (IsSafeGamePath), so that the load fails; an empty name means none.
void RequireSafeGamePath(C2Archive& archive, const C2String& name);
} // namespace gamedata
