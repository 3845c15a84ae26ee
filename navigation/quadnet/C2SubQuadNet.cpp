/*
 * Answers queries on one rectangular grid of quads, whose arrays are indexed as column + row *
 * m_nWidth. Positions are turned into cells through m_vMin and the cell sizes, and from there the
 * methods read records, heights, layer depths or lighting, or step to a neighbour. Heights and
 * lighting live in arrays apart from the quad records, so some can be released while the others
 * stay in use. Failed lookups mostly answer with 0, -1, null or an empty index, while
 * SampleLighting leaves an output untouched when its data is absent.
 */
#include "navigation/quadnet/C2SubQuadNet.h"

#include <algorithm>
#include <cmath>

#include "foundation/Geometry.h"

using QuadNetMath::GridIndex;
using QuadNetMath::TruncToInt;

C2SubQuadNet::C2SubQuadNet() = default;

C2SubQuadNet::~C2SubQuadNet()
{
    ReleaseData();
}

// The sizes are zeroed together with the arrays: the range checks in GetQuadAt, GetGridHeight and
// GetIndexCoordsChecked then refuse every index.
void C2SubQuadNet::ReleaseData()
{
    m_pHeights.reset();
    m_pLayerHeights.reset();
    m_pProbes.reset();
    m_pLightFactors.reset();
    m_pQuads.reset();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nProbeWidth = 0;
    m_nProbeHeight = 0;
    m_nCount = 0;
    m_vMin = D3DXVECTOR2(0.0f, 0.0f);
    m_vMax = D3DXVECTOR2(0.0f, 0.0f);
    m_fCellWidth = 0.0f;
    m_fCellHeight = 0.0f;
    m_fStepLength = 0.0f;
    m_nFlags = 0;
}

// Heights and grid sizes stay, so GetQuadHeight still answers by index, while lookups that start
// from a record pointer fail in GetQuadCoords.
void C2SubQuadNet::ReleaseQuadRecords()
{
    m_pQuads.reset();
}

void C2SubQuadNet::ReleaseLightingData()
{
    m_pProbes.reset();
    m_pLightFactors.reset();
}

// ---------------------------------------------------------------------------
// Rounding, positions and steps

bool C2SubQuadNet::ColumnPositionsRoundTrip() const
{
    // Checks that float rounding brings each column's position back to the same column. Adding 0.5
    // before truncating picks the nearest column: with a minimum of 10 and a cell width of 2,
    // position 16 gives 3.5 and so column 3. A grid without columns fails.
    for (int32_t column = 0; column < m_nWidth; ++column)
        if (TruncToInt((GetQuadPositionX(column) - m_vMin.x) / m_fCellWidth + 0.5f) != column)
            return false;
    return m_nWidth > 0;
}

bool C2SubQuadNet::RowPositionsRoundTrip() const
{
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return false;
    for (int32_t row = 0; row < m_nHeight; ++row)
    {
        // The row taken from an index, trunc(index x (1 / W)), never falls as
        // the index grows: the first and last index of the row bound the rest.
        const int32_t first = row * m_nWidth;
        // With a width of 10, row 2 runs from index 20 to 29. The first is at risk of falling just
        // under 2 after rounding, the last of reaching 3.
        const int32_t last = first + m_nWidth - 1;
        if (TruncToInt(static_cast<float>(first) * m_fInvWidth) != row ||
            TruncToInt(static_cast<float>(last) * m_fInvWidth) != row)
            return false;
        if (TruncToInt((GetQuadPositionY(first) - m_vMin.y) / m_fCellHeight + 0.5f) != row)
            return false;
    }
    return true;
}

int32_t C2SubQuadNet::FindQuadIndexAt(float x, float y) const
{
    int32_t index = 0;
    return FindQuadIndex(x, y, index) ? index : -1;
}

// This is the stored height of the quad found, without blending between neighbours. The 0 for a
// point off the grid looks the same as a real height of 0.
float C2SubQuadNet::GetHeightAtPoint(float x, float y) const
{
    int32_t index = 0;
    if (!FindQuadIndex(x, y, index))
        return 0.0f;
    return GetQuadHeight(index);
}

S2QuadNetPoint* C2SubQuadNet::GetQuadAt(int32_t column, int32_t row) const
{
    // Column and row are checked separately because a bad column can still give a valid index:
    // with a width of 10, column 10 of row 2 would be index 30, the start of row 3.
    if (column < 0 || column >= m_nWidth || row < 0 || row >= m_nHeight)
        return nullptr;
    return GetQuad(column + row * m_nWidth);
}

// Relies on the point number stored in the record, not on its address, unlike GetQuadCoords.
void C2SubQuadNet::GetQuadPosition(const S2QuadNetPoint& record, D3DXVECTOR2& out) const
{
    GetQuadPositionByIndex(record.m_nPoint, out);
}

void C2SubQuadNet::GetQuadCenter(const S2QuadNetPoint& record, D3DXVECTOR3& out) const
{
    D3DXVECTOR2 position;
    GetQuadPosition(record, position);
    out.x = position.x;
    out.y = position.y;
    out.z = GetQuadHeight(record.m_nPoint);
}

// With a width of 10, index 27 gives column 7, row 2. The index itself is not checked here; the
// width test only prevents a division by zero.
void C2SubQuadNet::GetIndexCoords(int32_t index, int32_t& column, int32_t& row) const
{
    if (m_nWidth <= 0)
    {
        column = 0;
        row = 0;
        return;
    }
    column = index % m_nWidth;
    row = index / m_nWidth;
}

bool C2SubQuadNet::GetIndexCoordsChecked(int32_t index, int32_t& column, int32_t& row) const
{
    if (index < 0 || index >= m_nCount)
        return false;
    GetIndexCoords(index, column, row);
    return true;
}

// Finds the index from where the record lies in m_pQuads. On failure it returns -1 with both
// coordinates at 0, so callers must test the result, not the coordinates.
int32_t C2SubQuadNet::GetQuadCoords(const S2QuadNetPoint* record, int32_t& column, int32_t& row) const
{
    column = 0;
    row = 0;
    if (record == nullptr || m_pQuads == nullptr)
        return -1;
    // Compare addresses as integers: a record of another array is no error here.
    const auto base = reinterpret_cast<uintptr_t>(m_pQuads.get());
    const auto address = reinterpret_cast<uintptr_t>(record);
    if (address < base || address >= base + static_cast<uintptr_t>(m_nCount) * sizeof(S2QuadNetPoint))
        return -1;
    const auto index = static_cast<int32_t>((address - base) / sizeof(S2QuadNetPoint));
    GetIndexCoords(index, column, row);
    return index;
}

int32_t C2SubQuadNet::StepIndex(int32_t column, int32_t row, int32_t direction) const
{
    return QuadNetMath::StepIndex(column, row, direction, m_nWidth, m_nHeight);
}

// The step stays inside this grid: past its edge, or for a record of another array, the result is
// an empty index.
SQuadNetPointIndex C2SubQuadNet::StepQuad(const S2QuadNetPoint* record, int32_t direction) const
{
    int32_t column = 0;
    int32_t row = 0;
    if (GetQuadCoords(record, column, row) < 0)
        return SQuadNetPointIndex();
    const int32_t point = StepIndex(column, row, direction);
    if (point < 0)
        return SQuadNetPointIndex();
    return SQuadNetPointIndex(record->m_nSubNet, point);
}

float C2SubQuadNet::GetQuadHeight(int32_t index) const
{
    if (m_pHeights == nullptr || index < 0 || index >= m_nCount)
        return 0.0f;
    return m_pHeights[index];
}

float C2SubQuadNet::GetQuadHeightOf(const S2QuadNetPoint* record) const
{
    int32_t column = 0;
    int32_t row = 0;
    // A record that is not in the array yields -1, which the range check in GetQuadHeight turns
    // into 0.
    return GetQuadHeight(GetQuadCoords(record, column, row));
}

float C2SubQuadNet::GetGridHeight(int32_t column, int32_t row) const
{
    if (column < 0 || column >= m_nWidth || row < 0 || row >= m_nHeight)
        return 0.0f;
    return GetQuadHeight(column + row * m_nWidth);
}

// ---------------------------------------------------------------------------
// Samples

float C2SubQuadNet::SampleFractional(float u, float v) const
{
    // Written as a negated range test so that NaN is refused too, as comparisons with it are
    // false.
    if (!HasHeights() || !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return 0.0f;
    // With a minimum of 10, 20 columns and a cell width of 2, u = 0.25 gives x = 20.
    const float x = m_vMin.x + static_cast<float>(m_nWidth) * u * m_fCellWidth;
    const float y = m_vMin.y + static_cast<float>(m_nHeight) * v * m_fCellHeight;
    return SampleHeight(x, y, nullptr);
}

// Blends the difference between layer and ground height over the four surrounding samples. It is
// negative where the layer lies below the ground.
float C2SubQuadNet::SampleLayerDepth(float x, float y) const
{
    if (!HasQuads() || m_pHeights == nullptr || m_pLayerHeights == nullptr)
        return 0.0f;
    const float fx = (x - m_vMin.x) / m_fCellWidth;
    const float fy = (y - m_vMin.y) / m_fCellHeight;
    // Column m_nWidth - 2 is the last one with a neighbour to its right. In a grid 10 wide, fx =
    // 10.5 keeps column 8 and gives tx = 2.5.
    const int32_t column = std::clamp(TruncToInt(fx), 0, m_nWidth - 2);
    const int32_t row = std::clamp(TruncToInt(fy), 0, m_nHeight - 2);
    // Fractions from the kept cell: a point outside is extrapolated.
    const float tx = fx - static_cast<float>(column);
    const float ty = fy - static_cast<float>(row);
    auto depth = [&](int32_t i) { return m_pLayerHeights[i] - m_pHeights[i]; };
    const int32_t i0 = column + row * m_nWidth;
    const int32_t i1 = i0 + m_nWidth;
    // Along x first, then along y: depths 1 and 3 at tx = 0.5 give 2, depths 4 and 4 give 4, and
    // ty = 0.25 between them gives 2.5.
    const float top = depth(i0) + (depth(i0 + 1) - depth(i0)) * tx;
    const float bottom = depth(i1) + (depth(i1 + 1) - depth(i1)) * tx;
    return top + (bottom - top) * ty;
}

namespace
{
// Grid cell and fraction of the lighting samples: the first band of the grid
// takes the first sample, the last sample answers beyond the end.
void LightingCell(float f, int32_t size, int32_t& i, int32_t& i1, float& t)
{
    // With 5 samples, f = 0.7 gives sample 0 with t = 0, f = 2.25 gives samples 2 and 3 with t =
    // 0.25, and f = 7 gives sample 4 alone. The size must be at least 1, which SampleLighting
    // checks before calling.
    i = TruncToInt(f);
    t = f - static_cast<float>(i);
    if (i >= size)
    {
        i = size - 1;
        t = 1.0f;
    }
    if (i <= 0)
    {
        i = 0;
        t = 0.0f;
    }
    // At the last sample both indices are equal, so the blend returns that sample whatever t is.
    i1 = std::min(i + 1, size - 1);
}

void HalfProbeToFloat(const S2HalfSHCoefficients& probe, S2SHCoefficients& out)
{
    D3DXFloat16To32Array(out.m_aValues, probe.m_aValues,
                         S2SHCoefficients::kFloatCount);
}
} // namespace

// The two outputs are independent, and each is written only if its array exists, so the caller has
// to set defaults beforehand. Probes have a grid size of their own; both grids are stretched over
// the same bounds by the fractions ux and uy.
void C2SubQuadNet::SampleLighting(const D3DXVECTOR2& point, S2SHCoefficients& coefficients,
                                  float& lightFactor) const
{
    const float ux = (point.x - m_vMin.x) / (m_vMax.x - m_vMin.x);
    const float uy = (point.y - m_vMin.y) / (m_vMax.y - m_vMin.y);
    if (m_pProbes != nullptr && m_nProbeWidth > 0 && m_nProbeHeight > 0)
    {
        int32_t ix, ix1, iy, iy1;
        float tx, ty;
        LightingCell(ux * static_cast<float>(m_nProbeWidth - 1), m_nProbeWidth, ix, ix1, tx);
        LightingCell(uy * static_cast<float>(m_nProbeHeight - 1), m_nProbeHeight, iy, iy1, ty);
        S2SHCoefficients p00, p01, p10, p11, left, right;
        // The first digit of each name is the x side, the second the y side. The half floats are
        // widened first because the blend works on full floats, along y and then along x.
        HalfProbeToFloat(m_pProbes[ix + iy * m_nProbeWidth], p00);
        HalfProbeToFloat(m_pProbes[ix + iy1 * m_nProbeWidth], p01);
        HalfProbeToFloat(m_pProbes[ix1 + iy * m_nProbeWidth], p10);
        HalfProbeToFloat(m_pProbes[ix1 + iy1 * m_nProbeWidth], p11);
        S2SHCoefficients::Lerp(left, p00, p01, ty);
        S2SHCoefficients::Lerp(right, p10, p11, ty);
        S2SHCoefficients::Lerp(coefficients, left, right, tx);
    }
    if (m_pLightFactors != nullptr && m_nWidth > 0 && m_nHeight > 0)
    {
        int32_t ix, ix1, iy, iy1;
        float tx, ty;
        LightingCell(ux * static_cast<float>(m_nWidth - 1), m_nWidth, ix, ix1, tx);
        LightingCell(uy * static_cast<float>(m_nHeight - 1), m_nHeight, iy, iy1, ty);
        // Scales a stored byte to the range 0 to 1; 51 becomes 0.2.
        auto light = [&](int32_t column, int32_t row)
        { return static_cast<float>(m_pLightFactors[column + row * m_nWidth]) / 255.0f; };
        const float left = light(ix, iy) + (light(ix, iy1) - light(ix, iy)) * ty;
        const float right = light(ix1, iy) + (light(ix1, iy1) - light(ix1, iy)) * ty;
        lightFactor = left + (right - left) * tx;
    }
}

// ---------------------------------------------------------------------------
// Links

const C2SubQuadNet::ALinkList* C2SubQuadNet::FindPointLinks(int32_t point) const
{
    if (!m_Links.Contains(point))
        return nullptr;
    // Points into m_Links itself, not to a copy, so it must not be kept beyond the life of that
    // entry.
    return &m_Links.Get(point);
}

// Returns a copy. A point without an entry gives an empty list; use FindPointLinks to tell the two
// cases apart.
C2SubQuadNet::ALinkList C2SubQuadNet::GetPointLinks(int32_t point) const
{
    const ALinkList* links = FindPointLinks(point);
    return links != nullptr ? *links : ALinkList();
}

// ---------------------------------------------------------------------------
// Nearest edge quad

bool C2SubQuadNet::GetNearestEdgeQuad(const D3DXVECTOR2& point, int32_t& index, float& distanceSq) const
{
    const D3DXVECTOR2 corners[4] = {D3DXVECTOR2(m_vMin.x, m_vMin.y), D3DXVECTOR2(m_vMax.x, m_vMin.y),
                                    D3DXVECTOR2(m_vMax.x, m_vMax.y), D3DXVECTOR2(m_vMin.x, m_vMax.y)};
    bool found = false;
    for (int32_t edge = 0; edge < 4; ++edge)
    {
        const D3DXVECTOR2& a = corners[edge];
        // The mask wraps the last edge back to corner 0, closing the rectangle.
        const D3DXVECTOR2& b = corners[(edge + 1) & 3];
        // Projection onto the whole line through the edge, as a 3D point on the ground.
        D3DXVECTOR3 projected;
        const D3DXVECTOR3 p(point.x, point.y, 0.0f);
        const D3DXVECTOR3 a3(a.x, a.y, 0.0f);
        const D3DXVECTOR3 b3(b.x, b.y, 0.0f);
        ClosestPointOnLine(&projected, &p, &a3, &b3);
        int32_t candidate = 0;
        if (!FindQuadIndex(projected.x, projected.y, candidate))
            continue;
        const float dx = projected.x - point.x;
        const float dy = projected.y - point.y;
        const float d = dx * dx + dy * dy;
        // distanceSq is not read until a candidate has been stored, so the caller need not set it.
        // On a tie the earlier edge stays.
        if (!found || d < distanceSq)
        {
            found = true;
            index = candidate;
            distanceSq = d;
        }
    }
    return found;
}
