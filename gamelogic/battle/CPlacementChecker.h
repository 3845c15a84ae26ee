#pragma once
// Which units stand near a place or along a line, and which obstacle edges of
// the level lie near a place or along a line. Two grids over the navigation
// net's bounds: the net's own 50-unit placement cells, which hold units in
// fixed-size records, and the obstacle cells (a few quads wide), which list
// the obstacle edges reaching into them.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/A2MapIndex.h"
#include "foundation/SIDHolder.h"
#include "navigation/regions/IObstacleIndexHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2LevelPropertyContainer;
class C2QuadNet;
class CGameObject;
struct S2QuadNetPoint;

class CPlacementChecker : public IObstacleIndexHolder
{
public:
    static constexpr int32_t kRecordSize = 50;
    // A unit whose larger horizontal size exceeds this is listed everywhere.
    static constexpr float kLargeUnitSize = 60.0f;
    static constexpr int32_t kNeighbourCount = 8;

    using AObstacleList = A2Array<SPlacementCheckerObstacleIndex>;

    CPlacementChecker();
    CPlacementChecker(const CPlacementChecker&) = delete;
    CPlacementChecker& operator=(const CPlacementChecker&) = delete;
    ~CPlacementChecker() override;

    // Unbuilt; forgets the units and the net. The obstacle index and the large units stay.
    void Clear();
    // The flag is kept and never read; a positive pool size is the room for
    // records made at once (records are otherwise made as cells fill).
    void BuildGrid(const C2QuadNet* net, int32_t flag, int32_t poolSize);
    bool IsBuilt() const { return m_Built; }
    // Back to the state BuildGrid left: no units and no records. The obstacle index stays.
    void ForgetUnits();
    // Whether this is what a new checker given BuildGrid(net, flag, -1) would be: the
    // net's grid, and no units, records or obstacle index.
    bool IsFreshGridOf(const C2QuadNet* net, int32_t flag) const;

    void UpdateUnit(CGameObject* unit, const D3DXVECTOR2* position = nullptr);
    void MoveUnit(CGameObject* unit, const D3DXVECTOR2* position = nullptr);
    void RemoveUnit(CGameObject* unit);

    // Kind 0 lists every kind.
    void GetUnitsNear(CGameObject* unit, A2Array<SIDHolder>& out, int32_t kind);
    void GetUnitsNearDefault(CGameObject* unit, A2Array<SIDHolder>& out) { GetUnitsNear(unit, out, EID_SOLDIER); }
    void GetUnitsAtQuad(const S2QuadNetPoint* quad, A2Array<SIDHolder>& out, int32_t kind);
    // GetUnitsAtQuad for a caller that knows the quad's cell (GetQuadCell).
    void GetUnitsInCell(int32_t cell, A2Array<SIDHolder>& out, int32_t kind);
    // The placement cell of a quad's centre, as GetUnitsAtQuad reads it; -1 when it has none.
    int32_t GetQuadCell(const S2QuadNetPoint* quad) const;
    void GetUnitsAt(const D3DXVECTOR2& point, A2Array<SIDHolder>& out, int32_t kind);
    void GetUnitsAlongSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, A2Array<SIDHolder>& out, int32_t kind);

    void BuildObstacleIndex(const C2LevelPropertyContainer* container, int32_t factor);
    // A mask of 0 takes every entry; otherwise it is compared with the low 8 bits of the entry's kind.
    // Both answer nothing without a quad net.
    void GetObstaclesAt(const D3DXVECTOR2& point, AObstacleList& out, int32_t mask);
    void GetObstaclesAlongSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, AObstacleList& out, int32_t mask);

    void RemoveObstacle(int32_t kind, int32_t index) override;
    void ObstacleSlotRemoved(int32_t kind, int32_t index) override;

    // Cell numbers (placement grid) or keys (obstacle grid) of the cells a segment passes.
    void CollectCellsOnSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b, A2Array<int32_t>& out, bool obstacleGrid);
    // The placement cell number of a point; -1 when it has none.
    int32_t GetCellNumber(const D3DXVECTOR2& point) const;
    const A2Array<SIDHolder>& GetLargeUnits() const { return m_LargeUnits; }
    bool IsRegistered(const SIDHolder& unit) const { return m_UnitCells.Contains(unit); }
    int32_t GetObstacleColumns() const { return m_ObstacleGrid.columns; }
    int32_t GetObstacleRows() const { return m_ObstacleGrid.rows; }

private:
    struct SRecord
    {
        SIDHolder units[kRecordSize];
        uint8_t count = 0;
        int32_t next = -1; // the cell's further record, -1 for none
    };
    // One grid over the net's bounds.
    struct SGrid
    {
        D3DXVECTOR2 min{0.0f, 0.0f};
        float inverse = 0.0f; // 1 / cell side
        float side = 0.0f;
        int32_t columns = 0;
        int32_t rows = 0;
        bool Locate(float x, float y, int32_t& column, int32_t& row) const;
        int32_t Key(float x, float y) const;
        bool operator==(const SGrid&) const = default;
    };

    int32_t NumberOfKey(int32_t key) const;
    int32_t FindCell(CGameObject* unit, const D3DXVECTOR2* position) const;
    void InsertUnit(int32_t cell, const SIDHolder& unit);
    void RemoveFromCell(int32_t cell, const SIDHolder& unit);
    void CollectUnits(int32_t cell, A2Array<SIDHolder>& out, int32_t kind);
    void AppendRecords(int32_t cell, A2Array<SIDHolder>& out, int32_t kind, bool unique);
    int32_t PopRecord();
    void PushRecord(int32_t record);
    void AddObstacleEntry(int32_t key, const SPlacementCheckerObstacleIndex& entry);
    const SGrid& GridOf(bool obstacleGrid) const { return obstacleGrid ? m_ObstacleGrid : m_UnitGrid; }

    const C2QuadNet* m_Net = nullptr;
    bool m_Built = false;
    int32_t m_Flag = 0;
    SGrid m_UnitGrid;
    A2Array<int32_t> m_CellKeys; // sorted; a cell's number is its key's position
    // The number of every key of the grid (-1 for none), so that placing a unit
    // at each step needs no search of m_CellKeys; built with the grid, empty
    // for a grid too large to list.
    std::vector<int32_t> m_CellOfKey;
    std::vector<int32_t> m_CellSlots; // per cell number, its first record or -1
    std::vector<int32_t> m_Links;     // per cell number, eight neighbour cell numbers or -1
    std::vector<SRecord> m_Pool;      // the records handed out so far
    std::vector<int32_t> m_FreeRecords; // records given back, a stack: the last element goes first
    A2Map<SIDHolder, int32_t> m_UnitCells;
    // MoveUnit runs for every step of every walking unit: a hashed look-up
    // beside m_UnitCells, refreshed after units are added or removed (a unit
    // changing cells only changes its value).
    A2MapIndex<SIDHolder, int32_t, SIDHolderHash> m_UnitCellIndex;
    A2Array<SIDHolder> m_LargeUnits; // sorted, without repeats

    static constexpr int32_t kDefaultObstacleFactor = 2;
    int32_t m_ObstacleFactor = kDefaultObstacleFactor;
    SGrid m_ObstacleGrid;
    bool m_ObstaclesBuilt = false;
    A2Map<int32_t, AObstacleList> m_ObstacleIndex;
};
