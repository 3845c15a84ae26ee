// The post-process recipes on the OpenGL device, each against the CPU
// reference of its formula over the rig's fixed pictures; the multi-pass
// effects run their passes in the chain's order and target sizes.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/gl/PostProcessRecipeReference.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace platform;
using namespace shader_rig;
using namespace recipe_reference;

namespace post_process_recipes_gl
{
// Non-finite values for the last rows of the recipe table, where they stand in for the opacity, a
// parameter, a vector or the sun.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// One-tap passes: half-float rounding of HDR values; multi-tap passes: the filter's weights.
constexpr float kOneTap = 2e-3f;
// About 0.012, some six times kOneTap. The multi-pass test uses it for the whole chain, because
// its rounding and filter differences carry over from pass to pass.
constexpr float kTaps = 3.0f / 255.0f;
constexpr int32_t kQuarter = kRigSize / 4;

// `in` holds what both sides read: Pass sends its parameters to the device, Reference hands a copy
// to the CPU formula. A test therefore changes `in` first and then calls both, with no change in
// between.
class PostProcessRecipesGLTest : public ShaderRigTest
{
protected:
    void SetUpInputs() override
    {
        // Rounded before use, so that the CPU formula reads the values the half-float texture
        // holds. The depth below skips this step because it is bound as a 32-bit float texture.
        in.scene = ToHalf(MakeScenePicture());
        in.depth = MakeDepthPicture();
        // A soft light picture, brighter towards the top-left.
        in.source = SPicture(kRigSize, kRigSize);
        in.noise = SPicture(kRigSize, kRigSize);
        uint32_t seed = 12345u;
        for (int32_t y = 0; y < kRigSize; ++y)
            for (int32_t x = 0; x < kRigSize; ++x)
            {
                // With a 64-pixel rig, d runs from 0 at the corner (0, 0) to about 0.99 at (63,
                // 63). Red then falls from 1.5 to 0.51 and green from 1 to 0.01: the light starts
                // above 1 and does not go negative.
                const float d = std::sqrt(static_cast<float>(x * x + y * y)) / 90.0f;
                in.source.At(x, y) = D3DXVECTOR4(1.5f - d, 1.0f - d, 0.5f, 1.0f);
                D3DXVECTOR4& n = in.noise.At(x, y);
                for (float* c : {&n.x, &n.y, &n.z, &n.w})
                {
                    // A linear congruential generator with a fixed seed, so the noise is the same
                    // on every run; unsigned overflow wraps by definition. The value comes from
                    // bits 16 to 23, as the low bits of such a generator repeat quickly. The first
                    // step gives 2644521496, whose bits are 160, so the first red is 160 / 255,
                    // about 0.627.
                    seed = seed * 214013u + 2531011u;
                    *c = static_cast<float>((seed >> 16) & 0xFFu) / 255.0f;
                }
            }
        in.source = ToHalf(in.source);
        in.noise = ToHalf(in.noise);
        // Signed offsets: x climbs from -3.5 to 3.5 and y falls from 2 to -1.5 across the eight
        // texels. An unsigned normalised format could not hold them.
        in.shake = SPicture(8, 1);
        for (int32_t x = 0; x < 8; ++x)
            in.shake.At(x, 0) = D3DXVECTOR4(static_cast<float>(x) - 3.5f, 2.0f - static_cast<float>(x) * 0.5f, 0, 1);
        in.shake = ToHalf(in.shake);
        // These two are kept as members because Pass binds the scene and source slots anew for
        // each draw. The depth, noise and shake pictures are bound once below and stay.
        scene = rig->Upload(in.scene, D3DFMT_A16B16G16R16F);
        source = rig->Upload(in.source, D3DFMT_A16B16G16R16F);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(source, nullptr);
        BindPicture("g_tG_Depth", in.depth, D3DFMT_R32F);
        BindPicture("g_tNoise", in.noise, D3DFMT_A16B16G16R16F);
        BindPicture("g_tCameraShakeTex", in.shake, D3DFMT_A16B16G16R16F);

        // The camera at the origin looking down +z; the last frame's stood 3 units to the left.
        D3DXMatrixPerspectiveFovLH(&in.proj, 3.14159265f / 3.0f, 1.0f, 1.0f, in.farPlane);
        // With an identity view, the view-projection is the projection itself, hence the plain
        // copy below.
        D3DXMatrixIdentity(&in.invView);
        in.vp = in.proj;
        D3DXMATRIX lastView;
        // A camera at x = -3 sees the world moved by +3, so the view translation has the opposite
        // sign. Row vectors need the view on the left of the product. A point at view depth 100
        // lands 3 * 1.732 / 100 = 0.052 further right in clip space than it does this frame, or
        // 0.026 of the picture's width.
        D3DXMatrixTranslation(&lastView, 3.0f, 0.0f, 0.0f);
        D3DXMatrixMultiply(&in.vpLast, &lastView, &in.proj);
        // The matrices and the far plane go to the device only here, not in SetParameters. A test
        // that changes them in `in` must send them again, or the device and the reference will use
        // different cameras.
        device->SetMatrixByName("g_matProj", in.proj);
        device->SetMatrixByName("g_matInvView", in.invView);
        device->SetMatrixByName("g_matVP", in.vp);
        device->SetMatrixByName("g_matVPLast", in.vpLast);
        device->SetFloatByName("g_fCamFar", in.farPlane);
        // This stays at the full-size texel for the half and quarter targets too; both sides get
        // the same value.
        in.resRecip = D3DXVECTOR2(1.0f / kRigSize, 1.0f / kRigSize);
        in.sun = D3DXVECTOR3(0.3f, 0.6f, 0.5f);
        in.shakeRange = D3DXVECTOR2(0.125f, 0.5f);
    }

    // Every parameter of the chain from `in`: a draw never relies on a value left by another.
    void SetParameters()
    {
        device->SetFloatByName("g_fPPOpacity", in.opacity);
        // The names run parallel to in.p and in.v: index i of one belongs to index i of the other.
        const char* floats[3] = {"g_fPPParam0", "g_fPPParam1", "g_fPPParam2"};
        const char* vectors[3] = {"g_vPPParam0", "g_vPPParam1", "g_vPPParam2"};
        for (int32_t i = 0; i < 3; ++i)
        {
            device->SetFloatByName(floats[i], in.p[i]);
            device->SetVector4ByName(vectors[i], in.v[i]);
        }
        device->SetVector2ByName("g_vPPRTResRecip", in.resRecip);
        device->SetVector3ByName("g_vProjectedSunPosDistorted", in.sun);
        device->SetVector2ByName("g_vCameraShakeTC", in.shakeRange);
    }

    // One pass on the device: `from` as the scene, `light` as the post-process source.
    CGFXTexture2D* Pass(const char* technique, CGFXTexture2D* from, CGFXTexture2D* light, int32_t size)
    {
        SetParameters();
        device->SetTextureByName("g_tScene", from);
        device->SetTextureByName("g_tPostProcessSrc", light);
        // A new target for each pass, so that a pass never draws into a texture it reads and
        // earlier results stay available to later steps.
        CGFXTexture2D* target = rig->MakeTarget(size, size);
        // EXPECT rather than ASSERT, as the fatal form returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(rig->Draw(target, HashNameA(technique))) << technique;
        return target;
    }

    // The same pass on the CPU, the result rounded as the half-float target stores it.
    SPicture Reference(const char* technique, const SPicture& from, const SPicture& light, int32_t size)
    {
        // Works on a copy, so that the intermediate pictures of a chain do not replace the scene
        // and source in `in`, which later steps still read.
        SRecipeInputs inputs = in;
        inputs.scene = from;
        inputs.source = light;
        const RecipeFormula formula = FindRecipe(technique);
        EXPECT_TRUE(formula) << technique;
        // Calling an empty std::function throws. An unknown technique is reported above and yields
        // an empty picture instead.
        return formula ? ToHalf(RenderRecipe(formula, inputs, size, size)) : SPicture();
    }

    SRecipeInputs in;
    CGFXTexture2D* scene = nullptr;
    CGFXTexture2D* source = nullptr;
};

// One draw of one recipe. The sun comes last with a default equal to the fixture's, so only the
// row that tests a non-finite sun has to spell it out.
struct SRecipeRow
{
    const char* technique;
    float opacity;
    float p[3];
    D3DXVECTOR4 v[3];
    int32_t size;
    // The largest accepted value of the comparison's worst difference, limit included.
    float tolerance;
    D3DXVECTOR3 sun = D3DXVECTOR3(0.3f, 0.6f, 0.5f);
};

TEST_F(PostProcessRecipesGLTest, EveryRecipeMatchesItsFormula)
{
    const D3DXVECTOR4 o(0, 0, 0, 0);
    const float neutral = 4.5948f;
    // The rows do not depend on their order, since the loop overwrites the opacity, parameters,
    // vectors and sun for each one. The blurs take kTaps with finite parameters but kOneTap in the
    // non-finite rows: a pixel that keeps the scene has no weighted taps to differ by.
    const std::vector<SRecipeRow> rows = {
        {"PP2_COPY", 1.0f, {0, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_BRIGHTNESS", 0.75f, {0.2f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_CONTRAST", 1.0f, {0.5f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_SATURATION", 1.0f, {-0.6f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_COLORFILTER", 0.8f, {0, 0, 0}, {D3DXVECTOR4(1.0f, 0.5f, 0.25f, 1), o, o}, kRigSize, kOneTap},
        {"PP2_COLORBALANCE", 1.0f, {0, 0, 0},
         {D3DXVECTOR4(1.2f, 1.0f, 0.8f, 0) * neutral, D3DXVECTOR4(1.0f, 0.8f, 1.25f, 0) * neutral,
          D3DXVECTOR4(0.05f, 0.0f, 0.1f, 0)},
         kRigSize, kOneTap},
        {"PP2_SBLURX", 1.0f, {1.5f, 0, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_SBLURY", 1.0f, {0, 2.0f, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_SOFTCORONA", 0.7f, {0, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_DOWNSAMPLEZ4X", 1.0f, {0, 0, 0}, {o, o, o}, kQuarter, kOneTap},
        {"PP2_DOWNSAMPLEZ2XBOOL", 1.0f, {0, 0, 0}, {o, o, o}, kRigSize / 2, kOneTap},
        {"PP2_DOWNSAMPLE4X", 1.0f, {0, 0, 0}, {o, o, o}, kQuarter, kOneTap},
        {"PP2_DOWNSAMPLE4XLENSGLOW", 1.0f, {0, 0.6f, 0}, {o, o, o}, kQuarter, kOneTap},
        {"PP2_SUNBLUR", 1.0f, {0, 0.5f, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_SUN", 0.9f, {1.5f, 0, 0}, {D3DXVECTOR4(1.0f, 0.8f, 0.6f, 1), o, o}, kRigSize, kOneTap},
        {"PP2_LENSGLOW", 1.0f, {0, 0, 0}, {D3DXVECTOR4(0.5f, 0.7f, 1.0f, 1), o, o}, kRigSize, kOneTap},
        {"PP2_MOTIONBLUR", 1.0f, {1.0f, 0, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_EMISSIVEGLARE", 1.0f, {0.8f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_VISUALIZEWIND", 0.5f, {0.3f, 0, 0}, {D3DXVECTOR4(0, 1, 0, 1), o, o}, kRigSize, kOneTap},
        {"PP2_HERCULES", 0.8f, {0.25f, 0, 0}, {D3DXVECTOR4(1.0f, 0.8f, 0.5f, 1), o, o}, kRigSize, kOneTap},
        {"PP2_WIDESCREEN", 1.0f, {0.125f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_CAMERASHAKER", 1.0f, {2.0f, 0, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_DOFX", 1.0f, {0.5f, 4.0f, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_DOFY", 1.0f, {0.5f, 4.0f, 0}, {o, o, o}, kRigSize, kTaps},
        {"PP2_BRUSHSTROKES", 1.0f, {2.0f, 0.5f, 1.0f}, {o, o, o}, kRigSize, kTaps},
        {"PP2_GREENBOX", 0.5f, {0, 0, 0}, {D3DXVECTOR4(0, 0.4f, 0, 1), o, o}, kRigSize, kOneTap},
        {"PP2_VIGNETTING", 1.0f, {0.7f, 0.3f, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_CHALLENGE_COMPLETED", 1.0f, {0.9f, 0, 0}, {D3DXVECTOR4(50, 20, 400, 1), o, o}, kRigSize, kOneTap},
        // Numbers from level data that are not: the pixel keeps the scene.
        {"PP2_BRIGHTNESS", kNaN, {0.2f, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_BRIGHTNESS", 1.0f, {kInf, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_COLORFILTER", 1.0f, {0, 0, 0}, {D3DXVECTOR4(kNaN, 1, 1, 1), o, o}, kRigSize, kOneTap},
        {"PP2_SBLURX", 1.0f, {kInf, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_SUNBLUR", 1.0f, {0, 0.5f, 0}, {o, o, o}, kRigSize, kOneTap, D3DXVECTOR3(kNaN, kInf, 0)},
        {"PP2_SUN", 1.0f, {kNaN, 0, 0}, {D3DXVECTOR4(1, 1, 1, 1), o, o}, kRigSize, kOneTap},
        {"PP2_MOTIONBLUR", 1.0f, {kNaN, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_CAMERASHAKER", 1.0f, {kNaN, 0, 0}, {o, o, o}, kRigSize, kOneTap},
        {"PP2_CHALLENGE_COMPLETED", 1.0f, {0.9f, 0, 0}, {D3DXVECTOR4(kNaN, 0, 0, 1), o, o}, kRigSize, kOneTap},
    };
    for (const SRecipeRow& row : rows)
    {
        in.opacity = row.opacity;
        for (int32_t i = 0; i < 3; ++i)
        {
            in.p[i] = row.p[i];
            in.v[i] = row.v[i];
        }
        // Needed even for rows with the default sun: without it the NaN sun of the last
        // PP2_SUNBLUR row would carry over into the PP2_SUN row after it.
        in.sun = row.sun;
        CGFXTexture2D* target = Pass(row.technique, scene, source, row.size);
        const SComparison c =
            Compare(rig->Read(target), Reference(row.technique, in.scene, in.source, row.size), true);
        // A failing row does not stop the loop, so one run reports all mismatches. The first
        // parameter helps tell rows of one technique apart, such as PP2_SBLURX with 1.5 and with
        // infinity.
        EXPECT_LE(c.worst, row.tolerance) << row.technique << " p0 " << row.p[0] << ": " << c.Describe();
    }
}

// Soft corona, sun rays and lens glow as the chain draws them: the passes in
// order, the sun's and the glow's at a quarter of the size.
TEST_F(PostProcessRecipesGLTest, MultiPassRecipesMatchTheirWholeReference)
{
    // `from` and `light` index the steps of the same chain and must name an earlier one, as only
    // those have been drawn. With a light of -1 the loop still binds the fixture's source, on both
    // sides, so no texture of an earlier pass is left in the slot.
    struct SStep
    {
        const char* technique;
        int32_t from; // -1 the scene, else the step whose result is read
        int32_t light; // -1 none
        int32_t size;
        float p0, p1;
    };
    struct SChain
    {
        const char* name;
        float p0, p1;
        D3DXVECTOR4 v0;
        std::vector<SStep> steps;
    };
    const float glow = 0.5f, rays = 10.0f;
    // In each chain the last step goes back to the scene at full size and takes the blurred
    // picture as its light. For the soft corona, step 0 blurs the scene along x, step 1 blurs that
    // result along y, and step 2 lays it over the scene. The four sun blurs run with p1 of 0.4,
    // 0.28, 0.6 and 0.36.
    const std::vector<SChain> chains = {
        {"soft corona", 1.5f, 0.0f, D3DXVECTOR4(0, 0, 0, 0),
         {{"PP2_SBLURX", -1, -1, kRigSize, 1.5f, 0.0f},
          {"PP2_SBLURY", 0, -1, kRigSize, 1.5f, 0.0f},
          {"PP2_SOFTCORONA", -1, 1, kRigSize, 1.5f, 0.0f}}},
        {"sun rays", 1.2f, rays, D3DXVECTOR4(1.0f, 0.9f, 0.7f, 1),
         {{"PP2_DOWNSAMPLEZ4X", -1, -1, kQuarter, 1.2f, rays},
          {"PP2_SUNBLUR", 0, -1, kQuarter, 1.2f, rays * 0.04f * 1.0f},
          {"PP2_SUNBLUR", 1, -1, kQuarter, 1.2f, rays * 0.04f * 0.7f},
          {"PP2_SUNBLUR", 2, -1, kQuarter, 1.2f, rays * 0.04f * 1.5f},
          {"PP2_SUNBLUR", 3, -1, kQuarter, 1.2f, rays * 0.04f * 0.9f},
          {"PP2_SUN", -1, 4, kRigSize, 1.2f, rays}}},
        {"lens glow", glow, 0.6f, D3DXVECTOR4(0.6f, 0.8f, 1.0f, 1),
         {{"PP2_DOWNSAMPLE4XLENSGLOW", -1, -1, kQuarter, glow, 0.6f},
          {"PP2_SBLURX", 0, -1, kQuarter, glow * 4.3f, 0.6f},
          {"PP2_SBLURY", 1, -1, kQuarter, glow * 4.3f, 0.6f},
          {"PP2_SBLURX", 2, -1, kQuarter, glow * 5.3f, 0.6f},
          {"PP2_SBLURY", 3, -1, kQuarter, glow * 5.3f, 0.6f},
          {"PP2_SBLURX", 4, -1, kQuarter, glow * 1.6f, 0.6f},
          {"PP2_SBLURY", 5, -1, kQuarter, glow * 1.6f, 0.6f},
          {"PP2_LENSGLOW", -1, 6, kRigSize, glow, 0.6f}}},
    };
    for (const SChain& chain : chains)
    {
        in.opacity = 0.8f;
        in.v[0] = chain.v0;
        // Entry i of both lists is the result of step i. The reference chain feeds on its own
        // pictures, not on what the device drew, so differences add up along the chain as they
        // would on screen.
        std::vector<CGFXTexture2D*> drawn;
        std::vector<SPicture> expected;
        for (const SStep& step : chain.steps)
        {
            // Set before Pass and Reference, which both take them from `in`.
            in.p[0] = step.p0;
            in.p[1] = step.p1;
            CGFXTexture2D* from = step.from < 0 ? scene : drawn[static_cast<size_t>(step.from)];
            CGFXTexture2D* light = step.light < 0 ? source : drawn[static_cast<size_t>(step.light)];
            drawn.push_back(Pass(step.technique, from, light, step.size));
            // These references point into `expected`, which may reallocate when it grows.
            // Reference has finished with them by the time push_back runs, and they are not used
            // afterwards.
            const SPicture& fromPicture = step.from < 0 ? in.scene : expected[static_cast<size_t>(step.from)];
            const SPicture& lightPicture = step.light < 0 ? in.source : expected[static_cast<size_t>(step.light)];
            expected.push_back(Reference(step.technique, fromPicture, lightPicture, step.size));
        }
        // Only the final picture is read back and compared; the intermediate passes count through
        // their effect on it.
        const SComparison c = Compare(rig->Read(drawn.back()), expected.back(), true);
        EXPECT_LE(c.worst, kTaps) << chain.name << ": " << c.Describe();
    }
}
} // namespace post_process_recipes_gl
