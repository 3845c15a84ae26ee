// The deed records, the manager's containers and lookups, and the rule by
// which progress moves.
#include "profile/CBadassManager.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"

#include <algorithm>
#include <climits>

namespace
{
// A counter stops one below INT_MAX: the statistics' single threshold is
// INT_MAX, and a sum that reached it would give a statistic a level.
constexpr int64_t kHighestProgress = INT32_MAX - 1;

// The argument is 64 bits wide so that callers can add two int32_t values without overflow before
// the clamp. A statistic at 2147483640 that gains 100 ends at 2147483646, one below its threshold,
// and stays at level 0.
int32_t ClampProgress(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, kHighestProgress));
}

// The order here does not matter, because the constructor inserts each name in sorted position.
constexpr const char16_t* kInkMapNames[] = {
    u"terep_ink_beggarking", u"terep_ink_in_the_well", u"terep_ink_monsta",
    u"terep_ink_scarecrow",  u"terep_ink_szobor",      u"terep_ink4",
    u"terep_ink_choice1",    u"terep_ink_choice2",     u"terep_ink_choice3",
};
} // namespace

CBadassManager::SBadassRewardAction::SBadassRewardAction(int32_t kind, int32_t target, float value, uint32_t id,
                                                         EProperty property, EModifierPriorityGroup valueKind,
                                                         const A2Array<SCondition>& conditions, const C2String& name)
    : Kind(kind), Target(target), Id(id), Value(value), Name(name)
{
    // The value is held twice, in Value and in the modifier, so code that changes one must change
    // the other.
    Modifier.priorityGroup = valueKind;
    Modifier.property = property;
    Modifier.value = value;
    Modifier.conditions = conditions;
}

CBadassManager::CBadassAchievement::CBadassAchievement(const C2String& id, SBadassKey key, int32_t progress,
                                                       int32_t revealAt, const A2Array<int32_t>& thresholds,
                                                       const A2Array<CBadassReward>& rewards, bool reportToSteam,
                                                       bool silent)
    : Id(id), NameHash(HashNameLower(id.GetBuffer())), Key(key), Progress(progress), RevealAt(revealAt),
      Thresholds(thresholds), Rewards(rewards), ReportToSteam(reportToSteam), Silent(silent)
{
}

// Counts thresholds from the front and stops at the first one above Progress, so Thresholds must
// be in ascending order. With thresholds 10, 50, 100 and a progress of 60 the level is 2.
int32_t CBadassManager::CBadassAchievement::GetLevel() const
{
    int32_t level = 0;
    while (level < Thresholds.GetCount() && Thresholds[level] <= Progress)
        ++level;
    return level;
}

// Levels count from 1 here while the array counts from 0; a level outside the array gives 0.
int32_t CBadassManager::CBadassAchievement::GetThreshold(int32_t n) const
{
    return n >= 1 && n <= Thresholds.GetCount() ? Thresholds[n - 1] : 0;
}

CBadassManager::CBadassReward CBadassManager::CBadassAchievement::GetReward(int32_t i) const
{
    // -1 asks for the reward of the current level. At level 0 the index stays -1 and the range
    // check below returns an empty reward. The result is a copy, so it outlives the record.
    if (i == -1)
        i = GetLevel() - 1;
    return i >= 0 && i < Rewards.GetCount() ? Rewards[i] : CBadassReward{};
}

// The kind of a record is that of its first reward; reading it needs no copy.
static int32_t RecordKind(const A2Array<CBadassManager::CBadassReward>& rewards)
{
    return rewards.IsEmpty() ? 0 : rewards[0].Kind;
}

bool CBadassManager::CBadassAchievement::IsPerk() const
{
    return RecordKind(Rewards) == 2;
}

bool CBadassManager::CBadassAchievement::IsUnbounded() const
{
    return RecordKind(Rewards) == 3;
}

bool CBadassManager::CBadassAchievement::IsSteamAchievement() const
{
    return RecordKind(Rewards) != 2 && ReportToSteam;
}

bool CBadassManager::CBadassAchievement::IsModifierOnlyReward(int32_t i) const
{
    // An index without a reward gives false, whereas a reward with no actions passes the loop and
    // gives true.
    if (i < 0 || i >= Rewards.GetCount())
        return false;
    for (const SBadassRewardAction& action : Rewards[i].Actions)
    {
        if (action.Kind != 0)
            return false;
    }
    return true;
}

// Moves the progress within its bounds and nothing more; AddProgress compares the levels before
// and after and triggers the reactions.
void CBadassManager::CBadassAchievement::ChangeProgress(int32_t amount)
{
    const int32_t before = GetLevel();
    int64_t progress = static_cast<int64_t>(Progress) + amount;
    const int32_t count = Thresholds.GetCount();
    // Progress stops at the last threshold, for unbounded records too: with a last threshold of
    // 100, 90 plus 25 gives 100.
    if (count > 0 && progress >= Thresholds[count - 1])
        progress = Thresholds[count - 1];
    if (amount < 0)
    {
        // A loss cannot take away a level already reached, unless the record is unbounded, which
        // may fall to 0. With thresholds 10, 50, 100 and progress 60, a change of -30 ends at 50,
        // but at 30 for an unbounded record.
        const int64_t floor = IsUnbounded() ? 0 : (before > 0 ? Thresholds[before - 1] : 0);
        progress = std::max(progress, floor);
    }
    Progress = ClampProgress(progress);
}

CBadassManager::CBadassManager()
{
    for (const char16_t* name : kInkMapNames)
    {
        C2String map(name);
        if (!InkMaps.Contains(map))
            InkMaps.InsertSorted(map);
    }
}

CBadassManager::~CBadassManager() = default;

void CBadassManager::Define(const C2String& id, SBadassKey key, const A2Array<int32_t>& thresholds, int32_t revealAt,
                            A2Array<CBadassReward> rewards, bool reportToSteam, bool silent)
{
    // The first definition of a key wins; a repeated call leaves the record and its progress as
    // they are.
    if (Deeds.Contains(key))
        return;
    // Pads with empty rewards so that each threshold has a reward at the same index: three
    // thresholds and one reward gain two empty ones.
    while (rewards.GetCount() < thresholds.GetCount())
        rewards.Add(CBadassReward{});
    CBadassAchievement record(id, key, 0, revealAt, thresholds, rewards, reportToSteam, silent);
    // The hash is read before the record is moved into Deeds, since a moved-from record should not
    // be relied on.
    const uint32_t nameHash = record.NameHash;
    Deeds.Set(key, std::move(record));
    // If two ids share a hash, the name lookup keeps the key defined first; the later record is
    // still reachable by its key.
    if (!KeysByName.Contains(nameHash))
        KeysByName.Set(nameHash, key);
}

// A statistic is a record that only counts. AddProgress keeps its progress below INT32_MAX, so it
// reaches neither its threshold nor its reveal value.
void CBadassManager::DefineStatistic(const C2String& id, SBadassKey key)
{
    A2Array<int32_t> thresholds;
    thresholds.Add(INT32_MAX);
    A2Array<CBadassReward> rewards;
    rewards.Add(CBadassReward{});
    Define(id, key, thresholds, INT32_MAX, std::move(rewards), false, false);
}

// The pointer leads into Deeds and is null for an unknown key. Look the record up again after any
// call that may define or clear records.
CBadassManager::CBadassAchievement* CBadassManager::FindDeed(SBadassKey key)
{
    return Deeds.Find(key);
}

const CBadassManager::CBadassAchievement* CBadassManager::FindDeed(SBadassKey key) const
{
    return Deeds.Find(key);
}

// -1 marks an unknown key, which keeps it apart from a record whose progress is 0.
int32_t CBadassManager::GetProgress(SBadassKey key) const
{
    const CBadassAchievement* record = FindDeed(key);
    return record != nullptr ? record->Progress : -1;
}

int32_t CBadassManager::GetLevel(SBadassKey key) const
{
    const CBadassAchievement* record = FindDeed(key);
    return record != nullptr ? record->GetLevel() : -1;
}

// Writes the value as given: no clamp, no event, no level reaction and no reward. Play code that
// should trigger those goes through AddProgress.
void CBadassManager::SetProgress(SBadassKey key, int32_t value)
{
    if (CBadassAchievement* record = FindDeed(key))
        record->Progress = value;
}

void CBadassManager::SetProgress(const SProgressEntry& entry)
{
    SetProgress(entry.first, entry.second);
}

void CBadassManager::ResetAllProgress()
{
    for (auto& entry : Deeds)
        entry.second.Progress = 0;
}

CBadassManager::SBadassKey CBadassManager::FindKeyByNameHash(uint32_t hash) const
{
    const SBadassKey* key = KeysByName.Find(hash);
    return key != nullptr ? *key : kNoKey;
}

// Each pair can be handed back to SetProgress to restore the value, provided the record has been
// defined by then.
A2Array<CBadassManager::SProgressEntry> CBadassManager::GetProgressList() const
{
    A2Array<SProgressEntry> list;
    list.ReserveRoomFor(Deeds.GetCount());
    for (const auto& entry : Deeds)
        list.Add({entry.first, entry.second.Progress});
    return list;
}

// Both containers are emptied together, because KeysByName would otherwise return keys that have
// no record.
void CBadassManager::Clear()
{
    Deeds.Clear();
    KeysByName.Clear();
}

int32_t GetGloryForLevel(int32_t level)
{
    // The index is the level, so level 3 gives 2000. The cast to unsigned turns a negative level
    // into a huge number, so one comparison rejects both ends, and those levels give INT32_MAX.
    static constexpr int32_t kGlory[] = {0, 179, 1000, 2000, 3500, 8000, 13000, 19000, 26000, 34000, 40000};
    constexpr uint32_t kLevels = sizeof(kGlory) / sizeof(kGlory[0]);
    return static_cast<uint32_t>(level) < kLevels ? kGlory[level] : INT32_MAX;
}

CBadassManager* FindBadassManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBadassManager() : nullptr;
}

CStatsAndAchievements* FindStatsAndAchievements()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetStatsAndAchievements() : nullptr;
}
