/*
 * Checks how a camera's wanted view and zoom become the shown ones, when the changed flag and the
 * eye height are set, and what Serialize stores for each archive version. The tests write the
 * wanted values straight into a camera, run Update, Snap or HandleWheel, and read the result from
 * GetCameraParams or the zoom fields. The fixture registers the debug switches and game constants
 * before the test body creates its first camera.
 */
#include "cameras/CCameraBase.h"
#include "cameras/CCameraClassic.h"
#include "cameras/CCameraHalcyr.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "tests/cameras/CameraTestWorld.h"

#include <cmath>

namespace
{
class CameraBaseTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
    }
};
} // namespace

TEST_F(CameraBaseTest, TheBattleCameraFollowsThePlanAtOnceAndTheHeightExponentially)
{
    struct Case
    {
        float factor;
        float elapsed;
        float left; // share of the height gap left
    };
    // With factor 2 the height gap shrinks to a thousandth per 1000 elapsed, so after 100 it is
    // 0.001 to the power 0.1, or 0.501187. With 1.001 the factor itself sets the pace: 1.001 to
    // the power -1000 is 0.36806.
    const Case cases[] = {{2.0f, 100.0f, 0.501187f}, {2.0f, 1000.0f, 0.001f}, {1.001f, 1000.0f, 0.36806f}};
    for (const Case& c : cases)
    {
        CCameraHalcyr camera;
        // Starts with the zoom already at its wanted value, so a zoom change cannot add to the gap
        // being measured.
        camera.m_fZoom = camera.m_fWantedZoom;
        camera.Snap();
        camera.Snap();
        camera.m_fFollowFactor = c.factor;
        // A copy, because the shown eye is pushed away from it on the next line.
        const D3DXVECTOR3 wanted = camera.GetCameraParams().vEye;
        camera.m_Params.vEye = wanted + D3DXVECTOR3(30.0f, 0.0f, 100.0f);
        camera.Update(c.elapsed);
        const D3DXVECTOR3& shown = camera.GetCameraParams().vEye;
        EXPECT_NEAR(shown.z - wanted.z, 100.0f * c.left, 0.01f) << c.factor << " " << c.elapsed;
        // Without smoothing x follows at once; smoothed, x closes like the height.
        EXPECT_NEAR(shown.x - wanted.x, c.factor > 1.1f ? 0.0f : 30.0f * c.left, 0.01f) << c.factor;
    }
}

TEST_F(CameraBaseTest, TheClassicCameraShowsTheWantedViewAfterOneUpdate)
{
    CCameraClassic camera;
    camera.m_vWantedEye = D3DXVECTOR3(10, 20, 300);
    camera.m_vWantedTarget = D3DXVECTOR3(10, 120, 200);
    // One update must copy the wanted values unchanged, so the checks below compare floats
    // exactly.
    camera.Update(16.0f);
    const S2CameraParams& view = camera.GetCameraParams();
    EXPECT_EQ(view.vEye.x, camera.m_vWantedEye.x);
    EXPECT_EQ(view.vEye.y, camera.m_vWantedEye.y);
    EXPECT_EQ(view.vEye.z, camera.m_vWantedEye.z);
    EXPECT_EQ(view.vTarget.z, camera.m_vWantedTarget.z);
}

TEST_F(CameraBaseTest, SetZoomShowsTheRootUntilTheNextUnsmoothedUpdate)
{
    CCameraClassic camera;
    // The shown zoom is first the square root of 0.25, which is 0.5; the update then brings it to
    // 0.25 itself.
    camera.SetZoom(false, 0.25f);
    EXPECT_FLOAT_EQ(camera.m_fZoom, 0.5f);
    camera.Update(16.0f);
    EXPECT_FLOAT_EQ(camera.m_fZoom, 0.25f);
}

TEST_F(CameraBaseTest, TheWheelMovesTheWantedZoomWithinItsRange)
{
    struct Case
    {
        float from;
        int32_t steps;
        bool fineKey;
        float expected;
    };
    // A wheel step takes 0.1 off the wanted zoom, or 0.01 with key 6 down. The last two cases
    // would reach -0.2 and 1.15 and are held at 0 and 1.
    const Case cases[] = {{0.5f, 1, false, 0.4f}, {0.5f, 1, true, 0.49f}, {0.1f, 3, false, 0.0f},
                          {0.95f, -2, false, 1.0f}};
    for (const Case& c : cases)
    {
        CCameraClassic camera;
        camera.m_fWantedZoom = c.from;
        camera.SetKey(6, c.fineKey);
        camera.HandleWheel(c.steps);
        EXPECT_NEAR(camera.m_fWantedZoom, c.expected, 1e-6f) << c.from << " " << c.steps;
    }
}

TEST_F(CameraBaseTest, TheWheelShowsTheBattleCamerasNewZoomAtOnce)
{
    CCameraHalcyr camera;
    camera.Snap();
    camera.HandleWheel(1);
    // No Update runs in between: HandleWheel itself has to bring the shown zoom to the wanted one.
    EXPECT_FLOAT_EQ(camera.m_fZoom, camera.m_fWantedZoom);
    EXPECT_FALSE(CCameraBase::GetSkipHeightSmoothing());
}

TEST_F(CameraBaseTest, TheChangedFlagIgnoresMovesBelowTheThreshold)
{
    for (const auto& [move, changed] : {std::pair{2e-5f, false}, std::pair{5e-5f, true}})
    {
        CCameraClassic camera;
        // Settles the view first, so the second update sees only the small move. Eye and target
        // shift together, which leaves the viewing direction as it was.
        camera.Update(16.0f);
        camera.m_vWantedEye.x += move;
        camera.m_vWantedTarget.x += move;
        camera.Update(16.0f);
        EXPECT_EQ(camera.GetCameraParams().bViewChanged, changed) << move;
    }
}

TEST_F(CameraBaseTest, TheHeightAboveGroundNeedsALevel)
{
    CCameraHalcyr camera;
    camera.Update(16.0f);
    // Without a level the height stays 0, wherever the eye is.
    EXPECT_EQ(camera.GetCameraParams().fEyeHeight, 0.0f);
    AddFlatNet();
    camera.m_vWantedTarget = D3DXVECTOR3(0, 0, 10);
    camera.Snap();
    EXPECT_NEAR(camera.GetCameraParams().fEyeHeight, camera.GetCameraParams().vEye.z - 10.0f, 1e-4f);
}

TEST_F(CameraBaseTest, TheCommonStateStoresByVersion)
{
    struct Case
    {
        uint32_t version;
        uint32_t expectedSize;
        bool viewRead;
    };
    CCameraHalcyr reference;
    C2Archive full;
    full.SetVersion(C2Archive::CurrentVersion);
    full.RewindForStore();
    reference.Serialize(full);
    C2Archive common;
    // The version set before storing decides what is written: 46 gives the common state alone, 72
    // bytes, and 31 gives one byte more.
    common.SetVersion(46);
    common.RewindForStore();
    reference.Serialize(common);
    // 5 floats, 3 vectors, 3 floats, one int32.
    EXPECT_EQ(common.GetSize(), 5u * 4 + 3 * 12 + 3 * 4 + 4);
    C2Archive old;
    old.SetVersion(31);
    old.RewindForStore();
    reference.Serialize(old);
    EXPECT_EQ(old.GetSize(), common.GetSize() + 1);
    EXPECT_GT(full.GetSize(), common.GetSize() + 6 * 4);

    CCameraHalcyr loaded;
    // These values differ from the reference on purpose. Loading the common state must leave them
    // alone, and the full load further down must replace them, so the two loads cannot be swapped.
    loaded.SetKey(3, true);
    loaded.m_fPitchAtZoom1 = 1.0f;
    loaded.m_Params.vEye = D3DXVECTOR3(1, 2, 3);
    common.RewindForLoad();
    loaded.Serialize(common);
    EXPECT_TRUE(loaded.IsKeyDown(3));
    EXPECT_EQ(loaded.m_fPitchAtZoom1, 1.0f);
    EXPECT_EQ(loaded.m_Params.vEye.z, 3.0f);

    full.RewindForLoad();
    loaded.Serialize(full);
    EXPECT_FALSE(loaded.IsKeyDown(3));
    EXPECT_EQ(loaded.m_fPitchAtZoom1, reference.m_fPitchAtZoom1);
    EXPECT_EQ(loaded.m_Params.vEye.z, reference.m_Params.vEye.z);
}
