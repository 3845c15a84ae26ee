#include "foundation/GameUnbuilt.h"
#include "render/models/mesh/C2MeshLOD.h"

void SStencilShadowVolume::DrawInstances(C2Mesh*, C2ModelLODBuffer*, int32_t, int32_t)
{
    GameUnbuilt("SStencilShadowVolume::DrawInstances");
}

void SStencilShadowVolume::DrawEntities(C2Mesh*, const A2Array<C2ModelEntity*>&, int32_t)
{
    GameUnbuilt("SStencilShadowVolume::DrawEntities");
}
