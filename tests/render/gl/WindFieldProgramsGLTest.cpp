// The wind field's three programs on the OpenGL device, one step in the order
// the field runs them (a splat into a cleared field, the damping and advection
// pass, the easing pass against the previous field), against a CPU reference
// of their formulas over half-float targets.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWindField.h"
#include "render/device/media/FrameTime.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEmitterWind.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace shader_rig;

namespace wind_field_gl
{
class WindFieldProgramsGLTest : public ShaderRigTest
{
};

D3DXVECTOR4 Lerp(const D3DXVECTOR4& a, const D3DXVECTOR4& b, float t)
{
    return a + (b - a) * t;
}

TEST_F(WindFieldProgramsGLTest, OneStepMatchesTheReferenceOfItsThreePasses)
{
    const float n = static_cast<float>(kRigSize);
    const D3DXVECTOR2 center(10, 5), previousCenter(8, 5), size(64, 64);
    const D3DXVECTOR2 splatPos(12, 7), impulse(3, -1);
    const float splatSize = 6, power = 2, burn = 0.5f;
    const float t = 0.016f;
    const D3DXVECTOR2 burnDiv(std::pow(1.006f, -t), std::pow(1.1f, -t)), movDiv(std::pow(44.7f, -t), std::pow(1.3f, -t));
    const D3DXVECTOR2 fft(8.0f, 0.3f);
    auto set2 = [&](const char* name, const D3DXVECTOR2& v) { device->SetVector4ByName(name, D3DXVECTOR4(v.x, v.y, 0, 0)); };
    set2("g_vWF_ResHalfRecip", D3DXVECTOR2(0.5f / n, 0.5f / n));
    set2("g_vWF_CenterPrev", previousCenter);
    set2("g_vWF_Center", center);
    set2("g_vWF_Size", size);
    set2("g_vWF_BurnDiv", burnDiv);
    set2("g_vWF_MovDiv", movDiv);
    device->SetFloatByName("g_fWF_ElapsedTimeSec", t);
    set2("g_vWF_FFT_Size_Intensity", fft);
    set2("g_vWF_SplatPos", splatPos);
    device->SetFloatByName("g_fWF_SplatSize", splatSize);
    device->SetFloatByName("g_fWF_SplatPower", power);
    set2("g_vWF_SplatImpulse", impulse);
    device->SetFloatByName("g_fWF_SplatBurn", burn);

    auto uvOf = [&](int32_t x, int32_t y) { return D3DXVECTOR2((x + 0.5f) / n, (y + 0.5f) / n); };
    auto worldOf = [&](const D3DXVECTOR2& uv) {
        return D3DXVECTOR2(center.x + (uv.x - 0.5f) * size.x, center.y + (uv.y - 0.5f) * size.y);
    };

    // The splat into the cleared field B.
    CGFXTexture2D* b = rig->MakeTarget(kRigSize, kRigSize);
    rig->BindTarget(b);
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
    ASSERT_TRUE(rig->Draw(b, HashNameA("WindFieldSplat"), 2, 0));
    SPicture splat(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            const D3DXVECTOR2 world = worldOf(uvOf(x, y));
            const D3DXVECTOR2 off = world - splatPos;
            const float d = std::sqrt(off.x * off.x + off.y * off.y) / splatSize;
            const float w = std::exp(-4.0f * d * d);
            splat.At(x, y) = D3DXVECTOR4(impulse.x * w, impulse.y * w, power * w, burn * w);
        }
    splat = HalfRounded(splat);
    SComparison result = Compare(rig->Read(b), splat, true, true);
    // Each pass is checked on what the device made before it, so one pass's rounding is not
    // charged to the next.
    splat = rig->Read(b);
    EXPECT_LE(result.worst, 2e-3f) << "splat: " << result.Describe();

    // Pass 0 into C from B: follow the camera, advect, spread a little, damp.
    device->SetTextureByName("g_tScene", b);
    CGFXTexture2D* c = rig->MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(rig->Draw(c, HashNameA("WindFieldPass0"), 2, 0));
    SPicture advected(kRigSize, kRigSize);
    const float h = 0.5f / n;
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            D3DXVECTOR2 uv = uvOf(x, y) + D3DXVECTOR2((center.x - previousCenter.x) / size.x,
                                                       (center.y - previousCenter.y) / size.y);
            const D3DXVECTOR4 here = splat.Linear(uv.x, uv.y);
            uv -= D3DXVECTOR2(here.x * t / size.x, here.y * t / size.y);
            D3DXVECTOR4 field = splat.Linear(uv.x, uv.y);
            const D3DXVECTOR4 around = splat.Linear(uv.x + h, uv.y) + splat.Linear(uv.x - h, uv.y) +
                                       splat.Linear(uv.x, uv.y + h) + splat.Linear(uv.x, uv.y - h);
            field = Lerp(field, around * 0.25f, 0.2f);
            advected.At(x, y) = D3DXVECTOR4(field.x * movDiv.x, field.y * movDiv.x, field.z * movDiv.y, field.w * burnDiv.x);
        }
    advected = HalfRounded(advected);
    result = Compare(rig->Read(c), advected, true, true);
    EXPECT_LE(result.worst, 2e-3f) << "pass 0: " << result.Describe();
    advected = rig->Read(c);

    // Pass 1 into B from C, eased against the previous field A (still clear), with the weather's noise.
    CGFXTexture2D* a = rig->MakeTarget(kRigSize, kRigSize);
    rig->BindTarget(a);
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
    device->SetTextureByName("g_tScene", c);
    device->SetTextureByName("g_tPostProcessSrc", a);
    CGFXTexture2D* eased = rig->MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(rig->Draw(eased, HashNameA("WindFieldPass1"), 2, 0));
    SPicture want(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            const D3DXVECTOR2 uv = uvOf(x, y);
            const D3DXVECTOR2 world = worldOf(uv);
            const D3DXVECTOR2 cell(world.x / fft.x, world.y / fft.x);
            const D3DXVECTOR2 noise(std::sin(cell.x * 1.7f + cell.y * 0.9f) * fft.y,
                                    std::cos(cell.y * 1.3f - cell.x * 0.7f) * fft.y);
            D3DXVECTOR4 r = Lerp(D3DXVECTOR4(0, 0, 0, 0), advected.Linear(uv.x, uv.y), 0.5f + 0.5f * burnDiv.y);
            r.x += noise.x * 0.05f;
            r.y += noise.y * 0.05f;
            want.At(x, y) = r;
        }
    want = HalfRounded(want);
    result = Compare(rig->Read(eased), want, true, true);
    EXPECT_LE(result.worst, 2e-3f) << "pass 1: " << result.Describe();
}
// A wind emitter's particle becomes a splat, the field takes it and runs one
// step: the splat adds into A and B (both targets), pass 0 damps and advects B
// into C, pass 1 eases C against A into B, and the textures rotate, so after
// the step C holds the splat as A took it, B pass 0's result and A (what the
// world reads) pass 1's. Each is compared with the reference of its program
// on what the device made before it.
TEST_F(WindFieldProgramsGLTest, AWindEmittersSplatThroughOneFieldStepMatchesTheReference)
{
    SWindParticle particle;
    particle.vPrevPosition = D3DXVECTOR3(10, 4, 0);
    particle.vPosition = D3DXVECTOR3(11, 6, 5);
    particle.fSoftness = 3;
    particle.vSize = D3DXVECTOR3(20, 1, 1);
    particle.vColor = D3DXVECTOR4(0.5f, 1, 1, 2);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    auto* splat = new CWindField::SWindSplat();
    ASSERT_TRUE(CEmitterWind::MakeSplat(particle, world, 1.0f, *splat));

    const float milliseconds = 16.0f;
    PublishGraphicsFrameTime(milliseconds, 1.0f);
    device->EndScene(); // the step opens and closes its own scene
    CWindField field;
    field.Create();
    ASSERT_NE(field.GetTexture(), nullptr);
    field.AddSplat(splat);
    field.Update();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    PublishGraphicsFrameTime(0.0f, 1.0f);

    // Without a render core the field stays centred on the origin, and the weather has no noise.
    const int32_t n = static_cast<int32_t>(field.GetResolution());
    const D3DXVECTOR2 size = field.GetSize();
    const float t = milliseconds * 0.001f;
    const float s = t * 30.30303f;
    const float movX = std::pow(44.7f, -t), movY = std::pow(1.3f, -t);
    const float burnX = std::pow(1.006f, -t), burnY = std::pow(1.1f, -t);
    auto uvOf = [&](int32_t x, int32_t y) { return D3DXVECTOR2((x + 0.5f) / n, (y + 0.5f) / n); };

    SPicture splatWant(n, n);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            const D3DXVECTOR2 uv = uvOf(x, y);
            const D3DXVECTOR2 at((uv.x - 0.5f) * size.x - 11.0f, (uv.y - 0.5f) * size.y - 6.0f);
            const float d = std::sqrt(at.x * at.x + at.y * at.y) / 20.0f;
            const float w = std::exp(-4.0f * d * d);
            // Impulse: the movement (1, 2) times the softness 3; power the alpha, burn the red.
            splatWant.At(x, y) = D3DXVECTOR4(s * 3.0f * w, s * 6.0f * w, s * 2.0f * w, s * 0.5f * w);
        }
    const SPicture splatGot = rig->Read(field.GetTextureC());
    ASSERT_EQ(splatGot.width, n);
    SComparison result = Compare(splatGot, HalfRounded(splatWant), true, true);
    EXPECT_LE(result.worst, 2e-3f) << "splat: " << result.Describe();

    // B took the same splat over the same cleared texels as A.
    SPicture advected(n, n);
    const float h = 0.5f / n;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            D3DXVECTOR2 uv = uvOf(x, y);
            const D3DXVECTOR4 here = splatGot.Linear(uv.x, uv.y);
            uv -= D3DXVECTOR2(here.x * t / size.x, here.y * t / size.y);
            D3DXVECTOR4 f = splatGot.Linear(uv.x, uv.y);
            const D3DXVECTOR4 around = splatGot.Linear(uv.x + h, uv.y) + splatGot.Linear(uv.x - h, uv.y) +
                                       splatGot.Linear(uv.x, uv.y + h) + splatGot.Linear(uv.x, uv.y - h);
            f = Lerp(f, around * 0.25f, 0.2f);
            advected.At(x, y) = D3DXVECTOR4(f.x * movX, f.y * movX, f.z * movY, f.w * burnX);
        }
    const SPicture advectedGot = rig->Read(field.GetTextureB());
    result = Compare(advectedGot, HalfRounded(advected), true, true);
    EXPECT_LE(result.worst, 2e-3f) << "pass 0: " << result.Describe();

    SPicture eased(n, n);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            const D3DXVECTOR2 uv = uvOf(x, y);
            eased.At(x, y) = Lerp(splatGot.Linear(uv.x, uv.y), advectedGot.Linear(uv.x, uv.y), 0.5f + 0.5f * burnY);
        }
    const SPicture easedGot = rig->Read(field.GetTexture());
    result = Compare(easedGot, HalfRounded(eased), true, true);
    EXPECT_LE(result.worst, 2e-3f) << "pass 1 (the field the world reads): " << result.Describe();
    // The splat reached the field the world reads.
    EXPECT_GT(easedGot.At(n / 2 + 5, n / 2 + 3).z, 0.01f);
}
} // namespace wind_field_gl
