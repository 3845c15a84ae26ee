#pragma once
// Storing and loading records through memory archives in tests.
#include "foundation/C2Archive.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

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

// A record's bytes as its Serialize stores them at the version.
template <class T> Bytes StoreRecord(T& record, uint32_t version = gamedata::kVersionCurrent)
{
    return Store(version, [&](C2Archive& archive) { record.Serialize(archive); });
}

// Loads a whole record: it succeeds exactly when nothing overran, and then
// has consumed exactly the form.
template <class T> bool LoadRecord(const Bytes& bytes, uint32_t version, T& out)
{
    C2Archive archive;
    OpenLoad(archive, bytes, version);
    const bool ok = out.Load(archive);
    EXPECT_EQ(ok, !archive.HasOverrun());
    if (ok)
    {
        EXPECT_EQ(archive.GetRemaining(), 0u);
    }
    return ok;
}

template <class T> T RoundTrip(T& record, uint32_t version)
{
    T loaded;
    EXPECT_TRUE(LoadRecord(StoreRecord(record, version), version, loaded));
    return loaded;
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
