/*
 * Checks that a cursor's picture becomes a textured quad and that a set of such cursors places and
 * draws the current one. The set finds its entries by the platform cursor's address, so Add comes
 * first, then SetCurrent, PlaceCurrent and DrawCurrent. Refused calls return false and leave the
 * current cursor as it was.
 */
#include "render/environment/CVirtualCursor.h"
#include "render/environment/CVirtualCursorSet.h"

#include "platform/Cursor.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/environment/TestCursorFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

class VirtualCursorTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        // The fixed size lets the tests turn vertex positions back into pixels with 640 and 480.
        MakeDevice(640, 480);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        for (auto& cursor : cursors)
        {
            // Both cursors come from identical bytes, so just their addresses tell them apart.
            const std::vector<uint8_t> bytes = TestCursorFileBytes(0x80FF2010u);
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

    // Owned here; the sets in the tests are handed plain pointers.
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
    // Positions are stored as fractions of the screen. The hotspot (3, 5) moves the corner to 100
    // - 3 = 97 and 100 - 5 = 95, and the 8 x 8 picture ends at 105 and 103.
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
    // A made-up address that was never added. It may be compared but must not be dereferenced.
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
    // The record was not cleared, so this 1 is the earlier draw: removing the current cursor
    // leaves nothing to draw.
    EXPECT_EQ(Draws(), 1u);
}

} // namespace
