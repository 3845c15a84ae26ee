// How deed progress moves during play: adding progress, new levels and their
// rewards, played time and upgrade points.
#include "profile/CBadassManager.h"
#include "profile/deeds/DeedUnits.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CStatsAndAchievements.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{
// Upgrades are numbered 0 to 19, and the number is the second part of the key next to
// kUpgradeType.
constexpr int32_t kUpgradeCount = 20;
constexpr CBadassManager::SBadassKey kScenarioLevel{83, 0};
constexpr CBadassManager::SBadassKey kUpgradePoints{84, 0};
constexpr int32_t kUpgradeType = 85;
constexpr int32_t kPlayedMinutesType = 38;
constexpr CBadassManager::SBadassKey kBuffMinutes{39, 0};
// One sixtieth, to turn the frame time in seconds into minutes.
constexpr float kMinutesPerSecond = 0.016666668f;
constexpr float kBuffMinutesForDeed = 5.0f;
constexpr int32_t kNoticeColour = 128;
constexpr int32_t kGloryUpEffect = 0;
constexpr int32_t kBuffCategoryAura = 4;
constexpr int32_t kBuffCategoryBuff = 5;
constexpr int32_t kActivationActive = 1;

uint32_t ScenarioLevelHash()
{
    // The hash is computed on the first call and kept for later ones.
    static const uint32_t hash = HashName(u"scenario_level");
    return hash;
}

uint32_t TreasureHunterHash()
{
    static const uint32_t hash = HashName(u"treasure_hunter_dlc");
    return hash;
}

// The cost of upgrade level n (from 1).
int32_t UpgradeLevelCost(int64_t n)
{
    // Levels 1 to 5 cost 1 point each, 6 to 10 cost 2, and higher ones 3. UpgradeSpent holds the
    // sums of these prices, so a change here needs the same change there.
    return n <= 5 ? 1 : (n <= 10 ? 2 : 3);
}

// What levels 1 to e of one upgrade cost together.
int64_t UpgradeSpent(int64_t e)
{
    // For e = 7 the sum is 5 * 1 + 2 * 2 = 9, which is 2 * 7 - 5. For e = 12 it is 5 + 10 + 6 =
    // 21, which is 3 * 12 - 15.
    return e <= 5 ? e : (e <= 10 ? 2 * e - 5 : 3 * e - 15);
}

// The id of the Steam achievement of one level: "<id>_<level index>".
uint32_t LevelAchievementId(const C2String& id, int32_t levelIndex)
{
    // AddProgress passes the new level minus one, so reaching level 1 of the id "abc" hashes
    // "abc_0".
    C2String name(id);
    name.AppendChar(u'_');
    name.AppendNarrow(std::to_string(levelIndex).c_str());
    return HashName(UnitsOf(name));
}

void ShowOverHero(CHero* hero, const C2String& text)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr;
    // Without a hero, a battle or its floating texts the text is dropped, so callers need not
    // check first.
    if (hero == nullptr || texts == nullptr)
        return;
    texts->AddText(static_cast<int32_t>(hero->id), text, GetNamedColor(kNoticeColour), 0, 1.0f, -1, 0);
}

bool IsActiveBuffSkill(const C2Skill* skill)
{
    if (skill == nullptr)
        return false;
    // Both categories count, but only for a skill that is activated; a null skill has been turned
    // away above.
    const int32_t category = static_cast<int32_t>(skill->category);
    return (category == kBuffCategoryAura || category == kBuffCategoryBuff) &&
           static_cast<int32_t>(skill->activationType) == kActivationActive;
}
} // namespace

// The common way for progress to move in play. It changes the record, passes the value on as a
// stat, posts the reveal event, and, if the level rose, runs OnLevelUp before the perk event and
// the achievement unlock.
void CBadassManager::AddProgress(SBadassKey key, int32_t amount)
{
    CBadassAchievement* record = FindDeed(key);
    if (record == nullptr)
        return;
    const int32_t before = record->GetLevel();
    // A bounded record at its top level is finished and takes no change, not even a negative one.
    // An unbounded record passes, so it can still be lowered from its top.
    if (before == record->Thresholds.GetCount() && !record->IsUnbounded())
        return;
    record->ChangeProgress(amount);

    CStatsAndAchievements* steam = FindStatsAndAchievements();
    const bool steamAchievement = record->IsSteamAchievement();
    // The stat follows every accepted change, not just new levels.
    if (steamAchievement && steam != nullptr)
        steam->SetStat(record->NameHash, record->Progress);
    // The test looks at the present value and not at a crossing, so the event is posted again on
    // each accepted change while progress is at or above RevealAt.
    if (record->Progress >= record->RevealAt)
        CEventHandler::PostEvent(E2EVENT_HEROIC_DEED_COMPLETED, 0, nullptr);

    const int32_t after = record->GetLevel();
    // Lowering an unbounded record can reduce its level; that ends here, without reactions.
    if (after <= before)
        return;
    const bool perk = record->IsPerk();
    const C2String id = record->Id;
    const uint32_t nameHash = record->NameHash;
    // The level's reactions may define or drop records; the key stays, the record may not.
    OnLevelUp(key, before);
    if (perk)
    {
        // The key lives on the stack for the length of the call.
        SBadassKey raised = key;
        // The event carries the zero-based index of the level reached. It is raised once per call,
        // even when one amount crosses several thresholds.
        CEventHandler::RaiseEvent(E2EVENT_PERK_LEVEL_REACHED, static_cast<uint64_t>(after - 1), &raised);
    }
    // Records that have a stat under their own hash are covered by SetStat above; the others
    // unlock one achievement per level index.
    if (steamAchievement && steam != nullptr && !steam->HasStat(nameHash))
        steam->UnlockAchievement(LevelAchievementId(id, after - 1));
}

// Raises progress to a total instead of adding an amount: at 40, a value of 55 adds 15. A value at
// or below the present progress does nothing, so repeated calls with the same total count once.
void CBadassManager::RaiseProgressTo(SBadassKey key, int32_t value)
{
    const CBadassAchievement* record = FindDeed(key);
    if (record == nullptr || record->Progress >= value)
        return;
    // A difference past INT32_MAX is clamped before it is added.
    const int64_t difference = static_cast<int64_t>(value) - record->Progress;
    AddProgress(key, static_cast<int32_t>(std::min<int64_t>(difference, INT32_MAX)));
}

// Announces the new level, then runs the rewards if the level reached has a reward of kind 1.
// previousLevel is the level before the change; -1 runs the reward of the current level alone. The
// record must already hold its new progress, because the level and the name are read from it.
void CBadassManager::OnLevelUp(SBadassKey key, int32_t previousLevel)
{
    const CBadassAchievement* record = FindDeed(key);
    if (record == nullptr)
        return;
    CHero* hero = DeedLocalHero();

    C2String notice;
    // This test comes first, so the scenario level record gets its own notice whatever its reward
    // kind is.
    if (record->NameHash == ScenarioLevelHash())
    {
        notice = C2String(GetText(u"battle.GUI.GloryUp"));
        if (hero != nullptr)
        {
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
            // The effect is fetched once and kept in GloryEffect. 0 means not fetched yet, so a
            // level reached without a world leaves the fetch to a later one.
            if (GloryEffect == 0 && world != nullptr)
                GloryEffect = world->GetPreloadedEffect(kGloryUpEffect);
            if (GloryEffect != 0)
                hero->PlayEffect(GloryEffect, 3, 2, 0, 0, 1, 0);
        }
    }
    else if (record->IsPerk())
    {
        notice = C2String(GetText(u"battle.GUI.NewPerk"));
        notice.AppendChar(u' ');
        notice += record->GetName(-1);
    }
    else if (record->IsSteamAchievement() && !record->IsUnbounded())
    {
        notice = C2String(GetText(u"HeroicDeeds.NewAchievement"));
        notice.AppendChar(u' ');
        notice += record->GetName(-1);
    }
    AddBattleChatMessage(notice, false);
    ShowOverHero(hero, notice);

    // The reward of the level reached decides here, while IsPerk and IsUnbounded look at the first
    // reward of the record.
    if (record->GetReward(-1).Kind != 1)
        return;
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->ApplyBadassRewards();
    // The actions may change the records; each step looks the record up again.
    const int32_t level = record->GetLevel();
    if (previousLevel == -1)
    {
        record->GetReward(-1).Execute(*this);
    }
    else
    {
        // One change can cross several levels, and each gets its reward: from level 1 to level 3,
        // n is 2 and 3 and the rewards at index 1 and 2 run.
        for (int32_t n = previousLevel + 1; n <= level; ++n)
        {
            const CBadassAchievement* current = FindDeed(key);
            if (current == nullptr)
                return;
            // GetReward returns a copy, so the reward being executed stays alive even if its
            // actions drop the record.
            current->GetReward(n - 1).Execute(*this);
        }
    }
    record = FindDeed(key);
    // Rewards have run by this point; a silent record merely goes without the description over the
    // hero.
    if (record == nullptr || record->NameHash == TreasureHunterHash() || record->Silent)
        return;
    const C2String description = record->GetDescription(-1, true);
    if (hero == nullptr)
        return;
    A2Array<C2String> lines;
    // Each line of the description becomes a floating text of its own.
    description.Split(lines, u'\n', false);
    for (const C2String& line : lines)
        ShowOverHero(hero, line);
}

// Keeps two clocks, called with the time since the last call: whole played minutes, and the
// unbroken time the local hero has had a buff active.
void CBadassManager::Update(float seconds)
{
    const float minutes = seconds * kMinutesPerSecond;
    const float total = minutes + MinuteFraction;
    const int32_t whole = static_cast<int32_t>(total);
    // Progress takes whole minutes, so the rest is carried over. With 0.99 carried and a frame of
    // 1.2 seconds, the total is 1.01: one minute is added and about 0.01 stays.
    MinuteFraction = total - static_cast<float>(whole);
    if (whole > 0)
    {
        CMainCore* core = CMainCore::FindInstance();
        // The mode is the second part of the key, so the two kinds of play are counted in separate
        // records. Without a core the time goes to mode 2.
        const int32_t mode = core != nullptr && core->IsSinglePlayerServer() ? 1 : 2;
        AddProgress({kPlayedMinutesType, static_cast<uint32_t>(mode)}, whole);
    }

    // Without a local hero BuffMinutes keeps its value; it is neither advanced nor reset.
    if (CHero* hero = DeedLocalHero())
    {
        const auto* caster = static_cast<const CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CActiveSpellsManager* active = battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
        bool buffed = false;
        if (caster != nullptr && active != nullptr)
        {
            // Asked every frame: the list keeps its room from one frame to the next.
            static thread_local A2Array<CActiveSpellsManager::SActiveSpell> spells;
            // The list is static and still holds the spells of the previous call.
            spells.Clear();
            active->CollectAll(spells);
            for (const CActiveSpellsManager::SActiveSpell& spell : spells)
            {
                // Spells are matched by skill id: an active spell counts when the hero's caster
                // has a spell with the same id.
                const C2Spell* own = caster->FindSpell(spell.skillId);
                if (own != nullptr && IsActiveBuffSkill(own->GetSkill()))
                {
                    buffed = true;
                    break;
                }
            }
        }
        // A single frame without a buff sets the clock to zero, so 4.9 minutes followed by a gap
        // start over. Several buffs at once count the time once, because the loop stops at the
        // first match.
        BuffMinutes = buffed ? BuffMinutes + minutes : 0.0f;
    }
    if (BuffMinutes >= kBuffMinutesForDeed)
        AddProgress(kBuffMinutes, 1);
}

// Changes nothing, so it can be asked before offering the change; ChangeUpgradeLevel applies the
// same test.
bool CBadassManager::CanChangeUpgradeLevel(int32_t upgrade, bool raise) const
{
    if (upgrade < 0 || upgrade >= kUpgradeCount)
        return false;
    const CBadassAchievement* record = FindDeed({kUpgradeType, static_cast<uint32_t>(upgrade)});
    if (record == nullptr)
        return false;
    // Lowering needs only a level to give back; the points left do not matter.
    if (!raise)
        return record->Progress > 0;
    if (record->GetLevel() == record->Thresholds.GetCount())
        return false;
    const CBadassAchievement* points = FindDeed(kUpgradePoints);
    // The price is that of the next level: with progress 5, level 6 needs 2 points. The sum is
    // made in 64 bits so that adding 1 cannot overflow.
    return points != nullptr && points->Progress >= UpgradeLevelCost(static_cast<int64_t>(record->Progress) + 1);
}

bool CBadassManager::ChangeUpgradeLevel(int32_t upgrade, bool raise)
{
    if (!CanChangeUpgradeLevel(upgrade, raise))
        return false;
    const SBadassKey key{kUpgradeType, static_cast<uint32_t>(upgrade)};
    const int64_t progress = GetProgress(key);
    // The price is taken before the progress changes. Going from 5 to 6 pays for level 6, and
    // going from 6 to 5 refunds level 6, so both directions use the same 2 points.
    const int32_t cost = UpgradeLevelCost(raise ? progress + 1 : progress);
    AddProgress(kUpgradePoints, raise ? -cost : cost);
    AddProgress(key, raise ? 1 : -1);
    // The profile applies the rewards after both records have moved, so it does not see points and
    // level out of step.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->ApplyBadassRewards();
    return true;
}

// Checks that unspent points plus the price of all upgrade levels do not exceed two points per
// scenario level. If they do, all upgrades go to 0 and the full allowance is returned as unspent
// points.
void CBadassManager::ValidateUpgradePoints()
{
    // GetLevel gives -1 when the record is missing; the max turns that into an allowance of 0.
    const int64_t allowed = 2 * static_cast<int64_t>(std::max(GetLevel(kScenarioLevel), 0));
    // Levels outside 0-15 and negative points come only from a crafted save:
    // they count as overspent.
    bool invalid = false;
    int64_t spent = 0;
    if (const CBadassAchievement* points = FindDeed(kUpgradePoints))
    {
        invalid = points->Progress < 0;
        spent = points->Progress;
    }
    for (int32_t u = 0; u < kUpgradeCount; ++u)
    {
        const CBadassAchievement* upgrade = FindDeed({kUpgradeType, static_cast<uint32_t>(u)});
        if (upgrade == nullptr)
            continue;
        const int64_t e = upgrade->Progress;
        // The range check comes before the sum, so UpgradeSpent sees only 0 to 15, at most 30
        // points per upgrade.
        if (e < 0 || e > 15)
            invalid = true;
        else
            spent += UpgradeSpent(e);
    }
    // A total below the allowance is accepted as it is. At scenario level 10 the allowance is 20:
    // 8 unspent points and one upgrade at 10, worth 15, make 23 and lead to the reset.
    if (!invalid && spent <= allowed)
        return;
    // SetProgress is used because AddProgress would post events, update stats and might run level
    // reactions. It skips upgrades that have no record.
    for (int32_t u = 0; u < kUpgradeCount; ++u)
        SetProgress({kUpgradeType, static_cast<uint32_t>(u)}, 0);
    SetProgress(kUpgradePoints, static_cast<int32_t>(allowed));
}

bool CBadassManager::IsForwardedEventType(int32_t type)
{
    // The answer depends on the number alone; any type not listed, negative ones included, gives
    // false.
    switch (type)
    {
    case 10:
    case 13:
    case 18:
    case 30:
    case 33:
    case 35:
    case 36:
        return true;
    default:
        return false;
    }
}
