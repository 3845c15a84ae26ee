// The statistics object over the local online service (in-process): the
// names built from the deeds, stores and read-backs, other games' callbacks.
#include "profile/CStatsAndAchievements.h"

#include "foundation/HashName.h"
#include "tests/platform/OnlineServiceRunner.h"
#include "tests/profile/deeds/DeedRecordLists.h"
#include "tests/profile/deeds/DeedTestWorld.h"

#include <chrono>
#include <thread>

namespace
{
class SteamStats : public DeedTestWorld
{
protected:
    void SetUp() override
    {
        DeedTestWorld::SetUp();
        // The runner is a member and so is built before SetUp runs. SteamAPI_Init needs the
        // service to be up, and a failed assertion here skips the test body.
        ASSERT_TRUE(runner.Started());
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        // The API is shut down while the service still exists, as the runner is destroyed with the
        // fixture after TearDown.
        SteamAPI_Shutdown();
        DeedTestWorld::TearDown();
    }
    // Runs callbacks until the predicate holds (a hang guard of 20 s).
    template <class F> bool Until(F done)
    {
        for (int i = 0; i < 4000 && !done(); ++i)
        {
            SteamAPI_RunCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the loop, so a result that arrives in the last round still counts.
        return done();
    }

public:
    // Public because the test class derives from this one and may not form a pointer to a
    // protected member through the base's name.
    void OnStored(UserStatsStored_t*) { ++stores; }

protected:
    OnlineServiceRunner runner;
    int stores = 0;
};

uint32_t Hash(const char16_t* name)
{
    return HashName(name);
}
} // namespace

TEST_F(SteamStats, NamesStoresAndReadBacks)
{
    deeds->Define(u"three", {5, 1}, ThresholdList({1, 5, 10}), 0, RewardList(0, 3), true, true);
    deeds->Define(u"one", {5, 2}, ThresholdList({1}), 0, RewardList(0, 1), true, true);
    deeds->Define(u"fivedone", {5, 3}, ThresholdList({5}), 5, RewardList(0, 1), true, true);
    deeds->Define(u"fiveopen", {5, 4}, ThresholdList({5}), 0, RewardList(0, 1), true, true);
    // A real statistics object, separate from the recording one the base fixture gave to the core.
    // Its names come from the deeds, so the sync has to follow the Defines.
    CStatsAndAchievements stats;
    stats.SyncWithDeeds();
    stats.Update();
    SSteamAchievement achievement;
    // The service answers through callbacks, so nothing can be looked up until they have run.
    ASSERT_TRUE(Until([&] { return stats.GetAchievementInfo(Hash(u"three_0"), achievement); }));

    struct Case
    {
        const char16_t* name;
        bool achievement;
        bool stat;
    };
    // The three levels of "three" have an achievement apiece, counted from 0, and share one
    // statistic. A single threshold of 1 needs no statistic. "fivedone" and "fiveopen" differ in
    // name and in the fourth Define argument, and with 5 there the statistic is absent.
    const Case cases[] = {
        {u"three_0", true, false}, {u"three_1", true, false}, {u"three_2", true, false}, {u"three_3", false, false},
        {u"three", false, true},   {u"one_0", true, false},   {u"one", false, false},    {u"fivedone", false, false},
        {u"fiveopen", false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(stats.GetAchievementInfo(Hash(c.name), achievement), c.achievement);
        EXPECT_EQ(stats.HasStat(Hash(c.name)), c.stat);
    }

    // A statistic and an achievement reach the service in one store.
    CCallback<SteamStats, UserStatsStored_t> stored(this, &SteamStats::OnStored);
    // Setting a statistic leaves the store pending. The unlock that follows sends both and clears
    // the flag.
    stats.SetStat(Hash(u"three"), 7);
    EXPECT_TRUE(stats.IsStorePending());
    stats.UnlockAchievement(Hash(u"one_0"));
    EXPECT_FALSE(stats.IsStorePending());
    ASSERT_TRUE(Until([&] { return stores == 1; }));
    // Nothing is pending now, so 200 ms of callbacks must not bring a second store.
    stats.StoreIfPending();
    for (int i = 0; i < 40; ++i)
    {
        SteamAPI_RunCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(stores, 1);

    // Result 8: the values are read back from the layer.
    SteamUserStats()->SetStat("three", 42);
    // The app id takes up the low 24 bits of a Steam game id, hence the mask.
    UserStatsStored_t refused{SteamUtils()->GetAppID() & 0xFFFFFFu, k_EResultInvalidParam};
    stats.OnUserStatsStored(&refused);
    SSteamStat stat;
    ASSERT_TRUE(stats.GetStatInfo(Hash(u"three"), stat));
    EXPECT_EQ(stat.value, 42);

    // Another game's callbacks change nothing.
    SteamUserStats()->SetStat("three", 5);
    UserStatsStored_t other{12345, k_EResultInvalidParam};
    stats.OnUserStatsStored(&other);
    UserStatsReceived_t otherReceived{12345, k_EResultOK, SteamUser()->GetSteamID()};
    stats.OnUserStatsReceived(&otherReceived);
    ASSERT_TRUE(stats.GetStatInfo(Hash(u"three"), stat));
    EXPECT_EQ(stat.value, 42);
}
