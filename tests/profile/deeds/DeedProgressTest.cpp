// Deed progress during play: adding and raising progress, what Steam hears,
// upgrade points and played time.
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "tests/profile/deeds/DeedRecordLists.h"
#include "tests/profile/deeds/DeedTestWorld.h"

#include <climits>
#include <vector>

namespace
{
using Key = CBadassManager::SBadassKey;
using DeedProgress = DeedTestWorld;

TEST_F(DeedProgress, ACompletedRecordIgnoresProgressAndACounterStopsBelowItsThreshold)
{
    const Key done{5, 0};
    deeds->Define(u"done", done, ThresholdList({5}), 0, RewardList(0, 1), true, true);
    // SetProgress reaches the threshold on its own here. The checks below cover both calls, so
    // neither this one nor the ignored AddProgress may post event 36 or write a statistic.
    deeds->SetProgress(done, 5);
    deeds->AddProgress(done, 3);
    EXPECT_EQ(deeds->GetProgress(done), 5);
    EXPECT_EQ(Posted(36), 0);
    EXPECT_TRUE(steam.stats.empty());

    const Key statistic{40, 0};
    Counter(statistic);
    // This start is 47 below INT32_MAX, so adding 100 would overflow an int32. The sum has to stop
    // at 2147483646, and adding 1 more there changes nothing.
    deeds->SetProgress(statistic, 2147483600);
    deeds->AddProgress(statistic, 100);
    EXPECT_EQ(deeds->GetProgress(statistic), INT32_MAX - 1);
    EXPECT_EQ(deeds->GetLevel(statistic), 0);
    deeds->AddProgress(statistic, 1);
    EXPECT_EQ(deeds->GetProgress(statistic), INT32_MAX - 1);

    deeds->AddProgress({99, 9}, 1); // no record: nothing, no crash
}

TEST_F(DeedProgress, SeveralLevelsAtOnceUnlockOnlyTheHighestSteamAchievement)
{
    // A scaled record reports to Steam without a notice text.
    const Key key{16, 28};
    deeds->Define(u"Elementalist", key, ThresholdList({1, 5, 10}), 1, RewardList(3, 3), true, true);
    // 12 passes all three thresholds in one call and is cut to the last one, 10. That gives one
    // statistic write, one unlock with the zero-based level index 2 in its name, and one posted
    // event.
    deeds->AddProgress(key, 12);
    EXPECT_EQ(deeds->GetProgress(key), 10);
    const uint32_t nameHash = HashNameLower(u"Elementalist");
    ASSERT_EQ(steam.stats.size(), 1u);
    EXPECT_EQ(steam.stats[0], std::make_pair(nameHash, 10));
    EXPECT_EQ(steam.unlocked, std::vector<uint32_t>{HashName(u"Elementalist_2")});
    EXPECT_EQ(Posted(36), 1);

    // A record that is a Steam statistic under its own name unlocks nothing.
    deeds->SetProgress(key, 0);
    steam.known.insert(nameHash);
    // The recorder appends, so the earlier unlock has to go before the next call is judged.
    // Progress 6 passes thresholds 1 and 5, so levels are reached here too and the empty list is
    // down to the known statistic.
    steam.unlocked.clear();
    deeds->AddProgress(key, 6);
    EXPECT_TRUE(steam.unlocked.empty());
}

TEST_F(DeedProgress, RaisingAddsOnlyTheDifferenceClampedFirst)
{
    // The last row works out as follows: INT32_MAX - (-5) is 5 too large for an int32 and is
    // clamped to INT32_MAX, and -5 + INT32_MAX gives INT32_MAX - 5. That is below the counter's
    // ceiling, so no second cut follows.
    struct Case
    {
        int32_t from;
        int32_t to;
        int32_t expected;
    };
    const Case cases[] = {
        {9, 7, 9},                    // already above
        {4, 7, 7},                    // adds 3
        {10, INT32_MAX, INT32_MAX - 1}, // the counter's ceiling
        {-5, INT32_MAX, INT32_MAX - 5}, // the difference is clamped to INT32_MAX before it is added
    };
    const Key key{46, 1};
    Counter(key);
    for (const Case& c : cases)
    {
        deeds->SetProgress(key, c.from);
        deeds->RaiseProgressTo(key, c.to);
        EXPECT_EQ(deeds->GetProgress(key), c.expected) << c.from << " to " << c.to;
    }
}

class DeedUpgrades : public DeedTestWorld
{
protected:
    void SetUp() override
    {
        // The base set-up assigns deeds, so it has to run before the first Define.
        DeedTestWorld::SetUp();
        // Scaled records of one threshold, the upgrade's last level.
        for (uint32_t u = 0; u < 20; ++u)
            deeds->Define(u"upgrade", {85, u}, ThresholdList({15}), 0, RewardList(3, 1), false, true);
        // Holds the unspent points. Raising an upgrade takes from it and lowering one gives back.
        Counter({84, 0});
        // Progress 30 meets 10, 20 and 30, which makes level 3, the level the reset test builds
        // its limit of 6 points on.
        deeds->Define(u"scenario", {83, 0}, ThresholdList({10, 20, 30, 40}), 0, RewardList(0, 4), false, true);
    }
};

// Raising pays the price of the level being entered, and lowering refunds the price of the level
// being left. So 5 to 6 costs 2, and 6 to 5 gives the same 2 back.
TEST_F(DeedUpgrades, LevelsCostOneTwoOrThreePoints)
{
    struct Case
    {
        int32_t from;
        bool raise;
        int32_t points;
        int32_t upgrade;
        bool allowed;
        int32_t pointsAfter;
    };
    const Case cases[] = {
        {5, true, 2, 0, true, 0},    // level 6 costs 2
        {5, true, 1, 0, false, 1},   // not enough points
        {6, false, 0, 0, true, 2},   // level 6 refunds 2
        {11, false, 0, 0, true, 3},  // level 11 refunds 3
        {0, false, 4, 0, false, 4},  // nothing to refund
        {15, true, 9, 0, false, 9},  // the last level
        {0, true, 9, 20, false, 9},  // number 20 names no upgrade
        {0, true, 9, -1, false, 9},
    };
    for (const Case& c : cases)
    {
        // The cast turns -1 into 4294967295, a key that SetUp does not define, just like 20.
        const Key upgrade{85, static_cast<uint32_t>(c.upgrade)};
        deeds->SetProgress(upgrade, c.from);
        deeds->SetProgress({84, 0}, c.points);
        // The question comes before the change because both look at the current state. In the
        // first row the change spends both points, and asking afterwards would be refused for lack
        // of points.
        EXPECT_EQ(deeds->CanChangeUpgradeLevel(c.upgrade, c.raise), c.allowed) << c.from << " " << c.raise;
        EXPECT_EQ(deeds->ChangeUpgradeLevel(c.upgrade, c.raise), c.allowed) << c.from << " " << c.raise;
        EXPECT_EQ(deeds->GetProgress({84, 0}), c.pointsAfter) << c.from << " " << c.raise;
        if (c.allowed)
        {
            EXPECT_EQ(deeds->GetProgress(upgrade), c.from + (c.raise ? 1 : -1));
        }
    }
}

// The unspent points plus the price of all levels held may not exceed what the scenario level
// allows, 6 here. A reset puts the upgrades at 0 and hands back all 6 points as unspent.
TEST_F(DeedUpgrades, OverspentOrImpossibleUpgradesAreReset)
{
    struct Case
    {
        int32_t scenarioProgress; // level 3 at 30
        int32_t points;
        // Pairs of upgrade index and level. Upgrades not listed stay at 0.
        std::vector<std::pair<uint32_t, int32_t>> upgrades;
        bool reset;
    };
    const Case cases[] = {
        {30, 1, {{0, 6}, {1, 0}}, true},           // 1 + 7 = 8 > 6
        {30, 0, {{0, 4}, {1, 2}}, false},          // exactly 6
        {30, 0, {{0, -3}}, true},                  // a level below 0
        {30, 0, {{0, 16}}, true},                  // a level past 15
        {30, -1, {}, true},                        // negative points
        {30, INT32_MAX, {{0, 15}, {1, 15}}, true}, // sums beyond int32
    };
    for (const Case& c : cases)
    {
        // Progress outlives a row: the row that is not reset leaves levels 4 and 2 behind, which
        // would otherwise count in the next one.
        for (uint32_t u = 0; u < 20; ++u)
            deeds->SetProgress({85, u}, 0);
        deeds->SetProgress({83, 0}, c.scenarioProgress);
        deeds->SetProgress({84, 0}, c.points);
        for (const auto& [upgrade, level] : c.upgrades)
            deeds->SetProgress({85, upgrade}, level);
        deeds->ValidateUpgradePoints();
        if (c.reset)
        {
            EXPECT_EQ(deeds->GetProgress({84, 0}), 6) << c.points;
            for (uint32_t u = 0; u < 20; ++u)
                EXPECT_EQ(deeds->GetProgress({85, u}), 0) << c.points << " upgrade " << u;
        }
        else
        {
            EXPECT_EQ(deeds->GetProgress({84, 0}), c.points);
            // Reads the first pair, so a row with reset false must list at least one upgrade.
            EXPECT_EQ(deeds->GetProgress({85, 0}), c.upgrades[0].second);
        }
    }
}

TEST_F(DeedProgress, PlayedMinutesCountAsSingleOrMultiplayer)
{
    struct Case
    {
        int32_t users;
        Key counted;
        Key other;
    };
    const Case cases[] = {{1, {38, 1}, {38, 2}}, {2, {38, 2}, {38, 1}}};
    Counters({{38, 1}, {38, 2}});
    CServerGameControl* server = control->CreateServerControl();
    for (const Case& c : cases)
    {
        // The number of users on the server picks the counter, so the previous case's users have
        // to go first.
        server->GetUsers().Clear();
        for (int32_t user = 1; user <= c.users; ++user)
        {
            SUser record;
            record.m_UserId = static_cast<uint32_t>(user);
            server->GetUsers().Set(record.m_UserId, record);
        }
        // The two cases swap roles. The first leaves {38, 1} at 2, and the second expects that
        // same counter to be 0.
        deeds->SetProgress(c.counted, 0);
        deeds->SetProgress(c.other, 0);
        // Time adds up over calls: 30 s is below a minute, 61 s makes one and 121 s makes two.
        // Even if the odd second carries into the next case, its first 30 s stay below a minute.
        deeds->Update(30.0f);
        EXPECT_EQ(deeds->GetProgress(c.counted), 0) << c.users;
        deeds->Update(31.0f);
        EXPECT_EQ(deeds->GetProgress(c.counted), 1) << c.users;
        EXPECT_EQ(deeds->GetProgress(c.other), 0) << c.users;
        deeds->Update(60.0f);
        EXPECT_EQ(deeds->GetProgress(c.counted), 2) << c.users;
    }
}
// Keeps what a game event brought.
class CPerkListener : public CEventHandler
{
public:
    void OnEvent(E2Event, uint64_t parameter, void* pointer) override
    {
        parameters.push_back(parameter);
        // The cast holds for events whose pointer is a deed key, so register this listener for no
        // other kind. The key is copied so that it can be read after the call.
        keys.push_back(*static_cast<const Key*>(pointer));
    }
    std::vector<uint64_t> parameters;
    std::vector<Key> keys;
};

TEST_F(DeedProgress, ANewLevelShowsItsNoticeAndAPerkRaisesItsEventAtOnce)
{
    CPerkListener listener;
    CEventHandler::Register(&listener, E2EVENT_PERK_LEVEL_REACHED);
    const Key perk{6, 0};
    deeds->Define(u"swift", perk, ThresholdList({1, 2}), 0, RewardList(2, 2), false, false);
    const Key glory{83, 0};
    deeds->Define(u"scenario_level", glory, ThresholdList({10}), INT32_MAX, RewardList(0, 1), true, false);
    CFloatingTextManager* texts = battle.Battle()->GetFloatingTexts();
    ASSERT_NE(texts, nullptr);

    // Progress 2 passes both thresholds at once, yet one event and one notice are expected, for
    // the higher level. No posted events are delivered in between, so the event has to be raised
    // inside this call.
    deeds->AddProgress(perk, 2);
    EXPECT_EQ(listener.parameters, std::vector<uint64_t>{1}); // the level index reached
    ASSERT_EQ(listener.keys.size(), 1u);
    EXPECT_EQ(listener.keys[0], perk);
    C2String notice(GetText(u"battle.GUI.NewPerk"));
    notice.AppendChar(u' ');
    notice += deeds->FindDeed(perk)->GetName(-1);
    ASSERT_EQ(texts->GetTexts().GetCount(), 1);
    EXPECT_TRUE(texts->GetTexts()[0].Text == notice);

    deeds->AddProgress(glory, 10);
    ASSERT_EQ(texts->GetTexts().GetCount(), 2);
    EXPECT_TRUE(texts->GetTexts()[1].Text == C2String(GetText(u"battle.GUI.GloryUp")));
    EXPECT_EQ(listener.parameters.size(), 1u); // not a perk
    // The listener lives on this function's stack, so its registration has to end before it goes.
    CEventHandler::Unregister(&listener, E2EVENT_PERK_LEVEL_REACHED);
}
} // namespace
