// One interface frame on the OpenGL back-end: an image item lands on the
// pixels its transform names, a text item inks only inside the box the game
// thread's text helper measured for it, and the minimap's picture shows where
// the explored grid says the ground is explored.
#include "app/core/S2GUIRenderData.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/resources/C2TextureLoader.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace platform;

// Draws interface items through a C2GUIManager into a 256 x 64 back buffer and checks the pixels
// read back from it. Each test fills S2GUIRenderData items on its own stack and passes their
// pointers to RenderElements between BeginScene and EndScene, so the items must outlive that call.
// Pixels are read after EndScene as four bytes each, blue first, and compared as 0xRRGGBB over a
// frame cleared to 0.
class GUIFrameGLTest : public GLDeviceFixture
{
protected:
    GUIFrameGLTest() : GLDeviceFixture(C2Size(256, 64)) {}
    void TearDown() override
    {
        // Fonts and the texture loader go before the base TearDown, which destroys the device: the
        // releases run while it still exists, and back-end errors they raise are still counted.
        ReleaseFontResources();
        C2TextureLoader::DestroyInstance();
        GLDeviceFixture::TearDown();
    }

    // A failed ASSERT here returns from this helper only; the calling test carries on.
    void DrawFrame(C2GUIManager& gui, const A2Array<S2GUIRenderData*>& elements)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
        gui.RenderElements(elements);
        device->EndScene();
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), m_pixels, width, height));
        ASSERT_EQ(width, 256u);
    }
    // 0xRRGGBB of the last frame read.
    uint32_t At(uint32_t x, uint32_t y) const
    {
        // Rows are 256 pixels of four bytes, so At(4, 16) starts at byte (16 * 256 + 4) * 4 =
        // 16400. Alpha is dropped.
        const uint8_t* p = &m_pixels[(y * 256u + x) * 4];
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

private:
    std::vector<uint8_t> m_pixels;
};

TEST_F(GUIFrameGLTest, TheImageLandsOnItsPixelsAndTheTextInksInsideItsMeasuredBox)
{
    C2GUIManager gui;
    S2GUIFontDesc desc;
    desc.sName = u"DejaVu Sans";
    desc.nSize = 16;
    gui.LoadFont(desc);
    // The name, size and two zeros must give the key LoadFont stored the font under, as the lookup
    // below confirms; the text item finds its font by the same key.
    const uint64_t key = MakeFontKey(u"DejaVu Sans", 16, 0, 0);
    ASSERT_NE(gui.FindFont(key), nullptr);
    const char16_t* const words = u"Hamburgefonstiv";
    C2FontHelper helper(u"DejaVu Sans", 16, 0, 0, key);
    float measured[2] = {0.0f, 0.0f};
    ASSERT_EQ(helper.MeasureText(words, measured), D3D_OK);
    ASSERT_GT(measured[0], 50.0f);

    // An untextured red image 8 x 4 pixels at (200, 4).
    S2GUIRenderData image;
    image.nColor = 0xFFFF0000u;
    D3DXMatrixScaling(&image.mTransform, 8.0f, 4.0f, 1.0f);
    // The scale is in pixels but the offset is a fraction of the back buffer: 200 / 256 = 0.78125.
    // The text item's offset below is in pixels.
    image.mTransform._41 = 200.0f / 256.0f;
    image.mTransform._42 = 4.0f / 64.0f;
    S2GUIRenderData text;
    text.nKind = S2GUIRenderData::kKindText;
    text.nFontKey = key;
    text.pText = new C2String(words);
    text.mTransform._41 = 20.0f;
    text.mTransform._42 = 30.0f;
    A2Array<S2GUIRenderData*> elements;
    elements.Add(&image);
    elements.Add(&text);

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
    gui.RenderElements(elements);
    device->EndScene();

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, 256u);
    ASSERT_EQ(height, 64u);
    // B, G, R bytes.
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &pixels[(y * width + x) * 4];
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    };
    // The scan takes in a two-pixel border around the image, so a shift or growth of one pixel
    // fails.
    for (uint32_t y = 2; y < 10; ++y)
        for (uint32_t x = 198; x < 210; ++x)
        {
            const bool inside = x >= 200 && x < 208 && y >= 4 && y < 8;
            EXPECT_EQ(at(x, y), inside ? 0xFF0000u : 0u) << x << ", " << y;
        }

    // The text starts at (20, 30) and gets one pixel of slack on each side: a measured width of
    // 100 allows ink up to x = 121.
    const float right = 21.0f + measured[0];
    const float bottom = 31.0f + measured[1];
    int inked = 0;
    // Stopping at 190 keeps the red image, which starts at x = 200, from counting as ink.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < 190; ++x)
        {
            if (at(x, y) == 0u)
                continue;
            ++inked;
            EXPECT_TRUE(x >= 19 && static_cast<float>(x) <= right && y >= 29 && static_cast<float>(y) <= bottom)
                << "ink at " << x << ", " << y << " outside (19, 29)-(" << right << ", " << bottom << ")";
        }
    // Without this a frame with no text would pass the box check.
    EXPECT_GT(inked, 100);
}

TEST_F(GUIFrameGLTest, TheMinimapShowsItsPictureOnlyWhereTheGridIsExplored)
{
    C2GUIManager gui;
    constexpr uint32_t kPicture = 77;
    gui.GetTexture(kPicture, C2GUIManager::kGUIWhiteTextureName);
    ASSERT_NE(gui.FindTexture(kPicture), nullptr);
    // The white picture over 64 x 32 pixels at the top left.
    S2GUIRenderData background;
    background.nTextureId = kPicture;
    background.nColor = 0xFFFFFFFFu;
    background.nFlags |= S2GUIRenderData::kFlagMinimapBackground;
    D3DXMatrixScaling(&background.mTransform, 64.0f, 32.0f, 1.0f);
    // The grid's left half explored (255), the right half not (0).
    S2GUIRenderData map;
    map.nKind = S2GUIRenderData::kKindMinimap;
    map.pMinimap = new S2MinimapRenderData();
    S2MinimapRenderData& m = *map.pMinimap;
    m.rcScreen = C2Rect(0, 0, 64, 32);
    m.fWorldMaxX = 100.0f;
    m.fWorldMaxY = 100.0f;
    m.bFlag = false;
    // Four cells over 64 pixels are 16 pixels each, so explored ground ends at x = 32; the probes
    // at 4 and 60 sit well away from that border.
    m.nMaskWidth = 4;
    m.nMaskHeight = 1;
    m.pMask = new uint8_t[4]{255, 255, 0, 0};
    A2Array<S2GUIRenderData*> both;
    both.Add(&map);
    both.Add(&background);

    // Before the grid's first upload the whole picture shows.
    DrawFrame(gui, both);
    EXPECT_EQ(At(4, 16), 0xFFFFFFu);
    EXPECT_EQ(At(60, 16), 0xFFFFFFu);
    // The frame above was draw 1, so the count starts at 2 and the last pass is draw
    // kOverlayUploadInterval, whose pixels At then reads.
    for (int draw = 2; draw <= C2GUIManager::kOverlayUploadInterval; ++draw)
        DrawFrame(gui, both);
    ASSERT_NE(gui.GetOverlayTexture(gui.GetOverlayIndex()), nullptr);
    EXPECT_EQ(At(4, 16), 0xFFFFFFu) << "explored ground shows the picture";
    EXPECT_EQ(At(60, 16), 0u) << "unexplored ground is masked";
    EXPECT_EQ(At(100, 16), 0u) << "nothing outside the minimap";
}

} // namespace
