#include "app/core/GameCorePost.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/media/FrameTime.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

namespace
{
class RenderCoreGLTest : public GLDeviceFixture
{
protected:
    RenderCoreGLTest() : GLDeviceFixture(C2Size(64, 32)) {}
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }
};
} // namespace

// The whole frame, wind field step included, on OpenGL: its passes raise no
// driver error and the third frame after the scene was made is presented.
TEST_F(RenderCoreGLTest, TheFrameRunsItsPassesAndPresentsOnTheThirdFrame)
{
    SetGameCorePoster(&Drop);
    RenderShared() = S2RenderCoreShared();
    CRenderCore* core = CRenderCore::GetInstance();
    PublishGraphicsFrameTime(16.0f, 1.0f);
    CGameToGraphicsInterchangeData record;
    const uint64_t presents = device->GetD3D()->CountCalls(platform::D3DCall::Present);
    for (int frame = 0; frame < 3; ++frame)
        core->Frame(16.0f, &record);
    EXPECT_EQ(device->GetD3D()->CountCalls(platform::D3DCall::Present), presents + 1);
    EXPECT_EQ(core->GetFramesRendered(), 3);
    DestroyRenderCore();
    PublishGraphicsFrameTime(0.0f, 1.0f);
    SetGameCorePoster(nullptr);
}
