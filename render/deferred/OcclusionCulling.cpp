#include "render/deferred/OcclusionCulling.h"

namespace
{
C2OcclusionCullingManager* g_pManager = nullptr;
} // namespace

C2OcclusionCullingManager* C2OcclusionCullingManager::GetInstance()
{
    if (!g_pManager)
        g_pManager = new C2OcclusionCullingManager();
    return g_pManager;
}

void DestroyOcclusionCullingManager()
{
    delete g_pManager;
    g_pManager = nullptr;
}
