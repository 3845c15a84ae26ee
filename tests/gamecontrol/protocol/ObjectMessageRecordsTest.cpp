// The object messages against their layouts byte by byte, and their readers
// on blocks written by hand, short and foreign ones included.
#include "gamecontrol/protocol/ObjectMessageRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <uint32_t N> std::vector<uint8_t> ObjectBytesOf(const CGameMessageRecord<N>& record)
{
    return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
}

TEST(ObjectMessageRecords, InteractByIndexLayout)
{
    SGCM_InteractByIndex choice;
    choice.m_HeroId = 7;
    choice.m_TargetKind = 4;
    choice.m_TargetId = 300;
    choice.m_Index = 1;
    // The padding byte at +5 and the high bytes stay zero.
    const std::vector<uint8_t> expected = {0x22, 0x02, 0x07, 0x00, 0x04, 0x00, 0x2C, 0x01, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(ObjectBytesOf(choice.ToRecord()), expected);

    choice.m_Index = -2;
    EXPECT_EQ(ObjectBytesOf(choice.ToRecord()),
              (std::vector<uint8_t>{0x22, 0x02, 0x07, 0x00, 0x04, 0x00, 0x2C, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(ObjectMessageRecords, InteractByIndexReader)
{
    const uint8_t received[] = {0x22, 0x02, 0x34, 0x12, 0x1C, 0xEE, 0x05, 0x01, 0x09, 0x00, 0x00, 0x00};
    SGCM_InteractByIndex read;
    ASSERT_TRUE(SGCM_InteractByIndex::Read(received, sizeof(received), read));
    EXPECT_EQ(read.m_HeroId, 0x1234);
    EXPECT_EQ(read.m_TargetKind, 28);
    EXPECT_EQ(read.m_TargetId, 0x0105);
    EXPECT_EQ(read.m_Index, 9);

    EXPECT_FALSE(SGCM_InteractByIndex::Read(received, 11, read));
    EXPECT_FALSE(SGCM_InteractByIndex::Read(nullptr, 12, read));
    const uint8_t other[] = {0x23, 0x02, 0x34, 0x12, 0x1C, 0xEE, 0x05, 0x01, 0x09, 0x00, 0x00, 0x00};
    EXPECT_FALSE(SGCM_InteractByIndex::Read(other, sizeof(other), read));
}
} // namespace
