/*
 * Owns heap-allocated keys, kept in time order by the edits that add or retime one, and draws a
 * smooth path through them. Such an edit can shift key indexes, while key pointers stay valid.
 * Evaluation picks its segment from the key count alone, so times matter to it only through the
 * order they give. Moving a key does not refresh tangents; ComputeTangents has to be run for that.
 * Copying duplicates the keys, so two curves never share one.
 */
#include "foundation/CAnimCurve3D.h"

#include "foundation/C2Archive.h"

CAnimCurve3D::CAnimCurve3D(const CAnimCurve3D& other)
{
    Assign(other);
}

CAnimCurve3D& CAnimCurve3D::operator=(const CAnimCurve3D& other)
{
    Assign(other);
    return *this;
}

CAnimCurve3D::~CAnimCurve3D()
{
    Clear();
}

void CAnimCurve3D::Assign(const CAnimCurve3D& other)
{
    // Without this test, Clear would delete the very keys that are about to be copied.
    if (&other == this)
        return;
    Clear();
    for (const SCurve3DKey* key : other.m_keys)
        m_keys.Add(new SCurve3DKey(*key));
}

void CAnimCurve3D::Clear()
{
    for (SCurve3DKey* key : m_keys)
        delete key;
    m_keys.Clear();
}

void CAnimCurve3D::SortKeys()
{
    m_keys.Sort([](const SCurve3DKey* a, const SCurve3DKey* b) { return a->time < b->time; });
}

SCurve3DKey* CAnimCurve3D::AddKey(float time, const D3DXVECTOR3* position, const D3DXVECTOR3* inTangent,
                                  const D3DXVECTOR3* outTangent)
{
    auto* key = new SCurve3DKey;
    key->time = time;
    key->position = *position;
    key->inTangent = *inTangent;
    key->outTangent = *outTangent;
    m_keys.Add(key);
    SortKeys();
    return key;
}

void CAnimCurve3D::RemoveKey(SCurve3DKey* key)
{
    const int32_t index = m_keys.Find(key);
    if (index < 0)
        return;
    m_keys.RemoveAt(index);
    delete key;
}

void CAnimCurve3D::SetKeyTime(SCurve3DKey* key, float time)
{
    key->time = time;
    SortKeys();
}

int32_t CAnimCurve3D::FindKey(const SCurve3DKey* key) const
{
    for (int32_t i = 0; i < m_keys.GetCount(); ++i)
        if (m_keys[i] == key)
            return i;
    return -1;
}

void CAnimCurve3D::Evaluate(D3DXVECTOR3* out, float u) const
{
    const int32_t n = m_keys.GetCount();
    if (n == 0)
    {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    // The negated comparison also sends a NaN parameter to the first key, before it can reach the
    // integer conversion below.
    if (n == 1 || !(u > 0.0f))
    {
        *out = m_keys[0]->position;
        return;
    }
    if (u >= 1.0f)
    {
        *out = m_keys[n - 1]->position;
        return;
    }
    // The whole part of s picks the segment and the remainder the place within it: 4 keys and u =
    // 0.5 give s = 1.5, so segment 1 at f = 0.5.
    const float s = u * static_cast<float>(n - 1);
    // u < 1, so s < n - 1 and the truncation fits; rounding may still land on n - 1 for long paths.
    int32_t k = static_cast<int32_t>(s);
    // Keeps k + 1 a valid index; f is then 1, which yields the last key's position.
    if (k > n - 2)
        k = n - 2;
    const float f = s - static_cast<float>(k);
    const SCurve3DKey& a = *m_keys[k];
    const SCurve3DKey& b = *m_keys[k + 1];
    D3DXVec3Hermite(out, &a.position, &a.outTangent, &b.position, &b.inTangent, f);
}

void CAnimCurve3D::ComputeKeyTangents(int32_t k)
{
    const int32_t n = m_keys.GetCount();
    // An end key lacks one neighbour, so its tangents stay as they were set.
    if (k < 1 || k > n - 2)
        return;
    const D3DXVECTOR3& prev = m_keys[k - 1]->position;
    const D3DXVECTOR3& here = m_keys[k]->position;
    const D3DXVECTOR3& next = m_keys[k + 1]->position;
    const D3DXVECTOR3 toNext = next - here;
    const D3DXVECTOR3 toPrev = prev - here;
    const float a = D3DXVec3Length(&toNext);
    const float b = D3DXVec3Length(&toPrev);
    float wOut = 1.0f;
    float wIn = 1.0f;
    if (a + b != 0.0f)
    {
        // The weights add up to 2 and favour the longer side: with next 3 units away and prev 1,
        // wOut is 1.5 and wIn 0.5. Both tangents keep one direction and differ only in length.
        const float inv = 1.0f / (a + b);
        wOut = inv * a * 2.0f;
        wIn = inv * b * 2.0f;
    }
    const D3DXVECTOR3 h = (next - prev) * 0.5f;
    m_keys[k]->inTangent = h * wIn;
    m_keys[k]->outTangent = h * wOut;
}

void CAnimCurve3D::ComputeTangents()
{
    for (int32_t k = 1; k + 1 < m_keys.GetCount(); ++k)
        ComputeKeyTangents(k);
}

void CAnimCurve3D::Scale(float factor)
{
    for (SCurve3DKey* key : m_keys)
    {
        key->position *= factor;
        // A Hermite curve is linear in its positions and tangents, so scaling both resizes it
        // without bending it.
        key->inTangent *= factor;
        key->outTangent *= factor;
    }
}

void CAnimCurve3D::ScaleTimes(float factor)
{
    for (SCurve3DKey* key : m_keys)
        key->time *= factor;
}

void CAnimCurve3D::ShiftTimes(float offset)
{
    for (SCurve3DKey* key : m_keys)
        key->time += offset;
}

void CAnimCurve3D::ComputeArcLengths(A2Array<float>& lengths, int32_t samplesPerSegment) const
{
    const int32_t n = m_keys.GetCount();
    if (n == 0)
        return;
    lengths.Add(0.0f);
    if (n == 1)
        return;
    float total = 0.0f;
    for (int32_t k = 0; k + 1 < n; ++k)
    {
        const SCurve3DKey& a = *m_keys[k];
        const SCurve3DKey& b = *m_keys[k + 1];
        D3DXVECTOR3 previous = a.position;
        // Sample 0 is a.position itself. With 5 samples, f takes 0.25, 0.5, 0.75 and 1; the body
        // runs only for 2 samples or more, so the divisor is never 0.
        for (int32_t j = 1; j < samplesPerSegment; ++j)
        {
            const float f = static_cast<float>(j) / static_cast<float>(samplesPerSegment - 1);
            D3DXVECTOR3 p;
            D3DXVec3Hermite(&p, &a.position, &a.outTangent, &b.position, &b.inTangent, f);
            const D3DXVECTOR3 d = p - previous;
            total += D3DXVec3Length(&d);
            previous = p;
        }
        lengths.Add(total);
    }
    // A path of no sampled length has no relative lengths to speak of: they stay 0.
    const float last = lengths[lengths.GetCount() - 1];
    if (last == 0.0f)
        return;
    for (int32_t i = 0; i < lengths.GetCount(); ++i)
        lengths[i] /= last;
}

bool CAnimCurve3D::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_keys.GetCount());
        for (const SCurve3DKey* key : m_keys)
            archive.Write(key, kKeyBytes);
        return true;
    }

    Clear();
    // The archive may have overrun before this call; only an overrun that begins during this load
    // makes it fail.
    const bool overrunBefore = archive.HasOverrun();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() && !overrunBefore)
        return false;
    // Checked before anything is allocated.
    if (!archive.CanRead(count, kKeyBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* key = new SCurve3DKey;
        // The curve owns the key before it is read, so Clear frees it if the archive runs out.
        m_keys.Add(key);
        archive.Read(key, kKeyBytes);
    }
    if (archive.HasOverrun() && !overrunBefore)
    {
        Clear();
        return false;
    }
    return true;
}
