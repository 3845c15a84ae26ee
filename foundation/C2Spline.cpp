#include "foundation/C2Spline.h"

#include "foundation/C2Archive.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

C2Spline::C2Spline(const C2Spline& other)
{
    Assign(other);
}

C2Spline& C2Spline::operator=(const C2Spline& other)
{
    Assign(other);
    return *this;
}

void C2Spline::Assign(const C2Spline& other)
{
    if (&other == this)
        return;
    m_path.Assign(other.m_path);
    m_parameterCurve.Assign(other.m_parameterCurve);
}

void C2Spline::Clear()
{
    m_parameterCurve.Clear();
    m_path.Clear();
}

bool C2Spline::Serialize(C2Archive& archive)
{
    if (!m_parameterCurve.Serialize(archive))
    {
        if (!archive.IsStoring())
            m_path.Clear();
        return false;
    }
    if (!m_path.Serialize(archive))
    {
        m_parameterCurve.Clear();
        return false;
    }
    return true;
}

void C2Spline::RebuildParameterCurve(int32_t samplesPerSegment)
{
    m_parameterCurve.Clear();
    A2Array<float> lengths;
    m_path.ComputeArcLengths(lengths, samplesPerSegment);
    for (int32_t i = 0; i < m_path.GetKeyCount(); ++i)
    {
        SCurveKey* key = m_parameterCurve.AddKey(m_path.GetKey(i)->time);
        key->SetValue(0, lengths[i]);
    }
    m_parameterCurve.ComputeTangents();
}

namespace
{
// The first s with lengths[s] <= d < lengths[s + 1], -1 when there is none. Over lengths
// that never decrease at most one s qualifies: the one before the first length above d.
int32_t FindLengthSegment(const std::vector<float>& lengths, float d, bool sorted)
{
    const int32_t m = static_cast<int32_t>(lengths.size());
    if (sorted)
    {
        const int32_t s =
            static_cast<int32_t>(std::upper_bound(lengths.begin(), lengths.end(), d) - lengths.begin()) - 1;
        return s >= 0 && s + 1 < m && lengths[s] <= d && d < lengths[s + 1] ? s : -1;
    }
    for (int32_t s = 0; s + 1 < m; ++s)
        if (lengths[s] <= d && d < lengths[s + 1])
            return s;
    return -1;
}

void SetPoint(D3DXVECTOR3& entry, const D3DXVECTOR3& p)
{
    entry = p;
}

void SetPoint(D3DXVECTOR4& entry, const D3DXVECTOR3& p)
{
    entry.x = p.x;
    entry.y = p.y;
    entry.z = p.z;
}
} // namespace

template <class Table> void C2Spline::SamplePointsImpl(Table& table, int32_t sampleCount) const
{
    const int32_t m = sampleCount < 2 ? 2 : sampleCount;
    const float last = static_cast<float>(m - 1);

    std::vector<D3DXVECTOR3> points(static_cast<size_t>(m));
    std::vector<float> lengths(static_cast<size_t>(m));
    double sum = 0.0;
    for (int32_t i = 0; i < m; ++i)
    {
        m_path.Evaluate(&points[i], static_cast<float>(i) / last);
        if (i > 0)
        {
            const D3DXVECTOR3 d = points[i] - points[i - 1];
            sum += D3DXVec3Length(&d);
        }
        lengths[i] = static_cast<float>(sum);
    }
    const bool normalised = sum > static_cast<double>(FLT_MIN);
    // A finite sum gives lengths that never decrease.
    const bool sortedLengths = std::isfinite(sum);
    if (normalised)
    {
        const float inv = static_cast<float>(1.0 / sum);
        for (float& l : lengths)
            l *= inv;
    }

    const int32_t keys = m_path.GetKeyCount();
    const float start = keys > 0 ? m_path.GetKey(0)->time : 0.0f;
    const float length = keys > 0 ? m_path.GetKey(keys - 1)->time - start : 0.0f;
    table.rangeStart = start;
    table.rangeLength = length;

    std::vector<float> distances(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i)
        distances[i] = m_parameterCurve.Evaluate(start + length * (static_cast<float>(i) / last), 0);

    const uint32_t n = table.count;
    if (n == 0)
        return;
    for (uint32_t j = 0; j + 1 < n; ++j)
    {
        const float g = (static_cast<float>(j) / static_cast<float>(n - 1)) * last;
        int32_t k = static_cast<int32_t>(g);
        if (k > m - 2)
            k = m - 2;
        const float f = g - static_cast<float>(k);
        const float d = (1.0f - f) * distances[k] + f * distances[k + 1];

        // A point that no rule below places (a path of no length, or a distance that is
        // not a number) sits at the start; one past the last sampled length at the end.
        D3DXVECTOR3 p = points[0];
        if (d >= 1.0f || (normalised && d >= lengths[m - 1]))
            p = points[m - 1];
        const int32_t s = FindLengthSegment(lengths, d, sortedLengths);
        if (s >= 0)
            p = points[s] + (points[s + 1] - points[s]) * ((d - lengths[s]) / (lengths[s + 1] - lengths[s]));
        SetPoint(table.samples[j], p);
    }
    SetPoint(table.samples[n - 1], points[m - 1]);
}

void C2Spline::SamplePoints(S2Vector3Table& table, int32_t sampleCount) const
{
    SamplePointsImpl(table, sampleCount);
}

void C2Spline::SamplePoints(S2Vector4Table& table, int32_t sampleCount) const
{
    SamplePointsImpl(table, sampleCount);
}

void C2Spline::RemapParameterCurve(const C2Spline& other, int32_t samplesPerSegment)
{
    m_parameterCurve.Clear();
    A2Array<float> lengthsA;
    A2Array<float> lengthsB;
    m_path.ComputeArcLengths(lengthsA, samplesPerSegment);
    other.m_path.ComputeArcLengths(lengthsB, samplesPerSegment);

    const CAnimCurve& source = other.m_parameterCurve;
    const CAnimCurve3D& pathB = other.m_path;
    const int32_t nB = pathB.GetKeyCount();
    const int32_t nA = m_path.GetKeyCount();
    std::vector<float> sourceValues;
    for (int32_t i = 0; i < source.GetKeyCount(); ++i)
    {
        const SCurveKey* from = source.GetKey(i);
        SCurveKey* key = m_parameterCurve.AddKey(from->time);
        key->SetInTangent(0, from->GetInTangent(0));
        key->SetOutTangent(0, from->GetOutTangent(0));

        // The path time on the other spline at which its parameter key lies.
        const float c = from->GetValue(0);
        float tau = 0.0f;
        if (nB > 0)
        {
            if (!(c >= lengthsB[0]))
                tau = pathB.GetKey(0)->time;
            else if (c >= lengthsB[nB - 1])
                tau = pathB.GetKey(nB - 1)->time;
            else
            {
                for (int32_t j = 0; j + 1 < nB; ++j)
                {
                    if (lengthsB[j] <= c && c < lengthsB[j + 1])
                    {
                        const float t0 = pathB.GetKey(j)->time;
                        const float t1 = pathB.GetKey(j + 1)->time;
                        tau = t0 + (c - lengthsB[j]) / (lengthsB[j + 1] - lengthsB[j]) * (t1 - t0);
                        break;
                    }
                }
            }
        }

        // The relative length on this path at that time.
        float e = 0.0f;
        if (nA > 0 && tau >= m_path.GetKey(0)->time)
        {
            if (tau >= m_path.GetKey(nA - 1)->time)
                e = 1.0f;
            else
            {
                for (int32_t j = 0; j + 1 < nA; ++j)
                {
                    const float u0 = m_path.GetKey(j)->time;
                    const float u1 = m_path.GetKey(j + 1)->time;
                    if (u0 <= tau && tau < u1)
                    {
                        e = lengthsA[j] + (lengthsA[j + 1] - lengthsA[j]) * (tau - u0) / (u1 - u0);
                        break;
                    }
                }
            }
        }
        key->SetValue(0, e);
        sourceValues.push_back(c);
    }

    // Tangents follow the ratio of the new to the old value steps.
    const int32_t count = m_parameterCurve.GetKeyCount();
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        SCurveKey* k0 = m_parameterCurve.GetKey(i);
        SCurveKey* k1 = m_parameterCurve.GetKey(i + 1);
        const float de = k1->GetValue(0) - k0->GetValue(0);
        const float dc = sourceValues[i + 1] - sourceValues[i];
        float r = 0.0f;
        if (de != 0.0f && dc != 0.0f && !std::isnan(de) && !std::isnan(dc))
            r = de / dc;
        k0->SetOutTangent(0, r * source.GetKey(i)->GetOutTangent(0));
        k1->SetInTangent(0, r * source.GetKey(i + 1)->GetInTangent(0));
    }
}
