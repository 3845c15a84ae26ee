/*
 * Checks the deed tables that BuildDefinitions fills in, and how progress turns into levels. The
 * fixture builds a new manager for each test, and the tests find records by a key of type and
 * index, where the index is either a small number or the hash of a name. Table rows then compare
 * thresholds, rewards and reward actions with the records found. Progress lives in the same
 * manager, so a value set in one row stays until another row sets that key again.
 */
#include "profile/CBadassManager.h"

#include "foundation/HashName.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using Key = CBadassManager::SBadassKey;

// The ids are ASCII: enough to name a failing row.
std::string DeedAscii(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetAt(i));
    return out;
}

std::vector<int32_t> DeedThresholds(const CBadassManager::CBadassAchievement& record)
{
    // Copied into a standard vector so that a whole list can be compared at once and printed when
    // it differs.
    return std::vector<int32_t>(record.Thresholds.begin(), record.Thresholds.end());
}

class BadassDefinitions : public ::testing::Test
{
protected:
    void SetUp() override { manager.BuildDefinitions(); }

    // Reports a missing key as a failure but still returns a record, so the caller can go on
    // without a null check.
    const CBadassManager::CBadassAchievement& Record(Key key)
    {
        const CBadassManager::CBadassAchievement* record = manager.FindDeed(key);
        EXPECT_NE(record, nullptr) << key.Type << ", " << key.Index;
        // Static, because the function returns a reference that must outlive the call.
        static const CBadassManager::CBadassAchievement none;
        return record != nullptr ? *record : none;
    }

    CBadassManager manager;
};
} // namespace

TEST_F(BadassDefinitions, BuildsEveryRecordInKeyOrderWithTheStartPerksUnlocked)
{
    ASSERT_EQ(manager.GetRecordCount(), 154);
    const A2Array<CBadassManager::SProgressEntry> list = manager.GetProgressList();
    ASSERT_EQ(list.GetCount(), 154);
    // Starts at the second entry and compares each with the one before. Strictly less proves the
    // order and also rules out duplicate keys.
    for (int32_t i = 1; i < list.GetCount(); ++i)
        EXPECT_TRUE(list[i - 1].first < list[i].first) << "entry " << i;
    // Type 0 sorts before the other types, so the six start perks fill list positions 0 to 5. They
    // stand at level 1 although no progress was set.
    for (uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(list[static_cast<int32_t>(i)].first, (Key{0, i}));
        EXPECT_TRUE(Record({0, i}).IsPerk());
        EXPECT_EQ(manager.GetLevel({0, i}), 1);
    }

    // One record may count in more than one of these sums, so they need not add up to 154.
    int32_t perks = 0;
    int32_t scaled = 0;
    int32_t steam = 0;
    for (const CBadassManager::SProgressEntry& entry : list)
    {
        const CBadassManager::CBadassAchievement& record = Record(entry.first);
        perks += record.IsPerk() ? 1 : 0;
        scaled += record.IsUnbounded() ? 1 : 0;
        steam += record.IsSteamAchievement() ? 1 : 0;
        // Every threshold needs a reward to hand out. More rewards than thresholds are allowed.
        EXPECT_GE(record.Rewards.GetCount(), record.Thresholds.GetCount()) << DeedAscii(record.Id);
    }
    EXPECT_EQ(perks, 30);
    EXPECT_EQ(scaled, 20);
    EXPECT_EQ(steam, 84) << "the 62 deeds and the 22 upgrade records";
}

TEST_F(BadassDefinitions, BuildingAgainstChangesNothing)
{
    // Progress is set first so that a second build that reset it would show. Both values differ
    // from zero, the second far above the 2001 that gives its first level.
    manager.SetProgress({22, 2}, 77);
    manager.SetProgress({83, 0}, 5000);
    const A2Array<CBadassManager::SProgressEntry> before = manager.GetProgressList();
    manager.BuildDefinitions();
    const A2Array<CBadassManager::SProgressEntry> after = manager.GetProgressList();
    ASSERT_EQ(after.GetCount(), before.GetCount());
    // Compares whole entries, so a changed key and a changed progress are both caught.
    for (int32_t i = 0; i < after.GetCount(); ++i)
        EXPECT_EQ(after[i], before[i]) << "entry " << i;
}

TEST_F(BadassDefinitions, RecordsOfEachTable)
{
    struct Case
    {
        Key key;
        const char16_t* id;
        std::vector<int32_t> thresholds;
        int32_t revealAt;
        // Expected of every reward in the record, not only of the first.
        int32_t kind;
        bool steam;
        bool silent;
    };
    // A threshold of INT32_MAX marks records that just keep a number, with the same value for
    // RevealAt. RevealAt is independent of the thresholds: falank_kaja ends at 7 but has 9, and
    // videv_ritual has 1 and 2.
    const Case cases[] = {
        {{3, HashName(u"radid")}, u"kill_radid", {1}, 1, 0, true, false},
        {{3, HashName(u"chimney_sweep")}, u"kill_marquis_of_soot", {1}, 1, 0, true, false},
        {{10, HashName(u"Excalibur")}, u"sword_in_the_stone", {1}, 1, 0, true, false},
        {{63, 0}, u"map_visited_count", {3, 29}, 2, 0, true, false},
        {{1, 1}, u"killed_monsters_total", {50, 500, 5000, 50000, 500000}, 1, 0, true, false},
        {{22, 2}, u"dexterity", {40, 110}, 0, 2, true, false},
        {{36, 0}, u"iron_man", {1}, 1, 2, true, false},
        {{84, 0}, u"upgrade_points", {INT32_MAX}, INT32_MAX, 0, true, false},
        {{85, 19}, u"upgrade_mana_regen", {15}, 0, 3, true, false},
        {{10, HashName(u"Fifth_element")}, u"stat_fifth_element_found", {INT32_MAX}, INT32_MAX, 0, false, false},
        {{38, 2}, u"stat_gametime_multi", {INT32_MAX}, INT32_MAX, 0, false, false},
        {{80, 0}, u"falank_kaja", {1, 2, 3, 4, 5, 6, 7}, 9, 1, false, false},
        {{81, 0}, u"videv_ritual", {1}, 2, 0, false, false},
        {{86, 0}, u"viraveze_dlc", {1}, 1, 1, false, true},
    };
    for (const Case& c : cases)
    {
        const CBadassManager::CBadassAchievement& record = Record(c.key);
        SCOPED_TRACE(DeedAscii(C2String(c.id)));
        EXPECT_EQ(DeedAscii(record.Id), DeedAscii(C2String(c.id)));
        EXPECT_EQ(DeedThresholds(record), c.thresholds);
        EXPECT_EQ(record.RevealAt, c.revealAt);
        // These rows have exactly one reward per threshold: killed_monsters_total has five of
        // each. That is stricter than the rule for all records, which lets rewards outnumber
        // thresholds.
        ASSERT_EQ(record.Rewards.GetCount(), static_cast<int32_t>(c.thresholds.size()));
        for (const CBadassManager::CBadassReward& reward : record.Rewards)
            EXPECT_EQ(reward.Kind, c.kind);
        EXPECT_EQ(record.ReportToSteam, c.steam);
        EXPECT_EQ(record.Silent, c.silent);
    }
}

TEST_F(BadassDefinitions, RewardActionsOfEachTable)
{
    struct Case
    {
        Key key;
        int32_t level; // reward index
        // Position within the reward's actions, counted from zero. Rows that share a key and level
        // look at different actions of one reward.
        int32_t action;
        int32_t kind;
        int32_t target;
        float value;
        EProperty property;
        EModifierPriorityGroup group;
        std::vector<SCondition> conditions;
        uint32_t id;
        const char16_t* name;
    };
    const auto fix = MODIFIER_PRIORITY_BONUS_FIX;
    const auto percent = MODIFIER_PRIORITY_BONUS_PERCENT;
    // Unused fields are spelled out with their defaults, so a row also proves that nothing else is
    // set. The row for {83, 0} with index 29 reads the thirtieth and last reward. A skill
    // condition holds the hash of the skill's name, cast to a signed number.
    const Case cases[] = {
        {{0, 0}, 0, 0, 4, 0, 0.0f, PROPERTY_NONE, fix, {}, 0, u""},
        {{0, 1}, 0, 0, 0, 0, 180.0f, PROPERTY_SECONDCHANCE_COOLDOWN, MODIFIER_PRIORITY_BASE_FIX, {}, 0, u""},
        {{0, 3},
         0,
         0,
         0,
         0,
         2.0f,
         PROPERTY_SPELL_LEVEL,
         fix,
         {{CONDITION_TYPE_SKILL, static_cast<int32_t>(HashName(u"buff__arcanehealing"))}},
         0,
         u""},
        {{0, 3}, 0, 1, 0, 0, 10.0f, PROPERTY_POTION_EFFICIENCY, fix, {}, 0, u""},
        {{0, 4}, 0, 0, 0, 1, -33.0f, PROPERTY_DEAD_TIMER, percent, {}, 0, u""},
        {{0, 5}, 0, 0, 0, 0, 10.0f, PROPERTY_DAMAGE, percent, {{CONDITION_TYPE_MAX_RAGE, 0}}, 0, u""},
        {{22, 4}, 1, 0, 0, 0, -10.0f, PROPERTY_COOLDOWN, percent, {}, 0, u""},
        {{23, 1}, 1, 0, 2, 1, 10.0f, PROPERTY_NONE, fix, {}, 0, u""},
        {{23, 1}, 1, 1, 3, 1, 2.0f, PROPERTY_NONE, fix, {}, 0, u""},
        {{23, 0}, 0, 2, 0, 0, 1.0f, PROPERTY_ITEM_LEVEL_REQ, fix, {}, 0, u""},
        {{83, 0}, 29, 0, 7, 0, 2.0f, PROPERTY_NONE, fix, {}, 0, u""},
        {{85, 1}, 0, 0, 0, 0, 0.3f, PROPERTY_CRITICAL_HIT, fix, {}, 0, u""},
        {{85, 10}, 0, 0, 0, 0, -0.5f, PROPERTY_COOLDOWN, percent, {}, 0, u""},
        {{12, 2}, 0, 0, 6, 0, 0.0f, PROPERTY_NONE, fix, {}, 0, u"Filthy_Kelmoth"},
        {{80, 0}, 6, 0, 2, 0, 2.0f, PROPERTY_NONE, fix, {}, 0, u""},
        {{81, 3}, 0, 2, 0, 0, -12.0f, PROPERTY_MANA, fix, {}, 0, u""},
        {{86, 0}, 0, 1, 1, 0, 0.0f, PROPERTY_NONE, fix, {}, HashName(u"buff__ghostlymirage"), u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key.Type << ", " << c.key.Index << " reward " << c.level << " action "
                                        << c.action);
        const CBadassManager::CBadassAchievement& record = Record(c.key);
        // Guards the index below. A failed assertion ends the whole test, so the rows after it go
        // unchecked.
        ASSERT_LT(c.level, record.Rewards.GetCount());
        const A2Array<CBadassManager::SBadassRewardAction>& actions = record.Rewards[c.level].Actions;
        ASSERT_LT(c.action, actions.GetCount());
        const CBadassManager::SBadassRewardAction& action = actions[c.action];
        EXPECT_EQ(action.Kind, c.kind);
        EXPECT_EQ(action.Target, c.target);
        EXPECT_FLOAT_EQ(action.Value, c.value);
        EXPECT_FLOAT_EQ(action.Modifier.value, c.value) << "the value is also the modifier's";
        EXPECT_EQ(action.Modifier.property, c.property);
        EXPECT_EQ(action.Modifier.priorityGroup, c.group);
        // The conditions are compared in order, and an empty list in the row demands that there
        // are none.
        EXPECT_EQ(std::vector<SCondition>(action.Modifier.conditions.begin(), action.Modifier.conditions.end()),
                  c.conditions);
        EXPECT_EQ(action.Id, c.id);
        EXPECT_EQ(DeedAscii(action.Name), DeedAscii(C2String(c.name)));
    }
}

TEST_F(BadassDefinitions, LevelsAtTheTablesThresholds)
{
    struct Case
    {
        Key key;
        int32_t progress;
        int32_t level;
    };
    // A level is reached when progress equals the threshold: dexterity, with 40 and 110, gives 0
    // at 39, 1 at 40 and 2 at 110. The scenario level turns at 2001, not 2000.
    const Case cases[] = {
        {{22, 2}, 39, 0}, // dexterity
        {{22, 2}, 40, 1},
        {{22, 2}, 110, 2},
        {{83, 0}, 2000, 0}, // scenario level
        {{83, 0}, 2001, 1},
        {{83, 0}, 347001, 29},
        {{85, 7}, 15, 1},            // an upgrade complete
        {{40, 0}, INT32_MAX - 1, 0}, // a statistic never levels
    };
    for (const Case& c : cases)
    {
        // Overwrites the key's progress and does not add to it, so each row stands for itself: the
        // second row means 40, not 39 + 40.
        manager.SetProgress(c.key, c.progress);
        EXPECT_EQ(manager.GetLevel(c.key), c.level) << c.key.Type << ", " << c.key.Index << " at " << c.progress;
    }
    // The highest level tested above is 29, which leaves the reward at index 29 as the extra one.
    EXPECT_EQ(Record({83, 0}).Rewards.GetCount(), 30) << "one reward beyond the last level";
}
