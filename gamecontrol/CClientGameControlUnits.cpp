// The client's rows that create, remove and move units: the machine that
// simulates a unit (the realm master for the map's soldiers, each user's
// machine for its own hero) announces every change the others must see, and
// every other machine applies it here. Each row takes its block only from the
// server or this map's realm master, and a realm master only about the units
// of its realm (IsRealmUnit). Archive rows read every field and check the
// overrun flag before anything is applied.
#include "gamecontrol/ReplicationMessageHandlers.h"

#include "ai/CSoldierAIBase.h"
#include "ai/SoldierAIFactory.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SliceEffects.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cfloat>

// Named rather than anonymous: unity builds compile this file together with
// the other row files, whose helpers share some of these names.
namespace client_unit_rows
{
using ClientTable = CGameMessageTable<CClientGameControl>;

// Modifier sources that a created soldier's received list replaces: those
// of items (8) and of the unit's own spells (19).
constexpr int32_t kItemModifierSource = 8;
// ApplyCreatedSoldier strips both kinds from a new unit before it adds the received modifiers.
// Modifiers of other source kinds that the unit gained while being made are not touched by that
// step.
constexpr int32_t kSpellModifierSource = 19;

// Null stands both for a missing entity manager and for an id without a unit, so callers need one
// test for the two cases.
CSoldier* FindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

CHero* FindHero(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetHero(id) : nullptr;
}

// A moving unit of holder kind soldier or critter; any other kind has none.
CMovingUnitActor* FindMovingUnit(uint8_t kind, uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldierByHolder(SIDHolder(static_cast<EID_HOLDER_TYPE>(kind), id))
                               : nullptr;
}

// A realm master speaks only about its realm's units; a user's unit ids are
// soldier ids, so units of other kinds are the map's.
bool MaySpeakFor(CClientGameControl& self, uint32_t sender, uint8_t kind, uint32_t id)
{
    // The kind is tested first, so the id of a critter never reaches IsRealmUnit. Critter 7 passes
    // here for whichever sender the table let through, while soldier 7 passes only if
    // IsRealmUnit(sender, 7) agrees.
    return kind != EID_SOLDIER || self.IsRealmUnit(sender, id);
}

SIDHolder SoldierHolder(uint32_t id)
{
    return SIDHolder(EID_SOLDIER, id);
}

// An array of a block, read only while the archive has not overrun: once a
// read has failed, the later fields are misaligned and a count read from
// them means nothing.
template <class CONTAINER> void ReadList(C2Archive& archive, CONTAINER& list)
{
    if (!archive.HasOverrun())
        list.Serialize(archive);
}

// The numbers a unit row takes, each refused when it is not finite.
void ReadPoint(C2Archive& archive, D3DXVECTOR2& point)
{
    // The function returns nothing, so a refused number can reach the caller only through the
    // archive. That is why the rows test HasOverrun after their last read and before they use a
    // point.
    archive.ReadVector2(point);
    RefuseNonFiniteNumbers(archive, {point.x, point.y});
}

void ReadPath(C2Archive& archive, A2Array<D3DXVECTOR2>& path)
{
    // The list is read as a whole and its points are checked afterwards. An empty path is valid
    // and leaves nothing to check.
    ReadList(archive, path);
    for (const D3DXVECTOR2& point : path)
        RefuseNonFiniteNumbers(archive, {point.x, point.y});
}

// A command's point (x FLT_MAX: not set, a finite number), direction and delay.
void ReadCommand(C2Archive& archive, SBattleCommand& command)
{
    command.Serialize(archive);
    RefuseNonFiniteNumbers(archive,
                           {command.Point.x, command.Point.y, command.Direction.x, command.Direction.y, command.Delay});
}

void NoteLastEvent(CClientGameControl& self, uint32_t unitId)
{
    // Respawn, resurrection and a team change all write this one field, so it holds the time of
    // the latest of the three. The time is this machine's clock at receipt, not a stamp from the
    // message.
    self.GetSoldierTimeStamps(SoldierHolder(unitId)).m_ResurrectionTime = self.GetTime();
}

// The height is set to 0. Rows that must keep or look up a height, such as the stop and the
// teleport, build their own vector instead of using this helper.
D3DXVECTOR3 At(const D3DXVECTOR2& point)
{
    return D3DXVECTOR3(point.x, point.y, 0.0f);
}
D3DXVECTOR2 Flat(const D3DXVECTOR3& point)
{
    return D3DXVECTOR2(point.x, point.y);
}

// The unit faces along its own direction.
void FaceAlongDirection(CMovingUnitActor& unit)
{
    // The face point lies one direction vector away from the position: a unit at (10, 5) with
    // direction (0, 1) faces (10, 6). Position and direction therefore have to be set before this
    // call, since a later move would leave the face point at the old place.
    const D3DXVECTOR3& position = unit.GetPosition();
    const D3DXVECTOR3& direction = unit.GetDirection();
    unit.UpdateFacePoint(D3DXVECTOR3(position.x + direction.x, position.y + direction.y, position.z));
}

void HideRespawnWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (C2Window* window = battle != nullptr ? battle->FindWindow(WindowId::BattleRespawn) : nullptr)
        window->Hide();
}

bool IsLocalHero(uint32_t id)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr && static_cast<uint32_t>(battle->GetLocalHeroId()) == id;
}

// A fixed row: the record is read (its length and id are exact), then applied.
template <class RECORD, void (*APPLY)(CClientGameControl&, uint32_t, const RECORD&)>
void FixedRow(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    // APPLY is a template argument so that each record gets its own function with the plain
    // signature the table stores. A block that Read refuses is dropped without any effect.
    RECORD record;
    if (RECORD::Read(block, length, record))
        APPLY(self, sender, record);
}

template <class RECORD, void (*APPLY)(CClientGameControl&, uint32_t, const RECORD&)>
void SetFixedRow(ClientTable& table, uint8_t senders)
{
    // Id and size both come from RECORD, so a row cannot be registered under the id of one record
    // with the size of another.
    table.Set(RECORD::kId, RECORD::kSize, senders, &FixedRow<RECORD, APPLY>);
}

// ---- creation and removal ----------------------------------------------------

// CREATE_SOLDIER (526): the full state of one soldier.
struct SCreateSoldier
{
    // OnCreateSoldier reads the id by itself before ReadState, so a message about a known or
    // foreign unit is turned away before the rest is parsed.
    uint16_t id = 0;
    int32_t propertiesId = 0;
    uint16_t playerId = 0;
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 direction{0.0f, 0.0f};
    D3DXVECTOR2 destination{0.0f, 0.0f};
    D3DXVECTOR2 directMove{0.0f, 0.0f};
    A2Array<D3DXVECTOR2> path;
    bool moving = false;
    int32_t baseMaxHealth = 0;
    float health = 0.0f;
    int32_t animation = 0;
    int32_t animationFrame = 0;
    bool holdAtEnd = false;
    // Goes to the animation calls as 1 or 0, for an action and for a plain animation alike.
    bool pendingMark = false;
    bool action = false;
    int32_t animationVariant = 0;
    SBattleCommand command;
    // Holds the numbers of the flags that are on, not one value per flag. A flag that is missing
    // from the list is off.
    A2Array<uint8_t> flags;
    int32_t aiType = 0;
    int32_t aiOwnerId = 0;
    A2Array<C2Modifier> modifiers;
    A2Array<SGameSliceEffect> effects;

    // The fields after the id; false when the block ends early.
    bool ReadState(C2Archive& archive)
    {
        // The order of these reads is the layout of the block. The archive is read field after
        // field, so moving, adding or dropping one read shifts the meaning of each field behind
        // it, and the sending side has to change with it.
        archive.ReadInt32(propertiesId);
        archive.ReadInt16(playerId);
        ReadPoint(archive, position);
        ReadPoint(archive, direction);
        ReadPoint(archive, destination);
        ReadPoint(archive, directMove);
        ReadPath(archive, path);
        archive.ReadBool(moving);
        archive.ReadInt32(baseMaxHealth);
        archive.ReadFloat(health);
        RefuseNonFiniteNumbers(archive, {health});
        archive.ReadInt32(animation);
        archive.ReadInt32(animationFrame);
        archive.ReadBool(holdAtEnd);
        archive.ReadBool(pendingMark);
        archive.ReadBool(action);
        archive.ReadInt32(animationVariant);
        ReadCommand(archive, command);
        ReadList(archive, flags);
        archive.ReadInt32(aiType);
        archive.ReadInt32(aiOwnerId);
        ReadGameMessageModifiers(archive, modifiers);
        // The unit's effects as a game slice carries them.
        if (!archive.HasOverrun())
            gamedata::SerializeList(archive, effects, SGameSliceEffect::kMinArchiveBytes);
        // One test at the end covers all reads above, because nothing outside this struct has been
        // changed yet. A block that ends early costs only a half-filled state that the caller
        // throws away.
        return !archive.HasOverrun();
    }
};

void ApplyCreatedSoldier(CClientGameControl& self, CSoldier& unit, const SCreateSoldier& state)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* player = entities != nullptr ? entities->GetPlayer(state.playerId) : nullptr;
    if (player == nullptr)
        return;
    // Placing, initialising, loading the model and joining the player come before the command, the
    // animation, the flags and the modifiers, which all act on a unit that is already set up.
    unit.PlaceAt(At(state.position), At(state.direction));
    unit.Init();
    unit.ReloadModelAndSkills();
    player->AddHero(&unit);
    // The command starts first and the received path, destination and movement are written after
    // it. The announced values are thus the last ones set, whatever the start of the command did
    // to them.
    unit.StartCommand(state.command, false);
    unit.SetPath(state.path);
    unit.SetDestination(At(state.destination));
    unit.SetMoving(state.moving);
    unit.DirectMove(state.directMove);
    unit.SetBaseMaxHealth(state.baseMaxHealth);
    unit.SetHealth(state.health);

    const auto type = static_cast<E2AnimationType>(state.animation);
    // The action flag picks the call: an action animation also takes the hold-at-end setting, a
    // plain one does not. Both get the same type, mark and variant.
    if (state.action)
        unit.PlayActionAnimation(type, state.pendingMark ? 1 : 0, state.holdAtEnd, 0.0f, false, state.animationVariant);
    else
        unit.PlayAnimation(type, state.pendingMark ? 1 : 0, state.animationVariant, true);
    // The frame is set after the animation was started, so this copy joins it where the sender's
    // unit stood instead of at its beginning.
    unit.SetFrame(static_cast<float>(state.animationFrame));

    // The list is turned into one on/off entry per flag. With the received flags 2 and 5, entries
    // 2 and 5 become true and the others stay false. The bounds test keeps an unknown number from
    // writing past the array, and a number that comes twice changes nothing.
    bool on[CSoldier::kFlagCount] = {};
    for (uint8_t flag : state.flags)
        if (flag < CSoldier::kFlagCount)
            on[flag] = true;
    // Every flag is written, also those that are off, so a flag that creating the unit switched on
    // is cleared when the sender did not list it.
    for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
        unit.SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), on[flag], -1.0f, true);

    // A controller that already has the announced type stays, together with its state. Only a
    // missing one or one of another type is replaced.
    CSoldierAIBase* ai = unit.GetAIController();
    if (ai == nullptr || ai->GetAIType() != state.aiType)
        unit.SetAIController(CreateSoldierAI(&unit, state.aiType));

    // Removal comes before adding. Otherwise the item and spell modifiers the unit received while
    // being made would count a second time beside those in the list. Each received modifier is
    // added under the source it carries.
    if (auto* modifiers = static_cast<CComponent_Modifier*>(unit.GetComponent(COMPONENT_MODIFIER)))
    {
        modifiers->RemoveModifiersOfSourceKind(kItemModifierSource);
        modifiers->RemoveModifiersOfSourceKind(kSpellModifierSource);
        for (const C2Modifier& modifier : state.modifiers)
            modifiers->AddModifier(modifier.source, modifier);
    }
    ApplySliceEffects(&unit, state.effects);
    self.StampWorldChange();
}

void OnCreateSoldier(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SCreateSoldier state;
    // A unit that already exists under this id is left as it is, so a repeated message neither
    // makes a second unit nor resets the first.
    archive.ReadInt16(state.id);
    if (archive.HasOverrun() || FindSoldier(state.id) != nullptr || !self.IsRealmUnit(sender, state.id))
        return;
    // The whole state is read before a unit is made, so a block that ends early leaves no
    // unfinished soldier on the map.
    if (!state.ReadState(archive))
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    CSoldier* unit = nullptr;
    {
        // The forced id makes the new unit answer to the same id as on the sending machine, which
        // later messages use to name it. The braces end the guard right after the creation, so it
        // does not cover anything ApplyCreatedSoldier does.
        CClientGameControl::CForcedIds ids(EID_SOLDIER);
        ids.Force(state.id);
        unit = entities->CreateUnitFromProperties(static_cast<uint32_t>(state.propertiesId));
    }
    if (unit != nullptr)
        ApplyCreatedSoldier(self, *unit, state);
}

// SPAWN_SOLDIER (579): a soldier a script made on the realm master.
void OnSpawnSoldier(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t id = 0;
    int32_t type = 0;
    C2String name;
    D3DXVECTOR2 position(0.0f, 0.0f);
    D3DXVECTOR2 facing(0.0f, 0.0f);
    uint16_t playerId = 0;
    bool enemy = false;
    uint16_t squad = 0;
    int32_t baseMaxHealth = 0;
    // The reads follow the order of the block, and the test below comes after the last of them.
    // Neither a player nor a soldier is made from a block that ended early.
    archive.ReadInt16(id);
    archive.ReadInt32(type);
    archive.SerializeString(name);
    ReadPoint(archive, position);
    ReadPoint(archive, facing);
    archive.ReadInt16(playerId);
    archive.ReadBool(enemy);
    archive.ReadInt16(squad);
    archive.ReadInt32(baseMaxHealth);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (archive.HasOverrun() || entities == nullptr || !self.IsRealmUnit(sender, id) ||
        entities->GetSoldier(id) != nullptr)
        return;
    // A player this machine does not know yet is made under the sender's id and marked as AI
    // controlled. One that exists is used as it is.
    CPlayer* player = entities->GetPlayer(playerId);
    if (player == nullptr)
    {
        // This guard lives inside the block that makes the player. It is gone before the soldier's
        // guard is set up below.
        CClientGameControl::CForcedIds ids(EID_PLAYER);
        ids.Force(playerId);
        player = entities->CreatePlayer();
        if (player == nullptr)
            return;
        player->SetAIControlled(true);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // The enemy mark counts only for a player made just now. When the player already existed,
        // its relations stay as they are, even if the message says enemy. The relation is entered
        // against this machine's local player.
        if (enemy && battle != nullptr)
            player->AddEnemy(static_cast<uint32_t>(battle->GetLocalPlayerId()));
    }
    // The id is forced until the end of the function, because the unit is made inside
    // SpawnScriptSoldier and not by a direct call here.
    CClientGameControl::CForcedIds ids(EID_SOLDIER);
    ids.Force(id);
    if (CSoldier* unit =
            SpawnScriptSoldier(static_cast<uint32_t>(type), name, position, facing, player, false, squad, true))
        unit->SetBaseMaxHealth(baseMaxHealth);
}

// DELETE_SOLDIERS (606).
void OnDeleteSoldiers(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    A2Array<uint16_t> ids;
    ReadList(archive, ids);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (archive.HasOverrun() || entities == nullptr)
        return;
    // An id that is unknown or outside the sender's realm is skipped by itself, and the rest of
    // the list is still carried out. An id that comes twice finds no soldier the second time.
    for (uint16_t id : ids)
    {
        CSoldier* soldier = entities->GetSoldier(id);
        if (soldier == nullptr || !self.IsRealmUnit(sender, id))
            continue;
        // Heroes have a deletion of their own in the entity manager, so the real type decides
        // which call is made.
        if (auto* hero = dynamic_cast<CHero*>(soldier))
            entities->DeleteHero(hero);
        else
            entities->DeleteSoldier(soldier);
        // The id is taken from the list, since the soldier must not be touched after its deletion.
        // Stamps and positions kept under the id would otherwise be applied to a later unit that
        // gets the same id.
        self.ForgetUnitSyncState(id);
    }
    // Stamped once for the whole list, not once per unit.
    self.StampWorldChange();
}

// SUMMON_INK_MONSTER (549): a user's ink monster enters the map.
void OnSummonInkMonster(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t userId = 0;
    int32_t monsterId = 0;
    D3DXVECTOR2 position(0.0f, 0.0f);
    A2Array<C2Modifier> modifiers;
    // Maps a skill id to the level the monster's spell is to have.
    A2Map<uint32_t, int32_t> levels;
    archive.ReadInt32(userId);
    archive.ReadInt32(monsterId);
    ReadPoint(archive, position);
    ReadGameMessageModifiers(archive, modifiers);
    ReadList(archive, levels);
    CEntityManager* entities = CMainCore::FindEntityManager();
    // A monster is always some user's: one without a record could never be
    // removed with its user or by its REMOVE_INK_MONSTER.
    SUser* user = userId > 0 ? self.FindUser(static_cast<uint32_t>(userId)) : nullptr;
    // Both signed ids have to be above 0 before they are cast. A value of -1 would turn into
    // 4294967295 and be looked up as if it were a real id.
    if (archive.HasOverrun() || entities == nullptr || monsterId <= 0 || user == nullptr ||
        !self.IsRealmUnit(sender, static_cast<uint32_t>(monsterId)))
        return;
    // The id is the realm's for a new unit; another unit that holds it here
    // would be shadowed by a second one under its id.
    if (FindSoldier(static_cast<uint32_t>(monsterId)) != nullptr && monsterId != user->m_InkMonsterId)
        return;
    // One monster per user: the realm's new one replaces one still standing.
    DeleteInkMonster(self, *user);
    CSoldier* unit = nullptr;
    {
        CClientGameControl::CForcedIds ids(EID_SOLDIER);
        ids.Force(static_cast<uint32_t>(monsterId));
        unit = entities->CreateUnitByName(C2String(u"ink_monster"));
    }
    if (unit == nullptr)
        return;
    // The id is recorded only once the unit exists. OnRemoveInkMonster works from this field, as
    // its message names just the user.
    user->m_InkMonsterId = monsterId;
    const CUnitProperties* type = unit->GetUnitProperties();
    if (type != nullptr)
        unit->SetName(type->name);

    // The larger side of the unit's size serves as the radius: a size of 2 by 3 gives 3. Without
    // unit properties the radius is 0.
    const float radius = type != nullptr ? std::max(type->size.x, type->size.y) : 0.0f;
    // The result starts out as the requested place, so the monster still has a valid position if
    // the search writes nothing into it.
    D3DXVECTOR3 free(position.x, position.y, 0.0f);
    FindFreePosition(position, D3DXVECTOR2(0.0f, 1.0f), radius, free);
    unit->PlaceAt(D3DXVECTOR3(free.x, free.y, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    // The monster joins the local player of this machine, whichever user summoned it. The user is
    // tied to it through m_InkMonsterId alone.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr)
        local->AddHero(unit);
    unit->Init();

    // These modifiers are added with the monster itself as their source, unlike those of a created
    // soldier, which keep the source they came with.
    if (auto* component = static_cast<CComponent_Modifier*>(unit->GetComponent(COMPONENT_MODIFIER)))
        for (const C2Modifier& modifier : modifiers)
            component->AddModifier(SoldierHolder(unit->id), modifier);
    if (auto* caster = static_cast<CComponent_Caster*>(unit->GetComponent(COMPONENT_CASTER)))
        for (C2Spell* spell : caster->GetSpells())
        {
            if (spell == nullptr || spell->skill == nullptr)
                continue;
            // The caster's skill levels: a spell it lacks stays disabled.
            const uint32_t skillId = static_cast<uint32_t>(spell->skill->id);
            // A spell counts as usable only if its skill id is in the received map. The others are
            // blocked and skipped, so Get below is asked only for keys that exist.
            spell->blocked = !levels.Contains(skillId);
            if (spell->blocked)
                continue;
            spell->learned = true;
            // AddLevel takes a difference, so the current level is subtracted first: a received
            // level of 4 on a spell at level 1 adds 3. A received level below the current one
            // gives a negative step.
            spell->AddLevel(levels.Get(skillId) - spell->GetLevel());
        }
    // Refilling follows the modifiers and spell levels, so it works with the values they lead to
    // and not with those of the bare unit.
    unit->Refill();
    unit->ReloadModelAndSkills();
    unit->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true);
    // The flag ends up cleared. Setting it first makes the clearing a real change of state, even
    // for a unit that was not invisible before.
    unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, true);
    unit->ResetAI();
    self.StampWorldChange();
}

void OnRemoveInkMonster(CClientGameControl& self, uint32_t sender, const SGCM_RemoveInkMonster& message)
{
    // The message names a user and no unit, so the sender's right is judged by the monster id
    // recorded for that user.
    SUser* user = self.FindUser(message.m_UserId);
    if (user == nullptr || !self.IsRealmUnit(sender, static_cast<uint32_t>(user->m_InkMonsterId)))
        return;
    DeleteInkMonster(self, *user);
}

// REQUEST_INK_MONSTER (655): the summon cast, run by the realm master, asks
// the caster's user for its stored monster; this machine's profile summons
// it when it has one to send.
void OnRequestInkMonster(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    // The row is registered with a size of 12 bytes. The two floats start at offsets 4 and 8, so
    // the second one ends exactly with the block.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->OnInkMonsterRequest(GetGameMessageField<12, 4, float>(block), GetGameMessageField<12, 8, float>(block));
}

// RESPAWN (607): a user's hero and companion come back.
void OnRespawn(CClientGameControl& self, uint32_t sender, const SGCM_Respawn& message)
{
    SUser* user = self.FindUser(message.m_UserId);
    if (user == nullptr || !self.IsRealmUnit(sender, static_cast<uint32_t>(user->m_HeroId)))
        return;
    // The companion is reached through the hero, so without a hero both entries stay null and the
    // loop has nothing to do.
    CSoldier* units[2] = {FindHero(static_cast<uint32_t>(user->m_HeroId)), nullptr};
    if (auto* hero = dynamic_cast<CHero*>(units[0]))
        units[1] = dynamic_cast<CCompanion*>(hero->GetCompanion());
    // Only FLT_MAX in both coordinates means that no place was given, and the units then come back
    // where they are. A direction of (0, 0) likewise means that the present one is kept.
    const bool placed = !(message.m_Position.x == FLT_MAX && message.m_Position.y == FLT_MAX);
    const bool turned = message.m_Direction.x != 0.0f || message.m_Direction.y != 0.0f;
    for (CSoldier* unit : units)
    {
        if (unit == nullptr)
            continue;
        auto* companion = dynamic_cast<CCompanion*>(unit);
        if (placed)
        {
            // The destination moves along with the position. A unit that still had its old
            // destination would walk off from the respawn point towards it.
            unit->SetPosition(At(message.m_Position));
            unit->SetDestination(At(message.m_Position));
        }
        if (turned)
        {
            unit->SetDirection(At(message.m_Direction));
            FaceAlongDirection(*unit);
        }
        // A companion is not resurrected but put back into form 0.
        if (companion == nullptr)
            unit->Resurrect();
        else
            companion->SetForm(0);
        // Positions and stamps from before the respawn would otherwise still be used on the unit
        // that has just been placed anew.
        self.ForgetUnitSyncState(unit->id);
        if (message.m_Protected != 0)
        {
            // Both flags are only ever switched on here. A respawn without protection leaves them
            // as they are.
            unit->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
            unit->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, true);
        }
        if (companion != nullptr)
            if (CSoldierAIBase* ai = companion->GetAIController())
                ai->SendStopCommand();
        NoteLastEvent(self, unit->id);
    }
    // This depends on the user alone, so the window closes even if the hero was not found on this
    // machine.
    if (message.m_UserId == self.GetOwnUserId())
        HideRespawnWindow();
}

// RESURRECT (521).
void OnResurrect(CClientGameControl& self, uint32_t sender, const SGCM_Resurrect& message)
{
    if (!self.IsRealmUnit(sender, message.m_HeroId))
        return;
    if (CHero* hero = FindHero(message.m_HeroId))
    {
        hero->Resurrect();
        NoteLastEvent(self, hero->id);
    }
    // Stands outside the search above, so the window of the local hero closes even when no unit
    // was found under the id.
    if (IsLocalHero(message.m_HeroId))
        HideRespawnWindow();
}

// ---- players and teams -------------------------------------------------------

// SET_PLAYER_ENEMY (522): players are no user's units; only the relation changes.
void OnSetPlayerEnemy(CClientGameControl& self, uint32_t, const SGCM_SetPlayerEnemy& message)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* player = entities != nullptr ? entities->GetPlayer(message.m_PlayerId) : nullptr;
    if (player == nullptr)
        return;
    // Applied here only: the announcing operation would send it on.
    if (message.m_Enemy != 0)
        player->AddEnemy(message.m_OtherId);
    else
        player->RemoveEnemy(message.m_OtherId);
    self.StampWorldChange();
}

// PVP_SET_TEAM (536): the host's game mode sends it.
void OnPvpSetTeam(CClientGameControl& self, uint32_t, const SGCM_PvpSetTeam& message)
{
    // There is no realm test here, because the table takes this row from the server only. If the
    // row were opened to a realm master, the test would have to be added.
    if (auto* hero = dynamic_cast<CHero*>(FindSoldier(message.m_HeroId)))
    {
        hero->SetTeam(message.m_Team);
        NoteLastEvent(self, hero->id);
    }
}

// ---- commands and movement ---------------------------------------------------

// SOLDIER_COMMAND (581): a unit's command, with where its simulating machine
// saw it stand.
void OnSoldierCommand(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t stamp = 0;
    D3DXVECTOR2 point(0.0f, 0.0f);
    SBattleCommand command;
    archive.ReadInt32(stamp);
    ReadPoint(archive, point);
    ReadCommand(archive, command);
    if (archive.HasOverrun())
        return;
    // The id is cut to the 16 bits that soldier ids have in the other messages: -1 becomes 65535
    // and not 4294967295. The same cut value is used for the realm test, the stamps and the
    // lookup.
    const auto unitId = static_cast<uint32_t>(static_cast<uint16_t>(command.UnitId));
    if (!self.IsRealmUnit(sender, unitId))
        return;
    const SIDHolder unit = SoldierHolder(unitId);
    // A command with the same stamp as the last one still passes, unlike the movement stamp below,
    // which has to be newer. Several commands given at one moment are thus all carried out.
    if (!self.AcceptNotOlderStamp(unit, CClientGameControl::STAMP_COMMAND, static_cast<uint32_t>(stamp)))
        return;
    CSoldier* soldier = FindSoldier(unitId);
    if (soldier == nullptr)
    {
        // The unit is unknown here, so its state is requested from the other side. The command
        // itself is not kept for later.
        SGCM_RequestSoldier request;
        request.m_SoldierId = unitId;
        const auto record = request.ToRecord();
        self.SendGameMessage(0, record.Data(), record.Size(), true, 0);
        return;
    }
    soldier->SetActivated(true);
    soldier->SetDestination(At(point));
    if (command.Delay > 0.0f)
    {
        // Unsigned: the clock may have wrapped between send and receipt.
        const uint32_t age = self.GetTime() - static_cast<uint32_t>(stamp);
        // The time spent on the way is taken off the delay. With a delay of 500, a stamp of 1000
        // and a clock of 1200, 300 are left; at a clock of 1600 the result is -100 and becomes 0.
        // A stamp ahead of this clock, say 1300 at 1200, wraps to a huge age and counts as 0, so
        // the full delay stays.
        const float left = command.Delay - (age < 0x80000000u ? static_cast<float>(age) : 0.0f);
        command.Delay = std::max(left, 0.0f);
    }
    command.Mark = 0;
    soldier->StartCommand(command, true);
    // Commands and movement have separate stamps. If a newer path or stop arrived first, the
    // command has still been started above, but its older position must not overwrite what the
    // newer message recorded.
    if (!self.AcceptNewerStamp(unit, CClientGameControl::STAMP_MOVEMENT, static_cast<uint32_t>(stamp)))
        return;
    SSoldierCommand& record = self.GetSoldierCommand(unitId);
    if (record.m_Teleported)
    {
        // The first command after a teleport starts where the unit now is.
        record.m_Teleported = false;
        self.ForgetPositionInterpolator(unitId);
        record.m_ReportedPosition = D3DXVECTOR2(FLT_MAX, FLT_MAX);
        record.m_Destination = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    }
    else
    {
        // The record pairs the place the sender saw with the place where this copy stands at the
        // moment of the command.
        record.m_ReportedPosition = point;
        record.m_Destination = Flat(soldier->GetPosition());
    }
}

// SOLDIER_REFRESH_PATH (589): a unit's new path as quad net points.
void OnSoldierRefreshPath(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SIDHolder holder;
    int32_t stamp = 0;
    SQuadNetPointIndex start;
    SQuadNetPointIndex target;
    A2Array<SQuadNetPointIndex> indices;
    archive.SerializeID(holder);
    archive.ReadInt32(stamp);
    start.Serialize(archive);
    target.Serialize(archive);
    ReadList(archive, indices);
    C2QuadNet* net = CMainCore::FindQuadNet();
    const uint32_t id = holder.id;
    const bool soldier = holder.kind == EID_SOLDIER;
    if (archive.HasOverrun() || net == nullptr || (soldier && !self.IsRealmUnit(sender, id)))
        return;
    // The local hero is simulated on this machine, so its path is not replaced by one that comes
    // back from outside.
    if (soldier && IsLocalHero(id))
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CMovingUnitActor* unit = entities != nullptr ? entities->GetSoldierByHolder(holder) : nullptr;
    if (unit == nullptr)
        return;
    // Read before the movement stamp is accepted, because the comparison further down needs the
    // value from before this message.
    const uint32_t orientationStamp = self.GetSoldierTimeStamps(holder).m_MessageStamp;
    if (!self.AcceptNewerStamp(holder, CClientGameControl::STAMP_MOVEMENT, static_cast<uint32_t>(stamp)))
        return;
    D3DXVECTOR3 startPoint;
    D3DXVECTOR3 targetPoint;
    if (!net->GetPointPosition(start, startPoint) || !net->GetPointPosition(target, targetPoint))
        return;
    // The path is gathered in full before the unit is touched. One index the quad net cannot
    // resolve drops the whole path, and the unit keeps the one it had.
    A2Array<D3DXVECTOR2> path;
    for (const SQuadNetPointIndex& index : indices)
    {
        D3DXVECTOR3 point;
        if (!net->GetPointPosition(index, point))
            return;
        path.Add(Flat(point));
    }
    unit->SetPath(path);
    unit->SetDestination(targetPoint);
    // A direct move still in force is ended, so that the new path alone leads the unit.
    unit->DirectMove(D3DXVECTOR2(0.0f, 0.0f));
    if (soldier)
    {
        // For soldiers the start point is only recorded and the unit is not moved here. The facing
        // is dropped only if the path is newer than m_MessageStamp: with that stamp at 900, a path
        // of 950 clears it and one of 850 leaves it.
        SSoldierCommand& record = self.GetSoldierCommand(id);
        if (IsStampNewer(static_cast<uint32_t>(stamp), orientationStamp))
            record.m_Facing = D3DXVECTOR2(0.0f, 0.0f);
        record.m_ReportedPosition = Flat(startPoint);
        record.m_Destination = Flat(targetPoint);
        return;
    }
    // Units of other kinds are corrected on the spot, but only from a distance of 100, which is
    // 10000 squared. An offset of (60, 80) gives 3600 + 6400 = 10000 and moves the unit; (60, 79)
    // gives 9841 and does not. The height stays that of this copy.
    const D3DXVECTOR3& position = unit->GetPosition();
    const float dx = position.x - startPoint.x;
    const float dy = position.y - startPoint.y;
    if (dx * dx + dy * dy >= 10000.0f)
        unit->SetPosition(D3DXVECTOR3(startPoint.x, startPoint.y, position.z));
}

void OnSoldierGoto(CClientGameControl& self, uint32_t sender, const SGCM_SoldierGoto& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    if (CSoldier* soldier = FindSoldier(message.m_SoldierId))
        soldier->SetMoveAndFace(message.m_Target, message.m_FacePoint);
}

void OnSoldierDirectMove(CClientGameControl& self, uint32_t sender, const SGCM_SoldierDirectMove& message)
{
    if (!MaySpeakFor(self, sender, message.m_Kind, message.m_UnitId))
        return;
    CMovingUnitActor* unit = FindMovingUnit(message.m_Kind, message.m_UnitId);
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(message.m_Kind), message.m_UnitId);
    // The unit is tested first, so a message about one that is not here does not use up the stamp.
    if (unit != nullptr && self.AcceptNewerStamp(holder, CClientGameControl::STAMP_MOVEMENT, message.m_Stamp))
        unit->DirectMove(message.m_Direction);
}

void OnSoldierStop(CClientGameControl& self, uint32_t sender, const SGCM_SoldierStop& message)
{
    if (!MaySpeakFor(self, sender, message.m_Kind, message.m_UnitId))
        return;
    CMovingUnitActor* unit = FindMovingUnit(message.m_Kind, message.m_UnitId);
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(message.m_Kind), message.m_UnitId);
    if (unit == nullptr || !self.AcceptNewerStamp(holder, CClientGameControl::STAMP_MOVEMENT, message.m_Stamp))
        return;
    // The message carries a flat position, so the height is taken from this copy.
    const D3DXVECTOR3 at(message.m_Position.x, message.m_Position.y, unit->GetPosition().z);
    // Units of other kinds have no command record, so stopping and placing them is all there is to
    // do.
    if (message.m_Kind != EID_SOLDIER)
    {
        unit->Stop();
        unit->SetPosition(at);
        return;
    }
    // A stopped unit is reported no more: the correction's tolerance, meant
    // for places predicted along a walk, would leave it where this copy's
    // replay stopped it. It stands where its own machine stopped it, placed
    // before the stop so that the stop keeps it there. A replayed walk ends
    // with it, or it would walk the unit on to its point; any other command
    // goes on, as its end may act here (an interaction, a blow), and starts
    // from that place.
    if (!IsLocalHero(message.m_UnitId))
    {
        self.ForgetPositionInterpolator(message.m_UnitId);
        unit->SetPosition(at);
        unit->TrackDistanceWalked();
        auto* soldier = dynamic_cast<CSoldier*>(unit);
        if (soldier != nullptr && soldier->GetCommand().Kind == SBattleCommand::KIND_MOVE)
            soldier->StartCommand(SBattleCommand(), true);
    }
    unit->Stop();
    // Reported position and destination are the same point, so the record describes a unit at rest
    // with no way left between them. This is written for the local hero as well, although its unit
    // was not moved above.
    SSoldierCommand& record = self.GetSoldierCommand(message.m_UnitId);
    record.m_ReportedPosition = message.m_Position;
    record.m_Destination = message.m_Position;
    record.m_Facing = D3DXVECTOR2(0.0f, 0.0f);
}

void OnSoldierTeleport(CClientGameControl& self, uint32_t sender, const SGCM_SoldierTeleport& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CSoldier* soldier = FindSoldier(message.m_SoldierId);
    if (soldier == nullptr)
        return;
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // The height is looked up at the target, as the unit's old height belongs to the place it
    // leaves. Without a quad net it is 0.
    const float height = net != nullptr
                             ? net->GetHeightAt(SQuadNetPointIndex::kAnySubNet, message.m_Target.x, message.m_Target.y)
                             : 0.0f;
    const D3DXVECTOR3 point(message.m_Target.x, message.m_Target.y, height);
    soldier->SetPosition(point);
    soldier->TrackDistanceWalked();
    // The destination is the target itself and the path is emptied, so the unit does not set out
    // again for a point from before the teleport.
    soldier->SetDestination(point);
    soldier->SetPath(A2Array<D3DXVECTOR2>());
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->NotifyOccupancyChanged(soldier);
    SSoldierCommand& record = self.GetSoldierCommand(soldier->id);
    // Read and cleared by the next accepted SOLDIER_COMMAND, which then forgets the interpolated
    // position instead of recording a new one. FLT_MAX in x marks both points as not set.
    record.m_Teleported = true;
    record.m_ReportedPosition = D3DXVECTOR2(FLT_MAX, 0.0f);
    record.m_Destination = D3DXVECTOR2(FLT_MAX, 0.0f);
    record.m_Facing = D3DXVECTOR2(0.0f, 0.0f);
    SSoldierTimeStamps& stamps = self.GetSoldierTimeStamps(SoldierHolder(soldier->id));
    // The stamps are set to this machine's present time, as the message has none of its own.
    // OnSoldierRefreshPath compares against m_MessageStamp, so a path stamped before this moment
    // no longer changes the recorded facing.
    stamps.m_MessageStamp = self.GetTime();
    stamps.m_PositionStamp = stamps.m_MessageStamp;
}

void OnSoldierForceTurn(CClientGameControl& self, uint32_t sender, const SGCM_SoldierForceTurn& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CSoldier* soldier = FindSoldier(message.m_SoldierId);
    if (soldier == nullptr)
        return;
    soldier->SetFacePoint(At(message.m_FacePoint), true);
    // The forced turn replaces a facing that an earlier SOLDIER_ORIENT left in the record.
    self.GetSoldierCommand(soldier->id).m_Facing = D3DXVECTOR2(0.0f, 0.0f);
}

void OnSoldierForceTurnSoldier(CClientGameControl& self, uint32_t sender, const SGCM_SoldierForceTurnSoldier& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    if (CSoldier* soldier = FindSoldier(message.m_SoldierId))
        soldier->SetFaceSoldier(static_cast<int32_t>(message.m_FaceSoldierId), true);
}

void OnSoldierOrient(CClientGameControl& self, uint32_t sender, const SGCM_SoldierOrient& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    if (!self.AcceptNewerStamp(SoldierHolder(message.m_SoldierId), CClientGameControl::STAMP_ORIENTATION,
                               message.m_Stamp))
        return;
    // The facing is only noted in the unit's record, and the unit is neither looked up nor turned
    // here. A facing of (0, 0) uses up the stamp but leaves the noted one in place.
    if (message.m_Facing.x != 0.0f || message.m_Facing.y != 0.0f)
        self.GetSoldierCommand(message.m_SoldierId).m_Facing = message.m_Facing;
}

void OnSoldierCatchUpSpeed(CClientGameControl& self, uint32_t sender, const SGCM_SoldierCatchUpSpeed& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    if (CSoldier* soldier = FindSoldier(message.m_SoldierId))
        soldier->SetCatchUpSpeed(message.m_Factor);
}

void OnSoldierActivate(CClientGameControl& self, uint32_t sender, const SGCM_SoldierActivate& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CSoldier* soldier = FindSoldier(message.m_SoldierId);
    if (soldier == nullptr)
        return;
    soldier->SetActivated(true);
    soldier->SetPosition(At(message.m_Position));
    // The destination is read back from the unit, so it equals the position just set and the unit
    // stands still after waking up.
    soldier->SetDestination(soldier->GetPosition());
    soldier->SetDirection(At(message.m_Direction));
    FaceAlongDirection(*soldier);
    self.ForgetUnitSyncState(soldier->id);
}

void OnSoldierPull(CClientGameControl& self, uint32_t sender, const SGCM_SoldierPull& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CSoldier* soldier = FindSoldier(message.m_SoldierId);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (soldier == nullptr)
        return;
    // The unit is first put where the sender saw it, so that the pull starts from the same point
    // on both machines. This happens even if there is no throwing manager to carry out the pull.
    soldier->SetPosition(At(message.m_Position));
    if (CThrowingManager* throwing = battle != nullptr ? battle->GetThrowing() : nullptr)
        throwing->PullSoldier(soldier, message.m_Target, message.m_Speed, 0);
}

void OnSoldierStopPull(CClientGameControl& self, uint32_t sender, const SGCM_SoldierStopPull& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The release goes by id, so it works without looking up the soldier first.
    if (CThrowingManager* throwing = battle != nullptr ? battle->GetThrowing() : nullptr)
        throwing->ReleasePulled(message.m_SoldierId);
}

void OnSoldierThrow(CClientGameControl& self, uint32_t sender, const SGCM_SoldierThrow& message)
{
    if (!self.IsRealmUnit(sender, message.m_SoldierId))
        return;
    CSoldier* soldier = FindSoldier(message.m_SoldierId);
    if (soldier == nullptr)
        return;
    SSoldierCommand& record = self.GetSoldierCommand(soldier->id);
    // The recorded points are marked as not set before the throw, since places from the walk
    // before it no longer describe where the unit is going.
    record.m_ReportedPosition = D3DXVECTOR2(FLT_MAX, 0.0f);
    record.m_Destination = D3DXVECTOR2(FLT_MAX, 0.0f);
    record.m_Facing = D3DXVECTOR2(0.0f, 0.0f);
    soldier->SetPosition(At(message.m_Position));
    soldier->SetDirection(At(message.m_Direction));
    FaceAlongDirection(*soldier);
    // The hit mark chooses between two kinds of throw with the same vector and force. Position,
    // direction and face point are set before either, so the flight begins from the sender's
    // state.
    if (message.m_Hit != 0)
        soldier->Throw(message.m_ThrowVector, message.m_Force);
    else
        soldier->ThrowByPhysics(message.m_ThrowVector, message.m_Force);
}
} // namespace client_unit_rows

void RegisterUnitClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    namespace rows = client_unit_rows;
    // Rows with an archive have no fixed size to register. Their handlers therefore have to find a
    // short block themselves, by testing HasOverrun.
    table.Set(EGCM_CREATE_SOLDIER, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnCreateSoldier);
    table.Set(EGCM_SPAWN_SOLDIER, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnSpawnSoldier);
    table.Set(EGCM_DELETE_SOLDIERS, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnDeleteSoldiers);
    table.Set(EGCM_SUMMON_INK_MONSTER, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnSummonInkMonster);
    table.Set(EGCM_SOLDIER_COMMAND, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnSoldierCommand);
    table.Set(EGCM_SOLDIER_REFRESH_PATH, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnSoldierRefreshPath);
    // The handler is a template argument whose signature must match the record, so pairing a
    // record with the handler of another one does not compile.
    rows::SetFixedRow<SGCM_RemoveInkMonster, &rows::OnRemoveInkMonster>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    // The cast runs where the realm's units run: its master asks, over a
    // direct link or relayed.
    table.Set(EGCM_REQUEST_INK_MONSTER, 12, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &rows::OnRequestInkMonster);
    rows::SetFixedRow<SGCM_Respawn, &rows::OnRespawn>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_Resurrect, &rows::OnResurrect>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SetPlayerEnemy, &rows::OnSetPlayerEnemy>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    // The one row here that a realm master may not send. OnPvpSetTeam relies on this, as it does
    // not check whose hero the message names.
    rows::SetFixedRow<SGCM_PvpSetTeam, &rows::OnPvpSetTeam>(table, GAME_MESSAGE_FROM_SERVER);
    rows::SetFixedRow<SGCM_SoldierGoto, &rows::OnSoldierGoto>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierDirectMove, &rows::OnSoldierDirectMove>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierStop, &rows::OnSoldierStop>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierTeleport, &rows::OnSoldierTeleport>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierForceTurn, &rows::OnSoldierForceTurn>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierForceTurnSoldier, &rows::OnSoldierForceTurnSoldier>(
        table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierOrient, &rows::OnSoldierOrient>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierCatchUpSpeed, &rows::OnSoldierCatchUpSpeed>(table,
                                                                              GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierActivate, &rows::OnSoldierActivate>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierPull, &rows::OnSoldierPull>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierStopPull, &rows::OnSoldierStopPull>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
    rows::SetFixedRow<SGCM_SoldierThrow, &rows::OnSoldierThrow>(table, GAME_MESSAGE_FROM_SERVER_OR_MASTER);
}
