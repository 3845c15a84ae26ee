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
#include <type_traits>

class C2Archive;

template <class Entry> struct S2SampleTableBase
{
    static constexpr uint32_t kMinCount = 2;

    std::unique_ptr<Entry[]> samples;
    uint32_t count = 0;

    explicit S2SampleTableBase(uint32_t requested = kMinCount) { Allocate(requested); }
    // A new table made from another is a whole copy (count included).
    S2SampleTableBase(const S2SampleTableBase& other);
    S2SampleTableBase(S2SampleTableBase&&) noexcept = default;
    // Assignment is CopyFrom: the count stays.
    S2SampleTableBase& operator=(const S2SampleTableBase& other)
    {
        CopySamplesFrom(other);
        return *this;
    }
    S2SampleTableBase& operator=(S2SampleTableBase&&) noexcept = default;

    // Frees the samples and allocates the new count (at least two), all zero.
    void Resize(uint32_t requested) { Allocate(requested); }
    // Zeroes the samples.
    void Clear();
    // The first min(count, other's count) samples; the count stays; a table onto itself does nothing.
    void CopySamplesFrom(const S2SampleTableBase& other);
    // Same count and every sample equal (floats equal when neither is less nor greater).
    bool SamplesEqual(const S2SampleTableBase& other) const;
    // Over the common front: floats this + (other - this) t per component,
    // bytes truncate(other t + this (1 - t)) per byte.
    void LerpSamples(const S2SampleTableBase& other, float t);
    // Over the common front: floats this + other t, bytes this + truncate(other t) modulo 256.
    void AddScaledSamples(const S2SampleTableBase& other, float t);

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
// The float kinds. Their two trailing floats are the key range: rangeLength
// (1.0 when made) and rangeStart (0.0).
template <class Entry> struct S2RangeSampleTable : S2SampleTableBase<Entry>
{
    // Archives from this version on store the range after the samples.
    static constexpr uint32_t kVersionTableRange = 42;

    float rangeLength = 1.0f;
    float rangeStart = 0.0f;

    using S2SampleTableBase<Entry>::S2SampleTableBase;

    // The samples' common front and the trailing floats; the count stays.
    void CopyFrom(const S2RangeSampleTable& other);
    S2RangeSampleTable& operator=(const S2RangeSampleTable& other)
    {
        CopyFrom(other);
        return *this;
    }
    S2RangeSampleTable(const S2RangeSampleTable&) = default;
    S2RangeSampleTable(S2RangeSampleTable&&) noexcept = default;
    S2RangeSampleTable& operator=(S2RangeSampleTable&&) noexcept = default;

    bool Equals(const S2RangeSampleTable& other) const;
    void Lerp(const S2RangeSampleTable& other, float t);
    void AddScaled(const S2RangeSampleTable& other, float t);
    // Every component of every sample; the trailing floats stay.
    void Scale(float t);
    // The samples and both trailing floats to zero.
    void ClearAll();

    // S2FloatTable only.
    void Fill(float x)
        requires std::is_same_v<Entry, float>;
    // Running sum from sample 1 on.
    void Accumulate()
        requires std::is_same_v<Entry, float>;
    // Element 0 becomes 0, element i sample i - sample i - 1.
    void Differentiate()
        requires std::is_same_v<Entry, float>;
    // Divides by the mean unless the mean is zero (or the table empty).
    void NormalizeMean()
        requires std::is_same_v<Entry, float>;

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

    void CopyFrom(const S2PlainSampleTable& other) { this->CopySamplesFrom(other); }
    bool Equals(const S2PlainSampleTable& other) const { return this->SamplesEqual(other); }
    void Lerp(const S2PlainSampleTable& other, float t) { this->LerpSamples(other, t); }
    void AddScaled(const S2PlainSampleTable& other, float t) { this->AddScaledSamples(other, t); }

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
