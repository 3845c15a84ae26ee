// A sense-map file written byte by byte from its layout (archive header
// included), not by the project's own writer, and read through the
// registry as an element asks for it.
#include "foundation/BaseDirectory.h"
#include "tests/foundation/TempFolder.h"
#include "ui/C2SenseMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace
{
// A 10 x 3 mask: 30 bits in 4 bytes FF FF 05 20, stored as three runs.
const uint8_t kSenseMapFile[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0xD1, 0x02, 0x00, 0x00,       // archive version 721
    0x01, 0x00, 0x00, 0x00,       // string mode 1
    0x00,                         // compression byte: plain body
    0x01,                         // +0 sense-map version 1
    0x0A, 0x00, 0x00, 0x00,       // +1 width 10
    0x03, 0x00, 0x00, 0x00,       // +5 height 3
    0x04, 0x00, 0x00, 0x00,       // +9 byte count 4
    0x02, 0xFF,                   // +13 run: 2 bytes of FF (bits 0-15)
    0x01, 0x05,                   // run: 1 byte of 05 (bits 16 and 18)
    0x01, 0x20,                   // run: 1 byte of 20 (bit 29)
};

class SenseMapBytesTest : public testing::Test
{
protected:
    SenseMapBytesTest()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("ui");
    }
    ~SenseMapBytesTest() override { GetBaseDirectory() = m_savedBase; }

    TempFolder m_temp;
    C2String m_savedBase;
};
} // namespace

TEST_F(SenseMapBytesTest, RunsFillTheMaskRowAfterRowLowestBitFirst)
{
    // The tools name a mask after the whole image name: "Button.tga" gets "Button.tgaSMap".
    m_temp.WriteFile("ui/Button.tgaSMap",
                     std::string(reinterpret_cast<const char*>(kSenseMapFile), std::size(kSenseMapFile)));
    C2SenseMapRegistry registry;
    C2SenseMap* map = registry.Acquire(u"UI\\button.tga");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), 10u);
    EXPECT_EQ(map->GetHeight(), 3u);
    EXPECT_EQ(map->GetBitCount(), 32u);

    struct Case
    {
        uint32_t x, y; // bit width x y + x
        bool set;
    };
    const Case cases[] = {
        {0, 0, true},  {9, 0, true},  // bits 0 and 9 of the first FF
        {5, 1, true},  {6, 1, true},  // bit 15 (second FF), bit 16 (05)
        {7, 1, false}, {8, 1, true},  // bits 17 and 18 (05)
        {8, 2, false}, {9, 2, true},  // bits 28 and 29 (20)
        {10, 0, false}, {0, 3, false}, // outside the width and the height
    };
    for (const Case& c : cases)
        EXPECT_EQ(map->GetBit(c.x, c.y), c.set) << c.x << ", " << c.y;
    registry.Release(map);
}
