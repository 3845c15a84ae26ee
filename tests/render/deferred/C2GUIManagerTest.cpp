/*
 * Draws text elements through a C2GUIManager on a test device and checks the font table, the alpha
 * reference, the draw count and the width of the quads. The fixture opens a scene before it makes
 * the manager. Each test loads the same font, and the drawing tests build elements that carry its
 * key and pass them as raw pointers to RenderElements, so the elements must outlive that call.
 * Results are read from the device's state and call record or from the font's vertex buffer.
 */
#include "render/deferred/C2GUIManager.h"

#include "app/core/S2GUIRenderData.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

class GUIManagerTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        MakeDevice(1920, 1080);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        manager = std::make_unique<C2GUIManager>();
    }
    // Undoes SetUp backwards: the manager goes while the scene is still open, and the font
    // resources are released before the base fixture's own teardown.
    void TearDown() override
    {
        manager.reset();
        device->EndScene();
        ReleaseFontResources();
        DeviceTest::TearDown();
    }

    // "Arial" 12, outline 2, bold: the font the tests draw with.
    uint64_t LoadArial()
    {
        S2GUIFontDesc desc;
        desc.sName = u"Arial";
        desc.nSize = 12;
        desc.nWeight = 2;
        desc.abStyles[0] = true;
        manager->LoadFont(desc);
        // The arguments must repeat the description above, with abStyles[0] as style bit 1, or the
        // tests would look under a key that LoadFont never filed.
        return MakeFontKey(u"Arial", 12, 2, 1);
    }

    // A null text or scale leaves that member of the element unset, which is how the tests build
    // incomplete elements.
    static std::unique_ptr<S2GUIRenderData> Text(uint64_t key, const char16_t* text, const float* scale)
    {
        auto element = std::make_unique<S2GUIRenderData>();
        element->nKind = S2GUIRenderData::kKindText;
        element->nFontKey = key;
        if (text != nullptr)
            element->pText = new C2String(text);
        if (scale != nullptr)
        {
            element->SetValue(*scale);
        }
        element->mTransform._41 = 40.0f;
        element->mTransform._42 = 60.0f;
        return element;
    }

    uint64_t Draws() const { return Count(platform::D3DCall::DrawPrimitive); }

    std::unique_ptr<C2GUIManager> manager;
};

TEST_F(GUIManagerTest, FontsAreFiledUnderTheHelpersKeyOnce)
{
    const uint64_t key = LoadArial();
    // The low half of the key reads 01, 02, 000C: style 1, outline 2 and size 12.
    EXPECT_EQ(key, 0x2B2288830102000Cull);
    C2Font* font = manager->FindFont(key);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetKey(), key);
    EXPECT_EQ(font->GetOutlineWidth(), 2);
    EXPECT_EQ(font->GetStyle(), 1u);
    LoadArial();
    // The same pointer shows that a second load keeps the existing font instead of replacing it.
    EXPECT_EQ(manager->FindFont(key), font);
    EXPECT_EQ(manager->GetFontCount(), 1);
    manager->LoadFont(S2GUIFontDesc{});
    EXPECT_EQ(manager->GetFontCount(), 1);
    manager->Clear();
    EXPECT_EQ(manager->FindFont(key), nullptr);
}

TEST_F(GUIManagerTest, TheAlphaReferenceIsNinetyUntilTheFirstText)
{
    const uint64_t key = LoadArial();
    A2Array<S2GUIRenderData*> none;
    D3D()->ClearCallRecord();
    // Even an empty list sets the alpha test and its reference; only the draws are missing.
    manager->RenderElements(none);
    EXPECT_TRUE(device->IsAlphaTestOn());
    EXPECT_EQ(device->GetAlphaRef(), 90);
    EXPECT_EQ(Draws(), 0u);

    auto text = Text(key, u"Hello", nullptr);
    A2Array<S2GUIRenderData*> elements;
    elements.Add(text.get());
    manager->RenderElements(elements);
    EXPECT_EQ(device->GetAlphaRef(), 8);
    EXPECT_EQ(Draws(), 2u); // outline and glyph pass
}

TEST_F(GUIManagerTest, TextsWithoutAFontOrATextAreSkipped)
{
    const uint64_t key = LoadArial();
    // Adding 1 turns the size in the key from 12 into 13, and no font is filed there.
    auto unknown = Text(key + 1, u"Hello", nullptr);
    auto empty = Text(key, nullptr, nullptr);
    A2Array<S2GUIRenderData*> elements;
    elements.Add(unknown.get());
    elements.Add(empty.get());
    D3D()->ClearCallRecord();
    manager->RenderElements(elements);
    EXPECT_EQ(Draws(), 0u);
    // A skipped element does not count as the first text, so the reference stays at 90.
    EXPECT_EQ(device->GetAlphaRef(), 90);
}

TEST_F(GUIManagerTest, ScalesNearOneOrNotPositiveDrawUnscaled)
{
    const uint64_t key = LoadArial();
    C2Font* font = manager->FindFont(key);
    struct Case
    {
        float scale;
        float drawn; // the factor the quads are drawn at
    };
    // Scales 0.0005 and 0.0009 away from one snap to 1, while 1.002 is far enough away to be kept.
    // Zero and negative scales fall back to 1 as well.
    for (const Case& c : {Case{0.9995f, 1.0f}, Case{1.0009f, 1.0f}, Case{0.0f, 1.0f}, Case{-2.0f, 1.0f},
                          Case{1.002f, 1.002f}, Case{0.5f, 0.5f}})
    {
        auto text = Text(key, u"W", &c.scale);
        A2Array<S2GUIRenderData*> elements;
        elements.Add(text.get());
        manager->RenderElements(elements);
        // The buffer still holds the quad just drawn. A vertex takes 16 bytes and starts with its
        // x, so offsets 16 and 32 are the x of vertices 1 and 2.
        const std::vector<uint8_t>& bytes = font->GetVertexBuffer()->GetBuffer()->Bytes();
        float left = 0.0f;
        float right = 0.0f;
        std::memcpy(&left, bytes.data() + 16, 4);  // vertex 1: left, top
        std::memcpy(&right, bytes.data() + 32, 4); // vertex 2: right, bottom
        const C2Font::D3DXVECTOR5& w = font->GetGlyphs().Get(u'W');
        const float cell = (w.right - w.left) * static_cast<float>(font->GetAtlasSize());
        // Clip space is 2 wide across 1920 pixels, so the factor 1920 / 2 turns the difference
        // back into pixels.
        EXPECT_NEAR((right - left) * 1920.0f / 2.0f, cell * c.drawn, 1e-2) << c.scale;
    }
}

} // namespace
