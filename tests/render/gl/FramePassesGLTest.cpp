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

    const std::vector<SPassRow> rows = {
        {"PP2_PRESENT", nullptr, [&] { return PresentReference(scene); }, kDisplay, false, true},
        {"PrintSceneToneCurve",
         [](CDevice& d) { d.SetVector4ByName("g_vToneCurveTransform", D3DXVECTOR4(0.25f, 0.05f, 0, 0)); },
         [&] { return ToneCurveReference(scene, curve, 0.25f, 0.05f); }, kDisplay, false, true},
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
