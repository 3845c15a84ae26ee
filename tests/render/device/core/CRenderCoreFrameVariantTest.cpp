// The frame of the second deferred layout on the recording device: its passes
// in order, the first frames' present skip, the frame with rendering disabled,
// the misc technique by shadow level and the overlay block's target swap.
#include "app/core/CCTIDBool.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/device/COptionParams.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/deferred/VariantPassFixture.h"

#include <algorithm>
#include <filesystem>

namespace
{
// Gives the tests a frame with an empty game record and a 16 ms step, so whatever differs between
// frames comes from state the test set on the core beforehand.
class CRenderCoreFrameVariantTest : public VariantPassTest
{
protected:
    void Frame()
    {
        CGameToGraphicsInterchangeData record;
        core->RenderFrameVariant(16.0f, &record);
    }
    void SetShadowDetail(int32_t level)
    {
        // Starts from a copy of the current options, so the shadow level is the one field that can
        // differ from what the core already holds.
        COptionParams options = core->GetOptions();
        options.ShadowDetail = level;
        core->ApplyGraphicsOptions(options);
    }
    // The position of the first recorded call of a kind, or -1.
    int64_t FirstCall(platform::D3DCall call) const
    {
        const auto& calls = D3D()->GetCallRecord();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].call == call)
                return static_cast<int64_t>(i);
        // A call that was not recorded compares below each real index, which lets a test check
        // presence and order with the same comparison.
        return -1;
    }
    C2GBuffer& GBuffer() { return core->GetGBuffer(); }
};

TEST_F(CRenderCoreFrameVariantTest, TheFirstTwoFramesPresentNothingAndTheFirstPostsType120)
{
    ASSERT_EQ(core->GetPresentSkipCounter(), 2);
    // The skip counter starts at 2 and uses up one frame at a time: frames 0 and 1 record no
    // Present, frame 2 records one.
    const uint64_t presents[3] = {0, 0, 1};
    const int32_t posted[3] = {1, 1, 1};
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        StartRecord();
        Frame();
        EXPECT_EQ(Count(platform::D3DCall::Present), presents[frame]) << frame;
        EXPECT_EQ(CountPosted(120), posted[frame]) << frame;
    }
    const std::vector<CCTIDBool*> commands = PostedOf<CCTIDBool>(120);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_NE(commands[0], nullptr);
}

TEST_F(CRenderCoreFrameVariantTest, AWholeFrameDrawsItsPassesInOrder)
{
    // With the counter at 0 this frame presents at once; otherwise PP2_PRESENT would be absent
    // from the end of the technique list.
    core->SetPresentSkipCounter(0);
    S2WeatherSetting& weather = core->GetWeatherSystem()->GetCurrentSetting();
    // Both light lists of the current weather are emptied first, so the light added below accounts
    // for the single "PointLight" entry and no spot light technique can appear.
    weather.PointLights.Clear();
    weather.SpotLights.Clear();
    C2PointLight light;
    light.Range = 100.0f;
    weather.PointLights.Add(light);
    // Intensity 0 leaves the overlay block with nothing to draw, which keeps its technique and its
    // target swap out of the expected order.
    core->GetTerrainTypeVisualizer().SetIntensity(0.0f);
    StartRecord();
    Frame();
    // Misc, stencil plane, the misc filter (smooth shadows), sun, the point light's volume, the fog composite,
    // the scene copy, the present.
    EXPECT_EQ(Techniques(Replay()),
              (std::vector<std::string>{"GenerateMisc_D_S", "StencilShadowPlane", "MiscPostProcessA", "MiscPostProcessB",
                                        "DirectLight", "PointLight", "PrintScene", "PrintScene", "PP2_PRESENT"}));
    EXPECT_EQ(Count(platform::D3DCall::Present), 1u);
    EXPECT_EQ(Count(platform::D3DCall::BeginScene), 1u);
    EXPECT_EQ(Count(platform::D3DCall::EndScene), 1u);
    EXPECT_EQ(RenderShared().nShadowCascade, 3);
    EXPECT_EQ(RenderShared().nShadowCascadeMode, 2);
    // The stage is shared state, so a frame has to put it back to none; code that runs between
    // frames would otherwise still see the last pass's stage.
    EXPECT_EQ(RenderShared().nRenderStage, RENDER_STAGE_NONE);
}

TEST_F(CRenderCoreFrameVariantTest, TheMiscTechniqueFollowsTheShadowLevel)
{
    struct Case
    {
        int32_t level;
        const char* technique;
    };
    const Case cases[] = {{0, "GenerateMisc_D"}, {2, "GenerateMisc_D_S"}, {3, "GenerateMisc_D_D_D"}};
    core->SetPresentSkipCounter(0);
    for (const Case& c : cases)
    {
        SetShadowDetail(c.level);
        StartRecord();
        Frame();
        const std::vector<std::string> techniques = Techniques(Replay());
        ASSERT_FALSE(techniques.empty()) << c.level;
        // The misc pass is the first to draw in a frame, so the first technique is enough to tell
        // which variant the level chose.
        EXPECT_EQ(techniques[0], c.technique) << c.level;
    }
}

TEST_F(CRenderCoreFrameVariantTest, WithRenderingDisabledTheFrameStillBeginsClearsTakesTheLightsAndEnds)
{
    core->SetPresentSkipCounter(0);
    core->SetRenderDisabled(true);
    // Both lights are handed over before the frame and must be gone from the frame counts after
    // it, although nothing draws them.
    C2PointLight light;
    core->GetDynamicLights().AddPointLight(light);
    core->GetDynamicLights().AddSpotLight(C2SpotLight());
    const std::filesystem::path shot = shaders.Folder().Root() / "shot.bmp";
    // The request stays pending until a frame runs, so it has to come before Frame(). The file and
    // the cleared pending flag checked below show that a disabled frame still serves it.
    core->SaveScreenshot(shaders.Folder().GamePath(u"shot.bmp"), true, -1, -1);
    StartRecord();
    Frame();
    EXPECT_TRUE(Techniques(Replay()).empty());
    const int64_t begin = FirstCall(platform::D3DCall::BeginScene);
    const int64_t clear = FirstCall(platform::D3DCall::Clear);
    const int64_t end = FirstCall(platform::D3DCall::EndScene);
    // These three asserts also catch missing calls: begin may not be -1, and as clear and end must
    // each lie above the one before, neither of them can be -1.
    ASSERT_GE(begin, 0);
    ASSERT_GT(clear, begin);
    ASSERT_GT(end, clear);
    // The comparison is exact: the first clear covers colour, depth and stencil in one call, with
    // no other flag set.
    EXPECT_EQ(D3D()->GetCallRecord()[static_cast<size_t>(clear)].a,
              platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL);
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
    EXPECT_EQ(core->GetDynamicLights().GetFrameSpotCount(), 0);
    EXPECT_FALSE(RenderShared().bScreenshotPending);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(CRenderCoreFrameVariantTest, TheOverlayBlockSwapsTheScenePairOnlyWithAnOverlayToDraw)
{
    core->SetPresentSkipCounter(0);
    // The starting order of the three targets is remembered because a frame can leave them
    // swapped, and the next case would then start from a different arrangement.
    CGFXTexture2D* slots[3] = {GBuffer().GetTargetSlot(0), GBuffer().GetTargetSlot(1), GBuffer().GetTargetSlot(2)};
    // Puts each texture back by swapping, slot by slot. If the slots hold B, A, C and started as
    // A, B, C, then i = 0 finds A in slot 1 and swaps it to the front, after which B and C are
    // already in place. A slot that is already right finds no match further on and stays
    // untouched.
    auto restore = [&] {
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = i + 1; j < 3; ++j)
                if (GBuffer().GetTargetSlot(j) == slots[i])
                    GBuffer().SwapTargetsByIndex(i, j);
    };
    struct Case
    {
        float intensity;
        bool swapped;
    };
    // The value 1e-39 is not zero, but it lies below the smallest normal float (about 1.18e-38).
    // It must count as no overlay, just as 0 does.
    const Case cases[] = {{0.0f, false}, {0.5f, true}, {1e-39f, false}};
    CGFXTexture2D* unswapped = nullptr;
    for (const Case& c : cases)
    {
        restore();
        core->GetTerrainTypeVisualizer().SetIntensity(c.intensity);
        Frame();
        CGFXTexture2D* after = GBuffer().GetSceneTarget(0);
        // The first case has to be one without a swap, since it supplies the texture that the
        // later cases are compared with. Intensity 0.5 must then end on another texture, and 1e-39
        // on the same one.
        if (!c.swapped && !unswapped)
            unswapped = after;
        EXPECT_EQ(after == unswapped, !c.swapped) << c.intensity;
    }
}
} // namespace
