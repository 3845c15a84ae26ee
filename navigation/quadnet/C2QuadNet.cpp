/*
 * Answers position, height, lighting and neighbour queries over a set of rectangular quad grids,
 * the sub-nets. A query first settles on a sub-net, either by a given index or by searching the
 * rectangles for a point, and then hands the work to that sub-net. The search relies on tables
 * that BuildSubNetIndex derives from m_SubNets; they hold raw sub-net pointers, so they must be
 * rebuilt whenever the sub-nets change, before the next search. Queries that find nothing answer
 * with null, -1, false, an empty index or 0, or leave their outputs alone.
 */
#include "navigation/quadnet/C2QuadNet.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>

#include "navigation/quadnet/CStrictureNet.h"

using QuadNetMath::TruncToInt;

namespace
{
// Callbacks instead of net pointers, so GetQuadPositionAnyThread asks for the current net at each
// call and keeps none. They are shared by all nets.
C2QuadNet::NetSource g_GameThreadNet = nullptr;
C2QuadNet::NetSource g_RenderThreadNet = nullptr;
} // namespace

C2QuadNet::C2QuadNet()
{
    NextRevision();
}

void C2QuadNet::NextRevision()
{
    // One counter serves all nets and is atomic, so two nets never draw the same number even when
    // they change on different threads. The first number given is 1.
    static std::atomic<uint64_t> s_LastRevision{0};
    m_nRevision = ++s_LastRevision;
}

C2QuadNet::~C2QuadNet()
{
    Clear();
    // Clear leaves the stricture nets in place, so they are deleted separately here.
    m_StrictureNets.DeleteAll();
}

void C2QuadNet::Clear()
{
    NextRevision();
    // The sub-nets go first and the index is rebuilt straight after: with no sub-nets left the
    // rebuild only empties its tables, which drops the pointers to the deleted objects and sets
    // the quad total to 0.
    m_SubNets.DeleteAll();
    BuildSubNetIndex();
    m_CoverageCells.Clear();
    m_fQuadWidth = 0.0f;
    m_fQuadHeight = 0.0f;
    m_fThirdSetting = 0.0f;
    m_nCoverageColumns = 0;
    m_nCoverageRows = 0;
}

void C2QuadNet::SetAnyThreadSources(NetSource gameThreadNet, NetSource renderThreadNet)
{
    g_GameThreadNet = gameThreadNet;
    g_RenderThreadNet = renderThreadNet;
}

void C2QuadNet::ReleaseQuadRecords()
{
    for (C2SubQuadNet* subNet : m_SubNets)
        subNet->ReleaseQuadRecords();
}

void C2QuadNet::ReleaseLightingData()
{
    for (C2SubQuadNet* subNet : m_SubNets)
        subNet->ReleaseLightingData();
}

// ---------------------------------------------------------------------------
// Sub-nets, quads and points

void C2QuadNet::BuildSubNetIndex()
{
    // Everything is reset before the early return below, so a net without sub-nets ends with an
    // index of 0 columns and 0 rows and no stale rectangles.
    m_SubNetRects.clear();
    m_IndexCells.clear();
    m_IndexLists.clear();
    m_nIndexColumns = 0;
    m_nIndexRows = 0;
    m_fIndexInverseX = 0.0f;
    m_fIndexInverseY = 0.0f;
    int64_t total = 0;
    for (const C2SubQuadNet* subNet : m_SubNets)
        total += subNet->m_nCount;
    // Added up in 64 bits so that the sum cannot wrap before it is limited to 2147483645.
    m_nTotalQuadCount = total > INT32_MAX - 2 ? INT32_MAX - 2 : static_cast<int32_t>(total);
    D3DXVECTOR2 min, max;
    if (!GetTotalBounds(min, max))
        return;
    double smallest = std::numeric_limits<double>::infinity();
    for (const C2SubQuadNet* subNet : m_SubNets)
    {
        // The rectangle starts out as alone and is compared only with those already stored. So of
        // two overlapping sub-nets the earlier one keeps the mark and the later one loses it;
        // sharing just an edge is enough.
        SSubNetRect rect{subNet->m_vMin.x, subNet->m_vMin.y, subNet->m_vMax.x, subNet->m_vMax.y,
                         const_cast<C2SubQuadNet*>(subNet), true, subNet->ColumnPositionsRoundTrip(),
                         subNet->RowPositionsRoundTrip()};
        // Closed rectangles overlap when they overlap on both axes.
        for (const SSubNetRect& before : m_SubNetRects)
            if (before.minX <= rect.maxX && rect.minX <= before.maxX && before.minY <= rect.maxY &&
                rect.minY <= before.maxY)
                rect.alone = false;
        // Stored in the order of m_SubNets, one rectangle for each sub-net, so a position in this
        // vector is also the sub-net's index. FindSubNetIndexAt and the passes below depend on
        // that.
        m_SubNetRects.push_back(rect);
        smallest = std::min({smallest, static_cast<double>(subNet->m_vMax.x) - subNet->m_vMin.x,
                             static_cast<double>(subNet->m_vMax.y) - subNet->m_vMin.y});
    }
    // Taken in double because the difference of two large floats can exceed the float range.
    const double extentX = static_cast<double>(max.x) - min.x;
    const double extentY = static_cast<double>(max.y) - min.y;
    // A cell is a sixteenth of the shortest sub-net side, unless that would need too many cells;
    // then the square root sets the side by area. For an extent of 1600 by 800 with a shortest
    // side of 400, the first term is 25, giving 64 by 32 cells if the second term is not larger.
    const double side = std::max(smallest / 16.0, std::sqrt(extentX * extentY / kMaxIndexCells));
    // The cell count of an axis; one cell when the extent gives no usable
    // scale (it may exceed the float range). That cell takes a scale of 1, not
    // 0: an infinite distance times 0 would be NaN, and a rectangle reaching
    // that far would fall out of every cell.
    auto axis = [side](double extent, float low, float high, int32_t& count)
    {
        const double cells = side > 0.0 ? std::ceil(extent / side) : 1.0;
        // The limit of 4096 is applied while the value is still a double, so a huge ratio cannot
        // overflow the cast.
        count = cells >= 1.0 ? static_cast<int32_t>(std::min(cells, 4096.0)) : 1;
        // The scale comes from the rounded cell count, not from side, so the cells divide the
        // extent evenly. A zero extent makes it infinite and ends in the single-cell case.
        const float inverse = static_cast<float>(count) / (high - low);
        if (std::isfinite(inverse) && inverse > 0.0f)
            return inverse;
        count = 1;
        return 1.0f;
    };
    m_vIndexOrigin = min;
    m_fIndexInverseX = axis(extentX, min.x, max.x, m_nIndexColumns);
    m_fIndexInverseY = axis(extentY, min.y, max.y, m_nIndexRows);
    const size_t cells = static_cast<size_t>(m_nIndexColumns) * static_cast<size_t>(m_nIndexRows);

    // Both lambdas read the scales and counts by reference, so those have to be set before the
    // first call. All bucketing in this method goes through them, which keeps the rounding the
    // same for corners and for neighbouring floats.
    auto bucketX = [&](float x) { return IndexBucket(x, min.x, m_fIndexInverseX, m_nIndexColumns); };
    auto bucketY = [&](float y) { return IndexBucket(y, min.y, m_fIndexInverseY, m_nIndexRows); };
    // The cells a rectangle reaches into: bucketing is monotonic, so every point
    // of the closed rectangle lands between the cells of its corners.
    struct SSpan
    {
        int32_t x0, x1, y0, y1;
    };
    auto span = [&](const SSubNetRect& r)
    { return SSpan{std::max(bucketX(r.minX), 0), bucketX(r.maxX), std::max(bucketY(r.minY), 0), bucketY(r.maxY)}; };
    // First pass: the first sub-net reaching into each cell, and whether the
    // cell lies wholly inside it. Along an axis a cell b lies inside [low, high]
    // when the float just below low falls in a cell before b and the float just
    // above high in a cell after b: by monotonicity every value of cell b then
    // lies within [low, high]. A point of such a cell is held by that sub-net,
    // and by no sub-net before it, as those would reach into the cell too.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    std::vector<uint32_t> first(cells, kNone);
    std::vector<uint8_t> whole(cells, 0);
    std::vector<uint32_t> listCount(cells, 0);
    const int32_t count = m_SubNets.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const SSubNetRect& r = m_SubNetRects[static_cast<size_t>(i)];
        const SSpan s = span(r);
        // For cells 8 wide starting at 0 and a rectangle from 8 to 24, the float below 8 is in
        // cell 0 and the float above 24 in cell 3, so cells 1 and 2 lie inside. The span still
        // reaches cell 3, because 24 itself falls there.
        const int32_t insideX0 = bucketX(std::nextafter(r.minX, -kInfinity)) + 1;
        const int32_t insideX1 = bucketX(std::nextafter(r.maxX, kInfinity)) - 1;
        const int32_t insideY0 = bucketY(std::nextafter(r.minY, -kInfinity)) + 1;
        const int32_t insideY1 = bucketY(std::nextafter(r.maxY, kInfinity)) - 1;
        for (int32_t by = s.y0; by <= s.y1; ++by)
            for (int32_t bx = s.x0; bx <= s.x1; ++bx)
            {
                const size_t cell = static_cast<size_t>(bx) + static_cast<size_t>(by) * m_nIndexColumns;
                // Counts every sub-net that reaches into the cell, not just the first, because the
                // second pass sizes the cell's list from it.
                ++listCount[cell];
                // Only the first sub-net may make a cell whole. A later one that covers the cell
                // completely is not enough, since points in it may still belong to the earlier
                // one.
                if (first[cell] != kNone)
                    continue;
                first[cell] = static_cast<uint32_t>(i);
                whole[cell] = bx >= insideX0 && bx <= insideX1 && by >= insideY0 && by <= insideY1 ? 1 : 0;
            }
    }
    // Second pass: the lists of the other cells. Cells that no sub-net reaches
    // share the empty list at offset 0.
    m_IndexCells.assign(cells, kIndexListBase);
    m_IndexLists.push_back(0);
    std::vector<uint32_t> fill(cells, 0);
    for (size_t cell = 0; cell < cells; ++cell)
    {
        if (first[cell] == kNone)
            continue;
        if (whole[cell] != 0)
        {
            // A whole cell stores the sub-net index directly, while other cells store
            // kIndexListBase plus a list offset. The value alone tells the two apart, so sub-net
            // indices must stay below kIndexListBase.
            m_IndexCells[cell] = first[cell];
            continue;
        }
        // A list is a length byte followed by that many sub-net indices. If sub-nets 3 and 7 reach
        // into the first listed cell, its list starts at offset 1, fill starts at 2, and the bytes
        // end up as 0, 2, 3, 7 with the shared empty list in front. Lengths and indices must fit
        // in a byte.
        m_IndexCells[cell] = kIndexListBase + static_cast<uint32_t>(m_IndexLists.size());
        fill[cell] = static_cast<uint32_t>(m_IndexLists.size()) + 1;
        m_IndexLists.push_back(static_cast<uint8_t>(listCount[cell]));
        m_IndexLists.resize(m_IndexLists.size() + listCount[cell]);
    }
    // Sub-nets are visited in ascending order, so each list is ascending too, and ScanIndexList
    // finds the lowest index first where rectangles overlap.
    for (int32_t i = 0; i < count; ++i)
    {
        const SSpan s = span(m_SubNetRects[static_cast<size_t>(i)]);
        for (int32_t by = s.y0; by <= s.y1; ++by)
            for (int32_t bx = s.x0; bx <= s.x1; ++bx)
            {
                const size_t cell = static_cast<size_t>(bx) + static_cast<size_t>(by) * m_nIndexColumns;
                // A fill of 0 marks cells without a list of their own. It cannot be a real write
                // position, as offset 0 holds the length of the empty list.
                if (fill[cell] != 0)
                    m_IndexLists[fill[cell]++] = static_cast<uint8_t>(i);
            }
    }
}

// Returns the first rectangle in list order that contains the point. Offset 0 has length 0, so
// cells that no sub-net reaches give null without a test.
const C2QuadNet::SSubNetRect* C2QuadNet::ScanIndexList(uint32_t offset, float x, float y) const
{
    const uint8_t* list = m_IndexLists.data() + offset;
    const SSubNetRect* rects = m_SubNetRects.data();
    for (uint32_t k = 1, n = list[0]; k <= n; ++k)
    {
        const SSubNetRect& r = rects[list[k]];
        if (r.Contains(x, y))
            return &r;
    }
    return nullptr;
}

int32_t C2QuadNet::FindSubNetIndexAt(float x, float y) const
{
    const SSubNetRect* entry = FindSubNetEntry(x, y);
    // The entry lies inside m_SubNetRects, so its distance from the start is the sub-net index.
    return entry != nullptr ? static_cast<int32_t>(entry - m_SubNetRects.data()) : -1;
}

C2SubQuadNet* C2QuadNet::FindSubNetAt(float x, float y) const
{
    const SSubNetRect* entry = FindSubNetEntry(x, y);
    return entry != nullptr ? entry->subNet : nullptr;
}

// With a fixed selector the position is not looked at, so the sub-net returned need not contain
// the point.
C2SubQuadNet* C2QuadNet::FindSubNet(int32_t selector, float x, float y) const
{
    if (selector == kAnySubNet)
        return FindSubNetAt(x, y);
    return GetSubNet(selector);
}

S2QuadNetPoint* C2QuadNet::FindQuadAt(int32_t selector, float x, float y) const
{
    const C2SubQuadNet* subNet = FindSubNet(selector, x, y);
    return subNet != nullptr ? subNet->FindQuadAt(x, y) : nullptr;
}

S2QuadNetPoint* C2QuadNet::FindQuadWithMargin(int32_t selector, const D3DXVECTOR2& point, float margin) const
{
    // Written as a negated chain so that a NaN coordinate fails the test and gives null. The
    // margin only widens this early test: with bounds from 0 to 100 and a margin of 5, x = 103
    // passes but is still searched as 103, not moved to 100.
    if (!(m_vBoundsMin.x - margin <= point.x && point.x <= m_vBoundsMax.x + margin &&
          m_vBoundsMin.y - margin <= point.y && point.y <= m_vBoundsMax.y + margin))
        return nullptr;
    return FindQuadAt(selector, point.x, point.y);
}

int32_t C2QuadNet::FindQuadIndexAt(int32_t selector, float x, float y) const
{
    const C2SubQuadNet* subNet = FindSubNet(selector, x, y);
    return subNet != nullptr ? subNet->FindQuadIndexAt(x, y) : -1;
}

// Fills in the sub-net of an index that has none, then finds its point. The sub-net found stays
// written in index even when the point search fails, so a caller that tries again with another
// position should reset it.
bool C2QuadNet::LocateSubNet(SQuadNetPointIndex& index, float x, float y) const
{
    if (index.m_nSubNet == SQuadNetPointIndex::kAnySubNet)
    {
        const int32_t found = FindSubNetIndexAt(x, y);
        if (found < 0)
            return false;
        index.m_nSubNet = static_cast<uint8_t>(found);
    }
    const C2SubQuadNet* subNet = GetSubNet(index.m_nSubNet);
    // Tested again after the search, because a found index equal to the marker value could not be
    // told from an unset one.
    if (subNet == nullptr || index.m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return false;
    return subNet->FindQuadIndex(x, y, index.m_nPoint);
}

SQuadNetPointIndex C2QuadNet::GetPointIndexAt(float x, float y) const
{
    const int32_t subNet = FindSubNetIndexAt(x, y);
    if (subNet < 0)
        return SQuadNetPointIndex();
    const int32_t point = m_SubNets[subNet]->FindQuadIndexAt(x, y);
    if (point < 0)
        return SQuadNetPointIndex();
    return SQuadNetPointIndex(static_cast<uint8_t>(subNet), point);
}

S2QuadNetPoint* C2QuadNet::GetQuad(const SQuadNetPointIndex& index) const
{
    // The marker in a point index is tested before GetSubNet in the lookups here, so it is not
    // taken for a real sub-net number.
    if (index.m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return nullptr;
    const C2SubQuadNet* subNet = GetSubNet(index.m_nSubNet);
    return subNet != nullptr ? subNet->GetQuad(index.m_nPoint) : nullptr;
}

S2QuadNetPoint* C2QuadNet::GetQuadAt(int32_t subNet, int32_t column, int32_t row) const
{
    // A column and row mean nothing without a definite sub-net, so kAnySubNet gives null here
    // instead of starting a search.
    const C2SubQuadNet* net = subNet == kAnySubNet ? nullptr : GetSubNet(subNet);
    return net != nullptr ? net->GetQuadAt(column, row) : nullptr;
}

bool C2QuadNet::GetQuadCoords(const S2QuadNetPoint* record, int32_t& column, int32_t& row) const
{
    if (record == nullptr || record->m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return false;
    const C2SubQuadNet* subNet = GetSubNet(record->m_nSubNet);
    if (subNet == nullptr)
        return false;
    return subNet->GetQuadCoords(record, column, row) >= 0;
}

bool C2QuadNet::GetIndexCoords(const SQuadNetPointIndex& index, int32_t& column, int32_t& row) const
{
    const C2SubQuadNet* subNet =
        index.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(index.m_nSubNet);
    if (subNet == nullptr)
        return false;
    // Works from the point number alone and needs no quad record; true tells only that the sub-net
    // exists.
    subNet->GetIndexCoords(index.m_nPoint, column, row);
    return true;
}

bool C2QuadNet::GetPointPosition(const SQuadNetPointIndex& index, D3DXVECTOR3& out) const
{
    const S2QuadNetPoint* record = GetQuad(index);
    if (record == nullptr)
        return false;
    // m_SubNets can be indexed directly, since GetQuad returned a record only after finding this
    // sub-net.
    m_SubNets[index.m_nSubNet]->GetQuadCenter(*record, out);
    return true;
}

// Leaves out as it was when the record leads to no sub-net, and gives no sign of it;
// GetRecordPosition reports that case.
void C2QuadNet::GetQuadCenter(const S2QuadNetPoint* record, D3DXVECTOR3& out) const
{
    if (record == nullptr || record->m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return;
    const C2SubQuadNet* subNet = GetSubNet(record->m_nSubNet);
    if (subNet != nullptr)
        subNet->GetQuadCenter(*record, out);
}

bool C2QuadNet::GetQuadPositionOf(const SQuadNetPointIndex& index, D3DXVECTOR2& out) const
{
    const S2QuadNetPoint* record = GetQuad(index);
    if (record == nullptr)
        return false;
    m_SubNets[index.m_nSubNet]->GetQuadPosition(*record, out);
    return true;
}

bool C2QuadNet::GetQuadWithData(const SQuadNetPointIndex& index, D3DXVECTOR2& position, float& value) const
{
    const S2QuadNetPoint* record = GetQuad(index);
    if (record == nullptr)
        return false;
    const C2SubQuadNet* subNet = m_SubNets[index.m_nSubNet];
    // Tested before anything is written, so a sub-net without layer heights leaves both outputs
    // alone.
    if (subNet->m_pLayerHeights == nullptr)
        return false;
    subNet->GetQuadPosition(*record, position);
    value = subNet->m_pLayerHeights[index.m_nPoint];
    return true;
}

bool C2QuadNet::GetGridPoint(int32_t subNet, int32_t column, int32_t row, D3DXVECTOR3& out) const
{
    const C2SubQuadNet* net = subNet == kAnySubNet ? nullptr : GetSubNet(subNet);
    if (net == nullptr || column < 0 || column >= net->m_nWidth || row < 0 || row >= net->m_nHeight)
        return false;
    // Points are numbered row by row: column 3 of row 2 in a sub-net 10 wide is point 23.
    const int32_t index = column + row * net->m_nWidth;
    if (net->m_pQuads != nullptr)
    {
        net->GetQuadCenter(net->m_pQuads[index], out);
        return true;
    }
    // Without quad records the position is spread evenly between the bounds, with the first column
    // on the minimum and the last on the maximum. For 5 columns from 0 to 8, column 3 lies at 3 /
    // 4 * 8 = 6.
    out.x = net->m_vMin.x + static_cast<float>(column) / static_cast<float>(net->m_nWidth - 1) *
                                (net->m_vMax.x - net->m_vMin.x);
    out.y = net->m_vMin.y + static_cast<float>(row) / static_cast<float>(net->m_nHeight - 1) *
                                (net->m_vMax.y - net->m_vMin.y);
    out.z = net->GetQuadHeight(index);
    return true;
}

bool C2QuadNet::SnapToGrid(int32_t selector, const D3DXVECTOR2& point, int32_t& column, int32_t& row) const
{
    const C2SubQuadNet* subNet = FindSubNet(selector, point.x, point.y);
    if (subNet == nullptr)
        return false;
    return subNet->FindQuadCoords(point.x, point.y, column, row);
}

D3DXVECTOR2 C2QuadNet::GetQuadPositionAnyThread(const S2QuadNetPoint* record)
{
    const C2QuadNet* net = g_GameThreadNet != nullptr ? g_GameThreadNet() : nullptr;
    // The render source is asked only when the game source is unset or has no net. A failure of
    // any kind gives FLT_MAX in both components, which callers have to test for.
    if (net == nullptr && g_RenderThreadNet != nullptr)
        net = g_RenderThreadNet();
    if (net == nullptr || record == nullptr || record->m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return D3DXVECTOR2(FLT_MAX, FLT_MAX);
    const C2SubQuadNet* subNet = net->GetSubNet(record->m_nSubNet);
    if (subNet == nullptr)
        return D3DXVECTOR2(FLT_MAX, FLT_MAX);
    D3DXVECTOR2 position;
    subNet->GetQuadPosition(*record, position);
    return position;
}

bool C2QuadNet::GetRecordPosition(const S2QuadNetPoint* record, D3DXVECTOR2& out) const
{
    if (record == nullptr || record->m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return false;
    const C2SubQuadNet* subNet = GetSubNet(record->m_nSubNet);
    if (subNet == nullptr)
        return false;
    subNet->GetQuadPosition(*record, out);
    return true;
}

bool C2QuadNet::GetTotalBounds(D3DXVECTOR2& min, D3DXVECTOR2& max) const
{
    // Leaves min and max untouched for a net without sub-nets; BuildSubNetIndex takes the false as
    // its signal to stop.
    if (m_SubNets.GetCount() == 0)
        return false;
    D3DXVECTOR2 low = m_SubNets[0]->m_vMin;
    D3DXVECTOR2 high = m_SubNets[0]->m_vMax;
    for (const C2SubQuadNet* subNet : m_SubNets)
    {
        low.x = std::min(low.x, subNet->m_vMin.x);
        low.y = std::min(low.y, subNet->m_vMin.y);
        high.x = std::max(high.x, subNet->m_vMax.x);
        high.y = std::max(high.y, subNet->m_vMax.y);
    }
    min = low;
    max = high;
    return true;
}

// ---------------------------------------------------------------------------
// Heights and lighting

float C2QuadNet::GetHeightAt(int32_t selector, float x, float y, bool* clamped) const
{
    // A result of 0 can be a real height or mean that no sub-net was found. In the second case
    // clamped is not written, so the caller should set it beforehand.
    const C2SubQuadNet* subNet = FindSubNet(selector, x, y);
    if (subNet == nullptr)
        return 0.0f;
    return subNet->SampleHeight(x, y, subNet->m_pHeights.get(), clamped);
}

float C2QuadNet::GetHeightAtNormalized(float u, float v) const
{
    // Maps 0 to 1 onto the bounds of the whole net: from -50 to 150, u = 0.25 gives x = 0. The
    // point may fall in a gap between sub-nets, and the height is then 0.
    const float x = m_vBoundsMin.x + u * (m_vBoundsMax.x - m_vBoundsMin.x);
    const float y = m_vBoundsMin.y + v * (m_vBoundsMax.y - m_vBoundsMin.y);
    return GetHeightAt(kAnySubNet, x, y, nullptr);
}

float C2QuadNet::GetHeightAtPoint(int32_t /*selector*/, const D3DXVECTOR2& point) const
{
    // The quad is always searched by rectangle; its own index names the height.
    return GetPointHeight(FindQuadAt(kAnySubNet, point));
}

float C2QuadNet::GetPointHeight(const S2QuadNetPoint* record) const
{
    if (record == nullptr || record->m_nSubNet == SQuadNetPointIndex::kAnySubNet)
        return 0.0f;
    const C2SubQuadNet* subNet = GetSubNet(record->m_nSubNet);
    return subNet != nullptr ? subNet->GetQuadHeight(record->m_nPoint) : 0.0f;
}

float C2QuadNet::GetQuadHeightOf(const SQuadNetPointIndex& index) const
{
    const C2SubQuadNet* subNet =
        index.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(index.m_nSubNet);
    // Asks by point number, so no quad record is needed.
    return subNet != nullptr ? subNet->GetQuadHeight(index.m_nPoint) : 0.0f;
}

float C2QuadNet::GetGridHeight(int32_t subNet, int32_t column, int32_t row) const
{
    const C2SubQuadNet* net = subNet == kAnySubNet ? nullptr : GetSubNet(subNet);
    return net != nullptr ? net->GetGridHeight(column, row) : 0.0f;
}

float C2QuadNet::GetLayerHeightAt(int32_t selector, float x, float y, bool* clamped) const
{
    const C2SubQuadNet* subNet = FindSubNet(selector, x, y);
    if (subNet == nullptr)
        return 0.0f;
    // The same sampling as in GetHeightAt, run on the layer heights instead of the ground heights.
    return subNet->SampleHeight(x, y, subNet->m_pLayerHeights.get(), clamped);
}

float C2QuadNet::GetLayerDepthAt(int32_t selector, float x, float y) const
{
    const C2SubQuadNet* subNet = FindSubNet(selector, x, y);
    return subNet != nullptr ? subNet->SampleLayerDepth(x, y) : 0.0f;
}

void C2QuadNet::SampleLighting(const D3DXVECTOR2& point, S2SHCoefficients& coefficients, float& lightFactor) const
{
    // Where no sub-net holds the point, both outputs keep their values, so the caller has to give
    // them defaults first.
    const C2SubQuadNet* subNet = FindSubNetAt(point.x, point.y);
    if (subNet != nullptr)
        subNet->SampleLighting(point, coefficients, lightFactor);
}

// ---------------------------------------------------------------------------
// Distances and neighbours

float C2QuadNet::QuadDistance(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const
{
    // Both ends need a quad record; otherwise the answer is -1, which cannot be mistaken for a
    // distance.
    const S2QuadNetPoint* recordA = GetQuad(a);
    const S2QuadNetPoint* recordB = GetQuad(b);
    if (recordA == nullptr || recordB == nullptr)
        return -1.0f;
    // Inside one sub-net the grid coordinates are exact, so no positions are needed: columns 2 and
    // 5 with rows 7 and 3 give 3 and 4 steps.
    if (a.m_nSubNet == b.m_nSubNet)
    {
        const C2SubQuadNet* subNet = m_SubNets[a.m_nSubNet];
        int32_t columnA, rowA, columnB, rowB;
        if (subNet->GetQuadCoords(recordA, columnA, rowA) < 0 || subNet->GetQuadCoords(recordB, columnB, rowB) < 0)
            return -1.0f;
        return QuadNetMath::OctileDistance(static_cast<float>(std::abs(columnA - columnB)),
                                           static_cast<float>(std::abs(rowA - rowB)));
    }
    // Columns of different sub-nets do not share an origin, so the steps come from the positions,
    // rounded to the nearest whole quad. A gap of 7.4 with quads 2 wide is 3.7, plus 0.5 is 4.2,
    // cut to 4 steps.
    D3DXVECTOR2 positionA, positionB;
    if (!GetRecordPosition(recordA, positionA) || !GetRecordPosition(recordB, positionB))
        return -1.0f;
    // Quad size checked positive at load; a net without sub-nets never gets here.
    const float stepsX =
        static_cast<float>(TruncToInt(std::fabs(positionA.x - positionB.x) / m_fQuadWidth + 0.5f));
    const float stepsY =
        static_cast<float>(TruncToInt(std::fabs(positionA.y - positionB.y) / m_fQuadHeight + 0.5f));
    return QuadNetMath::OctileDistance(stepsX, stepsY);
}

bool C2QuadNet::ArePointsLinked(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const
{
    // Tested before the empty check, so an index counts as linked to itself, and two equal empty
    // ones do too.
    if (a == b)
        return true;
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    const C2SubQuadNet* subNetA = a.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(a.m_nSubNet);
    const C2SubQuadNet* subNetB = b.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(b.m_nSubNet);
    if (subNetA == nullptr || subNetB == nullptr)
        return false;
    // Only the links stored at a are read. The answer for b and a swapped is the same only if the
    // link is stored at both ends.
    const C2SubQuadNet::ALinkList* links = subNetA->FindPointLinks(a.m_nPoint);
    return links != nullptr && links->Contains(b);
}

SQuadNetPointIndex C2QuadNet::GetNeighbourPointIndex(const SQuadNetPointIndex& index, int32_t direction) const
{
    const C2SubQuadNet* subNet =
        index.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(index.m_nSubNet);
    if (subNet == nullptr)
        return SQuadNetPointIndex();
    // The point itself, then the points linked to it, in stored order.
    auto tryStep = [&](const SQuadNetPointIndex& candidate, SQuadNetPointIndex& result)
    {
        const C2SubQuadNet* net =
            candidate.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr : GetSubNet(candidate.m_nSubNet);
        // A candidate must name an existing quad before its coordinates are worked out, because
        // links can point into other sub-nets.
        if (net == nullptr || net->GetQuad(candidate.m_nPoint) == nullptr)
            return false;
        int32_t column, row;
        net->GetIndexCoords(candidate.m_nPoint, column, row);
        const int32_t point = net->StepIndex(column, row, direction);
        if (point < 0)
            return false;
        // The result keeps the candidate's sub-net, not that of the starting point. This is how a
        // step crosses a border: when the edge of sub-net 0 gives no step, a link to a point in
        // sub-net 1 is stepped from there and yields a point of sub-net 1.
        result = SQuadNetPointIndex(candidate.m_nSubNet, point);
        return true;
    };
    SQuadNetPointIndex result;
    if (tryStep(index, result))
        return result;
    // Reached only when the point's own step fails. Links are followed one level deep, and the
    // first that allows the step wins, so their stored order decides between several.
    if (const C2SubQuadNet::ALinkList* links = subNet->FindPointLinks(index.m_nPoint))
    {
        for (const SQuadNetPointIndex& link : *links)
        {
            if (tryStep(link, result))
                return result;
        }
    }
    return SQuadNetPointIndex();
}

SQuadNetPointIndex C2QuadNet::GetNeighbourPointIndex(const S2QuadNetPoint* record, int32_t direction) const
{
    if (record == nullptr)
        return SQuadNetPointIndex();
    // Uses the numbers kept in the record itself, so the record must belong to this net.
    return GetNeighbourPointIndex(SQuadNetPointIndex(record->m_nSubNet, record->m_nPoint), direction);
}

S2QuadNetPoint* C2QuadNet::GetNeighbourQuad(const S2QuadNetPoint* record, int32_t direction) const
{
    if (record == nullptr)
        return nullptr;
    // A failed step arrives here as an empty index, and GetQuad has to answer it with null.
    return GetQuad(GetNeighbourPointIndex(record, direction));
}

S2QuadNetPoint* C2QuadNet::GetNeighbourQuadTowards(const S2QuadNetPoint* record, const D3DXVECTOR2& direction) const
{
    // The vector is reduced to a direction code first, so from here on the step is the same as one
    // asked for by code.
    return GetNeighbourQuad(record, GetDirectionCode(direction));
}

SQuadNetPointIndex C2QuadNet::GetNeighbourPointIndexTowards(const SQuadNetPointIndex& index,
                                                            const D3DXVECTOR2& direction) const
{
    return GetNeighbourPointIndex(index, GetDirectionCode(direction));
}
