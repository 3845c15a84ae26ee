// The hero's action slots: what each slot holds for a weapon set and page, the
// extra (aura and buff) slots, the stored actions bound to the store keys, and
// the powerups queued on a skill-bar slot and paid with rage.
#include "units/hero/CHero.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent.h"
#include "profile/CBadassManager.h"

namespace
{
// The heroic-deed event of a hero operation that clears both slot lists.
constexpr int32_t kHeroSlotsDeedPowerupsUsed = 20;
// Posted with the hero's id after a change to the skill bar or the stored actions. A quiet page
// switch and AssignSkillSlot do not post it.
constexpr E2Event kHeroSlotsBarChanged = static_cast<E2Event>(16);
// Counted per slot over all its powerups together, so two of one kind and one of another fill a
// slot.
constexpr int32_t kHeroSlotsMaxQueued = 3;
// One weapon set owns eight consecutive entries of m_StoredActions. The groups start at 4 * 0 = 0
// and 4 * 2 = 8, so they touch without overlapping; this count and the factor 4 used below must
// change together.
constexpr int32_t kHeroSlotsStoredPerSet = 8;
// Interface sounds of the powerup queue: added, used, cleared.
constexpr int32_t kHeroSlotsSoundAdded = 8;
constexpr int32_t kHeroSlotsSoundUsed = 9;
constexpr int32_t kHeroSlotsTutorialRage = 17;
constexpr int32_t kHeroSlotsTutorialPowerup = 18;
constexpr int32_t kHeroSlotsConditionPowerupUse = 9;

// Without a core or a game control the caller counts as the host and changes state directly. The
// result is false only when a game control exists and there is no local realm control.
bool HeroSlotsIsHost()
{
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

void HeroSlotsPlaySound(int32_t id)
{
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlayPreloadedSound(id);
}

CTutorialManager* HeroSlotsTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}
} // namespace

// The offset of a weapon-set selector into m_Slots (its stored-action group is
// four times as far into m_StoredActions).
static int32_t HeroSlotsOffset(int32_t weaponSet, bool firstWeaponSetActive)
{
    // Selector 1 names the first set and 2 the second; any other value, such as the 0 used for
    // stored actions, means the active set. The step is 2 because each set has two skill-bar
    // slots.
    if (weaponSet == 1)
        return 0;
    if (weaponSet == 2)
        return 2;
    return firstWeaponSetActive ? 0 : 2;
}

SHeroAction CHero::GetActionSlot(int32_t index, int32_t weaponSet)
{
    // Any negative index reads the special slot, whatever the weapon set or page.
    if (index < 0)
        return m_SpecialSlot;
    // With the second set chosen, index 1 reads entry 1 + 2 = 3 of the current page.
    if (index <= 1)
        return m_SkillBarPages[m_SkillBarPage].m_Slots[index + HeroSlotsOffset(weaponSet, m_FirstWeaponSet)];
    // Indices 2 and 3 address m_ExtraSkillSlots by the same number, without subtracting 2, and
    // depend on neither page nor weapon set. Higher indices give a skill entry with id 0.
    if (index <= 3)
        return SHeroAction{ACTION_SLOT_SKILL, m_ExtraSkillSlots[index]};
    return SHeroAction{ACTION_SLOT_SKILL, 0};
}

void CHero::SetSkillBarSlot(int32_t index, const SHeroAction& entry, int32_t weaponSet)
{
    if (index < 0 || index > 1)
        return;
    m_SkillBarPages[m_SkillBarPage].m_Slots[index + HeroSlotsOffset(weaponSet, m_FirstWeaponSet)] = entry;
    CEventHandler::PostEvent(kHeroSlotsBarChanged, id);
}

// Works in three steps: empty any other slot holding the skill, write the new one, then apply the
// collected on and off states. An unchanged assignment returns before any of it, so a running
// skill is not disturbed.
void CHero::AssignSkillSlot(int32_t index, int32_t skillId, bool quiet)
{
    if (index < 0 || index >= kExtraSkillSlotCount || m_ExtraSkillSlots[index] == skillId)
        return;
    // The wanted on state of each skill touched; a later note of the same skill
    // replaces the earlier, so a skill moved between the two aura slots is not
    // switched off and on again.
    struct SNote
    {
        int32_t skillId;
        bool on;
    };
    // Only the new skill and the one it displaces can be noted, and repeats are merged, so three
    // entries are enough.
    SNote notes[3];
    int32_t noteCount = 0;
    const auto note = [&](int32_t noted, bool on) {
        for (int32_t i = 0; i < noteCount; ++i)
            if (notes[i].skillId == noted)
            {
                notes[i].on = on;
                return;
            }
        notes[noteCount++] = SNote{noted, on};
    };
    // A skill may sit in one extra slot only, while 0 stands for an empty slot and may repeat.
    // Slots 2 and 3 are emptied without a note, because only slots 0 and 1 switch a skill on and
    // off.
    if (skillId != 0)
        for (int32_t other = 0; other < kExtraSkillSlotCount; ++other)
            if (other != index && m_ExtraSkillSlots[other] == skillId)
            {
                m_ExtraSkillSlots[other] = 0;
                if (other <= 1)
                    note(skillId, false);
            }
    // This must read the old skill before the slot is overwritten. Example: moving skill 7 from
    // slot 0 to slot 1, which holds 9, notes 7 off, 9 off, then 7 on over the first note; 7 keeps
    // running and 9 stops.
    if (index <= 1)
        note(m_ExtraSkillSlots[index], false);
    m_ExtraSkillSlots[index] = skillId;
    if (index <= 1)
        if (C2Spell* spell = FindSpell(skillId))
        {
            spell->secondSlot = index == 1;
            note(skillId, true);
        }

    const bool host = HeroSlotsIsHost();
    for (int32_t i = 0; i < noteCount; ++i)
    {
        C2Spell* spell = FindSpell(notes[i].skillId);
        // A skill already in the wanted state is skipped, so it is neither restarted nor announced
        // to the host again.
        if (spell == nullptr || spell->IsOn() == notes[i].on)
            continue;
        if (host)
        {
            spell->SetOn(notes[i].on);
            continue;
        }
        // Quiet suppresses only the message; the local flag below is still set.
        if (!quiet)
            if (CClientGameControl* control = CMainCore::FindGameControl())
            {
                SBattleCommand cast(SBattleCommand::KIND_CAST, 0);
                cast.SkillId = notes[i].skillId;
                cast.CastFlag = notes[i].on ? 1 : 0;
                C2Archive archive;
                cast.Serialize(archive);
                control->SendArchiveMessage(0, EGCM_HERO_CAST, archive, true, 0);
            }
        // The client only marks the state; the host's answer starts or stops the cast.
        spell->on = notes[i].on;
    }
}

void CHero::SwitchSkillBarPage(bool quiet)
{
    // The held slot is released before the page changes, because the release looks up the held
    // skill on the current page to switch it off. After the change it would find another page's
    // entry.
    if (!quiet && m_HeldSlot != -1)
    {
        CMainCore* core = CMainCore::FindInstance();
        const C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
        HandleActionSlot(m_HeldSlot, false, mouse != nullptr && mouse->m_current.bShift, true);
    }
    m_SkillBarPage = (m_SkillBarPage + 1) % kSkillBarPageCount;
    if (!quiet)
        CEventHandler::PostEvent(kHeroSlotsBarChanged, id);
}

// Writes to the active weapon set's group on the current page. The slot index is stored as given;
// ApplyStoredAction accepts only 0 and 1.
void CHero::SetStoredAction(int32_t index, int32_t slotIndex, const SHeroAction& entry)
{
    if (index < 0 || index >= kHeroSlotsStoredPerSet)
        return;
    SStoredAction* group = m_SkillBarPages[m_SkillBarPage].m_StoredActions + 4 * HeroSlotsOffset(0, m_FirstWeaponSet);
    // The same action for the same slot is first removed from whichever key holds it, so a pair is
    // bound to one key at a time. The new entry must be written after this loop, or the loop would
    // clear it again.
    for (int32_t k = 0; k < kHeroSlotsStoredPerSet; ++k)
        if (group[k].m_Entry == entry && group[k].m_SlotIndex == slotIndex)
            group[k] = SStoredAction();
    group[index].m_SlotIndex = slotIndex;
    group[index].m_Entry = entry;
    CEventHandler::PostEvent(kHeroSlotsBarChanged, id);
}

// Returns a key from 0 to 7 within the active set's group, or -1 when this exact pair of slot and
// action is not bound there.
int32_t CHero::FindStoredAction(int32_t slotIndex, const SHeroAction& entry)
{
    const SStoredAction* group =
        m_SkillBarPages[m_SkillBarPage].m_StoredActions + 4 * HeroSlotsOffset(0, m_FirstWeaponSet);
    for (int32_t k = 0; k < kHeroSlotsStoredPerSet; ++k)
        if (group[k].m_SlotIndex == slotIndex && group[k].m_Entry == entry)
            return k;
    return -1;
}

SStoredAction CHero::GetStoredAction(int32_t index)
{
    if (index < 0 || index >= kHeroSlotsStoredPerSet)
        return SStoredAction();
    return m_SkillBarPages[m_SkillBarPage].m_StoredActions[4 * HeroSlotsOffset(0, m_FirstWeaponSet) + index];
}

void CHero::ApplyStoredAction(int32_t index)
{
    const SStoredAction stored = GetStoredAction(index);
    // A slot index outside the two skill-bar slots would write past the set's entries.
    if (stored.m_Entry.m_Kind == ACTION_SLOT_EMPTY || stored.m_SlotIndex < 0 || stored.m_SlotIndex > 1)
        return;
    // The stored action is read from and written to the active weapon set of the current page, so
    // a key does not affect the other set or the other pages.
    m_SkillBarPages[m_SkillBarPage].m_Slots[stored.m_SlotIndex + HeroSlotsOffset(0, m_FirstWeaponSet)] =
        stored.m_Entry;
    CEventHandler::PostEvent(kHeroSlotsBarChanged, id);
}

// The skill a skill-bar slot uses: its own, or the weapon set's basic attack.
static int32_t HeroSlotsSkillOf(CHero& hero, const SHeroAction& entry)
{
    if (entry.m_SkillId == 0 && entry.m_Kind == ACTION_SLOT_ATTACK)
        return static_cast<int32_t>(hero.GetBasicAttackSkill());
    return entry.m_SkillId;
}

// Only queues the powerup; no rage is deducted here. The flag notEnoughRage is set on a rage
// refusal and otherwise left as it was, so the caller must initialise it.
bool CHero::AddSlotAction(int32_t slot, int32_t powerup, bool& notEnoughRage)
{
    if (slot < 0 || slot > 1 || m_SlotActions[slot].GetCount() >= kHeroSlotsMaxQueued)
        return false;
    const int32_t skillId = HeroSlotsSkillOf(*this, GetActionSlot(slot));
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || spell->skill == nullptr || spell->skill->GetPowerupType(powerup) == 0 ||
        !IsSkillActionUnlocked(skillId, powerup))
        return false;
    const int64_t cost = spell->GetPowerupCost();
    const int64_t count = m_SlotActions[slot].GetCount();
    // The whole queue must be affordable, not just the new entry. At a cost of 20 with two queued,
    // a third needs 20 * 3 = 60, so 50 rage refuses it. The cheat constant skips this test.
    if (C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 0 && cost * (count + 1) > m_Rage)
    {
        notEnoughRage = true;
        return false;
    }
    m_SlotActions[slot].Add(powerup);
    HeroSlotsPlaySound(kHeroSlotsSoundAdded);
    if (CTutorialManager* tutorials = HeroSlotsTutorials())
    {
        tutorials->Complete(kHeroSlotsTutorialRage);
        if (!tutorials->IsKnownType(kHeroSlotsTutorialRage))
            tutorials->Show(kHeroSlotsTutorialPowerup);
    }
    return true;
}

void CHero::RemoveSlotAction(int32_t slot, int32_t powerup)
{
    if (slot < 0 || slot > 1)
        return;
    // Takes out a single entry; if the powerup was queued twice, the other one stays.
    const int32_t at = m_SlotActions[slot].Find(powerup);
    if (at >= 0)
        m_SlotActions[slot].RemoveAt(at);
}

int32_t CHero::CountSlotAction(int32_t slot, int32_t powerup)
{
    if (slot < 0 || slot > 1)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < m_SlotActions[slot].GetCount(); ++i)
        if (m_SlotActions[slot][i] == powerup)
            ++count;
    return count;
}

void CHero::ClearSlotActions(int32_t slot)
{
    if (slot >= 0 && slot <= 1)
        m_SlotActions[slot].Clear();
}

// Queues action i of the levels as often as its level; true when any was queued.
static bool HeroSlotsQueueLevels(CHero& hero, int32_t slot, const A2Array<int32_t>& levels, bool& notEnoughRage)
{
    // Levels {2, 0, 1} queue the powerups 0, 0, 2. With {2, 2, 0} the queue is full after 0, 0, 1
    // and the last attempt is refused, so lower numbers get the room and the rage first.
    // AddSlotAction stands left of the || so that it still runs once something was queued.
    bool any = false;
    const int32_t actions = levels.GetCount() < 3 ? levels.GetCount() : 3;
    for (int32_t i = 0; i < actions; ++i)
        for (int32_t n = 0; n < levels[i]; ++n)
            any = hero.AddSlotAction(slot, i, notEnoughRage) || any;
    return any;
}

bool CHero::FillSlotActionsWithDefaults(int32_t skillId, int32_t slot, bool& notEnoughRage)
{
    if (slot < 0 || slot > 1)
        return false;
    // Clearing first keeps old entries from counting against the limit of three and the rage
    // check. The slot therefore ends up empty when nothing can be queued.
    m_SlotActions[slot].Clear();
    A2Array<int32_t> levels;
    GetDefaultSkillActionLevels(skillId, levels);
    return HeroSlotsQueueLevels(*this, slot, levels, notEnoughRage);
}

bool CHero::FillSlotActions(int32_t slot, bool& notEnoughRage)
{
    if (slot < 0 || slot > 1)
        return false;
    const int32_t skillId = HeroSlotsSkillOf(*this, GetActionSlot(slot));
    // Levels saved for the skill win over the defaults, even if they are all zero and queue
    // nothing.
    if (!m_SkillActionLevels.Contains(static_cast<uint32_t>(skillId)))
        return FillSlotActionsWithDefaults(skillId, slot, notEnoughRage);
    m_SlotActions[slot].Clear();
    const A2Array<int32_t> levels = m_SkillActionLevels.Get(static_cast<uint32_t>(skillId));
    return HeroSlotsQueueLevels(*this, slot, levels, notEnoughRage);
}

// Builds the list of powerups that goes out with a command. A queue filled by hand is returned as
// it is; otherwise automatic powerups may fill a copy, and m_SlotActions itself stays unchanged.
A2Array<int32_t> CHero::GetEffectiveSlotActions(int32_t slot)
{
    A2Array<int32_t> list;
    if (slot < 0 || slot > 1)
        return list;
    list = m_SlotActions[slot];
    if (!list.IsEmpty() || !HasComponent(COMPONENT_CASTER))
        return list;
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr || !state->autoPowerup)
        return list;
    const int32_t skillId = HeroSlotsSkillOf(*this, GetActionSlot(slot));
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr)
        return list;
    const int64_t cost = spell->GetPowerupCost();
    const int64_t rage = m_Rage;
    A2Array<int32_t> levels;
    GetSkillActionLevels(levels, skillId);
    int64_t sum = 0;
    for (int32_t i = 0; i < levels.GetCount(); ++i)
        for (int32_t n = 0; n < levels[i]; ++n)
        {
            // Stops at the first powerup the rage cannot cover. With 50 rage, a cost of 20 and
            // levels {1, 2}, the list takes 0 (sum 20) and 1 (sum 40), and the second 1 would need
            // 60, so {0, 1} is returned.
            if (rage < sum + cost)
                return list;
            sum += cost;
            list.Add(i);
        }
    return list;
}

void CHero::OnPowerupsUsed(int32_t count)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetLocalHeroId() == static_cast<int32_t>(id))
        HeroSlotsPlaySound(kHeroSlotsSoundUsed);
    // Both queues are emptied whichever slot was used, while the sound above plays for the local
    // hero alone.
    m_SlotActions[0].Clear();
    m_SlotActions[1].Clear();
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(id, kHeroSlotsDeedPowerupsUsed, 0, 1);
    UpdateEquippedItems(kHeroSlotsConditionPowerupUse, count);
}

// Index 0 and 1 become the slots 2 and 3 of HandleActionSlot. Only a press is passed on, so any
// other held slot is released first.
void CHero::UseExtraSkillSlot(int32_t index)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    HandleActionSlot(index + 2, true, mouse != nullptr && mouse->m_current.bShift, false);
}
