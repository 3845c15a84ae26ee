// Filling the entity registry from a map description: players with their
// squads and soldiers, the relations between the players, NPCs, critters and
// traps. A description captured into a save carries the ids its objects had;
// they get them back, so that saved references to them stay valid.
#include "ai/CAISquad.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "ai/CCritterAI.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Loot.h"
#include "units/traps/CTrap.h"
#include "world/interactions/CInteraction_Interaction.h"

namespace
{
// Ids travel in 16-bit fields of the game messages; a recorded id that does
// not fit one names no object of this program and is drawn anew.
constexpr int32_t kLargestRecordId = 65535;

// Turns a recorded id into a usable one, with 0 meaning "none recorded". 65535 stays 65535, while
// 0, -1 and 70000 all become 0. Callers skip their duplicate check for 0 and let the counter draw
// an id.
uint32_t RecordId(int32_t id)
{
    return id > 0 && id <= kLargestRecordId ? static_cast<uint32_t>(id) : 0;
}

// Creates an object of the kind with the recorded id when there is one: the
// kind's counter is pointed at the id for the creation and afterwards left at
// least one above it, so that later objects never reuse a saved id.
template <class Create> auto CreateWithId(EID_HOLDER_TYPE kind, uint32_t id, Create create)
{
    // No recorded id: the object takes the next id of its kind's counter, which is not rewound or
    // raised here.
    if (id == 0)
        return create();
    auto& counters = CIDHolder::IdCounters();
    // A kind that has no counter yet counts as standing at 1, so the comparison below has a value
    // to work with.
    const uint32_t saved = counters.Contains(kind) ? counters.Get(kind) : 1;
    counters.Set(kind, id);
    auto object = create();
    // Written after the creation, so it overrides whatever the creation did to the counter, and it
    // applies even when nothing was created. With the counter at 12 and a recorded id of 40, the
    // object gets 40 and the counter ends at 41; with the counter at 50, it returns to 50.
    counters.Set(kind, saved < id + 1 ? id + 1 : saved);
    return object;
}

// Map records hold flat points; the height is set to 0. Directions go through here too, as vectors
// lying in the plane.
D3DXVECTOR3 OnGround(const D3DXVECTOR2& point)
{
    return D3DXVECTOR3(point.x, point.y, 0.0f);
}

void PlaceMovingUnit(CMovingUnitActor& unit, const D3DXVECTOR2& position, const D3DXVECTOR2& orient)
{
    // Position and destination get the same point, so the unit starts with nowhere else to go.
    unit.SetPosition(OnGround(position));
    unit.SetDestination(OnGround(position));
    unit.SetDirection(OnGround(orient));
}

void SetInteractionFrom(CActor& actor, const A2Array<C2InteractionData>& records)
{
    // Without records the actor keeps the interaction it already has, rather than receiving an
    // empty one.
    if (records.IsEmpty())
        return;
    actor.SetInteraction(new CInteraction_Interaction(records));
}

C2String PropertiesName(CUnitActor& unit)
{
    // A unit without properties yields an empty name instead of a null access.
    return unit.GetUnitProperties() != nullptr ? unit.GetUnitProperties()->name : C2String();
}
} // namespace

void CEntityManager::CreateFromMapData(const C2MapData& map)
{
    // Players go first because each one leaves its soldiers before it is deleted, which needs
    // those soldiers still alive. The hero map is only cleared: its objects belonged to the
    // soldier map and are already deleted. Squads, unit actors, critters and traps stay
    // registered, and a record carrying the id of one of them is skipped further down.
    DeleteAllPlayers();
    m_Soldiers.DeleteAll();
    m_Heroes.Clear();

    // The player of each record, in record order; null for a record that
    // created none, so that positions keep naming the same records.
    A2Array<CPlayer*> created;
    for (int32_t i = 0; i < map.player.GetCount(); ++i)
    {
        const C2PlayerData& record = map.player[i];
        const uint32_t playerId = RecordId(record.id);
        // The first record with an id wins. A later one is dropped together with its gangs and
        // soldiers.
        if (playerId != 0 && m_Players.Contains(playerId))
        {
            created.Add(nullptr);
            continue;
        }
        CPlayer* player = CreateWithId(EID_PLAYER, playerId, [this] { return CreatePlayer(); });
        created.Add(player);
        player->SetName(record.name);
        // Every player but the local one is AI controlled. This is set before the soldiers are
        // made, since the soldier loop asks for it when deciding whether to call ResetAI.
        player->SetAIControlled(i != map.localplayer);

        // Maps a gang's position in this record to the id of its squad, because soldiers name
        // their gang by position. A skipped gang gets no entry, so soldiers that point at it join
        // no squad, and the positions of the other gangs do not shift.
        A2Map<int32_t, uint32_t> squadOfGang;
        for (int32_t g = 0; g < record.aigang.GetCount(); ++g)
        {
            const uint32_t squadId = RecordId(record.aigang[g].id);
            if (squadId != 0 && m_Squads.Contains(squadId))
                continue;
            CAISquad* squad = CreateWithId(EID_AI_SQUAD, squadId, [] { return new CAISquad(); });
            squad->SetName(record.aigang[g].name);
            AddSquad(squad);
            squadOfGang.Set(g, squad->id);
        }

        for (const C2SoldierData& soldierRecord : record.soldier)
        {
            CUnitSoldierHeroProperties* set = GetUnitProperties(soldierRecord.type);
            if (set == nullptr)
                continue;
            const uint32_t soldierId = RecordId(soldierRecord.id);
            // Checked against the soldiers of all players made so far, not just this one's, as
            // they share one map.
            if (soldierId != 0 && m_Soldiers.Contains(soldierId))
                continue;
            const bool hero = set->unit != nullptr && set->unit->ishero;
            // Heroes draw from the soldier counter as well: both kinds live in the soldier map and
            // share its ids.
            CSoldier* soldier = CreateWithId(EID_SOLDIER, soldierId, [&]() -> CSoldier* {
                return hero ? CreateHero(soldierRecord.type) : CreateUnitFromProperties(soldierRecord.type);
            });
            if (soldier == nullptr)
                continue;
            soldier->SetName(soldierRecord.name);
            PlaceMovingUnit(*soldier, soldierRecord.position, soldierRecord.orient);
            if (soldierRecord.appear)
            {
                // Hidden until it appears.
                soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
                soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
            }
            soldier->SetAppearAnimation(soldierRecord.appearanimname);
            if (!soldierRecord.skills.IsEmpty())
                if (auto* caster = static_cast<CComponent_Caster*>(soldier->CreateComponent(COMPONENT_CASTER)))
                    for (uint32_t skillId : soldierRecord.skills)
                        caster->AddSpell(skillId);
            // The second field of an item depends on its kind: an artifact id, an amount of gold
            // or the id of a random list. Any entry from the record suppresses the type's lists
            // below, so a soldier with only a fixgold of 50 drops just that gold.
            A2Array<SLootItem> loot;
            for (uint32_t artifactId : soldierRecord.artifactloot)
                loot.Add(SLootItem{LOOT_ARTIFACT_NEW, static_cast<int32_t>(artifactId), 0, 0, 0});
            if (soldierRecord.fixgold != 0)
                loot.Add(SLootItem{LOOT_GOLD, soldierRecord.fixgold, 0, 0, 0});
            for (uint32_t listId : soldierRecord.loot)
                loot.Add(SLootItem{LOOT_RANDOM_LIST, static_cast<int32_t>(listId), 0, 0, 0});
            // A record without loot of its own carries its type's lists.
            if (loot.IsEmpty() && set->soldier != nullptr)
                for (const C2String& listName : set->soldier->loot)
                    loot.Add(SLootItem{LOOT_RANDOM_LIST, static_cast<int32_t>(HashName(listName.GetBuffer())), 0, 0, 0});
            if (!loot.IsEmpty())
                if (auto* lootComponent = static_cast<CComponent_Loot*>(soldier->CreateComponent(COMPONENT_LOOT)))
                    lootComponent->SetItems(loot);
            SetInteractionFrom(*soldier, soldierRecord.interaction);
            // Recorded flags are only ever raised, never lowered, and come after the appear
            // handling, so they add to it. The range check keeps numbers outside the flag range
            // from being cast to the enum.
            for (uint32_t flag : soldierRecord.flags)
                if (flag < static_cast<uint32_t>(CSoldier::kFlagCount))
                    soldier->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), true, -1.0f, true);
            // Runs after the recorded flags because it depends on them. An ordinary soldier has
            // neither flag here and is marked as appeared; one with "appear" set is invisible and
            // so stays unappeared.
            if (!soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && !soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
            player->AddHero(soldier);
            if (player->IsAIControlled())
                soldier->ResetAI();
            // An index of -1 means no gang. The look-up also covers indices whose gang was skipped
            // or does not exist.
            if (soldierRecord.aigangindex != -1 && squadOfGang.Contains(soldierRecord.aigangindex))
            {
                if (CAISquad* squad = GetSquad(squadOfGang.Get(soldierRecord.aigangindex)))
                    squad->AddSoldier(soldier->id);
            }
        }
        // A gang that comes back without members (an older save kept a squad
        // whose last member had just died) still owes its end.
        for (const auto& entry : squadOfGang)
            if (CAISquad* squad = GetSquad(entry.second); squad != nullptr && squad->GetMembers().IsEmpty())
                squad->SetEndPending();
    }

    // Relations by list position; a later record without lists makes every
    // other player its enemy, allies of earlier records included.
    const int32_t playerCount = created.GetCount();
    // Yields null both for a position outside the list and for a record that created no player, so
    // callers need a single check.
    auto at = [&](int32_t position) -> CPlayer* {
        return position >= 0 && position < playerCount ? created[position] : nullptr;
    };
    // The list holds one entry per record at this point, so p names the same player in both. The
    // NPC player is added only later and therefore takes no part in these relations.
    for (int32_t p = 0; p < map.player.GetCount() && p < playerCount; ++p)
    {
        CPlayer* player = created[p];
        if (player == nullptr)
            continue;
        const C2PlayerData& record = map.player[p];
        if (record.enemy.IsEmpty() && record.ally.IsEmpty())
        {
            for (int32_t j = 0; j < playerCount; ++j)
                if (j != p && created[j] != nullptr)
                    player->AddEnemy(created[j]->id);
            continue;
        }
        // Listed values lie one below the position they name. With three players, 0 means position
        // 1, 1 means position 2, -1 means position 0, and 2 leads past the end and is ignored.
        // Comparing v before adding 1 keeps the largest integer from overflowing.
        for (int32_t v : record.enemy)
            if (CPlayer* enemy = v < playerCount ? at(v + 1) : nullptr)
                player->AddEnemy(enemy->id);
        for (int32_t v : record.ally)
        {
            if (CPlayer* ally = v < playerCount ? at(v + 1) : nullptr)
            {
                // An alliance is expressed here as the absence of enmity, taken away on both
                // sides. Running after the enemy list lets ally win when one record names a player
                // in both.
                player->RemoveEnemy(ally->id);
                ally->RemoveEnemy(player->id);
            }
        }
    }

    CPlayer* npcPlayer = nullptr;
    for (const C2NPCData& record : map.npc)
    {
        if (record.issoldier)
        {
            // One player holds all soldier NPCs and is made at the first such record, so a map
            // without them gets no extra player. It has no recorded id and draws one from the
            // counter, which already stands above the recorded player ids used.
            if (npcPlayer == nullptr)
            {
                npcPlayer = CreatePlayer();
                created.Add(npcPlayer);
                npcPlayer->SetName(u"NPC");
                npcPlayer->SetAIControlled(false);
                npcPlayer->SetNPC(true);
            }
            const uint32_t soldierId = RecordId(record.id);
            if (soldierId != 0 && m_Soldiers.Contains(soldierId))
                continue;
            CSoldier* soldier =
                CreateWithId(EID_SOLDIER, soldierId, [&] { return CreateUnitFromProperties(record.type); });
            if (soldier == nullptr)
                continue;
            soldier->SetName(PropertiesName(*soldier));
            PlaceMovingUnit(*soldier, record.position, record.orient);
            // Called directly, unlike for the players' soldiers, where it depends on AI control:
            // the NPC player is not AI controlled.
            soldier->ResetAI();
            soldier->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, -1.0f, false);
            SetInteractionFrom(*soldier, record.interaction);
            npcPlayer->AddHero(soldier);
            continue;
        }
        // Plain actors have their own counter and map, so the same number may also belong to a
        // soldier.
        const uint32_t actorId = RecordId(record.id);
        if (actorId != 0 && m_UnitActors.Contains(actorId))
            continue;
        CUnitActor* actor = CreateWithId(EID_UNIT_ACTOR, actorId, [&] { return CreateUnitActor(record.type); });
        if (actor == nullptr)
            continue;
        actor->SetName(PropertiesName(*actor));
        actor->SetPosition(OnGround(record.position));
        actor->SetDirection(OnGround(record.orient));
        SetInteractionFrom(*actor, record.interaction);
    }

    for (const C2CritterData& record : map.critter)
    {
        const uint32_t critterId = RecordId(record.id);
        if (critterId != 0 && m_Critters.Contains(critterId))
            continue;
        CCritter* critter = CreateWithId(EID_CRITTER, critterId, [&] { return CreateCritter(record.type); });
        if (critter == nullptr)
            continue;
        critter->SetName(PropertiesName(*critter));
        PlaceMovingUnit(*critter, record.position, record.orient);
        critter->UpdateFacePoint(OnGround(record.orient));
        critter->DirectMove(D3DXVECTOR2(0.0f, 0.0f));
        critter->GetIdleVariantNames() = record.idleanim;
        SetInteractionFrom(*critter, record.interaction);
        // The AI must exist before the route can be stored, since the waypoints and their facings
        // are written into the AI object itself.
        critter->CreateAI();
        if (CCritterAI* ai = critter->GetAI())
        {
            ai->GetRoute() = record.waypointposition;
            ai->GetRouteFacing() = record.waypointorient;
        }
    }

    for (const C2TrapData& record : map.traps)
    {
        const uint32_t trapId = RecordId(record.id);
        if (trapId != 0 && m_Traps.Contains(trapId))
            continue;
        // Creation takes only the type; position, direction and owner follow through Build, which
        // is skipped when no trap was made.
        CTrap* trap = CreateWithId(EID_TRAP, trapId, [&] { return CreateTrap(static_cast<uint32_t>(record.type)); });
        if (trap != nullptr)
            trap->Build(record.position, record.direction, record.owner);
    }
}
