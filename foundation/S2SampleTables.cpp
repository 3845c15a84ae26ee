/*
 * Implements tables of samples that can be copied, compared, blended, stored and, for the float
 * kinds, evaluated at a key. The base template handles the count and the samples, and the range
 * template adds the key range and calls the base for the sample part of each operation. Float
 * entries are processed as one flat run of components, integer entries as single bytes. Operations
 * on two tables work on their common front and never change the count; only allocation, loading
 * and move assignment do.
 */
#include "foundation/S2SampleTables.h"

#include "foundation/C2Archive.h"

#include <cmath>
#include <limits>
#include <type_traits>

// The component loops and the archive code rely on these sizes: an entry must be nothing but
// packed floats.
static_assert(sizeof(D3DXVECTOR2) == 8 && sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXVECTOR4) == 16,
              "table samples are stored raw");
static_assert(std::is_trivially_copyable_v<D3DXVECTOR3>);

namespace
{
// Every entry type that is not an integer counts as a run of floats, so a new entry type must be
// one or the other.
template <class Entry> constexpr bool IsFloatEntry()
{
    return !std::is_integral_v<Entry>;
}

// A float truncated to a 32-bit integer as the processor's truncating
// conversion does it: a value out of range (or not a number) gives the
// integer-indefinite 0x80000000 instead of undefined behaviour.
int32_t TruncateToInt(float x)
{
    // -2147483904 is the next float below -2147483648, so the smallest int32 still converts
    // normally. A NaN fails both comparisons and is caught by the negation.
    if (!(x > -2147483904.0f && x < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

uint8_t TruncateToByte(float x)
{
    // Keeps the low byte and does not clamp: 300.7 gives 300 and then 44, -1.5 gives -1 and then
    // 255. An out-of-range value gives 0, the low byte of 0x80000000.
    return static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt(x)) & 0xFFu);
}

// The float components of an entry, for per-component operations.
template <class Entry> constexpr int kComponents = static_cast<int>(sizeof(Entry) / sizeof(float));

template <class Entry> float* Components(Entry& e)
{
    if constexpr (std::is_same_v<Entry, float>)
        return &e;
    else
        return &e.x;
}

template <class Entry> const float* Components(const Entry& e)
{
    if constexpr (std::is_same_v<Entry, float>)
        return &e;
    else
        return &e.x;
}

bool FloatsEqual(float a, float b)
{
    // Unlike ==, this treats a NaN as equal to anything, so tables holding the same NaN samples
    // compare equal.
    return !(a < b) && !(a > b);
}
} // namespace

// A moved-from table keeps its count but has no samples, so the pointer decides: its copy gets
// count 0 and no storage.
template <class Entry>
S2SampleTableBase<Entry>::S2SampleTableBase(const S2SampleTableBase& other)
    : count(other.samples ? other.count : 0)
{
    if (count > 0)
    {
        samples = std::make_unique<Entry[]>(count);
        std::copy_n(other.samples.get(), count, samples.get());
    }
}

template <class Entry> void S2SampleTableBase<Entry>::Clear()
{
    if (samples)
        std::fill_n(samples.get(), count, Entry{});
}

template <class Entry> void S2SampleTableBase<Entry>::CopySamplesFrom(const S2SampleTableBase& other)
{
    // A table loaded with count 0 has no storage, and neither has a moved-from one; both are left
    // alone here.
    if (this == &other || !samples || !other.samples)
        return;
    std::copy_n(other.samples.get(), std::min(count, other.count), samples.get());
}

template <class Entry> bool S2SampleTableBase<Entry>::SamplesEqual(const S2SampleTableBase& other) const
{
    if (this == &other)
        return true;
    if (count != other.count)
        return false;
    // Two empty tables are equal, and returning here keeps their null pointers out of the
    // comparison below.
    if (count == 0)
        return true;
    if constexpr (IsFloatEntry<Entry>())
    {
        constexpr int n = kComponents<Entry>;
        for (uint32_t i = 0; i < count; ++i)
        {
            const float* a = Components(samples[i]);
            const float* b = Components(other.samples[i]);
            for (int k = 0; k < n; ++k)
                if (!FloatsEqual(a[k], b[k]))
                    return false;
        }
        return true;
    }
    else
        return std::equal(samples.get(), samples.get() + count, other.samples.get());
}

template <class Entry> void S2SampleTableBase<Entry>::LerpSamples(const S2SampleTableBase& other, float t)
{
    if (!samples || !other.samples)
        return;
    const uint32_t n = std::min(count, other.count);
    if constexpr (IsFloatEntry<Entry>())
    {
        float* a = Components(samples[0]);
        const float* b = Components(other.samples[0]);
        // Entries lie back to back, so three D3DXVECTOR3 samples are handled as nine floats.
        const uint32_t floats = n * kComponents<Entry>;
        const float s = 1.0f - t;
        for (uint32_t i = 0; i < floats; ++i)
            a[i] = t * b[i] + s * a[i];
    }
    else
    {
        auto* a = reinterpret_cast<uint8_t*>(samples.get());
        const auto* b = reinterpret_cast<const uint8_t*>(other.samples.get());
        const uint32_t bytes = n * static_cast<uint32_t>(sizeof(Entry));
        const float s = 1.0f - t;
        // With a = 100, b = 200 and t = 0.25 the sum is 50 + 75 = 125. A t outside 0 to 1 can
        // wrap: t = 2 gives 400 - 100 = 300, stored as 44.
        for (uint32_t i = 0; i < bytes; ++i)
            a[i] = TruncateToByte(static_cast<float>(b[i]) * t + static_cast<float>(a[i]) * s);
    }
}

template <class Entry> void S2SampleTableBase<Entry>::AddScaledSamples(const S2SampleTableBase& other, float t)
{
    if (!samples || !other.samples)
        return;
    const uint32_t n = std::min(count, other.count);
    if constexpr (IsFloatEntry<Entry>())
    {
        float* a = Components(samples[0]);
        const float* b = Components(other.samples[0]);
        const uint32_t floats = n * kComponents<Entry>;
        for (uint32_t i = 0; i < floats; ++i)
            a[i] = t * b[i] + a[i];
    }
    else
    {
        // Colours are summed byte by byte, so an overflow in one channel wraps within it and does
        // not carry into the next.
        auto* a = reinterpret_cast<uint8_t*>(samples.get());
        const auto* b = reinterpret_cast<const uint8_t*>(other.samples.get());
        const uint32_t bytes = n * static_cast<uint32_t>(sizeof(Entry));
        // The limit is 2^23: 255 * 8388608 = 2139095040, still below 2^31. A NaN fails the test
        // and takes the slower loop, whose conversion is defined for every value.
        if (std::fabs(t) <= 8388608.0f)
        {
            // Every product of a byte and t fits an int32: a plain truncation, which the compiler
            // can vectorise (the weather blend sums thousands of colour bytes per frame).
            for (uint32_t i = 0; i < bytes; ++i)
                a[i] = static_cast<uint8_t>(
                    a[i] + (static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(b[i]) * t)) & 0xFFu));
            return;
        }
        // A negative product subtracts by wrapping: b = 10 and t = -0.5 give -5, byte 251, and
        // adding 251 modulo 256 takes 5 away.
        for (uint32_t i = 0; i < bytes; ++i)
            a[i] = static_cast<uint8_t>(a[i] + TruncateToByte(static_cast<float>(b[i]) * t));
    }
}

template <class Entry> bool S2SampleTableBase<Entry>::SerializeSamples(C2Archive& archive, uint32_t trailingBytes)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(count);
        if (count > 0 && samples)
            archive.Write(samples.get(), static_cast<uint32_t>(count * sizeof(Entry)));
        return true;
    }
    // The count itself must be there before it is read.
    if (!archive.CanRead(1, 4))
    {
        archive.SetOverrun();
        return false;
    }
    uint32_t stored = 0;
    archive.ReadInt32(stored);
    // Computed in 64 bits, because a damaged count could wrap in 32: 0x10000000 entries of 16
    // bytes would come out as 0 and pass the check.
    const uint64_t bytes = static_cast<uint64_t>(stored) * sizeof(Entry) + trailingBytes;
    if (!archive.CanRead(static_cast<int64_t>(bytes), 1))
    {
        archive.SetOverrun();
        return false;
    }
    // The bytes are known to be there, so the samples can be read in place: a
    // table loaded over one of the same count (the common case: every table has
    // its default count) keeps its storage instead of allocating anew.
    if (stored != count || !samples)
    {
        // The new storage is left unset because the read below fills all of it. A stored count of
        // 0 frees the old samples.
        samples = stored > 0 ? std::make_unique_for_overwrite<Entry[]>(stored) : nullptr;
        count = stored;
    }
    if (stored > 0)
        archive.Read(samples.get(), static_cast<uint32_t>(stored * sizeof(Entry)));
    return true;
}

template <class Entry> bool S2RangeSampleTable<Entry>::Serialize(C2Archive& archive)
{
    // Loading an older archive leaves the range values the table already has.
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
    // These eight bytes were part of the check in SerializeSamples, so no second check is needed.
    if (hasRange)
    {
        archive.ReadFloat(rangeLength);
        archive.ReadFloat(rangeStart);
    }
    return true;
}

template <class Entry> void S2RangeSampleTable<Entry>::CopyFrom(const S2RangeSampleTable& other)
{
    if (this == &other)
        return;
    this->CopySamplesFrom(other);
    rangeLength = other.rangeLength;
    rangeStart = other.rangeStart;
}

template <class Entry> bool S2RangeSampleTable<Entry>::Equals(const S2RangeSampleTable& other) const
{
    if (this == &other)
        return true;
    // The cheap tests come first; the samples are walked only when count and range agree.
    return this->count == other.count && FloatsEqual(rangeLength, other.rangeLength) &&
           FloatsEqual(rangeStart, other.rangeStart) && this->SamplesEqual(other);
}

// The range is blended even when one of the tables has no samples and the sample step does
// nothing.
template <class Entry> void S2RangeSampleTable<Entry>::Lerp(const S2RangeSampleTable& other, float t)
{
    this->LerpSamples(other, t);
    rangeLength = rangeLength + (other.rangeLength - rangeLength) * t;
    rangeStart = rangeStart + (other.rangeStart - rangeStart) * t;
}

template <class Entry> void S2RangeSampleTable<Entry>::AddScaled(const S2RangeSampleTable& other, float t)
{
    this->AddScaledSamples(other, t);
    rangeLength = t * other.rangeLength + rangeLength;
    rangeStart = t * other.rangeStart + rangeStart;
}

template <class Entry> void S2RangeSampleTable<Entry>::Scale(float t)
{
    // Needed before samples[0] is touched: a table loaded with count 0 has no storage.
    if (!this->samples)
        return;
    float* a = Components(this->samples[0]);
    const uint32_t floats = this->count * kComponents<Entry>;
    for (uint32_t i = 0; i < floats; ++i)
        a[i] *= t;
}

template <class Entry> void S2RangeSampleTable<Entry>::ClearAll()
{
    this->Clear();
    rangeLength = 0.0f;
    rangeStart = 0.0f;
}

template <class Entry>
void S2RangeSampleTable<Entry>::Fill(float x)
    requires std::is_same_v<Entry, float>
{
    // Some compilers instantiate every member of an explicitly instantiated
    // class, constraint or not: the body compiles for every kind.
    if constexpr (std::is_same_v<Entry, float>)
    {
        if (this->samples)
            std::fill_n(this->samples.get(), this->count, x);
    }
}

template <class Entry>
void S2RangeSampleTable<Entry>::Accumulate()
    requires std::is_same_v<Entry, float>
{
    if constexpr (std::is_same_v<Entry, float>)
    {
        // Works in place from front to back, so each step adds a sum that is already complete: 1,
        // 2, 3 becomes 1, 3, 6.
        for (uint32_t i = 1; i < this->count; ++i)
            this->samples[i] = this->samples[i] + this->samples[i - 1];
    }
}

template <class Entry>
void S2RangeSampleTable<Entry>::Differentiate()
    requires std::is_same_v<Entry, float>
{
    if constexpr (std::is_same_v<Entry, float>)
    {
        if (!this->samples || this->count == 0)
            return;
        // Written to a second buffer because each difference needs the unchanged sample before it.
        // 1, 3, 6 becomes 0, 2, 3; the first value is lost, so this undoes Accumulate only for a
        // table that began with 0.
        auto result = std::make_unique<float[]>(this->count);
        result[0] = 0.0f;
        for (uint32_t i = 1; i < this->count; ++i)
            result[i] = this->samples[i] - this->samples[i - 1];
        this->samples = std::move(result);
    }
}

template <class Entry>
void S2RangeSampleTable<Entry>::NormalizeMean()
    requires std::is_same_v<Entry, float>
{
    if constexpr (std::is_same_v<Entry, float>)
    {
        if (!this->samples || this->count == 0)
            return;
        float sum = 0.0f;
        for (uint32_t i = 0; i < this->count; ++i)
            sum += this->samples[i];
        const float mean = sum / static_cast<float>(this->count);
        // A NaN mean also passes both negated tests, and the table then stays as it is. Otherwise
        // 1, 2, 3 with mean 2 becomes 0.5, 1, 1.5.
        if (!(mean < 0.0f) && !(mean > 0.0f))
            return;
        for (uint32_t i = 0; i < this->count; ++i)
            this->samples[i] /= mean;
    }
}

template <class Entry> float S2RangeSampleTable<Entry>::RangePosition(float t) const
{
    const float u = t - rangeStart;
    // With length 0 the plain offset from the start is returned, which Evaluate then treats as if
    // the length were 1.
    return rangeLength != 0.0f ? u / rangeLength : u;
}

template <class Entry> Entry S2RangeSampleTable<Entry>::Evaluate(float t) const
{
    const uint32_t n = this->count;
    const Entry* s = this->samples.get();
    if (n == 0 || s == nullptr)
        return Entry{};
    const float u = RangePosition(t);
    // Must come before the code below: with one sample, n - 2 would wrap around as unsigned, and a
    // NaN must not reach the integer conversion. Positive infinity also ends here and gives the
    // first sample, not the last.
    if (n == 1 || !std::isfinite(u) || u <= 0.0f)
        return s[0];
    if (u >= 1.0f)
        return s[n - 1];
    // With five samples, start 0 and length 2, t = 0.75 gives u = 0.375 and position 1.5: i is 1,
    // f is 0.5, and the result lies midway between samples 1 and 2.
    const float position = u * static_cast<float>(n - 1);
    // u < 1 keeps the position below n - 1, but rounding may land on it.
    const uint32_t i = std::min(static_cast<uint32_t>(position), n - 2);
    // When the position was rounded up to n - 1, i is n - 2 and f is 1, so the blend ends at the
    // last sample and s[i + 1] stays inside the table.
    const float f = position - static_cast<float>(i);
    return s[i] + (s[i + 1] - s[i]) * f;
}

// The member bodies are visible only here, so a new entry type needs its instantiation in this
// list and a matching extern declaration in the header. The integer types get no range table.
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
