// Billboard and mesh resources built from their descriptions: textures from
// the effect's folder, the frame table and its limit, the models' loading.
#include "EffectTableFixture.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/effects/CEffect.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CResourceData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class EffectResourcesTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the device and the shader folder used below come from
        // it.
        RenderCoreTest::SetUp();
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // Four rows of 16 bytes, which is 4 bytes for each of the 4 pixels in a row.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        std::vector<uint8_t> bytes;
        // Saving a real texture gives the loader a proper DDS file to read without keeping one
        // beside the tests. Both files get the same bytes; the tests tell the textures apart by
        // pointer.
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes), platform::D3D_OK);
        delete texture;
        const std::string dds(bytes.begin(), bytes.end());
        shaders.Folder().WriteFile("fx/a.dds", dds);
        shaders.Folder().WriteFile("fx/b.dds", dds);
        effect.SetFolder(shaders.Folder().GamePath(u"fx\\"));
    }

    // The description points to the effect but is not one of its nodes, so the caller owns it.
    std::unique_ptr<CPSBillboardData> Billboard(std::initializer_list<const char16_t*> names, uint32_t columns,
                                                uint32_t rows)
    {
        auto data = std::make_unique<CPSBillboardData>(&effect);
        for (const char16_t* name : names)
            data->m_TextureNames.Add(C2String(name));
        data->m_nColumns = columns;
        data->m_nRows = rows;
        return data;
    }

    // Declared before the effect, so it is built first and destroyed after it.
    EffectTableFixture tables;
    CEffect effect;
};

} // namespace

TEST_F(EffectResourcesTest, FramesRunThroughTheTilesOfEachTextureInTurnSkippingFailedOnes)
{
    const auto data = Billboard({u"a.dds", u"b.dds"}, 4, 4);
    CPSBillboard billboard(&effect);
    ASSERT_TRUE(billboard.Create(*data));
    ASSERT_EQ(billboard.GetTextures().GetCount(), 2);
    // Two textures of 4 x 4 tiles give 2 * 16 = 32 frames.
    EXPECT_EQ(billboard.GetFrames().GetCount(), 32);
    struct Case
    {
        float value;
        int32_t index, texture;
        D3DXVECTOR2 offset;
    };
    // The value is a fraction of the whole table. 0.5 * 32 = 16 is the first tile of the second
    // texture. 0.2 * 32 = 6.4 gives frame 6, column 2 of row 1, so the offset is (2/4, 1/4). The
    // whole values 1 and -1 both come out at frame 0.
    const Case cases[] = {
        {0.5f, 16, 1, {0.0f, 0.0f}},
        {-1.0f, 0, 0, {0.0f, 0.0f}},
        {1.0f, 0, 0, {0.0f, 0.0f}},
        {0.2f, 6, 0, {0.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        CPSBillboard::SFrame frame;
        ASSERT_TRUE(billboard.GetFrame(c.value, frame)) << c.value;
        EXPECT_EQ(frame.nIndex, c.index) << c.value;
        EXPECT_EQ(frame.pTexture, billboard.GetTextures()[c.texture]) << c.value;
        EXPECT_EQ(frame.vScale, D3DXVECTOR2(0.25f, 0.25f));
        EXPECT_EQ(frame.vOffset, c.offset) << c.value;
    }

    // A failed texture shifts the later ones down; a name that would leave
    // the game's folders counts as failed.
    shaders.Folder().WriteFile("c.dds", shaders.Folder().ReadFile("fx/a.dds"));
    CPSBillboard shifted(&effect);
    // The file c.dds does exist one folder above and is a copy of a good texture, so only its path
    // can make it fail. The description is destroyed at the end of this statement while the
    // billboard stays in use, so Create must not keep a reference to it.
    ASSERT_TRUE(shifted.Create(*Billboard({u"missing.dds", u"..\\c.dds", u"b.dds"}, 1, 1)));
    ASSERT_EQ(shifted.GetTextures().GetCount(), 1);
    CPSBillboard::SFrame frame;
    ASSERT_TRUE(shifted.GetFrame(0.0f, frame));
    EXPECT_EQ(frame.pTexture, shifted.GetTextures()[0]);
    // Frames are counted from the textures that loaded, not from the three names.
    EXPECT_EQ(shifted.GetFrames().GetCount(), 1);

    CPSBillboard none(&effect);
    // Having no texture at all does not fail Create; it shows only when a frame is asked for. The
    // frame variable still holds the texture from the check above, so the null below proves that
    // GetFrame clears it.
    ASSERT_TRUE(none.Create(*Billboard({u"missing.dds"}, 2, 2)));
    EXPECT_FALSE(none.GetFrame(0.5f, frame));
    EXPECT_EQ(frame.pTexture, nullptr);
}

TEST_F(EffectResourcesTest, GridLevelIsClampedAndOversizedTilingsAreRefused)
{
    const auto data = Billboard({u"a.dds"}, 2, 2);
    data->m_nGridLevel = 9;
    CPSBillboard billboard(&effect);
    ASSERT_TRUE(billboard.Create(*data));
    EXPECT_EQ(billboard.m_nGridLevel, 5);
    data->m_nGridLevel = -3;
    // Create runs a second time on the same billboard and has to replace the earlier level. The
    // range is 0 to 5.
    ASSERT_TRUE(billboard.Create(*data));
    EXPECT_EQ(billboard.m_nGridLevel, 0);

    struct Case
    {
        int32_t names;
        uint32_t columns, rows;
        bool valid;
    };
    // The limit applies to names * columns * rows: 1,048,576 frames pass and 2,097,152 do not. In
    // 32-bit arithmetic the third row's product would wrap to 1 and the fourth's to 0, and both
    // would look small enough.
    const Case cases[] = {
        {1, 1024, 1024, true},
        {2, 1024, 1024, false},
        {1, 0xFFFFFFFFu, 0xFFFFFFFFu, false}, // the product does not wrap
        {3, 65536, 65536, false},
    };
    for (const Case& c : cases)
    {
        CPSBillboardData big(&effect);
        for (int32_t i = 0; i < c.names; ++i)
            big.m_TextureNames.Add(C2String(u"a.dds"));
        big.m_nColumns = c.columns;
        big.m_nRows = c.rows;
        EXPECT_EQ(big.IsValid(), c.valid) << c.names << " " << c.columns;
        if (!c.valid)
        {
            // Create refuses by itself, without relying on the caller to ask IsValid first, and
            // leaves the frame table empty.
            CPSBillboard refused(&effect);
            EXPECT_FALSE(refused.Create(big));
            EXPECT_EQ(refused.GetFrames().GetCount(), 0);
        }
    }

    // The effect builds no billboard over the limit.
    const uint32_t ok = effect.AddNode(PSNODE_BILLBOARD);
    const uint32_t big = effect.AddNode(PSNODE_BILLBOARD);
    auto* okData = static_cast<CPSBillboardData*>(effect.FindNode(ok));
    okData->m_TextureNames.Add(C2String(u"a.dds"));
    auto* bigData = static_cast<CPSBillboardData*>(effect.FindNode(big));
    bigData->m_TextureNames.Add(C2String(u"a.dds"));
    bigData->m_TextureNames.Add(C2String(u"b.dds"));
    bigData->m_nColumns = 1024;
    bigData->m_nRows = 1024;
    // Both textures exist, so the second billboard can only be left out for its 2 * 1024 * 1024
    // frames. Leaving it out must not keep the first one from being built.
    effect.CreateRuntimeObjects();
    EXPECT_NE(effect.GetBillboards().FindValue(ok), nullptr);
    EXPECT_EQ(effect.GetBillboards().FindValue(big), nullptr);
}
