/*
 * Puts characters on maps and takes them off, working on two levels: the live battle when the
 * named map is being played, and the stored map descriptions that the profile keeps. SpawnMonster
 * picks one of the two, while MoveNPC may touch both: it first removes the live character, then
 * edits the stored source map, then the stored target map, and finally creates the character live
 * if the battle runs on that target. Names are compared through lower-cased hashes or
 * case-insensitive compares, so spelling case in quest lines does not matter.
 */
#include "quests/commands/CQuestCommandsUnits.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CPathFinderBetweenMaps.h"
#include "quests/commands/QuestCommandWorld.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/actors/CUnitActor.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CWaypointObject.h"

namespace
{
// Largest float, a placeholder target that a waypoint or a route exit replaces before the soldier
// is sent.
constexpr float kUnset = 3.4028235e38f;

// The first dummy whose lower-cased name hashes as the lower-cased name does.
const C2DummyData* FindDummyByHash(const C2MapData& map, const C2String& name)
{
    const uint32_t hash = HashNameLower(name.GetBuffer());
    for (const C2DummyData& dummy : map.dummy)
        if (HashNameLower(dummy.name.GetBuffer()) == hash)
            return &dummy;
    return nullptr;
}

const C2DummyData* FindDummyByName(const C2MapData& map, const C2String& name)
{
    for (const C2DummyData& dummy : map.dummy)
        if (dummy.name.EqualsNoCase(name))
            return &dummy;
    return nullptr;
}

// An ally list holding -1 marks a player as being on the heroes' side.
bool HoldsHeroSide(const A2Array<int32_t>& allies) { return allies.Contains(-1); }

// Squared distances order the same way as real ones, so the square root is left out.
float DistanceSquared(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

void CQuestCommand_SpawnMonster::Execute()
{
    if (quest_world::IsCurrentMap(m_Map))
    {
        // On the map being played only a realm master spawns; other machines stop here and leave
        // the stored map alone too.
        if (!quest_world::IsRealmMaster())
            return;
        C2MapData* map = quest_world::Description(m_Map);
        const C2DummyData* dummy = map != nullptr ? FindDummyByHash(*map, m_Dummy) : nullptr;
        if (dummy == nullptr)
            return;
        CPlayer* player = FindOrCreateScriptPlayer(true);
        SpawnScriptSoldier(m_UnitType, m_Name, dummy->position, dummy->orient, player, true, 0, true);
        return;
    }
    C2MapData* map = quest_world::Description(m_Map);
    const C2DummyData* dummy = map != nullptr ? FindDummyByHash(*map, m_Dummy) : nullptr;
    if (dummy == nullptr)
        return;
    // The monster joins the first stored player without -1 among its allies, or a new player named
    // Enemy when there is none.
    C2PlayerData* chosen = nullptr;
    for (C2PlayerData& player : map->player)
        if (!HoldsHeroSide(player.ally))
        {
            chosen = &player;
            break;
        }
    if (chosen == nullptr)
    {
        C2PlayerData& enemy = map->player.AddInPlace();
        enemy.name = u"Enemy";
        chosen = &enemy;
    }
    // chosen points into map->player; adding another player before this line could move the
    // element it refers to.
    C2SoldierData& soldier = chosen->soldier.AddInPlace();
    soldier.type = m_UnitType;
    soldier.name = m_Name;
    soldier.position = dummy->position;
    soldier.orient = dummy->orient;
}

void CQuestCommand_SpawnMonster::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*names*/) const
{
    // For another map only a stored record is written, so no unit type has to be ready now.
    if (quest_world::IsCurrentMap(m_Map))
        unitTypes.Add(static_cast<int32_t>(m_UnitType));
}

namespace
{
// Step 1 for a soldier of the map being played that leaves for another map:
// it walks towards the nearer of the nearest enabled waypoint and the route's
// first exit, and the move-and-destroy script takes it off at the end.
void SendSoldierAway(CSoldier& soldier, const C2String& sourceMap, const C2String& targetMap)
{
    const D3DXVECTOR3& at = soldier.GetPosition();
    const D3DXVECTOR2 here(at.x, at.y);
    D3DXVECTOR2 target(kUnset, kUnset);
    bool haveWaypoint = false;
    float best = 0.0f;
    if (CGameObjectManager* objects = quest_world::Objects())
        for (CWaypointObject* waypoint : objects->GetWaypoints())
        {
            if (waypoint == nullptr || !waypoint->IsEnabled())
                continue;
            const D3DXVECTOR3& p = waypoint->GetPosition();
            const float d = DistanceSquared(here, D3DXVECTOR2(p.x, p.y));
            // The first enabled waypoint is taken whatever its distance; later ones must be
            // strictly nearer, so a tie keeps the earlier.
            if (!haveWaypoint || d < best)
            {
                haveWaypoint = true;
                best = d;
                target = D3DXVECTOR2(p.x, p.y);
            }
        }
    D3DXVECTOR2 exit(0.0f, 0.0f);
    const bool haveRoute =
        CPathFinderBetweenMaps::FindRouteBetweenMaps(sourceMap, targetMap, exit, quest_world::Profile(), nullptr);
    // best is squared: a waypoint 30 away gives 900 and an exit 20 away gives 400, so the exit
    // wins. Without a waypoint best means nothing and the exit is taken.
    if (haveRoute && (!haveWaypoint || DistanceSquared(here, exit) < best))
        target = exit;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (!haveWaypoint && !haveRoute)
    {
        // Nowhere to walk to: it leaves at once, as one without a target map does.
        if (entities != nullptr)
            entities->DeleteSoldier(&soldier);
        return;
    }
    soldier.SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, -1.0f, false);
    soldier.SetSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS, true, -1.0f, false);
    // A soldier with an AI controller gets a forced target; one without gets an ordinary move
    // command to the same point.
    if (CSoldierAIBase* ai = soldier.GetAIController())
        ai->SetForcedMoveTarget(true, target, D3DXVECTOR2(0.0f, 0.0f));
    else
    {
        SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
        move.UnitId = static_cast<int32_t>(soldier.id);
        move.Point = target;
        soldier.GiveCommand(move);
    }
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    // dynamic_cast yields null for a script of another type, and the soldier then walks without
    // being registered.
    if (auto* walker = module != nullptr ? dynamic_cast<CScriptMoveAndDestroySoldier*>(
                                               module->FindScript(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS))
                                         : nullptr)
        walker->AddSoldier(soldier.id, target.x, target.y, 100.0f);
    soldier.SetInteraction(nullptr);
    soldier.SetLeavingByMoveNPC(true);
}

// Step 1: the character leaves the battle when the source map is being played.
void TakeOffBattle(const CQuestCommand_MoveNPC& command, uint32_t nameHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // Unit actors are removed on whichever machine runs this, before the realm master test below
    // that guards soldiers. The first match ends the search, so soldiers are then not looked at.
    for (const auto& entry : entities->GetUnitActors())
    {
        CUnitActor* actor = entry.second;
        if (actor != nullptr && actor->GetUnitProperties() != nullptr &&
            actor->GetUnitProperties()->namehash == nameHash)
        {
            entities->DeleteUnitActor(actor);
            return;
        }
    }
    if (!quest_world::IsRealmMaster())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    const uint32_t localId = local != nullptr ? local->id : 0;
    // Gather first: deleting a soldier changes its player's list.
    A2Array<CSoldier*> leaving;
    for (const auto& entry : entities->GetPlayers())
    {
        CPlayer* player = entry.second;
        // Passes over the local player and players hostile to it; id 0 stands in when there is no
        // battle or local player.
        if (player == nullptr || player == local || player->IsEnemyId(localId))
            continue;
        // At most one soldier per player leaves, the first with this name.
        for (CSoldier* soldier : player->GetHeroes())
            if (soldier != nullptr && soldier->GetName().EqualsNoCase(command.m_Name))
            {
                leaving.Add(soldier);
                break;
            }
    }
    for (CSoldier* soldier : leaving)
    {
        if (command.m_TargetMap.GetLength() == 0)
            entities->DeleteSoldier(soldier);
        else
            SendSoldierAway(*soldier, command.m_SourceMap, command.m_TargetMap);
    }
}
} // namespace

void CQuestCommand_MoveNPC::Execute()
{
    const uint32_t hash = HashNameLower(m_Name.GetBuffer());
    if (quest_world::IsCurrentMap(m_SourceMap))
        TakeOffBattle(*this, hash);

    // Step 2: out of the stored map.
    C2MapData* source = quest_world::Description(m_SourceMap);
    if (source == nullptr)
        return;
    // Interaction and kind are copied out before RemoveAt destroys the record, because the target
    // map's record needs them.
    A2Array<C2InteractionData> interaction;
    bool isSoldier = false;
    bool found = false;
    // The search ends with the first match, so i is not used again after RemoveAt shifts the list.
    for (int32_t i = 0; i < source->npc.GetCount() && !found; ++i)
        if (source->npc[i].type == hash)
        {
            interaction = source->npc[i].interaction;
            isSoldier = source->npc[i].issoldier;
            source->npc.RemoveAt(i);
            found = true;
        }
    for (C2PlayerData& player : source->player)
    {
        if (found)
            break;
        // Soldiers are sought only among hero-side players, so an enemy with the same name stays.
        if (!HoldsHeroSide(player.ally))
            continue;
        for (int32_t i = 0; i < player.soldier.GetCount(); ++i)
            if (HashNameLower(player.soldier[i].name.GetBuffer()) == hash)
            {
                interaction = player.soldier[i].interaction;
                isSoldier = true;
                player.soldier.RemoveAt(i);
                found = true;
                break;
            }
    }
    // An empty target map means plain removal, which is complete here.
    if (!found || m_TargetMap.GetLength() == 0)
        return;

    // Step 4: into the stored target map, at its dummy.
    C2MapData* target = quest_world::Description(m_TargetMap);
    const C2DummyData* dummy = target != nullptr ? FindDummyByName(*target, m_TargetDummy) : nullptr;
    if (dummy == nullptr)
        return;
    const D3DXVECTOR2 position = dummy->position;
    const D3DXVECTOR2 orient = dummy->orient;
    C2NPCData& record = target->npc.AddInPlace();
    record.type = hash;
    record.position = position;
    record.orient = orient;
    record.issoldier = isSoldier;
    record.interaction = interaction;

    // Step 5: on the map the battle has loaded, the character appears at once.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Descriptions are compared by address: the battle must hold the very object edited above.
    if (battle == nullptr || battle->GetMapDescription() != target)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // The stored record alone would not show up in a battle already loaded, so a live unit actor
    // or soldier is created with the same place and interaction.
    if (!isSoldier)
    {
        CUnitActor* actor = entities->CreateUnitActor(hash);
        if (actor == nullptr)
            return;
        if (actor->GetUnitProperties() != nullptr)
            actor->SetName(actor->GetUnitProperties()->name);
        // Map positions are two-dimensional; height and the third orientation component start at
        // 0.
        actor->PlaceAt(D3DXVECTOR3(position.x, position.y, 0.0f), D3DXVECTOR3(orient.x, orient.y, 0.0f));
        if (!interaction.IsEmpty())
            actor->SetInteraction(new CInteraction_Interaction(interaction));
        actor->AddPropertyEffects();
        return;
    }
    CSoldier* soldier = SpawnScriptSoldier(hash, C2String(), position, orient, FindOrCreateScriptPlayer(false), true,
                                           0, true);
    if (soldier != nullptr && !interaction.IsEmpty())
        soldier->SetInteraction(new CInteraction_Interaction(interaction));
}
