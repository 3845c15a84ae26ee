#include "render/environment/TerrainPreparation.h"

#include "foundation/CCoreSemaphore.h"
#include "render/environment/C2Terrain.h"

void PrepareGlobalTerrain(const D3DXMATRIX& viewProjection, const S2CameraParams& camera)
{
    if (!IsTerrainPreparationRequested())
        return;
    CTerrainLock lock;
    if (C2Terrain* terrain = GetGlobalTerrain())
        terrain->PrepareModels(viewProjection, camera);
    ClearTerrainPreparationRequest();
}
