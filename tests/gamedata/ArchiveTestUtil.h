#pragma once
// Storing and loading records through memory archives in tests.
#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace testutil
{
using Bytes = std::vector<uint8_t>;

template <class F> Bytes Store(uint32_t version, F&& write)
{
    C2Archive archive;
    archive.SetVersion(version);
    write(archive);
    return ArchiveBytes(archive);
}

// A loading archive over the bytes at the version.
inline void OpenLoad(C2Archive& archive, const Bytes& bytes, uint32_t version)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
}

inline void Append(Bytes& bytes, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}
template <class T> void AppendValue(Bytes& bytes, T value) { Append(bytes, &value, sizeof(value)); }

// The first index where the two differ, or -1.
inline long FirstDifference(const Bytes& a, const Bytes& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}
} // namespace testutil
