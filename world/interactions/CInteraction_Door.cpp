/*
 * Toggles a door for the locally controlled hero and keeps its prop, bounds and placement in step.
 * Interact decides whether a use closes, checks the key or opens, and SetOpen carries out the
 * change of state.
 */
#include "world/interactions/CInteraction_Door.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/interactions/InteractionKeyCheck.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/LocalHeroUser.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CTerrainGameObject.h"

namespace
{
// The door prop's clip: its opening ticks, then its closing ticks.
constexpr int32_t kDoorOpenFirstTick = 0;
constexpr int32_t kDoorOpenLastTick = 1200;
constexpr int32_t kDoorCloseFirstTick = 4400;
constexpr int32_t kDoorCloseLastTick = 6250;
} // namespace

CInteraction_Door::CInteraction_Door(uint32_t nameHash, uint32_t keyItem, bool destroyKey)
    : CInteraction(INTERACTION_OPEN, GetInteractionKindRange(INTERACTION_OPEN)), m_DoorNameHash(nameHash),
      m_KeyItem(keyItem), m_DestroyKey(destroyKey)
{
}

void CInteraction_Door::Interact(CSoldier* user)
{
    if (AsLocallyControlledHero(user) == nullptr)
        return;
    // Tested before the key, so an open door can be closed without one.
    if (m_Open)
    {
        SetOpen(false);
        return;
    }
    if (m_KeyItem != 0)
    {
        CheckInteractionKey(user, m_KeyItem, m_DestroyKey);
        // The use that checks the key does not open the door itself; SetOpen is reached by a later
        // use, once m_KeyItem is 0.
        return;
    }
    SetOpen(true);
}

void CInteraction_Door::SetOpen(bool open)
{
    // Asking for the present state must not restart the clip.
    if (open == m_Open)
        return;
    m_Open = open;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* manager = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CTerrainGameObject* prop = manager != nullptr ? manager->FindTerrainObject(m_DoorNameHash) : nullptr;
    if (prop != nullptr)
    {
        const bool started = open ? prop->StartAnimationRange(ANIM_IDLE, kDoorOpenFirstTick, kDoorOpenLastTick, -1)
                                  : prop->StartAnimationRange(ANIM_IDLE, kDoorCloseFirstTick, kDoorCloseLastTick, -1);
        // The bounds follow the prop, so they are refreshed only when its clip really started.
        if (started)
            if (auto* door = dynamic_cast<CDoorObject*>(m_Owner))
                door->UpdateBoundsFromProp();
    }
    // Runs even without a prop, so the placement still matches m_Open.
    if (m_Owner != nullptr)
        m_Owner->UpdatePlacement(open);
}
