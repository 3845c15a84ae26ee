#include "render/models/C2MeshRenderManager.h"

namespace
{
C2MeshRenderManager* g_pManager = nullptr;
C2MeshFaderManager::FaderTable* g_pFaders = nullptr;
} // namespace

C2MeshRenderManager* C2MeshRenderManager::GetInstance()
{
    if (!g_pManager)
        g_pManager = new C2MeshRenderManager();
    return g_pManager;
}

void C2MeshRenderManager::DestroyInstance()
{
    delete g_pManager;
    g_pManager = nullptr;
}

bool C2MeshRenderManager::Exists()
{
    return g_pManager != nullptr;
}

C2MeshFaderManager::FaderTable* C2MeshFaderManager::GetTable()
{
    return g_pFaders;
}

C2MeshFaderManager::FaderTable* C2MeshFaderManager::CreateTable()
{
    if (!g_pFaders)
        g_pFaders = new FaderTable();
    return g_pFaders;
}

void C2MeshFaderManager::DestroyTable()
{
    delete g_pFaders;
    g_pFaders = nullptr;
}

void C2MeshFaderManager::Advance(FaderTable& table, float milliseconds)
{
    for (auto it = table.begin(); it != table.end();)
    {
        STransparencyFader& fader = it->second;
        if (fader.nKind == 0)
        {
            fader.fElapsed += milliseconds;
            if (fader.fDuration <= fader.fElapsed)
            {
                it = table.Erase(it);
                continue;
            }
        }
        else if (fader.nKind == 1)
        {
            fader.fElapsed += milliseconds;
            if (fader.fElapsed > fader.fDuration)
                fader.fElapsed = fader.fDuration;
        }
        ++it;
    }
}
