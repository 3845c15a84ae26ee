// Game message blocks byte for byte: the id and an archive payload, the three
// envelopes with their checked inner lengths, the fixed records with their
// zeroed padding, and the lobby settings in their message order.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/SGameModeSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The length by reference: it is read once the pack call has set it.
Bytes Take(uint8_t* block, const uint32_t& length)
{
    // Takes over the array from the pack or unpack call and frees it after the copy. A null block
    // gives an empty vector, so a refused pack shows up as a failed comparison.
    std::unique_ptr<uint8_t[]> owned(block);
    return block == nullptr ? Bytes() : Bytes(block, block + length);
}

// Ten bytes from 0xA0 to 0xA9, all different, so a block that is shifted or cut inside an envelope
// cannot compare equal.
Bytes InnerBlock()
{
    Bytes inner(10);
    for (size_t i = 0; i < inner.size(); ++i)
        inner[i] = static_cast<uint8_t>(0xA0 + i);
    return inner;
}

// Copied with memcpy because an offset may be unaligned, such as 7 in the client's envelope. The
// caller has to keep offset plus the size of T within the vector.
template <class T> void PutAt(Bytes& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
} // namespace

TEST(GameMessageBlocks, AnArchiveFollowsTheIdAndReadsBack)
{
    C2Archive archive;
    archive.WriteInt32(int32_t{1});
    uint32_t length = 0;
    // The id 538 is 0x021A, so the block starts with 1A 02. The archive's own bytes follow at
    // once, without a length or padding.
    const Bytes block = Take(PackGameMessageArchive(538, archive, length), length);
    EXPECT_EQ(block, (Bytes{0x1A, 0x02, 0x01, 0x00, 0x00, 0x00}));

    C2Archive received;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), received);
    int32_t value = 0;
    // The unpacked archive can be read from its start straight away, with no rewind by the caller.
    received.ReadInt32(value);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(received.HasOverrun());
}

TEST(GameMessageBlocks, AnEmptyArchiveGivesTheIdAlone)
{
    C2Archive archive;
    uint32_t length = 0;
    const Bytes block = Take(PackGameMessageArchive(EGCM_MAP_LOADED, archive, length), length);
    EXPECT_EQ(block, (Bytes{0x1D, 0x02}));

    C2Archive received;
    UnpackGameMessageArchive(block.data(), 2, received);
    EXPECT_EQ(received.GetSize(), 0u);
    // Starts at 7 so that a read that wrote zero would be noticed.
    int32_t value = 7;
    received.ReadInt32(value);
    EXPECT_EQ(value, 7) << "a read past the end keeps the field";

    // Both outputs start with values that cannot be right, to show that the call sets them even
    // when there is no payload. The made-up pointer is only compared and must not be followed.
    uint8_t* payload = reinterpret_cast<uint8_t*>(1);
    uint32_t payloadLength = 99;
    UnpackGameMessage(block.data(), 2, payload, payloadLength);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(payloadLength, 0u);
}

TEST(GameMessageBlocks, PackingTwiceLeavesTheArchiveAsItWas)
{
    C2Archive archive;
    archive.WriteInt32(int32_t{5});
    archive.WriteInt32(int32_t{6});
    // The position is left in the middle on purpose. Packing still takes all eight bytes, so each
    // block is 2 + 8 = 10 long, and the position is 4 again afterwards.
    archive.Seek(4);
    uint32_t a = 0;
    uint32_t b = 0;
    const Bytes first = Take(PackGameMessageArchive(EGCM_CHAT, archive, a), a);
    const Bytes second = Take(PackGameMessageArchive(EGCM_SCRIPT_MESSAGE, archive, b), b);
    ASSERT_EQ(first.size(), 10u);
    ASSERT_EQ(second.size(), 10u);
    EXPECT_NE(first[0], second[0]);
    // The first two bytes are the differing ids, so the comparison starts behind them.
    EXPECT_TRUE(std::equal(first.begin() + 2, first.end(), second.begin() + 2));
    EXPECT_EQ(archive.GetPosition(), 4u);
}

TEST(GameMessageBlocks, RawPayloadsRoundTrip)
{
    const Bytes payload{1, 2, 3};
    uint32_t length = 0;
    const Bytes block = Take(PackGameMessage(EGCM_SKIP_CUTSCENE, payload.data(), 3, length), length);
    EXPECT_EQ(block, (Bytes{0x1F, 0x02, 1, 2, 3}));
    uint8_t* copy = nullptr;
    uint32_t copyLength = 0;
    UnpackGameMessage(block.data(), length, copy, copyLength);
    // The unpacked payload is a new array owned by the caller, so it goes through Take like a
    // packed block.
    EXPECT_EQ(Take(copy, copyLength), payload);
    // One byte cannot hold the two-byte id, and -1 is the answer for that.
    EXPECT_EQ(GetGameMessageBlockId(block.data(), 1), -1);
}

TEST(GameMessageEnvelopes, EachWrapsTheInnerBlockWithItsFields)
{
    const Bytes inner = InnerBlock();
    uint32_t length = 0;

    // The header is eight bytes: the id, the user in two bytes at offset 2 and the inner length at
    // 4. With the ten inner bytes that makes 18.
    const Bytes toRealm = Take(PackMessageToRealm(7, inner.data(), 10, length), length);
    Bytes expected{0x31, 0x02, 7, 0, 10, 0, 0, 0};
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(toRealm, expected);
    EXPECT_EQ(toRealm.size(), 18u);

    // Here the reliable flag is one byte and the four-byte channel follows it unpadded at offset
    // 3, so the length sits at 7. The header is 11 bytes and the block 21.
    const Bytes clientToRealm = Take(PackClientToRealm(true, 1, inner.data(), 10, length), length);
    expected = {0x34, 0x02, 1, 1, 0, 0, 0, 10, 0, 0, 0};
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(clientToRealm, expected);
    EXPECT_EQ(clientToRealm.size(), 21u);

    // The length comes before the two flags: target at 2, length at 4, flags at 8 and 9, inner
    // block from 10.
    const Bytes relay = Take(PackRelayMessage(0x1234, true, true, inner.data(), 10, length), length);
    expected = {0x2A, 0x02, 0x34, 0x12, 10, 0, 0, 0, 1, 1};
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(relay, expected);
    EXPECT_EQ(relay.size(), 20u);
}

TEST(GameMessageEnvelopes, ReadingGivesTheFieldsAndTheInnerBlock)
{
    const Bytes inner = InnerBlock();
    uint32_t length = 0;
    const Bytes toRealm = Take(PackMessageToRealm(9, inner.data(), 10, length), length);
    SGCM_MessageToRealm m;
    ASSERT_TRUE(ReadMessageToRealm(toRealm.data(), length, m));
    EXPECT_EQ(m.m_Sender, 9);
    EXPECT_EQ(Bytes(m.m_Inner, m.m_Inner + m.m_InnerLength), inner);

    // A channel other than 0 and 1 goes as 0.
    const Bytes clientToRealm = Take(PackClientToRealm(false, 2, inner.data(), 10, length), length);
    SGCM_ClientToRealm c;
    ASSERT_TRUE(ReadClientToRealm(clientToRealm.data(), length, c));
    EXPECT_EQ(c.m_Reliable, 0);
    EXPECT_EQ(c.m_Channel, 0);
    EXPECT_EQ(Bytes(c.m_Inner, c.m_Inner + c.m_InnerLength), inner);

    // 65535 is the largest target that fits the two-byte field; the next test refuses anything
    // above it. The two flags differ here so that a reader that swaps them fails.
    const Bytes relay = Take(PackRelayMessage(65535, false, true, inner.data(), 10, length), length);
    SGCM_RelayMessage r;
    ASSERT_TRUE(ReadRelayMessage(relay.data(), length, r));
    EXPECT_EQ(r.m_Target, 65535);
    EXPECT_EQ(r.m_Reliable, 0);
    EXPECT_TRUE(r.m_AnyRealm);
    EXPECT_EQ(Bytes(r.m_Inner, r.m_Inner + r.m_InnerLength), inner);
}

TEST(GameMessageEnvelopes, UserIdsBeyondSixteenBitsAreNeverCut)
{
    const Bytes inner = InnerBlock();
    // Starts at 5 to show that a refusal also sets the length to zero. Cut to sixteen bits, 70000
    // would become 4464 and 65536 would become 0, so the message would go under another user's id.
    uint32_t length = 5;
    EXPECT_EQ(PackRelayMessage(70000, true, false, inner.data(), 10, length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(PackMessageToRealm(65536, inner.data(), 10, length), nullptr);
}

TEST(GameMessageEnvelopes, InnerLengthsOutsideTheBlockAreRefused)
{
    // Inner length n must satisfy 2 <= n <= the bytes that follow it.
    struct Case
    {
        // Wide enough to give the same row to the signed length fields and to the unsigned one of
        // the relay, where -1 turns into 4294967295 and is refused for being too large.
        int64_t n;
        bool accepted;
    };
    // Two is the smallest length because an inner block needs at least its id. It is accepted
    // although eight more bytes follow, so the length may be shorter than what is there but not
    // longer, as 11 is.
    const Case cases[] = {{10, true}, {2, true}, {1, false}, {11, false}, {-1, false}, {0, false}};
    const Bytes inner = InnerBlock();
    for (const Case& c : cases)
    {
        uint32_t length = 0;
        Bytes toRealm = Take(PackMessageToRealm(3, inner.data(), 10, length), length);
        // Only the length field is overwritten and the rest of the block stays valid, so a refusal
        // can come from nothing else. The field is at offset 4 here and in the relay, and at 7 in
        // the client's envelope.
        PutAt(toRealm, 4, static_cast<int32_t>(c.n));
        SGCM_MessageToRealm m;
        EXPECT_EQ(ReadMessageToRealm(toRealm.data(), length, m), c.accepted) << "MESSAGE_TO_REALM n=" << c.n;

        Bytes clientToRealm = Take(PackClientToRealm(true, 0, inner.data(), 10, length), length);
        PutAt(clientToRealm, 7, static_cast<int32_t>(c.n));
        SGCM_ClientToRealm cr;
        EXPECT_EQ(ReadClientToRealm(clientToRealm.data(), length, cr), c.accepted) << "CLIENT_TO_REALM n=" << c.n;

        Bytes relay = Take(PackRelayMessage(3, true, false, inner.data(), 10, length), length);
        PutAt(relay, 4, static_cast<uint32_t>(c.n));
        SGCM_RelayMessage r;
        EXPECT_EQ(ReadRelayMessage(relay.data(), length, r), c.accepted) << "RELAY_MESSAGE n=" << c.n;
    }
}

TEST(GameMessageEnvelopes, CutHeadersAndOtherIdsAreRefused)
{
    const Bytes inner = InnerBlock();
    uint32_t length = 0;
    const Bytes relay = Take(PackRelayMessage(3, true, false, inner.data(), 10, length), length);
    SGCM_RelayMessage r;
    // Every length short of the full header is tried, zero included, so the reader has to check
    // the length before it looks at a field.
    for (uint32_t cut = 0; cut < SGCM_RelayMessage::kHeaderSize; ++cut)
        EXPECT_FALSE(ReadRelayMessage(relay.data(), cut, r)) << cut;
    SGCM_MessageToRealm m;
    // A relay also has its length at offset 4, and the 10 stored there would fit this reader's
    // limits. Only the id tells the two apart.
    EXPECT_FALSE(ReadMessageToRealm(relay.data(), length, m));
    SGCM_ClientToRealm c;
    // A null block of length zero is refused without being read.
    EXPECT_FALSE(ReadClientToRealm(nullptr, 0, c));
}

TEST(GameMessageRecords, FieldsSitAtTheirOffsetsAndPaddingIsZero)
{
    // The id 501 is 0x01F5 and is padded to four bytes. The advance level takes four bytes, so -1
    // is FF FF FF FF, while the hero level and the safety take one byte each at 12 and 13. Two
    // zero bytes round the record up to 16.
    SGCM_CheckSum sum;
    sum.m_Checksum = 0x11223344;
    sum.m_AdvanceLevel = -1;
    sum.m_HeroLevel = 20;
    sum.m_Safety = 1;
    const auto record = sum.ToRecord();
    const Bytes bytes(record.Data(), record.Data() + record.Size());
    EXPECT_EQ(bytes, (Bytes{0xF5, 0x01, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 20, 1, 0, 0}));
    SGCM_CheckSum back;
    ASSERT_TRUE(SGCM_CheckSum::Read(record.Data(), 16, back));
    EXPECT_EQ(back.m_Checksum, sum.m_Checksum);
    EXPECT_EQ(back.m_AdvanceLevel, -1);
    // The missing byte is only padding, but the length is checked against the whole record.
    EXPECT_FALSE(SGCM_CheckSum::Read(record.Data(), 15, back));

    SGCM_SetUserState state;
    state.m_UserId = 2;
    state.m_State = 4;
    const auto stateRecord = state.ToRecord();
    EXPECT_EQ(Bytes(stateRecord.Data(), stateRecord.Data() + 6), (Bytes{0xFD, 0x01, 2, 0, 4, 0}));

    SGCM_UserState userState;
    userState.m_UserId = 3;
    userState.m_State = 4;
    const auto userStateRecord = userState.ToRecord();
    EXPECT_EQ(Bytes(userStateRecord.Data(), userStateRecord.Data() + 8), (Bytes{0x2B, 0x02, 3, 0, 4, 0, 0, 0}));
}

TEST(GameMessageRecords, PlayerNamesAreCutToFitTheirTerminator)
{
    SGCM_PlayerJoined joined;
    // The name field holds 80 units from offset 2 to 161. Of the 100 given, 79 are kept, and the
    // last unit, at 2 + 79 * 2 = 160, stays zero as the terminator.
    std::u16string longName(100, u'x');
    joined.m_Name = C2String(longName.c_str());
    joined.m_UserId = 2;
    joined.m_PlatformId = 0x0102030405060708ull;
    const auto record = joined.ToRecord();
    const uint8_t* bytes = record.Data();
    EXPECT_EQ(bytes[2 + 79 * 2], 0);
    EXPECT_EQ(bytes[2 + 79 * 2 + 1], 0);
    EXPECT_EQ(bytes[164], 0) << "padding after the user id";
    SGCM_PlayerJoined back;
    ASSERT_TRUE(SGCM_PlayerJoined::Read(bytes, 176, back));
    EXPECT_EQ(back.m_Name.GetLength(), 79);
    EXPECT_EQ(back.m_UserId, 2);
    EXPECT_EQ(back.m_PlatformId, joined.m_PlatformId);

    // A received name without a terminator ends after 80 units.
    Bytes raw(record.Data(), record.Data() + 176);
    // Overwrites all 80 units, the terminator included. The reader then has to stop at the end of
    // the field, or it would run on into the user id at offset 162.
    for (size_t i = 2; i < 162; i += 2)
        raw[i] = 'y', raw[i + 1] = 0;
    ASSERT_TRUE(SGCM_PlayerJoined::Read(raw.data(), 176, back));
    EXPECT_EQ(back.m_Name.GetLength(), 80);
    EXPECT_FALSE(SGCM_PlayerJoined::Read(raw.data(), 175, back));
}

TEST(GameModeSettings, TheLobbyMessageHasItsOwnFieldOrder)
{
    // These defaults matter beyond a new object: the shortened messages below fall back to them
    // for the fields that did not arrive.
    const SGameModeSettings fresh;
    EXPECT_EQ(fresh.m_Type, 14);
    EXPECT_EQ(fresh.m_Map.GetLength(), 0);
    EXPECT_EQ(fresh.m_PlayerLimit, 16);
    EXPECT_EQ(fresh.m_ScoreLimit, -1);
    EXPECT_EQ(fresh.m_TimeLimit, 0);

    SGameModeSettings sent;
    sent.m_Type = 4;
    sent.m_Map = C2String(u"GameMode\\Arena");
    sent.m_PlayerLimit = 6;
    sent.m_ScoreLimit = 3;
    sent.m_TimeLimit = 600000;
    C2Archive archive;
    sent.WriteLobby(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // The buffer is not freed here, and the archive stays alive while the cases below read from
    // it.
    archive.GetBuffer(&data, &size);
    int32_t tail[3] = {};
    ASSERT_GE(size, 12u);
    // The last three numbers are the score limit, the time limit and the player limit, in that
    // order. All three differ, so a swapped pair would be caught.
    std::memcpy(tail, data + size - 12, 12);
    EXPECT_EQ(tail[0], 3);
    EXPECT_EQ(tail[1], 600000);
    EXPECT_EQ(tail[2], 6);

    struct Case
    {
        uint32_t keep; // bytes of the payload that arrive
        int32_t type, player, score, time;
        bool map;
    };
    // Dropping the last twelve bytes leaves the type and the whole map text, so the cut falls
    // exactly between two fields.
    const uint32_t afterMap = size - 12;
    // A short message is not refused. What arrived is used and the rest keeps its default: without
    // the tail the type is 4 but the limits are 16, -1 and 0, and with no bytes at all the type is
    // 14 as well.
    const Case cases[] = {
        {size, 4, 6, 3, 600000, true},
        {afterMap, 4, 16, -1, 0, true},
        {0, 14, 16, -1, 0, false},
    };
    for (const Case& c : cases)
    {
        C2Archive received;
        // The bytes are put in by hand here and not by the unpack call, so the archive is rewound
        // before the settings are read from its start.
        received.SetData(data, c.keep);
        received.RewindForLoad();
        SGameModeSettings settings;
        settings.ReadLobby(received);
        EXPECT_EQ(settings.m_Type, c.type) << c.keep;
        EXPECT_EQ(settings.m_PlayerLimit, c.player) << c.keep;
        EXPECT_EQ(settings.m_ScoreLimit, c.score) << c.keep;
        EXPECT_EQ(settings.m_TimeLimit, c.time) << c.keep;
        // False means that the map differs from the sent one, as it does for the empty payload.
        EXPECT_EQ(settings.m_Map == sent.m_Map, c.map) << c.keep;
    }
}
