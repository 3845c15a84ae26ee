// Pause, game speed, cinematic mode, the AI switch, level start, leaving and
// the battle core's own saved state.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sets protected state directly, so that a test needs neither a loaded level nor real players to
// reach a given state.
class CTimeTestCore : public CGLBattleCore
{
public:
    void SetLevelFlags(uint8_t loaded, uint8_t properties)
    {
        m_LevelLoaded = loaded;
        m_LevelPropertiesLoaded = properties;
    }
    void LogCommand(const SBattleCommand& command) { m_CommandLog.PushBack(command); }
    void SetTimes(float time, int32_t ms)
    {
        m_GameTime = time;
        m_GameTimeMs = ms;
    }
    void SetPlayers(int32_t human, int32_t local)
    {
        m_HumanPlayerId = human;
        m_LocalPlayerId = local;
    }
};

// Global because the send sink is a plain function. The fixture empties it before each test.
std::vector<std::vector<uint8_t>> g_sent;

void RecordBlock(void*, const uint8_t* block, uint32_t length, bool, int32_t)
{
    // Copies the bytes, so that the record does not depend on the sender's buffer after the call.
    g_sent.emplace_back(block, block + length);
}

// Starts as a server with one user, the state in which pause and speed may be changed. Tests add a
// second user, host a realm or replace the game control to leave that state. The battle core is a
// member, so it is built before the constructor's body creates CMainCore and destroyed after the
// destructor's body has removed it.
class BattleTime : public ::testing::Test
{
protected:
    BattleTime()
    {
        core = CMainCore::GetInstance(true);
        control = new CClientGameControl();
        control->SetOwnUserId(1);
        core->SetGameControl(control);
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        // The time scale is static and outlives a test, so it is set to normal both before and
        // after.
        CGameCoreThread::SetTimeScale(1.0f);
        g_sent.clear();
    }
    ~BattleTime() override
    {
        // Undoes the trial build switch that one test sets, or the later tests would run with the
        // speed limit.
        C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 0);
        CGameCoreThread::SetTimeScale(1.0f);
        CMainCore::DestroyInstance();
    }

    void AddSecondUser() { control->GetLocalServer()->GetUsers().GetOrAdd(2).m_UserId = 2; }
    // Hosts a realm with the users 1 to the given count, where user 1 is this machine. The sink is
    // set anew at each call, because a test may host a second realm in place of the first.
    CRealmControl* HostRealm(int32_t users)
    {
        A2Array<uint32_t> ids;
        for (int32_t i = 1; i <= users; ++i)
            ids.Add(static_cast<uint32_t>(i));
        control->BecomeRealmMaster(u"test", ids);
        control->GetLocalRealm()->SetSendSink(&RecordBlock, nullptr);
        return control->GetLocalRealm();
    }

    CMainCore* core = nullptr;
    CClientGameControl* control = nullptr;
    CTimeTestCore battle;
};

TEST_F(BattleTime, PausesNestAndUnpausingAtZeroReappliesTheSpeed)
{
    battle.SetPaused(true);
    battle.SetPaused(true);
    // One of two pauses is taken back, so the count is 1 and the time still stands. The next call
    // reaches 0 and brings the scale back to 1.
    battle.SetPaused(false);
    EXPECT_EQ(battle.GetPauseCount(), 1);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 0.0f);
    battle.SetPaused(false);
    EXPECT_EQ(battle.GetPauseCount(), 0);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 1.0f);
    battle.SetPaused(false);
    EXPECT_EQ(battle.GetPauseCount(), 0) << "the counter never goes below 0";
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 1.0f);
}

TEST_F(BattleTime, SpeedStepsClampAndAZeroSpeedIsOnePauseLevel)
{
    struct Case
    {
        float delta;
        float speed;
        int32_t pauses;
        float scale;
    };
    // The speed starts at 1. A step of -1 gives 0 and adds one pause level, and a further -1 stays
    // at 0 without a second level. Going up to 1 releases that level. Then 1 + 2.5 gives 3.5, and
    // 3.5 + 1 is held at 4.
    const Case steps[] = {
        {-1.0f, 0.0f, 1, 0.0f}, {-1.0f, 0.0f, 1, 0.0f}, {1.0f, 1.0f, 0, 1.0f},
        {2.5f, 3.5f, 0, 3.5f},  {1.0f, 4.0f, 0, 4.0f},  {1.0f, 4.0f, 0, 4.0f},
    };
    for (const Case& c : steps)
    {
        battle.SetGameSpeed(c.delta);
        EXPECT_EQ(battle.GetGameSpeed(), c.speed) << "after " << c.delta;
        EXPECT_EQ(battle.GetPauseCount(), c.pauses) << "after " << c.delta;
        EXPECT_EQ(CGameCoreThread::GetTimeScale(), c.scale) << "after " << c.delta;
    }
}

TEST_F(BattleTime, RaisingTheSpeedReleasesTheUsersPause)
{
    battle.SetPaused(true);
    // The speed goes from 1 to 1.5, and this raise alone lifts the pause.
    battle.SetGameSpeed(0.5f);
    EXPECT_EQ(battle.GetPauseCount(), 0);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 1.5f);
}

TEST_F(BattleTime, TheTrialBuildRunsAtMostAtNormalSpeed)
{
    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 1);
    // 1 + 1 would give 2, but the trial build holds it at 1.
    battle.SetGameSpeed(1.0f);
    EXPECT_EQ(battle.GetGameSpeed(), 1.0f);
}

TEST_F(BattleTime, WithTwoUsersPauseAndSpeedChangeNothing)
{
    // One person must not stop or speed up the time for another, so from the second user on all
    // three calls are ignored.
    AddSecondUser();
    EXPECT_FALSE(core->IsSinglePlayerServer());
    battle.SetPaused(true);
    battle.SetGameSpeed(1.0f);
    battle.SetGameSpeedValue(3.0f);
    EXPECT_EQ(battle.GetPauseCount(), 0);
    EXPECT_EQ(battle.GetGameSpeed(), 1.0f);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 1.0f);
}

TEST_F(BattleTime, AClientIsNoSinglePlayerServer)
{
    // This control has no local server, unlike the one the fixture set up.
    core->SetGameControl(new CClientGameControl());
    EXPECT_FALSE(core->IsSinglePlayerServer());
    battle.SetPaused(true);
    EXPECT_EQ(battle.GetPauseCount(), 0);
}

TEST_F(BattleTime, CinematicModeNestsAndNeverGoesBelowZero)
{
    battle.SetCinematicMode(true, false, true);
    battle.SetCinematicMode(true, false, true);
    // The count goes from 2 to 1, and the flag follows the third argument from 1 to 0 although the
    // mode is still on.
    battle.SetCinematicMode(false, false, false);
    EXPECT_EQ(battle.GetCinematicCount(), 1);
    EXPECT_EQ(battle.GetCinematicFlag(), 0) << "leaving a nested mode takes the new cursor flag";
    battle.SetCinematicMode(false, false, false);
    // The count is already 0, so the true passed here must not reach the flag.
    battle.SetCinematicMode(false, false, true);
    EXPECT_EQ(battle.GetCinematicCount(), 0);
    EXPECT_EQ(battle.GetCinematicFlag(), 0) << "leaving while not in it changes nothing but the counter";
}

TEST_F(BattleTime, TheHostTellsTheOtherUsersInSixBytes)
{
    HostRealm(1);
    battle.SetCinematicMode(true, false, false);
    EXPECT_TRUE(g_sent.empty()) << "alone in the realm, nobody is told";
    // The second realm has another user to tell. The mode was entered once before, so this also
    // shows that a nested entry is sent.
    HostRealm(2);
    battle.SetCinematicMode(true, true, false);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], (std::vector<uint8_t>{0x07, 0x02, 1, 1, 0, 0}));
}

TEST_F(BattleTime, OnlyTheHostRunsTheAI)
{
    // The request is dropped, not remembered: the switch has to be set again once the realm is
    // hosted.
    battle.SetAIRunning(true);
    EXPECT_EQ(battle.IsAIRunning(), 0) << "without a realm this machine is a client";
    HostRealm(1);
    battle.SetAIRunning(true);
    EXPECT_EQ(battle.IsAIRunning(), 1);
    battle.ToggleAIRunning();
    EXPECT_EQ(battle.IsAIRunning(), 0);
}

TEST_F(BattleTime, LeavingBeforeTheStartNeedsNoSave)
{
    EXPECT_TRUE(battle.CanLeave());
    EXPECT_EQ(core->GetGameControl(), control) << "the game control is not reset";
}

TEST_F(BattleTime, StartingMakesTheLevelReadyOnceLoaded)
{
    // Both load flags are set, yet the level is not ready until it has been started too.
    battle.SetLevelFlags(1, 1);
    EXPECT_FALSE(battle.IsLevelReady());
    battle.StartLevel();
    EXPECT_EQ(battle.IsLevelStarted(), 1);
    EXPECT_TRUE(battle.IsLevelReady());
    // Ready is kept once reached, even if the load flags fall back to 0.
    battle.SetLevelFlags(0, 0);
    EXPECT_TRUE(battle.IsLevelReady()) << "ready is set once";
}

namespace
{
// Registers itself on construction and keeps the parameters of each event, so it must exist before
// the level is started.
struct SLevelStartedListener : CEventHandler
{
    SLevelStartedListener() { Register(this, E2EVENT_LEVEL_STARTED); }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override
    {
        if (event == E2EVENT_LEVEL_STARTED)
            seen.push_back({parameter, pointer});
    }
    std::vector<std::pair<uint64_t, void*>> seen;
};
} // namespace

TEST_F(BattleTime, StartingRaisesTheLevelStartedEventOnceWithNoParameter)
{
    SLevelStartedListener listener;
    battle.StartLevel();
    ASSERT_EQ(listener.seen.size(), 1u) << "raised at once, not queued";
    EXPECT_EQ(listener.seen[0].first, 0u);
    EXPECT_EQ(listener.seen[0].second, nullptr);
    // Runs the delayed events far ahead, so that a queued copy would have arrived by now.
    CEventHandler::UpdateDelayedEvents(10000.0f);
    EXPECT_EQ(listener.seen.size(), 1u) << "and not queued a second time";
}

TEST_F(BattleTime, ACycleWithFewerThanTwoPlayersKeepsTheSlot)
{
    // No player exists here, so there is no one to change to and slot 5 must stay.
    battle.SetPlayers(5, 5);
    battle.CycleHumanPlayer();
    EXPECT_EQ(battle.GetHumanPlayerId(), 5);
}

TEST_F(BattleTime, TheSavedStateRoundTripsAndATruncatedOneChangesNothing)
{
    battle.SetPlayers(3, 4);
    // The two commands differ in kind and content, so the check of the first one after loading
    // also proves their order.
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.UnitId = 9;
    move.Point = D3DXVECTOR2(1.5f, 2.5f);
    battle.LogCommand(move);
    battle.LogCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0));
    // The time is stored both as a float and in whole milliseconds. The half shows that neither is
    // rebuilt from the other.
    battle.SetTimes(1234.5f, 1234);
    C2Archive out;
    ASSERT_TRUE(battle.Serialize(out));
    const std::vector<uint8_t> stored = ArchiveBytes(out);

    CTimeTestCore loaded;
    C2Archive in;
    in.SetData(stored.data(), static_cast<uint32_t>(stored.size()));
    // The same Serialize writes and reads, so the archive has to be turned to loading, at its
    // start, before the call.
    in.RewindForLoad();
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(loaded.GetHumanPlayerId(), 3);
    EXPECT_EQ(loaded.GetLocalPlayerId(), 4);
    ASSERT_EQ(loaded.GetCommandLog().GetCount(), 2);
    EXPECT_EQ(loaded.GetCommandLog().begin()->UnitId, 9);
    EXPECT_EQ(loaded.GetCommandLog().begin()->Point.y, 2.5f);
    EXPECT_EQ(loaded.GetGameTime(), 1234.5f);
    EXPECT_EQ(loaded.GetGameTimeMs(), 1234);

    CTimeTestCore untouched;
    C2Archive shortIn;
    // With just the last 2 bytes gone, the fields before them can still be read. The load must
    // therefore not put any of them into the core until the whole block has been read.
    shortIn.SetData(stored.data(), static_cast<uint32_t>(stored.size() - 2));
    shortIn.RewindForLoad();
    EXPECT_FALSE(untouched.Serialize(shortIn));
    EXPECT_EQ(untouched.GetHumanPlayerId(), 0);
    EXPECT_EQ(untouched.GetCommandLog().GetCount(), 0);
    EXPECT_EQ(untouched.GetGameTime(), 0.0f);
}
} // namespace
