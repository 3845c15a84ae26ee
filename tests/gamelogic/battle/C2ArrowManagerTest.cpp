// Flying arrows on the shared battle fixture: the speed ramp and the arc, hits
// and misses of a target that dies or is deleted, one-point shots, the frame's
// instance buffers, and the archive form byte by byte at versions 399 and 400.
#include "gamelogic/battle/C2ArrowManager.h"

#include "app/core/C2AuxModelInstanceBuffer.h"
#include "foundation/C2Archive.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Places the shooter at the origin and the target 100 units along x, so an arrow's x reads
// directly as the percentage of its track. The target has 20 health and a default shot does 5
// damage, so a hit can be seen without killing.
class ArrowTest : public ::testing::Test
{
protected:
    ArrowTest()
    {
        player = fixture.AddPlayer();
        enemy = fixture.AddPlayer();
        CBattleFixture::MakeEnemies(player, enemy);
        shooter = fixture.AddArcher(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        target = fixture.AddMelee(enemy, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
        target->SetBaseMaxHealth(20);
        target->SetHealth(20.0f);
    }

    // The shot names both soldiers by id, not by pointer, which is what lets a test delete the
    // target while the arrow is in the air. ModelType is left at its default, 0.
    S2ArrowInf Shot(bool follow, int32_t damage = 5) const
    {
        S2ArrowInf info;
        info.ShooterId = static_cast<int32_t>(shooter->id);
        info.TargetId = static_cast<int32_t>(target->id);
        info.Damage = damage;
        info.FollowTarget = follow;
        return info;
    }

    CBattleFixture fixture;
    // Declared after the fixture and therefore destroyed before it, so the arrows go while the
    // battle still exists.
    C2ArrowManager arrows{C2String(C2ArrowManager::kArrowModel)};
    CPlayer* player = nullptr;
    CPlayer* enemy = nullptr;
    CSoldier* shooter = nullptr;
    CSoldier* target = nullptr;
};

TEST_F(ArrowTest, AnArrowStartsFastAndArcsSeventeenPerHundredAtMidTrack)
{
    const S2ArrowInf info = Shot(true);
    // The last argument counts extra volleys: 0 gives one arrow for the one shot, 1 gives two.
    arrows.AddArrows(&info, 1, true, 0);
    ASSERT_EQ(arrows.GetCount(), 1);
    S2ArrowDesc& arrow = *arrows.GetArrows()[0];
    EXPECT_EQ(arrow.State, S2ArrowDesc::kStateFlying);
    EXPECT_FLOAT_EQ(arrow.StickTime, -1.0f);
    EXPECT_FLOAT_EQ(arrow.Speed, 100.0f);
    arrows.Update(16.0f);
    // 100 x 16 x 1.4 x 0.02 at the start of the track.
    EXPECT_NEAR(arrow.TrackPoint.x, 44.8f, 1e-4f);
    // The track is a straight line and stays on the ground. The arc is added only to Position,
    // which is why Position.z is already above zero while TrackPoint.z is not.
    EXPECT_FLOAT_EQ(arrow.TrackPoint.z, 0.0f);
    EXPECT_GT(arrow.Position.z, 0.0f);
    // A step of 0 moves nothing; at mid-track the arc stands 0.17 x 100 high.
    arrow.TrackPoint = D3DXVECTOR3(50.0f, 0.0f, 0.0f);
    // A zero step still works out Position and the matrix again from the track point set by hand,
    // so the arc can be checked at exactly the middle. The matrix keeps its translation in the
    // fourth row, hence _41 and _43.
    arrows.Update(0.0f);
    EXPECT_FLOAT_EQ(arrow.TrackPoint.x, 50.0f);
    EXPECT_NEAR(arrow.Position.z, 17.0f, 1e-4f);
    EXPECT_NEAR(arrow.WorldMatrix._41, 50.0f, 1e-4f);
    EXPECT_NEAR(arrow.WorldMatrix._43, 17.0f, 1e-4f);
}

TEST_F(ArrowTest, AFollowingArrowHitsItsLivingTargetAndLeavesNextUpdate)
{
    const S2ArrowInf info = Shot(true, 5);
    arrows.AddArrows(&info, 1, false, 1);
    ASSERT_EQ(arrows.GetCount(), 2); // one extra volley
    const float health = target->GetHealth();
    // The limit of 20 updates, 320 ms of flight, makes an arrow that never arrives fail the next
    // check instead of hanging the test.
    for (int32_t i = 0; i < 20 && arrows.GetArrows()[0]->State != S2ArrowDesc::kStateArrived; ++i)
        arrows.Update(16.0f);
    // The hit lands in the update that brings the arrow to its target, but the arrow stays in the
    // list until the next one, so its state can still be read here.
    EXPECT_EQ(arrows.GetArrows()[0]->State, S2ArrowDesc::kStateArrived);
    EXPECT_LT(target->GetHealth(), health);
    arrows.Update(16.0f);
    EXPECT_EQ(arrows.GetCount(), 0);
}

TEST_F(ArrowTest, ATargetThatDiesInFlightTakesNoDamage)
{
    const S2ArrowInf info = Shot(true, 5);
    arrows.AddArrows(&info, 1, true, 0);
    // One step covers 44.8 of the 100 units, so the arrow is launched and still under way when the
    // target dies.
    arrows.Update(16.0f);
    target->Die(nullptr, 9);
    // Read after the death, so the comparison catches only what the arriving arrow itself might
    // take off.
    const float health = target->GetHealth();
    for (int32_t i = 0; i < 20 && arrows.GetArrows()[0]->State != S2ArrowDesc::kStateArrived; ++i)
        arrows.Update(16.0f);
    EXPECT_EQ(arrows.GetArrows()[0]->State, S2ArrowDesc::kStateArrived);
    EXPECT_FLOAT_EQ(target->GetHealth(), health);
    arrows.Update(16.0f);
    EXPECT_EQ(arrows.GetCount(), 0);
}

TEST_F(ArrowTest, ADeletedTargetFreezesTheTarget)
{
    const S2ArrowInf info = Shot(true, 5);
    arrows.AddArrows(&info, 1, true, 0);
    arrows.Update(16.0f);
    fixture.Entities()->DeleteSoldier(target);
    // The fixture's pointer is dropped with the soldier; from here on the arrow has only the id,
    // which no longer finds anyone.
    target = nullptr;
    // A copy, not a reference, since the arrow's own field is what must not change. It is compared
    // bit by bit below: the aim point has to stay untouched, not merely close.
    const D3DXVECTOR3 frozen = arrows.GetArrows()[0]->Target;
    for (int32_t i = 0; i < 20 && arrows.GetArrows()[0]->State != S2ArrowDesc::kStateArrived; ++i)
        arrows.Update(16.0f);
    const S2ArrowDesc& arrow = *arrows.GetArrows()[0];
    EXPECT_EQ(arrow.State, S2ArrowDesc::kStateArrived);
    EXPECT_EQ(std::memcmp(&arrow.Target, &frozen, sizeof(frozen)), 0);
    // No soldier to stick beside: gone on the next update.
    arrows.Update(16.0f);
    EXPECT_EQ(arrows.GetCount(), 0);
}

TEST_F(ArrowTest, AGroundArrowSticksForASecond)
{
    S2ArrowInf info = Shot(false);
    arrows.AddArrows(&info, 1, true, 0);
    for (int32_t i = 0; i < 20 && arrows.GetArrows()[0]->State != S2ArrowDesc::kStateArrived; ++i)
        arrows.Update(16.0f);
    // Arrival sets the full sticking time and takes nothing off for the step that brought the
    // arrow in; counting starts with the next update.
    EXPECT_FLOAT_EQ(arrows.GetArrows()[0]->StickTime, C2ArrowManager::kStickTimeMs);
    // 999 ms leave 1 ms, and the next step of 1 ms brings the time to zero. The arrow is still
    // listed then, and goes one update later.
    arrows.Update(999.0f);
    EXPECT_EQ(arrows.GetCount(), 1);
    arrows.Update(1.0f);
    EXPECT_EQ(arrows.GetCount(), 1); // the second update that finds no time left removes it
    arrows.Update(1.0f);
    EXPECT_EQ(arrows.GetCount(), 0);
}

TEST_F(ArrowTest, AShotAtItsOwnStartArrivesAtOnce)
{
    S2ArrowInf info = Shot(false);
    // Without a target id the shot aims at Offset, here the shooter's own position. Start and
    // target coincide, so the track has length zero, and a direction or track fraction divided by
    // that length would not be finite.
    info.TargetId = 0;
    info.Offset = shooter->GetPosition();
    arrows.AddArrows(&info, 1, true, 0);
    arrows.Update(16.0f);
    const S2ArrowDesc& arrow = *arrows.GetArrows()[0];
    EXPECT_EQ(arrow.State, S2ArrowDesc::kStateArrived);
    for (float value : {arrow.Position.x, arrow.Position.y, arrow.Position.z, arrow.Angles.y, arrow.Angles.z})
        EXPECT_TRUE(std::isfinite(value));
    // A track without length has no arc either, so the arrow lies on the ground.
    EXPECT_FLOAT_EQ(arrow.Position.z, 0.0f);
}

TEST_F(ArrowTest, ADeadShooterLoosesNoArrow)
{
    shooter->Die(nullptr, 9);
    const S2ArrowInf info = Shot(true);
    // Two extra volleys are asked for as well, so the check covers every arrow of the shot and not
    // just the first.
    arrows.AddArrows(&info, 1, true, 2);
    EXPECT_EQ(arrows.GetCount(), 0);
}

TEST_F(ArrowTest, VisibleArrowsGoToTheirModelTypesBuffers)
{
    S2ArrowInf info = Shot(true);
    // Makes arrows 0, 1 and 2 of model type 0; the next call adds arrow 3 of type 5.
    arrows.AddArrows(&info, 1, true, 2);
    info.ModelType = 5;
    arrows.AddArrows(&info, 1, true, 0);
    // Hiding the middle arrow shows that the buffer is packed without a gap: type 0 gets arrows 0
    // and 2, so the buffer's matrix 1 is that of arrow 2.
    arrows.GetArrows()[1]->Visible = false;
    // The matrices are worked out in Update, so it has to run before the arrows are handed to the
    // frame.
    arrows.Update(16.0f);
    CGameToGraphicsInterchangeData record;
    arrows.SubmitToFrame(&record);
    C2AuxModelInstanceBuffer* zero = record.GetAuxModelBuffer(static_cast<E2AuxModelType>(0));
    C2AuxModelInstanceBuffer* five = record.GetAuxModelBuffer(static_cast<E2AuxModelType>(5));
    ASSERT_EQ(zero->m_nCount, 2);
    ASSERT_EQ(five->m_nCount, 1);
    EXPECT_EQ(zero->m_pValues[0], 0);
    EXPECT_EQ(std::memcmp(&zero->m_pMatrices[1], &arrows.GetArrows()[2]->WorldMatrix, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&five->m_pMatrices[0], &arrows.GetArrows()[3]->WorldMatrix, sizeof(D3DXMATRIX)), 0);
}

// ---- archive form ----

class ArrowBytes
{
public:
    void Int(int32_t value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Byte(uint8_t value) { bytes.push_back(value); }
    void Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Float(value);
    }
    std::vector<uint8_t> bytes;

private:
    // Appends the value's bytes as they lie in memory, with no padding between fields, so the
    // result can be compared with the archive byte for byte.
    void Raw(const void* data, size_t size)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    }
};

// One arrow record written field by field from the layout.
std::vector<uint8_t> ArrowRecord(bool modelType)
{
    // Nearly every field gets a value of its own, so two fields read in the wrong order show up in
    // the checks.
    ArrowBytes out;
    out.Int(1);                       // count
    out.Floats({1.0f, 2.0f, 3.0f});   // Start
    out.Floats({4.0f, 5.0f, 6.0f});   // Target
    out.Floats({7.0f, 8.0f, 9.0f});   // Position
    out.Floats({10.0f, 11.0f, 12.0f}); // TrackPoint
    out.Floats({13.0f, 14.0f, 15.0f}); // PreviousPosition
    out.Floats({0.0f, -0.5f, 1.5f});  // Angles
    // The elements run from 100 to 115, so the last one, _44, must read back as 115.
    for (int32_t i = 0; i < 16; ++i)   // WorldMatrix
        out.Float(static_cast<float>(100 + i));
    out.Int(1);                        // State
    out.Int(21);                       // ShooterId
    out.Int(22);                       // TargetId
    out.Int(7);                        // Kind
    out.Floats({0.25f, 0.5f, 0.75f});  // Offset
    out.Int(33);                       // Damage
    out.Byte(1);                       // FollowTarget
    // The field exists only from version 400 on. It sits in the middle of the record, so reading
    // it at the wrong version would shift everything after it by four bytes.
    if (modelType)
        out.Int(9);                    // ModelType
    out.Float(1.0f);                   // Factor
    out.Float(-1.0f);                  // StickTime
    out.Byte(1);                       // Visible
    out.Float(100.0f);                 // Speed
    // The opposite of a new arrow's default, so a reader that skipped this byte would be noticed.
    out.Byte(0);                       // Arc
    return out.bytes;
}

TEST(ArrowArchiveTest, TheRecordAt399And400ReadsFieldByFieldAndWritesBackTheSameBytes)
{
    struct Case
    {
        uint32_t version;
        size_t size;
        int32_t modelType;
    };
    // The count takes 4 bytes. A record has 45 four-byte values and three one-byte flags, 45 x 4 +
    // 3 = 183, and ModelType makes it 187. At 399 the model type is not stored and stays 0.
    for (const Case& c : {Case{399, 4 + 183, 0}, Case{400, 4 + 187, 9}})
    {
        const std::vector<uint8_t> bytes = ArrowRecord(c.version >= 400);
        ASSERT_EQ(bytes.size(), c.size);
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        in.RewindForLoad();
        // Must be set before Serialize, which decides by the version whether to read ModelType.
        in.SetVersion(c.version);
        C2ArrowManager arrows{C2String(C2ArrowManager::kArrowModel)};
        arrows.Serialize(in);
        ASSERT_FALSE(in.HasOverrun()) << c.version;
        // Together with the overrun check this shows that exactly one record was used up, neither
        // more nor less.
        EXPECT_EQ(in.GetRemaining(), 0u);
        ASSERT_EQ(arrows.GetCount(), 1);
        const S2ArrowDesc& arrow = *arrows.GetArrows()[0];
        EXPECT_FLOAT_EQ(arrow.Start.z, 3.0f);
        EXPECT_FLOAT_EQ(arrow.PreviousPosition.x, 13.0f);
        EXPECT_FLOAT_EQ(arrow.Angles.z, 1.5f);
        EXPECT_FLOAT_EQ(arrow.WorldMatrix._44, 115.0f);
        EXPECT_EQ(arrow.State, 1);
        EXPECT_EQ(arrow.Info.ShooterId, 21);
        EXPECT_EQ(arrow.Info.TargetId, 22);
        EXPECT_EQ(arrow.Info.Kind, 7);
        EXPECT_FLOAT_EQ(arrow.Info.Offset.z, 0.75f);
        EXPECT_EQ(arrow.Info.Damage, 33);
        EXPECT_TRUE(arrow.Info.FollowTarget);
        EXPECT_EQ(arrow.Info.ModelType, c.modelType);
        EXPECT_FLOAT_EQ(arrow.Factor, 1.0f);
        EXPECT_FLOAT_EQ(arrow.StickTime, -1.0f);
        EXPECT_TRUE(arrow.Visible);
        EXPECT_FLOAT_EQ(arrow.Speed, 100.0f);
        EXPECT_FALSE(arrow.Arc);

        C2Archive out;
        out.SetVersion(c.version);
        // The same Serialize writes here, because this archive was never rewound for loading.
        arrows.Serialize(out);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        out.GetBuffer(&data, &size);
        ASSERT_EQ(size, bytes.size());
        // Comparing one byte at a time names the first offset that differs, which leads straight
        // to the field.
        for (uint32_t i = 0; i < size; ++i)
            ASSERT_EQ(data[i], bytes[i]) << "version " << c.version << " byte " << i;
    }
}

TEST(ArrowArchiveTest, ACountBeyondTheBytesFailsAndKeepsTheArrows)
{
    struct Case
    {
        int32_t count;
        size_t bytes; // after the count
        uint32_t version;
    };
    // The first two counts are absurd, though 200 bytes would hold one record. The third is one
    // byte short of two records. The last has 370 bytes, four short of two at version 400 but more
    // than the 366 that version 399 needs, so a check with the old record size would let it
    // through.
    const Case cases[] = {{1000000, 200, 400}, {-1, 200, 400}, {2, 2 * 183 - 1, 399}, {2, 2 * 187 - 4, 400}};
    for (const Case& c : cases)
    {
        C2ArrowManager arrows{C2String(C2ArrowManager::kArrowModel)};
        // An arrow that is there before the load: a refused count must leave it in place, so the
        // count has to be checked before the list is emptied.
        arrows.AddArrow(new S2ArrowDesc());
        std::vector<uint8_t> bytes(4 + c.bytes, 0);
        std::memcpy(bytes.data(), &c.count, 4);
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        in.RewindForLoad();
        in.SetVersion(c.version);
        arrows.Serialize(in);
        EXPECT_TRUE(in.HasOverrun()) << c.count;
        EXPECT_EQ(arrows.GetCount(), 1) << c.count;
    }
}

TEST(ArrowArchiveTest, ADefaultArrowHoldsNothingButAnArcAndAnIdentityMatrix)
{
    // Built without a manager, so these are the values of the type itself before any shot fills it
    // in.
    const S2ArrowDesc arrow;
    EXPECT_TRUE(arrow.Arc);
    EXPECT_FALSE(arrow.Visible);
    EXPECT_EQ(arrow.State, 0);
    EXPECT_FLOAT_EQ(arrow.WorldMatrix._11, 1.0f);
    EXPECT_FLOAT_EQ(arrow.WorldMatrix._41, 0.0f);
}

TEST_F(ArrowTest, TheBattleStateCarriesTwoArrowsThroughItsRoundTrip)
{
    CGLBattleCore& battle = *fixture.Battle();
    C2Archive empty;
    empty.SetVersion(C2Archive::CurrentVersion);
    // A new archive that is not rewound takes the state in, which also covers a battle that has no
    // arrows to write.
    ASSERT_TRUE(battle.Serialize(empty)); // stores the state with no arrow manager
    const S2ArrowInf info = Shot(true);
    C2Archive seed;
    seed.SetVersion(C2Archive::CurrentVersion);
    {
        C2ArrowManager two{C2String(C2ArrowManager::kArrowModel)};
        two.AddArrows(&info, 1, true, 1);
        // One step moves the arrows off their start, so the round trip carries a flight in
        // progress and not just launch values.
        two.Update(16.0f);
        two.Serialize(seed);
    }
    // Load a state that holds the two arrows: the player ids, the arrows, the log, the clock.
    C2Archive state;
    state.SetVersion(C2Archive::CurrentVersion);
    state.WriteInt32(0);
    state.WriteInt32(0);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    seed.GetBuffer(&data, &size);
    // The manager's bytes begin with their own count, so they go in as they are. The fields around
    // them must keep the order in which the battle reads them.
    state.Write(data, size);
    state.WriteInt32(0);
    state.WriteFloat(0.0f);
    state.WriteInt32(0);
    // Turns the archive from writing to reading; the same battle call below now loads.
    state.RewindForLoad();
    ASSERT_TRUE(battle.Serialize(state));
    ASSERT_NE(battle.GetArrows(), nullptr);
    ASSERT_EQ(battle.GetArrows()->GetCount(), 2);

    C2Archive stored;
    stored.SetVersion(C2Archive::CurrentVersion);
    ASSERT_TRUE(battle.Serialize(stored));
    stored.RewindForLoad();
    C2Archive again;
    again.SetVersion(C2Archive::CurrentVersion);
    // The state goes out, comes back in and goes out again. A field that is written but not read
    // back, or changed on the way, would make the two results differ.
    ASSERT_TRUE(battle.Serialize(stored));
    ASSERT_TRUE(battle.Serialize(again));
    uint8_t* first = nullptr;
    uint32_t firstSize = 0;
    uint8_t* second = nullptr;
    uint32_t secondSize = 0;
    stored.GetBuffer(&first, &firstSize);
    again.GetBuffer(&second, &secondSize);
    // The sizes must agree before memcmp, which would otherwise read past the shorter buffer.
    ASSERT_EQ(firstSize, secondSize);
    EXPECT_EQ(std::memcmp(first, second, firstSize), 0);
    EXPECT_EQ(battle.GetArrows()->GetCount(), 2);
    const S2ArrowDesc& arrow = *battle.GetArrows()->GetArrows()[1];
    EXPECT_EQ(arrow.Info.TargetId, static_cast<int32_t>(target->id));
    EXPECT_EQ(arrow.State, S2ArrowDesc::kStateFlying);
}
TEST_F(ArrowTest, TheBattleFrameFliesTheArrowsAndHandsTheirMatricesOver)
{
    CGLBattleCore& battle = *fixture.Battle();
    C2Archive state;
    state.SetVersion(C2Archive::CurrentVersion);
    state.WriteInt32(0);
    state.WriteInt32(0);
    {
        C2ArrowManager two{C2String(C2ArrowManager::kArrowModel)};
        const S2ArrowInf info = Shot(false);
        two.AddArrows(&info, 1, true, 1);
        // Written straight into the state between the leading values and the log, with no update
        // first, so the arrows have not flown yet when the battle loads them.
        two.Serialize(state);
    }
    state.WriteInt32(0);
    state.WriteFloat(0.0f);
    state.WriteInt32(0);
    state.RewindForLoad();
    ASSERT_TRUE(battle.Serialize(state));
    // Comes before RunFrame, so that the frame runs as one of a level in play.
    fixture.MarkLevelRunning();
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    ASSERT_EQ(battle.GetArrows()->GetCount(), 2);
    // Both arrows use the default model type, so both matrices land in buffer 0.
    EXPECT_EQ(record.GetAuxModelBuffer(static_cast<E2AuxModelType>(0))->m_nCount, 2);
    // The frame's update aimed the arrows at the target's ground point.
    EXPECT_FLOAT_EQ(battle.GetArrows()->GetArrows()[0]->Target.x, 100.0f);
}
} // namespace
