// Rays against the navigation net: where a pick ray meets the ground, and how
// an object tilts on a slope.
#include <cmath>

#include "foundation/C2ConstArray.h"
#include "foundation/C2GridWalker.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "navigation/quadnet/C2QuadNet.h"

using QuadNetMath::TruncToInt;

namespace
{
// The ray is cut with the rectangle over this multiple of its direction, and
// the grid walk heads this far along it.
constexpr float kEntryLength = 10000.0f;
constexpr float kWalkLength = 100000.0f;
// Marching walks stop after this many steps: a step length that is tiny next
// to the grid would otherwise keep them going for hours.
constexpr int32_t kMaxMarchSteps = 1 << 22;

// Uses the rounding of C2SubQuadNet::FindQuadCoords but does not ask whether quads are loaded.
// With a minimum of 0 and cells of 2, x = 2.9 gives column 1 and x = 3.0 gives column 2. Column
// and row are written even when the answer is false.
bool CellOf(const C2SubQuadNet& subNet, float x, float y, int32_t& column, int32_t& row)
{
    column = TruncToInt((x - subNet.m_vMin.x) / subNet.m_fCellWidth + 0.5f);
    row = TruncToInt((y - subNet.m_vMin.y) / subNet.m_fCellHeight + 0.5f);
    return column >= 0 && column < subNet.m_nWidth && row >= 0 && row < subNet.m_nHeight;
}
} // namespace

// Tests the surface spanned by four neighbours of the quad, not by the quad's own position. A
// missing neighbour makes the whole cell a miss. The first triangle hit answers without comparing
// distances, and a null hit pointer asks for the yes or no only.
bool C2SubQuadNet::IntersectCellTriangles(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, int32_t column,
                                          int32_t row, D3DXVECTOR3* hit) const
{
    const S2QuadNetPoint* record = GetQuadAt(column, row);
    if (record == nullptr || m_pOwner == nullptr)
        return false;
    // Corners through the net's neighbour steps, so they may lie in linked sub-nets.
    static constexpr int32_t kCorners[4] = {1, 3, 8, 6};
    D3DXVECTOR3 corners[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        const S2QuadNetPoint* corner = m_pOwner->GetNeighbourQuad(record, kCorners[i]);
        if (corner == nullptr)
            return false;
        const C2SubQuadNet* cornerNet = m_pOwner->GetSubNet(corner->m_nSubNet);
        if (cornerNet == nullptr)
            return false;
        // A record's index counts in the grid of its own sub-net, so that sub-net has to compute
        // the position.
        cornerNet->GetQuadCenter(*corner, corners[i]);
    }
    // Triangles (P1, P3, P8) and (P1, P8, P6).
    static constexpr int32_t kTriangles[2][2] = {{1, 2}, {2, 3}};
    // The pairs index the corners array, not the direction codes: {1, 2} picks codes 3 and 8, {2,
    // 3} picks codes 8 and 6. Both triangles share the edge from code 1 to code 8.
    for (const auto& triangle : kTriangles)
    {
        const D3DXVECTOR3& p0 = corners[0];
        const D3DXVECTOR3& pb = corners[triangle[0]];
        const D3DXVECTOR3& pc = corners[triangle[1]];
        float u = 0.0f;
        float v = 0.0f;
        float distance = 0.0f;
        if (!D3DXIntersectTri(&p0, &pb, &pc, &start, &direction, &u, &v, &distance))
            continue;
        if (hit != nullptr)
        {
            // u and v are the weights of the second and third corner, and the first gets the
            // remainder. With u = v = 0.25 and corner heights 0, 4 and 8, z is 0 * 0.5 + 4 * 0.25
            // + 8 * 0.25 = 3.
            const float w = 1.0f - u - v;
            hit->x = p0.x * w + pb.x * u + pc.x * v;
            hit->y = p0.y * w + pb.y * u + pc.y * v;
            hit->z = p0.z * w + pb.z * u + pc.z * v;
        }
        return true;
    }
    return false;
}

// Gives the 2D point where a walk over the grid begins: the ray's start if that rounds to a quad,
// otherwise the nearest place where the ray enters the rectangle. When it returns false, walkStart
// is left unset.
bool C2SubQuadNet::FindWalkStart(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                 D3DXVECTOR2& walkStart) const
{
    int32_t index = 0;
    if (FindQuadIndex(start.x, start.y, index))
    {
        walkStart = D3DXVECTOR2(start.x, start.y);
        return true;
    }
    const D3DXVECTOR2 from(start.x, start.y);
    // The reach scales with the length of the direction: a vector of 2D length 0.5 is followed for
    // 5000 units.
    const D3DXVECTOR2 to(start.x + direction.x * kEntryLength, start.y + direction.y * kEntryLength);
    const D3DXVECTOR2 ring[4] = {D3DXVECTOR2(m_vMin.x, m_vMin.y), D3DXVECTOR2(m_vMax.x, m_vMin.y),
                                 D3DXVECTOR2(m_vMax.x, m_vMax.y), D3DXVECTOR2(m_vMin.x, m_vMax.y)};
    bool found = false;
    float best = 0.0f;
    for (int32_t edge = 0; edge < 4; ++edge)
    {
        D3DXVECTOR2 crossing;
        // The mask joins the last corner to the first, so edge 3 runs from ring[3] to ring[0].
        if (!SegmentIntersection2D(&from, &to, &ring[edge], &ring[(edge + 1) & 3], &crossing))
            continue;
        const float dx = crossing.x - from.x;
        const float dy = crossing.y - from.y;
        const float distance = dx * dx + dy * dy;
        // Squared distances are enough for a comparison. The flag lets the first crossing in
        // whatever its distance, and on a tie, as at a corner, the earlier edge stays.
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            walkStart = crossing;
        }
    }
    return found;
}

bool C2SubQuadNet::IntersectSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3& hit,
                                    float maxLength) const
{
    if (!HasQuads() || m_pHeights == nullptr)
        return false;
    // Without a horizontal part there is no direction to walk along, so this case must be settled
    // before FindWalkStart. Neither start.z nor the sign of direction.z is looked at.
    if (direction.x == 0.0f && direction.y == 0.0f)
    {
        // Straight down (or up): the height under the start, unless it was clamped.
        bool clamped = false;
        const float height = SampleHeight(start.x, start.y, &clamped);
        if (clamped)
            return false;
        hit = D3DXVECTOR3(start.x, start.y, height);
        return true;
    }
    D3DXVECTOR2 walkStart;
    if (!FindWalkStart(start, direction, walkStart))
        return false;
    // The constant picks the method: 0 marches in fixed steps, any other value walks the grid
    // cells. Only the marching form receives maxLength.
    if (C2ConstArray::GetInt(ConstId::INTERSECT_NET_PRO_3000) == 0)
        return IntersectByMarching(start, direction, walkStart, hit, maxLength);
    return IntersectByGridWalk(start, direction, walkStart, hit);
}

// Walks the cells under the ray until its height drops to the ground, then looks for the exact
// triangle around that cell. Once a crossing is found the method always returns true, if need be
// with an approximate point.
bool C2SubQuadNet::IntersectByGridWalk(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                       const D3DXVECTOR2& walkStart, D3DXVECTOR3& hit) const
{
    // Keep the walker's far end within a range its cell arithmetic can hold;
    // the ray's heights follow the length actually used.
    float length = kWalkLength;
    // The number of cells the walk would span on its longer axis. With direction.x = 1 and cells
    // of 0.0001 that is 1e9, so the length is cut from 100000 to 10000, which spans 1e8 cells.
    const double reach = std::max(std::fabs(static_cast<double>(direction.x)) / m_fCellWidth,
                                  std::fabs(static_cast<double>(direction.y)) / m_fCellHeight) *
                         kWalkLength;
    if (!(reach < 1e8))
    {
        if (!std::isfinite(reach))
            return false;
        length = static_cast<float>(kWalkLength * (1e8 / reach));
    }
    const D3DXVECTOR2 far(walkStart.x + direction.x * length, walkStart.y + direction.y * length);
    C2GridWalker walker(&walkStart, &far, m_fCellWidth, m_fCellHeight, &m_vMin);
    // The walker's own rule for its major axis: y only when it spans more cells.
    const double spanX = (static_cast<double>(far.x) - walkStart.x) / m_fCellWidth;
    const double spanY = (static_cast<double>(far.y) - walkStart.y) / m_fCellHeight;
    // The ray parameter is measured along the axis that spans more cells, x on a tie. A ray
    // running straight along y has no extent in x, and dividing by that would be meaningless.
    const bool majorY = std::fabs(spanY) > std::fabs(spanX);
    const float rayStart = majorY ? start.y : start.x;
    const float rayFar = majorY ? far.y : far.x;

    float x = 0.0f;
    float y = 0.0f;
    int32_t column = 0;
    int32_t row = 0;
    walker.GetPosition(&x, &y);
    // The first position may round to a cell outside the grid when the walk begins on the border,
    // so one step is allowed to bring it inside.
    if (!CellOf(*this, x, y, column, row))
    {
        walker.StepAndGetPosition(&x, &y);
        if (!CellOf(*this, x, y, column, row))
            return false;
    }

    // A positive start value treats the ray as above the ground, so a first step that is already
    // at or below the ground counts as a crossing.
    float previous = 1.0f;
    bool crossed = false;
    while (walker.StepAndGetPosition(&x, &y))
    {
        if (!CellOf(*this, x, y, column, row))
            return false;
        // t is 0 at the ray's start and 1 at the far end. For a start inside the grid at x = 0, z
        // = 100, with direction (1, 0, -1) and length 100000, x = 50 gives t = 0.0005 and a ray
        // height of 50.
        const float t = ((majorY ? y : x) - rayStart) / (rayFar - rayStart);
        const float rayHeight = start.z + direction.z * length * t;
        const float clearance = rayHeight - m_pHeights[column + row * m_nWidth];
        // Only a change from above to at or below the ground ends the walk: a clearance of 3
        // followed by -1 stops here, while 3 followed by 1 goes on.
        if ((clearance <= 0.0f && previous > 0.0f) || (clearance < 0.0f && previous == 0.0f))
        {
            crossed = true;
            break;
        }
        previous = clearance;
    }
    if (!crossed)
        return false;

    // Heights were compared at single quads, so the triangle that is really hit may belong to a
    // cell nearby. The search widens from the crossing cell to its 8 neighbours and then to the 16
    // cells around those, and the first hit wins.
    if (IntersectCellTriangles(start, direction, column, row, &hit))
        return true;
    for (int32_t code = 1; code <= 8; ++code)
    {
        const int32_t c = column + QuadNetMath::kDirectionColumn[code];
        const int32_t r = row + QuadNetMath::kDirectionRow[code];
        if (c >= 0 && c < m_nWidth && r >= 0 && r < m_nHeight && IntersectCellTriangles(start, direction, c, r, &hit))
            return true;
    }
    // The rest of the 5 x 5 block (the inner ring has already missed).
    for (int32_t dc = -2; dc <= 2; ++dc)
    {
        for (int32_t dr = -2; dr <= 2; ++dr)
        {
            if (dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1)
                continue;
            const int32_t c = column + dc;
            const int32_t r = row + dr;
            if (c >= 0 && c < m_nWidth && r >= 0 && r < m_nHeight &&
                IntersectCellTriangles(start, direction, c, r, &hit))
                return true;
        }
    }
    // No triangle hit: the crossing quad's position with the sampled height.
    D3DXVECTOR2 position;
    // column and row still hold the crossing cell, since the searches above use their own c and r.
    // The null flag means that a clamped height is accepted too.
    GetQuadPosition(m_pQuads[column + row * m_nWidth], position);
    hit = D3DXVECTOR3(position.x, position.y, SampleHeight(position.x, position.y, nullptr));
    return true;
}

namespace
{
// Cells along a 2D direction from the walk start, stepped by a fixed length:
// the hit cell nearest to the start cell (strictly nearer replaces).
template <class Test>
bool MarchCells(const C2SubQuadNet& subNet, const D3DXVECTOR3& direction, const D3DXVECTOR2& walkStart, float step,
                float maxLength, int32_t& bestColumn, int32_t& bestRow, Test test)
{
    // Written so that NaN fails as well. A step of zero would never leave the first cell.
    if (!(step > 0.0f) || !std::isfinite(step))
        return false;
    D3DXVECTOR2 stepVector(direction.x, direction.y);
    // After normalising, step is a distance in world units whatever the length of the direction.
    // Callers must already have turned away a direction without x and y.
    D3DXVec2Normalize(&stepVector, &stepVector);
    stepVector.x *= step;
    stepVector.y *= step;
    int32_t startColumn = 0;
    int32_t startRow = 0;
    D3DXVECTOR2 position = walkStart;
    if (!CellOf(subNet, position.x, position.y, startColumn, startRow))
        return false;
    // No cell in the grid has these coordinates, so the first cell is always tested. Afterwards a
    // cell is tested once while consecutive positions stay in it: steps of 0.2 along cells of 1
    // give about five positions but one test.
    int32_t previousColumn = -1;
    int32_t previousRow = -1;
    // -1 means that nothing has been hit yet. The squares need 64 bits: a difference of 50000
    // columns already gives 2.5e9.
    int64_t bestDistance = -1;
    float covered = 0.0f;
    int32_t column = startColumn;
    int32_t row = startRow;
    for (int32_t i = 0; i < kMaxMarchSteps && CellOf(subNet, position.x, position.y, column, row); ++i)
    {
        if (column != previousColumn || row != previousRow)
        {
            if (test(column, row))
            {
                const int64_t dc = column - startColumn;
                const int64_t dr = row - startRow;
                const int64_t distance = dc * dc + dr * dr;
                if (bestDistance < 0 || distance < bestDistance)
                {
                    bestDistance = distance;
                    bestColumn = column;
                    bestRow = row;
                }
            }
            previousColumn = column;
            previousRow = row;
        }
        position.x += stepVector.x;
        position.y += stepVector.y;
        covered += step;
        // A maxLength of 0 means no limit. The length counts from the walk start, and the position
        // that reaches the limit is not tested: with steps of 1 and a limit of 3, the positions at
        // 0, 1 and 2 are.
        if (maxLength != 0.0f && covered >= maxLength)
            break;
    }
    return bestDistance >= 0;
}
} // namespace

bool C2SubQuadNet::IntersectByMarching(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                       const D3DXVECTOR2& walkStart, D3DXVECTOR3& hit, float maxLength) const
{
    int32_t column = 0;
    int32_t row = 0;
    // The march only needs to know which cells are hit, so it passes no hit pointer; the last line
    // repeats the test on the chosen cell to get the point.
    auto test = [&](int32_t c, int32_t r) { return IntersectCellTriangles(start, direction, c, r, nullptr); };
    if (!MarchCells(*this, direction, walkStart, m_fStepLength / 5.0f, maxLength, column, row, test))
        return false;
    return IntersectCellTriangles(start, direction, column, row, &hit);
}

int32_t C2SubQuadNet::FindRayQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& direction) const
{
    // A vertical ray is refused, because MarchCells needs a horizontal direction.
    if (!HasQuads() || (direction.x == 0.0f && direction.y == 0.0f))
        return -1;
    D3DXVECTOR2 walkStart;
    if (!FindWalkStart(start, direction, walkStart))
        return -1;
    int32_t column = 0;
    int32_t row = 0;
    auto test = [&](int32_t c, int32_t r) { return IntersectCellTriangles(start, direction, c, r, nullptr); };
    // Marches with the full step length and no limit, so it is coarser than IntersectByMarching,
    // which uses a fifth of that step.
    if (!MarchCells(*this, direction, walkStart, m_fStepLength, 0.0f, column, row, test))
        return -1;
    return column + row * m_nWidth;
}

// ---------------------------------------------------------------------------

bool C2QuadNet::IntersectSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3& hit,
                                 float maxLength) const
{
    // The first sub-net that reports a hit answers, not the nearest hit.
    for (const C2SubQuadNet* subNet : m_SubNets)
    {
        if (subNet->IntersectSegment(start, direction, hit, maxLength))
            return true;
    }
    return false;
}

// Sub-nets are asked in array order, and the first one that reports a quad decides, even if a
// later one has a quad nearer to the start. The sub-net number has to fit the one-byte field of
// the index.
SQuadNetPointIndex C2QuadNet::FindRayQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& direction) const
{
    const int32_t count = m_SubNets.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t quad = m_SubNets[i]->FindRayQuad(start, direction);
        if (quad >= 0)
            return SQuadNetPointIndex(static_cast<uint8_t>(i), quad);
    }
    return SQuadNetPointIndex();
}

// Compares ground heights half a length behind and ahead of the position and half a breadth to
// either side, and turns the differences into two tilt angles. The matrix holds the tilt only:
// neither the heading's turn about z nor a translation.
void C2QuadNet::GetSlopeRotation(D3DXMATRIX& out, const D3DXVECTOR3& position, const D3DXVECTOR3& heading,
                                 const D3DXVECTOR2& size) const
{
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &heading);
    const float length = size.x;
    const float breadth = size.y;
    auto height = [&](float x, float y)
    {
        // A point that no sub-net covers counts as height 0, so an object near the edge of the net
        // tilts as if the ground there lay at zero.
        const C2SubQuadNet* subNet = FindSubNetAt(x, y);
        return subNet != nullptr ? subNet->SampleHeight(x, y, nullptr) : 0.0f;
    };
    const float backHeight = height(position.x - d.x * length / 2.0f, position.y - d.y * length / 2.0f);
    const float frontHeight = height(position.x + d.x * length / 2.0f, position.y + d.y * length / 2.0f);
    // A front 2 higher than the back over a length of 2 gives 45 degrees. atan2 also copes with a
    // length of 0, where both samples coincide and the angle is 0.
    const float pitch = std::atan2(frontHeight - backHeight, length);
    // The heading turned a quarter turn in the plane: (1, 0) gives the side (0, 1).
    const float sideX = -d.y;
    const float sideY = d.x;
    const float heightA = height(position.x - sideX * breadth / 2.0f, position.y - sideY * breadth / 2.0f);
    const float heightC = height(position.x + sideX * breadth / 2.0f, position.y + sideY * breadth / 2.0f);
    const float roll = std::atan2(heightC - heightA, breadth);
    // The D3DX arguments are the angles about y, x and z in that order, so the sideways tilt goes
    // in as yaw about y and the lengthwise tilt as pitch about x.
    D3DXMatrixRotationYawPitchRoll(&out, -roll, -pitch, 0.0f);
}
