// The ink monster: its summon request to the realm, its hunger on the play
// time, and the hunts it is sent on from its window, which bring back gold
// and items. Its state lives in the campaign state, so saves carry it.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CLogger.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Keeps the monster's charge and timers in GameState->lair.inkMonster and does nothing without a
// GameState. A summon and a hunt both start by copying inkCharge to inkChargeInUse, which then
// sets the monster's strength or the size of the loot; inkWorking bars a summon while a hunt runs.
// UpdateInkMonster has to be called regularly, as it takes charge away, counts the hunt down and
// pays it out. The modifiers of the items in InkMonsterItems are collected afresh for each of
// these steps and bend its numbers.
constexpr int32_t kInkLootSound = 17;
constexpr uint32_t kInkGoldColour = 0xFFFFD232u;
constexpr int32_t kInkLogChannelGame = 0;
constexpr int32_t kInkLogLevelWarning = 1;
constexpr int32_t kInkConditionSkill = 3; // a condition naming a skill id
constexpr int32_t kInkLootMin = 1;
constexpr int32_t kInkLootMax = 11;

// A float as the int32 it truncates to, clamped first: no conversion of a
// float outside the range; NaN counts as 0.
float InkClampToInt32Range(float value)
{
    if (std::isnan(value))
        return 0.0f;
    // The upper bound is the largest float below 2^31; 2147483647 would round up to 2^31 as a
    // float, which int32_t cannot hold.
    return std::clamp(value, -2147483648.0f, 2147483520.0f);
}

CHero* InkLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The play time plus an interval, within the play time's int32 range.
int32_t InkPlayTimeAfter(int32_t playTime, int32_t interval)
{
    // Summed in 64 bits, so that a play time near the top of the range stops at INT32_MAX instead
    // of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(playTime) + interval, INT32_MIN, INT32_MAX));
}
} // namespace

// Each modifier aimed at the monster itself works on the previous one's result, so percentages
// compound and order matters. A value of 100 with a base of 10, a percentage of 50 and a bonus of
// 5 gives 5 + 150 * 110 * 0.01 = 170. A percentage below -100 counts as -100. With roundEach, 5
// raised twice by 10 percent goes to 6 and then 7, not to 5.5 and 6.05.
float CCharacterProfile::ApplyInkMonsterModifiers(const A2Array<CArtifact::SCollectedModifier>& modifiers,
                                                  EProperty property, float value, bool roundEach)
{
    for (const CArtifact::SCollectedModifier& pair : modifiers)
    {
        if (pair.second != ENCHANTMENT_TARGET_SELF)
            continue;
        const C2Modifier& modifier = pair.first;
        const float baseFix = modifier.GetValueIfMatches(MODIFIER_PRIORITY_BASE_FIX, property, nullptr);
        const float bonusPercent = modifier.GetValueIfMatches(MODIFIER_PRIORITY_BONUS_PERCENT, property, nullptr);
        const float bonusFix = modifier.GetValueIfMatches(MODIFIER_PRIORITY_BONUS_FIX, property, nullptr);
        value = InkClampToInt32Range(bonusFix + std::max(0.0f, 100.0f + bonusPercent) * (baseFix + value) * 0.01f);
        if (roundEach)
            value = static_cast<float>(static_cast<int32_t>(InkClampToInt32Range(value + 0.5f)));
    }
    return value;
}

// Appends to out without clearing it, in item order, which is the order the modifiers are later
// applied in.
void CCharacterProfile::CollectInkMonsterModifiers(A2Array<CArtifact::SCollectedModifier>& out) const
{
    for (CArtifact* item : InkMonsterItems)
        if (item != nullptr)
            for (const CArtifact::SCollectedModifier& pair : item->CollectModifiers(false))
                out.Add(pair);
}

// Refuses while a hunt runs or when no charge is left. True means the request was accepted;
// SummonInkMonster still sends nothing if there is no game control.
bool CCharacterProfile::OnInkMonsterRequest(float x, float y)
{
    // A position that is not finite would place the monster nowhere.
    if (GameState == nullptr || !std::isfinite(x) || !std::isfinite(y))
        return false;
    C2InkMonsterData& ink = GameState->lair.inkMonster;
    if (ink.inkWorking || ink.inkCharge == 0)
        return false;
    // Must be set before the call, since SummonInkMonster reads the charge from here.
    ink.inkChargeInUse = ink.inkCharge;
    SummonInkMonster(D3DXVECTOR2(x, y));
    return true;
}

void CCharacterProfile::SummonInkMonster(const D3DXVECTOR2& position)
{
    if (GameState == nullptr)
        return;
    // A full charge summons the monster at full strength; less charge takes
    // as many percent off its life, damage, defence and resistance.
    const int32_t charge = GameState->lair.inkMonster.inkChargeInUse;
    // A charge of 70 gives -30. The 64-bit subtraction cannot overflow for any int32_t charge.
    const float weakening = -static_cast<float>(100 - static_cast<int64_t>(charge));
    A2Array<C2Modifier> modifiers;
    for (EProperty property : {PROPERTY_HITPOINTS, PROPERTY_DAMAGE, PROPERTY_DEFENSE, PROPERTY_FULL_RESISTANCE})
    {
        C2Modifier modifier;
        modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
        modifier.property = property;
        modifier.value = weakening;
        modifiers.Add(modifier);
    }
    A2Map<uint32_t, int32_t> skillLevels;
    A2Array<CArtifact::SCollectedModifier> pairs;
    CollectInkMonsterModifiers(pairs);
    for (const CArtifact::SCollectedModifier& pair : pairs)
    {
        const C2Modifier& modifier = pair.first;
        // Modifiers on the monster itself are passed on as they are. A spell level is passed on
        // only if its first condition names a skill, as a pair of skill id and level; the rest are
        // left out.
        if (pair.second == ENCHANTMENT_TARGET_SELF)
            modifiers.Add(modifier);
        else if (pair.second == ENCHANTMENT_TARGET_SPELL && modifier.property == PROPERTY_SPELL_LEVEL &&
                 !modifier.conditions.IsEmpty() && modifier.conditions[0].type == kInkConditionSkill)
            skillLevels.Set(static_cast<uint32_t>(modifier.conditions[0].value),
                            static_cast<int32_t>(InkClampToInt32Range(modifier.value)));
    }

    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    // The receiver has to read in this same order: position, modifier count, modifiers, skill
    // count, then pairs of id and level.
    C2Archive archive;
    archive.WriteFloat(position.x);
    archive.WriteFloat(position.y);
    archive.WriteInt32(modifiers.GetCount());
    for (C2Modifier& modifier : modifiers)
        modifier.Serialize(archive);
    archive.WriteInt32(skillLevels.GetCount());
    for (const auto& entry : skillLevels)
    {
        archive.WriteInt32(entry.first);
        archive.WriteInt32(entry.second);
    }
    control->SendArchiveMessage(0, EGCM_SUMMON_INK_MONSTER, archive, true, 0);
}

void CCharacterProfile::SendInkMonsterHunting()
{
    if (GameState == nullptr)
        return;
    C2InkMonsterData& ink = GameState->lair.inkMonster;
    // A non-zero inkWorkDuration marks a hunt under way, so a second call cannot restart it.
    if (ink.inkWorkDuration != 0.0f || ink.inkCharge == 0)
        return;
    A2Array<CArtifact::SCollectedModifier> pairs;
    CollectInkMonsterModifiers(pairs);
    const float duration = ApplyInkMonsterModifiers(
        pairs, PROPERTY_HUNTING_DURATION,
        static_cast<float>(C2ConstArray::GetInt(ConstId::INK_MONSTER_HUNTING_TIME_MSEC)), false);
    ink.inkWorkDuration = duration;
    ink.inkWorkTimeLeft = duration;
    // Fixes the charge that decides the loot, so hunger during the hunt does not lower it.
    ink.inkChargeInUse = ink.inkCharge;
    ink.inkWorking = true;
    CHero* hero = InkLocalHero();
    CRealmControl* realm = GetLocalRealmControl();
    // The hunt has already begun at this point; without a hero or a local realm only the cool-down
    // message is skipped.
    if (hero == nullptr || realm == nullptr)
        return;
    // The summon skill shows its cool-down for the hunt's length.
    const CGameMessageRecord<16> record = PackSoldierSpellCooldown(
        static_cast<uint16_t>(hero->id & 0xFFFFu), static_cast<int32_t>(HashName(u"buff__summoninkmonster")), duration,
        static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, true, 0xFFFFFFFF, 0);
}

// Runs two clocks: hunger is compared with the battle's play time, while a hunt is counted down by
// frameTime, which must be in milliseconds like the hunting time it is taken from.
void CCharacterProfile::UpdateInkMonster(float frameTime)
{
    if (GameState == nullptr)
        return;
    C2InkMonsterData& ink = GameState->lair.inkMonster;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const int32_t playTime = battle != nullptr ? battle->GetGameTimeMs() : 0;

    // Hunger: a point of charge each interval of play time; a fresh level only
    // schedules the first loss.
    if (ink.inkEffectEndTime == 0 || playTime >= ink.inkEffectEndTime)
    {
        if (ink.inkEffectEndTime != 0)
            AddInkCharge(-1);
        // Collected anew for each interval, so a change of items affects the next interval and not
        // the one running.
        A2Array<CArtifact::SCollectedModifier> pairs;
        CollectInkMonsterModifiers(pairs);
        const float interval = ApplyInkMonsterModifiers(
            pairs, PROPERTY_INK_MONSTER_HUNGER,
            static_cast<float>(C2ConstArray::GetInt(ConstId::INK_MONSTER_HUNGER_INTERVAL_MSEC)), true);
        // Counted from now, not from the deadline that passed: a loss due at 60000 but seen at
        // 200000 costs one point, not several.
        ink.inkEffectEndTime = InkPlayTimeAfter(playTime, static_cast<int32_t>(interval));
    }

    if (!ink.inkWorking || ink.inkWorkDuration == 0.0f)
        return;
    ink.inkWorkTimeLeft -= frameTime;
    if (ink.inkWorkTimeLeft > 0.0f)
        return;
    // Cleared before the payout, so that the early return below still ends the hunt and the next
    // one can be sent.
    ink.inkWorkDuration = 0.0f;
    ink.inkWorkTimeLeft = 0.0f;
    ink.inkWorking = false;

    CHero* hero = InkLocalHero();
    // Integer division: level 12 gives 3 rolls, which a charge of 85 raises to 7 and a charge of
    // 10 lowers to 1. At level 4 a charge of 10 gives -1, which the clamp lifts to 1 if no item
    // changes it.
    int32_t count = hero != nullptr ? hero->GetLevel() / 5 + 1 : 1;
    const int32_t charge = ink.inkChargeInUse;
    if (charge < 25)
        count -= 2;
    else if (charge >= 80)
        count += 4;
    else if (charge >= 50)
        count += 2;
    A2Array<CArtifact::SCollectedModifier> pairs;
    CollectInkMonsterModifiers(pairs);
    count = std::clamp(
        static_cast<int32_t>(ApplyInkMonsterModifiers(pairs, PROPERTY_HUNTING_LOOT, static_cast<float>(count), true)),
        kInkLootMin, kInkLootMax);

    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    if (lists == nullptr)
        return;
    SLootItem entry;
    entry.kind = LOOT_RANDOM_LIST;
    entry.value = static_cast<int32_t>(HashName(u"Ink_monster_loot"));
    for (int32_t i = 0; i < count; ++i)
    {
        SLootItem result;
        // A failed roll is not repeated, so count is an upper limit on the finds.
        if (!lists->RollEntry(result, hero, -1, entry))
            continue;
        if (result.kind == LOOT_GOLD)
        {
            // Gold is credited even without a local hero; only the floating text needs one.
            AddGold(result.value);
            if (hero != nullptr && battle != nullptr)
                if (CFloatingTextManager* texts = battle->GetFloatingTexts())
                    texts->AddEventText(static_cast<int32_t>(hero->id), CFloatingTextManager::EVENT_GOLD, result.value,
                                        kInkGoldColour, 0, 1.0f, static_cast<int32_t>(hero->id));
            if (CAudioManager* audio = core->GetAudioManager())
                audio->PlayPreloadedSound(kInkLootSound);
        }
        else if (result.kind == LOOT_ARTIFACT)
        {
            const uint32_t id = static_cast<uint32_t>(result.value);
            CArtifact* item = FindArtifact(id);
            if (item == nullptr)
                continue;
            // An item no inventory takes is not left in Artifacts, where a save would carry it unreachable.
            if (StorageInventory.AddItem(item, SInventoryIndex(), false, false, true, true) ||
                HeroInventory.AddItem(item, SInventoryIndex(), false, false, true, true))
            {
                // Only the entry in Artifacts is dropped here; the item lives on in the inventory
                // that took it.
                RemoveArtifact(id);
                continue;
            }
            // Takes the entry out of Artifacts before the item is deleted, so no entry is left
            // pointing at a deleted item.
            RemoveArtifact(id);
            if (CLogger* logger = core->GetLogger())
                logger->Log(kInkLogChannelGame, kInkLogLevelWarning,
                            C2String(u"Ink monster loot: no room for item %u, it is dropped"), id);
            if (CEntityManager* entities = CMainCore::FindEntityManager())
                entities->DeleteArtifact(item, false, false);
        }
    }
}
