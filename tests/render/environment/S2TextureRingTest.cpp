/*
 * Drives a ring of texture slots on a recording device and reads the result back from the ring,
 * the textures and the count of creation calls. An upload first advances the slot, then drops the
 * texture found there, then creates a new one from the table. The tests rely on that order: a slot
 * that is reused, given an empty table or refused a format must not keep its old texture.
 */
#include "render/environment/S2TextureRing.h"

#include "platform/D3D9RecordingBackend.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

class TextureRingTest : public DeviceTest
{
};

TEST_F(TextureRingTest, UploadsCycleThroughTheSlotsAndDeleteTheThirdOlder)
{
    S2TextureRing ring;
    EXPECT_EQ(ring.nCurrentSlot, 0);
    S2Vector4Table table(4);
    table.samples[3] = D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f);
    // A reference of our own on the first upload's texture tells when the ring lets it go.
    platform::D3D9Texture* first = nullptr;
    // The slot moves on before it is written, so a new ring at 0 fills 1, 2, 0 and then 1 again,
    // where the first texture sits.
    const int32_t expectedSlots[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ring.UploadVector4Table(table), platform::D3D_OK);
        EXPECT_EQ(ring.nCurrentSlot, expectedSlots[i]) << "upload " << i;
        ASSERT_NE(ring.GetCurrentTexture(), nullptr);
        EXPECT_EQ(ring.GetCurrentTexture()->GetTexture()->GetWidth(), 4u);
        EXPECT_EQ(ring.GetCurrentTexture()->GetFormat(), static_cast<int32_t>(platform::D3DFMT_A32B32G32R32F));
        if (i == 0)
        {
            first = ring.GetCurrentTexture()->GetTexture();
            // Without this reference the fourth upload would destroy the object, and the final
            // Release would use a dangling pointer.
            first->AddRef();
        }
        if (i == 2)
        {
            // AddRef returns the new count: one for the ring, one held by the test and this probe
            // make 3. The Release below takes the probe back.
            EXPECT_EQ(first->AddRef(), 3u) << "the ring still holds the first texture";
            first->Release();
        }
    }
    EXPECT_EQ(first->Release(), 0u) << "the fourth upload deleted the first texture";
    EXPECT_EQ(Count(platform::D3DCall::CreateTexture), 4u);

    // An empty table (a stored count of 0) uploads nothing and empties the slot.
    S2Vector4Table empty;
    empty.samples.reset();
    empty.count = 0;
    EXPECT_EQ(ring.UploadVector4Table(empty), platform::D3D_OK);
    // The slot advances from 1 to 2 even though no texture is created.
    EXPECT_EQ(ring.nCurrentSlot, 2);
    EXPECT_EQ(ring.GetCurrentTexture(), nullptr);
    EXPECT_EQ(Count(platform::D3DCall::CreateTexture), 4u);
    EXPECT_EQ(empty.Evaluate(0.5f), D3DXVECTOR4(0, 0, 0, 0)) << "an empty table samples as zero";

    ring.Release();
    for (CGFXTexture1D* texture : ring.apTextures)
        EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureRingTest, EachKindUploadsInItsFormatAndARefusalLeavesTheSlotEmpty)
{
    S2TextureRing ring;
    // The three tables differ in size, so a width taken from the wrong table would show.
    S2ByteTable bytes(3);
    S2ColorTable colours(5);
    S2FloatTable floats(6);
    struct Case
    {
        platform::D3DFORMAT format;
        uint32_t width;
        std::function<platform::HRESULT()> upload;
    } cases[] = {
        {platform::D3DFMT_L8, 3, [&] { return ring.UploadByteTable(bytes); }},
        {platform::D3DFMT_A8R8G8B8, 5, [&] { return ring.UploadColorTable(colours); }},
        {platform::D3DFMT_R32F, 6, [&] { return ring.UploadFloatTable(floats); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.upload(), platform::D3D_OK);
        ASSERT_NE(ring.GetCurrentTexture(), nullptr);
        EXPECT_EQ(ring.GetCurrentTexture()->GetFormat(), static_cast<int32_t>(c.format));
        EXPECT_EQ(ring.GetCurrentTexture()->GetTexture()->GetWidth(), c.width);
    }
    // The uploads above filled slots 1, 2 and 0, so the refused one lands on slot 1, which holds
    // the L8 texture. A null there proves that a failure does not leave the old texture behind.
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_R32F);
    EXPECT_NE(ring.UploadFloatTable(floats), platform::D3D_OK);
    EXPECT_EQ(ring.GetCurrentTexture(), nullptr);
    EXPECT_EQ(floats.count, 6u);
}
