/*
 * Owns a list of heap-allocated keys and turns them into values, slopes and sample tables.
 * Evaluation walks m_keys as ascending times: AddKey and SetKeyTime sort after their change, while
 * Assign and Serialize take over the order they find. New keys start with zero tangents, so a
 * Hermite curve is flat at them until ComputeTangents, a setter or an archive supplies slopes. All
 * baking goes through Evaluate, and the count already set in the table decides how many samples
 * are written.
 */
#include "foundation/CAnimCurve.h"

#include "foundation/C2Archive.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

// make_unique value-initialises the arrays, which is where the zeros come from. The arrays never
// grow, so channelCount has to stay at the size given here.
SCurveKey::SCurveKey(float keyTime, uint16_t channels)
    : time(keyTime), channelCount(channels), values(std::make_unique<float[]>(channels)),
      inTangents(std::make_unique<float[]>(channels)), outTangents(std::make_unique<float[]>(channels))
{
}

void SCurveKey::SetValue(uint16_t channel, float value)
{
    if (channel < channelCount)
        values[channel] = value;
}

void SCurveKey::SetTangents(uint16_t channel, float tangent)
{
    SetInTangent(channel, tangent);
    SetOutTangent(channel, tangent);
}

void SCurveKey::SetInTangent(uint16_t channel, float tangent)
{
    if (channel < channelCount)
        inTangents[channel] = tangent;
}

void SCurveKey::SetOutTangent(uint16_t channel, float tangent)
{
    if (channel < channelCount)
        outTangents[channel] = tangent;
}

// --- construction and keys ---

CAnimCurve::CAnimCurve(const CAnimCurve& other)
{
    Assign(other);
}

CAnimCurve& CAnimCurve::operator=(const CAnimCurve& other)
{
    Assign(other);
    return *this;
}

CAnimCurve::~CAnimCurve()
{
    Clear();
}

void CAnimCurve::Assign(const CAnimCurve& other)
{
    // Without this test Clear would delete the very keys that are about to be copied.
    if (&other == this)
        return;
    m_channelCount = other.m_channelCount;
    m_defaultValue = other.m_defaultValue;
    m_interpolationType = other.m_interpolationType;
    Clear();
    for (const SCurveKey* source : other.m_keys)
    {
        // Every key is a deep copy sized for this curve. Where the source key has fewer channels,
        // the remaining ones keep their zeros.
        auto* key = new SCurveKey(source->time, m_channelCount);
        const uint16_t channels = std::min(m_channelCount, source->channelCount);
        std::copy_n(source->values.get(), channels, key->values.get());
        std::copy_n(source->inTangents.get(), channels, key->inTangents.get());
        std::copy_n(source->outTangents.get(), channels, key->outTangents.get());
        m_keys.Add(key);
    }
}

// The curve owns its keys, so pointers obtained from AddKey or GetKey dangle after this call.
void CAnimCurve::Clear()
{
    for (SCurveKey* key : m_keys)
        delete key;
    m_keys.Clear();
}

// The old keys have to go because their arrays are sized for the previous channel count.
void CAnimCurve::Reset(uint16_t channelCount, float defaultValue, int32_t interpolationType)
{
    Clear();
    m_channelCount = channelCount;
    m_defaultValue = defaultValue;
    m_interpolationType = interpolationType;
}

void CAnimCurve::SortKeys()
{
    m_keys.Sort([](const SCurveKey* a, const SCurveKey* b) { return a->time < b->time; });
}

SCurveKey* CAnimCurve::AddKey(float time)
{
    auto* key = new SCurveKey(time, m_channelCount);
    m_keys.Add(key);
    // Sorting moves only the pointers in the list, so the returned key is unaffected, but an index
    // taken earlier may now name another key.
    SortKeys();
    return key;
}

void CAnimCurve::RemoveKey(SCurveKey* key)
{
    const int32_t index = m_keys.Find(key);
    if (index < 0)
        return;
    m_keys.RemoveAt(index);
    delete key;
}

// The key must be one of this curve's own: only this list is sorted again. Writing key->time
// directly would skip the sort.
void CAnimCurve::SetKeyTime(SCurveKey* key, float time)
{
    key->time = time;
    SortKeys();
}

// --- evaluation ---

int32_t CAnimCurve::FindSegment(float t) const
{
    const int32_t n = m_keys.GetCount();
    for (int32_t i = 0; i + 1 < n; ++i)
        if (m_keys[i]->time <= t && t < m_keys[i + 1]->time)
            return i;
    return -1;
}

// Before the first key and from the last key on, the curve holds that key's value; a single key
// thus gives a constant. Between keys the value comes from the segment around t.
float CAnimCurve::Evaluate(float t, uint16_t channel) const
{
    const int32_t n = m_keys.GetCount();
    if (n == 0 || channel >= m_channelCount)
        return m_defaultValue;
    const SCurveKey& first = *m_keys[0];
    // Written as a negation so that a NaN time also ends here instead of reaching the segment
    // search.
    if (!(t >= first.time))
        return first.GetValue(channel);
    const SCurveKey& last = *m_keys[n - 1];
    if (t >= last.time)
        return last.GetValue(channel);
    const int32_t i = FindSegment(t);
    // Once t lies between the first and last key times a segment exists, even with unsorted keys;
    // only a NaN key time leads here.
    if (i < 0)
        return 0.0f;

    const SCurveKey& k0 = *m_keys[i];
    const SCurveKey& k1 = *m_keys[i + 1];
    const float delta = k1.time - k0.time;
    // Position within the segment, from 0 at k0 towards 1 at k1. In the linear case values 10 and
    // 20 at s = 0.25 give 12.5.
    const float s = (t - k0.time) / delta;
    const float p0 = k0.GetValue(channel);
    const float p1 = k1.GetValue(channel);
    if (m_interpolationType != kHermite)
        return (1.0f - s) * p0 + s * p1;
    // Tangents are slopes per unit of time, while the cubic runs over s, so they are scaled by the
    // segment's length.
    const float m0 = delta * k0.GetOutTangent(channel);
    const float m1 = delta * k1.GetInTangent(channel);
    // Coefficients of the cubic a*s^3 + b*s^2 + m0*s + p0, which gives p0 at s = 0 and p1 at s =
    // 1. Values 0 and 1 with flat tangents give a = -2 and b = 3, so s = 0.25 yields 0.15625 and s
    // = 0.5 yields 0.5.
    const float a = 2.0f * p0 - 2.0f * p1 + m0 + m1;
    const float b = 3.0f * p1 - 3.0f * p0 - 2.0f * m0 - m1;
    return a * s * s * s + b * s * s + m0 * s + p0;
}

float CAnimCurve::EvaluateDerivative(float t, uint16_t channel) const
{
    const int32_t n = m_keys.GetCount();
    if (n == 0 || channel >= m_channelCount)
        return 0.0f;
    // Evaluate is constant outside the key range, so the slope there is 0; this includes the time
    // of the last key itself.
    if (!(t >= m_keys[0]->time) || t >= m_keys[n - 1]->time)
        return 0.0f;
    const int32_t i = FindSegment(t);
    if (i < 0)
        return 0.0f;

    const SCurveKey& k0 = *m_keys[i];
    const SCurveKey& k1 = *m_keys[i + 1];
    const float delta = k1.time - k0.time;
    const float p0 = k0.GetValue(channel);
    const float p1 = k1.GetValue(channel);
    if (m_interpolationType != kHermite)
        return (p1 - p0) / delta;
    const float inv = 1.0f / delta;
    const float s = (t - k0.time) * inv;
    const float m0 = delta * k0.GetOutTangent(channel);
    const float m1 = delta * k1.GetInTangent(channel);
    const float a = 2.0f * p0 - 2.0f * p1 + m0 + m1;
    const float b = 3.0f * p1 - 3.0f * p0 - 2.0f * m0 - m1;
    // Derivative of the same cubic by s, then divided by the segment's length to get a slope per
    // unit of time. At s = 0 it gives back the out-tangent of k0.
    return (3.0f * a * s * s + 2.0f * b * s + m0) * inv;
}

// The end keys take the slope of their only segment, the inner ones a blend of both sides. Values
// have to be set beforehand, and tangents set by hand are overwritten. A single key keeps its
// tangents, which Evaluate does not use.
void CAnimCurve::ComputeTangents()
{
    const int32_t n = m_keys.GetCount();
    if (n < 2)
        return;
    auto slope = [this](int32_t from, int32_t to, uint16_t c) {
        const float dt = m_keys[to]->time - m_keys[from]->time;
        // Keys at the same time, or out of order, count as flat here instead of dividing by zero
        // or a negative interval.
        return dt > FLT_MIN ? (m_keys[to]->GetValue(c) - m_keys[from]->GetValue(c)) / dt : 0.0f;
    };
    for (uint16_t c = 0; c < m_channelCount; ++c)
    {
        m_keys[0]->SetTangents(c, slope(0, 1, c));
        m_keys[n - 1]->SetTangents(c, slope(n - 2, n - 1, c));
        for (int32_t k = 1; k + 1 < n; ++k)
        {
            const float dl = m_keys[k]->time - m_keys[k - 1]->time;
            const float dr = m_keys[k + 1]->time - m_keys[k]->time;
            const float sl = slope(k - 1, k, c);
            const float sr = slope(k, k + 1, c);
            float tangent = 0.0f;
            // Keys loaded out of time order can make the two intervals cancel.
            if (dr > FLT_MIN && dr + dl != 0.0f)
                tangent = sl + (1.0f - dl / (dr + dl)) * (sr - sl);
            m_keys[k]->SetTangents(c, tangent);
        }
    }
}

// Values and tangents have to be scaled together or the Hermite shape would change. The default
// value is not scaled, so a curve without keys evaluates as before.
void CAnimCurve::Scale(float factor)
{
    for (SCurveKey* key : m_keys)
    {
        for (uint16_t c = 0; c < key->channelCount; ++c)
        {
            key->values[c] *= factor;
            key->inTangents[c] *= factor;
            key->outTangents[c] *= factor;
        }
    }
}

// --- archive form ---

bool CAnimCurve::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    const bool withChannelCount = version >= kVersionChannelCount;
    const bool withOutTangents = version >= kVersionOutTangents;
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_interpolationType);
        archive.WriteFloat(m_defaultValue);
        if (withChannelCount)
            archive.WriteInt16(m_channelCount);
        archive.WriteInt32(m_keys.GetCount());
        auto writeChannels = [&](const SCurveKey& key, const float* array) {
            // Every key is written with exactly m_channelCount floats per array, padded with 0,
            // because the loader derives the size of a key from that count.
            for (uint16_t c = 0; c < m_channelCount; ++c)
                archive.WriteFloat(c < key.channelCount ? array[c] : 0.0f);
        };
        for (const SCurveKey* key : m_keys)
        {
            archive.WriteFloat(key->time);
            writeChannels(*key, key->values.get());
            writeChannels(*key, key->inTangents.get());
            if (withOutTangents)
                writeChannels(*key, key->outTangents.get());
        }
        return true;
    }

    // The keys go before the channel count is read, so none remains with arrays of another size.
    Clear();
    // Remembered so that only an overrun that starts while this curve is read makes the load fail.
    const bool overrunBefore = archive.HasOverrun();
    archive.ReadInt32(m_interpolationType);
    archive.ReadFloat(m_defaultValue);
    // Archives without this field leave the channel count as the curve already has it, which is 1
    // unless it was changed.
    if (withChannelCount)
        archive.ReadInt16(m_channelCount);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() && !overrunBefore)
        return false;

    // Checked before anything is allocated: every key needs its time and its arrays.
    const uint64_t floatsPerKey = 1 + static_cast<uint64_t>(m_channelCount) * (withOutTangents ? 3 : 2);
    if (!archive.CanRead(count, floatsPerKey * 4))
        return false;
    const uint32_t arrayBytes = static_cast<uint32_t>(m_channelCount) * 4;
    // Keys are kept in the order of the archive; no sort follows.
    for (int32_t i = 0; i < count; ++i)
    {
        float time = 0.0f;
        archive.ReadFloat(time);
        auto* key = new SCurveKey(time, m_channelCount);
        // The list owns the key before its arrays are read, so the Clear after an overrun frees it
        // too.
        m_keys.Add(key);
        archive.Read(key->values.get(), arrayBytes);
        archive.Read(key->inTangents.get(), arrayBytes);
        if (withOutTangents)
            archive.Read(key->outTangents.get(), arrayBytes);
        else
            std::copy_n(key->inTangents.get(), m_channelCount, key->outTangents.get());
    }
    if (archive.HasOverrun() && !overrunBefore)
    {
        // Half-read keys are dropped, but the type, default value and channel count read so far
        // stay.
        Clear();
        return false;
    }
    return true;
}

// --- baking ---

namespace
{
// Sample position of entry i of n over [0, 1].
float UnitSample(uint32_t i, uint32_t n)
{
    // Both ends are included: 5 entries sit at 0, 0.25, 0.5, 0.75 and 1. A single entry sits at 0,
    // which also avoids dividing by zero.
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

// The first and last key times of a curve with keys.
void KeyRange(const CAnimCurve& curve, float* start, float* length)
{
    // The curve must have at least one key. With exactly one, the length is 0.
    const int32_t n = curve.GetKeyCount();
    *start = curve.GetKey(0)->time;
    *length = curve.GetKey(n - 1)->time - *start;
}

// Only a null curve gives 0; a curve without keys still gives its default value.
float Channel0OrZero(const CAnimCurve* curve, float t)
{
    return curve ? curve->Evaluate(t, 0) : 0.0f;
}

// These overloads let one template fill all vector sizes by index, relying on the components lying
// one after another from x on.
float* Floats(D3DXVECTOR2& v)
{
    return &v.x;
}
float* Floats(D3DXVECTOR3& v)
{
    return &v.x;
}
float* Floats(D3DXVECTOR4& v)
{
    return &v.x;
}
} // namespace

uint8_t CurveValueToByte(float v)
{
    if (v >= 1.0f)
        v = 1.0f;
    // Negated so that NaN becomes 0 too. Clamping comes before the cast because converting an
    // out-of-range float to a byte is undefined; 0.5 gives 127.5, cut to 127.
    if (!(v > 0.0f))
        v = 0.0f;
    return static_cast<uint8_t>(v * 255.0f);
}

float CAnimCurve::ChannelOrDefault(float t, uint16_t channel) const
{
    return channel < m_channelCount ? Evaluate(t, channel) : m_defaultValue;
}

void CAnimCurve::SampleToArray(S2FloatTable& table, uint16_t channel) const
{
    for (uint32_t i = 0; i < table.count; ++i)
        table.samples[i] = Evaluate(UnitSample(i, table.count), channel);
}

void CAnimCurve::BakeToTable(S2FloatTable& table, uint16_t channel) const
{
    // KeyRange needs a key, so an empty curve is handled apart: every sample is the default value
    // and the range has length 0.
    if (m_keys.IsEmpty())
    {
        table.rangeStart = 0.0f;
        table.rangeLength = 0.0f;
        std::fill_n(table.samples.get(), table.count, m_defaultValue);
        return;
    }
    KeyRange(*this, &table.rangeStart, &table.rangeLength);
    // Keys from 2 to 6 and 5 entries give samples at 2, 3, 4, 5 and 6. With a single key all
    // samples fall on its time and are equal.
    for (uint32_t i = 0; i < table.count; ++i)
        table.samples[i] = Evaluate(table.rangeStart + table.rangeLength * UnitSample(i, table.count), channel);
}

void CAnimCurve::BakeToBytes(S2ByteTable& table, uint16_t channel) const
{
    for (uint32_t i = 0; i < table.count; ++i)
        table.samples[i] = CurveValueToByte(Evaluate(UnitSample(i, table.count), channel));
}

void CAnimCurve::BakeToGreyPixels(S2ColorTable& table, uint16_t channel) const
{
    // Multiplying by 0x01010101 repeats the byte in all four places: 0x80 becomes 0x80808080.
    for (uint32_t i = 0; i < table.count; ++i)
        table.samples[i] = CurveValueToByte(Evaluate(UnitSample(i, table.count), channel)) * 0x01010101u;
}

// Shared body of the six channel bakes. N must not exceed the floats in one table entry, since
// entry[k] is written for every k below N. The table's range fields are written only with
// overKeyRange.
template <class Table, int N> void CAnimCurve::BakeChannelsImpl(Table& table, bool overKeyRange) const
{
    float start = 0.0f;
    float length = 1.0f;
    if (overKeyRange)
    {
        if (m_keys.IsEmpty())
        {
            table.rangeStart = 0.0f;
            table.rangeLength = 0.0f;
            for (uint32_t i = 0; i < table.count; ++i)
                std::fill_n(Floats(table.samples[i]), N, m_defaultValue);
            return;
        }
        KeyRange(*this, &start, &length);
        table.rangeStart = start;
        table.rangeLength = length;
    }
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const float t = overKeyRange ? start + length * UnitSample(i, table.count) : UnitSample(i, table.count);
        float* entry = Floats(table.samples[i]);
        // Asked per channel, so a 3-channel curve baked into four floats gets its default value in
        // the last one.
        for (int k = 0; k < N; ++k)
            entry[k] = ChannelOrDefault(t, static_cast<uint16_t>(k));
    }
}

void CAnimCurve::BakeChannels(S2Vector2Table& table) const
{
    BakeChannelsImpl<S2Vector2Table, 2>(table, false);
}

void CAnimCurve::BakeChannels(S2Vector3Table& table) const
{
    BakeChannelsImpl<S2Vector3Table, 3>(table, false);
}

void CAnimCurve::BakeChannels(S2Vector4Table& table) const
{
    BakeChannelsImpl<S2Vector4Table, 4>(table, false);
}

void CAnimCurve::BakeChannelsToTable(S2Vector2Table& table) const
{
    BakeChannelsImpl<S2Vector2Table, 2>(table, true);
}

void CAnimCurve::BakeChannelsToTable(S2Vector3Table& table) const
{
    BakeChannelsImpl<S2Vector3Table, 3>(table, true);
}

void CAnimCurve::BakeChannelsToTable(S2Vector4Table& table) const
{
    BakeChannelsImpl<S2Vector4Table, 4>(table, true);
}

namespace
{
// N comes from the array of curves and must match the floats of an entry. All curves are sampled
// at the same t, so one with a shorter key range holds its end value for the rest.
template <class Table, size_t N>
void Interleave(Table& table, const CAnimCurve* const (&curves)[N], float start, float length)
{
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const float t = start + length * UnitSample(i, table.count);
        float* entry = Floats(table.samples[i]);
        for (size_t k = 0; k < N; ++k)
            entry[k] = Channel0OrZero(curves[k], t);
    }
}

// From the smallest of 0 and the first key times, at least 1 long.
template <size_t N> void CommonRange(const CAnimCurve* const (&curves)[N], float* start, float* length)
{
    float s = 0.0f;
    for (const CAnimCurve* curve : curves)
        if (curve && curve->GetKeyCount() > 0)
            s = std::min(s, curve->GetKey(0)->time);
    // Needs a second loop because every length is measured from the final start. Beginning at 1
    // means the range is never empty, even with no curve at all.
    float l = 1.0f;
    for (const CAnimCurve* curve : curves)
        if (curve && curve->GetKeyCount() > 0)
            l = std::max(l, curve->GetKey(curve->GetKeyCount() - 1)->time - s);
    *start = s;
    *length = l;
}
} // namespace

void BakeCurvesInterleaved(S2Vector2Table& table, const CAnimCurve* c0, const CAnimCurve* c1)
{
    const CAnimCurve* const curves[] = {c0, c1};
    Interleave(table, curves, 0.0f, 1.0f);
}

void BakeCurvesInterleaved(S2Vector3Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2)
{
    const CAnimCurve* const curves[] = {c0, c1, c2};
    Interleave(table, curves, 0.0f, 1.0f);
}

void BakeCurvesInterleaved(S2Vector4Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2,
                           const CAnimCurve* c3)
{
    const CAnimCurve* const curves[] = {c0, c1, c2, c3};
    Interleave(table, curves, 0.0f, 1.0f);
}

void BakeCurvesToColors(S2ColorTable& table, const CAnimCurve* red, const CAnimCurve* green, const CAnimCurve* blue,
                        const CAnimCurve* alpha)
{
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const float t = UnitSample(i, table.count);
        const uint32_t r = CurveValueToByte(Channel0OrZero(red, t));
        const uint32_t g = CurveValueToByte(Channel0OrZero(green, t));
        const uint32_t b = CurveValueToByte(Channel0OrZero(blue, t));
        const uint32_t a = CurveValueToByte(Channel0OrZero(alpha, t));
        // Full red and alpha with no green or blue give 0xFFFF0000. A null alpha curve leaves
        // alpha at 0, not opaque. The operands are 32-bit unsigned so that the shift by 24 stays
        // well defined.
        table.samples[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

void BakeCurvesToTable(S2Vector2Table& table, const CAnimCurve* c0, const CAnimCurve* c1)
{
    const CAnimCurve* const curves[] = {c0, c1};
    // The range goes into the table first and the sampling then reads it from there, so the stored
    // range matches the samples.
    CommonRange(curves, &table.rangeStart, &table.rangeLength);
    Interleave(table, curves, table.rangeStart, table.rangeLength);
}

void BakeCurvesToTable(S2Vector4Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2,
                       const CAnimCurve* c3)
{
    const CAnimCurve* const curves[] = {c0, c1, c2, c3};
    CommonRange(curves, &table.rangeStart, &table.rangeLength);
    Interleave(table, curves, table.rangeStart, table.rangeLength);
}
