#include "render/models/C2MeshRenderManager.h"

#include <iterator>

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
        fader.m_fElapsed += milliseconds;
        if (fader.m_nKind == kFadingIn)
        {
            if (fader.m_fElapsed >= fader.m_fDuration)
            {
                it = table.Erase(it);
                continue;
            }
        }
        else if (fader.m_nKind == kFadingOut && fader.m_fElapsed >= fader.m_fDuration)
        {
            fader.m_fElapsed = fader.m_fDuration;
        }
        ++it;
    }
}

bool C2MeshFaderManager::HasFader(const C2Mesh* mesh, int32_t instance)
{
    return g_pFaders && g_pFaders->Contains(SKey{mesh, instance});
}

float C2MeshFaderManager::GetOpacity(const C2Mesh* mesh, int32_t instance)
{
    const SKey key{mesh, instance};
    if (!g_pFaders || !g_pFaders->Contains(key))
        return 1.0f;
    const STransparencyFader& fader = g_pFaders->Get(key);
    const float t = fader.m_fDuration > 0.0f ? fader.m_fElapsed / fader.m_fDuration : 1.0f;
    return fader.m_nKind == kFadingOut ? 1.0f - t : t;
}

void C2MeshFaderManager::SetFader(const C2Mesh* mesh, int32_t instance, int32_t kind, float duration)
{
    FaderTable& table = *CreateTable();
    const SKey key{mesh, instance};
    if (table.Contains(key) && table.Get(key).m_nKind == kind)
        return;
    table.Set(key, STransparencyFader{kind, duration, 0.0f});
}

void C2MeshFaderManager::EraseMesh(const C2Mesh* mesh)
{
    if (!g_pFaders)
        return;
    for (auto it = g_pFaders->begin(); it != g_pFaders->end();)
        it = it->first.m_pMesh == mesh ? g_pFaders->Erase(it) : std::next(it);
}
