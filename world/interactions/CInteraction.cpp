#include "world/interactions/CInteraction.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/battleworld/CWorld.h"
#include "world/interactions/CInteraction_Loot.h"

void CInteraction::SetOwner(CActor* owner)
{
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
    const CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world == nullptr || !world->IsTimeStopped();
}

// The kinds' classes add their cases as they are built.
CInteraction* CreateInteraction(EINTERACTION_TYPE kind)
{
    switch (kind)
    {
    case INTERACTION_LOOT:
        return new CInteraction_Loot();
    default:
        return nullptr;
    }
}
