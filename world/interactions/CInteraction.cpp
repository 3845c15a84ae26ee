/*
 * Holds the shared part of the interactions: linking to the owning actor, archiving, the usability
 * test, and the factory that turns a kind into an object. A new interaction starts without an
 * owner, and SetOwner links it and then lets the concrete class react through OnOwnerSet.
 * Serialize carries the kind and range but not the owner, so a loaded interaction depends on
 * SetOwner for that link. IsEnabled reads the current battle's world on each call and keeps no
 * state of its own.
 */
#include "world/interactions/CInteraction.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/battleworld/CWorld.h"
#include "world/interactions/CInteraction_Altar.h"
#include "world/interactions/CInteraction_ArtifactForge.h"
#include "world/interactions/CInteraction_Empty.h"
#include "world/interactions/CInteraction_Event.h"
#include "world/interactions/CInteraction_InkMonster.h"
#include "world/interactions/CInteraction_LairGenerator.h"
#include "world/interactions/CInteraction_Loot.h"
#include "world/interactions/CInteraction_ResetAbility.h"
#include "world/interactions/CInteraction_ResetSkill.h"
#include "world/interactions/CInteraction_ResetViraveze.h"
#include "world/interactions/CInteraction_Resurrect.h"
#include "world/interactions/CInteraction_Shrine.h"
#include "world/interactions/CInteraction_Storage.h"
#include "world/interactions/CInteraction_Trap.h"
#include "world/interactions/CInteraction_TrapLearn.h"
#include "world/interactions/CInteraction_TrapShop.h"
#include "world/interactions/CInteraction_TrophyDisplay.h"
#include "world/interactions/CInteraction_Waypoint.h"

void CInteraction::SetOwner(CActor* owner)
{
    // Stored before the hook runs, so an OnOwnerSet override can already use m_Owner.
    m_Owner = owner;
    OnOwnerSet(owner);
}

void CInteraction::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(static_cast<int32_t>(m_Kind));
        archive.WriteFloat(m_Range);
        return;
    }
    // Reads must keep the order of the writes above. The kind goes through a local int32_t because
    // the archive fills an integer, not the enum. Loading replaces m_Kind but cannot change the
    // object's class, so the object must already be of the class that matches the stored kind.
    int32_t kind = 0;
    archive.ReadInt32(kind);
    archive.ReadFloat(m_Range);
    m_Kind = static_cast<EINTERACTION_TYPE>(kind);
}

// The world's time-stop mark joins with the world: until a world exists no
// spell can stop time, so every interaction is usable.
// Nothing may be used while a time-stopping spell holds the world.
bool CInteraction::IsEnabled()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Without a battle the world is null as well, and the test below then answers true.
    const CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world == nullptr || !world->IsTimeStopped();
}

// The kinds' classes add their cases as they are built.
CInteraction* CreateInteraction(EINTERACTION_TYPE kind)
{
    // The caller receives a raw pointer and must take ownership of it. Kinds without a case, such
    // as INTERACTION_ALCHEMY, whose class needs a parameter, give null, so the result must be
    // checked before use.
    switch (kind)
    {
    case INTERACTION_LOOT:
        return new CInteraction_Loot();
    case INTERACTION_SHRINE:
        return new CInteraction_Shrine();
    case INTERACTION_ALTAR:
        return new CInteraction_Altar();
    case INTERACTION_STORAGE:
        return new CInteraction_Storage();
    case INTERACTION_TROPHY_DISPLAY:
        return new CInteraction_TrophyDisplay();
    case INTERACTION_TRAP:
        return new CInteraction_Trap();
    case INTERACTION_WAYPOINT:
        return new CInteraction_Waypoint();
    case INTERACTION_EMPTY:
        return new CInteraction_Empty();
    case INTERACTION_EVENT:
        return new CInteraction_Event();
    case INTERACTION_RESURRECT:
        return new CInteraction_Resurrect();
    case INTERACTION_RESET_SKILL:
        return new CInteraction_ResetSkill();
    case INTERACTION_RESET_ABILITY:
        return new CInteraction_ResetAbility();
    case INTERACTION_TRAPSHOP:
        return new CInteraction_TrapShop();
    case INTERACTION_TRAPLEARN:
        return new CInteraction_TrapLearn();
    case INTERACTION_ARTIFACT_FORGE:
        return new CInteraction_ArtifactForge();
    case INTERACTION_LAIR_GENERATOR:
        return new CInteraction_LairGenerator();
    case INTERACTION_RESET_VIRAVEZE:
        return new CInteraction_ResetViraveze();
    case INTERACTION_INK_MONSTER:
        return new CInteraction_InkMonster();
    default:
        return nullptr;
    }
}
