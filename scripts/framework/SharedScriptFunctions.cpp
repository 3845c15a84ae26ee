/*
 * Finds players, units, critters, squads and map points by name hash, spawns, reassigns and
 * deletes script units, and plays camera paths, effects and challenge feedback. The finders walk
 * the entity manager's maps and hand back borrowed pointers, so a script that keeps looking at one
 * soldier or critter goes through the small caching classes. A change to a unit is made on this
 * machine first and then sent through the shared realm control; when that is null, nothing is
 * sent. Spawning ties most helpers together: a dummy gives the place, a script player the owner, a
 * squad the group, and the finished unit is announced last. The battle core, entity manager and
 * profile are fetched anew on each call and may be absent, in which case functions answer null,
 * false or 0, or do nothing.
 */
#include "scripts/framework/SharedScriptFunctions.h"

#include "ai/CAISquad.h"
#include "ai/SoldierAIFactory.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "foundation/PathUtils.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/BattleGathering.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"
#include "world/CGameObjectManager.h"

#include <algorithm>

namespace
{
// How long a script unit counts as seen, so that the AI near it wakes at once.
constexpr float kScriptSpawnSightMs = 5000.0f;

// SOLDIER_EVENT sub-events of the script functions.
constexpr int32_t kScriptEventUnitChangesPlayer = 15;
constexpr int32_t kScriptEventUnitGetsAI = 16;
// The AI type that stands for the soldier's own default AI.
constexpr int32_t kScriptDefaultAIType = 24;
// The challenge flash: post-process kind, length and weight samples.
constexpr int32_t kScriptFlashKind = 20;
constexpr float kScriptFlashDurationMs = 900.0f;
// Number of points in the weight curve; PlayChallengeFlash divides by this minus one, so it has to
// stay at 2 or more.
constexpr uint32_t kScriptFlashSamples = 128;
// The floating text's colour and look.
constexpr int32_t kScriptChallengeColour = 128;
constexpr int32_t kScriptChallengeMotion = 1;
constexpr float kScriptChallengeScale = 4.0f;
// Camera kinds: the game's own after a path, and the scripted one.
constexpr int32_t kScriptCameraGame = 12;
constexpr int32_t kScriptCameraScripted = 11;
// Unit ids travel as 16 bits; soldier ids are made below this.
constexpr uint32_t kScriptUnitIdLimit = 0x10000;

// Gives 0 outside a battle, so callers then compare ids and enemy relations against player 0.
uint32_t ScriptLocalPlayerId()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetLocalPlayerId()) : 0;
}

// The squad of the id, made with exactly that id when none exists: the id
// counter points at it for the creation and is then left above it.
CAISquad* ScriptCreateSquadWithId(CEntityManager& entities, uint32_t id)
{
    // Example: with the counter at 7 and id 12, the squad is created as 12 and the counter is left
    // at max(7, 13) = 13. With the counter at 40 it goes back to 40, so ids already handed out are
    // not used again. A counter that does not exist yet counts as 1.
    auto& counters = CIDHolder::IdCounters();
    const uint32_t saved = counters.Contains(EID_AI_SQUAD) ? counters.Get(EID_AI_SQUAD) : 1;
    counters.Set(EID_AI_SQUAD, id);
    CAISquad* squad = entities.CreateSquad();
    counters.Set(EID_AI_SQUAD, std::max(saved, id + 1));
    return squad;
}

// A unit whose id does not fit the message's 16 bits is not announced: the
// peers would change another unit. Soldier ids are made to fit, so a line
// here names a unit made some other way.
bool ScriptUnitIdFits(const char16_t* text, uint32_t unitId)
{
    // The limit itself is already too large: 65535 passes, while 65536 would be cut to 0 by the
    // cast to 16 bits and is logged instead.
    if (unitId < kScriptUnitIdLimit)
        return true;
    LogGameControl(text, static_cast<int32_t>(unitId));
    return false;
}

// SOLDIER_EVENT (587), 20 bytes: the sub-event, the unit id and a second
// 16-bit value, the rest zero; to the realm's other playing users.
void ScriptSendSoldierEvent(int32_t subEvent, uint32_t unitId, uint32_t value)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr ||
        !ScriptUnitIdFits(u"SOLDIER_EVENT not sent for unit %u: its id does not fit 16 bits", unitId))
        return;
    CGameMessageRecord<20> record = PackSoldierEventInt(subEvent, static_cast<uint16_t>(unitId),
                                                        static_cast<uint16_t>(value), 0, 0);
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
}

// DELETE_SOLDIERS (606): the 16-bit id list, count first.
void ScriptSendDeleteSoldier(uint32_t unitId)
{
    // The shared control is null on a machine that is not the realm master and on a master that is
    // alone in its realm, so callers can call this without checking either case.
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr ||
        !ScriptUnitIdFits(u"DELETE_SOLDIERS not sent for unit %u: its id does not fit 16 bits", unitId))
        return;
    C2Archive archive;
    // The message is a list, so a single deletion is still written as a count of 1 followed by the
    // one id.
    archive.WriteInt32(1);
    archive.WriteInt16(static_cast<uint16_t>(unitId));
    realm->SendArchiveToAllUsers(EGCM_DELETE_SOLDIERS, archive, true, 0, false, 4, 0);
}

// Walks the map in id order and returns the first match, so of two actors with the same name the
// one with the lower id wins. The hash must come from the lower-cased name, because that is what
// the actors are compared by.
template <class TActor> TActor* ScriptFindByLowerName(const A2Map<uint32_t, TActor*>& actors, uint32_t nameHash)
{
    for (const auto& entry : actors)
        if (entry.second != nullptr && entry.second->GetLowerNameHash() == nameHash)
            return entry.second;
    return nullptr;
}
} // namespace

void ScriptSendSpawnSoldier(CRealmControl& realm, CSoldier& unit, uint32_t propertiesId, const C2String& name,
                            const D3DXVECTOR2& position, const D3DXVECTOR2& direction, CPlayer* player,
                            int32_t squadId)
{
    if (!ScriptUnitIdFits(u"SPAWN_SOLDIER not sent for unit %u: its id does not fit 16 bits", unit.id))
        return;
    // The order and width of these writes are the message's layout, so a change here needs the
    // same change where SPAWN_SOLDIER is read.
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(unit.id));
    archive.WriteInt32(propertiesId);
    archive.WriteString(name);
    archive.WriteFloat(position.x);
    archive.WriteFloat(position.y);
    archive.WriteFloat(direction.x);
    archive.WriteFloat(direction.y);
    // A player id of 0 stands for a unit without a player. The flag after it tells whether that
    // player is an enemy of this machine's local player, not of the one who receives the message.
    archive.WriteInt16(static_cast<uint16_t>(player != nullptr ? player->id : 0));
    archive.WriteBool(player != nullptr && player->IsEnemyId(ScriptLocalPlayerId()));
    // Squad 0 means no squad; SpawnScriptSoldier passes 0 as well when the squad it was asked for
    // could not be found.
    archive.WriteInt16(static_cast<uint16_t>(squadId));
    archive.WriteInt32(unit.GetBaseMaxHealth());
    realm.SendArchiveToAllUsers(EGCM_SPAWN_SOLDIER, archive, true, 0, false, 4, 0);
}

uint32_t ScriptGameTimeMs()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0;
}

bool ScriptIsRealmMaster()
{
    // Asks for the local control, not the shared one, so a master playing alone still counts as
    // master although the messages to other users are then skipped.
    return GetLocalRealmControl() != nullptr;
}

bool ScriptHitSoldierId(uint64_t parameter, const void* pointer, uint32_t& victim)
{
    // Cleared first, so a false answer leaves 0 in the victim and not the caller's old value.
    victim = 0;
    if (pointer == nullptr)
    {
        // The low half is the victim: a parameter of 0x0000000500000009 means attacker 5 hit
        // victim 9. The attacker's half is dropped.
        victim = static_cast<uint32_t>(parameter & 0xFFFFFFFFu);
        return true;
    }
    const auto* holder = static_cast<const SIDHolder*>(pointer);
    if (holder->kind != EID_SOLDIER)
        return false;
    victim = holder->id;
    return true;
}

bool ScriptHasStoryData(const C2String& name)
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->HasStoryData(name);
}

bool ScriptHasOrAskedStoryData(const C2String& name)
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->HasOrAskedStoryData(name);
}

void ScriptAddStoryData(const C2String& name)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddStoryData(name, true, false);
}

void ScriptDeleteStoryData(const C2String& name)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->DeleteStoryData(name, false);
}

uint32_t ScriptNameHash(const C2String& name)
{
    return HashNameLower(name.GetBuffer());
}

CPlayer* FindPlayerByNameHash(uint32_t nameHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    // Hashes each player's name again on every call, so a script that needs the player each frame
    // does better to keep the result's id.
    for (const auto& entry : entities->GetPlayers())
        if (entry.second != nullptr && HashNameLower(entry.second->GetName().GetBuffer()) == nameHash)
            return entry.second;
    return nullptr;
}

CPlayer* FindPlayerByName(const C2String& name)
{
    return FindPlayerByNameHash(ScriptNameHash(name));
}

CSoldier* FindPlayerSoldierByNameHash(uint32_t nameHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->GetPlayers())
    {
        if (entry.second == nullptr)
            continue;
        const A2Array<uint32_t>& hashes = entry.second->GetHeroNameHashes();
        const A2Array<CSoldier*>& soldiers = entry.second->GetHeroes();
        // The two arrays run in parallel: the hash at index i belongs to the soldier at index i,
        // and comparing hashes avoids touching the soldiers. An empty slot with a matching hash
        // does not end the search.
        for (int32_t i = 0; i < hashes.GetCount(); ++i)
            if (hashes[i] == nameHash && soldiers[i] != nullptr)
                return soldiers[i];
    }
    return nullptr;
}

CSoldier* FindPlayerSoldierByName(const C2String& name)
{
    return FindPlayerSoldierByNameHash(ScriptNameHash(name));
}

CSoldier* CScriptSoldierSearch::Find()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    const uint64_t revision = entities->GetPlayerSoldiersRevision();
    // A miss holds only for the same registry at the same revision. If nothing was found at
    // revision 41, further calls at 41 return null without a search, and revision 42 searches
    // again. The registry is compared as well because a new one may reach the same revision
    // number.
    if (m_missRegistry == entities && m_missRevision == revision)
        return nullptr;
    CSoldier* found = FindPlayerSoldierByNameHash(m_nameHash);
    // A hit clears the kept miss, so the next call searches again and never returns a pointer
    // remembered from an earlier frame.
    m_missRegistry = found == nullptr ? entities : nullptr;
    m_missRevision = revision;
    return found;
}

CSoldier* CScriptSoldierRef::Get() const
{
    if (m_id == 0)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    // The kept entry points into the registry's own map, so it may be used only while no soldier
    // has entered or left. Comparing stamps before touching the entry guarantees that. SetId
    // resets the stamp to 0 to force a new lookup, which relies on the registry never giving 0 as
    // a real stamp.
    const uint64_t stamp = entities->GetSoldierKeysStamp();
    if (stamp != m_stamp)
    {
        m_entry = entities->FindSoldierEntry(m_id);
        m_stamp = stamp;
    }
    // A null entry is kept like a found one, so an id that is not registered costs one lookup per
    // stamp and not one per frame.
    return m_entry != nullptr ? m_entry->second : nullptr;
}

CUnitActor* FindCritterByTypeHash(uint32_t typeHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->m_Critters)
    {
        CCritter* critter = entry.second;
        if (critter != nullptr && critter->GetUnitProperties() != nullptr &&
            critter->GetUnitProperties()->namehash == typeHash)
            return critter;
    }
    return nullptr;
}

CUnitActor* CScriptCritterSearch::Find()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    const uint64_t stamp = entities->GetCritterKeysStamp();
    // The initial 0 means that no miss is kept, so this relies on the registry's stamp never being
    // 0; otherwise the first call would return null without searching.
    if (stamp == m_missStamp)
        return nullptr;
    CUnitActor* found = FindCritterByTypeHash(m_typeHash);
    m_missStamp = found == nullptr ? stamp : 0;
    return found;
}

CUnitActor* FindCritterByType(const C2String& type)
{
    return FindCritterByTypeHash(ScriptNameHash(type));
}

CUnitActor* FindUnitByNameHash(uint32_t nameHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    // The same hash is compared with different things at each step: an actor's own name, then a
    // critter's type name, then a player soldier's name. A name used in two of these groups gives
    // the earlier one, so changing the order changes which unit a script gets.
    if (CUnitActor* actor = ScriptFindByLowerName(entities->m_UnitActors, nameHash))
        return actor;
    if (CUnitActor* critter = FindCritterByTypeHash(nameHash))
        return critter;
    return FindPlayerSoldierByNameHash(nameHash);
}

CUnitActor* FindUnitByName(const C2String& name)
{
    return FindUnitByNameHash(ScriptNameHash(name));
}

CSoldier* FindPlayerUnitByTypeHash(uint32_t typeHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->GetPlayers())
    {
        if (entry.second == nullptr)
            continue;
        for (CSoldier* soldier : entry.second->GetHeroes())
            if (soldier != nullptr && soldier->GetUnitProperties() != nullptr &&
                soldier->GetUnitProperties()->namehash == typeHash)
                return soldier;
    }
    return nullptr;
}

CSoldier* FindPlayerUnitByType(const C2String& type)
{
    return FindPlayerUnitByTypeHash(ScriptNameHash(type));
}

CAISquad* FindSquadByNameHash(uint32_t nameHash)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& entry : entities->m_Squads)
        if (entry.second != nullptr && HashNameLower(entry.second->GetName().GetBuffer()) == nameHash)
            return entry.second;
    return nullptr;
}

CAISquad* FindSquadByName(const C2String& name)
{
    return FindSquadByNameHash(ScriptNameHash(name));
}

// The result points into the loaded map's data and must not be kept beyond that map.
const C2DummyData* FindMapDummy(const C2String& name)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (map == nullptr)
        return nullptr;
    const uint32_t nameHash = ScriptNameHash(name);
    for (const C2DummyData& dummy : map->dummy)
        if (HashNameLower(dummy.name.GetBuffer()) == nameHash)
            return &dummy;
    return nullptr;
}

bool IsSquadDefeated(CSoldier* soldier)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (soldier == nullptr || soldier->GetSquadId() == 0 || entities == nullptr)
        return true;
    CAISquad* squad = entities->GetSquad(static_cast<uint32_t>(soldier->GetSquadId()));
    if (squad == nullptr)
        return true;
    // Members are held by id, and an id that no longer resolves counts as dead. A squad whose
    // units were deleted, or one without members, is therefore defeated.
    for (const uint32_t memberId : squad->GetMembers())
    {
        CSoldier* member = entities->GetSoldier(memberId);
        if (member != nullptr && member->IsAlive())
            return false;
    }
    return true;
}

// A name that matches no player's soldier gives true, so a script that asks before its squad has
// spawned is told that it is defeated.
bool IsSquadDefeatedByName(const C2String& name)
{
    return IsSquadDefeated(FindPlayerSoldierByName(name));
}

bool IsAggressiveEnemyNear(CSoldier* unit)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (unit == nullptr || battle == nullptr || entities == nullptr)
        return false;
    // Near means listed in the battle's sight times; no distance is measured here. Ids whose
    // soldier has left the registry are skipped.
    for (const auto& entry : battle->GetSightTimes())
    {
        CSoldier* seen = entities->GetSoldier(entry.first);
        if (seen != nullptr && seen->IsAlive() && unit->IsEnemy(seen) && seen->HasSoldierFlag(SOLDIERFLAG_AGGRESSIVE))
            return true;
    }
    return false;
}

CPlayer* FindOrCreateScriptPlayer(bool hostile)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    const uint32_t localId = ScriptLocalPlayerId();
    // Example: the local player is 1, player 2 is its enemy and player 3 is not. A hostile request
    // gives 2, a friendly one gives 3, and the local player is never returned.
    for (auto& [id, player] : entities->GetPlayers())
        if (id != localId && player != nullptr && player->IsEnemyId(localId) == hostile)
            return player;
    CPlayer* player = entities->CreatePlayer();
    player->SetAIControlled(true);
    player->Init();
    if (hostile)
    {
        // The search above asks the candidate about the local player, so without this line the
        // next hostile request would not find this player and would make another. The local player
        // gets the matching entry so that the relation reads the same from both sides.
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

// Name, place, owner and loot are set before Init; the squad follows once the unit is set up. The
// announcement comes after that because it carries the final position, the squad actually joined
// and the unit's maximum health. Each machine that calls this makes its own unit, but only the
// realm master announces it and runs the appearance steps.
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

    // Starts as the requested point, which is used unchanged when no free spot is wanted or the
    // unit has no type. The search takes the longer side of the type's size, so a 2 by 3 unit
    // looks for room for 3.
    D3DXVECTOR3 at(position.x, position.y, 0.0f);
    if (findFreeSpot && type != nullptr)
        FindFreePosition(position, direction, std::max(type->size.x, type->size.y), at);
    unit->PlaceAt(D3DXVECTOR3(at.x, at.y, 0.0f), D3DXVECTOR3(direction.x, direction.y, 0.0f));
    if (player != nullptr)
        player->AddHero(unit);

    if (const CSoldierProperties* soldierType = unit->GetSoldierProperties(); soldierType != nullptr &&
                                                                             !soldierType->loot.IsEmpty())
    {
        // Each loot list name of the type becomes one entry that refers to the list by hash, so
        // three names give three entries. These names go through HashName, not the lower-casing
        // hash that the finders use.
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

    // Null on a machine that is not the realm master; both the squad handling and the announcement
    // below depend on it.
    CRealmControl* realm = GetLocalRealmControl();
    if (squadId != 0)
    {
        // If squad 7 is missing, a machine that is not the master creates it with exactly that id,
        // so that it agrees with the id it was given. On the master a missing squad is not
        // created: the unit stays without one and 0 is announced.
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
            // The order matters: invisibility is switched on and then off, so the unit ends up
            // visible. With the two swapped it would stay invisible.
            unit->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
            unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
            unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
            if (type != nullptr && type->spawneffect.filenamehash != 0)
            {
                // The effect call takes the opposite of the type's setting, twice: a
                // translate-only effect passes 0 and 0, any other passes 1 and 1.
                const int32_t inverted = type->spawneffect.translateonly ? 0 : 1;
                unit->PlayEffect(type->spawneffect.filenamehash, type->spawneffect.linktype,
                                 type->spawneffect.bonetolink, inverted, inverted, 0, 0);
            }
        }
        // A unit made while the world's time is stopped was not there when the stop began, so it
        // has to be given the flag here.
        if (battle != nullptr && battle->GetWorld() != nullptr && battle->GetWorld()->IsTimeStopped())
            unit->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, false);
    }

    if (battle != nullptr)
        battle->SetSightTime(unit->id, kScriptSpawnSightMs);
    // Posted on every machine that spawns, but without the unit's id, so a listener has to look
    // the soldier up itself.
    CEventHandler::PostEvent(E2EVENT_SCRIPT_SOLDIER_SPAWNED, 0, nullptr);
    return unit;
}


// Changes the owner only: unlike SetUnitHostility, it leaves the AI, the unattackable flag and the
// interaction as they are.
void AssignUnitToPlayer(CSoldier* unit, CPlayer* player)
{
    if (unit == nullptr || player == nullptr)
        return;
    player->AddHero(unit);
    ScriptSendSoldierEvent(kScriptEventUnitChangesPlayer, unit->id, player->id);
}

void SetUnitHostility(CSoldier* unit, bool hostile)
{
    if (unit == nullptr)
        return;
    const uint32_t localId = ScriptLocalPlayerId();
    // A unit of another player with the right relation is left alone and no message is sent. A
    // unit of the local player never passes this test, so it always goes to a script player, as
    // does a unit without an owner.
    if (CPlayer* owner = unit->GetPlayer(); owner != nullptr && owner->id != localId &&
                                            owner->IsEnemyId(localId) == hostile)
        return;
    CPlayer* player = FindOrCreateScriptPlayer(hostile);
    if (player == nullptr)
        return;
    // The owner changes first, so the sight refresh and the new AI below already work with the new
    // relation. A friendly unit becomes unattackable, while a hostile one loses that flag and its
    // interaction.
    player->AddHero(unit);
    unit->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, !hostile, -1.0f, false);
    if (hostile)
    {
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->RefreshSightNow();
        unit->SetInteraction(nullptr);
    }
    unit->ResetAI();
    ScriptSendSoldierEvent(kScriptEventUnitChangesPlayer, unit->id, player->id);
}

void SetSoldierAI(CSoldier* soldier, int32_t aiType)
{
    if (soldier == nullptr)
        return;
    if (aiType == kScriptDefaultAIType)
        soldier->ResetAI();
    else
        soldier->SetAIController(CreateSoldierAI(soldier, aiType));
    // The type is sent as given, including 24, so the receiver has to know that 24 means the
    // default AI.
    ScriptSendSoldierEvent(kScriptEventUnitGetsAI, soldier->id, static_cast<uint32_t>(aiType));
}

CSoldier* SpawnScriptSoldierAtDummy(uint32_t propertiesId, const C2String& name, const C2String& dummyName,
                                    CPlayer* player, bool findFreeSpot, int32_t squadId, bool appear)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    const C2DummyData* dummy = objects != nullptr ? objects->FindDummy(dummyName) : nullptr;
    // Checked before the spawn, so a missing dummy leaves nothing behind: no unit, no new script
    // player and no message.
    if (dummy == nullptr)
        return nullptr;
    return SpawnScriptSoldier(propertiesId, name, dummy->position, dummy->orient, player, findFreeSpot, squadId,
                              appear);
}

void RemoveHero(CSoldier* hero)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (hero == nullptr || entities == nullptr)
        return;
    // The id is copied first because the hero must not be read once it has been deleted.
    const uint32_t unitId = hero->id;
    entities->DeleteSoldier(hero);
    ScriptSendDeleteSoldier(unitId);
}

void DeleteScriptSoldier(uint32_t unitId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // There is no check that the id exists here; the deletion is sent to the other users either
    // way.
    entities->DeleteSoldierById(unitId);
    ScriptSendDeleteSoldier(unitId);
}

void ShowChallengeCompleted()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    // The text is optional, and the flash below plays even when there is no floating text manager.
    if (CFloatingTextManager* texts = battle->GetFloatingTexts())
        texts->AddText(static_cast<int32_t>(hero->id), C2String(GetText(u"battle.GUI.ChallengeCompleted")),
                       GetNamedColor(kScriptChallengeColour), kScriptChallengeMotion, kScriptChallengeScale, -1, 0);
    PlayChallengeFlash(hero->GetPosition());
}

void PlayChallengeFlash(const D3DXVECTOR3& position)
{
    // The flash and the command that carries it are allocated here and passed on as raw pointers;
    // this function does not free them or use them after posting.
    auto* flash = new SDynamicPostProcess();
    flash->Id = NextDynamicPostProcessId();
    flash->PostProcess.Type = kScriptFlashKind;
    // The world position travels as it is; the shader projects it.
    flash->PostProcess.VectorParams[0] = D3DXVECTOR4(position.x, position.y, position.z, 1.0f);
    flash->StartTime = 0.0f;
    flash->EndTime = kScriptFlashDurationMs;
    flash->WeightCurve.Resize(kScriptFlashSamples);
    // The weight rises evenly from 0 at the first sample to 127 / 127 = 1 at the last; sample 1 is
    // 1 / 127, about 0.008.
    for (uint32_t i = 0; i < flash->WeightCurve.count; ++i)
        flash->WeightCurve.samples[i] = static_cast<float>(i) / static_cast<float>(flash->WeightCurve.count - 1);
    auto* command = new CCTID_RC_ShotPostProcess();
    command->SetPostProcess(flash);
    CMainCore::PostRenderCommand(command);
}

bool PlayScriptCameraPath(const C2String& name, bool fullPath)
{
    CCameraManager* cameras = CCameraManager::HasInstance() ? CCameraManager::GetInstance() : nullptr;
    if (name.GetLength() == 0)
    {
        if (cameras != nullptr)
            cameras->SetCameraType(kScriptCameraGame);
        return true;
    }
    C2String file;
    if (fullPath)
        file = name;
    else
    {
        // Names reach here from quest-command arguments: one that would leave
        // the quest folder plays nothing.
        if (!IsSafeGamePath(name))
            return false;
        // A name such as "intro" becomes Cfg\Quests\intro.QZR under the base directory. A full
        // path is taken exactly as given, so it has to bring its own extension.
        file = GetBaseDirectory();
        file += u"Cfg\\Quests\\";
        file += name;
        file += u".QZR";
    }
    {
        // Opened only to learn whether the file can be read, before the camera is touched. The
        // inner block ends the archive's life before the camera loads the same file.
        C2Archive probe;
        if (!probe.OpenRead(file, true))
            return false;
    }
    if (cameras != nullptr)
    {
        // The type is switched first so that GetCamera then gives the scripted camera, which is
        // the one that has to load the path. Without a camera manager the function still returns
        // true once the file has opened.
        cameras->SetCameraType(kScriptCameraScripted);
        if (CCameraBase* camera = cameras->GetCamera())
            camera->LoadPaths(file);
    }
    return true;
}

void PlayScriptEffectOnce(const C2String& effectFile, const D3DXVECTOR3& position)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return;
    const int32_t effect = battle->RequestEffect(effectFile);
    // The command takes a list of transforms; a single translation matrix makes one instance,
    // without rotation or scaling.
    A2Array<D3DXMATRIX> transforms;
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, position.x, position.y, position.z);
    transforms.Add(at);
    CMainCore::PostRenderCommand(new CCTID_RC_AddEffectInstances(effect, 1, A2Array<uint32_t>(), transforms, 0));
}

void ScriptSendAddLootToMap(const SLootItem& entry, const D3DXVECTOR2& position, const D3DXVECTOR2& direction)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    SGCM_AddLootToMap message;
    // The server finds the realm by the lower-cased map path the profile plays.
    message.m_MapHash = HashNameLower(profile != nullptr ? profile->GetCurrentMapPath().GetBuffer() : u"");
    // The entry's fields do not line up by name: category goes into m_Fourth and typeWord into
    // m_Type, so keep the pairs as they are when either struct changes.
    message.m_Loot.m_Kind = entry.kind;
    message.m_Loot.m_Value = entry.value;
    message.m_Loot.m_Rarity = entry.rarity;
    message.m_Loot.m_Fourth = entry.category;
    message.m_Loot.m_Type = entry.typeWord;
    message.m_Value = -1; // every user
    message.m_Position[0] = position.x;
    message.m_Position[1] = position.y;
    message.m_Direction[0] = direction.x;
    message.m_Direction[1] = direction.y;
    const auto record = message.ToRecord();
    control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
}
