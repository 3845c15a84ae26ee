#pragma once
// Puts the named units of the trigger's parameter ("a;b;c") in a ring of
// radius 30 around the trigger, for the local player's first enemy player.
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CScriptTriggerSpawn : public CScriptTriggerBase
{
public:
    CScriptTriggerSpawn();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }
};

class CPlayer;
class CSoldier;

// The owner of the units the trigger scripts put on the map: the local
// player's first enemy player; null without one (then no unit is made).
CPlayer* FindTriggerSpawnOwner();
// Tells the other users of a realm of two or more (on its master) about a
// unit a trigger script made, in the SPAWN_SOLDIER layout of the script
// spawn, without squad. A unit whose id does not fit in 16 bits is not sent.
void AnnounceTriggerSpawnedUnit(CSoldier& unit, uint32_t propertiesId, CPlayer* owner);
