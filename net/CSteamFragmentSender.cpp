/*
 * Sends messages so that they can arrive although single packets are lost. Send copies a message,
 * numbers it per target and channel, cuts it into fragments and makes a first pass; Update repeats
 * unacknowledged fragments, and OnPacket marks the confirmed ones and lets a finished message go.
 * m_Pending holds the open messages in sending order, and the window of ids is measured from the
 * oldest one of each target and channel. A message that makes no progress in time, or that Update
 * cannot send, is dropped and reported through the callback.
 */
#include "net/CSteamFragmentSender.h"

#include "net/CSteamFragmentReceiver.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"

#include <cstring>

CSteamFragmentSender::CSteamFragmentSender(CSteamFragmentFailureFunctor* onFailure, bool useGameServer,
                                           ISteamNetworking* networking)
    : m_bUseGameServer(useGameServer), m_pOnFailure(onFailure), m_pNetworking(networking)
{
    m_Spare.reserve(kSpareMessages);
}

CSteamFragmentSender::~CSteamFragmentSender()
{
    m_pOnFailure.reset();
    Reset();
}

ISteamNetworking* CSteamFragmentSender::Networking() const
{
    if (m_pNetworking != nullptr)
        return m_pNetworking;
    return m_bUseGameServer ? SteamGameServerNetworking() : SteamNetworking();
}

std::unique_ptr<CSteamFragmentSender::SReliablePacket> CSteamFragmentSender::TakeSpare()
{
    if (m_Spare.empty())
        return std::make_unique<SReliablePacket>();
    std::unique_ptr<SReliablePacket> packet = std::move(m_Spare.back());
    m_Spare.pop_back();
    return packet;
}

// A message that is not kept is freed on return, because the parameter owns it. The capacity limit
// stops one large message from holding its block as a spare.
void CSteamFragmentSender::Recycle(std::unique_ptr<SReliablePacket> packet)
{
    if (packet != nullptr && m_Spare.size() < kSpareMessages && packet->m_Data.capacity() <= kSpareBytesMax)
        m_Spare.push_back(std::move(packet));
}

// Both counters start at 1 because the receiver starts with 0 as delivered and waits for 1. The
// channel is used as an index, so it must already be 0 or 1; Send sees to that.
uint32_t CSteamFragmentSender::NextMessageId(CSteamID target, int32_t channel)
{
    A2Array<uint32_t>& counters = m_MessageCounters.GetOrAdd(target);
    if (counters.IsEmpty())
    {
        counters.Add(1);
        counters.Add(1);
    }
    return counters[channel]++;
}

bool CSteamFragmentSender::Send(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType,
                                int32_t channel)
{
    using namespace steam_packets;
    if (channel < 0 || channel > 1)
        channel = 0;
    // Such a message goes out once and untracked. A longer one takes the fragment path whatever
    // its send type, and is then acknowledged and resent too.
    if (sendType != k_EP2PSendReliable && length <= kFragmentPacketMax)
    {
        m_nSentBytes += length;
        ISteamNetworking* networking = Networking();
        return networking != nullptr &&
               networking->SendP2PPacket(target, data, length, static_cast<EP2PSend>(sendType), channel);
    }
    std::unique_ptr<SReliablePacket> packet = TakeSpare();
    packet->m_nMessageId = NextMessageId(target, channel);
    packet->m_Target = target;
    packet->m_nLastProgressTime = platform::TimeGetTime();
    packet->m_nChannel = channel;
    // An empty message still travels as one (empty) fragment, so that it is
    // acknowledged and delivered instead of waiting to be given up.
    const uint32_t count = length == 0 ? 1 : (length + kFragmentPayloadMax - 1) / kFragmentPayloadMax;
    packet->m_nFragmentCount = static_cast<int32_t>(count);
    // Resends read from this copy, so the caller's buffer is needed only during the call.
    packet->m_Data.assign(data, data + length);
    packet->m_Fragments.assign(count, SReliablePacket::SFragment{});
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = i * static_cast<uint32_t>(kFragmentPayloadMax);
        // The last fragment carries the rest: two full payloads and one byte make 3 fragments, the
        // last 1 byte long.
        packet->m_Fragments[i].m_nLength =
            length - offset < kFragmentPayloadMax ? length - offset : static_cast<uint32_t>(kFragmentPayloadMax);
    }
    // Beyond the window the message waits for an update that finds it inside.
    bool inWindow = true;
    // The first match is the oldest open message, as new ones are added at the end. The distance
    // counts ids, not open messages: while 5 is open, 5 + kWindowIds has to wait even if 6 and
    // later are done.
    for (const auto& pending : m_Pending)
        if (pending->m_Target == target && pending->m_nChannel == channel)
        {
            inWindow = packet->m_nMessageId - pending->m_nMessageId < kWindowIds;
            break;
        }
    // A refused first pass leaves the message pending: later updates retry it.
    if (inWindow)
        Transmit(*packet);
    m_Pending.Add(std::move(packet));
    return true;
}

// Makes one pass over the fragments that are due. False means given up or not sent: Send ignores
// it and keeps the message, Update drops the message for it.
bool CSteamFragmentSender::Transmit(SReliablePacket& packet)
{
    using namespace steam_packets;
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction stays right when the timer wraps: from 4294967291 to 5 is 10 ms.
    if (now - packet.m_nLastProgressTime > kGiveUpMs)
        return false;
    ISteamNetworking* networking = Networking();
    uint8_t buffer[kFragmentPacketMax];
    for (int32_t i = 0; i < packet.m_nFragmentCount; ++i)
    {
        SReliablePacket::SFragment& fragment = packet.m_Fragments[static_cast<size_t>(i)];
        if (fragment.m_bAcknowledged)
            continue;
        // Never-sent fragments (time 0) go at once; the rest every 500 ms.
        if (fragment.m_nLastSendTime != 0 && now - fragment.m_nLastSendTime <= kResendMs)
            continue;
        steam_packets::PutFragmentHeader(buffer, SFragmentHeader{packet.m_nMessageId, i, packet.m_nFragmentCount});
        const uint32_t size = fragment.m_nLength;
        if (size > 0)
            std::memcpy(buffer + kFragmentHeaderSize,
                        packet.m_Data.data() + static_cast<size_t>(i) * kFragmentPayloadMax, size);
        const uint32_t total = static_cast<uint32_t>(kFragmentHeaderSize) + size;
        m_nSentBytes += total;
        if (networking == nullptr ||
            !networking->SendP2PPacket(packet.m_Target, buffer, total, k_EP2PSendUnreliableNoDelay, packet.m_nChannel))
            return false;
        // 0 means never sent: a send at timer 0 counts as 1.
        fragment.m_nLastSendTime = now == 0 ? 1 : now;
    }
    return true;
}

// The receiver does not acknowledge ids past its limit, so with a wider window such messages would
// be resent in vain and age towards the give-up time.
static_assert(CSteamFragmentSender::kWindowIds <= CSteamFragmentReceiver::kMaxIdsAhead,
              "a message inside the sender's window is one the receiver takes");

void CSteamFragmentSender::Update()
{
    m_WindowStarts.clear();
    const uint32_t now = platform::TimeGetTime();
    for (int32_t i = 0; i < m_Pending.GetCount(); ++i)
    {
        SReliablePacket& packet = *m_Pending[i];
        uint32_t firstId = packet.m_nMessageId;
        bool seen = false;
        for (const SWindowStart& start : m_WindowStarts)
            if (start.m_Target == packet.m_Target && start.m_nChannel == packet.m_nChannel)
            {
                firstId = start.m_nFirstId;
                seen = true;
                break;
            }
        if (!seen)
            m_WindowStarts.push_back({packet.m_Target, packet.m_nChannel, packet.m_nMessageId});
        if (packet.m_nMessageId - firstId >= kWindowIds)
        {
            packet.m_nLastProgressTime = now; // held, not lost: it does not age
            continue;
        }
        if (Transmit(packet))
            continue;
        // Copied first, because recycling may free the packet.
        const CSteamID target = m_Pending[i]->m_Target;
        Recycle(std::move(m_Pending[i]));
        m_Pending.RemoveAt(i);
        // The callback may drop the peer or reset this object: nothing of the
        // walk is used after it.
        if (m_pOnFailure)
            m_pOnFailure->Invoke(target);
        return;
    }
}

bool CSteamFragmentSender::OnPacket(const uint8_t* data, uint32_t length, CSteamID sender)
{
    using namespace steam_packets;
    if (length < 2 || steam_packets::GetUInt16(data) != kAck)
        return false;
    m_nReceivedBytes += length;
    if (length != kAckSize)
        return false;
    // Bytes 2-3 name the channel when the peer writes them (0 or 1); older
    // peers leave them undefined, and then the first matching message counts.
    const uint16_t channel = steam_packets::GetUInt16(data + 2);
    const uint32_t messageId = steam_packets::GetUInt32(data + 4);
    const auto index = static_cast<int32_t>(steam_packets::GetUInt32(data + 8));
    // Refused before the cast to size_t below, where a negative index would become a huge one.
    if (index < 0)
        return true;
    for (int32_t i = 0; i < m_Pending.GetCount(); ++i)
    {
        SReliablePacket& packet = *m_Pending[i];
        if (packet.m_nMessageId != messageId || packet.m_Target != sender || packet.m_nFragmentCount <= index)
            continue;
        if (channel <= 1 && packet.m_nChannel != channel)
            continue;
        packet.m_Fragments[static_cast<size_t>(index)].m_bAcknowledged = true;
        // Even a repeated acknowledgement restarts the give-up time, so a long message stays alive
        // while its receiver keeps answering.
        packet.m_nLastProgressTime = platform::TimeGetTime();
        bool complete = true;
        for (const SReliablePacket::SFragment& fragment : packet.m_Fragments)
            complete = complete && fragment.m_bAcknowledged;
        if (complete)
        {
            Recycle(std::move(m_Pending[i]));
            m_Pending.RemoveAt(i);
        }
        break;
    }
    return true;
}

// Numbering for the peer starts at 1 again, so its receiver has to forget the old ids too: one
// that had delivered up to 40 would acknowledge 1 to 40 and deliver none of them. The failure
// callback is not called.
void CSteamFragmentSender::DropPeer(CSteamID peer)
{
    m_MessageCounters.Erase(peer);
    for (int32_t i = m_Pending.GetCount() - 1; i >= 0; --i)
        if (m_Pending[i]->m_Target == peer)
            m_Pending.RemoveAt(i);
}

void CSteamFragmentSender::Reset()
{
    m_Pending.Clear();
    m_MessageCounters.Clear();
}

// Bypasses numbering and window: nothing is kept for a resend, and the bytes count as sent even
// when the call fails.
bool CSteamFragmentSender::SendRaw(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType,
                                   int32_t channel)
{
    m_nSentBytes += length;
    ISteamNetworking* networking = Networking();
    return networking != nullptr &&
           networking->SendP2PPacket(target, data, length, static_cast<EP2PSend>(sendType), channel);
}
