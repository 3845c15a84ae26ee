// The video player on the OpenGL back-end: the test's clip plays at 25 frames
// a second, and the "WMV" technique turns the Y, U and V planes into the
// colours its conversion gives.
#include "render/device/media/CWMVPlayer.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVDecoder.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/platform/VideoTestEncoder.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace platform;

namespace
{
class WMVPlayerGLTest : public GLDeviceFixture
{
protected:
    WMVPlayerGLTest() : GLDeviceFixture(C2Size(64, 48)) {}

    // The centre byte of a plane texture's level 0.
    static int CentreByte(CGFXTexture2D* texture)
    {
        if (texture == nullptr || texture->GetTexture() == nullptr)
            return -1;
        D3DLOCKED_RECT locked;
        if (texture->GetTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return -1;
        const uint32_t x = texture->GetDesc().Width / 2;
        const uint32_t y = texture->GetDesc().Height / 2;
        const int value = static_cast<const uint8_t*>(locked.pBits)[static_cast<size_t>(y) * locked.Pitch + x];
        texture->GetTexture()->UnlockRect(0);
        return value;
    }

    // The "WMV" pixel program's conversion of one Y, U, V triple, as 0-255
    // channel values (R, G, B), at the default options (128, 128, gamma 1).
    static void Convert(int yByte, int uByte, int vByte, double rgb[3])
    {
        const double option = 128.0 / 255.0 * 0.5 + 0.75;
        const double y = (yByte / 255.0 - 16.0 / 255.0) * (255.0 / 219.0);
        const double u = uByte / 255.0 - 0.5;
        const double v = vByte / 255.0 - 0.5;
        const double raw[3] = {y + 1.596 * v, y - 0.392 * u - 0.813 * v, y + 2.017 * u};
        for (int i = 0; i < 3; ++i)
            rgb[i] = std::clamp(std::clamp((raw[i] - 0.5) * option + 0.5, 0.0, 1.0) * option, 0.0, 1.0) * 255.0;
    }

    // Draws the player over the whole back buffer and reads its centre pixel (R, G, B).
    void DrawCentre(CWMVPlayer& player, int rgb[3])
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
        player.DrawIfNonModal();
        device->EndScene();
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
        ASSERT_EQ(width, 64u);
        ASSERT_EQ(height, 48u);
        const uint8_t* p = &pixels[(24u * width + 32u) * 4u]; // B, G, R, A
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    }
};
} // namespace

TEST_F(WMVPlayerGLTest, TheClipPlaysAt25FramesASecondInTheColoursOfItsPlanes)
{
    const std::vector<uint8_t> clip = testvideo::EncodeClip();
    ASSERT_FALSE(clip.empty()) << "the test clip could not be encoded";
    CWMVPlayer player;
    player.SetTargetRect(C2Rect(), false);
    ASSERT_TRUE(player.OpenMemory(clip.data(), clip.size(), false));
    player.Play(true, false, false, 0, 0.0f);
    CWMVDecoder& decoder = player.GetDecoder();

    struct Case
    {
        int frame;
        float stepMilliseconds;
    };
    int luma[2] = {};
    int index = 0;
    for (const Case& c : {Case{10, 400.0f}, Case{20, 400.0f}})
    {
        player.Update(c.stepMilliseconds);
        EXPECT_EQ(player.GetFramesDecoded(), static_cast<uint32_t>(c.frame + 1)) << "frames 0 to " << c.frame;
        const int y = CentreByte(decoder.GetLumaTexture());
        const int u = CentreByte(decoder.GetUTexture());
        const int v = CentreByte(decoder.GetVTexture());
        ASSERT_GE(y, 0);
        ASSERT_GE(u, 0);
        ASSERT_GE(v, 0);
        EXPECT_NEAR(y, 8 * c.frame, 3) << "frame " << c.frame;
        double expected[3];
        Convert(y, u, v, expected);
        int drawn[3];
        DrawCentre(player, drawn);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(drawn[i], expected[i], 4.0) << "frame " << c.frame << " channel " << "RGB"[i];
        luma[index++] = drawn[1];
    }
    EXPECT_GT(luma[1], luma[0]) << "frame 20 is brighter than frame 10";
    EXPECT_TRUE(player.IsActive());

    // Half opaque over the black clear: blending is on while the quad is drawn.
    player.SetAlpha(0.5f);
    int blended[3];
    DrawCentre(player, blended);
    EXPECT_NEAR(blended[1], luma[1] * 0.5, 4.0);
}
