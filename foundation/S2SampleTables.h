#pragma once
// Sample tables that curves are baked into and that the environment and effects
// code reads, blends and uploads as one-dimensional textures. A table always holds
// at least two entries, all zero when made or resized.
#include "platform/D3DXMath.h"

#include <algorithm>
#include <cstdint>
#include <memory>

template <class Entry> struct S2SampleTableBase
{
    static constexpr uint32_t kMinCount = 2;

    std::unique_ptr<Entry[]> samples;
    uint32_t count = 0;

    explicit S2SampleTableBase(uint32_t requested = kMinCount) { Allocate(requested); }
    S2SampleTableBase(S2SampleTableBase&&) noexcept = default;
    S2SampleTableBase& operator=(S2SampleTableBase&&) noexcept = default;

    // Frees the samples and allocates the new count (at least two), all zero.
    void Resize(uint32_t requested) { Allocate(requested); }

private:
    void Allocate(uint32_t requested)
    {
        count = std::max(requested, kMinCount);
        samples = std::make_unique<Entry[]>(count);
    }
};

// Tables sampled over a key range remember it: entry i lies at
// rangeStart + rangeLength * i / (count - 1).
template <class Entry> struct S2RangeSampleTable : S2SampleTableBase<Entry>
{
    float rangeLength = 1.0f;
    float rangeStart = 0.0f;

    using S2SampleTableBase<Entry>::S2SampleTableBase;
};

using S2FloatTable = S2RangeSampleTable<float>;
using S2Vector2Table = S2RangeSampleTable<D3DXVECTOR2>;
using S2Vector3Table = S2RangeSampleTable<D3DXVECTOR3>;
using S2Vector4Table = S2RangeSampleTable<D3DXVECTOR4>;
using S2ByteTable = S2SampleTableBase<uint8_t>;
// A8R8G8B8: in memory the bytes blue, green, red, alpha.
using S2ColorTable = S2SampleTableBase<uint32_t>;
