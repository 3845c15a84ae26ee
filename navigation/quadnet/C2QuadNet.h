#pragma once
// The navigation quad net of a level: up to 255 sub-nets and the stricture
// nets. It comes ready-made from the level file and answers the game logic's
// height, blocking, neighbour, line and ray queries.
#include <cstdint>
#include <vector>

#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"
#include "foundation/I2Copyable.h"
#include "foundation/S2SHCoefficients.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/QuadNetMath.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/quadnet/SQuadNetLoadError.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"

class CStrictureNet;
struct S2StrictureNetPoint;

class C2QuadNet : public I2Copyable<C2QuadNet>
{
public:
    // At most 255 sub-nets: index 255 is reserved for "any" and "none".
    static constexpr int32_t kMaxSubNets = 255;
    // A selector that searches the sub-nets by rectangle.
    static constexpr int32_t kAnySubNet = 255;

    C2QuadNet();
    ~C2QuadNet() override;
    C2QuadNet(const C2QuadNet&) = delete;
    C2QuadNet& operator=(const C2QuadNet&) = delete;

    void Clear();
    // Stores or loads by the archive's direction. A refused load leaves the net
    // cleared and GetLoadError() non-null; a good one leaves it null.
    void Serialize(C2Archive& archive) override;
    const char* GetLoadError() const { return m_LoadError.IsSet() ? m_LoadError.m_szText : nullptr; }
    // Changes whenever the net's ground may have changed (made, cleared,
    // loaded); unique across all nets, so that a cache keyed by (net,
    // revision) never mistakes a new net at an old address for the old one.
    uint64_t GetRevision() const { return m_nRevision; }
    // A copy made by storing into a memory archive at the current version and loading it back.
    C2QuadNet* Clone() const;

    const D3DXVECTOR2* GetBoundsMin() const { return &m_vBoundsMin; }
    const D3DXVECTOR2* GetBoundsMax() const { return &m_vBoundsMax; }
    void ReleaseQuadRecords();
    void ReleaseLightingData();
    void BuildCoverageCells();

    // The nets behind GetQuadPositionAnyThread: the game thread's net (owned by
    // the main core) and the graphics thread's copy (owned by the render core).
    // Their owners install these once; unset, a source holds no net.
    using NetSource = const C2QuadNet* (*)();
    static void SetAnyThreadSources(NetSource gameThreadNet, NetSource renderThreadNet);

    // Sub-nets, quads and points.
    int32_t GetSubNetCount() const { return m_SubNets.GetCount(); }
    C2SubQuadNet* GetSubNet(int32_t index) const
    {
        return (index >= 0 && index < m_SubNets.GetCount()) ? m_SubNets[index] : nullptr;
    }
    C2SubQuadNet* FindSubNetAt(float x, float y) const;
    int32_t FindSubNetIndexAt(float x, float y) const;
    C2SubQuadNet* FindSubNet(int32_t selector, float x, float y) const;
    S2QuadNetPoint* FindQuadAt(int32_t selector, float x, float y) const;
    S2QuadNetPoint* FindQuadAt(int32_t selector, const D3DXVECTOR2& point) const
    {
        return FindQuadAt(selector, point.x, point.y);
    }
    S2QuadNetPoint* FindQuadWithMargin(int32_t selector, const D3DXVECTOR2& point, float margin) const;
    int32_t FindQuadIndexAt(int32_t selector, float x, float y) const;
    int32_t FindQuadIndexAt(int32_t selector, const D3DXVECTOR2& point) const
    {
        return FindQuadIndexAt(selector, point.x, point.y);
    }
    bool LocateSubNet(SQuadNetPointIndex& index, float x, float y) const;
    SQuadNetPointIndex GetPointIndexAt(float x, float y) const;
    SQuadNetPointIndex GetPointIndexAt(const D3DXVECTOR2& point) const { return GetPointIndexAt(point.x, point.y); }
    S2QuadNetPoint* GetQuad(const SQuadNetPointIndex& index) const;
    S2QuadNetPoint* GetQuadAt(int32_t subNet, int32_t column, int32_t row) const;
    bool GetQuadCoords(const S2QuadNetPoint* record, int32_t& column, int32_t& row) const;
    bool GetIndexCoords(const SQuadNetPointIndex& index, int32_t& column, int32_t& row) const;
    bool GetPointPosition(const SQuadNetPointIndex& index, D3DXVECTOR3& out) const;
    void GetQuadCenter(const S2QuadNetPoint* record, D3DXVECTOR3& out) const;
    bool GetQuadPositionOf(const SQuadNetPointIndex& index, D3DXVECTOR2& out) const;
    bool GetQuadWithData(const SQuadNetPointIndex& index, D3DXVECTOR2& position, float& value) const;
    bool GetGridPoint(int32_t subNet, int32_t column, int32_t row, D3DXVECTOR3& out) const;
    bool SnapToGrid(int32_t selector, const D3DXVECTOR2& point, int32_t& column, int32_t& row) const;
    static D3DXVECTOR2 GetQuadPositionAnyThread(const S2QuadNetPoint* record);
    bool GetTotalBounds(D3DXVECTOR2& min, D3DXVECTOR2& max) const;

    // Heights and lighting.
    float GetHeightAt(int32_t selector, float x, float y, bool* clamped = nullptr) const;
    float GetHeightAtNormalized(float u, float v) const;
    float GetHeightAtPoint(int32_t selector, const D3DXVECTOR2& point) const;
    // The rotation that lays a footprint (size.x along the facing, size.y
    // across it) onto the surface at a position: the height differences
    // front to back and side to side give the two tilt angles. Identity where
    // the footprint or the facing is empty.
    void GetGroundTilt(D3DXMATRIX& out, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                       const D3DXVECTOR3& size) const;
    float GetPointHeight(const S2QuadNetPoint* record) const;
    float GetQuadHeightOf(const SQuadNetPointIndex& index) const;
    float GetGridHeight(int32_t subNet, int32_t column, int32_t row) const;
    float GetLayerHeightAt(int32_t selector, float x, float y, bool* clamped = nullptr) const;
    float GetLayerDepthAt(int32_t selector, float x, float y) const;
    void SampleLighting(const D3DXVECTOR2& point, S2SHCoefficients& coefficients, float& lightFactor) const;

    // Blocking and movement.
    static bool QuadBlocks(const S2QuadNetPoint* record, uint32_t mask)
    {
        return record != nullptr && (record->m_nObstacleFlags & (mask & 0xFFu)) != 0;
    }
    bool QuadIndexBlocks(const SQuadNetPointIndex& index, uint32_t mask) const
    {
        return QuadBlocks(GetQuad(index), mask);
    }
    bool IsBlockedAt(const D3DXVECTOR2& point, uint32_t mask) const
    {
        return QuadBlocks(FindQuadAt(kAnySubNet, point), mask);
    }
    float QuadDistance(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const;
    bool ArePointsLinked(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const;
    SQuadNetPointIndex GetNeighbourPointIndex(const SQuadNetPointIndex& index, int32_t direction) const;
    SQuadNetPointIndex GetNeighbourPointIndex(const S2QuadNetPoint* record, int32_t direction) const;
    S2QuadNetPoint* GetNeighbourQuad(const S2QuadNetPoint* record, int32_t direction) const;
    S2QuadNetPoint* GetNeighbourQuadTowards(const S2QuadNetPoint* record, const D3DXVECTOR2& direction) const;
    SQuadNetPointIndex GetNeighbourPointIndexTowards(const SQuadNetPointIndex& index,
                                                     const D3DXVECTOR2& direction) const;
    static int32_t GetDirectionCode(const D3DXVECTOR2& direction)
    {
        return QuadNetMath::GetDirectionCode(direction.x, direction.y);
    }

    // Line, circle and ray queries.
    bool IsLineBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint32_t mask,
                       A2Array<S2QuadNetPoint*>* list = nullptr, const void* keepA = nullptr,
                       const void* keepB = nullptr, uint8_t* mark = nullptr) const;
    bool IsCircleFree(const D3DXVECTOR2& centre, float radius, uint32_t mask) const;
    bool FindPointNear(SQuadNetPointIndex& index, const D3DXVECTOR2& point) const;
    bool IntersectSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3& hit,
                          float maxLength) const;
    void GetSlopeRotation(D3DXMATRIX& out, const D3DXVECTOR3& position, const D3DXVECTOR3& heading,
                          const D3DXVECTOR2& size) const;
    D3DXVECTOR2 GetQuadEdgePoint(const SQuadNetPointIndex& index, const D3DXVECTOR2& toward, bool beyond) const;
    bool IsNearBlockedEdge(const D3DXVECTOR2& point, uint32_t mask) const;
    bool ClampToNet(D3DXVECTOR2& point, uint32_t mask) const;
    bool FindFreePointNear(const D3DXVECTOR2& point, float radius, uint32_t mask, D3DXVECTOR2& out) const;
    SQuadNetPointIndex FindRayQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& direction) const;

    // Stricture nets (net index, then point index).
    int32_t GetStrictureNetCount() const { return m_StrictureNets.GetCount(); }
    CStrictureNet* GetStrictureNet(int32_t index) const
    {
        return (index >= 0 && index < m_StrictureNets.GetCount()) ? m_StrictureNets[index] : nullptr;
    }
    S2StrictureNetPoint* GetStrictureRecord(int32_t net, int32_t point) const;
    bool IsStricturePointOnBorder(int32_t net, int32_t point) const;
    bool GetStricturePointPosition(int32_t net, int32_t point, D3DXVECTOR2& out) const;
    SQuadNetPointIndex FindStricturePointAt(const D3DXVECTOR2& point) const;
    float StricturePointDistance(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const;
    // The neighbour of a stricture point: in its stricture net when that has
    // one (isStricturePoint true), else through the quad under it.
    bool GetStrictureNeighbour(const SQuadNetPointIndex& stricturePoint, int32_t direction,
                               SQuadNetPointIndex& result, bool& isStricturePoint) const;

    // Net-wide settings.
    float m_fQuadWidth = 0.0f;
    float m_fQuadHeight = 0.0f;
    float m_fThirdSetting = 0.0f; // carried through the archive form only
    int32_t m_nCoverageColumns = 0;
    int32_t m_nCoverageRows = 0;
    A2Array<int32_t> m_CoverageCells;

private:
    bool Load(C2Archive& archive);
    void Store(C2Archive& archive) const;
    int32_t TotalQuadCount() const { return m_nTotalQuadCount; }
    // The quad position of a record in this net, through its own sub-net byte.
    bool GetRecordPosition(const S2QuadNetPoint* record, D3DXVECTOR2& out) const;
    // The line walk's quads: FindQuadAt (255, ...) and GetNeighbourQuad that
    // also keep where the quad lies.
    struct SWalkQuad;
    bool FindWalkQuad(float x, float y, SWalkQuad& out) const;
    bool StepWalkQuad(SWalkQuad& quad, int32_t direction) const;
    SWalkQuad StepWalkQuadAcross(const S2QuadNetPoint* record, int32_t direction) const;

    // The sub-net search index, built when the net is loaded: a grid of cells
    // over the sub-nets' total rectangle. A cell that lies wholly inside the
    // first sub-net reaching into it names that sub-net, so a point there needs
    // no rectangle test; any other cell lists, in index order, the sub-nets
    // whose rectangle reaches into it. Either way a search finds the same first
    // sub-net as a scan of all of them.
    struct SSubNetRect
    {
        float minX, minY, maxX, maxY;
        C2SubQuadNet* subNet;
        // No sub-net before this one overlaps its rectangle: a point inside it
        // has this sub-net as its first, without a search.
        bool alone;
        // C2SubQuadNet::ColumnPositionsRoundTrip and RowPositionsRoundTrip.
        bool exactColumns;
        bool exactRows;

        bool Contains(float x, float y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
    };
    // A cell value below kMaxSubNets names its sub-net; from kIndexListBase on
    // it is kIndexListBase plus the offset of the cell's list in m_IndexLists
    // (a count, then that many sub-net indices).
    static constexpr uint32_t kIndexListBase = 256;
    // Cells of about a sixteenth of the smallest sub-net side, at most this many.
    static constexpr double kMaxIndexCells = 65536.0;
    void BuildSubNetIndex();
    // The index's entry of the first sub-net that holds a point, or null.
    const SSubNetRect* FindSubNetEntry(float x, float y) const
    {
        const int32_t bx = IndexBucket(x, m_vIndexOrigin.x, m_fIndexInverseX, m_nIndexColumns);
        const int32_t by = IndexBucket(y, m_vIndexOrigin.y, m_fIndexInverseY, m_nIndexRows);
        if (bx < 0 || by < 0)
            return nullptr;
        const uint32_t cell = m_IndexCells[static_cast<size_t>(bx + by * m_nIndexColumns)];
        if (cell < static_cast<uint32_t>(kMaxSubNets))
            return &m_SubNetRects[cell];
        return ScanIndexList(cell - kIndexListBase, x, y);
    }
    const SSubNetRect* ScanIndexList(uint32_t offset, float x, float y) const;
    // The cell of a coordinate along one axis: -1 before the origin (and for
    // NaN), the last cell from the far end on. Monotonic in the value, which
    // the index relies on. With no cells it answers -1.
    static int32_t IndexBucket(float value, float origin, float inverse, int32_t count)
    {
        const float f = (value - origin) * inverse;
        if (!(f >= 0.0f))
            return -1;
        return f < static_cast<float>(count) ? static_cast<int32_t>(f) : count - 1;
    }

    A2Array<C2SubQuadNet*> m_SubNets;
    std::vector<SSubNetRect> m_SubNetRects;
    std::vector<uint32_t> m_IndexCells;
    std::vector<uint8_t> m_IndexLists;
    D3DXVECTOR2 m_vIndexOrigin{0.0f, 0.0f};
    float m_fIndexInverseX = 0.0f;
    float m_fIndexInverseY = 0.0f;
    int32_t m_nIndexColumns = 0;
    int32_t m_nIndexRows = 0;
    int32_t m_nTotalQuadCount = 0; // kept with the index: bounds the line walks
    A2Array<CStrictureNet*> m_StrictureNets;
    D3DXVECTOR2 m_vBoundsMin{-8000.0f, -8000.0f};
    D3DXVECTOR2 m_vBoundsMax{8000.0f, 8000.0f};
    SQuadNetLoadError m_LoadError;
    uint64_t m_nRevision = 0;
    void NextRevision();
};
