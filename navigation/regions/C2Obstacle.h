#pragma once
// One obstacle polygon of a level: a region with an obstacle kind, a bounding
// box, per-vertex data for steering around its corners (kinds 1 and 8), an
// optional name by which scripts switch it, and the navigation-net points
// whose flag bytes it marks.
//
// An obstacle does not reach for the level's globals: the container that
// holds it (for sub-region lookups) is set by that container, and the
// navigation net to mark is passed to the switching operations.
#include <cstdint>
#include <vector>

#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/I2Copyable.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "navigation/regions/C2RegionPro3000.h"

class C2Archive;
class C2LevelPropertyContainer;
class C2QuadNet;

// Kinds of obstacle; the same bits mark the obstacle flag byte of a quad.
enum EObstacleFlag : int32_t
{
    EObstacleFlag_Default = 1,
    EObstacleFlag_Steered = 8, // the second kind that gets offset points and edge lengths
};

class C2Obstacle : public C2RegionPro3000, public I2Copyable<C2Obstacle>
{
public:
    // How far the offset points lie outside the corners.
    static constexpr float kOffsetDistance = 5.0f;

    C2Obstacle() = default;
    C2Obstacle(const C2Obstacle& other);
    explicit C2Obstacle(const A2Array<D3DXVECTOR2>& points);
    C2Obstacle& operator=(const C2Obstacle& other)
    {
        CopyFrom(other);
        return *this;
    }
    ~C2Obstacle() override = default;

    void Clear() override;
    bool SetPolygon(const D3DXVECTOR2* points, int32_t count, bool enclosedOnly,
                    D3DXVECTOR2 outside = NoOutsidePoint()) override;
    using C2RegionPro3000::SetPolygon;
    // With sub-regions (when a container is set).
    bool ContainsPoint(const D3DXVECTOR2& point) const override { return ContainsPoint(point, true); }
    bool ContainsPoint(const D3DXVECTOR2& point, bool withSubRegions) const;
    // Stores, or loads after clearing; refused input (a single-point ring,
    // counts beyond the data) leaves it empty and raises the archive's overrun
    // flag.
    void Serialize(C2Archive& archive) override;
    void Reverse() override;
    virtual void CopyFrom(const C2Obstacle& other);

    void UpdateDerivedData();
    void UpdateBoundingBox();
    float GetOutlineDistance(int32_t from, int32_t to) const;
    void SetName(const C2String& name);
    void SetActive(bool on, C2QuadNet* net);
    void MarkQuadNet(C2QuadNet* net) const;
    void UnmarkQuadNet(C2QuadNet* net) const;

    // The container whose lists hold the sub-regions; null for none.
    void SetContainer(const C2LevelPropertyContainer* container) { m_pContainer = container; }
    const C2LevelPropertyContainer* GetContainer() const { return m_pContainer; }

    bool HasSteeringData() const { return m_nFlags == EObstacleFlag_Default || m_nFlags == EObstacleFlag_Steered; }

    int32_t m_nFlags = EObstacleFlag_Default;
    D3DXVECTOR2 m_vBoxMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vBoxMax{0.0f, 0.0f};
    A2Array<int32_t> m_SubRegions;
    std::vector<D3DXVECTOR2> m_OffsetPoints;
    std::vector<float> m_EdgeLengths;
    float m_fOutlineLength = 0.0f;
    bool m_bSwitchable = false;
    bool m_bActive = true;
    // Queries that ask for a minimum skip obstacles below it; not archived.
    float m_fThreshold = 0.0f;
    // Players whose units the obstacle does not stop; not archived.
    A2Array<uint32_t> m_ExemptPlayers;
    A2Array<SQuadNetPointIndex> m_CoveredPoints;
    C2String m_Name;
    int32_t m_nNameHash = -1;

private:
    void ApplyMarks(C2QuadNet* net, bool set) const;

    const C2LevelPropertyContainer* m_pContainer = nullptr;
};
