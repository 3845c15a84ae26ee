// The game slice: the realm master fills one from its running game; every
// other machine applies it, creating what it lacks, correcting what differs
// and removing what the slice no longer holds.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "ai/SoldierAIFactory.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/ReplicationMessageHandlers.h"
#include "gamecontrol/SliceEffects.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/CMagicPool.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Elevator.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"

#include <cmath>

namespace
{
// The two modifier source kinds the realm master announces to the others.
constexpr int32_t kSliceModifierKinds[] = {8, 19};
constexpr uint32_t kSliceElevatorDown = 1;

bool IsUnsetPoint(const D3DXVECTOR2& point) { return point.x == kGameSliceUnset; }
// A peer's coordinate that is no number, or the unset mark where a place is
// needed, never reaches the placement of a unit or an object.
bool IsPlace(const D3DXVECTOR2& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && point.x != kGameSliceUnset;
}
bool IsPlace(const D3DXVECTOR3& point) { return IsPlace(D3DXVECTOR2(point.x, point.y)) && std::isfinite(point.z); }
bool IsPath(const A2Array<D3DXVECTOR2>& path)
{
    for (const D3DXVECTOR2& point : path)
    {
        if (!IsPlace(point))
            return false;
    }
    return true;
}

D3DXVECTOR2 Direction2D(CGameObject& object)
{
    D3DXVECTOR2 direction(object.GetDirection().x, object.GetDirection().y);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f && std::isfinite(length))
        direction /= length;
    return direction;
}

uint32_t UnitTypeOf(CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr ? properties->namehash : 0u;
}

bool IsCompanionUnit(CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr && properties->iscompanion;
}

uint32_t DefinitionOf(const CArtifact* item)
{
    return item != nullptr && item->GetProperties() != nullptr ? item->GetProperties()->id : 0u;
}

CComponent_Modifier* ModifiersOf(CComponentOwner& owner)
{
    return static_cast<CComponent_Modifier*>(owner.GetComponent(COMPONENT_MODIFIER));
}

CComponent_Effect* EffectsOf(CComponentOwner& owner)
{
    return static_cast<CComponent_Effect*>(owner.GetComponent(COMPONENT_EFFECT));
}

// The ids of a registry that the slice does not hold, gathered before any goes.
template <class VALUE>
A2Array<uint32_t> IdsNotHeld(const A2Map<uint32_t, VALUE>& registry, const A2Map<uint32_t, int32_t>& held)
{
    A2Array<uint32_t> gone;
    for (const auto& entry : registry)
    {
        if (!held.Contains(entry.first))
            gone.Add(entry.first);
    }
    return gone;
}

CGameObjectManager* SliceObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// ---- building ------------------------------------------------------------------

void FillSoldierRecord(CSoldier& unit, SGameSliceSoldiers& record)
{
    record.m_Id = unit.id;
    record.m_UnitType = UnitTypeOf(unit);
    record.m_IsHero = unit.IsHero();
    record.m_Activated = unit.IsActivated();
    record.m_BaseMaxHealth = unit.GetBaseMaxHealth();
    record.m_Health = unit.GetHealth();
    record.m_Animation = static_cast<int32_t>(unit.GetCurrentType());
    const float frame = unit.GetFrame();
    // The frame travels truncated; a value no int32 holds travels as 0.
    record.m_AnimationFrame = std::isfinite(frame) && std::fabs(frame) < 2.0e9f ? static_cast<int32_t>(frame) : 0;
    record.m_Pending = unit.IsPending();
    record.m_AnimationVariant = unit.GetCurrentVariant();
    record.m_Position = D3DXVECTOR2(unit.GetPosition().x, unit.GetPosition().y);
    record.m_Direction = Direction2D(unit);
    record.m_FacePoint = record.m_Direction;
    record.m_Destination = record.m_Position;
    record.m_DetourMark = unit.IsDetourActive();
    record.m_HasInteraction = unit.GetInteraction() != nullptr;
    CSoldierAIBase* ai = unit.GetAIController();
    record.m_FollowedUnit = ai != nullptr ? ai->GetFollowId() : 0u;
    if (record.m_IsHero)
    {
        auto& hero = static_cast<CHero&>(unit);
        record.m_PvPTeam = hero.GetTeam();
        record.m_SecondWeaponSet = !hero.IsFirstWeaponSet();
        if (auto* companion = dynamic_cast<CCompanion*>(&hero); companion != nullptr && IsCompanionUnit(hero))
        {
            record.m_CompanionForm = companion->GetForm();
            record.m_CompanionBehaviour = companion->GetBehaviour();
            record.m_CompanionSwitchOption = companion->GetSwitchOption();
            record.m_CompanionLootTypes = companion->GetLootTypes();
            record.m_CompanionLootValueLimit = companion->GetLootValueLimit();
        }
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        {
            if (const CArtifact* item = hero.GetEquipment(slot))
                item->StoreToData(record.m_Equipment[slot]);
        }
        for (const CArtifact* item : hero.GetConsumedItems())
        {
            if (item == nullptr)
                continue;
            C2ArtifactData data;
            item->StoreToData(data);
            record.m_QuickUse.Add(data);
        }
    }
    else
    {
        record.m_AIType = ai != nullptr ? ai->GetAIType() : SGameSliceSoldiers::kNoAI;
    }
    if (const CComponent_Modifier* modifiers = ModifiersOf(unit))
    {
        for (int32_t kind : kSliceModifierKinds)
            for (const C2Modifier& modifier : modifiers->GetModifiersBySourceKind(kind))
                record.m_Modifiers.Add(modifier);
    }
    CollectSliceEffects(&unit, record.m_Effects);
    // Flags raised for good; a timed one ends by itself on every machine.
    for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
    {
        const CSoldier::SFlag& entry = unit.GetFlag(flag);
        if (entry.on && entry.time == -1.0f)
            record.m_RaisedFlags.Add(static_cast<uint32_t>(flag));
    }
    record.m_Path = unit.GetPath();
    if (const SBattleCommand* command = unit.GetCurrentCommand())
        record.m_Command = *command;
}

void BuildPlayers(CEntityManager& entities, SGameSlice& slice)
{
    for (const auto& entry : entities.GetPlayers())
    {
        CPlayer* player = entry.second;
        SGameSlicePlayers& record = slice.m_Players[slice.m_Players.Add(SGameSlicePlayers())];
        record.m_Id = player->id;
        record.m_ComputerControlled = player->IsAIControlled();
        for (int32_t i = 0; i < player->GetEnemyCount(); ++i)
            record.m_Enemies.Add(player->GetEnemyId(i));
        for (CSoldier* unit : player->GetHeroes())
        {
            if (unit == nullptr || !unit->IsAlive())
                continue;
            FillSoldierRecord(*unit, record.m_Units[record.m_Units.Add(SGameSliceSoldiers())]);
        }
    }
}

void BuildObjects(CGameObjectManager& objects, CCharacterProfile* profile, SGameSlice& slice)
{
    for (CTreasureChest* chest : objects.GetChests())
    {
        CInteraction* interaction = chest->GetInteraction();
        slice.m_Chests.Add(SGameSliceTreasureChests{
            chest->id, interaction != nullptr && interaction->GetKind() == INTERACTION_LOOT});
    }
    for (CDoorObject* door : objects.GetDoors())
        slice.m_Doors.Add(SGameSliceDoors{door->id, door->IsOpen()});
    for (CLootObject* loot : objects.GetLoot())
    {
        // Loot of one hero, and loot already taken, is nobody else's to see.
        if (loot->GetOwner() != 0 || loot->GetInteraction() == nullptr)
            continue;
        SGameSliceLoots record;
        record.m_Id = loot->id;
        record.m_Position = D3DXVECTOR2(loot->GetPosition().x, loot->GetPosition().y);
        record.m_Direction = Direction2D(*loot);
        record.m_Loot = loot->GetEntry();
        if (record.m_Loot.kind == LOOT_ARTIFACT)
        {
            const CArtifact* item =
                profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(record.m_Loot.value)) : nullptr;
            if (item == nullptr)
                continue;
            item->StoreToData(record.m_Item);
        }
        slice.m_Loots.Add(record);
    }
    for (const auto& entry : objects.GetObstacles())
    {
        CObstacleObject* obstacle = entry.second;
        SGameSliceObstacle& record = slice.m_Obstacles[slice.m_Obstacles.Add(SGameSliceObstacle())];
        record.m_Id = obstacle->id;
        record.m_Position = obstacle->GetPosition();
        record.m_Direction = Direction2D(*obstacle);
        record.m_Scale = obstacle->GetScale();
        obstacle->GetDisplayName(record.m_Name);
        record.m_Model = obstacle->GetModelPath();
        record.m_Type = obstacle->GetMaxHitPoints();
        record.m_HitPoints = obstacle->GetHitPoints();
        CollectSliceEffects(obstacle, record.m_Effects);
        for (int32_t slot = 0; slot < 4; ++slot)
            record.m_EffectNames.Add(obstacle->GetEffect(slot));
    }
    for (CShrineObject* shrine : objects.GetShrines())
        slice.m_Shrines.Add(
            SGameSliceShrine{shrine->id, shrine->IsUsable(), static_cast<int32_t>(shrine->GetLastUse())});
    for (CInteractableObject* object : objects.GetInteractables())
    {
        SGameSliceInteractable& record = slice.m_Interactables[slice.m_Interactables.Add(SGameSliceInteractable())];
        record.m_Id = object->id;
        CInteraction* interaction = object->GetInteraction();
        record.m_HasInteraction = interaction != nullptr;
        record.m_Visible = object->IsVisible();
        const CComponent_Effect* effects = EffectsOf(*object);
        record.m_ObjectEffect = effects != nullptr ? effects->GetCurrentObjectEffect() : 0;
        CollectSliceEffects(object, record.m_Effects);
        if (auto* elevator = dynamic_cast<CInteraction_Elevator*>(interaction))
            record.m_Values[HashName(u"IsDown")] = elevator->IsDown() ? kSliceElevatorDown : 0u;
    }
}

void BuildRegistries(CEntityManager& entities, CRealmControl* realm, SGameSlice& slice)
{
    for (const auto& entry : entities.m_UnitActors)
    {
        SGameSliceNPC& record = slice.m_NPCs[slice.m_NPCs.Add(SGameSliceNPC())];
        record.m_Id = entry.first;
        CollectSliceEffects(entry.second, record.m_Effects);
    }
    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    if (realm != nullptr && pool != nullptr)
    {
        for (const auto& entry : realm->GetMagicDummies())
        {
            // A carrier whose spell has ended is on its way out.
            if (pool->Find(entry.first) == nullptr)
                continue;
            SGameSliceMagicDummies& record = slice.m_MagicDummies[slice.m_MagicDummies.Add(SGameSliceMagicDummies())];
            record.m_Id = entry.first;
            record.m_Position = entry.second->GetPosition();
            CollectSliceEffects(entry.second, record.m_Effects);
        }
    }
    for (const auto& entry : entities.m_Squads)
    {
        SGameSliceSquad& record = slice.m_Squads[slice.m_Squads.Add(SGameSliceSquad())];
        record.m_Id = entry.first;
        record.m_Name = entry.second->GetName();
        record.m_Members = entry.second->GetMembers();
    }
    for (const auto& entry : entities.m_Critters)
    {
        CCritter* critter = entry.second;
        if (!critter->IsAlive())
            continue;
        SGameSliceCritter& record = slice.m_Critters[slice.m_Critters.Add(SGameSliceCritter())];
        CollectSliceEffects(critter, record.m_Effects);
        record.m_Id = entry.first;
        record.m_Position = critter->GetPosition();
        record.m_Direction = Direction2D(*critter);
        if (critter->GetCritterProperties() != nullptr)
            record.m_Scale = critter->GetScale();
        record.m_EventFlag = critter->GetEventFlag();
    }
}

// ---- applying ------------------------------------------------------------------

// REQUEST_SOLDIER or REQUEST_CHARACTER_INFO: the realm sends what this
// machine cannot make from a slice.
void RequestUnit(CClientGameControl& control, bool hero, uint32_t unitId)
{
    if (!hero)
    {
        SGCM_RequestSoldier request;
        request.m_SoldierId = unitId;
        const auto record = request.ToRecord();
        control.SendGameMessage(0, record.Data(), record.Size(), true, 0);
        return;
    }
    // The realm's form of REQUEST_CHARACTER_INFO: the unit after 2 bytes of padding.
    CGameMessageRecord<8> request(EGCM_REQUEST_CHARACTER_INFO);
    request.Put<4>(unitId);
    control.SendGameMessage(0, request.Data(), request.Size(), true, 0);
}

// One slot's item made to match the record's: another definition goes, a
// missing one is made; the slot's item then takes the record's data.
void ReconcileEquipmentSlot(CHero& hero, CEntityManager& entities, int32_t slot, const C2ArtifactData* wanted)
{
    CArtifact* item = hero.GetEquipment(slot);
    if (item != nullptr && (wanted == nullptr || DefinitionOf(item) != wanted->propertiesId))
    {
        hero.UnequipItem(item, false, 0);
        entities.DeleteArtifact(item, false, false);
        item = nullptr;
    }
    if (wanted == nullptr)
        return;
    if (item == nullptr)
    {
        item = CArtifact::Create(wanted->propertiesId);
        if (item == nullptr)
            return;
        hero.EquipItem(item, slot);
        if (hero.GetEquipment(slot) != item)
        {
            // The slot refused the item (it does not fit there).
            entities.DeleteArtifact(item, false, false);
            return;
        }
    }
    item->RestoreFromData(*wanted);
}

void ReconcileQuickUse(CHero& hero, CEntityManager& entities, const A2Array<C2ArtifactData>& wanted)
{
    // A copy: unequipping changes the hero's list.
    const A2Array<CArtifact*> held = hero.GetConsumedItems();
    A2Array<CArtifact*> kept;
    for (int32_t i = 0; i < held.GetCount(); ++i)
    {
        CArtifact* item = held[i];
        if (item != nullptr && i < wanted.GetCount() && DefinitionOf(item) == wanted[i].propertiesId)
        {
            kept.Add(item);
            continue;
        }
        kept.Add(nullptr);
        if (item == nullptr)
            continue;
        hero.UnequipItem(item, false, 0);
        entities.DeleteArtifact(item, false, false);
    }
    for (int32_t i = 0; i < wanted.GetCount(); ++i)
    {
        CArtifact* item = i < kept.GetCount() ? kept[i] : nullptr;
        if (item == nullptr)
        {
            item = CArtifact::Create(wanted[i].propertiesId);
            if (item == nullptr)
                continue;
            hero.EquipItem(item, EQUIP_SLOT_NONE);
            if (hero.GetConsumedItems().Find(item) < 0)
            {
                entities.DeleteArtifact(item, false, false);
                continue;
            }
        }
        item->RestoreFromData(wanted[i]);
    }
}

void ApplyHeroBlock(CHero& hero, CEntityManager& entities, const SGameSliceSoldiers& record)
{
    if (hero.IsFirstWeaponSet() == record.m_SecondWeaponSet)
        hero.SetWeaponSet(!record.m_SecondWeaponSet);
    hero.SetTeam(record.m_PvPTeam);
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        ReconcileEquipmentSlot(hero, entities, slot,
                               record.m_Equipment.Contains(slot) ? &record.m_Equipment.Get(slot) : nullptr);
    ReconcileQuickUse(hero, entities, record.m_QuickUse);
    auto* companion = dynamic_cast<CCompanion*>(&hero);
    if (companion == nullptr || !IsCompanionUnit(hero))
        return;
    if (companion->GetForm() != record.m_CompanionForm)
        companion->SetForm(record.m_CompanionForm);
    companion->SetBehaviour(record.m_CompanionBehaviour, true);
    companion->SetSwitchOption(record.m_CompanionSwitchOption);
    companion->SetLootValueLimit(record.m_CompanionLootValueLimit);
}

// The per-unit parts of a soldier record, each under its own stamp: a part is
// taken only when its stamp is older than the slice, so that a change that
// arrived in its own message after the slice was built is not undone.
void ApplySoldierRecord(CClientGameControl& control, CEntityManager& entities, CPlayer& player,
                               CSoldier& unit, const SGameSliceSoldiers& record, uint32_t sliceTime,
                               const CHero* localHero)
{
    SSoldierTimeStamps& stamps = control.GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, unit.id));
    if (IsStampOlder(sliceTime, stamps.m_ResurrectionTime))
        return;
    // The maximum of health goes with the health, the activated state with the
    // command (a command activates its unit, a deactivation notes its time
    // there): a later message of either is not undone by an older slice.
    if (IsStampNewer(sliceTime, stamps.m_HealthStamp))
    {
        if (unit.GetBaseMaxHealth() != record.m_BaseMaxHealth)
            unit.SetBaseMaxHealth(record.m_BaseMaxHealth);
        if (unit.GetHealth() != record.m_Health && std::isfinite(record.m_Health))
            unit.SetHealth(record.m_Health);
        stamps.m_HealthStamp = sliceTime;
    }
    // This machine walks its own hero; the slice's picture of it is older.
    const bool movement = IsPlace(record.m_Position) && IsPlace(record.m_Direction) && IsPlace(record.m_FacePoint) &&
                          (IsUnsetPoint(record.m_Destination) || IsPlace(record.m_Destination)) &&
                          IsPath(record.m_Path);
    if (IsStampNewer(sliceTime, stamps.m_PositionStamp) && &unit != localHero && movement)
    {
        unit.SetPosition(D3DXVECTOR3(record.m_Position.x, record.m_Position.y, 0.0f));
        if (!IsUnsetPoint(record.m_Destination))
            unit.SetDestination(D3DXVECTOR3(record.m_Destination.x, record.m_Destination.y, 0.0f));
        unit.SetDirection(D3DXVECTOR3(record.m_Direction.x, record.m_Direction.y, 0.0f));
        unit.SetFacePoint(D3DXVECTOR3(record.m_FacePoint.x, record.m_FacePoint.y, 0.0f), true);
        unit.SetPath(record.m_Path);
        stamps.m_PositionStamp = sliceTime;
    }
    if (IsStampNewer(sliceTime, stamps.m_CommandStamp))
    {
        unit.SetActivated(record.m_Activated);
        unit.StartCommand(record.m_Command, true);
        stamps.m_CommandStamp = sliceTime;
    }
    if (IsStampNewer(sliceTime, stamps.m_OwnerStamp))
    {
        if (unit.GetPlayer() != &player)
            player.AddHero(&unit);
        stamps.m_OwnerStamp = sliceTime;
    }
    if (IsStampNewer(sliceTime, stamps.m_FlagStamp))
    {
        for (uint32_t flag : record.m_RaisedFlags)
        {
            if (flag < static_cast<uint32_t>(CSoldier::kFlagCount))
                unit.SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), true, -1.0f, true);
        }
        stamps.m_FlagStamp = sliceTime;
    }
    if (unit.GetInteraction() != nullptr && !record.m_HasInteraction)
        unit.SetInteraction(nullptr);
    if (unit.IsHero())
    {
        // Only a hero's record carries the hero block.
        if (record.m_IsHero)
            ApplyHeroBlock(static_cast<CHero&>(unit), entities, record);
    }
    else if (CSoldierAIBase* ai = unit.GetAIController(); ai != nullptr && ai->GetAIType() != record.m_AIType)
    {
        unit.SetAIController(CreateSoldierAI(&unit, record.m_AIType));
    }
    if (CComponent_Modifier* modifiers = ModifiersOf(unit))
    {
        for (int32_t kind : kSliceModifierKinds)
            modifiers->RemoveModifiersOfSourceKind(kind);
        for (const C2Modifier& modifier : record.m_Modifiers)
            modifiers->AddModifier(modifier.source, modifier);
    }
    ApplySliceEffects(&unit, record.m_Effects);
}

CPlayer* FindOrCreatePlayer(CEntityManager& entities, const SGameSlicePlayers& record)
{
    CPlayer* player = entities.GetPlayer(record.m_Id);
    if (player == nullptr)
    {
        // Id 0 names nobody; the counter would hand it out as a fresh id.
        if (record.m_Id == 0)
            return nullptr;
        CClientGameControl::CForcedIds ids(EID_PLAYER);
        ids.Force(record.m_Id);
        player = entities.CreatePlayer();
        if (player == nullptr || player->id != record.m_Id)
            return nullptr;
    }
    player->SetAIControlled(record.m_ComputerControlled);
    for (int32_t i = player->GetEnemyCount() - 1; i >= 0; --i)
    {
        const uint32_t enemy = player->GetEnemyId(i);
        if (record.m_Enemies.Find(enemy) < 0)
            player->RemoveEnemy(enemy);
    }
    for (uint32_t enemy : record.m_Enemies)
    {
        if (!player->IsEnemyId(enemy))
            player->AddEnemy(enemy);
    }
    return player;
}

void ApplyLoot(CGameObjectManager& objects, CCharacterProfile* profile, const SGameSlice& slice)
{
    A2Map<uint32_t, CLootObject*> listed;
    for (CLootObject* loot : objects.GetLoot())
    {
        if (loot->GetInteraction() != nullptr)
            listed.Set(loot->id, loot);
    }
    A2Map<uint32_t, int32_t> held;
    for (const SGameSliceLoots& record : slice.m_Loots)
    {
        held.Set(record.m_Id, 1);
        if (listed.Contains(record.m_Id))
            continue;
        bool present = false;
        for (CLootObject* loot : objects.GetLoot())
            present = present || loot->id == record.m_Id;
        // A live loot never holds an entry that still rolls (a list, a new
        // item): making one would draw from the stream every machine shares.
        const int32_t kind = record.m_Loot.kind;
        if (present || record.m_Id == 0 || record.m_Id > CLootObject::kMaxLootId || kind == LOOT_RANDOM_LIST ||
            kind == LOOT_ARTIFACT_NEW || !IsPlace(record.m_Position) || !IsPlace(record.m_Direction))
            continue;
        SLootItem entry = record.m_Loot;
        if (kind == LOOT_ARTIFACT)
        {
            CArtifact* item = profile != nullptr ? CArtifact::Create(record.m_Item.propertiesId) : nullptr;
            if (item == nullptr)
                continue;
            item->RestoreFromData(record.m_Item);
            entry.value = static_cast<int32_t>(profile->AddArtifact(item));
        }
        CClientGameControl::CForcedIds ids(EID_LOOT);
        ids.Force(record.m_Id);
        if (CLootObject* loot = objects.CreateLoot(entry, record.m_Position, record.m_Direction, nullptr, 0))
            loot->SetOwner(0); // a slice holds only loot that everybody may take
    }
    // Taken elsewhere: it stays in sight but can no longer be taken here.
    for (const auto& entry : listed)
    {
        if (!held.Contains(entry.first))
            entry.second->SetInteraction(nullptr);
    }
}

void ApplyObstacles(CGameObjectManager& objects, const SGameSlice& slice)
{
    for (const SGameSliceObstacle& record : slice.m_Obstacles)
    {
        CObstacleObject* obstacle = objects.FindObstacle(record.m_Id);
        if (obstacle == nullptr)
        {
            if (record.m_Id == 0 || !IsPlace(record.m_Position) || !IsPlace(record.m_Direction) ||
                !(std::isfinite(record.m_Scale.x) && std::isfinite(record.m_Scale.y) && std::isfinite(record.m_Scale.z)))
                continue;
            CClientGameControl::CForcedIds ids(EID_OBSTACLE);
            ids.Force(record.m_Id);
            obstacle = objects.CreateObstacle(record.m_Name, record.m_Model, record.m_Type, record.m_Position,
                                              D3DXVECTOR3(record.m_Direction.x, record.m_Direction.y, 0.0f),
                                              record.m_Scale);
            if (obstacle == nullptr)
                continue;
        }
        ApplySliceEffects(obstacle, record.m_Effects);
        for (int32_t slot = 0; slot < 4 && slot < record.m_EffectNames.GetCount(); ++slot)
        {
            if (obstacle->GetEffect(slot) != record.m_EffectNames[slot])
                obstacle->SetEffect(slot, record.m_EffectNames[slot]);
        }
    }
}

void ApplyChests(CGameObjectManager& objects, const SGameSlice& slice)
{
    for (const SGameSliceTreasureChests& record : slice.m_Chests)
    {
        if (record.m_State)
            continue;
        for (CTreasureChest* chest : objects.GetChests())
        {
            // Opened here already: it bursts or shows itself opened once.
            if (chest->id != record.m_Id || chest->GetInteraction() == nullptr)
                continue;
            if (chest->HasPhysicsData())
                chest->BreakApart(nullptr);
            else
                chest->ShowOpened();
            chest->SetInteraction(nullptr);
        }
    }
}

void ApplySquads(CEntityManager& entities, const SGameSlice& slice)
{
    A2Map<uint32_t, int32_t> held;
    for (const SGameSliceSquad& record : slice.m_Squads)
    {
        CAISquad* squad = entities.GetSquad(record.m_Id);
        if (squad == nullptr)
        {
            if (record.m_Id == 0)
                continue;
            CClientGameControl::CForcedIds ids(EID_AI_SQUAD);
            ids.Force(record.m_Id);
            squad = entities.CreateSquad();
            if (squad == nullptr || squad->id != record.m_Id)
                continue;
        }
        held.Set(record.m_Id, 1);
        squad->SetName(record.m_Name);
        const A2Array<uint32_t> members = squad->GetMembers();
        for (uint32_t member : members)
        {
            if (record.m_Members.Find(member) < 0)
                squad->RemoveSoldier(member);
        }
        for (uint32_t member : record.m_Members)
            squad->AddSoldier(member);
    }
    for (uint32_t id : IdsNotHeld(entities.m_Squads, held))
        entities.DeleteSquad(id);
}

void ApplyCritters(CEntityManager& entities, const SGameSlice& slice)
{
    A2Map<uint32_t, int32_t> held;
    for (const SGameSliceCritter& record : slice.m_Critters)
    {
        held.Set(record.m_Id, 1);
        CCritter* critter = entities.GetCritter(record.m_Id);
        if (critter == nullptr || !IsPlace(record.m_Position) || !IsPlace(record.m_Direction))
            continue;
        const D3DXVECTOR3 direction(record.m_Direction.x, record.m_Direction.y, 0.0f);
        critter->SetPosition(record.m_Position);
        critter->SetDirection(direction);
        critter->SetFacePoint(direction, true);
        critter->SetEventFlag(record.m_EventFlag);
        ApplySliceEffects(critter, record.m_Effects);
    }
    for (uint32_t id : IdsNotHeld(entities.m_Critters, held))
        entities.DeleteCritter(id);
    for (const SGameSliceNPC& record : slice.m_NPCs)
    {
        if (CUnitActor* npc = entities.GetUnitActor(record.m_Id))
            ApplySliceEffects(npc, record.m_Effects);
    }
}

void ApplyShrinesAndInteractables(CGameObjectManager& objects, const SGameSlice& slice)
{
    for (const SGameSliceShrine& record : slice.m_Shrines)
    {
        auto* shrine = dynamic_cast<CShrineObject*>(CActor::FindActor(SIDHolder(EID_SHRINE, record.m_Id)));
        if (shrine == nullptr)
            continue;
        shrine->SetUsable(record.m_Usable);
        shrine->SetLastUse(static_cast<uint32_t>(record.m_UseTime));
    }
    for (const SGameSliceInteractable& record : slice.m_Interactables)
    {
        CInteractableObject* object = nullptr;
        for (CInteractableObject* candidate : objects.GetInteractables())
            object = candidate->id == record.m_Id ? candidate : object;
        if (object == nullptr)
            continue;
        if (!record.m_HasInteraction && object->GetInteraction() != nullptr)
            object->SetInteraction(nullptr);
        if (auto* elevator = dynamic_cast<CInteraction_Elevator*>(object->GetInteraction()))
        {
            const uint32_t key = HashName(u"IsDown");
            elevator->SetFloor(record.m_Values.Contains(key) && record.m_Values.Get(key) == kSliceElevatorDown);
        }
        object->SetVisible(record.m_Visible);
        // The one played already runs on: playing it again would restart it.
        if (const CComponent_Effect* effects = EffectsOf(*object);
            effects != nullptr && effects->GetCurrentObjectEffect() != record.m_ObjectEffect)
        {
            if (record.m_ObjectEffect == -1)
                object->ClearObjectEffects();
            else
                object->PlayObjectEffect(record.m_ObjectEffect, 0, 0, 0, 0, 0);
        }
        ApplySliceEffects(object, record.m_Effects);
    }
}
} // namespace

void CClientGameControl::BuildGameSlice(SGameSlice& slice, bool build)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGameObjectManager* objects = SliceObjects();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (build)
    {
        if (CMainCore* core = CMainCore::FindInstance(); core != nullptr && core->GetMagicPool() != nullptr)
            core->GetMagicPool()->Update(0.0f);
        slice.m_TimeStamp = GetTime();
        if (entities != nullptr)
        {
            BuildPlayers(*entities, slice);
            BuildRegistries(*entities, m_LocalRealm, slice);
        }
        if (objects != nullptr)
            BuildObjects(*objects, profile, slice);
        return;
    }

    if (entities == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const CHero* localHero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    const uint32_t sliceTime = slice.m_TimeStamp;
    A2Array<uint32_t> before;
    for (const auto& entry : entities->GetSoldiers())
        before.Add(entry.first);
    A2Map<uint32_t, int32_t> named;
    for (const SGameSlicePlayers& playerRecord : slice.m_Players)
    {
        CPlayer* player = FindOrCreatePlayer(*entities, playerRecord);
        for (const SGameSliceSoldiers& record : playerRecord.m_Units)
        {
            named.Set(record.m_Id, 1);
            if (player == nullptr)
                continue;
            CSoldier* unit = entities->GetSoldier(record.m_Id);
            if (unit != nullptr && UnitTypeOf(*unit) != record.m_UnitType)
            {
                if (unit->IsHero())
                    continue;
                // The unit made again under this id starts with no stamps.
                entities->DeleteSoldier(unit);
                ForgetUnitSyncState(record.m_Id);
                unit = nullptr;
            }
            if (unit == nullptr)
            {
                RequestUnit(*this, record.m_IsHero, record.m_Id);
                continue;
            }
            ApplySoldierRecord(*this, *entities, *player, *unit, record, sliceTime, localHero);
        }
    }
    // Heroes stay: their users' own messages bring and take them.
    for (uint32_t id : before)
    {
        CSoldier* unit = entities->GetSoldier(id);
        if (unit == nullptr || named.Contains(id) || !unit->IsAlive() || unit->IsHero())
            continue;
        entities->DeleteSoldier(unit);
        ForgetUnitSyncState(id);
    }

    if (objects != nullptr)
        ApplyLoot(*objects, profile, slice);
    A2Map<uint32_t, int32_t> dummies;
    for (const SGameSliceMagicDummies& record : slice.m_MagicDummies)
    {
        dummies.Set(record.m_Id, 1);
        const D3DXVECTOR3 unset(kGameSliceUnset, kGameSliceUnset, kGameSliceUnset);
        if (CMagicDummy* dummy = GetMagicDummy(record.m_Id, IsPlace(record.m_Position) ? record.m_Position : unset, true))
            ApplySliceEffects(dummy, record.m_Effects);
    }
    for (uint32_t id : IdsNotHeld(m_MagicDummies, dummies))
    {
        delete m_MagicDummies.Get(id);
        m_MagicDummies.Erase(id);
    }
    if (objects != nullptr)
    {
        ApplyObstacles(*objects, slice);
        ApplyChests(*objects, slice);
    }
    ApplySquads(*entities, slice);
    ApplyCritters(*entities, slice);
    if (objects != nullptr)
        ApplyShrinesAndInteractables(*objects, slice);
    // Doors follow their own messages; a slice only reports them.
    StampWorldChange();
}

namespace
{
// GAME_SLICE: read whole into a fresh record before anything is applied, since
// applying deletes the units a slice does not name and a cut slice would
// otherwise empty the map. The realm's own machine holds the state it sent.
void ReceiveGameSlice(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    if (self.GetLocalRealm() != nullptr)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SGameSlice slice;
    if (!LoadGameSlice(archive, slice))
        return;
    self.BuildGameSlice(slice, false);
}
} // namespace

void RegisterSliceClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_GAME_SLICE, CGameMessageTable<CClientGameControl>::kArchivePayload,
              GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceiveGameSlice);
}
