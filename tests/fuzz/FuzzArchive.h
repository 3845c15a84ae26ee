#pragma once
// Pieces the archive fuzz targets share.
#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The archive reads the bytes as stored at the version.
inline void OpenForLoad(C2Archive& archive, const uint8_t* data, size_t size, uint32_t version)
{
    archive.SetData(data, static_cast<uint32_t>(size));
    archive.RewindForLoad();
    archive.SetVersion(version);
}

// Takes a two-byte selector and two query points (sixteen bytes) off the
// front of the input; false when the input is shorter.
inline bool TakeSelectorAndPoints(const uint8_t*& data, size_t& size, uint16_t& selector, float (&points)[4])
{
    if (size < 2 + sizeof(points))
        return false;
    std::memcpy(&selector, data, 2);
    std::memcpy(points, data + 2, sizeof(points));
    data += 2 + sizeof(points);
    size -= 2 + sizeof(points);
    return true;
}

// What loaded must store, load again into a fresh record at the version, taking
// every byte, and store to the same bytes; aborts otherwise. store(record,
// archive) writes the form, load(record, archive) reads it and says whether it
// loaded.
template <class T, class Store, class Load> void RequireStableStore(T& record, uint32_t version, Store store, Load load)
{
    C2Archive out;
    store(record, out);
    const std::vector<uint8_t> first = ArchiveBytes(out);
    C2Archive again;
    OpenForLoad(again, first.data(), first.size(), version);
    T copy;
    if (!load(copy, again) || again.GetRemaining() != 0)
        std::abort();
    C2Archive second;
    store(copy, second);
    if (ArchiveBytes(second) != first)
        std::abort();
}
