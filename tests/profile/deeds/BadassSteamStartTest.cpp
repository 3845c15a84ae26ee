/*
 * Checks when CBadassManager takes progress from Steam and for which records. A substitute
 * statistics object, hung on the core, answers by name hash from two maps and fails the test on
 * calls that have no place while definitions are built. BuildDefinitions reads start values for
 * the deeds once, before upgrades exist, and then synchronises; InitProgressFromSteam can be
 * called later and reaches the upgrades too. Perks and statistics keep their own progress in both.
 */
#include "profile/CBadassManager.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "profile/CStatsAndAchievements.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Key = CBadassManager::SBadassKey;

// Answers the stats and achievements it was given; records the sync.
class CAnsweringSteamStats : public CStatsAndAchievements
{
public:
    std::map<uint32_t, int32_t> stats;
    std::map<uint32_t, bool> achievements;
    const CBadassManager* manager = nullptr;
    // Holds the record count at the moment of each SyncWithDeeds call, so its size shows how often
    // the sync ran and its values show how far the build had got.
    std::vector<int32_t> recordsAtSync;

    bool GetStatInfo(uint32_t id, SSteamStat& stat) override
    {
        const auto it = stats.find(id);
        if (it == stats.end())
            return false;
        stat.value = it->second;
        return true;
    }
    bool GetAchievementInfo(uint32_t id, SSteamAchievement& achievement) override
    {
        const auto it = achievements.find(id);
        if (it == achievements.end())
            return false;
        achievement.id = static_cast<int32_t>(id);
        achievement.achieved = it->second;
        return true;
    }
    void SyncWithDeeds() override { recordsAtSync.push_back(manager->GetRecordCount()); }
    bool HasStat(uint32_t) override
    {
        ADD_FAILURE() << "not asked while the definitions are built";
        return false;
    }
    void SetStat(uint32_t, int32_t) override { ADD_FAILURE() << "nothing is reported while building"; }
    void StoreIfPending() override {}
    void UnlockAchievement(uint32_t) override { ADD_FAILURE() << "nothing is unlocked while building"; }
};

class BadassSteamStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = CMainCore::GetInstance(true);
        core->SetStatsAndAchievements(&steam);
        // Must be set before BuildDefinitions, because SyncWithDeeds reads the record count
        // through this pointer.
        steam.manager = &manager;
        steam.stats[HashName(u"killed_monsters_total")] = 777; // a deed
        steam.stats[HashName(u"upgrade_hp")] = 9;              // an upgrade, defined after the deeds
        steam.stats[HashName(u"dexterity")] = 50;              // a perk
        steam.stats[HashName(u"stat_death_count")] = 4;        // a statistic, not on Steam
        // An achievement is looked up by the deed's name with the level index appended, so "_0"
        // stands for the first level.
        steam.achievements[HashName(u"map_visited_count_0")] = true;
        steam.achievements[HashName(u"swag_0")] = false;
        steam.achievements[HashName(u"kill_radid_0")] = true;
        steam.stats[HashName(u"kill_radid")] = 0; // the stat goes first
    }
    // The core only borrows steam, a member of the fixture, so it is detached before the core
    // goes.
    void TearDown() override
    {
        core->SetStatsAndAchievements(nullptr);
        CMainCore::DestroyInstance();
    }

    CMainCore* core = nullptr;
    CAnsweringSteamStats steam;
    CBadassManager manager;
};
} // namespace

TEST_F(BadassSteamStart, TheDeedsTakeTheirStartValuesWhenFirstDefined)
{
    manager.BuildDefinitions();
    ASSERT_EQ(steam.recordsAtSync, std::vector<int32_t>{62}) << "synchronised once, with the deeds alone";
    struct Case
    {
        Key key;
        int32_t progress;
    };
    // Steam answers for {85, 8}, {22, 2} and {42, 0} as well, with 9, 50 and 4, so a 0 there shows
    // that the value was not taken. For {63, 0} the first threshold is 3, which becomes the
    // progress.
    const Case cases[] = {
        {{1, 1}, 777},                // the stat under the deed's id
        {{63, 0}, 3},                 // first level achieved: its threshold
        {{64, 0}, 0},                 // not achieved
        {{3, HashName(u"radid")}, 0}, // a stat wins over the achievement
        {{85, 8}, 0},                 // upgrades are defined after the start values
        {{22, 2}, 0},                 // perks never take them
        {{42, 0}, 0},                 // nor statistics
        {{65, 0}, 0},                 // unknown to Steam
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetProgress(c.key), c.progress) << c.key.Type << ", " << c.key.Index;

    // 900 differs from the 777 Steam still answers, so reading the start values again would show.
    manager.SetProgress({1, 1}, 900);
    manager.BuildDefinitions();
    EXPECT_EQ(steam.recordsAtSync.size(), 1u) << "a second build leaves the progress of play";
    EXPECT_EQ(manager.GetProgress({1, 1}), 900);
}

TEST_F(BadassSteamStart, EveryRecordOnSteamExceptPerksAndStatistics)
{
    manager.BuildDefinitions();
    const struct
    {
        Key key;
        int32_t before;
        int32_t after;
    } cases[] = {
        {{85, 8}, 2, 9}, // an upgrade, now defined
        {{64, 0}, 1, 0}, // an achievement not reached sets 0
        {{65, 0}, 1, 1}, // unknown: the progress stays
        {{22, 2}, 7, 7}, // a perk
        {{42, 0}, 7, 7}, // a statistic
    };
    for (const auto& c : cases)
        manager.SetProgress(c.key, c.before);
    manager.InitProgressFromSteam();
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetProgress(c.key), c.after) << c.key.Type << ", " << c.key.Index;
}

// Does not use the fixture, so this test sets no statistics object, and both calls must cope with
// that.
TEST(BadassSteamStartWithoutSteam, NothingIsAskedWithoutTheStatisticsObject)
{
    CBadassManager manager;
    manager.BuildDefinitions();
    manager.SetProgress({64, 0}, 1);
    manager.InitProgressFromSteam();
    EXPECT_EQ(manager.GetProgress({64, 0}), 1);
    EXPECT_EQ(manager.GetProgress({1, 1}), 0);
}
