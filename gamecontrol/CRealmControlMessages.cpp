// What the realm's users send to the realm master, each row with the rights of
// its sender: a user acts on its own units only, the server's rows come from
// the server alone, and every block is read whole before anything changes.
#include "gamecontrol/WorldMessageHandlers.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/RealmMasterBounds.h"
#include "gamecontrol/ObjectMessageRows.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/MapEntryMessageHandlers.h"
#include "gamecontrol/SliceEffects.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LairMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/BattleGathering.h"
#include "skills/C2Modifier.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Pickup.h"
#include "world/interactions/InteractionUse.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
using RealmTable = CGameMessageTable<CRealmControl>;

constexpr uint8_t kUsers = CRealmControl::kFromRealmUser;
constexpr int32_t kPlaying = SUser::kStatePlaying;
// Modifiers the badass buffs give, and those a created soldier carries.
constexpr int32_t kBuffModifierSource = 19;
constexpr int32_t kItemModifierSource = 8;
// The world's preloaded effect of a unit that vanishes.
constexpr int32_t kVanishEffect = 25;
// AI type of a soldier without an AI.
constexpr int32_t kNoAIType = 24;
constexpr int32_t kInteractionMenu = 9;

bool IsUnset(const D3DXVECTOR2& point) { return point.x == FLT_MAX && point.y == FLT_MAX; }

void Dropped(const char16_t* text, uint32_t sender) { LogGameControlRefusal(text, static_cast<int32_t>(sender)); }

SUser* RecordOf(CRealmControl& realm, uint32_t user)
{
    CClientGameControl* owner = realm.GetOwner();
    return owner != nullptr ? owner->FindUser(user) : nullptr;
}

CHero* HeroOf(const SUser* record)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (record == nullptr || entities == nullptr || record->m_HeroId == 0)
        return nullptr;
    return entities->GetHero(static_cast<uint32_t>(record->m_HeroId));
}

CSoldier* SoldierOf(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}

uint32_t LocalUser(CRealmControl& realm) { return realm.GetOwner() != nullptr ? realm.GetOwner()->GetOwnUserId() : 0; }

// An id counter's current value: 1 when the kind has none yet.
uint32_t CounterValue(EID_HOLDER_TYPE kind)
{
    const A2Map<EID_HOLDER_TYPE, uint32_t>& counters = CIDHolder::IdCounters();
    return counters.Contains(kind) ? counters.Get(kind) : 1u;
}

// Takes the counter's value and moves the counter past it.
uint32_t TakeCounter(EID_HOLDER_TYPE kind)
{
    const uint32_t value = CounterValue(kind);
    CIDHolder::IdCounters().Set(kind, value + 1);
    return value;
}

// The users' units a respawn or a leave concerns: hero, companion, further units.
A2Array<uint32_t> UnitsOf(const SUser& record)
{
    A2Array<uint32_t> units;
    if (record.m_HeroId != 0)
        units.Add(static_cast<uint32_t>(record.m_HeroId));
    if (record.m_CompanionId != 0)
        units.Add(static_cast<uint32_t>(record.m_CompanionId));
    for (uint32_t unit : record.m_UnitIds)
        units.Add(unit);
    return units;
}

// A TeleportMove given as a local command, so that starting it replicates it.
void TeleportUnit(CSoldier& unit, const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float delay)
{
    SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 1);
    teleport.UnitId = static_cast<int32_t>(unit.id);
    teleport.Point = point;
    teleport.Direction = direction;
    teleport.Delay = delay;
    unit.GiveCommand(teleport, false);
}

// A free spot beside the unit, as a joining unit is placed.
D3DXVECTOR2 FreeSpotBeside(CSoldier& unit)
{
    const D3DXVECTOR3& at = unit.GetPosition();
    const D3DXVECTOR3& size = unit.GetSize();
    D3DXVECTOR3 free = at;
    FindFreePosition(D3DXVECTOR2(at.x, at.y), D3DXVECTOR2(0.0f, 1.0f), 2.0f * std::max(size.x, size.y), free);
    return D3DXVECTOR2(free.x, free.y);
}

void SendInitChangeMap(CRealmControl& realm, uint32_t user, const C2String& map, const C2String& entry,
                       const D3DXVECTOR2& point, float delay, bool anyRealm)
{
    C2Archive archive;
    archive.WriteString(map);
    archive.WriteString(entry);
    archive.WriteVector2(point);
    archive.WriteFloat(delay);
    realm.SendArchiveToUser(user, EGCM_INIT_CHANGE_MAP, archive, true, anyRealm, 0);
}

void WriteModifierList(C2Archive& archive, A2Array<C2Modifier>& list)
{
    archive.WriteInt32(list.GetCount());
    for (C2Modifier& modifier : list)
        modifier.Serialize(archive);
}

// ---- entering ----

// MAP_LOADED: the user waits to be asked for its characters, which the
// replication does once the realm master's own user plays. That user itself
// has nobody to wait for: it is asked at once, so that a game played alone
// starts on the load that reported it.
void OnMapLoaded(CRealmControl& realm, uint32_t sender, const uint8_t*, uint32_t)
{
    if (sender != LocalUser(realm))
    {
        realm.AddLoadedUser(sender);
        return;
    }
    const CGameMessageRecord<2> request(EGCM_REQUEST_CHARACTER_INFO);
    realm.SendToUser(sender, request.Data(), request.Size(), true, true, 0);
}

// Where the user is to appear when it named neither a place nor a point:
// beside the realm master's hero, else the map's first named point.
void ChooseEntryWithoutPlace(const C2MapData* map, C2String& entry, D3DXVECTOR2& point)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* local = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (local != nullptr)
        point = FreeSpotBeside(*local);
    else if (map != nullptr && map->dummy.GetCount() > 0)
        entry = map->dummy[0].name;
    else
        point = D3DXVECTOR2(0.0f, 0.0f);
}

// CHARACTER_INFO: an entering user's characters are placed, numbered and made
// for everybody; the user then gets the others' characters and the map's state.
void OnCharacterInfo(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SUser* record = RecordOf(realm, sender);
    if (record == nullptr || !realm.GetTeleportTargets().Contains(sender))
    {
        Dropped(u"CHARACTER_INFO from user %d dropped: not an entering user", sender);
        return;
    }
    if (HeroOf(record) != nullptr)
    {
        Dropped(u"CHARACTER_INFO from user %d dropped: its hero exists", sender);
        return;
    }
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String entry;
    D3DXVECTOR2 point(FLT_MAX, FLT_MAX);
    archive.SerializeString(entry);
    archive.ReadVector2(point);
    RefuseNonFiniteNumbers(archive, {point.x, point.y});
    C2GameStateData state;
    state.SerializeShortForm(archive);
    if (archive.HasOverrun())
    {
        Dropped(u"CHARACTER_INFO from user %d dropped: broken", sender);
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (entry.GetLength() == 0 && IsUnset(point))
        ChooseEntryWithoutPlace(map, entry, point);
    ChooseCharacterPlace(map, battle != nullptr ? battle->GetGameObjectManager() : nullptr, entry, point, state.hero,
                         state.companion);

    const bool companion = C2ConstArray::GetInt(ConstId::NO_SZELLEM_CSAJ) == 0;
    uint32_t ids[2] = {0, 0};
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || !entities->ReserveSoldierIds(ids, companion ? 2 : 1))
        return;

    C2Archive answer;
    answer.WriteInt16(static_cast<uint16_t>(sender));
    answer.WriteInt16(static_cast<uint16_t>(ids[0]));
    answer.WriteInt16(static_cast<uint16_t>(ids[1]));
    answer.WriteInt32(0);
    state.SerializeShortForm(answer);
    realm.SendArchiveToAllUsers(EGCM_CREATE_CHARACTER, answer, true, sender, true, kPlaying, 0);
    realm.SendArchiveToUser(sender, EGCM_CREATE_CHARACTER, answer, true, true, 0);
    // By index, reading the length each step: a send may change the list.
    for (int32_t i = 0; i < realm.GetUsers().GetCount(); ++i)
    {
        const uint32_t other = realm.GetUsers()[i];
        if (other != sender)
            realm.SendCharacterTo(other, sender);
    }
    realm.SendGameSlice(sender);
    realm.SendSmallGameSlice(sender);
    const CGameMessageRecord<2> done(EGCM_PLAYER_LOAD_DONE);
    realm.SendToUser(sender, done.Data(), done.Size(), true, true, 0);
    realm.EraseTeleportTarget(sender);
}

// REQUEST_CHARACTER_INFO (8 B): the characters of the user whose hero or
// companion has the id, for the sender.
void OnRequestCharacterInfo(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    const int32_t unit = GetGameMessageField<8, 4, int32_t>(block);
    CClientGameControl* owner = realm.GetOwner();
    const uint32_t user = owner != nullptr && unit > 0 ? owner->FindUserIdByHero(static_cast<uint32_t>(unit)) : 0;
    if (user == 0 || !realm.IsRealmUser(user))
    {
        Dropped(u"REQUEST_CHARACTER_INFO from user %d dropped: no realm user has the unit", sender);
        return;
    }
    realm.SendCharacterTo(user, sender);
}

// ---- units ----

// SOLDIER_COMMAND: the command of one of the sender's units, started as a
// network command and passed on to the other users.
void OnSoldierCommand(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SBattleCommand command;
    command.Serialize(archive);
    // The point is FLT_MAX when unset: a finite number.
    RefuseNonFiniteNumbers(archive,
                           {command.Point.x, command.Point.y, command.Direction.x, command.Direction.y, command.Delay});
    if (archive.HasOverrun())
    {
        Dropped(u"SOLDIER_COMMAND from user %d dropped: broken", sender);
        return;
    }
    if (command.UnitId <= 0 || !realm.IsUserUnit(sender, static_cast<uint32_t>(command.UnitId)))
    {
        Dropped(u"SOLDIER_COMMAND from user %d dropped: not its unit", sender);
        return;
    }
    CSoldier* soldier = SoldierOf(static_cast<uint32_t>(command.UnitId));
    if (soldier == nullptr)
        return;
    soldier->GiveCommand(command, true);
    // The read archive's buffer takes the rebroadcast: one buffer per message.
    C2Archive& broadcast = archive;
    broadcast.RewindForStore();
    broadcast.WriteInt32(static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
    broadcast.WriteFloat(soldier->GetPosition().x);
    broadcast.WriteFloat(soldier->GetPosition().y);
    command.Serialize(broadcast);
    realm.SendArchiveToAllUsers(EGCM_SOLDIER_COMMAND, broadcast, command.Kind != SBattleCommand::KIND_MOVE, sender,
                                false, kPlaying, 0);
}

// A fixed block about one unit of the sender's, passed on unchanged.
template <uint32_t SIZE, uint32_t UNIT_AT, bool RELIABLE, bool EXCEPT_SENDER>
void ForwardOwnUnitBlock(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const uint16_t unit = GetGameMessageField<SIZE, UNIT_AT, uint16_t>(block);
    if (!realm.IsUserUnit(sender, unit))
    {
        Dropped(u"A unit block from user %d dropped: not its unit", sender);
        return;
    }
    realm.SendToAllUsers(block, length, RELIABLE, EXCEPT_SENDER ? sender : 0, true, kPlaying, 0);
}

// CHANGE_EQUIPMENT: the sender's hero's equipment, for the others (the local
// user's own change is already shown here).
void OnChangeEquipment(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t hero = 0;
    archive.ReadInt16(hero);
    const SUser* record = RecordOf(realm, sender);
    if (archive.HasOverrun() || record == nullptr || hero == 0 || record->m_HeroId != hero)
    {
        Dropped(u"CHANGE_EQUIPMENT from user %d dropped: not its hero", sender);
        return;
    }
    realm.SendToAllUsers(block, length, true, 0, sender != LocalUser(realm), kPlaying, 0);
}

// CHARACTER_STAT_CHANGE: the sender's own character record, for the others.
void OnCharacterStatChange(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t user = 0;
    uint16_t unit = 0;
    archive.ReadInt16(user);
    archive.ReadInt16(unit);
    if (archive.HasOverrun() || user != sender || !realm.IsUserUnit(sender, unit))
    {
        Dropped(u"CHARACTER_STAT_CHANGE from user %d dropped: not its own", sender);
        return;
    }
    realm.SendToAllUsers(block, length, true, sender, true, kPlaying, 0);
}

// HERO_POS (24 B): where the sender's hero is, for the master's copy of it.
void OnHeroPosition(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    CHero* hero = HeroOf(RecordOf(realm, sender));
    CClientGameControl* owner = realm.GetOwner();
    if (hero == nullptr || owner == nullptr)
        return;
    const uint32_t time = GetGameMessageField<24, 4, uint32_t>(block);
    SSoldierTimeStamps& stamps = owner->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, hero->id));
    if (!IsStampNewer(time, stamps.m_PositionStamp))
        return;
    stamps.m_PositionStamp = time;
    SSoldierCommand& command = owner->GetSoldierCommand(hero->id);
    command.m_ReportedPosition =
        D3DXVECTOR2(GetGameMessageField<24, 8, float>(block), GetGameMessageField<24, 12, float>(block));
    command.m_Destination =
        D3DXVECTOR2(GetGameMessageField<24, 16, float>(block), GetGameMessageField<24, 20, float>(block));
}

// RESURRECT_HERO (6 B): +2 the hero that used the fallen hero's resurrect
// interaction, +4 the fallen hero. Only a living hero can use it, so the
// sender's own living hero brings back another user's hero, and only one
// that lies carrying that interaction: a hardcore hero never gets one, and a
// living hero is not "resurrected" to full health.
void OnResurrectHero(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t rescuer = GetGameMessageField<6, 2, uint16_t>(block);
    const uint16_t unit = GetGameMessageField<6, 4, uint16_t>(block);
    const CHero* own = HeroOf(RecordOf(realm, sender));
    if (own == nullptr || own->id != rescuer || !own->IsAlive())
    {
        Dropped(u"RESURRECT_HERO from user %d dropped: not its own living hero", sender);
        return;
    }
    CClientGameControl* owner = realm.GetOwner();
    const uint32_t user = owner != nullptr && unit != 0 ? owner->FindUserIdByHero(unit) : 0;
    CSoldier* fallen = SoldierOf(unit);
    if (user == 0 || !realm.IsRealmUser(user) || fallen == nullptr || fallen->IsAlive() ||
        fallen->GetInteractionType() != INTERACTION_RESURRECT)
    {
        Dropped(u"RESURRECT_HERO from user %d dropped: not a realm user's fallen hero", sender);
        return;
    }
    SGCM_Resurrect resurrect;
    resurrect.m_HeroId = unit;
    const auto out = resurrect.ToRecord();
    realm.SendToAllUsers(out.Data(), out.Size(), true, 0, true, kPlaying, 0);
}

// SUMMON_INK_MONSTER: a soldier id is reserved for the sender's monster, which
// every user then makes. A user has one monster at a time: a second summon
// while the first stands would place a unit that no removal reaches (the
// removal names the user, and the user's record names one monster).
void OnSummonInkMonster(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const SUser* record = RecordOf(realm, sender);
    if (record == nullptr)
    {
        Dropped(u"SUMMON_INK_MONSTER from user %d dropped: no record", sender);
        return;
    }
    const CSoldier* standing = SoldierOf(static_cast<uint32_t>(record->m_InkMonsterId));
    if (standing != nullptr && standing->IsAlive())
    {
        Dropped(u"SUMMON_INK_MONSTER from user %d dropped: its monster is out", sender);
        return;
    }
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    D3DXVECTOR2 point(0.0f, 0.0f);
    A2Array<C2Modifier> modifiers;
    A2Map<uint32_t, int32_t> levels;
    archive.ReadVector2(point);
    RefuseNonFiniteNumbers(archive, {point.x, point.y});
    ReadGameMessageModifiers(archive, modifiers);
    if (!archive.HasOverrun())
        gamedata::SerializeMap(archive, levels, 8, false);
    if (archive.HasOverrun())
    {
        Dropped(u"SUMMON_INK_MONSTER from user %d dropped: broken", sender);
        return;
    }
    // A free id within the 16 bits the users' rows carry, as a joining hero's.
    uint32_t monster = 0;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || !entities->ReserveSoldierIds(&monster, 1))
        return;
    C2Archive out;
    out.WriteInt32(static_cast<int32_t>(sender));
    out.WriteInt32(static_cast<int32_t>(monster));
    out.WriteVector2(point);
    WriteModifierList(out, modifiers);
    levels.Serialize(out);
    realm.SendArchiveToAllUsers(EGCM_SUMMON_INK_MONSTER, out, true, 0, true, kPlaying, 0);
}

void ApplyBuffs(CRealmControl& realm, CSoldier* unit, const A2Array<C2Modifier>& list)
{
    auto* modifiers =
        unit != nullptr ? static_cast<CComponent_Modifier*>(unit->GetComponent(COMPONENT_MODIFIER)) : nullptr;
    if (modifiers == nullptr)
        return;
    modifiers->RemoveModifiersOfSourceKind(kBuffModifierSource);
    const SIDHolder source(static_cast<EID_HOLDER_TYPE>(kBuffModifierSource), 0);
    for (const C2Modifier& modifier : list)
        modifiers->AddModifier(source, modifier);
    // The next replication sends the hit points reliably.
    realm.GetSoldierSentStats(unit->id).lastSentHealth = -1.0f;
}

// BADASS_BUFFS: the buffs of the sender's own hero and companion.
void OnBadassBuffs(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const SUser* record = RecordOf(realm, sender);
    if (record == nullptr || record->m_HeroId == 0)
    {
        Dropped(u"BADASS_BUFFS from user %d dropped: no hero", sender);
        return;
    }
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    A2Array<C2Modifier> heroBuffs;
    A2Array<C2Modifier> companionBuffs;
    if (!ReadGameMessageModifiers(archive, heroBuffs) || !ReadGameMessageModifiers(archive, companionBuffs))
    {
        Dropped(u"BADASS_BUFFS from user %d dropped: broken", sender);
        return;
    }
    ApplyBuffs(realm, HeroOf(record), heroBuffs);
    if (record->m_CompanionId != 0)
        ApplyBuffs(realm, SoldierOf(static_cast<uint32_t>(record->m_CompanionId)), companionBuffs);
}

// CREATE_SOLDIER's payload: everything a copy needs to stand as the soldier
// stands here.
void WriteCreateSoldier(CSoldier& soldier, C2Archive& archive)
{
    const CUnitProperties* properties = soldier.GetUnitProperties();
    archive.WriteInt16(static_cast<uint16_t>(soldier.id));
    archive.WriteInt32(properties != nullptr ? static_cast<int32_t>(properties->namehash) : 0);
    archive.WriteInt16(static_cast<uint16_t>(soldier.GetPlayerId()));
    archive.WriteFloat(soldier.GetPosition().x);
    archive.WriteFloat(soldier.GetPosition().y);
    archive.WriteFloat(soldier.GetFaceVector().x);
    archive.WriteFloat(soldier.GetFaceVector().y);
    archive.WriteFloat(soldier.GetDestination().x);
    archive.WriteFloat(soldier.GetDestination().y);
    archive.WriteVector2(soldier.GetDirectMoveDirection());
    A2Array<D3DXVECTOR2> path = soldier.GetPath();
    path.Serialize(archive);
    archive.WriteBool(soldier.IsMoving());
    archive.WriteInt32(soldier.GetBaseMaxHealth());
    archive.WriteFloat(soldier.GetHealth());
    archive.WriteInt32(static_cast<int32_t>(soldier.GetCurrentType()));
    archive.WriteInt32(static_cast<int32_t>(soldier.GetFrame()));
    archive.WriteBool(soldier.IsHoldingAtEnd());
    archive.WriteBool(soldier.IsPending());
    archive.WriteBool(soldier.IsActionAnimation());
    archive.WriteInt32(soldier.GetCurrentVariant());
    SBattleCommand command = soldier.GetCommand();
    command.Serialize(archive);
    A2Array<uint8_t> flags;
    for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
        if (soldier.GetFlag(flag).on && soldier.GetFlag(flag).time == -1.0f)
            flags.Add(static_cast<uint8_t>(flag));
    flags.Serialize(archive);
    CSoldierAIBase* ai = soldier.GetAIController();
    archive.WriteInt32(ai != nullptr ? ai->GetAIType() : kNoAIType);
    archive.WriteInt32(ai != nullptr ? static_cast<int32_t>(ai->GetFollowId()) : 0);
    A2Array<C2Modifier> modifiers;
    if (auto* component = static_cast<CComponent_Modifier*>(soldier.GetComponent(COMPONENT_MODIFIER)))
    {
        modifiers = component->GetModifiersBySourceKind(kItemModifierSource);
        for (const C2Modifier& modifier : component->GetModifiersBySourceKind(kBuffModifierSource))
            modifiers.Add(modifier);
    }
    WriteModifierList(archive, modifiers);
    A2Array<SGameSliceEffect> effects;
    CollectSliceEffects(&soldier, effects);
    gamedata::SerializeList(archive, effects, SGameSliceEffect::kMinArchiveBytes);
}

// REQUEST_SOLDIER (8 B): a living soldier's whole state, for the sender.
void OnRequestSoldier(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    const int32_t id = GetGameMessageField<8, 4, int32_t>(block);
    CSoldier* soldier = id > 0 ? SoldierOf(static_cast<uint32_t>(id)) : nullptr;
    if (soldier == nullptr || !soldier->IsAlive())
        return;
    C2Archive archive;
    WriteCreateSoldier(*soldier, archive);
    realm.SendArchiveToUser(sender, EGCM_CREATE_SOLDIER, archive, true, false, 1);
}

// REQUEST_TIME (8 B): the master's clock, with the sender's own value back.
void OnRequestTime(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    CGameMessageRecord<12> stamp(EGCM_TIMESTAMP);
    stamp.Put<4>(platform::TimeGetTime());
    stamp.Put<8>(GetGameMessageField<8, 4, int32_t>(block));
    realm.SendToUser(sender, stamp.Data(), stamp.Size(), false, false, 0);
}

// ---- soldier events beyond the hero's own ----

// EVENT (12 B) kind 1: the sender's dead hero respawns by the mode in the value.
void Respawn(CRealmControl& realm, uint32_t sender, const SUser& record, int32_t mode)
{
    CHero* hero = HeroOf(&record);
    if (hero == nullptr || hero->IsAlive() || mode < 0 || mode > 2)
    {
        Dropped(u"EVENT respawn from user %d dropped: no dead hero of its own or no such mode", sender);
        return;
    }
    SGCM_Respawn respawn;
    respawn.m_UserId = static_cast<uint16_t>(sender);
    respawn.m_Protected = mode == 2 ? 0 : 1;
    if (mode == 1)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        D3DXVECTOR2 point(hero->GetPosition().x, hero->GetPosition().y);
        D3DXVECTOR2 nearest = point;
        if (objects != nullptr && objects->FindNearestActiveCheckpoint(nearest))
            point = nearest;
        respawn.m_Position = point;
    }
    const auto out = respawn.ToRecord();
    realm.SendToAllUsers(out.Data(), out.Size(), true, 0, true, kPlaying, 0);
    if (mode == 2)
        SendInitChangeMap(realm, sender, record.m_GameState.currentMap, C2String(u"Townportal"),
                          D3DXVECTOR2(FLT_MAX, FLT_MAX), 0.0f, false);
    // The map's AI lets go of the units that leave the fight.
    const A2Array<uint32_t> units = UnitsOf(record);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (auto& entry : entities->m_Squads)
        if (entry.second != nullptr)
            entry.second->CalmDown(units);
    for (auto& entry : entities->m_Soldiers)
    {
        CSoldier* soldier = entry.second;
        if (soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr)
            soldier->GetAIController()->ForgetLeavingHeroes(units);
    }
}

void OnEvent(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    constexpr uint8_t kRespawn = 1;
    constexpr uint8_t kHeroMessage = 11;
    const SUser* record = RecordOf(realm, sender);
    if (record == nullptr)
        return;
    const uint8_t kind = GetGameMessageField<12, 4, uint8_t>(block);
    const int32_t value = GetGameMessageField<12, 8, int32_t>(block);
    if (kind == kRespawn)
    {
        Respawn(realm, sender, *record, value);
        return;
    }
    if (kind != kHeroMessage)
        return;
    CClientGameControl* owner = realm.GetOwner();
    const uint32_t user = owner != nullptr && value > 0 ? owner->FindUserIdByHero(static_cast<uint32_t>(value)) : 0;
    if (user == 0 || !realm.IsRealmUser(user))
    {
        Dropped(u"EVENT from user %d dropped: not a realm user's unit", sender);
        return;
    }
    CGameMessageRecord<12> out(EGCM_EVENT);
    out.Put<2>(GetGameMessageField<12, 2, uint16_t>(block));
    out.Put<4>(kHeroMessage);
    out.Put<8>(value);
    realm.SendToUser(user, out.Data(), out.Size(), true, false, 0);
}

// ---- loot ----

// ADD_LOOT_SIMPLE from the server (48 B): the loot for every user's hero, or
// once when it belongs to everybody.
void OnAddLootSimple(CRealmControl& realm, uint32_t, const uint8_t* block, uint32_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    const SAddLootSimple record = ReadAddLootSimple(block);
    const SLootItem& entry = record.entry;
    const D3DXVECTOR2& position = record.position;
    const D3DXVECTOR2& direction = record.direction;
    const A2Array<uint32_t> users = realm.GetUsers(); // a send may change the list
    for (uint32_t user : users)
    {
        CHero* hero = HeroOf(RecordOf(realm, user));
        if (hero == nullptr)
            continue;
        CLootObject* loot = objects->CreateLoot(entry, position, direction, hero, -1);
        if (loot == nullptr)
            continue;
        const bool everybody = loot->GetOwner() == 0;
        realm.SendAddLoot(loot);
        if (everybody)
            break;
    }
}

// ADD_LOOT_COMPLEX: an item the sender drops for itself or for everybody,
// numbered here and made by every user.
void OnAddLootComplex(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    D3DXVECTOR2 position(0.0f, 0.0f);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    int32_t owner = 0;
    C2ArtifactData item;
    archive.ReadVector2(position);
    archive.ReadVector2(direction);
    RefuseNonFiniteNumbers(archive, {position.x, position.y, direction.x, direction.y});
    archive.ReadInt32(owner);
    if (!archive.HasOverrun())
        item.Serialize(archive);
    if (archive.HasOverrun())
    {
        Dropped(u"ADD_LOOT_COMPLEX from user %d dropped: broken", sender);
        return;
    }
    const SUser* record = RecordOf(realm, sender);
    if (owner != 0 && (record == nullptr || record->m_HeroId != owner))
    {
        Dropped(u"ADD_LOOT_COMPLEX from user %d dropped: for another's hero", sender);
        return;
    }
    C2Archive out;
    // The id is taken: two drops never share one.
    out.WriteInt32(static_cast<int32_t>(TakeCounter(EID_LOOT)));
    out.WriteVector2(position);
    out.WriteVector2(direction);
    out.WriteInt32(owner);
    item.Serialize(out);
    realm.SendArchiveToAllUsers(EGCM_ADD_LOOT_COMPLEX, out, true, 0, true, kPlaying, 0);
}

// PLAYER_SPECIFIC_MAP_DATA: the sender's share of the map's loot.
void OnPlayerSpecificMapData(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    constexpr uint32_t kLootRecordBytes = 24;
    const SUser* record = RecordOf(realm, sender);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (record == nullptr || record->m_HeroId == 0 || objects == nullptr)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2MapData map;
    gamedata::SerializeList(archive, map.lootobjects, kLootRecordBytes);
    if (!archive.HasOverrun())
        gamedata::SerializeMap(archive, map.artifacts, 4 + C2ArtifactData::kMinArchiveBytes, false);
    if (archive.HasOverrun())
    {
        Dropped(u"PLAYER_SPECIFIC_MAP_DATA from user %d dropped: broken", sender);
        return;
    }
    objects->CreateMapLoot(static_cast<uint32_t>(record->m_HeroId), map);
}

// LOOT_INTERACT_FINISHED (6 B): a user picked the loot up (set), or could
// not, and it lies again for everybody (clear).
void OnLootInteractFinished(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    auto* loot = dynamic_cast<CLootObject*>(CActor::FindActor(SIDHolder(EID_LOOT, GetGameMessageField<6, 2, uint16_t>(block))));
    if (loot == nullptr)
    {
        Dropped(u"LOOT_INTERACT_FINISHED from user %d dropped: no such loot", sender);
        return;
    }
    // Only everybody's loot or the sender's own hero's.
    const SUser* record = RecordOf(realm, sender);
    if (loot->GetOwner() != 0 && (record == nullptr || loot->GetOwner() != static_cast<uint32_t>(record->m_HeroId)))
    {
        Dropped(u"LOOT_INTERACT_FINISHED from user %d dropped: another user's loot", sender);
        return;
    }
    const bool taken = GetGameMessageField<6, 4, uint8_t>(block) != 0;
    if (loot->GetOwner() == 0)
    {
        // Everybody's loot: the sender's pick is asked here, and the first
        // pick the realm lets run takes it (see CInteraction_Pickup).
        if (loot->GetInteractionType() != INTERACTION_PICKUP)
            return; // taken already: the sender hears its detach
        if (taken && loot->GetPickupReservedFor() == sender)
        {
            loot->SetPickupReservedFor(0);
            loot->DetachInteraction(false);
            return;
        }
        if (taken)
        {
            CHero* hero = HeroOf(record);
            if (hero != nullptr && CInteraction_Pickup::ReserveSharedLoot(realm, *loot, sender))
                SendHeroUse(realm, sender, *hero, *loot, -1);
            return;
        }
        if (loot->GetPickupReservedFor() != sender)
            return; // not the pick that runs
        loot->SetPickupReservedFor(0);
    }
    else if (taken)
    {
        loot->DetachInteraction(false);
        return;
    }
    loot->Reset();
    realm.SendToAllUsers(block, length, true, sender, false, kPlaying, 0);
}

// ---- teleports ----

// TELEPORT: the server's (or a user's own) move of a user's hero to a point or
// a named point of the map.
void OnTeleport(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t user = 0;
    C2String name;
    D3DXVECTOR2 point(FLT_MAX, FLT_MAX);
    archive.ReadInt32(user);
    archive.SerializeString(name);
    archive.ReadVector2(point);
    RefuseNonFiniteNumbers(archive, {point.x, point.y});
    if (archive.HasOverrun())
        return;
    if (sender != 0 && sender != LocalUser(realm) && static_cast<uint32_t>(user) != sender)
    {
        Dropped(u"TELEPORT from user %d dropped: names another user", sender);
        return;
    }
    CHero* hero = user > 0 ? HeroOf(RecordOf(realm, static_cast<uint32_t>(user))) : nullptr;
    if (hero == nullptr)
        return;
    D3DXVECTOR2 direction(hero->GetDirection().x, hero->GetDirection().y);
    if (IsUnset(point))
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        const C2DummyData* dummy = objects != nullptr ? objects->FindDummy(name) : nullptr;
        if (dummy == nullptr)
            return;
        point = dummy->position;
    }
    TeleportUnit(*hero, point, direction, 0.0f);
}

// TELEPORT_TO_USER (8 B, through the server): the sender goes beside another
// user, here or by a change of map.
void OnTeleportToUser(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t target = GetGameMessageField<8, 2, uint16_t>(block);
    const float delay = GetGameMessageField<8, 4, float>(block);
    const SUser* record = RecordOf(realm, target);
    if (record == nullptr)
        return;
    CHero* beside = HeroOf(record);
    if (record->m_UserState == kPlaying && beside != nullptr)
    {
        const D3DXVECTOR2 point = FreeSpotBeside(*beside);
        if (realm.IsRealmUser(sender))
        {
            if (const SUser* own = RecordOf(realm, sender))
                for (uint32_t unit : UnitsOf(*own))
                    if (CSoldier* soldier = SoldierOf(unit))
                        TeleportUnit(*soldier, point, D3DXVECTOR2(soldier->GetDirection().x, soldier->GetDirection().y),
                                     delay);
            return;
        }
        SendInitChangeMap(realm, sender, realm.GetMapName(), C2String(), point, delay, true);
        return;
    }
    if (record->m_UserState != kPlaying && realm.GetTeleportTargets().Contains(target))
    {
        const CRealmControl::SUserTeleportTarget& entering = realm.GetTeleportTargets().Get(target);
        SendInitChangeMap(realm, sender, realm.GetMapName(), entering.m_EntryName, entering.m_EntryPoint, delay, true);
    }
}

// TELEPORT_TO_WAYPOINT (through the server): the requesting user's hero goes
// to a waypoint of this map.
void OnTeleportToWaypoint(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t user = 0;
    C2String name;
    float delay = 0.0f;
    archive.ReadInt32(user);
    archive.SerializeString(name);
    archive.ReadFloat(delay);
    RefuseNonFiniteNumbers(archive, {delay});
    if (archive.HasOverrun() || static_cast<uint32_t>(user) != sender)
    {
        Dropped(u"TELEPORT_TO_WAYPOINT from user %d dropped: broken or for another user", sender);
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CWaypointObject* waypoint = objects != nullptr ? objects->FindWaypointByName(name) : nullptr;
    CHero* hero = HeroOf(RecordOf(realm, sender));
    if (waypoint == nullptr || hero == nullptr)
        return;
    TeleportUnit(*hero, D3DXVECTOR2(waypoint->GetPosition().x, waypoint->GetPosition().y),
                 D3DXVECTOR2(waypoint->GetDirection().x, waypoint->GetDirection().y), delay);
}

// ---- interactions, rewards, lair ----

// INTERACT_BY_INDEX (12 B): the sender's hero uses one entry of an object's menu.
void OnInteractByIndex(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t heroId = GetGameMessageField<12, 2, uint16_t>(block);
    const SUser* record = RecordOf(realm, sender);
    CHero* hero = HeroOf(record);
    if (hero == nullptr || hero->id != heroId)
    {
        Dropped(u"INTERACT_BY_INDEX from user %d dropped: not its hero", sender);
        return;
    }
    const auto kind = static_cast<EID_HOLDER_TYPE>(GetGameMessageField<12, 4, uint8_t>(block));
    CActor* object = CActor::FindActor(SIDHolder(kind, GetGameMessageField<12, 6, uint16_t>(block)));
    CInteraction* interaction = object != nullptr ? object->GetInteraction() : nullptr;
    if (interaction == nullptr || interaction->GetKind() != kInteractionMenu)
        return;
    static_cast<CInteraction_Interaction*>(interaction)->UseItem(hero, GetGameMessageField<12, 8, int32_t>(block));
}

// GIVE_REWARD (32 B): experience the server gave every user, claimed once per user.
void OnGiveReward(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_GiveReward reward;
    if (!SGCM_GiveReward::Read(block, length, reward) || reward.m_Kind != SGCM_GiveReward::kExperience)
        return;
    CHero* hero = HeroOf(RecordOf(realm, sender));
    if (hero == nullptr)
        return;
    if (!realm.ClaimServerReward(sender, block, length) && !realm.ClaimQuestReward(sender, reward.m_Amount))
    {
        Dropped(u"GIVE_REWARD from user %d dropped: no such reward from the server or a quest, or already claimed",
                sender);
        return;
    }
    hero->AddExperience(reward.m_Amount, false);
    constexpr int32_t kRewardColour = 128;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr)
        texts->AddEventText(static_cast<int32_t>(hero->id), CFloatingTextManager::EVENT_EXPERIENCE, reward.m_Amount,
                            GetNamedColor(kRewardColour), 0, 1.0f, static_cast<int32_t>(hero->id));
}

// CHAT is the server's: it names the speaker. A realm never passes a line on.
void OnChat(CRealmControl&, uint32_t sender, const uint8_t*, uint32_t)
{
    Dropped(u"CHAT from user %d dropped: chat goes through the server", sender);
}

CLairTrapGrid* LairGrid()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->LairTrapGrid : nullptr;
}

// BUILD_TRAP, DESTROY_TRAP: a user's lair request, charged or refunded to that user alone.
void OnBuildTrap(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_BuildTrap build;
    CLairTrapGrid* grid = LairGrid();
    if (grid != nullptr && SGCM_BuildTrap::Read(block, length, build))
        grid->BuildTrap(build.m_TypeId, {build.m_CellX, build.m_CellY}, build.m_Direction, true, sender);
}

void OnDestroyTrap(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_DestroyTrap destroy;
    CLairTrapGrid* grid = LairGrid();
    if (grid != nullptr && SGCM_DestroyTrap::Read(block, length, destroy))
        grid->DestroyTrap(destroy.m_UnitId, false, true, sender);
}
} // namespace

void CRealmControl::AddLoadedUser(uint32_t userId)
{
    if (m_LoadedUsers.Find(userId) < 0)
        m_LoadedUsers.Add(userId);
}

void CRealmControl::NoteServerReward(const uint8_t* block, uint32_t length)
{
    // The rewards of one play session are few; the oldest go first.
    constexpr size_t kKeptRewards = 64;
    SGCM_GiveReward reward;
    if (!SGCM_GiveReward::Read(block, length, reward) || reward.m_Kind != SGCM_GiveReward::kExperience)
        return;
    SServerReward noted;
    std::memcpy(noted.m_Block.data(), block, noted.m_Block.size());
    m_ServerRewards.push_back(noted);
    if (m_ServerRewards.size() > kKeptRewards)
        m_ServerRewards.pop_front();
}

bool CRealmControl::ClaimServerReward(uint32_t userId, const uint8_t* block, uint32_t length)
{
    if (block == nullptr || length != std::tuple_size<decltype(SServerReward::m_Block)>::value)
        return false;
    for (SServerReward& reward : m_ServerRewards)
    {
        if (std::memcmp(reward.m_Block.data(), block, length) != 0 || reward.m_ClaimedBy.Find(userId) >= 0)
            continue;
        reward.m_ClaimedBy.Add(userId);
        return true;
    }
    return false;
}

bool CRealmControl::ClaimQuestReward(uint32_t userId, int32_t amount)
{
    if (!m_QuestRewardClaims.Contains(userId))
        m_QuestRewardClaims.Set(userId, A2Array<C2String>());
    A2Array<C2String>& claimed = m_QuestRewardClaims.Get(userId);
    const A2Array<C2String> quests = realm_master_bounds::CompletedQuestsRewardingExperience(amount);
    for (const C2String& quest : quests)
    {
        if (claimed.Contains(quest))
            continue;
        claimed.Add(quest);
        return true;
    }
    return false;
}

void RegisterRealmMessageRows(CGameMessageTable<CRealmControl>& table)
{
    constexpr int32_t kArchive = RealmTable::kArchivePayload;
    constexpr uint8_t kServerDelivered = CRealmControl::kFromAdmittedUser;
    table.Set(EGCM_MAP_LOADED, kArchive, kUsers, &OnMapLoaded);
    table.Set(EGCM_CHARACTER_INFO, kArchive, kUsers, &OnCharacterInfo);
    table.Set(EGCM_REQUEST_CHARACTER_INFO, 8, kUsers, &OnRequestCharacterInfo);
    table.Set(EGCM_PLAYER_SPECIFIC_MAP_DATA, kArchive, kUsers, &OnPlayerSpecificMapData);
    table.Set(EGCM_INTERACT_BY_INDEX, 12, kUsers, &OnInteractByIndex);
    table.Set(EGCM_SUMMON_INK_MONSTER, kArchive, kUsers, &OnSummonInkMonster);
    table.Set(EGCM_BADASS_BUFFS, kArchive, kUsers, &OnBadassBuffs);
    table.Set(EGCM_REQUEST_SOLDIER, 8, kUsers, &OnRequestSoldier);
    table.Set(EGCM_TELEPORT, kArchive, GAME_MESSAGE_FROM_SERVER | kUsers, &OnTeleport);
    table.Set(EGCM_TELEPORT_TO_USER, 8, kServerDelivered,
              &FiniteGameMessageRow<CRealmControl, 8, &OnTeleportToUser, 4>);
    table.Set(EGCM_TELEPORT_TO_WAYPOINT, kArchive, kServerDelivered, &OnTeleportToWaypoint);
    table.Set(EGCM_GIVE_REWARD, SGCM_GiveReward::kSize, kUsers, &OnGiveReward);
    table.Set(EGCM_CHAT, kArchive, GAME_MESSAGE_FROM_ANYONE, &OnChat);
    table.Set(EGCM_SOLDIER_COMMAND, kArchive, kUsers, &OnSoldierCommand);
    table.Set(EGCM_SOLDIER_DIRECT_MOVE, SGCM_SoldierDirectMove::kSize, kUsers,
              &ForwardOwnUnitBlock<SGCM_SoldierDirectMove::kSize, 2, true, false>);
    table.Set(EGCM_SOLDIER_FORCE_TURN, SGCM_SoldierForceTurn::kSize, kUsers,
              &ForwardOwnUnitBlock<SGCM_SoldierForceTurn::kSize, 2, false, true>);
    // Reliable, where the others are told unreliably of a turn: a stop is the
    // unit's final place, and a lost one left the unit apart on the machines
    // that missed it until its next command: a unit that stands is corrected
    // only when it is far off.
    table.Set(EGCM_SOLDIER_STOP, SGCM_SoldierStop::kSize, kUsers,
              &ForwardOwnUnitBlock<SGCM_SoldierStop::kSize, 8, true, true>);
    table.Set(EGCM_DISABLE_SPELL, 8, kUsers, &ForwardOwnUnitBlock<8, 2, true, false>);
    table.Set(EGCM_CHANGE_EQUIPMENT, kArchive, kUsers, &OnChangeEquipment);
    table.Set(EGCM_ADD_LOOT_SIMPLE, 48, GAME_MESSAGE_FROM_SERVER,
              &FiniteGameMessageRow<CRealmControl, 48, &OnAddLootSimple, 28, 32, 36, 40>);
    table.Set(EGCM_ADD_LOOT_COMPLEX, kArchive, kUsers, &OnAddLootComplex);
    table.Set(EGCM_EVENT, 12, kUsers, &OnEvent);
    table.Set(EGCM_CHARACTER_STAT_CHANGE, kArchive, kUsers, &OnCharacterStatChange);
    table.Set(EGCM_LOOT_INTERACT_FINISHED, 6, kUsers, &OnLootInteractFinished);
    table.Set(EGCM_HERO_POS, 24, kUsers, &FiniteGameMessageRow<CRealmControl, 24, &OnHeroPosition, 8, 12, 16, 20>);
    table.Set(EGCM_RESURRECT_HERO, 6, kUsers, &OnResurrectHero);
    table.Set(EGCM_REQUEST_TIME, 8, kUsers, &OnRequestTime);
    table.Set(EGCM_BUILD_TRAP, SGCM_BuildTrap::kSize, kUsers, &OnBuildTrap);
    table.Set(EGCM_DESTROY_TRAP, SGCM_DestroyTrap::kSize, kUsers, &OnDestroyTrap);
}
