#pragma once
// Small helpers the navigation tests share: rings of points and stored bytes.
#include <cstdint>
#include <vector>

#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXMath.h"
#include "tests/foundation/ArchiveBytes.h"

using Points = std::vector<D3DXVECTOR2>;

inline A2Array<D3DXVECTOR2> Ring(const Points& points)
{
    A2Array<D3DXVECTOR2> out;
    for (const D3DXVECTOR2& p : points)
        out.Add(p);
    return out;
}

// The bytes an object stores at a version.
template <class T>
std::vector<uint8_t> StoredBytes(T& object, uint32_t version)
{
    C2Archive archive;
    archive.SetVersion(version);
    object.Serialize(archive);
    return ArchiveBytes(archive);
}
