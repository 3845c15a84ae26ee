// The carriers of live casts: the gates of their setters, how they glide,
// fly and follow, how an ended one lingers, how the realm master fills and
// announces them, and the caster look-up of a holder.
#include "app/main/CMainCore.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "tests/support/BattleFixture.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
// Drives magic dummies directly and through a realm master, and compares their positions, dirty
// marks, queues and sent blocks with hand-worked values. The first tests make a dummy on the stack
// and step it with Update, whose argument is in milliseconds; the battle fixture supplies the
// soldiers, world and client control that caster look-ups go through. The derived fixture further
// down adds a realm master and a learned spell, builds casts by hand and reads the blocks the
// realm sends. Its tests empty the list of sent blocks before the step they measure, because a
// leftover block would be counted.
class MagicDummyTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
};

// Shifts along x alone, so the distance moved is dx itself and a test may compare x only.
D3DXVECTOR3 Moved(const D3DXVECTOR3& from, float dx) { return D3DXVECTOR3(from.x + dx, from.y, from.z); }

TEST_F(MagicDummyTest, AMoveOrAimOfFiveUnitsOrLessIsNeitherAppliedNorMarked)
{
    struct Case
    {
        float distance;
        bool withCaster;
        // Holds for both setters. The aim marks the dummy whenever it is applied, with or without
        // a caster.
        bool applied;
        bool positionDirty; // a dummy that follows a caster is never dirty by its position
    };
    const D3DXVECTOR3 at(100.0f, 100.0f, 0.0f);
    const SIDHolder caster(EID_SOLDIER, 9);
    // From x 100 a step of 5.0 lands on exactly 105, so no rounding lifts it over the gate, and
    // 5.01 is just beyond it. The third case repeats 5.01 with a caster, to tell storing a
    // position apart from marking it.
    for (const Case& c : {Case{5.0f, false, false, false}, Case{5.01f, false, true, true},
                          Case{5.01f, true, true, false}})
    {
        CMagicDummy dummy;
        dummy.SetPosition(at);
        dummy.SetTargetPoint(at);
        dummy.SetCaster(c.withCaster ? &caster : nullptr);
        // The set-up calls above may mark the dummy themselves; the flag read next must come from
        // the move alone.
        dummy.ClearDirty();
        dummy.SetPosition(Moved(at, c.distance));
        EXPECT_EQ(dummy.GetPosition().x != at.x, c.applied) << c.distance;
        EXPECT_EQ(dummy.IsDirty(), c.positionDirty) << c.distance;
        // After an applied move without a caster the flag is still set, and would hide whether the
        // aim sets it too.
        dummy.ClearDirty();
        dummy.SetTargetPoint(Moved(at, c.distance));
        EXPECT_EQ(dummy.GetTargetPoint().x != at.x, c.applied) << c.distance;
        EXPECT_EQ(dummy.IsDirty(), c.applied) << c.distance;
    }
}

TEST_F(MagicDummyTest, ACasterIsFollowedAndReceivedPositionsAreIgnored)
{
    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    CClientGameControl* control = battle.PlayAsLocalUser(nullptr);
    // Puts a dummy under id 40 into the local control, so that the second case can name another
    // dummy as its caster instead of a unit.
    control->GetMagicDummy(40, D3DXVECTOR3(50.0f, 60.0f, 7.0f), true);
    struct Case
    {
        SIDHolder caster;
        D3DXVECTOR3 expected;
    };
    // Both casters stand away from the origin where the dummy starts, so a match can only come
    // from Update reading the caster. The height 7 shows that z is followed as well.
    for (const Case& c : {Case{SIDHolder(EID_SOLDIER, soldier->id), soldier->GetPosition()},
                          Case{SIDHolder(EID_MAGIC, 40), D3DXVECTOR3(50.0f, 60.0f, 7.0f)}})
    {
        CMagicDummy dummy;
        dummy.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        dummy.SetCaster(&c.caster);
        // The point lies far from either expected place. The empty queue and the time 0 show that
        // it is refused on arrival, not queued and overruled later.
        dummy.AddReceivedPosition(10, D3DXVECTOR3(900.0f, 900.0f, 0.0f));
        EXPECT_TRUE(dummy.GetReceivedPositions().IsEmpty());
        EXPECT_EQ(dummy.GetLastReceivedTime(), 0u);
        EXPECT_TRUE(dummy.Update(16.0f));
        EXPECT_EQ(dummy.GetPosition(), c.expected) << c.caster.kind;
    }
    // A caster that is gone leaves the dummy where it was.
    CMagicDummy dummy;
    dummy.SetPosition(D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // Only id 40 was put into the control, so this holder resolves to nothing.
    const SIDHolder missing(EID_MAGIC, 41);
    dummy.SetCaster(&missing);
    dummy.Update(16.0f);
    EXPECT_EQ(dummy.GetPosition(), D3DXVECTOR3(10.0f, 10.0f, 0.0f));
}

TEST_F(MagicDummyTest, ReceivedPositionsJumpFirstThenGlideAlongTheirSummedOffset)
{
    CMagicDummy dummy;
    dummy.AddReceivedPosition(100, D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(dummy.GetPosition(), D3DXVECTOR3(10.0f, 0.0f, 0.0f)) << "an unset dummy jumps";
    EXPECT_TRUE(dummy.GetReceivedPositions().IsEmpty());
    EXPECT_EQ(dummy.GetLastReceivedTime(), 0u) << "the jump keeps no time";

    // Offsets 10 and 30 sum to 40; the times 200 and 300 less the earliest give 300 ms.
    dummy.AddReceivedPosition(200, D3DXVECTOR3(20.0f, 0.0f, 0.0f));
    dummy.AddReceivedPosition(300, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
    EXPECT_EQ(dummy.GetLastReceivedTime(), 300u);
    // Wiped so that the mark checked below does not stem from the first jump.
    dummy.ClearDirty();
    // The speed is 40 / 300, about 0.133 units per ms, so 30 ms carry the dummy 4 units, from x 10
    // to x 14. This one step also uses up the whole queue.
    EXPECT_TRUE(dummy.Update(30.0f));
    EXPECT_NEAR(dummy.GetPosition().x, 14.0f, 1e-4f);
    EXPECT_NEAR(dummy.GetSpeed(), 40.0f / 300.0f, 1e-6f);
    EXPECT_EQ(dummy.GetVelocityDirection(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(dummy.IsDirty());
    EXPECT_TRUE(dummy.GetReceivedPositions().IsEmpty());

    dummy.AddReceivedPosition(400, D3DXVECTOR3(50.0f, 5.0f, 0.0f));
    dummy.Update(16.0f);
    EXPECT_NEAR(dummy.GetPosition().x, 50.0f, 1e-4f) << "a single position is jumped onto";
    EXPECT_NEAR(dummy.GetPosition().y, 5.0f, 1e-4f);
    EXPECT_EQ(dummy.GetSpeed(), 0.0f);
    const D3DXVECTOR3 stopped = dummy.GetPosition();
    dummy.Update(16.0f);
    EXPECT_EQ(dummy.GetPosition(), stopped) << "an empty queue stops it";
}

TEST_F(MagicDummyTest, AFlightIsKeptAboveTheGroundUnlessItIsToHitIt)
{
    struct Case
    {
        bool impact;
        D3DXVECTOR3 start;
        D3DXVECTOR3 end;
        D3DXVECTOR3 expected; // after 50 ms at 1000 units per second on the flat net of height 0
    };
    // Half of a 100 unit flight is done, since 50 ms at 1000 units per second is 50 units. At
    // height 0 a flight that is not to hit the ground is lifted to 4, while one at 30 is high
    // enough to be left alone. The last case has no length and thus no direction: it must stay in
    // place rather than divide by zero.
    for (const Case& c :
         {Case{false, {0, 100, 0}, {100, 100, 0}, {50, 100, 4}}, Case{true, {0, 100, 0}, {100, 100, 0}, {50, 100, 0}},
          Case{false, {0, 100, 30}, {100, 100, 30}, {50, 100, 30}}, Case{true, {5, 5, 10}, {5, 5, 10}, {5, 5, 10}}})
    {
        CMagicDummy dummy;
        dummy.SetTravel(c.start, c.end, 1000.0f, c.impact);
        EXPECT_TRUE(dummy.Update(50.0f));
        const D3DXVECTOR3 off = dummy.GetPosition() - c.expected;
        // A position that is not a number fails here too, because any comparison with it is false.
        EXPECT_LT(D3DXVec3Length(&off), 1e-3f) << c.impact << " " << c.start.z << " " << dummy.GetPosition().z;
        // The aim is carried along with a flying dummy and does not stay at the end of the flight.
        EXPECT_EQ(dummy.GetTargetPoint(), dummy.GetPosition());
    }
}

// Normalising by plain subtraction and squaring would fail at both extremes. 3e38 less -3e38 is
// 6e38, above the float maximum of about 3.4e38, so it becomes infinite; 1e-30 squared is 1e-60,
// below the smallest float, so the length becomes 0. The last case has equal x and z parts, hence
// 1 / sqrt(2) for each.
TEST_F(MagicDummyTest, AFlightBetweenFarOrNearEndsHasAUnitDirection)
{
    struct Case
    {
        D3DXVECTOR3 start;
        D3DXVECTOR3 end;
        D3DXVECTOR3 direction;
    };
    // Ends whose difference a float cannot hold, and ends so near that its
    // square underflows.
    for (const Case& c : {Case{{-3e38f, 0, 0}, {3e38f, 0, 0}, {1, 0, 0}},
                          Case{{0, 3e38f, 0}, {0, -3e38f, 0}, {0, -1, 0}},
                          Case{{0, 0, 0}, {1e-30f, 0, 1e-30f}, {0.70710677f, 0, 0.70710677f}}})
    {
        CMagicDummy dummy;
        dummy.SetTravel(c.start, c.end, 1000.0f, true);
        dummy.Update(16.0f);
        const D3DXVECTOR3 off = dummy.GetDirection() - c.direction;
        EXPECT_LT(D3DXVec3Length(&off), 1e-6f) << c.end.x << " " << c.end.y;
    }
}

TEST_F(MagicDummyTest, AnExpiredDummyLosesItsEffectsAndEndsAfterTwoSeconds)
{
    CMagicDummy dummy;
    // A fresh dummy already carries this component. The cast relies on the requested component id,
    // and the pointer is not used beyond the dummy's life.
    auto* effects = static_cast<CComponent_Effect*>(dummy.GetComponent(COMPONENT_EFFECT));
    ASSERT_NE(effects, nullptr);
    CComponent_Effect::SEffect record;
    record.effectId = 12;
    effects->AddEffectLocal(record);
    ASSERT_EQ(effects->GetEffectCount(), 1);
    // The effects go at once, without waiting for an Update, while the dummy itself lives on.
    dummy.Expire();
    EXPECT_EQ(effects->GetEffectCount(), 0);
    EXPECT_TRUE(dummy.Update(1500.0f));
    dummy.Expire();
    EXPECT_TRUE(dummy.Update(1500.0f)) << "a second expiry starts the 2000 ms again";
    // 1500 + 499 is 1999 ms and the dummy still lives; one more makes 2000, where Update returns
    // false. The limit itself already counts as the end.
    EXPECT_TRUE(dummy.Update(499.0f));
    EXPECT_FALSE(dummy.Update(1.0f));
}

TEST_F(MagicDummyTest, TheHolderNamesItsCasterComponent)
{
    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    C2Spell* spell = battle.Learn(soldier, battle.AddSkill(u"spark"));
    ASSERT_NE(spell, nullptr);
    auto* soldierCaster = static_cast<CComponent_Caster*>(soldier->GetComponent(COMPONENT_CASTER));
    ASSERT_NE(soldierCaster, nullptr);
    CWorld* world = battle.World();
    // The world's caster component is made by hand before any look-up, so that the two world
    // holders have something to find.
    auto* worldCaster = static_cast<CComponent_Caster*>(world->CreateComponent(COMPONENT_CASTER));
    ASSERT_NE(worldCaster, nullptr);
    struct Case
    {
        SIDHolder holder;
        CComponent_Caster* expected;
    };
    // The kind decides where the look-up goes: the soldier's own id under EID_UNIT_ACTOR finds
    // nothing. For the world the id plays no part, so 0 and 777 give the same component. Unknown
    // soldier and magic ids yield null.
    for (const Case& c : {Case{SIDHolder(EID_SOLDIER, soldier->id), soldierCaster},
                          Case{SIDHolder(EID_SOLDIER, soldier->id + 100), nullptr},
                          Case{SIDHolder(EID_UNIT_ACTOR, soldier->id), nullptr},
                          Case{SIDHolder(EID_WORLD, 0), worldCaster}, Case{SIDHolder(EID_WORLD, 777), worldCaster},
                          Case{SIDHolder(EID_MAGIC, 4242), nullptr}})
        EXPECT_EQ(c.holder.GetCasterComponent(), c.expected) << c.holder.kind << "/" << c.holder.id;
}

TEST_F(MagicDummyTest, TheTransformStandsAtThePositionOrTheAimAndFacesTheDirection)
{
    struct Case
    {
        bool aimSet;
        // 0 stands the transform at the position, 1 at the aim; with 1 and no aim set it falls
        // back to the position.
        int32_t mode;
        bool rotate;
        D3DXVECTOR3 direction;
        D3DXVECTOR3 at;
        D3DXVECTOR3 xAxis; // where the transform takes (1, 0, 0), less the translation
    };
    const D3DXVECTOR3 position(10.0f, 20.0f, 0.0f);
    const D3DXVECTOR3 aim(90.0f, 20.0f, 0.0f);
    // Without rotate the direction is ignored. With it, (0, -1) leaves the x axis alone, so an
    // unturned model faces -y; facing (1, 0) is a quarter turn that takes the x axis to (0, 1). A
    // zero direction must give no turn instead of a broken matrix.
    for (const Case& c : {Case{true, 0, false, {1, 0, 0}, position, {1, 0, 0}},
                          Case{true, 1, false, {1, 0, 0}, aim, {1, 0, 0}},
                          Case{false, 1, false, {1, 0, 0}, position, {1, 0, 0}},
                          Case{true, 0, true, {0, -1, 0}, position, {1, 0, 0}},
                          Case{true, 0, true, {1, 0, 0}, position, {0, 1, 0}},
                          Case{true, 0, true, {0, 0, 0}, position, {1, 0, 0}}})
    {
        CMagicDummy dummy;
        dummy.SetPosition(position);
        if (c.aimSet)
            dummy.SetTargetPoint(aim);
        dummy.SetDirection(c.direction);
        D3DXMATRIX out;
        dummy.GetTransform(&out, c.rotate, false, c.mode);
        // D3DX matrices transform row vectors, so the fourth row is the translation and the first
        // row is where (1, 0, 0) goes.
        EXPECT_EQ(D3DXVECTOR3(out._41, out._42, out._43), c.at) << c.mode << c.rotate;
        EXPECT_NEAR(out._11, c.xAxis.x, 1e-5f) << c.direction.x << c.direction.y;
        EXPECT_NEAR(out._12, c.xAxis.y, 1e-5f) << c.direction.x << c.direction.y;
    }
}

// ---- the realm master's dummies ----------------------------------------------------

class RealmMagicDummyTest : public MagicDummyTest
{
protected:
    void SetUp() override
    {
        realm = battle.BecomeRealmMaster({1, 2});
        caster = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        skill = battle.AddSkill(u"bolt");
        spell = battle.Learn(caster, skill);
    }
    // Overwrites the place, aim and caster after creation, so that a test knows the values
    // CreateMagicDummy will read. The spell must have been learned in SetUp.
    C2Magic* Cast(const D3DXVECTOR3& at, const D3DXVECTOR3& aim)
    {
        C2Magic* magic = battle.Magics()->CreateMagicAtPosition(spell, at, D3DXVECTOR3(0.0f, -1.0f, 0.0f), nullptr);
        // A cast stands and faces where its area does.
        magic->area->position = at;
        magic->area->direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
        magic->startPos = at;
        magic->targetPos = aim;
        magic->caster = SIDHolder(EID_SOLDIER, caster->id);
        // Drops whatever creating the cast has sent, so that a test counts only what its dummy
        // causes.
        battle.TakeSent();
        return magic;
    }
    // Takes the whole list and keeps the blocks of one id in their order. Blocks of other ids are
    // lost, so two calls in a row cannot pick out two kinds.
    std::vector<CBattleFixture::SSentBlock> SentOf(uint16_t id)
    {
        std::vector<CBattleFixture::SSentBlock> out;
        for (CBattleFixture::SSentBlock& block : battle.TakeSent())
            if (block.Id() == id)
                out.push_back(block);
        return out;
    }

    CRealmControl* realm = nullptr;
    CSoldier* caster = nullptr;
    C2Skill* skill = nullptr;
    C2Spell* spell = nullptr;
};

TEST_F(RealmMagicDummyTest, ACastInPlaceIsAnnouncedWithItsPlaceAimAndCaster)
{
    C2Magic* magic = Cast(D3DXVECTOR3(120.0f, 130.0f, 4.0f), D3DXVECTOR3(220.0f, 130.0f, 0.0f));
    CMagicDummy* dummy = realm->CreateMagicDummy(magic);
    ASSERT_NE(dummy, nullptr);
    // The announcement has already gone out, so the new dummy must not be left marked.
    EXPECT_FALSE(dummy->IsDirty());
    const auto updates = SentOf(EGCM_MAGIC_UPDATE);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].reliable);
    SGCM_MagicUpdate update;
    ASSERT_TRUE(SGCM_MagicUpdate::Read(updates[0].bytes.data(), 48, update));
    // The block carries ids in 16 bits, so the expected id is narrowed in the same way.
    EXPECT_EQ(update.m_CastId, static_cast<uint16_t>(magic->id));
    EXPECT_EQ(update.m_Position, D3DXVECTOR3(120.0f, 130.0f, 4.0f));
    EXPECT_EQ(update.m_Direction, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(update.m_TargetPoint, D3DXVECTOR3(220.0f, 130.0f, 0.0f));
    EXPECT_EQ(update.m_CasterKind, EID_SOLDIER);
    EXPECT_EQ(update.m_CasterId, static_cast<uint16_t>(caster->id));
    EXPECT_EQ(updates[0].bytes[45], 0) << "padding";

    // A cast aimed where it stands has no target point.
    C2Magic* still = Cast(D3DXVECTOR3(50.0f, 50.0f, 0.0f), D3DXVECTOR3(50.0f, 50.0f, 0.0f));
    // FLT_MAX in the aim is the mark for none set.
    EXPECT_EQ(realm->CreateMagicDummy(still)->GetTargetPoint().x, FLT_MAX);
}

TEST_F(RealmMagicDummyTest, AStraightFlightIsAnnouncedAsATravel)
{
    // Must be set before the dummy is made: the 300 comes back both as its travel speed and in the
    // sent block.
    skill->travelingSpeed = 300;
    C2Magic* magic = Cast(D3DXVECTOR3(10.0f, 20.0f, 4.0f), D3DXVECTOR3(110.0f, 20.0f, 4.0f));
    // The area's path has to be a line before CreateMagicDummy runs, which then sends a travel in
    // place of an update.
    magic->area->travelPath = TRAVEL_PATH_LINE;
    magic->area->impactWithGround = true;
    CMagicDummy* dummy = realm->CreateMagicDummy(magic);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetTravelSpeed(), 300.0f);
    // Takes every block, not just travels, so that an additional update would break the count.
    const auto travels = battle.TakeSent();
    ASSERT_EQ(travels.size(), 1u) << "the travel alone";
    ASSERT_EQ(travels[0].Id(), EGCM_MAGIC_TRAVELING);
    SGCM_MagicTraveling travel;
    ASSERT_TRUE(SGCM_MagicTraveling::Read(travels[0].bytes.data(), 44, travel));
    EXPECT_EQ(travel.m_CastId, static_cast<uint16_t>(magic->id));
    EXPECT_EQ(travel.m_Start, D3DXVECTOR3(10.0f, 20.0f, 4.0f));
    EXPECT_EQ(travel.m_End, D3DXVECTOR3(110.0f, 20.0f, 4.0f));
    EXPECT_EQ(travel.m_Speed, 300.0f);
    EXPECT_EQ(travel.m_ImpactWithGround, 1);
    // The seven gap bytes of the block, 2 + 2 + 3, are gathered so that one comparison shows they
    // all go out as zero.
    const std::vector<uint8_t> padding{travels[0].bytes[2], travels[0].bytes[3], travels[0].bytes[10],
                                       travels[0].bytes[11], travels[0].bytes[41], travels[0].bytes[42],
                                       travels[0].bytes[43]};
    EXPECT_EQ(padding, std::vector<uint8_t>(7, 0));
}

TEST_F(RealmMagicDummyTest, TheFrameAnnouncesOnlyAMoveOfMoreThanFiveUnitsOfACastThatShowsEffects)
{
    C2Magic* magic = Cast(D3DXVECTOR3(120.0f, 130.0f, 0.0f), D3DXVECTOR3(120.0f, 130.0f, 0.0f));
    // A dummy that follows a caster is never marked by its position, so with the soldier as caster
    // no case here would send anything.
    magic->caster = SIDHolder();
    magic->CreateComponent(COMPONENT_EFFECT);
    ASSERT_NE(realm->CreateMagicDummy(magic), nullptr);
    battle.TakeSent();
    struct Case
    {
        float move;
        int32_t effectCount;
        size_t sent;
    };
    // Each of the first two cases lacks one condition: 5.0 is not beyond the gate, and 5.01
    // without effects has nothing to show. Only the third meets both.
    for (const Case& c : {Case{5.0f, 1, 0}, Case{5.01f, 0, 0}, Case{5.01f, 1, 1}})
    {
        magic->effectCount = c.effectCount;
        // Cast and aim move together: a cast aimed where it stands has no target point.
        magic->area->position.x += c.move;
        magic->targetPos.x += c.move;
        realm->RefreshMagicDummies();
        const auto updates = SentOf(EGCM_MAGIC_UPDATE);
        ASSERT_EQ(updates.size(), c.sent) << c.move << " " << c.effectCount;
        if (c.sent == 1)
        {
            EXPECT_FALSE(updates[0].reliable) << "to the users in range, unreliably";
        }
        magic->area->position.x -= c.move;
        magic->targetPos.x -= c.move;
        // The dummy goes back with its cast and is then unmarked. Otherwise the next case would
        // measure its move from the wrong place or inherit a mark that was never sent.
        realm->FindMagicDummy(magic->id)->SetPosition(magic->area->position);
        realm->FindMagicDummy(magic->id)->ClearDirty();
    }
}
} // namespace
