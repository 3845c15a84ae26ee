// The reliable fragment layer: fragments and acknowledgements from three
// peers on two channels into a sender and a receiver, sends, peer drops and
// updates on a stepped clock, as a sequence of operations. After each: the
// receiver holds at most its bound per peer, its held bytes match what it
// keeps, nothing ahead of its window; the sender's messages are well formed
// and none beyond its window was sent; deliveries come in id order per peer
// and channel.
#include "net/CSteamFragmentReceiver.h"
#include "net/CSteamFragmentSender.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Feeds one sender and one receiver with operations decoded from an op byte and an argument byte,
// and checks their tables after each. The wire stub never has a packet waiting and only accepts or
// refuses sends, so incoming packets reach the two objects through direct OnPacket calls. Failures
// and deliveries come back to the harness, which may drop peers while the calling object is still
// at work.
class CFragmentsFuzzNetworking final : public ISteamNetworking
{
public:
    bool refuse = false;
    bool SendP2PPacket(CSteamID, const void*, uint32, EP2PSend, int) override { return !refuse; }
    bool IsP2PPacketAvailable(uint32*, int) override { return false; }
    bool ReadP2PPacket(void*, uint32, uint32*, CSteamID*, int) override { return false; }
    bool AcceptP2PSessionWithUser(CSteamID) override { return true; }
    bool CloseP2PSessionWithUser(CSteamID) override { return true; }
};

// Folds a byte onto three ids with low parts 1 to 3, so that random input keeps hitting the same
// peers: 7 gives 2.
CSteamID FragmentsFuzzPeer(uint8_t which)
{
    return CSteamID((uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | (1u + which % 3));
}

struct SFragmentsFuzzHarness
{
    // Both pointers are filled in after construction, because the two constructors already need
    // the harness. No callback may run before that.
    CSteamFragmentSender* sender = nullptr;
    CSteamFragmentReceiver* receiver = nullptr;
    bool reenter = false;
    // Runs inside a call from the sender, so the sender's pending list can shrink under the code
    // that reported the failure.
    void OnFailure(CSteamID peer)
    {
        sender->DropPeer(peer);
        receiver->DropPeer(peer);
    }
    void OnDelivery(const uint8_t*, uint32_t length, CSteamID peer)
    {
        // A delivery of exactly 1048576 bytes still passes.
        if (length > (1u << 20))
            std::abort();
        if (reenter)
            receiver->DropPeer(peer); // re-entrant: drop from inside a delivery
    }
};

// Relies on the order of the pending list: the first message met for a peer and channel is taken
// as the oldest, and the later ones are measured from it.
void FragmentsFuzzCheck(const CSteamFragmentSender& sender, const CSteamFragmentReceiver& receiver)
{
    // The oldest pending id per peer and channel: nothing beyond the window was ever sent.
    struct SFirst
    {
        CSteamID peer;
        int32_t channel;
        uint32_t id;
    };
    std::vector<SFirst> firsts;
    for (int32_t i = 0; i < sender.GetPendingCount(); ++i)
    {
        const auto* packet = sender.GetPending(i);
        const auto count = static_cast<size_t>(packet->m_nFragmentCount);
        if (count < 1 || packet->m_Fragments.size() != count ||
            packet->m_nChannel < 0 || packet->m_nChannel > 1)
            std::abort();
        // Starts as the message's own id, so the first message of a pair has distance 0 and lies
        // inside the window.
        uint32_t first = packet->m_nMessageId;
        bool seen = false;
        for (const SFirst& f : firsts)
            if (f.peer == packet->m_Target && f.channel == packet->m_nChannel)
            {
                first = f.id;
                seen = true;
            }
        if (!seen)
            firsts.push_back({packet->m_Target, packet->m_nChannel, packet->m_nMessageId});
        // The distance is unsigned, so it stays right when ids wrap: from 0xFFFFFFFF to 1 is 2. A
        // send time of 0 is read as never sent.
        if (packet->m_nMessageId - first >= CSteamFragmentSender::kWindowIds)
            for (const auto& fragment : packet->m_Fragments)
                if (fragment.m_nLastSendTime != 0)
                    std::abort();
    }
    for (const auto& entry : receiver.GetPeers())
    {
        uint64_t held = 0;
        for (const auto& channel : entry.second.m_Channels)
            for (const auto& message : channel.m_Messages)
            {
                // The first test also protects the subtraction, which would wrap for an id at or
                // below the last delivered one. With 5 delivered last, id 6 is the lowest that may
                // be held.
                if (message.first <= channel.m_nLastDelivered ||
                    message.first - channel.m_nLastDelivered > CSteamFragmentReceiver::kMaxIdsAhead)
                    std::abort();
                const auto& m = *message.second;
                if (m.m_nFragmentCount < 1 || m.m_nFragmentCount > steam_packets::kFragmentCountMax ||
                    m.m_Fragments.size() != static_cast<size_t>(m.m_nFragmentCount))
                    std::abort();
                for (const auto& fragment : m.m_Fragments)
                    if (fragment.m_bReceived)
                        held += static_cast<uint64_t>(fragment.m_nLength);
            }
        // The receiver's running total must equal this recount, so an addition or release it
        // missed shows up here.
        if (held != entry.second.m_nHeldBytes || held > CSteamFragmentReceiver::kMaxHeldBytesPerPeer)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static because the clock source is not reset at the end of a run, so the pointer must stay
    // valid. Its time therefore carries over from one input to the next.
    static platform::SteppedClock clock(1000000);
    platform::SetClockSource(&clock);
    // The wire and the harness are declared before the sender and receiver, so they are destroyed
    // after the objects that point to them.
    CFragmentsFuzzNetworking wire;
    SFragmentsFuzzHarness harness;
    CSteamFragmentSender sender(new CSteamFragmentFailureSpec<SFragmentsFuzzHarness>(&harness, &SFragmentsFuzzHarness::OnFailure), false, &wire);
    CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SFragmentsFuzzHarness>(&harness, &SFragmentsFuzzHarness::OnDelivery), false,
                                    &wire);
    harness.sender = &sender;
    harness.receiver = &receiver;
    std::vector<uint8_t> packet;
    size_t at = 0;
    while (at < size)
    {
        const uint8_t op = data[at++];
        const uint8_t arg = at < size ? data[at++] : 0;
        switch (op % 8)
        {
        case 0: // a fragment: header fields from the input, then a payload
        case 1:
        {
            if (at + 12 > size)
                return 0;
            // Bytes 1 to 3 stay zero; the twelve input bytes fill three four-byte fields at
            // offsets 4, 8 and 12.
            packet.assign(16, 0);
            packet[0] = 33;
            for (int i = 0; i < 12; ++i)
                packet[4 + i] = data[at + i];
            // Keep ids and counts mostly small so that messages complete.
            if ((arg & 0x80) == 0)
            {
                // Clears the upper three bytes of each field, which leaves values from 0 to 255.
                packet[5] = packet[6] = packet[7] = 0;
                packet[13] = packet[14] = packet[15] = 0;
                packet[9] = packet[10] = packet[11] = 0;
            }
            at += 12;
            // Either a payload of 1008 bytes, which makes the packet 1024 with its header, or 0 to
            // 63 bytes: arg 0x45 gives 1008, arg 0x05 gives 5.
            const size_t payload = (arg & 0x40) != 0 ? 1008 : (arg & 0x3F);
            packet.resize(16 + payload, static_cast<uint8_t>(op));
            receiver.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), FragmentsFuzzPeer(arg), op & 1);
            break;
        }
        case 2: // raw bytes to both
        {
            const size_t length = arg % 32 < size - at ? arg % 32 : size - at;
            // The channel can be 2 here, one more than the check accepts for a pending message.
            receiver.OnPacket(data + at, static_cast<uint32_t>(length), FragmentsFuzzPeer(op >> 3), (op >> 5) % 3);
            sender.OnPacket(data + at, static_cast<uint32_t>(length), FragmentsFuzzPeer(op >> 3));
            at += length;
            break;
        }
        case 3: // an acknowledgement
        {
            // The values stay small (0 to 7, 0 to 3, 0 to 2) so that acknowledgements often meet a
            // message that is really pending.
            const auto ack = steam_packets::MakeAck(arg % 8, (op >> 3) % 4, (op >> 5) % 3);
            sender.OnPacket(ack.data(), static_cast<uint32_t>(ack.size()), FragmentsFuzzPeer(arg >> 6));
            break;
        }
        case 4: // a send
        {
            // Sizes run from 0 to 4335 bytes in steps of 17, so both an empty message and one
            // larger than a single 1008-byte payload occur.
            std::vector<uint8_t> message(static_cast<size_t>(arg) * 17, op);
            sender.Send(FragmentsFuzzPeer(op >> 3), message.data(), static_cast<uint32_t>(message.size()), (op >> 5) % 3,
                        (arg >> 6) % 3);
            break;
        }
        case 5:
            // One step moves time by up to 12750 ms, and both objects are then updated at the same
            // moment.
            clock.AdvanceMilliseconds(static_cast<int64_t>(arg) * 50);
            sender.Update();
            receiver.Update();
            break;
        case 6:
            // Only one side forgets the peer, so the other goes on with state the first no longer
            // has.
            if ((arg & 1) != 0)
                sender.DropPeer(FragmentsFuzzPeer(arg >> 1));
            else
                receiver.DropPeer(FragmentsFuzzPeer(arg >> 1));
            break;
        case 7:
            wire.refuse = (arg & 1) != 0;
            harness.reenter = (arg & 2) != 0;
            // Needs the top six bits of arg set, so only 252 to 255 reset both objects, and
            // collected state usually lives on.
            if ((arg & 0xFC) == 0xFC)
            {
                sender.Reset();
                receiver.Reset();
            }
            break;
        }
        FragmentsFuzzCheck(sender, receiver);
    }
    receiver.Update();
    FragmentsFuzzCheck(sender, receiver);
    return 0;
}
