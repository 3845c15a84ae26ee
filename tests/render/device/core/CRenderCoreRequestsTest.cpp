/*
 * Sends requests to the render core from outside and runs frames to see when and how they are
 * served. Debug graphs exist as a group that a frame draws, a screenshot either waits for the next
 * frame or is written at once, and a camera path is flown frame by frame until its end time. The
 * frames get an empty record, so their effects come from the request and from the core's own
 * state.
 */
#include "app/core/S2CinematicCameraPath.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/device/MainCoreReplies.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

namespace
{
using CRenderCoreRequestsTest = RenderCoreTest;
} // namespace

TEST_F(CRenderCoreRequestsTest, DebugGraphsAreMadeAndRemovedTogether)
{
    core->CreateDebugGraphs(true);
    ASSERT_NE(core->GetDebugGraph(0), nullptr);
    EXPECT_EQ(core->GetDebugGraph(3)->GetName(), C2String(u"NetworkData::Incoming( kbit )"));
    EXPECT_EQ(core->GetDebugGraph(7)->GetTopLeft().y, 780.0f);
    EXPECT_EQ(core->GetDebugGraph(7)->GetBottomRight().x, 310.0f);
    CGameToGraphicsInterchangeData record;
    core->SetPresentSkipCounter(0); // a settled scene: the frame's picture is shown, graphs and all
    core->Frame(16.0f, &record);
    // The graph is drawn once by this frame even though no value was added to it.
    EXPECT_EQ(core->GetDebugGraph(5)->GetRenderCount(), 1);
    core->AddDebugGraphValue(9, 1.0f); // outside the slots: ignored
    core->CreateDebugGraphs(false);
    for (int32_t slot = 0; slot < CRenderCore::kDebugGraphCount; ++slot)
        EXPECT_EQ(core->GetDebugGraph(slot), nullptr);
    // A frame must also run with all graph slots empty.
    core->Frame(16.0f, &record);
}

TEST_F(CRenderCoreRequestsTest, APendingScreenshotIsSavedAsABitmapEvenWhileRenderIsDisabled)
{
    TempFolder folder;
    core->SetRenderDisabled(true);
    core->SaveScreenshot(folder.GamePath(u"shot.bmp"), true, -1, -1);
    // With true as the second argument the call just notes the request; the file appears during
    // the next frame.
    EXPECT_FALSE(folder.Exists("shot.bmp"));
    CGameToGraphicsInterchangeData record;
    core->Frame(16.0f, &record);
    ASSERT_TRUE(folder.Exists("shot.bmp"));
    const std::string file = folder.ReadFile("shot.bmp");
    // A bitmap holds its width in bytes 18 to 21 and its height in bytes 22 to 25, so the file
    // must be longer than 26 bytes for the reads below. The lowest byte comes first and is enough
    // for 64, 32 and 16.
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(file[18]), 64); // the back buffer's width
    EXPECT_FALSE(RenderShared().bScreenshotPending);
    // A ".jpg" path gives a JPEG file; another size a scaled picture.
    core->SaveScreenshot(folder.GamePath(u"shot.jpg"), false, -1, -1);
    // With false the picture is written within the call, with no frame in between. Sizes of -1
    // keep the back buffer's size, while 32 and 16 scale it.
    core->SaveScreenshot(folder.GamePath(u"small.bmp"), false, 32, 16);
    ASSERT_TRUE(folder.Exists("shot.jpg"));
    // A JPEG file starts with the bytes FF D8.
    EXPECT_EQ(folder.ReadFile("shot.jpg").substr(0, 2), std::string("\xFF\xD8", 2));
    ASSERT_TRUE(folder.Exists("small.bmp"));
    const std::string small = folder.ReadFile("small.bmp");
    ASSERT_GT(small.size(), 26u);
    EXPECT_EQ(static_cast<uint8_t>(small[18]), 32);
    EXPECT_EQ(static_cast<uint8_t>(small[22]), 16);
}

TEST_F(CRenderCoreRequestsTest, ACinematicPathFliesOnASmoothedClockAndEndsOnce)
{
    auto* path = new S2CinematicCameraPath();
    path->eyeTrack.samples[0] = D3DXVECTOR3(0.0f, 0.0f, 500.0f);
    path->eyeTrack.samples[1] = D3DXVECTOR3(100.0f, 0.0f, 500.0f);
    // Target, field of view and roll have equal samples at both ends, so the eye is what moves
    // along the path.
    path->targetTrack.samples[0] = path->targetTrack.samples[1] = D3DXVECTOR3(0.0f, 1000.0f, 0.0f);
    path->fieldOfViewTrack.samples[0] = path->fieldOfViewTrack.samples[1] = 0.8f;
    path->rollTrack.samples[0] = path->rollTrack.samples[1] = 0.5f;
    path->secondFieldOfView = 0.6f;
    // The end time is in seconds. The first frame reaches 0.0286 and the second 0.0286 + 0.02734 =
    // 0.05594, which is past it.
    path->endTime = 0.05f;
    core->SetCinematicCameraPath(path);

    CGameToGraphicsInterchangeData record;
    core->Frame(16.0f, &record);
    // The clock starts from 30 ms and eases towards the real frame: 28.6 ms.
    auto views = PostedOf<CCTID_MC_CinematicCameraBaseParams>(MainCommandType::kCinematicCameraBaseParams);
    ASSERT_EQ(views.size(), 1u);
    // The clock moves a tenth of the way from 30 to 16 ms, giving 28.6. The eye covers 100 units
    // in one second, so 0.0286 s puts it at 2.86.
    EXPECT_NEAR(views[0]->GetParams().vEye.x, 2.86f, 1e-3f);
    EXPECT_FLOAT_EQ(views[0]->GetParams().fFieldOfView, 0.8f);
    EXPECT_FLOAT_EQ(views[0]->GetParams().fSecondFieldOfView, 0.6f);
    EXPECT_EQ(CountPosted(MainCommandType::kCinematicCameraEnded), 0);

    core->Frame(16.0f, &record); // 27.34 ms more: past the end
    EXPECT_EQ(CountPosted(MainCommandType::kCinematicCameraEnded), 1);
    EXPECT_EQ(core->GetCinematicCameraPath(), nullptr);
    core->Frame(16.0f, &record);
    // The frame that passes the end still posts a view along with the end command. The third frame
    // finds no path and adds neither.
    EXPECT_EQ(CountPosted(MainCommandType::kCinematicCameraBaseParams), 2);
    EXPECT_EQ(CountPosted(MainCommandType::kCinematicCameraEnded), 1);
}
