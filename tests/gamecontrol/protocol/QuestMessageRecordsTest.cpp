// The quest event and reward blocks, written out byte by byte from their
// layouts, and read back from such bytes.
#include "gamecontrol/protocol/QuestMessageRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the record's full Size() bytes, so comparing vectors checks the length as well as the
// content.
template <uint32_t N> std::vector<uint8_t> QuestRecordBytes(const CGameMessageRecord<N>& record)
{
    return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
}

TEST(QuestMessageRecords, QuestEvent)
{
    // Numbers are little-endian: the id is 0x3E + 0x02 * 256 = 574. The type fills one byte, and
    // the padding after it must be written as zero for the comparison to hold.
    const std::vector<uint8_t> bytes = {
        0x3E, 0x02,             // 574
        0x03, 0x00,             // type 3, padding
        0x44, 0x33, 0x22, 0x11, // 0x11223344
        0x05, 0x00, 0x00, 0x00, // 5
    };
    SGCM_OnQuestEvent message;
    message.m_Type = 3;
    // Four different bytes, so a swapped byte order would show up in the comparison.
    message.m_First = 0x11223344;
    message.m_Second = 5;
    EXPECT_EQ(QuestRecordBytes(message.ToRecord()), bytes);

    SGCM_OnQuestEvent read;
    ASSERT_TRUE(SGCM_OnQuestEvent::Read(bytes.data(), static_cast<uint32_t>(bytes.size()), read));
    EXPECT_EQ(read.m_Type, 3);
    EXPECT_EQ(read.m_First, 0x11223344);
    EXPECT_EQ(read.m_Second, 5);

    // Full length with only the id changed, to 0x023F (575), so the length cannot be the reason
    // for refusal. The other two blocks keep the right id but hold 11 and 2 bytes.
    std::vector<uint8_t> otherId = bytes;
    otherId[0] = 0x3F;
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), otherId,
                                            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2)})
        EXPECT_FALSE(SGCM_OnQuestEvent::Read(bad.data(), static_cast<uint32_t>(bad.size()), read));
    // The length given is the full 12, which leaves the null pointer as the only ground for
    // refusal.
    EXPECT_FALSE(SGCM_OnQuestEvent::Read(nullptr, 12, read));
}

TEST(QuestMessageRecords, GiveReward)
{
    struct Case
    {
        const char* what;
        SGCM_GiveReward message;
        // Kind sits at offset 4, amount at 8, loot kind at 12 and loot value at 16, each four
        // bytes wide.
        std::vector<uint8_t> head; // the first 20 bytes; the rest is zero
    };
    // Gold and experience leave the loot fields at their defaults, which must be stored as zeros.
    SGCM_GiveReward gold;
    gold.m_Kind = SGCM_GiveReward::kGold;
    gold.m_Amount = 50;
    SGCM_GiveReward experience;
    experience.m_Kind = SGCM_GiveReward::kExperience;
    experience.m_Amount = 150;
    SGCM_GiveReward item;
    item.m_Kind = SGCM_GiveReward::kItem;
    item.m_Amount = 1;
    item.m_LootKind = 4;
    item.m_LootValue = 0xA1B2C3D4;
    const Case cases[] = {
        {"gold 50", gold,
         {0x40, 0x02, 0, 0, 0x00, 0, 0, 0, 0x32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"experience 150", experience,
         {0x40, 0x02, 0, 0, 0x07, 0, 0, 0, 0x96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an item handed over identified", item,
         {0x40, 0x02, 0, 0, 0x04, 0, 0, 0, 0x01, 0, 0, 0, 0x04, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> expected = c.head;
        // Adds 12 zero bytes to the 20 listed, so a nonzero byte in the record's tail fails the
        // comparison.
        expected.resize(32, 0);
        EXPECT_EQ(QuestRecordBytes(c.message.ToRecord()), expected);

        // Declared afresh for each case, so values from an earlier read cannot satisfy the checks.
        SGCM_GiveReward read;
        ASSERT_TRUE(SGCM_GiveReward::Read(expected.data(), 32, read));
        EXPECT_EQ(read.m_Kind, c.message.m_Kind);
        EXPECT_EQ(read.m_Amount, c.message.m_Amount);
        EXPECT_EQ(read.m_LootKind, c.message.m_LootKind);
        EXPECT_EQ(read.m_LootValue, c.message.m_LootValue);
        // One byte short is refused even though the missing byte is only part of the zero tail.
        EXPECT_FALSE(SGCM_GiveReward::Read(expected.data(), 31, read));
    }
}
} // namespace
