// Hit masks: the file and its runs, what a corrupt file gets, the registry's
// sharing and failed names, and the element's pixel test.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "app/core/C2Mouse.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One pair of the encoded mask: the byte value stands length times in a row. {3, 0x00} followed by
// {1, 0x20} unpacks to 00 00 00 20.
struct SRun
{
    // A single byte, so one run covers at most 255 bytes and a longer stretch of equal bytes needs
    // several runs.
    uint8_t length;
    uint8_t value;
};

// The data of a sense-map file: version, width, height, byte count, runs.
std::vector<uint8_t> MapBytes(uint8_t version, uint32_t width, uint32_t height, uint32_t count,
                              const std::vector<SRun>& runs)
{
    // No check is made that the runs add up to count, or that count suits the dimensions. The
    // refusal cases need such mismatched files.
    std::vector<uint8_t> bytes{version};
    // Each field goes out low byte first in four bytes, so with the version byte the header is 13
    // bytes long.
    for (uint32_t value : {width, height, count})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    for (const SRun& run : runs)
    {
        bytes.push_back(run.length);
        bytes.push_back(run.value);
    }
    return bytes;
}

// Runs the map's reader on bytes in memory, without a file. The map belongs to the caller, who can
// check what a failed read left in it.
bool Parse(const std::vector<uint8_t>& bytes, C2SenseMap& map)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    return map.ReadMap(archive);
}

// Writes the bytes as the tools do: an archive file with its header, uncompressed.
void WriteMapFile(const C2String& path, const std::vector<uint8_t>& bytes)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(archive.SaveToFile(path, false, true));
}

// Points the global base directory at a temporary folder for the length of one test, so that names
// such as UI\x.tga are looked up there. The destructor puts the old directory back, since the
// tests that follow share the same global.
class SenseMapFiles : public testing::Test
{
protected:
    SenseMapFiles()
    {
        // GetBaseDirectory gives a reference to the global itself, so the old value has to be
        // copied out before the next line overwrites it.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        // Lower case on purpose for the lookups: the tests ask for names that begin with "UI".
        m_temp.MakeFolder("ui");
    }
    ~SenseMapFiles() override { GetBaseDirectory() = m_savedBase; }

    TempFolder m_temp;
    C2String m_savedBase;
};
} // namespace

// Rows are packed without padding: the bit number is y * width + x, counted from the lowest bit of
// each byte. Pixel (9, 2) of a map 10 wide is bit 29, which is byte 3, bit 5, or 0x20.
TEST(SenseMap, ReadsRunsAndTestsBitsByRow)
{
    C2SenseMap map;
    ASSERT_TRUE(Parse(MapBytes(1, 10, 3, 4, {{3, 0x00}, {1, 0x20}}), map));
    // The count covers whole bytes: 10 x 3 pixels are 30 bits, which take 4 bytes, or 32 bits.
    EXPECT_EQ(map.GetBitCount(), 32u);
    struct Case
    {
        uint32_t x, y;
        bool set;
    };
    // The last two cases lie one step past the width and one past the height. They must read as
    // clear, although bits 10 and 30 exist in the data.
    const Case cases[] = {{9, 2, true}, {8, 2, false}, {10, 0, false}, {0, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(map.GetBit(c.x, c.y), c.set) << c.x << ", " << c.y;
}

TEST(SenseMap, WritesRunsOfAtMost255)
{
    C2SenseMap map;
    map.Create(600 * 8, 1);
    // Bit x % 8 of 0x5A goes to pixel x, so each of the 600 bytes ends up as 0x5A and the whole
    // row is one stretch of equal bytes.
    for (uint32_t x = 0; x < 600 * 8; ++x)
        map.SetBit(x, 0, (0x5A >> (x % 8)) & 1);
    C2Archive archive;
    archive.RewindForStore();
    map.WriteBits(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    const std::vector<uint8_t> written(data, data + size);
    // First the byte count, 600 = 0x0258, low byte first, then 255 + 255 + 90 = 600 bytes in three
    // runs. WriteBits puts no version or dimensions in front.
    const std::vector<uint8_t> expected{0x58, 0x02, 0, 0, 255, 0x5A, 255, 0x5A, 90, 0x5A};
    EXPECT_EQ(written, expected);
}

TEST(SenseMap, RefusesWhatTheWriterNeverMakes)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortHeader = MapBytes(1, 10, 3, 4, {});
    // One byte short of the full 13-byte header, so the last byte of the count is missing.
    shortHeader.resize(12);
    // In each row one thing is wrong and the rest fits. 1000 x 8000 bits are exactly 1,000,000
    // bytes, so only the lone run of 255 falls short; the run of length 0 is followed by one that
    // fills all 4 bytes.
    const Case cases[] = {
        {"a million bytes from one run", MapBytes(1, 1000, 8000, 1000000, {{255, 1}})},
        {"a run of length 0", MapBytes(1, 10, 3, 4, {{0, 1}, {4, 1}})},
        {"a run past the count", MapBytes(1, 10, 3, 4, {{5, 1}})},
        {"version 2", MapBytes(2, 10, 3, 4, {{4, 1}})},
        {"a 12-byte file", shortHeader},
        {"too few runs", MapBytes(1, 10, 3, 4, {{3, 1}})},
    };
    for (const Case& c : cases)
    {
        C2SenseMap map;
        EXPECT_FALSE(Parse(c.bytes, map)) << c.name;
        // A refused file must not leave a half-filled map behind.
        EXPECT_FALSE(map.HasData()) << c.name;
    }
}

TEST_F(SenseMapFiles, FindsTheFileBesideTheImageWithoutRegardToCase)
{
    // The mask's name is the image's name with "smap" added. Folder, file name and ending all
    // differ in case from the name asked for below.
    WriteMapFile(m_temp.GamePath(u"ui\\X.tgasmap"), MapBytes(1, 10, 3, 4, {{3, 0x00}, {1, 0x20}}));
    C2SenseMapRegistry registry;
    C2SenseMap* first = registry.Acquire(u"UI\\x.tga");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetBit(9, 2));
    // The second request shares the first one's map and counts as another use of it.
    C2SenseMap* second = registry.Acquire(u"UI\\x.tga");
    EXPECT_EQ(first, second);
    // Release takes the pointer by reference and clears it. The copy in second still points to the
    // map, which stays alive through its remaining use.
    registry.Release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(registry.Acquire(u"UI\\x.tga"), second); // still registered: one use was left
    registry.Release(second);
    C2SenseMap* last = second;
    registry.Release(last);
    EXPECT_EQ(last, nullptr);
}

TEST_F(SenseMapFiles, AFailedNameStaysFailedAfterItsFileAppears)
{
    C2SenseMapRegistry registry;
    EXPECT_EQ(registry.Acquire(u"UI\\late.tga"), nullptr);
    // The ending shows that a .tga image may also find its mask under the .dds name.
    WriteMapFile(m_temp.GamePath(u"ui\\late.DDSSMap"), MapBytes(1, 8, 1, 1, {{1, 0xFF}}));
    EXPECT_EQ(registry.Acquire(u"UI\\late.tga"), nullptr);
    // The failure is remembered by the registry and not globally, so a new one looks at the disk
    // again and finds the file.
    C2SenseMapRegistry fresh;
    C2SenseMap* map = fresh.Acquire(u"UI\\late.tga");
    EXPECT_NE(map, nullptr);
    fresh.Release(map);
}

TEST_F(SenseMapFiles, AnElementIsHitOnlyOnItsMasksPixels)
{
    // An 8 x 8 mask with only pixel (4, 4) set: bit 36, byte 4, bit 4.
    WriteMapFile(m_temp.GamePath(u"ui\\dot.tgaSMap"),
                 MapBytes(1, 8, 8, 8, {{4, 0x00}, {1, 0x10}, {3, 0x00}}));
    UIHarness harness(1600, 1080);
    auto* window = new CTestWindow(&harness.UI(), 300);
    window->Show(false);
    auto* element = new C2UIDummy();
    window->AddElement(element, 1);
    element->SetRect(0, 0, 80, 80);
    element->RequestSenseMap(u"UI\\dot.tga");
    element->RequestSenseMap(u"UI\\dot.tga");
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The mask is stretched over the 80 x 80 element, so each of its pixels covers 10 units and
    // pixel (4, 4) spans 40 up to, but not including, 50. 49.9 * 8 / 80 = 4.99 still falls in
    // pixel 4, while 39.9 gives 3 and 50.0 gives 5.
    const Case cases[] = {{45.0f, 49.9f, true}, {39.9f, 45.0f, false}, {45.0f, 50.0f, false}};
    for (const Case& c : cases)
    {
        C2MouseParams mouse;
        mouse.x = c.x;
        mouse.y = c.y;
        EXPECT_EQ(element->HitTest(&mouse), c.hit) << c.x << ", " << c.y;
    }
    // Both requests are given back when the element goes (ASan: no leak).
    window->RemoveElement(1);
}
