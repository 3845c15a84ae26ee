// What the hosting machine's server and realm read of the profile: the
// running map's state, captured for saving and for the users entering it.
#include "profile/character/CCharacterProfile.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/DirectionFlags.h"
#include "scripts/framework/CScriptingModule.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Loot.h"
#include "units/critter/CCritter.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"
#include "world/CGameObjectManager.h"

namespace
{
// The one flag that is never kept: a time stop belongs to the moment it was cast.
constexpr int32_t kUncapturedFlag = SOLDIERFLAG_TIMESTOP;
// A flag timer of -1 runs without limit; a timed flag ends on its own and is not kept.
constexpr float kUnlimitedFlagTime = -1.0f;

// A soldier stands on the map while it lives and is not walking off it.
bool IsPresent(const CSoldier& soldier)
{
    return soldier.IsAlive() && !soldier.IsLeavingByMoveNPC();
}

uint32_t UnitTypeId(const CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr ? properties->namehash : 0;
}

D3DXVECTOR2 GroundPosition(CGameObject& object)
{
    const D3DXVECTOR3& at = object.GetPosition();
    return D3DXVECTOR2(at.x, at.y);
}

D3DXVECTOR2 Facing(CGameObject& object)
{
    D3DXVECTOR2 facing(0.0f, 0.0f);
    object.GetDirection2D(facing);
    return facing;
}

C2NPCData NpcRecord(CUnitActor& unit, bool soldier)
{
    C2NPCData record;
    record.id = static_cast<int32_t>(unit.id);
    record.type = UnitTypeId(unit);
    record.position = GroundPosition(unit);
    record.orient = Facing(unit);
    // An NPC soldier comes back as a soldier of the NPC player, not as a plain actor.
    record.issoldier = soldier;
    unit.StoreInteractionData(record.interaction);
    return record;
}

// The spells the soldier learned beyond those its type gives it anyway.
void StoreLearnedSkills(CSoldier& soldier, A2Array<uint32_t>& out)
{
    const auto* caster = static_cast<const CComponent_Caster*>(soldier.GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
        return;
    const CSoldierProperties* type = soldier.GetSoldierProperties();
    for (const C2Spell* spell : caster->GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            continue;
        if (type != nullptr && type->spellhashes.Contains(skill->id))
            continue;
        out.Add(skill->id);
    }
}

C2SoldierData SoldierRecord(CSoldier& soldier, const A2Map<uint32_t, int32_t>& gangOfMember)
{
    C2SoldierData record;
    record.id = static_cast<int32_t>(soldier.id);
    record.name = soldier.GetName();
    record.type = UnitTypeId(soldier);
    record.position = GroundPosition(soldier);
    record.orient = Facing(soldier);
    // It has appeared once; entering the map again must not play that again.
    record.appear = false;
    record.appearanimname = soldier.GetAppearAnimation();
    record.aigangindex = gangOfMember.Contains(soldier.id) ? gangOfMember.Get(soldier.id) : -1;
    StoreLearnedSkills(soldier, record.skills);
    if (const auto* loot = static_cast<const CComponent_Loot*>(soldier.GetComponent(COMPONENT_LOOT)))
        for (const SLootItem& item : loot->GetItems())
            if (item.kind == LOOT_RANDOM_LIST)
                record.loot.Add(static_cast<uint32_t>(item.value));
    soldier.StoreInteractionData(record.interaction);
    for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
    {
        const CSoldier::SFlag& state = soldier.GetFlag(flag);
        if (flag != kUncapturedFlag && state.on && state.time == kUnlimitedFlagTime)
            record.flags.Add(static_cast<uint32_t>(flag));
    }
    return record;
}

C2CritterData CritterRecord(CCritter& critter)
{
    C2CritterData record;
    record.id = static_cast<int32_t>(critter.id);
    record.type = UnitTypeId(critter);
    record.position = GroundPosition(critter);
    record.orient = Facing(critter);
    record.waypointposition = critter.GetWaypointPositions();
    record.waypointorient = critter.GetWaypointOrientations();
    record.idleanim = critter.GetIdleVariantNames();
    critter.StoreInteractionData(record.interaction);
    return record;
}

C2TrapData TrapRecord(CTrap& trap)
{
    C2TrapData record;
    record.id = static_cast<int32_t>(trap.id);
    record.type = static_cast<int32_t>(trap.GetTrapTypeId());
    record.position = GroundPosition(trap);
    record.direction = DirectionToFlag(Facing(trap));
    const CPlayer* owner = trap.GetPlayer();
    record.owner = owner != nullptr ? static_cast<int32_t>(owner->id) : 0;
    return record;
}

// Squads are kept with the player of their first member that stands on the
// map, wherever the other members stand; a squad of dead members is not kept.
A2Map<uint32_t, A2Array<uint32_t>> SquadsByPlayer(const CEntityManager& entities)
{
    A2Map<uint32_t, A2Array<uint32_t>> squads;
    for (const auto& entry : entities.m_Squads)
    {
        const CAISquad* squad = entry.second;
        if (squad == nullptr)
            continue;
        for (uint32_t member : squad->GetMembers())
        {
            CSoldier* soldier = entities.GetSoldier(member);
            if (soldier != nullptr && IsPresent(*soldier))
            {
                squads.GetOrAdd(soldier->GetPlayerId()).Add(squad->id);
                break;
            }
        }
    }
    return squads;
}

C2PlayerData ComputerPlayerRecord(CPlayer& player, const CEntityManager& entities,
                                  const A2Map<uint32_t, A2Array<uint32_t>>& squads)
{
    C2PlayerData record;
    record.name = player.GetName();
    record.id = static_cast<int32_t>(player.id);
    A2Map<uint32_t, int32_t> gangOfMember;
    if (squads.Contains(player.id))
    {
        for (uint32_t squadId : squads.Get(player.id))
        {
            const CAISquad* squad = entities.GetSquad(squadId);
            if (squad == nullptr)
                continue;
            C2AIGangData gang;
            gang.id = static_cast<int32_t>(squad->id);
            gang.name = squad->GetName();
            const int32_t gangIndex = record.aigang.Add(std::move(gang));
            for (uint32_t member : squad->GetMembers())
                gangOfMember.Set(member, gangIndex);
        }
    }
    for (CSoldier* soldier : player.GetHeroes())
        if (soldier != nullptr && IsPresent(*soldier))
            record.soldier.Add(SoldierRecord(*soldier, gangOfMember));
    return record;
}

// Explored cells by index x + y * width, walked column by column.
void StoreExploredCells(const std::vector<uint8_t>& grid, int32_t width, int32_t height, A2Array<int32_t>& out)
{
    out.Clear();
    if (width <= 0 || height <= 0 || static_cast<int64_t>(grid.size()) < static_cast<int64_t>(width) * height)
        return;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            if (grid[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)] != 0)
                out.Add(x + y * width);
}
} // namespace

// The record is stored as the map's state and given to the battle core, which
// keeps a copy of its own; the profile owns what it returns, so callers read
// it and never delete it.
C2MapData* CCharacterProfile::CaptureMapState()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* current = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (!SavingAllowed || current == nullptr)
        return nullptr;
    // A squad whose last member has just died ends before the capture keeps
    // it without members, and a load could no longer end it.
    if (CEntityManager* live = CMainCore::FindEntityManager())
        live->EndGoneSquads();

    auto* captured = new C2MapData(*current);
    captured->npc.Clear();
    captured->player.Clear();
    captured->localplayer = -1;
    captured->gamestate.reset();
    // A revisited map spawns no random encounters again.
    captured->randomencounters.Clear();
    captured->randomencountercountmin = -1;

    if (const CEntityManager* entities = CMainCore::FindEntityManager())
    {
        const A2Map<uint32_t, A2Array<uint32_t>> squads = SquadsByPlayer(*entities);
        // The player behind each captured record, in record order.
        A2Array<CPlayer*> capturedPlayers;
        for (const auto& entry : entities->GetPlayers())
        {
            CPlayer* player = entry.second;
            if (player == nullptr)
                continue;
            if (player->IsNPC())
            {
                for (CSoldier* soldier : player->GetHeroes())
                    if (soldier != nullptr && IsPresent(*soldier))
                        captured->npc.Add(NpcRecord(*soldier, true));
            }
            else if (player->IsAIControlled())
            {
                captured->player.Add(ComputerPlayerRecord(*player, *entities, squads));
                capturedPlayers.Add(player);
            }
        }

        // Relations by record index; -1 stands for the local human player.
        const uint32_t localPlayerId = static_cast<uint32_t>(battle->GetLocalPlayerId());
        for (int32_t p = 0; p < capturedPlayers.GetCount(); ++p)
        {
            CPlayer* player = capturedPlayers[p];
            C2PlayerData& record = captured->player[p];
            for (int32_t q = 0; q < capturedPlayers.GetCount(); ++q)
                (player->IsEnemy(capturedPlayers[q]) ? record.enemy : record.ally).Add(q);
            (player->IsEnemyId(localPlayerId) ? record.enemy : record.ally).Add(-1);
        }

        for (const auto& entry : entities->m_UnitActors)
            if (entry.second != nullptr)
                captured->npc.Add(NpcRecord(*entry.second, false));
        captured->critter.Clear();
        for (const auto& entry : entities->m_Critters)
            if (entry.second != nullptr)
                captured->critter.Add(CritterRecord(*entry.second));
        captured->traps.Clear();
        for (const auto& entry : entities->m_Traps)
            if (entry.second != nullptr)
                captured->traps.Add(TrapRecord(*entry.second));
    }

    if (CGameObjectManager* objects = battle->GetGameObjectManager())
        objects->StoreToMapData(*captured);
    // Until the grid is built for this map, the cells the description came with stand.
    if (ExploredGridReady)
        StoreExploredCells(ExploredGrid, ExploredWidth, ExploredHeight, captured->exploredcells);
    captured->scriptdata.Clear();
    if (CScriptingModule* scripts = CMainCore::GetInstance(true)->GetScriptingModule())
        scripts->CaptureScriptRecords(captured->scriptdata);
    captured->artifacts.Clear();
    for (const auto& entry : Artifacts)
    {
        if (entry.second == nullptr)
            continue;
        C2ArtifactData& record = captured->artifacts.GetOrAdd(entry.first);
        record.propertiesId = entry.second->definitionId;
        entry.second->StoreToData(record);
    }

    MapDescriptions.DeleteAndErase(current->name.ToLower());
    StoreMapDescription(captured);
    // The battle core copies the record and drops the description it held,
    // which is current: current is not used after this.
    battle->SetMapDescription(captured);
    return captured;
}
