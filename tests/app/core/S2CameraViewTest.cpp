/*
 * Checks the values derived from a camera: the ray through the cursor, the far corners and the
 * reciprocals and signs kept with the ray. DefaultView derives them from a default record through
 * DeriveView, while the later tests call FillCameraRay and BuildCameraParams directly. Expected
 * directions follow from the default eye at (0, -100, 0) looking at the origin.
 */
#include "app/core/S2CameraParams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
S2CameraParams DefaultView(float cursorX, float cursorY)
{
    S2CameraParams params;
    params.fAspect = 1280.0f / 720.0f;
    params.DeriveView(cursorX, cursorY, 1280.0f, 720.0f);
    return params;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// A tolerance of 0 demands equal components, used where a value is expected to be passed on
// unchanged.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

TEST(S2CameraViewTest, TheRayThroughTheCursorRunsFromTheEyeThroughTheScreenPoint)
{
    const S2CameraParams centre = DefaultView(640.0f, 360.0f);
    // The cursor is at half of 1280 by 720, so the ray follows the view direction from y = -100
    // towards the origin.
    ExpectNear(centre.cursorRay.vDirection, D3DXVECTOR3(0, 1, 0), 1e-6f, "centre");
    ExpectNear(centre.cursorRay.vOrigin, D3DXVECTOR3(0, -100, 0), 0.0f, "origin");
    ExpectNear(centre.vCursorRayDirection, centre.cursorRay.vDirection, 0.0f, "record copy");

    const S2CameraParams upperLeft = DefaultView(0.0f, 0.0f);
    // The ray direction has unit length, so the offset from the eye to the corner is normalised
    // before comparing.
    ExpectNear(upperLeft.cursorRay.vDirection, Normalised(upperLeft.avFarCorners[0] - upperLeft.vEye), 1e-5f,
               "upper left");
    const S2CameraParams lowerRight = DefaultView(1280.0f, 720.0f);
    ExpectNear(lowerRight.cursorRay.vDirection, Normalised(lowerRight.avFarCorners[3] - lowerRight.vEye), 1e-5f,
               "lower right");
}

TEST(S2CameraViewTest, TheFarCornersProjectToTheCornersOfTheFarPlane)
{
    const S2CameraParams params = DefaultView(640.0f, 360.0f);
    // Order of the corners: upper left, lower left, upper right, lower right. Depth 1 is the far
    // plane after the divide by w.
    const D3DXVECTOR3 expected[4] = {{-1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {1, -1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        D3DXVECTOR3 ndc;
        D3DXVec3TransformCoord(&ndc, &params.avFarCorners[i], &params.mViewProjection);
        ExpectNear(ndc, expected[i], 1e-3f, "corner");
    }
}

TEST(S2CameraViewTest, TheRayRecordClampsReciprocalsAndKeepsSigns)
{
    S2CameraRay ray;
    FillCameraRay(ray, D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 1, 0), 0.0f, 1e18f);
    EXPECT_EQ(ray.afReciprocal[0], 1e18f);
    EXPECT_EQ(ray.afReciprocal[1], 1.0f);
    EXPECT_EQ(ray.afReciprocal[2], 1e18f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ray.anSign[i], 0);
    EXPECT_EQ(ray.fStart, 0.0f);
    EXPECT_EQ(ray.fEnd, 1e18f);

    // 1 / -0.5 gives -2. Negative zero gives -1e18 and sign 1 although it compares equal to zero,
    // and 1 / 1e-30 would be 1e30, so it is held at 1e18.
    FillCameraRay(ray, D3DXVECTOR3(), D3DXVECTOR3(-0.5f, -0.0f, 1e-30f), 0.0f, 1.0f);
    EXPECT_EQ(ray.afReciprocal[0], -2.0f);
    EXPECT_EQ(ray.afReciprocal[1], -1e18f);
    EXPECT_EQ(ray.afReciprocal[2], 1e18f);
    EXPECT_EQ(ray.anSign[0], 1);
    EXPECT_EQ(ray.anSign[1], 1);
    EXPECT_EQ(ray.anSign[2], 0);
}

TEST(S2CameraViewTest, BuildCameraParamsMeasuresTheCursorInBackBufferPixels)
{
    S2CameraParams record;
    BuildCameraParams(record, D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 0.7853982f,
                      0.5f, 1920.0f / 1080.0f, 10.0f, 80000.0f, 42.0f, 960.0f, 540.0f, 1920, 1080);
    ExpectNear(record.cursorRay.vDirection, D3DXVECTOR3(0, 1, 0), 1e-6f, "ray");
    EXPECT_TRUE(record.bViewChanged);
    EXPECT_EQ(record.fEyeHeight, 42.0f);
    EXPECT_EQ(record.fSecondFieldOfView, 0.5f);
}

TEST(S2CameraViewTest, ADegenerateViewStaysFinite)
{
    // Eye and target coincide and the back buffer is 0 by 0, so the view has no direction to
    // normalise. A NaN would fail the comparisons with zero below.
    S2CameraParams record;
    BuildCameraParams(record, D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(0, 0, 1), 0.0f, 0.0f, 1.0f,
                      10.0f, 80000.0f, 0.0f, 10.0f, 10.0f, 0, 0);
    EXPECT_EQ(record.vViewDirection.x, 0.0f);
    EXPECT_EQ(record.vViewDirection.y, 0.0f);
    EXPECT_EQ(record.vViewDirection.z, 0.0f);
}
