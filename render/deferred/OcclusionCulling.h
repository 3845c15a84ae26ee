#pragma once
// Occlusion culling of the terrain's models: each frame the occluder proxies
// are drawn into depth, then every occludee proxy of an instance in view is
// drawn inside a hardware occlusion query; the next frame reads the answers
// into the models' per-instance, per-mesh visibility bytes. A fixed pool of
// 4096 queries: an exhausted pool is refilled by reading answers.
//
// Waits for answers end by a deadline per call on the program's clock: a
// device that never answers (a lost one, a hung GPU) must not stall the
// graphics thread. Queries still in flight then count as visible and go back
// to the pool.
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>

class C2Terrain;
namespace platform
{
class D3D9Query;
}

class C2OcclusionCullingManager : public CGFXDeviceObject
{
public:
    static constexpr int32_t kQueryCount = 4096;
    static constexpr uint32_t kWaitMilliseconds = 100;
    // More than this many passing pixels make a proxy visible.
    static constexpr uint32_t kHiddenPixelLimit = 2;

    struct SQueryRecord
    {
        int32_t model = 0;
        int32_t mesh = 0;
        int32_t instance = 0;
    };

    // Created on first use, with its queries.
    static C2OcclusionCullingManager* GetInstance();
    static C2OcclusionCullingManager* PeekInstance();

    ~C2OcclusionCullingManager() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    // Switched on by the mesh loader when a loaded mesh carries occlusion data, off by each level load.
    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }

    // The terrain whose models the queries measure (not owned); null when there is none.
    void CollectTerrainModels(C2Terrain* terrain) { m_pTerrain = terrain; }
    C2Terrain* GetCollectedTerrain() const { return m_pTerrain; }

    // Moves the proxies of single-instance models to world space, once after a level has loaded.
    void PretransformSingleInstanceProxies();
    void IssueQueries();
    // Reads every answer of the queries in flight; returns how many answers were read.
    int32_t ReadQueryResults();
    // One sweep: every ready answer, or only the first when stopAfterFirst; returns how many were read.
    int32_t ReadSomeQueryResults(bool stopAfterFirst);

    int32_t GetFreeCount() const { return m_nFreeCount; }
    int32_t GetInFlightCount() const;
    // The queries issued since the manager was created (a test's measure).
    int64_t GetIssuedCount() const { return m_nIssued; }
    const SQueryRecord* GetRecord(int32_t query) const;

private:
    C2OcclusionCullingManager();
    void FreeArrays();
    // Asks query i for its answer; true (and the query back in the pool) when it answered.
    bool TryRead(int32_t query);
    void StoreAnswer(int32_t query, uint8_t visible);
    void Release(int32_t query);
    // Every query still in flight counts as visible and goes back to the pool.
    void DropInFlightAsVisible();
    // A free query, reading answers until one is free or the deadline passed; -1 when there is none.
    int32_t AcquireQuery(uint32_t start);
    void DrawProxies(bool occluders, bool issue, uint32_t start);

    bool m_bEnabled = false;
    C2Terrain* m_pTerrain = nullptr; // not owned
    platform::D3D9Query** m_apQueries = nullptr;
    SQueryRecord* m_aRecords = nullptr;
    uint8_t* m_abInFlight = nullptr;
    int32_t* m_anFreeStack = nullptr;
    int32_t m_nFreeCount = 0;
    int64_t m_nIssued = 0;
};

// Deletes the occlusion-culling manager singleton when it exists; called once at shutdown.
void DestroyOcclusionCullingManager();
