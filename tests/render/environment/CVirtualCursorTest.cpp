#include "render/environment/CVirtualCursor.h"
#include "render/environment/CVirtualCursorSet.h"

#include "platform/Cursor.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// A ".cur" file of one 8 x 8 image of 32 bits with its hotspot at (3, 5),
// written field by field.
std::vector<uint8_t> CursorFileBytes(uint32_t argb)
{
    std::vector<uint8_t> bytes;
    const auto u8 = [&](uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); };
    const auto u16 = [&](uint32_t v) { u8(v & 0xFF); u8(v >> 8); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // ICONDIR: reserved, type 2 (cursor), one entry.
    u16(0); u16(2); u16(1);
    // ICONDIRENTRY: width 8, height 8, no palette, reserved, hotspot x 3, y 5,
    // image bytes 40 + 256 + 32, image offset 6 + 16.
    u8(8); u8(8); u8(0); u8(0); u16(3); u16(5); u32(328); u32(22);
    // BITMAPINFOHEADER: size 40, width 8, height 16 (picture and mask), one
    // plane, 32 bits, uncompressed, then six fields of 0.
    u32(40); u32(8); u32(16); u16(1); u16(32); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    // The picture, bottom row first, B G R A per pixel.
    for (int32_t i = 0; i < 64; ++i)
        u32(argb);
    // The AND mask: 8 rows of 4 bytes (one byte of 8 pixels, padded), all 0.
    for (int32_t i = 0; i < 32; ++i)
        u8(0);
    return bytes;
}

class VirtualCursorTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        MakeDevice(640, 480);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        for (auto& cursor : cursors)
        {
            const std::vector<uint8_t> bytes = CursorFileBytes(0x80FF2010u);
            cursor = platform::LoadCursorFromBytes(bytes.data(), bytes.size(), 0);
            ASSERT_NE(cursor, nullptr);
        }
    }
    void TearDown() override
    {
        device->EndScene();
        DeviceTest::TearDown();
    }

    uint64_t Draws() const { return Count(platform::D3DCall::DrawPrimitive); }

    std::unique_ptr<platform::Cursor> cursors[2];
};

TEST_F(VirtualCursorTest, APictureComesFromTheFirstFrame)
{
    CVirtualCursor cursor;
    ASSERT_TRUE(cursor.CreateFromCursor(cursors[0].get()));
    EXPECT_EQ(cursor.GetSize().cx, 8);
    EXPECT_EQ(cursor.GetSize().cy, 8);
    EXPECT_EQ(cursor.GetHotspot().x, 3);
    EXPECT_EQ(cursor.GetHotspot().y, 5);
    EXPECT_EQ(cursor.GetTexture()->ReadTexel(0.5f, 0.5f), 0x80FF2010u);
    EXPECT_FALSE(cursor.CreateFromCursor(nullptr));
}

TEST_F(VirtualCursorTest, TheHotspotLandsOnTheMousePosition)
{
    CVirtualCursorSet set;
    ASSERT_TRUE(set.Add(cursors[0].get()));
    ASSERT_TRUE(set.SetCurrent(cursors[0].get()));
    set.PlaceCurrent(100, 100);
    const std::vector<uint8_t>& bytes = set.Find(cursors[0].get())->GetVertexBuffer()->GetBuffer()->Bytes();
    float topLeft[2];
    float bottomRight[2];
    std::memcpy(topLeft, bytes.data(), 8);
    std::memcpy(bottomRight, bytes.data() + 48, 8);
    EXPECT_FLOAT_EQ(topLeft[0] * 640.0f, 97.0f);
    EXPECT_FLOAT_EQ(topLeft[1] * 480.0f, 95.0f);
    EXPECT_FLOAT_EQ(bottomRight[0] * 640.0f, 105.0f);
    EXPECT_FLOAT_EQ(bottomRight[1] * 480.0f, 103.0f);
}

TEST_F(VirtualCursorTest, TheSetDrawsItsCurrentCursorOnce)
{
    CVirtualCursorSet set;
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_TRUE(set.Add(cursors[0].get()));
    EXPECT_FALSE(set.Add(cursors[0].get()));
    EXPECT_TRUE(set.Add(cursors[1].get()));
    EXPECT_EQ(set.GetCount(), 2);

    D3D()->ClearCallRecord();
    set.DrawCurrent(); // nothing is current yet
    EXPECT_EQ(Draws(), 0u);

    ASSERT_TRUE(set.SetCurrent(cursors[1].get()));
    platform::Cursor* unknown = reinterpret_cast<platform::Cursor*>(uintptr_t{16});
    EXPECT_FALSE(set.SetCurrent(unknown));
    EXPECT_FALSE(set.SetCurrent(nullptr));
    EXPECT_EQ(set.GetCurrent(), cursors[1].get());
    set.PlaceCurrent(10, 10);
    set.DrawCurrent();
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZENABLE), 1u);

    EXPECT_FALSE(set.Remove(unknown));
    EXPECT_TRUE(set.Remove(cursors[1].get()));
    EXPECT_FALSE(set.Remove(cursors[1].get()));
    set.DrawCurrent();
    EXPECT_EQ(Draws(), 1u);
}

} // namespace
