// Thrown and pulled soldiers on the shared battle fixture: the computed
// flight (slide, arc, landing), the refusals, the pulls against obstacles and
// spells, and the announcements the realm master sends, byte by byte.
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamecontrol/CRealmControl.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Soldiers of two hostile players are thrown and pulled through the battle core's throwing
// manager. A test starts a motion, lets time pass with Update in milliseconds and reads positions,
// flags and the manager's lists, which hold a record while the motion runs. ThrowTestBytes builds
// the expected network blocks: it copies each field to its offset in a zeroed buffer, so bytes
// between fields must be zero in the sent block too. The caller keeps every field within the given
// size.
std::vector<uint8_t> ThrowTestBytes(std::initializer_list<std::pair<uint32_t, std::vector<uint8_t>>> fields,
                                    uint32_t size)
{
    std::vector<uint8_t> out(size, 0);
    for (const auto& field : fields)
        std::memcpy(out.data() + field.first, field.second.data(), field.second.size());
    return out;
}

// Copies the bits of the float, so the sign of a zero survives: -0.0f ends in the byte 0x80 and
// differs from 0.0f, although the two compare equal as numbers.
std::vector<uint8_t> ThrowTestFloat(float value)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

class ThrowingTest : public ::testing::Test
{
protected:
    ThrowingTest()
    {
        player = fixture.AddPlayer();
        enemy = fixture.AddPlayer();
        CBattleFixture::MakeEnemies(player, enemy);
    }
    CThrowingManager& Throwing() { return *fixture.Battle()->GetThrowing(); }

    CBattleFixture fixture;
    CPlayer* player = nullptr;
    CPlayer* enemy = nullptr;
};

TEST_F(ThrowingTest, AFlightWithoutFallSlidesOneSecondUnderTheArc)
{
    CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const D3DXVECTOR3 up(0.0f, 0.0f, 5.0f);
    // The push has no horizontal part, so the flight falls back to the direction +x. The soldier
    // faces against it, which is why the facing below is -1, 0.
    ASSERT_TRUE(Throwing().ThrowSoldier(soldier, &up, 50.0f, false));
    ASSERT_EQ(Throwing().GetThrown().GetCount(), 1);
    EXPECT_FLOAT_EQ(Throwing().GetThrown()[0].duration, 1.0f);
    D3DXVECTOR2 facing;
    soldier->GetDirection2D(facing);
    EXPECT_FLOAT_EQ(facing.x, -1.0f);
    EXPECT_FLOAT_EQ(facing.y, 0.0f);
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_THROWING));
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN));

    struct Step
    {
        float ms;
        float x;
        float z;
        bool flying;
    };
    // Each row continues the flight of the row before. 50 units in one second give 12.5 after 250
    // ms, and the height follows 10 x sin(pi x t): 7.07 at a quarter, 10 at half, 0 at the end.
    const Step steps[] = {
        {250.0f, 112.5f, 7.0710678f, true},
        {250.0f, 125.0f, 10.0f, true},
        {500.0f, 150.0f, 0.0f, false},
    };
    for (const Step& step : steps)
    {
        Throwing().Update(step.ms);
        EXPECT_NEAR(soldier->GetPosition().x, step.x, 1e-3f);
        EXPECT_NEAR(soldier->GetPosition().y, 100.0f, 1e-3f);
        EXPECT_NEAR(soldier->GetPosition().z, step.z, 1e-3f);
        EXPECT_EQ(soldier->HasSoldierFlag(SOLDIERFLAG_THROWING), step.flying);
    }
    EXPECT_EQ(Throwing().GetThrown().GetCount(), 0);
    // Without a fall clip the soldier is not left lying after the landing.
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN));
}

TEST_F(ThrowingTest, TheFallClipSetsTheFlightTime)
{
    struct Case
    {
        int32_t lengthMs; // -1: no clip
        float minimum;
        float maximum;
        bool fallen;
    };
    // A clip of no length slides as a missing one does.
    const Case cases[] = {{-1, 1.0f, 1.0f, false}, {0, 1.0f, 1.0f, false}, {1000, 0.56f, 0.84f, true}};
    uint32_t model = 900;
    for (const Case& c : cases)
    {
        CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        // Each row takes a new model number, so the clips of one row do not reach the soldier of
        // another. Clip 51 carries the length under test.
        if (c.lengthMs >= 0)
            fixture.GiveAnimations(soldier, ++model, {{0, 500, {}}, {51, c.lengthMs, {}}});
        const D3DXVECTOR3 push(0.0f, 1.0f, 0.0f);
        // No update runs in this loop, so flights of earlier rows stay in the list and the new
        // record is found at the old count.
        const int32_t before = Throwing().GetThrown().GetCount();
        ASSERT_TRUE(Throwing().ThrowSoldier(soldier, &push, 10.0f, false)) << c.lengthMs;
        ASSERT_EQ(Throwing().GetThrown().GetCount(), before + 1);
        const CThrowingManager::SThrowingSoldier& record = Throwing().GetThrown()[before];
        // A clip of 1000 ms gives a flight between 0.56 and 0.84 s, which is 0.7 s give or take a
        // fifth, so the test checks a range and not one value.
        EXPECT_GE(record.duration, c.minimum) << c.lengthMs;
        EXPECT_LE(record.duration, c.maximum) << c.lengthMs;
        // Whatever the duration, speed times duration must be the 10 units asked for. A shorter
        // flight is a faster one.
        EXPECT_NEAR(record.speed * record.duration, 10.0f, 1e-3f) << c.lengthMs;
        EXPECT_EQ(soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN), c.fallen) << c.lengthMs;
    }
}

TEST_F(ThrowingTest, RefusedThrows)
{
    struct Case
    {
        ESOLDIERFLAG flag;
        bool dead;
    };
    // In the last row the soldier is killed and the flag is not set. It only names the row in a
    // failure message.
    const Case cases[] = {{SOLDIERFLAG_GHOST, false},    {SOLDIERFLAG_FREEZE, false}, {SOLDIERFLAG_TIMESTOP, false},
                          {SOLDIERFLAG_FALLEN, false},   {SOLDIERFLAG_THROWING, true}};
    for (const Case& c : cases)
    {
        CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        if (c.dead)
            soldier->Die(nullptr, 0);
        else
            soldier->SetSoldierFlag(c.flag, true, -1.0f, true);
        const D3DXVECTOR3 push(1.0f, 0.0f, 0.0f);
        EXPECT_FALSE(Throwing().ThrowSoldier(soldier, &push, 10.0f, false)) << c.flag;
    }
    EXPECT_EQ(Throwing().GetThrown().GetCount(), 0);
    // Without a vector a throw is taken and nothing moves.
    CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    // A null vector counts as a throw that was accepted, so the result is true, but no record is
    // made.
    EXPECT_TRUE(Throwing().ThrowSoldier(soldier, nullptr, 10.0f, false));
    EXPECT_EQ(Throwing().GetThrown().GetCount(), 0);
}

TEST_F(ThrowingTest, PullsStopShortOfObstaclesAndWithTheirSpell)
{
    fixture.AddObstacle({D3DXVECTOR2(80.0f, 50.0f), D3DXVECTOR2(90.0f, 50.0f), D3DXVECTOR2(90.0f, 150.0f),
                         D3DXVECTOR2(80.0f, 50.0f + 100.0f)});
    CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(20.0f, 100.0f, 0.0f));
    // The soldier stops one size short of where the query finds the edge.
    D3DXVECTOR2 crossing;
    SPlacementCheckerObstacleIndex edge;
    // Runs the same line as the pull below. The exact crossing is taken from the query, because it
    // may differ a little from the drawn edge at x 80.
    ASSERT_TRUE(fixture.Battle()->GetNearestObstacle(D3DXVECTOR2(20.0f, 100.0f), D3DXVECTOR2(100.0f, 100.0f), crossing,
                                                     edge, 1, 0, -1, -1.0f, true));
    EXPECT_NEAR(crossing.x, 80.0f, 1.0f);
    // With speed 0 there is no gradual movement: the one update below puts the soldier at the end
    // of the pull. The last 0 ties the pull to no spell.
    Throwing().PullSoldier(soldier, D3DXVECTOR2(100.0f, 100.0f), 0.0f, 0);
    // The soldier is uncontrollable from the call itself, before the first update, and stays so
    // until the pull ends.
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    Throwing().Update(16.0f);
    // The 10 is the soldier's size, so with the crossing near 80 it stops near 70 instead of at
    // the target 100.
    EXPECT_NEAR(soldier->GetPosition().x, crossing.x - 10.0f, 1e-3f);
    EXPECT_NEAR(soldier->GetPosition().y, 100.0f, 1e-3f);
    EXPECT_EQ(Throwing().GetPulled().GetCount(), 0);
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));

    // A pull tied to a spell that is no longer live is released where it stands.
    CSoldier* other = fixture.AddSoldier(player, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    Throwing().PullSoldier(other, D3DXVECTOR2(500.0f, 300.0f), 100.0f, 0x7FFF1234u);
    Throwing().Update(100.0f);
    // The spell is checked before the step. Otherwise the 100 ms would have moved the soldier 10
    // units.
    EXPECT_FLOAT_EQ(other->GetPosition().x, 300.0f);
    EXPECT_EQ(Throwing().GetPulled().GetCount(), 0);
    EXPECT_FALSE(other->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));

    // A running pull moves by speed x time and finishes at the target.
    Throwing().PullSoldier(other, D3DXVECTOR2(400.0f, 300.0f), 100.0f, 0);
    Throwing().Update(500.0f);
    EXPECT_NEAR(other->GetPosition().x, 350.0f, 1e-3f);
    EXPECT_EQ(Throwing().GetPulled().GetCount(), 1);
    // 600 ms at speed 100 would add 60 and reach 410, beyond the target at 400. The pull ends
    // without this step, so the soldier stays at 350 and is not set onto the target.
    Throwing().Update(600.0f);
    EXPECT_NEAR(other->GetPosition().x, 350.0f, 1e-3f); // the step would pass the target
    EXPECT_EQ(Throwing().GetPulled().GetCount(), 0);
}

TEST_F(ThrowingTest, TheRealmMasterAnnouncesThrowsAndPulls)
{
    // A second user is needed here, since a master alone in the realm announces nothing, as the
    // end of this test shows.
    fixture.BecomeRealmMaster({1, 2});
    CSoldier* soldier = fixture.AddSoldier(enemy, D3DXVECTOR3(100.0f, 200.0f, 0.0f));
    const uint16_t id = static_cast<uint16_t>(soldier->id & 0xFFFF);
    const uint8_t lo = static_cast<uint8_t>(id & 0xFF);
    const uint8_t hi = static_cast<uint8_t>(id >> 8);
    fixture.TakeSent();

    const D3DXVECTOR3 push(0.0f, 2.0f, 1.0f);
    // These three calls must stay in this order, because the sent blocks are compared with the
    // cases below one by one.
    ASSERT_TRUE(Throwing().ThrowSoldier(soldier, &push, 30.0f, false));
    Throwing().PullSoldier(soldier, D3DXVECTOR2(150.0f, 250.0f), 40.0f, 0);
    Throwing().ReleasePulled(soldier->id);

    const uint32_t id32 = soldier->id;
    // The first two bytes are the message id, low byte first: 46 02 is 582, 55 02 is 597 and 56 02
    // is 598. A throw carries the position at 8, the facing at 16, the push as it was given at 24
    // and the distance at 36. A pull carries start, target and speed. The release holds the full
    // 32-bit id at offset 4, the other two only its low 16 bits.
    const struct Case
    {
        std::vector<uint8_t> bytes;
    } cases[] = {
        {ThrowTestBytes({{0, {0x46, 0x02, lo, hi, 0x01}},
                         {8, ThrowTestFloat(100.0f)},
                         {12, ThrowTestFloat(200.0f)},
                         {16, ThrowTestFloat(-0.0f)}, // the negated direction (0, 1)
                         {20, ThrowTestFloat(-1.0f)},
                         {24, ThrowTestFloat(0.0f)},
                         {28, ThrowTestFloat(2.0f)},
                         {32, ThrowTestFloat(1.0f)},
                         {36, ThrowTestFloat(30.0f)}},
                        40)},
        {ThrowTestBytes({{0, {0x55, 0x02, lo, hi}},
                         {4, ThrowTestFloat(100.0f)},
                         {8, ThrowTestFloat(200.0f)},
                         {12, ThrowTestFloat(150.0f)},
                         {16, ThrowTestFloat(250.0f)},
                         {20, ThrowTestFloat(40.0f)}},
                        24)},
        {ThrowTestBytes({{0, {0x56, 0x02, 0x00, 0x00, static_cast<uint8_t>(id32), static_cast<uint8_t>(id32 >> 8),
                              static_cast<uint8_t>(id32 >> 16), static_cast<uint8_t>(id32 >> 24)}}},
                        8)},
    };
    std::vector<CBattleFixture::SSentBlock> sent;
    // Keeps the three message ids under test, so other blocks sent along the way do not shift the
    // comparison.
    for (const CBattleFixture::SSentBlock& block : fixture.TakeSent())
        if (block.Id() == 582 || block.Id() == 597 || block.Id() == 598)
            sent.push_back(block);
    ASSERT_EQ(sent.size(), std::size(cases));
    for (size_t i = 0; i < sent.size(); ++i)
    {
        // The sizes must agree before the loop below, which indexes both arrays with the same
        // counter.
        ASSERT_EQ(sent[i].bytes.size(), cases[i].bytes.size()) << i;
        for (size_t b = 0; b < sent[i].bytes.size(); ++b)
            EXPECT_EQ(sent[i].bytes[b], cases[i].bytes[b]) << "block " << i << " byte " << b;
    }

    // One user in the realm: nobody to tell.
    fixture.BecomeRealmMaster({1});
    fixture.TakeSent();
    CSoldier* lone = fixture.AddSoldier(enemy, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    // The throw itself still succeeds with a single user, only its announcement falls away.
    ASSERT_TRUE(Throwing().ThrowSoldier(lone, &push, 30.0f, false));
    for (const CBattleFixture::SSentBlock& block : fixture.TakeSent())
        EXPECT_NE(block.Id(), 582);
}
} // namespace

TEST_F(ThrowingTest, ABodyIsDrawnScaledAndTurnedToItsFacing)
{
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"Scaled";
    CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(100.0f, 200.0f, 5.0f), options);
    // The scale is set on the type after the soldier was made, and the matrix still has to use it.
    fixture.UnitType(u"Scaled").scale = D3DXVECTOR3(2.0f, 3.0f, 4.0f);
    struct Case
    {
        D3DXVECTOR2 facing;
    };
    // The facings have length 1, so the distances below depend on the scale alone. (0, -1) needs
    // no turn, (0, 1) needs half a turn, and (-0.6, 0.8) lies on no axis.
    const Case cases[] = {{{0.0f, -1.0f}}, {{1.0f, 0.0f}}, {{0.0f, 1.0f}}, {{-0.6f, 0.8f}}};
    for (const Case& c : cases)
    {
        const D3DXMATRIX m = CThrowingManager::GetBodyMatrix(soldier, c.facing);
        // The model looks along -y: after the turn it looks along the facing, scaled by y.
        const D3DXVECTOR3 forward(0.0f, -1.0f, 0.0f);
        D3DXVECTOR3 out;
        // For the facing (1, 0) the tip of the model's forward vector is scaled by 3, turned to +x
        // and moved by the position, which gives (103, 200, 5).
        D3DXVec3TransformCoord(&out, &forward, &m);
        EXPECT_NEAR(out.x, 100.0f + 3.0f * c.facing.x, 1e-4f) << c.facing.x << " " << c.facing.y;
        EXPECT_NEAR(out.y, 200.0f + 3.0f * c.facing.y, 1e-4f) << c.facing.x << " " << c.facing.y;
        EXPECT_NEAR(out.z, 5.0f, 1e-4f);
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXVec3TransformCoord(&out, &up, &m);
        // The turn is about z alone, so for each facing the up vector ends at the soldier's 5 plus
        // the z scale of 4.
        EXPECT_NEAR(out.z, 9.0f, 1e-4f);
    }
}
