// The hero and the companion drawn after a load, on the real OpenGL device:
// a session of the player's (a trade, the ferryman's talk, damage and the
// healing prayer, changed options), the game menu's Exit, Continue; the
// hero's figure stands out of the green ground where it was saved.
#include "app/core/S2CameraParams.h"
#include "cameras/CCameraManager.h"
#include "tests/app/main/SessionSteps.h"
#include "tests/app/main/gl/WindowedFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace playablepath;
using namespace screenpixels;

namespace
{
class ReloadedHeroGLTest : public CSessionSteps<WindowedFixture>
{
protected:
    // The screen box the unit's figure takes: from its feet to its head, as
    // wide as it is deep on screen.
    SArea FigureBox(CUnitActor& unit) const
    {
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        auto screen = [this, &camera](D3DXVECTOR3 world) {
            D3DXVECTOR3 clip;
            D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
            return D3DXVECTOR2((clip.x + 1.0f) * 0.5f * static_cast<float>(m_screenWidth),
                               (1.0f - clip.y) * 0.5f * static_cast<float>(m_screenHeight));
        };
        const D3DXVECTOR3 at = unit.GetPosition();
        const D3DXVECTOR2 feet = screen(at);
        const D3DXVECTOR2 head = screen(D3DXVECTOR3(at.x, at.y, at.z + 14.0f));
        const float half = std::max(4.0f, (feet.y - head.y) * 0.2f);
        return {static_cast<int32_t>(feet.x - half), static_cast<int32_t>(head.y),
                static_cast<int32_t>(feet.x + half), static_cast<int32_t>(feet.y)};
    }
    // The share of the box where red leads green: the tan figure over the
    // green ground.
    static double FigureShare(const platform::DecodedImage& shot, SArea box)
    {
        int64_t figure = 0;
        ForEachPixel(shot, box, [&figure](uint8_t, uint8_t g, uint8_t r) {
            if (r > g + 12)
                ++figure;
        });
        return static_cast<double>(figure) / static_cast<double>(std::max<int64_t>(PixelCount(shot, box), 1));
    }
    double HeroShare(const char* name)
    {
        FramesFor(500.0f);
        platform::DecodedImage shot;
        Screenshot(name, shot);
        const SArea box = FigureBox(*LocalHero());
        const double share = FigureShare(shot, box);
        std::printf("[ hero     ] %s: box (%d, %d)-(%d, %d), %.2f figure\n", name, box.left, box.top, box.right,
                    box.bottom, share);
        return share;
    }
};
} // namespace

// The figure is measured as a share of its box on the screen: the quarter screen does.
TEST_F(ReloadedHeroGLTest, AfterTradeTalkPrayerAndOptionsContinueDrawsTheHeroWhereItWasSaved)
{
    PlayAtAQuarterScreen();
    PickLowDetail();
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntil([] { return LocalHero() != nullptr && Battle()->GetFadeTime() <= 0.0f; }));
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_NO_FATAL_FAILURE(SellAndBuyBackAtThePedlar());
    ASSERT_NO_FATAL_FAILURE(TalkToTheFerryman());
    LocalHero()->ChangeHealth(-20.0f, nullptr);
    ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey());
    ASSERT_NO_FATAL_FAILURE(ChangeTheOptions());
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    const double before = HeroShare("before");
    ASSERT_GT(before, 0.3) << "the hero is drawn before the save";

    ASSERT_NO_FATAL_FAILURE(SaveThroughTheGameMenuAndContinueExpectingEqual());
    ASSERT_TRUE(FramesUntil([] { return LocalHero() != nullptr && Battle()->GetFadeTime() <= 0.0f; }));
    EXPECT_GT(HeroShare("continued"), 0.3) << "the loaded hero is drawn where it was saved";
}
