/*
 * Checks the record rules of CBadassManager without building the game's own definitions. The first
 * tests make single records through Record and drive clamping, levels and rewards directly; later
 * ones fill a local manager with Define or DefineStatistic and look at lookup, order and raw
 * progress. A level is the number of thresholds reached, so the threshold lists decide most
 * expected values. The tests share no state, as each one makes its own records or manager.
 */
#include "profile/CBadassManager.h"

#include "foundation/HashName.h"
#include "tests/profile/deeds/DeedRecordLists.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
using Key = CBadassManager::SBadassKey;
using Reward = CBadassManager::CBadassReward;

// RewardList gets the number of thresholds, so there is one reward of the given kind per level.
CBadassManager::CBadassAchievement Record(const std::vector<int32_t>& thresholds, int32_t kind, int32_t progress)
{
    return CBadassManager::CBadassAchievement(u"record", {1, 0}, progress, 0, ThresholdList(thresholds),
                                              RewardList(kind, static_cast<int32_t>(thresholds.size())), true,
                                              false);
}
} // namespace

TEST(BadassModel, ProgressMovesWithinTheLevelsReached)
{
    struct Case
    {
        std::vector<int32_t> thresholds;
        int32_t kind;
        int32_t from;
        int32_t amount;
        int32_t expected;
    };
    // With thresholds 1, 5, 10 a progress of 6 has reached level 2, so 6 - 4 = 2 is lifted back to
    // that level's threshold 5. In the first INT32_MAX row the plain sum 2147483600 + 100 does not
    // fit in 32 bits, so the limit has to hold without relying on a wrapped result.
    const Case cases[] = {
        {{1, 5, 10}, 0, 7, 100, 10},                      // a bounded record stops at its last threshold
        {{1, 5, 10}, 0, 6, -4, 5},                        // a decrease keeps level 2
        {{1, 5, 10}, 0, 3, -10, 1},                       // and level 1
        {{1, 5, 10}, 0, 0, -10, 0},                       // level 0 falls to 0 at the lowest
        {{15}, 3, 3, -5, 0},                              // a scaled record goes down to 0
        {{15}, 3, 3, 20, 15},                             // and up to its last threshold
        {{INT32_MAX}, 0, 2147483600, 100, INT32_MAX - 1}, // a counter stops one below its INT_MAX threshold
        {{INT32_MAX}, 0, INT32_MAX - 1, 1, INT32_MAX - 1},
        {{INT32_MAX}, 0, 5, INT32_MIN, 0},
    };
    for (const Case& c : cases)
    {
        CBadassManager::CBadassAchievement record = Record(c.thresholds, c.kind, c.from);
        record.ChangeProgress(c.amount);
        EXPECT_EQ(record.Progress, c.expected) << "from " << c.from << " by " << c.amount;
    }
    CBadassManager::CBadassAchievement statistic = Record({INT32_MAX}, 0, 2147483600);
    // Stopping one below the threshold is what keeps the level at 0, however long the counter
    // runs.
    statistic.ChangeProgress(100);
    EXPECT_EQ(statistic.GetLevel(), 0);
}

TEST(BadassModel, LevelsThresholdsAndRewardsByIndex)
{
    CBadassManager::CBadassAchievement record = Record({1, 5, 10}, 1, 0);
    const int32_t levels[][2] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {500, 3}};
    for (const auto& [progress, level] : levels)
    {
        record.Progress = progress;
        EXPECT_EQ(record.GetLevel(), level) << progress;
    }
    // Thresholds are asked by level, counted from 1: level 3 gives the last entry, 10. Level 0 and
    // a level past the end both give 0.
    EXPECT_EQ(record.GetThreshold(0), 0);
    EXPECT_EQ(record.GetThreshold(1), 1);
    EXPECT_EQ(record.GetThreshold(3), 10);
    EXPECT_EQ(record.GetThreshold(4), 0);

    // For GetReward -1 means the current level, while other values are indices from 0. Index 3 is
    // therefore already past the three rewards, and progress 5, level 2, gives the reward at index
    // 1.
    record.Progress = 0;
    EXPECT_EQ(record.GetReward(-1).Kind, 0); // nothing reached: an empty reward
    EXPECT_EQ(record.GetReward(3).Kind, 0);
    record.Progress = 5;
    EXPECT_EQ(record.GetReward(-1).Kind, 1);

    // Here -1 is not read as the current level: progress 5 has a reward without actions, which
    // would give true, yet the answer is false as for any index out of range.
    EXPECT_FALSE(record.IsModifierOnlyReward(-1));
    EXPECT_FALSE(record.IsModifierOnlyReward(3));
    EXPECT_TRUE(record.IsModifierOnlyReward(0)); // no actions at all
    record.Rewards[0].Actions.Add(
        CBadassManager::SBadassRewardAction(2, 0, 3.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, {}, C2String()));
    EXPECT_FALSE(record.IsModifierOnlyReward(0));
}

TEST(BadassModel, RecordKindsFollowTheFirstReward)
{
    struct Case
    {
        int32_t kind;
        bool reportToSteam;
        bool perk, unbounded, steam;
    };
    // Kind 2 marks a perk and kind 3 an unbounded record. Steam gets a record only if
    // ReportToSteam is set and it is no perk, so kind 2 fails despite its flag.
    const Case cases[] = {
        {0, true, false, false, true}, {1, true, false, false, true},   {2, true, true, false, false},
        {3, true, false, true, true},  {0, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        CBadassManager::CBadassAchievement record = Record({1}, c.kind, 0);
        record.ReportToSteam = c.reportToSteam;
        EXPECT_EQ(record.IsPerk(), c.perk) << c.kind;
        EXPECT_EQ(record.IsUnbounded(), c.unbounded) << c.kind;
        EXPECT_EQ(record.IsSteamAchievement(), c.steam) << c.kind;
    }
}

TEST(BadassModel, TheActionCarriesItsValueAsTheModifiers)
{
    A2Array<SCondition> conditions;
    conditions.AddInPlace();
    const CBadassManager::SBadassRewardAction action(0, 1, 2.5f, 7, PROPERTY_HITPOINTS, MODIFIER_PRIORITY_BONUS_PERCENT,
                                                     conditions, C2String(u"name"));
    EXPECT_EQ(action.Kind, 0);
    EXPECT_EQ(action.Target, 1);
    EXPECT_EQ(action.Id, 7u);
    EXPECT_FLOAT_EQ(action.Value, 2.5f);
    EXPECT_FLOAT_EQ(action.Modifier.value, 2.5f);
    EXPECT_EQ(action.Modifier.property, PROPERTY_HITPOINTS);
    EXPECT_EQ(action.Modifier.priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
    // The conditions passed in land in the modifier's conditions and must not turn up among its
    // preconditions.
    EXPECT_EQ(action.Modifier.conditions.GetCount(), 1);
    EXPECT_TRUE(action.Modifier.preconditions.IsEmpty());
    EXPECT_TRUE(action.Name.Equals(u"name"));
}

TEST(BadassModel, TheFirstDefinitionOfAKeyAndOfANameWins)
{
    // Three calls leave two records: the second is refused for its key, the third for its name,
    // although its key {65, 0} is free.
    CBadassManager deeds;
    deeds.Define(u"swag", {64, 0}, ThresholdList({1, 2}), 0, RewardList(1, 1), true, false);
    deeds.Define(u"other", {64, 0}, ThresholdList({9}), 0, {}, true, false);
    deeds.Define(u"SWAG", {65, 0}, ThresholdList({1}), 0, {}, true, false); // the same lower-cased name hash

    ASSERT_EQ(deeds.GetRecordCount(), 2);
    const CBadassManager::CBadassAchievement* swag = deeds.FindDeed({64, 0});
    ASSERT_NE(swag, nullptr);
    EXPECT_TRUE(swag->Id.Equals(u"swag"));
    EXPECT_EQ(swag->NameHash, HashName(u"swag"));
    ASSERT_EQ(swag->Rewards.GetCount(), 2); // padded to the thresholds
    EXPECT_EQ(swag->Rewards[0].Kind, 1);
    EXPECT_EQ(swag->Rewards[1].Kind, 0);
    EXPECT_EQ(deeds.FindKeyByNameHash(HashName(u"swag")), (Key{64, 0}));
    EXPECT_EQ(deeds.FindKeyByNameHash(12345), CBadassManager::kNoKey);
}

TEST(BadassModel, KeysSortByTypeThenUnsignedIndex)
{
    CBadassManager deeds;
    // Type is signed, so -1 comes first. Index is unsigned: read as signed, 0xF0000000 would be
    // negative and sort before 0x10000000. The four statistics share one name and all stay, so a
    // repeated name is no obstacle for DefineStatistic.
    const Key keys[] = {{3, 0xF0000000u}, {-1, 0}, {3, 0x10000000u}, {0, 5}};
    for (const Key& key : keys)
        deeds.DefineStatistic(u"stat", key);
    const A2Array<CBadassManager::SProgressEntry> list = deeds.GetProgressList();
    const Key order[] = {{-1, 0}, {0, 5}, {3, 0x10000000u}, {3, 0xF0000000u}};
    ASSERT_EQ(list.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].first, order[i]) << i;

    // The stored form keeps the unsigned index bit for bit.
    const SBadassKeyData data = Key{3, 0xF0000000u}.ToData();
    EXPECT_EQ(data.second, static_cast<int32_t>(0xF0000000u));
    EXPECT_EQ(Key::FromData(data), (Key{3, 0xF0000000u}));
}

TEST(BadassModel, LookupsOfAMissingKeyAndRawProgress)
{
    CBadassManager deeds;
    deeds.DefineStatistic(u"stat", {40, 0});
    EXPECT_EQ(deeds.GetProgress({41, 0}), -1);
    EXPECT_EQ(deeds.GetLevel({41, 0}), -1);
    EXPECT_EQ(deeds.FindDeed({41, 0}), nullptr);
    deeds.SetProgress({41, 0}, 5); // nothing to set

    deeds.SetProgress({40, 0}, INT32_MAX); // raw: no clamping
    EXPECT_EQ(deeds.GetProgress({40, 0}), INT32_MAX);
    // Only a raw value gets here; ChangeProgress would have stopped at INT32_MAX - 1 and level 0.
    EXPECT_EQ(deeds.GetLevel({40, 0}), 1);
    deeds.SetProgress(CBadassManager::SProgressEntry{{40, 0}, -3});
    EXPECT_EQ(deeds.GetProgress({40, 0}), -3);
    deeds.ResetAllProgress();
    EXPECT_EQ(deeds.GetProgress({40, 0}), 0);

    // Clear has to empty the name lookup along with the records, or a hash would still lead to a
    // key without a record.
    deeds.Clear();
    EXPECT_EQ(deeds.GetRecordCount(), 0);
    EXPECT_EQ(deeds.FindKeyByNameHash(HashName(u"stat")), CBadassManager::kNoKey);
}

TEST(BadassModel, InkMapsAreSortedAndUnique)
{
    const CBadassManager deeds;
    const A2Array<C2String>& maps = deeds.GetInkMaps();
    ASSERT_EQ(maps.GetCount(), 9);
    for (int32_t i = 1; i < maps.GetCount(); ++i)
        EXPECT_LT(maps[i - 1].Compare(maps[i]), 0) << i;
    EXPECT_TRUE(maps.Contains(C2String(u"terep_ink4")));
}

TEST(BadassModel, GloryLevels)
{
    // Levels outside 0 to 10, negative ones included, cost INT32_MAX.
    const int32_t cases[][2] = {{-1, INT32_MAX}, {INT32_MIN, INT32_MAX}, {0, 0}, {1, 179},
                                {10, 40000},     {11, INT32_MAX}};
    for (const auto& [level, glory] : cases)
        EXPECT_EQ(GetGloryForLevel(level), glory) << level;
}
