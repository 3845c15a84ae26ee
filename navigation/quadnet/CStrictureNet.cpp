/*
 * Keeps a regular grid of flagged points over a rectangle and answers whether a line across it
 * meets a point whose flags match a mask. Load and Build both empty the net first, so a refused
 * call leaves one on which lookups answer null, -1 or false. A position becomes column and row,
 * these become an index, and the index becomes a record. IsLineBlocked clips the line to the
 * rectangle, then walks the grid from record to record.
 */
#include "navigation/quadnet/CStrictureNet.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Geometry.h"
#include "navigation/quadnet/QuadNetArchiveIO.h"
#include "navigation/quadnet/SQuadNetLoadError.h"

using QuadNetMath::TruncToInt;

namespace
{
// Build refuses grids beyond this many points instead of allocating without end.
constexpr int64_t kMaxBuiltPoints = int64_t{1} << 26;
} // namespace

void CStrictureNet::Release()
{
    m_pPoints.reset();
    m_nCount = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_fInvWidth = 1.0f;
    m_vMin = D3DXVECTOR2(0.0f, 0.0f);
    m_vMax = D3DXVECTOR2(0.0f, 0.0f);
    m_fCellWidth = 0.0f;
    m_fCellHeight = 0.0f;
    m_fCellDiagonal = 0.0f;
}

// Storing writes corners, point counts and raw records in the order Load reads them. Cell size and
// diagonal are not written because Load derives them from corners and counts.
bool CStrictureNet::Serialize(C2Archive& archive, SQuadNetLoadError& error, int32_t index)
{
    using namespace QuadNetIO;
    if (!archive.IsStoring())
        return Load(archive, error, index);
    Write(archive, m_vMin.x);
    Write(archive, m_vMin.y);
    Write(archive, m_vMax.x);
    Write(archive, m_vMax.y);
    Write(archive, m_nWidth);
    Write(archive, m_nHeight);
    if (m_pPoints != nullptr && m_nCount > 0)
        WriteBytes(archive, m_pPoints.get(), sizeof(S2StrictureNetPoint) * static_cast<uint64_t>(m_nCount));
    return true;
}

// The header is checked in local values, and the members are set only once all checks pass. A
// refusal puts its reason and the archive offset into the error.
bool CStrictureNet::Load(C2Archive& archive, SQuadNetLoadError& error, int32_t index)
{
    using namespace QuadNetIO;
    Release();
    auto fail = [&](const char* what)
    {
        error.Set("navigation net: stricture net %d: %s (archive offset %u)", index, what,
                  static_cast<unsigned>(archive.GetPosition()));
        Release();
        return false;
    };
    if (archive.GetRemaining() < 24)
        return fail("truncated header");
    D3DXVECTOR2 min, max;
    int32_t width = 0;
    int32_t height = 0;
    Read(archive, min.x);
    Read(archive, min.y);
    Read(archive, max.x);
    Read(archive, max.y);
    Read(archive, width);
    Read(archive, height);
    if (!std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) || !std::isfinite(max.y))
        return fail("corner is not a finite number");
    // The cell size is the extent divided by width - 1 and height - 1.
    if (width < 2 || height < 2)
        return fail("grid is smaller than 2 x 2");
    if (!(max.x > min.x) || !(max.y > min.y))
        return fail("rectangle has no extent");
    // Two positive 32-bit sizes cannot overflow the 64-bit product. The byte test comes before the
    // allocation, so a stored size larger than the archive reserves no memory.
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > static_cast<uint64_t>(INT32_MAX) || count * sizeof(S2StrictureNetPoint) > archive.GetRemaining())
        return fail("grid size exceeds the bytes that remain");

    m_vMin = min;
    m_vMax = max;
    m_nWidth = width;
    m_nHeight = height;
    m_fInvWidth = 1.0f / static_cast<float>(width);
    m_nCount = static_cast<int32_t>(count);
    m_fCellWidth = (max.x - min.x) / static_cast<float>(width - 1);
    m_fCellHeight = (max.y - min.y) / static_cast<float>(height - 1);
    m_fCellDiagonal = std::sqrt(m_fCellWidth * m_fCellWidth + m_fCellHeight * m_fCellHeight);
    m_pPoints = std::make_unique<S2StrictureNetPoint[]>(count);
    for (uint64_t i = 0; i < count; ++i)
        m_pPoints[i] = S2StrictureNetPoint{255, {0, 0, 0}, -1, 0, {0, 0, 0}};
    ReadBytes(archive, m_pPoints.get(), sizeof(S2StrictureNetPoint) * count);
    return true;
}

// Each record starts without flags and is numbered by its place in the array. Cell sizes that are
// zero, negative or not a number leave the net empty.
void CStrictureNet::Build(float cellWidth, float cellHeight, const D3DXVECTOR2& a, const D3DXVECTOR2& b,
                          uint8_t netIndex)
{
    Release();
    if (!(cellWidth > 0.0f) || !(cellHeight > 0.0f))
        return;
    // Rounds the extent to whole cells; each direction has one more point than cells. An extent of
    // 10 with cells of 3 gives 3.33 + 0.5, cut to 3, so 4 points.
    const int32_t columns = TruncToInt((b.x - a.x) / cellWidth + 0.5f);
    const int32_t rows = TruncToInt((b.y - a.y) / cellHeight + 0.5f);
    // INT32_MAX marks a quotient too large for an integer, and adding 1 to it would overflow.
    // Not-a-number becomes INT32_MIN and fails as negative.
    if (columns < 0 || rows < 0 || columns == INT32_MAX || rows == INT32_MAX)
        return;
    const int64_t count = static_cast<int64_t>(columns + 1) * static_cast<int64_t>(rows + 1);
    if (count > kMaxBuiltPoints)
        return;
    m_fCellWidth = cellWidth;
    m_fCellHeight = cellHeight;
    m_fCellDiagonal = std::sqrt(cellWidth * cellWidth + cellHeight * cellHeight);
    m_nWidth = columns + 1;
    m_nHeight = rows + 1;
    m_nCount = static_cast<int32_t>(count);
    m_fInvWidth = 1.0f / static_cast<float>(m_nWidth);
    m_pPoints = std::make_unique<S2StrictureNetPoint[]>(static_cast<size_t>(count));
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pPoints[i] = S2StrictureNetPoint{netIndex, {0, 0, 0}, i, 0, {0, 0, 0}};
    // An extent between -1.5 and 0 cells still truncates to 0 columns or rows, so b can lie below
    // a. Contains needs the corners sorted.
    m_vMin = D3DXVECTOR2(std::min(a.x, b.x), std::min(a.y, b.y));
    m_vMax = D3DXVECTOR2(std::max(a.x, b.x), std::max(a.y, b.y));
}

void CStrictureNet::SetNetIndex(uint8_t index)
{
    if (m_pPoints == nullptr || m_nCount <= 0 || m_pPoints[0].m_nNet == index)
        return;
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pPoints[i].m_nNet = index;
}

// Finds the grid point nearest to a position. Contains runs first, so the offsets are not negative
// and adding 0.5 before truncation rounds to nearest. With a minimum of 10 and cells of 2, x =
// 13.2 gives 1.6 + 0.5, cut to column 2, which stands at 14.
bool CStrictureNet::FindCoords(const D3DXVECTOR2& point, int32_t& column, int32_t& row) const
{
    if (m_pPoints == nullptr || !Contains(point))
        return false;
    column = TruncToInt((point.x - m_vMin.x) / m_fCellWidth + 0.5f);
    row = TruncToInt((point.y - m_vMin.y) / m_fCellHeight + 0.5f);
    return true;
}

int32_t CStrictureNet::FindIndex(const D3DXVECTOR2& point) const
{
    int32_t column = 0;
    int32_t row = 0;
    if (!FindCoords(point, column, row))
        return -1;
    return QuadNetMath::GridIndex(column, row, m_nWidth);
}

S2StrictureNetPoint* CStrictureNet::FindPoint(const D3DXVECTOR2& point) const
{
    return GetPoint(FindIndex(point));
}

bool CStrictureNet::GetPointPosition(int32_t index, D3DXVECTOR2& out) const
{
    const S2StrictureNetPoint* record = GetPoint(index);
    return record != nullptr && GetRecordPosition(record, out);
}

// Works from the record's own m_nPoint, whereas IndexOf uses its address; the two agree only while
// m_nPoint equals the place in the array. With a width of 5, point 7 stands in column 2, row 1.
bool CStrictureNet::GetRecordPosition(const S2StrictureNetPoint* record, D3DXVECTOR2& out) const
{
    if (record == nullptr || m_nWidth <= 0)
        return false;
    const int32_t own = record->m_nPoint;
    out.x = static_cast<float>(own % m_nWidth) * m_fCellWidth + m_vMin.x;
    out.y = static_cast<float>(TruncToInt(static_cast<float>(own) * m_fInvWidth)) * m_fCellHeight + m_vMin.y;
    return true;
}

bool CStrictureNet::GetIndexCoords(int32_t index, int32_t& column, int32_t& row) const
{
    // An empty net has a count of 0, so each index is refused before the division by the width.
    // With a width of 5, index 13 gives row 2 and column 3.
    if (index < 0 || index >= m_nCount)
        return false;
    row = index / m_nWidth;
    column = index - row * m_nWidth;
    return true;
}

int32_t CStrictureNet::StepIndex(int32_t column, int32_t row, int32_t direction) const
{
    return QuadNetMath::StepIndex(column, row, direction, m_nWidth, m_nHeight);
}

int32_t CStrictureNet::GetNeighbourIndex(int32_t index, int32_t direction) const
{
    int32_t column = 0;
    int32_t row = 0;
    if (!GetIndexCoords(index, column, row))
        return -1;
    return StepIndex(column, row, direction);
}

S2StrictureNetPoint* CStrictureNet::GetNeighbour(int32_t index, int32_t direction) const
{
    return GetPoint(GetNeighbourIndex(index, direction));
}

int32_t CStrictureNet::IndexOf(const S2StrictureNetPoint* record) const
{
    if (record == nullptr || m_pPoints == nullptr)
        return -1;
    // Addresses are compared as integers because C++ leaves the ordering of pointers into
    // different arrays unspecified.
    const auto base = reinterpret_cast<uintptr_t>(m_pPoints.get());
    const auto address = reinterpret_cast<uintptr_t>(record);
    if (address < base || address >= base + static_cast<uintptr_t>(m_nCount) * sizeof(S2StrictureNetPoint))
        return -1;
    return static_cast<int32_t>((address - base) / sizeof(S2StrictureNetPoint));
}

S2StrictureNetPoint* CStrictureNet::GetNeighbour(const S2StrictureNetPoint* record, int32_t direction) const
{
    return GetNeighbour(IndexOf(record), direction);
}

bool CStrictureNet::IsBorderPoint(int32_t index) const
{
    int32_t column = 0;
    int32_t row = 0;
    if (!GetIndexCoords(index, column, row))
        return false;
    return column == 0 || row == 0 || column == m_nWidth - 1 || row == m_nHeight - 1;
}

bool CStrictureNet::IsBorderPoint(const S2StrictureNetPoint* record) const
{
    return IsBorderPoint(IndexOf(record));
}

// Measures in grid steps, not world units, and answers -1 for an index outside the grid. Points 5
// columns and 2 rows apart give 5 - 2 + 2 x 1.414, about 5.83.
float CStrictureNet::PointDistance(int32_t a, int32_t b) const
{
    int32_t columnA, rowA, columnB, rowB;
    if (!GetIndexCoords(a, columnA, rowA) || !GetIndexCoords(b, columnB, rowB))
        return -1.0f;
    return QuadNetMath::OctileDistance(static_cast<float>(std::abs(columnA - columnB)),
                                       static_cast<float>(std::abs(rowA - rowB)));
}

bool CStrictureNet::ClipToRectangle(D3DXVECTOR2& from, D3DXVECTOR2& to) const
{
    if ((from.x < m_vMin.x && to.x < m_vMin.x) || (from.x > m_vMax.x && to.x > m_vMax.x) ||
        (from.y < m_vMin.y && to.y < m_vMin.y) || (from.y > m_vMax.y && to.y > m_vMax.y))
        return false;
    const bool fromInside = Contains(from);
    const bool toInside = Contains(to);
    if (fromInside && toInside)
        return true;
    const D3DXVECTOR2 ring[4] = {D3DXVECTOR2(m_vMin.x, m_vMin.y), D3DXVECTOR2(m_vMax.x, m_vMin.y),
                                 D3DXVECTOR2(m_vMax.x, m_vMax.y), D3DXVECTOR2(m_vMin.x, m_vMax.y)};
    // The crossing nearest to each outside end replaces it, so the clipped
    // segment is the part inside the rectangle.
    bool haveFrom = fromInside;
    bool haveTo = toInside;
    float bestFrom = 0.0f;
    float bestTo = 0.0f;
    D3DXVECTOR2 newFrom = from;
    D3DXVECTOR2 newTo = to;
    for (int32_t edge = 0; edge < 4; ++edge)
    {
        D3DXVECTOR2 crossing;
        if (!SegmentIntersection2D(&from, &to, &ring[edge], &ring[(edge + 1) & 3], &crossing))
            continue;
        // The crossing lies on the border; keep float rounding from pushing it out.
        crossing.x = std::clamp(crossing.x, m_vMin.x, m_vMax.x);
        crossing.y = std::clamp(crossing.y, m_vMin.y, m_vMax.y);
        // Squared distances suffice for comparing, and they are measured from the original ends,
        // which change only after the loop. In a rectangle from 0 to 10, a level line from x = -2
        // to 12 has dFrom 4 and 144, so it starts at 0.
        const float dFrom = (crossing.x - from.x) * (crossing.x - from.x) + (crossing.y - from.y) * (crossing.y - from.y);
        const float dTo = (crossing.x - to.x) * (crossing.x - to.x) + (crossing.y - to.y) * (crossing.y - to.y);
        if (!fromInside && (!haveFrom || dFrom < bestFrom))
        {
            haveFrom = true;
            bestFrom = dFrom;
            newFrom = crossing;
        }
        if (!toInside && (!haveTo || dTo < bestTo))
        {
            haveTo = true;
            bestTo = dTo;
            newTo = crossing;
        }
    }
    if (!haveFrom || !haveTo)
        return false;
    from = newFrom;
    to = newTo;
    return true;
}

// Answers whether a point along the line has a flag among the low eight bits of mask. Parts
// outside the net do not block, and the start point is exempt unless both ends fall on the same
// point.
bool CStrictureNet::IsLineBlocked(const D3DXVECTOR2& fromIn, const D3DXVECTOR2& toIn, uint32_t mask,
                                  A2Array<S2StrictureNetPoint*>* list, const void* keepA, const void* keepB) const
{
    D3DXVECTOR2 from = fromIn;
    D3DXVECTOR2 to = toIn;
    if (!ClipToRectangle(from, to))
        return false;
    S2StrictureNetPoint* start = FindPoint(from);
    S2StrictureNetPoint* end = FindPoint(to);
    if (start == nullptr || end == nullptr)
        return false;
    if (start == end)
        return PointBlocks(start, mask);
    const bool endBlocked = PointBlocks(end, mask);
    D3DXVECTOR2 startPosition, endPosition;
    GetRecordPosition(start, startPosition);
    GetRecordPosition(end, endPosition);

    // Stopping at the first blocked point is allowed only when no list is wanted. keepA and keepB
    // are merely tested for null: passing either keeps the walk going.
    const bool earlyEnd = keepA == nullptr && keepB == nullptr && list == nullptr;
    bool result = false;
    auto visit = [&](S2StrictureNetPoint* point)
    {
        const bool blocked = point == start ? false : (point == end ? endBlocked : PointBlocks(point, mask));
        if (blocked)
            result = true;
        // Both passes of a slanted line can reach the same point, so it is added only if the list
        // lacks it.
        if (list != nullptr && !list->Contains(point))
            list->Add(point);
        return earlyEnd && result;
    };
    // The loops below end on matching records or exact float equality; the budget bounds them
    // should neither occur.
    const int32_t budget = m_nCount + 2;

    // Points in one column get their x from the same expression, so exact comparison detects a
    // shared column, and likewise a shared row.
    if (startPosition.x == endPosition.x || startPosition.y == endPosition.y)
    {
        int32_t direction;
        // Codes 7 and 2 step to the next and previous row, 5 and 4 to the next and previous
        // column.
        if (startPosition.x == endPosition.x)
            direction = startPosition.y < endPosition.y ? 7 : 2;
        else
            direction = startPosition.x < endPosition.x ? 5 : 4;
        S2StrictureNetPoint* current = start;
        for (int32_t step = 0; step < budget; ++step)
        {
            if (visit(current))
                return true;
            if (current == end)
            {
                if (list != nullptr)
                    list->Add(end);
                return result;
            }
            current = GetNeighbour(current, direction);
            if (current == nullptr)
                return result;
        }
        return result;
    }

    if (list != nullptr)
        list->Add(end);
    // The ends lie in different columns and rows here, so to.x differs from from.x. The slope
    // comes from the clipped ends, not from the grid points they were rounded to.
    const float m = (to.y - from.y) / (to.x - from.x);
    const float c = from.y - m * from.x;

    const int32_t directionX = startPosition.x < endPosition.x ? 5 : 4;
    S2StrictureNetPoint* current = start;
    float currentX = startPosition.x;
    // First pass: one column per step, taking the grid point nearest the line at that x. A steep
    // line skips rows: from (0,0) to (2,6) with cells of 1 it visits (1,3) and (2,6).
    for (int32_t step = 0; step < budget && currentX != endPosition.x; ++step)
    {
        S2StrictureNetPoint* next = GetNeighbour(current, directionX);
        D3DXVECTOR2 nextPosition;
        if (next == nullptr || !GetRecordPosition(next, nextPosition))
            return result;
        const float xn = nextPosition.x;
        S2StrictureNetPoint* onLine = FindPoint(D3DXVECTOR2(xn, m * xn + c));
        if (onLine == nullptr)
            return result;
        if (visit(onLine))
            return true;
        current = onLine;
        currentX = xn;
    }

    // Second pass: one row per step, with the line solved for x, which fills the rows the first
    // pass skipped. The same example visits (0,1), (1,2), (1,3), (1,4), (2,5) and (2,6).
    const int32_t directionY = startPosition.y < endPosition.y ? 7 : 2;
    const float inverseM = 1.0f / m;
    current = start;
    float currentY = startPosition.y;
    for (int32_t step = 0; step < budget && currentY != endPosition.y; ++step)
    {
        S2StrictureNetPoint* next = GetNeighbour(current, directionY);
        D3DXVECTOR2 nextPosition;
        if (next == nullptr || !GetRecordPosition(next, nextPosition))
            return result;
        const float yn = nextPosition.y;
        S2StrictureNetPoint* onLine = FindPoint(D3DXVECTOR2(yn * inverseM - c * inverseM, yn));
        if (onLine == nullptr)
            return result;
        if (visit(onLine))
            return true;
        current = onLine;
        currentY = yn;
    }
    return result;
}
