#include "scripts/framework/SharedScriptFunctions.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
// How long a script unit counts as seen, so that the AI near it wakes at once.
constexpr float kScriptSpawnSightMs = 5000.0f;

uint32_t ScriptLocalPlayerId()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetLocalPlayerId()) : 0;
}

// The squad of the id, made with exactly that id when none exists: the id
// counter points at it for the creation and is then left above it.
CAISquad* ScriptCreateSquadWithId(CEntityManager& entities, uint32_t id)
{
    auto& counters = CIDHolder::IdCounters();
    const uint32_t saved = counters.Contains(EID_AI_SQUAD) ? counters.Get(EID_AI_SQUAD) : 1;
    counters.Set(EID_AI_SQUAD, id);
    CAISquad* squad = entities.CreateSquad();
    counters.Set(EID_AI_SQUAD, std::max(saved, id + 1));
    return squad;
}

void ScriptSendSpawnSoldier(CRealmControl& realm, CSoldier& unit, uint32_t propertiesId, const C2String& name,
                            const D3DXVECTOR2& position, const D3DXVECTOR2& direction, CPlayer* player,
                            int32_t squadId)
{
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(unit.id));
    archive.WriteInt32(propertiesId);
    archive.WriteString(name);
    archive.WriteFloat(position.x);
    archive.WriteFloat(position.y);
    archive.WriteFloat(direction.x);
    archive.WriteFloat(direction.y);
    archive.WriteInt16(static_cast<uint16_t>(player != nullptr ? player->id : 0));
    archive.WriteBool(player != nullptr && player->IsEnemyId(ScriptLocalPlayerId()));
    archive.WriteInt16(static_cast<uint16_t>(squadId));
    archive.WriteInt32(unit.GetBaseMaxHealth());
    realm.SendArchiveToAllUsers(EGCM_SPAWN_SOLDIER, archive, true, 0, false, 4, 0);
}
} // namespace

CPlayer* FindOrCreateScriptPlayer(bool hostile)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    const uint32_t localId = ScriptLocalPlayerId();
    for (auto& [id, player] : entities->GetPlayers())
        if (id != localId && player != nullptr && player->IsEnemyId(localId) == hostile)
            return player;
    CPlayer* player = entities->CreatePlayer();
    player->SetAIControlled(true);
    player->Init();
    if (hostile)
    {
        player->AddEnemy(localId);
        if (CPlayer* local = entities->GetPlayer(localId))
            local->AddEnemy(player->id);
    }
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        CGameMessageRecord<2> record(EGCM_REQUEST_WORLD_BUFF);
        control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
    }
    return player;
}

CSoldier* SpawnScriptSoldier(uint32_t propertiesId, const C2String& name, const D3DXVECTOR2& position,
                             const D3DXVECTOR2& direction, CPlayer* player, bool findFreeSpot, int32_t squadId,
                             bool appear)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    if (player == nullptr)
        player = FindOrCreateScriptPlayer(true);
    CSoldier* unit = entities->CreateUnitFromProperties(propertiesId);
    if (unit == nullptr)
        return nullptr;
    CUnitProperties* type = unit->GetUnitProperties();
    if (name.GetLength() != 0)
        unit->SetName(name);
    else if (type != nullptr)
        unit->SetName(type->name);

    D3DXVECTOR3 at(position.x, position.y, 0.0f);
    if (findFreeSpot && type != nullptr)
        FindFreePosition(position, direction, std::max(type->size.x, type->size.y), at);
    unit->PlaceAt(D3DXVECTOR3(at.x, at.y, 0.0f), D3DXVECTOR3(direction.x, direction.y, 0.0f));
    if (player != nullptr)
        player->AddHero(unit);

    if (const CSoldierProperties* soldierType = unit->GetSoldierProperties(); soldierType != nullptr &&
                                                                             !soldierType->loot.IsEmpty())
    {
        A2Array<SLootItem> loot;
        for (const C2String& listName : soldierType->loot)
            loot.Add(SLootItem{LOOT_RANDOM_LIST, static_cast<int32_t>(HashName(listName.GetBuffer())), 0, 0, 0});
        if (auto* lootComponent = static_cast<CComponent_Loot*>(unit->CreateComponent(COMPONENT_LOOT)))
            lootComponent->SetItems(loot);
    }

    unit->Init();
    unit->ReloadModelAndSkills();
    unit->ResetAI();
    unit->InitEffects();

    CRealmControl* realm = GetLocalRealmControl();
    if (squadId != 0)
    {
        CAISquad* squad = entities->GetSquad(static_cast<uint32_t>(squadId));
        if (squad == nullptr && realm == nullptr && squadId > 0)
            squad = ScriptCreateSquadWithId(*entities, static_cast<uint32_t>(squadId));
        if (squad != nullptr)
            squad->AddSoldier(unit->id);
        else
            squadId = 0;
    }

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (realm != nullptr)
    {
        if (CRealmControl* shared = GetSharedRealmControl())
            ScriptSendSpawnSoldier(*shared, *unit, propertiesId, name, D3DXVECTOR2(at.x, at.y), direction, player,
                                   squadId);
        if (appear)
        {
            unit->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
            unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
            unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
            if (type != nullptr && type->spawneffect.filenamehash != 0)
            {
                const int32_t inverted = type->spawneffect.translateonly ? 0 : 1;
                unit->PlayEffect(type->spawneffect.filenamehash, type->spawneffect.linktype,
                                 type->spawneffect.bonetolink, inverted, inverted, 0, 0);
            }
        }
        if (battle != nullptr && battle->GetWorld() != nullptr && battle->GetWorld()->IsTimeStopped())
            unit->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, false);
    }

    if (battle != nullptr)
        battle->SetSightTime(unit->id, kScriptSpawnSightMs);
    CEventHandler::PostEvent(E2EVENT_SCRIPT_SOLDIER_SPAWNED, 0, nullptr);
    return unit;
}

// The named unit actors and the critters by type come first once the script
// framework finds them; until then the players' soldiers alone are searched.
CSoldier* FindUnitByNameHash(uint32_t nameHash)
{
    GameLeastForm("FindUnitByNameHash");
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->GetPlayers())
    {
        if (entry.second == nullptr)
            continue;
        for (CSoldier* soldier : entry.second->GetHeroes())
        {
            if (soldier == nullptr)
                continue;
            C2String lower = soldier->GetName();
            lower.MakeLower();
            if (HashName(lower.GetBuffer(), static_cast<size_t>(lower.GetLength())) == nameHash)
                return soldier;
        }
    }
    return nullptr;
}

CSoldier* FindUnitByName(const C2String& name)
{
    C2String lower = name;
    lower.MakeLower();
    return FindUnitByNameHash(HashName(lower.GetBuffer(), static_cast<size_t>(lower.GetLength())));
}
