/*
 * Exercises the command objects that carry work and results between the cores: who frees a
 * payload, what is copied at construction, and what the getters hand back. Commands live on the
 * stack in inner blocks, so leaving a block runs their destructors before the next check. The
 * counted payload types report their deletion through one shared counter, which the fixture resets
 * before a test; afterwards it also removes the fixed clock.
 */
#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/MainCoreCommands.h"
#include "render/device/RenderCoreCommands.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "platform/LocalTime.h"
#include "render/device/COptionParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "app/core/S2CinematicCameraPath.h"
#include "ui/C2UIEventFunctors.h"
#include "ui/windows/menu/C2Console.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Shared by the three counted types below, so a test that mixes them sees only the sum.
int g_deleted = 0;

struct CCountedContainer : C2LevelPropertyContainer
{
    ~CCountedContainer() override { ++g_deleted; }
};

struct CCountedAnimHelper : C2AnimHelper
{
    ~CCountedAnimHelper() override { ++g_deleted; }
};

struct CCountedCallback : C2MsgWindowCallback
{
    // The count lives outside the object because the command deletes the callback, and the test
    // still has to read it afterwards.
    int* calls;
    int first = 0, second = 0;
    explicit CCountedCallback(int* c) : calls(c) {}
    ~CCountedCallback() override { ++g_deleted; }
    void Call(int32_t a, int32_t b) override
    {
        ++*calls;
        first = a;
        second = b;
    }
};

// Single-digit fields and 42 milliseconds make missing zero padding visible in the file names: 2
// must become 02 and 42 must become 042.
platform::LocalTime FixedTime()
{
    platform::LocalTime time;
    time.year = 2026;
    time.month = 2;
    time.day = 3;
    time.hour = 9;
    time.minute = 5;
    time.second = 7;
    time.milliseconds = 42;
    return time;
}

class CommandOwnership : public ::testing::Test
{
protected:
    void SetUp() override { g_deleted = 0; }
    // The time source is global, so a fixed clock left in place would reach later tests.
    void TearDown() override { platform::SetLocalTimeSource(nullptr); }
};
} // namespace

// Every owned payload is freed by its command unless a take accessor handed
// it out; ASan reports a leak or a double free where that fails.
TEST_F(CommandOwnership, OwnedPayloadsAreFreedUnlessTaken)
{
    {
        auto* post = new SDynamicPostProcess();
        CCTID_RC_ShotPostProcess kept;
        kept.SetPostProcess(post);
        // The setter clears the caller's pointer as it takes ownership, so the caller cannot free
        // the object by mistake.
        EXPECT_EQ(post, nullptr);
        CCTID_RC_ShotPostProcess taken;
        auto* second = new SDynamicPostProcess();
        taken.SetPostProcess(second);
        std::unique_ptr<SDynamicPostProcess> out(taken.TakePostProcess());
        EXPECT_NE(out, nullptr);
        // Taking empties the command, so a second take gives null and the destructor has nothing
        // left to free.
        EXPECT_EQ(taken.TakePostProcess(), nullptr);
    }
    {
        auto* path = new S2CinematicCameraPath();
        CCTID_RC_CinematicCameraData kept;
        kept.SetData(path);
        auto* replacement = new S2CinematicCameraPath();
        kept.SetData(replacement); // deletes the first
        CCTID_RC_CinematicCameraData taken;
        auto* third = new S2CinematicCameraPath();
        taken.SetData(third);
        std::unique_ptr<S2CinematicCameraPath> out(taken.TakeData());
    }
    {
        auto* shaker = new SDynamicCameraShaker();
        CCTID_RC_CameraShaker kept;
        kept.SetShaker(shaker);
    }
    {
        // The command owns the pixel array, here 2 by 2 and so four values.
        CCTID_RC_CreateTexture2D kept(u"a.tga", 2, 2, new uint32_t[4]());
        CCTID_RC_CreateTexture2D taken(u"b.tga", 2, 1, new uint32_t[2]());
        uint32_t* pixels = nullptr;
        int32_t width = 0, height = 0;
        C2String name;
        taken.TakeData(pixels, width, height, name);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(name, C2String(u"b.tga"));
        // After TakeData the caller owns the array and must release it with the array form of
        // delete.
        delete[] pixels;
    }
    {
        // The payload goes with the first argument: 0 comes with a float array, 9 with a single
        // ground circle. Both an array and a single object are therefore destroyed here.
        CCTID_RC_Physics_Debug_Data kept(new C2PrimitiveRenderData(0, new float[6], 1, 0, 0, nullptr));
        CCTID_RC_Physics_Debug_Data taken(new C2PrimitiveRenderData(9, new S2PrimitiveGroundCircle({}, 1, 8, 0), 1, 0,
                                                                    0, nullptr));
        std::unique_ptr<C2PrimitiveRenderData> out(taken.TakePrimitive());
    }
    {
        COptionParams params;
        params.ResolutionLevel = 4;
        CCTID_RC_OptionParams command(params);
        // Changing the source after construction must not reach the command, which still reports 4
        // and not 7.
        params.ResolutionLevel = 7;
        COptionParams copy;
        command.GetParams(&copy);
        EXPECT_EQ(copy.ResolutionLevel, 4);
        // A null target is accepted and must not crash.
        command.GetParams(nullptr);
    }
    {
        CCTID_MC_LevelPropertyContainer_Loaded kept(new CCountedContainer());
        CCTID_MC_LevelPropertyContainer_Loaded taken(new CCountedContainer());
        std::unique_ptr<C2LevelPropertyContainer> out(taken.TakeContainer());
        EXPECT_EQ(taken.TakeContainer(), nullptr);
        CCTID_MC_QuadNet_Loaded empty(nullptr);
        EXPECT_EQ(empty.TakeQuadNet(), nullptr);
    }
    // One container was freed by its command and the other by the unique_ptr, so the count is two;
    // a second deletion of either would raise it.
    EXPECT_EQ(g_deleted, 2);
    // The helpers below add to the same counter, so it starts again from zero.
    g_deleted = 0;
    {
        CCTID_MC_Soldier_Loaded kept(3, new CCountedAnimHelper(), nullptr);
        CCTID_MC_Soldier_Loaded taken(4, new CCountedAnimHelper(), nullptr);
        std::unique_ptr<C2AnimHelper> out(taken.TakeAnimData());
        // The first record added returns 0, and taking the animation data beforehand does not stop
        // the command from accepting records.
        EXPECT_EQ(taken.AddRecord(S2AnimationDescriptor{}), 0);
        EXPECT_EQ(taken.GetCount(), 1);
    }
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(CommandOwnership, AMessageWindowCallbackIsCalledOnceAndDeleted)
{
    int calls = 0;
    {
        CCTID_MC_CallMsgWindowFunc command(new CCountedCallback(&calls), 5, 6);
        command.Execute();
        // The first call has already deleted the callback, so this one must do nothing. The
        // deletion shows in the counter while the command is still alive.
        command.Execute();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(g_deleted, 1);
    }
    {
        // A command that is never executed still frees its callback but does not call it:
        // deletions rise to 2 while calls stay at 1.
        CCTID_MC_CallMsgWindowFunc unhandled(new CCountedCallback(&calls), 1, 2);
    }
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(CommandOwnership, DefaultFileNamesCarryTheLocalTime)
{
    platform::SetLocalTimeSource(&FixedTime);
    // An empty name is replaced by one built from month, day and time; a given name, as in the
    // last check, is kept as it is.
    EXPECT_EQ(CCTID_RC_ScreenShot(0, C2String(), 0, 0).GetFileName(), C2String(u"Capture_02-03_09-05-07-042.bmp"));
    EXPECT_EQ(CCTID_RC_SaveHeightMap(C2String()).GetFileName(), C2String(u"HeightMap_02-03_09-05-07-042.tga"));
    EXPECT_EQ(CCTID_RC_ScreenShot(1, u"mine.bmp", 0, 0).GetFileName(), C2String(u"mine.bmp"));
}

TEST_F(CommandOwnership, ArraysAreCopiedAtConstruction)
{
    A2Array<uint32_t> ids;
    ids.Add(7);
    CCTID_RC_LoadSoldier command(u"m.qzm", 3, ids, true, u"second");
    // Added after construction, so the command must still hand back one id, the 7.
    ids.Add(8);
    C2String path, second;
    int32_t model = 0;
    A2Array<uint32_t> out;
    bool flag = false;
    command.GetData(path, model, out, flag, second);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], 7u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(command.GetType(), 35);
}

TEST_F(CommandOwnership, ConstructorArgumentOrderAndTypeIds)
{
    C2String name;
    int32_t size = 0, weight = 0;
    bool s1 = false, s2 = false, s3 = false;
    CCTID_RC_LoadGUIFont font(u"Arial", 12, 700, true, false, true);
    font.GetData(name, size, weight, s1, s2, s3);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(weight, 700);
    // The middle flag differs from its neighbours, so swapping it with either one would fail here.
    EXPECT_TRUE(s1 && !s2 && s3);

    CCTID_RC_CampaignChangeWeather campaign(0x101, 3, 2000.0f);
    EXPECT_TRUE(campaign.GetCampaignFlag());
    EXPECT_EQ(campaign.GetType(), 39);

    CCTID_RC_GUIPlayVideo video(u"v.wmv", C2Rect(0, 0, 8, 8), 9, true, false, false, 4);
    C2String path;
    C2Rect rect;
    int32_t id = 0, value = 0;
    // Each local starts at the opposite of its expected value, so a getter that leaves one
    // unwritten is caught.
    bool f1 = false, f2 = true, f3 = true;
    video.GetData(path, rect, id, f1, f2, f3, value);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(f1 && !f2 && !f3);

    A2Array<D3DXVECTOR2> cells;
    cells.Add(D3DXVECTOR2(1, 2));
    // 0x100 is not zero as an integer but its low byte is, so the flag must read false; 0x101
    // above has a low byte of 1 and reads true.
    CCTID_RC_VisibleHexaCells visible(0x100, cells);
    bool flag = true;
    A2Array<D3DXVECTOR2> outCells;
    visible.GetData(flag, outCells);
    EXPECT_FALSE(flag); // only the low byte counts
    EXPECT_EQ(outCells.GetCount(), 1);

    EXPECT_EQ(CCTID_RC_SetEntityAttachedMeshGroup(1, 2, 3, u"mesh", true).GetType(), 90);
    EXPECT_EQ(CCTID_RC_SetEntityMaterial(1, 2, 3).GetType(), 91);
    EXPECT_EQ(CCTID_RC_DeletePostProcess().GetId(), 0);
    // Both locals start away from the defaults, which are id 0 and full alpha 1.0.
    int32_t videoId = -1;
    float alpha = 0.0f;
    CCTID_RC_GUIVideoAlpha().GetData(videoId, alpha);
    EXPECT_EQ(videoId, 0);
    EXPECT_EQ(alpha, 1.0f);
}

TEST_F(CommandOwnership, PhysicsRecordsPopInTheirOrder)
{
    CCTID_MC_Physics_Data data;
    CCTID_MC_Physics_Object_Init init;
    for (uint32_t i = 1; i <= 3; ++i)
    {
        S2PhysicsActorLink link;
        link.nObjectId = static_cast<int32_t>(i);
        data.AddRecord(link);
        S2PhysicsData record;
        record.nObjectId = static_cast<int32_t>(i);
        init.AddRecord(record);
    }
    S2PhysicsActorLink link;
    S2PhysicsData record;
    // The two containers pop from opposite ends: this one returns the newest record first, the one
    // below the oldest first. Code that relies on the order of arrival cannot swap them.
    for (int32_t expected : {3, 2, 1})
    {
        ASSERT_TRUE(data.PopRecord(link));
        EXPECT_EQ(link.nObjectId, expected);
    }
    EXPECT_FALSE(data.PopRecord(link));
    for (int32_t expected : {1, 2, 3})
    {
        ASSERT_TRUE(init.PopRecord(record));
        EXPECT_EQ(record.nObjectId, expected);
    }
    EXPECT_FALSE(init.PopRecord(record));
}

TEST_F(CommandOwnership, AConsoleMessageCarriesTheTimeItWasBuilt)
{
    platform::SetLocalTimeSource(&FixedTime);
    CCTID_MC_ConsoleMsg message(2, u"hello");
    // The fixed clock is removed before Execute, so minute 5 can only come from the time stored at
    // construction.
    platform::SetLocalTimeSource(nullptr);
    message.Execute();
    const auto& lines = C2Console::GetInstance()->GetLines();
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines[0].time.minute, 5);
    EXPECT_EQ(lines[0].nKind, 2);
    // The console is a singleton, and its lines would otherwise remain for later tests that count
    // them.
    C2Console::DestroyInstance();
}

TEST_F(CommandOwnership, AUIMessageKeepsItsValueBits)
{
    // The value may be given as a float or as an int32_t, and each is read back here with the
    // getter of its own type: 1.5 as a float, -9 as an integer.
    CCTID_MC_HandleUIMessage window(-2, -1, 5, 1.5f, u"", 0);
    EXPECT_EQ(window.GetFloatValue(), 1.5f);
    CCTID_MC_HandleUIMessage property(3, 0, 7, int32_t{-9}, u"", 1);
    EXPECT_EQ(property.GetIntValue(), -9);
}
