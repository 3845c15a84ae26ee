// The cameras that move freely: the flying camera's keys and wheel, and the
// walking camera's head height, bob and mouse look.
#include "cameras/CCameraFree.h"
#include "cameras/CCameraWASD.h"
#include "foundation/C2ConstArray.h"
#include "platform/Clock.h"
#include "tests/cameras/CameraTestWorld.h"

#include <algorithm>
#include <vector>

namespace
{
// Runs the cameras against a stepped clock instead of real time, so a test decides how far time
// moves between two frames.
class CameraFreeKindsTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
        // The clock source is global and now points at a member of this fixture, so TearDown has
        // to clear it before the fixture is destroyed.
        platform::SetClockSource(&m_Clock);
    }
    void TearDown() override
    {
        platform::SetClockSource(nullptr);
        CameraWorldTest::TearDown();
    }

    platform::SteppedClock m_Clock;
};
} // namespace

TEST_F(CameraFreeKindsTest, TheFlyingCamerasForwardKeyFollowsTheFullViewAndItsStrafeStaysLevel)
{
    CCameraFree camera;
    camera.m_fWantedPitch = -0.6f;
    camera.Snap();
    const D3DXVECTOR3 eye = camera.m_vWantedEye;
    const D3DXVECTOR3 direction = camera.m_vWantedTarget - camera.m_vWantedEye;
    // The view vector has length 1, so below it can be multiplied by a distance directly.
    ASSERT_NEAR(D3DXVec3Length(&direction), 1.0f, 1e-5f);
    SetMouseStep({0.0f, 0.0f, -1, false, true, true});
    camera.SetKey(2, true);
    camera.HandleKeys(100.0f);
    // 1.5 x 100 x 0.333 x 5 = 249.75 units, for a step of 100 with Shift and Ctrl both held.
    const float speed = 1.5f * 100.0f * 0.333f * 5.0f;
    const D3DXVECTOR3 moved = camera.m_vWantedEye - eye;
    EXPECT_NEAR(moved.x, direction.x * speed, 1e-2f);
    EXPECT_NEAR(moved.y, direction.y * speed, 1e-2f);
    EXPECT_NEAR(moved.z, direction.z * speed, 1e-2f);
    // Shows that the view was really tilted downwards; with a level view the three comparisons
    // above would pass without testing the pitch.
    EXPECT_LT(moved.z, -10.0f);

    // Forward is released first, so that the strafe key alone acts in the next step.
    camera.SetKey(2, false);
    camera.SetKey(0, true);
    const float height = camera.m_vWantedEye.z;
    camera.HandleKeys(100.0f);
    // Compared exactly: the strafe must add nothing to the height, although the view is still
    // pitched down.
    EXPECT_EQ(camera.m_vWantedEye.z, height);
    SetMouseStep({});
}

TEST_F(CameraFreeKindsTest, TheFlyingCamerasWheelRaisesItOrWithTheRightButtonZooms)
{
    struct Case
    {
        int32_t button;
        bool shift;
        float rise;
        float zoomChange;
    };
    // One wheel step raises the eye by 25, or by a quarter of that, 6.25, with Shift. With button
    // 2 held the height stays and the wanted zoom drops by 0.01.
    const Case cases[] = {{-1, false, 25.0f, 0.0f}, {-1, true, 6.25f, 0.0f}, {2, false, 0.0f, -0.01f}};
    for (const Case& c : cases)
    {
        CCameraFree camera;
        camera.m_fWantedPitch = 0.0f;
        camera.Snap();
        const float height = camera.m_vWantedEye.z;
        const float zoom = camera.m_fWantedZoom;
        SetMouseStep({0.0f, 0.0f, c.button, false, c.shift, false});
        camera.HandleWheel(1);
        EXPECT_NEAR(camera.m_vWantedEye.z - height, c.rise, 1e-3f) << c.button << c.shift;
        EXPECT_NEAR(camera.m_fWantedZoom - zoom, c.zoomChange, 1e-6f) << c.button << c.shift;
    }
    SetMouseStep({});
}

TEST_F(CameraFreeKindsTest, TheWalkingCameraBobsAroundHeadHeight)
{
    AddFlatNet(0.0f);
    CCameraWASD camera;
    // Both start outside the range of the bob, so the first frame replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    // Upward passes through head height, one per period.
    std::vector<int64_t> passes;
    float previous = 0.0f;
    for (int64_t ms = 0; ms < 3000; ++ms)
    {
        // The frame time and the clock both advance by 1 per pass, so the loop counter is also the
        // elapsed time.
        camera.Update(1.0f);
        const float z = camera.GetCameraParams().vEye.z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        // The first pass is skipped because previous still holds its initial 0, which would count
        // as a rise through 24.
        if (ms > 0 && previous < 24.0f && z >= 24.0f)
            passes.push_back(ms);
        previous = z;
        m_Clock.AdvanceMilliseconds(1);
    }
    // The ground lies at 0, so the eye's z is its height over the ground: 24 with a swing of 0.5
    // to either side.
    EXPECT_NEAR(highest, 24.5f, 0.01f);
    EXPECT_NEAR(lowest, 23.5f, 0.01f);
    // A period of 1257 ms is about 2 pi x 200 ms, so 3000 ms hold some 2.4 periods. The count is
    // asserted because the next line indexes both entries.
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_NEAR(static_cast<float>(passes[1] - passes[0]), 1257.0f, 2.0f);
}

TEST_F(CameraFreeKindsTest, TheWalkingCameraTurnsByTheCursorsOffsetAndAStillMouseDoesNotTurnIt)
{
    CCameraManager* manager = CCameraManager::GetInstance();
    manager->SetCameraType(CCameraWASD::kType);
    CCameraBase* camera = manager->GetCamera();
    struct Case
    {
        float cursorX;
        float cursorY;
        float yaw;
        float pitch;
    };
    // 5 x offset / logical size, once per frame; then the cursor is back at (640, 480).
    const Case cases[] = {{640.0f, 480.0f, 0.0f, 0.0f},
                          {740.0f, 480.0f, 0.390625f, 0.0f},
                          {640.0f, 480.0f, 0.0f, 0.0f},
                          {640.0f, 444.0f, 0.0f, 0.25f}};
    // 100 to the right gives 5 x 100 / 1280 = 0.390625 of yaw; 36 upwards gives 5 x 36 / 720 =
    // 0.25, so a smaller y raises the pitch.
    for (const Case& c : cases)
    {
        // The system cursor moved there, and the frame's record with it.
        m_Mouse.m_current.x = c.cursorX;
        m_Mouse.m_current.y = c.cursorY;
        SetCursor(c.cursorX, c.cursorY);
        // The same camera lives through all cases and keeps its angles, so only the change within
        // one frame is compared.
        const float yaw = camera->m_fWantedYaw;
        const float pitch = camera->m_fWantedPitch;
        manager->Update(16.0f);
        EXPECT_NEAR(camera->m_fWantedYaw - yaw, c.yaw, 1e-5f) << c.cursorX << " " << c.cursorY;
        EXPECT_NEAR(camera->m_fWantedPitch - pitch, c.pitch, 1e-5f) << c.cursorX << " " << c.cursorY;
        // The update itself must put the newest record back to the rest point; otherwise the same
        // offset would turn the camera again in the next frame.
        const C2MouseParams& newest = *m_Mouse.m_history[m_Mouse.m_history.GetCount() - 1];
        EXPECT_EQ(newest.x, 640.0f);
        EXPECT_EQ(newest.y, 480.0f);
    }
}
