// Animated actors: starts, looping, events, queued actions, idle variants,
// the UNIT_ANIM block and the archive form, on a small animation set.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "platform/Clock.h"
#include "units/animation/CAnimEventInfoBase.h"
#include "world/actors/CAnimActor.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <vector>

namespace
{
// Drives animated actors over a small hand-made clip set and checks which clip plays, at which
// frame, and what happens when it ends. Clip lengths and event times are given in milliseconds,
// while frames count ticks, five to the millisecond. The fixture rebuilds the clip set and the
// main core for each test; an actor has to be given the set through SetModel before it can play
// anything. The helper actor places the frame directly, so a test can start an update at a chosen
// tick, and the recording event logs what ran and in which order.
S2AnimationDescriptor Clip(int32_t index, E2AnimationType type, int32_t lengthMs, std::vector<uint32_t> events = {})
{
    S2AnimationDescriptor clip;
    clip.nEntryIndex = index;
    clip.nAnimationType = type;
    clip.nLength = lengthMs;
    for (uint32_t time : events)
        clip.aEvents.Add(time);
    return clip;
}

// Idle with one variant, Walk with two, Attack_Left with one that has events.
CAnimActor::AnimationSet MakeSet()
{
    CAnimActor::AnimationSet set;
    set[ANIM_IDLE].Add(Clip(0, ANIM_IDLE, 1000));
    // 22 ms are 110 ticks and the 40 ms of the second variant are 200, the numbers that the loop,
    // variant and pose tests build on.
    set[ANIM_WALK].Add(Clip(1, ANIM_WALK, 22));
    set[ANIM_WALK].Add(Clip(2, ANIM_WALK, 40));
    // The clip lasts 500 ticks, and its events at 2 and 3 ms fall on ticks 10 and 15.
    set[ANIM_ATTACK_LEFT].Add(Clip(3, ANIM_ATTACK_LEFT, 100, {2, 3}));
    return set;
}

// Opens the frame and the loop bounds to the tests. The setters write the fields directly and
// start nothing, so they have to follow the call that starts the clip.
class CTestAnimActor : public CAnimActor
{
public:
    explicit CTestAnimActor(EID_HOLDER_TYPE kind) : CAnimActor(kind) {}
    void SetFrame(float frame) { m_Frame = frame; }
    void SetLoop(int32_t start, int32_t end)
    {
        m_LoopStart = start;
        m_EndFrame = end;
    }
};

// Leaves its tag in a log when it is performed, so a log shows both whether and in which order
// events ran. The log is held by reference and must still exist whenever the event can fire.
class CRecordingEvent : public CAnimEventInfoBase
{
public:
    CRecordingEvent(std::vector<int>& log, int tag) : m_Log(log), m_Tag(tag) {}
    int32_t GetType() const override { return 0; }
    void Perform(CAnimActor*) override { m_Log.push_back(m_Tag); }

private:
    std::vector<int>& m_Log;
    int m_Tag;
};

// Stands in for the calendar the random generator is given, so that the generator gets the same
// value in each run.
int64_t FixedCalendar()
{
    return 12345;
}

class AnimActorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        // GetInstance(true) creates the core if there is none yet. TearDown destroys it, so
        // neither the generator nor a game control set by one test reaches the next.
        CMainCore::GetInstance(true)->SetRandomGenerator(new C2RandomGenerator(&FixedCalendar));
        set = MakeSet();
    }
    void TearDown() override { CMainCore::DestroyInstance(); }

    // Actors get a pointer to this set. As a fixture member it outlives the actors, which are
    // locals of the test bodies, and a test may change it before handing it over.
    CAnimActor::AnimationSet set;
};

TEST_F(AnimActorTest, UnitsStartTheirFirstAnimationAtARandomFrameOtherActorsAtZero)
{
    // Lengthens the clip to 5000 ticks, which leaves the random start a wide range and explains
    // the bound of 4999 below.
    set[ANIM_WALK][0].nLength = 1000;
    for (EID_HOLDER_TYPE kind : {EID_SOLDIER, EID_UNIT_ACTOR, EID_CRITTER, EID_TREASURE_CHEST})
    {
        CTestAnimActor actor(kind);
        actor.SetModel(0, &set);
        actor.PlayAnimation(ANIM_WALK, 0, 0, false);
        ASSERT_EQ(actor.GetCurrentType(), ANIM_WALK);
        if (kind == EID_TREASURE_CHEST)
            EXPECT_EQ(actor.GetFrame(), 0.0f);
        else
            EXPECT_GT(actor.GetFrame(), 0.0f) << kind;
        EXPECT_LT(actor.GetFrame(), 4999.0f);
        // A second animation starts at zero for units too, so the random start is tied to the
        // actor's first animation and not to its kind alone.
        actor.PlayAnimation(ANIM_IDLE, 0, -1, false);
        EXPECT_EQ(actor.GetFrame(), 0.0f) << "only the first animation";
    }
}

TEST_F(AnimActorTest, PlayingTheCurrentTypeWithoutAVariantDoesNothing)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayAnimation(ANIM_WALK, 0, 0, false);
    actor.SetFrame(7.0f);
    // With -1 no variant is asked for, and since Walk is already playing the frame stays at 7.
    // Naming variant 1 in the next call restarts the clip at zero.
    actor.PlayAnimation(ANIM_WALK, 0, -1, false);
    EXPECT_EQ(actor.GetFrame(), 7.0f);
    actor.PlayAnimation(ANIM_WALK, 0, 1, false);
    EXPECT_EQ(actor.GetFrame(), 0.0f);
    EXPECT_EQ(actor.GetCurrentVariant(), 1);
    EXPECT_EQ(actor.GetEndFrame(), 200) << "40 ms of 5 ticks";
    // There are two Walk variants, so 9 is brought down to index 1 instead of being refused. A
    // type without clips is refused, as the StartAnimation check shows.
    actor.PlayAnimation(ANIM_WALK, 0, 9, false);
    EXPECT_EQ(actor.GetCurrentVariant(), 1) << "a variant past the last is the last";
    EXPECT_FALSE(actor.StartAnimation(ANIM_RUN, 0, false, false, ANIM_NONE, -1, false)) << "no such type";
    // Durations are given in seconds: 40 ms read as 0.04, and a type without clips as 0.
    EXPECT_FLOAT_EQ(actor.GetAnimationDuration(ANIM_WALK, 1), 0.04f);
    EXPECT_EQ(actor.GetAnimationDuration(ANIM_RUN, 0), 0.0f);
}

TEST_F(AnimActorTest, ALoopingClipContinuesFromItsLoopStart)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayAnimation(ANIM_WALK, 0, 0, false);
    actor.SetLoop(10, 110);
    actor.SetFrame(100.0f);
    // 6 ms add 30 ticks, taking the frame from 100 to 130 and past the loop end at 110. The clip
    // goes on at 40, inside the loop, instead of starting over at frame 0.
    actor.Update(6.0f); // 30 ticks
    EXPECT_EQ(actor.GetFrame(), 40.0f);
    EXPECT_EQ(actor.GetCurrentType(), ANIM_WALK);
}

TEST_F(AnimActorTest, EventsOnTheFirstAndTheLastTickOfAFrameBothFire)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayActionAnimation(ANIM_ATTACK_LEFT, 1, false, 0.0f, false, -1);
    std::vector<int> log;
    actor.SetAnimEvent(0, new CRecordingEvent(log, 0));
    actor.SetAnimEvent(1, new CRecordingEvent(log, 1));
    actor.SetFrame(10.0f); // event 0 sits on tick 10, event 1 on tick 15
    // The update covers ticks 10 to 15, with one event on each edge, so both ends of the range
    // have to count. The next update starts at 15 again, and the event there must not fire a
    // second time.
    actor.Update(1.0f);
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    actor.Update(1.0f);
    EXPECT_EQ(log.size(), 2u) << "events fire once";
    EXPECT_FLOAT_EQ(actor.GetEventTime(1), 0.003f);
}

TEST_F(AnimActorTest, AnActionReturnsToWhatPlayedAndRunsItsPendingEvent)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    // Variant 1 is chosen because a return that forgot the variant would fall back to 0 and go
    // unnoticed if 0 had been playing.
    actor.PlayAnimation(ANIM_WALK, 0, 1, false);
    ASSERT_TRUE(actor.PlayActionAnimation(ANIM_ATTACK_LEFT, 1, false, 0.0f, false, -1));
    EXPECT_TRUE(actor.IsPending());
    EXPECT_TRUE(actor.IsAttacking(false));
    std::vector<int> log;
    actor.SetPendingEventInfo(new CRecordingEvent(log, 7));
    // The action lasts 100 ms, so steps of 10 ms end it after about ten updates. The bound of 200
    // only makes the test fail instead of hang if the actor never leaves the action.
    for (int i = 0; i < 200 && actor.GetCurrentType() == ANIM_ATTACK_LEFT; ++i)
        actor.Update(10.0f);
    EXPECT_EQ(log, std::vector<int>{7});
    EXPECT_EQ(actor.GetCurrentType(), ANIM_WALK);
    EXPECT_EQ(actor.GetCurrentVariant(), 1);
    EXPECT_FALSE(actor.IsPending());
    EXPECT_EQ(actor.GetPendingEventInfo(), nullptr);
}

TEST_F(AnimActorTest, ADelayedActionStartsInTheFirstUpdateAfterItsDelay)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayAnimation(ANIM_WALK, 0, 0, false);
    // The call succeeds although nothing starts yet: the action waits in the queue while Walk goes
    // on.
    EXPECT_TRUE(actor.PlayActionAnimation(ANIM_ATTACK_LEFT, 1, false, 250.0f, false, 0));
    EXPECT_EQ(actor.GetQueuedType(), ANIM_ATTACK_LEFT);
    actor.Update(249.0f);
    EXPECT_EQ(actor.GetCurrentType(), ANIM_WALK);
    // 249 + 1 reaches the delay of 250 exactly, and the action starts in that same update, not in
    // the one after it.
    actor.Update(1.0f);
    EXPECT_EQ(actor.GetCurrentType(), ANIM_ATTACK_LEFT);
    EXPECT_EQ(actor.GetQueuedType(), ANIM_NONE);
    EXPECT_TRUE(actor.IsPending());
}

TEST_F(AnimActorTest, ASingleIdleVariantNeverChanges)
{
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayAnimation(ANIM_IDLE, 0, -1, false);
    // A hundred updates of 500 ms run through the one-second idle clip many times over, giving the
    // variant change many chances to happen.
    for (int i = 0; i < 100; ++i)
    {
        actor.Update(500.0f);
        ASSERT_EQ(actor.GetCurrentType(), ANIM_IDLE);
        ASSERT_EQ(actor.GetCurrentVariant(), 0);
    }
}

TEST_F(AnimActorTest, TwoIdleVariantsChangeWhenTheTimerRunsOut)
{
    // Has to be added before the actor starts its idle, since MakeSet supplies only one idle
    // variant.
    set[ANIM_IDLE].Add(Clip(5, ANIM_IDLE, 1000));
    CTestAnimActor actor(EID_TREASURE_CHEST);
    actor.SetModel(0, &set);
    actor.PlayAnimation(ANIM_IDLE, 0, -1, false);
    bool changed = false;
    // The moment of the change is not fixed, so the test allows up to 100 seconds of game time and
    // stops at the first sight of variant 1.
    for (int i = 0; i < 200 && !changed; ++i)
    {
        actor.Update(500.0f);
        changed = actor.GetCurrentVariant() == 1;
    }
    EXPECT_TRUE(changed) << "without names the change picks a variant other than the first";
}

struct SSink
{
    std::vector<std::vector<uint8_t>> blocks;
    // Static because the realm takes a plain function and a context pointer; the context is the
    // sink itself. Each block is copied, so the test can look at it after the send has returned.
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

TEST_F(AnimActorTest, UnitAnimTellsTheOtherUsersInItsLayout)
{
    // The clock counts microseconds and the block carries milliseconds, so 7000 * 1000 here
    // becomes the 7000 read at offset 4.
    platform::SteppedClock clock(7000 * 1000);
    platform::SetClockSource(&clock);
    SSink sink;
    auto* control = new CClientGameControl();
    control->SetOwnUserId(1);
    A2Array<uint32_t> users;
    users.Add(1);
    control->BecomeRealmMaster(C2String(u"Millbrook"), users);
    control->GetLocalRealm()->SetSendSink(&SSink::Take, &sink);
    CMainCore::GetInstance(true)->SetGameControl(control);

    CTestAnimActor actor(EID_OBSTACLE);
    actor.SetModel(0, &set);
    actor.PlayActionAnimation(ANIM_ATTACK_LEFT, 1, true, 0.0f, false, -1);
    EXPECT_TRUE(sink.blocks.empty()) << "alone in the realm";

    // Only now is there someone to tell. With user 1, the local user, alone in the realm, the same
    // kind of call sent nothing.
    control->GetLocalRealm()->GetUsers().Add(2);
    actor.PlayActionAnimation(ANIM_WALK, 1, true, 0.0f, false, 1);
    ASSERT_EQ(sink.blocks.size(), 1u);
    const std::vector<uint8_t>& block = sink.blocks[0];
    ASSERT_EQ(block.size(), 32u);
    uint32_t time = 0;
    std::memcpy(&time, block.data() + 4, 4);
    EXPECT_EQ(time, 7000u);
    // Only the low byte is taken, and the byte after it is expected to be 0, so the expected block
    // holds for actor ids below 256.
    const auto id = static_cast<uint8_t>(actor.id);
    // The time of 7000 is 0x1B58, stored low byte first as 0x58, 0x1B.
    const std::vector<uint8_t> expected = {0x49, 0x02, 0, 0, 0x58, 0x1B, 0, 0, EID_OBSTACLE, 0, id, 0, ANIM_WALK, 0, 0, 0,
                                           1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(block, expected);

    sink.blocks.clear();
    // Ending the pending action is told to the others as well, in a shorter block of 12 bytes that
    // carries the same actor and time.
    actor.FinishPending();
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_EQ(sink.blocks[0], (std::vector<uint8_t>{0x5B, 0x02, id, 0, EID_OBSTACLE, 0, 0, 0, 0x58, 0x1B, 0, 0}));
    EXPECT_FALSE(actor.IsPending());
    // The clock is a local of this test, so it must be taken out as the source before it goes out
    // of scope.
    platform::SetClockSource(nullptr);
}

std::vector<uint8_t> Store(CAnimActor& actor)
{
    C2Archive archive;
    actor.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

TEST_F(AnimActorTest, TheArchiveFormRoundTripsAndRefusesStoredEvents)
{
    // Stored by an actor that is gone when the form is read: a form naming a
    // live actor is refused.
    std::vector<uint8_t> bytes;
    {
        CTestAnimActor actor(EID_OBSTACLE);
        actor.SetModel(0, &set);
        actor.PlayActionAnimation(ANIM_ATTACK_LEFT, 1, false, 0.0f, false, -1);
        // 12.5 is exact in binary, so the loaded frame can be compared without a tolerance.
        actor.SetFrame(12.5f);
        bytes = Store(actor);
    }
    {
        // No model is set on this actor, so its current type can only come from the form. Its own
        // scope also frees the id before the refused load further down, which then fails because
        // of the event and not because of a live actor.
        CTestAnimActor loaded(EID_OBSTACLE);
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        loaded.Serialize(archive);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(archive.GetRemaining(), 0u);
        EXPECT_EQ(loaded.GetCurrentType(), ANIM_ATTACK_LEFT) << "from the stored clip record";
        EXPECT_EQ(loaded.GetFrame(), 12.5f);
        EXPECT_EQ(loaded.IsReturnPending(), true);
        // Storing the loaded actor again must give the same bytes, which also covers fields that
        // have no check of their own here.
        EXPECT_EQ(Store(loaded), bytes);
    }

    std::vector<uint8_t> withEvent = bytes;
    withEvent[withEvent.size() - 5] = 1; // one stored animation event
    C2Archive refused;
    refused.SetData(withEvent.data(), static_cast<uint32_t>(withEvent.size()));
    refused.RewindForLoad();
    CTestAnimActor other(EID_OBSTACLE);
    other.Serialize(refused);
    EXPECT_TRUE(refused.HasOverrun());
}

TEST_F(AnimActorTest, FramePosesHoldTheirLastFrameAndNeverReturn)
{
    // Walk variant 1 is 40 ms: 200 ticks, the last is 199.
    const struct
    {
        int32_t from, to;
        float atStart, after5ms, after1s;
    } cases[] = {
        {0, 0, 0.0f, 0.0f, 0.0f},                // the first frame, held
        {0, -1, 0.0f, 25.0f, 199.0f},            // plays through, holds the end
        {INT32_MAX, -1, 199.0f, 199.0f, 199.0f}, // the end pose at once
        {50, 100, 50.0f, 75.0f, 100.0f},         // a part of the clip, its last frame held
        {-5, 0, 0.0f, 0.0f, 0.0f},               // a negative start is the first frame
        {0, 5000, 0.0f, 25.0f, 199.0f},          // an end past the clip is its last frame
    };
    for (const auto& c : cases)
    {
        CTestAnimActor actor(EID_TERRAIN_OBJECT);
        actor.SetModel(0, &set);
        // Idle plays first so that there is something to return to; without it a pose that wrongly
        // ended would be harder to notice.
        actor.PlayAnimation(ANIM_IDLE, 0, 0, false);
        ASSERT_TRUE(actor.PlayAnimationFrames(ANIM_WALK, c.from, c.to, 1)) << c.from << ".." << c.to;
        EXPECT_EQ(actor.GetCurrentType(), ANIM_WALK);
        EXPECT_EQ(actor.GetFrame(), c.atStart) << c.from << ".." << c.to;
        // 5 ms are 25 ticks: a start at 0 reaches 25 and a start at 50 reaches 75, while a pose
        // whose start is already its last frame stays put.
        actor.Update(5.0f);
        EXPECT_EQ(actor.GetFrame(), c.after5ms) << c.from << ".." << c.to;
        // Each of these updates is 5000 ticks, far beyond the 200 of the clip. The second one
        // shows that the held frame also survives an update that begins on it.
        actor.Update(1000.0f);
        actor.Update(1000.0f);
        EXPECT_EQ(actor.GetFrame(), c.after1s) << c.from << ".." << c.to;
        EXPECT_EQ(actor.GetCurrentType(), ANIM_WALK) << "a pose does not return to the idle";
    }
    CTestAnimActor actor(EID_TERRAIN_OBJECT);
    EXPECT_FALSE(actor.PlayAnimationFrames(ANIM_WALK, 0, -1, 0)) << "no model";
    actor.SetModel(0, &set);
    EXPECT_FALSE(actor.PlayAnimationFrames(ANIM_RUN, 0, -1, 0)) << "no such type";
}
} // namespace

TEST(AnimActorTime, FramesInTicksGiveWholeMilliseconds)
{
    const struct
    {
        float frame;
        uint32_t ms;
    } cases[] = {{0.0f, 0}, {4.9f, 0}, {5.0f, 1}, {2500.0f, 500}, {-10.0f, 0}, {std::nanf(""), 0}, {1.0e12f, 4000000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(CAnimActor::FrameToMilliseconds(c.frame), c.ms) << c.frame;
}
