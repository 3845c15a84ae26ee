#include "render/deferred/CUnitBlobShadows.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using platform::D3DCall;
using CUnitBlobShadowsTest = WeatherPartsTest;

float HalfToFloat(uint16_t half)
{
    return half == 0x3C00 ? 1.0f : (half == 0 ? 0.0f : -1.0f);
}
} // namespace

TEST_F(CUnitBlobShadowsTest, TheQueueBecomesInstanceRecordsThatOnlyGrow)
{
    CUnitBlobShadows blobs;
    EXPECT_EQ(CUnitBlobShadows::GetInstance(), &blobs);
    for (int32_t i = 0; i < CUnitBlobShadows::kQueueSize + 1; ++i)
        blobs.AddShadow(D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f), D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(blobs.GetCount(), CUnitBlobShadows::kQueueSize);
    blobs.Render();
    EXPECT_EQ(blobs.GetInstanceCount(), 8192);
    D3D()->ClearCallRecord();
    blobs.RenderToScene();
    EXPECT_EQ(Draws(), std::vector<std::string>{"SoldierPlaneShadow"});

    // A smaller frame keeps the buffer and writes its own records.
    CGFXVertexBuffer* buffer = blobs.GetInstanceBuffer();
    blobs.Clear();
    blobs.AddShadow(D3DXVECTOR3(7.0f, 8.0f, 9.0f), D3DXVECTOR3(0.0f, 0.0f, 40.0f));
    blobs.Render();
    EXPECT_EQ(blobs.GetInstanceBuffer(), buffer);
    EXPECT_EQ(blobs.GetInstanceCapacity(), 8192);
    EXPECT_EQ(blobs.GetInstanceCount(), 1);

    // An empty frame lets the buffer go; the draw then only selects its technique.
    blobs.Clear();
    blobs.Render();
    EXPECT_EQ(blobs.GetInstanceBuffer(), nullptr);
    D3D()->ClearCallRecord();
    blobs.RenderToScene();
    EXPECT_TRUE(Draws().empty());
    EXPECT_GT(D3D()->CountCalls(D3DCall::SetPixelShader), 0u);
}

TEST_F(CUnitBlobShadowsTest, TheQuadRunsAwayFromTheSun)
{
    struct Case
    {
        D3DXVECTOR3 sun;
        float c;
    };
    // Straight overhead c is 1 and nothing turns; a low sun stretches the quad; a sun on the horizon has no tilt.
    for (const Case& k : {Case{{0.0f, 0.0f, -1.0f}, 1.0f}, Case{{1.0f, 0.0f, -1.0f}, 0.0f}, Case{{0.0f, 1.0f, 0.0f}, 2.0f}})
    {
        const D3DXVECTOR3 t = CUnitBlobShadows::TiltSun(k.sun);
        const float c = std::sqrt(t.x * t.x + t.y * t.y) + 1.0f;
        if (k.c > 0.0f)
        {
            EXPECT_FLOAT_EQ(c, k.c);
        }
        CUnitBlobShadows::SQuadVertex quad[4];
        CUnitBlobShadows::BuildQuad(t, quad);
        // Vertex 2 lies c ahead along the sun's heading, half a unit to its right.
        const float heading = std::atan2(t.y, t.x);
        EXPECT_NEAR(quad[2].Position.x, c * std::cos(heading) + 0.5f * std::sin(heading), 1e-5f);
        EXPECT_NEAR(quad[2].Position.y, c * std::sin(heading) - 0.5f * std::cos(heading), 1e-5f);
        EXPECT_EQ(HalfToFloat(quad[0].U), 0.0f);
        EXPECT_EQ(HalfToFloat(quad[0].V), 1.0f);
        EXPECT_EQ(HalfToFloat(quad[2].U), 1.0f);
        EXPECT_EQ(HalfToFloat(quad[2].V), 0.0f);
        EXPECT_TRUE(std::isfinite(quad[1].Position.x));
    }
}
