#pragma once
// Sample tables that curves are baked into and that the environment, effects
// and camera code reads, blends and uploads as one-dimensional textures. A
// table made or resized holds at least two entries, all zero; a table loaded
// from an archive holds exactly the stored count, which may be 0 or 1, so that
// it stores back to the same bytes. Range tables are therefore sampled only
// through Evaluate, which copes with such short tables.
#include "platform/D3DXMath.h"

#include <algorithm>
#include <cstdint>
#include <memory>

class C2Archive;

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

    // uint32 count and the raw samples. Loading checks the count against the
    // bytes that remain (with trailingBytes more to follow) before it
    // allocates; on a short archive it marks the overrun, keeps the table as
    // it was and returns false.
    bool SerializeSamples(C2Archive& archive, uint32_t trailingBytes);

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
    // Archives from this version on store the range after the samples.
    static constexpr uint32_t kVersionTableRange = 42;

    float rangeLength = 1.0f;
    float rangeStart = 0.0f;

    using S2SampleTableBase<Entry>::S2SampleTableBase;

    // Both directions; false (table unchanged) when a load runs short.
    bool Serialize(C2Archive& archive);

    // Where t lies in the range: (t - start) / length, without the division
    // when the length is 0.
    float RangePosition(float t) const;

    // The value at t: the first sample at or before the start of the range
    // (and for a position that is not finite), the last at or after its end,
    // else the linear blend of the two samples around it. A table of one
    // sample answers it; an empty table answers zero.
    Entry Evaluate(float t) const;
};

template <class Entry> struct S2PlainSampleTable : S2SampleTableBase<Entry>
{
    using S2SampleTableBase<Entry>::S2SampleTableBase;

    bool Serialize(C2Archive& archive) { return this->SerializeSamples(archive, 0); }
};

using S2FloatTable = S2RangeSampleTable<float>;
using S2Vector2Table = S2RangeSampleTable<D3DXVECTOR2>;
using S2Vector3Table = S2RangeSampleTable<D3DXVECTOR3>;
using S2Vector4Table = S2RangeSampleTable<D3DXVECTOR4>;
using S2ByteTable = S2PlainSampleTable<uint8_t>;
// A8R8G8B8: in memory the bytes blue, green, red, alpha.
using S2ColorTable = S2PlainSampleTable<uint32_t>;

extern template struct S2SampleTableBase<float>;
extern template struct S2SampleTableBase<D3DXVECTOR2>;
extern template struct S2SampleTableBase<D3DXVECTOR3>;
extern template struct S2SampleTableBase<D3DXVECTOR4>;
extern template struct S2SampleTableBase<uint8_t>;
extern template struct S2SampleTableBase<uint32_t>;
extern template struct S2RangeSampleTable<float>;
extern template struct S2RangeSampleTable<D3DXVECTOR2>;
extern template struct S2RangeSampleTable<D3DXVECTOR3>;
extern template struct S2RangeSampleTable<D3DXVECTOR4>;
