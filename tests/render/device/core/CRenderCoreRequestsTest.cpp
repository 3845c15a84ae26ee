#include "render/deferred/C2DebugGraph.h"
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
    core->Frame(16.0f, &record);
    EXPECT_EQ(core->GetDebugGraph(5)->GetRenderCount(), 1);
    core->AddDebugGraphValue(9, 1.0f); // outside the slots: ignored
    core->CreateDebugGraphs(false);
    for (int32_t slot = 0; slot < CRenderCore::kDebugGraphCount; ++slot)
        EXPECT_EQ(core->GetDebugGraph(slot), nullptr);
    core->Frame(16.0f, &record);
}

TEST_F(CRenderCoreRequestsTest, APendingScreenshotIsSavedAsABitmapEvenWhileRenderIsDisabled)
{
    TempFolder folder;
    core->SetRenderDisabled(true);
    core->SaveScreenshot(folder.GamePath(u"shot.bmp"), true, -1, -1);
    EXPECT_FALSE(folder.Exists("shot.bmp"));
    CGameToGraphicsInterchangeData record;
    core->Frame(16.0f, &record);
    ASSERT_TRUE(folder.Exists("shot.bmp"));
    const std::string file = folder.ReadFile("shot.bmp");
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(file[18]), 64); // the back buffer's width
    EXPECT_FALSE(RenderShared().bScreenshotPending);
    // A JPEG or another size is not written yet.
    core->SaveScreenshot(folder.GamePath(u"shot.jpg"), false, -1, -1);
    core->SaveScreenshot(folder.GamePath(u"small.bmp"), false, 32, 16);
    EXPECT_FALSE(folder.Exists("shot.jpg"));
    EXPECT_FALSE(folder.Exists("small.bmp"));
}
