#pragma once
// Raw reads and writes of the navigation net's archive form. Every load checks
// what remains in the archive before it reads or allocates, so that a short or
// forged level file is refused instead of being half-read.
#include <cstdint>
#include <cstring>

#include "foundation/C2Archive.h"

namespace QuadNetIO
{
inline void WriteBytes(C2Archive& archive, const void* data, uint64_t count)
{
    archive.Write(data, static_cast<uint32_t>(count));
}

// Writes count zero bytes: the stored form of data the net does not hold.
inline void WriteZeros(C2Archive& archive, uint64_t count)
{
    static const uint8_t kZeros[4096] = {};
    while (count > 0)
    {
        const uint64_t chunk = count < sizeof(kZeros) ? count : sizeof(kZeros);
        archive.Write(kZeros, static_cast<uint32_t>(chunk));
        count -= chunk;
    }
}

template <class T>
void Write(C2Archive& archive, const T& value)
{
    archive.Write(&value, sizeof(T));
}

// Reads raw bytes; the caller has checked that they remain.
inline void ReadBytes(C2Archive& archive, void* data, uint64_t count)
{
    // Large blocks go in pieces so that no single read exceeds 32 bits of count.
    auto* out = static_cast<uint8_t*>(data);
    while (count > 0)
    {
        const uint64_t chunk = count < 0x40000000u ? count : 0x40000000u;
        archive.Read(out, static_cast<uint32_t>(chunk));
        out += chunk;
        count -= chunk;
    }
}

template <class T>
void Read(C2Archive& archive, T& value)
{
    archive.Read(&value, sizeof(T));
}
} // namespace QuadNetIO
