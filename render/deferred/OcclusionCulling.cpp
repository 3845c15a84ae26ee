#include "render/deferred/OcclusionCulling.h"

void DestroyOcclusionCullingManager()
{
    // The manager is made by the deferred renderer; until that exists there is none.
}
