// The lift: its starting floor, a call from the other floor (effect and
// ELEVATOR_PLAY_ANIM from the realm master), and a whole ride through its
// states with the rider's flags and ELEVATOR_HERO_ID.
#include "world/interactions/CInteraction_Elevator.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "platform/FileSystem.h"
#include "render/models/C2AnimHelper.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kLiftPropModel = 5150;

// Each test gets its own lift folder, recorder, prop and hero, and then drives the elevator by
// hand through Interact and Update. No battle tick runs in these tests, so hero positions and the
// prop's frame change only where a test sets them.
class LiftRide : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lift's sounds: two for going up, one for going down.
        savedBase = GetBaseDirectory();
        // GetBaseDirectory returns a reference to a process-wide value, so this assignment
        // redirects file lookups for the whole test program. The old value is kept in savedBase,
        // and TearDown must put it back or later tests would look into a deleted folder.
        GetBaseDirectory() = folder.GamePath(u"");
        folder.MakeFolder("Sounds/Misc");
        // The last name belongs to neither direction. It shows that the sound lists are filtered
        // by name: the first test expects exactly two up sounds and one down sound from these four
        // files.
        for (const char* name : {"gyar_LIFT_up1.ogg", "gyar_LIFT_up2.ogg", "gyar_LIFT_down1.ogg", "other.ogg"})
            folder.WriteFile(std::string("Sounds/Misc/") + name, "OggS");
        // Cleared after the files are written, so that no lookup remembered from the former base
        // directory hides them. TearDown clears it again for the reverse reason.
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);

        prop = worldtest::AddLiftProp(battle, kLiftPropModel, u"Lift", set);

        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // Two users: the lift's announcements have someone to reach.
        battle.BecomeRealmMaster({1, 2});
    }

    void TearDown() override
    {
        // The poster and the recorded commands are static and outlive the fixture, so they are
        // reset here to keep sounds from one test out of the next.
        CAudioSystemHandler::SetPoster(nullptr);
        audiotest::CCommandRecorder::Commands().clear();
        GetBaseDirectory() = savedBase;
        platform::ClearPathCache();
    }

    // Counts the play commands among everything recorded, then empties the record. Each call
    // therefore reports only what was played since the call before it, and other kinds of sound
    // command are dropped uncounted.
    static int32_t TakeSoundPlays()
    {
        int32_t plays = 0;
        for (const auto& command : audiotest::CCommandRecorder::Commands())
            plays += dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()) != nullptr ? 1 : 0;
        audiotest::CCommandRecorder::Commands().clear();
        return plays;
    }

    // A lift object linked to the prop; an empty parameter starts down.
    std::unique_ptr<CInteractableObject> Lift(const char16_t* parameter)
    {
        C2InteractableObjectData record;
        // The same name that SetUp gave the prop; the ride tests depend on the elevator working
        // with that prop's animation.
        record.instanceid = C2String(u"Lift");
        // The order of the points matters: the first is the lower floor's, where a rider who went
        // down is sent at the end, and the second is the upper floor's.
        record.interactposition.Add(D3DXVECTOR2(100.0f, 100.0f));
        record.interactposition.Add(D3DXVECTOR2(100.0f, 400.0f));
        auto object = std::make_unique<CInteractableObject>(record);
        elevator = new CInteraction_Elevator(C2String(parameter));
        // The object takes over the interaction, so the elevator member is a plain pointer that is
        // good only while the returned object lives. A second call of Lift makes it point to the
        // newer elevator.
        object->SetInteraction(elevator);
        // Linking comes after SetInteraction, because the elevator must already belong to its
        // object. The blocks sent up to this point are then thrown away, so a test counts only
        // what its own steps send.
        elevator->OnObjectLinked();
        battle.TakeSent();
        return object;
    }

    // TakeSent empties the queue, so blocks with other ids are lost here too. A test that needs
    // two ids from the same step has to sort one TakeSent result itself, as the call test does.
    std::vector<CBattleFixture::SSentBlock> SentOf(uint16_t id)
    {
        std::vector<CBattleFixture::SSentBlock> out;
        for (auto& block : battle.TakeSent())
            if (block.Id() == id)
                out.push_back(block);
        return out;
    }

    TempFolder folder;
    C2String savedBase;
    CBattleFixture battle;
    CAnimActor::AnimationSet set;
    worldtest::CLiftTestProp* prop = nullptr; // the manager's
    CHero* hero = nullptr;
    CInteraction_Elevator* elevator = nullptr; // the object's
};

TEST_F(LiftRide, TheParameterChoosesTheStartingFloor)
{
    auto down = Lift(u"");
    EXPECT_EQ(elevator->GetUpSounds().GetCount(), 2);
    EXPECT_EQ(elevator->GetDownSounds().GetCount(), 1);
    EXPECT_TRUE(elevator->StartsDown());
    EXPECT_TRUE(elevator->IsDown());
    EXPECT_TRUE(prop->IsAtLastFrame()) << "shown where its last ride ended";
    EXPECT_FLOAT_EQ(down->GetBBScale(), 0.7f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_IDLE);
    // The first object is still alive, but from here on the elevator member means the second one,
    // which starts at the top.
    auto up = Lift(u"up");
    EXPECT_FALSE(elevator->StartsDown());
    EXPECT_FALSE(elevator->IsDown());
}

TEST_F(LiftRide, AHeroOnTheOtherFloorCallsTheLift)
{
    // On a flat net both floors stand at height 0: the hero counts as on floor 1.
    auto lift = Lift(u"");
    // Drops any sounds recorded while the lift was made, so the next count covers the call alone.
    TakeSoundPlays();
    // The lift is down and the hero counts as upstairs, so this use brings the lift to him without
    // carrying anyone: it starts the animation upward and leaves the rider at 0.
    elevator->Interact(hero);
    EXPECT_EQ(TakeSoundPlays(), 1);
    std::vector<CBattleFixture::SSentBlock> calls;
    int32_t effects = 0;
    for (auto& block : battle.TakeSent())
    {
        if (block.Id() == EGCM_ELEVATOR_PLAY_ANIM)
            calls.push_back(block);
        effects += block.Id() == EGCM_PLAY_EFFECT ? 1 : 0;
    }
    EXPECT_EQ(effects, 1) << "the steam effect, mirrored to the others";
    ASSERT_EQ(calls.size(), 1u);
    const uint32_t owner = lift->id;
    // The block starts with its id, low byte first: 0D 02 is 0x020D, or 525. Two zero bytes
    // follow, then the owner's id in four bytes, also low byte first; an owner 0x0102 would give
    // 02 01 00 00.
    const std::vector<uint8_t> expected = {0x0D, 0x02, 0x00, 0x00, static_cast<uint8_t>(owner),
                                           static_cast<uint8_t>(owner >> 8), static_cast<uint8_t>(owner >> 16),
                                           static_cast<uint8_t>(owner >> 24)};
    EXPECT_EQ(calls[0].bytes, expected);
    EXPECT_FALSE(elevator->IsDown()) << "going up";
    EXPECT_EQ(elevator->GetRider(), 0);

    // A moving lift ignores uses.
    elevator->Interact(hero);
    EXPECT_TRUE(battle.TakeSent().empty());
}

TEST_F(LiftRide, ARideRunsThroughItsStatesAndEnds)
{
    // The lift starts on the floor where the hero counts as standing, so the first use begins a
    // ride at once instead of a call.
    auto lift = Lift(u"up");
    const uint32_t owner = lift->id;
    elevator->Interact(hero);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_WALKING_ON);
    EXPECT_EQ(elevator->GetRider(), static_cast<int32_t>(hero->id));
    // The three flags are set when the ride begins and are checked again at its end, where all of
    // them must be gone; a flag left behind would keep affecting the hero after the ride.
    for (ESOLDIERFLAG flag : {SOLDIERFLAG_UNATTACKABLE, SOLDIERFLAG_NOCLIP, SOLDIERFLAG_UNCONTROLLABLE})
        EXPECT_TRUE(hero->HasSoldierFlag(flag)) << flag;
    auto riders = SentOf(EGCM_ELEVATOR_HERO_ID);
    ASSERT_EQ(riders.size(), 1u);
    // The rider message uses two bytes for each object id, unlike the animation message with its
    // four. 0C 02 is 0x020C, or 524, followed by the lift's id and then the hero's.
    const std::vector<uint8_t> start = {0x0C, 0x02, static_cast<uint8_t>(owner), static_cast<uint8_t>(owner >> 8),
                                        static_cast<uint8_t>(hero->id), static_cast<uint8_t>(hero->id >> 8)};
    EXPECT_EQ(riders[0].bytes, start);

    elevator->Update(16.0f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_WALKING_ON) << "still far from the platform";
    // The 13 is a squared distance, as in 2*2 + 3*3, and is compared with 20. The hero is thus
    // about 3.6 units away where about 4.5 is allowed.
    hero->SetPosition(D3DXVECTOR3(302.0f, 303.0f, 0.0f)); // 13 from the carrying point: within sqrt(20)
    elevator->Update(16.0f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_RIDING);
    EXPECT_EQ(SentOf(EGCM_ELEVATOR_PLAY_ANIM).size(), 1u);
    EXPECT_TRUE(elevator->IsDown()) << "riding down";

    elevator->Update(16.0f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_RIDING) << "until the last frame";
    // Time passed to the elevator does not end the ride; the prop reaching its last frame does.
    // The test moves the frame itself and the next Update notices it.
    prop->SetFrameToEnd();
    elevator->Update(16.0f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_WALKING_OFF);
    EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(hero->GetCommand().Point, D3DXVECTOR2(100.0f, 100.0f)) << "the lower floor's point";

    // Nothing here walks the hero along his move order, so the test puts both his destination and
    // his position on the exit point. The next Update then takes him as arrived and ends the ride.
    hero->SetDestination(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    hero->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    elevator->Update(16.0f);
    EXPECT_EQ(elevator->GetRider(), 0);
    for (ESOLDIERFLAG flag : {SOLDIERFLAG_UNATTACKABLE, SOLDIERFLAG_NOCLIP, SOLDIERFLAG_UNCONTROLLABLE})
        EXPECT_FALSE(hero->HasSoldierFlag(flag)) << flag;
    riders = SentOf(EGCM_ELEVATOR_HERO_ID);
    ASSERT_EQ(riders.size(), 1u);
    // The same message with hero id 0 tells the others that the lift has no rider any more.
    const std::vector<uint8_t> end = {0x0C, 0x02, static_cast<uint8_t>(owner), static_cast<uint8_t>(owner >> 8), 0, 0};
    EXPECT_EQ(riders[0].bytes, end);
}
} // namespace
