// The frog statue puzzle: facing tests across +-pi, quarter turns that never
// grow into circles, the scramble drawn on the realm master alone, and the
// closing scene's states.
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"

#include "cameras/CCameraManager.h"
#include "scripts/chapters/CScriptFrogStatueInteract.h"

#include "foundation/C2RandomGenerator.h"
#include "foundation/Geometry.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using side_quest_world::ScriptBlock;

namespace
{
constexpr float kPi = 3.14159265f;

// The big frog at (500, 500), the small ones around it, each both a terrain
// object and an interactable object of one name.
void LayFrogStatues(SideQuestWorld& world)
{
    CGameObjectManager* objects = world.battle.Battle()->GetGameObjectManager();
    // The table fixes each statue's name and place; the loop below builds the objects from it, so
    // another statue needs just another row.
    const struct
    {
        const char16_t* name;
        float x, y;
    } places[] = {{u"Beka_Nagy", 500, 500}, {u"Beka_1", 600, 500}, {u"Beka_2", 500, 600},
                  {u"Beka_3", 400, 500},    {u"Beka_4", 500, 400}};
    for (const auto& place : places)
    {
        // The matrix holds a bare translation, so each frog starts unrotated and any turn seen
        // later comes from the script.
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, place.x, place.y, 0.0f);
        const uint32_t hash = HashName(place.name);
        // The key is the hash of the same name the tests later pass to FindTerrainObject, so both
        // spellings must match exactly.
        objects->GetTerrainObjects().Set(
            hash, new CTerrainGameObject(0, 0, hash, 0, at, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1)));
        // Index 5 is the character right after "Beka_": 'N' in the big frog's name, a digit in the
        // others. The big frog therefore stops here as a terrain object alone, and the four small
        // ones go on to become usable.
        if (place.name[5] == u'N')
            continue;
        C2InteractableObjectData record;
        record.model = u"Frog";
        record.instanceid = place.name;
        record.position = D3DXVECTOR2(place.x, place.y);
        objects->GetInteractables().Add(new CInteractableObject(record));
    }
}

// A puzzle in state 1 whose statues stand still at the angles, facing the
// destinations.
C2ScriptData FrogRecord(int32_t state, const std::vector<float>& angles, const std::vector<float>& destinations)
{
    C2ScriptData record;
    record.scriptName = C2String(u"battle_ch1_frog_statue");
    record.hasState = true;
    record.ints.Set(C2String(u"State"), state);
    // The count comes from the angles, and the loop reads the destinations by the same index, so
    // that list must be at least as long.
    record.ints.Set(C2String(u"statue_count"), static_cast<int32_t>(angles.size()));
    for (size_t i = 0; i < angles.size(); ++i)
    {
        // Only the target is recorded, under keys such as "statue[0].target". The tests read the
        // same value back as the current angle after LoadState, which is what makes a loaded
        // statue stand still.
        record.floats.Set(C2String::FromFormat(u"statue[%d].target", static_cast<int32_t>(i)), angles[i]);
        record.floats.Set(C2String::FromFormat(u"statue[%d].destination", static_cast<int32_t>(i)), destinations[i]);
    }
    return record;
}

// Creating the puzzle through the module registers it there, which the client test needs when
// DeliverScriptMessage has to find it. The cast is unchecked, so the type constant must stay the
// one that builds this class.
CScript_Ch1_FrogStatue* StartPuzzle(SideQuestWorld& world)
{
    return static_cast<CScript_Ch1_FrogStatue*>(world.Module().CreateScript(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE));
}
} // namespace

TEST(CScript_Ch1_FrogStatue, FacingIsTheWrappedDifferenceWithinThirtyDegrees)
{
    struct Case
    {
        float angle;
        float destination;
        bool facing;
    };
    // The limit is pi / 6, about 0.5236. The first row differs by 6.26, which wraps to 6.26 -
    // 6.283 = -0.023; the last differs by a whole circle, which wraps to about 0 and so counts as
    // facing.
    const Case cases[] = {
        {3.13f, -3.13f, true},  // across +-pi: 0.023 apart, not 6.26
        {-3.0f, 3.0f, true},    // 0.283 apart
        {1.0f, 0.5f, true},     // 0.5 < 0.5236
        {1.0f, 0.4f, false},    // 0.6
        {0.0f, kPi, false},     // turned away
        {0.0f, 2.0f * kPi, true},
    };
    for (const Case& row : cases)
    {
        // Each row gets a new puzzle, so no angle carries over from the row before. No world is
        // needed to load a record and ask for the result.
        CScript_Ch1_FrogStatue puzzle;
        // The other three statues stand at 0 and face 0, so the result hangs on the first one
        // alone.
        puzzle.LoadState(FrogRecord(1, {row.angle, 0.0f, 0.0f, 0.0f}, {row.destination, 0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(puzzle.IsSolved(), row.facing) << row.angle << " " << row.destination;
    }
    // A turning statue is never solved.
    CScript_Ch1_FrogStatue puzzle;
    puzzle.LoadState(FrogRecord(1, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}));
    // Both 0 and 0.05 lie well within the limit around destination 0, so what keeps this from
    // being solved is that current and target differ.
    puzzle.SetStatueAngles(0, 0.0f, 0.05f);
    EXPECT_FALSE(puzzle.IsSolved());
}

TEST(CScript_Ch1_FrogStatue, AQuarterTurnTakesAQuarterWhateverTheTargetsCircle)
{
    // Each k adds whole circles to the target without changing where it points. With k = 3 the
    // target is about 21.62, yet the statue must still turn by only 1.571.
    for (const int k : {0, 1, -1, 3})
    {
        SideQuestWorld world;
        CScript_Ch1_FrogStatue* puzzle = StartPuzzle(world);
        ASSERT_NE(puzzle, nullptr);
        puzzle->LoadState(FrogRecord(1, {1.2f, 0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f, 0.0f}));
        // Time is measured between updates, so this one has to run before the turn is set or the
        // first step would not be a clean 100 ms.
        puzzle->Update(); // the clock's starting point
        const float target = 1.2f + kPi / 2.0f + 2.0f * kPi * static_cast<float>(k);
        puzzle->SetStatueAngles(0, 1.2f, target);
        float turned = 0.0f;
        float previous = puzzle->GetStatues()[0].current;
        int steps = 0;
        // Exact comparison of the floats works because the last step snaps onto the target. The
        // limit of 100 turns a statue that never arrives into a failed test instead of an endless
        // loop.
        while (puzzle->GetStatues()[0].current != puzzle->GetStatues()[0].target && steps < 100)
        {
            world.AdvanceMs(100);
            puzzle->Update();
            // Wrapping each step keeps a jump in the stored angle across +-pi from counting as
            // almost a circle. Summing absolute values would expose a turn the long way round,
            // which would add up to about 4.71.
            turned += std::fabs(WrapAngle(puzzle->GetStatues()[0].current - previous));
            previous = puzzle->GetStatues()[0].current;
            ++steps;
        }
        // A quarter is 1.571 rad: after two steps 1.0 is done, the third brings 1.5, and the
        // remaining 0.071 is closed in that same step.
        EXPECT_EQ(steps, 3) << k << ": 0.5 rad per 100 ms, the last 0.07 snapped";
        EXPECT_NEAR(turned, kPi / 2.0f, 1e-4f) << k;
        // The difference is wrapped because the resting angle may differ from 1.2 + pi / 2 by
        // whole circles.
        EXPECT_NEAR(WrapAngle(puzzle->GetStatues()[0].current - (1.2f + kPi / 2.0f)), 0.0f, 1e-5f) << k;
    }
}

TEST(CScript_Ch1_FrogStatue, FourUsesBringAStatueBackAndTheFirstUseSpeaksOnce)
{
    SideQuestWorld world({"The_Frog_Statue"});
    // The statues are laid before the script's first update, because the interact script below
    // needs a real object to act on.
    LayFrogStatues(world);
    CScript_Ch1_FrogStatue* puzzle = StartPuzzle(world);
    ASSERT_NE(puzzle, nullptr);
    puzzle->Update(); // state 1: scrambled
    ASSERT_EQ(puzzle->GetState(), 1);
    // The scramble is random, so the starting angle is read here and the test asks only for a
    // return to it.
    const float start = puzzle->GetStatues()[0].current;
    CInteractableObject* statue = world.battle.Battle()->GetGameObjectManager()->FindInteractable(HashName(u"Beka_1"));
    ASSERT_NE(statue, nullptr);
    int32_t remarks = 0;
    for (int use = 0; use < 4; ++use)
    {
        // Every use gets its own short-lived interact script, which ends in its first update by
        // returning false.
        CScriptBase* interact = world.Module().CreateScript(SCRIPTTYPE_FROG_STATUE_INTERACT);
        ASSERT_NE(interact, nullptr);
        // Both fields must be set before Update: they tell the script which statue was used and by
        // whom.
        interact->SourceActor = statue;
        interact->Activator = world.own;
        EXPECT_FALSE(interact->Update());
        // The module must let go of the script before it is deleted, or it would keep a dangling
        // pointer.
        world.Module().RemoveScript(interact);
        delete interact;
        // A second use while it turns does nothing.
        puzzle->RotateStatue(statue->id);
        // A remark goes out as one message per remote user; counting user 2 alone makes one remark
        // count once.
        for (const auto& call : world.Calls("SendToPeer", EGCM_PLAY_BANTER))
            remarks += call.user == 2 ? 1 : 0;
        // The log is emptied after counting, so a remark from this use is not counted again in the
        // next one.
        world.network.calls.clear();
        // Ten frames of 100 ms are ample for a quarter turn, which takes three, so the statue
        // stands still before the next use and that use is not ignored.
        for (int frame = 0; frame < 10; ++frame)
        {
            world.AdvanceMs(100);
            puzzle->Update();
        }
    }
    // Four quarters make a whole circle, so the angles are compared after wrapping.
    EXPECT_NEAR(WrapAngle(puzzle->GetStatues()[0].current - start), 0.0f, 1e-4f);
    EXPECT_EQ(puzzle->GetStatues()[0].current, puzzle->GetStatues()[0].target);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"First_Rotate_Frog_Statue")));
    EXPECT_EQ(remarks, 1);
}

TEST(CScript_Ch1_FrogStatue, OnlyTheRealmMasterDrawsTheScrambleAndTheOthersShowItsAngles)
{
    // The raw messages and the master's angles are kept out here because they must outlive the
    // master's world and be played into the client's.
    std::vector<std::vector<uint8_t>> rotations;
    std::vector<float> masterAngles;
    {
        SideQuestWorld master;
        LayFrogStatues(master);
        C2RandomGenerator* random = master.battle.Core()->GetRandomGenerator();
        ASSERT_NE(random, nullptr);
        // The position of the campaign stream tells how many numbers were drawn: one for each of
        // the four statues on the master, none on the client.
        const uint32_t before = random->GetPosition(RG_CAMPAIGN);
        CScript_Ch1_FrogStatue* puzzle = StartPuzzle(master);
        puzzle->Update();
        EXPECT_EQ(random->GetPosition(RG_CAMPAIGN) - before, 4u);
        for (const auto& call : master.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE))
        {
            C2Archive archive;
            UnpackGameMessageArchive(call.block.data(), static_cast<uint32_t>(call.block.size()), archive);
            int32_t type = 0;
            C2String key;
            // The fields have to be read in the order they were packed; the type is read here just
            // to reach the key behind it.
            archive.ReadInt32(type);
            archive.SerializeString(key);
            // The same message goes to every remote user, so only user 2's copy is kept.
            if (call.user == 2 && key.Equals(u"RotateStatue"))
                rotations.push_back(call.block);
        }
        for (const auto& statue : puzzle->GetStatues())
        {
            masterAngles.push_back(statue.current);
            // The distance from the destination divided by a quarter turn must be a whole number.
            // A statue half a circle off gives 3.142 / 1.571 = 2, while an angle in between would
            // leave a fraction.
            EXPECT_NEAR(WrapAngle(statue.current - statue.destination) / (kPi / 2.0f),
                        std::round(WrapAngle(statue.current - statue.destination) / (kPi / 2.0f)), 1e-4f);
            // A whole number of quarters could still be zero; the smallest permitted turn is
            // 1.571, so anything above 1.0 rules that out.
            EXPECT_GT(std::fabs(WrapAngle(statue.current - statue.destination)), 1.0f) << "turned away";
        }
    }
    ASSERT_EQ(rotations.size(), 4u);

    // The false makes this world a client instead of the realm master.
    SideQuestWorld client({}, {}, false);
    LayFrogStatues(client);
    C2RandomGenerator* random = client.battle.Core()->GetRandomGenerator();
    const uint32_t before = random->GetPosition(RG_CAMPAIGN);
    CScript_Ch1_FrogStatue* puzzle = StartPuzzle(client);
    puzzle->Update();
    EXPECT_EQ(random->GetPosition(RG_CAMPAIGN), before) << "the client draws none";
    for (const auto& block : rotations)
        EXPECT_TRUE(client.Module().DeliverScriptMessage(block.data(), static_cast<uint32_t>(block.size()), false));
    // Exact equality is intended: the angles travel as the bits of the floats, so nothing is
    // rounded on the way.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(puzzle->GetStatues()[i].current, masterAngles[i]) << i;
    // The facing shown: offset + current.
    CTerrainGameObject* shown = client.battle.Battle()->GetGameObjectManager()->FindTerrainObject(HashName(u"Beka_1"));
    // The messages changed only the script's angles; this update carries them over to the terrain
    // object.
    puzzle->Update();
    const float angle = puzzle->GetStatues()[0].offset + puzzle->GetStatues()[0].current;
    EXPECT_NEAR(shown->GetDirection().x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(shown->GetDirection().y, std::sin(angle), 1e-5f);
}

TEST(CScript_Ch1_FrogStatue, MessagesThatAreShortOrOutOfRangeChangeNothing)
{
    SideQuestWorld world({}, {}, false);
    CScript_Ch1_FrogStatue* puzzle = StartPuzzle(world);
    puzzle->LoadState(FrogRecord(1, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}));
    // The values are the statue's index and the bits of its two angles, so this turns statue 1 to
    // 0.0 at once.
    const auto whole = ScriptBlock(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE, u"RotateStatue", {1, 0, 0});
    // Every proper prefix is tried, from an empty message to one byte short. This must come before
    // the whole message, which really changes statue 1.
    for (size_t length = 0; length < whole.size(); ++length)
        puzzle->OnScriptMessage(whole.data(), static_cast<uint32_t>(length));
    const float nan = std::nanf("");
    uint32_t nanBits = 0;
    // Copying the bytes puts the NaN's bit pattern into the integer slot; a numeric conversion to
    // an integer would be undefined.
    std::memcpy(&nanBits, &nan, 4);
    // Index 4 is one past the last of four statues. The two temporary blocks are equal and both
    // live until the call returns, so the pointer and the size fit together.
    puzzle->OnScriptMessage(ScriptBlock(2015, u"RotateStatue", {4, 0, 0}).data(),
                            static_cast<uint32_t>(ScriptBlock(2015, u"RotateStatue", {4, 0, 0}).size()));
    const auto notANumber = ScriptBlock(2015, u"RotateStatue", {1, nanBits, 0});
    puzzle->OnScriptMessage(notANumber.data(), static_cast<uint32_t>(notANumber.size()));
    for (const auto& statue : puzzle->GetStatues())
        EXPECT_EQ(statue.current, 0.5f);
    // The same message in full is accepted, which shows that the shortened ones were refused for
    // their length and not their content.
    puzzle->OnScriptMessage(whole.data(), static_cast<uint32_t>(whole.size()));
    EXPECT_EQ(puzzle->GetStatues()[1].current, 0.0f);
}

TEST(CScript_Ch1_FrogStatue, TheClosingSceneWithoutACameraPathRunsThrough)
{
    SideQuestWorld world;
    CCameraManager* cameras = CCameraManager::GetInstance();
    // A type other than 12 is set first, so the 12 checked at the end must have come from the
    // scene.
    cameras->SetCameraType(2);
    CScript_Ch1_FrogStatue* puzzle = StartPuzzle(world);
    puzzle->LoadState(FrogRecord(2, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}));
    puzzle->Update();
    puzzle->SetState(3);
    puzzle->Update();
    EXPECT_EQ(puzzle->GetState(), 5) << "no path file: 4 then 5 at once";
    // At 1999 ms the state already moves on to 6, but the story data still waits for the full 2000
    // ms.
    world.AdvanceMs(1999);
    puzzle->Update();
    EXPECT_EQ(puzzle->GetState(), 6);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Frog_statue_start")));
    // The total is now 2001 ms, just past the limit.
    world.AdvanceMs(2);
    EXPECT_TRUE(puzzle->Update());
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Frog_statue_start"))) << "2000 ms after state 4";

    C2ScriptData saved;
    EXPECT_TRUE(puzzle->SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"State", -1), 6);
    EXPECT_EQ(saved.GetInt(u"statue_count", -1), 4);
    EXPECT_EQ(cameras->GetCameraType(), 12) << "the battle camera is back";
    // The manager is a singleton and would carry its camera type into later tests. It is destroyed
    // only after its last use here.
    CCameraManager::DestroyInstance();
}
