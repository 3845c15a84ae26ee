#pragma once
// The occlusion culling of terrain models: switched on by the mesh loader
// when a loaded mesh carries occlusion data and off by each level load. The
// queries come with the occlusion meshes; until then none is issued and
// every model stays visible.
#include <cstdint>

class C2Terrain;

class C2OcclusionCullingManager
{
public:
    static C2OcclusionCullingManager* GetInstance();

    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    void IssueQueries() {}
    // At most 4096 results per call; returns how many were read.
    int32_t ReadQueryResults() { return 0; }
    void CollectTerrainModels(C2Terrain* terrain) { m_pTerrain = terrain; }
    C2Terrain* GetCollectedTerrain() const { return m_pTerrain; }

private:
    bool m_bEnabled = false;
    C2Terrain* m_pTerrain = nullptr; // not owned
};

// Deletes the occlusion-culling manager singleton when it exists; called once at shutdown.
void DestroyOcclusionCullingManager();
