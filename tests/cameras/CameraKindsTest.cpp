/*
 * Checks the battle, classic, QW1 and campaign cameras against numbers worked out from zoom, frame
 * time and cursor position. A typical test sets the shown and the wanted zoom together, runs a
 * frame to settle the view, then calls a single input handler and compares the wanted eye or
 * angles with those read before. The cursor, the navigation net and the level properties reach the
 * cameras through the world that the base fixture installs, while the fast-move switch belongs to
 * the shared manager. Starting values must be read before the handler runs, because it changes
 * them in place.
 */
#include "cameras/CCameraCampaign.h"
#include "cameras/CCameraClassic.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraQW1.h"
#include "foundation/C2ConstArray.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "tests/cameras/CameraTestWorld.h"

#include <cmath>

namespace
{
// Pi / 180: multiplying by it turns degrees into radians, dividing turns radians into degrees.
constexpr float kOneDegree = 0.017453292f;

class CameraKindsTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
    }
    // With the shown and the wanted zoom equal there is nothing left to ease, so one frame already
    // shows the view for that zoom.
    static void SetZoomBoth(CCameraBase& camera, float zoom)
    {
        camera.m_fZoom = zoom;
        camera.m_fWantedZoom = zoom;
    }
};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}
} // namespace

TEST_F(CameraKindsTest, TheBattleCameraChoosesItsDistanceByZoom)
{
    // The distance grows linearly, 100 + 80 x zoom: 0.5 gives 140.
    for (const auto& [zoom, distance] : {std::pair{0.0f, 100.0f}, std::pair{0.5f, 140.0f}, std::pair{1.0f, 180.0f}})
    {
        CCameraHalcyr camera;
        SetZoomBoth(camera, zoom);
        // The height follows smoothly; a snap reaches the wanted view.
        camera.Snap();
        camera.Snap();
        const S2CameraParams& view = camera.GetCameraParams();
        EXPECT_NEAR(Distance(view.vEye, view.vTarget), distance, 1e-3f) << zoom;
        // Pitch and field of view do not depend on the zoom, so the same values are expected in
        // every case.
        EXPECT_NEAR(camera.m_fPitch, -45.0f * kOneDegree, 1e-6f) << zoom;
        EXPECT_NEAR(view.fFieldOfView, 60.0f * kOneDegree, 1e-6f) << zoom;
    }
}

TEST_F(CameraKindsTest, TheBattleCameraTurnsWithItsKeys)
{
    CCameraHalcyr camera;
    const float yaw = camera.m_fWantedYaw;
    camera.SetKey(4, true);
    camera.HandleKeys(100.0f);
    // 0.12 radians for a step of 100, which is 0.0012 per unit of time; key 4 turns towards
    // smaller yaw.
    EXPECT_NEAR(camera.m_fWantedYaw - yaw, -0.12f, 1e-6f);
}

TEST_F(CameraKindsTest, TheClassicCameraHangsOverTheGroundByZoom)
{
    AddFlatNet();
    struct Case
    {
        float zoom;
        float height;
        float lowest;
        float highest;
    };
    // The heights fit 20 + 1480 x (1 - zoom)^1.8: at 0.5 the power is 0.28717, which gives 445.02.
    // The last two columns are the pitch limits in degrees, and -1 in them means that no limits
    // are checked.
    const Case cases[] = {{0.0f, 1500.0f, -60.0f, 18.0f}, {0.5f, 445.02f, -1.0f, -1.0f}, {1.0f, 20.0f, -30.0f, 45.0f}};
    for (const Case& c : cases)
    {
        CCameraClassic camera;
        SetZoomBoth(camera, c.zoom);
        camera.Update(16.0f);
        EXPECT_NEAR(camera.GetCameraParams().fEyeHeight, c.height, 0.01f) << c.zoom;
        if (c.lowest == -1.0f)
            continue;
        // 1.5 radians is about 86 degrees, outside both limits at either end of the zoom, so the
        // result is the limit itself.
        for (const auto& [asked, expected] : {std::pair{-1.5f, c.lowest}, std::pair{1.5f, c.highest}})
        {
            camera.m_fWantedPitch = asked;
            camera.ApplyOrientation();
            EXPECT_NEAR(camera.m_fWantedPitch / kOneDegree, expected, 1e-3f) << c.zoom;
        }
    }
}

TEST_F(CameraKindsTest, FastMoveDoublesTheClassicPan)
{
    // The switch is held by the manager, not by the camera. The base TearDown destroys the
    // manager, so the setting does not reach the next test.
    CCameraManager::GetInstance()->SetFastMove(true);
    CCameraClassic camera;
    SetZoomBoth(camera, 0.0f);
    camera.Update(16.0f);
    const D3DXVECTOR3 before = camera.m_vWantedEye;
    camera.SetKey(2, true);
    camera.HandleKeys(16.0f);
    // 76.8 for a frame of 16 is 4.8 per unit of time, twice the plain 2.4.
    EXPECT_NEAR(Distance(camera.m_vWantedEye, before), 76.8f, 1e-3f);
}

TEST_F(CameraKindsTest, TheScreenEdgesTurnInTheUpperPartAndPanElsewhere)
{
    struct Case
    {
        float x, y;
        float yaw;  // expected turn
        float side; // expected pan amounts
        float forward;
    };
    // The left edge turns at y 100, by 0.0012 x 16 = 0.0192, but pans sideways at y 600. The top
    // edge pans forward.
    const Case cases[] = {{5, 100, -0.0192f, 0, 0}, {5, 600, 0, -5.85f, 0}, {640, 3, 0, 0, 5.6f}};
    for (const Case& c : cases)
    {
        CCameraClassic camera;
        SetZoomBoth(camera, 0.0f);
        camera.Update(16.0f);
        SetCursor(c.x, c.y);
        const float yaw = camera.m_fWantedYaw;
        const D3DXVECTOR3 eye = camera.m_vWantedEye;
        // The view vector and the sideways axis are taken before the call, because the handler may
        // turn and move the camera.
        const D3DXVECTOR3 d = camera.m_vWantedTarget - camera.m_vWantedEye;
        D3DXVECTOR3 across;
        D3DXVec3Cross(&across, &camera.m_vWantedUp, &d);
        camera.HandleScreenEdges(16.0f);
        EXPECT_NEAR(camera.m_fWantedYaw - yaw, c.yaw, 1e-6f) << c.x << "," << c.y;
        const D3DXVECTOR3 expected = eye + (across * c.side + d * c.forward) * 4.0f;
        // Only the ground plane is compared: d may be tilted, so expected.z says nothing about the
        // height the pan should keep.
        EXPECT_NEAR(camera.m_vWantedEye.x, expected.x, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(camera.m_vWantedEye.y, expected.y, 1e-3f) << c.x << "," << c.y;
    }
}

TEST_F(CameraKindsTest, QW1ZoomsLinearly)
{
    AddFlatNet();
    CCameraQW1 camera;
    SetZoomBoth(camera, 0.5f);
    camera.Update(16.0f);
    // 760 is halfway between 20 and 1500; the classic camera stands at 445.02 at the same zoom.
    EXPECT_NEAR(camera.GetCameraParams().fEyeHeight, 760.0f, 0.01f);
}

TEST_F(CameraKindsTest, TheCampaignCameraKeepsItsHeadingRange)
{
    CCameraCampaign camera;
    EXPECT_NEAR(camera.m_fWantedYaw, -90.0f * kOneDegree, 1e-6f);
    // Both turns overshoot, so the heading stops at 30 degrees to either side of -90. The second
    // one starts from the upper limit and still ends exactly at the lower one.
    camera.Rotate(D3DXVECTOR2(2.0f, 0.0f));
    EXPECT_NEAR(camera.m_fWantedYaw, -60.0f * kOneDegree, 1e-6f);
    camera.Rotate(D3DXVECTOR2(-5.0f, 0.0f));
    EXPECT_NEAR(camera.m_fWantedYaw, -120.0f * kOneDegree, 1e-6f);
}

TEST_F(CameraKindsTest, TheCampaignCameraScrollsOnlyAfterTheCursorRestedAtTheEdge)
{
    CCameraCampaign camera;
    SetZoomBoth(camera, 0.0f);
    camera.Update(16.0f);
    const D3DXVECTOR3 d = camera.m_vWantedTarget - camera.m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &camera.m_vWantedUp, &d);
    SetCursor(0.0f, 300.0f);
    const D3DXVECTOR3 eye = camera.m_vWantedEye;
    // The time at the edge adds up over calls: after 200 the camera still stands, and 150 more,
    // 350 in all, takes it past the wait.
    camera.HandleScreenEdges(200.0f);
    EXPECT_EQ(camera.m_vWantedEye.x, eye.x);
    camera.HandleScreenEdges(150.0f);
    const D3DXVECTOR3 expected = eye + across * (-90.0f * 3.0f);
    EXPECT_NEAR(camera.m_vWantedEye.x, expected.x, 1e-2f);
    EXPECT_NEAR(camera.m_vWantedEye.y, expected.y, 1e-2f);
    // Leaving the edge starts the wait again.
    SetCursor(640.0f, 300.0f);
    camera.HandleScreenEdges(16.0f);
    EXPECT_EQ(camera.m_fEdgeTimer, 0.0f);
}

TEST_F(CameraKindsTest, TheCampaignCameraNeverSinksBelowTheCameraFloor)
{
    AddFlatNet(100.0f);
    C2LevelPropertyContainer level;
    level.m_fCameraFloorHeight = 300.0f;
    // The world keeps a pointer to this local object, so it is cleared at the end of the test,
    // before the object goes out of scope.
    m_World.levelProperties = &level;
    CCameraCampaign camera;
    SetZoomBoth(camera, 0.0f);
    // The first frame turns the view to the fixed pitch; the second stands still.
    camera.Update(16.0f);
    camera.Update(16.0f);
    // The eye stands 2000 over the floor of 300. Measured from the ground at 100, the same
    // distance would give 2100, so the higher of the two levels counts.
    EXPECT_NEAR(camera.GetCameraParams().vEye.z, 2300.0f, 1e-3f);
    m_World.levelProperties = nullptr;
}
