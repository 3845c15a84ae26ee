#include "render/deferred/CHelperTextures.h"

namespace
{
CHelperTextures* g_pHelper = nullptr;
} // namespace

CHelperTextures* CHelperTextures::GetInstance()
{
    if (!g_pHelper)
        g_pHelper = new CHelperTextures();
    return g_pHelper;
}

void CHelperTextures::DestroyInstance()
{
    delete g_pHelper;
    g_pHelper = nullptr;
}

void LoadFrozenStatusTextures(CHelperTextures* helper)
{
    if (helper)
        ++helper->m_nFrozenStatusLoads;
}
