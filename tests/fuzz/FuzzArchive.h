#pragma once
// Pieces the archive fuzz targets share.
#include "foundation/C2Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
