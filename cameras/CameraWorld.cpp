/*
 * Gathers the game state the cameras read into one struct, filled from the main core or replaced
 * whole by an override. The soldier lookup and the command posting go through GetCameraWorld, so
 * an override also decides which entities are searched and where commands go.
 */
#include "cameras/CameraWorld.h"

#include "app/core/CCoreThreadInterchangeData.h"
#include "app/main/CMainCore.h"
#include "gamelogic/C2Selector.h"
#include "units/registry/CEntityManager.h"

namespace
{
// Borrowed: whoever installs it keeps the struct alive until it is replaced.
const SCameraWorld* g_pOverride = nullptr;
}

const SCameraWorld& GetCameraWorld()
{
    if (g_pOverride != nullptr)
        return *g_pOverride;
    // Read afresh on every call; one per thread, so no caller sees another's.
    thread_local SCameraWorld world;
    // A reference kept from an earlier call on this thread changes along with this refill.
    world = SCameraWorld();
    // Set before the instance test, so it is filled in even without a core.
    world.postRenderCommand = &CMainCore::PostRenderCommand;
    if (!CMainCore::HasInstance())
        return world;
    CMainCore* core = CMainCore::GetInstance(false);
    world.mouse = core->GetMouse();
    world.quadNet = core->GetQuadNet();
    world.levelProperties = core->GetLevelPropertyContainer();
    world.activeUI = core->GetActiveUI();
    world.battleCore = core->GetBattleCore();
    world.entities = core->GetEntityManager();
    world.random = core->GetRandomGenerator();
    world.screenWidth = core->GetScreenWidth();
    world.screenHeight = core->GetScreenHeight();
    return world;
}

void SetCameraWorldOverride(const SCameraWorld* world)
{
    g_pOverride = world;
}

CSoldier* GetCameraControlledSoldier()
{
    if (!C2Selector::HasInstance())
        return nullptr;
    // The id comes from the selector even under an override.
    const uint32_t id = C2Selector::GetInstance()->GetControlledSoldierId();
    const CEntityManager* entities = GetCameraWorld().entities;
    return id != 0 && entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

void PostCameraRenderCommand(CCoreThreadInterchangeData* command)
{
    const SCameraWorld& world = GetCameraWorld();
    if (world.postRenderCommand != nullptr)
        world.postRenderCommand(command);
    else
        delete command;
}
