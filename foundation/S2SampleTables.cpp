#include "foundation/S2SampleTables.h"

#include "foundation/C2Archive.h"

#include <cmath>
#include <type_traits>

static_assert(sizeof(D3DXVECTOR2) == 8 && sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXVECTOR4) == 16,
              "table samples are stored raw");
static_assert(std::is_trivially_copyable_v<D3DXVECTOR3>);

template <class Entry> bool S2SampleTableBase<Entry>::SerializeSamples(C2Archive& archive, uint32_t trailingBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(count);
        if (count > 0 && samples)
            archive.Write(samples.get(), static_cast<uint32_t>(count * sizeof(Entry)));
        return true;
    }
    if (!archive.CanRead(1, 4))
    {
        archive.SetOverrun();
        return false;
    }
    uint32_t stored = 0;
    archive.ReadInt32(stored);
    const uint64_t bytes = static_cast<uint64_t>(stored) * sizeof(Entry) + trailingBytes;
    if (!archive.CanRead(static_cast<int64_t>(bytes), 1))
    {
        archive.SetOverrun();
        return false;
    }
    std::unique_ptr<Entry[]> loaded;
    if (stored > 0)
    {
        loaded = std::make_unique<Entry[]>(stored);
        archive.Read(loaded.get(), static_cast<uint32_t>(stored * sizeof(Entry)));
    }
    samples = std::move(loaded);
    count = stored;
    return true;
}

template <class Entry> bool S2RangeSampleTable<Entry>::Serialize(C2Archive& archive)
{
    const bool hasRange = archive.GetVersion() >= kVersionTableRange;
    if (archive.IsStoring())
    {
        this->SerializeSamples(archive, 0);
        if (hasRange)
        {
            archive.WriteFloat(rangeLength);
            archive.WriteFloat(rangeStart);
        }
        return true;
    }
    // The samples are checked together with the range that follows them, so a
    // short archive leaves the whole table as it was.
    if (!this->SerializeSamples(archive, hasRange ? 8 : 0))
        return false;
    if (hasRange)
    {
        archive.ReadFloat(rangeLength);
        archive.ReadFloat(rangeStart);
    }
    return true;
}

template <class Entry> float S2RangeSampleTable<Entry>::RangePosition(float t) const
{
    const float u = t - rangeStart;
    return rangeLength != 0.0f ? u / rangeLength : u;
}

template <class Entry> Entry S2RangeSampleTable<Entry>::Evaluate(float t) const
{
    const uint32_t n = this->count;
    const Entry* s = this->samples.get();
    if (n == 0 || s == nullptr)
        return Entry{};
    const float u = RangePosition(t);
    if (n == 1 || !std::isfinite(u) || u <= 0.0f)
        return s[0];
    if (u >= 1.0f)
        return s[n - 1];
    const float position = u * static_cast<float>(n - 1);
    // u < 1 keeps the position below n - 1, but rounding may land on it.
    const uint32_t i = std::min(static_cast<uint32_t>(position), n - 2);
    const float f = position - static_cast<float>(i);
    return s[i] + (s[i + 1] - s[i]) * f;
}

template struct S2SampleTableBase<float>;
template struct S2SampleTableBase<D3DXVECTOR2>;
template struct S2SampleTableBase<D3DXVECTOR3>;
template struct S2SampleTableBase<D3DXVECTOR4>;
template struct S2SampleTableBase<uint8_t>;
template struct S2SampleTableBase<uint32_t>;
template struct S2RangeSampleTable<float>;
template struct S2RangeSampleTable<D3DXVECTOR2>;
template struct S2RangeSampleTable<D3DXVECTOR3>;
template struct S2RangeSampleTable<D3DXVECTOR4>;
