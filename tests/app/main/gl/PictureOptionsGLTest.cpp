// The options' picture settings change what the player sees of the sample
// map on the real OpenGL device: the same view, the same frame of a still
// camera, measured with each setting at its default and moved to either end.
#include "profile/options/C2Options.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/gl/ScreenPixels.h"
#include "tests/app/main/gl/WindowedFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

using namespace playablepath;
using namespace screenpixels;

namespace
{
// The scene above the HUD and left of the quest tracker, whose words the
// picture settings leave as they are.
constexpr SArea kScene{0, 0, kPathWidth * 3 / 4, kPathHeight * 4 / 5};

struct SPicture
{
    double luminance;
    double spread;
    double colourfulness; // the mean of each pixel's largest channel minus its smallest
};

SPicture Measure(const platform::DecodedImage& image)
{
    const SColour mean = Mean(image, kScene);
    double colour = 0.0;
    int64_t count = 0;
    for (int32_t y = kScene.top; y < kScene.bottom; y += 2)
        for (int32_t x = kScene.left; x < kScene.right; x += 2)
        {
            const uint8_t* p = PixelAt(image, x, y);
            colour += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            ++count;
        }
    return {0.299 * mean.r + 0.587 * mean.g + 0.114 * mean.b, LuminanceSpread(image, kScene),
            count > 0 ? colour / static_cast<double>(count) : 0.0};
}

class PictureOptionsGLTest : public WindowedFixture
{
protected:
    // The settings as the options window leaves them when it closes: saved,
    // and so sent to the render core.
    SPicture ShotWith(const char* name, const std::function<void(C2Options&)>& set)
    {
        C2Options& options = *C2Options::GetInstance();
        options.SetBrightness(128);
        options.SetContrast(128);
        options.SetGamma(1.0f);
        options.SetSaturation(1.0f);
        set(options);
        options.Save();
        for (int32_t frame = 0; frame < 4; ++frame)
            Frame();
        platform::DecodedImage image;
        Screenshot(name, image);
        const SPicture picture = Measure(image);
        std::printf("[ picture  ] %-16s luminance %.1f, spread %.1f, colourfulness %.1f\n", name, picture.luminance,
                    picture.spread, picture.colourfulness);
        return picture;
    }
};
} // namespace

TEST_F(PictureOptionsGLTest, BrightnessContrastGammaAndSaturationChangeTheSameView)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntil([] { return LocalHero() != nullptr && Battle()->GetFadeTime() <= 0.0f; }))
        << "the level fades in";
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    const SPicture plain = ShotWith("defaults", [](C2Options&) {});
    ASSERT_GT(plain.luminance, 20.0) << "a lit scene to measure";
    ASSERT_GT(plain.colourfulness, 5.0);

    struct SCase
    {
        const char* name;
        std::function<void(C2Options&)> set;
        double SPicture::*measure;
        bool rises;
    };
    const SCase cases[] = {
        {"brightness 255", [](C2Options& o) { o.SetBrightness(255); }, &SPicture::luminance, true},
        {"brightness 0", [](C2Options& o) { o.SetBrightness(0); }, &SPicture::luminance, false},
        {"contrast 255", [](C2Options& o) { o.SetContrast(255); }, &SPicture::spread, true},
        {"contrast 0", [](C2Options& o) { o.SetContrast(0); }, &SPicture::spread, false},
        // The slider's ends: a gamma above 1 lifts the dark and middle tones.
        {"gamma 2.2", [](C2Options& o) { o.SetGamma(2.2f); }, &SPicture::luminance, true},
        {"gamma 0.45", [](C2Options& o) { o.SetGamma(0.45454544f); }, &SPicture::luminance, false},
        {"saturation 2", [](C2Options& o) { o.SetSaturation(2.0f); }, &SPicture::colourfulness, true},
        {"saturation 0", [](C2Options& o) { o.SetSaturation(0.0f); }, &SPicture::colourfulness, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double before = plain.*c.measure;
        const double after = ShotWith(c.name, c.set).*c.measure;
        if (c.rises)
            EXPECT_GT(after, before * 1.05 + 1.0);
        else
            EXPECT_LT(after, before * 0.95 - 1.0);
    }
    EXPECT_LT(ShotWith("saturation 0", [](C2Options& o) { o.SetSaturation(0.0f); }).colourfulness, 2.0)
        << "no saturation leaves greys";
    // Back at the defaults the view is the one measured first.
    const SPicture again = ShotWith("defaults again", [](C2Options&) {});
    EXPECT_NEAR(again.luminance, plain.luminance, 0.5);
}
