#pragma once
// A path together with a parameter curve that gives, for a time, the distance
// travelled along the path as a fraction of its length: moving along a spline
// follows the parameter curve's timing however unevenly the path's own parameter
// is spread over its length. The parameter curve is not kept in step with the
// path; it reflects the path as it was when last rebuilt or remapped (or stored).
#include "foundation/CAnimCurve.h"
#include "foundation/CAnimCurve3D.h"
#include "foundation/S2SampleTables.h"

#include <cstdint>

class C2Archive;

class C2Spline
{
public:
    C2Spline() = default;
    C2Spline(const C2Spline& other);
    C2Spline& operator=(const C2Spline& other);

    // Copies the path, then the parameter curve.
    void Assign(const C2Spline& other);
    void Clear();

    CAnimCurve& GetParameterCurve() { return m_parameterCurve; }
    const CAnimCurve& GetParameterCurve() const { return m_parameterCurve; }
    CAnimCurve3D& GetPath() { return m_path; }
    const CAnimCurve3D& GetPath() const { return m_path; }

    // One parameter key per path key, at its time, valued by the relative path length there.
    void RebuildParameterCurve(int32_t samplesPerSegment);
    // Fills the table with points evenly spaced in time, each at the distance along the
    // path that the parameter curve gives for its time; the range fields become the path's
    // key range. The fourth float of a four-float table stays. Fewer than two samples count as two.
    void SamplePoints(S2Vector3Table& table, int32_t sampleCount) const;
    void SamplePoints(S2Vector4Table& table, int32_t sampleCount) const;
    // Rebuilds this spline's parameter curve from other's so that each of other's
    // parameter keys keeps its place, read on other's path, on this spline's path.
    void RemapParameterCurve(const C2Spline& other, int32_t samplesPerSegment);

    // The parameter curve's form, then the path's.
    bool Serialize(C2Archive& archive);

private:
    template <class Table> void SamplePointsImpl(Table& table, int32_t sampleCount) const;

    CAnimCurve m_parameterCurve;
    CAnimCurve3D m_path;
};
