/*
 * Turns single fragments back into whole messages. OnPacket stores each fragment under its peer,
 * channel and message id and acknowledges it; Update later takes the messages that are complete
 * and next in line and hands them to the callback. Nothing is delivered from inside OnPacket, so a
 * caller has to run Update regularly. A channel starts with 0 as its last delivered id, so its
 * first message must be id 1. Bytes stored or released must be matched in the peer's m_nHeldBytes,
 * which MakeRoom tests against the limit.
 */
#include "net/CSteamFragmentReceiver.h"

#include "net/SteamPackets.h"

#include <cstring>

CSteamFragmentReceiver::CSteamFragmentReceiver(CSteamFragmentDeliveryFunctor* onDelivery, bool useGameServer,
                                               ISteamNetworking* networking)
    : m_bUseGameServer(useGameServer), m_pOnDelivery(onDelivery), m_pNetworking(networking)
{
    m_Spare.reserve(kMaxIdsAhead);
}

CSteamFragmentReceiver::~CSteamFragmentReceiver()
{
    Reset();
    m_pOnDelivery.reset();
}

std::unique_ptr<CSteamFragmentReceiver::SReliablePacket> CSteamFragmentReceiver::TakeSpare()
{
    if (m_Spare.empty())
        return std::make_unique<SReliablePacket>();
    std::unique_ptr<SReliablePacket> message = std::move(m_Spare.back());
    m_Spare.pop_back();
    return message;
}

ISteamNetworking* CSteamFragmentReceiver::Networking() const
{
    if (m_pNetworking != nullptr)
        return m_pNetworking;
    return m_bUseGameServer ? SteamGameServerNetworking() : SteamNetworking();
}

// Goes out on service channel 0 whatever channel the fragment used; the packet itself names that
// channel. The result of the send is ignored: after a lost acknowledgement the sender repeats the
// fragment and OnPacket answers again.
void CSteamFragmentReceiver::Acknowledge(CSteamID sender, uint32_t messageId, int32_t index, int32_t channel)
{
    const auto ack = steam_packets::MakeAck(messageId, index, channel);
    m_nSentBytes += static_cast<uint32_t>(ack.size());
    if (ISteamNetworking* networking = Networking())
        networking->SendP2PPacket(sender, ack.data(), static_cast<uint32>(ack.size()), k_EP2PSendUnreliableNoDelay, 0);
}

// Takes the received bytes off the peer's total but leaves the message itself alone; callers must
// erase or move it right afterwards, or the same bytes could be subtracted twice.
void CSteamFragmentReceiver::FreeMessage(SPacketSender& peer, const SReliablePacket& message)
{
    for (const SReliablePacket::SFragment& fragment : message.m_Fragments)
        if (fragment.m_bReceived)
            peer.m_nHeldBytes -= static_cast<uint32_t>(fragment.m_nLength);
}

// The total covers both channels of the peer, but room is made only in the given one, from the
// highest id down. The message being filled and older ones stay, since they are delivered first.
// With 4194000 bytes held and 1000 to add, messages go until at most 4193304 remain.
bool CSteamFragmentReceiver::MakeRoom(SPacketSender& peer, SChannel& channel, uint32_t messageId, uint32_t bytes)
{
    while (peer.m_nHeldBytes + bytes > kMaxHeldBytesPerPeer)
    {
        if (channel.m_Messages.IsEmpty())
            return false;
        auto newest = channel.m_Messages.end();
        --newest;
        if (newest->first <= messageId)
            return false;
        FreeMessage(peer, *newest->second);
        channel.m_Messages.Erase(newest);
    }
    return true;
}

bool CSteamFragmentReceiver::OnPacket(const uint8_t* data, uint32_t length, CSteamID sender, int32_t channelNumber)
{
    using namespace steam_packets;
    if (length < 2)
        return false;
    SPacketSender& peer = m_Peers.GetOrAdd(sender);
    peer.m_Peer = sender;
    if (channelNumber < 0 || channelNumber > 1 || steam_packets::GetUInt16(data) != kFragment)
        return false;
    m_nReceivedBytes += length;
    SFragmentHeader header;
    if (!steam_packets::ReadFragmentHeader(data, length, header))
        return false;
    SChannel& channel = peer.m_Channels[channelNumber];
    // Already delivered, so the first acknowledgement may have been lost; without a new one the
    // sender would resend until it gives up. The early return also keeps the subtraction of ids
    // below from wrapping.
    if (header.messageId <= channel.m_nLastDelivered)
    {
        Acknowledge(sender, header.messageId, header.index, channelNumber);
        return true;
    }
    // Outside input: a count that no message of at most 1 MiB needs, an id far
    // ahead or an oversized fragment would make us hold memory without end.
    const uint32_t payload = length - static_cast<uint32_t>(kFragmentHeaderSize);
    // With 10 as the last delivered id, 11 to 74 are taken and 75 is not. A packet refused here is
    // consumed without an acknowledgement.
    if (header.count < 1 || header.count > kFragmentCountMax || header.messageId - channel.m_nLastDelivered > kMaxIdsAhead ||
        payload > kFragmentPayloadMax)
        return true;
    std::unique_ptr<SReliablePacket>* found = channel.m_Messages.Find(header.messageId);
    if (found != nullptr && (*found)->m_nFragmentCount != header.count)
        return true; // every fragment of a message names the same count
    if (header.index >= 0 && header.index < header.count)
    {
        const bool have = found != nullptr && (*found)->m_Fragments[static_cast<size_t>(header.index)].m_bReceived;
        if (!have)
        {
            if (!MakeRoom(peer, channel, header.messageId, payload))
                return true; // no room: not kept, not acknowledged; the sender resends
            found = channel.m_Messages.Find(header.messageId); // MakeRoom drops only newer ids
            if (found == nullptr)
            {
                std::unique_ptr<SReliablePacket> message = TakeSpare();
                message->m_Sender = sender;
                message->m_nMessageId = header.messageId;
                message->m_nFragmentCount = header.count;
                // A spare comes with an empty list, so resize makes every entry new and not yet
                // received.
                message->m_Fragments.resize(static_cast<size_t>(header.count));
                channel.m_Messages.Set(header.messageId, std::move(message));
                found = channel.m_Messages.Find(header.messageId);
            }
            SReliablePacket::SFragment& fragment = (*found)->m_Fragments[static_cast<size_t>(header.index)];
            // Every byte is written below: the block needs no zeroing first.
            fragment.m_Bytes = std::make_unique_for_overwrite<uint8_t[]>(payload == 0 ? 1 : payload);
            if (payload > 0)
                std::memcpy(fragment.m_Bytes.get(), data + kFragmentHeaderSize, payload);
            fragment.m_nLength = static_cast<int32_t>(payload);
            fragment.m_bReceived = true;
            peer.m_nHeldBytes += payload;
        }
    }
    // For a stored fragment this must follow the copy: the sender does not resend what is
    // acknowledged.
    Acknowledge(sender, header.messageId, header.index, channelNumber);
    return true;
}

void CSteamFragmentReceiver::Update()
{
    // The list's block is kept between calls; a call from inside a delivery
    // finds the scratch empty and uses its own.
    std::vector<std::unique_ptr<SReliablePacket>> due;
    due.swap(m_DueScratch);
    for (auto& entry : m_Peers)
    {
        SPacketSender& peer = entry.second;
        for (SChannel& channel : peer.m_Channels)
        {
            while (!channel.m_Messages.IsEmpty())
            {
                // Only the id right after the last delivered one may go. If 4 was last and 6 is
                // complete while 5 lacks a fragment, both wait.
                std::unique_ptr<SReliablePacket>* next = channel.m_Messages.Find(channel.m_nLastDelivered + 1);
                if (next == nullptr)
                    break;
                bool complete = true;
                for (const SReliablePacket::SFragment& fragment : (*next)->m_Fragments)
                    complete = complete && fragment.m_bReceived;
                if (!complete)
                    break;
                // Counted off before the move, which leaves the map entry null.
                FreeMessage(peer, **next);
                due.push_back(std::move(*next));
                channel.m_Messages.Erase(channel.m_nLastDelivered + 1);
                ++channel.m_nLastDelivered;
            }
        }
    }
    // Delivered after the walk: the callback may drop peers or reset this object.
    std::vector<uint8_t> buffer;
    // The list owns these messages, so a callback that resets this object does not take away those
    // still to be delivered.
    for (const auto& message : due)
    {
        if (!m_pOnDelivery)
            continue;
        // A message of one fragment is delivered from its own bytes.
        if (message->m_Fragments.size() == 1)
        {
            const SReliablePacket::SFragment& only = message->m_Fragments[0];
            m_pOnDelivery->Invoke(only.m_Bytes.get(), static_cast<uint32_t>(only.m_nLength), message->m_Sender);
            continue;
        }
        buffer.clear();
        for (const SReliablePacket::SFragment& fragment : message->m_Fragments)
            buffer.insert(buffer.end(), fragment.m_Bytes.get(), fragment.m_Bytes.get() + fragment.m_nLength);
        m_pOnDelivery->Invoke(buffer.data(), static_cast<uint32_t>(buffer.size()), message->m_Sender);
    }
    for (std::unique_ptr<SReliablePacket>& message : due)
    {
        if (m_Spare.size() >= kMaxIdsAhead)
            break;
        if (message->m_Fragments.capacity() > kSpareFragmentsMax)
            continue;
        message->m_Fragments.clear();
        m_Spare.push_back(std::move(message));
    }
    due.clear();
    // A nested Update may have left its own list in the scratch; the larger block is kept.
    if (m_DueScratch.capacity() < due.capacity())
        m_DueScratch.swap(due);
}

// Forgets the last delivered id too, so the peer has to start again at 1: a sender going on with
// id 100 would be refused, as 100 - 0 is above 64.
void CSteamFragmentReceiver::DropPeer(CSteamID peer)
{
    m_Peers.Erase(peer);
}

void CSteamFragmentReceiver::Reset()
{
    m_Peers.Clear();
}

bool CSteamFragmentReceiver::SendRaw(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType,
                                     int32_t channel)
{
    m_nSentBytes += length;
    ISteamNetworking* networking = Networking();
    return networking != nullptr &&
           networking->SendP2PPacket(target, data, length, static_cast<EP2PSend>(sendType), channel);
}
