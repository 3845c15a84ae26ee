// The frame's full-screen passes on the OpenGL device, each against a CPU
// reference of its formula over the rig's fixed pictures.
#include "foundation/HashName.h"
#include "render/deferred/CHelperTextures.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/gl/FramePassReference.h"
#include "tests/render/gl/GLDeviceFixture.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace platform;
using namespace shader_rig;

namespace frame_passes_gl
{
constexpr float kDisplay = 2.0f / 255.0f;
constexpr float kMultiTap = 3.0f / 255.0f;

class FramePassesGLTest : public GLDeviceFixture
{
protected:
    FramePassesGLTest() : GLDeviceFixture(C2Size(kRigSize, kRigSize)) {}

    // The area table's bytes, one per texel (its four channels are equal).
    static std::vector<uint8_t> AreaBytes()
    {
        const std::vector<uint8_t> texels = CHelperTextures::BuildMLAAAreaTexels();
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < texels.size(); i += 4)
            bytes.push_back(texels[i]);
        return bytes;
    }
    static SPicture AreaPicture()
    {
        const int32_t n = CHelperTextures::kAreaTableSize;
        const std::vector<uint8_t> bytes = AreaBytes();
        SPicture table(n, n);
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            const float v = static_cast<float>(bytes[i]) / 255.0f;
            table.texels[i] = D3DXVECTOR4(v, v, v, v);
        }
        return table;
    }

    // The four anti-aliasing passes as the frame chains them, each reading its predecessor.
    bool DrawMLAA(ShaderTestRig& rig, CGFXTexture2D* scene, CGFXTexture2D* target)
    {
        CGFXTexture2D* table = rig.Upload(AreaPicture(), D3DFMT_A8R8G8B8);
        CGFXTexture2D* a = rig.MakeTarget(kRigSize, kRigSize);
        CGFXTexture2D* b = rig.MakeTarget(kRigSize, kRigSize);
        device->SetTextureByName("g_tMLAAAreaTable", table);
        device->SetTextureByName("g_tScene", scene);
        bool ok = rig.Draw(a, HashNameA("RenderMLAAMask"));
        device->SetTextureByName("g_tMLAAMask", a);
        ok = rig.Draw(b, HashNameA("RenderMLAADistancesA")) && ok;
        device->SetTextureByName("g_tMLAAMask", b);
        ok = rig.Draw(a, HashNameA("RenderMLAADistancesB")) && ok;
        device->SetTextureByName("g_tMLAAMask", a);
        return rig.Draw(target, HashNameA("RenderMLAA")) && ok;
    }
};

// Two triangles over the whole target in clip space (VITX_P3, three floats a vertex).
std::vector<uint8_t> ClipQuadP3()
{
    const float corners[6][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f},
                                 {-1, -1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}};
    std::vector<uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    return bytes;
}

// A camera at (0, -100, 100) looking at (0, 300, 0), 60 degrees, far plane 1000.
SPointLightInputs CameraLight()
{
    SPointLightInputs light;
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0, -100, 100), at(0, 300, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixInverse(&light.inverseView, nullptr, &view);
    D3DXMatrixPerspectiveFovLH(&light.projection, 1.0471976f, 1.0f, 1.0f, 1000.0f);
    light.farPlane = 1000.0f;
    return light;
}

void SetPointLight(CDevice& d, const SPointLightInputs& light)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(d.GetShaderParam("g_matWorld"), identity);
    CDevice::SetMatrix(d.GetShaderParam("g_matVP"), identity);
    CDevice::SetMatrix(d.GetShaderParam("g_matProj"), light.projection);
    CDevice::SetMatrix(d.GetShaderParam("g_matInvView"), light.inverseView);
    d.SetFloatByName("g_fCamFar", light.farPlane);
    d.SetVector4ByName("g_vPointLightPos", D3DXVECTOR4(light.position.x, light.position.y, light.position.z, 0));
    d.SetFloatByName("g_fPointLightRange", light.range);
    d.SetFloatByName("g_fPointLightAttenuation", light.attenuation);
    d.SetFloatByName("g_fPointLightTranslucency", light.translucency);
    d.SetVector4ByName("g_vPointLightDiffuseColor", light.diffuse);
    d.SetVector4ByName("g_vPointLightSpecularColor", light.specular);
}

struct SPassRow
{
    const char* name;
    std::function<void(CDevice&)> parameters;
    std::function<SPicture()> reference;
    float tolerance;
    bool relative; // HDR output: the error relative to max(1, |want|)
    bool alpha;
};

// The rig itself: a texel copy gives back the uploaded picture, HDR square and
// orientation included, so a later mismatch is the technique's.
TEST_F(FramePassesGLTest, TheRigReadsBackWhatACopyDraws)
{
    ShaderTestRig rig(*device);
    const SPicture scene = MakeScenePicture();
    CGFXTexture2D* source = rig.Upload(scene, D3DFMT_A16B16G16R16F);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    device->SetTextureByName("g_tMipSrc", source);
    device->SetVector4ByName("g_vMipResRecip", D3DXVECTOR4(1.0f / kRigSize, 1.0f / kRigSize, 0, 0));
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_TRUE(rig.Draw(target, HashNameA("MIP_Copy")));
    device->EndScene();
    const SComparison c = Compare(rig.Read(target), scene, true, true);
    EXPECT_LE(c.worst, 1e-3f) << c.Describe();
}

TEST_F(FramePassesGLTest, EachPassMatchesItsReference)
{
    ShaderTestRig rig(*device);
    const SPicture scene = HalfRounded(MakeScenePicture());
    // A curve whose channels differ: r = sqrt(u), g = u^2, b = u.
    SPicture curve(256, 1);
    for (int32_t i = 0; i < 256; ++i)
    {
        const float u = static_cast<float>(i) / 255.0f;
        curve.At(i, 0) = D3DXVECTOR4(std::sqrt(u), u * u, u, 1.0f);
    }
    CGFXTexture2D* sceneTexture = rig.Upload(scene, D3DFMT_A16B16G16R16F);
    CGFXTexture2D* curveTexture = rig.Upload(curve, D3DFMT_A32B32G32R32F);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(sceneTexture && curveTexture && target);
    device->SetTextureByName("g_tToneCurve", curveTexture);
    const float half = 0.5f / kRigSize;
    const D3DXVECTOR4 colour(0.3f, 0.6f, 0.9f, 0.5f);
    // Picture settings away from their defaults, each with its own effect.
    const SPictureSettings picture{1.1f, 0.9f, 1.0f / 1.2f, 0.8f};

    const std::vector<SPassRow> rows = {
        {"PP2_PRESENT",
         [&](CDevice& d) {
             d.SetFloatByName("g_fBrightness", picture.brightness);
             d.SetFloatByName("g_fContrast", picture.contrast);
             d.SetFloatByName("g_fGamma", picture.gamma);
             d.SetFloatByName("g_fSaturation", picture.saturation);
         },
         [&] { return PresentReference(scene, picture); }, kDisplay, false, true},
        {"PrintSceneToneCurve",
         [](CDevice& d) { d.SetVector4ByName("g_vToneCurveTransform", D3DXVECTOR4(0.05f, 4.0f, 0, 0)); },
         [&] { return ToneCurveReference(scene, curve, 0.05f, 4.0f); }, kDisplay, false, true},
        {"StencilColorer", [&](CDevice& d) { d.SetVector4ByName("g_vDiffuseColor", colour); },
         [&] { return SPicture(kRigSize, kRigSize, colour); }, kDisplay, false, true},
        // The highlight blurs step half a texel, as the frame sets them, so the filter mixes texels.
        {"PP2_BLURX", [&](CDevice& d) { d.SetVector4ByName("g_vPPRTResRecip", D3DXVECTOR4(half, half, 0, 0)); },
         [&] { return GaussianBlurReference(scene, half, 0.0f); }, kMultiTap, true, true},
        {"PP2_BLURY", nullptr, [&] { return GaussianBlurReference(scene, 0.0f, half); }, kMultiTap, true, true},
        {"StencilFinalPass", nullptr, [&] { return scene; }, kDisplay, true, true},
    };
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    for (const SPassRow& row : rows)
    {
        device->SetTextureByName("g_tScene", sceneTexture);
        if (row.parameters)
            row.parameters(*device);
        ASSERT_TRUE(rig.Draw(target, HashNameA(row.name))) << row.name;
        const SComparison c = Compare(rig.Read(target), row.reference(), row.relative, row.alpha);
        EXPECT_LE(c.worst, row.tolerance) << row.name << ": " << c.Describe();
    }
    // The point light over the depth picture: ground, box and sky, light above the box's front.
    const SPicture depth = MakeDepthPicture();
    CGFXTexture2D* depthTexture = rig.Upload(depth, D3DFMT_R32F);
    SPointLightInputs light = CameraLight();
    light.position = PixelWorldPosition(depth, 32, 50, light.projection, light.inverseView, light.farPlane) +
                     D3DXVECTOR3(0, 0, 60);
    light.range = 300.0f;
    light.attenuation = 0.7f;
    light.translucency = 0.2f;
    light.diffuse = D3DXVECTOR4(1.5f, 1.0f, 0.5f, 1);
    light.specular = D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1);
    device->SetTextureByName("g_tG_Depth", depthTexture);
    SetPointLight(*device, light);
    // Pixels the light does not reach are left alone (the frame's blend would add scene x 0 to
    // them): the target starts as that output, 0 with alpha 1.
    rig.BindTarget(target);
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 1, 1.0f, 0);
    ASSERT_TRUE(rig.DrawTriangles(target, HashNameA("PointLight_Fw"), 2, 2, ClipQuadP3(), 12));
    SComparison lit = Compare(rig.Read(target), PointLightReference(depth, light), true, true);
    EXPECT_LE(lit.worst, 2e-3f) << "PointLight_Fw: " << lit.Describe();

    // The anti-aliasing chain over the same picture: its hard edge and HDR square.
    ASSERT_TRUE(DrawMLAA(rig, sceneTexture, target));
    const SComparison c = Compare(rig.Read(target), MLAAReference(scene, AreaBytes(), CHelperTextures::kAreaTableSize),
                                  true, true);
    EXPECT_LE(c.worst, kMultiTap) << "RenderMLAA: " << c.Describe();
    device->EndScene();
}

// A straight vertical edge has no crossing edges at its run's ends and stays
// as it is; a staircase of slope 1/4 (white above, black below) takes the area
// table's coverages: each step is a Z of four pixels, its lower-left pixel
// also under the one-pixel vertical step's triangle.
TEST_F(FramePassesGLTest, AntiAliasingKeepsAStraightEdgeAndSmoothsAStaircase)
{
    ShaderTestRig rig(*device);
    const std::vector<uint8_t> table = AreaBytes();
    const int32_t n = CHelperTextures::kAreaTableSize;
    auto area = [&](int32_t i, int32_t j) { return static_cast<float>(table[(i - 1) * n + (j - 1)]) / 255.0f; };
    const D3DXVECTOR4 white(1, 1, 1, 1), black(0, 0, 0, 1);
    auto boundary = [](int32_t x) { return 40 - x / 4; };
    SPicture straight(kRigSize, kRigSize), stairs(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            straight.At(x, y) = x < 32 ? black : white;
            stairs.At(x, y) = y < boundary(x) ? white : black;
        }
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_EQ(device->BeginScene(), D3D_OK);

    ASSERT_TRUE(DrawMLAA(rig, rig.Upload(straight, D3DFMT_A16B16G16R16F), target));
    SComparison c = Compare(rig.Read(target), straight, false, true);
    EXPECT_LE(c.worst, kDisplay) << "straight edge: " << c.Describe();

    ASSERT_TRUE(DrawMLAA(rig, rig.Upload(stairs, D3DFMT_A16B16G16R16F), target));
    const SPicture got = rig.Read(target);
    c = Compare(got, MLAAReference(stairs, table, n), false, true);
    EXPECT_LE(c.worst, kDisplay) << "staircase: " << c.Describe();
    // The step from x = 20 to 23 (its edge between rows 34 and 35), by hand from the table.
    struct SPixel
    {
        int32_t x, y;
        float white;
    };
    const SPixel pixels[] = {
        {20, 35, area(1, 4) + area(1, 1)}, // lower row, left end: the run's and the vertical step's triangles
        {21, 35, area(2, 3)},
        {22, 35, 0.0f},
        {22, 34, 1.0f - area(3, 2)}, // upper row, right end
        {23, 34, 1.0f - area(4, 1) - area(1, 1)},
        {21, 34, 1.0f},
    };
    for (const SPixel& p : pixels)
        EXPECT_NEAR(got.At(p.x, p.y).x, p.white, kDisplay) << p.x << ", " << p.y;
    device->EndScene();
}
} // namespace frame_passes_gl

namespace frame_passes_gl
{
// A flat ground (z = 0) seen by the camera, a light 50 above it with range 200:
// the blended scene is scene x (1 + the light), pixels beyond the range and the
// sky keep the scene, and a light with a non-finite colour adds nothing.
TEST_F(FramePassesGLTest, APointLightScalesTheSceneByOnePlusItsLight)
{
    ShaderTestRig rig(*device);
    SPointLightInputs light = CameraLight();
    // The depth of the ground along each pixel's ray (sky where the ray misses it or passes the far plane).
    SPicture depth(kRigSize, kRigSize, D3DXVECTOR4(1, 1, 1, 1));
    const D3DXVECTOR3 eye(light.inverseView._41, light.inverseView._42, light.inverseView._43);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            // At view depth 1 the pixel's point lies on the ray; the ground is where z reaches 0.
            SPicture one(kRigSize, kRigSize, D3DXVECTOR4(1, 1, 1, 1));
            const D3DXVECTOR3 p = PixelWorldPosition(one, x, y, light.projection, light.inverseView, 1.0f);
            const float drop = eye.z - p.z; // per unit of view depth
            if (drop > 0.0f && eye.z / drop < light.farPlane)
            {
                const float d = eye.z / drop / light.farPlane;
                depth.At(x, y) = D3DXVECTOR4(d, d, d, 1);
            }
        }
    ASSERT_EQ(depth.At(32, 0).x, 1.0f) << "the top row should see the sky";
    light.position = PixelWorldPosition(depth, 32, 48, light.projection, light.inverseView, light.farPlane) +
                     D3DXVECTOR3(0, 0, 50);
    light.range = 200.0f;
    light.attenuation = 1.0f;
    light.translucency = 0.0f;
    light.diffuse = D3DXVECTOR4(0.8f, 0.6f, 0.4f, 1);
    light.specular = D3DXVECTOR4(0.2f, 0.2f, 0.2f, 1);
    const D3DXVECTOR4 grey(0.25f, 0.25f, 0.25f, 1.0f);
    CGFXTexture2D* depthTexture = rig.Upload(depth, D3DFMT_R32F);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetTextureByName("g_tG_Depth", depthTexture);

    struct SCase
    {
        const char* name;
        float diffuseRed;
        bool lit;
    };
    for (const SCase& c : {SCase{"finite", 0.8f, true}, SCase{"NaN colour", std::nanf(""), false}})
    {
        device->SetVector4ByName("g_vDiffuseColor", grey);
        rig.SetBlend(0, 0);
        ASSERT_TRUE(rig.Draw(target, HashNameA("StencilColorer")));
        light.diffuse.x = c.diffuseRed;
        SetPointLight(*device, light);
        rig.SetBlend(D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
        ASSERT_TRUE(rig.DrawTriangles(target, HashNameA("PointLight_Fw"), 2, 2, ClipQuadP3(), 12));
        rig.SetBlend(0, 0);
        const SPicture got = rig.Read(target);
        SPicture want(kRigSize, kRigSize, grey);
        if (c.lit)
        {
            const SPicture added = PointLightReference(depth, light);
            for (size_t i = 0; i < want.texels.size(); ++i)
            {
                const D3DXVECTOR4& a = added.texels[i];
                want.texels[i] = D3DXVECTOR4(grey.x * (1 + a.x), grey.y * (1 + a.y), grey.z * (1 + a.z), grey.w);
            }
            EXPECT_GT(got.At(32, 48).x, grey.x * 1.4f) << "the pixel under the light is lit";
        }
        const SComparison cmp = Compare(got, want, false, false);
        EXPECT_LE(cmp.worst, kDisplay) << c.name << ": " << cmp.Describe();
        // Ground beyond the range, and the sky, keep the scene.
        int32_t beyond = 0;
        for (int32_t y = 0; y < kRigSize; ++y)
            for (int32_t x = 0; x < kRigSize; ++x)
            {
                const D3DXVECTOR3 p =
                    PixelWorldPosition(depth, x, y, light.projection, light.inverseView, light.farPlane);
                const D3DXVECTOR3 away = p - light.position;
                if (depth.At(x, y).x >= 1.0f || D3DXVec3Length(&away) > light.range)
                {
                    ++beyond;
                    EXPECT_NEAR(got.At(x, y).x, grey.x, 1e-3f) << c.name << " at " << x << ", " << y;
                }
            }
        EXPECT_GT(beyond, 100) << "the picture should hold sky and ground beyond the range";
    }
    device->EndScene();
}
} // namespace frame_passes_gl
