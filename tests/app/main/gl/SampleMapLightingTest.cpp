// The sample map's light on the real OpenGL device at 1280 x 720 (EGL
// surfaceless on Mesa without a display): the hero casts the sun's shadow on
// the ground, the side of the hero away from the sun keeps the ambient light,
// and the lamp by the start point lights the ground around it. Each check
// compares one place of the ground with itself under another light: the
// caster walked away, the lamp switched off.
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "render/device/core/CRenderCore.h"
#include "render/environment/C2WeatherSystem.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/gl/ScreenPixels.h"
#include "tests/app/main/gl/WindowedFixture.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace playablepath;
using namespace screenpixels;

namespace
{
// The sample figures' box: 8 x 8 wide, 18 high from the foot.
constexpr float kFigureHalfWidth = 4.0f;
constexpr float kFigureHeight = 18.0f;
// Half the side of the square of pixels measured at a place.
constexpr int32_t kPatch = 3;

double Luminance(const SColour& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

class SampleMapLightingTest : public WindowedFixture
{
protected:
    static CRenderCore* RenderCore() { return CRenderCore::PeekInstance(); }

    // The level faded in, every figure standing still.
    void StartOnTheSampleMapAndSettle()
    {
        StartNewCharacterOnTheSampleMap();
        ASSERT_TRUE(FramesUntil([] { return LocalHero() != nullptr && Battle()->GetFadeTime() <= 0.0f; }))
            << "the level fades in";
        ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    }

    // A few frames on a still camera, so that what changed shows.
    void SettledFrames()
    {
        for (int32_t frame = 0; frame < 4; ++frame)
            Frame();
    }

    // Where a world point shows on the screen of the camera drawn last.
    static D3DXVECTOR2 OnScreen(const D3DXVECTOR3& world)
    {
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
        return D3DXVECTOR2((clip.x + 1.0f) * 0.5f * static_cast<float>(kPathWidth),
                           (1.0f - clip.y) * 0.5f * static_cast<float>(kPathHeight));
    }
    static SArea PatchAround(const D3DXVECTOR2& at)
    {
        const int32_t x = static_cast<int32_t>(std::lround(at.x));
        const int32_t y = static_cast<int32_t>(std::lround(at.y));
        return {x - kPatch, y - kPatch, x + kPatch + 1, y + kPatch + 1};
    }
    static bool InsideTheScreen(const SArea& area)
    {
        return area.left >= 0 && area.top >= 0 && area.right <= kPathWidth && area.bottom <= kPathHeight;
    }
    // The screen rectangle a figure standing at the foot point covers.
    static SArea FigureOnScreen(const D3DXVECTOR3& foot)
    {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int32_t corner = 0; corner < 8; ++corner)
        {
            const D3DXVECTOR3 p(foot.x + ((corner & 1) ? kFigureHalfWidth : -kFigureHalfWidth),
                                foot.y + ((corner & 2) ? kFigureHalfWidth : -kFigureHalfWidth),
                                foot.z + ((corner & 4) ? kFigureHeight : 0.0f));
            const D3DXVECTOR2 s = OnScreen(p);
            left = std::min(left, s.x), right = std::max(right, s.x);
            top = std::min(top, s.y), bottom = std::max(bottom, s.y);
        }
        return {static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                static_cast<int32_t>(std::ceil(right)) + 1, static_cast<int32_t>(std::ceil(bottom)) + 1};
    }
    static bool Overlap(const SArea& a, const SArea& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    // No figure of the level (soldiers, the hero among them, and the map's
    // people) is drawn over the area.
    static bool NoFigureCovers(const SArea& area)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        std::vector<D3DXVECTOR3> feet;
        for (auto& entry : entities->m_Soldiers)
            feet.push_back(entry.second->GetPosition());
        for (auto& entry : entities->m_UnitActors)
            feet.push_back(entry.second->GetPosition());
        for (const D3DXVECTOR3& foot : feet)
            if (Overlap(area, FigureOnScreen(foot)))
            {
                std::printf("[ figures  ] a figure at (%.1f, %.1f) covers (%d, %d)-(%d, %d)\n", foot.x, foot.y,
                            area.left, area.top, area.right, area.bottom);
                return false;
            }
        return true;
    }

    static const C2DirectLight& Sun() { return RenderCore()->GetCurrentWeatherSetting()->Sun; }

    // The lamps of every weather setting and of the current one on or off.
    static void SwitchTheLamps(bool on)
    {
        C2WeatherSystem* weather = RenderCore()->GetWeatherSystem();
        for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
            for (C2PointLight& light : weather->GetSetting(w).PointLights)
                light.SkipFlag = !on;
        for (C2PointLight& light : weather->GetCurrentSetting().PointLights)
            light.SkipFlag = !on;
    }

    // The sun's shadow strength of every weather setting and of the current one.
    static void SetShadowIntensity(float value)
    {
        C2WeatherSystem* weather = RenderCore()->GetWeatherSystem();
        for (int32_t w = 0; w < C2WeatherSystem::kWeatherTypeCount; ++w)
            weather->GetSetting(w).Sun.ShadowIntensity = value;
        weather->GetCurrentSetting().Sun.ShadowIntensity = value;
    }

    // The ground under the lamp by the start point is brighter with the lamp on
    // than the same place with it off; ground beyond the lamp's reach is the same
    // either way.
    void ExpectTheLampToLightTheGroundWithinItsReachOnly()
    {
        const A2Array<C2PointLight>& lamps = RenderCore()->GetCurrentWeatherSetting()->PointLights;
        ASSERT_EQ(lamps.GetCount(), 1);
        const C2PointLight lamp = lamps[0];
        SettledFrames();

        const D3DXVECTOR3 under(lamp.Position.x, lamp.Position.y,
                                GroundHeight(D3DXVECTOR2(lamp.Position.x, lamp.Position.y)));
        // Beyond the reach of the lamp's volume (1.1 x its range), across the screen from it.
        const D3DXVECTOR3 beyond = under + D3DXVECTOR3(0.0f, lamp.Range * 1.1f + 20.0f, 0.0f);
        const SArea lit = PatchAround(OnScreen(under));
        const SArea far = PatchAround(OnScreen(beyond));
        std::printf("[ lamp     ] under the lamp at pixels (%d, %d), beyond its reach (%.0f, %.0f) at (%d, %d)\n",
                    lit.left + kPatch, lit.top + kPatch, beyond.x, beyond.y, far.left + kPatch, far.top + kPatch);
        ASSERT_TRUE(InsideTheScreen(lit));
        ASSERT_TRUE(InsideTheScreen(far));
        ASSERT_TRUE(NoFigureCovers(lit));
        ASSERT_TRUE(NoFigureCovers(far));

        platform::DecodedImage on;
        ASSERT_NO_FATAL_FAILURE(Screenshot("lamp_on", on));
        SwitchTheLamps(false);
        SettledFrames();
        platform::DecodedImage off;
        ASSERT_NO_FATAL_FAILURE(Screenshot("lamp_off", off));

        const double litOn = Luminance(Mean(on, lit));
        const double litOff = Luminance(Mean(off, lit));
        const SColour farOn = Mean(on, far);
        const SColour farOff = Mean(off, far);
        std::printf("[ lamp     ] under the lamp: %.1f on, %.1f off; beyond its reach: %.1f on, %.1f off\n", litOn,
                    litOff, Luminance(farOn), Luminance(farOff));
        EXPECT_GT(litOn, litOff * 1.25) << "the lamp lights its patch";
        EXPECT_GT(litOff, 4.0) << "the patch is lit by the sun as well";
        EXPECT_LE(LargestChannelDifference(farOn, farOff), 2.0) << "nothing changes beyond its reach";
    }

    // Where the sun's shadow of the figures at the entry point must fall (the
    // shadow of their middle, half their height up) it darkens the ground against
    // the same place, same camera, with the shadow's strength at 0; the hero's
    // side away from the sun keeps the ambient light (no black pixel on the
    // figure or its shadow).
    void ExpectTheSunsShadowWhereTheSunPutsItAndTheAmbientLightOnTheShadedSide()
    {
        // The sun and the ambient light alone.
        SwitchTheLamps(false);
        SettledFrames();
        const D3DXVECTOR3& direction = Sun().Direction;
        ASSERT_LT(direction.z, -0.2f) << "a sun that shines down";
        ASSERT_GT(Sun().ShadowIntensity, 0.5f);
        const D3DXVECTOR3 foot = LocalHero()->GetPosition();
        // A point h above the foot, carried along the sun's direction down to the ground.
        const float h = kFigureHeight * 0.4f;
        const D3DXVECTOR3 shadow(foot.x + direction.x * h / -direction.z, foot.y + direction.y * h / -direction.z,
                                 foot.z);
        // Across the figure from its shadow: ground the sun reaches either way.
        const D3DXVECTOR3 sunny(foot.x - direction.x * h / -direction.z, foot.y - direction.y * h / -direction.z,
                                foot.z);
        const SArea shaded = PatchAround(OnScreen(shadow));
        const SArea lit = PatchAround(OnScreen(sunny));
        std::printf("[ shadow   ] hero at (%.1f, %.1f), its shadow's middle at (%.1f, %.1f), pixels (%d, %d)\n", foot.x,
                    foot.y, shadow.x, shadow.y, shaded.left + kPatch, shaded.top + kPatch);
        ASSERT_TRUE(InsideTheScreen(shaded));
        ASSERT_TRUE(InsideTheScreen(lit));
        ASSERT_TRUE(NoFigureCovers(shaded)) << "the place is ground, not a figure in front of it";
        ASSERT_TRUE(NoFigureCovers(lit));
        platform::DecodedImage withShadow;
        ASSERT_NO_FATAL_FAILURE(Screenshot("shadow_on", withShadow));

        const SArea figure = FigureOnScreen(foot);
        const double black = DarkShare(withShadow, figure, 4);
        std::printf("[ shadow   ] the hero's box (%d, %d)-(%d, %d): %.2f %% black\n", figure.left, figure.top,
                    figure.right, figure.bottom, black * 100.0);
        EXPECT_EQ(black, 0.0) << "the hero's side away from the sun keeps the ambient light";

        SetShadowIntensity(0.0f);
        SettledFrames();
        platform::DecodedImage withoutShadow;
        ASSERT_NO_FATAL_FAILURE(Screenshot("shadow_off", withoutShadow));

        const double inShadow = Luminance(Mean(withShadow, shaded));
        const double unshadowed = Luminance(Mean(withoutShadow, shaded));
        std::printf("[ shadow   ] the place's luminance: %.1f in the shadow, %.1f with the shadow's strength at 0; "
                    "across the figure %.1f and %.1f\n",
                    inShadow, unshadowed, Luminance(Mean(withShadow, lit)), Luminance(Mean(withoutShadow, lit)));
        EXPECT_LT(inShadow, unshadowed * 0.85) << "the shadow darkens the ground";
        EXPECT_GT(inShadow, 4.0) << "the ambient light still reaches the shadow";
        EXPECT_LE(LargestChannelDifference(Mean(withShadow, lit), Mean(withoutShadow, lit)), 2.0)
            << "the sunny side is lit either way";
    }
};

// One start on the sample map checks both lights at the entry point: the
// start and the settling of the level are most of such a process (each
// check alone took about 25 CPU-s, both together as much). The lamp goes
// first, as it needs the level's lights as they come; the sun's check turns
// the lamps off, as the lamp's check leaves them.
TEST_F(SampleMapLightingTest, TheLampLightsTheGroundWithinItsReachOnlyAndTheHeroCastsTheSunsShadowWhereTheSunPutsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleMapAndSettle());
    ASSERT_NO_FATAL_FAILURE(ExpectTheLampToLightTheGroundWithinItsReachOnly());
    ASSERT_NO_FATAL_FAILURE(ExpectTheSunsShadowWhereTheSunPutsItAndTheAmbientLightOnTheShadedSide());
}

// The shadow goes with its caster: the place of the hero's shadow is darker
// than the same place once the hero has walked away and the camera with it
// (the shadow view follows the camera, so the map is redrawn from a new place
// each frame and keeps nothing of the frames before).
TEST_F(SampleMapLightingTest, TheHerosShadowGoesWithTheHero)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleMapAndSettle());
    SwitchTheLamps(false);
    // The companion stays at the entry point: the hero steps aside to stand alone.
    const D3DXVECTOR3 entry = LocalHero()->GetPosition();
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(entry.x, entry.y + 110.0f), 10.0f));
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    SettledFrames();
    const D3DXVECTOR3& direction = Sun().Direction;
    const D3DXVECTOR3 foot = LocalHero()->GetPosition();
    const float h = kFigureHeight * 0.4f;
    const D3DXVECTOR3 shadow(foot.x + direction.x * h / -direction.z, foot.y + direction.y * h / -direction.z,
                             foot.z);
    const SArea shaded = PatchAround(OnScreen(shadow));
    ASSERT_TRUE(InsideTheScreen(shaded));
    ASSERT_TRUE(NoFigureCovers(shaded));
    platform::DecodedImage withHero;
    ASSERT_NO_FATAL_FAILURE(Screenshot("shadow_hero_here", withHero));
    // On sideways, so that the place stays in view; the hero's new shadow falls far from it.
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(foot.x, foot.y + 110.0f), 10.0f));
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    SettledFrames();
    const SArea same = PatchAround(OnScreen(shadow));
    ASSERT_TRUE(InsideTheScreen(same));
    ASSERT_TRUE(NoFigureCovers(same));
    platform::DecodedImage withoutHero;
    ASSERT_NO_FATAL_FAILURE(Screenshot("shadow_hero_away", withoutHero));
    const double inShadow = Luminance(Mean(withHero, shaded));
    const double inSun = Luminance(Mean(withoutHero, same));
    std::printf("[ shadow   ] the place's luminance: %.1f in the hero's shadow, %.1f with the hero away\n", inShadow,
                inSun);
    EXPECT_LT(inShadow, inSun * 0.85) << "the shadow darkens the ground";
}

} // namespace
