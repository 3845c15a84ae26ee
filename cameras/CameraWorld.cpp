#include "cameras/CameraWorld.h"

#include "app/main/CMainCore.h"

namespace
{
const SCameraWorld* g_pOverride = nullptr;
}

SCameraWorld GetCameraWorld()
{
    if (g_pOverride != nullptr)
        return *g_pOverride;
    SCameraWorld world;
    if (!CMainCore::HasInstance())
        return world;
    CMainCore* core = CMainCore::GetInstance(false);
    world.mouse = core->GetMouse();
    world.quadNet = core->GetQuadNet();
    world.levelProperties = core->GetLevelPropertyContainer();
    world.activeUI = core->GetActiveUI();
    world.battleCore = core->GetBattleCore();
    world.screenWidth = core->GetScreenWidth();
    world.screenHeight = core->GetScreenHeight();
    return world;
}

void SetCameraWorldOverride(const SCameraWorld* world)
{
    g_pOverride = world;
}
