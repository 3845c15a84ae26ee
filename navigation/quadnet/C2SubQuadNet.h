#pragma once
// One sub-net of the navigation quad net: a regular grid of quads over an
// axis-aligned rectangle, with heights, quad records, lighting probes and the
// links that join its border points to points of other sub-nets.
#include <cstdint>
#include <memory>

#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/S2SHCoefficients.h"
#include "navigation/quadnet/QuadNetMath.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"

class C2Archive;
class C2QuadNet;
struct SQuadNetLoadError;

// One lighting probe: a spherical-harmonic block in half precision.
struct S2HalfSHCoefficients
{
    uint16_t m_aValues[28];
};
static_assert(sizeof(S2HalfSHCoefficients) == 56, "lighting probes are stored raw: 56 bytes");

class C2SubQuadNet
{
public:
    using ALinkList = A2Array<SQuadNetPointIndex>;
    using ALinkMap = A2Map<int32_t, ALinkList>;

    C2SubQuadNet();
    ~C2SubQuadNet();
    C2SubQuadNet(const C2SubQuadNet&) = delete;
    C2SubQuadNet& operator=(const C2SubQuadNet&) = delete;

    // Frees the five arrays and zeroes the sizes and the rectangle (1 / W stays).
    void ReleaseData();
    void ReleaseQuadRecords();
    void ReleaseLightingData();

    // Stores or loads by the archive's direction. A load that meets input it
    // cannot accept fills the error, releases the sub-net and returns false.
    bool Serialize(C2Archive& archive, SQuadNetLoadError& error, int32_t index = 0);

    // Geometry.
    bool Contains(float x, float y) const
    {
        return m_vMin.x <= x && x <= m_vMax.x && m_vMin.y <= y && y <= m_vMax.y;
    }
    bool HasQuads() const { return m_pQuads != nullptr && m_nCount > 0; }
    bool HasHeights() const { return m_pHeights != nullptr && m_nCount > 0; }

    // Rounds a point to a quad; index receives column + row x W in every case.
    // Inline: they sit on the hottest paths of the net (every height and quad query).
    bool FindQuadIndex(float x, float y, int32_t& index) const;
    bool FindQuadCoords(float x, float y, int32_t& column, int32_t& row) const;
    S2QuadNetPoint* FindQuadAt(float x, float y) const;
    int32_t FindQuadIndexAt(float x, float y) const;
    float GetHeightAtPoint(float x, float y) const;

    S2QuadNetPoint* GetQuad(int32_t index) const
    {
        return (m_pQuads != nullptr && index >= 0 && index < m_nCount) ? &m_pQuads[index] : nullptr;
    }
    S2QuadNetPoint* GetQuadAt(int32_t column, int32_t row) const;

    // Position from a record's own stored index.
    void GetQuadPosition(const S2QuadNetPoint& record, D3DXVECTOR2& out) const;
    void GetQuadCenter(const S2QuadNetPoint& record, D3DXVECTOR3& out) const;
    void GetQuadPositionByIndex(int32_t index, D3DXVECTOR2& out) const;
    // The two halves of a quad position: x from the index's column, y from the
    // index through 1 / W (which may differ from the row the division gives).
    float GetQuadPositionX(int32_t column) const { return static_cast<float>(column) * m_fCellWidth + m_vMin.x; }
    float GetQuadPositionY(int32_t index) const
    {
        return static_cast<float>(QuadNetMath::TruncToInt(static_cast<float>(index) * m_fInvWidth)) * m_fCellHeight +
               m_vMin.y;
    }

    // Whether the position of every column rounds back to that column, and
    // whether every index of a row gives the row's position and that position
    // rounds back to the row. Float rounding could break either on an odd
    // grid; the line walk takes the shortcut only where they hold.
    bool ColumnPositionsRoundTrip() const;
    bool RowPositionsRoundTrip() const;

    // Column and row of an index; the checked form answers false outside the grid.
    void GetIndexCoords(int32_t index, int32_t& column, int32_t& row) const;
    bool GetIndexCoordsChecked(int32_t index, int32_t& column, int32_t& row) const;
    // Index, column and row of a record from its place in the record array:
    // -1 and (0, 0) for null or a record of another array.
    int32_t GetQuadCoords(const S2QuadNetPoint* record, int32_t& column, int32_t& row) const;

    // The point one step in a direction code (1 to 8) from (column, row);
    // -1 when the step leaves the grid; codes 0 and above 8 stay in place.
    int32_t StepIndex(int32_t column, int32_t row, int32_t direction) const;
    // StepIndex from a record of this sub-net: (255, -1) for null or no step.
    SQuadNetPointIndex StepQuad(const S2QuadNetPoint* record, int32_t direction) const;

    float GetQuadHeight(int32_t index) const;
    float GetQuadHeightOf(const S2QuadNetPoint* record) const;
    float GetGridHeight(int32_t column, int32_t row) const;

    // Bilinear height with clamping; the flag reports a clamped sample.
    float SampleHeight(float x, float y, const float* grid, bool* clamped) const;
    float SampleHeight(float x, float y, bool* clamped) const { return SampleHeight(x, y, m_pHeights.get(), clamped); }
    float SampleFractional(float u, float v) const;
    void SampleLighting(const D3DXVECTOR2& point, S2SHCoefficients& coefficients, float& lightFactor) const;
    // Bilinear sample of the second height grid minus the first over whole cells.
    float SampleLayerDepth(float x, float y) const;

    // A copy of the points linked to a point; empty when it has none.
    ALinkList GetPointLinks(int32_t point) const;
    const ALinkList* FindPointLinks(int32_t point) const;

    // Nearest quad on the lines through the rectangle's edges (squared distance out).
    bool GetNearestEdgeQuad(const D3DXVECTOR2& point, int32_t& index, float& distanceSq) const;

    // Ray against the two triangles of a cell (corners through the net's neighbour steps).
    bool IntersectCellTriangles(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, int32_t column,
                                int32_t row, D3DXVECTOR3* hit) const;
    bool IntersectSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3& hit,
                          float maxLength) const;
    // The quad along a 2D direction nearest to the entry cell whose triangles the ray hits.
    int32_t FindRayQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& direction) const;

    // Data, read by the net and by the level's users.
    std::unique_ptr<float[]> m_pHeights;
    std::unique_ptr<float[]> m_pLayerHeights;
    std::unique_ptr<S2HalfSHCoefficients[]> m_pProbes;
    std::unique_ptr<uint8_t[]> m_pLightFactors;
    std::unique_ptr<S2QuadNetPoint[]> m_pQuads;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nProbeWidth = 0;
    int32_t m_nProbeHeight = 0;
    float m_fInvWidth = 1.0f;
    int32_t m_nCount = 0;
    D3DXVECTOR2 m_vMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vMax{0.0f, 0.0f};
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    float m_fStepLength = 0.0f;
    uint8_t m_nFlags = 0;
    C2QuadNet* m_pOwner = nullptr;
    ALinkMap m_Links;

private:
    bool Load(C2Archive& archive, SQuadNetLoadError& error, int32_t index);
    void Store(C2Archive& archive) const;
    bool IntersectByGridWalk(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, const D3DXVECTOR2& walkStart,
                             D3DXVECTOR3& hit) const;
    bool IntersectByMarching(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, const D3DXVECTOR2& walkStart,
                             D3DXVECTOR3& hit, float maxLength) const;
    bool FindWalkStart(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR2& walkStart) const;
    // One axis of the bilinear sample: cell and fraction of a grid coordinate,
    // true when clamped.
    static bool SampleAxis(float f, int32_t count, int32_t& cell, float& fraction);
};

inline bool C2SubQuadNet::FindQuadCoords(float x, float y, int32_t& column, int32_t& row) const
{
    column = QuadNetMath::TruncToInt((x - m_vMin.x) / m_fCellWidth + 0.5f);
    row = QuadNetMath::TruncToInt((y - m_vMin.y) / m_fCellHeight + 0.5f);
    return HasQuads() && column >= 0 && column < m_nWidth && row >= 0 && row < m_nHeight;
}

inline bool C2SubQuadNet::FindQuadIndex(float x, float y, int32_t& index) const
{
    int32_t column = 0;
    int32_t row = 0;
    const bool exists = FindQuadCoords(x, y, column, row);
    index = QuadNetMath::GridIndex(column, row, m_nWidth);
    return exists;
}

inline S2QuadNetPoint* C2SubQuadNet::FindQuadAt(float x, float y) const
{
    int32_t column = 0;
    int32_t row = 0;
    return FindQuadCoords(x, y, column, row) ? &m_pQuads[column + row * m_nWidth] : nullptr;
}

inline void C2SubQuadNet::GetQuadPositionByIndex(int32_t index, D3DXVECTOR2& out) const
{
    // The stored index is taken as it is; a forged one only moves the position.
    out.x = GetQuadPositionX(m_nWidth > 0 ? index % m_nWidth : 0);
    out.y = GetQuadPositionY(index);
}

inline bool C2SubQuadNet::SampleAxis(float f, int32_t count, int32_t& cell, float& fraction)
{
    // Truncation toward zero with the clamps folded in: trunc(f) >= count - 1
    // is f >= count - 1, and trunc(f) < 0 is f <= -1 (NaN is taken as below).
    if (f >= static_cast<float>(count - 1))
    {
        cell = count - 2;
        fraction = 1.0f;
        return true;
    }
    if (!(f > -1.0f))
    {
        cell = 0;
        fraction = 0.0f;
        return true;
    }
    cell = static_cast<int32_t>(f);
    fraction = f - static_cast<float>(cell);
    return false;
}

inline float C2SubQuadNet::SampleHeight(float x, float y, const float* grid, bool* clamped) const
{
    if (m_nCount <= 0 || grid == nullptr)
    {
        if (clamped != nullptr)
            *clamped = true;
        return 0.0f;
    }
    const float fx = (x - m_vMin.x) / (m_vMax.x - m_vMin.x) * static_cast<float>(m_nWidth - 1);
    const float fy = (y - m_vMin.y) / (m_vMax.y - m_vMin.y) * static_cast<float>(m_nHeight - 1);
    int32_t ix, iy;
    float tx, ty;
    const bool clampedX = SampleAxis(fx, m_nWidth, ix, tx);
    const bool clampedY = SampleAxis(fy, m_nHeight, iy, ty);
    if (clamped != nullptr)
        *clamped = clampedX || clampedY;
    const float* row0 = grid + ix + iy * m_nWidth;
    const float* row1 = row0 + m_nWidth;
    const float top = row0[0] + (row0[1] - row0[0]) * tx;
    const float bottom = row1[0] + (row1[1] - row1[0]) * tx;
    return top + (bottom - top) * ty;
}
