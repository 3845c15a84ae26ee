/*
 * Keeps the entries of running buffs in two places: one map for the local hero, changed when a
 * cause is reported as started or ended, and one map per hero that Update fills on the host from
 * modifiers whose conditions hold. Changes to either are also sent to the user who owns the hero,
 * if that is another machine's user. CollectAll joins the two for the local hero. Saving reads the
 * local map alone, and restoring writes no entries itself but makes new casts through the magic
 * pool.
 */
#include "skills/CActiveSpellsManager.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/ActiveSpellMessageRecords.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The hero a soldier holder names; null for other units and for companions,
// which have no entries.
CHero* ActiveSpellsHeroOf(CIDHolder* soldier)
{
    // GetHero receives a bare id, which does not tell what kind of holder it came from, so the
    // kind has to be checked first.
    if (soldier == nullptr || soldier->kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(soldier->id) : nullptr;
    if (hero == nullptr)
        return nullptr;
    const CUnitProperties* properties = hero->GetUnitProperties();
    // A hero without properties counts as an ordinary hero, not as a companion.
    return properties != nullptr && properties->iscompanion ? nullptr : hero;
}

uint32_t ActiveSpellsLocalHeroId()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetLocalHeroId()) : 0;
}

bool ActiveSpellsIsLocalHero(const CHero& hero)
{
    // Id 0 is also the answer when there is no battle, so a hero with id 0 must not match it.
    return hero.id != 0 && hero.id == ActiveSpellsLocalHeroId();
}

CMagicPool* ActiveSpellsPool()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
}

// The host realm when other users are to be told of changes now.
CRealmControl* ActiveSpellsSyncRealm()
{
    // While the suspend count is not 0, AddSpell and RemoveSpell still change the local map but
    // send nothing, and nothing here queues the change for later.
    if (GetModifierSyncSuspendCount() != 0)
        return nullptr;
    return GetSharedRealmControl();
}

// Blocks go to the user who owns the hero, never to this machine's own user.
template <uint32_t SIZE>
void ActiveSpellsSendToHeroUser(CRealmControl& realm, uint32_t heroId, const CGameMessageRecord<SIZE>& record)
{
    CClientGameControl* control = realm.GetOwner();
    if (control == nullptr)
        return;
    const uint32_t user = control->FindUserIdByHero(heroId);
    // User 0 means that no user was found for the hero. This machine's own user needs no message,
    // because the maps that CollectAll reads are changed here directly.
    if (user == 0 || user == control->GetOwnUserId())
        return;
    realm.SendToUser(user, record.Data(), record.Size(), true, false, 0);
}

void ActiveSpellsSendAdd(CRealmControl& realm, uint32_t heroId, const SIDHolder& key,
                         const CActiveSpellsManager::SActiveSpell& entry)
{
    SGCM_ActiveSpellAdd message;
    message.m_Key = key;
    message.m_Source = entry.source;
    message.m_SkillId = entry.skillId;
    message.m_Level = entry.level;
    message.m_RemainingTime = entry.remainingTime;
    message.m_TotalTime = entry.totalTime;
    message.m_Positive = entry.positive;
    ActiveSpellsSendToHeroUser(realm, heroId, message.ToRecord());
}

// The key is all that names the entry, so it must equal the key sent with the add.
void ActiveSpellsSendDelete(CRealmControl& realm, uint32_t heroId, const SIDHolder& key)
{
    SGCM_ActiveSpellDelete message;
    message.m_Key = key;
    ActiveSpellsSendToHeroUser(realm, heroId, message.ToRecord());
}

// The host shows only causes it can find: a live cast that is not the hero's
// own permanent one, a timed action of the hero that is not an effect.
bool ActiveSpellsHostAccepts(const SIDHolder& key, const SIDHolder& selfKey, CHero& hero)
{
    switch (key.kind)
    {
    case EID_TIMED_MODIFIER:
        // Of this kind only the manager's own key is accepted.
        return key == selfKey;
    case EID_MAGIC:
    {
        CMagicPool* pool = ActiveSpellsPool();
        const C2Magic* magic = pool != nullptr ? pool->Find(key.id) : nullptr;
        if (magic == nullptr)
            return false;
        const bool permanent = magic->skill != nullptr && (magic->skill->activationType == ACTIVATION_PASSIVE ||
                                                           magic->skill->activationType == ACTIVATION_ON_OFF);
        // A passive or on/off cast is refused only when the hero cast it himself. The same skill
        // cast by another unit passes and is listed.
        return !(permanent && magic->caster == SIDHolder(hero));
    }
    case EID_TIMED_ACTION:
    {
        const auto* component = static_cast<const CComponent_Action*>(hero.GetComponent(COMPONENT_ACTION));
        if (component == nullptr)
            return false;
        for (const CTimedAction* timed : component->GetActions())
        {
            if (timed == nullptr || SIDHolder(*timed) != key)
                continue;
            const auto* action = dynamic_cast<const C2SkillAction*>(timed->action);
            // The first action with this key decides. One that is not a C2SkillAction at all is
            // accepted, since only skill actions can be of the effect type.
            return action == nullptr || action->actionType != ACTION_TYPE_EFFECT;
        }
        return false;
    }
    default:
        return true;
    }
}
} // namespace

CActiveSpellsManager::CActiveSpellsManager() : selfKey(EID_TIMED_MODIFIER) {}

void CActiveSpellsManager::AddSpell(const SIDHolder& key, CIDHolder* soldier, const SActiveSpell& entry)
{
    CHero* hero = ActiveSpellsHeroOf(soldier);
    if (hero == nullptr)
        return;
    // Only a machine with a local realm control checks the cause; elsewhere the entry is filed as
    // it was given.
    if (GetLocalRealmControl() != nullptr && !ActiveSpellsHostAccepts(key, selfKey, *hero))
        return;
    const uint32_t heroId = hero->id;
    // Storing and sending are separate steps: the map holds only the local hero's entries, and
    // those of other heroes are just passed on.
    if (ActiveSpellsIsLocalHero(*hero))
        localSpells.Set(key, entry);
    if (CRealmControl* realm = ActiveSpellsSyncRealm())
        ActiveSpellsSendAdd(*realm, heroId, key, entry);
}

void CActiveSpellsManager::RemoveSpell(const SIDHolder& key, CIDHolder* soldier, bool localOnly)
{
    // Unlike AddSpell, this does not look for the cause: a cast that has ended may have left the
    // pool already, and refusing it would leave its entry listed.
    CHero* hero = ActiveSpellsHeroOf(soldier);
    if (hero == nullptr)
        return;
    const uint32_t heroId = hero->id;
    if (ActiveSpellsIsLocalHero(*hero))
        localSpells.Erase(key);
    if (localOnly)
        return;
    if (CRealmControl* realm = ActiveSpellsSyncRealm())
        ActiveSpellsSendDelete(*realm, heroId, key);
}

void CActiveSpellsManager::Update(float dt)
{
    for (auto& entry : localSpells)
    {
        SActiveSpell& spell = entry.second;
        // Time running out does not remove an entry. With 120 ms left and a step of 200, it goes
        // to -80, is set to 0 and stays listed until its key is removed.
        spell.remainingTime -= dt;
        // A NaN time (an entry a peer sent) would never count down: it shows 0.
        if (!(spell.remainingTime >= 0.0f))
            spell.remainingTime = 0.0f;
    }
    // What follows is the host's work; without a local realm the update ends after the countdown.
    CRealmControl* realm = GetLocalRealmControl();
    CClientGameControl* control = realm != nullptr ? realm->GetOwner() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (control == nullptr || entities == nullptr)
        return;
    CMagicPool* pool = ActiveSpellsPool();

    A2Array<uint32_t> heroIds;
    for (CHero* hero : control->GetUserHeroes(true))
        heroIds.Add(hero->id);
    for (uint32_t heroId : heroIds)
    {
        // Looked up again for each hero: a send of an earlier hero may have
        // changed what exists.
        CHero* hero = ActiveSpellsHeroOf(entities->GetSoldier(heroId));
        if (hero == nullptr)
            continue;
        // Starts as every key listed for the hero and loses each one that still holds, so what is
        // left has lapsed. With A and B listed and B and C holding, A stays here to be dropped and
        // C goes into the added list.
        A2Array<SIDHolder> stale;
        if (heroSpells.Contains(heroId))
            for (const auto& entry : heroSpells.Get(heroId))
                stale.Add(entry.first);

        A2Array<SIDHolder> addedKeys;
        A2Array<SActiveSpell> added;
        const auto* modifiers = static_cast<const CComponent_Modifier*>(hero->GetComponent(COMPONENT_MODIFIER));
        // If the component or the pool is missing, no key is struck from the stale list, so all of
        // the hero's conditional entries are dropped below.
        if (modifiers != nullptr && pool != nullptr)
        {
            for (const C2Modifier& modifier : modifiers->GetModifiersBySourceKind(EID_MAGIC))
            {
                if (modifier.conditions.IsEmpty() || !EvaluateConditions(modifier.conditions, hero))
                    continue;
                const C2Magic* magic = pool->Find(modifier.source.id);
                // Skipping here leaves the key stale, so the entry of a cast that is gone from the
                // pool is dropped even while its conditions hold.
                if (magic == nullptr || magic->skill == nullptr)
                    continue;
                const int32_t at = stale.Find(modifier.source);
                if (at >= 0)
                    stale.RemoveAt(at);
                CSpellMap& map = heroSpells.GetOrAdd(heroId);
                // One cast may give several modifiers with the same source; the first files the
                // entry and the others stop here, so a cast is listed and sent once.
                if (map.Contains(modifier.source))
                    continue;
                // The times stay 0: a conditional entry has no countdown and lasts as long as its
                // conditions do.
                SActiveSpell entry;
                entry.skillId = magic->skill->id;
                C2Spell* spell = entities->GetSpell(magic->spellId);
                entry.level = spell != nullptr ? spell->GetLevel(false) : 0;
                entry.source = magic->caster;
                entry.positive = magic->skill->positive;
                map.Set(modifier.source, entry);
                addedKeys.Add(modifier.source);
                added.Add(entry);
            }
        }
        if (heroSpells.Contains(heroId))
            for (const SIDHolder& key : stale)
                heroSpells.Get(heroId).Erase(key);

        // The map is settled before anything is sent: a send may come back
        // into this list.
        if (realm->GetUsers().GetCount() <= 1)
            continue;
        // The realm is asked for again before each send, because an earlier send may have changed
        // it.
        for (int32_t i = 0; i < addedKeys.GetCount(); ++i)
            if (CRealmControl* live = GetSharedRealmControl())
                ActiveSpellsSendAdd(*live, heroId, addedKeys[i], added[i]);
        // A dropped conditional buff is the hero's alone: telling every user
        // erased the same key from the other heroes' lists.
        for (const SIDHolder& key : stale)
            if (CRealmControl* live = GetSharedRealmControl())
                ActiveSpellsSendDelete(*live, heroId, key);
    }
}

void CActiveSpellsManager::Clear()
{
    heroSpells.Clear();
    for (auto it = localSpells.begin(); it != localSpells.end();)
    {
        // Entries of other kinds, such as the one under the manager's own key, outlive the reset.
        // Erase returns the next position, so the loop steps forward only when it keeps an entry.
        if (it->first.kind == EID_MAGIC)
            it = localSpells.Erase(it);
        else
            ++it;
    }
    // A step of 0 takes no time off the entries that stayed. On the host it refills the emptied
    // hero maps, and since every holding buff now counts as new, it is sent again.
    Update(0.0f);
}

void CActiveSpellsManager::Unload()
{
    localSpells.Clear();
}

void CActiveSpellsManager::CollectAll(A2Array<SActiveSpell>& out) const
{
    // Entries are appended: what the caller already has in the array stays.
    for (const auto& entry : localSpells)
        out.Add(entry.second);
    const uint32_t localHero = ActiveSpellsLocalHeroId();
    if (localHero != 0 && heroSpells.Contains(localHero))
        for (const auto& entry : heroSpells.Get(localHero))
            out.Add(entry.second);
}

void CActiveSpellsManager::CollectActiveBuffs(CHero* hero, A2Array<C2CharacterActiveBuffs>& out) const
{
    // For any hero but the local one the array is left untouched; it is cleared only after this
    // test.
    if (hero == nullptr || !ActiveSpellsIsLocalHero(*hero))
        return;
    out.Clear();
    const C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    if (skills == nullptr)
        return;
    CHero* companion = hero->GetCompanion();
    for (const auto& entry : localSpells)
    {
        const SActiveSpell& spell = entry.second;
        const C2Skill* skill = skills->Find(spell.skillId);
        if (skill == nullptr || skill->activationType != ACTIVATION_ACTIVE)
            continue;
        C2CharacterActiveBuffs record;
        record.skillId = spell.skillId;
        record.duration = spell.totalTime;
        // With a total of 10000 and 4000 remaining, 6000 is saved as elapsed. RestoreActiveBuffs
        // sets both numbers on the new cast, which again has 4000 left.
        record.elapsed = spell.totalTime - spell.remainingTime;
        record.value = spell.level;
        // The record keeps a role instead of an id: 0 for the hero, 1 for his companion, 2 for
        // anyone else. RestoreActiveBuffs picks the spell by it, so the numbers must agree in both
        // methods.
        if (spell.source == SIDHolder(*hero))
            record.caster = 0;
        else if (companion != nullptr && spell.source == SIDHolder(*companion))
            record.caster = 1;
        else
            record.caster = 2;
        out.Add(record);
    }
}

void CActiveSpellsManager::RestoreActiveBuffs(CHero* hero, const A2Array<C2CharacterActiveBuffs>& buffs)
{
    if (hero == nullptr || !CMainCore::HasInstance())
        return;
    CMainCore* core = CMainCore::GetInstance(true);
    CMagicPool* pool = core->GetMagicPool();
    CEntityManager* entities = core->GetEntityManager();
    C2SkillMap* skills = core->GetSkillMap();
    if (pool == nullptr)
        return;
    const uint32_t heroId = hero->id;
    for (int32_t i = 0; i < buffs.GetCount(); ++i)
    {
        const C2CharacterActiveBuffs record = buffs[i];
        // A NaN or negative time never ends; such a record is not brought back.
        if (!std::isfinite(record.duration) || !std::isfinite(record.elapsed) || record.duration < 0.0f ||
            record.elapsed < 0.0f)
            continue;
        // Casts made below may change the hero list: the hero is found again.
        hero = entities != nullptr ? entities->GetHero(heroId) : hero;
        if (hero == nullptr)
            return;
        C2Spell* spell = nullptr;
        if (record.caster == 0 || record.caster == 1)
        {
            CSoldier* caster = record.caster == 0 ? static_cast<CSoldier*>(hero) : hero->GetCompanion();
            // The buff comes back only if that caster still has the spell; without a companion,
            // records of role 1 are skipped.
            spell = caster != nullptr ? caster->FindSpell(static_cast<int32_t>(record.skillId)) : nullptr;
        }
        else
        {
            C2Skill* skill = skills != nullptr ? skills->Find(record.skillId) : nullptr;
            // The record does not say who the other caster was, so the spell is created with an
            // empty caster holder.
            if (skill != nullptr && entities != nullptr)
                spell = entities->CreateSpell(skill, SIDHolder());
            if (spell != nullptr && record.value != 0)
                spell->AddLevel(record.value - spell->GetLevel(true));
        }
        if (spell == nullptr)
            continue;
        C2Magic* magic = pool->CreateMagicAtTarget(spell, SIDHolder(*hero), CIDHolder::NoPosition(), nullptr);
        if (magic == nullptr)
            continue;
        // The saved times replace those of the new cast before it is made active, so it does not
        // start with a full duration.
        magic->durationMs = record.duration;
        // Elapsed is capped at the duration: 12000 of 10000 becomes 10000, leaving 0 and not
        // -2000.
        magic->elapsedMs = std::min(record.elapsed, record.duration);
        magic->SetState(MAGIC_ACTIVE, nullptr);
    }
}
