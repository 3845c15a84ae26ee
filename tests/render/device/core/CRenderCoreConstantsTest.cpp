/*
 * Checks what SetGlobalShaderConstants puts into the shader parameters and into the core's own
 * clocks. Each test prepares options, timer or camera, passes the elapsed milliseconds and an
 * optional game record, then reads the results back. The timer and the pulse phase add up from
 * call to call, so the order of calls within a test matters.
 */
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

namespace
{
using CRenderCoreConstantsTest = RenderCoreTest;
} // namespace

TEST_F(CRenderCoreConstantsTest, BrightnessSpansAQuarterEitherSideOfOne)
{
    struct Case
    {
        uint8_t brightness;
        float expected;
    };
    // The ends of the byte's range: 0.75 + 0.5 * brightness / 255.
    for (const Case& c : {Case{0, 0.75f}, Case{255, 1.25f}})
    {
        COptionParams options = core->GetOptions();
        options.Brightness = c.brightness;
        core->ApplyGraphicsOptions(options);
        core->SetGlobalShaderConstants(0.0f, nullptr);
        EXPECT_FLOAT_EQ(Param("g_fBrightness"), c.expected);
    }
}

TEST_F(CRenderCoreConstantsTest, TheTimerRunsToSixHundredAndJumpsBack)
{
    core->SetShaderTimer(10.0);
    // 10 s + 590 s is exactly 600, which is still kept; the next 10 ms make 600.01, which is past
    // the limit and comes back as -600.01.
    core->SetGlobalShaderConstants(590000.0f, nullptr);
    EXPECT_DOUBLE_EQ(core->GetShaderTimer(), 600.0);
    EXPECT_FLOAT_EQ(Param("g_fTimer"), 600.0f);
    core->SetGlobalShaderConstants(10.0f, nullptr);
    EXPECT_NEAR(core->GetShaderTimer(), -600.01, 1e-9);
}

TEST_F(CRenderCoreConstantsTest, ThePulseFollowsTheLowHealthFactor)
{
    CGameToGraphicsInterchangeData record;
    record.SetLowHealthFactor(0.0f);
    core->SetGlobalShaderConstants(1000.0f, &record);
    EXPECT_EQ(Param("g_fPProgress"), 0.0f);
    EXPECT_NEAR(core->GetPulsePhase(), 50.0f / 60.0f, 1e-5f); // 50 beats a minute
    // 59 s more at 50 beats a minute complete the minute: 50 beats in all.
    core->SetGlobalShaderConstants(59000.0f, &record);
    EXPECT_NEAR(core->GetPulsePhase(), 50.0f, 1e-3f);

    // A new core starts its phase at zero; the old one would carry its 50 beats into the next
    // figure.
    DestroyRenderCore();
    core = CRenderCore::GetInstance();
    record.SetLowHealthFactor(1.0f);
    core->SetGlobalShaderConstants(60000.0f, &record);
    EXPECT_NEAR(core->GetPulsePhase(), 77.0f, 1e-3f);
    EXPECT_NEAR(Param("g_fPProgress"), 0.8f, 1e-4f);
}

TEST_F(CRenderCoreConstantsTest, ACameraLookingUpReflectsWithoutTheHeightScale)
{
    S2CameraParams& camera = core->GetCurrentCamera();
    camera.vEye = D3DXVECTOR3(0.0f, -100.0f, 0.0f);
    camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 50.0f);
    camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    // Derives the view direction from the new eye and target; the upward case depends on its z.
    camera.DeriveView(0.0f, 0.0f, 64.0f, 32.0f);
    ASSERT_GE(camera.vViewDirection.z, 0.0f);
    core->SetGlobalShaderConstants(0.0f, nullptr);
    // Water level 0: the view mirrored at z = 0, K the identity.
    const D3DXVECTOR3 eye(0.0f, -100.0f, 0.0f), target(0.0f, 0.0f, -50.0f);
    D3DXMATRIX view, projection, expected;
    D3DXMatrixLookAtLH(&view, &eye, &target, &camera.vUp);
    D3DXMatrixPerspectiveFovLH(&projection, camera.fFieldOfView, camera.fAspect, camera.fNearPlane, camera.fFarPlane);
    D3DXMatrixMultiply(&expected, &view, &projection);
    // The parameter is read row by row: element 6 is m[1][2].
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(Param("g_matReflected", i), expected.m[i / 4][i % 4], 1e-5f) << i;
}
