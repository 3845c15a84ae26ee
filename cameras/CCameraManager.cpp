#include "cameras/CCameraManager.h"

#include "app/core/CCoreThreadInterchangeData.h"

namespace
{
CCameraManager* g_pCameraManager = nullptr;
}

CCameraManager* CCameraManager::GetInstance()
{
    if (g_pCameraManager == nullptr)
        g_pCameraManager = new CCameraManager();
    return g_pCameraManager;
}

void CCameraManager::DestroyInstance()
{
    delete g_pCameraManager;
    g_pCameraManager = nullptr;
}

bool CCameraManager::HasInstance()
{
    return g_pCameraManager != nullptr;
}

void CCameraManager::SetCameraType(int32_t type)
{
    if (type == m_nType)
        return;
    // No camera class exists yet, so every switch ends with no camera.
    m_nType = kNoCamera;
}

void CCameraManager::Update(float /*elapsedMs*/, CGameToGraphicsInterchangeData* /*record*/)
{
    // Without an active camera there is nothing to move.
}

bool CCameraManager::HandleInputCommand(CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return false;
    const int32_t type = command->GetType();
    // The camera's key and type commands and the wheel are camera commands even without a camera.
    return (type >= 11 && type <= 17) || type == 19;
}
