// Effect objects of the level file: the volume the pick tests, the modes and
// states sent to the graphics core, and the sound of the "on" state.
#include "world/objects/CEffectGameObject.h"

#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "platform/FileSystem.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Placement: scaled by 10 along x, 20 along y and 30 along z, at (100, 200, 0).
D3DXMATRIX EffectObjectPlacement()
{
    // Scale first, then move. In the other order the offset would be scaled too, and the object
    // would stand at (1000, 4000, 0).
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 10.0f, 20.0f, 30.0f);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 100.0f, 200.0f, 0.0f);
    D3DXMATRIX placement;
    D3DXMatrixMultiply(&placement, &scale, &move);
    return placement;
}

// The 89 commands posted since the last call, as {effect id, instance, state}.
std::vector<std::vector<int32_t>> TakeEffectStates()
{
    std::vector<std::vector<int32_t>> states;
    // Taking the commands empties the queue, and those of other types are dropped here. A test
    // that wants another kind must take the commands itself.
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* state = dynamic_cast<const CCTID_RC_GLTerrainEffect_SetState*>(command.get()))
        {
            int32_t effect = 0;
            int32_t instance = 0;
            int32_t value = 0;
            state->GetData(effect, instance, value);
            states.push_back({effect, instance, value});
        }
    return states;
}

// The battle fixture supplies the core behind the objects, with its audio manager, and the queue
// in which render commands can be read back.
class EffectGameObjectTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
};

// The size is the scale of each axis of the placement: the cube's full edges, but the sphere's
// radii. The position is the matrix's translation.
TEST_F(EffectGameObjectTest, ConstructionTakesPlaceSizeAndFacingFromThePlacement)
{
    CEffectGameObject object(77, 3, 9, EffectObjectPlacement(), false);
    EXPECT_EQ(object.kind, EID_EFFECT_OBJECT);
    EXPECT_EQ(object.GetPosition(), D3DXVECTOR3(100.0f, 200.0f, 0.0f));
    EXPECT_NEAR(object.GetSize().x, 10.0f, 1e-4f);
    EXPECT_NEAR(object.GetSize().y, 20.0f, 1e-4f);
    EXPECT_NEAR(object.GetSize().z, 30.0f, 1e-4f);
    EXPECT_EQ(object.GetDirection(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(object.GetShapeCentre(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object.GetState(), 0);
    EXPECT_EQ(object.GetMode(), 3);
}

TEST_F(EffectGameObjectTest, RaysAgainstTheCubeAndTheSphere)
{
    struct Case
    {
        bool sphere;
        D3DXVECTOR3 origin;
        D3DXVECTOR3 direction;
        bool hit;
        // The entry point, the first place where the ray meets the volume.
        D3DXVECTOR3 point; // checked on a hit
    };
    // The cube spans x 95..105, y 190..210, z -15..15; the sphere is the
    // ellipsoid of radii 10, 20, 30 around (100, 200, 0).
    const Case cases[] = {
        {false, {0, 200, 0}, {1, 0, 0}, true, {95, 200, 0}},
        {false, {0, 220, 0}, {1, 0, 0}, false, {}},
        {false, {100, 200, 100}, {0, 0, -1}, true, {100, 200, 15}},
        {false, {100, 200, 0}, {1, 0, 0}, true, {100, 200, 0}}, // from inside: the entry is the origin
        {false, {200, 200, 0}, {1, 0, 0}, false, {}},           // pointing away
        {true, {0, 200, 0}, {1, 0, 0}, true, {90, 200, 0}},
        {true, {100, 0, 0}, {0, 1, 0}, true, {100, 180, 0}},
        {true, {0, 225, 0}, {1, 0, 0}, false, {}},
        {true, {200, 200, 0}, {1, 0, 0}, false, {}}, // the sphere lies behind the ray
    };
    for (const Case& c : cases)
    {
        CEffectGameObject object(1, 0, 0, EffectObjectPlacement(), c.sphere);
        // Starts at a value no row expects, so a hit that fails to write its point is noticed.
        D3DXVECTOR3 point(-1.0f, -1.0f, -1.0f);
        SCOPED_TRACE(testing::Message() << "sphere " << c.sphere << " from " << c.origin.x << "," << c.origin.y << ","
                                        << c.origin.z);
        // Stops at a wrong answer, since the point means something only on a hit.
        ASSERT_EQ(object.IntersectRay(c.origin, c.direction, &point), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(point.z, c.point.z, 1e-3f);
    }
}

// Passing a null point changes the question for the sphere. With a point the hit must lie ahead of
// the origin; without one it is enough that the line, extended both ways, meets the sphere.
TEST_F(EffectGameObjectTest, TheSphereWithoutAPointTestsTheWholeLine)
{
    CEffectGameObject object(1, 0, 0, EffectObjectPlacement(), true);
    // The line through a point behind the sphere still passes through it.
    EXPECT_TRUE(object.IntersectRay(D3DXVECTOR3(200, 200, 0), D3DXVECTOR3(1, 0, 0), nullptr));
    D3DXVECTOR3 point;
    EXPECT_FALSE(object.IntersectRay(D3DXVECTOR3(200, 200, 0), D3DXVECTOR3(1, 0, 0), &point)) << "the ray misses";
    // Here the line itself stays 25 away from the centre along y, where the radius is 20, so even
    // the looser test fails.
    EXPECT_FALSE(object.IntersectRay(D3DXVECTOR3(0, 225, 0), D3DXVECTOR3(1, 0, 0), nullptr));
}

// A level file may place an effect with a flat or broken matrix: it has no
// volume to pick.
TEST_F(EffectGameObjectTest, AFlatPlacementIsNeverHit)
{
    D3DXMATRIX flat;
    // A z scale of 0 makes the matrix singular: it has no inverse that could bring a ray into the
    // volume's own space.
    D3DXMatrixScaling(&flat, 10.0f, 10.0f, 0.0f);
    D3DXVECTOR3 point;
    for (bool sphere : {false, true})
    {
        CEffectGameObject object(1, 0, 0, flat, sphere);
        // The ray falls straight through the middle of the flattened shape, so a miss comes from
        // the placement and not from the aim.
        EXPECT_FALSE(object.IntersectRay(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(0, 0, -1), &point)) << sphere;
        EXPECT_FALSE(object.IntersectRay(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(0, 0, -1), nullptr)) << sphere;
    }
}

TEST_F(EffectGameObjectTest, ModesAndStatesPostTheirCommands)
{
    CEffectGameObject object(77, 3, 0, EffectObjectPlacement(), false);
    // Clears what is already queued, so the lists below hold only what the calls in this test
    // post.
    CBattleFixture::DiscardRenderCommands();

    object.SetMode(3);
    EXPECT_TRUE(TakeEffectStates().empty()) << "an unchanged mode";
    object.SetState(1);
    // Repeating a state posts nothing. The three calls therefore give two commands: state 1 sends
    // the value 1 and state 2 sends 0.
    object.SetState(1);
    object.SetState(2);
    EXPECT_EQ(TakeEffectStates(), (std::vector<std::vector<int32_t>>{{77, 3, 1}, {77, 3, 0}}));

    object.SetMode(5);
    // Ignored in mode 5: the state stays 2 and no command goes out, so the list below holds only
    // the two mode changes. Mode 5 sends 5, and going back to mode 3 sends 0.
    object.SetState(1);
    EXPECT_EQ(object.GetState(), 2) << "only mode 3 takes states";
    object.SetMode(3);
    EXPECT_EQ(TakeEffectStates(), (std::vector<std::vector<int32_t>>{{77, 3, 5}, {77, 3, 0}}));

    object.PlayOnce();
    // Taken directly because TakeEffectStates would drop this type of command. The queue was
    // emptied just before, so the one command is from PlayOnce.
    const auto commands = CBattleFixture::TakeRenderCommands();
    ASSERT_EQ(commands.size(), 1u);
    auto* play = dynamic_cast<const CCTID_RC_PlayTerrainEffect*>(commands[0].get());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetEffectId(), 77);
}

TEST_F(EffectGameObjectTest, TheOnStateStartsItsSoundUnlessItStillPlays)
{
    TempFolder folder;
    // The base directory is shared by the whole process, so it is kept here and put back at the
    // end.
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    folder.MakeFolder("Sounds/Misc");
    folder.WriteFile("Sounds/Misc/gate_over.wav", "RIFF");
    // The folder and file were only just made, so paths looked up earlier must not answer for
    // them.
    platform::ClearPathCache();
    // From here on audio commands go to the recorder, where they can be counted.
    CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
    // Counts the play commands and clears the recorder, so each call covers only the time since
    // the one before.
    auto plays = [] {
        int32_t count = 0;
        for (const auto& command : audiotest::CCommandRecorder::Commands())
            count += dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()) != nullptr ? 1 : 0;
        audiotest::CCommandRecorder::Commands().clear();
        return count;
    };
    ASSERT_NE(battle.Core()->GetAudioManager(), nullptr);

    CEffectGameObject object(77, 3, 0, EffectObjectPlacement(), false);
    // The path is given relative, and the object puts the base directory in front of it. That
    // directory must already be the temporary one.
    object.SetSound(u"Sounds\\Misc\\gate_over.wav");
    EXPECT_EQ(object.GetSoundName(), GetBaseDirectory() + u"Sounds\\Misc\\gate_over.wav");
    // The count is thrown away; the call only empties the recorder before the first state change.
    plays();
    object.SetState(1);
    EXPECT_EQ(plays(), 1);
    EXPECT_NE(object.GetSoundHandle(), 0u);
    object.SetState(2);
    // The object leaves the "on" state and enters it again. The sound started the first time has
    // not ended, so no second one is laid over it.
    object.SetState(1);
    EXPECT_EQ(plays(), 0) << "the sound still plays";

    // The recorder is shared too: it is unhooked and emptied so that later tests find neither the
    // redirection nor old commands.
    CAudioSystemHandler::SetPoster(nullptr);
    audiotest::CCommandRecorder::Commands().clear();
    GetBaseDirectory() = saved;
}
} // namespace
