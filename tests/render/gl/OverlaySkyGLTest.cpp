// The fog of war and the sky dome on the OpenGL device against CPU
// references: the fog's own texture drawn by "FogOfWar" over the screen, and
// the dome's mesh drawn by its own Render through an orthographic side view.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/Overlays.h"
#include "render/environment/WeatherParts.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace shader_rig;

namespace overlay_sky_gl
{
constexpr float kOverlayTolerance = 3.0f / 255.0f;

class OverlaySkyGLTest : public ShaderRigTest
{
};

// A colour table entry's channel (0xAARRGGBB) as a float.
float Channel(uint32_t colour, int32_t shift)
{
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

// The table read as the dome reads it: linear between samples at h (n - 1).
D3DXVECTOR4 TableAt(const S2ColorTable& table, float h)
{
    const float at = h * static_cast<float>(table.count - 1);
    const auto i = std::min(static_cast<uint32_t>(at), table.count - 2);
    const float t = at - static_cast<float>(i);
    D3DXVECTOR4 out;
    const uint32_t a = table.samples[i], b = table.samples[i + 1];
    out.x = Channel(a, 16) * (1.0f - t) + Channel(b, 16) * t;
    out.y = Channel(a, 8) * (1.0f - t) + Channel(b, 8) * t;
    out.z = Channel(a, 0) * (1.0f - t) + Channel(b, 0) * t;
    out.w = 1.0f;
    return out;
}

uint32_t Colour(float r, float g, float b)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}
} // namespace overlay_sky_gl

using namespace overlay_sky_gl;

TEST_F(OverlaySkyGLTest, TheFogOfWarShowsItsCellsTimesTheIntensity)
{
    // Points spanning a 4 x 4 map (hex size 10: cells 23.09 x 20; the skewed x is x + y / sqrt(3)).
    CFogOfWar fog;
    A2Array<D3DXVECTOR2> points;
    points.Add(D3DXVECTOR2(0.0f, 0.0f));
    points.Add(D3DXVECTOR2(69.28f - 60.0f * 0.57735026f, 60.0f));
    fog.Init(points, 10.0f);
    ASSERT_EQ(fog.GetWidth(), 4);
    ASSERT_EQ(fog.GetHeight(), 4);
    // Reveal cells (1, 0) and (2, 3), and let them fade out whole.
    fog.GetCell(1, 0)[3] = 0;
    fog.GetCell(2, 3)[3] = 0;
    for (int32_t step = 0; step < 32; ++step)
        fog.Fade();
    ASSERT_EQ(fog.GetCell(1, 0)[0], 0);
    ASSERT_NE(fog.GetTexture(), nullptr);

    const float intensity = 0.75f;
    device->SetTextureByName("g_tPostProcessSrc", fog.GetTexture());
    device->SetVector2ByName("g_vHexaMapSize", D3DXVECTOR2(4.0f, 4.0f));
    device->SetFloatByName("g_fFogOfWarIntensity", intensity);
    CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(rig->Draw(target, HashName(u"FogOfWar"), 2, 0));
    const SPicture got = rig->Read(target);
    const int32_t cell = kRigSize / 4;
    float worst = 0.0f;
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            // Away from the cell edges only.
            if (x % cell == 0 || x % cell == cell - 1 || y % cell == 0 || y % cell == cell - 1)
                continue;
            const float shown = static_cast<float>(fog.GetCell(x / cell, y / cell)[0]) / 255.0f;
            const D3DXVECTOR4& p = got.At(x, y);
            worst = std::max({worst, std::fabs(p.w - shown * intensity), std::fabs(p.x), std::fabs(p.y),
                              std::fabs(p.z)});
            EXPECT_NEAR(p.w, shown * intensity, kOverlayTolerance) << x << " " << y;
        }
    EXPECT_LE(worst, kOverlayTolerance);
    // The revealed cells are clear, the others hidden.
    EXPECT_NEAR(got.At(cell + cell / 2, cell / 2).w, 0.0f, kOverlayTolerance);
    EXPECT_NEAR(got.At(cell / 2, cell / 2).w, intensity, kOverlayTolerance);
}

TEST_F(OverlaySkyGLTest, TheSkyDomeIsTheProductOfItsGradientsByHeight)
{
    S2SkyGradients gradients;
    for (uint32_t i = 0; i < gradients.First.count; ++i)
        gradients.First.samples[i] = Colour(static_cast<float>(i) / 63.0f, 1.0f, 0.5f);
    for (uint32_t i = 0; i < gradients.Second.count; ++i)
        gradients.Second.samples[i] = Colour(1.0f, 1.0f - static_cast<float>(i) / 127.0f, 1.0f);
    S2SkyDome dome;
    S2SkyDomeParams params;
    params.HorizontalScale = params.VerticalScale = 1000.0f;
    dome.Apply(params);
    ASSERT_NE(dome.Mesh.m_pVertexBuffer, nullptr);

    // Looking along x from outside: clip x = y / R, clip y = z / R.
    D3DXMATRIX side;
    std::memset(static_cast<void*>(&side), 0, sizeof side);
    side._21 = 1.0f / 1000.0f;
    side._32 = 1.0f / 1000.0f;
    side._13 = 1.0f / 4000.0f;
    side._43 = 0.5f;
    side._44 = 1.0f;
    device->SetMatrixByName("g_matVP", side);
    CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
    rig->BindTarget(target);
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
    D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    dome.Render(gradients);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); // the dome set clockwise culling
    const SPicture got = rig->Read(target);
    int32_t checked = 0;
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            const float cx = (x + 0.5f) / kRigSize * 2.0f - 1.0f;
            const float cy = 1.0f - (y + 0.5f) / kRigSize * 2.0f;
            // Inside the outline, away from its faceted rim.
            if (cx * cx + cy * cy > 0.8f)
                continue;
            const float h = std::clamp(cy, 0.0f, 1.0f);
            const D3DXVECTOR4 a = TableAt(gradients.First, h), b = TableAt(gradients.Second, h);
            const D3DXVECTOR4& p = got.At(x, y);
            EXPECT_NEAR(p.x, a.x * b.x, kOverlayTolerance) << x << " " << y;
            EXPECT_NEAR(p.y, a.y * b.y, kOverlayTolerance) << x << " " << y;
            EXPECT_NEAR(p.z, a.z * b.z, kOverlayTolerance) << x << " " << y;
            ++checked;
        }
    EXPECT_GT(checked, 1000);
}
