#include "render/environment/TerrainPreparation.h"

void PrepareGlobalTerrain(const D3DXMATRIX& /*viewProjection*/, const S2CameraParams& /*camera*/)
{
    // No terrain is ever loaded before the level file exists, so no request is set.
}
