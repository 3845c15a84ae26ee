// The client's rows of world objects, loot and lairs: the realm master (or
// the server, for what belongs to one character) decides what happens to the
// map's objects, and every other machine applies it here with the form of
// each operation that does not announce it again. Objects that are not units
// are found by their holder in the actor registry; a missing one makes the
// row do nothing. Rows that name a unit take a realm master's word only
// about the units of its realm (IsRealmUnit).
#include "gamecontrol/WorldMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/ObjectMessageRows.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/LairMessageRecords.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/CLairTrapGrid.h"
#include "items/SArtifactProperties.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Pickup.h"
#include "world/CGameObjectManager.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Elevator.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"

// Named rather than anonymous: unity builds compile this file together with
// the other row files, whose helpers share some of these names.
namespace client_object_rows
{
using ClientTable = CGameMessageTable<CClientGameControl>;

constexpr uint32_t kQuestItemPage = 3;
// EVENT sub-kinds this machine applies.
constexpr uint8_t kEventSkillUsed = 2;
constexpr uint8_t kEventDetachInteraction = 3;
constexpr uint8_t kEventOpenChest = 5;
constexpr uint8_t kEventResurrectWait = 11;
// The wait of a resurrection: a plain progress of 5000 ms.
constexpr int32_t kPlainWait = 7;
constexpr uint32_t kResurrectWaitMs = 5000;

// The registry hands back a general object, so the cast does two jobs: a holder that is not
// registered and an object of another class both come out as null. Callers therefore need one null
// test, and a message that names the wrong kind for its row ends there.
template <class T> T* FindObject(uint8_t kind, uint32_t id)
{
    return dynamic_cast<T*>(CClientGameControl::FindObjectByHolder(SIDHolder(static_cast<EID_HOLDER_TYPE>(kind), id)));
}

// Null both while no battle is running and when the battle has no object manager, so the obstacle
// and loot rows test this one result before they touch the world.
CGameObjectManager* Objects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

CHero* FindHero(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetHero(id) : nullptr;
}

// The menu interaction of an actor; null when its interaction is another kind.
CInteraction_Interaction* MenuOf(CActor& actor)
{
    // The kind is asked before the cast, so an actor whose own interaction is, say, a lift is
    // turned away here and does not count as a menu.
    if (actor.GetInteractionType() != INTERACTION_INTERACTION)
        return nullptr;
    return dynamic_cast<CInteraction_Interaction*>(actor.GetInteraction());
}

// The lift of an interactable object: the first usable entry of its menu
// when that is a lift.
CInteraction_Elevator* LiftOf(uint32_t objectId)
{
    // Each step passes null on to the next, so a missing object, an object without a menu and a
    // menu without a usable entry all end at the one test below. Only the first usable entry
    // counts: a lift that stands behind another usable entry is not found, and both elevator rows
    // then do nothing.
    auto* object = FindObject<CInteractableObject>(EID_INTERACTABLE, objectId);
    CInteraction_Interaction* menu = object != nullptr ? MenuOf(*object) : nullptr;
    CInteraction* first = menu != nullptr ? menu->GetFirstUsable() : nullptr;
    if (first == nullptr || first->GetKind() != INTERACTION_ELEVATOR)
        return nullptr;
    return dynamic_cast<CInteraction_Elevator*>(first);
}

// ---- interactions and objects --------------------------------------------------

void OnEntranceEnable(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t)
{
    // The template arguments are the size of the block, the byte offset of the field and its type.
    // The size has to agree with the one the row is registered with, here 6 and SetFixed<6>;
    // change a message's layout in both places.
    auto* entrance = FindObject<CActor>(EID_ENTRANCE, GetGameMessageField<6, 2, uint16_t>(block));
    if (entrance == nullptr)
        return;
    entrance->SetInteractionEnabled(GetGameMessageField<6, 4, uint8_t>(block) != 0);
    self.StampWorldChange();
}

// The realm test comes before the lift is looked up, so a sender that does not master the hero's
// realm changes nothing. The ride gets the hero's id, not the hero, so this row does not need the
// hero to be found here.
void OnElevatorHeroId(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t heroId = GetGameMessageField<6, 4, uint16_t>(block);
    if (!self.IsRealmUnit(sender, heroId))
        return;
    if (CInteraction_Elevator* lift = LiftOf(GetGameMessageField<6, 2, uint16_t>(block)))
        lift->StartRide(heroId);
}

void OnElevatorPlayAnim(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    if (CInteraction_Elevator* lift = LiftOf(GetGameMessageField<8, 4, uint32_t>(block)))
        lift->PlayLiftEffects(true);
}

// ACTOR_SET_VISIBLE (544): only an interactable object hides or shows.
void OnActorSetVisible(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    // The kind byte is compared before the id is used, because the same id can exist under several
    // holder kinds and would otherwise hide an unrelated interactable object.
    if (GetGameMessageField<8, 2, uint8_t>(block) != EID_INTERACTABLE)
        return;
    if (auto* object = FindObject<CInteractableObject>(EID_INTERACTABLE, GetGameMessageField<8, 4, uint16_t>(block)))
        object->SetVisible(GetGameMessageField<8, 6, uint8_t>(block) != 0);
}

void OnSetInteractionEnabled(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    // The holder's id is at offset 2 and its kind at offset 4; the menu entry's index follows at 8
    // and the new state at 12. An actor whose interaction is not a menu has no entries to switch,
    // so it is left as it is.
    auto* actor = FindObject<CActor>(GetGameMessageField<16, 4, uint8_t>(block), GetGameMessageField<16, 2, uint16_t>(block));
    CInteraction_Interaction* menu = actor != nullptr ? MenuOf(*actor) : nullptr;
    if (menu != nullptr)
        menu->SetItemEnabled(static_cast<int32_t>(GetGameMessageField<16, 8, uint32_t>(block)),
                             GetGameMessageField<16, 12, uint8_t>(block) != 0);
}

// HERO_USE_INTERACTION (639): a hero of the realm uses an object; index -1
// its own interaction, any other an entry of its menu.
void OnHeroUseInteraction(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t heroId = GetGameMessageField<12, 2, uint16_t>(block);
    if (!self.IsRealmUnit(sender, heroId))
        return;
    CHero* hero = FindHero(heroId);
    auto* actor = FindObject<CActor>(GetGameMessageField<12, 6, uint8_t>(block), GetGameMessageField<12, 4, uint16_t>(block));
    // Both ends of the use must exist on this machine, since the interaction below is called on
    // the actor with the hero as its user.
    if (hero == nullptr || actor == nullptr)
        return;
    const int32_t index = GetGameMessageField<12, 8, int32_t>(block);
    if (index == -1)
    {
        // The grant is a named local so that it lasts through the Interact call and ends when this
        // block is left. As an unnamed temporary it would be gone before the call. Uses of a menu
        // entry further down run without it.
        const CInteraction_Pickup::CRealmGrant grant;
        actor->Interact(hero);
        return;
    }
    if (CInteraction_Interaction* menu = MenuOf(*actor))
        menu->UseItem(hero, index);
}

// PENDING_FINISHED (603): a unit's only when the stamp is not older than
// the animation it ends.
void OnPendingFinished(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const uint16_t id = GetGameMessageField<12, 2, uint16_t>(block);
    const uint8_t kind = GetGameMessageField<12, 4, uint8_t>(block);
    // Only soldiers belong to a realm in this row, so the sender is compared for that kind alone;
    // objects of other kinds go on with just the table's rule about who may send.
    if (kind == EID_SOLDIER && !self.IsRealmUnit(sender, id))
        return;
    auto* actor = FindObject<CAnimActor>(kind, id);
    if (actor == nullptr)
        return;
    // A finish can arrive after the owner has already begun something newer. With an owner stamp
    // of 1000, a message stamped 900 refers to an earlier animation and is dropped, as it would
    // otherwise cut the current one short; one stamped 1100 is applied. Other kinds have no such
    // stamp test here.
    if (kind == EID_SOLDIER &&
        IsStampOlder(GetGameMessageField<12, 8, uint32_t>(block),
                     self.GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, id)).m_OwnerStamp))
        return;
    actor->FinishPending();
}

void OnShrineSetUsable(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    auto* shrine = FindObject<CShrineObject>(EID_SHRINE, GetGameMessageField<12, 2, uint16_t>(block));
    if (shrine == nullptr)
        return;
    shrine->SetUsable(GetGameMessageField<12, 4, uint8_t>(block) != 0);
    // The time is read as signed and kept as unsigned with the same 32 bits, so -1 arrives as
    // 4294967295.
    shrine->SetLastUse(static_cast<uint32_t>(GetGameMessageField<12, 8, int32_t>(block)));
}

void OnTempObjectEnable(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_TempObjectEnable message;
    // Read decides whether the block is usable as well as filling the message, so none of its
    // fields may be used before it has returned true.
    if (!SGCM_TempObjectEnable::Read(block, length, message))
        return;
    CMainCore* core = CMainCore::FindInstance();
    if (C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr)
        level->SetObstaclesActive(static_cast<int32_t>(message.m_Obstacles), message.m_On != 0);
}

void OnSetCheckpointActive(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->ActivateCheckpoint(static_cast<int32_t>(GetGameMessageField<8, 4, uint32_t>(block)), true);
}

void OnActivateWaypoint(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String key;
    archive.SerializeString(key);
    // The overrun is tested after the string has been read, since only reading it shows whether
    // the block was long enough. A cut-off key must not get into the profile's waypoints.
    if (archive.HasOverrun())
        return;
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddWaypoint(key);
}

// EVENT (665): the sub-kinds the realm master sends to every machine.
void OnEvent(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t)
{
    // What these two fields mean depends on the sub-kind. For a skill use, value is the skill and
    // id is not read; for a detach, id and value are the holder's id and kind; for a chest, id is
    // the chest; for the resurrection wait, id is a user. Any other sub-kind is ignored.
    const uint16_t id = GetGameMessageField<12, 2, uint16_t>(block);
    const uint32_t value = GetGameMessageField<12, 8, uint32_t>(block);
    switch (GetGameMessageField<12, 4, uint8_t>(block))
    {
    case kEventSkillUsed:
        // The realm tells the owner of the hero a skill it started: the
        // character counts its uses (the sheet names the most used one).
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->CountSkillUse(value);
        return;
    case kEventDetachInteraction:
    {
        // FindObject takes the kind as one byte. Without this test a value of 257 would be cut
        // down to 1 and the event would reach an object of a different kind.
        if (value > 0xFF)
            return;
        auto* actor = FindObject<CActor>(static_cast<uint8_t>(value), id);
        if (actor == nullptr)
            return;
        actor->DetachInteraction(false);
        // The time is noted under the same holder the actor was found by, and only once the detach
        // has been done, so an event for an unknown actor leaves no time behind.
        self.GetSoldierTimeStamps(SIDHolder(static_cast<EID_HOLDER_TYPE>(value), id)).m_ResurrectionTime =
            self.GetTime();
        return;
    }
    case kEventOpenChest:
        if (auto* chest = FindObject<CTreasureChest>(EID_TREASURE_CHEST, id))
        {
            chest->PlayOpen();
            self.StampWorldChange();
        }
        return;
    case kEventResurrectWait:
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        auto* window =
            battle != nullptr ? dynamic_cast<IProgressWindow*>(battle->FindWindow(WindowId::BattleProgress)) : nullptr;
        if (window == nullptr)
            return;
        // The id is a user's, and the window wants that user's hero. A user this machine does not
        // know gives hero 0, and the wait is shown all the same.
        const SUser* user = self.FindUser(id);
        window->Start(kPlainWait, kResurrectWaitMs, user != nullptr ? user->m_HeroId : 0, C2String());
        return;
    }
    default:
        return;
    }
}

// ---- obstacles -----------------------------------------------------------------

void OnObstacleCreate(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t id = 0;
    C2String name;
    C2String model;
    int32_t hitPoints = 0;
    D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 direction(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 scale(0.0f, 0.0f, 0.0f);
    // The archive carries no field names, so these reads must keep the order in which the sender
    // writes: id, name, model, hit points, position, direction, scale. Swapping two of them would
    // shift everything after them.
    archive.ReadInt32(id);
    archive.SerializeString(name);
    archive.SerializeString(model);
    archive.ReadInt32(hitPoints);
    archive.ReadVector3(position);
    archive.ReadVector3(direction);
    archive.ReadVector3(scale);
    // This has to stand before the HasOverrun test, the only place where a bad archive stops the
    // creation. An infinite or undefined coordinate would otherwise go straight into the new
    // obstacle.
    RefuseNonFiniteNumbers(archive, {position.x, position.y, position.z, direction.x, direction.y, direction.z, scale.x,
                                     scale.y, scale.z});
    CGameObjectManager* objects = Objects();
    // The sign is tested before the cast, because -1 would turn into the id 4294967295. An id
    // already in use ends the row too, so a message that arrives twice still makes one obstacle.
    if (archive.HasOverrun() || id <= 0 || objects == nullptr || objects->FindObstacle(static_cast<uint32_t>(id)) != nullptr)
        return;
    // The obstacle must carry the same id here as on the sender's machine, or later effect and
    // event rows would not find it. The forced id is tied to the life of this object, so it has to
    // be declared before CreateObstacle and still exist during it.
    CClientGameControl::CForcedIds forced(EID_OBSTACLE);
    forced.Force(static_cast<uint32_t>(id));
    objects->CreateObstacle(name, model, hitPoints, position, direction, scale);
}

void OnObstacleSetEffect(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t id = 0;
    int32_t index = 0;
    C2String name;
    archive.ReadInt32(id);
    archive.ReadInt32(index);
    archive.SerializeString(name);
    CGameObjectManager* objects = Objects();
    // The overrun comes first in the condition, so an id or a name from a block that ended too
    // early is not used for the lookup or the effect.
    CObstacleObject* obstacle = !archive.HasOverrun() && objects != nullptr
                                    ? objects->FindObstacle(static_cast<uint32_t>(id))
                                    : nullptr;
    if (obstacle != nullptr)
        obstacle->SetEffect(index, name);
}

// OBSTACLE_EVENT (650): hit points (in thousandths), destruction, the
// transition time (in ms) and the blocking state.
void OnObstacleEvent(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    CGameObjectManager* objects = Objects();
    CObstacleObject* obstacle = objects != nullptr ? objects->FindObstacle(GetGameMessageField<12, 2, uint16_t>(block))
                                                   : nullptr;
    if (obstacle == nullptr)
        return;
    // One signed number serves all four operations, and its unit changes with each: thousandths of
    // a hit point, a soldier's id, milliseconds or a flag.
    const int32_t value = GetGameMessageField<12, 8, int32_t>(block);
    switch (GetGameMessageField<12, 4, int32_t>(block))
    {
    case 0:
        // A value of 12500 sets 12.5 hit points.
        obstacle->SetHitPoints(static_cast<float>(value) * 0.001f);
        return;
    case 1:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        // Here the value is the id of the soldier that destroyed the obstacle. When that soldier
        // is not known on this machine, null is passed and the obstacle is destroyed regardless,
        // so that the maps stay alike.
        obstacle->Destroy(entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(value)) : nullptr);
        return;
    }
    case 2:
        // A value of 1500 ms becomes 1.5 seconds.
        obstacle->SetTransitionTime(static_cast<float>(value) * 0.001f);
        return;
    case 3:
        // Only exactly 1 makes it active; 0, 2 or -1 all switch it off.
        obstacle->SetActive(value == 1);
        return;
    default:
        return;
    }
}

// ---- loot ----------------------------------------------------------------------

bool LootExists(uint32_t id)
{
    // There is no cast to a loot class here: whatever is registered under this loot id counts as
    // taking it.
    return CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, id)) != nullptr;
}

// Both loot rows create through here, so that a loot has the id its sender gave it and later rows
// can find it. The caller must already know that the id is free, and sets the owner on the result
// afterwards; null means there was no object to set it on.
CLootObject* CreateLootWithId(uint32_t id, const SLootItem& entry, const D3DXVECTOR2& position,
                              const D3DXVECTOR2& direction)
{
    CGameObjectManager* objects = Objects();
    if (objects == nullptr)
        return nullptr;
    CClientGameControl::CForcedIds forced(EID_LOOT);
    forced.Force(id);
    return objects->CreateLoot(entry, position, direction, nullptr, -1);
}

void OnAddLootSimple(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    const uint16_t id = GetGameMessageField<48, 2, uint16_t>(block);
    // Id 0 is refused, and a repeated message changes nothing, not even the owner. The complex row
    // differs here: for a known id it takes over the new owner.
    if (id == 0 || LootExists(id))
        return;
    const SAddLootSimple record = ReadAddLootSimple(block);
    const SLootItem& entry = record.entry;
    const D3DXVECTOR2& position = record.position;
    const D3DXVECTOR2& direction = record.direction;
    if (CLootObject* loot = CreateLootWithId(id, entry, position, direction))
        loot->SetOwner(GetGameMessageField<48, 24, uint16_t>(block));
}

// An item made from its record; null when its definition is unknown.
CArtifact* CreateItem(const C2ArtifactData& record)
{
    // The definition's id picks what is made, and the rest of the record is then laid over the new
    // item. The item belongs to no container yet, so the caller has to hand it to the profile or
    // the inventory.
    CArtifact* item = CArtifact::Create(record.propertiesId);
    if (item != nullptr)
        item->RestoreFromData(record);
    return item;
}

void OnAddLootComplex(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t id = 0;
    D3DXVECTOR2 position(0.0f, 0.0f);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    int32_t owner = 0;
    C2ArtifactData record;
    archive.ReadInt32(id);
    archive.ReadVector2(position);
    archive.ReadVector2(direction);
    RefuseNonFiniteNumbers(archive, {position.x, position.y, direction.x, direction.y});
    archive.ReadInt32(owner);
    // The item's record follows the owner in the archive and is read only if everything before it
    // was complete; the test after it then covers both parts.
    if (!archive.HasOverrun())
        record.Serialize(archive);
    if (archive.HasOverrun() || id <= 0)
        return;
    // For a loot that already lies here, the message only changes its owner. Leaving at this point
    // also keeps a repeated message from adding a second copy of the artifact to the profile.
    if (auto* loot = FindObject<CLootObject>(EID_LOOT, static_cast<uint32_t>(id)))
    {
        loot->SetOwner(static_cast<uint32_t>(owner));
        self.StampWorldChange();
        return;
    }
    // The item is made only when there is a profile to take it, because the loot entry does not
    // hold the item itself.
    CCharacterProfile* profile = CMainCore::FindProfile();
    CArtifact* item = profile != nullptr ? CreateItem(record) : nullptr;
    if (item == nullptr)
        return;
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT;
    // For an artifact the entry's value is the id under which the profile keeps the item, not the
    // id of its definition. That is why the item is added before the loot is created.
    entry.value = static_cast<int32_t>(profile->AddArtifact(item));
    entry.rarity = 0;
    if (CLootObject* loot = CreateLootWithId(static_cast<uint32_t>(id), entry, position, direction))
        loot->SetOwner(static_cast<uint32_t>(owner));
    self.StampWorldChange();
}

// This row writes into the profile's stored description of a map and creates no loot object in the
// running world. The message carries a loot entry that is rolled here, and the result is what gets
// stored.
void OnAddLootToMap(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_AddLootToMap message;
    if (!SGCM_AddLootToMap::Read(block, length, message))
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2MapData* map = profile != nullptr ? profile->GetMapDescriptionByHash(message.m_MapHash, true) : nullptr;
    if (map == nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    SLootItem entry;
    entry.kind = message.m_Loot.m_Kind;
    entry.value = message.m_Loot.m_Value;
    entry.rarity = message.m_Loot.m_Rarity;
    entry.category = message.m_Loot.m_Fourth;
    entry.typeWord = message.m_Loot.m_Type;
    SLootItem result;
    // Without the lists, or when the roll yields nothing, no loot is added to the map, but the
    // world change is stamped as it is after a successful roll.
    if (lists == nullptr ||
        !lists->RollEntry(result, battle != nullptr ? battle->GetLocalHero() : nullptr, message.m_Value, entry))
    {
        self.StampWorldChange();
        return;
    }
    if (result.kind == LOOT_ARTIFACT)
    {
        const CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(result.value));
        if (item == nullptr)
            return;
        // The roll leaves an artifact in the profile, while the map's loot refers to the map's own
        // artifact table, so the item is copied there and the value rewritten. If the roll gives
        // artifact 57 and the map already uses keys 1 and 2, the copy is stored under 3 and the
        // loot's value becomes 3. Other kinds of loot keep the rolled value.
        const uint32_t key = FirstFreeItemKey(map->artifacts);
        C2ArtifactData stored;
        item->StoreToData(stored);
        // The record names its definition, which the stored form leaves out.
        stored.propertiesId = item->GetProperties() != nullptr ? item->GetProperties()->id : 0;
        map->artifacts.Set(key, stored);
        result.value = static_cast<int32_t>(key);
    }
    C2LootData loot;
    loot.kind = result.kind;
    loot.value = result.value;
    loot.position = D3DXVECTOR2(message.m_Position[0], message.m_Position[1]);
    loot.direction = D3DXVECTOR2(message.m_Direction[0], message.m_Direction[1]);
    map->lootobjects.Add(loot);
    self.StampWorldChange();
}

// LOOT_INTERACT_FINISHED (667): a loot that was not taken lies there again.
void OnLootInteractFinished(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t)
{
    auto* loot = FindObject<CLootObject>(EID_LOOT, GetGameMessageField<6, 2, uint16_t>(block));
    if (loot != nullptr && GetGameMessageField<6, 4, uint8_t>(block) == 0)
        loot->Reset();
    // The stamp is set in every case, also when the loot was taken or is not known here.
    self.StampWorldChange();
}

// ADD_QUEST_ITEM (568): a quest item into the hero inventory's quest page.
void OnAddQuestItem(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2ArtifactData record;
    record.Serialize(archive);
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The record is read before this test because its own reading can run past the end of the
    // block. No item is made until both the record and the profile are known to be there, so
    // nothing has to be undone on this path.
    if (archive.HasOverrun() || profile == nullptr)
        return;
    CArtifact* item = CreateItem(record);
    if (item == nullptr)
        return;
    // An item the inventory does not accept has no other place to go, so it is deleted again
    // through the entity manager.
    if (!profile->HeroInventory.AddItem(item, SInventoryIndex(kQuestItemPage, -1), false, false, true, true))
        if (CEntityManager* entities = CMainCore::FindEntityManager())
            entities->DeleteArtifact(item, false, true);
}

// ---- lair ----------------------------------------------------------------------

CLairTrapGrid* TrapGrid()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->LairTrapGrid : nullptr;
}

// The host's trap slots window shows what the lair holds.
void RefreshTrapSlots(CClientGameControl& self)
{
    // Only a machine that runs the server itself goes past this test; on other machines the trap
    // rows change the grid and leave the window alone.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (self.GetLocalServer() == nullptr || battle == nullptr)
        return;
    C2Window* window = battle->FindWindow(WindowId::BattleTrapSlots);
    auto* slots = dynamic_cast<IRefreshWindow*>(window);
    // The cast of a null window gives null, so a slots pointer that is not null also proves that
    // the window exists before IsVisible is called. A hidden window is not refreshed.
    if (slots != nullptr && window->IsVisible())
        slots->Refresh();
}

void OnBuildTrap(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BuildTrap trap;
    CLairTrapGrid* grid = TrapGrid();
    // A unit id of 0 is refused because the id is forced on the new trap below, and the destroy
    // row names the trap by that id later.
    if (!SGCM_BuildTrap::Read(block, length, trap) || trap.m_UnitId == 0 || grid == nullptr)
        return;
    {
        // The inner block ends the forced id as soon as the trap is built, so it no longer applies
        // while the window is refreshed.
        CClientGameControl::CForcedIds forced(EID_TRAP);
        forced.Force(trap.m_UnitId);
        grid->BuildTrap(trap.m_TypeId, CLairTrapGrid::Cell(trap.m_CellX, trap.m_CellY), trap.m_Direction, false);
    }
    RefreshTrapSlots(self);
}

void OnDestroyTrap(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_DestroyTrap trap;
    CLairTrapGrid* grid = TrapGrid();
    if (!SGCM_DestroyTrap::Read(block, length, trap) || grid == nullptr)
        return;
    grid->DestroyTrap(trap.m_UnitId, true, true);
    // The refresh follows the change to the grid, so that the window reads the slots as they are
    // after the trap is gone.
    RefreshTrapSlots(self);
}

// A fixed row of a size the dispatcher checks.
template <uint32_t SIZE> void SetFixed(ClientTable& table, int32_t id, uint8_t senders, ClientTable::Handler handler)
{
    // The table takes a signed size because the same parameter also carries kArchivePayload for
    // rows without a fixed length. Taking the size as a template argument lets a registration show
    // the same number as the field reads in its handler.
    table.Set(id, static_cast<int32_t>(SIZE), senders, handler);
}
} // namespace client_object_rows

// Gives the lowest key not in use, counting from 1, so 0 is never handed out. An empty map gives
// 1, and keys 1, 2 and 4 give 3: gaps left by removed items are filled again.
uint32_t FirstFreeItemKey(const A2Map<uint32_t, C2ArtifactData>& items)
{
    uint32_t key = 1;
    while (items.Contains(key))
        ++key;
    return key;
}

void RegisterObjectClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    namespace rows = client_object_rows;
    // With this mask a row may come from the server or from the realm master. Handlers that name a
    // unit narrow it further with IsRealmUnit, as the mask alone does not tell whose unit it is.
    constexpr uint8_t kShared = GAME_MESSAGE_FROM_SERVER_OR_MASTER;
    constexpr int32_t kArchive = rows::ClientTable::kArchivePayload;
    rows::SetFixed<6>(table, EGCM_ENTRANCE_ENABLE, kShared, &rows::OnEntranceEnable);
    rows::SetFixed<6>(table, EGCM_ELEVATOR_HERO_ID, kShared, &rows::OnElevatorHeroId);
    rows::SetFixed<8>(table, EGCM_ELEVATOR_PLAY_ANIM, kShared, &rows::OnElevatorPlayAnim);
    rows::SetFixed<8>(table, EGCM_ACTOR_SET_VISIBLE, kShared, &rows::OnActorSetVisible);
    rows::SetFixed<16>(table, EGCM_SET_INTERACTION_ENABLED, kShared, &rows::OnSetInteractionEnabled);
    rows::SetFixed<12>(table, EGCM_HERO_USE_INTERACTION, kShared, &rows::OnHeroUseInteraction);
    rows::SetFixed<12>(table, EGCM_PENDING_FINISHED, kShared, &rows::OnPendingFinished);
    rows::SetFixed<12>(table, EGCM_SHRINE_SET_USABLE, kShared, &rows::OnShrineSetUsable);
    rows::SetFixed<SGCM_TempObjectEnable::kSize>(table, EGCM_TEMP_OBJECT_ENABLE, kShared, &rows::OnTempObjectEnable);
    rows::SetFixed<12>(table, EGCM_EVENT, kShared, &rows::OnEvent);
    // An archive row has no fixed size to compare, so its handler must test HasOverrun itself
    // before using what it read.
    table.Set(EGCM_OBSTACLE_CREATE, kArchive, kShared, &rows::OnObstacleCreate);
    table.Set(EGCM_OBSTACLE_SET_EFFECT, kArchive, kShared, &rows::OnObstacleSetEffect);
    rows::SetFixed<12>(table, EGCM_OBSTACLE_EVENT, kShared, &rows::OnObstacleEvent);
    // The last four numbers are the byte offsets of the floats that must be finite before the
    // handler runs. They have to follow the layout of the block, so moving a float field means
    // changing them here as well.
    rows::SetFixed<48>(table, EGCM_ADD_LOOT_SIMPLE, kShared,
                       &FiniteGameMessageRow<CClientGameControl, 48, &rows::OnAddLootSimple, 28, 32, 36, 40>);
    table.Set(EGCM_ADD_LOOT_COMPLEX, kArchive, kShared, &rows::OnAddLootComplex);
    // Offsets 32 to 44 take the place of an archive's RefuseNonFiniteNumbers call, so the handler
    // can copy position and direction into the map's loot without testing them.
    rows::SetFixed<SGCM_AddLootToMap::kSize>(
        table, EGCM_ADD_LOOT_TO_MAP, kShared,
        &FiniteGameMessageRow<CClientGameControl, SGCM_AddLootToMap::kSize, &rows::OnAddLootToMap, 32, 36, 40, 44>);
    rows::SetFixed<6>(table, EGCM_LOOT_INTERACT_FINISHED, kShared, &rows::OnLootInteractFinished);
    rows::SetFixed<SGCM_BuildTrap::kSize>(table, EGCM_BUILD_TRAP, kShared, &rows::OnBuildTrap);
    rows::SetFixed<SGCM_DestroyTrap::kSize>(table, EGCM_DESTROY_TRAP, kShared, &rows::OnDestroyTrap);
    // The character's own progress is the server's alone.
    rows::SetFixed<8>(table, EGCM_SET_CHECKPOINT_ACTIVE, GAME_MESSAGE_FROM_SERVER, &rows::OnSetCheckpointActive);
    table.Set(EGCM_ACTIVATE_WAYPOINT, kArchive, GAME_MESSAGE_FROM_SERVER, &rows::OnActivateWaypoint);
    table.Set(EGCM_ADD_QUEST_ITEM, kArchive, GAME_MESSAGE_FROM_SERVER, &rows::OnAddQuestItem);
}
