// The conversation messages against their layouts byte by byte, and their
// readers on blocks written by hand, short and lying ones included.
#include "gamecontrol/protocol/ConversationMessageRecords.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// N is deduced from the record. The bytes are copied, so the result may outlive the temporary that
// ToRecord returns.
template <uint32_t N> std::vector<uint8_t> ConversationBytesOf(const CGameMessageRecord<N>& record)
{
    return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
}

// The packed block is a new array that the caller owns, so it is held by an array unique_ptr and
// freed after the copy. The length is only valid once the pack call has filled it in.
std::vector<uint8_t> ConversationArchiveBlock(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return std::vector<uint8_t>(block.get(), block.get() + length);
}

TEST(ConversationMessageRecords, StartLayout)
{
    // Numbers are stored low byte first: the id 528 is 0x0210 and gives 10 02, and NPC 0x0105
    // gives 05 01. The kind takes a single byte, so a zero padding byte follows it to bring the
    // user id to offset 6.
    SGCM_ConversationStart start;
    start.m_NpcId = 0x0105;
    start.m_NpcKind = 4;
    start.m_UserId = 2;
    const std::vector<uint8_t> expected = {0x10, 0x02, 0x05, 0x01, 0x04, 0x00, 0x02, 0x00};
    EXPECT_EQ(ConversationBytesOf(start.ToRecord()), expected);

    // The padding byte carries nothing a reader looks at.
    const uint8_t received[] = {0x10, 0x02, 0x34, 0x12, 0x03, 0xEE, 0x07, 0x00};
    SGCM_ConversationStart read;
    ASSERT_TRUE(SGCM_ConversationStart::Read(received, sizeof(received), read));
    EXPECT_EQ(read.m_NpcId, 0x1234);
    EXPECT_EQ(read.m_NpcKind, 3);
    EXPECT_EQ(read.m_UserId, 7);
    // One byte short of the full eight is refused, even though the NPC id and kind are still
    // whole.
    EXPECT_FALSE(SGCM_ConversationStart::Read(received, 7, read));
}

TEST(ConversationMessageRecords, FixedLayouts)
{
    // The finish message has no fields, so its record is the id 529 alone.
    EXPECT_EQ(ConversationBytesOf(SGCM_ConversationFinish().ToRecord()), (std::vector<uint8_t>{0x11, 0x02}));

    SGCM_SkipCutscene skip;
    skip.m_Flag = 1;
    EXPECT_EQ(ConversationBytesOf(skip.ToRecord()), (std::vector<uint8_t>{0x1F, 0x02, 0x01, 0x00}));

    // Two zero bytes follow the id so that the four-byte position starts at offset 4.
    SGCM_ConversationSelect select;
    select.m_Position = 3;
    EXPECT_EQ(ConversationBytesOf(select.ToRecord()),
              (std::vector<uint8_t>{0x23, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));

    // The same padding puts the mode at offset 4 and the time at 8. The time 2000 is 0x07D0 and is
    // stored as D0 07 00 00.
    SGCM_FadeCutscene fade;
    fade.m_Mode = 2;
    fade.m_Time = 2000;
    EXPECT_EQ(ConversationBytesOf(fade.ToRecord()),
              (std::vector<uint8_t>{0x8E, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00}));
}

TEST(ConversationMessageRecords, FixedReaders)
{
    // The value is compared only for accepted blocks; in refused rows it is just a filler.
    struct SCase
    {
        std::vector<uint8_t> block;
        bool accepted;
        uint32_t value; // the flag, the position or the fade time
    };
    // A flag of 7 is read as 1, so code after the reader meets only 0 or 1. The last two rows fail
    // for different reasons: one block is a byte short, the other is complete but carries the id
    // 0x0220.
    const SCase skips[] = {
        {{0x1F, 0x02, 0x00, 0x00}, true, 0},
        {{0x1F, 0x02, 0x07, 0x00}, true, 1}, // any non-zero flag goes on
        {{0x1F, 0x02, 0x01}, false, 0},
        {{0x20, 0x02, 0x01, 0x00}, false, 0},
    };
    for (const SCase& c : skips)
    {
        SGCM_SkipCutscene skip;
        EXPECT_EQ(SGCM_SkipCutscene::Read(c.block.data(), static_cast<uint32_t>(c.block.size()), skip), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(skip.m_Flag, c.value);
        }
    }
    // The reader checks the id and the length but not the range: padding of AA BB is ignored, and
    // a position of 0xFFFFFFFF is passed on unchanged. Whoever uses the position has to check it
    // against the options on offer.
    const SCase selects[] = {
        {{0x23, 0x02, 0xAA, 0xBB, 0x01, 0x00, 0x00, 0x00}, true, 1},
        {{0x23, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true, 0xFFFFFFFFu},
        {{0x23, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00}, false, 0},
    };
    for (const SCase& c : selects)
    {
        SGCM_ConversationSelect select;
        EXPECT_EQ(SGCM_ConversationSelect::Read(c.block.data(), static_cast<uint32_t>(c.block.size()), select),
                  c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(select.m_Position, c.value);
        }
    }
    const std::vector<uint8_t> fadeBlock = {0x8E, 0x02, 0, 0, 0x02, 0, 0, 0, 0xD0, 0x07, 0, 0};
    SGCM_FadeCutscene fade;
    ASSERT_TRUE(SGCM_FadeCutscene::Read(fadeBlock.data(), 12, fade));
    EXPECT_EQ(fade.m_Mode, 2);
    EXPECT_EQ(fade.m_Time, 2000);
    // Eleven bytes would still hold the whole mode, but the time has lost its last byte, so the
    // block is refused.
    EXPECT_FALSE(SGCM_FadeCutscene::Read(fadeBlock.data(), 11, fade));
    const uint8_t finish[] = {0x11, 0x02, 0x00};
    // The length must match exactly, so a surplus byte is refused just as a missing one is.
    EXPECT_TRUE(SGCM_ConversationFinish::Read(finish, 2));
    EXPECT_FALSE(SGCM_ConversationFinish::Read(finish, 3));
}

// Unlike the fixed records, an archive payload has no padding, so the speaker starts right after
// the id at offset 2. A text is its length in units, then the units and a terminator that the
// length does not count. An empty text therefore still takes six bytes.
TEST(ConversationMessageRecords, NodeLayout)
{
    SGCM_ConversationNode node;
    node.m_SpeakerId = 9;
    node.m_SpeakerKind = 3;
    node.m_TextKey = u"A";
    node.m_VoiceFile = C2String();
    node.m_DisplayTime = 0.0f;
    C2Archive archive;
    node.Write(archive);
    const std::vector<uint8_t> expected = {
        0x12, 0x02,             // 530
        0x09, 0x00, 0x00, 0x00, // speaker 9
        0x03, 0x00, 0x00, 0x00, // kind 3
        0x01, 0x00, 0x00, 0x00, // text key: one unit
        0x41, 0x00, 0x00, 0x00, // "A" and its terminator
        0x00, 0x00, 0x00, 0x00, // no voice file
        0x00, 0x00,             // its terminator
        0x00, 0x00, 0x00, 0x00, // display time 0.0: until stopped
    };
    const std::vector<uint8_t> block = ConversationArchiveBlock(EGCM_CONVERSATION_NODE, archive);
    EXPECT_EQ(block, expected);

    SGCM_ConversationNode read;
    ASSERT_TRUE(SGCM_ConversationNode::Read(block.data(), static_cast<uint32_t>(block.size()), read));
    EXPECT_EQ(read.m_SpeakerId, 9);
    EXPECT_EQ(read.m_SpeakerKind, 3);
    EXPECT_TRUE(read.m_TextKey == C2String(u"A"));
    EXPECT_EQ(read.m_VoiceFile.GetLength(), 0);
    EXPECT_EQ(read.m_DisplayTime, 0.0f);
    // The missing byte belongs to the display time, the last field, so a node is refused even when
    // all of its texts arrived whole.
    EXPECT_FALSE(SGCM_ConversationNode::Read(block.data(), static_cast<uint32_t>(block.size() - 1), read));
}

TEST(ConversationMessageRecords, OptionsLayout)
{
    SGCM_ConversationOptions options;
    // Set in the order 2, 0 but expected in the order 0, 2: the bytes follow the positions and not
    // the order of insertion. The gap at position 1 is not written, which is why each option
    // carries its position.
    options.m_Options.Set(2, C2String(u"B"));
    options.m_Options.Set(0, C2String(u"A"));
    C2Archive archive;
    options.Write(archive);
    const std::vector<uint8_t> expected = {
        0x13, 0x02,                                     // 531
        0x02, 0x00, 0x00, 0x00,                         // two options
        0x00, 0x00, 0x00, 0x00,                         // position 0
        0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, // "A"
        0x02, 0x00, 0x00, 0x00,                         // position 2
        0x01, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, // "B"
    };
    const std::vector<uint8_t> block = ConversationArchiveBlock(EGCM_CONVERSATION_OPTIONS, archive);
    EXPECT_EQ(block, expected);

    SGCM_ConversationOptions read;
    ASSERT_TRUE(SGCM_ConversationOptions::Read(block.data(), static_cast<uint32_t>(block.size()), read));
    ASSERT_EQ(read.m_Options.GetCount(), 2);
    EXPECT_TRUE(read.m_Options.Get(2) == C2String(u"B"));

    // A count of zero is a valid message. The read object still holds two options from the block
    // above, so the zero afterwards also shows that a read replaces the old content.
    const std::vector<uint8_t> none = {0x13, 0x02, 0x00, 0x00, 0x00, 0x00};
    ASSERT_TRUE(SGCM_ConversationOptions::Read(none.data(), static_cast<uint32_t>(none.size()), read));
    EXPECT_EQ(read.m_Options.GetCount(), 0);

    // A count far beyond the bytes, a negative one, a cut text.
    const std::vector<uint8_t> broken[] = {
        {0x13, 0x02, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00},
        {0x13, 0x02, 0xFF, 0xFF, 0xFF, 0xFF},
        std::vector<uint8_t>(block.begin(), block.end() - 3),
    };
    for (const std::vector<uint8_t>& b : broken)
    {
        EXPECT_FALSE(SGCM_ConversationOptions::Read(b.data(), static_cast<uint32_t>(b.size()), read));
        // A failed read leaves nothing half filled: in the third case even the complete option "A"
        // is dropped.
        EXPECT_EQ(read.m_Options.GetCount(), 0);
    }
}

TEST(ConversationMessageRecords, VariablesLayout)
{
    // Two maps follow one another, each with its own count and then its pairs. The item id
    // 0x11223344 comes out as 44 33 22 11.
    SGCM_ConversationVariables values;
    values.m_Variables.Set(2, 150);
    values.m_Items.Set(0x11223344u, 3);
    C2Archive archive;
    values.Write(archive);
    const std::vector<uint8_t> expected = {
        0x24, 0x02,             // 548
        0x01, 0x00, 0x00, 0x00, // one variable
        0x02, 0x00, 0x00, 0x00, // kind 2: gold
        0x96, 0x00, 0x00, 0x00, // 150
        0x01, 0x00, 0x00, 0x00, // one item kind
        0x44, 0x33, 0x22, 0x11, // its properties id
        0x03, 0x00, 0x00, 0x00, // three carried
    };
    const std::vector<uint8_t> block = ConversationArchiveBlock(EGCM_CONVERSATION_VARIABLES, archive);
    EXPECT_EQ(block, expected);

    SGCM_ConversationVariables read;
    ASSERT_TRUE(SGCM_ConversationVariables::Read(block.data(), static_cast<uint32_t>(block.size()), read));
    EXPECT_EQ(read.m_Variables.Get(2), 150);
    EXPECT_EQ(read.m_Items.Get(0x11223344u), 3);

    struct SCase
    {
        std::vector<uint8_t> block;
        const char* what;
    };
    // The first count promises 16 bytes of pairs where eight follow. The third block ends after a
    // valid count of zero variables, since the item count is required even when there is nothing
    // to list.
    const SCase broken[] = {
        {{0x24, 0x02, 0x02, 0x00, 0x00, 0x00, 0x02, 0, 0, 0, 0x96, 0, 0, 0}, "two pairs counted, one there"},
        {{0x24, 0x02, 0x00, 0x00, 0x00, 0x80}, "negative count"},
        {{0x24, 0x02, 0x00, 0x00, 0x00, 0x00}, "no item count"},
        {{0x24, 0x02}, "empty"},
        {std::vector<uint8_t>(block.begin(), block.end() - 1), "cut last pair"},
    };
    for (const SCase& c : broken)
    {
        EXPECT_FALSE(SGCM_ConversationVariables::Read(c.block.data(), static_cast<uint32_t>(c.block.size()), read))
            << c.what;
        // The first pass starts with the pairs of the good block still in the object, so it proves
        // that a refused block clears them. In the last case the variable arrived whole and is
        // dropped along with the cut item.
        EXPECT_EQ(read.m_Variables.GetCount() + read.m_Items.GetCount(), 0) << c.what;
    }
}
} // namespace
