// The net's fast lookups and line walks against a plain reference: a linear
// sub-net scan, two divisions per rounding, an integer division per position
// and a neighbour step through the links, written straight from the rules.
// Every answer must match bit for bit on many random points and lines over a
// net with overlapping sub-nets, links and a few records whose stored index
// does not match their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "navigation/quadnet/QuadNetMath.h"
#include "tests/navigation/QuadNetBuilder.h"

namespace
{
using QuadNetMath::TruncToInt;

// ---------------------------------------------------------------------------
// The reference

namespace Ref
{
const C2SubQuadNet* SubNet(const C2QuadNet& net, int32_t index)
{
    // 255 is the selector for a search by position, so it is kept from being used as an index
    // here.
    return index >= 0 && index < 255 ? net.GetSubNet(index) : nullptr;
}

int32_t FindSubNetIndex(const C2QuadNet& net, float x, float y)
{
    // The lowest index wins where sub-nets overlap, so the scan must run upwards and stop at the
    // first hit. All four edges belong to the rectangle. A NaN fails the comparisons and ends in
    // -1.
    for (int32_t i = 0; i < net.GetSubNetCount(); ++i)
    {
        const C2SubQuadNet* s = net.GetSubNet(i);
        if (s->m_vMin.x <= x && x <= s->m_vMax.x && s->m_vMin.y <= y && y <= s->m_vMax.y)
            return i;
    }
    return -1;
}

const C2SubQuadNet* Select(const C2QuadNet& net, int32_t selector, float x, float y)
{
    if (selector == 255)
        return SubNet(net, FindSubNetIndex(net, x, y));
    return net.GetSubNet(selector);
}

// Rounding to a quad; index is column + row x W in every case.
bool FindQuadIndex(const C2SubQuadNet& s, float x, float y, int32_t& index)
{
    // Adding a half before cutting picks the nearest grid point: with cells of 1, an offset of 2.6
    // becomes 3.1 and then column 3.
    const int32_t column = TruncToInt((x - s.m_vMin.x) / s.m_fCellWidth + 0.5f);
    const int32_t row = TruncToInt((y - s.m_vMin.y) / s.m_fCellHeight + 0.5f);
    index = QuadNetMath::GridIndex(column, row, s.m_nWidth);
    // The index is written even when the answer is false and may then lie outside the grid, so
    // callers must look at the answer first.
    return s.m_pQuads != nullptr && s.m_nCount > 0 && column >= 0 && column < s.m_nWidth && row >= 0 &&
           row < s.m_nHeight;
}

S2QuadNetPoint* FindQuadAt(const C2QuadNet& net, int32_t selector, float x, float y)
{
    const C2SubQuadNet* s = Select(net, selector, x, y);
    int32_t index = 0;
    if (s == nullptr || !FindQuadIndex(*s, x, y, index))
        return nullptr;
    // The record is picked by its place in the grid. Its own stored index may say something else,
    // and Position and Neighbour go by that one.
    return &s->m_pQuads[index];
}

float SampleHeight(const C2SubQuadNet& s, float x, float y, bool* clamped)
{
    const float* grid = s.m_pHeights.get();
    if (s.m_nCount <= 0 || grid == nullptr)
    {
        // A sub-net without heights counts as clamped, unlike a missing sub-net, for which
        // GetHeightAt leaves the flag as it was.
        if (clamped != nullptr)
            *clamped = true;
        return 0.0f;
    }
    bool flag = false;
    const int32_t w = s.m_nWidth;
    const int32_t h = s.m_nHeight;
    // The scale comes from the extent and the point count, not from the stored cell width as in
    // FindQuadIndex. The two can differ in the last bits, so they must not be swapped.
    const float fx = (x - s.m_vMin.x) / (s.m_vMax.x - s.m_vMin.x) * static_cast<float>(w - 1);
    const float fy = (y - s.m_vMin.y) / (s.m_vMax.y - s.m_vMin.y) * static_cast<float>(h - 1);
    int32_t ix = TruncToInt(fx);
    int32_t iy = TruncToInt(fy);
    float tx = fx - static_cast<float>(ix);
    float ty = fy - static_cast<float>(iy);
    // On or past the last column the sample uses the last cell with full weight on its far side.
    // With 3 columns and x on the right edge, fx is 2, so ix becomes 1 and tx 1. The flag is
    // therefore set on the edge itself too.
    if (ix >= w - 1)
        ix = w - 2, tx = 1.0f, flag = true;
    if (iy >= h - 1)
        iy = h - 2, ty = 1.0f, flag = true;
    if (ix < 0)
        ix = 0, tx = 0.0f, flag = true;
    if (iy < 0)
        iy = 0, ty = 0.0f, flag = true;
    if (clamped != nullptr)
        *clamped = flag;
    const float a = grid[ix + iy * w];
    const float b = grid[ix + 1 + iy * w];
    const float c = grid[ix + (iy + 1) * w];
    const float d = grid[ix + 1 + (iy + 1) * w];
    // Blends along x on both rows, then between the rows. Corners 1, 3, 5 and 7 with tx 0.5 and ty
    // 0.25 give 2 and 6, then 3. The results are compared by their bits, so even an algebraically
    // equal form could fail.
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float GetHeightAt(const C2QuadNet& net, int32_t selector, float x, float y, bool* clamped)
{
    const C2SubQuadNet* s = Select(net, selector, x, y);
    // Without a sub-net the height is 0 and the clamped flag is not touched. The lookup test
    // presets the flag both ways to check that.
    return s != nullptr ? SampleHeight(*s, x, y, clamped) : 0.0f;
}

// Quad position from a record's own stored index.
bool Position(const C2QuadNet& net, const S2QuadNetPoint* record, D3DXVECTOR2& out)
{
    const C2SubQuadNet* s = record != nullptr ? SubNet(net, record->m_nSubNet) : nullptr;
    if (s == nullptr)
        return false;
    const int32_t i = record->m_nPoint;
    const float inverse = 1.0f / static_cast<float>(s->m_nWidth);
    // The column is an integer remainder, but the row goes through a multiplication by the float
    // inverse, whose rounding can differ from a true division. Index 7 in a grid 4 wide gives
    // column 3 and, from 1.75, row 1. The index is not checked, so a forged one gives a position
    // off the grid.
    out.x = static_cast<float>(i % s->m_nWidth) * s->m_fCellWidth + s->m_vMin.x;
    out.y = static_cast<float>(TruncToInt(static_cast<float>(i) * inverse)) * s->m_fCellHeight + s->m_vMin.y;
    return true;
}

S2QuadNetPoint* Neighbour(const C2QuadNet& net, const S2QuadNetPoint* record, int32_t direction)
{
    if (record == nullptr)
        return nullptr;
    const SQuadNetPointIndex self(record->m_nSubNet, record->m_nPoint);
    const C2SubQuadNet* own = SubNet(net, self.m_nSubNet);
    if (own == nullptr)
        return nullptr;
    // The point itself is tried first and then its links in stored order, so a link matters only
    // where the step leaves the own grid.
    std::vector<SQuadNetPointIndex> candidates{self};
    for (const SQuadNetPointIndex& link : own->GetPointLinks(self.m_nPoint))
        candidates.push_back(link);
    for (const SQuadNetPointIndex& candidate : candidates)
    {
        const C2SubQuadNet* s = SubNet(net, candidate.m_nSubNet);
        // Links to unknown sub-nets or points are passed over and do not end the search, since a
        // later link may still work.
        if (s == nullptr || s->m_pQuads == nullptr || candidate.m_nPoint < 0 || candidate.m_nPoint >= s->m_nCount)
            continue;
        const int32_t column = candidate.m_nPoint % s->m_nWidth;
        const int32_t row = candidate.m_nPoint / s->m_nWidth;
        int32_t dc = 0, dr = 0;
        if (direction >= 1 && direction <= 8)
        {
            dc = QuadNetMath::kDirectionColumn[direction];
            dr = QuadNetMath::kDirectionRow[direction];
        }
        // A step off this grid moves on to the next candidate. In a grid 3 wide, going right from
        // point 2 leaves it, and a link to point 0 of another sub-net then gives that sub-net's
        // point 1, one step beyond the linked point.
        if (column + dc < 0 || column + dc >= s->m_nWidth || row + dr < 0 || row + dr >= s->m_nHeight)
            continue;
        return &s->m_pQuads[(column + dc) + (row + dr) * s->m_nWidth];
    }
    return nullptr;
}

bool Blocks(const S2QuadNetPoint* q, uint32_t mask)
{
    // Only the low eight bits of the mask take part, and a missing quad does not block.
    return q != nullptr && (q->m_nObstacleFlags & (mask & 0xFFu)) != 0;
}

bool IsLineBlocked(const C2QuadNet& net, const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint32_t mask,
                   std::vector<S2QuadNetPoint*>* list, bool keep, uint8_t* mark)
{
    // The mark is cleared before the first return, so it is defined even when an end lies off the
    // net.
    if (mark != nullptr)
        *mark = 0;
    S2QuadNetPoint* start = FindQuadAt(net, 255, from.x, from.y);
    S2QuadNetPoint* end = FindQuadAt(net, 255, to.x, to.y);
    if (start == nullptr || end == nullptr)
        return false;
    const bool endBlocked = Blocks(end, mask);
    // A line within one quad is judged by that quad's own flags. On a longer line the start never
    // blocks, as visit skips it. The list stays empty here.
    if (start == end)
        return Blocks(start, mask);
    D3DXVECTOR2 startPosition, endPosition;
    if (!Position(net, start, startPosition) || !Position(net, end, endPosition))
        return false;
    // The walk may stop at the first blocking quad only if nobody asked for the list, the mark or
    // a full walk, because those need the remaining quads as well.
    const bool earlyEnd = !keep && list == nullptr && mark == nullptr;
    bool result = false;
    auto visit = [&](S2QuadNetPoint* q)
    {
        if (q == start ? false : (q == end ? endBlocked : Blocks(q, mask)))
            result = true;
        if (list != nullptr && std::find(list->begin(), list->end(), q) == list->end())
            list->push_back(q);
        // The 0x10 bit is recorded whatever the mask says.
        if (mark != nullptr && (q->m_nObstacleFlags & 0x10) != 0)
            *mark = 1;
        return earlyEnd && result;
    };
    auto addEnd = [&]()
    {
        // The end is added without the duplicate check that visit makes. A walk along a row or
        // column has visited it by then and so lists it twice, and the order and repeats are part
        // of the compared answer.
        if (list != nullptr)
            list->push_back(end);
        if (mark != nullptr && (end->m_nObstacleFlags & 0x10) != 0)
            *mark = 1;
    };
    int64_t total = 0;
    for (int32_t i = 0; i < net.GetSubNetCount(); ++i)
        total += net.GetSubNet(i)->m_nCount;
    // Links can lead in a circle, so the steps are limited to the number of all points plus two.
    const int64_t budget = total + 2;

    // The quads' positions decide this, not the given ends, so a slightly slanted line between two
    // quads of one row is walked as a straight one.
    if (startPosition.x == endPosition.x || startPosition.y == endPosition.y)
    {
        // Directions 5 and 4 go up and down in x, 7 and 2 up and down in y. The slanted walks
        // below use the same four.
        const int32_t direction = startPosition.x == endPosition.x ? (startPosition.y < endPosition.y ? 7 : 2)
                                                                   : (startPosition.x < endPosition.x ? 5 : 4);
        S2QuadNetPoint* current = start;
        for (int64_t step = 0; step < budget; ++step)
        {
            if (visit(current))
                return true;
            if (current == end)
            {
                addEnd();
                return result;
            }
            current = Neighbour(net, current, direction);
            if (current == nullptr)
                return result;
        }
        return result;
    }
    // On a slanted line the end goes in first, ahead of the quads passed on the way.
    addEnd();
    // Slope and offset come from the given ends, while the steps run between quad positions. From
    // (0, 0) to (4, 2) m is 0.5 and c is 0, so the column at x = 2 is looked up at y = 1.
    const float m = (to.y - from.y) / (to.x - from.x);
    const float c = from.y - m * from.x;
    S2QuadNetPoint* current = start;
    float currentX = startPosition.x;
    // The first pass takes one quad per column. The exact comparison may never come true when the
    // walk moves into a sub-net with another spacing, and then the net's edge or the step limit
    // ends it.
    for (int64_t step = 0; step < budget && currentX != endPosition.x; ++step)
    {
        S2QuadNetPoint* next = Neighbour(net, current, startPosition.x < endPosition.x ? 5 : 4);
        if (next == nullptr)
            return result;
        D3DXVECTOR2 p;
        // A record with an unknown sub-net number makes the whole answer false, even if a blocking
        // quad was found earlier.
        if (!Position(net, next, p))
            return false;
        S2QuadNetPoint* onLine = FindQuadAt(net, 255, p.x, m * p.x + c);
        if (onLine == nullptr)
            return result;
        if (visit(onLine))
            return true;
        // The next step starts from the quad on the line and not from the neighbour, so the walk
        // follows the slope.
        current = onLine;
        currentX = p.x;
    }
    const float inverseM = 1.0f / m;
    // The second pass starts again from the first quad and goes row by row. On steep lines it
    // finds quads that one lookup per column jumps over, and visit keeps those met twice out of
    // the list.
    current = start;
    float currentY = startPosition.y;
    for (int64_t step = 0; step < budget && currentY != endPosition.y; ++step)
    {
        S2QuadNetPoint* next = Neighbour(net, current, startPosition.y < endPosition.y ? 7 : 2);
        if (next == nullptr)
            return result;
        D3DXVECTOR2 p;
        if (!Position(net, next, p))
            return false;
        // The two separate products are part of the rule. (p.y - c) * inverseM could round
        // differently and pick another quad.
        S2QuadNetPoint* onLine = FindQuadAt(net, 255, p.y * inverseM - c * inverseM, p.y);
        if (onLine == nullptr)
            return result;
        if (visit(onLine))
            return true;
        current = onLine;
        currentY = p.y;
    }
    return result;
}
} // namespace Ref

// ---------------------------------------------------------------------------
// The net and the inputs

class CRandom
{
public:
    // The seed must not be 0, since shifting and xoring a zero state gives zero for ever.
    explicit CRandom(uint32_t seed) : m_State(seed) {}
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
    // below 1.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t m_State;
};

// Sub-nets that overlap, nest, repeat and touch, with cell sizes that are not
// powers of two, random heights and obstacle bits, links between neighbours
// (and to nowhere), and a few records whose stored index is not their place.
std::unique_ptr<C2QuadNet> MakeNet(uint32_t seed)
{
    CRandom random(seed);
    CQuadNetBuilder builder;
    struct SRect
    {
        float x, y, w, h;
        int32_t columns, rows;
    };
    // Entries 1 and 5 are the same rectangle and entry 2 lies inside entry 0, so the rule that the
    // lowest index wins is put to use. In the last entry a cell is about 0.004 wide, while floats
    // near 70000 are about 0.008 apart.
    const SRect rects[] = {
        {0.0f, 0.0f, 63.0f, 47.0f, 64, 48},      {50.0f, 10.0f, 40.3f, 30.1f, 32, 25},
        {20.0f, 20.0f, 10.0f, 10.0f, 11, 11},    {90.3f, 0.0f, 30.0f, 47.0f, 21, 35},
        {0.0f, 47.0f, 63.0f, 20.0f, 46, 15},     {50.0f, 10.0f, 40.3f, 30.1f, 32, 25},
        {-30.5f, -20.25f, 29.5f, 66.0f, 30, 67}, {63.0f, 40.1f, 57.3f, 27.0f, 58, 28},
        {10.1f, 5.3f, 2.2f, 1.7f, 3, 2},         {-30.5f, 45.75f, 150.0f, 30.0f, 76, 16},
        // Far out with cells below the float spacing there: grid positions do
        // not round back to their column or row.
        {70000.0f, 69990.0f, 0.116f, 0.087f, 30, 30},
    };
    for (const SRect& r : rects)
    {
        auto& s = builder.AddSubNet({r.x, r.y}, {r.x + r.w, r.y + r.h}, r.columns, r.rows);
        for (float& h : s.heights)
            h = random.Range(-20.0f, 20.0f);
        for (S2QuadNetPoint& q : s.quads)
        {
            // One draw serves three flags through separate bit groups: bit 1 is set in about one
            // record of 32, and bits 2 and 0x10 in about one of 8 each.
            const uint32_t bits = random.Next();
            q.m_nObstacleFlags = static_cast<uint8_t>(((bits & 31) == 0 ? 1 : 0) | ((bits & 0x700) == 0 ? 2 : 0) |
                                                      ((bits & 0x7000) == 0 ? 0x10 : 0));
        }
    }
    // Links from border points to the nearest point of other sub-nets, an
    // unknown sub-net first now and then.
    for (size_t a = 0; a < builder.subNets.size(); ++a)
    {
        auto& s = builder.subNets[a];
        for (int32_t row = 0; row < s.height; ++row)
            for (int32_t column = 0; column < s.width; ++column)
            {
                // Inner points get no links, as a step from them stays within their own grid.
                if (column != 0 && row != 0 && column != s.width - 1 && row != s.height - 1)
                    continue;
                const float x = s.min.x + static_cast<float>(column) * s.cellWidth;
                const float y = s.min.y + static_cast<float>(row) * s.cellHeight;
                std::vector<SQuadNetPointIndex> links;
                // Sub-net 200 does not exist. Put first in the list, it makes the neighbour step
                // pass over a bad link and go on to the good ones.
                if (random.Below(7) == 0)
                    links.emplace_back(200, 3);
                for (size_t b = 0; b < builder.subNets.size(); ++b)
                {
                    const auto& t = builder.subNets[b];
                    if (b == a || x < t.min.x - 2.0f || x > t.max.x + 2.0f || y < t.min.y - 2.0f || y > t.max.y + 2.0f)
                        continue;
                    // The nearest column, held inside the grid for points up to 2 units outside
                    // it. With a left edge at 50 and cells of 1.3, x = 52 gives 2.04 and so column
                    // 2.
                    const int32_t c =
                        std::clamp(static_cast<int32_t>((x - t.min.x) / t.cellWidth + 0.5f), 0, t.width - 1);
                    const int32_t r =
                        std::clamp(static_cast<int32_t>((y - t.min.y) / t.cellHeight + 0.5f), 0, t.height - 1);
                    links.emplace_back(static_cast<uint8_t>(b), c + r * t.width);
                }
                if (!links.empty())
                    s.links[column + row * s.width] = links;
            }
    }
    // Stored indices that differ from the record's place.
    for (int32_t k = 0; k < 40; ++k)
    {
        auto& s = builder.subNets[static_cast<size_t>(random.Below(static_cast<int32_t>(builder.subNets.size())))];
        S2QuadNetPoint& q = s.quads[static_cast<size_t>(random.Below(static_cast<int32_t>(s.quads.size())))];
        // The four cases are another index in the same sub-net, another existing sub-net, an
        // unknown sub-net, and a negative index.
        switch (random.Below(4))
        {
        case 0: q.m_nPoint = random.Below(static_cast<int32_t>(s.quads.size())); break;
        case 1: q.m_nSubNet = static_cast<uint8_t>(random.Below(static_cast<int32_t>(builder.subNets.size()))); break;
        case 2: q.m_nSubNet = 250; break;
        default: q.m_nPoint = -1 - random.Below(1000); break;
        }
    }
    builder.boundsMin = {-40.0f, -30.0f};
    builder.boundsMax = {130.0f, 80.0f};
    auto net = builder.Build();
    // These are EXPECT checks because a fatal assertion returns without a value and so can't be
    // used in a function that returns the net.
    EXPECT_EQ(net->GetLoadError(), nullptr);
    // Sub-net 10 is the far one. These checks make sure that the net holds both grids whose
    // positions round back and grids whose positions do not, so both kinds are compared.
    EXPECT_FALSE(net->GetSubNet(10)->ColumnPositionsRoundTrip());
    EXPECT_FALSE(net->GetSubNet(10)->RowPositionsRoundTrip());
    EXPECT_TRUE(net->GetSubNet(0)->ColumnPositionsRoundTrip());
    return net;
}

// Points of every kind: anywhere around the net, exactly on grid points, half
// cells, rectangle edges and the floats just beside them, and broken values.
std::vector<D3DXVECTOR2> MakePoints(const C2QuadNet& net, CRandom& random, size_t count)
{
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3.0e38f, -3.0e38f, 0.0f, -0.0f};
    std::vector<D3DXVECTOR2> points;
    points.reserve(count);
    while (points.size() < count)
    {
        const C2SubQuadNet* s = net.GetSubNet(random.Below(net.GetSubNetCount()));
        // The column runs from -2 to width + 1, so some points fall up to two cells outside on
        // either side.
        auto gridX = [&](float offset)
        { return static_cast<float>(random.Below(s->m_nWidth + 4) - 2) * s->m_fCellWidth + offset + s->m_vMin.x; };
        auto gridY = [&](float offset)
        { return static_cast<float>(random.Below(s->m_nHeight + 4) - 2) * s->m_fCellHeight + offset + s->m_vMin.y; };
        auto edge = [&](float low, float high)
        {
            const float v = random.Below(2) == 0 ? low : high;
            switch (random.Below(3))
            {
            case 0: return v;
            // One float to either side of an edge is the smallest step that can change whether the
            // edge test holds.
            case 1: return std::nextafter(v, -1e30f);
            default: return std::nextafter(v, 1e30f);
            }
        };
        D3DXVECTOR2 p;
        switch (random.Below(8))
        {
        case 0:
        // The compiler may evaluate the two Range calls in either order, so one seed can give
        // different points with different compilers. The comparison holds for any points.
        case 1: p = D3DXVECTOR2(random.Range(-45.0f, 135.0f), random.Range(-35.0f, 85.0f)); break;
        case 2: p = D3DXVECTOR2(gridX(0.0f), gridY(0.0f)); break;
        // Half a cell off is where rounding tips from one quad to the next, so a tiny difference
        // in arithmetic shows here first.
        case 3: p = D3DXVECTOR2(gridX(s->m_fCellWidth * 0.5f), gridY(s->m_fCellHeight * 0.5f)); break;
        case 4: p = D3DXVECTOR2(edge(s->m_vMin.x, s->m_vMax.x), random.Range(s->m_vMin.y, s->m_vMax.y)); break;
        case 5: p = D3DXVECTOR2(random.Range(s->m_vMin.x, s->m_vMax.x), edge(s->m_vMin.y, s->m_vMax.y)); break;
        case 6: p = D3DXVECTOR2(edge(s->m_vMin.x, s->m_vMax.x), edge(s->m_vMin.y, s->m_vMax.y)); break;
        default:
            p = D3DXVECTOR2(random.Range(-45.0f, 135.0f), random.Range(-35.0f, 85.0f));
            // About one point in 32 gets a broken value, in one coordinate only, so the other one
            // still takes part in the search.
            if (random.Below(4) == 0)
                (random.Below(2) == 0 ? p.x : p.y) = special[random.Below(7)];
            break;
        }
        points.push_back(p);
    }
    return points;
}

uint32_t Bits(float value)
{
    // Comparing bits tells 0 from -0 and lets a NaN equal the same NaN, neither of which the float
    // comparison does.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

TEST(QuadNetDifferential, LookupsAndHeightsMatchTheReference)
{
    auto net = MakeNet(1);
    CRandom random(99);
    const auto points = MakePoints(*net, random, 200000);
    // The net has sub-nets 0 to 10, so -1 and 254 name none, and 10 is the one whose positions do
    // not round back.
    const int32_t selectors[] = {255, 0, 3, 6, 9, 10, -1, 254};
    size_t mismatches = 0;
    for (const D3DXVECTOR2& p : points)
    {
        const int32_t subNet = Ref::FindSubNetIndex(*net, p.x, p.y);
        if (net->FindSubNetIndexAt(p.x, p.y) != subNet || net->FindSubNetAt(p.x, p.y) != Ref::SubNet(*net, subNet))
            ++mismatches;
        for (int32_t selector : selectors)
        {
            // Both starting values are needed: with just one, a flag wrongly set to that value
            // would look the same as a flag left alone.
            for (bool preset : {false, true})
            {
                bool clamped = preset;
                bool expectedClamped = preset;
                const float height = net->GetHeightAt(selector, p.x, p.y, &clamped);
                const float expected = Ref::GetHeightAt(*net, selector, p.x, p.y, &expectedClamped);
                if (Bits(height) != Bits(expected) || clamped != expectedClamped)
                {
                    ADD_FAILURE() << "height at " << p.x << "," << p.y << " selector " << selector;
                    ++mismatches;
                }
            }
            if (net->FindQuadAt(selector, p.x, p.y) != Ref::FindQuadAt(*net, selector, p.x, p.y))
            {
                ADD_FAILURE() << "quad at " << p.x << "," << p.y << " selector " << selector;
                ++mismatches;
            }
        }
        const S2QuadNetPoint* quad = Ref::FindQuadAt(*net, 255, p.x, p.y);
        const SQuadNetPointIndex index = net->GetPointIndexAt(p.x, p.y);
        // The expected index is the record's place, worked out from its address, so a record with
        // a forged index must still be reported where it lies.
        const SQuadNetPointIndex expectedIndex =
            quad != nullptr ? SQuadNetPointIndex(static_cast<uint8_t>(subNet),
                                                 static_cast<int32_t>(quad - net->GetSubNet(subNet)->m_pQuads.get()))
                            : SQuadNetPointIndex();
        if (index != expectedIndex)
            ++mismatches;
        // The expected height comes from the net's own GetPointHeight, so this checks which quad
        // is used and not the height itself.
        if (Bits(net->GetHeightAtPoint(255, p)) != Bits(quad != nullptr ? net->GetPointHeight(quad) : 0.0f))
            ++mismatches;
        // Stops after about twenty mismatches, as one wrong rule could otherwise print a failure
        // for each of the 200000 points.
        if (mismatches > 20)
            break;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(QuadNetDifferential, LineWalksMatchTheReference)
{
    auto net = MakeNet(2);
    CRandom random(7);
    const auto ends = MakePoints(*net, random, 40000);
    size_t mismatches = 0;
    size_t walked = 0;
    for (size_t k = 0; k + 1 < ends.size(); k += 2)
    {
        D3DXVECTOR2 from = ends[k];
        D3DXVECTOR2 to = ends[k + 1];
        // Short lines and lines along a row or a column are the common case.
        switch (random.Below(4))
        {
        case 0: to = D3DXVECTOR2(from.x + random.Range(-12.0f, 12.0f), from.y + random.Range(-12.0f, 12.0f)); break;
        case 1: to.y = from.y; break;
        case 2: to.x = from.x; break;
        default: break;
        }
        // The masks are 1, 2, 4, 8 and 16. The net never sets 4 or 8, so those walks must come out
        // unblocked.
        const uint32_t mask = 1u << random.Below(5);
        A2Array<S2QuadNetPoint*> list;
        std::vector<S2QuadNetPoint*> expectedList;
        // Starting at 9 shows that the mark is written even when the line is answered at once.
        uint8_t mark = 9, expectedMark = 9;
        const bool blocked = net->IsLineBlocked(from, to, mask, &list, nullptr, nullptr, &mark);
        const bool expected = Ref::IsLineBlocked(*net, from, to, mask, &expectedList, false, &expectedMark);
        const std::vector<S2QuadNetPoint*> got(list.begin(), list.end());
        // This walk can answer differently from the full one: it stops with true at the first
        // blocking quad, where the full walk may go on to a record of an unknown sub-net and end
        // with false. It is therefore compared with a reference run on the same terms.
        const bool early = net->IsLineBlocked(from, to, mask);
        const bool kept = net->IsLineBlocked(from, to, mask, nullptr, &mark, nullptr, nullptr);
        if (blocked != expected || got != expectedList || mark != expectedMark ||
            early != Ref::IsLineBlocked(*net, from, to, mask, nullptr, false, nullptr) || kept != expected)
        {
            ADD_FAILURE() << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y << " mask " << mask;
            if (++mismatches > 20)
                break;
        }
        walked += expectedList.size();
    }
    EXPECT_EQ(mismatches, 0u);
    // There are 20000 lines, so this asks for more than ten listed quads per line on average.
    EXPECT_GT(walked, 200000u); // the lines really cross the net
}

TEST(QuadNetDifferential, SubNetSearchOnExtremeLayouts)
{
    // Layouts that push the search index to its limits: a rectangle spanning
    // almost the whole float range, the most sub-nets a net holds all on one
    // spot, a long thin strip of tiny sub-nets, and touching edges.
    struct Case
    {
        const char* what;
        std::vector<D3DXVECTOR4> rects; // min x, min y, max x, max y
    };
    std::vector<Case> cases;
    cases.push_back(
        {"huge", {{-3.0e38f, -1.0f, 3.0e38f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {-1e30f, -1e30f, 1e30f, 1e30f}}});
    Case same{"255 on one spot", {}};
    // The smaller squares lie inside the larger ones, so each point that hits anything must give
    // index 0, however many of the 255 contain it.
    for (int32_t i = 0; i < 255; ++i)
        same.rects.push_back(i % 2 == 0 ? D3DXVECTOR4(0.0f, 0.0f, 10.0f, 10.0f) : D3DXVECTOR4(0.5f, 0.5f, 9.5f, 9.5f));
    cases.push_back(same);
    Case strip{"strip", {}};
    for (int32_t i = 0; i < 200; ++i)
    {
        const float x = static_cast<float>(i) * 50.0f;
        // Squares of 0.01 stand 50 apart, so nearly all of the strip is gap, and a search that
        // rounds its ranges carelessly would miss them.
        strip.rects.push_back(D3DXVECTOR4(x, 0.0f, x + 0.01f, 0.01f));
    }
    cases.push_back(strip);
    Case touching{"touching", {}};
    for (int32_t i = 0; i < 12; ++i)
    {
        const float x = static_cast<float>(i % 4) * 0.3f;
        const float y = static_cast<float>(i / 4) * 0.7f;
        // Neighbours share an edge where the float sums agree, and a point on it belongs to the
        // lower index.
        touching.rects.push_back(D3DXVECTOR4(x, y, x + 0.3f, y + 0.7f));
    }
    cases.push_back(touching);

    CRandom random(5);
    for (const Case& c : cases)
    {
        CQuadNetBuilder builder;
        for (const D3DXVECTOR4& r : c.rects)
        {
            auto& s = builder.AddSubNet({r.x, r.y}, {r.z, r.w}, 2, 2);
            // For the huge rectangle 3e38 - (-3e38) overflows to infinity. The cap gives the
            // loader a finite cell width, and the search under test goes by the rectangles anyway.
            s.cellWidth = std::min(s.cellWidth, 1e38f); // the extent itself may not be a float
        }
        auto net = builder.Build();
        ASSERT_EQ(net->GetLoadError(), nullptr) << c.what;
        std::vector<D3DXVECTOR2> points;
        for (const D3DXVECTOR4& r : c.rects)
        {
            const float far = 3.4e38f;
            // Both edges, the floats just outside them and the middle make 25 points per
            // rectangle.
            const float xs[] = {r.x, r.z, std::nextafter(r.x, -far), std::nextafter(r.z, far), (r.x + r.z) * 0.5f};
            const float ys[] = {r.y, r.w, std::nextafter(r.y, -far), std::nextafter(r.w, far), (r.y + r.w) * 0.5f};
            for (float x : xs)
                for (float y : ys)
                    points.emplace_back(x, y);
        }
        for (int32_t i = 0; i < 2000; ++i)
        {
            const D3DXVECTOR4& r = c.rects[static_cast<size_t>(random.Below(static_cast<int32_t>(c.rects.size())))];
            // The factor 1.5 carries part of the points past the rectangles. For the huge one the
            // range itself overflows, so its x values are not finite, and the two searches must
            // agree on those as well.
            points.emplace_back(random.Range(r.x, r.z) * 1.5f, random.Range(r.y, r.w) * 1.5f);
        }
        for (const D3DXVECTOR2& p : points)
            ASSERT_EQ(net->FindSubNetIndexAt(p.x, p.y), Ref::FindSubNetIndex(*net, p.x, p.y))
                << c.what << ": " << p.x << "," << p.y;
    }
}
