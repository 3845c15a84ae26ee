// The weather and scene parts' programs on the OpenGL device, each drawn as
// the render code draws it (the weather quad and one instance) and compared
// with a CPU reference of its formula. The camera is the identity, so view
// space is clip space and a quad's corners fall on known pixels.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherDraw.h"
#include "tests/render/gl/PostProcessRecipeReference.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace platform;
using namespace shader_rig;

namespace weather_parts_gl
{
using recipe_reference::ToHalf;
// Two steps of an 8-bit channel, about 0.0078, is the most by which a drawn picture may differ
// from its reference at its worst place.
constexpr float kTolerance = 2.0f / 255.0f;

// Bilinear between texel centres with the coordinates wrapping, as the wrap samplers read.
D3DXVECTOR4 WrapLinear(const SPicture& picture, float u, float v)
{
    // Texel centres lie at half coordinates, so u = 0 on a 16 wide picture gives x = -0.5: x0 is
    // -1, fx is 0.5, and the result mixes the last and first columns equally.
    const float x = u * picture.width - 0.5f, y = v * picture.height - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    auto at = [&](float tx, float ty) {
        // Wrapping with floor also handles negative coordinates, where % would stay negative: -1
        // on width 16 becomes -1 + 16 = 15, and 16 becomes 0. On a picture one texel high both
        // rows become row 0.
        const auto ix = static_cast<int32_t>(tx - picture.width * std::floor(tx / picture.width));
        const auto iy = static_cast<int32_t>(ty - picture.height * std::floor(ty / picture.height));
        return picture.At(ix, iy);
    };
    const D3DXVECTOR4 top = at(x0, y0) * (1.0f - fx) + at(x0 + 1, y0) * fx;
    const D3DXVECTOR4 bottom = at(x0, y0 + 1) * (1.0f - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

// Each weather test follows the same order: set the program's parameters, take a fresh target,
// draw, then compare with a picture built on the CPU from the same inputs. The target has to come
// before the draw, because taking it also binds it, clears it and sets the render states.
class WeatherPartsGLTest : public ShaderRigTest
{
protected:
    void SetUpInputs() override
    {
        // The sprite texture: colour and alpha vary across it.
        texture = SPicture(16, 16);
        // Red rises with x, green rises with y and blue falls with x, while alpha runs from 0.25
        // at (0, 0) to 1 at (15, 15). A mirrored, flipped or shifted coordinate therefore changes
        // the colour instead of passing unnoticed.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                texture.At(x, y) = D3DXVECTOR4(x / 15.0f, y / 15.0f, 1.0f - x / 15.0f, 0.25f + 0.75f * (x + y) / 30.0f);
        // The CPU copy is rounded to half floats because the texture is bound in a half-float
        // format; the reference then samples the same values as the program.
        texture = ToHalf(texture);
        // Depth: 0.6 on the left half, 0.9 on the right (view depth / far, far 1).
        depth = SPicture(kRigSize, kRigSize);
        for (int32_t y = 0; y < kRigSize; ++y)
            for (int32_t x = 0; x < kRigSize; ++x)
            {
                // The step lies at the middle column, inside the quads drawn over pixels 16-47, so
                // one draw tests two distances between the sprite and the scene behind it.
                const float d = x < kRigSize / 2 ? 0.6f : 0.9f;
                depth.At(x, y) = D3DXVECTOR4(d, d, d, 1);
            }
        BindPicture("g_tSlot0", texture, D3DFMT_A16B16G16R16F);
        // A 32-bit float channel holds 0.6f and 0.9f as the CPU picture has them, so the depth
        // needs no rounding to half.
        BindPicture("g_tG_Depth", depth, D3DFMT_R32F);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // g_matVP and g_matVPLast get the same matrix, so a program that compares the two sees no
        // camera movement.
        for (const char* name : {"g_matView", "g_matProj", "g_matVP", "g_matVPLast"})
            device->SetMatrixByName(name, identity);
        // With the far distance at 1, a stored depth of 0.6 is also a view depth of 0.6, and the
        // references can subtract positions from it directly.
        device->SetFloatByName("g_fCamFar", 1.0f);
        // The eye is at the origin, so the vector from a point to the eye is the negated point;
        // the water reference relies on this.
        device->SetVector4ByName("g_vCamEye", D3DXVECTOR4(0, 0, 0, 1));
    }

    // A cleared target, no blending: the program's colour and alpha as they are.
    CGFXTexture2D* Target()
    {
        // The target is bound before the clear, since the clear acts on what is bound. Clearing to
        // zero, alpha included, is what lets the expected pictures hold zero outside the quad.
        CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
        rig->BindTarget(target);
        device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
        D3D9Device* d3d = device->GetD3D();
        // Depth testing and culling are off so that neither old depth values nor a quad's winding
        // can remove pixels. Without blending and alpha test, low alpha values reach the target
        // unchanged and can be compared.
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetAlphaTest(false);
        return target;
    }

    // One instance over the weather quad, drawn by the weather's own draw.
    void DrawInstance(const char16_t* technique, int32_t vertexType, const std::vector<float>& instance,
                      bool unitQuad = false)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test still
        // goes on to compare its cleared target and reports a second failure there.
        S2WeatherQuad quad;
        ASSERT_TRUE(quad.Create(unitQuad));
        // The buffer holds a single instance, so its byte size is also its stride: 5 floats give
        // 20 bytes, 11 give 44. The floats must be in the layout that vertexType names.
        const auto bytes = static_cast<uint32_t>(instance.size() * 4);
        CGFXVertexBuffer* buffer = CreateWeatherVertexBuffer(instance.data(), bytes, bytes, false);
        ASSERT_NE(buffer, nullptr);
        // EXPECT rather than ASSERT, so a failed draw still reaches the deletion of the buffer
        // below.
        EXPECT_TRUE(DrawWeatherInstances(quad, buffer, bytes, 1, HashName(technique), vertexType));
        DeleteWeatherBuffer(buffer);
    }

    // The reference at every pixel centre inside [x0, x1) x [y0, y1), zero outside; `at` gets the
    // corner coordinates (-1..1, y up) of the pixel centre within the quad.
    static SPicture Expected(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             const std::function<D3DXVECTOR4(float cx, float cy, int32_t x, int32_t y)>& at)
    {
        SPicture out(kRigSize, kRigSize);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
            {
                // Samples are taken at pixel centres: for x = 16 in [16, 48), 0.5 / 32 * 2 - 1 =
                // -0.96875. The row formula is mirrored because rows count downwards while clip y
                // points up, so y = 16 gives +0.96875.
                const float cx = ((x + 0.5f) - x0) / (x1 - x0) * 2.0f - 1.0f;
                const float cy = 1.0f - ((y + 0.5f) - y0) / (y1 - y0) * 2.0f;
                out.At(x, y) = at(cx, cy, x, y);
            }
        return out;
    }

    // The texel under a quad corner's texture coordinate (v downwards).
    D3DXVECTOR4 Texel(float cx, float cy) const { return texture.Linear(cx * 0.5f + 0.5f, 0.5f - cy * 0.5f); }

    void ExpectMatches(CGFXTexture2D* target, const SPicture& want, const char* what)
    {
        // The reference is computed in full floats and rounded to half here, so callers pass it
        // unrounded. A mismatch does not end the test, and the draws after it are still checked.
        const SComparison c = Compare(rig->Read(target), ToHalf(want), false, true);
        EXPECT_LE(c.worst, kTolerance) << what << ": " << c.Describe();
    }

    // These are the CPU copies of what SetUpInputs binds to g_tSlot0 and g_tG_Depth. A test that
    // binds another picture there, as the layered fog does, has to sample that picture itself
    // instead of calling Texel.
    SPicture texture;
    SPicture depth;
};

TEST_F(WeatherPartsGLTest, CameraFacingPartsMatchTheirFormulas)
{
    // The depth of all three sprites, which lies 0.1 in front of the left half's scene and 0.4 in
    // front of the right half's.
    const float clampDepth = 0.5f;
    // Lightning: half-width 0.5 about the centre covers pixels 16-47; dims with W along the bolt.
    {
        device->SetFloatByName("g_fLightningAlpha", 0.8f);
        device->SetFloatByName("g_fLightningTimerW", 0.6f);
        CGFXTexture2D* target = Target();
        DrawInstance(u"Lightning", 41, {0.0f, 0.0f, clampDepth, 0.5f, 0.5f});
        // This is 0.8 * (1 - 0.15) = 0.68 and scales alpha as well as colour. With the tints 0.8
        // and 0.85 on red and green, a white opaque texel comes out as (0.544, 0.578, 0.68, 0.68).
        const float k = 0.8f * (1.0f - 0.5f * 0.6f * 0.5f);
        ExpectMatches(target, Expected(16, 16, 48, 48, [&](float cx, float cy, int32_t, int32_t) {
                          const D3DXVECTOR4 t = Texel(cx, cy);
                          return D3DXVECTOR4(t.x * 0.8f * k, t.y * 0.85f * k, t.z * k, t.w * k);
                      }),
                      "Lightning");
    }
    // Billboard fog: a sprite at half the fog distance before the eye, its size 0.25 x 2, soft over 0.4.
    {
        device->SetVector4ByName("g_vBBFogColor", D3DXVECTOR4(0.5f, 0.75f, 1.0f, 1));
        device->SetFloatByName("g_fBBFogSize", 0.25f);
        device->SetFloatByName("g_fBBFogSoftness", 0.4f);
        device->SetFloatByName("g_fBBFogDistance", 1.0f);
        device->SetFloatByName("g_fBBFogOpacity", 0.9f);
        CGFXTexture2D* target = Target();
        // The size parameter 0.25 times the instance's 2 gives a half-width of 0.5, hence pixels
        // 16-47 again.
        DrawInstance(u"BBFog", 37, {0.0f, 0.0f, clampDepth, 2.0f, 0.0f});
        ExpectMatches(target, Expected(16, 16, 48, 48, [&](float cx, float cy, int32_t x, int32_t y) {
                          const D3DXVECTOR4 t = Texel(cx, cy);
                          // The left half gives 0.1 / 0.4 = 0.25 and the right half 0.4 / 0.4 = 1,
                          // so both a partial and a full value of the fade are tested.
                          const float soft = std::clamp((depth.At(x, y).x - clampDepth) / 0.4f, 0.0f, 1.0f);
                          return D3DXVECTOR4(t.x * 0.5f, t.y * 0.75f, t.z, t.w * 0.9f * soft);
                      }),
                      "BBFog");
    }
    // Mist: atlas cell (3, 0) of 6 x 6, size 0.5, opacity 0.7, brightness 1.5, near plane 1 (half faded at depth 0.5).
    {
        device->SetFloatByName("g_fBBMistNearPlane", 1.0f);
        CGFXTexture2D* target = Target();
        // The atlas cell is passed in the range -1 to 1: 3 / 6 * 2 - 1 = 0 stands for column 3 and
        // -1 for row 0. The reference below reads u from 3/6 to 4/6 and v from 0 to 1/6.
        DrawInstance(u"BBMist", 40,
                     {0.0f, 0.0f, clampDepth, 0.5f, 0.5f, 3.0f / 6.0f * 2.0f - 1.0f, -1.0f, 0.0f, 0.7f, 0.0f, 1.5f});
        ExpectMatches(target, Expected(16, 16, 48, 48, [&](float cx, float cy, int32_t x, int32_t y) {
                          const D3DXVECTOR4 t =
                              texture.Linear((cx * 0.5f + 0.5f + 3.0f) / 6.0f, (0.5f - cy * 0.5f) / 6.0f);
                          // The fade is 0.2 on the left half and 0.8 on the right. With opacity
                          // 0.7 and the near plane's factor 0.5, the texel's alpha is scaled by
                          // 0.07 and 0.28.
                          const float soft = std::clamp((depth.At(x, y).x - clampDepth) / 0.5f, 0.0f, 1.0f);
                          return D3DXVECTOR4(t.x * 1.5f, t.y * 1.5f, t.z * 1.5f, t.w * 0.7f * soft * 0.5f);
                      }),
                      "BBMist");
    }
}

// Rain: a drop wrapped back into the cube, its streak from the drop along its fall direction as
// long as the drop is high, its colour between dark and light by how much the view faces the light.
TEST_F(WeatherPartsGLTest, RainDropStreaksFromItsWrappedPlace)
{
    // Dark rises from red to blue and light falls, so swapped channels or swapped end colours give
    // a visibly different mix.
    const D3DXVECTOR4 dark(0.1f, 0.2f, 0.3f, 1), light(0.9f, 0.8f, 0.7f, 1);
    device->SetVector4ByName("g_vRainColorDark", dark);
    device->SetVector4ByName("g_vRainColorLight", light);
    device->SetFloatByName("g_fRainCameraMotionBlur", 1.0f);
    device->SetFloatByName("g_fRainTexBlue", 0.3f);
    device->SetFloatByName("g_fRainTimer", 1.75f);
    device->SetVector2ByName("g_vRainSize", D3DXVECTOR2(0.25f, 0.5f));
    device->SetFloatByName("g_fRainOpacity", 0.8f);
    device->SetFloatByName("g_fRainScattering", 0.9f);
    device->SetFloatByName("g_fRainDistance", 1.0f);
    device->SetVector3ByName("g_vRainLightDirInView", D3DXVECTOR3(0.0f, 0.6f, 0.8f));
    device->SetFloatByName("g_vRainTCStep", 2.0f);
    CGFXTexture2D* target = Target();
    // Start y 0.5 falling 1.75 reaches -1.25 and wraps to 0.75: the drop is at (0.25, 0.75, 0.5), its
    // streak down to y 0.25, 0.125 either side: pixels x 36-43, y 8-23. Variant 1, step 2.
    DrawInstance(u"Rain", 38, {0.25f, 0.5f, 0.5f, 0.0f, -1.0f, 0.0f, 1.0f}, true);
    // The eye is at the origin, so the drop's position is also the view direction. The length is
    // sqrt(0.875), about 0.935, and facing is 0.85 / 0.935, about 0.909; k is then about 0.818 and
    // the red channel 0.1 + 0.8 * 0.818, about 0.754.
    const float length = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f + 0.5f * 0.5f);
    const float facing = std::clamp((0.75f * 0.6f + 0.5f * 0.8f) / length, 0.0f, 1.0f);
    const float k = 0.9f * facing;
    const D3DXVECTOR4 colour = dark + (light - dark) * k;
    // Clip x from 0.125 to 0.375 maps to columns 36 to 44 by (1 + x) * 32, and clip y from 0.75
    // down to 0.25 maps to rows 8 to 24 by (1 - y) * 32. The upper bounds are exclusive.
    ExpectMatches(target, Expected(36, 8, 44, 24, [&](float cx, float cy, int32_t, int32_t) {
                      // The unit quad: corner x 0..1 across, corner y 0 at the drop to 1 at the streak's end.
                      const float qx = cx * 0.5f + 0.5f, qy = 0.5f - cy * 0.5f;
                      // The sprite is column 1 of 4 and row 2 of 5, with v running against the
                      // streak: 3/5 at the drop and 2/5 at the streak's end.
                      const D3DXVECTOR4 t = texture.Linear((qx + 1.0f) / 4.0f, (1.0f - qy + 2.0f) / 5.0f);
                      // Only the texel's red masks the rain colour. Its blue, scaled by
                      // g_fRainTexBlue, is added to the blue channel alone, and its alpha is
                      // scaled by the opacity.
                      return D3DXVECTOR4(colour.x * t.x, colour.y * t.x, colour.z * t.x + 0.3f * t.z, t.w * 0.8f);
                  }),
                  "Rain");
}

// Water over a half-deep floor: body colour from the depth below, the colour ring, the reflection by
// Fresnel and the sun's highlight, with the waves' normal.
TEST_F(WeatherPartsGLTest, WaterMatchesItsFormula)
{
    // The three waves differ in phase, so binding them in the wrong order or tiling the wrong one
    // changes the summed normal.
    SPicture waves[3] = {SPicture(16, 16), SPicture(16, 16), SPicture(16, 16)};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                waves[i].At(x, y) = D3DXVECTOR4(0.5f + 0.2f * std::sin(0.4f * x + i), 0.5f + 0.2f * std::cos(0.3f * y - i),
                                                0, 1);
    SPicture ring(8, 1), reflection(kRigSize, kRigSize);
    for (int32_t x = 0; x < 8; ++x)
        ring.At(x, 0) = D3DXVECTOR4(1.0f - 0.05f * x, 0.9f, 0.6f + 0.05f * x, 1);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
            reflection.At(x, y) = D3DXVECTOR4(0.3f + 0.01f * x, 0.5f, 0.9f - 0.01f * y, 1);
    for (SPicture& wave : waves)
        wave = ToHalf(wave);
    ring = ToHalf(ring);
    reflection = ToHalf(reflection);
    const char* waveNames[3] = {"g_tWave1", "g_tWave2", "g_tWave3"};
    for (int32_t i = 0; i < 3; ++i)
        BindPicture(waveNames[i], waves[i], D3DFMT_A16B16G16R16F);
    BindPicture("g_t1DSlot0", ring, D3DFMT_A16B16G16R16F);
    BindPicture("g_tReflection", reflection, D3DFMT_A16B16G16R16F);
    // pos is the grid's corner, so at scale 1 the square spans -0.5 to 0.5 in x and y. It lies at
    // depth 0.5, in front of both halves of the floor.
    const D3DXVECTOR3 pos(-0.5f, -0.5f, 0.5f), lightDir(0.0f, 0.6f, 0.8f);
    const D3DXVECTOR4 fogDark(0.0f, 0.1f, 0.2f, 1), fogLight(0.2f, 0.5f, 0.6f, 1), spec(0.5f, 0.5f, 0.4f, 1);
    const float scale = 1.0f, tcMul = 0.5f, normalIntensity = 0.8f, bump = 0.05f, range = 2.0f, fresnelK = 0.9f,
                specPow = 8.0f;
    device->SetFloatByName("g_fWaterScale", scale);
    device->SetVector3ByName("g_vWaterPos", pos);
    device->SetFloatByName("g_fWaterTCMul", tcMul);
    device->SetFloatByName("g_fWaterNormalIntensity", normalIntensity);
    device->SetFloatByName("g_fWaterBumpIntensity", bump);
    device->SetFloatByName("g_fWaterFogDepthRange", range);
    device->SetVector4ByName("g_vWaterFogColorD", fogDark);
    device->SetVector4ByName("g_vWaterFogColorL", fogLight);
    device->SetFloatByName("g_fWaterFresnel", fresnelK);
    device->SetFloatByName("g_fWaterSpecPow", specPow);
    device->SetVector3ByName("g_vLightDir", lightDir);
    device->SetVector4ByName("g_vDirLightSpecularColor", spec);

    // The grid: one unit square (two triangles), placed over pixels 16-47.
    const float grid[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    CGFXVertexBuffer* buffer = CreateWeatherVertexBuffer(grid, sizeof grid, 12, false);
    ASSERT_NE(buffer, nullptr);
    CGFXTexture2D* target = Target();
    const uint32_t stride = 12, offset = 0;
    device->SetStreamSources(0, 1, &buffer, &stride, &offset);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    ASSERT_EQ(device->ApplyShaderPass(0, HashName(u"Water"), 2, false), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(6, 0), D3D_OK);
    DeleteWeatherBuffer(buffer);

    auto normalised = [](const D3DXVECTOR3& v) {
        D3DXVECTOR3 n;
        D3DXVec3Normalize(&n, &v);
        return n;
    };
    ExpectMatches(target, Expected(16, 16, 48, 48, [&](float cx, float cy, int32_t x, int32_t y) {
                      // gy is not flipped as Texel's v is: the grid's y grows upwards with clip y,
                      // and the waves are addressed by grid position.
                      const float gx = cx * 0.5f + 0.5f, gy = cy * 0.5f + 0.5f;
                      const D3DXVECTOR3 world(gx * scale + pos.x, gy * scale + pos.y, pos.z);
                      const float u = gx * tcMul, v = gy * tcMul;
                      // The waves repeat at one, two and four times the base rate. With tcMul at
                      // 0.5 the third reaches coordinate 2, past the texture's edge, which is why
                      // these reads wrap.
                      const D3DXVECTOR4 s = WrapLinear(waves[0], u, v) + WrapLinear(waves[1], 2 * u, 2 * v) +
                                            WrapLinear(waves[2], 4 * u, 4 * v);
                      // Each wave is centred on 0.5, so the sum of three is centred on 1.5. Still
                      // water, with all three at 0.5, gives the normal (0, 0, 1).
                      const D3DXVECTOR3 n = normalised(
                          D3DXVECTOR3((s.x - 1.5f) * normalIntensity, (s.y - 1.5f) * normalIntensity, 1.0f));
                      const D3DXVECTOR3 toEye = normalised(-world);
                      // The floor lies 0.1 or 0.4 behind the surface, and times the range of 2
                      // that gives 0.2 on the left half and 0.8 on the right. The max keeps a
                      // floor in front of the water at zero.
                      const float a = std::clamp(std::max(depth.At(x, y).x - pos.z, 0.0f) * range, 0.0f, 1.0f);
                      // For a = 0.2 the ring is read at 0.2 * 8 - 0.5 = 1.1, nine parts texel 1
                      // and one part texel 2. The v of 0.5 hits the centre of its only row.
                      const D3DXVECTOR4 tint = WrapLinear(ring, a, 0.5f);
                      const D3DXVECTOR4 mixed = fogDark + (fogLight - fogDark) * a;
                      const D3DXVECTOR3 body(mixed.x * tint.x, mixed.y * tint.y, mixed.z * tint.z);
                      // The reflection is looked up by screen position, not by grid position, and
                      // the normal shifts it by at most 0.05 of the picture, about three pixels.
                      const D3DXVECTOR4 r =
                          reflection.Linear((x + 0.5f) / kRigSize + n.x * bump, (y + 0.5f) / kRigSize + n.y * bump);
                      const float facing = std::clamp(D3DXVec3Dot(&n, &toEye), 0.0f, 1.0f);
                      // Looking straight down the normal gives 0 and shows only the body colour; a
                      // grazing view approaches fresnelK. At facing 0.5 the share is 0.9 / 32,
                      // about 0.028.
                      const float f = std::clamp(fresnelK * std::pow(1.0f - facing, 5.0f), 0.0f, 1.0f);
                      D3DXVECTOR3 c = body + (D3DXVECTOR3(r.x, r.y, r.z) - body) * f;
                      // lightDir points the way the light travels, so subtracting it adds the
                      // direction towards the light, which makes h the half vector.
                      const D3DXVECTOR3 h = normalised(toEye - normalised(lightDir));
                      // The max must come before the power: an even exponent such as 8 would turn
                      // a negative product into a highlight on the side facing away.
                      c += D3DXVECTOR3(spec.x, spec.y, spec.z) * std::pow(std::max(D3DXVec3Dot(&n, &h), 0.0f), specPow);
                      return D3DXVECTOR4(c.x, c.y, c.z, 1.0f);
                  }),
                  "Water");
}

// A blob shadow: the flat quad (corners -1..1) scaled by 0.25 at the unit's foot, black, fading
// with the distance between the ground and the quad over the unit's size.
TEST_F(WeatherPartsGLTest, BlobShadowFadesWithTheGroundsDistance)
{
    struct SCorner
    {
        float x, y, z;
        uint32_t normal;
        uint16_t uv[2];
    };
    // The size serves as stream stride and in the buffer's byte width, so padding or a new member
    // would shift what the vertex layout reads: 12 bytes of position, 4 of normal and 4 of
    // half-float coordinates.
    static_assert(sizeof(SCorner) == 20);
    std::vector<SCorner> corners;
    const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& p : xy)
    {
        SCorner corner{p[0], p[1], 0.0f, 0u, {0, 0}};
        // The top corners get v = 0, the same downward v as Texel uses. The coordinates are all 0
        // or 1, which half floats hold exactly.
        const float uv[2] = {p[0] * 0.5f + 0.5f, 0.5f - p[1] * 0.5f};
        D3DXFloat32To16Array(corner.uv, uv, 2);
        corners.push_back(corner);
    }
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof(SCorner) * 4;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* quad = nullptr;
    ASSERT_EQ(device->CreateBuffer(&desc, corners.data(), D3DFMT_VERTEXDATA, sizeof(SCorner), &quad), D3D_OK);
    // The raw pointer passes to this owner at once, so the quad is released even when a later
    // ASSERT leaves the test. The index and instance buffers are deleted by hand after the draw.
    std::unique_ptr<CGFXBuffer> ownedQuad(quad);
    // The corners are stored bottom left, bottom right, top left, top right, and both triangles go
    // round counter-clockwise with y up.
    const uint32_t indices[6] = {0, 1, 2, 1, 3, 2};
    CGFXIndexBuffer* index = CreateWeatherIndexBuffer(indices, 6);
    ASSERT_NE(index, nullptr);
    const float unit[4] = {0.0f, 0.0f, 0.5f, 0.5f};
    CGFXVertexBuffer* instance = CreateWeatherVertexBuffer(unit, 16, 16, false);
    ASSERT_NE(instance, nullptr);

    CGFXTexture2D* target = Target();
    device->SetIndexBuffer(index, D3DFMT_INDEX32);
    // Stream 0 advances per corner and stream 1 per unit, so the order here must match the strides
    // below.
    CGFXVertexBuffer* streams[2] = {static_cast<CGFXVertexBuffer*>(quad), instance};
    const uint32_t strides[2] = {sizeof(SCorner), 16};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, 1);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    ASSERT_EQ(device->ApplyShaderPass(0, HashName(u"SoldierPlaneShadow"), 48, false), D3D_OK);
    // EXPECT lets a failed draw go on to the instancing reset and the two deletions.
    EXPECT_EQ(device->DrawIndexedPrimitive(6, 0, 0, 0, 4), D3D_OK);
    // Instancing is state of the device, not of this draw, and has to be undone so that later
    // draws are not affected.
    device->ResetInstancing();
    DeleteWeatherBuffer(instance);
    DeleteWeatherBuffer(index);

    // Quad depth 0.5, size 0.5: the left half's ground (0.6) keeps 0.8, the right half's (0.9) 0.2.
    ExpectMatches(target, Expected(16, 16, 48, 48, [&](float cx, float cy, int32_t x, int32_t y) {
                      // After the 0.6 opacity, an opaque texel leaves alpha 0.48 over the left
                      // half and 0.12 over the right.
                      const float near = std::clamp(1.0f - std::fabs(depth.At(x, y).x - 0.5f) / 0.5f, 0.0f, 1.0f);
                      return D3DXVECTOR4(0, 0, 0, Texel(cx, cy).w * 0.6f * near);
                  }),
                  "SoldierPlaneShadow");
}

// Layered fog: six layers, farthest first, composited in the program; a layer shows only where
// the scene lies behind it.
TEST_F(WeatherPartsGLTest, LayeredFogCompositesItsLayersBackToFront)
{
    SPicture fog(kRigSize, kRigSize), wave(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            fog.At(x, y) = D3DXVECTOR4(0.5f + 0.5f * std::sin(x * 0.3f), 0, 0, 0.3f + 0.6f * y / 63.0f);
            // One full period spans the 64 texels, so the wave has no seam at its edges. Its
            // values stay between 0.2 and 0.8.
            const float s = std::sin(6.2831853f * x / 64.0f), c = std::cos(6.2831853f * y / 64.0f);
            wave.At(x, y) = D3DXVECTOR4(0.5f + 0.3f * s, 0.5f + 0.3f * c, 0, 1);
        }
    fog = ToHalf(fog);
    wave = ToHalf(wave);
    // This replaces the sprite bound by SetUpInputs; the depth bound there stays and decides which
    // layers show.
    BindPicture("g_tSlot0", fog, D3DFMT_A16B16G16R16F);
    BindPicture("g_tWave1", wave, D3DFMT_A16B16G16R16F);
    float first[24], second[24];
    for (int32_t i = 0; i < 6; ++i)
    {
        // The depths run 0.95, 0.80, 0.65, 0.50, 0.35, 0.20. This falling order is what makes the
        // loop below composite back to front.
        const float layerDepth = 0.95f - 0.15f * i;
        const float layer1[4] = {0.06f + 0.05f * i, 0.07f + 0.04f * i, layerDepth, layerDepth};
        const float layer2[4] = {0, 0, 0, 0.4f + 0.1f * i};
        std::copy(layer1, layer1 + 4, first + 4 * i);
        std::copy(layer2, layer2 + 4, second + 4 * i);
    }
    device->SetFloatArrayByName("g_vLFParams1", first, 24);
    device->SetFloatArrayByName("g_vLFParams2", second, 24);
    const float alpha = 0.9f, depthScale = 4.0f, tile = 0.5f, mul = 0.3f, fftTile = 0.1f;
    const D3DXVECTOR4 colour(0.6f, 0.7f, 0.8f, 1);
    device->SetFloatByName("g_fLFAlpha", alpha);
    device->SetFloatByName("g_fLFDepth", depthScale);
    device->SetFloatByName("g_fLFTile", tile);
    device->SetVector4ByName("g_vLFColor", colour);
    device->SetFloatByName("g_fLFPostprocessMul", mul);
    device->SetFloatByName("g_fLFFFTTile", fftTile);

    CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(rig->Draw(target, HashNameA("LayeredFog")));
    SPicture want(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            const float u = (x + 0.5f) / kRigSize, v = (y + 0.5f) / kRigSize;
            const D3DXVECTOR4 w = wave.Linear(u * tile, v * tile);
            // The wave shifts the fog lookup by at most 0.3 * 0.1 = 0.03 either way; a wave value
            // of 0.5 means no shift.
            const float ru = (w.x - 0.5f) * fftTile, rv = (w.y - 0.5f) * fftTile;
            D3DXVECTOR3 c(0, 0, 0);
            float total = 0.0f;
            for (int32_t i = 0; i < 6; ++i)
            {
                const D3DXVECTOR4 t = fog.Linear(u * tile + first[4 * i] + ru, v * tile + first[4 * i + 1] + rv);
                // Over the left half's depth of 0.6, the layer at 0.65 gives 0, the one at 0.50
                // gives 0.4 and the one at 0.35 gives 1, so hidden, partial and full layers all
                // occur.
                const float behind = std::clamp((depth.At(x, y).x - first[4 * i + 3]) * depthScale, 0.0f, 1.0f);
                const float a = std::clamp(t.w * second[4 * i + 3] * alpha * behind, 0.0f, 1.0f);
                const float k = 1.0f + mul * t.x;
                // Each nearer layer covers what is already there by its own alpha. The sum starts
                // from black, so c ends up multiplied by the coverage in total.
                c = c * (1.0f - a) + D3DXVECTOR3(colour.x * k, colour.y * k, colour.z * k) * a;
                // Coverage grows by the share still open: two layers of 0.5 give 0.5 + 0.5 * 0.5 =
                // 0.75.
                total = total + a * (1.0f - total);
            }
            // Dividing by the coverage turns the multiplied colour back into a plain one: a single
            // layer of alpha 0.4 leaves 0.4 times its colour, and dividing by 0.4 restores it.
            // Where no layer shows, the test on total avoids dividing by zero.
            want.At(x, y) = total > 0.0f ? D3DXVECTOR4(c.x / total, c.y / total, c.z / total, total)
                                         : D3DXVECTOR4(0, 0, 0, 0);
        }
    const SComparison c = Compare(rig->Read(target), ToHalf(want), false, true);
    EXPECT_LE(c.worst, kTolerance) << "LayeredFog: " << c.Describe();
}
} // namespace weather_parts_gl
