/*
 * Steps the render core's wind field and judges each step by what it leaves behind: shader
 * parameter values, recorded draw calls and the textures it hands out. A step's length comes from
 * the published graphics frame time, so the tests that depend on it publish one before Update.
 * They set it back to zero at the end, because the fixture does not reset it.
 */
#include "render/device/media/CWindField.h"
#include "render/device/media/FrameTime.h"
#include "render/device/resources/CGFXResource.h"
#include "platform/D3D9RecordingBackend.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using CWindFieldTest = RenderCoreTest;

// The splat is allocated with new because the field takes ownership; a caller must pass it to
// AddSplat or AddPersistentSplat, or it leaks.
CWindField::SWindSplat* Splat(float x)
{
    auto* splat = new CWindField::SWindSplat();
    splat->Position = D3DXVECTOR2(x, 0.0f);
    splat->Size = 10.0f;
    splat->Power = 1.0f;
    return splat;
}
} // namespace

TEST_F(CWindFieldTest, TheStepDampsByTheFrameTime)
{
    struct Case
    {
        float milliseconds;
        float burnX, burnY, elapsed;
    };
    // Both burn factors are a base raised to minus the seconds, so 16 ms gives 1.1^-0.016. At 1000
    // ms the damping uses the whole second, 1.1^-1, while the elapsed time stays at 0.1.
    const Case cases[] = {
        {1000.0f, 1.0f / 1.006f, 1.0f / 1.1f, 0.1f},
        {16.0f, std::pow(1.006f, -0.016f), std::pow(1.1f, -0.016f), 0.016f},
    };
    for (const Case& c : cases)
    {
        PublishGraphicsFrameTime(c.milliseconds, 1.0f);
        core->GetWindField().Update();
        EXPECT_NEAR(Param("g_vWF_BurnDiv", 0), c.burnX, 1e-6f) << c.milliseconds;
        EXPECT_NEAR(Param("g_vWF_BurnDiv", 1), c.burnY, 1e-6f) << c.milliseconds;
        EXPECT_NEAR(Param("g_fWF_ElapsedTimeSec"), c.elapsed, 1e-6f) << c.milliseconds;
    }
    PublishGraphicsFrameTime(0.0f, 1.0f);
}

TEST_F(CWindFieldTest, OneShotSplatsDrawOnceAndPersistentOnesEveryStep)
{
    CWindField& field = core->GetWindField();
    PublishGraphicsFrameTime(33.0f, 1.0f);
    CWindField::SWindSplat* once = Splat(1.0f);
    CWindField::SWindSplat* always = Splat(2.0f);
    field.AddSplat(once);
    field.AddPersistentSplat(always);
    EXPECT_EQ(once, nullptr); // the field owns them now
    const uint64_t draws[3] = {Count(platform::D3DCall::DrawPrimitive), 0, 0};
    field.Update();
    const uint64_t afterFirst = Count(platform::D3DCall::DrawPrimitive);
    field.Update();
    const uint64_t afterSecond = Count(platform::D3DCall::DrawPrimitive);
    EXPECT_EQ(afterFirst - draws[0], 2u + 2u); // two splats, two passes
    // The one-shot splat went with the first step, which leaves one persistent splat and the two
    // passes.
    EXPECT_EQ(afterSecond - afterFirst, 1u + 2u);
    EXPECT_EQ(Param("g_vWF_SplatPos"), 2.0f); // the persistent one was the last drawn
    // The power is scaled by the step: 0.033 s times 30.30303 is about 1, so a 33 ms step passes
    // on the splat's own power of 1.
    EXPECT_NEAR(Param("g_fWF_SplatPower"), 0.033f * 30.30303f, 1e-5f);
    field.ClearSplats();
    field.Update();
    // The persistent splat is cleared too, yet the two passes still run with no splats.
    EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive) - afterSecond, 2u);
    PublishGraphicsFrameTime(0.0f, 1.0f);
}

TEST_F(CWindFieldTest, AStepRotatesTheTexturesAndTheWorldReadsPassOnesOutput)
{
    CWindField& field = core->GetWindField();
    // The pointers are taken before the step because the getters follow the rotation: (a, b, c)
    // becomes (b, c, a), and Update returns the old c.
    CGFXTexture2D* a = field.GetTexture();
    CGFXTexture2D* b = field.GetTextureB();
    CGFXTexture2D* c = field.GetTextureC();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(field.Update(), c);
    EXPECT_EQ(field.GetTexture(), b);
    EXPECT_EQ(field.GetTextureB(), c);
    EXPECT_EQ(field.GetTextureC(), a);
}

TEST_F(CWindFieldTest, WithoutHalfFloatTargetsTheFieldUsesFullFloats)
{
    CWindField& field = core->GetWindField();
    EXPECT_EQ(field.GetTexture()->GetDesc().Format, platform::D3DFMT_A16B16G16R16F);
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_A16B16G16R16F);
    // A refused format matters only when textures are made, so the field has to be created again
    // to choose its other format.
    field.Create();
    ASSERT_NE(field.GetTexture(), nullptr);
    EXPECT_EQ(field.GetTexture()->GetDesc().Format, platform::D3DFMT_A32B32G32R32F);
    EXPECT_EQ(field.GetTextureC()->GetDesc().Format, platform::D3DFMT_A32B32G32R32F);
}
