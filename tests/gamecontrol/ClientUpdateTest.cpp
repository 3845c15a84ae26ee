// The joined machine's frame: remote units follow their owners' reports
// without jumps, the hero's position and the clock request go to another
// machine's realm at their pace, and the realm master's clock answer sets the
// clock base across the millisecond timer's wrap.
#include "app/main/MainWindow.h"
#include "foundation/A2Array.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SSoldierCommand.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace client_update_test
{
constexpr uint32_t kOwnUser = 2;
constexpr uint32_t kHostUser = 1;

A2Array<D3DXVECTOR2> Path(std::initializer_list<D3DXVECTOR2> points)
{
    A2Array<D3DXVECTOR2> path;
    for (const D3DXVECTOR2& point : points)
        path.Add(point);
    return path;
}

class ClientUpdateTest : public ::testing::Test
{
protected:
    ClientUpdateTest()
    {
        platform::SetClockSource(&clock);
        hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        control->SetOwnUserId(kOwnUser);
        control->SetRealmMasterId(kHostUser);
        savedPause = g_bPauseOnDeactivation.load();
        savedMinimize = g_bMinimizeOnDeactivation.load();
        control->OnConnectionEvent(0, kOwnUser);
    }
    ~ClientUpdateTest() override
    {
        g_bPauseOnDeactivation = savedPause;
        g_bMinimizeOnDeactivation = savedMinimize;
        g_bNetworkedGame = false;
        platform::SetClockSource(nullptr);
    }

    // An activated soldier of the other side standing at the point.
    CSoldier* RemoteSoldier(const D3DXVECTOR3& at)
    {
        CSoldier* soldier = battle.AddMelee(other, at);
        soldier->SetActivated(true);
        return soldier;
    }
    // A position report of the unit made now (no time walked since).
    void Report(CSoldier* unit, const D3DXVECTOR2& at)
    {
        control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, unit->id)).m_PositionStamp = control->GetTime();
        control->GetSoldierCommand(unit->id).m_ReportedPosition = at;
    }
    static D3DXVECTOR2 Where(CSoldier* unit) { return D3DXVECTOR2(unit->GetPosition().x, unit->GetPosition().y); }

    // The blocks this machine sent to its realm through the server, with the
    // clock reading when each left.
    struct SSent
    {
        uint32_t at;
        std::vector<uint8_t> block;
        int32_t Id() const { return block.size() >= 2 ? block[0] | (block[1] << 8) : -1; }
    };
    std::vector<SSent> TakeSentToRealm()
    {
        std::vector<SSent> out;
        for (const CRecordingNetwork::SCall& call : network.calls)
        {
            SGCM_ClientToRealm envelope;
            if (call.what == "Send" &&
                ReadClientToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope))
                out.push_back({platform::TimeGetTime(),
                               std::vector<uint8_t>(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength)});
        }
        network.calls.clear();
        return out;
    }

    platform::SteppedClock clock{int64_t(100000) * 1000};
    CBattleFixture battle;
    CPlayer* player = battle.AddPlayer();
    CPlayer* other = battle.AddPlayer(true);
    CHero* hero = nullptr;
    CRecordingNetwork network;
    CClientGameControl* control = nullptr;
    bool savedPause = false;
    bool savedMinimize = false;
};

TEST_F(ClientUpdateTest, AConnectionWithoutALocalServerIsANetworkSessionUntilItIsLost)
{
    // Opened by the fixture's connection event.
    EXPECT_TRUE(g_bNetworkedGame.load());
    control->OnConnectionEvent(3, 0);
    EXPECT_FALSE(g_bNetworkedGame.load());
}

TEST_F(ClientUpdateTest, ARemoteUnitIsCorrectedOnlyPastItsLimitAndGlidesThere)
{
    struct Case
    {
        const char* what;
        bool moving;
        float offset;
        bool corrected;
    };
    const Case cases[] = {
        {"standing, 19 off", false, 19.0f, false},
        {"standing, 20 off", false, 20.0f, true},
        {"moving, 39 off", true, 39.0f, false},
        {"moving, 40 off", true, 40.0f, true},
    };
    for (const Case& c : cases)
    {
        CSoldier* unit = RemoteSoldier(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        unit->Stop();
        if (c.moving)
            unit->SetDestination(D3DXVECTOR3(900.0f, 500.0f, 0.0f));
        ASSERT_EQ(unit->IsMoving(), c.moving) << c.what;
        Report(unit, D3DXVECTOR2(500.0f + c.offset, 500.0f));

        control->Update(0.0f);
        EXPECT_FLOAT_EQ(Where(unit).x, 500.0f) << c.what;
        control->Update(250.0f);
        EXPECT_FLOAT_EQ(Where(unit).x, c.corrected ? 500.0f + c.offset / 2.0f : 500.0f) << c.what;
        control->Update(250.0f);
        EXPECT_FLOAT_EQ(Where(unit).x, c.corrected ? 500.0f + c.offset : 500.0f) << c.what;
        EXPECT_FLOAT_EQ(Where(unit).y, 500.0f) << c.what;
        // The report is used up either way: the next frames leave the unit be.
        EXPECT_EQ(control->GetSoldierCommand(unit->id).m_ReportedPosition.x, FLT_MAX) << c.what;
        control->Update(250.0f);
        EXPECT_FLOAT_EQ(Where(unit).x, c.corrected ? 500.0f + c.offset : 500.0f) << c.what;
    }
}

// A unit reported on the move is put where it has got to since, on its path.
TEST_F(ClientUpdateTest, TheCorrectionAimsAtThePointWalkedSinceTheReportAndKeepsTheRestOfThePath)
{
    CSoldier* unit = RemoteSoldier(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    ASSERT_FLOAT_EQ(unit->GetMovementSpeed(false), 100.0f);
    unit->SetPath(Path({{300.0f, 700.0f}, {300.0f, 300.0f}}));
    Report(unit, D3DXVECTOR2(300.0f, 200.0f));
    clock.AdvanceMilliseconds(500); // the report is half a second old

    control->Update(0.0f);
    // The rest of the path from the point reached a second after the report.
    ASSERT_EQ(unit->GetPath().GetCount(), 1);
    EXPECT_EQ(unit->GetPath()[0], D3DXVECTOR2(300.0f, 700.0f));
    control->Update(250.0f);
    EXPECT_NEAR(Where(unit).x, 400.0f, 1e-3f);
    EXPECT_NEAR(Where(unit).y, 400.0f, 1e-3f);
    control->Update(250.0f);
    // Half a second old at the frame, and half a second of gliding.
    EXPECT_NEAR(Where(unit).x, 300.0f, 1e-3f);
    EXPECT_NEAR(Where(unit).y, 300.0f, 1e-3f);
}

TEST_F(ClientUpdateTest, AFacingReportWaitsWhileTheUnitMovesAndIsAppliedOnceItStops)
{
    CSoldier* unit = RemoteSoldier(D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    unit->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    unit->SetDestination(D3DXVECTOR3(900.0f, 500.0f, 0.0f));
    control->GetSoldierCommand(unit->id).m_Facing = D3DXVECTOR2(1.0f, 0.0f);
    const D3DXVECTOR3 facedBefore = unit->GetFaceVector();

    control->Update(0.0f);
    EXPECT_EQ(control->GetSoldierCommand(unit->id).m_Facing, D3DXVECTOR2(1.0f, 0.0f));
    EXPECT_EQ(unit->GetFaceVector(), facedBefore);

    unit->Stop();
    control->Update(0.0f);
    EXPECT_EQ(unit->GetFaceVector(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(control->GetSoldierCommand(unit->id).m_Facing, D3DXVECTOR2(0.0f, 0.0f));
}

// The local hero is this machine's: a report about it is thrown away.
TEST_F(ClientUpdateTest, TheLocalHeroIsNeverCorrected)
{
    control->GetSoldierCommand(hero->id).m_ReportedPosition = D3DXVECTOR2(400.0f, 400.0f);
    control->Update(0.0f);
    control->Update(500.0f);
    EXPECT_EQ(Where(hero), D3DXVECTOR2(100.0f, 100.0f));
}

TEST_F(ClientUpdateTest, PositionReportsGoEveryTwoSecondsAndTimeRequestsEveryFiveToAnotherMachinesRealm)
{
    const uint32_t start = platform::TimeGetTime();
    std::vector<SSent> sent;
    for (int32_t frame = 0; frame <= 100; ++frame)
    {
        control->Update(100.0f);
        for (SSent& block : TakeSentToRealm())
            sent.push_back(block);
        clock.AdvanceMilliseconds(100);
    }
    std::vector<uint32_t> reports;
    std::vector<uint32_t> requests;
    for (const SSent& block : sent)
    {
        if (block.Id() == EGCM_HERO_POS)
        {
            ASSERT_EQ(block.block.size(), 24u);
            reports.push_back(block.at - start);
            // No clock answer yet: the game-control time is the timer's.
            EXPECT_EQ((GetGameMessageField<24, 4, uint32_t>(block.block.data())), block.at);
            EXPECT_EQ((GetGameMessageField<24, 8, float>(block.block.data())), 100.0f);
            EXPECT_EQ((GetGameMessageField<24, 12, float>(block.block.data())), 100.0f);
        }
        else if (block.Id() == EGCM_REQUEST_TIME)
        {
            ASSERT_EQ(block.block.size(), 8u);
            requests.push_back(block.at - start);
            EXPECT_EQ((GetGameMessageField<8, 4, uint32_t>(block.block.data())), block.at);
        }
        else
        {
            ADD_FAILURE() << "unexpected id " << block.Id();
        }
    }
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, 2100, 4200, 6300, 8400}));
    EXPECT_EQ(requests, (std::vector<uint32_t>{0, 5100}));
}

TEST_F(ClientUpdateTest, NothingIsReportedWithoutARealmMaster)
{
    control->SetRealmMasterId(0);
    control->Update(0.0f);
    clock.AdvanceMilliseconds(6000);
    control->Update(0.0f);
    EXPECT_TRUE(network.calls.empty());
}

class ClientTimeStampTest : public ClientUpdateTest
{
protected:
    void AnswerTime(uint32_t hostClock, uint32_t echoed)
    {
        CGameMessageRecord<12> answer(EGCM_TIMESTAMP);
        answer.Put<4>(hostClock);
        answer.Put<8>(echoed);
        control->OnMessage(0, answer.Data(), answer.Size());
    }
};

// The request leaves just before the millisecond timer wraps and its answer
// comes after: base = 2 now - host clock - send time, modulo 2^32.
TEST_F(ClientTimeStampTest, TheAnswerAcrossTheTimersWrapSetsTheClockBase)
{
    platform::SteppedClock late(int64_t(0xFFFFFF00u) * 1000);
    platform::SetClockSource(&late);
    control->Update(0.0f);
    const std::vector<SSent> sent = TakeSentToRealm();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[1].Id(), EGCM_REQUEST_TIME);
    EXPECT_EQ((GetGameMessageField<8, 4, uint32_t>(sent[1].block.data())), 0xFFFFFF00u);

    late.AdvanceMilliseconds(0x110); // the timer reads 0x10 now
    ASSERT_EQ(platform::TimeGetTime(), 0x10u);
    AnswerTime(0x100, 0xFFFFFF00u);
    const uint32_t base = 2u * 0x10u - 0x100u - 0xFFFFFF00u; // 0x20
    late.AdvanceMilliseconds(100);
    EXPECT_EQ(control->GetTime(), platform::TimeGetTime() - base);
    platform::SetClockSource(&clock);
}

// The realm master has run far longer than this machine: its clock is ahead
// of the local timer, and the shared time follows it all the same.
TEST_F(ClientTimeStampTest, TheTimeFollowsARealmMasterClockAheadOfTheLocalTimer)
{
    control->Update(0.0f); // the request leaves at 100000 ms
    clock.AdvanceMilliseconds(40);
    AnswerTime(5000000, 100000);
    // The host's clock less the round trip, then running on with the timer.
    EXPECT_EQ(control->GetTime(), 5000000u - 40u);
    clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(control->GetTime(), 5000000u - 40u + 1000u);
}

TEST_F(ClientTimeStampTest, AnOlderEchoOrAnAnswerToTheRealmsOwnMachineLeavesTheClock)
{
    control->Update(0.0f); // the request leaves at 100000 ms
    const uint32_t sentAt = platform::TimeGetTime();
    clock.AdvanceMilliseconds(40);
    struct Case
    {
        const char* what;
        uint32_t echoed;
    };
    const Case cases[] = {
        {"an echo of an earlier request", sentAt - 1},
        {"an echo from before the timer wrapped", sentAt + 0x80000001u},
    };
    for (const Case& c : cases)
    {
        AnswerTime(5, c.echoed);
        EXPECT_EQ(control->GetTime(), platform::TimeGetTime()) << c.what;
    }
    // The same answer to the realm's own machine.
    battle.BecomeRealmMaster({kOwnUser});
    AnswerTime(5, sentAt);
    EXPECT_EQ(control->GetTime(), platform::TimeGetTime());
}

TEST(ClientPredictionTest, APredictionWalksThePathFromItsEndAndHandsOnWhatIsLeft)
{
    // Next point last: the unit goes to (0, 10), then (10, 10), then (10, 0).
    const A2Array<D3DXVECTOR2> path = Path({{10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}});
    struct Case
    {
        const char* what;
        float distance;
        D3DXVECTOR2 expected;
        int32_t restCount; // the points still to walk, from the path's front
    };
    const Case cases[] = {
        {"no time", 0.0f, {0.0f, 0.0f}, 3},
        {"part way to the next point", 4.0f, {0.0f, 4.0f}, 3},
        {"past the first corner", 15.0f, {5.0f, 10.0f}, 2},
        {"exactly at a corner", 20.0f, {10.0f, 10.0f}, 1},
        {"the whole path", 30.0f, {10.0f, 0.0f}, 0},
        {"beyond the end", 50.0f, {10.0f, 0.0f}, 0},
    };
    for (const Case& c : cases)
    {
        A2Array<D3DXVECTOR2> rest;
        rest.Add(D3DXVECTOR2(99.0f, 99.0f));
        const D3DXVECTOR2 at = CClientGameControl::PredictAlongPath(D3DXVECTOR2(0.0f, 0.0f), path, 2.0f,
                                                                     c.distance / 2.0f, &rest);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.what;
        ASSERT_EQ(rest.GetCount(), c.restCount) << c.what;
        for (int32_t i = 0; i < c.restCount; ++i)
            EXPECT_EQ(rest[i], path[i]) << c.what;
    }
    A2Array<D3DXVECTOR2> rest;
    EXPECT_EQ(CClientGameControl::PredictAlongPath(D3DXVECTOR2(3.0f, 4.0f), A2Array<D3DXVECTOR2>(), 100.0f, 1.0f, &rest),
              D3DXVECTOR2(3.0f, 4.0f));
    EXPECT_TRUE(rest.IsEmpty());
}

// A path that leads onto ground nobody stands on (a blocked quad, or ground
// of type 7) gives the reported point back, with the whole path to walk.
TEST(ClientPredictionTest, APredictionIntoGroundNobodyStandsOnReturnsTheReportedPointAndTheWholePath)
{
    CBattleFixture battle;
    battle.UseNet({"....#...", "........"}, 50.0f);
    const A2Array<D3DXVECTOR2> path = Path({{300.0f, 0.0f}, {0.0f, 0.0f}});
    struct Case
    {
        const char* what;
        float distance;
        bool held;
    };
    const Case cases[] = {
        {"still on open ground", 150.0f, false},
        {"into the blocked quad", 200.0f, true},
        {"past it to open ground", 280.0f, false},
        {"less than a unit", 0.5f, false},
    };
    for (const Case& c : cases)
    {
        A2Array<D3DXVECTOR2> rest;
        const D3DXVECTOR2 at =
            CClientGameControl::PredictAlongPath(D3DXVECTOR2(0.0f, 0.0f), path, 1.0f, c.distance, &rest);
        if (c.held)
        {
            EXPECT_EQ(at, D3DXVECTOR2(0.0f, 0.0f)) << c.what;
            ASSERT_EQ(rest.GetCount(), 2) << c.what;
        }
        else
        {
            EXPECT_NEAR(at.x, c.distance, 1e-3f) << c.what;
            ASSERT_EQ(rest.GetCount(), 1) << c.what;
        }
    }
}
} // namespace client_update_test
