#include "app/core/C2PrimitiveRenderData.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

namespace
{
using CRenderCoreFrameTest = RenderCoreTest;
using platform::D3DCall;
} // namespace

TEST(CRenderCoreFrameLimiter, SleepsUpToTheTargetOfItsLimit)
{
    struct Case
    {
        int32_t limit;
        uint32_t elapsed;
        uint32_t sleep;
    };
    const Case cases[] = {{5, 19, 2}, {5, 20, 0}, {6, 16, 2}, {6, 17, 0}, {1, 50, 1}, {4, 25, 1}, {7, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CRenderCore::ComputeFrameLimiterSleep(c.limit, c.elapsed), c.sleep) << c.limit << " " << c.elapsed;
}

TEST_F(CRenderCoreFrameTest, AfterASceneChangeTheThirdFrameIsTheFirstPresented)
{
    CGameToGraphicsInterchangeData record;
    core->ClearScene();
    const uint64_t presents = Count(D3DCall::Present);
    core->Frame(16.0f, &record);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents + 1);
    EXPECT_EQ(CountPosted(120), 1);
    EXPECT_EQ(CountPosted(122), 0); // the record carried no camera
}

TEST_F(CRenderCoreFrameTest, WhileRenderIsDisabledTheFramePresentsButBeginsNoScene)
{
    COptionParams options = core->GetOptions();
    options.OrganicPhysics = false; // no wind step: every scene would be the frame's own
    core->ApplyGraphicsOptions(options);
    core->SetPresentSkipCounter(0);
    core->SetRenderDisabled(true);
    core->SetShaderTimer(10.0);
    CGameToGraphicsInterchangeData record;
    const uint64_t presents = Count(D3DCall::Present);
    const uint64_t scenes = Count(D3DCall::BeginScene);
    const uint64_t clears = Count(D3DCall::Clear);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents + 1);
    EXPECT_EQ(Count(D3DCall::BeginScene), scenes);
    EXPECT_EQ(Count(D3DCall::Clear), clears);
    EXPECT_NEAR(core->GetShaderTimer(), 10.016, 1e-9); // the constants are still set
    EXPECT_EQ(RenderShared().nRenderStage, RENDER_STAGE_NONE);
}

TEST_F(CRenderCoreFrameTest, ARecordDrawnTwiceKeepsItsPrimitivesAndAppliesItsShakersAgain)
{
    CGameToGraphicsInterchangeData record;
    auto* camera = new S2CameraParams();
    camera->fAspect = 3.0f;
    record.SetCameraParams(camera);
    record.AddPrimitive(new C2PrimitiveRenderData(0, new uint8_t[12], 1, 0, 0, nullptr));
    auto* shaker = new SCameraShaker();
    record.AddCameraShaker(shaker);
    core->Frame(16.0f, &record);
    EXPECT_EQ(core->GetCurrentCamera().fAspect, 3.0f);
    EXPECT_EQ(CountPosted(122), 1);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 1);
    core->GetCurrentCamera().fAspect = 4.0f;
    core->Frame(16.0f, &record);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 1);
    EXPECT_EQ(core->GetCurrentCamera().fAspect, 4.0f); // no camera taken the second time
    EXPECT_EQ(CountPosted(122), 1);
    EXPECT_EQ(core->GetCameraShakes().GetFullApplicationCount(), 2);
    // A new record replaces the queue.
    CGameToGraphicsInterchangeData next;
    core->Frame(16.0f, &next);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 0);
}
