// The client's rows of what happens to units once they exist: animations and
// attacks, damage, stats, flags, modifiers and world buffs, active spells and
// cooldowns, levels, critters and the equipment of heroes. Every row names
// the server or this map's realm master as its sender; a realm master acts
// only on the units of its realm (IsRealmUnit), and a block is read whole and
// its overrun checked before anything of it is applied.
#include "gamecontrol/ReplicationMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/C2IntOps.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ActiveSpellMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/HolderComponents.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using CombatTable = CGameMessageTable<CClientGameControl>;

// The soldier a unit row names: null when it is missing or, from a realm
// master, not a unit of its realm.
CSoldier* RealmSoldier(CClientGameControl& self, uint32_t sender, uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || !self.IsRealmUnit(sender, id))
        return nullptr;
    return entities->GetSoldier(id);
}

CHero* RealmHero(CClientGameControl& self, uint32_t sender, uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || !self.IsRealmUnit(sender, id))
        return nullptr;
    return entities->GetHero(id);
}

// The soldier (kind 3) or critter (kind 28) of a holder; other kinds name
// none. Critters are no user's, so only soldiers meet the realm test.
CMovingUnitActor* RealmUnit(CClientGameControl& self, uint32_t sender, const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || (holder.kind == EID_SOLDIER && !self.IsRealmUnit(sender, holder.id)))
        return nullptr;
    return entities->GetSoldierByHolder(holder);
}

SIDHolder SoldierHolder(uint32_t id)
{
    return SIDHolder(EID_SOLDIER, id);
}

// The ids of the soldiers, walked instead of the soldier map itself: what a
// row does to one soldier (a flag, a new maximum of health) may reach code
// that makes or removes units, and each id is looked up again when its turn
// comes.
A2Array<uint32_t> SoldierIds(CEntityManager& entities)
{
    A2Array<uint32_t> ids;
    for (const auto& entry : entities.GetSoldiers())
        ids.Add(entry.first);
    return ids;
}

void NoteLastEvent(CClientGameControl& self, uint32_t unitId)
{
    self.GetSoldierTimeStamps(SoldierHolder(unitId)).m_ResurrectionTime = self.GetTime();
}

// ---- animation and combat -------------------------------------------------------

// UNIT_ANIM (585), 32 bytes: +4 the time stamp, +8 the holder kind, +10 the
// unit id, +12 the animation, +16 hold at the end, +17 an action, +18 the
// pending mark, +20 the delay, +24 the variant, +28 play it again.
constexpr uint32_t kUnitAnimSize = 32;

void OnUnitAnim(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kUnitAnimSize, 8, uint8_t>(block)),
                           GetGameMessageField<kUnitAnimSize, 10, uint16_t>(block));
    CMovingUnitActor* unit = RealmUnit(self, sender, holder);
    if (unit == nullptr || !self.AcceptNewerStamp(holder, CClientGameControl::STAMP_ANIMATION,
                                                  GetGameMessageField<kUnitAnimSize, 4, uint32_t>(block)))
        return;
    const auto type = static_cast<E2AnimationType>(GetGameMessageField<kUnitAnimSize, 12, int32_t>(block));
    const bool holdAtEnd = GetGameMessageField<kUnitAnimSize, 16, uint8_t>(block) != 0;
    const bool action = GetGameMessageField<kUnitAnimSize, 17, uint8_t>(block) != 0;
    const uint8_t pendingMark = GetGameMessageField<kUnitAnimSize, 18, uint8_t>(block);
    const float delay = GetGameMessageField<kUnitAnimSize, 20, float>(block);
    const int32_t variant = GetGameMessageField<kUnitAnimSize, 24, int32_t>(block);
    const bool restart = GetGameMessageField<kUnitAnimSize, 28, uint8_t>(block) != 0;
    if (!action)
    {
        unit->PlayAnimation(type, pendingMark, variant, false);
        return;
    }
    // The same action again starts from its first frame.
    if (restart && type == unit->GetCurrentType())
        unit->PlayAnimation(static_cast<E2AnimationType>(0), 0, -1, false);
    unit->PlayActionAnimation(type, pendingMark, holdAtEnd, delay, false, variant);
}

// SOLDIER_ATTACK (586), 24 bytes: +4 the time stamp, +8 the soldier id, +12
// the attack animation, +16 its variant, +20 the attack speed.
constexpr uint32_t kSoldierAttackSize = 24;

void OnSoldierAttack(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kSoldierAttackSize, 8, uint16_t>(block));
    if (soldier == nullptr || !self.AcceptNewerStamp(SoldierHolder(soldier->id), CClientGameControl::STAMP_ANIMATION,
                                                     GetGameMessageField<kSoldierAttackSize, 4, uint32_t>(block)))
        return;
    soldier->PlayAttack(static_cast<E2AnimationType>(GetGameMessageField<kSoldierAttackSize, 12, int32_t>(block)), true,
                        false, GetGameMessageField<kSoldierAttackSize, 20, float>(block),
                        GetGameMessageField<kSoldierAttackSize, 16, int32_t>(block));
}

// SOLDIER_DAMAGE_TAKEN (588), 24 bytes packed as the realm master writes them:
// +2 the victim, +4 the attacker (0 none), +6 the attack kind, +7 the hit
// points lost, +11 the damage, +15 the skill id (0 none), +19 the factor.
constexpr uint32_t kDamageTakenSize = 24;

void OnSoldierDamageTaken(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kDamageTakenSize, 2, uint16_t>(block));
    if (soldier == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint16_t attackerId = GetGameMessageField<kDamageTakenSize, 4, uint16_t>(block);
    CSoldier* attacker = attackerId != 0 ? entities->GetSoldier(attackerId) : nullptr;
    const uint32_t skillId = GetGameMessageField<kDamageTakenSize, 15, uint32_t>(block);
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    C2Skill* skill = skillId != 0 && skills != nullptr ? skills->Find(skillId) : nullptr;
    soldier->OnDamageTaken(attacker, GetGameMessageField<kDamageTakenSize, 7, float>(block),
                           GetGameMessageField<kDamageTakenSize, 11, float>(block),
                           GetGameMessageField<kDamageTakenSize, 6, uint8_t>(block), skill,
                           GetGameMessageField<kDamageTakenSize, 19, float>(block));
}

// SOLDIER_LAST_DAMAGE (596), 24 bytes: +2 the soldier, +4 the damage type, +8
// the damage, +12 critical, +14 the attacker, +16 the hit points lost, +20 a
// special death.
constexpr uint32_t kLastDamageSize = 24;

void OnSoldierLastDamage(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kLastDamageSize, 2, uint16_t>(block));
    if (soldier == nullptr)
        return;
    soldier->SetLastDamage(static_cast<EDamageType>(GetGameMessageField<kLastDamageSize, 4, uint8_t>(block)),
                           GetGameMessageField<kLastDamageSize, 8, float>(block),
                           GetGameMessageField<kLastDamageSize, 12, uint8_t>(block) != 0,
                           GetGameMessageField<kLastDamageSize, 14, uint16_t>(block),
                           GetGameMessageField<kLastDamageSize, 16, float>(block),
                           GetGameMessageField<kLastDamageSize, 20, uint8_t>(block) != 0);
}

// SOLDIER_STAT_CHANGED (583), 24 bytes: +4 the time stamp, +8 the soldier,
// +12 the stat, +16 the value, +20 absolute.
constexpr uint32_t kStatChangedSize = 24;
enum EStat : int32_t
{
    STAT_HEALTH = 0,
    STAT_MANA = 1,
    STAT_RAGE = 2,
    STAT_EXPERIENCE = 3,
    STAT_LEVEL = 4,
    STAT_DEACTIVATED = 5,
};

void OnSoldierStatChanged(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kStatChangedSize, 8, uint16_t>(block));
    if (soldier == nullptr)
        return;
    const int32_t stat = GetGameMessageField<kStatChangedSize, 12, int32_t>(block);
    const float value = GetGameMessageField<kStatChangedSize, 16, float>(block);
    const bool absolute = GetGameMessageField<kStatChangedSize, 20, uint8_t>(block) != 0;
    if (stat == STAT_HEALTH)
    {
        if (!self.AcceptNewerStamp(SoldierHolder(soldier->id), CClientGameControl::STAMP_HEALTH,
                                   GetGameMessageField<kStatChangedSize, 4, uint32_t>(block)))
            return;
        if (absolute)
            soldier->SetHealth(value);
        else
            soldier->ChangeHealth(value - soldier->GetHealth(), nullptr);
        return;
    }
    if (stat == STAT_DEACTIVATED)
    {
        // Taken whatever its stamp; a later one is kept as the command's, so
        // that a slice built before it does not activate the soldier again.
        self.AcceptNewerStamp(SoldierHolder(soldier->id), CClientGameControl::STAMP_COMMAND,
                              GetGameMessageField<kStatChangedSize, 4, uint32_t>(block));
        soldier->SetActivated(false);
        return;
    }
    // The other stats are a hero's; a plain soldier ignores them.
    auto* hero = soldier->IsHero() ? dynamic_cast<CHero*>(soldier) : nullptr;
    if (hero == nullptr)
        return;
    switch (stat)
    {
    case STAT_MANA:
        hero->AddMana(value - hero->GetMana());
        break;
    case STAT_RAGE:
        if (absolute)
            hero->SetRage(c2int::TruncFloat(value));
        else
            hero->AddRage(c2int::Sub(c2int::TruncFloat(value), hero->GetRage()));
        break;
    case STAT_EXPERIENCE:
        hero->SetExperience(c2int::TruncFloat(value));
        break;
    case STAT_LEVEL:
        hero->SetLevel(c2int::TruncFloat(value));
        break;
    default:
        break;
    }
}

// ---- flags --------------------------------------------------------------------------

// The flags a flag snapshot leaves alone: each is set by this machine's own
// course of events (appearing, path-finding, aggression and the like).
bool IsSnapshotFlag(int32_t flag)
{
    return flag != SOLDIERFLAG_PATHFINDERPROUSER && flag != SOLDIERFLAG_HASAPPEARED && flag != SOLDIERFLAG_AGGRESSIVE &&
           flag != 20 && flag != 26 && flag != 27;
}

// SMALL_GAME_SLICE (539), archive: int32 time stamp; int32 n; n times
// {uint16 soldier id; A2Array<uint8> the flags that are on}.
void OnSmallGameSlice(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint32_t stamp = 0;
    int32_t count = 0;
    archive.ReadInt32(stamp);
    archive.ReadInt32(count);
    // An entry is at least its id and an empty list's count.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 6))
        return;
    A2Map<uint32_t, uint32_t> listed; // soldier id to its flag bits
    for (int32_t i = 0; i < count; ++i)
    {
        uint16_t id = 0;
        A2Array<uint8_t> on;
        archive.ReadInt16(id);
        on.Serialize(archive);
        if (archive.HasOverrun())
            return;
        uint32_t bits = 0;
        for (uint8_t flag : on)
            if (flag < CSoldier::kFlagCount)
                bits |= 1u << flag;
        listed.Set(id, bits);
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (uint32_t id : SoldierIds(*entities))
    {
        CSoldier* soldier = entities->GetSoldier(id);
        if (soldier == nullptr || !soldier->IsActivated() || !self.IsRealmUnit(sender, soldier->id) ||
            !self.AcceptNewerStamp(SoldierHolder(soldier->id), CClientGameControl::STAMP_FLAGS, stamp))
            continue;
        const uint32_t* bits = listed.Find(soldier->id);
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
        {
            if (!IsSnapshotFlag(flag))
                continue;
            const bool wanted = bits != nullptr && (*bits & (1u << flag)) != 0;
            if (soldier->GetFlag(flag).on != wanted)
                soldier->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), wanted, -1.0f, true);
        }
    }
}

// SOLDIER_FLAG (592), archive: uint16 soldier id; int32 time stamp; for a
// soldier that exists int32 n and n times {uint8 flag, bool on, float duration}.
void OnSoldierFlag(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t id = 0;
    uint32_t stamp = 0;
    archive.ReadInt16(id);
    archive.ReadInt32(stamp);
    if (archive.HasOverrun())
        return;
    CSoldier* soldier = RealmSoldier(self, sender, id);
    if (soldier == nullptr)
        return;
    struct SChange
    {
        uint8_t flag = 0;
        bool on = false;
        float duration = 0.0f;
    };
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 6))
        return;
    A2Array<SChange> changes;
    for (int32_t i = 0; i < count; ++i)
    {
        SChange change;
        archive.ReadInt8(change.flag);
        archive.ReadBool(change.on);
        archive.ReadFloat(change.duration);
        RefuseNonFiniteNumbers(archive, {change.duration});
        changes.Add(change);
    }
    if (archive.HasOverrun() ||
        !self.AcceptNotOlderStamp(SoldierHolder(soldier->id), CClientGameControl::STAMP_FLAGS, stamp))
        return;
    for (const SChange& change : changes)
    {
        if (change.flag >= CSoldier::kFlagCount)
            continue;
        const auto flag = static_cast<ESOLDIERFLAG>(change.flag);
        soldier->SetSoldierFlag(flag, change.on, change.duration, true);
        soldier->OnStateEvent(flag, change.on);
    }
}

// ---- modifiers, spells and stats ----------------------------------------------------

// The target of ADD_MODIFIER and REMOVE_MODIFIER: uint8 holder kind, uint16
// id; a spell (kind 17) is named by its caster's kind and id and the skill
// instead, and found as that caster's spell of the skill. False when the block
// ends, names a unit of another realm, or names a spell that is not here.
bool ReadModifierTarget(CClientGameControl& self, uint32_t sender, C2Archive& archive, SIDHolder& target,
                        SIDHolder& source)
{
    uint8_t kind = 0;
    uint8_t casterKind = 0;
    uint16_t id = 0;
    uint32_t skillId = 0;
    archive.ReadInt8(kind);
    if (kind == EID_SPELL)
        archive.ReadInt8(casterKind);
    archive.ReadInt16(id);
    if (kind == EID_SPELL)
        archive.ReadInt32(skillId);
    uint8_t sourceKind = 0;
    uint16_t sourceId = 0;
    archive.ReadInt8(sourceKind);
    archive.ReadInt16(sourceId);
    if (archive.HasOverrun())
        return false;
    source = SIDHolder(static_cast<EID_HOLDER_TYPE>(sourceKind), sourceId);
    const uint8_t unitKind = kind == EID_SPELL ? casterKind : kind;
    if (unitKind == EID_SOLDIER && !self.IsRealmUnit(sender, id))
        return false;
    if (kind != EID_SPELL)
    {
        target = SIDHolder(static_cast<EID_HOLDER_TYPE>(kind), id);
        return true;
    }
    CComponent_Caster* caster = SIDHolder(static_cast<EID_HOLDER_TYPE>(casterKind), id).GetCasterComponent();
    C2Spell* spell = caster != nullptr ? caster->FindSpell(skillId) : nullptr;
    if (spell == nullptr)
        return false;
    target = SIDHolder(spell->kind, spell->id);
    return true;
}

// ADD_MODIFIER (627), archive: target, source, the modifier.
void OnAddModifier(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SIDHolder target;
    SIDHolder source;
    if (!ReadModifierTarget(self, sender, archive, target, source))
        return;
    C2Modifier modifier;
    modifier.Serialize(archive);
    RefuseNonFiniteNumbers(archive, {modifier.value});
    if (archive.HasOverrun())
        return;
    if (CComponent_Modifier* modifiers = GetModifierComponent(target))
        modifiers->AddModifier(source, modifier);
    self.StampWorldChange();
}

// REMOVE_MODIFIER (628), archive: target, source.
void OnRemoveModifier(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SIDHolder target;
    SIDHolder source;
    if (!ReadModifierTarget(self, sender, archive, target, source))
        return;
    if (CComponent_Modifier* modifiers = GetModifierComponent(target))
        modifiers->RemoveModifiersOfSource(source);
    self.StampWorldChange();
}

// REMOVE_MODIFIER_BY_SOURCE (629), 12 bytes: +4 the soldier's whole id, +8
// the source kind (30: every modifier).
constexpr uint32_t kRemoveBySourceSize = 12;

void OnRemoveModifierBySource(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kRemoveBySourceSize, 4, uint32_t>(block));
    if (soldier == nullptr)
        return;
    if (CComponent_Modifier* modifiers = GetModifierComponent(SoldierHolder(soldier->id)))
        modifiers->RemoveModifiersOfSourceKind(GetGameMessageField<kRemoveBySourceSize, 8, int32_t>(block));
}

// The battle world's own modifiers on an object: all replaced by the list.
void ReplaceWorldModifiers(const SIDHolder& object, const SIDHolder& world, const A2Array<C2Modifier>& list)
{
    CComponent_Modifier* modifiers = GetModifierComponent(object);
    if (modifiers == nullptr)
        return;
    modifiers->RemoveModifiersOfSource(world);
    for (const C2Modifier& modifier : list)
        modifiers->AddModifier(world, modifier);
}

// WORLD_BUFF_CHANGED (630), archive: the modifiers of the local player's foes,
// of its side, and of companions.
void OnWorldBuffChanged(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    A2Array<C2Modifier> foes;
    A2Array<C2Modifier> friends;
    A2Array<C2Modifier> companions;
    ReadGameMessageModifiers(archive, foes);
    ReadGameMessageModifiers(archive, friends);
    ReadGameMessageModifiers(archive, companions);
    if (archive.HasOverrun())
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (entities == nullptr)
        return;
    CWorld* battleWorld = battle != nullptr ? battle->GetWorld() : nullptr;
    const SIDHolder world(EID_WORLD, battleWorld != nullptr ? battleWorld->id : 0);
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    A2Array<uint32_t> players;
    for (const auto& entry : entities->GetPlayers())
        players.Add(entry.first);
    for (uint32_t id : players)
    {
        CPlayer* player = entities->GetPlayer(id);
        if (player == nullptr)
            continue;
        const bool foe = local == nullptr || local->IsEnemy(player);
        ReplaceWorldModifiers(SIDHolder(EID_PLAYER, player->id), world, foe ? foes : friends);
    }
    if (local != nullptr && !local->GetHeroes().IsEmpty())
    {
        // A copy: a change of modifiers may reach the player's list.
        const A2Array<CSoldier*> heroes = local->GetHeroes();
        for (CSoldier* hero : heroes)
            if (hero != nullptr && hero->IsHero() && hero->GetUnitProperties() != nullptr &&
                hero->GetUnitProperties()->iscompanion)
                ReplaceWorldModifiers(SoldierHolder(hero->id), world, companions);
    }
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->ApplyBadassRewards();
    for (uint32_t id : SoldierIds(*entities))
        if (CSoldier* soldier = entities->GetSoldier(id); soldier != nullptr && soldier->IsAlive())
            soldier->RescaleHealthToMax();
    self.StampWorldChange();
}

// ACTIVE_SPELL_ADD (636) and ACTIVE_SPELL_DELETE (637): the local hero's list
// of what runs on it; without a local hero there is no list to keep.
void OnActiveSpellAdd(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_ActiveSpellAdd message;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CActiveSpellsManager* spells = battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
    if (!SGCM_ActiveSpellAdd::Read(block, length, message) || hero == nullptr || spells == nullptr ||
        (message.m_Key.kind == EID_SOLDIER && !self.IsRealmUnit(sender, message.m_Key.id)))
        return;
    CActiveSpellsManager::SActiveSpell entry;
    entry.skillId = message.m_SkillId;
    entry.remainingTime = message.m_RemainingTime;
    entry.totalTime = message.m_TotalTime;
    entry.level = message.m_Level;
    entry.source = message.m_Source;
    entry.positive = message.m_Positive;
    spells->AddSpell(message.m_Key, hero, entry);
}

void OnActiveSpellDelete(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_ActiveSpellDelete message;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CActiveSpellsManager* spells = battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
    if (!SGCM_ActiveSpellDelete::Read(block, length, message) || hero == nullptr || spells == nullptr)
        return;
    spells->RemoveSpell(message.m_Key, hero, false);
}

// SOLDIER_SPELL_COOLDOWN (602), 16 bytes: +2 the soldier, +4 the skill, +8
// the cooldown in ms, +12 the game-control time of the cast. The time the
// block took on its way is already gone from the cooldown.
constexpr uint32_t kSpellCooldownSize = 16;

void OnSoldierSpellCooldown(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kSpellCooldownSize, 2, uint16_t>(block));
    C2Spell* spell =
        soldier != nullptr ? soldier->FindSpell(GetGameMessageField<kSpellCooldownSize, 4, int32_t>(block)) : nullptr;
    const float cooldown = GetGameMessageField<kSpellCooldownSize, 8, float>(block);
    if (spell == nullptr || cooldown < 0.0f)
        return;
    // A stamp ahead of this clock counts as sent now.
    const auto elapsed =
        static_cast<int32_t>(self.GetTime() - GetGameMessageField<kSpellCooldownSize, 12, uint32_t>(block));
    const float left = std::max(0.0f, cooldown - static_cast<float>(std::max(elapsed, 0)));
    spell->SetCooldown(cooldown, left);
}

// PAUSE_SPELL_COOLDOWN (641), 12 bytes: +4 the skill, +8 paused.
constexpr uint32_t kPauseCooldownSize = 12;

void OnPauseSpellCooldown(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (C2Spell* spell =
            hero != nullptr ? hero->FindSpell(GetGameMessageField<kPauseCooldownSize, 4, int32_t>(block)) : nullptr)
        spell->SetCooldownPaused(GetGameMessageField<kPauseCooldownSize, 8, uint8_t>(block) != 0);
}

// SPELL_ON_OFF (642), 12 bytes: +2 the soldier, +4 the skill, +8 on. Only the
// mark: the realm master runs the lasting cast itself.
constexpr uint32_t kSpellOnOffSize = 12;

void OnSpellOnOff(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CSoldier* soldier = RealmSoldier(self, sender, GetGameMessageField<kSpellOnOffSize, 2, uint16_t>(block));
    if (C2Spell* spell =
            soldier != nullptr ? soldier->FindSpell(GetGameMessageField<kSpellOnOffSize, 4, int32_t>(block)) : nullptr)
        spell->on = GetGameMessageField<kSpellOnOffSize, 8, uint8_t>(block) != 0;
}

// DISABLE_SPELL (656): the skill travels as the low 16 bits of its key, so the
// hero's spell is the one whose skill id ends in them.
void OnDisableSpell(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_DisableSpell message;
    if (!SGCM_DisableSpell::Read(block, length, message))
        return;
    CHero* hero = RealmHero(self, sender, message.m_UnitId);
    const auto* caster =
        hero != nullptr ? static_cast<const CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER)) : nullptr;
    if (caster == nullptr)
        return;
    for (C2Spell* spell : caster->GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && (skill->id & 0xFFFFu) == message.m_SkillKey)
        {
            spell->blocked = message.m_Disabled != 0;
            return;
        }
    }
}

// HERO_LEVEL_UP (604), 8 bytes: +2 the hero, +4 the levels gained.
constexpr uint32_t kHeroLevelUpSize = 8;

void OnHeroLevelUp(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    CHero* hero = RealmHero(self, sender, GetGameMessageField<kHeroLevelUpSize, 2, uint16_t>(block));
    const uint32_t levels = GetGameMessageField<kHeroLevelUpSize, 4, uint32_t>(block);
    if (hero != nullptr)
        hero->LevelUp(static_cast<int32_t>(std::min<uint32_t>(levels, INT32_MAX)));
}

// CRITTER_EVENT (651), 16 bytes: +4 the event, +8 the critter, +10 a value.
constexpr uint32_t kCritterEventSize = 16;

void OnCritterEvent(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CCritter* critter = entities != nullptr
                            ? entities->GetCritter(GetGameMessageField<kCritterEventSize, 8, uint16_t>(block))
                            : nullptr;
    if (critter == nullptr)
        return;
    const uint16_t value = GetGameMessageField<kCritterEventSize, 10, uint16_t>(block);
    switch (GetGameMessageField<kCritterEventSize, 4, int32_t>(block))
    {
    case 0:
        critter->Die(value);
        break;
    case 1:
        entities->DeleteCritter(critter);
        break;
    case 2:
        critter->SetEventFlag(value != 0);
        break;
    default:
        break;
    }
}

// ---- equipment ----------------------------------------------------------------------

// One entry of CHANGE_EQUIPMENT: bool present, then the item's record.
bool ReadEquipmentEntry(C2Archive& archive, std::unique_ptr<C2ArtifactData>& out)
{
    bool present = false;
    archive.ReadBool(present);
    if (present)
    {
        out = std::make_unique<C2ArtifactData>();
        out->Serialize(archive);
    }
    return !archive.HasOverrun();
}

void DeleteEquipped(CHero& hero, CArtifact* item)
{
    if (item == nullptr)
        return;
    hero.UnequipItem(item, false, -1);
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(item, false, true);
}

// Brings what a place holds (current, null when empty) to the record: the
// same kind of item is only restored, another is replaced by a new one put
// in the slot (12: the quick-use list).
void ApplyEquipmentEntry(CHero& hero, CArtifact* current, const C2ArtifactData* record, int32_t slot)
{
    if (record == nullptr)
    {
        DeleteEquipped(hero, current);
        return;
    }
    if (current != nullptr && current->definitionId == record->propertiesId)
    {
        current->RestoreFromData(*record);
        return;
    }
    DeleteEquipped(hero, current);
    CArtifact* item = CArtifact::Create(record->propertiesId);
    if (item == nullptr)
        return;
    const uint32_t itemId = item->id;
    hero.EquipItem(item, slot);
    // Putting some items on uses them up (a potion is drunk): such an item has
    // left the registry already and is not touched again.
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || entities->GetArtifact(itemId) != item)
        return;
    const bool worn = slot < CHero::kEquipmentSlotCount ? hero.GetEquippedItem(slot, false) == item
                                                        : hero.GetConsumedItems().Find(item) >= 0;
    if (!worn)
    {
        // An item the hero refused would be left to nobody.
        entities->DeleteArtifact(item, false, true);
        return;
    }
    item->RestoreFromData(*record);
}

// CHANGE_EQUIPMENT (608), archive: uint16 hero id; for a hero that exists
// twelve slot entries, int32 n and n quick-use entries.
void OnChangeEquipment(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t heroId = 0;
    archive.ReadInt16(heroId);
    if (archive.HasOverrun())
        return;
    CHero* hero = RealmHero(self, sender, heroId);
    if (hero == nullptr)
        return;
    std::unique_ptr<C2ArtifactData> slots[CHero::kEquipmentSlotCount];
    for (auto& slot : slots)
        if (!ReadEquipmentEntry(archive, slot))
            return;
    int32_t count = 0;
    archive.ReadInt32(count);
    // An entry is at least its present mark.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 1))
        return;
    std::vector<std::unique_ptr<C2ArtifactData>> quickUse(static_cast<size_t>(count));
    for (auto& entry : quickUse)
        if (!ReadEquipmentEntry(archive, entry))
            return;
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        ApplyEquipmentEntry(*hero, hero->GetEquippedItem(slot, false), slots[slot].get(), slot);
    for (int32_t j = 0; j < count; ++j)
    {
        const A2Array<CArtifact*>& current = hero->GetConsumedItems();
        ApplyEquipmentEntry(*hero, j < current.GetCount() ? current[j] : nullptr,
                            quickUse[static_cast<size_t>(j)].get(), CHero::kEquipmentSlotCount);
    }
    // What the list holds beyond the received entries goes.
    while (hero->GetConsumedItems().GetCount() > count)
    {
        const int32_t before = hero->GetConsumedItems().GetCount();
        DeleteEquipped(*hero, hero->GetConsumedItems()[count]);
        if (hero->GetConsumedItems().GetCount() >= before)
            break;
    }
    hero->ReapplyItemModifiers();
    NoteLastEvent(self, hero->id);
}
} // namespace

void RegisterCombatClientMessageRows(CombatTable& table)
{
    table.Set(EGCM_SMALL_GAME_SLICE, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &OnSmallGameSlice);
    table.Set(EGCM_SOLDIER_STAT_CHANGED, kStatChangedSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kStatChangedSize, &OnSoldierStatChanged, 16>);
    table.Set(EGCM_UNIT_ANIM, kUnitAnimSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kUnitAnimSize, &OnUnitAnim, 20>);
    table.Set(EGCM_SOLDIER_ATTACK, kSoldierAttackSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kSoldierAttackSize, &OnSoldierAttack, 20>);
    table.Set(EGCM_SOLDIER_DAMAGE_TAKEN, kDamageTakenSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kDamageTakenSize, &OnSoldierDamageTaken, 7, 11, 19>);
    table.Set(EGCM_SOLDIER_FLAG, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnSoldierFlag);
    table.Set(EGCM_SOLDIER_LAST_DAMAGE, kLastDamageSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kLastDamageSize, &OnSoldierLastDamage, 8, 16>);
    table.Set(EGCM_SOLDIER_SPELL_COOLDOWN, kSpellCooldownSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &FiniteGameMessageRow<CClientGameControl, kSpellCooldownSize, &OnSoldierSpellCooldown, 8>);
    table.Set(EGCM_HERO_LEVEL_UP, kHeroLevelUpSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnHeroLevelUp);
    table.Set(EGCM_CHANGE_EQUIPMENT, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &OnChangeEquipment);
    table.Set(EGCM_ADD_MODIFIER, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnAddModifier);
    table.Set(EGCM_REMOVE_MODIFIER, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &OnRemoveModifier);
    table.Set(EGCM_REMOVE_MODIFIER_BY_SOURCE, kRemoveBySourceSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &OnRemoveModifierBySource);
    table.Set(EGCM_WORLD_BUFF_CHANGED, CombatTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &OnWorldBuffChanged);
    table.Set(EGCM_ACTIVE_SPELL_ADD, SGCM_ActiveSpellAdd::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnActiveSpellAdd);
    table.Set(EGCM_ACTIVE_SPELL_DELETE, SGCM_ActiveSpellDelete::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &OnActiveSpellDelete);
    table.Set(EGCM_PAUSE_SPELL_COOLDOWN, kPauseCooldownSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnPauseSpellCooldown);
    table.Set(EGCM_SPELL_ON_OFF, kSpellOnOffSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnSpellOnOff);
    table.Set(EGCM_CRITTER_EVENT, kCritterEventSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnCritterEvent);
    table.Set(EGCM_DISABLE_SPELL, SGCM_DisableSpell::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnDisableSpell);
}
