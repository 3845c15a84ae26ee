/*
 * Answers which units and which obstacle edges lie near a point, a quad or a segment, using two
 * separate grids laid over a quad net's bounds. BuildGrid numbers the net's coverage cells, and
 * until it has run, unit calls do nothing and obstacle queries come back empty. Units are filed
 * through UpdateUnit, MoveUnit and RemoveUnit: m_UnitCells gives a unit's cell, m_CellSlots the
 * cell's first record, and further records chain through the shared m_Pool. Unit queries read a
 * cell and its eight neighbours through m_Links. BuildObstacleIndex instead files each edge under
 * the neighbouring cells as well, so a point query there needs only one lookup.
 */
#include "gamelogic/battle/CPlacementChecker.h"

#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "world/actors/CGameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kUnitCellSide = 50.0f;
// Must stay the reciprocal of kUnitCellSide (1 / 50 = 0.02): points are located with the inverse,
// while cell centres are computed from the side.
constexpr float kUnitCellInverse = 0.02f;
// A grid of more keys than this (a level some 50 km wide) searches its cell keys instead.
constexpr int64_t kMaxListedKeys = 1024 * 1024;
// Neighbour order: (c-1, r-1), (c-1, r), (c-1, r+1), (c, r-1), (c, r+1), (c+1, r-1), (c+1, r), (c+1, r+1).
constexpr int32_t kNeighbourColumn[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int32_t kNeighbourRow[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

// Kinds act as bit sets here, and only their low eight bits can match: kind 2 passes mask 6, as 2
// & 6 = 2, but fails mask 4. Mask 0 lets everything through.
bool PassesMask(const SPlacementCheckerObstacleIndex& entry, int32_t mask)
{
    return mask == 0 || (entry.kind & mask & 0xFF) != 0;
}

void AddUniqueEntry(CPlacementChecker::AObstacleList& list, const SPlacementCheckerObstacleIndex& entry)
{
    if (!list.Contains(entry))
        list.Add(entry);
}
} // namespace

// Floor, not truncation: a point below the grid's minimum lies in no cell
// (truncation put points up to one cell outside into the first one).
bool CPlacementChecker::SGrid::Locate(float x, float y, int32_t& column, int32_t& row) const
{
    // With min.x = 0 and a side of 50, x = -10 gives -0.2, which floors to -1 and is refused. The
    // negated test below also refuses NaN, for which every comparison is false.
    const double c = std::floor(static_cast<double>((x - min.x) * inverse));
    const double r = std::floor(static_cast<double>((y - min.y) * inverse));
    if (!(c >= 0.0 && c < columns && r >= 0.0 && r < rows))
        return false;
    // The casts come after the range test because converting an out-of-range floating value to an
    // integer is undefined.
    column = static_cast<int32_t>(c);
    row = static_cast<int32_t>(r);
    return true;
}

// Keys run down the rows of a column first: with 40 rows, column 3 and row 5 give 5 + 3 * 40 =
// 125. The result is -1 for a point outside the grid.
int32_t CPlacementChecker::SGrid::Key(float x, float y) const
{
    int32_t column = 0;
    int32_t row = 0;
    if (!Locate(x, y, column, row))
        return -1;
    // Computed in 64 bits so that a very large grid yields -1 instead of an overflowed key.
    const int64_t key = static_cast<int64_t>(row) + static_cast<int64_t>(column) * rows;
    return key <= INT32_MAX ? static_cast<int32_t>(key) : -1;
}

// Side and inverse are set only here; Clear and BuildGrid leave them alone.
CPlacementChecker::CPlacementChecker()
{
    m_UnitGrid.inverse = kUnitCellInverse;
    m_UnitGrid.side = kUnitCellSide;
}

CPlacementChecker::~CPlacementChecker()
{
    Clear();
    m_ObstacleIndex.Clear();
    m_LargeUnits.Clear();
    m_UnitCells.Clear();
}

// Takes down the unit grid only. The obstacle index and the large-unit list stay, which is why the
// destructor clears them itself.
void CPlacementChecker::Clear()
{
    m_Built = false;
    m_UnitCells.Clear();
    m_CellKeys.Clear();
    m_CellOfKey.clear();
    m_CellSlots.clear();
    m_Links.clear();
    m_Pool.clear();
    m_FreeRecords.clear();
    m_Net = nullptr;
}

// Drops the units but keeps the cells, their numbers and links, so units can be registered again
// without another BuildGrid.
void CPlacementChecker::ForgetUnits()
{
    m_UnitCells.Clear();
    m_UnitCellIndex.Forget();
    m_LargeUnits.Clear();
    m_Pool.clear();
    m_FreeRecords.clear();
    // The slots are indices into m_Pool; left as they were, they would point into the pool just
    // emptied.
    std::fill(m_CellSlots.begin(), m_CellSlots.end(), -1);
}

// True only for a grid just as BuildGrid leaves it, with no obstacle index made. A grid whose last
// unit has left still fails, since its used records remain in the pool; ForgetUnits empties that
// part. Bounds, size and keys are compared as well as the pointer, because the same net object may
// have changed its contents.
bool CPlacementChecker::IsFreshGridOf(const C2QuadNet* net, int32_t flag) const
{
    if (!m_Built || net == nullptr || m_Net != net || m_Flag != flag || m_UnitGrid.min != *net->GetBoundsMin() ||
        m_UnitGrid.columns != net->m_nCoverageColumns || m_UnitGrid.rows != net->m_nCoverageRows)
        return false;
    if (!m_UnitCells.IsEmpty() || !m_LargeUnits.IsEmpty() || !m_Pool.empty() || !m_FreeRecords.empty() ||
        m_ObstaclesBuilt || !m_ObstacleIndex.IsEmpty() || m_ObstacleFactor != kDefaultObstacleFactor ||
        !(m_ObstacleGrid == SGrid()))
        return false;
    // Sorts a copy, as m_CellKeys is held sorted and the net's own order must not matter. This
    // costly comparison comes last, after the cheap tests.
    A2Array<int32_t> keys = net->m_CoverageCells;
    keys.Sort();
    return keys.Equals(m_CellKeys);
}

// A cell's number is its position in the sorted key list, and m_CellSlots and m_Links are indexed
// by that number, not by key. A null net leaves the checker cleared and unbuilt.
void CPlacementChecker::BuildGrid(const C2QuadNet* net, int32_t flag, int32_t poolSize)
{
    Clear();
    if (net == nullptr)
        return;
    m_Net = net;
    m_Flag = flag;
    m_UnitGrid.min = *net->GetBoundsMin();
    m_UnitGrid.columns = net->m_nCoverageColumns;
    m_UnitGrid.rows = net->m_nCoverageRows;
    m_CellKeys = net->m_CoverageCells;
    // Sorting fixes the cell numbers and allows the binary search: keys 12, 7, 30 become 7, 12,
    // 30, so key 12 is cell 1.
    m_CellKeys.Sort();
    const int64_t gridKeys = static_cast<int64_t>(std::max(m_UnitGrid.columns, 0)) * std::max(m_UnitGrid.rows, 0);
    if (gridKeys <= kMaxListedKeys)
    {
        // Keys the net does not cover keep -1. For a larger grid the table stays empty, which
        // sends NumberOfKey to its binary search.
        m_CellOfKey.assign(static_cast<size_t>(gridKeys), -1);
        for (const int32_t key : m_CellKeys)
            if (key >= 0 && key < gridKeys)
                m_CellOfKey[static_cast<size_t>(key)] = m_CellKeys.BinarySearch(key);
    }
    // The size only reserves memory; the pool still starts empty and may grow past it.
    if (poolSize > 0)
        m_Pool.reserve(static_cast<size_t>(poolSize));
    const size_t cells = static_cast<size_t>(m_CellKeys.GetCount());
    m_CellSlots.assign(cells, -1);
    m_Links.assign(cells * kNeighbourCount, -1);
    m_Pool.clear();
    m_Built = true;
    for (size_t cell = 0; cell < cells; ++cell)
    {
        const int32_t key = m_CellKeys[static_cast<int32_t>(cell)];
        const int32_t rows = std::max(m_UnitGrid.rows, 1);
        // The reverse of SGrid::Key: with 40 rows, key 125 gives column 3 and row 5. The lower
        // bound of 1 on rows avoids a division by zero.
        const int32_t column = key / rows;
        const int32_t row = key % rows;
        for (int32_t k = 0; k < kNeighbourCount; ++k)
        {
            const int32_t c = column + kNeighbourColumn[k];
            const int32_t r = row + kNeighbourRow[k];
            // Without this test a neighbour past the edge would turn into a real but distant cell:
            // row -1 of column 3 with 40 rows is key 119, which is row 39 of column 2.
            if (c < 0 || r < 0 || c >= m_UnitGrid.columns || r >= m_UnitGrid.rows)
                continue;
            // Links hold cell numbers, and -1 where the neighbour is not covered; AppendRecords
            // skips those.
            m_Links[cell * kNeighbourCount + static_cast<size_t>(k)] = NumberOfKey(r + c * m_UnitGrid.rows);
        }
    }
}

// A record is made only when it is first needed, so that a level's grid costs
// nothing for the thousands of records it never uses; the pool has no limit
// (a unit that found it empty used to be registered but never found).
int32_t CPlacementChecker::PopRecord()
{
    if (m_FreeRecords.empty())
    {
        // Growing the vector may move all records, so no reference into m_Pool may be kept across
        // a call to PopRecord.
        m_Pool.emplace_back();
        return static_cast<int32_t>(m_Pool.size() - 1);
    }
    const int32_t record = m_FreeRecords.back();
    m_FreeRecords.pop_back();
    m_Pool[static_cast<size_t>(record)].count = 0;
    m_Pool[static_cast<size_t>(record)].next = -1;
    return record;
}

// The caller must have unlinked the record from its chain first, or the next PopRecord would hand
// the same record to a second cell.
void CPlacementChecker::PushRecord(int32_t record)
{
    m_Pool[static_cast<size_t>(record)].count = 0;
    m_Pool[static_cast<size_t>(record)].next = -1;
    m_FreeRecords.push_back(record);
}

// Turns a key into a cell number, -1 when the net does not cover that cell. Keys beyond the direct
// table are looked up in the sorted list.
int32_t CPlacementChecker::NumberOfKey(int32_t key) const
{
    if (key < 0)
        return -1;
    if (static_cast<size_t>(key) < m_CellOfKey.size())
        return m_CellOfKey[static_cast<size_t>(key)];
    const int32_t number = m_CellKeys.BinarySearch(key);
    return number;
}

int32_t CPlacementChecker::GetCellNumber(const D3DXVECTOR2& point) const
{
    if (!m_Built)
        return -1;
    return NumberOfKey(m_UnitGrid.Key(point.x, point.y));
}

// A position passed in takes the place of the unit's own. The point must lie on a quad as well as
// in a covered cell, since a cell can be covered only in part. Callers check m_Built first, as
// m_Net is used without a test.
int32_t CPlacementChecker::FindCell(CGameObject* unit, const D3DXVECTOR2* position) const
{
    const D3DXVECTOR2 at = position != nullptr ? *position
                                               : D3DXVECTOR2(unit->GetPosition().x, unit->GetPosition().y);
    if (m_Net->FindQuadAt(C2QuadNet::kAnySubNet, at) == nullptr)
        return -1;
    return GetCellNumber(at);
}

// Registers a unit or, if it is already known, moves it, so it can be called repeatedly without
// filing the unit twice.
void CPlacementChecker::UpdateUnit(CGameObject* unit, const D3DXVECTOR2* position)
{
    if (unit == nullptr || !m_Built)
        return;
    const SIDHolder holder = *unit;
    if (m_UnitCells.Contains(holder))
    {
        MoveUnit(unit, position);
        return;
    }
    // The longer of the two sides decides. Large units also go into a sorted list that
    // CollectUnits appends whatever the cell asked for. The size is looked at only here, not when
    // a registered unit moves.
    if (std::max(unit->GetSize().x, unit->GetSize().y) > kLargeUnitSize && m_LargeUnits.BinarySearch(holder) < 0)
        m_LargeUnits.InsertSorted(holder);
    const int32_t cell = FindCell(unit, position);
    if (cell >= 0)
        InsertUnit(cell, holder);
}

// A full record chains a further one: every registered unit is listed (the
// 51st unit of a cell used to be registered but never found).
void CPlacementChecker::InsertUnit(int32_t cell, const SIDHolder& unit)
{
    // The cell must be a valid number and must not list the unit yet; nothing below looks for a
    // duplicate.
    m_UnitCells.Set(unit, cell);
    // This reference survives PopRecord, which resizes m_Pool but not m_CellSlots.
    int32_t& slot = m_CellSlots[static_cast<size_t>(cell)];
    if (slot < 0)
        slot = PopRecord();
    int32_t record = slot;
    while (m_Pool[static_cast<size_t>(record)].count >= kRecordSize)
    {
        if (m_Pool[static_cast<size_t>(record)].next < 0)
        {
            // Taken before the current record is addressed again, because PopRecord may move the
            // pool's storage.
            const int32_t further = PopRecord();
            m_Pool[static_cast<size_t>(record)].next = further;
        }
        record = m_Pool[static_cast<size_t>(record)].next;
    }
    SRecord& target = m_Pool[static_cast<size_t>(record)];
    target.units[target.count++] = unit;
}

void CPlacementChecker::MoveUnit(CGameObject* unit, const D3DXVECTOR2* position)
{
    if (unit == nullptr || !m_Built)
        return;
    const SIDHolder holder = *unit;
    const auto* registered = m_UnitCellIndex.Find(m_UnitCells, holder);
    if (registered == nullptr)
    {
        UpdateUnit(unit, nullptr);
        return;
    }
    // Copied out now, because the removal and insertion below change the map it was read from.
    const int32_t current = registered->second;
    const int32_t cell = FindCell(unit, position);
    // A unit that leaves the covered ground is unregistered altogether, including from the
    // large-unit list.
    if (cell < 0)
    {
        RemoveUnit(unit);
        return;
    }
    if (cell == current)
        return;
    // The old cell is passed explicitly, since RemoveFromCell does not consult m_UnitCells;
    // InsertUnit then overwrites the map entry with the new cell.
    RemoveFromCell(current, holder);
    InsertUnit(cell, holder);
}

// The later entries of the cell move down one place, across its chained records.
void CPlacementChecker::RemoveFromCell(int32_t cell, const SIDHolder& unit)
{
    // Changes only the records; keeping m_UnitCells in step is left to the caller.
    if (cell < 0 || static_cast<size_t>(cell) >= m_CellSlots.size())
        return;
    int32_t& slot = m_CellSlots[static_cast<size_t>(cell)];
    if (slot < 0)
        return;
    // The chain is noted before anything changes, as the links are cut further down while its
    // records are still being visited.
    std::vector<int32_t> chain;
    for (int32_t record = slot; record >= 0; record = m_Pool[static_cast<size_t>(record)].next)
        chain.push_back(record);
    std::vector<SIDHolder> entries;
    bool removed = false;
    for (int32_t record : chain)
    {
        const SRecord& r = m_Pool[static_cast<size_t>(record)];
        for (int32_t i = 0; i < r.count; ++i)
        {
            if (!removed && r.units[i] == unit)
            {
                removed = true;
                continue;
            }
            entries.push_back(r.units[i]);
        }
    }
    // A unit the cell does not list leaves the records untouched.
    if (!removed)
        return;
    size_t next = 0;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        SRecord& r = m_Pool[static_cast<size_t>(chain[i])];
        // Refills the records from the front, so only the last ones can fall short. With records
        // of 50, a cell of 51 that loses one leaves 50 in the first record and 0 in the second,
        // which is then given back.
        const size_t take = std::min<size_t>(kRecordSize, entries.size() - next);
        for (size_t k = 0; k < take; ++k)
            r.units[k] = entries[next + k];
        r.count = static_cast<uint8_t>(take);
        next += take;
    }
    // Empty records at the chain's end go back to the pool.
    for (size_t i = chain.size(); i-- > 0;)
    {
        // The entries are packed forward, so the first non-empty record met from the end means all
        // earlier ones are in use too.
        if (m_Pool[static_cast<size_t>(chain[i])].count != 0)
            break;
        // An emptied first record frees the cell's slot; any other is cut off from its
        // predecessor. Either happens before the record goes back to the free list.
        if (i == 0)
            slot = -1;
        else
            m_Pool[static_cast<size_t>(chain[i - 1])].next = -1;
        PushRecord(chain[i]);
    }
}

void CPlacementChecker::RemoveUnit(CGameObject* unit)
{
    if (unit == nullptr || !m_Built || m_UnitCells.IsEmpty())
        return;
    const SIDHolder holder = *unit;
    if (!m_UnitCells.Contains(holder))
        return;
    const int32_t index = m_LargeUnits.BinarySearch(holder);
    if (index >= 0)
        m_LargeUnits.RemoveAt(index);
    // Read before the erase, which would lose the only note of which cell lists the unit.
    const int32_t cell = m_UnitCells.Get(holder);
    m_UnitCells.Erase(holder);
    RemoveFromCell(cell, holder);
}

// Appends the units of one cell, where kind 0 accepts every kind. With unique set, the list must
// already be sorted, because the duplicate test is a binary search. A negative cell, as found in
// m_Links, adds nothing.
void CPlacementChecker::AppendRecords(int32_t cell, A2Array<SIDHolder>& out, int32_t kind, bool unique)
{
    if (cell < 0)
        return;
    for (int32_t record = m_CellSlots[static_cast<size_t>(cell)]; record >= 0;
         record = m_Pool[static_cast<size_t>(record)].next)
    {
        const SRecord& r = m_Pool[static_cast<size_t>(record)];
        for (int32_t i = 0; i < r.count; ++i)
        {
            if (kind != 0 && r.units[i].kind != kind)
                continue;
            if (unique)
            {
                if (out.BinarySearch(r.units[i]) < 0)
                    out.InsertSorted(r.units[i]);
            }
            else
            {
                out.Add(r.units[i]);
            }
        }
    }
}

// Covers a block of three by three cells. With a side of 50, a point at x = 60 lies in the column
// from 50 to 100 and the block spans 0 to 150, so at least 50 is covered in each direction.
// Results are appended without a duplicate test, so a large unit filed in one of these cells is
// listed from its cell and again from the large list.
void CPlacementChecker::CollectUnits(int32_t cell, A2Array<SIDHolder>& out, int32_t kind)
{
    if (cell < 0)
        return;
    AppendRecords(cell, out, kind, false);
    for (int32_t k = 0; k < kNeighbourCount; ++k)
        AppendRecords(m_Links[static_cast<size_t>(cell) * kNeighbourCount + static_cast<size_t>(k)], out, kind, false);
    for (const SIDHolder& unit : m_LargeUnits)
    {
        if (kind == 0 || unit.kind == kind)
            out.Add(unit);
    }
}

// Unlike the other unit queries, this one empties the list first. A registered unit finds itself
// in the result, as nothing filters it out.
void CPlacementChecker::GetUnitsNear(CGameObject* unit, A2Array<SIDHolder>& out, int32_t kind)
{
    out.Clear();
    if (unit == nullptr || !m_Built)
        return;
    GetUnitsAtQuad(m_Net->FindQuadAt(C2QuadNet::kAnySubNet, unit->GetPosition().x, unit->GetPosition().y), out,
                   kind);
}

// The quad's centre decides, so a quad lying across a cell border still belongs to a single cell.
int32_t CPlacementChecker::GetQuadCell(const S2QuadNetPoint* quad) const
{
    if (quad == nullptr || !m_Built)
        return -1;
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    m_Net->GetQuadCenter(quad, centre);
    return GetCellNumber(D3DXVECTOR2(centre.x, centre.y));
}

void CPlacementChecker::GetUnitsAtQuad(const S2QuadNetPoint* quad, A2Array<SIDHolder>& out, int32_t kind)
{
    if (quad == nullptr || !m_Built)
        return;
    CollectUnits(GetQuadCell(quad), out, kind);
}

// The number must come from this grid, for example from GetCellNumber or GetQuadCell; only
// negative ones are turned away.
void CPlacementChecker::GetUnitsInCell(int32_t cell, A2Array<SIDHolder>& out, int32_t kind)
{
    if (!m_Built)
        return;
    CollectUnits(cell, out, kind);
}

void CPlacementChecker::GetUnitsAt(const D3DXVECTOR2& point, A2Array<SIDHolder>& out, int32_t kind)
{
    if (!m_Built)
        return;
    CollectUnits(GetCellNumber(point), out, kind);
}

// Entries already in the list are kept. Large units appear only through the cells that list them,
// as the separate large list is not appended here.
void CPlacementChecker::GetUnitsAlongSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, A2Array<SIDHolder>& out,
                                             int32_t kind)
{
    if (!m_Built)
        return;
    A2Array<int32_t> cells;
    CollectCellsOnSegment(a, b, cells, false);
    // The unique insertion below relies on sorted order. It is needed because the blocks around
    // two side-by-side cells share six of their nine cells.
    if (!out.IsSorted())
        out.Sort();
    for (int32_t cell : cells)
    {
        AppendRecords(cell, out, kind, true);
        for (int32_t k = 0; k < kNeighbourCount; ++k)
            AppendRecords(m_Links[static_cast<size_t>(cell) * kNeighbourCount + static_cast<size_t>(k)], out, kind,
                          true);
    }
}

// Samples the line instead of tracing every cell it cuts: going from cell (0, 0) to (1, 1) lists
// those two, but not the corner cell crossed between them. Callers make up for this with
// neighbouring cells, read through m_Links for units and filed in advance for obstacles. The
// result is empty if either end lies outside the grid.
void CPlacementChecker::CollectCellsOnSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, A2Array<int32_t>& out,
                                              bool obstacleGrid)
{
    out.Clear();
    const SGrid& grid = GridOf(obstacleGrid);
    if (!obstacleGrid && !m_Built)
        return;
    const int32_t startKey = grid.Key(a.x, a.y);
    const int32_t endKey = grid.Key(b.x, b.y);
    if (startKey < 0 || endKey < 0)
        return;
    if (!obstacleGrid && NumberOfKey(startKey) < 0)
        return;
    // A cell as listed: its number on the placement grid (only numbered cells), its key on the obstacle grid.
    auto listed = [&](int32_t key) { return obstacleGrid ? key : NumberOfKey(key); };
    const int32_t rows = grid.rows;
    const int32_t c0 = startKey / rows;
    const int32_t r0 = startKey % rows;
    const int32_t c1 = endKey / rows;
    const int32_t r1 = endKey % rows;
    // A segment within one column or row is walked cell by cell from a to b. This also keeps the
    // slope below from dividing by zero, since past this point the ends differ in both x and y.
    if (c0 == c1 || r0 == r1)
    {
        const bool alongRows = c0 == c1;
        const int32_t from = alongRows ? r0 : c0;
        const int32_t to = alongRows ? r1 : c1;
        const int32_t step = to >= from ? 1 : -1;
        // The end test sits inside the loop so that both directions include the last cell, and a
        // segment within one cell runs exactly once.
        for (int32_t i = from;; i += step)
        {
            const int32_t key = alongRows ? i + c0 * rows : r0 + i * rows;
            const int32_t cell = listed(key);
            if (cell >= 0)
                out.Add(cell);
            if (i == to)
                break;
        }
        return;
    }
    // Keeps the list sorted and free of repeats, as the column pass and the row pass often meet
    // the same cell.
    auto add = [&](int32_t key) {
        const int32_t cell = key >= 0 ? listed(key) : -1;
        if (cell >= 0 && out.BinarySearch(cell) < 0)
            out.InsertSorted(cell);
    };
    out.Sort();
    add(startKey);
    const float s = (b.y - a.y) / (b.x - a.x);
    const float t = a.y - s * a.x;
    if (std::abs(c1 - c0) >= 2)
    {
        // Only the columns strictly between the ends are sampled, at their centres. From column 2
        // to 5 with a side of 50, these are 3 and 4, at 175 and 225 from the grid's minimum.
        for (int32_t c = std::min(c0, c1) + 1; c < std::max(c0, c1); ++c)
        {
            const float x = grid.min.x + (static_cast<float>(c) + 0.5f) * grid.side;
            add(grid.Key(x, s * x + t));
        }
    }
    if (std::abs(r1 - r0) >= 2)
    {
        for (int32_t r = std::min(r0, r1) + 1; r < std::max(r0, r1); ++r)
        {
            const float y = grid.min.y + (static_cast<float>(r) + 0.5f) * grid.side;
            const int32_t key = grid.Key((y - t) / s, y);
            if (key < 0)
                break;
            add(key);
        }
    }
    add(endKey);
}

void CPlacementChecker::AddObstacleEntry(int32_t key, const SPlacementCheckerObstacleIndex& entry)
{
    AddUniqueEntry(m_ObstacleIndex.GetOrAdd(key), entry);
}

// The net of BuildGrid takes precedence over the container's. Each edge is sampled along its
// length and filed under the cell of every sample and that cell's neighbours.
void CPlacementChecker::BuildObstacleIndex(const C2LevelPropertyContainer* container, int32_t factor)
{
    m_ObstacleFactor = factor;
    const C2QuadNet* net = m_Net != nullptr ? m_Net : (container != nullptr ? container->GetQuadNet() : nullptr);
    if (container == nullptr || net == nullptr)
        return;
    const float side = static_cast<float>(factor) * net->m_fQuadWidth;
    // Written this way round so that a NaN side is refused along with zero and negative ones.
    if (!(side > 0.0f))
        return;
    m_ObstacleGrid.min = *net->GetBoundsMin();
    m_ObstacleGrid.side = side;
    m_ObstacleGrid.inverse = 1.0f / side;
    const double columns = std::fabs(net->GetBoundsMax()->x - net->GetBoundsMin()->x) / side;
    const double rows = std::fabs(net->GetBoundsMax()->y - net->GetBoundsMin()->y) / side;
    // Checked before the casts, which could not hold a larger count.
    if (!(columns < INT32_MAX && rows < INT32_MAX))
        return;
    m_ObstacleGrid.columns = static_cast<int32_t>(columns);
    m_ObstacleGrid.rows = static_cast<int32_t>(rows);
    for (const auto& list : container->GetObstacleLists())
    {
        for (int32_t i = 0; i < list.second.GetCount(); ++i)
        {
            const C2Obstacle* obstacle = list.second[i];
            if (obstacle == nullptr || obstacle->GetPointCount() < 2)
                continue;
            for (int32_t j = 0; j + 1 < obstacle->GetPointCount(); ++j)
            {
                const SPlacementCheckerObstacleIndex entry{list.first, i, j};
                const D3DXVECTOR2& p0 = obstacle->GetPoint(j);
                const D3DXVECTOR2 edge = obstacle->GetPoint(j + 1) - p0;
                const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
                // Two equal points give a zero direction instead of a division by zero, and the
                // edge is still filed at that point.
                const D3DXVECTOR2 direction = length > 0.0f ? edge / length : D3DXVECTOR2(0.0f, 0.0f);
                const double steps = std::floor(static_cast<double>(length / side));
                // With a side of 100, an edge of 250 gives 1 + 2 = 3, so samples fall at 0, 100,
                // 200 and, cut to the length, 250. The cap is tested before the cast to keep the
                // integer in range.
                const int32_t last = steps < 1e6 ? 1 + static_cast<int32_t>(steps) : 1000000;
                for (int32_t k = 0; k <= last; ++k)
                {
                    const float distance = std::min(static_cast<float>(k) * side, length);
                    const D3DXVECTOR2 point = p0 + direction * distance;
                    int32_t column = 0;
                    int32_t row = 0;
                    if (!m_ObstacleGrid.Locate(point.x, point.y, column, row))
                        continue;
                    AddObstacleEntry(row + column * m_ObstacleGrid.rows, entry);
                    // Samples lie at most one side apart, so a cell the edge crosses between two
                    // of them is a neighbour of a sampled one and is filed here.
                    for (int32_t n = 0; n < kNeighbourCount; ++n)
                    {
                        const int32_t c = column + kNeighbourColumn[n];
                        const int32_t r = row + kNeighbourRow[n];
                        if (c >= 0 && r >= 0 && c < m_ObstacleGrid.columns && r < m_ObstacleGrid.rows)
                            AddObstacleEntry(r + c * m_ObstacleGrid.rows, entry);
                    }
                }
            }
        }
    }
    m_ObstaclesBuilt = true;
}

// A single lookup is enough, because neighbouring cells' edges were filed under this key when the
// index was built.
void CPlacementChecker::GetObstaclesAt(const D3DXVECTOR2& point, AObstacleList& out, int32_t mask)
{
    out.Clear();
    if (m_Net == nullptr)
        return;
    const int32_t key = m_ObstacleGrid.Key(point.x, point.y);
    if (key < 0 || !m_ObstacleIndex.Contains(key))
        return;
    for (const SPlacementCheckerObstacleIndex& entry : m_ObstacleIndex.Get(key))
        if (PassesMask(entry, mask))
            AddUniqueEntry(out, entry);
}

void CPlacementChecker::GetObstaclesAlongSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, AObstacleList& out,
                                                 int32_t mask)
{
    out.Clear();
    // Without a quad net there is nothing to stand on, as for a single point.
    if (m_Net == nullptr)
        return;
    A2Array<int32_t> keys;
    CollectCellsOnSegment(a, b, keys, true);
    for (int32_t key : keys)
    {
        if (!m_ObstacleIndex.Contains(key))
            continue;
        // An edge is filed under several keys along the segment, so repeats are dropped across
        // cells.
        for (const SPlacementCheckerObstacleIndex& entry : m_ObstacleIndex.Get(key))
            if (PassesMask(entry, mask))
                AddUniqueEntry(out, entry);
    }
}

// Leaves the numbers of the other obstacles as they are; when the obstacle's list closes the gap,
// ObstacleSlotRemoved is the call to use.
void CPlacementChecker::RemoveObstacle(int32_t kind, int32_t index)
{
    for (auto& cell : m_ObstacleIndex)
    {
        AObstacleList& entries = cell.second;
        // Runs backwards so that a removal does not shift an entry not yet looked at.
        for (int32_t i = entries.GetCount() - 1; i >= 0; --i)
            if (entries[i].kind == kind && entries[i].obstacle == index)
                entries.RemoveAt(i);
    }
}

void CPlacementChecker::ObstacleSlotRemoved(int32_t kind, int32_t index)
{
    // The removed obstacle's entries go; the later obstacles of its list moved down by one.
    RemoveObstacle(kind, index);
    // Must follow the removal. When obstacle 3 goes, 4 becomes 3 and 5 becomes 4; renumbering
    // first would make the old 4 look like the removed 3 and lose its entries too.
    for (auto& cell : m_ObstacleIndex)
        for (SPlacementCheckerObstacleIndex& entry : cell.second)
            if (entry.kind == kind && entry.obstacle > index)
                --entry.obstacle;
}
