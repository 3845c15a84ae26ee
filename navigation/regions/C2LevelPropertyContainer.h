#pragma once
// The properties of a level that are neither terrain nor navigation net:
// obstacles (one list per obstacle flag), hiding areas, ambient sound sources,
// strictures with the map from net points to their nodes, and a few settings.
// Its archive form is the last section of the level file.
//
// The container names its neighbours instead of reaching for globals: the
// game's navigation net (marks of switched obstacles, stricture attachment)
// and the holder of obstacle indices (the placement checker) are handed to it.
#include <cstdint>
#include <string>
#include <utility>

#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/I2Copyable.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "navigation/regions/IObstacleIndexHolder.h"
#include "platform/D3DXMath.h"

class C2Archive;
class C2HidingArea;
class C2Obstacle;
class C2QuadNet;
class C2Stricture;
struct SAmbientSound;

class C2LevelPropertyContainer : public I2Copyable<C2LevelPropertyContainer>
{
public:
    using AObstacleList = A2Array<C2Obstacle*>;
    using APointLinks = A2Array<std::pair<int32_t, int32_t>>; // (stricture index, node index)

    explicit C2LevelPropertyContainer(C2QuadNet* quadNet = nullptr, IObstacleIndexHolder* indexHolder = nullptr);
    C2LevelPropertyContainer(const C2LevelPropertyContainer&) = delete;
    C2LevelPropertyContainer& operator=(const C2LevelPropertyContainer&) = delete;
    ~C2LevelPropertyContainer() override;

    void SetQuadNet(C2QuadNet* net) { m_pQuadNet = net; }
    C2QuadNet* GetQuadNet() const { return m_pQuadNet; }
    void SetObstacleIndexHolder(IObstacleIndexHolder* holder) { m_pIndexHolder = holder; }

    void Clear();
    // Stores, or loads after clearing. A refused load (cut or forged data, a
    // version newer than this program) leaves the container cleared, raises the
    // archive's overrun flag and sets the load error.
    void Serialize(C2Archive& archive) override;
    const char* GetLoadError() const { return m_LoadError.empty() ? nullptr : m_LoadError.c_str(); }

    // Obstacles.
    C2Obstacle* GetObstacle(int32_t index, int32_t flag) const;
    C2Obstacle* GetObstacleFor(const SPlacementCheckerObstacleIndex& index) const
    {
        return GetObstacle(index.obstacle, index.kind);
    }
    int32_t GetObstacleCount(int32_t flag) const;
    const AObstacleList* GetObstacleList(int32_t flag) const;
    const A2Map<int32_t, AObstacleList>& GetObstacleLists() const { return m_Obstacles; }
    void AddObstacle(C2Obstacle* obstacle, int32_t flag);
    void SetObstaclesActive(int32_t nameHash, bool on);
    void SetObstacleActive(int32_t index, int32_t flag, bool on);
    void RemoveObstacle(int32_t index, int32_t flag, bool keepSlot);
    void RemoveObstaclesByName(int32_t nameHash, bool keepSlot);
    void MergeObstacleGroup(int32_t flag);

    // Segment queries against the obstacles of flag 1.
    bool SegmentHitsObstacles(const D3DXVECTOR2* a, const D3DXVECTOR2* b, const D3DXVECTOR2* centre = nullptr,
                              float radius = 0.0f) const;
    int32_t GetFreeWidth(const D3DXVECTOR2* a, const D3DXVECTOR2* b, int32_t limit) const;
    bool HasObstacleBeside(const D3DXVECTOR2* a, const D3DXVECTOR2* b, float width) const;

    // Hiding areas.
    int32_t GetHidingAreaCount() const { return m_HidingAreas.GetCount(); }
    C2HidingArea* GetHidingArea(int32_t index) const;
    void AddHidingArea(C2HidingArea* area); // null is ignored
    void RemoveHidingArea(int32_t index);
    bool IsInHidingArea(const D3DXVECTOR2& point) const;

    // Ambient sounds.
    int32_t GetAmbientSoundCount() const { return m_AmbientSounds.GetCount(); }
    SAmbientSound* GetAmbientSound(int32_t index) const;
    void AddAmbientSound(SAmbientSound* sound); // null is ignored
    void RemoveAmbientSound(int32_t index);

    // Strictures.
    // Takes the strictures over (the given array is left empty).
    void SetStrictures(A2Array<C2Stricture*>&& strictures);
    int32_t GetStrictureCount() const { return m_Strictures.GetCount(); }
    C2Stricture* GetStricture(int32_t index) const
    {
        return (index >= 0 && index < m_Strictures.GetCount()) ? m_Strictures[index] : nullptr;
    }
    const APointLinks* GetPointLinks(const SQuadNetPointIndex& point) const;

    A2Map<SQuadNetPointIndex, APointLinks> m_PointMap;
    D3DXVECTOR3 m_vStored0{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vStored1{0.0f, 0.0f, 0.0f};
    D3DXVECTOR2 m_vStored2{0.0f, 0.0f};
    D3DXVECTOR2 m_vStored3{0.0f, 0.0f};
    D3DXVECTOR2 m_vStored4{0.0f, 0.0f};
    D3DXVECTOR2 m_vViewDirection{-1.0f, 0.0f};
    float m_fCameraFloorHeight = 0.0f;

private:
    bool Load(C2Archive& archive);
    void Store(C2Archive& archive);
    bool LoadObstacles(C2Archive& archive, int32_t list);
    bool Fail(C2Archive& archive, const char* text);
    // Removes a slot and renumbers what names the later obstacles of its list.
    void RemoveSlot(int32_t flag, int32_t index);
    void DeleteStrictures();
    void AttachStricture(int32_t strictureIndex);
    bool SegmentCrossesDefaultObstacles(const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;

    A2Array<C2HidingArea*> m_HidingAreas;
    A2Array<SAmbientSound*> m_AmbientSounds;
    A2Map<int32_t, AObstacleList> m_Obstacles;
    A2Array<C2Stricture*> m_Strictures;
    C2QuadNet* m_pQuadNet = nullptr;
    IObstacleIndexHolder* m_pIndexHolder = nullptr;
    std::string m_LoadError;
};
