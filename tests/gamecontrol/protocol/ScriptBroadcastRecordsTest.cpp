// The payloads of DELETE_SOLDIERS and BATTLE_MESSAGE_BOX, byte by byte.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/ScriptBroadcastRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the payload out of the archive, so a whole record compares with a single EXPECT_EQ that
// also catches missing or extra bytes.
std::vector<uint8_t> BroadcastBytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}
} // namespace

TEST(ScriptBroadcastRecords, DeleteSoldiersWritesSixteenBitIds)
{
    struct Case
    {
        std::vector<uint32_t> ids;
        int32_t written;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{70, 71}, 2, {0x02, 0x00, 0x00, 0x00, 0x46, 0x00, 0x47, 0x00}},
        {{0xFFFF}, 1, {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
        // An id past 16 bits would name another unit on the receivers: left out.
        {{70, 0x10046, 71}, 2, {0x02, 0x00, 0x00, 0x00, 0x46, 0x00, 0x47, 0x00}},
        {{}, 0, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& row : cases)
    {
        A2Array<uint32_t> ids;
        for (uint32_t id : row.ids)
            ids.Add(id);
        C2Archive archive;
        // The return value counts the ids written, not those passed in: {70, 0x10046, 71} gives 2,
        // the same number as the four-byte count that opens the payload.
        EXPECT_EQ(WriteDeleteSoldiers(archive, ids), row.written);
        // Each row has a different number of ids, so this number tells which row failed.
        EXPECT_EQ(BroadcastBytes(archive), row.bytes) << row.ids.size() << " ids";
    }
}

TEST(ScriptBroadcastRecords, BattleMessageBoxWritesValueThenKind)
{
    C2Archive archive;
    WriteBattleMessageBox(archive, 5000, kBattleMessageBoxTeleporting);
    // 5000 is 0x1388, so low byte first it reads 88 13 00 00; the kind follows as another four
    // bytes.
    const std::vector<uint8_t> expected = {0x88, 0x13, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(BroadcastBytes(archive), expected);
}
