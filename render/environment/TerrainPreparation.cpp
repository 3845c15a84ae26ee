#include "render/environment/TerrainPreparation.h"

#include "foundation/CCoreSemaphore.h"
#include "render/environment/C2Terrain.h"

void PrepareGlobalTerrain(const D3DXMATRIX& viewProjection, const S2CameraParams& camera)
{
    if (!IsTerrainPreparationRequested())
        return;
    CTerrainLock lock;
    // Two cores may be asked to prepare the same request: the one that takes it prepares, once.
    S2TerrainPreparationOptions options;
    if (!TakeTerrainPreparationRequest(options))
        return;
    if (C2Terrain* terrain = GetGlobalTerrain())
        terrain->PrepareModels(viewProjection, camera, options);
}
