/*
 * Update runs once: it switches the trigger off, splits the parameter into unit names, makes each
 * unit for the owner, sets it in a ring facing the centre and announces it to the realm. The owner
 * lookup and the announcement are free functions, so other trigger scripts can share them. Update
 * returns false on every path, which ends a script run by the scripting module.
 */
#include "scripts/framework/CScriptTriggerSpawn.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <cmath>

namespace
{
constexpr float kTriggerSpawnRadius = 30.0f;
constexpr float kTriggerSpawnTwoPi = 6.28318530718f;
} // namespace

CPlayer* FindTriggerSpawnOwner()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    return local != nullptr ? local->GetEnemy(0) : nullptr;
}

void AnnounceTriggerSpawnedUnit(CSoldier& unit, uint32_t propertiesId, CPlayer* owner)
{
    // Without a shared realm there is nobody to tell, so the unit simply stays local.
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    const D3DXVECTOR3 position = unit.GetPosition();
    const D3DXVECTOR3 direction = unit.GetDirection();
    // The empty name: the receivers give the unit its type's name, as here.
    ScriptSendSpawnSoldier(*realm, unit, propertiesId, C2String(), D3DXVECTOR2(position.x, position.y),
                           D3DXVECTOR2(direction.x, direction.y), owner, 0);
}

CScriptTriggerSpawn::CScriptTriggerSpawn() = default;

ESCRIPTTYPEID CScriptTriggerSpawn::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_SPAWN;
}

bool CScriptTriggerSpawn::Update()
{
    if (Trigger == nullptr)
        return false;
    // Switched off before the checks below, so the trigger is spent even when no battle, entity
    // manager or owner is found.
    Trigger->SetActive(false);
    const D3DXVECTOR2 centre = Trigger->GetCentre();
    A2Array<C2String> names;
    TriggerParameter.Split(names, u';', true);

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (battle == nullptr || entities == nullptr)
        return false;
    battle->RequestEffect(C2String(u"resurrection\\resurrection.qze"));
    CPlayer* owner = FindTriggerSpawnOwner();
    if (owner == nullptr)
        return false;

    const int32_t count = names.GetCount();
    A2Array<uint32_t> typeHashes;
    for (int32_t i = 0; i < count; ++i)
    {
        CSoldier* unit = entities->CreateUnitByName(names[i]);
        // A name that makes no unit keeps its place in the ring.
        if (unit == nullptr)
            continue;
        owner->AddHero(unit);
        // A made unit has neither size nor hit points until it is initialised
        // from its type; the horde's units are, and so are these.
        unit->Init();
        // The step comes from the number of names, not of units made. With four names, i = 1 gives
        // a quarter turn: the unit stands at (centre.x, centre.y + 30) and faces (0, -1). An empty
        // list never reaches the division.
        const float angle = kTriggerSpawnTwoPi / static_cast<float>(count) * static_cast<float>(i);
        const D3DXVECTOR2 at(centre.x + kTriggerSpawnRadius * std::cos(angle),
                             centre.y + kTriggerSpawnRadius * std::sin(angle));
        D3DXVECTOR2 facing = centre - at;
        D3DXVec2Normalize(&facing, &facing);
        unit->PlaceAt(D3DXVECTOR3(at.x, at.y, 0.0f), D3DXVECTOR3(facing.x, facing.y, 0.0f));
        const CUnitProperties* type = unit->GetUnitProperties();
        const uint32_t typeHash = type != nullptr ? type->namehash : 0;
        // Must follow PlaceAt, because the announcement reads position and direction back from the
        // unit. A unit without properties is announced with hash 0.
        AnnounceTriggerSpawnedUnit(*unit, typeHash, owner);
        // Each type is kept once, so several units of one type ask for their models a single time
        // after the loop.
        if (type != nullptr && typeHashes.Find(typeHash) < 0)
            typeHashes.Add(typeHash);
    }
    // The models of the new types are loaded as the level's own are.
    for (uint32_t typeHash : typeHashes)
        battle->LoadSoldierModels(entities->GetUnitProperties(typeHash));
    battle->OnSoldierModelLoaded(nullptr);
    return false;
}
