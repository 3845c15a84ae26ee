// The model, terrain and map cameras: their distances, the orthographic
// extent and picking ray, and the Alt and left-button steering.
#include "cameras/CCameraFormulix.h"
#include "cameras/CCameraOrtho.h"
#include "cameras/CCameraPlainwright.h"
#include "foundation/C2ConstArray.h"
#include "tests/cameras/CameraTestWorld.h"

#include <memory>

namespace
{
// The switches and constants are registered after the base has installed the world and before a
// test builds its cameras.
class CameraToolKindsTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
    }
};

// Measures the wanted view, not the shown one, so smoothing has no part in the result.
float ToolDistance(const CCameraBase& camera)
{
    const D3DXVECTOR3 d = camera.m_vWantedTarget - camera.m_vWantedEye;
    return D3DXVec3Length(&d);
}
} // namespace

TEST_F(CameraToolKindsTest, TheModelCameraStandsOffByTheEighthPowerOfItsZoomAndTheTerrainCameraAtAHundred)
{
    struct Case
    {
        float zoom;
        float formulix;
    };
    // The distance is 5 + 8000 x zoom^8: at 0.5 the power is 1/256, which gives 31.25 + 5 = 36.25.
    // Nearly all of the range therefore lies at the upper end of the zoom.
    const Case cases[] = {{0.0f, 5.0f}, {0.5f, 36.25f}, {1.0f, 8005.0f}};
    for (const Case& c : cases)
    {
        CCameraFormulix formulix;
        CCameraPlainwright plainwright;
        // The casts give both list entries one common type, without which the loop's list could
        // not be formed.
        for (CCameraBase* camera : {static_cast<CCameraBase*>(&formulix), static_cast<CCameraBase*>(&plainwright)})
        {
            camera->m_fZoom = c.zoom;
            camera->m_fWantedZoom = c.zoom;
        }
        // The terrain camera never smooths, and keeps its own factor.
        plainwright.m_fFollowFactor = 1.001f;
        formulix.Update(16.0f);
        plainwright.Update(16.0f);
        // The tolerance grows with the distance, to about 0.08 at 8005, where a fixed small one
        // would ask too much of single precision.
        EXPECT_NEAR(ToolDistance(formulix), c.formulix, c.formulix * 1e-5f) << c.zoom;
        EXPECT_NEAR(ToolDistance(plainwright), 100.0f, 1e-3f) << c.zoom;
        // Exact equality after a single frame shows that the eye was not smoothed, and the next
        // check that the camera's stored factor survived the update.
        EXPECT_EQ(plainwright.GetCameraParams().vEye, plainwright.m_vWantedEye) << c.zoom;
        EXPECT_EQ(plainwright.m_fFollowFactor, 1.001f);
    }
}

TEST_F(CameraToolKindsTest, TheMapCamerasExtentFollowsTheEyeHeightAndItsRayFallsStraightDown)
{
    struct Case
    {
        float targetZ;
        float viewHeight;
    };
    // The eye stands 100 over the target; tan 45 degrees is 1.
    const Case cases[] = {{900.0f, 1000.0f}, {-1100.0f, 1000.0f}, {400.0f, 500.0f}};
    for (const Case& c : cases)
    {
        CCameraOrtho camera;
        camera.m_fWantedFieldOfView = 0.7853982f;
        camera.m_vWantedTarget = D3DXVECTOR3(30.0f, 40.0f, c.targetZ);
        // The cursor is at the right edge but at half height, so the ray's origin is shifted
        // sideways only.
        SetCursor(1280.0f, 360.0f);
        camera.Update(16.0f);
        const S2CameraParams& view = camera.GetCameraParams();
        EXPECT_NEAR(view.vEye.z, c.targetZ + 100.0f, 1e-3f);
        // An orthographic projection holds 2 / view height in this element, so the division gets
        // the height back.
        EXPECT_NEAR(2.0f / view.mProjection.m[1][1], c.viewHeight, c.viewHeight * 1e-5f) << c.targetZ;
        // The cursor at the right edge: half the strip's width beside the eye, on the view plane.
        const float halfWidth = c.viewHeight * 1280.0f / 720.0f * 0.5f;
        const D3DXVECTOR3 across = view.vCursorRayOrigin - view.vEye;
        EXPECT_NEAR(D3DXVec3Length(&across), halfWidth, halfWidth * 1e-4f) << c.targetZ;
        EXPECT_NEAR(across.z, 0.0f, 1e-3f) << c.targetZ;
        // The rays of this view are parallel: the cursor moves the origin, and the direction stays
        // the same.
        EXPECT_EQ(view.vCursorRayDirection, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
        // Straight down has no side of its own: the record's side stays.
        EXPECT_EQ(view.vRight, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    }
}

TEST_F(CameraToolKindsTest, OnlyAltWithTheLeftButtonSteersTheToolCameras)
{
    struct Case
    {
        bool alt;
        int32_t button;
        bool moves;
    };
    // Button 0 is the left one and -1 means none. The first three rows each miss one part of the
    // combination, and button 2 shows that another button does not replace the left.
    const Case cases[] = {{true, -1, false}, {false, 0, false}, {true, 2, false}, {true, 0, true}};
    for (int32_t kind = 0; kind < 3; ++kind)
        for (const Case& c : cases)
        {
            // Every case gets a new camera, so steering from an earlier case cannot count as
            // movement here.
            std::unique_ptr<CCameraBase> camera;
            if (kind == 0)
                camera = std::make_unique<CCameraFormulix>();
            else if (kind == 1)
                camera = std::make_unique<CCameraPlainwright>();
            else
                camera = std::make_unique<CCameraOrtho>();
            camera->Snap();
            const D3DXVECTOR3 eye = camera->m_vWantedEye;
            // Shift pans in every kind.
            SetMouseStep({64.0f, 36.0f, c.button, c.alt, true, false});
            camera->HandleMouse();
            const D3DXVECTOR3 moved = camera->m_vWantedEye - eye;
            // The limit of 0.1 separates a real pan from rounding; the same line checks both that
            // the camera moves and that it stays.
            EXPECT_EQ(D3DXVec3Length(&moved) > 0.1f, c.moves) << kind << " " << c.alt << " " << c.button;
        }
    SetMouseStep({});
}
