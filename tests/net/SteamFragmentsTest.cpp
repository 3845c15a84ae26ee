// The reliable fragment layer alone, on an in-memory wire and a stepped clock.
#include "net/CSteamFragmentReceiver.h"
#include "net/CSteamFragmentSender.h"
#include "platform/Clock.h"
#include "tests/net/SteamWireSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Plays the owner as well as the recorder. OnFailure runs inside the sender's Update, so with
// `sender` set it removes the peer's messages from the very object that is calling it, and Update
// has to cope with its pending list shrinking at that point.
struct SFailures
{
    std::vector<uint64_t> peers;
    CSteamFragmentSender* sender = nullptr;
    CSteamFragmentReceiver* receiver = nullptr;
    // What an owner does: forget the peer on both objects.
    void OnFailure(CSteamID peer)
    {
        peers.push_back(peer.ConvertToUint64());
        // Both pointers are optional. A test that leaves them null sees what the sender does on
        // its own after a give-up, as in OneMessageIsGivenUpPerUpdate, where the pending count
        // still reaches 0.
        if (sender != nullptr)
            sender->DropPeer(peer);
        if (receiver != nullptr)
            receiver->DropPeer(peer);
    }
};

// messages[i] and senders[i] describe the same delivery, in the order in which the receiver made
// them.
struct SDeliveries
{
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint64_t> senders;
    void OnDelivery(const uint8_t* data, uint32_t length, CSteamID sender)
    {
        // The bytes are copied during the callback, so a test can compare them later without
        // depending on how long the receiver keeps its own buffer.
        messages.emplace_back(data, data + length);
        senders.push_back(sender.ConvertToUint64());
    }
};

class SteamFragmentsTest : public ::testing::Test
{
protected:
    // The clock is a member of the fixture and dies with it, so TearDown has to take the pointer
    // back before the next test runs.
    void SetUp() override { platform::SetClockSource(&clock); }
    void TearDown() override { platform::SetClockSource(nullptr); }

    // Time stands still until a test calls AdvanceMilliseconds. That lets the tests stand exactly
    // on a limit, such as 500 ms, and then one millisecond past it.
    platform::SteppedClock clock{1000000};
    // Packets are only collected in wire.sent. Nothing arrives anywhere until a test hands them to
    // the other side, and tests clear the list when they want to count new packets alone.
    CRecordingNetworking wire;
    SFailures failures;
    SDeliveries deliveries;
};

// Neighbouring bytes differ by 7 modulo 256, so seed 3 gives 3, 10, 17. As 7 is odd, the pattern
// repeats only after 256 bytes. The second fragment of a message starts at offset 1008, where the
// value is seed + 144, so swapped fragments do not compare equal.
std::vector<uint8_t> Bytes(uint32_t length, uint8_t seed = 0)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// A fragment packet written byte by byte from the layout.
std::vector<uint8_t> Fragment(uint32_t id, int32_t index, int32_t count, std::vector<uint8_t> payload)
{
    std::vector<uint8_t> packet = {33, 0, 0xAB, 0xCD}; // reserved bytes: ignored
    // Each number goes out lowest byte first: a count of 1042 (0x412) becomes 12 04 00 00, and an
    // index of -1 becomes FF FF FF FF. With the four bytes before them the header is 16 bytes,
    // which leaves 1008 bytes of payload in a 1024-byte packet.
    for (uint32_t value : {id, static_cast<uint32_t>(index), static_cast<uint32_t>(count)})
        for (int i = 0; i < 4; ++i)
            packet.push_back(static_cast<uint8_t>(value >> (8 * i)));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// An acknowledgement is 12 bytes: the kind 30, a zero, the channel, the message id and the
// fragment index, lowest byte first. Ack(1, 0, 1) gives 1E 00 01 00 01 00 00 00 00 00 00 00, the
// same bytes the receiver is expected to send for fragment 0 of message 1 on channel 1.
std::vector<uint8_t> Ack(uint32_t id, int32_t index, uint16_t channel)
{
    std::vector<uint8_t> packet = {30, 0, static_cast<uint8_t>(channel), static_cast<uint8_t>(channel >> 8)};
    for (uint32_t value : {id, static_cast<uint32_t>(index)})
        for (int i = 0; i < 4; ++i)
            packet.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return packet;
}
} // namespace

TEST_F(SteamFragmentsTest, MessagesAreSplitAsTheirLengthAndKindSay)
{
    struct Case
    {
        uint32_t length;
        int32_t sendType;
        std::vector<size_t> packetSizes;
        // True when the caller's bytes go out as they are, with no header. Such a message is not
        // kept pending, so it is neither acknowledged nor resent.
        bool direct;
    };
    // A reliable message gets a header even when it is empty, hence one packet of 16 bytes. 1009
    // bytes split into 1008 + 1, so the packets are 1024 and 17. An unreliable message may fill
    // 1024 bytes without a header; one byte more and it is split into 1008 + 17, giving 1024 and
    // 33.
    const Case cases[] = {
        {1008, k_EP2PSendReliable, {1024}, false},
        {1009, k_EP2PSendReliable, {1024, 17}, false},
        {3024, k_EP2PSendReliable, {1024, 1024, 1024}, false},
        {0, k_EP2PSendReliable, {16}, false},
        {1024, k_EP2PSendUnreliable, {1024}, true},
        {1025, k_EP2PSendUnreliable, {1024, 33}, false},
        {10, k_EP2PSendUnreliableNoDelay, {10}, true},
    };
    for (const Case& c : cases)
    {
        wire.sent.clear();
        // A new sender for each case starts its ids at 1 again, which the expected header text
        // below relies on.
        CSteamFragmentSender sender(nullptr, false, &wire);
        const std::vector<uint8_t> data = Bytes(c.length);
        EXPECT_TRUE(sender.Send(UserId(5), data.data(), c.length, c.sendType, 1)) << c.length;
        ASSERT_EQ(wire.sent.size(), c.packetSizes.size()) << c.length;
        for (size_t i = 0; i < c.packetSizes.size(); ++i)
        {
            EXPECT_EQ(wire.sent[i].bytes.size(), c.packetSizes[i]) << c.length << " packet " << i;
            EXPECT_EQ(wire.sent[i].channel, 1);
            // Fragments travel as unreliable packets even for a reliable message, because this
            // layer does its own acknowledging and resending. A direct packet keeps the type the
            // caller asked for.
            EXPECT_EQ(wire.sent[i].type, c.direct ? c.sendType : k_EP2PSendUnreliableNoDelay);
        }
        if (c.direct)
            EXPECT_EQ(wire.sent[0].bytes, data);
        else
            EXPECT_EQ(Hex(wire.sent[0].bytes, 16),
                      "21 00 00 00 01 00 00 00 00 00 00 00 " + Hex({static_cast<uint8_t>(c.packetSizes.size()), 0, 0, 0}, 4))
                << c.length;
        // The split unreliable message of 1025 bytes is pending too: once a message is in
        // fragments it is tracked like a reliable one.
        EXPECT_EQ(sender.GetPendingCount(), c.direct ? 0 : 1);
    }
}

TEST_F(SteamFragmentsTest, MessageIdsCountPerPeerAndChannelFromOne)
{
    CSteamFragmentSender sender(nullptr, false, &wire);
    const uint8_t byte = 9;
    sender.Send(UserId(1), &byte, 1, k_EP2PSendReliable, 0);
    sender.Send(UserId(1), &byte, 1, k_EP2PSendReliable, 1);
    sender.Send(UserId(1), &byte, 1, k_EP2PSendReliable, 0);
    sender.Send(UserId(2), &byte, 1, k_EP2PSendReliable, 7); // outside 0..1: channel 0
    ASSERT_EQ(wire.sent.size(), 4u);
    // Each pair of peer and channel has its own count. Peer 1 gets 1 on channel 0, then its own 1
    // on channel 1, then 2 on channel 0; peer 2 starts at 1.
    const uint32_t ids[] = {1, 1, 2, 1};
    const int32_t channels[] = {0, 1, 0, 0};
    for (size_t i = 0; i < 4; ++i)
    {
        // Byte 4 is the lowest byte of the id, which is enough for ids this small.
        EXPECT_EQ(wire.sent[i].bytes[4], ids[i]) << i;
        EXPECT_EQ(wire.sent[i].channel, channels[i]) << i;
    }
}

TEST_F(SteamFragmentsTest, AFragmentHeaderAndAnAckWrittenByHandAreRead)
{
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    const std::vector<uint8_t> packet = Fragment(1, 0, 1, {1, 2, 3});
    EXPECT_TRUE(receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), UserId(3), 1));
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "1E 00 01 00 01 00 00 00 00 00 00 00"); // channel 1 in bytes 2-3
    // The acknowledgement leaves on channel 0 although the fragment came in on channel 1. That is
    // why it has to name the channel in its own bytes: the sender could not tell it from the
    // channel of arrival.
    EXPECT_EQ(wire.sent[0].channel, 0);
    EXPECT_EQ(wire.sent[0].type, k_EP2PSendUnreliableNoDelay);
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 1u);
    EXPECT_EQ(deliveries.messages[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(deliveries.senders[0], UserId(3).ConvertToUint64());
    // Whole packets are counted, headers included: 16 + 3 bytes received, and the 12 bytes of one
    // acknowledgement sent.
    EXPECT_EQ(receiver.m_nReceivedBytes, 19u);
    EXPECT_EQ(receiver.m_nSentBytes, 12u);
}

TEST_F(SteamFragmentsTest, MessagesAreDeliveredInOrderOfTheirIds)
{
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    // Each fragment carries a single marker byte, so the joined message shows which fragments went
    // into it and in what order.
    auto feed = [&](uint32_t id, int32_t index, int32_t count, uint8_t marker) {
        const std::vector<uint8_t> packet = Fragment(id, index, count, {marker});
        return receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), UserId(4), 0);
    };
    feed(3, 0, 1, 3);
    feed(2, 0, 2, 20); // message 2 lacks its second fragment
    feed(1, 0, 1, 1);
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 1u); // 2 holds 3 back
    // The missing fragment completes message 2, which also frees message 3, so one Update delivers
    // both. The fragments are joined by index, giving 20, 21.
    feed(2, 1, 2, 21);
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 3u);
    EXPECT_EQ(deliveries.messages[1], (std::vector<uint8_t>{20, 21}));
    EXPECT_EQ(deliveries.messages[2], (std::vector<uint8_t>{3}));

    // A repeat of a delivered message is acknowledged again and delivers nothing.
    wire.sent.clear();
    // The first acknowledgement may have been lost on the way. If the repeat were dropped in
    // silence, the sender would go on resending until it gave the peer up.
    EXPECT_TRUE(feed(1, 0, 1, 1));
    receiver.Update();
    EXPECT_EQ(deliveries.messages.size(), 3u);
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(wire.sent[0].bytes[0], 30);
}

TEST_F(SteamFragmentsTest, ArrivalThreeOneTwoDeliversOneTwoThreeInOneUpdate)
{
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    for (uint32_t id : {3u, 1u, 2u})
    {
        const std::vector<uint8_t> packet = Fragment(id, 0, 1, {static_cast<uint8_t>(id)});
        receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), UserId(4), 1);
    }
    // Ids 1 to 3 are all complete by now, so a single Update has to deliver the whole run and not
    // just the next message.
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 3u);
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(deliveries.messages[i][0], i + 1);
}

TEST_F(SteamFragmentsTest, MalformedAndHostilePacketsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        int32_t channel;
        // What OnPacket returns. True means the packet was taken as this layer's, even if its
        // content was then refused; false leaves it for another handler.
        bool consumed;
        // Acknowledged does not mean stored: a fragment whose index lies outside its count is
        // answered but adds nothing to the message.
        bool acknowledged;
    };
    std::vector<uint8_t> fifteen = Fragment(1, 0, 1, {});
    fifteen.pop_back();
    // A new receiver waits for id 1 and accepts 64 ids from there, so 64 is the last one taken and
    // 65 is refused. The size limits are tried one past the edge as well: a 15-byte header, and a
    // payload of 1009 where 1008 fits.
    const Case cases[] = {
        {"one byte", {33}, 0, false, false},
        {"15-byte fragment", fifteen, 0, false, false},
        {"another kind", {31, 0, 0, 0}, 0, false, false},
        {"channel 2", Fragment(1, 0, 1, {1}), 2, false, false},
        {"count 0", Fragment(1, 0, 0, {1}), 0, true, false},
        {"count 1042", Fragment(1, 0, 1042, {1}), 0, true, false},
        {"id 65 ahead", Fragment(65, 0, 1, {1}), 0, true, false},
        {"id 64 ahead", Fragment(64, 0, 1, {1}), 0, true, true},
        {"payload 1009", Fragment(1, 0, 1, std::vector<uint8_t>(1009)), 0, true, false},
        {"index outside the count", Fragment(1, 5, 2, {1}), 0, true, true},
        {"negative index", Fragment(1, -1, 2, {1}), 0, true, true},
    };
    for (const Case& c : cases)
    {
        wire.sent.clear();
        deliveries.messages.clear();
        // A receiver per case keeps one case from affecting the next, for example through a
        // message 1 already begun with a count of 2.
        CSteamFragmentReceiver receiver(
            new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery), false, &wire);
        EXPECT_EQ(receiver.OnPacket(c.packet.data(), static_cast<uint32_t>(c.packet.size()), UserId(8), c.channel),
                  c.consumed)
            << c.what;
        EXPECT_EQ(wire.sent.size(), c.acknowledged ? 1u : 0u) << c.what;
        // Id 64 was accepted, yet it must stay undelivered because ids 1 to 63 have not arrived.
        receiver.Update();
        EXPECT_TRUE(deliveries.messages.empty()) << c.what;
    }

    // A later fragment naming another count than the first is not taken.
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    // Index 1 is the one fragment the message still lacks. If the second packet were taken despite
    // its count of 3, Update would have something to deliver.
    const std::vector<uint8_t> first = Fragment(1, 0, 2, {1});
    const std::vector<uint8_t> other = Fragment(1, 1, 3, {2});
    receiver.OnPacket(first.data(), static_cast<uint32_t>(first.size()), UserId(8), 0);
    receiver.OnPacket(other.data(), static_cast<uint32_t>(other.size()), UserId(8), 0);
    receiver.Update();
    EXPECT_TRUE(deliveries.messages.empty());
}

TEST_F(SteamFragmentsTest, APeerCannotMakeTheReceiverHoldMoreThanFourMebibytes)
{
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    // 64 messages of 1041 fragments would be ~67 MB; send every fragment but the last of each.
    const std::vector<uint8_t> payload(1008, 1);
    // Message 1 is left out, so nothing sent here can be delivered and its memory released that
    // way. The step of 8 sends 130 fragments per message, or 131,040 bytes; 63 messages offer
    // 8,255,520 bytes, nearly twice the limit of 4 MiB.
    for (uint32_t id = 2; id <= 64; ++id)
        for (int32_t index = 0; index < 1040; index += 8)
        {
            const std::vector<uint8_t> packet = Fragment(id, index, 1041, payload);
            receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), UserId(9), 0);
        }
    EXPECT_LE(receiver.GetPeers().Get(UserId(9)).m_nHeldBytes, CSteamFragmentReceiver::kMaxHeldBytesPerPeer);
    // The oldest message still completes: newer ones make way for it.
    const std::vector<uint8_t> small = Fragment(1, 0, 1, {7});
    // Every later message waits for message 1. If a full store refused it, this peer's channel
    // could never move on, so the receiver has to give up some of the newer fragments instead.
    receiver.OnPacket(small.data(), static_cast<uint32_t>(small.size()), UserId(9), 0);
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 1u);
    EXPECT_EQ(deliveries.messages[0][0], 7);
}

TEST_F(SteamFragmentsTest, AcknowledgementsCompleteAMessageAndMatchTheirChannel)
{
    CSteamFragmentSender sender(nullptr, false, &wire);
    // 1009 bytes make two fragments, so the channel-0 message stays pending until both index 0 and
    // index 1 are acknowledged. The 10-byte message on channel 1 needs just one.
    const std::vector<uint8_t> data = Bytes(1009);
    sender.Send(UserId(1), data.data(), 1009, k_EP2PSendReliable, 0);
    sender.Send(UserId(1), data.data(), 10, k_EP2PSendReliable, 1); // id 1 on channel 1 too
    ASSERT_EQ(sender.GetPendingCount(), 2);

    // An ack naming channel 1 marks the channel-1 message, not the earlier one.
    std::vector<uint8_t> ack = Ack(1, 0, 1);
    EXPECT_TRUE(sender.OnPacket(ack.data(), 12, UserId(1)));
    ASSERT_EQ(sender.GetPendingCount(), 1);
    EXPECT_EQ(sender.GetPending(0)->m_nChannel, 0);
    // An ack from another peer changes nothing.
    ack = Ack(1, 0, 0);
    // The packet is consumed because it has the form of an acknowledgement, whether or not it
    // matches a pending message of that peer.
    EXPECT_TRUE(sender.OnPacket(ack.data(), 12, UserId(2)));
    EXPECT_FALSE(sender.GetPending(0)->m_Fragments[0].m_bAcknowledged);
    // Old peers leave the bytes undefined: the first match in the array counts.
    ack = Ack(1, 0, 0x7777);
    sender.OnPacket(ack.data(), 12, UserId(1));
    ack = Ack(1, 1, 0);
    sender.OnPacket(ack.data(), 12, UserId(1));
    EXPECT_EQ(sender.GetPendingCount(), 0);

    // 11 and 13 bytes are counted but not consumed.
    const uint32_t before = sender.m_nReceivedBytes;
    std::vector<uint8_t> eleven = Ack(1, 0, 0);
    eleven.pop_back();
    EXPECT_FALSE(sender.OnPacket(eleven.data(), 11, UserId(1)));
    std::vector<uint8_t> thirteen = Ack(1, 0, 0);
    thirteen.push_back(0);
    EXPECT_FALSE(sender.OnPacket(thirteen.data(), 13, UserId(1)));
    // 11 + 13 bytes: the count goes up before the length decides whether the packet is consumed.
    EXPECT_EQ(sender.m_nReceivedBytes, before + 24);
    const uint8_t fragment[] = {33, 0};
    EXPECT_FALSE(sender.OnPacket(fragment, 2, UserId(1)));
}

TEST_F(SteamFragmentsTest, UnacknowledgedFragmentsAreResentThenGivenUpOnce)
{
    CSteamFragmentSender sender(new CSteamFragmentFailureSpec<SFailures>(&failures, &SFailures::OnFailure), false,
                                &wire);
    // The link is made here because each object needs the other: the sender's constructor already
    // takes the address of `failures`.
    failures.sender = &sender;
    const uint8_t byte = 1;
    const std::vector<uint8_t> two = Bytes(1009);
    sender.Send(UserId(6), &byte, 1, k_EP2PSendReliable, 0);        // message 1
    sender.Send(UserId(6), two.data(), 1009, k_EP2PSendReliable, 0); // message 2, two fragments
    ASSERT_EQ(wire.sent.size(), 3u);
    // The resend limit is strict. At 500 ms nothing goes out; at 501 ms all three fragments are
    // sent again, which takes the total from 3 to 6.
    clock.AdvanceMilliseconds(500);
    sender.Update();
    EXPECT_EQ(wire.sent.size(), 3u); // not more than 500 ms yet
    clock.AdvanceMilliseconds(1);
    sender.Update();
    EXPECT_EQ(wire.sent.size(), 6u);
    // At 5,000 ms the first fragment of message 2 is acknowledged: that keeps it alive.
    clock.AdvanceMilliseconds(4499);
    const std::vector<uint8_t> ack = Ack(2, 0, 0);
    sender.OnPacket(ack.data(), 12, UserId(6));
    // 500 + 1 + 4,499 + 5,000 = 10,000 ms. The give-up limit is strict as well, so message 1
    // survives this Update and fails one millisecond later. Message 2 had an acknowledgement at
    // 5,000 ms and is not due yet.
    clock.AdvanceMilliseconds(5000); // 10,000 ms after the sends
    sender.Update();
    EXPECT_TRUE(failures.peers.empty());
    clock.AdvanceMilliseconds(1);
    sender.Update();
    ASSERT_EQ(failures.peers.size(), 1u);
    EXPECT_EQ(failures.peers[0], UserId(6).ConvertToUint64());
    // The owner dropped the peer: nothing pending, ids start again at 1.
    EXPECT_EQ(sender.GetPendingCount(), 0);
    wire.sent.clear();
    sender.Send(UserId(6), &byte, 1, k_EP2PSendReliable, 0);
    EXPECT_EQ(wire.sent[0].bytes[4], 1);
    // With the peer dropped, message 2 must not cause a second report for the same peer.
    sender.Update();
    EXPECT_EQ(failures.peers.size(), 1u);
}

TEST_F(SteamFragmentsTest, OneMessageIsGivenUpPerUpdate)
{
    CSteamFragmentSender sender(new CSteamFragmentFailureSpec<SFailures>(&failures, &SFailures::OnFailure), false,
                                &wire);
    const uint8_t byte = 1;
    sender.Send(UserId(6), &byte, 1, k_EP2PSendReliable, 0);
    sender.Send(UserId(7), &byte, 1, k_EP2PSendReliable, 0);
    // Both messages are overdue at once. The first Update reports the one sent first, and the
    // second Update reports the other without the clock moving.
    clock.AdvanceMilliseconds(10001);
    sender.Update();
    EXPECT_EQ(failures.peers, (std::vector<uint64_t>{UserId(6).ConvertToUint64()}));
    sender.Update();
    EXPECT_EQ(failures.peers.size(), 2u);
    EXPECT_EQ(sender.GetPendingCount(), 0);
}

TEST_F(SteamFragmentsTest, ARefusedFirstPassStaysPendingAndARefusalInUpdateGivesUp)
{
    CSteamFragmentSender sender(new CSteamFragmentFailureSpec<SFailures>(&failures, &SFailures::OnFailure), false,
                                &wire);
    wire.refuse = true;
    const uint8_t byte = 1;
    EXPECT_TRUE(sender.Send(UserId(6), &byte, 1, k_EP2PSendReliable, 0));
    EXPECT_EQ(sender.GetPendingCount(), 1);
    // The clock has not moved since Send, so it is the refusal by the wire that ends the message
    // here, not the 10,000 ms limit.
    sender.Update();
    EXPECT_EQ(sender.GetPendingCount(), 0);
    EXPECT_EQ(failures.peers.size(), 1u);
}

TEST_F(SteamFragmentsTest, TwoLayersCarryALargeMessageOverALossyWire)
{
    // Acknowledgements get a wire of their own. The receiver can then answer while the loop below
    // walks wire.sent, without changing the list being walked.
    CRecordingNetworking back;
    CSteamFragmentSender sender(nullptr, false, &wire);
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &back);
    // 49 full payloads are 49,392 bytes, so the last 608 bytes need a 50th fragment.
    const std::vector<uint8_t> data = Bytes(50000, 3);
    sender.Send(UserId(2), data.data(), 50000, k_EP2PSendReliable, 1);
    uint32_t dropped = 0;
    for (int32_t round = 0; round < 40 && deliveries.messages.empty(); ++round)
    {
        // The count runs on from round to round, so resent fragments take their share of the
        // losses too. The sender writes to user 2, so the packets arrive from user 1 and the
        // acknowledgements must come back as user 2, or they would match nothing.
        for (const SSentPacket& packet : wire.sent)
            if (++dropped % 3 != 0) // every third fragment lost
                receiver.OnPacket(packet.bytes.data(), static_cast<uint32_t>(packet.bytes.size()), UserId(1),
                                  packet.channel);
        wire.sent.clear();
        // Acknowledgements are handed over in the round that produced them. The loop ends once the
        // message is delivered, and the sender must have heard of every fragment by then for its
        // pending count to be 0.
        for (const SSentPacket& ack : back.sent)
            sender.OnPacket(ack.bytes.data(), static_cast<uint32_t>(ack.bytes.size()), UserId(2));
        back.sent.clear();
        receiver.Update();
        // One millisecond past the resend limit, so each round sends again what is still
        // unacknowledged.
        clock.AdvanceMilliseconds(501);
        sender.Update();
    }
    ASSERT_EQ(deliveries.messages.size(), 1u);
    EXPECT_EQ(deliveries.messages[0], data);
    EXPECT_EQ(sender.GetPendingCount(), 0);
}

// A burst far larger than the receiver's 64-message window, with and without
// the loss of the first message's first send: the sender keeps to the window,
// so nothing is sent only to be dropped, nothing ages towards its give-up
// while it waits, and the burst arrives whole within a second of 16 ms frames.
TEST_F(SteamFragmentsTest, ABurstBeyondTheReceiversWindowArrivesWhole)
{
    for (const bool loseFirstSend : {false, true})
    {
        CRecordingNetworking back;
        CSteamFragmentSender sender(new CSteamFragmentFailureSpec<SFailures>(&failures, &SFailures::OnFailure), false,
                                    &wire);
        CSteamFragmentReceiver receiver(
            new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery), false, &back);
        // The second run must not see the records of the first. Assigning to the objects keeps
        // their addresses, which the sender and receiver already hold.
        failures = SFailures();
        deliveries = SDeliveries();
        wire.sent.clear();
        constexpr uint32_t kBurst = 1400;
        for (uint32_t i = 0; i < kBurst; ++i)
        {
            const std::vector<uint8_t> message = Bytes(100, static_cast<uint8_t>(i));
            sender.Send(UserId(2), message.data(), 100, k_EP2PSendReliable, 0);
        }
        // A message of 100 bytes is a single fragment, so packets and messages can be counted
        // alike. The rest of the burst waits inside the sender.
        EXPECT_EQ(wire.sent.size(), CSteamFragmentSender::kWindowIds) << "only the window goes out at once";
        bool dropped = false;
        int32_t frames = 0;
        for (; frames < 1000 && deliveries.messages.size() < kBurst && failures.peers.empty(); ++frames)
        {
            for (const SSentPacket& packet : wire.sent)
            {
                // Just the first packet of the run is lost. The messages behind it arrive but are
                // held back, and the window cannot move until message 1 has been resent.
                if (loseFirstSend && !dropped)
                {
                    dropped = true;
                    continue;
                }
                receiver.OnPacket(packet.bytes.data(), static_cast<uint32_t>(packet.bytes.size()), UserId(1),
                                  packet.channel);
            }
            wire.sent.clear();
            for (const SSentPacket& ack : back.sent)
                sender.OnPacket(ack.bytes.data(), static_cast<uint32_t>(ack.bytes.size()), UserId(2));
            back.sent.clear();
            receiver.Update();
            clock.AdvanceMilliseconds(16);
            sender.Update();
        }
        EXPECT_TRUE(failures.peers.empty()) << loseFirstSend;
        ASSERT_EQ(deliveries.messages.size(), kBurst) << loseFirstSend;
        // The seed repeats after 256 messages, far more than a window holds, so two messages
        // swapped within a window would differ.
        for (uint32_t i = 0; i < kBurst; ++i)
            ASSERT_EQ(deliveries.messages[i], Bytes(100, static_cast<uint8_t>(i))) << i;
        // 1,400 messages in windows of 64 take 22 frames, about 352 ms. The lost packet adds the
        // wait for its resend, 32 frames or 512 ms, which makes about 864 ms.
        EXPECT_LT(frames * 16, 1000) << loseFirstSend;
        EXPECT_EQ(sender.GetPendingCount(), 0);
    }
}

// Finished messages lend their blocks to the next ones: a message that takes
// over one of a longer, acknowledged or delivered message keeps nothing of it.
TEST_F(SteamFragmentsTest, AMessageAfterALongerFinishedOneCarriesOnlyItsOwnBytes)
{
    CSteamFragmentSender sender(nullptr, false, &wire);
    const std::vector<uint8_t> longer = Bytes(2100, 9);
    sender.Send(UserId(1), longer.data(), 2100, k_EP2PSendReliable, 0);
    for (int32_t index = 0; index < 3; ++index)
    {
        const std::vector<uint8_t> ack = Ack(1, index, 0);
        sender.OnPacket(ack.data(), 12, UserId(1));
    }
    ASSERT_EQ(sender.GetPendingCount(), 0);
    wire.sent.clear();
    const std::vector<uint8_t> shorter = Bytes(5, 40);
    // Sent on channel 1, so the id is 1 again while the channel, the count and the acknowledged
    // flags all differ from those of the finished message of three fragments.
    sender.Send(UserId(1), shorter.data(), 5, k_EP2PSendReliable, 1);
    ASSERT_EQ(sender.GetPendingCount(), 1);
    const CSteamFragmentSender::SReliablePacket& pending = *sender.GetPending(0);
    EXPECT_EQ(pending.m_nChannel, 1);
    EXPECT_EQ(pending.m_nFragmentCount, 1);
    ASSERT_EQ(pending.m_Fragments.size(), 1u);
    EXPECT_FALSE(pending.m_Fragments[0].m_bAcknowledged);
    EXPECT_EQ(pending.m_Data, shorter);
    ASSERT_EQ(wire.sent.size(), 1u);
    // Past the reserved bytes, the packet is the short message's alone.
    const std::vector<uint8_t> expected = Fragment(1, 0, 1, shorter);
    // The first four bytes are left out because Fragment writes AB CD where the sender writes
    // zeros.
    EXPECT_EQ(std::vector<uint8_t>(wire.sent[0].bytes.begin() + 4, wire.sent[0].bytes.end()),
              std::vector<uint8_t>(expected.begin() + 4, expected.end()));

    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SDeliveries>(&deliveries, &SDeliveries::OnDelivery),
                                    false, &wire);
    auto feed = [&](uint32_t id, int32_t index, int32_t count, std::vector<uint8_t> payload) {
        const std::vector<uint8_t> packet = Fragment(id, index, count, std::move(payload));
        receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), UserId(4), 0);
    };
    feed(1, 0, 3, {1, 2});
    feed(1, 1, 3, {3});
    feed(1, 2, 3, {4, 5, 6});
    receiver.Update();
    // Index 0 was present in the message delivered before. If that mark survived, message 2 would
    // look complete now and be delivered without its first byte.
    feed(2, 1, 2, {8}); // the second of two; the first still missing
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 1u);
    feed(2, 0, 2, {7});
    receiver.Update();
    ASSERT_EQ(deliveries.messages.size(), 2u);
    EXPECT_EQ(deliveries.messages[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(deliveries.messages[1], (std::vector<uint8_t>{7, 8}));
}
